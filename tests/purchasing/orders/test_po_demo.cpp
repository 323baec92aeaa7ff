// The demo company's purchase orders: the latest run's suggested lines of three vendors turned
// into orders in preparation (the item without a price row at 0) and the buyer's manual order.
#include "DemoBasics.h"
#include "DemoFlows.h"
#include "DemoPurchaseOrders.h"
#include "DemoPurchaseOrderFlow.h"
#include "DemoVendorPrices.h"
#include "DemoVendors.h"
#include "OrderMakingFixture.h"

using namespace tarn;

namespace {

class DemoPurchaseOrders : public test::OrderMakingTest {
protected:
    void SetUp() override
    {
        OrderMakingTest::SetUp();
        if (IsSkipped())
            return;
        test::AddDemoBasics(c());
        AddDemoFlows(c());
        AddDemoVendors(c());
        AddDemoVendorPrices(c());
        run(2);
    }
};

TEST_F(DemoPurchaseOrders, OrdersOfThreeVendorsAndAManualOne)
{
    AddDemoPurchaseOrders(c());
    EXPECT_EQ(rows(QStringLiteral("SELECT VENDOR_CODE, STATUS_CODE, COALESCE(FROM_TYPE_LOOKUP_CODE, ''), "
                                  "(SELECT COUNT(*) FROM PO_LINE_ALL l WHERE l.HEADER_ID = h.ID) FROM PO_HEADERS_ALL h "
                                  "WHERE MRP_ID = 2 ORDER BY COALESCE(FROM_TYPE_LOOKUP_CODE, ''), VENDOR_CODE")),
              QStringList({"V001/PREPARE//2", "V002/PREPARE//1", "V003/PREPARE//1", "V001/PREPARE/HAND/1"}));
    EXPECT_EQ(open(2), 0);
    // V003 has no price row for its item; V002's bearing is ordered in boxes.
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(l.UNIT_PRICE) FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h ON h.ID = l.HEADER_ID "
                                   "WHERE h.VENDOR_CODE = 'V003'")),
              0);
    EXPECT_EQ(rows(QStringLiteral("SELECT l.Ven_Item_Pay_Unit, l.Ven_Unit_Qty FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h "
                                  "ON h.ID = l.HEADER_ID WHERE h.VENDOR_CODE = 'V002'")),
              QStringList({"BOX/12"}));
    AddDemoPurchaseOrders(c()); // once per run
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE MRP_ID = 2")), 4);
}

TEST_F(DemoPurchaseOrders, OrdersCarriedThroughTheFlow)
{
    AddDemoPurchaseOrders(c());
    AddDemoPurchaseOrderFlow(c());
    EXPECT_EQ(rows(QStringLiteral("SELECT VENDOR_CODE, COALESCE(FROM_TYPE_LOOKUP_CODE, ''), STATUS_CODE, COALESCE(cstState, '') "
                                  "FROM PO_HEADERS_ALL ORDER BY STATUS_CODE, VENDOR_CODE")),
              QStringList({"V002//2/", "V001/HAND/3/", "V001/HAND/31/", "V001/HAND/4/", "V001//5/1", "V001/HAND/PREPARE/", "V003//PREPARE/"}));
    // The confirmed order's lines are its expected supply.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY s JOIN PO_HEADERS_ALL h ON h.ID = s.SUPPLY_HEADER_ID "
                                   "WHERE s.SUPPLY_KIND = 'PO' AND h.STATUS_CODE = '5'")),
              2);
    AddDemoPurchaseOrderFlow(c()); // once
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL")), 7);
}

} // namespace
