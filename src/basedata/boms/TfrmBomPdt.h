// The product BOM (menu BOMPDM, "产品数据管理"): on the left the tree tv1 of categories with the
// products filed in them and their components, read level by level, with the item search under
// it and the popup entries for categories and whole product BOMs; products are filed by dragging
// them onto a category. On the right pgCtrl: "类别说明" (the category's name and comment) and
// "产品信息" (the node inspector dataipBom, the item's kind and unit, the item picture and the
// BOM notes). The data work is TBomPdtData; the workbooks and the copy to the engineering BOM
// are TPdtBomOutputs.
#pragma once
#include "basedata/boms/TBomPdtData.h"
#include "basedata/boms/TBomTreeForm.h"
#include <QPersistentModelIndex>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tarn {

class TdmUpdata;
namespace ui { class MemoEdit; }

namespace basedata {

class TPdtCostPage;
class TPdtRoutingData;

class TPdtBomCommands;
class TPdtBomOutputs;

class TfrmBomPdt : public TBomTreeForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "BOMPDM";
    static constexpr const char* ClassName = "TfrmBomPdt";

    TfrmBomPdt(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmBomPdt() override;

    // The rights the dispatcher just loaded: editing, dragging and the comment memos.
    void ApplyRights();
    TBomPdtData& Data() { return data_; }

    // The placement dialog's answer (TfrmBomSelectLoc); tests set their own. `childFirst`
    // preselects "下级节点". Nothing: cancelled.
    std::function<std::optional<TBomPdtData::Placement>(bool childFirst)> askPlacement;

    // Handlers (tests call them as a click, a menu choice or a drag would).
    void MenuItem1Click(); // "添加类别"
    void MenuItem5Click(); // "修改名称"
    void MenuItem7Click(); // "删除类别"
    void BOM_delClick();   // "删除产品BOM"
    void btnPdtFindClick() override;
    // The breakdown-standard commands on the selected node; the node where a walk stopped is
    // selected afterwards.
    // "计算加工件的标准工时": MSG65 on a category; else MSG66, then UpdateStdTimes of the node.
    void N7Click();
    // The node and every node below it in tree order: selected (its routing loads), standard
    // times from production, routing written.
    void UpdateStdTimes(const QModelIndex& node);
    void MENU_CHECKClick();          // "正确性检查"
    void N3Click();                  // "启用(设置下层节点为分解标准)"
    void pdtBom_StopClick();         // "停用(停止使用此产品数据)"
    void bomstopAllClick();          // "停用所有节点（慎用！）"
    void MenuItem_UpdateAllClick();  // "刷新所有节点_关联分解信息"
    // The outputs of the selected node (MSG16 on a category): the workbooks, their paths
    // (empty when none was written), and the copy to the engineering BOM (the new root, or 0).
    QString bom_ToExcel_ACTClick();     // "输出BOM清单_ACT"
    QString bom_ToExcelEng_ACTClick();  // "输出英文BOM清单_ACT"
    QString bom_ToExcelTree_ACTClick(); // "输出树形BOM清单_ACT"
    QString menuOutPutChenBenClick();   // "输出成本(报价)清单", with the add right
    qint64 bomToEngClick();             // "复制产品BOM到工程BOM中", with the edit right
    // "输出" on the routing page: the grid export of the routing, titled label + "_" + the
    // node's model text.
    void btnOutClick();
    QString RoutingExportTitle();
    bool tv1StartDrag(const QModelIndex& dragged);
    bool tv1DragOver(const QModelIndex& target) const;
    void tv1DragDrop(const QModelIndex& target);
    bool SelectKey(int key, TBomPdtData::Kind kind);

    int CurNodeID() const { return data_.CurNodeID(); }
    int CurItemID() const { return data_.CurItemID(); }
    QString ItemUnit() const { return data_.ItemUnit(); }
    bool ShowCost() const { return showCost_; }

    QAction *MenuItem1 = nullptr, *MenuItem5 = nullptr, *MenuItem7 = nullptr, *BOM_del = nullptr;
    QAction *MENU_CHECK = nullptr, *N3 = nullptr, *pdtBom_Stop = nullptr, *bomstopAll = nullptr,
            *MenuItem_UpdateAll = nullptr;
    QTabWidget* pgCtrl = nullptr;
    QWidget* TabMain = nullptr;
    QWidget* TabDetail = nullptr;
    QLabel* lblCategoryName = nullptr;
    ui::MemoEdit* MainComment = nullptr;
    QLabel* lblItemType = nullptr;
    QLabel* lbl_itemid = nullptr;
    QLabel* lblBreakDown = nullptr;
    QTabWidget* pgItem = nullptr;
    QLabel* lbl_bomID = nullptr;
    ui::MemoEdit* DBMemo2 = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QAction* N7 = nullptr;
    QMenu* BOM2 = nullptr; // "输出BOM清单"
    QAction *bom_ToExcel_ACT = nullptr, *bom_ToExcelEng_ACT = nullptr, *bom_ToExcelTree_ACT = nullptr;
    QAction *menuOutPutChenBen = nullptr, *bomToEng = nullptr;
    QPushButton* btnOut = nullptr; // "输出" on the routing page ("产品工序", TabTech)
    TPdtCostPage* CostPage = nullptr; // on "成本估算", TabCost
    TPdtRoutingData& Routing();

protected:
    void tv1Change(const QModelIndex& current) override;
    QString RowHint(const QString& field) const override;

private:
    void BuildRoutingPages();
    void ShowRouting();
    void BuildOutputEntries();
    void ApplyOutputRights();
    void ApplyCommandRights();
    // The selected product or component node; 0 for a category or nothing.
    int SelectedNodeID() const;
    void FormCreate();
    void BuildTree();
    void BuildDetailPage();
    void ShowNode();
    void ShowPage(QWidget* page);
    bool Routed() const;
    // Opens the levels above the selected node and scrolls to it.
    void RevealCurrent();
    bool CanEdit() const;
    // False after saying that the form's rights refuse the command.
    bool Allowed(bool allowed);
    // Runs a command on the selected product or component node and selects where it stopped.
    void RunNodeCommand(const std::function<bool(int nodeId, bool isCategory)>& command);

    TBomPdtData data_;
    std::unique_ptr<TPdtBomCommands> commands_;
    std::unique_ptr<TPdtBomOutputs> outputs_;
    QPersistentModelIndex dragged_;
    bool showCost_ = false;
};

} // namespace basedata
} // namespace tarn
