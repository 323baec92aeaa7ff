// Fixture of the elevator configuration tests: the units-and-codes session (operator 7 with
// the edit right) and a small item master; types with their boxes, box items and components
// written straight into the tables.
#pragma once
#include "BaseCodesFixture.h"

namespace tarn::test {

class ElevTest : public BaseCodesTest {
protected:
    // Items of the look-ups: a traction machine, a guide rail without a drawing number, a
    // rope and a button.
    static constexpr int Machine = 1;
    static constexpr int Rail = 2;
    static constexpr int Rope = 3;
    static constexpr int Button = 4;

    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE) VALUES "
                                "(1, 'E-001', '曳引机', 'YJ-240', 'DWG-001', '台'), (2, 'E-002', '导轨', 'T89', NULL, '米'), "
                                "(3, 'E-003', '钢丝绳', '8x19S', ' ', '米'), (4, 'E-004', '按钮', 'AN-1', 'DWG-004', '个')"));
    }

    // A type with `boxes` boxes of `itemsPerBox` items each (numbered 10, 20, ...) and
    // `components` components of parameter `parameterId`; keys from `id` * 100 on.
    void addType(int id, const QString& code, const QString& name, int boxes, int itemsPerBox, int components,
                 int parameterId = 0)
    {
        c().exec(QStringLiteral("INSERT INTO Elev_type (ID, type_CODE, type_NAME, COMMENT) VALUES (?, ?, ?, ?)"),
                 {id, code, name, QString(QStringLiteral("说明'") + code)});
        int key = id * 100;
        for (int b = 1; b <= boxes; ++b) {
            const int box = ++key;
            c().exec(QStringLiteral("INSERT INTO Elev_PKG (ID, TYPE_ID, PKG_CODE, PKG_NAME, COMMENT) VALUES (?, ?, ?, ?, ?)"),
                     {box, id, QStringLiteral("BOX-%1").arg(b), QStringLiteral("箱'%1").arg(b), QStringLiteral("box")});
            for (int i = 1; i <= itemsPerBox; ++i)
                c().exec(QStringLiteral("INSERT INTO Elev_PKG_Detail (ID, MainID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                        "UNIT_CODE, MAP_NO, SPECIFICATION, QUANTITY_NEED, Serial_Num, COMMENT) "
                                        "VALUES (?, ?, 1, 'E-001', '曳引机', '台', 'DWG-001', 'YJ-240', ?, ?, ?)"),
                         {++key, box, 1.5 * i, 10 * i, QStringLiteral("it's %1").arg(i)});
        }
        for (int n = 1; n <= components; ++n)
            c().exec(QStringLiteral("INSERT INTO Elev_type_Item (ID, TYPE_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                    "UNIT_CODE, ParameterID, Parametername, Coefficient1, Coefficient2, Serial_Num, COMMENT) "
                                    "VALUES (?, ?, 2, 'E-002', '导轨', '米', ?, '提升高度', ?, ?, ?, 'c')"),
                     {++key, id, parameterId, 2.0 * n, 0.5, 10 * n});
    }

    void addParameter(int id, const QString& name)
    {
        c().exec(QStringLiteral("INSERT INTO Elev_Parameter (ID, NAME) VALUES (?, ?)"), {id, name});
    }

    // Rows of the five tables: types, boxes, box items, components, parameters.
    QList<int> counts()
    {
        QList<int> out;
        for (const char* table : {"Elev_type", "Elev_PKG", "Elev_PKG_Detail", "Elev_type_Item", "Elev_Parameter"})
            out << count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
        return out;
    }
};

} // namespace tarn::test
