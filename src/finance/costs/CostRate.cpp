/*
 * Turns a rate and its type letter into a money amount; the letter is trimmed and upper-cased
 * first, so " q " counts as Q.
 */
#include "finance/costs/CostRate.h"

namespace tarn::finance {

double CostRate::Amount(const QString& type, double money, double quantity, double rate)
{
    const QString t = type.trimmed().toUpper();
    if (t == QLatin1String("F"))
        return rate;
    // A rate of 50 on 2000 pieces gives 100.
    if (t == QLatin1String("Q"))
        return rate * quantity / 1000;
    return rate * money / 1000;
}

double CostRate::OperationAmount(const QString& type, double hours, double finishedQuantity, double rate)
{
    const QString t = type.trimmed().toUpper();
    if (t == QLatin1String("F"))
        return rate;
    if (t == QLatin1String("Q"))
        return rate * finishedQuantity;
    return rate * hours;
}

} // namespace tarn::finance
