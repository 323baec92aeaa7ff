// Demand loaded into day buckets, open supply and stock taken by buckets, merged line lists
// and the confirmed-supply bookkeeping of an MRP run, on both databases.
#include "DmTest.h"
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpStop.h"
#include "planning/mrp/MrpSupply.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"

using namespace tarn;
using planning::MrpBucket;
using planning::MrpBucketStore;
using planning::MrpStop;
using planning::MrpSupply;

namespace {

// Loads demand, supply and stock rows into the database and checks what MrpSupply makes of them
// with the clock fixed at 10:00 on 4 March 2026. Independent demand goes through the working
// calendar into a bucket store, which is also written to MRP_ITEMS_Calculate. Receipts and stock
// are used up as they are taken, so a repeated call sees what the earlier ones left, and the order
// of calls within a test matters. Confirmed quantities are reset in the tables first, then booked
// in memory, and reach the tables when SaveAffirmQty runs.
const QDate SupplyToday(2026, 3, 4);
const QDateTime SupplySession(SupplyToday, QTime(10, 0));
// Flags run from Monday to Sunday. With every day working, the calendar moves no date, so bucket
// shifts in these tests come from the demand rules alone.
const TdmUpdata::WeekFlags EveryDay = {"Y", "Y", "Y", "Y", "Y", "Y", "Y"};

class MrpSupplyTest : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one has to
        // stop by itself before it touches the database.
        if (IsSkipped())
            return;
        test::SetSessionTime(*dm, SupplySession);
        dm->GlobalParams().SetSys710001(false);
        supply = std::make_unique<MrpSupply>(*dm, SupplySession);
        // The calendar must be in place before demand is loaded, because due dates are moved to
        // working days through it.
        supply->SetCalendar(EveryDay, {});
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, ITEM_SOURCE_TYPE, LOW_LEVEL_CODE) VALUES "
                                "(1, 'P-1', 'PO', 2), (2, 'W-2', 'WIP', 1), (3, 'S-3', 'SC', 3)"));
    }
    void demand(int item, int line, double qty, const QDateTime& due, const QString& comment = {})
    {
        // Each row carries the same reference value 1.5, so a bucket that merges several rows
        // shows whether the value is summed or kept.
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_DEMAND (INV_ITEM_ID, DEMAND_SOURCE_LINE_id, LINE_ITEM_QUANTITY, "
                                "REQUIREMENT_DATE, COMMENT, urgentNeed, refValue11) VALUES (?, ?, ?, ?, ?, 'N', 1.5)"),
                 {item, line, qty, due, comment});
    }
    void supplyRow(int id, int item, const QString& kind, int line, double qty, double received, int soLine = 0)
    {
        // The line number doubles as the header number. What is open is quantity less received,
        // and soLine 0 leaves the row without a sales order line.
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, "
                                "SUPPLY_LINE_ID, QUANTITY, QTY_RECEIVED, SoLineID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, item, kind, line, line, qty, received, soLine});
    }
    void poLine(int id, int item, double qty, double affirm = 0, int day = 1)
    {
        c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY, QTY_RECEIVED, MrpAffirmQty, "
                                "POR_RECEIVE_DATE) VALUES (?, 1, ?, ?, 0, ?, ?)"),
                 {id, item, qty, affirm, SupplySession.addDays(day)});
        // The order line gets a matching open supply row, tied to it by line id, so that a taken
        // receipt can be booked back on the order. The offset of 1000 keeps these ids clear of
        // those the tests pick themselves.
        supplyRow(1000 + id, item, QStringLiteral("PO"), id, qty, 0);
    }
    double affirmed(const QString& table, int id)
    {
        // A table name cannot be bound as a parameter, so it is put into the text; the id is
        // bound.
        return c().scalar(QStringLiteral("SELECT MrpAffirmQty FROM %1 WHERE id = ?").arg(table), {id}).toDouble();
    }
    // Built in SetUp because it needs the data module; it stays null in a skipped test.
    std::unique_ptr<MrpSupply> supply;
    MrpBucketStore store{1, SupplyToday, SupplySession, 2};
};

TEST_F(MrpSupplyTest, MergeIdList)
{
    struct Case { const char* a; const char* b; const char* merged; };
    // The left list keeps its order and ids it already holds are dropped from the right one. A
    // right-hand 0 adds nothing to a filled list, yet an empty left list takes the right one as it
    // stands, 0 included.
    const Case cases[] = {
        {"12,15", "15,18", "12,15,18"},
        {"", "0,5", "0,5"},
        {"7", "0", "7"},
        {"3", "", "3"},
        {"12,15", "12", "12,15"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(MrpSupply::MergeIdList(QString::fromLatin1(k.a), QString::fromLatin1(k.b)), QString::fromLatin1(k.merged))
            << k.a << " + " << k.b;
}

TEST_F(MrpSupplyTest, DemandLandsOnItsBuckets)
{
    demand(1, 12, 5, QDateTime(SupplyToday.addDays(1), QTime(0, 0)), QStringLiteral("急"));
    demand(1, 15, 2, QDateTime(SupplyToday.addDays(1), QTime(8, 0)));
    demand(2, 20, 7, QDateTime(SupplyToday.addDays(4), QTime(0, 0)));
    demand(3, 30, 3, QDateTime(SupplyToday.addDays(-5), QTime(9, 0)), QStringLiteral("迟"));
    demand(3, 30, 4, QDateTime(SupplyToday, QTime(16, 0)), QStringLiteral("迟"));
    demand(3, 31, 1, QDateTime(SupplyToday, QTime(8, 0)));
    demand(1, 40, 9, QDateTime(SupplyToday.addDays(11), QTime(0, 0))); // beyond 10 days
    supply->LoadIndepDemand(c(), store, 10, SupplyToday);

    const MrpBucket* tomorrow = store.Find(1, SupplyToday.addDays(4));
    ASSERT_NE(tomorrow, nullptr) << "tomorrow's demand moves three days on";
    // Both rows due tomorrow share one bucket: 5 + 2 = 7.
    EXPECT_EQ(tomorrow->indepDemand, 7);
    EXPECT_EQ(tomorrow->soLineIdStr, QStringLiteral("15,12"));
    EXPECT_EQ(tomorrow->description, QStringLiteral("P-1(5)急;"));
    // Two rows of 1.5 still give 1.5: the reference value is carried over, not added up.
    EXPECT_EQ(tomorrow->refValue[0], 1.5);
    EXPECT_EQ(tomorrow->wipCode, QStringLiteral("MS202603040001"));
    const MrpBucket* fourDays = store.Find(2, SupplyToday.addDays(4));
    ASSERT_NE(fourDays, nullptr) << "demand four days out stays";
    EXPECT_EQ(fourDays->indepDemand, 7);
    EXPECT_TRUE(fourDays->wipCode.isEmpty());
    const MrpBucket* late = store.Find(3, SupplyToday);
    ASSERT_NE(late, nullptr);
    // Overdue and same-day demand meet in today's bucket as gross requirement, 3 + 4 + 1 = 8, and
    // leave the independent demand at 0.
    EXPECT_EQ(late->grossReq, 8);
    EXPECT_EQ(late->indepDemand, 0);
    EXPECT_EQ(late->itemLlc, 3);
    EXPECT_EQ(late->soLineIdStr, QStringLiteral("31,30"));
    EXPECT_EQ(late->description, QStringLiteral("S-3(7)迟;"));
    EXPECT_EQ(late->wipCode, QStringLiteral("MW202603040001"));
    EXPECT_EQ(store.Count(), 3) << "demand beyond the horizon is not loaded";

    // Written at once.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = 1")).toInt(), 3);
    // Only item 3 has low-level code 3, so this sum reads back its single bucket.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SUM(GrossReq) FROM MRP_ITEMS_Calculate WHERE ITEM_LLC = 3")).toDouble(), 8);
}

TEST_F(MrpSupplyTest, DemandOnADayOffMovesToTheWorkingDayBefore)
{
    // Working Monday to Friday; 2026-03-14 is a Saturday, 03-13 the Friday before.
    supply->SetCalendar({"Y", "Y", "Y", "Y", "Y", "N", "N"}, {});
    demand(1, 1, 2, QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
    supply->LoadIndepDemand(c(), store, 20, SupplyToday);
    EXPECT_NE(store.Find(1, QDate(2026, 3, 13)), nullptr);

    // With no working day in the week there is no earlier day to move to, so the calendar is
    // refused when it is set, before any demand is read.
    EXPECT_THROW(supply->SetCalendar({"N", "N", "N", "N", "N", "N", "N"}, {}), MrpStop);
}

TEST_F(MrpSupplyTest, OpenSupplyIsConsumedByBuckets)
{
    supplyRow(1, 1, "PO", 11, 50, 10);
    // 50 ordered less 10 received leaves 40 open: the first call gets its 30, the second the last
    // 10, the third nothing.
    EXPECT_EQ(supply->ScheduledReceipts(c(), 1, "PO", 30), 30);
    EXPECT_EQ(supply->ScheduledReceipts(c(), 1, "PO", 30), 10);
    EXPECT_EQ(supply->ScheduledReceipts(c(), 1, "PO", 30), 0);
    EXPECT_EQ(supply->ScheduledReceipts(c(), 2, "WIP", 30), 0);
}

TEST_F(MrpSupplyTest, SupplyAndStockBySalesOrderLine)
{
    supplyRow(1, 1, "PO", 11, 5, 0, 12);
    supplyRow(2, 1, "PO", 12, 10, 0, 15);
    supplyRow(3, 2, "PO", 13, 5, 0, 12);
    int line = 0;
    QString list = QStringLiteral("12,15");
    EXPECT_EQ(supply->ScheduledReceiptsBySoLine(c(), 1, line, "PO", 8, list), 8);
    EXPECT_EQ(line, 15);
    EXPECT_EQ(list, QStringLiteral("12,15"));
    list = QStringLiteral("9,15");
    EXPECT_EQ(supply->ScheduledReceiptsBySoLine(c(), 1, line, "PO", 20, list), 7);
    EXPECT_EQ(list, QStringLiteral("15"));

    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, CUR_STATE) VALUES (1, 'I', '3'), (2, 'O', '3')"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, SoLineID, Qty_LotCanUse) "
                            "VALUES (1, 1, 1, 12, 4), (2, 1, 1, 12, 2), (3, 2, 1, 15, 9), (4, 1, 1, 15, 3)"));
    EXPECT_EQ(supply->OnHandBySoLines(c(), 1, QStringLiteral("12,15")), 9);
    EXPECT_EQ(supply->OnHandBySoLines(c(), 1, QStringLiteral("12,15")), 0) << "stock counts once per run";

    QString bad = QStringLiteral("12,1x");
    EXPECT_THROW(supply->ScheduledReceiptsBySoLine(c(), 2, line, "PO", 3, bad), MrpStop);
    EXPECT_EQ(bad, QStringLiteral("12,1x"));
    EXPECT_EQ(supply->cdsSR_Tatal_SoL.value({2, 12}), 5) << "nothing taken";
    EXPECT_THROW(supply->OnHandBySoLines(c(), 1, QStringLiteral("a")), MrpStop);
}

TEST_F(MrpSupplyTest, ConfirmedSupplyIsBookedLineByLine)
{
    poLine(1, 1, 30);
    poLine(2, 1, 40, 0, 2);
    poLine(3, 3, 10, 10);
    poLine(4, 2, 5);
    c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number, MrpAffirmQty) "
                            "VALUES (1, 'L1', 1, 6, 2)"));
    supply->ResetAffirmQty(c());
    EXPECT_EQ(affirmed("PO_LINE_ALL", 3), 0) << "no waiting plan: confirmed anew";
    supply->affirmSR = true;

    // Booking fills the lines in turn: 30 fills the first, the remaining 20 goes to the second,
    // which is received a day later.
    supply->BookSupplyAffirm("PO", 1, 50);
    EXPECT_EQ(supply->cdsPoAll.lines[0].mrpAffirmQty, 30);
    EXPECT_EQ(supply->cdsPoAll.lines[1].mrpAffirmQty, 20);
    // The second line goes from 20 to its full 40. With no room left on the item, the next booking
    // of 5 changes nothing.
    supply->BookSupplyAffirm("PO", 1, 20);
    EXPECT_EQ(supply->cdsPoAll.lines[1].mrpAffirmQty, 40);
    EXPECT_EQ(supply->supplyMarker.itemId, 1) << "the last line full: the item is used up";
    supply->BookSupplyAffirm("PO", 1, 5);
    EXPECT_EQ(supply->cdsPoAll.lines[1].mrpAffirmQty, 40);

    // Booking through a taken receipt.
    supplyRow(99, 3, "SC", 77, 10, 0);
    EXPECT_EQ(supply->ScheduledReceipts(c(), 3, "PO", 4), 4);
    supply->BookStockAffirm(1, 4);
    EXPECT_EQ(supply->SaveAffirmQty(c()), 4);
    EXPECT_EQ(affirmed("PO_LINE_ALL", 1), 30);
    EXPECT_EQ(affirmed("PO_LINE_ALL", 2), 40);
    EXPECT_EQ(affirmed("PO_LINE_ALL", 3), 4);
    EXPECT_EQ(affirmed("PO_LINE_ALL", 4), 0);
    EXPECT_EQ(affirmed("inv_warehouse_LOCATION", 1), 4);
    EXPECT_EQ(supply->SaveAffirmQty(c()), 0) << "nothing changed since";
}

TEST_F(MrpSupplyTest, AWaitingPlanKeepsEarlierConfirmations)
{
    poLine(1, 1, 30, 12);
    c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number, MrpAffirmQty) "
                            "VALUES (1, 'L1', 1, 6, 2)"));
    c().exec(QStringLiteral("INSERT INTO OM_SCHEDULE_MAIN (id) VALUES (1), (2)"));
    // Item 4 is the one that matters: plan 2 has an item at 'Y' and still one at 'N', so the 12
    // confirmed earlier survive the reset.
    c().exec(QStringLiteral("INSERT INTO OM_SCHEDULE_ITEMS (ID, MAIN_ID, opState) VALUES (1, 1, 'N'), (2, 2, 'Y'), "
                            "(3, 2, NULL), (4, 2, 'N')"));
    supply->ResetAffirmQty(c());
    EXPECT_EQ(affirmed("PO_LINE_ALL", 1), 12);
    EXPECT_EQ(affirmed("inv_warehouse_LOCATION", 1), 0) << "locations are always confirmed anew";
    supply->BookSupplyAffirm("PO", 1, 10);
    supply->SaveAffirmQty(c());
    EXPECT_EQ(affirmed("PO_LINE_ALL", 1), 22) << "the run adds to what was kept";

    // Plan 2 now has no 'N' item. The 'N' item of plan 1 is still there but does not keep the
    // confirmations by itself, so the 22 go back to 0.
    c().exec(QStringLiteral("UPDATE OM_SCHEDULE_ITEMS SET opState = 'Y' WHERE ID = 4"));
    supply->ResetAffirmQty(c());
    EXPECT_EQ(affirmed("PO_LINE_ALL", 1), 0);
}

} // namespace
