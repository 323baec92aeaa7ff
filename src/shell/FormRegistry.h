// The forms the main window can open. Each subsystem registers its function forms here
// (RegisterForms(FormRegistry&)) under their menu codes, so the shell opens business forms
// without knowing their headers. A menu code of the dispatch table whose form nobody
// registered is not yet available: shown disabled, it opens nothing.
#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tarn {

class TdmUpdata;

// Creates a new instance of the form. The main window sets the function's rights
// (TGlobalParams CanEdit, CanAdd, CanPrint), its help keyword and its caption before, and
// re-parents the form to its tab or makes it a window of its own after.
using FormFactory = std::function<QWidget*(TdmUpdata& dm, QWidget* parent)>;

enum class FormHosting {
    Dispatched, // a tab or a window as the documents mode and the open mode say
    Window,     // always a separate window (dialog boxes)
};

struct FormEntry {
    QString className; // empty: the class the dispatch table names for the code
    FormFactory create;
    FormHosting hosting = FormHosting::Dispatched;
    // Forms that free themselves when closed are created anew at their next opening;
    // others are hidden and shown again.
    bool freeOnClose = true;
    // Runs on the instance after each dispatch that opened or brought it forward.
    std::function<void(QWidget& form)> afterOpen;
    // The help topic; empty: the menu code.
    QString helpKeyword;
};

// An entry with the defaults for the rest.
FormEntry FormOf(QString className, FormFactory create, FormHosting hosting = FormHosting::Dispatched);

class FormRegistry {
public:
    // The form of a menu code (upper-cased); a later registration replaces an earlier one.
    void Register(const QString& code, FormEntry entry);
    // A form that the main window opens by its class only (its fixed commands, other forms).
    void RegisterClass(FormEntry entry);

    const FormEntry* Find(const QString& code) const;
    // By class name: a class-only form, else the form of a code that opens the class.
    const FormEntry* FindClass(const QString& className) const;
    bool Has(const QString& code) const { return Find(code) != nullptr; }
    QStringList Codes() const;

private:
    QHash<QString, FormEntry> byCode_;
    QHash<QString, FormEntry> byClass_;
};

// The forms of the client shell itself (user administration, password change, user audit,
// the about and support dialogs).
void RegisterShellForms(FormRegistry& registry);

} // namespace tarn
