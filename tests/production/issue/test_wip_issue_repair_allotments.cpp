// Repair orders an older version issued without a 领料部门, on both databases: the stock left and
// the allocation was lowered, but the order's one line (dept_id -3) recorded nothing. The upgrade
// records on the line what the posted issue documents took, so the allocation equals what the
// rows hold and the order is not offered a second time; a partly issued one goes on from there.
#include "AllocationCheck.h"
#include "WipIssueFixture.h"
#include "platform/db/Schema.h"
#include "production/issue/WipIssue.h"
#include "shared/StockDocs.h"

using namespace tarn;
using production::WipIssue;

namespace {

class OldRepairIssues : public test::WipIssueTest {
protected:
    // The steps named by `parts` set back as not run, then the upgrade: how many steps ran.
    int upgradeFromBefore(const QStringList& parts)
    {
        int found = 0;
        for (const db::SchemaStep& s : db::SchemaInstaller::availableSteps())
            for (const QString& part : parts)
                if (s.resource.contains(part)) {
                    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module = ? AND step = ?"), {s.module, s.number});
                    ++found;
                }
        EXPECT_EQ(found, parts.size());
        return db::SchemaInstaller(c()).upgrade();
    }
    // A repair order of `planned` of the item, firmed ('5'), with its line as the older version
    // left it: nothing allotted, whatever was issued.
    void repairOrder(int id, int itemId, double planned)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, SOURCE_TYPE, MRP_ID, INV_ITEM_ID, INV_ITEN_CODE, "
                                "INV_ITEM_NAME, PLAN_POR, ENABLE_TO_NEXT, QTY_RECEIVED, QTY_ACCEPT) SELECT ?, ?, '5', 'HAND', 0, "
                                "ID, CODE, NAME, ?, 'Y', 0, 0 FROM inv_items WHERE ID = ?"),
                 {id, QStringLiteral("WX%1").arg(id), planned, itemId});
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY, "
                                "QTY_ALLOTED, QTY_used) SELECT ?, ?, -3, ID, CODE, ?, 0, 0 FROM inv_items WHERE ID = ?"),
                 {id * 100 + 1, id, planned, itemId});
    }
    // A posted issue document of the order taking `quantity` of the item.
    void postedIssue(int orderId, int itemId, double quantity)
    {
        const int doc = count(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM inv_material_transactions_main")) + 1;
        const int line = count(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM inv_material_transactions_Detail")) + 1;
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, "
                                "SOURCE_HEADER_ID) VALUES (?, 'O', 'WIP', '3', ?)"),
                 {doc, orderId});
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, Trans_QUANTITY) "
                                "SELECT ?, ?, ID, CODE, ? FROM inv_items WHERE ID = ?"),
                 {line, doc, quantity, itemId});
    }
    double allocation(int itemId)
    {
        return number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = ?"), {itemId});
    }
    double repairAllotted(int orderId)
    {
        return number(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND dept_id = -3"), {orderId});
    }
    // Order 7 (P1 4) issued in full and order 8 (P2 4) in part (1) by the older version, each
    // lowering its item's allocation by what it issued; a normal order holds 3 of P2. `raised`:
    // the earlier upgrade that raised such orders' whole open need had already run.
    void walk(bool raised)
    {
        item(9, QStringLiteral("P1"), 5, QStringLiteral("WIP"), raised ? 4 - 4 : -4);
        item(8, QStringLiteral("P2"), 5, QStringLiteral("WIP"), raised ? 3 + 4 - 1 : 3 - 1);
        location(QStringLiteral("L8"), 8, 20);
        lot(8, QStringLiteral("L8"), 20);
        order(2, 9, 1);
        component(201, 2, 8, 3);
        repairOrder(7, 9, 4);
        postedIssue(7, 9, 4);
        repairOrder(8, 8, 4);
        postedIssue(8, 8, 1);
        QStringList steps{QStringLiteral("repair_issue_allotments")};
        if (!raised)
            steps << QStringLiteral("old_approval_allocations");
        EXPECT_EQ(upgradeFromBefore(steps), steps.size());
        EXPECT_DOUBLE_EQ(repairAllotted(7), 4);
        EXPECT_DOUBLE_EQ(repairAllotted(8), 1);
        EXPECT_EQ(orderState(7), QStringLiteral("6"));
        EXPECT_EQ(orderState(8), QStringLiteral("5"));
        EXPECT_DOUBLE_EQ(allocation(9), 0);
        EXPECT_DOUBLE_EQ(allocation(8), 3 + 3);
        // The upgrade mended the seed's offset: from here the figure equals the rows.
        DeclareAllocationsMatchRows();

        // Order 8 is offered its last 3 only, and its issue leaves the normal order's 3.
        WipIssue issue(*dm);
        op.clear();
        ASSERT_EQ(issue.BuildWholeOrder(8), WipIssue::Result::Done) << op.lastText().toStdString();
        ASSERT_EQ(issue.Lines().rowCount(), 1);
        EXPECT_DOUBLE_EQ(CellNum(issue.Lines(), 0, "Trans_QUANTITY"), 3);
        op.answerConfirm(true);
        ASSERT_EQ(issue.PostIssueDoc(), WipIssue::Result::Done) << op.lastText().toStdString();
        EXPECT_DOUBLE_EQ(repairAllotted(8), 4);
        EXPECT_DOUBLE_EQ(allocation(8), 3);
        test::ExpectAllocationsMatchRows(c());
    }
};

TEST_F(OldRepairIssues, TheUpgradeRecordsWhatTheOlderIssueTook)
{
    walk(false);
}

TEST_F(OldRepairIssues, TheUpgradeRecordsItAfterTheEarlierRaise)
{
    walk(true);
}

} // namespace
