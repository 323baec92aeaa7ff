/*
 * Turns the rows of an item model into delimited text, aligned columns, an HTML page or a
 * workbook. The exporter holds a reference to the model and a list of model columns, and reads
 * cells through the model's roles at the time of each call, so it sees the current sort and edits.
 * Every format takes its cell text from one shared conversion, which keeps dates, numbers and
 * flags alike across them. Render picks the format, and Export sends the result to the clipboard
 * or to a file. The workbook path bypasses Render and its options and writes titles and cells
 * directly.
 */
#include "shell/TGridExport.h"
#include "platform/sheet/WorkbookWriter.h"
#include <QAbstractItemModel>
#include <QBrush>
#include <QClipboard>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QSaveFile>
#include <QTableView>
#include <algorithm>

namespace tarn {

namespace {

const QString RecordNumberCaption = QStringLiteral("序号");

// Characters of the wide East Asian forms take two columns of a fixed-width font.
int DisplayWidth(const QString& text)
{
    // Surrogate pairs count as one column: the high half falls outside the wide ranges and adds 1,
    // the low half adds 0. The caption 序号 measures 4, "ab" measures 2.
    int width = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
                          || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F)
                          || (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6);
        width += ch.isLowSurrogate() ? 0 : wide ? 2 : 1;
    }
    return width;
}

// Padding goes by display width, not by character count, so wide and narrow characters line up.
// Text already as wide as the column comes back whole, never cut.
QString Pad(const QString& text, int width, bool right)
{
    const QString fill(qMax(0, width - DisplayWidth(text)), QLatin1Char(' '));
    return right ? fill + text : text + fill;
}

// Quoted when the text would otherwise break the layout: a delimiter, a quote, a line break
// or blanks at either end; quotes inside are doubled.
QString Delimited(const QString& text, QChar delimiter)
{
    // With a comma delimiter, a,b becomes "a,b" in quotes, while the same text stays bare in a tab
    // export. Blanks at the ends are quoted because readers of such files may trim them.
    const bool quote = text.contains(delimiter) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
                       || text.contains(QLatin1Char('\r')) || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString t = text;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// A rough test by prefix, or for mail addresses by an @ and a dot with no space. It checks nothing
// else, so the link target still has to be escaped before it goes into the page.
bool LooksLikeLink(const QString& text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
           || text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
           || (text.contains(QLatin1Char('@')) && !text.contains(QLatin1Char(' ')) && text.contains(QLatin1Char('.')));
}

// Gives the colour as #rrggbb, without its alpha part, or an empty string when the model sets
// none. A brush with no style counts as unset, so its default colour doesn't leak into the page.
QString ColorOf(const QVariant& v)
{
    if (v.canConvert<QBrush>()) {
        const QBrush brush = v.value<QBrush>();
        if (brush.style() != Qt::NoBrush)
            return brush.color().name();
    }
    if (v.canConvert<QColor>()) {
        const QColor c = v.value<QColor>();
        if (c.isValid())
            return c.name();
    }
    return {};
}

} // namespace

int GridExportOptions::WidthTwips(const QString& widthEdit)
{
    // Only whole inches are accepted: "6" gives 6 * TwipsPerInch, while "6.5", letters or an empty
    // edit fail toInt and give the default width.
    bool ok = false;
    const int inches = widthEdit.trimmed().toInt(&ok);
    return ok ? inches * TwipsPerInch : DefaultWidthTwips;
}

// An empty column list stands for every column of the model, in model order. The model is kept by
// reference and must outlive the exporter.
TGridExport::TGridExport(const QAbstractItemModel& model, QList<int> columns) : model_(model), columns_(std::move(columns))
{
    if (columns_.isEmpty())
        for (int c = 0; c < model_.columnCount(); ++c)
            columns_ << c;
}

QList<int> TGridExport::VisibleColumns(const QTableView& grid)
{
    QList<int> columns;
    const QHeaderView* header = grid.horizontalHeader();
    const int count = grid.model() ? grid.model()->columnCount() : 0;
    // Walking the visual positions keeps the order the user dragged the columns into, while the
    // result holds logical indexes, which the model understands. With columns 0, 1, 2, where 2 was
    // dragged to the front and 1 is hidden, the result is 2, 0.
    for (int visual = 0; visual < count; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !grid.isColumnHidden(logical))
            columns << logical;
    }
    return columns;
}

QString TGridExport::FileName(const QString& base, GridExportFormat format)
{
    // The three text formats share the .txt ending; only HTML has its own.
    return base + (format == GridExportFormat::Html ? QStringLiteral(".html") : QStringLiteral(".txt"));
}

QString TGridExport::TargetBase(const QString& folder, const QString& fileName)
{
    QString dir = folder;
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir + QLatin1Char('/') + fileName;
}

int TGridExport::RowCount() const
{
    return model_.rowCount();
}

QStringList TGridExport::Titles() const
{
    QStringList titles;
    for (int c : columns_)
        titles << model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return titles;
}

// The column argument is a position in columns_, not a model column; the same holds for IsNumeric.
// Passing a model column would read the wrong cell, or run past the list, once columns are hidden
// or moved.
QString TGridExport::Text(int row, int column) const
{
    const QModelIndex index = model_.index(row, columns_.at(column));
    const QVariant v = model_.data(index, Qt::DisplayRole);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 is written as 0.3,
    // not 0.30000000000000004.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    const QString text = v.toString();
    if (text.isEmpty()) {
        // A flag column shows a check box and no text: its stored values stand in.
        const QVariant check = model_.data(index, Qt::CheckStateRole);
        // Only a full check gives Y; a partial check gives N like an empty box.
        if (check.isValid())
            return check.toInt() == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N");
    }
    return text;
}

// The first cell that isn't empty decides for the whole column, and later rows aren't looked at.
// Text that parses as a number counts too, so "007" makes the column numeric. A column with no
// display text at all, such as one of check boxes, is not numeric.
bool TGridExport::IsNumeric(int column) const
{
    for (int r = 0; r < model_.rowCount(); ++r) {
        const QVariant v = model_.data(model_.index(r, columns_.at(column)), Qt::DisplayRole);
        if (v.isNull() || v.toString().isEmpty())
            continue;
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt:
        case QMetaType::ULongLong:
            return true;
        default: {
            bool ok = false;
            v.toString().toDouble(&ok);
            return ok;
        }
        }
    }
    return false;
}

QString TGridExport::Render(GridExportFormat format, const GridExportOptions& options) const
{
    // Without rows the result is empty in every format: no title, no header, no page frame.
    if (RowCount() == 0)
        return {};
    switch (format) {
    case GridExportFormat::Html:
        return RenderHtml(options);
    case GridExportFormat::Comma:
        return RenderDelimited(QLatin1Char(','), options);
    case GridExportFormat::Tab:
        return RenderDelimited(QLatin1Char('\t'), options);
    case GridExportFormat::Column:
        return RenderColumns(options);
    }
    return {};
}

QString TGridExport::RenderDelimited(QChar delimiter, const GridExportOptions& options) const
{
    // The title is a line of its own with a single cell, quoted by the same rule as the data.
    QString out;
    if (options.showTitle && !options.title.isEmpty())
        out += Delimited(options.title, delimiter) + QLatin1Char('\n');
    const auto line = [&](const QStringList& cells) {
        QStringList parts;
        for (const QString& c : cells)
            parts << Delimited(c, delimiter);
        out += parts.join(delimiter) + QLatin1Char('\n');
    };
    if (options.showHeader) {
        QStringList titles = Titles();
        if (options.recordNumbers)
            titles.prepend(RecordNumberCaption);
        line(titles);
    }
    for (int r = 0; r < RowCount(); ++r) {
        QStringList cells;
        if (options.recordNumbers)
            cells << QString::number(r + 1);
        for (int c = 0; c < columns_.size(); ++c)
            cells << Text(r, c);
        line(cells);
    }
    return out;
}

QString TGridExport::RenderColumns(const GridExportOptions& options) const
{
    // The header, when shown, is stored as row 0 so that its titles take part in the width
    // calculation. The output loop has to tell it apart from the data again by its index.
    std::vector<QStringList> rows;
    if (options.showHeader)
        rows.push_back(Titles());
    for (int r = 0; r < RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns_.size(); ++c)
            cells << Text(r, c);
        rows.push_back(cells);
    }
    std::vector<int> widths(columns_.size(), 0);
    std::vector<bool> right(columns_.size(), false);
    for (int c = 0; c < columns_.size(); ++c) {
        right[c] = IsNumeric(c);
        for (const QStringList& row : rows)
            widths[c] = std::max(widths[c], DisplayWidth(row.at(c)));
    }
    // The caption needs 4 columns, so the number column only grows from 10000 rows on, where the
    // row count has five digits.
    const int numberWidth = std::max(DisplayWidth(RecordNumberCaption), int(QString::number(RowCount()).size()));

    QString out;
    if (options.showTitle && !options.title.isEmpty())
        out += options.title + QLatin1Char('\n');
    for (size_t i = 0; i < rows.size(); ++i) {
        QStringList parts;
        if (options.recordNumbers) {
            const bool isHeader = options.showHeader && i == 0;
            // With a header at index 0 the first data row has index 1, which is already its
            // number; without one, index 0 needs 1 added.
            const int number = int(i) + (options.showHeader ? 0 : 1);
            parts << Pad(isHeader ? RecordNumberCaption : QString::number(number), numberWidth, !isHeader);
        }
        for (int c = 0; c < columns_.size(); ++c)
            parts << Pad(rows[i].at(c), widths[c], right[c] && !(options.showHeader && i == 0));
        // Padding the last column leaves blanks at the end of the line, which are removed here;
        // the alignment of the columns before it isn't affected.
        QString text = parts.join(QLatin1Char(' '));
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        out += text + QLatin1Char('\n');
    }
    return out;
}

QString TGridExport::RenderHtml(const GridExportOptions& options) const
{
    const double inches = double(options.htmlWidthTwips) / GridExportOptions::TwipsPerInch;
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n");
    out += QStringLiteral("<title>%1</title>\n").arg(options.title.toHtmlEscaped());
    out += QStringLiteral("<style>table{border-collapse:collapse}th,td{border:1px solid #808080;padding:2px 4px}"
                          "th{background:#e8e8e8}tr.alt td{background:#f0f0f0}td.num{text-align:right}</style>\n");
    out += QStringLiteral("</head>\n<body>\n");
    out += QStringLiteral("<table style=\"width:%1in\">\n").arg(inches, 0, 'g', 6);
    if (options.showTitle && !options.title.isEmpty())
        out += QStringLiteral("<caption><b>%1</b></caption>\n").arg(options.title.toHtmlEscaped());

    // Worked out once per column up front, since each check may scan many rows and the result is
    // needed for every cell.
    std::vector<bool> numeric(columns_.size());
    for (int c = 0; c < columns_.size(); ++c)
        numeric[c] = IsNumeric(c);
    // Each column gets a share of the table in proportion to its widest text, title included, and
    // the record number counts as 4. With text widths 10 and 6 the total is 20, giving 20%, 50%
    // and 30%. The minimum width of 1 keeps a blank column from getting 0%.
    if (options.fitColumns) {
        std::vector<int> widths(columns_.size(), 1);
        int total = options.recordNumbers ? 4 : 0;
        const QStringList titles = Titles();
        for (int c = 0; c < columns_.size(); ++c) {
            widths[c] = std::max(1, DisplayWidth(titles.at(c)));
            for (int r = 0; r < RowCount(); ++r)
                widths[c] = std::max(widths[c], DisplayWidth(Text(r, c)));
            total += widths[c];
        }
        out += QStringLiteral("<colgroup>");
        if (options.recordNumbers)
            out += QStringLiteral("<col style=\"width:%1%\">").arg(400.0 / total, 0, 'f', 1);
        for (int c = 0; c < columns_.size(); ++c)
            out += QStringLiteral("<col style=\"width:%1%\">").arg(100.0 * widths[c] / total, 0, 'f', 1);
        out += QStringLiteral("</colgroup>\n");
    }
    if (options.showHeader) {
        out += QStringLiteral("<thead><tr>");
        if (options.recordNumbers)
            out += QStringLiteral("<th>%1</th>").arg(RecordNumberCaption);
        for (const QString& t : Titles())
            out += QStringLiteral("<th>%1</th>").arg(t.toHtmlEscaped());
        out += QStringLiteral("</tr></thead>\n");
    }
    out += QStringLiteral("<tbody>\n");
    for (int r = 0; r < RowCount(); ++r) {
        out += options.alternateRows && r % 2 == 1 ? QStringLiteral("<tr class=\"alt\">") : QStringLiteral("<tr>");
        if (options.recordNumbers)
            out += QStringLiteral("<td class=\"num\">%1</td>").arg(r + 1);
        for (int c = 0; c < columns_.size(); ++c) {
            const QModelIndex index = model_.index(r, columns_.at(c));
            QString style;
            if (options.computedColours) {
                const QString bg = ColorOf(model_.data(index, Qt::BackgroundRole));
                const QString fg = ColorOf(model_.data(index, Qt::ForegroundRole));
                if (!bg.isEmpty())
                    style += QStringLiteral("background:%1;").arg(bg);
                if (!fg.isEmpty())
                    style += QStringLiteral("color:%1;").arg(fg);
            }
            QString cell;
            const QVariant check = model_.data(index, Qt::CheckStateRole);
            const QString text = Text(r, c);
            // The check box wins over the text, so a flag cell shows its Y or N only when check
            // boxes are switched off.
            if (options.checkBoxes && check.isValid())
                cell = check.toInt() == Qt::Checked ? QStringLiteral("<input type=\"checkbox\" checked disabled>")
                                                    : QStringLiteral("<input type=\"checkbox\" disabled>");
            else if (options.links && LooksLikeLink(text)) {
                const QString href = text.contains(QLatin1Char('@')) && !text.contains(QLatin1String("//"))
                                         ? QStringLiteral("mailto:") + text
                                     : text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
                                         ? QStringLiteral("http://") + text
                                         : text;
                // Both values go into one arg call, which fills the places in a single pass. With
                // chained calls, a %1 inside the address, as in the escape %1F, would be taken for
                // a place marker.
                cell = QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), text.toHtmlEscaped());
            } else
                cell = text.toHtmlEscaped();
            out += QStringLiteral("<td%1%2>%3</td>")
                       .arg(numeric[c] ? QStringLiteral(" class=\"num\"") : QString(),
                            style.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(style), cell);
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return out;
}

QString TGridExport::Export(GridExportFormat format, const GridExportOptions& options, const QString& base,
                            QString* error) const
{
    const QString text = Render(format, options);
    // The clipboard branch returns an empty path on success as well, so a caller can tell failure
    // only by the error text.
    if (options.toClipboard) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) {
            if (error)
                *error = QStringLiteral("no clipboard");
            return {};
        }
        auto* mime = new QMimeData;
        if (format == GridExportFormat::Html) {
            mime->setHtml(text);
            // Programs that can't take HTML from the clipboard get the same table as tab-separated
            // text.
            mime->setText(RenderDelimited(QLatin1Char('\t'), options));
        } else
            mime->setText(text);
        // The clipboard takes ownership of the mime object, so it must not be deleted here.
        clipboard->setMimeData(mime);
        return {};
    }
    const QString path = FileName(base, format);
    // QSaveFile writes to a temporary file and replaces the target only on commit. If opening,
    // writing or committing fails, a file already at that path keeps its old content.
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return {};
    }
    return path;
}

bool TGridExport::WriteWorkbook(const QString& path, QString* error) const
{
    // Nothing to export counts as success, but no workbook is created at the path.
    if (RowCount() == 0)
        return true;
    sheet::WorkbookWriter book;
    bool ok = book.open(path) && book.addSheet(QStringLiteral("sheet1")) && book.writeTitleRow(0, Titles());
    // Titles occupy row 0, so model row 0 lands in sheet row 1. Both loops stop at the first
    // failed write. Each cell is stored as text, numbers and dates included.
    for (int r = 0; ok && r < RowCount(); ++r)
        for (int c = 0; ok && c < columns_.size(); ++c)
            ok = book.writeString(r + 1, c, Text(r, c));
    // close comes first in the expression so that it runs even after a failed write; with the
    // operands swapped, a failure would skip it.
    ok = book.close() && ok;
    if (!ok && error)
        *error = book.errorString();
    return ok;
}

} // namespace tarn
