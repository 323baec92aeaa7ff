// Fixture of the process-master tests: the session of BaseCodesTest with parameter 104170 on
// and a small company. P1 (30 s per piece for 10 pieces, subcontracted to V1) is copied into
// two engineering-routing rows (one with its own higher outsourcing price), a product-routing
// row, an equipment, a work-order line with its ticket and a standard routing; P3 only into
// a standard routing (unit "sec/kg"); P4 is new since the last update and has no copies; an
// engineering row without a process code stands beside them.
#pragma once
#include "BaseCodesFixture.h"
#include "basedata/routings/TTechnicsData.h"
#include "platform/db/DataSet.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

class TechnicsTest : public BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetSys104170(true);
        dm->GlobalParams().SetSys104015(true);
        c().exec(QStringLiteral("INSERT INTO HR_dept (ID, CODE, NAME) VALUES (1, 'D01', '机加车间')"));
        c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name) VALUES (1, 'V1', '精工外协'), (2, 'V2', '表面处理厂')"));
        c().exec(QStringLiteral(
            "INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, QUANTITY, BASE_NUM, Man_PRICE, MAKE_PRICE, HourPrice, "
            "VendorID, VendorCode, VendorName, MinHours, SingleMinute, taxUnitPrice, code_OLD, name_OLD, "
            "Man_PRICE_OLD, MAKE_PRICE_OLD, HourPrice_OLD) VALUES "
            "('P1', '车削', 'SEC/PCS', 30, 10, 6, 3, 2, 1, 'V1', '精工外协', 1, 2, 5, 'P1', '车削', 0.5, 0.5, 0.5), "
            "('P3', '称重包装', 'SEC/KG', 1, 1, 1, 1, 0, 0, NULL, NULL, 0, 0, 0, 'P3', '称重包装', 0, 0, 0), "
            "('P4', '新工序', 'SEC/PCS', 1, 1, 1, 1, 0, 0, NULL, NULL, 0, 0, 0, NULL, NULL, 0, 0, 0)"));
        c().exec(QStringLiteral(
            "INSERT INTO inv_items_Technics (ID, Inv_item_id, CODE, NAME, UNIT_NAME, QUANTITY, needHour, taxUnitPrice, "
            "MinHours, SingleMinute) VALUES "
            "(1, 10, 'P1', '车削', 'SEC/PCS', 60, 0, 3, 0, 0), (2, 11, 'P1', '车削', 'SEC/PCS', 60, 100, 9, 7, 8), "
            "(3, 12, NULL, NULL, NULL, 60, 0, 0, 0, 0)"));
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, CODE, NAME, UNIT_NAME, QUANTITY, needHour) "
                                "VALUES (1, 20, 'P1', '车削', 'SEC/PCS', 45, 0)"));
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, CODE, NAME, Use_State, DESCRIPTION) VALUES (1, 'M01', '数控车床', 'INUSE', '一号线')"));
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, NAME, UNIT_NAME, QUANTITY, AllotNum) "
                                "VALUES (1, 1, 'M01', 'P1', '车削', 'SEC/PCS', 1.5, 100)"));
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, TechNAME) VALUES (1, 1, 'P1', '车削')"));
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_LINE_ID, TechCODE, TechNAME) VALUES (1, 1, 1, 'P1', '车削')"));
        c().exec(QStringLiteral("INSERT INTO BAS_STD_Technics_Main (id, CODE, NAME) VALUES (1, 'STD1', '轴类')"));
        c().exec(QStringLiteral("INSERT INTO BAS_STD_Technics_DETAIL (id, Main_id, Serial_Num, CODE, NAME, UNIT_NAME) VALUES "
                                "(1, 1, 10, 'P1', '车削', 'SEC/PCS'), (2, 1, 20, 'P3', '称重包装', 'sec/kg')"));
    }
    // The values of a row's columns joined by '|' (empty for null, numbers as Qt prints them).
    QString row(const QString& table, const QString& where, const QString& columns)
    {
        db::Query q = c().query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table +
                                QStringLiteral(" WHERE ") + where);
        if (!q.next())
            return QStringLiteral("(none)");
        QStringList values;
        for (int i = 0; i < columns.count(QLatin1Char(',')) + 1; ++i) {
            const QVariant v = q.value(i);
            values << (v.isNull() ? QString() : v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                                                    ? QString::number(v.toDouble())
                                                    : v.toString());
        }
        return values.join(QLatin1Char('|'));
    }
};

} // namespace tarn::test
