// The cost estimate of engineering BOM nodes, on both databases: the standard quantity and the
// planning parameter, the page of a WIP and of an SC node with prices from the item or its vendor
// allotments and the footers, and the lines of the cost list (a WIP line priced by its own node's
// routing, a made part without engineering children continued in its product BOM).
#include "BomRoutingFixture.h"
#include "basedata/boms/TBomCostData.h"

using namespace tarn;
using basedata::TBomCostData;

namespace {

TEST(BomCostFormulas, StandardQuantityAndPlanningParameter)
{
    struct Case {
        double qty, planning, productQty, yield, related, stdQty, p;
    } cases[] = {
        {2, 1, 4, 0.5, 0.1, 1.1, 0.5},   // divided by the yield and the product quantity
        {2, 1, 1, 0, 0, 2, 1},           // no yield, product quantity 1: f itself
        {3, 2, 0, 1, 0, 6, 2},           // product quantity 0 counts as 1
        {1, 1, 3, 1.5, 0, 0.22, 1.0 / 3},// a yield above 1: the page divides, the list does not
        {1, 1, 3, 0, 0.005, 0.34, 1.0 / 3},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(TBomCostData::StdQty(c.qty, c.planning, c.productQty, c.yield, c.related), c.stdQty) << c.qty << c.yield;
        EXPECT_DOUBLE_EQ(TBomCostData::PlanParameter(c.planning, c.productQty, c.yield), c.p) << c.qty << c.yield;
    }
    EXPECT_EQ(TBomCostData::Footer(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(TBomCostData::Footer(0.005), QStringLiteral("0.01"));
}

class BomCost : public test::BomRoutingTest {
protected:
    void SetUp() override
    {
        BomRoutingTest::SetUp();
        if (IsSkipped())
            return;
        data = std::make_unique<TBomCostData>(*dm);
        // The pin: 2 per 4 shafts at yield 0.5 with 0.1 extra; no unit price, two vendors.
        c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS SET COMPONENT_QUANTITY = 2, PLANNING_FACTOR = 1, "
                                "PRODUCT_QTY = 4, COMPONENT_YIELD_FACTOR = 0.5, QUANTITY_RELATED = 0.1 WHERE ID = 21"));
        c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS SET COMPONENT_QUANTITY = 3, PLANNING_FACTOR = 1, "
                                "PRODUCT_QTY = 1 WHERE ID = 22"));
        c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 0, SellPrice = 9 WHERE ID = ?"), {Pin});
        c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 5, SellPrice = 7 WHERE ID = ?"), {Plate});
        c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id) VALUES (1), (2)"));
        allot(Pin, 1, 60, 10, 1, 11, 1);
        allot(Pin, 2, 40, 20, 1, 21, 2);
    }
    void allot(qint64 item, int vendor, double share, double price1, double rate, double venPrice, int id)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion) VALUES (?, ?, ?)"),
                 {item, vendor, share});
        c().exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, PRICE1, VenUnitChgeRate, "
                                "Ven_Item_PRICE) VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, vendor, item, price1, rate, venPrice});
    }
    void priceOperation(qint64 node, int id, double unitPrice, double makePrice, double sell)
    {
        addOperation(node, id, id, QStringLiteral("T10"), QStringLiteral("HOUR/PCS"));
        c().exec(QStringLiteral("UPDATE inv_items_Technics SET UNIT_PRICE = ?, MAKE_PRICE = ?, SellPrice = ? WHERE ID = ?"),
                 {unitPrice, makePrice, sell, id});
    }
    double num(db::DataSet& rows, int row, const char* column)
    {
        return rows.value(row, QLatin1String(column)).toDouble();
    }
    std::unique_ptr<TBomCostData> data;
};

TEST_F(BomCost, WipPageComputesOperationsComponentsAndFooters)
{
    TARN_REQUIRE_DB();
    priceOperation(ShaftNode, 301, 10, 2.5, 20);
    priceOperation(ShaftNode, 302, 4, 0, 5.25);
    priceOperation(PlateNode, 303, 100, 100, 100); // another node's operation
    ASSERT_EQ(data->LoadCostTab(QStringLiteral("wip"), ShaftNode), TBomCostData::Page::Wip);
    db::DataSet& tech = data->WipTech();
    ASSERT_EQ(tech.rowCount(), 2);
    EXPECT_DOUBLE_EQ(num(tech, 0, "calcuMoney"), 12.5);
    EXPECT_DOUBLE_EQ(num(tech, 1, "calcuMoney"), 4);
    EXPECT_EQ(data->SumWipTechFooter().money, QStringLiteral("16.50"));
    EXPECT_EQ(data->SumWipTechFooter().sell, QStringLiteral("25.25"));

    db::DataSet& mat = data->WipMaterial();
    ASSERT_EQ(mat.rowCount(), 2);
    // Ordered by item code: the pin (N-01) before the plate (P-01).
    EXPECT_EQ(mat.value(0, QStringLiteral("INV_ITEM_CODE")).toString(), QStringLiteral("N-01"));
    EXPECT_DOUBLE_EQ(num(mat, 0, "Std_Qty"), 1.1);
    EXPECT_DOUBLE_EQ(num(mat, 0, "calItemPriceUnit"), 14); // 60 % at 10, 40 % at 20
    EXPECT_NEAR(num(mat, 0, "Std_Money"), 15.4, 1e-9);
    EXPECT_DOUBLE_EQ(num(mat, 1, "calItemPriceUnit"), 5);  // the item's own unit price
    EXPECT_DOUBLE_EQ(num(mat, 1, "Std_Qty"), 3);
    EXPECT_EQ(data->SumWipMaterialFooter().money, QStringLiteral("30.40"));
    EXPECT_EQ(data->SumWipMaterialFooter().sell, QStringLiteral("16.00"));
    EXPECT_EQ(data->ScNode().rowCount(), 0);
}

TEST_F(BomCost, ScPageShowsTheNodeAtItsAllotmentPrice)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'SC' WHERE ID = ?"), {Shaft});
    c().exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion) VALUES (?, 1, 100)"), {Shaft});
    c().exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, PRICE1) VALUES (3, 1, ?, 3.456)"), {Shaft});
    ASSERT_EQ(data->LoadCostTab(QStringLiteral("SC"), ShaftNode), TBomCostData::Page::Sc);
    ASSERT_EQ(data->ScNode().rowCount(), 1);
    EXPECT_DOUBLE_EQ(num(data->ScNode(), 0, "calcuUnitPrice"), 3.46);
    EXPECT_DOUBLE_EQ(num(data->ScNode(), 0, "calcuMoney"), 3.46);
    EXPECT_EQ(data->ScMaterial().rowCount(), 2);
    EXPECT_EQ(data->SumScMaterialFooter().money, QStringLiteral("30.40"));
    EXPECT_EQ(data->WipTech().rowCount(), 0);

    EXPECT_EQ(data->LoadCostTab(QStringLiteral("PO"), 21), TBomCostData::Page::None);
    EXPECT_EQ(data->ScNode().rowCount(), 0);
}

TEST_F(BomCost, CostLinesWalkTheStructureAndItsProductBoms)
{
    TARN_REQUIRE_DB();
    priceOperation(ShaftNode, 301, 10, 2, 0);
    priceOperation(22, 302, 7, 1, 0);       // the plate under the shaft
    priceOperation(PlateNode, 303, 50, 0, 0); // the plate's own structure: not this line's
    // The plate has no engineering children under the shaft: its product BOM gives the wire.
    c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 500 WHERE ID = ?"), {Plate});
    // The wire is a sub-assembly with a product BOM of its own: the pin.
    c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 600 WHERE ID = ?"), {Wire});
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, INV_ITEM_CODE, "
                            "COMPONENT_QUANTITY, PLANNING_FACTOR, PRODUCT_QTY) VALUES (500, 0, 0, ?, 'P-01', 1, 1, 1), "
                            "(501, 500, 1, ?, 'W-01', 0.5, 1, 1), (600, 0, 0, ?, 'W-01', 1, 1, 1), "
                            "(602, 600, 1, ?, 'N-01', 4, 1, 2)"),
             {Plate, Wire, Wire, Pin});
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, UNIT_PRICE, MAKE_PRICE) "
                            "VALUES (1, 501, ?, 3, 0.5)"),
             {Wire});

    const std::vector<TBomCostData::CostLine> lines = data->CostLines(ShaftNode);
    ASSERT_EQ(lines.size(), 5u);
    struct Want {
        int level;
        const char* code;
        double p, q, price;
    } want[] = {
        {0, "S-01", 0, 0, 12},   // the node's own line: its own routing
        {1, "N-01", 0.5, 1, 15}, // average vendor price (0.6 x 11 + 0.4 x 21)
        {1, "P-01", 1, 3, 8},    // the routing of node 22, not of the plate's own node
        {2, "W-01", 1, 0.5, 3.5},
        {3, "N-01", 0.5, 2, 15},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].level, want[i].level);
        EXPECT_EQ(lines[i].code, QLatin1String(want[i].code));
        if (i > 0) {
            EXPECT_DOUBLE_EQ(lines[i].p, want[i].p);
            EXPECT_DOUBLE_EQ(lines[i].q, want[i].q);
        }
        EXPECT_NEAR(lines[i].price, want[i].price, 1e-9);
        EXPECT_NEAR(lines[i].cost, want[i].price * lines[i].q, 1e-9);
    }
}

} // namespace
