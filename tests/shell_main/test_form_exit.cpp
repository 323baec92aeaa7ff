// A function's 退出 closes that function, never the main window: the functions whose pages
// closed the window around them are opened by their menu codes as tabs of the real main
// window, and each one's 退出 is clicked by name: the form goes with its tab, the return
// preparation's document page too with a return made, once its save question is answered yes;
// the main window never asks whether the program should end, stays open with its
// other tabs, and nothing crashes.
#include "ClientForms.h"
#include "DemoDayPin.h"
#include "DemoSteps.h"
#include "MainFixture.h"
#include "platform/ui/GridView.h"
#include "purchasing/returns/TfrmPO_Out_Po.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include "shell/TfrmMain.h"
#include <QAbstractButton>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>

using namespace tarn;

namespace {

class FormExit : public test::MainTest {
protected:
    void SetUp() override
    {
        test::MainTest::SetUp();
        if (IsSkipped())
            return;
        AddDemoCompany(c());
        RegisterClientForms(forms);
    }
    void TearDown() override
    {
        main.reset();
        test::MainTest::TearDown();
    }
    QWidget* Open(const QString& code, const QString& className)
    {
        main->SetFunctionCaption(code);
        main->DispatchMenuCode(BhOf(code), code);
        Settle();
        return main->FormInstance(className);
    }
    // Forms closed are deleted and their empty tabs removed, as the event loop would.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Every tab widget between the button and the form shows the page that holds it.
    static void ShowPageOf(QWidget& button, QWidget& form)
    {
        for (QWidget* w = &button; w && w != &form; w = w->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
                if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                    tabs->setCurrentWidget(w);
    }

    FormRegistry forms;
    std::unique_ptr<TfrmMain> main;
};

TEST_F(FormExit, EveryExitClosesItsFunctionAndLeavesTheMainWindow)
{
    TARN_REQUIRE_DB();
    main = std::make_unique<TfrmMain>(*dm, TLoginOptions{});
    main->SetFormRegistry(forms);
    LoginAs(1);
    test::SetSessionTime(*dm, QDateTime(test::PinnedDemoDay(), QTime(11, 30)));
    dm->GlobalParams().SetTabbedDocuments(true);
    main->PostLoginSetup();
    main->show();
    const QString quitQuestion = msg(QStringLiteral("frmMain"), QStringLiteral("MSG10"));

    // The form's tab (or window) goes without its questions: the next function finds the main
    // window as it was.
    const auto drop = [&](QPointer<QWidget>& form) {
        if (form && form->window() == main.get()) {
            for (int t = main->pgcMDoc->count() - 1; t > 0; --t)
                if (main->pgcMDoc->widget(t)->isAncestorOf(form)) {
                    QWidget* page = main->pgcMDoc->widget(t);
                    main->pgcMDoc->removeTab(t);
                    delete page;
                }
        }
        delete form;
        Settle();
    };
    // Each function's 退出, by name: it closes the function with its tab, and only that.
    const struct {
        const char* code;
        const char* button;
    } exits[] = {{"FNCSTITEM", "btnExit"},
                 {"FINSOCOST", "btnExit"},
                 {"FNCSTGAIN", "btnExit"},
                 {"POOUTINFO", "BitBtn2"}};
    for (const auto& e : exits) {
        const QString code = QString::fromLatin1(e.code);
        SCOPED_TRACE(e.code);
        const FormEntry* entry = forms.Find(code);
        ASSERT_NE(entry, nullptr);
        op.clear();
        QPointer<QWidget> form = Open(code, entry->className);
        ASSERT_TRUE(form);
        auto* exit = form->findChild<QAbstractButton*>(QString::fromLatin1(e.button));
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->text().remove(QLatin1Char('&')).trimmed(), QStringLiteral("退出"));
        ShowPageOf(*exit, *form);
        Settle();
        ASSERT_TRUE(exit->isVisible() && exit->isEnabled());
        ASSERT_EQ(form->window(), main.get()) << "on its tab";
        const int tabs = main->pgcMDoc->count();
        exit->click();
        Settle();
        EXPECT_FALSE(op.texts().contains(quitQuestion));
        EXPECT_FALSE(main->ProgramEnding());
        EXPECT_TRUE(main->isVisible());
        EXPECT_FALSE(form) << "the function stays open";
        EXPECT_EQ(main->pgcMDoc->count(), tabs - 1) << "its tab stays";
        drop(form);
    }

    // The return preparation's document page, with the return the storeman just made of an
    // order of V001: its 退出 asks to save the return made and, answered yes, closes the whole
    // function with its tab.
    op.clear();
    QPointer<QWidget> form = Open(QStringLiteral("POOUTINFO"), QStringLiteral("TfrmPO_Out_Po"));
    auto* returns = qobject_cast<purchasing::TfrmPO_Out_Po*>(form.data());
    ASSERT_NE(returns, nullptr);
    purchasing::TReturnOrdersPage& orders = *returns->ordersPage();
    orders.searchBox()->setText(QStringLiteral("V001"));
    orders.searchChanged();
    ASSERT_GT(orders.rowCount(), 0);
    orders.grid()->setCurrentSourceRow(0);
    ASSERT_TRUE(returns->BitBtn1Click()) << op.lastText().toStdString();
    QAbstractButton* quit = returns->docPage()->findChild<QAbstractButton*>(QStringLiteral("BitBtn3"));
    ASSERT_NE(quit, nullptr);
    ShowPageOf(*quit, *returns);
    Settle();
    ASSERT_TRUE(quit->isVisible() && quit->isEnabled());
    const int tabs = main->pgcMDoc->count();
    op.clear();
    op.answerConfirm(true);
    quit->click();
    Settle();
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("单据已修改，尚未保存。保存后关闭吗？")});
    EXPECT_FALSE(main->ProgramEnding());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(form) << "the function stays open";
    EXPECT_EQ(main->pgcMDoc->count(), tabs - 1) << "its tab stays";
    drop(form);
    EXPECT_EQ(main->pgcMDoc->count(), 1) << "only the work list is left";
}

} // namespace
