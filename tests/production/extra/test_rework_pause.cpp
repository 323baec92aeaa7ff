// Rework orders for returned goods and the pause of work orders, on both databases: the
// operations and material a rework order gets, its submit, and pausing, resuming and
// searching firmed orders.
#include "ExtraFixture.h"
#include "production/pause/WipPause.h"
#include "production/rework/ReworkPrepare.h"
#include <cmath>
#include <limits>

using namespace tarn;
using namespace tarn::production;

namespace {

// Each test seeds orders through the fixture, runs ReworkPrepare or WipPause on them, then reads
// the tables back with plain SQL. The rows() helper gives one string per row with the columns
// joined by '/', so comparing a whole list also proves that no extra row was written.
class ReworkPauseTest : public test::ExtraTest {
protected:
    // Orders 1 and 2 are the rework orders (OMR) for 8 and 5 pieces, and order 2 belongs to
    // department QC. Order 3 is there to be ignored. Item 1 is the product and item 2 the
    // component used for material lines.
    void reworkOrders()
    {
        item(1, QStringLiteral("P1"));
        item(2, QStringLiteral("C2"));
        c().exec(QStringLiteral("UPDATE inv_items SET MAP_NO = 'DWG-1' WHERE ID = 1"));
        order(1, QStringLiteral("NEW"), QStringLiteral("OMR"), 1, 8);
        order(2, QStringLiteral("NEW"), QStringLiteral("OMR"), 1, 5, true, QStringLiteral("QC"));
        order(3, QStringLiteral("NEW"), QStringLiteral("OM"), 1); // a plan order: not the rework form's
        c().exec(QStringLiteral("UPDATE WIP_Main SET PLAN_DATE = DATE_PLAN_END"));
    }
    // A null department reads as 0, which cannot pass for the expected 31 or 32.
    int deptOf(int subItemId)
    {
        return c().scalar(QStringLiteral("SELECT dept_id FROM WIP_SubItems_ALL WHERE id = ?"), {subItemId}).toInt();
    }
};

TEST_F(ReworkPauseTest, ReworkOperationsTakeTheOrderAndProcessAndOnlyCapableEquipment)
{
    reworkOrders();
    // Set before the first AddOperation, because the new line copies it: the 77 comes back as
    // MRP_ID in the row checked below.
    dm->GlobalParams().SetMrpMainID(77);
    ReworkPrepare rp(*dm);
    // AddOperation returns the key of the new line, or 0 when it refuses.
    const int line = rp.AddOperation(1, QStringLiteral("T1"));
    ASSERT_GT(line, 0);
    EXPECT_EQ(rp.AddOperation(3, QStringLiteral("T1")), 0); // not listed
    EXPECT_EQ(rp.AddOperation(1, QStringLiteral("T9")), 0); // no such process
    // One string in the list means the two refused calls left no row. Quantity 8 of order 1 fills
    // both the planned and the actual quantity, and the drawing number comes from the item.
    EXPECT_EQ(rows(QStringLiteral("SELECT MRP_ID, WIP_CODE, TechCODE, TechNAME, INV_ITEN_CODE, MAP_NO, QTY_PLAN, QTY_ACTUAL, "
                                  "SOURCE_TYPE FROM WIP_LINES")),
              QStringList{QStringLiteral("77/WO-001/T1/工序T1/P1/DWG-1/8/8/OMR")});
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT WIP_TECH_CODE FROM WIP_LINES")).toString().startsWith(QStringLiteral("RW")));
    // E2 runs T2 only, E3 is out of use.
    EXPECT_FALSE(rp.SetEquipment(line, QStringLiteral("E2")));
    EXPECT_FALSE(rp.SetEquipment(line, QStringLiteral("E3")));
    // Accepted after two refusals on the same line, so a refused choice does not block a later
    // one.
    EXPECT_TRUE(rp.SetEquipment(line, QStringLiteral("E1")));
    EXPECT_EQ(rows(QStringLiteral("SELECT Equip_CODE, Equip_NAME, equipID FROM WIP_LINES")), QStringList{QStringLiteral("E1/设备E1/41")});
}

TEST_F(ReworkPauseTest, MaterialNeedsEquippedOperationsAndTakesEachOrdersOwnDepartment)
{
    reworkOrders();
    ReworkPrepare rp(*dm);
    QString message;
    // Material is refused in two stages: MSG01 while the order has no operation at all, MSG02
    // while at least one of its operations lacks equipment.
    EXPECT_EQ(rp.AddMaterialLine(1, 2, 3, message), 0);
    EXPECT_EQ(message, QStringLiteral("MSG01"));
    const int l1 = rp.AddOperation(1, QStringLiteral("T1"));
    const int l2 = rp.AddOperation(1, QStringLiteral("T2"));
    rp.SetEquipment(l1, QStringLiteral("E1"));
    // T1 has its equipment but T2 does not, so one open operation is enough to refuse the line.
    EXPECT_EQ(rp.AddMaterialLine(1, 2, 3, message), 0);
    EXPECT_EQ(message, QStringLiteral("MSG02"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL")), 0);
    rp.SetEquipment(l2, QStringLiteral("E2"));
    const int m1 = rp.AddMaterialLine(1, 2, 3, message);
    ASSERT_GT(m1, 0);
    EXPECT_EQ(deptOf(m1), 31); // the first operation's equipment E1
    // Order 2 is done on E2 of the other department; its EditDept stays as it was.
    rp.SetEquipment(rp.AddOperation(2, QStringLiteral("T2")), QStringLiteral("E2"));
    // The department follows the equipment of the order named in the call: E1 gave 31 for order 1,
    // E2 gives 32 here. Reusing the department found for the previous order would fail this check.
    const int m2 = rp.AddMaterialLine(2, 2, 1, message);
    EXPECT_EQ(deptOf(m2), 32);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, EditDept FROM WIP_Main WHERE id IN (1, 2) ORDER BY id")),
              (QStringList{QStringLiteral("1/MC"), QStringLiteral("2/QC")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT INV_ITEM_CODE, UNIT_CODE, NEED_QTY FROM WIP_SubItems_ALL WHERE id = %1").arg(m1)),
              QStringList{QStringLiteral("C2/PCS/3")});
}

TEST_F(ReworkPauseTest, LinesAreDeletedAndTheNeedCorrectedOnlyBeforeApproval)
{
    reworkOrders();
    ReworkPrepare rp(*dm);
    QString message;
    const int l1 = rp.AddOperation(1, QStringLiteral("T1"));
    const int l2 = rp.AddOperation(1, QStringLiteral("T2"));
    rp.SetEquipment(l1, QStringLiteral("E1"));
    rp.SetEquipment(l2, QStringLiteral("E2"));
    const int m1 = rp.AddMaterialLine(1, 2, 3, message);
    ASSERT_GT(m1, 0);
    // A need is taken alike when the line is added and when it is corrected: 0 stands, a need
    // below 0 or no number is refused with nothing written.
    const struct {
        // NaN and infinity are listed beside -2 because a plain "below 0" comparison is false for
        // NaN and for positive infinity, so it would let both through.
        double need;
        bool taken;
    } needs[] = {{0.0, true}, {-2.0, false}, {std::nan(""), false}, {std::numeric_limits<double>::infinity(), false}};
    for (const auto& [need, taken] : needs) {
        SCOPED_TRACE(need);
        const int lines = count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL"));
        // Cleared in every round: after -2 the text is MSG09, and without the reset the NaN round
        // would pass on that old message even if the call set none.
        message.clear();
        const int added = rp.AddMaterialLine(1, 2, need, message);
        EXPECT_EQ(added > 0, taken);
        EXPECT_EQ(message, taken ? QString() : QStringLiteral("MSG09"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL")), lines + (taken ? 1 : 0));
        // The extra line is removed again, so m1 is the only material line left and the count of 0
        // after its deletion further down holds.
        if (added > 0) {
            EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT NEED_QTY FROM WIP_SubItems_ALL WHERE id = ?"), {added}).toDouble(), 0);
            EXPECT_TRUE(rp.DeleteMaterialLine(added));
        }
        // The correction to 0 comes first; a refused one leaves that 0.
        EXPECT_EQ(rp.SetMaterialNeed(m1, need), taken);
        EXPECT_EQ(rows(QStringLiteral("SELECT NEED_QTY FROM WIP_SubItems_ALL WHERE id = %1").arg(m1)), QStringList{QStringLiteral("0")});
    }
    // Needs may be fractions; 4.5 is also the value that the refused change to 9 must leave in
    // place.
    EXPECT_TRUE(rp.SetMaterialNeed(m1, 4.5));
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT NEED_QTY FROM WIP_SubItems_ALL WHERE id = ?"), {m1}).toDouble(), 4.5);
    EXPECT_TRUE(rp.DeleteOperation(l2));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE MAIN_ID = 1")), 1);

    // Once submitted for approval the order's lines stay as they are.
    c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '3' WHERE id = 1"));
    EXPECT_FALSE(rp.DeleteOperation(l1));
    EXPECT_FALSE(rp.DeleteMaterialLine(m1));
    EXPECT_FALSE(rp.SetMaterialNeed(m1, 9));
    EXPECT_EQ(rows(QStringLiteral("SELECT NEED_QTY FROM WIP_SubItems_ALL WHERE id = %1").arg(m1)), QStringList{QStringLiteral("4.5")});
    // Back in NEW the same deletion succeeds, which shows that the refusals above came from the
    // state alone.
    c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = 'NEW' WHERE id = 1"));
    EXPECT_TRUE(rp.DeleteMaterialLine(m1));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL")), 0);

    // Subcontract line 1 (its key from another counter) keeps its material list: it is not the
    // rework order's.
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, NEED_QTY) VALUES (900, 1, -9, 2, 6)"));
    EXPECT_FALSE(rp.DeleteMaterialLine(900));
    EXPECT_FALSE(rp.SetMaterialNeed(900, 1));
    EXPECT_EQ(rows(QStringLiteral("SELECT NEED_QTY FROM WIP_SubItems_ALL WHERE id = 900")), QStringList{QStringLiteral("6")});
}

TEST_F(ReworkPauseTest, ReworkSubmitNeedsHoursOnEveryOperationAndIsAllOrNothing)
{
    reworkOrders();
    order(4, QStringLiteral("NEW"), QStringLiteral("HAND"), 1, 2); // no operations: may go
    ReworkPrepare rp(*dm);
    const int l1 = rp.AddOperation(1, QStringLiteral("T1"));
    const int l2 = rp.AddOperation(2, QStringLiteral("T1"));
    // The values stay with the ReworkPrepare object until a submit succeeds. The 1.5 is absent
    // from WIP_LINES after the refused submit, yet it is stored by the second one without being
    // entered again.
    rp.SetOperationValues(l1, 1.5, 2, QStringLiteral("拆"));
    ReworkPrepare::Result result = rp.Submit();
    EXPECT_EQ(result.message, QStringLiteral("MSG05"));
    // Order 1 is complete, but the missing hours of order 2 hold back the whole batch, including
    // order 4; badOrder names the order to correct.
    EXPECT_EQ(result.badOrder, QStringLiteral("WO-002"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE STD_HOUR IS NOT NULL")), 0);
    EXPECT_EQ(states(), QStringLiteral("1=NEW 2=NEW 3=NEW 4=NEW"));

    // Hours alone satisfy the check: the next value is 0 and the text is empty, and the submit
    // still goes through.
    rp.SetOperationValues(l2, 0.5, 0, {});
    result = rp.Submit();
    EXPECT_EQ(result.message, QStringLiteral("MSG04"));
    // Three orders go: 1, 2 and 4. Order 3 stays NEW, as its source type OM is outside this form.
    EXPECT_EQ(result.submitted, 3);
    EXPECT_EQ(states(), QStringLiteral("1=3 2=3 3=NEW 4=3"));
    EXPECT_EQ(rows(QStringLiteral("SELECT STD_HOUR FROM WIP_LINES ORDER BY ID")), (QStringList{QStringLiteral("1.5"), QStringLiteral("0.5")}));
    // The three submitted orders are split between the counts: 2 in the general one and 1 under
    // QC, the department order 2 was seeded with.
    EXPECT_EQ(workNum(QStringLiteral("WIPApprove")), 2);
    EXPECT_EQ(deptWorkNum(QStringLiteral("WIPApprove"), QStringLiteral("QC")), 1);
    // Order 3 is still NEW, but it does not count as something to submit, so the answer is MSG03.
    EXPECT_EQ(rp.Submit().message, QStringLiteral("MSG03"));
}

TEST_F(ReworkPauseTest, PauseChecksItsRowsClearsEquipmentAndHidesTheOrder)
{
    firmedOrder(1, QStringLiteral("5"));
    firmedOrder(2, QStringLiteral("6"));
    operation(101, 1, QStringLiteral("T1"), QStringLiteral("E1"), 2);
    operation(102, 1, QStringLiteral("T2"), QStringLiteral("E2"), 3);
    // Both operations start with nothing scheduled; the dispatch count falls by 2 after the pause,
    // one for each.
    c().exec(QStringLiteral("UPDATE WIP_LINES SET QTY_HAVE_SCHDULED = 0"));
    WipPause wp(*dm);
    // Pause answers with a message code for success too: MSG05 means paused here, while
    // ReworkPrepare uses MSG05 for missing hours.
    EXPECT_EQ(wp.Pause(1, {}), QStringLiteral("MSG03"));
    // The first row is valid, the second has quantity 0 and a blank position. One bad row refuses
    // the whole call, so the order is not marked as stopped.
    EXPECT_EQ(wp.Pause(1, {{101, 4, QStringLiteral("A-1"), {}}, {102, 0, QStringLiteral(" "), {}}}), QStringLiteral("MSG04"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE StopState = 'Y'")), 0);

    // Counts are brought up to date before the starting values are read, and again after the
    // pause. Otherwise the differences below would compare stale numbers.
    for (const char* code : {"InvOutWIP", "InvInWIP", "MESEQPWKSCH"})
        dm->RecountWorkNum(QString::fromLatin1(code));
    const int issue = workNum(QStringLiteral("InvOutWIP")), dispatch = workNum(QStringLiteral("MESEQPWKSCH"));
    EXPECT_EQ(wp.Pause(1, {{101, 4, QStringLiteral("A-1"), {}}, {102, 2, QStringLiteral("B-2"), QStringLiteral("待料")}}),
              QStringLiteral("MSG05"));
    EXPECT_EQ(wp.Pause(1, {{101, 1, QStringLiteral("A-1"), {}}}), QStringLiteral("MSG06")); // paused already
    // The detail rows keep the equipment each operation had, since the pause wipes it from
    // WIP_LINES. A row without a note is stored with 原说明, one with a note keeps its own.
    EXPECT_EQ(rows(QStringLiteral("SELECT TechCODE, Equip_CODE, equipID, PauseQty, PutPosition, DESCRIPTION, CREATED_BYNAME FROM "
                                  "WIP_Pause_detail ORDER BY ID")),
              (QStringList{QStringLiteral("T1/E1/41/4/A-1/原说明/张三"), QStringLiteral("T2/E2/41/2/B-2/待料/张三")}));
    // DISTINCT folds both operations into one row: empty code, empty name and equipment key 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT Equip_CODE, Equip_NAME, equipID FROM WIP_LINES WHERE MAIN_ID = 1")),
              QStringList{QStringLiteral("//0")});
    EXPECT_EQ(workNum(QStringLiteral("WIPSTGOON")), 1);
    for (const char* code : {"InvOutWIP", "MESEQPWKSCH"})
        dm->RecountWorkNum(QString::fromLatin1(code));
    // Issue drops by 1 for the one paused order, dispatch by 2 for its two operations.
    EXPECT_EQ(workNum(QStringLiteral("InvOutWIP")), issue - 1);
    EXPECT_EQ(workNum(QStringLiteral("MESEQPWKSCH")), dispatch - 2);

    // Resume keeps the rows; a second pause adds to them.
    EXPECT_TRUE(wp.Resume(1));
    // A second resume finds the order no longer paused and returns false.
    EXPECT_FALSE(wp.Resume(1));
    EXPECT_EQ(workNum(QStringLiteral("WIPSTGOON")), 0);
    EXPECT_EQ(db::TrimmedText(c().scalar(QStringLiteral("SELECT StopState FROM WIP_Main WHERE id = 1"))), QStringLiteral("N"));
    // Operation 102 lost its equipment in the first pause and can still be paused. Naming one of
    // the two operations is enough, and the detail rows grow from 2 to 3.
    EXPECT_EQ(wp.Pause(1, {{102, 1, QStringLiteral("C-3"), {}}}), QStringLiteral("MSG05"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Pause_detail WHERE MAIN_ID = 1")), 3);
    // An operation of another order is not a row of this one.
    EXPECT_TRUE(wp.Resume(1));
    // Operation 101 belongs to order 1, so nothing usable remains for order 2 and the answer is
    // the same MSG03 as for an empty list. Its StopState stays empty, not the 'N' that a resume
    // writes.
    EXPECT_EQ(wp.Pause(2, {{101, 1, QStringLiteral("X"), {}}}), QStringLiteral("MSG03"));
    EXPECT_EQ(db::TrimmedText(c().scalar(QStringLiteral("SELECT StopState FROM WIP_Main WHERE id = 2"))), QString());
}

TEST_F(ReworkPauseTest, SearchFindsTheTextAnywhereInTheChosenColumn)
{
    item(1, QStringLiteral("P1"));
    // Searching for "12" should hit the first three codes, at the end, at the start and after
    // other characters; B21 has the digits in the wrong order. The orders get ids 1 to 4 in this
    // sequence.
    const char* codes[] = {"A12", "120", "B312", "B21"};
    for (int i = 0; i < 4; ++i) {
        order(i + 1, QStringLiteral("6"), QStringLiteral("OM"), 1);
        c().exec(QStringLiteral("UPDATE WIP_Main SET WIP_CODE = ?, SPECIFICATION = ? WHERE id = ?"),
                 {QString::fromLatin1(codes[i]), QStringLiteral("φ12'") , i + 1});
    }
    c().exec(QStringLiteral("UPDATE WIP_Main SET StopState = 'Y' WHERE id IN (3, 4)"));
    // Order 3 has two pause rows and order 4 has one, which separates lists with one row per order
    // from the list with one row per pause.
    c().exec(QStringLiteral("INSERT INTO WIP_Pause_detail (ID, MAIN_ID, PutPosition) VALUES (1, 3, 'A'), (2, 3, 'B'), (3, 4, 'C')"));
    // Runs the generated SQL with its bound values and joins the ids in the order the query
    // returns them, so the checks cover sorting as well as matching.
    auto ids = [&](WipPause::List list, const QString& column, const QString& text) {
        const auto [sql, values] = WipPause::ListQuery(c().dialect(), list, column, text);
        QStringList out;
        db::Query q = c().query(sql, values);
        while (q.next())
            out << QString::number(q.integer(QStringLiteral("id")));
        return out.join(QLatin1Char(','));
    };
    using L = WipPause::List;
    // B312 also contains the text, but order 3 is paused and therefore missing from the active
    // list.
    EXPECT_EQ(ids(L::Active, QStringLiteral("WIP_CODE"), QStringLiteral("12")), QStringLiteral("1,2"));
    EXPECT_EQ(ids(L::Paused, QStringLiteral("WIP_CODE"), QStringLiteral("12")), QStringLiteral("3"));
    EXPECT_EQ(ids(L::Paused, QStringLiteral("WIP_CODE"), QString()), QStringLiteral("3,4"));
    // Empty text means no filter. The Query list repeats order 3 for each of its pause rows, hence
    // 3,3,4.
    EXPECT_EQ(ids(L::Query, QStringLiteral("WIP_CODE"), QString()), QStringLiteral("3,3,4"));
    // The apostrophe in the search text must reach the database as data; pasted into the SQL it
    // would end the string literal.
    EXPECT_EQ(ids(L::Active, QStringLiteral("SPECIFICATION"), QStringLiteral("12'")), QStringLiteral("1,2"));
    // Any other title searches the item code.
    EXPECT_EQ(WipPause::SearchColumn(QStringLiteral("POR")), QStringLiteral("INV_ITEN_CODE"));
    // The item code of these orders is P1, so "12" finds nothing although their work-order codes
    // contain it.
    EXPECT_EQ(ids(L::Active, QStringLiteral("POR"), QStringLiteral("12")), QString());
    EXPECT_EQ(ids(L::Active, QStringLiteral("POR"), QStringLiteral("P")), QStringLiteral("1,2"));
}

} // namespace
