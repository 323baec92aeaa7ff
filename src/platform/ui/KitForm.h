// What the three form bases share (DocumentForm, ListForm, TreeGridForm): the form's context
// (connection, operator, rights, services), its long run, grids that keep their layouts per
// operator, and print and export of a grid through the services.
#pragma once
#include "platform/ui/FormContext.h"
#include "platform/ui/TfmForm.h"
#include <QStringList>
#include <functional>
#include <memory>

namespace tarn { class LogOperator; }
class QAbstractButton;
class QCloseEvent;
class QPushButton;

namespace tarn::ui {

class GridView;
class LongRun;
class RowNavigator;

class KitForm : public TfmForm {
    Q_OBJECT
public:
    // The section of the form bases' own messages in the message file.
    static constexpr const char* MessageSection = "FormKit";

    ~KitForm() override;

    const FormContext& context() const { return ctx_; }
    const FormRights& rights() const { return ctx_.rights; }
    // The operator of the context, else one that only logs.
    Operator& op() const;
    // The long run of the form (created on first use over the window's connection).
    LongRun& longRun();
    bool isRunning() const;

    // A message of the form bases: (FormKit, key) of the message file, else the text given.
    QString kitMessage(const QString& key, const QString& fallback) const;

    // The grid keeps its layout per form class, grid name and operator.
    void keepLayout(GridView& grid) const;
    // Every grid of a page the form hosts (a tab built by a class of its own, which knows no
    // form context) keeps its layout as the form's own grids do; grid names are unique within
    // the form.
    void keepLayouts(QWidget& page) const;
    // Reads every row of the grid (a paged list) and hands it to the export dialog / the
    // preview; nothing without services.
    void exportGrid(GridView& grid, const QString& title);
    void printGrid(GridView& grid, const QString& title);

    // Ends what is being typed in the form before an action goes on with its rows: the grid
    // cell or the row inspector holding the focus is written (an action's button takes no
    // focus, so nothing else would end it). False when a text was refused (said once, its
    // editor kept), or a rule of leaving the cell failed on the database (said): the action
    // does not run. A click on a button ends the typing this way before the button acts; the
    // bases' actions ask it too, so that one run by the program ends it as a click does.
    bool endTyping();
    // The same before the form closes, whether or not its window is the active one (a window
    // its list closes, a tab closed from the main window's bar): the cell still open in any grid
    // of the form's window and the inspector field typed last are written. False when a text was
    // refused (said, its editor kept): the form stays open.
    bool endTypingToClose();
    // Runs an action that drops the changes the form holds (a cancel): the cell or inspector
    // field being typed is closed unwritten first, so that no question of the action writes (or
    // refuses) it as its focus leaves. When the action returns false (the changes stay: the
    // question answered no) and the cell or field is still there, the text goes back into it.
    bool runDroppingTyping(const std::function<bool()>& action);
    // The 取消 of a navigator the close rule serves (`by`): as the close saves every row the form
    // holds unsaved, the cancel drops them all, so that afterwards no cell, row or record holds
    // what was typed since the last save: the cell or field being typed is closed unwritten, the
    // changes of the form's other navigators are dropped (a master's details first, before the
    // master shows its rows again and would save them), then `by`'s. False when `by` is not
    // such a navigator (it cancels its own changes then).
    bool cancelRows(RowNavigator& by);
    // The close rule every form has. Whatever closes the form (its own exit, the tab's close, the
    // quit, a list closing over it) asks it here, through closeEvent: what is still typed in a
    // grid's cell or an inspector's field is written (a refused text keeps the form open with its
    // word), then the rows its navigators hold unsaved are saved as leaving them saves them, and
    // the values its editable grids hold are saved; a refused save keeps the form open. A form
    // with a rule of its own (the document form's question, a list's held values) adds it and
    // asks this too; a grid, navigator or inspector the form's own rule already serves is marked
    // with KeepsOwnCloseRule.
    virtual bool mayClose();
    // Work the operator would lose or the close would save: unsaved rows of the form's
    // navigators, values held in its editable grids, a cell being typed; a form with work of
    // its own kind (a document's changes, a generated sheet) adds it. The main window names such
    // forms in its one question when the program ends.
    virtual bool hasUnsavedWork();
    // Closing would be refused even with the work dropped: the function must be ended in the
    // form first (a document held until it is submitted or cancelled, a run waiting for its
    // plans), or the save the close makes would refuse (a text typed wrongly, said now; a row its
    // rows' check refuses, `NavigatorRows::postRefusal`). `why` gets what the refusal says (empty:
    // the form said it, or says nothing). The main window asks every window this before any
    // question and before any tab closes.
    virtual bool holdsClose(QString* why = nullptr);
    // "Save or cancel in the window `title` first" (FormKit MSG17).
    QString waitFor(const QString& title) const;
    // What closing does with the form's unsaved work when it keeps it (a close that saves):
    // the questions before a close say it. Empty: closing drops the work, or asks about it.
    virtual QString keptOnClose();
    // What closing does with the unsaved work it drops without asking (values an inspector wrote
    // into rows only the form's own save writes, a document form's close that drops): the
    // questions before a close say it. Empty: nothing is dropped so, or the close keeps or asks.
    virtual QString droppedOnClose();
    // The form's close asks the operator about its work itself (a document's unsaved changes, a
    // generated document it would drop): the tab's close asks nothing before it, so that the
    // operator hears one question, the form's.
    virtual bool asksOnClose() { return false; }
    // The operator agreed to lose that work (the program ends): while set, the form and its
    // pages close without asking about it; a function that refuses closing still refuses.
    void setDropWorkOnClose(bool drop) { dropWork_ = drop; }
    // This form, or a form it is a page of, drops its work on closing.
    bool dropsWorkOnClose() const;
    // Closes the function this form belongs to, as its 退出 does: the outermost form it stands
    // in within its window (the window of pages it is a page of), else itself; never the window
    // around it, which on a tab of the main window is the main window. The form goes after the
    // action that asked (a close with WA_DeleteOnClose deletes it later).
    void closeFunction();

protected:
    KitForm(FormContext ctx, QWidget* parent);
    // The close rule (mayClose); when it lets the form go, whenClosing() runs, then the dialog's own
    // close. A form that overrides it calls it and reads event->isAccepted().
    void closeEvent(QCloseEvent* event) override;
    // After mayClose agreed, before the form goes: what the form does as it closes (its clean-up).
    virtual void whenClosing() {}
    // A form whose function is opened again (the dispatcher's afterOpen) takes the rights
    // loaded for it then; between openings it keeps those it has.
    void setRights(const FormRights& rights) { ctx_.rights = rights; }
    // A grid of the form's window holds a cell typed and not written yet.
    bool hasTypedCell() const;
    // A close that drops the form's own work (its function's rule, the quit agreed): the cells
    // typed in its grids are closed unwritten, refused by nobody; those of the rows its
    // navigators hold, which the base rule saves, stay to be written.
    void dropTypingToClose();
    // The base rule's close saves work its parts hold: rows of its navigators, values held in
    // its editable grids, a cell or an inspector field being typed where the close saves it.
    bool savedByClose();
    // holdsClose of a form whose plain input window (not a kit form, closed only by its own
    // buttons) is open: the form waits for it, naming it in `why`.
    bool heldByWindow(const QWidget* window, QString* why) const;
    // holdsClose of a form whose close waits for a run of its own (`running`): FormKit MSG06.
    bool heldWhileRunning(bool running, QString* why) const;
    // Runs a step of an action; a database error is shown to the operator: false then.
    bool guarded(const std::function<void()>& body);

private:
    // The grid or inspector of the form whose field holds the focus: what is being typed.
    QWidget* typingHolder() const;

    FormContext ctx_;
    std::unique_ptr<LogOperator> logOp_;
    LongRun* run_ = nullptr;
    bool dropWork_ = false;
};

// The grid, navigator or inspector is served by its form's own close rule (the document form's
// navigator over its documents and its header): the base rule leaves it alone.
void KeepsOwnCloseRule(QWidget* part);
// Marks a button whose action drops what the form holds (取消, 取消入库): a click on it closes
// the cell or field being typed unwritten instead of ending it, and gives the text back should
// the action keep what it would have dropped (its question answered no).
void SetDropsTyping(QAbstractButton* button, bool drops = true);
bool DropsTyping(const QAbstractButton* button);
// Marks a free field (no row's) that the form fills itself when another field is left, as the
// two fields of a price calculator fill each other: what was typed in it gives way to the
// result the operator asked for by typing in the other. Nothing of it is ever stored.
void SetFilledByForm(QWidget* field, bool filled = true);
bool FilledByForm(const QWidget* field);
// The first kit window `form` opened that would refuse its close (holdsClose), `why` getting
// what it says, else waitFor naming it; null when none does.
KitForm* WindowHoldingClose(const QWidget& form, QString* why);
// The kit windows `form` opened that keep their unsaved work as they close with it (a close
// that saves), each as "title：what happens"; a question before closing the form names them.
QStringList WindowsKeepingWork(const QWidget& form);
// The one way what is being typed ends before an action (`holder`: the grid or row inspector
// holding the focus; nothing to end without one): the grid's cell written and left, or the
// inspector's fields written. A database error of a rule of leaving the cell is said through
// `op` and refuses as a refused text does. False when refused: the action does not run.
bool EndHeldTyping(QWidget* holder, Operator* op);
// The one way a cancel drops what is being typed (`holder` as above): the cell or field is
// closed unwritten, then the action runs. True from the action: it dropped the work; false: it
// was refused (its question answered no), and the text goes back into the record it was typed
// into, should the cell or field still be shown and editable (DropTypingWhile, TypingKept.h).
bool RunDroppingHeldTyping(QWidget* holder, const std::function<bool()>& action);
// The button a form made its default on purpose (setDefault), shown and in the form's window;
// null when none, or when it is disabled.
QPushButton* DefaultButton(const QWidget& form);
// A press the program makes (Enter on a form's default button): what is being typed ends first as
// a click ends it (a cancel drops it), and a refused text stops the press. True when it clicked.
bool PressEndingTyping(QAbstractButton* button);
// Once per program (the first form does it): a click on any button (or its mnemonic) ends
// what is being typed in the kit form around the button, or in the button's window outside every
// kit form, first, and a refused text drops the click; a cancel's click drops it instead.
void InstallButtonEndsTyping();

// The grids of a page built by a class of its own (a tab that a form hosts) keep their
// layouts as a kit form's grids do: per form (the page's name given), grid name and operator,
// in the store of the kit form that hosts the page (`ctx` for a page built outside one), which
// lives until the last of these grids is gone.
void KeepGridLayouts(QWidget& page, const FormContext& ctx, const QString& form);

} // namespace tarn::ui
