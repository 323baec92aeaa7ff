// The process master (TfrmTechnics) without a widget: the list of processes (cdsTech, every
// BAS_Technics row ordered by code), the equipment that can run the current process, the
// checks of a save and a delete, the unit guard, the department and subcontractor pickers,
// the start-up snapshot and the automatic update ("自动更新") that carries code, name, costs
// and subcontract terms into every copy of a process.
//
// Every save and delete is written at once. The copies of a process (routings, equipment
// processes, work-order lines and tickets, standard routings) are found by code_OLD, the
// code as of the last automatic update.
#pragma once
#include "platform/db/DataSet.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }

namespace tarn::basedata {

class TTechnicsData {
public:
    static constexpr const char* Section = "frmTechnics";
    static constexpr const char* Table = "BAS_Technics";
    static constexpr const char* DefaultUnit = "SEC/PCS";

    explicit TTechnicsData(TdmUpdata& dm);

    // FormCreate: the edit right, the list, then the start-up snapshot.
    void Open();
    bool CanEdit() const { return canEdit_; }
    void Reload();
    db::DataSet& cdsTech() { return tech_; }
    // The row of a code (compared regardless of case), -1 when none.
    int FindCode(const QString& code) const;
    int FindName(const QString& name) const;

    // cdsTechAfterInsert: a new row with "SEC/PCS" and one piece at a time, logged (10051,
    // with the code it has then: none). -1 without the edit right.
    int Insert();
    // cdsTechBeforePost / AfterPost: a blank code or name (frmTechnics, MSG01) and a code
    // another process has in any letter case (frmTechnics, MSG08) are refused and the row
    // stays as typed; otherwise the pending changes are written. A saved change of a process
    // whose copies exist raises UsedProcessChanged.
    bool Post(int row);
    // The checks of Post alone, nothing written: whether the row would be saved (a close asks
    // it before anything else closes). A refusal goes into `why` when given, else it is said.
    bool Postable(int row, QString* why = nullptr);
    // Drops the unsaved changes of the list.
    void Cancel();
    // cdsTechBeforeDelete / AfterDelete: a row without a code goes without a check. A process
    // that a product routing, an engineering routing or an equipment uses is kept
    // ((dmUpdata, MSG016), logged 10053); another goes, logged 10053, together with its
    // standard-routing rows, in one transaction.
    bool Delete(int row);
    // Rows of the first of BOM_PDT_items_Technics, inv_items_Technics, WIP_EQUIPMENT_Technics
    // that has the code (or its code_OLD), 0 when none.
    int UseCount(const QString& code, const QString& oldCode = {});

    // wwDBComboBox1Exit: the unit chosen for the row. When a standard routing, a product
    // routing, an engineering routing or an equipment (tried in that order) copies the process
    // with another unit, the row takes that unit in upper case and the table's message
    // (frmTechnics, MSG04 to MSG07) is shown: false. Otherwise the row takes the unit.
    bool SetUnit(int row, const QString& unit);
    // The choices of the department and the subcontractor cells: a blank one, then each HR
    // department or vendor by code (code, "code name").
    QList<QPair<QString, QString>> DeptChoices();
    QList<QPair<QString, QString>> VendorChoices();
    // dblkpDeptCodeExit: dept_code and the HR department's name.
    void SetDept(int row, const QString& deptCode);
    // lkpVendorExit: VendorID, VendorCode and VendorName of the vendor of that code (a blank
    // code clears them), then the row is saved.
    bool SetVendor(int row, const QString& vendorCode);

    // cdsTechAfterScroll: the equipment that can run the process (CODE, NAME, Use_State,
    // QUANTITY, AllotNum, DESCRIPTION).
    void LoadEquipment(const QString& code);
    db::DataSet& Equipment() { return equipment_; }

    // Close warning flag: closing asks (frmTechnics, MSG02) while it is raised.
    bool UsedProcessChanged() const { return usedProcessChanged_; }

    // The automatic update over every process of the list, one transaction per process. A
    // failure leaves that process unchanged, is shown and ends the run: false. The list is
    // read again afterwards.
    bool AutoUpdate();
    // The number of processes the last run finished.
    int Updated() const { return updated_; }
    // The parts of the run for a worker of its own: the codes to update, in list order (the
    // close warning flag is cleared), then one process after another on the worker's
    // connection, with parameter 104170 read before, and the list read again at the end.
    QStringList BeginAutoUpdate();
    static void UpdateProcess(db::Connection& conn, const QString& code, bool writeCosts);
    void EndAutoUpdate(int updated);

private:
    void StartupSnapshot();
    void Apply();
    QString Text(int row, const char* column) const;
    // The row's code as stored ("" for a new row).
    QString StoredCode(int row) const;

    TdmUpdata& dm_;
    db::DataSet tech_;
    db::DataSet equipment_;
    bool canEdit_ = false;
    bool usedProcessChanged_ = false;
    int updated_ = 0;
};

} // namespace tarn::basedata
