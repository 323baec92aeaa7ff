// One worksheet as read by WorkbookReader. Rows and columns count from 0: cell(0, 0) is
// A1, cell(1, 2) is C2. A Sheet is a cheap handle: copies share the cells, which stay valid
// after the reader is gone.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace tarn::sheet {

namespace detail {
struct SheetData;
}

class Sheet {
public:
    Sheet(); // an invalid sheet: no cells
    bool isValid() const { return d_ != nullptr; }
    QString name() const;

    // One past the last row / column that holds a value (formatting alone does not count);
    // 0 for an empty sheet.
    int rowCount() const;
    int columnCount() const;

    // QString for text (shared, inline, a formula's text result, an error value such as
    // "#N/A"), double for numbers, QDateTime for numbers in a date or time format, bool;
    // a null QVariant for an empty cell or a cell outside the sheet. Formula cells give
    // the result the producing program saved.
    QVariant cell(int row, int col) const;
    // The cell as an operator reads it: numbers without a trailing ".0" (up to 15
    // significant digits, as Excel shows them), dates "yyyy-MM-dd" (with " HH:mm:ss" when
    // the format or the value has a time), times "HH:mm:ss", TRUE/FALSE, "" when empty.
    QString text(int row, int col) const;
    // text() of the columns 0 .. count - 1 of a row, found by one search (an import reading
    // a workbook of many rows row by row).
    QStringList rowTexts(int row, int count) const;

private:
    friend class WorkbookReader;
    explicit Sheet(std::shared_ptr<const detail::SheetData> data);
    std::shared_ptr<const detail::SheetData> d_;
};

} // namespace tarn::sheet
