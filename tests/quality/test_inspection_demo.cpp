// The demo company's incoming quality on both databases: receipts of every kind waiting for
// inspection on the goods they hold pending, the purchase history's inspections posted (no
// result left in words), characteristics on three items, inspectors, and lots open and handled.
#include "DemoDayPin.h"
#include "DemoSteps.h"
#include "InspectionFixture.h"

using namespace tarn;

namespace {

class InspectionDemo : public test::InspectionTest {
protected:
    void SetUp() override
    {
        // The demo company, not the fixture's own rows.
        test::DmTest::SetUp();
    }
};

TEST_F(InspectionDemo, ReceiptsWaitOnTheirPendingGoodsAndPostedOnesLeaveLots)
{
    TARN_REQUIRE_DB();
    AddDemoCompany(c());
    EXPECT_EQ(cells(QStringLiteral("SELECT DISTINCT CHECK_TYPE FROM Qlt_Check_inWH WHERE check_state = 'NEW' ORDER BY CHECK_TYPE")),
              (QStringList{QStringLiteral("PO"), QStringLiteral("SC"), QStringLiteral("WIP")}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH WHERE check_state = 'NEW' AND trans_Line_id IS NULL")), 0)
        << "every request has its received line";
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH WHERE CHECK_RESULT IS NOT NULL AND "
                                   "CHECK_RESULT NOT IN ('PASS', 'UNPASS')")),
              0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH WHERE CHECK_RESULT IS NOT NULL AND check_state <> 'CHECKED'")), 0);
    // An open request's goods are pending on its location, not stock.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH q JOIN inv_warehouse_LOCATION l "
                                   "ON l.CODE = q.WAREHOUSE_AREA_LOCATION_CODE WHERE q.check_state = 'NEW' "
                                   "AND COALESCE(l.Source_Input_num, 0) < q.NUM_SEND")),
              0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail d JOIN Qlt_Check_inWH q "
                                   "ON q.trans_Line_id = d.id WHERE q.check_state = 'CHECKED' AND d.Line_STATE <> '3'")),
              0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH q WHERE q.check_state = 'NEW' AND NOT EXISTS "
                                   "(SELECT 1 FROM inv_items_special_inv s WHERE s.Inv_item_id = q.INV_ITEM_ID)")),
              0)
        << "every item waiting has its characteristics";
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BAS_DUTY_PERPON WHERE TYPE_NAME = '质检员'")), 3);
    EXPECT_EQ(cells(QStringLiteral("SELECT curState FROM QltChkInNopass_Rework")), QStringList{QStringLiteral("NEW")});
    EXPECT_EQ(cells(QStringLiteral("SELECT curState FROM QltChkInNopass_Blankout")), QStringList{QStringLiteral("OK")});
    EXPECT_EQ(workNum(QStringLiteral("INWHCHECK")),
              value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH WHERE check_state = 'NEW'")));
}

} // namespace
