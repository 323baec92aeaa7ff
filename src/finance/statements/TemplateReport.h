// Report workbooks filled from the account balances of a month. A template names, in its
// control columns Q to Z of each row (rows 1 to 300 of every sheet), an account (Q, trimmed),
// two kinds of balance with the columns of the same row that receive them (R S, T U), and a
// second account (V, as written) with its own two (W X, Y Z). Kinds "1" to "6" are the
// month's opening, turnover and closing balances (debit, credit), "7" and "8" the opening
// balances of month 1, read only when the account has a row for the month. A zero leaves the
// receiving cell as the template has it.
#pragma once
#include "finance/statements/MonthBalances.h"
#include "platform/sheet/CellPatcher.h"
#include <QList>
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::finance {

class TemplateReport {
public:
    explicit TemplateReport(TdmUpdata& dm);

    static constexpr int LastRow = 300; // rows after it are never read

    // The cells the template's control columns fill for the month. False with the reason
    // (the sheet and row of a receiving column that is not a column name, a template that
    // can't be read); nothing is written.
    bool Plan(const QString& templatePath, int year, int month, QList<sheet::CellPatch>* cells, QString* error);
    // Writes the filled copy of the template to outputPath; false with the reason, and then
    // nothing was written.
    bool Fill(const QString& templatePath, const QString& outputPath, int year, int month, QString* error);
    // Every balance row of the year (account code, name, year, month and the six balances),
    // under the column titles, into a new workbook. False with the reason.
    bool ExportBalances(int year, const QString& path, int* rows, QString* error);

private:
    TdmUpdata& dm_;
    MonthBalances balances_;
};

} // namespace tarn::finance
