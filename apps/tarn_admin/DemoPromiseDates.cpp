/*
 * Prepares machine calendars and then estimates delivery dates for open order lines on top of
 * them. The calendar exceptions and a missing furnace are written and committed first, then the
 * calendar of every machine is loaded, and only then are the lines estimated. The order matters,
 * since an estimate needs machines with capacity for the processes of its routing. A module
 * attached to the demo's connection is shared by the planning and the estimator.
 */
#include "DemoPromiseDates.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "planning/scheduling/PlanningModule.h"
#include "planning/scheduling/Tdm_APS.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "sales/SoPlanningHooks.h"
#include "sales/orders/TfrmOmScheDuleOrderDate.h"
#include <vector>

namespace tarn {

namespace {

// Lines estimated at most.
constexpr int MaxLines = 6;

// What the estimator's SetLine needs for one order line. The quantity is kept as text because it
// is handed over in that form.
struct DemoLine {
    int id = 0;
    int itemId = 0;
    QString itemCode;
    QString quantity;
};

} // namespace

void AddDemoPromiseDates(db::Connection& conn)
{
    const DemoDays days(conn);
    // The exceptions are the first thing written below, so their presence marks the whole step as
    // done, estimates included.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_CALENDAR_EXCEPTIONS")).toInt() > 0)
        return;
    DemoYesOperator op;
    TdmUpdata dm(op, QString());
    AttachDemoModule(dm, conn, days.at(-2, 9));
    db::Connection& c = dm.Data_01();
    {
        // The block ends the transaction before planning starts, so the calendars are loaded from
        // committed rows.
        db::Transaction tx(c);
        // CH-01 is serviced on a Wednesday afternoon; CH-02 works a Saturday morning.
        c.exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_CALENDAR_EXCEPTIONS (EQUIP_ID, EQUIP_CODE, EXCEPTION_DATE, BEGIN_HOUR, "
                              "BEGIN_MINUTE, END_HOUR, END_MINUTE, EXCEPTION_TYPE, COMMENT, CREATION_DATE, CREATED_BY) "
                              "SELECT ID, CODE, ?, ?, 0, ?, 0, ?, ?, ?, 1 FROM WIP_EQUIPMENT WHERE CODE = ?"),
               {QDateTime(days.weekdayFrom(6, Qt::Wednesday), QTime(0, 0)), 13, 17, QStringLiteral("-"), QStringLiteral("设备保养"),
                dm.Today(), QStringLiteral("CH-01")});
        // The plus sign adds working time, here 8:00 to 12:00, while the minus sign of the row
        // above takes 13:00 to 17:00 away. Key and code come from the machine itself, so no row is
        // added when it does not exist.
        c.exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_CALENDAR_EXCEPTIONS (EQUIP_ID, EQUIP_CODE, EXCEPTION_DATE, BEGIN_HOUR, "
                              "BEGIN_MINUTE, END_HOUR, END_MINUTE, EXCEPTION_TYPE, COMMENT, CREATION_DATE, CREATED_BY) "
                              "SELECT ID, CODE, ?, ?, 0, ?, 0, ?, ?, ?, 1 FROM WIP_EQUIPMENT WHERE CODE = ?"),
               {QDateTime(days.weekdayFrom(9, Qt::Saturday), QTime(0, 0)), 8, 12, QStringLiteral("+"), QStringLiteral("周六加班"),
                dm.Today(), QStringLiteral("CH-02")});
        // Heat treatment gets its furnace in the machining department, so that every process of
        // the routings has capacity.
        const QVariant dept = c.scalar(QStringLiteral("SELECT DEPT_ID FROM WIP_EQUIPMENT WHERE CODE = 'JC-01'"));
        // The furnace is added only when no machine runs GX040 yet and the process itself exists,
        // because its name and unit are copied from there.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_Technics WHERE CODE = 'GX040'")).toInt() == 0
            && c.scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics WHERE CODE = 'GX040'")).toInt() > 0) {
            const int furnace = dm.GetNextID(QStringLiteral("WIP_EQUIPMENT"), QStringLiteral("ID"));
            const int run = dm.GetNextID(QStringLiteral("WIP_EQUIPMENT_Technics"), QStringLiteral("id"));
            c.exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME, Use_State, EQUIP_TYPE, calendarid, "
                                  "CREATION_DATE, CREATED_BY) VALUES (?, ?, 'RC-01', ?, 'INUSE', 'B', 0, ?, 1)"),
                   {furnace, dept, QStringLiteral("箱式热处理炉"), dm.Today()});
            // Links the new furnace to the process as its default machine. The furnace's key is
            // used here, so both keys are drawn before the first of the two inserts.
            c.exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, NAME, UNIT_NAME, "
                                  "QUANTITY, DEFAULT_EQUEIPMENT, Use_State, CREATION_DATE, CREATED_BY) "
                                  "SELECT ?, ?, 'RC-01', CODE, NAME, UNIT_NAME, 1, 'Y', 'INUSE', ?, 1 FROM BAS_Technics "
                                  "WHERE CODE = 'GX040'"),
                   {run, furnace, dm.Today()});
        }
        tx.commit();
    }
    planning::PlanningModule planning(dm);
    std::vector<int> machines;
    {
        // The keys are read into a list and the query is closed before any calendar is loaded, so
        // the loading does not run inside an open result.
        db::Query q = c.query(QStringLiteral("SELECT ID FROM WIP_EQUIPMENT ORDER BY ID"));
        while (q.next())
            machines.push_back(q.value(0).toInt());
    }
    // Covers every machine, the furnace just added included, and has to finish before the first
    // estimate.
    for (int id : machines)
        planning.Aps().LoadEquipCalendar(id);

    // Lines of made products with a routing in orders not released yet, oldest first.
    std::vector<DemoLine> lines;
    {
        // A line counts only if its item is made in-house, has a product BOM and that BOM has at
        // least one operation. COALESCE lets a line without a schedule state through; a plain NOT
        // IN on NULL would drop it.
        db::Query q = c.query(QStringLiteral(
            "SELECT l.ID, l.INV_ITEM_ID, l.INV_ITEM_CODE, l.ORDER_QUANTITY FROM OM_So_Lines l "
            "JOIN OM_So_Headers h ON h.ID = l.HEADER_ID JOIN inv_items i ON i.ID = l.INV_ITEM_ID "
            "WHERE h.CURRENT_STATE IN ('NEW', '2', '21', '22', '3', '4') AND i.ITEM_SOURCE_TYPE = 'WIP' AND i.BOM_ID > 0 "
            "AND l.ORDER_QUANTITY > 0 AND COALESCE(l.ScheduleState, '') NOT IN ('FIRMED', 'OUTML') "
            "AND EXISTS (SELECT 1 FROM BOM_PDT_items_Technics t WHERE t.BOM_PDT_ID = i.BOM_ID) ORDER BY l.ID"));
        // Going through a double removes trailing zeros, so a stored 20.000 becomes the text 20.
        while (q.next())
            lines.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                             QString::number(q.value(3).toDouble())});
    }
    int estimated = 0;
    for (const DemoLine& l : lines) {
        // Counts successes only: a line that is already booked or cannot be calculated does not
        // use up one of the places.
        if (estimated >= MaxLines)
            break;
        // A new estimator for each line, so nothing entered or calculated for the previous one
        // carries over.
        sales::TfrmOmScheDuleOrderDate estimator(dm, c, sales::DefaultSoPlanning());
        estimator.SetLine(l.itemCode, l.quantity, l.itemId, l.id);
        // The booking is stored under the line's own key. The check stands first so that Calculate
        // is not run for a line that already has one.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM MPS_CRPCALID WHERE id = ?"), {l.id}).toInt() == 0
            && estimator.Calculate())
            ++estimated;
    }
}

} // namespace tarn
