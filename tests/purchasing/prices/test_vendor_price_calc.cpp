// The price calculator of vendor price lists: the handlers of the price cells, the rounding
// multiplier of a vendor and the rate a row falls back on.
#include "purchasing/vendors/prices/VendorPriceCalc.h"
#include <gtest/gtest.h>

using namespace tarn::purchasing;

namespace {

// Checks the price arithmetic without a database: a row is filled by hand, one exit handler is
// called as if its cell had been left, and the fields it works out are compared. A calculator is
// built from a tax percentage and a rounding multiplier, which VendorMultiplier derives from the
// vendor's decimals. Handlers on vendor cells also take the item's unit facts, needed when the row
// has no rate of its own. They return false when they cannot work out anything.
TEST(VendorPriceCalc, MultiplierOfTheVendorsDecimals)
{
    struct Case { int bit; int factor401010; double multiplier; };
    // Two decimals give 10² = 100 whatever the 401010 factor says; 0 and 7 decimals take that
    // factor instead, 10000 and 100 here.
    const Case cases[] = {{2, 10000, 100},  {6, 0, 1000000}, {1, 0, 10},   {0, 10000, 10000},
                          {0, 0, 0},        {7, 100, 100},   {-2, 100, -2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bit);
        EXPECT_EQ(VendorMultiplier(k.bit, k.factor401010), k.multiplier);
    }
    // Without a factor to fall back on, decimals of 0 or 7 give 0.
    EXPECT_EQ(RoundMultiplier(0), 0);
    EXPECT_EQ(RoundMultiplier(3), 1000);
    EXPECT_EQ(RoundMultiplier(7), 0);
}

TEST(VendorPriceCalc, TaxedVendorPriceGivesStockUnitPrices)
{
    // Tax 13 %, two decimals, rate 1: 11.3 taxed is 10 untaxed.
    VendorPriceRow row;
    // A rate above zero makes the item facts unnecessary, so nullopt can be passed.
    row.rate = 1;
    row.venPrice[0] = 11.3;
    ASSERT_TRUE(VendorPriceCalc(13, VendorMultiplier(2, 10000)).VendorTaxedPriceExit(row, 0, std::nullopt));
    EXPECT_DOUBLE_EQ(row.price[0], 10);
    EXPECT_DOUBLE_EQ(row.priceTax[0], 11.3);
    EXPECT_DOUBLE_EQ(row.venPriceNotax, 10);

    // A vendor box of 2.5 pieces at 10 taxed; break 2 leaves the untaxed vendor price alone.
    VendorPriceRow box;
    box.rate = 2.5;
    box.venPrice[1] = 10;
    ASSERT_TRUE(VendorPriceCalc(0, 100).VendorTaxedPriceExit(box, 1, std::nullopt));
    EXPECT_DOUBLE_EQ(box.price[1], 25);
    EXPECT_DOUBLE_EQ(box.priceTax[1], 25);
    EXPECT_EQ(box.venPriceNotax, 0);
}

TEST(VendorPriceCalc, NoDecimalsRoundTaxedToTwoAndUntaxedToWhole)
{
    // UnitPrice_ReceiveBit 0 and 401010 = 0: multiplier 0.
    const VendorPriceCalc calc(13, VendorMultiplier(0, 0));
    VendorPriceRow row;
    row.rate = 1;
    row.venPrice[0] = 10;
    ASSERT_TRUE(calc.VendorTaxedPriceExit(row, 0, std::nullopt));
    // 10 / 1.13 = 8.8496, kept to two decimals.
    EXPECT_DOUBLE_EQ(row.venPriceNotax, 8.85);
    EXPECT_DOUBLE_EQ(row.price[0], 8.85);
    row.priceTax[2] = 10;
    ASSERT_TRUE(calc.PriceTaxExit(row, 2));
    // The same 10 / 1.13, but from the taxed stock price it is rounded to a whole number.
    EXPECT_DOUBLE_EQ(row.price[2], 9);
}

TEST(VendorPriceCalc, UntaxedVendorPriceAndRoundingTiesToEven)
{
    VendorPriceRow row;
    row.rate = 2;
    row.venPriceNotax = 10;
    ASSERT_TRUE(VendorPriceCalc(13, 100).VendorUntaxedPriceExit(row, std::nullopt));
    // 10 per vendor unit times rate 2 is 20, with tax 22.6; the taxed vendor price is 10 × 1.13 =
    // 11.3, without the rate.
    EXPECT_DOUBLE_EQ(row.price[0], 20);
    EXPECT_DOUBLE_EQ(row.priceTax[0], 22.6);
    EXPECT_DOUBLE_EQ(row.venPrice[0], 11.3);

    VendorPriceRow tie;
    tie.rate = 1;
    // 0.125 is exact in binary, so 12.5 is a true tie and goes to the even 12; rounding half up
    // would give 0.13.
    tie.venPrice[0] = 0.125;
    ASSERT_TRUE(VendorPriceCalc(0, 100).VendorTaxedPriceExit(tie, 0, std::nullopt));
    EXPECT_DOUBLE_EQ(tie.price[0], 0.12);
}

TEST(VendorPriceCalc, PriceGivesTaxedPriceUnrounded)
{
    VendorPriceRow row;
    row.price[4] = 10.001;
    ASSERT_TRUE(VendorPriceCalc(13, 100).PriceExit(row, 4));
    // The multiplier of 100 is not applied here: 11.30113 stays as it is.
    EXPECT_DOUBLE_EQ(row.priceTax[4], 10.001 * 1.13);
}

TEST(VendorPriceCalc, LotInStockUnitsIsRoundedUp)
{
    VendorPriceRow row;
    row.rate = 2.5;
    row.venLot[0] = 6;
    ASSERT_TRUE(VendorPriceCalc(13, 100).VendorLotExit(row, 0, std::nullopt));
    // 6 / 2.5 = 2.4, and the next whole lot is 3.
    EXPECT_EQ(row.lot[0], 3);
}

TEST(VendorPriceCalc, RateFallsBackOnTheItem)
{
    // The facts are the rate, the vendor's unit and the stock unit. Both a rate and a named vendor
    // unit are needed; if either is lacking, the row takes rate 1 and the stock unit.
    const ItemUnitFacts boxed{12, QStringLiteral("BOX"), QStringLiteral("PCS")};
    const ItemUnitFacts plain{0, QStringLiteral("BOX"), QStringLiteral("PCS")};
    const ItemUnitFacts unnamed{3, QString(), QStringLiteral("KG")};
    struct Case { std::optional<ItemUnitFacts> item; bool resolved; double rate; const char* unit; };
    const Case cases[] = {{boxed, true, 12, "BOX"}, {plain, true, 1, "PCS"}, {unnamed, true, 1, "KG"},
                          {std::nullopt, false, 0, ""}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.unit);
        VendorPriceRow row;
        row.venLot[0] = 24;
        // Without an item there is no rate to be had: the handler returns false and leaves rate
        // and unit as they were.
        EXPECT_EQ(VendorPriceCalc(0, 100).VendorLotExit(row, 0, k.item), k.resolved);
        EXPECT_EQ(row.rate, k.rate);
        EXPECT_EQ(row.payUnit, QString::fromLatin1(k.unit));
    }
    VendorPriceRow own;
    own.rate = 4;
    own.payUnit = QStringLiteral("CASE");
    // A rate already in the row wins over the item's 12 per BOX.
    EXPECT_TRUE(VendorPriceCalc::ResolveRate(own, boxed));
    EXPECT_EQ(own.rate, 4);
    EXPECT_EQ(own.payUnit, QStringLiteral("CASE"));
}

TEST(VendorPriceCalc, ValuesNotAboveZeroChangeNothing)
{
    const VendorPriceCalc calc(13, 100);
    VendorPriceRow row;
    // The rate is set so that the refusals below come from the values and not from a missing rate.
    row.rate = 1;
    row.price[0] = 5;
    row.venPrice[0] = -1;
    EXPECT_FALSE(calc.VendorTaxedPriceExit(row, 0, std::nullopt));
    EXPECT_FALSE(calc.VendorUntaxedPriceExit(row, std::nullopt));
    EXPECT_FALSE(calc.PriceTaxExit(row, 0));
    EXPECT_FALSE(calc.VendorLotExit(row, 0, std::nullopt));
    EXPECT_EQ(row.price[0], 5);
    EXPECT_EQ(row.priceTax[0], 0);
}

TEST(VendorPriceCalc, PercentageChange)
{
    EXPECT_DOUBLE_EQ(ChangedPrice(10.00, -2, ChangeMultiplier(2)), 9.8);
    EXPECT_DOUBLE_EQ(ChangedPrice(3.33333, 10, ChangeMultiplier(1)), 3.7);
    EXPECT_EQ(ChangeMultiplier(4), 10000);
    // Zero decimals count as four here, unlike in RoundMultiplier.
    EXPECT_EQ(ChangeMultiplier(0), 10000);
    EXPECT_EQ(ChangeMultiplier(6), 1000000);
}

TEST(VendorPriceCalc, UntaxedVendorPriceOfARowWithoutOne)
{
    const VendorPriceCalc calc(13, 0);
    VendorPriceRow taxed;
    taxed.venPrice[0] = 11.3;
    // The taxed vendor price comes first: 11.3 / 1.13 = 10, with no rate needed.
    EXPECT_EQ(calc.UntaxedVendorPrice(taxed, 2), 10);
    VendorPriceRow stock;
    stock.rate = 3;
    stock.price[0] = 1;
    // With only a stock price to go by, 1 / 3 is given to six places when the decimals are 0.
    EXPECT_DOUBLE_EQ(*calc.UntaxedVendorPrice(stock, 0), 0.333333);
    EXPECT_FALSE(calc.UntaxedVendorPrice(VendorPriceRow{}, 2).has_value());
}

} // namespace
