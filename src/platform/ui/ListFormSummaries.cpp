// The list base's summary pages and pages of the form's own among its result tabs
// (ListForm::addSummaryPage, addResultWidget): figures over the rows a search finds, read whole
// with the list's query, and what the form draws of them.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/UiLog.h"
#include <QTabWidget>

namespace tarn::ui {

// The page starts empty; its rows arrive through showSummaries or readSummaryNow. The grid
// returned is the handle by which the other summary methods find the page again.
GridView* ListForm::addSummaryPage(const QString& listCaption, const QString& name, const QString& caption,
                                   QList<GridColumn> columns)
{
    QTabWidget* tabs = resultTabs(listCaption);
    Summary summary;
    summary.grid = new GridView(tabs);
    summary.grid->setObjectName(name);
    summary.grid->setReadOnly(true);
    summary.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // On the heap, because the model is given this address: it must stay the same when the Summary
    // is moved into summaries_ and when that vector grows.
    summary.rows = std::make_unique<db::DataSet>();
    summary.model = new DataSetModel(this);
    summary.model->setReadOnly(true);
    summary.model->setColumns(std::move(columns));
    summary.model->setDataSet(summary.rows.get());
    summary.grid->setSourceModel(summary.model);
    tabs->addTab(summary.grid, caption);
    keepLayout(*summary.grid);
    GridView* grid = summary.grid;
    summaries_.push_back(std::move(summary));
    return grid;
}

// A second call replaces the first read. A grid that addSummaryPage did not return matches no
// entry, and the read is dropped.
void ListForm::setSummaryRead(GridView* page, SummaryRead read)
{
    for (Summary& summary : summaries_)
        if (summary.grid == page)
            summary.read = std::move(read);
}

void ListForm::setSummaryQuery(GridView* page, const QString& select, const QVariantList& values)
{
    // The select and values are captured as copies, since the read runs later, on whatever
    // connection it is handed.
    setSummaryRead(page, [select, values](db::Connection& conn) {
        db::DataSet rows;
        rows.load(conn, select, values);
        return rows;
    });
}

// The pointer outlives a new read, because fresh rows are assigned into the same DataSet; its
// contents change then. An unknown page gives nullptr.
const db::DataSet* ListForm::summaryRows(const GridView* page) const
{
    for (const Summary& summary : summaries_)
        if (summary.grid == page)
            return summary.rows.get();
    return nullptr;
}

std::vector<ListForm::SummaryRead> ListForm::summaryReads() const
{
    // Pages without a read contribute an empty function, so that index k here still means
    // summaries_[k] when the results reach showSummaries.
    std::vector<SummaryRead> reads;
    for (const Summary& summary : summaries_)
        reads.push_back(summary.read);
    return reads;
}

// Works only on its arguments and not on the form's members, so it can run away from the window
// with another connection. betweenReads is called before each read and once after the last: three
// reads make four calls. It stands outside the try, so an exception from it ends the whole
// reading.
std::vector<db::DataSet> ListForm::ReadSummaries(db::Connection& conn, const std::vector<SummaryRead>& reads,
                                                 const std::function<void()>& betweenReads)
{
    std::vector<db::DataSet> sums(reads.size());
    for (size_t k = 0; k < reads.size(); ++k) {
        betweenReads();
        if (!reads[k])
            continue;
        try {
            sums[k] = reads[k](conn);
        } catch (const db::DbError& e) {
            // The list stands without it: the page stays empty.
            qCWarning(lcUi) << "summary page" << k << "not read:" << e.what();
        }
    }
    betweenReads();
    return sums;
}

void ListForm::showSummaries(std::vector<db::DataSet>& rows)
{
    // Stops at the shorter of the two, so a page added after the reads were collected keeps what
    // it has.
    for (size_t k = 0; k < summaries_.size() && k < rows.size(); ++k) {
        *summaries_[k].rows = std::move(rows[k]);
        // The rows were exchanged behind the model's pointer, so it must be told before the grid
        // is asked for its rows.
        summaries_[k].model->reload();
        GridView* grid = summaries_[k].grid;
        // Position 0 as shown is turned into its source row, so the cursor lands on the top line
        // even when the grid is sorted.
        if (summaries_[k].rows->rowCount() > 0)
            grid->setCurrentSourceRow(grid->sourceRow(0));
    }
    // Sent once all the pages have their new rows, and before the form's own pages draw, so a
    // handler can prepare figures for them.
    emit summariesShown();
    for (ResultWidget& widget : resultWidgets_)
        if (widget.fill)
            widget.fill();
}

// False means that the page has no read, that there is no connection, or that the read failed.
bool ListForm::readSummaryNow(GridView* page)
{
    for (Summary& summary : summaries_) {
        if (summary.grid != page || !summary.read || !context().conn)
            continue;
        // Read into a local set first: if the read fails, the page keeps its former rows.
        db::DataSet rows;
        if (!guarded([&] { rows = summary.read(*context().conn); }))
            return false;
        *summary.rows = std::move(rows);
        summary.model->reload();
        if (summary.rows->rowCount() > 0)
            page->setCurrentSourceRow(page->sourceRow(0));
        // Only the widget in view is redrawn here, while showSummaries fills them all.
        fillShownWidget();
        return true;
    }
    return false;
}

void ListForm::addResultWidget(QWidget* page, const QString& listCaption, const QString& caption,
                               std::function<void()> fill)
{
    resultTabs(listCaption)->addTab(page, caption);
    // fill may be empty for a page that draws itself; the places that call it test for that.
    resultWidgets_.push_back({page, std::move(fill)});
}

void ListForm::showResultPage(QWidget* page)
{
    // indexOf gives -1 for a widget that is not among the tabs, and the current page then stays.
    if (results_ && results_->indexOf(page) >= 0)
        results_->setCurrentWidget(page);
}

void ListForm::fillShownWidget()
{
    if (!results_)
        return;
    for (ResultWidget& widget : resultWidgets_)
        if (widget.page == results_->currentWidget() && widget.fill)
            widget.fill();
}

bool ListForm::gridPageShown() const
{
    // Without result tabs the answer is true, as no other kind of page can be in front.
    return !results_ || qobject_cast<GridView*>(results_->currentWidget()) != nullptr;
}

} // namespace tarn::ui
