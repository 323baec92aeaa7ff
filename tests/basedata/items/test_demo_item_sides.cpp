// The demo company's item side records as `tarn_admin create-demo` adds them, on both
// databases: on the demo's items, every item has a picture and its characteristics numbered
// from 1, the purchased items have the warehouse keeper, and two items of one name share a group.
#include "DemoItemSides.h"
#include "DemoWarehouses.h"
#include "DmTest.h"

using namespace tarn;

namespace {

class DemoItemSides : public test::DmTest {};

TEST_F(DemoItemSides, EveryItemGetsItsPictureCharacteristicsAndTheKeeper)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO Detail (ID, PARENT, NAME, CODE, IsOperator) VALUES (4, 5, 'wangwu', 'wangwu', 'N')"));
    AddDemoWarehouses(c());
    AddDemoItemSides(c());
    auto count = [&](const char* sql) { return c().scalar(QString::fromLatin1(sql)).toInt(); };
    EXPECT_EQ(count("SELECT COUNT(*) FROM BAS_Check_special"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_items_Image"), count("SELECT COUNT(*) FROM inv_items"));
    // Five purchased items with two characteristics each, one made item with three.
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_items_special_inv"), 13);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_items_special_inv WHERE ck_Num = 1"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_items_special_inv s JOIN BAS_Check_special b ON b.CODE = s.special_CODE "
                    "AND b.NAME = s.special_NAME"),
              13);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_items_Op WHERE Op_id = 4 AND OpCODE = 'wangwu'"), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ItemChge"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ItemChgeDetail WHERE Itemid IN (11, 12)"), 2);
    EXPECT_GT(count("SELECT itemColor FROM inv_items WHERE ID = 16"), 0);

    AddDemoItemSides(c()); // only once
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_items_special_inv"), 13);
}

} // namespace
