// What the shipment, punctuality and closed-order windows share: a list whose statement is built
// by the window at each query, "查询" routed to the window's own handler, titles that choose the
// column searched, and read-only grids of pages beside the list.
#pragma once
#include "platform/db/DataSet.h"
#include "sales/queries/TQueryListForm.h"
#include <functional>

class QLineEdit;

namespace tarn {
class TdmUpdata;
}

namespace tarn::ui {
class DataSetModel;
}

namespace tarn::sales {

class TShipmentListForm : public TQueryListForm {
    Q_OBJECT
public:
    TShipmentListForm(TdmUpdata& dm, QWidget* parent);

protected:
    // "查询" of the filter bar runs `handler` instead of the base's query.
    void routeQuery(std::function<void()> handler);
    // A title click on `grid` (showing `columns`) gives the clicked column's field to `clicked`.
    void onTitleClick(ui::GridView* grid, QList<ui::GridColumn> columns, std::function<void(const QString& field)> clicked);
    // The filter bar's text box as the search box `boxName` of `column`, "查询" named `buttonName`
    // and routed to `handler`; 输出 hidden.
    QLineEdit* searchBox(const QString& column, const QString& boxName, const QString& buttonName,
                         std::function<void()> handler);
    // The column searched: the filter bar's caption and the box held to the column of `table`.
    void showSearch(const SearchLabel& label, QLineEdit* box, const QString& table);
    // A summary page whose rows follow the current row: `show` runs when the page is turned to
    // and when the row changes while it is shown (not while a query reads the rows anew).
    void followOnPage(ui::GridView* page, std::function<void()> show);
    // Runs a query of the list and its pages, the pages not following rows until it is shown.
    void runFollowedQuery();
    // The text of a search label: a message, or the label's own text.
    QString labelText(const SearchLabel& label) const;
    // The box is held to the size of the column it searches.
    void holdToColumn(QLineEdit* box, const QString& table, const QString& column);
    // A read-only grid filling `page`, showing `rows`.
    ui::GridView* pageGrid(QWidget* page, const QString& name, db::DataSet& rows, QList<ui::GridColumn> columns,
                           ui::DataSetModel** model);

    TdmUpdata& dm_;

private:
    bool followRows_ = true;
};

} // namespace tarn::sales
