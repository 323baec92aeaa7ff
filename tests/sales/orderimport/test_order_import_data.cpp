// The order import without its window: the checking pass over a table of sheets, and the
// writing pass on a connection of its own (as the long run's worker has it) over a sheet that
// meets every outcome: new orders and lines, the second row of a line winning, shipped lines,
// unknown, ended and locked customers and orders, items missing from the item master, old
// order dates, prices kept as given, and a text too long for its column.
#include "OrderImportRows.h"
#include "orders/OrderDataFixture.h"
#include "sales/orderimport/TSoOrderImport.h"

using namespace tarn;
using sales::TSoOrderImport;
using test::SoImportRows;
using test::SoSheetRow;

namespace {

// Sheets go through the import here on two connections. The plan is made with the fixture's data
// module, the writing pass gets the separate worker connection, and the tests read the tables back
// through c(). Base SetUp has to finish first, since it provides the customer, the items and the
// session that the plan is matched against.
class OrderImportData : public test::OrderDataTest {
protected:
    void SetUp() override
    {
        OrderDataTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be asked for here
        // before the database is used.
        if (IsSkipped())
            return;
        worker = db->connect();
    }
    // Plans with the edit right and writes at once. Check is not called, so the rows reach the
    // plan exactly as the test gives them. The result is filled by reference during Write.
    sales::TSoImportResult import(const QList<SoSheetRow>& rows)
    {
        const sales::TSoImportPlan plan = TSoOrderImport::Plan(*dm, SoImportRows(rows), true);
        sales::TSoImportResult result;
        TSoOrderImport::Write(*dm, *worker, plan, result);
        return result;
    }
    QString importMsg(const char* key) { return msg(TSoOrderImport::Section, key); }
    // One text per outcome, in the order of the outcomes, so a test can compare them with its rows
    // position by position.
    static QStringList texts(const sales::TSoImportResult& result)
    {
        QStringList out;
        for (const auto& o : result.outcomes)
            out << o.text;
        return out;
    }
    // The lines of an order by customer order number: item/quantity/untaxed/taxed/delivery date.
    QStringList linesOf(const QString& orderNo)
    {
        QStringList out;
        // Ordering by line ID keeps the list stable, so the expected lines can be written in the
        // order they were stored.
        db::Query q = c().query(QStringLiteral("SELECT l.INV_ITEM_CODE, l.ORDER_QUANTITY, l.UNIT_PRICE_NoTax, l.UNIT_PRICE, "
                                               "l.REQUESTED_DATE_CUR FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                               "WHERE h.PURCHASE_ORDER_CODE = ? ORDER BY l.ID"),
                                {orderNo});
        // QString::number gives six significant digits by default, so a price stored as 30 / 1.17
        // = 25.64102... reads 25.641, and a quantity of 12.0 reads 12.
        while (q.next())
            out << QStringLiteral("%1/%2/%3/%4/%5")
                       .arg(q.value(0).toString(), QString::number(q.value(1).toDouble()),
                            QString::number(q.value(2).toDouble()), QString::number(q.value(3).toDouble()),
                            q.value(4).toDateTime().date().toString(Qt::ISODate));
        return out;
    }
    // Columns of the order with the lowest ID under this number, joined by "|". An unknown number
    // gives "(none)", so a failed comparison shows that the order itself is absent.
    QString header(const QString& orderNo, const char* columns)
    {
        // Column names cannot be bound as parameters, so they go into the statement text; the
        // order number is bound.
        db::Query q = c().query(QStringLiteral("SELECT %1 FROM OM_So_Headers WHERE PURCHASE_ORDER_CODE = ? ORDER BY ID")
                                    .arg(QString::fromLatin1(columns)),
                                {orderNo});
        if (!q.next())
            return QStringLiteral("(none)");
        QStringList values;
        // Goes by the columns the query returned, so callers can ask for any number of them.
        // Trimming drops padding, and a NULL reads as empty text.
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString().trimmed();
        return values.join(QLatin1Char('|'));
    }
    // Compares by day only; the time stored with the order date is dropped.
    QDate orderDate(const QString& orderNo)
    {
        return c().scalar(QStringLiteral("SELECT DATE_ORDERED FROM OM_So_Headers WHERE PURCHASE_ORDER_CODE = ?"), {orderNo})
            .toDateTime()
            .date();
    }

    // Owned by the fixture and closed with it. It stays null when SetUp was skipped.
    std::unique_ptr<db::Connection> worker;
};

// Every sheet here ends in a row with a blank order number, so Check has something to refuse in
// each case. The row it names tells whether the case row was stopped or passed.
TEST_F(OrderImportData, TheCheckingPassStopsAtTheFirstBrokenRowWithItsMessage)
{
    struct Case {
        // Printed with each failed expectation, since all cases share the same lines of test code.
        const char* what;
        SoSheetRow bad;
        const char* key; // nullptr: the sheet passes
    };
    // A case changes only the fields it names; the others keep the defaults of a good row. Two
    // spaces count as blank, and a price or quantity may be zero or above but not below: "-0.01"
    // is refused, while "0" passes as a price.
    const Case cases[] = {
        {"blank customer order number", {.orderNo = QString()}, "MSG17"},
        {"blank customer", {.customer = QStringLiteral("  ")}, "MSG17"},
        {"blank item", {.item = QString()}, "MSG18"},
        {"blank quantity", {.quantity = QString()}, "MSG18"},
        {"blank untaxed price", {.untaxed = QString()}, "MSG18"},
        {"blank taxed price", {.taxed = QString()}, "MSG18"},
        {"blank delivery date", {.delivery = QString()}, "MSG18"},
        {"negative quantity", {.quantity = QStringLiteral("-1")}, "MSG19"},
        {"price that is no number", {.untaxed = QStringLiteral("12元")}, "MSG19"},
        {"negative taxed price", {.taxed = QStringLiteral("-0.01")}, "MSG19"},
        {"date with dots", {.delivery = QStringLiteral("30.06.2024")}, "MSG19"},
        {"date before 1927-05-18", {.delivery = QStringLiteral("1927-05-17")}, "MSG19"},
        {"date that does not exist", {.delivery = QStringLiteral("2024-02-30")}, "MSG19"},
        {"date with slashes", {.delivery = QStringLiteral("2024/6/30")}, nullptr},
        {"date with its time, zero prices", {.untaxed = QStringLiteral("0"), .taxed = QStringLiteral("0"),
                                             .delivery = QStringLiteral("2024-06-30 00:00:00")}, nullptr},
        {"order date not checked", {.orderDate = QStringLiteral("soon")}, nullptr},
    };
    for (const Case& k : cases) {
        // The broken row is row 7, after five good ones.
        const auto refusal = TSoOrderImport::Check(SoImportRows({{}, {}, {}, {}, {}, k.bad, {.orderNo = QString()}}));
        // The refusal is dereferenced below, so the test must stop here when there is none.
        ASSERT_TRUE(refusal) << k.what;
        // The first entry is sheet row 2, below the titles, so the sixth is row 7 and the closing
        // row is row 8. A broken case stops at 7 with its own message; a passing one lets the
        // check run on to 8, which answers MSG17 for its blank order number.
        EXPECT_EQ(refusal->sheetRow, k.key ? 7 : 8) << k.what;
        EXPECT_STREQ(refusal->key, k.key ? k.key : "MSG17") << k.what;
    }
    // Only a sheet without any broken row returns no refusal.
    EXPECT_FALSE(TSoOrderImport::Check(SoImportRows({{}, {.delivery = QStringLiteral("2024/06/30")}})));
}

// The limit is counted back from the date passed in, so the fixed day makes the results
// independent of the clock.
TEST_F(OrderImportData, OrderDatesOlderThan2000DaysOrUnreadableBecomeTheSessionDate)
{
    const QDate today(2024, 5, 20);
    // Eighty days back, well inside the limit, so the sheet's date is kept.
    EXPECT_EQ(TSoOrderImport::OrderDate(QStringLiteral("2024-03-01"), today), QDate(2024, 3, 1));
    // The limit itself still counts as recent: 2000 days before 2024-05-20 is 2018-11-28, which is
    // kept, while one day earlier, 2018-11-27, becomes the session date.
    EXPECT_EQ(TSoOrderImport::OrderDate(today.addDays(-2000).toString(Qt::ISODate), today), today.addDays(-2000));
    EXPECT_EQ(TSoOrderImport::OrderDate(today.addDays(-2001).toString(Qt::ISODate), today), today);
    EXPECT_EQ(TSoOrderImport::OrderDate(QStringLiteral("2010/08/18"), today), today);
    EXPECT_EQ(TSoOrderImport::OrderDate(QString(), today), today);
}

TEST_F(OrderImportData, EveryRowGetsItsOutcomeAndOnlyWritableRowsChangeTheOrders)
{
    TARN_REQUIRE_DB();
    // C09 exists but ended before the session date of 2024-05-20. C77 is not stored at all, and
    // both are expected to give the same message.
    c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, END_DATE) VALUES (9, 'C09', '停用', '2024-01-01 00:00:00')"));
    // Stored orders of C01, by customer order number.
    const auto stored = [this](int id, const QString& orderNo, const QString& state) {
        // The fixture stores every order under the number PO1, so each gets its own number
        // afterwards; otherwise the sheet rows could not be matched to a particular order.
        order(id, state);
        c().exec(QStringLiteral("UPDATE OM_So_Headers SET PURCHASE_ORDER_CODE = ? WHERE ID = ?"), {orderNo, id});
    };
    stored(50, QStringLiteral("PO-AUDIT"), QStringLiteral("2"));
    line(501, 50, 11, 5, 117);
    stored(60, QStringLiteral("PO-SHIP"), QStringLiteral("NEW"));
    // Five of the eight pieces are already shipped, which is what makes the sheet's row for this
    // line fail with MSG21.
    line(601, 60, 12, 8, 30, 5);
    stored(70, QStringLiteral("PO-REL"), QStringLiteral("4"));
    line(701, 70, 11, 1, 117);
    stored(80, QStringLiteral("PO-PLAN"), QStringLiteral("NEW"));
    // The OMPLAN line holds item P01 while the sheet brings P02, so the refusal comes from the
    // order as a whole and not from the line being changed.
    line(801, 80, 11, 1, 117, 0, QStringLiteral("OMPLAN"));

    // Fields left out fall back to customer C01, order PO-A, item P01, quantity 10. The first row
    // therefore creates PO-A with P01, the second overwrites that same line with 12 pieces at 7
    // and 8, and the third adds P02 to the order the first one made.
    const sales::TSoImportResult result = import({
        {.orderDate = QStringLiteral("2010-01-01"), .untaxed = QStringLiteral("8.5"), .taxed = QStringLiteral("9.95")},
        {.quantity = QStringLiteral("12"), .untaxed = QStringLiteral("7"), .taxed = QStringLiteral("8"),
         .delivery = QStringLiteral("2024/07/01")},
        {.orderDate = QStringLiteral("2024-05-01"), .item = QStringLiteral("P02"), .quantity = QStringLiteral("3")},
        {.customer = QStringLiteral("C09"), .orderNo = QStringLiteral("PO-X")},
        {.customer = QStringLiteral("C77"), .orderNo = QStringLiteral("PO-X")},
        {.item = QStringLiteral("NOPE")},
        {.orderNo = QStringLiteral("PO-SHIP"), .item = QStringLiteral("P02"), .quantity = QStringLiteral("1")},
        {.orderNo = QStringLiteral("PO-AUDIT"), .quantity = QStringLiteral("6")},
        {.orderNo = QStringLiteral("PO-REL")},
        {.orderNo = QStringLiteral("PO-PLAN"), .item = QStringLiteral("P02")},
        {.orderNo = QStringLiteral("PO-B"), .orderDate = QStringLiteral("2024-03-01"), .salesman = QStringLiteral("li"),
         .planNo = QStringLiteral("PLAN-7"), .item = QStringLiteral("P02"), .cstItemCode = QStringLiteral("K-2"),
         .cstItemName = QStringLiteral("客户件"), .remark = QStringLiteral("加急")},
    });
    EXPECT_EQ(texts(result),
              (QStringList{importMsg("MSG24"), importMsg("MSG23"), importMsg("MSG24"), importMsg("MSG20"), importMsg("MSG20"),
                           importMsg("MSG28"), importMsg("MSG21"), importMsg("MSG23"), importMsg("MSG29"), importMsg("MSG29"),
                           importMsg("MSG24")}));
    // Rows 1, 2, 3, 8 and 11 of the list count as written. The second counts although it only
    // replaced what the first had stored.
    EXPECT_EQ(result.written, 5);
    // Set because PO-AUDIT was in state 2 and its changed line put it back to NEW.
    EXPECT_TRUE(result.stateReset);
    // Two missing texts would compare equal as empty strings, so the outcomes above prove
    // something only if each message really has a text.
    for (const char* key : {"MSG20", "MSG21", "MSG23", "MSG24", "MSG28", "MSG29"})
        EXPECT_FALSE(importMsg(key).isEmpty()) << key;

    // One order for PO-A: the second row won its line, prices as given, the old date replaced.
    EXPECT_EQ(linesOf(QStringLiteral("PO-A")),
              (QStringList{QStringLiteral("P01/12/7/8/2024-07-01"), QStringLiteral("P02/3/100/117/2024-06-30")}));
    // The sheet names the customer by code only; the ID, name and both addresses come from the
    // customer record, and the last value is the operator's ID, 7.
    EXPECT_EQ(header(QStringLiteral("PO-A"), "CUSTOMER_ID, CUSTOMER_CODE, CUSTOMER_NAME, SITE_SHIP_TO, SITE_INVOICE_TO, "
                                             "SalesAgentName, CURRENT_STATE, ORDER_TYPE, CREATED_BY"),
              QStringLiteral("1|C01|客户C01|ship to|bill to|zhang|NEW|1|7"));
    // The first row's 2010-01-01 is past the 2000 days, so the session date is stored. The third
    // row's 2024-05-01 is recent enough but does not change the date of an order that already
    // exists.
    EXPECT_EQ(orderDate(QStringLiteral("PO-A")), QDate(2024, 5, 20));
    EXPECT_FALSE(header(QStringLiteral("PO-A"), "ORDER_CODE").isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE PURCHASE_ORDER_CODE = 'PO-A'")), 1);
    // Quantity 12 picks out the line of PO-A among all lines of P01. Name, unit, specification and
    // the unit cost of 50 come from the item master, not from the sheet.
    EXPECT_EQ(rows(QStringLiteral("SELECT INV_ITEM_ID, INV_ITEM_NAME, UNIT_CODE, SPECIFICATION, ItemUnitCost, OP_STATE, CUR_STATE "
                                  "FROM OM_So_Lines WHERE INV_ITEM_CODE = 'P01' AND ORDER_QUANTITY = 12")),
              QStringList{QStringLiteral("11/name P01/PCS/spec/50/NEW/NEW")});
    // The new order of the last row: its own date, salesman and the optional columns.
    EXPECT_EQ(header(QStringLiteral("PO-B"), "SalesAgentName"), QStringLiteral("li"));
    EXPECT_EQ(orderDate(QStringLiteral("PO-B")), QDate(2024, 3, 1));
    // The customer's plan number is stored in CstAddedInfo and the remark in DESCRIPTION.
    EXPECT_EQ(rows(QStringLiteral("SELECT l.CstAddedInfo, l.cstItemCode, l.cstItemName, l.DESCRIPTION FROM OM_So_Lines l "
                                  "JOIN OM_So_Headers h ON h.ID = l.HEADER_ID WHERE h.PURCHASE_ORDER_CODE = 'PO-B'")),
              QStringList{QStringLiteral("PLAN-7/K-2/客户件/加急")});

    // Skipped rows changed nothing; the order waiting for audit came back into entry.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE PURCHASE_ORDER_CODE = 'PO-X'")), 0);
    // Still the fixture's line: quantity 8, untaxed 30 / 1.17, and the date 2024-06-01 instead of
    // the sheet's 2024-06-30.
    EXPECT_EQ(linesOf(QStringLiteral("PO-SHIP")), QStringList{QStringLiteral("P02/8/25.641/30/2024-06-01")});
    // An unknown item must not leave a line without a code either.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE INV_ITEM_CODE = 'NOPE' OR INV_ITEM_CODE IS NULL")), 0);
    EXPECT_EQ(state(50), QStringLiteral("NEW"));
    // The quantity went from 5 to 6, and the sheet's prices and delivery date came with it,
    // replacing the fixture's 2024-06-01.
    EXPECT_EQ(linesOf(QStringLiteral("PO-AUDIT")), QStringList{QStringLiteral("P01/6/100/117/2024-06-30")});
    EXPECT_EQ(state(70), QStringLiteral("4"));
    EXPECT_EQ(linesOf(QStringLiteral("PO-REL")), QStringList{QStringLiteral("P01/1/100/117/2024-06-01")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE HEADER_ID = 80")), 1);
    // The changed and new lines are logged as the order list logs them.
    EXPECT_TRUE(logged(msg("dmSchdule", "MSG01") + QStringLiteral("'P02'")));
}

// Each row stands or falls alone: the second shares PO-A with the first and fails without undoing
// it, and the third fails on the order header itself.
TEST_F(OrderImportData, ARowWithATextTooLongForItsColumnIsSkippedAndTheOthersLand)
{
    TARN_REQUIRE_DB();
    const sales::TSoImportResult result = import({
        {.orderNo = QStringLiteral("PO-A")},
        {.orderNo = QStringLiteral("PO-A"), .item = QStringLiteral("P02"), .remark = QString(101, QLatin1Char('x'))},
        {.orderNo = QString(51, QLatin1Char('N'))},
        {.orderNo = QStringLiteral("PO-C"), .item = QStringLiteral("P02")},
    });
    const QStringList outcomes = texts(result);
    // The positions are read one by one below, so a wrong count has to end the test here.
    ASSERT_EQ(outcomes.size(), 4);
    EXPECT_EQ(outcomes.at(0), importMsg("MSG24"));
    // The outcome of a refused row is not one of the fixed messages but a text naming the column,
    // whose letter case is left open.
    EXPECT_TRUE(outcomes.at(1).contains(QStringLiteral("DESCRIPTION"), Qt::CaseInsensitive)) << outcomes.at(1).toStdString();
    EXPECT_TRUE(outcomes.at(2).contains(QStringLiteral("PURCHASE_ORDER_CODE"), Qt::CaseInsensitive))
        << outcomes.at(2).toStdString();
    EXPECT_EQ(outcomes.at(3), importMsg("MSG24"));
    EXPECT_EQ(linesOf(QStringLiteral("PO-A")), QStringList{QStringLiteral("P01/10/100/117/2024-06-30")});
    // The two are PO-A and PO-C.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers")), 2) << "the refused new order left no header";
}

// Planning without the right still succeeds; it is Write that throws, before any order header is
// stored.
TEST_F(OrderImportData, WithoutTheEditRightNothingIsWritten)
{
    TARN_REQUIRE_DB();
    const sales::TSoImportPlan plan = TSoOrderImport::Plan(*dm, SoImportRows({{}}), false);
    sales::TSoImportResult result;
    EXPECT_THROW(TSoOrderImport::Write(*dm, *worker, plan, result), db::DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers")), 0);
}

} // namespace
