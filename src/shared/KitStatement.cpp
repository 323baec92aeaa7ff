/*
 * Builds one SQL text that works out, per order, how many complete sets stock can still cover, and
 * runs it. KitQuantitiesOf turns order ids into a condition with placeholders, KitStatement writes
 * the text around the caller's KitSource fragments, and the rows end up in a hash. The fragments
 * are pasted in as SQL, so they have to fit the alias w and the joins made here.
 */
#include "shared/KitStatement.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "shared/StockLotCandidates.h"
#include "shared/TdmUpdata.h"

namespace tarn {

namespace {

// Both arguments are written out twice, so neither may hold a ? placeholder. A null on either side
// fails the test and picks b.
QString KitSmaller(const QString& a, const QString& b)
{
    return QStringLiteral("(CASE WHEN (%1) < (%2) THEN (%1) ELSE (%2) END)").arg(a, b);
}

} // namespace

QString KitStatement(TdmUpdata& dm, const KitSource& s, const QString& condition)
{
    db::Connection& conn = dm.Data_01();
    const bool byOrder = dm.IsSys201040On();
    const QString outstanding = QStringLiteral("(COALESCE(w.NEED_QTY, 0) - COALESCE(w.QTY_ALLOTED, 0))");
    const QString share = QStringLiteral("COALESCE(%1, 0) / w.NEED_QTY").arg(s.quantity);
    // The item's stock on locations: for every open order one aggregate joined; for a few
    // orders read per component line through the item's index.
    const bool all = condition.isEmpty();
    // s.qty exists only through the aggregate join added at the end under the same test of `all`;
    // the two have to stay in step.
    const QString onHand = all ? QStringLiteral("COALESCE(s.qty, 0)")
                               : QStringLiteral("COALESCE((SELECT SUM(l.current_Number) FROM inv_warehouse_LOCATION l "
                                                "WHERE l.ITEM_ID = w.INV_ITEM_ID AND l.current_Number > 0), 0)");
    // An order for 20 with a line needing 10, 3 issued and 4 on hand: the share is 2, the smaller
    // of 7 and 4 is 4, so the line covers 8.
    const QString byStock = QStringLiteral("MIN(%1 * %2)").arg(share, KitSmaller(outstanding, onHand));
    QString kit = byStock;
    QString lots;
    if (byOrder) {
        // With sales-order planning a made item counts only the lots bound to the order's
        // sales-order line; the smaller result holds.
        const QString made = QStringLiteral("COALESCE(i.ITEM_SOURCE_TYPE, '') IN ('WIP', 'SC')");
        // A made line without matching lots counts 0 here, which brings the whole order's kit to
        // 0.
        const QString byLot = QStringLiteral("MIN(CASE WHEN %1 THEN %2 * %3 ELSE %2 * %4 END)")
                                  .arg(made, share, KitSmaller(outstanding, QStringLiteral("COALESCE(t.qty, 0)")),
                                       KitSmaller(outstanding, onHand));
        kit = QStringLiteral("CASE WHEN MAX(CASE WHEN %1 THEN 1 ELSE 0 END) = 1 THEN %2 ELSE %3 END")
                  .arg(made, KitSmaller(byLot, byStock), byStock);
        // An order for no sales-order line (a repair, an addition) counts the lots made for none:
        // "none" is stored as null or 0 on either side.
        lots = QStringLiteral("LEFT JOIN (SELECT d.ITEM_ID, COALESCE(d.SoLineID, 0) AS SoLineID, SUM(d.Qty_LotCanUse) AS qty "
                              "FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                              "WHERE %1 AND m.OPERATE_TYPE IN ('WIP', 'SC') AND d.Qty_LotCanUse > 0 "
                              "GROUP BY d.ITEM_ID, COALESCE(d.SoLineID, 0)) t ON t.ITEM_ID = w.INV_ITEM_ID "
                              "AND t.SoLineID = COALESCE(%2, 0) ")
                   .arg(PostedStockIn(QStringLiteral("m")), s.soLine);
    }
    // Whole sets, a thousandth short of one counting as one; the value is never negative.
    const QString whole = conn.dialect().kind() == db::Kind::PostgreSQL ? QStringLiteral("FLOOR(%1)")
                                                                        : QStringLiteral("CAST(%1 AS INTEGER)");
    // Negatives are raised to 0 before rounding, since SQLite's cast cuts toward zero where FLOOR
    // goes down. 2.9995 becomes 3.0005 and gives 3; 2.998 gives 2. Scopes and condition are joined
    // by AND without brackets, so one holding an OR must bring its own.
    return QStringLiteral("SELECT w.WIP_ID AS ORDER_ID, %1 AS KIT FROM WIP_SubItems_ALL w %2 "
                          "LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID ")
               .arg(whole.arg(QStringLiteral("(CASE WHEN (%1) > 0 THEN (%1) ELSE 0 END) + 0.001").arg(kit)), s.orders)
           + (all ? QStringLiteral("LEFT JOIN (SELECT ITEM_ID, SUM(current_Number) AS qty FROM inv_warehouse_LOCATION "
                                   "WHERE current_Number > 0 GROUP BY ITEM_ID) s ON s.ITEM_ID = w.INV_ITEM_ID ")
                  : QString())
           + lots + QStringLiteral("WHERE %1 AND %2 > 0 AND %3").arg(s.lineScope, outstanding, s.openOrders)
           + (all ? QString() : QStringLiteral(" AND ") + condition) + QStringLiteral(" GROUP BY w.WIP_ID");
}

QHash<int, double> KitQuantitiesOf(TdmUpdata& dm, const KitSource& source, const QList<int>& orderIds)
{
    QString condition;
    QVariantList values;
    // An empty list asks for every offered order, not for none.
    if (!orderIds.isEmpty()) {
        QStringList marks;
        for (int id : orderIds) {
            marks << QStringLiteral("?");
            values << id;
        }
        condition = QStringLiteral("w.WIP_ID IN (%1)").arg(marks.join(u','));
    }
    QHash<int, double> kit;
    db::Query q = dm.Data_01().query(KitStatement(dm, source, condition), values);
    while (q.next())
        kit.insert(q.value(0).toInt(), q.value(1).toDouble());
    return kit;
}

// With 20 ordered, 10 needed, 6 allotted and 1 used, a line covers 20 / 10 * 5 = 10. `quantity` is
// pasted before the division without brackets, so a sum needs its own.
QString IssuedCoverSql(const QString& quantity, const QString& order, const QString& lineScope)
{
    return QStringLiteral("(SELECT MIN(%1 / s.NEED_QTY * (COALESCE(s.QTY_ALLOTED, 0) - COALESCE(s.QTY_used, 0))) "
                          "FROM WIP_SubItems_ALL s WHERE s.WIP_ID = %2 AND %3 AND s.NEED_QTY > 0)")
        .arg(quantity, order, lineScope);
}

// Values outside the range, such as -1 or 7, give 3.
int CanReceiveDecimals(int p711060)
{
    if (p711060 >= 1 && p711060 <= 6)
        return p711060;
    return p711060 == 0 ? 0 : 3;
}

} // namespace tarn

