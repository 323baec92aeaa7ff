// The balance sheet and the income statement: lines with captions, printed line numbers and
// one formula per amount column, evaluated for a month into a workbook.
//
// A formula is terms joined by "+" and "-", read left to right: "<code>JY" (an account
// balance of the kind letters, "@1" after them: month 1, balance sheet only), "C10" (the
// value of column C of line 10, a line not after the line written), "SUM(C10:C60)" (the
// lines from 10 to 60). A faulty term is told to the operator and counts 0; a reference to a
// missing line, a line number that is not a whole number or a cycle of references stops the
// run before any workbook is written.
#pragma once
#include "finance/statements/MonthBalances.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace tarn { class TdmUpdata; }

namespace tarn::finance {

enum class StatementKind { BalanceSheet, IncomeStatement };

class FormulaStatement {
public:
    FormulaStatement(TdmUpdata& dm, StatementKind kind);

    StatementKind kind() const { return kind_; }
    QString Table() const;
    // The formula column letters ("CDGH", "CD") and their fields, in that order.
    QString Letters() const;
    QStringList FormulaFields() const;

    // Reads the lines in ID order.
    void LoadLines();
    int lineCount() const { return int(lines_.size()); }

    // Account terms read by one load of the month's balances (the default) or one query per
    // term through TdmUpdata::GetAccountBalance.
    void SetTermQueries(bool perTerm) { perTerm_ = perTerm; }

    // The spreadsheet rows of the lines for the month: captions, line numbers and the values
    // rounded to 2 decimals (halves to even). Nothing when the run stopped (told to the
    // operator).
    using Row = QList<QVariant>;
    std::optional<std::vector<Row>> Evaluate(int year, int month);
    // The rounded value of one line's column after Evaluate; for a line a test did not reach,
    // nothing.
    std::optional<double> ValueOf(QChar letter, qint64 lineId) const;

    // Writes the statement's workbook: title, company and date, column titles, the lines and
    // the closing row. False with the reason.
    bool WriteWorkbook(const QString& path, const std::vector<Row>& rows, QString* error) const;
    // The whole run of the form: evaluates, asks where to save, writes and opens the
    // workbook. The path written, empty when nothing was.
    QString Produce(const QDate& reportDate);

    // Halves to the even hundredth.
    static double RoundMoney(double value);

private:
    struct Line {
        qint64 id = 0;
        QList<QVariant> fixed; // captions and line numbers, by output column
        QStringList formulas;  // by formula letter
    };
    struct Stop {
        QString message;
    };
    using Cell = QPair<QChar, qint64>;

    double evalFormula(const QString& formula, const Cell& cell);
    double evalTerm(const QString& term, const Cell& cell);
    double evalCell(const Cell& cell);
    double balance(const QString& code, const QString& kind, int month);
    void fault(const char* key, const Cell& cell, const QString& term);
    qint64 lineNumber(const QString& text, const Cell& cell, const QString& term) const;
    QString msg(const char* key) const;

    TdmUpdata& dm_;
    StatementKind kind_;
    bool perTerm_ = false;
    std::vector<Line> lines_;
    QHash<qint64, int> indexOf_;
    MonthBalances balances_;
    int year_ = 0, month_ = 0;
    qint64 top_ = 0;          // the line being written
    QHash<Cell, double> memo_; // values within the line being written
    QList<Cell> inProgress_;
    QHash<Cell, double> written_;
};

} // namespace tarn::finance
