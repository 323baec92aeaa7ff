// The pictures of the form bases' options (docs/screenshots/kit_option_*.png), one part of the
// program per base; each renders its example forms on the demo company and says whether every
// picture was written.
#pragma once
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::example {

bool ShootListOptions(TdmUpdata& dm, const QString& out);
bool ShootDocumentOptions(TdmUpdata& dm, const QString& out);
bool ShootPageHolder(TdmUpdata& dm, const QString& out);

} // namespace tarn::example
