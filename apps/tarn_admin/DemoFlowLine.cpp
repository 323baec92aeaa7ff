/*
 * Puts two machines on line FL-01 and gives each the one process it works, all in one transaction.
 * The process rows are built by selecting from the machine just inserted and from BAS_Technics, so
 * the processes must have been added before this step.
 */
#include "DemoFlowLine.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn {

void AddDemoFlowLine(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE CODE = ?"), {QStringLiteral("LX-01")}).toInt() > 0)
        return;
    db::Transaction tx(conn);
    // The two counters differ: the machine key starts at the next free number and is raised after
    // use, while techId starts at the highest one taken and is raised before use.
    const int firstEquip = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM WIP_EQUIPMENT")).toInt() + 1;
    int techId = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM WIP_EQUIPMENT_Technics")).toInt();
    struct Machine { const char* code; const char* name; const char* process; };
    const Machine machines[] = {
        {"LX-01", "流水线车床", "GX020"},
        {"LX-02", "流水线精车床", "GX030"},
    };
    int id = firstEquip;
    const QString created = DemoDays(conn).stamp(-14, 9);
    for (const Machine& m : machines) {
        conn.exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME, Use_State, EQUIP_TYPE, PRODUCT_LINE_CODE, "
                                 "DESCRIPTION, HrDeptCode, HrDeptName, calendarid, CREATION_DATE, CREATED_BY) "
                                 "VALUES (?, ?, ?, ?, 'INUSE', 'B', 'FL-01', ?, 'H02', ?, 0, ?, 1)"),
                  {id, Machining, U(m.code), U(m.name), U("流水线一"), U("生产部"), created});
        // A process code missing from BAS_Technics selects no row, which would leave the machine
        // without a process and raise no error.
        conn.exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, NAME, UNIT_NAME, "
                                 "QUANTITY, UNITHOUR_COST, PrepareTime, DEFAULT_EQUEIPMENT, DEFAULT_TECH_EQUEIP, WorkerNum, "
                                 "Use_State, LOTQTY, AllotNum, CREATION_DATE, CREATED_BY) "
                                 "SELECT ?, e.ID, e.CODE, t.CODE, t.NAME, t.UNIT_NAME, 1, 0, 10, 'Y', 'N', 1, 'Y', 1, 100, "
                                 "?, 1 FROM WIP_EQUIPMENT e, BAS_Technics t WHERE e.ID = ? AND t.CODE = ?"),
                  {++techId, created, id, U(m.process)});
        ++id;
    }
    tx.commit();
}

} // namespace tarn
