// Prices of purchase-order lines: a suggested line priced from the vendor's price row, and the
// price break of a quantity entered by hand.
#include "purchasing/orders/PoLinePricing.h"
#include <gtest/gtest.h>

using namespace tarn::purchasing;

namespace {

using Row = PlanLinePriceInput::Row;

TEST(PoLinePricing, SuggestedLinePrices)
{
    struct Case {
        const char* name;
        double rate;          // the item's VenUnitChgeRate
        const char* payUnit;  // the item's Ven_Item_Pay_Unit
        double multiplier;    // the vendor's
        std::optional<Row> row;
        PoLinePrices want;
    };
    const Case cases[] = {
        // Vendor box of 12: the vendor prices times 12, vendor quantity 12 x q, nothing rounded.
        {"rate 12", 12, "BOX", 100, Row{0, 0, 2.34, 2}, {24, 28.08, 12, "BOX", 36, 2.34, 2}},
        // No vendor prices: PRICE1 taxed at 13 %, vendor prices are the item prices.
        {"price1 only", 1, "", 100, Row{10, 0, 0, 0}, {10, 11.3, 1, "PCS", 3, 11.3, 10}},
        // Two decimals: 10.005 (above the half in binary) and 11.30565 rounded to cents.
        {"2 places", 1, "", 100, Row{10.0051, 0, 0, 0}, {10.0051, 11.305763, 1, "PCS", 3, 11.31, 10.01}},
        // Multiplier 0 (no decimals of its own, 401010 = 0): 3 places.
        {"3 places", 1, "", 0, Row{1.23456, 0, 0, 0}, {1.23456, 1.3950528, 1, "PCS", 3, 1.395, 1.235}},
        // Exact halves go to the even neighbour (2.5 tenths to 2; 2.825 to 3).
        {"half to even", 1, "", 10, Row{0.25, 0, 0, 0}, {0.25, 0.2825, 1, "PCS", 3, 0.3, 0.2}},
        // No price row: everything 0, the stock unit.
        {"no row", 1, "", 100, std::nullopt, {0, 0, 1, "PCS", 3, 0, 0}},
        // No taxed vendor price and a vendor unit: vendor prices are the item prices per rate.
        {"rate 4, no vendor price", 4, "BOX", 100, Row{8, 0, 0, 2}, {8, 9.04, 4, "BOX", 12, 2.26, 2}},
        // A rate of 0 counts as 1: no division by zero.
        {"rate 0", 0, "BOX", 100, Row{5, 0, 0, 0}, {5, 5.65, 1, "PCS", 3, 5.65, 5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlanLinePriceInput in;
        in.quantity = 3;
        in.taxPercent = 13;
        in.multiplier = k.multiplier;
        in.item = {k.rate, QString::fromUtf8(k.payUnit), QStringLiteral("PCS")};
        in.row = k.row;
        const PoLinePrices got = PricePlanLine(in);
        EXPECT_NEAR(got.unitPrice, k.want.unitPrice, 1e-9);
        EXPECT_NEAR(got.unitPriceTax, k.want.unitPriceTax, 1e-9);
        EXPECT_EQ(got.rate, k.want.rate);
        EXPECT_EQ(got.payUnit, k.want.payUnit);
        EXPECT_NEAR(got.venQty, k.want.venQty, 1e-9);
        EXPECT_NEAR(got.venPrice, k.want.venPrice, 1e-9);
        EXPECT_NEAR(got.venPriceNotax, k.want.venPriceNotax, 1e-9);
    }
}

TEST(PoLinePricing, PriceBreaks)
{
    VendorPriceRow row;
    row.price[0] = 10;
    row.priceTax[0] = 11.3;
    row.lot[1] = 100;
    row.price[1] = 9;
    row.priceTax[1] = 10.17;
    struct Case { const char* name; double price2; double price5; double qty; double want; double wantTax; };
    const Case cases[] = {
        {"at the lot", 9, 0, 100, 10, 11.3},
        {"above the lot", 9, 0, 101, 9, 10.17},
        {"dearer break not taken", 11, 0, 101, 10, 11.3},
        {"break 5 never consulted", 9, 1, 1000, 9, 10.17},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        VendorPriceRow r = row;
        r.price[1] = k.price2;
        r.lot[4] = 500;
        r.price[4] = k.price5;
        r.priceTax[4] = k.price5;
        const BreakPrice got = PriceForQuantity(r, k.qty);
        EXPECT_DOUBLE_EQ(got.price, k.want);
        EXPECT_DOUBLE_EQ(got.priceTax, k.wantTax);
    }
    // Later breaks override earlier ones while they are cheaper.
    VendorPriceRow r = row;
    r.lot[2] = 200;
    r.price[2] = 8;
    r.priceTax[2] = 9.04;
    r.lot[3] = 300;
    r.price[3] = 8.5; // dearer than break 3: kept out
    r.priceTax[3] = 9.6;
    EXPECT_DOUBLE_EQ(PriceForQuantity(r, 150).price, 9);
    EXPECT_DOUBLE_EQ(PriceForQuantity(r, 400).price, 8);
    EXPECT_DOUBLE_EQ(PriceForQuantity(r, 400).priceTax, 9.04);
}

} // namespace
