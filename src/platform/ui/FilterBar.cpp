/*
 * Offers a date range, a state and a search text above a list and turns them into bound
 * conditions. All fields but the query button start hidden, and each appears when its setter names
 * the database field it filters. The preset and the two dates drive each other: a preset fills the
 * dates through applyPreset(), and a date changed by hand turns the preset to Custom. The flag
 * settingDates_ keeps the first from setting off the second. Owners listen to queryRequested and
 * then read conditions().
 */
#include "platform/ui/FilterBar.h"
#include "platform/ui/EditorFit.h"
#include "platform/ui/FlowLayout.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarn::ui {

namespace {

// The order of the entries in the combo. Each entry carries its enum value as data, and the code
// looks entries up by that, so the order can change freely.
const QList<DatePreset> Presets = {DatePreset::Today,     DatePreset::Yesterday,   DatePreset::ThisWeek,
                                   DatePreset::LastWeek,  DatePreset::ThisMonth,   DatePreset::LastMonth,
                                   DatePreset::ThisQuarter, DatePreset::ThisYear, DatePreset::LastYear,
                                   DatePreset::All,       DatePreset::Custom};

QDate FirstOfQuarter(const QDate& d)
{
    // Integer division gives the quarter: August is (8 - 1) / 3 = 2, then 2 * 3 + 1 = 7, so July.
    return QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
}

} // namespace

QString DatePresetCaption(DatePreset preset)
{
    switch (preset) {
    case DatePreset::Custom: return QStringLiteral("自定义");
    case DatePreset::Today: return QStringLiteral("今天");
    case DatePreset::Yesterday: return QStringLiteral("昨天");
    case DatePreset::ThisWeek: return QStringLiteral("本周");
    case DatePreset::LastWeek: return QStringLiteral("上周");
    case DatePreset::ThisMonth: return QStringLiteral("本月");
    case DatePreset::LastMonth: return QStringLiteral("上月");
    case DatePreset::ThisQuarter: return QStringLiteral("本季");
    case DatePreset::ThisYear: return QStringLiteral("本年");
    case DatePreset::LastYear: return QStringLiteral("上年");
    case DatePreset::All: return QStringLiteral("全部");
    }
    return {};
}

// Both ends belong to the range. All, Custom and an invalid today give a pair of null dates.
QPair<QDate, QDate> DatePresetRange(DatePreset preset, const QDate& today)
{
    if (!today.isValid())
        return {};
    // Weeks run from Monday (1) to Sunday (7): a Wednesday goes back 1 - 3 = -2 days, and a Sunday
    // 6 days, so it closes its week rather than opening one.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (preset) {
    case DatePreset::Today: return {today, today};
    case DatePreset::Yesterday: return {today.addDays(-1), today.addDays(-1)};
    case DatePreset::ThisWeek: return {monday, monday.addDays(6)};
    case DatePreset::LastWeek: return {monday.addDays(-7), monday.addDays(-1)};
    // The day before the first of the next month is the last of this one, whatever its length,
    // leap years included.
    case DatePreset::ThisMonth: return {firstOfMonth, firstOfMonth.addMonths(1).addDays(-1)};
    case DatePreset::LastMonth: return {firstOfMonth.addMonths(-1), firstOfMonth.addDays(-1)};
    case DatePreset::ThisQuarter: {
        const QDate first = FirstOfQuarter(today);
        return {first, first.addMonths(3).addDays(-1)};
    }
    case DatePreset::ThisYear: return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    case DatePreset::LastYear: return {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
    case DatePreset::Custom:
    case DatePreset::All: break;
    }
    return {};
}

FilterBar::FilterBar(QWidget* parent) : QWidget(parent)
{
    // Its fields wrap onto further lines in a narrow window, each caption with its field.
    auto* layout = new FlowLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    dateLabel_ = new QLabel(this);
    preset_ = new QComboBox(this);
    // Filled before the signal is connected below, so the first entry becoming current does not
    // run applyPreset().
    for (const DatePreset p : Presets)
        preset_->addItem(DatePresetCaption(p), int(p));
    from_ = new QDateEdit(this);
    to_ = new QDateEdit(this);
    for (QDateEdit* e : {from_, to_}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    toLabel_ = new QLabel(QStringLiteral("至"), this);
    stateLabel_ = new QLabel(this);
    state_ = new QComboBox(this);
    // Called while the combo is empty; the fit follows the entries that setStateField() adds.
    FitDropDown(*state_);
    textLabel_ = new QLabel(this);
    text_ = new QLineEdit(this);
    text_->setClearButtonEnabled(true);
    textLabel_->setBuddy(text_);
    query_ = new QPushButton(QStringLiteral("查询"), this);
    query_->setDefault(true);
    for (QWidget* w : std::initializer_list<QWidget*>{dateLabel_, preset_, from_, toLabel_, to_, stateLabel_, state_,
                                                      textLabel_, text_})
        layout->addWidget(w);
    // Added apart from the others, so the loop below does not hide it.
    layout->addWidget(query_);
    for (QWidget* w : std::initializer_list<QWidget*>{dateLabel_, preset_, from_, toLabel_, to_, stateLabel_, state_,
                                                      textLabel_, text_})
        w->hide();

    connect(preset_, &QComboBox::currentIndexChanged, this, [this] { applyPreset(); });
    // Without the flag, the dates set by applyPreset() would at once turn the chosen preset to
    // Custom.
    const auto custom = [this] {
        if (!settingDates_)
            preset_->setCurrentIndex(preset_->findData(int(DatePreset::Custom)));
    };
    connect(from_, &QDateEdit::dateChanged, this, custom);
    connect(to_, &QDateEdit::dateChanged, this, custom);
    connect(text_, &QLineEdit::returnPressed, this, &FilterBar::queryRequested);
    connect(query_, &QPushButton::clicked, this, &FilterBar::queryRequested);
    // Today is current here, as the first entry added. The bar starts on Custom instead, which
    // leaves the dates as they are and open to typing.
    preset_->setCurrentIndex(preset_->findData(int(DatePreset::Custom)));
}

void FilterBar::setDateField(const QString& field, const QString& caption)
{
    // The name becomes part of the conditions, so it passes CheckFieldName before it is kept.
    dateField_ = CheckFieldName(field);
    dateLabel_->setText(caption);
    for (QWidget* w : std::initializer_list<QWidget*>{dateLabel_, preset_, from_, toLabel_, to_})
        w->show();
}

void FilterBar::setStateField(const QString& field, const QList<QPair<QString, QString>>& states, const QString& caption)
{
    stateField_ = CheckFieldName(field);
    stateLabel_->setText(caption);
    state_->clear();
    // The entry for all states has empty data, which conditions() takes as no filter. Filling the
    // list anew also returns the choice to this entry.
    state_->addItem(QStringLiteral("全部"), QString());
    // A pair is the stored value first, then the caption shown.
    for (const auto& s : states)
        state_->addItem(s.second, s.first);
    stateLabel_->show();
    state_->show();
}

void FilterBar::setTextFields(const QStringList& fields, const QString& placeholder)
{
    // All names are checked before the list is kept.
    for (const QString& f : fields)
        CheckFieldName(f);
    textFields_ = fields;
    text_->setPlaceholderText(placeholder);
    text_->setToolTip(placeholder);
    text_->show();
}

void FilterBar::addInput(const QString& caption, QWidget* input, bool beforeText)
{
    auto* row = static_cast<FlowLayout*>(layout());
    // The place is that of the text's caption, which is in the layout even while hidden, or of the
    // query button. Inputs added one after another before the same widget keep the order of their
    // calls.
    int at = row->indexOf(beforeText ? static_cast<QWidget*>(textLabel_) : static_cast<QWidget*>(query_));
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(input);
        // The label takes the place and moves it on by one, so the input follows directly after
        // it.
        row->insertWidget(at++, label);
    }
    // The bar becomes the input's parent and deletes it with itself.
    input->setParent(this);
    row->insertWidget(at, input);
    input->show();
}

void FilterBar::setTextCaption(const QString& caption)
{
    textLabel_->setText(caption);
    textLabel_->setVisible(!caption.isEmpty());
}

QString FilterBar::textCaption() const
{
    return textLabel_->text();
}

void FilterBar::setSessionDate(const QDate& today)
{
    today_ = today;
    // Until a session date is known, presets such as ThisWeek leave the dates alone; a preset
    // chosen earlier takes effect now.
    applyPreset();
}

void FilterBar::setPreset(DatePreset preset)
{
    const int i = preset_->findData(int(preset));
    // A combo sends no currentIndexChanged when its index stays the same, so the preset is applied
    // directly in that case.
    if (i == preset_->currentIndex())
        applyPreset();
    else
        preset_->setCurrentIndex(i);
}

DatePreset FilterBar::preset() const
{
    return DatePreset(preset_->currentData().toInt());
}

void FilterBar::applyPreset()
{
    const DatePreset p = preset();
    const bool all = p == DatePreset::All;
    // All locks the date fields but keeps their dates, so they are there again when Custom is
    // chosen.
    from_->setEnabled(!all);
    to_->setEnabled(!all);
    if (p == DatePreset::Custom || all || !today_.isValid())
        return;
    const auto range = DatePresetRange(p, today_);
    settingDates_ = true;
    from_->setDate(range.first);
    to_->setDate(range.second);
    settingDates_ = false;
}

void FilterBar::setDateRange(const QDate& from, const QDate& to)
{
    // Custom is chosen first, which also unlocks the fields after All. applyPreset() returns early
    // for Custom, so the flag still holds while the two dates are set.
    settingDates_ = true;
    preset_->setCurrentIndex(preset_->findData(int(DatePreset::Custom)));
    from_->setDate(from);
    to_->setDate(to);
    settingDates_ = false;
}

QDate FilterBar::dateFrom() const
{
    // The field may still show a date under All; a null date says that this end is open.
    return preset() == DatePreset::All ? QDate() : from_->date();
}

QDate FilterBar::dateTo() const
{
    return preset() == DatePreset::All ? QDate() : to_->date();
}

void FilterBar::setState(const QString& stored)
{
    const int i = state_->findData(stored);
    // A value not in the list falls back to the first entry, all states, rather than leaving
    // nothing chosen.
    state_->setCurrentIndex(i < 0 ? 0 : i);
}

QString FilterBar::state() const
{
    return state_->currentData().toString();
}

void FilterBar::setText(const QString& text)
{
    text_->setText(text);
}

QString FilterBar::text() const
{
    return text_->text();
}

// Covers only the parts whose field was set: a bar without setDateField() adds no date condition,
// whatever its hidden fields hold. Inputs from addInput() are not included; their owner reads
// them.
BoundConditions FilterBar::conditions() const
{
    BoundConditions c;
    if (!dateField_.isEmpty())
        c.dateRange(dateField_, dateFrom(), dateTo());
    if (!stateField_.isEmpty() && !state().isEmpty())
        c.equals(stateField_, state());
    if (!textFields_.isEmpty())
        c.contains(textFields_, text());
    return c;
}

} // namespace tarn::ui
