// A table model over a db::DataSet, for grids (QTableView) of the edit and query forms.
//
// The model shows the columns it is given, in that order, each with its caption; a value can
// be shown as a text of a list (a stored code and its text) or, for a flag, as a check box
// ('Y' ticked). Edits go straight into the data set's change log; the owner writes them when
// `rowEdited` tells it to (or later, as a set). The data set is not owned: after the owner
// reloads it, call reload().
#pragma once
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QList>
#include <QPair>
#include <QString>

namespace tarn::db { class ColumnFacts; class DataSet; }

namespace tarn::ui {

struct GridColumn {
    enum class Kind { Text, Choice, Flag, DateTime, Date };

    QString field;    // column of the data set (regardless of case)
    QString caption;
    Kind kind = Kind::Text;
    bool editable = false;
    // Choice: stored value -> text shown; a value not in the list is shown as it is.
    QList<QPair<QString, QString>> choices;
    // Flag: what an unticked box stores.
    QString unchecked = QStringLiteral("N");
    // Text: the characters the column holds (0: any number); longer texts are refused.
    int maxLength = 0;

    static GridColumn text(const QString& field, const QString& caption, bool editable = false);
    static GridColumn choice(const QString& field, const QString& caption,
                             QList<QPair<QString, QString>> choices, bool editable = false);
    static GridColumn flag(const QString& field, const QString& caption, bool editable = false);
    static GridColumn dateTime(const QString& field, const QString& caption);
    static GridColumn date(const QString& field, const QString& caption);
};

// The role under which a cell tells its editor how many characters it takes (0: any).
inline constexpr int MaxLengthRole = Qt::UserRole + 40;

// The texts "是"/"否" for 'Y'/'N'.
QList<QPair<QString, QString>> YesNoChoices();

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);

    // Without columns every column of the data set is shown, read-only, under its name.
    void setDataSet(db::DataSet* dataSet);
    void setColumns(QList<GridColumn> columns);
    db::DataSet* dataSet() const { return dataSet_; }
    const QList<GridColumn>& columns() const { return columns_; }
    // The model column of a field, -1 when it is not shown.
    int columnOf(const QString& field) const;
    // Holds every text column to the size of its column in the table the rows are written to.
    void limitTo(db::ColumnFacts& facts, const QString& table);
    // Nothing can be edited while read-only, whatever the columns say.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    // The data set was reloaded or rows were added or removed outside the model.
    void reload();
    // The text a cell shows.
    QString displayText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A value of the row was changed through the model.
    void rowEdited(int row, const QString& field);

private:
    int dataColumn(int column) const;
    db::DataSet* dataSet_ = nullptr;
    QList<GridColumn> columns_;
    bool readOnly_ = false;
};

// The editor delegate of the grids: a line editor takes no more characters than its cell's
// column holds (MaxLengthRole).
class DataSetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tarn::ui
