// Fixture of the equipment tests: the session of BaseCodesTest, a workshop tree (10 机加车间
// with 11 车工组 below it, 20 装配车间), two processes (P1 with BASE_NUM 10, P2 with 1), an HR
// department and a manager; in 10 the lathe L1 (id 1, P1 benchmark, P2 coefficient 1.5) and
// the mill M1 (id 2, no processes), in 20 the press Y1 (id 3, calendar 5, P1 coefficient 1).
#pragma once
#include "BaseCodesFixture.h"
#include "basedata/equipment/TDeptEquipData.h"
#include "platform/db/DataSet.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

class EquipTest : public BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (10, 0, '01', '机加车间'), "
                                "(11, 10, '0101', '车工组'), (20, 0, '02', '装配车间')"));
        c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, BASE_NUM, Man_PRICE, MAKE_PRICE) VALUES "
                                "('P1', '车削', 'SEC/PCS', 10, 0.02, 0.03), ('P2', '铣削', 'SEC/PCS', 1, 0.01, 0.01)"));
        c().exec(QStringLiteral("INSERT INTO HR_dept (ID, CODE, NAME) VALUES (1, 'H01', '机加核算')"));
        c().exec(QStringLiteral("INSERT INTO Detail (ID, CODE, NAME, BUSINESS_TYPE) VALUES (31, 'M31', '王调度', '7'), "
                                "(32, 'M32', '李会计', '1')"));
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME, calendarid) VALUES "
                                "(1, 10, 'L1', '车床', 4), (2, 10, 'M1', '铣床', 4), (3, 20, 'Y1', '压力机', 5)"));
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, NAME, QUANTITY, "
                                "DEFAULT_TECH_EQUEIP, AllotNum) VALUES (1, 1, 'L1', 'P1', '车削', 0.8, 'Y', 100), "
                                "(2, 1, 'L1', 'P2', '铣削', 1.5, 'N', 100), (3, 3, 'Y1', 'P1', '车削', 1, NULL, 100)"));
        data = std::make_unique<basedata::TDeptEquipData>(*dm);
        data->Open();
    }
    void TearDown() override
    {
        data.reset();
        BaseCodesTest::TearDown();
    }
    double coefficient(int id)
    {
        return c().scalar(QStringLiteral("SELECT QUANTITY FROM WIP_EQUIPMENT_Technics WHERE id = ?"), {id}).toDouble();
    }
    // The row of the equipment list (of the fixture's data object by default) with that code,
    // -1 when absent.
    int equipRow(const QString& code, basedata::TDeptEquipData* of = nullptr)
    {
        db::DataSet& rows = (of ? of : data.get())->cdsEquip();
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, QStringLiteral("CODE")).toString() == code)
                return r;
        return -1;
    }
    std::unique_ptr<basedata::TDeptEquipData> data;
};

} // namespace tarn::test
