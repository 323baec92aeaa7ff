// The demo company's equipment register and its year of inspections, on both databases.
#include "DemoCompany.h"
#include "DemoMaintenance.h"
#include "DemoPersonnel.h"
#include "DmTest.h"
#include "platform/db/Connection.h"

using namespace tarn;

namespace {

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
    AddDemoMaintenance(c()); // once
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TECHRESOURCE")), 20);
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_type WHERE parentID <> 0")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TECHRESOURCE t WHERE NOT EXISTS "
                                   "(SELECT 1 FROM RESOURCE_special s WHERE s.ResourceID = t.ID)")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResourceSparePart")), 40);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck")), 240);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck WHERE CHECK_RESULT = 'NG' AND check_state = '2'")), 0);
    const int waiting = count(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck WHERE CHECK_RESULT = 'NG' AND check_state = '1'"));
    EXPECT_GT(waiting, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResourceCheck_detail d WHERE NOT EXISTS "
                                   "(SELECT 1 FROM RESOURCECheck m WHERE m.id = d.MAIN_ID)")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_special WHERE CheckTime IS NULL")), 0);
}

} // namespace
