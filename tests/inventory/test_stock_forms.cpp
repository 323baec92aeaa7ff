// The other stock-in, stock-out and move windows driven offscreen on both databases: the
// three are registered, refuse to close until saved, executed, moved or cancelled, and post
// what they show.
#include "InventoryFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "inventory/InventoryForms.h"
#include "inventory/TfrmInv_InputRec.h"
#include "inventory/TfrmInv_MoveOp.h"
#include "inventory/TfrmInv_OutputRec.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormRegistry.h"
#include "shared/StockDocs.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <tuple>

using namespace tarn;
using namespace tarn::inventory;

namespace {

// Gives each test a data module with a fake shell attached, editing allowed, item M1 and the empty
// location L1. The tests drive the windows by writing cells and calling the same handlers the
// controls use, then check the window's state, the messages shown and the stock left in the
// database.
class StockForms : public test::InventoryTest {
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
        location(QStringLiteral("L1"), 0, 0);
    }
    void TearDown() override
    {
        // The data module is told to forget the shell before the shell is destroyed, so it never
        // keeps a pointer to a dead object. The null check covers a test that was skipped before
        // the module was created.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        InventoryTest::TearDown();
    }
    // The header's fields as the operator fills them.
    void fill(ui::DocumentForm& form, db::DataSet& h)
    {
        SetCell(h, 0, "OPERATE_DOC_NAME", QStringLiteral("盘盈"));
        SetCell(h, 0, "OPERATE_DOC_CODE", QStringLiteral("F1"));
        SetCell(h, 0, "VENDOR_CODE", QStringLiteral("D01"));
        SetCell(h, 0, "COMMENT", QStringLiteral("摘要"));
        SetCell(h, 0, "ActTaker", QStringLiteral("王五"));
        // The cells above are written straight to the data set, so the inspector has to be
        // refreshed to show them.
        form.inspector()->refresh();
    }

    // Handed to the shell on creation, and declared before it because members are destroyed in
    // reverse order: the registry outlives the shell.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(StockForms, TheThreeFormsAreRegisteredUnderTheirCodes)
{
    FormRegistry registry;
    RegisterForms(registry);
    for (const char* code : {"INVINDOC", "INVOUTDOC", "INVMOVOP"})
        EXPECT_TRUE(registry.Find(QString::fromLatin1(code)) != nullptr) << code;
}

TEST_F(StockForms, StockInSavesAndClosesOnlyWhenPosted)
{
    test::OpenedForm<TfrmInv_InputRec> form(*dm);
    form.resize(1100, 640);
    form.show();
    ASSERT_TRUE(form.isEditing());
    EXPECT_FALSE(form.close()); // nothing saved yet
    EXPECT_TRUE(form.isVisible());
    fill(form, form.Document().header());
    ASSERT_TRUE(form.addLine());
    const int r = 0;
    SetCell(form.Document().lines(), r, "ITEM_CODE", QStringLiteral("M1"));
    // The test writes the cell itself and then calls the exit handler, in the order an operator's
    // typing and leaving would give. The later exits for location and price follow the same
    // pattern.
    form.ItemExit(r);
    // "品质" offers the four grades and stores the code of the one chosen.
    const int grade = form.linesModel()->columnOf(QStringLiteral("ItemClass"));
    // Stops the test if the column is missing, since the index is used to fetch the column just
    // below.
    ASSERT_GE(grade, 0);
    const ui::GridColumn& grades = form.linesModel()->columns().at(grade);
    EXPECT_EQ(grades.kind, ui::GridColumn::Kind::Choice);
    QStringList codes;
    for (const auto& choice : grades.choices)
        codes << choice.first;
    EXPECT_EQ(codes, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("REDO")}));
    // The test has not set a grade, so this also shows that a new line with an item starts at the
    // first one, displayed in words and not as its code.
    EXPECT_EQ(form.linesModel()->index(r, grade).data().toString(), QStringLiteral("一级"));
    SetCell(form.Document().lines(), r, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("L1"));
    form.LocationExit(r);
    SetCell(form.Document().lines(), r, "Trans_QUANTITY", 6);
    SetCell(form.Document().lines(), r, "Price_Of_Unit_INV_Notax", 1.5);
    form.PriceQtyExit(r);
    // 6 pieces at 1.5 make 9, worked out by the exit handler and not written by the test.
    EXPECT_DOUBLE_EQ(CellNum(form.Document().lines(), r, "Money_of_line"), 9);
    // Entering the quantity must leave exactly one log entry that names the item and the 6.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QStringLiteral("%例外入库:M1 数量是：6%")}),
              1);
    form.btnOutClick();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().title, QStringLiteral("入库位置及批号"));
    // The answer is prepared before the click because posting asks for confirmation while the
    // handler runs.
    op.answerConfirm(true);
    EXPECT_TRUE(form.BitBtn3Click()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(form.isVisible());
    // L1 began empty, so the 6 on hand can only come from this posting.
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 6);
}

TEST_F(StockForms, StockInNamesItsPartnerAfterTheCustomerSuppliedChoice)
{
    test::OpenedForm<TfrmInv_InputRec> form(*dm);
    form.show();
    // Collects the label texts afresh on each call, because the handler changes them between the
    // checks.
    const auto captions = [&] {
        QStringList out;
        for (const QLabel* l : form.findChildren<QLabel*>())
            out << l->text();
        return out;
    };
    // Y comes first and N second, so the loop also proves that the caption switches back. Each
    // pass checks that the other caption is gone, not just that the right one appeared.
    for (const auto& [supplied, shown, gone] : {std::tuple{"Y", "供料客户：", "请求部门："}, std::tuple{"N", "请求部门：", "供料客户："}}) {
        SetCell(form.Document().header(), 0, "IsSplit", QString::fromLatin1(supplied));
        form.CustomerSuppliedExit();
        EXPECT_TRUE(captions().contains(QString::fromUtf8(shown))) << supplied;
        EXPECT_FALSE(captions().contains(QString::fromUtf8(gone))) << supplied;
    }
}

TEST_F(StockForms, StockOutPicksFromThePickListAndCancelGivesTheCodeBack)
{
    location(QStringLiteral("L2"), 1, 5);
    lot(1, QStringLiteral("L2"), 5);
    QString code;
    {
        // The inner scope destroys the cancelled window before the next one opens. The second
        // window must then be given the same document code, which shows that cancelling did not
        // use it up.
        test::OpenedForm<TfrmInv_OutputRec> form(*dm);
        form.show();
        code = CellText(form.Document().header(), 0, "INV_DOC_CODE");
        EXPECT_FALSE(form.close());
        op.answerConfirm(true);
        EXPECT_TRUE(form.BitBtn2Click());
        EXPECT_FALSE(form.isVisible());
    }
    test::OpenedForm<TfrmInv_OutputRec> form(*dm);
    form.show();
    EXPECT_EQ(CellText(form.Document().header(), 0, "INV_DOC_CODE"), code);
    // The department chosen brings its name.
    ASSERT_TRUE(form.inspector()->setFieldText(QStringLiteral("VENDOR_CODE"), QStringLiteral("D01")));
    EXPECT_EQ(CellText(form.Document().header(), 0, "vendor_name"), QStringLiteral("生产部"));
    fill(form, form.Document().header());
    // The split choice starts blank: the operator must make it, told what 是 brings.
    const auto* split = qobject_cast<QComboBox*>(form.inspector()->editor(QStringLiteral("IsSplit")));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->currentText(), QString());
    EXPECT_EQ(split->toolTip(), QStringLiteral("若选择是拆解任务，则会生成拆解任务入库任务"));
    ASSERT_TRUE(form.inspector()->setFieldText(QStringLiteral("IsSplit"), QStringLiteral("N")));
    ASSERT_TRUE(form.addLine());
    SetCell(form.Document().lines(), 0, "ITEM_CODE", QStringLiteral("M1"));
    form.ItemExit(0);
    // The location cell drops down the line's pick list; typing the location takes its lot.
    const QModelIndex cell =
        form.linesGrid()->model()->index(0, form.linesModel()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")));
    // Starting the edit creates the cell's editor, which indexWidget then returns. The cast gives
    // null if the column has any other kind of editor, and the assertion below stops there.
    form.linesGrid()->setCurrentIndex(cell);
    form.linesGrid()->edit(cell);
    auto* picker = qobject_cast<ui::LookupCombo*>(form.linesGrid()->indexWidget(cell));
    ASSERT_NE(picker, nullptr);
    // An empty search text lists every pick; only L2 has a lot of M1, so one row is expected.
    const std::vector<ui::LookupRow> picks = form.pickList()->search(QString());
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].values.value(4).toString(), QStringLiteral("一级")) << "the lot's grade in words";
    picker->lineEdit()->setText(QStringLiteral("L2"));
    QTest::keyClick(picker->lineEdit(), Qt::Key_Return);
    // Qt's item delegate commits the editor on Return through a queued call, so the event loop
    // must run before the cell holds the location.
    QApplication::processEvents();
    EXPECT_EQ(CellText(form.Document().lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("L2"));
    EXPECT_DOUBLE_EQ(CellNum(form.Document().lines(), 0, "Qty_LotCanUse"), 5);
    EXPECT_GT(form.Document().lines().value(0, QStringLiteral("intransLineID")).toInt(), 0) << "the lot is on the line";
    SetCell(form.Document().lines(), 0, "Trans_QUANTITY", 2);
    form.btnOutClick();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().title, QStringLiteral("出库位置及批号"));
    op.answerConfirm(true);
    EXPECT_TRUE(form.BitBtn3Click()) << op.texts().join(QLatin1Char('|')).toStdString();
    // The lot held 5 and 2 go out, so 3 must remain.
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L2")), 3);
}

TEST_F(StockForms, MoveCompletesFromTheChosenSourceToTheChosenTarget)
{
    // S1 holds 4 of item 1; T1 is empty and belongs to the second warehouse.
    location(QStringLiteral("S1"), 1, 4);
    location(QStringLiteral("T1"), 0, 0, 0, 2);
    test::OpenedForm<TfrmInv_MoveOp> form(*dm);
    form.show();
    EXPECT_FALSE(form.close());
    // The choices run from warehouse to area to location, and each exit handler is called before
    // the next box is set. The location is looked up by its text only after the area's handler has
    // run.
    form.sourceWarehouse()->setCurrentIndex(1);
    form.SourceWarehouseExit();
    form.sourceArea()->setCurrentIndex(1);
    form.SourceAreaExit();
    form.sourceLocation()->setCurrentIndex(form.sourceLocation()->findText(QStringLiteral("S1")));
    form.SourceLocationExit();
    // The test never types a quantity: choosing the source proposes its whole content, 4.
    EXPECT_EQ(form.quantity()->text(), QStringLiteral("4"));
    form.targetWarehouse()->setCurrentIndex(2);
    form.TargetWarehouseExit();
    form.targetArea()->setCurrentIndex(1);
    form.TargetAreaExit();
    form.targetLocation()->setCurrentIndex(form.targetLocation()->findText(QStringLiteral("T1")));
    EXPECT_TRUE(form.BitBtn1Click()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(form.isVisible());
    // All 4 pieces must arrive at T1 and leave S1 at 0, so the goods are neither lost nor doubled.
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("T1")), 4);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("S1")), 0);
}

} // namespace
