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
//
// Options (docs/forms.md, "List options"): a detail grid under the list with the lines of the
// current row (setDetail); editable columns written through a data object at once or on
// 保存 (setEdits, setEditable); "全选" / "全不选" over every row the query selects
// (setTickColumn); ticks that live only in the window (setEditable with ListWrite::InWindow,
// keysTickedInWindow); pages beside the list that follow the current row (addPage); inputs of
// the form in a row above the grid (addInput); a read-only inspector of the current row under
// the grid (setRowInspector); buttons of the form in the base's button row with their rules
// (addButton); and the rows an action works on (chosenKeys, selection); a second result page
// beside the list's grid with rows of its own query, which the pages follow while it is shown
// (addResultPage, setResultQuery). Editing and ticks need the paged list (no background query)
// and, unless kept in the window, the edit right.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListRowsModel.h"
#include <QVariantList>
#include <functional>

class QHBoxLayout;
class QSplitter;
class QTabWidget;
class QToolButton;

namespace tarn::ui {

class BoundConditions;
class FilterBar;
class GridView;
class PagedQueryModel;
class RowInspector;
struct InspectorRow;

// When a button of the form is enabled: the rights it needs, and whether the current row
// allows it (its state). Every button is disabled while a long run works.
struct ListButtonRule {
    bool needsEdit = false;
    bool needsAdd = false;     // the advanced right
    bool needsRow = false;     // a current row
    // The current row's state allows it (implies needsRow).
    std::function<bool(int sourceRow)> rowAllows;
};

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

    // Reads the rows of the last query again from its first row (after an action changed them).
    void readAgain();

    // --- Options -------------------------------------------------------------------------------
    // A detail grid under the list: the lines of the current row, read by key when the row
    // changes (paged as the list is). `select`: one SELECT without ORDER BY whose single '?'
    // is bound to the current row's key; `keyColumn`: a unique, non-null column of its rows.
    // The grid (named "gridDetail") keeps its layout; its totals are the grid's own.
    void setDetail(QList<GridColumn> columns, const QString& select, const QString& keyColumn);
    GridView* detailGrid() const { return detail_; }
    PagedQueryModel* detailModel() const { return detailRows_; }

    // The data object that writes the editable columns (not owned; it outlives the form).
    void setEdits(ListEdits* edits);
    // A shown column the operator edits (a tick, a quantity, a text), written through the data
    // object at once (one statement per change, the row read back) or on 保存 (every held
    // value in one transaction), or kept in the window and never written (InWindow: no data
    // object nor edit right needed; a new query starts again from the values read). Call
    // after setColumns and setEdits.
    void setEditable(const QString& field, ListWrite mode);
    // The keys of the rows whose flag column kept in the window is ticked ('Y'), in the order
    // they were first ticked.
    QVariantList keysTickedInWindow(const QString& field) const;
    // "保存": writes the held values in one transaction; a failure writes nothing, says why and
    // keeps them. True when nothing is held afterwards.
    bool saveEdits();
    bool hasHeldEdits() const;
    QToolButton* saveButton() const { return save_; }
    ListRowsModel* listRows() const { return paged_; }

    // A flag column of the list that "全选" / "全不选" set on every row the query selects (one
    // statement under the list's conditions); editable at once unless set otherwise.
    void setTickColumn(const QString& field);
    // Ticks (or unticks) every row of the last query, then reads the list again from its first row.
    bool setAllTicks(bool ticked);
    QToolButton* tickAllButton() const { return tickAll_; }
    QToolButton* untickAllButton() const { return untickAll_; }

    // A page beside the list (a picture, a chart, a second grid of the current row), shown
    // in tabs at the right of the grid; `showRow` fills it for a source row of the list (-1:
    // none) when the row changes while the page is shown, or when the page is shown. Its
    // grids keep their layouts.
    using RowShown = std::function<void(int sourceRow)>;
    void addPage(QWidget* page, const QString& caption, RowShown showRow);
    QTabWidget* pages() const { return pages_; }

    // An input of the form (a choice, a text) with its caption, in a row of inputs above the
    // grid, after those added before. The form connects it; the row shows once it has one.
    void addInput(const QString& caption, QWidget* input);
    QWidget* inputRow() const { return inputs_; }

    // A read-only inspector of the current row under the list (over the detail, if any): the
    // rows' fields are columns of the list's query, shown for the current row as it changes;
    // with no current row every editor is empty.
    RowInspector* setRowInspector(const QList<InspectorRow>& rows);
    RowInspector* rowInspector() const { return inspector_; }

    // A second result page: the list's grid and a grid of other rows found by the same search
    // become two tabs (`listCaption`, `caption`). Its rows come from its own query
    // (setResultQuery), which runQuery runs after the list's, paged as the list (not with a
    // background query); its first row is current after every query. The pages beside the
    // list (addPage) and their `showRow` follow the current row of the result page shown, and
    // are filled again for the other page's row when the operator turns to it; 打印 and 输出
    // take the grid shown. The grid is named "gridResult" and keeps its layout.
    GridView* addResultPage(const QString& listCaption, const QString& caption, QList<GridColumn> columns);
    // One SELECT without ORDER BY and a unique, non-null column of its rows (their order).
    void setResultQuery(const QString& select, const QVariantList& values, const QString& keyColumn);
    GridView* resultGrid() const { return result_; }
    PagedQueryModel* resultRows() const { return resultRows_; }
    QTabWidget* resultPages() const { return results_; }
    // The second result page is the one shown.
    bool resultPageShown() const;
    // The grid shown (the list's, or the second result page's), its current source row and a
    // value of one of its rows: what a page beside the list shows.
    GridView* shownGrid() const;
    int shownRow() const;
    QVariant valueOfShownRow(int sourceRow, const QString& field) const;

    // Colours of the cells' texts, of the list and of the detail grid: `rule` gives the colour
    // of a field of a source row (an invalid one keeps the grid's), from the row's values
    // only (valueOfRow, detailModel()->value), since it is asked while the grid paints; a
    // figure that needs a statement goes into the list's query (ListFormColors.cpp).
    using CellColorRule = std::function<QColor(int sourceRow, const QString& field)>;
    void setCellColors(CellColorRule rule);
    void setDetailCellColors(CellColorRule rule);

    // A button of the form in the base's button row (before 打印 and 输出).
    QToolButton* addButton(const QString& objectName, const QString& text, std::function<void()> clicked,
                           ListButtonRule rule = {});

    // The keys of the rows the operator chose (a selected cell), else of the current row, in
    // the order the grid shows them.
    QVariantList chosenKeys() const;
    // The chosen keys and the statement of the rows listed (the last query's).
    ListSelection selection() const;
    int currentRow() const;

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
    // Another row (or none: -1) became current.
    void currentRowChanged(int sourceRow);
    // A row was opened (also when no document class is set).
    void rowOpened(const QVariant& key);

protected:
    // The statement of the filter: by default the list's query with the conditions around it.
    virtual QString queryText(const BoundConditions& conditions) const;
    virtual QVariantList queryValues(const BoundConditions& conditions) const;
    void updateActions();
    // Held values are asked about (FormKit MSG01): yes saves them, no keeps the form open.
    void closeEvent(QCloseEvent* event) override;

private:
    struct Page {
        QWidget* widget = nullptr;
        RowShown showRow;
        QVariant shownKey;
        bool shown = false;
    };
    struct Button {
        QToolButton* button = nullptr;
        ListButtonRule rule;
    };
    QToolButton* barButton(const QString& objectName, const QString& text);
    void rowsReset();
    // Shows the current row (the first when none is current) in the detail and the pages.
    void showCurrentRow();
    void followRow();
    void readDetail(const QVariant& key);
    void showPage(int index, bool force);
    void resultRowsReset();
    void followShownRow();
    bool writeAtOnce(int row, const QString& field, const QVariant& value);
    bool writeRefused() const;
    void sayRefusal(const QString& field, ValueRefusal refusal);

    FilterBar* filter_ = nullptr;
    GridView* grid_ = nullptr;
    QToolButton* print_ = nullptr;
    QToolButton* export_ = nullptr;
    QHBoxLayout* bar_ = nullptr;
    QSplitter* split_ = nullptr;       // the list (with its pages) over the detail
    QSplitter* listArea_ = nullptr;    // the grid and its pages side by side
    ListRowsModel* paged_ = nullptr;
    DataSetModel* rowsModel_ = nullptr;
    db::DataSet rows_;
    QList<GridColumn> columns_;
    QString select_;
    QVariantList values_;
    QString keyColumn_;
    QString documentClass_;
    bool background_ = false;
    QString lastSelect_;               // the last query run, with its conditions
    QVariantList lastValues_;

    GridView* detail_ = nullptr;
    PagedQueryModel* detailRows_ = nullptr;
    QString detailSelect_;
    QString detailKeyColumn_;
    QVariant detailKey_;
    bool detailRead_ = false;

    ListEdits* edits_ = nullptr;
    QToolButton* save_ = nullptr;
    QString tickField_;
    QToolButton* tickAll_ = nullptr;
    QToolButton* untickAll_ = nullptr;

    QTabWidget* pages_ = nullptr;
    std::vector<Page> pageList_;
    QTabWidget* results_ = nullptr;
    GridView* result_ = nullptr;
    PagedQueryModel* resultRows_ = nullptr;
    QString resultSelect_;
    QVariantList resultValues_;
    QString resultKeyColumn_;
    QWidget* inputs_ = nullptr;
    RowInspector* inspector_ = nullptr;
    std::vector<Button> buttons_;
    int lastRow_ = -2;
    bool rowsStale_ = true;
};

} // namespace tarn::ui
