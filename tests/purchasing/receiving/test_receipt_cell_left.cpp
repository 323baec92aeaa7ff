// The quantity cell of a receipt line, left through the real widgets on both databases: a
// quantity over the line's tolerance still being typed when "提交" is clicked is put back with
// MSG24 and its editor shows the quantity put back (left as it is, it writes nothing and the
// submission then posts what the cell shows); and leaving the quantity, typed or not, by Tab or
// by a button, sets the settlement quantity to the quantity times the line's rate again, over
// one typed by hand.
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

class ReceiptCellLeft : public test::ReceiptTest {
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
        // Invoiced by the box of two.
        poLine(401, 40, 1, 120, 0, 0, 0, QStringLiteral("箱"), 2);
    }
    void TearDown() override
    {
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ReceiptTest::TearDown();
    }
    // The window on the receipt of order 40, its line of 120 on L2.
    bool openReceipt()
    {
        form = std::make_unique<test::OpenedForm<TfrmInv_In_Po>>(*dm);
        form->resize(1200, 720);
        form->show();
        form->ordersPage()->lkcpVencode()->lineEdit()->setText(QStringLiteral("V05"));
        form->ordersPage()->lkcpVencodeChange();
        form->ordersPage()->grid()->setCurrentSourceRow(form->ordersPage()->rowOfKey(40));
        if (!form->BitBtn1Click())
            return false;
        docs = form->docsPage();
        if (!docs->wwDBLookupCombo9Exit(0, QStringLiteral("L2")))
            return false;
        if (!docs->inspector()->setFieldText(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-40")))
            return false;
        grid = docs->Grid5();
        return true;
    }
    // The cell's editor opened (F2), the text typed over its value when one is given.
    QLineEdit* open(const char* field, const QString& text = {})
    {
        QApplication::setActiveWindow(form.get());
        grid->setFocus();
        grid->setCurrentSourceRow(0, docs->linesModel()->columnOf(QString::fromLatin1(field)));
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor && !text.isNull()) {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, text);
        }
        return editor;
    }
    double held(const char* field) { return form->receipt().Lines().value(0, QString::fromLatin1(field)).toDouble(); }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmInv_In_Po> form;
    TInPoDocsPage* docs = nullptr;
    ui::GridView* grid = nullptr;
};

TEST_F(ReceiptCellLeft, AQuantityPutBackAsTheSubmitButtonEndsItShowsInItsEditor)
{
    dm->GlobalParams().SetSys711030On(true);
    dm->GlobalParams().SetSys711030Value(10);
    ASSERT_TRUE(openReceipt()) << op.lastText().toStdString();
    QPointer<QLineEdit> editor = open("Trans_QUANTITY", QStringLiteral("200"));   // over 10 % of 120
    ASSERT_NE(editor, nullptr);
    op.clear();
    op.answerConfirm(true);
    QTest::mouseClick(docs->submitButton(), Qt::LeftButton);
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG24"))}) << "said, nothing asked";
    EXPECT_NE(form->receipt().DocId(), 0) << "the receipt waits";
    EXPECT_EQ(held("Trans_QUANTITY"), 120);
    QApplication::setActiveWindow(form.get());
    ASSERT_EQ(QApplication::focusWidget(), editor.data()) << "the cell keeps its editor";
    EXPECT_EQ(editor->text(), QStringLiteral("120")) << "showing the quantity put back";
    EXPECT_EQ(editor->selectedText(), QStringLiteral("120"));

    // Left as it is: nothing written, nothing said, the cursor moves on.
    op.clear();
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_NE(grid->currentIndex().column(), docs->linesModel()->columnOf(QStringLiteral("Trans_QUANTITY")));
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != grid && grid->isAncestorOf(focus))
        QTest::keyClick(focus, Qt::Key_Escape);
    op.clear();
    op.answerConfirm(true);
    QTest::mouseClick(docs->submitButton(), Qt::LeftButton);
    EXPECT_EQ(form->receipt().DocId(), 0) << op.lastText().toStdString();
    EXPECT_EQ(poValue("QTY_RECEIVED", 401), 120) << "what the cell showed";
}

TEST_F(ReceiptCellLeft, LeavingTheQuantitySetsTheSettlementQuantityAgain)
{
    ASSERT_TRUE(openReceipt()) << op.lastText().toStdString();
    ASSERT_EQ(held("QTY_INV_AFFIRM"), 240);
    const struct {
        const char* name;
        bool byButton;
    } leaving[] = {{"Tab", false}, {"a button", true}};
    for (const auto& leave : leaving) {
        SCOPED_TRACE(leave.name);
        // A settlement quantity typed by hand.
        QLineEdit* editor = open("QTY_INV_AFFIRM", QStringLiteral("99"));
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(held("QTY_INV_AFFIRM"), 99);
        if (QWidget* focus = QApplication::focusWidget(); focus && focus != grid && grid->isAncestorOf(focus))
            QTest::keyClick(focus, Qt::Key_Escape);
        // The quantity opened and left untouched.
        editor = open("Trans_QUANTITY");
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QStringLiteral("120"));
        op.clear();
        if (leave.byButton) {
            op.answerConfirm(false);   // the submission's question answered no
            QTest::mouseClick(docs->submitButton(), Qt::LeftButton);
            EXPECT_EQ(op.texts().size(), 1) << op.texts().join(QLatin1Char('|')).toStdString();
        } else {
            QTest::keyClick(editor, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
        }
        EXPECT_EQ(held("QTY_INV_AFFIRM"), 240) << "the quantity times the rate";
        EXPECT_EQ(held("Trans_QUANTITY"), 120);
        if (QWidget* focus = QApplication::focusWidget(); focus && focus != grid && grid->isAncestorOf(focus))
            QTest::keyClick(focus, Qt::Key_Escape);
    }
}

} // namespace
