// The demo company's equipment register and its year of inspections, on both databases.
#include "DemoCompany.h"
#include "DemoMaintenance.h"
#include "DemoMaintenanceRecords.h"
#include "DemoPersonnel.h"
#include "DmTest.h"
#include "platform/db/Connection.h"

using namespace tarn;

namespace {

// Each test builds the demo company anew and then adds the maintenance data itself, so that it can
// run those steps twice and see that the second run changes nothing. The checks are plain queries
// on the tables: exact totals, links without a target, and at least one row in each state the
// tests ask for. Order matters in the steps: the company comes first, and the maintenance records
// are added after the register that holds their resources.
class DemoMaintenanceTest : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        CreateDemoCompany(c());
        AddDemoActivity(c());
        AddDemoPersonnel(c());
    }
    int count(const QString& sql) { return c().scalar(sql).toInt(); }
};

TEST_F(DemoMaintenanceTest, RegisterWithCharacteristicsSparePartsAndAYearOfInspections)
{
    AddDemoMaintenance(c());
    // The exact totals below would come out too high if this second call added rows again.
    AddDemoMaintenance(c()); // once
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TECHRESOURCE")), 20);
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_type WHERE parentID <> 0")), 2);
    // A resource without characteristics could not be inspected, as the inspection sheet refuses
    // to open for it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TECHRESOURCE t WHERE NOT EXISTS "
                                   "(SELECT 1 FROM RESOURCE_special s WHERE s.ResourceID = t.ID)")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResourceSparePart")), 40);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck")), 240);
    // Failed sheets are needed both handled (2) and waiting (1), so that the monitor has each kind
    // to show.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck WHERE CHECK_RESULT = 'NG' AND check_state = '2'")), 0);
    const int waiting = count(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck WHERE CHECK_RESULT = 'NG' AND check_state = '1'"));
    EXPECT_GT(waiting, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResourceCheck_detail d WHERE NOT EXISTS "
                                   "(SELECT 1 FROM RESOURCECheck m WHERE m.id = d.MAIN_ID)")),
              0);
    // CheckTime stays NULL until a characteristic has been inspected, so none may be left out of
    // the year's sheets.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_special WHERE CheckTime IS NULL")), 0);
}

TEST_F(DemoMaintenanceTest, FaultsRepairOrdersAndAccidentsInEveryStateOnTheResources)
{
    AddDemoMaintenance(c());
    AddDemoMaintenanceRecords(c());
    AddDemoMaintenanceRecords(c()); // once
    // The three tables share these column names, so one set of queries serves them all; the trace
    // names the table when a check fails.
    for (const char* table : {"ResourceTrouble", "ResourceMaintain", "ResourceAccident"}) {
        SCOPED_TRACE(table);
        const QString t = QString::fromLatin1(table);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 b WHERE NOT EXISTS (SELECT 1 FROM TECHRESOURCE a WHERE a.ID = b.Resource_id)").arg(t)), 0);
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE cur_state = '1'").arg(t)), 0);
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE cur_state = '2'").arg(t)), 0);
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE AuditAskType IS NOT NULL").arg(t)), 0);
        // The number on the work list must equal the rows in state 1, so records added without a
        // matching number would show up here.
        EXPECT_EQ(count(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = '%1'").arg(QLatin1String(
                      t == QLatin1String("ResourceTrouble") ? "RS1020" : t == QLatin1String("ResourceMaintain") ? "RS1030" : "RS1040"))),
                  count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE cur_state = '1'").arg(t)));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResourceTrouble")), 16);
    // Repair orders have a further state, NEW, which the loop does not cover.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM ResourceMaintain WHERE cur_state = 'NEW'")), 0);
    // A handled fault must also say how it was handled.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResourceTrouble WHERE cur_state = '2' AND DutyMoniType IS NULL")), 0);
}

} // namespace
