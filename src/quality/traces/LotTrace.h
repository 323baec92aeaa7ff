// The walks of the lot traces over the stock documents, without widgets: from a delivered line
// back through the lots it was taken from, the orders that made them and the material issued
// to those orders; from a received lot forward to its consumers and what they received.
// Every node is a stock line; texts join two values with "__".
#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tarn::db { class Connection; }

namespace tarn::quality {

struct TraceLine {
    qint64 id = 0;
    QString text;
    bool operator==(const TraceLine&) const = default;
};

// What the sold-goods search looks for; blank texts add nothing.
struct DeliverySearch {
    bool useDates = false;
    QDate from{}; // from <= DATE_ORDERED < to
    QDate to{};
    QString customer{};
    QString customerOrder{};
    QString itemCode{};
    QString itemName{};
    QString lot{};
    QString orderCode{};
};

// A statement with its bound values.
struct BoundSelect {
    QString sql;
    QVariantList values;
};

// The lot a stock-out line consumed: its stock-in line and the source that made it.
struct ConsumedLot {
    qint64 lineId = 0;      // 0: none found
    QString kind;           // OPERATE_TYPE of its document: 'WIP', 'SC', 'PO', ...
    qint64 sourceLine = 0;  // the work order, subcontract line or purchase line
    qint64 testId = 0;      // its receipt inspection, 0 when none
};

class LotTrace {
public:
    explicit LotTrace(db::Connection& conn) : conn_(conn) {}

    // The delivery line a product barcode was scanned on; 0 when none.
    qint64 DeliveryLineOfBarcode(const QString& barcode);
    // The delivered lines of the search (one row per delivery line, key LineID... see the
    // columns in the source), ordered by customer, order date and item. `ownCustomer` not
    // empty: a customer operator sees only that customer's deliveries, also by barcode.
    // With a barcode only its delivery line is searched (deliveryLine from
    // DeliveryLineOfBarcode).
    BoundSelect Deliveries(const DeliverySearch& search, const QString& ownCustomer, qint64 deliveryLine = 0);
    static QString DeliveriesOrder();

    // Backward: the stock-out lines of kind "SO" of a sales-order line (the trace's first level).
    QList<TraceLine> DeliveriesOfOrderLine(qint64 soLineId);
    // The lot a stock-out line was taken from (same item and location).
    ConsumedLot LotOf(qint64 outLineId);
    // The material issued to a work order ("WIP") or subcontract line ("SC").
    QList<TraceLine> IssuesTo(const QString& kind, qint64 sourceLine);
    // The children of a stock-out node: the material issued to the order that made its lot;
    // none for a purchased lot or any other kind.
    QList<TraceLine> BackwardChildren(qint64 outLineId);
    // The stock-out lines of the kind whose source line is the received line's (a received
    // line handed over by the stock-document lists).
    QList<TraceLine> IssuesOfReceipt(const QString& kind, qint64 sourceLine) { return IssuesTo(kind, sourceLine); }

    // Forward: the lines of a stock document (of the item, when given), "code__item".
    QList<TraceLine> LinesOfDocument(const QString& docCode, const QString& itemCode);
    // The stock-out lines that took from a received line.
    QList<TraceLine> ConsumersOf(qint64 inLineId);
    // What the consumer of a stock-out line received: the stock-in lines of its kind and source.
    QList<TraceLine> ReceiptsOfConsumer(qint64 outLineId);

private:
    QList<TraceLine> lines(const QString& sql, const QVariantList& values);
    db::Connection& conn_;
};

} // namespace tarn::quality
