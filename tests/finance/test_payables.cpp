// Finance confirmation of receipts, returns and deliveries; payable statements, their transfer
// to the ledger and supplier payments written off against them, on both databases.
#include "PayablesFixture.h"
#include "finance/payables/FinConfirm.h"
#include "finance/payables/Payables.h"

using namespace tarn;
using namespace tarn::finance;

namespace {

using Payables = test::PayablesTest;

// Checks the three conditions of the list: the code matches in part, the end day counts to its
// last minute, and unconfirmed receipts stay out.
TEST_F(Payables, ReceiptListMatchesPartOfTheCodeAndTheWholeEndDay)
{
    doc(1, 1, "PO", "I", "5", day, {{11, "P1", 1, 10, 9}});
    // 23:30 on the end day itself. A comparison with midnight of 20 February would lose this
    // receipt.
    doc(2, 2, "SC", "I", "5", QDateTime(QDate(2024, 2, 20), QTime(23, 30)), {{21, "P1", 1, 10, 9}});
    doc(3, 3, "PO", "I", "5", day, {{31, "P1", 1, 10, 9}});
    doc(4, 1, "PO", "I", "4", day, {{41, "P1", 1, 10, 9}});
    PayableStatement s(*dm);
    // "10" is part of 0100 and of A10 but not of the third supplier's code. Document 4 would match
    // by its code and stays out because of its state.
    ASSERT_TRUE(listAndTake(s, QDate(2024, 1, 1), QDate(2024, 2, 20), QStringLiteral("10")));
    QStringList codes;
    for (int r = 0; r < s.Receipts().rowCount(); ++r)
        codes << s.Receipts().value(r, QStringLiteral("VENDOR_CODE")).toString().trimmed();
    // Sorted here, so the test asks nothing of the list's own order.
    codes.sort();
    EXPECT_EQ(codes, QStringList({QStringLiteral("0100"), QStringLiteral("A10")}));
    // An empty code lists every supplier.
    ASSERT_TRUE(listAndTake(s, QDate(2024, 1, 1), QDate(2024, 2, 19), QString()));
    EXPECT_EQ(s.Receipts().rowCount(), 2); // docs 1 and 3; doc 2 is after the end day
}

// Checks that a statement has one supplier, that its lines are numbered and dated from its
// receipts, and that a receipt cannot go on two statements.
TEST_F(Payables, StatementTakesOneSuppliersReceiptsOnce)
{
    // The last argument gives the days allowed for payment. The statement header and the due dates
    // of the lines are worked out from it.
    doc(1, 1, "PO", "I", "5", day, {{11, "P1", 2, 10, 9}, {12, "S1", 3, 20, 18}}, 30);
    doc(2, 1, "SC", "I", "5", day.addDays(1), {{21, "S1", 1, 5, 4}}, 30);
    doc(3, 2, "PO", "I", "5", day, {{31, "P1", 1, 1, 1}});
    PayableStatement s(*dm);
    ASSERT_TRUE(listAndTake(s, QDate(2024, 1, 1), QDate(2024, 3, 1), QString()));
    // Without a supplier code Build refuses before it looks at the receipts.
    EXPECT_FALSE(s.Build(QString()));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNINVINPUT"), QStringLiteral("MSG01")));
    ASSERT_TRUE(listAndTake(s, QDate(2024, 1, 1), QDate(2024, 3, 1), QStringLiteral("0")));
    EXPECT_FALSE(s.Build(QStringLiteral("0"))); // 0100 and A10 are two suppliers
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNINVINPUT"), QStringLiteral("MSG09")));
    EXPECT_FALSE(s.IsBuilt());

    ASSERT_TRUE(listAndTake(s, QDate(2024, 1, 1), QDate(2024, 3, 1), QStringLiteral("0100")));
    // Listed while the receipts are still free, so both statements hold the same two. The check
    // against a double use therefore has to happen on submit.
    PayableStatement rival(*dm);
    ASSERT_TRUE(listAndTake(rival, QDate(2024, 1, 1), QDate(2024, 3, 1), QStringLiteral("0100")));
    ASSERT_TRUE(s.Build(QStringLiteral("0100")));
    ASSERT_TRUE(rival.Build(QStringLiteral("0100")));
    ASSERT_EQ(s.Lines().rowCount(), 3);
    // The numbering runs through the lines of both receipts, 1 to 3, and does not restart with the
    // second.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(s.Lines().value(r, QStringLiteral("Line")).toInt(), r + 1);
    // The third line belongs to the receipt of the day after day: 11 February plus 30 days is 12
    // March, 2024 being a leap year.
    EXPECT_EQ(s.Lines().value(2, QStringLiteral("NdPayDate")).toDateTime().date(), QDate(2024, 3, 12));
    EXPECT_EQ(s.Header().value(0, QStringLiteral("Payment")).toString(), QStringLiteral("30"));
    ASSERT_TRUE(s.Submit());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnApInvoice WHERE curState = 2 AND SupplierCode = '0100'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnApInvoiceDetail")), 3);
    // Each receipt is marked as used. The third one, of the other supplier, stays free.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE nextDocCreateed = 'Y'")), 2);
    EXPECT_EQ(work(QStringLiteral("FNPINVADT")), 1);
    // The second statement built over the same receipts writes nothing.
    EXPECT_FALSE(rival.Submit());
    // The counts are unchanged, so neither the header nor some of the lines of the rival were left
    // behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnApInvoice")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnApInvoiceDetail")), 3);
    EXPECT_EQ(work(QStringLiteral("FNPINVADT")), 1);
}

// A stored statement whose key is negative (a kept or imported one) must neither come into the
// buffers of a new statement nor be changed by its submission.
TEST_F(Payables, SubmitWritesOnlyTheBuiltStatement)
{
    // State 3 and supplier 9 differ from what a submitted statement would have, so a change to
    // this row would be seen below.
    dm->Data_01().exec(QStringLiteral("INSERT INTO FnApInvoice (id, curState, SupplierID) VALUES (-1, 3, 9)"));
    dm->Data_01().exec(QStringLiteral("INSERT INTO FnApInvoiceDetail (id, MainID, Line, QcevQty, Price, Pay) VALUES (-2, -1, 1, 1, 5, 0)"));
    doc(1, 1, "PO", "I", "5", day, {{11, "P1", 2, 10, 9}});
    PayableStatement s(*dm);
    ASSERT_TRUE(listAndTake(s, QDate(2024, 1, 1), QDate(2024, 3, 1), QStringLiteral("0100")));
    ASSERT_TRUE(s.Build(QStringLiteral("0100")));
    // One header and one line: the stored statement was not loaded into the buffers along with the
    // new one.
    EXPECT_EQ(s.Header().rowCount(), 1);
    EXPECT_EQ(s.Lines().rowCount(), 1);
    ASSERT_TRUE(s.Submit());
    // The submitted statement gets a positive key of its own.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnApInvoice WHERE id > 0 AND curState = 2 AND SupplierCode = '0100'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnApInvoice WHERE id = -1 AND curState = 3")), 1);
}

// Transfers two statements in one call and checks the sum on each account. Item P1 goes to stock;
// item S1 goes to cost together with its material, which is credited to the transit account.
TEST_F(Payables, TransferBooksCostTransitAndTaxInBalance)
{
    // 0100's prices carry its 17% tax; A10 has no rate: its line without a no-tax price has
    // no tax, its price is the net.
    doc(1, 1, "PO", "I", "5", day, {{11, "P1", 3, 11.7, 10}, {12, "S1", 2, 29.25, 25}});
    doc(2, 2, "PO", "I", "5", day, {{21, "P1", 3, 12, 10}});
    for (int vendor : {1, 2}) {
        PayableStatement s(*dm);
        ASSERT_TRUE(listAndTake(s, QDate(2024, 1, 1), QDate(2024, 3, 1), QString::fromLatin1(vendor == 1 ? "0100" : "A10")));
        // The receipts were already chosen by listAndTake, so any code that is not empty will do
        // for Build.
        ASSERT_TRUE(s.Build(QStringLiteral("x")));
        ASSERT_TRUE(s.Submit());
    }
    const int first = count(QStringLiteral("SELECT id FROM FnApInvoice WHERE SupplierID = 1"));
    const int second = count(QStringLiteral("SELECT id FROM FnApInvoice WHERE SupplierID = 2"));
    // The receipt's no-tax price moved on; the statement follows it, except where it had none.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Price_Of_Unit_FIN_Notax = 10 WHERE id = 21"));
    // From here the statement line has no net price, while its receipt has one. The transfer must
    // not fill it in.
    c().exec(QStringLiteral("UPDATE FnApInvoiceDetail SET Price_NoTax = 0 WHERE sourceLineID = 21"));
    // Returns how many statements were transferred.
    EXPECT_EQ(PayableTransfer::TransferStatements(*dm, {first, second}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnApInvoice WHERE curState = 3 AND Audit1_code = 'K1'")), 2);
    struct Case { const char* name; int role; const char* side; double amount; };
    // The voucher amounts meet over all accounts: 66 + 58 + 13.60 of debits against 8 + 129.60 of
    // credits, 137.60 on either side. The statement of A10 contributes 36 to stock and to the
    // payable.
    const Case cases[] = {
        {"PO stock", 10, "JF_MONEY", 30 + 36},            // 3 x 10; A10: 3 x 12
        {"SC cost with material", 25, "JF_MONEY", 58},    // 2 x 4 + 2 x 25
        {"SC transit", 210, "DF_MONEY", 8},               // 2 x 4
        {"VAT", 80, "JF_MONEY", 5.10 + 8.50},             // 17% of 30 and 50; A10: none
        {"payable", 30, "DF_MONEY", 30 + 50 + 5.10 + 8.50 + 36},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A sum of doubles, so it is compared with a tolerance far below a cent.
        EXPECT_NEAR(rolePosting(k.role, k.side), k.amount, 1e-9);
    }
    // Balance is checked per voucher, because two vouchers that are off in opposite directions
    // would cancel out in the sums above.
    for (int id : {first, second}) {
        const auto t = voucherTotals(QStringLiteral("1"), id);
        EXPECT_EQ(t.first, t.second);
    }
    // Still 0, so the line was booked at its price of 12, which gives the 36 of the table.
    EXPECT_EQ(number(QStringLiteral("SELECT Price_NoTax FROM FnApInvoiceDetail WHERE sourceLineID = 21")), 0.0);
    EXPECT_EQ(work(QStringLiteral("CredInput")), 2);
    // The pattern asks for at least one character before the message text and for "API" straight
    // after it, and finds one log entry per statement.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QVariant(QStringLiteral("%_") + msg(QStringLiteral("LogMes"), QStringLiteral("MSG21")) + QStringLiteral("API%"))}),
              2);
}

// Goes through the ways a line's net and tax are found: from its own net price if it has one, else
// from the supplier's rate, else the price is the net.
TEST_F(Payables, ThePayableIsWhatIsOwedAndTheTaxWhatTheNetLeavesWhateverTheRate)
{
    // 17% on a net of 10 would be 1.70 a piece; 11.50 with tax leaves 1.50. The payable stays
    // what the payments of the statement clear (3 x 11.50), the stock takes the net.
    struct Case { const char* name; int vendor; double price, noTax, vat, stock, payable; };
    // In the second case 34.50 less 30 leaves 4.50 of tax, where 17% would be 5.10. In the rounded
    // one, 30 / 1.17 is 25.641, booked as 25.64, and the tax is the remaining 4.36.
    const Case cases[] = {
        {"prices agree with 17%", 1, 11.70, 10, 5.10, 30, 35.10},
        {"prices disagree with 17%", 1, 11.50, 10, 4.50, 30, 34.50},
        {"a supplier without a rate", 2, 11.50, 10, 4.50, 30, 34.50},
        // No net price: the net is what the line owes less the supplier's rate, to the cent.
        {"no net price, 17%", 1, 11.70, 0, 5.10, 30, 35.10},
        {"no net price, 17%, the net rounded", 1, 10, 0, 4.36, 25.64, 30},
        // Of a supplier without a rate the price is the net: nothing is tax.
        {"no net price, no rate", 2, 12, 0, 0, 36, 36},
    };
    int key = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The postings are summed by role over all vouchers, so those of the previous case have to
        // go first, along with the documents behind them.
        for (const char* t : {"FnApInvoiceDetail", "FnApInvoice", "FS_finance_pz_Detail", "FS_finance_pz_Main",
                              "inv_material_transactions_Detail", "inv_material_transactions_main"})
            c().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        ++key;
        doc(key, k.vendor, "PO", "I", "5", day, {{10 + key, "P1", 3, k.price, k.noTax}});
        PayableStatement s(*dm);
        ASSERT_TRUE(listAndTake(s, QDate(2024, 1, 1), QDate(2024, 3, 1), QString::fromLatin1(k.vendor == 1 ? "0100" : "A10")));
        ASSERT_TRUE(s.Build(QStringLiteral("x")));
        ASSERT_TRUE(s.Submit());
        // The single statement of this round, as the table was emptied above.
        const int id = count(QStringLiteral("SELECT id FROM FnApInvoice"));
        ASSERT_TRUE(PayableTransfer::TransferStatement(*dm, id));
        EXPECT_NEAR(rolePosting(80, "JF_MONEY"), k.vat, 1e-9);
        EXPECT_NEAR(rolePosting(10, "JF_MONEY"), k.stock, 1e-9);
        EXPECT_NEAR(rolePosting(30, "DF_MONEY"), k.payable, 1e-9);
        const auto t = voucherTotals(QStringLiteral("1"), id);
        EXPECT_EQ(t.first, t.second);
    }
}

// Makes one of two statements fail, first for want of an account and then for want of a stock
// price, and checks what stays and what is undone.
TEST_F(Payables, FailedTransferKeepsTheStatementAndGoesOn)
{
    // The item decides who fails: S1 needs the transit account, role 210, and P1 does without it.
    doc(1, 1, "PO", "I", "5", day, {{11, "S1", 1, 10, 8}});
    doc(2, 3, "PO", "I", "5", day, {{21, "P1", 1, 10, 8}});
    for (const char* code : {"0100", "B20"}) {
        PayableStatement s(*dm);
        ASSERT_TRUE(listAndTake(s, QDate(2024, 1, 1), QDate(2024, 3, 1), QString::fromLatin1(code)));
        ASSERT_TRUE(s.Build(QStringLiteral("x")));
        ASSERT_TRUE(s.Submit());
    }
    const int sc = count(QStringLiteral("SELECT id FROM FnApInvoice WHERE SupplierID = 1"));
    const int po = count(QStringLiteral("SELECT id FROM FnApInvoice WHERE SupplierID = 3"));
    // A new net price on the receipts, so that the price refresh during the transfer can be
    // recognised later by the 7.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Price_Of_Unit_FIN_Notax = 7"));
    // A blank account code counts as missing, just as an empty one would.
    c().exec(QStringLiteral("UPDATE FnAcFetch SET km_code = ' ' WHERE id = 210"));
    // Forgets the messages of building and submitting, so those found below come from the
    // transfer.
    op.clear();
    // The failing statement comes first in the list, and the second is transferred all the same.
    EXPECT_EQ(PayableTransfer::TransferStatements(*dm, {sc, po}), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT curState FROM FnApInvoice WHERE id = ?"), {sc}), QStringLiteral("2"));
    EXPECT_EQ(text(QStringLiteral("SELECT curState FROM FnApInvoice WHERE id = ?"), {po}), QStringLiteral("3"));
    // The failed transfer leaves no voucher header behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceID = ?"), {sc}), 0);
    EXPECT_TRUE(op.texts().contains(msg(QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"))));
    // The price refresh stays.
    EXPECT_EQ(number(QStringLiteral("SELECT Price_NoTax FROM FnApInvoiceDetail WHERE MainID = ?"), {sc}), 7.0);
    // An item without stock price fails the same way, with its own message first.
    role(210, 17);
    c().exec(QStringLiteral("UPDATE FnApInvoiceDetail SET ItemCode = 'S0' WHERE MainID = ?"), {sc});
    op.clear();
    EXPECT_FALSE(PayableTransfer::TransferStatement(*dm, sc));
    // The message about the item has to be the first, ahead of the general one.
    EXPECT_EQ(op.texts().value(0), msg(QStringLiteral("frmFNINVINPUT"), QStringLiteral("MSG04")));
    // A transferred statement is not transferred again.
    EXPECT_FALSE(PayableTransfer::TransferStatement(*dm, po));
    // The voucher of the second statement is the only one after three failed attempts, two on the
    // first statement and one repeat.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 1);
}

// A payment goes through the supplier's statements by creation time and through their lines in
// order, filling each line until the money is gone.
TEST_F(Payables, PaymentsWriteOffTheOldestStatementsFirst)
{
    // The states belong to the statements in the order given. A statement gets 4 when the payment
    // runs out on it and otherwise stays at 3, even if it is paid in full.
    struct Case {
        const char* name;
        double money;
        QList<QList<double>> statements; // oldest first
        QList<double> pays;              // every line in order
        QList<int> states;
        double used;
        int paymentState;
    };
    // With 100 against 60 and 70, the second line gets the 40 left. With 200 against 130 and 50,
    // 20 remain and the payment stays open in state 2. With 110 the money ends exactly with the
    // first statement, and the second is not touched. In the last case 0.1 + 0.2 exceeds 0.3 in
    // binary, yet nothing may be left over.
    const Case cases[] = {
        {"money runs out in the first", 100, {{60, 70}}, {60, 40}, {4}, 100, 3},
        {"money left over", 200, {{130}, {50}}, {130, 50}, {3, 3}, 180, 2},
        {"runs out on the last line", 110, {{60, 50}, {20}}, {60, 50, 0}, {4, 3}, 110, 3},
        {"cents stay exact", 0.3, {{0.1, 0.2}}, {0.1, 0.2}, {4}, 0.3, 3},
    };
    int key = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* t : {"FnApInvoiceDetail", "FnApInvoice", "FnApPay1", "FS_finance_pz_Detail", "FS_finance_pz_Main"})
            c().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        // Older statements get the larger keys: the write-off goes by creation time.
        QList<int> ids;
        const int n = int(k.statements.size());
        // With two statements and key 0, the older one gets id 2 and the newer one id 1. A
        // write-off in id order would then pay the wrong one first.
        for (int s = 0; s < n; ++s)
            ids << statement(key + n - s, 1, day.addDays(s), k.statements.at(s));
        // Moves past the ids just used, so the next case starts with free keys.
        key += n;
        const int p = payment(++key, 1, k.money);
        ASSERT_TRUE(SupplierPayment::TransferPayment(*dm, p));
        QList<double> pays;
        // Read in the order in which the money should flow, to match pays.
        db::Query q = c().query(QStringLiteral("SELECT d.Pay FROM FnApInvoiceDetail d JOIN FnApInvoice m ON m.id = d.MainID "
                                               "ORDER BY m.CREATION_DATE, d.Line"));
        while (q.next())
            pays << q.value(0).toDouble();
        // Compared exactly: the paid amounts must be stored as clean cents, without remainders
        // from the subtraction.
        EXPECT_EQ(pays, k.pays);
        QList<int> states;
        for (int id : ids)
            states << count(QStringLiteral("SELECT curState FROM FnApInvoice WHERE id = ?"), {id});
        EXPECT_EQ(states, k.states);
        EXPECT_EQ(number(QStringLiteral("SELECT HaveUsedMoney FROM FnApPay1 WHERE id = ?"), {p}), k.used);
        EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnApPay1 WHERE id = ?"), {p}), k.paymentState);
        // The voucher is for the whole payment, also where part of it is not used: 200.00 in the
        // second case, not 180.00.
        const auto t = voucherTotals(QStringLiteral("2"), p);
        EXPECT_EQ(t.first, std::llround(k.money * 100));
        EXPECT_EQ(t.second, t.first);
    }
}

// A payment with money left can be transferred again when a new statement comes, but its voucher
// was written the first time and must not be repeated.
TEST_F(Payables, RestOfAPaymentGoesToALaterStatementWithoutASecondVoucher)
{
    statement(1, 1, day, {130});
    statement(2, 1, day.addDays(1), {50});
    // 200 covers 130 and 50 and leaves 20 for later.
    const int p = payment(9, 1, 200);
    ASSERT_TRUE(SupplierPayment::TransferPayment(*dm, p));
    EXPECT_FALSE(SupplierPayment::SendBack(*dm, p)); // transferred once: no way back
    // This statement comes after the first transfer. It owes 30 and can get no more than the 20
    // left.
    statement(3, 1, day.addDays(2), {30});
    ASSERT_TRUE(SupplierPayment::TransferPayment(*dm, p));
    EXPECT_EQ(number(QStringLiteral("SELECT Pay FROM FnApInvoiceDetail WHERE MainID = 3")), 20.0);
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnApInvoice WHERE id = 3")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnApPay1 WHERE id = ?"), {p}), 3);
    EXPECT_EQ(number(QStringLiteral("SELECT HaveUsedMoney FROM FnApPay1 WHERE id = ?"), {p}), 200.0);
    // SourceType '2' marks the vouchers of supplier payments.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '2'")), 1);
    // A used-up payment is not transferred again.
    EXPECT_FALSE(SupplierPayment::TransferPayment(*dm, p));
}

// Two edge cases of the transfer: nothing to write off, which still counts as done, and a missing
// account, which undoes everything.
TEST_F(Payables, PaymentWithoutAccountOrStatementsChangesAsThePartSays)
{
    // No transferred statement: the voucher is written, nothing used, no way back.
    const int lone = payment(1, 2, 50);
    ASSERT_TRUE(SupplierPayment::TransferPayment(*dm, lone));
    // The state stays 2 because the money is unused. HaveChgeGL alone records that the voucher
    // exists, and it is what bars the way back.
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnApPay1 WHERE id = ?"), {lone}), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT HaveChgeGL FROM FnApPay1 WHERE id = ?"), {lone}), QStringLiteral("Y"));
    EXPECT_FALSE(SupplierPayment::SendBack(*dm, lone));
    // A missing bank account leaves everything as it was.
    statement(5, 1, day, {40});
    // Role 55 is the bank account of the payment voucher.
    c().exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = NULL, km_code = NULL WHERE id = 55"));
    const int p = payment(2, 1, 40);
    EXPECT_FALSE(SupplierPayment::TransferPayment(*dm, p));
    // The write-off, the payment's state, its voucher mark and the voucher are checked one by one,
    // since a transfer that stopped halfway could leave any of them changed.
    EXPECT_EQ(number(QStringLiteral("SELECT Pay FROM FnApInvoiceDetail WHERE MainID = 5")), 0.0);
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnApPay1 WHERE id = ?"), {p}), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(HaveChgeGL, '') FROM FnApPay1 WHERE id = ?"), {p}), QStringLiteral("N"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceID = ?"), {p}), 0);
    // No voucher was written, so this payment may go back to entry, state 1.
    EXPECT_TRUE(SupplierPayment::SendBack(*dm, p));
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnApPay1 WHERE id = ?"), {p}), 1);
}

// Checks the entry rules by themselves, then that a submit applies them and writes nothing when
// they fail.
TEST_F(Payables, PaymentEntryChecks)
{
    struct Case { const char* name; int supplier; double money, used; const char* fault; };
    // 0.0009 is above zero but less than a cent, and counts as no money. Used money may equal the
    // payment, as 10 of 10 passes, but not exceed it.
    const Case cases[] = {
        {"no supplier", 0, 10, 0, "MSG05"},
        {"no money", 1, 0.0009, 0, "MSG06"},
        {"used above money", 1, 10, 10.01, "MSG07"},
        {"fine", 1, 10, 10, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The result is the code of the message to show, and is empty for a valid entry.
        EXPECT_EQ(SupplierPayment::EntryFault(k.supplier, k.money, k.used), QString::fromLatin1(k.fault));
    }
    c().exec(QStringLiteral("INSERT INTO FnApPay1 (id, curState, SupplierID, Money, HaveUsedMoney) VALUES (1, 1, 0, 10, 0), "
                            "(2, 1, 1, 10, 0)"));
    db::DataSet list;
    list.load(c(), QStringLiteral("SELECT * FROM FnApPay1 WHERE curState = 1 ORDER BY id"));
    // An unsaved edit on the second row. Submitting the first row fails, and this edit must not
    // reach the database along the way.
    list.setValue(1, QStringLiteral("Description"), QStringLiteral("改"));
    EXPECT_FALSE(SupplierPayment::Submit(*dm, list, 0));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNINVINPUT"), QStringLiteral("MSG05")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnApPay1 WHERE Description IS NOT NULL")), 0);
    // The index picks the row of the list and not the id: row 1 is payment 2.
    ASSERT_TRUE(SupplierPayment::Submit(*dm, list, 1));
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnApPay1 WHERE id = 2")), 2);
    EXPECT_EQ(work(QStringLiteral("FNPREVTOGL")), 1);
}

// A receipt can be confirmed once all its lines are marked, and it can be confirmed just once.
TEST_F(Payables, FinanceConfirmsReceipts)
{
    doc(1, 1, "PO", "I", "4", day, {{11, "P1", 1, 10, 9}, {12, "P1", 1, 10, 9}});
    doc(2, 1, "PO", "I", "4", day, {});
    // One line of two is marked, so the receipt as a whole must be held back.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET FIN_AFFIRM = 'Y' WHERE id = 11"));
    // The empty mark of line 12 counts as not confirmed.
    EXPECT_FALSE(FinConfirm::ConfirmReceipt(*dm, 1));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_InDoc_FinAudit"), QStringLiteral("MSG01")));
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = 1")), QStringLiteral("4"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET FIN_AFFIRM = 'Y'"));
    EXPECT_TRUE(FinConfirm::ConfirmReceipt(*dm, 1));
    EXPECT_TRUE(FinConfirm::ConfirmReceipt(*dm, 2)); // no line to hold it
    EXPECT_FALSE(FinConfirm::ConfirmReceipt(*dm, 1)); // already confirmed
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE CUR_STATE = '5' AND "
                                   "AUDITED_DATE IS NOT NULL")),
              2);
    // Confirming the receipt also sets opState on its two lines.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE opState = 'Y'")), 2);
    // Both confirmed receipts now wait for a statement.
    EXPECT_EQ(work(QStringLiteral("FNPINVIN")), 2);
}

// The automatic run confirms receipts whose figures agree and skips the rest without stopping.
// ConfirmAll goes by the finance mark on the lines instead.
TEST_F(Payables, AutomaticConfirmationPassesOverDifferences)
{
    // Receipt 1 agrees in every respect. Number 2 has no order price, number 3 gets a different
    // quantity below, and number 4 is of another supplier.
    doc(1, 1, "PO", "I", "4", day, {{11, "P1", 2, 10, 9}});
    doc(2, 1, "PO", "I", "4", day, {{21, "P1", 2, 0, 0}}); // order price 0
    doc(3, 1, "SC", "I", "4", day, {{31, "P1", 2, 10, 9}});
    doc(4, 3, "PO", "I", "4", day, {{41, "P1", 2, 10, 9}});
    // Finance counted 1 where 2 were received, so receipt 3 must be passed over.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET QTY_FIN_AFFIRM = 1 WHERE id = 31"));
    EXPECT_EQ(FinConfirm::AutoConfirm(*dm, QStringLiteral("0100"), false), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = 1")), QStringLiteral("5"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE CUR_STATE = '4'")), 3);
    EXPECT_EQ(text(QStringLiteral("SELECT opState FROM inv_material_transactions_Detail WHERE id = 11")), QStringLiteral("Y"));
    // Confirm all takes every receipt without an unmarked line, of any supplier.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET FIN_AFFIRM = 'Y' WHERE id IN (21, 41)"));
    EXPECT_EQ(FinConfirm::ConfirmAll(*dm, false), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = 3")), QStringLiteral("4"));
    // One receipt from the automatic run and two from ConfirmAll.
    EXPECT_EQ(work(QStringLiteral("FNPINVIN")), 3);
}

// Confirming a return turns its quantities negative and saves the edited prices. Confirming a
// delivery depends on the department's mark.
TEST_F(Payables, ReturnsAndDeliveries)
{
    // The second line is negative from the start, to show that the sign is set and not flipped.
    doc(1, 1, "PO", "O", "4", day, {{11, "P1", 5, 10, 9}, {12, "P1", -2, 10, 9}});
    db::DataSet lines;
    lines.load(c(), QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE doc_ID = 1 ORDER BY id"));
    // Edited in the buffer and not saved; the confirmation is handed the buffer and has to store
    // the price itself.
    lines.setValue(0, QStringLiteral("Price_Of_Unit_FIN"), 11);
    ASSERT_TRUE(FinConfirm::ConfirmReturn(*dm, 1, &lines));
    db::Query q = c().query(QStringLiteral("SELECT Trans_QUANTITY, QTY_DEPT_AFFIRM, QTY_FIN_AFFIRM, Price_Of_Unit_FIN, opState "
                                           "FROM inv_material_transactions_Detail ORDER BY id"));
    ASSERT_TRUE(q.next());
    // The received quantity, the department's and finance's all take the same negative value.
    EXPECT_EQ(q.number(QStringLiteral("Trans_QUANTITY")), -5.0);
    EXPECT_EQ(q.number(QStringLiteral("QTY_DEPT_AFFIRM")), -5.0);
    EXPECT_EQ(q.number(QStringLiteral("QTY_FIN_AFFIRM")), -5.0);
    EXPECT_EQ(q.number(QStringLiteral("Price_Of_Unit_FIN")), 11.0);
    EXPECT_EQ(q.text(QStringLiteral("opState")), QStringLiteral("Y"));
    ASSERT_TRUE(q.next());
    // Still -2, where a plain change of sign would have made it 2.
    EXPECT_EQ(q.number(QStringLiteral("QTY_FIN_AFFIRM")), -2.0);
    // State and opState joined into one text: the document is confirmed ("5") and its own mark is
    // "N", unlike that of its lines.
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE || opState FROM inv_material_transactions_main WHERE ID = 1")),
              QStringLiteral("5N"));
    EXPECT_FALSE(FinConfirm::ConfirmReturn(*dm, 1)); // only once

    doc(2, 1, "SO", "O", "4", day, {{21, "P1", 1, 10, 9}});
    doc(3, 2, "SO", "O", "4", day, {{31, "P1", 1, 10, 9}});
    db::DataSet all;
    // The return above is also an outgoing document, so the count of 2 shows that just the sales
    // deliveries are listed.
    all.load(c(), FinConfirm::DeliveriesSql());
    EXPECT_EQ(all.rowCount(), 2);
    // The department has rejected this line, which holds the whole delivery.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET DEPT_AFFIRM = 'N' WHERE id = 31"));
    EXPECT_FALSE(FinConfirm::ConfirmDelivery(*dm, 3));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_OutDoc_OMAudit"), QStringLiteral("MSG04")));
    EXPECT_TRUE(FinConfirm::ConfirmDelivery(*dm, 2));
    // Just delivery 2 went through, so a single one waits for a customer statement.
    EXPECT_EQ(work(QStringLiteral("FNRINVIN")), 1);
}

} // namespace
