// Fixture of the extra-material, rework and pause tests: firmed work orders with component
// and operation lines, processes and equipment of two departments, and the work-list rows the
// steps raise.
#pragma once
#include "orders/WipFixture.h"
#include "production/extra/ExtraMaterial.h"

namespace tarn::test {

// Seeds a small company on top of WipTest and gives the tests short SQL helpers for the rows they
// start from. SetUp lays down menu rows, the user, departments, processes and equipment; a test
// then calls firmedOrder, adds operations or source types if it needs them, and calls draft, which
// works on order 1. The row helpers write through c() directly, while draft goes through
// production::ExtraMaterial. The helpers share fixed ids, such as items 1 to 3 and departments 31
// and 32.
class ExtraTest : public WipTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp returns from that function alone, so it has to be tested
        // here before anything touches the database.
        WipTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* code : {"WIPITEMADD", "WIPITMADAD1", "WIPITMADAD2", "WIPITMADAD3", "WIPADPO", "WIPADWIP", "WIPADSC",
                                 "WIPSTGOON", "WIPSORADD"})
            menu(QString::fromLatin1(code));
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetUserCode(QStringLiteral("U07"));
        gp.SetUserName(QStringLiteral("张三"));
        c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (31, 0, 'MC', '机加'), (32, 0, 'AS', '装配')"));
        for (const char* tech : {"T1", "T2"})
            c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME) VALUES (?, ?, 'HOUR/PCS')"),
                     {QString::fromLatin1(tech), QString(QStringLiteral("工序") + QString::fromLatin1(tech))});
        // T1 has one usable machine, E1 of department 31: E2 runs T2, and E3 runs T1 but is NOUSE.
        equipment(41, QStringLiteral("E1"), 31, QStringLiteral("T1"));
        equipment(42, QStringLiteral("E2"), 32, QStringLiteral("T2"));
        equipment(43, QStringLiteral("E3"), 32, QStringLiteral("T1"), QStringLiteral("NOUSE"));
    }
    void equipment(int id, const QString& code, int dept, const QString& tech, const QString& use = QStringLiteral("INUSE"))
    {
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME, Use_State) VALUES (?, ?, ?, ?, ?)"),
                 {id, dept, code, QString(QStringLiteral("设备") + code), use});
        // The link row reuses the equipment's id as its own, so this helper gives a machine one
        // process.
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE) VALUES (?, ?, ?, ?)"),
                 {id, id, code, tech});
    }
    void sourceType(int itemId, const QVariant& type)
    {
        c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = ? WHERE ID = ?"), {type, itemId});
    }
    void component(int id, int wipId, int itemId, double need = 10, int dept = 0)
    {
        // Bare rows, with no figure raised for them: the check expects the flow to keep that offset.
        DeclareAllocationBaseline([&] {
            // Code and name are copied from inv_items, so an unknown itemId inserts nothing and
            // raises no error; create the item first.
            c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                    "dept_id, NEED_QTY) SELECT ?, ?, ID, CODE, NAME, 'PCS', ?, ? FROM inv_items WHERE ID = ?"),
                     {id, wipId, dept, need, itemId});
        });
    }
    // Pass E1 or nothing as equip: a non-empty code is stored with equipID 41, the id of E1, and
    // an empty one with 0.
    void operation(int id, int wipId, const QString& tech, const QString& equip = {}, double hours = 2)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, TechNAME, Equip_CODE, Equip_NAME, equipID, "
                                "TIME_NEED_IN_HOUR, QTY_PLAN, DESCRIPTION) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 10, '原说明')"),
                 {id, wipId, tech, QString(QStringLiteral("工序") + tech), equip, equip.isEmpty() ? QString() : QString(QStringLiteral("设备") + equip),
                  equip.isEmpty() ? 0 : 41, hours});
    }
    double qtyAdd(int wipId, int itemId)
    {
        // With no matching line, or no addition yet, the sum is NULL and reads as 0.
        return c().scalar(QStringLiteral("SELECT SUM(Qty_add) FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND INV_ITEM_ID = ?"),
                          {wipId, itemId})
            .toDouble();
    }
    QString requestState(int id)
    {
        return db::TrimmedText(c().scalar(QStringLiteral("SELECT CUR_STATE FROM WIP_item_change_main WHERE ID = ?"), {id}));
    }
    // A firmed order 1 (item P1) with components 2 (C2) and 3 (C3), and a draft for it.
    production::ExtraRequest draft(const QList<QPair<int, double>>& items, int operations = 0)
    {
        production::ExtraMaterial em(*dm);
        production::ExtraRequest r;
        // Needs firmedOrder() to have run. The checks here are EXPECT because ASSERT can't be used
        // in a function that returns a value.
        EXPECT_TRUE(em.ChooseOrder(r, 1));
        r.comment = QStringLiteral("报废补料");
        for (const auto& [itemId, qty] : items)
            r.items.append({itemId, {}, {}, {}, qty});
        for (int i = 0; i < operations; ++i)
            r.operations.append({QStringLiteral("T1"), {}, {}, QStringLiteral("返工"), {}, 1.5, 4});
        EXPECT_EQ(production::ExtraMaterial::CheckInput(r), QString());
        EXPECT_TRUE(em.SaveRequest(r));
        return r;
    }
    void firmedOrder(int id = 1, const QString& state = QStringLiteral("6"))
    {
        // Items are created once, so a second order can share them; a test that makes item 1
        // itself must make 2 and 3 too.
        if (count(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE ID = 1")) == 0) {
            item(1, QStringLiteral("P1"));
            item(2, QStringLiteral("C2"));
            item(3, QStringLiteral("C3"));
        }
        order(id, state, QStringLiteral("OM"), 1);
        // Line ids derive from the order id: order 1 gets 12 and 13, order 2 gets 22 and 23.
        component(id * 10 + 2, id, 2);
        component(id * 10 + 3, id, 3);
    }
};

} // namespace tarn::test
