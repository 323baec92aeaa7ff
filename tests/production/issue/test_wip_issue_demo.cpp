// The demo step of the work-order issue on both databases, over a small company of its own:
// the open components put into lots, the first order's issue posted with its voucher, the
// second order's issue by operation; the step runs once.
#include "DemoWipComponents.h"
#include "DemoWipIssue.h"
#include "WipIssueFixture.h"
#include "platform/db/Query.h"

using namespace tarn;

namespace {

class WipIssueDemo : public test::WipIssueTest {};

TEST_F(WipIssueDemo, OrdersIssuedWholeAndByOperationWithTheVoucher)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO Detail (ID, NAME, CODE) VALUES (4, 'wangwu', 'E004')"));
    for (int l = 1; l <= 6; ++l)
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, current_Number, DegreeQty, "
                                "Source_Input_num) VALUES (?, 1, 1, ?, 0, 0, 0)"),
                 {100 + l, QStringLiteral("E%1").arg(l)});
    item(1, QStringLiteral("10110004"), 3.5);
    item(9, QStringLiteral("30110002"));
    order(1, 9, 40);
    order(2, 9, 25);
    c().exec(QStringLiteral("UPDATE WIP_Main SET WIP_CODE = CASE id WHEN 1 THEN 'WO-WF-01' ELSE 'WO-WF-02' END"));
    component(101, 1, 1, 168);
    component(201, 2, 1, 140);
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET TechCODE = 'GX010'"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE) VALUES (11, 1, 'GX010'), (21, 2, 'GX010')"));
    AddDemoWipIssue(c());
    AddDemoWipIssue(c()); // only once
    QStringList docs;
    db::Query q = c().query(QStringLiteral("SELECT OPERATE_DOC_CODE, CUR_STATE, COALESCE(WipOutTechCODE, '-') FROM "
                                           "inv_material_transactions_main WHERE Transaction_type = 'O' ORDER BY ID"));
    while (q.next())
        docs << QStringLiteral("%1/%2/%3").arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                               q.value(2).toString().trimmed());
    EXPECT_EQ(docs, QStringList({"WO-WF-01/3/-", "WO-WF-02/3/GX010"}));
    EXPECT_EQ(orderState(1), QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(allotted(101), 168);
    EXPECT_GT(allotted(201), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '11'")), 2);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SUM(JF_MONEY) - SUM(DF_MONEY) FROM FS_finance_pz_Detail")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT km_code FROM FnAcFetch WHERE id = 230")), QStringLiteral("5001"));
}

// The last firmed order's line replaced by its substitute, the one before it given its own.
TEST_F(WipIssueDemo, SubstitutesReplaceOneLineAndAddAnother)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO Detail (ID, NAME, CODE) VALUES (4, 'wangwu', 'E004')"));
    item(1, QStringLiteral("10110004"), 3.5, QStringLiteral("PO"), 30);
    item(2, QStringLiteral("10110009"), 2.0);
    item(3, QStringLiteral("10110011"), 2.0, QStringLiteral("PO"), 10);
    item(9, QStringLiteral("30110002"), 0, QStringLiteral("WIP"));
    order(1, 9, 10);
    order(2, 9, 10);
    component(101, 1, 1, 20);
    component(201, 2, 3, 10);
    AddDemoWipComponents(c());
    AddDemoWipComponents(c()); // only once
    EXPECT_EQ(text(QStringLiteral("SELECT INV_ITEM_CODE FROM WIP_SubItems_ALL WHERE id = 201")), QStringLiteral("10110004"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT NEED_QTY FROM WIP_SubItems_ALL WHERE id = 201")), 15);
    EXPECT_EQ(text(QStringLiteral("SELECT INV_ITEM_CODE FROM WIP_SubItems_ALL WHERE WIP_ID = 1 AND id <> 101")),
              QStringLiteral("10110009"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_replace")), 2);
    // The replaced line's 10 moved to its substitute as 15; 1 taken by the added line.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 3")), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 45);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 2")), 1);
}

} // namespace
