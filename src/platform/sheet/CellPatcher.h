// Copies a workbook and replaces the values of chosen cells, leaving everything else as it
// was: styles (a patched cell keeps its format), the shared strings, the other sheets and
// every other part of the package; the workbook asks to be recalculated when opened, so that
// the template's formulas over patched cells show new results. A template report fills its
// control cells so.
//
//   QList<CellPatch> cells{{0, 11, 2, 1250.5}};     // first sheet, C12
//   if (!PatchWorkbook(templatePath, outputPath, cells, &error)) ... error ...
#pragma once
#include <QList>
#include <QString>
#include <QVariant>

namespace tarn::sheet {

struct CellPatch {
    int sheet = 0; // index in workbook order
    int row = 0;   // from 0: row 0, column 0 is A1
    int col = 0;
    QVariant value; // a number (int, double) or a text; a formula in the cell is dropped
};

// Writes source with the cells patched to target (replaced only when the whole copy was
// written). False with the reason when the source is not a readable workbook, a patch names
// a sheet that does not exist or a cell outside the sheet, or the target cannot be written.
bool PatchWorkbook(const QString& source, const QString& target, const QList<CellPatch>& patches,
                   QString* error);

} // namespace tarn::sheet
