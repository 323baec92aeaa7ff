// Prices of a purchase-order line: a line made from a vendor's suggested line gets its item and
// vendor-unit prices from the vendor's price row, and a line entered by hand takes the price
// break of the ordered quantity.
#pragma once
#include "purchasing/vendors/prices/VendorPriceCalc.h"
#include <QString>
#include <optional>

namespace tarn::purchasing {

// What a suggested line is priced from.
struct PlanLinePriceInput {
    double quantity = 0;       // CHANGE_TO_QTY, in item units
    double taxPercent = 0;     // the order's TAXVALUE
    double multiplier = 0;     // VendorMultiplier of the vendor
    ItemUnitFacts item;        // the item's rate, vendor unit and stock unit
    // The vendor's price row of the item; none when the item has no quota-and-price row.
    struct Row {
        double price1 = 0, price1Tax = 0; // PRICE1, PRICE1_tax
        double venPrice = 0;              // Ven_Item_PRICE (taxed, per vendor unit)
        double venPriceNotax = 0;         // Ven_Item_PRICE_Notax
    };
    std::optional<Row> row;
};

struct PoLinePrices {
    double unitPrice = 0;     // UNIT_PRICE
    double unitPriceTax = 0;  // UNIT_PRICE_TAX
    double rate = 1;          // VenUnitChgeRate
    QString payUnit;          // Ven_Item_Pay_Unit
    double venQty = 0;        // Ven_Unit_Qty
    double venPrice = 0;      // Ven_Unit_PRICE
    double venPriceNotax = 0; // Ven_Unit_PRICE_Notax
};

// Item-unit prices from the row (the vendor-unit prices times the rate when the rate is not 1,
// else PRICE1 and the vendor prices fill each other), a missing taxed price from the untaxed one
// at the order's tax; vendor-unit prices derived from the item prices when the row has no taxed
// vendor price, then rounded to the vendor's multiplier (3 decimals when it is below 1). A rate
// of 0 or below counts as 1.
PoLinePrices PricePlanLine(const PlanLinePriceInput& in);

// x rounded to the multiplier m (ties to even); to 3 decimals when m is below 1.
double RoundToMultiplier(double x, double m);

struct BreakPrice {
    double price = 0;    // UNIT_PRICE
    double priceTax = 0; // UNIT_PRICE_TAX
};

// The price of a quantity on a price row: PRICE1, overridden in turn by breaks 2 to 4 whose lot
// is below the quantity and whose price is above 0 and below the running price (a break never
// raises the price). The fifth break is not consulted.
BreakPrice PriceForQuantity(const VendorPriceRow& row, double quantity);

} // namespace tarn::purchasing
