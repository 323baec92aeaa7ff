// The receipt review forms driven offscreen on both databases: the vendor query, edits of the
// lines stored with the reviewer, the footers, colours of the purchase form only, the item
// search, confirming one receipt and the bulk confirmation of the second page with its export.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "ReviewFixture.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/ListRowsModel.h"
#include "purchasing/review/TfrmInv_inDoc_POAudit.h"
#include "shared/FormRegistry.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Each test starts from four stocked receipts: 1 and 2 are purchases from V1, 3 is a purchase from
// V2, and 4 is a subcontract receipt from V1. The row counts and final states expected below all
// rest on this seed, so a receipt or line added here shifts them.
class ReviewForms : public test::ReviewTest {
protected:
    void SetUp() override
    {
        ReviewTest::SetUp();
        // A skip raised in the base set-up only returns from that function, so this one has to
        // stop by itself before it seeds anything.
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        receipt(1, QStringLiteral("PO"), QStringLiteral("V1"));
        line(11, 1, QStringLiteral("A"), {}, 10, 10, QStringLiteral("1"));
        line(12, 1, QStringLiteral("B"), {}, 5, 4, QStringLiteral("1"));
        receipt(2, QStringLiteral("PO"), QStringLiteral("V1"));
        line(21, 2, QStringLiteral("C"), {}, 3, 3, QStringLiteral("2"));
        receipt(3, QStringLiteral("PO"), QStringLiteral("V2"));
        line(31, 3, QStringLiteral("A"));
        receipt(4, QStringLiteral("SC"), QStringLiteral("V1"));
        line(41, 4, QStringLiteral("B"), {}, 5, 4, QStringLiteral("2"));
    }
    void TearDown() override
    {
        // Tear-down also runs after a skipped set-up, when there may be no company. The shell was
        // handed over as a raw pointer, so it is taken back before the shell is destroyed.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ReviewTest::TearDown();
    }
    // Takes a row of the source model and maps it to the row the grid shows, since the two orders
    // can differ. An invalid colour means the model gave no foreground, which is how the tests
    // recognise an uncoloured line.
    static QColor Colour(ui::GridView* grid, int sourceRow, const QString& field)
    {
        auto* m = qobject_cast<ui::PagedQueryModel*>(grid->sourceModel());
        const QModelIndex at = grid->model()->index(grid->viewRow(sourceRow), m->columnOf(field));
        return grid->model()->data(at, Qt::ForegroundRole).value<QColor>();
    }
    // Matches the start of the entry, so passing "V1__" with its separator cannot pick a code such
    // as V10. A failed assertion here leaves only this helper, and the calling test goes on.
    void chooseVendor(TfrmInv_inDoc_POAudit& form, const QString& code)
    {
        form.cbxVendow()->setCurrentIndex(form.cbxVendow()->findText(code, Qt::MatchStartsWith));
        ASSERT_TRUE(form.BitBtn1Click());
    }
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

// The steps build on one another: the edit, the ticks and the current receipt left by one step are
// what the next one starts from.
TEST_F(ReviewForms, PurchaseReviewEditsConfirmsAndSearches)
{
    RegisterReviewForms(forms);
    EXPECT_TRUE(forms.Has(QStringLiteral("POINVINDOC")));
    EXPECT_TRUE(forms.Has(QStringLiteral("POINVINSC")));
    test::OpenedForm<TfrmInv_inDoc_POAudit> form(*dm);
    form.show();
    ui::ListForm& docs = *form.docsPage();
    // Before a vendor is chosen, the purchase receipts of both vendors are listed; receipt 4 is of
    // the other kind.
    EXPECT_EQ(docs.rowCount(), 3);
    EXPECT_EQ(form.cbxVendow()->count(), 3) << "blank, V1, V2";
    form.cbxVendow()->setCurrentIndex(0);
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_inDoc_POAudit"), QStringLiteral("MSG01")));

    chooseVendor(form, QStringLiteral("V1__"));
    ASSERT_EQ(docs.rowCount(), 2);
    // The second page holds the lines of both V1 receipts: 11, 12 and 21.
    EXPECT_EQ(form.allPage()->rowCount(), 3);
    docs.grid()->setCurrentSourceRow(docs.rowOfKey(1));
    ui::ListRowsModel* lines = docs.detailRows();
    ASSERT_EQ(lines->rowCount(), 2);
    // Red: a confirmed quantity that differs from the settled one, or a grade other than 1.
    EXPECT_EQ(Colour(docs.detailGrid(), lines->rowOfKey(12), QStringLiteral("ITEM_CODE")), QColor(0xD0, 0x10, 0x10));
    EXPECT_FALSE(Colour(docs.detailGrid(), lines->rowOfKey(11), QStringLiteral("ITEM_CODE")).isValid());
    // Confirmed quantities 10 and 4 at 2.8 give 39.20, padded to ten characters, so the spaces
    // count in the comparison.
    EXPECT_EQ(docs.detailGrid()->totalTexts().value(lines->columnOf(QStringLiteral("Price_Of_Unit_DEPT"))),
              QStringLiteral("%1").arg(14 * 2.8, 10, 'f', 2));
    EXPECT_EQ(Colour(form.allPage()->grid(), form.allPage()->rowOfKey(12), QStringLiteral("ITEM_CODE")),
              QColor(0xD0, 0x10, 0x10));

    // An edit is stored at once with the reviewer; a refused line blocks the confirmation.
    ASSERT_TRUE(lines->setData(lines->index(lines->rowOfKey(12), lines->columnOf(QStringLiteral("QTY_DEPT_AFFIRM"))), 5.0));
    EXPECT_EQ(cells(QStringLiteral("SELECT QTY_DEPT_AFFIRM, PERSON_DEPT_AFFIRM FROM inv_material_transactions_Detail WHERE id = 12")),
              QStringList{"5/复核员"});
    // Marks the lines of receipt 1 as refused, which stops its confirmation with MSG03. The
    // ticking that follows must undo this, or the later confirmation would be refused too.
    form.btnAll_NotClick();
    EXPECT_FALSE(form.BitBtn4Click());
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_inDoc_POAudit"), QStringLiteral("MSG03")));
    form.btnAllSelClick();
    EXPECT_EQ(lines->value(0, QStringLiteral("DEPT_AFFIRM")).toString(), "Y");

    // The item search looks after the current receipt.
    form.edtItemcode()->clear();
    EXPECT_FALSE(form.btnFindItemClick());
    EXPECT_EQ(op.lastText(), QStringLiteral("请输入物料编码"));
    docs.grid()->setCurrentSourceRow(0);
    form.edtItemcode()->setText(QStringLiteral("C"));
    ASSERT_EQ(docs.keyOfRow(0), QVariant(1));
    EXPECT_TRUE(form.btnFindItemClick());
    EXPECT_EQ(docs.keyOfRow(docs.currentRow()), QVariant(2));
    EXPECT_EQ(docs.detailRows()->value(docs.detailGrid()->currentSourceRow(), QStringLiteral("id")), QVariant(21));
    form.edtItemcode()->setText(QStringLiteral("ZZZ"));
    EXPECT_FALSE(form.btnFindItemClick());
    EXPECT_EQ(op.lastText(), QStringLiteral("没有找到，可能仓库还在处理，或已经提交到财务"));

    // The successful search left receipt 2 current, so receipt 1 is selected again before
    // confirming.
    docs.grid()->setCurrentSourceRow(docs.rowOfKey(1));
    EXPECT_TRUE(form.BitBtn4Click());
    EXPECT_EQ(docState(1), "4");
    EXPECT_EQ(workNum(QStringLiteral("FNPIINADT")), 1);
    EXPECT_EQ(docs.rowCount(), 1);

    // The second page: its export title, and the bulk confirmation of what it holds.
    form.BitBtn2Click();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().title,
              dm->GetMsg(QStringLiteral("frmInv_inDoc_POAudit"), QStringLiteral("MSG04")) + QStringLiteral("from: 2004-01-01 to ")
                  + dm->TodayDateOnly().toString(QStringLiteral("yyyy-MM-dd")));
    // Only receipt 2 is left for V1. Its line was never ticked, which does not hold it back;
    // receipt 3 is another vendor's and receipt 4 another kind, so both stay in state 3.
    EXPECT_EQ(form.BitBtn5Click(), 1);
    EXPECT_EQ(cells(QStringLiteral("SELECT ID, CUR_STATE FROM inv_material_transactions_main ORDER BY ID")),
              (QStringList{"1/4", "2/4", "3/3", "4/3"}));
    EXPECT_EQ(form.allPage()->rowCount(), 0);
}

TEST_F(ReviewForms, SubcontractReviewKeepsItsLinesUncolouredAndClosesWhenDone)
{
    test::OpenedForm<TfrmInv_inSC_POAudit> form(*dm);
    form.show();
    ui::ListForm& docs = *form.docsPage();
    ASSERT_EQ(docs.rowCount(), 1);
    docs.grid()->setCurrentSourceRow(0);
    ui::ListRowsModel* lines = docs.detailRows();
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_FALSE(Colour(docs.detailGrid(), 0, QStringLiteral("ITEM_CODE")).isValid());
    EXPECT_EQ(lines->columnOf(QStringLiteral("QTY_INV_AFFIRM")), -1) << "no settlement columns";
    EXPECT_EQ(docs.detailGrid()->totalTexts().value(lines->columnOf(QStringLiteral("QTY_ACCEPT"))), QStringLiteral("总金额"));
    EXPECT_TRUE(form.BitBtn4Click());
    EXPECT_EQ(docState(4), "4");
    // Lets pending events run first, so that a close left to the event loop has taken place before
    // visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.isVisible()) << "nothing left to review";
    EXPECT_EQ(workNum(QStringLiteral("POINVINSC")), 0);
}

TEST_F(ReviewForms, WithoutTheEditRightNothingIsWrittenNorConfirmed)
{
    // Must come before the form is built, because a review keeps the rights it was opened with.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmInv_inDoc_POAudit> form(*dm);
    form.show();
    ui::ListForm& docs = *form.docsPage();
    docs.grid()->setCurrentSourceRow(docs.rowOfKey(1));
    EXPECT_TRUE(docs.detailGrid()->isReadOnly());
    for (const char* name : {"BitBtn4", "btnAllSel", "btnAll_Not"}) {
        auto* b = docs.findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->isEnabled()) << name;
    }
    auto* bulk = form.allPage()->findChild<QToolButton*>(QStringLiteral("BitBtn5"));
    ASSERT_NE(bulk, nullptr);
    EXPECT_FALSE(bulk->isEnabled());
    ui::ListRowsModel* lines = docs.detailRows();
    // Writes straight to the model, past the read-only grid, to show that the model refuses the
    // edit as well; the stored quantity stays 4.
    EXPECT_FALSE(lines->setData(lines->index(lines->rowOfKey(12), lines->columnOf(QStringLiteral("QTY_DEPT_AFFIRM"))), 1.0));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT QTY_DEPT_AFFIRM FROM inv_material_transactions_Detail WHERE id = 12")), 4);
    // Calls the handler directly, since the disabled button would not pass a click on.
    EXPECT_EQ(form.BitBtn5Click(), 0);
    EXPECT_EQ(docState(1), "3");
}

} // namespace
