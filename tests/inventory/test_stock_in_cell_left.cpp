// An item code retyped on a line of 其他入库 and "保存并关闭" clicked with the mouse while the
// cell is still being typed, on both databases: the button ends the cell as leaving it does,
// so that the line takes the item typed (its id and name) before anything is saved, and no
// stock goes to the item the line held before.
#include "InventoryFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "inventory/TfrmInv_InputRec.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormRegistry.h"
#include "shared/StockDocs.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::inventory;

namespace {

class StockInCellLeft : public test::InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        item(1, QStringLiteral("M1"), 2);
        item(2, QStringLiteral("M2"), 3);
        location(QStringLiteral("L1"), 0, 0);
    }
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        InventoryTest::TearDown();
    }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(StockInCellLeft, AnItemCodeStillBeingTypedAtTheSaveIsTheLinesItem)
{
    test::OpenedForm<TfrmInv_InputRec> form(*dm);
    form.resize(1100, 640);
    form.show();
    ASSERT_TRUE(form.isEditing());
    db::DataSet& h = form.Document().header();
    SetCell(h, 0, "OPERATE_DOC_NAME", QStringLiteral("盘盈"));
    SetCell(h, 0, "OPERATE_DOC_CODE", QStringLiteral("F1"));
    SetCell(h, 0, "VENDOR_CODE", QStringLiteral("D01"));
    SetCell(h, 0, "COMMENT", QStringLiteral("摘要"));
    SetCell(h, 0, "ActTaker", QStringLiteral("王五"));
    form.inspector()->refresh();
    ASSERT_TRUE(form.addLine());
    db::DataSet& lines = form.Document().lines();
    SetCell(lines, 0, "ITEM_CODE", QStringLiteral("M1"));
    form.ItemExit(0);
    SetCell(lines, 0, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("L1"));
    form.LocationExit(0);
    SetCell(lines, 0, "Trans_QUANTITY", 6);
    form.PriceQtyExit(0);
    ASSERT_EQ(lines.value(0, QStringLiteral("ITEM_ID")).toInt(), 1);

    // M2 typed over M1, the cell's editor still open.
    ui::GridView* grid = form.linesGrid();
    QApplication::setActiveWindow(&form);
    grid->setFocus();
    grid->setCurrentSourceRow(0, form.linesModel()->columnOf(QStringLiteral("ITEM_CODE")));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("M2"));
    auto* save = form.findChild<QToolButton*>(QStringLiteral("BitBtn3"));
    ASSERT_NE(save, nullptr);
    op.clear();
    op.answerConfirm(true);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(lines.value(0, QStringLiteral("ITEM_CODE")).toString(), QStringLiteral("M2"));
    EXPECT_EQ(lines.value(0, QStringLiteral("ITEM_ID")).toInt(), 2) << "the item typed";
    EXPECT_EQ(lines.value(0, QStringLiteral("ITEM_NAME")).toString(),
              c().scalar(QStringLiteral("SELECT NAME FROM inv_items WHERE ID = 2")).toString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE ITEM_ID = 1 AND current_Number > 0")), 0)
        << "no stock for the item the line held before";
}

} // namespace
