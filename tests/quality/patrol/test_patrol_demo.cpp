// The demo company's patrol checks on both databases: inspectors, open orders whose routing
// steps carry characteristics and whose operations are on tickets, patrol checks passed and
// failed with their readings, and work-order first articles waiting for inspection.
#include "DemoDayPin.h"
#include "DemoSteps.h"
#include "DmTest.h"
#include "platform/db/Query.h"

using namespace tarn;

namespace {

// Works on DmTest directly instead of the patrol fixture, so the rows counted are those
// AddDemoCompany puts in.
class PatrolDemo : public test::DmTest {
protected:
    // For queries that return a single count; scalar() takes the first value and toInt() turns it
    // into a number.
    int value(const QString& sql) { return c().scalar(sql).toInt(); }
};

TEST_F(PatrolDemo, ChecksPassedAndFailedAndFirstArticlesWaiting)
{
    TARN_REQUIRE_DB();
    AddDemoCompany(c());
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM BAS_DUTY_PERPON WHERE TYPE_NAME = '质检员'")), 0);
    // Follows the item's BOM_ID to its routing steps and on to their characteristics; an order
    // whose steps have none does not count.
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM WIP_Main w WHERE w.CUR_State IN ('5', '51', '6') AND EXISTS "
                                   "(SELECT 1 FROM inv_items i JOIN BOM_PDT_items_Technics t ON t.BOM_PDT_ID = i.BOM_ID "
                                   "JOIN BOM_PDT_items_Technics_special s ON s.Technics_ID = t.id WHERE i.ID = w.INV_ITEM_ID)")),
              0)
        << "open orders with characteristics";
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR")), 0) << "tickets";
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE CHECK_TYPE = 'CRSE' AND CUR_STATE = '3'")), 0);
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE CHECK_TYPE = 'CRSE' AND CUR_STATE = '4'")), 0);
    // An empty table would pass this too, but the two counts above already prove that checks in
    // states 3 and 4 exist.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First f WHERE f.CHECK_TYPE = 'CRSE' AND NOT EXISTS "
                                   "(SELECT 1 FROM Qlt_Check_First_D d WHERE d.Main_id = f.id)")),
              0)
        << "every patrol check has its readings";
    // NULL needs its own test, because NOT IN yields unknown for a NULL result and would let that
    // row slip through.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE CHECK_TYPE = 'CRSE' AND "
                                   "(CHECK_RESULT NOT IN ('OK', 'NG', 'DV') OR CHECK_RESULT IS NULL)")),
              0);
    EXPECT_GE(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE CHECK_TYPE = 'WIP' AND CUR_STATE = '2'")), 2);
}

} // namespace
