// Fixture of the dispatch and first-article tests: a made item with a product routing and a
// one-component BOM, equipment with its operations and operators, and firmed work orders
// with operation lines planned in May 2024 (the session is 2024-05-20).
#pragma once
#include "orders/WipFixture.h"
#include "production/dispatch/Dispatch.h"
#include "production/firstarticle/FirstArticle.h"

namespace tarn::test {

// Seeds the small factory that the dispatch tests calculate with, and offers helpers that insert
// further rows by plain SQL, without going through Dispatch. SetUp lays down the master data for
// each test, and the test then adds its own orders and operation lines. The rows hang together by
// fixed ids: line() points to an order by MAIN_ID, to a machine by equipID and to a routing step
// by PdtTechID. Expected figures in the tests are worked out from the numbers seeded here, so a
// changed quantity, time or id has to be followed there.
class DispatchTest : public WipTest {
protected:
    void SetUp() override
    {
        WipTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the inserts below would still run.
        if (IsSkipped())
            return;
        // Tests read this right back through LoadedRights; without it the list narrows to lines
        // the operator manages or nobody does.
        dm->GlobalParams().SetCanAdd(true);
        for (const char* code : {"MESWKFNSHIN", "MESWKING", "CHKWIPFST", "CHKPDTFST", "WIPTECHFC", "WIPFSTCTL"})
            menu(QString::fromLatin1(code));
        // Product P1 (BOM node 100) of component C1; routing steps 10 (T1) and 20 (T2).
        item(1, QStringLiteral("P1"), 100);
        // No BOM id is passed, so the component gets BOM_ID 0 while P1 points to node 100.
        item(2, QStringLiteral("C1"));
        // One C1 goes into one P1 with a yield factor of 1, so component stock converts to product
        // sets one to one.
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, COMPONENT_QUANTITY, "
                                "COMPONENT_YIELD_FACTOR, PRODUCT_QTY) VALUES (101, 100, 1, 2, 1, 1, 1)"));
        // Ids 11 and 12 are what line() stores as PdtTechID. T1 takes 90 seconds with a set-up of
        // 5, T2 takes 120 seconds with none.
        step(11, 10, QStringLiteral("T1"), 90, 1.5, 5);
        step(12, 20, QStringLiteral("T2"), 120, 2.5, 0, QStringLiteral("Y"));
        equipment(1, QStringLiteral("E1"), QStringLiteral("车床一"));
        equipment(2, QStringLiteral("E2"), QStringLiteral("车床二"));
        // Both machines run T1 and neither has a row for T2. The gap is needed: a T2 line on a
        // ticket must fall back to the routing, and moving a T2 line to E2 must be refused.
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, PrepareTime, WorkerNum) "
                                "VALUES (1, 1, 'E1', 'T1', 12.5, 3), (2, 2, 'E2', 'T1', 7, 0)"));
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_OPERATOR (id, CODE, NAME, Use_State, EquipID) "
                                "VALUES (1, 'OP1', '张三', 'INUSE', 1), (2, 'OP2', '李四', 'INUSE', 2)"));
    }
    void item(int id, const QString& code, int bom = 0)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, BOM_ID, "
                                "ITEM_SOURCE_TYPE, CheckWIP_FIRST) VALUES (?, ?, ?, ?, ?, 'PCS', ?, 'WIP', 'Y')"),
                 {id, code, QString(QStringLiteral("物料") + code), QString(QStringLiteral("规格") + code),
                  QString(QStringLiteral("图") + code), bom});
    }
    // The time per piece goes into QUANTITY in seconds and the set-up into TechFlowMinite; a
    // ticket shows the first one divided by 60.
    void step(int id, int sn, const QString& code, double seconds, double difficulty, double setUp,
              const QString& checkFirst = QStringLiteral("N"))
    {
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, CODE, NAME, SN_NUM, QUANTITY, "
                                "DifficultyNum, TechFlowMinite, DESCRIPTION, TECH_MAP_NO, CHECKTECH_FIRST) "
                                "VALUES (?, 100, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, code, QString(QStringLiteral("工序") + code), sn, seconds, difficulty, setUp,
                  QString(QStringLiteral("说明") + code), QString(QStringLiteral("工图") + code), checkFirst});
    }
    void equipment(int id, const QString& code, const QString& name, const QString& use = QStringLiteral("INUSE"))
    {
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME, Use_State) VALUES (?, 5, ?, ?, ?)"),
                 {id, code, name, use});
    }
    void order(int id, const QString& state, const QString& source = QStringLiteral("OM"), double plan = 10,
               const QString& stop = {})
    {
        // The plan fills PLAN_POR, POR and MrpAffirmQty alike. An empty stop is stored as NULL,
        // not as an empty text.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, SOURCE_TYPE, INV_ITEM_ID, INV_ITEN_CODE, "
                                "INV_ITEM_NAME, PLAN_POR, POR, StopState, SPECIFICATION, MrpAffirmQty) "
                                "VALUES (?, ?, ?, ?, 1, 'P1', '物料P1', ?, ?, ?, '规格P1', ?)"),
                 {id, QStringLiteral("WO-%1").arg(id), state, source, plan, plan, stop.isEmpty() ? QVariant() : QVariant(stop),
                  plan});
    }
    // An operation line of an order on equipment `equip` (id `equipId`), planned on day `day` of May 2024.
    void line(int id, int wipId, int sn, const QString& tech, const QString& equip, int equipId, int day, double plan = 10,
              const QVariant& scheduled = {}, int pdtTech = 11, double hours = 2, int workers = 1)
    {
        // STD_HOUR has five decimals so that rounding on the ticket shows. The equipment name is
        // built from the code and differs from the master's name, which lets a test tell whether a
        // move rewrote it. An unset `scheduled` becomes NULL, the state of a line never scheduled.
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, WIP_CODE, TechCODE, "
                                "TechNAME, TechUNIT, TECH_SN_NUM, WIP_TECH_CODE, Equip_CODE, Equip_NAME, equipID, "
                                "DATE_PLAN_START, DATE_PLAN_END, QTY_PLAN, QTY_HAVE_SCHDULED, PdtTechID, TIME_NEED_IN_HOUR, "
                                "STD_HOUR, WorkerNum) VALUES (?, ?, 1, 'P1', '物料P1', ?, ?, ?, '件', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                "1.23456, ?)"),
                 {id, wipId, QStringLiteral("WO-%1").arg(wipId), tech, QString(QStringLiteral("工序") + tech), sn,
                  QString::number(sn), equip, QString(QStringLiteral("设备") + equip), equipId,
                  QDateTime(QDate(2024, 5, day), QTime(8, 0)), QDateTime(QDate(2024, 5, day), QTime(17, 0)), plan, scheduled,
                  pdtTech, hours, workers});
    }
    // Covers the whole of May, so lines from line() fall inside it whatever their day; an empty
    // `equip` stands for no equipment filter.
    production::DispatchFilter filter(const QString& equip = QStringLiteral("E1")) const
    {
        production::DispatchFilter f;
        f.begin = QDate(2024, 5, 1);
        f.end = QDate(2024, 5, 31);
        f.equipCode = equip;
        return f;
    }
    // Reads NULL as 0, so it can't tell a line never scheduled from one scheduled with nothing.
    double scheduled(int lineId)
    {
        return c().scalar(QStringLiteral("SELECT COALESCE(QTY_HAVE_SCHDULED, 0) FROM WIP_LINES WHERE ID = ?"), {lineId}).toDouble();
    }
};

} // namespace tarn::test
