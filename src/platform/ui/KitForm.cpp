#include "platform/ui/KitForm.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridSettings.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/RowInspector.h"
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

bool KitForm::endTyping()
{
    // The button took no focus: what is being typed holds it still. Left before, it was
    // written as the focus left it.
    QWidget* typing = QApplication::focusWidget();
    if (!typing || !isAncestorOf(typing))
        return true;
    for (QWidget* w = typing; w && w != this; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<GridView*>(w))
            return grid->endTyping();
        if (auto* inspector = qobject_cast<RowInspector*>(w))
            return inspector->acceptPending();
    }
    return true;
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

bool KitForm::endTypingGuarded()
{
    bool ended = false;
    return guarded([&] { ended = endTyping(); }) && ended;
}

bool KitForm::endTypingToClose()
{
    // The window keeps its focus widget while another window is active.
    QWidget* typing = window()->focusWidget();
    if (typing && isAncestorOf(typing))
        for (QWidget* w = typing; w && w != this; w = w->parentWidget())
            if (auto* inspector = qobject_cast<RowInspector*>(w)) {
                if (!inspector->acceptPending())
                    return false;
                break;
            }
    // A grid of a window the form opened (a dialog of its own) is that window's to end.
    for (GridView* grid : findChildren<GridView*>())
        if (grid->window() == window() && !grid->endTyping())
            return false;
    return true;
}

bool KitForm::runDroppingTyping(const std::function<bool()>& action)
{
    QPointer<GridView> grid;
    if (QWidget* typing = QApplication::focusWidget(); typing && isAncestorOf(typing))
        for (QWidget* w = typing; w && w != this; w = w->parentWidget())
            if (auto* g = qobject_cast<GridView*>(w)) {
                grid = g;
                break;
            }
    const GridView::DroppedTyping dropped = grid ? grid->dropTyping() : GridView::DroppedTyping{};
    const bool done = action();
    if (!done && grid)
        grid->resumeTyping(dropped);
    return done;
}

bool KitForm::guarded(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const db::DbError& e) {
        // A rule of leaving a cell whose typing an action ended failed: the action waits.
        for (GridView* grid : findChildren<GridView*>())
            if (grid->endingTyping())
                grid->refuseTyped();
        op().showError(e.message());
        return false;
    }
}

namespace {

const char* const DropsTypingProperty = "tarnDropsTyping";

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

bool EndTypingAround(QWidget* widget)
{
    QWidget* typing = QApplication::focusWidget();
    if (!typing)
        return true;
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* form = qobject_cast<KitForm*>(w); form && form->isAncestorOf(typing))
            return form->endTyping();
    return true;
}

QMetaObject::Connection ConnectEndingTyping(QAbstractButton* button, QObject* context, std::function<void()> action)
{
    return QObject::connect(button, &QAbstractButton::clicked, context, [button, action = std::move(action)] {
        if (!DropsTyping(button)) {
            if (EndTypingAround(button))
                action();
            return;
        }
        KitForm* form = nullptr;
        for (QWidget* w = button; w && !form; w = w->parentWidget())
            form = qobject_cast<KitForm*>(w);
        if (!form) {
            action();
            return;
        }
        // The action says nothing of whether the changes went: the text goes back into a cell
        // still shown with the cursor in it afterwards.
        form->runDroppingTyping([&] {
            action();
            return false;
        });
    });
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
