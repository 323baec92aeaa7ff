// What the storeman typed into a receipt line is what is received, on both databases: a
// quantity still being typed when "提交" is clicked with the mouse is written first (the button
// takes no focus); one the cell refuses stops the submission with its word. A quantity over
// the line's tolerance is put back with MSG24 and the cell keeps its editor, so that the next
// quantity typed goes into it and not into the location after it. "取消入库" drops what is being
// typed, in a line's cell or in the header's delivery-note number, and writes none of it.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "ReceiptFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/receiving/TInPoDocsPage.h"
#include "purchasing/receiving/TInPoOrdersPage.h"
#include "purchasing/receiving/TfrmInv_In_Po.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

class ReceiptTypedCell : public test::ReceiptTest {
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
        releasedOrder(40);
        poLine(401, 40, 1, 120);
    }
    void TearDown() override
    {
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ReceiptTest::TearDown();
    }
    // The window on the receipt of order 40 (its line of 120 on L2), the quantity's editor open.
    QPointer<QLineEdit> openQuantity()
    {
        form = std::make_unique<test::OpenedForm<TfrmInv_In_Po>>(*dm);
        form->resize(1200, 720);
        form->show();
        form->ordersPage()->lkcpVencode()->lineEdit()->setText(QStringLiteral("V05"));
        form->ordersPage()->lkcpVencodeChange();
        form->ordersPage()->grid()->setCurrentSourceRow(form->ordersPage()->rowOfKey(40));
        if (!form->BitBtn1Click())
            return nullptr;
        docs = form->docsPage();
        if (!docs->wwDBLookupCombo9Exit(0, QStringLiteral("L2")))
            return nullptr;
        // The delivery-note number typed in the header as the storeman does.
        if (!docs->inspector()->setFieldText(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-40")))
            return nullptr;
        QApplication::setActiveWindow(form.get());
        grid = docs->Grid5();
        quantityColumn = docs->linesModel()->columnOf(QStringLiteral("Trans_QUANTITY"));
        grid->setFocus();
        grid->setCurrentSourceRow(0, quantityColumn);
        QTest::keyClick(grid, Qt::Key_F2);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    void retype(QWidget* editor, const QString& text)
    {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    }
    double line(const char* column)
    {
        return value(QStringLiteral("SELECT %1 FROM inv_material_transactions_Detail WHERE SOURCE_LINE_ID = 401")
                         .arg(QString::fromLatin1(column)));
    }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmInv_In_Po> form;
    TInPoDocsPage* docs = nullptr;
    ui::GridView* grid = nullptr;
    int quantityColumn = -1;
};

TEST_F(ReceiptTypedCell, AQuantityStillBeingTypedIsTheOneSubmitted)
{
    QPointer<QLineEdit> editor = openQuantity();
    ASSERT_NE(editor, nullptr) << op.lastText().toStdString();
    EXPECT_EQ(editor->text(), QStringLiteral("120"));
    retype(editor, QStringLiteral("50"));
    ASSERT_NE(docs->submitButton(), nullptr);
    EXPECT_EQ(docs->submitButton()->text(), QStringLiteral("提交"));
    op.clear();
    op.answerConfirm(true);
    QTest::mouseClick(docs->submitButton(), Qt::LeftButton);
    EXPECT_EQ(op.texts().first(), QStringLiteral("入库数量确认正确？，提交后将不能修改！数量正确吗？"));
    EXPECT_EQ(form->receipt().DocId(), 0) << op.lastText().toStdString();
    EXPECT_EQ(line("Trans_QUANTITY"), 50);
    EXPECT_EQ(line("QTY_INV_AFFIRM"), 50);
    EXPECT_EQ(line("Qty_LotCanUse"), 50);
    EXPECT_EQ(poValue("QTY_RECEIVED", 401), 50);
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L2'")), 50);
}

TEST_F(ReceiptTypedCell, AQuantityTheCellRefusesStopsTheSubmission)
{
    QPointer<QLineEdit> editor = openQuantity();
    ASSERT_NE(editor, nullptr) << op.lastText().toStdString();
    retype(editor, QStringLiteral("abc"));
    op.clear();
    op.answerConfirm(true);
    QTest::mouseClick(docs->submitButton(), Qt::LeftButton);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("入库数量：") + dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG07"))})
        << "said, and nothing asked";
    EXPECT_NE(form->receipt().DocId(), 0) << "the receipt waits";
    EXPECT_EQ(poValue("QTY_RECEIVED", 401), 0);
    QApplication::setActiveWindow(form.get());
    ASSERT_EQ(QApplication::focusWidget(), editor.data()) << "the refused cell keeps its editor";
    EXPECT_EQ(editor->selectedText(), QStringLiteral("abc"));

    // Corrected, the submission goes on.
    retype(editor, QStringLiteral("70"));
    op.clear();
    op.answerConfirm(true);
    QTest::mouseClick(docs->submitButton(), Qt::LeftButton);
    EXPECT_EQ(form->receipt().DocId(), 0) << op.lastText().toStdString();
    EXPECT_EQ(poValue("QTY_RECEIVED", 401), 70);
}

TEST_F(ReceiptTypedCell, AQuantityPutBackKeepsItsCellForWhatIsTypedNext)
{
    dm->GlobalParams().SetSys711030On(true);
    dm->GlobalParams().SetSys711030Value(10);
    QPointer<QLineEdit> editor = openQuantity();
    ASSERT_NE(editor, nullptr) << op.lastText().toStdString();
    const struct {
        const char* name;
        int key;
    } leaving[] = {{"Tab", Qt::Key_Tab}, {"Enter", Qt::Key_Return}};
    for (const auto& leave : leaving) {
        SCOPED_TRACE(leave.name);
        form->receipt().Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), 120.0);
        docs->linesModel()->refreshRow(0);
        grid->setFocus();
        grid->setCurrentSourceRow(0, quantityColumn);
        QTest::keyClick(grid, Qt::Key_F2);
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        retype(editor, QStringLiteral("200"));   // over 10 % of 120
        op.clear();
        QTest::keyClick(editor, static_cast<Qt::Key>(leave.key));
        QApplication::processEvents();   // Enter writes the cell once the key is done
        EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG24"))});
        EXPECT_EQ(form->receipt().Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 120) << "put back";
        QApplication::setActiveWindow(form.get());
        ASSERT_EQ(QApplication::focusWidget(), editor.data()) << "the cell keeps its editor";
        EXPECT_EQ(grid->currentIndex().column(), quantityColumn);
        EXPECT_EQ(editor->text(), QStringLiteral("120"));
        EXPECT_EQ(editor->selectedText(), QStringLiteral("120"));
        retype(QApplication::focusWidget(), QStringLiteral("50"));
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(leave.key));
        QApplication::processEvents();
        EXPECT_EQ(form->receipt().Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 50);
        EXPECT_EQ(form->receipt().Lines().value(0, QStringLiteral("QTY_INV_AFFIRM")).toDouble(), 50);
        EXPECT_EQ(form->receipt().Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(), "L2")
            << "nothing went into the location";
        if (QWidget* open = QApplication::focusWidget(); open && open != grid)
            QTest::keyClick(open, Qt::Key_Escape);
    }
}

TEST_F(ReceiptTypedCell, TheCancelDropsTheDeliveryNoteNumberBeingTyped)
{
    ASSERT_NE(openQuantity(), nullptr) << op.lastText().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);   // the quantity left as it was
    ASSERT_TRUE(docs->inspector()->setFieldText(QStringLiteral("PlanPrtCode_cst"), QString()));
    auto* number = qobject_cast<QLineEdit*>(docs->inspector()->editor(QStringLiteral("PlanPrtCode_cst")));
    ASSERT_NE(number, nullptr);
    QApplication::setActiveWindow(form.get());
    number->setFocus();
    QTest::keyClicks(number, QStringLiteral("DN-41"));
    ASSERT_NE(docs->cancelButton(), nullptr);
    op.clear();
    QTest::mouseClick(docs->cancelButton(), Qt::LeftButton);
    // The number typed is no part of the receipt the cancel sees, nor written by it afterwards.
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG22"))});
    EXPECT_EQ(form->receipt().Header().value(0, QStringLiteral("PlanPrtCode_cst")).toString().trimmed(), QString());
    EXPECT_NE(form->receipt().DocId(), 0) << "the receipt stays";
    QApplication::setActiveWindow(form.get());
    EXPECT_EQ(QApplication::focusWidget(), number) << "the field keeps what was typed";
    EXPECT_EQ(number->text(), QStringLiteral("DN-41"));
    EXPECT_EQ(form->receipt().Header().value(0, QStringLiteral("PlanPrtCode_cst")).toString().trimmed(), QString());

    // Left (written), the number lets the cancel drop the receipt.
    QTest::keyClick(number, Qt::Key_Tab);
    EXPECT_EQ(form->receipt().Header().value(0, QStringLiteral("PlanPrtCode_cst")).toString(), QStringLiteral("DN-41"));
    op.clear();
    QTest::mouseClick(docs->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(form->receipt().DocId(), 0) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(poValue("QTY_RECEIVED", 401), 0);
}

} // namespace
