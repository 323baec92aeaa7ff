// What the spreadsheet imports of base data share: the workbook the operator chooses.
#pragma once
#include "platform/sheet/Sheet.h"
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

// The first worksheet of the .xlsx file the operator chooses (asked under `caption`). Invalid
// when the choice was cancelled (nothing shown) or the file could not be read (said with
// (frm_Hr_loadIn, MSG01) and the reader's reason). The chosen path goes to *path when given.
sheet::Sheet AskImportSheet(TdmUpdata& dm, const QString& caption, QString* path = nullptr);

} // namespace tarn::basedata
