// The demo company's breakdown standards as `tarn_admin create-demo` sets them, on both
// databases: the filed products enabled with their items' low-level codes, and an older
// version of 齿轮箱总成 kept stopped and replaced by the current one.
#include "BaseCodesFixture.h"
#include "DemoPdtVersions.h"
#include "DemoProductBoms.h"

using namespace tarn;

namespace {

class DemoPdtVersions : public test::BaseCodesTest {};

TEST_F(DemoPdtVersions, ProductsEnabledAndOneOlderVersionStopped)
{
    TARN_REQUIRE_DB();
    const char* made[] = {"20110003", "20210003", "30110003", "20110002", "20210002", "30120002", "30210005", "30120005"};
    const char* bought[] = {"10110003", "10210003", "10310001", "10320001", "10210004", "10320005"};
    int id = 100;
    for (const char* code : made)
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE) VALUES (?, ?, ?, 'WIP')"),
                 {id++, QString::fromLatin1(code), QStringLiteral("件%1").arg(id)});
    for (const char* code : bought)
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE) VALUES (?, ?, ?, 'PO')"),
                 {id++, QString::fromLatin1(code), QStringLiteral("件%1").arg(id)});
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
