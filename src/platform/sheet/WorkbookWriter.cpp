/*
 * Drives libxlsxwriter through one private state object, which open() replaces for each new
 * workbook and close() uses to have the file written. The cell writers first ask target() for the
 * sheet, which checks the position and adds a first sheet when there is none, then pass the
 * library's result through check() with a description of the place. Dates and times become serial
 * numbers and go out through writeNumber(). A failure is kept as the latest error and, if none
 * came before it, as the first one; that first one makes a later close() answer false.
 */
#include "platform/sheet/WorkbookWriter.h"
#include "platform/sheet/CellRef.h"
#include "platform/sheet/ExcelDate.h"
#include "platform/sheet/SheetLog.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>
#include <xlsxwriter.h>

namespace tarn::sheet {

Q_LOGGING_CATEGORY(lcSheet, "tarn.sheet")

namespace {

constexpr qsizetype MaxSheetName = 31;
constexpr qsizetype MaxCellText = 32767;
const QString DefaultDateFormat = QStringLiteral("yyyy-mm-dd");
const QString DefaultDateTimeFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");
const QString DefaultTimeFormat = QStringLiteral("hh:mm:ss");

QString LibraryError(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

// The text as a cell stores it: the longest prefix a cell holds (without splitting a
// surrogate pair), and UTF-8. libxlsxwriter writes control characters as "_xHHHH_" but
// leaves such sequences typed literally alone, which readers would then decode; their
// underscore is escaped here ("_x005F_").
QByteArray CellText(const QString& text)
{
    QString cut = text;
    // Lengths count UTF-16 units. If unit 32,766, the last one to be kept, is a high surrogate,
    // its other half would fall outside, so the text is cut to 32,766 units instead of 32,767.
    if (cut.size() > MaxCellText)
        cut.truncate(cut[MaxCellText - 1].isHighSurrogate() ? MaxCellText - 1 : MaxCellText);
    if (cut.contains(QStringLiteral("_x"))) {
        static const QRegularExpression literalEscape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
        cut.replace(literalEscape, QStringLiteral("_x005F_\\1"));
    }
    return cut.toUtf8();
}

} // namespace

// State of one workbook. The sheet and format pointers belong to the library's workbook and are
// valid only while book is set. sheets and sheetNames grow together, so while the workbook is open
// an index means the same sheet in both.
struct WorkbookWriter::Private {
    lxw_workbook* book = nullptr;
    QString path;
    std::vector<lxw_worksheet*> sheets;
    QStringList sheetNames;
    // Index into sheets; -1 until a sheet is added and again after close().
    int current = -1;
    QString error;
    // Kept unchanged once set, so that close() can name the original cause even after other calls
    // have failed.
    QString firstError;
    QHash<QString, lxw_format*> formats; // by number format and boldness
    // The pictures' bytes and alt texts, kept until the workbook is written.
    std::deque<QByteArray> pictures;   // a deque: references stay as it grows

    // Answers false so that callers can return it directly. A later success does not clear error,
    // so the text may belong to an earlier call.
    bool fail(const QString& message)
    {
        error = message;
        if (firstError.isEmpty())
            firstError = message;
        return false;
    }
    bool check(lxw_error result, const QString& what)
    {
        return result == LXW_NO_ERROR || fail(what + QStringLiteral(": ") + LibraryError(result));
    }
    lxw_format* format(const QString& numFormat, bool bold);
    bool addSheet(const QString& name);
    lxw_worksheet* target(int row, int col);
};

// Creates a format at first use and shares it afterwards, so a column of dates adds one format and
// not one per cell. The null answer stands for the default cell format.
lxw_format* WorkbookWriter::Private::format(const QString& numFormat, bool bold)
{
    if (numFormat.isEmpty() && !bold)
        return nullptr;
    // Boldness is part of the key: "0.00" gives "|0.00" or, in bold, "b|0.00"; bold alone gives
    // "b|".
    const QString key = (bold ? QStringLiteral("b|") : QStringLiteral("|")) + numFormat;
    // A reference into the hash: a new key starts with a null pointer, and the assignment below
    // fills the cache entry itself.
    lxw_format*& f = formats[key];
    if (!f) {
        f = workbook_add_format(book);
        if (bold)
            format_set_bold(f);
        if (!numFormat.isEmpty())
            format_set_num_format(f, numFormat.toUtf8().constData());
    }
    return f;
}

// The current sheet for a cell, adding the first sheet when none exists yet.
lxw_worksheet* WorkbookWriter::Private::target(int row, int col)
{
    if (!book) {
        fail(QStringLiteral("no workbook open"));
        return nullptr;
    }
    // Tested before a sheet is added, so a bad position does not leave an empty "Sheet1" behind.
    // The callers rely on it when they cast row and col to the library's unsigned types.
    if (row < 0 || row >= MaxRows || col < 0 || col >= MaxColumns) {
        fail(QStringLiteral("cell (%1, %2) outside the sheet").arg(row).arg(col));
        return nullptr;
    }
    if (current < 0 && !addSheet({}))
        return nullptr;
    // With a workbook open, current is a valid index here, as addSheet() and setCurrentSheet() set
    // it only to existing sheets.
    return sheets[size_t(current)];
}

WorkbookWriter::WorkbookWriter() : d_(std::make_unique<Private>()) {}

WorkbookWriter::~WorkbookWriter()
{
    if (isOpen() && !close())
        qCWarning(lcSheet) << "workbook" << d_->path << "not written:" << d_->error;
}

bool WorkbookWriter::open(const QString& path)
{
    if (d_->book) { // refused without marking the open workbook as incomplete
        d_->error = QStringLiteral("a workbook is already open: %1").arg(d_->path);
        return false;
    }
    // A fresh state drops the errors, sheet names and cached format pointers of the previous
    // workbook; the failures below are then recorded in the new one.
    d_ = std::make_unique<Private>();
    if (path.isEmpty())
        return d_->fail(QStringLiteral("no file name for the workbook"));
    // Checked now because the library creates the file only in workbook_close(), and a missing
    // folder would otherwise show up after all cells had been written.
    if (!QFileInfo(path).absoluteDir().exists())
        return d_->fail(QStringLiteral("folder does not exist: %1").arg(QFileInfo(path).absolutePath()));
    d_->book = workbook_new(QFile::encodeName(path).constData());
    if (!d_->book)
        return d_->fail(QStringLiteral("workbook cannot be created: %1").arg(path));
    d_->path = path;
    return true;
}

bool WorkbookWriter::isOpen() const
{
    return d_->book != nullptr;
}

bool WorkbookWriter::close()
{
    if (!d_->book)
        return d_->fail(QStringLiteral("no workbook open"));
    // Taken out of the state first, since the library frees the workbook even when writing fails.
    // From here on isOpen() is false and the other calls no longer reach the pointer.
    lxw_workbook* book = std::exchange(d_->book, nullptr); // freed by workbook_close
    d_->sheets.clear();
    d_->current = -1;
    const lxw_error result = workbook_close(book);
    d_->pictures.clear();
    if (result != LXW_NO_ERROR) {
        d_->fail(QStringLiteral("workbook %1 not written: %2").arg(d_->path, LibraryError(result)));
        return false;
    }
    // The file has been written at this point, but without whatever failed, so the caller gets
    // false and the first failure rather than the latest.
    if (!d_->firstError.isEmpty()) {
        d_->error = QStringLiteral("workbook %1 written incompletely: %2").arg(d_->path, d_->firstError);
        return false;
    }
    return true;
}

QString WorkbookWriter::errorString() const
{
    return d_->error;
}

// Expects an open workbook. The lists and current change only after the library has accepted the
// sheet, so a refused name leaves them as they were.
bool WorkbookWriter::Private::addSheet(const QString& name)
{
    QString sheetName = name;
    if (name.isEmpty()) { // the first free "SheetN"
        // Counting starts after the number of sheets: an empty workbook gets "Sheet1", while one
        // holding only "Sheet2" tries that name, finds it taken and uses "Sheet3".
        int n = int(sheets.size());
        do
            sheetName = QStringLiteral("Sheet%1").arg(++n);
        while (sheetNames.contains(sheetName, Qt::CaseInsensitive));
    } else if (sheetNames.contains(name, Qt::CaseInsensitive)) {
        return fail(QStringLiteral("sheet name used twice: %1").arg(name));
    } else if (name.size() > MaxSheetName) {
        return fail(QStringLiteral("sheet name longer than %1 characters: %2").arg(MaxSheetName).arg(name));
    }
    const QByteArray utf8 = sheetName.toUtf8();
    const QString what = QStringLiteral("sheet name %1").arg(sheetName);
    // The remaining rules, such as the forbidden characters, are left to the library's own test.
    if (!check(workbook_validate_sheet_name(book, utf8.constData()), what))
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, utf8.constData());
    if (!sheet)
        return fail(QStringLiteral("sheet %1 cannot be added").arg(sheetName));
    sheets.push_back(sheet);
    sheetNames.append(sheetName);
    current = int(sheets.size()) - 1;
    return true;
}

bool WorkbookWriter::addSheet(const QString& name)
{
    if (!d_->book)
        return d_->fail(QStringLiteral("no workbook open"));
    return d_->addSheet(name);
}

int WorkbookWriter::sheetCount() const
{
    return int(d_->sheets.size());
}

int WorkbookWriter::currentSheet() const
{
    return d_->current;
}

bool WorkbookWriter::setCurrentSheet(int index)
{
    // A refused index keeps the current sheet but counts as a failed call, so close() will answer
    // false too.
    if (index < 0 || size_t(index) >= d_->sheets.size())
        return d_->fail(QStringLiteral("no sheet %1 in the workbook").arg(index));
    d_->current = index;
    return true;
}

bool WorkbookWriter::writeString(int row, int col, const QString& text, bool bold)
{
    lxw_worksheet* sheet = d_->target(row, col);
    if (!sheet)
        return false;
    // The temporary UTF-8 text lives until the end of this whole expression, so its pointer is
    // valid during the library call.
    return d_->check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col),
                                            CellText(text).constData(), d_->format({}, bold)),
                     QStringLiteral("cell %1").arg(CellRefName(row, col)));
}

bool WorkbookWriter::writeNumber(int row, int col, double value, const QString& numFormat)
{
    lxw_worksheet* sheet = d_->target(row, col);
    if (!sheet)
        return false;
    // A cell has no number for NaN or infinity. The position was checked first, so the message can
    // name a real cell.
    if (!std::isfinite(value))
        return d_->fail(QStringLiteral("cell %1: not a finite number").arg(CellRefName(row, col)));
    return d_->check(worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(col), value,
                                            d_->format(numFormat, false)),
                     QStringLiteral("cell %1").arg(CellRefName(row, col)));
}

bool WorkbookWriter::writeBool(int row, int col, bool value)
{
    lxw_worksheet* sheet = d_->target(row, col);
    if (!sheet)
        return false;
    return d_->check(worksheet_write_boolean(sheet, lxw_row_t(row), lxw_col_t(col), value, nullptr),
                     QStringLiteral("cell %1").arg(CellRefName(row, col)));
}

bool WorkbookWriter::writeDate(int row, int col, const QDate& date, const QString& numFormat)
{
    return writeDateTime(row, col, QDateTime(date, QTime(0, 0)),
                         numFormat.isEmpty() ? DefaultDateFormat : numFormat);
}

bool WorkbookWriter::writeDateTime(int row, int col, const QDateTime& dateTime, const QString& numFormat)
{
    // Converted before the position is checked; when there is a serial number, writeNumber()
    // checks the position.
    const auto serial = ToExcelSerial(dateTime);
    if (!serial) {
        if (d_->target(row, col)) // range errors first, as for the other cells
            d_->fail(QStringLiteral("cell %1: no workbook date for %2")
                         .arg(CellRefName(row, col), dateTime.toString(Qt::ISODate)));
        return false;
    }
    return writeNumber(row, col, *serial, numFormat.isEmpty() ? DefaultDateTimeFormat : numFormat);
}

// Chooses the writer by the stored type and does not parse texts: the string "12" stays text.
// Types without a case of their own are written as QVariant converts them to text.
bool WorkbookWriter::writeValue(int row, int col, const QVariant& value)
{
    // Returns before target(), so a null value neither adds a sheet nor reports a bad position.
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return writeDateTime(row, col, value.toDateTime());
    case QMetaType::QDate:
        return writeDate(row, col, value.toDate());
    case QMetaType::QTime:
        // A time is a fraction of a day: 18:00 is 64,800,000 of 86,400,000 milliseconds and is
        // written as 0.75.
        return writeNumber(row, col, value.toTime().msecsSinceStartOfDay() / 86400000.0, DefaultTimeFormat);
    case QMetaType::Bool:
        return writeBool(row, col, value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        // Cells hold doubles, so 64-bit integers beyond 2^53 may be rounded.
        return writeNumber(row, col, value.toDouble());
    default:
        return writeString(row, col, value.toString());
    }
}

bool WorkbookWriter::writeTitleRow(int row, const QStringList& titles, int firstCol)
{
    bool ok = true;
    // The call stands before && so that later titles are still written after one has failed, while
    // ok stays false. An empty list answers true.
    for (int i = 0; i < titles.size(); ++i)
        ok = writeString(row, firstCol + i, titles.at(i), true) && ok;
    return ok;
}

bool WorkbookWriter::mergeCells(int firstRow, int firstCol, int lastRow, int lastCol, const QString& text,
                                bool bold)
{
    lxw_worksheet* sheet = d_->target(firstRow, firstCol);
    if (!sheet || !d_->target(lastRow, lastCol))
        return false;
    const QString range = CellRefName(firstRow, firstCol) + u':' + CellRefName(lastRow, lastCol);
    // Reversed corners and single cells are refused: A1:C1 passes, C1:A1 and A1:A1 do not.
    if (lastRow < firstRow || lastCol < firstCol || (lastRow == firstRow && lastCol == firstCol))
        return d_->fail(QStringLiteral("merge of %1: not a range").arg(range));
    return d_->check(worksheet_merge_range(sheet, lxw_row_t(firstRow), lxw_col_t(firstCol), lxw_row_t(lastRow),
                                           lxw_col_t(lastCol), CellText(text).constData(), d_->format({}, bold)),
                     QStringLiteral("merge of %1").arg(range));
}

bool WorkbookWriter::setColumnWidth(int firstCol, int lastCol, double width)
{
    // Only the columns matter here, so row 0 serves for the check, which also adds the first sheet
    // if there is none.
    lxw_worksheet* sheet = d_->target(0, firstCol);
    if (!sheet || !d_->target(0, lastCol))
        return false;
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (lastCol < firstCol || !(width >= 0 && width <= 255))
        return d_->fail(QStringLiteral("column width %1 for columns %2 to %3")
                            .arg(width)
                            .arg(ColumnName(firstCol), ColumnName(lastCol)));
    return d_->check(worksheet_set_column(sheet, lxw_col_t(firstCol), lxw_col_t(lastCol), width, nullptr),
                     QStringLiteral("column width"));
}

bool WorkbookWriter::insertPicture(int row, int col, const QByteArray& picture, const QString& description)
{
    lxw_worksheet* sheet = d_->target(row, col);
    if (!sheet)
        return false;
    if (picture.isEmpty())
        return d_->fail(QStringLiteral("cell %1: no picture").arg(CellRefName(row, col)));
    // Each picture takes two entries, its bytes and then its alt text, so back() is the alt text
    // by the time the options are filled.
    d_->pictures.push_back(picture);
    const QByteArray& bytes = d_->pictures.back();
    d_->pictures.push_back(description.toUtf8());
    lxw_image_options options{};
    // The braces set the options to zero, and a scale of 1 means the picture's own size.
    options.x_scale = 1;
    options.y_scale = 1;
    options.description = description.isEmpty() ? nullptr : d_->pictures.back().data();
    return d_->check(worksheet_insert_image_buffer_opt(sheet, lxw_row_t(row), lxw_col_t(col),
                                                       reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                       size_t(bytes.size()), &options),
                     QStringLiteral("picture in cell %1").arg(CellRefName(row, col)));
}

} // namespace tarn::sheet
