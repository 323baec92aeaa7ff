// Output of prepared reports: PDF (fonts embedded), page images, HTML pages, printers, and the
// saved prepared report.
#pragma once
#include "platform/report/PreparedReport.h"
#include <QImage>
#include <QString>
#include <QStringList>

class QIODevice;
class QPrinter;

namespace tarn::report {

bool WritePdf(const PreparedReport& report, QIODevice& device, QString* error = nullptr);
bool ExportPdf(const PreparedReport& report, const QString& path, QString* error = nullptr);

// One page on white at `dpi`; a null image for a page that does not exist.
QImage RenderPage(const PreparedReport& report, int pageIndex, double dpi = 96);

// Every page as an image file in the format of the suffix (png, bmp, jpg). One page goes to
// `path` itself, several to "name_1.png", "name_2.png" ...; returns the files written.
QStringList ExportImages(const PreparedReport& report, const QString& path, double dpi = 150,
                         QString* error = nullptr);

// `path` shows page 1; every page is an HTML file with its picture and the links
// "第一页", "上一页", "下一页", "最后一页".
bool ExportHtml(const PreparedReport& report, const QString& path, QString* error = nullptr);

// A workbook of one sheet with every page as a picture, one under the other.
bool ExportSheet(const PreparedReport& report, const QString& path, QString* error = nullptr);

// Prints on the printer's paper from its top left corner, honouring the printer's page range
// and copies.
void PrintReport(const PreparedReport& report, QPrinter& printer);

// The formats a prepared report can be saved in, for a file dialog: the saved prepared
// report (*.trpp) first, then PDF, PNG, BMP, JPEG, HTML and the workbook.
QString ExportFilter();
// The suffix an entry of ExportFilter() saves with ("Excel 工作簿 (*.xlsx)": "xlsx"); the
// prepared report's for an entry that names none.
QString ExportSuffix(const QString& filterEntry);
// Saves in the format of the file's suffix; false with the reason in *error otherwise.
// IsSheetFile: the suffix is the workbook's, which the preview opens once it is written.
bool ExportByName(const PreparedReport& report, const QString& path, QString* error = nullptr);

bool IsSheetFile(const QString& path);

inline constexpr char PreparedSuffix[] = "trpp";

} // namespace tarn::report
