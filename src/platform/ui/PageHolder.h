// A window of several kit forms as its pages (tabs): a list and the document form of its
// rows, a document and a second list, ... Each page is a whole form base (its tool bar,
// rights, print and export) built with the holder's context, so the pages share the
// window's connection, rights, settings store and services; their grids keep their layouts
// per page class, grid and operator as in a window of their own.
//
//   TfrmInDocPages::TfrmInDocPages(TdmUpdata& dm, QWidget* parent) : PageHolder(FormContextOf(dm), parent)
//   {
//       auto* list = new TfrmInDocList(dm, context());
//       auto* document = new TfrmInDoc(dm, context());
//       addPage(list, "入库单查询");
//       addPage(document, "入库单");
//       openRowsIn(*list, *document);   // a double click on a row shows it on the document page
//   }
//
// FormContextOf(dm) reads the rights loaded for the function being opened, so it serves only
// while that function's own form is built. A window built later (on a click) takes the opener's
// context(), or, for a function whose rights and code the opener hands over,
//
//   new TfrmInDocPages(dm, FormContextOf(dm, rights, code), parent)
//
// Closing the window asks every page (KitForm::mayClose): a document page with unsaved
// changes asks whether to save them, and a "no" keeps the window open on that page; a
// document page whose function refuses closing (DocumentForm::CloseAction::Refuse) says why
// and is shown. When every page agreed, the window's close work (setCloseWork) runs once.
// The window needs the room of the page shown, not that of its largest page.
#pragma once
#include "platform/ui/KitForm.h"
#include <QList>

class QTabWidget;

namespace tarn::ui {

class DocumentForm;
class ListForm;

class PageHolder : public KitForm {
    Q_OBJECT
public:
    explicit PageHolder(FormContext ctx, QWidget* parent = nullptr);
    ~PageHolder() override;

    // The page becomes the next tab; the holder owns it.
    void addPage(KitForm* page, const QString& title);
    int pageCount() const { return int(pages_.size()); }
    KitForm* page(int index) const { return pages_.value(index); }
    KitForm* currentPage() const;
    void showPage(KitForm* page);
    QTabWidget* tabs() const { return tabs_; }

    // A row the list opens (a double click, Enter) is shown on the document page, whose
    // navigator then walks the list's rows in the order shown; a document being edited there
    // is left first (DocumentForm::leaveDocument). The list opens no window of its own.
    void openRowsIn(ListForm& list, DocumentForm& document);
    // The document a page shows is left before the window builds or loads another into it
    // (DocumentForm::leaveDocument: what was typed into it is saved after asking); false, with
    // that page shown and nothing else to run, when the operator keeps it.
    bool leaveShown(DocumentForm& page);

    // Every page may close (the first that refuses is shown).
    bool mayClose() override;
    // A page holds work that closing would lose.
    bool hasUnsavedWork() override;
    // A page refuses closing whatever is dropped (a generated document to submit first): the
    // window holds its close for it, that page shown, with the page's reason.
    bool holdsClose(QString* why = nullptr) override;
    // What the pages' closes keep of their work (a page whose close saves).
    QString keptOnClose() override;
    QString droppedOnClose() override;
    // A page's close asks about its work itself.
    bool asksOnClose() override;
    // Work of the window when it closes, after every page agreed (a clean-up of what the
    // pages left behind); it runs once, a database error is shown and the window still closes.
    void setCloseWork(std::function<void()> work) { closeWork_ = std::move(work); }

protected:
    void whenClosing() override;

private:
    QTabWidget* tabs_ = nullptr;
    QList<KitForm*> pages_;
    std::function<void()> closeWork_;
};

// The tab widget needs the room of its current page, not that of its largest: a short page
// keeps what sits at its foot in sight beside a tall one, and a window in a frame of the
// configured size scrolls only for the page that needs it. Called again after pages are added;
// for a tab widget of a kit form (nothing is fitted while the form goes).
void FitToCurrentTab(QTabWidget& tabs);

} // namespace tarn::ui
