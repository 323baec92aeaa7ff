// The incoming-quality monitor's trend on both databases: an inspection whose first rows hold
// only a serial or a note (kept since such rows are stored) charts its first reading row's
// characteristic.
#include "OpenedForm.h"
#include "ReportsFixture.h"
#include "platform/ui/GridView.h"
#include "quality/monitors/TfrmQINPOCTRL.h"
#include <QTabWidget>

using namespace tarn;
using namespace tarn::quality;

namespace {

class MonitorTrendReading : public test::ReportsTest {};

TEST_F(MonitorTrendReading, TheTrendTakesTheFirstRowThatIsAReading)
{
    TARN_REQUIRE_DB();
    inspection({.id = 1});
    inspection({.id = 2, .time = QDateTime(QDate(2024, 3, 6), QTime(9, 0))});
    // Before the reading: a row of a serial alone and a row of a note alone.
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH_detail (id, MAIN_ID, PdtNo) VALUES (8, 1, 'SN-0001')"));
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH_detail (id, MAIN_ID, CODE, DESCRIPTION) VALUES (9, 1, '  ', '外观良好')"));
    reading(11, 1, QStringLiteral("WJ"), {10, 12});
    reading(12, 2, QStringLiteral("WJ"), {14});
    test::OpenedForm<TfrmQINPOCTRL> form(*dm);
    form.pages()->setCurrentWidget(form.trendPage);
    form.grid()->setCurrentSourceRow(form.rowOfKey(1));
    form.showTrend(form.rowOfKey(1));
    ASSERT_EQ(form.trendRows().rowCount(), 2);
    EXPECT_EQ(form.trendRows().value(0, QStringLiteral("CODE")).toString().trimmed(), QStringLiteral("WJ"));
    EXPECT_DOUBLE_EQ(form.trendRows().value(0, QStringLiteral("Vt")).toDouble(), 11);
    EXPECT_DOUBLE_EQ(form.trendRows().value(1, QStringLiteral("Vt")).toDouble(), 14);
}

} // namespace
