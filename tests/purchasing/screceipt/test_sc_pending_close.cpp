// A subcontract order does not close, and its line does not finish, while goods of it wait in
// incoming inspection: the receipt counts them as received, and a failed inspection takes them
// off again and sends the order back to receiving. A receipt or issue generated and not
// submitted does not hold the close: its posting refuses the line closed meanwhile. The pass
// finishes the order's lines accepted in full, and closes only an order still receiving. Both
// databases; each case ends with the check that every allocation equals what its open rows hold.
#include "AllocationCheck.h"
#include "ScReceiptFixture.h"
#include "purchasing/subcontract/issue/ScIssue.h"
#include "quality/receipt/InwhInspection.h"

using namespace tarn;
using namespace tarn::purchasing;
using quality::InwhInspection;

namespace {

class ScPendingClose : public test::ScReceiptTest {
protected:
    void SetUp() override
    {
        ScReceiptTest::SetUp();
        if (IsSkipped())
            return;
        part(11, QStringLiteral("Q11"), QStringLiteral("SC"), 0, QStringLiteral("Y")); // inspected on receipt
        part(20, QStringLiteral("C20"), QStringLiteral("PO"), 1);
    }
    // Receives `qty` of the line (goods to inspection) onto an empty location of its own; the
    // request's id.
    int receive(int lineId, double qty)
    {
        const QString place = QStringLiteral("R%1").arg(++locations_);
        location(100 + locations_, place);
        ScReceipt r(*dm);
        op.answerConfirm(true); // a receipt of the line was made before: go on
        EXPECT_EQ(r.Generate(lineId), ScReceipt::Generated::Done) << op.texts().join(u'|').toStdString();
        EXPECT_TRUE(r.SetLocation(0, place));
        r.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-1"));
        r.Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), qty);
        op.answerConfirm(true);
        EXPECT_EQ(r.Submit(), ScReceipt::Submitted::Done) << op.texts().join(u'|').toStdString();
        return c().scalar(QStringLiteral("SELECT MAX(id) FROM Qlt_Check_inWH WHERE MAIN_LINE_ID = ?"), {lineId}).toInt();
    }
    void inspect(int requestId, bool pass)
    {
        InwhInspection i(*dm);
        i.load(requestId);
        const double sent = i.header().value(0, QStringLiteral("NUM_SEND")).toDouble();
        i.header().setValue(0, QStringLiteral("CHECK_RESULT"), pass ? QStringLiteral("PASS") : QStringLiteral("UNPASS"));
        i.header().setValue(0, QStringLiteral("NUM_degrade"), 0);
        i.header().setValue(0, QStringLiteral("NUM_ReWork"), pass ? 0 : sent);
        i.header().setValue(0, QStringLiteral("NUM_blank_out"), 0);
        i.header().setValue(0, QStringLiteral("NUM_bad_Incheck"), 0);
        op.answerConfirm(true);
        ASSERT_EQ(i.Submit(), InwhInspection::Submitted::Done) << op.texts().join(u'|').toStdString();
    }
    QString status(int headerId) { return scText("STATUS_CODE", QStringLiteral("SC_HEADERS_ALL"), headerId); }
    QString lineState(int lineId) { return scText("CUR_STATE", QStringLiteral("SC_LINE_ALL"), lineId); }
    int locations_ = 0;
    // A line of 100 Q11 with 1 % tolerance on a new order, C20 issued `issued` of 100.
    void toleranceLine(int header, double issued, const QString& state = QStringLiteral("6"))
    {
        scOrder(header, state);
        scLine(header + 1, header, 11, 100, 0, 0, 0, QStringLiteral("NEW"));
        c().exec(QStringLiteral("UPDATE SC_LINE_ALL SET QTY_RCV_TOLERANCE = 1 WHERE id = ?"), {header + 1});
        material((header + 1) * 10, header + 1, 20, 100, issued);
    }
    double onHand(const QString& location)
    {
        return value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = ?"), {location});
    }
    int work(const char* code)
    {
        return int(value(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = ?"), {QString::fromLatin1(code)}));
    }
    bool listed(int lineId)
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM (") + ScReceipt::ListSelect(false, QStringLiteral("b.id = ?"))
                         + QStringLiteral(") x"),
                     {lineId})
               > 0;
    }
};

// A line of 100 with 1 % tolerance, C20 issued 99 of 100 (the open line holds 1): receive 60
// (request A) and then B, pass A, then pass or fail B. B of 39 brings the order within its
// tolerance, B of 41 beyond the ordered quantity. Neither the pass of A, nor the window's
// clean-up, nor the receipt beyond the order closes anything while B waits; a failed B leaves
// the order receiving with its line open and listed, a passed B closes both and gives back
// what the line still held.
TEST_F(ScPendingClose, NothingClosesWhileGoodsOfTheOrderWaitInInspection)
{
    const struct {
        const char* name;
        double b;
        bool passB;
    } cases[] = {
        {"B within the tolerance fails", 39, false},
        {"B within the tolerance passes", 39, true},
        {"B beyond the order fails", 41, false},
        {"B beyond the order passes", 41, true},
    };
    int header = 60;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        header += 10;
        const int line = header + 1;
        scOrder(header);
        scLine(line, header, 11, 100, 0, 0, 0, QStringLiteral("NEW"));
        c().exec(QStringLiteral("UPDATE SC_LINE_ALL SET QTY_RCV_TOLERANCE = 1 WHERE id = ?"), {line});
        material(line * 10, line, 20, 100, 99);
        test::ExpectAllocationsMatchRows(c());

        const int a = receive(line, 60);
        const int b = receive(line, k.b);
        ASSERT_NE(a, b);
        EXPECT_EQ(lineState(line), "NEW") << "goods in inspection finish no line";
        ScReceipt::PurgeOnClose(*dm);
        EXPECT_EQ(status(header), "6") << "the window's clean-up closes no order waiting in inspection";
        inspect(a, true);
        EXPECT_EQ(status(header), "6");
        EXPECT_EQ(lineState(line), "NEW");
        test::ExpectAllocationsMatchRows(c());

        inspect(b, k.passB);
        if (k.passB) {
            EXPECT_EQ(status(header), "8");
            EXPECT_EQ(lineState(line), "4");
            EXPECT_FALSE(listed(line));
        } else {
            EXPECT_EQ(status(header), "6");
            EXPECT_EQ(lineState(line), "NEW");
            EXPECT_EQ(scValue("QTY_RECEIVED", line), 60);
            EXPECT_TRUE(listed(line)) << "the order is back to receiving with its line";
        }
        test::ExpectAllocationsMatchRows(c());
        dm->UnlockSourceDoc(QStringLiteral("SC"), header);
    }
}

// An order whose lines were all ended while goods of it waited in inspection was closed by
// its lines: a failed inspection then takes the goods off and leaves the order as its lines'
// end made it, not receiving with nothing to receive.
TEST_F(ScPendingClose, AFailedInspectionLeavesAnOrderItsEndedLinesClosed)
{
    scOrder(80);
    scLine(81, 80, 11, 100, 0, 0, 0, QStringLiteral("NEW"));
    material(810, 81, 20, 100, 99);
    const int a = receive(81, 60);
    op.answerConfirm(true);
    ASSERT_TRUE(ScReceipt(*dm).EndLine(81)) << op.texts().join(u'|').toStdString();
    EXPECT_EQ(lineState(81), "4");
    const QString closed = status(80);
    EXPECT_NE(closed, "6");
    inspect(a, false);
    EXPECT_EQ(status(80), closed);
    EXPECT_EQ(lineState(81), "4");
    EXPECT_EQ(scValue("QTY_RECEIVED", 81), 0);
    test::ExpectAllocationsMatchRows(c());
}

// The clerk generates a receipt of the last unit; while its question (a receipt of the line was
// made before: go on?) is open, the inspector passes both requests and the order closes. The
// clerk answers yes: the receipt is generated, and its submission is refused with a word,
// nothing received, stocked or sent to inspection; the order stays closed and costed once, and
// the receipt can be cancelled.
TEST_F(ScPendingClose, AReceiptGeneratedBeforeTheCloseIsRefusedOnTheClosedLine)
{
    toleranceLine(70, 100);
    const int a = receive(71, 60);
    const int b = receive(71, 39);
    const int costed = work("POINVINSC");
    bool passed = false;
    op.alsoShow = [&](const test::ScriptedOperator::Shown& shown) {
        if (passed || shown.text != msg("frmInv_In_SC", "MSG04"))
            return;
        passed = true;
        inspect(a, true);
        inspect(b, true);
    };
    location(190, QStringLiteral("R9"));
    ScReceipt r(*dm);
    op.answerConfirm(true);
    ASSERT_EQ(r.Generate(71), ScReceipt::Generated::Done) << op.texts().join(u'|').toStdString();
    op.alsoShow = nullptr;
    ASSERT_TRUE(passed);
    EXPECT_EQ(status(70), "8");
    EXPECT_EQ(lineState(71), "4");
    EXPECT_EQ(work("POINVINSC"), costed + 3) << "each pass counts its goods, the close the order";
    ASSERT_TRUE(r.SetLocation(0, QStringLiteral("R9")));
    r.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-2"));
    EXPECT_EQ(r.Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 1);
    const int requests = int(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH")));
    op.answerConfirm(true);
    EXPECT_EQ(r.Submit(), ScReceipt::Submitted::Failed);
    EXPECT_EQ(op.lastText(), QStringLiteral("已经有其他人处理了此外协订单，请选择其他外协单"));
    EXPECT_EQ(scValue("QTY_RECEIVED", 71), 99);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH")), requests);
    EXPECT_EQ(onHand(QStringLiteral("R9")), 0);
    EXPECT_EQ(status(70), "8");
    EXPECT_EQ(lineState(71), "4");
    EXPECT_EQ(work("POINVINSC"), costed + 3);
    test::ExpectAllocationsMatchRows(c());
    EXPECT_EQ(r.Cancel(), ScReceipt::Submitted::Dropped);
    test::ExpectAllocationsMatchRows(c());
}

// An issue of the line's last unit generated while the goods wait in inspection does not hold
// the close: the pass of the last request closes the order and its line, giving back what the
// line still held; the issue is then refused with a word, nothing leaves the shelf, and it can
// be cancelled.
TEST_F(ScPendingClose, AnIssueGeneratedBeforeTheCloseIsRefusedOnTheClosedLine)
{
    toleranceLine(70, 99, QStringLiteral("5")); // firmed: open to the issue
    location(190, QStringLiteral("S1"));
    lot(900, 20, QStringLiteral("S1"), 5, 5, QDateTime(QDate(2024, 1, 1), QTime()));
    const int a = receive(71, 60);
    const int b = receive(71, 39);
    dm->UnlockSourceDoc(QStringLiteral("SC"), 70);
    ScIssue issue(*dm);
    ASSERT_EQ(issue.Generate(71), ScIssue::Result::Done) << op.texts().join(u'|').toStdString();
    inspect(a, true);
    inspect(b, true);
    EXPECT_EQ(status(70), "8");
    EXPECT_EQ(lineState(71), "4");
    test::ExpectAllocationsMatchRows(c());
    op.clear();
    op.answerConfirm(true);
    EXPECT_EQ(issue.Submit(), ScIssue::Result::Failed);
    EXPECT_EQ(op.lastText(), QStringLiteral("已经有其他人处理了此外协订单，请选择其他外协单"));
    EXPECT_EQ(onHand(QStringLiteral("S1")), 5);
    EXPECT_EQ(value(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE id = 710")), 99);
    EXPECT_EQ(lineState(71), "4");
    EXPECT_EQ(issue.Cancel(), ScIssue::Result::Dropped);
    test::ExpectAllocationsMatchRows(c());
}

// An order whose line was ended while goods of it waited in inspection, its material still at
// the subcontractor ('11'): the passes of the goods leave it waiting for its material, never
// closed and costed past its return.
TEST_F(ScPendingClose, ThePassLeavesAnOrderWaitingForItsMaterial)
{
    toleranceLine(70, 100);
    const int a = receive(71, 60);
    const int b = receive(71, 39);
    op.answerConfirm(true);
    ASSERT_TRUE(ScReceipt(*dm).EndLine(71)) << op.texts().join(u'|').toStdString();
    ASSERT_EQ(status(70), "11");
    const int costed = work("POINVINSC");
    inspect(a, true);
    inspect(b, true);
    EXPECT_EQ(status(70), "11");
    EXPECT_EQ(work("POINVINSC"), costed + 2) << "each pass counts its goods, no close counts the order";
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE NewCostIn = 'Y'")), 0);
    test::ExpectAllocationsMatchRows(c());
}

// A line of a two-line order received in full into inspection: its pass finishes it (off the
// list, what its material held given back) while the order, its other line still open, keeps
// receiving.
TEST_F(ScPendingClose, ThePassFinishesALineAcceptedInFull)
{
    toleranceLine(70, 99);
    scLine(72, 70, 11, 50, 0, 0, 0, QStringLiteral("NEW"));
    material(720, 72, 20, 50, 0);
    const int a = receive(71, 100);
    EXPECT_EQ(lineState(71), "NEW");
    inspect(a, true);
    EXPECT_EQ(lineState(71), "4");
    EXPECT_FALSE(listed(71));
    EXPECT_EQ(lineState(72), "NEW");
    EXPECT_TRUE(listed(72));
    EXPECT_EQ(status(70), "6");
    test::ExpectAllocationsMatchRows(c());
}

} // namespace
