// Every function form the client registers, opened by its menu code as a tab of the real main
// window at the toolbar's default size (子窗口宽/高 860 x 580), and each page it shows: its
// pages as a window of pages, and the page an action of its own opens with a document it
// generates. On each: no visible button shows its text cut, no control lies cut off by the
// form's edge, no two visible controls overlap, a grid keeps rows to read; every button lies
// whole inside the visible window (the tab's frame, not the form scrolled in it), every grid
// shows its first column across it, and the page an action opens shows the buttons it ends
// with.
// The forms open on the whole demo company on its day, so grids, lists and trees are as full
// as a newcomer sees them. The failures are one table, named by menu code and page.
#include "ClientForms.h"
#include "DemoDayPin.h"
#include "DemoSteps.h"
#include "DmTest.h"
#include "FormFit.h"
#include "MainFixture.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include "shell/TDispatchTable.h"
#include "platform/ui/PageHolder.h"
#include "platform/ui/TfmForm.h"
#include "shell/TfrmMain.h"
#include <QAbstractButton>
#include <QHeaderView>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeView>

using namespace tarn;

namespace {

constexpr int FormWidth = 860;
constexpr int FormHeight = 580;
// The main window as a screen of 1366 x 768 leaves it.
constexpr QSize MainSize(1366, 768);

// Actions that open a page with a document they generate: the button of the first page that
// generates it, and the buttons the page then shows to end it.
struct GeneratedPage {
    const char* code;
    const char* generate;
    QStringList ends;
};

const GeneratedPage GeneratedPages[] = {
    {"RS2010", "BitBtn1", {QStringLiteral("BitBtn4"), QStringLiteral("BitBtn5")}},
    {"RS2020", "BitBtn1", {QStringLiteral("BitBtn4"), QStringLiteral("BitBtn5"), QStringLiteral("BitBtn6")}},
    {"RS2030", "BitBtn1", {QStringLiteral("BitBtn4"), QStringLiteral("BitBtn5")}},
    {"POTODECL", "btnGenerate", {QStringLiteral("btnSubmit"), QStringLiteral("btnCancel")}},
    {"SOTODECL", "btnGenerate", {QStringLiteral("btnSubmit"), QStringLiteral("btnCancel")}},
};

// What the operator cannot reach without scrolling the tab: a button not whole inside the
// visible window, a grid whose first column lies outside it.
QStringList OutOfSight(QWidget& form, QWidget& window)
{
    QStringList found;
    const QRect visible = window.rect();
    const auto inWindow = [&window](const QWidget* w, const QRect& r) { return QRect(w->mapTo(&window, r.topLeft()), r.size()); };
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || test::fit::IsInnerPart(w) || test::fit::InScrolledContent(w, &form))
            continue;
        if (qobject_cast<QAbstractButton*>(w)) {
            const QRect r = inWindow(w, w->rect());
            if (!visible.contains(r))
                found << QStringLiteral("%1: not whole in the visible window at (%2, %3) %4 x %5")
                             .arg(test::fit::Describe(w))
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.width())
                             .arg(r.height());
        } else if (auto* grid = qobject_cast<QTableView*>(w)) {
            // Across: the first column shows whole between the window's edges (a grid lower
            // down than the window's foot is scrolled to, as the form's frame lets it).
            const QHeaderView* header = grid->horizontalHeader();
            const int first = header->logicalIndexAt(0);
            const int width = first >= 0 ? qMin(header->sectionSize(first), grid->viewport()->width()) : 0;
            const QRect firstColumn = inWindow(grid, QRect(grid->viewport()->mapTo(grid, QPoint(0, 0)), QSize(width, 1)));
            if (firstColumn.left() < visible.left() || firstColumn.right() > visible.right())
                found << QStringLiteral("%1: its first column is not across the visible window").arg(test::fit::Describe(w));
        }
    }
    return found;
}

class FormsFit : public test::MainTest {
protected:
    void SetUp() override
    {
        test::MainTest::SetUp();
        if (IsSkipped())
            return;
        AddDemoCompany(c());
        RegisterClientForms(forms);
        // The forms' design screen, as the screenshots take it: nothing is rescaled, so a
        // form is as large as on the operator's screen (offscreen's own is 800 x 600).
        TfmForm::SetScreenSizeOverride(QSize(TfmForm::DesignWidth, TfmForm::DesignHeight));
    }
    void TearDown() override
    {
        main.reset();
        TfmForm::SetScreenSizeOverride(QSize());
        test::MainTest::TearDown();
    }

    FormRegistry forms;
    std::unique_ptr<TfrmMain> main;
};

TEST_F(FormsFit, EveryFormHoldsItsLayoutAtTheDefaultSize)
{
    TARN_REQUIRE_DB();
    main = std::make_unique<TfrmMain>(*dm, TLoginOptions{});
    main->SetFormRegistry(forms);
    LoginAs(1);
    test::SetSessionTime(*dm, QDateTime(test::PinnedDemoDay(), QTime(11, 30)));
    dm->GlobalParams().SetTabbedDocuments(true);
    main->PostLoginSetup();
    main->setWindowState(Qt::WindowNoState);
    main->resize(MainSize);
    main->show();
    // The toolbar's sizes as a client without settings starts with them.
    main->edit_subFormWidth->setText(QString::number(main->Ini().SubWidth()));
    main->edtSubFormHigh->setText(QString::number(main->Ini().SubHigh()));
    ASSERT_EQ(main->Ini().SubWidth(), FormWidth);
    ASSERT_EQ(main->Ini().SubHigh(), FormHeight);

    QStringList table;
    int opened = 0;
    for (const QString& code : forms.Codes()) {
        const FormEntry* entry = forms.Find(code);
        const DispatchEntry* dispatch = FindDispatchEntry(code);
        if (!entry || entry->hosting != FormHosting::Dispatched || !dispatch)
            continue;
        op.clear();
        main->SetFunctionCaption(code);
        main->DispatchMenuCode(BhOf(code), code);
        // A form may close itself on what the operator does (a list left empty closes its window).
        QPointer<QWidget> form = main->FormInstance(entry->className);
        if (!form) {
            table << QStringLiteral("%1: did not open").arg(code);
            continue;
        }
        ++opened;
        QCoreApplication::processEvents();
        // The configured size; a form that needs more room scrolls within it.
        QWidget* window = form;
        if (dispatch->mode != 1 && dispatch->mode != 0) {
            QWidget* frame = form->parentWidget() ? form->parentWidget()->parentWidget() : nullptr;
            ASSERT_TRUE(qobject_cast<QScrollArea*>(frame)) << code.toStdString();
            EXPECT_EQ(frame->size(), QSize(FormWidth, FormHeight)) << code.toStdString();
            window = static_cast<QScrollArea*>(frame)->viewport();
        } else if (dispatch->mode == 0) {
            window = form->parentWidget();
        }
        const auto check = [&](const QString& page) {
            QCoreApplication::processEvents();
            if (!form)
                return;
            const QString where = page.isEmpty() ? QStringLiteral("%1 (%2)").arg(code, entry->className)
                                                 : QStringLiteral("%1 (%2, %3)").arg(code, entry->className, page);
            for (const QString& misfit : test::Misfits(*form) + OutOfSight(*form, *window))
                table << QStringLiteral("%1: %2").arg(where, misfit);
            // A form that needs more room than the main window has pushes the window past the
            // screen's foot, where its buttons are cut, however well the form fits its frame.
            if (main->size() != MainSize)
                table << QStringLiteral("%1: the main window grew to %2 x %3").arg(where).arg(main->width()).arg(main->height());
            if (QWidget* tab = main->pgcMDoc->currentWidget(); window != form && !tab->rect().contains(QRect(window->mapTo(tab, QPoint(0, 0)), window->size())))
                table << QStringLiteral("%1: its frame is not whole on the tab page").arg(where);
        };
        check(QString());
        // Each page of a window of pages, as the operator turns to it.
        if (QPointer<ui::PageHolder> holder = qobject_cast<ui::PageHolder*>(form)) {
            for (int p = 1; holder && p < holder->pageCount(); ++p) {
                if (!holder->tabs()->isTabVisible(p))
                    continue;
                holder->showPage(holder->page(p));
                check(holder->tabs()->tabText(p));
            }
            if (holder)
                holder->showPage(holder->page(0));
        }
        // The chart of accounts shows a posting account's ledger pages only: its first one chosen.
        if (form && code == QLatin1String("CREDENCE"))
            if (auto* tree = form->findChild<QTreeView*>(QStringLiteral("tv1")); tree && tree->model()->rowCount() > 0) {
                const QModelIndex root = tree->model()->index(0, 0);
                tree->setCurrentIndex(root);
                tree->expand(root);
                QCoreApplication::processEvents();
                if (tree->model()->rowCount(root) > 0)
                    tree->setCurrentIndex(tree->model()->index(0, 0, root));
                check(QStringLiteral("account %1").arg(tree->currentIndex().data().toString()));
            }
        // Each tab of the form's own tab widgets, as the operator turns to it.
        const QList<QTabWidget*> tabWidgets = form ? form->findChildren<QTabWidget*>() : QList<QTabWidget*>();
        for (QPointer<QTabWidget> tabs : tabWidgets) {
            if (!tabs || !tabs->isVisible() || tabs->objectName() == QLatin1String("tabsPages"))
                continue;
            const int shown = tabs->currentIndex();
            for (int t = 0; tabs && t < tabs->count(); ++t) {
                if (t == shown || !tabs->isTabVisible(t) || !tabs->isTabEnabled(t))
                    continue;
                tabs->setCurrentIndex(t);
                check(tabs->tabText(t));
            }
            if (tabs)
                tabs->setCurrentIndex(shown);
        }
        // The page an action opens with the document it generates, and the buttons that end it.
        for (const GeneratedPage& generated : GeneratedPages) {
            if (!form || code != QLatin1String(generated.code))
                continue;
            auto* button = form->findChild<QAbstractButton*>(QLatin1String(generated.generate));
            if (!button || !button->isEnabled()) {
                table << QStringLiteral("%1: %2 cannot generate a document").arg(code, QLatin1String(generated.generate));
                continue;
            }
            const QString text = button->text();
            button->click();
            check(QStringLiteral("%1 %2").arg(text, QStringLiteral("generated")));
            for (const QString& name : generated.ends) {
                auto* end = form ? form->findChild<QAbstractButton*>(name) : nullptr;
                if (!end || !end->isVisible() || !end->isEnabled())
                    table << QStringLiteral("%1 (%2 generated): %3 not shown to end it").arg(code, text, name);
            }
        }
        if (!form) {   // closed itself (nothing to do in the period): its empty tab goes
            QCoreApplication::processEvents();
            continue;
        }
        // The tab goes without its close questions: the next form finds the window as it was.
        const int index = main->pgcMDoc->currentIndex();
        ASSERT_GT(index, 0) << code.toStdString();
        QWidget* page = main->pgcMDoc->widget(index);
        main->pgcMDoc->removeTab(index);
        delete page;
        main->resize(MainSize);
    }
    EXPECT_GT(opened, 100);
    EXPECT_TRUE(table.isEmpty()) << table.size() << " misfits at " << FormWidth << " x " << FormHeight << ":\n"
                                 << table.join(QLatin1Char('\n')).toStdString();
}

} // namespace
