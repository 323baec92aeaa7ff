// The outputs of the product BOM form (TfrmBomPdt) for a node, without a widget: the multi-level
// list ("输出BOM清单_ACT", Chinese, or "输出英文BOM清单_ACT", English), a block per made or
// subcontracted component, which continues in that component item's active node; the indented
// tree with the routing of each node ("输出树形BOM清单_ACT"); the cost and quote list
// ("输出成本(报价)清单"), a line per product BOM row depth first with its reference price and
// cost; and the copy of a product structure with its routing and inspection rows into the
// engineering BOM ("复制产品BOM到工程BOM中").
//
// Each output reads the structure it needs once (every row reachable from its node through
// component rows and the active nodes of their items), walks it in memory and writes the
// workbook with the engineering BOM's block writer and cost lines (TBomOutputs). A walk carries
// the nodes on its path: an item met again on its own path is a recursive structure, which is
// shown and stops the output before any file is asked for. The copy runs set-based in one
// transaction; any failure rolls all of it back and is shown.
#pragma once
#include "basedata/boms/TBomOutputs.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

namespace tarn { class TdmUpdata; }
namespace tarn::sheet { class WorkbookWriter; }

namespace tarn::basedata {

class TPdtBomOutputs {
public:
    static constexpr const char* Section = "frmBomPdt";
    static constexpr const char* BaseSection = "frmBomBase";

    explicit TPdtBomOutputs(TdmUpdata& dm);
    ~TPdtBomOutputs();

    // --- Quantities --------------------------------------------------------------------------
    // The list's "Use Qty": COMPONENT_QUANTITY x PLANNING_FACTOR / PRODUCT_QTY; none when the
    // factor is not above 0 (or PRODUCT_QTY is not, which would divide by zero).
    static std::optional<double> UseQty(double componentQty, double planning, double productQty);
    // The tree's quantity: COMPONENT_QUANTITY, divided by PRODUCT_QTY when that is above 1,
    // multiplied by PLANNING_FACTOR when that is above 1.
    static double TreeQty(double componentQty, double planning, double productQty);
    // The cost list's plan parameter: PLANNING_FACTOR / PRODUCT_QTY (0 when PRODUCT_QTY is not
    // above 0), divided by COMPONENT_YIELD_FACTOR when that lies in (0, 1].
    static double PlanParameter(double planning, double productQty, double yield);

    // --- The multi-level list ------------------------------------------------------------------
    // The blocks of the list of a node: the node's item with the node's PLANNING_FACTOR as
    // plan quantity, over the item's active node (the node itself while the item has none),
    // then a block per WIP or SC component over its item's active node, depth first. Nothing
    // when the node does not exist or the structure is recursive (shown).
    std::vector<TBomOutputs::ListBlock> BomListBlocks(qint64 nodeId, bool english);
    TBomOutputs::ListKind ListKind(bool english) const;
    // The list from row 1: false when there is nothing to write.
    bool WriteBomList(sheet::WorkbookWriter& book, qint64 nodeId, bool english);
    // bom_ToExcel_ACT / bom_ToExcelEng_ACT: the file the operator names, written and opened.
    // Its path; empty when cancelled, refused or not written (after the message).
    QString ExportBomList(qint64 nodeId, bool english);

    // --- The tree -------------------------------------------------------------------------------
    // One cell of the tree; a number or a text.
    struct Cell {
        int row = 0; // from 1
        int col = 0; // from 1
        QVariant value;
    };
    // The titles in row 1 and the tree from row 3 (from the item's active node as the list).
    // Nothing when the node does not exist or the structure is recursive (shown).
    std::vector<Cell> BomTreeCells(qint64 nodeId);
    bool WriteBomTree(sheet::WorkbookWriter& book, qint64 nodeId);
    // bom_ToExcelTree_ACT.
    QString ExportBomTree(qint64 nodeId);

    // --- The cost and quote list ----------------------------------------------------------------
    // The selected node at level 0 (WriteCostHead), then the lines below it depth first
    // (WriteCostLevel). Empty when the node does not exist or the structure is recursive (shown).
    std::vector<TBomCostData::CostLine> CostLines(qint64 nodeId);
    // Title, titles and lines; the last row written (0: nothing).
    int WriteCostSheet(sheet::WorkbookWriter& book, qint64 nodeId);
    // menuOutPutChenBen (the caller holds the add right).
    QString ExportCostSheet(qint64 nodeId);

    // --- Copy to the engineering BOM --------------------------------------------------------------
    // bomToEng: MSG12 (frmBomBase) without a product node, MSG13 on a component; the questions
    // MSG46 and MSG47 (frmBomPdt); the copy; after its commit MSG64 (frmBomBase) and "已经复制到
    // 工程BOM中,重新打开工程BOM模块就可以看到". The new engineering root, or 0.
    qint64 CopyCommand(qint64 nodeId);
    // Routing rows without an engineering node purged, then the structure below the product
    // node (component rows, following PARENT) copied as a new engineering root (PARENT 0) with
    // its routing and inspection rows, in one transaction. The new root, or 0 after a failure
    // (rolled back and shown).
    qint64 CopyToEngineering(qint64 nodeId);
    // The steps of the copy, inside its transaction, each one statement over the whole structure.
    // The keys of the new rows follow the old ones in order from the first key of a block
    // reserved for them. Each returns the rows written and raises db::DbError on a failure.
    int CopyNodeToEngineering(qint64 nodeId, int firstKey);
    int CopyRoutingToEngineering(qint64 nodeId, int firstKey, int firstRoutingKey);
    int CopySpecsToEngineering(qint64 nodeId, int firstRoutingKey, int firstSpecKey);

    // The recursions the last walk met ("编码:…递归调用!"), shown by the output that ran it.
    const QStringList& Loops() const { return loops_; }

private:
    struct Row;
    struct Structure;
    struct Root;

    // The node with its item; false after MSG16 when there is none.
    bool ReadRoot(qint64 nodeId, Root& root);
    void ReadStructure(qint64 fromNode, Structure& s, bool routings);
    // The sum of UNIT_PRICE + MAKE_PRICE over the routing of a product BOM node.
    static double RoutingCost(const Structure& s, qint64 nodeId);
    double PriceOf(const Structure& s, qint64 nodeId, int itemId, const QString& sourceType, qint64 bomId);
    // WriteBomBlock: the block of a node and, depth first, the blocks of its made components.
    void WriteBomBlock(const Structure& s, qint64 nodeId, const TBomOutputs::BlockHeader& header, bool english,
                       QVector<qint64>& path, std::vector<TBomOutputs::ListBlock>& out);
    // WriteTreeBlock: the block of a node from row r; the next free row.
    int WriteTreeBlock(const Structure& s, qint64 nodeId, const QString& name, const QString& code, int r,
                       QVector<qint64>& path, std::vector<Cell>& out);
    static TBomCostData::CostLine CostLineOf(int level, const Row& r, double price);
    TBomCostData::CostLine WriteCostHead(const Structure& s, const Root& root);
    // WriteCostLevel: the rows below a node (below its item's active node when it has none), each
    // not bought one followed at once by its own rows at the next level.
    void WriteCostLevel(const Structure& s, int level, qint64 nodeId, qint64 activeNode, QVector<qint64>& path,
                        std::vector<TBomCostData::CostLine>& out);
    bool ReportLoops();
    // Runs a read; a failed statement is shown.
    void Guard(const std::function<void()>& read);
    static void WriteCells(sheet::WorkbookWriter& book, const std::vector<Cell>& cells);
    QString Msg(const char* key) const;
    QString BaseMsg(const char* key) const;

    TdmUpdata& dm_;
    TBomOutputs outputs_;
    QStringList loops_;
    QHash<int, double> vendorPrices_;
};

} // namespace tarn::basedata
