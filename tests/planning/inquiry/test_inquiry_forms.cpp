// The four inquiry forms offscreen on both databases: registered by menu code and class, an
// item code handed over as the MRP workbench and the purchase plan do, the stock footer, the
// below-safety list driving the supply pages, the where-used trees expanding once, the
// unaudited orders' search column and price right, and the what-if tree and its panel.
#include "../../kit/KitFixture.h"
#include "InquiryFixture.h"
#include "OpenedForm.h"
#include "planning/PlanningForms.h"
#include "planning/inquiry/TfrmPLNQRYBOM.h"
#include "planning/inquiry/TfrmPlanNoAuditSoQry.h"
#include "planning/inquiry/TfrmQryItem_1.h"
#include "planning/inquiry/Tfrm_ItemSerchPDT.h"
#include "platform/ui/CategoryTree.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "shared/FormRegistry.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

using namespace tarn;
using namespace tarn::planning;

namespace {

// Drives the inquiry forms as a planner would and checks what they show. SetUp registers the
// planning forms and hands dm a fake shell, so a form can be opened by class name through the
// shell or built directly with OpenedForm. A test stores its rows first, then sets fields, presses
// buttons or moves the current row or tree node, and reads back row counts, field texts and
// visible tabs. Messages to the user gather in op, which a test clears when it wants to compare
// just the next ones. The shell depends on dm and forms, which fixes the order of setup and
// teardown.
class InquiryForms : public test::InquiryTest {
protected:
    void SetUp() override
    {
        InquiryTest::SetUp();
        // A skip in the base SetUp does not leave this function by itself; without the return, the
        // lines below would use a dm that may not exist.
        if (IsSkipped())
            return;
        planning::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
    }
    void TearDown() override
    {
        // TearDown runs after a skipped SetUp too, hence the null check. dm lets go of the shell
        // before the shell is destroyed, so it never holds a dangling pointer.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        InquiryTest::TearDown();
    }
    // A small product: TOP (made) of MID (made) and LEAF (bought), MID of LEAF.
    void product()
    {
        item(1, QStringLiteral("TOP"), QStringLiteral("WIP"), 0, 100);
        item(2, QStringLiteral("MID"), QStringLiteral("WIP"), 0, 200);
        item(3, QStringLiteral("LEAF"), QStringLiteral("PO"), 5);
        pdtNode(100, 1);
        // Two MID per TOP at yield 0.9, product quantity 1 and related quantity 1. The yield and
        // the related quantity are what make MID's figures in the what-if test differ from a plain
        // doubling.
        component(101, 100, 2, 2, 0.9, 1, 1);
        component(102, 100, 3, 1);
        pdtNode(200, 2);
        // LEAF now sits under both MID and TOP, so its where-used tree starts with two parents,
        // and MID can climb one level further.
        component(201, 200, 3, 3);
    }
    // Asks for the tab's own visibility flag, which does not depend on the form being on screen or
    // the page being current. A page that is not in the widget gives index -1 and counts as not
    // shown.
    static bool tabShown(QTabWidget* tabs, QWidget* page) { return tabs->isTabVisible(tabs->indexOf(page)); }
    // Declared before shell so that it is destroyed after it; the shell is built on this registry.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(InquiryForms, ItemInquiryTakesACodeHandedOverAndTotalsItsLots)
{
    TARN_REQUIRE_DB();
    ASSERT_NE(forms.Find(QStringLiteral("ITEMQRY1")), nullptr);
    ASSERT_NE(forms.FindClass(QStringLiteral("TfrmQryItem_1")), nullptr);
    item(1, QStringLiteral("A-1"));
    // The two places count differently. L-CNT, with source type INV_CHECK, has no lot and brings
    // its own 7.25; L-LOT brings the 4.125 of its lot, not its stored 9. The sum is 11.375, while
    // taking both location quantities would give 16.25.
    location(10, QStringLiteral("L-CNT"), 1, 7.25, QStringLiteral("INV_CHECK"));
    location(11, QStringLiteral("L-LOT"), 1, 9);
    lot(100, 1, QStringLiteral("L-LOT"), 4.125, QStringLiteral("2024-05-03 08:00:00"));
    c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, STATUS_CODE) VALUES (1, 'PO-1', '5')"));
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY_COMMITTED, QTY_RECEIVED) VALUES (1, 1, 1, 10, 2)"));

    // What the pop-ups of the MRP workbench and the purchase plan do.
    ASSERT_TRUE(dm->Shell().ShowForm(QStringLiteral("TfrmQryItem_1"), QStringLiteral("项目库存情况")));
    QWidget* opened = dm->Shell().FormInstance(QStringLiteral("TfrmQryItem_1"));
    ASSERT_NE(opened, nullptr);
    // The call goes by name through Qt's meta-object, so renaming showItemCode or changing its
    // parameter still compiles and fails here at run time, where invokeMethod returns false.
    ASSERT_TRUE(QMetaObject::invokeMethod(opened, "showItemCode", Qt::DirectConnection, Q_ARG(QString, QStringLiteral("A-1"))));
    auto* form = qobject_cast<TfrmQryItem_1*>(opened);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->edtItemCode->text(), QStringLiteral("A-1"));
    EXPECT_EQ(form->Stock().rowCount(), 2);
    const int rest = form->GridInv.model->columnOf(QStringLiteral("Qty_LotCanUse"));
    EXPECT_EQ(form->GridInv.grid->totalText(rest), QStringLiteral("11.38"));   // 7.25 + 4.125, two decimals
    EXPECT_EQ(form->Purchases().rowCount(), 1);

    // No code: MSG01, and what is shown stays.
    form->edtItemCode->setText(QStringLiteral("   "));
    op.clear();
    EXPECT_FALSE(form->BitBtn2Click());
    EXPECT_EQ(op.texts(), QStringList{msg("frmQryItem_1", "MSG01")});
    EXPECT_EQ(form->Stock().rowCount(), 2);
}

TEST_F(InquiryForms, BelowSafetyListDrivesTheSupplyPages)
{
    TARN_REQUIRE_DB();
    // LEAF has a safety stock of 5 and no stock rows; TOP and MID have safety 0 and another source
    // type, so one row is expected in the list.
    product();
    c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, STATUS_CODE) VALUES (1, 'PO-1', '5')"));
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY_COMMITTED, QTY_RECEIVED) VALUES (1, 1, 3, 10, 0)"));
    test::OpenedForm<TfrmQryItem_1> form(*dm);
    form.PageControl1->setCurrentIndex(1);
    form.LowList->ComboBox1->setCurrentIndex(0);   // PO_采购
    form.LowList->BitBtn5Click();
    ASSERT_EQ(form.LowList->listRows()->rowCount(), 1);
    EXPECT_EQ(form.LowList->valueOfRow(0, QStringLiteral("CODE")).toString(), QStringLiteral("LEAF"));
    EXPECT_EQ(form.LowList->valueOfRow(0, QStringLiteral("STOCK_QTY")).toDouble(), 0);
    form.LowList->grid()->setCurrentIndex(form.LowList->grid()->model()->index(0, 0));
    EXPECT_EQ(form.Purchases().rowCount(), 1);
    // "返回" closes the inquiry, not the window around it.
    form.show();
    form.LowList->BitBtn4->click();
    // This check has meaning because the form was shown first; a form never shown would be
    // invisible anyway.
    EXPECT_FALSE(form.isVisible());
}

TEST_F(InquiryForms, WhereUsedTreesGrowOnceAndShowTheOrdersOfTheSourceType)
{
    TARN_REQUIRE_DB();
    ASSERT_NE(forms.Find(QStringLiteral("POQRYITEMPDT")), nullptr);
    product();
    c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, STATUS_CODE) VALUES (1, 'PO-1', '5')"));
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY_COMMITTED) VALUES (1, 1, 3, 10)"));
    test::OpenedForm<Tfrm_ItemSerchPDT> form(*dm);
    // Nothing has been typed yet, so the search refuses and leaves its message as the first in op.
    EXPECT_FALSE(form.btnPdtFindClick());
    EXPECT_EQ(op.texts().value(0), msg("frm_ItemSerchPDT", "MSG01"));
    form.EditPdtCode->setText(QStringLiteral("LEAF"));
    ASSERT_TRUE(form.btnPdtFindClick());
    ui::CategoryTreeModel* tree = form.treeModel();
    const QModelIndex root = tree->index(0, 0);
    EXPECT_EQ(tree->data(root).toString(), QStringLiteral("LEAF__name LEAF"));
    EXPECT_EQ(tree->rowCount(root), 2);   // MID and TOP
    // The tabs follow the source type of the selected node: LEAF is PO and shows the purchase
    // page, MID below is WIP and shows the work order page.
    EXPECT_TRUE(tabShown(form.PageControl2, form.tsPO));
    EXPECT_FALSE(tabShown(form.PageControl2, form.tsWIP));
    EXPECT_EQ(form.Data().Purchases().rowCount(), 1);
    EXPECT_EQ(form.Data().PurchaseLines().rowCount(), 1);
    // MID climbs to TOP once; choosing it again adds nothing.
    const QModelIndex mid = tree->index(0, 0, root);
    form.tree()->setCurrentIndex(mid);
    EXPECT_TRUE(tabShown(form.PageControl2, form.tsWIP));
    EXPECT_EQ(tree->rowCount(mid), 1);
    // The selection has to leave MID and come back, because setting the index that is already
    // current signals no change and would not test a second expansion.
    form.tree()->setCurrentIndex(root);
    form.tree()->setCurrentIndex(mid);
    EXPECT_EQ(tree->rowCount(mid), 1);

    // LEAF occurs twice: row 2 hangs under TOP, row 3 names a parent 77 that has no row. The first
    // can climb to TOP, the second ends in MSG05.
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, INV_ITEM_CODE, NAME) VALUES "
                            "(1, 0, 'TOP', 'top'), (2, 1, 'LEAF', 'leaf'), (3, 77, 'LEAF', 'leaf')"));
    op.clear();
    form.edtItemCode->setText(QStringLiteral("NONE"));
    EXPECT_FALSE(form.btnFindInbomClick());
    EXPECT_EQ(op.texts(), QStringList{msg("frm_ItemSerchPDT", "MSG04")});
    form.edtItemCode->setText(QStringLiteral("LEAF"));
    ASSERT_TRUE(form.btnFindInbomClick());
    ASSERT_EQ(form.engModel->rowCount(), 2);
    const QModelIndex first = form.engModel->index(0, 0);
    form.tvEngBomClick(first);
    // The second click on the same node must not add TOP again.
    form.tvEngBomClick(first);
    EXPECT_EQ(form.engModel->rowCount(first), 1);
    EXPECT_EQ(form.engModel->data(form.engModel->index(0, 0, first)).toString(), QStringLiteral("TOP_top"));
    op.clear();
    form.tvEngBomClick(form.engModel->index(1, 0));
    EXPECT_EQ(op.texts(), QStringList{msg("frm_ItemSerchPDT", "MSG05")});
}

TEST_F(InquiryForms, UnauditedOrdersSearchColumnAndPriceRight)
{
    TARN_REQUIRE_DB();
    ASSERT_NE(forms.Find(QStringLiteral("SONOAITM")), nullptr);
    order(1, 1, QStringLiteral("2"));
    // '21' begins like the listed '2' but must stay out of the opening list, which therefore has
    // to compare the whole value.
    order(2, 1, QStringLiteral("21"));
    order(3, 1, QStringLiteral("4"));
    line(11, 1, 1, 5);
    // Set before the form is built: without this right the detail has no UNIT_PRICE column at all,
    // and columnOf gives -1. The second form, opened once the right is granted, has it.
    dm->GlobalParams().SetCanAdd(false);
    test::OpenedForm<TfrmPlanNoAuditSoQry> form(*dm);
    EXPECT_EQ(form.listRows()->rowCount(), 1);   // '2' and '3' at opening
    EXPECT_EQ(form.detailRows()->columnOf(QStringLiteral("UNIT_PRICE")), -1);
    EXPECT_EQ(form.detailRows()->rowCount(), 1);
    form.Grid1TitleButtonClick(QStringLiteral("ORDER_CODE"));
    EXPECT_EQ(form.SearchColumn(), QStringLiteral("ORDER_CODE"));
    EXPECT_EQ(form.lbl_text->text(), msg("frmPlan_Wipqry", "MSG02"));
    // Lower case finds SO-2, and the search reaches an order that the opening list left out.
    form.edtFind->setText(QStringLiteral("so-2"));
    form.BtnRetuenClick();
    ASSERT_EQ(form.listRows()->rowCount(), 1);
    EXPECT_EQ(form.valueOfRow(0, QStringLiteral("ID")).toInt(), 2);
    // DATE_ORDERED is not taken as a search column; the choice falls to CUSTOMER_CODE instead of
    // staying on ORDER_CODE.
    form.Grid1TitleButtonClick(QStringLiteral("DATE_ORDERED"));
    EXPECT_EQ(form.SearchColumn(), QStringLiteral("CUSTOMER_CODE"));
    EXPECT_EQ(form.lbl_text->text(), msg("frmPO_InInfo", "MSG08"));

    dm->GlobalParams().SetCanAdd(true);
    test::OpenedForm<TfrmPlanNoAuditSoQry> priced(*dm);
    EXPECT_GE(priced.detailRows()->columnOf(QStringLiteral("UNIT_PRICE")), 0);
}

TEST_F(InquiryForms, WhatIfTreeAndPanel)
{
    TARN_REQUIRE_DB();
    ASSERT_NE(forms.Find(QStringLiteral("PLNQRYBOM")), nullptr);
    product();
    location(1, QStringLiteral("L"), 1, 6);
    lot(1, 1, QStringLiteral("L"), 6, QStringLiteral("2024-05-01 00:00:00"));
    test::OpenedForm<TfrmPLNQRYBOM> form(*dm);
    // Ten days after the session day, 2024-05-20.
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 5, 30));
    // Each refused call clears one obstacle for the next: first no quantity, then a date on the
    // session day itself, then a valid next day but no item chosen. The messages pile up in op, so
    // their order shows the order of the checks.
    EXPECT_FALSE(form.BitBtn1Click());
    form.edtQty->setText(QStringLiteral("10.2"));
    form.DateTimePicker1->setDate(QDate(2024, 5, 20));
    EXPECT_FALSE(form.BitBtn1Click());
    form.DateTimePicker1->setDate(QDate(2024, 5, 21));
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(op.texts(), (QStringList{msg("frmPLNQRYBOM", "MSG01"), msg("frmPLNQRYBOM", "MSG02"),
                                       msg("frmPLNQRYBOM", "MSG03")}));

    form.chooseItem(1);
    EXPECT_EQ(form.edtname->text(), QStringLiteral("name TOP"));
    EXPECT_EQ(form.edtMap->text(), QStringLiteral("DWG-TOP"));
    ASSERT_TRUE(form.BitBtn1Click());
    ui::CategoryTreeModel* tree = form.treeModel();
    const QModelIndex root = tree->index(0, 0);
    EXPECT_EQ(tree->data(root).toString(), QStringLiteral("TOP__name TOP"));
    // 10.2 is rounded up to 11 whole pieces; with 6 in stock, 5 remain to be made.
    EXPECT_EQ(form.edtMax->text(), QStringLiteral("11"));
    EXPECT_EQ(form.edtMin->text(), QStringLiteral("5"));
    EXPECT_EQ(form.edtMin_bom->text(), QStringLiteral("5"));
    EXPECT_TRUE(tabShown(form.PageControl1, form.tsTech));
    EXPECT_FALSE(tabShown(form.PageControl1, form.tsSource));
    ASSERT_EQ(tree->rowCount(root), 2);
    const QModelIndex leaf = tree->index(1, 0, root);
    form.tree()->setCurrentIndex(leaf);
    // One LEAF per TOP at the default yield, so it repeats TOP's 11 and 5.
    EXPECT_EQ(form.edtMax->text(), QStringLiteral("11"));
    EXPECT_EQ(form.edtMin_bom->text(), QStringLiteral("5"));
    EXPECT_FALSE(tabShown(form.PageControl1, form.tsTech));
    EXPECT_TRUE(tabShown(form.PageControl1, form.tsSource));
    const QModelIndex mid = tree->index(0, 0, root);
    form.tree()->setCurrentIndex(mid);
    // The figures fit the parent's rounded quantities: 11 x 2 / 0.9 + 1 = 25.4, up to 26, and 5 x
    // 2 / 0.9 + 1 = 12.1, up to 13. Starting from the unrounded 10.2 would give 24.
    EXPECT_EQ(form.edtMax->text(), QStringLiteral("26"));
    EXPECT_EQ(form.edtMin_bom->text(), QStringLiteral("13"));
    EXPECT_EQ(tree->rowCount(mid), 1);
    form.tree()->setCurrentIndex(root);
    form.tree()->setCurrentIndex(mid);
    EXPECT_EQ(tree->rowCount(mid), 1);   // expanded once
    // Returning to the root must not add its components a second time either.
    EXPECT_EQ(tree->rowCount(root), 2);
}

} // namespace
