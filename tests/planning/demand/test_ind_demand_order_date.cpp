// The order date of an independent demand is typed in its header, on both databases: a day and
// time read as the grid's date cells read it and stored in the form the queries compare; any
// other text refused with its word, the date before kept, and a save with it refused stopped.
#include "../../kit/KitFixture.h"
#include "OpenedForm.h"
#include "PlanFixture.h"
#include "planning/demand/TfrmInddemand.h"
#include "platform/db/Query.h"
#include "platform/ui/RowInspector.h"
#include <QLineEdit>

using namespace tarn;

namespace {

class IndDemandOrderDate : public test::PlanTest {};

TEST_F(IndDemandOrderDate, TheOrderDateIsTypedInTheHeader)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<planning::TfrmInddemand> form(*dm);
    form.resize(1200, 760);
    form.show();
    ASSERT_TRUE(form.newDocument());
    ui::RowInspector& header = *form.inspector();
    const QString made = header.fieldText(QStringLiteral("DATE_ORDERED"));
    EXPECT_FALSE(made.isEmpty()) << "a new demand is ordered on the session's day";
    op.clear();
    EXPECT_FALSE(header.setFieldText(QStringLiteral("DATE_ORDERED"), QStringLiteral("10.5.2024")));
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("下单日期：") + msg("FormKit", "MSG14")});
    EXPECT_EQ(header.fieldText(QStringLiteral("DATE_ORDERED")), made);
    ASSERT_TRUE(header.setFieldText(QStringLiteral("DATE_ORDERED"), QStringLiteral("2024/5/10")));
    ASSERT_TRUE(form.saveDocument()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT DATE_ORDERED FROM OM_So_Headers WHERE ORDER_TYPE = 2"))),
              QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
}

// A date still being typed when "保存" is pressed is read first: refused, it is said once and
// nothing is saved (no MSG02, the window stays open).
TEST_F(IndDemandOrderDate, ARefusedOrderDateStopsTheSave)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<planning::TfrmInddemand> form(*dm);
    form.resize(1200, 760);
    form.show();
    ASSERT_TRUE(form.newDocument());
    ASSERT_TRUE(form.saveDocument()) << op.texts().join(QLatin1Char('|')).toStdString();
    const QVariant saved = c().scalar(QStringLiteral("SELECT DATE_ORDERED FROM OM_So_Headers WHERE ORDER_TYPE = 2"));
    ASSERT_TRUE(form.editDocument());
    ui::RowInspector& header = *form.inspector();
    ASSERT_TRUE(header.setFieldText(QStringLiteral("COMMENT"), QStringLiteral("备货")));
    qobject_cast<QLineEdit*>(header.editor(QStringLiteral("DATE_ORDERED")))->setText(QStringLiteral("10.5.2024"));
    op.clear();
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("下单日期：") + msg("FormKit", "MSG14")});
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isEditing());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT DATE_ORDERED FROM OM_So_Headers WHERE ORDER_TYPE = 2")), saved);
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT COMMENT FROM OM_So_Headers WHERE ORDER_TYPE = 2")).toString().isEmpty());
}

} // namespace
