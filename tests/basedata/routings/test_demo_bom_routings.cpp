// The demo company's engineering routings as `tarn_admin create-demo` adds them, on both
// databases: tie codes, characteristic definitions and two standard routings; a product node
// gets the assembly routing with its components issued at the first operation, its final
// check characteristic, the assembly fixture and the operation picture; a made component the
// machining routing; a node whose unit no process fits none; and only once.
#include "BomRoutingFixture.h"
#include "DemoBomRoutings.h"

using namespace tarn;

namespace {

class DemoBomRoutings : public test::BomRoutingTest {};

TEST_F(DemoBomRoutings, MadeNodesGetRoutingsWithComponentsCharacteristicsTiesAndAPicture)
{
    TARN_REQUIRE_DB();
    AddDemoBomRoutings(c());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_Main")), 0) << "no demo processes, nothing";

    for (const char* code : {"GX010", "GX020", "GX030", "GX040", "GX050", "GX060"})
        c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, QUANTITY, Man_PRICE, MAKE_PRICE, BASE_NUM) "
                                "VALUES (?, ?, 'SEC/PCS', 60, 1.2, 0.3, 1)"),
                 {QLatin1String(code), QLatin1String(code)});
    AddDemoBomRoutings(c());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TECH_TIE_ADD")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_DETAIL")), 7);
    EXPECT_EQ(column(QStringLiteral("SELECT SN_NUM FROM inv_items_Technics WHERE Inv_item_id = ? ORDER BY SN_NUM"), {ShaftNode}),
              QList<int>({10, 20}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE Inv_item_id = 22")), 5)
        << "the made component is machined";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE Inv_item_id IN (21, ?)"), {WireNode}), 0)
        << "neither a bought item nor one in KG on pieces";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = ? AND TechCODE = 'GX050'"),
                    {ShaftNode}),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_special_Tech s JOIN inv_items_Technics t ON t.ID = "
                                   "s.Technics_ID WHERE t.CODE = 'GX060' AND s.ck_Num = 1 AND s.ChkBaseNum = 50")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics_TIE_ADD")), 4)
        << "the assembly fixture on both products, the turning fixture and the certified worker on the component";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_Items_Technics_Image i JOIN inv_items_Technics t "
                                   "ON t.ImageID = i.id")),
              1);

    AddDemoBomRoutings(c()); // only once
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_Main")), 2);
}

} // namespace
