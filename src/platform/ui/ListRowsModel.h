// The rows of a list form: a PagedQueryModel whose chosen columns the operator edits (a tick,
// a quantity, a text).
//
// A value typed is checked as a grid cell is (a number of the column's kind, a text no longer
// than its column: AcceptCellValue); a refused one is said (`valueRefused`) and the cell
// keeps its value. Then, by the column's write mode:
// - ListWrite::AtOnce: the owner's writer writes it now; a failed write leaves the row as it
//   was read, and the cell shows it again;
// - ListWrite::OnSave: the value is held by the row's key (it survives a new query, a sort and
//   further pages), shown in place of the value read, until the owner saves or drops it;
// - ListWrite::InWindow: the value is kept by the row's key like a held one but never written
//   (a tick that lives only in the window); it is neither held nor saved, and the owner reads
//   it with keptValues().
#pragma once
#include "platform/ui/PagedQueryModel.h"
#include <QHash>
#include <functional>
#include <optional>
#include <vector>

namespace tarn::ui {

enum class ListWrite { AtOnce, OnSave, InWindow };

struct HeldListValue {
    QVariant key;
    QString field;
    QVariant value;
};

class ListRowsModel : public PagedQueryModel {
    Q_OBJECT
public:
    // Writes a value of a row at once; false when it failed (the owner said why).
    using Writer = std::function<bool(int row, const QString& field, const QVariant& value)>;

    using PagedQueryModel::PagedQueryModel;

    // A shown column that the operator edits, and when it is written.
    void setEditable(const QString& field, ListWrite mode);
    bool hasEditableColumns() const { return !modes_.isEmpty(); }
    bool isEditable(const QString& field) const { return modes_.contains(field.toLower()); }
    // A value typed into the column is held until saved (ListWrite::OnSave).
    bool holdsColumn(int column) const { return modeOf(column) == ListWrite::OnSave; }
    // Holds the editable columns to the sizes and kinds of the table they are written to.
    void limitTo(db::ColumnFacts& facts, const QString& table);
    void setWriter(Writer writer) { writer_ = std::move(writer); }

    // The held values in the order they were first changed.
    std::vector<HeldListValue> heldValues() const;
    bool hasHeldValues() const { return !held_.isEmpty(); }
    // Forgets the held values (of one field, or all) and shows the rows' values read.
    void dropHeld(const QString& field = {});
    // The values kept in the window (ListWrite::InWindow) of a field, in the order first changed.
    std::vector<HeldListValue> keptValues(const QString& field) const;
    bool isKeptInWindow(const QString& field) const;
    // Forgets the values kept in the window and shows the rows' values read.
    void dropKept();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void valueRefused(int row, const QString& field, tarn::ui::ValueRefusal refusal);
    // A value was held or the held values were dropped.
    void heldChanged();

private:
    static QString heldId(const QVariant& key, const QString& field);
    // The held or kept value of a cell, nullptr when it shows the value read.
    const QVariant* heldValue(const QModelIndex& index, bool* kept = nullptr) const;
    std::optional<ListWrite> modeOf(int column) const;
    void showAll();

    QHash<QString, ListWrite> modes_;          // by lower-case field
    QHash<QString, HeldListValue> held_;       // by heldId
    QStringList heldOrder_;
    QHash<QString, HeldListValue> kept_;       // by heldId: InWindow values
    QStringList keptOrder_;
    Writer writer_;
};

} // namespace tarn::ui
