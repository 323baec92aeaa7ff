// The data of the equipment operators (WIP_EQUIPMENT_OPERATOR), without a widget, for the two
// windows that keep them: the operator window of the departments (Tfrmtv_DeptOp, Department
// mode: the operators of the selected department, or all of them) and the operator page of the
// equipment window (Equipment mode: the operators of the current equipment and those tied to
// no equipment). Each posted or deleted row is written at once; an employee is registered
// once in the whole table. The rows are the navigator's (NavigatorRows).
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/NavigatorRows.h"
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class TDeptOpData : public ui::DataSetRows {
public:
    static constexpr const char* Table = "WIP_EQUIPMENT_OPERATOR";
    static constexpr const char* Section = "frmtv_DeptOp";
    enum class Mode { Department, Equipment };

    TDeptOpData(TdmUpdata& dm, Mode mode);

    // The edit right of the function and the two choosers (employees, equipment).
    void Open();
    bool CanEdit() const { return canEdit_; }
    void SetCanEdit(bool canEdit) { canEdit_ = canEdit; }

    db::DataSet& Rows() { return rows_; }
    // The employee chooser: code, name, SubGroup of HR_Personal by code.
    db::DataSet& Employees() { return employees_; }
    // The equipment chooser: id, code, name of WIP_EQUIPMENT by code.
    db::DataSet& Equipments() { return equipments_; }

    // Department mode: another department (0 for none): pending changes are written, its
    // operators read, "全部人员(选)" unticked.
    void tvDeptChange(int deptId);
    // "全部人员(选)": every operator, or the selected department's again (by code).
    void ckb_allClick(bool all);
    bool ShowAll() const { return showAll_; }
    int DeptID() const { return deptId_; }

    // Equipment mode: the current equipment (0: none) of a department.
    void SetEquipment(qint64 equipId, qint64 deptId);
    qint64 EquipID() const { return equipId_; }

    // A new operator of the selected department (and, in Equipment mode, of the current
    // equipment), logged 10003 (MSG04); -1 when refused: no department selected yet
    // (MSG05), no equipment (Equipment mode, without a message), no key.
    int Insert();
    // Saves a row: an empty code (MSG01), a quote (Department mode; the shared message) and an
    // employee registered already (DuplicateText) refuse it; written at once with its log
    // 10004 (MSG03 + code).
    bool Post(int row);
    bool Delete(int row);
    void Cancel();
    int insertRow() override { return Insert(); }
    bool postRow(int row) override { return Post(row); }
    // What Post would refuse the row with, said by nobody (a close holds on it before asking).
    QString postRefusal(int row) const override;
    bool deleteRow(int row) override { return Delete(row); }
    void cancelChanges() override { Cancel(); }
    // The first pending row is saved; false when refused.
    bool WritePending();

    // The employee chosen for a row: CODE, NAME and InClase (the group) take his values; the
    // trade and the level stay. False when the code is not an employee.
    bool lkpPersonExit(int row, const QString& code);
    // The equipment chosen for a row: EquipID, Equipcode, EquipName, then the row is posted.
    bool lkpcEquipExit(int row, qint64 equipId);

    // The operator being dragged onto the tree (0: none).
    void Grid1StartDrag(int row);
    qint64 DragOperatorID() const { return dragOperatorId_; }
    // The dragged operator dropped on a department: moved when it is another department
    // (needs the edit right, MSG06; the list is read again). True when moved.
    bool tvDeptDragDrop(int deptId);

    // The window closes: pending changes are written.
    void FormClose();

    // What the operator is told when an employee is registered twice.
    static QString DuplicateText();

private:
    void Reload();
    QString msg(const char* key) const;

    TdmUpdata& dm_;
    Mode mode_;
    db::DataSet rows_, employees_, equipments_;
    bool canEdit_ = false;
    bool showAll_ = false;
    int deptId_ = 0;
    qint64 equipId_ = 0;
    qint64 dragOperatorId_ = 0;
};

} // namespace tarn::basedata
