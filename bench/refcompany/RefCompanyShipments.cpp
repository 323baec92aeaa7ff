// Deliveries of the reference company's sales orders (RefCompanyShipments.h).
#include "RefCompanyShipments.h"
#include "BenchDatabase.h"
#include "RefCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

namespace {

// Key ranges above those of the reference company and of the other generators.
constexpr int ShipmentDocKeyBase = 2900000;
constexpr int ShipmentLineKeyBase = 29000000;

// The orders with lines, and the lines, numbered from 1 in key order.
const QString RankedOrders = QStringLiteral(
    "(SELECT ID, ROW_NUMBER() OVER (ORDER BY ID) AS rn FROM OM_So_Headers "
    "WHERE ID IN (SELECT HEADER_ID FROM OM_So_Lines))");
// Generated keys are built from the rank, not the ID, so gaps in the order line IDs leave none in
// the delivery line keys.
const QString RankedLines = QStringLiteral("(SELECT id, ROW_NUMBER() OVER (ORDER BY id) AS rn FROM OM_So_Lines)");

} // namespace

// Both inserts compute a document key as base + order rank * perLine + round, which ties a line to
// its document without a lookup, so the formula must stay the same in both. With three rounds,
// order 1 owns documents 2900004 to 2900006 and order 2 the next three.
RefShipments AddShipments(db::Connection& conn, int perLine)
{
    RefShipments made;
    // A perLine of zero would also be a divisor in the quantity below. The caller gets zero counts
    // and nothing is written.
    if (!conn.tableExists(QStringLiteral("OM_So_Lines")) || perLine < 1)
        return made;
    const db::Dialect& sql = conn.dialect();
    // The aliases h, r and o are those of the document insert. Round 2 of order 7 falls 14 + 2 =
    // 16 days after the order date.
    const QString created = sql.addDays(QStringLiteral("h.DATE_ORDERED"), Pct(QStringLiteral("7 * r.n + o.rn %% 5")));
    db::Transaction tx(conn);
    made.documents = conn.exec(Numbers(QStringLiteral("r")) + Pct(QStringLiteral(
        "INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_CODE, INV_DOC_CODE, "
        "CUR_STATE, VENDOR_CODE, vendor_name, Vendor_id, SOURCE_HEADER_ID, CREATION_DATE, CREATED_BY) "
        "SELECT %1 + o.rn * %2 + r.n, 'O', 'SO', h.ORDER_CODE, 'SH' || %3, "
        "CASE WHEN r.n = 1 AND o.rn %% 4 = 0 THEN '8' ELSE '4' END, h.CUSTOMER_CODE, h.CUSTOMER_NAME, h.CUSTOMER_ID, h.ID, "
        "%4, 1 FROM %5 o JOIN OM_So_Headers h ON h.ID = o.ID CROSS JOIN r"))
                                   .arg(ShipmentDocKeyBase)
                                   .arg(perLine)
                                   .arg(Padded(QStringLiteral("(o.rn * %1 + r.n)").arg(perLine), 7), created, RankedOrders),
                               {perLine});
    // An order line of 12 in three rounds ships 4 each time, but a tenth line ships 6 each time,
    // 18 in all. The half is fixed, so the surplus depends on perLine: two rounds would deliver
    // just the ordered quantity.
    const QString quantity = Pct(QStringLiteral(
        "(CASE WHEN x.rn %% 10 = 0 THEN l.ORDER_QUANTITY / 2 ELSE l.ORDER_QUANTITY / %1 END)")).arg(perLine);
    // The confirmed quantity repeats the shipped one except in the last round, so with perLine 1
    // nothing is confirmed.
    made.lines = conn.exec(Numbers(QStringLiteral("r")) + Pct(QStringLiteral(
        "INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, SPECIFICATION, "
        "UNIT_OF_ISSUE, SOURCE_LINE_ID, SoLineID, Trans_QUANTITY, QTY_FIN_AFFIRM, Price_Of_Unit_FIN, Price_of_Unit, "
        "CREATION_DATE, CREATED_BY) "
        "SELECT %1 + x.rn * %2 + r.n, %3 + o.rn * %2 + r.n, l.INV_ITEM_ID, l.INV_ITEM_CODE, l.INV_ITEM_NAME, "
        "l.SPECIFICATION, l.UNIT_CODE, l.id, l.id, %4, CASE WHEN r.n < %2 THEN %4 ELSE 0 END, l.UNIT_PRICE, l.UNIT_PRICE, "
        "'2024-03-01 00:00:00', 1 "
        "FROM %5 x JOIN OM_So_Lines l ON l.id = x.id JOIN %6 o ON o.ID = l.HEADER_ID CROSS JOIN r"))
                               .arg(ShipmentLineKeyBase)
                               .arg(perLine)
                               .arg(ShipmentDocKeyBase)
                               .arg(quantity, RankedLines, RankedOrders),
                           {perLine});
    tx.commit();
    return made;
}

} // namespace tarn::bench
