// Issue by sales order (201040) of an order made for no sales-order line (a repair order, an
// addition), on both databases: the lots made for no order line are its own, whether the
// receipt stored that line as null or 0, so its kit counts them and its document takes them;
// the lots held for sales orders stay theirs.
#include "AllocationCheck.h"
#include "WipIssueFixture.h"
#include "production/issue/WipIssue.h"
#include <QDir>

using namespace tarn;
using production::WipIssue;

namespace {

class WipIssueNoOrderLine : public test::WipIssueTest {
protected:
    void SetUp() override
    {
        WipIssueTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetSys201040(true);
        issue = std::make_unique<WipIssue>(*dm);
    }
    void TearDown() override
    {
        issue.reset();
        WipIssueTest::TearDown();
    }
    // A posted receipt of made goods: a lot of `open`, for the sales-order line (null: none).
    int madeLot(int itemId, const QString& place, double open, const QVariant& soLine)
    {
        const int id = lot(itemId, place, open);
        c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET OPERATE_TYPE = 'WIP' WHERE ID = "
                                "(SELECT doc_ID FROM inv_material_transactions_Detail WHERE id = ?)"),
                 {id});
        c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SoLineID = ? WHERE id = ?"), {soLine, id});
        return id;
    }
    std::unique_ptr<WipIssue> issue;
};

// A repair order of 1 reducer (a made item, 12 in stock: 9 made for an open sales order's
// line, 3 for stock), approved: its one line holds the reducer. No kit question is asked, the
// document takes the stock lot and posts; the allocation approval raised is released once.
TEST_F(WipIssueNoOrderLine, ARepairOrderTakesTheLotMadeForNoOrderLine)
{
    TARN_REQUIRE_DB();
    for (const QVariant& none : {QVariant(QMetaType(QMetaType::Int)), QVariant(0)}) {
        SCOPED_TRACE(none.isNull() ? "stored as null" : "stored as 0");
        c().exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail"));
        c().exec(QStringLiteral("DELETE FROM inv_material_transactions_main"));
        c().exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL"));
        c().exec(QStringLiteral("DELETE FROM WIP_Main"));
        c().exec(QStringLiteral("DELETE FROM inv_warehouse_LOCATION"));
        c().exec(QStringLiteral("DELETE FROM inv_items"));
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, CURRENT_STATE) VALUES (1, '5')"));
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID) VALUES (55, 1)"));
        item(20, QStringLiteral("R1"), 100, QStringLiteral("WIP"), 1);
        location(QStringLiteral("LR"), 20, 12);
        madeLot(20, QStringLiteral("LR"), 9, 55);
        const int stockLot = madeLot(20, QStringLiteral("LR"), 3, none);
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, SOURCE_TYPE, INV_ITEM_ID, INV_ITEN_CODE, "
                                "INV_ITEM_NAME, PLAN_POR, POR, InvOutDeptid, InvOutDeptCode, InvOUtDeptName, QTY_RECEIVED) "
                                "VALUES (1, 'WX1', '5', 'HAND', 20, 'R1', '物料R1', 1, 1, 3, 'D03', '装配车间', 0)"));
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY, "
                                "QTY_ALLOTED, Qty_add, QTY_used) VALUES (1, 1, -3, 20, 'R1', 1, 0, 0, 0)"));
        DeclareAllocationsMatchRows(); // the seed is whole now: the figure equals the rows

        EXPECT_DOUBLE_EQ(issue->KitQuantity(1), 1);
        op.clear();
        ASSERT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Done) << op.texts().join(u'|').toStdString();
        EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(u'|').toStdString();
        ASSERT_EQ(issue->Lines().rowCount(), 1);
        EXPECT_EQ(issue->Lines().value(0, QStringLiteral("intransLineID")).toInt(), stockLot);
        EXPECT_DOUBLE_EQ(issue->Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 1);
        op.answerConfirm(true);
        ASSERT_EQ(issue->PostIssueDoc(), WipIssue::Result::Done) << op.texts().join(u'|').toStdString();
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"),
                                {stockLot}),
                         2);
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'LR'")), 11);
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 20")), 0);
        test::ExpectAllocationsMatchRows(c());
        c().exec(QStringLiteral("DELETE FROM OM_So_Lines"));
        c().exec(QStringLiteral("DELETE FROM OM_So_Headers"));
    }
}

// An order for sales-order line 55 still counts only the lots made for its line.
TEST_F(WipIssueNoOrderLine, AnOrderOfASalesLineCountsOnlyItsLinesLots)
{
    TARN_REQUIRE_DB();
    item(20, QStringLiteral("R1"), 100, QStringLiteral("WIP"));
    item(21, QStringLiteral("P2"), 100, QStringLiteral("WIP"));
    location(QStringLiteral("LR"), 20, 12);
    madeLot(20, QStringLiteral("LR"), 2, 55);
    madeLot(20, QStringLiteral("LR"), 10, QVariant(QMetaType(QMetaType::Int)));
    order(1, 21, 5);
    c().exec(QStringLiteral("UPDATE WIP_Main SET SOURCE_LINE_id = 55 WHERE id = 1"));
    component(1, 1, 20, 5);
    order(2, 21, 5);
    component(2, 2, 20, 5);
    EXPECT_DOUBLE_EQ(issue->KitQuantity(1), 2);
    EXPECT_DOUBLE_EQ(issue->KitQuantity(2), 5);
}

} // namespace
