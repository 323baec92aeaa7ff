// The detail grid's editable cells: the lines of the current row, written through a data
// object of the lines' table as the list's own editable columns are (ListForm.cpp).
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"

#include <QSet>
#include <QToolButton>

namespace tarn::ui {

void ListForm::setDetailEdits(ListEdits* edits)
{
    detailEdits_ = edits;
    if (detailEdits_ && detailRows_ && context().conn && detailRows_->hasEditableColumns())
        detailRows_->limitTo(context().conn->columnFacts(), detailEdits_->table());
    updateActions();
}

void ListForm::setDetailEditable(const QString& field, ListWrite mode)
{
    if (!detailRows_)
        return;
    detailRows_->setEditable(field, mode);
    if (detailEdits_ && context().conn)
        detailRows_->limitTo(context().conn->columnFacts(), detailEdits_->table());
    detail_->setReadOnly(!rights().canEdit && mode != ListWrite::InWindow && detail_->isReadOnly());
    if (mode == ListWrite::OnSave && !save_) {
        save_ = barButton(QStringLiteral("btnSave"), QStringLiteral("保存"));
        save_->setToolTip(QStringLiteral("保存列表中的修改"));
        connect(save_, &QToolButton::clicked, this, [this] {
            if (endTyping())
                saveEdits();
        });
    }
    updateActions();
}

bool ListForm::detailEditing() const
{
    return rights().canEdit && detailEdits_ && detailRows_;
}

bool ListForm::hasHeldDetailEdits() const
{
    return detailRows_ && detailRows_->hasHeldValues();
}

bool ListForm::writeDetailAtOnce(int row, const QString& field, const QVariant& value)
{
    if (!detailEditing() || !context().conn || writeRefused())
        return false;
    try {
        detailEdits_->writeValue(*context().conn, detailRows_->key(row), field, value);
    } catch (const db::ValueTooLong&) {
        sayRefusalIn(*detailRows_, field, ValueRefusal::TooLong);
        return false;
    } catch (const db::DbError& e) {
        op().showError(kitMessage(QStringLiteral("MSG04"), QStringLiteral("保存失败：")) + e.message());
        // The cell keeps the text refused, to be corrected, as for a number it cannot read.
        if (detail_)
            detail_->refuseTyped();
        return false;
    }
    // The line as the database holds it now (the data object may have written it otherwise
    // than typed, or others changed it meanwhile).
    guarded([&] {
        if (!detailRows_->readRowAgain(row))
            detailRows_->setRowValue(row, field, value);
    });
    return true;
}

std::vector<HeldListValue> ListForm::writeHeldDetail(db::Connection& conn)
{
    if (!hasHeldDetailEdits() || !detailEdits_)
        return {};
    std::vector<HeldListValue> held = detailRows_->heldValues();
    for (const HeldListValue& h : held)
        detailEdits_->writeValue(conn, h.key, h.field, h.value);
    return held;
}

void ListForm::readBackWritten(ListRowsModel& rows, const std::vector<HeldListValue>& written)
{
    // Only the rows read so far; a row the query no longer has shows what was written.
    QSet<QString> readBack;
    QSet<QString> gone;
    for (const HeldListValue& h : written) {
        const int row = rows.rowOfKey(h.key);
        if (row < 0)
            continue;
        const QString id = h.key.toString();
        if (!readBack.contains(id)) {
            readBack.insert(id);
            if (!rows.readRowAgain(row))
                gone.insert(id);
        }
        if (gone.contains(id))
            rows.setRowValue(row, h.field, h.value);
    }
}

void ListForm::readBackDetail(const std::vector<HeldListValue>& written)
{
    if (!detailRows_ || written.empty())
        return;
    // The lines of other rows are read when their row is shown again.
    guarded([&] { readBackWritten(*detailRows_, written); });
    detailRows_->dropHeld();
}

} // namespace tarn::ui
