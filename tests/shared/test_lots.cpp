// Issue-lot picking and validation, lot availability and supply records, on both databases.
#include "StockFixture.h"
#include "platform/db/DataSet.h"
#include "shared/TGlobalParams.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Schema.h"

using namespace tarn;

namespace {

// Exercises the picking of stock for an issue, the check of picked lines, the lowering of lot
// rests and the supply rows, through calls on dm. The tests build items, locations, documents and
// lots with the fixture's helpers, call one operation and compare the returned lines, the stored
// rows or the last message shown. Stock and lots must stand before pick() runs, because it reads
// them at that moment. The loaded data sets are copies: after a change by SQL the lines are loaded
// again before the next check. Parameters set on GlobalParams stay in force until set again, so
// the tests that depend on one set it themselves.
class Lots : public test::StockTest {
protected:
    // The decimals go into the global parameter before the pick, as the request has no field for
    // them. The success check is an EXPECT because gtest's ASSERT can't be used in a function that
    // returns a value; the callers assert the row count before they read a row. A requested
    // quantity of 0 sets no limit.
    db::DataSet pick(double needed, double allotted, int decimals, double gate = 1, double requested = 0)
    {
        dm->GlobalParams().SetSys711901(decimals);
        TdmUpdata::PickRequest rq;
        rq.docId = 90;
        rq.itemId = 7;
        rq.needed = needed;
        rq.allotted = allotted;
        rq.requested = requested;
        rq.gateQty = gate;
        db::DataSet lines;
        EXPECT_TRUE(dm->PickStockLots(rq, lines));
        return lines;
    }
    static double qty(const db::DataSet& lines, int row)
    {
        return lines.value(row, QStringLiteral("Trans_QUANTITY")).toDouble();
    }
};

// The quantity is needed less allotted, rounded up to the decimals of the parameter, and limited
// by a requested quantity above 0. So 10.2 becomes 11 with no decimals and stays 10.2 with two,
// while 10.0004 becomes 10: a tiny excess does not cost a whole unit. Of the rest 10 - 4 = 6, a
// request of 3 gives 3 and one of 8 still gives 6.
TEST_F(Lots, QuantityToIssue)
{
    item(7, QStringLiteral("C7"));
    // 100 on one location without a lot covers each case, so the result is one line with lot id 0
    // and its quantity shows the rounding alone.
    location(QStringLiteral("L1"), 7, 100);
    struct Case { double needed, allotted, requested; int decimals; double issued; };
    const Case cases[] = {
        {10, 4, 0, 0, 6}, {10.0004, 0, 0, 0, 10}, {10.2, 0, 0, 0, 11}, {10.2, 0, 0, 2, 10.2},
        {10, 4, 3, 0, 3}, {10, 4, 8, 0, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.needed);
        const db::DataSet lines = pick(k.needed, k.allotted, k.decimals, 1, k.requested);
        ASSERT_EQ(lines.rowCount(), 1);
        EXPECT_DOUBLE_EQ(qty(lines, 0), k.issued);
        EXPECT_EQ(lines.value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(), QStringLiteral("L1"));
        EXPECT_EQ(lines.value(0, QStringLiteral("intransLineID")).toInt(), 0);
    }
    // An item that does not exist makes the pick answer false and leaves the line set empty.
    TdmUpdata::PickRequest missing;
    missing.itemId = 999;
    db::DataSet none;
    EXPECT_FALSE(dm->PickStockLots(missing, none));
    EXPECT_EQ(none.rowCount(), 0);
}

// A stock line holds what the item holds: a drawing number of 100 characters and a unit of 25
// are picked and written whole. The step that widened the lines built the table anew; run
// again on a table with rows, it keeps every row and every index.
TEST_F(Lots, StockLinesHoldWhatItemsHold)
{
    item(7, QStringLiteral("C7"));
    // The character takes three bytes in UTF-8, so a column whose width were counted in bytes
    // would not hold the 100 of them.
    const QString mapNo(100, u'图'), unit(25, u'U');
    c().exec(QStringLiteral("UPDATE inv_items SET MAP_NO = ?, UNIT_OF_ISSUE = ? WHERE ID = 7"), {mapNo, unit});
    location(QStringLiteral("L1"), 7, 100);
    db::DataSet lines = pick(5, 0, 0);
    ASSERT_EQ(lines.rowCount(), 1);
    // A fixed id lets stored() find this same row again after the table has been rebuilt.
    lines.setValue(0, QStringLiteral("id"), 500);
    lines.applyUpdates(c(), QStringLiteral("inv_material_transactions_Detail"), {QStringLiteral("id")});
    auto stored = [&] {
        return c().query(QStringLiteral("SELECT MAP_NO, UNIT_OF_ISSUE, Trans_QUANTITY FROM inv_material_transactions_Detail "
                                        "WHERE id = 500"));
    };
    {
        // The block ends this query before the table is altered further down; a SELECT still open
        // can hold a lock on its table.
        db::Query q = stored();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), mapNo);
        EXPECT_EQ(q.value(1).toString(), unit);
    }

    // A second row with an open rest of 8, to show that the rebuild keeps the lot quantities as
    // well as the texts.
    const int lot = line(doc(QStringLiteral("I")), 7, QStringLiteral("L1"), 8, 8);
    // Names are compared in lower case because PostgreSQL folds unquoted names and SQLite keeps
    // them as written. Indexes that belong to the primary key are left out on both: by their pkey
    // name on PostgreSQL, by their missing SQL text on SQLite.
    auto indexes = [&] {
        const QString sql = c().dialect().isPostgres()
                                ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE tablename = 'inv_material_transactions_detail' "
                                                 "AND indexname NOT LIKE '%pkey%' ORDER BY 1")
                                : QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                                 "AND tbl_name = 'inv_material_transactions_Detail' ORDER BY 1");
        QStringList names;
        for (db::Query q = c().query(sql); q.next();)
            names << q.value(0).toString().toLower();
        return names;
    };
    const QStringList before = indexes();
    // Pins the full set of indexes before anything is dropped; a schema step that adds or removes
    // one on this table has to change the number.
    EXPECT_EQ(before.size(), 10);
    // The latest step that builds the line table anew runs again (its header columns and index
    // taken away first, as before it): rows, indexes and the widths stay.
    for (const char* column : {"Request_Dept", "SC_INV_ITEM_CODE", "SC_INV_ITEM_NAME"})
        c().exec(QStringLiteral("ALTER TABLE inv_material_transactions_main DROP COLUMN %1").arg(QString::fromLatin1(column)));
    c().exec(QStringLiteral("DROP INDEX IX_inv_mtm_source_kind"));
    // The index a later step puts on the rebuilt table is that step's own.
    c().exec(QStringLiteral("DROP INDEX IX_inv_mtd_test"));
    c().exec(QStringLiteral("DROP INDEX IX_inv_mtd_location_open"));
    c().exec(QStringLiteral("DROP INDEX IX_inv_mtd_item_newest"));
    // The steps after the rebuild stay recorded as done and do not run again, so the three indexes
    // dropped by hand do not come back. The expected list is therefore the one from before without
    // them, 7 names out of 10.
    QStringList kept = before;
    kept.removeAll(QStringLiteral("ix_inv_mtd_test"));
    kept.removeAll(QStringLiteral("ix_inv_mtd_location_open"));
    kept.removeAll(QStringLiteral("ix_inv_mtd_item_newest"));
    // Without its record the step counts as not yet run. The upgrade is then expected to answer 1,
    // for this one step.
    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module LIKE '%tarn_inventory' AND step = 11"));
    // The columns were dropped by plain SQL, so what the connection has noted about them no longer
    // holds and must be forgotten before the installer looks.
    c().columnFacts().clear();
    EXPECT_EQ(db::SchemaInstaller(c()).upgrade(), 1);
    EXPECT_EQ(indexes(), kept);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail")).toInt(), 2);
    EXPECT_DOUBLE_EQ(lotOpen(lot), 8);
    db::Query q = stored();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), mapNo);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 5);
}

// Within one class the date decides, and a lot is used up before the next one is touched. Of the 4
// needed, the older lot on L1 gives its 2 and the lot on L2 the other 2. Once the lot on L2 is
// dated earlier, it covers all 4 from its 5 and one line is enough.
TEST_F(Lots, PicksLotsInTheirOrder)
{
    item(7, QStringLiteral("C7"));
    location(QStringLiteral("L1"), 7, 2);
    location(QStringLiteral("L2"), 7, 5);
    const int in = doc(QStringLiteral("I"));
    const int small = line(in, 7, QStringLiteral("L1"), 2, 2, QStringLiteral("1"), 0, QStringLiteral("2024-01-01 08:00:00"));
    const int big = line(in, 7, QStringLiteral("L2"), 5, 5, QStringLiteral("1"), 0, QStringLiteral("2024-01-02 08:00:00"));

    db::DataSet lines = pick(4, 0, 0);
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(qty(lines, 0), 2);
    EXPECT_EQ(lines.value(0, QStringLiteral("intransLineID")).toInt(), small);
    EXPECT_EQ(qty(lines, 1), 2);
    EXPECT_EQ(lines.value(1, QStringLiteral("intransLineID")).toInt(), big);
    EXPECT_GT(lines.value(0, QStringLiteral("id")).toInt(), 0);
    // The line carries what the lot and the location hold, 5 each, not the 2 taken from them;
    // ValidateIssueLots compares against these two columns.
    EXPECT_EQ(lines.value(1, QStringLiteral("Qty_LotCanUse")).toDouble(), 5);
    EXPECT_EQ(lines.value(1, QStringLiteral("Trans_Location_QUANTITY")).toDouble(), 5);
    EXPECT_EQ(lines.value(1, QStringLiteral("WAREHOUSE_CODE")).toString(), QStringLiteral("W1"));

    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET CREATION_DATE = '2023-12-01 08:00:00' WHERE id = ?"),
             {big});
    lines = pick(4, 0, 0);
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(qty(lines, 0), 4);
    EXPECT_EQ(lines.value(0, QStringLiteral("intransLineID")).toInt(), big);

    // A location holding the item without an open lot comes first, with lot id 0.
    location(QStringLiteral("L3"), 7, 1);
    lines = pick(4, 0, 0);
    // L3 holds 1 of the 4 needed, so at least one more line must follow it.
    ASSERT_GE(lines.rowCount(), 2);
    EXPECT_EQ(lines.value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(), QStringLiteral("L3"));
    EXPECT_EQ(lines.value(0, QStringLiteral("intransLineID")).toInt(), 0);

    // Gate 0: one line without location for the whole quantity.
    lines = pick(4, 0, 0, 0);
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(qty(lines, 0), 4);
    EXPECT_TRUE(lines.value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString().isEmpty());
}

// A stock-in document not yet submitted holds no stock, even when its lines carry an open rest
// (as receipts stored at generation did): 6 on the shelf are offered as 6, not 10.
TEST_F(Lots, AnUnsubmittedStockInOffersNothing)
{
    item(7, QStringLiteral("C7"));
    location(QStringLiteral("L1"), 7, 6);
    const int shelf = line(doc(QStringLiteral("I")), 7, QStringLiteral("L1"), 6, 6);
    const int pending = doc(QStringLiteral("I"), QStringLiteral("NEW"));
    line(pending, 7, QStringLiteral("L1"), 4, 4, QStringLiteral("1"), 0, QStringLiteral("2023-01-01 08:00:00"));

    // The request of 10 is the shelf's 6 plus the pending 4, so counting the pending lot would
    // show at once as a second line.
    db::DataSet lines = pick(10, 0, 0);
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(qty(lines, 0), 6);
    EXPECT_EQ(lines.value(0, QStringLiteral("intransLineID")).toInt(), shelf);

    // Nothing but the document's state changes here, the stock on L1 stays 6. The same lot line is
    // now offered, which shows that the state alone had held it back.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '3' WHERE ID = ?"), {pending});
    lines = pick(10, 0, 0);
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(qty(lines, 0) + qty(lines, 1), 10);
}

// Leads one document with two lines through the answers of the check: -1 with a message for a
// refusal, 0 for valid lines with the complete flag telling whether the need is met, and -3 when
// no line is left. The steps build on each other, since each changes the rows the former one left.
TEST_F(Lots, ValidateIssueLots)
{
    const QString sql = QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE doc_ID = ? ORDER BY id");
    const int out = doc(QStringLiteral("O"));
    db::DataSet header;
    header.load(c(), QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE ID = ?"), {out});
    const int a = line(out, 7, QStringLiteral("L1"), 2);
    const int b = line(out, 7, QStringLiteral("L1"), 1);
    // Both lines get a location stock and a lot rest of 5 and need just what they take, so that
    // each refusal below comes from the one value changed for it.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Material_Source_type = 'INV', "
                            "Trans_Location_QUANTITY = 5, Qty_LotCanUse = 5, QTY_NEEDED = Trans_QUANTITY"));
    db::DataSet lines;
    bool complete = false;

    // Two lot-less lines on one location.
    lines.load(c(), sql, {out});
    // The lines take 2 + 1 = 3 of 5, so the refusal is for the doubled location and not for the
    // quantity.
    EXPECT_EQ(dm->ValidateIssueLots(header, 0, lines, QStringLiteral("WIP"), complete), -1);
    EXPECT_EQ(op.texts().back(), msg(QStringLiteral("dmUpdata"), QStringLiteral("MSG026")) + QStringLiteral(",L1"));

    // Different lots, together above the location's stock.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET intransLineID = id, Trans_QUANTITY = 3"));
    lines.load(c(), sql, {out});
    EXPECT_EQ(dm->ValidateIssueLots(header, 0, lines, QStringLiteral("WIP"), complete), -1);
    EXPECT_EQ(op.texts().back(), msg(QStringLiteral("dmUpdata"), QStringLiteral("MSG027")));

    // Fine, and complete; a dropped line makes it incomplete.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Trans_QUANTITY = 2, QTY_NEEDED = 2"));
    lines.load(c(), sql, {out});
    EXPECT_EQ(dm->ValidateIssueLots(header, 0, lines, QStringLiteral("WIP"), complete), 0);
    EXPECT_TRUE(complete);
    // opState 'N' marks a line as dropped. The remaining line is still valid, hence 0, but the
    // need of the dropped one is no longer met.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET opState = 'N' WHERE id = ?"), {b});
    lines.load(c(), sql, {out});
    EXPECT_EQ(dm->ValidateIssueLots(header, 0, lines, QStringLiteral("WIP"), complete), 0);
    EXPECT_FALSE(complete);

    // More than the location, more than the lot (when lots are required), no location.
    struct Case { const char* set; bool lotRequired; const char* key; };
    // Line b stays dropped, so each case judges line a alone: 6 against a location stock of 5, 2
    // against a lot rest of 1, and an empty location. The lot rest is tested with the lot
    // parameter on.
    const Case cases[] = {
        {"Trans_QUANTITY = 6", false, "MSG062"},
        {"Qty_LotCanUse = 1", true, "err022"},
        {"WAREHOUSE_AREA_LOCATION_CODE = ''", false, "MSG025"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        // Puts line a back to valid values first, so that one case's fault does not carry into the
        // next.
        c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Trans_QUANTITY = 2, Qty_LotCanUse = 5, "
                                "WAREHOUSE_AREA_LOCATION_CODE = 'L1' WHERE id = ?"),
                 {a});
        c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET %1 WHERE id = ?").arg(QString::fromLatin1(k.set)), {a});
        dm->GlobalParams().SetLotRequiredWip(k.lotRequired);
        lines.load(c(), sql, {out});
        EXPECT_EQ(dm->ValidateIssueLots(header, 0, lines, QStringLiteral("WIP"), complete), -1);
        EXPECT_EQ(op.texts().back(), msg(QStringLiteral("dmUpdata"), QString::fromLatin1(k.key)));
    }
    dm->GlobalParams().SetLotRequiredWip(false);

    // No line left: the header row goes.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET opState = 'N'"));
    lines.load(c(), sql, {out});
    EXPECT_EQ(dm->ValidateIssueLots(header, 0, lines, QStringLiteral("WIP"), complete), -3);
    EXPECT_EQ(header.rowCount(), 0);
}

// A lot's rest is lowered to what its issues leave, but not raised to it. Both lots on L1 had 10
// and gave out 3: the one showing 10 goes to 7, the one showing 5 stays at 5. The third lot is of
// item 7 on a location that holds item 8, so its rest becomes 0.
TEST_F(Lots, FixLotAvailabilityOnlyLowers)
{
    location(QStringLiteral("L1"), 7, 20);
    location(QStringLiteral("L2"), 8, 20);
    const int in = doc(QStringLiteral("I"));
    const int showsAll = line(in, 7, QStringLiteral("L1"), 10, 10);
    const int showsLess = line(in, 7, QStringLiteral("L1"), 10, 5);
    const int otherItem = line(in, 7, QStringLiteral("L2"), 10, 10);
    const int out = doc(QStringLiteral("O"));
    line(out, 7, QStringLiteral("L1"), 3, 0, QStringLiteral("1"), showsAll);
    line(out, 7, QStringLiteral("L1"), 3, 0, QStringLiteral("1"), showsLess);
    dm->FixLotAvailability();
    EXPECT_EQ(lotOpen(showsAll), 7);
    EXPECT_EQ(lotOpen(showsLess), 5);
    EXPECT_EQ(lotOpen(otherItem), 0);
}

// Follows one purchase row through its life. Two receipts of 40 and 60 add up to 100 and stamp the
// receipt date; with the received quantity set back to 70, closing lowers the expected 100 to 70.
// The purge then keeps the row of the order in state '6' and removes those of the orders in '4'
// and '8', and the WIP row, for which no work order was entered here.
TEST_F(Lots, SupplyRecords)
{
    c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, STATUS_CODE) VALUES (1, '6'), (2, '4'), (3, '8')"));
    c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                            "QUANTITY, QTY_RECEIVED) VALUES (7, 'PO', 1, 11, 100, 0), (7, 'PO', 2, 21, 5, 0), "
                            "(7, 'PO', 3, 31, 5, 0), (7, 'WIP', 4, 4, 5, 0)"));
    dm->AddSupplyReceived(7, 1, 11, QStringLiteral("PO"), 40);
    dm->AddSupplyReceived(7, 1, 11, QStringLiteral("PO"), 60);
    dm->AddSupplyReceived(7, 9, 99, QStringLiteral("PO"), 60); // no row: nothing
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT QTY_RECEIVED FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID = 11")).toDouble(), 100);
    EXPECT_FALSE(c().scalar(QStringLiteral("SELECT RECEIPT_DATE FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID = 11")).isNull());

    c().exec(QStringLiteral("UPDATE INV_ITEMS_SUPPLY SET QTY_RECEIVED = 70 WHERE SUPPLY_LINE_ID = 11"));
    dm->CloseSupplyAtReceived(1, 11, QStringLiteral("PO"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT QUANTITY FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID = 11")).toDouble(), 70);

    // The kind is part of the key: the same item and line are found as 'PO' and not as 'SC'.
    EXPECT_TRUE(dm->CountSupply(7, 11, QStringLiteral("PO")));
    EXPECT_FALSE(dm->CountSupply(7, 11, QStringLiteral("SC")));

    dm->PurgeClosedSupply();
    db::Query q = c().query(QStringLiteral("SELECT SUPPLY_LINE_ID FROM INV_ITEMS_SUPPLY ORDER BY SUPPLY_LINE_ID"));
    QList<int> left;
    while (q.next())
        left << q.value(0).toInt();
    EXPECT_EQ(left, QList<int>{11});
}

} // namespace
