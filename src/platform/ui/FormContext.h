// What the form bases (DocumentForm, ListForm, TreeGridForm) take from the program around
// them: the window's connection, the operator, the rights of the function, where grids keep
// their layouts, the message texts, and the services that print, export and open forms.
//
// The client fills it from its shared data module (shared/FormKit.h: FormContextOf(dm) while a
// function's form is built, FormContextOf(dm, rights, code) for a window whose opener hands over
// its function's rights and code), which hands the shell's services (shared/ShellServices.h) through FormServices; tests fill it
// with fakes. The kit itself knows neither the data module nor the shell.
#pragma once
#include <QString>
#include <functional>
#include <memory>

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace tarn { class Operator; }
namespace tarn::db { class Connection; class DataSet; }

namespace tarn::ui {

class FormSettingsStore;

// Print, export and the opening of other forms, as the shell does them.
class FormServices {
public:
    virtual ~FormServices() = default;
    // The report template of a name over a document's header and lines (detail may be
    // null), in the preview from which the operator prints.
    virtual void printReport(const db::DataSet& master, const db::DataSet* detail, const QString& templateName) = 0;
    // What a grid shows, as a table under a title, in the preview.
    virtual void printGrid(const QAbstractItemModel& grid, const QString& title) = 0;
    // The grid export dialog for a grid (its visible columns in their order).
    virtual void exportGrid(const QTableView& grid, const QString& title) = 0;
    // Opens the form of a registered class, or brings the open one forward, and returns it;
    // nullptr when none is open afterwards.
    virtual QWidget* openForm(const QString& className) = 0;
};

// The rights of the function being opened (TGlobalParams CanEdit, CanAdd, CanPrint).
struct FormRights {
    bool canEdit = false;
    bool canAdd = false;   // the "advanced" right
    bool canPrint = false; // the right to change print templates
};

struct FormContext {
    db::Connection* conn = nullptr;         // the window's connection
    Operator* op = nullptr;                 // every question and message
    std::shared_ptr<FormServices> services;       // none: print, export and open do nothing
    std::shared_ptr<FormSettingsStore> settings;  // grid layouts; none: not kept
    QString operatorName;                   // whose grid layouts
    FormRights rights;
    // The text of a message (section, key) of the message file; empty when it has none.
    std::function<QString(const QString& section, const QString& key)> message;
};

} // namespace tarn::ui
