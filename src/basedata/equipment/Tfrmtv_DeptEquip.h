// 设备信息 (menu code EQUIPMENT): the department tree with the pop-up "计算设备能力系数", and on
// page "设备信息" the equipment of the selected department (Grid1) with below it the pages
// "设备工艺" (the processes of the current equipment, Grid2) and "设备操作人员" (its
// operators); "移动设备（选）" lets equipment be dragged onto another department, "全部设备(选)"
// shows every department's equipment, the import (TfrmEquipLoadIn) and the code
// synchronisation. Rows are written as they are posted. The data work is TDeptEquipData's.
#pragma once
#include "basedata/equipment/TDeptEquipData.h"
#include "basedata/personnel/Tfrmtv_DeptOnly.h"

class QCheckBox;
class QMenu;
class QAction;
class QPushButton;
class QTabWidget;

namespace tarn::ui { class DataSetModel; class GridView; class RowNavigator; }

namespace tarn::basedata {

class TEquipOperatorsPage;

class Tfrmtv_DeptEquip : public Tfrmtv_DeptOnly {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "EQUIPMENT";
    static constexpr const char* ClassName = "Tfrmtv_DeptEquip";
    // What a dragged equipment carries (its ID as text).
    static constexpr const char* EquipMimeType = "application/x-tarn-equipment";

    explicit Tfrmtv_DeptEquip(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrmtv_DeptEquip() override;

    TDeptEquipData& Data() { return data_; }
    int CurDeptID() const { return data_.CurDeptID(); }
    qint64 DragEquipID = 0;

    // The handlers (tests call them as the widgets would).
    void ckb_allClick();
    void cdsEquipAfterScroll(int row);
    void CheckBox1Click();
    // Grid1StartDrag: the current equipment (0 when the list is empty).
    void Grid1StartDrag();
    // tvDeptDragDrop onto the node of a department.
    void tvDeptDragDrop(int deptId);
    void btn_equip_inClick();
    void SpeedButton1Click();
    void N1Click();
    // Shows the lists as the data object holds them, the cursor on that equipment row.
    void ShowEquipment(int row);

    ui::GridView* Grid1 = nullptr;
    ui::DataSetModel* equipModel = nullptr;
    ui::RowNavigator* DBNavigator1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* TabSheet2 = nullptr;
    ui::GridView* Grid2 = nullptr;
    ui::DataSetModel* techModel = nullptr;
    ui::RowNavigator* DBNavigator2 = nullptr;
    QWidget* tabshtOp = nullptr;
    TEquipOperatorsPage* opPage = nullptr;
    ui::GridView* gridOp = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* ckb_all = nullptr;
    QPushButton* btn_equip_in = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;

protected:
    void tvDeptChange(const QModelIndex& node) override;
    void FormClose() override;

private:
    void FormCreate();
    void BuildEquipGrid(bool canEdit);
    void BuildTechGrid(bool canEdit);
    void ShowTech();
    void Grid1Edited(int row, const QString& field);
    void Grid2Edited(int row, const QString& field);

    TDeptEquipData data_;
};

} // namespace tarn::basedata
