// Money as whole cents, halves to the even cent, decided alike in C++ and in the SQL of either
// database: a line counted open by a list or a work-list counter is open by the same cents
// that the statement, its voucher and its write-offs use.
#pragma once
#include "platform/db/Dialect.h"
#include <QString>
#include <QtGlobal>
#include <cmath>

namespace tarn {

// The amount's binary noise is cut at a millionth of a cent before the tie is decided, so a
// product such as 10 x 1.005 counts as the tie it is written as.
inline qint64 MoneyCents(double amount)
{
    return qint64(std::nearbyint(std::nearbyint(amount * 100.0 * 1e6) / 1e6));
}

// What a quantity at a price owes, in cents.
inline qint64 OwedCents(double qty, double price)
{
    return MoneyCents(qty * price);
}

// An SQL number (evaluated in double precision) rounded to a whole number with ties to the
// even neighbour, as std::nearbyint rounds it; `expr` appears more than once.
inline QString RoundHalfEvenSql(const db::Dialect& d, const QString& expr)
{
    // PostgreSQL's ROUND of a double precision value takes ties to even (of a NUMERIC, away
    // from zero). SQLite's ROUND takes them away from zero: an exact tie goes to the even one
    // of the truncated value and its neighbour (% keeps the sign of the truncated value).
    if (d.isPostgres())
        return QStringLiteral("ROUND(CAST((%1) AS DOUBLE PRECISION))").arg(expr);
    return QStringLiteral("(CASE WHEN ABS((%1) - CAST((%1) AS INTEGER)) = 0.5 "
                          "THEN CAST((%1) AS INTEGER) + CAST((%1) AS INTEGER) % 2 ELSE ROUND(%1) END)")
        .arg(expr);
}

// MoneyCents of an SQL amount expression, step for step in double precision (a NULL stays
// NULL).
inline QString MoneyCentsSql(const db::Dialect& d, const QString& amountExpr)
{
    const QString millionths = RoundHalfEvenSql(d, QStringLiteral("(%1) * 100.0 * 1000000.0").arg(amountExpr));
    return RoundHalfEvenSql(d, millionths + QStringLiteral(" / 1000000.0"));
}

// OwedCents of two SQL expressions; a NULL counts as 0.
inline QString OwedCentsSql(const db::Dialect& d, const QString& qtyExpr, const QString& priceExpr)
{
    return MoneyCentsSql(d, QStringLiteral("COALESCE(%1, 0) * COALESCE(%2, 0)").arg(qtyExpr, priceExpr));
}

} // namespace tarn
