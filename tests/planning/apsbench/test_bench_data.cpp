// The workbench's reads and writes on both databases: refresh of the requisitions, kit
// quantities, the query's cut-off and department defaults, the selection, the corrections of a
// proposal and its lines, and the equipment load of a period.
#include "BenchFixture.h"
#include "platform/db/DataSet.h"
#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::planning;


// Sets up small stocks, bills, requisitions, proposals and lines through the fixture, calls
// ApsBenchData, then reads the tables back with Value, so that what was stored is checked as well
// as what was returned. Days passed to On fall in December 2026, and expected dates rest on a
// session fixed at the 14th, 10:00. Calls that write take the edit right as a bool and answer with
// a BenchResult: done false and a message mean a refusal, after which the old values must still
// stand. The start calculation tested first is static and needs no database.
TEST(BenchStart, StartsWholeDaysBeforeTheNeedWithinTheWorkingHours)
{
    struct Case { QDateTime need; double hours; QDateTime start; };
    // The 2.5 hours of the first two cases become 3 days. From the 20th 17:30 that leads to the
    // 17th 17:30, which is past 16:00 and so moves on to the 18th 08:00. Zero hours take no day
    // off and the need comes back as it is.
    const Case cases[] = {
        {On(20, 10), 2.5, On(17, 10)},      // the hours, rounded up, count as days
        {On(20, 17, 30), 2.5, On(18, 8)},   // from 16:00 on: next day 08:00
        {On(20, 6, 15), 1, On(19, 8)},      // before 08:00: 08:00
        {On(20, 10, 45), 0.2, On(19, 10)},  // minutes dropped
        {On(20, 9), 0, On(20, 9)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ApsBenchData::RequisitionStart(k.need, k.hours), k.start) << k.need.toString().toStdString();
}

// Adds nothing to BenchFixture but a suite name of its own. GoogleTest does not let TEST and
// TEST_F share a suite, which is why the start calculation above sits under another name.
class BenchData : public test::BenchFixture {};

TEST_F(BenchData, KitQuantityIsLimitedByTheScarcestComponent)
{
    MadeItem(1, {{11, 2}, {12, 1}});   // 11: 9 in stock -> 4.5; 12: 20 -> 20
    Stock(11, 5);
    Stock(11, 4);
    Stock(12, 20);
    MadeItem(2, {{21, 1}, {22, 3}});   // 22 has no stock: nothing can be kitted
    Stock(21, 100);
    Item(3, QStringLiteral("WIP"));    // no bill
    MadeItem(4, {{41, 3}});            // 10 / 3 = 3.333...
    Stock(41, 10);
    // The second argument is a query giving the ids of the items to work out. Here it names every
    // item, so the components and item 3, which has no bill, go through the calculation too.
    const QHash<int, double> limits = data->ItemKitLimits(c(), QStringLiteral("SELECT ID FROM inv_items"));
    EXPECT_DOUBLE_EQ(limits.value(1), 4.5);
    EXPECT_DOUBLE_EQ(limits.value(2), 0);
    // Asked with contains because QHash::value returns 0 for a missing key: no bill means no
    // entry, which must stay distinct from item 2's limit of 0.
    EXPECT_FALSE(limits.contains(3));
    // The kit is the smaller of demand and limit: of 10 wanted 4.5 can be kitted, of 3 wanted all
    // 3. A null limit gives 0, so an item without a bill never counts as kitted.
    EXPECT_DOUBLE_EQ(ApsBenchData::KitQuantity(10, limits.value(1)), 4.5);
    EXPECT_DOUBLE_EQ(ApsBenchData::KitQuantity(3, limits.value(1)), 3);
    EXPECT_DOUBLE_EQ(ApsBenchData::KitQuantity(10, limits.value(4)), 3.333) << "cut, not rounded, to three decimals";
    EXPECT_DOUBLE_EQ(ApsBenchData::KitQuantity(10, QVariant()), 0);
}

TEST_F(BenchData, RefreshSetsStartsAndKitsAndNeverTakesAKitBack)
{
    MadeItem(1, {{11, 1}});
    Stock(11, 10);
    MadeItem(2, {{21, 1}});
    Stock(21, 3);
    // Arguments run id, item, quantity, need, hours. Stock allows 10 of item 1, so the limit does
    // not hold this one back; the odd third decimal is there to try the tolerance used when kit
    // and demand are compared.
    Requisition(100, 1, 9.995, On(20, 10), 2.5);         // kit 9.995: differs by less than 0.01
    Requisition(101, 2, 5, On(20, 17, 30), 2.5);         // kit 3
    Requisition(102, 2, 5, On(21, 9), 1, QStringLiteral("Y"));   // kitted before; stock gone since

    // The argument is the edit right. Refresh marks the rows it has handled with UPDATE_TO_NEXT =
    // 'N', so a count of 0 shows that it stopped before writing, and the count of 3 further down
    // that it reached every requisition.
    const BenchResult refused = data->Refresh(false);
    EXPECT_FALSE(refused.done);
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Requisition_ALL WHERE UPDATE_TO_NEXT = 'N'")).toInt(), 0)
        << "without the edit right nothing changes";

    ASSERT_TRUE(data->Refresh(true).done);
    // A column name cannot be bound as a parameter, so it is put into the text with arg, while the
    // id is bound.
    auto row = [&](int id, const char* col) {
        return Value(QStringLiteral("SELECT %1 FROM MRP_WIP_Requisition_ALL WHERE ID = ?").arg(QString::fromLatin1(col)), {id});
    };
    EXPECT_EQ(row(100, "Periods_Time").toDateTime(), On(17, 10));
    EXPECT_EQ(row(101, "Periods_Time").toDateTime(), On(18, 8));
    EXPECT_EQ(row(100, "CanoutSub").toString(), QStringLiteral("Y"));
    // Compared as "not Y" because the test does not fix whether an unkitted requisition holds NULL
    // or some other value.
    EXPECT_NE(row(101, "CanoutSub").toString(), QStringLiteral("Y"));
    // Item 2 has 3 in stock against a demand of 5, so a fresh calculation would not set Y here.
    // The flag set earlier has to survive the refresh.
    EXPECT_EQ(row(102, "CanoutSub").toString(), QStringLiteral("Y"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Requisition_ALL WHERE UPDATE_TO_NEXT = 'N'")).toInt(), 3);

    db::DataSet rows;
    data->LoadRequisitions(rows);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.value(0, QStringLiteral("CanoutSub")).toString(), QStringLiteral("Y")) << "kitted ones first";
    // Kitted rows come first, so the last row is requisition 101, with a kit of min(5, 3) = 3.
    EXPECT_NE(rows.value(2, QStringLiteral("CanoutSub")).toString(), QStringLiteral("Y"));
    EXPECT_DOUBLE_EQ(rows.value(2, QStringLiteral("CanOutQty")).toDouble(), 3);
    // Loading works out CanOutQty as well, and that must not leave the set looking edited.
    EXPECT_FALSE(rows.hasChanges());
}

TEST_F(BenchData, CutOffBeyondTheHorizonIsRefusedWithItsDays)
{
    // Session Monday 14th 10:00, horizon 7 days: the query may run to the end of the 20th.
    EXPECT_TRUE(data->CheckCutOff(QDate(2026, 12, 20)).done);
    // The 14th plus 7 days is the 21st, and that day is already outside: the last one accepted is
    // the 20th.
    const BenchResult r = data->CheckCutOff(QDate(2026, 12, 21));
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(r.message.contains(QStringLiteral("7")));
    dm->GlobalParams().SetSys303001(3);
    // The default keeps the session's time of day: min(7, 3) = 3 days from the 14th 10:00 is the
    // 17th 10:00. With 30 the horizon of 7 wins, and with 0 the session moment itself comes back.
    EXPECT_EQ(data->DefaultCutOff(), On(17, 10)) << "the smaller of the horizon and 303001";
    dm->GlobalParams().SetSys303001(30);
    EXPECT_EQ(data->DefaultCutOff(), On(21, 10));
    dm->GlobalParams().SetSys303001(0);
    EXPECT_EQ(data->DefaultCutOff(), On(14, 10));
}

TEST_F(BenchData, ProposalsWithoutDepartmentTakeTheItemsLatestOrderElseTheEquipments)
{
    Dept(5, 0);
    Dept(6, 0);
    Dept(7, 0);
    Item(1, QStringLiteral("WIP"));
    Item(2, QStringLiteral("WIP"));
    Proposal(10, 1, 5, On(15, 8));
    Proposal(11, 2, 5, On(15, 8));
    Proposal(12, 1, 5, On(25, 8));                    // after the cut-off
    Proposal(20, 1, 5, On(1, 8), QStringLiteral("5"), 6);
    Proposal(21, 1, 5, On(2, 8), QStringLiteral("NEW"), 5);
    // Work order 21 is made the later updated of the two, the 10th against the 1st, so its
    // department 5 has to win over department 6 of work order 20.
    c().exec(QStringLiteral("UPDATE WIP_Main SET LAST_UPDATE_DATE = ? WHERE id = ?"), {On(1, 8), 20});
    c().exec(QStringLiteral("UPDATE WIP_Main SET LAST_UPDATE_DATE = ? WHERE id = ?"), {On(10, 8), 21});
    Equipment(1, QStringLiteral("E1"), 7, QStringLiteral("GX"));
    // Item 2 has no work order to copy from. Of its two lines only the later one names equipment,
    // E1 of department 7, and that is what the fallback should find once 303005 is on.
    Line(500, 11, QStringLiteral("GX"), On(15, 8), On(15, 12), 0);
    Line(501, 11, QStringLiteral("GX"), On(15, 13), On(15, 17), 1, QStringLiteral("E1"));
    auto dept = [&](int id) { return Value(QStringLiteral("SELECT InvOutDeptid FROM WIP_Main WHERE id = ?"), {id}).toInt(); };

    EXPECT_FALSE(data->DefaultDepartments(On(20, 23), {}, false).done);
    EXPECT_EQ(dept(10), 0);

    ASSERT_TRUE(data->DefaultDepartments(On(20, 23), {}, true).done);
    EXPECT_EQ(dept(10), 5) << "the most recently updated work order's";
    EXPECT_EQ(Value(QStringLiteral("SELECT InvOutDeptCode FROM WIP_Main WHERE id = 10")).toString(), QStringLiteral("D5"));
    // The change is stamped with the session's time, not the clock of the machine running the
    // test.
    EXPECT_EQ(Value(QStringLiteral("SELECT LAST_UPDATE_DATE FROM WIP_Main WHERE id = 10")).toDateTime(), On(14, 10));
    EXPECT_EQ(dept(11), 0) << "no work order of the item, 303005 off";
    EXPECT_EQ(dept(12), 0) << "after the cut-off";

    dm->GlobalParams().SetSys303005(true);
    // The item text limits the run to item 2. Department 7 can only come from equipment E1, as no
    // work order of that item exists.
    ASSERT_TRUE(data->DefaultDepartments(On(20, 23), QStringLiteral("I2"), true).done);
    EXPECT_EQ(dept(11), 7) << "the equipment of the last line";

    // The item text is bound, not part of the statement.
    EXPECT_TRUE(data->DefaultDepartments(On(20, 23), QStringLiteral("x' OR '1'='1"), true).done);
    db::DataSet rows;
    // Were the text spliced into the statement, its OR would hold for every row and proposals
    // would be listed. No rows means it was compared as a plain item text.
    data->LoadProposals(rows, On(20, 23), QStringLiteral("x' OR '1'='1"));
    EXPECT_EQ(rows.rowCount(), 0);
}

TEST_F(BenchData, SelectionWithOnlyKittedTicksProposalsAboveATenth)
{
    // One piece takes 100 of the component, so a stock of 5 gives 5 / 100 = 0.05 and a stock of 20
    // gives 0.2: one proposal on each side of the tenth.
    MadeItem(1, {{11, 100}});
    Stock(11, 5);      // 0.05 per proposal
    MadeItem(2, {{21, 100}});
    Stock(21, 20);     // 0.2
    Proposal(10, 1, 1, On(15, 8));
    Proposal(11, 2, 1, On(15, 8));
    db::DataSet rows;
    data->LoadProposals(rows, On(20, 23), {});
    ASSERT_EQ(rows.rowCount(), 2);
    // Select works from the ids and kit quantities the caller has on show, so the pairs are taken
    // from the loaded rows in their order.
    std::vector<std::pair<int, double>> listed;
    for (int r = 0; r < rows.rowCount(); ++r)
        listed.emplace_back(rows.value(r, QStringLiteral("id")).toInt(), rows.value(r, QStringLiteral("CanOutQty")).toDouble());
    EXPECT_DOUBLE_EQ(listed[0].second, 0.05);
    auto ticked = [&](int id) { return Value(QStringLiteral("SELECT ENABLE_TO_NEXT FROM WIP_Main WHERE id = ?"), {id}).toString(); };

    // The flags are, in turn, tick or untick, only kitted ones, and the edit right. With only
    // kitted ones, 0.05 writes N and 0.2 writes Y; without it the kit quantity no longer matters
    // and both proposals are ticked.
    ASSERT_TRUE(data->Select(listed, true, true, true).done);
    EXPECT_EQ(ticked(10), QStringLiteral("N"));
    EXPECT_EQ(ticked(11), QStringLiteral("Y"));
    ASSERT_TRUE(data->Select(listed, true, false, true).done);
    EXPECT_EQ(ticked(10), QStringLiteral("Y"));
    ASSERT_TRUE(data->Select(listed, false, false, true).done);
    EXPECT_EQ(ticked(11), QStringLiteral("N"));
}

TEST_F(BenchData, MovingAStartMovesTheEndByWholeDaysAndLogsIt)
{
    struct Case { double days; double endShift; };
    // The cases pin the rounding of the end. A move of 1.5 days shifts it by 2 and one of -1.5 by
    // -1, both towards the later day, while moves shorter than a day, 0.5 and -0.9, leave it where
    // it was.
    const Case cases[] = {{1.5, 2}, {-1.5, -1}, {0.5, 0}, {-0.9, 0}, {2, 2}};
    Proposal(10, 1, 5, On(15, 8));
    int line = 600;
    for (const Case& k : cases) {
        // Each case gets a line of its own, 601 to 605, so no shift builds on an earlier one.
        Line(++line, 10, QStringLiteral("GX"), On(16, 8), On(16, 17));
        const QDateTime start = On(16, 8).addSecs(qint64(k.days * 86400));
        QDateTime end;
        ASSERT_TRUE(data->MoveLineStart(line, start, true, &end).done);
        EXPECT_EQ(Value(QStringLiteral("SELECT DATE_PLAN_START FROM WIP_LINES WHERE ID = ?"), {line}).toDateTime(), start);
        EXPECT_EQ(Value(QStringLiteral("SELECT DATE_PLAN_END FROM WIP_LINES WHERE ID = ?"), {line}).toDateTime(),
                  On(16, 17).addSecs(qint64(k.endShift * 86400)))
            << k.days;
        // The end handed back through the pointer must equal the stored one, so that a caller can
        // show it without reading again.
        EXPECT_EQ(end, On(16, 17).addSecs(qint64(k.endShift * 86400)));
    }
    // One entry per case: a move that leaves the end unchanged is logged like the others.
    EXPECT_EQ(Logged(QStringLiteral("%修改I1 工序:GX 的开始时间，结束时间自动联动%")), 5);

    // line still holds 605, which the last case moved to the 18th 08:00. An end on the 20th is
    // therefore accepted and one on the 1st refused.
    ASSERT_TRUE(data->SetLineEnd(line, On(20, 12), true).done);
    EXPECT_EQ(Logged(QStringLiteral("%修改I1 工序GX 的结束时间%")), 1);
    EXPECT_FALSE(data->SetLineEnd(line, On(1, 12), true).done) << "an end before the start";
}

TEST_F(BenchData, CorrectionsOfAProposalNoLongerOpenAreRefusedAndNotWritten)
{
    Proposal(10, 1, 5, On(15, 8));
    Line(700, 10, QStringLiteral("GX"), On(16, 8), On(16, 17));
    Line(701, 10, QStringLiteral("GX"), On(17, 8), On(17, 17));
    Equipment(1, QStringLiteral("E1"), 7, QStringLiteral("GX"));
    Equipment(2, QStringLiteral("E2"), 7, QStringLiteral("OTHER"));

    ASSERT_TRUE(data->SetWipCode(10, QStringLiteral("WNEW"), true).done);
    // The lines carry a copy of the work order code, so a change on the proposal has to reach both
    // of them.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE MAIN_ID = 10 AND WIP_CODE = 'WNEW'")).toInt(), 2);
    EXPECT_FALSE(data->SetWipCode(10, QString(31, QLatin1Char('X')), true).done) << "held to the column's size";
    EXPECT_FALSE(data->SetWipCode(10, QStringLiteral("  "), true).done);

    ASSERT_EQ(data->EquipmentFor(QStringLiteral("GX")).size(), 1u);
    EXPECT_FALSE(data->SetLineEquipment(700, QStringLiteral("E2"), true).done) << "E2 has no row for the process";
    ASSERT_TRUE(data->SetLineEquipment(700, QStringLiteral("E1"), true).done);
    // Setting the equipment code also stores the matching name on the line.
    EXPECT_EQ(Value(QStringLiteral("SELECT Equip_NAME FROM WIP_LINES WHERE ID = 700")).toString(), QStringLiteral("E1机床"));

    EXPECT_FALSE(data->DeleteLine(701, false).done);
    ASSERT_TRUE(data->DeleteLine(701, true).done);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE ID = 701")).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"), {QStringLiteral("%I1%GX%")}).toInt(), 1);

    // Released meanwhile by another planner.
    c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = 'NEW' WHERE id = 10"));
    struct Edit { const char* what; BenchResult result; };
    const Edit edits[] = {
        {"code", data->SetWipCode(10, QStringLiteral("W2"), true)},
        {"start", data->MoveLineStart(700, On(18, 8), true)},
        {"end", data->SetLineEnd(700, On(18, 8), true)},
        {"equipment", data->SetLineEquipment(700, QStringLiteral("E1"), true)},
        {"quantity", data->SetLineQuantity(700, 3, true)},
        {"delete", data->DeleteLine(700, true)},
        {"text", data->SetProposalText(10, QStringLiteral("EngComment"), QStringLiteral("x"), true)},
    };
    for (const Edit& e : edits) {
        EXPECT_FALSE(e.result.done) << e.what;
        EXPECT_FALSE(e.result.message.isEmpty()) << e.what;
    }
    EXPECT_EQ(Value(QStringLiteral("SELECT WIP_CODE FROM WIP_Main WHERE id = 10")).toString(), QStringLiteral("WNEW"));
    EXPECT_EQ(Value(QStringLiteral("SELECT DATE_PLAN_START FROM WIP_LINES WHERE ID = 700")).toDateTime(), On(16, 8));
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("SELECT QTY_PLAN FROM WIP_LINES WHERE ID = 700")).toDouble(), 5);
}

TEST_F(BenchData, EquipmentLoadListsTheLinesOverlappingThePeriod)
{
    Proposal(10, 1, 5, On(15, 8));
    Equipment(1, QStringLiteral("E1"), 7, QStringLiteral("GX"));
    Line(800, 10, QStringLiteral("GX"), On(10, 8), On(13, 23), 1, QStringLiteral("E1"));   // ends before
    Line(801, 10, QStringLiteral("GX"), On(13, 8), On(14, 9), 1, QStringLiteral("E1"));    // overlaps the first day
    Line(802, 10, QStringLiteral("GY"), On(15, 8), On(15, 9), 1, QStringLiteral("E1"));
    Line(803, 10, QStringLiteral("GX"), On(16, 8), On(16, 9), 0, QStringLiteral("E9"));
    Line(804, 10, QStringLiteral("GX"), On(17, 0), On(17, 9), 1, QStringLiteral("E1"));    // starts after the last day
    db::DataSet rows;
    data->LoadLoad(rows, QDate(2026, 12, 14), QDate(2026, 12, 16), QStringLiteral("E1"), {});
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, QStringLiteral("ID")).toInt(), 801);
    // The same DataSet is loaded again and holds one row afterwards, so a load replaces the
    // earlier rows instead of adding to them.
    data->LoadLoad(rows, QDate(2026, 12, 14), QDate(2026, 12, 16), QStringLiteral("E1"), QStringLiteral("GX"));
    EXPECT_EQ(rows.rowCount(), 1);
    const auto techs = data->LoadChoices(QStringLiteral("Tech"), QDate(2026, 12, 14), QDate(2026, 12, 16), QStringLiteral("E1"));
    ASSERT_EQ(techs.size(), 2u);
    EXPECT_EQ(techs[0].first, QStringLiteral("GX"));
}

// The operations of a requisition show the weight the capacity run stored.
TEST_F(BenchData, RequisitionLinesShowTheirWeight)
{
    // The row with the higher SN_NUM is inserted first and with the lower id, so only sorting by
    // SN_NUM puts GX on top.
    c().exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_LINES (ID, MAIN_ID, SN_NUM, TechCODE, TECH_IMP_Value) "
                            "VALUES (1, 5, 20, 'GY', NULL), (2, 5, 10, 'GX', '2')"));
    db::DataSet rows;
    data->LoadRequisitionLines(rows, 5);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, QStringLiteral("TECH_IMP_Value")).toString(), QStringLiteral("2"));
    // A weight that was never stored stays null and does not turn into 0.
    EXPECT_TRUE(rows.value(1, QStringLiteral("TECH_IMP_Value")).isNull());
}
