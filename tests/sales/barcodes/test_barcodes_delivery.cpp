// The barcode page inside the delivery window, offscreen on both databases: the line of a
// generated stock-out is the page's, its codes answer the submission's question, and "取消入库"
// takes the current line's codes with the document.
#include "OpenedForm.h"
#include "delivery/DeliveryDataFixture.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "sales/barcodes/TSoBarcodePage.h"
#include "sales/delivery/TfrmOM_OrderOutPut_New.h"
#include "sales/delivery/TfrmOM_OrderOutPut_NewDocs.h"
#include "sales/delivery/TfrmOM_OrderOutPut_NewOrders.h"
#include "shared/TdmUpdataMedia.h"
#include <QLineEdit>
#include <QTimer>

using namespace tarn;
using namespace tarn::sales;

namespace {

const QString NoBarcodeQuestion = QStringLiteral("还没有扫描产品的条码！确定要提交吗？");

class BarcodesInDelivery : public test::DeliveryDataTest {
protected:
    void SetUp() override
    {
        DeliveryDataTest::SetUp();
        if (IsSkipped())
            return;
        // Two units of P-100 on order line 11, from a location without lot.
        AddOrder(1);
        AddLine({.id = 11, .order = 1, .ordered = 2});
        AddLocation(1, 1, 10);
        dm->Media().playSound = [this](const QString&) { ++sounds; };
        form = std::make_unique<test::OpenedForm<TfrmOM_OrderOutPut_New>>(*dm);
        TOrderOutOrdersPage* orders = form->ordersPage();
        orders->lkcpcode()->lineEdit()->setText(QStringLiteral("C01"));
        orders->lkcpcodeChange();
        ASSERT_TRUE(orders->reopen(1));
        ASSERT_TRUE(form->btn_OutClick());
        // The operator is on the stock-out's line.
        form->docsPage()->Grid4()->setCurrentSourceRow(0);
        page = form->docsPage()->barcodePage();
    }
    void TearDown() override
    {
        form.reset();
        DeliveryDataTest::TearDown();
    }
    int LineId() { return Value(QStringLiteral("SELECT MIN(id) FROM inv_material_transactions_Detail WHERE doc_ID <> 900")).toInt(); }
    void Scan(const QString& code)
    {
        page->edtBarInput()->setText(code);
        page->Timer1Timer();
        page->Timer1Timer();
    }

    std::unique_ptr<TfrmOM_OrderOutPut_New> form;
    TSoBarcodePage* page = nullptr;
    int sounds = 0;
};

TEST_F(BarcodesInDelivery, TheGeneratedLinesCodesAnswerTheSubmissionsQuestion)
{
    ASSERT_EQ(page->capture().line().transLineId, LineId());
    EXPECT_EQ(page->capture().line().soLineId, 11);
    page->btnStartbarClick();
    ASSERT_TRUE(page->Timer1()->isActive());
    Scan(QStringLiteral("SN-1"));
    Scan(QStringLiteral("SN-2"));
    EXPECT_FALSE(page->Timer1()->isActive());
    EXPECT_EQ(sounds, 1);

    op.answerConfirm(true);   // the quantities are right
    EXPECT_TRUE(form->docsPage()->BitBtn3Click());
    EXPECT_FALSE(op.texts().contains(NoBarcodeQuestion));
    EXPECT_EQ(Num(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_BarCode WHERE SoLId = 11")), 2);
}

TEST_F(BarcodesInDelivery, ALineWithoutCodesIsAskedForAndCancelTakesTheCodes)
{
    EXPECT_FALSE(form->docsPage()->BitBtn3Click());   // "no" to the question: nothing posted
    EXPECT_TRUE(op.texts().contains(NoBarcodeQuestion));
    EXPECT_EQ(NewDocs(1), 1);

    page->btnStartbarClick();
    Scan(QStringLiteral("SN-1"));
    EXPECT_EQ(page->count(), 1);
    op.answerConfirm(true);   // the cancel's submission asks for the quantities too
    EXPECT_TRUE(form->docsPage()->BitBtn1Click());
    EXPECT_EQ(NewDocs(1), 0);
    EXPECT_EQ(Num(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_BarCode")), 0);
    EXPECT_EQ(page->count(), 0);
}

} // namespace
