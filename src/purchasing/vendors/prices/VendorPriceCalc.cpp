/*
 * Works out the dependent prices and lots of one price-list row in memory. VendorPriceRow::From
 * loads the row through a lookup, a handler of VendorPriceCalc rewrites the dependent fields in
 * place, and Values gives the columns back for writing. The handlers round with the multiplier
 * that the calculator was built with, while the two free functions at the end serve percentage
 * changes and take theirs from the decimals asked for.
 */
#include "purchasing/vendors/prices/VendorPriceCalc.h"
#include "shared/Rounding.h"
#include <cmath>

namespace tarn::purchasing {

namespace {

double Round(double x) { return std::nearbyint(x); }

// k counts from 0 and the names from 1, so k = 1 gives PRICE2; with firstBare the first name
// carries no number, as in Ven_LOT_NUM, Ven_LOT_NUM2.
QString Numbered(const char* stem, int k, bool firstBare)
{
    return k == 0 && firstBare ? QString::fromLatin1(stem) : QString::fromLatin1(stem) + QString::number(k + 1);
}

} // namespace

double RoundMultiplier(int decimals)
{
    return decimals >= 1 && decimals <= 6 ? std::pow(10.0, decimals) : 0.0;
}

double VendorMultiplier(int receiveBit, int priceFactor401010)
{
    // A negative value passes through but later counts as no multiplier: at -1, vendorM() answers
    // 100 and PriceTaxExit rounds to a whole number.
    if (receiveBit < 0)
        return receiveBit;
    const double own = RoundMultiplier(receiveBit);
    return own > 0 ? own : double(priceFactor401010);
}

QStringList VendorPriceRow::Fields()
{
    // From() and Values() find the columns by position: three for the whole row, then five for
    // each break from 3 + 5 * k, so k = 2 starts at 13. A change of order here must be made in
    // both.
    QStringList out{QStringLiteral("VenUnitChgeRate"), QStringLiteral("Ven_Item_Pay_Unit"),
                    QStringLiteral("Ven_Item_PRICE_Notax")};
    for (int k = 0; k < 5; ++k)
        out << Numbered("Ven_Item_PRICE", k, true) << Numbered("Ven_LOT_NUM", k, true) << Numbered("LOT_NUM", k, false)
            << Numbered("PRICE", k, false) << Numbered("PRICE", k, false) + QStringLiteral("_tax");
    return out;
}

VendorPriceRow VendorPriceRow::From(const std::function<QVariant(const QString&)>& valueOf)
{
    VendorPriceRow row;
    const QStringList fields = Fields();
    row.rate = valueOf(fields[0]).toDouble();
    row.payUnit = valueOf(fields[1]).toString();
    row.venPriceNotax = valueOf(fields[2]).toDouble();
    for (int k = 0; k < 5; ++k) {
        const int at = 3 + 5 * k;
        row.venPrice[k] = valueOf(fields[at]).toDouble();
        row.venLot[k] = valueOf(fields[at + 1]).toDouble();
        row.lot[k] = valueOf(fields[at + 2]).toDouble();
        row.price[k] = valueOf(fields[at + 3]).toDouble();
        row.priceTax[k] = valueOf(fields[at + 4]).toDouble();
    }
    return row;
}

QList<QPair<QString, QVariant>> VendorPriceRow::Values() const
{
    // Used for the vendor's prices and lots only; stock lots and stock prices without a value are
    // written as 0.
    const auto orNull = [](double v) { return v > 0 ? QVariant(v) : QVariant(); };
    const QStringList fields = Fields();
    QList<QPair<QString, QVariant>> out{{fields[0], rate}, {fields[1], payUnit}, {fields[2], orNull(venPriceNotax)}};
    for (int k = 0; k < 5; ++k) {
        const int at = 3 + 5 * k;
        out << qMakePair(fields[at], orNull(venPrice[k])) << qMakePair(fields[at + 1], orNull(venLot[k]))
            << qMakePair(fields[at + 2], QVariant(lot[k])) << qMakePair(fields[at + 3], QVariant(price[k]))
            << qMakePair(fields[at + 4], QVariant(priceTax[k]));
    }
    return out;
}

bool VendorPriceCalc::ResolveRate(VendorPriceRow& row, const std::optional<ItemUnitFacts>& item)
{
    // A row with its own rate needs no item, and its selling unit stays as it is.
    if (row.rate > 0)
        return true;
    if (!item)
        return false;
    if (item->rate > 0 && !item->payUnit.trimmed().isEmpty()) {
        row.rate = item->rate;
        row.payUnit = item->payUnit;
    } else {
        row.rate = 1;
        row.payUnit = item->unitOfIssue;
    }
    return true;
}

bool VendorPriceCalc::VendorTaxedPriceExit(VendorPriceRow& row, int k, const std::optional<ItemUnitFacts>& item) const
{
    const double p = row.venPrice[k];
    if (p <= 0 || !ResolveRate(row, item))
        return false;
    const double m = vendorM();
    // The rate acts as vendor units per stock unit: at 2, a price of 11.3 becomes 22.6. Both stock
    // prices start from this unrounded product, so one's rounding does not carry into the other.
    const double q = p * row.rate;
    row.price[k] = Round(q / (1 + t_) * m) / m;
    row.priceTax[k] = Round(q * m) / m;
    if (k == 0)
        row.venPriceNotax = Round(p / (1 + t_) * m) / m;
    return true;
}

bool VendorPriceCalc::VendorUntaxedPriceExit(VendorPriceRow& row, const std::optional<ItemUnitFacts>& item) const
{
    const double p = row.venPriceNotax;
    if (p <= 0 || !ResolveRate(row, item))
        return false;
    const double m = vendorM();
    const double q = p * row.rate;
    row.price[0] = Round(q * m) / m;
    row.priceTax[0] = Round((1 + t_) * q * m) / m;
    row.venPrice[0] = Round((1 + t_) * p * m) / m;
    return true;
}

bool VendorPriceCalc::PriceExit(VendorPriceRow& row, int k) const
{
    if (row.price[k] <= 0)
        return false;
    row.priceTax[k] = row.price[k] * (1 + t_);
    return true;
}

bool VendorPriceCalc::PriceTaxExit(VendorPriceRow& row, int k) const
{
    if (row.priceTax[k] <= 0)
        return false;
    const double untaxed = row.priceTax[k] / (1 + t_);
    // Tests m_ itself, not vendorM(): 12 taxed at 13 % gives 10.62 with a multiplier of 100, but
    // 11 with 0.
    row.price[k] = m_ > 0 ? Round(untaxed * m_) / m_ : Round(untaxed);
    return true;
}

bool VendorPriceCalc::VendorLotExit(VendorPriceRow& row, int k, const std::optional<ItemUnitFacts>& item) const
{
    if (row.venLot[k] <= 0 || !ResolveRate(row, item))
        return false;
    // Rounded up so that the stock lot covers the vendor's lot: 10 vendor units at a rate of 4
    // make 3 stock units.
    row.lot[k] = std::ceil(row.venLot[k] / row.rate);
    return true;
}

std::optional<double> VendorPriceCalc::UntaxedVendorPrice(const VendorPriceRow& row, int decimals) const
{
    const int d = decimals > 0 ? decimals : 6;
    if (row.venPrice[0] > 0)
        return RoundTo(row.venPrice[0] / (1 + t_), d);
    if (row.price[0] > 0 && row.rate > 0)
        return RoundTo(row.price[0] / row.rate, d);
    return std::nullopt;
}

double ChangeMultiplier(int decimals)
{
    switch (decimals) {
    case 1: return 10;
    case 2: return 100;
    case 3: return 1000;
    case 5: return 100000;
    case 6: return 1000000;
    default: return 10000;
    }
}

double ChangedPrice(double price, double percent, double multiplier)
{
    // The multiplier must not be 0, which ChangeMultiplier never returns. Example: 10.25 raised by
    // 10 % is 11.275, and a multiplier of 10 makes it 11.3.
    return Round(price * (1 + percent / 100.0) * multiplier) / multiplier;
}

} // namespace tarn::purchasing
