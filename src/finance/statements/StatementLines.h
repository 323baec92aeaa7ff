// The editable lines of a statement (FnRT01OUT or FnRT02OUT) for its form's grid: a new
// line takes the table's highest ID (or a higher one already inserted on screen) plus 10,
// stamped with the session date and the operator; a post or a deletion writes at once.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>
#include <optional>

namespace tarn { class TdmUpdata; }

namespace tarn::finance {

class StatementLines {
public:
    StatementLines(TdmUpdata& dm, const QString& table);

    void Load();
    db::DataSet& Rows() { return rows_; }
    const QString& table() const { return table_; }
    // The new line's row.
    int Append();
    // Writes the row's change; a failure is thrown (db::DbError) and the change stays.
    void Post(int row);
    void Delete(int row);

private:
    TdmUpdata& dm_;
    QString table_;
    db::DataSet rows_;
};

// Asks where a workbook goes (.xlsx added when missing); nothing when cancelled.
std::optional<QString> AskWorkbookPath(TdmUpdata& dm, const QString& caption, const QString& proposed);
// Opens a written workbook with the desktop's program for it.
void OpenWorkbook(TdmUpdata& dm, const QString& path);

} // namespace tarn::finance
