// The cost of one document line or operation line from a rate and its type: fixed per line,
// per quantity or per money (per thousand on vendors), per piece or per hour on processes.
#pragma once
#include <QString>

namespace tarn::finance {

struct CostRate {
    // Vendor rates: 'F' the rate itself, 'Q' per thousand pieces accepted, anything else
    // (empty included) per thousand of line money.
    static double Amount(const QString& type, double money, double quantity, double rate);
    // Process rates: 'F' the rate itself, 'Q' per finished piece, anything else per hour.
    static double OperationAmount(const QString& type, double hours, double finishedQuantity, double rate);
};

} // namespace tarn::finance
