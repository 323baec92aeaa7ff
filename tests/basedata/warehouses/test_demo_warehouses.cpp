// The demo company's warehouses as `tarn_admin create-demo` adds them, on both databases:
// generated from the demo's categories, with stock on the locations the item codes point to.
#include "DemoWarehouses.h"
#include "DmTest.h"

using namespace tarn;

namespace {

class DemoWarehouses : public test::DmTest {};

TEST_F(DemoWarehouses, GeneratedFromTheCategoriesWithStockOnTheItemsLocations)
{
    AddDemoWarehouses(c());
    auto count = [&](const char* sql) { return c().scalar(QString::fromLatin1(sql)).toInt(); };
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_warehouse"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_warehouse_AREA"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_warehouse_LOCATION"), 80);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE current_Number > 0"), 6);
    // Every location's on-hand is the open rest of its lots, which the repair leaves alone.
    const char* balance = "SELECT COUNT(*) FROM inv_warehouse_LOCATION l WHERE current_Number <> "
                          "(SELECT COALESCE(SUM(Qty_LotCanUse), 0) FROM inv_material_transactions_Detail d "
                          "WHERE d.WAREHOUSE_AREA_LOCATION_CODE = l.CODE)";
    EXPECT_EQ(count(balance), 0);
    dm->FixLotAvailability();
    EXPECT_EQ(count(balance), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CODE FROM inv_warehouse_LOCATION WHERE ITEM_ID = 16")).toString(),
              QStringLiteral("201101"));

    AddDemoWarehouses(c()); // only once
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_warehouse_LOCATION"), 80);
}

} // namespace
