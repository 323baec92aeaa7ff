// The planners' order and work-order queries on both databases: which orders a period lists
// by state and run, searches by a title's column with the text taken literally, the receipts
// of a line, the subcontract template, the work orders, their operation lines and the value of
// work in progress, and the component lines with additions, returns and over-allotments.
#include "QueriesFixture.h"
#include "planning/queries/PlanOrderQueries.h"
#include "planning/queries/WipQueries.h"

using namespace tarn;
using namespace tarn::planning;

namespace {

using Kind = TPlanOrderQuery::Kind;

// Seeds a few rows with the fixture's helpers, asks the static builders of TPlanOrderQuery and
// TWipQueries for SQL with its bound values, runs it and compares the result as text. Seeding
// comes before querying, and the seeds mix rows that must appear with rows that must stay out, so
// an expected list proves the filter as well as the join. Lists read in RN order also check the
// sorting of the query itself, while those read by ID check only which rows are found.
class PlanQueriesData : public test::PlanQueriesTest {
protected:
    // Runs the order search for run 7 from the first of this month to tomorrow, so the seeds of a
    // test must be placed against these bounds. Sorting by RN keeps the query's own order in the
    // result; field lets a caller read LINE_ID instead of the order's ID.
    QStringList orders(Kind kind, const QString& text, const QString& searched, const QString& field = QStringLiteral("ID"))
    {
        const BoundQuery q = TPlanOrderQuery::Orders(kind, {7, QDate(today.year(), today.month(), 1), today.addDays(1), text, searched});
        return column(q.sql, q.values, field, QStringLiteral("RN"));
    }
};

// The ids deliberately disagree with the vendor codes: order 5 has V0 and comes first, so a list
// sorted by id would fail.
TEST_F(PlanQueriesData, PeriodListsPreparedOrdersOfTheRunAndOthersOfAnyRun)
{
    TARN_REQUIRE_DB();
    for (const QString& table : {QStringLiteral("PO_HEADERS_ALL"), QStringLiteral("SC_HEADERS_ALL")}) {
        header(table, 1, QStringLiteral("V1"), QStringLiteral("2"), 7, inPeriod);        // this run: listed
        header(table, 2, QStringLiteral("V2"), QStringLiteral("2"), 6, inPeriod);        // earlier run: not
        header(table, 3, QStringLiteral("V3"), QStringLiteral("5"), 3, inPeriod);        // firmed, any run
        // Run 3 is not the run asked for, yet the order is listed: the run restricts state 2 but
        // not state 5.
        header(table, 4, QStringLiteral("V4"), QStringLiteral("5"), 7, inPeriod.addMonths(-1));
        // Right run, but a month too early: matching the run does not override the period.
        header(table, 5, QStringLiteral("V0"), QStringLiteral("PREPARE"), 7, inPeriod);
        header(table, 6, QStringLiteral("V6"), QStringLiteral("8"), 1, QDateTime(today.addDays(1), QTime(23, 0)));
        // The last day counts in full: 23:00 tomorrow is still listed, while 00:00 of the day
        // after is the first moment left out.
        header(table, 7, QStringLiteral("V7"), QStringLiteral("8"), 1, QDateTime(today.addDays(2), QTime(0, 0)));
    }
    // Both kinds got the same seeds, so they must give the same list from their own tables.
    for (Kind kind : {Kind::Purchase, Kind::Subcontract})
        EXPECT_EQ(orders(kind, QString(), QStringLiteral("VENDOR_CODE")), QStringList({"5", "1", "3", "6"}));
    // Before the first search the list is empty.
    EXPECT_TRUE(rows(TPlanOrderQuery::Nothing(Kind::Purchase).sql).isEmpty());
}

TEST_F(PlanQueriesData, ItemSearchGivesOneRowPerMatchingLineByItemCode)
{
    TARN_REQUIRE_DB();
    header(QStringLiteral("PO_HEADERS_ALL"), 1, QStringLiteral("V1"), QStringLiteral("5"), 1, inPeriod);
    header(QStringLiteral("PO_HEADERS_ALL"), 2, QStringLiteral("V2"), QStringLiteral("6"), 1, inPeriod);
    orderLine(QStringLiteral("PO_LINE_ALL"), 11, 1, QStringLiteral("M-20"));
    orderLine(QStringLiteral("PO_LINE_ALL"), 12, 1, QStringLiteral("X-9"));
    orderLine(QStringLiteral("PO_LINE_ALL"), 13, 1, QStringLiteral("M-10"));
    orderLine(QStringLiteral("PO_LINE_ALL"), 21, 2, QStringLiteral("M-15"));
    // The typed text is trimmed and matched without regard to case: " m- " finds the three M-
    // items and leaves out X-9.
    EXPECT_EQ(orders(Kind::Purchase, QStringLiteral(" m- "), QStringLiteral("ITEM_CODE"), QStringLiteral("LINE_ID")),
              QStringList({"13", "21", "11"}));
    EXPECT_EQ(orders(Kind::Purchase, QStringLiteral("M-"), QStringLiteral("ITEM_CODE"), QStringLiteral("ID")),
              QStringList({"1", "2", "1"}));
    EXPECT_EQ(orders(Kind::Purchase, QStringLiteral("物料X"), QStringLiteral("ITEM_NAME"), QStringLiteral("LINE_ID")),
              QStringList({"12"}));
    // A blank text lists the orders, not their lines.
    EXPECT_EQ(orders(Kind::Purchase, QStringLiteral("  "), QStringLiteral("ITEM_CODE")), QStringList({"1", "2"}));
}

// Each case would find other rows if its text acted as a pattern: an unescaped "%" or "_" would
// match all four vendors, and "a%b" would match the first three. The quote must reach the database
// as data, or the statement would break.
TEST_F(PlanQueriesData, TypedTextIsFoundLiterallyAndTheColumnOnlyFromTheTitles)
{
    TARN_REQUIRE_DB();
    // The position in this list plus one is the order's id, which the expected results below refer
    // to.
    const QStringList vendors{QStringLiteral("A%B"), QStringLiteral("A_B"), QStringLiteral("AXB"), QStringLiteral("O'Neil")};
    for (int i = 0; i < vendors.size(); ++i)
        header(QStringLiteral("PO_HEADERS_ALL"), i + 1, vendors.at(i), QStringLiteral("5"), 1, inPeriod);
    const struct {
        QString text;
        QString column;
        QStringList found;
    } cases[] = {
        {QStringLiteral("%"), QStringLiteral("VENDOR_CODE"), {"1"}},
        {QStringLiteral("_"), QStringLiteral("VENDOR_CODE"), {"2"}},
        {QStringLiteral("a%b"), QStringLiteral("VENDOR_CODE"), {"1"}},
        {QStringLiteral("'"), QStringLiteral("VENDOR_CODE"), {"4"}},
        {QStringLiteral("厂商a"), QStringLiteral("VENDOR_NAME"), {"1", "2", "3"}},
        {QStringLiteral("D3"), QStringLiteral("PO_CODE"), {"3"}},
        // Not a title of the map: the vendor code is searched.
        {QStringLiteral("x"), QStringLiteral("VENDOR_CODE) OR 1=1 --"), {"3"}},
    };
    for (const auto& tc : cases) {
        QStringList found = orders(Kind::Purchase, tc.text, tc.column);
        found.sort();   // the databases order these codes differently
        EXPECT_EQ(found, tc.found) << tc.text.toStdString();
    }
    // The key names the message that the forms show as the caption of the search box, and the
    // field is the column searched. The vendor code is what FIRM_DATE gives as its field.
    EXPECT_EQ(TPlanOrderQuery::OfHeaderTitle(QStringLiteral("note_to_authorizer")).key, QStringLiteral("MSG10"));
    EXPECT_EQ(TPlanOrderQuery::OfHeaderTitle(QStringLiteral("FIRM_DATE")).field, QStringLiteral("VENDOR_CODE"));
    EXPECT_EQ(TPlanOrderQuery::OfLineTitle(QStringLiteral("UNIT_CODE")).key, QStringLiteral("MSG12"));
}

TEST_F(PlanQueriesData, ReceiptsOfALineAreItsStockInsOfTheOrderKind)
{
    TARN_REQUIRE_DB();
    stockLine(1, QStringLiteral("I"), QStringLiteral("PO"), 101, 11, 4);
    stockLine(1, QStringLiteral("I"), QStringLiteral("PO"), 102, 12, 5);   // another line
    stockLine(2, QStringLiteral("I"), QStringLiteral("SC"), 103, 11, 6);   // a subcontract line 11
    stockLine(3, QStringLiteral("O"), QStringLiteral("PO"), 104, 11, -1);  // not a stock-in
    EXPECT_EQ(column(TPlanOrderQuery::ReceiptsSelect(Kind::Purchase), {11}, QStringLiteral("id"), QStringLiteral("id")),
              QStringList({"101"}));
    EXPECT_EQ(column(TPlanOrderQuery::ReceiptsSelect(Kind::Subcontract), {11}, QStringLiteral("id"), QStringLiteral("id")),
              QStringList({"103"}));
}

// Needs no database, since the template is chosen from the flag alone. A null flag, as from an
// empty column, takes the same template as "N".
TEST_F(PlanQueriesData, SubcontractTemplateFollowsTheTrimmedTaxFlag)
{
    const struct {
        QVariant flag;
        const char* name;
    } cases[] = {{QStringLiteral("Y"), "Sc_waixiedingdan.rmf"},
                 {QStringLiteral(" Y "), "Sc_waixiedingdan.rmf"},
                 {QStringLiteral("N"), "Sc_waixiedingdan_tax.rmf"},
                 {QVariant(), "Sc_waixiedingdan_tax.rmf"}};
    for (const auto& tc : cases)
        EXPECT_EQ(TPlanOrderQuery::SubcontractTemplate(tc.flag), QLatin1String(tc.name)) << tc.flag.toString().toStdString();
}

// Covers two queries: the list of work orders in states 4 to 6, and the operation lines of one
// order with their ticket quantities summed.
TEST_F(PlanQueriesData, WorkOrdersInProductionAndTheirOperationsOnce)
{
    TARN_REQUIRE_DB();
    int id = 1;
    // Ids follow the states, so orders 2, 3 and 4 are in states 4, 5 and 6, and the first and last
    // must stay out. Order 3 alone gets product Q-7, for the search by product.
    for (const char* state : {"NEW", "4", "5", "6", "8"}) {
        workOrder(id, QLatin1String(state), 1, 10, 0, QDateTime(), id == 3 ? QStringLiteral("Q-7") : QStringLiteral("P-1"));
        ++id;
    }
    const auto wip = [&](const QString& text, const QString& col) {
        const BoundQuery q = TWipQueries::WorkOrders(text, col);
        return column(q.sql, q.values, QStringLiteral("ID"), QStringLiteral("ID"));
    };
    // With ORDER_CODE the text does not narrow the list; the product code and the map number do
    // filter.
    EXPECT_EQ(wip(QStringLiteral("whatever"), QStringLiteral("ORDER_CODE")), QStringList({"2", "3", "4"}));
    EXPECT_EQ(wip(QStringLiteral("q-"), QStringLiteral("INV_ITEM_CODE")), QStringList({"3"}));
    EXPECT_EQ(wip(QStringLiteral("MAP-4"), QStringLiteral("MAP_NO")), QStringList({"4"}));
    EXPECT_EQ(wip(QString(), QStringLiteral("MAP_NO")), QStringList({"2", "3", "4"}));

    // Operations numbered by planned start; two tickets of a line still give it once.
    operation(31, 3, QStringLiteral("T3"), inPeriod.addDays(2), 8, 1, 2);
    // T1 is inserted second but starts first, so rec_No must come from the planned start and not
    // from the id.
    operation(32, 3, QStringLiteral("T1"), inPeriod, 10, 0, 0);
    operation(33, 3, QStringLiteral("T2"), inPeriod.addDays(1), 7, 3, 0);
    // Two tickets on one operation: a plain join would return T1 twice, where the query must give
    // one row with 4 + 5 = 9 finished.
    ticket(1, 32, 4, 10, 0, 0);
    ticket(2, 32, 5, 10, 0, 0);
    const BoundQuery ops = TWipQueries::OperationLines(3);
    // The rejects are the sum of both reject quantities, so T3 gives 1 + 2 = 3. T2 and T3 have no
    // tickets, yet they stay in the list with 0 finished.
    EXPECT_EQ(rows(QStringLiteral("SELECT q.rec_No, q.TechCODE, q.QTY_CHECK_PASSED, q.cal_QtyErrAll, q.ActFinishQty FROM (") + ops.sql
                       + QStringLiteral(") q ORDER BY q.rec_No"),
                   ops.values),
              QStringList({"1/T1/10/0/9", "2/T2/7/3/0", "3/T3/8/3/0"}));
}

// One row per product, with the open quantity, the value of components and the value of work. For
// P-1 the open quantity is 0 + 0 + (20 - 5) = 15 from orders 1 to 3, the components are worth 9
// and the work 6 + 5 + 0 = 11.
TEST_F(PlanQueriesData, WipValuePerProduct)
{
    TARN_REQUIRE_DB();
    item(1, QStringLiteral("P-1"));
    item(2, QStringLiteral("P-2"));
    item(3, QStringLiteral("P-3"));
    item(9, QStringLiteral("M-9"), 3);
    workOrder(1, QStringLiteral("5"), 1, 10, 10);   // all received: open 0
    // A planned quantity of 0 would be a division by zero in the received share; counting the
    // share as 0 leaves the ticket of this order at its full quantity.
    workOrder(2, QStringLiteral("6"), 1, 0, 0);     // nothing planned: the received share is 0
    workOrder(3, QStringLiteral("5"), 1, 20, 5);
    workOrder(4, QStringLiteral("4"), 1, 50, 0);    // not yet in production
    // In production but without components or tickets, so P-2 must not appear at all, even with 5
    // pieces open.
    workOrder(5, QStringLiteral("5"), 2, 5, 0);     // no value at all
    workOrder(6, QStringLiteral("8"), 3, 5, 0);     // closed
    // 5 less 2 leaves 3 pieces at the item's price of 3.
    component(1, 2, 9, QStringLiteral("M-9"), 5, 5, 2);                                    // 3 x 3 = 9
    // The -9 marks the subcontract list, which is left out; counting it would add 100 x 3 to the
    // component value.
    component(2, 2, 9, QStringLiteral("M-9"), 5, 100, 0, 0, QVariant(), -9);               // subcontract list
    component(3, 6, 9, QStringLiteral("M-9"), 5, 5, 0);
    operation(21, 2, QStringLiteral("T1"), inPeriod);
    operation(31, 3, QStringLiteral("T1"), inPeriod);
    ticket(1, 21, 3, 5, 1.5, 0.5);   // 3 x 2 = 6
    // Order 3 has received 5 of 20, and that share of the ticket's 20 pieces is taken off its 10
    // finished ones. The two rates of a ticket are added, here 1 + 0.
    ticket(2, 31, 10, 20, 1, 0);     // (10 - 5 / 20 x 20) x 1 = 5
    ticket(3, 31, 0, 0, 1, 1);
    const BoundQuery q = TWipQueries::WipValue();
    EXPECT_EQ(rows(QStringLiteral("SELECT q.CODE, q.WipQty, q.subMMoney, q.TechMoney FROM (") + q.sql
                       + QStringLiteral(") q ORDER BY q.RN"),
                   q.values),
              QStringList({"P-1/15/9/11"}));
}

// The period is tested against the start of the operation, and the state of its work order plays
// no part: NEW, 5 and 8 are all listed. The rows follow the start time, so 21 comes first, 31 an
// hour later and 11 a day later.
TEST_F(PlanQueriesData, OperationLinesOfThePeriodInEveryState)
{
    TARN_REQUIRE_DB();
    workOrder(1, QStringLiteral("NEW"));
    workOrder(2, QStringLiteral("5"));
    workOrder(3, QStringLiteral("8"));
    operation(11, 1, QStringLiteral("CUT"), inPeriod.addDays(1));
    operation(21, 2, QStringLiteral("WELD"), inPeriod);
    operation(31, 3, QStringLiteral("CUT-2"), inPeriod.addSecs(3600));
    // Matches the search for "cut" below, so its absence there shows that the period still applies
    // when a text is given.
    operation(32, 3, QStringLiteral("CUT"), inPeriod.addDays(-40));   // before the period
    const QDate from(today.year(), today.month(), 1);
    const auto mo = [&](const QString& text, const QString& col) {
        const BoundQuery q = TWipQueries::MoLines(from, today.addDays(1), text, col);
        return column(q.sql, q.values, QStringLiteral("ID"), QStringLiteral("RN"));
    };
    EXPECT_EQ(mo(QString(), QStringLiteral("WIP_CODE")), QStringList({"21", "31", "11"}));
    EXPECT_EQ(mo(QStringLiteral("cut"), QStringLiteral("TechCODE")), QStringList({"31", "11"}));
    EXPECT_EQ(mo(QStringLiteral("WO3"), QStringLiteral("WIP_CODE")), QStringList({"31"}));
    // A title and a search column are different things here: MoLines given WIP_CODE searches the
    // order code, while the title WIP_CODE leads to the product code.
    EXPECT_EQ(TWipQueries::OfMoTitle(QStringLiteral("WIP_CODE")).field, QStringLiteral("INV_ITEN_CODE"));
    EXPECT_EQ(TWipQueries::OfMoTitle(QStringLiteral("Equip_CODE")).key, QStringLiteral("MSG14"));
}

TEST_F(PlanQueriesData, ComponentLinesWithAdditionsReturnsAndOverAllotments)
{
    TARN_REQUIRE_DB();
    workOrder(1, QStringLiteral("5"));
    workOrder(2, QStringLiteral("NEW"), 1, 10, 0, inPeriod.addDays(-40));
    component(1, 1, 9, QStringLiteral("XB-1"), 10, 10);                                  // plain
    component(2, 1, 9, QStringLiteral("M-2"), 10, 10, 0, 1);                            // an addition
    component(3, 1, 9, QStringLiteral("M-3"), 10, 10, 0, 0, QStringLiteral("2"));      // returned
    component(4, 1, 9, QStringLiteral("M-4"), 10, 12);                                   // allotted 12 of 10
    // A return state of blanks counts as none, so this line is listed but is not a change.
    component(5, 1, 9, QStringLiteral("M-5"), 10, 10, 0, 0, QStringLiteral(" "));      // blank return state
    component(6, 1, 9, QStringLiteral("M-6"), 10, 10, 0, 3, QVariant(), -9);           // subcontract list
    component(7, 2, 9, QStringLiteral("M-7"), 10, 10, 0, 3);                            // before the period
    const QDate from(today.year(), today.month(), 1);
    const auto ids = [&](const BoundQuery& q) { return column(q.sql, q.values, QStringLiteral("ID"), QStringLiteral("RN")); };
    EXPECT_EQ(ids(TWipQueries::SubItems(from, today, QString(), QStringLiteral("INV_ITEN_CODE"))),
              QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(ids(TWipQueries::SubItemChanges(from, today, QString(), QStringLiteral("INV_ITEN_CODE"))),
              QStringList({"2", "3", "4"}));
    // The text may stand anywhere in the code: "b-" is found inside XB-1.
    EXPECT_EQ(ids(TWipQueries::SubItems(from, today, QStringLiteral("b-"), QStringLiteral("subItemCode"))), QStringList({"1"}));
    EXPECT_EQ(TWipQueries::OfSubItemTitle(QStringLiteral("subItemCode")).key, QStringLiteral("MSG15"));
}

} // namespace
