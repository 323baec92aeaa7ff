// The data grid of the forms.
//
// A QTableView over any table model (DataSetModel for rows held in memory, PagedQueryModel
// for long lists), with what operators of the forms expect:
// - sort by a click on a column title (again: the other way round);
// - columns that open wide enough for their title and their contents, measured with the
//   grid's fonts on the title and the first rows (until the operator sizes them himself);
// - widths, order, hidden columns and sort kept per form, grid and operator in the local
//   settings (setLayoutStore), and restored when the form opens again;
// - find in the grid (Ctrl+F, F3 for the next row; also find()); in a paged list the
//   database finds the row (PagedQueryModel::find);
// - a totals row under the column titles for chosen columns, over every row of the list
//   (of a paged list: read with its query, one statement for every total column);
// - frozen key columns at the left that stay while the others scroll;
// - copy of the selected cells as TAB-separated text (Ctrl+C, context menu);
// - number and date formats per column;
// - read-only, as the function's rights say (setReadOnly);
// - rows of a PagedQueryModel fetched page by page as the grid scrolls.
//
// The grid puts a GridProxyModel between itself and the source model: model() is that
// proxy, and the row of the grid is not the row of the source once sorted. Forms work with
// source rows: currentSourceRow(), selectedSourceRows(), sourceRowActivated().
//
//   grid->setSourceModel(linesModel);
//   grid->setColumnFormat(linesModel->columnOf("ORDER_QUANTITY"), ColumnFormat::number(2));
//   grid->setTotalColumns({linesModel->columnOf("ORDER_QUANTITY")});
//   grid->setFrozenColumns(2);
//   grid->setReadOnly(!params.GetCanEdit());
//   grid->setLayoutStore(&settings, "frmSaleOrder", "Grid1", params.GetUserName());
#pragma once
#include "platform/ui/ValueKinds.h"
#include "platform/ui/GridFormat.h"
#include "platform/ui/GridColumnGroups.h"
#include "platform/ui/PassingState.h"
#include <QList>
#include <QHash>
#include <QPointer>
#include <QTableView>
#include <QVariant>
#include <functional>

class QLineEdit;
class QTimer;

namespace tarn::ui {

class FormSettingsStore;
class GridHeader;
class GridProxyModel;
class PagedQueryModel;

class GridView : public QTableView {
    Q_OBJECT
public:
    // Rows measured for the opening widths, and the bounds of a measured width in pixels.
    static constexpr int FitSampleRows = 50;
    static constexpr int MinFitWidth = 36;
    static constexpr int MaxFitWidth = 420;

    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    // However small its window, a grid keeps room for this many rows under its header; a form
    // taller than its window then scrolls.
    static constexpr int MinimumRows = 3;
    QSize minimumSizeHint() const override;

    // The rows to show (not owned; it must outlive the grid or be replaced first).
    void setSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const;
    GridProxyModel* proxy() const { return proxy_; }

    // Rows of the source model and of the grid; -1 for none.
    int sourceRow(int viewRow) const;
    int viewRow(int sourceRow) const;
    int currentSourceRow() const;
    // Makes a source row current (in the given column, else the current one) and shows it.
    void setCurrentSourceRow(int sourceRow, int column = -1);
    // A move refused from a handler of the current row's change: the cursor goes back to the
    // source row now, and the row alone is selected again once the grid has finished its own
    // move (a click selects the row clicked after moving the cursor). GridRowKeep.cpp.
    void keepCurrentSourceRow(int sourceRow);
    // The source rows with a selected cell, in the grid's order.
    QList<int> selectedSourceRows() const;

    // Columns are the source model's columns.
    void setColumnFormat(int column, const ColumnFormat& format);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    // Totals: the columns summed in the totals row under the titles (none: no row).
    void setTotalColumns(const QList<int>& columns);
    const QList<int>& totalColumns() const { return totalColumns_; }
    // The sum of a column over every row of the list (for a PagedQueryModel also the rows not
    // yet read), and its text in the column's format.
    double total(int column) const;
    QString totalText(int column) const;
    // Texts of the totals row that the form gives (a caption, the latest date, a sum of its
    // own), in place of those columns' sums; the row shows with texts alone as well. Given
    // texts replace the default caption of the first column. Empty: the sums only.
    void setTotalTexts(const QHash<int, QString>& texts);
    const QHash<int, QString>& totalTexts() const { return totalTexts_; }

    // Colours: the text of a source row (an invalid colour: the grid's own), and the
    // background of a source column (the input columns of an entry grid).
    void setRowColour(std::function<QColor(int sourceRow)> colour);
    void setColumnColour(int column, const QColor& background);
    // The text of single cells by source row and column (a grid over rows the form reads
    // whole); an invalid colour leaves the cell the row's.
    void setCellColour(std::function<QColor(int sourceRow, int sourceColumn)> colour);

    // Column groups: a band row above the titles names each run of a group's columns
    // (GridColumnGroups.h); the band follows hidden and moved columns and scrolls with the
    // titles. Empty: no band.
    void setColumnGroups(QList<ColumnGroup> groups);
    const ColumnBands& columnBands() const { return bands_; }
    // The band over a column's run, in the coordinates of the titles' viewport; empty when the
    // column is in no group or hidden.
    QRect columnGroupRect(int column) const;

    // The first `count` visible columns stay at the left while the others scroll; they are
    // not edited there (give them columns that are read: a code, a name).
    void setFrozenColumns(int count);
    int frozenColumns() const { return frozenCount_; }
    // The inner view that shows the frozen columns (nullptr when none are frozen).
    QTableView* frozenView() const { return frozen_; }

    // Finds the next row after the current one (from the top again at the end) that has the
    // text in a visible column (or in `column`), regardless of case; of a paged list the
    // database finds it and the model reads up to it or re-anchors at it. Makes the cell
    // current and returns true when found.
    bool find(const QString& text, int column = -1);
    bool findNext();
    // Shows the find field over the grid (Ctrl+F).
    void showFindBar();
    const QString& findText() const { return findText_; }

    // The selected cells (else the current cell) as text: one line per row, cells separated
    // by TAB, columns in the order shown, unselected cells between selected ones empty.
    QString selectionText() const;
    // Puts selectionText() on the clipboard (Ctrl+C).
    void copySelection() const;

    // Reads every remaining row of a paged source (before an export or a print).
    void fetchAll();
    // Reads the page before the rows of a paged source held from a row found on; the rows
    // shown stay in place. The number of rows added.
    int fetchBefore();

    // Sizes every visible column to its title and the text of the first rows.
    void fitColumns();
    // The widest a column opens (a long text column that would push the columns after it out of
    // sight); its texts are elided and show whole in their tooltip or when widened. 0: MaxFitWidth.
    void setFitLimit(int column, int width);

    // Where the layout is kept: restores the operator's saved layout at once (when the grid
    // has its columns, else when it gets them), and saves changes shortly after they are
    // made and when the grid is hidden or destroyed. The store must outlive the grid.
    void setLayoutStore(FormSettingsStore* store, const QString& form, const QString& grid,
                        const QString& operatorName);
    // Applies the saved layout; false when there is none for these columns.
    bool restoreLayout();
    void saveLayout();
    // Saves pending changes and forgets the store: for an owner whose store dies before the
    // grid does (a form's members go before its child widgets).
    void releaseLayoutStore(const FormSettingsStore* store);
    const QString& layoutKey() const { return layoutKey_; }

    // Where a value the model refused (DataSetModel::valueRefused: no number, too long) is
    // said; by default through the nearest kit form among the grid's ancestors.
    // A cell whose typed value is refused when the operator leaves it by a key (Tab, Shift+Tab,
    // Enter) keeps its editor open with the text selected, and the cursor stays: what he types
    // next goes into that cell, not into the cell after it. Leaving by a click or by focus
    // elsewhere closes the editor as usual (the old value shown).
    void setMessenger(ValueMessenger messenger) { messenger_ = std::move(messenger); }

    // Ends the cell being typed, before an action of the form goes on with the rows: its text
    // is written, the cell counts as left (typingEnded: the owner's rules of leaving it run
    // before the action, GridCellWatch) and its editor is closed. False when the text or the
    // leaving was refused (said, the editor kept with the text selected, a value put back shown
    // in it): the action stops. True with no editor open.
    bool endTyping();
    // A cell's editor is open with a text other than the one it opened with: work the
    // window would lose, unwritten yet.
    bool hasTypedText() const;
    // The cell typed is one whose write goes to the database at once (WritesAtOnceRole): a close
    // that ends the typing saves it.
    bool typedWritesAtOnce() const;
    using QTableView::edit;
    // Whether the grid is ending a typed cell (endTyping), its rules of leaving running.
    bool endingTyping() const { return editor_.passing(EditorStep::Leaving); }
    // A delegate or a rule that said a refusal itself (a lookup's code that no row has, a rule
    // of leaving the cell that failed) refuses the cell being written or ended: its editor is
    // kept, as for a value the model refused, and the action ending the typing stops. Nothing
    // when the grid writes no editor (`editor` null: whichever it writes).
    void refuseTyped(QWidget* editor = nullptr);
    // What an action that drops the document's changes (a cancel) took out of the cell being
    // typed: the editor is closed unwritten (a question of the action would otherwise write it
    // as its focus leaves). Should the cancel have been refused (told so, or, told nothing, the
    // rows shown as they were, not one of them read again, reverted, added or removed), and the
    // same record (all its values) be under the cursor, the text goes back into the cell's
    // editor. A cancel that acted keeps nothing of it, on any row.
    struct DroppedTyping {
        int sourceRow = -1;      // the cell, by source row and column
        int sourceColumn = -1;
        QString text;
        QVariantList record;     // the row's values: the record the text was typed into
        int rowsShown = 0;       // rowsShown_ when it was dropped
        bool refused = false;    // the cancel told it was refused: the rows may have been shown again
    };
    DroppedTyping dropTyping();
    void resumeTyping(const DroppedTyping& dropped);

signals:
    // A row was double-clicked, or Enter was pressed on a cell that is not edited.
    void sourceRowActivated(int sourceRow);
    // An action ended the typing of the cell (endTyping) and its text was written: the cell counts
    // as left. Emitted while its editor is still open: a value refused or put back meanwhile, or
    // refuseTyped, keeps the editor and stops the action.
    void typingEnded(const QModelIndex& cell);
    // An editor was opened on the cell (the operator types in it again).
    void editorOpened(const QModelIndex& cell);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    // A cell edited while the form is torn down is not written (Teardown.h).
    void commitData(QWidget* editor) override;
    // The editor of a refused cell stays open when the operator left it by a key.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // The editor of the cell left is written and closed before the grid goes on with the new
    // cell, and it goes on only with the cell still current then.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    // The editor of the cell being typed (the current one), nullptr when none is open.
    QWidget* typingEditor() const;
    void modelRowsArrived(bool first);
    void layoutTouched();
    void totalsChanged();
    void syncFrozen();
    void placeOverlays();
    int frozenWidth() const;
    bool rowMatches(int row, int column, const QString& text) const;
    PagedQueryModel* pagedSource() const;
    // Hands the total columns to a paged source, which sums them with its query.
    void pagedTotals();
    QString layoutFingerprint() const;
    void showHeaderMenu(const QPoint& pos);

    // After Tab, Shift+Tab or Enter: the cursor to the next (previous) cell, whose editor opens
    // when that cell is still current after the move (a question asked there may have moved it).
    void editAfter(QAbstractItemDelegate::EndEditHint hint);
    // What the grid is doing with the editor of the cell being typed. Standing, about the editor
    // it names: Open, Refused, PutBack. Passing, for the length of a write (they nest while a
    // question runs): Writing, Leaving.
    enum class EditorStep {
        Open,      // as typed (or none): closes as usual
        Refused,   // its text or its leaving was refused: kept open when left by a key or an action
        PutBack,   // refused, and the owner put the row's value back: shown in the editor kept
        Writing,   // its text is being written: a second write is dropped, a close waits for the writer
        Leaving,   // endTyping runs the rules of leaving its cell, the editor held as in Writing
    };
    // Runs `body` (the write of the editor's text, the rules of leaving its cell: `step`) with the
    // editor held: a question asked meanwhile neither deletes it nor writes it a second time.
    void holdWhile(QWidget* editor, EditorStep step, const std::function<void()>& body);
    // The editor being written (innermost write), nullptr when none.
    QWidget* writtenEditor() const { return editor_.passSubject(); }
    bool writing() const { return editor_.passing(EditorStep::Writing) || editor_.passing(EditorStep::Leaving); }
    // The editor being written was refused (the owner put the row's value back: `putBack`).
    void refuseWritten(bool putBack);
    bool refused(const QWidget* editor) const
    {
        return editor && editor_.standing() != EditorStep::Open && editor_.standingSubject() == editor;
    }
    // A refused editor kept open, with the value the owner put back shown in it.
    void keepRefused(QWidget* editor, bool putBack);
    // A rule of leaving the cell threw: the editor is kept with its text, as for a refusal.
    void keepTypedAfterFailure(QWidget* editor, const QModelIndex& cell);

    ValueMessenger messenger_;
    QMetaObject::Connection refusals_;
    QMetaObject::Connection refusalMarks_;
    QMetaObject::Connection putBackMarks_;
    PassingState<EditorStep, QPointer<QWidget>> editor_{EditorStep::Open};
    QObject* editorHold_ = nullptr;        // keeps an editor being written from being deleted
    // A close asked while the editor was written, served by its writer or once the write is done:
    // a request beside the steps, since a refused editor may have one too.
    QPointer<QWidget> closeAsked_;
    // The cursor is moving (a click, the form): the cursor's own, nesting, with or without an editor.
    bool movingCurrent_ = false;
    // Counts every change of the rows shown (reset, layout, rows added or removed, values).
    int rowsShown_ = 0;
    GridProxyModel* proxy_ = nullptr;
    GridHeader* header_ = nullptr;
    QList<QMetaObject::Connection> sourceConnections_;
    QList<int> totalColumns_;
    QHash<int, QString> totalTexts_;
    ColumnBands bands_;
    mutable QHash<int, double> totals_;
    mutable bool totalsValid_ = false;

    int frozenCount_ = 0;
    QTableView* frozen_ = nullptr;
    GridHeader* frozenHeader_ = nullptr;

    QLineEdit* findBar_ = nullptr;
    QString findText_;

    QPointer<QTimer> saveTimer_;
    FormSettingsStore* store_ = nullptr;
    QString layoutKey_;
    QHash<int, int> fitLimits_;   // by source column
    bool autoWidths_ = true;   // widths are measured until the operator sizes a column
    bool adjusting_ = false;   // the grid itself is changing the header
    bool layoutDirty_ = false;
    bool layoutRestored_ = false;
    bool restoreTried_ = false;
    bool fittedWithRows_ = false;
};

} // namespace tarn::ui
