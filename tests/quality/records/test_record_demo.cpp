// The demo company's quality records, on both databases: two departments, a machine, its
// first process and an item have entries, stamped and logged, and the step runs only once.
#include "DemoCompany.h"
#include "DemoQualityRecords.h"
#include "DmTest.h"
#include "platform/db/Connection.h"

using namespace tarn;

namespace {

class DemoRecordsTest : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        CreateDemoCompany(c());
        AddDemoActivity(c());
        // The machining shop's lathe with two processes, and two items.
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME) VALUES (1, 8, 'JC-01', '数控车床一号')"));
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, CODE, NAME) VALUES (2, 1, 'GX030', '精车')"));
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, CODE, NAME) VALUES (3, 1, 'GX020', '粗车')"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME) VALUES (11, 'B-1', '套')"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME) VALUES (12, 'A-1', '轴')"));
    }
    int count(const QString& sql) { return c().scalar(sql).toInt(); }
};

TEST_F(DemoRecordsTest, TwoDepartmentsAMachineItsProcessAndAnItemHaveRecords)
{
    TARN_REQUIRE_DB();
    AddDemoQualityRecords(c());
    AddDemoQualityRecords(c()); // once
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MQM_01_quality_aim WHERE MAIN_ID = 6")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MQM_10_abnormal_manager WHERE MAIN_ID = 8 AND obj_num_before = 120")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MQM_22_equip_manager WHERE MAIN_ID = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MQM_19_task_instructor WHERE MAIN_ID = 3")), 1); // GX020 first by code
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MQM_25_bad_pdt_identify WHERE MAIN_ID = 12")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MQM_21_reuse_manager WHERE MAIN_ID = 12 AND mix_rate > 0.1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MQM_04_record WHERE CREATED_BY = 1 AND LAST_UPDATE_DATE IS NOT NULL")), 1);
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE '%105_品质部%'")), 5);
}

} // namespace
