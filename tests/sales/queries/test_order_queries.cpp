// The statements of the customer and open-order queries on both databases: which orders and
// lines each finds (its own day bounds), the figures it sums, the weeks of the trend and the
// searched column taken only from the title map.
#include "QueryFixture.h"
#include "platform/db/Dialect.h"
#include <utility>

using namespace tarn;
using namespace tarn::sales;

namespace {

class OrderQueries : public test::QueryTest {};

// The period most tests share. Both days belong to it, though the queries differ on the last
// second of the second one.
const QDate From(2024, 5, 1);
const QDate To(2024, 5, 20);

TEST_F(OrderQueries, OpenOrdersOweWhatIsNeitherCancelledNorShipped)
{
    TARN_REQUIRE_DB();
    order({.id = 1, .state = "4", .customer = "C1"});
    // The trailing spaces are intended: the salesman case further down must still find this order.
    order({.id = 2, .state = "5", .customer = "C2", .salesman = "ZHAO  "});
    order({.id = 3, .state = "6", .customer = "C1"});                  // finished
    order({.id = 4, .state = "4", .customer = "C1", .type = 10});      // a forecast
    line({.id = 11, .header = 1, .ordered = 10, .price = 3, .cancelled = 2, .shipped = 8});   // nothing owed
    line({.id = 12, .header = 1, .ordered = 10, .price = 3, .cancelled = 2, .shipped = 7});   // owes 1
    line({.id = 13, .header = 1, .item = 12, .ordered = 5, .price = 4,
          .requested = QDateTime(To, QTime(23, 59, 59))});                                  // the last moment: kept
    line({.id = 14, .header = 1, .ordered = 5, .requested = QDateTime(To.addDays(1), QTime(0, 0))});
    line({.id = 21, .header = 2, .item = 12, .ordered = 4, .price = 10, .shipped = 1});
    line({.id = 31, .header = 3, .ordered = 9});
    line({.id = 41, .header = 4, .ordered = 9});

    const OpenOrdersFilter all{From, To, {}, {}, {}};
    const db::DataSet lines = rowsOf(OpenOrderLines(c().dialect(), all));
    EXPECT_EQ(column(lines, QStringLiteral("ID")), (QStringList{QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("21")}));
    EXPECT_DOUBLE_EQ(lines.value(0, QStringLiteral("NoSendQty")).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(lines.value(0, QStringLiteral("MoneyLine")).toDouble(), 3.0);
    // The line itself stores only code and name, so the description has to come from inv_items.
    EXPECT_EQ(lines.value(1, QStringLiteral("ItemDesc")).toString(), QStringLiteral("滚子链"));

    const db::DataSet customers = rowsOf(OpenOrderCustomers(c().dialect(), all), QStringLiteral("RN"));
    ASSERT_EQ(customers.rowCount(), 2);
    EXPECT_EQ(customers.value(0, QStringLiteral("CUSTOMER_CODE")).toString(), QStringLiteral("C1"));
    EXPECT_DOUBLE_EQ(customers.value(0, QStringLiteral("qtyLine")).toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(customers.value(0, QStringLiteral("MoneyLine")).toDouble(), 23.0);
    EXPECT_DOUBLE_EQ(customers.value(1, QStringLiteral("MoneyLine")).toDouble(), 30.0);

    // The salesman trimmed and equal; the item and customer codes contained, taken literally.
    struct Case {
        OpenOrdersFilter filter;
        QStringList lines;
    };
    // ZHA finds nothing because a salesman must match whole, while -2 is found inside P-2 and 2
    // inside C2. The text with quotes is compared as a value and matches no code. A percent sign
    // must not act as a wildcard, or the last case would return every open line.
    const QList<Case> cases = {
        {{From, To, QStringLiteral(" ZHAO "), {}, {}}, {QStringLiteral("21")}},
        {{From, To, QStringLiteral("ZHA"), {}, {}}, {}},
        {{From, To, {}, QStringLiteral("-2"), {}}, {QStringLiteral("13"), QStringLiteral("21")}},
        {{From, To, {}, {}, QStringLiteral("2")}, {QStringLiteral("21")}},
        {{From, To, {}, {}, QStringLiteral("C1' OR '1'='1")}, {}},
        {{From, To, {}, QStringLiteral("%"), {}}, {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(column(rowsOf(OpenOrderLines(c().dialect(), k.filter)), QStringLiteral("ID")), k.lines)
            << k.filter.salesman.toStdString() << "|" << k.filter.itemCode.toStdString() << "|"
            << k.filter.customerCode.toStdString();
}

TEST_F(OrderQueries, EachQueryKeepsItsOwnDayBounds)
{
    TARN_REQUIRE_DB();
    // The five orders sit on both edges: the first second of the period, the last two seconds, and
    // the second before it begins. Order 4 lies well inside and differs by its state alone.
    order({.id = 1, .state = "5", .ordered = QDateTime(From, QTime(0, 0))});
    order({.id = 2, .state = "8", .ordered = QDateTime(To, QTime(23, 59, 58))});
    order({.id = 3, .state = "4", .ordered = QDateTime(To, QTime(23, 59, 59))});   // the last moment
    order({.id = 4, .state = "3", .ordered = QDateTime(To, QTime(8, 0))});          // not approved
    order({.id = 5, .state = "4", .ordered = QDateTime(From.addDays(-1), QTime(23, 59, 59))});
    for (int id = 1; id <= 5; ++id)
        line({.id = id * 10, .header = id});

    // The order and item queries leave the last moment out.
    const ConsumerPeriod period{From, To, {}};
    // Order 3 falls out by its time, order 4 by its state and order 5 by its day. State 8 of order
    // 2 does count here, unlike in the approved-lines query.
    EXPECT_EQ(column(rowsOf(ConsumerOrders(c().dialect(), period), QStringLiteral("ID")), QStringLiteral("ID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The approved-lines query keeps it, in states 4 and 5 or in every state when asked.
    ApprovedLinesFilter approved{From, To};
    EXPECT_EQ(column(rowsOf(ApprovedLines(c().dialect(), approved), QStringLiteral("RN")), QStringLiteral("ID")),
              (QStringList{QStringLiteral("10"), QStringLiteral("30")}));
    approved.allStates = true;
    EXPECT_EQ(column(rowsOf(ApprovedLines(c().dialect(), approved), QStringLiteral("RN")), QStringLiteral("ID")),
              (QStringList{QStringLiteral("10"), QStringLiteral("40"), QStringLiteral("20"), QStringLiteral("30")}))
        << "ordered by order date";
}

// An order or line an older version left with no day, or (SQLite) with one kept as a text that
// names none ("12/20") or a day in another form ("2024-05-5", inside May as a text), lies in no
// period: every query of a period leaves it out.
TEST_F(OrderQueries, AnOrderOrLineWhoseDayIsNoneOrAKeptTextLiesInNoPeriod)
{
    TARN_REQUIRE_DB();
    // Only order 1 and its line get real days. Order 2 stays without any, and on SQLite orders 3
    // and 4 are given texts below.
    for (int id = 1; id <= 4; ++id) {
        order({.id = id, .ordered = id == 1 ? QDateTime(QDate(2024, 5, 10), QTime(0, 0)) : QDateTime()});
        line({.id = id * 10, .header = id, .requested = id == 1 ? QDateTime(QDate(2024, 5, 15), QTime(0, 0)) : QDateTime()});
    }
    // SQLite stores a text in a date column as it is, so these rows can only be made there.
    if (c().dialect().isSQLite())
        for (const auto& [id, text] : {std::pair{3, "12/20"}, std::pair{4, "2024-05-5"}}) {
            c().exec(QStringLiteral("UPDATE OM_So_Headers SET DATE_ORDERED = ? WHERE ID = ?"), {QString::fromLatin1(text), id});
            c().exec(QStringLiteral("UPDATE OM_So_Lines SET REQUESTED_DATE_CUR = ? WHERE ID = ?"), {QString::fromLatin1(text), id * 10});
        }
    const ConsumerPeriod period{From, To, {}};
    const OpenOrdersFilter open{From, To, {}, {}, {}};
    // Each statement must return one row. The sums expect 10, the default quantity of a line;
    // another order let in by mistake would show as a second row or as a larger sum.
    const struct {
        const char* query;
        QueryStatement statement;
        const char* key;
        QString expected;
    } cases[] = {
        {"orders", ConsumerOrders(c().dialect(), period), "ID", QStringLiteral("1")},
        {"approved lines", ApprovedLines(c().dialect(), {From, To}), "ID", QStringLiteral("10")},
        {"open lines", OpenOrderLines(c().dialect(), open), "ID", QStringLiteral("10")},
        {"customer totals", ConsumerTotals(c().dialect(), period), "Qty", QStringLiteral("10")},
        {"daily trend", ConsumerDailyTrend(c().dialect(), period), "qty", QStringLiteral("10")},
        {"item totals", ConsumerItemTotals(c().dialect(), period), "Qty", QStringLiteral("10")},
        {"open customers", OpenOrderCustomers(c().dialect(), open), "qtyLine", QStringLiteral("10")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.query);
        const QStringList found = column(rowsOf(k.statement), QString::fromLatin1(k.key));
        ASSERT_EQ(found.size(), 1) << found.join(u',').toStdString();
        // Compared as numbers, because a sum may come back as 10 or as 10.0 depending on the
        // database.
        EXPECT_DOUBLE_EQ(found.at(0).toDouble(), k.expected.toDouble());
    }
    // The orders left out for a kept text are named with it, for the order and item queries to
    // say; one with no day at all is left out as it always was.
    const QStringList unread = ConsumerUnreadDays(c(), period);
    // The list follows the order ids: order 3 with 12/20, then order 4. Order 2 is not in it,
    // having no text to report. On the other database no such text was stored, so the list is
    // empty.
    if (c().dialect().isSQLite()) {
        ASSERT_EQ(unread.size(), 2) << unread.join(u'|').toStdString();
        EXPECT_TRUE(unread.at(0).contains(QStringLiteral("12/20"))) << unread.at(0).toStdString();
        EXPECT_TRUE(unread.at(1).contains(QStringLiteral("2024-05-5"))) << unread.at(1).toStdString();
    } else {
        EXPECT_TRUE(unread.isEmpty());
    }
}

TEST_F(OrderQueries, TotalsAndTrendSumThePeriodsOrdersPerCustomerDayAndItem)
{
    TARN_REQUIRE_DB();
    // C1 orders twice on one day at different times, C2 once; a cancelled order counts nowhere.
    order({.id = 1, .state = "4", .customer = "C1", .ordered = QDateTime(QDate(2024, 5, 6), QTime(9, 0))});
    // State 6 counts in these totals, although the open-order queries leave it out.
    order({.id = 2, .state = "6", .customer = "C1", .ordered = QDateTime(QDate(2024, 5, 6), QTime(15, 30))});
    order({.id = 3, .state = "5", .customer = "C2", .ordered = QDateTime(QDate(2024, 5, 8), QTime(0, 0))});
    order({.id = 4, .state = "NEW", .customer = "C2", .ordered = QDateTime(QDate(2024, 5, 8), QTime(0, 0))});
    line({.id = 10, .header = 1, .ordered = 2, .price = 1.5});
    line({.id = 11, .header = 1, .item = 12, .ordered = 1, .price = 10});
    line({.id = 20, .header = 2, .ordered = 4, .price = 1.5});
    line({.id = 30, .header = 3, .ordered = 3, .price = 2});
    line({.id = 40, .header = 4, .ordered = 100, .price = 1});

    const ConsumerPeriod period{From, To, {}};
    const db::DataSet totals = rowsOf(ConsumerTotals(c().dialect(), period));
    EXPECT_EQ(column(totals, QStringLiteral("CUSTOMER_CODE")), (QStringList{QStringLiteral("C1"), QStringLiteral("C2")}));
    // C1 has 2 + 1 from the first order and 4 from the second, 7 in all. The money is 2 * 1.5 + 1
    // * 10 + 4 * 1.5 = 19.
    EXPECT_DOUBLE_EQ(totals.value(0, QStringLiteral("Qty")).toDouble(), 7.0);
    EXPECT_DOUBLE_EQ(totals.value(0, QStringLiteral("money")).toDouble(), 19.0);

    const db::DataSet trend = rowsOf(ConsumerDailyTrend(c().dialect(), period));
    ASSERT_EQ(trend.rowCount(), 3) << "two times of one day are two rows";
    // The order of 09:00 sums its two lines, 2 + 1 = 3; the one of 15:30 is the next row with 4.
    EXPECT_DOUBLE_EQ(trend.value(0, QStringLiteral("qty")).toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(trend.value(1, QStringLiteral("qty")).toDouble(), 4.0);

    // With a customer given, only the orders of C1 are summed. P-1 appears in both of them, 2 + 4
    // = 6.
    const db::DataSet items = rowsOf(ConsumerItemTotals(c().dialect(), {From, To, QStringLiteral("C1")}));
    EXPECT_EQ(column(items, QStringLiteral("ITEM_CODE")), (QStringList{QStringLiteral("P-1"), QStringLiteral("P-2")}));
    EXPECT_DOUBLE_EQ(items.value(0, QStringLiteral("Qty")).toDouble(), 6.0);
    EXPECT_EQ(items.value(1, QStringLiteral("ITEM_NAME")).toString(), QStringLiteral("链条"));

    // A choice joins code and name with two underscores, and ConsumerCodeOf gets the code back
    // from it for use in a filter.
    EXPECT_EQ(ConsumerChoices(c(), From, To), (QStringList{QStringLiteral("C1__客户C1"), QStringLiteral("C2__客户C2")}));
    EXPECT_EQ(ConsumerCodeOf(QStringLiteral("C2__客户C2")), QStringLiteral("C2"));
}

TEST_F(OrderQueries, WeeksCountBackFromTheSessionWeekStartingOnMonday)
{
    TARN_REQUIRE_DB();
    const QDate monday(2024, 5, 20);
    const QDate sunday(2024, 5, 26);
    struct Case {
        QDate date;
        QDate session;
        int week;
    };
    // What counts is the distance between the Mondays of both weeks, not the number of days. 19
    // May is one day before the session of 20 May, yet in week 1, while 26 May is still week 0. A
    // later week is negative. The last pair crosses the new year, where subtracting calendar week
    // numbers would go wrong.
    const QList<Case> cases = {
        {monday, monday, 0},           {sunday, monday, 0},          {QDate(2024, 5, 19), monday, 1},
        {QDate(2024, 5, 13), monday, 1}, {QDate(2024, 5, 12), monday, 2}, {QDate(2024, 5, 19), sunday, 1},
        {monday, sunday, 0},           {QDate(2024, 5, 27), monday, -1}, {QDate(2023, 12, 31), QDate(2024, 1, 1), 1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(WeekIndex(k.date, k.session), k.week) << k.date.toString(Qt::ISODate).toStdString() << " from "
                                                          << k.session.toString(Qt::ISODate).toStdString();

    // The weekly trend of an item, oldest week first, each with its latest order date.
    order({.id = 1, .state = "4", .customer = "C1", .ordered = QDateTime(QDate(2024, 5, 6), QTime(0, 0))});
    order({.id = 2, .state = "4", .customer = "C1", .ordered = QDateTime(QDate(2024, 5, 9), QTime(0, 0))});
    order({.id = 3, .state = "5", .customer = "C2", .ordered = QDateTime(QDate(2024, 5, 19), QTime(0, 0))});
    order({.id = 4, .state = "4", .customer = "C1", .ordered = QDateTime(QDate(2024, 5, 20), QTime(8, 0))});
    line({.id = 10, .header = 1, .ordered = 1, .price = 1});
    line({.id = 20, .header = 2, .ordered = 2, .price = 1});
    line({.id = 30, .header = 3, .ordered = 4, .price = 1});
    line({.id = 40, .header = 4, .ordered = 8, .price = 1});
    const db::DataSet weeks = ReadWeeklyTrend(c(), {From, QDate(2024, 5, 21), {}}, QStringLiteral("P-1"), monday);
    EXPECT_EQ(column(weeks, QStringLiteral("intervule")), (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0")}));
    // WeekEnd is the day of the latest order in the week, 9 May, and not its Sunday, 12 May.
    EXPECT_EQ(db::ToDateTime(weeks.value(0, QStringLiteral("WeekEnd"))).date(), QDate(2024, 5, 9));
    EXPECT_DOUBLE_EQ(weeks.value(0, QStringLiteral("Qty")).toDouble(), 3.0);
    // One customer's weeks only.
    const db::DataSet c2 = ReadWeeklyTrend(c(), {From, QDate(2024, 5, 21), QStringLiteral("C2")}, QStringLiteral("P-1"), monday);
    // C2 ordered only on 19 May. Weeks without an order get no row, so a single week is left.
    EXPECT_EQ(column(c2, QStringLiteral("intervule")), QStringList{QStringLiteral("1")});
}

TEST_F(OrderQueries, TheSearchedColumnComesFromTheTitleMapAndTextsAreBound)
{
    TARN_REQUIRE_DB();
    order({.id = 1, .state = "4", .customer = "C1", .salesman = "O'Brien"});
    order({.id = 2, .state = "4", .customer = "C2", .hadEdited = "Y"});
    line({.id = 10, .header = 1});
    line({.id = 20, .header = 2, .item = 12});
    line({.id = 21, .header = 2});

    struct Case {
        QString clicked;
        QString label;
        QString column;
    };
    // A column name cannot be bound as a parameter, so it has to come from this fixed map.
    // UNIT_PRICE and the piece of SQL are not in it, and both end at the customer code with its
    // label.
    const QList<Case> map = {
        {QStringLiteral("ORDER_CODE"), QStringLiteral("MSG02"), QStringLiteral("ORDER_CODE")},
        {QStringLiteral("CUSTOMER_NAME"), QStringLiteral("MSG15"), QStringLiteral("CUSTOMER_NAME")},
        {QStringLiteral("SalesAgentName"), QStringLiteral("MSG07"), QStringLiteral("SalesAgentName")},
        {QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码"), QStringLiteral("INV_ITEM_CODE")},
        {QStringLiteral("UNIT_PRICE"), QStringLiteral("MSG08"), QStringLiteral("CUSTOMER_CODE")},
        {QStringLiteral("CUSTOMER_CODE) OR (1=1"), QStringLiteral("MSG08"), QStringLiteral("CUSTOMER_CODE")},
    };
    for (const Case& k : map) {
        const SearchLabel label = ApprovedLinesSearchOf(k.clicked);
        EXPECT_EQ(label.column, k.column) << k.clicked.toStdString();
        EXPECT_EQ(label.text, k.label) << k.clicked.toStdString();
    }

    ApprovedLinesFilter filter{From, To};
    filter.searchColumn = QStringLiteral("SalesAgentName");
    // Finds O'Brien as a part of the name without regard to case, on both databases. The
    // apostrophe would break the statement if the text were pasted into it and not bound.
    filter.searchText = QStringLiteral("o'bri");
    EXPECT_EQ(column(rowsOf(ApprovedLines(c().dialect(), filter), QStringLiteral("RN")), QStringLiteral("ID")),
              QStringList{QStringLiteral("10")});
    // Set on the filter directly, past ApprovedLinesSearchOf, which shows that ApprovedLines
    // checks the column itself.
    filter.searchColumn = QStringLiteral("no_such_column");   // searched as the customer code
    filter.searchText = QStringLiteral("C2");
    EXPECT_EQ(column(rowsOf(ApprovedLines(c().dialect(), filter), QStringLiteral("RN")), QStringLiteral("ID")),
              (QStringList{QStringLiteral("20"), QStringLiteral("21")}));

    // A previous item code keeps the lines with a copy of that item taken within the period
    // (its last moment included).
    filter.searchText.clear();
    filter.previousItemCode = QStringLiteral("OLD-1");
    // No copies exist yet, so the condition on the previous item alone empties the result. The
    // unknown column left in the filter does no harm, as its search text is empty.
    EXPECT_EQ(rowsOf(ApprovedLines(c().dialect(), filter), QStringLiteral("RN")).rowCount(), 0);
    backCopy(1, 2, 20, "OLD-1", 3, QDateTime(To, QTime(23, 59, 59)));
    backCopy(2, 2, 21, "OLD-2", 3);
    backCopy(3, 2, 21, "OLD-1", 3, QDateTime(To.addDays(1), QTime(0, 0)));   // taken after the period
    EXPECT_EQ(column(rowsOf(ApprovedLines(c().dialect(), filter), QStringLiteral("RN")), QStringLiteral("ID")),
              QStringList{QStringLiteral("20")});
}

} // namespace
