/*
 * Follows stock through the lines of inventory documents, back to where a lot came from and
 * forward to where it went. An issue line (Transaction_type 'O') names the receipt line ('I') it
 * took from in intransLineID, and SOURCE_LINE_ID with OPERATE_TYPE ties issues and receipts to the
 * same source. Going back, BackwardChildren combines LotOf and IssuesTo; going forward, the
 * results of ConsumersOf can be passed to ReceiptsOfConsumer and its results back to ConsumersOf.
 * Deliveries only builds a statement, while the other searches run theirs at once.
 */
#include "quality/traces/LotTrace.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/ui/BoundConditions.h"

namespace tarn::quality {

namespace {

// Ends with a space and has no WHERE, because IssuesTo appends its own.
const char* const StockLines = "SELECT d.id, d.ITEM_CODE, d.ITEM_NAME, m.INV_DOC_CODE FROM inv_material_transactions_Detail d "
                               "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID ";

} // namespace

// Columns are read by position: the line's id first, then the two texts to join. A row of 17,
// "A100 " and "Bolt" becomes id 17 with "A100__Bolt"; a null text counts as empty and the
// separator stays.
QList<TraceLine> LotTrace::lines(const QString& sql, const QVariantList& values)
{
    QList<TraceLine> out;
    db::Query q = conn_.query(sql, values);
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString().trimmed() + QStringLiteral("__") + q.value(2).toString().trimmed()});
    return out;
}

// 0 stands for no line, and Deliveries given 0 searches by the entered fields instead.
qint64 LotTrace::DeliveryLineOfBarcode(const QString& barcode)
{
    const QString code = barcode.trimmed();
    if (code.isEmpty())
        return 0;
    return conn_.scalar(QStringLiteral("SELECT TransLId FROM OM_So_Lines_BarCode WHERE BarCode = ?"), {code}).toLongLong();
}

// A delivery line above 0 replaces the lot, customer, order and item conditions, but the dates and
// `ownCustomer` still apply. The upper day is exclusive: orders of 1 to 7 March need `s.to` to be
// 8 March.
BoundSelect LotTrace::Deliveries(const DeliverySearch& s, const QString& ownCustomer, qint64 deliveryLine)
{
    ui::BoundConditions w;
    // An order day an older version kept as a text (SQLite) lies in no period.
    if (s.useDates)
        w.add(db::StoredDayMeets(conn_.dialect(), QStringLiteral("a.DATE_ORDERED"), QStringLiteral(">= ? AND a.DATE_ORDERED < ?")),
              {QDateTime(s.from, QTime(0, 0)), QDateTime(s.to, QTime(0, 0))});
    // Stands outside the branch below, so it also limits a search by delivery line. If a customer
    // is entered as well, both conditions must hold.
    if (!ownCustomer.isEmpty())
        w.equals(QStringLiteral("a.CUSTOMER_CODE"), ownCustomer);
    if (deliveryLine > 0) {
        w.equals(QStringLiteral("d.id"), deliveryLine);
    } else {
        w.contains({QStringLiteral("d.locLotCode")}, s.lot);
        if (!s.customer.trimmed().isEmpty())
            w.equals(QStringLiteral("a.CUSTOMER_CODE"), s.customer.trimmed());
        w.contains({QStringLiteral("a.PURCHASE_ORDER_CODE")}, s.customerOrder);
        w.contains({QStringLiteral("a.ORDER_CODE")}, s.orderCode);
        w.contains({QStringLiteral("b.INV_ITEM_CODE")}, s.itemCode);
        w.contains({QStringLiteral("b.INV_ITEM_NAME")}, s.itemName);
    }
    // Gives one row per stock line, so an order line delivered from three lots appears three times
    // with the same LineID. The item is joined with LEFT JOIN to keep lines whose item is not
    // found in inv_items.
    const QString sql = QStringLiteral(
        "SELECT d.id AS DeliveryID, a.CUSTOMER_CODE, a.CUSTOMER_NAME, a.DATE_ORDERED, a.ORDER_CODE, b.INV_ITEM_CODE, "
        "CASE WHEN COALESCE(b.INV_ITEM_NAME, '') = '' THEN it.NAME ELSE b.INV_ITEM_NAME END AS INV_ITEM_NAME, b.MAP_NO, b.UNIT_PRICE, b.ORDER_QUANTITY, b.SHIPPED_QUANTITY, b.CANCELLED_QUANTITY, "
        "a.ID AS OrderID, b.ID AS LineID, a.PURCHASE_ORDER_CODE, d.Trans_QUANTITY, d.intransLineID, d.locLotCode "
        "FROM OM_So_Headers a JOIN OM_So_Lines b ON b.HEADER_ID = a.ID "
        "JOIN inv_material_transactions_main c ON c.SOURCE_HEADER_ID = a.ID AND c.Transaction_type = 'O' AND c.OPERATE_TYPE = 'SO' "
        "JOIN inv_material_transactions_Detail d ON d.doc_ID = c.ID AND d.SOURCE_LINE_ID = b.ID AND d.ITEM_ID = b.INV_ITEM_ID "
        // An order line without the item's name shows the item's.
        "LEFT JOIN inv_items it ON it.ID = b.INV_ITEM_ID");
    return {sql + w.where(), w.values()};
}

// Uses the aliases a, b and d of the SELECT in Deliveries, so the two must change together. The
// line id comes last to give equal rows a fixed order.
QString LotTrace::DeliveriesOrder()
{
    return QStringLiteral(" ORDER BY a.CUSTOMER_CODE, a.DATE_ORDERED, b.INV_ITEM_CODE, d.id");
}

QList<TraceLine> LotTrace::DeliveriesOfOrderLine(qint64 soLineId)
{
    return IssuesTo(QStringLiteral("SO"), soLineId);
}

// The receipt must agree with the issue in item and location, not only in id. If none does, no
// field of the result is set here, and BackwardChildren stops on its lineId.
ConsumedLot LotTrace::LotOf(qint64 outLineId)
{
    ConsumedLot lot;
    db::Query q = conn_.query(QStringLiteral("SELECT i.id, m.OPERATE_TYPE, i.SOURCE_LINE_ID, i.TEST_ID "
                                             "FROM inv_material_transactions_Detail o "
                                             "JOIN inv_material_transactions_Detail i ON i.id = o.intransLineID AND i.ITEM_ID = o.ITEM_ID "
                                             "AND i.WAREHOUSE_AREA_LOCATION_CODE = o.WAREHOUSE_AREA_LOCATION_CODE "
                                             "JOIN inv_material_transactions_main m ON m.ID = i.doc_ID AND m.Transaction_type = 'I' "
                                             "WHERE o.id = ?"),
                              {outLineId});
    if (q.next()) {
        lot.lineId = q.value(0).toLongLong();
        lot.kind = q.value(1).toString().trimmed();
        lot.sourceLine = q.value(2).toLongLong();
        lot.testId = q.value(3).toLongLong();
    }
    return lot;
}

// The source line is compared together with the kind, which says what the id refers to: for 'SO'
// it is the ID of an order line, as Deliveries joins it.
QList<TraceLine> LotTrace::IssuesTo(const QString& kind, qint64 sourceLine)
{
    return lines(QString::fromLatin1(StockLines)
                     + QStringLiteral("WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = ? AND d.SOURCE_LINE_ID = ? ORDER BY d.id"),
                 {kind, sourceLine});
}

QList<TraceLine> LotTrace::BackwardChildren(qint64 outLineId)
{
    const ConsumedLot lot = LotOf(outLineId);
    if (lot.lineId <= 0 || (lot.kind != QLatin1String("WIP") && lot.kind != QLatin1String("SC")))
        return {};
    return IssuesTo(lot.kind, lot.sourceLine);
}

QList<TraceLine> LotTrace::LinesOfDocument(const QString& docCode, const QString& itemCode)
{
    QString sql = QStringLiteral("SELECT d.id, m.INV_DOC_CODE, d.ITEM_CODE FROM inv_material_transactions_main m "
                                 "JOIN inv_material_transactions_Detail d ON d.doc_ID = m.ID WHERE m.INV_DOC_CODE = ?");
    QVariantList values{docCode.trimmed()};
    // The condition and its value are added together so that the '?' marks and values stay in
    // step. Without an item code, all lines of the document are returned.
    if (!itemCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND d.ITEM_CODE = ?");
        values << itemCode.trimmed();
    }
    return lines(sql + QStringLiteral(" ORDER BY d.id"), values);
}

// Reads intransLineID the other way round from LotOf: from the receipt to the issues that took
// from it.
QList<TraceLine> LotTrace::ConsumersOf(qint64 inLineId)
{
    return lines(QStringLiteral("SELECT d.id, m.INV_DOC_CODE, d.ITEM_CODE FROM inv_material_transactions_Detail d "
                                "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                                "WHERE d.intransLineID = ? AND m.Transaction_type = 'O' ORDER BY d.id"),
                 {inLineId});
}

QList<TraceLine> LotTrace::ReceiptsOfConsumer(qint64 outLineId)
{
    return lines(QStringLiteral("SELECT d.id, m.INV_DOC_CODE, d.ITEM_CODE FROM inv_material_transactions_Detail o "
                                "JOIN inv_material_transactions_main om ON om.ID = o.doc_ID "
                                "JOIN inv_material_transactions_Detail d ON d.SOURCE_LINE_ID = o.SOURCE_LINE_ID "
                                "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID AND m.Transaction_type = 'I' "
                                "AND m.OPERATE_TYPE = om.OPERATE_TYPE WHERE o.id = ? ORDER BY d.id"),
                 {outLineId});
}

} // namespace tarn::quality
