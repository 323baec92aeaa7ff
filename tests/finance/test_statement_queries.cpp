// Finance's statement and open-item queries on both databases: searched numbers and columns
// taken literally, the open-item filter and its customer order number, the in-transit and
// receipt-line queries, and the monthly money plan's sums.
#include "ReceivablesFixture.h"
#include "finance/statementqueries/StatementQueries.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

using namespace tarn;
using namespace tarn::finance;

namespace {

// Adds two helpers to the receivables fixture: texts runs a query and returns one column in a
// fixed order, and delivered lays down the whole chain from sales order to statement line. The
// tests then compare short lists of document numbers, so a missing or extra row shows at once. The
// listing queries return only SQL and values; nothing reaches the database until the helper or the
// test runs them.
class StatementQueriesTest : public test::ReceivablesTest {
protected:
    // The column of the rows in the order of `order` (the statements have none of their own).
    QStringList texts(const LedgerQuery& q, const QString& column, const QString& order = QStringLiteral("id"))
    {
        QStringList out;
        // The query becomes a derived table, which some databases accept only with an alias and
        // without an ORDER BY inside, so the order is added outside. Its text is joined into the
        // SQL as it stands: pass column names only.
        db::Query rows = c().query(QStringLiteral("SELECT * FROM (") + q.sql + QStringLiteral(") t ORDER BY ") + order, q.values);
        while (rows.next())
            out << rows.text(column);
        return out;
    }
    // A sales order (customer order number `poCode`) with one line delivered on `day`,
    // that line on a receivable statement with `collected` of its amount qty x price.
    void delivered(int id, const char* customer, const QDateTime& day, double qty, double price, double collected,
                   const char* poCode = "", const char* item = "P1")
    {
        // One id serves the order, its line, the delivery, its detail and the statement line, so
        // joins can be followed by number and an id can be used once per test. Document numbers
        // follow from it: id 2 gives SO2 and DL2.
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (id, ORDER_CODE, PURCHASE_ORDER_CODE, DATE_ORDERED, CURRENT_STATE) "
                                "VALUES (?, ?, ?, ?, '5')"),
                 {id, QStringLiteral("SO%1").arg(id), QString::fromLatin1(poCode), day});
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, ORDER_QUANTITY, SHIPPED_QUANTITY, "
                                "UNIT_PRICE, REQUESTED_DATE_CUR) VALUES (?, ?, 1, ?, ?, ?, ?)"),
                 {id, id, qty, qty, price, day});
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, OPERATE_TYPE, Transaction_type, "
                                "DOC_CREATED_DATE, CREATION_DATE, INV_DOC_CODE, VENDOR_CODE, vendor_name) "
                                "VALUES (?, 'SO', 'O', ?, ?, ?, ?, '客户')"),
                 {id, day, day, QStringLiteral("DL%1").arg(id), QString::fromLatin1(customer)});
        // The price passed in includes tax; the one without tax is derived from it at 13%.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, SOURCE_LINE_ID, "
                                "QTY_FIN_AFFIRM, Price_Of_Unit_FIN, Price_Of_Unit_FIN_Notax) VALUES (?, ?, 1, ?, ?, ?, ?, ?)"),
                 {id, id, QString::fromLatin1(item), id, qty, price, price / 1.13});
        // The line is put under statement 1, so a test has to create that statement itself, as the
        // callers do with an empty arStatement.
        c().exec(QStringLiteral("INSERT INTO FnArInvoiceDetail (id, MainID, Line, sourceLineID, SendQty, Price, RecMoney) "
                                "VALUES (?, 1, ?, ?, ?, ?, ?)"),
                 {id, id, id, qty, price, collected});
    }
};

// The searched text is found inside the number whatever its case, and is read neither as SQL nor
// as a pattern: a quote or a percent sign finds only AP'%9, which contains both. An empty or blank
// box sets no filter.
TEST_F(StatementQueriesTest, NumbersAreSearchedLiterallyAndABlankBoxListsEveryStatement)
{
    for (const auto& [id, code, state] : {std::tuple{1, "AP-001", 1}, {2, "AP-002", 3}, {3, "AP'%9", 5}})
        c().exec(QStringLiteral("INSERT INTO FnApInvoice (id, InvCode, curState) VALUES (?, ?, ?)"),
                 {id, QString::fromLatin1(code), state});
    // RV9 belongs to statement 1 and must not turn up among the lines of statement 2.
    c().exec(QStringLiteral("INSERT INTO FnApInvoiceDetail (id, MainID, Line, PoRvNo, Pay) VALUES (11, 2, 2, 'RV2', 5), "
                            "(12, 2, 1, 'RV1', 0), (13, 1, 1, 'RV9', 0)"));
    const struct { const char* text; QStringList found; } cases[] = {
        {"", {"AP-001", "AP-002", "AP'%9"}},
        {"  ", {"AP-001", "AP-002", "AP'%9"}},
        {"002", {"AP-002"}},
        {"'", {"AP'%9"}},
        {"%", {"AP'%9"}},
        {"ap-", {"AP-001", "AP-002"}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(texts(StatementQueries::ApStatements(QString::fromLatin1(k.text)), QStringLiteral("InvCode")), k.found) << k.text;
    // The SQL comes with the statement id still to be bound; the caller supplies it through
    // values, here statement 2.
    LedgerQuery lines = StatementQueries::ApStatementLines();
    lines.values = {2};
    EXPECT_EQ(texts(lines, QStringLiteral("PoRvNo"), QStringLiteral("Line")), (QStringList{"RV1", "RV2"}));

    c().exec(QStringLiteral("INSERT INTO FnApPay1 (id, PayCode, curState) VALUES (1, 'PAY1', 1), (2, 'PAY2', 2)"));
    EXPECT_EQ(texts(StatementQueries::ApPayments(QStringLiteral("Y2")), QStringLiteral("PayCode")), QStringList{"PAY2"});
    arStatement(7, 1, QDateTime(QDate(2024, 3, 1), QTime(8, 0)), {{10, 0}});
    EXPECT_EQ(texts(StatementQueries::ArStatements(QString()), QStringLiteral("InvCode")), QStringList{"ARI7"});
}

// The lower bound is midnight: receipt 1, created at 00:00 on 1 February, is listed, and receipt
// 2, one minute earlier, is not, though it has the same customer. Codes are compared without
// regard to case, so c01 finds C01.
TEST_F(StatementQueriesTest, ReceiptsAreSearchedInTheChosenColumnFromTheStartOfTheFirstDay)
{
    receipt(1, 1, 1250.5);
    receipt(2, 1, 300);
    receipt(3, 2, 1250);
    c().exec(QStringLiteral("UPDATE FnReceipt SET CustomerCode = ?, CREATION_DATE = ? WHERE id = ?"),
             {QStringLiteral("C01"), QDateTime(QDate(2024, 2, 1), QTime(0, 0)), 1});
    c().exec(QStringLiteral("UPDATE FnReceipt SET CustomerCode = ?, CREATION_DATE = ? WHERE id = ?"),
             {QStringLiteral("C01"), QDateTime(QDate(2024, 1, 31), QTime(23, 59)), 2});
    c().exec(QStringLiteral("UPDATE FnReceipt SET CustomerCode = ?, CREATION_DATE = ? WHERE id = ?"),
             {QStringLiteral("C02"), QDateTime(QDate(2024, 2, 3), QTime(9, 0)), 3});
    const QDate from(2024, 2, 1);
    EXPECT_EQ(texts(StatementQueries::Receipts(from, QStringLiteral("CustomerCode"), QString()), QStringLiteral("RecCode")),
              (QStringList{"REC1", "REC3"}));
    EXPECT_EQ(texts(StatementQueries::Receipts(from, QStringLiteral("CustomerCode"), QStringLiteral("c01")), QStringLiteral("RecCode")),
              QStringList{"REC1"});
    // Money is searched as text: 1250 is found in both 1250.5 and 1250, and .5 only in the first.
    EXPECT_EQ(texts(StatementQueries::Receipts(from, QStringLiteral("Money"), QStringLiteral("1250")), QStringLiteral("RecCode")),
              (QStringList{"REC1", "REC3"}));
    EXPECT_EQ(texts(StatementQueries::Receipts(from, QStringLiteral("Money"), QStringLiteral(".5")), QStringLiteral("RecCode")),
              QStringList{"REC1"});
    // A column name cannot be bound as a value, so it has to be one the query knows. This one is
    // refused while the SQL is being built, before it could be run.
    EXPECT_THROW(StatementQueries::Receipts(from, QStringLiteral("1=1 OR Money"), QStringLiteral("x")), db::DbError);

    // The second argument is the label to fall back on. Money has none of its own and gets it back
    // unchanged, while CustomerName shares the label of the customer code.
    EXPECT_EQ(StatementQueries::ReceiptFieldLabel(QStringLiteral("RecCode"), QStringLiteral("客户编码：")), QStringLiteral("收款单号:"));
    EXPECT_EQ(StatementQueries::ReceiptFieldLabel(QStringLiteral("CustomerName"), QStringLiteral("收款单号:")), QStringLiteral("客户编码:"));
    EXPECT_EQ(StatementQueries::ReceiptFieldLabel(QStringLiteral("Money"), QStringLiteral("收款单号:")), QStringLiteral("收款单号:"));
}

// A line is hidden once the money received reaches quantity x price, compared in cents. Delivery 5
// needs the rounding: 3 x 0.1 is slightly more than 0.3 in binary floating point, so the line
// would otherwise look open. Delivery 2 has 40 of 100 and stays. The last day counts to its end:
// 23:59:59 on 5 March is in, 00:00 on 6 March is out.
TEST_F(StatementQueriesTest, OpenItemsHideLinesCollectedInFullAndFilterByCustomerItemAndWholeDays)
{
    arStatement(1, 1, QDateTime(QDate(2024, 3, 1), QTime(8, 0)), {});
    delivered(1, "C01", QDateTime(QDate(2024, 3, 1), QTime(0, 0)), 2, 50, 100);      // collected in full
    delivered(2, "C01", QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)), 2, 50, 40); // partly
    delivered(3, "C02", QDateTime(QDate(2024, 3, 3), QTime(12, 0)), 1, 70, 0, "", "Q7");
    delivered(4, "C01", QDateTime(QDate(2024, 3, 6), QTime(0, 0)), 1, 10, 0);        // after the range
    delivered(5, "C01", QDateTime(QDate(2024, 3, 2), QTime(0, 0)), 3, 0.1, 0.3);     // in full, to the cent
    const auto listed = [this](const StatementQueries::LineFilter& f) {
        return texts(StatementQueries::OpenDeliveryLines(c().dialect(), f), QStringLiteral("INV_DOC_CODE"), QStringLiteral("sendDate"));
    };
    StatementQueries::LineFilter f;
    f.from = QDate(2024, 3, 1);
    f.to = QDate(2024, 3, 5);
    EXPECT_EQ(listed(f), (QStringList{"DL3", "DL2"}));
    // This lifts only the test for full collection. The dates still apply, so delivery 4 stays
    // out.
    f.showAll = true;
    EXPECT_EQ(listed(f), (QStringList{"DL1", "DL5", "DL3", "DL2"}));
    // Code and name are joined by two underscores, and only the code in front of them is used for
    // the filter.
    f.party = StatementQueries::PartyCodeOf(QStringLiteral("C01__甲客户"));
    EXPECT_EQ(listed(f), (QStringList{"DL1", "DL5", "DL2"}));
    // Taken as a value, the whole text is a code that no customer has. Joined into the SQL, it
    // would have listed every customer.
    f.party = QStringLiteral("C01' OR '1'='1");
    EXPECT_TRUE(listed(f).isEmpty());
    f.party.clear();
    // The item filter compares the start of the code in either case, so q finds Q7. The percent
    // sign that follows is an ordinary character, and no item code begins with it.
    f.itemPrefix = QStringLiteral("q");
    EXPECT_EQ(listed(f), QStringList{"DL3"});
    f.itemPrefix = QStringLiteral("%");
    EXPECT_TRUE(listed(f).isEmpty());

    // The empty filter has no dates and hides lines collected in full, so delivery 4 qualifies
    // here too. The row read is delivery 2: 2 x 50 = 100 to collect, 40 of it received, on the
    // order of the same id.
    db::Query row = c().query(StatementQueries::OpenDeliveryLines(c().dialect(), {}).sql, StatementQueries::OpenDeliveryLines(c().dialect(), {}).values);
    ASSERT_TRUE(row.next());
    EXPECT_DOUBLE_EQ(row.number(QStringLiteral("MoneyAll")), 100);
    EXPECT_DOUBLE_EQ(row.number(QStringLiteral("RecMoney")), 40);
    EXPECT_EQ(row.integer(QStringLiteral("orderID")), 2);
}

// An order that has a number keeps it, so PO-B is refused. A stored blank counts as no number, and
// a blank entry is refused as well; false therefore means here that the order was left as it was.
// An accepted entry is trimmed, and its quote is stored as typed.
TEST_F(StatementQueriesTest, ACustomerOrderNumberIsFilledInOnlyWhereThereIsNone)
{
    arStatement(1, 1, QDateTime(QDate(2024, 3, 1), QTime(8, 0)), {});
    delivered(1, "C01", QDateTime(QDate(2024, 3, 1), QTime(9, 0)), 1, 10, 0, "PO-A");
    delivered(2, "C01", QDateTime(QDate(2024, 3, 1), QTime(9, 0)), 1, 10, 0, " ");
    EXPECT_FALSE(StatementQueries::FillCustomerOrderNumber(c(), 1, QStringLiteral("PO-B")));
    EXPECT_FALSE(StatementQueries::FillCustomerOrderNumber(c(), 2, QStringLiteral("   ")));
    EXPECT_EQ(text(QStringLiteral("SELECT PURCHASE_ORDER_CODE FROM OM_So_Headers WHERE id = 2")), QString());
    EXPECT_TRUE(StatementQueries::FillCustomerOrderNumber(c(), 2, QStringLiteral(" PO'C ")));
    EXPECT_EQ(text(QStringLiteral("SELECT PURCHASE_ORDER_CODE FROM OM_So_Headers WHERE id = 1")), QStringLiteral("PO-A"));
    EXPECT_EQ(text(QStringLiteral("SELECT PURCHASE_ORDER_CODE FROM OM_So_Headers WHERE id = 2")), QStringLiteral("PO'C"));
}

// Unpaid money is confirmed quantity x price in cents less what was paid: 3 x 1.006 = 3.018,
// rounded to 3.02, less 3 leaves 0.02. Receipt 2 is paid in full, 2 x 10 - 20 = 0, and is listed
// all the same, unlike an open delivery line. Receipt 3 is on no statement and is left out. Orders
// in transit and open work orders follow on rows of their own.
TEST_F(StatementQueriesTest, ReceiptLinesOnStatementsShowWhatIsUnpaidAndOrdersInTransitWhatIsToCome)
{
    const QDateTime day(QDate(2024, 3, 2), QTime(10, 0));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, OPERATE_TYPE, Transaction_type, DOC_CREATED_DATE, "
                            "VENDOR_CODE, vendor_name, OPERATE_DOC_CODE) VALUES (1, 'PO', 'I', ?, '0100', '甲厂', 'RV1'), "
                            "(2, 'SC', 'I', ?, 'A10', '乙厂', 'RV2'), (3, 'PO', 'I', ?, 'A10', '乙厂', 'RV3')"),
             {day, day, day});
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, QTY_FIN_AFFIRM, "
                            "Price_Of_Unit_FIN, Price_Of_Unit_FIN_Notax) VALUES (1, 1, 1, 'P1', 3, 1.006, 1), "
                            "(2, 2, 2, 'S1', 2, 10, 9), (3, 3, 1, 'P1', 1, 5, 4)")); // line 3 on no statement
    c().exec(QStringLiteral("INSERT INTO FnApInvoiceDetail (id, MainID, sourceLineID, Pay) VALUES (1, 1, 1, 3), (2, 1, 2, 20)"));
    StatementQueries::LineFilter f;
    // With one day at both ends, a receipt at 10:00 is still inside, as the last day counts whole.
    f.from = f.to = day.date();
    const LedgerQuery lines = StatementQueries::UnpaidReceiptLines(c().dialect(), f);
    db::Query rows = c().query(QStringLiteral("SELECT * FROM (") + lines.sql + QStringLiteral(") t ORDER BY id"), lines.values);
    QStringList docs;
    QList<double> unpaid;
    while (rows.next()) {
        docs << rows.text(QStringLiteral("OPERATE_DOC_CODE"));
        unpaid << rows.number(QStringLiteral("ndPay"));
    }
    EXPECT_EQ(docs, (QStringList{"RV1", "RV2"}));
    ASSERT_EQ(unpaid.size(), 2);
    EXPECT_NEAR(unpaid[0], 0.02, 1e-9);
    EXPECT_NEAR(unpaid[1], 0, 1e-9);
    f.party = QStringLiteral("A10");
    EXPECT_EQ(texts(StatementQueries::UnpaidReceiptLines(c().dialect(), f), QStringLiteral("OPERATE_DOC_CODE")), QStringList{"RV2"});

    // Vendor A10 has one order in state 8 and one in state 7. The first is over for the in-transit
    // query, and its 5 open pieces are not listed; the second still counts.
    c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, STATUS_CODE) "
                            "VALUES (1, 1, '0100', '甲厂', '5'), (2, 2, 'A10', '乙厂', '8'), (3, 2, 'A10', '乙厂', '7')"));
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_CODE, QUANTITY_COMMITTED, QTY_RECEIVED) "
                            "VALUES (1, 1, 'P1', 10, 4), (2, 1, 'X1', 5, 5), (3, 2, 'P1', 5, 0), (4, 3, 'P2', 6, 0)"));
    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, STATUS_CODE) "
                            "VALUES (1, 2, 'A10', '乙厂', '6')"));
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_CODE, QUANTITY, QUANTITY_COMMITTED, QTY_RECEIVED) "
                            "VALUES (1, 1, 'S1', 8, 8, 3)"));
    // Order 1 has 10 - 4 = 6 of P1 to come and X1 complete, and order 3 has 6 of P2, which makes
    // two rows of 6. With neither vendor nor item given there is nothing to bind, so the SQL runs
    // without values. The added order relies on the query calling its order lines b.
    db::Query po = c().query(StatementQueries::InTransit(false, QString(), QString()).sql + QStringLiteral(" ORDER BY b.id"));
    QList<double> inTransit;
    while (po.next())
        inTransit << po.number(QStringLiteral("ndSendQty"));
    EXPECT_EQ(inTransit, (QList<double>{6, 6}));
    EXPECT_EQ(texts(StatementQueries::InTransit(false, QStringLiteral("A10"), QString()), QStringLiteral("ITEM_CODE")), QStringList{"P2"});
    EXPECT_EQ(texts(StatementQueries::InTransit(false, QString(), QStringLiteral("p1")), QStringLiteral("ITEM_CODE")), QStringList{"P1"});
    // The first argument switches from the PO tables to the SC tables, where 8 - 3 = 5 are still
    // to come.
    EXPECT_EQ(texts(StatementQueries::InTransit(true, QString(), QString()), QStringLiteral("ndSendQty")), QStringList{"5"});

    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, CUR_State, INV_ITEN_CODE) VALUES (1, '5', 'P1'), (2, '8', 'P1'), "
                            "(3, '7', 'Q1'), (4, '6', 'P2')"));
    // Work order 2 is in state 8 and stays hidden with or without an item; those in states 5, 6
    // and 7 are listed. P then drops order 3, whose item is Q1.
    EXPECT_EQ(texts(StatementQueries::OpenWorkOrders(QStringLiteral("P")), QStringLiteral("id")), (QStringList{"1", "4"}));
    EXPECT_EQ(texts(StatementQueries::OpenWorkOrders(QString()), QStringLiteral("id")), (QStringList{"1", "3", "4"}));
}

// Each month is one row, with the money done and still open for four kinds of document. March
// sales are two lines with 4 x 5 shipped and 6 x 5 open, 40 and 60 together; a query that merged
// equal rows would give 20 and 30. The April line has 1 x 100 shipped, but its open 2 x 100 counts
// as 0 because its order is in state 7.
TEST_F(StatementQueriesTest, TheMoneyPlanSumsEveryLineOfTheMonthAndCountsItemsWithoutLabourPricesAsZero)
{
    const QDateTime march(QDate(2024, 3, 10), QTime(0, 0)), april(QDate(2024, 4, 2), QTime(0, 0));
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (id, CURRENT_STATE) VALUES (1, '5'), (2, '7')"));
    // Two equal lines of one month, one partly shipped, and a closed order's open rest.
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, ORDER_QUANTITY, SHIPPED_QUANTITY, UNIT_PRICE, "
                            "REQUESTED_DATE_CUR) VALUES (1, 1, 10, 4, 5, ?), (2, 1, 10, 4, 5, ?), (3, 2, 3, 1, 100, ?)"),
             {march, march, april});
    // Order 2 is in state 8, so its received 1 x 1 counts and its open 9 do not. With order 1 that
    // makes 2 x 3 + 1 = 7 received and 8 x 3 = 24 open.
    c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, STATUS_CODE) VALUES (1, '5'), (2, '8')"));
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, QUANTITY_COMMITTED, QTY_RECEIVED, UNIT_PRICE, "
                            "POR_RECEIVE_DATE) VALUES (1, 1, 10, 2, 3, ?), (2, 2, 10, 1, 1, ?)"),
             {march, march});
    // The only line falls in April: 1 x 2 = 2 received and 3 x 2 = 6 open.
    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, STATUS_CODE) VALUES (1, '5')"));
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, QUANTITY, QTY_RECEIVED, UNIT_PRICE, POR_RECEIVE_DATE) "
                            "VALUES (1, 1, 4, 1, 2, ?)"),
             {april});
    // Work orders are valued at the sum of the two prices. Item 1 has 1.5 + 0.5 = 2, so 4 received
    // give 8 and 6 open give 12. Item 2 has no prices and adds nothing, and work order 3, in state
    // 9, has nothing received and its open 10 are not counted.
    c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT_PERSON = 1.5, INV_PRICE_UNIT_OTHER = 0.5 WHERE ID = 1"));
    c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT_PERSON = NULL, INV_PRICE_UNIT_OTHER = NULL WHERE ID = 2"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, CUR_State, POR, QTY_RECEIVED, Periods_Date) "
                            "VALUES (1, 1, '5', 10, 4, ?), (2, 2, '5', 10, 4, ?), (3, 1, '9', 10, 0, ?)"),
             {march, march, march});
    // This writes to the item table, so the zeros stay there. Prices that are set must survive it:
    // the 8 and 12 for work orders depend on those of item 1.
    StatementQueries::ZeroEmptyItemPrices(c());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE id = 2 AND INV_PRICE_UNIT_PERSON = 0 "
                                   "AND INV_PRICE_UNIT_OTHER = 0")),
              1);

    // RN puts the months in order, which the comparison row by row below needs.
    db::Query plan = c().query(StatementQueries::MoneyPlan(c().dialect()).sql + QStringLiteral(" ORDER BY RN"));
    struct Month { int yy, mm; double so, soOpen, po, poOpen, sc, scOpen, wip, wipOpen; };
    const Month expected[] = {{2024, 3, 40, 60, 6 + 1, 24, 0, 0, 8, 12}, {2024, 4, 100, 0, 0, 0, 2, 6, 0, 0}};
    for (const Month& m : expected) {
        ASSERT_TRUE(plan.next());
        EXPECT_EQ(plan.integer(QStringLiteral("yy")), m.yy);
        EXPECT_EQ(plan.integer(QStringLiteral("mm")), m.mm);
        // The differences are sales less the three costs. In March 40 - 7 - 0 - 8 = 25 is done and
        // 60 - 24 - 0 - 12 = 24 open, together 49. In April the open difference is negative, 0 - 6
        // = -6, and the total 98 - 6 = 92.
        const std::pair<const char*, double> sums[] = {
            {"soSendMny", m.so}, {"soNoSenMny", m.soOpen}, {"PoSendMny", m.po}, {"PoNoSendMny", m.poOpen}, {"scSendMny", m.sc},
            {"scNoSendMny", m.scOpen}, {"wipSendMny", m.wip}, {"wipNosendMny", m.wipOpen},
            {"downDif", m.so - m.po - m.sc - m.wip}, {"NotDownDif", m.soOpen - m.poOpen - m.scOpen - m.wipOpen},
            {"AllDif", m.so - m.po - m.sc - m.wip + m.soOpen - m.poOpen - m.scOpen - m.wipOpen}};
        for (const auto& [field, value] : sums)
            EXPECT_DOUBLE_EQ(plan.number(QString::fromLatin1(field)), value) << field << " " << m.mm;
    }
    // A third row would mean that documents of one month had not been brought together in one.
    EXPECT_FALSE(plan.next());
}

// A sales line an older version left with no requested day, or (SQLite) with one kept as a text
// that names none, goes into no period row; the kept text is named for the form to say.
TEST_F(StatementQueriesTest, TheMoneyPlanPutsNoLineIntoAPeriodOfNoDay)
{
    // SQLite keeps a text in a date column as it is, so only there can the third line hold one; on
    // the other database it stays NULL like the second.
    const bool lite = test::CurrentKind() == db::Kind::SQLite;
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (id, ORDER_CODE, CURRENT_STATE) VALUES (1, 'SO-1', '5')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_CODE, ORDER_QUANTITY, SHIPPED_QUANTITY, UNIT_PRICE, "
                            "REQUESTED_DATE_CUR) VALUES (1, 1, 'P1', 10, 4, 5, ?), (2, 1, 'P2', 10, 4, 5, NULL), "
                            "(3, 1, 'P3', 10, 4, 5, NULL)"),
             {QDateTime(QDate(2024, 3, 10), QTime(0, 0))});
    if (lite)
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET REQUESTED_DATE_CUR = '12/20' WHERE id = 3"));
    db::Query plan = c().query(StatementQueries::MoneyPlan(c().dialect()).sql + QStringLiteral(" ORDER BY RN"));
    ASSERT_TRUE(plan.next());
    EXPECT_EQ(plan.integer(QStringLiteral("yy")) * 100 + plan.integer(QStringLiteral("mm")), 202403);
    EXPECT_DOUBLE_EQ(plan.number(QStringLiteral("soSendMny")), 20);
    EXPECT_DOUBLE_EQ(plan.number(QStringLiteral("soNoSenMny")), 30);
    EXPECT_FALSE(plan.next());
    // A kept text is reported with its order and item. The line with NULL, P2, is left out of the
    // plan without being named, so the list is empty where no text could be stored.
    EXPECT_EQ(StatementQueries::MoneyPlanUndated(c()), lite ? QStringList{QStringLiteral("SO-1 P3 \"12/20\"")} : QStringList{});
}

} // namespace
