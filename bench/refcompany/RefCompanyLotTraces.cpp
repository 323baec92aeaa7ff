/*
 * Builds chains of stock moves that lead from a purchased lot through one work order per BOM level
 * to a delivery. LotTraceChains picks the products and walks down their first components, then
 * writes the moves from the bottom up through TraceWriter. Each move returns its line key, and a
 * receipt's key is passed to the next issue as the lot consumed. Tracing thus alternates between
 * two links: issue to lot, and receipt to the issues of the same work order.
 */
#include "RefCompanyLotTraces.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QDateTime>
#include <algorithm>
#include <QList>

namespace tarn::bench {

namespace {

// Numbers the moves. The counter must not be reset within a run, as document keys, line keys and
// codes all come from it.
struct TraceWriter {
    db::Connection& conn;
    int next = 0;

    // One stock document with its line; the line's key.
    int move(const char* direction, const char* type, int item, double quantity, int lot, int source, const QString& partner,
             const QString& made, const QDateTime& when)
    {
        const int key = ++next;
        // Only a receipt opens a lot: it gets a usable quantity and a lot code, while an issue
        // gets 0 and an empty code.
        const bool in = direction[0] == 'I';
        conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_CODE, "
                                 "INV_DOC_CODE, CUR_STATE, VENDOR_CODE, vendor_name, SC_INV_ITEM_CODE, SC_INV_ITEM_NAME, "
                                 "CREATION_DATE, DOC_CREATED_DATE, SOURCE_LINE_ID) VALUES (?, ?, ?, ?, ?, '3', ?, ?, ?, ?, ?, ?, ?)"),
                  {TraceDocBase + key, QString::fromLatin1(direction), QString::fromLatin1(type),
                   QStringLiteral("ZS%1").arg(key), QStringLiteral("ZS%1").arg(key), partner, partner, made, made, when, when,
                   source});
        // Name and unit are copied from the item, so the item must exist: for an unknown id the
        // select yields no row, and the document stays without a line although a key is returned.
        conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                 "UNIT_OF_ISSUE, Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, intransLineID, SOURCE_LINE_ID, TEST_ID, "
                                 "locLotCode, CREATION_DATE, ItemClass) SELECT ?, ?, ID, CODE, NAME, UNIT_OF_ISSUE, ?, ?, ?, ?, ?, 0, ?, "
                                 "?, '1' FROM inv_items WHERE ID = ?"),
                  {TraceLineBase + key, TraceDocBase + key, quantity, quantity, in ? quantity : 0.0, lot, source,
                   in ? QStringLiteral("ZS%1").arg(key) : QString(), when, item});
        return TraceLineBase + key;
    }
};

// The first component row of an item's product BOM (0: none).
int FirstComponent(db::Connection& conn, int item)
{
    // Ordering by row id makes the choice the same on each call. Without a BOM row the empty
    // result turns into 0, which ends the walk down.
    return conn.scalar(QStringLiteral("SELECT b.INV_ITEM_ID FROM BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items i ON i.BOM_ID = b.PARENT "
                                      "WHERE i.ID = ? AND b.Ptype = 1 ORDER BY b.ID"),
                       {item})
        .toInt();
}

QString CodeOf(db::Connection& conn, int item)
{
    return conn.scalar(QStringLiteral("SELECT CODE FROM inv_items WHERE ID = ?"), {item}).toString().trimmed();
}

} // namespace

TraceFacts LotTraceChains(db::Connection& conn, int bomLevels)
{
    TraceFacts facts;
    // The products: made items on the top level (their ids ordered), one per chain, cycling.
    QList<int> products;
    {
        // A made item counts as top level when no product BOM row names it as a component.
        db::Query q = conn.query(QStringLiteral("SELECT i.ID FROM inv_items i WHERE i.ITEM_SOURCE_TYPE = 'WIP' AND i.BOM_ID > 0 "
                                                "AND NOT EXISTS (SELECT 1 FROM BOM_BILL_OF_MATERIALS_PDT b WHERE b.Ptype = 1 "
                                                "AND b.INV_ITEM_ID = i.ID) ORDER BY i.ID"));
        while (q.next())
            products << q.value(0).toInt();
    }
    // Chains take their product modulo this list and the cycle takes its first entry, so an empty
    // list has to end the run before anything is written.
    if (products.isEmpty())
        return facts;
    db::Transaction tx(conn);
    TraceWriter w{conn};
    int order = TraceWipBase;
    const QDateTime month(QDate(2024, 4, 1), QTime(8, 0));
    for (int k = 0; k < TraceChains; ++k) {
        // The chain from the product down its first components to a purchased item.
        QList<int> items{products.at(k % products.size())};
        // The size test allows bomLevels steps below the product, so 7 gives at most 8 items. It
        // also stops the walk should a BOM lead back to itself.
        for (int component = FirstComponent(conn, items.last()); component > 0 && items.size() <= bomLevels;
             component = FirstComponent(conn, items.last()))
            items << component;
        facts.levels = std::max(facts.levels, int(items.size()) - 1);
        // Lots arrive from 1 to 28 April, all in one month; chain 30 arrives on 3 April at 8:30.
        const QDateTime received = month.addDays(k % 28).addSecs(60 * k);
        int lot = w.move("I", "PO", items.last(), 100, 0, 0, TraceVendor, {}, received);
        facts.lots << lot;
        // Starts one above the purchased item and ends at the product. If the product has no
        // component the loop is skipped and the purchased lot itself is delivered.
        for (qsizetype level = items.size() - 2; level >= 0; --level) {
            ++order;
            const int made = items.at(level);
            conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, WIP_CODE, CUR_State) "
                                     "SELECT ?, ID, CODE, NAME, ?, '8' FROM inv_items WHERE ID = ?"),
                      {order, QStringLiteral("WO-TR-%1").arg(order), made});
            // Two days after the purchase for the lowest order and one more for each level above.
            // The product of an 8-item chain is made on day 8, well before the delivery on day 20.
            const QDateTime when = received.addDays(int(items.size() - level));
            // The issue must be written before the receipt below, which replaces `lot` with the
            // key that the next level consumes.
            w.move("O", "WIP", items.at(level + 1), 50, lot, order, QStringLiteral("D01"), CodeOf(conn, made), when);
            lot = w.move("I", "WIP", made, 20, 0, order, QStringLiteral("D01"), {}, when.addSecs(3600));
        }
        w.move("O", "SO", items.first(), 10, lot, 0, QStringLiteral("C%1").arg(k % 50 + 1), {}, received.addDays(20));
    }
    // Read before the cycle adds its own moves. A chain of 8 items writes 16 lines: the purchase,
    // two for each of 7 orders, and the delivery.
    facts.lines = w.next;
    // The cycle: a repair order that consumes a purchased lot and then its own receipt.
    const int repairItem = products.first();
    ++order;
    conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, WIP_CODE, CUR_State) "
                             "SELECT ?, ID, CODE, NAME, ?, '8' FROM inv_items WHERE ID = ?"),
              {order, QStringLiteral("WO-TR-%1").arg(order), repairItem});
    const QDateTime cycleDay(QDate(2024, 5, 6), QTime(8, 0));
    facts.cycleLot = w.move("I", "PO", repairItem, 10, 0, 0, CycleVendor, {}, cycleDay);
    w.move("O", "WIP", repairItem, 10, facts.cycleLot, order, QStringLiteral("D01"), CodeOf(conn, repairItem), cycleDay.addDays(1));
    // Received by the same order that consumes it in the next move, so a trace comes from this lot
    // to the order and back to this lot.
    const int repaired = w.move("I", "WIP", repairItem, 10, 0, order, QStringLiteral("D01"), {}, cycleDay.addDays(2));
    w.move("O", "WIP", repairItem, 10, repaired, order, QStringLiteral("D01"), CodeOf(conn, repairItem), cycleDay.addDays(3));
    // A confirmed need above the stock on every other location: those are not slow-moving.
    conn.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET MrpAffirmQty = current_Number * 2 WHERE ID % 2 = 0"));
    tx.commit();
    return facts;
}

} // namespace tarn::bench
