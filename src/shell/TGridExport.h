// Writing out what a grid shows (any table model): HTML, comma- or TAB-separated text,
// column-aligned text, to a file or the clipboard, and a workbook with the column titles in
// row 1 and the display texts from row 2. A grid without rows gives an empty file.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QTableView;

namespace tarn {

enum class GridExportFormat { Html, Comma, Tab, Column };

struct GridExportOptions {
    static constexpr int TwipsPerInch = 1440;
    static constexpr int DefaultWidthTwips = 20 * TwipsPerInch; // when the width is no whole number

    QString title;               // the grid's title, written when showTitle is on
    bool showTitle = false;      // 显示标题
    bool showHeader = true;      // 显示报表头: the column captions
    bool recordNumbers = false;  // 显示记录号
    bool fitColumns = false;     // HTML: columns as wide as their texts need, in proportion
    bool checkBoxes = false;     // HTML: check-state columns as check boxes
    bool links = true;           // HTML: web and mail addresses as links
    bool computedColours = true; // HTML: the colours the grid gives its cells
    bool alternateRows = true;   // HTML: every other row shaded
    int htmlWidthTwips = 17 * TwipsPerInch;
    bool toClipboard = false;

    // The HTML width of the width edit: whole inches x 1440, DefaultWidthTwips otherwise.
    static int WidthTwips(const QString& widthEdit);
};

class TGridExport {
public:
    // columns: model columns in the order shown; empty for every column.
    explicit TGridExport(const QAbstractItemModel& model, QList<int> columns = {});
    // The visible columns of a grid in their visual order.
    static QList<int> VisibleColumns(const QTableView& grid);

    // base + ".html" for HTML, base + ".txt" for the text layouts (a typed extension stays).
    static QString FileName(const QString& base, GridExportFormat format);
    // The folder of the folder label and the file name as typed.
    static QString TargetBase(const QString& folder, const QString& fileName);

    int RowCount() const;
    QStringList Titles() const;
    QString Text(int row, int column) const; // the display text of a cell (column: index in the export)

    // The whole export; empty when the grid has no rows.
    QString Render(GridExportFormat format, const GridExportOptions& options) const;
    // To the clipboard (nothing written, returns an empty path) or to FileName(base): the
    // path written; empty with *error on failure.
    QString Export(GridExportFormat format, const GridExportOptions& options, const QString& base,
                   QString* error = nullptr) const;
    // Titles in row 1, display texts from row 2; nothing is written for a grid without rows
    // (true all the same).
    bool WriteWorkbook(const QString& path, QString* error = nullptr) const;

private:
    QString RenderDelimited(QChar delimiter, const GridExportOptions& options) const;
    QString RenderColumns(const GridExportOptions& options) const;
    QString RenderHtml(const GridExportOptions& options) const;
    bool IsNumeric(int column) const;

    const QAbstractItemModel& model_;
    QList<int> columns_;
};

} // namespace tarn
