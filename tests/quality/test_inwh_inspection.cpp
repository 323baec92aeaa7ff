// Receipt inspection on both databases: the worked example of a passed lot with degraded,
// rework, scrap and inspection loss; refused lots of every source; the target location, also
// one that holds another item's open lot or is filled by another client meanwhile;
// the pass threshold that closes the order or raises the monitor; bad input and a second
// operator writing nothing; a failing write rolling the whole posting back; reading rows with
// neither characteristic nor sample, which are no readings (kept when they hold a serial number,
// a note or a piece ticked good).
#include "InspectionFixture.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/TransactionEnd.h"
#include "shared/TLanguageFile.h"
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <tuple>
#include <utility>

using namespace tarn;
using quality::InwhInspection;
using Sub = InwhInspection::Submitted;

namespace {

// Adds nothing to the fixture. It gives these tests a suite name of their own, while the
// connection, the scripted operator and helpers such as request(), result(), loc() and footprint()
// come from the base class.
class Inspections : public test::InspectionTest {};

// Follows one lot of 100 through every table the posting touches. The split is 5 degraded, 3
// rework, 2 scrap and 1 loss, so 100 - 5 - 3 - 2 - 1 = 89 pieces are first class and 89 + 5 = 94
// go into stock. Each expectation below can be derived from these figures.
TEST_F(Inspections, WorkedExamplePostsStockDegradedCopyAndBothLots)
{
    request({});
    c().exec(QStringLiteral("INSERT INTO inv_items_special_inv (ID, Inv_item_id, ck_Num, special_CODE, special_NAME) "
                            "VALUES (1, 1, 1, 'D1', '直径')"));
    // The counters are read before the submission because the checks at the end compare against
    // these values. Reading them later would already include what the posting raised.
    const int rework = workNum(QStringLiteral("INVCHKREWK")), indoc = workNum(QStringLiteral("POINVINDOC"));
    InwhInspection i(*dm);
    i.load(1);
    ASSERT_EQ(i.header().rowCount(), 1);
    // The four numbers are degraded, rework, scrap and loss, in that order. The first-class
    // quantity is not passed in; it is what remains of the quantity sent.
    result(i, QStringLiteral("PASS"), 5, 3, 2, 1);
    const int reading = i.appendLine();
    i.lines().setValue(reading, QStringLiteral("CODE"), QStringLiteral("D1"));
    i.lines().setValue(reading, QStringLiteral("VALUE1"), 8.01);
    i.header().setValue(0, QStringLiteral("check_Man1"), QStringLiteral("王检"));
    ASSERT_EQ(i.Submit(), Sub::Done) << op.lastText().toStdString();

    // The receipt leaves Source_Input_num whole, including the 6 pieces that are not stocked. The
    // 5 degraded pieces are counted inside current_Number and again in DegreeQty, so DegreeQty is
    // a part of the 94 and not an addition to it.
    EXPECT_EQ(loc("Source_Input_num"), 0);
    EXPECT_EQ(loc("current_Number"), 94) << "89 first class and 5 degraded";
    EXPECT_EQ(loc("DegreeQty"), 5);
    EXPECT_EQ(poValue("QTY_ACCEPT", 101), 94);
    EXPECT_EQ(poValue("QTY_RECEIVED", 101), 100) << "received at receiving, not again";
    EXPECT_EQ(value(QStringLiteral("SELECT QTY_RECEIVED FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID = 101")), 100);
    // The original detail line shrinks to the 89 first-class pieces and keeps the link to its
    // inspection in TEST_ID. The 5 degraded ones get a second line with ItemClass 2 and neither
    // state nor TEST_ID. Both affirm columns are twice the quantity here: 2 x 89 = 178 and 2 x 5 =
    // 10.
    EXPECT_EQ(cells(QStringLiteral("SELECT Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, QTY_DEPT_AFFIRM, QTY_FIN_AFFIRM, ItemClass, "
                                   "Line_STATE, TEST_ID FROM inv_material_transactions_Detail ORDER BY id")),
              (QStringList{QStringLiteral("89/89/89/178/178/1/3/1"), QStringLiteral("5/5/5/10/10/2//")}));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = 1")).toString(), "3");
    EXPECT_EQ(cells(QStringLiteral("SELECT poline_ID, check_id, ITEM_CODE, ITEM_DESCRIPTION, UNIT_CODE, ReWorkQTY, Qty_ACT, curState "
                                   "FROM QltChkInNopass_Rework")),
              QStringList{QStringLiteral("101/1/A01/M8 螺栓/PCS/3/3/NEW")});
    // The loss has no lot of its own. When there is scrap it is added to the scrap lot, 2 + 1 = 3,
    // and the rework lot keeps its 3. The refused purchase below, which has no scrap, shows the
    // other branch: there the loss goes to the rework lot.
    EXPECT_EQ(cells(QStringLiteral("SELECT OutQTY, Qty_ACT, curState FROM QltChkInNopass_Blankout")), QStringList{QStringLiteral("3/3/NEW")})
        << "scrap 2 and the inspection loss 1";
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM QltChkInNopass_Rework WHERE CREATION_DATE IS NULL")), 0);
    EXPECT_EQ(cells(QStringLiteral("SELECT check_state, check_Man1, LAST_UPDATED_BY FROM Qlt_Check_inWH")),
              QStringList{QStringLiteral("CHECKED/王检/1")});
    EXPECT_FALSE(c().scalar(QStringLiteral("SELECT CHECK_TIME FROM Qlt_Check_inWH")).isNull());
    EXPECT_EQ(cells(QStringLiteral("SELECT MAIN_ID, CODE, VALUE1, VALUE2 FROM Qlt_Check_inWH_detail")),
              QStringList{QStringLiteral("1/D1/8.01/")}) << "the sample cell left empty is no reading";
    EXPECT_EQ(workNum(QStringLiteral("INVCHKREWK")), rework + 1) << "recounted";
    EXPECT_EQ(workNum(QStringLiteral("INVCHKOUT")), 1);
    EXPECT_EQ(workNum(QStringLiteral("POINVINDOC")), indoc + 1) << "threshold 0: passed on to closing";
    EXPECT_EQ(status(10), "6") << "94 of 100 accepted is not complete";
    EXPECT_EQ(op.lastText(), msg("frmQlt_inWH_Check", "MSG06"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")), 1);
}

// A characteristic code is tied to one item. The test puts D1 on the received item and H9 on
// another one, then tries H9 both through ChooseCharacteristic() and by writing the cell directly,
// so the check must exist in the choice and in Submit().
TEST_F(Inspections, AReadingOfACharacteristicTheItemLacksIsRefused)
{
    request({});
    c().exec(QStringLiteral("INSERT INTO inv_items_special_inv (ID, Inv_item_id, ck_Num, special_CODE, special_NAME, UNIT_NAME, "
                            "STD_VALUE) VALUES (1, 1, 1, 'D1', '直径', 'mm', 8)"));
    c().exec(QStringLiteral("INSERT INTO inv_items_special_inv (ID, Inv_item_id, ck_Num, special_CODE, special_NAME) "
                            "VALUES (2, 2, 1, 'H9', '硬度')"));
    InwhInspection i(*dm);
    i.load(1);
    result(i, QStringLiteral("PASS"), 0, 0, 0, 0);
    const int reading = i.appendLine();
    ASSERT_TRUE(i.ChooseCharacteristic(reading, QStringLiteral("D1")));
    // Another item's code leaves the reading without a characteristic.
    EXPECT_FALSE(i.ChooseCharacteristic(reading, QStringLiteral("H9")));
    // A refused choice also empties what the earlier D1 had filled in. If STD_VALUE stayed, the
    // line would show the standard value of a characteristic it no longer carries.
    EXPECT_TRUE(i.lines().value(reading, QStringLiteral("CODE")).toString().isEmpty());
    EXPECT_TRUE(i.lines().value(reading, QStringLiteral("STD_VALUE")).isNull());
    // Written into the line some other way, it stops the submission and nothing is posted.
    i.lines().setValue(reading, QStringLiteral("CODE"), QStringLiteral("H9"));
    EXPECT_EQ(i.Submit(), Sub::Refused);
    EXPECT_EQ(op.lastText(), msg("frmQlt_inWH_Check", "MSG20").arg(QStringLiteral("H9")));
    EXPECT_EQ(requestState(1), "NEW");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH_detail")), 0);
    // The same object is submitted again after the refusal, so a refused Submit() has to leave the
    // inspection usable. Choosing D1 replaces the foreign code and copies name, unit and standard
    // value into the line; the stored row then shows D1, its name and 8.
    ASSERT_TRUE(i.ChooseCharacteristic(reading, QStringLiteral("D1")));
    EXPECT_EQ(i.lines().value(reading, QStringLiteral("UNIT_NAME")).toString(), QStringLiteral("mm"));
    EXPECT_EQ(i.Submit(), Sub::Done) << op.lastText().toStdString();
    EXPECT_EQ(cells(QStringLiteral("SELECT CODE, NAME, STD_VALUE FROM Qlt_Check_inWH_detail")), QStringList{QStringLiteral("D1/直径/8")});
}

// Separates three kinds of row: one with code and samples, one with a sample but no code, and one
// with nothing. The second blocks the submission until it gets its code, and the third is dropped
// silently.
TEST_F(Inspections, ASampleWithoutItsCharacteristicIsRefusedAndAnEmptyCellIsNoReading)
{
    request({});
    c().exec(QStringLiteral("INSERT INTO inv_items_special_inv (ID, Inv_item_id, ck_Num, special_CODE, special_NAME, STD_VALUE, "
                            "LEFT_VALUE, RIGHT_VALUE) VALUES (1, 1, 1, 'D1', '直径', 8, 0.1, 0.1)"));
    InwhInspection i(*dm);
    i.load(1);
    result(i, QStringLiteral("PASS"), 0, 0, 0, 0);
    const int measured = i.appendLine();
    ASSERT_TRUE(i.ChooseCharacteristic(measured, QStringLiteral("D1")));
    i.lines().setValue(measured, QStringLiteral("VALUE1"), 8.02);
    i.lines().setValue(measured, QStringLiteral("VALUE2"), 7.98);
    // A second row, a sample typed and no code chosen (also a 0 is a sample); a third with nothing.
    const int nameless = i.appendLine();
    // Zero is chosen on purpose. A test for a sample that compared the value with 0 would take
    // this row for an empty one, and the measured 0 would be lost without a message.
    i.lines().setValue(nameless, QStringLiteral("VALUE4"), 0.0);
    i.appendLine();
    // The message names the row as the operator counts it, starting from one: the nameless sample
    // stands in the second row appended, so the argument is 2.
    const QString refusal = msg("frmQlt_inWH_Check", "MSG21").arg(2);
    EXPECT_EQ(i.validate(), refusal) << "a save refuses it too";
    op.clear();
    EXPECT_EQ(i.Submit(), Sub::Refused);
    EXPECT_EQ(op.lastText(), refusal);
    EXPECT_EQ(requestState(1), "NEW");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH_detail")), 0);
    EXPECT_EQ(loc("Source_Input_num"), 100) << "nothing posted";

    // With its code the samples are readings; the cells left empty stay empty, and the row with
    // nothing is no row: not stored.
    ASSERT_TRUE(i.ChooseCharacteristic(nameless, QStringLiteral("D1")));
    EXPECT_TRUE(i.validate().isEmpty());
    op.clear();
    ASSERT_EQ(i.Submit(), Sub::Done) << op.lastText().toStdString();
    EXPECT_FALSE(op.texts().contains(msg("frmQlt_inWH_Check", "MSG02"))) << "two readings: no question";
    // The cells are joined with slashes, so empty ones show as adjacent slashes. The first row has
    // samples 1 and 2 and three empty cells. The second has three empty cells, the 0 in VALUE4 and
    // an empty VALUE5, which proves that empty cells are not stored as 0.
    EXPECT_EQ(cells(QStringLiteral("SELECT CODE, VALUE1, VALUE2, VALUE3, VALUE4, VALUE5 FROM Qlt_Check_inWH_detail ORDER BY id")),
              (QStringList{QStringLiteral("D1/8.02/7.98///"), QStringLiteral("D1////0/")}));
}

// Rows with neither characteristic nor sample are no readings: with only such rows the
// submission asks MSG02 (no keeps the request open, nothing written), and the empty rows are
// stored neither by the submission nor by a save; a row with a note but no reading keeps its note.
TEST_F(Inspections, RowsWithoutCharacteristicOrSampleAreNoReadings)
{
    request({});
    InwhInspection i(*dm);
    i.load(1);
    result(i, QStringLiteral("PASS"), 0, 0, 0, 0);
    i.appendLine();
    i.appendLine();
    // The save path is tried first, because it has to drop empty rows without the help of the
    // submission. The request is loaded again afterwards, so the second half starts from what the
    // database holds.
    i.save();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH_detail")), 0) << "a save stores no empty row";
    i.load(1);
    result(i, QStringLiteral("PASS"), 0, 0, 0, 0);
    i.appendLine();
    const int noted = i.appendLine();
    // A note makes the row worth storing but does not make it a reading. That is why the
    // submission below still asks MSG02 and why the row is nevertheless in the table at the end.
    i.lines().setValue(noted, QStringLiteral("DESCRIPTION"), QStringLiteral("外观目检"));
    op.clear();
    op.answerConfirm(false);
    EXPECT_EQ(i.Submit(), Sub::Cancelled);
    EXPECT_TRUE(op.texts().contains(msg("frmQlt_inWH_Check", "MSG02")));
    EXPECT_EQ(requestState(1), "NEW");
    EXPECT_EQ(loc("Source_Input_num"), 100) << "nothing posted";
    // The recorded texts are emptied between the two submissions; otherwise the MSG02 of the
    // cancelled one would satisfy the check after the second. The inspection object is the same,
    // so a cancelled submission keeps the rows and the result entered.
    op.clear();
    op.answerConfirm(true);
    ASSERT_EQ(i.Submit(), Sub::Done) << op.lastText().toStdString();
    EXPECT_TRUE(op.texts().contains(msg("frmQlt_inWH_Check", "MSG02")));
    EXPECT_EQ(cells(QStringLiteral("SELECT CODE, VALUE1, DESCRIPTION FROM Qlt_Check_inWH_detail ORDER BY id")),
              QStringList{QStringLiteral("//外观目检")});
}

// A piece ticked good (CHECK_OK, with 613005) is kept on a row without a reading, as a serial
// number or a note is, by a save and by the submission; it is no reading, so MSG02 is asked.
TEST_F(Inspections, ARowTickedGoodIsKeptWithoutAReading)
{
    request({});
    InwhInspection i(*dm);
    i.load(1);
    result(i, QStringLiteral("PASS"), 0, 0, 0, 0);
    const int ticked = i.appendLine();
    i.lines().setValue(ticked, QStringLiteral("CHECK_OK"), QStringLiteral("Y"));
    const int unticked = i.appendLine();
    // The counterpart of the ticked row: N says no more than an empty cell does, so this row must
    // be dropped. A check for any text in CHECK_OK would keep it and leave two rows.
    i.lines().setValue(unticked, QStringLiteral("CHECK_OK"), QStringLiteral("N"));
    i.save();
    EXPECT_EQ(cells(QStringLiteral("SELECT CODE, VALUE1, CHECK_OK FROM Qlt_Check_inWH_detail ORDER BY id")),
              QStringList{QStringLiteral("//Y")});
    // The ticked row now comes from the database instead of from appendLine(). Submitting must
    // keep it once, neither deleting it as empty nor inserting it a second time.
    i.load(1);
    result(i, QStringLiteral("PASS"), 0, 0, 0, 0);
    op.clear();
    op.answerConfirm(true);
    ASSERT_EQ(i.Submit(), Sub::Done) << op.lastText().toStdString();
    EXPECT_TRUE(op.texts().contains(msg("frmQlt_inWH_Check", "MSG02")));
    EXPECT_EQ(cells(QStringLiteral("SELECT CODE, VALUE1, CHECK_OK FROM Qlt_Check_inWH_detail ORDER BY id")),
              QStringList{QStringLiteral("//Y")});
}

// The simplest posting: all 100 pieces are first class. With nothing degraded the detail line is
// not split, and with no rework, scrap or loss no rejected lot may be created, not even one with
// quantity 0.
TEST_F(Inspections, PlainPassStocksEverythingWithoutLotsOrCopy)
{
    request({});
    InwhInspection i(*dm);
    i.load(1);
    result(i, QStringLiteral("PASS"), 0, 0, 0, 0);
    op.answerConfirm(true); // no readings: submit anyway
    ASSERT_EQ(i.Submit(), Sub::Done);
    EXPECT_EQ(loc("current_Number"), 100);
    EXPECT_EQ(loc("DegreeQty"), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM QltChkInNopass_Rework")) +
                  value(QStringLiteral("SELECT COUNT(*) FROM QltChkInNopass_Blankout")),
              0);
}

// Runs five refused lots of 40 through the three kinds of source in one database. The rounds share
// the receiving location, so stock figures are compared with values read in the same round, while
// source lines and rejected lots are looked up by id.
TEST_F(Inspections, RefusedLotsOfEverySource)
{
    // One refused lot: w, b and x are the rework, scrap and loss entered, headerAfter is the
    // expected state of the source, and raised names the work counter that must go up by one. In
    // the first row 5 rework and 1 loss, without scrap, give a rework lot of 6.
    struct Case {
        const char* name;
        const char* kind;
        const char* wipState; // work orders only
        double w, b, x;
        const char* headerAfter;
        double reworkLot, scrapLot;
        const char* raised;
    };
    const Case cases[] = {
        {"purchase, rework with loss", "PO", nullptr, 5, 0, 1, "6", 6, 0, "QINPOCTRL"},
        {"purchase, scrap only", "PO", nullptr, 0, 4, 0, "6", 0, 4, "QINPOCTRL"},
        {"subcontract", "SC", nullptr, 2, 3, 0, "6", 2, 3, "QINSCCTRL"},
        {"work order in 7", "WIP", "7", 10, 0, 0, "6", 10, 0, "QINWIPCTRL"},
        {"work order in 5 stays", "WIP", "5", 10, 0, 0, "5", 10, 0, "QINWIPCTRL"},
    };
    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, STATUS_CODE) VALUES (20, '7')"));
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY_COMMITTED, QTY_RECEIVED, QTY_ACCEPT) "
                            "VALUES (201, 20, 1, 100, 0, 0)"));
    int id = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ++id;
        const QString kind = QString::fromLatin1(k.kind);
        Request r;
        r.kind = kind;
        r.id = id;
        r.sent = 40;
        if (kind == QLatin1String("SC")) {
            r.sourceHeader = 20;
            r.sourceLine = 201;
        } else if (kind == QLatin1String("WIP")) {
            // Each work order round gets its own row, 304 and 305 for ids 4 and 5, so the start
            // states 7 and 5 do not mix. A work order has no separate lines here, so the same id
            // serves as header and as line.
            c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, PLAN_POR, QTY_RECEIVED, QTY_ACCEPT, CUR_State) "
                                    "VALUES (?, 1, 100, 0, 0, ?)"),
                     {300 + id, QString::fromLatin1(k.wipState)});
            r.sourceHeader = r.sourceLine = 300 + id;
        }
        // The order is put back to 7 in each round because the refusal moves it to 6. Without this
        // the second purchase would start at 6, and the check of its header would pass even if
        // nothing had been changed.
        c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '7'"));
        request(r);
        const int raised = workNum(QString::fromLatin1(k.raised));
        const double pendingBefore = loc("Source_Input_num");
        InwhInspection i(*dm);
        i.load(id);
        result(i, QStringLiteral("UNPASS"), 0, k.w, k.b, k.x);
        op.answerConfirm(true);
        ASSERT_EQ(i.Submit(), Sub::Done) << op.lastText().toStdString();
        EXPECT_TRUE(op.texts().contains(msg("frmQlt_inWH_Check", "MSG04")));
        // The whole receipt leaves the pending quantity, not just the rejected part. In the first
        // round 5 + 1 pieces are named as rework and loss, yet all 40 are taken out and none reach
        // current_Number.
        EXPECT_EQ(loc("Source_Input_num"), pendingBefore - 40);
        EXPECT_EQ(loc("current_Number"), 0);
        EXPECT_EQ(cells(QStringLiteral("SELECT QTY_ACCEPT, Qty_LotCanUse, Line_STATE, TEST_ID FROM inv_material_transactions_Detail "
                                       "WHERE id = %1").arg(id)),
                  QStringList{QStringLiteral("0/0/3/%1").arg(id)});
        // Each kind of source keeps the received quantity and the state in different tables, so
        // the two queries are picked by kind. For a work order both come from the same WIP_Main
        // row.
        QString received, header;
        if (kind == QLatin1String("PO")) {
            received = QStringLiteral("SELECT QTY_RECEIVED FROM PO_LINE_ALL WHERE id = 101");
            header = QStringLiteral("SELECT STATUS_CODE FROM PO_HEADERS_ALL WHERE id = 10");
        } else if (kind == QLatin1String("SC")) {
            received = QStringLiteral("SELECT QTY_RECEIVED FROM SC_LINE_ALL WHERE id = 201");
            header = QStringLiteral("SELECT STATUS_CODE FROM SC_HEADERS_ALL WHERE id = 20");
        } else {
            received = QStringLiteral("SELECT QTY_RECEIVED FROM WIP_Main WHERE id = %1").arg(300 + id);
            header = QStringLiteral("SELECT CUR_State FROM WIP_Main WHERE id = %1").arg(300 + id);
        }
        EXPECT_EQ(value(received), 0) << "the receipt is taken back";
        EXPECT_EQ(c().scalar(header).toString(), QString::fromLatin1(k.headerAfter));
        // A lot that is not needed has no row, and SUM over no rows is NULL. COALESCE turns that
        // into 0, so the scrap-only round can expect a rework quantity of 0.
        EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(SUM(ReWorkQTY), 0) FROM QltChkInNopass_Rework WHERE check_id = ?"), {id}),
                  k.reworkLot);
        EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(SUM(OutQTY), 0) FROM QltChkInNopass_Blankout WHERE check_id = ?"), {id}),
                  k.scrapLot);
        EXPECT_EQ(workNum(QString::fromLatin1(k.raised)), raised + 1);
        if (kind == QLatin1String("PO")) {
            EXPECT_GE(workNum(QStringLiteral("InvInPO")), 1);
        }
        // MSG04 is looked for among all recorded texts. Clearing them here keeps the message of
        // this round from answering for the next one.
        op.clear();
    }
}

// The passing side for sources other than purchases. Both quantities are set to exactly 40, the
// amount sent, so a single lot completes each source and the closing step is reached in the same
// submission.
TEST_F(Inspections, PassedLotsOfSubcontractAndWorkOrdersSettleTheirSource)
{
    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, STATUS_CODE) VALUES (20, '6')"));
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY_COMMITTED, QTY_RECEIVED, QTY_ACCEPT, "
                            "QTY_RCV_TOLERANCE) VALUES (201, 20, 1, 40, 0, 0, 0)"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, PLAN_POR, QTY_RECEIVED, QTY_ACCEPT, CUR_State) "
                            "VALUES (301, 1, 40, 0, 0, '7')"));
    // Each source also needs its supply row, found by kind, header and line. The posting is
    // expected to bring QTY_RECEIVED there to 40 as well. The work order uses 301 for both header
    // and line.
    for (const auto& [kind, header, line] : {std::tuple{"SC", 20, 201}, std::tuple{"WIP", 301, 301}})
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                                "QUANTITY, QTY_RECEIVED) VALUES (?, 1, ?, ?, ?, 40, 0)"),
                 {line, QString::fromLatin1(kind), header, line});
    Request sc;
    sc.kind = QStringLiteral("SC");
    sc.id = 1;
    sc.sent = 40;
    sc.sourceHeader = 20;
    sc.sourceLine = 201;
    request(sc);
    Request wip;
    wip.kind = QStringLiteral("WIP");
    wip.id = 2;
    wip.sent = 40;
    wip.sourceHeader = wip.sourceLine = 301;
    // The work order's goods come in at another location than the subcontract's. The check on L2
    // at the end therefore sees 40 from this lot alone, not a sum of both.
    wip.location = QStringLiteral("L2");
    request(wip);
    const int insc = workNum(QStringLiteral("POINVINSC"));
    for (int id : {1, 2}) {
        InwhInspection i(*dm);
        i.load(id);
        result(i, QStringLiteral("PASS"), 0, 0, 0, 0);
        op.answerConfirm(true);
        ASSERT_EQ(i.Submit(), Sub::Done) << op.lastText().toStdString();
    }
    EXPECT_EQ(cells(QStringLiteral("SELECT QTY_RECEIVED, QTY_ACCEPT FROM SC_LINE_ALL")), QStringList{QStringLiteral("40/40")});
    EXPECT_EQ(cells(QStringLiteral("SELECT QTY_RECEIVED, QTY_ACCEPT FROM WIP_Main")), QStringList{QStringLiteral("40/40")});
    EXPECT_EQ(cells(QStringLiteral("SELECT SUPPLY_KIND, QTY_RECEIVED FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND <> 'PO' ORDER BY 1")),
              (QStringList{QStringLiteral("SC/40"), QStringLiteral("WIP/40")}));
    EXPECT_EQ(workNum(QStringLiteral("POINVINSC")), insc + 2) << "passed on, and raised again by the close";
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT STATUS_CODE FROM SC_HEADERS_ALL")).toString(), "8");
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CUR_State FROM WIP_Main")).toString(), "8") << "received within 1 % of the plan";
    EXPECT_EQ(loc("current_Number", QStringLiteral("L2")), 40);
}

// Three targets in turn: one occupied by another item, one that already holds the same item, and
// the receiving location itself. The first is refused; the second moves the goods and the third
// stocks them in place.
TEST_F(Inspections, TargetLocationRules)
{
    // L2 holds another item, L3 the same item, L1 is where the goods came in.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 2, current_Number = 7 WHERE CODE = 'L2'"));
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 1, current_Number = 10 WHERE CODE = 'L3'"));
    Request r;
    r.target = QStringLiteral("L2");
    request(r);
    {
        InwhInspection i(*dm);
        i.load(1);
        result(i, QStringLiteral("PASS"), 0, 0, 0, 0);
        const QStringList before = footprint();
        EXPECT_EQ(i.Submit(), Sub::Refused);
        // The text is assembled from three fragments with the location and the occupying item's
        // code between them, as these messages have no placeholders. Changing the order or the
        // pieces in the posting code breaks this comparison.
        const QString expected = msg("frmQlt_inWH_Check", "MSG08") + QStringLiteral("L2") +
                                 msg("frmQlt_inWH_Check", "MSG09") + QStringLiteral("B02") +
                                 msg("frmQlt_inWH_Check", "MSG10");
        EXPECT_EQ(op.lastText(), expected);
        EXPECT_EQ(footprint(), before);
        EXPECT_TRUE(i.header().value(0, QStringLiteral("WHAL_CODE_NEW")).toString().isEmpty());
        EXPECT_EQ(i.header().value(0, QStringLiteral("WH_CODE_NEW")).toString(), "W1") << "only the location is cleared";

        // The same item on the target: stocked there, the line moves with it.
        i.header().setValue(0, QStringLiteral("WHAL_CODE_NEW"), QStringLiteral("L3"));
        // The split is set anew with 4 degraded, leaving 96 first class. All 100 join the 10
        // already on L3, giving 110, and both detail lines, 96 and 4, must carry L3 as their
        // location. L1 ends with nothing pending and nothing in stock.
        result(i, QStringLiteral("PASS"), 4, 0, 0, 0);
        op.answerConfirm(true);
        ASSERT_EQ(i.Submit(), Sub::Done) << op.lastText().toStdString();
        EXPECT_EQ(loc("Source_Input_num"), 0);
        EXPECT_EQ(loc("current_Number"), 0);
        EXPECT_EQ(loc("current_Number", QStringLiteral("L3")), 110);
        EXPECT_EQ(loc("DegreeQty", QStringLiteral("L3")), 4);
        EXPECT_EQ(cells(QStringLiteral("SELECT WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, ItemClass FROM "
                                       "inv_material_transactions_Detail ORDER BY id")),
                  (QStringList{QStringLiteral("L3/96/1"), QStringLiteral("L3/4/2")}));
    }
    // The receiving location as target is no move.
    Request same;
    // A target equal to the receiving location must not be treated as a move of goods onto
    // themselves. The 10 pieces pass from pending to stock on L1 once.
    same.id = 50;
    same.sent = 10;
    same.target = QStringLiteral("L1");
    request(same);
    InwhInspection i(*dm);
    i.load(50);
    result(i, QStringLiteral("PASS"), 0, 0, 0, 0);
    op.answerConfirm(true);
    ASSERT_EQ(i.Submit(), Sub::Done);
    EXPECT_EQ(loc("current_Number"), 10);
    EXPECT_EQ(loc("Source_Input_num"), 0);
}

// A target at 0 that still holds an open lot of another item is not empty: the posting
// refuses it in the statement that would raise it, names the item, writes nothing and clears
// the target, so that the next submission leaves the goods where they were received.
TEST_F(Inspections, ATargetHoldingAnotherItemsOpenLotIsRefusedInsideThePosting)
{
    // The quantity of 0 lets the location look empty to a check that reads current_Number alone.
    // The lot inserted below, with 5 pieces of item 2 still usable, is what makes it occupied.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 2, current_Number = 0 WHERE CODE = 'L2'"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                            "VALUES (900, 'I', 'OTHER', '8')"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, Trans_QUANTITY, "
                            "Qty_LotCanUse, ItemClass, WAREHOUSE_AREA_LOCATION_CODE) VALUES (901, 900, 2, 'B02', 5, 5, '1', 'L2')"));
    Request r;
    r.target = QStringLiteral("L2");
    request(r);
    const QStringList before = footprint();
    InwhInspection i(*dm);
    i.load(1);
    result(i, QStringLiteral("PASS"), 4, 0, 0, 0);
    op.answerConfirm(true);
    EXPECT_EQ(i.Submit(), Sub::Refused);
    EXPECT_EQ(op.lastText(),
              msg("dmUpdata", "err027").arg(QStringLiteral("A01 (CK1)"), QStringLiteral("L2"), QStringLiteral("B02 螺母")));
    EXPECT_EQ(footprint(), before);
    // The refusal comes from inside the posting's transaction, so two things need proof: the data
    // is as before, and no transaction is left open that would swallow the next statements.
    EXPECT_EQ(c().transactionDepth(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT ITEM_ID FROM inv_warehouse_LOCATION WHERE CODE = 'L2'")), 2);
    EXPECT_EQ(i.header().value(0, QStringLiteral("check_state")).toString(), "NEW");
    EXPECT_TRUE(i.header().value(0, QStringLiteral("WHAL_CODE_NEW")).toString().isEmpty());

    // The refusal cleared the target, so the same object now posts to L1. The foreign lot must
    // keep its 5 pieces through both attempts.
    op.answerConfirm(true);
    ASSERT_EQ(i.Submit(), Sub::Done) << op.lastText().toStdString();
    EXPECT_EQ(loc("current_Number"), 100) << "stocked where it was received";
    EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = 901")), 5);
}

// Another client fills the target after the inspector's target check and before the posting
// (while the inspector answers the question about missing readings): the posting refuses it.
TEST_F(Inspections, ATargetFilledByAnotherClientBeforeThePostingIsRefused)
{
    // An operator that runs a piece of code at the moment a question is asked. This places the
    // other client's write exactly between the early target check and the posting, without threads
    // or timing.
    struct FillingOperator : test::ScriptedOperator {
        std::function<void()> meanwhile;
        bool confirm(const QString& text, const QString& caption) override
        {
            // The hook is moved out before it is called, so it runs once even if further questions
            // follow. Its emptiness afterwards also serves as proof that it ran.
            if (meanwhile)
                std::exchange(meanwhile, {})();
            return ScriptedOperator::confirm(text, caption);
        }
    } inspectorOp;
    // The inspector works through a data module and connection of its own, so the fixture's dm can
    // act as the other client. Both use the same message file, because the expected text is looked
    // up through the fixture.
    TdmUpdata inspector(inspectorOp, programDir());
    inspector.AttachConnection(db->connect());
    inspector.LanguageFile().SetMessageFile(dm->LanguageFile().MessageFile());
    Request r;
    r.target = QStringLiteral("L2");
    request(r);
    InwhInspection i(inspector);
    i.load(1);
    result(i, QStringLiteral("PASS"), 0, 0, 0, 0);
    // Puts 6 pieces of item 2 on L2 through the ordinary stock routine, where 0 means success. The
    // ASSERT leaves just this lambda when it fails, so the test itself goes on to the checks
    // below.
    inspectorOp.meanwhile = [&] {
        ASSERT_EQ(dm->PutItemOnLocation(QStringLiteral("L2"), 2, QStringLiteral("1"), QStringLiteral("PCS"), 6), 0);
    };
    inspectorOp.answerConfirm(true);
    EXPECT_EQ(i.Submit(), Sub::Refused);
    EXPECT_FALSE(inspectorOp.meanwhile) << "the target was filled during the submission";
    EXPECT_EQ(inspectorOp.lastText(),
              msg("dmUpdata", "err027").arg(QStringLiteral("A01 (CK1)"), QStringLiteral("L2"), QStringLiteral("B02 螺母")));
    // Read per location as code, item, stock and pending: L1 still has its 100 waiting for
    // inspection, and L2 holds the other client's 6 pieces and nothing of this lot.
    EXPECT_EQ(cells(QStringLiteral("SELECT CODE, ITEM_ID, current_Number, COALESCE(Source_Input_num, 0) FROM inv_warehouse_LOCATION "
                                   "WHERE CODE IN ('L1', 'L2') ORDER BY CODE")),
              (QStringList{QStringLiteral("L1/1/0/100"), QStringLiteral("L2/2/6/0")}));
    EXPECT_EQ(requestState(1), "NEW");
    EXPECT_EQ(poValue("QTY_ACCEPT", 101), 0);
    EXPECT_EQ(cells(QStringLiteral("SELECT Line_STATE, TEST_ID, WAREHOUSE_AREA_LOCATION_CODE FROM inv_material_transactions_Detail")),
              QStringList{QStringLiteral("2//L1")});
}

// The target's row cannot be written while the goods are put away (another client holds it
// past the lock timeout on PostgreSQL; SQLite answers "locked"): that is a database error,
// reported as one. Nothing is posted and the inspector's target stays chosen for the next try.
TEST_F(Inspections, ALockedTargetIsAnErrorThatKeepsTheTarget)
{
    Request r;
    r.target = QStringLiteral("L2");
    request(r);
    // The other client is another program: its transaction is its server's, begun by hand, not one
    // this program has open (this program asks its questions with none open).
    std::unique_ptr<db::Connection> other;
    // The two databases need different means. PostgreSQL can hold a single row with FOR UPDATE,
    // and the short lock timeout turns an endless wait into an error. SQLite locks no single rows,
    // so a temporary trigger, seen by this connection alone, raises the error for L2.
    if (c().dialect().isPostgres()) {
        other = db->connect();
        other->exec(QStringLiteral("BEGIN"));
        other->exec(QStringLiteral("SELECT ID FROM inv_warehouse_LOCATION WHERE CODE = 'L2' FOR UPDATE"));
        c().exec(QStringLiteral("SET lock_timeout = '200ms'"));
    } else {
        c().exec(QStringLiteral("CREATE TEMP TRIGGER target_locked BEFORE UPDATE ON main.inv_warehouse_LOCATION "
                                "WHEN NEW.CODE = 'L2' BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
    }
    const QStringList before = footprint();
    InwhInspection i(*dm);
    i.load(1);
    result(i, QStringLiteral("PASS"), 0, 0, 0, 0);
    op.answerConfirm(true);
    // Failed and not Refused: the target was not found unsuitable, it could not be written. The
    // difference matters for the header, since a refusal for another item's goods clears
    // WHAL_CODE_NEW, while here L2 stays for the retry.
    EXPECT_EQ(i.Submit(), Sub::Failed);
    EXPECT_TRUE(op.lastText().startsWith(QStringLiteral("提交出错，请稍后再试！\n"))) << op.lastText().toStdString();
    EXPECT_EQ(i.header().value(0, QStringLiteral("WHAL_CODE_NEW")).toString(), "L2");
    EXPECT_EQ(footprint(), before);
    EXPECT_EQ(requestState(1), "NEW");
    // Releases the row and restores the setting, as lock_timeout would otherwise stay in force for
    // the session. The second submission then succeeds with the same object and without the target
    // being chosen again.
    if (other) {
        other->exec(QStringLiteral("ROLLBACK"));
        c().exec(QStringLiteral("SET lock_timeout = 0"));
    } else {
        c().exec(QStringLiteral("DROP TRIGGER target_locked"));
    }
    op.answerConfirm(true);
    ASSERT_EQ(i.Submit(), Sub::Done) << op.lastText().toStdString();
    EXPECT_EQ(loc("current_Number", QStringLiteral("L2")), 100);
}

TEST_F(Inspections, TargetPickerOffersTheItemsAndEmptyLocations)
{
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 2, current_Number = 7 WHERE CODE = 'L2'"));
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 1, current_Number = 10 WHERE CODE = 'L3'"));
    request({});
    InwhInspection i(*dm);
    i.load(1);
    EXPECT_EQ(i.TargetWarehouses().rowCount(), 1);
    // An id of 0 stands for nothing chosen yet. Both lists then come back empty with a message of
    // their own, MSG14 for the areas and MSG12 for the locations.
    EXPECT_EQ(i.TargetAreas(0).rowCount(), 0);
    EXPECT_EQ(op.lastText(), msg("frmQlt_inWH_Check", "MSG14"));
    EXPECT_EQ(i.TargetLocations(0).rowCount(), 0);
    EXPECT_EQ(op.lastText(), msg("frmQlt_inWH_Check", "MSG12"));
    const db::DataSet places = i.TargetLocations(1);
    QStringList seen;
    for (int r = 0; r < places.rowCount(); ++r)
        seen << places.value(r, QStringLiteral("CODE")).toString() + QLatin1Char('/') + places.value(r, QStringLiteral("QTY")).toString();
    // L1 shows 100 although all of it is still pending, so the quantity offered includes goods
    // awaiting inspection. L2 is left out because it holds 7 of item 2.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("L1/100"), QStringLiteral("L3/10"), QStringLiteral("L4/0")}))
        << "the item's locations largest first, then the empty ones; not another item's";
    // The last argument is the quantity on the location. With parameter 711001 off, L3 with its 10
    // pieces is refused even though they are the same item, and the header stays empty; L4 with 0
    // is accepted. Once the parameter is on, the same L3 is accepted.
    EXPECT_FALSE(i.ChooseTarget(QStringLiteral("W1"), QStringLiteral("A"), QStringLiteral("L3"), 10));
    EXPECT_EQ(op.lastText(), msg("frmInv_In_Po", "MSG20"));
    EXPECT_TRUE(i.header().value(0, QStringLiteral("WHAL_CODE_NEW")).toString().isEmpty());
    EXPECT_TRUE(i.ChooseTarget(QStringLiteral("W1"), QStringLiteral("A"), QStringLiteral("L4"), 0));
    dm->GlobalParams().SetSys711001(true);
    EXPECT_TRUE(i.ChooseTarget(QStringLiteral("W1"), QStringLiteral("A"), QStringLiteral("L3"), 10)) << "711001: goods join";
    EXPECT_EQ(i.header().value(0, QStringLiteral("WHAL_CODE_NEW")).toString(), "L3");
}

// Tests the border of the threshold from both sides. With 95 set, 6 rework pieces out of 100 leave
// 94, which falls short, and 5 leave 95, which is enough. The committed quantity is lowered to 95
// so that the second lot also fills the order line.
TEST_F(Inspections, PassThresholdClosesTheOrderOrRaisesTheMonitor)
{
    dm->GlobalParams().SetSys613030(95);
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET QUANTITY_COMMITTED = 95 WHERE id = 101"));
    struct Case {
        const char* name;
        double rework;
        const char* status;
        int monitor, indoc;
    };
    const Case cases[] = {
        {"P 94: posted, monitored", 6, "6", 1, 0},
        {"P 95: passed on and closed", 5, "8", 0, 1},
    };
    int id = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ++id;
        c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '6'"));
        // The rounds share one order line. Without this reset the second would add its 95 to the
        // 94 accepted before, and neither the quantity check nor the closing would depend on its
        // own lot.
        c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET QTY_RECEIVED = 0, QTY_ACCEPT = 0"));
        Request r;
        r.id = id;
        request(r);
        const int monitor = workNum(QStringLiteral("QINPOCTRL")), indoc = workNum(QStringLiteral("POINVINDOC"));
        InwhInspection i(*dm);
        i.load(id);
        result(i, QStringLiteral("PASS"), 0, k.rework, 0, 0);
        op.answerConfirm(true);
        ASSERT_EQ(i.Submit(), Sub::Done) << op.lastText().toStdString();
        EXPECT_EQ(poValue("QTY_ACCEPT", 101), 100 - k.rework) << "stock posted either way";
        EXPECT_EQ(workNum(QStringLiteral("QINPOCTRL")), monitor + k.monitor);
        // The close raises POINVINDOC once more when it closes the order.
        EXPECT_EQ(workNum(QStringLiteral("POINVINDOC")), indoc + k.indoc * 2);
        EXPECT_EQ(status(10), QString::fromLatin1(k.status));
    }
}

// Each rejected input must leave footprint() exactly as it was, which covers more than checking
// single cells. The later blocks add a request with nothing sent, a declined question and a second
// operator with outdated data.
TEST_F(Inspections, BadInputAndASecondOperatorWriteNothing)
{
    request({});
    struct Case {
        const char* name;
        const char* verdict;
        double d, w, b, x;
        const char* key;
    };
    // The quantities sit just past the limits. 50 + 30 + 20 + 1 is 101 of the 100 sent, and 100 -
    // 60 - 30 - 11 leaves -1 good pieces. Negative entries are refused in their own right, since
    // -1 degraded would still keep the sum within the limit.
    const Case cases[] = {
        {"no result", "", 0, 0, 0, 0, "MSG01"},
        {"refused without rework or scrap, loss only", "UNPASS", 0, 0, 0, 1, "MSG07"},
        {"split above the quantity sent", "PASS", 50, 30, 20, 1, "MSG03"},
        {"loss pushes the good part below 0", "PASS", 0, 60, 30, 11, "MSG03"},
        {"negative degraded", "PASS", -1, 0, 0, 0, "MSG03"},
        {"negative loss", "UNPASS", 0, 5, 0, -1, "MSG03"},
    };
    const QStringList before = footprint();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        InwhInspection i(*dm);
        i.load(1);
        result(i, QString::fromLatin1(k.verdict), k.d, k.w, k.b, k.x);
        op.answerConfirm(true);
        EXPECT_EQ(i.Submit(), Sub::Refused);
        EXPECT_EQ(op.lastText(), msg("frmQlt_inWH_Check", k.key));
        EXPECT_EQ(footprint(), before);
        op.clear();
    }
    {
        SCOPED_TRACE("nothing sent");
        // The zero is written before load(), so the inspection reads it with the request. It is
        // set back to 100 afterwards because the blocks that follow use the same request and
        // compare with the footprint taken at the start.
        c().exec(QStringLiteral("UPDATE Qlt_Check_inWH SET NUM_SEND = 0"));
        InwhInspection i(*dm);
        i.load(1);
        result(i, QStringLiteral("PASS"), 0, 0, 0, 0);
        op.answerConfirm(true);
        EXPECT_EQ(i.Submit(), Sub::Refused);
        EXPECT_EQ(op.lastText(), msg("frmQlt_inWH_Check", "MSG03"));
        c().exec(QStringLiteral("UPDATE Qlt_Check_inWH SET NUM_SEND = 100"));
    }
    {
        SCOPED_TRACE("no readings, answered No");
        InwhInspection i(*dm);
        i.load(1);
        result(i, QStringLiteral("PASS"), 0, 0, 0, 0);
        op.answerConfirm(false);
        EXPECT_EQ(i.Submit(), Sub::Cancelled);
        EXPECT_EQ(footprint(), before);
    }
    // Two operators load the same request; the second posts nothing.
    InwhInspection first(*dm), second(*dm);
    // Both objects are loaded before either submits, so the second still sees NEW in its own
    // header after the first has posted. Submit() therefore has to rely on the state in the
    // database; going by the loaded row would stock the 100 pieces twice.
    first.load(1);
    second.load(1);
    result(first, QStringLiteral("PASS"), 0, 0, 0, 0);
    result(second, QStringLiteral("PASS"), 0, 0, 0, 0);
    op.answerConfirm(true);
    op.answerConfirm(true);
    ASSERT_EQ(first.Submit(), Sub::Done);
    const QStringList posted = footprint();
    EXPECT_EQ(second.Submit(), Sub::Refused);
    EXPECT_EQ(op.lastText(), msg("frmQlt_inWH_Check", "MSG11"));
    EXPECT_EQ(footprint(), posted);
    EXPECT_EQ(loc("current_Number"), 100) << "stocked once";
}

TEST_F(Inspections, AFailingWriteRollsTheWholePostingBack)
{
    request({});
    const QStringList before = footprint();
    // The rejected lot cannot be written: its table is away while the posting runs.
    c().exec(QStringLiteral("ALTER TABLE QltChkInNopass_Blankout RENAME TO QltChkInNopass_Away"));
    InwhInspection i(*dm);
    i.load(1);
    result(i, QStringLiteral("PASS"), 5, 3, 2, 1);
    op.answerConfirm(true);
    EXPECT_EQ(i.Submit(), Sub::Failed);
    c().exec(QStringLiteral("ALTER TABLE QltChkInNopass_Away RENAME TO QltChkInNopass_Blankout"));
    EXPECT_TRUE(op.lastText().startsWith(QStringLiteral("提交出错，请稍后再试！")));
    EXPECT_EQ(footprint(), before);
    EXPECT_EQ(c().transactionDepth(), 0);
    // The rollback covers the database, but the header in memory needs its own care. If it kept
    // the new state or the check time, the screen would show a posting that was undone.
    EXPECT_EQ(i.header().value(0, QStringLiteral("check_state")).toString(), "NEW");
    EXPECT_TRUE(i.header().value(0, QStringLiteral("CHECK_TIME")).isNull()) << "no stamp of a posting that did not happen";
    // Back in place, the same request posts.
    InwhInspection again(*dm);
    again.load(1);
    result(again, QStringLiteral("PASS"), 5, 3, 2, 1);
    op.answerConfirm(true);
    EXPECT_EQ(again.Submit(), Sub::Done) << op.lastText().toStdString();
    EXPECT_EQ(loc("current_Number"), 94);
}

TEST_F(Inspections, AStrayTransactionIsRolledBackNotCommitted)
{
    request({});
    // The stray transaction is planted here, as an earlier failure would leave it, with a
    // savepoint in it whose owner is gone (never destroyed): it goes whole before the operator is
    // asked anything, and the connection counts no transaction after it (else the question and
    // the posting would be refused).
    c().beginRaw();
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 999 WHERE CODE = 'L4'"));
    // Raw storage with placement new gives a transaction object whose destructor does not run at
    // the end of the scope. An ordinary local variable would end its savepoint itself, which is
    // just what this scenario must avoid.
    alignas(db::Transaction) unsigned char ownerGone[sizeof(db::Transaction)];
    new (ownerGone) db::Transaction(c());
    InwhInspection i(*dm);
    i.load(1);
    result(i, QStringLiteral("PASS"), 0, 0, 0, 0);
    op.answerConfirm(true);
    ASSERT_EQ(i.Submit(), Sub::Done) << op.lastText().toStdString();
    // The first count belongs to this connection, the second to the db module as a whole. Both
    // must return to 0, even though the abandoned object above never reported its end.
    EXPECT_EQ(c().transactionDepth(), 0);
    EXPECT_EQ(db::OpenTransactions(), 0);
    EXPECT_EQ(loc("current_Number", QStringLiteral("L4")), 0) << "the stray change is not committed";
    EXPECT_EQ(loc("current_Number"), 100);
}

} // namespace
