// The day buckets of an MRP run in memory and their one bulk write, on both databases.
#include "DmTest.h"
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpStop.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"

using namespace tarn;
using planning::MrpBucket;
using planning::MrpBucketStore;

namespace {

// The base day of the tests: days are counted from it, and the plan codes below carry it as
// 20260305.
const QDate March5(2026, 3, 5);

// GoogleTest builds a new fixture object for each test, so the store starts empty and row IDs
// begin at 1 again.
class MrpBuckets : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so the test must stop here
        // before it touches dm.
        if (IsSkipped())
            return;
        dm->GlobalParams().SetSys710001(false);
    }
    // The 7 is the run the rows are written under (MAIN_ID); the last argument, 2, comes back from
    // the table as createdBy. Nothing reaches the database before Write.
    MrpBucketStore store{7, March5, QDateTime(March5, QTime(10, 0)), 2};
};

// Post answers with a null pointer for a row it discards, here for ID 0 and ID -3. The row with ID
// 5 is kept, and its day is stored as midnight while Periods_Time keeps 14:30.
TEST_F(MrpBuckets, PostingDiscardsRowsWithoutIdAndCutsTheDay)
{
    struct Case { const char* name; int id; QDateTime day; bool kept; };
    const Case cases[] = {
        {"id 0", 0, QDateTime(March5, QTime(9, 0)), false},
        {"id -3", -3, QDateTime(March5, QTime(9, 0)), false},
        {"afternoon", 5, QDateTime(March5, QTime(14, 30)), true},
    };
    for (const Case& k : cases) {
        MrpBucket row;
        row.id = k.id;
        row.itemId = 11;
        row.periodsDate = k.day.date();
        row.periodsTime = k.day;
        EXPECT_EQ(store.Post(row) != nullptr, k.kept) << k.name;
    }
    // Must hold before going on: the queries below read a single value without a filter, which is
    // definite only with one row in the table.
    ASSERT_EQ(store.Count(), 1);
    store.Write(c());
    const QDateTime saved = db::ToDateTime(c().scalar(QStringLiteral("SELECT Periods_Date FROM MRP_ITEMS_Calculate")));
    EXPECT_EQ(saved, QDateTime(March5, QTime(0, 0)));
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT Periods_Time FROM MRP_ITEMS_Calculate"))),
              QDateTime(March5, QTime(14, 30)));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate WHERE ID <= 0")).toInt(), 0);
}

TEST_F(MrpBuckets, FoundByItemAndDayAndWrittenBackWhole)
{
    // The references are used again after further Append calls, so a growing store must leave its
    // rows at their addresses.
    MrpBucket& a = store.Append(11, March5);
    MrpBucket& b = store.Append(11, March5.addDays(2));
    store.Append(12, March5);
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(b.id, 2);
    EXPECT_EQ(store.Find(11, March5.addDays(2)), &b);
    // The day must match exactly; a day between two buckets of the item finds nothing.
    EXPECT_EQ(store.Find(11, March5.addDays(1)), nullptr);
    // A later (earlier-day) bucket of the item still comes first in day order.
    MrpBucket& early = store.Append(11, March5.addDays(-1));
    // The order is by day, not by ID: early (ID 4, March 4), then a (ID 1), then b (ID 2). The
    // bucket of item 12 stays out.
    const auto items = store.ItemBuckets(11);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], &early);
    EXPECT_EQ(items[2], &b);

    // Long lists and remarks are kept whole.
    QStringList ids;
    // 100 numbers of four digits and 99 commas make a text of 499 characters.
    for (int i = 1000; i < 1100; ++i)
        ids << QString::number(i);
    a.soLineIdStr = ids.join(',');
    // 400 characters outside Latin-1, which take 1200 bytes in UTF-8, so a limit counted in bytes
    // would show up too.
    a.description = QString(400, QChar(0x6599));
    a.indepDemand = 12.5;
    a.itemLlc = 3;
    a.urgentNeed = QStringLiteral("Y");
    a.refValue[5] = 9.25;
    {
        // The first Write runs inside the caller's transaction and the second below without one;
        // it has to work both ways.
        db::Transaction tx(c());
        store.Write(c());
        tx.commit();
    }
    // Another run's rows are left alone; the run's own rows are replaced on the next write.
    c().exec(QStringLiteral("INSERT INTO MRP_ITEMS_Calculate (ID, MAIN_ID) VALUES (900, 8)"));
    // Rows 1 to 4 are already stored from the first write. Adding without replacing would leave 8
    // rows for run 7 instead of 4.
    store.Write(c());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = 7")).toInt(), 4);

    MrpBucketStore again(7, March5, QDateTime(March5, QTime(10, 0)), 2);
    again.Load(c());
    EXPECT_EQ(again.Count(), 4);
    // The largest ID read becomes the last one given, so rows appended after a Load go on from 5.
    EXPECT_EQ(again.LastRowId(), 4);
    const MrpBucket* read = again.Find(11, March5);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->soLineIdStr, a.soLineIdStr);
    EXPECT_EQ(read->description, a.description);
    // 12.5 and 9.25 have exact binary forms, so they can be compared without a tolerance after the
    // round trip.
    EXPECT_EQ(read->indepDemand, 12.5);
    EXPECT_EQ(read->itemLlc, 3);
    EXPECT_EQ(read->refValue[5], 9.25);
    EXPECT_FALSE(read->calculated);
    EXPECT_EQ(read->createdBy, 2);
    // No level was set for this row, and the -1 it started with must survive the table instead of
    // turning into level 0.
    EXPECT_EQ(again.Find(12, March5)->itemLlc, -1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT MRP_CALCULATED FROM MRP_ITEMS_Calculate WHERE ID = 1")).toString(),
              QStringLiteral("N"));
}

TEST_F(MrpBuckets, RowsRemovedKeepTheCountersAndTheRestFound)
{
    // The rules are loaded before the first AssignPlanCode. The six purchase rows below then use
    // up the numbers 1 to 6.
    store.LoadPlanCodeRules(*dm, c());
    // Item 11 on days 0..5 with plan codes 1..6; item 12 on day 0.
    for (int d = 0; d < 6; ++d)
        store.AssignPlanCode(store.Append(11, March5.addDays(d)), QStringLiteral("PO"));
    store.Append(12, March5).grossReq = 4;
    store.Find(11, March5.addDays(1))->por = 3;
    // A copy of the text, to compare with after rows have been removed.
    const QString releaseCode = store.Find(11, March5.addDays(1))->wipCode;

    // One row dropped: the others are found as before, in their order.
    store.Remove(*store.Find(11, March5.addDays(2)));
    EXPECT_EQ(store.Count(), 6);
    EXPECT_EQ(store.Find(11, March5.addDays(2)), nullptr);
    ASSERT_NE(store.Find(11, March5.addDays(3)), nullptr);
    // Remaining rows are not renumbered: day 3 was the fourth row appended and keeps ID 4 after ID
    // 3 is gone.
    EXPECT_EQ(store.Find(11, March5.addDays(3))->id, 4);
    EXPECT_EQ(store.Find(12, March5)->grossReq, 4);
    // A row not held by the store changes nothing.
    MrpBucket stranger = *store.Find(11, March5);
    // The copy has the ID, item and day of a held row and still removes nothing, so Remove goes by
    // the row object itself and not by its key.
    store.Remove(stranger);
    EXPECT_EQ(store.Count(), 6);

    // The empty rows dropped at once: item 11 keeps its release only.
    EXPECT_EQ(store.RemoveIf([](const MrpBucket& r) { return r.grossReq == 0 && r.por == 0; }), 4);
    // Of the six rows, IDs 1, 4, 5 and 6 were empty and went; ID 2 has a release and ID 7 a
    // requirement. A condition that matches nothing returns 0 and leaves both.
    EXPECT_EQ(store.RemoveIf([](const MrpBucket&) { return false; }), 0);
    ASSERT_EQ(store.ItemBuckets(11).size(), 1u);
    EXPECT_EQ(store.ItemBuckets(11).front()->wipCode, releaseCode);
    std::vector<int> ids;
    for (const MrpBucket& r : store.Rows())
        ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<int>{2, 7}));

    // A row of a dropped day is a new row: the next ID and the next code, neither given again.
    MrpBucket& again = store.Append(11, March5.addDays(2));
    store.AssignPlanCode(again, QStringLiteral("PO"));
    // Seven IDs were given before, so this is 8, although the store held two rows. Counting rows
    // instead would give an ID twice.
    EXPECT_EQ(again.id, 8);
    EXPECT_TRUE(again.wipCode.endsWith(QStringLiteral("7"))) << qPrintable(again.wipCode);
    EXPECT_EQ(store.Find(11, March5.addDays(2)), &again);

    // Only the rows from a position on are looked at: the earlier empty row of item 13 stays,
    // the later ones go, and every row left is found where it is.
    store.Append(13, March5);
    // Four rows are held here (IDs 2, 7, 8, 9), so positions from 4 on cover just the three rows
    // appended next.
    const int from = store.Count();
    store.Append(13, March5.addDays(1));
    store.Append(12, March5.addDays(1)).grossReq = 1;
    store.Append(13, March5.addDays(2));
    EXPECT_EQ(store.RemoveIf([](const MrpBucket& r) { return r.itemId == 13; }, from), 2);
    ASSERT_NE(store.Find(13, March5), nullptr);
    EXPECT_EQ(store.Find(13, March5.addDays(1)), nullptr);
    // This row stood between two removed ones and moves up from position 5 to 4, so the lookup by
    // item and day must follow it.
    ASSERT_NE(store.Find(12, March5.addDays(1)), nullptr);
    EXPECT_EQ(store.Find(12, March5.addDays(1))->grossReq, 1);
    EXPECT_EQ(store.ItemBuckets(12).size(), 2u);
    EXPECT_EQ(store.ItemBuckets(13).size(), 1u);

    store.Write(c());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = 7")).toInt(), 5);
}

// Items 100 to 149 over days 0 to 9, the last day with 20 items, so no item and day repeat. The
// sum, 0 + 1 + ... + 469 = 110215, shows a row lost and another written twice, which the count
// alone would miss.
TEST_F(MrpBuckets, ManyRowsInBatches)
{
    for (int i = 0; i < 470; ++i)
        store.Append(100 + i % 50, March5.addDays(i / 50)).grossReq = i;
    store.Write(c());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = 7")).toInt(), 470);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SUM(GrossReq) FROM MRP_ITEMS_Calculate")).toDouble(), 469 * 470 / 2);
}

// A code is the prefix, the run's day and a number padded to code_len: MP, 20260305 and 0001. The
// type is matched without regard to case, SC and CSM draw from one counter, and WIP gets no code.
TEST_F(MrpBuckets, PlanCodesPerRuleWithRunCounters)
{
    // The stored last number 40 must have no effect: the run counts from 1 and leaves the 40 as it
    // is.
    c().exec(QStringLiteral("UPDATE tblcode_publish SET code_prefix = 'MP', code_len = 4, last_code_num = 40 WHERE id = 2"));
    c().exec(QStringLiteral("UPDATE tblcode_publish SET code_prefix = 'MW', code_len = 3 WHERE id = 3"));
    store.LoadPlanCodeRules(*dm, c());
    struct Case { const char* name; QString type; QString code; };
    const Case cases[] = {
        {"purchased", "PO", "MP202603050001"},
        {"subcontracted", "SC", "MW20260305001"},
        {"purchased again", "po", "MP202603050002"},
        {"customer-supplied", "CSM", "MW20260305002"},
        {"made in house", "WIP", ""},
    };
    for (const Case& k : cases) {
        // Count grows by one per pass, which gives each row a day of its own.
        MrpBucket& row = store.Append(1, March5.addDays(store.Count()));
        store.AssignPlanCode(row, k.type);
        EXPECT_EQ(row.wipCode, k.code) << k.name;
    }
    MrpBucket& coded = store.Append(1, March5.addDays(20));
    coded.wipCode = QStringLiteral("KEEP");
    store.AssignPlanCode(coded, QStringLiteral("PO"));
    // A row that already has a code keeps it.
    EXPECT_EQ(coded.wipCode, QStringLiteral("KEEP"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT last_code_num FROM tblcode_publish WHERE id = 2")).toInt(), 40);

    // The run read back (the netting after the extraction) goes on after the codes given.
    store.Write(c());
    MrpBucketStore again(7, March5, QDateTime(March5, QTime(11, 0)), 2);
    again.LoadPlanCodeRules(*dm, c());
    // Load finds the highest numbers in the codes it reads, so purchase goes on with 0003 and the
    // shared counter with 003. The text KEEP does not disturb this.
    again.Load(c());
    MrpBucket& next = again.Append(2, March5);
    again.AssignPlanCode(next, QStringLiteral("PO"));
    EXPECT_EQ(next.wipCode, QStringLiteral("MP202603050003"));
    MrpBucket& nextOther = again.Append(3, March5);
    again.AssignPlanCode(nextOther, QStringLiteral("SC"));
    EXPECT_EQ(nextOther.wipCode, QStringLiteral("MW20260305003"));

    c().exec(QStringLiteral("DELETE FROM tblcode_publish WHERE id = 3"));
    MrpBucketStore other(8, March5, QDateTime(March5, QTime(10, 0)), 2);
    // Without the rule row for id 3 the load stops the run by an exception instead of leaving
    // orders without codes.
    EXPECT_THROW(other.LoadPlanCodeRules(*dm, c()), planning::MrpStop);
}

TEST_F(MrpBuckets, SeededLockRowsAndTables)
{
    EXPECT_EQ(dm->GetSysState(3201), 8);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM Tarnsys_state WHERE id = 3202 AND curState = 0")).toInt(), 1);
    c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID) VALUES (1)"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT Has_Change_Other FROM MRP_MAIN WHERE ID = 1")).toString(), "N");
    // The same ID under two runs must be accepted, as requisition lines are numbered within their
    // run.
    c().exec(QStringLiteral("INSERT INTO MRP_PO_Requisition_ALL (ID, MAIN_ID) VALUES (1, 1), (1, 2)"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_PO_Requisition_ALL WHERE UPDATE_TO_NEXT = 'N'")).toInt(), 2);
    // The IDs differ but kind, header and line are the same: one source line may stand in the
    // supply table only once.
    EXPECT_ANY_THROW(c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, SUPPLY_KIND, SUPPLY_HEADER_ID, "
                                             "SUPPLY_LINE_ID) VALUES (1, 'PO', 1, 1), (2, 'PO', 1, 1)")));
    for (const char* table : {"PO_LINE_ALL", "SC_LINE_ALL", "WIP_Main", "inv_warehouse_LOCATION"})
        EXPECT_TRUE(c().columnExists(QString::fromLatin1(table), QStringLiteral("MrpAffirmQty"))) << table;
}

} // namespace
