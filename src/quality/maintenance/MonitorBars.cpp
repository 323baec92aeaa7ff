/*
 * Builds two input rows for a list form and moves marks between the second row's widgets and the
 * current record. Each Add function creates its widgets under a container parented to the form, so
 * Qt frees them with the form, and returns plain pointers that own nothing. OnMarkLeft reports
 * what the user enters, and Show goes the other way, reading the record through the field names in
 * the MonitorMark copies kept in the returned bar.
 */
#include "quality/maintenance/MonitorBars.h"
#include "platform/ui/ListForm.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarn::quality {

namespace {

QComboBox* MaintMarkChooser(const MonitorMark& mark, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(mark.boxName));
    // The empty entry sits at index 0, where Show falls back for a missing or unknown mark; its
    // empty data is also what OnMarkLeft takes as no choice made.
    box->addItem(QString(), QString());
    for (const auto& c : mark.choices)
        box->addItem(c.second, c.first);
    return box;
}

QLineEdit* MaintMarkNote(const char* name, QWidget* parent)
{
    auto* note = new QLineEdit(parent);
    note->setObjectName(QString::fromLatin1(name));
    note->setMaxLength(100);
    return note;
}

} // namespace

MonitorSearchBar AddMonitorSearch(ui::ListForm& form, const QDate& today, const QString& fromCaption, const QString& toCaption)
{
    MonitorSearchBar bar;
    auto* search = new QWidget(&form);
    auto* row = new QHBoxLayout(search);
    row->setContentsMargins(0, 0, 0, 0);
    bar.label = new QLabel(QStringLiteral("资源编码："), search);
    bar.label->setObjectName(QStringLiteral("Label3"));
    bar.code = new QLineEdit(search);
    bar.code->setObjectName(QStringLiteral("edtCode"));
    bar.begin = new QDateEdit(QDate(today.year(), 1, 1), search);
    bar.begin->setObjectName(QStringLiteral("dtpBegin"));
    bar.begin->setCalendarPopup(true);
    bar.end = new QDateEdit(today, search);
    bar.end->setObjectName(QStringLiteral("dtpEnd"));
    bar.end->setCalendarPopup(true);
    bar.search = new QPushButton(QStringLiteral("查询"), search);
    bar.search->setObjectName(QStringLiteral("BitBtn1"));
    bar.back = new QPushButton(QStringLiteral("返回"), search);
    bar.back->setObjectName(QStringLiteral("BitBtn7"));
    row->addWidget(bar.label);
    row->addWidget(bar.code, 1);
    row->addWidget(new QLabel(fromCaption, search));
    row->addWidget(bar.begin);
    row->addWidget(new QLabel(toCaption, search));
    row->addWidget(bar.end);
    row->addWidget(bar.search);
    row->addWidget(bar.back);
    form.addInput(QString(), search);
    QObject::connect(bar.back, &QPushButton::clicked, &form, &QWidget::close);
    return bar;
}

MonitorMarksBar AddMonitorMarks(ui::ListForm& form, MonitorMark duty, MonitorMark ask, bool dutyRole, bool canEdit)
{
    MonitorMarksBar bar;
    auto* marks = new QWidget(&form);
    auto* row = new QHBoxLayout(marks);
    row->setContentsMargins(0, 0, 0, 0);
    bar.duty = MaintMarkChooser(duty, marks);
    bar.dutyNote = MaintMarkNote("edtDutyComment", marks);
    bar.ask = MaintMarkChooser(ask, marks);
    bar.askNote = MaintMarkNote("edtAskComment", marks);
    row->addWidget(new QLabel(duty.caption + QStringLiteral("："), marks));
    row->addWidget(bar.duty);
    row->addWidget(new QLabel(duty.caption + QStringLiteral("说明："), marks));
    row->addWidget(bar.dutyNote, 1);
    row->addWidget(new QLabel(ask.caption + QStringLiteral("："), marks));
    row->addWidget(bar.ask);
    row->addWidget(new QLabel(ask.caption + QStringLiteral("说明："), marks));
    row->addWidget(bar.askNote, 1);
    form.addInput(QString(), marks);
    // At most one pair is enabled: with canEdit set, dutyRole true opens the duty pair and false
    // the ask pair; without canEdit both stay disabled.
    bar.duty->setEnabled(dutyRole && canEdit);
    bar.dutyNote->setEnabled(dutyRole && canEdit);
    bar.ask->setEnabled(!dutyRole && canEdit);
    bar.askNote->setEnabled(!dutyRole && canEdit);
    // Moved only now, because the choosers and captions above still read both marks; Show needs
    // them later.
    bar.dutyMark = std::move(duty);
    bar.askMark = std::move(ask);
    return bar;
}

void OnMarkLeft(QObject* receiver, QComboBox* box, QLineEdit* note, std::function<void()> leave)
{
    // activated comes only from a user's choice, and here even the empty entry calls leave, while
    // the note below needs a choice first.
    QObject::connect(box, &QComboBox::activated, receiver, [leave] { leave(); });
    QObject::connect(note, &QLineEdit::editingFinished, receiver, [box, leave] {
        if (!box->currentData().toString().isEmpty())
            leave();
    });
}

void MonitorMarksBar::Show(const std::function<QVariant(const QString& field)>& valueOf) const
{
    const auto show = [&](QComboBox* box, QLineEdit* note, const MonitorMark& mark) {
        // Filling the widgets must not look like input, so their signals are held back until the
        // end of each call.
        const QSignalBlocker quietBox(box);
        const QSignalBlocker quietNote(note);
        const QString stored = valueOf(QString::fromLatin1(mark.typeField)).toString().trimmed();
        // findData gives -1 for a stored value outside the choices, which max turns into 0, the
        // empty entry; a null field becomes empty text and ends there too.
        box->setCurrentIndex(std::max(0, box->findData(stored)));
        note->setText(valueOf(QString::fromLatin1(mark.commentField)).toString());
    };
    show(duty, dutyNote, dutyMark);
    show(ask, askNote, askMark);
}

} // namespace tarn::quality
