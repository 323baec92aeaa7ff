// Month end on both databases: the balance rebuild (monthly rows with their fillers, parents
// summed by side, currencies, days), the carry-forward and fixed monthly vouchers, the
// renumbering of posted vouchers, the run lock and the refusal while a voucher is unposted.
#include "FinanceFixture.h"
#include "finance/monthend/MonthEnd.h"
#include "platform/db/Query.h"

using namespace tarn;
using tarn::finance::MonthEnd;

namespace {

// Posts small hand-made vouchers, runs the month-end jobs on them and reads the resulting rows
// back by SQL, so the expected strings describe stored data and not the jobs' return values alone.
// A test first sets the session day or the chart's rules where it needs them, then creates
// vouchers, then constructs a new MonthEnd on the shared data module for each run. State passes
// between runs through the database only: voucher states, balance rows and the Tarnsys_state rows.
// Vouchers, foreign amounts and rules must therefore be in place before the run that should see
// them.
class MonthEndTest : public test::FinanceTest {
protected:
    // Adds three accounts under the parents 4 and 6 of the fixture's chart. The carry-forward
    // tests use 15 as target and 16 and 17 as sources, and the parent sums of account 6 depend on
    // them.
    void SetUp() override
    {
        FinanceTest::SetUp();
        // A skip in the base SetUp returns from that function only, so without this check the
        // inserts below would still run in a skipped test.
        if (IsSkipped())
            return;
        const struct { int id, parent; const char* code; const char* name; } accounts[] = {
            {15, 4, "4103", "本年利润"}, {16, 6, "6051", "其他业务收入"}, {17, 6, "6401", "主营业务成本"},
        };
        for (const auto& a : accounts)
            c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, PARENT, code, name, KMXZ) VALUES (?, ?, ?, ?, '5')"),
                     {a.id, a.parent, QString::fromLatin1(a.code), QString::fromUtf8(a.name)});
    }
    // Moves the session clock, which the jobs date their work by: the generated vouchers are
    // expected to carry this day as pz_date, whatever the computer's own date is.
    void at(const QDate& day) { test::SetSessionTime(*dm, QDateTime(day, QTime(10, 0))); }
    // "QCYE_J/QCYE_D JFFS/DFFS QMYE_J/QMYE_D BNLJ_J/BNLJ_D" of a monthly row; "-" for an empty cell.
    QString month(int account, int year, int m, const QString& table = QStringLiteral("FS_finance_YEFSE"),
                  const QString& currency = {})
    {
        // Without a currency the condition is left out, so on the currency table a caller must
        // name one or gets whichever currency's row comes first. Only the first row is read; a
        // duplicate month shows up in rows(), not here.
        db::Query q = c().query(QStringLiteral("SELECT QCYE_J, QCYE_D, JFFS, DFFS, QMYE_J, QMYE_D, BNLJ_J, BNLJ_D FROM %1 "
                                               "WHERE KM_ID = ? AND year = ? AND month = ?%2")
                                    .arg(table, currency.isEmpty() ? QString() : QStringLiteral(" AND Currency = '%1'").arg(currency)),
                                {account, year, m});
        // A missing row gives "none", which keeps it apart from a row whose cells are all empty.
        if (!q.next())
            return QStringLiteral("none");
        QStringList cells;
        // The columns are selected in debit/credit pairs, so a step of two yields four groups:
        // opening, turnover, closing and the year's sums.
        for (int i = 0; i < 8; i += 2) {
            // NULL and 0 must stay distinguishable, since a carried month leaves cells empty where
            // a month with turnover writes 0. QString::number keeps six significant digits, so
            // 250.5 prints exactly but an amount such as 1234567 would come out rounded in
            // exponent form.
            auto cell = [&](int k) { return q.value(k).isNull() ? QStringLiteral("-") : QString::number(q.value(k).toDouble()); };
            cells << cell(i) + QLatin1Char('/') + cell(i + 1);
        }
        return cells.join(QLatin1Char(' '));
    }
    // Counts over all years and, on the currency table, over all currencies, so it proves that an
    // account has no surplus rows outside the months a test looks at.
    int rows(int account, const QString& table = QStringLiteral("FS_finance_YEFSE"))
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE KM_ID = ?").arg(table), {account});
    }
    // Foreign amounts on the voucher's line of that account.
    void foreign(int voucherId, int account, const QString& currency, double debit, double credit)
    {
        // The update matches by account, so a voucher with two lines on the same account would get
        // these amounts on both. The tests keep one line per account.
        c().exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET WBTYPE = ?, WBJF_MONEY = ?, WBDF_MONEY = ? "
                                "WHERE Main_id = ? AND KM_ID = ?"),
                 {currency, debit, credit, voucherId, account});
    }
    // Writes a transfer rule that is switched on. Side "D" takes a source's credit balance and "J"
    // its debit balance; the generated line then stands on the opposite side to clear the account.
    void rule(int id, int target, const QList<std::pair<int, const char*>>& sources)
    {
        // Code and name are copied from the chart by the SELECT. An account id that is not in the
        // chart inserts nothing and raises no error, which is why the test of a failing target
        // writes its rule by hand.
        c().exec(QStringLiteral("INSERT INTO FS_MonthEnd_Chge (ID, InKM_ID, Inkm_code, Inkm_name, opstate, COMMENT) "
                                "SELECT ?, id, code, name, 'Y', '损益结转' FROM FS_finance_MAIN WHERE id = ?"),
                 {id, target});
        // Line ids are the rule's id times ten plus a running number: rule 1 gets 11, 12, 13 and
        // rule 2 starts at 21. They stay unique across rules up to ten sources each.
        int n = 0;
        for (const auto& [account, side] : sources)
            c().exec(QStringLiteral("INSERT INTO FS_MonthEnd_Chge_Detail (ID, Main_ID, KM_ID, km_code, km_name, KmQmYeType) "
                                    "SELECT ?, ?, id, code, name, ? FROM FS_finance_MAIN WHERE id = ?"),
                     {id * 10 + ++n, id, QString::fromLatin1(side), account});
    }
    // "debit/credit" of each line of the voucher, in line order.
    QStringList lines(int voucherId)
    {
        QStringList out;
        // Ordering by id makes the list comparable as a whole, so a test also fixes the order in
        // which the job wrote the lines. Texts are trimmed so that padding in a column does not
        // matter.
        db::Query q = c().query(QStringLiteral("SELECT km_code, JF_MONEY, DF_MONEY, DESCRIPTION FROM FS_finance_pz_Detail "
                                               "WHERE Main_id = ? ORDER BY id"),
                                {voucherId});
        while (q.next())
            out << QStringLiteral("%1 %2/%3 %4")
                       .arg(q.value(0).toString().trimmed())
                       .arg(q.value(1).toDouble())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toString().trimmed());
        return out;
    }
    // The highest id is the newest voucher only while ids ascend. If a run generated nothing, this
    // returns the last hand-made voucher, so the tests check the number generated as well.
    int lastVoucher() { return count(QStringLiteral("SELECT MAX(id) FROM FS_finance_pz_Main")); }
};

// Follows account 12 through 100 in January, 30 more in April and 130 out in May, which covers a
// first month, carried months, a month that continues a balance and one that closes at 0.
TEST_F(MonthEndTest, MonthlyRowsCarryBetweenTurnoverAndParentsSumEachSide)
{
    voucher(QStringLiteral("APPROVED"), QDate(2024, 1, 15), {{12, 100, 0}, {13, 0, 100}});
    voucher(QStringLiteral("APPROVED"), QDate(2024, 1, 20), {{11, 0, 40}, {13, 40, 0}});
    voucher(QStringLiteral("APPROVED"), QDate(2024, 2, 1), {{14, 0, 250.5}, {13, 250.5, 0}});
    voucher(QStringLiteral("APPROVED"), QDate(2024, 4, 5), {{12, 30, 0}, {13, 0, 30}});
    voucher(QStringLiteral("APPROVED"), QDate(2024, 5, 10), {{12, 0, 130}, {13, 130, 0}});
    // Not posted vouchers never count; the update refuses while one is there.
    at(QDate(2024, 8, 10));
    const MonthEnd::Run run = MonthEnd(*dm).UpdateBalances();
    ASSERT_TRUE(run.ok()) << run.error.toStdString();

    // A month with turnover writes both sides of opening, turnover and the year's sums, with 0
    // where there is nothing. The closing fills one side only: 100 debit gives "100/-".
    EXPECT_EQ(month(12, 2024, 1), QStringLiteral("0/0 100/0 100/- 100/0"));
    // February and March carry January's closing without turnover.
    EXPECT_EQ(month(12, 2024, 2), QStringLiteral("100/- -/- 100/- 100/0"));
    EXPECT_EQ(month(12, 2024, 3), QStringLiteral("100/- -/- 100/- 100/0"));
    EXPECT_EQ(month(12, 2024, 4), QStringLiteral("100/0 30/0 130/- 130/0"));
    // 130 opening less 130 credit closes at 0, shown on the debit side, while the year's sums keep
    // 130 on both sides.
    EXPECT_EQ(month(12, 2024, 5), QStringLiteral("130/0 0/130 0/- 130/130"));
    // Balance 0 from May: the year's sums are not 0, so June and July follow, not August.
    EXPECT_EQ(month(12, 2024, 7), QStringLiteral("0/- -/- 0/- 130/130"));
    EXPECT_EQ(month(12, 2024, 8), QStringLiteral("none"));
    // January to July make seven rows, so nothing was written before the first voucher or after
    // the last month expected.
    EXPECT_EQ(rows(12), 7);
    // A credit balance fills the credit side only.
    EXPECT_EQ(month(14, 2024, 2), QStringLiteral("0/0 0/250.5 -/250.5 0/250.5"));
    // Rows begin with the account's first turnover, which is in February here; January is not
    // filled in backwards.
    EXPECT_EQ(month(14, 2024, 1), QStringLiteral("none"));
    // The parent sums its children's debit and credit sides without netting them.
    EXPECT_EQ(month(1, 2024, 1), QStringLiteral("0/0 100/40 100/40 100/40"));
    // Carried months are written by the job without any voucher behind them, so they too must get
    // an id and a date. March is such a month, and its date lies in March and not in the session's
    // August.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_YEFSE WHERE CREATION_DATE IS NULL OR id IS NULL")), 0);
    db::Query q = c().query(QStringLiteral("SELECT CREATION_DATE FROM FS_finance_YEFSE WHERE KM_ID = 12 AND month = 3"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(db::ToDateTime(q.value(0)).date(), QDate(2024, 3, 20));
    // A top account without sub-accounts and without lines has no rows; the period date moves.
    EXPECT_EQ(rows(3), 0);
    // The expected 11 July is 30 days before the session day, 10 August.
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT dateInfo FROM Tarnsys_state WHERE id = 2"))).date(),
              QDate(2024, 7, 11));
    // Row 3301 is the run lock; curState 0 shows that a successful run gave it back.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tarnsys_state WHERE id = 3301 AND curState = 0")), 1);
}

// Covers the two tables beside the monthly one. Account 13 has USD in May and EUR in June, account
// 11 has EUR only, and account 12 has lines on two days almost a year apart.
TEST_F(MonthEndTest, CurrenciesAndDaysRunOnTheirOwn)
{
    c().exec(QStringLiteral("INSERT INTO FnMoneyType (MoneyCode, MoneyName) VALUES ('USD', '美元')"));
    c().exec(QStringLiteral("INSERT INTO FnMoneyType (MoneyCode, MoneyName) VALUES ('EUR', '欧元')"));
    const int v1 = voucher(QStringLiteral("APPROVED"), QDate(2024, 5, 15), {{13, 70, 0}, {12, 0, 70}});
    // The foreign amounts must be set before the update, because the currency rows count them and
    // not the voucher's own 70.
    foreign(v1, 13, QStringLiteral("USD"), 10, 0);
    const int v2 = voucher(QStringLiteral("APPROVED"), QDate(2024, 6, 2), {{13, 0, 36}, {11, 36, 0}});
    foreign(v2, 13, QStringLiteral("EUR"), 0, 5);
    foreign(v2, 11, QStringLiteral("EUR"), 5, 0);
    voucher(QStringLiteral("APPROVED"), QDate(2025, 5, 1), {{12, 5, 0}, {11, 0, 5}});
    at(QDate(2025, 6, 3));
    ASSERT_TRUE(MonthEnd(*dm).UpdateBalances().ok());

    const QString mny = QStringLiteral("FS_finance_YEFSE_MNY");
    EXPECT_EQ(month(13, 2024, 5, mny, QStringLiteral("USD")), QStringLiteral("0/0 10/0 10/- 10/0"));
    EXPECT_EQ(month(13, 2024, 6, mny, QStringLiteral("EUR")), QStringLiteral("0/0 0/5 -/5 0/5"));
    // USD has no line in June, yet its 10 is carried into that month beside the new EUR row, so
    // each currency keeps its own balance.
    EXPECT_EQ(month(13, 2024, 6, mny, QStringLiteral("USD")), QStringLiteral("10/- -/- 10/- 10/0"));
    // EUR lines only: the rows come although USD is listed first.
    EXPECT_EQ(month(11, 2024, 6, mny, QStringLiteral("EUR")), QStringLiteral("0/0 5/0 5/- 5/0"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_YEFSE_MNY WHERE KM_ID = 11 AND Currency = 'USD'")), 0);
    // Parents get neither currency nor daily rows.
    EXPECT_EQ(rows(1, mny), 0);
    EXPECT_EQ(rows(1, QStringLiteral("FS_finance_YEFSE_Day")), 0);

    // Days: month-to-date starts again on 1 May 2025 after 15 May 2024, the balance runs on.
    db::Query q = c().query(QStringLiteral("SELECT year, month, day, QCYE_J, QCYE_D, QMYE_J, QMYE_D, BNLJ_J, BNLJ_D, BQLJ_J, BQLJ_D "
                                           "FROM FS_finance_YEFSE_Day WHERE KM_ID = 12 ORDER BY year, month, day"));
    QStringList days;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 11; ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("-") : QString::number(q.value(i).toDouble()));
        days << cells.join(QLatin1Char(' '));
    }
    // The first day closes at 70 credit. The second opens with that 70, takes 5 debit and closes
    // at 65 credit. Both days fall in May, so sums restarted on a change of the month number alone
    // would wrongly show 5 and 70 instead of 5 and 0.
    EXPECT_EQ(days, (QStringList{QStringLiteral("2024 5 15 0 0 - 70 0 70 0 70"), QStringLiteral("2025 5 1 0 70 - 65 5 0 5 0")}));
}

// The sources hold 500 and 300 credit and 600 debit, so clearing them leaves 500 + 300 - 600 = 200
// for the credit side of account 15.
TEST_F(MonthEndTest, CarryForwardMovesTheMonthsClosingIntoTheTarget)
{
    at(QDate(2024, 3, 25));
    voucher(QStringLiteral("APPROVED"), QDate(2024, 3, 5), {{11, 200, 0}, {17, 600, 0}, {14, 0, 500}, {16, 0, 300}});
    rule(1, 15, {{14, "D"}, {16, "D"}, {17, "J"}});
    rule(2, 15, {{3, "J"}}); // sources without balance: no voucher
    // The number of open tasks is taken before the run, so the check below measures only what the
    // generated voucher adds.
    const int before = work(QStringLiteral("CredInput"));
    const MonthEnd::Run run = MonthEnd(*dm).UpdateBalances();
    ASSERT_TRUE(run.ok()) << run.error.toStdString();
    EXPECT_EQ(run.vouchers, 1);
    const int id = lastVoucher();
    // Each source line stands opposite to its balance, in the order of the rule's sources, and the
    // target's line comes last with the difference. Debits and credits both total 800.
    EXPECT_EQ(lines(id), (QStringList{QStringLiteral("6001 500/0 结转本期损益"), QStringLiteral("6051 300/0 结转本期损益"),
                                      QStringLiteral("6401 0/600 结转本期损益"), QStringLiteral("4103 0/200 结转本期损益")}));
    EXPECT_EQ(text(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main WHERE id = ?"), {id}), QStringLiteral("NEW"));
    EXPECT_EQ(text(QStringLiteral("SELECT COMMENT FROM FS_finance_pz_Main WHERE id = ?"), {id}), QStringLiteral("结转本期损益"));
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT pz_date FROM FS_finance_pz_Main WHERE id = ?"), {id})).date(),
              QDate(2024, 3, 25));
    EXPECT_EQ(work(QStringLiteral("CredInput")), before + 1);
    // Both rules are stamped, including rule 2, which produced no voucher.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_MonthEnd_Chge WHERE LAST_UPDATE_DATE IS NULL")), 0);
    // Unposted, it is not in the balances, and the next update waits for it.
    EXPECT_EQ(month(15, 2024, 3), QStringLiteral("none"));
    // The generated voucher is still NEW, so it blocks the next run just as one entered by hand
    // would.
    EXPECT_TRUE(MonthEnd(*dm).UpdateBalances().pending);
}

// Same amounts as the test before, but with the parameter set the generated voucher is APPROVED
// within the run, and the balances read afterwards already include it.
TEST_F(MonthEndTest, PostedAtOnceTheCarryForwardCountsInTheBalances)
{
    dm->GlobalParams().SetSys801003(true);
    at(QDate(2024, 3, 25));
    voucher(QStringLiteral("APPROVED"), QDate(2024, 3, 5), {{11, 200, 0}, {17, 600, 0}, {14, 0, 500}, {16, 0, 300}});
    rule(1, 15, {{14, "D"}, {16, "D"}, {17, "J"}});
    ASSERT_TRUE(MonthEnd(*dm).UpdateBalances().ok());
    EXPECT_EQ(text(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main WHERE id = ?"), {lastVoucher()}), QStringLiteral("APPROVED"));
    // The target receives the 200 credit, and account 14 is cleared: 500 credit from the sale and
    // 500 debit from the transfer.
    EXPECT_EQ(month(15, 2024, 3), QStringLiteral("0/0 0/200 -/200 0/200"));
    EXPECT_EQ(month(14, 2024, 3), QStringLiteral("0/0 500/500 0/- 500/500"));
    // The profit side of the chart closes at 0: the parent shows both sides summed.
    EXPECT_EQ(month(6, 2024, 3), QStringLiteral("0/0 1400/1400 0/- 1400/1400"));
}

// A first run stores good balances, then a second one fails in its carry-forward. Everything the
// second run touched must look as it did before it: balances, vouchers and the period date.
TEST_F(MonthEndTest, AFailingCarryForwardLeavesTheOldBalances)
{
    at(QDate(2024, 3, 25));
    voucher(QStringLiteral("APPROVED"), QDate(2024, 3, 5), {{11, 500, 0}, {14, 0, 500}});
    ASSERT_TRUE(MonthEnd(*dm).UpdateBalances().ok());
    const int balanceRows = count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_YEFSE"));
    voucher(QStringLiteral("APPROVED"), QDate(2024, 3, 6), {{11, 100, 0}, {14, 0, 100}});
    // The rule's target is no account of the chart.
    c().exec(QStringLiteral("INSERT INTO FS_MonthEnd_Chge (ID, InKM_ID, Inkm_code, opstate) VALUES (1, 999, '9999', 'Y')"));
    c().exec(QStringLiteral("INSERT INTO FS_MonthEnd_Chge_Detail (ID, Main_ID, KM_ID, KmQmYeType) VALUES (1, 1, 14, 'D')"));
    // The first run had set this date. Emptying it makes a date written by the failing run
    // visible, where an equal date would not be.
    c().exec(QStringLiteral("UPDATE Tarnsys_state SET dateInfo = NULL WHERE id = 2"));
    const MonthEnd::Run run = MonthEnd(*dm).UpdateBalances();
    EXPECT_FALSE(run.ok());
    EXPECT_FALSE(run.error.isEmpty());
    // The second voucher uses the same accounts and month, so the row count alone would hardly
    // reveal a rebuild. The next check does: account 14 still shows 500 and not 600.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_YEFSE")), balanceRows);
    EXPECT_EQ(month(14, 2024, 3), QStringLiteral("0/0 0/500 -/500 0/500"));
    // Only the two hand-made vouchers remain, so no part of a generated one was kept.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 2);
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT dateInfo FROM Tarnsys_state WHERE id = 2")).isNull());
    // The lock is released after a failure too; otherwise the next run would find it held.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tarnsys_state WHERE id = 3301 AND curState = 0")), 1);
}

// Three definitions run through five days: one valid until June, one switched off and one that
// does not balance. The days build on each other, since a voucher generated on 3 March is what
// makes 28 March yield none.
TEST_F(MonthEndTest, FixedVouchersOncePerMonthUntilTheStopMonth)
{
    c().exec(QStringLiteral("INSERT INTO FS_ASSET_Depreciation (ID, typeName, opstate, COMMENT, stopDate) "
                            "VALUES (1, '自动生成', 'Y', '计提折旧', ?)"),
             {QDateTime(QDate(2024, 6, 15), QTime(0, 0))});
    c().exec(QStringLiteral("INSERT INTO FS_ASSET_Depreciation_Detail (ID, Main_ID, KM_ID, km_code, km_name, JF_MONEY, DF_MONEY, COMMENT) "
                            "VALUES (1, 1, 17, '6401', '主营业务成本', 100, 0, '本月折旧')"));
    c().exec(QStringLiteral("INSERT INTO FS_ASSET_Depreciation_Detail (ID, Main_ID, KM_ID, km_code, km_name, JF_MONEY, DF_MONEY) "
                            "VALUES (2, 1, 12, '1403', '原材料', 0, 100)"));
    // Switched off, and one that does not balance.
    c().exec(QStringLiteral("INSERT INTO FS_ASSET_Depreciation (ID, opstate, COMMENT, stopDate) VALUES (2, 'N', '停用', ?)"),
             {QDateTime(QDate(2025, 1, 1), QTime(0, 0))});
    // These lines balance at 5 to 5, so the switch alone keeps this definition from generating.
    c().exec(QStringLiteral("INSERT INTO FS_ASSET_Depreciation_Detail (ID, Main_ID, KM_ID, JF_MONEY, DF_MONEY) VALUES (3, 2, 17, 5, 0)"));
    c().exec(QStringLiteral("INSERT INTO FS_ASSET_Depreciation_Detail (ID, Main_ID, KM_ID, JF_MONEY, DF_MONEY) VALUES (4, 2, 12, 0, 5)"));
    c().exec(QStringLiteral("INSERT INTO FS_ASSET_Depreciation (ID, opstate, COMMENT, stopDate) VALUES (3, 'Y', '不平', ?)"),
             {QDateTime(QDate(2025, 1, 1), QTime(0, 0))});
    c().exec(QStringLiteral("INSERT INTO FS_ASSET_Depreciation_Detail (ID, Main_ID, KM_ID, JF_MONEY, DF_MONEY) VALUES (5, 3, 17, 100, 0)"));
    // One cent short of 100, which shows that the comparison works to the cent.
    c().exec(QStringLiteral("INSERT INTO FS_ASSET_Depreciation_Detail (ID, Main_ID, KM_ID, JF_MONEY, DF_MONEY) VALUES (6, 3, 12, 0, 99.99)"));

    // The definition stops on 15 June, but 1 June already generates nothing: the month of the stop
    // date counts, not its day.
    const struct { QDate day; int vouchers; bool stopped; } runs[] = {
        {QDate(2024, 3, 3), 1, false}, {QDate(2024, 3, 28), 0, false}, {QDate(2024, 4, 1), 1, false},
        {QDate(2024, 5, 2), 1, false}, {QDate(2024, 6, 1), 0, true},
    };
    for (const auto& r : runs) {
        at(r.day);
        const MonthEnd::Generated g = MonthEnd(*dm).GenerateDepreciationVouchers();
        SCOPED_TRACE(r.day.toString(Qt::ISODate).toStdString());
        EXPECT_TRUE(g.error.isEmpty());
        EXPECT_EQ(g.vouchers, r.vouchers);
        // The unbalanced definition is named each time; the stop date in June.
        EXPECT_TRUE(g.notes.join(QLatin1Char('|')).contains(QStringLiteral("不平")));
        EXPECT_EQ(g.notes.join(QLatin1Char('|')).contains(msg(QStringLiteral("frmtv_fs_finace"), QStringLiteral("MSG_StopDate"))),
                  r.stopped);
    }
    // One voucher each for March, April and May; the description picks out the generated ones.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE DESCRIPTION = '系统生成凭证'")), 3);
    const int id = lastVoucher();
    // The line without a summary takes the definition's.
    EXPECT_EQ(lines(id), (QStringList{QStringLiteral("6401 100/0 本月折旧"), QStringLiteral("1403 0/100 计提折旧")}));
    // Each line's note names its account as generated.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE Main_id = ? AND COMMENT = km_code || "
                                   "'_自动生成会计凭证'"),
                    {id}),
              2);
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT pz_date FROM FS_finance_pz_Main WHERE id = ?"), {id})).date(),
              QDate(2024, 5, 2));
    // Only the definition that generated is stamped.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_ASSET_Depreciation WHERE LAST_UPDATE_DATE IS NOT NULL")), 1);
}

// The vouchers are entered out of date order and across two years, so their ids run a, b, d, e
// while the months alternate. Each month must still be numbered from 1 on its own.
TEST_F(MonthEndTest, RenumberingNumbersEachMonthAcrossTheYearEnd)
{
    const int a = voucher(QStringLiteral("APPROVED"), QDate(2023, 12, 30), {{11, 1, 0}, {14, 0, 1}});
    const int b = voucher(QStringLiteral("APPROVED"), QDate(2024, 1, 3), {{11, 1, 0}, {14, 0, 1}});
    const int d = voucher(QStringLiteral("APPROVED"), QDate(2023, 12, 5), {{11, 1, 0}, {14, 0, 1}});
    const int e = voucher(QStringLiteral("APPROVED"), QDate(2024, 1, 31), {{11, 1, 0}, {14, 0, 1}});
    // Gives a its number beforehand. Voucher d is dated earlier in the same December but was
    // entered later, and it gets 2 without displacing a.
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET MonthPZSN = 1 WHERE id = ?"), {a});
    MonthEnd::Run run = MonthEnd(*dm).RenumberVouchers();
    ASSERT_TRUE(run.ok()) << run.error.toStdString();
    auto number = [&](int id) { return count(QStringLiteral("SELECT MonthPZSN FROM FS_finance_pz_Main WHERE id = ?"), {id}); };
    EXPECT_EQ(number(a), 1);
    EXPECT_EQ(number(d), 2);
    EXPECT_EQ(number(b), 1);
    EXPECT_EQ(number(e), 2);
    EXPECT_EQ(run.changed, 3); // the first keeps its number and is not written
    // Nothing unnumbered: nothing to do.
    run = MonthEnd(*dm).RenumberVouchers();
    EXPECT_TRUE(run.ok());
    EXPECT_EQ(run.changed, 0);
}

// Checks the two reasons for refusing a run, each against both jobs, and that the run goes through
// once the reason is gone.
TEST_F(MonthEndTest, AnUnpostedVoucherOrAnotherComputerStopsBoth)
{
    voucher(QStringLiteral("APPROVED"), QDate(2024, 2, 5), {{11, 10, 0}, {14, 0, 10}});
    ASSERT_TRUE(MonthEnd(*dm).UpdateBalances().ok());
    const int waiting = voucher(QStringLiteral("NEW"), QDate(2024, 2, 6), {{11, 5, 0}, {14, 0, 5}});
    voucher(QStringLiteral("APPROVED"), QDate(2024, 2, 7), {{11, 7, 0}, {14, 0, 7}});
    // Both jobs must refuse while the voucher is NEW. Afterwards the balance still shows 10,
    // without the 7 already posted, and no voucher has a number.
    for (bool renumber : {false, true}) {
        const MonthEnd::Run run = renumber ? MonthEnd(*dm).RenumberVouchers() : MonthEnd(*dm).UpdateBalances();
        EXPECT_TRUE(run.pending);
        EXPECT_FALSE(run.ok());
    }
    EXPECT_EQ(month(11, 2024, 2), QStringLiteral("0/0 10/0 10/- 10/0"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE MonthPZSN IS NOT NULL")), 0);
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET pz_state = 'APPROVED' WHERE id = ?"), {waiting});

    // Another computer holds the lock; after a day it counts as left by a crash.
    c().exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 1, strInfo = 'PC-9', dateInfo = ? WHERE id = 3301"),
             {dm->SessionNow().addSecs(-3600)});
    // The lock is one hour old, so it is respected: locked is false because this run did not
    // obtain it, and holder names the computer that has it.
    MonthEnd::Run run = MonthEnd(*dm).UpdateBalances();
    EXPECT_FALSE(run.locked);
    EXPECT_EQ(run.holder, QStringLiteral("PC-9"));
    EXPECT_FALSE(MonthEnd(*dm).RenumberVouchers().locked);
    EXPECT_EQ(month(11, 2024, 2), QStringLiteral("0/0 10/0 10/- 10/0"));
    // At two days old the lock is past the limit, and the run takes it over instead of reporting a
    // holder.
    c().exec(QStringLiteral("UPDATE Tarnsys_state SET dateInfo = ? WHERE id = 3301"), {dm->SessionNow().addDays(-2)});
    run = MonthEnd(*dm).UpdateBalances();
    EXPECT_TRUE(run.ok()) << run.error.toStdString();
    // Now all three vouchers count: 10 + 5 + 7 = 22.
    EXPECT_EQ(month(11, 2024, 2), QStringLiteral("0/0 22/0 22/- 22/0"));
}

} // namespace
