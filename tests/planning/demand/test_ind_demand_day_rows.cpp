// The requested day of an independent demand typed in its header, on both databases: a text
// that is no day is refused with a word whose example the row takes; the window, whose close
// drops what was not applied, closes on a text it would refuse without saying a refusal.
#include "../../kit/KitFixture.h"
#include "OpenedForm.h"
#include "PlanFixture.h"
#include "planning/demand/TfrmInddemand.h"
#include "platform/db/Query.h"
#include "platform/ui/RowInspector.h"
#include <QLineEdit>
#include <QTest>

using namespace tarn;

namespace {

class IndDemandDayRows : public test::PlanTest {};

TEST_F(IndDemandDayRows, TheRequestedDayIsRefusedWithADayAndTheCloseDropsWithoutAWord)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanEdit(true);
    test::OpenedForm<planning::TfrmInddemand> form(*dm);
    form.resize(1200, 760);
    form.show();
    ASSERT_TRUE(form.newDocument());
    auto* day = qobject_cast<QLineEdit*>(form.inspector()->editor(QStringLiteral("DATE_REQUESTED_CURRENT")));
    ASSERT_NE(day, nullptr);
    const auto type = [day](const QString& text) {
        day->setFocus();
        day->selectAll();
        QTest::keyClicks(day, text);
        QTest::keyClick(day, Qt::Key_Return);
    };
    op.clear();
    type(QStringLiteral("2024-03-05 14:30"));
    ASSERT_EQ(op.texts(), QStringList{QStringLiteral("要求日期：") + msg("FormKit", "MSG_NotADay")});
    EXPECT_TRUE(day->text().isEmpty()) << "the day before is shown again";
    // The example said is a day this row takes.
    EXPECT_TRUE(op.lastText().contains(QStringLiteral("2026-12-16")));
    EXPECT_FALSE(op.lastText().contains(QStringLiteral("09:45")));
    op.clear();
    type(QStringLiteral("2026-12-16"));
    EXPECT_TRUE(op.texts().isEmpty());
    ASSERT_TRUE(form.saveDocument()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT DATE_REQUESTED_CURRENT FROM OM_So_Headers WHERE ORDER_TYPE = 2"))),
              QDateTime(QDate(2026, 12, 16), QTime(0, 0)));

    // Closed while a text it would refuse is still typed: closed, nothing said, nothing written.
    ASSERT_TRUE(form.editDocument());
    day->setFocus();
    day->selectAll();
    QTest::keyClicks(day, QStringLiteral("2024-02-30"));
    op.clear();
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT DATE_REQUESTED_CURRENT FROM OM_So_Headers WHERE ORDER_TYPE = 2"))),
              QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
}

} // namespace
