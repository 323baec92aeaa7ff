/*
 * Loads one month's account balances, plus those of month 1, into a hash and answers lookups from
 * memory. Load must run before Find or Value, and each Load replaces the earlier contents. The
 * kind table turns a formula's two letters into the column Value takes.
 */
#include "finance/statements/MonthBalances.h"
#include "platform/db/Connection.h"

namespace tarn::finance {

namespace {
const struct { const char* letters; BalanceColumn column; const char* name; } Kinds[] = {
    {"JC", BalanceColumn::QCYE_J, "QCYE_J"}, {"DC", BalanceColumn::QCYE_D, "QCYE_D"},
    {"JF", BalanceColumn::JFFS, "JFFS"},     {"DF", BalanceColumn::DFFS, "DFFS"},
    {"JY", BalanceColumn::QMYE_J, "QMYE_J"}, {"DY", BalanceColumn::QMYE_D, "QMYE_D"},
    {"NJ", BalanceColumn::BNLJ_J, "BNLJ_J"}, {"ND", BalanceColumn::BNLJ_D, "BNLJ_D"},
};
}

std::optional<BalanceColumn> ColumnOfKindLetters(const QString& letters)
{
    for (const auto& k : Kinds)
        if (letters == QLatin1String(k.letters))
            return k.column;
    return std::nullopt;
}

const char* ColumnName(BalanceColumn column)
{
    for (const auto& k : Kinds)
        if (k.column == column)
            return k.name;
    return "";
}

void MonthBalances::Load(db::Connection& conn, int year, int month)
{
    year_ = year;
    month_ = month;
    rows_.clear();
    // The eight amounts start at index 2 in BalanceColumn order, since the enum value indexes the
    // row: QMYE_J is 4, so it comes from q.value(6). Changing one order alone would mix up the
    // amounts.
    db::Query q = conn.query(QStringLiteral("SELECT a.code, b.month, b.QCYE_J, b.QCYE_D, b.JFFS, b.DFFS, b.QMYE_J, "
                                            "b.QMYE_D, b.BNLJ_J, b.BNLJ_D FROM FS_finance_YEFSE b "
                                            "JOIN FS_finance_MAIN a ON a.id = b.KM_ID "
                                            "WHERE b.year = ? AND b.month IN (?, 1)"),
                             {year, month});
    while (q.next()) {
        Row row{};
        for (int i = 0; i < 8; ++i)
            row[size_t(i)] = q.value(2 + i).toDouble();
        // One row per account and month; a duplicate keeps the first, as a search would.
        rows_.insert({q.value(0).toString(), q.value(1).toInt()}, row);
    }
}

const MonthBalances::Row* MonthBalances::Find(const QString& code, int month) const
{
    // The pointer leads into rows_, so it is good only until the next Load.
    const auto it = rows_.constFind({code, month});
    return it == rows_.constEnd() ? nullptr : &*it;
}

double MonthBalances::Value(const QString& code, BalanceColumn column, int month) const
{
    // A missing row gives 0.0, like a zero balance; Find tells them apart.
    const Row* row = Find(code, month);
    return row ? (*row)[size_t(column)] : 0.0;
}

} // namespace tarn::finance
