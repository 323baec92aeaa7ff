// The operator's name on the order-management plans and master schedules, on both databases:
// a login name of the full 50 characters is stored whole on the headers and the edited plan
// lines, also after the step that widened the columns has run over existing rows.
#include "MpsFixture.h"
#include "planning/demand/TMpsPlanData.h"
#include "planning/demand/TOmPlanData.h"
#include "planning/demand/TOmPlanDocs.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Schema.h"

using namespace tarn;

namespace {

// As wide as USER_NAME: 50 characters, none of them ASCII.
const QString LongLoginName = QString(49, u'张') + QStringLiteral("三");

// Adds readers for single values, whole rows and indexes to the master-schedule fixture, so that
// stored names and neighbouring columns can be compared as text.
class PlanOperatorNames : public test::MpsTest {
protected:
    QString value(const QString& sql, const QVariantList& values = {})
    {
        return c().scalar(sql, values).toString();
    }
    // The cells of the first row, joined by '/'.
    QString cells(const QString& sql)
    {
        // Gives an empty string when there is no row, so a lost row fails against the expected
        // text. NULL also turns into empty text, and numbers are compared in their text form, such
        // as 1.5.
        db::Query q = c().query(sql);
        if (!q.next())
            return {};
        QStringList out;
        for (int i = 0; i < q.record().count(); ++i)
            out << q.value(i).toString();
        return out.join(u'/');
    }
    bool indexExists(const QString& name)
    {
        // PostgreSQL folds unquoted names to lower case, so both sides are lowered there. SQLite
        // keeps the name as written, and the comparison is exact.
        const QString sql = c().dialect().isPostgres()
                                ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE LOWER(indexname) = LOWER(?)")
                                : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
        return c().scalar(sql, {name}).toInt() > 0;
    }
};

TEST_F(PlanOperatorNames, AFullLoginNameIsStoredWhole)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetUserName(LongLoginName);
    // The declared width is checked for all four columns first. SQLite does not enforce a declared
    // length, so storing a long name there would not prove that the column is wide enough.
    for (const auto& [table, column] : {std::pair{"OM_SCHEDULE_MAIN", "CREATED_BY_NAME"},
                                        std::pair{"OM_SCHEDULE_ITEMS", "CHANGE_BY_NAME"},
                                        std::pair{"MPS_MAIN_PLAN", "CREATED_BY_NAME"},
                                        std::pair{"MPS_MAIN_PLAN_ITEMS", "CHANGE_BY_NAME"}}) {
        const auto fact = c().columnFacts().column(QString::fromLatin1(table), QString::fromLatin1(column));
        ASSERT_TRUE(fact.has_value()) << table << "." << column;
        EXPECT_EQ(fact->maxLength, 50) << table << "." << column;
    }

    // A generated plan names its maker.
    dm->GlobalParams().SetOmPlanFlag(true);
    // There is no demand in this test. The header is made all the same, and it is the header that
    // carries the maker's name.
    const auto generated = planning::TOmPlanData(*dm).Generate(QStringLiteral("0"), true);
    ASSERT_GT(generated.planId, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT CREATED_BY_NAME FROM OM_SCHEDULE_MAIN WHERE id = ?"), {generated.planId}),
              LongLoginName);

    // An edited line of the submitted plan names who edited it.
    item(1, QStringLiteral("P1"));
    plan(20);
    planLine(201, 20, 1, 30, QDate(2026, 3, 16));
    planning::TOmPlanDocs docs(*dm);
    docs.load(20);
    ASSERT_EQ(docs.lines().rowCount(), 1);
    // The quantity goes from 30 to 35 because the editor's name is expected on a line that was
    // changed. The name is not set here, so it must come from the save.
    docs.lines().setValue(0, QStringLiteral("SCHEDULE_QUANTITY"), 35);
    docs.save();
    EXPECT_EQ(value(QStringLiteral("SELECT CHANGE_BY_NAME FROM OM_SCHEDULE_ITEMS WHERE ID = 201")), LongLoginName);

    // The master schedule made from it names its maker; its lines hold the name too.
    const auto made = planning::TMpsPlanData(*dm).Create();
    ASSERT_EQ(made.state, planning::TMpsPlanData::Created::Done) << made.message.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT CREATED_BY_NAME FROM MPS_MAIN_PLAN WHERE ID = ?"), {made.scheduleId}),
              LongLoginName);
    // Written directly, since the point is whether the column holds all 50 characters, not which
    // action fills it.
    c().exec(QStringLiteral("UPDATE MPS_MAIN_PLAN_ITEMS SET CHANGE_BY_NAME = ? WHERE MAIN_ID = ?"),
             {LongLoginName, made.scheduleId});
    EXPECT_EQ(value(QStringLiteral("SELECT CHANGE_BY_NAME FROM MPS_MAIN_PLAN_ITEMS WHERE MAIN_ID = ?"), {made.scheduleId}),
              LongLoginName);
}

TEST_F(PlanOperatorNames, TheWideningStepKeepsRowsDefaultsAndIndexes)
{
    TARN_REQUIRE_DB();
    item(1, QStringLiteral("P1"));
    plan(3);
    // Values that differ from the defaults are set in the widened columns and in their neighbours,
    // so a column lost, swapped or reset by the step would show.
    c().exec(QStringLiteral("UPDATE OM_SCHEDULE_MAIN SET CREATED_BY_NAME = 'li', COMMENT = '备注' WHERE id = 3"));
    planLine(31, 3, 1, 12, QDate(2026, 3, 16), 2);
    c().exec(QStringLiteral("UPDATE OM_SCHEDULE_ITEMS SET CHANGE_BY_NAME = 'wang', refValue32 = 1.5 WHERE ID = 31"));
    schedule(4, QStringLiteral("Y"), QStringLiteral("N"));
    // The line key 31 is used again on purpose: plan lines and schedule lines are separate tables
    // and must not be mixed up.
    c().exec(QStringLiteral("INSERT INTO MPS_MAIN_PLAN_ITEMS (ID, MAIN_ID, INV_ITEM_ID, PLAN_QUANTITY, DATE_CHANGE_QUANTITY, "
                            "CHANGE_BY_NAME, urgentNeed) VALUES (31, 4, 1, 12, -2, 'zhao', 'Y')"));

    // The step runs again over the rows, as an upgrade of an older database runs it.
    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module LIKE '%tarn_planning' AND step = 16"));
    // With its record deleted, step 16 counts as not yet run. The result 1 says that this step
    // alone was repeated.
    EXPECT_EQ(db::SchemaInstaller(c()).upgrade(), 1);
    // The column facts may have been read before the step, so they are dropped and later reads see
    // the widened columns.
    c().columnFacts().clear();

    EXPECT_EQ(cells(QStringLiteral("SELECT CREATED_BY_NAME, COMMENT, CAN_UPDATE_TO_MRP FROM OM_SCHEDULE_MAIN WHERE id = 3")),
              QStringLiteral("li/备注/Y"));
    // The 2 is the changed quantity given to planLine. It and the reference value must survive
    // along with the name.
    EXPECT_EQ(cells(QStringLiteral("SELECT CHANGE_BY_NAME, SCHEDULE_QUANTITY, CHANGE_QUANTITY, refValue32 FROM OM_SCHEDULE_ITEMS "
                                   "WHERE ID = 31")),
              QStringLiteral("wang/12/2/1.5"));
    EXPECT_EQ(cells(QStringLiteral("SELECT CAN_UPDATE_TO_MRP, Has_Change_Other FROM MPS_MAIN_PLAN WHERE ID = 4")),
              QStringLiteral("Y/N"));
    EXPECT_EQ(cells(QStringLiteral("SELECT CHANGE_BY_NAME, DATE_CHANGE_QUANTITY, urgentNeed FROM MPS_MAIN_PLAN_ITEMS "
                                   "WHERE MAIN_ID = 4 AND ID = 31")),
              QStringLiteral("zhao/-2/Y"));
    // An index disappears with its table, so a step that rebuilds a table has to create its
    // indexes again. All five are looked up by name.
    for (const char* index : {"IX_OM_SCHEDULE_MAIN_state", "IX_OM_SCHEDULE_ITEMS_MAIN", "IX_OM_SCHEDULE_ITEMS_SOURCE",
                              "IX_MPS_MAIN_PLAN_state", "IX_MPS_MAIN_PLAN_ITEMS_MAIN"})
        EXPECT_TRUE(indexExists(QString::fromLatin1(index))) << index;

    // The defaults the forms rely on, the keys, and the whole name.
    c().exec(QStringLiteral("INSERT INTO OM_SCHEDULE_ITEMS (ID, MAIN_ID, CHANGE_BY_NAME) VALUES (32, 3, ?)"), {LongLoginName});
    // Columns left out here must be filled by their defaults: N for a schedule not yet taken, and
    // 0 for the changed quantities of its lines.
    c().exec(QStringLiteral("INSERT INTO MPS_MAIN_PLAN (ID, CREATED_BY_NAME) VALUES (5, ?)"), {LongLoginName});
    c().exec(QStringLiteral("INSERT INTO MPS_MAIN_PLAN_ITEMS (ID, MAIN_ID) VALUES (32, 5)"));
    EXPECT_EQ(cells(QStringLiteral("SELECT CHANGE_QUANTITY, CHANGE_BY_NAME FROM OM_SCHEDULE_ITEMS WHERE ID = 32")),
              QStringLiteral("0/") + LongLoginName);
    EXPECT_EQ(cells(QStringLiteral("SELECT Has_Change_Other, CREATED_BY_NAME FROM MPS_MAIN_PLAN WHERE ID = 5")),
              QStringLiteral("N/") + LongLoginName);
    EXPECT_EQ(cells(QStringLiteral("SELECT CHANGE_QUANTITY, DATE_CHANGE_QUANTITY FROM MPS_MAIN_PLAN_ITEMS WHERE MAIN_ID = 5")),
              QStringLiteral("0/0"));
    EXPECT_ANY_THROW(c().exec(QStringLiteral("INSERT INTO OM_SCHEDULE_MAIN (id) VALUES (3)")));
    EXPECT_ANY_THROW(c().exec(QStringLiteral("INSERT INTO MPS_MAIN_PLAN_ITEMS (ID, MAIN_ID) VALUES (32, 5)")));
}

} // namespace
