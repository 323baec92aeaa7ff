// The demo company's product BOMs as `tarn_admin create-demo` generates them, on both databases:
// a product whose item another structure reuses first, a reused made part without components
// of its own, a product that fails the check left without one, a sales-order line of the first
// product with its sub-item tree, and only once.
#include "BomRoutingFixture.h"
#include "DemoBomRoutings.h"
#include "DemoProductGeneration.h"

using namespace tarn;

namespace {

class DemoProductGeneration : public test::BomRoutingTest {};

TEST_F(DemoProductGeneration, ProductsGetTheirProductBomsAndALineItsSubItems)
{
    TARN_REQUIRE_DB();
    for (const char* code : {"GX010", "GX020", "GX030", "GX040", "GX050", "GX060"})
        c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, QUANTITY, Man_PRICE, MAKE_PRICE, BASE_NUM) "
                                "VALUES (?, ?, 'SEC/PCS', 60, 1.2, 0.3, 1)"),
                 {QLatin1String(code), QLatin1String(code)});
    AddDemoBomRoutings(c());
    AddDemoProductGeneration(c());

    // The plate (reused under the shaft) and the shaft; the wire in KG has no routing, no product BOM.
    const auto bomOf = [this](qint64 item) {
        return count(QStringLiteral("SELECT COALESCE(BOM_ID, 0) FROM inv_items WHERE ID = ?"), {item});
    };
    EXPECT_GT(bomOf(Plate), 0);
    EXPECT_GT(bomOf(Shaft), 0);
    EXPECT_EQ(bomOf(Wire), 0);
    EXPECT_LT(bomOf(Plate), bomOf(Shaft)) << "the reused plate first";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE PARENT = ?"), {bomOf(Shaft)}), 2);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM BOM_PDT_items_Technics")), 0);

    const int line = count(QStringLiteral("SELECT MIN(soLid) FROM OM_So_Lines_SubItemAll"));
    EXPECT_EQ(count(QStringLiteral("SELECT INV_ITEM_ID FROM OM_So_Lines WHERE id = ?"), {line}),
              count(QStringLiteral("SELECT Itemid FROM OM_So_Lines_SubItemAll WHERE soLid = ? AND BPID = 0"), {line}));
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_SubItemAll WHERE soLid = ?"), {line}), 2);

    const int rows = count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT"));
    AddDemoProductGeneration(c()); // only once
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT")), rows);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines")), 1);
}

} // namespace
