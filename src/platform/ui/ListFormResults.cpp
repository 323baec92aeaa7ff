// The list base's second result page (ListForm::addResultPage): a grid of rows of another
// query beside the list's, in tabs; the pages beside the list follow the grid shown.
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PagedQueryModel.h"
#include <QItemSelectionModel>
#include <QSplitter>
#include <QTabWidget>

namespace tarn::ui {

// Puts a second grid in a tab next to the list's and keeps the pages beside the list on the row of
// the grid in front. A cursor move, a model reset or a tab change ends in followShownRow, which
// shows the current page again. shownRow and valueOfShownRow choose between the two grids by
// resultPageShown, so a row number holds only while the same tab stays in front.
GridView* ListForm::addResultPage(const QString& listCaption, const QString& caption, QList<GridColumn> columns)
{
    if (!context().conn)
        return nullptr;
    if (!result_) {
        resultTabs(listCaption);
        result_ = new GridView(results_);
        result_->setObjectName(QStringLiteral("gridResult"));
        result_->setReadOnly(true);
        result_->setSelectionBehavior(QAbstractItemView::SelectRows);
        resultRows_ = new PagedQueryModel(*context().conn, this);
        connect(resultRows_, &PagedQueryModel::fetchFailed, this, [this](const QString& message) { op().showError(message); });
        result_->setSourceModel(resultRows_);
        // Index 1 is right after the list's own tab, even when paged result pages were added
        // earlier.
        results_->insertTab(1, result_, caption);
        connect(result_->proxy(), &QAbstractItemModel::modelReset, this, &ListForm::resultRowsReset);
        connect(result_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
            if (resultPageShown())
                followShownRow();
        });
    }
    // A later call keeps the grid and its tab and replaces just the columns; its captions change
    // nothing.
    resultRows_->setColumns(std::move(columns));
    keepLayout(*result_);
    return result_;
}

void ListForm::setResultQuery(const QString& select, const QVariantList& values, const QString& keyColumn)
{
    resultSelect_ = select;
    resultValues_ = values;
    resultKeyColumn_ = keyColumn;
}

bool ListForm::resultPageShown() const
{
    return results_ && results_->currentWidget() == result_;
}

QTabWidget* ListForm::resultTabs(const QString& listCaption)
{
    if (!results_) {
        results_ = new QTabWidget(listArea_);
        results_->setObjectName(QStringLiteral("resultPages"));
        // The tabs take the grid's place before addTab reparents it; afterwards indexOf would no
        // longer find it in the splitter.
        listArea_->insertWidget(listArea_->indexOf(grid_), results_);
        results_->addTab(grid_, listCaption);
        // Connected after the first addTab, which itself makes a tab current and would emit the
        // signal.
        connect(results_, &QTabWidget::currentChanged, this, &ListForm::followShownRow);
        connect(results_, &QTabWidget::currentChanged, this, &ListForm::fillShownWidget);
        connect(results_, &QTabWidget::currentChanged, this, &ListForm::updateActions);
    }
    return results_;
}

// With a paged result page in front this returns that page's grid, while shownRow still gives the
// list's row.
GridView* ListForm::shownGrid() const
{
    if (results_)
        if (auto* shown = qobject_cast<GridView*>(results_->currentWidget()))
            return shown;
    return grid_;
}

int ListForm::shownRow() const
{
    return resultPageShown() ? result_->currentSourceRow() : currentRow();
}

QVariant ListForm::valueOfShownRow(int sourceRow, const QString& field) const
{
    if (!resultPageShown())
        return valueOfRow(sourceRow, field);
    if (sourceRow < 0 || sourceRow >= resultRows_->rowCount())
        return {};
    return resultRows_->value(sourceRow, field);
}

void ListForm::resultRowsReset()
{
    // Setting the cursor emits currentRowChanged, which does the following; with no rows nothing
    // moves, so the other branch follows row -1 itself.
    if (result_->currentSourceRow() < 0 && resultRows_->rowCount() > 0)
        result_->setCurrentSourceRow(result_->sourceRow(0));   // followed through the selection
    else if (resultPageShown())
        followShownRow();
}

void ListForm::followShownRow()
{
    if (pages_)
        showPage(pages_->currentIndex(), false);
}

} // namespace tarn::ui
