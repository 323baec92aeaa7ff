// The one writer of system vouchers and the states a voucher passes, on both databases.
#include "FinanceFixture.h"
#include "finance/vouchers/VoucherFlow.h"
#include "platform/db/Transaction.h"
#include "shared/StockVoucher.h"
#include "shared/TdmFinance.h"
#include <memory>

using namespace tarn;
using tarn::finance::VoucherFlow;

namespace {

// Drives the voucher writer and the voucher state changes, then reads the header, line and work
// counter rows back with SQL. The write helper takes one voucher of two lines through Begin, Add
// and Apply, and ends in Abort when a step refuses. The tests on this class vary its amounts, its
// approval and month-end flags and the way the credit account is found. The balance test needs no
// database and calls the static arithmetic alone. VoucherStates skips the writer: it inserts
// vouchers directly in a chosen state and moves them with VoucherFlow, giving the expected current
// state first and the target second.
class VoucherWriter : public test::FinanceTest {
protected:
    // A voucher of one debit on role 10 and one credit on role 30 (or on account 13 itself).
    bool write(bool approved, bool monthEnd, double debit, double credit, bool byAccount = false)
    {
        // The form name and message id pick the text a refusal shows; ARefusedVoucherWritesNothing
        // looks up the same pair to compare it.
        StockVoucher w(*dm, QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"));
        StockVoucher::Header h;
        h.description = QStringLiteral("测试结转");
        h.sourceType = QStringLiteral("31");
        h.sourceId = 77;
        h.sourceDocCode = QStringLiteral("OUT-77");
        h.approved = approved;
        h.monthEnd = monthEnd;
        // The result of Abort is handed on as the result of the helper, and the tests expect false
        // from it after a refusal.
        if (!w.Begin(h))
            return w.Abort();
        StockVoucher::Row d;
        d.account = 10;
        d.debit = debit;
        d.deptType = QStringLiteral("5");
        d.deptCode = QStringLiteral("M1");
        d.deptName = QStringLiteral("物料M1");
        StockVoucher::Row k;
        k.account = 30;
        // A set accountId takes the place of the role lookup: with byAccount the credit goes to
        // account 13 even when the row of role 30 has been deleted. With 0 the role decides.
        k.accountId = byAccount ? 13 : 0;
        k.credit = credit;
        // The order matters, as Apply may only run once both lines are in. The first refusal stops
        // the chain, so a refused debit line means the credit line is not even tried.
        if (!w.Add(d) || !w.Add(k) || !w.Apply())
            return w.Abort();
        return true;
    }
};

TEST_F(VoucherWriter, HeaderFollowsTheParameterAndTheKind)
{
    // The expected columns differ by kind. An ordinary voucher is dated 2024-02-29 with one
    // attachment and source 31, while the month-end one is dated 2024-03-01 with both fields
    // empty, although the helper passes source type 31 every time.
    struct Case { const char* name; bool approved, monthEnd; const char* state; QDate date; const char* affix; const char* source; int work; };
    const Case cases[] = {
        {"unposted", false, false, "NEW", QDate(2024, 2, 29), "1", "31", 1},
        {"posted", true, false, "APPROVED", QDate(2024, 2, 29), "1", "31", 0},
        {"month end", false, true, "NEW", QDate(2024, 3, 1), "", "", 1},
    };
    // Each case starts from empty voucher tables and zeroed counters. Without that the header
    // query, which has no WHERE, could read the voucher of an earlier case, and the line count
    // would grow from 2 to 4 to 6.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM FS_finance_pz_Detail"));
        c().exec(QStringLiteral("DELETE FROM FS_finance_pz_Main"));
        c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 0"));
        ASSERT_TRUE(write(k.approved, k.monthEnd, 100, 100));
        db::Query q = c().query(QStringLiteral("SELECT pz_state, pz_date, affix_num, SourceType, input_man, CREATED_BY, "
                                               "DESCRIPTION FROM FS_finance_pz_Main"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(QStringLiteral("pz_state")), QString::fromLatin1(k.state));
        EXPECT_EQ(q.dateTime(QStringLiteral("pz_date")), QDateTime(k.date, QTime(0, 0)));
        EXPECT_EQ(q.text(QStringLiteral("affix_num")), QString::fromLatin1(k.affix));
        EXPECT_EQ(q.text(QStringLiteral("SourceType")), QString::fromLatin1(k.source));
        EXPECT_EQ(q.text(QStringLiteral("input_man")), QStringLiteral("会计甲"));
        EXPECT_EQ(q.integer(QStringLiteral("CREATED_BY")), 7);
        // A voucher left in NEW waits for entry work and counts 1; one written as APPROVED is
        // already done and counts 0.
        EXPECT_EQ(work(QStringLiteral("CredInput")), k.work);
        // The join on equal dates checks that both lines carry the date of their header; a line
        // with another date would drop the count below 2.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail d JOIN FS_finance_pz_Main m ON "
                                       "m.id = d.Main_id WHERE d.pz_date = m.pz_date")),
                  2);
    }
    // The line of role 10 names its account and carries the item as its auxiliary unit.
    EXPECT_EQ(text(QStringLiteral("SELECT km_code || '/' || DEPT_TYPE || '/' || DEPT_CODE FROM FS_finance_pz_Detail "
                                  "WHERE JF_MONEY > 0")),
              QStringLiteral("1403/5/M1"));
}

// Nothing of a refused voucher is written, and the caller's transaction goes on.
TEST_F(VoucherWriter, ARefusedVoucherWritesNothing)
{
    // The setup statement runs before the write and is skipped when empty. The first two cases
    // bracket the tolerance: a difference of 0.00005 passes and 0.0002 is refused. The last two
    // name account 13 directly, once with it in place and once with its id moved to 913, so that
    // the lookup finds nothing.
    struct Case { const char* name; const char* setup; double debit, credit; bool byAccount; bool ok; };
    const Case cases[] = {
        {"balanced to a twentieth of a ten-thousandth", "", 100.00, 100.00005, false, true},
        {"off by two ten-thousandths", "", 100.00, 100.0002, false, false},
        {"role 30 missing", "DELETE FROM FnAcFetch WHERE id = 30", 100, 100, false, false},
        {"role 30 without account", "UPDATE FnAcFetch SET km_code = ' ' WHERE id = 30", 100, 100, false, false},
        {"a given account", "DELETE FROM FnAcFetch WHERE id = 30", 100, 100, true, true},
        {"a given account that is not there", "UPDATE FS_finance_MAIN SET id = 913 WHERE id = 13", 100, 100, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The rollback at the end of each case also undoes its setup statement, so the next case
        // finds role 30 and account 13 as the fixture left them.
        db::Transaction tx(c());
        // This row stands for the work of the caller. It must still be visible after a refusal,
        // which shows that the writer did not roll back the outer transaction.
        c().exec(QStringLiteral("INSERT INTO HR_dept (ID, CODE, NAME) VALUES (1, 'D01', '财务部')"));
        if (*k.setup)
            c().exec(QString::fromLatin1(k.setup));
        // Messages of the previous case are dropped here, or an old refusal text could satisfy the
        // check at the end of this one.
        op.clear();
        EXPECT_EQ(write(false, false, k.debit, k.credit, k.byAccount), k.ok);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), k.ok ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail")), k.ok ? 2 : 0);
        EXPECT_EQ(work(QStringLiteral("CredInput")), k.ok ? 1 : 0);
        // The caller's own work is still there: the writer never ends its transaction.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HR_dept")), 1);
        EXPECT_TRUE(op.shown().empty()) << "nothing said while the caller's transaction is open";
        // Ending the transaction undoes the case and also lets the held refusal message out, so
        // the text can only be checked after this point.
        tx.rollback();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 0);
        if (!k.ok) {
            EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18")));
        }
    }
}

// Through the main window's finance module the buffers live on between vouchers: a voucher
// is written beside the company's other unposted vouchers, which it neither reads nor
// touches, and a refused one leaves nothing for the next to write. A text too long for its
// column is refused before anything is written, inside a posting too.
TEST_F(VoucherWriter, NextToOtherVouchersAndAfterARefusedOne)
{
    dm->SetFinance(std::make_shared<TdmFinance>(*dm));
    // Three vouchers of two lines each, every line with 5 on one side, give the 6 lines that the
    // query below counts.
    for (int i = 0; i < 3; ++i)
        voucher(QStringLiteral("NEW"), QDate(2024, 2, 10), {{12, 5, 0}, {13, 0, 5}});
    // The missing SourceType tells these vouchers from the writer's own, which carry 31. State and
    // amounts are part of the condition too, so a changed line lowers the count just as a deleted
    // one does.
    const QString others = QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail d JOIN FS_finance_pz_Main m ON m.id = d.Main_id "
                                          "WHERE m.pz_state = 'NEW' AND m.SourceType IS NULL AND (d.JF_MONEY = 5 OR d.DF_MONEY = 5)");
    ASSERT_EQ(count(others), 6);
    ASSERT_TRUE(write(false, false, 100, 100));
    // Refused for a difference of 10. The later checks show that none of its lines slipped into
    // the voucher written after it.
    EXPECT_FALSE(write(false, false, 100, 90));
    {
        // The refusal happens inside an open transaction that is then committed, not rolled back,
        // so that anything the refused voucher had written would stay and be counted below.
        db::Transaction tx(c());
        StockVoucher w(*dm, QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"));
        StockVoucher::Header h;
        h.description = QStringLiteral("测试结转");
        h.sourceType = QStringLiteral("31");
        // Its own source id, 78 instead of the helper's 77, lets the query below look for this
        // voucher alone.
        h.sourceId = 78;
        ASSERT_TRUE(w.Begin(h));
        StockVoucher::Row d;
        d.account = 10;
        d.debit = 1;
        // The 600 characters are more than the description column takes. Both Add calls still
        // accept their lines; the refusal comes from Apply.
        d.description = QString(600, u'长');
        StockVoucher::Row k;
        k.account = 30;
        k.credit = 1;
        ASSERT_TRUE(w.Add(d) && w.Add(k));
        EXPECT_FALSE(w.Apply());
        w.Abort();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceID = 78")), 0);
        tx.commit();
    }
    ASSERT_TRUE(write(true, false, 7, 7));
    EXPECT_EQ(count(others), 6);
    // Three vouchers from the fixture, one unposted write and one posted write make 5; the two
    // refused ones add nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '31'")), 2);
    // Each written voucher has its own two lines, on the roles' accounts, and balances.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main m WHERE m.SourceType = '31' AND (SELECT COUNT(*) "
                                   "FROM FS_finance_pz_Detail d WHERE d.Main_id = m.id) = 2 AND (SELECT SUM(JF_MONEY) - "
                                   "SUM(DF_MONEY) FROM FS_finance_pz_Detail d WHERE d.Main_id = m.id) = 0")),
              2);
    // Lowest and highest code over all written lines: 1403 comes from role 10 and 2202 from role
    // 30. A line on an account outside that span would change the text.
    EXPECT_EQ(text(QStringLiteral("SELECT MIN(km_code) || '/' || MAX(km_code) FROM FS_finance_pz_Detail d JOIN FS_finance_pz_Main m "
                                  "ON m.id = d.Main_id WHERE m.SourceType = '31'")),
              QStringLiteral("1403/2202"));
    // Only the first write counts as entry work: the last one was posted at once and the refused
    // ones left no trace.
    EXPECT_EQ(work(QStringLiteral("CredInput")), 1);
}

TEST(VoucherBalance, ToATenThousandth)
{
    // The bound is inclusive: a difference of 0.0001 still balances, while 0.0002 does not, and
    // either side may be the larger.
    EXPECT_TRUE(StockVoucher::IsBalanced(100.0, 100.00005));
    EXPECT_TRUE(StockVoucher::IsBalanced(100.0001, 100.0));
    EXPECT_FALSE(StockVoucher::IsBalanced(100.0, 100.0002));
    // A sum of many small amounts is exact: a thousand times 0.1 is 100.
    qint64 sum = 0;
    // Summed as doubles, a thousand times 0.1 drifts slightly away from 100. Whole millionths add
    // without rounding: 1000 times 100000 is 100000000.
    for (int i = 0; i < 1000; ++i)
        sum += StockVoucher::Millionths(0.1);
    EXPECT_EQ(sum, StockVoucher::Millionths(100));
}

class VoucherStates : public test::FinanceTest {
protected:
    // Joins ten columns with bars in the order of the SELECT, so the position in the text tells
    // which step was stamped. A null shows as an empty field, and an id without a header gives an
    // empty string.
    QString stamps(int id)
    {
        db::Query q = c().query(QStringLiteral("SELECT pz_state, audit1_man, AUDITED1_DATE, audit_man, AUDITED_DATE, "
                                               "audit1_man_1, AUDITED1_DATE_1, audit2_man, audit3_man, AUDITED3_DATE "
                                               "FROM FS_finance_pz_Main WHERE id = ?"),
                                {id});
        if (!q.next())
            return {};
        QStringList out;
        for (int i = 0; i < q.columnCount(); ++i) {
            const QVariant v = q.value(i);
            // Date columns are known by their name, whatever its case, and cut to the day. A null
            // date stays empty and so remains distinct from day 0, which prints as 1899-12-30.
            const bool date = q.record().fieldName(i).contains(QLatin1String("DATE"), Qt::CaseInsensitive);
            out << (date && !v.isNull() ? db::ToDateTime(v).toString(QStringLiteral("yyyy-MM-dd")) : v.toString().trimmed());
        }
        return out.join(QLatin1Char('|'));
    }
};

TEST_F(VoucherStates, EachChangeStampsItsStep)
{
    VoucherFlow flow(*dm);
    const int a = voucher(QStringLiteral("APPROVE"), QDate(2024, 2, 20), {{11, 50, 0}, {13, 0, 50}});
    EXPECT_EQ(flow.Move(a, QStringLiteral("APPROVE"), QStringLiteral("APPROVED")), VoucherFlow::Result::Moved);
    // Posting straight from APPROVE fills two pairs of name and date, the first audit (fields 2
    // and 3) and the posting (fields 4 and 5).
    EXPECT_EQ(stamps(a), QStringLiteral("APPROVED|会计甲|2024-03-01|会计甲|2024-03-01|||||"));

    const int b = voucher(QStringLiteral("APPROVE1"), QDate(2024, 2, 20), {{11, 50, 0}, {13, 0, 50}});
    EXPECT_EQ(flow.Move(b, QStringLiteral("APPROVE1"), QStringLiteral("APPROVE")), VoucherFlow::Result::Moved);
    // The step from APPROVE1 has its own pair, fields 6 and 7, and leaves those of the later
    // audits empty.
    EXPECT_EQ(stamps(b), QStringLiteral("APPROVE|||||会计甲|2024-03-01|||"));
    EXPECT_EQ(work(QStringLiteral("CredAudit")), 1);

    // Returned from approval: the four names empty, the four dates on day 0.
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET pz_state = 'APPROVE3', audit2_man = 'x', audit3_man = 'y', "
                            "AUDITED3_DATE = '2024-02-25 00:00:00' WHERE id = ?"),
             {b});
    EXPECT_EQ(flow.Move(b, QStringLiteral("APPROVE3"), QStringLiteral("REEDIT")), VoucherFlow::Result::Moved);
    // The names x and y set above are gone, and three of the dates read here stand on day 0.
    // AUDITED_DATE, the fifth field, stays null, since this voucher was never posted.
    EXPECT_EQ(stamps(b), QStringLiteral("REEDIT||1899-12-30||||1899-12-30|||1899-12-30"));
    EXPECT_EQ(work(QStringLiteral("CredInput")), 1);
}

TEST_F(VoucherStates, RefusedChanges)
{
    VoucherFlow flow(*dm);
    const int a = voucher(QStringLiteral("NEW"), QDate(2024, 2, 20), {{11, 50, 0}, {13, 0, 50}});
    // The voucher really is in NEW, so it is the step itself that is refused: NEW may not jump to
    // APPROVED.
    EXPECT_EQ(flow.Move(a, QStringLiteral("NEW"), QStringLiteral("APPROVED")), VoucherFlow::Result::NotAllowed);
    // Here the step is a permitted one, but the stored state is NEW and not the APPROVE the caller
    // expects, which gives Lost.
    EXPECT_EQ(flow.Move(a, QStringLiteral("APPROVE"), QStringLiteral("APPROVED")), VoucherFlow::Result::Lost);
    // Submitted, it lowers where its accounts' running balances restart, never raises it.
    c().exec(QStringLiteral("UPDATE FS_finance_MAIN SET PZChangeDate = '2024-02-25 00:00:00' WHERE id = 11"));
    // Account 11 restarts after the voucher's date and account 13 before it, so one submission
    // covers both sides: 11 is lowered from 25 to 20 February, and 13 keeps 1 February.
    c().exec(QStringLiteral("UPDATE FS_finance_MAIN SET PZChangeDate = '2024-02-01 00:00:00' WHERE id = 13"));
    // A time of day is put on the date to show that submitting cuts it back to midnight.
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET pz_date = '2024-02-20 10:15:00' WHERE id = ?"), {a});
    ASSERT_EQ(flow.Move(a, QStringLiteral("NEW"), QStringLiteral("APPROVE")), VoucherFlow::Result::Moved);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT pz_date FROM FS_finance_pz_Main WHERE id = ?"), {a}).toDateTime(),
              QDateTime(QDate(2024, 2, 20), QTime(0, 0)));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT PZChangeDate FROM FS_finance_MAIN WHERE id = 11")).toDateTime().date(),
              QDate(2024, 2, 20));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT PZChangeDate FROM FS_finance_MAIN WHERE id = 13")).toDateTime().date(),
              QDate(2024, 2, 1));
    EXPECT_EQ(work(QStringLiteral("CredAudit")), 1);
    // Of two auditors the second finds the voucher gone on.
    EXPECT_EQ(flow.Move(a, QStringLiteral("APPROVE"), QStringLiteral("APPROVE2")), VoucherFlow::Result::Moved);
    // The same expected state as in the move before it, now out of date; the next check shows that
    // the losing call left APPROVE2 in place.
    EXPECT_EQ(flow.Move(a, QStringLiteral("APPROVE"), QStringLiteral("APPROVED")), VoucherFlow::Result::Lost);
    EXPECT_EQ(text(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main WHERE id = ?"), {a}), QStringLiteral("APPROVE2"));
    // An unbalanced voucher is not posted.
    const int u = voucher(QStringLiteral("APPROVE2"), QDate(2024, 2, 20), {{11, 50, 0}, {13, 0, 49.99}});
    // The sides differ by 0.01, far beyond the tolerance of 0.0001. The step is otherwise allowed,
    // and the voucher keeps its state.
    EXPECT_EQ(flow.Move(u, QStringLiteral("APPROVE2"), QStringLiteral("APPROVED")), VoucherFlow::Result::Unbalanced);
    EXPECT_EQ(text(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main WHERE id = ?"), {u}), QStringLiteral("APPROVE2"));
    // A header written without a state is a voucher in entry.
    c().exec(QStringLiteral("INSERT INTO FS_finance_pz_Main (id, pz_code) VALUES (9999, 'X')"));
    // The INSERT names no state, so NEW has to come from the database itself.
    EXPECT_EQ(text(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main WHERE id = 9999")), QStringLiteral("NEW"));
}

} // namespace
