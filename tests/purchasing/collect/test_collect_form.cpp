// The collective-receipt window driven offscreen on both databases: the vendors of the item,
// the open lines ticked and totalled, generation onto the receipt page with its note, the
// query locked, closing refused while the receipt waits, a location chosen and submission.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "receiving/ReceiptFixture.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/receiving/collect/PoCollectReceipt.h"
#include "purchasing/receiving/collect/TCollectDocPage.h"
#include "purchasing/receiving/collect/TCollectLinesPage.h"
#include "purchasing/receiving/collect/Tfrm_Po_Collect_In.h"
#include "shared/FormRegistry.h"
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

class CollectForm : public test::ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        stockItem(1, QStringLiteral("RM001"));
        releasedOrder(10);
        poLine(101, 10, 1, 10);
        poLine(102, 10, 1, 20);
        for (int i = 1; i <= 2; ++i)
            c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET POR_RECEIVE_DATE = ? WHERE id = ?"),
                     {QDateTime(QDate(2024, 6, 3 - i), QTime()), 100 + i});
    }
    void TearDown() override
    {
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ReceiptTest::TearDown();
    }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<Tfrm_Po_Collect_In> form;
};

TEST_F(CollectForm, ListsTotalsGeneratesRefusesToCloseAndSubmits)
{
    form = std::make_unique<test::OpenedForm<Tfrm_Po_Collect_In>>(*dm);
    form->resize(1200, 720);
    form->show();
    TCollectLinesPage& lines = *form->linesPage();
    EXPECT_FALSE(lines.btnSerchClick());
    EXPECT_EQ(op.lastText(), "请输入物料编码，并选择具体的供应商，然后再试");

    lines.edtItemcode()->setText(QStringLiteral("RM001"));
    lines.wwDBLookupCombo1Enter();
    ASSERT_TRUE(lines.wwDBLookupCombo1()->setCode(QStringLiteral("V05")));
    lines.DateTimePicker1()->setDate(QDate(2024, 6, 3));
    ASSERT_TRUE(lines.btnSerchClick()) << op.lastText().toStdString();
    ASSERT_EQ(lines.listRows()->rowCount(), 2);
    EXPECT_EQ(lines.keyOfRow(0).toInt(), 102) << "earliest due first";
    EXPECT_FALSE(lines.btnCreate()->isEnabled());

    lines.sbtnOkClick();
    ASSERT_TRUE(lines.BitBtn5Click());
    EXPECT_EQ(lines.edtTatal()->text(), "30");
    EXPECT_EQ(lines.edtRev()->text(), "0");
    EXPECT_EQ(lines.edtCanIn()->text(), "30");
    EXPECT_EQ(lines.edtUnitPrice()->text(), "11.30");
    EXPECT_TRUE(lines.btnCreate()->isEnabled());

    lines.edtNdInQty()->setText(QStringLiteral("25"));
    lines.btnCreate()->click();
    TCollectDocPage& doc = *form->docPage();
    ASSERT_EQ(form->currentPage(), &doc) << op.lastText().toStdString();
    EXPECT_EQ(doc.noteLabel()->text(), TCollectDocPage::Note());
    EXPECT_FALSE(lines.btnCreate()->isEnabled()) << "the query is locked";
    ASSERT_EQ(doc.linesGrid()->model()->rowCount(), 1);

    op.clear();
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(op.lastText(), "提交或取消！");

    doc.btnOutClick();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().title, QStringLiteral("入库位置及批号"));

    EXPECT_TRUE(doc.wwDBLookupCombo9Exit(QStringLiteral("L3")));
    doc.inspector()->setFieldText(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-7"));
    op.answerConfirm(true);
    EXPECT_EQ(doc.btn_OKClick(), int(PoCollectReceipt::Submitted::Done)) << op.lastText().toStdString();
    EXPECT_EQ(cells(QStringLiteral("SELECT QTY_RECEIVED FROM PO_LINE_ALL ORDER BY POR_RECEIVE_DATE")), (QStringList{"20", "5"}));
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L3'")), 25);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible()) << "the window ends with its receipt";
}

TEST_F(CollectForm, CancelDropsTheReceiptAndRegisteredUnderItsCode)
{
    RegisterCollectForms(forms);
    EXPECT_TRUE(forms.Has(QStringLiteral("INVINPOCLT")));
    form = std::make_unique<test::OpenedForm<Tfrm_Po_Collect_In>>(*dm);
    form->show();
    TCollectLinesPage& lines = *form->linesPage();
    lines.edtItemcode()->setText(QStringLiteral("RM001"));
    lines.wwDBLookupCombo1Enter();
    ASSERT_TRUE(lines.wwDBLookupCombo1()->setCode(QStringLiteral("V05")));
    lines.DateTimePicker1()->setDate(QDate(2024, 6, 3));
    ASSERT_TRUE(lines.btnSerchClick());
    lines.sbtnOkClick();
    lines.sbtnNoClick();
    ASSERT_TRUE(lines.BitBtn5Click());
    EXPECT_EQ(lines.edtCanIn()->text(), "0") << "nothing ticked";
    lines.sbtnOkClick();
    ASSERT_TRUE(lines.BitBtn5Click());
    lines.edtNdInQty()->setText(QStringLiteral("5"));
    ASSERT_TRUE(form->btnCreateClick());
    form->docPage()->BitBtn3Click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")), 0);
}

} // namespace
