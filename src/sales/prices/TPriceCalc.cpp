/*
 * Converts a typed price between untaxed and taxed and rounds it; blank, zero or negative input
 * gives the default result, and other text that is no number gives NotANumber.
 */
#include "sales/prices/TPriceCalc.h"
#include "platform/os/FiniteNumber.h"
#include "shared/Rounding.h"
#include <cmath>

namespace tarn::sales {

namespace {

// x × rate, or x / rate for the way back (a division keeps 11.7 / 1.17 exactly 10).
PriceCalcResult PriceCalcApply(const QString& text, double rate, bool divide, int decimals)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const double x = os::ReadFiniteNumber(t, &ok);
    if (!ok)
        return {PriceCalcResult::Kind::NotANumber, 0};
    if (x <= 0)
        return {};
    return {PriceCalcResult::Kind::Value, RoundTo(divide ? x / rate : x * rate, decimals)};
}

} // namespace

PriceCalcResult TaxedFromUntaxed(const QString& untaxed, int vatPercent, int decimals)
{
    // Dividing by 100.0 keeps the fraction: 17 gives 1.17, where integer division would give 1.
    return PriceCalcApply(untaxed, vatPercent / 100.0 + 1, false, decimals);
}

PriceCalcResult UntaxedFromTaxed(const QString& taxed, int vatPercent, int decimals)
{
    return PriceCalcApply(taxed, vatPercent / 100.0 + 1, true, decimals);
}

} // namespace tarn::sales
