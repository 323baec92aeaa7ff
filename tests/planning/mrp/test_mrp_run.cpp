// The MRP run on a small company: a three-level BOM with a shared sub-assembly, stock and open
// supply, netted level by level and written whole; refusals, a second start and a rollback.
#include "DmTest.h"
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpRun.h"
#include "planning/mrp/MrpSupply.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tarn;

namespace {
const QDate RunToday(2026, 3, 4); // a Wednesday
const QDateTime RunSession(RunToday, QTime(10, 0));
} // namespace

class MrpRunTest : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        test::SetSessionTime(*dm, RunSession);
        auto& p = dm->GlobalParams();
        p.SetSys302001(10);
        p.SetSys302030(true);
        p.SetSys201040(false);
        p.SetSys711901(0);
        c().exec(QStringLiteral("INSERT INTO WIP_CALENDAR (ID, DEPT_ID, BEGIN_DATE, END_DATE, MONWORK, TUEWORK, WEDWORK, "
                                "THURWORK, FRIWORK, SATWORK, SUNWORK, IS_CRP_STD) VALUES (1, 1, ?, ?, 'Y', 'Y', 'Y', "
                                "'Y', 'Y', 'N', 'N', 'Y')"),
                 {RunSession.addDays(-30), RunSession.addDays(300)});
        // A and B (made, level 0) share S (made, level 1); P1 and P2 are bought (level 2).
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, ITEM_SOURCE_TYPE, BOM_ID, LOW_LEVEL_CODE, "
                                "FULL_LEAD_TIME, MRP_MIN_STOCK_NUM, START_AUTO_LOT_NUMBER) VALUES "
                                "(1, 'A', 'WIP', 10, 0, 0, 0, 0), (2, 'B', 'WIP', 30, 0, 0, 0, 0), "
                                "(3, 'S', 'WIP', 20, 1, 0, 0, 0), (4, 'P1', 'PO', 0, 2, 2, 0, 0), "
                                "(5, 'P2', 'PO', 0, 2, 1, 0, 50)"));
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, COMPONENT_QUANTITY, "
                                "PRODUCT_QTY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, QUANTITY_RELATED) VALUES "
                                "(11, 10, 1, 3, 2, 1, 1, 1, 0), (12, 10, 1, 4, 1, 1, 1, 1, 0), "
                                "(31, 30, 1, 3, 1, 1, 1, 1, 0), (32, 30, 1, 5, 3, 1, 1, 1, 0), "
                                "(21, 20, 1, 4, 4, 1, 1, 1, 0)"));
        // Stock of P1: 10; open purchase of P2: 5 on a firmed order.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, CUR_STATE) VALUES (1, 'I', '3')"));
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Qty_LotCanUse) "
                                "VALUES (1, 1, 4, 10)"));
        c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, STATUS_CODE) VALUES (1, '6')"));
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, "
                                "SUPPLY_LINE_ID, QUANTITY, QTY_RECEIVED) VALUES (1, 5, 'PO', 1, 1, 5, 0)"));
        // The extracted run: demand of A 10 on Tuesday 10th, of B 5 on Thursday 12th.
        c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, CREATION_DATE) VALUES (1, ?)"), {RunToday.startOfDay()});
        c().exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 1 WHERE id = 3202"));
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_DEMAND (INV_ITEM_ID, DEMAND_SOURCE_LINE_id, LINE_ITEM_QUANTITY, "
                                "REQUIREMENT_DATE, urgentNeed) VALUES (1, 71, 10, ?, 'N'), (2, 72, 5, ?, 'N')"),
                 {QDate(2026, 3, 10).startOfDay(), QDate(2026, 3, 12).startOfDay()});
        planning::MrpBucketStore store(1, RunToday, RunSession, 1);
        store.LoadPlanCodeRules(*dm, c());
        planning::MrpSupply supply(*dm, RunSession);
        supply.LoadCalendar(c());
        supply.LoadIndepDemand(c(), store, 10, RunToday);
    }

    // item code, day, gross, receipts, PORC, POR for every row with a figure, by item and day.
    QStringList buckets()
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral(
            "SELECT INV_ITEN_CODE, Periods_Date, IndepDemand, GrossReq, SchlReceips, ProjectedAB, PORC, POR, "
            "MRP_CALCULATED FROM MRP_ITEMS_Calculate WHERE MAIN_ID = 1 ORDER BY INV_ITEM_ID, Periods_Date"));
        while (q.next()) {
            out << QStringLiteral("%1 %2 d%3 g%4 r%5 ab%6 porc%7 por%8 %9")
                       .arg(q.text(QStringLiteral("INV_ITEN_CODE")),
                            q.dateTime(QStringLiteral("Periods_Date")).date().toString(QStringLiteral("MM-dd")))
                       .arg(q.number(QStringLiteral("IndepDemand")))
                       .arg(q.number(QStringLiteral("GrossReq")))
                       .arg(q.number(QStringLiteral("SchlReceips")))
                       .arg(q.number(QStringLiteral("ProjectedAB")))
                       .arg(q.number(QStringLiteral("PORC")))
                       .arg(q.number(QStringLiteral("POR")))
                       .arg(q.text(QStringLiteral("MRP_CALCULATED")));
        }
        return out;
    }
    QStringList withFigures()
    {
        QStringList out;
        for (const QString& b : buckets())
            if (b.contains(QRegularExpression(QStringLiteral("(d|g|r|porc|por)[1-9]"))))
                out << b;
        return out;
    }
};

TEST_F(MrpRunTest, GoldenRunOnAThreeLevelBom)
{
    mrp::MrpRun run(*dm, c());
    const mrp::MrpRunResult result = run.Run();
    ASSERT_EQ(result.state, mrp::MrpRunResult::State::Done) << qPrintable(result.message);
    // A: 10 on Tuesday, released the same day (no routing); its components are needed Monday
    // at A's release time. S nets 20 and 5 and releases from its parents' release times; P1
    // nets 90 against its stock of 10 and 20, released two working days back; P2 takes its
    // open 5 and plans its lot minimum of 50.
    const QStringList expected = {
        QStringLiteral("A 03-10 d10 g10 r0 ab0 porc10 por10 Y"),
        QStringLiteral("B 03-12 d5 g5 r0 ab0 porc5 por5 Y"),
        QStringLiteral("S 03-09 d0 g20 r0 ab0 porc20 por0 Y"),
        QStringLiteral("S 03-10 d0 g0 r0 ab0 porc0 por20 Y"),
        QStringLiteral("S 03-11 d0 g5 r0 ab0 porc5 por0 Y"),
        QStringLiteral("S 03-12 d0 g0 r0 ab0 porc0 por5 Y"),
        QStringLiteral("P1 03-05 d0 g0 r0 ab10 porc0 por80 Y"),
        QStringLiteral("P1 03-09 d0 g90 r0 ab0 porc80 por20 Y"),
        QStringLiteral("P1 03-11 d0 g20 r0 ab0 porc20 por0 Y"),
        QStringLiteral("P2 03-10 d0 g0 r0 ab0 porc0 por50 Y"),
        QStringLiteral("P2 03-11 d0 g15 r5 ab40 porc50 por0 Y"),
    };
    EXPECT_EQ(withFigures(), expected);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = 3202")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate WHERE MRP_CALCULATED = 'N'")).toInt(), 0);

    // A second start finds nothing left to net and changes nothing.
    const QStringList before = buckets();
    EXPECT_EQ(mrp::MrpRun(*dm, c()).Run().state, mrp::MrpRunResult::State::NothingToDo);
    EXPECT_EQ(buckets(), before);
}

TEST_F(MrpRunTest, SubstitutesOfASalesOrderLine)
{
    // Sales-order-specific material: line 71 (A) takes P3, 2 for every P1, of which 6 are still to
    // plan; line 72 (B) has a substitution of P2 without a P2 quantity, which must not swallow it.
    dm->GlobalParams().SetSys201040(true);
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, ITEM_SOURCE_TYPE, BOM_ID, LOW_LEVEL_CODE, FULL_LEAD_TIME, "
                            "MRP_MIN_STOCK_NUM, START_AUTO_LOT_NUMBER) VALUES (6, 'P3', 'PO', 0, 2, 0, 0, 0)"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, BomParentid, SUB_ITEM_ID, New_Item_id, "
                            "Need_QUANTITY, NdChgeToNum, NdChgeToQty, HaveChgeToQty) VALUES "
                            "(1, 71, 10, 4, 6, 1, 2, 6, 0), (2, 72, 30, 5, 6, 0, 3, 30, 0)"));
    mrp::MrpRun run(*dm, c());
    const mrp::MrpRunResult result = run.Run();
    ASSERT_EQ(result.state, mrp::MrpRunResult::State::Done) << qPrintable(result.message);
    // A's 10 of P1 would be 20 of P3: 6 go to P3, the other 14 of P3 are 7 of P1 again, beside
    // S's 80. B's 15 of P2 stay as they were.
    const QStringList expected = {
        QStringLiteral("A 03-10 d10 g10 r0 ab0 porc10 por10 Y"),
        QStringLiteral("B 03-12 d5 g5 r0 ab0 porc5 por5 Y"),
        QStringLiteral("S 03-09 d0 g20 r0 ab0 porc20 por0 Y"),
        QStringLiteral("S 03-10 d0 g0 r0 ab0 porc0 por20 Y"),
        QStringLiteral("S 03-11 d0 g5 r0 ab0 porc5 por0 Y"),
        QStringLiteral("S 03-12 d0 g0 r0 ab0 porc0 por5 Y"),
        QStringLiteral("P1 03-05 d0 g0 r0 ab10 porc0 por77 Y"),
        QStringLiteral("P1 03-09 d0 g87 r0 ab0 porc77 por20 Y"),
        QStringLiteral("P1 03-11 d0 g20 r0 ab0 porc20 por0 Y"),
        QStringLiteral("P2 03-10 d0 g0 r0 ab0 porc0 por50 Y"),
        QStringLiteral("P2 03-11 d0 g15 r5 ab40 porc50 por0 Y"),
        QStringLiteral("P3 03-09 d0 g6 r0 ab0 porc6 por6 Y"),
    };
    EXPECT_EQ(withFigures(), expected);
    db::Query p3 = c().query(QStringLiteral("SELECT SOLine_IDStr, WIP_CODE FROM MRP_ITEMS_Calculate "
                                            "WHERE MAIN_ID = 1 AND INV_ITEM_ID = 6 AND GrossReq > 0"));
    ASSERT_TRUE(p3.next());
    EXPECT_EQ(p3.text(QStringLiteral("SOLine_IDStr")).trimmed(), QStringLiteral("71"));
    EXPECT_FALSE(p3.text(QStringLiteral("WIP_CODE")).trimmed().isEmpty()); // a purchase plan code
}

TEST_F(MrpRunTest, SalesOrderComponentPlanFollowsTheDemand)
{
    // Line 71 needs 4 of A against a demand of 10 (ratio 2.5); line 72 plans its demand already.
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_SubItemAll (soLid, BPID, Itemid, NdQty, PlanQty) VALUES "
                            "(71, 0, 1, 4, 4), (71, 10, 3, 8, 8), (71, 10, 4, 2.5, 2.5), (72, 0, 2, 5, 5), "
                            "(72, 30, 3, 5, 1)"));
    ASSERT_EQ(mrp::MrpRun(*dm, c()).Run().state, mrp::MrpRunResult::State::Done);
    auto plan = [&](int line, int item) {
        return c().scalar(QStringLiteral("SELECT PlanQty FROM OM_So_Lines_SubItemAll WHERE soLid = ? AND Itemid = ?"),
                          {line, item}).toDouble();
    };
    EXPECT_DOUBLE_EQ(plan(71, 1), 10);
    EXPECT_DOUBLE_EQ(plan(71, 3), 20);
    EXPECT_DOUBLE_EQ(plan(71, 4), 5); // 2.5 counts as 2
    EXPECT_DOUBLE_EQ(plan(72, 3), 1); // unchanged
}

TEST_F(MrpRunTest, ReleasesRaisedToTheSalesOrderNeed)
{
    dm->GlobalParams().SetSys301080(true);
    // Line 71 plans 200 of P1 (stock 10: need 190 against 100 released); line 72 plans 7 of
    // P3, which has no bucket at all.
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, ITEM_SOURCE_TYPE, LOW_LEVEL_CODE) VALUES (6, 'P3', 'PO', 2)"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_SubItemAll (soLid, BPID, Itemid, NdQty, PlanQty) VALUES "
                            "(71, 10, 4, 200, 200), (72, 30, 6, 7, 7)"));
    const mrp::MrpRunResult r = mrp::MrpRun(*dm, c()).Run();
    ASSERT_EQ(r.state, mrp::MrpRunResult::State::Done) << qPrintable(r.message);
    const QStringList rows = withFigures();
    // The release row with the smallest id (Monday's, made by A's explosion) takes the 90.
    EXPECT_TRUE(rows.contains(QStringLiteral("P1 03-09 d0 g90 r0 ab0 porc80 por110 Y"))) << qPrintable(rows.join('\n'));
    EXPECT_TRUE(rows.contains(QStringLiteral("P1 03-05 d0 g0 r0 ab10 porc0 por80 Y")));
    // P3 gets a release on the run's first day, keyed after the run's largest id.
    EXPECT_TRUE(rows.contains(QStringLiteral("P3 03-05 d0 g7 r0 ab0 porc0 por7 Y"))) << qPrintable(rows.join('\n'));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT ID FROM MRP_ITEMS_Calculate WHERE INV_ITEM_ID = 6")).toInt(),
              c().scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_ITEMS_Calculate")).toInt());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SOURCE_LINE_id FROM MRP_ITEMS_Calculate WHERE INV_ITEM_ID = 6")).toInt(), 71);
}

TEST_F(MrpRunTest, RefusalsAndRollback)
{
    const QStringList extracted = buckets();
    dm->GlobalParams().SetSys302001(1);
    mrp::MrpRunResult r = mrp::MrpRun(*dm, c()).Run();
    EXPECT_EQ(r.state, mrp::MrpRunResult::State::Refused);
    EXPECT_EQ(r.message, msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG01")));
    dm->GlobalParams().SetSys302001(10);

    // Cancelled after the first item: nothing written, the run may start again.
    int asked = 0;
    mrp::MrpRunCallbacks callbacks;
    callbacks.cancelled = [&] { return ++asked > 1; };
    r = mrp::MrpRun(*dm, c(), {}, callbacks).Run();
    EXPECT_EQ(r.state, mrp::MrpRunResult::State::RolledBack);
    EXPECT_EQ(buckets(), extracted);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = 3202")).toInt(), 1);
    EXPECT_EQ(mrp::MrpRun(*dm, c()).Run().state, mrp::MrpRunResult::State::Done);

    // A node that contains itself stops the run with the path named; nothing changes.
    c().exec(QStringLiteral("DELETE FROM MRP_ITEMS_Calculate WHERE MRP_CALCULATED = 'Y'"));
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, COMPONENT_QUANTITY) "
                            "VALUES (22, 20, 1, 1, 1)"));
    const QStringList beforeCycle = buckets();
    r = mrp::MrpRun(*dm, c()).Run();
    EXPECT_EQ(r.state, mrp::MrpRunResult::State::RolledBack);
    EXPECT_TRUE(r.message.contains(QStringLiteral("A > S > A"))) << qPrintable(r.message);
    EXPECT_EQ(buckets(), beforeCycle);

    c().exec(QStringLiteral("UPDATE MRP_MAIN SET Has_Change_Other = 'Y'"));
    r = mrp::MrpRun(*dm, c()).Run();
    EXPECT_EQ(r.state, mrp::MrpRunResult::State::Refused);
    EXPECT_EQ(r.message, msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG02")));
}

TEST_F(MrpRunTest, ProgressLocalLogAndAutomaticRunOnOneLevel)
{
    // Only the two products remain: one level, netted item by item.
    c().exec(QStringLiteral("DELETE FROM inv_items WHERE ID > 2"));
    c().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_PDT"));
    const QString logPath = QDir(programDir()).filePath(QStringLiteral("syslog.ini"));
    QFile::remove(logPath);
    dm->GlobalParams().SetUserName(QStringLiteral("planner"));

    QStringList progress;
    std::vector<mrp::AutoRunState> states;
    mrp::MrpRunCallbacks callbacks;
    callbacks.level = [&](int level, int maxLevel) {
        progress << QStringLiteral("level %1/%2").arg(level).arg(maxLevel);
        // The session clock moves on while the run works.
        test::SetSessionTime(*dm, RunSession.addSecs(90));
    };
    callbacks.item = [&](const QString& text) { progress << text; };
    callbacks.autoRunState = [&](mrp::AutoRunState s) { states.push_back(s); };
    mrp::MrpRunOptions options;
    options.autoRun = true;
    options.affirmSR = true;
    const mrp::MrpRunResult r = mrp::MrpRun(*dm, c(), options, callbacks).Run();
    ASSERT_EQ(r.state, mrp::MrpRunResult::State::Done) << qPrintable(r.message);
    const QString netting = msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG75"));
    EXPECT_EQ(progress, (QStringList{QStringLiteral("level 0/0"), netting + QStringLiteral("A"), netting + QStringLiteral("B")}));
    EXPECT_EQ(r.levels, 1);
    EXPECT_EQ(states, (std::vector<mrp::AutoRunState>{mrp::AutoRunState::Running}));
    EXPECT_TRUE(r.startExecutablePlans);
    EXPECT_TRUE(r.executablePlansUnasked);

    // This computer's log holds the run's start and end, each in the section of its time.
    const os::IniFile file(logPath);
    const QString started = TdmUpdata::FormatLongDateTime(RunSession);
    const QString ended = TdmUpdata::FormatLongDateTime(RunSession.addSecs(90));
    EXPECT_EQ(file.readString(started, msg(QStringLiteral("LogMes"), QStringLiteral("MSG26"))), QStringLiteral("planner"));
    EXPECT_TRUE(file.readString(started, QStringLiteral("10101")).startsWith(QStringLiteral("重新设置在途供应商的确认数量")));
    EXPECT_EQ(file.readString(ended, QStringLiteral("10101")), QStringLiteral("MRP结束于：2026-03-04 10:01:30"));
    // ... and the caller gets every entry, the start included.
    EXPECT_TRUE(r.log.filter(QStringLiteral("MRP开始于：2026-03-04 10:00:00")).size() == 1) << qPrintable(r.log.join('\n'));
    EXPECT_EQ(r.log.last(), QStringLiteral("10101=MRP结束于：2026-03-04 10:01:30"));
}

TEST_F(MrpRunTest, AutomaticRunQuestionAndHandOver)
{
    struct Case { const char* name; bool autoRun; int hour; bool noExplosion; QString question; bool unasked; };
    const Case cases[] = {
        {"hand run", false, 18, false, QString(), false},
        {"armed, before its hour", true, 18, false, QStringLiteral("您希望现在执行MRP计算，还是等到18点后系统自动运行，现在运行？"), true},
        {"armed, its hour come", true, 10, false, QString(), true},
        {"releases not exploded", true, 9, true, QString(), false},
    };
    for (const Case& k : cases) {
        mrp::MrpRunOptions options;
        options.autoRun = k.autoRun;
        options.autoRunHour = k.hour;
        EXPECT_EQ(mrp::AutoRunQuestion(*dm, options), k.question) << k.name;
        dm->GlobalParams().SetSys302035(k.noExplosion);
        c().exec(QStringLiteral("UPDATE MRP_ITEMS_Calculate SET MRP_CALCULATED = 'N'"));
        const mrp::MrpRunResult r = mrp::MrpRun(*dm, c(), options).Run();
        ASSERT_EQ(r.state, mrp::MrpRunResult::State::Done) << k.name << qPrintable(r.message);
        EXPECT_EQ(r.startExecutablePlans, k.autoRun) << k.name;
        EXPECT_EQ(r.executablePlansUnasked, k.unasked) << k.name;
    }
    // A refused run hands nothing on.
    dm->GlobalParams().SetSys302001(1);
    mrp::MrpRunOptions automatic;
    automatic.autoRun = true;
    const mrp::MrpRunResult refused = mrp::MrpRun(*dm, c(), automatic).Run();
    EXPECT_EQ(refused.state, mrp::MrpRunResult::State::Refused);
    EXPECT_FALSE(refused.startExecutablePlans);
}
