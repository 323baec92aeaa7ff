// The purchase plan on both databases: suggestions written with their copies and numbers, the
// run stamped, the 60-day history by the server's clock, a line taken meanwhile, the reorder
// point and the hand line.
#include "PurchasePlanFixture.h"
#include "platform/db/ColumnFacts.h"
#include "shared/KeyBlockReservation.h"
#include "shared/Tdm_MRP.h"

using namespace tarn;
using namespace tarn::planning;

namespace {

// Runs the purchase plan from database rows through to the written result. split() reads quotas,
// order history and open lines and computes suggestions in memory; WritePlan then stores them,
// marks the requirement lines as taken and stamps the run. Because computing and writing are
// separate steps, a test can change the tables in between and see how a conflict is handled. The
// other tests cover the reorder-point lines and the lines entered by hand, which go into the
// requirement table that the split reads.
class PlanDataTest : public test::PlanTest {
protected:
    // Opens everything afresh on each call, so a second split of the same run sees what WritePlan
    // stored. The rows must be in the tables before the call.
    PlanResult split(int runId, PlanPrompts prompts = {})
    {
        Tdm_MRP mrp(*dm);
        mrp.OpenItemAllot(c());
        mrp.OpenPoHistory(c());
        PlanInput in;
        in.sessionNow = dm->Today();
        in.lines = PlanInput::LoadLines(c(), PlanKind::Purchase(), runId, true);
        in.takeQuotas(mrp.qryItemAllot);
        in.takeHistory(mrp.qry_PO_before, mrp.qry_PO_VEN_bef);
        return SplitAmongVendors(in, prompts);
    }
    QStringList suggestions()
    {
        // Null numbers show as 0 and a null vendor code as empty text, which is how the bare rows
        // inserted by a test appear in the list.
        return rows(QStringLiteral("SELECT ID, MRP_MAIN_ID, VENDOR_CODE, ALLOT_QTY, CHANGE_TO_QTY, MRP_POR_ALLot, ALLOT_proportion "
                                   "FROM PO_Requisition_ALL ORDER BY MRP_MAIN_ID, ID"));
    }
};

TEST_F(PlanDataTest, SuggestionsAreWrittenAndTheRunStamped)
{
    run(1);
    run(2);
    item(1, QStringLiteral("P-1"));
    vendor(1, QStringLiteral("VA"));
    vendor(2, QStringLiteral("VB"));
    quota(1, 1, 60, 30, 25);
    quota(1, 2, 40, 30, 25);
    requirement(1, 2, 1, 100);
    // Suggestion ids count within a run: with 5 as the highest in run 2 the new rows become 6 and
    // 7, although run 1 already holds a 9. An id alone therefore does not identify a suggestion.
    c().exec(QStringLiteral("INSERT INTO PO_Requisition_ALL (ID, MRP_MAIN_ID) VALUES (5, 2)"));
    c().exec(QStringLiteral("INSERT INTO PO_Requisition_ALL (ID, MRP_MAIN_ID) VALUES (9, 1)"));

    const PlanResult r = split(2);
    const PlanWritten w = WritePlan(c(), PlanKind::Purchase(), 2, r, session());
    EXPECT_FALSE(w.conflict);
    // VA's 60 is rounded up to three packs of 25 and VB's 40 to two, giving 75 and 50. The plain
    // shares 60 and 40 are kept beside them.
    EXPECT_EQ(suggestions(), QStringList({"9/1//0/0/0/0", "5/2//0/0/0/0", "6/2/VA/75/75/60/60", "7/2/VB/50/50/40/40"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT INV_ITEM_NAME, INV_ITEM_CODE, COALESCE(MAP_NO, '-'), SPECIFICATION, PR_CODE, "
                                  "MRP_POR_ALL, VENDOR_NAME, VENDOR_ITEM_NAME, UPDATE_TO_NEXT, SOURCE_TYPE, SOLine_IDStr, "
                                  "FULL_LEAD_TIME, DESCRIPTION, EngComment, urgentNeed FROM PO_Requisition_ALL WHERE ID = 6")),
              QStringList({"物料P-1/P-1/-/M8/PR1/100/供应商VA/供方物料/N/MRP/12,13/7/说明/急/Y"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT UPDATE_TO_NEXT FROM MRP_PO_Requisition_ALL")), QStringList({"Y"}));
    // The stamp goes on the planned run alone; run 1 keeps its nulls.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, COALESCE(POPLAN_TO_PO, '-'), COALESCE(PO_BY_NAME, '-') FROM MRP_MAIN ORDER BY ID")),
              QStringList({"1/-/-", "2/Y/计划员"}));
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT POLAST_DATE FROM MRP_MAIN WHERE ID = 2"))),
              dm->Today().addDays(1));
    EXPECT_EQ(workNum(), 1);

    // Again on the same run: the taken line is skipped, the run stamped again.
    const PlanResult again = split(2);
    // The one line is now marked 'Y', so nothing is selected and no suggestion is made.
    EXPECT_TRUE(again.suggestions.empty());
    EXPECT_FALSE(again.anySelected);
}

TEST_F(PlanDataTest, RecentPurchasesByTheServersClockBalanceTheVendors)
{
    run(1);
    item(1, QStringLiteral("P-1"));
    vendor(1, QStringLiteral("VA"));
    vendor(2, QStringLiteral("vb"));
    quota(1, 1, 50);
    quota(1, 2, 50);
    history(1, 1, 1, 60);
    history(2, 2, 1, 40);
    // If this order counted, vb would hold 540 of 600 and VA would be the vendor below its share,
    // so the result would turn round.
    history(3, 2, 1, 500, -90); // outside the 60 days
    requirement(1, 1, 1, 100);
    const PlanResult r = split(1);
    ASSERT_EQ(r.suggestions.size(), 1u);
    // Within the window VA has 60 of 100, above its 50 percent, and is passed over; vb has 40 and
    // gets its half. VA's half is not handed to vb, hence one suggestion of 50. The lower-case
    // code comes through unchanged.
    EXPECT_EQ(r.suggestions[0].quota.vendorCode, QStringLiteral("vb"));
    EXPECT_DOUBLE_EQ(r.suggestions[0].allotQty, 50);
}

TEST_F(PlanDataTest, LineTakenMeanwhileWritesNothing)
{
    run(1);
    item(1, QStringLiteral("P-1"));
    vendor(1, QStringLiteral("VA"));
    quota(1, 1, 100);
    requirement(1, 1, 1, 10);
    requirement(2, 1, 1, 10);
    const PlanResult r = split(1);
    ASSERT_EQ(r.taken.size(), 2u);
    c().exec(QStringLiteral("UPDATE MRP_PO_Requisition_ALL SET UPDATE_TO_NEXT = 'Y' WHERE ID = 2")); // another planner
    const PlanWritten w = WritePlan(c(), PlanKind::Purchase(), 1, r, session());
    EXPECT_TRUE(w.conflict);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PO_Requisition_ALL")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, UPDATE_TO_NEXT FROM MRP_PO_Requisition_ALL ORDER BY ID")),
              QStringList({"1/N", "2/Y"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MRP_MAIN WHERE POPLAN_TO_PO = 'Y'")), 0);
    EXPECT_EQ(workNum(), 0);
}

TEST_F(PlanDataTest, NoForAnExpiredVendorKeepsTheRunUntouched)
{
    run(1);
    item(1, QStringLiteral("P-1"));
    item(2, QStringLiteral("P-2"));
    vendor(1, QStringLiteral("VA"));
    vendor(2, QStringLiteral("VX"), -1);
    quota(1, 1, 100);
    quota(2, 2, 100);
    requirement(1, 1, 1, 10);
    requirement(2, 1, 2, 10);
    PlanPrompts prompts;
    prompts.keepExpired = [](const PlanLine&, const PlanQuota&) { return false; };
    const PlanResult r = split(1, prompts);
    ASSERT_TRUE(r.aborted);
    WritePlan(c(), PlanKind::Purchase(), 1, r, session());
    EXPECT_EQ(suggestions(), QStringList({"1/1/VA/10/10/10/100"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, UPDATE_TO_NEXT FROM MRP_PO_Requisition_ALL ORDER BY ID")),
              QStringList({"1/Y", "2/N"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MRP_MAIN WHERE POLAST_DATE IS NOT NULL OR POPLAN_TO_PO = 'Y'")), 0);
    EXPECT_EQ(workNum(), 0);
}

TEST_F(PlanDataTest, ReorderPointAddsPurchasedItemsBelowSafetyStock)
{
    run(1);
    run(2);
    item(1, QStringLiteral("P-1"), QStringLiteral("PO"), 10);
    item(2, QStringLiteral("P-2"), QStringLiteral("PO"), 5);  // has a line in an older run
    item(3, QStringLiteral("M-1"), QStringLiteral("WIP"), 10); // made, not bought
    item(4, QStringLiteral("P-3"), QStringLiteral("PO"), 2);  // enough on hand
    item(5, QStringLiteral("P-4"), QStringLiteral("PO"), 3);  // an untaken ROP line before: again
    int loc = 0;
    // Item 1 has 3 + 1 on hand, and its location with a null quantity counts as nothing. Item 5
    // has no location at all and counts as 0.
    for (auto [itemId, qty] : {std::pair{1, QVariant(3.0)}, {1, QVariant(1.0)}, {1, QVariant()}, {4, QVariant(5.0)}})
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number) VALUES (?, ?, ?, ?)"),
                 {++loc, QStringLiteral("L%1").arg(loc), itemId, qty});
    requirement(1, 1, 2, 5);
    requirement(2, 2, 5, 3, QStringLiteral("ROP"));
    requirement(3, 2, 4, 1, QStringLiteral("ROP"), QStringLiteral("Y")); // taken up: stays
    requirement(4, 2, 2, 1, QStringLiteral("HAND"));

    int codes = 0;
    QStringList logged;
    RopHooks hooks;
    // Keys are reserved as one block for the new lines, whereas a plan code is drawn and logged
    // line by line.
    hooks.reserveKeys = [](db::Connection& conn, int n) {
        return ReserveKeyBlock(conn, QStringLiteral("MRP_PO_Requisition_ALL"), QStringLiteral("ID"), n);
    };
    hooks.nextCode = [&](db::Connection&) { return QStringLiteral("R%1").arg(++codes); };
    hooks.log = [&](db::Connection&, const QString& code) { logged << code; };
    const QDateTime now(QDate(2024, 5, 20), QTime(10, 30));
    // The suggested quantity is safety stock less stock on hand: 10 - 4 = 6 for P-1 and 3 - 0 = 3
    // for P-4. The earlier untaken line of P-4 is replaced, otherwise the list below would show a
    // third row.
    EXPECT_EQ(AddReorderPointLines(c(), PlanKind::Purchase(), 2, stamp(), now, hooks), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT INV_ITEN_CODE, PLAN_POR, MRP_MIN_STOCK_NUM, Qty_oh, SOURCE_TYPE, MAIN_TYPE, "
                                  "MRP_PLAN_CODE, UPDATE_TO_NEXT, ENABLE_TO_NEXT FROM MRP_PO_Requisition_ALL "
                                  "WHERE MAIN_ID = 2 AND SOURCE_TYPE = 'ROP' AND UPDATE_TO_NEXT = 'N' ORDER BY INV_ITEN_CODE")),
              QStringList({"P-1/6/10/4/ROP/HAND/R1/N/Y", "P-4/3/3/0/ROP/HAND/R2/N/Y"}));
    EXPECT_EQ(logged, QStringList({"R1", "R2"}));
    db::Query dates = c().query(
        QStringLiteral("SELECT PLAN_DATE, POR_RECEIVE_DATE, Periods_Date FROM MRP_PO_Requisition_ALL WHERE MRP_PLAN_CODE = 'R1'"));
    ASSERT_TRUE(dates.next());
    EXPECT_EQ(db::ToDateTime(dates.value(0)), now);
    EXPECT_EQ(db::ToDateTime(dates.value(1)), now.addDays(20));
    EXPECT_EQ(db::ToDateTime(dates.value(2)).date(), QDate(2024, 5, 25)); // the run's first line's (item 2)

    // The next ROP step deletes the untaken ROP lines; a hand line stays.
    EXPECT_EQ(DeleteUntakenRop(c(), PlanKind::Purchase(), 2), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, SOURCE_TYPE FROM MRP_PO_Requisition_ALL WHERE MAIN_ID = 2 ORDER BY ID")),
              QStringList({"3/ROP", "4/HAND"}));
}

TEST_F(PlanDataTest, HandLineIsCheckedAndSaved)
{
    struct Case {
        QString name;
        double qty;
        int itemId;
        const char* expected;
    };
    // A quantity as small as 0.000001 counts as none. A missing name gives the same message, a
    // missing item id another one, and an empty text means the line may be saved.
    const Case cases[] = {{QStringLiteral("物料"), 0.000001, 1, "MSG01"},
                          {QString(), 5, 1, "MSG01"},
                          {QStringLiteral("物料"), 5, 0, "MSG04"},
                          {QStringLiteral("物料"), 5, 1, ""}};
    for (const Case& k : cases) {
        HandLine l;
        l.itemName = k.name;
        l.planPor = k.qty;
        l.itemId = k.itemId;
        EXPECT_EQ(CheckHandLine(l), QString::fromLatin1(k.expected)) << k.qty << " " << k.itemId;
    }

    run(1);
    item(1, QStringLiteral("P-1"));
    HandLine l;
    l.id = 40;
    l.runId = 1;
    l.planCode = QStringLiteral("H1");
    l.itemId = 1;
    l.itemCode = QStringLiteral("P-1");
    l.itemName = QStringLiteral("物料P-1");
    l.planPor = 8;
    l.planDate = dm->Today().addDays(-3); // past: moved to the next day
    bool logged = false;
    // Saving stores the line open and enabled, with HAND as both types, and calls the log hook.
    SaveHandLine(c(), PlanKind::Purchase(), l, stamp(), [&](db::Connection&) { logged = true; });
    EXPECT_TRUE(logged);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, MAIN_ID, MAIN_TYPE, SOURCE_TYPE, MRP_PLAN_CODE, PLAN_POR, UPDATE_TO_NEXT, "
                                  "ENABLE_TO_NEXT, LAST_UPDATED_BYNAME FROM MRP_PO_Requisition_ALL")),
              QStringList({"40/1/HAND/HAND/H1/8/N/Y/计划员"}));
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT PLAN_DATE FROM MRP_PO_Requisition_ALL"))),
              dm->Today().addDays(1));
    // Only the plan date is moved on; the period date is today.
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT Periods_Date FROM MRP_PO_Requisition_ALL"))).date(),
              dm->Today().date());
}

// A hand-made line of either plan names its maker whole: a login name of the full 50
// characters, none of them ASCII.
TEST_F(PlanDataTest, HandLineKeepsAFullLoginName)
{
    // 49 + 1 = 50 characters, which is 150 bytes in UTF-8. A column or check that counted bytes
    // would cut or refuse the name. The different last character shows up a loss at the end.
    const QString name = QString(49, u'张') + QStringLiteral("三");
    run(1);
    item(1, QStringLiteral("P-1"));
    int id = 40;
    // Each plan kind has its own requirement table, so the column width is checked and the name
    // read back for both.
    for (const PlanKind& kind : {PlanKind::Purchase(), PlanKind::Subcontract()}) {
        SCOPED_TRACE(kind.requirementTable.toStdString());
        EXPECT_EQ(c().columnFacts().maxLength(kind.requirementTable, QStringLiteral("LAST_UPDATED_BYNAME")), 50);
        HandLine l;
        l.id = ++id;
        l.runId = 1;
        l.planCode = QStringLiteral("H%1").arg(id);
        l.itemId = 1;
        l.itemCode = QStringLiteral("P-1");
        l.itemName = QStringLiteral("物料P-1");
        l.planPor = 8;
        l.planDate = dm->Today().addDays(2);
        // The stamp is built here with the long name in place of the fixture's user, and the log
        // hook is left empty.
        SaveHandLine(c(), kind, l, {7, name, dm->Today()}, {});
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT LAST_UPDATED_BYNAME FROM %1 WHERE ID = ?").arg(kind.requirementTable), {id})
                      .toString(),
                  name);
    }
}

} // namespace
