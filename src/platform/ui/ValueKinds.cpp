/*
 * Sorts columns into kinds by the words of their declared type, turns what was typed into the
 * value to store, and puts refusals into words. ReadNumber and ReadDateTime hand back a null value
 * with a reason when they refuse, so a caller tells a refusal from an accepted blank by the
 * reason, not by the value. ValueMessenger then takes that reason, prefers the message file's text
 * over the built-in one, and shows it through the operator or writes it to the log.
 */
#include "platform/ui/ValueKinds.h"
#include "platform/db/DayNumber.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "platform/ui/FormContext.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/UiLog.h"
#include <QDateTime>
#include <QRegularExpression>
#include <QWidget>
#include <cmath>

namespace tarn::ui {

NumberKind NumberKindOf(const QString& declaredType)
{
    const QString t = declaredType.toUpper();
    // A match anywhere in the upper-cased name counts, so "bigint" and "INTEGER" are both whole
    // numbers, and "numeric(12,2)" is found further down despite its size.
    if (t.contains(QLatin1String("INT")))
        return NumberKind::Integer;
    for (const char* kind : {"DOUBLE", "REAL", "FLOAT", "NUMERIC", "DECIMAL", "MONEY"})
        if (t.contains(QLatin1String(kind)))
            return NumberKind::Decimal;
    return NumberKind::None;
}

bool IsDateType(const QString& declaredType)
{
    const QString t = declaredType.toUpper();
    // Only the start of the name is compared: "timestamp without time zone" is a date type, a
    // plain "TIME" is not.
    return t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP"));
}

NumberRead ReadDateTime(const QVariant& typed)
{
    if (typed.isNull())
        return {QVariant()};
    // A date value without a day is no value.
    if (typed.typeId() == QMetaType::QDateTime)
        return {typed.toDateTime().isValid() ? typed : QVariant()};
    // A day alone becomes its first moment, so callers get a QDateTime here as well.
    if (typed.typeId() == QMetaType::QDate)
        return {typed.toDate().isValid() ? QVariant(typed.toDate().startOfDay()) : QVariant()};
    const QString text = typed.toString().trimmed();
    if (text.isEmpty())
        return {QVariant()};
    const QDateTime read = db::ReadTypedDateTime(text);
    if (!read.isValid())
        return {QVariant(), ValueRefusal::NotADate};
    return {QVariant(read)};
}

NumberRead ReadNumber(const QVariant& typed, NumberKind kind)
{
    if (kind == NumberKind::None)
        return {typed};
    if (typed.isNull())
        return {QVariant()};
    // Stands before the number is read, so that an emptied field clears the value instead of being
    // refused as no number.
    if (typed.typeId() == QMetaType::QString && typed.toString().trimmed().isEmpty())
        return {QVariant()};
    bool ok = false;
    const double number = os::ReadFiniteNumber(typed, &ok);
    if (!ok)
        return {QVariant(), ValueRefusal::NotANumber};
    if (kind == NumberKind::Integer) {
        // 12.0 passes and 12.5 is refused. The bound lies below 2^53 (about 9.007e15), up to which
        // a double holds whole numbers exactly, so the cast to qlonglong loses nothing.
        if (number != std::trunc(number) || std::fabs(number) > 9.0e15)
            return {QVariant(), ValueRefusal::NotAWholeNumber};
        return {QVariant(qlonglong(number))};
    }
    return {QVariant(number)};
}

ValueMessenger ValueMessenger::of(const FormContext& ctx)
{
    return {ctx.op, ctx.message};
}

ValueMessenger ValueMessenger::near(const QWidget* widget)
{
    // The walk starts at the widget itself, so a form passed in finds itself; with nested forms
    // the innermost one wins.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const auto* form = qobject_cast<const KitForm*>(w))
            return {&form->op(), form->context().message};
    return {};
}

QString ValueMessenger::text(ValueRefusal refusal, const QString& caption, int maxLength) const
{
    QString key, fallback;
    switch (refusal) {
    case ValueRefusal::NotANumber:
        key = QStringLiteral("MSG07");
        fallback = QStringLiteral("请输入数字。");
        break;
    case ValueRefusal::NotAWholeNumber:
        key = QStringLiteral("MSG08");
        fallback = QStringLiteral("请输入整数。");
        break;
    case ValueRefusal::TooLong:
        key = QStringLiteral("MSG09");
        fallback = QStringLiteral("内容太长，最多%1个字符。");
        break;
    case ValueRefusal::NotADate:
        key = QStringLiteral("MSG14");
        fallback = QStringLiteral("请输入日期和时间，如 2026-12-16 09:45。");
        break;
    case ValueRefusal::NotADay:
        // A row of a day alone shows an example it takes itself.
        key = QStringLiteral("MSG_NotADay");
        fallback = QStringLiteral("请输入日期，如 2026-12-16。");
        break;
    case ValueRefusal::Blank:
        key = QStringLiteral("MSG15");
        fallback = QStringLiteral("不能为空。");
        break;
    case ValueRefusal::None:
        return {};
    }
    QString said = message ? message(QString::fromLatin1(KitForm::MessageSection), key) : QString();
    if (said.isEmpty())
        said = fallback;
    // Of the built-in texts this one alone has a %1; a size of 20 gives "最多20个字符".
    if (refusal == ValueRefusal::TooLong)
        said = said.arg(maxLength);
    // The caption is joined after the size is filled in, so a "%1" within a caption stays as it
    // is.
    return caption.isEmpty() ? said : caption + QStringLiteral("：") + said;
}

void ValueMessenger::refuse(ValueRefusal refusal, const QString& caption, int maxLength) const
{
    const QString said = text(refusal, caption, maxLength);
    if (op)
        op->showMessage(said);
    else
        qCInfo(lcUi) << "value refused:" << said;
}

} // namespace tarn::ui
