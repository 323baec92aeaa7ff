/*
 * Shows the rows of one query in a grid and holds what the operator types until save() writes it
 * through the ListEdits object in one transaction. The usual order is setColumns(), setEdits(),
 * setEditable(), then setQuery(). Without a connection there is no rows model, and the methods
 * that need it do nothing or return an empty result. Rows given to and taken from callers are rows
 * of the model, not positions in the view, which may differ.
 */
#include "platform/ui/EditableGrid.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/ValueKinds.h"
#include <QItemSelectionModel>
#include <QVBoxLayout>

namespace tarn::ui {

namespace {
// The fallback serves when the context has no message source or the source has no text for the
// key.
QString Message(const FormContext& ctx, const char* key, const QString& fallback)
{
    const QString text = ctx.message ? ctx.message(QStringLiteral("FormKit"), QString::fromLatin1(key)) : QString();
    return text.isEmpty() ? fallback : text;
}
} // namespace

EditableGrid::EditableGrid(FormContext ctx, const QString& name, QWidget* parent) : QWidget(parent), ctx_(std::move(ctx))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new GridView(this);
    grid_->setObjectName(name);
    // Read-only until setEditable() opens a column, which it does only with the edit right.
    grid_->setReadOnly(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(grid_);
    if (!ctx_.conn)
        return;
    rows_ = new ListRowsModel(*ctx_.conn, this);
    connect(rows_, &PagedQueryModel::fetchFailed, this, [this](const QString& message) {
        if (ctx_.op)
            ctx_.op->showError(message);
    });
    connect(rows_, &ListRowsModel::valueRefused, this, [this](int, const QString& field, ValueRefusal refusal) {
        // The refusal names the field; the operator should see the column's caption and its length
        // limit. A field without a shown column is named as it is, with length 0.
        const int column = rows_->columnOf(field);
        const bool shown = column >= 0 && column < rows_->columns().size();
        ValueMessenger::of(ctx_).refuse(refusal, shown ? rows_->columns().at(column).caption : field,
                                        shown ? rows_->columns().at(column).maxLength : 0);
    });
    grid_->setSourceModel(rows_);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit currentRowChanged(current.isValid() ? grid_->sourceRow(current.row()) : -1); });
}

void EditableGrid::setColumns(QList<GridColumn> columns)
{
    if (!rows_)
        return;
    rows_->setColumns(std::move(columns));
    // The limits need both the columns and the table of the edits. setColumns(), setEdits() and
    // setEditable() each apply them once both are there, so the order of these calls is free.
    if (edits_ && rows_->hasEditableColumns())
        rows_->limitTo(ctx_.conn->columnFacts(), edits_->table());
}

void EditableGrid::setEdits(ListEdits* edits)
{
    edits_ = edits;
    if (edits_ && rows_ && rows_->hasEditableColumns())
        rows_->limitTo(ctx_.conn->columnFacts(), edits_->table());
}

void EditableGrid::setEditable(const QString& field)
{
    if (!rows_ || !ctx_.rights.canEdit)
        return;
    rows_->setEditable(field, ListWrite::OnSave);
    if (edits_)
        rows_->limitTo(ctx_.conn->columnFacts(), edits_->table());
    grid_->setReadOnly(false);
    grid_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
}

bool EditableGrid::setQuery(const QString& select, const QVariantList& values, const QString& keyColumn,
                            const QString& orderBy)
{
    if (!rows_)
        return false;
    try {
        rows_->setQuery(select, values, keyColumn);
        // Kept only after the query succeeded, so clear() builds on a statement that has run.
        select_ = select;
        values_ = values;
        key_ = keyColumn;
        // An unknown or hidden order column is passed over, and the rows stay in the order the
        // query gave them. The sort stays inside the try because it may read the database too.
        const int column = orderBy.isEmpty() ? -1 : rows_->columnOf(orderBy);
        if (column >= 0 && column < rows_->columns().size())
            rows_->sort(column, Qt::AscendingOrder);
    } catch (const db::DbError& e) {
        if (ctx_.op)
            ctx_.op->showError(e.message());
        return false;
    }
    if (rows_->rowCount() > 0)
        grid_->setCurrentSourceRow(0);
    else
        emit currentRowChanged(-1);
    // With no row to make current, listeners are told -1 so that they let go of the row shown
    // before.
    return true;
}

void EditableGrid::clear()
{
    if (rows_ && !select_.isEmpty()) {
        try {
            // Wrapping the last query with a false condition empties the grid but keeps its result
            // columns. The values are still passed, since the inner statement keeps its
            // placeholders. select_ itself is not changed, so repeated calls do not nest.
            rows_->setQuery(QStringLiteral("SELECT * FROM (%1) q WHERE 1 = 0").arg(select_), values_, key_);
        } catch (const db::DbError& e) {
            if (ctx_.op)
                ctx_.op->showError(e.message());
        }
    }
    emit currentRowChanged(-1);
}

bool EditableGrid::hasHeldEdits() const
{
    return rows_ && rows_->hasHeldValues();
}

void EditableGrid::dropHeld()
{
    if (rows_)
        rows_->dropHeld();
}

bool EditableGrid::save()
{
    if (!hasHeldEdits())
        return true;
    // Values are held but cannot be written: false tells the caller that they are still there.
    if (!edits_ || !ctx_.rights.canEdit)
        return false;
    // A copy, since the rows are refreshed below while the list is still being walked.
    const std::vector<HeldListValue> held = rows_->heldValues();
    try {
        db::Transaction tx(*ctx_.conn);
        for (const HeldListValue& h : held)
            edits_->writeValue(*ctx_.conn, h.key, h.field, h.value);
        // An exception from any write skips the commit, so one refused value keeps back all of
        // them.
        tx.commit();
    } catch (const db::DbError& e) {
        // Nothing was written; the values stay on screen to be corrected and saved again.
        if (ctx_.op)
            ctx_.op->showError(Message(ctx_, "MSG04", QStringLiteral("保存失败：")) + e.message());
        return false;
    }
    // A separate try: the values are committed by now, and an error while reading rows must not be
    // reported as a failed save. A row no longer shown (-1) is skipped; one that cannot be read
    // again takes the typed value.
    try {
        for (const HeldListValue& h : held) {
            const int row = rows_->rowOfKey(h.key);
            if (row >= 0 && !rows_->readRowAgain(row))
                rows_->setRowValue(row, h.field, h.value);
        }
    } catch (const db::DbError&) {
        // Written; the rows show the values typed until they are read again.
    }
    // Dropped last, after the rows carry the saved values; left held, they would be written again
    // by the next save().
    rows_->dropHeld();
    return true;
}

void EditableGrid::setCellColors(std::function<QColor(int row, const QString& field)> rule)
{
    if (!rows_)
        return;
    // The model knows columns by number; the rule gets the field name, so it does not depend on
    // the column order.
    rows_->setCellColor([this, rule = std::move(rule)](int row, int column) {
        return rule(row, rows_->fieldOf(column));
    });
}

QVariantList EditableGrid::keys()
{
    QVariantList out;
    if (!rows_)
        return out;
    // The model reads its rows in pages; without this the list would hold only the keys read so
    // far.
    rows_->fetchAll();
    for (int r = 0; r < rows_->rowCount(); ++r)
        out << rows_->key(r);
    return out;
}

QVariant EditableGrid::value(int row, const QString& field) const
{
    return rows_ ? rows_->value(row, field) : QVariant();
}

int EditableGrid::rowCount() const
{
    return rows_ ? rows_->rowCount() : 0;
}

int EditableGrid::currentRow() const
{
    const QModelIndex current = grid_->currentIndex();
    return current.isValid() ? grid_->sourceRow(current.row()) : -1;
}

} // namespace tarn::ui
