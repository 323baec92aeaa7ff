// The README's login admin repairs one reducer (20110002, a made item whose stock is bound to
// sales-order lines) on the demo company: the repair order entered, submitted and approved,
// then 任务令出库 builds its document from the lot made for stock without asking about a
// short kit, and the issue posts; the allocation approval raised goes back with it.
#include "DemoFlowFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "production/issue/TWipIssueDocPage.h"
#include "production/issue/TWipIssueOrdersPage.h"
#include "production/issue/TfrmInv_out_Wip.h"
#include "production/issue/WipIssue.h"
#include "production/orders/WipOrders.h"
#include "shared/StockDocs.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>

using namespace tarn;

namespace {

// Takes one repair order through the production classes and then through the issue form, reading
// the tables after each stage. Entry, submission and approval call WipPrepare and WipApprove
// directly; the issue is made by clicks on the form and its document page. The order's id ties the
// two halves together, and the allocation and stock read at the start are what the closing checks
// compare with. The steps can't change places, as each needs the state the one before it stored.
class RepairFlow : public test::DemoFlowTest {};

TEST_F(RepairFlow, AdminIssuesARepairOrderOfAReducerFromTheLotMadeForStock)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(LogIn(QStringLiteral("admin")));
    const int item = Scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = '20110002'")).toInt();
    ASSERT_GT(item, 0);
    // Allocation and stock are read before the order exists because the later checks are
    // differences: approval adds 1 to the allocation, the issue takes it off again and lowers the
    // stock by 1.
    const double allocatedBefore = Scalar(QStringLiteral("SELECT COALESCE(MRP_ALLOCATED_NUM, 0) FROM inv_items WHERE ID = ?"), {item})
                                       .toDouble();
    const double stockBefore = Scalar(QStringLiteral("SELECT SUM(current_Number) FROM inv_warehouse_LOCATION WHERE ITEM_ID = ?"), {item})
                                   .toDouble();
    // 新建(维修)任务令 of one piece, 提交审批, 批准 (only this order ticked).
    c().exec(QStringLiteral("UPDATE WIP_Main SET ENABLE_TO_NEXT = 'N'"));
    production::WipPrepare prepare(*dm, true);
    production::ManualOrder repair = prepare.NewManualOrder(true);
    prepare.ChooseItem(repair, item, true);
    repair.planPor = 1;
    // With no operations from ChooseItem, one step is put in by hand so that the order still has a
    // line to carry hours.
    if (repair.lines.isEmpty())
        repair.lines.append({QStringLiteral("T01"), QStringLiteral("维修"), QStringLiteral("SEC/PCS"), {}, 60, 0,
                             repair.planDate, repair.planDate});
    // The hours of the repair, as typed into each step.
    for (production::ManualLine& line : repair.lines)
        if (!(line.hours > 0))
            line.hours = 0.5;
    // An empty text is the answer for an order that passes, so a refusal shows its wording in the
    // failure.
    ASSERT_EQ(production::WipPrepare::CheckManualOrder(repair), QString());
    const int order = prepare.SaveManualOrder(repair);
    ASSERT_GT(order, 0);
    // The orders stored earlier were unticked above, so the count of moved orders is exactly this
    // one.
    ASSERT_EQ(prepare.Submit().moved, 1);
    // Ticked again by id, so approval finds this order whatever Submit left in the flag.
    c().exec(QStringLiteral("UPDATE WIP_Main SET ENABLE_TO_NEXT = 'Y' WHERE id = ?"), {order});
    ASSERT_EQ(production::WipApprove(*dm, true).Approve().toFive, 1);
    ASSERT_EQ(Scalar(QStringLiteral("SELECT CUR_State FROM WIP_Main WHERE id = ?"), {order}).toString().trimmed(), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = ?"), {item}).toDouble(),
                     allocatedBefore + 1);

    // 任务令出库: the order found by the item's code, 当前任务生成出库单 asks nothing.
    auto* form = Open<production::TfrmInv_out_Wip>(QStringLiteral("INVOUTWIP"));
    ASSERT_NE(form, nullptr);
    production::TWipIssueOrdersPage& orders = *form->ordersPage();
    orders.lkcpcode()->lineEdit()->setText(QStringLiteral("20110002"));
    // The text was set by code, so the change handler is called here to run the search. The row is
    // then found by the order's id, as the item's code alone need not single out one order.
    orders.lkcpcodeChange();
    ASSERT_GE(orders.rowOfKey(order), 0);
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(order));
    // A kit of 1 equals planPor, so the whole order is covered and btn_Out has no shortage to ask
    // about.
    EXPECT_DOUBLE_EQ(form->issue().KitQuantity(order), 1);
    op.clear();
    ASSERT_TRUE(Click(form, "btn_Out"));
    production::TWipIssueDocPage& doc = *form->docPage();
    ASSERT_EQ(form->currentPage(), &doc) << Shown();
    EXPECT_TRUE(op.texts().isEmpty()) << Shown();
    db::DataSet& lines = form->issue().Lines();
    ASSERT_EQ(lines.rowCount(), 1);
    const int lot = lines.value(0, QStringLiteral("intransLineID")).toInt();
    ASSERT_GT(lot, 0);
    // A missing or zero SoLineID means the lot is not bound to a sales-order line.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COALESCE(SoLineID, 0) FROM inv_material_transactions_Detail WHERE id = ?"), {lot}).toInt(), 0);
    EXPECT_DOUBLE_EQ(CellNum(lines, 0, "Trans_QUANTITY"), 1);
    // Read after the document is built but before it posts, so the difference checked below is
    // that of posting alone.
    const double lotBefore = Scalar(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {lot})
                                 .toDouble();

    // 处理完成，提交此订单 → 是: posted.
    op.answerConfirm(true);
    ASSERT_TRUE(Click(&doc, "BitBtn1"));
    // Exactly one posted document: 0 would mean that nothing posted, 2 that the order was issued
    // twice.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O' "
                                    "AND OPERATE_TYPE = 'WIP' AND SOURCE_HEADER_ID = ? AND CUR_STATE = '3'"),
                     {order})
                  .toInt(),
              1)
        << Shown();
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND dept_id = -3"), {order})
                         .toDouble(),
                     1);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {lot}).toDouble(),
                     lotBefore - 1);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT SUM(current_Number) FROM inv_warehouse_LOCATION WHERE ITEM_ID = ?"), {item})
                         .toDouble(),
                     stockBefore - 1);
    // Back to the starting figure: an allocation of 3, say, goes to 4 on approval and to 3 again
    // here.
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = ?"), {item}).toDouble(),
                     allocatedBefore);
}

} // namespace
