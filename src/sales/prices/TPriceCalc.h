// The price calculator of the price lists: a price without tax turned into one with the
// company's VAT and back, rounded to the price decimals (ties to the even neighbour). It works
// on the two free fields of its panel and never touches the lines.
#pragma once
#include <QString>

namespace tarn::sales {

struct PriceCalcResult {
    enum class Kind { Nothing, Value, NotANumber };
    Kind kind = Kind::Nothing;
    double value = 0;
};

// What leaving a field gives the other one: an empty field, 0 or a negative number nothing,
// text that is no number NotANumber. `vatPercent` is the VAT in percent (parameter 201060),
// `decimals` the price decimals (parameter 209010).
PriceCalcResult TaxedFromUntaxed(const QString& untaxed, int vatPercent, int decimals);
PriceCalcResult UntaxedFromTaxed(const QString& taxed, int vatPercent, int decimals);

} // namespace tarn::sales
