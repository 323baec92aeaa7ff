/*
 * Turns a menu code into a decision that the caller carries out, without touching a widget. Decide
 * looks the code up in the dispatch table first and consults the form registry and the read right
 * only for codes that open a form. Placement and CloseGuard answer separately for the tab that
 * hosts the form. Nothing here keeps state between calls; each result is built from the arguments
 * and fixed tables.
 */
#include "shell/TDispatcher.h"
#include "shared/FormRegistry.h"
#include "shell/TDispatchTable.h"

namespace tarn {

int TDispatcher::SizeFromText(const QString& text, int fallback)
{
    bool ok = false;
    // " 900 " gives 900, while "900px" and an empty text give the fallback.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

DispatchDecision TDispatcher::Decide(const QString& code, const FunctionRights& rights, const FormRegistry& registry,
                                     const QString& widthText, const QString& heightText)
{
    DispatchDecision d;
    d.code = code.trimmed().toUpper();
    d.width = SizeFromText(widthText, DefaultWidth);
    d.height = SizeFromText(heightText, DefaultHeight);
    // An empty or unknown code returns with the action still Nothing, though the code and size are
    // already filled in.
    const DispatchEntry* entry = d.code.isEmpty() ? nullptr : FindDispatchEntry(d.code);
    if (!entry)
        return d;
    switch (entry->kind) {
    case DispatchKind::ShowMsg014:
        d.action = DispatchAction::ShowMsg014;
        return d;
    case DispatchKind::ShowNotAvailable:
        d.action = DispatchAction::ShowNotAvailable;
        return d;
    case DispatchKind::ShowHelp:
        d.action = DispatchAction::ShowHelp;
        return d;
    case DispatchKind::OpenForm:
        break;
    }
    // Class and mode are set before the checks below, so a refused decision still tells which form
    // was meant.
    d.className = QString::fromLatin1(entry->className);
    d.mode = entry->mode;
    // A missing form is reported ahead of a missing read right: a code with neither gives
    // NotYetAvailable, not NoReadRight.
    d.form = registry.Find(d.code);
    if (!d.form)
        d.action = DispatchAction::NotYetAvailable;
    else if (!rights.canRead)
        d.action = DispatchAction::NoReadRight;
    else {
        d.action = DispatchAction::OpenForm;
        d.msg014First = ShowsMsg014First(d.code);
    }
    return d;
}

bool TDispatcher::IsAvailable(const QString& code, const FormRegistry& registry)
{
    const DispatchEntry* entry = FindDispatchEntry(code);
    return !entry || entry->kind != DispatchKind::OpenForm || registry.Has(code);
}

QStringList TDispatcher::CheckRegistry(const FormRegistry& registry)
{
    QStringList findings;
    for (const QString& code : registry.Codes()) {
        const DispatchEntry* entry = FindDispatchEntry(code);
        if (!entry || entry->kind != DispatchKind::OpenForm) {
            findings << QStringLiteral("menu code %1 opens no form in the dispatch table").arg(code);
            continue;
        }
        const QString tableClass = QString::fromLatin1(entry->className);
        // The result is used without a null check because the code comes from the registry's own
        // list.
        const QString& registered = registry.Find(code)->className;
        if (registered != tableClass)
            findings << QStringLiteral("menu code %1 registered with %2 instead of %3").arg(code, registered, tableClass);
    }
    return findings;
}

TabPlacement TDispatcher::Placement(int mode, int width, int height)
{
    // Mode 1 leaves both fill and size unset. Any mode other than 0 and 1 takes the configured
    // size, so mode 2 with 856 and 572 gives an 856 x 572 form at (20, 10).
    TabPlacement p;
    if (mode == 0)
        p.fill = true;
    else if (mode != 1)
        p.size = QSize(width, height);
    return p;
}

TabCloseGuard TDispatcher::CloseGuard(const QString& className, bool orderInputToTheRight)
{
    static const QStringList submitInPage = {
        QStringLiteral("TfrmInv_In_Po"),          QStringLiteral("Tfrm_Po_Collect_In"),
        QStringLiteral("TfrmInv_in_Wip"),         QStringLiteral("TfrmInv_InWipRemainItem"),
        QStringLiteral("TfrmInv_In_SC_New"),      QStringLiteral("TfrmInv_out_Wip"),
        QStringLiteral("TfrmInv_out_SC_New"),     QStringLiteral("TfrmOM_OrderOutPut_New"),
        QStringLiteral("TfrmInv_InputRec"),       QStringLiteral("TfrmInv_OutputRec"),
        QStringLiteral("TfrmInvWipSubItemBK_in"), QStringLiteral("TfrmSplitIn"),
        QStringLiteral("TfrmInv_FeiRetrun"),      QStringLiteral("TfrmInv_FeiOut"),
    };
    TabCloseGuard g;
    // Without an order-input tab to its right this class matches no later branch either and ends
    // at the plain confirmation.
    if (className == QLatin1String("TSoOrderList_schedule") && orderInputToTheRight) {
        g.refuse = true;
        g.message = QStringLiteral("需要先提交或取消订单！");
        g.activateOrderInput = true;
        g.needsEdit = true;
    } else if (className == QLatin1String(OrderInputClass)) {
        g.refuse = true;
        g.message = QStringLiteral("需要提交或取消订单！");
        g.needsEdit = true;
    } else if (className == QLatin1String("TfrmMrp_Plan")) {
        g.refuse = true;
        g.message = QStringLiteral("要么生成执行计划，要么取消，强制退出将导致24小时不能执行MRP！");
        g.needsEdit = true;
    } else if (submitInPage.contains(className)) {
        // needsEdit stays false here, unlike in the refusals above, so these pages are held
        // whatever the edit right.
        g.refuse = true;
        g.message = QStringLiteral("请在页面内提交或退出，然后才能关闭！");
    } else {
        g.confirm = true;
    }
    return g;
}

} // namespace tarn
