// The demo company's subcontract plan on both databases: the latest run's requirements of four
// subcontracted items, the two subcontractors' quotas and prices, the demand line's planned
// sub-items, and the plan and conversion made from them.
#include "DemoBasics.h"
#include "DemoFlows.h"
#include "DemoSubcontractOrders.h"
#include "DemoSubcontractPlan.h"
#include "DemoVendorPrices.h"
#include "DemoVendors.h"
#include "ScFixture.h"
#include "planning/purchase/PlanGeneration.h"
#include "purchasing/subcontract/ScFromPlan.h"
#include "shared/Tdm_MRP.h"

using namespace tarn;

namespace {

class DemoSubcontract : public test::ScTest {
protected:
    void SetUp() override
    {
        ScTest::SetUp();
        if (IsSkipped())
            return;
        test::AddDemoBasics(c());
        AddDemoFlows(c());
        AddDemoVendors(c());
        AddDemoVendorPrices(c());
        run(2);
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_DEMAND (DEMAND_SOURCE_LINE_id, INV_ITEM_ID) VALUES (501, 1)"));
    }
};

TEST_F(DemoSubcontract, RequirementsQuotasAndSubItemsMakeOrders)
{
    AddDemoSubcontractPlan(c());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MRP_SC_Requisition_ALL WHERE MAIN_ID = 2")), 4);
    EXPECT_EQ(rows(QStringLiteral("SELECT d.CODE, COUNT(*) FROM inv_items_allot a JOIN VENDOR_Detail d ON d.id = a.VENDOR_ID "
                                  "JOIN VENDOR_items v ON v.VENDOR_ID = a.VENDOR_ID AND v.INV_ITEM_ID = a.ITEM_ID "
                                  "WHERE v.PRICE1 > 0 AND d.CODE IN ('V004', 'V005') GROUP BY d.CODE ORDER BY d.CODE")),
              QStringList({"V004/2", "V005/3"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_SubItemAll WHERE soLid = 501 AND PlanQty > 0")), 4);
    AddDemoSubcontractPlan(c()); // once per run
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MRP_SC_Requisition_ALL WHERE MAIN_ID = 2")), 4);

    // The plan splits them, the conversion orders them per sales-order need.
    const planning::PlanKind kind = planning::PlanKind::Subcontract();
    Tdm_MRP mrp(*dm);
    mrp.OpenItemAllot(c());
    planning::PlanInput in;
    in.sessionNow = dm->Today();
    in.plainSizing = true;
    in.lines = planning::PlanInput::LoadLines(c(), kind, 2, true);
    in.takeQuotas(mrp.qryItemAllot);
    planning::PlanSession session;
    session.sessionNow = dm->Today();
    session.userName = QStringLiteral("李四");
    EXPECT_EQ(planning::WritePlan(c(), kind, 2, planning::SplitAmongVendors(in), session).suggestions, 5);
    dm->GlobalParams().SetSys201040(true);
    const purchasing::ScFromPlan::Result r = purchasing::ScFromPlan(*dm).Convert(c(), 2);
    EXPECT_EQ(r.orders, 2);
    EXPECT_TRUE(r.itemsWithoutPrice.isEmpty());
    // The item split 70/30 is ordered once for its need of 40.
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(QUANTITY_COMMITTED) FROM SC_LINE_ALL")), 60 + 40 + 30 + 24);
}

TEST_F(DemoSubcontract, OrdersAlongTheFlowOneConfirmedWithItsMaterial)
{
    AddDemoSubcontractPlan(c());
    // A product BOM of one ordered item: two pieces of a purchased part each.
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID) "
                            "SELECT 9000, 0, 0, MIN(ID) FROM inv_items WHERE MAP_NO = 'JSQ500-03-01Z'"));
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, INV_ITEM_CODE, NAME, "
                            "COMPONENT_QUANTITY) SELECT 9001, 9000, 1, ID, CODE, NAME, 2 FROM inv_items WHERE ID = "
                            "(SELECT MIN(ID) FROM inv_items WHERE ITEM_SOURCE_TYPE = 'PO')"));
    c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 9000 WHERE ID = (SELECT MIN(ID) FROM inv_items "
                            "WHERE MAP_NO = 'JSQ500-03-01Z')"));
    AddDemoSubcontractOrders(c());
    EXPECT_EQ(rows(QStringLiteral("SELECT STATUS_CODE, FROM_TYPE_LOOKUP_CODE FROM SC_HEADERS_ALL ORDER BY id")),
              QStringList({"PREPARE/HAND", "2/HAND", "4/HAND", "5/HAND"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = 'SC'")), 1);
    // The component is substituted one for one for the sales-order line: 48 of the other item.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE dept_id = -9 AND NEED_QTY = 48")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_Item_Changes")), 1);
    AddDemoSubcontractOrders(c()); // once
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL")), 4);
}

} // namespace
