/*
 * Turns the inputs of a dialog into a list of conditions, and such a list into bound SQL
 * conditions. The constructor picks the inputs by the kind of each column, fills them from the
 * current conditions and keeps them in maps by field; conditions() and btnClearClick() work on
 * these maps. An open end is a null value in the list, an empty text in a number box and OpenDay
 * in a date box, and the helpers translate between them. BindReportConditions needs only the list
 * and the columns, not the dialog.
 */
#include "quality/reports/TfrmQltCondition.h"
#include "platform/os/FiniteNumber.h"
#include "platform/ui/DateEdit.h"
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarn::quality {

namespace {

using Kind = ui::GridColumn::Kind;

// The day a date input shows as "不限" (no bound).
const QDate OpenDay(2000, 1, 1);

// Qt shows the special text only while the date equals the minimum, so OpenDay must be both the
// minimum and the starting day of an open end.
QDateEdit* ConditionDay(QWidget* parent, const QVariant& day)
{
    QDateEdit* edit = ui::NewDateEdit(day.toDate().isValid() ? day.toDate() : OpenDay, parent);
    edit->setMinimumDate(OpenDay);
    edit->setSpecialValueText(QStringLiteral("不限"));
    return edit;
}

// A text that cannot be read as a finite number gives null, so the end stays open instead of
// becoming 0.
QVariant ConditionNumber(const QLineEdit* edit)
{
    bool ok = false;
    const double v = os::ReadFiniteNumber(edit->text(), &ok);
    return ok ? QVariant(v) : QVariant();
}

// The comparison is strict: 2000-01-01 means no bound, and 2000-01-02 is the earliest day that can
// be one.
QVariant ConditionDate(const QDateEdit* edit)
{
    return edit->date() > OpenDay ? QVariant(edit->date()) : QVariant();
}

} // namespace

// Fields are matched without regard to case, and the SQL takes the column's own spelling. A
// condition on a field that is not in `columns` adds nothing.
ui::BoundConditions BindReportConditions(const QList<ui::GridColumn>& columns, const ReportConditions& conditions,
                                         const QString& alias)
{
    ui::BoundConditions bound;
    for (const ReportCondition& c : conditions)
        for (const ui::GridColumn& column : columns) {
            if (column.field.compare(c.field, Qt::CaseInsensitive) != 0)
                continue;
            const QString field = alias + QLatin1Char('.') + column.field;
            switch (column.kind) {
            case Kind::Text:
                bound.contains({field}, c.text);
                break;
            case Kind::Choice:
            case Kind::Flag:
                // An empty text is the "不限" entry and must not become a comparison.
                if (!c.text.isEmpty())
                    bound.equals(field, c.text);
                break;
            case Kind::Number:
                // Each end is bound on its own and includes its value: from 5 with an open end
                // adds only ">= 5".
                if (!c.from.isNull())
                    bound.add(ui::CheckFieldName(field) + QStringLiteral(" >= ?"), {c.from.toDouble()});
                if (!c.to.isNull())
                    bound.add(ui::CheckFieldName(field) + QStringLiteral(" <= ?"), {c.to.toDouble()});
                break;
            case Kind::Date:
            case Kind::DateTime:
                // A null end arrives here as an invalid QDate.
                bound.dateRange(field, c.from.toDate(), c.to.toDate());
                break;
            }
            // Ends the search at the first matching column, so a field listed twice is not bound
            // twice.
            break;
        }
    return bound;
}

TfrmQltCondition::TfrmQltCondition(const QList<ui::GridColumn>& columns, const ReportConditions& current,
                                   const std::function<int(const QString& field)>& maxLength, QWidget* parent)
    : TfdForm(parent), columns_(columns)
{
    setObjectName(QStringLiteral("frmQltCondition"));
    setWindowTitle(QStringLiteral("条件"));
    // The first condition on a field counts; a column without one gets an empty condition, which
    // leaves its inputs open.
    const auto now = [&current](const QString& field) {
        for (const ReportCondition& c : current)
            if (c.field.compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return ReportCondition{field, {}, {}, {}};
    };
    auto* body = new QWidget;
    auto* form = new QFormLayout(body);
    for (const ui::GridColumn& column : columns_) {
        const ReportCondition c = now(column.field);
        const auto range = [&form, &column](QWidget* from, QWidget* to) {
            auto* row = new QHBoxLayout;
            row->addWidget(new QLabel(QStringLiteral("从")));
            row->addWidget(from, 1);
            row->addWidget(new QLabel(QStringLiteral("至")));
            row->addWidget(to, 1);
            form->addRow(column.caption, row);
        };
        switch (column.kind) {
        case Kind::Text: {
            auto* edit = new QLineEdit(c.text);
            edit->setPlaceholderText(QStringLiteral("包含"));
            // `maxLength` may be an empty function. A current text longer than the limit is cut
            // when the limit is set.
            if (const int n = maxLength ? maxLength(column.field) : 0; n > 0)
                edit->setMaxLength(n);
            texts_.insert(column.field, edit);
            form->addRow(column.caption, edit);
            break;
        }
        case Kind::Choice:
        case Kind::Flag: {
            auto* box = new QComboBox;
            // This entry must stay at index 0 with empty data: the fallback below and
            // btnClearClick select it by its position, and conditions() reads the empty data as no
            // condition.
            box->addItem(QStringLiteral("不限"), QString());
            const QList<QPair<QString, QString>> values =
                column.kind == Kind::Flag ? ui::YesNoChoices() : column.choices;
            for (const auto& v : values)
                box->addItem(v.second, v.first);
            // findData gives -1 for a value that is not among the choices, which qMax turns into
            // "不限".
            box->setCurrentIndex(qMax(0, box->findData(c.text)));
            choices_.insert(column.field, box);
            form->addRow(column.caption, box);
            break;
        }
        case Kind::Number: {
            // Fifteen digits show 0.1 as 0.1, where seventeen would show 0.10000000000000001.
            auto* from = new QLineEdit(c.from.isNull() ? QString() : QString::number(c.from.toDouble(), 'g', 15));
            auto* to = new QLineEdit(c.to.isNull() ? QString() : QString::number(c.to.toDouble(), 'g', 15));
            for (QLineEdit* e : {from, to}) {
                auto* valid = new QDoubleValidator(e);
                // QString::number writes a decimal point in every locale, so the validator has to
                // accept the same form; a locale with a decimal comma could refuse the 2.5 filled
                // in above.
                valid->setLocale(QLocale::c());
                e->setValidator(valid);
                e->setPlaceholderText(QStringLiteral("不限"));
            }
            numbers_.insert(column.field, {from, to});
            range(from, to);
            break;
        }
        case Kind::Date:
        case Kind::DateTime: {
            QDateEdit* from = ConditionDay(body, c.from);
            QDateEdit* to = ConditionDay(body, c.to);
            days_.insert(column.field, {from, to});
            range(from, to);
            break;
        }
        }
    }
    auto* scroll = new QScrollArea;
    // The scroll area takes ownership of `body` and the inputs laid out in it, so the maps hold
    // plain pointers that live as long as the dialog's widgets.
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    // The reset role neither accepts nor rejects, so the dialog stays open after clearing.
    QPushButton* clear = buttons->addButton(QStringLiteral("清除"), QDialogButtonBox::ResetRole);
    clear->setObjectName(QStringLiteral("btnClear"));
    connect(clear, &QPushButton::clicked, this, &TfrmQltCondition::btnClearClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
    resize(460, 560);
    Rescale();
}

TfrmQltCondition::~TfrmQltCondition() = default;

// Walks the columns rather than the maps, so the result keeps the column order. A column with no
// text and both ends open is left out, and an untouched dialog gives an empty list.
ReportConditions TfrmQltCondition::conditions() const
{
    ReportConditions out;
    for (const ui::GridColumn& column : columns_) {
        ReportCondition c{column.field, {}, {}, {}};
        // value() gives null for a field the map does not hold, so a column is read only through
        // the inputs of its kind.
        if (QLineEdit* e = texts_.value(column.field))
            c.text = e->text().trimmed();
        if (QComboBox* b = choices_.value(column.field))
            c.text = b->currentData().toString();
        if (numbers_.contains(column.field)) {
            c.from = ConditionNumber(numbers_.value(column.field).first);
            c.to = ConditionNumber(numbers_.value(column.field).second);
        }
        if (days_.contains(column.field)) {
            c.from = ConditionDate(days_.value(column.field).first);
            c.to = ConditionDate(days_.value(column.field).second);
        }
        if (!c.text.isEmpty() || !c.from.isNull() || !c.to.isNull())
            out << c;
    }
    return out;
}

void TfrmQltCondition::btnClearClick()
{
    for (QLineEdit* e : texts_)
        e->clear();
    for (QComboBox* b : choices_)
        b->setCurrentIndex(0);
    for (const auto& p : numbers_) {
        p.first->clear();
        p.second->clear();
    }
    for (const auto& p : days_) {
        // ConditionDate reads OpenDay back as null, so both ends are open again.
        p.first->setDate(OpenDay);
        p.second->setDate(OpenDay);
    }
}

} // namespace tarn::quality
