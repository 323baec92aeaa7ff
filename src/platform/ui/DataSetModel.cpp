#include "platform/ui/DataSetModel.h"
#include "platform/ui/EditorFit.h"
#include "platform/ui/GridFormat.h"
#include "platform/ui/DateEdit.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include <QDateTime>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMetaProperty>

namespace tarn::ui {

GridColumn GridColumn::text(const QString& field, const QString& caption, bool editable)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.editable = editable;
    return c;
}

GridColumn GridColumn::choice(const QString& field, const QString& caption, QList<QPair<QString, QString>> choices,
                              bool editable)
{
    GridColumn c = text(field, caption, editable);
    c.kind = Kind::Choice;
    c.choices = std::move(choices);
    return c;
}

GridColumn GridColumn::flag(const QString& field, const QString& caption, bool editable)
{
    GridColumn c = text(field, caption, editable);
    c.kind = Kind::Flag;
    return c;
}

GridColumn GridColumn::dateTime(const QString& field, const QString& caption)
{
    GridColumn c = text(field, caption);
    c.kind = Kind::DateTime;
    return c;
}

GridColumn GridColumn::date(const QString& field, const QString& caption)
{
    GridColumn c = text(field, caption);
    c.kind = Kind::Date;
    return c;
}

GridColumn GridColumn::number(const QString& field, const QString& caption, bool editable, bool integer)
{
    GridColumn c = text(field, caption, editable);
    c.kind = Kind::Number;
    c.integer = integer;
    return c;
}

GridColumn GridColumn::quantity(const QString& field, const QString& caption, bool editable)
{
    return number(field, caption, editable).withDecimals(QuantityDecimals);
}

GridColumn GridColumn::withDecimals(int digits) const
{
    GridColumn c = *this;
    c.decimals = qBound(0, digits, 10);
    return c;
}

QList<QPair<QString, QString>> YesNoChoices()
{
    return {{QStringLiteral("Y"), QStringLiteral("是")}, {QStringLiteral("N"), QStringLiteral("否")}};
}

bool SameCellValue(const GridColumn& c, const QVariant& shown, const QVariant& stored)
{
    if (shown.isNull() != stored.isNull())
        return false;
    // A time the database returned as text is the same moment as the date-time stored for it.
    if (DateKindOf(c) != int(GridColumn::Kind::Text) && !shown.isNull())
        return db::ToDateTime(shown) == db::ToDateTime(stored);
    return shown == stored;
}

int DateKindOf(const GridColumn& c)
{
    return int(c.kind == GridColumn::Kind::Date || c.kind == GridColumn::Kind::DateTime ? c.kind : GridColumn::Kind::Text);
}

namespace {

// The stored value of a choice typed as its text; a stored value, or a text of no choice, as typed.
QString ChoiceValueOf(const GridColumn& c, const QString& typed)
{
    for (const auto& [value, text] : c.choices)
        if (value == typed)
            return typed;
    for (const auto& [value, text] : c.choices)
        if (!text.isEmpty() && text == typed.trimmed())
            return value;
    return typed;
}

} // namespace

NumberRead AcceptCellValue(const GridColumn& c, const QVariant& value)
{
    NumberRead read{value, ValueRefusal::None};
    // A choice typed as the text its cell shows (借 for J) stores its value.
    if (c.kind == GridColumn::Kind::Choice && value.typeId() == QMetaType::QString)
        read.value = ChoiceValueOf(c, value.toString());
    if (c.kind == GridColumn::Kind::Number)
        read = ReadNumber(value, c.integer ? NumberKind::Integer : NumberKind::Decimal);
    else if (DateKindOf(c) != int(GridColumn::Kind::Text))
        read = ReadDateTime(value);
    else if (read.value.typeId() == QMetaType::QString && !db::FitsLength(read.value.toString(), c.maxLength))
        return {{}, ValueRefusal::TooLong};
    if (read.refusal == ValueRefusal::None && c.required
        && (read.value.isNull() || (read.value.typeId() == QMetaType::QString && read.value.toString().trimmed().isEmpty())))
        return {{}, ValueRefusal::Blank};
    return read;
}

std::optional<QVariant> StoredCellValue(const GridColumn& c, const QVariant& value, int role,
                                        const std::function<void(ValueRefusal)>& refused)
{
    if (c.kind == GridColumn::Kind::Flag) {
        if (role != Qt::CheckStateRole)
            return std::nullopt;
        return QVariant(c.tickValue(value.toInt() == Qt::Checked));
    }
    if (role != Qt::EditRole)
        return std::nullopt;
    NumberRead read = AcceptCellValue(c, value);
    if (read.refusal != ValueRefusal::None) {
        refused(read.refusal);
        return std::nullopt;
    }
    return std::move(read.value);
}

void LimitColumnsTo(QList<GridColumn>& columns, db::ColumnFacts& facts, const QString& table)
{
    for (GridColumn& c : columns) {
        c.maxLength = 0;
        if (c.kind != GridColumn::Kind::Text && c.kind != GridColumn::Kind::Number && c.kind != GridColumn::Kind::Choice)
            continue;
        const std::optional<db::ColumnFact> fact = facts.column(table, c.field);
        if (!fact)
            continue;
        // A choice typed into its cell is held to its column's size as a text is.
        if (c.kind == GridColumn::Kind::Choice) {
            c.maxLength = fact->text ? fact->maxLength : 0;
            continue;
        }
        const NumberKind number = fact->text ? NumberKind::None : NumberKindOf(fact->type);
        if (number != NumberKind::None) {
            c.kind = GridColumn::Kind::Number;
            c.integer = number == NumberKind::Integer;
        } else if (c.kind == GridColumn::Kind::Text && !fact->text && IsDateType(fact->type)) {
            c.kind = GridColumn::Kind::DateTime;
        } else if (c.kind == GridColumn::Kind::Text) {
            c.maxLength = fact->text ? fact->maxLength : 0;
        }
    }
}

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(db::DataSet* dataSet)
{
    beginResetModel();
    dataSet_ = dataSet;
    lifetime_ = dataSet ? dataSet->lifetime() : std::weak_ptr<const void>();
    endResetModel();
}

void DataSetModel::setColumns(QList<GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

int DataSetModel::columnOf(const QString& field) const
{
    if (columns_.isEmpty())
        return rows() ? rows()->columnIndex(field) : -1;
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataSetModel::limitTo(db::ColumnFacts& facts, const QString& table)
{
    LimitColumnsTo(columns_, facts, table);
}

void DataSetModel::setReadOnly(bool readOnly)
{
    if (readOnly_ == readOnly)
        return;
    readOnly_ = readOnly;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DataSetModel::reload()
{
    beginResetModel();
    endResetModel();
}

void DataSetModel::refreshRow(int row)
{
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

std::optional<QVariant> DataSetModel::accepted(int row, const GridColumn& c, const QVariant& value)
{
    NumberRead read = AcceptCellValue(c, value);
    if (read.refusal != ValueRefusal::None) {
        emit valueRefused(row, c.field, read.refusal);
        return std::nullopt;
    }
    return std::move(read.value);
}

bool DataSetModel::setFieldValue(int row, const QString& field, const QVariant& value)
{
    db::DataSet* set = rows();
    if (!set || row < 0 || row >= set->rowCount())
        return false;
    const int dc = set->columnIndex(field);
    if (dc < 0)
        return false;
    QVariant stored = value;
    if (const int shown = columns_.isEmpty() ? -1 : columnOf(field); shown >= 0) {
        const std::optional<QVariant> ok = accepted(row, columns_.at(shown), value);
        if (!ok)
            return false;
        stored = *ok;
    }
    set->setValue(row, dc, stored);
    refreshRow(row);
    return true;
}

void DataSetModel::putBack(int row, const QString& field)
{
    refreshRow(row);
    emit valuePutBack(row, field);
}

int DataSetModel::dataColumn(int column) const
{
    const db::DataSet* set = rows();
    if (!set)
        return -1;
    if (columns_.isEmpty())
        return column;
    return set->columnIndex(columns_.at(column).field);
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    const db::DataSet* set = rows();
    return parent.isValid() || !set ? 0 : set->rowCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const db::DataSet* set = rows();
    return set && columns_.isEmpty() ? set->columnCount() : int(columns_.size());
}

QString DataSetModel::displayText(int row, int column) const
{
    const int dc = dataColumn(column);
    if (dc < 0 || row < 0 || row >= rowCount())
        return {};
    const QVariant v = rows()->value(row, dc);
    if (v.isNull())
        return {};
    if (columns_.isEmpty())
        return v.typeId() == QMetaType::Double ? NumberText(v.toDouble()) : v.toString();
    return CellText(columns_.at(column), v);
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    // An index of a view not yet told that the data set was read again may lie past its rows.
    const int dc = index.isValid() ? dataColumn(index.column()) : -1;
    if (dc < 0 || index.row() >= rowCount())
        return {};
    const bool isFlag = !columns_.isEmpty() && columns_.at(index.column()).kind == GridColumn::Kind::Flag;
    if (isFlag && role == Qt::CheckStateRole) {
        const QVariant v = rows()->value(index.row(), dc);
        return columns_.at(index.column()).isTicked(v) ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::DisplayRole)
        return displayText(index.row(), index.column());
    if (role == Qt::EditRole)
        return rows()->value(index.row(), dc);
    if (role == Qt::TextAlignmentRole && isFlag)
        return int(Qt::AlignCenter);
    if (role == Qt::TextAlignmentRole && !columns_.isEmpty()
        && columns_.at(index.column()).kind == GridColumn::Kind::Number)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == MaxLengthRole)
        return columns_.isEmpty() ? 0 : columns_.at(index.column()).maxLength;
    if (role == WritesAtOnceRole)
        return writesAtOnce_ && flags(index).testFlag(Qt::ItemIsEditable);
    if (role == NumberKindRole) {
        if (columns_.isEmpty() || columns_.at(index.column()).kind != GridColumn::Kind::Number)
            return int(NumberKind::None);
        return int(columns_.at(index.column()).integer ? NumberKind::Integer : NumberKind::Decimal);
    }
    if (role == DateKindRole)
        return columns_.isEmpty() ? int(GridColumn::Kind::Text) : DateKindOf(columns_.at(index.column()));
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && section >= 0 && section < columns_.size()) {
        const QString hint = titleHints_.value(columns_.at(section).field.toLower());
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // A proxy asks with -1 for a column it maps through a row that has gone.
    if (section < 0)
        return {};
    if (columns_.isEmpty()) {
        const db::DataSet* set = rows();
        return set && section < set->columnCount() ? set->columns().at(section) : QVariant();
    }
    return section < columns_.size() ? columns_.at(section).caption : QVariant();
}

bool DataSetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (role != Qt::ToolTipRole || orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return false;
    titleHints_.insert(columns_.at(section).field.toLower(), value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    if (readOnly_ || columns_.isEmpty() || !columns_.at(index.column()).editable
        || (!readOnlyFields_.isEmpty() && readOnlyFields_.contains(columns_.at(index.column()).field.toLower())))
        return f;
    const GridColumn& c = columns_.at(index.column());
    if (c.kind == GridColumn::Kind::Flag)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const GridColumn& c = columns_.at(index.column());
    const int dc = dataColumn(index.column());
    if (dc < 0)
        return false;
    const std::optional<QVariant> read = StoredCellValue(
        c, value, role, [&](ValueRefusal refusal) { emit valueRefused(index.row(), c.field, refusal); });
    if (!read)
        return false;
    const QVariant& stored = *read;
    db::DataSet* set = rows();
    if (!set)
        return false;
    if (SameCellValue(c, set->value(index.row(), dc), stored))
        return true;
    set->setValue(index.row(), dc, stored);
    emit dataChanged(index, index);
    emit rowEdited(index.row(), c.field);
    return true;
}

namespace {

// The date kind a cell declares (its column's, not its value's: SQLite gives a time as text);
// Text for none, also for a model that does not say.
GridColumn::Kind DateCellKind(const QModelIndex& index)
{
    const QVariant kind = index.data(DateKindRole);
    return kind.isValid() ? GridColumn::Kind(kind.toInt()) : GridColumn::Kind::Text;
}

bool TypedAsText(const QModelIndex& index)
{
    return index.data(NumberKindRole).toInt() != int(NumberKind::None) || DateCellKind(index) != GridColumn::Kind::Text;
}

// What an editor showed when it was given its cell's value (its user property: a line's text,
// a date edit's day), kept on the editor.
const char* const DelegateOpenedValue = "tarnOpenedValue";

QVariant DelegateEditorValue(const QWidget* editor)
{
    const QMetaProperty user = editor->metaObject()->userProperty();
    return user.isValid() ? user.read(editor) : QVariant();
}

} // namespace

// An editor's value, else the text of its line (a lookup's drop-down has no value of its own).
static QVariant EditorShown(const QWidget* editor)
{
    QVariant v = DelegateEditorValue(editor);
    if (!v.isValid())
        if (const auto* line = editor->findChild<QLineEdit*>())
            v = line->text();
    return v;
}

void NoteEditorOpened(QWidget* editor)
{
    editor->setProperty(DelegateOpenedValue, EditorShown(editor));
}

bool EditorChanged(const QWidget* editor)
{
    const QVariant opened = editor->property(DelegateOpenedValue);
    return !opened.isValid() || opened != EditorShown(editor);
}

QWidget* DataSetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    // A number or a date is typed as text (a spin box would cut a number's decimals, a date
    // edit takes no day typed as the operator writes it); the model reads it.
    if (TypedAsText(index))
        return new QLineEdit(parent);
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    const int maxLength = index.data(MaxLengthRole).toInt();
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && maxLength > 0)
        edit->setMaxLength(maxLength);
    return editor;
}

void DataSetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    fillEditor(editor, index);
    NoteEditorOpened(editor);
}

void DataSetDelegate::fillEditor(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || !TypedAsText(index)) {
        QStyledItemDelegate::setEditorData(editor, index);
        // A date cell's editor shows the day as the cell does, not in the computer's locale.
        UseKitDateFormat(qobject_cast<QDateTimeEdit*>(editor));
        return;
    }
    const QVariant v = index.data(Qt::EditRole);
    if (const GridColumn::Kind date = DateCellKind(index); date != GridColumn::Kind::Text) {
        // The day and time as the cell shows them (a text the database kept is read first).
        // A day column's value with a time of day keeps it in the editor, so that leaving
        // the cell stores it as it was.
        GridColumn shown;
        shown.kind = date == GridColumn::Kind::Date && db::ToDateTime(v).time() != QTime(0, 0) ? GridColumn::Kind::DateTime : date;
        edit->setText(CellText(shown, v));
        return;
    }
    // The number with all its decimals (0.001 stays 0.001), not as the cell formats it.
    bool isNumber = false;
    const double number = v.toDouble(&isNumber);
    edit->setText(v.isNull() ? QString() : isNumber ? NumberText(number) : v.toString());
}

void DataSetDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    // A line of text shows all of it; other editors (a date, a tick) keep the cell's size.
    if (qobject_cast<QLineEdit*>(editor))
        FitCellEditor(*editor, option, index);
    else
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

void DataSetDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // Only what the operator changed is written (a value held as the database gave it, one the
    // column would refuse, or a text cut to the editor's length, stays as it is).
    if (!EditorChanged(editor))
        return;
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || !TypedAsText(index)) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // The text as typed: the model reads the number or the day and time, or refuses it.
    model->setData(index, edit->text());
}

} // namespace tarn::ui
