// Pages of the list form that show the current row in another shape: its fields in an
// inspector, or a grid of rows that belong to it.
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include <QScrollArea>

namespace tarn::ui {

RowInspector* ListForm::setRowInspectorPage(const QString& caption, const QList<InspectorRow>& rows)
{
    if (!inspector_) {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("rowInspectorArea"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        inspector_ = new RowInspector;
        inspector_->setObjectName(QStringLiteral("rowInspector"));
        inspector_->setReadOnly(true);
        scroll->setWidget(inspector_);
        inspector_->setRows(rows);
        // The list's row changes bind it (showCurrentRow); the page binds it when shown.
        addPage(scroll, caption, [this](int row) {
            if (pagesFollowDetail_)
                row = currentRow();
            inspector_->bindValues(row, [this, row](const QString& field) {
                return row < 0 ? QVariant() : valueOfRow(row, field);
            });
        });
        return inspector_;
    }
    inspector_->setRows(rows);
    showCurrentRow();
    return inspector_;
}

GridView* ListForm::addQueryPage(const QString& name, const QString& caption, QList<GridColumn> columns,
                                 const QString& select, const QString& keyColumn, const QStringList& fields)
{
    if (!context().conn)
        return nullptr;
    auto* grid = new GridView;
    grid->setObjectName(name);
    grid->setReadOnly(true);
    auto* rows = new PagedQueryModel(*context().conn, grid);
    connect(rows, &PagedQueryModel::fetchFailed, this, [this](const QString& message) { op().showError(message); });
    rows->setColumns(std::move(columns));
    grid->setSourceModel(rows);
    addPage(grid, caption, [this, rows, select, keyColumn, fields](int row) {
        QVariantList values;
        for (const QString& field : fields) {
            if (row < 0)
                values << QVariant();
            else if (pagesFollowDetail_)
                values << detailRows_->value(row, field);
            else
                values << valueOfRow(row, field);
        }
        // Without a row every value is NULL, which no row equals.
        guarded([&] { rows->setQuery(select, values, keyColumn); });
    });
    return grid;
}

} // namespace tarn::ui
