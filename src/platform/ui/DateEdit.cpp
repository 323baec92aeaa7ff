/*
 * Makes the kit's day edits and puts its display formats on date edits made elsewhere.
 */
#include "platform/ui/DateEdit.h"
#include <QDateEdit>
#include <QTimeEdit>

namespace tarn::ui {

QDateEdit* NewDateEdit(const QDate& day, QWidget* parent)
{
    auto* edit = new QDateEdit(day, parent);
    edit->setDisplayFormat(QString::fromLatin1(DayFormat));
    edit->setCalendarPopup(true);
    return edit;
}

void UseKitDateFormat(QDateTimeEdit* edit)
{
    if (!edit || qobject_cast<QTimeEdit*>(edit))
        return;
    // Midnight counts as no time: 2024-12-19 00:00:00 shows as 2024-12-19.
    const bool day = qobject_cast<QDateEdit*>(edit) || edit->time() == QTime(0, 0);
    edit->setDisplayFormat(QString::fromLatin1(day ? DayFormat : DayTimeFormat));
}

} // namespace tarn::ui
