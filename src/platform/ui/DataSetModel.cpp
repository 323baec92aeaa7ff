#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridFormat.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include <QLineEdit>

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

QList<QPair<QString, QString>> YesNoChoices()
{
    return {{QStringLiteral("Y"), QStringLiteral("是")}, {QStringLiteral("N"), QStringLiteral("否")}};
}

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(db::DataSet* dataSet)
{
    beginResetModel();
    dataSet_ = dataSet;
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
        return dataSet_ ? dataSet_->columnIndex(field) : -1;
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataSetModel::limitTo(db::ColumnFacts& facts, const QString& table)
{
    for (GridColumn& c : columns_)
        c.maxLength = c.kind == GridColumn::Kind::Text ? facts.maxLength(table, c.field) : 0;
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

int DataSetModel::dataColumn(int column) const
{
    if (!dataSet_)
        return -1;
    if (columns_.isEmpty())
        return column;
    return dataSet_->columnIndex(columns_.at(column).field);
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !dataSet_ ? 0 : dataSet_->rowCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !dataSet_)
        return parent.isValid() ? 0 : int(columns_.size());
    return columns_.isEmpty() ? dataSet_->columnCount() : int(columns_.size());
}

QString DataSetModel::displayText(int row, int column) const
{
    const int dc = dataColumn(column);
    if (dc < 0 || row < 0 || row >= rowCount())
        return {};
    const QVariant v = dataSet_->value(row, dc);
    if (v.isNull())
        return {};
    if (columns_.isEmpty())
        return v.toString();
    return CellText(columns_.at(column), v);
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || dataColumn(index.column()) < 0)
        return {};
    const bool isFlag = !columns_.isEmpty() && columns_.at(index.column()).kind == GridColumn::Kind::Flag;
    if (isFlag && role == Qt::CheckStateRole) {
        const QString v = dataSet_->value(index.row(), dataColumn(index.column())).toString().trimmed();
        return v.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0 ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::DisplayRole)
        return displayText(index.row(), index.column());
    if (role == Qt::EditRole)
        return dataSet_->value(index.row(), dataColumn(index.column()));
    if (role == Qt::TextAlignmentRole && isFlag)
        return int(Qt::AlignCenter);
    if (role == MaxLengthRole)
        return columns_.isEmpty() ? 0 : columns_.at(index.column()).maxLength;
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (columns_.isEmpty())
        return dataSet_ && section < dataSet_->columnCount() ? dataSet_->columns().at(section) : QVariant();
    return section < columns_.size() ? columns_.at(section).caption : QVariant();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    if (readOnly_ || columns_.isEmpty() || !columns_.at(index.column()).editable)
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
    QVariant stored;
    if (c.kind == GridColumn::Kind::Flag) {
        if (role != Qt::CheckStateRole)
            return false;
        stored = value.toInt() == Qt::Checked ? QStringLiteral("Y") : c.unchecked;
    } else {
        if (role != Qt::EditRole || (value.typeId() == QMetaType::QString && !db::FitsLength(value.toString(), c.maxLength)))
            return false;
        stored = value;
    }
    const QVariant old = dataSet_->value(index.row(), dc);
    if (old == stored && old.isNull() == stored.isNull())
        return true;
    dataSet_->setValue(index.row(), dc, stored);
    emit dataChanged(index, index);
    emit rowEdited(index.row(), c.field);
    return true;
}

QWidget* DataSetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    const int maxLength = index.data(MaxLengthRole).toInt();
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && maxLength > 0)
        edit->setMaxLength(maxLength);
    return editor;
}

} // namespace tarn::ui
