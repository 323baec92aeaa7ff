// Quitting: one question for the whole program. Tabs and windows whose function must be ended
// in them refuse first, before anything is asked, and nothing closes; then the operator is
// asked once, with the windows that hold unsaved or unsubmitted work named; a yes closes every
// tab and every window of its own without further questions, the named work dropped, all while
// the session is still open.
#include "platform/os/Operator.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/LongRun.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shell/FrmMainSection.h"
#include "shell/TfrmMain.h"
#include <QApplication>
#include <QPointer>
#include <QTabWidget>
#include <algorithm>

namespace tarn {

namespace {

// Every kit form of the program drops (or keeps asking about) its work on closing.
void DropWorkOnClose(const QList<ui::KitForm*>& forms, bool drop)
{
    for (ui::KitForm* form : forms)
        form->setDropWorkOnClose(drop);
}

// A window that holds the quit is shown to the operator with its reason.
void BringForward(QWidget& window)
{
    window.showNormal();
    window.raise();
    window.activateWindow();
}

} // namespace

QList<ui::KitForm*> TfrmMain::OpenKitForms() const
{
    QList<ui::KitForm*> forms;
    for (const QPointer<QWidget>& form : instances_)
        if (auto* kit = qobject_cast<ui::KitForm*>(form.data()))
            forms << kit;
    // The windows the forms opened of their own (an input window, a dialog left open).
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* kit = qobject_cast<ui::KitForm*>(window); kit && kit->isVisible() && !forms.contains(kit))
            forms << kit;
    return forms;
}

QStringList TfrmMain::WindowsWithUnsavedWork(QStringList* kept) const
{
    QStringList names;
    const auto note = [&](ui::KitForm* kit, const QString& name) {
        if (!kit || !kit->hasUnsavedWork())
            return;
        if (const QString keeps = kit->keptOnClose(); !keeps.isEmpty())
            *kept << name + QStringLiteral("：") + keeps;
        else
            names << name;
    };
    for (int i = 1; i < pgcMDoc->count(); ++i)
        note(qobject_cast<ui::KitForm*>(HostedForm(pgcMDoc->widget(i))), pgcMDoc->tabText(i));
    for (ui::KitForm* kit : OpenKitForms())
        if (kit->isWindow())
            note(kit, kit->windowTitle());
    return names;
}

bool TfrmMain::QuitRefusedByTab()
{
    const int orderInput = TabIndexOf(QString::fromLatin1(TDispatcher::OrderInputClass));
    for (int i = pgcMDoc->count() - 1; i >= 1; --i) {
        const TabCloseGuard guard = CloseGuardOfTab(i, orderInput);
        if (guard.refuse) {
            pgcMDoc->setCurrentIndex(guard.activateOrderInput ? orderInput : i);
            dm_.Op().showMessage(guard.message, TdmUpdata::ProgramTitle());
            return true;
        }
        // A tab whose form would refuse its close with its work dropped (a page of it holding a
        // document to submit first) refuses now, as its window would.
        auto* kit = qobject_cast<ui::KitForm*>(HostedForm(pgcMDoc->widget(i)));
        QString why;
        if (!kit || !kit->holdsClose(&why))
            continue;
        pgcMDoc->setCurrentIndex(i);
        if (why.isEmpty())
            why = dm_.GetMsg(FrmMain(), QStringLiteral("MSG34")).arg(pgcMDoc->tabText(i));
        dm_.Op().showMessage(why, TdmUpdata::ProgramTitle());
        return true;
    }
    // Without tabs a document window that holds its close (the order entry's new order) refuses as
    // its tab would, before anything is asked.
    for (auto it = instances_.cbegin(); it != instances_.cend(); ++it) {
        auto* form = qobject_cast<ui::KitForm*>(it.value().data());
        if (!form || !form->isWindow() || !form->isVisible())
            continue;
        const TabCloseGuard guard = TDispatcher::CloseGuard(it.key(), false);
        const auto* document = qobject_cast<ui::DocumentForm*>(form);
        if (!document || !guard.refuse || !guard.needsEdit || !form->rights().canEdit || document->closeAllowed())
            continue;
        BringForward(*form);
        dm_.Op().showMessage(guard.message, TdmUpdata::ProgramTitle());
        return true;
    }
    // Every other window, of a function or opened by one (a dossier being entered, a manual
    // order, the MRP workbench with a run waiting), that would refuse its close even with its
    // work dropped refuses the quit now, saying why, rather than after the tabs have gone.
    for (ui::KitForm* form : OpenKitForms()) {
        QString why;
        if (!form->isWindow() || !form->isVisible() || !form->holdsClose(&why))
            continue;
        BringForward(*form);
        if (why.isEmpty())
            why = dm_.GetMsg(FrmMain(), QStringLiteral("MSG34")).arg(form->windowTitle());
        dm_.Op().showMessage(why, TdmUpdata::ProgramTitle());
        return true;
    }
    // A plain window of its own (an import opened from the menu) keeps itself open while its run
    // goes: it refuses now too.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || qobject_cast<ui::KitForm*>(window) || window == this)
            continue;
        const QList<ui::LongRun*> runs = window->findChildren<ui::LongRun*>();
        if (std::none_of(runs.cbegin(), runs.cend(), [](const ui::LongRun* run) { return run->isRunning(); }))
            continue;
        BringForward(*window);
        dm_.Op().showMessage(dm_.GetMsg(QString::fromLatin1(ui::KitForm::MessageSection), QStringLiteral("MSG06")),
                             TdmUpdata::ProgramTitle());
        return true;
    }
    return false;
}

bool TfrmMain::AskToQuit()
{
    // Without tabs the forms are windows of their own that the operator closes by hand.
    const bool windows = !dm_.GlobalParams().GetTabbedDocuments()
                         && std::any_of(instances_.cbegin(), instances_.cend(), [](const QPointer<QWidget>& w) { return !w.isNull(); });
    QString question = windows ? QStringLiteral("打开的子窗口需要手工保存并关闭，直接关闭可能丢失数据！，直接关闭吗？")
                               : dm_.GetMsg(FrmMain(), QStringLiteral("MSG10"));
    QStringList kept;
    const QStringList unsaved = WindowsWithUnsavedWork(&kept);
    if (!kept.isEmpty())
        question = dm_.GetMsg(FrmMain(), QStringLiteral("MSG35")) + QLatin1Char('\n') + kept.join(QLatin1Char('\n'))
                   + QStringLiteral("\n\n") + question;
    if (!unsaved.isEmpty())
        question = dm_.GetMsg(FrmMain(), QStringLiteral("MSG33")) + QLatin1Char('\n') + unsaved.join(QLatin1Char('\n'))
                   + QStringLiteral("\n\n") + question;
    return dm_.Op().confirm(question, TdmUpdata::ProgramTitle());
}

bool TfrmMain::CloseTabsToQuit()
{
    const QList<ui::KitForm*> forms = OpenKitForms();
    DropWorkOnClose(forms, true);
    for (int i = pgcMDoc->count() - 1; i >= 1; --i) {
        pgcMDoc->setCurrentIndex(i);
        // A form that still refuses (a function that must be ended on its page) keeps the
        // program running, its work asked about again on the next close.
        if (!RunTabFormClose(HostedForm(pgcMDoc->widget(i)))) {
            DropWorkOnClose(OpenKitForms(), false);
            return false;
        }
        QWidget* page = pgcMDoc->widget(i);
        pgcMDoc->removeTab(i);
        delete page;
        pgcMDoc->setCurrentIndex(i - 1);
    }
    // Then the windows of their own (the forms without tabs, the windows forms opened), before
    // the session ends: one that still refuses keeps the program running, as a tab does.
    QList<QPointer<ui::KitForm>> windows;
    for (ui::KitForm* form : OpenKitForms())
        if (form->isWindow())
            windows << form;
    for (const QPointer<ui::KitForm>& window : windows)
        if (window && window->isVisible() && !window->close()) {
            DropWorkOnClose(OpenKitForms(), false);
            return false;
        }
    return true;
}

} // namespace tarn
