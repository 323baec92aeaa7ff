// The storeman's flows of the README on the demo company (as wangwu; the delivery as admin): the material issue of the
// input shaft's open order with its lots taken from the pick list and from 选择库位批次, the
// short order's component without stock explained, a finished order's completion receipt, and
// a released line of a customer delivered from the goods made for it; each posted.
#include "DemoFlowFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "production/issue/TWipIssueDocPage.h"
#include "production/issue/TWipIssueOrdersPage.h"
#include "production/issue/TfrmInv_out_Wip.h"
#include "production/issue/WipIssue.h"
#include "production/receipt/TInWipDocPage.h"
#include "production/receipt/TInWipOrdersPage.h"
#include "production/receipt/TfrmInv_in_Wip.h"
#include "production/receipt/WipReceipt.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include "sales/delivery/TfrmOM_OrderOutPut_New.h"
#include "sales/delivery/TfrmOM_OrderOutPut_NewDocs.h"
#include "sales/delivery/TfrmOM_OrderOutPut_NewOrders.h"
#include "shared/StockDocs.h"
#include "shared/TdmUpdata.h"
#include <QAbstractButton>
#include <QLineEdit>

using namespace tarn;

namespace {

class StoremanFlows : public test::DemoFlowTest {};

TEST_F(StoremanFlows, WangwuIssuesTheInputShaftsOrderFromLotsChosenByThePickListAndByHand)
{
    TARN_REQUIRE_DB();
    // The input shaft's open order of the README (WIP + the day's digits).
    const int order = Scalar(QStringLiteral("SELECT MIN(id) FROM WIP_Main WHERE CUR_State = '5' AND INV_ITEN_CODE = '30110003' "
                                            "AND WIP_CODE LIKE 'WIP%'"))
                          .toInt();
    ASSERT_GT(order, 0);
    const double allotted = Scalar(QStringLiteral("SELECT SUM(QTY_ALLOTED) FROM WIP_SubItems_ALL WHERE WIP_ID = ?"), {order}).toDouble();
    ASSERT_TRUE(LogIn(QStringLiteral("wangwu")));
    auto* form = Open<production::TfrmInv_out_Wip>(QStringLiteral("INVOUTWIP"));
    ASSERT_NE(form, nullptr);
    production::TWipIssueOrdersPage& orders = *form->ordersPage();
    orders.lkcpcode()->lineEdit()->setText(QStringLiteral("30110003"));
    orders.lkcpcodeChange();
    ASSERT_GE(orders.rowOfKey(order), 0);
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(order));

    // 当前任务生成出库单 → 是 (the order's kit is short of its plan: asked).
    op.answerConfirm(true);
    ASSERT_TRUE(Click(form, "btn_Out"));
    production::TWipIssueDocPage& doc = *form->docPage();
    ASSERT_EQ(form->currentPage(), &doc) << Shown();
    db::DataSet& lines = form->issue().Lines();
    ASSERT_GE(lines.rowCount(), 2);
    // The pick list takes lots with their codes: the order's 36 of the steel.
    double picked = 0;
    for (int r = 0; r < lines.rowCount(); ++r) {
        EXPECT_FALSE(CellText(lines, r, "locLotCode").isEmpty()) << "line " << r << " on " << CellText(lines, r, "WAREHOUSE_AREA_LOCATION_CODE").toStdString();
        EXPECT_GT(lines.value(r, QStringLiteral("intransLineID")).toInt(), 0);
        picked += CellNum(lines, r, "Trans_QUANTITY");
    }
    EXPECT_DOUBLE_EQ(picked, 36);

    // The 库位 cell opens its editor (the lot picker).
    ui::DataSetModel* model = doc.linesModel();
    const QModelIndex location = model->index(0, model->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")));
    EXPECT_TRUE(model->flags(location) & Qt::ItemIsEditable);
    // 选择库位批次 offers the steel's lots; the first line moves to the fullest lot no line
    // takes yet.
    doc.linesGrid()->setCurrentSourceRow(0);
    const db::DataSet choices = form->issue().LotChoices(0);
    QList<int> taken;
    for (int r = 0; r < lines.rowCount(); ++r)
        taken << lines.value(r, QStringLiteral("intransLineID")).toInt();
    int other = -1;
    for (int r = 0; r < choices.rowCount(); ++r)
        if (!taken.contains(choices.value(r, QStringLiteral("inLineID")).toInt())
            && (other < 0 || CellNum(choices, r, "Qty_LotCanUse") > CellNum(choices, other, "Qty_LotCanUse")))
            other = r;
    ASSERT_GE(other, 0) << choices.rowCount() << " choices";
    const int lot = choices.value(other, QStringLiteral("inLineID")).toInt();
    op.answerChoose(other);
    ASSERT_TRUE(Click(&doc, "dblc_Loc"));
    EXPECT_EQ(form->issue().Lines().value(0, QStringLiteral("intransLineID")).toInt(), lot) << Shown();
    const double before = Scalar(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {lot}).toDouble();
    const double moved = CellNum(form->issue().Lines(), 0, "Trans_QUANTITY");

    // 处理完成，提交此订单 → 是: posted, the lots and the order's allotted quantity follow.
    double issuing = 0;
    for (int r = 0; r < form->issue().Lines().rowCount(); ++r)
        issuing += CellNum(form->issue().Lines(), r, "Trans_QUANTITY");
    op.clear();
    op.answerConfirm(true);
    ASSERT_TRUE(Click(&doc, "BitBtn1"));
    const QVariant issued = Scalar(QStringLiteral("SELECT MAX(ID) FROM inv_material_transactions_main WHERE Transaction_type = 'O' "
                                                  "AND OPERATE_TYPE = 'WIP' AND SOURCE_HEADER_ID = ?"),
                                   {order});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {issued}).toString().trimmed(),
              QStringLiteral("3"))
        << Shown();
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT SUM(QTY_ALLOTED) FROM WIP_SubItems_ALL WHERE WIP_ID = ?"), {order}).toDouble(),
                     allotted + issuing);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {lot}).toDouble(),
                     before - moved);

    // The demo's short order: its made component lies nowhere, and 选择库位批次 says so.
    const int shortOrder = Scalar(QStringLiteral("SELECT MIN(id) FROM WIP_Main WHERE CUR_State = '5' AND WIP_CODE = 'WO-EM-01'")).toInt();
    ASSERT_GT(shortOrder, 0);
    const QString product = Scalar(QStringLiteral("SELECT INV_ITEN_CODE FROM WIP_Main WHERE id = ?"), {shortOrder}).toString().trimmed();
    form->showPage(&orders);
    orders.lkcpcode()->lineEdit()->setText(product);
    orders.lkcpcodeChange();
    ASSERT_GE(orders.rowOfKey(shortOrder), 0);
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(shortOrder));
    op.clear();
    op.answerConfirm(true); // not a whole kit
    op.answerConfirm(true); // no kit at all
    ASSERT_TRUE(Click(form, "btn_Out"));
    ASSERT_EQ(form->currentPage(), &doc) << Shown();
    int missing = -1;
    for (int r = 0; r < form->issue().Lines().rowCount(); ++r)
        if (Scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE ITEM_ID = ? AND current_Number > 0"),
                   {form->issue().Lines().value(r, QStringLiteral("ITEM_ID"))})
                .toInt()
            == 0)
            missing = r;
    ASSERT_GE(missing, 0);
    doc.linesGrid()->setCurrentSourceRow(missing);
    op.clear();
    ASSERT_TRUE(Click(&doc, "dblc_Loc"));
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG40"))});
    // 取消出库: nothing of it stays.
    op.answerConfirm(true);
    Click(&doc, "BitBtn5");
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O' "
                                    "AND SOURCE_HEADER_ID = ? AND CUR_STATE = 'NEW'"),
                     {shortOrder})
                  .toInt(),
              0);
}

TEST_F(StoremanFlows, WangwuReceivesAFinishedOrder)
{
    TARN_REQUIRE_DB();
    // The README's order of the output shafts, with what it may receive now.
    const int order = Scalar(QStringLiteral("SELECT MIN(id) FROM WIP_Main WHERE WIP_CODE = 'WO-WF-02'")).toInt();
    ASSERT_GT(order, 0);
    const double received = Scalar(QStringLiteral("SELECT COALESCE(QTY_RECEIVED, 0) FROM WIP_Main WHERE id = ?"), {order}).toDouble();
    ASSERT_TRUE(LogIn(QStringLiteral("wangwu")));
    auto* form = Open<production::TfrmInv_in_Wip>(QStringLiteral("INVINWIP"));
    ASSERT_NE(form, nullptr);
    production::TInWipOrdersPage& orders = *form->ordersPage();
    orders.lkcpcode()->lineEdit()->setText(Scalar(QStringLiteral("SELECT INV_ITEN_CODE FROM WIP_Main WHERE id = ?"), {order}).toString().trimmed());
    orders.lkcpcodeChange();
    ASSERT_TRUE(orders.reopen(order));
    const double can = orders.receivable(order);
    ASSERT_GT(can, 0);

    // 生成入库数据 (its material not all issued yet: go on): the receipt of what it may
    // receive, placed where the window suggests.
    op.answerConfirm(true);
    ASSERT_TRUE(Click(form, "BitBtn1"));
    production::TInWipDocPage& doc = *form->docPage();
    ASSERT_EQ(form->currentPage(), &doc) << Shown();
    db::DataSet& lines = form->receipt().Lines();
    ASSERT_EQ(lines.rowCount(), 1);
    if (CellText(lines, 0, "WAREHOUSE_AREA_LOCATION_CODE").isEmpty()) {
        const db::DataSet places = form->receipt().LocationChoices(0);
        ASSERT_GT(places.rowCount(), 0);
        ASSERT_TRUE(doc.wwDBLookupCombo9Exit(0, CellText(places, 0, "CODE")));
    }
    const double quantity = CellNum(lines, 0, "Trans_QUANTITY");
    EXPECT_DOUBLE_EQ(quantity, can);

    // 保存并更新系统 → 是: the order received it, a lot with its code lies on the location;
    // the shafts go to receipt inspection first, and until then they are no lot to take from.
    op.clear();
    op.answerConfirm(true);
    ASSERT_TRUE(Click(&doc, "BitBtn2"));
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT QTY_RECEIVED FROM WIP_Main WHERE id = ?"), {order}).toDouble(), received + quantity)
        << Shown();
    db::DataSet lot;
    lot.load(c(), QStringLiteral("SELECT d.Qty_LotCanUse, d.locLotCode, d.Line_STATE, m.CUR_STATE FROM inv_material_transactions_Detail d "
                                 "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID WHERE m.Transaction_type = 'I' "
                                 "AND m.OPERATE_TYPE = 'WIP' AND m.SOURCE_HEADER_ID = ? ORDER BY d.id DESC"),
             {order});
    ASSERT_GT(lot.rowCount(), 0);
    EXPECT_EQ(CellText(lot, 0, "Line_STATE"), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(CellNum(lot, 0, "Qty_LotCanUse"), 0);
    EXPECT_FALSE(CellText(lot, 0, "locLotCode").isEmpty());
    EXPECT_NE(CellText(lot, 0, "CUR_STATE"), QStringLiteral("NEW"));
}

TEST_F(StoremanFlows, AReleasedLineOfEachCustomerMayGoOutAndOneIsDelivered)
{
    TARN_REQUIRE_DB();
    // Every customer with a released line waiting: each has a line with goods made for it.
    db::DataSet waiting;
    waiting.load(c(), QStringLiteral("SELECT h.CUSTOMER_CODE, h.ID AS ORDER_ID, l.id FROM OM_So_Lines l JOIN OM_So_Headers h "
                                     "ON h.ID = l.HEADER_ID WHERE h.ORDER_TYPE = 1 AND h.CURRENT_STATE = '5' AND "
                                     "l.ORDER_QUANTITY - COALESCE(l.CANCELLED_QUANTITY, 0) - COALESCE(l.SHIPPED_QUANTITY, 0) > 0 "
                                     "ORDER BY h.CUSTOMER_CODE, l.id"));
    ASSERT_GT(waiting.rowCount(), 0);
    ASSERT_TRUE(LogIn(QStringLiteral("admin")));
    auto* form = Open<sales::TfrmOM_OrderOutPut_New>(QStringLiteral("INVOUTSLOR"));
    ASSERT_NE(form, nullptr);
    QMap<QString, double> best;
    int chosen = -1;
    for (int r = 0; r < waiting.rowCount(); ++r) {
        const double can = form->data().CanOutQty(waiting.value(r, QStringLiteral("id")).toInt());
        const QString customer = CellText(waiting, r, "CUSTOMER_CODE");
        best[customer] = std::max(best.value(customer), can);
        if (chosen < 0 && can >= 1)
            chosen = r;
    }
    for (auto it = best.cbegin(); it != best.cend(); ++it)
        EXPECT_GT(it.value(), 0) << it.key().toStdString() << ": 可出库数量 0 on every released line";
    ASSERT_GE(chosen, 0);

    // The customer's order found by its code in the customer box, one piece arranged.
    const QVariant orderId = waiting.value(chosen, QStringLiteral("ORDER_ID"));
    const int lineId = waiting.value(chosen, QStringLiteral("id")).toInt();
    const double shipped = Scalar(QStringLiteral("SELECT COALESCE(SHIPPED_QUANTITY, 0) FROM OM_So_Lines WHERE id = ?"), {lineId}).toDouble();
    sales::TOrderOutOrdersPage& orders = *form->ordersPage();
    orders.lkcpcode()->lineEdit()->setText(CellText(waiting, chosen, "CUSTOMER_CODE"));
    orders.lkcpcodeChange();
    ASSERT_GE(orders.rowOfKey(orderId), 0);
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(orderId));
    Settle();
    ui::ListRowsModel* detail = orders.detailRows();
    int detailRow = -1;
    for (int r = 0; r < detail->rowCount(); ++r)
        if (detail->value(r, QStringLiteral("id")).toInt() == lineId)
            detailRow = r;
    ASSERT_GE(detailRow, 0);
    for (int r = 0; r < detail->rowCount(); ++r) {
        QAbstractItemModel* shown = orders.detailGrid()->model();
        ASSERT_TRUE(shown->setData(shown->index(r, detail->columnOf(QStringLiteral("TellSendQty"))), r == detailRow ? 1 : 0,
                                   Qt::EditRole));
    }

    // 生成出库单: the line picked from its own lot.
    ASSERT_TRUE(Click(form, "btn_Out"));
    sales::TOrderOutDocsPage& docs = *form->docsPage();
    ASSERT_EQ(form->currentPage(), &docs) << Shown();
    const QVariant doc = form->data().key();
    db::DataSet out;
    out.load(c(), QStringLiteral("SELECT d.Trans_QUANTITY, d.locLotCode, i.SoLineID FROM inv_material_transactions_Detail d "
                                 "LEFT JOIN inv_material_transactions_Detail i ON i.id = d.intransLineID WHERE d.doc_ID = ?"),
             {doc});
    ASSERT_EQ(out.rowCount(), 1);
    EXPECT_FALSE(CellText(out, 0, "locLotCode").isEmpty());
    EXPECT_EQ(out.value(0, QStringLiteral("SoLineID")).toInt(), lineId);

    // 提交: no barcode (go on), the quantities confirmed.
    op.clear();
    op.answerConfirm(true);
    op.answerConfirm(true);
    ASSERT_TRUE(Click(&docs, "BitBtn3"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {doc}).toString().trimmed(),
              QStringLiteral("3"))
        << Shown();
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT SHIPPED_QUANTITY FROM OM_So_Lines WHERE id = ?"), {lineId}).toDouble(), shipped + 1);
}

} // namespace
