// Shop-floor totals of tickets, routing lines and work orders, the first-article stop, the
// inspection counts, the receipt lines of orders and the barcode checks, on both databases.
#include "DmTest.h"
#include "ScriptedOperator.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QThread>
#include <atomic>
#include <latch>

using namespace tarn;

namespace {

class ShopFloor : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        // A skip raised in the base SetUp only ends that function, so this one has to return by
        // itself before it uses the connection.
        if (IsSkipped())
            return;
        // BOM_ID 900 is what the operation flow test hangs its routing on, through BOM_PDT_ID.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, BOM_ID, CheckWIP_FIRST) VALUES (500, 'FG500', 900, '')"));
        // No recomputation yields a FINISH_NUM of -1 in these tests, so finding it afterwards
        // means that the column was not written.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, check_state, FINISH_NUM) VALUES (1, 500, 'Y', -1)"));
        // Ticket and ticket line both start as 'Y', so that a reopening shows as a change to 'N'.
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, UPDATE_TO_NEXT) VALUES (5, 'Y')"));
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, QTY_ACTUAL_Schedule, HasChanged) "
                                "VALUES (10, 5, 1, 100, 100, 'Y')"));
        // 'X' is neither of the two flags the recomputation sets, and the planned end lies in the
        // past on purpose: the date test expects it to move.
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, QTY_PLAN, UPDATE_TO_NEXT, "
                                "DATE_PLAN_END) VALUES (100, 1, 500, 50, 'X', '2020-01-01 08:00:00')"));
    }
    // One submitted record; the defaults ask for no inspection, so a test names just the
    // quantities it cares about and the record counts.
    struct Report {
        double finished = 0, reclaimed = 0, self = 0, passed = 0, errors = 0, scrap = 0, concession = 0, other = 0,
               hours = 0, remainderAsked = 0, remainderActual = 0;
        QVariant ndCheck = QStringLiteral("");
        const char* checked = "";
        const char* result = "";
        const char* submitted = "Y";
    };
    void report(int line, const Report& r, int ticketLine = 10)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, ReclaimNum, "
                                "QtyChkErrSelf, QTY_CHECK_PASSED, QtyChkErr, ScrapNum, QTY_CONCESSION, QYT_ErrOther, "
                                "ActUsedHour, RemderAsk, RemderAct, NdTechCheck, HaveChecked, Pass_RESULT, HasChanged) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {++reportId_, ticketLine, line, r.finished, r.reclaimed, r.self, r.passed, r.errors, r.scrap,
                  r.concession, r.other, r.hours, r.remainderAsked, r.remainderActual, r.ndCheck,
                  QString::fromLatin1(r.checked), QString::fromLatin1(r.result), QString::fromLatin1(r.submitted)});
    }
    QVariant value(const QString& table, const QString& column, int id)
    {
        // Table and column names cannot be bound as parameters and are put into the text; the id
        // is bound.
        return c().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(column, table), {id});
    }
    double number(const QString& table, const QString& column, int id) { return value(table, column, id).toDouble(); }
    QString text(const QString& table, const QString& column, int id)
    {
        // Padding blanks are cut off, so a flag from a fixed-width column still compares equal to
        // its bare letter.
        return value(table, column, id).toString().trimmed();
    }
    // Records that never count, whatever their quantities.
    void addRecordsThatDoNotCount(int line)
    {
        // One Report is altered step by step and stored four times, so each record inherits what
        // the previous one did not reset. If one were counted by mistake, the ticket line would
        // show 50 too many both finished and reclaimed, for example 146 instead of 96.
        Report r;
        r.finished = 50;
        r.reclaimed = 50;
        r.ndCheck = QStringLiteral("Y");
        r.checked = "Y";
        r.result = "UNPASS";
        report(line, r);
        r.result = "UP"; // handed to the quality manager
        report(line, r);
        r.result = "";
        r.checked = "N"; // waiting for its inspection
        report(line, r);
        // The inspection request is withdrawn for the last record, which leaves the missing
        // submission to keep it out.
        r.ndCheck = QStringLiteral("");
        r.submitted = "N";
        report(line, r);
    }
    // Keeps rising when a test empties the detail table between its cases, so ids are not reused
    // within a test.
    int reportId_ = 0;
};

TEST_F(ShopFloor, TicketLineTotalsAndReopening)
{
    struct Case { const char* name; double finished, passedLater, reclaimed; bool reopened; };
    // Net of reclaimed pieces the cases come to 96 - 5 = 91, 101 + 4 - 5 = 100 and 100 - 0 = 100.
    // Against 100 dispatched, the first falls short and reopens the ticket.
    const Case cases[] = {
        {"dispatched 100, 96 finished, 5 reclaimed", 96, 0, 5, true},
        {"dispatched 100, 105 finished (4 after inspection), 5 reclaimed", 101, 4, 5, false},
        {"dispatched 100, 100 finished, nothing reclaimed", 100, 0, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM WIP_TECH_OPOR_Detail"));
        // The first case leaves both flags at 'N'; without the reset the later cases would start
        // from a reopened ticket.
        c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET HasChanged = 'Y'"));
        c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_MAIN SET UPDATE_TO_NEXT = 'Y'"));
        const Report r{.finished = k.finished, .reclaimed = k.reclaimed, .self = 1, .passed = 80, .errors = 2,
                       .scrap = 1, .concession = 3, .other = 0.5, .hours = 1.5};
        report(100, r);
        // A record that needed an inspection and passed it counts like one that needed none. It
        // carries a finished quantity only, so the expected passed total stays at 80.
        if (k.passedLater > 0) {
            Report p;
            p.finished = k.passedLater;
            p.ndCheck = QStringLiteral("Y");
            p.checked = "Y";
            p.result = "PASS";
            report(100, p);
        }
        addRecordsThatDoNotCount(100);
        report(101, r); // another routing line of the same ticket line

        dm->SumOperationReports(10, 100);
        const double finished = k.finished + k.passedLater;
        const QString t = QStringLiteral("WIP_TECH_OPOR");
        EXPECT_EQ(number(t, QStringLiteral("ActFinishQty"), 10), finished);
        EXPECT_EQ(number(t, QStringLiteral("ReclaimNum"), 10), k.reclaimed);
        EXPECT_EQ(number(t, QStringLiteral("QTY_CHECK_PASSED"), 10), 80);
        EXPECT_EQ(number(t, QStringLiteral("QtyChkErr"), 10), 2);
        EXPECT_EQ(number(t, QStringLiteral("QtyChkErrSelf"), 10), 1);
        EXPECT_EQ(number(t, QStringLiteral("ScrapNum"), 10), 1);
        EXPECT_EQ(number(t, QStringLiteral("QTY_CONCESSION"), 10), 3);
        EXPECT_EQ(number(t, QStringLiteral("QYT_ErrOther"), 10), 0.5);
        // Records hold hours and the ticket line holds minutes: 1.5 * 60 = 90.
        EXPECT_EQ(number(t, QStringLiteral("actUsedMinite"), 10), 90);
        EXPECT_EQ(text(t, QStringLiteral("HasChanged"), 10), k.reopened ? u"N" : u"Y");
        // The ticket's own flag follows its line: reopening the line reopens the ticket too.
        EXPECT_EQ(text(QStringLiteral("WIP_TECH_OPOR_MAIN"), QStringLiteral("UPDATE_TO_NEXT"), 5),
                  k.reopened ? u"N" : u"Y");
        // The routing line is recomputed from its records.
        EXPECT_EQ(number(QStringLiteral("WIP_LINES"), QStringLiteral("QTY_HAVE_SCHDULED"), 100),
                  finished - k.reclaimed);
    }
    dm->SumOperationReports(999, 100); // unknown ticket line: nothing
    // 100 is the total the last case left behind.
    EXPECT_EQ(number(QStringLiteral("WIP_TECH_OPOR"), QStringLiteral("ActFinishQty"), 10), 100);
}

TEST_F(ShopFloor, ConcurrentReportsAreAllCounted)
{
    // Each client submits a record and recomputes in its own transaction: the totals written
    // last include every record.
    constexpr int Clients = 8;
    // Holds all clients back until each has its connection, so that the time spent connecting does
    // not spread the transactions out and hide a lost update.
    std::latch start(Clients);
    std::atomic<int> failures = 0;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < Clients; ++t) {
        // t is captured by value because the loop goes on changing it; the latch and the failure
        // counter are shared by reference and must outlive the threads.
        threads.emplace_back(QThread::create([&, t] {
            test::ScriptedOperator threadOp;
            TdmUpdata client(threadOp, QDir::tempPath());
            // Separate connections are what make the transactions compete; on a shared one they
            // would not be independent.
            client.AttachConnection(db->connect());
            db::Connection& conn = client.Data_01();
            start.arrive_and_wait();
            try {
                // Insert and recomputation belong to one transaction, so a client sums up while
                // the records of others may still be uncommitted. The totals come out right only
                // if the recomputations wait for one another.
                db::Transaction tx(conn);
                conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, "
                                         "NdTechCheck, HasChanged) VALUES (?, 10, 100, 1, '', 'Y')"),
                          {1000 + t});
                client.SumOperationReports(10, 100);
                tx.commit();
            } catch (const db::DbError& e) {
                ++failures;
                ADD_FAILURE() << e.message().toStdString();
            }
        }));
        threads.back()->start();
    }
    // Waiting comes before the checks because the totals are final only after the last commit, and
    // because the threads use locals of this test.
    for (auto& th : threads)
        th->wait();
    EXPECT_EQ(failures, 0);
    // Eight records of one piece each give 8; a client that overwrote the total without seeing
    // another's record would leave less.
    EXPECT_EQ(number(QStringLiteral("WIP_TECH_OPOR"), QStringLiteral("ActFinishQty"), 10), Clients);
    EXPECT_EQ(number(QStringLiteral("WIP_LINES"), QStringLiteral("QTY_HAVE_SCHDULED"), 100), Clients);
}

TEST_F(ShopFloor, RoutingLineTotals)
{
    struct Case {
        const char* name;
        double finished, reclaimed;
        bool outMes, p512001, p512003;
        const char* toNext;
        bool recomputed;
    };
    // With 50 planned, a net 52 - 2 = 50 sets the flag to 'Y' and 40 - 3 = 37 sets it to 'N',
    // while 49, one piece short, leaves the 'X' as it was. A line outside MES is skipped only with
    // the first parameter on and the second off; then both the quantity and the flag keep their
    // markers.
    const Case cases[] = {
        {"planned 50, 52 finished, 2 reclaimed", 52, 2, false, false, false, "Y", true},
        {"49 finished, nothing reclaimed", 49, 0, false, false, false, "X", true},
        {"40 finished, 3 reclaimed", 40, 3, false, false, false, "N", true},
        {"kept out of shop-floor reporting", 52, 2, true, true, false, "X", false},
        {"outside MES, but reported", 52, 2, true, true, true, "Y", true},
        {"outside MES, reporting off", 52, 2, true, false, false, "Y", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM WIP_TECH_OPOR_Detail"));
        c().exec(QStringLiteral("UPDATE WIP_LINES SET UPDATE_TO_NEXT = 'X', QTY_HAVE_SCHDULED = -1, OUTMES = ?"),
                 {k.outMes ? QStringLiteral("Y") : QStringLiteral("N")});
        // Both parameters are set in every case, since dm keeps them from one case to the next.
        dm->GlobalParams().SetSys512001(k.p512001);
        dm->GlobalParams().SetSys512003(k.p512003);
        Report r;
        r.finished = k.finished;
        r.reclaimed = k.reclaimed;
        report(100, r);
        addRecordsThatDoNotCount(100);
        dm->RecalcWipLineDone(100);
        EXPECT_EQ(number(QStringLiteral("WIP_LINES"), QStringLiteral("QTY_HAVE_SCHDULED"), 100),
                  k.recomputed ? k.finished - k.reclaimed : -1);
        EXPECT_EQ(text(QStringLiteral("WIP_LINES"), QStringLiteral("UPDATE_TO_NEXT"), 100), QString::fromLatin1(k.toNext));
    }
}

TEST_F(ShopFloor, RoutingLineColumnsDatesAndRemainders)
{
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, QTY_PLAN, RemderAsk, RemderAct, DATE_PLAN_END) "
                            "VALUES (101, 1, 10, 4, 3, '2999-01-01 00:00:00')"));
    report(100, {.finished = 30, .reclaimed = 1, .self = 2, .passed = 20, .errors = 3, .scrap = 2, .concession = 1,
                 .other = 1, .remainderAsked = 5, .remainderActual = 4});
    dm->RecalcWipLineDone(100);
    const QString l = QStringLiteral("WIP_LINES");
    // The expected values fit these sums: 30 finished - 2 self-found = 28 sent to inspection, 20
    // passed + 1 conceded = 21, 3 errors + 2 scrapped + 1 other = 6, and 30 - 1 reclaimed = 29
    // done.
    EXPECT_EQ(number(l, QStringLiteral("QTY_SEND_CHECK"), 100), 28);
    EXPECT_EQ(number(l, QStringLiteral("QtyChkErrSelf"), 100), 2);
    EXPECT_EQ(number(l, QStringLiteral("QTY_CHECK_PASSED"), 100), 21);
    EXPECT_EQ(number(l, QStringLiteral("QtyChkErr"), 100), 6);
    EXPECT_EQ(number(l, QStringLiteral("QTY_HAVE_SCHDULED"), 100), 29);
    EXPECT_EQ(number(l, QStringLiteral("RemderAsk"), 100), 5);
    EXPECT_EQ(number(l, QStringLiteral("RemderAct"), 100), 4);
    EXPECT_TRUE(value(l, QStringLiteral("DATE_ACTUAL_END"), 100).isValid());
    // A QVariant can be valid and still hold a null, so the check above is not enough to prove
    // that a date was written.
    EXPECT_FALSE(value(l, QStringLiteral("DATE_ACTUAL_END"), 100).isNull());
    // A planned end in the past moves to now; one in the future stays.
    EXPECT_GT(db::ToDateTime(value(l, QStringLiteral("DATE_PLAN_END"), 100)).date().year(), 2020);
    dm->RecalcWipLineDone(101);
    EXPECT_EQ(db::ToDateTime(value(l, QStringLiteral("DATE_PLAN_END"), 101)).date().year(), 2999);
    // The work order's remainders: the sums over its routing lines.
    EXPECT_EQ(number(QStringLiteral("WIP_Main"), QStringLiteral("RemderAsk"), 1), 9);
    EXPECT_EQ(number(QStringLiteral("WIP_Main"), QStringLiteral("RemderAct"), 1), 7);

    dm->RecalcWipLineDone(999); // unknown line: nothing
    EXPECT_EQ(number(l, QStringLiteral("QTY_PLAN"), 101), 10);
}

TEST_F(ShopFloor, OperationFlowStopsAtAFirstArticleNotPassed)
{
    // Routing of FG500: OP20 asks for a first article; OP30 may be a key operation.
    struct Case {
        const char* name;
        const char* secondChecked;
        const char* thirdKey;
        const char* orderChecked;
        const char* itemCheck;
        double comeIn1, comeIn2, comeIn3, finishNum;
        int counterRaised;
    };
    const Case cases[] = {
        {"second operation's first article not passed", "N", "N", "Y", "", 100, 90, 7, 90, 0},
        {"first article passed", "Y", "N", "Y", "", 100, 90, 55, 55, 0},
        {"nothing out of a key operation", "Y", "Y", "Y", "", 100, 90, 55, -1, 0},
        {"work-order first article pending", "N", "N", "N", "Y", 100, 90, 7, -1, 1},
        {"work-order first article not asked for", "N", "N", "N", "N", 100, 90, 7, 90, 0},
    };
    c().exec(QStringLiteral("DELETE FROM WIP_LINES"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM WIP_LINES"));
        c().exec(QStringLiteral("DELETE FROM BOM_PDT_items_Technics"));
        // One case raises this counter, and the case after it expects 0 again.
        c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 0 WHERE Btn_lab = 'WIPTECHFQ'"));
        c().exec(QStringLiteral("UPDATE WIP_Main SET FINISH_NUM = -1, check_state = ?"), {QString::fromLatin1(k.orderChecked)});
        c().exec(QStringLiteral("UPDATE inv_items SET CheckWIP_FIRST = ? WHERE ID = 500"), {QString::fromLatin1(k.itemCheck)});
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, CODE, SN_NUM, CHECKTECH_FIRST, IS_KEY_TECH) "
                                "VALUES (1, 900, 'OP10', 1, 'N', 'N'), (2, 900, 'OP20', 2, 'Y', 'N'), (3, 900, 'OP30', 3, 'N', ?)"),
                 {QString::fromLatin1(k.thirdKey)});
        // Listed out of order: the walk follows the planned start.
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, TechCODE, DATE_PLAN_START, QTY_ACTUAL, "
                                "QTY_SEND_CHECK, QtyChkErr, QtyChkErrSelf, QTY_CHECK_PASSED, QtyComeIn, check_state) VALUES "
                                "(203, 1, 500, 'OP30', '2024-06-03 08:00:00', 0, 0, 0, 0, 0, 7, 'N'), "
                                "(201, 1, 500, 'OP10', '2024-06-01 08:00:00', 100, 90, 0, 0, 85, 0, 'N'), "
                                "(202, 1, 500, 'OP20', '2024-06-02 08:00:00', 0, 60, 5, 2, 50, 0, ?)"),
                 {QString::fromLatin1(k.secondChecked)});
        // OP10 takes in its own actual 100, OP20 the 90 that OP10 sent to inspection, and OP30 the
        // 60 sent by OP20 less its 5 errors, which is 55. The 2 self-found errors of OP20 are not
        // taken off again.
        dm->RecalcWipLineFlow(1);
        const QString l = QStringLiteral("WIP_LINES");
        EXPECT_EQ(number(l, QStringLiteral("QtyComeIn"), 201), k.comeIn1);
        EXPECT_EQ(number(l, QStringLiteral("QtyComeIn"), 202), k.comeIn2);
        EXPECT_EQ(number(l, QStringLiteral("QtyComeIn"), 203), k.comeIn3);
        EXPECT_EQ(number(QStringLiteral("WIP_Main"), QStringLiteral("FINISH_NUM"), 1), k.finishNum);
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = 'WIPTECHFQ'")).toInt(),
                  k.counterRaised);
    }
    dm->RecalcWipLineFlow(999); // unknown work order: nothing
    EXPECT_EQ(number(QStringLiteral("WIP_LINES"), QStringLiteral("QtyComeIn"), 203), 7);
}

TEST_F(ShopFloor, InspectionsAndReceiptLines)
{
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_First (id, ID_WIP_LINE, CHECK_RESULT) VALUES (1, 100, 'NG'), (2, 101, 'OK')"));
    EXPECT_FALSE(dm->HasFirstArticleOK(100));
    EXPECT_TRUE(dm->HasFirstArticleOK(101));
    // Rows 1 and 2 match in full; row 3 differs in its state and row 4 in its item, so the count
    // is 2.
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, MAIN_LINE_ID, INV_ITEM_ID, CHECK_TYPE, check_state) VALUES "
                            "(1, 7, 500, 'PO', 'Y'), (2, 7, 500, 'PO', 'Y'), (3, 7, 500, 'PO', 'N'), (4, 7, 501, 'PO', 'Y')"));
    EXPECT_EQ(dm->CountInboundChecks(7, 500, QStringLiteral("PO"), QStringLiteral("Y")), 2);
    EXPECT_EQ(dm->CountInboundChecks(7, 500, QStringLiteral("WIP"), QStringLiteral("Y")), 0);

    // Receipts 1 (PO 30) and 2 (another PO); issues 3 (work order 1) and 4 (a return to work order 1).
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, SOURCE_HEADER_ID) "
                            "VALUES (1, 'I', 'PO', 30), (2, 'I', 'PO', 31), (3, 'O', 'WIP', 1), (4, 'I', 'WIP', 1)"));
    // The last column of an issue line names the receipt line it was taken from. Item 500 was
    // issued to work order 1 from 12, 11 and 12 again.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, intransLineID) VALUES "
                            "(11, 1, 500, NULL), (12, 1, 501, NULL), (21, 2, 500, NULL), "
                            "(31, 3, 500, 12), (32, 3, 500, 11), (33, 3, 500, 12), (34, 3, 501, 21), (41, 4, 500, 99)"));
    QString lines = QStringLiteral("old");
    dm->ListInLinesOfItem(1, 500, lines);
    EXPECT_EQ(lines, u"11,12");
    lines = QStringLiteral("old");
    dm->ListInLinesOfItem(2, 500, lines);
    // With nothing found the caller's string is left alone and not emptied, so a caller has to
    // initialise it.
    EXPECT_EQ(lines, u"old");
    dm->ListInLinesOfSource(30, QStringLiteral("PO"), lines);
    EXPECT_EQ(lines, u"11,12");
    lines = QStringLiteral("old");
    dm->ListInLinesOfSource(30, QStringLiteral("SC"), lines);
    EXPECT_EQ(lines, u"old");
}

TEST_F(ShopFloor, Barcodes)
{
    // The blanks after the code are deliberate: the text found must read RM0711_bar stock, without
    // them.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, ITEM_name) VALUES "
                            "(11, 1, 'RM0711  ', 'bar stock')"));
    c().exec(QStringLiteral("INSERT INTO INV_IN_BARCODE (ID, InDocLineID, barCODE) VALUES (1, 11, 'B-1'), (2, 11, 'B-2'), "
                            "(3, 12, 'B-3')"));
    QString found = QStringLiteral("old");
    EXPECT_TRUE(dm->FindBarcode(QStringLiteral("B-1"), found));
    EXPECT_EQ(found, u"RM0711_bar stock");
    found = QStringLiteral("old");
    EXPECT_FALSE(dm->FindBarcode(QStringLiteral("B-9"), found));
    EXPECT_EQ(found, u"old");
    dm->DeleteLineBarcodes(11);
    EXPECT_FALSE(dm->FindBarcode(QStringLiteral("B-2"), found));
    EXPECT_TRUE(dm->FindBarcode(QStringLiteral("B-3"), found));

    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEN_CODE) VALUES (300, 3, 'FG300')"));
    c().exec(QStringLiteral("UPDATE WIP_LINES SET INV_ITEN_CODE = 'FG500' WHERE ID = 100"));
    c().exec(QStringLiteral("INSERT INTO WIPLINES_FINISHED (ID, wipLineID, barCODE) VALUES (1, 100, 'F-1'), (2, 300, 'F-3')"));
    EXPECT_TRUE(dm->CountFinishedBarcode(QStringLiteral("F-1")));
    EXPECT_FALSE(dm->CountFinishedBarcode(QStringLiteral("F-9")));
    QString item = QStringLiteral("old");
    EXPECT_EQ(dm->FindFinishedBarcodeItem(QStringLiteral("F-1"), 1, item), 0); // finished on the same work order
    EXPECT_EQ(item, u"old");
    // A barcode finished on another work order gives 1 and fills in the item code of that routing
    // line.
    EXPECT_EQ(dm->FindFinishedBarcodeItem(QStringLiteral("F-3"), 1, item), 1);
    EXPECT_EQ(item, u"FG300");
    // An unknown barcode gives 0 just like one of the same work order, so the result alone does
    // not tell the two apart.
    EXPECT_EQ(dm->FindFinishedBarcodeItem(QStringLiteral("F-9"), 1, item), 0);
}

} // namespace
