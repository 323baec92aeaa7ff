// The quality flow on the demo company, as admin: the report the demo's inspection saved as
// nonconforming waits at the quality staff's desk with its readings; a sample out of limits
// corrected there is written with the row's figures, the case goes on to the quality manager,
// who finds it on his desk with the one submitted before and accepts it.
#include "DemoFlowFixture.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "quality/nonconform/NonconformingReadings.h"
#include "quality/nonconform/TfrmQTECHCTRL.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace tarn;

namespace {

using QualityDesk = test::DemoFlowTest;

TEST_F(QualityDesk, AdminCorrectsASampleOfTheWaitingReportAndTheManagerAcceptsIt)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(LogIn(QStringLiteral("admin")));
    auto* staff = Open<quality::TfrmQTECHCTRL>(QStringLiteral("QTECHCTRL"));
    ASSERT_NE(staff, nullptr);
    Settle();
    ASSERT_GE(staff->rowCount(), 1) << "a nonconforming report waits on the quality staff's desk";
    staff->grid()->setCurrentSourceRow(0);
    Settle();
    const int report = staff->keyOfRow(0).toInt();
    const auto column = [this, report](const char* field) {
        return c().scalar(QStringLiteral("SELECT %1 FROM WIP_TECH_OPOR_Detail WHERE id = ?").arg(QString::fromLatin1(field)), {report});
    };
    EXPECT_EQ(column("NdTechCheck").toString().trimmed(), QStringLiteral("Y")) << "an operation that requires inspection";
    EXPECT_EQ(column("HaveChecked").toString().trimmed(), QStringLiteral("Y"));
    EXPECT_GE(column("ReclaimNum").toDouble() + column("QtyChkErr").toDouble() + column("ScrapNum").toDouble()
                  + column("QYT_ErrOther").toDouble(),
              1.0)
        << "the bad sample is matched by a reject";

    // The failed characteristic and its sample out of limits.
    ui::PagedQueryModel* readings = staff->detailModel();
    ASSERT_NE(readings, nullptr);
    const auto value = [readings](int row, const QString& field) { return readings->value(row, field); };
    int failed = -1;
    for (int r = 0; r < readings->rowCount() && failed < 0; ++r)
        if (value(r, QStringLiteral("ChkResult")).toString() == QLatin1String("NG"))
            failed = r;
    ASSERT_GE(failed, 0) << "the readings show the failed characteristic";
    const double low = value(failed, QStringLiteral("stdMin")).toDouble();
    const double high = value(failed, QStringLiteral("stdMax")).toDouble();
    const double standard = value(failed, QStringLiteral("STD_VALUE")).toDouble();
    QString sample;
    for (const QString& x : quality::NonconformingReadings::SampleFields()) {
        const QVariant v = value(failed, x);
        if (!v.isNull() && (v.toDouble() > high || (v.toDouble() > 0 && v.toDouble() < low))) {
            sample = x;
            break;
        }
    }
    ASSERT_FALSE(sample.isEmpty());
    const QVariant readingId = value(failed, QStringLiteral("id"));

    // The inspector misread it: typed in the grid, it is written before the button acts.
    QApplication::setActiveWindow(staff->window());
    ui::GridView* grid = staff->detailGrid();
    grid->setFocus();
    grid->setCurrentSourceRow(failed);
    grid->edit(grid->model()->index(grid->viewRow(failed), readings->columnOf(sample)));
    auto* typing = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(typing, nullptr);
    typing->setText(QString::number(standard, 'f', 3));
    QTest::mouseClick(staff->btnSubmit, Qt::LeftButton);
    Settle();
    const auto reading = [this, &readingId](const QString& field) {
        return c().scalar(QStringLiteral("SELECT %1 FROM WipLineTechChkValues WHERE id = ?").arg(field), {readingId}).toDouble();
    };
    EXPECT_NEAR(reading(sample), standard, 1e-9);
    EXPECT_LE(reading(QStringLiteral("XmaxVal")), high) << "the row's figures follow the corrected sample";
    EXPECT_EQ(column("Pass_RESULT").toString().trimmed(), QStringLiteral("UP"));
    EXPECT_EQ(column("AudiType").toString().trimmed(), QStringLiteral("UP"));

    // The manager's desk: the demo's submitted report and this one; accepted, it counts.
    auto* manager = Open<quality::TfrmQTECHCTRL_A>(QStringLiteral("QTECHCTRLA"));
    ASSERT_NE(manager, nullptr);
    Settle();
    ASSERT_GE(manager->rowCount(), 2);
    const int row = manager->rowOfKey(report);
    ASSERT_GE(row, 0);
    manager->grid()->setCurrentSourceRow(row);
    QTest::mouseClick(manager->btnAccept, Qt::LeftButton);
    Settle();
    EXPECT_EQ(column("Pass_RESULT").toString().trimmed(), QStringLiteral("PASS"));
    EXPECT_EQ(column("QltAdtType").toString().trimmed(), QStringLiteral("PASS"));
    EXPECT_LT(manager->rowOfKey(report), 0);
}

} // namespace
