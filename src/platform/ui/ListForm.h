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
// FormContextOf(dm) reads the rights loaded for the function being opened, so it serves only
// while that function's own form is built. A window built later (on a click) takes the opener's
// context(), or, for a function whose rights and code the opener hands over,
//
//   new TfrmStockDocList(dm, FormContextOf(dm, rights, code), parent)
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
// (addResultPage, setResultQuery); editable cells of the detail grid written through a data
// object of the detail's table, at once or with the list's own 保存 (setDetailEdits,
// setDetailEditable); further result pages of figures over the rows found, read with the
// list (on the worker with a background query), and pages of the form's own among them such as
// a chart (addSummaryPage, setSummaryQuery, addResultWidget). Editing and ticks need the paged
// list (no background query) and, unless kept in the window, the edit right.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PassingState.h"
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSplitter;
class QTabWidget;
class QToolButton;

namespace tarn::ui {

class BoundConditions;
class FilterBar;
class FlowLayout;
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
    std::function<bool(int sourceRow)> rowAllows{};
    // A condition of the form's own, asked whenever the buttons are updated (a right the
    // base does not know, a setting): false disables the button.
    std::function<bool()> formAllows{};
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
    // changes (paged as the list is). `select`: one SELECT without ORDER BY whose '?' are each
    // bound to the current row's key; `keyColumn`: a unique, non-null column of its rows.
    // The grid (named "gridDetail") keeps its layout; its totals are the grid's own.
    void setDetail(QList<GridColumn> columns, const QString& select, const QString& keyColumn);
    // The column of the current row bound to the detail's '?' instead of the list's key (a list
    // keyed by its row numbers whose detail follows a column of its rows).
    void setDetailParameter(const QString& field) { detailField_ = field; }
    // The detail grid right of the list instead of under it (a list of codes whose lines are
    // wide, as items and their vendors' shares).
    void setDetailBeside(bool beside);
    GridView* detailGrid() const { return detail_; }
    PagedQueryModel* detailModel() const { return detailRows_; }
    ListRowsModel* detailRows() const { return detailRows_; }
    // A second detail grid under the detail ("gridSubDetail"): the rows of the detail's current
    // row (the operations of a plan row), read whenever that row changes. `select`'s '?' are
    // bound in order to the current detail row's `fields`; no detail row reads nothing.
    // ListFormSubDetail.cpp.
    void setSubDetail(QList<GridColumn> columns, const QString& select, const QString& keyColumn,
                      const QStringList& fields);
    GridView* subDetailGrid() const { return subDetail_; }
    PagedQueryModel* subDetailModel() const { return subDetailRows_; }
    ListRowsModel* subDetailRows() const { return subDetailRows_; }
    // Editable cells of the second detail, written at once through a data object of its rows'
    // table (not owned), the row read back; refusals and failures are said as for the
    // detail's. Call after setSubDetail (ListFormSubDetailEdits.cpp).
    void setSubDetailEdits(ListEdits* edits);
    void setSubDetailEditable(const QString& field);
    // Further levels under the second detail (the readings of a check record under the
    // records of an operation): each a read-only grid under the one above it, holding the
    // rows of that grid's current row and read whenever it changes; `select`'s '?' are bound
    // in order to that row's `fields` (no row reads nothing). Returns the level's grid, named
    // `name`, which keeps its layout. `beside`: at the right of the grid above instead of under
    // it (narrow levels sharing one row). Call after setSubDetail (ListFormDetailLevels.cpp).
    GridView* addDetailLevel(const QString& name, QList<GridColumn> columns, const QString& select,
                             const QString& keyColumn, const QStringList& fields, bool beside = false);
    // The grid and the rows of a level, in the order added (null past the last).
    GridView* detailLevelGrid(int level) const;
    ListRowsModel* detailLevelRows(int level) const;

    // The data object that writes the detail's editable cells (not owned; it outlives the
    // form): the detail's rows are its table's, found by the detail's key column.
    void setDetailEdits(ListEdits* edits);
    // A shown column of the detail the operator edits, as setEditable does for the list's:
    // written at once (the line read back), held by the line's key until 保存 (which writes
    // the list's and the detail's held values in one transaction; held lines of another row
    // stay held while the operator moves along the list), or kept in the window. Refusals and
    // failures are said as for the list's columns. Call after setDetail and setDetailEdits.
    void setDetailEditable(const QString& field, ListWrite mode);
    // Runs with a row's key before its lines are read: a form that brings the lines up to
    // date first (one statement) does it here. A database error is shown and the lines are
    // read as they are.
    void setBeforeDetailRead(std::function<void(const QVariant& key)> prepare) { beforeDetail_ = std::move(prepare); }
    // The values bound to the detail's '?', in order, for a row's key, where the statement
    // needs more than the key (the date range of the filter the list was read with); asked at
    // every read of the lines. Unset: every '?' takes the key (ListFormDetailValues.cpp).
    using DetailValues = std::function<QVariantList(const QVariant& key)>;
    void setDetailValues(DetailValues values);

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
    // Ticks (or unticks) a flag column kept in the window on every row of the query, all read
    // first ("全选" / "全不选" of ticks that are never saved; ListFormTicks.cpp).
    void tickAllInWindow(const QString& field, bool ticked);
    // "保存": writes the held values in one transaction; a failure writes nothing, says why and
    // keeps them. True when nothing is held afterwards.
    bool saveEdits();
    // Held values of the list or of its detail.
    bool hasHeldEdits() const;
    // Held values are asked about as on closing (FormKit MSG01), also when the list is a page
    // of a window that closes: yes saves them, no keeps the window open.
    bool mayClose() override;
    bool hasUnsavedWork() override;
    // Held values the close asks about (not a close that saves them).
    bool asksOnClose() override;
    // A list whose close writes its held values without asking (a monitor's): the questions
    // before a close say so, and a text typed and refused holds the close before them (said).
    void setCloseSaves(bool saves) { closeSaves_ = saves; }
    QString keptOnClose() override;
    bool holdsClose(QString* why = nullptr) override;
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
    // The pages follow the current line of the detail instead (the picture of a line's item):
    // their callbacks get the detail's source row (-1: none); after every read of the lines
    // the first line is current. Call after setDetail.
    void setPagesFollowDetail(bool follow);
    int detailCurrentRow() const;

    // An input of the form (a choice, a text) with its caption, in a row of inputs above the
    // grid, after those added before. The form connects it; the row shows once it has one.
    void addInput(const QString& caption, QWidget* input);
    QWidget* inputRow() const { return inputs_; }

    // A read-only inspector of the current row under the list (over the detail, if any): the
    // rows' fields are columns of the list's query, shown for the current row as it changes;
    // with no current row every editor is empty.
    RowInspector* setRowInspector(const QList<InspectorRow>& rows);
    RowInspector* rowInspector() const { return inspector_; }
    // The same inspector as a page beside the list (addPage) instead of under it, for a list
    // whose lines need the height (ListFormPages.cpp).
    RowInspector* setRowInspectorPage(const QString& caption, const QList<InspectorRow>& rows);
    // A page beside the list holding a grid of other rows (named `name`, keeping its layout):
    // `select`'s '?' are bound in order to `fields` of the row the pages follow (the list's
    // current row, or the detail's with setPagesFollowDetail); no row reads nothing. Read
    // when the page is shown and whenever that row changes while it is.
    GridView* addQueryPage(const QString& name, const QString& caption, QList<GridColumn> columns,
                           const QString& select, const QString& keyColumn, const QStringList& fields);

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
    // Further result pages read page by page as the grid scrolls, as the second result page is
    // (rows too many to read whole, such as a long history): each a tab after those before it,
    // its grid named `name` and keeping its layout. Its query (one SELECT without ORDER BY and a
    // unique, non-null column of its rows) runs with the list's, not with a background query;
    // 打印 and 输出 take its grid while it is shown; the pages beside the list do not follow its
    // rows (ListFormPagedResults.cpp).
    GridView* addPagedResultPage(const QString& listCaption, const QString& name, const QString& caption,
                                 QList<GridColumn> columns);
    void setPagedResultQuery(GridView* page, const QString& select, const QVariantList& values, const QString& keyColumn);
    PagedQueryModel* pagedResultRows(const GridView* page) const;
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

    // Further result pages (ListFormSummaries.cpp). A summary page is a grid of figures over
    // the rows the search finds (totals per customer, a trend by day), a tab after the list's
    // and the second result page's. Its rows are read whole with every query: in the list's run
    // on the worker with a background query, else right after the list's. A summary that cannot
    // be read stays empty (the log says why). 打印 and 输出 take its grid while it is shown.
    // `name`: the grid's object name, under which it keeps its layout.
    GridView* addSummaryPage(const QString& listCaption, const QString& name, const QString& caption,
                             QList<GridColumn> columns);
    // How a summary's rows are read, on the worker's connection or the window's: a copy is
    // taken at each query, so it captures values, never the form.
    using SummaryRead = std::function<db::DataSet(db::Connection&)>;
    void setSummaryRead(GridView* page, SummaryRead read);
    // The common case: one SELECT with its ORDER BY and its bound values.
    void setSummaryQuery(GridView* page, const QString& select, const QVariantList& values);
    // Reads one summary page again now, on the window's connection (a trend that follows the
    // current row of another page); false (said) when it failed.
    bool readSummaryNow(GridView* page);
    // The rows a summary page shows (null for a grid that is none).
    const db::DataSet* summaryRows(const GridView* page) const;
    // A page of the form's own among the result pages (a chart of a summary): `fill` runs after
    // every query, and when the page is turned to. 打印 and 输出 are disabled while it is shown.
    void addResultWidget(QWidget* page, const QString& listCaption, const QString& caption, std::function<void()> fill);
    // Turns the result tabs to a page (the list's grid, a result page, a summary or a widget).
    void showResultPage(QWidget* page);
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

    // What the detail and pages show may hold its row (a document typed into on a page that
    // follows the list): `mayLeave` is asked before they follow another row than the one they
    // show (a click, a key, a find, a sort, the rows read again) and before a query reads other
    // rows; it leaves the row (saves, asks, drops with a word) or refuses. Refused, the row stays
    // current and selected (after a click, also once the grid has finished its own move),
    // nothing follows the other row and the query does not run (ListFormRowLeave.cpp).
    void setRowLeave(std::function<bool()> mayLeave);
    // The key of the row the detail and pages show (null: none).
    QVariant followedKey() const { return followedKey_; }
    // Before a form changes the list's query from an input of its own (a box typed into): the
    // row shown is left (asked once), or false and the form puts its input back.
    bool leaveShownRow() { return leaveFollowedRow(); }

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
    // The summary pages show the rows of the last query.
    void summariesShown();

protected:
    // The statement of the filter: by default the list's query with the conditions around it.
    virtual QString queryText(const BoundConditions& conditions) const;
    virtual QVariantList queryValues(const BoundConditions& conditions) const;
    void updateActions();
    // Held values are asked about (FormKit MSG01): yes saves them, no keeps the form open.

private:
    // The stretch of the list and the detail grid, by where the detail stands.
    void ShareSplit();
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
    struct Summary {
        GridView* grid = nullptr;
        DataSetModel* model = nullptr;
        std::unique_ptr<db::DataSet> rows;
        SummaryRead read;
    };
    struct ResultWidget {
        QWidget* page = nullptr;
        std::function<void()> fill;
    };
    QTabWidget* resultTabs(const QString& listCaption);
    std::vector<SummaryRead> summaryReads() const;
    // Reads every summary (a failed one empty); between them a cancelled run stops.
    static std::vector<db::DataSet> ReadSummaries(db::Connection& conn, const std::vector<SummaryRead>& reads,
                                                  const std::function<void()>& betweenReads);
    void showSummaries(std::vector<db::DataSet>& rows);
    void fillShownWidget();
    bool gridPageShown() const;
    QToolButton* barButton(const QString& objectName, const QString& text);
    void rowsReset();
    // Shows the current row (the first when none is current) in the detail and the pages.
    void showCurrentRow();
    void followRow();
    // The row the detail and pages show may be left for `row` (asked of setRowLeave's check);
    // refused, the cursor goes back to it.
    // The row followed may change after the question (the row current then is followed).
    bool mayFollow(int& row);
    void keepFollowedRow();
    // The row of the key (the row shown) current and alone selected again once the grid has
    // finished its own move, read up to when it must be.
    void placeLater(const QVariant& key);
    // The cursor put on a source row of the row shown (-1: none), asking nothing.
    void placeFollowedRow(int row);
    // The row shown is no longer among the list's rows after a refused move.
    void followedRowGone();
    void resetBegins();
    void resetDone();
    // Runs the check of setRowLeave (the Asking pass): whether the row was left; none when the
    // form went while it asked.
    std::optional<bool> askLeave();
    // Before a query: the row shown is left, or the query does not run.
    bool leaveFollowedRow();
    void readDetail(const QVariant& key);
    void showPage(int index, bool force);
    void resultRowsReset();
    void followShownRow();
    bool writeAtOnce(int row, const QString& field, const QVariant& value);
    bool writeRefused() const;
    void sayRefusal(const QString& field, ValueRefusal refusal);
    // The detail's editable cells (ListFormDetailEdits.cpp).
    bool writeDetailAtOnce(int row, const QString& field, const QVariant& value);
    void sayRefusalIn(const ListRowsModel& rows, const QString& field, ValueRefusal refusal);
    bool detailEditing() const;
    bool hasHeldDetailEdits() const;
    // A cell of a column whose values are held until saved is being typed: once written it is a
    // held value, which the close asks about.
    bool typesHeldValue() const;
    // Writes the detail's held values inside the caller's transaction.
    std::vector<HeldListValue> writeHeldDetail(db::Connection& conn);
    // Shows the rows written as the database holds them (one read per row).
    static void readBackWritten(ListRowsModel& rows, const std::vector<HeldListValue>& written);
    // Shows the lines written as the database holds them, and forgets them as held.
    void readBackDetail(const std::vector<HeldListValue>& written);

    FilterBar* filter_ = nullptr;
    GridView* grid_ = nullptr;
    QToolButton* print_ = nullptr;
    QToolButton* export_ = nullptr;
    FlowLayout* bar_ = nullptr;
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
    bool closeSaves_ = false;
    QString lastSelect_;               // the last query run, with its conditions
    QVariantList lastValues_;

    GridView* detail_ = nullptr;
    ListRowsModel* detailRows_ = nullptr;
    void readSubDetail();
    struct DetailLevel {
        GridView* grid = nullptr;
        ListRowsModel* rows = nullptr;
        QString select;
        QString keyColumn;
        QStringList fields;
    };
    void readDetailLevel(size_t level);
    std::vector<DetailLevel> levels_;
    GridView* subDetail_ = nullptr;
    ListRowsModel* subDetailRows_ = nullptr;
    ListEdits* subDetailEdits_ = nullptr;
    bool writeSubDetailAtOnce(int row, const QString& field, const QVariant& value);
    QString subSelect_;
    QString subKeyColumn_;
    QStringList subFields_;
    ListEdits* detailEdits_ = nullptr;
    std::function<void(const QVariant&)> beforeDetail_;
    DetailValues detailValues_;
    QVariantList detailValuesOf(const QVariant& key) const;
    QString detailSelect_;
    QString detailKeyColumn_;
    QString detailField_;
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
    std::vector<Summary> summaries_;
    struct PagedResult {
        GridView* grid = nullptr;
        PagedQueryModel* rows = nullptr;
        QString select;
        QVariantList values;
        QString keyColumn;
    };
    std::vector<PagedResult> pagedResults_;
    void readPagedResults();
    std::vector<ResultWidget> resultWidgets_;
    int lastRow_ = -2;
    // The detail and pages read their row anew at the next follow (rows read again, a row left):
    // also without a row leave, so no state of its check.
    bool rowsStale_ = true;
    std::function<bool()> rowLeave_;
    QVariant followedKey_;
    // Where the list stands with the row its detail and pages show (setRowLeave's check).
    // Standing: Following, Left, Holding; passing (entered and left by one call): Rereading,
    // Asking, PuttingBack.
    enum class RowLeave {
        Following,     // the pages show the current row; another row asks the check first
        Left,          // the row shown was left for a query: the next row is followed, unasked
        Holding,       // a refused move waits to be taken back (the row shown is not read yet)
        Rereading,     // the rows are read anew: the row current afterwards is followed later
        Asking,        // the check is open (a question may be): its answer decides what follows
        PuttingBack,   // the cursor goes back to the row shown: asks nothing, follows nothing
    };
    PassingState<RowLeave> leave_{RowLeave::Following};
    // Counts the put-backs asked (placeLater): only the latest runs. Not a state: a later
    // refusal puts the cursor back itself, whatever the state then.
    quint64 putBackTurn_ = 0;
    bool pagesFollowDetail_ = false;
};

} // namespace tarn::ui
