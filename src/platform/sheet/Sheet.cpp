/*
 * Answers queries on one worksheet, whose cells lie in a sorted vector of compact records. A
 * single cell is found by binary search, a whole row by one search and a walk along its
 * neighbours. The kind of the record then decides where the value comes from: a string list, the
 * number itself, or the number turned into a date. A handle without data behaves like an empty
 * sheet.
 */
#include "platform/sheet/Sheet.h"
#include "platform/sheet/ExcelDate.h"
#include "platform/sheet/SheetData.h"
#include <algorithm>
#include <cmath>

namespace tarn::sheet {

namespace detail {

// Binary search that relies on cells being sorted by (row, col). Null means the cell holds no
// value; otherwise the pointer leads into cells and lives no longer than that vector.
const CellData* SheetData::find(int row, int col) const
{
    // Negative numbers must be turned away before the casts to quint32, which would make large
    // positive ones of them.
    if (row < 0 || col < 0 || row >= rowCount || col >= columnCount)
        return nullptr;
    const auto key = std::make_pair(quint32(row), quint32(col));
    const auto it = std::lower_bound(cells.begin(), cells.end(), key,
                                     [](const CellData& c, const std::pair<quint32, quint32>& k) {
                                         return std::make_pair(c.row, c.col) < k;
                                     });
    // lower_bound stops at the first cell not before the key, which may be a later one when the
    // wanted cell is empty, so both numbers are compared.
    return it != cells.end() && it->row == key.first && it->col == key.second ? &*it : nullptr;
}

} // namespace detail

namespace {

using detail::CellData;
using detail::CellKind;

QString StringOf(const detail::SheetData& d, const CellData& c)
{
    // Inline texts and error values share inlineStrings. sharedStrings is dereferenced unchecked,
    // so it must be set whenever a Shared cell exists; an index outside the list gives an empty
    // text.
    const QStringList& list = c.kind == CellKind::Shared ? *d.sharedStrings : d.inlineStrings;
    return c.str >= 0 && c.str < list.size() ? list.at(c.str) : QString();
}

QString NumberText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // Whole numbers below 1e15 are exact in a double and fit a qint64. Testing the size first
    // keeps NaN, infinities and larger values away from the cast.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as "0.3".
    return QString::number(value, 'g', 15);
}

// A cell as text(): see Sheet.h.
QString TextOf(const detail::SheetData& d, const CellData& c)
{
    switch (c.kind) {
    case CellKind::Shared:
    case CellKind::Inline:
    case CellKind::Error:
        return StringOf(d, c);
    case CellKind::Bool:
        return c.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellKind::Number:
        if (c.date != DateKind::None) {
            // A serial that is no valid date, such as -1, falls through and is shown as a plain
            // number.
            if (const auto dt = FromExcelSerial(c.number, d.date1904)) {
                if (c.date == DateKind::Time)
                    return dt->toString(QStringLiteral("HH:mm:ss"));
                // A time of day is shown even in a date-only format: serial 1.5 reads "1900-01-01
                // 12:00:00".
                if (c.date == DateKind::DateTime || dt->time() != QTime(0, 0))
                    return dt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                return dt->toString(QStringLiteral("yyyy-MM-dd"));
            }
        }
        return NumberText(c.number);
    }
    return {};
}

} // namespace

Sheet::Sheet() = default;

Sheet::Sheet(std::shared_ptr<const detail::SheetData> data) : d_(std::move(data)) {}

QString Sheet::name() const
{
    return d_ ? d_->name : QString();
}

int Sheet::rowCount() const
{
    return d_ ? d_->rowCount : 0;
}

int Sheet::columnCount() const
{
    return d_ ? d_->columnCount : 0;
}

QVariant Sheet::cell(int row, int col) const
{
    const CellData* c = d_ ? d_->find(row, col) : nullptr;
    if (!c)
        return {};
    switch (c->kind) {
    case CellKind::Shared:
    case CellKind::Inline:
    case CellKind::Error:
        return StringOf(*d_, *c);
    case CellKind::Bool:
        return c->number != 0;
    case CellKind::Number:
        if (c->date != DateKind::None) {
            // The same fallback as in TextOf: a serial outside the date range is returned as a
            // double.
            if (const auto dt = FromExcelSerial(c->number, d_->date1904))
                return *dt;
        }
        return c->number;
    }
    return {};
}

QString Sheet::text(int row, int col) const
{
    const CellData* c = d_ ? d_->find(row, col) : nullptr;
    return c ? TextOf(*d_, *c) : QString();
}

QStringList Sheet::rowTexts(int row, int count) const
{
    // The list has count entries from the start, so a row that is empty or outside the sheet still
    // gives one empty text per column.
    QStringList out(count);
    if (!d_ || row < 0 || row >= d_->rowCount)
        return out;
    // One search for the row's first cell; its others follow it.
    auto it = std::lower_bound(d_->cells.begin(), d_->cells.end(), quint32(row),
                               [](const CellData& c, quint32 r) { return c.row < r; });
    // Columns without a cell keep their empty text, and cells at or past count are skipped.
    for (; it != d_->cells.end() && it->row == quint32(row); ++it)
        if (it->col < quint32(count))
            out[it->col] = TextOf(*d_, *it);
    return out;
}

} // namespace tarn::sheet
