// The demo company's component prices as `tarn_admin create-demo` adds them, on both databases:
// a bought component gets a unit price, a subcontracted one a vendor item with an allotment of
// 100 %, so that the cost estimate prices them; a priced item keeps its price; only once.
#include "BomRoutingFixture.h"
#include "DemoBomCosts.h"
#include "basedata/boms/TBomCostData.h"
#include "shared/TdmUpdata.h"

using namespace tarn;

namespace {

class DemoBomCosts : public test::BomRoutingTest {};

TEST_F(DemoBomCosts, BoughtComponentsGetPricesAndSubcontractedOnesAllotments)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'SC' WHERE ID = ?"), {Wire});
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, INV_ITEM_ID, INV_ITEM_CODE) VALUES (23, ?, ?, 'W-01')"),
             {ShaftNode, Wire});
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, ITEM_SOURCE_TYPE, INV_PRICE_UNIT) VALUES (205, 'N-02', 'PO', 0), "
                            "(206, 'N-03', 'PO', 7)"));
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, INV_ITEM_ID, INV_ITEM_CODE) VALUES (24, ?, 206, 'N-03')"),
             {ShaftNode});
    c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id) VALUES (7), (8)"));
    AddDemoBomCosts(c());
    AddDemoBomCosts(c()); // only once

    basedata::TBomCostData cost(*dm);
    EXPECT_DOUBLE_EQ(cost.ItemPriceUnit(int(Pin), c().scalar(QStringLiteral("SELECT INV_PRICE_UNIT FROM inv_items WHERE ID = ?"),
                                                              {Pin}).toDouble()),
                     34.5);
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT INV_PRICE_UNIT FROM inv_items WHERE ID = 206")).toDouble(), 7);
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT COALESCE(INV_PRICE_UNIT, 0) FROM inv_items WHERE ID = 205")).toDouble(), 0)
        << "not a component";
    EXPECT_DOUBLE_EQ(dm->GetAllotPrice(int(Wire)), 48);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_allot WHERE VENDOR_ID = 7")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH WHERE TABLENAME = 'VENDOR_items' AND KEY_ID = 1")), 1);
}

} // namespace
