// The document form: a header inspector, a lines grid and a navigator over the documents of
// a data object (DocumentData), with the actions 新建, 编辑, 保存, 取消, 删除, 提交, 打印,
// 输出 (and 增行 / 删行 for lines) enabled by the document's state and the function's rights.
// The navigator is the kit's RowNavigator over the documents the form walks (they are its
// rows): |< < > >| move, 新建 保存 取消 删除 are its insert, post, cancel and delete.
//
// A form fills in its data object and its captions; the base does the rest:
//
//   TfrmStockDoc::TfrmStockDoc(TdmUpdata& dm, QWidget* parent)
//       : DocumentForm(FormContextOf(dm), data_, parent), data_(dm)
//   {
//       setHeaderRows({InspectorRow::text("DOC_CODE", "单号", true), InspectorRow::date("DOC_DATE", "日期")});
//       setLineColumns({GridColumn::text("ITEM_CODE", "物料编码", true), GridColumn::text("QTY", "数量", true)});
//       setReportTemplate("Inv_StockDoc.rmf");
//       showFirst();
//   }
//
// FormContextOf(dm) reads the rights loaded for the function being opened, so it serves only
// while that function's own form is built. A window built later (on a click) takes the opener's
// context(), or, for a function whose rights and code the opener hands over,
//
//   new TfrmStockDoc(dm, FormContextOf(dm, rights, code), parent)
//
// Rights: 新建, 编辑, 删除 and 提交 need the edit right, 打印 and 输出 none; a form asks for
// more with requireRights (for example the advanced right for 新建).
//
// Closing with unsaved changes asks (FormKit, MSG01) whether to save: no keeps the form open
// and the changes as they are; yes saves them in one transaction and closes, or shows the
// error and keeps the changes on screen. A form whose function fixes what closing does sets
// CloseAction::Save or CloseAction::Drop instead; one whose changes are kept only by submitting
// them (it has no save) sets CloseAction::AskDrop: closing asks whether to drop them.
//
// Options a form takes where its function needs them:
// - setDocumentColumns: its documents as a grid above the header (the navigator's keys as
//   rows, read a page at a time); a click on a row moves there as the navigator would, and
//   the grid's row, the navigator and the header always show the same document;
// - addPage: pages beside the lines (a second grid, a picture, a summary), each refreshed
//   when the document shown changes;
// - addAction: actions beyond the base's ("提交审批", "取消提交", a tool of the lines), with
//   their rights, states and editing mode, as buttons among the base's own;
// - setLinesPanel: a panel at the right of the lines (a calculator);
// - setLowerPanel: a panel below the lines (an editor of the current line's details);
// - setSidePanel: a panel left of the header and the lines (a tree to pick from), with the
//   documents grid below it;
// - setLineSearch: a search of the lines of every document, which shows the line found.
// - addCopyAction: "复制", a copy of the document shown made by the data object, then shown.
#pragma once
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/RowInspector.h"
#include <QHash>
#include <QList>
#include <QVariantList>
#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QScrollArea;
class QSplitter;
class QToolButton;

namespace tarn::ui {

class DocumentData;
class DocumentListModel;
class GridView;
class RowNavigator;

enum class DocumentAction {
    New, Edit, Save, Cancel, Delete, Submit, Print, Export, AddLine, RemoveLine,
    First, Prior, Next, Last,
};

// The actions that make, remove or pass on documents and lines: off in a form that only
// completes documents made elsewhere (a stock-in, a confirmation, a disposition).
inline bool MakesOrRemoves(DocumentAction a)
{
    return a == DocumentAction::New || a == DocumentAction::Delete || a == DocumentAction::Submit
           || a == DocumentAction::AddLine || a == DocumentAction::RemoveLine;
}

// Rights an action needs, combined with |.
enum RightFlag { NoRight = 0, EditRight = 1, AddRight = 2, PrintRight = 4 };

// When an action a form adds may run, besides its rights and the document's state.
enum class ActionMode {
    Viewing, // a saved document, not being edited ("提交审批", "取消提交")
    Editing, // while the document is edited (a tool of its lines)
    Shown,   // whenever a document is shown
    Idle,    // whenever no document is being edited, one shown or not ("复制", which says
             // itself that there is nothing to copy)
};

// An action a form adds to the base's set: a button among the base's, enabled by the rights,
// the document's state and the editing mode as the base's own are.
struct DocumentActionRule {
    QString text;
    QString hint;
    int rights = EditRight;
    ActionMode mode = ActionMode::Viewing;
    // The states (codes of DocumentData::state) it runs in; empty: any.
    QStringList states;
    // Asked before it runs (a yes runs it); empty: nothing is asked.
    QString question;
    // Beside 增行 and 删行 instead of in the tool bar.
    bool linesBar = false;
    // The work, on the document shown; throws db::DbError, which is shown. The document is
    // shown again afterwards (and its row of the documents grid read again).
    std::function<void()> run;
};

// A search of the lines over every document the form walks (setLineSearch): a box with its
// button in the tool bar; a click on a lines column's title may change the column searched.
struct LineSearchRule {
    QString field;  // the column searched first
    QString label;  // its name: the box's hint is "按" + label
    // The column and label a title click on the lines column `field` makes the search's; empty:
    // the click changes nothing.
    std::function<QPair<QString, QString>(const QString& field)> columnChosen;
    // The document and the line (the value of lineKeyField) of the first line whose search
    // column holds the text; a null document: no line does. Throws db::DbError (shown).
    std::function<QPair<QVariant, QVariant>(const QString& text, const QString& field)> find;
    // Shown when the box is blank.
    QString emptyMessage;
    QString lineKeyField = QStringLiteral("ID");
};

class DocumentForm : public KitForm {
    Q_OBJECT
public:
    // Refuse: closing is ignored until the form calls allowClose() (an entry that must end
    // in a save, a submission or a cancellation); then unsaved changes are asked about.
    // AskDrop: the changes are kept only by the form's submission, never saved as they stand:
    // closing with changes asks whether to drop them (FormKit MSG_CloseDropsChanges); no keeps
    // the form open with them as they were typed.
    enum class CloseAction { Ask, Save, Drop, Refuse, AskDrop };

    // The data object is not owned. It may be a member of the derived form: this constructor
    // does not touch it.
    DocumentForm(FormContext ctx, DocumentData& data, QWidget* parent = nullptr);
    ~DocumentForm() override;

    DocumentData& data() const { return data_; }

    // --- What the form fills in --------------------------------------------------------------
    void setHeaderRows(const QList<InspectorRow>& rows);
    void setLineColumns(QList<GridColumn> columns);
    // Texts of the state codes in the state label (a code without one shows as it is).
    void setStateTexts(const QList<QPair<QString, QString>>& texts);
    // The report template 打印 shows over the header and lines; empty: the lines grid as a table.
    void setReportTemplate(const QString& name) { reportTemplate_ = name; }
    void setCloseAction(CloseAction action) { closeAction_ = action; }
    // With CloseAction::Refuse: the form may close from now on.
    void allowClose() { closeAllowed_ = true; }
    // With CloseAction::Refuse: closing is refused again (a document was generated that must
    // end in a submission or a cancellation) until the next allowClose().
    void holdClose() { closeAllowed_ = false; }
    bool closeAllowed() const { return closeAllowed_; }
    // With CloseAction::Refuse: what a refused close tells the operator (empty: it is ignored
    // silently); also when the form is a page of a window that closes (PageHolder).
    void setCloseRefusal(const QString& message) { closeRefusal_ = message; }
    void requireRights(DocumentAction action, int rights);

    // --- Options ------------------------------------------------------------------------------
    // The documents as a grid above the header, with these columns of DocumentData::documentRows.
    void setDocumentColumns(QList<GridColumn> columns);
    // A widget of the form's own in the tool bar after the added actions (a box that sets
    // what an action does: a choice, a tick, a text); the form enables it itself.
    void addToolWidget(QWidget* widget);
    // A page beside the lines (the lines become the first page, "明细"); `refresh` runs with
    // the key of the document shown (null: none) whenever it changes while the page is shown,
    // and when the page is shown after it changed. Grids on the page keep their layouts.
    void addPage(const QString& title, QWidget* page, std::function<void(const QVariant& key)> refresh = {});
    // An action of the form's own, added to the base's set: its id for isEnabled, button,
    // requireRights and runAction.
    DocumentAction addAction(const DocumentActionRule& rule);
    // A panel at the right of the lines grid (a calculator, notes on the line); the form owns
    // what it shows.
    void setLinesPanel(QWidget* panel);
    // A panel below the lines (and their pages), in the same splitter as the header and the
    // lines: an editor of what belongs to the current line. The form owns what it shows.
    void setLowerPanel(QWidget* panel);
    // A panel above the lines, below the header: the function's main view (a week view whose
    // current row chooses the lines shown). Set once; pages added later stay below it.
    void setMainPanel(QWidget* panel);
    QWidget* mainPanel() const { return mainPanel_; }
    // A panel at the left of the header and the lines, the whole height of the form: what the
    // documents are made from (a tree of accounts dragged onto the lines). The documents grid
    // (setDocumentColumns, before or after) moves below it. Set once.
    void setSidePanel(QWidget* panel);
    QWidget* sidePanel() const { return sidePanel_; }
    QWidget* lowerPanel() const { return lowerPanel_; }
    // The line search (LineSearchRule): its box and button join the tool bar.
    void setLineSearch(LineSearchRule rule);
    // Runs the line search with the box's text: blank shows the rule's message; the document
    // being edited is left first (leaveDocument); a line found is shown with its document.
    bool findLine();
    QLineEdit* lineSearchBox() const { return lineSearchBox_; }
    QToolButton* lineSearchButton() const { return lineSearchButton_; }
    const QString& lineSearchField() const { return lineSearchField_; }
    // Shows the document of `key` (leaving the one edited first) and makes the line whose
    // `lineKeyField` holds `lineKey` current; false when the document or the line is not there.
    bool showLine(const QVariant& key, const QVariant& lineKey, const QString& lineKeyField = QStringLiteral("ID"));
    // "复制": `copy` makes a copy of the document shown (given its key; throws db::DbError) and
    // returns the copy's key, which is then shown. The edit right and no editing are needed;
    // without a saved document shown the operator is told `noDocument` and nothing runs.
    DocumentAction addCopyAction(std::function<QVariant(const QVariant& key)> copy, const QString& noDocument,
                                 const QString& text = QStringLiteral("复制"));
    // The question 删除 asks first (empty: FormKit MSG02).
    void setDeleteQuestion(const QString& question) { deleteQuestion_ = question; }

    // --- Documents ---------------------------------------------------------------------------
    // The navigator walks these keys; the document at `index` is shown.
    bool openDocuments(const QVariantList& keys, int index);
    // Reads the keys of the data object and shows the first document (or none).
    bool showFirst();
    // Reads the keys of the data object and shows the document of this key.
    bool showDocument(const QVariant& key);
    const QVariantList& keys() const { return keys_; }
    int position() const { return index_; }
    bool isEditing() const { return editing_; }
    bool hasDocument() const;
    // The document being edited may be left: with changes, after asking (FormKit MSG12) they
    // are saved (with CloseAction::AskDrop dropped, after MSG_LeaveDropsChanges); false when the
    // operator keeps them or the save is refused. Without changes the editing ends.
    bool leaveDocument();
    // The form may close now (the close rule: a running write keeps it open, unsaved changes
    // are asked about, saved or dropped); a page holder asks it of its pages.
    bool mayClose() override;
    // Changes being edited, or a document the function holds until it is submitted or
    // cancelled (CloseAction::Refuse): closing would lose them, or, when the close saves
    // (CloseAction::Save), keep them (keptOnClose says so).
    bool hasUnsavedWork() override;
    // CloseAction::Refuse until allowClose(): the close is refused, with its refusal as `why`;
    // so is it while a long run writes, and, when the close saves, while a value typed or the
    // document's checks would refuse the save.
    bool holdsClose(QString* why = nullptr) override;
    // A close that saves (CloseAction::Save) keeps what was entered.
    QString keptOnClose() override;
    // A close that drops (CloseAction::Drop) loses the changes being edited: the questions say so.
    QString droppedOnClose() override;
    // Changes being edited that the close asks about (CloseAction::Ask, or Refuse once allowed).
    bool asksOnClose() override;

    // --- Actions (the buttons call them; tests too) ----------------------------------------------
    bool newDocument();
    bool editDocument();
    // Saves in one transaction; a failure is shown and the changes stay.
    bool saveDocument();
    void cancelEdit();
    bool deleteDocument();
    bool submitDocument();
    void printDocument();
    void exportLines();
    bool addLine();
    bool removeLine();
    void first();
    void prior();
    void next();
    void last();
    // Runs any action, the base's or an added one, when it is enabled; false when it did not run
    // or failed.
    bool runAction(DocumentAction action);

    bool isEnabled(DocumentAction action) const;
    QToolButton* button(DocumentAction action) const { return buttons_.value(int(action)); }

    RowInspector* inspector() const { return inspector_; }
    GridView* linesGrid() const { return lines_; }
    DataSetModel* linesModel() const { return linesModel_; }
    QLabel* stateLabel() const { return stateLabel_; }
    QLabel* positionLabel() const { return positionLabel_; }
    // The navigator's bar also holds the form's own actions and tool widgets: a form that
    // shows only those hides the base's buttons with showOwnActionsOnly, never the navigator.
    RowNavigator* navigator() const { return navigator_; }
    // Only the form's own actions (addAction) and tool widgets (addToolWidget) show in the
    // tool bar: the base's buttons, the moves and the position are hidden (a page that shows
    // one generated document to be submitted or cancelled by buttons of its own).
    void showOwnActionsOnly();
    // The grid of the documents (null without setDocumentColumns) and its model.
    GridView* documentsGrid() const { return documentsGrid_; }
    DocumentListModel* documentsModel() const { return documentsModel_; }
    // The pages around the lines (null without addPage).
    QTabWidget* pages() const { return pages_; }

signals:
    // A document was shown (after a move, a save, a cancel), or none (key null).
    void documentShown(const QVariant& key);
    void documentSaved(const QVariant& key);
    // Editing began (编辑, 新建) or ended (保存, 取消): a form's own editors beside the lines
    // (an inspector of the current line) follow the header inspector's read-only state.
    void editingChanged(bool editing);

protected:
    // Whether an action may run now; the default follows the state, the rights and the
    // editing mode. Forms with rules of their own override it and call updateActions().
    virtual bool actionAllowed(DocumentAction action) const;
    void updateActions();
    // A line's rule on the value just written in `field` of `row` (its checks say their own
    // words): kept, the row is shown anew; refused (false), the value is put back and the cell
    // keeps its editor for what the operator types next.
    void applyLineRule(int row, const QString& field, const std::function<bool()>& rule);
    void whenClosing() override;

private:
    class DocumentRows;
    struct Page {
        QWidget* widget = nullptr;
        std::function<void(const QVariant& key)> refresh;
        bool stale = true;
    };
    QToolButton* addButton(DocumentAction action, const QString& text, const QString& hint);
    bool showAt(int index);
    void showCurrent();
    void setEditing(bool editing);
    // The documents grid follows the keys and puts its cursor on the document shown.
    void placeDocumentRow();
    void documentRowChosen(int row);
    void refreshPages();
    bool runAdded(DocumentAction action);
    // The document's row of the documents grid is read again (after a save or an action).
    void documentChanged();

    DocumentData& data_;
    std::unique_ptr<DocumentRows> documents_;
    RowNavigator* navigator_ = nullptr;
    RowInspector* inspector_ = nullptr;
    GridView* lines_ = nullptr;
    DataSetModel* linesModel_ = nullptr;
    QVariant shownKey_;   // the document last shown, whose line cursor a reload keeps
    QLabel* stateLabel_ = nullptr;
    QLabel* positionLabel_ = nullptr;
    QSplitter* split_ = nullptr;
    QScrollArea* headerArea_ = nullptr;
    QHash<int, QToolButton*> buttons_;
    QHash<int, DocumentActionRule> added_;
    GridView* documentsGrid_ = nullptr;
    DocumentListModel* documentsModel_ = nullptr;
    bool placing_ = false;
    QTabWidget* pages_ = nullptr;
    QList<Page> pageList_;
    QHBoxLayout* linesBar_ = nullptr;
    int toolsAfterSubmit_ = 0;
    QHash<int, int> required_;
    QList<QPair<QString, QString>> stateTexts_;
    QString reportTemplate_;
    QString deleteQuestion_;
    CloseAction closeAction_ = CloseAction::Ask;
    bool closeAllowed_ = false;
    QString closeRefusal_;
    QVariantList keys_;
    int index_ = -1;
    bool editing_ = false;
    QVariant keyBeforeNew_; // the document shown before 新建, back after 取消
    bool creating_ = false;
    // The line search (setLineSearch) and the panel beside the lines (setLinesPanel).
    LineSearchRule lineSearchRule_;
    QString lineSearchField_;
    QLineEdit* lineSearchBox_ = nullptr;
    QToolButton* lineSearchButton_ = nullptr;
    QWidget* linesPanel_ = nullptr;
    // The panel below the lines (setLowerPanel).
    QWidget* lowerPanel_ = nullptr;
    // The panel above the lines (setMainPanel).
    QWidget* mainPanel_ = nullptr;
    // The panel at the left (setSidePanel) and the column holding it and the documents grid.
    QWidget* sidePanel_ = nullptr;
    QSplitter* side_ = nullptr;
};

} // namespace tarn::ui
