// The workbooks the engineering BOM writes for a node: the BOM list ("输出BOM清单", Chinese, or
// "输出英文BOM清单", English), a block per made or subcontracted part below the node, and the cost
// and quote list ("输出成本(报价)清单"), a line per BOM row depth first with its reference price
// and cost. Rows count from 1 here as the sheet shows them. The Export functions ask the operator
// for the file, write a new workbook and open it with the desktop's program for it.
#pragma once
#include "basedata/TBomCostData.h"
#include <QString>
#include <functional>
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
        QString specification;
        QString name;
        QString code;
    };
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
    // The lines from row r + 1 on; the last row written.
    int WriteCostLines(sheet::WorkbookWriter& book, const std::vector<TBomCostData::CostLine>& lines, int r);
    double RoutingCost(qint64 nodeId) { return cost_.RoutingCost(nodeId); }

    // MItemBom_OutClick / MItemBom_OutEngClick and nOutPutChenBenClick: the file the operator
    // names (".xlsx" added when missing), written and opened. Its path, empty when cancelled or
    // not written (after the message).
    QString ExportBomList(qint64 nodeId, bool english);
    QString ExportCostSheet(qint64 nodeId);

private:
    QString Msg(const char* key) const;
    // Asks for the file, writes the workbook and opens it: its path, empty when cancelled or
    // not written (after the message).
    QString WriteWorkbook(const QString& caption, const std::function<void(sheet::WorkbookWriter&)>& write);

    TdmUpdata& dm_;
    TBomCostData cost_;
};

} // namespace tarn::basedata
