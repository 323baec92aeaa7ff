// The item master (menu ITEMBASENEW, a window of its own, one at a time): the category tree tv1
// with "查找" and its menu, the item grid with its navigator, "复制" and "退出", the code edit
// "物料编码：" and the tabs "基本信息", "库存属性", "计划属性" (inspectors over the item row), the
// pickers of unit, scrap item and offcut, and the tabs and buttons of the item's side records.
// The data work is TItemMasterData.
#pragma once
#include "basedata/items/TItemMasterData.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/TreeGridForm.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace tarn {

class TdmUpdata;
namespace ui { class LookupCombo; class RowNavigator; }

namespace basedata {

class TItemAttachmentBar;
class TItemInspectionPage;
class TItemInterchangePage;
class TItemOperatorsPage;
class TItemPicturePage;

class Tfrm_ItemNewCreate : public ui::TreeGridForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "ITEMBASENEW";
    static constexpr const char* ClassName = "Tfrm_ItemNewCreate";

    Tfrm_ItemNewCreate(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrm_ItemNewCreate() override;

    TItemMasterData& Data() { return data_; }
    // The item row the grid's cursor is on (-1: none).
    int CurrentRow() const;
    // The chosen category (0: none).
    int CurrentCategory() const;

    // Handlers (tests call them as a click would).
    void N1Click();          // "新建同级类别"
    void N2Click();          // "新建子类别"
    void N3Click();          // "删除类别"
    void N4Click();          // "物料类别正确性"
    void tv1Edited(const QString& label); // the chosen category renamed (F2 asks for the label)
    void CopyAsClick(const QString& sourceType); // "复制为制造件" / "复制为外协品" / "复制为采购物料"
    void btnFindClick();     // "查找"
    void btnSaveClick();     // "复制"
    void btnLotInClick();    // "导入数据": the item import, modally
    void edtItemCodeEnter(); // proposes the code of a new item
    void edtItemCodeExit();  // a typed code goes into the row

    ui::CategoryTreeView* tv1 = nullptr;
    QLineEdit* EditPdtCode = nullptr;
    QPushButton* btnFind = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr, *N3 = nullptr, *N4 = nullptr;
    QAction *N5 = nullptr, *N6 = nullptr, *N7 = nullptr; // copy as made / subcontracted / purchased
    ui::GridView* Grid1 = nullptr;
    ui::RowNavigator* DBNavigator1 = nullptr;
    QPushButton* btnLotIn = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnTaxRate = nullptr;
    QLineEdit* edtItemCode = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::RowInspector* inspBase = nullptr;
    ui::RowInspector* inspInv = nullptr;
    ui::RowInspector* inspPlan = nullptr;
    ui::LookupCombo* cbUnit = nullptr;
    ui::LookupCombo* cbScrap = nullptr;
    ui::LookupCombo* cbRemainder = nullptr;
    // The side records' pages (the picture page with 103001, the interchange page with 201040).
    TItemPicturePage* tsPicture = nullptr;
    TItemInspectionPage* tsInspection = nullptr;
    TItemOperatorsPage* tsOperators = nullptr;
    TItemInterchangePage* tsInterchange = nullptr;
    TItemAttachmentBar* pnlAttachment = nullptr;

protected:
    void currentNodeChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void reloadRows() override;
    // The close rule, and the item's pending row: a refusal keeps the form open.
    bool mayClose() override;
    void whenClosing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void BuildSidePages();
    QList<ui::InspectorRow> BaseRows() const;
    QList<ui::InspectorRow> InvRows() const;
    QList<ui::InspectorRow> PlanRows() const;
    QList<ui::RowInspector*> Inspectors() const;
    void RowEntered(int row);
    void FieldEdited(ui::RowInspector* from, const QString& field);
    void UpdateActions();
    void ShowUnitsOf(const QString& type);
    void ShowRows(int row);
    void NewCategoryUnder(std::optional<int> parent, const QString& prompt, bool child);
    bool PostPending();
    void TakeStored(qint64 itemId, const QString& column, const QVariant& value);

    TdmUpdata& dm_;
    TItemMasterData data_;
    QString mapNoOld_;
    std::optional<QString> unitsOf_; // the unit type whose units the pick list holds
    qint64 shownItem_ = -1;
    std::function<void(qint64)> sideItem_ = [](qint64) {};
    QWidget* pnlAttachmentHolder_ = nullptr;
};

} // namespace basedata
} // namespace tarn
