// The demo company's inspections for the quality reports on both databases: three months of
// each receipt type with readings, some below the monitors' limit, handled and demanded,
// and inspected completion reports with their readings (a measured one with its extremes and
// sum); only once.
#include "DemoDayPin.h"
#include "DemoQualityReports.h"
#include "DemoSteps.h"
#include "DmTest.h"
#include "platform/db/Query.h"
#include "quality/reports/QualityReports.h"

using namespace tarn;

namespace {

class QualityReportDemo : public test::DmTest {
protected:
    int value(const QString& sql) { return c().scalar(sql).toInt(); }
};

TEST_F(QualityReportDemo, ThreeMonthsOfInspectionsOfEveryTypeHandledAndDemanded)
{
    TARN_REQUIRE_DB();
    AddDemoCompany(c());
    const QString ours = QStringLiteral(" FROM Qlt_Check_inWH WHERE DOC_CODE_CHECK LIKE 'QR-%'");
    const int inspections = value(QStringLiteral("SELECT COUNT(*)") + ours);
    for (const char* type : {"PO", "SC", "WIP"})
        EXPECT_GE(value(QStringLiteral("SELECT COUNT(*)") + ours + QStringLiteral(" AND CHECK_TYPE = '%1'").arg(QString::fromLatin1(type))), 40)
            << type;
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*)") + ours + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM Qlt_Check_inWH_detail d "
                                                                              "WHERE d.MAIN_ID = Qlt_Check_inWH.ID)")),
              0)
        << "every inspection has readings";
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*)") + ours + QStringLiteral(" AND 100 * (NUM_CHECK - NUM_ReWork - NUM_blank_out) < 95 * NUM_CHECK")), 0);
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*)") + ours + QStringLiteral(" AND DutyMoniType <> ''")), 0) << "handled";
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*)") + ours + QStringLiteral(" AND AuditAskType <> ''")), 0) << "demanded";
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_Detail d WHERE d.ActFinishQty > 0 AND EXISTS "
                                   "(SELECT 1 FROM Qlt_Check_TechFNCH r WHERE r.Main_id = d.ID)")),
              20)
        << "inspected reports with readings";
    // The reports find them: the last month has days of every type.
    const QDate last = db::ToDateTime(c().scalar(QStringLiteral("SELECT MAX(CHECK_TIME)") + ours)).date();
    const quality::ReportPeriod month{last.addDays(-30), last};
    for (const char* type : {"PO", "SC", "WIP"})
        EXPECT_GE(quality::DailyReceiptTotals(c(), QString::fromLatin1(type), month).rowCount(), 10) << type;
    EXPECT_GE(quality::OperationTrend(c(), month, {}).rowCount(), 5);
    // Every measured reading keeps its largest, smallest and sum of samples, as the inspection
    // writes them (the completion inspection window shows 最大值 and 最小值 from them).
    const QString measured = QStringLiteral(" FROM WipLineTechChkValues v JOIN BOM_PDT_items_Technics_special s ON s.id = v.Tech_spec_ID "
                                            "JOIN BAS_Check_special k ON k.CODE = s.special_CODE WHERE k.TYPE = 1 AND v.chkNum = 3");
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*)") + measured), 20);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*)") + measured +
                    QStringLiteral(" AND (v.XmaxVal IS NULL OR v.XminVal IS NULL OR v.Xsum IS NULL OR ABS(v.Xsum - v.X1 - v.X2 - v.X3) > 1e-9 "
                                   "OR v.XmaxVal < v.X1 OR v.XmaxVal < v.X2 OR v.XmaxVal < v.X3 OR v.XminVal > v.X1 "
                                   "OR v.XminVal > v.X2 OR v.XminVal > v.X3 OR (v.XmaxVal <> v.X1 AND v.XmaxVal <> v.X2 AND v.XmaxVal <> v.X3) "
                                   "OR (v.XminVal <> v.X1 AND v.XminVal <> v.X2 AND v.XminVal <> v.X3))")),
              0);

    AddDemoQualityReports(c());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*)") + ours), inspections) << "only once";
}

} // namespace
