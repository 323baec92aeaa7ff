// The subcontract conversion form offscreen on both databases: the runs newest first with only
// the latest run's suggestions editable, find, export, the conversion on the long run (done
// and cancelled, always of the latest run), the rights, and the price query handed the item.
#include "../../kit/KitFixture.h"
#include "ItemPriceStandIn.h"
#include "OpenedForm.h"
#include "ScFixture.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include "purchasing/subcontract/TfrmScPR_New.h"
#include <QAction>
#include <QLineEdit>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Exercises the conversion form against a small planted plan. SetUp stores run 1 with one open
// suggestion and run 2 with three, so a test can tell from the counts and quantities which run was
// touched. The tests drive the form through its own click handlers, then read back the tables, the
// messages recorded in op and, where other windows matter, the fake shell. A conversion works on
// the long run, so its results are read after wait() has returned.
class ScForms : public test::ScTest {
protected:
    void SetUp() override
    {
        ScTest::SetUp();
        // A skip in the base SetUp leaves only that function, so this one has to stop by itself
        // before it stores anything.
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanEdit(true);
        menu(QStringLiteral("SCPREPARE"));
        run(1);
        run(2);
        item(1, QStringLiteral("A-1"), 0, {}, QStringLiteral("SC"));
        item(2, QStringLiteral("A-2"), 0, {}, QStringLiteral("SC"));
        flowVendor(5, QStringLiteral("VA"));
        flowVendor(6, QStringLiteral("VB"));
        // The last two numbers are the price without and with tax. A-2 has a price row for VB
        // only, so suggestion 3 of run 2 (VA, A-2) is one without a price and must still be
        // ordered.
        quota(1, 5, 1, QStringLiteral("A-1"), 10, 11.3);
        quota(2, 6, 2, QStringLiteral("A-2"), 4, 4.52);
        // Suggestion 1 exists in both runs, with 9 here and 3 in run 2, so an edit or a conversion
        // that ignores the run shows up.
        suggestion(1, 1, QStringLiteral("VA"), 1, QStringLiteral("A-1"), 9);
        suggestion(2, 1, QStringLiteral("VA"), 1, QStringLiteral("A-1"), 3);
        suggestion(2, 2, QStringLiteral("VB"), 2, QStringLiteral("A-2"), 4);
        suggestion(2, 3, QStringLiteral("VA"), 2, QStringLiteral("A-2"), 5);
    }
    // Edits through the model the grid shows, as typing would, so the grid's own rules apply. The
    // row of the key is a source row and has to be turned into the grid's row by viewRow first.
    bool typeQty(TfrmScPR_New& form, int id, double qty)
    {
        QAbstractItemModel* shown = form.detailGrid()->model();
        const int line = form.detailRows()->rowOfKey(id);
        return shown->setData(shown->index(form.detailGrid()->viewRow(line),
                                           form.detailRows()->columnOf(QStringLiteral("CHANGE_TO_QTY"))),
                              qty, Qt::EditRole);
    }
};

TEST_F(ScForms, RunsNewestFirstAndOnlyTheLatestEditable)
{
    FormRegistry registry;
    test::FakeShell shell(*dm, registry);
    dm->SetShell(&shell);
    {
        // The inner block destroys the form while the shell is still set and alive.
        test::OpenedForm<TfrmScPR_New> form(*dm);
        form.show();
        ASSERT_EQ(form.rowCount(), 2);
        EXPECT_EQ(form.CurrentRun(), 2);
        EXPECT_EQ(form.detailRows()->rowCount(), 3);
        EXPECT_FALSE(form.detailGrid()->isReadOnly());
        // The item code is looked for inside the typed text.
        form.edtFind->setText(QStringLiteral("图纸上的 A-2 件"));
        ASSERT_TRUE(form.btnFindClick());
        // Suggestions 2 and 3 both carry A-2; the search stops at the first of them.
        EXPECT_EQ(form.detailModel()->value(form.detailGrid()->currentSourceRow(), QStringLiteral("ID")).toInt(), 2);
        // "A-" contains neither "A-1" nor "A-2", so nothing is found: a mere beginning of a code
        // does not match.
        form.edtFind->setText(QStringLiteral("A-"));
        EXPECT_FALSE(form.btnFindClick());
        // The new quantity is in the table straight after the edit, without a save. Run 1 keeps
        // its 9 under the same ID.
        EXPECT_TRUE(typeQty(form, 1, 6));
        EXPECT_EQ(rows(QStringLiteral("SELECT MRP_MAIN_ID, CHANGE_TO_QTY FROM SC_Requisition_ALL WHERE ID = 1 ORDER BY MRP_MAIN_ID")),
                  QStringList({"1/9", "2/6"}));
        form.BitBtn4Click();
        ASSERT_EQ(shell.exports.size(), 1u);
        EXPECT_EQ(shell.exports[0].title, msg("frmSC_PR", "MSG05") + QStringLiteral("2024-05-02"));

        // Row 1 is the older run. Its suggestion is still open, yet the grid turns read-only
        // because the run is not the latest.
        form.grid()->setCurrentSourceRow(1);
        EXPECT_EQ(form.CurrentRun(), 1);
        EXPECT_TRUE(form.detailGrid()->isReadOnly());
    }
    // The shell is a local of this test while dm belongs to the fixture, so the pointer must be
    // taken back before the shell goes.
    dm->SetShell(nullptr);
}

TEST_F(ScForms, ConversionTakesTheLatestRunOnTheLongRunAndCloses)
{
    // 9 is a planted wrong count; the check further down shows that the conversion replaced it.
    c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 9 WHERE UPPER(Btn_lab) = 'SCPREPARE'"));
    auto* form = new test::OpenedForm<TfrmScPR_New>(*dm);
    // The conversion closes the form. Deletion on close would leave the checks below reading a
    // destroyed object, so it is switched off and the form is deleted by hand.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    form->grid()->setCurrentSourceRow(1); // the older run shown
    ASSERT_TRUE(form->btn_POClick());
    ASSERT_TRUE(form->longRun().wait());
    EXPECT_EQ(form->longRun().lastOutcome(), ui::RunOutcome::Done);
    // Each entry reads vendor:line=quantity@sales line, with 0 for no sales line. VA gets 3 and 5
    // from suggestions 1 and 3 of run 2, VB gets 4, and the 9 of run 1 appears nowhere.
    EXPECT_EQ(orders(), QStringList({"VA:1=3@0,2=5@0", "VB:1=4@0"}));
    EXPECT_EQ(op.lastText(), msg("frmSC_PR", "MSG04"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(open(2), 0);
    EXPECT_EQ(open(1), 1);
    EXPECT_NE(workNum(QStringLiteral("SCPREPARE")), 9);
    delete form;

    // Nothing open any more: said, no order, the form stays.
    test::OpenedForm<TfrmScPR_New> again(*dm);
    again.show();
    ASSERT_TRUE(again.btn_POClick());
    ASSERT_TRUE(again.longRun().wait());
    EXPECT_TRUE(again.LastResult().nothingOpen);
    EXPECT_EQ(op.lastText(), msg("frmSC_PR", "MSG01"));
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL")), 2);
}

TEST_F(ScForms, CancelledConversionWritesNothing)
{
    test::OpenedForm<TfrmScPR_New> form(*dm);
    form.show();
    qint64 at = 0;
    // The hook has to be in place before the click starts the run.
    form.longRun().setProgressHook(CancelPartWay(at));
    ASSERT_TRUE(form.btn_POClick());
    ASSERT_TRUE(form.longRun().wait());
    EXPECT_EQ(form.longRun().lastOutcome(), ui::RunOutcome::Cancelled);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL")), 0);
    // All three suggestions are open again or still, so the cancelled run left no claim behind
    // either.
    EXPECT_EQ(open(2), 3);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ScForms, WithoutTheEditRightNothingIsChangedOrConverted)
{
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmScPR_New> form(*dm);
    form.show();
    EXPECT_TRUE(form.detailGrid()->isReadOnly());
    EXPECT_FALSE(form.btn_PO->isEnabled());
    // Calling the handler directly goes past the disabled button and shows that the handler
    // refuses too.
    EXPECT_FALSE(form.btn_POClick());
    EXPECT_EQ(open(2), 3);
}

TEST_F(ScForms, PriceQueryIsHandedTheItemAndSubcontractKind)
{
    // A client without the price query: nothing opens.
    {
        FormRegistry none;
        test::FakeShell shell(*dm, none);
        dm->SetShell(&shell);
        test::OpenedForm<TfrmScPR_New> form(*dm);
        form.show();
        EXPECT_FALSE(form.N1Click());
        EXPECT_FALSE(shell.FindFormInstance(QString::fromLatin1(ItemPoPriceClass)));
        dm->SetShell(nullptr);
    }
    FormRegistry registry;
    registry.Register(QStringLiteral("ITEMPOPRICE"), FormOf(QString::fromLatin1(ItemPoPriceClass), [](TdmUpdata&, QWidget* parent) {
                          return new test::ItemPriceStandIn(parent);
                      }));
    test::FakeShell shell(*dm, registry);
    dm->SetShell(&shell);
    {
        test::OpenedForm<TfrmScPR_New> form(*dm);
        form.show();
        form.detailGrid()->setCurrentSourceRow(form.detailRows()->rowOfKey(2));
        EXPECT_TRUE(form.N1Click());
        auto* prices = qobject_cast<test::ItemPriceStandIn*>(shell.FormInstance(QString::fromLatin1(ItemPoPriceClass)));
        ASSERT_TRUE(prices);
        EXPECT_EQ(prices->shownItem, QStringLiteral("A-2"));
        EXPECT_EQ(prices->shownKind, QStringLiteral("SC"));

        // A run without suggestions: said, nothing handed.
        c().exec(QStringLiteral("DELETE FROM SC_Requisition_ALL"));
        // The form still holds the rows it read before the delete, so it must read again to see
        // the run empty.
        form.readAgain();
        EXPECT_FALSE(form.N1Click());
        EXPECT_EQ(op.lastText(), msg("frmPO_PR", "MSG04"));
    }
    dm->SetShell(nullptr);
}

} // namespace
