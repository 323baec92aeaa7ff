// Writes .xlsx workbooks over libxlsxwriter: sheets by name (any text Excel allows, Chinese
// included), cells of text, numbers, real Excel dates and booleans by (row, column) counted
// from 0 (cell 0, 0 is A1), bold title rows, merged cells and column widths. No formulas.
// Cells are collected in memory and the file is written by close(), or by the destructor
// when the caller did not close (its result is then only logged).
//
// A call that fails answers false and leaves the reason in errorString(); close() is false
// as well when any call before it failed, so checking close() alone never takes an
// incomplete workbook for a good one.
//
//   WorkbookWriter book;
//   if (!book.open(path) || !book.addSheet(QStringLiteral("订单进度"))) ...
//   book.writeTitleRow(0, titles);
//   book.writeString(1, 0, code); book.writeNumber(1, 3, qty); book.writeDate(1, 4, due);
//   if (!book.close()) ... book.errorString() ...
#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace tarn::sheet {

class WorkbookWriter {
public:
    WorkbookWriter();
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Starts a workbook to be written to path (an existing file is replaced on close).
    // False when one is already open or the folder does not exist.
    bool open(const QString& path);
    bool isOpen() const;
    // Writes the file; a workbook without sheets gets one empty sheet.
    bool close();
    QString errorString() const;

    // Adds a sheet and makes it the current one. An empty name gives "Sheet1", "Sheet2"...
    // Names are at most 31 characters, without []:*?/\, not beginning or ending with an
    // apostrophe, and unique regardless of case. Writing before any sheet was added adds
    // "Sheet1".
    bool addSheet(const QString& name = {});
    int sheetCount() const;
    int currentSheet() const; // -1 before the first sheet
    bool setCurrentSheet(int index);

    // Cells of the current sheet. Texts longer than a cell holds (32,767 characters) are
    // cut; an empty text writes nothing. numFormat is an Excel format code ("0.00").
    bool writeString(int row, int col, const QString& text, bool bold = false);
    bool writeNumber(int row, int col, double value, const QString& numFormat = {});
    bool writeBool(int row, int col, bool value);
    // Real dates (serial numbers in a date format), from 1900-01-01 on. The default formats
    // are "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss".
    bool writeDate(int row, int col, const QDate& date, const QString& numFormat = {});
    bool writeDateTime(int row, int col, const QDateTime& dateTime, const QString& numFormat = {});
    // By the value's type: text, number, bool, QDate, QDateTime, QTime ("hh:mm:ss");
    // a null value writes nothing. Copies a cell read by WorkbookReader faithfully.
    bool writeValue(int row, int col, const QVariant& value);

    // Bold texts in row `row` from column firstCol on.
    bool writeTitleRow(int row, const QStringList& titles, int firstCol = 0);
    // Merges the range into one cell holding text (a title over columns A to G ...).
    bool mergeCells(int firstRow, int firstCol, int lastRow, int lastCol, const QString& text = {},
                    bool bold = false);
    // Width in characters of the default font, for columns firstCol to lastCol.
    bool setColumnWidth(int firstCol, int lastCol, double width);

    // A picture (the bytes of a PNG or JPEG file) on the current sheet with its top left
    // corner in the cell, at the size its resolution gives; `description` is its alt text.
    bool insertPicture(int row, int col, const QByteArray& picture, const QString& description = {});

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

} // namespace tarn::sheet
