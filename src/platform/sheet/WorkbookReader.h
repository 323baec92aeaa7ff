// Reads .xlsx workbooks (Excel, WPS, LibreOffice and libraries that write the format):
// sheet names in workbook order and, sheet by sheet, the cells with their values.
// Parts are parsed as they are inflated; a sheet is read when first asked for and kept.
// Failures (no such file, not a zip, a missing or damaged part, malformed XML) make the
// call answer false or an invalid Sheet and leave the reason in errorString().
//
//   WorkbookReader book;
//   if (!book.open(path)) { show book.errorString(); return; }
//   const Sheet first = book.sheet(0);
//   for (int row = 1; row < first.rowCount(); ++row) ... first.text(row, 0) ...
#pragma once
#include "platform/sheet/Sheet.h"
#include <QString>
#include <QStringList>
#include <memory>

namespace tarn::sheet {

class WorkbookReader {
public:
    WorkbookReader();
    ~WorkbookReader();
    WorkbookReader(WorkbookReader&&) noexcept;
    WorkbookReader& operator=(WorkbookReader&&) noexcept;
    WorkbookReader(const WorkbookReader&) = delete;
    WorkbookReader& operator=(const WorkbookReader&) = delete;

    // Reads the workbook's structure, string table and styles; the file stays open until
    // close() or destruction so that sheets can be read later.
    bool open(const QString& path);
    void close();
    bool isOpen() const;
    QString errorString() const;

    QStringList sheetNames() const; // in workbook order, hidden sheets included
    int sheetCount() const;
    // Chart sheets give an empty sheet. An index out of range, or a sheet that cannot be
    // read, gives an invalid Sheet and sets errorString().
    Sheet sheet(int index);
    // Sheet names are matched without regard to case, as Excel does.
    Sheet sheet(const QString& name);

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

} // namespace tarn::sheet
