/*
 * Fills the equipment tables, then builds one finished order whose operation lines and tickets
 * give a capacity calculation something to measure. Three tables in the code drive it: machines
 * are inserted first, the processes they run are joined to them by machine id and process code,
 * and the history rows are joined by machine code and process code. These rows come from INSERT
 * ... SELECT, so a machine or process that is absent adds no row and raises no error by itself.
 * New ids are worked out here, reserved at the end and committed together with the data.
 */
#include "DemoEquipment.h"
#include "DemoDay.h"
#include "DemoText.h"
#include "DemoKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QDate>
#include <QDateTime>

namespace tarn {

namespace {

// Departments of the demo company: 机加车间 and 装配车间 (AddDemoCompany), 冲焊车间 here.
constexpr int PressWelding = 10;

} // namespace

// Needs the process rows in BAS_Technics and the order with id 6 in WIP_Main beforehand: the first
// give names, units and prices, the second the item that the finished order is for.
void AddDemoEquipment(db::Connection& conn)
{
    // One machine stands for the whole set, which holds because everything below is committed
    // together with it.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE CODE = ?"), {QStringLiteral("JC-01")}).toInt() > 0)
        return;
    db::Transaction tx(conn);
    // Tested separately from the machines: a department that already has this id is kept as it is,
    // and the machines of the press shop are attached to it.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM dept WHERE ID = ?"), {PressWelding}).toInt() == 0)
        conn.exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (?, 2, '10103', ?)"),
                  {PressWelding, U("冲焊车间")});

    // The id is what the process table below refers to, the code is what the history refers to. A
    // null description is stored as NULL, not as empty text.
    struct Machine { int id; int dept; const char* code; const char* name; const char* type; const char* description; };
    const Machine machines[] = {
        {1, Machining, "JC-01", "数控车床一号", "B", "CK6150"},
        {2, Machining, "JC-02", "数控车床二号", "B", "CK6150，2019年购入"},
        {3, Machining, "JC-03", "立式加工中心", "B", "VMC850"},
        {4, Machining, "JC-04", "外圆磨床", "B", "M1432"},
        {5, Machining, "JC-05", "摇臂钻床", "B", "Z3050"},
        {6, Assembly, "ZP-01", "装配线一", "W", "减速机装配"},
        {7, Assembly, "ZP-02", "装配线二", "W", "齿轮箱装配"},
        {8, Assembly, "ZP-03", "终检台", "B", nullptr},
        {9, Assembly, "ZP-04", "包装台", "B", nullptr},
        {10, PressWelding, "CH-01", "200吨冲床", "B", "J23-200"},
        {11, PressWelding, "CH-02", "焊接机器人", "B", nullptr},
        {12, PressWelding, "CH-03", "喷漆房", "W", nullptr},
    };
    const DemoDays days(conn);
    // One stamp for all machines and their processes. Fourteen days back lies before the oldest
    // history row, which is twelve days old, so no machine is younger than its work.
    const QString created = days.stamp(-14, 9);
    for (const Machine& m : machines)
        conn.exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME, Use_State, EQUIP_TYPE, DESCRIPTION, "
                                 "HrDeptCode, HrDeptName, calendarid, CREATION_DATE, CREATED_BY) "
                                 "VALUES (?, ?, ?, ?, 'INUSE', ?, ?, 'H02', ?, 0, ?, 1)"),
                  {m.id, m.dept, U(m.code), U(m.name), U(m.type), m.description ? U(m.description) : QVariant(),
                   U("生产部"), created});

    // Every process with one benchmark machine ('Y'); the others relative to it.
    struct Runs { int machine; const char* process; double coefficient; bool benchmark; double prepare; };
    // The coefficient goes into QUANTITY, and the benchmark flag into both DEFAULT columns. Each
    // benchmark row has coefficient 1; keep exactly one per process when adding rows.
    const Runs runs[] = {
        {1, "GX020", 1, true, 15},   {2, "GX020", 1.2, false, 15}, {2, "GX030", 1, true, 20},
        {1, "GX030", 0.9, false, 20}, {3, "GX070", 1, true, 20},   {5, "GX080", 1, true, 10},
        {3, "GX080", 1.5, false, 10}, {4, "GX100", 1, true, 30},   {6, "GX050", 1, true, 0},
        {7, "GX050", 0.8, false, 0},  {8, "GX060", 1, true, 0},    {9, "GX180", 1, true, 0},
        {10, "GX170", 1, true, 40},   {10, "GX010", 1, true, 10},  {11, "GX140", 1, true, 15},
        {12, "GX150", 1, true, 30},
    };
    int id = 0;
    // The hourly cost is the sum of both prices, scaled from the time unit of the process to an
    // hour and divided by its quantity and base number. Prices adding up to 0.5 with MINUTE/PCS
    // and a quantity of 2 give 0.5 * 3600 / 60 / 2 = 15. NULL, zero or 1 in either divisor falls
    // to the ELSE branch, so there is no division by zero.
    for (const Runs& r : runs)
        conn.exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, NAME, UNIT_NAME, QUANTITY, "
                                 "UNITHOUR_COST, PrepareTime, DEFAULT_EQUEIPMENT, DEFAULT_TECH_EQUEIP, WorkerNum, Use_State, "
                                 "LOTQTY, AllotNum, CREATION_DATE, CREATED_BY) "
                                 "SELECT ?, e.ID, e.CODE, t.CODE, t.NAME, t.UNIT_NAME, ?, "
                                 "(t.Man_PRICE + t.MAKE_PRICE) * 3600 "
                                 "/ (CASE t.UNIT_NAME WHEN 'MINUTE/PCS' THEN 60 WHEN 'HOUR/PCS' THEN 3600 ELSE 1 END) "
                                 "/ (CASE WHEN t.QUANTITY > 1 THEN t.QUANTITY ELSE 1 END) "
                                 "/ (CASE WHEN t.BASE_NUM > 1 THEN t.BASE_NUM ELSE 1 END), "
                                 "?, ?, ?, 1, 'Y', 1, 100, ?, 1 "
                                 "FROM WIP_EQUIPMENT e, BAS_Technics t WHERE e.ID = ? AND t.CODE = ?"),
                  {++id, r.coefficient, r.prepare, r.benchmark ? QStringLiteral("Y") : QStringLiteral("N"),
                   r.benchmark ? QStringLiteral("Y") : QStringLiteral("N"), created, r.machine, U(r.process)});

    // A finished order of the machining work order's part, its operations planned in the last
    // days on the machines whose efficiency they measure, each on a closed ticket of its
    // machine: planned hours (already divided by the coefficient in force), planned pieces,
    // minutes used and pieces finished (sent to inspection and rejected).
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM syscode_publish WHERE id = 1048 AND COALESCE(float_value, 0) = 0")).toInt() > 0)
        conn.exec(QStringLiteral("UPDATE syscode_publish SET float_value = 60 WHERE id = 1048"));
    // Hours and planned pieces go to the operation line, and the planned pieces again to the
    // ticket; minutes, sent and rejected go to the ticket alone.
    struct History { const char* machine; const char* process; int daysAgo; double hours, planned, minutes, sent, rejected; };
    // Minutes per piece are hours * 60 / planned against minutes / (sent + rejected). The first
    // row gives 6 * 60 / 60 = 6 planned and 180 / (58 + 2) = 3 used, so a coefficient of 1.2
    // becomes 1.2 * 6 / 3 = 2.4. For ZP-02 it is 0.8 * 4.8 / 6 = 0.64. Both JC-02 rows have the
    // same ratio, so adding them up changes nothing.
    const History history[] = {
        {"JC-02", "GX020", 12, 6, 60, 180, 58, 2}, {"ZP-02", "GX050", 9, 8, 100, 600, 100, 0},  // 6 min planned, 3 used; 4.8 planned, 6 used
        {"JC-02", "GX020", 5, 4, 40, 120, 40, 0},                                             // 6 min planned, 3 used
        {"JC-01", "GX020", 4, 5, 50, 280, 50, 0},                                             // the benchmark stays 1
        {"JC-03", "GX080", 3, 2.5, 150, 150, 148, 2},                                         // 1 planned, 1 used
    };
    const QDate today = days.day();
    const int order = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM WIP_Main")).toInt();
    // Item and names are copied from order 6, while quantity and dates are set here. The dates
    // enclose the history: created on day -13, started on day -12 with the oldest row, and ended
    // on day -3 with the newest.
    conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SOURCE_TYPE, CUR_State, "
                             "StopState, POR, PLAN_POR, DATE_PLAN_START, DATE_PLAN_END, DATE_ACTUAL_END, CREATION_DATE, CREATED_BY) "
                             "SELECT ?, 'WO-EQ-01', INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, 'HAND', '8', 'N', 150, 150, ?, ?, ?, ?, 2 "
                             "FROM WIP_Main WHERE id = 6"),
              {order, days.at(-12, 8), days.at(-3, 17), days.at(-3, 17), days.at(-13, 9)});
    // These three counters hold the highest id in use, or 0 for an empty table, and are raised
    // before each use.
    int line = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM WIP_LINES")).toInt();
    int header = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM WIP_TECH_OPOR_MAIN")).toInt();
    int ticket = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM WIP_TECH_OPOR")).toInt();
    int sequence = 0;
    for (const History& h : history) {
        const QDateTime start = today.addDays(-h.daysAgo).startOfDay().addSecs(8 * 3600);
        // The braced list is evaluated from left to right, and the raised line id is used again by
        // the ticket below, so this insert has to come before it. The operations are numbered 10,
        // 20 and so on up to 50.
        conn.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, dept_id, INV_ITEM_ID, INV_ITEN_CODE, TechCODE, TechNAME, "
                                 "TECH_SN_NUM, Equip_CODE, Equip_NAME, equipID, CUR_State, DATE_PLAN_START, TIME_NEED_IN_HOUR, QTY_PLAN) "
                                 "SELECT ?, m.id, e.DEPT_ID, m.INV_ITEM_ID, m.INV_ITEN_CODE, t.CODE, t.NAME, ?, e.CODE, e.NAME, e.ID, "
                                 "'FINISHED', ?, ?, ? FROM WIP_Main m, BAS_Technics t, WIP_EQUIPMENT e "
                                 "WHERE m.id = ? AND t.CODE = ? AND e.CODE = ?"),
                  {++line, sequence += 10, start, h.hours, h.planned, order, U(h.process), U(h.machine)});
        // One ticket header per history row, running from 8:00 to 17:00 and created the day
        // before. Its id is what the ticket line below stores as MAIN_ID.
        conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, EquipID, EquipCode, EquipName, ScheduStartTime, ScheduFinishTime, "
                                 "UPDATE_TO_NEXT, CREATION_DATE) SELECT ?, ID, CODE, NAME, ?, ?, 'Y', ? FROM WIP_EQUIPMENT WHERE CODE = ?"),
                  {++header, start, start.addSecs(9 * 3600), start.addDays(-1), U(h.machine)});
        // Finished work: the ticket lines are closed.
        conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, TechCODE, QTY_PLAN, actUsedMinite, "
                                 "QTY_SEND_CHECK, QtyChkErrSelf, QtyChkErr, HasChanged) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'Y')"),
                  {++ticket, header, order, line, U(h.process), h.planned, h.minutes, h.sent, h.rejected});
    }
    // The tables that received explicit ids above, each with its key column. A table added to this
    // routine with ids of its own belongs in this list too.
    const std::pair<const char*, const char*> keys[] = {{"dept", "ID"}, {"WIP_EQUIPMENT", "ID"}, {"WIP_EQUIPMENT_Technics", "id"},
                                                        {"WIP_LINES", "ID"}, {"WIP_TECH_OPOR", "id"},
                                                        {"WIP_Main", "id"}, {"WIP_TECH_OPOR_MAIN", "ID"}};
    ReserveDemoKeys(conn, keys);
    // The keys are reserved before the commit, so rows and reservations take effect together.
    tx.commit();
}

} // namespace tarn
