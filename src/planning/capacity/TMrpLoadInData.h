// The import of processing demands from a workbook without a widget: the rows read from the
// first sheet (A item code, D quantity, E the date making may start), the check pass that
// stops at the first faulty row, and the import pass that writes the demands of manufactured
// items with a product structure in one transaction (all demands deleted first when they are
// replaced) and says for each row what became of it (column F).
#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }
namespace tarn::sheet { class Sheet; }
namespace tarn::ui { class RunContext; }

namespace tarn::planning {

struct LoadInRow {
    int sheetRow = 0;  // 2, 3, ... as the workbook counts
    QString code;      // A, trimmed
    QVariant qty;      // D as read
    QVariant date;     // E as read
};

struct LoadInResult {
    int sheetRow = 0;
    QString code;
    QString text; // 非制造件, 未设置分解标准, 已导入
};

class TMrpLoadInData {
public:
    explicit TMrpLoadInData(TdmUpdata& dm);

    // Rows 2 to lastRow of the sheet (none when lastRow is below 2).
    static std::vector<LoadInRow> ReadRows(const sheet::Sheet& sheet, int lastRow);
    // A date cell: a date-time as it stands, a text through TdmUpdata::ParseDate (at 00:00), a
    // bare number as an Excel serial; invalid when none of these.
    static QDateTime CellDate(const QVariant& cell);
    // A quantity cell: a number, or a text that is one; false otherwise.
    static bool CellNumber(const QVariant& cell, double& value);

    // The check pass: the message of the first faulty row, empty when every row passes.
    // `tomorrow` is the session date plus one day.
    QString Check(db::Connection& conn, const std::vector<LoadInRow>& rows, const QDate& tomorrow);
    // The import pass in one transaction (a cancel or failure writes nothing): with `replace`
    // every demand is deleted first; then one demand of type mainType per row of a
    // manufactured item with a product structure, up to the first row without a code.
    std::vector<LoadInResult> Write(db::Connection& conn, const std::vector<LoadInRow>& rows, const QString& mainType,
                                    bool replace, ui::RunContext* ctx = nullptr);
    // A copy of the workbook's first sheet beside it (name_结果.xlsx) with the results in F;
    // its path, empty when it could not be written.
    static QString WriteResultCopy(const QString& sourcePath, const sheet::Sheet& sheet,
                                   const std::vector<LoadInResult>& results, QString* error = nullptr);

private:
    // A text of section frmMrpLoadIn, the shipped one where no message file is loaded.
    QString Text(const char* key, const char* shipped) const;

    TdmUpdata& dm_;
};

} // namespace tarn::planning
