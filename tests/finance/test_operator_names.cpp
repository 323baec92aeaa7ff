// The operator's login name stamped by the finance postings is stored whole, on both databases:
// every column that receives it is as wide as the login name (50), and a statement transfer, a
// payment's transfer and a voucher's audit and posting keep a name of the full 50 characters.
#include "PayablesFixture.h"
#include "finance/payables/Payables.h"
#include "finance/vouchers/VoucherFlow.h"
#include "platform/db/ColumnFacts.h"

using namespace tarn;
using namespace tarn::finance;

namespace {

using OperatorNames = test::PayablesTest;

// As wide as the login name: 50 characters, none of them ASCII.
const QString LongLoginName = QString(49, u'张') + QStringLiteral("三");

TEST_F(OperatorNames, EveryStampOfTheLoginNameIsAsWideAsIt)
{
    const struct { const char* table; const char* column; } stamps[] = {
        {"FnApInvoice", "Audit1_Name"},   {"FnApPay1", "Audit1_Name"},        {"FnArInvoice", "Audit1_Name"},
        {"FnReceipt", "Audit1_Name"},     {"CostShareList", "created_by_Name"}, {"FS_finance_pz_Main", "input_man"},
        {"FS_finance_pz_Main", "audit1_man"}, {"FS_finance_pz_Main", "audit1_man_1"}, {"FS_finance_pz_Main", "audit2_man"},
        {"FS_finance_pz_Main", "audit3_man"}, {"FS_finance_pz_Main", "audit4_man"}, {"FS_finance_pz_Main", "audit5_man"},
        {"FS_finance_pz_Main", "audit_man"},
    };
    for (const auto& s : stamps)
        EXPECT_EQ(c().columnFacts().maxLength(QString::fromLatin1(s.table), QString::fromLatin1(s.column)), 50)
            << s.table << "." << s.column;
}

TEST_F(OperatorNames, TransfersAndAuditsKeepAFullLoginName)
{
    dm->GlobalParams().SetUserName(LongLoginName);
    doc(1, 1, "PO", "I", "5", day, {{11, "P1", 3, 11.7, 10}});
    PayableStatement s(*dm);
    ASSERT_TRUE(listAndTake(s, QDate(2024, 1, 1), QDate(2024, 3, 1), QStringLiteral("0100")));
    ASSERT_TRUE(s.Build(QStringLiteral("0100")));
    ASSERT_TRUE(s.Submit());
    const int statementId = count(QStringLiteral("SELECT id FROM FnApInvoice"));
    ASSERT_TRUE(PayableTransfer::TransferStatement(*dm, statementId));
    EXPECT_EQ(text(QStringLiteral("SELECT Audit1_Name FROM FnApInvoice WHERE id = ?"), {statementId}), LongLoginName);
    const int p = payment(5, 1, 35.1);
    ASSERT_TRUE(SupplierPayment::TransferPayment(*dm, p));
    EXPECT_EQ(text(QStringLiteral("SELECT Audit1_Name FROM FnApPay1 WHERE id = ?"), {p}), LongLoginName);

    // The statement's voucher through its audit to the posting.
    const int v = count(QStringLiteral("SELECT id FROM FS_finance_pz_Main WHERE SourceType = '1'"));
    EXPECT_EQ(text(QStringLiteral("SELECT input_man FROM FS_finance_pz_Main WHERE id = ?"), {v}), LongLoginName);
    VoucherFlow flow(*dm);
    ASSERT_EQ(flow.Move(v, QStringLiteral("NEW"), QStringLiteral("APPROVE")), VoucherFlow::Result::Moved);
    ASSERT_EQ(flow.Move(v, QStringLiteral("APPROVE"), QStringLiteral("APPROVED")), VoucherFlow::Result::Moved);
    EXPECT_EQ(text(QStringLiteral("SELECT audit1_man FROM FS_finance_pz_Main WHERE id = ?"), {v}), LongLoginName);
    EXPECT_EQ(text(QStringLiteral("SELECT audit_man FROM FS_finance_pz_Main WHERE id = ?"), {v}), LongLoginName);
}

} // namespace
