// The three delivery-note forms offscreen on both databases: the lists of their periods, the
// tick "已打印" and "完成提交", the customer note printed over its ticked lines, the reprints
// that change nothing, the template notice, the export titles and the rights of the buttons.
#include "../../kit/KitFixture.h"
#include "NotesFixture.h"
#include "OpenedForm.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/SalesForms.h"
#include "sales/notes/TfrmOmOrderPrt1.h"
#include "sales/notes/TfrmPlanPrintSdDoc_re.h"
#include "sales/notes/TfrmPlanPrt_cstom.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QComboBox>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;

namespace {

// Drives the delivery-note forms through their own click handlers and checks the result in the
// database and in what the fake shell recorded as prints and exports. Each test starts from the
// same three stock-outs in state '3': 101 and 102 of C01, 103 of C02. C01 has the confirmation
// department D05 and no template of its own; C02 names a template that does not exist. Row counts,
// combo box positions and printed line counts in the tests follow from these rows, so a change to
// the seed data shifts them.
class NotesForms : public test::NotesTest {
protected:
    void SetUp() override
    {
        NotesTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it is asked for here
        // before dm and the database are used.
        if (IsSkipped())
            return;
        sales::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        customer(1, QStringLiteral("C01"), QString(), QStringLiteral("D05"));
        customer(2, QStringLiteral("C02"), QStringLiteral("gone.rmf"));
        item(11, QStringLiteral("P11"));
        item(12, QStringLiteral("P12"));
        order(1, 1, QStringLiteral("C01"), {11, 12});
        order(2, 2, QStringLiteral("C02"), {11});
        stockOut(101, 1, QStringLiteral("C01"), QStringLiteral("3"), At(18));
        stockOut(102, 1, QStringLiteral("C01"), QStringLiteral("3"), At(19));
        stockOut(103, 2, QStringLiteral("C02"), QStringLiteral("3"), At(20));
        outLine(1011, 101, 1, 1, 11, 2);
        outLine(1012, 101, 1, 2, 12, 6);
        outLine(1021, 102, 1, 1, 11, 3);
        outLine(1031, 103, 2, 1, 11, 1);
    }
    void TearDown() override
    {
        // The data module lets go of the shell before the shell is destroyed, so it never holds a
        // dangling pointer. After a skipped SetUp dm may be null.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        NotesTest::TearDown();
    }
    // A flag of a grid's row as the operator ticks it.
    static bool Tick(ui::GridView* grid, ui::ListRowsModel* rows, const QVariant& key, bool ticked)
    {
        // The write goes through the grid's model as a click would. The key gives a row of the
        // list, which viewRow turns into the row shown, as the two may differ. False means the
        // model refused the change.
        QAbstractItemModel* shown = grid->model();
        const QModelIndex at = shown->index(grid->viewRow(rows->rowOfKey(key)), rows->columnOf(QStringLiteral("opState")));
        return shown->setData(at, ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // Declared before the shell that is built with it, so it is also destroyed after it.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(NotesForms, PerDocumentTheTickedStockOutsArePassedOnAndTheOthersStay)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<sales::TfrmOmOrderPrt1> form(*dm);
    EXPECT_EQ(form.filterBar()->dateFrom(), QDate(2024, 5, 17));
    EXPECT_EQ(form.filterBar()->dateTo(), QDate(2024, 5, 22));
    ASSERT_EQ(form.rowCount(), 3);
    EXPECT_EQ(form.customerBox()->count(), 3);   // blank and the two customers
    EXPECT_EQ(form.customerBox()->itemText(1), QStringLiteral("C01__客户C01"));

    // The note of the current document with the standard template.
    form.grid()->setCurrentSourceRow(form.rowOfKey(101));
    // Printing one document prints both lines of 101 and leaves it in '3'; on this form only the
    // pass-on button moves the state.
    form.btnPrintClick();
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints[0].name, QStringLiteral("om_songhuodan.rmf"));
    EXPECT_EQ(shell->prints[0].rows, 2);
    EXPECT_EQ(state(101), QStringLiteral("3"));

    // A customer chosen: its documents only.
    form.customerBox()->setCurrentIndex(2);
    form.BitBtn1Click();
    ASSERT_EQ(form.rowCount(), 1);

    // Back to all customers, since 101 must be in the list again before it can be ticked.
    form.customerBox()->setCurrentIndex(0);
    form.BitBtn1Click();
    ASSERT_TRUE(Tick(form.grid(), form.listRows(), 101, true));
    ASSERT_TRUE(Tick(form.grid(), form.listRows(), 103, true));
    // The tick is in the database at once, without a save step.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT opState FROM inv_material_transactions_main WHERE ID = 101")).toString(),
              QStringLiteral("Y"));
    op.answerConfirm(false);
    form.BitBtn6Click();
    EXPECT_EQ(state(101), QStringLiteral("3"));   // not confirmed
    op.answerConfirm(true);
    form.BitBtn6Click();
    EXPECT_EQ(state(101), QStringLiteral("32"));
    EXPECT_EQ(state(103), QStringLiteral("32"));
    EXPECT_EQ(state(102), QStringLiteral("3"));
    // Passing on document by document gives no print code, unlike the customer note.
    EXPECT_TRUE(printCode(101).isEmpty());
    EXPECT_EQ(deptCount(QStringLiteral("OMINVOUTDA"), QStringLiteral("D05")), 1);
    // The list was queried again after the pass-on, so only the unticked 102 remains.
    ASSERT_EQ(form.rowCount(), 1);

    // The customer box is blank here, so the C01 in the title comes from the remaining row, 102.
    form.BitBtn4Click();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports[0].title, msg("frmOmOrderPrt1", "MSG04") + QStringLiteral("C01客户C01"));
}

TEST_F(NotesForms, TheCustomerNotePrintsTheTickedLinesAndTheCustomerLeavesTheList)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<sales::TfrmPlanPrt_cstom> form(*dm);
    ASSERT_EQ(form.rowCount(), 2);
    form.grid()->setCurrentSourceRow(form.rowOfKey(QStringLiteral("C01")));
    ASSERT_EQ(form.detailModel()->rowCount(), 3);
    ASSERT_TRUE(Tick(form.detailGrid(), form.detailRows(), 1012, false));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT opState FROM inv_material_transactions_Detail WHERE id = 1012")).toString(),
              QStringLiteral("N"));

    form.btnPrintClick();
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints[0].name, QStringLiteral("om_songhuodanCST_OnCst.rmf"));
    EXPECT_EQ(shell->prints[0].rows, 2);   // the unticked line is left out
    EXPECT_FALSE(form.lastPrintCode().isEmpty());
    for (int doc : {101, 102}) {
        EXPECT_EQ(state(doc), QStringLiteral("32"));
        EXPECT_EQ(printCode(doc), form.lastPrintCode());
    }
    ASSERT_EQ(form.rowCount(), 1);   // C02 is left

    // C02 names a template that is nowhere: the notice, then the standard one.
    form.grid()->setCurrentSourceRow(0);
    form.btnPrintClick();
    EXPECT_EQ(op.lastText(), QStringLiteral("  gone.rmf  ") + msg("frmOmOrderPrt1", "MSG05"));
    EXPECT_EQ(shell->prints.back().name, QStringLiteral("om_songhuodanCST_OnCst.rmf"));
    // The missing template does not stop the note: C02's stock-out is passed on too, which empties
    // the list.
    EXPECT_EQ(form.rowCount(), 0);
    // With no customer left, the click answers with a message.
    form.btnPrintClick();
    EXPECT_EQ(op.lastText(), msg("frmPlanPrt_cstom", "MSG01"));
}

TEST_F(NotesForms, AReprintChangesNeitherStateNorPrintCode)
{
    TARN_REQUIRE_DB();
    // Numbers and passes on 101 and 102 without a form, so that there is something to reprint.
    const sales::CustomerNote note = data->PrintCustomerNote(QStringLiteral("C01"), period());
    ASSERT_EQ(note.documents, 2);
    // In '32' but without a print code, the state a per-document pass-on leaves behind.
    stockOut(104, 2, QStringLiteral("C02"), QStringLiteral("32"), At(20));
    outLine(1041, 104, 2, 1, 11, 7);

    test::OpenedForm<sales::TfrmPlanPrintSdDoc_re> form(*dm);
    sales::TNoteReprintByCustomer* byCustomer = form.byCustomer();
    // Only C01 is listed, as neither stock-out of C02 has a print code.
    ASSERT_EQ(byCustomer->rowCount(), 1);
    EXPECT_EQ(byCustomer->detailModel()->rowCount(), 3);
    byCustomer->btnPrint_cstClick();
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints[0].name, QStringLiteral("om_songhuodanCST_OnCst.rmf"));
    EXPECT_EQ(shell->prints[0].rows, 3);

    // Until its first query the per-document page lists the numbered stock-outs; then those
    // without a print code of the customer chosen.
    sales::TNoteReprintByDocument* byDocument = form.byDocument();
    EXPECT_EQ(byDocument->rowCount(), 2);
    byDocument->customerBox()->setCurrentIndex(2);
    byDocument->BitBtn1Click();
    ASSERT_EQ(byDocument->rowCount(), 2);   // 103 in '3', 104 in '32'
    byDocument->grid()->setCurrentSourceRow(byDocument->rowOfKey(104));
    // Clears earlier messages, so the notice checked next must come from this click.
    op.clear();
    byDocument->btnPrintClick();
    EXPECT_EQ(op.lastText(), QStringLiteral("  gone.rmf  ") + msg("frmOmOrderPrt1", "MSG05"));
    // The fallback here is the standard template of a single document, not the customer note's.
    EXPECT_EQ(shell->prints.back().name, QStringLiteral("om_songhuodan.rmf"));
    EXPECT_EQ(shell->prints.back().rows, 1);

    for (int doc : {101, 102})
        EXPECT_EQ(printCode(doc), note.printCode);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, CUR_STATE FROM inv_material_transactions_main ORDER BY ID")),
              (QStringList{QStringLiteral("101/32"), QStringLiteral("102/32"), QStringLiteral("103/3"), QStringLiteral("104/32")}));
}

TEST_F(NotesForms, ButtonsFollowTheEditAndPrintRightsAndTheAdminLogin)
{
    TARN_REQUIRE_DB();
    struct Case {
        bool edit;
        bool print;
        const char* login;
        bool printNote;      // print buttons of all three
        bool design;         // design of the two print forms
        bool reprintDesign;  // design of the reprint's customer page
    };
    // The rows fit these rules: printing needs the edit right alone; design on the print forms
    // needs edit plus either the print right or the admin login; design on the reprint's customer
    // page needs the print right and the admin login. The login counts in any letter case.
    const std::vector<Case> cases{
        {true, true, "zhang", true, true, false},
        {true, false, "zhang", true, false, false},
        {true, false, "admin", true, true, false},
        {true, true, "Admin", true, true, true},
        {false, true, "ADMIN", false, false, true},
    };
    for (const Case& k : cases) {
        // Rights and login are set before the forms are opened, and each case opens new ones.
        dm->GlobalParams().SetCanEdit(k.edit);
        dm->GlobalParams().SetCanPrint(k.print);
        dm->GlobalParams().SetUserName(QString::fromLatin1(k.login));
        test::OpenedForm<sales::TfrmOmOrderPrt1> docs(*dm);
        test::OpenedForm<sales::TfrmPlanPrt_cstom> customers(*dm);
        test::OpenedForm<sales::TfrmPlanPrintSdDoc_re> reprint(*dm);
        // Names the failing case, for example "zhang10" for edit on and print off.
        const std::string at = k.login + std::to_string(k.edit) + std::to_string(k.print);
        EXPECT_EQ(docs.printNoteButton()->isEnabled(), k.printNote) << at;
        EXPECT_EQ(docs.passOnButton()->isEnabled(), k.printNote) << at;
        EXPECT_EQ(customers.printNoteButton()->isEnabled(), k.printNote) << at;
        EXPECT_EQ(reprint.byCustomer()->printNoteButton()->isEnabled(), k.printNote) << at;
        EXPECT_EQ(docs.designButton()->isEnabled(), k.design) << at;
        EXPECT_EQ(customers.designButton()->isEnabled(), k.design) << at;
        EXPECT_EQ(reprint.byCustomer()->designButton()->isEnabled(), k.reprintDesign) << at;
        // The per-document page also needs the edit right; only the last case, with edit off,
        // tells the two pages apart.
        EXPECT_EQ(reprint.byDocument()->designButton()->isEnabled(), k.reprintDesign && k.edit) << at;
    }
}

} // namespace
