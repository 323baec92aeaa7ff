// 设备操作人员 (menu code EQUIPOP): the department tree and, on page "操作人员维护", the
// operators of the selected department (or all of them with "全部人员(选)") in grid Grid1
// with its navigator; with "移动人员（选）" ticked an operator is dragged onto another
// department. The data work is TDeptOpData's.
#pragma once
#include "basedata/equipment/TDeptOpData.h"
#include "basedata/personnel/Tfrmtv_DeptOnly.h"

class QCheckBox;

namespace tarn::ui { class DataSetModel; class GridView; class RowNavigator; }

namespace tarn::basedata {


class Tfrmtv_DeptOp : public Tfrmtv_DeptOnly {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "EQUIPOP";
    static constexpr const char* ClassName = "Tfrmtv_DeptOp";
    // What an operator dragged from the grid carries: his id.
    static constexpr const char* OperatorMime = "application/x-tarn-equip-operator";

    explicit Tfrmtv_DeptOp(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrmtv_DeptOp() override;

    TDeptOpData& Data() { return data_; }

    // The handlers (tests call them as a click or a drop would).
    void CheckBox1Click(bool checked);
    void ckb_allClick(bool checked);
    void Grid1StartDrag();
    void tvDeptDragDrop(int deptId);

    ui::GridView* Grid1 = nullptr;
    ui::DataSetModel* model = nullptr;
    ui::RowNavigator* DBNavigator1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* ckb_all = nullptr;

protected:
    void tvDeptChange(const QModelIndex& node) override;

private:
    TDeptOpData data_;
};

} // namespace tarn::basedata
