// The value kinds of the kit's editors (grid cells and inspector rows) beyond plain text: a
// number column takes a number typed as text (decimals where the column has them, a whole
// number where the column is an integer) or nothing for a blank; a date column takes a day
// and time typed as text ("2026-12-16 09:45", "2026/12/16 9:45") or nothing for a blank; any
// other text is refused with a message and the old value stays. Texts (lines and memos) are
// held to their column's size. What a column is comes from the database's column facts
// (db::ColumnFacts), never from a literal.
#pragma once
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace tarn { class Operator; }

namespace tarn::ui {

struct FormContext;

enum class NumberKind { None, Decimal, Integer };

// The number kind of a column as the database declares its type (None: not a number).
NumberKind NumberKindOf(const QString& declaredType);
// Whether the database declares a column's type a day or a day and time (DATE, TIMESTAMP).
bool IsDateType(const QString& declaredType);

// NotADate: no day and time; NotADay: no day (a row that takes a day alone); Blank: nothing
// where the column needs a value.
enum class ValueRefusal { None, NotANumber, NotAWholeNumber, TooLong, NotADate, Blank, NotADay };

// A value typed for a number column: blank -> null, a number of the kind -> the value stored
// (double, or qlonglong for an integer column); anything else -> refused.
struct NumberRead {
    QVariant value;
    ValueRefusal refusal = ValueRefusal::None;
};
NumberRead ReadNumber(const QVariant& typed, NumberKind kind);
// A value typed for a date column: blank -> null; a day with an optional time of day, its
// parts split by '-', '/' or '.' ("2026/12/1 6:30", "2026-12-16 09:45:00"), or a date value ->
// a QDateTime, the form every date is stored and compared in; anything else -> refused.
NumberRead ReadDateTime(const QVariant& typed);

// Where an editor says that it refused a value: the operator of the form and the texts of
// the message file. Without an operator the refusal is only logged.
struct ValueMessenger {
    Operator* op = nullptr;
    std::function<QString(const QString& section, const QString& key)> message;

    static ValueMessenger of(const FormContext& ctx);
    // The messenger of the nearest kit form among the widget's ancestors (none: logs only).
    static ValueMessenger near(const QWidget* widget);

    // (FormKit, MSG07) "not a number", MSG08 "not a whole number", MSG09 "too long", MSG14
    // "not a day and time", MSG_NotADay "not a day", MSG15 "must not be blank", naming the
    // field by its caption (and the column's size).
    QString text(ValueRefusal refusal, const QString& caption, int maxLength = 0) const;
    void refuse(ValueRefusal refusal, const QString& caption, int maxLength = 0) const;
};

} // namespace tarn::ui
