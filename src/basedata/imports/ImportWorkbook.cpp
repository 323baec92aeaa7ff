/*
 * Asks for a file, reads its first worksheet and reports a failure itself, so callers only test
 * whether the returned sheet is valid.
 */
#include "basedata/imports/ImportWorkbook.h"
#include "platform/os/Operator.h"
#include "platform/sheet/WorkbookReader.h"
#include "shared/TdmUpdata.h"
#include <optional>

namespace tarn::basedata {

sheet::Sheet AskImportSheet(TdmUpdata& dm, const QString& caption, QString* path)
{
    const std::optional<QString> file = dm.Op().askFile(caption, QStringLiteral("EXCEL (*.xlsx);;所有文件 (*)"), false);
    if (!file || file->isEmpty())
        return {};
    // Set before the file is read, so a path can come back with an invalid sheet; a cancelled
    // choice leaves it unchanged.
    if (path)
        *path = *file;
    sheet::WorkbookReader book;
    sheet::Sheet first;
    if (book.open(*file))
        first = book.sheet(0);
    if (!first.isValid())
        dm.Op().showMessage(dm.GetMsg(QStringLiteral("frm_Hr_loadIn"), QStringLiteral("MSG01")) + book.errorString(),
                            TdmUpdata::ProgramTitle());
    return first;
}

} // namespace tarn::basedata
