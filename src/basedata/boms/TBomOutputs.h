// The workbooks the engineering BOM writes for a node: the BOM list ("输出BOM清单", Chinese, or
// "输出英文BOM清单", English), a block per made or subcontracted part below the node, and the cost
// and quote list ("输出成本(报价)清单"), a line per BOM row depth first with its reference price
// and cost. Rows count from 1 here as the sheet shows them. The Export functions ask the operator
// for the file, write a new workbook and open it with the desktop's program for it.
//
// The block writer (WriteListBlock, WriteListBlocks), the cost lines and the workbook question
// serve the product BOM's lists as well (TPdtBomOutputs), which differ in their captions and in
// the rows they read.
#pragma once
#include "basedata/boms/TBomCostData.h"
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tarn { class TdmUpdata; }
namespace tarn::sheet { class WorkbookWriter; }

namespace tarn::basedata {

class TBomOutputs {
public:
    static constexpr const char* Section = "frmBomBase";

    explicit TBomOutputs(TdmUpdata& dm);

    // The header of a block: the part the block lists.
    struct BlockHeader {
        QString version;
        double planQty = 0;
        QString unit;
        QString model;
        QString name;
        QString code;
    };
    // A line of a block: a component with its quantities; "Use Qty" only when the list's rule
    // gives one.
    struct ListLine {
        QString code;
        QString name;
        QString model;
        QString unit;
        QString sourceType;
        double componentQty = 0;
        double productQty = 0;
        double planning = 0;
        std::optional<double> useQty;
    };
    struct ListBlock {
        BlockHeader header;
        std::vector<ListLine> lines;
    };
    // What tells one list from another: the block title (merged over columns A to G of its
    // row) and the BOM type of row 2.
    struct ListKind {
        QString title;
        QString type;
    };
    // A block's next one starts this many rows below its last line.
    static constexpr int BlockGap = 9;
    // One block from row c: header rows, titles, a line per component numbered 10, 20 …, the
    // subtotal, total and signature rows. The row of its last line (c + 5 without lines).
    int WriteListBlock(sheet::WorkbookWriter& book, const ListBlock& block, int c, bool english, const ListKind& kind);
    // The blocks in order, the first at row 1 and each next one BlockGap rows below the last
    // line of the one before; the row at which a further block would start.
    int WriteListBlocks(sheet::WorkbookWriter& book, const std::vector<ListBlock>& blocks, bool english,
                        const ListKind& kind);

    // The list of the node from row 1: false when the node does not exist.
    bool WriteBomList(sheet::WorkbookWriter& book, qint64 nodeId, bool english);
    // One block from row c, then the blocks of its made and subcontracted components; the row at
    // which the next block starts.
    int WriteBomBlock(sheet::WorkbookWriter& book, qint64 nodeId, const BlockHeader& header, int c, bool english,
                      int depth = 0);
    // The cost and quote list of the node: title, titles, its own line and the lines below it.
    // The last row written (0 when the node does not exist).
    int WriteCostSheet(sheet::WorkbookWriter& book, qint64 nodeId);
    int WriteCostSheet(sheet::WorkbookWriter& book, const std::vector<TBomCostData::CostLine>& lines);
    // The same under another title (row 1, merged over columns A to G).
    int WriteCostSheet(sheet::WorkbookWriter& book, const std::vector<TBomCostData::CostLine>& lines,
                       const QString& title);
    // The lines from row r + 1 on; the last row written.
    int WriteCostLines(sheet::WorkbookWriter& book, const std::vector<TBomCostData::CostLine>& lines, int r);
    double RoutingCost(qint64 nodeId) { return cost_.RoutingCost(nodeId); }

    // MItemBom_OutClick / MItemBom_OutEngClick and nOutPutChenBenClick: the file the operator
    // names (".xlsx" added when missing), written and opened. Its path, empty when cancelled or
    // not written (after the message).
    QString ExportBomList(qint64 nodeId, bool english);
    QString ExportCostSheet(qint64 nodeId);

    // Asks for the file (".xlsx" added when missing), writes the workbook and opens it: its
    // path, empty when cancelled or not written (after the message).
    QString WriteWorkbook(const QString& caption, const std::function<void(sheet::WorkbookWriter&)>& write);

private:
    QString Msg(const char* key) const;
    // A new output: the texts looked up for the last one are read again.
    void StartOutput();

    // The message texts and the working date, looked up once per output rather than per block.
    mutable QHash<QString, QString> texts_;
    std::optional<QString> today_;

    TdmUpdata& dm_;
    TBomCostData cost_;
};

} // namespace tarn::basedata
