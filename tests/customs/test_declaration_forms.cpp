// The windows of prepared, filed and finished declarations driven offscreen on both
// databases: registered under their menu codes; preparation makes, maintains, submits and
// deletes; filing prints one row per line and moves; the export filing lists the purchased
// components of a line; filed finishes; the finished query by dates and a title's column;
// the code lists and the register with its code change.
#include "CustomsFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "../sales/PrintedTemplate.h"
#include "customs/CustomsForms.h"
#include "customs/declare/DeclarationFlow.h"
#include "customs/declare/TfrmDeclStages.h"
#include "customs/declare/TfrmDecl_Prepare.h"
#include "customs/register/TfrmCstDeclOption.h"
#include "customs/register/TfrmDeclQry1060.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormRegistry.h"
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace tarn;
using namespace tarn::customs;

namespace {

// Opens each window offscreen on declarations inserted directly in a given state, calls its button
// handlers, and checks both the window's list and the stored rows. A fake shell stands in for the
// main window and records prints, designs and exports, so tests can look at what would have been
// shown. Questions are answered in advance through op, which also keeps the messages. Since a
// window lists the declarations of its own state and direction, a successful move shows up as a
// row leaving one list and, in a window opened or reopened afterwards, appearing in another.
class DeclForms : public test::CustomsTest {
protected:
    void SetUp() override
    {
        CustomsTest::SetUp();
        if (IsSkipped())
            return;
        // The shell looks codes up in the same registry object, so forms registered after this
        // point can still be opened through it.
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
    }
    // GoogleTest runs this even when SetUp skipped the test, so dm may not exist here.
    void TearDown() override
    {
        // dm keeps a plain pointer to the shell; it is cleared before the shell is destroyed so
        // that nothing in the base TearDown can reach a dead object.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        CustomsTest::TearDown();
    }
    void declaration(int id, const char* type, const char* state, int lines, const QDateTime& created = {})
    {
        c().exec(QStringLiteral("INSERT INTO CustomDeclMAIN (ID, CUSTOM_type, CurSTATE, BefInputCode, Custom_Code, CREATION_DATE) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, QString::fromLatin1(type), QString::fromLatin1(state), QStringLiteral("PRE%1").arg(id),
                  QStringLiteral("22%1").arg(id), created.isValid() ? created : QDateTime(dm->TodayDateOnly(), QTime(8, 0))});
        for (int n = 1; n <= lines; ++n)
            c().exec(QStringLiteral("INSERT INTO CustomDeclDetail (ID, Main_id, ItemInvID, ItemInvCode, Quantity) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {id * 10 + n, id, 200 + n, QStringLiteral("C%1").arg(n), 5.0 * n});
    }
    QString state(int id) { return text(QStringLiteral("SELECT CurSTATE FROM CustomDeclMAIN WHERE ID = ?"), {id}); }

    // Declared before the shell that uses it, because members are destroyed in reverse order.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(DeclForms, EveryStageIsRegisteredUnderItsCode)
{
    // The registry starts empty in each test; only this test needs the codes, as the others
    // construct their windows directly.
    RegisterForms(forms);
    for (const char* code : {"DECLPREP", "OUTDECLPREP", "INDECL01", "OUTDECL01", "INDECL02", "OUTDECL02", "INDECL03",
                             "OUTDECL03", "DECLBASEINF", "DECLQRY1060"}) {
        // Names the code in the failure output, since the assertion is the same for all ten.
        SCOPED_TRACE(code);
        ASSERT_TRUE(shell->OpenFunction(QString::fromLatin1(code), {}));
    }
}

TEST_F(DeclForms, PreparationMakesMaintainsSubmitsAndDeletes)
{
    declaration(1, "I", "1", 2);
    declaration(2, "O", "1", 1); // the other direction: not listed
    test::OpenedForm<TfrmDecl_Prepare> form(*dm);
    form.resize(1100, 700);
    form.show();
    ui::ListForm& list = *form.listPage();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.detailRows()->rowCount(), 2);

    ASSERT_TRUE(form.btnMaintainClick());
    // Maintaining opens the declaration page on the current row of the list, and its codes grid
    // shows that single header.
    EXPECT_EQ(form.declarationPage()->codesModel()->rowCount(), 1) << "the shown header's codes";
    // Starting a new declaration replaces the one just opened for maintenance, which has no
    // unsaved changes.
    ASSERT_TRUE(form.btnNewClick());
    TDeclPreparePage& doc = *form.declarationPage();
    EXPECT_EQ(form.currentPage(), &doc);
    ASSERT_TRUE(doc.addLine());
    form.declaration().lines().setValue(0, QStringLiteral("ItemInvID"), 201);
    form.declaration().lines().setValue(0, QStringLiteral("Quantity"), 4.0);
    ASSERT_TRUE(doc.saveDocument()) << op.texts().join(QLatin1Char('|')).toStdString();
    // The list has read its rows again after the save, without a call to reopen.
    ASSERT_EQ(list.rowCount(), 2);
    // The operator never chose a direction: the import window gives its own to what it creates.
    EXPECT_EQ(text(QStringLiteral("SELECT CUSTOM_type FROM CustomDeclMAIN WHERE ID <> 1 AND ID <> 2")), "I");

    // Submit the first: it leaves preparation.
    list.grid()->setCurrentSourceRow(list.rowOfKey(1));
    // The reply must be set before the click, because the question is asked and answered inside
    // the handler.
    op.answerConfirm(true);
    ASSERT_TRUE(form.btnSubmitClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(state(1), "3");
    ASSERT_EQ(list.rowCount(), 1);

    // Delete the hand-made one; then the empty list has nothing to maintain.
    list.grid()->setCurrentSourceRow(0);
    op.answerConfirm(true);
    ASSERT_TRUE(form.btnDeleteClick());
    EXPECT_EQ(list.rowCount(), 0);
    // Deleting removes the lines along with the header; lines left behind would belong to no
    // declaration and be counted here.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CustomDeclDetail WHERE Main_id NOT IN (1, 2)")), 0);
    op.clear();
    // With no current row the button answers false and shows a message instead of opening an empty
    // page.
    EXPECT_FALSE(form.btnMaintainClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmDecl_Prepare"), QStringLiteral("MSG01")));
}

TEST_F(DeclForms, FilingPrintsOneRowPerLineAndMoves)
{
    declaration(1, "I", "3", 3);
    test::OpenedForm<TfrmDeclNotSend> form(*dm);
    form.show();
    ASSERT_EQ(form.rowCount(), 1);
    ASSERT_TRUE(form.btnPrintClick());
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints[0].name, "decl_baoguandan.rmf");
    // The header's values are repeated on each line's row, so a declaration of three lines gives
    // the template three rows.
    EXPECT_EQ(shell->prints[0].rows, 3);
    form.btnDesignClick();
    ASSERT_EQ(shell->designs.size(), 1u);
    // The shipped templates read what the print gives them, one row per line, to PDF.
    c().exec(QStringLiteral("UPDATE CustomDeclMAIN SET Purpose_NAME = '厂家甲' WHERE ID = 1"));
    for (const char* name : {"decl_baoguandan.rmf", "decl_baoguandanOut.rmf"}) {
        SCOPED_TRACE(name);
        // Renders the real template files, so a field that a template needs and the report rows
        // lack would show up here and not at the customer's printer.
        const test::PrintedTemplate printed = test::PrintShippedTemplate(QString::fromLatin1(name), form.reportRows(1));
        EXPECT_TRUE(printed.pdf) << printed.error.toStdString();
        EXPECT_EQ(printed.pages, 1);
        EXPECT_TRUE(printed.firstPage.contains(QStringLiteral("PRE1")));
    }
    EXPECT_TRUE(test::PrintShippedTemplate(QStringLiteral("decl_baoguandanOut.rmf"), form.reportRows(1))
                    .firstPage.contains(QStringLiteral("生产厂家：厂家甲")));

    ASSERT_TRUE(form.btnFiledClick());
    EXPECT_EQ(state(1), "5");
    EXPECT_EQ(form.rowCount(), 0);
    op.clear();
    // The only declaration has moved on, so there is nothing to print and the window says so.
    EXPECT_FALSE(form.btnPrintClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmDeclNotSend"), QStringLiteral("MSG01")));

    // Built after the move, so it lists the declaration now in state 5 straight away.
    test::OpenedForm<TfrmDeclSendOk> filed(*dm);
    ASSERT_EQ(filed.rowCount(), 1);
    ASSERT_TRUE(filed.btnBackClick());
    EXPECT_EQ(state(1), "3");
    // The first window was open while the second moved the declaration back to 3; it has to read
    // its list again before it has a row to send back.
    form.reopen();
    ASSERT_TRUE(form.btnSendBackClick());
    EXPECT_EQ(state(1), "1");
}

TEST_F(DeclForms, ExportFilingListsThePurchasedComponentsOfALine)
{
    // No lines from the helper, since this test needs items with and without components below
    // them.
    declaration(1, "O", "3", 0);
    c().exec(QStringLiteral("INSERT INTO CustomDeclDetail (ID, Main_id, ItemInvID, Quantity) VALUES (11, 1, 110, 1), (12, 1, 300, 1)"));
    test::OpenedForm<TfrmDeclOut_NotSend> form(*dm);
    form.show();
    ASSERT_EQ(form.rowCount(), 1);
    ASSERT_EQ(form.detailRows()->rowCount(), 2);
    form.detailGrid()->setCurrentSourceRow(0);
    ASSERT_TRUE(form.btnComponentsClick());
    // S: C2 ×4 and C1 ×5, both purchased.
    const db::DataSet& rows = form.componentRows();
    ASSERT_EQ(rows.rowCount(), 2);
    // Collected by code so that the checks do not depend on the order of the rows.
    QMap<QString, double> qty;
    for (int r = 0; r < rows.rowCount(); ++r)
        qty[rows.value(r, QStringLiteral("CODE")).toString()] = rows.value(r, QStringLiteral("ndQty")).toDouble();
    EXPECT_EQ(qty.value(QStringLiteral("C2")), 4);
    EXPECT_EQ(qty.value(QStringLiteral("C1")), 5);

    form.detailGrid()->setCurrentSourceRow(1);
    op.clear();
    // Item 300 has no purchased components. The button reports that and also empties the rows of
    // the line before, which would otherwise seem to belong to this one.
    EXPECT_FALSE(form.btnComponentsClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmDeclOut_NotSend"), QStringLiteral("MSG01")));
    EXPECT_EQ(form.componentRows().rowCount(), 0);

    // The product P: C1 ×3 and C3 under P, C2 and C1 under S.
    db::DataSet all;
    ASSERT_TRUE(DeclarationFlow(*dm).PurchasedComponents(100, all));
    // C1 is found in two places, under P and under S, but takes one row, so four finds give three
    // rows.
    EXPECT_EQ(all.rowCount(), 3);
}

TEST_F(DeclForms, FinishedListsByDatesAndTheChosenColumn)
{
    // Finishing only adds to register rows that exist; without this one the 5 would be recorded
    // nowhere.
    c().exec(QStringLiteral("INSERT INTO DeclItem (ItemID, InQty) VALUES (201, 0)"));
    declaration(1, "I", "5", 1);
    test::OpenedForm<TfrmDeclSendOk> filed(*dm);
    // The button runs the same finish as the flow, moving the declaration to state 6, where the
    // finished window below finds it.
    ASSERT_TRUE(filed.btnFinishClick());
    EXPECT_EQ(number(QStringLiteral("SELECT InQty FROM DeclItem WHERE ItemID = 201")), 5);

    declaration(2, "I", "6", 1, QDateTime(dm->TodayDateOnly().addDays(-40), QTime(8, 0))); // before the dates
    declaration(3, "O", "6", 1);                                                            // export
    test::OpenedForm<TfrmDeclEnd> end(*dm);
    EXPECT_EQ(end.fromDate()->date(), dm->TodayDateOnly().addDays(-30));
    // Of the three finished declarations one is too old for the default 30 days and one is an
    // export, which leaves the one finished above.
    ASSERT_EQ(end.rowCount(), 1);
    EXPECT_EQ(end.keyOfRow(0).toInt(), 1);
    // Fifty days back takes in the declaration of 40 days ago. Changing the date alone does not
    // refresh the list; reopen does.
    end.fromDate()->setDate(dm->TodayDateOnly().addDays(-50));
    end.reopen();
    EXPECT_EQ(end.rowCount(), 2);

    end.chooseSearchColumn(QStringLiteral("Custom_Code"));
    EXPECT_EQ(end.searchLabel()->text(), msg(QStringLiteral("frmDeclEnd"), QStringLiteral("MSG02")));
    // The Custom_Code the helper gave declaration 2.
    end.searchText()->setText(QStringLiteral("222"));
    end.reopen();
    ASSERT_EQ(end.rowCount(), 1);
    EXPECT_EQ(end.keyOfRow(0).toInt(), 2);
    // The typed text is compared as a plain value, quotes included, so nothing matches. Were it
    // pasted into the SQL, its OR would match rows.
    end.searchText()->setText(QStringLiteral("x' OR '1'='1"));
    end.reopen();
    EXPECT_EQ(end.rowCount(), 0);
    // A column that is not offered for searching falls back to BefInputCode, and does not leave
    // the earlier Custom_Code in place.
    end.chooseSearchColumn(QStringLiteral("CurSTATE"));
    EXPECT_EQ(end.searchColumn(), "BefInputCode");

    test::OpenedForm<TfrmDeclOut_End> outEnd(*dm);
    // Only declaration 3 is an export, and it was created today.
    EXPECT_EQ(outEnd.rowCount(), 1);
}

TEST_F(DeclForms, CodeListsAndTheRegister)
{
    test::OpenedForm<TfrmCstDeclOption> options(*dm);
    options.show();
    EXPECT_EQ(options.Grid1->model()->rowCount(), 15);
    // Rows count from 0, so row 4 is the fifth type. Moving in the grid must also move the data
    // behind it, or codes would be added under another type.
    options.Grid1->setCurrentSourceRow(4);
    EXPECT_EQ(options.Data().CurrentTypeId(), 5);

    // Neither row has an item code or name, so the copy below has both to fill in.
    c().exec(QStringLiteral("INSERT INTO DeclItem (ItemID, cstcode, declQty) VALUES (201, 'H1', 10), (202, 'H9', 4)"));
    test::OpenedForm<TfrmDeclQry1060> reg(*dm);
    reg.show();
    ASSERT_EQ(reg.rowCount(), 2);
    EXPECT_EQ(reg.btnCopyClick(), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT ItemCode FROM DeclItem WHERE ItemID = 202")), "C2");
    reg.chooseSearchColumn(QStringLiteral("cstcode"));
    reg.searchText()->setText(QStringLiteral("H9"));
    reg.btnQueryClick();
    ASSERT_EQ(reg.rowCount(), 1);
    // An empty search text means no condition, so both rows come back.
    reg.searchText()->clear();
    reg.btnQueryClick();
    ASSERT_EQ(reg.rowCount(), 2);

    reg.grid()->setCurrentSourceRow(reg.rowOfKey(201));
    // The change asks for a confirmation and for the new code; both answers are prepared before
    // the click.
    op.answerConfirm(true);
    op.answerText(QStringLiteral("H2"));
    ASSERT_TRUE(reg.btnChangeCodeClick());
    EXPECT_EQ(text(QStringLiteral("SELECT cstcode FROM DeclItem WHERE ItemID = 201")), "H2");
    reg.btnExportClick();
    ASSERT_EQ(shell->exports.size(), 1u);
    // The title comes from the message table, so the check reads it from there and does not repeat
    // its wording.
    EXPECT_EQ(shell->exports[0].title, msg(QStringLiteral("LogMes"), QStringLiteral("MSG15")));
}

} // namespace
