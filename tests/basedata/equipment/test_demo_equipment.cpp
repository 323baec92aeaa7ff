// The demo company's equipment as `tarn_admin create-demo` adds it, on both databases: twelve
// machines in three workshops, one benchmark per process, and a history that the capacity run
// turns into coefficients.
#include "BaseCodesFixture.h"
#include "DemoDayPin.h"
#include "DemoEquipment.h"
#include "DemoProcesses.h"
#include "basedata/equipment/TDeptEquipData.h"

using namespace tarn;

namespace {

class DemoEquipment : public test::BaseCodesTest {};

TEST_F(DemoEquipment, MachinesWithOneBenchmarkEachAndAHistoryThatMovesCoefficients)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (2, 1, '101', '生产部'), (8, 2, '10101', '机加车间'), "
                            "(9, 2, '10102', '装配车间')"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, INV_ITEN_CODE) VALUES (6, 3, 'YL-2001')"));
    // 粗车 as the demo prices it: 2.4 + 1.1 for a piece of 180 seconds.
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, QUANTITY, Man_PRICE, MAKE_PRICE, BASE_NUM) VALUES "
                            "('GX010', '下料', 'SEC/PCS', 1, 0.5, 0.2, 1), ('GX020', '粗车', 'SEC/PCS', 180, 2.4, 1.1, 1), "
                            "('GX030', '精车', 'SEC/PCS', 1, 1.5, 0.5, 1), ('GX050', '装配', 'MINUTE/PCS', 15, 3, 1, 2), "
                            "('GX060', '终检', 'SEC/PCS', 1, 2, 0.5, 1)"));
    AddDemoProcesses(c());
    {
        // The history's days count back from the server's day, which the capacity reads.
        const test::DemoDayAt serverDay(c().serverNow().date());
        AddDemoEquipment(c());
    }
    const auto count = [&](const QString& sql) { return c().scalar(sql).toInt(); };
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT")), 12);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT DEPT_ID) FROM WIP_EQUIPMENT")), 3);
    // The hourly cost is an hour of the process: 3.5 per 180 s is 70 an hour; (3 + 1) per 15
    // minutes for 2 pieces (BASE_NUM) is 8 an hour.
    const auto hourCost = [&](const char* machine, const char* process) {
        return c().scalar(QStringLiteral("SELECT UNITHOUR_COST FROM WIP_EQUIPMENT_Technics WHERE Equip_CODE = ? AND CODE = ?"),
                          {QString::fromLatin1(machine), QString::fromLatin1(process)})
            .toDouble();
    };
    EXPECT_NEAR(hourCost("JC-01", "GX020"), 70, 1e-9);
    EXPECT_NEAR(hourCost("ZP-01", "GX050"), 8, 1e-9);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_Technics")), 16);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT CODE FROM WIP_EQUIPMENT_Technics GROUP BY CODE "
                                   "HAVING SUM(CASE WHEN DEFAULT_TECH_EQUEIP = 'Y' THEN 1 ELSE 0 END) <> 1) x")),
              0);

    dm->LoadSysParams();
    basedata::TDeptEquipData data(*dm);
    data.Open();
    EXPECT_EQ(data.ComputeCapacity(), 3);
    const auto coefficient = [&](const char* machine, const char* process) {
        return c().scalar(QStringLiteral("SELECT QUANTITY FROM WIP_EQUIPMENT_Technics WHERE Equip_CODE = ? AND CODE = ?"),
                          {QString::fromLatin1(machine), QString::fromLatin1(process)})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(coefficient("JC-02", "GX020"), 2.4);
    EXPECT_DOUBLE_EQ(coefficient("ZP-02", "GX050"), 0.64);
    EXPECT_DOUBLE_EQ(coefficient("JC-03", "GX080"), 1.5);
    EXPECT_DOUBLE_EQ(coefficient("JC-01", "GX020"), 1.0);
    EXPECT_EQ(dm->GetNextID(QStringLiteral("WIP_EQUIPMENT"), QStringLiteral("id")), 13);

    AddDemoEquipment(c()); // only once
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT")), 12);
}

} // namespace
