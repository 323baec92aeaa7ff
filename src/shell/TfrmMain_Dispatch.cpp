// The menu-code dispatcher of the main window and the hosting of function forms: one
// instance per form class, as a tab of pgcMDoc (tabbed documents) or as a window.
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/KitForm.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shell/ShellLog.h"
#include "shell/TDispatchTable.h"
#include "shell/TFormArea.h"
#include "shell/TfrmMain.h"
#include "shell/FrmMainSection.h"
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tarn {

namespace {

const char* const HelpKeywordProperty = "helpKeyword";
// The frame of a form given the configured size: a form whose layout needs more room scrolls
// in it instead of squeezing its controls.
const char* const FormAreaName = "tabFormArea";
// The colour of a hosted form's tab page (Windows colour 16752029: red 157, green 157, blue 255).
const QColor TabColor(157, 157, 255);

// F1 in a function window shows the help of its function.
class HelpKeyFilter : public QObject {
public:
    HelpKeyFilter(TdmUpdata& dm, QString keyword, QObject* parent)
        : QObject(parent), dm_(dm), keyword_(std::move(keyword))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            dm_.GlobalParams().SetHelpKeyword(keyword_);
            dm_.HelpKeyDown(Qt::Key_F1);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TdmUpdata& dm_;
    QString keyword_;
};

} // namespace

DispatchAction TfrmMain::DispatchMenuCode(const QString& bh, const QString& code)
{
    TGlobalParams& gp = dm_.GlobalParams();
    const QString upper = code.trimmed().toUpper();
    gp.SetHelpKeyword(upper);
    try {
        QString treeCode = bh.trimmed();
        if (treeCode.isEmpty() && !upper.isEmpty())
            treeCode = TMenuRights(dm_.Data_01()).BhOfCode(upper);
        SetFunctionRights(gp.GetDeptID(), treeCode);
    } catch (const db::DbError& e) {
        rights_ = {};
        gp.EndFunctionOpening();
        ShowDbError(QStringLiteral("rights not loaded:"), e.message());
        return DispatchAction::Nothing;
    }
    // The rights are the function's only while its form is built: a window built later takes
    // its opener's, never what the session holds by then.
    struct EndOpening {
        TGlobalParams& gp;
        ~EndOpening() { gp.EndFunctionOpening(); }
    } endOpening{gp};
    const DispatchDecision d =
        TDispatcher::Decide(upper, rights_, *registry_, edit_subFormWidth->text(), edtSubFormHigh->text());
    switch (d.action) {
    case DispatchAction::Nothing:
        break;
    case DispatchAction::ShowMsg014:
        dm_.ShowMsg014();
        break;
    case DispatchAction::ShowNotAvailable:
        ShowNotAvailable();
        break;
    case DispatchAction::ShowHelp:
        dm_.ShowHelp();
        break;
    case DispatchAction::NotYetAvailable:
        HintNotYetAvailable(functionCaption_.isEmpty() ? upper : functionCaption_);
        break;
    case DispatchAction::NoReadRight:
        dm_.Op().showMessage(dm_.GetMsg(FrmMain(), QStringLiteral("MSG31")) + functionCaption_.trimmed(),
                             TdmUpdata::ProgramTitle());
        break;
    case DispatchAction::OpenForm:
        if (d.msg014First)
            dm_.ShowMsg014();
        OpenChild(*d.form, d.form->className, d.code, d.width, d.height, d.mode);
        if (d.form->afterOpen)
            if (QWidget* form = FormInstance(InstanceKey(d.form->className, d.code)))
                d.form->afterOpen(*form);
        break;
    }
    return d.action;
}

void TfrmMain::ShowNotAvailable()
{
    dm_.ShowMsg(FrmMain(), QStringLiteral("MSG19"));
}

bool TfrmMain::CheckSession()
{
    try {
        return session_.CheckBeforeOpen();
    } catch (const db::DbError& e) {
        ShowDbError(QStringLiteral("session check failed:"), e.message());
        return false;
    }
}

bool TfrmMain::OpenChild(const FormEntry& form, const QString& className, const QString& code, int width, int height,
                         int mode, tarn::CodePlace where)
{
    // The form takes the rights loaded for this opening (the dispatcher's, or those its opener
    // loaded with FunctionOpening); outside one it would get none, and the caller's place is named.
    dm_.GlobalParams().FormHostable("ShellServices::OpenChild", className, where);
    if (!CheckSession())
        return false;
    const QString keyword = form.helpKeyword.isEmpty() ? code : form.helpKeyword;
    const QString key = InstanceKey(className, code);
    if (form.hosting == FormHosting::Dispatched && dm_.GlobalParams().GetTabbedDocuments())
        return OpenTab(form, key, keyword, width, height, mode);
    // Windowed: with "统一大小(选)" ticked every function window gets the configured size.
    const bool sized = form.hosting == FormHosting::Dispatched && chk_IsMoreLine->isChecked();
    return OpenWindow(form, key, sized, width, height);
}

QString TfrmMain::InstanceKey(const QString& className, const QString& code)
{
    // A class that several menu codes open (CRPPLAN and TECHPLAN) is hosted once per code, each
    // with its function's rights; the table's first code keeps the class's own name.
    const DispatchEntry* entry = FindDispatchEntry(code);
    if (!entry || className != QLatin1String(entry->className) || CodeOfClass(className) == QLatin1String(entry->code))
        return className;
    return className + QLatin1Char('@') + QLatin1String(entry->code);
}

bool TfrmMain::OpenTab(const FormEntry& form, const QString& className, const QString& helpKeyword, int width,
                       int height, int mode)
{
    RemoveEmptyTabs();
    if (const int existing = TabIndexOf(className); existing > 0) {
        pgcMDoc->setCurrentIndex(existing);
        return false;
    }
    auto* page = NewTabPage(className, helpKeyword);
    QWidget* widget = form.create(dm_, page);
    if (!widget) {
        delete page;
        return false;
    }
    widget->setAttribute(Qt::WA_DeleteOnClose, form.freeOnClose);
    PlaceOnTab(page, widget, className, width, height, mode);
    return true;
}

QWidget* TfrmMain::NewTabPage(const QString& className, const QString& helpKeyword)
{
    auto* page = new QWidget;
    page->setObjectName(TDispatcher::TabName(className));
    page->setProperty(HelpKeywordProperty, helpKeyword);
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, TabColor);
    page->setPalette(palette);
    return page;
}

void TfrmMain::PlaceOnTab(QWidget* page, QWidget* widget, const QString& className, int width, int height, int mode)
{
    widget->setParent(page, Qt::Widget); // on the tab, without a border of its own
    widget->setWindowTitle(functionCaption_);
    const TabPlacement place = TDispatcher::Placement(mode, width, height);
    if (place.fill) {
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(widget);
    } else if (place.size) {
        auto* area = new TFormArea(page);
        area->setObjectName(QLatin1String(FormAreaName));
        area->place(QRect(place.pos, *place.size));
        area->setForm(widget);
        area->show();
    } else {
        widget->move(place.pos);
        widget->adjustSize();
    }
    instances_.insert(className, widget);
    // A form that closes itself leaves an empty tab; it goes at the next turn of the loop.
    connect(widget, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &TfrmMain::RemoveEmptyTabs); });
    widget->show();
    const int index = pgcMDoc->addTab(page, functionCaption_);
    pgcMDoc->setCurrentIndex(index);
}

QWidget* TfrmMain::HostTab(QWidget* form, const QString& className, const QString& code)
{
    const DispatchEntry* entry = FindDispatchEntry(code);
    if (!form || !entry || TabIndexOf(className) > 0)
        return nullptr;
    const int width = TDispatcher::SizeFromText(edit_subFormWidth->text(), TDispatcher::DefaultWidth);
    const int height = TDispatcher::SizeFromText(edtSubFormHigh->text(), TDispatcher::DefaultHeight);
    QWidget* page = NewTabPage(className, code);
    PlaceOnTab(page, form, className, width, height, entry->mode);
    return page;
}

bool TfrmMain::OpenWindow(const FormEntry& form, const QString& className, bool sized, int width, int height)
{
    if (QWidget* existing = instances_.value(className)) {
        existing->showNormal();
        existing->raise();
        existing->activateWindow();
        return false;
    }
    QWidget* widget = form.create(dm_, this);
    if (!widget)
        return false;
    widget->setAttribute(Qt::WA_DeleteOnClose, form.freeOnClose);
    if (sized)
        widget->resize(width, height);
    PrepareWindow(widget, dm_.GlobalParams().GetHelpKeyword());
    instances_.insert(className, widget);
    widget->show();
    return true;
}

void TfrmMain::PrepareWindow(QWidget* form, const QString& helpKeyword)
{
    Qt::WindowFlags flags = form->windowFlags();
    if (!(flags & Qt::Window))
        flags |= Qt::Window;
    if (form->parentWidget() != this)
        form->setParent(this, flags);
    else
        form->setWindowFlags(flags);
    form->setWindowTitle(functionCaption_);
    dm_.WriteLocalLog(functionCaption_.trimmed(), QStringLiteral("Open"));
    form->installEventFilter(new HelpKeyFilter(dm_, helpKeyword, form));
}

bool TfrmMain::ShowForm(const QString& className, const QString& caption, tarn::CodePlace where)
{
    dm_.GlobalParams().FormHostable("ShellServices::ShowForm", className, where);
    if (!caption.isEmpty())
        SetFunctionCaption(caption);
    if (!CheckSession())
        return false;
    if (QWidget* existing = instances_.value(className)) {
        existing->showNormal();
        existing->raise();
        existing->activateWindow();
        return false;
    }
    const FormEntry* form = registry_->FindClass(className);
    if (!form) {
        HintNotYetAvailable(functionCaption_);
        return false;
    }
    QWidget* widget = form->create(dm_, this);
    if (!widget)
        return false;
    widget->setAttribute(Qt::WA_DeleteOnClose, form->freeOnClose);
    PrepareWindow(widget, form->helpKeyword.isEmpty() ? CodeOfClass(className) : form->helpKeyword);
    instances_.insert(className, widget);
    widget->show();
    return true;
}

QWidget* TfrmMain::FormInstance(const QString& className) const
{
    if (QWidget* form = instances_.value(className))
        return form;
    // The class hosted under a further code of its own (InstanceKey).
    const QString further = className + QLatin1Char('@');
    for (auto it = instances_.cbegin(); it != instances_.cend(); ++it)
        if (it.key().startsWith(further) && it.value())
            return it.value();
    return nullptr;
}

bool TfrmMain::FindFormInstance(const QString& className) const
{
    return FormInstance(className) != nullptr || TabIndexOf(className) > 0;
}

int TfrmMain::TabIndexOf(const QString& className) const
{
    const QString name = TDispatcher::TabName(className);
    for (int i = 1; i < pgcMDoc->count(); ++i)
        if (pgcMDoc->widget(i)->objectName() == name)
            return i;
    return -1;
}

QWidget* TfrmMain::HostedForm(QWidget* page)
{
    if (!page)
        return nullptr;
    const auto children = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (children.isEmpty())
        return nullptr;
    if (auto* area = qobject_cast<QScrollArea*>(children.first()); area && area->objectName() == QLatin1String(FormAreaName))
        return area->widget(); // nullptr once the form freed itself
    return children.first();
}

void TfrmMain::RemoveEmptyTabs()
{
    for (int i = pgcMDoc->count() - 1; i >= 1; --i) {
        QWidget* page = pgcMDoc->widget(i);
        if (HostedForm(page))
            continue;
        pgcMDoc->removeTab(i);
        page->deleteLater();
    }
}

bool TfrmMain::pgcMDocClose(int index)
{
    if (index <= 0 || index >= pgcMDoc->count())
        return false;
    QWidget* page = pgcMDoc->widget(index);
    QWidget* form = HostedForm(page);
    if (!form)
        return true;
    const int orderInput = TabIndexOf(QString::fromLatin1(TDispatcher::OrderInputClass));
    const TabCloseGuard guard = CloseGuardOfTab(index, orderInput);
    Operator& op = dm_.Op();
    if (guard.refuse) {
        op.showMessage(guard.message, TdmUpdata::ProgramTitle());
        if (guard.activateOrderInput)
            pgcMDoc->setCurrentIndex(orderInput);
        return false;
    }
    // A form that would refuse its close (work to end in a window it opened, a value its saving
    // close refuses) says so before the question; the windows it takes with it that keep their
    // work are named in the question with what happens to it.
    auto* kit = qobject_cast<ui::KitForm*>(form);
    if (QString why; kit && kit->holdsClose(&why)) {
        op.showMessage(why.isEmpty() ? kit->waitFor(pgcMDoc->tabText(index)) : why, TdmUpdata::ProgramTitle());
        return false;
    }
    if (QString why; ui::KitForm* window = ui::WindowHoldingClose(*form, &why)) {
        op.showMessage(why, TdmUpdata::ProgramTitle());
        window->raise();
        window->activateWindow();
        return false;
    }
    // Work the close keeps (a close that saves) or drops without asking is named with what
    // happens to it, and the question is the kit's own: the usual one says there is nothing to save.
    QString question = QString::fromUtf8(TDispatcher::CloseQuestion);
    QStringList kept = ui::WindowsKeepingWork(*form);
    if (kit && kit->hasUnsavedWork()) {
        QString fate = kit->keptOnClose();
        if (fate.isEmpty())
            fate = kit->droppedOnClose();
        if (!fate.isEmpty())
            kept.prepend(pgcMDoc->tabText(index) + QStringLiteral("：") + fate);
    }
    // A form whose close asks about its work itself is asked once, by its own question.
    if (kept.isEmpty() && kit && kit->asksOnClose())
        return RunTabFormClose(form);
    const QString section = QString::fromLatin1(ui::KitForm::MessageSection);
    if (!kept.isEmpty())
        question = dm_.GetMsg(section, QStringLiteral("MSG18")) + QLatin1Char('\n') + kept.join(QLatin1Char('\n'))
                   + QStringLiteral("\n\n") + dm_.GetMsg(section, QStringLiteral("MSG19"));
    if (!op.confirm(question, TdmUpdata::ProgramTitle()))
        return false;
    return RunTabFormClose(form);
}

TabCloseGuard TfrmMain::CloseGuardOfTab(int index, int orderInput) const
{
    const QString className = pgcMDoc->widget(index)->objectName().mid(3);
    TabCloseGuard guard = TDispatcher::CloseGuard(className, orderInput > index);
    if (!guard.refuse || !guard.needsEdit)
        return guard;
    // The form whose buttons end the work (the order entry for its list) holds the tab only
    // when its own rights allow them and it has work to end (an order stored before may be
    // left unsaved).
    auto* holder = qobject_cast<ui::KitForm*>(HostedForm(pgcMDoc->widget(guard.activateOrderInput ? orderInput : index)));
    auto* document = qobject_cast<ui::DocumentForm*>(holder);
    // Any other form says itself whether it holds (the MRP workbench only with a run waiting).
    if (!holder || (holder->rights().canEdit && (document ? !document->closeAllowed() : holder->holdsClose())))
        return guard;
    return TDispatcher::CloseGuard(QString(), false);
}

bool TfrmMain::RunTabFormClose(QWidget* form)
{
    // The form's own close handler decides; a form that ignores the close stays.
    return !form || form->close();
}

void TfrmMain::CloseTab(int index)
{
    if (!pgcMDocClose(index))
        return;
    QWidget* page = pgcMDoc->widget(index);
    pgcMDoc->removeTab(index);
    delete page;
    pgcMDoc->setCurrentIndex(index - 1);
}

void TfrmMain::UpdateTabCloseButtons(int current)
{
    QTabBar* bar = pgcMDoc->tabBar();
    const auto side = QTabBar::ButtonPosition(bar->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, bar));
    bar->setTabButton(0, side, nullptr); // the work-list page stays
    for (int i = 1; i < pgcMDoc->count(); ++i)
        if (QWidget* button = bar->tabButton(i, side))
            button->setVisible(i == current);
}

void TfrmMain::pgcMDocChange(int index)
{
    if (index < 0)
        return;
    UpdateTabCloseButtons(index);
    if (index == 0) {
        if (buildWorkList_ && ready_) {
            stgdWklst->setRowCount(2);
            buildWorkList_();
        }
    }
    // A tab left behind by a form that freed itself goes.
    if (previousTab_ > 0 && previousTab_ != index)
        QTimer::singleShot(0, this, &TfrmMain::RemoveEmptyTabs);
    previousTab_ = index;
    if (QWidget* page = pgcMDoc->widget(index); page && index > 0)
        dm_.GlobalParams().SetHelpKeyword(page->property(HelpKeywordProperty).toString());
}

void TfrmMain::chk_IsMoreLineClick()
{
    // Tabbed documents: ticked shows every tab at once (narrowed), clear one row that
    // scrolls. In windowed mode the box only says whether windows get the configured size.
    if (!dm_.GlobalParams().GetTabbedDocuments())
        return;
    QTabBar* bar = pgcMDoc->tabBar();
    const bool all = chk_IsMoreLine->isChecked();
    bar->setUsesScrollButtons(!all);
    bar->setElideMode(all ? Qt::ElideRight : Qt::ElideNone);
}

} // namespace tarn
