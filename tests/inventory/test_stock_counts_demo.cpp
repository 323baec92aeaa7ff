// The demo company's counts: a count sheet, an item count corrected with its balanced voucher
// and the components of the open split task, on both databases.
#include "DemoBasics.h"
#include "DemoOtherStock.h"
#include "DemoStockCounts.h"
#include "DmTest.h"
#include "platform/db/Connection.h"

using namespace tarn;

namespace {

// Puts the demo basics and the other-stock documents in place before the test runs, so the test
// body only has to add the counts.
class DemoStockCounts : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A skip raised in the base SetUp ends only that method, so this one must leave before it
        // uses the connection.
        if (IsSkipped())
            return;
        test::AddDemoBasics(c());
        AddDemoOtherStock(c());
    }
    int count(const QString& sql) { return c().scalar(sql).toInt(); }
};

TEST_F(DemoStockCounts, ASheetToCountAnItemCountCorrectedWithItsVoucher)
{
    AddDemoStockCounts(c());
    // The second call must add nothing: had it seeded again, the counts of exactly 1 below would
    // come out as 2.
    AddDemoStockCounts(c()); // once
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_CheckMain")), 1);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM inv_CheckDetail_new")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_ChkItemMain WHERE Has_Change_Other = 'Y'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_ChkItemMain WHERE Has_Change_Other = 'N'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '36'")), 1);
    // Lists the vouchers whose two money totals differ by more than 0.001; COALESCE lets a null
    // amount count as 0.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT Main_id FROM FS_finance_pz_Detail GROUP BY Main_id HAVING "
                                   "ABS(SUM(COALESCE(JF_MONEY, 0)) - SUM(COALESCE(DF_MONEY, 0))) > 0.001) x")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_Split_Main WHERE opState = 'NEW'")), 1);
}

} // namespace
