// The monthly KPIs on both databases: which months a run stores, recalculation, half-open
// months, two-decimal rounding, the value of every definition over small month tables, the
// pairs of months, the guard of the stock-to-orders share and what a failure leaves.
#include "FinanceFixture.h"
#include "finance/kpi/KpiCalculator.h"
#include "platform/db/Query.h"
#include "TestDb.h"

using namespace tarn;
using namespace tarn::finance;

namespace {

// Checks the KPI calculator by seeding small source tables and comparing month values worked out
// by hand. months() asks Evaluate for a range of months, while Compute makes a full run that
// stores values in KPI_Detail and updates the flag and dates in KPI_Main; stored(), flag() and
// date() read those back. due() and value() set the state a run starts from, and so decide between
// a plain run and a recalculation. Unless a test passes another day, today is 10 June 2024 and May
// is the last finished month.
QDateTime At(int y, int m, int d, int h = 12, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

class KpiTest : public test::FinanceTest {
protected:
    struct Line {
        int id;
        int item;
        double qty;
        double price = 0;
        int source = 0;
        int intrans = 0;
        QDateTime created = {};
    };

    // A new calculator is made for each call, so a test can move today forward between runs while
    // the database keeps the state.
    KpiCalculator calc(const QDate& today = QDate(2024, 6, 10)) { return KpiCalculator(c(), QDateTime(today, QTime(9, 0))); }
    // The values a run would give the `count` months from the month of `from`.
    QList<double> months(int id, const QDate& from, int count, const QDate& today = QDate(2024, 6, 10))
    {
        // The end index is exclusive: 1 February with a count of 3 asks for February, March and
        // April.
        const int first = KpiCalculator::MonthIndex(from);
        QList<double> out;
        for (const auto& [month, value] : calc(today).Evaluate(id, first, first + count))
            out << value;
        return out;
    }
    // The stored values of a KPI, "yyyymm=value" by month.
    QStringList stored(int id)
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT Year, Month, KpiValue FROM KPI_Detail WHERE MainID = ? ORDER BY Year, Month"), {id});
        // The month is padded to two digits and whole values print without decimals, so March 2024
        // with 99 reads "202403=99".
        while (q.next())
            out << QStringLiteral("%1%2=%3").arg(q.value(0).toInt()).arg(q.value(1).toInt(), 2, 10, QLatin1Char('0')).arg(q.value(2).toDouble());
        return out;
    }
    // Without a last date the KPI looks as if it had never run. Flag 'Y' asks for a recalculation;
    // 'N' with a date gives a plain run from that date's month.
    void due(int id, const char* flag, const QVariant& last = {})
    {
        c().exec(QStringLiteral("UPDATE KPI_Main SET ReCalculate = ?, Last_calculate_DATE = ? WHERE ID = ?"),
                 {QString::fromLatin1(flag), last, id});
    }
    QString flag(int id) { return text(QStringLiteral("SELECT ReCalculate FROM KPI_Main WHERE ID = ?"), {id}); }
    QDateTime date(const char* column, int id)
    {
        // A column name cannot be bound as a parameter, so it is put into the SQL text; pass only
        // fixed column names. The alias d lets one read serve them all, and a missing row gives an
        // invalid date.
        db::Query q = c().query(QStringLiteral("SELECT %1 AS d FROM KPI_Main WHERE ID = ?").arg(QLatin1String(column)), {id});
        return q.next() ? q.dateTime(QStringLiteral("d")) : QDateTime();
    }
    void value(int id, int year, int month, double v)
    {
        c().exec(QStringLiteral("INSERT INTO KPI_Detail (Year, Month, MainID, KpiValue) VALUES (?, ?, ?, ?)"), {year, month, id, v});
    }

    void receipt(int id, const QDateTime& when, double money)
    {
        c().exec(QStringLiteral("INSERT INTO FnReceipt (id, CREATION_DATE, Money) VALUES (?, ?, ?)"), {id, when, money});
    }
    // State "5" is an order in force, which the sales KPIs count. No ORDER_CODE is written, so a
    // test that needs one must set it afterwards.
    void order(int id, const char* customer, const QDateTime& when, const QList<Line>& lines, const char* state = "5")
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, CUSTOMER_CODE, DATE_ORDERED, CURRENT_STATE) VALUES (?, ?, ?, ?)"),
                 {id, QString::fromLatin1(customer), when, QString::fromLatin1(state)});
        for (const Line& l : lines)
            c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, ORDER_QUANTITY, UNIT_PRICE) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {l.id, id, l.item, l.qty, l.price});
    }
    // A stock document of direction `type` and kind `kind`; its lines take its date unless they have their own.
    void doc(int id, const char* type, const char* kind, const QDateTime& when, const QList<Line>& lines)
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CREATION_DATE, "
                                "DOC_CREATED_DATE) VALUES (?, ?, ?, ?, ?)"),
                 {id, QString::fromLatin1(type), QString::fromLatin1(kind), when, when});
        // intransLineID ties an issue line to the receipt line it draws from, which gives the
        // storage days; SOURCE_LINE_ID ties a receipt to its purchase line or work order.
        for (const Line& l : lines)
            c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Trans_QUANTITY, "
                                    "Price_of_Unit, SOURCE_LINE_ID, intransLineID, CREATION_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {l.id, id, l.item, l.qty, l.price, l.source, l.intrans, l.created.isValid() ? l.created : when});
    }
    void item(int id, double price)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, INV_PRICE_UNIT) VALUES (?, ?)"), {id, price});
    }
};

TEST_F(KpiTest, ValuesAreRoundedToTwoDecimalsWithHalvesAwayFromZero)
{
    // 1.005 is held in binary slightly below its written value, so scaling by 100 and rounding
    // naively gives 1.00; the expected 1.01 demands a correction. Not-a-number becomes 0, so it
    // never reaches the table.
    const struct { double raw, rounded; } cases[] = {
        {2.0 / 3 * 100, 66.67}, {1.005, 1.01}, {-1.005, -1.01}, {0.125, 0.13}, {-0.125, -0.13}, {1234567.891, 1234567.89},
        {0.004999, 0}, {std::nan(""), 0},
    };
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(KpiCalculator::RoundValue(k.raw), k.rounded) << k.raw;
}

TEST_F(KpiTest, APlainRunStoresTheMonthsSinceTheLastRunAndARecalculationEveryMonthAnew)
{
    receipt(1, At(2024, 1, 20), 10);
    receipt(2, At(2024, 3, 5), 30);
    receipt(3, At(2024, 4, 5), 40);
    receipt(4, At(2024, 6, 2), 60); // the current month: never computed
    // The last run in March makes March the first month looked at. January's receipt is therefore
    // left out, and March is already stored, so only April and May are new and run.stored is 2.
    due(2018, "N", At(2024, 3, 15));
    value(2018, 2024, 3, 99); // stored before: a month stored keeps its value

    KpiRunResult run = calc().Compute(2018);
    ASSERT_TRUE(run.ok()) << run.error.toStdString();
    EXPECT_TRUE(run.computed);
    EXPECT_EQ(run.stored, 2);
    EXPECT_EQ(stored(2018), (QStringList{"202403=99", "202404=40", "202405=0"}));
    EXPECT_EQ(flag(2018), QStringLiteral("N"));
    EXPECT_EQ(date("Last_calculate_DATE", 2018), QDateTime(QDate(2024, 6, 10), QTime(9, 0)));
    // A plain run does not set the first business date; the recalculation below does.
    EXPECT_FALSE(date("First_Business_DATE", 2018).isValid());

    run = calc(QDate(2024, 6, 28)).Compute(2018); // again in June: nothing is due
    EXPECT_FALSE(run.computed);
    EXPECT_EQ(stored(2018).size(), 3);

    // The flag is also accepted in lower case. A recalculation begins at the first receipt, in
    // January, and replaces the stored 99 with the real 30; months without receipts are stored as
    // 0.
    due(2018, "y", At(2024, 6, 10));
    run = calc().Compute(2018);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(stored(2018), (QStringList{"202401=10", "202402=0", "202403=30", "202404=40", "202405=0"}));
    EXPECT_EQ(date("First_Business_DATE", 2018), At(2024, 1, 20));
    EXPECT_EQ(flag(2018), QStringLiteral("N"));
}

TEST_F(KpiTest, MonthsAreHalfOpenAndDayDifferencesCountCalendarDays)
{
    // The last second of March and its first midnight both belong to March, 1 + 4 = 5, while
    // midnight of 1 April goes to April.
    receipt(1, At(2024, 3, 31, 23, 59, 59), 1);
    receipt(2, At(2024, 4, 1, 0, 0, 0), 2);
    receipt(3, At(2024, 3, 1, 0, 0, 0), 4);
    EXPECT_EQ(months(2018, QDate(2024, 2, 1), 3), (QList<double>{0, 5, 2}));

    // 23:59 to 00:01 of the next day is one day; a whole day less than that is none.
    item(1, 1);
    // Both issues fall on the calendar day after the receipt, so the average is (1 + 1) / 2 = 1,
    // though neither is 24 hours later. The document is dated March, but its lines carry February
    // dates, and the line's date decides the month.
    doc(1, "I", "PO", At(2024, 2, 27, 23, 59), {{1, 1, 10}, {2, 1, 10}});
    doc(2, "O", "WIP", At(2024, 3, 4), {{11, 1, 1, 0, 0, 1, At(2024, 2, 28, 0, 1)},
                                        {12, 1, 1, 0, 0, 2, At(2024, 2, 28, 23, 58)}});
    EXPECT_EQ(months(7035, QDate(2024, 2, 1), 1), QList<double>{1});
}

TEST_F(KpiTest, NothingIsWrittenWithoutABusinessDateOrOneBeforeTheFirstBusinessDay)
{
    // With no receipts there is no first month to start from, so the run succeeds without
    // computing and the KPI stays due.
    KpiRunResult run = calc().Compute(2018);
    EXPECT_TRUE(run.ok());
    EXPECT_FALSE(run.computed);
    EXPECT_EQ(flag(2018), QStringLiteral("Y"));
    // A first date as old as 1927 is not taken as a start; otherwise the run would store nearly a
    // century of months.
    receipt(1, At(1927, 5, 17), 5);
    run = calc().Compute(2018);
    EXPECT_FALSE(run.computed);
    EXPECT_TRUE(stored(2018).isEmpty());
    EXPECT_FALSE(date("Last_calculate_DATE", 2018).isValid());

    // A row that is no definition computes nothing and still shows what it has.
    c().exec(QStringLiteral("INSERT INTO KPI_Main (ID, KPI_NAME, ReCalculate) VALUES (9001, 'other', 'Y')"));
    value(9001, 2024, 2, 7.5);
    EXPECT_FALSE(calc().Compute(9001).computed);
    // Reading stored values does not depend on a definition, so KPI 9001 still shows its single
    // month. A month without a row reads as 0.
    const QList<KpiMonth> shown = calc().Values(9001, QDate(2023, 6, 1), QDate(2024, 6, 1));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].label(), QStringLiteral("202402"));
    EXPECT_DOUBLE_EQ(shown[0].value, 7.5);
    EXPECT_DOUBLE_EQ(calc().StoredValue(9001, 2024, 2), 7.5);
    EXPECT_DOUBLE_EQ(calc().StoredValue(9001, 2024, 3), 0);
}

TEST_F(KpiTest, SalesKpisCountOrdersInForceShipmentsAndCustomersSoFar)
{
    // Customers already present would change the divisor of 2035. C1 has no creation date and
    // counts from the start, so the customers so far are 2, 3 and 4; with 1, 2 and 2 of them
    // ordering, the shares are 50, 66.67 and 50.
    c().exec(QStringLiteral("DELETE FROM CONSUMER_Detail"));
    c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, CREATION_DATE) VALUES (1, 'C1', NULL), (2, 'C2', ?), "
                            "(3, 'C3', ?), (4, 'C4', ?)"),
             {At(2024, 1, 5), At(2024, 2, 5), At(2024, 3, 1, 0, 0)});
    // January is 2 * 10.005 + 5 = 25.01. February holds only the 100 of order 2, since the 1000 of
    // order 3 is not in force.
    order(1, "C1", At(2024, 1, 10), {{1, 1, 2, 10.005}, {2, 2, 1, 5}});
    order(2, "C2", At(2024, 2, 29, 23, 59, 59), {{3, 1, 1, 100}});
    order(3, "C3", At(2024, 2, 10), {{4, 3, 1, 1000}}, "1");   // not in force
    order(4, "C1", At(2024, 3, 2), {{5, 3, 3, 10}});
    // Item 1 has two rows but counts once, and the row with Ptype 1 is left out. For 2045 both
    // sides accumulate: January has items 1 and 2 ordered over one BOM item, 200; March has three
    // over three, 100, and there the stopped item 3 still counts.
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, CREATION_DATE, "
                            "START_USE_DATE, STOP_USE_DATE) VALUES (1, 0, 0, 1, ?, NULL, NULL), (2, 0, 0, 1, ?, NULL, NULL), "
                            "(3, 0, 0, 2, ?, ?, ?), (4, 0, 0, 3, ?, ?, ?), (5, 0, 1, 4, ?, NULL, NULL)"),
             {At(2024, 1, 1), At(2023, 12, 1), At(2024, 2, 1), At(2024, 1, 1), At(2023, 1, 1), At(2024, 3, 1), At(2024, 1, 1),
              At(2024, 5, 1), At(2024, 1, 1)});
    // Only the outgoing document is a shipment, 2 * 7.5 + 1 = 16; the incoming one of the same
    // kind would add 500.
    doc(1, "O", "SO", At(2024, 2, 3), {{1, 1, 2, 7.5}, {2, 2, 1, 1}});
    doc(2, "I", "SO", At(2024, 2, 3), {{3, 1, 5, 100}});
    const QDate jan(2024, 1, 1);
    const struct { int id; QList<double> values; } cases[] = {
        {2010, {25.01, 100, 30}},
        {2015, {0, 16, 0}},
        {2030, {1, 2, 2}},
        {2035, {50, 66.67, 50}},
        {2040, {1, 2, 2}},      // item 2 in use again after its stop, item 3 stopped
        {2045, {200, 100, 100}}, // ordered items over the BOM items created so far
    };
    for (const auto& k : cases)
        EXPECT_EQ(months(k.id, jan, 3), k.values) << k.id;
}

// Orders and completion records an older version left with no day, or (SQLite) with a day kept
// as a text that names none: a recalculation starts at the first day the one reading reads, no
// month counts such a row, and the run names the kept text for the form to say.
TEST_F(KpiTest, ADayKeptAsATextOrNoneCountsInNoMonthAndTheKeptTextIsNamed)
{
    const bool lite = test::CurrentKind() == db::Kind::SQLite;
    order(1, "C1", At(2024, 3, 5), {{1, 1, 1, 10}});
    order(2, "C2", {}, {{2, 1, 1, 20}});
    order(3, "C3", {}, {{3, 2, 1, 40}});
    // The run names an unread order by its code, so the codes must be set before it; a completion
    // record is named by its id.
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET ORDER_CODE = 'SO-' || CAST(ID AS VARCHAR(10))"));
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, CREATION_DATE) "
                            "VALUES (1, 0, 0, 1, ?), (2, 0, 0, 2, ?)"),
             {At(2024, 1, 1), At(2024, 1, 1)});
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, CREATION_DATE, ActFinishQty, QTY_CHECK_PASSED) "
                            "VALUES (1, ?, 10, 9), (2, NULL, 5, 5), (3, NULL, 5, 0)"),
             {At(2024, 4, 2)});
    // Only SQLite can hold such a text in a date column. On PostgreSQL row 3 keeps its NULL day,
    // which counts in no month either but leaves nothing to name.
    if (lite) {
        c().exec(QStringLiteral("UPDATE OM_So_Headers SET DATE_ORDERED = '12/20' WHERE ID = 3"));
        c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET CREATION_DATE = '12/20' WHERE id = 3"));
    }
    const QStringList order3 = lite ? QStringList{QStringLiteral("SO-3 \"12/20\"")} : QStringList{};
    const QStringList record3 = lite ? QStringList{QStringLiteral("3 \"12/20\"")} : QStringList{};
    // The start follows each KPI's own source: the orders begin in March, the completion records
    // in April. For 2045, order 1 covers one of two BOM items, 50; were order 3 counted, it would
    // be 100.
    const struct {
        int id;
        QStringList months;
        QStringList unread;
    } cases[] = {
        {2010, {"202403=10", "202404=0", "202405=0"}, order3},
        {2030, {"202403=1", "202404=1", "202405=1"}, order3},   // C2 and C3 ordered on no day
        {2045, {"202403=50", "202404=50", "202405=50"}, order3}, // item 2 only on order 3
        {5035, {"202404=90", "202405=0"}, record3},
    };
    for (const auto& k : cases) {
        const KpiRunResult run = calc().Compute(k.id);
        EXPECT_TRUE(run.ok() && run.computed) << k.id << " " << run.error.toStdString();
        EXPECT_EQ(stored(k.id), k.months) << k.id;
        EXPECT_EQ(run.unread, k.unread) << k.id;
    }
}

TEST_F(KpiTest, PurchaseReceiptsOnTimeCountFromThreeDaysEarlyToOneDayLate)
{
    c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, CREATION_DATE) VALUES (1, ?), (2, ?), (3, ?)"),
             {At(2024, 1, 5), At(2024, 2, 5), At(2024, 4, 1)});
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, UNIT_PRICE, QUANTITY, POR_RECEIVE_DATE) VALUES "
                            "(1, 1, 20, 10, ?), (2, 2, 15, 10, ?), (3, 3, 1, 1, ?)"),
             {At(2024, 3, 10, 8), At(2024, 3, 10, 8), At(2024, 4, 10)});
    // The due day is 10 March at 08:00, and the times are set so that elapsed hours would mislead:
    // 6 March 23:59 is only three days and eight hours early, yet four calendar days, so it is not
    // on time.
    const struct { QDateTime received; bool onTime; } cases[] = {
        {At(2024, 3, 7, 23, 59), true},  // three days early
        {At(2024, 3, 6, 23, 59), false}, // four days early
        {At(2024, 3, 11, 0, 1), true},   // one day late
        {At(2024, 3, 12, 0, 1), false},  // two days late
    };
    int n = 0;
    for (const auto& k : cases) {
        ++n;
        doc(n, "I", "PO", k.received, {{n, 1, 1, 0, 1}});
        EXPECT_EQ(months(4010, QDate(2024, 3, 1), 1), QList<double>{k.onTime ? 100.0 : 0.0}) << n;
        // Only the lines are removed, so each case is alone in its month; the documents stay,
        // which is why n gives each a new id.
        c().exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail"));
    }
    // Two of three lines arrive within the limits. The third has its own date, 20 April, which
    // counts instead of the document's 8 April.
    doc(10, "I", "PO", At(2024, 4, 8), {{20, 1, 1, 0, 3}, {21, 1, 1, 0, 3}, {22, 1, 1, 0, 3, 0, At(2024, 4, 20)}});
    EXPECT_EQ(months(4010, QDate(2024, 4, 1), 1), QList<double>{66.67});

    EXPECT_EQ(months(4013, QDate(2024, 1, 1), 2), (QList<double>{200, 150}));
    // Computing 4015 also brings its base 4013 up to date. The fall from 200 to 150 gives (200 -
    // 150) / 200 = 25, so a saving is positive. January has no month before it and gets no value.
    due(4015, "Y");
    ASSERT_TRUE(calc(QDate(2024, 3, 20)).Compute(4015).ok());
    EXPECT_EQ(stored(4013), (QStringList{"202401=200", "202402=150"}));
    EXPECT_EQ(stored(4015), QStringList{"202402=25"});
    EXPECT_EQ(date("First_Business_DATE", 4015), At(2024, 1, 5));
}

TEST_F(KpiTest, ShipmentGrowthComparesEachMonthWithTheOneBefore)
{
    doc(1, "O", "SO", At(2024, 1, 5), {{1, 1, 1, 100}});
    doc(2, "O", "SO", At(2024, 3, 5), {{2, 1, 1, 50}});
    doc(3, "O", "SO", At(2024, 4, 5), {{3, 1, 1, 75}});
    // January 100, February none, March 50, April 75, May none.
    const QDate today(2024, 6, 3);
    // March follows an empty February and gets 0 instead of a division by zero; April is (75 - 50)
    // / 50 = 50. The values start in February, the first month with one before it.
    ASSERT_TRUE(calc(today).Compute(2025).ok());
    EXPECT_EQ(stored(2025), (QStringList{"202402=-100", "202403=0", "202404=50", "202405=-100"}));
    EXPECT_EQ(flag(2025), QStringLiteral("N"));

    // A plain run stores from the month of the last run on, against the month before it.
    c().exec(QStringLiteral("DELETE FROM KPI_Detail WHERE MainID = 2025"));
    // April still needs March for its comparison, although March itself is not stored again.
    due(2025, "N", At(2024, 4, 30));
    ASSERT_TRUE(calc(today).Compute(2025).ok());
    EXPECT_EQ(stored(2025), (QStringList{"202404=50", "202405=-100"}));
}

TEST_F(KpiTest, ProductionKpisValueReceiptsAndIssuesAtTheItemPrice)
{
    item(1, 10);
    item(2, 4);
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, POR_RECEIVE_DATE) VALUES (1, 1, ?), (2, 1, ?)"),
             {At(2024, 2, 10, 8), At(2024, 2, 20)});
    // February receives 3 + 1 + 4 = 8 pieces at 10, so 80. Four of the eight are on time, 50;
    // counting lines would give 66.67. The receipt at 23:00 is on time for an order due at 08:00,
    // because only the day counts.
    doc(1, "I", "WIP", At(2024, 2, 10, 23), {{1, 1, 3, 0, 1}, {2, 1, 1, 0, 2}});  // on time for both orders
    doc(2, "I", "WIP", At(2024, 2, 21), {{3, 1, 4, 0, 2}});                       // a day late
    doc(3, "O", "WIP", At(2024, 2, 5), {{4, 2, 5}});
    // February is 80 - 5 * 4 = 60; March would be -20 and is held at 0.
    doc(4, "O", "WIP", At(2024, 3, 5), {{5, 2, 5}});                              // more out than in
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, CREATION_DATE) VALUES (1, ?), (2, ?)"), {At(2024, 2, 1), At(2024, 3, 1)});
    // 5035 goes by the record's date: 29 of 30 passed in February, 3 of 5 in March. 6025 takes
    // only rows marked 'Y' and goes by the parent's date, so record 4 falls in February: (9 + 3) /
    // (10 + 5) = 80.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, OP_ID, CREATION_DATE, ActFinishQty, "
                            "QTY_CHECK_PASSED, NdTechCheck) VALUES (1, 1, 7, ?, 10, 9, 'Y'), (2, 1, 8, ?, 10, 10, NULL), "
                            "(3, 2, 7, ?, 10, 10, 'Y'), (4, 1, 7, ?, 5, 3, 'Y')"),
             {At(2024, 2, 3), At(2024, 2, 4), At(2024, 2, 29, 23, 59, 59), At(2024, 3, 1)});
    const QDate feb(2024, 2, 1);
    const struct { int id; QList<double> values; } cases[] = {
        {5010, {80, 0}},
        {5015, {60, 0}},
        {5020, {50, 0}},
        {5035, {96.67, 60}},
        {6025, {80, 100}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(months(k.id, feb, 2), k.values) << k.id;

    // 5030 divides the stored 5015 by the number of different operators in the month, so its run
    // stores that base as well.
    due(5030, "Y");
    ASSERT_TRUE(calc(QDate(2024, 4, 2)).Compute(5030).ok());
    EXPECT_EQ(stored(5015), (QStringList{"202402=60", "202403=0"}));
    EXPECT_EQ(stored(5030), (QStringList{"202402=30", "202403=0"})); // 60 over operators 7 and 8
}

TEST_F(KpiTest, QualityKpisShareWhatPassedOfWhatWasInspected)
{
    const char* kinds[] = {"PO", "SC", "WIP"};
    int n = 0;
    for (const char* kind : kinds) {
        // Each kind has 150 inspected and 6 + 10 = 16 rejected, the NULL counting as 0, so 134 /
        // 150 = 89.33. KPI 4020 counts documents instead, one PASS of two, 50.
        c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, CHECK_TYPE, CREATION_DATE, CHECK_RESULT, NUM_CHECK, NUM_degrade, "
                                "NUM_blank_out, NUM_ReWork) VALUES (?, ?, ?, 'PASS', 100, 1, 2, 3), (?, ?, ?, 'FAIL', 50, NULL, 10, 0)"),
                 {++n, QString::fromLatin1(kind), At(2024, 2, 1, 0, 0), ++n, QString::fromLatin1(kind), At(2024, 2, 29, 23, 59, 59)});
    }
    // Two of three TECH checks are OK, 66.67. The last CRSE check is at midnight of 1 March and so
    // gives March its own 100.
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_First (id, CHECK_TYPE, CHECK_RESULT, TIME_SendTOCheck) VALUES "
                            "(1, 'TECH', 'OK', ?), (2, 'TECH', 'NG', ?), (3, 'TECH', 'OK', ?), (4, 'CRSE', 'OK', ?), (5, 'CRSE', 'OK', ?)"),
             {At(2024, 2, 1), At(2024, 2, 2), At(2024, 2, 3), At(2024, 2, 4), At(2024, 3, 1, 0, 0)});
    const QDate feb(2024, 2, 1);
    const struct { int id; QList<double> values; } cases[] = {
        {4020, {50, 0}},
        {6010, {89.33, 0}},
        {6015, {89.33, 0}},
        {6035, {89.33, 0}},
        {6020, {66.67, 0}},
        {6030, {100, 100}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(months(k.id, feb, 2), k.values) << k.id;
}

TEST_F(KpiTest, StockKpisRunFromTheFirstDocumentAndNeverGoNegative)
{
    item(1, 2);
    doc(1, "I", "PO", At(2023, 12, 5), {{1, 1, 10}});
    doc(2, "O", "SO", At(2024, 1, 5), {{2, 1, 4, 0, 0, 1, At(2024, 1, 6)}});
    // Stock goes by the document's date, so these lines leave in February although their own dates
    // are in December. The quantity runs 6, then 6 - 10 = -4 shown as 0, then -4 + 5 = 1: the
    // shortfall is carried on, and only the result is held at 0. Storage days go by the line's
    // date: 5 December to 6 January is 32.
    doc(3, "O", "WIP", At(2024, 2, 5), {{3, 1, 8, 0, 0, 1, At(2023, 12, 6)}, {4, 1, 1, 0, 0, 1, At(2023, 12, 7)},
                                        {5, 1, 1, 0, 0, 1, At(2023, 12, 7)}});
    doc(4, "I", "PO", At(2024, 3, 1, 0, 0), {{6, 1, 5}});
    const QDate jan(2024, 1, 1);
    const struct { int id; QList<double> values; } cases[] = {
        {7010, {12, 0, 2}},
        {7015, {6, 0, 1}},
        {7035, {32, 0, 0}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(months(k.id, jan, 3), k.values) << k.id;
    // Day totals 1 + 2 + 2 over three lines: one whole day.
    EXPECT_EQ(months(7035, QDate(2023, 12, 1), 1), QList<double>{1});
}

TEST_F(KpiTest, TheStockShareWaitsForOrdersAndARecalculationKeepsItsValuesWhenItStops)
{
    item(1, 10);
    doc(1, "I", "PO", At(2024, 1, 5), {{1, 1, 10}});
    // Orders of January worth nothing: no month is stored and the KPI stays due.
    order(1, "C1", At(2024, 1, 10), {{1, 1, 1, 0}});
    // The share divides the stock value 7010 by the orders 2010, so a month whose orders are worth
    // 0 stops the run.
    KpiRunResult run = calc(QDate(2024, 4, 2)).Compute(7020);
    ASSERT_TRUE(run.ok());
    EXPECT_TRUE(run.stopped);
    EXPECT_TRUE(stored(7020).isEmpty());
    EXPECT_EQ(flag(7020), QStringLiteral("Y"));
    EXPECT_FALSE(date("Last_calculate_DATE", 7020).isValid());
    EXPECT_EQ(stored(7010), (QStringList{"202401=100", "202402=100", "202403=100"})); // the bases are kept

    // Orders in January and February but none in March: a plain run keeps what it stored.
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET UNIT_PRICE = 200"));
    order(2, "C1", At(2024, 2, 10), {{2, 1, 1, 400}});
    // The new price makes the stored bases out of date, so they are removed and both bases marked
    // for recalculation before the share runs again.
    c().exec(QStringLiteral("DELETE FROM KPI_Detail"));
    due(2010, "Y");
    due(7010, "Y");
    due(7020, "N", At(2024, 1, 31));
    run = calc(QDate(2024, 4, 2)).Compute(7020);
    ASSERT_TRUE(run.ok());
    EXPECT_TRUE(run.stopped);
    // Stock stays at 100 against orders of 200 and 400, giving 50 and 25. March has no orders and
    // stops the run, and the last date stays in January so that the next run tries again from
    // there.
    EXPECT_EQ(stored(7020), (QStringList{"202401=50", "202402=25"}));
    EXPECT_EQ(date("Last_calculate_DATE", 7020), At(2024, 1, 31));

    // A recalculation that stops keeps the values it would have replaced.
    c().exec(QStringLiteral("UPDATE KPI_Detail SET KpiValue = KpiValue + 1 WHERE MainID = 7020"));
    due(7020, "Y");
    run = calc(QDate(2024, 4, 2)).Compute(7020);
    ASSERT_TRUE(run.ok());
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(stored(7020), (QStringList{"202401=51", "202402=26"}));
    EXPECT_EQ(flag(7020), QStringLiteral("Y"));
}

TEST_F(KpiTest, AFailingQueryChangesNothingAndLeavesTheKpiDue)
{
    receipt(1, At(2024, 1, 20), 10);
    // A recalculation that got through would turn January's 5 into 10, so the unchanged rows show
    // that old values are not lost before the new ones are known.
    value(2018, 2023, 12, 5);
    value(2018, 2024, 1, 5);
    c().exec(QStringLiteral("ALTER TABLE FnReceipt RENAME COLUMN Money TO MoneyGone"));
    const KpiRunResult run = calc().Compute(2018);
    EXPECT_FALSE(run.ok());
    EXPECT_EQ(stored(2018), (QStringList{"202312=5", "202401=5"}));
    EXPECT_EQ(flag(2018), QStringLiteral("Y"));
    // The column gets its name back so the changed table does not outlast the test; the checks
    // above use EXPECT, so this line is reached even when one fails.
    c().exec(QStringLiteral("ALTER TABLE FnReceipt RENAME COLUMN MoneyGone TO Money"));
}

} // namespace
