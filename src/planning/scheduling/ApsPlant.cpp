/*
 * Gathers equipment, process rows, calendars, booked lines and ties into one in-memory plant and
 * answers questions about overlaps and free time on it. LoadPlant reads the equipment first,
 * because process rows and booked lines find theirs by its index in `equips`. Booked lines go in
 * through PlantEquip::Book, which keeps the spans sorted by start and the longest length current;
 * Busy and NextFreeGap depend on both to scan just a part of the spans.
 */
#include "planning/scheduling/ApsPlant.h"
#include "planning/scheduling/Tdm_APS.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include <algorithm>

namespace tarn::planning {

bool PlantEquip::Busy(const QString& techCode, double start, double end) const
{
    // With start 10 and a longest span of 0.5, lead is 9.99 and the scan begins at 9.49. The lead
    // of 0.01 day is 14.4 minutes.
    const double lead = start - ApsPlant::BusyLead;
    // A span starting before lead - longest has ended before lead.
    for (auto it = spans.lower_bound(lead - longest); it != spans.end() && it->first < end; ++it)
        if (it->second.end > lead && (type != QLatin1Char('W') || it->second.techCode == techCode))
            return true;
    return false;
}

// Moves past the latest end among the spans in the way, then tests again, since the new place can
// meet further spans. With spans 10 to 10.5 and 10.6 to 11, a length of 0.3 from 10.2 moves first
// to 10.51 and then to 11.01.
double PlantEquip::NextFreeGap(const QString& techCode, double from, double length) const
{
    double s = from;
    for (;;) {
        const double lead = s - ApsPlant::BusyLead;
        // -1 stands for nothing in the way, which relies on day numbers not being negative.
        double blockedTo = -1;
        for (auto it = spans.lower_bound(lead - longest); it != spans.end() && it->first < s + length; ++it)
            if (it->second.end > lead && (type != QLatin1Char('W') || it->second.techCode == techCode))
                blockedTo = std::max(blockedTo, it->second.end);
        if (blockedTo < 0)
            return s;
        s = blockedTo + ApsPlant::BusyLead;
    }
}

// Spans have to be added here and not directly: if `longest` lagged behind, the searches would
// start too late and miss a long span. Equal starts may coexist, as on a work centre running
// several processes.
void PlantEquip::Book(const QString& techCode, double start, double end)
{
    spans.emplace(start, PlantSpan{end, techCode});
    longest = std::max(longest, end - start);
}

// Sums every booking that touches the interval, even those that do not overlap each other: 2 tools
// in [1, 2) and 3 in [3, 4) give 5 for [1, 4). The result is thus an upper bound on the tools in
// use at one moment. Intervals that merely meet at an end do not count.
int PlantTie::Booked(double start, double end) const
{
    int sum = 0;
    for (const PlantTieBooking& b : bookings)
        if (b.end > start && b.start < end)
            sum += b.need;
    return sum;
}

std::pair<int, double> ApsPlant::TechQty(const QString& techCode) const
{
    const auto it = techs.constFind(techCode);
    if (it == techs.constEnd())
        return {0, 0};
    double sum = 0;
    for (const PlantTech& t : *it)
        sum += t.quantity;
    return {int(it->size()), sum};
}

// The pointer leads into the `equips` vector, so it holds only until that vector grows or is
// replaced; null for an unknown ID.
PlantEquip* ApsPlant::Equip(int id)
{
    const auto it = equipById.constFind(id);
    return it == equipById.constEnd() ? nullptr : &equips[size_t(*it)];
}

ApsPlant LoadPlant(Tdm_APS& aps, db::Connection& conn, double horizonEnd, bool withoutProposals, QStringList* problems)
{
    ApsPlant plant;
    plant.horizonEnd = horizonEnd;
    // Fallback for lines whose equipment ID is not found. Where two equipments share a code, the
    // one with the higher ID wins, as it is inserted later.
    QHash<QString, int> byCode;

    db::Query e = conn.query(QStringLiteral(
        "SELECT e.ID, e.CODE, e.NAME, e.EQUIP_TYPE, e.PRODUCT_LINE_CODE, e.DEPT_ID, e.MngID, d.DEPT_PLACE "
        "FROM WIP_EQUIPMENT e LEFT JOIN dept d ON d.ID = e.DEPT_ID WHERE e.Use_State = 'INUSE' ORDER BY e.ID"));
    while (e.next()) {
        PlantEquip q;
        q.id = e.integer(QStringLiteral("ID"));
        q.code = e.text(QStringLiteral("CODE"));
        q.name = e.text(QStringLiteral("NAME"));
        const QString type = e.text(QStringLiteral("EQUIP_TYPE"));
        // Only the first character is kept. The overlap tests single out 'W' and treat any other
        // type like 'B'.
        q.type = type.isEmpty() ? QLatin1Char('B') : type.at(0);
        q.productLine = e.text(QStringLiteral("PRODUCT_LINE_CODE")).trimmed();
        q.deptId = e.integer(QStringLiteral("DEPT_ID"));
        q.mngId = e.integer(QStringLiteral("MngID"));
        q.deptPlace = e.text(QStringLiteral("DEPT_PLACE"));
        plant.equipById.insert(q.id, int(plant.equips.size()));
        byCode.insert(q.code, int(plant.equips.size()));
        plant.equips.push_back(std::move(q));
    }

    db::Query t = conn.query(QStringLiteral(
        "SELECT t.Equip_id, t.CODE, t.QUANTITY, t.LOTQTY, t.PrepareTime, t.DEFAULT_EQUEIPMENT, t.OP_ID, t.OP_CODE, "
        "t.OP_NAME FROM WIP_EQUIPMENT_Technics t JOIN WIP_EQUIPMENT e ON e.ID = t.Equip_id "
        "WHERE e.Use_State = 'INUSE' ORDER BY t.CODE, t.Equip_id, t.id"));
    while (t.next()) {
        const auto idx = plant.equipById.constFind(t.integer(QStringLiteral("Equip_id")));
        if (idx == plant.equipById.constEnd())
            continue;
        PlantTech r;
        r.equip = *idx;
        r.techCode = t.text(QStringLiteral("CODE"));
        r.quantity = t.number(QStringLiteral("QUANTITY"));
        r.lotQty = t.number(QStringLiteral("LOTQTY"));
        r.prepareMinutes = t.number(QStringLiteral("PrepareTime"));
        r.isDefault = t.text(QStringLiteral("DEFAULT_EQUEIPMENT")) == QLatin1String("Y");
        r.opId = t.integer(QStringLiteral("OP_ID"));
        r.opCode = t.text(QStringLiteral("OP_CODE"));
        r.opName = t.text(QStringLiteral("OP_NAME"));
        plant.techs[r.techCode].push_back(std::move(r));
    }

    for (PlantEquip& q : plant.equips) {
        // CurrentCalendar takes no equipment, so it has to be read right after this load and
        // before the next pass loads another.
        aps.LoadEquipCalendar(conn, q.id, problems);
        q.calendar = aps.CurrentCalendar();
    }

    // Lines of open work orders (proposals '00' left out) and their own state not closed.
    const QString closed = withoutProposals ? QStringLiteral("('7', '8', '00', '01')") : QStringLiteral("('7', '8', '00')");
    // A line with a null state of its own is kept by the IS NULL test, but a work order with a
    // null state drops its lines, because NOT IN on null is not true.
    db::Query l = conn.query(QStringLiteral(
        "SELECT l.equipID, l.Equip_CODE, l.TechCODE, l.DATE_PLAN_START, l.DATE_PLAN_END FROM WIP_LINES l "
        "JOIN WIP_Main m ON m.id = l.MAIN_ID WHERE m.CUR_State NOT IN %1 "
        "AND (l.CUR_State IS NULL OR l.CUR_State NOT IN ('7', '8')) "
        "AND l.DATE_PLAN_START IS NOT NULL AND l.DATE_PLAN_END IS NOT NULL").arg(closed));
    while (l.next()) {
        int idx = plant.equipById.value(l.integer(QStringLiteral("equipID")), -1);
        if (idx < 0)
            idx = byCode.value(l.text(QStringLiteral("Equip_CODE")), -1);
        // A planned time kept as a text that names none books no slot (not one from day 0).
        const QDateTime start = db::ReadStoredDay(l.value(QStringLiteral("DATE_PLAN_START"))).day;
        const QDateTime end = db::ReadStoredDay(l.value(QStringLiteral("DATE_PLAN_END"))).day;
        // This also leaves out lines on equipment that is not in use, since neither its ID nor its
        // code was loaded.
        if (idx < 0 || !start.isValid() || !end.isValid())
            continue;
        plant.equips[size_t(idx)].Book(l.text(QStringLiteral("TechCODE")), db::ToDayNumber(start), db::ToDayNumber(end));
    }

    db::Query tie = conn.query(QStringLiteral("SELECT ID, QUANTITY FROM TECH_TIE_ADD"));
    while (tie.next())
        plant.ties[tie.integer(QStringLiteral("ID"))].stock = tie.integer(QStringLiteral("QUANTITY"));
    // NOT EXISTS drops only the bookings of proposals; a line without a work order row keeps its
    // tools booked, where an inner join would lose it.
    db::Query used = conn.query(QStringLiteral(
        "SELECT a.TIE_ID, a.NEED_QUANTITY, l.DATE_PLAN_START, l.DATE_PLAN_END FROM WIP_LINES_TIE_ADD a "
        "JOIN WIP_LINES l ON l.ID = a.WIP_LINE_ID WHERE l.DATE_PLAN_START IS NOT NULL AND l.DATE_PLAN_END IS NOT NULL%1")
        .arg(withoutProposals ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM WIP_Main m WHERE m.id = l.MAIN_ID "
                                               "AND m.CUR_State IN ('00', '01'))")
                              : QString()));
    while (used.next()) {
        const QDateTime start = db::ReadStoredDay(used.value(QStringLiteral("DATE_PLAN_START"))).day;
        const QDateTime end = db::ReadStoredDay(used.value(QStringLiteral("DATE_PLAN_END"))).day;
        // A tie with bookings but no TECH_TIE_ADD row gets an entry here with stock 0.
        if (start.isValid() && end.isValid())
            plant.ties[used.integer(QStringLiteral("TIE_ID"))].bookings.push_back(
                {db::ToDayNumber(start), db::ToDayNumber(end), used.integer(QStringLiteral("NEED_QUANTITY"))});
    }
    // Sorting by ID within an operation keeps its ties in a fixed order from run to run.
    db::Query rt = conn.query(QStringLiteral(
        "SELECT BOM_TECH_ID, TIE_ID, TIE_CODE, TIE_NAME, DESCRIPTION, NEED_QUANTITY FROM BOM_PDT_items_Technics_TIE_ADD "
        "ORDER BY BOM_TECH_ID, ID"));
    while (rt.next())
        plant.routingTies[rt.integer(QStringLiteral("BOM_TECH_ID"))].push_back(
            {rt.integer(QStringLiteral("TIE_ID")), rt.text(QStringLiteral("TIE_CODE")), rt.text(QStringLiteral("TIE_NAME")),
             rt.text(QStringLiteral("DESCRIPTION")), rt.integer(QStringLiteral("NEED_QUANTITY"))});
    return plant;
}

} // namespace tarn::planning
