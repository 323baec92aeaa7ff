// Shop-floor completion on both databases: the ticket-line list with what may still be
// processed, new drafts, the submit's checks on running sums and its roll-up, first articles,
// inspection of earlier operations, worker hours, cancelling, purging drafts and the
// rescheduling of the operations that follow a late one.
#include "CompletionFixture.h"
#include "platform/db/Connection.h"
#include "production/completion/Completion.h"
#include "shared/TGlobalParams.h"

using namespace tarn;
using namespace tarn::production;

namespace {

// Each test builds orders, lines and tickets through the fixture's helpers, adjusts rows with
// plain SQL where a state can't be reached otherwise, calls the completion object and reads the
// tables back. Quantities travel from a draft record through the submit to its ticket line and the
// WIP line, so most tests compare figures at several of these levels. Order matters: routing flags
// are set before the draft that copies them, and after a direct change to a submitted record the
// sums are run again by hand. The rescheduling tests use a calendar of their own instead of stored
// shifts.
class CompletionData : public test::CompletionTest {};

TEST_F(CompletionData, ListShowsOpenLinesWithWhatMayBeProcessedAndTheSamplingBase)
{
    ticketLine(1, 11, 1, 101);
    // Two sampling rows exist for step 11, yet the list must show the ticket line once, with a
    // single base of 3. A plain join to this table would return the line twice.
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_special (id, Technics_ID, ChkBaseNum) VALUES (1, 11, 5), "
                            "(2, 11, 3)"));
    CompletionSearch s;
    s.equipCode = QStringLiteral("E1");
    QList<QVariantMap> rows = Completion(*dm).ListTicketLines(s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0].value(QStringLiteral("candoqty")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(rows[0].value(QStringLiteral("chkbasenum")).toDouble(), 3);
    // Search texts are bound; a quote finds nothing and changes nothing.
    s.text = QStringLiteral("P1' OR '1'='1");
    EXPECT_TRUE(Completion(*dm).ListTicketLines(s).isEmpty());
    s.text = QStringLiteral("P1");
    EXPECT_EQ(Completion(*dm).ListTicketLines(s).size(), 1);
    // The search so far ran without a chosen column. From here the column is named, and the
    // partial text WL has to find WLP1.
    c().exec(QStringLiteral("UPDATE inv_items SET NamePy = 'WLP1' WHERE ID = 1"));
    s.column = QStringLiteral("NamePy");
    s.text = QStringLiteral("WL");
    EXPECT_EQ(Completion(*dm).ListTicketLines(s).size(), 1);
    EXPECT_EQ(Completion(*dm).EquipmentEntries(), QStringList{QStringLiteral("E1__车床一")});

    // A new draft starts at the sampling base; a second waits for the first to be submitted.
    QString refusal;
    // NewRecord answers with the new record's id, or with 0 and a message key in refusal. The
    // draft proposes 3, the sampling base, and not the 10 that may still be processed; its
    // operator comes from the ticket.
    const int id = Completion(*dm).NewRecord(101, &refusal);
    ASSERT_GT(id, 0);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ActFinishQty FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {id}), 3);
    EXPECT_EQ(text(QStringLiteral("SELECT OperatorManCode FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {id}), QStringLiteral("OP1"));
    EXPECT_EQ(Completion(*dm).NewRecord(101, &refusal), 0);
    EXPECT_EQ(refusal, QStringLiteral("MSG10"));
    // Closing the order drops the line from the list.
    c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '8' WHERE id = 1"));
    // The empty search filters by nothing, so only the order's closed state can keep the line out.
    EXPECT_TRUE(Completion(*dm).ListTicketLines({}).isEmpty());
}

TEST_F(CompletionData, ALineProcessedBeyondWhatItMayProposesNothingNegative)
{
    // Another ticket of the operation processed 13 of the 10 the issued material covers.
    ticketLine(1, 11, 1, 101);
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, QTY_PLAN, QTY_ACTUAL_Schedule, "
                            "HasChanged, ActFinishQty) VALUES (102, 1, 1, 11, 10, 10, 'Y', 13)"));
    const QVariantMap line = Completion(*dm).TicketLine(101);
    EXPECT_DOUBLE_EQ(line.value(QStringLiteral("candoqty")).toDouble(), -3); // the figure stays as it is
    const int id = Completion(*dm).NewRecord(101);
    ASSERT_GT(id, 0);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ActFinishQty FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {id}), 0);
}

TEST_F(CompletionData, SubmitJudgesTheDraftsWithinHalfAPieceAndRefusesWithoutWriting)
{
    struct Case {
        // Quantities in the order the fixture's draft() takes them: the first is the finished
        // quantity, the third the passed one, the fifth the rework. Values left off the end count
        // as 0.
        QList<double> q;
        const char* refusal; // empty: posted
    };
    // Ten pieces are scheduled in each case. 10.4 is within half a piece, 10.6 is not. In the
    // third case 1 + 8 + 0.6 = 9.6 accounts for the 10 finished; without the 0.6 only 9 are, a
    // whole piece short. The fifth balances, as -1 + 11 = 10, but holds a negative quantity. The
    // sixth balances at 12 and passes just 10, so only finishing more than scheduled stands
    // against it.
    const Case cases[] = {
        {{10.4, 0, 10.4}, ""},
        {{10.6, 0, 10.6}, "MSG16"},
        {{10, 1, 8, 0, 0, 0, 0.6, 0}, ""},
        {{10, 1, 8, 0, 0, 0, 0, 0}, "MSG22"},
        {{10, 0, -1, 0, 0, 11}, "MSG04"},
        {{12, 0, 10, 0, 0, 2}, "MSG17"},
    };
    int n = 0;
    for (const Case& k : cases) {
        ++n;
        ticketLine(n, 10 * n, n, 100 * n);
        const int rec = draft(100 * n, k.q);
        const bool posted = QString::fromLatin1(k.refusal).isEmpty();
        EXPECT_EQ(submit(100 * n, posted ? Completion::Submit::Posted : Completion::Submit::Refused),
                  QString::fromLatin1(k.refusal))
            << "case " << n;
        // An unsubmitted record has no HasChanged value, which reads back as an empty text.
        // Together with the unchanged passed quantity on the WIP line this shows that a refusal
        // left both levels alone.
        EXPECT_EQ(text(QStringLiteral("SELECT HasChanged FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {rec}),
                  posted ? QStringLiteral("Y") : QString())
            << "case " << n;
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT QTY_CHECK_PASSED FROM WIP_LINES WHERE ID = ?"), {10 * n}),
                         posted ? k.q.value(2) : 0)
            << "case " << n;
    }
    // With 513050 the operator may confirm more than scheduled.
    dm->GlobalParams().SetSys513050(true);
    QStringList asked;
    // The callback stands in for the operator: it notes each question's key and answers yes.
    // Comparing the whole list afterwards also proves that no other question was put.
    CompletionQuestions q{[&](const QString& key) {
        asked << key;
        return true;
    }};
    EXPECT_EQ(Completion(*dm).SubmitLine(600, q), Completion::Submit::Posted);
    EXPECT_EQ(asked, QStringList{QStringLiteral("MSG06")});
}

TEST_F(CompletionData, TwoDraftsAreJudgedOnRunningSums)
{
    ticketLine(1, 11, 1, 101);
    // This record accounts for 4 of its 5 pieces and the next one for 6 of 5. The totals agree at
    // 10 and 10, so a check on totals alone would let them through; the sums after one record do
    // not agree.
    const int first = draft(101, {5, 0, 4});
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HasChanged = NULL WHERE id = ?"), {first});
    // A second draft may not be started while the first is one; write it as the operator's grid does.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, QTY_CHECK_PASSED, "
                            "OperatorManCode, ActUsedHour, NdTechCheck) VALUES (9001, 101, 11, 5, 6, 'OP1', 1, '')"));
    EXPECT_EQ(submit(101), QStringLiteral("MSG22"));
    // The refusal covers the submit as a whole: neither of the two drafts may be left marked as
    // submitted.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_Detail WHERE HasChanged = 'Y'")), 0);
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET QTY_CHECK_PASSED = 5 WHERE TECH_OPOR_ID = 101"));
    submit(101, Completion::Submit::Posted);
    // Now both records hold 5 of 5, and the ticket line carries their sum. As 10 of 10 passed, the
    // ticket line, its ticket and the WIP line are all marked finished.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT QTY_CHECK_PASSED FROM WIP_TECH_OPOR WHERE id = 101")), 10);
    EXPECT_EQ(text(QStringLiteral("SELECT HasChanged FROM WIP_TECH_OPOR WHERE id = 101")), QStringLiteral("Y"));
    EXPECT_EQ(text(QStringLiteral("SELECT UPDATE_TO_NEXT FROM WIP_TECH_OPOR_MAIN WHERE ID = 1")), QStringLiteral("Y"));
    EXPECT_EQ(text(QStringLiteral("SELECT UPDATE_TO_NEXT FROM WIP_LINES WHERE ID = 11")), QStringLiteral("Y"));
}

TEST_F(CompletionData, ReworkReopensTheLineAndAMissingFirstArticleRefuses)
{
    ticketLine(1, 11, 1, 101);
    // 8 passed and 2 for rework account for all 10, so the submit posts. The 2 pieces still have
    // to come back, which is why the ticket line and its ticket stay open with 'N'.
    draft(101, {10, 0, 8, 0, 2});
    submit(101, Completion::Submit::Posted);
    EXPECT_EQ(text(QStringLiteral("SELECT HasChanged FROM WIP_TECH_OPOR WHERE id = 101")), QStringLiteral("N"));
    EXPECT_EQ(text(QStringLiteral("SELECT UPDATE_TO_NEXT FROM WIP_TECH_OPOR_MAIN WHERE ID = 1")), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ReclaimNum FROM WIP_TECH_OPOR WHERE id = 101")), 2);

    // Operation 20 of another order needs a first article (step 12).
    ticketLine(2, 21, 2, 201, 20, 12);
    draft(201, {4, 0, 4});
    EXPECT_EQ(submit(201, Completion::Submit::FirstArticle), QStringLiteral("MSG11"));
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_First (ID, CHECK_TYPE, ID_WIP_LINE, CHECK_RESULT) VALUES (1, 'TECH', 21, 'OK')"));
    submit(201, Completion::Submit::Posted);
}

TEST_F(CompletionData, OnlyInspectedRecordsCountAndALaterOperationWaitsForInspection)
{
    // The flag must be set before the draft is made, since a record carries its own copy of it.
    // Step 12 is freed from the first article below so that this check can't be what stops
    // operation 20.
    c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET NdTechCheck = 'Y' WHERE id = 11"));
    c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET CHECKTECH_FIRST = 'N' WHERE id = 12"));
    ticketLine(1, 11, 1, 101, 10, 11, 6);
    ticketLine(1, 12, 2, 102, 20, 12, 10, false);
    // A second ticket of operation 10.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, EquipCode, UPDATE_TO_NEXT) VALUES (3, 'E1', 'N')"));
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, QTY_ACTUAL_Schedule, HasChanged, "
                            "SingleNeedMinite) VALUES (103, 3, 1, 11, 4, 'N', 6)"));
    const int rec = draft(101, {6, 0, 6});
    submit(101, Completion::Submit::Posted);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT COALESCE(QTY_CHECK_PASSED, 0) FROM WIP_LINES WHERE ID = 11")), 0);
    // A new record passes until an inspection says otherwise: inspected, it counts as written.
    EXPECT_EQ(text(QStringLiteral("SELECT Pass_RESULT FROM WIP_TECH_OPOR_Detail WHERE id = %1").arg(rec)), QStringLiteral("PASS"));
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HaveChecked = 'Y' WHERE id = ?"), {rec});
    // The inspection was written by plain SQL, which updates no sums. Without this call the WIP
    // line would still show 0 passed.
    dm->SumOperationReports(101, 11);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT QTY_CHECK_PASSED FROM WIP_LINES WHERE ID = 11")), 6);
    // The other ticket's record of operation 10 awaits inspection.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, QTY_CHECK_PASSED, "
                            "NdTechCheck, HasChanged) VALUES (9002, 103, 11, 4, 4, 'Y', 'Y')"));
    // 5 pieces are fewer than the 6 already passed by operation 10, so the refusal can only come
    // from record 9002, which is submitted but not inspected.
    draft(102, {5, 0, 5});
    EXPECT_EQ(submit(102), QStringLiteral("MSG20"));
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(HasChanged, '') FROM WIP_TECH_OPOR_Detail WHERE TECH_OPOR_ID = 102")), QString());
    // Even an UNPASS result ends the wait: what holds back operation 20 is a missing inspection,
    // not a bad one.
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HaveChecked = 'Y', Pass_RESULT = 'UNPASS' WHERE id = 9002"));
    submit(102, Completion::Submit::Posted);
}

TEST_F(CompletionData, AStepWhoseInspectionBoxWasClearedCountsItsReports)
{
    // The routing grid stores 'N' for a box ticked and then cleared: no inspection.
    c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET NdTechCheck = 'Y' WHERE id = 11"));
    c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET NdTechCheck = 'N' WHERE id = 11"));
    ticketLine(1, 11, 1, 101);
    const int rec = draft(101, {10, 0, 10});
    // The COALESCE keeps NULL apart from an empty text: the draft must store the empty text for a
    // step whose flag is 'N', neither 'N' itself nor NULL.
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(NdTechCheck, 'null') FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {rec}), QString());
    submit(101, Completion::Submit::Posted);
    // Run after the submit and again after each change of the flag. The expected figures stay the
    // same, so a sum that took the record for one awaiting inspection would show as a drop from
    // 10.
    const auto expectCounted = [&](const char* when) {
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ActFinishQty FROM WIP_TECH_OPOR WHERE id = 101")), 10) << when;
        EXPECT_EQ(text(QStringLiteral("SELECT HasChanged FROM WIP_TECH_OPOR WHERE id = 101")), QStringLiteral("Y")) << when;
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT QTY_CHECK_PASSED FROM WIP_LINES WHERE ID = 11")), 10) << when;
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT QTY_HAVE_SCHDULED FROM WIP_LINES WHERE ID = 11")), 10) << when;
    };
    expectCounted("submitted");
    // Records that copied the 'N' before count as well; so does a NULL flag.
    for (const char* flag : {"'N'", "NULL"}) {
        // The flag goes into the statement's text with its quotes, so that one loop can write both
        // a string and a real NULL.
        c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET NdTechCheck = %1 WHERE id = ?").arg(QLatin1String(flag)), {rec});
        dm->SumOperationReports(101, 11);
        expectCounted(flag);
    }
}

TEST_F(CompletionData, WorkerHoursAreClippedToTheAllowanceAndTheirSumLimited)
{
    // The value is a percentage on top of the standard hours: with 20, one worker may book up to
    // 2.5 x 1.2 = 3 hours on this record.
    dm->GlobalParams().SetSys513065On(true);
    dm->GlobalParams().SetSys513065Value(20);
    ticketLine(1, 11, 1, 101);
    // 2 hours a piece and 30 minutes set-up: one piece is 2.5 standard hours.
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET SingleNeedMinite = 120 WHERE id = 101"));
    const int rec = draft(101, {1, 0, 1});
    // With the worker hours switched on, a record without any worker can't be submitted.
    EXPECT_EQ(submit(101), QStringLiteral("MSG30"));
    Completion comp(*dm);
    ASSERT_TRUE(comp.AddWorker(rec, 1, QStringLiteral("OP1"), QStringLiteral("张三")));
    ASSERT_TRUE(comp.AddWorker(rec, 2, QStringLiteral("OP2"), QStringLiteral("李四")));
    EXPECT_DOUBLE_EQ(comp.Workers(rec).first().value(QStringLiteral("stdworkhours")).toDouble(), 2.5);
    // Starts as true so that the call has to clear it. 2.9 lies under the limit of 3 and is kept;
    // the 4 below is cut to 3 and reported as clipped.
    bool clipped = true;
    EXPECT_DOUBLE_EQ(comp.SetWorkHours(rec, 1, 2.9, &clipped), 2.9);
    EXPECT_FALSE(clipped);
    EXPECT_DOUBLE_EQ(comp.SetWorkHours(rec, 2, 4, &clipped), 3);
    EXPECT_TRUE(clipped);
    // ((0.5 + 2.5) x 2 workers) x 1.2 = 7.2 in all.
    c().exec(QStringLiteral("UPDATE WIP_TECH_OP_WORKHours SET WorkHours = 3.65 WHERE OpDid = ?"), {rec});
    EXPECT_EQ(submit(101), QStringLiteral("MSG31"));
    c().exec(QStringLiteral("UPDATE WIP_TECH_OP_WORKHours SET WorkHours = 3.6 WHERE OpDid = ?"), {rec});
    submit(101, Completion::Submit::Posted);
}

TEST_F(CompletionData, CancelClosesLinesOfClosedOrdersAndClosingPurgesOnlyOwnEmptyDrafts)
{
    ticketLine(1, 11, 1, 101);
    ticketLine(2, 21, 2, 201);
    // Read while both orders are open, so the list handed to CancelTickets is out of date for
    // order 1. Cancelling has to go by the order's present state: only 101 is closed and counted,
    // 201 stays open.
    const QList<QVariantMap> listed = Completion(*dm).ListTicketLines({});
    ASSERT_EQ(listed.size(), 2);
    c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '8' WHERE id = 1"));
    EXPECT_EQ(Completion(*dm).CancelTickets(listed), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT HasChanged FROM WIP_TECH_OPOR WHERE id = 101")), QStringLiteral("Y"));
    EXPECT_EQ(text(QStringLiteral("SELECT HasChanged FROM WIP_TECH_OPOR WHERE id = 201")), QStringLiteral("N"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                  {QStringLiteral("取消工单：TK-1产品编码：P1工序编码：T1安排数量：10可加工数量：10%")}),
              1);

    // The user is set before the draft is made so that the record belongs to user 7, whose drafts
    // are purged below.
    dm->GlobalParams().SetUserID(7);
    const int own = Completion(*dm).NewRecord(201);
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET ActFinishQty = 0 WHERE id = ?"), {own});
    // Three records end up with quantity 0: the user's own draft, one made by user 8, and 9102,
    // which is the user's own but gets submitted. Only the first may go, leaving two.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, CREATED_BY) VALUES "
                            "(9101, 201, 21, 0, 8), (9102, 201, 21, 0, 7)"));
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HasChanged = 'Y' WHERE id = 9102"));
    EXPECT_EQ(Completion(*dm).PurgeEmptyDrafts(7), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_Detail")), 2);
}

// A calendar that works around the clock.
bool AroundTheClock(int, double hours, const QDateTime& from, QDateTime& start, QDateTime& end)
{
    // Work starts at the moment asked for and runs without breaks, so expected times are plain
    // sums of hours: 1.5 hours end 5400 seconds later. Returning true reports that a slot was
    // found.
    start = from;
    end = from.addSecs(qint64(hours * 3600));
    return true;
}

TEST_F(CompletionData, RescheduleMovesOrderSuccessorsThenTheEquipmentQueueEachOnce)
{
    auto at = [](int day, int hour) { return QDateTime(QDate(2024, 5, day), QTime(hour, 0)); };
    // Adds a planned line whose end is its start plus its standard hours. The order with its
    // operation number gives one chain of successors, the machine with the planned start the
    // other.
    auto add = [&](int id, int wip, int sn, int equip, const QDateTime& start, double hours) {
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TECH_SN_NUM, equipID, DATE_PLAN_START, DATE_PLAN_END, "
                                "STD_HOUR) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, wip, sn, equip, start, start.addSecs(qint64(hours * 3600)), hours});
    };
    add(101, 1, 10, 1, at(10, 8), 2);  // late head on machine 1
    add(102, 1, 20, 2, at(11, 8), 3);
    add(103, 1, 30, 3, at(12, 8), 4);
    add(201, 2, 10, 1, at(10, 10), 1); // queued behind 101
    add(202, 2, 20, 3, at(13, 8), 5);  // reached first as order 2's next operation
    add(301, 3, 10, 3, at(14, 8), 1);  // queued on machine 3 behind 202 and 103
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_LINE_ID) VALUES (1, 102)"));
    const QDateTime session = at(20, 9);
    EXPECT_EQ(Completion::RescheduleFollowingOps(c(), 101, session, AroundTheClock), 5);
    auto start = [&](int id) {
        return db::ToDateTime(c().scalar(QStringLiteral("SELECT DATE_PLAN_START FROM WIP_LINES WHERE ID = ?"), {id}));
    };
    EXPECT_EQ(start(101), at(10, 8));
    EXPECT_EQ(start(102), session);
    // 30 follows 20; machine 3's queue behind 30 (202, 301) follows 30.
    EXPECT_EQ(start(103), session.addSecs(3 * 3600));
    EXPECT_EQ(start(202), session.addSecs(7 * 3600));
    EXPECT_EQ(start(301), session.addSecs(12 * 3600));
    // 201, behind 101 on machine 1, starts at the session time as well.
    EXPECT_EQ(start(201), session);
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT DATE_PLAN_START FROM WIP_TECH_OPOR WHERE id = 1"))), session);

    // Only more than 1.2 days late asks.
    EXPECT_FALSE(Completion::IsLate(at(10, 0), at(11, 0).addSecs(int(0.1 * 86400))));
    EXPECT_TRUE(Completion::IsLate(at(10, 0), at(11, 0).addSecs(int(0.3 * 86400))));
}

TEST_F(CompletionData, RescheduleWalksADeepQueueWithoutRecursion)
{
    constexpr int depth = 5000;
    QStringList rows;
    // Each line has an order of its own with a single operation, so the queue of machine 9 is the
    // only link between them and becomes one chain 5000 deep.
    for (int i = 1; i <= depth; ++i)
        rows << QStringLiteral("(%1, %1, 10, 9, 1)").arg(i);
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TECH_SN_NUM, equipID, STD_HOUR) VALUES ") + rows.join(QLatin1Char(',')));
    c().exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ? WHERE equipID = 9"), {QDateTime(QDate(2024, 5, 1), QTime(0, 0))});
    // Equal starts are queued by id.
    const QDateTime session(QDate(2024, 5, 20), QTime(8, 0));
    EXPECT_EQ(Completion::RescheduleFollowingOps(c(), 1, session, AroundTheClock), depth - 1);
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT DATE_PLAN_END FROM WIP_LINES WHERE ID = ?"), {depth})),
              session.addSecs(qint64(depth - 1) * 3600));
}

} // namespace
