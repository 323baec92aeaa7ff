// The demo step of the work-order receipt on both databases, over a small company of its own:
// the order issued whole received in full and complete with its by-product; the step runs
// once.
#include "DemoWipReceipt.h"
#include "WipReceiptFixture.h"

using namespace tarn;

namespace {

class WipReceiptDemo : public test::WipReceiptFlow {};

TEST_F(WipReceiptDemo, TheOrderIssuedWholeIsReceivedCompleteWithItsByProduct)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO Detail (ID, NAME, CODE) VALUES (4, 'wangwu', 'E004')"));
    c().exec(QStringLiteral("INSERT INTO ReMainder (id, RemCode, RemName, RemUnit, curQty) VALUES (1, 'YL01', '钢屑', 'KG', 0)"));
    item(1, QStringLiteral("M1"), 2);
    product(1, 10);
    product(2, 10);
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, INV_ITEM_ID, COMPONENT_QUANTITY, PLANNING_FACTOR) "
                            "VALUES (50, 0, 9, 1, 1)"));
    c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 50 WHERE ID = 9"));
    component(101, 1, 1, 20, 20);
    component(201, 2, 1, 20, 20);
    operation(11, 1, 0);
    // Order 1's material went out whole (the issue step's document); order 2 drew none.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, SOURCE_HEADER_ID, "
                            "CUR_STATE) VALUES (?, 'O', 'WIP', 1, '3')"),
             {dm->GetNextID(StockDocMain, QStringLiteral("ID"))});

    AddDemoWipReceipt(c());
    AddDemoWipReceipt(c()); // only once
    EXPECT_DOUBLE_EQ(orderNum(1, "QTY_RECEIVED"), 10);
    EXPECT_DOUBLE_EQ(onLocation("current_Number"), 10);
    EXPECT_EQ(orderState(1), QStringLiteral("8")) << "complete, into stock";
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT STD_QTY FROM WIP_Remaining_Items_ALL WHERE WIP_ID = 1")), 3);
    EXPECT_EQ(text(QStringLiteral("SELECT INV_ITEM_CODE FROM WIP_Remaining_Items_ALL")), QStringLiteral("YL01"));
    EXPECT_DOUBLE_EQ(orderNum(2, "QTY_RECEIVED"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'I' "
                                   "AND OPERATE_TYPE = 'WIP' AND CUR_STATE = '3'")),
              1);
}

} // namespace
