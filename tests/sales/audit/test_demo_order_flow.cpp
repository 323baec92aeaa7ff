// The demo company's order flow as `tarn_admin create-demo` adds it, on both databases: the
// flow and the price control, an order at every step, and the audit of the ticked one.
#include "AuditFixture.h"
#include "DemoOrderFlow.h"
#include "sales/audit/TOrderAuditData.h"

using namespace tarn;
using namespace tarn::sales;

namespace {

// Adds three items to the audit fixture and then the demo order flow, so the test starts with the
// demo orders in place.
class DemoOrderFlow : public test::AuditTest {
protected:
    void SetUp() override
    {
        AuditTest::SetUp();
        // A skip in the base SetUp ends only that function, so it has to be checked again here
        // before c() is used.
        if (IsSkipped())
            return;
        for (int id = 1; id <= 3; ++id)
            c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, SELL_ITEM_FLAG) "
                                    "VALUES (?, ?, '减速机', 'PCS', 'Y')"),
                     {id, QStringLiteral("CP-900%1").arg(id)});
        AddDemoOrderFlow(c());
    }
};

TEST_F(DemoOrderFlow, AnOrderWaitsAtEveryStepAndTheHeldOneIsBelowCost)
{
    TARN_REQUIRE_DB();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT charField1 FROM syscode_publish WHERE id = 201020")).toString(),
              QStringLiteral("ABCDEF"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT char_Value FROM syscode_publish WHERE id = 201125")).toString(),
              QStringLiteral("Y"));
    // Each row reads state/count. The states sort as text, so 21 and 22 come before 3, and the
    // counts add up to 2+1+1+1+1+1 = 7 orders.
    EXPECT_EQ(rows(QStringLiteral("SELECT CURRENT_STATE, COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE LIKE 'SO-FLOW-%' "
                                  "GROUP BY CURRENT_STATE ORDER BY CURRENT_STATE")),
              (QStringList{QStringLiteral("2/2"), QStringLiteral("21/1"), QStringLiteral("22/1"), QStringLiteral("3/1"),
                           QStringLiteral("31/1"), QStringLiteral("4/1")}));
    // The join gives one row per line, so DISTINCT keeps an order with two low lines from counting
    // twice.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT h.ID) FROM OM_So_Headers h JOIN OM_So_Lines l ON l.HEADER_ID = h.ID "
                                   "WHERE h.CURRENT_STATE = '31' AND l.UNIT_PRICE_NoTax < l.ItemUnitCost")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers h WHERE h.ORDER_CODE LIKE 'SO-FLOW-%' AND NOT EXISTS "
                                   "(SELECT 1 FROM OM_So_Lines l WHERE l.HEADER_ID = h.ID)")),
              0);

    // Only once.
    AddDemoOrderFlow(c());
    // Still the seven orders of the state counts above, so the second call added none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE LIKE 'SO-FLOW-%'")), 7);

    // The ticked order waiting for audit goes to the planning review.
    dm->LoadSysParams();
    dm->GlobalParams().SetCanEdit(true);
    TOrderAuditData audit(*dm, AuditStep::Audit);
    const AuditOutcome out = audit.AuditPass(QStringLiteral("SO-FLOW-01"));
    // Two orders stand in state 2 but one of them is ticked, and the pass takes that one alone.
    EXPECT_EQ(out.ticked, 1);
    // The flow ABCDEF leads from audit to the planning review, and the price control did not hold
    // this order.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_Headers WHERE ORDER_CODE = 'SO-FLOW-01'")).toString(),
              SoStatePlanReview);
}

} // namespace
