// Barcode capture at the barcode operations of a routing and the single-piece page that scans
// finished products with their components into product dossiers, on both databases.
#include "CompletionFixture.h"
#include "platform/db/Connection.h"
#include "production/barcode/Barcodes.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdataMedia.h"

using namespace tarn;
using namespace tarn::production;

namespace {

class BarcodeData : public test::CompletionTest {
protected:
    void SetUp() override
    {
        CompletionTest::SetUp();
        if (IsSkipped())
            return;
        dm->Media().beep = [this] { ++beeps; };
        dm->Media().playSound = [this](const QString& path) { sounds << path; };
        // Barcode operations 10, 30 and 50 of P1's routing (20 is not one).
        step(13, 30, QStringLiteral("T3"), 60, 1, 0);
        step(14, 50, QStringLiteral("T5"), 60, 1, 0);
        c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET BarCodeOk = CASE WHEN SN_NUM = 20 THEN 'N' ELSE 'Y' END"));
        order(1, QStringLiteral("6"));
    }
    // The line of order 1 at operation `sn` with a draft record `sn` (whole quantity `qty`).
    QVariantMap opLine(int sn, double qty = 0, double canDo = 8)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, ActFinishQty, HasChanged) VALUES (?, ?, ?, 'N')"),
                 {sn, sn, qty});
        return {{QStringLiteral("wipid"), 1},
                {QStringLiteral("wip_line_id"), 1000 + sn},
                {QStringLiteral("tech_sn_num"), sn},
                {QStringLiteral("techcode"), QStringLiteral("T%1").arg(sn / 10)},
                {QStringLiteral("techname"), QStringLiteral("工序T%1").arg(sn / 10)},
                {QStringLiteral("bom_id"), 100},
                {QStringLiteral("inv_item_id"), 1},
                {QStringLiteral("ordercode"), QStringLiteral("WO-1")},
                {QStringLiteral("ndallqty"), 10},
                {QStringLiteral("barcodeok"), QStringLiteral("Y")},
                {QStringLiteral("candoqty"), canDo},
                {QStringLiteral("chkbasenum"), 5},
                {QStringLiteral("ndtechcheck"), QStringLiteral("Y")}};
    }
    QVariantMap line10(double canDo)
    {
        QVariantMap l = opLine(11, 0, canDo);
        l.insert(QStringLiteral("tech_sn_num"), 10);
        return l;
    }
    // Polls a capture with each text of the stream; what each poll said.
    QStringList feed(BarcodeCapture& cap, const QStringList& stream)
    {
        QStringList said;
        for (const QString& t : stream) {
            const BarcodeCapture::Poll p = cap.poll(t);
            said << (p.outcome.counted ? QStringLiteral("+") : p.outcome.label + p.outcome.args.join(QString()));
        }
        return said;
    }
    // A receipt line of `item` holding barcode `code`.
    void stockBarcode(int id, int item, const QString& code)
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, ITEM_ID, ITEM_CODE, ITEM_NAME) "
                                "SELECT ?, ID, CODE, NAME FROM inv_items WHERE ID = ?"),
                 {id, item});
        c().exec(QStringLiteral("INSERT INTO INV_IN_BARCODE (ID, InDocLineID, barCODE) VALUES (?, ?, ?)"), {id, id, code});
    }
    int beeps = 0;
    QStringList sounds;
};

TEST_F(BarcodeData, RouteLoadsFirstLastAndPreviousBarcodeOperations)
{
    Barcodes bc(*dm);
    const BarcodeRoute at10 = bc.LoadBarcodeRoute(opLine(10));
    EXPECT_EQ(at10.first, 10);
    EXPECT_EQ(at10.last, 50);
    EXPECT_EQ(at10.previous, 0);
    const BarcodeRoute at50 = bc.LoadBarcodeRoute(opLine(50));
    EXPECT_EQ(at50.previous, 30);
    EXPECT_EQ(at50.previousCode, QStringLiteral("T3"));
}

TEST_F(BarcodeData, TickSequencesCountACodeReadTwiceOnceAndFollowItsRoute)
{
    struct Case {
        int sn;
        QStringList stream;
        QStringList said;
    };
    // One tick does not count, two ticks once; the box is cleared after a read, so the
    // scanner's buffer read again starts over.
    const Case cases[] = {
        {30, {"A1", "", "B1"}, {"", "", ""}},                               // first seen at 30: not yet read
        {30, {"A1", "A1"}, {"", "BarFirstNotDone"}},                         // first at 30: refused
        {10, {"A1", "A1", "A1"}, {"", "+", ""}},                             // counted once, then seen anew
        {50, {"A1", "A1"}, {"", "BarPrevNotDoneT3"}},                        // 10 → 50 skips 30
        {30, {"A1", "A1"}, {"", "+"}},
        {30, {"A1", "A1"}, {"", "BarPrevNotDoneT1"}},                        // twice at 30
        {50, {" A1 ", "A1"}, {"", "+"}},                                     // closes the piece
        {10, {"A1", "A1"}, {"", "+"}},                                       // the code starts a new piece
        {10, {"A1", "A1"}, {"", "BarPieceOpen"}},                            // while that piece is open
    };
    int n = 0;
    for (const Case& k : cases) {
        ++n;
        c().exec(QStringLiteral("DELETE FROM WIP_TECH_OPOR_Detail"));
        BarcodeCapture cap(*dm);
        ASSERT_TRUE(cap.setRecord(opLine(k.sn), k.sn, false));
        ASSERT_TRUE(cap.start());
        EXPECT_EQ(feed(cap, k.stream), k.said) << "case " << n;
    }
    const QList<QVariantMap> pieces = Barcodes(*dm).Pieces(1, QStringLiteral("A1"));
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_FALSE(pieces[0].value(QStringLiteral("lasttechtime")).isNull());
    EXPECT_TRUE(pieces[1].value(QStringLiteral("lasttechtime")).isNull());
    EXPECT_FALSE(pieces[0].value(QStringLiteral("firsttechtime")).isNull());
    EXPECT_EQ(pieces[1].value(QStringLiteral("id")).toInt(), 2);
    const QList<QVariantMap> ops = Barcodes(*dm).PieceOperations(1, 1);
    ASSERT_EQ(ops.size(), 3);
    EXPECT_EQ(ops[2].value(QStringLiteral("techcode")).toString(), QStringLiteral("T5"));
    EXPECT_FALSE(ops[2].value(QStringLiteral("techdonedate")).isNull());
    EXPECT_GE(beeps, 2); // each read beeps, the skipped operation once more
}

TEST_F(BarcodeData, CaptureStopsAtTheSamplingBaseOrWhatMayBeDone)
{
    for (double canDo : {8.0, 3.0}) {
        c().exec(QStringLiteral("DELETE FROM WIP_TECH_OPOR_Detail"));
        c().exec(QStringLiteral("DELETE FROM WIP_Main_BarCodeIn"));
        c().exec(QStringLiteral("DELETE FROM WIP_Main_BarCodeInTech"));
        sounds.clear();
        BarcodeCapture cap(*dm);
        ASSERT_TRUE(cap.setRecord(opLine(10, 0, canDo), 10, false));
        ASSERT_TRUE(cap.start());
        int counted = 0;
        for (int i = 1; i <= 8 && cap.running(); ++i) {
            const QString code = QStringLiteral("P%1").arg(i);
            cap.poll(code);
            counted += cap.poll(code).outcome.counted ? 1 : 0;
        }
        const double expected = canDo == 8 ? 5 : 3;
        EXPECT_EQ(counted, expected);
        EXPECT_FALSE(cap.running());
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ActFinishQty FROM WIP_TECH_OPOR_Detail WHERE id = 10")), expected);
        EXPECT_EQ(sounds.size(), 1);
        // Held at the limit: a further code only says so and is not counted.
        BarcodeCapture again(*dm);
        again.setRecord(line10(canDo), 10, false);
        again.start();
        const BarcodeCapture::Poll p = again.poll(QStringLiteral("P9"));
        EXPECT_EQ(p.outcome.label, QStringLiteral("BarLimit"));
        EXPECT_TRUE(p.clearInput);
        EXPECT_FALSE(again.running());
    }
}

TEST_F(BarcodeData, ProductsAndComponentsAreScannedIntoDossiers)
{
    // Record 10 finished 2 pieces; components C1 (BOM of P1) and C2 (not of P1) in stock.
    const QVariantMap l = opLine(10, 2);
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TECH_SN_NUM) VALUES (1010, 1, 10)"));
    item(3, QStringLiteral("C2"));
    stockBarcode(1, 2, QStringLiteral("C1-A"));
    stockBarcode(2, 2, QStringLiteral("C1-B"));
    stockBarcode(3, 3, QStringLiteral("C2-A"));
    Barcodes bc(*dm);
    QString current;
    struct Step {
        const char* text;
        const char* label;
        int tada;
    };
    const Step steps[] = {
        {"C1-A", "BarProductFirst", 2},  // a component before any product
        {"C2-A", "BarStockOfOther", 3},  // received stock of another item as a product
        {"PX-1", "", 0},                 // product 1 opens its dossier
        {"C1-A", "BarSubJoined", 0},
        {"C1-A", "BarSubAdded", 0},
        {"C1-B", "BarSubUpdated", 0},    // the same item's second barcode replaces the first
        {"PX-2", "", 0},
        {"PX-3", "BarOverFinished", 3},  // more products than finished
        {"  ", "", 0},
    };
    int n = 0;
    for (const Step& s : steps) {
        ++n;
        const BarcodeOutcome o = bc.ScanPiece(l, 10, current, QString::fromUtf8(s.text));
        EXPECT_EQ(o.label, QString::fromLatin1(s.label)) << "step " << n;
        EXPECT_EQ(o.tada, s.tada) << "step " << n;
        if (n == 2) {
            EXPECT_EQ(o.args, QStringList{QStringLiteral("C2")});
        }
    }
    EXPECT_EQ(current, QStringLiteral("PX-2"));
    ASSERT_EQ(bc.Products(10).size(), 2);
    const int doc1 = bc.Products(10)[0].value(QStringLiteral("docmainid")).toInt();
    ASSERT_GT(doc1, 0);
    EXPECT_EQ(text(QStringLiteral("SELECT PdtSN FROM PdtDocumentMain WHERE id = ?"), {doc1}), QStringLiteral("PX-1"));
    EXPECT_EQ(text(QStringLiteral("SELECT curState FROM PdtDocumentMain WHERE id = ?"), {doc1}), QStringLiteral("5"));
    EXPECT_EQ(text(QStringLiteral("SELECT ItemCode FROM PdtDocumentMain WHERE id = ?"), {doc1}), QStringLiteral("P1"));
    const QList<QVariantMap> comps = bc.Components(1, QStringLiteral("PX-1"));
    ASSERT_EQ(comps.size(), 1);
    EXPECT_EQ(comps[0].value(QStringLiteral("subbarcode")).toString().trimmed(), QStringLiteral("C1-B"));
    EXPECT_EQ(text(QStringLiteral("SELECT ItemSN FROM PdtDocumentDetail WHERE MainID = ?"), {doc1}), QStringLiteral("C1-B"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentDetail")), 1);

    // A component barcode that is a line of the dossier for another item is refused.
    c().exec(QStringLiteral("INSERT INTO PdtDocumentDetail (ID, MainID, ItemID, ItemSN) VALUES (900, ?, 3, 'C1-C')"), {doc1});
    stockBarcode(4, 2, QStringLiteral("C1-C"));
    current = QStringLiteral("PX-1");
    EXPECT_EQ(bc.ScanPiece(l, 10, current, QStringLiteral("C1-C")).label, QStringLiteral("BarSubUsed"));

    // A second order may not take a product barcode of the first; nothing is written.
    order(2, QStringLiteral("6"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TECH_SN_NUM) VALUES (2010, 2, 10)"));
    QVariantMap other = opLine(20, 2);
    other.insert(QStringLiteral("wipid"), 2);
    other.insert(QStringLiteral("wip_line_id"), 2010);
    QString cur2;
    EXPECT_EQ(bc.ScanPiece(other, 20, cur2, QStringLiteral("PX-1")).label, QStringLiteral("BarOtherOrder"));
    EXPECT_EQ(bc.AddPdtDocumentMain(1, 2, QStringLiteral("PX-1"), QStringLiteral("WO-2")), 0);
    EXPECT_TRUE(bc.Products(20).isEmpty());
    // No record: the notification sound once.
    EXPECT_EQ(bc.ScanPiece(l, 0, current, QStringLiteral("PX-9")).tada, 1);

    // Deleting another operator's product row needs the add right; the count is stored.
    const int row = bc.Products(10)[1].value(QStringLiteral("id")).toInt();
    const int me = dm->GlobalParams().GetUserID();
    EXPECT_EQ(bc.DeleteProduct(row, me + 1, false), QStringLiteral("BarOwnOnly"));
    EXPECT_EQ(bc.DeleteProduct(row, me + 1, true), QString());
    bc.StoreBarcodeCount(10);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT BarCodeNum FROM WIP_TECH_OPOR_Detail WHERE id = 10")), 1);
    EXPECT_TRUE(bc.DeleteComponent(1, QStringLiteral("PX-1"), QStringLiteral("C1-B")));
}

} // namespace
