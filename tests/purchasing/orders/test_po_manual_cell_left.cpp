// A manual order saved while its ordered quantity is still being typed, on both databases:
// "保存退出" clicked with the mouse ends the cell as leaving it does, so that the line's
// settlement quantity follows the typed one and the order's total counts the line.
#include "OpenedForm.h"
#include "OrderMakingFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/orders/TfrmPO_Prepare.h"
#include "purchasing/orders/TfrmPoNewOrder.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Seeds the least a manual order needs: one run, one purchased item, one vendor with its price and
// one buyer. The test then works with real key and mouse events, since calling the handlers
// directly would never leave an editor open at the save.
class PoManualCellLeft : public test::OrderMakingTest {
protected:
    void SetUp() override
    {
        OrderMakingTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanAdd(true);
        run(1);
        item(1, QStringLiteral("A-1"), 0, {}, QStringLiteral("PO"));
        flowVendor(5, QStringLiteral("VA"));
        quota(1, 5, 1, QStringLiteral("A-1"), 10, 11.3);
        c().exec(QStringLiteral("INSERT INTO detail (id, CODE, name, BUSINESS_TYPE) VALUES (31, 'B01', '李采购', '1')"));
    }
};

TEST_F(PoManualCellLeft, AQuantityStillBeingTypedAtTheSaveCountsInTheSettlement)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmPO_Prepare> form(*dm);
    form.show();
    TfrmPoNewOrder* dialog = form.btnNewOrderClick();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("VENDOR_CODE"), QStringLiteral("VA")));
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("AGENT_NAME"), QStringLiteral("李采购")));
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("COMMENTS"), QStringLiteral("样品")));
    QTest::mouseClick(dialog->button(ui::DocumentAction::AddLine), Qt::LeftButton);
    db::DataSet& lines = dialog->Data().lines();
    ASSERT_EQ(lines.rowCount(), 1);
    lines.setValue(0, QStringLiteral("ITEM_CODE"), QStringLiteral("A-1"));
    dialog->ItemCodeExit(0);
    // QuantityExit is left out on purpose. If the settlement quantity is right in the end, the
    // save click itself must have ended the quantity cell.
    dialog->VendorItemExit(0);
    // The values went into the data set behind the model's back, so the row is refreshed before
    // the grid is used.
    dialog->linesModel()->refreshRow(0);
    ASSERT_GT(lines.value(0, QStringLiteral("ITEM_ID")).toInt(), 0);

    // 订购数量 typed, the cell's editor still open, and 保存退出 clicked.
    ui::GridView* grid = dialog->linesGrid();
    // The focus widget is only reported for an active window, and the editor is found through it
    // after F2.
    QApplication::setActiveWindow(grid->window());
    grid->setFocus();
    grid->setCurrentSourceRow(0, dialog->linesModel()->columnOf(QStringLiteral("QUANTITY_COMMITTED")));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Selecting everything first makes the typed 10 replace the old value instead of being added
    // to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("10"));
    // The expected settlement quantity is the typed one times the line's rate, with a rate of 0
    // counting as 1: a rate of 1 gives A-1/10/10. It is read while the dialog still holds the
    // line.
    const double rate = lines.value(0, QStringLiteral("VenUnitChgeRate")).toDouble() > 0
                            ? lines.value(0, QStringLiteral("VenUnitChgeRate")).toDouble()
                            : 1.0;
    op.clear();
    // Neither Enter nor Tab is sent before this click. The 10 exists only in the open editor until
    // the button is pressed.
    QTest::mouseClick(dialog->BitBtn3, Qt::LeftButton);
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT ITEM_CODE, QUANTITY_COMMITTED, Ven_Unit_Qty FROM PO_LINE_ALL")),
              QStringList({QStringLiteral("A-1/10/%1").arg(10 * rate)}))
        << "the settlement quantity of the quantity typed";
}

} // namespace
