// The demo's elevator configuration: a passenger elevator entered through the window's data
// object, a goods elevator copied from it and renamed, demo items picked by name (missing ones
// left out), only once.
#include "BaseCodesFixture.h"
#include "DemoElevators.h"

using namespace tarn;

namespace {

using DemoElevators = test::BaseCodesTest;

// The same call has to work on an item table holding just the six items inserted here, so the
// expected lists show which demo items were found by name and which box lines exist without the
// rest.
TEST_F(DemoElevators, TwoTypesWithBoxesComponentsAndParameters)
{
    TARN_REQUIRE_DB();
    // Two plates and two hexagon bolts share a name and differ in SPECIFICATION, so the rows
    // expected below also pin which of the two is taken: A1 and A2 in PKG-01, A5 in PKG-03, A6 as
    // a component.
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE) VALUES "
                            "(11, 'A1', '钢板', 'Q235 δ6', 'KG'), (12, 'A2', '六角头螺栓', 'M12×50 10.9级', 'PCS'), "
                            "(13, 'A3', '六角螺母', 'M12 10级', 'PCS'), (14, 'A4', '箱体', 'JSQ-300 HT250', 'PCS'), "
                            "(15, 'A5', '钢板', 'Q345 δ12', 'KG'), (16, 'A6', '六角头螺栓', 'M10×40 8.8级', 'PCS')"));
    AddDemoElevators(c());
    EXPECT_EQ(rows(QStringLiteral("SELECT type_CODE, type_NAME FROM Elev_type ORDER BY ID")),
              QStringList({QStringLiteral("KT-1000/乘客电梯 1000kg"), QStringLiteral("HT-2000/载货电梯 2000kg")}));
    // The goods elevator repeats the four box lines of KT-1000 and adds PKG-03, which gives 4 + 5
    // = 9 rows. The inner joins leave out a box that has no items.
    EXPECT_EQ(rows(QStringLiteral("SELECT t.type_CODE, p.PKG_CODE, d.Serial_Num, d.INV_ITEM_CODE, d.QUANTITY_NEED "
                                  "FROM Elev_type t JOIN Elev_PKG p ON p.TYPE_ID = t.ID JOIN Elev_PKG_Detail d ON d.MainID = p.ID "
                                  "ORDER BY t.ID, p.PKG_CODE, d.Serial_Num")),
              QStringList({"KT-1000/PKG-01/10/A1/12", "KT-1000/PKG-01/20/A2/48", "KT-1000/PKG-01/30/A3/48",
                           "KT-1000/PKG-02/10/A4/1", "HT-2000/PKG-01/10/A1/12", "HT-2000/PKG-01/20/A2/48",
                           "HT-2000/PKG-01/30/A3/48", "HT-2000/PKG-02/10/A4/1", "HT-2000/PKG-03/10/A5/6"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT t.type_CODE, c.Serial_Num, c.INV_ITEM_CODE, c.Parametername, c.Coefficient1, "
                                  "c.Coefficient2 FROM Elev_type t JOIN Elev_type_Item c ON c.TYPE_ID = t.ID "
                                  "ORDER BY t.ID, c.Serial_Num")),
              QStringList({"KT-1000/10/A1/提升高度/2.4/6", "KT-1000/20/A6/层站数/8/16", "HT-2000/10/A1/提升高度/2.4/6",
                           "HT-2000/20/A6/层站数/8/16"}));
    // Four component rows use these two names: the copied type shares the parameters and adds
    // none.
    EXPECT_EQ(rows(QStringLiteral("SELECT NAME FROM Elev_Parameter ORDER BY ID")),
              QStringList({QStringLiteral("提升高度"), QStringLiteral("层站数")}));

    AddDemoElevators(c()); // only once
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Elev_type")), 2);
    // Still the 4 + 5 lines of the first call.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Elev_PKG_Detail")), 9);
}

} // namespace
