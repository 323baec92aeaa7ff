#include "platform/ui/KitForm.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridSettings.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/TypingKept.h"
#include "platform/ui/UiLog.h"
#include <QAbstractButton>
#include <QApplication>
#include <QPointer>

namespace tarn::ui {

KitForm::KitForm(FormContext ctx, QWidget* parent) : TfmForm(parent), ctx_(std::move(ctx))
{
    if (!ctx_.op)
        logOp_ = std::make_unique<LogOperator>();
    InstallButtonEndsTyping();
}

// The grids are child widgets and die after the members, the settings store among them:
// they save and let go of the store first.
KitForm::~KitForm()
{
    if (ctx_.settings)
        for (GridView* grid : findChildren<GridView*>())
            grid->releaseLayoutStore(ctx_.settings.get());
}

Operator& KitForm::op() const
{
    return ctx_.op ? *ctx_.op : *logOp_;
}

LongRun& KitForm::longRun()
{
    if (!run_)
        run_ = new LongRun(this, ctx_.conn ? ctx_.conn->params() : db::ConnectionParams{}, &op());
    return *run_;
}

bool KitForm::isRunning() const
{
    return run_ && run_->isRunning();
}

bool KitForm::dropsWorkOnClose() const
{
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (const auto* form = qobject_cast<const KitForm*>(w); form && form->dropWork_)
            return true;
    return false;
}

void KitForm::closeFunction()
{
    TfmForm* function = this;
    for (QWidget* w = this; !w->isWindow() && w->parentWidget();) {
        w = w->parentWidget();
        if (auto* form = qobject_cast<TfmForm*>(w))
            function = form;
    }
    function->close();
}

QWidget* KitForm::typingHolder() const
{
    // The button took no focus: what is being typed holds it still. Left before, it was
    // written as the focus left it.
    QWidget* typing = QApplication::focusWidget();
    if (!typing || !isAncestorOf(typing))
        return nullptr;
    for (QWidget* w = typing; w && w != this; w = w->parentWidget())
        if (qobject_cast<GridView*>(w) || qobject_cast<RowInspector*>(w))
            return w;
    return nullptr;
}

bool KitForm::endTyping()
{
    return EndHeldTyping(typingHolder(), &op());
}

bool KitForm::hasTypedCell() const
{
    for (const GridView* grid : findChildren<GridView*>())
        if (grid->window() == window() && grid->hasTypedText())
            return true;
    return false;
}

bool KitForm::heldByWindow(const QWidget* window, QString* why) const
{
    if (!window || !window->isVisible())
        return false;
    if (why)
        *why = waitFor(window->windowTitle());
    return true;
}

bool KitForm::heldWhileRunning(bool running, QString* why) const
{
    if (running && why)
        *why = kitMessage(QStringLiteral("MSG06"), QStringLiteral("正在执行长时间的操作，请等它结束或取消后再关闭。"));
    return running;
}

QString KitForm::waitFor(const QString& title) const
{
    return kitMessage(QStringLiteral("MSG17"), QStringLiteral("请先在窗口“%1”中保存或取消，然后再关闭。")).arg(title);
}

KitForm* WindowHoldingClose(const QWidget& form, QString* why)
{
    for (KitForm* w : form.findChildren<KitForm*>()) {
        QString said;
        if (!w->isWindow() || !w->isVisible() || !w->holdsClose(&said))
            continue;
        if (why)
            *why = said.isEmpty() ? w->waitFor(w->windowTitle()) : said;
        return w;
    }
    return nullptr;
}

QStringList WindowsKeepingWork(const QWidget& form)
{
    QStringList lines;
    for (KitForm* w : form.findChildren<KitForm*>())
        if (w->isWindow() && w->isVisible() && w->hasUnsavedWork())
            if (const QString kept = w->keptOnClose(); !kept.isEmpty())
                lines << w->windowTitle() + QStringLiteral("：") + kept;
    return lines;
}

bool KitForm::endTypingToClose()
{
    // The window keeps its focus widget while another window is active.
    QWidget* typing = window()->focusWidget();
    if (typing && isAncestorOf(typing))
        for (QWidget* w = typing; w && w != this; w = w->parentWidget())
            if (auto* inspector = qobject_cast<RowInspector*>(w)) {
                if (!EndHeldTyping(inspector, &op()))
                    return false;
                break;
            }
    // A grid of a window the form opened (a dialog of its own) is that window's to end.
    for (GridView* grid : findChildren<GridView*>())
        if (grid->window() == window() && !EndHeldTyping(grid, &op()))
            return false;
    return true;
}

bool KitForm::runDroppingTyping(const std::function<bool()>& action)
{
    return RunDroppingHeldTyping(typingHolder(), action);
}

bool KitForm::guarded(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const db::DbError& e) {
        op().showError(e.message());
        return false;
    }
}

namespace {

const char* const DropsTypingProperty = "tarnDropsTyping";
const char* const FilledByFormProperty = "tarnFilledByForm";

} // namespace

void SetDropsTyping(QAbstractButton* button, bool drops)
{
    if (button)
        button->setProperty(DropsTypingProperty, drops);
}

bool DropsTyping(const QAbstractButton* button)
{
    return button && button->property(DropsTypingProperty).toBool();
}

void SetFilledByForm(QWidget* field, bool filled)
{
    if (field)
        field->setProperty(FilledByFormProperty, filled);
}

bool FilledByForm(const QWidget* field)
{
    return field && field->property(FilledByFormProperty).toBool();
}

bool EndHeldTyping(QWidget* holder, Operator* op)
{
    if (!holder)
        return true;
    const QPointer<GridView> grid(qobject_cast<GridView*>(holder));
    try {
        return grid ? grid->endTyping() : static_cast<RowInspector*>(holder)->acceptPending();
    } catch (const db::DbError& e) {
        // A rule of leaving the cell failed: the grid kept its editor, and the action waits.
        if (op)
            op->showError(e.message());
        else
            qCWarning(lcUi) << "leaving a typed cell failed:" << e.message();
        return false;
    }
}

bool RunDroppingHeldTyping(QWidget* holder, const std::function<bool()>& action)
{
    return DropTypingWhile(holder, [&] { return action() ? CancelEnd::Dropped : CancelEnd::Refused; });
}

QString KitForm::kitMessage(const QString& key, const QString& fallback) const
{
    const QString text = ctx_.message ? ctx_.message(QString::fromLatin1(MessageSection), key) : QString();
    return text.isEmpty() ? fallback : text;
}

void KitForm::keepLayout(GridView& grid) const
{
    if (ctx_.settings)
        grid.setLayoutStore(ctx_.settings.get(), QString::fromLatin1(metaObject()->className()), grid.objectName(),
                            ctx_.operatorName);
}

void KitForm::keepLayouts(QWidget& page) const
{
    for (GridView* grid : page.findChildren<GridView*>())
        keepLayout(*grid);
}

void KitForm::exportGrid(GridView& grid, const QString& title)
{
    if (!ctx_.services) {
        qCInfo(lcUi) << "export of" << grid.objectName() << "asked without services";
        return;
    }
    // A paged list is read to its end before it is exported.
    if (guarded([&] { grid.fetchAll(); }))
        ctx_.services->exportGrid(grid, title);
}

void KitForm::printGrid(GridView& grid, const QString& title)
{
    if (!ctx_.services) {
        qCInfo(lcUi) << "print of" << grid.objectName() << "asked without services";
        return;
    }
    // A paged list is read to its end before it is printed.
    if (guarded([&] { grid.fetchAll(); }))
        ctx_.services->printGrid(*grid.model(), title);
}

void KeepGridLayouts(QWidget& page, const FormContext& ctx, const QString& form)
{
    // A page hosted by a kit form keeps its layouts in the form's settings, for the form's operator.
    const FormContext* use = &ctx;
    for (QWidget* up = page.parentWidget(); up; up = up->parentWidget())
        if (const auto* host = qobject_cast<const KitForm*>(up)) {
            use = &host->context();
            break;
        }
    if (!use->settings)
        return;
    for (GridView* grid : page.findChildren<GridView*>()) {
        grid->setLayoutStore(use->settings.get(), form, grid->objectName(), use->operatorName);
        // The grid saves into the store while it is destroyed: it keeps the store alive.
        QObject::connect(grid, &QObject::destroyed, grid, [keep = use->settings] {});
    }
}

} // namespace tarn::ui
