// The quality reports' figures on both databases: the daily report's rates of the worked
// example, days without a sampled quantity, the period's bounds and calendar days, the
// analysis by department with its unrounded fractions, the per-operation trend; and the
// rounding rules of every rate.
#include "ReportsFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "quality/reports/QualityRates.h"
#include "quality/reports/QualityReports.h"

using namespace tarn;
using namespace tarn::quality;

namespace {

// Each test writes its own rows through the fixture's inspection() and report(), calls one reader
// of QualityReports.h and checks the figures against sums that can be done by hand. A row given no
// time counts on 5 March 2024 at 09:00, so tests that name no time put their rows on that day.
class QualityReportData : public test::ReportsTest {
protected:
    // Lets the expectations name a column by a plain literal. The name is read as Latin-1, so
    // Chinese text may be a value here but not a column name.
    static QVariant at(const db::DataSet& rows, int row, const char* column) { return rows.value(row, QString::fromLatin1(column)); }
    // Both days belong to the period, and the last is counted to its end: a report at 1 April
    // 00:00 is already outside.
    const ReportPeriod march{QDate(2024, 3, 1), QDate(2024, 3, 31)};
};

// A plain TEST without the fixture: the rounding functions are pure arithmetic, so these checks
// need no database and run without one.
TEST(QualityRatesRounding, HalvesAndFractions)
{
    // One input with its result under each rule. The rules part only at a tie: 12.345 is 1234.5
    // hundredths, which goes to the even 1234 (12.34) or away from zero to 1235 (12.35). At 0.135
    // both give 0.14, since 14 is the even neighbour as well as the one farther from zero.
    struct Case {
        double value;
        double even;
        double away;
    };
    // 0.125 has an exact binary form, so it is a true tie; its negative must mirror it, -0.13
    // being away from zero and not merely upwards. 250000 has the size of a PPM figure and must
    // come through unchanged.
    for (const Case& c : {Case{0.125, 0.12, 0.13}, Case{0.135, 0.14, 0.14}, Case{2.0 / 3.0, 0.67, 0.67}, Case{12.345, 12.34, 12.35},
                          Case{-0.125, -0.12, -0.13}, Case{250000, 250000, 250000}}) {
        EXPECT_DOUBLE_EQ(Round2Even(c.value), c.even) << c.value;
        EXPECT_DOUBLE_EQ(Round2Away(c.value), c.away) << c.value;
    }
    // The monitors' pass rate: nothing sampled is 0; the purchase monitor rounds, the others not.
    EXPECT_DOUBLE_EQ(MonitorPassRate(0, 0, 0, true), 0);
    // Two of three sampled pieces are good: 100 * (3 - 1 - 0) / 3 = 66.666..., rounded to 66.67
    // when the last argument is true.
    EXPECT_DOUBLE_EQ(MonitorPassRate(3, 1, 0, true), 66.67);
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so a value rounded to 66.67 would
    // fail here.
    EXPECT_DOUBLE_EQ(MonitorPassRate(3, 1, 0, false), 200.0 / 3.0);
    EXPECT_DOUBLE_EQ(ReadingMean(36, 3), 12);
    // No samples means a mean of 0, not a division by zero.
    EXPECT_DOUBLE_EQ(ReadingMean(0, 0), 0);
}

TEST_F(QualityReportData, DailyTotalsOfTheWorkedExampleAndADayWithNothingSampled)
{
    TARN_REQUIRE_DB();
    // Together the two make 5 March: 150 sent, 20 sampled, 5 reworked, one lot of two passed. The
    // rates expected below all come from these sums.
    inspection({.id = 1, .sent = 100, .sampled = 10});
    inspection({.id = 2, .sent = 50, .sampled = 10, .rework = 5, .result = QStringLiteral("UNPASS")});
    // 7 March: sampled nothing.
    inspection({.id = 3, .time = QDateTime(QDate(2024, 3, 7), QTime(8, 0)), .sent = 20, .sampled = 0, .rework = 2,
                .result = QStringLiteral("UNPASS")});
    // Another type, and a waiting inspection, are not counted.
    inspection({.id = 4, .type = QStringLiteral("SC"), .sent = 999});
    inspection({.id = 5, .time = QDateTime(), .sent = 999});

    // Two rows are expected, 5 and 7 March. A wrongly counted inspection 4 or 5 would show at
    // once, as each brings 999 sent.
    const db::DataSet rows = DailyReceiptTotals(c(), QStringLiteral("PO"), march);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(at(rows, 0, "ReportDay").toDate(), QDate(2024, 3, 5));
    // Defects go over the sampled quantity, not the sent: 5 / 20 is 250000 per million, and 25 per
    // cent in the next line.
    EXPECT_DOUBLE_EQ(at(rows, 0, "PPM").toDouble(), 250000);
    EXPECT_DOUBLE_EQ(at(rows, 0, "UnpassRate").toDouble(), 25);
    // Counted in lots, not pieces: one passed of two.
    EXPECT_DOUBLE_EQ(at(rows, 0, "LotPassRate").toDouble(), 50);
    // The good of the passing over everything sent: 100 / 150, a fraction.
    EXPECT_DOUBLE_EQ(at(rows, 0, "passRate").toDouble(), 0.67);
    EXPECT_DOUBLE_EQ(at(rows, 0, "NUM_SEND").toDouble(), 150);
    EXPECT_DOUBLE_EQ(at(rows, 0, "BadNum").toDouble(), 5);
    // On 7 March 2 pieces are reworked with 0 sampled, so a rate that divided without a guard
    // would fail or come out empty; each rate has to read as 0.
    for (const char* rate : {"PPM", "passRate", "UnpassRate", "LotPassRate"})
        EXPECT_DOUBLE_EQ(at(rows, 1, rate).toDouble(), 0) << rate;

    // The trend report leaves that day's defect rate empty, its lot pass rate 0.
    c().exec(QStringLiteral("UPDATE Qlt_Check_inWH SET CHECK_TYPE = 'WIP' WHERE ID <= 3"));
    // TrendDays takes a period but no receipt type, so inspections 1 to 3 were turned to WIP just
    // before. The days and sums stay those of the worked example, and the first day again gives
    // 25.
    const db::DataSet trend = TrendDays(c(), march);
    ASSERT_EQ(trend.rowCount(), 2);
    EXPECT_DOUBLE_EQ(at(trend, 0, "UnpassRate").toDouble(), 25);
    EXPECT_TRUE(at(trend, 1, "UnpassRate").isNull());
    EXPECT_DOUBLE_EQ(at(trend, 1, "lotPassRate").toDouble(), 0);
}

TEST_F(QualityReportData, PeriodRunsFromTheFirstDayToTheLastDayWholeAndGroupsByCalendarDate)
{
    TARN_REQUIRE_DB();
    const QDate first(2024, 3, 1);
    // One second before the period, 29 February 23:59:59. With inspection 5, at midnight after the
    // last day, it marks the two outer edges; 2 and 4 sit just inside them.
    inspection({.id = 1, .time = QDateTime(first.addDays(-1), QTime(23, 59, 59))});
    inspection({.id = 2, .time = QDateTime(first, QTime(0, 0))});
    // Shares its day of the month with inspection 2, so grouping by day number alone would merge
    // the two into one row.
    inspection({.id = 3, .time = QDateTime(QDate(2024, 4, 1), QTime(12, 0))});
    inspection({.id = 4, .time = QDateTime(QDate(2024, 4, 30), QTime(23, 59, 59))});
    inspection({.id = 5, .time = QDateTime(QDate(2024, 5, 1), QTime(0, 0))});
    const ReportPeriod period{first, QDate(2024, 4, 30)};

    // 1 March and 1 April are two days; the last day is counted whole, the day after is not.
    const db::DataSet totals = DailyReceiptTotals(c(), QStringLiteral("PO"), period);
    // Collected in the order the rows arrive, so the comparison also checks that the days come in
    // ascending order.
    QStringList days;
    for (int r = 0; r < totals.rowCount(); ++r)
        days << at(totals, r, "ReportDay").toDate().toString(Qt::ISODate);
    EXPECT_EQ(days, (QStringList{QStringLiteral("2024-03-01"), QStringLiteral("2024-04-01"), QStringLiteral("2024-04-30")}));

    // The details cover the same period.
    const ReportStatement details = DailyReceiptDetails(QStringLiteral("PO"), period);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM (%1) x ORDER BY ID").arg(details.select), details.values),
              (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
}

TEST_F(QualityReportData, AnalysisCountsOnlyOrdersWithADepartmentInUnroundedFractions)
{
    TARN_REQUIRE_DB();
    // Inspections 1 to 3 make up the department's figures: 90 sent, 9 sampled, 1 reworked, two
    // lots of three passed. A reason is given to 1 and 2 but not to 3, which matters for the
    // grouping by reason.
    inspection({.id = 1, .type = QStringLiteral("WIP"), .sent = 30, .sampled = 3, .reason = QStringLiteral("尺寸")});
    inspection({.id = 2, .type = QStringLiteral("WIP"), .sent = 30, .sampled = 3, .rework = 1, .result = QStringLiteral("UNPASS"),
                .reason = QStringLiteral("尺寸")});
    inspection({.id = 3, .type = QStringLiteral("WIP"), .sent = 30, .sampled = 3, .result = QStringLiteral("PASS")});
    // The order of this one has no department.
    inspection({.id = 4, .type = QStringLiteral("WIP"), .sent = 500, .sampled = 50, .rework = 50, .result = QStringLiteral("UNPASS"),
                .mainLine = 51, .reason = QStringLiteral("尺寸")});

    const db::DataSet byDept = AnalysisRows(c(), AnalysisGroup::Department, march);
    // Inspection 4 forms no group of its own and adds nothing to D03; counted there, it would
    // raise the 90 sent to 590.
    ASSERT_EQ(byDept.rowCount(), 1);
    EXPECT_EQ(at(byDept, 0, "GroupCode").toString(), QStringLiteral("D03"));
    EXPECT_EQ(at(byDept, 0, "GroupName").toString(), QStringLiteral("机加车间"));
    EXPECT_EQ(at(byDept, 0, "UNIT_OF_ISSUE").toString(), QStringLiteral("PCS"));
    EXPECT_DOUBLE_EQ(at(byDept, 0, "NUM_SEND").toDouble(), 90);
    // A fraction of 1, not a percentage, and unrounded: 0.67 would fail. The defect rate after it
    // is 1 reworked of 9 sampled.
    EXPECT_DOUBLE_EQ(at(byDept, 0, "LotPassRate").toDouble(), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(at(byDept, 0, "UnformRate").toDouble(), 1.0 / 9.0);
    // SQLite has no date type of its own, so the value passes through db::ToDateTime before it is
    // compared as a time.
    EXPECT_EQ(db::ToDateTime(at(byDept, 0, "LastCheck")), QDateTime(QDate(2024, 3, 5), QTime(9, 0)));

    const db::DataSet byReason = AnalysisRows(c(), AnalysisGroup::Reason, march);
    // Inspection 3 has a group to itself at row 0 and the given reason follows at row 1. That
    // group sums 30 + 30 = 60; inspection 4 carries the same reason but is left out here too, or
    // the sum would be 560.
    ASSERT_EQ(byReason.rowCount(), 2);
    EXPECT_EQ(at(byReason, 1, "GroupCode").toString(), QStringLiteral("尺寸"));
    EXPECT_DOUBLE_EQ(at(byReason, 1, "NUM_SEND").toDouble(), 60);
}

TEST_F(QualityReportData, OperationTrendLeavesOutNothingProcessedAndRatesOverProcessed)
{
    TARN_REQUIRE_DB();
    // Reports 1 and 3 belong to T10 at different hours of one day and must fall into one row: 6
    // processed, 3 passed, 1 conceded, 1 reworked. The shares are therefore 3 / 6 = 50 and 1 / 6 =
    // 16.67.
    report({.id = 1, .finished = 3, .passed = 2, .rework = 1});
    report({.id = 2, .finished = 0, .passed = 0});
    report({.id = 3, .time = QDateTime(QDate(2024, 3, 5), QTime(15, 0)), .finished = 3, .passed = 1, .concession = 1, .workScrap = 0.5,
            .ownScrap = 0.5});
    report({.id = 4, .tech = QStringLiteral("T20"), .finished = 8, .passed = 7, .materialScrap = 1});

    // An empty operation code means every operation.
    const db::DataSet all = OperationTrend(c(), march, {});
    ASSERT_EQ(all.rowCount(), 2);
    EXPECT_EQ(at(all, 0, "TechCODE").toString(), QStringLiteral("T10"));
    EXPECT_DOUBLE_EQ(at(all, 0, "ActFinishQty").toDouble(), 6);
    EXPECT_DOUBLE_EQ(at(all, 0, "pass_V").toDouble(), 50);
    EXPECT_DOUBLE_EQ(at(all, 0, "QTY_CONCESSION_V").toDouble(), 16.67);
    EXPECT_DOUBLE_EQ(at(all, 0, "ReclaimNum_V").toDouble(), 16.67);
    EXPECT_DOUBLE_EQ(at(all, 0, "QtyChkErr_V").toDouble(), 16.67);
    // T20 is the second row: its one piece of material scrap over 8 processed is 12.5.
    EXPECT_DOUBLE_EQ(at(all, 1, "ScrapNum_V").toDouble(), 12.5);

    // The blanks around the code are trimmed before it is compared.
    const db::DataSet one = OperationTrend(c(), march, QStringLiteral(" T20 "));
    ASSERT_EQ(one.rowCount(), 1);
    EXPECT_EQ(at(one, 0, "TechCODE").toString(), QStringLiteral("T20"));
    // The detail list keeps the same rule as the summary: report 2, with nothing processed, is
    // missing from it.
    const ReportStatement reports = OperationReports(c().dialect(), march, {});
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM (%1) x ORDER BY ID").arg(reports.select), reports.values),
              (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
}

TEST_F(QualityReportData, ProcessTabTotalsPerDay)
{
    TARN_REQUIRE_DB();
    // A concession counts as passed: 3 + 1 from this report and 4 from the next give the PassCt of
    // 8, out of 5 + 4 = 9 finished.
    report({.id = 1, .finished = 5, .passed = 3, .concession = 1});
    report({.id = 2, .finished = 4, .passed = 4});
    // The first instant after March; included, it would add a second day.
    report({.id = 3, .time = QDateTime(QDate(2024, 4, 1), QTime(0, 0)), .finished = 9, .passed = 9});
    const db::DataSet totals = DailyProcessTotals(c(), march);
    ASSERT_EQ(totals.rowCount(), 1);
    EXPECT_DOUBLE_EQ(at(totals, 0, "tatalCT").toDouble(), 9);
    EXPECT_DOUBLE_EQ(at(totals, 0, "PassCt").toDouble(), 8);
    const ReportStatement details = DailyProcessDetails(c().dialect(), march);
    // rows() joins the columns of a record with a slash, hence "1/T10".
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, TechCODE FROM (%1) x ORDER BY ID").arg(details.select), details.values),
              (QStringList{QStringLiteral("1/T10"), QStringLiteral("2/T10")}));
}

// A report an older version left with no time, or (SQLite) with one kept as a text that names
// none ("12/20") or names a day in another form ("2024-03-5"), lies in no period: as a text the
// last one falls inside March. Each reader of the period leaves them out.
TEST_F(QualityReportData, AReportWhoseTimeIsNoneOrAKeptTextLiesInNoPeriod)
{
    TARN_REQUIRE_DB();
    // Only report 1 gets a time. Each report finishes 2, so a total of 2 below means that none of
    // the others slipped in.
    for (int id : {1, 2, 3, 4})
        report({.id = id, .time = id == 1 ? QDateTime(QDate(2024, 3, 5), QTime(9, 0)) : QDateTime(), .finished = 2, .passed = 2});
    // SQLite stores a text in a date column as it stands. On the other database reports 3 and 4
    // simply stay without a time, so the same expectations hold for both.
    if (test::CurrentKind() == db::Kind::SQLite) {
        c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET CREATION_DATE = '12/20' WHERE ID = 3"));
        // Compared as text this lies after '2024-03-01' and before '2024-04-01', so a plain
        // comparison of strings would count it in March.
        c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET CREATION_DATE = '2024-03-5 9:00' WHERE ID = 4"));
    }
    const struct {
        const char* reader;
        ReportStatement statement;
    } lists[] = {{"daily details", DailyProcessDetails(c().dialect(), march)},
                 {"operation reports", OperationReports(c().dialect(), march, {})}};
    for (const auto& l : lists) {
        // Both readers go through the same assertion; the trace tells which one failed.
        SCOPED_TRACE(l.reader);
        EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM (%1) x ORDER BY ID").arg(l.statement.select), l.statement.values),
                  QStringList{QStringLiteral("1")});
    }
    const db::DataSet totals = DailyProcessTotals(c(), march);
    ASSERT_EQ(totals.rowCount(), 1);
    EXPECT_DOUBLE_EQ(at(totals, 0, "tatalCT").toDouble(), 2);
    const db::DataSet trend = OperationTrend(c(), march, {});
    ASSERT_EQ(trend.rowCount(), 1);
    EXPECT_DOUBLE_EQ(at(trend, 0, "ActFinishQty").toDouble(), 2);
}

} // namespace
