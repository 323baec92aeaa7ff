// The demo step of workshop returns on both databases, over a small company of its own:
// closed orders of the step's own, requests in every state, one received with its voucher;
// the step runs once.
#include "DemoWorkshopReturn.h"
#include "orders/WipFixture.h"

using namespace tarn;

namespace {

// Runs the demo step for workshop returns over a minimal company and checks what it leaves behind.
// The test first builds the items, department, open order, warehouse and accounts, then calls
// AddDemoWorkshopReturn twice. The counts that follow cover requests, orders, stock documents and
// vouchers, and they hold only if the second call added nothing.
class WorkshopReturnDemo : public test::WipTest {};

TEST_F(WorkshopReturnDemo, RequestsInEveryStateAndOneReceivedWithItsVoucher)
{
    TARN_REQUIRE_DB();
    item(1, QStringLiteral("P1"));
    item(2, QStringLiteral("C2"));
    item(3, QStringLiteral("C3"));
    c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 2, ITEM_SOURCE_TYPE = 'PO'"));
    c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (31, 0, 'MC', '机加')"));
    // This order is in state '6', not closed, and its lines have nothing issued, so it offers no
    // balance to return; the closed orders counted below are the step's own.
    order(1, QStringLiteral("6"), QStringLiteral("OM"), 1, 10, true, {}, QStringLiteral("MC"), 31);
    for (const auto& [id, itemId] : {std::pair{12, 2}, std::pair{13, 3}})
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                "dept_id, NEED_QTY, QTY_ALLOTED, QTY_used) SELECT ?, 1, ID, CODE, NAME, 'PCS', 31, 10, 0, 0 FROM "
                                "inv_items WHERE ID = ?"),
                 {id, itemId});
    c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (1, 'W1', '原料库')"));
    c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (1, 1, 'A', '一区')"));
    // Three empty locations, with no item and no stock in them.
    for (int l = 1; l <= 3; ++l)
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, current_Number, "
                                "Source_Input_num) VALUES (?, 1, 1, ?, 0, 0, 0)"),
                 {l, QStringLiteral("L%1").arg(l)});
    c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name) VALUES (11, '1403', '原材料'), (12, '1411', '自制半成品'), "
                            "(15, '1412', '生产在途物资')"));
    // The rows of FnAcFetch must already exist, as they are only updated here. The code is read
    // from the account itself, so id and code cannot disagree.
    for (const auto& [row, account] : {std::pair{10, 11}, std::pair{20, 12}, std::pair{230, 15}})
        c().exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ?, km_code = (SELECT code FROM FS_finance_MAIN WHERE id = ?) "
                                "WHERE id = ?"),
                 {account, account, row});
    AddDemoWorkshopReturn(c());
    AddDemoWorkshopReturn(c()); // only once
    // One request in each of the six states; a second run that added its data again would give
    // "1/2" and so on.
    EXPECT_EQ(rows(QStringLiteral("SELECT CUR_STATE, COUNT(*) FROM WIP_subitem_back_main GROUP BY CUR_STATE ORDER BY 1")),
              QStringList({"1/1", "2/1", "3/1", "4/1", "5/1", "6/1"}));
    // Seven closed orders, one more than there are requests.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE WIP_CODE LIKE 'WO-BK-%' AND CUR_State = '8'")), 7);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'WIBK' AND "
                                   "CUR_STATE = '3'")),
              1);
    // Mark '8' is the one for returned lines, so these belong to the request that was received.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE Back_state = '8'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '13'")), 1);
    // Both sides of the voucher must come to the same total; the margin only absorbs
    // floating-point summing.
    EXPECT_NEAR(c().scalar(QStringLiteral("SELECT SUM(JF_MONEY) - SUM(DF_MONEY) FROM FS_finance_pz_Detail")).toDouble(), 0, 1e-6);
}

} // namespace
