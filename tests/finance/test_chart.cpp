// The chart of accounts, its running line balances and detail ledger, the currencies and the
// counter-account roles, on both databases.
#include "FinanceFixture.h"
#include "finance/accounts/TChartOfAccounts.h"
#include "finance/currency/TRatesData.h"

using namespace tarn;
using tarn::finance::ChartRefusal;
using tarn::finance::TAcFetchData;
using tarn::finance::TChartOfAccounts;
using tarn::finance::TRatesData;

namespace {

// Checks the chart of accounts, its running balances and detail ledger, the exchange rates and the
// counter-account roles against a real database. Each test books vouchers through the base fixture
// as {account, debit, credit} lines, calls the class under test, and then reads the tables back
// with plain SQL, so that a wrong return value and a wrong stored row both show. The
// running-balance tests share balances(), which turns an account's lines into short texts to
// compare as one list. Accounts 11 to 14 come from the base fixture, below the fixed top with ids
// 1 to 6.
class Chart : public test::FinanceTest {
protected:
    // "debit/credit" of the running balance of each of the account's lines, in line order.
    QStringList balances(int account)
    {
        // Sorted by day and then by id, so a voucher entered later for an earlier day appears at
        // its place in time, not at the end.
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT YE_J, YE_D FROM FS_finance_pz_Detail WHERE KM_ID = ? "
                                               "ORDER BY pz_date, id"),
                                {account});
        while (q.next())
            out << QStringLiteral("%1/%2").arg(q.number(QStringLiteral("YE_J"))).arg(q.number(QStringLiteral("YE_D")));
        return out;
    }
};

TEST_F(Chart, TheCompanyStartsWithTheFixedTop)
{
    TChartOfAccounts chart(*dm);
    const QList<TChartOfAccounts::Node> top = chart.Children(0);
    // An ASSERT, because first() and at(2) below need the entries to exist.
    ASSERT_EQ(top.size(), 6);
    EXPECT_EQ(top.first().Text(), QStringLiteral("1_资产类"));
    EXPECT_TRUE(top.first().hasChildren);
    EXPECT_FALSE(top.at(2).hasChildren);
    // Counting class and state along with the ids shows that the six top accounts are stored as
    // fixed and active, not merely listed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_MAIN WHERE id <= 6 AND OP_CLASS = 0 AND ActState = 'Y'")), 6);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnAcFetch WHERE AcType IS NOT NULL")), 18);
    // The fixture's accounts, inserted without a class, count as accounts the items may name.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_MAIN WHERE OP_CLASS = 1")), 4);
}

// The first sub-account of a posting account takes all its lines and roles with it.
TEST_F(Chart, ANewSubAccountTakesOverItsParentsBookings)
{
    // One voucher per state, each with one line on account 12, so the takeover must move three
    // lines whatever their state.
    for (const char* state : {"NEW", "APPROVE", "APPROVED"})
        voucher(QString::fromLatin1(state), QDate(2024, 2, 10), {{12, 10, 0}, {13, 0, 10}});
    TChartOfAccounts chart(*dm);
    ChartRefusal refusal;
    // The apostrophe in the name checks that it reaches the SQL intact.
    const int id = chart.NewAccount(12, QStringLiteral("140301"), QStringLiteral("钢材's"), &refusal);
    // Account 14 is the highest id before the call, so a new account must lie above it; 0 would
    // mean a refusal.
    ASSERT_GT(id, 14);
    EXPECT_TRUE(refusal.ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE KM_ID = ? AND km_code = '140301' "
                                   "AND km_name = ?"),
                    {id, QStringLiteral("钢材's")}),
              3);
    // Role 10 must follow the lines to the sub-account, in id as well as in code, because a parent
    // account takes no bookings.
    EXPECT_EQ(count(QStringLiteral("SELECT Km_id FROM FnAcFetch WHERE id = 10")), id);
    EXPECT_EQ(text(QStringLiteral("SELECT km_code FROM FnAcFetch WHERE id = 10")), QStringLiteral("140301"));
    // Joined into one text so that a single comparison covers parent, KMXZ, state, AddUpType and
    // class, in that order.
    EXPECT_EQ(text(QStringLiteral("SELECT PARENT || '/' || KMXZ || '/' || ActState || '/' || AddUpType || '/' || OP_CLASS "
                                  "FROM FS_finance_MAIN WHERE id = ?"),
                   {id}),
              QStringLiteral("12/1/Y/A/1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")), 1);
    EXPECT_TRUE(chart.HasChildren(12));

    // A second sub-account finds nothing left to take; a code in use or a blank answer adds none.
    const int second = chart.NewAccount(12, QStringLiteral("140302"), QStringLiteral("铜材"));
    EXPECT_GT(second, id);
    // The lines had already gone to the first sub-account, and a sibling must not draw them away
    // from it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE KM_ID = ?"), {second}), 0);
    // A refused call returns 0 and names its reason in the refusal, which the caller may also
    // leave out.
    EXPECT_EQ(chart.NewAccount(12, QStringLiteral("140301"), QStringLiteral("重复"), &refusal), 0);
    EXPECT_EQ(refusal.key, QStringLiteral("MSG07"));
    EXPECT_EQ(chart.NewAccount(12, QStringLiteral(" "), QStringLiteral("空")), 0);
    // Two rows, the two accepted accounts: neither refused call left anything behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_MAIN WHERE PARENT = 12")), 2);
}

TEST_F(Chart, RenameAndDeleteGuardTheBookings)
{
    TChartOfAccounts chart(*dm);
    // With a single line on account 11 the rename still goes through. After the second voucher it
    // is refused with MSG05, and the stored name must stay as the first rename left it.
    voucher(QStringLiteral("NEW"), QDate(2024, 2, 10), {{11, 10, 0}, {13, 0, 10}});
    EXPECT_TRUE(chart.Rename(11, QStringLiteral("银行存款-工行")).ok());
    EXPECT_EQ(text(QStringLiteral("SELECT name FROM FS_finance_MAIN WHERE id = 11")), QStringLiteral("银行存款-工行"));
    voucher(QStringLiteral("NEW"), QDate(2024, 2, 11), {{11, 10, 0}, {13, 0, 10}});
    EXPECT_EQ(chart.Rename(11, QStringLiteral("别名")).key, QStringLiteral("MSG05"));
    EXPECT_EQ(text(QStringLiteral("SELECT name FROM FS_finance_MAIN WHERE id = 11")), QStringLiteral("银行存款-工行"));

    // Each case gives the account and the refusal expected. Account 1 is both fixed and a parent,
    // yet it expects the sub-account message, so that check has to come before the one for the
    // fixed top, which account 3 meets.
    const struct { const char* name; int id; const char* section; const char* key; } cases[] = {
        {"fixed top without sub-accounts", 3, "frmElevBaseInfo", "MSG14"},
        {"with sub-accounts", 1, "frmtv_fs_finace", "MSG15"},
        {"used by a line", 13, "frmtv_fs_finace", "MSG16"},
        {"unused", 14, "", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const ChartRefusal r = chart.Delete(k.id);
        EXPECT_EQ(r.section, QString::fromLatin1(k.section));
        EXPECT_EQ(r.key, QString::fromLatin1(k.key));
        // A refused deletion must leave the row and an accepted one must remove it, so the
        // expected count follows from the result.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_MAIN WHERE id = ?"), {k.id}), r.ok() ? 0 : 1);
    }
}

TEST_F(Chart, RunningBalancesRestartAtTheChangedDay)
{
    TChartOfAccounts chart(*dm);
    // Account 11 goes to 100 debit, and the 130 credit on 5 February turns it into 30 credit.
    // Account 13 mirrors this: 100 credit, then 30 debit. A balance stands on one side only, with
    // 0 on the other.
    voucher(QStringLiteral("APPROVED"), QDate(2024, 2, 1), {{11, 100, 0}, {13, 0, 100}});
    voucher(QStringLiteral("NEW"), QDate(2024, 2, 5), {{11, 0, 130}, {13, 130, 0}});
    // The return value counts the lines written: two vouchers with two lines each.
    EXPECT_EQ(chart.UpdateRunningBalances(), 4);
    EXPECT_EQ(balances(11), (QStringList{QStringLiteral("100/0"), QStringLiteral("0/30")}));
    EXPECT_EQ(balances(13), (QStringList{QStringLiteral("0/100"), QStringLiteral("30/0")}));
    // After the update the account's change date stands at the day of its last line.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT PZChangeDate FROM FS_finance_MAIN WHERE id = 11")).toDateTime().date(),
              QDate(2024, 2, 5));
    // Nothing changed: nothing written.
    EXPECT_EQ(chart.UpdateRunningBalances(), 0);

    // A line of an earlier day: the account restarts there, the days before stay as they are.
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET YE_J = 999 WHERE KM_ID = 11 AND pz_date < '2024-02-02'"));
    voucher(QStringLiteral("NEW"), QDate(2024, 2, 3), {{11, 0.1, 0}, {13, 0, 0.1}});
    c().exec(QStringLiteral("UPDATE FS_finance_MAIN SET PZChangeDate = '2024-02-04 00:00:00' WHERE id = 11"));
    EXPECT_EQ(chart.UpdateRunningBalances(), 3); // account 11 from 3 February, account 13's last day
    // The marker is carried forward: 999 + 0.1 = 999.1, and 999.1 - 130 = 869.1.
    EXPECT_EQ(balances(11), (QStringList{QStringLiteral("999/0"), QStringLiteral("999.1/0"), QStringLiteral("869.1/0")}));
    // Recomputed from the first line.
    chart.RecomputeFromFirstLine(11);
    // The three writes are account 11's lines, all of which still carried the marker: 100, then
    // 100.1, then 100.1 - 130 = -29.9, shown as 29.9 credit.
    EXPECT_EQ(chart.UpdateRunningBalances(), 3);
    EXPECT_EQ(balances(11), (QStringList{QStringLiteral("100/0"), QStringLiteral("100.1/0"), QStringLiteral("0/29.9")}));
}

// Sums of many amounts stay exact: a hundred lines of 0.1 end at 10, not beside it.
TEST_F(Chart, RunningBalancesAreExactSums)
{
    TChartOfAccounts chart(*dm);
    // The remainder spreads the lines over twenty days, five on each, and enters them out of date
    // order, so the balances must follow the day and not the order of entry.
    for (int i = 0; i < 100; ++i)
        voucher(QStringLiteral("APPROVED"), QDate(2024, 1, 1).addDays(i % 20), {{11, 0.1, 0}, {13, 0, 0.1}});
    chart.UpdateRunningBalances();
    EXPECT_EQ(balances(11).last(), QStringLiteral("10/0"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE KM_ID = 13 AND YE_D = 10")), 1);
    // In date order the fiftieth line is the only one to reach 5. The comparison in SQL is exact,
    // so a sum that had drifted by a tiny fraction would not be found.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE KM_ID = 13 AND YE_D = 5")), 1);
}

TEST_F(Chart, DetailLedgerTakesBothDaysAndPostedLinesOnly)
{
    TChartOfAccounts chart(*dm);
    // The amounts 1, 2, 4 and 8 make each sum tell which vouchers were counted. 3 can only be 1 +
    // 2: both end days are included, while the unposted 4 and the 8 of the following day are left
    // out.
    voucher(QStringLiteral("APPROVED"), QDate(2024, 3, 1), {{11, 1, 0}, {13, 0, 1}});
    voucher(QStringLiteral("APPROVED"), QDate(2024, 3, 31), {{11, 2, 0}, {13, 0, 2}});
    voucher(QStringLiteral("APPROVE"), QDate(2024, 3, 15), {{11, 4, 0}, {13, 0, 4}});
    voucher(QStringLiteral("APPROVED"), QDate(2024, 4, 1), {{11, 8, 0}, {13, 0, 8}});
    // Only the debit line on account 11 of 31 March has the amount 2, so only it gets a department
    // and an item.
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET DEPT_CODE = 'D01', Itemcode = 'M-7' WHERE JF_MONEY = 2"));
    // Runs the ledger's own SQL with its own values, so text and placeholders are checked
    // together.
    const auto sum = [&](const TChartOfAccounts::DetailFilter& f) {
        double total = 0;
        db::Query q = c().query(chart.DetailSql(f), chart.DetailValues(11, f));
        while (q.next())
            total += q.number(QStringLiteral("JF_MONEY"));
        return total;
    };
    TChartOfAccounts::DetailFilter f{QDate(2024, 3, 1), QDate(2024, 3, 31), {}, {}};
    EXPECT_EQ(sum(f), 3);
    // Part of the code is enough to match: D0 finds the line of D01.
    f.deptCode = QStringLiteral("D0");
    EXPECT_EQ(sum(f), 2);
    // The percent sign must be taken literally. As a wildcard it would match M-7 and give 2 again.
    f.itemCode = QStringLiteral("%");
    EXPECT_EQ(sum(f), 0);
}

TEST_F(Chart, RatesAndRoles)
{
    EXPECT_DOUBLE_EQ(TRatesData::Rate(100, 720), 7.2);
    // A foreign amount of 0 gives rate 0 instead of a division by zero.
    EXPECT_EQ(TRatesData::Rate(0, 720), 0);

    c().exec(QStringLiteral("INSERT INTO FnMoneyType (MoneyCode, MoneyName) VALUES ('USD', '美元')"));
    TRatesData rates(*dm);
    rates.Open();
    EXPECT_FALSE(rates.Floating());
    EXPECT_EQ(rates.StartDate(), QDate(2024, 3, 1));
    // The currency has to be chosen before rates are inserted, since the new rows take its code.
    ASSERT_TRUE(rates.ScrollCurrency(0));
    const int f = rates.InsertFixedRate();
    ASSERT_GE(f, 0);
    rates.FixedRates().setValue(f, QStringLiteral("StartForeignNum"), 100);
    rates.FixedRates().setValue(f, QStringLiteral("StartLocalNum"), 720);
    ASSERT_TRUE(rates.PostFixedRate(f));
    const int d = rates.InsertDayRate();
    ASSERT_TRUE(rates.PostDayRate(d));
    // The test filled in only the two amounts, so currency, year and month must have come from the
    // insertion.
    EXPECT_EQ(text(QStringLiteral("SELECT MoneyCode || '/' || RateYear || '/' || RateMonth FROM FnExchangerate")),
              QStringLiteral("USD/2024/3"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT RateDate FROM FnExchangerate_Day")).toDateTime(),
              QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    // Selected by their creation time, both are listed when the currency is chosen again.
    ASSERT_TRUE(rates.ScrollCurrency(0));
    EXPECT_EQ(rates.FixedRates().rowCount(), 1);
    EXPECT_EQ(rates.DayRates().rowCount(), 1);
    // A currency with rates stays.
    EXPECT_FALSE(rates.DeleteCurrency(0));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNBRATE"), QStringLiteral("MSG01")));

    TAcFetchData roles(*dm);
    roles.Open();
    EXPECT_EQ(roles.Roles().rowCount(), 18);
    // Roles cannot be added: the call returns -1 and the list keeps its 18 rows.
    EXPECT_EQ(roles.InsertRole(), -1);
    EXPECT_EQ(roles.Roles().rowCount(), 18);
    const int row35 = 4; // 10, 20, 25, 30, 35
    // Guards the row number worked out above, so that a changed role list fails here and not in a
    // confusing way further down.
    ASSERT_EQ(roles.Roles().value(row35, QStringLiteral("id")).toInt(), 35);
    // The account is given by its code; its id 14 and its name must be looked up and stored with
    // it.
    EXPECT_TRUE(roles.SetAccount(row35, QStringLiteral("6001")));
    EXPECT_EQ(text(QStringLiteral("SELECT Km_id || '/' || km_code || '/' || km_name FROM FnAcFetch WHERE id = 35")),
              QStringLiteral("14/6001/主营业务收入"));
    // A parent account takes no lines.
    EXPECT_FALSE(roles.SetAccount(row35, QStringLiteral("1")));
    // The refused change must leave the earlier account in place.
    EXPECT_EQ(text(QStringLiteral("SELECT km_code FROM FnAcFetch WHERE id = 35")), QStringLiteral("6001"));
}

} // namespace
