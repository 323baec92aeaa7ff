// A partner who pays what the statements owe owes nothing: the statement's voucher books on the
// partner what its lines owe at their prices with tax, whatever the rounding of the no-tax
// prices and each line's tax rate, and payments of that amount, in one go or in two, leave
// the partner's ledger balance and every statement line at 0.00, on both databases. A line
// paid what it owes is closed in the open-item lists and the work-list counters too, which
// decide in SQL by the same cents as the C++.
#include "ReceivablesFixture.h"
#include "finance/payables/Payables.h"
#include "finance/ListedDocs.h"
#include "finance/receivables/Receivables.h"
#include "finance/statementqueries/StatementQueries.h"
#include "shared/MoneyCents.h"

using namespace tarn;
using namespace tarn::finance;

namespace {

using PaidUp = test::ReceivablesTest;

// One line of a case: price carries tax, noTax is the net price a piece, and rate is a percentage.
// The supplier test ignores rate, because its receipt lines have no such field and the supplier's
// own rate applies; the customer test passes it on with each delivery line.
struct PriceLine {
    double qty, price, noTax, rate;
};

// Rounded prices at 13%: the lines owe 26.32 + 3.39 + 6.38 = 36.09, their net is 31.92 and
// 13% of it 4.15, so a voucher of net plus rate would book 36.07.
const QList<PriceLine> RoundedPrices{{7, 3.76, 3.33, 13}, {3, 1.13, 1.00, 13}, {11, 0.58, 0.51, 13}};

// The tax posting has no field of its own, as both tests derive it as owed less net. For the
// rounded prices that is 36.09 - 31.92 = 4.17, which differs from the 4.15 a flat 13% would give.
struct PayCase {
    const char* name;
    QList<PriceLine> lines;
    // The sum of the lines' amounts, each rounded to the cent by itself, and the sum of qty x
    // noTax: 23.31 + 3.00 + 5.61 = 31.92.
    qint64 owed, net;        // cents
    // Money with decimals, unlike the two fields above. The payments must add up to owed, or the
    // closing checks for a zero balance and zero open lines fail.
    QList<double> payments;  // in order
};

// Lines whose amount is a tie at the cent or lands just beside one in binary, each owing what
// LineOwedCents says (halves to even).
struct OwedLine {
    const char* name;
    // The tie tests pass price as the net price too, so these lines carry no tax and the payable
    // is simply the rounded line amount.
    double qty, price;
    qint64 owed; // cents
};
const OwedLine TieLines[] = {{"3 x 0.10", 3, 0.10, 30}, {"1 x 0.125", 1, 0.125, 12}, {"5 x 0.025", 5, 0.025, 12}};

// The split payment stops inside the 26.32 line: 20.00 leaves 6.32 of it open, and 16.09 then
// covers 6.32 + 3.39 + 6.38. A write-off that loses a cent on a partly paid line shows up here.
const PayCase PayCases[] = {
    {"rounded prices, one payment", RoundedPrices, 3609, 3192, {36.09}},
    {"rounded prices, two payments", RoundedPrices, 3609, 3192, {20.00, 16.09}},
};

class PaidUpTest : public PaidUp {
protected:
    // The cases of one test share a database and reuse the same keys, so each round starts by
    // emptying the documents, statements, payments and vouchers. Detail tables go before their
    // heads. The bare "SELECT id" queries of the tests rely on this: after it, the one statement
    // found is the one just built.
    void clear()
    {
        for (const char* t : {"FnApInvoiceDetail", "FnApInvoice", "FnApPay1", "FnArInvoiceDetail", "FnArInvoice", "FnReceipt",
                              "FS_finance_pz_Detail", "FS_finance_pz_Main", "inv_material_transactions_Detail",
                              "inv_material_transactions_main"})
            c().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    }
    // Debit less credit in cents of the partner's lines on the account of a role.
    qint64 ledgerBalance(int role, const QString& partnerCode)
    {
        // The partner is found by DEPT_CODE on the posting and the account through the role's row
        // in FnAcFetch. The inner COALESCE covers a posting with one side empty, the outer one a
        // partner without postings, whose SUM would be NULL.
        const double balance = number(QStringLiteral("SELECT COALESCE(SUM(COALESCE(d.JF_MONEY, 0) - COALESCE(d.DF_MONEY, 0)), 0) "
                                                     "FROM FS_finance_pz_Detail d JOIN FnAcFetch f ON f.Km_id = d.KM_ID "
                                                     "WHERE f.id = ? AND d.DEPT_CODE = ?"),
                                      {role, partnerCode});
        // Rounded rather than cut, since a sum of doubles times 100 may land just below the whole
        // cent. A payable comes out negative, a receivable positive.
        return std::llround(balance * 100);
    }
    // The to-do count of a work-list code after its recount.
    int recounted(const char* code)
    {
        // The recount has to come first, because the figure read next is the one stored in Menu,
        // not one computed by the SELECT.
        dm->RecountWorkNum(QString::fromLatin1(code));
        return count(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = ?"), {QString::fromLatin1(code)});
    }
    // Gives the counter a row to be stored in. An existing row of the same code is removed first,
    // so the lookup in recounted finds a single one.
    void menuRow(const char* code)
    {
        c().exec(QStringLiteral("DELETE FROM Menu WHERE Btn_lab = ?"), {QString::fromLatin1(code)});
        // WORK_NUM starts at 0, so a later 1 can come from nothing but the recount.
        c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                "VALUES ('NOPAY', 'NOPAY', '1', '1', ?, 'main', 'sub', 'note', 0)"),
                 {QString::fromLatin1(code)});
    }
    // The payable open-item list's lines as (MoneyAll, ndPay) in cents.
    QList<std::pair<qint64, qint64>> payableLines()
    {
        // Run with the default filter, this list keeps a line that has been paid and shows it with
        // ndPay 0. The tests therefore compare the amounts and not the number of rows.
        const LedgerQuery q = StatementQueries::UnpaidReceiptLines(c().dialect(), {});
        QList<std::pair<qint64, qint64>> out;
        db::Query rows = c().query(q.sql, q.values);
        // llround takes halves away from zero, so it would turn an unrounded 0.125 into 13. The
        // expected 12 is met only if the SQL has already rounded the amount to the cent.
        while (rows.next())
            out << std::pair{std::llround(rows.number(QStringLiteral("MoneyAll")) * 100),
                             std::llround(rows.number(QStringLiteral("ndPay")) * 100)};
        return out;
    }
    // Counts the rows of a list query by wrapping it as a derived table. The wrapper adds no
    // placeholder, so the query's own values still bind in their order.
    int listed(const LedgerQuery& q)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM (") + q.sql + QStringLiteral(") t"), q.values);
    }
    // What each line of the statements still owes, in cents.
    QList<qint64> openCents(const QString& table, const char* qty, const char* paid)
    {
        // Serves both kinds of statement, whose quantity and paid columns have different names.
        // One entry comes back per line, in id order, so comparing with a list of zeros also
        // checks the number of lines.
        QList<qint64> out;
        // Table and column names are put into the text because a placeholder can bind values but
        // not identifiers.
        db::Query q = c().query(QStringLiteral("SELECT %1, Price, %2 FROM %3 ORDER BY id")
                                    .arg(QString::fromLatin1(qty), QString::fromLatin1(paid), table));
        // The product is not rounded before the paid amount is taken off. That suits the
        // rounded-price cases, but not a tie: 1 x 0.125 paid with 0.12 leaves half a cent, which
        // llround can turn into 1. The tie tests compare the paid column instead.
        while (q.next())
            out << std::llround((q.value(0).toDouble() * q.value(1).toDouble() - q.value(2).toDouble()) * 100);
        return out;
    }
};

TEST_F(PaidUpTest, SupplierWhoPaysTheStatementOwesNothing)
{
    // Brings the supplier's rate in line with the 13% behind RoundedPrices. It is set once before
    // the loop, as clear() leaves the supplier tables alone.
    c().exec(QStringLiteral("UPDATE VENDOR_Detail SET TAXVALUE = 13 WHERE id = 1"));
    for (const PayCase& k : PayCases) {
        SCOPED_TRACE(k.name);
        clear();
        QList<Line> lines;
        // Incremented before use, so the line ids run from 11.
        int lineId = 10;
        for (const PriceLine& l : k.lines)
            lines << Line{++lineId, "P1", l.qty, l.price, l.noTax};
        // State "5" marks a receipt that finance has confirmed; one still in state "4" would not
        // be listed for a statement.
        doc(1, 1, "PO", "I", "5", day, lines);
        PayableStatement s(*dm);
        ListedDocSet kept;
        ASSERT_TRUE(s.Take(PayableStatement::ListReceipts(*dm, kept, QDate(2024, 1, 1), QDate(2024, 3, 1), QStringLiteral("0100"))));
        ASSERT_TRUE(s.Build(QStringLiteral("0100")));
        ASSERT_TRUE(s.Submit());
        // No condition is needed, since clear() emptied the table and this round submitted one
        // statement.
        const int statementId = count(QStringLiteral("SELECT id FROM FnApInvoice"));
        ASSERT_TRUE(PayableTransfer::TransferStatement(*dm, statementId));
        // The payable is a credit, and ledgerBalance is debit less credit, hence the minus sign:
        // 36.09 owed gives -3609.
        EXPECT_EQ(ledgerBalance(30, QStringLiteral("0100")), -k.owed);
        // Role 10 receives the net as a debit and role 80 the tax. The tax is expected as the
        // remainder of what is owed, so the debits meet the payable to the cent.
        EXPECT_EQ(std::llround(rolePosting(10, "JF_MONEY") * 100), k.net);
        EXPECT_EQ(std::llround(rolePosting(80, "JF_MONEY") * 100), k.owed - k.net);
        const auto t = voucherTotals(QStringLiteral("1"), statementId);
        EXPECT_EQ(t.first, t.second);

        int paymentId = 100;
        for (double money : k.payments) {
            // The payment is inserted as already submitted (state 2), with nothing used and no
            // voucher yet (HaveChgeGL 'N'), which is where TransferPayment starts from.
            c().exec(QStringLiteral("INSERT INTO FnApPay1 (id, PayCode, curState, SupplierID, SupplierCode, SupplierName, Money, "
                                    "HaveUsedMoney, HaveChgeGL) VALUES (?, ?, 2, 1, '0100', '甲厂', ?, 0, 'N')"),
                     {++paymentId, QStringLiteral("PAY%1").arg(paymentId), money});
            ASSERT_TRUE(SupplierPayment::TransferPayment(*dm, paymentId));
            // State 3 means the payment's money is used up. In the split case that holds for the
            // 20.00 as well, because the statement owes more than that.
            EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnApPay1 WHERE id = ?"), {paymentId}), 3);
        }
        EXPECT_EQ(ledgerBalance(30, QStringLiteral("0100")), 0);
        EXPECT_EQ(openCents(QStringLiteral("FnApInvoiceDetail"), "QcevQty", "Pay"), QList<qint64>(k.lines.size(), 0));
        // A statement goes to state 4 when a payment runs out on it, as the last payment does
        // here.
        EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnApInvoice WHERE id = ?"), {statementId}), 4);
    }
}

TEST_F(PaidUpTest, CustomerWhoPaysTheStatementOwesNothing)
{
    // Besides the rounded prices, a line taxed at 17% while the system's VAT is 13%.
    QList<PayCase> cases(std::begin(PayCases), std::end(PayCases));
    // The lines owe 35.10 and 11.30 with 5.10 and 1.30 of tax in them, 6.40 together. A single 13%
    // on the net of 40.00 would be 5.20, so the case fails if the line's own rate is passed over.
    cases << PayCase{"a line at its own rate", {{3, 11.70, 10.00, 17}, {2, 5.65, 5.00, 13}}, 3510 + 1130, 3000 + 1000,
                     {46.40}};
    for (const PayCase& k : cases) {
        SCOPED_TRACE(k.name);
        clear();
        QList<Delivered> lines;
        int lineId = 10;
        for (const PriceLine& l : k.lines)
            lines << Delivered{++lineId, l.qty, l.price, l.noTax, l.rate};
        delivery(1, 1, day, lines);
        ReceivableStatement s(*dm);
        ListedDocSet kept;
        // The listing is a statement of its own because it is given kept, which kept.ticked then
        // reads. As two arguments of one call, their order of evaluation would be unspecified.
        const QVariantList keys =
            ReceivableStatement::ListDeliveries(*dm, kept, QDate(2024, 1, 1), QDate(2024, 3, 1), QStringLiteral("C01"));
        ASSERT_TRUE(s.Take(keys, kept.ticked(c())));
        ASSERT_TRUE(s.Build(QStringLiteral("C01")));
        ASSERT_TRUE(s.Submit());
        const int statementId = count(QStringLiteral("SELECT id FROM FnArInvoice"));
        ASSERT_TRUE(ReceivableTransfer::TransferStatement(*dm, statementId));
        // A receivable is a debit, so the sign is the opposite of the supplier's. The net and the
        // tax stand on the credit side, at roles 60 and 70.
        EXPECT_EQ(ledgerBalance(40, QStringLiteral("C01")), k.owed);
        EXPECT_EQ(std::llround(rolePosting(60, "DF_MONEY") * 100), k.net);
        EXPECT_EQ(std::llround(rolePosting(70, "DF_MONEY") * 100), k.owed - k.net);
        const auto t = voucherTotals(QStringLiteral("3"), statementId);
        EXPECT_EQ(t.first, t.second);

        int receiptId = 100;
        for (double money : k.payments) {
            receipt(++receiptId, 1, money);
            // Set before the transfer, because ledgerBalance looks for the customer's code on the
            // postings.
            c().exec(QStringLiteral("UPDATE FnReceipt SET CustomerCode = 'C01' WHERE id = ?"), {receiptId});
            ASSERT_TRUE(CustomerReceipt::TransferReceipt(*dm, receiptId));
            EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnReceipt WHERE id = ?"), {receiptId}), 3);
        }
        EXPECT_EQ(ledgerBalance(40, QStringLiteral("C01")), 0);
        // The collected amount stands in RecMoney here, where the supplier's lines use Pay.
        EXPECT_EQ(openCents(QStringLiteral("FnArInvoiceDetail"), "SendQty", "RecMoney"), QList<qint64>(k.lines.size(), 0));
        EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnArInvoice WHERE id = ?"), {statementId}), 4);
    }
}

} // namespace

namespace {

// Puts the same amounts through the SQL expressions and the C++ functions and compares row by row.
// If the two disagreed by a cent on some amount, a line could be closed by the write-off and still
// be counted as open by the lists.
TEST_F(PaidUpTest, CentsInSqlAreTheCentsOfTheWriteOff)
{
    // Ties, binary noise either side of a tie, negative amounts and a large one.
    const QList<std::pair<double, double>> amounts{
        {3, 0.10},  {1, 0.125},   {5, 0.025}, {10, 1.005},  {1, 2.675},   {1, 0.135},        {7, 0.145}, {3, 0.335},
        {1, 0.005}, {1, 0.015},   {-1, 0.125}, {-3, 0.10},  {1, -0.005},  {1, 1234567.885},  {0.1, 0.3}, {1, 0.0049999},
        {1, 0},     {2.5, 0.001}, {1, 0.0150000001}, {3, 0.115}};
    int id = 0;
    // RecMoney gets the raw product, binary noise included, so MoneyCentsSql is tested on
    // unrounded input too.
    for (const auto& [qty, price] : amounts)
        c().exec(QStringLiteral("INSERT INTO FnArInvoiceDetail (id, MainID, SendQty, Price, RecMoney) VALUES (?, 1, ?, ?, ?)"),
                 {++id, qty, price, qty * price});
    // A last row with no quantity, price or money, to see how the expressions treat NULL.
    c().exec(QStringLiteral("INSERT INTO FnArInvoiceDetail (id, MainID) VALUES (?, 1)"), {++id});
    // The two computed columns have no alias and are read by position below, as values 3 and 4.
    db::Query q = c().query(QStringLiteral("SELECT SendQty, Price, RecMoney, %1, %2 FROM FnArInvoiceDetail ORDER BY id")
                                .arg(OwedCentsSql(c().dialect(), QStringLiteral("SendQty"), QStringLiteral("Price")),
                                     MoneyCentsSql(c().dialect(), QStringLiteral("RecMoney"))));
    int rows = 0;
    while (q.next()) {
        // Read back from the row, so the C++ side works on the values the database holds and not
        // on the literals.
        const double qty = q.number(QStringLiteral("SendQty")), price = q.number(QStringLiteral("Price"));
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(qty, 0, 'g', 17).arg(price, 0, 'g', 17).toStdString());
        EXPECT_EQ(std::llround(q.value(3).toDouble()), LineOwedCents(qty, price));
        if (q.value(2).isNull())
            EXPECT_TRUE(q.value(4).isNull());
        else
            EXPECT_EQ(std::llround(q.value(4).toDouble()), ToCents(q.number(QStringLiteral("RecMoney"))));
        ++rows;
    }
    // Without this, a query that returned no rows would pass, as the comparisons stand inside the
    // loop.
    EXPECT_EQ(rows, id);
    // The cases that show the rule: ties to even, noise cut before the tie.
    EXPECT_EQ(LineOwedCents(1, 0.125), 12);
    EXPECT_EQ(LineOwedCents(5, 0.025), 12);
    EXPECT_EQ(LineOwedCents(3, 0.10), 30);
    EXPECT_EQ(LineOwedCents(10, 1.005), 1005);
    // 13.5 cents go up to the even 14, while 12.5 above go down to 12. The two together rule out a
    // plain rounding up or down of ties.
    EXPECT_EQ(LineOwedCents(1, 0.135), 14);
    // A negative amount mirrors the positive one: -12.5 goes to -12, the even neighbour.
    EXPECT_EQ(LineOwedCents(-1, 0.125), -12);
}

TEST_F(PaidUpTest, ASupplierLinePaidWhatItOwesIsClosedInTheListAndTheCounter)
{
    menuRow("FNPNOPAYQRY");
    for (const OwedLine& k : TieLines) {
        SCOPED_TRACE(k.name);
        clear();
        doc(1, 1, "PO", "I", "5", day, {{11, "P1", k.qty, k.price, k.price}});
        c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET ITEM_ID = 1"));
        PayableStatement s(*dm);
        ListedDocSet kept;
        ASSERT_TRUE(s.Take(PayableStatement::ListReceipts(*dm, kept, QDate(2024, 1, 1), QDate(2024, 3, 1), QStringLiteral("0100"))));
        ASSERT_TRUE(s.Build(QStringLiteral("0100")));
        ASSERT_TRUE(s.Submit());
        const int statementId = count(QStringLiteral("SELECT id FROM FnApInvoice"));
        ASSERT_TRUE(PayableTransfer::TransferStatement(*dm, statementId));
        // One line with the whole amount still open, already in rounded cents.
        EXPECT_EQ(payableLines(), (QList<std::pair<qint64, qint64>>{{k.owed, k.owed}}));
        EXPECT_EQ(recounted("FNPNOPAYQRY"), 1);

        // Pays exactly the rounded cents, so the leftover half cent of a tie must not keep the
        // line open.
        c().exec(QStringLiteral("INSERT INTO FnApPay1 (id, PayCode, curState, SupplierID, SupplierCode, SupplierName, Money, "
                                "HaveUsedMoney, HaveChgeGL) VALUES (101, 'PAY101', 2, 1, '0100', '甲厂', ?, 0, 'N')"),
                 {FromCents(k.owed)});
        ASSERT_TRUE(SupplierPayment::TransferPayment(*dm, 101));
        EXPECT_EQ(ToCents(number(QStringLiteral("SELECT Pay FROM FnApInvoiceDetail"))), k.owed);
        // The paid line stays in this list with nothing left to pay, while the counter below drops
        // it.
        EXPECT_EQ(payableLines(), (QList<std::pair<qint64, qint64>>{{k.owed, 0}}));
        EXPECT_EQ(recounted("FNPNOPAYQRY"), 0);
        EXPECT_EQ(ledgerBalance(30, QStringLiteral("0100")), 0);
    }
}

TEST_F(PaidUpTest, ACustomerLineCollectedWhatItOwesIsClosedInTheListAndTheCounter)
{
    menuRow("FNRNOPAYQRY");
    // The default filter hides collected lines and showAll keeps them, so the two together tell a
    // closed line from a lost one.
    StatementQueries::LineFilter open, all;
    all.showAll = true;
    for (const OwedLine& k : TieLines) {
        SCOPED_TRACE(k.name);
        clear();
        c().exec(QStringLiteral("DELETE FROM OM_So_Lines"));
        c().exec(QStringLiteral("DELETE FROM OM_So_Headers"));
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (id, ORDER_CODE, CURRENT_STATE) VALUES (1, 'SO1', '5')"));
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, ORDER_QUANTITY, SHIPPED_QUANTITY) "
                                "VALUES (1, 1, 1, ?, ?)"),
                 {k.qty, k.qty});
        // The rate is 0 and the net equals the price, so the receivable is the rounded line amount
        // alone.
        delivery(1, 1, day, {{11, k.qty, k.price, k.price, 0}});
        // Ties the delivery line to the order line inserted above.
        c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SOURCE_LINE_ID = 1"));
        ReceivableStatement s(*dm);
        ListedDocSet kept;
        const QVariantList keys =
            ReceivableStatement::ListDeliveries(*dm, kept, QDate(2024, 1, 1), QDate(2024, 3, 1), QStringLiteral("C01"));
        ASSERT_TRUE(s.Take(keys, kept.ticked(c())));
        ASSERT_TRUE(s.Build(QStringLiteral("C01")));
        ASSERT_TRUE(s.Submit());
        const int statementId = count(QStringLiteral("SELECT id FROM FnArInvoice"));
        ASSERT_TRUE(ReceivableTransfer::TransferStatement(*dm, statementId));
        EXPECT_EQ(listed(StatementQueries::OpenDeliveryLines(c().dialect(), open)), 1);
        // The total has to be a sum of rounded cents: the 1 x 0.125 line counts as 12, not 12.5.
        EXPECT_EQ(StatementQueries::OpenDeliveryTotals(c(), open).owed(), k.owed);
        EXPECT_EQ(recounted("FNRNOPAYQRY"), 1);

        receipt(101, 1, FromCents(k.owed));
        c().exec(QStringLiteral("UPDATE FnReceipt SET CustomerCode = 'C01' WHERE id = 101"));
        ASSERT_TRUE(CustomerReceipt::TransferReceipt(*dm, 101));
        EXPECT_EQ(ToCents(number(QStringLiteral("SELECT RecMoney FROM FnArInvoiceDetail"))), k.owed);
        // Collected in full, the line leaves the open list but is still found with showAll.
        EXPECT_EQ(listed(StatementQueries::OpenDeliveryLines(c().dialect(), open)), 0);
        EXPECT_EQ(listed(StatementQueries::OpenDeliveryLines(c().dialect(), all)), 1);
        // The totals over every line, where amount and collected money must agree to the cent to
        // leave 0 owed.
        const StatementQueries::DeliveryTotals t = StatementQueries::OpenDeliveryTotals(c(), all);
        EXPECT_EQ(t.all, k.owed);
        EXPECT_EQ(t.collected, k.owed);
        EXPECT_EQ(t.owed(), 0);
        EXPECT_EQ(recounted("FNRNOPAYQRY"), 0);
        EXPECT_EQ(ledgerBalance(40, QStringLiteral("C01")), 0);
    }
}

} // namespace
