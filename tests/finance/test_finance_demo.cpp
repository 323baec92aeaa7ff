// The demo company's chart, roles and vouchers, on both databases.
#include "DemoBasics.h"
#include "DemoFinance.h"
#include "DemoMonthEnd.h"
#include "DemoOtherStock.h"
#include "DmTest.h"
#include "platform/db/Connection.h"

using namespace tarn;

namespace {

class DemoFinance : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        test::AddDemoBasics(c());
        AddDemoOtherStock(c()); // vouchers of an earlier step, on accounts of its own
    }
    int count(const QString& sql) { return c().scalar(sql).toInt(); }
};

TEST_F(DemoFinance, AThreeLevelChartRolesAndPostedVouchers)
{
    AddDemoFinance(c());
    AddDemoFinance(c()); // once
    const int accounts = count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_MAIN"));
    EXPECT_GE(accounts, 55);
    EXPECT_LE(accounts, 75);
    // Every account under the six tops, three levels deep.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_MAIN WHERE PARENT = 0 AND id > 6")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_MAIN a JOIN FS_finance_MAIN p ON p.id = a.PARENT "
                                   "WHERE p.PARENT > 0")),
              10);
    // Each role names a posting account.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnAcFetch f WHERE COALESCE(f.km_code, '') <> '' AND NOT EXISTS "
                                   "(SELECT 1 FROM FS_finance_MAIN s WHERE s.PARENT = f.Km_id)")),
              18);
    // Lines only on posting accounts; posted vouchers in each of the three months, all balanced.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail d WHERE EXISTS (SELECT 1 FROM FS_finance_MAIN s "
                                   "WHERE s.PARENT = d.KM_ID)")),
              0);
    for (int month : {2, 3, 4}) {
        const QDateTime from(QDate(2024, month, 1), QTime(0, 0)); // the demo day is pinned to 2024-05-16
        EXPECT_GT(c().scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE pz_state = 'APPROVED' AND "
                                            "DESCRIPTION = '演示凭证' AND pz_date >= ? AND pz_date < ?"),
                             {from, from.addMonths(1)})
                      .toInt(),
                  3)
            << month;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT Main_id FROM FS_finance_pz_Detail GROUP BY Main_id HAVING "
                                   "ABS(SUM(COALESCE(JF_MONEY, 0)) - SUM(COALESCE(DF_MONEY, 0))) > 0.0001) x")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE YE_J IS NULL")), 0);
    // Both kinds of rate of the two currencies carry their period.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT MoneyCode) FROM FnExchangerate WHERE RateYear > 0")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT MoneyCode) FROM FnExchangerate_Day WHERE RateDate IS NOT NULL")), 2);
}

TEST_F(DemoFinance, FourteenMonthsUpdatedWithTheMonthEnd)
{
    AddDemoFinance(c());
    AddDemoMonthEnd(c());
    AddDemoMonthEnd(c()); // once
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_MonthEnd_Chge")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_ASSET_Depreciation WHERE LAST_UPDATE_DATE IS NOT NULL")), 1);
    // Across a year end, in dollars and euros, everything posted and numbered.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT year) FROM FS_finance_YEFSE")), 2);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_YEFSE_MNY WHERE Currency = 'USD'")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_YEFSE_MNY WHERE Currency = 'EUR'")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_YEFSE_Day")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE pz_state <> 'APPROVED' OR MonthPZSN IS NULL")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE DESCRIPTION = '系统生成期末结转'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE DESCRIPTION = '演示月末凭证'")), 56);
}

} // namespace
