/*
 * Turns stored values into the texts that grids show. CellText() picks the text by the column's
 * kind and passes numbers to NumberText(), while ColumnFormat::format() applies a format set for a
 * single column, with its own digits, grouping or date pattern. Both give NULL as empty text and
 * fall back to the value's plain text when it can't be read as the kind expects, so unusual data
 * stays visible.
 */
#include "platform/ui/GridFormat.h"
#include "platform/db/Query.h"
#include <QLocale>
#include <cmath>
#include <QRegularExpression>

namespace tarn::ui {

QString CellText(const GridColumn& column, const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (column.kind) {
    case GridColumn::Kind::Choice: {
        // Surrounding blanks are cut before the comparison, so a padded code still finds its
        // choice. A code without a choice is shown itself, trimmed.
        const QString stored = value.toString().trimmed();
        for (const auto& choice : column.choices)
            if (choice.first == stored)
                return choice.second;
        return stored;
    }
    case GridColumn::Kind::DateTime: {
        const QDateTime dt = db::ToDateTime(value);
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : value.toString();
    }
    case GridColumn::Kind::Date: {
        const QDateTime dt = db::ToDateTime(value);
        return dt.isValid() ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : value.toString();
    }
    case GridColumn::Kind::Flag:
        return {};
    case GridColumn::Kind::Number: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        // A whole number stored as one is shown as it is (a key past 2^53 too).
        const int type = value.typeId();
        // A double can't hold each integer past 2^53: 9007199254740993 would come out as
        // 9007199254740992. With decimals fixed, the value takes the path below, and 5 with two
        // decimals is "5.00".
        if ((type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::ULongLong
             || type == QMetaType::UInt) && column.decimals < 0)
            return value.toString();
        // A whole-number column rounds away only noise: a fraction stored in it stays in sight.
        return NumberText(v, column.decimals);
    }
    case GridColumn::Kind::Text:
        break;
    }
    // Reached by Text columns only; a double in one still loses its floating-point noise here.
    if (value.typeId() == QMetaType::Double)
        return NumberText(value.toDouble());
    return value.toString();
}

QString NumberText(double value, int decimals)
{
    // Infinities and NaN have no digits to trim or round, so they leave before the steps below.
    if (!std::isfinite(value))
        return QString::number(value);
    QString text = QString::number(value, 'f', decimals >= 0 ? decimals : NumberShownDecimals);
    // Trailing zeros go first and then a bare point: 100 is "100.000000", then "100.", then "100".
    // The test for a point keeps the zeros of a whole number from being cut.
    if (decimals < 0 && text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative rounded away is 0, not -0.
    if (text.startsWith(QLatin1Char('-')) && !text.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        text.remove(0, 1);
    return text;
}

ColumnFormat ColumnFormat::number(int decimals, bool grouping)
{
    ColumnFormat f;
    f.kind = Kind::Number;
    // Digits are held between 0 and 10, so -1 means no decimals here, not the trimmed form it
    // means in NumberText().
    f.decimals = qBound(0, decimals, 10);
    f.grouping = grouping;
    return f;
}

ColumnFormat ColumnFormat::date(const QString& pattern)
{
    ColumnFormat f;
    f.kind = Kind::Date;
    f.pattern = pattern;
    return f;
}

ColumnFormat ColumnFormat::dateTime(const QString& pattern)
{
    ColumnFormat f;
    f.kind = Kind::DateTime;
    f.pattern = pattern;
    return f;
}

QString ColumnFormat::format(const QVariant& value) const
{
    if (value.isNull())
        return {};
    switch (kind) {
    case Kind::Number: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        // The C locale keeps the point and comma the same on every machine: 1234.5 with two
        // decimals is "1,234.50", or "1234.50" without grouping.
        QLocale locale(QLocale::C);
        locale.setNumberOptions(grouping ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
        QString text = locale.toString(v, 'f', decimals);
        // -0.001 shown with two decimals is 0.00, not -0.00.
        if (text.startsWith(QLatin1Char('-')) && text.indexOf(QRegularExpression(QStringLiteral("[1-9]"))) < 0)
            text.remove(0, 1);
        return text;
    }
    case Kind::Date:
    case Kind::DateTime: {
        const QDateTime dt = db::ToDateTime(value);
        // A text that is no date is shown unchanged instead of as a blank cell.
        return dt.isValid() ? dt.toString(pattern) : value.toString();
    }
    case Kind::None:
        break;
    }
    return value.toString();
}

} // namespace tarn::ui
