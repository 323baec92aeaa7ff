/*
 * Gives the shipment query windows their common behaviour on top of TQueryListForm. A window sends
 * the filter bar's query signal to its own handler, lets a title click choose the searched column,
 * and fills extra pages with read-only grids. Pages that follow the current row share followRows_,
 * which is switched off while a query replaces the rows and on again once the results are shown.
 */
#include "sales/shipments/TShipmentListForm.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::sales {

TShipmentListForm::TShipmentListForm(TdmUpdata& dm, QWidget* parent)
    : TQueryListForm(FormContextOf(dm), parent), dm_(dm)
{
    printButton()->hide();
}

void TShipmentListForm::routeQuery(std::function<void()> handler)
{
    // Drops every earlier connection of this signal to the form, the last routed handler included.
    // Without it one click would run several queries.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, [handler = std::move(handler)] { handler(); });
}

void TShipmentListForm::onTitleClick(ui::GridView* grid, QList<ui::GridColumn> columns,
                                     std::function<void(const QString& field)> clicked)
{
    // The rows stand in the order found; a title click chooses the column searched.
    grid->setSortingEnabled(false);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [columns = std::move(columns), clicked = std::move(clicked)](int section) {
                // The section number indexes columns directly, so the list must have the same
                // order as the grid's columns.
                if (section >= 0 && section < columns.size())
                    clicked(columns.at(section).field);
            });
}

QLineEdit* TShipmentListForm::searchBox(const QString& column, const QString& boxName, const QString& buttonName,
                                        std::function<void()> handler)
{
    filterBar()->setTextFields({column}, QStringLiteral("查询内容"));
    QLineEdit* box = filterBar()->textEdit();
    box->setObjectName(boxName);
    filterBar()->queryButton()->setObjectName(buttonName);
    routeQuery(std::move(handler));
    exportButton()->hide();
    return box;
}

void TShipmentListForm::showSearch(const SearchLabel& label, QLineEdit* box, const QString& table)
{
    filterBar()->setTextFields({label.column}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(labelText(label));
    holdToColumn(box, table, label.column);
}

void TShipmentListForm::followOnPage(ui::GridView* page, std::function<void()> show)
{
    connect(resultPages(), &QTabWidget::currentChanged, this, [this, page, show] {
        if (resultPages()->currentWidget() == page)
            show();
    });
    connect(this, &ui::ListForm::currentRowChanged, this, [this, page, show] {
        if (followRows_ && resultPages()->currentWidget() == page)
            show();
    });
    // Either signal marks the end of reading, and from then on row changes refresh the page again.
    connect(this, &ui::ListForm::summariesShown, this, [this] { followRows_ = true; });
    connect(&longRun(), &ui::LongRun::finished, this, [this] { followRows_ = true; });
}

void TShipmentListForm::runFollowedQuery()
{
    // Must be cleared before runQuery, since row changes during the reading would otherwise run
    // show for rows about to be replaced.
    followRows_ = false;
    // When runQuery returns false, following resumes at once instead of waiting for an end signal.
    if (!runQuery())
        followRows_ = true;
}

QString TShipmentListForm::labelText(const SearchLabel& label) const
{
    return label.section.isEmpty() ? label.text : dm_.GetMsg(label.section, label.text);
}

void TShipmentListForm::holdToColumn(QLineEdit* box, const QString& table, const QString& column)
{
    guarded([&] {
        const int size = dm_.Data_01().columnFacts().maxLength(table, column);
        // A length of 0 or less means no usable limit, so the box goes back to 32767, the default
        // of QLineEdit.
        box->setMaxLength(size > 0 ? size : 32767);
    });
}

ui::GridView* TShipmentListForm::pageGrid(QWidget* page, const QString& name, db::DataSet& rows,
                                          QList<ui::GridColumn> columns, ui::DataSetModel** model)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new ui::GridView(page);
    grid->setObjectName(name);
    auto* rowsModel = new ui::DataSetModel(page);
    rowsModel->setColumns(std::move(columns));
    rowsModel->setDataSet(&rows);
    rowsModel->setReadOnly(true);
    grid->setSourceModel(rowsModel);
    grid->setReadOnly(true);
    layout->addWidget(grid);
    // Callers that don't need the model pass null.
    if (model)
        *model = rowsModel;
    return grid;
}

} // namespace tarn::sales
