// The list form's second detail: the rows of the detail's current row.
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/ListRowsModel.h"
#include <QItemSelectionModel>
#include <QSplitter>

namespace tarn::ui {

// Without a connection or a detail grid nothing is built. The grid, its model and the signal
// connections are made on the first call alone; a later call only replaces the columns, the query
// and its fields, and reads again.
void ListForm::setSubDetail(QList<GridColumn> columns, const QString& select, const QString& keyColumn,
                            const QStringList& fields)
{
    if (!context().conn || !detail_)
        return;
    if (!subDetail_) {
        subDetail_ = new GridView(split_);
        subDetail_->setObjectName(QStringLiteral("gridSubDetail"));
        subDetail_->setReadOnly(true);
        split_->addWidget(subDetail_);
        split_->setStretchFactor(2, 1);
        subDetailRows_ = new ListRowsModel(*context().conn, this);
        connect(subDetailRows_, &PagedQueryModel::fetchFailed, this, [this](const QString& message) { op().showError(message); });
        // Serves the columns in AtOnce mode. When it returns false the model repaints the cell
        // from the value read.
        subDetailRows_->setWriter([this](int row, const QString& field, const QVariant& value) {
            return writeSubDetailAtOnce(row, field, value);
        });
        connect(subDetailRows_, &ListRowsModel::valueRefused, this,
                [this](int, const QString& field, ValueRefusal refusal) { sayRefusalIn(*subDetailRows_, field, refusal); });
        subDetail_->setSourceModel(subDetailRows_);
        // After the detail grid's own handlers: its rows and cursor are the new ones.
        connect(detail_->proxy(), &QAbstractItemModel::modelReset, this, &ListForm::readSubDetail);
        connect(detail_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ListForm::readSubDetail);
    }
    subDetailRows_->setColumns(std::move(columns));
    subSelect_ = select;
    subKeyColumn_ = keyColumn;
    subFields_ = fields;
    keepLayout(*subDetail_);
    // Read now, because the detail may already stand on a row and would send no signal for it.
    readSubDetail();
}

void ListForm::readSubDetail()
{
    if (!subDetailRows_ || subSelect_.isEmpty())
        return;
    // A row of the source model, not the position shown after sorting, as detailRows_ counts in
    // source rows.
    const int row = detail_->currentSourceRow();
    QVariantList values;
    // The values go by position: one for each entry of subFields_, in that order, so the fields
    // must be listed in the order in which the select takes its values.
    for (const QString& field : std::as_const(subFields_))
        values << (row < 0 ? QVariant() : detailRows_->value(row, field));
    // Without a detail row every value is NULL, which no row equals.
    guarded([&] { subDetailRows_->setQuery(subSelect_, values, subKeyColumn_); });
}

} // namespace tarn::ui
