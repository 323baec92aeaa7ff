// The prices of a vendor's price-list row worked out from the one the buyer typed: the
// vendor's price in its own unit, taxed or not, becomes the price per stock unit (rate), the
// taxed and untaxed prices follow each other at the vendor's tax rate, and prices are rounded
// to the vendor's decimals (ties to the even neighbour). One calculator for the price form,
// the workbook import, the filling of untaxed prices and order pricing.
#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace tarn::purchasing {

// 10^d for 1 to 6 decimals, else 0.
double RoundMultiplier(int decimals);
// The rounding multiplier of a vendor: its own decimals (UnitPrice_ReceiveBit) when 1 to 6, a
// negative value as it stands, else the purchase price factor of parameter 401010 (0, 10^n or
// 10000, as TGlobalParams holds it).
double VendorMultiplier(int receiveBit, int priceFactor401010);

// The columns of a VENDOR_items row that the calculator reads and writes. A value not above
// 0 is "none" (the handlers do nothing on it).
struct VendorPriceRow {
    double rate = 0;          // VenUnitChgeRate: one vendor unit in stock units
    QString payUnit;          // Ven_Item_Pay_Unit
    double venPrice[5] = {};  // Ven_Item_PRICE, Ven_Item_PRICE2..5: taxed, per vendor unit
    double venPriceNotax = 0; // Ven_Item_PRICE_Notax
    double venLot[5] = {};    // Ven_LOT_NUM, Ven_LOT_NUM2..5: in vendor units
    double lot[5] = {};       // LOT_NUM1..5: in stock units
    double price[5] = {};     // PRICE1..5: untaxed, per stock unit
    double priceTax[5] = {};  // PRICE1_tax..5

    // The column names, in the order of Values().
    static QStringList Fields();
    // A row from the values of its columns (valueOf(field) for each of Fields()).
    static VendorPriceRow From(const std::function<QVariant(const QString&)>& valueOf);
    // The columns with their values; a vendor lot or vendor price of none is NULL.
    QList<QPair<QString, QVariant>> Values() const;
};

// The item's unit facts that a row without a rate of its own falls back on.
struct ItemUnitFacts {
    double rate = 0;     // inv_items.VenUnitChgeRate
    QString payUnit;     // inv_items.Ven_Item_Pay_Unit
    QString unitOfIssue; // inv_items.UNIT_OF_ISSUE
};

class VendorPriceCalc {
public:
    // taxPercent: the vendor's TAXVALUE; multiplier: VendorMultiplier of the vendor.
    VendorPriceCalc(double taxPercent, double multiplier) : t_(taxPercent / 100.0), m_(multiplier) {}

    // The rate the row's prices and lots use: its own when above 0; else the item's rate and
    // selling unit when the rate is above 0 and the unit is not blank; else 1 and the item's
    // stock unit (both copied into the row). No item (a code not in the item master): false,
    // the row unchanged.
    static bool ResolveRate(VendorPriceRow& row, const std::optional<ItemUnitFacts>& item);

    // The handlers of the price cells; k counts the breaks from 0. Each does nothing when the
    // value it starts from is not above 0, and answers whether it changed the row. Those that
    // use the rate resolve it first and do nothing without an item.
    bool VendorTaxedPriceExit(VendorPriceRow& row, int k, const std::optional<ItemUnitFacts>& item) const; // k 0..2
    bool VendorUntaxedPriceExit(VendorPriceRow& row, const std::optional<ItemUnitFacts>& item) const;
    bool PriceExit(VendorPriceRow& row, int k) const;    // PRICEk: its taxed price, not rounded
    bool PriceTaxExit(VendorPriceRow& row, int k) const; // PRICEk_tax: its untaxed price
    bool VendorLotExit(VendorPriceRow& row, int k, const std::optional<ItemUnitFacts>& item) const; // k 0..2

    // The untaxed vendor price a row without one gets: the taxed one without tax, else PRICE1
    // in the vendor unit; rounded to `decimals` (6 when not above 0). Nothing when neither.
    std::optional<double> UntaxedVendorPrice(const VendorPriceRow& row, int decimals) const;

    double tax() const { return t_; }
    double multiplier() const { return m_; }

private:
    double vendorM() const { return m_ < 1 ? 100.0 : m_; }
    double t_;
    double m_;
};

// The multiplier of the decimals asked for by the percentage change: 1, 2, 3, 5, 6 decimals,
// anything else 4.
double ChangeMultiplier(int decimals);
// A taxed vendor price changed by a percentage and rounded by that multiplier.
double ChangedPrice(double price, double percent, double multiplier);

} // namespace tarn::purchasing
