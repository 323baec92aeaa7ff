// The receiving window driven offscreen on both databases: the order search with the search
// column kept per operator, the open lines, generation onto the receipt page, a location
// chosen in the lines grid, the close refused while a receipt waits, submission through
// "提交", the export of locations and lots, barcodes, and "返回采购".
#include "KitFixture.h"
#include "ReceiptFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "purchasing/receiving/TInPoDocsPage.h"
#include "purchasing/receiving/TInPoOrdersPage.h"
#include "purchasing/receiving/TfrmInv_In_Po.h"
#include "shared/FormRegistry.h"
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

class ReceivingForm : public test::ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        stockItem(1, QStringLiteral("A01"));
        stockItem(2, QStringLiteral("B02"));
        releasedOrder(10);
        poLine(101, 10, 1, 10);
        poLine(102, 10, 2, 5, 5, 5); // received: not listed
        releasedOrder(20);
        poLine(201, 20, 2, 8);
        c().exec(QStringLiteral("UPDATE VENDOR_Detail SET namePy = 'GYS' WHERE id = 5"));
        dm->WriteRegSetting(QStringLiteral("SerchFldtype"), QStringLiteral("CODE")); // kept per operator
    }
    void TearDown() override
    {
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ReceiptTest::TearDown();
    }
    TfrmInv_In_Po& Open()
    {
        form = std::make_unique<TfrmInv_In_Po>(*dm);
        form->resize(1200, 720);
        form->show();
        return *form;
    }
    void Search(const QString& text)
    {
        form->ordersPage()->lkcpVencode()->lineEdit()->setText(text);
        form->ordersPage()->lkcpVencodeChange();
    }
    int Column(ui::ListRowsModel* rows, const char* field) { return rows->columnOf(QString::fromLatin1(field)); }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmInv_In_Po> form;
};

TEST_F(ReceivingForm, SearchesOrdersShowsOpenLinesAndKeepsTheSearchColumn)
{
    Open();
    TInPoOrdersPage& orders = *form->ordersPage();
    EXPECT_EQ(orders.Label1()->text(), QStringLiteral("供商编码："));
    Search(QStringLiteral("V0"));
    EXPECT_EQ(orders.listRows()->rowCount(), 2);
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(10));
    EXPECT_EQ(orders.detailRows()->rowCount(), 1) << "the received line is not open";

    // A click on the mnemonic's title searches it and is kept for the operator.
    orders.Grid2TitleButtonClick(Column(orders.listRows(), "NamePy"));
    EXPECT_EQ(orders.Label1()->text(), QStringLiteral("助记码:"));
    Search(QStringLiteral("GY"));
    EXPECT_EQ(orders.listRows()->rowCount(), 2);
    Search(QStringLiteral("%"));
    EXPECT_EQ(orders.listRows()->rowCount(), 0) << "a wildcard is found literally";
    form.reset();
    Open();
    EXPECT_EQ(form->ordersPage()->searchColumn(), "NamePy");

    // The item search moves to the order holding the item.
    Search(QStringLiteral("GY"));
    TInPoOrdersPage& again = *form->ordersPage();
    again.grid()->setCurrentSourceRow(again.rowOfKey(10));
    again.edtItemcode()->setText(QStringLiteral("b0"));
    EXPECT_TRUE(again.SpeedButton3Click());
    EXPECT_EQ(again.currentOrder().toInt(), 20);
    again.edtItemcode()->clear();
    EXPECT_FALSE(again.SpeedButton3Click());
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG25")));
}

TEST_F(ReceivingForm, GeneratesChoosesALocationRefusesToCloseAndSubmits)
{
    Open();
    TInPoOrdersPage& orders = *form->ordersPage();
    Search(QStringLiteral("V05"));
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(10));
    ASSERT_TRUE(form->BitBtn1Click()) << op.texts().join(QLatin1Char('|')).toStdString() << " current " << orders.currentOrder().toInt();
    TInPoDocsPage& docs = *form->docsPage();
    EXPECT_EQ(form->currentPage(), &docs);
    EXPECT_TRUE(docs.isEditing());
    ASSERT_EQ(docs.Grid5()->model()->rowCount(), 1);

    // A location chosen through the lines grid: an occupied one is refused, an empty one taken.
    location(9, QStringLiteral("L9"), 2, 3);
    EXPECT_FALSE(docs.wwDBLookupCombo9Exit(0, QStringLiteral("L9")));
    EXPECT_TRUE(docs.wwDBLookupCombo9Exit(0, QStringLiteral("L2")));
    EXPECT_EQ(form->receipt().Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(), "L2");

    // Closing is refused while the receipt waits.
    op.clear();
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG09")));

    docs.btnOutClick();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().title, QStringLiteral("入库位置及批号"));

    // Without the delivery-note number nothing is posted.
    EXPECT_EQ(docs.btn_OKClick(), int(PoReceipt::Submitted::Refused));
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG22")));
    form->receipt().Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-7"));
    op.answerConfirm(true);
    EXPECT_EQ(docs.btn_OKClick(), int(PoReceipt::Submitted::Done)) << op.lastText().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L2'")), 10);
    EXPECT_EQ(status(10), "8");
    EXPECT_EQ(form->currentPage(), form->ordersPage());
    form->close();
    EXPECT_FALSE(form->isVisible()) << "nothing waits: the window closes";
}

TEST_F(ReceivingForm, BarcodesOfTheCurrentLineAndCancelClosesTheWindow)
{
    dm->GlobalParams().SetSys711020(true);
    Open();
    TInPoOrdersPage& orders = *form->ordersPage();
    Search(QStringLiteral("V05"));
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(20));
    ASSERT_TRUE(form->BitBtn1Click());
    TInPoDocsPage& docs = *form->docsPage();
    docs.Grid5()->setCurrentSourceRow(0);
    for (const char* code : {"C1", "C2", "C1"}) {
        docs.edtBarcode()->setText(QString::fromLatin1(code));
        docs.BitBtn6Click();
    }
    EXPECT_EQ(docs.edtBarCount()->text(), "2");
    docs.barcodeList()->setCurrentRow(0);
    docs.BitBtn5Click();
    EXPECT_EQ(docs.edtBarCount()->text(), "1");

    form->receipt().Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN"));
    EXPECT_EQ(docs.BitBtn3Click(), int(PoReceipt::Submitted::Dropped));
    EXPECT_FALSE(locked(20));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM INV_IN_BARCODE")), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible()) << "an emptied receipt ends with the window";
}

TEST_F(ReceivingForm, GradeExpiryAndBarcodesFollowTheirParameters)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        dm->GlobalParams().SetSys613050(on);
        dm->GlobalParams().SetSys711065On(on);
        dm->GlobalParams().SetSys711020(on);
        Open();
        const ui::DataSetModel* lines = form->docsPage()->linesModel();
        EXPECT_EQ(lines->columnOf(QStringLiteral("ItemClass")) >= 0, on);
        EXPECT_EQ(lines->columnOf(QStringLiteral("DateCanbeUsedTo")) >= 0, on);
        EXPECT_EQ(form->docsPage()->pnelBarcode()->isVisibleTo(form.get()), false) << "on its tab, not shown yet";
        auto* side = form->docsPage()->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->count(), on ? 2 : 1);
        form.reset();
    }
}

TEST_F(ReceivingForm, HandsTheOrderBackToPurchasing)
{
    Open();
    TInPoOrdersPage& orders = *form->ordersPage();
    Search(QStringLiteral("V05"));
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(20));
    op.answerConfirm(true);
    EXPECT_TRUE(form->btn_In_OverClick());
    EXPECT_EQ(status(20), "5");
    EXPECT_EQ(orders.listRows()->rowCount(), 1);
}

} // namespace
