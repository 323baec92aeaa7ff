// Every function form the client registers, opened by its menu code as a tab of the real main
// window at the toolbar's default size (子窗口宽/高 860 x 580): no visible button shows its
// text cut, no control lies cut off by the form's edge, no two visible controls overlap, and
// a grid keeps rows to read. The forms open on the whole demo company on its day, so grids,
// lists and trees are as full as a newcomer sees them. The failures are one table, named by
// menu code.
#include "ClientForms.h"
#include "DemoDayPin.h"
#include "DemoSteps.h"
#include "DmTest.h"
#include "FormFit.h"
#include "MainFixture.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include "shell/TDispatchTable.h"
#include "shell/TfrmMain.h"
#include <QScrollArea>

using namespace tarn;

namespace {

constexpr int FormWidth = 860;
constexpr int FormHeight = 580;

class FormsFit : public test::MainTest {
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
    main->resize(1366, 768);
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
        QWidget* form = main->FormInstance(entry->className);
        if (!form) {
            table << QStringLiteral("%1: did not open").arg(code);
            continue;
        }
        ++opened;
        QCoreApplication::processEvents();
        // The configured size; a form that needs more room scrolls within it.
        if (dispatch->mode != 1 && dispatch->mode != 0) {
            QWidget* frame = form->parentWidget() ? form->parentWidget()->parentWidget() : nullptr;
            ASSERT_TRUE(qobject_cast<QScrollArea*>(frame)) << code.toStdString();
            EXPECT_EQ(frame->size(), QSize(FormWidth, FormHeight)) << code.toStdString();
        }
        for (const QString& misfit : test::Misfits(*form))
            table << QStringLiteral("%1 (%2): %3").arg(code, entry->className, misfit);
        // The tab goes without its close questions: the next form finds the window as it was.
        const int index = main->pgcMDoc->currentIndex();
        ASSERT_GT(index, 0) << code.toStdString();
        QWidget* page = main->pgcMDoc->widget(index);
        main->pgcMDoc->removeTab(index);
        delete page;
    }
    EXPECT_GT(opened, 100);
    EXPECT_TRUE(table.isEmpty()) << table.size() << " misfits at " << FormWidth << " x " << FormHeight << ":\n"
                                 << table.join(QLatin1Char('\n')).toStdString();
}

} // namespace
