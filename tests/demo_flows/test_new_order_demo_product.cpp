// A new order of the demo's own reducer CP-1001 (减速机总成), which most of its orders name, on the
// demo company as the README's admin enters one: the item is taken on the line (it has the product
// BOM its orders imply, so "该产品没有产品BOM，不能下订单！" is not said) and the order is saved.
#include "DemoFlowFixture.h"
#include "sales/orders/TSoOrderDocs.h"
#include "sales/orders/TSoOrderList_schedule.h"
#include "sales/orders/TfrmOm_OrderInput.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

using namespace tarn;

namespace {

using NewDemoOrder = test::DemoFlowTest;

TEST_F(NewDemoOrder, ANewOrderOfTheDemoReducerIsAccepted)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(LogIn(QStringLiteral("admin")));
    ASSERT_FALSE(dm->GlobalParams().GetSys201105()) << "the demo refuses items without a product BOM";
    const int reducer = Scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = 'CP-1001'")).toInt();
    ASSERT_GT(reducer, 0);
    // Its product BOM is a product row of its own with components under it.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items i ON i.BOM_ID = b.ID "
                                    "WHERE i.ID = ? AND b.INV_ITEM_ID = i.ID AND b.Ptype = 0"),
                     {reducer})
                  .toInt(),
              1);
    EXPECT_GE(Scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items i ON b.PARENT = i.BOM_ID "
                                    "WHERE i.ID = ? AND b.Ptype = 1"),
                     {reducer})
                  .toInt(),
              1);

    auto* list = Open<sales::TSoOrderList_schedule>(QStringLiteral("ORDERINPUT"));
    ASSERT_NE(list, nullptr);
    const int before = Scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE INV_ITEM_ID = ?"), {reducer}).toInt();
    ASSERT_TRUE(list->NewOrder()) << Shown();
    Settle();
    sales::TSoOrderDocs& order = list->Orders();
    const int customer = Scalar(QStringLiteral("SELECT ID FROM CONSUMER_Detail WHERE CODE = 'C001'")).toInt();
    ASSERT_TRUE(order.CustomerChosen(customer)) << Shown();
    order.header().setValue(0, QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("NEW-CP-1001"));
    op.clear();
    const int row = order.appendLine();
    order.ItemEntered(row);
    EXPECT_TRUE(order.ItemLeft(row, QStringLiteral("CP-1001"))) << Shown();
    EXPECT_FALSE(op.texts().contains(dm->GetMsg(QStringLiteral("frmOm_OrderInput"), QStringLiteral("MSG20")))) << Shown();
    EXPECT_EQ(order.lines().value(row, QStringLiteral("INV_ITEM_ID")).toInt(), reducer);
    order.lines().setValue(row, QStringLiteral("REQUESTED_DATE_CUR"), QDateTime(Day().addDays(30), QTime(0, 0)));
    order.QuantityEntered(row);
    order.lines().setValue(row, QStringLiteral("ORDER_QUANTITY"), 5);
    order.QuantityLeft(row);
    op.answerConfirm(true);
    op.answerConfirm(true);
    EXPECT_TRUE(order.SaveOrder()) << Shown();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE INV_ITEM_ID = ?"), {reducer}).toInt(), before + 1);

    // The entry form leaves as its save leaves it.
    if (QWidget* entry = main ? main->findChild<sales::TfrmOm_OrderInput*>() : nullptr) {
        static_cast<sales::TfrmOm_OrderInput*>(entry)->allowClose();
        entry->close();
    }
    Settle();
}

} // namespace
