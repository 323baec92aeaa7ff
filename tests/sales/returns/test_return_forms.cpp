// The return entry, audit and approval forms offscreen on both databases: opened by their menu
// codes, a query and a return made and submitted, the audit actions and their buttons under
// the rights, and each form's work list recounted when it closes.
#include "../../kit/KitFixture.h"
#include "ReturnFixture.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/GridView.h"
#include "sales/SalesForms.h"
#include "sales/returns/SoReturnNames.h"
#include "sales/returns/TfrmOrderR_Audit.h"
#include "sales/returns/TfrmOrderR_New.h"
#include "sales/returns/TfrmOrderR_NewDocs.h"
#include "sales/returns/TfrmOrderR_NewOrders.h"
#include "shared/FormRegistry.h"
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::sales;

namespace {

// Opens the real windows on the seeded database, calls their click handlers directly and checks
// the pages, the buttons and the stored returns. A FakeShell stands in for the main window and
// keeps the exports it is given. The entry window has an orders page, where a return is started,
// and a returns page, where it is edited, ticked and submitted. The audit and approval windows
// each show one list and close once an action empties it. Rights are set before a window is
// opened.
class ReturnForms : public test::ReturnTest {
protected:
    void SetUp() override
    {
        ReturnTest::SetUp();
        // A skip in the base SetUp only ends that function, so this one has to stop by itself
        // before it uses the database.
        if (IsSkipped())
            return;
        RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        order(1, {{11, 1, 5}, {12, 2, 2}});
        order(2, {{21, 2, 3}});
    }
    void TearDown() override
    {
        // The shell is taken out of dm before it is destroyed, so dm never points to a dead one,
        // and the base clean-up comes last. dm is tested because TearDown also runs after a
        // skipped SetUp.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ReturnTest::TearDown();
    }
    template <class Form>
    std::unique_ptr<Form> open()
    {
        auto form = std::make_unique<Form>(*dm);
        form->resize(1200, 760);
        form->show();
        // Clears what op gathered while the window opened, so that a test sees only the results of
        // its own steps.
        op.clear();
        return form;
    }
    static QToolButton* button(QWidget& form, const char* name)
    {
        // Looks the button up by object name at any depth and gives null if there is none.
        return form.findChild<QToolButton*>(QString::fromLatin1(name));
    }
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(ReturnForms, EveryFormIsRegisteredUnderItsMenuCode)
{
    TARN_REQUIRE_DB();
    for (auto [code, cls] : {std::pair{SoReturnEntryCode, SoReturnEntryClass}, std::pair{SoReturnAuditCode, SoReturnAuditClass},
                             std::pair{SoReturnApproveCode, SoReturnApproveClass}}) {
        const FormEntry* entry = forms.Find(QString::fromLatin1(code));
        // Has to stop the test here, as the next line reads through the pointer.
        ASSERT_NE(entry, nullptr) << code;
        EXPECT_EQ(entry->className, QString::fromLatin1(cls));
    }
}

// Follows a single return through the window: query, item search, making, ticking, submitting and
// closing. Each step relies on the current order or return left by the one before.
TEST_F(ReturnForms, EntryFindsAnOrderMakesAReturnAndSubmitsIt)
{
    TARN_REQUIRE_DB();
    auto form = open<TfrmOrderR_New>();
    TReturnOrdersPage& orders = *form->ordersPage();
    EXPECT_EQ(orders.rowCount(), 0);   // nothing before the first query
    // The query starts with the month up to 2024-05-20.
    EXPECT_EQ(orders.dtpk1->date(), QDate(2024, 4, 20));
    EXPECT_EQ(orders.dtpk2->date(), QDate(2024, 5, 20));
    EXPECT_EQ(orders.Label1->text(), msg("frmOrderR_New", "MSG13"));

    // A click on a column title makes that column the one searched, and the label changes to name
    // it.
    orders.Grid1TitleButtonClick(orders.listRows()->columnOf(QStringLiteral("CUSTOMER_NAME")));
    EXPECT_EQ(orders.Label1->text(), msg("frmOrderR_New", "MSG15"));
    orders.edtSearch->setText(QStringLiteral("华东"));
    orders.BitBtn5Click();
    EXPECT_EQ(orders.rowCount(), 2);

    // The item search makes the order with the item current; its deliveries page reads it.
    orders.edtItemcode->setText(QStringLiteral("p-100"));
    ASSERT_TRUE(orders.SpeedButton3Click());
    // Only order 1 has P-100; order 2 has a single line of the other item.
    EXPECT_EQ(orders.currentOrder(), QVariant(1));
    orders.pages()->setCurrentWidget(orders.deliveriesGrid());
    // No stock-outs are seeded, so the page has to load and stay empty.
    EXPECT_EQ(orders.deliveriesGrid()->model()->rowCount(), 0);

    ASSERT_TRUE(form->btn_OutClick());
    TReturnDocPage& page = *form->returnsPage();
    EXPECT_EQ(form->currentPage(), &page);
    ASSERT_TRUE(page.hasDocument());
    // Both lines of order 1 still have their whole quantity to return.
    EXPECT_EQ(page.linesModel()->rowCount(), 2);
    // A second return of the same order is refused while this one is open.
    form->showPage(&orders);
    EXPECT_FALSE(form->btn_OutClick());
    EXPECT_EQ(shown(), QStringList{msg("frmOrderR_New", "MSG03")});

    // Ticked and submitted: the return goes to audit and the window turns to the orders.
    ASSERT_TRUE(page.TickClick());
    EXPECT_EQ(returnTick(form->data().key().toInt()), QStringLiteral("Y"));
    ASSERT_TRUE(page.BitBtn3Click());
    EXPECT_EQ(form->currentPage(), &orders);
    EXPECT_EQ(rows(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_QUIT_Headers")), QStringList{"2"});
    // The submitted return was the only one, so the page is left without a document.
    EXPECT_FALSE(page.hasDocument());

    form->close();
    // The only return has moved on: the entry's count is 0 and the audit's is 1.
    EXPECT_EQ(work("OMRINPUT"), 0);
    EXPECT_EQ(work("OMRAUDIT"), 1);
}

TEST_F(ReturnForms, EntryEditsTheAskedQuantityAndExportsTheLines)
{
    TARN_REQUIRE_DB();
    ASSERT_EQ(docs->MakeReturn(1), TSoReturnDocs::Made::Done);
    auto form = open<TfrmOrderR_New>();
    TReturnDocPage& page = *form->returnsPage();
    ASSERT_TRUE(page.hasDocument());
    // The return has to be opened for editing before the model is given a new value.
    ASSERT_TRUE(page.editDocument());
    ui::DataSetModel& lines = *page.linesModel();
    const QModelIndex need = lines.index(0, lines.columnOf(QStringLiteral("BACK_QUANTITY_NEED")));
    ASSERT_TRUE(lines.setData(need, 2, Qt::EditRole));
    // The money follows in the model at once, before any save: 2 x 10 = 20.
    EXPECT_DOUBLE_EQ(lines.dataSet()->value(0, QStringLiteral("Money_Of_quit")).toDouble(), 20.0);
    ASSERT_TRUE(page.saveDocument());
    // Only the first line was edited, from 5 down to 2. The second reads the same because it asked
    // for its full 2 from the start.
    EXPECT_EQ(rows(QStringLiteral("SELECT BACK_QUANTITY_NEED, Money_Of_quit FROM OM_So_QUIT_Lines ORDER BY SOURCE_LINE_ID")),
              (QStringList{"2/20", "2/20"}));

    ASSERT_TRUE(page.BitBtn6Click());
    EXPECT_EQ(rows(QStringLiteral("SELECT BACK_QUANTITY_NEED FROM OM_So_QUIT_Lines")), (QStringList{"0", "0"}));

    page.BitBtn1Click();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.front().title, docs->ExportTitle());
}

TEST_F(ReturnForms, EntryWithoutTheEditRightMakesAndSubmitsNothing)
{
    TARN_REQUIRE_DB();
    ASSERT_EQ(docs->MakeReturn(1), TSoReturnDocs::Made::Done);
    dm->GlobalParams().SetCanEdit(false);
    auto form = open<TfrmOrderR_New>();
    // The query fills the list first, so that btn_Out is disabled for want of the right and not
    // for want of an order.
    form->ordersPage()->BitBtn5Click();
    ASSERT_GT(form->ordersPage()->rowCount(), 0);
    EXPECT_FALSE(button(*form, "btn_Out")->isEnabled());
    TReturnDocPage& page = *form->returnsPage();
    EXPECT_FALSE(page.isEnabled(ui::DocumentAction::Edit));
    EXPECT_FALSE(button(page, "BitBtn3")->isEnabled());
    EXPECT_FALSE(button(page, "BitBtn4")->isEnabled());
    // The export only reads, so it stays available.
    EXPECT_TRUE(button(page, "BitBtn1")->isEnabled());
}

TEST_F(ReturnForms, AuditForwardsAndTheApprovalApprovesThenBothClose)
{
    TARN_REQUIRE_DB();
    returnOf(1, 1, QStringLiteral("2"), QStringLiteral("Y"));
    returnOf(2, 2, QStringLiteral("2"));
    auto audit = open<TfrmOrderR_Audit>();
    EXPECT_EQ(audit->rowCount(), 2);
    EXPECT_FALSE(audit->BitBtn1->isVisible());   // approving at once takes the advanced right
    ASSERT_TRUE(audit->BitBtn3Click());
    // Return 2 was not ticked and stays, so the window stays open too.
    EXPECT_EQ(audit->rowCount(), 1);
    EXPECT_TRUE(audit->isVisible());
    // Nothing ticked on what is left.
    EXPECT_FALSE(audit->BitBtn2Click());
    EXPECT_EQ(shown(), QStringList{msg("frmOrderR_Audit", "MSG01")});
    c().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET opState = 'Y' WHERE ID = 2"));
    ASSERT_TRUE(audit->BitBtn2Click());
    EXPECT_FALSE(audit->isVisible());   // the list is empty
    EXPECT_EQ(QStringList({returnState(1), returnState(2)}), QStringList({"3", "NEW"}));

    auto approval = open<TfrmOrderR_Aprove>();
    // The approval window has no forward button, and the pointer is null there, so code shared by
    // both windows has to test it.
    EXPECT_EQ(approval->BitBtn3, nullptr);
    // Here approving is the normal step and does not need the advanced right.
    EXPECT_TRUE(approval->BitBtn1->isVisible());
    ASSERT_TRUE(approval->BitBtn1Click());   // forwarded returns arrive ticked
    EXPECT_FALSE(approval->isVisible());
    EXPECT_EQ(rows(QStringLiteral("SELECT CURRENT_STATE, opState FROM OM_So_QUIT_Headers WHERE ID = 1")), QStringList{"4/N"});
    EXPECT_EQ(work("CHKSOQUIT"), 1);
}

TEST_F(ReturnForms, AuditShowsApproveWithTheAdvancedRightAndNothingWithoutTheEditRight)
{
    TARN_REQUIRE_DB();
    returnOf(1, 1, QStringLiteral("2"), QStringLiteral("Y"));
    dm->GlobalParams().SetCanAdd(true);
    auto audit = open<TfrmOrderR_Audit>();
    EXPECT_TRUE(audit->BitBtn1->isVisible());
    ASSERT_TRUE(audit->BitBtn1Click());
    // Approved straight from the audit, the return keeps its tick; from the approval it would lose
    // it.
    EXPECT_EQ(rows(QStringLiteral("SELECT CURRENT_STATE, opState FROM OM_So_QUIT_Headers")), QStringList{"4/Y"});

    // Puts the still ticked return back in the audit, so the list below is not empty and the
    // buttons are disabled by the right alone.
    c().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET CURRENT_STATE = '2'"));
    dm->GlobalParams().SetCanEdit(false);
    auto readOnly = open<TfrmOrderR_Audit>();
    for (QToolButton* b : {readOnly->BitBtn3, readOnly->BitBtn1, readOnly->BitBtn2})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(readOnly->grid()->isReadOnly());
}

} // namespace
