// The sweep over every function: each function form the client registers, opened by its menu
// code as a tab of the real main window on the whole demo company, and each page of a window of
// pages. On each, a value no row holds yet is typed into every field and into the first cell of
// each grid's current row, the last editor left open. Then:
// - the tab's × answered no: every window stays open and each value stays where it was typed;
// - the tab's × answered yes (each question after it too): the database holds the values typed
//   into rows exactly when the questions said the work is kept or saved, and none when they said
//   it is dropped or that nothing needs saving (a close held up front with its word keeps the tab);
// - with the values typed again, each visible cancel the form marks as dropping its typing,
//   clicked: no editor and no row holds them, nothing is written, and the form's fields show the
//   record they showed before;
// - the program quit with several such tabs open: no tab closes before every refusal is said,
//   and the question names the windows whose typing is dropped or saved as it then is.
// Failures are one table by menu code; a second table names the forms and pages the sweep could
// not type into, with why.
#include "ClientForms.h"
#include "DemoDayPin.h"
#include "DemoSteps.h"
#include "MainFixture.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/PageHolder.h"
#include "platform/ui/TfmForm.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include "shell/TDispatchTable.h"
#include "shell/TDispatcher.h"
#include "shell/TfrmMain.h"
#include "test_forms_sweep_typing.h"
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <iostream>

using namespace tarn;
using namespace tarn::test::sweep;

namespace {

constexpr QSize MainSize(1366, 768);
// Answers enough for every question of one close.
constexpr int YesAnswers = 12;
// Tabs open at once when the program is quit.
constexpr int TabsPerQuit = 8;

// Actions that open a page with a document they generate (the button of the first page): the
// page is swept as the others are.
const std::pair<const char*, const char*> GeneratedPages[] = {
    {"RS2010", "BitBtn1"}, {"RS2020", "BitBtn1"}, {"RS2030", "BitBtn1"}, {"POTODECL", "btnGenerate"}, {"SOTODECL", "btnGenerate"},
};

const char* GenerateButton(const QString& code)
{
    for (const auto& [c, button] : GeneratedPages)
        if (code == QLatin1String(c))
            return button;
    return nullptr;
}

struct Failure {
    QString code;
    QString className;
    QString page;
    QString kind;
    QString detail;
};

// What the questions and words of a close said about the work.
struct Said {
    bool plain = false;   // "nothing needs saving"
    bool saved = false;   // kept or saved
    bool dropped = false; // dropped
    bool refused = false; // a word that keeps the window
    QStringList texts;
};

Said Classify(const std::vector<test::ScriptedOperator::Shown>& shown)
{
    Said said;
    const QString plain = QString::fromUtf8(TDispatcher::CloseQuestion);
    for (const auto& s : shown) {
        said.texts << QStringLiteral("%1: %2").arg(s.kind, s.text.simplified());
        if (s.kind == QLatin1String("message") || s.kind == QLatin1String("error")) {
            said.refused = true;
            continue;
        }
        if (s.text == plain)
            said.plain = true;
        else if (s.text.contains(QStringLiteral("放弃")) || s.text.contains(QStringLiteral("不保存")))
            said.dropped = true;
        else if (s.text.contains(QStringLiteral("将保存")) || s.text.contains(QStringLiteral("保存后")) || s.text.contains(QStringLiteral("保存吗"))
                 || s.text.startsWith(QStringLiteral("是否保存")))
            said.saved = true;
    }
    return said;
}

QSet<QString> SetOf(const QStringList& list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

QList<QPointer<QWidget>> VisibleWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            windows << w;
    return windows;
}

class FormsSweep : public test::MainTest {
protected:
    void SetUp() override
    {
        test::MainTest::SetUp();
        if (IsSkipped())
            return;
        AddDemoCompany(c());
        RegisterClientForms(forms);
        TfmForm::SetScreenSizeOverride(QSize(TfmForm::DesignWidth, TfmForm::DesignHeight));
    }
    void TearDown() override
    {
        main.reset();
        TfmForm::SetScreenSizeOverride(QSize());
        test::MainTest::TearDown();
    }

    void StartMain()
    {
        main.reset();
        main = std::make_unique<TfrmMain>(*dm, TLoginOptions{});
        main->SetFormRegistry(forms);
        LoginAs(1);
        test::SetSessionTime(*dm, QDateTime(test::PinnedDemoDay(), QTime(11, 30)));
        dm->GlobalParams().SetTabbedDocuments(true);
        main->PostLoginSetup();
        main->setWindowState(Qt::WindowNoState);
        main->resize(MainSize);
        main->show();
        main->edit_subFormWidth->setText(QString::number(main->Ini().SubWidth()));
        main->edtSubFormHigh->setText(QString::number(main->Ini().SubHigh()));
    }

    QPointer<QWidget> Open(const QString& code, const QString& className)
    {
        op.clear();
        main->SetFunctionCaption(code);
        main->DispatchMenuCode(BhOf(code), code);
        QCoreApplication::processEvents();
        return main->FormInstance(className);
    }

    int TabOf(const QWidget* form) const
    {
        for (int i = 1; form && i < main->pgcMDoc->count(); ++i)
            if (main->pgcMDoc->widget(i)->isAncestorOf(form))
                return i;
        return -1;
    }

    // The tab goes without its questions (teardown writes nothing), with the windows it opened.
    void RemoveQuietly(const QPointer<QWidget>& form, const QList<QPointer<QWidget>>& windowsBefore)
    {
        if (const int tab = TabOf(form); tab > 0) {
            QWidget* page = main->pgcMDoc->widget(tab);
            main->pgcMDoc->removeTab(tab);
            delete page;
        }
        for (const QPointer<QWidget>& w : VisibleWindows())
            if (w && w != main.get() && !windowsBefore.contains(w))
                delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main->resize(MainSize);
    }

    // The page of a window of pages the sweep types into, shown; else the form. The view after
    // the last page is the page a generating action opens (null when the form has none).
    static QWidget* ShowView(QWidget& form, const QString& code, int view)
    {
        auto* holder = qobject_cast<ui::PageHolder*>(&form);
        const int pages = holder ? holder->pageCount() : 1;
        if (view == pages) {
            auto* button = GenerateButton(code) ? form.findChild<QAbstractButton*>(QLatin1String(GenerateButton(code))) : nullptr;
            if (!button || !button->isEnabled())
                return nullptr;
            button->click();
            QCoreApplication::processEvents();
            return holder ? static_cast<QWidget*>(holder->page(holder->tabs()->currentIndex())) : &form;
        }
        if (!holder || view == 0)
            return &form;
        holder->showPage(holder->page(view));
        QCoreApplication::processEvents();
        return holder->page(view);
    }

    // A grid that shows the rows of a tree's chosen node has none until one is chosen: the
    // nodes are chosen in turn, as the operator opens the tree, until a grid shows rows.
    static void ChooseANodeWithRows(QWidget& shown)
    {
        const auto gridWithRows = [&shown] {
            for (ui::GridView* grid : shown.findChildren<ui::GridView*>())
                if (grid->isVisible() && grid->sourceModel() && grid->sourceModel()->rowCount() > 0)
                    return true;
            return false;
        };
        if (gridWithRows())
            return;
        for (QPointer<QTreeView> tree : shown.findChildren<QTreeView*>()) {
            // A tree of the file system (a folder chooser) holds no rows of the form.
            if (!tree || !tree->isVisible() || !tree->model() || qobject_cast<QFileSystemModel*>(tree->model()))
                continue;
            QList<QModelIndex> nodes{tree->model()->index(0, 0)};
            for (int tried = 0; tree && !nodes.isEmpty() && tried < 40; ++tried) {
                const QModelIndex node = nodes.takeFirst();
                if (!node.isValid())
                    continue;
                tree->setCurrentIndex(node);
                tree->expand(node);
                QCoreApplication::processEvents();
                if (gridWithRows())
                    return;
                if (!tree)
                    return;
                QAbstractItemModel* model = tree->model();
                if (model->canFetchMore(node))
                    model->fetchMore(node);
                QList<QModelIndex> children;
                for (int r = 0; r < model->rowCount(node); ++r)
                    children << model->index(r, 0, node);
                const QModelIndex next = node.siblingAtRow(node.row() + 1);
                nodes = children + (next.isValid() ? QList<QModelIndex>{next} : QList<QModelIndex>{}) + nodes;
            }
        }
    }

    // A document shown is edited as the operator would before typing into it.
    static void EditDocuments(QWidget& shown)
    {
        QList<ui::DocumentForm*> documents = shown.findChildren<ui::DocumentForm*>();
        if (auto* self = qobject_cast<ui::DocumentForm*>(&shown))
            documents.prepend(self);
        for (ui::DocumentForm* d : documents)
            if (d->isVisible() && d->hasDocument() && !d->isEditing() && d->rights().canEdit)
                d->editDocument();
        QCoreApplication::processEvents();
    }

    // Types into what the form shows, then into each other tab of its own tab widgets as the
    // operator turns to it.
    QList<Typed> TypeAllTabs(QWidget& shown, QStringList* skipped)
    {
        QSet<const QWidget*> done;
        QList<Typed> typed = TypeEverywhere(shown, markers, skipped, &done);
        for (QPointer<QTabWidget> tabs : shown.findChildren<QTabWidget*>()) {
            if (!tabs || !tabs->isVisible() || tabs->objectName() == QLatin1String("tabsPages"))
                continue;
            const int first = tabs->currentIndex();
            for (int t = 0; tabs && t < tabs->count(); ++t) {
                if (t == first || !tabs->isTabVisible(t) || !tabs->isTabEnabled(t))
                    continue;
                tabs->setCurrentIndex(t);
                QCoreApplication::processEvents();
                typed << TypeEverywhere(shown, markers, skipped, &done);
            }
        }
        return typed;
    }

    void AnswerYes()
    {
        op.clear();
        for (int i = 0; i < YesAnswers; ++i)
            op.answerConfirm(true);
    }

    qint64 Changes() { return c().scalar(QStringLiteral("SELECT total_changes()")).toLongLong(); }

    // The markers the database holds, searched only when this connection wrote since `since`
    // (else none, as before).
    QSet<QString> StoredSince(qint64 since, const QStringList& markers)
    {
        return Changes() == since ? QSet<QString>() : search->stored(markers);
    }

    void Fail(const QString& kind, const QString& detail)
    {
        failures.push_back({code_, className_, page_, kind, detail});
    }
    void FailAt(const QString& code, const QString& className, const QString& kind, const QString& detail)
    {
        failures.push_back({code, className, QStringLiteral("(quit)"), kind, detail});
    }

    static QString Where(const QList<Typed>& typed, const QSet<QString>& markers, bool in)
    {
        QStringList where;
        for (const Typed& t : typed)
            if (markers.contains(t.marker) == in)
                where << QStringLiteral("%1 (%2)").arg(t.where, t.marker);
        return where.join(QStringLiteral(", "));
    }

    int SweepView(const QString& code, const QString& className, int view, bool* typedAny);
    void SweepCancels(const QString& code, const QString& className, int view);
    void SweepQuit(const QList<QPair<QString, QString>>& batch);

    FormRegistry forms;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<MarkerSearch> search;
    Markers markers;
    std::vector<Failure> failures;
    QStringList untyped;
    QString code_, className_, page_;
};

int FormsSweep::SweepView(const QString& code, const QString& className, int view, bool* typedAny)
{
    const QList<QPointer<QWidget>> windowsBefore = VisibleWindows();
    QPointer<QWidget> form = Open(code, className);
    if (!form) {
        untyped << QStringLiteral("%1 | %2 | | closes itself as it opens").arg(code, className);
        return 1;
    }
    auto* holder = qobject_cast<ui::PageHolder*>(form.data());
    const int pages = holder ? holder->pageCount() : 1;
    if (TabOf(form) < 0) {
        untyped << QStringLiteral("%1 | %2 | | not on a tab").arg(code, className);
        RemoveQuietly(form, windowsBefore);
        return 1;
    }
    if (holder && view > 0 && view < pages && !holder->tabs()->isTabVisible(view)) {
        RemoveQuietly(form, windowsBefore);
        return pages;
    }
    QPointer<QWidget> shown = ShowView(*form, code, view);
    if (!shown || !form) {
        if (view < pages || GenerateButton(code))
            untyped << QStringLiteral("%1 | %2 | %3 | cannot be shown").arg(code, className).arg(view);
        RemoveQuietly(form, windowsBefore);
        return pages;
    }
    page_ = view == pages ? QStringLiteral("generated") : view > 0 ? holder->tabs()->tabText(view) : QString();
    ChooseANodeWithRows(*shown);
    EditDocuments(*shown);
    const qint64 start = Changes();
    op.clear();
    QStringList skipped;
    QList<Typed> typed = TypeAllTabs(*shown, &skipped);
    const QStringList allMarkers = MarkersOf(typed);
    const QList<Typed> typedAll = typed;
    if (typed.isEmpty()) {
        untyped << QStringLiteral("%1 | %2 | %3 | %4").arg(code, className, page_,
                                                           skipped.isEmpty() ? QStringLiteral("read-only: no editable control")
                                                                             : QStringLiteral("no control takes a marker: ") + skipped.join(QStringLiteral("; ")));
        RemoveQuietly(form, windowsBefore);
        return pages;
    }
    *typedAny = true;
    // A value refused as it was typed (said) went back, one saved as its row was left is in the
    // database, one in a free field the form fills from another (a calculator's) gave way to
    // what the operator asked for there; one gone otherwise is lost.
    const bool saidWhileTyping = !op.shown().empty();
    const QSet<QString> storedTyping = StoredSince(start, allMarkers);
    // A column shown twice (on two pages of one record) shows what was typed last into either.
    const auto showsLaterTyping = [&typed](const Typed& t) {
        for (const Typed& other : typed) {
            Typed probe = t;
            probe.marker = other.marker;
            if (t.field && other.field && other.field != t.field && other.field->objectName() == t.field->objectName()
                && Holds(probe))
                return true;
        }
        return false;
    };
    QList<Typed> holding;
    for (const Typed& t : typed) {
        if (Holds(t))
            holding << t;
        else if (!saidWhileTyping && !storedTyping.contains(t.marker) && !showsLaterTyping(t) && !ui::FilledByForm(t.field))
            Fail(QStringLiteral("typing-lost"), QStringLiteral("gone before any close, nothing said: %1").arg(t.where));
    }
    typed = holding;

    // The tab's × answered no: everything stays as it was typed, nothing written.
    const QList<QPointer<QWidget>> windowsOpen = VisibleWindows();
    op.clear();
    qint64 before = Changes();
    emit main->pgcMDoc->tabCloseRequested(TabOf(form));
    QCoreApplication::processEvents();
    if (!form || TabOf(form) < 0) {
        Fail(QStringLiteral("no-closed"), QStringLiteral("closed though the answer was no; said: %1").arg(Classify(op.shown()).texts.join(QStringLiteral(" / "))));
        RemoveQuietly(form, windowsBefore);
        return pages;
    }
    for (const QPointer<QWidget>& w : windowsOpen)
        if (!w || !w->isVisible())
            Fail(QStringLiteral("no-window"), QStringLiteral("a window closed though the answer was no: %1").arg(w ? w->windowTitle() : QStringLiteral("(deleted)")));
    for (const Typed& t : typed)
        if (!Holds(t))
            Fail(QStringLiteral("no-lost"), QStringLiteral("gone though the answer was no: %1").arg(t.where));
    QSet<QString> written = StoredSince(before, allMarkers) - storedTyping;
    if (!written.isEmpty())
        Fail(QStringLiteral("no-written"), QStringLiteral("written though the answer was no: %1").arg(Where(typedAll, written, true)));

    // The tab's × answered yes to every question.
    const QList<QPointer<QWidget>> visibleNow = VisibleWindows();
    AnswerYes();
    emit main->pgcMDoc->tabCloseRequested(TabOf(form));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const Said said = Classify(op.shown());
    const bool closed = !form || TabOf(form) < 0;
    // What the database holds now; what the close (not the typing) wrote.
    const QSet<QString> held = search->stored(allMarkers);
    const QSet<QString> stored = held - storedTyping;
    const QSet<QString> inRow = SetOf(MarkersOf(typed, true));
    const QString saidText = said.texts.join(QStringLiteral(" / "));
    if (!closed) {
        if (!said.refused)
            Fail(QStringLiteral("yes-silent"), QStringLiteral("stays open, nothing said why; asked: %1").arg(saidText));
        for (const Typed& t : typed)
            if (!Holds(t))
                Fail(QStringLiteral("refused-lost"), QStringLiteral("close refused (%1), typed value gone: %2").arg(saidText, t.where));
        if (!stored.isEmpty())
            Fail(QStringLiteral("refused-written"), QStringLiteral("close refused (%1), yet written: %2").arg(saidText, Where(typedAll, stored, true)));
        RemoveQuietly(form, windowsBefore);
    } else {
        if (said.plain && (said.saved || said.dropped))
            Fail(QStringLiteral("two-questions"), QStringLiteral("the tab says nothing needs saving, then asks about the work: %1").arg(saidText));
        if (said.saved && !said.dropped) {
            if (const QSet<QString> lost = inRow - held; !lost.isEmpty())
                Fail(QStringLiteral("said-saved-lost"), QStringLiteral("said saved (%1); not written: %2").arg(saidText, Where(typedAll, lost, true)));
        } else if (said.dropped) {
            if (!stored.isEmpty())
                Fail(QStringLiteral("said-dropped-written"), QStringLiteral("said dropped (%1); written: %2").arg(saidText, Where(typedAll, stored, true)));
        } else {
            if (!stored.isEmpty())
                Fail(QStringLiteral("said-nothing-written"), QStringLiteral("said nothing needs saving (%1); written: %2").arg(saidText, Where(typedAll, stored, true)));
            if (const QSet<QString> lost = inRow - held; !lost.isEmpty())
                Fail(QStringLiteral("said-nothing-lost"), QStringLiteral("said nothing needs saving (%1); typed into rows and dropped: %2").arg(saidText, Where(typedAll, lost, true)));
        }
        for (const QPointer<QWidget>& w : visibleNow)
            if (w && w->isVisible() && w != main.get() && !windowsBefore.contains(w))
                Fail(QStringLiteral("window-left"), QStringLiteral("a window it opened stays after it closed: %1").arg(w->windowTitle()));
        RemoveQuietly(form, windowsBefore);
    }
    return pages;
}

void FormsSweep::SweepCancels(const QString& code, const QString& className, int view)
{
    const QList<QPointer<QWidget>> windowsBefore = VisibleWindows();
    QPointer<QWidget> form = Open(code, className);
    if (!form)
        return;
    QPointer<QWidget> shown = ShowView(*form, code, view);
    if (!shown) {
        RemoveQuietly(form, windowsBefore);
        return;
    }
    ChooseANodeWithRows(*shown);
    EditDocuments(*shown);
    QStringList clicked;
    while (form && shown) {
        QPointer<QAbstractButton> cancel;
        for (QAbstractButton* b : form->window()->findChildren<QAbstractButton*>())
            if (form->isAncestorOf(b) && ui::DropsTyping(b) && b->isVisible() && b->isEnabled()
                && !clicked.contains(b->objectName() + b->text())) {
                cancel = b;
                break;
            }
        if (!cancel)
            break;
        const QString name = QStringLiteral("%1 \"%2\"").arg(cancel->objectName(), cancel->text());
        clicked << cancel->objectName() + cancel->text();
        const QList<ShownField> record = ShownFields(*shown);
        QList<QPair<QPointer<ui::GridView>, int>> rows;
        for (ui::GridView* grid : shown->findChildren<ui::GridView*>())
            if (grid->isVisible())
                rows << qMakePair(QPointer<ui::GridView>(grid), grid->currentSourceRow());
        QStringList skipped;
        const qint64 start = Changes();
        op.clear();
        const QList<Typed> typed = TypeEverywhere(*shown, markers, &skipped);
        if (typed.isEmpty())
            break;
        const QStringList typedMarkers = MarkersOf(typed);
        const QSet<QString> storedTyping = StoredSince(start, typedMarkers);
        AnswerYes();
        if (!cancel || !cancel->isVisible() || !cancel->isEnabled())
            continue; // typing hid or disabled it
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCoreApplication::processEvents();
        const QString saidText = Classify(op.shown()).texts.join(QStringLiteral(" / "));
        if (const QSet<QString> written = search->stored(typedMarkers) - storedTyping; !written.isEmpty())
            Fail(QStringLiteral("cancel-written"), QStringLiteral("%1 (%2); written: %3").arg(name, saidText, Where(typed, written, true)));
        if (!form || !shown)
            break;
        if (const QStringList showing = Showing(*shown, MarkersOf(typed, true)); !showing.isEmpty())
            Fail(QStringLiteral("cancel-kept"), QStringLiteral("%1 (%2); still held: %3").arg(name, saidText, showing.join(QStringLiteral(", "))));
        QStringList moved;
        for (const ShownField& f : record)
            if (f.field && f.field->isVisible() && ShownText(f) != f.text)
                moved << QStringLiteral("%1 \"%2\" → \"%3\"").arg(f.name, f.text, ShownText(f));
        for (const auto& [grid, row] : rows)
            if (grid && grid->isVisible() && row >= 0 && grid->currentSourceRow() != row)
                moved << QStringLiteral("grid %1 row %2 → %3").arg(grid->objectName()).arg(row).arg(grid->currentSourceRow());
        if (!moved.isEmpty())
            Fail(QStringLiteral("cancel-record"), QStringLiteral("%1 (%2); shows another record: %3").arg(name, saidText, moved.join(QStringLiteral(", "))));
    }
    RemoveQuietly(form, windowsBefore);
}

void FormsSweep::SweepQuit(const QList<QPair<QString, QString>>& batch)
{
    struct Tab {
        QString code;
        QString className;
        QString title;
        QPointer<QWidget> form;
        QList<Typed> typed;
    };
    QList<Tab> tabs;
    const QList<QPointer<QWidget>> windowsBefore = VisibleWindows();
    const qint64 start = Changes();
    for (const auto& [code, className] : batch) {
        QPointer<QWidget> form = Open(code, className);
        if (!form)
            continue;
        ChooseANodeWithRows(*form);
        EditDocuments(*form);
        QStringList skipped;
        QList<Typed> typed;
        for (const Typed& t : TypeEverywhere(*form, markers, &skipped))
            if (Holds(t))
                typed << t;
        tabs << Tab{code, className, main->pgcMDoc->tabText(TabOf(form)), form, typed};
    }
    QStringList allMarkers;
    for (const Tab& t : tabs)
        allMarkers << MarkersOf(t.typed);
    const QSet<QString> storedTyping = StoredSince(start, allMarkers);
    const int tabsBefore = main->pgcMDoc->count();
    QStringList closedEarly;
    AnswerYes();
    op.alsoShow = [&](const test::ScriptedOperator::Shown& s) {
        if ((s.kind == QLatin1String("message") || s.kind == QLatin1String("error")) && main->pgcMDoc->count() < tabsBefore)
            closedEarly << s.text.simplified();
    };
    const bool quit = main->close();
    op.alsoShow = nullptr;
    QCoreApplication::processEvents();
    const Said said = Classify(op.shown());
    const QString saidText = said.texts.join(QStringLiteral(" / "));
    // A stop is the refusing tab's, the one the quit shows (else the batch's).
    QString refuser;
    QString refuserClass = QStringLiteral("(quit)");
    QStringList codes;
    for (const Tab& t : tabs) {
        codes << t.code;
        if (t.form && TabOf(t.form) == main->pgcMDoc->currentIndex())
            refuser = t.code, refuserClass = t.className;
    }
    if (refuser.isEmpty())
        refuser = codes.join(QLatin1Char('+'));
    if (!closedEarly.isEmpty())
        FailAt(refuser, refuserClass, QStringLiteral("quit-closed-first"),
               QStringLiteral("with %1 open, tabs closed before the refusal: %2").arg(codes.join(QLatin1Char('+')), closedEarly.join(QStringLiteral(" / "))));
    // What the database holds now; what the quit (not the typing) wrote.
    const QSet<QString> held = search->stored(allMarkers);
    const QSet<QString> stored = held - storedTyping;
    if (!quit) {
        if (!said.refused)
            FailAt(refuser, refuserClass, QStringLiteral("quit-silent"),
                   QStringLiteral("with %1 open, the quit stopped with no word: %2").arg(codes.join(QLatin1Char('+')), saidText));
        if (main->pgcMDoc->count() != tabsBefore)
            FailAt(refuser, refuserClass, QStringLiteral("quit-half"),
                   QStringLiteral("with %1 open, the quit stopped after %2 of %3 tabs closed: %4")
                       .arg(codes.join(QLatin1Char('+')))
                       .arg(tabsBefore - main->pgcMDoc->count())
                       .arg(tabsBefore - 1)
                       .arg(saidText));
        for (const Tab& t : tabs)
            for (const Typed& typed : t.typed)
                if (t.form && !Holds(typed))
                    FailAt(t.code, t.className, QStringLiteral("quit-lost"), QStringLiteral("the quit stopped (%1), typed value gone: %2").arg(saidText, typed.where));
        for (const Tab& t : tabs)
            RemoveQuietly(t.form, windowsBefore);
        for (ui::KitForm* kit : main->findChildren<ui::KitForm*>())
            kit->setDropWorkOnClose(false);
        return;
    }
    // The quit's question names each window whose typing it drops (MSG33) or saves (MSG35).
    const QString question = op.shown().empty() ? QString() : op.shown().front().text;
    const QString droppedHead = msg(QStringLiteral("frmMain"), QStringLiteral("MSG33"));
    const QString keptHead = msg(QStringLiteral("frmMain"), QStringLiteral("MSG35"));
    const qsizetype droppedAt = question.indexOf(droppedHead);
    const qsizetype keptAt = question.indexOf(keptHead);
    for (const Tab& t : tabs) {
        const QSet<QString> inRow = SetOf(MarkersOf(t.typed, true));
        const QSet<QString> mine = SetOf(MarkersOf(t.typed));
        const QSet<QString> written = stored & mine;
        const QSet<QString> lost = inRow - held;
        const qsizetype named = question.indexOf(QLatin1Char('\n') + t.title);
        const bool namedKept = named >= 0 && keptAt >= 0 && named > keptAt && (droppedAt < keptAt || named < droppedAt);
        const bool namedDropped = named >= 0 && droppedAt >= 0 && named > droppedAt && (keptAt < droppedAt || named < keptAt);
        if (namedKept && !lost.isEmpty())
            FailAt(t.code, t.className, QStringLiteral("quit-said-saved-lost"), QStringLiteral("named as saved; not written: %1").arg(Where(t.typed, lost, true)));
        if (!namedKept && !written.isEmpty())
            FailAt(t.code, t.className, QStringLiteral("quit-written"),
                   QStringLiteral("%1; written: %2").arg(namedDropped ? QStringLiteral("named as dropped") : QStringLiteral("not named"), Where(t.typed, written, true)));
        if (!namedKept && !namedDropped && !lost.isEmpty() && written.isEmpty())
            FailAt(t.code, t.className, QStringLiteral("quit-unnamed-lost"),
                   QStringLiteral("typed into rows, not named by the quit's question, dropped: %1").arg(Where(t.typed, lost, true)));
    }
    for (const QPointer<QWidget>& w : VisibleWindows())
        if (w && w != main.get() && !windowsBefore.contains(w))
            delete w.data();
    StartMain();
}

TEST_F(FormsSweep, EveryFunctionKeepsSavesOrDropsWhatWasTypedAsItsQuestionSays)
{
    TARN_REQUIRE_DB();
    if (!c().dialect().isSQLite())
        GTEST_SKIP() << "the sweep searches the database's catalogue of SQLite";
    QElapsedTimer clock;
    clock.start();
    search = std::make_unique<MarkerSearch>(c());
    StartMain();
    // A modal window that does not go through the operator would wait for a click for ever: it
    // is closed and named.
    QTimer modals;
    QObject::connect(&modals, &QTimer::timeout, [this] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            Fail(QStringLiteral("modal"), QStringLiteral("a modal window of its own: %1 %2").arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle()));
            modal->close();
        }
    });
    modals.start(500);

    // A developer mending a few forms sweeps only them: TARN_SWEEP_ONLY=CODE1,CODE2.
    const QStringList only = qEnvironmentVariable("TARN_SWEEP_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<QPair<QString, QString>> typeable;
    int views = 0;
    for (const QString& code : forms.Codes()) {
        if (!only.isEmpty() && !only.contains(code))
            continue;
        const FormEntry* entry = forms.Find(code);
        const DispatchEntry* dispatch = FindDispatchEntry(code);
        if (!entry || entry->hosting != FormHosting::Dispatched || !dispatch)
            continue;
        code_ = code;
        className_ = entry->className;
        bool typedAny = false;
        int pages = 1;
        for (int view = 0; view < pages + (GenerateButton(code) ? 1 : 0); ++view) {
            page_.clear();
            bool typed = false;
            pages = SweepView(code, entry->className, view, &typed);
            ++views;
            if (!typed)
                continue;
            typedAny = true;
            SweepCancels(code, entry->className, view);
        }
        if (typedAny)
            typeable << qMakePair(code, entry->className);
    }
    const qint64 formsTime = clock.elapsed();
    for (qsizetype i = 0; i < typeable.size(); i += TabsPerQuit)
        SweepQuit(typeable.mid(i, TabsPerQuit));
    modals.stop();

    // The tables.
    std::cout << "forms sweep: " << views << " views, " << typeable.size() << " functions typed into, "
              << formsTime / 1000 << " s for the forms, " << clock.elapsed() / 1000 << " s in all\n";
    std::cout << "Not typed into (" << untyped.size() << "): menu code | form class | page | why\n"
              << untyped.join(QLatin1Char('\n')).toStdString() << "\n";
    QStringList all;
    for (const Failure& f : failures)
        all << QStringLiteral("%1 | %2 | %3 | %4 | %5").arg(f.code, f.className, f.page, f.kind, f.detail);
    std::cout << "Failures (" << all.size() << "): menu code | form class | page | kind | what failed\n"
              << all.join(QLatin1Char('\n')).toStdString() << "\n";
    if (only.isEmpty()) {
        EXPECT_GT(typeable.size(), 50);
    }
    EXPECT_TRUE(all.isEmpty()) << all.size() << " failures:\n" << all.join(QLatin1Char('\n')).toStdString();
}

} // namespace
