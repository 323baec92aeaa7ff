// Stock counts by location and by item (sheets, correction, the count voucher, the clean-up
// at closing) and the receipt of split products' components, on both databases.
#include "InventoryFixture.h"
#include "inventory/counts/ItemCount.h"
#include "inventory/counts/StockCount.h"
#include "inventory/split/SplitIn.h"
#include "platform/db/Query.h"
#include "shared/StockDocs.h"

using namespace tarn;
using inventory::ItemCount;
using inventory::SplitIn;
using inventory::StockCount;

namespace {

// Common ground for the three suites: the count by area uses this fixture as it is, while the
// count by item and the split receipt derive from it and add their own rows after its SetUp. The
// helpers read the tables directly through c(), so a test checks what was stored and not what the
// tested class reports.
class StockCountTest : public test::InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        // GTEST_SKIP in the base SetUp leaves only that function, so each override in the chain
        // has to ask again before it touches the database.
        if (IsSkipped())
            return;
        // The third argument is the price that the voucher test works with: 2.5 for M1 and a
        // negative one for M2. M2 is also of the WIP kind, which books on a different account row
        // from M1.
        item(1, QStringLiteral("M1"), 2.5);
        item(2, QStringLiteral("M2"), -4, QStringLiteral("WIP"));
        // A second area of W1.
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (3, 1, 'C', '三区')"));
    }
    // A location of area C (warehouse W1).
    void locationC(const QString& code, int itemId, double onHand)
    {
        // The ID comes from the counter locationKey_, raised before use, so repeated calls do not
        // collide. The degraded part is fixed at 0 here.
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, current_Number, DegreeQty, "
                                "UNIT_OF_ITEM) VALUES (?, 1, 3, ?, ?, ?, 0, 'PCS')"),
                 {++locationKey_, code, itemId, onHand});
    }
    QStringList lines(int sheet)
    {
        // One text per line in the form "location lot book/counted item", for example "L1 A 4/4
        // M1". Ordering by id makes the comparison check the order in which the lines were written
        // as well as their content.
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT WAREHOUSE_AREA_LOCATION_CODE, locLotCode, Location_QUANTITY, "
                                               "Location_Check_QUANTITY, Item_CODE FROM inv_CheckDetail_new WHERE MAIN_ID = ? ORDER BY id"),
                                {sheet});
        while (q.next())
            out << QStringLiteral("%1 %2 %3/%4 %5")
                       .arg(q.value(0).toString(), q.value(1).toString())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toDouble())
                       .arg(q.value(4).toString());
        return out;
    }
    int sheets() { return count(QStringLiteral("SELECT COUNT(*) FROM inv_CheckMain")); }
};

// A lot gets onto the sheet only when it still has usable quantity, its location has stock, and
// the location lies in the chosen warehouse and area. Each location besides L1 breaks one of these
// conditions for at least one of the two sheets.
TEST_F(StockCountTest, SheetListsTheOpenLotsOfStockedLocationsByLocationAndLot)
{
    location(QStringLiteral("L1"), 1, 7);
    // The lot that becomes B is created before the one that becomes A. Creation order would
    // therefore give B, A, and the expected A, B can only come from sorting by lot code.
    const int b = lot(1, QStringLiteral("L1"), 3);
    const int a = lot(1, QStringLiteral("L1"), 4);
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET locLotCode = 'B' WHERE id = ?"), {b});
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET locLotCode = 'A' WHERE id = ?"), {a});
    location(QStringLiteral("L2"), 1, 5);                 // stock but no open lot
    location(QStringLiteral("L3"), 1, 0);
    lot(1, QStringLiteral("L3"), 2);                      // an open lot on an empty location
    location(QStringLiteral("L4"), 1, 1);
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 0 WHERE id = ?"),
             {lot(1, QStringLiteral("L4"), 1)});          // a used-up lot
    locationC(QStringLiteral("C1"), 2, 6);
    lot(2, QStringLiteral("C1"), 6);
    location(QStringLiteral("X1"), 1, 9, 0, 2);           // another warehouse
    lot(1, QStringLiteral("X1"), 9);

    StockCount sc(*dm);
    // With an area given no question is needed, and C1 stays out because it belongs to area C. A
    // new sheet proposes the book quantity as the count, hence 4/4 and 3/3.
    const int areaOnly = sc.NewSheet(QStringLiteral("W1"), QStringLiteral("A"));
    ASSERT_GT(areaOnly, 0) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines(areaOnly), (QStringList{QStringLiteral("L1 A 4/4 M1"), QStringLiteral("L1 B 3/3 M1")}));
    EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other FROM inv_CheckMain WHERE ID = ?"), {areaOnly}), QStringLiteral("N"));
    EXPECT_EQ(text(QStringLiteral("SELECT UNIT_OF_ITEM FROM inv_CheckDetail_new WHERE MAIN_ID = ? AND locLotCode = 'A'"), {areaOnly}),
              QStringLiteral("PCS"));

    op.answerConfirm(true); // MSG14: the whole warehouse
    // An empty area means the whole warehouse, but only after the user confirms. C1 now joins the
    // sheet, while X1 still stays out.
    const int whole = sc.NewSheet(QStringLiteral("W1"), QString());
    ASSERT_GT(whole, 0);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_CheckOp"), QStringLiteral("MSG14")));
    // C1's lot kept its generated code, LOT followed by its key. One more lot, the one on X1, was
    // made after it, so its key is lineKey_ - 1.
    EXPECT_EQ(lines(whole), (QStringList{QStringLiteral("C1 LOT%1 6/6 M2").arg(lineKey_ - 1), QStringLiteral("L1 A 4/4 M1"),
                                          QStringLiteral("L1 B 3/3 M1")}));
    // The keys of the lines follow each other in the sheet's order.
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(id) - MIN(id) FROM inv_CheckDetail_new WHERE MAIN_ID = ?"), {whole}), 2);
}

// NewSheet returns 0 when it makes no sheet. A warehouse of blanks counts as none and is refused
// with MSG13; a missing area is only a question, and declining it must leave neither a header nor
// lines behind.
TEST_F(StockCountTest, NoWarehouseOrNoAreaDeclinedMakesNoSheet)
{
    location(QStringLiteral("L1"), 1, 2);
    lot(1, QStringLiteral("L1"), 2);
    StockCount sc(*dm);
    EXPECT_EQ(sc.NewSheet(QStringLiteral(" "), QStringLiteral("A")), 0);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_CheckOp"), QStringLiteral("MSG13")));
    op.answerConfirm(false);
    EXPECT_EQ(sc.NewSheet(QStringLiteral("W1"), QString()), 0);
    EXPECT_EQ(sheets(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_CheckDetail_new")), 0);
}

// Two sheets over the same stock may exist side by side. Has_Change_Other decides between them:
// 'Y' marks a corrected sheet, which has to stay as the record of what was changed.
TEST_F(StockCountTest, OnlyAnOpenSheetIsDeletedWithItsLines)
{
    location(QStringLiteral("L1"), 1, 2);
    lot(1, QStringLiteral("L1"), 2);
    StockCount sc(*dm);
    const int open = sc.NewSheet(QStringLiteral("W1"), QStringLiteral("A"));
    const int corrected = sc.NewSheet(QStringLiteral("W1"), QStringLiteral("A"));
    // The flag is set by hand, so the test covers the deletion rule without running a correction
    // first.
    c().exec(QStringLiteral("UPDATE inv_CheckMain SET Has_Change_Other = 'Y' WHERE ID = ?"), {corrected});
    EXPECT_FALSE(sc.DeleteSheet(corrected));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_CheckOp"), QStringLiteral("MSG04")));
    EXPECT_EQ(lines(corrected).size(), 1);
    EXPECT_TRUE(sc.DeleteSheet(open));
    EXPECT_EQ(lines(open).size(), 0);
    EXPECT_EQ(sheets(), 1);
}

// A line with a book quantity speaks of goods known to be there, so its item is fixed. With book
// quantity 0 the item may be changed, but only after a confirmation, and the change is logged.
TEST_F(StockCountTest, TheItemOfALineChangesOnlyWithoutBookQuantity)
{
    location(QStringLiteral("L1"), 1, 2);
    lot(1, QStringLiteral("L1"), 2);
    StockCount sc(*dm);
    const int sheet = sc.NewSheet(QStringLiteral("W1"), QStringLiteral("A"));
    db::DataSet l = sc.Lines(sheet);
    EXPECT_FALSE(sc.SetLineItem(l, 0, 2)); // book 2: the item stays
    c().exec(QStringLiteral("UPDATE inv_CheckDetail_new SET Location_QUANTITY = 0 WHERE MAIN_ID = ?"), {sheet});
    // The data set holds the values read earlier, so it is read again after the direct UPDATE; the
    // old one would still show book quantity 2.
    l = sc.Lines(sheet);
    op.answerConfirm(false);
    EXPECT_FALSE(sc.SetLineItem(l, 0, 2));
    // Counted after the refused and the declined attempt, so the one additional row further down
    // can only belong to the confirmed change.
    const int logged = count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail"));
    op.answerConfirm(true);
    EXPECT_TRUE(sc.SetLineItem(l, 0, 2));
    // Only the item moves to M2. The counted quantity stays at the 2 proposed when the sheet was
    // made, next to the book quantity now set to 0, which gives 0/2.
    EXPECT_EQ(lines(sheet), QStringList{QStringLiteral("L1 LOT%1 0/2 M2").arg(lineKey_)});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")), logged + 1);
}

// Closing does three things that are checked side by side here: it removes old sheets, sets the
// stock of locations without a valid item to 0, and takes the INV_CHECK mark off empty locations.
TEST_F(StockCountTest, ClosingEmptiesOldSheetsAndZeroesStockOfNoItem)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The two ages lie on either side of the limit: a sheet 6 days old goes, one 5 days old stays.
    // Header and line share one number, so each pair can be looked up by the same id.
    const struct { int id; int daysBack; } ages[] = {{901, 6}, {902, 5}};
    for (const auto& a : ages) {
        c().exec(QStringLiteral("INSERT INTO inv_CheckMain (ID, WAREHOUSE_CODE, CREATION_DATE) VALUES (?, 'W1', ?)"),
                 {a.id, now.addDays(-a.daysBack)});
        c().exec(QStringLiteral("INSERT INTO inv_CheckDetail_new (id, MAIN_ID, Location_QUANTITY, Location_Check_QUANTITY) "
                                "VALUES (?, ?, 1, 1)"),
                 {a.id, a.id});
    }
    location(QStringLiteral("Z0"), 0, 3);                  // 3 of item 0
    // The fourth argument is the degraded part. It has to be cleared together with the stock, or
    // the location would show 1 degraded out of 0 on hand.
    location(QStringLiteral("Z9"), 99, 2, 1);              // an item that does not exist
    location(QStringLiteral("OK"), 1, 4);
    location(QStringLiteral("MK"), 1, 0);
    // Both locations carry the mark but only MK is empty. MK loses it, while OK with its 4 on hand
    // keeps both stock and mark.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET SOURCE_TYPE = 'INV_CHECK' WHERE CODE IN ('MK', 'OK')"));
    StockCount(*dm).CloseCleanup();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_CheckMain WHERE ID = 901")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_CheckDetail_new WHERE MAIN_ID = 902")), 1);
    EXPECT_EQ(onHand(QStringLiteral("Z0")), 0);
    EXPECT_EQ(onHand(QStringLiteral("Z9")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT DegreeQty FROM inv_warehouse_LOCATION WHERE CODE = 'Z9'")), 0);
    EXPECT_EQ(onHand(QStringLiteral("OK")), 4);
    EXPECT_EQ(text(QStringLiteral("SELECT SOURCE_TYPE FROM inv_warehouse_LOCATION WHERE CODE = 'OK'")), QStringLiteral("INV_CHECK"));
    // COALESCE lets the check pass whether the mark was cleared to NULL or to an empty text.
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(SOURCE_TYPE, '') FROM inv_warehouse_LOCATION WHERE CODE = 'MK'")), QString());
}

// ---- count by item

class ItemCountTest : public StockCountTest {
protected:
    // M1 lies on three stocked locations: 10 on L1, 4 on L2 of which 3 are degraded, and 6 on C1
    // in the other area. L0 names the item but holds nothing, so it must not appear on a sheet.
    void SetUp() override
    {
        StockCountTest::SetUp();
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name) VALUES (16, '1901', '待处理财产损溢')"));
        // Row 350 supplies the counter account of the count voucher. Its Km_id has to match the
        // account inserted above, because voucher() finds the row again through that id.
        c().exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = 16, km_code = '1901', km_name = '待处理财产损溢' WHERE id = 350"));
        location(QStringLiteral("L1"), 1, 10);
        location(QStringLiteral("L2"), 1, 4, 3);
        locationC(QStringLiteral("C1"), 1, 6);
        location(QStringLiteral("L0"), 1, 0);
    }
    // Sets the counted quantity of the sheet's line on the location.
    void counted(db::DataSet& lines, const QString& loc, double qty)
    {
        // Changes only the data set in memory; the count takes effect when the same data set is
        // handed to Correct. A location that is not on the sheet changes nothing and raises no
        // error.
        for (int r = 0; r < lines.rowCount(); ++r)
            if (CellText(lines, r, "WAREHOUSE_AREA_LOCATION_CODE") == loc)
                SetCell(lines, r, "Location_Check_QUANTITY", qty);
    }
    // One letter per line, sorted by location code and not in the sheet's order. For the usual
    // three lines the positions are C1, L1, L2.
    QString marks(int sheet)
    {
        QString out;
        db::Query q = c().query(QStringLiteral("SELECT Has_Change_Other FROM inv_ChkItemDetail WHERE MAIN_ID = ? ORDER BY "
                                               "WAREHOUSE_AREA_LOCATION_CODE"),
                                {sheet});
        while (q.next())
            out += q.value(0).toString().trimmed();
        return out;
    }
    QStringList voucher()
    {
        // Each text reads "FnAcFetch id:JF_MONEY/DF_MONEY DEPT_TYPE DESCRIPTION ItemQty". An empty
        // DEPT_TYPE leaves two spaces in a row, which the expected texts repeat. The join shows
        // the row id in place of the account id, so a line whose account has no FnAcFetch row
        // would be missing from the list.
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT f.id, d.JF_MONEY, d.DF_MONEY, d.DEPT_TYPE, d.DESCRIPTION, d.ItemQty FROM "
                                               "FS_finance_pz_Detail d JOIN FnAcFetch f ON f.Km_id = d.KM_ID ORDER BY d.id"));
        while (q.next())
            out << QStringLiteral("%1:%2/%3 %4 %5 %6")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toDouble())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toString().trimmed(), q.value(4).toString())
                       .arg(q.value(5).toDouble());
        return out;
    }
};

// The code is matched without regard to case or surrounding blanks, so " m1 " finds M1. The sheet
// crosses areas and leaves out the empty L0. An item that lies nowhere, like M2 here, gets MSG04
// and no header.
TEST_F(ItemCountTest, SheetListsEveryLocationHoldingTheItem)
{
    ItemCount ic(*dm);
    const int sheet = ic.NewSheet(QStringLiteral(" m1 "));
    ASSERT_GT(sheet, 0) << op.texts().join(QLatin1Char('|')).toStdString();
    const db::DataSet l = ic.Lines(sheet);
    // An ASSERT, because the checks that follow read rows 0 to 2.
    ASSERT_EQ(l.rowCount(), 3);
    EXPECT_EQ(CellText(l, 0, "WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("L1"));
    EXPECT_EQ(CellText(l, 2, "WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("C1"));
    EXPECT_EQ(CellNum(l, 1, "Location_QUANTITY"), 4);
    EXPECT_EQ(CellNum(l, 1, "Location_Check_QUANTITY"), 4);
    EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other FROM inv_ChkItemMain WHERE id = ?"), {sheet}), QStringLiteral("N"));

    EXPECT_EQ(ic.NewSheet(QStringLiteral("M2")), 0);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_ChkItem"), QStringLiteral("MSG04")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_ChkItemMain")), 1);
}

// Correct writes the counted quantity itself, not the difference to the sheet. C1 shows it: book
// 6, count 7, really 0 by now, and the result is 7, where adding the difference would give 1.
TEST_F(ItemCountTest, CorrectionSetsChangedLocationsToTheCountInOneTransaction)
{
    ItemCount ic(*dm);
    const int sheet = ic.NewSheet(QStringLiteral("M1"));
    db::DataSet l = ic.Lines(sheet);
    counted(l, QStringLiteral("L1"), 10.0005); // within 0.001: nothing
    // The stock falls from 4 to 2 while 3 were degraded. The degraded part can't exceed the stock,
    // so it comes down to 2 as well.
    counted(l, QStringLiteral("L2"), 2);       // degraded part 3 capped at 2
    counted(l, QStringLiteral("C1"), 7);
    // C1 emptied since the count: it takes the item back.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 0, ITEM_ID = 0, UNIT_OF_ITEM = NULL WHERE CODE = 'C1'"));
    op.answerConfirm(true);
    ASSERT_EQ(ic.Correct(sheet, l), ItemCount::Corrected::Done) << op.texts().join(QLatin1Char('|')).toStdString();
    // The confirmation names the locations whose stock has moved since the sheet was made, with
    // the old and the present quantity, so the user decides knowing that the count may be out of
    // date.
    EXPECT_TRUE(op.texts().last().contains(QStringLiteral("C1: 6 → 0"))) << op.texts().last().toStdString();
    EXPECT_EQ(onHand(QStringLiteral("L1")), 10);
    EXPECT_EQ(onHand(QStringLiteral("L2")), 2);
    EXPECT_EQ(number(QStringLiteral("SELECT DegreeQty FROM inv_warehouse_LOCATION WHERE CODE = 'L2'")), 2);
    EXPECT_EQ(onHand(QStringLiteral("C1")), 7);
    // Being set again has to restore everything an emptied location lost: the item, its unit, and
    // the mark that the stock comes from a count.
    EXPECT_EQ(text(QStringLiteral("SELECT ITEM_ID || ' ' || SOURCE_TYPE || ' ' || UNIT_OF_ITEM FROM inv_warehouse_LOCATION WHERE "
                                  "CODE = 'C1'")),
              QStringLiteral("1 INV_CHECK PCS"));
    EXPECT_EQ(marks(sheet), QStringLiteral("YNY")); // C1, L1, L2
    EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other FROM inv_ChkItemMain WHERE id = ?"), {sheet}), QStringLiteral("Y"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 0); // 801055 off

    // Corrected once: neither again nor deleted.
    op.clear();
    EXPECT_EQ(ic.Correct(sheet, l), ItemCount::Corrected::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_CheckOp"), QStringLiteral("MSG05")));
    EXPECT_FALSE(ic.DeleteSheet(sheet));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_CheckOp"), QStringLiteral("MSG04")));
}

// L1 carries a valid change from 10 to 1 in both cases. That it still holds 10 afterwards shows
// that one bad line stops the whole sheet. Refused stands for an input that is turned down, Failed
// for a correction that could not be carried out.
TEST_F(ItemCountTest, RefusalsAndFailuresChangeNothing)
{
    const struct {
        const char* name;
        double c1;
        bool dropLocation;
        const char* key;
        ItemCount::Corrected result;
    } cases[] = {
        {"negative count", -1, false, "MSG06", ItemCount::Corrected::Refused},
        {"missing location", 9, true, "MSG08", ItemCount::Corrected::Failed},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ItemCount ic(*dm);
        const int sheet = ic.NewSheet(QStringLiteral("M1"));
        db::DataSet l = ic.Lines(sheet);
        counted(l, QStringLiteral("L1"), 1);
        counted(l, QStringLiteral("C1"), k.c1);
        // The location is renamed after the sheet was made, so the sheet's line points to a code
        // that no longer exists.
        if (k.dropLocation)
            c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET CODE = 'GONE' WHERE CODE = 'C1'"));
        op.clear();
        op.answerConfirm(true);
        EXPECT_EQ(ic.Correct(sheet, l), k.result);
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_CheckOp"), QString::fromLatin1(k.key)));
        EXPECT_EQ(onHand(QStringLiteral("L1")), 10);
        EXPECT_EQ(marks(sheet), QStringLiteral("NNN"));
        EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other FROM inv_ChkItemMain WHERE id = ?"), {sheet}), QStringLiteral("N"));
        // Both cases run on one database, so C1 gets its name back and the order of the cases does
        // not matter.
        if (k.dropLocation)
            c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET CODE = 'C1' WHERE CODE = 'GONE'"));
    }
}

// Between count and correction C1 ran empty and another item came onto it: the correction
// would give C1 back to the counted item over the other's goods. It is refused naming the
// holder, and nothing changes.
TEST_F(ItemCountTest, ACorrectionNeverSetsALocationThatAnotherItemHolds)
{
    // Goods on the way or an open lot are each enough to make M2 the holder, even with 0 on hand.
    // Looking at the stock alone would miss the first two cases.
    const struct {
        const char* name;
        double onHand, incoming, lot; // C1 of M2 at correction
    } cases[] = {
        {"incoming goods", 0, 3, 0},
        {"an open lot", 0, 0, 3},
        {"stock", 5, 0, 5},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The round before left C1 with M2, so the location goes back to 6 of M1 and the lots are
        // removed; otherwise the new sheet would not list C1.
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 1, current_Number = 6, Source_Input_num = 0 "
                                "WHERE CODE = 'C1'"));
        c().exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail"));
        ItemCount ic(*dm);
        const int sheet = ic.NewSheet(QStringLiteral("M1"));
        db::DataSet l = ic.Lines(sheet);
        // A valid change on another location, again to show that the refusal covers the whole
        // sheet: L1 has to stay at 10.
        counted(l, QStringLiteral("L1"), 8);
        counted(l, QStringLiteral("C1"), 2);
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 2, current_Number = ?, Source_Input_num = ? "
                                "WHERE CODE = 'C1'"),
                 {k.onHand, k.incoming});
        if (k.lot > 0)
            lot(2, QStringLiteral("C1"), k.lot);
        op.clear();
        op.answerConfirm(true);
        EXPECT_EQ(ic.Correct(sheet, l), ItemCount::Corrected::Refused);
        // The message takes the counted item, the location, and the holder as code and name, so
        // the user knows whose goods are in the way.
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("dmUpdata"), QStringLiteral("err027"))
                                     .arg(QStringLiteral("M1"), QStringLiteral("C1"), QStringLiteral("M2 物料M2")));
        EXPECT_EQ(count(QStringLiteral("SELECT ITEM_ID FROM inv_warehouse_LOCATION WHERE CODE = 'C1'")), 2);
        EXPECT_EQ(onHand(QStringLiteral("C1")), k.onHand);
        EXPECT_EQ(number(QStringLiteral("SELECT Source_Input_num FROM inv_warehouse_LOCATION WHERE CODE = 'C1'")), k.incoming);
        EXPECT_EQ(onHand(QStringLiteral("L1")), 10);
        EXPECT_EQ(marks(sheet), QStringLiteral("NNN"));
        EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other FROM inv_ChkItemMain WHERE id = ?"), {sheet}), QStringLiteral("N"));
    }
}

// Each voucher has a line for the item's kind and one for the count account, with the same amount
// on opposite sides.
TEST_F(ItemCountTest, VoucherBooksTheDifferencesAgainstTheCountAccount)
{
    dm->GlobalParams().SetSys801055(true);
    // Gives C1 to M2. M1 is then counted on L1 and L2 only, and M2 has a location of its own for
    // the second voucher.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 2 WHERE CODE = 'C1'"));
    ItemCount ic(*dm);
    const int sheet = ic.NewSheet(QStringLiteral("M1"));
    db::DataSet l = ic.Lines(sheet);
    counted(l, QStringLiteral("L1"), 8); // 8 against 10 at 2.5
    op.answerConfirm(true);
    ASSERT_EQ(ic.Correct(sheet, l), ItemCount::Corrected::Done) << op.texts().join(QLatin1Char('|')).toStdString();
    // Two pieces short at 2.5 make 5: row 10 carries it in DF_MONEY with quantity -2, row 350 in
    // JF_MONEY with quantity 0.
    EXPECT_EQ(voucher(), (QStringList{QStringLiteral("10:0/5  盘点更新PO物料 -2"), QStringLiteral("350:5/0 3 盘点更新物料 0")}));
    // The header points back to its origin: source type 36 together with the number of the sheet.
    EXPECT_EQ(text(QStringLiteral("SELECT SourceType || ' ' || SourceID || ' ' || DESCRIPTION FROM FS_finance_pz_Main")),
              QStringLiteral("36 %1 盘点项目结果更新").arg(sheet));
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(pz_state, '') FROM FS_finance_pz_Main")), QStringLiteral("NEW"));
    EXPECT_EQ(work(QStringLiteral("CredInput")), 1);

    // A negative price counts 0; a sheet without a changed line writes none.
    c().exec(QStringLiteral("DELETE FROM FS_finance_pz_Detail"));
    c().exec(QStringLiteral("DELETE FROM FS_finance_pz_Main"));
    const int negative = ic.NewSheet(QStringLiteral("M2"));
    l = ic.Lines(negative);
    counted(l, QStringLiteral("C1"), 9);
    op.answerConfirm(true);
    ASSERT_EQ(ic.Correct(negative, l), ItemCount::Corrected::Done);
    // C1 goes from 6 to 9, so the quantity is 3, but the price of -4 counts as 0 and both amounts
    // are 0. The voucher is written all the same, and the WIP kind books on row 20 instead of 10.
    EXPECT_EQ(voucher(), (QStringList{QStringLiteral("20:0/0  盘点更新WIP物料 3"), QStringLiteral("350:0/0 3 盘点更新物料 0")}));
    const int same = ic.NewSheet(QStringLiteral("M1"));
    l = ic.Lines(same);
    op.answerConfirm(true);
    ASSERT_EQ(ic.Correct(same, l), ItemCount::Corrected::Done);
    // The one header is M2's voucher from before. A sheet whose counts equal the stock still ends
    // as Done, only without a voucher.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 1);
}

// The voucher must not hold up the stock. With the account code missing the user gets MSG18 and
// neither header nor lines are written, yet the location is set to 8 and the sheet is closed as
// corrected.
TEST_F(ItemCountTest, MissingAccountRowLeavesNoVoucherButTheCorrectionStands)
{
    dm->GlobalParams().SetSys801055(true);
    c().exec(QStringLiteral("UPDATE FnAcFetch SET km_code = NULL WHERE id = 350"));
    ItemCount ic(*dm);
    const int sheet = ic.NewSheet(QStringLiteral("M1"));
    db::DataSet l = ic.Lines(sheet);
    counted(l, QStringLiteral("L1"), 8);
    op.answerConfirm(true);
    EXPECT_EQ(ic.Correct(sheet, l), ItemCount::Corrected::Done);
    EXPECT_TRUE(op.texts().contains(msg(QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"))));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail")), 0);
    EXPECT_EQ(onHand(QStringLiteral("L1")), 8);
    EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other FROM inv_ChkItemMain WHERE id = ?"), {sheet}), QStringLiteral("Y"));
}

// ---- split receipt

class SplitInTest : public StockCountTest {
protected:
    // Product P10 has a BOM of three components and task 1 splits 3 of it; P20 has none. E1 to E3
    // are empty locations for the receipt, and S1 already holds 5 of the first component.
    void SetUp() override
    {
        StockCountTest::SetUp();
        if (IsSkipped())
            return;
        item(10, QStringLiteral("P10"), 50);
        item(11, QStringLiteral("W1A11"), 1);
        item(12, QStringLiteral("W1A12"), 1);
        item(13, QStringLiteral("W1A13"), 1);
        item(20, QStringLiteral("P20"), 9);
        c().exec(QStringLiteral("UPDATE inv_items SET bom_id = 100 WHERE ID = 10"));
        // The need is task quantity times qty, divided by per only where per is above 0 and not
        // practically 1. For the task of 3: 3 x 2 = 6, 3 x 3 / 4 = 2.25, and 3 x 1.5 = 4.5.
        const struct { int id; int item; const char* code; double qty; double per; } bom[] = {
            {101, 11, "W1A11", 2, 1.0005}, // within 0.001 of 1: not divided
            {102, 12, "W1A12", 3, 4},      // divided
            {103, 13, "W1A13", 1.5, 0},    // not above 0: not divided
        };
        for (const auto& b : bom)
            c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, INV_ITEM_CODE, "
                                    "COMPONENT_QUANTITY, PRODUCT_QTY) VALUES (?, 100, 1, ?, ?, ?, ?)"),
                     {b.id, b.item, QString::fromLatin1(b.code), b.qty, b.per});
        task(1, 10, 3);
        task(2, 20, 1); // a product without a BOM
        location(QStringLiteral("E1"), 0, 0);
        location(QStringLiteral("E2"), 0, 0);
        location(QStringLiteral("E3"), 0, 0);
        location(QStringLiteral("S1"), 11, 5);
    }
    void task(int id, int itemId, double qty)
    {
        // The product code is looked up in inv_items, so the item has to exist before its task.
        // The taker and the comment come back later in the header of the receipt document.
        c().exec(QStringLiteral("INSERT INTO inv_Split_Main (id, SOURCE_HEADER_ID, ITEM_ID, ITEM_CODE, QUANTITY, ActTaker, COMMENT, "
                                "opState) VALUES (?, 1, ?, (SELECT CODE FROM inv_items WHERE ID = ?), ?, '张三', 'OUT-1', 'NEW')"),
                 {id, itemId, itemId, qty});
    }
    double received(int itemId)
    {
        // Searches by item without the task, which is unambiguous as long as only one task has
        // components.
        return number(QStringLiteral("SELECT QTY_RECEIVED FROM inv_Split_Detail WHERE INV_ITEM_ID = ?"), {itemId});
    }
    QString state(int taskId) { return text(QStringLiteral("SELECT opState FROM inv_Split_Main WHERE id = ?"), {taskId}); }
    // Puts every line of the made document on its own empty location.
    void placeAll(SplitIn& s)
    {
        // Three places for the three lines of task 1; a document with more lines would need more
        // of them. A failed ASSERT_TRUE leaves only this helper, and the calling test carries on.
        const QString locs[] = {QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3")};
        for (int r = 0; r < s.Lines().rowCount(); ++r)
            ASSERT_TRUE(s.SetLocation(r, locs[r]));
    }
    void setQty(SplitIn& s, int itemId, double q)
    {
        // Changes the quantity in the document only; nothing reaches the tables before Post.
        for (int r = 0; r < s.Lines().rowCount(); ++r)
            if (s.Lines().value(r, QStringLiteral("ITEM_ID")).toInt() == itemId)
                SetCell(s.Lines(), r, "Trans_QUANTITY", q);
    }
};

// A second call finds the components already there and still returns true, but must not add them
// again. The need keeps its decimals: 2.25 is not rounded to whole pieces.
TEST_F(SplitInTest, ComponentsComeFromTheBomOnceAndUnrounded)
{
    SplitIn s(*dm);
    ASSERT_TRUE(s.EnsureComponents(1));
    ASSERT_TRUE(s.EnsureComponents(1));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_Split_Detail WHERE main_id = 1")), 3);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT NEED_QTY FROM inv_Split_Detail WHERE INV_ITEM_ID = 11")), 6);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT NEED_QTY FROM inv_Split_Detail WHERE INV_ITEM_ID = 12")), 2.25);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT NEED_QTY FROM inv_Split_Detail WHERE INV_ITEM_ID = 13")), 4.5);
    EXPECT_EQ(text(QStringLiteral("SELECT INV_ITEM_NAME || ' ' || UNIT_CODE FROM inv_Split_Detail WHERE INV_ITEM_ID = 11")),
              QStringLiteral("物料W1A11 PCS"));

    // No BOM: no component, no document.
    EXPECT_FALSE(s.EnsureComponents(2));
    // The two refusals have different reasons and texts: task 2 exists but has nothing to receive,
    // while task number 0 means that no product was chosen.
    EXPECT_EQ(s.Make(2), SplitIn::Made::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("可能物料正在检测，或物料设置了操作员，不能生成入库数据"));
    EXPECT_FALSE(s.HasDocument());
    EXPECT_EQ(s.Make(0), SplitIn::Made::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("请选择要入库的产品"));
}

// A task may be received in parts. The first posting takes 4 of the 6 pieces of W1A11 and all of
// the other two, the second the remaining 2, and only then does the task change from NEW to DOWN.
TEST_F(SplitInTest, TwoPostingsReceiveEveryComponentAndCloseTheTask)
{
    SplitIn s(*dm);
    ASSERT_TRUE(s.EnsureComponents(1));
    ASSERT_EQ(s.Make(1), SplitIn::Made::Made);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG08")));
    ASSERT_EQ(s.Lines().rowCount(), 3);
    EXPECT_EQ(CellText(s.header(), 0, "OPERATE_DOC_CODE"), QStringLiteral("OUT-1"));
    EXPECT_EQ(CellText(s.header(), 0, "vendor_name"), QStringLiteral("张三"));
    placeAll(s);
    // On an empty location the lot code is simply 1. On a stocked one the line's own id is used,
    // as the second document shows.
    EXPECT_EQ(CellText(s.Lines(), 0, "locLotCode"), QStringLiteral("1"));

    // More than expected is cut back and must be submitted again.
    setQty(s, 11, 7);
    // 7 is more than the 6 needed. Post corrects the quantity but does not go on with it: the user
    // has to see the changed figure and submit again, and until then nothing is stored.
    EXPECT_EQ(s.Post(), SplitIn::Posted::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("入库数量不能多于BOM额定数量！已修改为需要的数量，请再次检查并提交"));
    EXPECT_EQ(received(11), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'SPLIT'")), 0);

    setQty(s, 11, 4);
    setQty(s, 12, 2.25);
    setQty(s, 13, 4.5);
    op.answerConfirm(true);
    ASSERT_EQ(s.Post(), SplitIn::Posted::Done) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(received(11), 4);
    EXPECT_EQ(state(1), QStringLiteral("NEW"));
    EXPECT_EQ(onHand(QStringLiteral("E1")), 4);
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'SPLIT'")),
              QStringLiteral("3"));
    // The lots are usable at once with the full received quantity: 4 + 2.25 + 4.5 = 10.75.
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(Qty_LotCanUse) FROM inv_material_transactions_Detail WHERE MRP_PLAN_CODE = 'SplitIn' "
                                    "AND Line_STATE = '3' AND Has_Change_Other = 'Y'")),
              10.75);

    // The second document holds only what is still expected.
    ASSERT_EQ(s.Make(1), SplitIn::Made::Made);
    ASSERT_EQ(s.Lines().rowCount(), 1);
    // Expected is the need less what was received, 6 - 4 = 2. The two components received in full
    // have no line any more.
    EXPECT_EQ(CellNum(s.Lines(), 0, "QTY_NEEDED"), 2);
    EXPECT_FALSE(s.SetLocation(0, QStringLiteral("E1"))); // holds 4
    // E1 holds the very same item, yet adding to a stocked location is allowed only with this
    // setting switched on.
    dm->GlobalParams().SetSys711001(true);
    ASSERT_TRUE(s.SetLocation(0, QStringLiteral("E1")));
    EXPECT_EQ(CellText(s.Lines(), 0, "locLotCode"), s.Lines().value(0, QStringLiteral("id")).toString());
    op.answerConfirm(true);
    // No quantity was entered for this document. Make proposes the expected 2, and that is what
    // gets posted, bringing W1A11 to 6.
    ASSERT_EQ(s.Post(), SplitIn::Posted::Done) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(received(11), 6);
    EXPECT_EQ(onHand(QStringLiteral("E1")), 6);
    EXPECT_EQ(state(1), QStringLiteral("DOWN"));
}

// Both documents are made while nothing has been received, so each of them holds the full need.
// Post therefore can't rely on the document and has to hold it against what the task has received
// by then.
TEST_F(SplitInTest, AStockedLocationNeeds711001AndASecondDocumentNeverReceivesTwice)
{
    SplitIn first(*dm), second(*dm);
    ASSERT_TRUE(first.EnsureComponents(1));
    ASSERT_EQ(first.Make(1), SplitIn::Made::Made);
    ASSERT_EQ(second.Make(1), SplitIn::Made::Made);
    EXPECT_FALSE(first.SetLocation(0, QStringLiteral("S1")));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG20")));
    // A refused location leaves the cell empty, so the line can't be posted with it by mistake.
    EXPECT_TRUE(CellText(first.Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE").isEmpty());
    placeAll(first);
    // The second document takes the same locations while they are still empty, which is why
    // SetLocation accepts them here.
    placeAll(second);
    op.answerConfirm(true);
    ASSERT_EQ(first.Post(), SplitIn::Posted::Done);
    op.answerConfirm(true);
    // Failed, not Refused, and without any trace: the received quantity, the stock on E1 and the
    // number of stored documents are those of the first posting.
    EXPECT_EQ(second.Post(), SplitIn::Posted::Failed);
    EXPECT_EQ(received(11), 6);
    EXPECT_EQ(onHand(QStringLiteral("E1")), 6);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'SPLIT'")), 1);
    EXPECT_EQ(state(1), QStringLiteral("DOWN"));
}

TEST_F(SplitInTest, EndingATaskMovesItToTheClosedListAndSearchTextsAreBound)
{
    SplitIn s(*dm);
    // The first argument chooses between open and closed tasks. An empty search text sets no
    // limit, so both open tasks appear.
    EXPECT_EQ(s.Tasks(true, QStringLiteral("ITEM_CODE"), QString()).rowCount(), 2);
    // Part of the text is enough: P1 finds P10 but not P20.
    EXPECT_EQ(s.Tasks(true, QStringLiteral("ITEM_CODE"), QStringLiteral("P1")).rowCount(), 1);
    EXPECT_EQ(s.Tasks(true, QStringLiteral("ActTaker"), QStringLiteral("张")).rowCount(), 2);
    // A column name that is not one of the search fields and a lone quote give an empty list, not
    // an SQL error. The calls below still find both tasks.
    EXPECT_EQ(s.Tasks(true, QStringLiteral("x; DROP TABLE inv_items"), QStringLiteral("'")).rowCount(), 0);
    op.answerConfirm(false);
    EXPECT_FALSE(s.EndTask(2));
    op.answerConfirm(true);
    EXPECT_TRUE(s.EndTask(2));
    EXPECT_EQ(s.Tasks(true, QString(), QString()).rowCount(), 1);
    EXPECT_EQ(s.Tasks(false, QString(), QString()).rowCount(), 1);
    // One attempt was declined and one confirmed, and only the confirmed one is recorded.
    EXPECT_EQ(work(QStringLiteral("INVINSPLT")), 1);
}

} // namespace
