// Receiving against purchase orders on both databases: the stock-document columns the receipt
// writes (the rebuilt tables keep rows and indexes), generation with its skips and refusals,
// the over-receipt limit, stock or inspection per line, order completion, line locations,
// barcodes, cancelling, the hand-back and a refused location rolling everything back; a
// receipt's goods are stock for every reader once it is posted, not before.
#include "ReceiptFixture.h"
#include "planning/mrp/RunInput.h"
#include "platform/db/Schema.h"
#include "purchasing/returns/PoReturn.h"
#include "shared/StockLotCandidates.h"

using namespace tarn;
using namespace tarn::purchasing;
using Gen = PoReceipt::Generated;
using Sub = PoReceipt::Submitted;

namespace {

// The single addition to ReceiptTest is a look into the index catalogue of whichever database the
// run uses. Tests hand over setup rows, read back what PoReceipt stored and compare it with the
// last message of op.
class Receipts : public test::ReceiptTest {
protected:
    bool indexExists(const QString& name)
    {
        // SQLite compares the name exactly, so callers must spell it as it was created. PostgreSQL
        // folds unquoted names to lower case, hence LOWER on both sides there.
        const QString sql = c().dialect().kind() == db::Kind::SQLite
                                ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?")
                                : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE LOWER(indexname) = LOWER(?)");
        return c().scalar(sql, {name}).toInt() > 0;
    }
};

// The installed schema is taken back by hand to its state before two steps: three columns and one
// index go, together with the two version records. The upgrade then has real rows to carry over.
TEST_F(Receipts, RebuiltTablesKeepRowsAndIndexesAndTakeTheNewColumns)
{
    // A database from before the steps: rows in both tables, the steps run again.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, MAP_NO, UNIT_OF_ISSUE, "
                            "Trans_QUANTITY) VALUES (7, 3, 2, ?, 'PCS-LONG-UNIT-NAME-25CHAR', 4.5)"),
             {QString(100, QLatin1Char('M'))});
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, trans_Line_id, MAIN_LINE_ID, CHECK_TYPE, INV_ITEM_ID, "
                            "check_state) VALUES (9, 7, 70, 'SC', 2, 'OK')"));
    // One statement per column, because SQLite drops a single column per ALTER TABLE.
    for (const char* column : {"Request_Dept", "SC_INV_ITEM_CODE", "SC_INV_ITEM_NAME"})
        c().exec(QStringLiteral("ALTER TABLE inv_material_transactions_main DROP COLUMN %1").arg(QString::fromLatin1(column)));
    c().exec(QStringLiteral("DROP INDEX IX_inv_mtm_source_kind"));
    // A step counts as done while its record exists, so deleting the records makes the installer
    // run them again. Step 11 of one module and step 4 of the other are the 2 that upgrade() must
    // report.
    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE (module LIKE '%inventory' AND step = 11) OR "
                            "(module LIKE '%quality' AND step = 4)"));
    // Column facts read before the columns were dropped would still list them; clearing makes
    // later questions go to the tables as they now are.
    c().columnFacts().clear();
    EXPECT_EQ(db::SchemaInstaller(c()).upgrade(), 2);

    // The 100-character drawing number and the long unit name must come back uncut, so a rebuilt
    // column may not be narrower than what the old rows hold.
    EXPECT_EQ(cells(QStringLiteral("SELECT doc_ID, MAP_NO, UNIT_OF_ISSUE, Trans_QUANTITY FROM inv_material_transactions_Detail")),
              QStringList{QStringLiteral("3/%1/PCS-LONG-UNIT-NAME-25CHAR/4.5").arg(QString(100, QLatin1Char('M')))});
    EXPECT_EQ(cells(QStringLiteral("SELECT MAIN_LINE_ID, CHECK_TYPE, check_state FROM Qlt_Check_inWH")),
              QStringList{QStringLiteral("70/SC/OK")});
    for (const char* index : {"IX_inv_mtd_doc", "IX_inv_mtd_lots", "IX_inv_mtd_source_line", "IX_inv_mtm_source_kind",
                              "IX_Qlt_Check_inWH_line", "IX_Qlt_Check_inWH_order", "IX_Qlt_Check_inWH_open"})
        EXPECT_TRUE(indexExists(QString::fromLatin1(index))) << index;

    // A unit name as settlement unit, a request that starts open, the vendor's full name.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Ven_Item_Pay_Unit = 'KG', Line_STATE = '2', "
                            "UTG_WH_CODE = 'W1', Trans_QUANTITY2 = 1"));
    // One hundred characters of three UTF-8 bytes each, so a width counted in bytes would have to
    // hold 300. check_state is left out on purpose: its default is checked below.
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, CHECK_TYPE, vendor_name) VALUES (10, 'PO', ?)"),
             {QString(100, QChar(0x4F9B))});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT Ven_Item_Pay_Unit FROM inv_material_transactions_Detail")).toString(), "KG");
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT check_state FROM Qlt_Check_inWH WHERE id = 10")).toString(), "NEW");
    // The column is looked up through the same facts that were cleared above, which shows they are
    // read afresh after the upgrade.
    EXPECT_TRUE(c().columnFacts().column(QStringLiteral("inv_material_transactions_main"), QStringLiteral("Request_Dept")).has_value());
}

// Follows one Generate from the order lines to both copies of the document, the stored rows and
// the data sets in memory, and ends with the order still locked.
TEST_F(Receipts, GenerationWritesTheDocumentWithSettlementUnitLocationAndLot)
{
    stockItem(1, QStringLiteral("A01"));
    stockItem(2, QStringLiteral("A02"));
    releasedOrder(10);
    // Of 100 ordered the sixth argument already takes 20, so the receipt proposes 100 - 20 = 80.
    // No settlement unit is given, so the line settles in its own unit with the same 80.
    poLine(101, 10, 1, 100, 0, 20);
    // Settled in KG at 2.5 per piece: the 10 pieces needed become 10 * 2.5 = 25 in QTY_INV_AFFIRM,
    // while the needed quantity itself stays in pieces.
    poLine(102, 10, 2, 10, 0, 0, 0, QStringLiteral("KG"), 2.5);
    PoReceipt r(*dm);
    ASSERT_EQ(r.Generate(10), Gen::Done);
    // The lock outlives Generate: it covers the whole time the receipt is in preparation, until it
    // is submitted, cancelled or swept.
    EXPECT_TRUE(locked(10));
    EXPECT_EQ(cells(QStringLiteral("SELECT CUR_STATE, OPERATE_TYPE, Transaction_type, SOURCE_HEADER_ID, VENDOR_CODE "
                            "FROM inv_material_transactions_main")),
              QStringList{QStringLiteral("NEW/PO/I/10/V05")}) << "stored as an unfinished receipt";
    ASSERT_EQ(r.Lines().rowCount(), 2);
    // Reads the lines held by the receipt object, not the table, so these checks cover what the
    // operator sees on the page.
    auto line = [&](int row, const char* column) { return r.Lines().value(row, QString::fromLatin1(column)).toString(); };
    EXPECT_EQ(line(0, "QTY_NEEDED"), "80");
    EXPECT_EQ(line(0, "Ven_Item_Pay_Unit"), "PCS");
    EXPECT_EQ(line(0, "QTY_INV_AFFIRM"), "80");
    EXPECT_EQ(line(1, "Ven_Item_Pay_Unit"), "KG");
    EXPECT_EQ(line(1, "QTY_INV_AFFIRM"), "25");
    EXPECT_EQ(line(0, "MRP_PLAN_CODE"), "I_PO10");
    EXPECT_EQ(line(0, "locLotCode"), line(0, "id")) << "without 711101 the lot is the line id";
    EXPECT_EQ(line(0, "ItemClass"), "1");
    EXPECT_EQ(r.Header().value(0, QStringLiteral("CUR_STATE")).toString(), "NEW");
    EXPECT_EQ(r.Header().value(0, QStringLiteral("Request_Dept")).toString(), "MRP_PLAN");
    EXPECT_EQ(r.Generate(10), Gen::Refused) << "a document is already in preparation";
}

// Each block leaves Generate a different reason to stop: nothing open, goods in inspection, an
// unfinished receipt, a lock without a document, and a wrong order status. NoLines and Refused are
// kept apart throughout.
TEST_F(Receipts, GenerationSkipsAndRefuses)
{
    stockItem(1, QStringLiteral("A01"));
    releasedOrder(10);
    poLine(101, 10, 1, 100, 96, 96, 5); // 4 % open, tolerance 5 %: skipped
    {
        PoReceipt r(*dm);
        EXPECT_EQ(r.Generate(10), Gen::NoLines);
        EXPECT_EQ(op.lastText(), QStringLiteral("可能物料正在检测，或物料设置了操作员，不能生成入库数据"));
        EXPECT_FALSE(locked(10)) << "the lock is released";
        EXPECT_FALSE(r.HasDocument());
    }
    // A line partly in inspection with an open request is left out under 711030.
    releasedOrder(20);
    // 40 of the 100 are received and none accepted, which is what a line looks like while its
    // goods wait for inspection.
    poLine(201, 20, 1, 100, 40, 0);
    // No check_state is given; the column starts at NEW, and that is what makes this request open
    // for the line.
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, CHECK_TYPE, MAIN_LINE_ID, INV_ITEM_ID) VALUES (1, 'PO', 201, 1)"));
    dm->GlobalParams().SetSys711030On(true);
    {
        PoReceipt r(*dm);
        EXPECT_EQ(r.Generate(20), Gen::NoLines);
    }
    // With the switch off the same line and the same open request no longer stop a receipt, so the
    // next block can generate for order 20.
    dm->GlobalParams().SetSys711030On(false);
    // A stored unfinished receipt: MSG02, and it is loaded; a lock held elsewhere refuses.
    {
        // Both objects share one dm and therefore one operator. The second may not create a
        // document of its own but takes over the stored one, which is why the ids must match.
        PoReceipt first(*dm), second(*dm);
        ASSERT_EQ(first.Generate(20), Gen::Done);
        EXPECT_EQ(second.Generate(20), Gen::Refused);
        EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG02")));
        EXPECT_EQ(second.DocId(), first.DocId()) << "the unfinished receipt is loaded";
        // The close sweep spares a receipt whose order is still locked, then takes it.
        first.AddBarcode(0, QStringLiteral("S1"));
        // The sweep returns how many receipts it dropped. The lock was taken a moment ago, so the
        // answer is 0 and the scanned barcode survives.
        EXPECT_EQ(PoReceipt::SweepUnfinished(*dm), 0);
        // InvDocTime is the lock. Set 61 minutes back it counts as lapsed, and the sweep may take
        // the receipt. The time comes from the database server, so a differing clock on the client
        // cannot shift the result.
        c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET InvDocTime = ? WHERE id = 20"), {c().serverNow().addSecs(-61 * 60)});
        EXPECT_EQ(PoReceipt::SweepUnfinished(*dm), 1);
        // The barcode S1 has to go with its line; left behind it would point to a line that no
        // longer exists.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM INV_IN_BARCODE")), 0);
        // A receipt swept away meanwhile is not posted.
        first.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN"));
        // The object still holds the swept document in memory, so Submit must look at the stored
        // one before it posts. The order line keeps its 40 as proof that nothing was added.
        EXPECT_EQ(first.Submit(), Sub::Refused);
        EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG11")));
        EXPECT_EQ(poValue("QTY_RECEIVED", 201), 40);
        // A fresh lock with no stored document behind it: there is nothing to load, so the lock
        // alone must refuse the third receipt, and no document may appear.
        c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET InvDocTime = ? WHERE id = 20"), {c().serverNow()});
        PoReceipt third(*dm);
        EXPECT_EQ(third.Generate(20), Gen::Refused) << "another operator's lock";
        EXPECT_TRUE(op.lastText().startsWith(QStringLiteral("已经生成了相关的入库单据")));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")), 0);
    }
    // An order no longer released.
    order(30, 5, QStringLiteral("5"), 1);
    // Status 6 is the released one; order 30 stands at 5, so it is turned away before any line is
    // looked at.
    PoReceipt r(*dm);
    EXPECT_EQ(r.Generate(30), Gen::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("已经有其他人处理了此订单，请选择其他采购单"));
}

// A build refused after the receipt took its code gives the code back, however often it is
// refused; without the numbering rule nothing is stored under "error" and the order is freed.
TEST_F(Receipts, ARefusedBuildGivesItsCodeBackAndNoRuleStoresNothing)
{
    // Reads the last number handed out under rule 53, with a rule not yet used counting as 0.
    const auto counter = [&] { return value(QStringLiteral("SELECT COALESCE(last_code_num, 0) FROM tblcode_publish WHERE id = 53")); };
    stockItem(1, QStringLiteral("A01"));
    releasedOrder(10);
    poLine(101, 10, 1, 100, 96, 96, 5); // within tolerance: nothing to receive
    const double before = counter();
    // Two rounds, because a code that is not given back would move the counter again with every
    // attempt; each round compares with the value before the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        PoReceipt r(*dm);
        EXPECT_EQ(r.Generate(10), Gen::NoLines);
        EXPECT_EQ(counter(), before) << attempt;
    }
    releasedOrder(20);
    poLine(201, 20, 1, 100);
    {
        PoReceipt r(*dm);
        ASSERT_EQ(r.Generate(20), Gen::Done);
        // Only the stored receipt has moved the counter: two refused attempts and one success make
        // before + 1, so the numbers have no gap.
        EXPECT_EQ(counter(), before + 1) << "a stored receipt keeps its code";
    }
    releasedOrder(30);
    poLine(301, 30, 1, 100);
    c().exec(QStringLiteral("DELETE FROM tblcode_publish WHERE id = 53"));
    // Earlier messages are cleared so that the comparison with a one-element list proves err012
    // was the only thing said.
    op.clear();
    PoReceipt r(*dm);
    EXPECT_EQ(r.Generate(30), Gen::Refused);
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err012"))});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE SOURCE_HEADER_ID = 30")), 0);
    // The lock is taken on the way to the code, so a failed numbering has to release it; otherwise
    // the order would stay blocked although no receipt exists.
    EXPECT_FALSE(locked(30));
}

// Runs Submit just below and just above the limit, with 711035 as the switch and 711045 as the
// percentage allowed over the needed quantity.
TEST_F(Receipts, OverReceiptLimit)
{
    struct Case {
        bool on;
        int percent;
        double quantity;
        bool accepted;
    };
    // At 10 percent the limit is 3.3333 * 1.1 = 3.66663, rounded to 3.667, so 3.667 passes and
    // 3.6671 does not. At 0 percent the needed 3.3333 itself is the limit, unrounded; three places
    // would give 3.333 and refuse a full delivery. With 711035 off even 50, fifteen times the
    // need, is accepted.
    const Case cases[] = {
        {true, 10, 3.667, true}, {true, 10, 3.6671, false}, {true, 0, 3.3333, true},
        {true, 0, 3.3334, false}, {false, 0, 50, true},
    };
    stockItem(1, QStringLiteral("A01"));
    int id = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("711035 %1, 711045 %2, %3").arg(k.on).arg(k.percent).arg(k.quantity).toStdString());
        ++id;
        releasedOrder(id);
        poLine(100 + id, id, 1, 3.3333);
        dm->GlobalParams().SetSys711035(k.on);
        dm->GlobalParams().SetSys711045(k.percent);
        PoReceipt r(*dm);
        generate(r, id);
        // Written straight into the line instead of through SetQuantity, so it is Submit itself
        // that has to notice the excess.
        r.Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), k.quantity);
        op.answerConfirm(true);
        EXPECT_EQ(r.Submit(), k.accepted ? Sub::Done : Sub::Refused) << op.lastText().toStdString();
        if (!k.accepted) {
            EXPECT_EQ(op.lastText(), QStringLiteral("入库数量不允许超过需交数量的百分之%1(%2),请修改后再提交！")
                                         .arg(k.percent).arg(k.percent ? QStringLiteral("3.667") : QStringLiteral("3.3333")));
            EXPECT_TRUE(r.HasDocument());
            EXPECT_EQ(poValue("QTY_RECEIVED", 100 + id), 0);
        }
        // An accepted case leaves goods on the location, and with 711001 off an occupied location
        // is refused. Emptying it gives the next case the same start.
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 0, ITEM_ID = 0"));
    }
}

// Posts the same 4 pieces four times and compares the two ways they can go: straight to stock, or
// to an inspection request with the goods only announced at the location.
TEST_F(Receipts, StockOrInspectionPerLine)
{
    struct Case {
        const char* name;
        bool p613050;
        const char* itemCheck;
        const char* vendorCheck;
        bool inspected;
    };
    // A null vendorCheck writes no VENDOR_items row, leaving the item's own flag to decide. The
    // third case shows that the vendor's Y is enough when the item says N; the fourth that 613050
    // overrules both.
    const Case cases[] = {
        {"no inspection", false, "N", nullptr, false},
        {"item inspected", false, "Y", nullptr, true},
        {"vendor item inspected", false, "N", "Y", true},
        {"613050 never inspects", true, "Y", "Y", false},
    };
    int id = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ++id;
        // A new item per case, since the inspection flag belongs to the item and the VENDOR_items
        // rows stay in place between cases.
        stockItem(id, QStringLiteral("I%1").arg(id), QString::fromLatin1(k.itemCheck));
        if (k.vendorCheck)
            c().exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, WareHouse_In_Check) VALUES (?, 5, ?, ?)"),
                     {id, id, QString::fromLatin1(k.vendorCheck)});
        dm->GlobalParams().SetSys613050(k.p613050);
        releasedOrder(id);
        poLine(100 + id, id, id, 10);
        PoReceipt r(*dm);
        generate(r, id);
        // 4 out of 10 are received, so a 4 further down can only be the received quantity and not
        // the ordered one.
        r.SetQuantity(0, 4);
        // Taken while the document is loaded; the inspection request must point back to this line
        // through trans_Line_id.
        const int lineId = r.Lines().value(0, QStringLiteral("id")).toInt();
        op.answerConfirm(true);
        ASSERT_EQ(r.Submit(), Sub::Done) << op.lastText().toStdString();
        const QString doc = QStringLiteral("SELECT CUR_STATE || '/' || EditDept FROM inv_material_transactions_main WHERE SOURCE_HEADER_ID = %1").arg(id);
        const QString where = QStringLiteral(" FROM inv_warehouse_LOCATION WHERE CODE = 'L1'");
        // Goods count as received on the order line either way. What inspection holds back is
        // QTY_ACCEPT, the supply record and the usable lot.
        EXPECT_EQ(poValue("QTY_RECEIVED", 100 + id), 4);
        if (k.inspected) {
            // The document state follows its lines: 2 while goods wait for inspection, 3 once the
            // goods are on stock.
            EXPECT_EQ(c().scalar(doc).toString(), "2/CNF");
            EXPECT_EQ(cells(QStringLiteral("SELECT CHECK_TYPE, MAIN_LINE_ID, trans_Line_id, NUM_SEND, NUM_CHECK, check_state, "
                                           "WAREHOUSE_AREA_LOCATION_CODE, VENDOR_CODE FROM Qlt_Check_inWH")),
                      QStringList{QStringLiteral("PO/%1/%2/4/4/NEW/L1/V05").arg(100 + id).arg(lineId)});
            // Announced goods go to Source_Input_num and leave current_Number at 0; a direct
            // receipt raises current_Number instead.
            EXPECT_EQ(value(QStringLiteral("SELECT Source_Input_num") + where), 4);
            EXPECT_EQ(value(QStringLiteral("SELECT current_Number") + where), 0);
            EXPECT_EQ(poValue("QTY_ACCEPT", 100 + id), 0) << "goods in inspection are not accepted";
            EXPECT_EQ(value(QStringLiteral("SELECT QTY_RECEIVED FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID = ?"), {100 + id}), 0);
            EXPECT_EQ(c().scalar(QStringLiteral("SELECT Line_STATE FROM inv_material_transactions_Detail")).toString(), "2");
            EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail")), 0)
                << "goods in inspection are no lot to take from";
        } else {
            EXPECT_EQ(c().scalar(doc).toString(), "3/CNF");
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH")), 0);
            EXPECT_EQ(value(QStringLiteral("SELECT current_Number") + where), 4);
            EXPECT_EQ(poValue("QTY_ACCEPT", 100 + id), 4);
            EXPECT_EQ(value(QStringLiteral("SELECT QTY_RECEIVED FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID = ?"), {100 + id}), 4);
            // Has_Change_Other turns from N to Y when the line is posted, and Qty_LotCanUse opens
            // the lot with the full 4.
            EXPECT_EQ(cells(QStringLiteral("SELECT Line_STATE, QTY_ACCEPT, Qty_LotCanUse, Has_Change_Other, Price_Of_Unit_FIN "
                                           "FROM inv_material_transactions_Detail")),
                      QStringList{QStringLiteral("3/4/4/Y/11.3")});
        }
        EXPECT_FALSE(locked(id));
        // The queries above read these tables without a condition, so each case must find only its
        // own rows.
        c().exec(QStringLiteral("DELETE FROM Qlt_Check_inWH"));
        c().exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail"));
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 0, Source_Input_num = 0, ITEM_ID = 0"));
    }
}

// Submit decides the order's next status from what is still open on its line, measured against the
// line's tolerance of 5 percent.
TEST_F(Receipts, CompletionWithinToleranceClosesTheOrderElseBackTo5)
{
    dm->GlobalParams().SetSys401001(true);
    stockItem(1, QStringLiteral("A01"));
    // Of 100 ordered, 96 leaves 4 open, under the 5 allowed, and the order closes with 8. 95
    // leaves exactly 5, which no longer counts as complete, and the order goes back to 5.
    const std::pair<double, const char*> cases[] = {{96, "8"}, {95, "5"}};
    int id = 0;
    for (const auto& [quantity, state] : cases) {
        SCOPED_TRACE(quantity);
        ++id;
        releasedOrder(id);
        poLine(100 + id, id, 1, 100, 0, 0, 5);
        PoReceipt r(*dm);
        generate(r, id);
        r.SetQuantity(0, quantity);
        op.answerConfirm(true);
        ASSERT_EQ(r.Submit(), Sub::Done);
        EXPECT_EQ(status(id), QString::fromLatin1(state));
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 0, ITEM_ID = 0"));
    }
}

// The second receipt must add to what the first one posted instead of replacing it: 30 + 20 = 50
// on the order line and over the stored lines.
TEST_F(Receipts, TwoReceiptsOfOneLineBothCount)
{
    stockItem(1, QStringLiteral("A01"));
    // Both receipts go to the same location, which holds the first 30 when the second arrives;
    // 711001 allows joining goods of the same item.
    dm->GlobalParams().SetSys711001(true);
    releasedOrder(1);
    poLine(101, 1, 1, 100);
    for (double q : {30.0, 20.0}) {
        PoReceipt r(*dm);
        if (q == 20.0)
            op.answerConfirm(true); // the order has an earlier receipt: receive again
        generate(r, 1);
        r.SetQuantity(0, q);
        op.answerConfirm(true);
        ASSERT_EQ(r.Submit(), Sub::Done);
    }
    EXPECT_EQ(poValue("QTY_RECEIVED", 101), 50);
    EXPECT_EQ(poValue("QTY_ACCEPT", 101), 50);
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(Trans_QUANTITY) FROM inv_material_transactions_Detail")), 50);
    // Half of the 100 is still open. With 401001 off the order is not sent back to 5 as in the
    // completion test but stays released.
    EXPECT_EQ(status(1), "6") << "open, 401001 off";
}

// The first line can be posted and the second cannot, so the order of work matters: whatever was
// written for A01 has to be undone when A02 fails.
TEST_F(Receipts, ARefusedLocationRollsTheWholeSubmissionBack)
{
    stockItem(1, QStringLiteral("A01"));
    stockItem(2, QStringLiteral("A02"));
    releasedOrder(1);
    poLine(101, 1, 1, 10);
    poLine(102, 1, 2, 10);
    PoReceipt r(*dm);
    generate(r, 1);
    // The second line's location disappears before the submission.
    c().exec(QStringLiteral("DELETE FROM inv_warehouse_LOCATION WHERE CODE = 'L2'"));
    op.answerConfirm(true);
    // Failed stands for a posting that broke off and was rolled back, Refused for a check that
    // said no. The message has to name the item and the location at fault.
    EXPECT_EQ(r.Submit(), Sub::Failed);
    EXPECT_TRUE(op.lastText().contains(QStringLiteral("A02")) && op.lastText().contains(QStringLiteral("L2")))
        << op.lastText().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 0);
    EXPECT_EQ(poValue("QTY_RECEIVED", 101), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main")).toString(), "NEW");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE Has_Change_Other = 'N'")), 2);
    EXPECT_TRUE(r.HasDocument());
    // The rollback restores the tables only; the data set in memory must be put back too, or a
    // second Submit would take the line for posted.
    EXPECT_EQ(r.Lines().value(0, QStringLiteral("Has_Change_Other")).toString(), "N") << "the document as it was";
    // The document lives on, so the lock must as well: the operator can choose another location
    // and submit again.
    EXPECT_TRUE(locked(1));
}

// A line sent to inspection whose location holds another item (filled after the receipt was
// generated) is refused as a line put on the shelf is: the message names the item there.
TEST_F(Receipts, ALineForInspectionRefusedByItsLocationNamesTheItemThere)
{
    stockItem(1, QStringLiteral("A01"), QStringLiteral("Y"));
    stockItem(2, QStringLiteral("A02"));
    releasedOrder(1);
    poLine(101, 1, 1, 10);
    PoReceipt r(*dm);
    generate(r, 1);
    struct Case {
        const char* name;
        double onHand, incoming, openLot;
    };
    // A location is taken by another item in three ways: goods on hand, goods announced, or a lot
    // that still has pieces although both location figures are 0.
    const Case cases[] = {
        {"stock", 3, 0, 0},
        {"incoming goods", 0, 2, 0},
        {"an open lot on the emptied location", 0, 0, 5},
    };
    // One generated receipt serves all the cases, which works only because a failed Submit leaves
    // the document ready for the next try.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 2, current_Number = ?, Source_Input_num = ? "
                                "WHERE CODE = 'L1'"),
                 {k.onHand, k.incoming});
        if (k.openLot > 0) {
            c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                                    "VALUES (900, 'I', 'OTHER', '8')"));
            // Lot 901 says 5 pieces of item 2 lie on L1 while the location row says 0, so a check
            // of the location row alone would let the line through.
            c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Trans_QUANTITY, "
                                    "Qty_LotCanUse, WAREHOUSE_AREA_LOCATION_CODE) VALUES (901, 900, 2, ?, ?, 'L1')"),
                     {k.openLot, k.openLot});
        }
        op.answerConfirm(true);
        EXPECT_EQ(r.Submit(), Sub::Failed);
        EXPECT_EQ(op.lastText(), msg("dmUpdata", "err027")
                                     .arg(QStringLiteral("A01 (1)"), QStringLiteral("L1"), QStringLiteral("A02 物料A02")));
        // The incoming figure must not have been raised and the location must not have changed
        // hands to item 1.
        EXPECT_EQ(cells(QStringLiteral("SELECT ITEM_ID, current_Number, Source_Input_num FROM inv_warehouse_LOCATION "
                                       "WHERE CODE = 'L1'")),
                  QStringList{QStringLiteral("2/%1/%2").arg(k.onHand).arg(k.incoming)});
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH")), 0);
        EXPECT_EQ(poValue("QTY_RECEIVED", 101), 0);
        // Asked for by id, because the last case puts a second document, 900, into the same table.
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {r.DocId()})
                      .toString(),
                  "NEW");
        c().exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail WHERE id = 901"));
        c().exec(QStringLiteral("DELETE FROM inv_material_transactions_main WHERE ID = 900"));
    }
}

// 6 lie on L1 from an earlier receipt; a receipt of 4 onto L1 is generated. Until it is posted
// every stock figure stays at 6: the location, the stock-out lot choice, the purchase return's
// lot choice and the MRP run's on-hand; a posting that fails leaves them so; posted, each is 10.
TEST_F(Receipts, GoodsAreStockOnceTheReceiptIsPosted)
{
    stockItem(1, QStringLiteral("A01"));
    dm->GlobalParams().SetSys711001(true); // the receipt may join the occupied location
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 1, current_Number = 6 WHERE CODE = 'L1'"));
    // A posted receipt from vendor 5, since the purchase return offers lots by item and vendor.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, Vendor_id) "
                            "VALUES (900, 'I', 'PO', '3', 5)"));
    // The lot has to match the 6 on the location row: the location figure comes from that row, but
    // both lot choices read the usable quantity of the receipt line.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, WAREHOUSE_AREA_LOCATION_CODE, "
                            "Trans_QUANTITY, Qty_LotCanUse, ItemClass, CREATION_DATE) VALUES (901, 900, 1, 'L1', 6, 6, '1', ?)"),
             {QDateTime(QDate(2024, 1, 1), QTime(8, 0))});
    releasedOrder(1);
    poLine(101, 1, 1, 4);
    // Puts the four figures into one string, in the order location, stock-out lots, returnable
    // lots, MRP on-hand, so a single comparison shows which reader disagrees.
    auto figures = [&] {
        double picked = 0, returnable = 0;
        for (const StockLotCandidate& lot : StockLotCandidates(*dm, 1, -1))
            picked += lot.Available();
        const db::DataSet choices = PoReturn::IssueChoices(*dm, 1, 5);
        for (int r = 0; r < choices.rowCount(); ++r)
            returnable += choices.value(r, QStringLiteral("Qty_LotCanUse")).toDouble();
        return QStringLiteral("%1/%2/%3/%4")
            .arg(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")))
            .arg(picked)
            .arg(returnable)
            .arg(mrp::LoadRunInput(c()).stock.value(1));
    };
    // The starting point must be seen by all four readers; otherwise an unchanged figure later on
    // would prove nothing.
    ASSERT_EQ(figures(), "6/6/6/6");

    PoReceipt r(*dm);
    ASSERT_EQ(r.Generate(1), Gen::Done);
    ASSERT_EQ(r.Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(), "L1");
    r.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-1"));
    // The new line is stored with its 4 pieces but with no usable quantity. That keeps it out of
    // the lot choices until posting opens the lot.
    EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {r.DocId()}), 0);
    EXPECT_EQ(figures(), "6/6/6/6") << "generated, not posted";

    // Set directly on the line, since SetLocation does its own checks; this way the unknown
    // location is first met during posting.
    r.Lines().setValue(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("NOWHERE"));
    op.answerConfirm(true);
    ASSERT_EQ(r.Submit(), Sub::Failed);
    EXPECT_EQ(figures(), "6/6/6/6") << "the posting failed";

    r.Lines().setValue(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("L1"));
    op.answerConfirm(true);
    ASSERT_EQ(r.Submit(), Sub::Done) << op.lastText().toStdString();
    // 6 + 4 = 10 everywhere: location and lot are raised in the same posting, so no reader runs
    // ahead of another.
    EXPECT_EQ(figures(), "10/10/10/10") << "posted";
}

// Walks one line of 2 pieces through the operator's steps in turn; later steps rely on the
// location, barcodes and switches the earlier ones left.
TEST_F(Receipts, LineLocationsBarcodesAndCancelling)
{
    stockItem(1, QStringLiteral("A01"));
    stockItem(2, QStringLiteral("A02"));
    location(9, QStringLiteral("L9"), 1, 5); // holds the item already
    releasedOrder(1);
    poLine(101, 1, 1, 2);
    PoReceipt r(*dm);
    ASSERT_EQ(r.Generate(1), Gen::Done);
    const QString lineId = r.Lines().value(0, QStringLiteral("id")).toString();
    // Even goods of the same item make a location occupied while 711001 is off. The refusal must
    // leave the line's location null and not half set.
    EXPECT_FALSE(r.SetLocation(0, QStringLiteral("L9"))) << "occupied, 711001 off";
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG20")));
    EXPECT_TRUE(r.Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).isNull());
    // A lot code typed by hand does not survive a change of location: SetLocation puts the line id
    // back, as the next checks show.
    r.Lines().setValue(0, QStringLiteral("locLotCode"), QStringLiteral("LOT-X"));
    EXPECT_TRUE(r.SetLocation(0, QStringLiteral("L3")));
    EXPECT_EQ(r.Lines().value(0, QStringLiteral("locLotCode")).toString(), lineId);
    EXPECT_EQ(r.Lines().value(0, QStringLiteral("WAREHOUSE_CODE")).toString(), "W1");
    dm->GlobalParams().SetSys711001(true);
    EXPECT_TRUE(r.SetLocation(0, QStringLiteral("L9")));
    // The line also records what already lies at the chosen location, here the 5 pieces of L9.
    EXPECT_EQ(r.Lines().value(0, QStringLiteral("Trans_Location_QUANTITY")).toDouble(), 5);

    // Barcodes: a repeat is ignored, more than the quantity refused, a used one refused.
    using B = PoReceipt::Barcode;
    // Blanks around a scan are cut off, which is why the plain B1 that follows counts as a repeat.
    EXPECT_EQ(r.AddBarcode(0, QStringLiteral(" B1 ")), B::Added);
    EXPECT_EQ(r.AddBarcode(0, QStringLiteral("B1")), B::Ignored);
    EXPECT_EQ(r.AddBarcode(0, QStringLiteral("B2")), B::Added);
    // The line receives 2 pieces, so B1 and B2 use up its barcodes and the third is one too many.
    EXPECT_EQ(r.AddBarcode(0, QStringLiteral("B3")), B::TooMany);
    EXPECT_EQ(op.lastText(), QStringLiteral("扫描数量不能多于入库数量!"));
    EXPECT_EQ(r.Barcodes(0), (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
    // Makes room for one more barcode; otherwise OLD would be refused for the count and not for
    // its earlier use.
    r.DeleteBarcode(0, QStringLiteral("B2"));
    dm->GlobalParams().SetSys711023(true);
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, ITEM_CODE, ITEM_NAME) VALUES (900, 'Z9', 'Zed')"));
    c().exec(QStringLiteral("INSERT INTO INV_IN_BARCODE (ID, InDocLineID, barCODE) VALUES (900, 900, 'OLD')"));
    EXPECT_EQ(r.AddBarcode(0, QStringLiteral("OLD")), B::UsedOnReceipt);
    EXPECT_EQ(op.lastText(), QStringLiteral("此条码已经用于:Z9_Zed, 不能重复使用"));

    // Cancelling needs the delivery-note number, then drops the document and its barcodes.
    EXPECT_EQ(r.Cancel(), Sub::Refused);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG22")));
    EXPECT_TRUE(r.HasDocument());
    r.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN"));
    EXPECT_EQ(r.Cancel(), Sub::Dropped);
    EXPECT_FALSE(r.HasDocument());
    EXPECT_FALSE(locked(1));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM INV_IN_BARCODE WHERE InDocLineID = ?"), {lineId.toInt()}), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")), 0);
}

// Two kinds of choice are narrowed here: warehouses by the operator when 711085 is on, and
// locations after inspection by whether they are free.
TEST_F(Receipts, WarehousesOfTheOperatorAndTheLocationAfterInspection)
{
    c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (2, 'W2', '成品库')"));
    // Operator 1 is entered for W2 alone. With 711085 off he still sees both warehouses, with it
    // on just this one.
    c().exec(QStringLiteral("INSERT INTO inv_warehouse_Oper (ID, WH_ID, Opid) VALUES (1, 2, 1)"));
    stockItem(1, QStringLiteral("A01"));
    location(9, QStringLiteral("L9"), 2, 3); // holds another item
    releasedOrder(1);
    poLine(101, 1, 1, 10);
    PoReceipt r(*dm);
    ASSERT_EQ(r.Generate(1), Gen::Done);
    EXPECT_EQ(r.WarehouseChoices().rowCount(), 2);
    dm->GlobalParams().SetSys711085(true);
    const db::DataSet mine = r.WarehouseChoices();
    ASSERT_EQ(mine.rowCount(), 1);
    EXPECT_EQ(mine.value(0, QStringLiteral("CODE")).toString(), "W2");

    // A location belongs to one warehouse, so choosing the warehouse has to drop the location
    // chosen before.
    r.SetWarehouse(0, QStringLiteral("W1"));
    EXPECT_TRUE(r.Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).isNull()) << "a warehouse clears the location";
    r.SetArea(0, QStringLiteral("A"));
    EXPECT_EQ(r.AfterInspectionChoices(0).rowCount(), 4) << "the empty locations of W1/A, not L9";
    // The place for goods after inspection has its own column, UTG_WHL_LOCATION_CODE, but follows
    // the same rule as the receiving location: an occupied one is refused with MSG20 and nothing
    // is stored.
    EXPECT_FALSE(r.SetAfterInspectionLocation(0, QStringLiteral("L9")));
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG20")));
    EXPECT_TRUE(r.Lines().value(0, QStringLiteral("UTG_WHL_LOCATION_CODE")).isNull());
    EXPECT_TRUE(r.SetAfterInspectionLocation(0, QStringLiteral("L4")));
    EXPECT_EQ(r.Lines().value(0, QStringLiteral("UTG_WHL_LOCATION_CODE")).toString(), "L4");
}

// The two ways an order leaves the receiving list without a receipt: handed back to status 5, or
// closed with 8 because nothing is open.
TEST_F(Receipts, HandBackAndOrdersWithoutOpenLines)
{
    stockItem(1, QStringLiteral("A01"));
    releasedOrder(1);
    poLine(101, 1, 1, 10);
    PoReceipt r(*dm);
    // An order id of 0 means no order is chosen; that is answered with MSG17 before any question
    // is asked.
    EXPECT_FALSE(r.HandBack(0));
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG17")));
    EXPECT_FALSE(r.HandBack(1)) << "the question answered no";
    EXPECT_EQ(status(1), "6");
    // Read after the two attempts that came to nothing, so the rise by one belongs to the
    // confirmed hand-back alone.
    const int before = workNum(QStringLiteral("POInInfo"));
    op.answerConfirm(true);
    EXPECT_TRUE(r.HandBack(1));
    EXPECT_EQ(status(1), "5");
    EXPECT_EQ(workNum(QStringLiteral("POInInfo")), before + 1);

    releasedOrder(2);
    poLine(201, 2, 1, 10, 10, 10);
    // The return value is the number of orders closed: 1 here, as all 10 are received and
    // accepted, and 0 for order 3 below, where 10 - 4 = 6 are still open.
    EXPECT_EQ(r.CloseIfNoOpenLines(2), 1);
    EXPECT_EQ(status(2), "8");
    releasedOrder(3);
    poLine(301, 3, 1, 10, 4, 4);
    EXPECT_EQ(r.CloseIfNoOpenLines(3), 0);
}

} // namespace
