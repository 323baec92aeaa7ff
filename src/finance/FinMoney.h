// Money of the payables and receivables as whole cents wherever it is summed or compared, so
// that a voucher balances and "used up" is exact on both databases.
#pragma once
#include "shared/MoneyCents.h"
#include <QtGlobal>

namespace tarn::finance {

// Money rounded to the cent (halves to even) as whole cents, and back.
inline qint64 ToCents(double amount)
{
    return MoneyCents(amount);
}
inline double FromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

// What a statement line owes: its quantity at its price with tax, to the cent. The statement's
// voucher books the sum of these on the partner and the write-offs clear each of them, so a
// partner who pays what the statements owe owes nothing. The lists and work-list counters of
// open lines decide by the same cents in SQL (OwedCentsSql, shared/MoneyCents.h).
inline qint64 LineOwedCents(double qty, double priceWithTax)
{
    return OwedCents(qty, priceWithTax);
}

} // namespace tarn::finance
