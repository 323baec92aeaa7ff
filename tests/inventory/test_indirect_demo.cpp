// The demo company's indirect materials, on both databases: requests and change requests in
// every state, a pending transfer and scrap, and holdings of several persons that add up.
#include "DemoBasics.h"
#include "DemoFlows.h"
#include "DemoIndirect.h"
#include "DmTest.h"
#include "platform/db/Connection.h"

using namespace tarn;

namespace {

// Builds the demo company's indirect materials on top of its basic and flow data and checks the
// result with plain SQL counts and sums. The basics must be added before the flows, and both
// before the indirect data, which each test adds itself so that it can measure the holdings first.
class DemoIndirect : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // GoogleTest's skip ends only the function it is called in, so a skip in the base SetUp
        // has to be checked for here before the connection is used.
        if (IsSkipped())
            return;
        test::AddDemoBasics(c());
        AddDemoFlows(c());
    }
    int count(const QString& sql) { return c().scalar(sql).toInt(); }
};

TEST_F(DemoIndirect, RequestsAndChangesInEveryStateAndHoldingsOfSeveralPersons)
{
    // Taken before the indirect data is added, so the difference at the end comes from that data
    // alone.
    const double heldBefore = c().scalar(QStringLiteral("SELECT SUM(QUANTITY_CUR) FROM person_item_contents")).toDouble();
    AddDemoIndirect(c());
    // The second call must add nothing. Otherwise the single pending transfer and scrap checked
    // below would be found twice.
    AddDemoIndirect(c());   // once
    for (const char* state : {"1", "2", "3", "4"})
        EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_main WHERE Transaction_type = 'O' "
                                       "AND OPERATE_DOC_CODE LIKE 'NPA%' AND CUR_STATE = '%1'").arg(QString::fromLatin1(state))),
                  1)
            << "request " << state;
    for (const char* state : {"1", "2", "3", "4", "6"})
        EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_main WHERE Transaction_type <> 'O' "
                                       "AND CUR_STATE = '%1'").arg(QString::fromLatin1(state))),
                  1)
            << "change " << state;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_main WHERE Transaction_type = 'M' "
                                   "AND CUR_STATE = '4'")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_main WHERE Transaction_type = 'S' "
                                   "AND CUR_STATE = '4'")),
              1);
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(DISTINCT empID) FROM person_item_contents WHERE QUANTITY_CUR > 0")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM person_item_contents WHERE QUANTITY_CUR < 0")), 0);
    // A transfer moves what is held, the agreed scrap takes one away.
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT SUM(QUANTITY_CUR) FROM person_item_contents")).toDouble(), heldBefore - 1);
    EXPECT_EQ(count(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = 'INDRINCEPT'")), 1);
}

} // namespace
