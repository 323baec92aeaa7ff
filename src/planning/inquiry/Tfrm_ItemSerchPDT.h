// 物料供需查询 (POQRYITEMPDT): where an item is used. "产品BOM及在途信息" climbs the product BOM
// one level per node chosen and shows the open orders of the node's item by its source type
// and the approved sales orders that still want it; "工程BOM中的使用" climbs the engineering
// BOM one parent row per node.
#pragma once
#include "planning/inquiry/InquiryGrids.h"
#include "planning/inquiry/WhereUsed.h"
#include "platform/ui/TreeGridForm.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeView;

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

class Tfrm_ItemSerchPDT : public ui::TreeGridForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "POQRYITEMPDT";
    static constexpr const char* ClassName = "Tfrm_ItemSerchPDT";
    static constexpr const char* Section = "frm_ItemSerchPDT";

    explicit Tfrm_ItemSerchPDT(TdmUpdata& dm, QWidget* parent = nullptr);

    TWhereUsedData& Data() { return data_; }
    // "查找" of the product BOM: false when refused (MSG01 to MSG03).
    bool btnPdtFindClick();
    // "查找" of the engineering BOM: false when refused (MSG01, MSG04).
    bool btnFindInbomClick();
    // A node of the engineering tree clicked: its parent row once (MSG05 when missing).
    void tvEngBomClick(const QModelIndex& index);
    // The hint of an order grid's current column.
    void OrderCellChanged(ui::GridView* grid, const QString& field);

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* EditPdtCode = nullptr;
    QPushButton* btnPdtFind = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* tsPO = nullptr;
    QWidget* tsWIP = nullptr;
    QWidget* tsSC = nullptr;
    QWidget* tsSO = nullptr;
    ReadGrid Grid2, GridPOLines, GridWip, GridWipLines, Grid4, GridSCLines, GridSO, GridSOLines;
    QLineEdit* edtItemCode = nullptr;
    QPushButton* btnFindInbom = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QTreeView* tvEngBom = nullptr;
    ui::CategoryTreeModel* engModel = nullptr;

protected:
    void currentNodeChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    QWidget* OrderPage(ReadGrid& head, ReadGrid& lines, const QString& caption);
    QWidget* EngineeringPage();
    void ShowOrders(int itemId);

    TdmUpdata& dm_;
    TWhereUsedData data_;
    std::vector<TWhereUsedData::EngNode> engTop_;
    bool engMissing_ = false;
};

} // namespace tarn::planning
