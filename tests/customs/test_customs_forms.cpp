// The customs windows driven offscreen on both databases: registered under their menu codes;
// the registration lists waiting orders, their lines and components, computes and registers,
// and closes on a click beside its buttons;
// the import window generates a declaration, whose code picks copy the chosen code, and
// submits it; the export window drops a declaration that is cancelled.
#include "CustomsFixture.h"
#include "OpenedForm.h"
#include "customs/CustomsForms.h"
#include "customs/DeclCodePick.h"
#include "customs/DeclarationFromOrder.h"
#include "customs/TDeclDocPage.h"
#include "customs/TDeclOrdersPage.h"
#include "customs/TfrmDeclIn_PoToDecl.h"
#include "customs/TfrmDeclOut_SoToDecl.h"
#include "customs/TfrmDecl_BeiAn1.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::customs;

namespace {

class CustomsForms : public test::CustomsTest {
protected:
    void SetUp() override
    {
        CustomsTest::SetUp();
        if (IsSkipped())
            return;
        share(201, 1, 100, 10);
        share(202, 1, 50, 4);
        code(1, 13, QStringLiteral("2201"), QStringLiteral("上海海关"));
        code(2, 13, QStringLiteral("2202"), QStringLiteral("浦东海关"));
        code(3, 5, QStringLiteral("USD"), QStringLiteral("美元"));
    }
    // Picks a code in a grid cell as the operator does: the editor opened on the cell, a code
    // typed (or nothing), the field left.
    void pick(ui::GridView& grid, int row, int column, const QString& typed)
    {
        QAbstractItemDelegate* delegate = grid.itemDelegateForColumn(column);
        ASSERT_NE(delegate, nullptr);
        const QModelIndex index = grid.model()->index(grid.viewRow(row), column);
        QWidget* editor = delegate->createEditor(grid.viewport(), {}, index);
        auto* combo = qobject_cast<DeclCodePick*>(editor);
        ASSERT_NE(combo, nullptr);
        delegate->setEditorData(editor, index);
        if (!typed.isEmpty())
            combo->commitText(typed);
        delegate->setModelData(editor, grid.model(), index);
        delete editor;
    }
};

TEST_F(CustomsForms, TheThreeFormsAreRegisteredUnderTheirCodes)
{
    FormRegistry registry;
    RegisterForms(registry);
    for (const char* code : {"SOTOBEIAN", "POTODECL", "SOTODECL"})
        EXPECT_TRUE(registry.Find(QString::fromLatin1(code)) != nullptr) << code;
}

TEST_F(CustomsForms, RegistrationComputesAndRegistersTheCurrentOrder)
{
    soOrder(1);
    soLine(11, 1, 100, 10);
    soOrder(2);
    soLine(21, 2, 300, 1);
    soOrder(3, QStringLiteral("1")); // registered: not listed
    test::OpenedForm<TfrmDecl_BeiAn1> form(*dm);
    form.resize(1100, 700);
    form.show();
    ASSERT_EQ(form.rowCount(), 2);
    EXPECT_EQ(form.currentOrder().toInt(), 1);
    ASSERT_EQ(form.detailRows()->rowCount(), 1);
    EXPECT_EQ(form.subDetailRows()->rowCount(), 3) << "the line's components, built as it was shown";

    ASSERT_TRUE(form.btnCalcClick());
    EXPECT_EQ(form.currentOrder().toInt(), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM Decl_OMSO_PoItem WHERE ndcst = 'Y'")), 2);
    op.clear();
    EXPECT_FALSE(form.btnFinishClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmDecl_BeiAn1"), QStringLiteral("MSG02")));
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET cstCode = '8501'"));
    c().exec(QStringLiteral("UPDATE Decl_OMSO_PoItem SET cstcode = 'H'"));
    EXPECT_TRUE(form.btnFinishClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(form.rowCount(), 1) << "the order left the list";
    EXPECT_EQ(text(QStringLiteral("SELECT cstState FROM OM_So_Headers WHERE ID = 1")), "1");

    // The order without a product BOM says so as it becomes current.
    op.clear();
    form.grid()->setCurrentSourceRow(0);
    form.readAgain();
    EXPECT_TRUE(op.texts().join(QLatin1Char('|')).contains(QStringLiteral("Q"))) << op.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(CustomsForms, RegistrationClosesOnAClickBesideItsButtons)
{
    test::OpenedForm<TfrmDecl_BeiAn1> form(*dm); // no order waits: the order buttons are disabled
    form.resize(1100, 700);
    form.show();
    auto* finish = form.findChild<QToolButton*>(QStringLiteral("btnFinish"));
    ASSERT_NE(finish, nullptr);
    ASSERT_FALSE(finish->isEnabled());
    const QRect last = form.exportButton()->geometry();
    const QPoint beside(last.right() + 40, last.center().y());
    ASSERT_EQ(form.childAt(beside), nullptr) << "an empty spot of the button row";
    ASSERT_LT(beside.y(), form.buttonRowBottom());
    // A click on a disabled button, on the lists or with another button leaves it open.
    QTest::mouseClick(finish, Qt::LeftButton);
    QTest::mouseClick(form.grid()->viewport(), Qt::LeftButton);
    QTest::mouseClick(&form, Qt::RightButton, {}, beside);
    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(beside.x(), form.buttonRowBottom() + 2));
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(&form, Qt::LeftButton, {}, beside);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(CustomsForms, ImportDeclarationIsGeneratedPickedAndSubmitted)
{
    poOrder(1);
    poLine(11, 1, 201, 100, 30);
    test::OpenedForm<TfrmDeclIn_PoToDecl> form(*dm);
    form.resize(1100, 700);
    form.show();
    TDeclOrdersPage& orders = *form.ordersPage();
    TDeclDocPage& doc = *form.declarationPage();
    ASSERT_EQ(orders.rowCount(), 1);
    ASSERT_TRUE(form.btnGenerateClick());
    EXPECT_EQ(form.currentPage(), &doc);
    EXPECT_TRUE(doc.isEditing());
    ASSERT_EQ(doc.linesModel()->rowCount(), 1);
    EXPECT_FALSE(orders.findChild<QToolButton*>(QStringLiteral("btnGenerate"))->isEnabled());
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CustomDeclMAIN")), 0);
    // The page shows the two buttons that end the declaration.
    EXPECT_TRUE(doc.submitButton()->isVisible());
    EXPECT_TRUE(doc.submitButton()->isEnabled());
    EXPECT_TRUE(doc.cancelButton()->isVisible());

    // The customs office picked: id, code and short name; left without a choice, it stays.
    const int office = doc.codesModel()->columnOf(QStringLiteral("Custom_Name"));
    pick(*doc.codesGrid(), 0, office, QStringLiteral("2202"));
    db::DataSet& h = form.declaration().header();
    EXPECT_EQ(h.value(0, QStringLiteral("custom_ID")).toInt(), 2);
    EXPECT_EQ(h.value(0, QStringLiteral("Custom_Code")).toString(), "2202");
    EXPECT_EQ(h.value(0, QStringLiteral("Custom_Name")).toString(), "浦东海关");
    pick(*doc.codesGrid(), 0, office, QString());
    EXPECT_EQ(h.value(0, QStringLiteral("Custom_Code")).toString(), "2202");
    pick(*doc.linesGrid(), 0, doc.linesModel()->columnOf(QStringLiteral("Currency_name")), QStringLiteral("USD"));
    EXPECT_EQ(form.declaration().lines().value(0, QStringLiteral("Currency_Id")).toInt(), 3);

    op.answerConfirm(true);
    ASSERT_TRUE(doc.btnSubmitClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form.currentPage(), &orders);
    EXPECT_TRUE(orders.findChild<QToolButton*>(QStringLiteral("btnGenerate"))->isEnabled());
    EXPECT_EQ(text(QStringLiteral("SELECT Custom_Code FROM CustomDeclMAIN WHERE CurSTATE = '3'")), "2202");
    EXPECT_EQ(text(QStringLiteral("SELECT Currency_code FROM CustomDeclDetail")), "USD");
    EXPECT_EQ(number(QStringLiteral("SELECT CostomQty FROM PO_LINE_ALL WHERE id = 11")), 100);
    EXPECT_EQ(orders.rowCount(), 0) << "fully declared";
}

TEST_F(CustomsForms, ExportDeclarationCancelledIsDroppedAndOrdersCloseByHand)
{
    soOrder(5, QStringLiteral("1"));
    soLine(51, 5, 100, 10);
    soOrder(6, QStringLiteral("1"));
    soLine(61, 6, 100, 2);
    auto* form = new test::OpenedForm<TfrmDeclOut_SoToDecl>(*dm);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    ASSERT_EQ(form->ordersPage()->rowCount(), 2);
    ASSERT_TRUE(form->btnGenerateClick());
    EXPECT_EQ(form->declarationPage()->windowTitle(), "出口报关信息维护");
    // Closing with the declaration not submitted asks whether to drop it: no keeps it, yes
    // drops it and stores nothing (only 提交报关处理 stores a declaration).
    EXPECT_TRUE(form->hasUnsavedWork());
    op.clear();
    EXPECT_FALSE(form->close());
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("FormKit"), QStringLiteral("MSG13"))});
    EXPECT_TRUE(form->declaration().HasDeclaration());
    EXPECT_EQ(form->currentPage(), form->declarationPage());
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("FormKit"), QStringLiteral("MSG13"))});
    EXPECT_FALSE(form->declaration().HasDeclaration());
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CustomDeclMAIN")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(CostomQty) FROM OM_So_Lines")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE cstState = '2'")), 0);

    // 取消并退出 drops it without a question.
    form->show();
    op.answerConfirm(false);
    ASSERT_TRUE(form->btnGenerateClick());
    op.clear();
    form->declarationPage()->btnCancelClick();
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->declaration().HasDeclaration());
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CustomDeclMAIN")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(CostomQty) FROM OM_So_Lines")), 0);

    form->show();
    op.answerConfirm(true);
    ASSERT_TRUE(form->btnCloseOrderClick());
    EXPECT_EQ(form->ordersPage()->rowCount(), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE cstState = '2'")), 1);
    delete form;
}

} // namespace
