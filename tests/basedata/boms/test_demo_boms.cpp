// The demo company's engineering BOMs as `tarn_admin create-demo` adds them, on both databases:
// two products three levels deep whose nodes carry their items and keep the node rules, and only
// once.
#include "DemoBoms.h"
#include "DemoItems.h"
#include "DemoWarehouses.h"
#include "DmTest.h"
#include "platform/db/Query.h"

using namespace tarn;

namespace {

class DemoBoms : public test::DmTest {};

TEST_F(DemoBoms, TwoProductsThreeLevelsDeep)
{
    AddDemoBoms(c());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS")).toInt(), 0) << "no items, nothing";
    AddDemoWarehouses(c());
    AddDemoItems(c());
    AddDemoBoms(c());
    auto count = [&](const char* sql) { return c().scalar(QString::fromUtf8(sql)).toInt(); };
    EXPECT_EQ(count("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = 0"), 2);
    EXPECT_EQ(count("SELECT MAX(CURRENT_LEVEL_CODE) FROM BOM_BILL_OF_MATERIALS"), 2);
    // Every node names its item; levels follow the parents; the quantities keep the node rules.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS b LEFT JOIN inv_items i ON i.ID = b.INV_ITEM_ID "
                    "WHERE i.ID IS NULL OR b.INV_ITEM_CODE <> i.CODE OR b.NAME <> i.NAME"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS c JOIN BOM_BILL_OF_MATERIALS p ON p.ID = c.PARENT "
                    "WHERE c.CURRENT_LEVEL_CODE <> p.CURRENT_LEVEL_CODE + 1"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE COMPONENT_QUANTITY < 0 OR PRODUCT_QTY < 1 "
                    "OR PLANNING_FACTOR < 1 OR COMPONENT_YIELD_FACTOR <= 0 OR COMPONENT_YIELD_FACTOR > 1"),
              0);
    // The reducer holds its shafts, which are made from steel bought by weight.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS c JOIN BOM_BILL_OF_MATERIALS p "
                                        "ON p.ID = c.PARENT JOIN inv_items i ON i.ID = c.INV_ITEM_ID WHERE p.MAP_NO = ? "
                                        "AND i.UNIT_OF_ISSUE = 'KG'"),
                         {QStringLiteral("JSQ500-01-01")})
                  .toInt(),
              1);
    // Keys reserved for the next node.
    EXPECT_GE(count("SELECT MAX(KEY_ID) FROM ID_PUBLISH WHERE TABLENAME = 'BOM_BILL_OF_MATERIALS'"),
              count("SELECT MAX(ID) FROM BOM_BILL_OF_MATERIALS"));

    const int nodes = count("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS");
    AddDemoBoms(c());
    EXPECT_EQ(count("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS"), nodes) << "only once";
}

} // namespace
