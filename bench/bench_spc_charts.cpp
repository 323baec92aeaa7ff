// The quality trend report's control charts on the reference company, with 300,000 reading rows
// of operation inspections: 60 characteristics (each of its own item's operation) of 5,000
// inspected reports each, one reading row of five samples a report, over 60 days. Against a
// plain SELECT of the same rows in the same run on the same database:
//   BM_PlainReadings  the 5,000 reading rows of one characteristic, every column read
//   BM_TrendCharts    the report's "查询" on that characteristic (as the lot trace and the
//                     nonconforming desks open it) and its analysis tab turned to, up to both
//                     charts drawn: the list's first page, the readings loaded with their limits,
//                     the mean-and-range figures and capability, both charts filled and painted
// A chart over other than 5,000 subgroups, or a plain read of other than 5,000 rows, is a fault
// and fails the program.
#include "RefBench.h"
#include "platform/db/Transaction.h"
#include "quality/readings/TfrmQlt_Rpt_StatD.h"
#include <QApplication>
#include <QDateEdit>
#include <QtCharts/QChartView>
#include <QtCharts/QXYSeries>

using namespace tarn;
using bench::Fault;

namespace {

constexpr int Characteristics = 60;
constexpr int Subgroups = 5000;    // reports of each characteristic
constexpr int SpecBase = 96000000; // characteristics, ticket lines and reports of the bench
constexpr int OporBase = SpecBase;
constexpr int ReportBase = SpecBase + 1000;
constexpr int ChartedSpec = SpecBase + 7;
const QDate FirstDay(2024, 3, 1);

std::once_flag prepared;

QString ItemOf(int spec)
{
    return QStringLiteral("SPCITEM%1").arg(spec - SpecBase);
}

void Prepare()
{
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        db::Transaction tx(*conn);
        // Each characteristic on operation T10 of its own item's product routing.
        conn->exec(bench::Numbers() + QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME) SELECT ? + n, 'SPCITEM' || n, '轴' || n FROM s"),
                   {Characteristics, SpecBase});
        conn->exec(bench::Numbers() + QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, Inv_item_id, CODE, NAME, SN_NUM) "
                                                     "SELECT ? + n, ? + n, 'T10', '车', 10 FROM s"),
                   {Characteristics, SpecBase, SpecBase});
        conn->exec(bench::Numbers() + QStringLiteral(
                       "INSERT INTO BOM_PDT_items_Technics_special (id, Inv_item_id, Technics_ID, special_CODE, special_NAME, "
                       "STD_VALUE, LEFT_VALUE, RIGHT_VALUE, AskChkNum) SELECT ? + n, ? + n, ? + n, 'SPC' || n, '外径' || n, 10, "
                       "0.5, 0.5, 5 FROM s"),
                   {Characteristics, SpecBase, SpecBase, SpecBase});
        conn->exec(bench::Numbers() + QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, TYPE) SELECT 'SPC' || n, "
                                                     "'外径' || n, 1 FROM s"),
                   {Characteristics});
        conn->exec(bench::Numbers() + QStringLiteral(
                       "INSERT INTO WIP_TECH_OPOR (id, INV_ITEN_CODE, INV_ITEM_NAME, TechCODE, TechNAME, Equip_CODE, Equip_NAME, "
                       "WIP_CODE) SELECT ? + n, 'SPCITEM' || n, '轴' || n, 'T10', '车', 'M1', '车床', 'SPCWO' || n FROM s"),
                   {Characteristics, OporBase});
        // Report n belongs to characteristic (n - 1) % 60 + 1; each characteristic's reports
        // follow each other over 60 days.
        conn->exec(bench::Numbers() + QStringLiteral(
                                          "INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, OperatorManCode, "
                                          "ActFinishQty, QTY_CHECK_PASSED, NdTechCheck, HasChanged, HaveChecked, Pass_RESULT, "
                                          "CREATION_DATE) SELECT ? + n, ? + (n - 1) % 60 + 1, 0, 'OP1', 5, 5, 'Y', 'Y', 'Y', "
                                          "'PASS', %1 FROM s")
                                          .arg(conn->dialect().addDays(QStringLiteral("?"),
                                                                       QStringLiteral("((n - 1) / 60) * 60.0 / %1").arg(Subgroups))),
                   {Characteristics * Subgroups, ReportBase, OporBase, FirstDay.startOfDay().addSecs(8 * 3600)});
        QString samples, values;
        for (int i = 1; i <= 5; ++i) {
            samples += QStringLiteral(", X%1").arg(i);
            values += QStringLiteral(", 10 + ((n * 7 + %1 * 13) % 21 - 10) * 0.01").arg(i);
        }
        conn->exec(bench::Numbers() + QStringLiteral(
                                          "INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, Tech_spec_ID, chkDate, askChkNum, "
                                          "chkNum%1) SELECT ? + n, d.id, ? + (n - 1) % 60 + 1, d.CREATION_DATE, 5, 5%2 FROM s "
                                          "JOIN WIP_TECH_OPOR_Detail d ON d.id = ? + n")
                                          .arg(samples, values),
                   {Characteristics * Subgroups, ReportBase, SpecBase, ReportBase});
        const bool pg = conn->params().kind == db::Kind::PostgreSQL;
        conn->exec(QStringLiteral("UPDATE WipLineTechChkValues SET Xsum = X1 + X2 + X3 + X4 + X5, XmaxVal = %1(X1, X2, X3, X4, X5), "
                                  "XminVal = %2(X1, X2, X3, X4, X5) WHERE id > ?")
                       .arg(pg ? QStringLiteral("GREATEST") : QStringLiteral("MAX"), pg ? QStringLiteral("LEAST") : QStringLiteral("MIN")),
                   {ReportBase});
        tx.commit();
        // Plans as on a company whose statistics are up to date.
        conn->exec(QStringLiteral("ANALYZE"));
        const long readings = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM WipLineTechChkValues")).toLongLong();
        std::printf("reading rows: %ld, of the charted characteristic: %d\n", readings, Subgroups);
    });
}

void BM_PlainReadings(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long charts = 0;
    for (auto _ : state) {
        const int rows = bench::ReadAll(*conn, QStringLiteral("SELECT * FROM WipLineTechChkValues WHERE Tech_spec_ID = ? ORDER BY id"),
                                        {ChartedSpec});
        if (rows != Subgroups)
            Fault("plain", QStringLiteral("%1 reading rows read").arg(rows));
        ++charts;
    }
    state.counters["charts_per_s"] = benchmark::Counter(double(charts), benchmark::Counter::kIsRate);
}

int PointsOf(QWidget* view)
{
    int points = 0;
    if (auto* v = qobject_cast<QChartView*>(view))
        for (QAbstractSeries* s : v->chart()->series())
            if (auto* xy = qobject_cast<QXYSeries*>(s))
                points = std::max(points, int(xy->count()));
    return points;
}

void BM_TrendCharts(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    quality::TfrmQlt_Rpt_StatD form(s.dm);
    form.resize(1200, 800);
    form.show();
    form.dtFrom->setDate(FirstDay);
    form.dtTo->setDate(FirstDay.addDays(61));
    long charts = 0;
    for (auto _ : state) {
        // As the operator does: the list queried, then the analysis tab turned to, whose chart
        // page draws the charts.
        form.ShowCharacteristic(ItemOf(ChartedSpec), QStringLiteral("T10"), ChartedSpec);
        form.analysisPage->setCurrentWidget(form.chartPage);
        form.showResultPage(form.analysisPage);
        QApplication::processEvents();
        // Painted as the window would show them.
        form.upperChart->grab();
        form.lowerChart->grab();
        if (!form.Computed() || form.Result().k != Subgroups || PointsOf(form.upperChart) < Subgroups)
            Fault("charts", QStringLiteral("charted %1 subgroups, %2 points").arg(form.Result().k).arg(PointsOf(form.upperChart)));
        ++charts;
    }
    state.counters["charts_per_s"] = benchmark::Counter(double(charts), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainReadings", BM_PlainReadings}, {"BM_TrendCharts", BM_TrendCharts}},
         .summary = bench::RatioSummary("the trend report's control charts against a plain SELECT of the same reading rows "
                                        "(same database, same run)",
                                        {{"one characteristic of 5,000 subgroups, 查询 to both charts", "BM_TrendCharts",
                                          "BM_PlainReadings", "charts_per_s"}})});
}
