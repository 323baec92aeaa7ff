// Cell references as workbooks spell them ("B3", "$AA$10") and the zero-based row and
// column numbers of this layer: row 0, column 0 is A1.
#pragma once
#include <QString>
#include <QStringView>

namespace tarn::sheet {

constexpr int MaxRows = 1048576;  // rows of a worksheet
constexpr int MaxColumns = 16384; // columns A to XFD

// "B3" -> row 2, column 1. '$' marks are allowed; false for anything that is not one
// cell inside the sheet's limits (outputs untouched then).
bool ParseCellRef(QStringView ref, int* row, int* col);
// Column letters only: "A" -> 0, "XFD" -> 16383; -1 when not a column inside the limits.
int ParseColumnName(QStringView letters);
// 0 -> "A", 27 -> "AB"; empty for a column outside the limits.
QString ColumnName(int col);
// (2, 1) -> "B3"; empty for a cell outside the limits.
QString CellRefName(int row, int col);

} // namespace tarn::sheet
