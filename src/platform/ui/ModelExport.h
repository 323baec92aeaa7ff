// Writes what a grid shows (a table model) to a text file that spreadsheet programs open:
// UTF-8 with a byte-order mark, comma-separated, every value quoted. A title, when given, is
// the first line; the column captions follow.
#pragma once
#include <QString>

class QAbstractItemModel;

namespace tarn::ui {

bool WriteModelCsv(const QAbstractItemModel& model, const QString& path, const QString& title = {},
                   QString* error = nullptr);

} // namespace tarn::ui
