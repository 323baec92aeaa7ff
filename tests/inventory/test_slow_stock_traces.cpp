// Slow-moving stock against shelf life and confirmed need, the usage trace of a vendor's
// material and the inbound lot trace, on both databases. All of them read only.
#include "InventoryFixture.h"
#include "inventory/lottrace/LotTrace.h"
#include "inventory/lottrace/UsageTrace.h"
#include "inventory/slowstock/SlowStock.h"

using namespace tarn;
using inventory::LotTrace;
using inventory::LotTraceNode;
using inventory::SlowStock;
using inventory::UsageTrace;

namespace {

// Fixture for the slow stock queries: three materials priced 2.5, 1 and 4, on which each test
// builds its own locations and lots. Expected money figures are quantity times these prices, so
// changing a price here shifts the sums further down. The need and safety helpers update existing
// rows only; call them after the location or item has been inserted.
class SlowStockTest : public test::InventoryTest {
protected:
    // A skip raised in the base SetUp only returns from the base, so this override has to check
    // for it before it writes items.
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped())
            return;
        item(1, QStringLiteral("M1"), 2.5);
        item(2, QStringLiteral("M2"), 1);
        item(3, QStringLiteral("M3"), 4);
    }
    // Takes a QVariant rather than a number so that a test can store NULL, which means no
    // confirmed need at all, as distinct from 0.
    void need(const QString& location, const QVariant& confirmed)
    {
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET MrpAffirmQty = ? WHERE CODE = ?"), {confirmed, location});
    }
    // Safety stock belongs to the item, while confirmed need belongs to the location.
    void safety(int itemId, double qty)
    {
        c().exec(QStringLiteral("UPDATE inv_items SET MRP_MIN_STOCK_NUM = ? WHERE ID = ?"), {qty, itemId});
    }
    // "item location quantity" per row.
    static QStringList Rows(const db::DataSet& rows, const char* qty = "Qty_LotCanUse")
    {
        // The quantity column is chosen by the caller because detail rows carry lot quantities and
        // summary rows carry MoreQty. A NULL quantity prints as 0 here, so a test that cares about
        // NULL has to look at the field itself.
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << QStringLiteral("%1 %2 %3")
                       .arg(rows.value(r, QStringLiteral("ITEM_CODE")).toString(), rows.value(r, QStringLiteral("locCode")).toString())
                       .arg(rows.value(r, QString::fromLatin1(qty)).toDouble());
        return out;
    }
};

TEST_F(SlowStockTest, LotsReachTheShelfLifeAtItsAgeAndSixtyDaysWithoutOne)
{
    location(QStringLiteral("L1"), 1, 3);
    // The session day these ages imply is 2024-03-01: 31 days of January plus 29 of February make
    // 60. The lot of 2 January at 23:00 still counts as 59, because age goes by calendar day and
    // not by elapsed hours.
    lot(1, QStringLiteral("L1"), 1, QStringLiteral("1"), QStringLiteral("2024-01-01 08:00:00")); // 60 days before the session day
    lot(1, QStringLiteral("L1"), 2, QStringLiteral("1"), QStringLiteral("2024-01-02 23:00:00")); // 59
    location(QStringLiteral("L2"), 2, 4);
    // Only M2 gets a shelf life of its own. M1 has none and so falls under the sixty day limit.
    c().exec(QStringLiteral("UPDATE inv_items SET ITEM_BaoZhiQi = 30 WHERE ID = 2"));
    lot(2, QStringLiteral("L2"), 4, QStringLiteral("1"), QStringLiteral("2024-01-31 08:00:00")); // 30 days
    SlowStock slow(*dm);
    // An empty search text lists all stock.
    const db::DataSet rows = slow.AllStock({}, SlowStock::SearchIn::Code);
    ASSERT_EQ(rows.rowCount(), 3);
    // Both limits are inclusive: 60 days without a shelf life is red and 59 is not, while 30 days
    // is already red against a shelf life of 30.
    struct { double age; bool red; } expected[] = {{60, true}, {59, false}, {30, true}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rows.value(r, QStringLiteral("befDays")).toDouble(), expected[r].age) << r;
        EXPECT_EQ(SlowStock::PastShelfLife(rows.value(r, QStringLiteral("befDays")), rows.value(r, QStringLiteral("ITEM_BaoZhiQi"))),
                  expected[r].red)
            << r;
    }
    EXPECT_EQ(rows.value(0, QStringLiteral("OPERATE_TYPE")).toString(), QStringLiteral("PO"));
}

TEST_F(SlowStockTest, CountedLocationsShowTheirStockWithoutAgeAndTheSearchIsBoundAndIgnoresCase)
{
    // The location holds 6 but its lot below only 5, so the expected "M1 L1 6" can only come from
    // the location's own quantity.
    location(QStringLiteral("L1"), 1, 6);
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET SOURCE_TYPE = 'INV_CHECK' WHERE CODE = 'L1'"));
    lot(1, QStringLiteral("L1"), 5); // lots of a counted location are not listed again
    location(QStringLiteral("L2"), 2, 2);
    lot(2, QStringLiteral("L2"), 2);
    SlowStock slow(*dm);
    const db::DataSet all = slow.AllStock({}, SlowStock::SearchIn::Code);
    EXPECT_EQ(Rows(all), (QStringList{QStringLiteral("M1 L1 6"), QStringLiteral("M2 L2 2")}));
    // A counted location has no receipt behind its row, so the type shown is the location's
    // SOURCE_TYPE.
    EXPECT_EQ(all.value(0, QStringLiteral("OPERATE_TYPE")).toString(), QStringLiteral("INV_CHECK"));
    EXPECT_TRUE(all.value(0, QStringLiteral("befDays")).isNull());
    // A missing age must not be read as 0 days: with a shelf life of 0 that would already count as
    // reached and turn the row red.
    EXPECT_FALSE(SlowStock::PastShelfLife(all.value(0, QStringLiteral("befDays")), 0));
    // 6 pieces at 2.5.
    EXPECT_DOUBLE_EQ(all.value(0, QStringLiteral("Moneyall")).toDouble(), 15);
    // The blanks around the text are trimmed and case is ignored, so " m2 " finds M2.
    EXPECT_EQ(Rows(slow.AllStock(QStringLiteral(" m2 "), SlowStock::SearchIn::Code)), QStringList{QStringLiteral("M2 L2 2")});
    // The name search matches inside the name: 料m1 is the tail of 物料M1.
    EXPECT_EQ(Rows(slow.AllStock(QStringLiteral("料m1"), SlowStock::SearchIn::Name)), QStringList{QStringLiteral("M1 L1 6")});
    // Bound as a parameter, the quote is just a character that no code contains. Pasted into the
    // statement, the condition would be true for every row and the count would not be 0.
    EXPECT_EQ(slow.AllStock(QStringLiteral("' OR 1=1 --"), SlowStock::SearchIn::Code).rowCount(), 0);
    EXPECT_EQ(slow.Summary(QStringLiteral("' OR 'a'='a"), SlowStock::SearchIn::Name).rowCount(), 0);
}

TEST_F(SlowStockTest, SummaryWeighsEachLocationOnceAgainstNeedAndSafetyAndDetailKeepsItsLots)
{
    // Slow quantity is stock less confirmed need less safety stock, here 100 - 70 - 20 = 10.
    location(QStringLiteral("L1"), 1, 100); // need 70 + safety 20: slow by 10
    need(QStringLiteral("L1"), 70);
    safety(1, 20);
    // Two lots in one location check that the summary does not multiply the location by its lots.
    // Counted once per lot, L1 would appear twice or with its need and safety deducted twice.
    lot(1, QStringLiteral("L1"), 60);
    lot(1, QStringLiteral("L1"), 40);
    // This is the boundary: 100 - 80 - 20 = 0, and a location with nothing left over is not
    // listed.
    location(QStringLiteral("L2"), 2, 100); // need 80 + safety 20: not slow
    need(QStringLiteral("L2"), 80);
    safety(2, 20);
    lot(2, QStringLiteral("L2"), 100);
    location(QStringLiteral("L3"), 3, 50); // no confirmed need: 0 in the summary
    // In SQL, stock minus NULL is NULL and would drop the row from a comparison, so the summary
    // has to turn the missing need into 0 to report all 50.
    need(QStringLiteral("L3"), QVariant());
    lot(3, QStringLiteral("L3"), 50);
    SlowStock slow(*dm);
    // Both start at -1, a value no total here can have, so a call that leaves them unset fails the
    // checks below.
    double slowMoney = -1, safeMoney = -1;
    const db::DataSet summary = slow.Summary({}, SlowStock::SearchIn::Code, &slowMoney, &safeMoney);
    EXPECT_EQ(Rows(summary, "MoreQty"), (QStringList{QStringLiteral("M1 L1 10"), QStringLiteral("M3 L3 50")}));
    // All three amounts use the price 2.5: the 10 slow pieces give 25, the 20 of safety stock 50
    // and the whole 100 in stock 250.
    EXPECT_DOUBLE_EQ(summary.value(0, QStringLiteral("NotndMoy")).toDouble(), 25);
    EXPECT_DOUBLE_EQ(summary.value(0, QStringLiteral("safeMny")).toDouble(), 50);
    EXPECT_DOUBLE_EQ(summary.value(0, QStringLiteral("Moneyall")).toDouble(), 250);
    EXPECT_DOUBLE_EQ(summary.value(1, QStringLiteral("MrpAffirmQty")).toDouble(), 0);
    // M1 adds 10 * 2.5 = 25 and M3 adds 50 * 4 = 200.
    EXPECT_DOUBLE_EQ(slowMoney, 25 + 200);
    // Only listed locations count towards the total. M2 has 20 pieces of safety stock at 1, which
    // would make it 70 if L2 were included.
    EXPECT_DOUBLE_EQ(safeMoney, 50);
    // The detail shows each lot of a slow location at its full quantity, not its share of the 10
    // slow pieces. L3, whose need is NULL, appears in the summary but not here.
    EXPECT_EQ(Rows(slow.Detail({}, SlowStock::SearchIn::Code)), (QStringList{QStringLiteral("M1 L1 60"), QStringLiteral("M1 L1 40")}));
    // With a need of 80 the location is no longer slow.
    need(QStringLiteral("L1"), 80);
    // 100 - 80 - 20 leaves 0, so M1 drops out and only M3 remains.
    EXPECT_EQ(Rows(slow.Summary({}, SlowStock::SearchIn::Code), "MoreQty"), QStringList{QStringLiteral("M3 L3 50")});
}

TEST_F(SlowStockTest, ClosedCustomerOrdersLeaveTheirMadeLotsAndSubstitutionsNameTheNewItem)
{
    item(4, QStringLiteral("P4"), 10, QStringLiteral("WIP"));
    location(QStringLiteral("L4"), 4, 5);
    // Two orders for the same product, SO1 in state 9 and SO2 in state 3. Only the lot tied to a
    // line of SO1 is expected as closed order stock.
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CURRENT_STATE) VALUES (1, 'SO1', '9'), (2, 'SO2', '3')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, ORDER_QUANTITY) "
                            "VALUES (11, 1, 4, 'P4', '产品', 5), (12, 2, 4, 'P4', '产品', 3)"));
    // Both lots lie in the same location and differ only in the order line they are tied to below,
    // so the filter has to work per lot and not per location or item.
    const int closed = lot(4, QStringLiteral("L4"), 3);
    const int open = lot(4, QStringLiteral("L4"), 2);
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SoLineID = 11, Price_of_Unit = 10 WHERE id = ?"), {closed});
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SoLineID = 12 WHERE id = ?"), {open});
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (id, SOLINEID, BomParentid, SUB_ITEM_ID, New_Item_id, "
                            "Need_QUANTITY, NdChgeToNum) VALUES (1, 11, 4, 1, 2, 2, 3)"));
    SlowStock slow(*dm);
    const db::DataSet closedStock = slow.ClosedOrderStock({}, SlowStock::SearchIn::Code);
    ASSERT_EQ(closedStock.rowCount(), 1);
    EXPECT_EQ(closedStock.value(0, QStringLiteral("soLineID")).toInt(), 11);
    // The closed lot holds 3 pieces at a unit price of 10.
    EXPECT_DOUBLE_EQ(closedStock.value(0, QStringLiteral("Moneyall")).toDouble(), 30);
    EXPECT_EQ(slow.ClosedOrderStock(QStringLiteral("x"), SlowStock::SearchIn::Code).rowCount(), 0);
    // The lookup goes by the new item. M2 therefore finds the row and shows M1 as the item
    // replaced, while M1 itself finds nothing because it never stands as the new item.
    const db::DataSet subs = slow.Substitutions(2);
    ASSERT_EQ(subs.rowCount(), 1);
    EXPECT_EQ(subs.value(0, QStringLiteral("SUB_ITEM_CODE")).toString(), QStringLiteral("M1"));
    EXPECT_EQ(slow.Substitutions(1).rowCount(), 0);
    // The same change row, reached from the sales order line instead of from the item.
    const db::DataSet needs = slow.OrderRequirements(11);
    ASSERT_EQ(needs.rowCount(), 1);
    EXPECT_EQ(needs.value(0, QStringLiteral("NEW_ITEM_CODE")).toString(), QStringLiteral("M2"));
    EXPECT_EQ(needs.value(0, QStringLiteral("PARENT_CODE")).toString(), QStringLiteral("P4"));
}

// Stock movements of the traces: each line with a document of its own.
class TraceTest : public test::InventoryTest {
protected:
    // Sets up the master data the movements refer to: a purchased material M1, two made products,
    // the orders that make them and one sales line. Movements are left to each test.
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped())
            return;
        item(1, QStringLiteral("M1"), 1);
        item(2, QStringLiteral("P2"), 1, QStringLiteral("WIP"));
        item(3, QStringLiteral("P3"), 1, QStringLiteral("WIP"));
        // Order 10 makes P2 and order 11 makes P3. Order 20 makes M1 itself, which gives the
        // repair order test its loop.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID) VALUES (10, 2), (11, 3), (20, 1)"));
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID) VALUES (77, 1, 2)"));
        // P2 takes 2 of M1 (with the planning factor 1).
        c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 500 WHERE ID = 2"));
        // The bill hangs on P2 through BOM_ID 500. P3 and M1 have none, so issues into their
        // orders show a BOM quantity of 0.
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, COMPONENT_QUANTITY, "
                                "PLANNING_FACTOR, COMPONENT_YIELD_FACTOR, PRODUCT_QTY, QUANTITY_RELATED) "
                                "VALUES (501, 500, 1, 1, 2, 1, 0, 1, 0)"));
    }
    // Books one movement and returns its line id, which later calls pass as intrans to say which
    // lot an issue takes from; receipts pass 0. The meaning of source follows the type: a purchase
    // line for PO, a WIP_Main id for WIP, a sales line for SO. An issue and a receipt with the
    // same WIP source are what links material to product.
    int move(const char* direction, const char* type, int itemId, double qty, int intrans, int source,
             const QString& partner = QStringLiteral("V1"), const QString& when = QStringLiteral("2024-02-10 10:00:00"),
             const QString& madeCode = {})
    {
        const int doc = ++docKey_;
        const int line = ++lineKey_;
        // The given time fills both date columns. The made item is written only when a code is
        // passed, and the lot tree later takes its node text from it.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, VENDOR_CODE, "
                                "vendor_name, CREATION_DATE, DOC_CREATED_DATE, SC_INV_ITEM_CODE, SC_INV_ITEM_NAME, opState, "
                                "OPERATE_DOC_CODE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', ?)"),
                 {doc, QString::fromLatin1(direction), QString::fromLatin1(type), partner, QString(partner + QStringLiteral("名")), when, when,
                  madeCode, madeCode.isEmpty() ? QString() : QString(madeCode + QStringLiteral("名")), QStringLiteral("D%1").arg(doc)});
        // Code and name are copied from the item, so it must exist beforehand. An issue does not
        // lower Qty_LotCanUse of the lot it takes from, and TEST_ID 0 stands for no inspection.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                "Trans_QUANTITY, Qty_LotCanUse, intransLineID, SOURCE_LINE_ID, TEST_ID, locLotCode) "
                                "VALUES (?, ?, ?, (SELECT CODE FROM inv_items WHERE ID = ?), (SELECT NAME FROM inv_items WHERE ID = ?), "
                                "?, ?, ?, ?, 0, ?)"),
                 {line, doc, itemId, itemId, itemId, qty, qty, intrans, source, QStringLiteral("LOT%1").arg(line)});
        return line;
    }
    // "type line bomQty" per row; "-" for a separator.
    static QStringList Walk(const db::DataSet& rows)
    {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r) {
            // Walking the rows also checks that ID runs 1, 2, 3 without gaps, separators included.
            EXPECT_EQ(rows.value(r, QStringLiteral("ID")).toInt(), r + 1);
            if (rows.value(r, QStringLiteral("LINE_ID")).isNull())
                out << QStringLiteral("-");
            else
                out << QStringLiteral("%1%2 %3 %4")
                           .arg(rows.value(r, QStringLiteral("Transaction_type")).toString(),
                                rows.value(r, QStringLiteral("OPERATE_TYPE")).toString())
                           .arg(rows.value(r, QStringLiteral("LINE_ID")).toInt())
                           .arg(rows.value(r, QStringLiteral("bomQty")).isNull() ? QStringLiteral("_")
                                                                                 : rows.value(r, QStringLiteral("bomQty")).toString());
        }
        return out;
    }
    // What the traces must leave alone.
    QString snapshot()
    {
        // Line count, total usable quantity and the number of documents still in state N. As move
        // books every document with N, a trace that adds lines, changes the quantity total or
        // moves a document on alters this text.
        return text(QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(SUM(Qty_LotCanUse), 0) FROM inv_material_transactions_Detail"))
            + text(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE opState = 'N'"));
    }
};

TEST_F(TraceTest, UsageFollowsIssuesIntoOrdersAndTheirReceiptsDownToCustomers)
{
    const int r1 = move("I", "PO", 1, 100, 0, 900);
    // The period limits only which receipts are offered. An issue after its end is still followed,
    // so this line must appear in the result.
    const int o1 = move("O", "WIP", 1, 40, r1, 10, QStringLiteral("D01"), QStringLiteral("2024-04-01 08:00:00")); // after the period
    const int r2 = move("I", "WIP", 2, 20, 0, 10, QStringLiteral("D01"));
    const int o2 = move("O", "SO", 2, 15, r2, 77, QStringLiteral("C01"));
    const int o3 = move("O", "WIP", 1, 10, r1, 11, QStringLiteral("D01")); // P3 has no BOM row for M1
    const int r3 = move("I", "PO", 1, 5, 0, 901);                           // never issued
    move("I", "PO", 1, 7, 0, 902, QStringLiteral("V1"), QStringLiteral("2024-01-05 08:00:00")); // before the period
    move("I", "PO", 1, 7, 0, 903, QStringLiteral("V2"));                                         // another vendor
    const QString before = snapshot();
    UsageTrace trace(*dm);
    const db::DataSet vendors = trace.Vendors(QDate(2024, 2, 1), QDate(2024, 3, 1));
    // V1 and V2. The receipt from order 10 also lies in the period, but its partner D01 is not
    // counted as a vendor.
    EXPECT_EQ(vendors.rowCount(), 2);
    db::DataSet receipts = trace.Receipts(QDate(2024, 2, 1), QDate(2024, 3, 1), QStringLiteral("V1"));
    // Only r1 and r3 remain; the January receipt and the one from V2 are filtered out.
    ASSERT_EQ(receipts.rowCount(), 2);
    EXPECT_EQ(receipts.value(0, QStringLiteral("id")).toInt(), r1);
    // Receipts arrive unticked, and the trace follows ticked rows only.
    UsageTrace::TickAll(receipts, true);
    db::DataSet result;
    ASSERT_TRUE(trace.Trace(receipts, result));
    const auto i = [](const char* type, int line, const char* bom) {
        return QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(type)).arg(line).arg(QString::fromLatin1(bom));
    };
    // Each branch is followed to its end before the next begins: r1 is issued to order 10 (o1),
    // which delivers r2, which is shipped as o2. Then comes the second issue of r1, and last r3,
    // which was never issued. The BOM quantity is 2 for M1 into P2 and 0 where no bill row links
    // the two items; the bought receipts have none.
    EXPECT_EQ(Walk(result), (QStringList{i("IPO", r1, "_"), i("OWIP", o1, "2"), i("IWIP", r2, "1"), i("OSO", o2, "0"),
                                         QStringLiteral("-"), i("OWIP", o3, "0"), i("IPO", r3, "_")}));
    // On a shipment the vendor column holds the customer.
    EXPECT_EQ(result.value(3, QStringLiteral("VENDOR_CODE")).toString(), QStringLiteral("C01"));
    EXPECT_EQ(before, snapshot());
}

TEST_F(TraceTest, UsageRefusesBlankVendorAndNoTickAndWritesNothing)
{
    move("I", "PO", 1, 100, 0, 900);
    const QString before = snapshot();
    UsageTrace trace(*dm);
    // A vendor of blanks only is refused like an empty one, with a message and no rows.
    EXPECT_EQ(trace.Receipts(QDate(2024, 2, 1), QDate(2024, 3, 1), QStringLiteral("  ")).rowCount(), 0);
    // Checked against the message table and then against the literal text, so a changed table
    // entry is noticed as well.
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frm_POITEMUSE"), QStringLiteral("MSG01")));
    EXPECT_EQ(op.lastText(), QStringLiteral("请先选择时间范围，并选择一个供应商，再进行查询"));
    db::DataSet receipts = trace.Receipts(QDate(2024, 2, 1), QDate(2024, 3, 1), QStringLiteral("V1"));
    ASSERT_EQ(receipts.rowCount(), 1);
    EXPECT_EQ(receipts.value(0, QStringLiteral("OP1")).toString(), QStringLiteral("N"));
    db::DataSet result;
    // Without a ticked row the trace returns false, leaves the result empty and tells the user to
    // choose a lot.
    EXPECT_FALSE(trace.Trace(receipts, result));
    EXPECT_EQ(result.rowCount(), 0);
    EXPECT_EQ(op.lastText(), QStringLiteral("请在左侧选择要查询的物料条码，然后再试！"));
    // Ticking and then unticking must lead back to the refused state.
    UsageTrace::TickAll(receipts, true);
    UsageTrace::TickAll(receipts, false);
    EXPECT_FALSE(trace.Trace(receipts, result));
    EXPECT_EQ(before, snapshot());
}

TEST_F(TraceTest, UsageListsEachRowOnceWhenARepairOrderConsumesItsOwnProduct)
{
    // Repair order 20 receives two lots of its product and takes the first back to work on it.
    const int r5 = move("I", "PO", 1, 10, 0, 900);
    // Order 20 makes M1 and also consumes it, so following issues to receipts leads back into the
    // same order. A trace that did not remember what it had listed would not end.
    const int o5 = move("O", "WIP", 1, 10, r5, 20);
    const int r6 = move("I", "WIP", 1, 10, 0, 20);
    const int r7 = move("I", "WIP", 1, 4, 0, 20);
    const int o6 = move("O", "WIP", 1, 10, r6, 20);
    const int o7 = move("O", "SO", 1, 4, r7, 77, QStringLiteral("C01"));
    // This form of Trace takes line ids directly, without a receipt list or ticks, and returns the
    // rows.
    UsageTrace trace(*dm);
    const auto i = [](const char* type, int line, const char* bom) {
        return QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(type)).arg(line).arg(QString::fromLatin1(bom));
    };
    // The order's receipts stand once, under the first issue into it; the issue of its own lot
    // ends there.
    EXPECT_EQ(Walk(trace.Trace(QList<int>{r5})), (QStringList{i("IPO", r5, "_"), i("OWIP", o5, "0"), i("IWIP", r6, "1"),
                                                              i("OWIP", o6, "0"), i("IWIP", r7, "1"), i("OSO", o7, "2"),
                                                              QStringLiteral("-")}));
    // Traced from the order's own lot, that lot is not listed again either.
    EXPECT_EQ(Walk(trace.Trace(QList<int>{r6})), (QStringList{i("IWIP", r6, "_"), i("OWIP", o6, "0")}));
}

TEST_F(TraceTest, LotTreeUnfoldsIssuesIntoOrdersAndTheirReceipts)
{
    const int r1 = move("I", "PO", 1, 100, 0, 900);
    // The last argument names the product made. It gives the tree node its text and decides
    // whether the node can be opened.
    move("O", "WIP", 1, 40, r1, 10, QStringLiteral("D01"), QStringLiteral("2024-02-11 08:00:00"), QStringLiteral("P2"));
    move("O", "WIP", 1, 30, r1, 11, QStringLiteral("D01"), QStringLiteral("2024-02-11 08:00:00"), QStringLiteral("P3"));
    move("O", "SO", 1, 5, r1, 77, QStringLiteral("C01"));
    const int r2 = move("I", "WIP", 2, 20, 0, 10, QStringLiteral("D01"));
    // A second receipt from order 10, so that opening the order has to show two lots.
    const int r2b = move("I", "WIP", 2, 15, 0, 10, QStringLiteral("D01"));
    move("O", "SO", 2, 15, r2, 77, QStringLiteral("C01"));
    // Only r2 gets an inspection; the other lots keep TEST_ID 0.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET TEST_ID = 900 WHERE id = ?"), {r2});
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, trans_Line_id, CHECK_TYPE, check_state, CHECK_RESULT) "
                            "VALUES (900, ?, 'WIP', 'CHECKED', 'PASS')"),
             {r2});
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH_detail (id, MAIN_ID, CODE, NAME) VALUES (1, 900, 'K1', '长度')"));
    const QString before = snapshot();
    LotTrace trace(*dm);
    // The receipt is booked at 10:00 on the last day of the period, so the end date has to cover
    // that whole day. The item search ignores case, and the two P2 receipts do not match it.
    const db::DataSet lines = trace.StockInLines(QDate(2024, 2, 1), QDate(2024, 2, 10), QStringLiteral("m1"));
    ASSERT_EQ(lines.rowCount(), 1);
    LotTraceNode root = LotTrace::RootNode(lines, 0);
    EXPECT_EQ(root.text, QStringLiteral("M1_物料M1"));
    // Click changes the node it is given: stateIndex drops to 0 once the children have been handed
    // out, which is how a second click knows not to add them again.
    auto click = trace.Click(root);
    EXPECT_EQ(root.stateIndex, 0);
    EXPECT_EQ(click.stockIn.rowCount(), 1);
    EXPECT_EQ(click.stockOut.rowCount(), 3);
    EXPECT_EQ(click.sourceType, QStringLiteral("PO"));
    EXPECT_EQ(click.sourceId, 900);
    ASSERT_EQ(click.children.size(), 3);
    // Children follow the order of the issues. Their text is the type with the made item's code
    // and name, or the customer's where no made item is given.
    EXPECT_EQ(click.children[0].text, QStringLiteral("WIP__P2_P2名"));
    EXPECT_EQ(click.children[1].text, QStringLiteral("WIP__P3_P3名"));
    EXPECT_EQ(click.children[2].text, QStringLiteral("SO__C01_C01名"));
    // For a work order node imageIndex carries the order id, not a picture number; the next click
    // reads its source from it.
    EXPECT_EQ(click.children[0].imageIndex, 10);
    EXPECT_EQ(click.children[0].stateIndex, 1);
    EXPECT_EQ(click.children[2].stateIndex, 0); // names no item made: cannot be opened
    // A second click re-reads the lists and adds no children.
    EXPECT_EQ(trace.Click(root).stockOut.rowCount(), 3);
    EXPECT_TRUE(trace.Click(root).children.isEmpty());

    // A copy, because Click changes the state of its argument.
    LotTraceNode order = click.children[0];
    auto opened = trace.Click(order);
    EXPECT_EQ(opened.sourceType, QStringLiteral("WIP"));
    EXPECT_EQ(opened.sourceId, 10);
    EXPECT_EQ(opened.itemId, 2);
    // The issue of r1 that fed order 10.
    EXPECT_EQ(opened.stockOut.rowCount(), 1);
    ASSERT_EQ(opened.children.size(), 2);
    EXPECT_EQ(opened.children[0].text, QStringLiteral("WIP__P2_物料P2"));
    // A receipt node carries its own line id in imageIndex, unlike an order node with its order
    // id. Two receipts of the same product have the same text and can only be told apart by it.
    EXPECT_EQ(opened.children[0].imageIndex, r2);
    EXPECT_EQ(opened.children[1].imageIndex, r2b);
    EXPECT_EQ(opened.children[0].selectedIndex, 1);
    EXPECT_EQ(opened.children[0].stateIndex, 1);
    LotTraceNode receipt = opened.children[0];
    const auto deeper = trace.Click(receipt);
    // Only r2 was shipped, so its lot leads on to the customer.
    ASSERT_EQ(deeper.children.size(), 1);
    EXPECT_EQ(deeper.children[0].text, QStringLiteral("SO__C01_C01名"));
    EXPECT_EQ(trace.Inspection(deeper.stockIn.value(0, QStringLiteral("TEST_ID")).toInt()).rowCount(), 1);
    EXPECT_EQ(trace.InspectionReadings(900).rowCount(), 1);
    // The purchased lot has TEST_ID 0, which finds no inspection.
    EXPECT_EQ(trace.Inspection(click.stockIn.value(0, QStringLiteral("TEST_ID")).toInt()).rowCount(), 0);
    EXPECT_EQ(trace.WorkOrder(10).rowCount(), 1);

    LotTraceNode customer = click.children[2];
    const auto shipped = trace.Click(customer);
    EXPECT_TRUE(shipped.children.isEmpty());
    // A node without ids reads nothing, and its state stays at 1 instead of being marked as
    // opened.
    LotTraceNode nothing{QStringLiteral("SO__X"), 0, 0, 1};
    EXPECT_EQ(trace.Click(nothing).stockOut.rowCount(), 0);
    EXPECT_EQ(nothing.stateIndex, 1);
    EXPECT_EQ(before, snapshot());
}

TEST_F(TraceTest, PurchaseSourceShowsTheOrderHoldingTheLine)
{
    c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE) VALUES (1, 'PO1')"));
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID) VALUES (900, 1, 1, 1), (901, 1, 2, 1), "
                            "(902, 2, 1, 1)"));
    LotTrace trace(*dm);
    // The argument is a purchase line id, the value a PO receipt keeps as its source, and not the
    // id of the order.
    const db::DataSet po = trace.PurchaseOrder(901);
    ASSERT_EQ(po.rowCount(), 1);
    EXPECT_EQ(po.value(0, QStringLiteral("PO_CODE")).toString(), QStringLiteral("PO1"));
    // Given one line, the call returns all lines of the same order, here 900 and 901.
    EXPECT_EQ(trace.PurchaseLines(901).rowCount(), 2);
}

} // namespace
