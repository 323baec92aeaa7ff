/*
 * Turns account balances into workbooks, either by filling a template or by listing a whole year.
 * Plan reads the template's control columns, looks up the balances and collects cell patches in
 * memory; Fill passes them to PatchWorkbook only when Plan succeeded. Plan loads balances_ again
 * on each call once the template has opened, so its lookups belong to the month asked for.
 * ExportBalances goes straight from a query to a new workbook and does not use balances_.
 */
#include "finance/statements/TemplateReport.h"
#include "platform/db/Connection.h"
#include "platform/sheet/CellRef.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::finance {

namespace {

// Zero-based with A as 0, so Q is 16 and the ten control columns end with Z at 25.
constexpr int ColumnQ = 16; // Q .. Z: the control columns
constexpr int ControlColumns = 10;

// The balance column of a kind "1" .. "6" of the month; "7" and "8" of month 1.
struct Kind {
    bool valid = false;
    bool yearStart = false;
    BalanceColumn column = BalanceColumn::QCYE_J;
};

// The text must be exactly one character, so a digit with a blank beside it is no kind. "3" gives
// n = 2 and JFFS; "7" gives n = 6, which is QCYE_J again but with yearStart set.
Kind KindOf(const QString& text)
{
    static const BalanceColumn Columns[] = {BalanceColumn::QCYE_J, BalanceColumn::QCYE_D, BalanceColumn::JFFS,
                                            BalanceColumn::DFFS,   BalanceColumn::QMYE_J, BalanceColumn::QMYE_D,
                                            BalanceColumn::QCYE_J, BalanceColumn::QCYE_D};
    if (text.size() != 1 || text.at(0) < u'1' || text.at(0) > u'8')
        return {};
    const int n = text.at(0).unicode() - u'1';
    return {true, n >= 6, Columns[n]};
}

} // namespace

TemplateReport::TemplateReport(TdmUpdata& dm) : dm_(dm) {}

bool TemplateReport::Plan(const QString& templatePath, int year, int month, QList<sheet::CellPatch>* cells,
                          QString* error)
{
    sheet::WorkbookReader book;
    if (!book.open(templatePath)) {
        *error = book.errorString();
        return false;
    }
    balances_.Load(dm_.Data_01(), year, month);
    cells->clear();
    QStringList faults;
    for (int s = 0; s < book.sheetCount(); ++s) {
        const sheet::Sheet sheet = book.sheet(s);
        if (!sheet.isValid()) {
            *error = book.errorString();
            return false;
        }
        const int rows = qMin(LastRow, sheet.rowCount());
        for (int row = 0; row < rows; ++row) {
            // Read from column A and then cut at Q, so index 0 of c is Q and index 9 is Z. c.value
            // gives an empty text where a row is shorter.
            const QStringList all = sheet.rowTexts(row, ColumnQ + ControlColumns);
            const QStringList c = all.mid(ColumnQ);
            // One code with its two kinds and receiving columns: Q R S T U, or V W X Y Z.
            const auto fill = [&](const QString& code, int first) {
                if (code.isEmpty())
                    return;
                const MonthBalances::Row* found = balances_.Find(code, month);
                if (!found)
                    return;
                const MonthBalances::Row* opening = balances_.Find(code, 1);
                for (int k = 0; k < 2; ++k) {
                    // With first = 0 the kinds sit at 1 and 3 (R, T) and their receiving columns
                    // at 2 and 4 (S, U); with first = 5 they are W and Y, then X and Z.
                    const Kind kind = KindOf(c.value(first + 1 + 2 * k));
                    if (!kind.valid)
                        continue;
                    // An account without a row for month 1 has a null opening, which counts as
                    // zero and so adds no patch.
                    const MonthBalances::Row* source = kind.yearStart ? opening : found;
                    const double value = source ? (*source)[size_t(kind.column)] : 0.0;
                    if (!(std::abs(value) > 0))
                        continue;
                    const QString letters = c.value(first + 2 + 2 * k).trimmed().toUpper();
                    const int col = sheet::ParseColumnName(letters);
                    if (letters.isEmpty() || col < 0) {
                        // Rows are shown counted from 1: row index 4 with first = 0 and k = 0
                        // reads "Sheet1!5: S5" and the text found there. The loop goes on, so one
                        // run lists the faults of all sheets.
                        faults << QStringLiteral("%1!%2: %3%2 \"%4\"")
                                      .arg(sheet.name())
                                      .arg(row + 1)
                                      .arg(sheet::ColumnName(ColumnQ + first + 2 + 2 * k), letters);
                        continue;
                    }
                    cells->append({s, row, col, value});
                }
            };
            fill(c.value(0).trimmed(), 0);
            fill(c.value(5), 5);
        }
    }
    if (!faults.isEmpty()) {
        // The good cells are dropped as well, so the caller does not get half a plan.
        cells->clear();
        *error = dm_.GetMsg(QStringLiteral("frmFi_rptOutPut"), QStringLiteral("MSG10")) + QLatin1Char('\n')
                 + faults.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

bool TemplateReport::Fill(const QString& templatePath, const QString& outputPath, int year, int month, QString* error)
{
    QList<sheet::CellPatch> cells;
    return Plan(templatePath, year, month, &cells, error) && sheet::PatchWorkbook(templatePath, outputPath, cells, error);
}

bool TemplateReport::ExportBalances(int year, const QString& path, int* rows, QString* error)
{
    QStringList titles;
    // MSG04 to MSG13 are ten titles, one for each column of the query below.
    for (int k = 4; k <= 13; ++k)
        titles << dm_.GetMsg(QStringLiteral("xlsheet"), QStringLiteral("MSG%1").arg(k, 2, 10, QLatin1Char('0')));
    sheet::WorkbookWriter book;
    bool ok = book.open(path) && book.addSheet() && book.writeTitleRow(0, titles);
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT a.code, a.name, b.year, b.month, b.QCYE_J, b.QCYE_D, "
                                                     "b.JFFS, b.DFFS, b.QMYE_J, b.QMYE_D FROM FS_finance_YEFSE b "
                                                     "JOIN FS_finance_MAIN a ON a.id = b.KM_ID WHERE b.year = ? "
                                                     "ORDER BY b.year, a.code, b.month"),
                                      {year});
    int r = 1;
    // The first failed write clears ok, which ends the loops and skips the close; rows is then
    // left unset.
    while (ok && q.next()) {
        for (int col = 0; ok && col < 4; ++col)
            ok = book.writeString(r, col, q.value(col).toString().trimmed());
        for (int col = 4; ok && col < 10; ++col)
            ok = book.writeNumber(r, col, q.value(col).toDouble());
        ++r;
    }
    if (!ok || !book.close()) {
        *error = book.errorString();
        return false;
    }
    *rows = r - 1;
    return true;
}

} // namespace tarn::finance
