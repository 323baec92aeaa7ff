/*
 * Puts several kit forms into one tab widget and answers the window's close questions by asking
 * the pages in the order they were added, then mostly the holder's own base. A page that stands in
 * the way of closing is brought to the front. Rows opened in a list page are passed as a list of
 * keys to a document page, and hidden tabs are kept from claiming room.
 */
#include "platform/ui/PageHolder.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/Teardown.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QTabWidget>

namespace tarn::ui {

namespace {

void FitTabs(QTabWidget& tabs)
{
    // The tabs' own widgets: a form may delete its pages before the tab widget goes.
    for (int i = 0; i < tabs.count(); ++i) {
        // An Ignored policy takes a hidden page's size hint out of the tab widget's own, so a tall
        // page behind a short one asks for no room.
        const auto policy = i == tabs.currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        tabs.widget(i)->setSizePolicy(policy, policy);
    }
    tabs.updateGeometry();
}

} // namespace

void FitToCurrentTab(QTabWidget& tabs)
{
    FitTabs(tabs);
    // The property marks a tab widget that is already connected: addPage comes here for each page,
    // and without it each call would add another connection.
    if (tabs.property("tarnFitsCurrentTab").toBool())
        return;
    tabs.setProperty("tarnFitsCurrentTab", true);
    // Nothing is fitted while the form around goes: its pages and tabs are being deleted.
    QObject::connect(&tabs, &QTabWidget::currentChanged, &tabs, [&tabs] {
        if (!InTeardown(&tabs))
            FitTabs(tabs);
    });
}

PageHolder::PageHolder(FormContext ctx, QWidget* parent) : KitForm(std::move(ctx), parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabsPages"));
    outer->addWidget(tabs_);
}

PageHolder::~PageHolder() = default;

void PageHolder::addPage(KitForm* page, const QString& title)
{
    // A form base is a window of its own until it is a page.
    page->setWindowFlags(Qt::Widget);
    tabs_->addTab(page, title);
    pages_.append(page);
    FitToCurrentTab(*tabs_);
}

KitForm* PageHolder::currentPage() const
{
    return qobject_cast<KitForm*>(tabs_->currentWidget());
}

void PageHolder::showPage(KitForm* page)
{
    if (page)
        tabs_->setCurrentWidget(page);
}

void PageHolder::openRowsIn(ListForm& list, DocumentForm& document)
{
    list.setDocumentClass(QString());
    connect(&list, &ListForm::rowOpened, &document, [this, &list, &document](const QVariant& key) {
        // The page is shown before its document is left, so a question about unsaved work appears
        // over that document. On a refusal it stays there and the opened row is not loaded.
        showPage(&document);
        if (!document.leaveDocument())
            return;
        QVariantList keys = list.keysShown();
        qsizetype at = keys.indexOf(key);
        // A key the list no longer shows is added at the end, so the document still opens: with 3,
        // 5, 9 shown and 7 opened, the position is 3.
        if (at < 0) {
            keys.append(key);
            at = keys.size() - 1;
        }
        document.openDocuments(keys, int(at));
    });
}

bool PageHolder::leaveShown(DocumentForm& page)
{
    if (page.leaveDocument())
        return true;
    showPage(&page);
    return false;
}

bool PageHolder::mayClose()
{
    // The first refusal ends the round; the pages after it are not asked.
    for (KitForm* page : std::as_const(pages_))
        if (!page->mayClose()) {
            showPage(page);
            return false;
        }
    return KitForm::mayClose();
}

bool PageHolder::hasUnsavedWork()
{
    for (KitForm* page : std::as_const(pages_))
        if (page->hasUnsavedWork())
            return true;
    return KitForm::hasUnsavedWork();
}

bool PageHolder::holdsClose(QString* why)
{
    for (KitForm* page : std::as_const(pages_))
        if (page->holdsClose(why)) {
            showPage(page);
            return true;
        }
    return KitForm::holdsClose(why);
}

QString PageHolder::keptOnClose()
{
    QStringList kept;
    // Pages with the same text give it once. The texts are joined with nothing between them, so
    // each must read as a complete sentence.
    for (KitForm* page : std::as_const(pages_))
        if (page->hasUnsavedWork())
            if (const QString text = page->keptOnClose(); !text.isEmpty() && !kept.contains(text))
                kept << text;
    if (const QString own = KitForm::keptOnClose(); !own.isEmpty() && !kept.contains(own))
        kept << own;
    return kept.join(QString());
}

QString PageHolder::droppedOnClose()
{
    // The window's close drops a page's work only when nothing of it is kept.
    if (!keptOnClose().isEmpty())
        return {};
    for (KitForm* page : std::as_const(pages_))
        if (page->hasUnsavedWork())
            if (const QString text = page->droppedOnClose(); !text.isEmpty())
                return text;
    return KitForm::droppedOnClose();
}

bool PageHolder::asksOnClose()
{
    for (KitForm* page : std::as_const(pages_))
        if (page->asksOnClose())
            return true;
    return false;
}

void PageHolder::whenClosing()
{
    if (closeWork_) {
        // The work is taken out and the member cleared before it runs, so a second close during or
        // after it finds nothing to do. A moved-from function need not be empty, hence the
        // explicit reset.
        const std::function<void()> work = std::move(closeWork_);
        closeWork_ = nullptr;
        guarded(work);
    }
}

} // namespace tarn::ui
