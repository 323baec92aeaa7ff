// Other stock-in and stock-out documents: posting onto locations and lots, the refusals before
// and during the posting, split tasks and the vouchers, on both databases.
#include "InventoryFixture.h"
#include "inventory/OtherStockDocs.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/ui/LookupSource.h"
#include "shared/StockDocs.h"

using namespace tarn;
using inventory::OtherStockDoc;
using inventory::OtherStockIn;
using inventory::OtherStockOut;

namespace {

// Drives the other stock-in and stock-out documents from start to posting. A test lays out
// locations and lots, fills a header, adds lines with inLine or outLine, queues the operator's
// answers and then calls Save or Execute, after which stock, lots, states, logs and tasks are read
// from the database. Refused means stopped before the posting, Failed means that the posting
// itself was rolled back.
class OtherStockTest : public test::InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped())
            return;
        // The items differ in stock price and source type, which decide the voucher: M2 is made
        // goods, M3 has no price and M4 has a source type the vouchers do not know.
        item(1, QStringLiteral("M1"), 2.5);
        item(2, QStringLiteral("M2"), 0.3333, QStringLiteral("WIP"));
        item(3, QStringLiteral("M3"), 0, QStringLiteral("SC"));
        item(4, QStringLiteral("M4"), 1, QStringLiteral("XX"));
    }
    // Fills the header fields the operator has to give. The refusal test blanks one of them again
    // to show that a single empty field stops the save.
    void fillHeader(OtherStockDoc& doc, const QString& number = QStringLiteral("N1"))
    {
        db::DataSet& h = doc.header();
        SetCell(h, 0, "OPERATE_DOC_NAME", QStringLiteral("盘盈"));
        SetCell(h, 0, "OPERATE_DOC_CODE", number);
        SetCell(h, 0, "VENDOR_CODE", QStringLiteral("D01"));
        SetCell(h, 0, "vendor_name", QStringLiteral("生产部"));
        SetCell(h, 0, "COMMENT", QStringLiteral("摘要"));
        SetCell(h, 0, "ActTaker", QStringLiteral("王五"));
    }
    // A stock-out starts without the split choice; these documents are not split.
    void fillHeader(OtherStockOut& doc, const QString& number = QStringLiteral("N1"))
    {
        // The cast selects the base overload; without it this function would call itself without
        // end.
        fillHeader(static_cast<OtherStockDoc&>(doc), number);
        SetCell(doc.header(), 0, "IsSplit", QStringLiteral("N"));
    }
    // Adds a stock-in line and returns its row. With an empty loc the line keeps whatever location
    // SetItem proposed. The item class is written straight into the cell.
    int inLine(OtherStockIn& doc, int itemId, const QString& loc, double qty, double price = 1,
               const QString& itemClass = QStringLiteral("1"))
    {
        const int r = doc.appendLine();
        EXPECT_TRUE(doc.SetItem(r, itemId));
        if (!loc.isEmpty())
            doc.SetLocation(r, loc);
        doc.SetPriceQty(r, price, qty);
        SetCell(doc.lines(), r, "ItemClass", itemClass);
        return r;
    }
    // A stock-out line of the item from the pick-list row on the location (its lot or none).
    int outLine(OtherStockOut& doc, int itemId, const QString& loc, double qty)
    {
        const int r = doc.appendLine();
        EXPECT_TRUE(doc.SetItem(r, itemId));
        // Takes the first pick-list row on the location, which is the oldest lot there. If no row
        // matches, the line is left without a pick.
        for (const StockLotCandidate& p : doc.PickList(r))
            if (p.locCode == loc) {
                doc.SetPick(r, p);
                break;
            }
        // Written to the cell after the pick, so a test can ask for more than the lot or the
        // location holds.
        SetCell(doc.lines(), r, "Trans_QUANTITY", qty);
        return r;
    }
    int docs(const QString& direction)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'OTHER' AND "
                                    "Transaction_type = ?"),
                     {direction});
    }
    int vouchers() { return count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")); }
};

TEST_F(OtherStockTest, StockInMakesEachLineALotOnItsLocationAndRaisesDegradedStockByClass)
{
    // Item class and the degraded quantity expected after 4 pieces come in: class 1 adds none, the
    // other three count all 4 as degraded.
    const struct { const char* itemClass; double degree; } cases[] = {{"1", 0}, {"2", 4}, {"3", 4}, {"REDO", 4}};
    int n = 0;
    for (const auto& k : cases) {
        // Each case has an empty location of its own, so stock and degraded quantity start from 0.
        const QString loc = QStringLiteral("L%1").arg(++n);
        location(loc, 0, 0);
        OtherStockIn doc(*dm);
        doc.Start();
        fillHeader(doc, QStringLiteral("IN%1").arg(n));
        const int r = inLine(doc, 1, loc, 4, 1, QString::fromLatin1(k.itemClass));
        // The line has its id before it is saved. The same id is looked up after the posting,
        // where it also serves as the lot code.
        const int lineId = doc.lines().value(r, QStringLiteral("id")).toInt();
        const int docId = doc.DocId();
        op.answerConfirm(true);
        ASSERT_EQ(doc.Save(), OtherStockDoc::Saved::Done) << op.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_DOUBLE_EQ(onHand(loc), 4) << k.itemClass;
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT DegreeQty FROM inv_warehouse_LOCATION WHERE CODE = ?"), {loc}), k.degree)
            << k.itemClass;
        // The new lot can still give all 4, and the accepted quantity equals what was entered.
        EXPECT_DOUBLE_EQ(rest(lineId), 4);
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT QTY_ACCEPT FROM inv_material_transactions_Detail WHERE id = ?"), {lineId}), 4);
        EXPECT_EQ(text(QStringLiteral("SELECT locLotCode FROM inv_material_transactions_Detail WHERE id = ?"), {lineId}),
                  QString::number(lineId));
        EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {docId}),
                  QStringLiteral("8"));
        EXPECT_EQ(text(QStringLiteral("SELECT MRP_PLAN_CODE FROM inv_material_transactions_Detail WHERE id = ?"), {lineId}),
                  QStringLiteral("I_OTHER"));
    }
}

TEST_F(OtherStockTest, ADocumentNumberStoredTwiceIsRefusedOnceIsAccepted)
{
    // The same number is saved three times, each time onto another empty location, so the number
    // is the only thing that can stop the third save.
    for (int i = 0; i < 3; ++i) {
        const QString loc = QStringLiteral("L%1").arg(i);
        location(loc, 0, 0);
        OtherStockIn doc(*dm);
        doc.Start();
        fillHeader(doc, QStringLiteral("DUP"));
        inLine(doc, 1, loc, 1);
        op.clear();
        op.answerConfirm(true);
        const OtherStockDoc::Saved saved = doc.Save();
        // A number already stored once is still accepted. With i = 2 it is stored twice, and the
        // save is refused before any stock moves.
        if (i < 2) {
            EXPECT_EQ(saved, OtherStockDoc::Saved::Done) << i;
        } else {
            EXPECT_EQ(saved, OtherStockDoc::Saved::Refused);
            EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG04")));
        }
    }
    EXPECT_EQ(docs(QStringLiteral("I")), 2);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L2")), 0);
}

TEST_F(OtherStockTest, StockInRefusalsChangeNothing)
{
    location(QStringLiteral("L1"), 0, 0);
    {
        // A location no row has: the posting rolls back, the document stays as edited.
        OtherStockIn doc(*dm);
        doc.Start();
        fillHeader(doc);
        inLine(doc, 1, QStringLiteral("L1"), 2);
        const int r = inLine(doc, 1, QString(), 3);
        // Written past SetLocation, so that the unknown code is noticed only when the posting
        // looks for the location.
        SetCell(doc.lines(), r, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("NOWHERE"));
        op.answerConfirm(true);
        // Failed rather than Refused: the first line had a valid location, and its 2 pieces on L1
        // are rolled back together with the document.
        EXPECT_EQ(doc.Save(), OtherStockDoc::Saved::Failed);
        EXPECT_TRUE(op.lastText().contains(QStringLiteral("NOWHERE")));
        // The document in memory keeps both lines and its NEW state, so the operator can correct
        // the line and save again.
        EXPECT_EQ(doc.lines().rowCount(), 2);
        EXPECT_EQ(CellText(doc.header(), 0, "CUR_STATE"), QStringLiteral("NEW"));
    }
    {
        // A blank header field, a line without location, a declined confirmation.
        OtherStockIn doc(*dm);
        doc.Start();
        fillHeader(doc);
        SetCell(doc.header(), 0, "COMMENT", QString());
        inLine(doc, 1, QStringLiteral("L1"), 2);
        EXPECT_EQ(doc.Save(), OtherStockDoc::Saved::Refused);
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG05")));
        SetCell(doc.header(), 0, "COMMENT", QStringLiteral("x"));
        const int r = inLine(doc, 1, QString(), 1);
        // Clears the location, including one that SetItem may have proposed.
        SetCell(doc.lines(), r, "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
        EXPECT_EQ(doc.Save(), OtherStockDoc::Saved::Refused);
        EXPECT_EQ(op.lastText(), QStringLiteral("物料编码、入库数量及所放位置不能为空！"));
        // With the bad line gone the document is complete, so the refusal that follows comes from
        // the declined confirmation alone.
        doc.lines().deleteRow(r);
        op.answerConfirm(false);
        EXPECT_EQ(doc.Save(), OtherStockDoc::Saved::Refused);
    }
    // None of the three attempts leaves a header or a line in the database, and L1 stays empty.
    EXPECT_EQ(docs(QStringLiteral("I")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail")), 0);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 0);
}

// The operation log is written with the posting: none for a posting rolled back, one for a
// posting that stands, on either side.
TEST_F(OtherStockTest, TheOperationLogGoesWithThePosting)
{
    location(QStringLiteral("L1"), 0, 0);
    location(QStringLiteral("L2"), 1, 5);
    // Counts the log entries whose text ends in the document number.
    auto logged = [&](const QString& number) {
        return count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"), {QString(QLatin1Char('%') + number)});
    };
    OtherStockIn in(*dm);
    in.Start();
    fillHeader(in, QStringLiteral("LOGIN1"));
    inLine(in, 1, QStringLiteral("L1"), 2);
    const int r = inLine(in, 1, QString(), 3);
    SetCell(in.lines(), r, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("NOWHERE"));
    op.answerConfirm(true);
    EXPECT_EQ(in.Save(), OtherStockDoc::Saved::Failed);
    EXPECT_EQ(logged(QStringLiteral("LOGIN1")), 0);
    // The same document is saved again after its bad line is removed. One entry in total shows
    // that the failed attempt left none.
    in.lines().deleteRow(r);
    op.answerConfirm(true);
    ASSERT_EQ(in.Save(), OtherStockDoc::Saved::Done) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(logged(QStringLiteral("LOGIN1")), 1);

    OtherStockOut out(*dm);
    out.Start();
    fillHeader(out, QStringLiteral("LOGOUT1"));
    SetCell(out.header(), 0, "IsSplit", QStringLiteral("N"));
    outLine(out, 1, QStringLiteral("L2"), 2);
    op.answerConfirm(true);
    ASSERT_EQ(out.Execute(), OtherStockDoc::Saved::Done) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(logged(QStringLiteral("LOGOUT1")), 1);
}

TEST_F(OtherStockTest, AnOccupiedLocationNeedsParameter711001)
{
    location(QStringLiteral("L1"), 1, 5);
    OtherStockIn doc(*dm);
    doc.Start();
    const int r = doc.appendLine();
    ASSERT_TRUE(doc.SetItem(r, 1));
    // L1 holds 5 of this very item, and with 711001 off that is still refused: only an empty
    // location is taken.
    EXPECT_FALSE(doc.SetLocation(r, QStringLiteral("L1")));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG07")));
    // The refused location is not written into the line.
    EXPECT_TRUE(CellText(doc.lines(), r, "WAREHOUSE_AREA_LOCATION_CODE").isEmpty());
    dm->GlobalParams().SetSys711001(true);
    EXPECT_TRUE(doc.SetLocation(r, QStringLiteral("L1")));
    // The line also shows what already lies on the location, here the 5.
    EXPECT_DOUBLE_EQ(CellNum(doc.lines(), r, "Trans_Location_QUANTITY"), 5);
}

// A stock-in line proposes the location of its item's newest stock-in line that holds the item
// or is empty (with 711001 off only an empty one may be read); none when every line lies on
// another item's location.
TEST_F(OtherStockTest, AStockInLineProposesItsItemsNewestUsableLocation)
{
    location(QStringLiteral("L1"), 1, 5);
    location(QStringLiteral("L2"), 2, 3);
    location(QStringLiteral("L3"), 0, 0);
    lot(1, QStringLiteral("L3"), 0, QStringLiteral("1"), QStringLiteral("2024-01-01 08:00:00"));
    lot(1, QStringLiteral("L1"), 5, QStringLiteral("1"), QStringLiteral("2024-02-01 08:00:00"));
    lot(1, QStringLiteral("L2"), 0, QStringLiteral("1"), QStringLiteral("2024-03-01 08:00:00"));
    lot(3, QStringLiteral("L2"), 0);
    // A line without a date counts as the oldest on both databases; alone, it still proposes.
    location(QStringLiteral("L4"), 0, 0);
    location(QStringLiteral("L5"), 0, 0);
    lot(2, QStringLiteral("L5"), 0, QStringLiteral("1"), QString());
    lot(2, QStringLiteral("L4"), 0, QStringLiteral("1"), QStringLiteral("2024-01-05 08:00:00"));
    lot(4, QStringLiteral("L5"), 0, QStringLiteral("1"), QString());
    // For item 1 the newest line lies on L2, which item 2 occupies, so L1 from February is
    // proposed; with 711001 off L1 is no choice because it holds goods, and the empty L3 is left.
    // Item 3 has its only line on L2 and gets no proposal. For item 2 the dated line on L4 wins
    // over the undated one on L5, while item 4 has only the undated one.
    const struct { bool anyLocation; int itemId; const char* proposed; } cases[] = {
        {true, 1, "L1"}, {false, 1, "L3"}, {true, 3, ""}, {false, 3, ""},
        {true, 2, "L4"}, {false, 2, "L4"}, {true, 4, "L5"}, {false, 4, "L5"},
    };
    for (const auto& k : cases) {
        // Set before the item is chosen, because SetItem makes the proposal.
        dm->GlobalParams().SetSys711001(k.anyLocation);
        OtherStockIn doc(*dm);
        doc.Start();
        const int r = doc.appendLine();
        ASSERT_TRUE(doc.SetItem(r, k.itemId));
        EXPECT_EQ(CellText(doc.lines(), r, "WAREHOUSE_AREA_LOCATION_CODE"), QString::fromLatin1(k.proposed))
            << k.itemId << " " << k.anyLocation;
        // The item is taken over even when no location can be proposed.
        EXPECT_EQ(CellText(doc.lines(), r, "ITEM_CODE"), QStringLiteral("M%1").arg(k.itemId));
    }
}

TEST_F(OtherStockTest, TheLocationDropDownOffersWhatTheLocationListOffers)
{
    dm->GlobalParams().SetItemCodeLength(6);
    item(5, QStringLiteral("W1AX01"), 1);
    location(QStringLiteral("L1"), 0, 0);
    location(QStringLiteral("L2"), 5, 3);
    location(QStringLiteral("L3"), 1, 4);
    location(QStringLiteral("L9"), 0, 0, 0, 2);
    // One item code that names an area and one that names none, as the two give different location
    // lists.
    for (const auto& [id, code] : {std::pair{5, "W1AX01"}, std::pair{1, "M1"}}) {
        const QString itemCode = QString::fromLatin1(code);
        QStringList expected;
        const db::DataSet list = LocationChoicesFor(*dm, id, itemCode);
        for (int r = 0; r < list.rowCount(); ++r)
            expected << CellText(list, r, "CODE");
        // An empty search text has to offer the whole list. The drop-down builds it from a
        // statement and its values, the list loads it through a function, and the two have to
        // agree.
        ui::LookupSource source(c(), LocationChoicesSelect(), LocationChoicesValues(*dm, id, itemCode));
        // Most stock first, then by code. The lists are compared in order, so a drop-down sorted
        // in another way would fail too: for M1 that is L3 with 4, then L1 and L9 with none.
        source.setListOrder(QStringLiteral("q.current_Number DESC, q.CODE"));
        QStringList offered;
        for (const ui::LookupRow& row : source.search(QString()))
            offered << row.code;
        EXPECT_EQ(offered, expected) << code;
    }
    EXPECT_EQ(LocationChoicesFor(*dm, 5, QStringLiteral("W1AX01")).rowCount(), 2); // L2 (its own), L1 (empty)
    EXPECT_EQ(LocationChoicesFor(*dm, 1, QStringLiteral("M1")).rowCount(), 3);    // no area named: L3, L1, L9
}

TEST_F(OtherStockTest, StockOutCutsALineToWhatItsLotStillGives)
{
    location(QStringLiteral("L1"), 1, 10);
    const int a = lot(1, QStringLiteral("L1"), 5);
    const int b = lot(1, QStringLiteral("L1"), 5, QStringLiteral("1"), QStringLiteral("2024-02-01 08:00:00"));
    OtherStockOut doc(*dm);
    doc.Start();
    fillHeader(doc);
    outLine(doc, 1, QStringLiteral("L1"), 5);
    ASSERT_EQ(doc.lines().value(0, QStringLiteral("intransLineID")).toInt(), a); // the oldest lot first
    // Another client took 2 of the lot after it was picked.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 3 WHERE id = ?"), {a});
    // Keeps the line at the 5 read when the lot was picked, so the check before the posting passes
    // and only the posting meets the 3 that are left.
    SetCell(doc.lines(), 0, "Qty_LotCanUse", 5);
    op.answerConfirm(true);
    ASSERT_EQ(doc.Execute(), OtherStockDoc::Saved::Done) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(op.texts().contains(QStringLiteral("实际出库数量为：3")));
    EXPECT_DOUBLE_EQ(rest(a), 0);
    // The shortfall of 2 is not taken from the other lot on the location.
    EXPECT_DOUBLE_EQ(rest(b), 5);
    // Only what the lot gave leaves the location: 10 - 3 = 7. The stored line says 3 as well, not
    // the 5 that were asked for.
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 7);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
                            {doc.DocId()}),
                     3);
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {doc.DocId()}),
              QStringLiteral("8"));
}

TEST_F(OtherStockTest, StockOutEmptyingALocationClosesEveryLotOnIt)
{
    location(QStringLiteral("L1"), 1, 6);
    const int a = lot(1, QStringLiteral("L1"), 4);
    const int b = lot(1, QStringLiteral("L1"), 2, QStringLiteral("1"), QStringLiteral("2024-02-01 08:00:00"));
    OtherStockOut doc(*dm);
    doc.Start();
    fillHeader(doc);
    outLine(doc, 1, QStringLiteral("L1"), 4);
    // The location gives its last 2 through a line without lot.
    const int r = outLine(doc, 1, QStringLiteral("L1"), 2);
    // outLine takes the first pick row on L1, so the lot of the second line is set to b by hand.
    SetCell(doc.lines(), r, "intransLineID", b);
    SetCell(doc.lines(), r, "Qty_LotCanUse", 2);
    op.answerConfirm(true);
    ASSERT_EQ(doc.Execute(), OtherStockDoc::Saved::Done) << op.texts().join(QLatin1Char('|')).toStdString();
    // 6 - 4 - 2 = 0: the location is empty, and neither lot may have anything left to give.
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 0);
    EXPECT_DOUBLE_EQ(rest(a), 0);
    EXPECT_DOUBLE_EQ(rest(b), 0);
}

TEST_F(OtherStockTest, StockOutRefusalsBeforeAndDuringThePostingLeaveEverything)
{
    location(QStringLiteral("L1"), 1, 10);
    location(QStringLiteral("L2"), 1, 3);
    const int a = lot(1, QStringLiteral("L1"), 10);
    {
        // Above the lot's rest: err022 before anything is posted.
        OtherStockOut doc(*dm);
        doc.Start();
        fillHeader(doc);
        // 11 against a lot and a location of 10 is caught by the check before the posting, so the
        // result is Refused.
        outLine(doc, 1, QStringLiteral("L1"), 11);
        op.answerConfirm(true);
        EXPECT_EQ(doc.Execute(), OtherStockDoc::Saved::Refused);
    }
    {
        // A lot that gives nothing at posting refuses its line, naming line and lot.
        OtherStockOut doc(*dm);
        doc.Start();
        fillHeader(doc);
        outLine(doc, 1, QStringLiteral("L1"), 4);
        // The lot is emptied after the pick, while the line still carries the old figure. The
        // check before the posting passes, and the posting itself fails.
        c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 0 WHERE id = ?"), {a});
        op.answerConfirm(true);
        EXPECT_EQ(doc.Execute(), OtherStockDoc::Saved::Failed);
        EXPECT_TRUE(op.lastText().contains(QStringLiteral("LOT%1").arg(a))) << op.lastText().toStdString();
        // Gives the lot its 10 back for the block that follows and for the final checks.
        c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 10 WHERE id = ?"), {a});
        EXPECT_EQ(CellText(doc.header(), 0, "CUR_STATE"), QStringLiteral("NEW"));
    }
    {
        // More than a location holds (taken meanwhile): the lot taken by the first line comes back.
        db::DataSet lines;
        // Calls the posting directly on hand-made lines, because a document would check them
        // first.
        lines.setColumns({QStringLiteral("ITEM_CODE"), QStringLiteral("Trans_QUANTITY"), QStringLiteral("intransLineID"),
                          QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("ItemClass"),
                          QStringLiteral("locLotCode")});
        // The first line can be posted: 4 of the 10 in lot a. The second has lot 0, that is no
        // lot, and asks L2 for 5 where 3 lie.
        const struct { const char* loc; int lot; double qty; } rows[] = {{"L1", a, 4}, {"L2", 0, 5}};
        for (const auto& k : rows) {
            const int r = lines.appendRow();
            SetCell(lines, r, "ITEM_CODE", QStringLiteral("M1"));
            SetCell(lines, r, "WAREHOUSE_AREA_LOCATION_CODE", QString::fromLatin1(k.loc));
            SetCell(lines, r, "intransLineID", k.lot);
            SetCell(lines, r, "Trans_QUANTITY", k.qty);
        }
        db::Transaction tx(c());
        QString failure;
        EXPECT_FALSE(PostStockOut(*dm, lines, failure));
        EXPECT_TRUE(failure.contains(QStringLiteral("L2")));
        // Committed although the posting failed: lot a is back at 10 afterwards only because
        // PostStockOut undid its own first line. A rollback here would hide whether it does.
        tx.commit();
    }
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 10);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L2")), 3);
    EXPECT_DOUBLE_EQ(rest(a), 10);
    EXPECT_EQ(docs(QStringLiteral("O")), 0);
}

TEST_F(OtherStockTest, StockOutIsRefusedUntilTheSplitChoiceIsMade)
{
    location(QStringLiteral("L1"), 1, 10);
    const int a = lot(1, QStringLiteral("L1"), 10);
    OtherStockOut doc(*dm);
    doc.Start();
    // Null, not N: the choice has to be made by the operator, and the stock-out can tell that it
    // has not been made.
    EXPECT_TRUE(doc.header().value(0, QStringLiteral("IsSplit")).isNull());
    // Calls the base version on purpose, since the stock-out overload would set IsSplit to N.
    fillHeader(static_cast<OtherStockDoc&>(doc));
    outLine(doc, 1, QStringLiteral("L1"), 4);
    op.answerConfirm(true);
    EXPECT_EQ(doc.Execute(), OtherStockDoc::Saved::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_OutputRec"), QStringLiteral("MSG05")));
    EXPECT_EQ(docs(QStringLiteral("O")), 0);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 10);
    EXPECT_DOUBLE_EQ(rest(a), 10);

    SetCell(doc.header(), 0, "IsSplit", QStringLiteral("N"));
    // Clears the recorded messages of the refused attempt before the second one on the same
    // document.
    op.clear();
    op.answerConfirm(true);
    ASSERT_EQ(doc.Execute(), OtherStockDoc::Saved::Done) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 6);
    EXPECT_DOUBLE_EQ(rest(a), 6);
    // A document marked N posts its stock and writes no split task.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_Split_Main")), 0);
}

TEST_F(OtherStockTest, SplitStockOutWritesOneNewTaskPerLine)
{
    location(QStringLiteral("L1"), 1, 10);
    location(QStringLiteral("L2"), 2, 6);
    const int a = lot(1, QStringLiteral("L1"), 5);
    const int b = lot(1, QStringLiteral("L1"), 5, QStringLiteral("1"), QStringLiteral("2024-02-01 08:00:00"));
    OtherStockOut doc(*dm);
    doc.Start();
    fillHeader(doc);
    // Replaces the N that fillHeader has just written.
    SetCell(doc.header(), 0, "IsSplit", QStringLiteral("Y"));
    outLine(doc, 1, QStringLiteral("L1"), 2);
    const int second = outLine(doc, 1, QStringLiteral("L1"), 3);
    SetCell(doc.lines(), second, "intransLineID", b); // the younger lot of the location
    outLine(doc, 2, QStringLiteral("L2"), 4);
    op.answerConfirm(true);
    ASSERT_EQ(doc.Execute(), OtherStockDoc::Saved::Done) << op.texts().join(QLatin1Char('|')).toStdString();
    db::Query q = c().query(QStringLiteral("SELECT opState, QUANTITY, ITEM_CODE, ActTaker, COMMENT, SOURCE_HEADER_ID FROM "
                                           "inv_Split_Main ORDER BY id"));
    QStringList tasks;
    while (q.next()) {
        tasks << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString().trimmed()).arg(q.value(1).toDouble())
                     .arg(q.value(2).toString().trimmed(), q.value(3).toString().trimmed());
        // Each task leads back to its document in two ways: the document code in COMMENT and the
        // document id in SOURCE_HEADER_ID.
        EXPECT_EQ(q.value(4).toString().trimmed(), CellText(doc.header(), 0, "INV_DOC_CODE"));
        EXPECT_EQ(q.value(5).toInt(), doc.DocId());
    }
    // The first two lines share item and location and still give a task each; quantities are not
    // added together.
    EXPECT_EQ(tasks, (QStringList{QStringLiteral("NEW 2 M1 王五"), QStringLiteral("NEW 3 M1 王五"), QStringLiteral("NEW 4 M2 王五")}));
    EXPECT_EQ(work(QStringLiteral("INVINSPLT")), 3);
    // The lots are drawn on separately: 5 - 2 = 3 for a and 5 - 3 = 2 for b.
    EXPECT_DOUBLE_EQ(rest(a), 3);
    EXPECT_DOUBLE_EQ(rest(b), 2);
}

TEST_F(OtherStockTest, ASplitTaskWrittenWithoutAStateStartsAsNewAndTheUpgradeKeepsTheTasks)
{
    // A task in a state other than the default, so that a step that reset the states or rebuilt
    // the table without its rows would show.
    c().exec(QStringLiteral("INSERT INTO inv_Split_Main (id, opState, ITEM_CODE, QUANTITY, QTY_Split, COMMENT) "
                            "VALUES (1, 'DOWN', 'M1', 5, 5, 'D-1')"));
    // The step that gives the state its default runs again on a table with a task.
    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module LIKE '%tarn_inventory' AND step = 24"));
    // The cached column facts are dropped, so the upgrade reads the table as it is now.
    c().columnFacts().clear();
    // Exactly one step is run: the one whose record was deleted.
    EXPECT_EQ(db::SchemaInstaller(c()).upgrade(), 1);
    c().exec(QStringLiteral("INSERT INTO inv_Split_Main (id, ITEM_CODE) VALUES (2, 'M2')"));
    QStringList tasks;
    for (db::Query q = c().query(QStringLiteral("SELECT id, opState, ITEM_CODE, QUANTITY, QTY_Split, COMMENT FROM inv_Split_Main "
                                                "ORDER BY id"));
         q.next();)
        tasks << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toString().trimmed(), q.value(2).toString().trimmed())
                     .arg(q.value(3).toDouble())
                     .arg(q.value(4).toDouble())
                     .arg(q.value(5).toString().trimmed());
    // Task 1 is unchanged, and task 2 got NEW from the column's default. Its empty quantities read
    // as 0 and its empty comment as nothing, hence the trailing space.
    EXPECT_EQ(tasks, (QStringList{QStringLiteral("1 DOWN M1 5 5 D-1"), QStringLiteral("2 NEW M2 0 0 ")}));
    // PostgreSQL folds unquoted names to lower case and SQLite keeps them as written, so each has
    // its own catalogue query and spelling.
    const QString indexes = c().dialect().isPostgres()
                                ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'inv_split_main' "
                                                 "AND indexname IN ('ix_inv_split_state', 'ix_inv_split_source')")
                                : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                                                 "'inv_Split_Main' AND name IN ('IX_inv_split_state', 'IX_inv_split_source')");
    EXPECT_EQ(count(indexes), 2);
    dm->RecountWorkNum(QStringLiteral("INVINSPLT"));
    // Of the two tasks only the NEW one counts as work; the one in state DOWN does not.
    EXPECT_EQ(work(QStringLiteral("INVINSPLT")), 1);
}

TEST_F(OtherStockTest, CancellingRightAfterOpeningGivesTheCodeBack)
{
    QString first;
    {
        OtherStockOut doc(*dm);
        doc.Start();
        first = CellText(doc.header(), 0, "INV_DOC_CODE");
        // Start has already drawn a document code. Giving it back before anything is saved lets
        // the next document have the same one, so no number is lost.
        doc.GiveBackCode();
    }
    OtherStockOut again(*dm);
    again.Start();
    EXPECT_EQ(CellText(again.header(), 0, "INV_DOC_CODE"), first);
}

// ---- vouchers

class OtherStockVoucherTest : public OtherStockTest {
protected:
    // The voucher's rows as "mapping row:debit/credit[:dept]" in the order written.
    QStringList rows()
    {
        QStringList out;
        // The join turns the account id into the row number of the mapping, which is what the
        // tests compare. Ordering by the detail id keeps the order in which the rows were written.
        db::Query q = c().query(QStringLiteral("SELECT f.id, d.JF_MONEY, d.DF_MONEY, d.DEPT_TYPE, d.DEPT_CODE FROM "
                                               "FS_finance_pz_Detail d JOIN FnAcFetch f ON f.Km_id = d.KM_ID ORDER BY d.id"));
        while (q.next()) {
            QString r = QStringLiteral("%1:%2/%3").arg(q.value(0).toInt()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble());
            // The department part is added only where a row has one; in these vouchers that is the
            // goods-in-transit row.
            if (!q.value(3).toString().trimmed().isEmpty())
                r += QStringLiteral(":%1 %2").arg(q.value(3).toString().trimmed(), q.value(4).toString().trimmed());
            out << r;
        }
        return out;
    }
};

TEST_F(OtherStockVoucherTest, StockInAndOutVouchersRoundEachLineAndBalanceOnGoodsInTransit)
{
    // Both parameters are set before the first document. 801040 is added only for the stock-out,
    // whose voucher then comes out APPROVED, while the stock-in's stays NEW.
    dm->GlobalParams().SetSys801045(true);
    dm->GlobalParams().SetSys801035(true);
    location(QStringLiteral("L1"), 0, 0);
    location(QStringLiteral("L2"), 0, 0);
    location(QStringLiteral("L3"), 0, 0);
    {
        OtherStockIn doc(*dm);
        doc.Start();
        fillHeader(doc);
        inLine(doc, 2, QStringLiteral("L1"), 3); // 3 x 0.3333 = 0.9999 -> 1.00 on the made-goods row
        inLine(doc, 1, QStringLiteral("L2"), 3); // 3 x 2.5 on the purchased row
        inLine(doc, 4, QStringLiteral("L3"), 1); // an unknown source type books as purchased
        op.answerConfirm(true);
        ASSERT_EQ(doc.Save(), OtherStockDoc::Saved::Done) << op.texts().join(QLatin1Char('|')).toStdString();
    }
    // Each line is rounded before the sum: 1.00 + 7.50 + 1.00 = 9.50 on the credit side of row
    // 330. Lines on the same mapping row are kept apart, so row 10 appears twice.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("20:1/0"), QStringLiteral("10:7.5/0"), QStringLiteral("10:1/0"),
                                   QStringLiteral("330:0/9.5:3 D01")}));
    db::Query h = c().query(QStringLiteral("SELECT SourceType, pz_date, pz_state, DESCRIPTION FROM FS_finance_pz_Main"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toString().trimmed(), QStringLiteral("32"));
    EXPECT_EQ(h.value(1).toDateTime().date(), QDate(2024, 2, 29)); // the day before 1 March
    EXPECT_EQ(h.value(2).toString().trimmed(), QStringLiteral("NEW")); // unposted: the table's default
    EXPECT_EQ(h.value(3).toString(), QStringLiteral("例外入库物料"));
    EXPECT_EQ(work(QStringLiteral("CredInput")), 1);

    // Removes the first voucher, details before the main row, because rows() reads all vouchers
    // without telling them apart.
    c().exec(QStringLiteral("DELETE FROM FS_finance_pz_Detail"));
    c().exec(QStringLiteral("DELETE FROM FS_finance_pz_Main"));
    dm->GlobalParams().SetSys801040(true);
    {
        OtherStockOut doc(*dm);
        doc.Start();
        fillHeader(doc, QStringLiteral("OUT1"));
        outLine(doc, 2, QStringLiteral("L1"), 3);
        op.answerConfirm(true);
        ASSERT_EQ(doc.Execute(), OtherStockDoc::Saved::Done) << op.texts().join(QLatin1Char('|')).toStdString();
    }
    // The sides are exchanged against the stock-in: the goods row is credited and row 330 debited,
    // again with 3 x 0.3333 rounded to 1.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("20:0/1"), QStringLiteral("330:1/0:3 D01")}));
    EXPECT_EQ(text(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main")), QStringLiteral("APPROVED"));
    EXPECT_EQ(text(QStringLiteral("SELECT SourceType FROM FS_finance_pz_Main")), QStringLiteral("31"));
    EXPECT_EQ(work(QStringLiteral("CredInput")), 1);
}

TEST_F(OtherStockVoucherTest, AVoucherThatCannotBeWrittenRollsTheWholeSaveBack)
{
    dm->GlobalParams().SetSys801045(true);
    dm->GlobalParams().SetSys801035(true);
    location(QStringLiteral("L1"), 0, 0);
    location(QStringLiteral("L2"), 3, 5);
    const int a = lot(3, QStringLiteral("L2"), 5);
    // Cause, direction and the message expected. The first three cases have an unusable row 330;
    // the last two have a good one but a zero price that the operator declines, marked by a null
    // key.
    const struct { const char* why; bool stockIn; const char* key; } cases[] = {
        {"row 330 missing", true, "MSG12"}, {"blank km_code", true, "MSG12"}, {"blank km_code out", false, "MSG31"},
        {"no at zero price", true, nullptr}, {"no at zero price out", false, nullptr},
    };
    for (const auto& k : cases) {
        const QString why = QString::fromLatin1(k.why);
        // Each case starts without row 330. The first case leaves it so; the others insert it
        // again with a blank or a proper km_code.
        c().exec(QStringLiteral("DELETE FROM FnAcFetch WHERE id = 330"));
        if (why.startsWith(QLatin1String("blank")))
            c().exec(QStringLiteral("INSERT INTO FnAcFetch (id, Km_id, km_code, km_name) VALUES (330, 15, ' ', '在途物资')"));
        else if (why.startsWith(QLatin1String("no")))
            c().exec(QStringLiteral("INSERT INTO FnAcFetch (id, Km_id, km_code, km_name) VALUES (330, 15, '1409', '在途物资')"));
        op.clear();
        if (k.stockIn) {
            OtherStockIn doc(*dm);
            doc.Start();
            // The cause doubles as the document number, so the cases do not collide on a repeated
            // number.
            fillHeader(doc, why);
            // M3 has no stock price: priced on the line unless the zero price is asked.
            inLine(doc, 3, QStringLiteral("L1"), 2, k.key ? 1 : 0);
            if (!k.key)
                op.answerConfirm(false);
            else
                op.answerConfirm(true);
            EXPECT_NE(doc.Save(), OtherStockDoc::Saved::Done) << k.why;
        } else {
            OtherStockOut doc(*dm);
            doc.Start();
            fillHeader(doc, why);
            outLine(doc, 3, QStringLiteral("L2"), 2);
            // A stock-out of M3 asks two questions: first whether the zero price is accepted, then
            // whether to post. The blank-code case accepts the price to get as far as the voucher.
            op.answerConfirm(k.key != nullptr); // the zero price of M3
            op.answerConfirm(true);
            EXPECT_NE(doc.Execute(), OtherStockDoc::Saved::Done) << k.why;
        }
        // The message about the mapping row is compared as a whole. MSG32 is looked for inside the
        // joined texts, because the question about the price may hold more than that message.
        if (k.key)
            EXPECT_TRUE(op.texts().contains(msg(QStringLiteral("frmInv_InputRec"), QString::fromLatin1(k.key)))) << k.why;
        else
            EXPECT_TRUE(op.texts().join(QLatin1Char('|')).contains(msg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG32"))))
                << k.why;
    }
    // After the five attempts there is no voucher, no document and no change of stock: the voucher
    // belongs to the same save as the goods and takes them back with it.
    EXPECT_EQ(vouchers(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail")), 0);
    EXPECT_EQ(docs(QStringLiteral("I")) + docs(QStringLiteral("O")), 0);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 0);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L2")), 5);
    EXPECT_DOUBLE_EQ(rest(a), 5);
}

TEST_F(OtherStockVoucherTest, CustomerSuppliedGoodsPostStockWithoutVoucher)
{
    dm->GlobalParams().SetSys801045(true);
    location(QStringLiteral("L1"), 0, 0);
    OtherStockIn doc(*dm);
    doc.Start();
    // Marks the goods as the customer's own. The voucher parameter is on, so it is this mark that
    // keeps the voucher from being written, while the stock is posted as usual.
    doc.SetCustomerSupplied(true);
    fillHeader(doc);
    inLine(doc, 1, QStringLiteral("L1"), 2);
    op.answerConfirm(true);
    ASSERT_EQ(doc.Save(), OtherStockDoc::Saved::Done);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 2);
    EXPECT_EQ(vouchers(), 0);
}

} // namespace
