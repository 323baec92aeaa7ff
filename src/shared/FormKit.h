// The form bases of the widget kit (platform/ui: DocumentForm, ListForm, TreeGridForm) as the
// client's forms use them: FormContextOf(dm) fills their context from the data module, so a
// form of any subsystem starts with
//
//   TfrmStockDocList::TfrmStockDocList(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent)
//
// and its print, export and the opening of its documents go through the shell's services
// (dm.Shell()), its grids keep their layouts in the local settings (FRMSTR) per operator, and
// the bases' questions and messages come from the message file. A window the form builds later
// (on a click) takes the form's context(), or, for a function whose rights and code the opener
// hands over,
//
//   new TfrmItemInfo(dm, FormContextOf(dm, rights(), FunctionCodeOf(context())), this)
#pragma once
#include "platform/ui/FormContext.h"
#include "platform/ui/GridSettings.h"
#include "shared/CodePlace.h"

namespace tarn {

class TPictureHolder;
class TdmUpdata;
namespace ui { class PictureBox; }

// The rights the dispatcher has loaded into the session for the function being opened
// (TGlobalParams CanEdit, CanAdd, CanPrint). Read them only while a form opens (its
// constructor, the dispatcher's afterOpen): once the form is built the dispatcher clears them,
// and a read after that is a fault (a test fails on it). What a form, its pages, commands,
// services and the windows it opens do later follows the rights it took then
// (FormContext::rights, KitForm::rights()), handed to them by the form.
ui::FormRights LoadedRights(const TdmUpdata& dm, tarn::CodePlace where = tarn::CodePlace::current());

// Loads a function's rights and code into the session for one opening (a form opening a
// window of its function through the shell); when it ends, the code and the rights found are
// put back, and the opening ends when none stood.
class FunctionOpening {
public:
    FunctionOpening(TdmUpdata& dm, const ui::FormRights& rights, const QString& code);
    ~FunctionOpening();
    FunctionOpening(const FunctionOpening&) = delete;
    FunctionOpening& operator=(const FunctionOpening&) = delete;

private:
    TdmUpdata& dm_;
    bool nested_ = false;
    QString previousCode_;
    ui::FormRights previous_;
};

// A command that the rights of its form's function do not allow says so ((FormKit,
// MSG_NoRight) through the data module's operator) and does nothing.
void ShowNoRight(TdmUpdata& dm);

// A registered class as a window of its own (ShellServices::ShowForm) opened by a form: it
// belongs to the opener's function, so the window, built now, takes the rights and the code
// of the opener's context (`opener`, its KitForm::context()), not those of a function opened
// since. What ShowForm answers.
bool ShowFormWithRights(TdmUpdata& dm, const ui::FormContext& opener, const QString& className,
                        const QString& caption = {});
// The same for a registered class hosted as the shell hosts a function (ShellServices::OpenChild:
// a tab, or a window of its own) under `code`; what OpenChild answers.
bool OpenChildWithRights(TdmUpdata& dm, const ui::FormContext& opener, const QString& className, const QString& code,
                         int width, int height, int mode);

// The function code a context was made for (FormContextOf); empty for a context made elsewhere.
QString FunctionCodeOf(const ui::FormContext& ctx);

// The window's connection, the operator, the rights of the function being opened
// (LoadedRights, read now) and its code, the operator's name, the services and settings below
// and the message file. Only while the function's form is being built: a window a form builds
// later takes the form's own context (KitForm::context()) or the overload below.
ui::FormContext FormContextOf(TdmUpdata& dm, tarn::CodePlace where = tarn::CodePlace::current());
// The same for a window of a function whose rights and code its opener hands over.
ui::FormContext FormContextOf(TdmUpdata& dm, const ui::FormRights& rights, const QString& code);

// The shell's services (dm.Shell(), read at each call) as the form bases ask for them.
class ShellFormServices : public ui::FormServices {
public:
    // `rights` and `code`: the function of the form whose context this is, as it opened.
    ShellFormServices(TdmUpdata& dm, const ui::FormRights& rights, const QString& code)
        : dm_(dm), rights_(rights), code_(code)
    {
    }
    // A band report over the header and, when given, the lines (ShowMasterDetailReport).
    void printReport(const db::DataSet& master, const db::DataSet* detail, const QString& templateName) override;
    void printGrid(const QAbstractItemModel& grid, const QString& title) override;
    void exportGrid(const QTableView& grid, const QString& title) override;
    // Hosted as the dispatcher hosts a function's form, under the code of the form's function,
    // filling its tab; the open one is brought forward. A form opened here belongs to that
    // function: it takes its rights, whatever function was opened since.
    QWidget* openForm(const QString& className) override;
    const QString& code() const { return code_; }

private:
    TdmUpdata& dm_;
    ui::FormRights rights_;
    QString code_;
};

// Grid layouts in section FRMSTR of the client's INI file, through the data module.
class DmFormSettings : public ui::FormSettingsStore {
public:
    explicit DmFormSettings(TdmUpdata& dm) : dm_(dm) {}
    QString readFormSetting(const QString& key) const override;
    void writeFormSetting(const QString& key, const QString& value) override;

private:
    TdmUpdata& dm_;
};

// The box shows what the picture control holds, now and after every change; a stored picture
// that could not be read shows PictureUnreadableText in its place.
inline constexpr char PictureUnreadableText[] = "图片无法读取";
void BindPicture(TPictureHolder& picture, ui::PictureBox& box);

} // namespace tarn
