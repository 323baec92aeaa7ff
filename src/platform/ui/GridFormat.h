// How the grids show values: the text of a cell by its column description (GridColumn), and
// the number and date formats a grid can give single columns (ColumnFormat).
#pragma once
#include "platform/ui/DataSetModel.h"
#include <QString>
#include <QVariant>

namespace tarn::ui {

// headerData(column, Qt::Horizontal, TotalRole): the sum of the column over every row of the
// model's query, for models that hold only part of their rows (PagedQueryModel); models that
// do not answer it are summed from their rows by the grid.
inline constexpr int TotalRole = Qt::UserRole + 50;

// The most decimals a number is shown with when its column fixes none: enough for every
// quantity and rate the forms hold, too few for the noise of a floating-point sum.
inline constexpr int NumberShownDecimals = 6;

// A number as the grids show it: with `decimals` fixed digits after the point, or (-1) rounded
// to NumberShownDecimals without trailing zeros (1998.3999999999978 is "1998.4", 0.001 "0.001").
QString NumberText(double value, int decimals = -1);

// The text a cell shows for a stored value: a choice by its text, a flag as nothing (it is
// a check box), date-times as "yyyy-MM-dd HH:mm:ss", dates as "yyyy-MM-dd", numbers by
// NumberText with the column's decimals, anything else as it is; NULL as nothing.
QString CellText(const GridColumn& column, const QVariant& value);

// A display format of one grid column.
struct ColumnFormat {
    enum class Kind { None, Number, Date, DateTime };
    Kind kind = Kind::None;
    int decimals = 2;       // Number: digits after the point
    bool grouping = true;   // Number: thousands separated by ','
    QString pattern;        // Date, DateTime: a QDateTime pattern

    static ColumnFormat number(int decimals, bool grouping = true);
    static ColumnFormat date(const QString& pattern = QStringLiteral("yyyy-MM-dd"));
    static ColumnFormat dateTime(const QString& pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    bool isSet() const { return kind != Kind::None; }
    bool isNumber() const { return kind == Kind::Number; }
    // The value in this format; NULL gives the empty text, and a value that is not a number
    // (or not a date) is shown as it is.
    QString format(const QVariant& value) const;
};

} // namespace tarn::ui
