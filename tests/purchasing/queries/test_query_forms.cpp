// The purchasing query windows offscreen: the item price inquiry as other windows reach it.
#include "../../kit/KitFixture.h"
#include "OpenedForm.h"
#include "QueryFixture.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "purchasing/queries/QueryForms.h"
#include "purchasing/queries/TfrmItemPoPrice.h"
#include "purchasing/queries/TfrmPOINVQRY.h"
#include "purchasing/queries/TfrmPOORDQRY.h"
#include "purchasing/queries/TfrmScMaterialQry.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QApplication>
#include <QLabel>
#include "shared/FormRegistry.h"
#include <QLineEdit>
#include <QSpinBox>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Drives the purchasing query windows without a user and checks the rows, captions and messages
// they produce. SetUp stores one item with a price of V1, a purchase order of V1 and a subcontract
// order of S1, so a query that mixes up the two kinds shows the wrong vendor. It then fills the
// registry, through which a fake shell opens windows by class name. Tests add receipts or material
// rows of their own before they search, and those that install the shell take it out of dm again.
class QueryForms : public test::PurchaseQueryTest {
protected:
    void SetUp() override
    {
        PurchaseQueryTest::SetUp();
        // A skip raised in the base SetUp only ends that function, so without this return the
        // inserts would still run for a skipped test.
        if (IsSkipped())
            return;
        item(1, QStringLiteral("I-1"));
        vendor(1, QStringLiteral("V1"));
        price(1, 1, 1, QStringLiteral("I-1"), 5);
        po(1, QStringLiteral("V1"), QStringLiteral("5"), at(4, 1), at(4, 2));
        poLine(1, 1, 1, QStringLiteral("I-1"), 3, 2);
        sc(2, QStringLiteral("S1"), QStringLiteral("5"), at(4, 1), at(4, 3));
        line("SC_LINE_ALL", 2, 2, 1, QStringLiteral("I-1"), 4, 6);
        RegisterQueryForms(registry);
    }
    FormRegistry registry;
};

TEST_F(QueryForms, ItemPricesAreReachedByClassAndEntryName)
{
    const FormEntry* entry = registry.FindClass(QString::fromLatin1(TfrmItemPoPrice::ClassName));
    ASSERT_TRUE(entry);
    // Both lookups must give the same entry pointer: one registration reached by two keys.
    EXPECT_EQ(registry.Find(QStringLiteral("ITEMPOPRICE")), entry);
    test::FakeShell shell(*dm, registry);
    dm->SetShell(&shell);
    {
        const QString cls = QString::fromLatin1(TfrmItemPoPrice::ClassName);
        ASSERT_TRUE(shell.ShowForm(cls, QStringLiteral("查看采购价格")));
        QWidget* form = shell.FormInstance(cls);
        ASSERT_TRUE(form);
        // As a window of another library calls it: by name, without this header.
        ASSERT_TRUE(QMetaObject::invokeMethod(form, "ShowItemPrices", Q_ARG(QString, QStringLiteral(" I-1 ")),
                                              Q_ARG(QString, QStringLiteral("SC"))));
        auto* prices = qobject_cast<TfrmItemPoPrice*>(form);
        ASSERT_TRUE(prices);
        // The blanks around the code sent above are trimmed before it is used.
        EXPECT_EQ(prices->edtInput->text(), QStringLiteral("I-1"));
        EXPECT_EQ(prices->edtMonth->value(), 6);
        EXPECT_EQ(prices->OrderKind, QStringLiteral("SC"));
        // This list holds the item's price row of V1, while the result rows come from orders of
        // the kind asked for: S1 for SC here, V1 after the PO call below.
        ASSERT_EQ(prices->listRows()->rowCount(), 1);
        EXPECT_EQ(prices->valueOfRow(0, QStringLiteral("Vendor_code")).toString(), QStringLiteral("V1"));
        ASSERT_EQ(prices->resultRows()->rowCount(), 1);
        EXPECT_EQ(prices->resultRows()->value(0, QStringLiteral("VENDOR_CODE")).toString(), QStringLiteral("S1"));

        prices->ShowItemPrices(QStringLiteral("I-1"), QStringLiteral("PO"));
        ASSERT_EQ(prices->resultRows()->rowCount(), 1);
        EXPECT_EQ(prices->resultRows()->value(0, QStringLiteral("VENDOR_CODE")).toString(), QStringLiteral("V1"));

        // An empty item is said and the rows stay.
        prices->edtInput->clear();
        EXPECT_FALSE(prices->BitBtn2Click());
        EXPECT_EQ(op.lastText(), msg("frmItemPoPrice", "MSG01"));
        EXPECT_EQ(prices->resultRows()->rowCount(), 1);
        form->close();
    }
    // The shell is a local of this test and dm outlives it, so the pointer is cleared before the
    // shell is destroyed.
    dm->SetShell(nullptr);
}

TEST_F(QueryForms, OrderQueryNeedsATextAndSearchesTheClickedColumn)
{
    test::OpenedForm<TfrmPOORDQRY> form(*dm);
    form.show();
    // The caption names the column being searched, so it starts at the order code and changes with
    // the title clicks below.
    EXPECT_EQ(form.lblName->text(), QStringLiteral("采购单号："));
    EXPECT_FALSE(form.btnFindClick());
    EXPECT_EQ(op.lastText(), msg("frmFNRINVIN", "MSG08"));
    form.Grid1TitleButtonClick(QStringLiteral("VENDOR_NAME"));
    EXPECT_EQ(form.searchColumn(), QStringLiteral("VENDOR_NAME"));
    EXPECT_EQ(form.lblName->text(), msg("frmVendorInfo", "MSG01"));
    // Typed in lower case, the text still finds the order of V1, so the match must ignore case.
    form.edtCode->setText(QStringLiteral("v1"));
    ASSERT_TRUE(form.btnFindClick());
    ASSERT_EQ(form.listRows()->rowCount(), 1);
    EXPECT_EQ(form.detailModel()->rowCount(), 1);
    form.Grid1TitleButtonClick(QStringLiteral("COMMENTS"));
    EXPECT_EQ(form.lblName->text(), msg("frmOrderR_New", "MSG16"));
}

TEST_F(QueryForms, SubcontractOrderQueryShowsItsReceipts)
{
    // The purchase receipt is there as a contrast: the subcontract window must show R2 alone, not
    // R1.
    receipt(1, QStringLiteral("PO"), 1, 2, QStringLiteral("I-1"), at(4, 5));
    receipt(2, QStringLiteral("SC"), 2, 2, QStringLiteral("I-1"), at(4, 5));
    test::OpenedForm<TfrmSCORDQRY> form(*dm);
    form.show();
    // Runs the search itself, so no btnFindClick follows.
    form.FindOrderCode(QStringLiteral("O2"));
    ASSERT_EQ(form.listRows()->rowCount(), 1);
    EXPECT_EQ(form.valueOfRow(0, QStringLiteral("VENDOR_CODE")).toString(), QStringLiteral("S1"));
    // The receipts belong to the selected order line, so a line has to be current first, and
    // pending events are processed before the receipts are read.
    form.detailGrid()->setCurrentSourceRow(0);
    QApplication::processEvents();
    ASSERT_EQ(form.subDetailModel()->rowCount(), 1);
    EXPECT_EQ(form.subDetailModel()->value(0, QStringLiteral("INV_DOC_CODE")).toString(), QStringLiteral("R2"));
}

TEST_F(QueryForms, ReceiptQueryNeedsAVendorAndJumpsToTheOrderOfTheItemsSource)
{
    // The item's source type, not the window clicked in, decides which order window N1Click opens.
    c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'SC' WHERE ID = 1"));
    receipt(2, QStringLiteral("SC"), 2, 2, QStringLiteral("I-1"), at(5, 1));
    // The jump carries this code over: it comes back in edtCode of the order window below.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET OPERATE_DOC_CODE = 'O2' WHERE ID = 2"));
    test::FakeShell shell(*dm, registry);
    dm->SetShell(&shell);
    {
        test::OpenedForm<TfrmScInvQry> sc(*dm);
        EXPECT_FALSE(sc.btnFindClick());
        EXPECT_EQ(op.lastText(), QStringLiteral("请输入外协商编码"));
        test::OpenedForm<TfrmPOINVQRY> form(*dm);
        form.show();
        EXPECT_FALSE(form.btnFindClick());
        EXPECT_EQ(op.lastText(), QStringLiteral("请输入供应商编码"));
        EXPECT_FALSE(form.N1Click()); // no row
        sc.edtCode->setText(QStringLiteral("s"));
        ASSERT_TRUE(sc.btnFindClick());
        ASSERT_EQ(sc.listRows()->rowCount(), 1);
        // The purchase form's jump, on a row of a subcontracted item, opens the subcontract orders.
        form.edtCode->setText(QStringLiteral("s"));
        // Receipt 2 is still of type SC, so the purchase query finds nothing although the
        // subcontract query just found it with the same text.
        form.btnFindClick();
        EXPECT_EQ(form.listRows()->rowCount(), 0);
        c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET OPERATE_TYPE = 'PO' WHERE ID = 2"));
        c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SOURCE_LINE_ID = 1 WHERE ID = 2"));
        c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET SOURCE_HEADER_ID = 1 WHERE ID = 2"));
        form.edtCode->setText(QStringLiteral("v1"));
        ASSERT_TRUE(form.btnFindClick());
        ASSERT_EQ(form.listRows()->rowCount(), 1);
        form.grid()->setCurrentSourceRow(0);
        ASSERT_TRUE(form.N1Click());
        auto* orders = qobject_cast<TfrmSCORDQRY*>(shell.FormInstance(QString::fromLatin1(TfrmSCORDQRY::ClassName)));
        ASSERT_TRUE(orders);
        EXPECT_EQ(orders->edtCode->text(), QStringLiteral("O2"));
        EXPECT_EQ(orders->listRows()->rowCount(), 1);
        EXPECT_FALSE(shell.FindFormInstance(QString::fromLatin1(TfrmPOORDQRY::ClassName)));
        orders->close();
    }
    dm->SetShell(nullptr);
}

} // namespace

namespace {

TEST_F(QueryForms, SubcontractMaterialWindowsQueryWhatTheyShow)
{
    // Two materials of order 2: M-1 with 10 allotted, 4 used and 6 to return, M-2 with 5 allotted,
    // all used and 0 to return.
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, INV_ITEM_CODE, QTY_ALLOTED, QTY_used, "
                            "QTY_NdBack) VALUES (1, 2, 1, -9, 'M-1', 10, 4, 6), (2, 2, 1, -9, 'M-2', 5, 5, 0)"));
    // 10 May lies after the 1 May 2024 that the second window opens with as its start date, so the
    // order falls in its range.
    c().exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET CREATION_DATE = ?"), {at(5, 10)});
    test::OpenedForm<TfrmScSubItemBkQry> back(*dm);
    back.show();
    back.BitBtn1Click();
    // M-1 still has 6 to return and M-2 has 0, so M-2 is not listed.
    ASSERT_EQ(back.listRows()->rowCount(), 1);
    EXPECT_EQ(back.valueOfRow(0, QStringLiteral("INV_ITEM_CODE")).toString(), QStringLiteral("M-1"));

    test::OpenedForm<TfrmSCQRYSUB> issued(*dm);
    issued.show();
    EXPECT_EQ(issued.dtpk1->date(), QDate(2024, 5, 1));
    EXPECT_GE(issued.cbxVendow->findText(QStringLiteral("V1__供应商V1")), 0);
    // The box offers entries as code__name, but the bare code typed in is enough to search by.
    issued.cbxVendow->setEditText(QStringLiteral("S1"));
    issued.btnSerchClick();
    EXPECT_EQ(issued.listRows()->rowCount(), 2);
    issued.CheckBox1->setChecked(true);
    issued.btnSerchClick();
    // With the box ticked M-2 drops out, since 5 - 5 leaves 0; M-1 stays with 10 - 4 = 6.
    ASSERT_EQ(issued.listRows()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(issued.valueOfRow(0, QStringLiteral("QryDef")).toDouble(), 6);
}

} // namespace
