// The dispatch table of the main window: every menu code the client knows, the form class it
// opens and how, or the message it shows instead. The table is data of the shell alone; the
// forms themselves come from the subsystems through the form registry
// (shared/FormRegistry.h), so a code whose class nobody registered is shown as not yet
// available.
#pragma once
#include <QString>
#include <QStringList>
#include <span>

namespace tarn {

enum class DispatchKind {
    OpenForm,         // opens its form class
    ShowMsg014,       // (dmUpdata, MSG014): the function is being completed
    ShowNotAvailable, // (frmMain, MSG19)
    ShowHelp,         // the help topic of the function being opened
};

struct DispatchEntry {
    const char* code;      // upper case
    const char* className; // empty unless OpenForm
    int mode;              // tabbed documents: 0 fills the tab, 1 own size, 2 configured size
    DispatchKind kind;
};

// Every code, in the dispatcher's order.
std::span<const DispatchEntry> DispatchTable();
// The entry of a code (compared upper-cased); nullptr for a code the dispatcher does not know.
const DispatchEntry* FindDispatchEntry(const QString& code);
// The first code that opens the class; empty when none does.
QString CodeOfClass(const QString& className);
// TECHADD shows (dmUpdata, MSG014) before its form opens.
bool ShowsMsg014First(const QString& code);

// The functions shown with the icons of closed functions (the hidden list lb_Menu_Ctrl of the
// main window); the empty code is one of them.
const QStringList& ClosedFunctionCodes();
bool IsClosedFunction(const QString& code);

} // namespace tarn
