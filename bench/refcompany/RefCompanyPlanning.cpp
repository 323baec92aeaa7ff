/*
 * Prepares the generated company for a planning run inside one transaction. Item source types and
 * levels are set first, then subcontract lines are added and empty purchase quantities filled, and
 * only then is expected supply selected from those lines, so that order matters. Old demand is
 * deleted and rebuilt from sales-order lines and forecasts. The item stride links the steps: it
 * tells made, subcontracted and customer-supplied items apart by the remainder of their ID.
 */
#include "RefCompanyPlanning.h"
#include "BenchDatabase.h"
#include "RefCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <tuple>
#include <vector>

namespace tarn::bench {

namespace {
constexpr int ScSupplyBase = 3000000;
constexpr int PoSupplyBase = 3100000;
constexpr int WipSupplyBase = 3200000;
} // namespace

RefPlanningFacts AddPlanning(db::Connection& conn, int items, int madeItems, const QDate& today, RefPlanningSize size)
{
    // Integer division, so madeItems must not be zero. The stride has to be at least 3 for
    // remainders 1 and 2 to exist beside the made items at remainder 0.
    const int stride = items / madeItems;
    const QDateTime day(today, QTime(0, 0));
    db::Transaction tx(conn);
    // Every stride-th item is made; of the others the first ones of two residues become
    // subcontracted and customer-supplied.
    conn.exec(Pct(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'SC' WHERE ID %% %1 = 1 AND ID <= %2"))
                  .arg(stride)
                  .arg(stride * size.subcontractedItems));
    // The upper bound makes the count exact: with stride 10 and 500 items, IDs 2, 12 up to 4992
    // lie within 5000.
    conn.exec(Pct(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'CSM' WHERE ID %% %1 = 2 AND ID <= %2"))
                  .arg(stride)
                  .arg(stride * size.customerSuppliedItems));
    // Items without a source type also fall into the ELSE branch and get level 2.
    conn.exec(QStringLiteral("UPDATE inv_items SET LOW_LEVEL_CODE = CASE WHEN ITEM_SOURCE_TYPE = 'WIP' THEN 1 ELSE 2 END"));

    // Subcontract orders of the subcontracted items, due over the next 60 days.
    const int headers = (size.scLines + size.scLinesPerOrder - 1) / size.scLinesPerOrder;
    // The order count is rounded up, so 1,205 lines at 10 per order need 121 headers. Vendors
    // rotate through V1 to V50, with order 1 at V2 and order 50 at V1.
    conn.exec(Numbers() + Pct(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, VENDOR_CODE, STATUS_CODE, CREATION_DATE) "
                                             "SELECT n, 'V' || CAST(n %% 50 + 1 AS VARCHAR(4)), '6', ? FROM s")),
              {headers, day});
    conn.exec(Numbers() + Pct(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY, QUANTITY_COMMITTED, "
                                             "QTY_RECEIVED, POR_RECEIVE_DATE, MrpAffirmQty) SELECT n, (n - 1) / %1 + 1, "
                                             "((n - 1) %% %2) * %3 + 1, 80, 80, n %% 30, ?, 0 FROM s"))
                                .arg(size.scLinesPerOrder)
                                .arg(size.subcontractedItems)
                                .arg(stride),
              {size.scLines, day.addDays(10)});
    // Purchase lines order what they committed.
    conn.exec(QStringLiteral("UPDATE PO_LINE_ALL SET QUANTITY = QUANTITY_COMMITTED, POR_RECEIVE_DATE = ? "
                             "WHERE COALESCE(QUANTITY, 0) = 0"),
              {day.addDays(5)});
    // Expected supply of every line and work order.
    const QString supply = QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, "
                                          "SUPPLY_LINE_ID, QUANTITY, QTY_RECEIVED, QTY_ALLOCATED, SoLineID, NEED_BY_DATE) ");
    // Ordered and received quantities are carried over separately, not netted; nothing is
    // allocated or tied to a sales line yet.
    conn.exec(supply + QStringLiteral("SELECT %1 + id, ITEM_ID, 'SC', HEADER_ID, id, QUANTITY, QTY_RECEIVED, 0, 0, "
                                      "POR_RECEIVE_DATE FROM SC_LINE_ALL").arg(ScSupplyBase));
    // Must follow the purchase line update above, which supplies the quantity and date for lines
    // that had no quantity.
    conn.exec(supply + QStringLiteral("SELECT %1 + id, ITEM_ID, 'PO', HEADER_ID, id, QUANTITY, QTY_RECEIVED, 0, 0, "
                                      "POR_RECEIVE_DATE FROM PO_LINE_ALL").arg(PoSupplyBase));
    // A work order has no separate line here, so its id serves as both header and line. All of
    // them share one need-by date, a week after today.
    conn.exec(supply + QStringLiteral("SELECT %1 + id, INV_ITEM_ID, 'WIP', id, id, POR, QTY_RECEIVED, 0, 0, ? "
                                      "FROM WIP_Main").arg(WipSupplyBase),
              {day.addDays(7)});

    // The run's demand: every sales-order line and the forecasts, from 5 days past due to the
    // end of the horizon.
    conn.exec(QStringLiteral("DELETE FROM INV_ITEMS_DEMAND"));
    // The column order must match the tuples built below, which bind five values each and fix the
    // other four.
    const QString demand = QStringLiteral("INSERT INTO INV_ITEMS_DEMAND (DEMAND_SOURCE_TYPE, DEMAND_SOURCE_HEADER_ID, "
                                          "DEMAND_SOURCE_LINE_id, INV_ITEM_ID, UOM_CODE, LINE_ITEM_QUANTITY, "
                                          "REQUIREMENT_DATE, COMMENT, urgentNeed) ");
    // With a 100-day horizon this is 105, so id % 105 - 5 gives offsets from -5 to 99: id 210 is
    // five days past due and id 104 falls on day 99.
    const int days = size.horizonDays + 5;
    int rows = 0;
    // Without a sales-order table the demand consists of forecasts alone.
    if (conn.tableExists(QStringLiteral("OM_So_Lines"))) {
        db::Query q = conn.query(QStringLiteral("SELECT id, INV_ITEM_ID, ORDER_QUANTITY FROM OM_So_Lines ORDER BY id"));
        QVariantList values;
        QStringList tuples;
        // Writes the collected rows as one multi-row insert and empties both lists together, since
        // placeholders and values must stay in step. The empty check avoids a VALUES clause with
        // no rows.
        auto flush = [&] {
            if (tuples.isEmpty())
                return;
            conn.exec(demand + QStringLiteral("VALUES ") + tuples.join(QStringLiteral(", ")), values);
            tuples.clear();
            values.clear();
        };
        // The result is read to its end before the first insert goes out on the same connection.
        std::vector<std::tuple<int, int, double>> lines;
        while (q.next())
            lines.emplace_back(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble());
        for (const auto& [id, item, qty] : lines) {
            tuples << QStringLiteral("('OM', 0, ?, ?, 'PCS', ?, ?, ?, 'N')");
            // A quantity of zero or less becomes 10, so each row carries real demand. Ids
            // divisible by ten get a comment, while urgentNeed stays 'N' for them too.
            values << id << item << (qty > 0 ? qty : 10) << day.addDays(id % days - 5)
                   << (id % 10 == 0 ? QStringLiteral("急单") : QString());
            // Caps a statement at 200 rows, which is 1,000 bound values.
            if (tuples.size() == 200)
                flush();
            ++rows;
        }
        // Sends the last partial batch; 3,050 lines would leave 50 rows here.
        flush();
    }
    // Forecasts name made items only, as the expression yields multiples of the stride: with
    // stride 10 and 2,000 made items, forecast 1 asks for 21 pieces of item 140. The date bound
    // here is a starting value that the weekly updates below replace by forecast number; with 15
    // weeks, forecast 17 moves to week 2, 15 days after today.
    conn.exec(Numbers() + Pct(QStringLiteral("INSERT INTO INV_ITEMS_DEMAND (DEMAND_SOURCE_TYPE, DEMAND_SOURCE_HEADER_ID, "
                                             "DEMAND_SOURCE_LINE_id, INV_ITEM_ID, UOM_CODE, LINE_ITEM_QUANTITY, "
                                             "REQUIREMENT_DATE, urgentNeed) SELECT 'FC', n, 0, ((n * 13) %% %1) * %2 + %2, "
                                             "'PCS', 20 + n %% 40, ?, 'N' FROM s"))
                                .arg(madeItems)
                                .arg(stride),
              {size.forecasts, day});
    // Spread the forecasts over the horizon in one statement per week.
    for (int w = 0; w * 7 < size.horizonDays; ++w)
        conn.exec(QStringLiteral("UPDATE INV_ITEMS_DEMAND SET REQUIREMENT_DATE = ? WHERE DEMAND_SOURCE_TYPE = 'FC' "
                                 "AND DEMAND_SOURCE_HEADER_ID %% %1 = %2").arg(size.horizonDays / 7 + 1).arg(w).replace(QStringLiteral("%%"), QStringLiteral("%")),
                  {day.addDays(w * 7 + 1)});
    rows += size.forecasts;
    tx.commit();
    RefPlanningFacts facts;
    facts.demandRows = rows;
    facts.scLines = size.scLines;
    // Counts the whole table, so supply rows that existed before this call are included, unlike
    // demandRows, which counts what was written here.
    facts.supplyRows = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY")).toInt();
    return facts;
}

} // namespace tarn::bench
