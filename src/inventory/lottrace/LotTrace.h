// The inbound lot trace: from one stock-in line, node by node, to the stock-out lines that
// consumed it, the orders they served and, where the issue names the item made from the
// material, that order's receipts, which open in turn. Beside the tree: the lines of the
// clicked node, the receipt inspection of a stock-in line and the work order or purchase order
// behind the movement. Reads only. No widgets here.
#pragma once
#include "platform/db/DataSet.h"
#include <QDate>
#include <QList>
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::inventory {

// A node of the trace tree: its text and its three small numbers (the key it stands for, the
// kind, whether it can still be opened).
struct LotTraceNode {
    QString text;
    int imageIndex = 0;    // stock-in node: the line id; source node: the stock-out's source line
    int selectedIndex = 0; // 1 stock-in node, 0 source node
    int stateIndex = 0;    // 1 until opened (a source node only when it names the item made)
};

// What a click on a node shows and adds.
struct LotTraceClick {
    db::DataSet stockOut;
    db::DataSet stockIn;
    QList<LotTraceNode> children; // added under the node (only on its first opening)
    QString sourceType;           // 'WIP', 'PO', 'SC' or empty: which source page to show
    int sourceId = 0;             // the work order, the purchase-order line or subcontract line
    int itemId = 0;               // the item whose picture goes beside the tree
};

class LotTrace {
public:
    static constexpr const char* Section = "frm_InvIn_Use";

    explicit LotTrace(TdmUpdata& dm) : dm_(dm) {}

    // Stock-in lines of documents created from the start of `from` to the end of `to`, with the
    // item code containing the text (any case) when one is given.
    db::DataSet StockInLines(const QDate& from, const QDate& to, const QString& itemCode = {});
    // The root node of a stock-in line of the list.
    static LotTraceNode RootNode(const db::DataSet& lines, int row);
    // Reads what the node shows; opens it (children, state 0) when its state is 1. A node
    // standing for no key (image index below 1) gives nothing.
    LotTraceClick Click(LotTraceNode& node);

    // The receipt inspection of a stock-in line (empty when it has none) and its readings.
    db::DataSet Inspection(int testId);
    db::DataSet InspectionReadings(int inspectionId);
    // The work-order side.
    db::DataSet WorkOrder(int wipId);
    db::DataSet Operations(int wipId);
    db::DataSet Tickets(int wipLineId, const QString& techCode);
    db::DataSet CompletionRecords(int ticketId);
    db::DataSet OperationFirstArticles(int wipId, const QString& techCode);
    db::DataSet OrderFirstArticles(int wipId);
    db::DataSet FirstArticleReadings(int firstArticleId);
    db::DataSet Dossiers(int wipId);
    db::DataSet DossierParts(int dossierId);
    // The purchase order holding the purchase-order line, and all its lines.
    db::DataSet PurchaseOrder(int poLineId);
    db::DataSet PurchaseLines(int poLineId);

private:
    db::DataSet Read(const QString& sql, const QVariantList& values);
    TdmUpdata& dm_;
};

} // namespace tarn::inventory
