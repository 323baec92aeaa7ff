// The list base's further paged result pages (ListForm::addPagedResultPage): grids of rows of
// their own queries, read page by page as they scroll, in the result tabs.
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PagedQueryModel.h"
#include <QTabWidget>

namespace tarn::ui {

// Adds tabs of read-only rows beside the list, each grid with a model of its own, and fills them
// in two steps. setPagedResultQuery only stores the statement, values and key column;
// readPagedResults later runs what is stored. The grid returned on adding a page is the handle by
// which the other calls find its entry.
GridView* ListForm::addPagedResultPage(const QString& listCaption, const QString& name, const QString& caption,
                                       QList<GridColumn> columns)
{
    if (!context().conn)
        return nullptr;
    // Must come first: it creates results_ on first use, and the grid below takes that as its
    // parent.
    resultTabs(listCaption);
    auto* grid = new GridView(results_);
    grid->setObjectName(name);
    grid->setReadOnly(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* rows = new PagedQueryModel(*context().conn, this);
    connect(rows, &PagedQueryModel::fetchFailed, this, [this](const QString& message) { op().showError(message); });
    rows->setColumns(std::move(columns));
    grid->setSourceModel(rows);
    results_->addTab(grid, caption);
    keepLayout(*grid);
    pagedResults_.push_back({grid, rows, {}, {}, {}});
    return grid;
}

void ListForm::setPagedResultQuery(GridView* page, const QString& select, const QVariantList& values, const QString& keyColumn)
{
    for (PagedResult& p : pagedResults_)
        if (p.grid == page) {
            p.select = select;
            p.values = values;
            p.keyColumn = keyColumn;
        }
}

PagedQueryModel* ListForm::pagedResultRows(const GridView* page) const
{
    for (const PagedResult& p : pagedResults_)
        if (p.grid == page)
            return p.rows;
    return nullptr;
}

void ListForm::readPagedResults()
{
    // A page given no statement yet is passed over and keeps the rows it has.
    for (PagedResult& p : pagedResults_)
        if (!p.select.isEmpty())
            guarded([&] { p.rows->setQuery(p.select, p.values, p.keyColumn); });
}

} // namespace tarn::ui
