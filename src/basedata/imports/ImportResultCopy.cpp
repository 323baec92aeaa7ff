/*
 * Builds the copy in two passes, first the source cells the import left alone, then the import's
 * own texts, so that no position is written twice. SaveAndOpenImportResult derives the path,
 * writes, and opens the file only after a successful write.
 */
#include "basedata/imports/ImportResultCopy.h"
#include "platform/os/Operator.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/WorkbookWriter.h"
#include "shared/TdmUpdata.h"
#include "shared/TdmUpdataMedia.h"
#include <QFileInfo>

namespace tarn::basedata {

QString ImportResultPath(const QString& original)
{
    const QFileInfo info(original);
    // Only the last suffix is cut: parts.v2.xlsx becomes parts.v2_导入结果.xlsx in the same directory.
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("_导入结果.xlsx"));
}

bool WriteImportResult(const sheet::Sheet& source, const ImportCells& cells, const QString& path, QString* error)
{
    sheet::WorkbookWriter book;
    bool ok = book.open(path) && book.addSheet(source.name());
    for (int r = 0; ok && r < source.rowCount(); ++r)
        for (int c = 0; c < source.columnCount(); ++c) {
            if (cells.count({r, c}))
                continue;
            const QVariant value = source.cell(r, c);
            // Null cells are not written. The break leaves only the column loop; the row loop then
            // ends on ok.
            if (!value.isNull() && !book.writeValue(r, c, value)) {
                ok = false;
                break;
            }
        }
    for (auto it = cells.begin(); ok && it != cells.end(); ++it)
        ok = book.writeString(it->first.first, it->first.second, it->second);
    // close comes first so that it also runs after a failed write; && would skip it the other way
    // round.
    ok = book.close() && ok;
    if (!ok && error)
        *error = book.errorString();
    return ok;
}

QString SaveAndOpenImportResult(TdmUpdata& dm, const sheet::Sheet& source, const ImportCells& cells,
                                const QString& original)
{
    const QString path = ImportResultPath(original);
    QString error;
    if (!WriteImportResult(source, cells, path, &error)) {
        dm.Op().showMessage(dm.GetMsg(QStringLiteral("frmItem_LoadIn"), QStringLiteral("MSG11")) + error,
                            TdmUpdata::ProgramTitle());
        return {};
    }
    if (dm.Media().openFile)
        dm.Media().openFile(path);
    return path;
}

} // namespace tarn::basedata
