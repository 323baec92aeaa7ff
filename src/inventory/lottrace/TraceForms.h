// The two lot traces: where a vendor's material went (Tfrm_POITEMUSE, a flat list in tracing
// order) and the inbound lot tree (Tfrm_InvIn_Use, node by node with the lines, inspection and
// source of each node). Both read only; the data work is UsageTrace's and LotTrace's.
#pragma once
#include "inventory/lottrace/LotTrace.h"
#include "inventory/lottrace/UsageTrace.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/TreeGridForm.h"
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QDateEdit;
class QLineEdit;
class QTabWidget;

namespace tarn {
class TPictureHolder;
}

namespace tarn::ui {
class LookupCombo;
class LookupSource;
class PictureBox;
class RowInspector;
} // namespace tarn::ui

namespace tarn::inventory {

inline constexpr const char* UsageTraceCode = "POITEMUSE";
inline constexpr const char* UsageTraceClass = "Tfrm_POITEMUSE";
inline constexpr const char* LotTraceCode = "INVINUSE";
inline constexpr const char* LotTraceClass = "Tfrm_InvIn_Use";

class Tfrm_POITEMUSE : public ui::ListForm {
    Q_OBJECT
public:
    Tfrm_POITEMUSE(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrm_POITEMUSE() override;

    // The vendors of the period (entering the lookup, leaving a date, the refresh button).
    void RefreshVendors();
    // "查询": the chosen vendor's receipt lines of the period.
    void btnFindClick();
    // "全选" / "全不选": the ticks of every listed line, on the screen only.
    void TickAll(bool ticked);
    // "查询使用情况": follows the ticked lines; the result page shows them.
    void TraceClick();
    // "输出": the result grid.
    void btnPrtClick();

    const db::DataSet& Result() const { return result_; }

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    ui::LookupCombo* wwDBLookupCombo1 = nullptr;
    QLineEdit* edtItemcode = nullptr;
    ui::GridView* gridUse = nullptr;

private:
    TdmUpdata& dm_;
    UsageTrace data_;
    std::shared_ptr<ui::LookupSource> vendors_;
    db::DataSet result_;
    ui::DataSetModel* resultModel_ = nullptr;
    QWidget* resultPage_ = nullptr;
};

// The trace tree's nodes for the tree base: a node's key is a number of this tree, its
// children are read once, when it is first chosen (or opened), and choosing a node reads what
// its panes show. Lives as long as its form.
class TLotTraceTreeData : public ui::TreeGridData {
public:
    explicit TLotTraceTreeData(LotTrace& trace) : trace_(trace) {}
    // The tree starts again from one root node; nothing is read yet.
    void Start(const LotTraceNode& root);
    std::vector<ui::CategoryNode> childNodes(const QVariant& parentKey) override;
    db::DataSet& rows() override { return rows_; }
    // Choosing a node: its lines, inspection and source, and its children on its first opening.
    void loadRows(const QVariant& nodeKey) override;
    // What the last chosen node shows (empty when its read failed).
    const LotTraceClick& Shown() const { return shown_; }
    // The node of a key (null for a key of no node).
    const LotTraceNode* Node(const QVariant& key) const;

private:
    // Opens a node not opened yet: its children become nodes of the tree.
    LotTraceClick open(int key);
    LotTrace& trace_;
    std::map<int, LotTraceNode> nodes_;
    std::map<int, std::vector<int>> children_;
    int root_ = 0;
    int next_ = 0;
    LotTraceClick shown_;
    db::DataSet rows_;
};

class Tfrm_InvIn_Use : public ui::TreeGridForm {
    Q_OBJECT
public:
    Tfrm_InvIn_Use(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrm_InvIn_Use() override;

    // "查询": the stock-in lines of the period.
    void btnQueryClick();
    // "追溯使用范围": the tree starts again from the current stock-in line, which is chosen.
    void TraceClick();
    // A click on the node of a key: chosen, or chosen again when it is the chosen one.
    void NodeClick(const QVariant& key);
    // The node keys under a node (a null key: the roots), as the tree shows them.
    QVariantList NodeKeys(const QVariant& parent = {}) const;
    QString NodeText(const QVariant& key) const;

    QDateEdit* dtpFrom = nullptr;
    QDateEdit* dtpTo = nullptr;
    QLineEdit* edtItemCode = nullptr;
    ui::GridView* gridLines = nullptr;
    ui::PictureBox* ImageItem = nullptr;
    QTabWidget* pages = nullptr;       // 需要追溯的入库物料 / 使用范围
    QTabWidget* sourcePages = nullptr; // 出入库信息 / 制造加工信息 / 采购信息
    QTabWidget* inPages = nullptr;     // 入库信息 / 入库检验 / 入库检验明细
    QTabWidget* wipPages = nullptr;    // 任务令加工信息 / 工序首检 / 任务令首检 / 工序检验 / 具体产品的档案
    ui::GridView* gridOut = nullptr;
    ui::GridView* gridIn = nullptr;
    ui::RowInspector* inspection = nullptr;
    ui::GridView* gridInspection = nullptr;
    ui::GridView* gridWip = nullptr;
    ui::GridView* gridWipLines = nullptr;
    ui::GridView* gridTickets = nullptr;     // the tickets of the current operation line
    ui::GridView* gridTechFirst = nullptr;   // 工序首检
    ui::GridView* gridTechFirstD = nullptr;
    ui::GridView* gridWipFirst = nullptr;    // 任务令首检
    ui::GridView* gridWipFirstD = nullptr;
    ui::GridView* gridChecks = nullptr;      // 工序检验: the tickets with their completion records
    ui::GridView* gridChecksD = nullptr;
    ui::GridView* gridDossiers = nullptr;    // 具体产品的档案: 产品信息 / 构成信息
    ui::GridView* gridDossierParts = nullptr;
    ui::GridView* gridPo = nullptr;
    ui::GridView* gridPoLines = nullptr;

    const db::DataSet& StockInShown() const { return in_; }
    const db::DataSet& StockOutShown() const { return out_; }
    // The rows a grid of the form shows (null for a grid that is none of them).
    const db::DataSet* RowsOf(const ui::GridView* grid) const;

private:
    void showChosen();
    void showSource(const QString& type, int id);
    void showInspection();
    // The work-order side: the page entered reads its rows for the current operation.
    void showWorkOrderPage();
    void showOperation();
    // The rows under the current row of a grid of the work-order side.
    void showUnder(ui::GridView* grid);
    void showRowsUnder(ui::GridView* grid, ui::GridView* under, const std::function<db::DataSet(int id)>& read);
    void setRows(ui::GridView* grid, db::DataSet rows);

    TdmUpdata& dm_;
    LotTrace data_;
    TLotTraceTreeData tree_;
    std::unique_ptr<TPictureHolder> picture_;
    int wipId_ = 0;
    db::DataSet lines_, out_, in_, test_, testLines_;
    ui::DataSetModel* linesModel_ = nullptr;
    ui::DataSetModel* outModel_ = nullptr;
    ui::DataSetModel* inModel_ = nullptr;
    ui::DataSetModel* testLinesModel_ = nullptr;
    // The grids of the source pages over rows of their own.
    std::map<const ui::GridView*, std::pair<ui::DataSetModel*, std::unique_ptr<db::DataSet>>> sourceRows_;
};

} // namespace tarn::inventory
