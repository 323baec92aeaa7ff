// Receivable statements of confirmed deliveries, their transfer to the ledger, and customer
// receipts in home or invoice currency written off against them with the exchange
// difference, on both databases.
#include "ReceivablesFixture.h"
#include "finance/ListedDocs.h"
#include "finance/receivables/Receivables.h"

using namespace tarn;
using namespace tarn::finance;

namespace {

using Receivables = test::ReceivablesTest;

// Takes one window through listing, Take, Build and Submit, beside a second statement built from
// the same deliveries. Deliveries 1 and 2 belong to one customer and hold three lines between
// them; delivery 3 belongs to the customer whose code merely contains C01. Both statements build,
// since Build reserves nothing. The first Submit uses the deliveries up, and the second must then
// fail without writing.
TEST_F(Receivables, StatementTakesTheTickedDeliveriesOfOneCustomerOnce)
{
    dm->GlobalParams().SetSys201135(true);
    // The last field of a line is its unit price in the currency, before tax; the home prices
    // stand ahead of the tax rate, 11.3 with tax and 10 without.
    delivery(1, 1, day, {{11, 3, 11.3, 10, 13, "USD", 10}, {12, 1, 5, 0, 0}});
    delivery(2, 1, day.addDays(1), {{21, 2, 1, 1, 0}});
    delivery(3, 3, day, {{31, 1, 1, 1, 0}});
    delivery(4, 1, day, {{41, 1, 1, 1, 0}}, "4"); // not confirmed by finance
    const QDate from(2024, 1, 1), to(2024, 3, 1);
    // As the window lists them (查询) and takes them (生成结账单), with its own ticks.
    ListedDocSet kept, rivalKept;
    QVariantList keys;
    // The helper replaces keys but goes on with the same kept set, so each Take below must be
    // given the ticks as they stand at that moment.
    const auto list = [&](const QString& code) { keys = ReceivableStatement::ListDeliveries(*dm, kept, from, to, code); };
    ReceivableStatement s(*dm);
    list(QString());
    // Take must come before Build. Build is not handed the ticks, it judges what was last taken,
    // which is why each change of ticks below is followed by a new Take.
    ASSERT_TRUE(s.Take(keys, kept.ticked(c())));
    EXPECT_EQ(s.Deliveries().rowCount(), 3);
    EXPECT_FALSE(s.Build(QString()));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNRINVIN"), QStringLiteral("MSG01")));
    // "C01" is part of "XC01": both customers are listed and ticked.
    list(QStringLiteral("C01"));
    ASSERT_TRUE(s.Take(keys, kept.ticked(c())));
    // Naming one customer does not narrow the ticks: a mix of two customers is refused, not cut
    // down to C01.
    EXPECT_FALSE(s.Build(QStringLiteral("C01")));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNRINVIN"), QStringLiteral("MSG11")));
    // "全选/全不选" clears them all, then nothing is ticked.
    EXPECT_EQ(ReceivableStatement::MarkKept(*dm, kept, keys, false), 3);
    ASSERT_TRUE(s.Take(keys, kept.ticked(c())));
    EXPECT_FALSE(s.Build(QStringLiteral("C01")));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNRINVIN"), QStringLiteral("MSG02")));
    EXPECT_EQ(ReceivableStatement::MarkKept(*dm, kept, keys, true), 3);
    // Each window unticks XC01's delivery.
    kept.setTicked(c(), 3, false);
    ASSERT_TRUE(s.Take(keys, kept.ticked(c())));
    ReceivableStatement rival(*dm);
    // The rival window has a ticked set of its own. It lists before s submits, so it still sees
    // the deliveries that s is about to use.
    const QVariantList rivalKeys = ReceivableStatement::ListDeliveries(*dm, rivalKept, from, to, QStringLiteral("C01"));
    rivalKept.setTicked(c(), 3, false);
    ASSERT_TRUE(rival.Take(rivalKeys, rivalKept.ticked(c())));
    ASSERT_TRUE(s.Build(QStringLiteral("C01")));
    ASSERT_TRUE(rival.Build(QStringLiteral("C01")));
    ASSERT_EQ(s.Lines().rowCount(), 3);
    EXPECT_EQ(s.Header().value(0, QStringLiteral("CustomerCode")).toString(), QStringLiteral("C01"));
    EXPECT_EQ(s.Header().value(0, QStringLiteral("Payment")).toString(), QStringLiteral("30"));
    EXPECT_EQ(s.Lines().value(0, QStringLiteral("currencyMoney")).toDouble(), 33.9); // 3 x 10 x 1.13
    EXPECT_EQ(s.Lines().value(0, QStringLiteral("LotNo")).toString(), QStringLiteral("110"));
    EXPECT_EQ(s.Lines().value(0, QStringLiteral("CustomerPOCode")).toString(), QStringLiteral("CPO1"));
    EXPECT_EQ(s.Lines().value(2, QStringLiteral("Line")).toInt(), 3);
    EXPECT_EQ(s.Lines().value(2, QStringLiteral("NdPayDate")).toDateTime().date(), QDate(2024, 3, 12));
    ASSERT_TRUE(s.Submit());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNRINVIN"), QStringLiteral("MSG03")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnArInvoice WHERE curState = 2 AND CustomerID = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnArInvoiceDetail")), 3);
    // Deliveries 1 and 2 are marked as used. The unticked delivery 3 is not, which is what leaves
    // it for the listing at the end.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE nextDocCreateed = 'Y'")), 2);
    EXPECT_EQ(work(QStringLiteral("FNRINVADT")), 1);
    // The same deliveries on a second statement: nothing written.
    EXPECT_FALSE(rival.Submit());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnArInvoice")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnArInvoiceDetail")), 3);
    list(QStringLiteral("C01"));
    ASSERT_TRUE(s.Take(keys, kept.ticked(c())));
    EXPECT_EQ(s.Deliveries().rowCount(), 1); // only XC01's is left
}

TEST_F(Receivables, TransferBooksEveryCurrencyAndTaxGroupInBalance)
{
    // The two lists hold one entry per receivable line of the voucher, so their length checks the
    // grouping as well as the amounts.
    struct Case {
        const char* name;
        bool currencies;
        QList<Delivered> lines;
        QList<double> receivable; // debits of the receivable lines, in order
        QList<double> foreign;    // their amounts in the currency (0: none)
        // Totals over all groups of the voucher. 113 at 13% splits into 100 and 13, 3 x 11.7 at
        // 17% into 30 and 5.1, and 10 at 6% into 9.4 and 0.6.
        double revenue, tax;
    };
    const Case cases[] = {
        {"with tax only, VAT of the system", false, {{11, 1, 113, 0, 13}}, {113}, {0}, 100, 13},
        {"no-tax prices, the line's own rate", false, {{11, 3, 11.7, 10, 17}}, {35.1}, {0}, 30, 5.1},
        {"currency on but the line has none", true, {{11, 1, 113, 0, 13, "", 0}}, {113}, {0}, 100, 13},
        {"two currencies and rates", true,
         {{11, 2, 56.5, 50, 13, "USD", 8}, {12, 1, 10, 0, 6, "EUR", 1}, {13, 1, 56.5, 50, 13, "USD", 8}},
         {169.5, 10}, {27.12, 1.06}, 150 + 9.4, 19.5 + 0.6},
    };
    int key = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Cleared for each case because the checks below read whole tables: the statement id, for
        // one, is taken from the only statement there is.
        for (const char* t : {"FnArInvoiceDetail", "FnArInvoice", "FS_finance_pz_Detail", "FS_finance_pz_Main"})
            c().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        dm->GlobalParams().SetSys201135(k.currencies);
        QList<Delivered> lines = k.lines;
        for (Delivered& l : lines)
            l.id += key * 10;
        delivery(++key, 1, day, lines);
        ReceivableStatement s(*dm);
        ListedDocSet kept;
        const QVariantList keys =
            ReceivableStatement::ListDeliveries(*dm, kept, QDate(2024, 1, 1), QDate(2024, 3, 1), QStringLiteral("C01"));
        ASSERT_TRUE(s.Take(keys, kept.ticked(c())));
        ASSERT_TRUE(s.Build(QStringLiteral("C01")));
        ASSERT_TRUE(s.Submit());
        const int id = count(QStringLiteral("SELECT id FROM FnArInvoice"));
        ASSERT_TRUE(ReceivableTransfer::TransferStatement(*dm, id));
        EXPECT_EQ(text(QStringLiteral("SELECT curState FROM FnArInvoice WHERE id = ?"), {id}), QStringLiteral("3"));
        QList<double> receivable, foreign;
        // FnAcFetch maps a role to its account, and id 40 is the receivable one, so this finds the
        // receivable lines of the voucher. A missing currency amount is read as 0 to match the
        // expected list.
        db::Query q = c().query(QStringLiteral("SELECT d.JF_MONEY, COALESCE(d.WBJF_MONEY, 0), d.DEPT_CODE FROM FS_finance_pz_Detail d "
                                               "JOIN FnAcFetch f ON f.Km_id = d.KM_ID WHERE f.id = 40 ORDER BY d.id"));
        while (q.next()) {
            receivable << q.value(0).toDouble();
            foreign << q.value(1).toDouble();
            EXPECT_EQ(q.value(2).toString().trimmed(), QStringLiteral("C01"));
        }
        EXPECT_EQ(receivable, k.receivable);
        EXPECT_EQ(foreign, k.foreign);
        EXPECT_NEAR(rolePosting(60, "DF_MONEY"), k.revenue, 1e-9);
        EXPECT_NEAR(rolePosting(70, "DF_MONEY"), k.tax, 1e-9);
        // The totals come in cents (100.00 is 10000), so debit and credit can be compared exactly.
        const auto t = voucherTotals(QStringLiteral("3"), id);
        EXPECT_EQ(t.first, t.second);
        // The statement is in state 3 by now and is refused, so a second call cannot book it
        // twice.
        EXPECT_FALSE(ReceivableTransfer::TransferStatement(*dm, id)); // once only
    }
    // One log entry for each of the four cases; the refused second calls add none. The underscore
    // in the pattern stands for any one character, so something must precede the message.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QVariant(QStringLiteral("%_") + msg(QStringLiteral("LogMes"), QStringLiteral("MSG23")) + QStringLiteral("%"))}),
              4);
}

// A blank account code counts as no account: role 70, the tax account, is set to one space. The
// batch call then reports 0 transferred statements and leaves no voucher header behind, and the
// statement keeps state 2, the state from which it can be transferred.
TEST_F(Receivables, FailedTransferKeepsTheStatement)
{
    arStatement(5, 1, day, {{100, 0}}, 2);
    c().exec(QStringLiteral("UPDATE FnAcFetch SET km_code = ' ' WHERE id = 70"));
    EXPECT_EQ(ReceivableTransfer::TransferStatements(*dm, {5}), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT curState FROM FnArInvoice WHERE id = 5")), QStringLiteral("2"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 0);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18")));
}

TEST_F(Receivables, EntryChecksCompareWholeNumbers)
{
    struct Case { int customer; double money, used; const char* fault; };
    const Case cases[] = {
        {0, 10, 0, "MSG05"}, {1, 0.4, 0, "MSG06"}, {1, 0.6, 0, ""}, {1, 0.5, 0, "MSG06"}, {1, -3, 0, "MSG06"},
        {1, 10, 10.4, ""}, {1, 10, 10.6, "MSG07"}, {1, 10, 0.4, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.money);
        EXPECT_EQ(CustomerReceipt::EntryFault(k.customer, k.money, k.used), QString::fromLatin1(k.fault));
    }
}

// Money goes to the customer's statements by date, not by id: statement 2 is a day older than
// statement 1 and is filled first. The receipt of 100 pays the 60 and 40 of the 70. The next one,
// 100.01, pays the open 30 and the 50, keeps 20.01, and spends that when statement 4 appears.
TEST_F(Receivables, HomeReceiptsGoOnWhereTheLastOneEnded)
{
    const int older = arStatement(2, 1, day, {{60, 0}, {70, 0}});
    const int newer = arStatement(1, 1, day.addDays(1), {{50, 0}});
    arStatement(3, 2, day, {{500, 0}}); // another customer's
    const int first = receipt(10, 1, 100);
    ASSERT_TRUE(CustomerReceipt::Transfer(*dm, first));
    EXPECT_EQ(column(QStringLiteral("RecMoney"), older), QList<double>({60, 40}));
    // A home statement is in state 4 although 30 of its second line is still open. The state alone
    // does not say that it is paid, and the next receipt must still find it.
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnArInvoice WHERE id = ?"), {older}), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnReceipt WHERE id = ?"), {first}), 3);
    const auto t = voucherTotals(QStringLiteral("4"), first);
    EXPECT_EQ(t.first, 10000);
    EXPECT_EQ(t.second, 10000);
    EXPECT_NEAR(rolePosting(50, "JF_MONEY"), 100, 1e-9);
    // The next receipt finishes the second line, then the newer statement, with money left.
    const int second = receipt(11, 1, 100.01);
    ASSERT_TRUE(CustomerReceipt::Transfer(*dm, second));
    EXPECT_EQ(column(QStringLiteral("RecMoney"), older), QList<double>({60, 70}));
    EXPECT_EQ(column(QStringLiteral("RecMoney"), newer), QList<double>({50}));
    EXPECT_EQ(number(QStringLiteral("SELECT HaveUsedMoney FROM FnReceipt WHERE id = ?"), {second}), 80.0);
    // 20.01 is left over, so the receipt stays in state 2 and can be transferred again.
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnReceipt WHERE id = ?"), {second}), 2);
    EXPECT_EQ(column(QStringLiteral("RecMoney"), 3), QList<double>({0}));
    // A receipt that has been through a transfer is not sent back; a later run writes no voucher.
    EXPECT_FALSE(CustomerReceipt::SendBack(*dm, second));
    arStatement(4, 1, day.addDays(2), {{30, 0}});
    ASSERT_TRUE(CustomerReceipt::Transfer(*dm, second));
    EXPECT_EQ(number(QStringLiteral("SELECT HaveUsedMoney FROM FnReceipt WHERE id = ?"), {second}), 100.01);
    // Statement 4 asks for 30, more than the 20.01 left, so this run uses the receipt up and moves
    // it to state 3.
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnReceipt WHERE id = ?"), {second}), 3);
    // The later run spends the rest of a receipt that already has its voucher; another one would
    // book the bank money twice.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceID = ?"), {second}), 1);
    // Three entries for three successful runs: one of the first receipt and two of the second.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QVariant(QStringLiteral("%_") + msg(QStringLiteral("LogMes"), QStringLiteral("MSG24")) + QStringLiteral("REC%"))}),
              3);
}

// The statement line is booked at 6400 for 1000 USD, a rate of 6.4, and the receipt comes in at
// 6.5. Paid in full, the line has received 6500, and the gain of 100 gets a voucher of its own.
// With 400 USD, 2600 is received and the line stays open; no difference is booked before the line
// is finished, so there is only the receipt voucher.
TEST_F(Receivables, ForeignReceiptBooksTheExchangeDifference)
{
    struct Case {
        const char* name;
        double money;
        double rev, rec, changed;
        int statementState;
        double difference;
        int vouchers;
    };
    const Case cases[] = {
        {"whole line at a higher rate", 1000, 1000, 6500, 100, 4, 100, 2},
        {"part of the line", 400, 400, 2600, 0, 3, 0, 1},
    };
    int key = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* t : {"FnArInvoiceDetail", "FnArInvoice", "FnReceipt", "FS_finance_pz_Detail", "FS_finance_pz_Main"})
            c().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        const int s = arStatement(++key, 2, day, {{6400, 1000}});
        const int r = receipt(++key, 2, k.money, "USD", 6.5);
        ASSERT_TRUE(CustomerReceipt::Transfer(*dm, r));
        EXPECT_EQ(column(QStringLiteral("RevCurrencyMoney"), s), QList<double>({k.rev}));
        EXPECT_EQ(column(QStringLiteral("RecMoney"), s), QList<double>({k.rec}));
        EXPECT_EQ(column(QStringLiteral("RateChgedMoney"), s), QList<double>({k.changed}));
        // The part payment leaves the foreign statement in state 3, where a home statement goes to
        // 4.
        EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnArInvoice WHERE id = ?"), {s}), k.statementState);
        EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnReceipt WHERE id = ?"), {r}), 3);
        EXPECT_EQ(number(QStringLiteral("SELECT ChgeDefMny FROM FnReceipt WHERE id = ?"), {r}), k.difference);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '4'")), k.vouchers);
        // The receipt voucher: bank and receivable at the receipt's home value, the money in USD.
        EXPECT_NEAR(rolePosting(50, "JF_MONEY"), k.money * 6.5, 1e-9);
        EXPECT_NEAR(rolePosting(40, "DF_MONEY"), k.money * 6.5, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("SELECT SUM(WBDF_MONEY) FROM FS_finance_pz_Detail WHERE WBTYPE = 'USD'")), k.money, 1e-9);
        // The exchange voucher: receivable debited, the exchange account credited.
        EXPECT_NEAR(rolePosting(40, "JF_MONEY"), k.difference, 1e-9);
        EXPECT_NEAR(rolePosting(600, "DF_MONEY"), k.difference, 1e-9);
        const auto t = voucherTotals(QStringLiteral("4"), r);
        EXPECT_EQ(t.first, t.second);
    }
}

// Both lines are booked at 6.4. The first receipt gives 100 x 6.3 = 630 against 640, a loss of 10,
// and 50 x 6.3 = 315 on the second line. The second adds 150 x 6.6 = 990, so that line has 1305
// against 1280. The gain of 25 is 30 on the last 150 USD less 5 on the first 50.
TEST_F(Receivables, ForeignInstalmentsAndLossesStayCollectable)
{
    // Two lines; the first receipt covers the first line and part of the second at 6.3 (a loss
    // on the first), the second finishes it at 6.6: its difference counts every instalment.
    const int s = arStatement(1, 2, day, {{640, 100}, {1280, 200}});
    const int first = receipt(2, 2, 150, "USD", 6.3);
    ASSERT_TRUE(CustomerReceipt::Transfer(*dm, first));
    EXPECT_EQ(column(QStringLiteral("RevCurrencyMoney"), s), QList<double>({100, 50}));
    EXPECT_EQ(column(QStringLiteral("RecMoney"), s), QList<double>({630, 315}));
    EXPECT_EQ(column(QStringLiteral("RateChgedMoney"), s), QList<double>({-10, 0}));
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnArInvoice WHERE id = ?"), {s}), 3);
    EXPECT_NEAR(rolePosting(40, "DF_MONEY"), 945 + 10, 1e-9); // receipt 150 x 6.3, loss 10
    // A loss swaps the sides of a gain: the exchange account is debited and the receivable
    // credited.
    EXPECT_NEAR(rolePosting(600, "JF_MONEY"), 10, 1e-9);
    const int second = receipt(3, 2, 150, "USD", 6.6);
    ASSERT_TRUE(CustomerReceipt::Transfer(*dm, second));
    EXPECT_EQ(column(QStringLiteral("RevCurrencyMoney"), s), QList<double>({100, 200}));
    EXPECT_EQ(column(QStringLiteral("RecMoney"), s), QList<double>({630, 1305}));
    EXPECT_EQ(column(QStringLiteral("RateChgedMoney"), s), QList<double>({-10, 25}));
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnArInvoice WHERE id = ?"), {s}), 4);
    // Used money is counted in the receipt's currency, 150 USD, while the exchange difference is
    // in home currency.
    EXPECT_EQ(number(QStringLiteral("SELECT HaveUsedMoney FROM FnReceipt WHERE id = ?"), {second}), 150.0);
    EXPECT_EQ(number(QStringLiteral("SELECT ChgeDefMny FROM FnReceipt WHERE id = ?"), {second}), 25.0);
    for (int r : {first, second}) {
        const auto t = voucherTotals(QStringLiteral("4"), r);
        EXPECT_EQ(t.first, t.second);
    }
}

TEST_F(Receivables, MissingExchangeAccountChangesNothing)
{
    const int s = arStatement(1, 2, day, {{6400, 1000}});
    const int r = receipt(2, 2, 1000, "USD", 6.5);
    c().exec(QStringLiteral("UPDATE FnAcFetch SET km_code = NULL WHERE id = 600"));
    EXPECT_FALSE(CustomerReceipt::Transfer(*dm, r));
    EXPECT_EQ(column(QStringLiteral("RevCurrencyMoney"), s), QList<double>({0}));
    EXPECT_EQ(column(QStringLiteral("RecMoney"), s), QList<double>({0}));
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnArInvoice WHERE id = ?"), {s}), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnReceipt WHERE id = ?"), {r}), 2);
    EXPECT_EQ(number(QStringLiteral("SELECT HaveUsedMoney FROM FnReceipt WHERE id = ?"), {r}), 0.0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 0);
    // Sent back while never transferred.
    EXPECT_TRUE(CustomerReceipt::SendBack(*dm, r));
    // State 2 alone does not decide this: a receipt with money left over is in state 2 as well,
    // but is refused once it has been through a transfer.
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnReceipt WHERE id = ?"), {r}), 1);
}

} // namespace
