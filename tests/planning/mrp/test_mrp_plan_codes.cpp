// Plan codes of two MRP runs on one day: the second run's counters start again, past the codes
// of the day that the first run's requisitions and what was made of them still hold.
#include "DmTest.h"
#include "planning/mrp/ExecutablePlans.h"
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpRun.h"
#include "planning/mrp/MrpSupply.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include <gtest/gtest.h>

using namespace tarn;

namespace {

const QDate CodesDay(2026, 3, 4); // a Wednesday
const QDateTime CodesSession(CodesDay, QTime(10, 0));

class MrpPlanCodes : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        test::SetSessionTime(*dm, CodesSession);
        auto& p = dm->GlobalParams();
        p.SetSys302001(10);
        p.SetSys201040(false);
        p.SetSys711901(0);
        c().exec(QStringLiteral("INSERT INTO WIP_CALENDAR (ID, DEPT_ID, BEGIN_DATE, END_DATE, MONWORK, TUEWORK, WEDWORK, "
                                "THURWORK, FRIWORK, SATWORK, SUNWORK, IS_CRP_STD) VALUES (1, 1, ?, ?, 'Y', 'Y', 'Y', "
                                "'Y', 'Y', 'N', 'N', 'Y')"),
                 {CodesSession.addDays(-30), CodesSession.addDays(300)});
        // Three bought items, each with a demand and nothing in stock: a release apiece.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, ITEM_SOURCE_TYPE, BOM_ID, LOW_LEVEL_CODE, "
                                "FULL_LEAD_TIME, MRP_MIN_STOCK_NUM, START_AUTO_LOT_NUMBER) VALUES "
                                "(1, 'P1', 'PO', 0, 0, 1, 0, 0), (2, 'P2', 'PO', 0, 0, 1, 0, 0), "
                                "(3, 'P3', 'PO', 0, 0, 1, 0, 0)"));
    }
    // An extraction of the day: the run's header, its demand and first buckets.
    void extract(int runId)
    {
        c().exec(QStringLiteral("DELETE FROM MRP_ITEMS_Calculate"));
        c().exec(QStringLiteral("DELETE FROM INV_ITEMS_DEMAND"));
        c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, CREATION_DATE) VALUES (?, ?)"), {runId, CodesDay.startOfDay()});
        for (int item = 1; item <= 3; ++item)
            c().exec(QStringLiteral("INSERT INTO INV_ITEMS_DEMAND (INV_ITEM_ID, DEMAND_SOURCE_LINE_id, LINE_ITEM_QUANTITY, "
                                    "REQUIREMENT_DATE, urgentNeed) VALUES (?, 0, 10, ?, 'N')"),
                     {item, QDate(2026, 3, 10).startOfDay()});
        planning::MrpBucketStore store(runId, CodesDay, CodesSession, 1);
        store.LoadPlanCodeRules(*dm, c());
        counterAtExtraction = store.PlanCodeCounter(2);
        planning::MrpSupply supply(*dm, CodesSession);
        supply.LoadCalendar(c());
        supply.LoadIndepDemand(c(), store, 10, CodesDay);
    }
    void netAndPlan()
    {
        const mrp::MrpRunResult netted = mrp::MrpRun(*dm, c()).Run();
        ASSERT_EQ(netted.state, mrp::MrpRunResult::State::Done) << qPrintable(netted.message);
        const mrp::ExecPlanResult planned = mrp::ExecutablePlans(*dm, c()).Run();
        ASSERT_EQ(planned.state, mrp::ExecPlanResult::State::Done) << qPrintable(planned.message);
    }
    QStringList planCodes(int runId)
    {
        QStringList codes;
        db::Query q = c().query(QStringLiteral("SELECT MRP_PLAN_CODE FROM MRP_PO_Requisition_ALL WHERE MAIN_ID = ? "
                                               "ORDER BY MRP_PLAN_CODE"),
                                {runId});
        while (q.next())
            codes << q.value(0).toString().trimmed();
        return codes;
    }
    int counterAtExtraction = -1;
};

TEST_F(MrpPlanCodes, ASecondRunOnTheSameDayGivesNoCodeTwice)
{
    const QString head = QStringLiteral("MS20260304"); // rule 2 and the day
    const auto counter = [&](const QString& code) { return code.startsWith(head) ? code.mid(head.size()).toInt() : -1; };
    extract(1);
    EXPECT_EQ(counterAtExtraction, 0);
    netAndPlan();
    const QStringList first = planCodes(1);
    ASSERT_EQ(first.size(), 3);
    for (const QString& code : first)
        EXPECT_GT(counter(code), 0) << code.toStdString();
    // The purchase plan took up the second; an order line holds a later code of the day.
    const int lastOfFirst = counter(first.last());
    c().exec(QStringLiteral("UPDATE MRP_PO_Requisition_ALL SET UPDATE_TO_NEXT = 'Y' WHERE MRP_PLAN_CODE = ?"), {first[1]});
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, PR_CODE) VALUES (90, 9, 99, ?)"),
             {QString(head + QStringLiteral("%1").arg(lastOfFirst + 5, 4, 10, QLatin1Char('0')))});

    // Run again from 0, the second run would give the first run's codes again (the kept one
    // among them).
    extract(2);
    EXPECT_EQ(counterAtExtraction, lastOfFirst + 5);
    netAndPlan();
    EXPECT_EQ(planCodes(1), QStringList{first[1]}) << "the requisition taken up is kept";
    const QStringList second = planCodes(2);
    ASSERT_EQ(second.size(), 3);
    for (const QString& code : second)
        EXPECT_GT(counter(code), lastOfFirst + 5) << code.toStdString();

    // Codes of another day, of another form, or too long to be a counter do not count.
    c().exec(QStringLiteral("DELETE FROM PO_LINE_ALL"));
    c().exec(QStringLiteral("UPDATE MRP_PO_Requisition_ALL SET UPDATE_TO_NEXT = 'Y'"));
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, PR_CODE) VALUES "
                            "(91, 9, 99, 'MS202603059999'), (92, 9, 99, 'MS20260304X9999'), (93, 9, 99, 'MS2026030400009999999')"));
    extract(3);
    EXPECT_EQ(counterAtExtraction, counter(second.last()));
}

} // namespace
