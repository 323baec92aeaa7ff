/*
 * Builds a form of captions and editors from a list of field descriptions and carries one row's
 * values both ways. bind or bindValues picks the source and refresh fills the editors; leaving an
 * editor or choosing an entry runs commit, which compares with the stored value, refuses what
 * cannot be read and passes the rest to write. showing_ is up while refresh fills the editors or
 * the model is written, so that neither commit nor the model's change signal answers. writes_,
 * refusals_ and shownTimes_ are running counts, compared before and after an action. setRows must
 * precede setPickList and limitTo, which act on what it builds.
 */
#include "platform/ui/RowInspector.h"
#include "platform/ui/EditorFit.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/DataSet.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Teardown.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace tarn::ui {

namespace {

// The line a field's text is typed into (a combo's or a lookup's own line).
QLineEdit* TypedLine(QWidget* editor)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line;
    // A combo that is not editable has no line, so a Choice gives null here and the callers test
    // for it.
    if (auto* box = qobject_cast<QComboBox*>(editor))
        return box->lineEdit();
    return editor ? editor->findChild<QLineEdit*>() : nullptr;
}

constexpr int AnyLength = 32767; // what a line edit takes unless limited

// A stored value shown in the one form; a text that names no day as it stands.
QString DateText(const QVariant& v, bool withTime)
{
    if (v.isNull())
        return {};
    const QDateTime dt = db::ReadStoredDay(v).day;
    if (!dt.isValid())
        return v.toString();
    return withTime ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : dt.date().toString(QStringLiteral("yyyy-MM-dd"));
}

// What the line editor of a row shows for a stored value.
QString ShownText(InspectorRow::Kind kind, const QVariant& v)
{
    switch (kind) {
    case InspectorRow::Kind::Date:
        return DateText(v, false);
    case InspectorRow::Kind::DateTime:
        return DateText(v, true);
    default:
        return v.isNull() ? QString() : v.toString();
    }
}

} // namespace

// The other makers start from this row and change its kind; kind stays at its default, Text.
InspectorRow InspectorRow::text(const QString& field, const QString& caption, bool readOnly)
{
    InspectorRow r;
    r.field = field;
    r.caption = caption;
    r.readOnly = readOnly;
    return r;
}

InspectorRow InspectorRow::choice(const QString& field, const QString& caption, QList<QPair<QString, QString>> choices)
{
    InspectorRow r = text(field, caption);
    r.kind = Kind::Choice;
    r.choices = std::move(choices);
    return r;
}

InspectorRow InspectorRow::pick(const QString& field, const QString& caption)
{
    InspectorRow r = text(field, caption);
    r.kind = Kind::PickText;
    return r;
}

InspectorRow InspectorRow::date(const QString& field, const QString& caption)
{
    InspectorRow r = text(field, caption);
    r.kind = Kind::Date;
    return r;
}

// Shares its kind with editableDateTime; only the read-only flag passed here keeps the operator
// from typing.
InspectorRow InspectorRow::dateTime(const QString& field, const QString& caption)
{
    InspectorRow r = text(field, caption, true);
    r.kind = Kind::DateTime;
    return r;
}

InspectorRow InspectorRow::editableDateTime(const QString& field, const QString& caption)
{
    InspectorRow r = text(field, caption);
    r.kind = Kind::DateTime;
    return r;
}

InspectorRow InspectorRow::integer(const QString& field, const QString& caption)
{
    InspectorRow r = text(field, caption);
    r.kind = Kind::Integer;
    return r;
}

InspectorRow InspectorRow::number(const QString& field, const QString& caption)
{
    InspectorRow r = text(field, caption);
    r.kind = Kind::Number;
    return r;
}

RowInspector::RowInspector(QWidget* parent) : QWidget(parent)
{
    form_ = new QFormLayout(this);
    form_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

// Replaces the whole form. Limits, number kinds and pick lists set earlier belong to the old
// entries, so limitTo and setPickList have to be called again afterwards.
void RowInspector::setRows(const QList<InspectorRow>& rows)
{
    // removeRow deletes the label and the editor with the row, so the bare editor pointers in
    // entries_ must be dropped as well.
    while (form_->rowCount() > 0)
        form_->removeRow(0);
    entries_.clear();
    for (const InspectorRow& r : rows) {
        Entry e;
        e.row = r;
        const QString field = r.field;
        switch (r.kind) {
        case InspectorRow::Kind::Choice: {
            auto* box = new QComboBox(this);
            // The width follows the minimum length set next and not the longest entry, so one long
            // text does not widen the form.
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            box->setMinimumContentsLength(4);
            // Index 0 carries no data: show selects it for a null or blank value, and commit reads
            // it back as null.
            box->addItem(QString(), QVariant());
            for (const auto& c : r.choices)
                box->addItem(c.second, c.first);
            FitDropDown(*box);
            // activated comes from the operator's choice only, not from setCurrentIndex, so
            // showing a row writes nothing. The field name is captured instead of the entry, since
            // e is a local copy; the entry is looked up when the signal arrives.
            connect(box, &QComboBox::activated, this, [this, field] { commitLeft(field); });
            e.editor = box;
            break;
        }
        case InspectorRow::Kind::PickText: {
            auto* box = new QComboBox(this);
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            box->setMinimumContentsLength(8);
            box->setEditable(true);
            // Without this, pressing Enter would add the typed text to the proposals.
            box->setInsertPolicy(QComboBox::NoInsert);
            FitDropDown(*box);
            auto commitField = [this, field] { commitLeft(field); };
            // Typing and choosing a proposal are separate signals, and one choice may raise both.
            // commit compares with the stored value each time, so the second call writes only if
            // the two still differ.
            connect(box->lineEdit(), &QLineEdit::editingFinished, this, commitField);
            connect(box, &QComboBox::activated, this, commitField);
            e.editor = box;
            break;
        }
        default: {
            auto* edit = new QLineEdit(this);
            if (r.kind == InspectorRow::Kind::Date)
                edit->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
            else if (r.kind == InspectorRow::Kind::DateTime && !r.readOnly)
                edit->setPlaceholderText(QStringLiteral("yyyy-mm-dd hh:mm"));
            connect(edit, &QLineEdit::editingFinished, this, [this, field] { commitLeft(field); });
            e.editor = edit;
            break;
        }
        }
        e.editor->setObjectName(QStringLiteral("insp_") + r.field);
        form_->addRow(new QLabel(r.caption, this), e.editor);
        entries_.push_back(e);
    }
    // The new editors are empty so far; this fills them from a row that may already be bound and
    // sets what can be edited.
    refresh();
}

void RowInspector::commitLeft(const QString& field)
{
    // The focus leaving an editor while the form is torn down writes nothing: the row may be
    // gone with the form's members (Teardown.h).
    if (InTeardown(this))
        return;
    if (const Entry* e = entry(field))
        commit(*e);
}

// Names match without regard to case, and the first of two rows with the same field wins. The
// pointer leads into entries_ and holds only until the next setRows.
const RowInspector::Entry* RowInspector::entry(const QString& field) const
{
    for (const Entry& e : entries_)
        if (e.row.field.compare(field, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

QWidget* RowInspector::editor(const QString& field) const
{
    const Entry* e = entry(field);
    return e ? e->editor : nullptr;
}

// The old connections are cut first, or the inspector would go on answering a model it no longer
// writes through. Nothing is shown again here; that is left to bind or refresh.
void RowInspector::setModel(DataSetModel* model)
{
    disconnect(modelChanged_);
    disconnect(modelReset_);
    model_ = model;
    if (!model_)
        return;
    // What the model reports changed in the row (another inspector, the owner) is shown.
    modelChanged_ = connect(model_, &QAbstractItemModel::dataChanged, this,
                            [this](const QModelIndex& from, const QModelIndex& to) {
                                // Model rows are compared with row_ directly, so the model has to
                                // number its rows as the data set does. A change of rows 2 to 5
                                // refreshes an inspector bound to row 3.
                                if (!showing_ && row_ >= from.row() && row_ <= to.row())
                                    refresh();
                            });
    modelReset_ = connect(model_, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
}

// The data set is not owned and is read again by every later refresh and commit, so the owner must
// bind another one, or null, before destroying it. A row out of range becomes -1.
void RowInspector::bind(db::DataSet* dataSet, int row)
{
    valueOf_ = nullptr;
    dataSet_ = dataSet;
    row_ = dataSet && row >= 0 && row < dataSet->rowCount() ? row : -1;
    refresh();
}

// With dataSet_ null, commit gives up and updateEnabled finds nothing editable, which makes such a
// row read-only. The row has no upper bound to be checked against here.
void RowInspector::bindValues(int row, std::function<QVariant(const QString& field)> valueOf)
{
    dataSet_ = nullptr;
    valueOf_ = std::move(valueOf);
    row_ = valueOf_ && row >= 0 ? row : -1;
    refresh();
}

void RowInspector::refresh()
{
    // Lets resumeTyping tell whether the row was shown again after the typing was dropped.
    ++shownTimes_;
    // Rows may have been removed since bind. Once set to -1 the row stays unbound, even if rows
    // come back, until bind is called again.
    if (dataSet_ && row_ >= dataSet_->rowCount())
        row_ = -1;
    showing_ = true;
    for (const Entry& e : entries_)
        show(e);
    showing_ = false;
    updateEnabled();
}

// Values are not shown again. Text typed but not yet written stays in its editor, and commit turns
// it away while the flag is set.
void RowInspector::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    updateEnabled();
}

void RowInspector::limitTo(db::ColumnFacts& facts, const QString& table)
{
    for (Entry& e : entries_) {
        if (e.row.kind == InspectorRow::Kind::Text) {
            const std::optional<db::ColumnFact> fact = facts.column(table, e.row.field);
            const NumberKind number = fact && !fact->text ? NumberKindOf(fact->type) : NumberKind::None;
            if (number != NumberKind::None) {
                // The editor can stay as it is, because Text, Integer and Number share the plain
                // line edit; only the way commit reads it changes. The kind is changed in this
                // inspector's own copy of the row.
                e.row.kind = number == NumberKind::Integer ? InspectorRow::Kind::Integer : InspectorRow::Kind::Number;
                continue;
            }
        }
        if (e.row.kind != InspectorRow::Kind::Text && e.row.kind != InspectorRow::Kind::PickText)
            continue;
        auto* box = qobject_cast<QComboBox*>(e.editor);
        QLineEdit* edit = box ? box->lineEdit() : qobject_cast<QLineEdit*>(e.editor);
        const int maxLength = facts.maxLength(table, e.row.field);
        // A size of zero or less counts as unknown and also lifts a limit set by an earlier call.
        if (edit)
            edit->setMaxLength(maxLength > 0 ? maxLength : AnyLength);
    }
}

void RowInspector::updateEnabled()
{
    for (const Entry& e : entries_) {
        // A row shown by bindValues has no data set and so is never editable.
        const bool editable = row_ >= 0 && dataSet_ && !readOnly_ && !e.row.readOnly;
        if (auto* edit = qobject_cast<QLineEdit*>(e.editor)) {
            // A line that cannot be edited stays enabled while a row is shown, so its text can
            // still be selected and copied. Combos have no such read-only state here and are
            // disabled instead.
            edit->setReadOnly(!editable);
            edit->setEnabled(row_ >= 0);
        } else {
            e.editor->setEnabled(editable);
        }
    }
}

void RowInspector::setPickList(const QString& field, const QStringList& items)
{
    const Entry* e = entry(field);
    auto* box = e ? qobject_cast<QComboBox*>(e->editor) : nullptr;
    if (!box || e->row.kind != InspectorRow::Kind::PickText)
        return;
    // clear empties the line, and the first item added to an empty combo becomes the current one.
    // Without putting the text back, the field would show the first proposal as if it were the
    // row's value.
    const QString current = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(current);
}

void RowInspector::show(const Entry& e)
{
    // A column the data set does not have gives -1, and the editor is then shown empty. bind and
    // bindValues each clear the other's source, so at most one of the two is read.
    const int dc = dataSet_ && row_ >= 0 ? dataSet_->columnIndex(e.row.field) : -1;
    const QVariant v = dc >= 0                   ? dataSet_->value(row_, dc)
                       : valueOf_ && row_ >= 0 ? valueOf_(e.row.field)
                                               : QVariant();
    switch (e.row.kind) {
    case InspectorRow::Kind::Choice: {
        auto* box = static_cast<QComboBox*>(e.editor);
        const QString stored = v.toString().trimmed();
        // The stored value is trimmed before the search, so a padded "A  " finds the choice "A".
        int index = v.isNull() || stored.isEmpty() ? 0 : box->findData(stored);
        if (index < 0) { // a value outside the list is shown as it is
            // The added entry stays in the list, so a later row with the same value finds it.
            box->addItem(stored, stored);
            index = box->count() - 1;
        }
        box->setCurrentIndex(index);
        break;
    }
    case InspectorRow::Kind::PickText:
        static_cast<QComboBox*>(e.editor)->setEditText(v.toString());
        break;
    default:
        static_cast<QLineEdit*>(e.editor)->setText(ShownText(e.row.kind, v));
        break;
    }
}

// Returns true when the editor agrees with the data set afterwards, whether it was written or had
// not changed; false when nothing can be written or the value was turned down. Callers that need
// to know whether something was written compare writes_ instead.
bool RowInspector::commit(const Entry& e)
{
    // (A row that its owner has removed meanwhile takes nothing.)
    if (showing_ || !dataSet_ || row_ < 0 || row_ >= dataSet_->rowCount() || readOnly_ || e.row.readOnly)
        return false;
    const int dc = dataSet_->columnIndex(e.row.field);
    if (dc < 0)
        return false;
    const QVariant old = dataSet_->value(row_, dc);
    // Only what was typed is read: the stored value shown and left as it is stays as it is (a
    // text an older version kept in a time column is not refused, a time not cut to its day).
    const auto refuse = [this, &e](ValueRefusal refusal) {
        // If the message takes the focus and the editor reports being left once more, its text
        // already equals the stored one; that call ends at the comparison below and the operator
        // is not told twice.
        show(e); // the old value again, before the message is read
        ++refusals_;
        (messenger_.op ? messenger_ : ValueMessenger::near(this)).refuse(refusal, e.row.caption);
        return false;
    };
    const bool parsed = e.row.kind == InspectorRow::Kind::Date || e.row.kind == InspectorRow::Kind::DateTime
                        || e.row.kind == InspectorRow::Kind::Integer || e.row.kind == InspectorRow::Kind::Number;
    // Typing the shown text again counts as unchanged too: with 2024-03-05 14:30 stored, a Date
    // row shows 2024-03-05, and entering just that keeps the 14:30.
    if (parsed && static_cast<QLineEdit*>(e.editor)->text() == ShownText(e.row.kind, old)) {
        static_cast<QLineEdit*>(e.editor)->setModified(false);
        return true;
    }
    QVariant now;
    bool changed = false;
    switch (e.row.kind) {
    case InspectorRow::Kind::Choice: {
        const QVariant d = static_cast<QComboBox*>(e.editor)->currentData();
        now = d.isNull() ? QVariant() : QVariant(d.toString());
        // A stored blank equals the empty entry, so it is not rewritten as null. The second test
        // makes a real choice over a null a change, even if that choice's value is an empty text.
        changed = old.toString().trimmed() != now.toString() || (old.isNull() != now.isNull() && !now.isNull());
        break;
    }
    case InspectorRow::Kind::Date: {
        // The grid's date cells read a typed day so too; a day row takes no time of day.
        const NumberRead read = ReadDateTime(static_cast<QLineEdit*>(e.editor)->text());
        // "2024-03-05 09:00" is a valid time but is refused here, since a day row would lose the
        // 09:00 without a word.
        if (read.refusal != ValueRefusal::None
            || (!read.value.isNull() && read.value.toDateTime().time() != QTime(0, 0)))
            return refuse(ValueRefusal::NotADay);
        now = read.value;
        const QDateTime before = db::ReadStoredDay(old).day;
        // A blank changes only a value that is not null. A stored text that is no day gives an
        // invalid date, which differs from any day typed, so it is replaced.
        changed = now.isNull() ? !old.isNull() : before != now.toDateTime();
        break;
    }
    case InspectorRow::Kind::Integer:
    case InspectorRow::Kind::Number: {
        const bool integer = e.row.kind == InspectorRow::Kind::Integer;
        const NumberRead read = ReadNumber(static_cast<QLineEdit*>(e.editor)->text(),
                                           integer ? NumberKind::Integer : NumberKind::Decimal);
        if (read.refusal != ValueRefusal::None)
            return refuse(read.refusal);
        now = read.value;
        bool oldIsNumber = false;
        const double before = old.toDouble(&oldIsNumber);
        // Numbers are compared by value and not by text: 2.5 typed over a stored "2.50" is not
        // written. A stored text that is no number always gives way to a typed one.
        changed = now.isNull() ? !old.isNull() : (old.isNull() || !oldIsNumber || before != now.toDouble());
        break;
    }
    case InspectorRow::Kind::DateTime: {
        // The grid's date cells read a typed time so too: one reading, one stored form.
        const NumberRead read = ReadDateTime(static_cast<QLineEdit*>(e.editor)->text());
        if (read.refusal != ValueRefusal::None)
            return refuse(read.refusal);
        now = read.value;
        // (A time an older version left as empty text is no time.)
        const bool wasNone = old.isNull() || old.toString().trimmed().isEmpty();
        changed = now.isNull() ? !wasNone : wasNone || db::ReadStoredDay(old).day != now.toDateTime();
        break;
    }
    default: {
        const QString text = e.row.kind == InspectorRow::Kind::PickText
                                 ? static_cast<QComboBox*>(e.editor)->currentText()
                                 : static_cast<QLineEdit*>(e.editor)->text();
        now = text;
        // An empty line over a null is no change, so looking through a row does not turn its nulls
        // into texts. Emptying a value that was there stores the empty text.
        changed = old.isNull() ? !text.isEmpty() : old.toString() != text;
        break;
    }
    }
    // A day or time read from what was typed is shown again in the one form it is stored in.
    const bool reshow = e.row.kind == InspectorRow::Kind::DateTime || e.row.kind == InspectorRow::Kind::Date;
    // Written (or left as stored): the text counts as typed no longer.
    if (QLineEdit* line = TypedLine(e.editor))
        line->setModified(false);
    if (!changed) {
        if (reshow)
            show(e);
        return true;
    }
    // The model turned the value down: the stored one is shown again, writes_ stays and edited is
    // not sent.
    if (!write(e, dc, now)) {
        show(e);
        return false;
    }
    if (reshow)
        show(e);
    // The count goes up before the signal, and the signal comes last: a handler finds the value
    // stored and may bind another row, as nothing is read from the old one afterwards.
    ++writes_;
    emit edited(e.row.field);
    return true;
}

// Goes through the model only if it serves the very data set bound; otherwise the value is set
// directly, and no view is told.
bool RowInspector::write(const Entry& e, int column, const QVariant& value)
{
    if (model_ && model_->dataSet() == dataSet_) {
        // A change signal raised during the call would otherwise refresh the whole form and wipe
        // text typed in other editors, which commitPending has yet to reach.
        showing_ = true; // the row is shown again below, once the owner has reacted
        const bool ok = model_->setFieldValue(row_, e.row.field, value);
        showing_ = false;
        return ok;
    }
    dataSet_->setValue(row_, column, value);
    return true;
}

bool RowInspector::setFieldText(const QString& field, const QString& text)
{
    const Entry* e = entry(field);
    // Tested before the editor is touched, so a field that cannot be written keeps showing its
    // value.
    if (!e || row_ < 0 || !dataSet_ || readOnly_ || e->row.readOnly)
        return false;
    if (auto* box = qobject_cast<QComboBox*>(e->editor)) {
        if (e->row.kind == InspectorRow::Kind::Choice) {
            // The stored value is tried before the text: with "1" shown as "Open", both "1" and
            // "Open" select the entry, but a text equal to another entry's stored value picks that
            // other one.
            int index = box->findData(text);
            if (index < 0)
                index = box->findText(text);
            if (index < 0)
                return false;
            box->setCurrentIndex(index);
        } else {
            box->setEditText(text);
        }
    } else {
        static_cast<QLineEdit*>(e->editor)->setText(text);
    }
    return commit(*e);
}

// A Choice is skipped because it is written the moment it is chosen. False may mean that nothing
// had changed or that a value was refused; acceptPending tells the two apart.
bool RowInspector::commitPending()
{
    if (!dataSet_ || row_ < 0 || readOnly_)
        return false;
    const int before = writes_;
    for (const Entry& e : entries_)
        if (!e.row.readOnly && e.row.kind != InspectorRow::Kind::Choice)
            commit(e);
    return writes_ != before;
}

// Relies on the line's modified mark, which commit clears once a text is written or found
// unchanged.
bool RowInspector::hasTypedText() const
{
    if (readOnly_ || row_ < 0)
        return false;
    for (const Entry& e : entries_) {
        if (e.row.readOnly || e.row.kind == InspectorRow::Kind::Choice)
            continue;
        // (setText, as a row is shown, clears the mark typing sets.)
        const QLineEdit* line = TypedLine(e.editor);
        if (line && line->isModified())
            return true;
    }
    return false;
}

// Asks the data set as a whole, so it is not limited to the bound row.
bool RowInspector::holdsWritten() const
{
    return dataSet_ && dataSet_->hasChanges();
}

// Looks at the refusals and not at commitPending's result, which is also false when there was
// nothing to write.
bool RowInspector::acceptPending()
{
    const int before = refusals_;
    commitPending();
    return refusals_ == before;
}

namespace {

// The bound row's values: what tells its record from another.
QVariantList RecordOf(const db::DataSet* rows, int row)
{
    // A row that does not exist gives an empty list. resumeTyping compares the lists whole, so one
    // changed column is enough to treat the record as another.
    QVariantList values;
    if (!rows || row < 0 || row >= rows->rowCount())
        return values;
    for (int c = 0; c < rows->columnCount(); ++c)
        values << rows->value(row, c);
    return values;
}

} // namespace

// At most one field is dropped, the one with the focus; text typed in other editors is left alone.
// An empty field name in the result tells resumeTyping that there is nothing to give back.
RowInspector::DroppedField RowInspector::dropTyping()
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || readOnly_ || row_ < 0)
        return {};
    for (const Entry& e : entries_) {
        // (A lookup's line is inside its combo, which holds the focus for it.)
        if (e.row.readOnly || e.row.kind == InspectorRow::Kind::Choice
            || (focus != e.editor && (focus == this || !focus->isAncestorOf(e.editor))))
            continue;
        // The typed text has to be taken here, before show overwrites it.
        DroppedField dropped{e.row.field, fieldText(e.row.field), {}, dataSet_, row_, RecordOf(dataSet_, row_), 0};
        showing_ = true;
        show(e);
        showing_ = false;
        dropped.shown = fieldText(e.row.field);
        // show was called directly and not through refresh, so this count does not include the
        // drop itself.
        dropped.shownTimes = shownTimes_;
        if (dropped.text == dropped.shown)
            return {};
        return dropped;
    }
    return {};
}

// Gives the text back only if the field can take it and still shows what dropTyping left there.
// Say the count was 7 at the drop: a cancel that refreshed the row makes it 8 and the text stays
// dropped, unless refused is set, in which case the record's values decide.
void RowInspector::resumeTyping(const DroppedField& dropped)
{
    const Entry* e = dropped.field.isEmpty() ? nullptr : entry(dropped.field);
    if (!e || InTeardown(this) || !isVisible() || readOnly_ || row_ < 0 || e->row.readOnly || !e->editor->isEnabled()
        || fieldText(dropped.field) != dropped.shown)
        return;
    // Not told it was refused, the cancel acted (the row shown again); or another record is bound,
    // or its values changed: what it dropped stays dropped, on this record and on any other.
    if ((!dropped.refused && shownTimes_ != dropped.shownTimes) || dataSet_ != dropped.dataSet || row_ != dropped.row
        || RecordOf(dataSet_, row_) != dropped.record)
        return;
    if (auto* box = qobject_cast<QComboBox*>(e->editor))
        box->setEditText(dropped.text);
    else
        static_cast<QLineEdit*>(e->editor)->setText(dropped.text);
    // Setting the text has just cleared the mark, and without it hasTypedText would not report
    // this text as unwritten.
    if (QLineEdit* line = TypedLine(e->editor))
        line->setModified(true);   // typed, as before the cancel
    // With the focus back in the field, leaving it later commits the text in the usual way.
    e->editor->setFocus();
}

// Gives what is on the screen and not what is stored; an unknown field gives an empty text, the
// same as an empty editor.
QString RowInspector::fieldText(const QString& field) const
{
    const Entry* e = entry(field);
    if (!e)
        return {};
    if (auto* box = qobject_cast<QComboBox*>(e->editor))
        return box->currentText();
    return static_cast<QLineEdit*>(e->editor)->text();
}

} // namespace tarn::ui
