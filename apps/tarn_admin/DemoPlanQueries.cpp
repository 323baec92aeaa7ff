/*
 * Writes up to six demo work orders with their operations, tickets, submitted reports and
 * round-bar components, so that the planners' queries have rows to show. Fixed order entries are
 * joined with products, routings, sales-order lines and a machine read from the database; nothing
 * is written when the first order's code exists already or a bar is missing. The inserts share one
 * transaction and take keys counted up in code, and each order's head goes in first because its
 * operations select from it. The allocation mover is built over the order ids before their rows
 * exist and settles after the last row, just before the commit.
 */
#include "DemoPlanQueries.h"
#include "DemoDay.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/AllocationMove.h"
#include "shared/TdmUpdata.h"
#include "platform/os/Operator.h"
#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace tarn {

namespace {

// Table and key column are put into the SQL text, since bound parameters carry only values;
// callers pass fixed names. An empty table gives 1 through the COALESCE. Nothing is reserved: a
// highest key of 40 gives 41 on each call until a row is inserted, so the caller reads once and
// counts on by itself.
int NextKey(db::Connection& conn, const char* table, const char* key = "ID")
{
    return conn.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(QLatin1String(key), QLatin1String(table)))
        .toInt();
}

struct Order {
    const char* product;   // item code of a shaft with a routing
    // Compared as text: "4" means not started, which gives zero quantities, no tickets and no
    // allotted bars. The other values count as started.
    const char* state;
    double planned;
    // Must not exceed planned: with a negative rest the passed quantity would lie above the plan
    // and the operation's own rejects would fall below zero.
    double received;
    int startDay;          // days from the demo day
    bool forSalesLine;
};

// The position in this table matters. It gives the order code (first entry WO-PQ-01), varies the
// rejects, and selects which order gets the additions, the return and the over-allotment further
// down. A new entry belongs at the end, or those cases move to other orders.
const Order Orders[] = {
    {"30110002", "5", 50, 20, -10, true}, {"30110002", "6", 30, 30, -14, false}, {"30120002", "5", 40, 0, -6, true},
    {"30120002", "4", 25, 0, -2, false}, {"30120004", "6", 60, 15, -8, false}, {"30120004", "5", 20, 0, -3, false},
};

// The components: round bar by the item's stock price.
const char* const Bars[] = {"10110003", "10110004", "10110005"};

} // namespace

void AddDemoPlanQueries(db::Connection& conn)
{
    // WO-PQ-01 is the code of the first entry in Orders; finding it ends the step before anything
    // is read or written.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE WIP_CODE = 'WO-PQ-01'")).toInt() > 0)
        return;
    QVariantList bars;
    for (const char* code : Bars)
        bars << conn.scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = ?"), {QLatin1String(code)});
    // Each order takes one component row from each of the three bars, so all must be found. The
    // check stands before the transaction, where leaving early has nothing to undo.
    if (bars.contains(QVariant()) || bars.contains(QVariant(0)))
        return;
    QVariantList salesLines;
    {
        // Takes the two lowest line ids, as many as Orders has entries marked forSalesLine. With
        // fewer lines the remaining marked orders become manual ones.
        db::Query q = conn.query(QStringLiteral("SELECT b.id FROM OM_So_Lines b JOIN OM_So_Headers a ON a.ID = b.HEADER_ID "
                                                "WHERE a.CURRENT_STATE IN ('4', '5') ORDER BY b.id"));
        while (q.next() && salesLines.size() < 2)
            salesLines << q.value(0);
    }
    // The shafts are turned on the first lathe (else the first machine).
    const QVariant machine = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(CASE WHEN CODE = 'JC-01' THEN CODE END), MIN(CODE)) "
                                                        "FROM WIP_EQUIPMENT"));

    const DemoDays days(conn);
    const auto At = [&days](int offset, int hour) { return days.at(offset, hour); };
    db::Transaction tx(conn);
    // The bars are valued at their standard price where the stock has none yet.
    conn.exec(QStringLiteral("UPDATE inv_items SET INV_PRICE = INV_PRICE_UNIT WHERE CODE IN (?, ?, ?) "
                             "AND COALESCE(INV_PRICE, 0) = 0 AND INV_PRICE_UNIT > 0"),
              {QLatin1String(Bars[0]), QLatin1String(Bars[1]), QLatin1String(Bars[2])});

    // Each counter is read once and then advanced in code with the rows it numbers. A new insert
    // into one of these tables must advance the same counter, or the next row repeats a key.
    int wip = NextKey(conn, "WIP_Main", "id");
    int op = NextKey(conn, "WIP_LINES");
    int ticketMain = NextKey(conn, "WIP_TECH_OPOR_MAIN");
    int ticket = NextKey(conn, "WIP_TECH_OPOR", "id");
    int component = NextKey(conn, "WIP_SubItems_ALL", "id");
    int record = NextKey(conn, "WIP_TECH_OPOR_Detail", "id");
    // The orders' component rows hold their items' allocation, as approval gives it them.
    QList<int> made;
    for (int k = 0; k < int(std::size(Orders)); ++k)
        made << wip + k;
    // The mover speaks through a module of its own (its refusal names an item gone; none is here).
    QuietOperator quiet;
    TdmUpdata dm(quiet, QString());
    // Needs the order ids before the orders exist, so they are computed from wip: a start of 101
    // gives 101 to 106. This holds because wip grows by one per order written and no other id is
    // used for them.
    AllocationMove allocation(dm, conn, made, {});
    int salesLine = 0;
    int n = 0;
    for (const Order& o : Orders) {
        // Counted before the product check, so a skipped product leaves a gap in the order codes
        // and the cases tied to n stay with their own entries.
        ++n;
        const QVariant item = conn.scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = ?"), {QLatin1String(o.product)});
        if (!item.isValid() || item.isNull())
            continue;
        // Taken only after the product is found, so a skipped entry uses up no sales line, and the
        // increment keeps two orders from sharing one. An invalid value is stored as no source
        // line and makes the source type HAND instead of OM.
        const QVariant soLine = o.forSalesLine && salesLine < salesLines.size() ? salesLines.at(salesLine++) : QVariant();
        const QDateTime start = At(o.startDay, 8);
        // Three operations of the product's routing, one day apart, with their inspections and tickets.
        db::Query routing = conn.query(QStringLiteral("SELECT e.CODE, e.NAME, e.SN_NUM FROM inv_items i "
                                                      "JOIN BOM_PDT_items_Technics e ON e.BOM_PDT_ID = i.BOM_ID "
                                                      "WHERE i.ID = ? ORDER BY e.SN_NUM, e.id"),
                                       {item});
        QList<QVariantList> steps;
        // The rows are copied out because the list is walked by index later and its size is needed
        // first, for the finished quantity. A shorter routing gives fewer steps, a missing one
        // none.
        while (routing.next() && steps.size() < 3)
            steps << QVariantList{routing.value(0), routing.value(1), routing.value(2)};
        // What an operation passed, in whole pieces: what the order received and a share of the
        // rest, less at each later operation. The order finished what its last operation passed.
        const bool started = QLatin1String(o.state) != QLatin1String("4");
        // With 50 planned and 20 received the rest is 30, and shares of 0.55, 0.35 and 0.15 are
        // floored to 16, 10 and 4, so the three operations pass 36, 30 and 24. A fully received
        // order passes its whole quantity everywhere. The share falls by 0.2 per step and would
        // turn negative from a fourth step on, so the limit of three steps belongs to this
        // formula.
        const auto passedAt = [&o, started](int s) {
            return started ? o.received + std::floor((o.planned - o.received) * (0.55 - 0.2 * s)) : 0.0;
        };
        // Without a routing there is no last operation, so the received quantity stands in.
        // Otherwise the index follows the steps really found: 24 for the first order with three of
        // them, 30 with two.
        const double finished = steps.isEmpty() ? o.received : passedAt(int(steps.size()) - 1);
        // Name, specification and map number come from the item row, while the values are bound by
        // position around those columns. The update date is two days after the start but capped at
        // the demo day: a start at -10 gives -8, one at -2 gives 0.
        conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SPECIFICATION, "
                                 "MAP_NO, SOURCE_TYPE, SOURCE_LINE_id, CUR_State, POR, PLAN_POR, FINISH_NUM, QTY_RECEIVED, "
                                 "QTY_ACCEPT, PLAN_DATE, Periods_Date, Periods_Time, POR_RECEIVE_DATE, POR_RECEIVE_Time, "
                                 "DATE_PLAN_START, DATE_PLAN_END, LAST_UPDATE_DATE, LAST_UPDATED_BYNAME) "
                                 "SELECT ?, ?, ID, CODE, NAME, SPECIFICATION, MAP_NO, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                 "?, ?, ?, ? FROM inv_items WHERE ID = ?"),
                  {wip, QStringLiteral("WO-PQ-%1").arg(n, 2, 10, QLatin1Char('0')),
                   soLine.isValid() ? U("OM") : U("HAND"), soLine, QLatin1String(o.state), o.planned, o.planned, finished,
                   o.received, o.received, start.addDays(-2), start.date(), start, start.addDays(6), start.addDays(6), start,
                   start.addDays(5), At(std::min(o.startDay + 2, 0), 17), U("王计划"), item});
        // The customer's special requirement on the order's round bar, which the work-order
        // issue shows beside the order (sales-order-specific material).
        if (soLine.isValid())
            conn.exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, ITEM_ID, ITEM_CODE, Fitemid, SUB_ITEM_ID, "
                                     "SUB_ITEM_CODE, SUB_ITEM_NAME, Need_QUANTITY, New_Item_id, New_ITEM_CODE, New_ITEM_NAME, "
                                     "UNIT_CODE, NdChgeToNum, NdChgeToQty, HaveChgeToQty, USE_STATE, TechComment, CREATION_DATE, "
                                     "CREATED_BY) SELECT COALESCE((SELECT MAX(ID) FROM OM_So_Lines_Item_Changes), 0) + 1, ?, p.ID, "
                                     "p.CODE, p.ID, b.ID, b.CODE, b.NAME, 1, b.ID, b.CODE, b.NAME, b.UNIT_OF_ISSUE, 1, 0, 0, 'N', ?, "
                                     "?, 1 FROM inv_items p, inv_items b WHERE p.ID = ? AND b.ID = ?"),
                      {soLine, U("客户指定：圆钢须随附材质证明，调质后硬度HB220-250"), start.addDays(-3), item, bars.at(0)});

        // One ticket head per order, also for an order in state 4 whose operations get no ticket.
        // It selects from the machine's row, so without a machine no head is inserted.
        conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, EquipCode, EquipName, UPDATE_TO_NEXT) "
                                 "SELECT ?, CODE, NAME, 'N' FROM WIP_EQUIPMENT WHERE CODE = ?"),
                  {ticketMain, machine});
        // op advances in the loop header, so the continue for orders not started still moves on to
        // a fresh operation id.
        for (int s = 0; s < steps.size(); ++s, ++op) {
            // Later operations have done less than the earlier ones passed (and the shop's
            // other tickets on the lines still find work); rejects are the operation's own and
            // those found later, within what the plan leaves.
            const double passed = passedAt(s);
            // One later-found reject, on the first operation only, and only if the plan leaves a
            // whole piece beyond what passed.
            const double err = started && s == 0 && o.planned - passed >= 1 ? 1 : 0;
            // Capped so that passed and both kinds of rejects never exceed the plan. The first
            // order's first operation passes 36 with err 1 and errSelf 1 + 1 % 3 = 2, so 39 of 50
            // are done; a fully received order has no room and gets 0. The explicit double is
            // needed because the two arguments differ in type.
            const double errSelf = started ? std::min<double>(1 + (n + s) % 3, o.planned - passed - err) : 0;
            // Reads the order's head back, so that insert must come first. The LEFT JOIN keeps the
            // operation when no machine is found, with empty machine columns. machine and wip are
            // bound last because the join and the WHERE follow the select list.
            conn.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, MAP_NO, "
                                     "WIP_CODE, TechCODE, TechNAME, TECH_SN_NUM, SN_NUM_TechInPdt, TechUNIT, "
                                     "TIME_NEED_IN_HOUR, Equip_CODE, Equip_NAME, CUR_State, QTY_PLAN, QTY_ACTUAL, "
                                     "QTY_SEND_CHECK, QTY_CHECK_PASSED, QtyChkErrSelf, QtyChkErr, check_state, "
                                     "DATE_PLAN_START, DATE_PLAN_END, DESCRIPTION, LAST_UPDATE_DATE, LAST_UPDATED_BYNAME, "
                                     "equipID, DATE_ACTUAL_START, DATE_ACTUAL_END, TECH_UNIT_PRICE, TECH_MAKE_PRICE, QTY_HAVE_SCHDULED) "
                                     "SELECT ?, m.id, m.INV_ITEM_ID, m.INV_ITEN_CODE, m.INV_ITEM_NAME, m.MAP_NO, m.WIP_CODE, "
                                     "?, ?, ?, ?, 'SEC/PCS', ?, q.CODE, q.NAME, m.CUR_State, m.PLAN_POR, ?, ?, ?, ?, ?, ?, "
                                     "?, ?, ?, ?, ?, q.ID, ?, ?, 0.8, 0.5, ? FROM WIP_Main m LEFT JOIN WIP_EQUIPMENT q ON q.CODE = ? "
                                     "WHERE m.id = ?"),
                      {op, steps[s][0], steps[s][1], steps[s][2], steps[s][2], 4 + 2 * s, passed + errSelf + err,
                       passed + errSelf + err, passed, errSelf, err, started ? U("2") : U("NEW"), start.addDays(s),
                       start.addDays(s).addSecs(8 * 3600), U("计划查询示例"), start.addDays(s), U("王计划"),
                       started ? QVariant(start.addDays(s)) : QVariant(), started ? QVariant(start.addDays(s).addSecs(8 * 3600)) : QVariant(),
                       // The whole quantity is on the operation's ticket: dispatch finds nothing more of it.
                       started ? o.planned : 0.0, machine, wip});
            if (!started)
                continue;
            // The ticket repeats the operation's figures, so both levels agree: 39 finished, 36
            // passed, 2 and 1 rejected in the example above. ticket is advanced here, which is why
            // the report below refers to ticket - 1; the two inserts must keep this order.
            conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, TechCODE, TechNAME, QTY_PLAN, "
                                     "QTY_ACTUAL_Schedule, ActFinishQty, QtyChkErrSelf, QTY_CHECK_PASSED, QtyChkErr, "
                                     "QTY_SEND_CHECK, DATE_PLAN_START, DATE_PLAN_END, EquipPriceUnit, ItemPriceUnit) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {ticket++, ticketMain, wip, op, steps[s][0], steps[s][1], o.planned, o.planned, passed + errSelf + err,
                       errSelf, passed, err, passed + errSelf + err, start.addDays(s), start.addDays(s).addSecs(8 * 3600),
                       1.2 + 0.3 * s, 0.8});
            // The submitted report the ticket's figures come from, so that a later roll-up keeps them.
            conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, "
                                     "QtyChkErrSelf, QTY_CHECK_PASSED, QtyChkErr, QTY_SEND_CHECK, NdTechCheck, HasChanged, "
                                     "Pass_RESULT, ActStart_time, ActEnd_time, CREATION_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', "
                                     "'Y', 'PASS', ?, ?, ?)"),
                      {record++, ticket - 1, op, passed + errSelf + err, errSelf, passed, err, passed + errSelf + err,
                       start.addDays(s), start.addDays(s).addSecs(8 * 3600), start.addDays(s).addSecs(8 * 3600)});
        }
        ++ticketMain;

        // Round bar for the shaft, some over-allotted, added or returned.
        for (int b = 0; b < 3; ++b) {
            // The first bar is needed once per piece, the other two at half that: 50, 25 and 25
            // for a plan of 50.
            const double need = o.planned * (b == 0 ? 1.0 : 0.5);
            double alloted = QLatin1String(o.state) == QLatin1String("4") ? 0 : need;
            double add = 0;
            QVariant back;
            double backQty = 0;
            if (n == 1 && b == 1)
                add = 1;
            if (n == 3 && b == 2)
                add = 2;
            // The return: 2 of the 30 allotted on the fifth order's second bar. On other rows the
            // state stays null and the quantity 0.
            if (n == 5 && b == 1) {
                back = U("1");
                backQty = 2;
            }
            if (n == 6 && b == 0)
                alloted = need + 2;   // allotted 22 of 20
            // Use follows the finished share of the plan. The fifth order, with three operations,
            // finishes 15 + 6 = 21 of 60, so its second bar shows 30 * 21 / 60 = 10.5 used. The
            // plan check avoids a division by zero, and the cap keeps use within the allotment.
            const double used = alloted * (o.planned > 0 ? std::min(1.0, finished / o.planned) : 0);
            // dept_id 0 keeps these rows out of the lot search in AddDemoPlannedCosts, which asks
            // for a component with dept_id above 0.
            conn.exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                     "UNIT_CODE, SPECIFICATION, dept_id, NEED_QTY, QTY_ALLOTED, QTY_used, Qty_add, backQty, "
                                     "Back_state, CLOSEFLAG, CREATED_DATE) SELECT ?, ?, ID, CODE, NAME, UNIT_OF_ISSUE, "
                                     "SPECIFICATION, 0, ?, ?, ?, ?, ?, ?, 'N', ? FROM inv_items WHERE ID = ?"),
                      {component++, wip, need, alloted, used, add, backQty, back, start.addDays(-1), bars.at(b)});
        }
        // Advanced last, since every row of the order refers to wip, and only for orders written,
        // which keeps the ids in step with the list given to the mover.
        ++wip;
    }
    // Has to follow the last component row and precede the commit: if it throws, the commit is not
    // reached.
    allocation.SettleOrThrow();
    tx.commit();
}

} // namespace tarn
