// Capacity requirements on both databases: the window hours and the load per process, the
// re-timing of requirement lines, sending out and taking back, the take-over of new demands
// and the constraints between requirements.
#include "CrpFixture.h"
#include "platform/db/Connection.h"
#include <cmath>

using namespace tarn;
using namespace tarn::test;
using planning::CrpTiming;
using planning::TCrpData;

// Checks the capacity calculations first as plain terms without a database, then on stored rows.
// The term tests fix the rounding and the limits that the later expected numbers build on, such as
// 0.1 hours lasting 0.0175 days. The CrpData tests follow requirements and their operations
// through load, re-timing, sending out and deletion, while the CrpTakeOver tests turn waiting
// demands into requirements and shift parents behind their components. Steps within a test share
// the same rows, so an earlier call often prepares the state that a later one expects.
TEST(CrpTerms, WindowDaysHoursAndPercent)
{
    const QDate today(2026, 12, 14);
    // Both end days count: 31 days / 7 x 5 x 8 = 177.14, given as 177 whole hours.
    EXPECT_EQ(TCrpData::WindowHours(today, today.addDays(30), 5, 8), 177);
    // With false as the first argument the week has 7 days whatever the second says; with true the
    // second counts, and 0 falls back to 5.
    EXPECT_EQ(TCrpData::DaysPerWeek(false, 6), 7);
    EXPECT_EQ(TCrpData::DaysPerWeek(true, 6), 6);
    EXPECT_EQ(TCrpData::DaysPerWeek(true, 0), 5);
    // Zero hours fall back to 8, so that later divisions by the hours of a day keep a usable
    // divisor.
    EXPECT_EQ(TCrpData::HoursPerDay(0), 8);
    EXPECT_EQ(TCrpData::HoursPerDay(10), 10);
    EXPECT_DOUBLE_EQ(TCrpData::LoadPercent(50, 200), 25);
    // No free hours, or fewer than none, give 0 percent instead of a division by zero or a
    // negative load.
    EXPECT_DOUBLE_EQ(TCrpData::LoadPercent(50, 0), 0);
    EXPECT_DOUBLE_EQ(TCrpData::LoadPercent(50, -3), 0);
    // The percentage is rounded to two decimals, which the load tests below rely on.
    EXPECT_DOUBLE_EQ(TCrpData::LoadPercent(1, 3), 33.33);
}

TEST(CrpTerms, OperationHoursAndLength)
{
    const CrpTiming t; // 5 days, 8 hours
    // 10 pieces x 36 seconds = 360 seconds, or 0.1 hours, with one piece at a time.
    const double hours = CrpTiming::Hours(10, 1, 36);
    EXPECT_DOUBLE_EQ(hours, 0.1);
    // Working hours are stretched over the calendar week: 0.1 / 8 = 0.0125 working days, x 7 / 5 =
    // 0.0175 calendar days.
    EXPECT_NEAR(t.Length(hours), 0.0175, 1e-12);
    EXPECT_DOUBLE_EQ(CrpTiming::Hours(10, 0, 36), 0.1); // pieces at once: at least one
    EXPECT_DOUBLE_EQ(CrpTiming::Hours(10, 2, 36), 0.05);
    // The time of a single piece plus its transfer: 36 seconds are 0.01 hours and 6 minutes are
    // 0.1 hours, stretched over the week in the same way.
    EXPECT_NEAR(t.PieceTime(36, 6), (0.01 + 0.1) / 8 * 7 / 5, 1e-12);
}

TEST(CrpTerms, OutsourcingHoursAndLeadTimes)
{
    // Part hours round up, so 168.2 becomes 169, and blanks around the number are accepted. The
    // text "nan" needs its own case because a number parser may accept it, and it would then slip
    // past a comparison with zero.
    struct Case { const char* text; TCrpData::HoursText result; int hours; } cases[] = {
        {"168", TCrpData::HoursText::Ok, 168},      {"168.2", TCrpData::HoursText::Ok, 169},
        {" 5 ", TCrpData::HoursText::Ok, 5},        {"abc", TCrpData::HoursText::NotNumber, 0},
        {"", TCrpData::HoursText::NotNumber, 0},    {"0", TCrpData::HoursText::NotPositive, 0},
        {"-2", TCrpData::HoursText::NotPositive, 0}, {"nan", TCrpData::HoursText::NotNumber, 0},
    };
    for (const Case& c : cases) {
        int hours = 0;
        EXPECT_EQ(TCrpData::ParseOutHours(QString::fromLatin1(c.text), hours), c.result) << c.text;
        // The hours are compared for accepted texts alone; what the output holds after a refusal
        // is not fixed here.
        if (c.result == TCrpData::HoursText::Ok) {
            EXPECT_EQ(hours, c.hours) << c.text;
        }
    }
    // A full week, 7 x 24 = 168 hours, still passes without a question; the first hour beyond it
    // asks.
    EXPECT_FALSE(TCrpData::NeedsWeekConfirm(168));
    EXPECT_TRUE(TCrpData::NeedsWeekConfirm(169));
    // Lead times of zero or nearly zero give two days, 2 x 1440 = 2880 minutes, while 3 days give
    // 3 x 1440 = 4320.
    EXPECT_EQ(TCrpData::LeadMinutes(0), 2880);
    EXPECT_EQ(TCrpData::LeadMinutes(0.0001), 2880);
    EXPECT_EQ(TCrpData::LeadMinutes(3), 4320);
}

class CrpData : public CrpFixture {};

// Sets rows that count beside rows that must not, so that a lost condition in the load query
// changes one of the sums. T1 has two machines and T2 has one, which also shows that the hours of
// one process do not leak into the other.
TEST_F(CrpData, LoadPerProcessInTheWindow)
{
    Tech(QStringLiteral("T1"));
    Tech(QStringLiteral("T2"));
    Tech(QStringLiteral("T9")); // no equipment: not listed
    Machine(1, QStringLiteral("T1"));
    Machine(2, QStringLiteral("T1"));
    Machine(3, QStringLiteral("T2"));
    const QDate today = Monday;
    // Day 3 lies inside the 30-day window and day 40 behind it; the daily load at the end has no
    // window and shows both.
    const QDateTime in = At(today.addDays(3), 8), out = At(today.addDays(40), 8);
    Requirement(1, 1, 10, in);
    Line(11, 1, 1, QStringLiteral("T1"), in, 5);
    Line(12, 1, 2, QStringLiteral("T1"), in, 3, 36, QStringLiteral("Y"), 3); // sent out: no load
    Line(13, 1, 3, QStringLiteral("T1"), out, 7);                            // after the window
    Requirement(2, 2, 10, in, QStringLiteral("Y"));                          // sent out whole
    Line(21, 2, 1, QStringLiteral("T1"), in, 4);
    Requirement(3, 3, 10, in);
    Line(31, 3, 1, QStringLiteral("T2"), in, 200);
    // Open work orders: half reported back, nothing reported, and a closed one.
    c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, CUR_State) VALUES (1, '4'), (2, '8')"));
    // Only the part not yet reported back counts: 10 hours with 5 of 10 pieces in leave 5, and 4
    // hours with a NULL quantity stay 4. Together they are the 9 used hours of T1. The 50 hours
    // belong to the order in state 8 and drop out.
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, DATE_PLAN_START, TIME_NEED_IN_HOUR, QTY_ACTUAL, "
                            "QtyComeIn) VALUES (1, 1, 'T1', ?, 10, 10, 5), (2, 1, 'T1', ?, 4, 10, NULL), "
                            "(3, 2, 'T1', ?, 50, 10, 0), (4, 1, 'T2', ?, 100, 10, 0)"),
             {in, in, in, in});

    // The list is checked for its size before it is indexed, and the checks below rely on T1
    // coming before T2.
    QList<planning::TechLoad> techs = crp->Processes(c());
    ASSERT_EQ(techs.size(), 2);
    EXPECT_EQ(techs[0].code, QStringLiteral("T1"));
    EXPECT_DOUBLE_EQ(techs[0].techQty, 2);
    const double t = TCrpData::WindowHours(today, today.addDays(30), 5, 8);
    crp->CalcAllLoads(c(), techs, today, today.addDays(30), t);
    // The window hours count once per machine: 2 x 177 = 354. Taking off the 9 used hours leaves
    // 345 free.
    EXPECT_DOUBLE_EQ(techs[0].allHours, 354);
    EXPECT_DOUBLE_EQ(techs[0].usedHours, 9);
    EXPECT_DOUBLE_EQ(techs[0].freeHours, 345);
    EXPECT_DOUBLE_EQ(techs[0].needHours, 5);
    // The need is measured against the free hours, not against all of them: 5 / 345 = 1.449
    // percent, rounded to 1.45.
    EXPECT_DOUBLE_EQ(techs[0].percent, 1.45);
    EXPECT_FALSE(techs[0].overloaded());
    // T2: 177 hours, 100 taken, 200 needed.
    EXPECT_DOUBLE_EQ(techs[1].freeHours, 77);
    // 200 needed hours over 77 free ones give 259.74 percent, and more than 100 counts as
    // overloaded.
    EXPECT_DOUBLE_EQ(techs[1].percent, 259.74);
    EXPECT_TRUE(techs[1].overloaded());

    // One process alone gives the same.
    planning::TechLoad one = crp->Processes(c())[0];
    // The calculation for one process has its own entry point, so it is held to the same need and
    // used hours as the one for the whole list.
    crp->CalcTechLoad(c(), one, today, today.addDays(30), t);
    EXPECT_DOUBLE_EQ(one.needHours, 5);
    EXPECT_DOUBLE_EQ(one.usedHours, 9);

    // Per day, without the window: capacity 2 x 8 hours.
    const QList<planning::DayLoad> days = crp->DailyLoad(c(), QStringLiteral("T1"), 2);
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].day, today.addDays(3));
    EXPECT_DOUBLE_EQ(days[0].capacity, 16);
    EXPECT_DOUBLE_EQ(days[0].load, 5 + 9);
    EXPECT_EQ(days[1].day, today.addDays(40));
    EXPECT_DOUBLE_EQ(days[1].load, 7);
}

// Open work-order lines an older version left without a planned start, or (SQLite) with one
// kept as a text that names no day: no window or day of the load counts them, where the text's
// order once put "2026年12月20日" inside the window, and each is named for the form to say.
TEST_F(CrpData, AnOperationWithNoDayOrAKeptTextLoadsOnNoDayAndIsNamed)
{
    const bool lite = CurrentKind() == db::Kind::SQLite;
    Tech(QStringLiteral("T1"));
    Machine(1, QStringLiteral("T1"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, WIP_CODE, CUR_State) VALUES (5, 'W5', '4')"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, DATE_PLAN_START, TIME_NEED_IN_HOUR, QTY_ACTUAL) "
                            "VALUES (51, 5, 'T1', ?, 10, 10), (52, 5, 'T1', NULL, 6, 10), (53, 5, 'T1', NULL, 8, 10)"),
             {At(Monday.addDays(3), 8)});
    if (lite)
        c().exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = '2026年12月20日' WHERE ID = 53"));
    QList<planning::TechLoad> techs = crp->Processes(c());
    ASSERT_EQ(techs.size(), 1);
    crp->CalcAllLoads(c(), techs, Monday, Monday.addDays(30), 177);
    // Of 10 + 6 + 8 hours only the dated 10 count. Both ways of calculating the load are checked,
    // as each could treat a missing day differently.
    EXPECT_DOUBLE_EQ(techs[0].usedHours, 10);
    crp->CalcTechLoad(c(), techs[0], Monday, Monday.addDays(30), 177);
    EXPECT_DOUBLE_EQ(techs[0].usedHours, 10);
    const QList<planning::DayLoad> days = crp->DailyLoad(c(), QStringLiteral("T1"), 1);
    ASSERT_EQ(days.size(), 1);
    EXPECT_DOUBLE_EQ(days[0].load, 10);
    // The kept value is shown between the quotes, and a NULL gives an empty pair. Each undated
    // line gets its own entry, even when two entries read the same.
    EXPECT_EQ(TCrpData::UndatedOrderLines(c()),
              (QStringList{QStringLiteral("W5 T1 \"\""),
                           lite ? QStringLiteral("W5 T1 \"2026年12月20日\"") : QStringLiteral("W5 T1 \"\"")}));
}

// Re-timing walks the operations by sequence, each starting where the previous one ends, and the
// requirement ends with the last. The hours given here are deliberately wrong for the in-house
// lines, so the test shows that they are worked out anew from pieces and seconds, while the
// sent-out line keeps its own 7 hours.
TEST_F(CrpData, RetimingFromStandardSeconds)
{
    const QDateTime s = At(Monday.addDays(2), 8);
    Requirement(1, 1, 10, s);
    Line(11, 1, 1, QStringLiteral("T1"), s, 2.5);
    Line(12, 1, 2, QStringLiteral("T2"), s.addDays(3), 1, 36, QStringLiteral("Y"), 7);
    Line(13, 1, 3, QStringLiteral("T3"), s, 0.5, 72, QStringLiteral("N"), 0, 6);
    crp->RecalcAllRequisitions(c());
    const QString lines = QStringLiteral("MRP_WIP_Requisition_LINES");
    EXPECT_DOUBLE_EQ(Cell(lines, QStringLiteral("TIME_NEED_IN_HOUR"), 11).toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(Cell(lines, QStringLiteral("TIME_NEED_IN_HOUR"), 12).toDouble(), 7); // sent out keeps OutDOHours
    EXPECT_DOUBLE_EQ(Cell(lines, QStringLiteral("TIME_NEED_IN_HOUR"), 13).toDouble(), 0.2);
    EXPECT_EQ(db::TrimmedText(Cell(lines, QStringLiteral("WIP_TECH_CODE"), 11)), QStringLiteral("Y"));
    const auto startOf = [&](int id) { return TimeOf(lines, QStringLiteral("DATE_PLAN_START"), id); };
    EXPECT_EQ(startOf(11), s);
    // 0.1 h = 0.0175 days; then 7 h = 1.225 days.
    EXPECT_EQ(startOf(12), planning::AddDays(s, 0.0175));
    EXPECT_EQ(startOf(13), planning::AddDays(s, 0.0175 + 1.225));
    EXPECT_EQ(TimeOf(lines, QStringLiteral("Periods_Date"), 13), startOf(13));
    const QString reqs = QStringLiteral("MRP_WIP_Requisition_ALL");
    // The last operation adds its own 0.2 hours, which are 0.035 days, to give the time of
    // receipt.
    EXPECT_EQ(TimeOf(reqs, QStringLiteral("POR_RECEIVE_Time"), 1), planning::AddDays(s, 0.0175 + 1.225 + 0.035));
    // The in-house hours as they stood before.
    EXPECT_DOUBLE_EQ(Cell(reqs, QStringLiteral("StdNdHours"), 1).toDouble(), 3);

    // Flow timing: in-house operations start one piece-time (plus transfer) after the previous.
    dm->GlobalParams().SetSys302601(true);
    crp->RecalcAllRequisitions(c());
    EXPECT_EQ(startOf(12), planning::AddDays(s, 0.01 / 8 * 7 / 5));
    EXPECT_EQ(startOf(13), planning::AddDays(s, 0.01 / 8 * 7 / 5 + 1.225));
    // The last operation also counts with one piece, 72 seconds = 0.02 hours, plus its 6 minutes
    // of transfer = 0.1 hours.
    EXPECT_EQ(TimeOf(reqs, QStringLiteral("POR_RECEIVE_Time"), 1),
              planning::AddDays(s, 0.01 / 8 * 7 / 5 + 1.225 + (0.02 + 0.1) / 8 * 7 / 5));
}

TEST_F(CrpData, SendingOperationsOutAndBack)
{
    Tech(QStringLiteral("T1"));
    Tech(QStringLiteral("T2"), QStringLiteral("V01"));
    Machine(1, QStringLiteral("T1"), false);
    Machine(2, QStringLiteral("T2"));
    const QDateTime s = At(Monday.addDays(2), 8);
    Requirement(1, 1, 10, s);
    Line(11, 1, 1, QStringLiteral("T1"), s, 1, 36, QStringLiteral("Y"), 4);
    Line(12, 1, 2, QStringLiteral("T2"), s, 1);
    using LineOut = TCrpData::LineOut;
    EXPECT_EQ(crp->SetLineOut(12, true), LineOut::Done);
    EXPECT_EQ(db::TrimmedText(Cell(QStringLiteral("MRP_WIP_Requisition_LINES"), QStringLiteral("ndSendOut"), 12)),
              QStringLiteral("Y"));
    EXPECT_EQ(crp->SetLineOut(12, false), LineOut::Done);
    EXPECT_EQ(crp->SetLineOut(11, false), LineOut::NoEquipment); // its only machine is not in use
    c().exec(QStringLiteral("UPDATE MRP_WIP_Requisition_LINES SET ndSendOut = 'N' WHERE ID = 11"));
    EXPECT_EQ(crp->SetLineOut(11, true), LineOut::NoVendor);
    // A refused call must leave the mark as it was.
    EXPECT_EQ(db::TrimmedText(Cell(QStringLiteral("MRP_WIP_Requisition_LINES"), QStringLiteral("ndSendOut"), 11)),
              QStringLiteral("N"));
    EXPECT_EQ(crp->SetLineOut(99, true), LineOut::NotFound);
    crp->SetLineOutHours(12, 169);
    EXPECT_DOUBLE_EQ(Cell(QStringLiteral("MRP_WIP_Requisition_LINES"), QStringLiteral("OutDOHours"), 12).toDouble(), 169);
}

// A whole requirement that is sent out carries two records that must agree: its own mark and a row
// in SOLINE_WIP_TO_SC. The test makes them disagree, or moves the row's state on, to show that
// refused calls leave the mark alone.
TEST_F(CrpData, SendingRequirementsOutWholeAndBack)
{
    const QDateTime s = At(Monday.addDays(2), 8);
    Requirement(1, 1, 10, s);
    Requirement(2, 2, 10, s);
    using SendOut = TCrpData::SendOut;
    EXPECT_EQ(crp->SendOutRequirement(1), SendOut::Done);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CURState FROM SOLINE_WIP_TO_SC WHERE SOLINEID = 1")).toString().trimmed(),
              QStringLiteral("NEW"));
    EXPECT_EQ(crp->SendOutRequirement(1), SendOut::AlreadyOut);
    EXPECT_EQ(crp->SendOutRequirement(99), SendOut::NotFound);
    // A row left in the out-sent list is not written twice.
    c().exec(QStringLiteral("INSERT INTO SOLINE_WIP_TO_SC (SOLINEID, ITEM_ID) VALUES (2, 2)"));
    // The list already holds a row for requirement 2 while its mark still says N, so the call
    // stops before setting the mark.
    EXPECT_EQ(crp->SendOutRequirement(2), SendOut::Listed);
    EXPECT_EQ(db::TrimmedText(Cell(QStringLiteral("MRP_WIP_Requisition_ALL"), QStringLiteral("ndSendOut"), 2)), QStringLiteral("N"));

    EXPECT_EQ(crp->TakeBackRequirement(2), SendOut::NotOut);
    c().exec(QStringLiteral("UPDATE SOLINE_WIP_TO_SC SET CURState = 'PLAN' WHERE SOLINEID = 1"));
    // Once the row has moved from NEW to PLAN the requirement can no longer be taken back; it
    // stays marked as out until the state is NEW again.
    EXPECT_EQ(crp->TakeBackRequirement(1), SendOut::Planned);
    EXPECT_EQ(db::TrimmedText(Cell(QStringLiteral("MRP_WIP_Requisition_ALL"), QStringLiteral("ndSendOut"), 1)), QStringLiteral("Y"));
    c().exec(QStringLiteral("UPDATE SOLINE_WIP_TO_SC SET CURState = 'NEW' WHERE SOLINEID = 1"));
    EXPECT_EQ(crp->TakeBackRequirement(1), SendOut::Done);
    EXPECT_EQ(db::TrimmedText(Cell(QStringLiteral("MRP_WIP_Requisition_ALL"), QStringLiteral("ndSendOut"), 1)), QStringLiteral("N"));
    // Taking back removes the list row too, otherwise the next sending out would answer Listed.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM SOLINE_WIP_TO_SC WHERE SOLINEID = 1")).toInt(), 0);
}

TEST_F(CrpData, PurgeAndDeletions)
{
    Requirement(1, 1, 10, At(Monday, 8)); // passed (the session is Monday 10:00)
    Requirement(2, 2, 10, At(Monday.addDays(1), 8));
    Requirement(3, 3, 10, At(Monday.addDays(1), 8));
    Line(11, 1, 1, QStringLiteral("T1"), At(Monday, 8), 1);
    Line(21, 2, 1, QStringLiteral("T1"), At(Monday, 8), 1);
    Line(31, 3, 1, QStringLiteral("T1"), At(Monday, 8), 1);
    // Requirement 1 appears on either side of a constraint, so the purge has to clear both
    // directions. The pairs between 2 and 3 stay until requirement 3 is deleted.
    c().exec(QStringLiteral("INSERT INTO MRP_WIP_Req_Depend (wipRID, subWipRID) VALUES (2, 1), (1, 2), (2, 3), (3, 2)"));
    crp->Purge(c());
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_ALL")), 2);
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_LINES")), 2);
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Req_Depend")), 2);
    crp->DeleteRequirement(3);
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_ALL")), 1);
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_LINES")), 1);
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Req_Depend")), 0);
    // The deletion must leave a log entry that names the item code.
    EXPECT_GT(c().scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                         {QStringLiteral("%删除制造件：I3%")})
                  .toInt(),
              0);
    crp->DeleteAllLoad();
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_ALL")), 0);
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_LINES")), 0);
}

class CrpTakeOver : public CrpFixture {
protected:
    // Quantity and planned quantity are the same, and the source line is 500 plus the id, so no
    // two demands share one. UPDATE_TO_NEXT is left to the table, and the take-over treats such a
    // row as waiting.
    void Demand(int id, int item, double qty, const QDateTime& start, const QString& urgent = QStringLiteral("N"))
    {
        c().exec(QStringLiteral("INSERT INTO MRP_WIP_NEW_Requisition (ID, INV_ITEM_ID, INV_ITEN_CODE, PLAN_POR, POR, "
                                "Periods_Time, SOURCE_LINE_id, urgentNeed) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, item, QStringLiteral("I%1").arg(item), qty, qty, start, 500 + id, urgent});
    }
};

// Demands replace existing requirements of their item one for one, but only within its first
// unbroken run. Item 1 stands at positions 1 and 3 with item 2 between them, so the run has length
// one: the first demand replaces requirement 1, the second makes a new requirement, and
// requirement 3 keeps its quantity.
TEST_F(CrpTakeOver, ReplacesOnlyTheFirstRunOfTheItemAndMakesTheRestFromTheRouting)
{
    // Item 1 (key item, node 100): two operations, the second a secret one; item 2 in between.
    Item(1, QStringLiteral("WIP"), 100);
    c().exec(QStringLiteral("UPDATE inv_items SET KEYITEM = 'Y', UNIT_OF_ISSUE = 'PCS' WHERE ID = 1"));
    Item(2, QStringLiteral("WIP"), 200);
    Operation(100, 1, QStringLiteral("T1"), 36);
    Operation(100, 2, QStringLiteral("T2"), 72);
    c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET SecrecyTECH = 'Y', MinHours = 3, WIP_SameNum = 2 "
                            "WHERE BOM_PDT_ID = 100 AND SN_NUM = 2"));
    const QDateTime d1 = At(Monday.addDays(1), 8), d2 = At(Monday.addDays(2), 8), d3 = At(Monday.addDays(3), 8);
    Requirement(1, 1, 5, d1);
    Line(11, 1, 1, QStringLiteral("T1"), d1, 9, 36);
    Requirement(2, 2, 5, d2);
    Requirement(3, 1, 5, d3); // item 1 again, but not directly after its first
    Demand(1, 1, 10, At(Monday.addDays(5), 8), QStringLiteral("Y"));
    Demand(2, 1, 20, At(Monday.addDays(6), 8));
    Demand(3, 1, 0, At(Monday.addDays(6), 8)); // nothing to make: only marked taken

    const TCrpData::TakeOverResult r = crp->TakeOver(c(), true);
    EXPECT_EQ(r.replaced, 1);
    EXPECT_EQ(r.created, 1);
    EXPECT_EQ(r.lines, 2);
    const QString reqs = QStringLiteral("MRP_WIP_Requisition_ALL");
    const QString lines = QStringLiteral("MRP_WIP_Requisition_LINES");
    EXPECT_DOUBLE_EQ(Cell(reqs, QStringLiteral("PLAN_POR"), 1).toDouble(), 10);
    EXPECT_EQ(db::TrimmedText(Cell(reqs, QStringLiteral("urgentNeed"), 1)), QStringLiteral("Y"));
    EXPECT_EQ(db::TrimmedText(Cell(reqs, QStringLiteral("ENABLE_TO_NEXT"), 1)), QStringLiteral("Y"));
    EXPECT_DOUBLE_EQ(Cell(reqs, QStringLiteral("PLAN_POR"), 3).toDouble(), 5); // untouched
    // A replaced requirement keeps its lines but gets new hours for the new quantity: 10 x 36
    // seconds = 0.1 hours instead of the stored 9. Its receipt follows from the new start.
    EXPECT_DOUBLE_EQ(Cell(lines, QStringLiteral("TIME_NEED_IN_HOUR"), 11).toDouble(), 0.1);
    EXPECT_EQ(TimeOf(reqs, QStringLiteral("POR_RECEIVE_Time"), 1), planning::AddDays(At(Monday.addDays(5), 8), 0.0175));

    // The new one, from the routing.
    const int made = c().scalar(QStringLiteral("SELECT ID FROM MRP_WIP_Requisition_ALL WHERE PLAN_POR = 20")).toInt();
    // A missing row would read as id 0, so this check also stops the test before it looks for
    // lines of a requirement that was not made.
    ASSERT_GT(made, 3);
    db::Query q = c().query(QStringLiteral("SELECT TechCODE, TIME_NEED_IN_HOUR, TECH_IMP_Value, OutDOHours, WIP_SameNum, "
                                           "DATE_PLAN_START FROM MRP_WIP_Requisition_LINES WHERE MAIN_ID = ? ORDER BY SN_NUM"),
                            {made});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("TechCODE")), QStringLiteral("T1"));
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("TIME_NEED_IN_HOUR")), 0.2);
    EXPECT_EQ(q.text(QStringLiteral("TECH_IMP_Value")), QStringLiteral("1"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("TIME_NEED_IN_HOUR")), 0.2); // 20 / 2 at once x 72 s
    EXPECT_EQ(q.text(QStringLiteral("TECH_IMP_Value")), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("OutDOHours")), 3);
    // The second operation starts after the 0.2 hours of the first: 0.2 / 8 x 7 / 5 = 0.035 days.
    EXPECT_EQ(q.dateTime(QStringLiteral("DATE_PLAN_START")), planning::AddDays(At(Monday.addDays(6), 8), 0.035));
    // All three demands are marked, including the one with quantity 0, which would otherwise come
    // up at each take-over.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_NEW_Requisition WHERE UPDATE_TO_NEXT = 'Y'")).toInt(), 3);

    // Taken demands are not taken again.
    const TCrpData::TakeOverResult again = crp->TakeOver(c(), true);
    EXPECT_EQ(again.created + again.replaced, 0);
}

// With the flag off, the existing requirement of the same item stays beside the two new ones,
// which makes three.
TEST_F(CrpTakeOver, WithoutReplacementEveryDemandMakesARequirement)
{
    Item(1, QStringLiteral("WIP"), 100);
    Operation(100, 1, QStringLiteral("T1"), 36);
    Requirement(1, 1, 5, At(Monday.addDays(1), 8));
    Demand(1, 1, 10, At(Monday.addDays(5), 8));
    Demand(2, 1, 10, At(Monday.addDays(6), 8));
    const TCrpData::TakeOverResult r = crp->TakeOver(c(), false);
    EXPECT_EQ(r.created, 2);
    EXPECT_EQ(r.replaced, 0);
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_ALL")), 3);
}

// Without any waiting demand the take-over still rebuilds the constraints and shifts the parent,
// which is all that is tested here. Components are found directly, through a subcontracted item
// down to what is made inside it, and through a substitute that holds for one sales line.
TEST_F(CrpTakeOver, ConstraintsMoveParentsAfterTheirComponents)
{
    // Product 1 (node 100) of component 2 (WIP, node 200) and subcontracted 3 (node 300), which
    // holds manufactured 4; item 5 substitutes component 2 on sales line 77.
    Item(1, QStringLiteral("WIP"), 100);
    Item(2, QStringLiteral("WIP"), 200);
    Item(3, QStringLiteral("SC"), 300);
    Item(4, QStringLiteral("WIP"), 400);
    Item(5, QStringLiteral("WIP"), 500);
    Node(101, 100, 2);
    Node(102, 100, 3);
    Node(301, 300, 4);
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, BomParentid, SUB_ITEM_ID, New_Item_id) "
                            "VALUES (1, 77, 100, 2, 5)"));
    const QDateTime b = At(Monday.addDays(3), 8);
    Requirement(1, 1, 5, At(Monday.addDays(2), 8)); // starts before its component: moved
    // The source line ties requirement 1 to the substitution. The late receipt, Monday + 20 days,
    // lies behind the latest component end of Monday + 13, so it need not move.
    c().exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET SOURCE_LINE_id = 77, POR_RECEIVE_Time = ? WHERE ID = 1"),
             {At(Monday.addDays(20), 8)});
    Line(11, 1, 1, QStringLiteral("T1"), At(Monday.addDays(2), 8), 1);
    Requirement(2, 2, 5, b);
    c().exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET POR_RECEIVE_Time = ? WHERE ID = 2"), {b.addDays(10)});
    Requirement(4, 4, 5, b);
    Requirement(5, 5, 5, b);
    // A second requirement for component 2, with earlier dates: it gets its own constraint but
    // must not pull the parent's start forward.
    Requirement(6, 2, 5, At(Monday.addDays(1), 8));
    c().exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET POR_RECEIVE_Time = ? WHERE ID = 6"), {At(Monday.addDays(2), 8)});

    crp->TakeOver(c(), true);
    db::Query q = c().query(QStringLiteral("SELECT subWipRID, conMINITE, ActbeginDate FROM MRP_WIP_Req_Depend WHERE wipRID = 1 "
                                           "ORDER BY subWipRID"));
    QList<int> subs;
    int minutes = -1;
    while (q.next()) {
        subs << q.integer(QStringLiteral("subWipRID"));
        if (q.integer(QStringLiteral("subWipRID")) == 4)
            minutes = q.integer(QStringLiteral("conMINITE"));
    }
    EXPECT_EQ(subs, (QList<int>{2, 4, 5, 6}));
    EXPECT_EQ(minutes, 2880); // a lead time of 0 days
    // Latest start b, latest end b + 10 days: the start moves one day after b, the due date stays.
    const QString reqs = QStringLiteral("MRP_WIP_Requisition_ALL");
    EXPECT_EQ(TimeOf(reqs, QStringLiteral("Periods_Time"), 1), b.addDays(1));
    EXPECT_EQ(TimeOf(reqs, QStringLiteral("POR_RECEIVE_Time"), 1), At(Monday.addDays(20), 8));
    EXPECT_EQ(TimeOf(QStringLiteral("MRP_WIP_Requisition_LINES"), QStringLiteral("DATE_PLAN_START"), 11), b.addDays(1));
    // The planned end of the operation is set to the latest end of the components, not to its
    // start plus its hours.
    EXPECT_EQ(TimeOf(QStringLiteral("MRP_WIP_Requisition_LINES"), QStringLiteral("DATE_PLAN_END"), 11), b.addDays(10));

    // Rebuilt on its own: the same rows.
    EXPECT_EQ(crp->RebuildConstraints(), 4);
    // By hand: an existing one only once; deleted again.
    EXPECT_FALSE(crp->AddConstraint(1, 2));
    crp->DeleteConstraint(1, 2);
    EXPECT_TRUE(crp->AddConstraint(1, 2));
    EXPECT_EQ(crp->PossibleConstraints(c(), 1).size(), 3 + 0); // components 2 (twice) and substitute 5
}

// The counterpart to the late due date above: the parent is due at b, ten days before its
// component ends. The start moves one day behind the component's start, and the due date moves one
// day behind its end, b + 10 + 1.
TEST_F(CrpTakeOver, DueBeforeTheComponentsMovesBoth)
{
    Item(1, QStringLiteral("WIP"), 100);
    Item(2, QStringLiteral("WIP"), 200);
    Node(101, 100, 2);
    const QDateTime b = At(Monday.addDays(3), 8);
    Requirement(1, 1, 5, At(Monday.addDays(2), 8)); // due Monday + 3 08:00, before the component ends
    Requirement(2, 2, 5, b);
    c().exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET POR_RECEIVE_Time = ? WHERE ID = 2"), {b.addDays(10)});
    crp->TakeOver(c(), true);
    const QString reqs = QStringLiteral("MRP_WIP_Requisition_ALL");
    EXPECT_EQ(TimeOf(reqs, QStringLiteral("Periods_Time"), 1), b.addDays(1));
    EXPECT_EQ(TimeOf(reqs, QStringLiteral("POR_RECEIVE_Time"), 1), b.addDays(11));
}

// A process code with a quote, a semicolon and SQL words has to be found like any other, which
// fails as soon as one statement joins the code into its text. The code passes through the process
// list, the load, sending out and the daily load in turn.
TEST_F(CrpData, CodesAreBoundValues)
{
    const QString odd = QStringLiteral("T'1;DROP TABLE x--");
    Tech(odd, QStringLiteral("V"));
    Machine(1, odd);
    const QDateTime s = At(Monday.addDays(2), 8);
    Requirement(1, 1, 10, s);
    Line(11, 1, 1, odd, s, 2);
    QList<planning::TechLoad> techs = crp->Processes(c());
    ASSERT_EQ(techs.size(), 1);
    crp->CalcTechLoad(c(), techs[0], Monday, Monday.addDays(30), 177);
    EXPECT_DOUBLE_EQ(techs[0].needHours, 2);
    // The vendor given to the process above is needed here, or the answer would be NoVendor.
    EXPECT_EQ(crp->SetLineOut(11, true), TCrpData::LineOut::Done);
    EXPECT_EQ(crp->DailyLoad(c(), odd, 1).size(), 0); // sent out now
}
