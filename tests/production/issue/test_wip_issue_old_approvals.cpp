// Repair and rework orders an older version approved, on both databases: that approval raised
// no allocation for their lines, while their issue lowers it. The upgrade raises it once by
// their open need, so that the issue then never takes it below what other orders hold.
#include "AllocationCheck.h"
#include "WipIssueFixture.h"
#include "platform/db/Schema.h"
#include "production/issue/WipIssue.h"

using namespace tarn;
using production::WipIssue;

namespace {

class OldApprovedOrders : public test::WipIssueTest {
protected:
    // The database set back to before the steps (the raise by default), then upgraded: how many
    // steps ran.
    int upgradeFromBefore(std::initializer_list<const char*> steps = {"old_approval_allocations"})
    {
        for (const char* step : steps) {
            int found = 0;
            for (const db::SchemaStep& s : db::SchemaInstaller::availableSteps())
                if (s.resource.contains(QLatin1String(step))) {
                    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module = ? AND step = ?"), {s.module, s.number});
                    ++found;
                }
            EXPECT_EQ(found, 1) << step;
        }
        return db::SchemaInstaller(c()).upgrade();
    }
    // An order of `source` in `state` as the older approval left it.
    void oldOrder(int id, const char* source, int itemId, double planned, const char* state = "5")
    {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, SOURCE_TYPE, MRP_ID, INV_ITEM_ID, INV_ITEN_CODE, "
                                "INV_ITEM_NAME, PLAN_POR, ENABLE_TO_NEXT, QTY_RECEIVED, QTY_ACCEPT) SELECT ?, ?, ?, ?, 0, "
                                "ID, CODE, NAME, ?, 'Y', 0, 0 FROM inv_items WHERE ID = ?"),
                 {id, QStringLiteral("WX%1").arg(id), QString::fromLatin1(state), QString::fromLatin1(source), planned, itemId});
    }
    void line(int id, int orderId, int dept, int itemId, double need, double issued = 0, const char* closed = "N")
    {
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY, "
                                "QTY_ALLOTED, QTY_used, CLOSEFLAG) SELECT ?, ?, ?, ID, CODE, ?, ?, 0, ? FROM inv_items "
                                "WHERE ID = ?"),
                 {id, orderId, dept, need, issued, QString::fromLatin1(closed), itemId});
    }
    double allocation(int itemId)
    {
        return number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = ?"), {itemId});
    }
};

// P1: the repaired item of order 7 (4). M2: 3 held by the normal order 2; the rework order 8
// was given 5 of it, beside a subcontract list of 6 that is not its own. M3: the rework order 9
// was given 4, 1 of it issued by the older version (which lowered the allocation by it). Orders
// the raise is not held for any more (issue finished, closed), one not yet approved, a closed
// line and the normal order's lines gain nothing.
TEST_F(OldApprovedOrders, TheUpgradeAllocatesTheirOpenNeedOnceAndTheIssueKeepsWhatOthersHold)
{
    item(9, QStringLiteral("P1"), 5, QStringLiteral("WIP"), 0);
    item(2, QStringLiteral("M2"), 1, QStringLiteral("PO"), 3);
    item(3, QStringLiteral("M3"), 1, QStringLiteral("PO"), -1);
    location(QStringLiteral("L9"), 9, 20);
    location(QStringLiteral("L2"), 2, 20);
    lot(9, QStringLiteral("L9"), 20);
    lot(2, QStringLiteral("L2"), 20);
    order(2, 9, 1);
    component(201, 2, 2, 3);
    oldOrder(7, "HAND", 9, 4);
    line(701, 7, -3, 9, 4);
    oldOrder(8, "OMR", 9, 5);
    line(801, 8, 3, 2, 5);
    line(802, 8, -9, 2, 6);
    oldOrder(9, "OMR", 9, 4);
    line(901, 9, 3, 3, 4, 1);
    line(902, 9, 3, 3, 2, 0, "Y");
    for (const auto& [id, state] : {std::pair{11, "6"}, {12, "8"}, {13, "3"}}) {
        oldOrder(id, "OMR", 9, 1, state);
        line(id * 10, id, 3, 3, 7);
    }
    EXPECT_EQ(upgradeFromBefore(), 1);
    EXPECT_DOUBLE_EQ(allocation(9), 4);
    EXPECT_DOUBLE_EQ(allocation(2), 3 + 5);
    EXPECT_DOUBLE_EQ(allocation(3), -1 + 3);

    WipIssue issue(*dm);
    auto post = [&](int orderId) {
        op.clear();
        if (issue.BuildWholeOrder(orderId) != WipIssue::Result::Done)
            return false;
        op.answerConfirm(true);
        return issue.PostIssueDoc() == WipIssue::Result::Done;
    };
    ASSERT_TRUE(post(7)) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allocation(9), 0);
    ASSERT_TRUE(post(8)) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allotted(801), 5);
    // The normal order's 3 are still there for its own issue.
    EXPECT_DOUBLE_EQ(allocation(2), 3);
    ASSERT_TRUE(post(2)) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allotted(201), 3);
    EXPECT_DOUBLE_EQ(allocation(2), 0);
}

// Figures an older version moved by what each step took or gave, drifted from the rows: the
// upgrade sets each item to what its open rows hold. MA: a subcontract line's row, need 10 issued
// 6, lowered to -4 by the back-flush; MB: a line an older version left without a state, need 5;
// MC: a closed line's row and a closed component row, still counted; P1: a firmed order's open
// need 7 of which 2 issued, a closed row beside it; MA and MB again in rows that hold nothing (an
// order whose issue has ended, a row issued beyond its need); M9: no row holds it. The same
// whichever of the two steps that set them is still to run: 031 alone, its grouped form 032
// alone (a database that ran 031), or both (a database made before either: 032 does the work
// of 031, which is recorded without running).
TEST_F(OldApprovedOrders, TheUpgradeSetsEachAllocationToWhatItsOpenRowsHold)
{
    item(9, QStringLiteral("P1"), 5, QStringLiteral("WIP"), 1);
    item(21, QStringLiteral("MA"), 1, QStringLiteral("PO"), -4);
    item(22, QStringLiteral("MB"), 1, QStringLiteral("PO"), 0);
    item(23, QStringLiteral("MC"), 1, QStringLiteral("PO"), 3);
    item(24, QStringLiteral("M9"), 1, QStringLiteral("PO"), 9);
    // Bare seeds: the upgrade below sets the figures from the rows.
    DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = NULL WHERE ID = 22"));
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY, CUR_STATE) VALUES "
                                "(31, 1, 9, 10, 'NEW'), (32, 1, 9, 5, NULL), (33, 1, 9, 3, '4')"));
        line(311, 31, -9, 21, 10, 6);
        line(321, 32, -9, 22, 5);
        line(331, 33, -9, 23, 3);
        order(2, 9, 7);
        component(201, 2, 9, 7, 2);
        line(202, 2, 3, 23, 4, 0, "Y");
        component(203, 2, 22, 2, 3); // issued beyond its need: holds nothing
        order(3, 9, 2, QStringLiteral("6"));
        component(301, 3, 21, 5); // its order's issue has ended
    });
    const QString drifted = QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = CASE ID WHEN 9 THEN 1 WHEN 21 THEN -4 "
                                           "WHEN 22 THEN NULL WHEN 23 THEN 3 WHEN 24 THEN 9 END WHERE ID IN (9, 21, 22, 23, 24)");
    const std::pair<int, double> expected[] = {{9, 5}, {21, 4}, {22, 5}, {23, 0}, {24, 0}};
    EXPECT_EQ(upgradeFromBefore({"allocations_from_rows"}), 1);
    for (const auto& [id, held] : expected)
        EXPECT_DOUBLE_EQ(allocation(id), held) << id;
    test::ExpectAllocationsMatchRows(c());
    c().exec(drifted);
    EXPECT_EQ(upgradeFromBefore({"allocations_grouped"}), 1);
    for (const auto& [id, held] : expected)
        EXPECT_DOUBLE_EQ(allocation(id), held) << "032 alone, " << id;
    test::ExpectAllocationsMatchRows(c());
    c().exec(drifted);
    EXPECT_EQ(upgradeFromBefore({"allocations_from_rows", "allocations_grouped"}), 2);
    for (const auto& [id, held] : expected)
        EXPECT_DOUBLE_EQ(allocation(id), held) << "both, " << id;
    test::ExpectAllocationsMatchRows(c());
    DeclareAllocationsMatchRows();
}

// The grouped step 032 names 031 as the step it replaces. A new database records both; a
// database made before either records 031 without running it: 031 writes every item's figure,
// 032 only those that are off or held, so an item neither off nor held (M0) is written only
// when 031 runs. A database that ran 031 runs 032 alone, which sets each figure from the same
// rows again rather than adding to what 031 set.
TEST_F(OldApprovedOrders, TheGroupedStepRecordsTheStepItReplacesWithoutRunningIt)
{
    const auto recorded = [&](const char* step) {
        int n = 0;
        for (const db::SchemaStep& s : db::SchemaInstaller::availableSteps())
            if (s.resource.contains(QLatin1String(step)))
                n += count(QStringLiteral("SELECT COUNT(*) FROM tarn_schema_version WHERE module = ? AND step = ?"),
                           {s.module, s.number});
        return n;
    };
    EXPECT_EQ(recorded("allocations_from_rows"), 1);
    EXPECT_EQ(recorded("allocations_grouped"), 1);
    item(9, QStringLiteral("P1"), 5, QStringLiteral("WIP"), 0);
    item(21, QStringLiteral("MA"), 1, QStringLiteral("PO"), 0);
    item(25, QStringLiteral("M0"), 1, QStringLiteral("PO"), 0);
    DeclareAllocationBaseline([&] {
        order(2, 9, 7);
        component(201, 2, 21, 7, 2);
        c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 5 WHERE ID = 21"));
    });
    // Every write of a figure is counted by item.
    const bool pg = test::CurrentKind() == db::Kind::PostgreSQL;
    c().exec(QStringLiteral("CREATE %1 TABLE figure_writes (id INTEGER)").arg(pg ? QStringLiteral("TEMP") : QString()));
    if (pg) {
        c().exec(QStringLiteral("CREATE FUNCTION figure_written() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$ BEGIN INSERT INTO figure_writes VALUES (NEW.ID); RETURN NEW; END $$"));
        c().exec(QStringLiteral("CREATE TRIGGER figure_write AFTER UPDATE OF MRP_ALLOCATED_NUM ON inv_items "
                                "FOR EACH ROW EXECUTE FUNCTION figure_written()"));
    } else {
        c().exec(QStringLiteral("CREATE TRIGGER figure_write AFTER UPDATE OF MRP_ALLOCATED_NUM ON inv_items "
                                "BEGIN INSERT INTO figure_writes VALUES (NEW.ID); END"));
    }
    const auto writes = [&](int itemId) {
        const int n = count(QStringLiteral("SELECT COUNT(*) FROM figure_writes WHERE id = ?"), {itemId});
        c().exec(QStringLiteral("DELETE FROM figure_writes WHERE id = ?"), {itemId});
        return n;
    };
    const auto check = [&](int ran, int expectedRan, int writesOfM0) {
        EXPECT_EQ(ran, expectedRan);
        EXPECT_EQ(recorded("allocations_from_rows"), 1);
        EXPECT_EQ(recorded("allocations_grouped"), 1);
        EXPECT_EQ(writes(25), writesOfM0);
        EXPECT_GE(writes(21), 1);
        EXPECT_DOUBLE_EQ(allocation(21), 5); // 7 needed, 2 issued: once, not twice
        EXPECT_DOUBLE_EQ(allocation(25), 0);
        test::ExpectAllocationsMatchRows(c());
    };
    {
        SCOPED_TRACE("made before either");
        check(upgradeFromBefore({"allocations_from_rows", "allocations_grouped"}), 2, 0);
    }
    {
        SCOPED_TRACE("031 alone, which writes every item");
        check(upgradeFromBefore({"allocations_from_rows"}), 1, 1);
    }
    {
        SCOPED_TRACE("032 alone: 031 ran before");
        check(upgradeFromBefore({"allocations_grouped"}), 1, 0);
    }
    c().exec(QStringLiteral("DROP TRIGGER figure_write%1").arg(pg ? QStringLiteral(" ON inv_items") : QString()));
}

} // namespace

