// The shop floor's work board and queries on both databases: the open tickets of orders in
// production with their calculated columns, the filters, deleting unworked tickets, the
// completions of a worker and the closed tickets.
#include "ShopFloorFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "production/shopfloor/DayPlan.h"
#include "production/shopfloor/WorkBoard.h"

using namespace tarn;
using namespace tarn::production;

namespace {

class ShopFloorData : public test::ShopFloorTest {};

QList<int> IdsOf(const QList<QVariantMap>& rows)
{
    QList<int> out;
    for (const QVariantMap& r : rows)
        out << r.value(QStringLiteral("id")).toInt();
    return out;
}

TEST_F(ShopFloorData, BoardListsOpenTicketsOfOrdersInProductionWithTheirCalculatedColumns)
{
    seed();
    QMap<int, QVariantMap> rows = board(BoardFilter{});
    EXPECT_EQ(rows.keys(), (QList<int>{101, 102, 103, 105})); // not HAND, not finished, not closed tickets
    QList<QVariantMap> ordered; // by planned start: the extra order's day 9 first
    WorkBoard(*dm).Rows(BoardFilter{}, ordered);
    EXPECT_EQ(ordered.first().value(QStringLiteral("id")).toInt(), 105);
    EXPECT_EQ(rows[101].value(QStringLiteral("doc_code")).toString(), QStringLiteral("GD-1"));
    EXPECT_DOUBLE_EQ(num(rows[101], "errQtybef"), 1);
    EXPECT_DOUBLE_EQ(num(rows[102], "errQtybef"), 1.5);
    EXPECT_DOUBLE_EQ(num(rows[101], "CanInQty"), 3);
    EXPECT_DOUBLE_EQ(num(rows[101], "StockKitQty"), 2.999);
    // First operation: its scheduled 8, capped by the 3 issued sets; the next: the 5 passed
    // (with concession) by the previous operation; the third: nothing passed yet.
    EXPECT_DOUBLE_EQ(num(rows[101], "CanDoQty"), 3);
    EXPECT_DOUBLE_EQ(num(rows[102], "CanDoQtyOpen"), 5);
    EXPECT_DOUBLE_EQ(num(rows[102], "CanDoQty"), 3);
    EXPECT_DOUBLE_EQ(num(rows[103], "CanDoQty"), 0);
    // The extra order has no components: nothing issued, nothing to kit.
    EXPECT_DOUBLE_EQ(num(rows[105], "CanInQty"), 0);
    EXPECT_DOUBLE_EQ(num(rows[105], "CanDoQty"), 0);

    // An earlier record awaiting inspection holds every later operation at 0.
    record(2, 101, 11, 10, 0, QStringLiteral("Y"));
    rows = board();
    EXPECT_DOUBLE_EQ(num(rows[102], "CanDoQtyOpen"), 0);
    EXPECT_DOUBLE_EQ(num(rows[103], "CanDoQtyOpen"), 0);
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HaveChecked = 'Y' WHERE id = 2"));
    EXPECT_DOUBLE_EQ(num(board()[102], "CanDoQtyOpen"), 15);

    // Nothing issued: the first operation can do nothing; an open component without stock: 0 to kit.
    DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_used = 10 WHERE id = 1"));
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, QTY_ALLOTED, QTY_used) "
                                "VALUES (4, 1, 1, 0, 10, 0, 0)"));
    });
    rows = board();
    EXPECT_DOUBLE_EQ(num(rows[101], "CanDoQty"), 0);
    EXPECT_DOUBLE_EQ(num(rows[101], "StockKitQty"), 0);
}

TEST_F(ShopFloorData, FiltersAreBoundAndOneIsNeededWithoutTheAddRight)
{
    seed();
    BoardFilter f;
    f.techCode = QStringLiteral(" T2 ");
    EXPECT_EQ(board(f).keys(), (QList<int>{102, 103}));
    f.techCode.clear();
    f.equipCode = QStringLiteral("E1' OR '1'='1");
    EXPECT_TRUE(board(f).isEmpty());

    WorkBoard wb(*dm);
    EXPECT_EQ(wb.Equipment().size(), 1);
    EXPECT_EQ(wb.Operations(QStringLiteral("E1")).size(), 2);
    EXPECT_EQ(wb.Operators(QStringLiteral("E9")).size(), 0);

    // The add right is the board's opening's: a function opened since without it changes
    // nothing, and a board opened without it needs a filter.
    dm->GlobalParams().SetCanAdd(false);
    QList<QVariantMap> all;
    EXPECT_EQ(wb.Rows(BoardFilter{}, all), WorkBoard::Read::Listed);
    EXPECT_EQ(all.size(), 4);
    WorkBoard withoutAdd(*dm);
    dm->GlobalParams().SetCanAdd(true);
    QList<QVariantMap> rows{QVariantMap{}};
    EXPECT_EQ(withoutAdd.Rows(BoardFilter{}, rows), WorkBoard::Read::FilterNeeded);
    EXPECT_EQ(rows.size(), 1); // left as it was
    EXPECT_EQ(WorkBoard::RefreshMinutes(true, 0), 3);
    EXPECT_EQ(WorkBoard::RefreshMinutes(false, 5), 0);
    EXPECT_EQ(WorkBoard::RefreshMinutes(true, 5), 5);
}

TEST_F(ShopFloorData, QueuesOfNeighbourEquipmentAndDeletingUnworkedTickets)
{
    seed();
    WorkBoard wb(*dm);
    // Every open ticket line of an operation on E1's id, whatever its order.
    EXPECT_EQ(wb.EquipmentQueue(1, 20).size(), 6);
    EXPECT_TRUE(wb.EquipmentQueue(1, 99).isEmpty());

    ticket(108, 1, 41, 4, 5, QStringLiteral("T1"), 2); // worked: stays
    order(5, QStringLiteral("3"));                      // in preparation: its unworked ticket goes
    ticket(109, 1, 41, 5, 5);
    EXPECT_EQ(wb.DeleteUnworked(), 2);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR WHERE id IN (106, 109)")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR")).toInt(), 7);
}

TEST_F(ShopFloorData, CompletionsOfAWorkerAndClosedTickets)
{
    seed();
    c().exec(QStringLiteral("UPDATE WIP_LINES SET QTY_ACTUAL = 100, TIME_NEED_IN_HOUR = 8, STD_HOUR = 4 WHERE ID IN (11, 12)"));
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET ActFinishQty = 33, CREATION_DATE = ? WHERE id = 1"),
             {QDateTime(QDate(2024, 5, 20), QTime(23, 59))});
    record(3, 101, 11, 0, 0, QStringLiteral("N"), QDateTime(QDate(2024, 5, 12), QTime(9, 0)), 0); // nothing finished
    record(4, 103, 13, 1, 0);                                                                    // line without QTY_ACTUAL
    record(5, 102, 12, 1, 0, QStringLiteral("N"), QDateTime(QDate(2024, 5, 21), QTime(0, 0)));  // after the end date

    ShopFloorQueries qs(*dm);
    EXPECT_EQ(qs.Workers(), QStringList{QStringLiteral("W1__张三")});
    const QList<QVariantMap> done = qs.Completions(QStringLiteral("W1__张三"), QDate(2024, 5, 1), QDate(2024, 5, 20));
    ASSERT_EQ(done.size(), 1);
    EXPECT_DOUBLE_EQ(done[0].value(QStringLiteral("dohour")).toDouble(), 2.64);
    EXPECT_DOUBLE_EQ(done[0].value(QStringLiteral("stdhour")).toDouble(), 1.32);
    EXPECT_TRUE(qs.Completions(QStringLiteral("W9"), QDate(2024, 5, 1), QDate(2024, 5, 31)).isEmpty());

    // Only the closed ticket; the search is a bound, case-insensitive substring of a known column.
    EXPECT_EQ(IdsOf(qs.ClosedTickets(QDate(2024, 5, 1), QDate(2024, 5, 10))), QList<int>{2});
    EXPECT_EQ(IdsOf(qs.ClosedTickets(QDate(2024, 5, 1), QDate(2024, 5, 10), QStringLiteral("EquipCode"), QStringLiteral("e1"))),
              QList<int>{2});
    EXPECT_TRUE(qs.ClosedTickets(QDate(2024, 5, 1), QDate(2024, 5, 10), QStringLiteral("EquipCode"), QStringLiteral("'")).isEmpty());
    EXPECT_TRUE(qs.ClosedTickets(QDate(2024, 5, 1), QDate(2024, 5, 10), QStringLiteral("id; DROP"), QStringLiteral("1")).isEmpty());
    EXPECT_TRUE(qs.ClosedTickets(QDate(2024, 5, 11), QDate(2024, 5, 31)).isEmpty());
    EXPECT_EQ(qs.TicketLines(2).size(), 1);
    EXPECT_EQ(qs.LineRecords(101).size(), 2);
}

// A report an older version left with no time, or (SQLite) with one kept as a text that names
// none ("12/20") or a day in another form ("2024-05-2", inside May as a text), lies in no period
// of the worker's completions.
TEST_F(ShopFloorData, ACompletionWhoseTimeIsNoneOrAKeptTextLiesInNoPeriod)
{
    seed();
    c().exec(QStringLiteral("UPDATE WIP_LINES SET QTY_ACTUAL = 100, TIME_NEED_IN_HOUR = 8, STD_HOUR = 4 WHERE ID IN (11, 12)"));
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET ActFinishQty = 33, CREATION_DATE = ? WHERE id = 1"),
             {QDateTime(QDate(2024, 5, 20), QTime(23, 59))});
    ShopFloorQueries qs(*dm);
    ASSERT_EQ(qs.Completions(QStringLiteral("W1__张三"), QDate(2024, 5, 1), QDate(2024, 5, 20)).size(), 1);
    QVariantList days{QVariant()};
    if (c().dialect().isSQLite())
        days << QStringLiteral("12/20") << QStringLiteral("2024-05-2");
    for (const QVariant& day : days) {
        SCOPED_TRACE(day.toString().toStdString());
        c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET CREATION_DATE = ? WHERE id = 1"), {day});
        EXPECT_TRUE(qs.Completions(QStringLiteral("W1__张三"), QDate(2024, 5, 1), QDate(2024, 5, 20)).isEmpty());
    }
}

TEST_F(ShopFloorData, DayPlanListsOrdersAndLinesOfThePeriodWithTheKitFromStock)
{
    seed();
    DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("UPDATE WIP_Main SET DATE_PLAN_START = ? WHERE id IN (1, 2)"), {QDateTime(QDate(2024, 5, 10), QTime(23, 0))});
        c().exec(QStringLiteral("UPDATE WIP_Main SET DATE_PLAN_START = ? WHERE id IN (3, 4)"), {QDateTime(QDate(2024, 5, 2), QTime(8, 0))});
        c().exec(QStringLiteral("UPDATE WIP_Main SET INV_ITEN_CODE = 'Px-9' WHERE id = 2"));
        // A component without stock stays out here: the kit comes from the stocked one.
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, QTY_ALLOTED, QTY_used) "
                                "VALUES (4, 1, 1, 0, 10, 0, 0)"));
    });
    DayPlan plan(*dm);
    QList<QVariantMap> rows = plan.NewOrders(QDate(2024, 5, 10), QDate(2024, 5, 10));
    EXPECT_EQ(IdsOf(rows), (QList<int>{1, 2}));
    EXPECT_DOUBLE_EQ(rows[0].value(QStringLiteral("canoutqty")).toDouble(), 2.999);
    EXPECT_DOUBLE_EQ(rows[1].value(QStringLiteral("canoutqty")).toDouble(), 0);
    EXPECT_EQ(IdsOf(plan.NewOrders(QDate(2024, 5, 10), QDate(2024, 5, 10), QStringLiteral("px-"))), QList<int>{2});
    EXPECT_TRUE(plan.NewOrders(QDate(2024, 5, 10), QDate(2024, 5, 10), QStringLiteral("%")).isEmpty());
    EXPECT_EQ(IdsOf(plan.OrdersInProduction(QDate(2024, 5, 10))), (QList<int>{3, 1, 2})); // not the finished order
    EXPECT_EQ(IdsOf(plan.OrderLines(1, true)), (QList<int>{11, 12, 13}));
    // Lines starting on the 10th of orders in production; everything up to the 11th.
    EXPECT_EQ(IdsOf(plan.NewWork(QDate(2024, 5, 10), QDate(2024, 5, 10))), (QList<int>{11, 21}));
    EXPECT_EQ(IdsOf(plan.WorkInProduction(QDate(2024, 5, 11))), (QList<int>{31, 11, 21, 12}));
}

// A line an older version left with no start, or (SQLite) with one kept as a text that names
// none ("12/20") or a day in another form ("2024-05-1", before the 11th as a text), starts on no
// day: the day plan's work lists leave it out.
TEST_F(ShopFloorData, DayPlanWorkLeavesOutALineWhoseStartIsNoneOrAKeptText)
{
    seed();
    DayPlan plan(*dm);
    QVariantList days{QVariant()};
    if (c().dialect().isSQLite())
        days << QStringLiteral("12/20") << QStringLiteral("2024-05-1");
    for (const QVariant& day : days) {
        SCOPED_TRACE(day.toString().toStdString());
        c().exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ? WHERE id = 12"), {day});
        EXPECT_EQ(IdsOf(plan.WorkInProduction(QDate(2024, 5, 11))), (QList<int>{31, 11, 21}));
        EXPECT_EQ(IdsOf(plan.NewWork(QDate(2024, 5, 1), QDate(2024, 5, 1))), QList<int>{});
    }
}

TEST_F(ShopFloorData, EquipmentWorkListAndArrangement)
{
    seed();
    EquipWorkList list(*dm);
    EXPECT_EQ(list.Equipment(), (QStringList{QStringLiteral("E1__车床一"), QStringLiteral("E2__车床二")}));
    QList<QVariantMap> rows;
    EXPECT_EQ(list.Lines(QString(), QDate(2024, 5, 10), QDate(2024, 5, 10), rows), EquipWorkList::Read::NoEquipment);
    EXPECT_EQ(list.Lines(QStringLiteral("E1__车床一"), QDate(2024, 5, 10), QDate(2024, 5, 11), rows), EquipWorkList::Read::Listed);
    EXPECT_EQ(IdsOf(rows), (QList<int>{11, 21, 12}));
    QList<QVariantMap> printed;
    EXPECT_EQ(list.PrintRows(QStringLiteral("E1"), QDate(2024, 5, 10), QDate(2024, 5, 11), {}, printed),
              EquipWorkList::Read::NothingListed);
    // No order has a sales-order line: the print is empty.
    EXPECT_EQ(list.PrintRows(QStringLiteral("E1"), QDate(2024, 5, 10), QDate(2024, 5, 11), rows, printed),
              EquipWorkList::Read::Listed);
    EXPECT_TRUE(printed.isEmpty());

    // A ticket planned exactly over the period is outside the arrangement; its line is in the summary.
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET DATE_PLAN_START = ?, DATE_PLAN_END = ?"),
             {QDateTime(QDate(2024, 5, 10), QTime(9, 0)), QDateTime(QDate(2024, 5, 10), QTime(17, 0))});
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET DATE_PLAN_START = ? WHERE id = 101"), {QDateTime(QDate(2024, 5, 10), QTime())});
    c().exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ?, DATE_PLAN_END = ? WHERE id = 11"),
             {QDateTime(QDate(2024, 5, 10), QTime()), QDateTime(QDate(2024, 5, 10), QTime(23, 59, 59, 999))});
    const QList<int> tickets = IdsOf(list.Tickets(QStringLiteral("E1"), QDate(2024, 5, 10), QDate(2024, 5, 10)));
    EXPECT_FALSE(tickets.contains(101));
    EXPECT_TRUE(tickets.contains(102));
    bool read = false;
    EXPECT_TRUE(IdsOf(list.Summary(QDate(2024, 5, 10), QDate(2024, 5, 10), &read)).contains(11));
    EXPECT_TRUE(read);
    list.Summary(QDate(2024, 5, 10), QDate(2024, 5, 10), &read);
    EXPECT_FALSE(read);
    EXPECT_EQ(list.Records(101).size(), 1);
}

} // namespace
