// The second detail's editable cells: rows of the detail's current row (the material of an
// order line), written at once through a data object of their table, as the detail's are
// (ListFormDetailEdits.cpp).
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"

namespace tarn::ui {

void ListForm::setSubDetailEdits(ListEdits* edits)
{
    subDetailEdits_ = edits;
    if (subDetailEdits_ && subDetailRows_ && context().conn && subDetailRows_->hasEditableColumns())
        subDetailRows_->limitTo(context().conn->columnFacts(), subDetailEdits_->table());
}

void ListForm::setSubDetailEditable(const QString& field)
{
    if (!subDetailRows_)
        return;
    subDetailRows_->setEditable(field, ListWrite::AtOnce);
    if (subDetailEdits_ && context().conn)
        subDetailRows_->limitTo(context().conn->columnFacts(), subDetailEdits_->table());
    subDetail_->setReadOnly(!rights().canEdit);
}

bool ListForm::writeSubDetailAtOnce(int row, const QString& field, const QVariant& value)
{
    if (!rights().canEdit || !subDetailEdits_ || !context().conn || writeRefused())
        return false;
    try {
        subDetailEdits_->writeValue(*context().conn, subDetailRows_->key(row), field, value);
    } catch (const db::ValueTooLong&) {
        sayRefusalIn(*subDetailRows_, field, ValueRefusal::TooLong);
        return false;
    } catch (const db::DbError& e) {
        op().showError(kitMessage(QStringLiteral("MSG04"), QStringLiteral("保存失败：")) + e.message());
        // The cell keeps the text refused, to be corrected, as for a number it cannot read.
        if (subDetail_)
            subDetail_->refuseTyped();
        return false;
    }
    // The row as the database holds it now: the data object may have written it otherwise.
    guarded([&] {
        if (!subDetailRows_->readRowAgain(row))
            subDetailRows_->setRowValue(row, field, value);
    });
    return true;
}

} // namespace tarn::ui
