// What the three form bases share (DocumentForm, ListForm, TreeGridForm): the form's context
// (connection, operator, rights, services), its long run, grids that keep their layouts per
// operator, and print and export of a grid through the services.
#pragma once
#include "platform/ui/FormContext.h"
#include "platform/ui/TfmForm.h"
#include <functional>
#include <memory>

namespace tarn { class LogOperator; }

namespace tarn::ui {

class GridView;
class LongRun;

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

    // Whether the form may close now; a form with a close rule of its own (the document form's
    // unsaved changes) asks here. A window holding kit forms as pages asks each of them.
    virtual bool mayClose() { return true; }
    // Work the operator would lose by closing the form: unsaved changes, held values, a
    // generated document not yet submitted. The main window names such forms in its one
    // question when the program ends. A form with work of its own kind overrides it.
    virtual bool hasUnsavedWork() { return false; }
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
    // A form whose function is opened again (the dispatcher's afterOpen) takes the rights
    // loaded for it then; between openings it keeps those it has.
    void setRights(const FormRights& rights) { ctx_.rights = rights; }
    // Runs a step of an action; a database error is shown to the operator: false then.
    bool guarded(const std::function<void()>& body);

private:
    FormContext ctx_;
    std::unique_ptr<LogOperator> logOp_;
    LongRun* run_ = nullptr;
    bool dropWork_ = false;
};

// The grids of a page built by a class of its own (a tab that a form hosts) keep their
// layouts as a kit form's grids do: per form (the page's name given), grid name and operator,
// in the store of the kit form that hosts the page (`ctx` for a page built outside one), which
// lives until the last of these grids is gone.
void KeepGridLayouts(QWidget& page, const FormContext& ctx, const QString& form);

} // namespace tarn::ui
