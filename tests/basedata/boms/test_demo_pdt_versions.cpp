// The demo company's breakdown standards as `tarn_admin create-demo` sets them, on both
// databases: the filed products enabled with their items' low-level codes, and an older
// version of 齿轮箱总成 kept stopped and replaced by the current one.
#include "BaseCodesFixture.h"
#include "DemoProductItems.h"
#include "DemoPdtVersions.h"
#include "DemoProductBoms.h"

using namespace tarn;

namespace {

class DemoPdtVersions : public test::BaseCodesTest {};

TEST_F(DemoPdtVersions, ProductsEnabledAndOneOlderVersionStopped)
{
    TARN_REQUIRE_DB();
    test::AddDemoProductItems(c());
    AddDemoProductBoms(c());
    AddDemoPdtVersions(c());
    AddDemoPdtVersions(c()); // only once

    const QString versions = QStringLiteral("SELECT ID FROM BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 0 "
                                            "AND INV_ITEM_CODE = '20210002' ORDER BY ID");
    const int current = count(versions);
    const int older = count(versions + QStringLiteral(" DESC"));
    ASSERT_NE(current, older);
    EXPECT_EQ(count(QStringLiteral("SELECT REPLACE_BOM_ID FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?"), {older}), current);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ? AND STOP_USE_DATE IS NOT NULL"),
                    {older}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT BOM_ID FROM inv_items WHERE CODE = '20210002'")), current);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 1 AND PARENT = ?"), {older}),
              count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 1 AND PARENT = ?"), {current}));
    // The codes follow the deepest structure: product 0, sub-assembly 1, shaft 2, its steel 3.
    EXPECT_EQ(count(QStringLiteral("SELECT LOW_LEVEL_CODE FROM inv_items WHERE CODE = '20210003'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT LOW_LEVEL_CODE FROM inv_items WHERE CODE = '30110003'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT LOW_LEVEL_CODE FROM inv_items WHERE CODE = '10110003'")), 3);
}

} // namespace
