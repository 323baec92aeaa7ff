// The stop window's data on both databases: the orders a search finds, closing by hand, sending
// an order back with the copy of its lines, saving an order as a template, the line colours,
// and the order print on its shipped template.
#include "PrintedTemplate.h"
#include "StopFixture.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

using namespace tarn;
using sales::SoStopSearch;
using sales::TSoStopData;

namespace {

// Checks the data object without a window, against a small set of rows that holds one example of
// each rule. Orders 1 and 2 are in the two states a search finds, while 3 and 4 are in states it
// must leave out. The three lines of order 1 are part shipped, shipped beyond their quantity and
// shipped in full, which separates narrowed from unnarrowed copies. The tests call one operation
// and then compare the tables, so a change to these rows shifts the expected lists in several
// tests.
class OrderStopData : public test::StopTest {
protected:
    void SetUp() override
    {
        StopTest::SetUp();
        if (IsSkipped())
            return;
        customer(1, QStringLiteral("C01"), QStringLiteral("D01"));
        // The quote in the code shows that search text reaches the database as a value and not as
        // part of the statement.
        customer(2, QStringLiteral("O'B"));
        item(11, QStringLiteral("P11"), QStringLiteral("DWG-11"));
        item(12, QStringLiteral("P12"));
        // A drawing number of blanks only, beside item 12 which has none: the template test
        // expects both to end up empty.
        item(13, QStringLiteral("P13"), QStringLiteral("  "));
        order(1, QStringLiteral("SO-A1"), QStringLiteral("4"), QStringLiteral("C01"), 1);
        order(2, QStringLiteral("SO-A2"), QStringLiteral("5"), QStringLiteral("O'B"), 2, QStringLiteral("li"), 10);
        order(3, QStringLiteral("SO-A3"), QStringLiteral("9"), QStringLiteral("C01"), 1);
        order(4, QStringLiteral("SO-A4"), QStringLiteral("NEW"), QStringLiteral("C01"), 1);
        line(101, 1, 11, 10);
        line(102, 1, 12, 4, 6);   // shipped beyond its quantity: not shown while narrowed
        line(103, 1, 13, 3, 3);
    }
    // Runs the search statement as a derived table, so the sort can be added outside it and the
    // codes compare in a fixed order. A search that OrdersStatement turns down gives the single
    // entry "refused", which keeps it apart from a search that finds nothing.
    QStringList found(const SoStopSearch& search)
    {
        QString select;
        QVariantList values;
        if (!TSoStopData::OrdersStatement(search, &select, &values))
            return {QStringLiteral("refused")};
        QStringList codes;
        db::Query q = c().query(QStringLiteral("SELECT ORDER_CODE FROM (") + select + QStringLiteral(") f ORDER BY ORDER_CODE"),
                                values);
        while (q.next())
            codes << q.value(0).toString();
        return codes;
    }
};

TEST_F(OrderStopData, SearchFindsApprovedAndReleasedOrdersByTheChosenColumn)
{
    TARN_REQUIRE_DB();
    const QStringList both{QStringLiteral("SO-A1"), QStringLiteral("SO-A2")};
    // Each case holds the column, the text, the salesperson and the codes expected. An empty text
    // or salesperson does not narrow the search. A number typed for the order type may have blanks
    // around it, but a word is refused.
    const struct {
        const char* column;
        const char* text;
        const char* agent;
        QStringList codes;
    } cases[] = {
        {"ORDER_CODE", "", "", both},                                  // only '4' and '5'
        {"ORDER_CODE", "a2", "", {QStringLiteral("SO-A2")}},            // containment, any case
        {"CUSTOMER_CODE", "O'B", "", {QStringLiteral("SO-A2")}},        // a quote is a plain character
        {"CUSTOMER_NAME", "%", "", {}},                                 // so is a wildcard
        {"PURCHASE_ORDER_CODE", "PO-SO-A1", "", {QStringLiteral("SO-A1")}},
        {"DATE_ORDERED", "2024-05-06", "", both},
        {"DATE_ORDERED", "2024-05-07", "", {}},
        {"ORDER_TYPE", " 10 ", "", {QStringLiteral("SO-A2")}},
        {"ORDER_TYPE", "ten", "", {QStringLiteral("refused")}},
        {"SalesAgentName", "li", "", {QStringLiteral("SO-A2")}},
        {"COMMENT", "A1", "", {QStringLiteral("SO-A1")}},               // not a search column: the order code
        {"ORDER_CODE", "", "zhang", {QStringLiteral("SO-A1")}},         // the salesperson box
        {"ORDER_CODE", "A2", "zhang", {}},
        {"ORDER_CODE; DROP TABLE OM_So_Lines", "A", "", both},
    };
    for (const auto& k : cases) {
        SoStopSearch search;
        search.column = QString::fromLatin1(k.column);
        search.text = QString::fromLatin1(k.text);
        search.salesAgent = QString::fromLatin1(k.agent);
        EXPECT_EQ(found(search), k.codes) << k.column << " / " << k.text << " / " << k.agent;
    }
    // The column is matched in any case and comes back in its own spelling, together with the key
    // of its caption. A column that cannot be searched falls back to the order code and its
    // caption.
    EXPECT_EQ(TSoStopData::SearchColumnOf(QStringLiteral("customer_name")),
              qMakePair(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("MSG04")));
    EXPECT_EQ(TSoStopData::SearchColumnOf(QStringLiteral("COMMENT")),
              qMakePair(QStringLiteral("ORDER_CODE"), QStringLiteral("MSG01")));
}

TEST_F(OrderStopData, ClosingByHandTakesOnlyApprovedOrReleasedOrdersAndIsLogged)
{
    TARN_REQUIRE_DB();
    EXPECT_TRUE(data->CloseOrder(2));
    EXPECT_EQ(rows(QStringLiteral("SELECT CURRENT_STATE, opState FROM OM_So_Headers WHERE ID = 2")),
              QStringList{QStringLiteral("9/N")});
    // Operation 20060 with the closing text and the order code.
    EXPECT_EQ(logs(), QSet<QString>{QStringLiteral("销售订单关闭_") + msg("SoOrderList_schedule", "MSG15") + QStringLiteral("SO-A2")});

    // Closed, or not yet approved, meanwhile: nothing changes, nothing is logged.
    for (int id : {2, 4}) {
        // Order 2 is at 9 by now and order 4 is still NEW, so the state is read before each call
        // instead of being written out here.
        const QString before = state(id);
        EXPECT_FALSE(data->CloseOrder(id));
        EXPECT_EQ(state(id), before);
    }
    // The single record is that of the first, successful closing; a refused call must not add
    // another.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE LoginID = 3")), 1);
}

TEST_F(OrderStopData, SendingBackCopiesTheLinesShownAndHandsTheOrderToItsInputDepartment)
{
    TARN_REQUIRE_DB();
    // The global counter is taken first, because the test is about whether it moves and not about
    // its value.
    const int global = menuCount(QStringLiteral("ORDERINPUT"));
    // The second argument narrows the copy to the lines shown. D01, expected as EditDept below,
    // comes from the input department of customer 1.
    ASSERT_TRUE(data->ReturnForEdit(1, true));
    EXPECT_EQ(rows(QStringLiteral("SELECT CURRENT_STATE, opState, EditDept, hadEdited, COALESCE(hadPrinted, '') "
                                  "FROM OM_So_Headers WHERE ID = 1")),
              QStringList{QStringLiteral("REEDIT/N/D01/Y/")});
    // Line 102 (shipped beyond its quantity) was not shown: not copied.
    EXPECT_EQ(rows(QStringLiteral("SELECT HEADER_ID, line_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                  "ORDER_QUANTITY, UNIT_PRICE, UNIT_PRICE_NoTax FROM OM_So_Lines_BACK ORDER BY id")),
              (QStringList{QStringLiteral("1/101/11/P11/name P11/PCS/10/11.7/10"),
                           QStringLiteral("1/103/13/P13/name P13/PCS/3/11.7/10")}));
    // The dates are compared inside the database, so the way each database writes a date as text
    // does not matter.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_BACK b JOIN OM_So_Lines l ON l.id = b.line_ID "
                                   "WHERE b.REQUESTED_DATE_CUR = l.REQUESTED_DATE_CUR")),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT id) FROM OM_So_Lines_BACK")), 2);
    EXPECT_EQ(deptCount(QStringLiteral("OrderInput"), QStringLiteral("D01")), 1);
    // An order handed to a department counts there alone; raising the global counter as well would
    // count it twice.
    EXPECT_EQ(menuCount(QStringLiteral("ORDERINPUT")), global);

    // Sent back already: refused, no second copy.
    EXPECT_FALSE(data->ReturnForEdit(1, true));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_BACK")), 2);
}

TEST_F(OrderStopData, SendingBackAnOrderWithoutCustomerRowRaisesTheGlobalCounter)
{
    TARN_REQUIRE_DB();
    // No customer id is passed and no customer has this code, so there is no input department to
    // hand the order to.
    order(5, QStringLiteral("SO-A5"), QStringLiteral("5"), QStringLiteral("NOROW"));
    line(105, 5, 11, 2);
    const int global = menuCount(QStringLiteral("ORDERINPUT"));
    ASSERT_TRUE(data->ReturnForEdit(5, false));
    EXPECT_EQ(rows(QStringLiteral("SELECT CURRENT_STATE, COALESCE(EditDept, '') FROM OM_So_Headers WHERE ID = 5")),
              QStringList{QStringLiteral("REEDIT/")});
    EXPECT_EQ(menuCount(QStringLiteral("ORDERINPUT")), global + 1);
    // Upper case on the label catches a department row under either spelling, OrderInput or
    // ORDERINPUT.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Menu_dept WHERE UPPER(Btn_lab) = 'ORDERINPUT'")), 0);
    // Unnarrowed: every line, the one shipped beyond its quantity too.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_BACK WHERE HEADER_ID = 5")), 1);
}

// Sending back copies these texts from the line, so a narrower column in the copy could refuse or
// cut a value that the line itself holds.
TEST_F(OrderStopData, LineCopiesAreAsWideAsTheLines)
{
    TARN_REQUIRE_DB();
    db::ColumnFacts& facts = c().columnFacts();
    for (const char* column : {"INV_ITEM_CODE", "INV_ITEM_NAME", "UNIT_CODE"})
        EXPECT_EQ(facts.maxLength(QStringLiteral("OM_So_Lines_BACK"), QLatin1String(column)),
                  facts.maxLength(QStringLiteral("OM_So_Lines"), QLatin1String(column)))
            << column;
}

TEST_F(OrderStopData, ATemplateTakesTheLinesShownNumberedByTen)
{
    TARN_REQUIRE_DB();
    // The leading blank and the quote must survive into stdCode unchanged. The call returns the
    // new header's key, which the queries below use to find its rows.
    const QVariant made = data->SaveAsTemplate(1, false, QStringLiteral(" T'1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT stdCode, std_NAME, CREATED_BY FROM OM_SO_STD_Main WHERE ID = ") + made.toString()),
              QStringList{QStringLiteral(" T'1/来源于： SO-A1/7")});
    // Item 12 has no drawing number, item 13 a blank one: both empty.
    EXPECT_EQ(rows(QStringLiteral("SELECT Serial_Num, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, MAP_NO, "
                                  "SPECIFICATION, QUANTITY_NEED FROM OM_SO_STD_Detail WHERE MainID = ") +
                   made.toString() + QStringLiteral(" ORDER BY Serial_Num")),
              (QStringList{QStringLiteral("10/11/P11/name P11/PCS/DWG-11/spec/10"),
                           QStringLiteral("20/12/P12/name P12/PCS//spec/4"),
                           QStringLiteral("30/13/P13/name P13/PCS//spec/3")}));
    EXPECT_EQ(state(1), QStringLiteral("4"));   // the order stays as it is

    // Narrowed to the lines shown: two lines, still 10 and 20.
    const QVariant narrowed = data->SaveAsTemplate(1, true, QStringLiteral("T2"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Serial_Num, INV_ITEM_ID FROM OM_SO_STD_Detail WHERE MainID = ") +
                   narrowed.toString() + QStringLiteral(" ORDER BY Serial_Num")),
              (QStringList{QStringLiteral("10/11"), QStringLiteral("20/13")}));
}

TEST_F(OrderStopData, ATemplateWhoseLinesCannotBeStoredLeavesNoHeader)
{
    TARN_REQUIRE_DB();
    // The lines' statement fails after the header's (the items it reads are gone).
    c().exec(QStringLiteral("ALTER TABLE inv_items RENAME TO inv_items_away"));
    EXPECT_THROW(data->SaveAsTemplate(1, false, QStringLiteral("T3")), db::DbError);
    // The header's insert had already succeeded when the lines failed, so an empty table here
    // shows that both are stored together or not at all.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SO_STD_Main")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SO_STD_Detail")), 0);
    // Puts the table back for whatever uses this database next. The checks above are EXPECT and
    // not ASSERT, so a failing one still reaches this line.
    c().exec(QStringLiteral("ALTER TABLE inv_items_away RENAME TO inv_items"));
}

// Needs no database, because the colour functions take the current day as an argument. The cases
// sit on the borders: a standard line turns red only before today, so 20 May itself has no colour,
// and a forecast is blue up to 22 May but no longer on 23 May, three days ahead.
TEST(OrderStopColours, ForecastsDueSoonAreBlueAndLateLinesRed)
{
    const QDate today(2024, 5, 20);
    const auto at = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
    const struct {
        int type;
        QDateTime requested;
        QColor colour;
    } cases[] = {
        {1, at(2024, 5, 19), QColor(Qt::red)},
        {1, at(2024, 5, 20), QColor()},
        {1, at(2024, 5, 22), QColor()},
        {10, at(2024, 5, 19), QColor(Qt::blue)},   // a forecast: blue instead of red
        {10, at(2024, 5, 22), QColor(Qt::blue)},   // within 3 days
        {10, at(2024, 5, 23), QColor()},
        {1, QDateTime(), QColor()},
    };
    for (const auto& k : cases)
        EXPECT_EQ(TSoStopData::LineColour(k.type, k.requested, today), k.colour)
            << k.type << " " << k.requested.toString().toStdString();

    const QDateTime none;
    // Red comes from a third date after the first (2 June against 1 June), from a second date
    // after the first (3 June), or from a third date already past with only 3 of 5 received. With
    // 5 of 5 received the past date no longer counts.
    EXPECT_EQ(TSoStopData::WorkOrderColour(at(2024, 6, 1), none, at(2024, 6, 2), 5, 0, today), QColor(Qt::red));
    EXPECT_EQ(TSoStopData::WorkOrderColour(at(2024, 6, 1), at(2024, 6, 3), at(2024, 5, 30), 5, 0, today), QColor(Qt::red));
    EXPECT_EQ(TSoStopData::WorkOrderColour(at(2024, 6, 1), none, at(2024, 5, 19), 5, 3, today), QColor(Qt::red));
    EXPECT_EQ(TSoStopData::WorkOrderColour(at(2024, 6, 1), none, at(2024, 5, 19), 5, 5, today), QColor());
    EXPECT_EQ(TSoStopData::WorkOrderColour(at(2024, 6, 1), none, at(2024, 5, 30), 5, 0, today), QColor());
}

TEST_F(OrderStopData, TheOrderPrintsOnItsShippedTemplate)
{
    TARN_REQUIRE_DB();
    const db::DataSet rows = data->PrintRows(1);
    ASSERT_EQ(rows.rowCount(), 3);

    const test::PrintedTemplate printed = test::PrintShippedTemplate(QString::fromLatin1(sales::SoStopTemplate), rows);
    ASSERT_TRUE(printed.error.isEmpty()) << printed.error.toStdString();
    ASSERT_EQ(printed.pages, 1);
    // 10 + 4 + 3 pieces at 11.7.
    for (const char* expected : {"SO-A1", "PO-SO-A1", "客户C01", "P12", "2024-06-30", "117.00", "198.90", "共 3 项"})
        EXPECT_TRUE(printed.firstPage.contains(QString::fromUtf8(expected))) << expected << " in " << printed.firstPage.toStdString();
    EXPECT_TRUE(printed.pdf);
}

} // namespace
