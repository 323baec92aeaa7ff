/*
 * Adds independent demand and forecasts to the sales orders, marks order lines for planning and
 * sets item classes on some lines and lots, then counts what planning will find. The writing
 * happens in one transaction and is skipped when headers above the demand key base exist, so a
 * repeated call only counts. The counts cover the whole tables, not just the rows added here.
 */
#include "RefCompanyDemand.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn::bench {

namespace {

constexpr int DemandHeaderKeyBase = 2900000;
constexpr int DemandLineKeyBase = 29000000;
// A header is opened for every five lines; the last one of a run may hold fewer.
constexpr int LinesPerHeader = 5;

// Takes no bound values, so any number has to be in the SQL text already.
int Count(db::Connection& conn, const QString& sql)
{
    return conn.scalar(sql).toInt();
}

} // namespace

RefDemandFacts AddPlanDemand(db::Connection& conn, double today, int independent, int forecasts)
{
    const QDateTime now = db::FromDayNumber(today);
    // The first header written here is 2900001, so any higher-numbered header counts as demand
    // already present. AddDeliveryOrders numbers from 2800001 and would reach this range with more
    // than 100000 orders.
    if (Count(conn, QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ID > %1").arg(DemandHeaderKeyBase)) == 0) {
        db::Transaction tx(conn);
        QList<int> items;
        {
            db::Query q = conn.query(QStringLiteral("SELECT ID FROM inv_items WHERE bom_id > 0 ORDER BY ID"));
            while (q.next() && items.size() < 500)
                items << q.value(0).toInt();
        }
        // Keeps the list from being empty, as its size is the divisor that picks the item of each
        // line.
        if (items.isEmpty())
            items << 1;
        // Forecast lines already there count towards the requested number; only the difference is
        // added.
        const int existing = Count(conn, QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines l JOIN OM_So_Headers h "
                                                        "ON h.ID = l.HEADER_ID WHERE h.ORDER_TYPE = 10"));
        // Both calls of add go on from these counters, so their keys never meet.
        int header = DemandHeaderKeyBase, line = DemandLineKeyBase;
        const auto add = [&](int type, const QString& state, int lines, const QString& prefix) {
            for (int n = 0; n < lines; ++n) {
                // n starts at 0 in each call, so the forecasts open a header of their own: 12
                // lines make three headers, the last with two lines.
                if (n % LinesPerHeader == 0) {
                    ++header;
                    conn.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, "
                                             "CUSTOMER_CODE, CUSTOMER_NAME, DATE_ORDERED, CREATION_DATE, CREATED_BY) "
                                             "VALUES (?, ?, ?, ?, 'D-01', 'plant', ?, ?, 1)"),
                              {header, QStringLiteral("%1%2").arg(prefix).arg(header), type,
                               state.isEmpty() ? QVariant() : QVariant(state), now.addDays(-3), now.addDays(-3)});
                }
                // Uses the line key before it is raised. With a full list of 500 the first lines
                // take the indexes 0, 7 and 14. The product, about 203 million, fits an int.
                const int item = items.at((line * 7) % items.size());
                ++line;
                conn.exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, "
                                         "INV_ITEM_NAME, UNIT_CODE, CUR_STATE, ORDER_QUANTITY, CANCELLED_QUANTITY, "
                                         "SHIPPED_QUANTITY, REQUESTED_DATE_CUR, ItemClass, NeedPlan) "
                                         "SELECT ?, ?, ID, CODE, NAME, UNIT_OF_ISSUE, 'NEW', ?, 0, 0, ?, ?, 'Y' "
                                         "FROM inv_items WHERE ID = ?"),
                          {line, header, double(5 + line % 40), now.addDays(10 + line % 60),
                           line % 3 == 0 ? QStringLiteral("2") : QString(), item});
            }
        };
        add(2, QString(), independent, QStringLiteral("ID"));
        if (existing < forecasts)
            add(10, QStringLiteral("4"), forecasts - existing, QStringLiteral("FC"));
        // Runs after the inserts and reaches existing orders and forecasts in state '4' or '5' as
        // well.
        conn.exec(QStringLiteral("UPDATE OM_So_Lines SET NeedPlan = 'Y' WHERE HEADER_ID IN "
                                 "(SELECT ID FROM OM_So_Headers WHERE ORDER_TYPE IN (1, 10) AND CURRENT_STATE IN ('4', '5'))"));
        // Of the lines below the demand keys, every ID divisible by 8 gets '2' and the other
        // multiples of 4 get '3'; the bound leaves the lines added above with their own class.
        conn.exec(QStringLiteral("UPDATE OM_So_Lines SET ItemClass = CASE WHEN id % 8 = 0 THEN '2' ELSE '3' END "
                                 "WHERE id % 4 = 0 AND id < ?"),
                  {DemandLineKeyBase});
        // Same pattern by threes for lots with quantity left: lot 6 gets '2', lots 3 and 9 get
        // '3'.
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET ItemClass = "
                                 "CASE WHEN id % 6 = 0 THEN '2' ELSE '3' END WHERE id % 3 = 0 AND Qty_LotCanUse > 0"));
        // Headers and updates become visible together, so the test at the top never finds headers
        // whose updates are still to come.
        tx.commit();
    }
    RefDemandFacts facts;
    facts.orderLines = Count(conn, QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                                  "WHERE h.ORDER_TYPE = 1 AND l.NeedPlan = 'Y'"));
    // Can exceed the requested number when more forecast lines were there before.
    facts.forecasts = Count(conn, QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                                 "WHERE h.ORDER_TYPE = 10"));
    facts.independent = Count(conn, QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                                   "WHERE h.ORDER_TYPE = 2"));
    facts.classedLots = Count(conn, QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail "
                                                   "WHERE ItemClass IN ('2', '3')"));
    return facts;
}

} // namespace tarn::bench
