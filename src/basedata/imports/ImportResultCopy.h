// The result copy of a workbook import: the first worksheet as read, with the texts the import
// wrote into it (codes, marks), saved beside the original as "<name>_导入结果.xlsx" and opened
// with the desktop's program for the type. Written only after the import committed.
#pragma once
#include <QString>
#include <map>
#include <utility>

namespace tarn { class TdmUpdata; }
namespace tarn::sheet { class Sheet; }

namespace tarn::basedata {

// Cells written by an import, by (row, column) counted from 0 as the sheet counts them.
using ImportCells = std::map<std::pair<int, int>, QString>;

// The path of the copy of `original`.
QString ImportResultPath(const QString& original);
// Writes the sheet with the cells over it to `path`; false with the reason in *error.
bool WriteImportResult(const sheet::Sheet& source, const ImportCells& cells, const QString& path, QString* error);
// Writes the copy beside `original` and opens it; a failure is said with (frmItem_LoadIn, MSG11)
// and the reason. The path written, empty after a failure.
QString SaveAndOpenImportResult(TdmUpdata& dm, const sheet::Sheet& source, const ImportCells& cells,
                                const QString& original);

} // namespace tarn::basedata
