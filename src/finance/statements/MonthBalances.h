// The monthly account balances a statement or a template report reads: the rows of one month
// and of month 1 of its year, loaded by one statement and found by account code and month.
#pragma once
#include <QHash>
#include <QPair>
#include <QString>
#include <array>
#include <optional>

namespace tarn::db { class Connection; }

namespace tarn::finance {

// The balance columns of FS_finance_YEFSE a statement reads, in this order.
enum class BalanceColumn { QCYE_J, QCYE_D, JFFS, DFFS, QMYE_J, QMYE_D, BNLJ_J, BNLJ_D };

// "JC" -> QCYE_J ... "ND" -> BNLJ_D; nothing for any other letters.
std::optional<BalanceColumn> ColumnOfKindLetters(const QString& letters);
const char* ColumnName(BalanceColumn column);

class MonthBalances {
public:
    using Row = std::array<double, 8>;

    // Every balance row of the month and of month 1 of the year, with its account code.
    void Load(db::Connection& conn, int year, int month);
    int year() const { return year_; }
    int month() const { return month_; }
    // The row of the account code (compared exactly) in the month or in month 1; nothing
    // when there is none, or the month was not loaded.
    const Row* Find(const QString& code, int month) const;
    double Value(const QString& code, BalanceColumn column, int month) const;
    int rowCount() const { return int(rows_.size()); }

private:
    int year_ = 0, month_ = 0;
    QHash<QPair<QString, int>, Row> rows_;
};

} // namespace tarn::finance
