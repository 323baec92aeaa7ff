// The forms the client can open. Every subsystem library registers its function forms here
// (RegisterForms(FormRegistry&) in its <Subsystem>Forms.h) under their menu codes, and the
// client calls them all at start, so the shell opens business forms without knowing their
// headers and a subsystem adds a form without touching the shell. A menu code whose form
// nobody registered is not yet available: its function is shown disabled and opens nothing.
#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tarn {

class TdmUpdata;

// Creates a new instance of the form. The shell loads the function's rights (TGlobalParams
// CanEdit, CanAdd, CanPrint) and its help keyword before, and sets its caption and re-parents
// it to its tab or makes it a window of its own after. The form reaches the shell's services
// (other forms, print, exports, help ...) through dm.Shell() (shared/ShellServices.h).
using FormFactory = std::function<QWidget*(TdmUpdata& dm, QWidget* parent)>;

enum class FormHosting {
    Dispatched, // a tab or a window as the documents mode and the open mode say
    Window,     // always a separate window (dialog boxes)
};

struct FormEntry {
    QString className; // the form class, as the dispatch table of the shell names it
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
    // An entry without a class name or a factory is refused (logged).
    void Register(const QString& code, FormEntry entry);
    // A form that is opened by its class only (the shell's fixed commands, other forms).
    void RegisterClass(FormEntry entry);

    const FormEntry* Find(const QString& code) const;
    // By class name: a class-only form, else the form of a code that opens the class.
    const FormEntry* FindClass(const QString& className) const;
    bool Has(const QString& code) const { return Find(code) != nullptr; }
    // The registered menu codes, sorted.
    QStringList Codes() const;

private:
    QHash<QString, FormEntry> byCode_;
    QHash<QString, FormEntry> byClass_;
};

} // namespace tarn
