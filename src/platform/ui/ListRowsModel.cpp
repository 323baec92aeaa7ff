/*
 * Lays the operator's edits over the rows that PagedQueryModel reads. setData checks an input and
 * passes it by the column's mode to the writer or into one of two maps, and data looks in those
 * maps before it falls back to the row read. Both maps go by row key and field, and each has an
 * order list that must change together with it. setEditable has to come before limitTo, which
 * considers only columns already editable.
 */
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/GridFormat.h"
#include <QColor>

namespace tarn::ui {

void ListRowsModel::setEditable(const QString& field, ListWrite mode)
{
    modes_.insert(field.toLower(), mode);
}

void ListRowsModel::limitTo(db::ColumnFacts& facts, const QString& table)
{
    // Only the edited columns: a read-only column may come from another table of the query.
    QList<GridColumn> all = columns();
    // The limits are worked out on copies of the editable columns, which then replace their
    // originals by field name, so the column order and the read-only columns stay as they were.
    QList<GridColumn> edited;
    for (const GridColumn& c : std::as_const(all))
        if (isEditable(c.field))
            edited << c;
    LimitColumnsTo(edited, facts, table);
    for (GridColumn& c : all)
        for (const GridColumn& e : std::as_const(edited))
            if (e.field.compare(c.field, Qt::CaseInsensitive) == 0)
                c = e;
    setColumns(std::move(all));
}

QString ListRowsModel::heldId(const QVariant& key, const QString& field)
{
    // The control character keeps key and field apart: key 1 with field 2x and key 12 with field x
    // would otherwise both give 12x.
    return key.toString() + QChar(0x1f) + field.toLower();
}

std::optional<ListWrite> ListRowsModel::modeOf(int column) const
{
    // Callers pass -1 for an invalid index, which ends here as not editable.
    if (column < 0 || column >= columns().size())
        return std::nullopt;
    const auto it = modes_.constFind(columns().at(column).field.toLower());
    return it == modes_.constEnd() ? std::nullopt : std::optional<ListWrite>(*it);
}

// The pointer leads into the hash, so it must be used before the next insert or removal. kept is
// only ever set to true; the caller initialises it to false.
const QVariant* ListRowsModel::heldValue(const QModelIndex& index, bool* kept) const
{
    if ((held_.isEmpty() && kept_.isEmpty()) || !index.isValid() || index.column() >= columns().size())
        return nullptr;
    const QString id = heldId(key(index.row()), columns().at(index.column()).field);
    if (const auto it = held_.constFind(id); it != held_.constEnd())
        return &it->value;
    const auto it = kept_.constFind(id);
    if (it == kept_.constEnd())
        return nullptr;
    if (kept)
        *kept = true;
    return &it->value;
}

std::vector<HeldListValue> ListRowsModel::keptValues(const QString& field) const
{
    std::vector<HeldListValue> values;
    // The hash has no order of its own, so the list of ids supplies the order of first change.
    for (const QString& id : keptOrder_)
        if (const HeldListValue& v = kept_[id]; v.field.compare(field, Qt::CaseInsensitive) == 0)
            values.push_back(v);
    return values;
}

bool ListRowsModel::isKeptInWindow(const QString& field) const
{
    // A field that was never made editable falls back to AtOnce and so answers false.
    return modes_.value(field.toLower(), ListWrite::AtOnce) == ListWrite::InWindow;
}

void ListRowsModel::dropKept()
{
    if (kept_.isEmpty())
        return;
    kept_.clear();
    keptOrder_.clear();
    showAll();
}

std::vector<HeldListValue> ListRowsModel::heldValues() const
{
    std::vector<HeldListValue> values;
    for (const QString& id : heldOrder_)
        values.push_back(held_.value(id));
    return values;
}

void ListRowsModel::dropHeld(const QString& field)
{
    if (held_.isEmpty())
        return;
    for (auto it = heldOrder_.begin(); it != heldOrder_.end();) {
        // An empty field name matches every entry. erase already returns the next position, so
        // only the other branch advances.
        if (field.isEmpty() || held_.value(*it).field.compare(field, Qt::CaseInsensitive) == 0) {
            held_.remove(*it);
            it = heldOrder_.erase(it);
        } else {
            ++it;
        }
    }
    showAll();
    emit heldChanged();
}

void ListRowsModel::showAll()
{
    // An empty model has no last cell: its row would be -1.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant ListRowsModel::data(const QModelIndex& index, int role) const
{
    const std::optional<ListWrite> mode = modeOf(index.isValid() ? index.column() : -1);
    if (!mode)
        return PagedQueryModel::data(index, role);
    const GridColumn& c = columns().at(index.column());
    // The next four roles depend on the column alone and are answered before any lookup by row
    // key.
    if (role == WritesAtOnceRole)
        return *mode == ListWrite::AtOnce;
    if (role == MaxLengthRole)
        return c.maxLength;
    if (role == NumberKindRole)
        return int(c.kind != GridColumn::Kind::Number ? NumberKind::None
                   : c.integer                        ? NumberKind::Integer
                                                      : NumberKind::Decimal);
    if (role == DateKindRole)
        return DateKindOf(c);
    bool kept = false;
    const QVariant* held = heldValue(index, &kept);
    if (!held)
        return PagedQueryModel::data(index, role);
    switch (role) {
    case Qt::DisplayRole:
        return c.kind == GridColumn::Kind::Flag ? QVariant() : QVariant(CellText(c, *held));
    case Qt::EditRole:
        return *held;
    case Qt::CheckStateRole:
        if (c.kind != GridColumn::Kind::Flag)
            return {};
        return c.isTicked(*held) ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
        // A kept value has the normal colour because it does not wait for a save.
        return kept ? PagedQueryModel::data(index, role) : QVariant(QColor(0x1f, 0x4e, 0xa8));   // not saved yet
    default:
        return PagedQueryModel::data(index, role);
    }
}

Qt::ItemFlags ListRowsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = PagedQueryModel::flags(index);
    if (!modeOf(index.isValid() ? index.column() : -1))
        return f;
    // A flag is made checkable instead of editable, so it is ticked in place and no text editor
    // opens over it.
    return f | (columns().at(index.column()).kind == GridColumn::Kind::Flag ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

// Returns true also when the value equals the one shown, in which case nothing is written or held.
bool ListRowsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const std::optional<ListWrite> mode = modeOf(index.isValid() ? index.column() : -1);
    if (!mode || index.row() >= rowCount())
        return false;
    const GridColumn& c = columns().at(index.column());
    const std::optional<QVariant> read = StoredCellValue(
        c, value, role, [&](ValueRefusal refusal) { emit valueRefused(index.row(), c.field, refusal); });
    if (!read)
        return false;
    const QVariant& stored = *read;
    // Compared with what the cell shows, held values included. If 3 was read and 5 is held, typing
    // 3 counts as a change and is held in turn.
    const QVariant shown = data(index, Qt::EditRole);
    const bool same = c.kind == GridColumn::Kind::Flag ? data(index, Qt::CheckStateRole).toInt() == value.toInt()
                                                        : SameCellValue(c, shown, stored);
    if (same)
        return true;
    // After a successful write no dataChanged is sent from here; bringing the row up to date is
    // left to the writer.
    if (*mode == ListWrite::AtOnce) {
        const bool written = writer_ && writer_(index.row(), c.field, stored);
        if (!written)
            emit dataChanged(index, index);   // the editor's text gives way to the value read
        return written;
    }
    const QString id = heldId(key(index.row()), c.field);
    if (*mode == ListWrite::InWindow) {
        // Only the first change adds to the order. Entering 5 and then 7 leaves one entry, in its
        // first place, with the value 7.
        if (!kept_.contains(id))
            keptOrder_ << id;
        kept_.insert(id, {key(index.row()), c.field, stored});
        emit dataChanged(index, index);
        return true;
    }
    // The same rule as for kept values, but heldChanged follows, so the owner learns that there is
    // something to save.
    if (!held_.contains(id))
        heldOrder_ << id;
    held_.insert(id, {key(index.row()), c.field, stored});
    emit dataChanged(index, index);
    emit heldChanged();
    return true;
}

} // namespace tarn::ui
