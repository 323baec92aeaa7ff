// The decisions of the menu-code dispatcher, apart from any widget: what a menu code does for
// the operator's rights and the registered forms, the size a function form gets, where a form
// sits on its tab, and whether a tab may be closed.
#pragma once
#include "shell/TMenuRights.h"
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarn {

class FormRegistry;
struct FormEntry;

enum class DispatchAction {
    Nothing,          // a code the dispatcher does not know (or an empty one)
    OpenForm,
    ShowMsg014,
    ShowNotAvailable, // (frmMain, MSG19)
    ShowHelp,
    NotYetAvailable,  // the code's form is not built (registered) yet: nothing opens
    NoReadRight,      // the department chain may not read the function
};

struct DispatchDecision {
    DispatchAction action = DispatchAction::Nothing;
    QString code;       // upper case
    QString className;
    int mode = 2;
    int width = 0;
    int height = 0;
    bool msg014First = false;
    const FormEntry* form = nullptr;
};

struct TabPlacement {
    bool fill = false;          // mode 0: the form fills its tab
    QPoint pos{20, 10};
    std::optional<QSize> size;  // mode 2: the configured size; mode 1: its own
};

// The guard of a tab's close button.
struct TabCloseGuard {
    bool refuse = false;
    QString message;              // shown before a refusal
    bool activateOrderInput = false;
    bool confirm = false;         // ask, then let the form's own close decide
    // The way out the refusal asks for (submit or cancel the order, plan or cancel the MRP run)
    // needs the edit right: a form opened without it is not held.
    bool needsEdit = false;
};

class TDispatcher {
public:
    static constexpr int DefaultWidth = 856;
    static constexpr int DefaultHeight = 572;

    // The integer of a size edit; the fallback for any other text.
    static int SizeFromText(const QString& text, int fallback);

    // What dispatching code does. rights: those of the function being opened.
    static DispatchDecision Decide(const QString& code, const FunctionRights& rights, const FormRegistry& registry,
                                   const QString& widthText, const QString& heightText);
    // A code whose function can act now: an unknown code, a message code, or a form that is
    // registered. False only for a form class nobody registered yet.
    static bool IsAvailable(const QString& code, const FormRegistry& registry);
    // What does not fit the dispatch table among the registered forms: a code the table does
    // not know or that opens no form (nothing ever opens it), or a form class other than the
    // table's. One line per finding; empty when everything fits.
    static QStringList CheckRegistry(const FormRegistry& registry);

    // The name of the tab that hosts a form class.
    static QString TabName(const QString& className) { return QStringLiteral("Tab") + className; }
    static TabPlacement Placement(int mode, int width, int height);
    // orderInputToTheRight: a tab of the order-input form lies to the right of this one.
    static TabCloseGuard CloseGuard(const QString& className, bool orderInputToTheRight);
    static constexpr auto OrderInputClass = "TfrmOm_OrderInput";
    static constexpr auto CloseQuestion = "页面内容不再使用，也不需要保存才关闭!... ...确定要关闭吗";
};

} // namespace tarn
