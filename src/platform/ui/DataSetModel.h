// A table model over a db::DataSet, for grids (QTableView) of the edit and query forms.
//
// The model shows the columns it is given, in that order, each with its caption; a value can
// be shown as a text of a list (a stored code and its text) or, for a flag, as a check box
// ('Y' ticked). Edits go straight into the data set's change log; the owner writes them when
// `rowEdited` tells it to (or later, as a set). A number column takes numbers only (an
// integer column whole numbers), a date column a day and time (stored as a QDateTime, the
// form the queries compare, whatever type the database returned) and a text column no more
// characters than it holds: any other value is refused (`valueRefused`, which the grid says
// to the operator) and the old value stays. The data set is not owned: after the owner
// reloads it, call reload(); after the owner changed values of one row, refreshRow() (the
// views keep their cursor).
#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QStyledItemDelegate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include "platform/ui/ValueKinds.h"

namespace tarn::db { class ColumnFacts; class DataSet; }

namespace tarn::ui {

// The decimals a quantity column shows (GridColumn::quantity): a stock figure that drifted in
// its fourth decimal (48.3999) reads as the quantity it stands for.
inline constexpr int QuantityDecimals = 2;

struct GridColumn {
    enum class Kind { Text, Choice, Flag, DateTime, Date, Number };

    QString field;    // column of the data set (regardless of case)
    QString caption;
    Kind kind = Kind::Text;
    bool editable = false;
    // Choice: stored value -> text shown; a value not in the list is shown as it is.
    QList<QPair<QString, QString>> choices;
    // Flag: what a ticked box stores, and what an unticked one does.
    QString checked = QStringLiteral("Y");
    QString unchecked = QStringLiteral("N");
    // Text: the characters the column holds (0: any number); longer texts are refused.
    int maxLength = 0;
    // Number: whole numbers only.
    bool integer = false;
    // Number: the digits shown after the point (a quantity's, an amount's); -1: the default, at
    // most NumberShownDecimals without trailing zeros (a whole number shows none). Either way a
    // sum's binary noise (1998.3999999999978) is never shown.
    int decimals = -1;
    // A blank is refused: the row needs a value here (the end of a reported work).
    bool required = false;

    static GridColumn text(const QString& field, const QString& caption, bool editable = false);
    static GridColumn choice(const QString& field, const QString& caption,
                             QList<QPair<QString, QString>> choices, bool editable = false);
    static GridColumn flag(const QString& field, const QString& caption, bool editable = false);
    // A flag whose box stores other values than 'Y' / 'N' (a line's state: 'NEW' ticked).
    static GridColumn tick(const QString& field, const QString& caption, const QString& ticked,
                           const QString& unticked, bool editable = false);
    static GridColumn dateTime(const QString& field, const QString& caption);
    static GridColumn date(const QString& field, const QString& caption);
    static GridColumn number(const QString& field, const QString& caption, bool editable = false, bool integer = false);
    // A quantity: a number shown with QuantityDecimals fixed decimals.
    static GridColumn quantity(const QString& field, const QString& caption, bool editable = false);
    // The column shown with a fixed number of decimals: GridColumn::number(...).withDecimals(2).
    GridColumn withDecimals(int digits) const;

    // Flag: whether a stored value ticks the box (its ticked value, blanks and case aside).
    bool isTicked(const QVariant& value) const;
    // Flag: the value a box stores for a check state.
    QString tickValue(bool ticked) const { return ticked ? checked : unchecked; }
};

// The role under which a cell tells its editor how many characters it takes (0: any).
inline constexpr int MaxLengthRole = Qt::UserRole + 40;
// The role under which a cell tells its editor its number kind (int of NumberKind).
inline constexpr int NumberKindRole = Qt::UserRole + 41;
// The role under which a cell tells its editor that it holds a day and time (int of
// GridColumn::Kind: Date or DateTime; anything else for no date), whatever type its value has.
inline constexpr int DateKindRole = Qt::UserRole + 42;
// The role under which an editable cell tells that writing it writes the database at once (a
// list's column written at once, the rows of a form that posts each edit): what is typed there
// is saved by a close that ends the typing, and the questions before it say so.
inline constexpr int WritesAtOnceRole = Qt::UserRole + 43;

// The texts "是"/"否" for 'Y'/'N'.
QList<QPair<QString, QString>> YesNoChoices();

// The value a cell of the column stores for a typed one: a number of the column's kind, a
// day and time of a date column, a text no longer than the column holds, a value where the
// column is required; else the refusal (and no value).
NumberRead AcceptCellValue(const GridColumn& column, const QVariant& typed);
// The DateKindRole of a column: its kind when it is a date column, else Kind::Text.
int DateKindOf(const GridColumn& column);
// Whether a value to store is the one a cell shows (of a date column: the same moment, also
// when the database gave it as text).
bool SameCellValue(const GridColumn& column, const QVariant& shown, const QVariant& stored);
// The value a cell of the column stores for what its editor gives under a role: for a flag
// 'Y' or the column's unchecked value from a check state, else AcceptCellValue of the edit
// value. Nothing for a role the column is not edited by, or for a refused value, which is
// handed to `refused`.
std::optional<QVariant> StoredCellValue(const GridColumn& column, const QVariant& value, int role,
                                        const std::function<void(ValueRefusal)>& refused);
// Holds every text column to the size of its column in the table, and makes a text column
// over a number column a number column of its kind, one over a date or time column a date-time
// column (columns not in the table stay as they are).
void LimitColumnsTo(QList<GridColumn>& columns, db::ColumnFacts& facts, const QString& table);

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);

    // Without columns every column of the data set is shown, read-only, under its name.
    void setDataSet(db::DataSet* dataSet);
    void setColumns(QList<GridColumn> columns);
    // Null once the data set is gone, though it was never taken back.
    db::DataSet* dataSet() const { return rows(); }
    const QList<GridColumn>& columns() const { return columns_; }
    // The model column of a field, -1 when it is not shown.
    int columnOf(const QString& field) const;
    // Holds every text column to the size of its column in the table the rows are written to;
    // a text column over a number column of the table becomes a number column of its kind.
    void limitTo(db::ColumnFacts& facts, const QString& table);
    // Nothing can be edited while read-only, whatever the columns say.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    // Switches single editable columns read-only and back (a line's state, a parameter of
    // the function decides which cells may be typed into now); the columns' own setting stays.
    void setFieldReadOnly(const QString& field, bool readOnly);
    bool isFieldReadOnly(const QString& field) const;
    // The owner writes each edited row to the database as it is edited (rowEdited posts it):
    // a cell typed and not yet written is saved by the close (WritesAtOnceRole).
    void setWritesAtOnce(bool atOnce) { writesAtOnce_ = atOnce; }
    // The data set was reloaded or rows were added or removed outside the model.
    void reload();
    // Values of one row were changed outside the model: the views show them again, their
    // current row, selection and scroll position stay.
    void refreshRow(int row);
    // Writes a value of any column of the data set (shown or not) into a row, as an editor
    // outside the grid (the row's inspector) does; the views show the row again. Refused
    // like a cell (valueRefused) when the value does not suit a shown column. `rowEdited`
    // is not emitted: the editor tells its owner itself.
    bool setFieldValue(int row, const QString& field, const QVariant& value);
    // The owner refused a value written into the row by a rule of its function and put the
    // value it holds back, having said why (a quantity over its tolerance): the views show the
    // row again, and a grid writing that value keeps the cell's editor, as for a refused value.
    void putBack(int row, const QString& field);
    // The text a cell shows.
    QString displayText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column title's tooltip (Qt::ToolTipRole), kept by field so that it stays with its
    // column when the columns are set again; other roles are refused.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A value of the row was changed through the model.
    void rowEdited(int row, const QString& field);
    // A value was refused (not a number, not a whole number, too long); the old one stays.
    void valueRefused(int row, const QString& field, tarn::ui::ValueRefusal refusal);
    // The owner put a value of the row back (putBack).
    void valuePutBack(int row, const QString& field);

private:
    db::DataSet* rows() const { return lifetime_.expired() ? nullptr : dataSet_; }
    int dataColumn(int column) const;
    // The value to store for a typed one in a column (refused: emitted, nothing returned).
    std::optional<QVariant> accepted(int row, const GridColumn& column, const QVariant& value);
    db::DataSet* dataSet_ = nullptr;
    std::weak_ptr<const void> lifetime_;
    QList<GridColumn> columns_;
    bool readOnly_ = false;
    bool writesAtOnce_ = false;
    QStringList readOnlyFields_;   // lower case
    QHash<QString, QString> titleHints_;   // by field in lower case
};

// The editor delegate of the grids: a line editor takes no more characters than its cell's
// column holds (MaxLengthRole); a number cell (NumberKindRole) is edited as the text of its
// number with all its decimals, a date cell (DateKindRole) as the text of its day and time,
// whatever type the database gave its value, and what is typed goes to the model, which
// refuses what is no number of the column's kind or no day and time. An editor left as it
// was opened writes nothing: a stored value the cell would refuse is not refused untouched.
// A delegate notes what its editor showed when it was given its cell's value; the editor has
// been changed when it shows other than that (one never noted counts as changed once open).
void NoteEditorOpened(QWidget* editor);
bool EditorChanged(const QWidget* editor);

class DataSetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // A line editor is at least as wide as the text it edits.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void fillEditor(QWidget* editor, const QModelIndex& index) const;
};

} // namespace tarn::ui
