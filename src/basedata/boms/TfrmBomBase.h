// The engineering BOM (menu BOMBASE): the node tree tv1 with the product search "查找" and its
// popup menu on the left; on the right the tabs "基本信息" (the node inspector dataipBom, the item
// combo and its check boxes, the offcut combos, the memo "BOM说明" and the item picture), "工艺定义"
// (the node's routing, TBomRoutingPage) and "成本估算" (hidden). The data work is TBomBaseData.
#pragma once
#include "basedata/boms/TBomBaseData.h"
#include "basedata/boms/TBomBranchData.h"
#include "basedata/boms/TBomCheck.h"
#include "basedata/boms/TBomGenerate.h"
#include "basedata/boms/TBomOutputs.h"
#include "basedata/boms/TBomTreeForm.h"
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;

namespace tarn {

class TdmUpdata;
namespace ui { class LookupCombo; class MemoEdit; }

namespace basedata {

class TBomCostPage;

class TfrmBomBase : public TBomTreeForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "BOMBASE";
    static constexpr const char* ClassName = "TfrmBomBase";

    TfrmBomBase(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmBomBase() override;

    // Edit mode and cost visibility from the rights the dispatcher just loaded (called after
    // every opening).
    void ApplyEditRights();
    bool CanEditBom() const { return FCanEditBom; }
    TBomBaseData& Data() { return data_; }

    // Where a new node goes: beside or below the selected node, and how many. The placement
    // dialog answers it; tests set their own answer. Nothing: cancelled.
    struct Placement {
        bool below = false;
        QString count;
    };
    std::function<std::optional<Placement>()> askPlacement;

    // Handlers (tests call them as a click or choice would).
    void N1Click();            // "新建"
    void N8Click();            // "在当前节点下插入新节点"
    void btnPdtFindClick() override; // "查找"
    void EXCEL1Click();        // "从EXCEL导入": the import of engineering BOMs, then this form closes
    void BOM2Click();          // "BOM正确性检查" (on the form's long run): the messages are the outcome
    void BOM1Click();          // "生成产品BOM" (written on the form's long run)
    void CkBoxEditItemClick();
    void wwDBLookupCombo1CloseUp(int itemId);
    void dblpRemainCloseUp(int slot, int itemId);
    void ApplyNodeOwnerLock();
    // Selects the tree node of a key among the nodes read so far.
    bool SelectNodeKey(int key);
    // The branch commands of the popup menu.
    void N4Click();            // "复制分支"
    void N7Click();            // "粘贴分支"
    void N2Click();            // "删除叶节点"
    void N11Click();           // "删除分支（全部）"
    void N12Click();           // "删除分支（不含当前节点）"
    void MenuDeleteAllClick(); // "工程BOM清空！": the form closes after it
    TBomBranchData& Branch() { return branch_; }
    QAction *N11 = nullptr, *N12 = nullptr;

    QAction* N1 = nullptr;
    QAction* N8 = nullptr;
    QAction *NDeleteLeaf = nullptr, *NCheck = nullptr, *NGenerate = nullptr, *NOutput = nullptr,
            *NOutputEng = nullptr, *NOutputCost = nullptr, *NCopyBranch = nullptr, *NPasteBranch = nullptr,
            *NClear = nullptr, *EXCEL1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabBase = nullptr;
    ui::LookupCombo* wwDBLookupCombo1 = nullptr;
    QCheckBox* CkBoxEditItem = nullptr;
    QCheckBox* ckb_RefItem = nullptr;
    QGroupBox* gbRemain = nullptr;
    ui::LookupCombo* dblpRemain[3] = {nullptr, nullptr, nullptr};
    ui::MemoEdit* MemoComment = nullptr;
    QLabel* Lbl_cratec = nullptr;
    QLabel* lblItemType = nullptr;
    QLabel* lblRemainder = nullptr;
    TBomCostPage* CostPage = nullptr; // on TabCost

protected:
    void tv1Change(const QModelIndex& current) override;
    QString RowHint(const QString& field) const override;
    bool PopupAllowed() const override { return FCanEditBom && !isRunning(); }
    // Also the operations left without a node are removed.
    void FormClose() override;
    // A run still going holds the close (FormKit MSG06).
    bool holdsClose(QString* why = nullptr) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void BuildTree();
    void BuildBasePage();
    void ShowNode();
    void LockForRun(bool running);
    void WireBranchCommands();
    void EnableBranchCommands();
    void DeleteBranchClick(bool includeNode);
    // The cost page and the three outputs ("输出BOM清单", "输出英文BOM清单", "输出成本(报价)清单").
    void WireCostAndOutputs();
    void MItemBom_OutClick();
    void MItemBom_OutEngClick();
    void nOutPutChenBenClick();
    qint64 SelectedNodeKey() const;
    // False after saying that the form's rights (or the node's owner lock) refuse the command.
    bool Allowed(bool allowed);

    TBomBaseData data_;
    TBomCheck check_;
    TBomGenerate generate_;
    TBomBranchData branch_{dm_};
    TBomOutputs outputs_{dm_};
    bool FCanEditBom = false;
    bool FShowCost = false;
    bool locked_ = false;
    bool closed_ = false;
};

} // namespace basedata
} // namespace tarn
