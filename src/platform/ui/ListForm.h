// The list form: a filter bar (date range, state, code/name text, "查询"), a grid of the rows
// found, 打印 and 输出; a double click (or Enter) on a row opens the document of the row in
// its document form, through the services that open forms by class.
//
//   TfrmStockDocList::TfrmStockDocList(TdmUpdata& dm, QWidget* parent) : ListForm(FormContextOf(dm), parent)
//   {
//       filterBar()->setDateField("DOC_DATE", "单据日期");
//       filterBar()->setTextFields({"DOC_CODE", "NOTE"}, "单号/说明");
//       setColumns({GridColumn::text("DOC_CODE", "单号"), GridColumn::date("DOC_DATE", "日期")});
//       setListQuery("SELECT ID, DOC_CODE, DOC_DATE, NOTE FROM inv_docs", {}, "ID");
//       setDocumentClass("TfrmStockDoc");
//       runQuery();
//   }
//
// The filter's fields are columns of the list's query (the conditions are applied around
// it). Rows are read page by page as the grid scrolls (PagedQueryModel). A query that takes
// long to give its first rows (heavy joins and sums) runs on a worker instead
// (setBackgroundQuery): the form stays usable, shows progress and can cancel, and a cancelled
// query leaves the rows shown before.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KitForm.h"
#include <QVariantList>

class QToolButton;

namespace tarn::ui {

class BoundConditions;
class FilterBar;
class GridView;
class PagedQueryModel;

class ListForm : public KitForm {
    Q_OBJECT
public:
    explicit ListForm(FormContext ctx, QWidget* parent = nullptr);
    ~ListForm() override;

    FilterBar* filterBar() const { return filter_; }
    GridView* grid() const { return grid_; }
    QToolButton* printButton() const { return print_; }
    QToolButton* exportButton() const { return export_; }

    // --- What the form fills in ---------------------------------------------------------------
    void setColumns(QList<GridColumn> columns);
    // The query of the list: one SELECT without ORDER BY (values bound to its '?'), and a
    // column of its result that is unique and never null (the document's key).
    void setListQuery(const QString& select, const QVariantList& values, const QString& keyColumn);
    // Runs the query on a worker with progress and cancel, reading every row at once.
    void setBackgroundQuery(bool background);
    bool backgroundQuery() const { return background_; }
    // The form class a double click opens; its DocumentForm walks the list's rows.
    void setDocumentClass(const QString& className) { documentClass_ = className; }

    // --- Actions ---------------------------------------------------------------------------------
    // "查询": reads the rows of the filter. In the background, true when the run started.
    bool runQuery();
    void printList();
    void exportList();
    // Opens the document of a row (a source row of the grid's model).
    QWidget* openDocument(int sourceRow);

    int rowCount() const;
    QVariant keyOfRow(int sourceRow) const;
    // The source row of a key, a paged list read up to it or re-anchored at it; -1 when no
    // row has it.
    int rowOfKey(const QVariant& key);
    QVariant valueOfRow(int sourceRow, const QString& field) const;
    // The keys of the rows read, in the order the grid shows them.
    QVariantList keysShown() const;

signals:
    // The rows of a query are shown.
    void rowsShown();
    // A row was opened (also when no document class is set).
    void rowOpened(const QVariant& key);

protected:
    // The statement of the filter: by default the list's query with the conditions around it.
    virtual QString queryText(const BoundConditions& conditions) const;
    virtual QVariantList queryValues(const BoundConditions& conditions) const;
    void updateActions();

private:
    FilterBar* filter_ = nullptr;
    GridView* grid_ = nullptr;
    QToolButton* print_ = nullptr;
    QToolButton* export_ = nullptr;
    PagedQueryModel* paged_ = nullptr;
    DataSetModel* rowsModel_ = nullptr;
    db::DataSet rows_;
    QList<GridColumn> columns_;
    QString select_;
    QVariantList values_;
    QString keyColumn_;
    QString documentClass_;
    bool background_ = false;
};

} // namespace tarn::ui
