// Quantities on locations and lots, the stock-in validation, the location suggestion and the
// clean-ups, on both databases.
#include "StockFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "shared/KeyBlockReservation.h"
#include "shared/StockDocs.h"
#include "shared/TLanguageFile.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace tarn;

namespace {

// Checks how TdmUpdata and the posting functions change stock, by seeding locations, documents and
// lines through the fixture's helpers, calling the data module and reading the columns back.
// Results travel as codes, 0 for done and negative for refused, and as messages recorded by the
// scripted operator. The database is the state shared within a test, so table-driven tests empty
// the location and line tables before each case. Where two clients compete, the second has its own
// TdmUpdata on its own connection, so that its transaction is separate from that of the first.
class Stock : public test::StockTest {};

// Runs one take per case against L1, which carries two open lots of 6 and 4. The lots close when
// the take empties the location and otherwise keep their quantities: a partial take of 5 leaves
// them at 6 and 4, because reducing a single lot is the work of ConsumeLot.
TEST_F(Stock, TakeFromLocationCases)
{
    struct Case {
        const char* name;
        double onHand, degree;
        const char* itemClass;
        double take;
        int result;
        double onHandAfter, degreeAfter;
        bool lotsClosed;
    };
    // A class 2 take lowers DegreeQty along with the on-hand and stops at 0: 10 on hand with 3
    // degraded, less 5, gives 5 and 0, while 8 degraded gives 3. A class 1 take of 5 leaves the 3
    // degraded alone. A rest of 0.000005 stays in the row but already counts as empty, so the lots
    // close.
    const Case cases[] = {
        {"exactly the on-hand", 10, 0, "1", 10, 0, 0, 0, true},
        {"just under the on-hand", 10, 0, "1", 10 - 0.000005, 0, 0.000005, 0, true},
        {"more than on hand", 10, 4, "1", 10.5, -1, 10, 4, false},
        {"class 2 above DegreeQty", 10, 3, "2", 5, 0, 5, 0, false},
        {"class 2 within DegreeQty", 10, 8, "2", 5, 0, 5, 3, false},
        {"class 1 leaves DegreeQty", 10, 3, "1", 5, 0, 5, 3, false},
        {"class 2 clamps DegreeQty to the rest", 10, 9, "2", 1, 0, 9, 8, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM inv_warehouse_LOCATION"));
        c().exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail"));
        location(QStringLiteral("L1"), 7, k.onHand, k.degree);
        const int in = doc(QStringLiteral("I"));
        const int lot1 = line(in, 7, QStringLiteral("L1"), 6, 6);
        const int lot2 = line(in, 7, QStringLiteral("L1"), 4, 4);
        EXPECT_EQ(dm->TakeFromLocation(QStringLiteral("L1"), QString::fromLatin1(k.itemClass), k.take), k.result);
        // The tolerance has to stay far below 0.000005, or the second case could not tell the tiny
        // rest from a location set to 0.
        EXPECT_NEAR(locValue(QStringLiteral("L1"), QStringLiteral("current_Number")), k.onHandAfter, 1e-12);
        EXPECT_NEAR(locValue(QStringLiteral("L1"), QStringLiteral("DegreeQty")), k.degreeAfter, 1e-12);
        EXPECT_EQ(lotOpen(lot1), k.lotsClosed ? 0 : 6);
        EXPECT_EQ(lotOpen(lot2), k.lotsClosed ? 0 : 4);
    }
    // A location without a row is refused with the same -1 as a shortage, so the code alone does
    // not tell a caller which of the two happened.
    EXPECT_EQ(dm->TakeFromLocation(QStringLiteral("NOWHERE"), QStringLiteral("1"), 1), -1);
}

// The refusal has to be an ordinary result and not a failed statement left standing in the
// transaction: PostgreSQL rejects further statements after an error until a rollback, and then the
// later take and the commit would fail.
TEST_F(Stock, ARefusedTakeLeavesTheCallersTransactionUsable)
{
    location(QStringLiteral("L1"), 7, 5);
    location(QStringLiteral("L2"), 0, 0);
    db::Transaction tx(c());
    EXPECT_EQ(dm->PutItemOnLocation(QStringLiteral("L2"), 7, QStringLiteral("1"), QStringLiteral("PCS"), 3), 0);
    // 6 is more than the 5 on hand. The put before it and the take of 2 after it must both survive
    // the commit, which gives 3 on each location.
    EXPECT_EQ(dm->TakeFromLocation(QStringLiteral("L1"), QStringLiteral("1"), 6), -1);
    EXPECT_EQ(dm->TakeFromLocation(QStringLiteral("L1"), QStringLiteral("1"), 2), 0);
    tx.commit();
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("current_Number")), 3);
    EXPECT_EQ(locValue(QStringLiteral("L2"), QStringLiteral("current_Number")), 3);
}

// Guards the check and the deduction against a concurrent take. If the second client judged the 10
// it could see before the first commit, both takes of 6 would pass and the location would be
// overdrawn by 2.
TEST_F(Stock, TwoClientsTakingAtOnceNeverOverdraw)
{
    location(QStringLiteral("L1"), 7, 10);
    db::Transaction first(c());
    ASSERT_EQ(dm->TakeFromLocation(QStringLiteral("L1"), QStringLiteral("1"), 6), 0);
    // A second client takes 6 as well while the first has not committed: it waits for the
    // first and then finds 4.
    int second = 0;
    std::thread other([&] {
        test::ScriptedOperator otherOp;
        TdmUpdata otherDm(otherOp, QDir::tempPath());
        // The separate connection is essential: on the first client's connection the take would
        // belong to the same transaction and would not have to wait.
        otherDm.AttachConnection(db->connect());
        second = otherDm.TakeFromLocation(QStringLiteral("L1"), QStringLiteral("1"), 6);
    });
    // Gives the other thread time to reach its take while the first is still uncommitted. A slow
    // start does not change the expected result, since a take that begins after the commit finds 4
    // as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    first.commit();
    // The join comes before the read of second, which the other thread writes without any other
    // synchronisation.
    other.join();
    EXPECT_EQ(second, -1);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("current_Number")), 4);
}

TEST_F(Stock, PutReserveAndInspectionResults)
{
    location(QStringLiteral("L1"), 0, 2, 1);
    location(QStringLiteral("L2"));
    // L1 starts with 2 on hand, 1 of them degraded, and no item. A class 2 put of 3 raises both
    // quantities, to 5 and 4, and gives the location its item.
    EXPECT_EQ(dm->PutItemOnLocation(QStringLiteral("L1"), 9, QStringLiteral("2"), QStringLiteral("KG"), 3), 0);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("current_Number")), 5);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("DegreeQty")), 4);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("ITEM_ID")), 9);
    EXPECT_EQ(dm->PutItemOnLocation(QStringLiteral("NOWHERE"), 9, QStringLiteral("1"), QStringLiteral("KG"), 3), -1);

    // Received for inspection: incoming, not on hand.
    EXPECT_EQ(dm->ReserveLocationIn(QStringLiteral("L1"), 9, 55, 10, QStringLiteral("KG"), QStringLiteral("PO")), 0);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("current_Number")), 5);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("Source_Input_num")), 10);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("Source_doc_lineID")), 55);

    // Inspection: 8 of 10 accepted, 1 degraded, on the same location.
    dm->AddLocationStock(QStringLiteral("L1"), QStringLiteral("1"), 8, -10);
    // The call before this one moved 8 into stock and took 10 off the incoming goods, so 5 became
    // 13 and 10 became 0. This one adds 1 in class 2, which counts in both quantities: 14 on hand
    // and 5 degraded.
    dm->AddLocationStock(QStringLiteral("L1"), QStringLiteral("2"), 1, 0);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("current_Number")), 14);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("Source_Input_num")), 0);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("DegreeQty")), 5);
    // Neither quantity goes below 0.
    dm->AddLocationStock(QStringLiteral("L1"), QStringLiteral("1"), -100, -5);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("current_Number")), 0);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("Source_Input_num")), 0);

    EXPECT_EQ(dm->ReserveLocationIn(QStringLiteral("L1"), 9, 56, 6, QStringLiteral("KG"), QStringLiteral("PO")), 0);
    // The two quantities are separate and signed: 6 is added to the stock of L2 and -6 is applied
    // to the incoming goods of L1. The target also takes over the item.
    EXPECT_EQ(dm->MoveIncomingToStock(QStringLiteral("L1"), QStringLiteral("L2"), 6, -6, 9, QStringLiteral("1")), 0);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("Source_Input_num")), 0);
    EXPECT_EQ(locValue(QStringLiteral("L2"), QStringLiteral("current_Number")), 6);
    EXPECT_EQ(locValue(QStringLiteral("L2"), QStringLiteral("ITEM_ID")), 9);

}

// Tries to put item 9 on a location last used by the holder. Another item blocks it while it has
// stock, incoming goods or an open lot of a posted document there; the ITEM_ID left behind on an
// empty location does not block, and a successful put overwrites it.
TEST_F(Stock, ALocationHoldsOneItem)
{
    item(7, QStringLiteral("X1"));
    item(9, QStringLiteral("P1"));
    struct Case {
        const char* name;
        int holder;
        double onHand, incoming, lotOpen;
        const char* lotState;
        bool taken;
    };
    // The two lot cases differ in the document state alone: 5 open in state 3 block the location
    // even with nothing on hand, while the same 5 under a NEW document do not.
    const Case cases[] = {
        {"empty, no item", 0, 0, 0, 0, "3", true},
        {"the same item", 9, 4, 0, 4, "3", true},
        {"another item's stock", 7, 5, 0, 0, "3", false},
        {"another item's incoming goods", 7, 0, 3, 0, "3", false},
        {"another item's open lot on an empty location", 7, 0, 0, 5, "3", false},
        {"another item's lot of an unposted document", 7, 0, 0, 5, "NEW", true},
        {"another item, run empty", 7, 0, 0, 0, "3", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM inv_warehouse_LOCATION"));
        c().exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail"));
        location(QStringLiteral("F1"), k.holder, k.onHand, 0, k.incoming);
        if (k.lotOpen > 0)
            line(doc(QStringLiteral("I"), QString::fromLatin1(k.lotState)), k.holder, QStringLiteral("F1"), k.lotOpen, k.lotOpen);
        EXPECT_EQ(dm->PutItemOnLocation(QStringLiteral("F1"), 9, QStringLiteral("1"), QStringLiteral("PCS"), 6), k.taken ? 0 : -1);
        EXPECT_EQ(locValue(QStringLiteral("F1"), QStringLiteral("ITEM_ID")), k.taken ? 9 : k.holder);
        // A refused put must leave the quantity as it was: 5 of another item stay 5, whereas the
        // same item's 4 become 10.
        EXPECT_DOUBLE_EQ(locValue(QStringLiteral("F1"), QStringLiteral("current_Number")), k.onHand + (k.taken ? 6 : 0));
        // The holder is asked for after the put, from the view of item 9. It is empty when item 9
        // may use the location, including when item 9 itself now lies there, and names the other
        // item when the put was refused.
        EXPECT_EQ(dm->LocationHolder(QStringLiteral("F1"), 9).isEmpty(), k.taken);
        // Goods for inspection follow the same rule, and so do the inspected goods moved there.
        EXPECT_EQ(dm->ReserveLocationIn(QStringLiteral("F1"), 9, 1, 2, QStringLiteral("PCS"), QStringLiteral("PO")), k.taken ? 0 : -1);
        // F0 has no row here and nothing is to be deducted from it, so the result depends on the
        // target F1 alone.
        EXPECT_EQ(dm->MoveIncomingToStock(QStringLiteral("F0"), QStringLiteral("F1"), 1, 0, 9, QStringLiteral("1")), k.taken ? 0 : -1);
    }
    // The last case left F1 with item 9, so asking on behalf of item 7 returns the code and name
    // of the item in the way, the text used in the refusal message.
    EXPECT_EQ(dm->LocationHolder(QStringLiteral("F1"), 7), QStringLiteral("P1 Item P1"));
}

// Both documents are prepared before either is posted, so a check made during preparation would
// let both through. The posting itself has to look at the location again.
TEST_F(Stock, TwoPostingsOntoOneEmptyLocation)
{
    item(7, QStringLiteral("X1"));
    item(9, QStringLiteral("P1"));
    location(QStringLiteral("F1"));
    test::ScriptedOperator otherOp;
    TdmUpdata other(otherOp, programDir());
    other.AttachConnection(db->connect());
    // The refusal text is produced by the second session, which therefore needs the message file
    // that the fixture's session uses.
    other.LanguageFile().SetMessageFile(dm->LanguageFile().MessageFile());
    // Two stock-in documents, each prepared while F1 was empty.
    const auto prepared = [&](TdmUpdata& session, int itemId, const QString& code, double qty) {
        db::DataSet lines;
        // The condition matches no row, so the data set gets the table's columns without any data,
        // and the line appended to it exists in memory.
        lines.load(session.Data_01(), QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));
        const int r = lines.appendRow();
        SetCell(lines, r, "ITEM_ID", itemId);
        SetCell(lines, r, "ITEM_CODE", code);
        SetCell(lines, r, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("F1"));
        SetCell(lines, r, "Trans_QUANTITY", qty);
        SetCell(lines, r, "UNIT_OF_ISSUE", QStringLiteral("PCS"));
        return lines;
    };
    db::DataSet first = prepared(*dm, 7, QStringLiteral("X1"), 5);
    db::DataSet second = prepared(other, 9, QStringLiteral("P1"), 6);
    QString failure;
    {
        db::Transaction tx(c());
        ASSERT_TRUE(PostStockIn(*dm, first, failure));
        tx.commit();
    }
    {
        db::Transaction tx(other.Data_01());
        EXPECT_FALSE(PostStockIn(other, second, failure));
        // Committing after the refusal shows that the posting left nothing behind to be committed:
        // F1 is still expected to hold 5 of item 7.
        tx.commit();
    }
    // The message names the line by item code and a number counted from 1, so row 0 appears as
    // (1), followed by the location and the item that holds it.
    EXPECT_EQ(failure, msg(QStringLiteral("dmUpdata"), QStringLiteral("err027"))
                           .arg(QStringLiteral("P1 (1)"), QStringLiteral("F1"), QStringLiteral("X1 Item X1")));
    EXPECT_EQ(locValue(QStringLiteral("F1"), QStringLiteral("ITEM_ID")), 7);
    EXPECT_DOUBLE_EQ(locValue(QStringLiteral("F1"), QStringLiteral("current_Number")), 5);
    // A posted line receives its open lot quantity in the data set; the refused one must not, or
    // the caller could save a lot for goods that are not there.
    EXPECT_DOUBLE_EQ(CellNum(second, 0, "Qty_LotCanUse"), 0);
}

// Another client puts 3 of P1 on the empty F1 and has not committed when this client's
// one-line stock-in of 5 X1 onto F1 starts. The posting waits for the other (for the row on
// PostgreSQL, for the file on SQLite), then finds F1 holding P1 and is refused: F1 holds the
// other client's 3 alone.
TEST_F(Stock, AStockInThatWaitedForAnotherClientsPutIsRefused)
{
    item(7, QStringLiteral("X1"));
    item(9, QStringLiteral("P1"));
    location(QStringLiteral("F1"));
    // Tells the main thread that the put has been made but not committed. Without it the posting
    // could run first and find F1 empty.
    std::promise<void> putDone;
    // Atomic because one thread spins on it while the other sets it.
    std::atomic<bool> posting{false};
    // -2 is neither the success nor the refusal expected of a put, so a thread that failed before
    // its put shows up in the check at the end.
    int otherPut = -2;
    std::thread other([&] {
        test::ScriptedOperator otherOp;
        TdmUpdata otherDm(otherOp, QDir::tempPath());
        otherDm.AttachConnection(db->connect());
        db::Connection& oc = otherDm.Data_01();
        try {
            db::Transaction tx(oc);
            otherPut = otherDm.PutItemOnLocation(QStringLiteral("F1"), 9, QStringLiteral("1"), QStringLiteral("PCS"), 3);
            putDone.set_value();
            while (!posting)
                std::this_thread::yield();
            // Commit once this client waits: PostgreSQL shows the wait; SQLite does not, so the
            // other client gives it a moment (a posting that had not started yet is refused all
            // the same).
            if (oc.dialect().isPostgres()) {
                // Counts the sessions of this database that wait for a lock. The loop gives up
                // after 1000 rounds of 20 ms, about 20 seconds, so a posting that does not block
                // ends in a commit and not in an endless wait.
                for (int i = 0; i < 1000 && oc.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                                                     "current_database() AND wait_event_type = 'Lock'"))
                                                  .toInt()
                                                  == 0;
                     ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            tx.commit();
        } catch (const db::DbError& e) {
            // An exception leaving a thread's function would end the whole test program, so a
            // database error is recorded as a failure of this test.
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    putDone.get_future().wait();
    db::DataSet lines;
    lines.load(c(), QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));
    const int r = lines.appendRow();
    SetCell(lines, r, "ITEM_ID", 7);
    SetCell(lines, r, "ITEM_CODE", QStringLiteral("X1"));
    SetCell(lines, r, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("F1"));
    SetCell(lines, r, "Trans_QUANTITY", 5.0);
    SetCell(lines, r, "UNIT_OF_ISSUE", QStringLiteral("PCS"));
    QString failure;
    bool posted = true;
    // Must be set before the posting call. That call can block until the other client commits, and
    // the other client commits only after seeing this flag, so setting it afterwards would leave
    // both waiting.
    posting = true;
    try {
        posted = PostStockIn(*dm, lines, failure);
    } catch (const db::DbError& e) {
        // Catching the error here keeps the join below reachable; destroying a thread that was not
        // joined ends the program. posted then stays true and the check on it fails too.
        ADD_FAILURE() << e.message().toStdString();
    }
    other.join();
    EXPECT_EQ(otherPut, 0);
    EXPECT_FALSE(posted);
    EXPECT_EQ(failure, msg(QStringLiteral("dmUpdata"), QStringLiteral("err027"))
                           .arg(QStringLiteral("X1 (1)"), QStringLiteral("F1"), QStringLiteral("P1 Item P1")));
    EXPECT_EQ(locValue(QStringLiteral("F1"), QStringLiteral("ITEM_ID")), 9);
    EXPECT_DOUBLE_EQ(locValue(QStringLiteral("F1"), QStringLiteral("current_Number")), 3);
}

// Adding 0.1 three times in binary gives 0.30000000000000004, so the exact comparisons here hold
// only if the quantities are rounded when they are stored. Replacing them with a tolerance would
// make the test pointless.
TEST_F(Stock, StoredQuantitiesCarryNoBinaryNoise)
{
    location(QStringLiteral("L1"), 7, 0);
    location(QStringLiteral("L2"), 7, 2000);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(dm->PutItemOnLocation(QStringLiteral("L1"), 7, QStringLiteral("2"), QStringLiteral("PCS"), 0.1), 0);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("current_Number")), 0.3);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("DegreeQty")), 0.3);
    ASSERT_EQ(dm->TakeFromLocation(QStringLiteral("L2"), QStringLiteral("1"), 1.6), 0);
    ASSERT_EQ(dm->TakeFromLocation(QStringLiteral("L2"), QStringLiteral("1"), 0.0001), 0);
    // 2000 less 1.6 less 0.0001. The large start value together with the small take shows that
    // rounding does not swallow the fourth decimal place.
    EXPECT_EQ(locValue(QStringLiteral("L2"), QStringLiteral("current_Number")), 1998.3999);
    const int lot = line(doc(QStringLiteral("I")), 7, QStringLiteral("L2"), 10, 10);
    double taken = 0;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(dm->ConsumeLot(lot, taken, 0.7), 0);
    // Three takes of 0.7 from 10 leave 7.9, so lots follow the same rounding as locations.
    EXPECT_EQ(lotOpen(lot), 7.9);
}

// ConsumeLot takes the smaller of the request and the open quantity and reports it in taken. A
// short lot still returns 0, so a caller has to compare taken with what it asked for; -1 is kept
// for a lot that does not exist.
TEST_F(Stock, ConsumeLotTakesWhatTheLotHas)
{
    location(QStringLiteral("L1"), 7, 10);
    const int in = doc(QStringLiteral("I"));
    const int lot = line(in, 7, QStringLiteral("L1"), 10, 3);
    const int empty = line(in, 7, QStringLiteral("L1"), 10, 0);
    double taken = -1;
    // 3 are open and 5 are asked for, so 3 are taken. The start value of -1 shows that taken was
    // really written.
    EXPECT_EQ(dm->ConsumeLot(lot, taken, 5), 0);
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(lotOpen(lot), 0);
    EXPECT_EQ(dm->ConsumeLot(empty, taken, 5), 0);
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(lotOpen(empty), 0);
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 8 WHERE id = ?"), {lot});
    EXPECT_EQ(dm->ConsumeLot(lot, taken, 5), 0);
    EXPECT_EQ(taken, 5);
    EXPECT_EQ(lotOpen(lot), 3);
    EXPECT_EQ(dm->ConsumeLot(999999, taken, 5), -1);
    // taken held 5 from the call before, so the missing lot has to reset it; a caller adding up
    // taken would otherwise count goods twice.
    EXPECT_EQ(taken, 0);
}

// Walks through the results of the validation: 0 to go on, -1 refused, -2 nothing left to post and
// -3 a line without location. It judges the data sets passed in, so after each change made by SQL
// they are loaded again.
TEST_F(Stock, ValidateStockDoc)
{
    const QString lineSql = QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE doc_ID = ? ORDER BY id");
    const QString headSql = QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE ID = ?");
    db::DataSet header, lines;
    int row = 0;

    // Only dropped lines: the document goes, without a message.
    int d = doc(QStringLiteral("I"), QStringLiteral("NEW"));
    line(d, 7, QStringLiteral("A1"), 5);
    // The statement has no condition because this document's line is the only one in the table at
    // this point.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET opState = 'N'"));
    header.load(c(), headSql, {d});
    lines.load(c(), lineSql, {d});
    EXPECT_EQ(dm->ValidateStockDoc(header, row, lines), -2);
    EXPECT_EQ(header.rowCount(), 0);
    EXPECT_TRUE(op.shown().empty());

    // Two items on A1: the location list before MSG023.
    d = doc(QStringLiteral("I"));
    // The document must not count as posted, or the check would end with MSG020 before it looked
    // at the locations.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '' WHERE ID = ?"), {d});
    // 'N' marks the lines as still to be posted; setting it to 'Y' further down leaves the
    // document with nothing to post. A1 gets items 7 and 8 and is reported, B1 has a single item
    // and is not.
    for (int id : {line(d, 7, QStringLiteral("A1"), 5), line(d, 8, QStringLiteral("A1"), 2), line(d, 7, QStringLiteral("B1"), 1)})
        c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Has_Change_Other = 'N' WHERE id = ?"), {id});
    header.load(c(), headSql, {d});
    lines.load(c(), lineSql, {d});
    row = 0;
    EXPECT_EQ(dm->ValidateStockDoc(header, row, lines), -1);
    ASSERT_EQ(op.shown().size(), 1u);
    // Each reported location is preceded by a comma, so the text starts with one even for a single
    // location.
    EXPECT_EQ(op.texts().back(), QStringLiteral(",A1") + msg(QStringLiteral("dmUpdata"), QStringLiteral("MSG023")));

    // One item twice on a location passes; a line to post without location gives -3.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET ITEM_ID = 7 WHERE doc_ID = ?"), {d});
    lines.load(c(), lineSql, {d});
    EXPECT_EQ(dm->ValidateStockDoc(header, row, lines), 0);
    // All lines carry item 7 by now, so the quantity of 1 is what picks out the former B1 line.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET WAREHOUSE_AREA_LOCATION_CODE = '' "
                            "WHERE doc_ID = ? AND ITEM_ID = 7 AND Trans_QUANTITY = 1"),
             {d});
    lines.load(c(), lineSql, {d});
    EXPECT_EQ(dm->ValidateStockDoc(header, row, lines), -3);
    EXPECT_EQ(op.texts().back(), msg(QStringLiteral("dmUpdata"), QStringLiteral("MSG021")));

    // Nothing to post: the lines are deleted in the database, MSG022.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Has_Change_Other = 'Y' WHERE doc_ID = ?"), {d});
    lines.load(c(), lineSql, {d});
    // The same -2 as for the dropped lines at the start, but this time with a message, so the code
    // alone does not say whether the operator was told.
    EXPECT_EQ(dm->ValidateStockDoc(header, row, lines), -2);
    EXPECT_EQ(op.texts().back(), msg(QStringLiteral("dmUpdata"), QStringLiteral("MSG022")));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {d}).toInt(), 0);

    // Posted already, or never saved.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '2' WHERE ID = ?"), {d});
    header.load(c(), headSql, {d});
    row = 0;
    EXPECT_EQ(dm->ValidateStockDoc(header, row, lines), -1);
    EXPECT_EQ(op.texts().back(), msg(QStringLiteral("dmUpdata"), QStringLiteral("MSG020")));
    // The header still carries state '2', yet the message changes to MSG019: a missing ID is
    // judged before the state.
    header.setValue(0, QStringLiteral("ID"), 0);
    EXPECT_EQ(dm->ValidateStockDoc(header, row, lines), -1);
    EXPECT_EQ(op.texts().back(), msg(QStringLiteral("dmUpdata"), QStringLiteral("MSG019")));
}

TEST_F(Stock, SuggestLocationsAndFreeLocationForItem)
{
    // With a prefix of 4 the code ABCD0007 splits into ABCD and the number 7, which leads to
    // location ABCD07. The loop below creates ABCD01 to ABCD12, padded to two digits to match.
    dm->GlobalParams().SetItemCodePrefixLength(4);
    for (int i = 1; i <= 12; ++i)
        location(QStringLiteral("ABCD%1").arg(i, 2, 10, QLatin1Char('0')));
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 5, ITEM_ID = 3 WHERE CODE = 'ABCD08'"));

    QString loc;
    dm->FreeLocationForItem(QStringLiteral("ABCD0007"), loc);
    EXPECT_EQ(loc, QStringLiteral("ABCD07"));
    dm->FreeLocationForItem(QStringLiteral("ABCD0008"), loc);
    // ABCD08 is occupied, and the result is emptied: loc still held ABCD07 from the call before
    // and must not pass for an answer. A code without a number after the prefix ends the same way.
    EXPECT_EQ(loc, QString());
    dm->FreeLocationForItem(QStringLiteral("ABCDxx"), loc);
    EXPECT_EQ(loc, QString());

    // Never received: the item code's location.
    loc.clear();
    double qty = -1;
    dm->SuggestLocations(1, QStringLiteral("ABCD0007"), loc, qty);
    EXPECT_EQ(loc, QStringLiteral("ABCD07"));

    // The newest lot was moved: where it went is tried first; with 711001 off only empty
    // locations count.
    const int in = doc(QStringLiteral("I"));
    line(in, 3, QStringLiteral("ABCD01"), 5, 5, QStringLiteral("1"), 0, QStringLiteral("2024-01-01 08:00:00"));
    const int moved = line(in, 3, QStringLiteral("ABCD02"), 5, 5, QStringLiteral("1"), 0, QStringLiteral("2024-02-01 08:00:00"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET UTG_WHL_LOCATION_CODE = 'ABCD08' WHERE id = ?"),
             {moved});
    loc.clear();
    dm->GlobalParams().SetSys711001(true);
    // The February lot is the newer one and was moved from ABCD02 to ABCD08, where 5 of item 3
    // lie. With the setting on, that stocked location is acceptable and its quantity comes back in
    // qty.
    dm->SuggestLocations(3, QStringLiteral("ABCD0003"), loc, qty);
    EXPECT_EQ(loc, QStringLiteral("ABCD08"));
    EXPECT_EQ(qty, 5);
    loc.clear();
    dm->GlobalParams().SetSys711001(false);
    dm->SuggestLocations(3, QStringLiteral("ABCD0003"), loc, qty);
    // ABCD08 is now ruled out by its stock, so the older January lot decides. ABCD02 is empty too
    // but is not suggested, since its lot has gone elsewhere.
    EXPECT_EQ(loc, QStringLiteral("ABCD01"));
    EXPECT_EQ(qty, 0);

    // Several items in one read give what each gets alone; an item whose lines all lie on
    // another item's locations gets none.
    line(in, 4, QStringLiteral("ABCD08"), 1, 0);
    const QHash<int, SuggestedLocation> all = SuggestLocationsOf(
        *dm, {{1, QStringLiteral("ABCD0007")}, {3, QStringLiteral("ABCD0003")}, {4, QStringLiteral("ABCD0004")}});
    EXPECT_EQ(all.value(1).location, QStringLiteral("ABCD07"));
    EXPECT_FALSE(all.value(1).anyLine);
    EXPECT_EQ(all.value(3).location, QStringLiteral("ABCD01"));
    EXPECT_TRUE(all.value(3).read);
    // ABCD04 would fit the item code and is empty, but the location derived from the code is for
    // items without any line. Item 4 has one, on item 3's ABCD08, so it gets nothing.
    EXPECT_EQ(all.value(4).location, QString());
    EXPECT_TRUE(all.value(4).anyLine);
    dm->GlobalParams().SetSys711001(true);
    loc = QStringLiteral("kept");
    qty = -1;
    dm->SuggestLocations(4, QStringLiteral("ABCD0004"), loc, qty);
    // Without a suggestion loc keeps what the caller passed, while qty has been overwritten with
    // the 5 lying on ABCD08. A caller cannot tell from qty whether a location was found.
    EXPECT_EQ(loc, QStringLiteral("kept"));
    EXPECT_EQ(qty, 5);
}

// The purge at the close of an issue form, with another operator at work on a second
// connection: only unsubmitted documents of this session or whose order lock has lapsed lose
// their empty lines (and, emptied, themselves); a posted document and another operator's
// document in progress keep every line.
TEST_F(Stock, PurgeTakesOnlyAbandonedOrOwnDocuments)
{
    location(QStringLiteral("L1"), 7, 0);
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET SOURCE_TYPE = 'INV_CHECK'"));
    test::ScriptedOperator otherOp;
    TdmUpdata other(otherOp, QDir::tempPath());
    other.AttachConnection(db->connect());
    const QDateTime now = c().serverNow();
    // Order 2 carries a lock time two hours old, which counts as lapsed. Orders 1 and 3 start
    // without one, and order 1 is locked by the other operator below.
    c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, InvDocTime) VALUES (1, NULL), (2, ?), (3, NULL)"),
             {now.addSecs(-2 * 3600)});
    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id) VALUES (4)"));
    ASSERT_TRUE(other.LockSourceDoc(QStringLiteral("PO"), 1)); // the other operator fills in a receipt
    ASSERT_TRUE(dm->LockSourceDoc(QStringLiteral("SC"), 4));    // this session's issue
    // The kind and the source number together lead from a stock document to its order, and so to
    // the lock that decides whether the document may be purged.
    auto stockDoc = [&](const char* type, const char* kind, const char* state, int source) {
        const int id = doc(QString::fromLatin1(type), QString::fromLatin1(state));
        c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET OPERATE_TYPE = ?, SOURCE_HEADER_ID = ? WHERE ID = ?"),
                 {QString::fromLatin1(kind), source, id});
        return id;
    };
    const int others = stockDoc("I", "PO", "NEW", 1);   // in progress under its order's lock
    const int lapsed = stockDoc("I", "PO", "NEW", 2);   // its lock lapsed
    const int unlocked = stockDoc("I", "PO", "NEW", 3); // no lock at all
    const int posted = stockDoc("I", "PO", "3", 3);
    const int own = stockDoc("O", "SC", "NEW", 4);      // generated in this session
    const int unknown = stockDoc("I", "OTHER", "NEW", 0); // no order lock tells its state
    // Each of these documents gets a line of quantity 0, a line without location and a complete
    // one. The first two both count as empty, so the purge takes the lapsed document from 3 lines
    // to 1 and the others keep 3.
    for (int d : {others, lapsed, posted}) {
        line(d, 7, QStringLiteral("L1"), 0);
        line(d, 7, QString(), 5);
        line(d, 7, QStringLiteral("L1"), 5, 5);
    }
    // This document's only line is empty, so the purge removes the line, the document and the
    // barcode attached to the line.
    const int scanned = line(unlocked, 7, QStringLiteral("L1"), 0);
    c().exec(QStringLiteral("INSERT INTO INV_IN_BARCODE (ID, InDocLineID, barCODE) VALUES (1, ?, 'B-1')"), {scanned});
    line(own, 7, QStringLiteral("L1"), 0);
    line(unknown, 7, QStringLiteral("L1"), 0);
    // The left join also lists a document without lines, as its ID followed by :0, so a document
    // that was emptied but not deleted would show up in the comparison.
    auto left = [&] {
        QStringList out;
        for (db::Query q = c().query(QStringLiteral("SELECT m.ID, COUNT(d.id) FROM inv_material_transactions_main m LEFT JOIN "
                                                    "inv_material_transactions_Detail d ON d.doc_ID = m.ID GROUP BY m.ID ORDER BY m.ID"));
             q.next();)
            out << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        return out;
    };
    const QStringList all = left();

    // The other operator closes first: this session's document, its lock held, stays.
    other.PurgeEmptyStockDocs();
    // The document of unknown kind keeps its empty line: with no order lock to consult, nothing
    // shows that it was abandoned.
    EXPECT_EQ(left(), (QStringList{QStringLiteral("%1:3").arg(others), QStringLiteral("%1:1").arg(lapsed),
                                   QStringLiteral("%1:3").arg(posted), QStringLiteral("%1:1").arg(own),
                                   QStringLiteral("%1:1").arg(unknown)}))
        << all.join(u' ').toStdString();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM INV_IN_BARCODE")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SOURCE_TYPE FROM inv_warehouse_LOCATION")).toString(), QString());

    // This session closes: its own document goes too; the other operator's keeps every line.
    dm->PurgeEmptyStockDocs({own});
    EXPECT_EQ(left(), (QStringList{QStringLiteral("%1:3").arg(others), QStringLiteral("%1:1").arg(lapsed),
                                   QStringLiteral("%1:3").arg(posted), QStringLiteral("%1:1").arg(unknown)}));
}

TEST_F(Stock, CopyStockLineSplitsDegradedGoodsOff)
{
    location(QStringLiteral("L1"), 7, 5);
    const int keep = doc(QStringLiteral("I"));
    const int lot = line(keep, 7, QStringLiteral("L1"), 5, 5);
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET VenUnitChgeRate = 2, ITEM_CODE = 'X1' WHERE id = ?"),
             {lot});
    // The copy stays in the same document and takes over fields such as the item code, but is set
    // to class 2 with the given quantity. QTY_FIN_AFFIRM is worked out again from the copied rate:
    // 1.5 times 2 gives 3.
    ASSERT_TRUE(dm->CopyStockLine(lot, 1.5));
    db::Query q = c().query(QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE id <> ?"), {lot});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("doc_ID")), keep);
    EXPECT_EQ(q.text(QStringLiteral("ITEM_CODE")), QStringLiteral("X1"));
    EXPECT_EQ(q.text(QStringLiteral("ItemClass")), QStringLiteral("2"));
    EXPECT_EQ(q.number(QStringLiteral("Qty_LotCanUse")), 1.5);
    EXPECT_EQ(q.number(QStringLiteral("QTY_FIN_AFFIRM")), 3);
    EXPECT_FALSE(dm->CopyStockLine(999999, 1));
}

TEST_F(Stock, IsDeptWarehouseAndOpenItem)
{
    c().exec(QStringLiteral("INSERT INTO dept (id, code, WHCODE) VALUES (5, 'D5', 'W10,W20')"));
    // Department 0 stands for no department, which is refused with a message; a warehouse outside
    // the department's list gives a plain false.
    dm->GlobalParams().SetDeptID(0);
    EXPECT_FALSE(dm->IsDeptWarehouse(QStringLiteral("W1")));
    EXPECT_EQ(op.texts().back(), msg(QStringLiteral("dmUpdata"), QStringLiteral("MSG017")));
    dm->GlobalParams().SetDeptID(5);
    EXPECT_TRUE(dm->IsDeptWarehouse(QStringLiteral("W1")));  // a substring of W10
    EXPECT_FALSE(dm->IsDeptWarehouse(QStringLiteral("W3")));

    item(4, QStringLiteral("C4"));
    EXPECT_TRUE(dm->OpenItem(4));
    EXPECT_EQ(dm->ItemRecord().value(0, QStringLiteral("CODE")).toString(), QStringLiteral("C4"));
    EXPECT_FALSE(dm->OpenItem(5));
}

// ReserveKeyBlock returns the first key of its block. If that is 1, the block covers 1 to 50 and
// the next single key must be 51 or higher. Blocks and single keys are mixed here because both
// must draw on the same sequence of numbers, or inserts would collide.
TEST_F(Stock, KeyBlocksDoNotOverlap)
{
    const int first = ReserveKeyBlock(c(), QStringLiteral("inv_warehouse_LOCATION"), QStringLiteral("ID"), 50);
    ASSERT_GT(first, 0);
    const int next = dm->GetNextID(QStringLiteral("inv_warehouse_LOCATION"), QStringLiteral("ID"));
    EXPECT_GE(next, first + 50);
    const int again = ReserveKeyBlock(c(), QStringLiteral("inv_warehouse_LOCATION"), QStringLiteral("ID"), 10);
    EXPECT_GT(again, next);
}

} // namespace
