/*
 * Keeps a statement table's lines in an in-memory data set for the grid and gives two helpers for
 * choosing and opening a workbook. Load fills the set, Append adds a stamped row in memory only,
 * and Post sends what is pending to the table; Delete is a removal followed by the same Post.
 */
#include "finance/statements/StatementLines.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/TdmUpdataMedia.h"
#include <QDesktopServices>
#include <QUrl>

namespace tarn::finance {

StatementLines::StatementLines(TdmUpdata& dm, const QString& table) : dm_(dm), table_(table) {}

void StatementLines::Load()
{
    rows_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table_));
}

int StatementLines::Append()
{
    // Read at the insert, not kept from the opening: another operator may have added lines.
    qint64 highest = dm_.Data_01().scalar(QStringLiteral("SELECT MAX(ID) FROM %1").arg(table_)).toLongLong();
    // Lines added here but not yet posted are missing from the table's MAX: with 40 stored and 50
    // on screen, the next ID is 60. With no lines at all the first ID is 10.
    for (int r = 0; r < rows_.rowCount(); ++r)
        highest = qMax(highest, rows_.value(r, QStringLiteral("ID")).toLongLong());
    const int row = rows_.appendRow();
    rows_.setValue(row, QStringLiteral("ID"), highest + 10);
    rows_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.Today());
    rows_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    return row;
}

void StatementLines::Post(int row)
{
    (void)row;
    db::Transaction tx(dm_.Data_01());
    // The whole set is applied, not one row, so Delete may pass the number of a row that is
    // already gone.
    rows_.applyUpdates(dm_.Data_01(), table_, {QStringLiteral("ID")});
    tx.commit();
    // Merged only after the commit: a write that throws leaves the rows pending for another Post.
    rows_.mergeChangeLog();
}

void StatementLines::Delete(int row)
{
    rows_.deleteRow(row);
    Post(row);
}

std::optional<QString> AskWorkbookPath(TdmUpdata& dm, const QString& caption, const QString& proposed)
{
    std::optional<QString> path = dm.Op().askFile(caption, QStringLiteral("EXCEL FILE (*.xlsx)"), true, proposed);
    if (!path || path->trimmed().isEmpty())
        return std::nullopt;
    // The ending counts in any case: Plan.XLSX stays as it is, while plan.xls becomes
    // plan.xls.xlsx.
    if (!path->endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path->append(QLatin1String(".xlsx"));
    return path;
}

void OpenWorkbook(TdmUpdata& dm, const QString& path)
{
    if (dm.Media().openFile)
        dm.Media().openFile(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace tarn::finance
