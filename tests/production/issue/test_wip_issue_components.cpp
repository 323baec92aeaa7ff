// Changes to work-order component lines before issuing (replace by a substitute, add a
// substitute, change the item, delete) with their refusals and allocation moves, and the summed
// open material of several orders, on both databases.
#include "WipIssueFixture.h"
#include "production/issue/ComponentLines.h"
#include "shared/StockDocs.h"

using namespace tarn;
using production::ComponentLines;

namespace {

// Fixture for ComponentLines over one small order. Each test calls the object directly and then
// reads the tables back with SQL, so both the returned Result and the stored rows are checked. The
// checks come back to three things: the component line itself, MRP_ALLOCATED_NUM of the items
// involved, and the number of rows in LoginLogDetail.
class WipComponentLines : public test::WipIssueTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp only returns from that function, so this one has to test
        // IsSkipped itself and stop before it uses dm.
        WipIssueTest::SetUp();
        if (IsSkipped())
            return;
        lines = std::make_unique<ComponentLines>(*dm);
        // M1 (allocated 10 by line 101) has substitute S1 at 1.5; order 1 of P1 also needs M2.
        item(1, QStringLiteral("M1"), 2, QStringLiteral("PO"), 10);
        // The last argument is the quantity already allocated: M2 starts at 4 and S1 at 0, so
        // anything later allocated to S1 comes from the change under test.
        item(2, QStringLiteral("M2"), 3, QStringLiteral("PO"), 4);
        item(5, QStringLiteral("S1"), 2, QStringLiteral("PO"), 0);
        item(9, QStringLiteral("P1"), 0, QStringLiteral("WIP"));
        // With 25 in stock and 10 allocated, M1 has 15 free. The unit KG is written to M1 alone
        // here.
        c().exec(QStringLiteral("UPDATE inv_items SET UNIT_OF_ISSUE = 'KG', MRP_CUR_STOCK_NUM = 25 WHERE ID = 1"));
        c().exec(QStringLiteral("INSERT INTO inv_items_replace (ITEM_ID, Replace_Item_ID, Replace_Item_Code, Replace_Item_Name, "
                                "Replace_proportion) VALUES (1, 5, 'S1', '物料S1', 1.5)"));
        order(1, 9, 10);
        component(101, 1, 1, 10);
        component(102, 1, 2, 4, 4);
    }
    void TearDown() override
    {
        // Also runs after a skipped SetUp, where lines is still null and reset does nothing. The
        // object was built on dm, so it goes before the base fixture is torn down.
        lines.reset();
        WipIssueTest::TearDown();
    }
    double allocated(int itemId)
    {
        return number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = ?"), {itemId});
    }
    // Puts item and need into one string so that a single comparison covers both: item 5 needing
    // 15 reads "5x15". A line no longer in the table reads "gone".
    QString lineState(int id)
    {
        db::DataSet row;
        row.load(c(), QStringLiteral("SELECT INV_ITEM_ID, NEED_QTY FROM WIP_SubItems_ALL WHERE id = ?"), {id});
        if (row.rowCount() == 0)
            return QStringLiteral("gone");
        return QStringLiteral("%1x%2").arg(row.value(0, QStringLiteral("INV_ITEM_ID")).toInt()).arg(CellNum(row, 0, "NEED_QTY"));
    }
    int logs() { return count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")); }

    std::unique_ptr<ComponentLines> lines;
};

TEST_F(WipComponentLines, SubstitutesShowTheItemsUnitAndFreeStock)
{
    const db::DataSet subs = lines->Substitutes(1);
    ASSERT_EQ(subs.rowCount(), 1);
    EXPECT_EQ(CellText(subs, 0, "Replace_Item_Code"), QStringLiteral("S1"));
    EXPECT_EQ(CellText(subs, 0, "UNIT_OF_ISSUE"), QStringLiteral("KG"));
    // The 15 is M1's own stock less its allocation, 25 - 10, though the row describes S1.
    EXPECT_DOUBLE_EQ(CellNum(subs, 0, "FreeStock"), 15);
    EXPECT_EQ(lines->Substitutes(2).rowCount(), 0);
}

TEST_F(WipComponentLines, ReplacingScalesTheNeedAndMovesTheAllocation)
{
    op.answerConfirm(true);
    ASSERT_EQ(lines->Replace(101, 5), ComponentLines::Result::Done);
    EXPECT_EQ(op.shown().front().text, msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG16")));
    // The need is multiplied by the proportion: 10 x 1.5 = 15. The allocation follows with the
    // same figures, M1 giving up its 10 and S1 taking 15.
    EXPECT_EQ(lineState(101), QStringLiteral("5x15"));
    EXPECT_EQ(text(QStringLiteral("SELECT INV_ITEM_CODE FROM WIP_SubItems_ALL WHERE id = 101")), QStringLiteral("S1"));
    EXPECT_EQ(text(QStringLiteral("SELECT UNIT_CODE FROM WIP_SubItems_ALL WHERE id = 101")), QStringLiteral("KG"));
    EXPECT_DOUBLE_EQ(allocated(1), 0);
    EXPECT_DOUBLE_EQ(allocated(5), 15);
    EXPECT_EQ(logs(), 1);
    // Only the end of the log text is compared: old code, message wording, new code. What stands
    // before it is left open.
    EXPECT_TRUE(text(QStringLiteral("SELECT COMMENT FROM LoginLogDetail")).endsWith(QStringLiteral("M1")
                                                                                   + msg(QStringLiteral("LogMes"), QStringLiteral("MSG05"))
                                                                                   + QStringLiteral("S1")));
}

TEST_F(WipComponentLines, ReplacingRefusalsChangeNothing)
{
    // No answer to MSG16: the operator says No.
    op.answerConfirm(false);
    EXPECT_EQ(lines->Replace(101, 5), ComponentLines::Result::Refused);
    // A substitute the item does not have.
    op.clear();
    // M2 exists as an item but has no inv_items_replace row for M1, and that row is what makes a
    // substitute acceptable.
    EXPECT_EQ(lines->Replace(101, 2), ComponentLines::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG13")));
    // An operator not allowed for the line's item.
    dm->GlobalParams().SetSys711095(true);
    // Names operator 999 alone for M1. Substitute 5 is valid for the line, so this refusal comes
    // from the operator check, which 711095 has just switched on.
    c().exec(QStringLiteral("INSERT INTO inv_items_Op (ID, item_ID, Op_id, OpNAME) VALUES (1, 1, 999, '别人')"));
    op.clear();
    EXPECT_EQ(lines->Replace(101, 5), ComponentLines::Result::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("此物料设置了特定的出入库操作人员:别人"));
    EXPECT_EQ(lineState(101), QStringLiteral("1x10"));
    EXPECT_DOUBLE_EQ(allocated(1), 10);
    EXPECT_DOUBLE_EQ(allocated(5), 0);
    EXPECT_EQ(logs(), 0);
}

// A line with anything issued: each change gives its own message and nothing changes.
TEST_F(WipComponentLines, AnIssuedLineIsNeitherReplacedReitemisedNorDeleted)
{
    DeclareAllocationBaseline([&] { // a bare write: the check keeps its offset
        c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 0.5 WHERE id = 101"));
    });
    // Without 712055 an item change is refused anyway; switching it on leaves the issued quantity
    // as the reason for the refusals below.
    dm->GlobalParams().SetSys712055(true);
    const struct {
        const char* key;
        std::function<bool()> change;
    } cases[] = {
        {"MSG14", [&] { return lines->Replace(101, 5) == ComponentLines::Result::Done; }},
        {"MSG20", [&] { return lines->MayChangeItem(101); }},
        {"MSG20", [&] { return lines->ChangeItem(101, 2) == ComponentLines::Result::Done; }},
        {"MSG22", [&] { return lines->Delete(101) == ComponentLines::Result::Done; }},
    };
    for (const auto& k : cases) {
        op.clear();
        // Yes is ready for any question, so a refusal cannot come from an operator's No.
        op.answerConfirm(true);
        EXPECT_FALSE(k.change()) << k.key;
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QString::fromLatin1(k.key))) << k.key;
        EXPECT_EQ(lineState(101), QStringLiteral("1x10")) << k.key;
    }
    EXPECT_DOUBLE_EQ(allocated(1), 10);
    EXPECT_DOUBLE_EQ(allocated(2), 4);
    EXPECT_EQ(logs(), 0);
    // A click in the cell refuses without a message.
    op.clear();
    EXPECT_FALSE(lines->MayChangeItem(101, true));
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(WipComponentLines, AnAddedSubstituteStartsWithOneOnTheIssuingDepartment)
{
    // Without 712055 no line is added.
    EXPECT_EQ(lines->AddSubstitute(1, 1, 5), ComponentLines::Result::Refused);
    // Still the two lines from SetUp, 101 and 102.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL")), 2);
    dm->GlobalParams().SetSys712055(true);
    EXPECT_EQ(lines->AddSubstitute(1, 1, 0), ComponentLines::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG08")));
    ASSERT_EQ(lines->AddSubstitute(1, 1, 5), ComponentLines::Result::Done);
    db::DataSet added;
    added.load(c(), QStringLiteral("SELECT * FROM WIP_SubItems_ALL WHERE INV_ITEM_ID = 5"));
    ASSERT_EQ(added.rowCount(), 1);
    EXPECT_EQ(added.value(0, QStringLiteral("WIP_ID")).toInt(), 1);
    EXPECT_EQ(added.value(0, QStringLiteral("dept_id")).toInt(), 3);
    // The new line needs 1 whatever the proportion; the 1.5 is not applied, and S1's allocation
    // rises by the same 1.
    EXPECT_DOUBLE_EQ(CellNum(added, 0, "NEED_QTY"), 1);
    // Compared with a fixed moment, so the creation time must not come from the machine's clock.
    EXPECT_EQ(added.value(0, QStringLiteral("CREATED_DATE")).toDateTime(), QDateTime(QDate(2024, 6, 13), QTime(9, 30)));
    EXPECT_EQ(CellText(added, 0, "UNIT_CODE"), QStringLiteral("KG"));
    EXPECT_DOUBLE_EQ(allocated(5), 1);
    EXPECT_EQ(logs(), 1);
}

TEST_F(WipComponentLines, ChangingTheItemMovesTheAllocation)
{
    EXPECT_FALSE(lines->MayChangeItem(101)); // only with 712055
    dm->GlobalParams().SetSys712055(true);
    op.answerConfirm(false);
    // The question MSG21 is put by MayChangeItem, and a No makes it return false before ChangeItem
    // is ever called.
    EXPECT_FALSE(lines->MayChangeItem(101));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG21")));
    op.answerConfirm(true);
    EXPECT_TRUE(lines->MayChangeItem(101));
    ASSERT_EQ(lines->ChangeItem(101, 5), ComponentLines::Result::Done);
    // The need stays 10, unlike in Replace, which would make it 15: changing the item ignores the
    // proportion even when the new item is a listed substitute.
    EXPECT_EQ(lineState(101), QStringLiteral("5x10"));
    EXPECT_EQ(text(QStringLiteral("SELECT INV_ITEM_NAME FROM WIP_SubItems_ALL WHERE id = 101")), QStringLiteral("物料S1"));
    EXPECT_DOUBLE_EQ(allocated(1), 0);
    EXPECT_DOUBLE_EQ(allocated(5), 10);
    // An item not in the master changes nothing.
    EXPECT_EQ(lines->ChangeItem(101, 77), ComponentLines::Result::Refused);
    EXPECT_EQ(lineState(101), QStringLiteral("5x10"));
}

TEST_F(WipComponentLines, DeletingLogsTheLineAndReleasesItsAllocation)
{
    // Works with 712055 left off, unlike changing the item or adding a substitute.
    ASSERT_EQ(lines->Delete(101), ComponentLines::Result::Done);
    EXPECT_EQ(lineState(101), QStringLiteral("gone"));
    EXPECT_DOUBLE_EQ(allocated(1), 0);
    // The whole text is compared. It carries the line's item and need, which have to be read
    // before the row is gone.
    EXPECT_EQ(text(QStringLiteral("SELECT COMMENT FROM LoginLogDetail")),
              QStringLiteral("删除产品：P1,任务令号：WO1的物料：M1缺省需领数量：10"));
}

TEST_F(WipComponentLines, TheSummaryAddsTheOpenQuantityOfTheTickedOrdersByItem)
{
    order(2, 9, 5);
    order(3, 9, 5);
    component(201, 2, 1, 6, 1, 100); // Qty_add not counted
    component(202, 2, 2, 3, 3);      // fully issued: adds 0
    component(301, 3, 1, 50);        // not ticked
    location(QStringLiteral("L1"), 1, 1.23456);
    location(QStringLiteral("L2"), 1, 2);
    location(QStringLiteral("L3"), 1, -5);
    const db::DataSet sum = lines->Summary({1, 2});
    ASSERT_EQ(sum.rowCount(), 2);
    EXPECT_EQ(CellText(sum, 0, "INV_ITEM_CODE"), QStringLiteral("M1"));
    EXPECT_DOUBLE_EQ(CellNum(sum, 0, "NEED_QTY"), 15);
    // The location at -5 is left out: 1.23456 + 2 = 3.23456, rounded to three decimals.
    EXPECT_DOUBLE_EQ(CellNum(sum, 0, "Qty_canUse"), 3.235);
    EXPECT_EQ(CellText(sum, 0, "UNIT_CODE"), QStringLiteral("KG"));
    EXPECT_EQ(CellText(sum, 1, "INV_ITEM_CODE"), QStringLiteral("M2"));
    // M2 keeps its row although both its lines are fully issued: 4 - 4 and 3 - 3 add up to 0.
    // Having no location, it shows 0 usable rather than dropping out.
    EXPECT_DOUBLE_EQ(CellNum(sum, 1, "NEED_QTY"), 0);
    EXPECT_DOUBLE_EQ(CellNum(sum, 1, "Qty_canUse"), 0);
    // No ticked orders means no rows, not the material of all orders.
    EXPECT_EQ(lines->Summary({}).rowCount(), 0);
}

} // namespace
