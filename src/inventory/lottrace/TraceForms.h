// The two lot traces: where a vendor's material went (Tfrm_POITEMUSE, a flat list in tracing
// order) and the inbound lot tree (Tfrm_InvIn_Use, node by node with the lines, inspection and
// source of each node). Both read only; the data work is UsageTrace's and LotTrace's.
#pragma once
#include "inventory/lottrace/LotTrace.h"
#include "inventory/lottrace/UsageTrace.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/TreeGridForm.h"
#include <memory>

class QDateEdit;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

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

// The tree beside the panes: it holds no category data of its own (the trace's nodes are the
// form's), so the base's tree stays empty and the form's own tree goes into the content.
class TLotTraceTreeData : public ui::TreeGridData {
public:
    std::vector<ui::CategoryNode> childNodes(const QVariant&) override { return {}; }
    db::DataSet& rows() override { return rows_; }
    void loadRows(const QVariant&) override {}

private:
    db::DataSet rows_;
};

class Tfrm_InvIn_Use : public ui::TreeGridForm {
    Q_OBJECT
public:
    Tfrm_InvIn_Use(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrm_InvIn_Use() override;

    // "查询": the stock-in lines of the period.
    void btnQueryClick();
    // "追溯使用范围": the tree starts again from the current stock-in line.
    void TraceClick();
    // A click on a tree node.
    void NodeClick(QTreeWidgetItem* item);

    QDateEdit* dtpFrom = nullptr;
    QDateEdit* dtpTo = nullptr;
    QLineEdit* edtItemCode = nullptr;
    ui::GridView* gridLines = nullptr;
    QTreeWidget* tvUse = nullptr;
    ui::PictureBox* ImageItem = nullptr;
    QTabWidget* pages = nullptr;      // 需要追溯的入库物料 / 使用范围
    QTabWidget* sourcePages = nullptr; // 出入库信息 / 制造加工信息 / 采购信息
    QTabWidget* inPages = nullptr;     // 入库信息 / 入库检验 / 入库检验明细
    ui::GridView* gridOut = nullptr;
    ui::GridView* gridIn = nullptr;
    ui::RowInspector* inspection = nullptr;
    ui::GridView* gridInspection = nullptr;
    ui::GridView* gridWip = nullptr;
    ui::GridView* gridWipLines = nullptr;
    ui::GridView* gridPo = nullptr;
    ui::GridView* gridPoLines = nullptr;

    const db::DataSet& StockInShown() const { return in_; }
    const db::DataSet& StockOutShown() const { return out_; }

private:
    void showSource(const QString& type, int id);
    void showInspection();
    LotTraceNode nodeOf(QTreeWidgetItem* item) const;
    void storeNode(QTreeWidgetItem* item, const LotTraceNode& node) const;

    TdmUpdata& dm_;
    LotTrace data_;
    TLotTraceTreeData tree_;
    std::unique_ptr<TPictureHolder> picture_;
    db::DataSet lines_, out_, in_, test_, testLines_, wip_, wipLines_, po_, poLines_;
    ui::DataSetModel* linesModel_ = nullptr;
    ui::DataSetModel* outModel_ = nullptr;
    ui::DataSetModel* inModel_ = nullptr;
    ui::DataSetModel* testLinesModel_ = nullptr;
    ui::DataSetModel* wipModel_ = nullptr;
    ui::DataSetModel* wipLinesModel_ = nullptr;
    ui::DataSetModel* poModel_ = nullptr;
    ui::DataSetModel* poLinesModel_ = nullptr;
};

} // namespace tarn::inventory
