/*
 * Weighs the hours that manufacturing requirements and open work orders need per process against
 * the hours the equipment offers, and creates, re-times, sends out and deletes those requirements.
 * TakeOver is the main path: it reads new demands, lets them replace waiting requirements or
 * queues them, writes the queued ones with lines from their routing, and rebuilds the
 * dependencies, all in one transaction. Requirements, lines and dependencies live in three tables
 * tied by the requirement's ID. Operation dates come from a running offset in days added to a
 * start date. BuildConstraints and RecalcRequisitionTimes open no transaction, so their caller
 * must hold one.
 */
#include "planning/capacity/TCrpData.h"
#include "basedata/imports/BulkInsert.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "platform/ui/LongRun.h"
#include "shared/KeyBlockReservation.h"
#include "shared/Rounding.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QMap>
#include <algorithm>
#include <cmath>

namespace tarn::planning {

namespace {

const QString CrpReqTable = QStringLiteral("MRP_WIP_Requisition_ALL");
const QString CrpLineTable = QStringLiteral("MRP_WIP_Requisition_LINES");
const QString CrpYes = QStringLiteral("Y");
const QString CrpNo = QStringLiteral("N");

// Open work-order hours of a line: what is not yet reported back of its planned hours.
const QString CrpOpenOrderHours = QStringLiteral(
    "CASE WHEN l.QtyComeIn IS NULL THEN l.TIME_NEED_IN_HOUR "
    "ELSE l.TIME_NEED_IN_HOUR * (1 - l.QtyComeIn / l.QTY_ACTUAL) END");
// The QTY_ACTUAL > 0 condition also guards the division in CrpOpenOrderHours, so that expression
// must not be used without these lines. An order whose state is NULL counts as open.
const QString CrpOpenOrderLines = QStringLiteral(
    "FROM WIP_LINES l JOIN WIP_Main m ON m.ID = l.MAIN_ID "
    "WHERE COALESCE(m.CUR_State, '') NOT IN ('00', '01', '7', '8') AND l.QTY_ACTUAL > 0 ");
// Requirement lines made in house: neither the requirement nor the line sent out.
const QString CrpInHouseLines = QStringLiteral(
    "FROM MRP_WIP_Requisition_LINES l JOIN MRP_WIP_Requisition_ALL r ON r.ID = l.MAIN_ID "
    "WHERE COALESCE(r.ndSendOut, 'N') = 'N' AND COALESCE(l.ndSendOut, 'N') <> 'Y' ");


QString CrpLeft(const QString& text, int width) { return text.left(width); }

} // namespace

// The pieces are shared among sameNum worked at the same time, and a sameNum of 0 counts as 1. For
// example, 100 pieces, 2 at a time, at 90 seconds each give 100 / 2 * 90 / 3600 = 1.25 hours.
double CrpTiming::Hours(double pieces, int sameNum, double seconds)
{
    return RoundTo(pieces / std::max(sameNum, 1) * seconds / 3600.0, 3);
}

// Takes fractions of a day, which QDateTime::addDays would not: 0.5 days adds 43200 seconds. An
// invalid date stays invalid.
QDateTime AddDays(const QDateTime& at, double days)
{
    // Whole seconds: what both databases keep of a time.
    return at.addSecs(qint64(std::llround(days * 86400.0)));
}

// The master data of one item. When found is false the other fields hold their defaults, so
// callers test found before they rely on bomId or the unit.
struct TCrpData::Item {
    bool found = false;
    int id = 0, bomId = 0;
    QString code, name, mapNo, spec, unitType, unit, keyItem, sourceType;
};

// One operation of a routing.
struct TCrpData::Op {
    // The value seconds is the time per piece and sameNum how many pieces are worked together;
    // both feed CrpTiming::Hours. The value minHours becomes the line's OutDOHours, the hours used
    // once the line is sent out.
    int sn = 0, sameNum = 1;
    QString name, code, unit, longest, sendOut, secrecy;
    double seconds = 0, flow = 0, minHours = 0;
};

TCrpData::TCrpData(TdmUpdata& dm) : dm_(dm) {}

// Without workDays the week has its 7 calendar days. With it the setting decides, and a setting of
// 0 counts as 5.
int TCrpData::DaysPerWeek(bool workDays, int sys201025)
{
    const int d = workDays ? sys201025 : 7;
    return d == 0 ? 5 : d;
}

// A setting of 0 counts as 8 hours, so capacity does not drop to nothing when the setting is
// empty.
int TCrpData::HoursPerDay(int sys201026)
{
    return sys201026 == 0 ? 8 : sys201026;
}

// Scales the calendar span down to working time instead of counting working days one by one. A
// span of 14 days at 5 days a week and 8 hours a day gives 14 * 5 / 7 * 8 = 80 hours. Rounding to
// whole hours absorbs a window end that falls slightly short of midnight.
double TCrpData::WindowHours(const QDate& first, const QDate& last, int daysPerWeek, int hoursPerDay)
{
    const double days = WindowStart(first).msecsTo(WindowEnd(last)) / 86400000.0;
    return RoundTo(days * daysPerWeek / 7.0 * hoursPerDay, 0);
}

// A need of 30 hours against 40 free ones gives 75. When nothing is free the result is 0, which
// avoids dividing by zero, so a 0 here does not by itself mean that there is no need.
double TCrpData::LoadPercent(double need, double free)
{
    return free > 0 ? RoundTo(need / free * 100.0, 2) : 0.0;
}

// Gathers the settings into one value, so that a whole run calculates with the same figures.
CrpTiming TCrpData::Timing() const
{
    const TGlobalParams& gp = dm_.GlobalParams();
    CrpTiming t;
    t.days = DaysPerWeek(true, gp.GetSys201025());
    t.hours = HoursPerDay(gp.GetSys201026());
    t.flow = gp.GetSys302601();
    return t;
}

// Converts days to minutes: 1.5 days become 2160. A lead time of less than one minute, including a
// missing one read as 0, counts as 2880 minutes, that is two days.
int TCrpData::LeadMinutes(double fullLeadDays)
{
    const double minutes = fullLeadDays * 1440.0;
    return minutes < 1 ? 2880 : int(std::lround(minutes));
}

// The inner join leaves out processes that have no equipment assigned. The quantity of each
// equipment counts by its allotted percentage: 4 units allotted at 50 add 4 * 50 / 100 = 2 to
// techQty, which the load methods later multiply by the window's hours.
QList<TechLoad> TCrpData::Processes(db::Connection& conn)
{
    QList<TechLoad> out;
    db::Query q = conn.query(QStringLiteral(
        "SELECT t.CODE, t.NAME, t.VendorCode, t.VendorName, SUM(e.QUANTITY * e.AllotNum / 100) AS techQty "
        "FROM BAS_Technics t JOIN WIP_EQUIPMENT_Technics e ON e.CODE = t.CODE "
        "GROUP BY t.CODE, t.NAME, t.VendorCode, t.VendorName ORDER BY t.CODE"));
    while (q.next()) {
        TechLoad t;
        t.code = q.text(QStringLiteral("CODE"));
        t.name = q.text(QStringLiteral("NAME"));
        t.vendorCode = q.text(QStringLiteral("VendorCode"));
        t.vendorName = q.text(QStringLiteral("VendorName"));
        t.techQty = q.number(QStringLiteral("techQty"));
        out << t;
    }
    return out;
}

// Fills the loads of the whole list with two grouped queries instead of two queries per process.
// The arithmetic must stay the same as in CalcTechLoad, which does it for one process, or the two
// would show different figures for the same window.
void TCrpData::CalcAllLoads(db::Connection& conn, QList<TechLoad>& techs, const QDate& first, const QDate& last,
                            double windowHours)
{
    // Bound to both queries, which therefore must keep their placeholders in the order start, end.
    const QVariantList window{WindowStart(first), WindowEnd(last)};
    QHash<QString, double> need, used;
    db::Query n = conn.query(QStringLiteral("SELECT l.TechCODE, SUM(l.TIME_NEED_IN_HOUR) AS h ") + CrpInHouseLines
                                 + QStringLiteral("AND l.DATE_PLAN_START >= ? AND l.DATE_PLAN_START <= ? GROUP BY l.TechCODE"),
                             window);
    while (n.next())
        need.insert(n.text(QStringLiteral("TechCODE")), n.number(QStringLiteral("h")));
    db::Query u = conn.query(QStringLiteral("SELECT l.TechCODE, SUM(") + CrpOpenOrderHours + QStringLiteral(") AS h ")
                                 + CrpOpenOrderLines + QStringLiteral("AND ") + OrderLineInWindow(conn)
                                 + QStringLiteral(" GROUP BY l.TechCODE"),
                             window);
    while (u.next())
        used.insert(u.text(QStringLiteral("TechCODE")), u.number(QStringLiteral("h")));
    // A process without lines in the window is missing from the hashes, and value() then gives 0.
    // For example, 80 window hours with a techQty of 2 give 160 hours; with 40 used, 120 are free,
    // and a need of 60 is 50 percent.
    for (TechLoad& t : techs) {
        t.allHours = RoundTo(windowHours * t.techQty, 2);
        t.needHours = RoundTo(need.value(t.code), 2);
        t.usedHours = RoundTo(used.value(t.code), 2);
        // Not cut off at 0: when open orders exceed the capacity the free hours go negative, and
        // LoadPercent then returns 0.
        t.freeHours = t.allHours - t.usedHours;
        t.percent = LoadPercent(t.needHours, t.freeHours);
    }
}

// Recalculates a single process with the same rules as CalcAllLoads. The entry must already carry
// its code and techQty, as Processes delivers them.
void TCrpData::CalcTechLoad(db::Connection& conn, TechLoad& t, const QDate& first, const QDate& last,
                            double windowHours)
{
    // Both statements name the process before the window, so one argument list serves them both.
    const QVariantList args{t.code, WindowStart(first), WindowEnd(last)};
    const QString inWindow = QStringLiteral("AND l.TechCODE = ? AND l.DATE_PLAN_START >= ? AND l.DATE_PLAN_START <= ?");
    const double need = conn.scalar(QStringLiteral("SELECT SUM(l.TIME_NEED_IN_HOUR) ") + CrpInHouseLines + inWindow, args)
                            .toDouble();
    const double used = conn.scalar(QStringLiteral("SELECT SUM(") + CrpOpenOrderHours + QStringLiteral(") ") + CrpOpenOrderLines
                                        + QStringLiteral("AND l.TechCODE = ? AND ") + OrderLineInWindow(conn),
                                    args)
                            .toDouble();
    t.allHours = RoundTo(windowHours * t.techQty, 2);
    t.needHours = RoundTo(need, 2);
    t.usedHours = RoundTo(used, 2);
    t.freeHours = t.allHours - t.usedHours;
    t.percent = LoadPercent(t.needHours, t.freeHours);
}

// The condition holds two placeholders, so callers bind the window's start and then its end.
// Sharing it keeps CalcAllLoads and CalcTechLoad counting the same order lines.
QString TCrpData::OrderLineInWindow(db::Connection& conn)
{
    return db::StoredDayMeets(conn.dialect(), QStringLiteral("l.DATE_PLAN_START"),
                              QStringLiteral(">= ? AND l.DATE_PLAN_START <= ?"));
}

// Lists open order lines by order code and process code where the start date is NULL or meets the
// dialect's keptDayText condition. Each part of the label has its own COALESCE, because joining
// text with NULL would make the whole label NULL.
QStringList TCrpData::UndatedOrderLines(db::Connection& conn)
{
    return db::UnreadDays(conn, QStringLiteral("SELECT COALESCE(m.WIP_CODE, '') || ' ' || COALESCE(l.TechCODE, ''), l.DATE_PLAN_START ")
                                    + CrpOpenOrderLines
                                    + QStringLiteral("AND (l.DATE_PLAN_START IS NULL OR %1) ORDER BY m.WIP_CODE, l.ID")
                                          .arg(conn.dialect().keptDayText(QStringLiteral("l.DATE_PLAN_START"))));
}

// Adds up requirement hours and open order hours per calendar day, over all dates and not just a
// window. Days without any load get no entry, and QMap returns the rest in date order.
QList<DayLoad> TCrpData::DailyLoad(db::Connection& conn, const QString& code, double techQty)
{
    QMap<QDate, double> days;
    // Both queries must deliver the columns DATE_PLAN_START and h, since this one function reads
    // either result. The sum per day therefore runs on from the first query to the second.
    const auto add = [&](db::Query q) {
        while (q.next()) {
            const QDateTime at = db::ReadStoredDay(q.value(QStringLiteral("DATE_PLAN_START"))).day;
            // Lines whose date cannot be read belong to no day and are left out.
            if (at.isValid())
                days[at.date()] += q.number(QStringLiteral("h"));
        }
    };
    add(conn.query(QStringLiteral("SELECT l.DATE_PLAN_START, l.TIME_NEED_IN_HOUR AS h ") + CrpInHouseLines
                       + QStringLiteral("AND l.TechCODE = ?"),
                   {code}));
    add(conn.query(QStringLiteral("SELECT l.DATE_PLAN_START, ") + CrpOpenOrderHours + QStringLiteral(" AS h ") + CrpOpenOrderLines
                       + QStringLiteral("AND l.TechCODE = ?"),
                   {code}));
    // The same figure for each day, weekends included: a techQty of 2 at 8 hours gives 16.
    const double capacity = techQty * HoursPerDay(dm_.GlobalParams().GetSys201026());
    QList<DayLoad> out;
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        out.append({it.key(), capacity, it.value()});
    return out;
}

// Returns the number by which a quantity in the given unit is multiplied to get pieces. With a
// CHANGE_NUM of 12 for the unit and 1 for PCS the factor is 12 / 1 = 12. With pcsIsOne a unit that
// already means pieces gives 1 without a look at the unit table; the take-over asks for this, the
// re-timing does not.
double TCrpData::PiecesFactor(db::Connection& conn, const QString& unitType, const QString& unit, bool pcsIsOne)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    if (pcsIsOne && (unit == QLatin1String("PCS") || (gp.GetSys103060On() && unit == gp.GetSys103060Text())))
        return 1;
    // A unit that is not listed gives an invalid QVariant, while a listed unit with a NULL number
    // gives 0. The fallback below depends on that difference.
    const auto num = [&](const QString& name) {
        return conn.scalar(QStringLiteral("SELECT COALESCE(CHANGE_NUM, 0) FROM BAS_UNIT_DETAIL WHERE TYPE_NAME = ? "
                                          "AND NAME = ? LIMIT 1"),
                           {unitType, name});
    };
    const double own = num(unit).toDouble();
    // The configured unit name stands in for PCS only when the unit type has no PCS entry at all.
    QVariant base = num(QStringLiteral("PCS"));
    if (!base.isValid() && gp.GetSys103060On())
        base = num(gp.GetSys103060Text());
    // A missing or zero base must not be divided by.
    const double f = base.toDouble() > 0 ? own / base.toDouble() : 0;
    // A factor of 0 would turn every quantity into nothing, so an unknown conversion counts one to
    // one.
    return f == 0 ? 1 : f;
}

// An unknown ID is no error here: the returned Item has found set to false and empty fields.
TCrpData::Item TCrpData::LoadItem(db::Connection& conn, int itemId)
{
    Item it;
    db::Query q = conn.query(QStringLiteral("SELECT ID, CODE, NAME, MAP_NO, SPECIFICATION, UNIT_OF_ISSUE_TYPE, "
                                            "UNIT_OF_ISSUE, BOM_ID, KEYITEM, ITEM_SOURCE_TYPE FROM inv_items WHERE ID = ?"),
                             {itemId});
    if (!q.next())
        return it;
    it.found = true;
    it.id = itemId;
    it.code = q.text(QStringLiteral("CODE"));
    it.name = q.text(QStringLiteral("NAME"));
    it.mapNo = q.text(QStringLiteral("MAP_NO"));
    it.spec = q.text(QStringLiteral("SPECIFICATION"));
    it.unitType = q.text(QStringLiteral("UNIT_OF_ISSUE_TYPE"));
    it.unit = q.text(QStringLiteral("UNIT_OF_ISSUE"));
    it.bomId = q.integer(QStringLiteral("BOM_ID"));
    it.keyItem = q.text(QStringLiteral("KEYITEM"));
    it.sourceType = q.text(QStringLiteral("ITEM_SOURCE_TYPE"));
    return it;
}

// --- Re-timing ------------------------------------------------------------------------------

namespace {

// One operation line as the re-timing reads it.
struct RetimeLine {
    // The value stored holds the hours as the line had them before re-timing, and seconds comes
    // from TECHQTY. ReadRetimeLine fills the struct by position, so the order of these fields must
    // match the order there.
    int id = 0;
    QDateTime periods;
    bool out = false;
    double stored = 0, outHours = 0, seconds = 0, flow = 0;
    int sameNum = 0;
};

// Ends in a blank because callers append their own WHERE or ORDER BY. Both callers sort by SN_NUM
// and ID within a requirement, since Retime takes the first line's date as the start.
const QString RetimeLineColumns = QStringLiteral(
    "SELECT MAIN_ID, ID, Periods_Date, ndSendOut, TIME_NEED_IN_HOUR, OutDOHours, TECHQTY, TechFlowMinite, WIP_SameNum "
    "FROM MRP_WIP_Requisition_LINES ");

RetimeLine ReadRetimeLine(const db::Query& q)
{
    // Only a plain 'Y' marks a line as sent out; NULL and other values count as in-house.
    return {q.integer(QStringLiteral("ID")), q.dateTime(QStringLiteral("Periods_Date")),
            q.text(QStringLiteral("ndSendOut")) == CrpYes, q.number(QStringLiteral("TIME_NEED_IN_HOUR")),
            q.number(QStringLiteral("OutDOHours")), q.number(QStringLiteral("TECHQTY")),
            q.number(QStringLiteral("TechFlowMinite")), q.integer(QStringLiteral("WIP_SameNum"))};
}

// The updates of a re-timing. On PostgreSQL they go as one statement per few hundred rows
// (each statement a round trip); SQLite, in the same process, takes them one by one.
class RetimeWriter {
public:
    // The dialect is asked once, and from then on line and requirement either write at once or
    // collect rows.
    explicit RetimeWriter(db::Connection& conn) : conn_(conn), batched_(conn.dialect().isPostgres()) {}
    // Does not write what is still buffered. Whoever uses the writer must call flush, or the last
    // rows would be lost on PostgreSQL.
    ~RetimeWriter() = default;
    // Writes the same moment to Periods_Date and DATE_PLAN_START, so both columns agree after a
    // re-timing. Both forms of the update must set the same columns.
    void line(int id, const QDateTime& at, double hours)
    {
        if (!batched_) {
            conn_.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_LINES SET Periods_Date = ?, DATE_PLAN_START = ?, "
                                      "WIP_TECH_CODE = 'Y', TIME_NEED_IN_HOUR = ? WHERE ID = ?"),
                       {at, at, hours, id});
            return;
        }
        // The values go in flat, three per row, in the order id, date, hours that Values and the
        // alias v(id, at, h) expect.
        lines_ << id << at << hours;
        // Counts values, not rows: 250 rows are 750 entries.
        if (lines_.size() >= Chunk * 3)
            flushLines();
    }
    // Follows the same pattern as line, with a buffer of its own, because the two tables need
    // separate statements.
    void requirement(int id, const QDateTime& due, double inHouse)
    {
        if (!batched_) {
            conn_.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET POR_RECEIVE_DATE = ?, POR_RECEIVE_Time = ?, "
                                      "StdNdHours = ? WHERE ID = ?"),
                       {due, due, inHouse, id});
            return;
        }
        reqs_ << id << due << inHouse;
        if (reqs_.size() >= Chunk * 3)
            flushRequirements();
    }
    // Writes what is buffered; before the transaction commits.
    void flush()
    {
        flushLines();
        flushRequirements();
    }

private:
    // Rows per statement; with three parameters each, a full statement binds 750 values.
    static constexpr int Chunk = 250;
    // Builds one group of three placeholders per row. The casts are needed because PostgreSQL may
    // otherwise take untyped parameters in a VALUES list as text, which cannot be compared with an
    // integer ID or assigned to a timestamp.
    static QString Values(qsizetype rows)
    {
        QStringList v;
        for (qsizetype i = 0; i < rows; ++i)
            v << QStringLiteral("(CAST(? AS INTEGER), CAST(? AS TIMESTAMP), CAST(? AS DOUBLE PRECISION))");
        return v.join(QLatin1Char(','));
    }
    void flushLines()
    {
        // A VALUES list without rows is not valid SQL, and flush calls this even when nothing is
        // waiting.
        if (lines_.isEmpty())
            return;
        conn_.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_LINES SET Periods_Date = v.at, DATE_PLAN_START = v.at, "
                                  "WIP_TECH_CODE = 'Y', TIME_NEED_IN_HOUR = v.h FROM (VALUES ")
                       + Values(lines_.size() / 3)
                       + QStringLiteral(") AS v(id, at, h) WHERE MRP_WIP_Requisition_LINES.ID = v.id"),
                   lines_);
        // The next chunk must start empty, or these rows would be sent again.
        lines_.clear();
    }
    void flushRequirements()
    {
        if (reqs_.isEmpty())
            return;
        conn_.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET POR_RECEIVE_DATE = v.at, POR_RECEIVE_Time = v.at, "
                                  "StdNdHours = v.h FROM (VALUES ")
                       + Values(reqs_.size() / 3)
                       + QStringLiteral(") AS v(id, at, h) WHERE MRP_WIP_Requisition_ALL.ID = v.id"),
                   reqs_);
        reqs_.clear();
    }

    db::Connection& conn_;
    bool batched_;
    // Flat lists of three values per row, so the row count is the size divided by 3.
    QVariantList lines_, reqs_;
};

// The lines from the first one's date, one after the other; the requirement's due date and
// its in-house hours as they stood.
void Retime(RetimeWriter& out, int requisitionId, double pieces, const QList<RetimeLine>& lines, const CrpTiming& t)
{
    // Without a valid first date there is nothing to count from, so neither the lines nor the
    // requirement are changed.
    if (lines.isEmpty() || !lines.first().periods.isValid())
        return;
    // The dates of the later lines are not read: they are replaced by this start plus the lengths
    // of the lines before them.
    const QDateTime s = lines.first().periods;
    double offset = 0, inHouse = 0;
    for (const RetimeLine& l : lines) {
        const QDateTime at = AddDays(s, offset);
        double hours;
        // A sent-out line takes its fixed outside hours, whatever the quantity. An in-house line
        // is calculated anew from the pieces.
        if (l.out) {
            hours = l.outHours;
        } else {
            // Sums the hours read from the line, not the ones calculated next.
            inHouse += l.stored;
            hours = CrpTiming::Hours(pieces, l.sameNum, l.seconds);
        }
        out.line(l.id, at, hours);
        // The offset is in days. In flow mode an in-house operation moves the next one on by
        // PieceTime, which does not depend on the number of pieces; otherwise the next one waits
        // for the line's full length. Sent-out lines use their full length in both modes.
        offset += !l.out && t.flow ? t.PieceTime(l.seconds, l.flow) : t.Length(hours);
    }
    // After the last line the offset covers the whole chain, so start plus offset is the due date.
    out.requirement(requisitionId, AddDays(s, offset), inHouse);
}

// The LEFT JOIN keeps requirements whose item no longer exists. Their item column is NULL, reads
// as 0, and leads to a factor of 1.
const QString RetimeRequirements = QStringLiteral(
    "SELECT r.ID, r.PLAN_POR, i.ID AS item, i.UNIT_OF_ISSUE_TYPE, i.UNIT_OF_ISSUE FROM MRP_WIP_Requisition_ALL r "
    "LEFT JOIN inv_items i ON i.ID = r.INV_ITEM_ID ");

} // namespace

// Re-times one requirement with the timing the caller passes in. It opens no transaction, so the
// updates belong together only inside one the caller holds. An unknown ID changes nothing.
void TCrpData::RecalcRequisitionTimes(db::Connection& conn, int requisitionId, const CrpTiming& t)
{
    db::Query r = conn.query(RetimeRequirements + QStringLiteral("WHERE r.ID = ?"), {requisitionId});
    if (!r.next())
        return;
    const double f = r.integer(QStringLiteral("item")) > 0
                         ? PiecesFactor(conn, r.text(QStringLiteral("UNIT_OF_ISSUE_TYPE")),
                                        r.text(QStringLiteral("UNIT_OF_ISSUE")), false)
                         : 1.0;
    QList<RetimeLine> lines;
    // This order decides which line comes first and thus which date the chain starts from.
    db::Query q = conn.query(RetimeLineColumns + QStringLiteral("WHERE MAIN_ID = ? ORDER BY SN_NUM, ID"), {requisitionId});
    while (q.next())
        lines << ReadRetimeLine(q);
    RetimeWriter out(conn);
    Retime(out, requisitionId, r.number(QStringLiteral("PLAN_POR")) * f, lines, t);
    // Needed even for a single requirement: on PostgreSQL fewer than 250 rows would otherwise stay
    // in the buffer.
    out.flush();
}

// Does for all requirements what RecalcRequisitionTimes does for one, but reads requirements and
// lines in two queries and buffers the updates. Everything runs in one transaction, so a run that
// is cancelled or fails before the commit leaves no requirement re-timed on its own.
void TCrpData::RecalcAllRequisitions(db::Connection& conn, ui::RunContext* ctx)
{
    const CrpTiming t = Timing();
    db::Transaction tx(conn);
    // Every requirement and every line read at once; the unit factors once per unit.
    struct R { int id; double pieces; };
    QList<R> reqs;
    QHash<QString, double> factors;
    {
        db::Query q = conn.query(RetimeRequirements + QStringLiteral("ORDER BY r.ID"));
        while (q.next()) {
            double f = 1;
            if (q.integer(QStringLiteral("item")) > 0) {
                const QString type = q.text(QStringLiteral("UNIT_OF_ISSUE_TYPE")), unit = q.text(QStringLiteral("UNIT_OF_ISSUE"));
                // The zero character keeps the two parts apart: without it type \"A\" with unit
                // \"BC\" and type \"AB\" with unit \"C\" would share one key.
                const QString key = type + QChar(0) + unit;
                auto it = factors.find(key);
                // PiecesFactor runs several queries, so its result is kept for the other
                // requirements with the same unit.
                if (it == factors.end())
                    it = factors.insert(key, PiecesFactor(conn, type, unit, false));
                f = *it;
            }
            reqs.append({q.integer(QStringLiteral("ID")), q.number(QStringLiteral("PLAN_POR")) * f});
        }
    }
    // Lines grouped by requirement. Sorting by SN_NUM and ID in the query is enough, because
    // appending keeps that order within each group.
    QHash<int, QList<RetimeLine>> lines;
    {
        db::Query q = conn.query(RetimeLineColumns + QStringLiteral("ORDER BY MAIN_ID, SN_NUM, ID"));
        while (q.next())
            lines[q.integer(QStringLiteral("MAIN_ID"))] << ReadRetimeLine(q);
    }
    const qint64 total = reqs.size();
    RetimeWriter out(conn);
    for (qint64 i = 0; i < total; ++i) {
        basedata::RunStep(ctx, i, total);
        // A requirement without lines gets an empty list here, and Retime then leaves it as it is.
        Retime(out, reqs[i].id, reqs[i].pieces, lines.value(reqs[i].id), t);
    }
    // Must come before the commit, or the last incomplete chunks would fall outside the
    // transaction.
    out.flush();
    basedata::RunStep(ctx, total, total);
    tx.commit();
}

// Removes requirements whose Periods_Time has been reached. Those without a Periods_Time stay,
// since a comparison with NULL is never true.
void TCrpData::Purge(db::Connection& conn)
{
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM MRP_WIP_Requisition_ALL WHERE Periods_Time <= ?"), {dm_.SessionNow()});
    // Lines and dependencies are found by their missing requirement, so the requirements have to
    // go first. This also clears rows that had lost their requirement earlier.
    conn.exec(QStringLiteral("DELETE FROM MRP_WIP_Requisition_LINES WHERE NOT EXISTS "
                             "(SELECT 1 FROM MRP_WIP_Requisition_ALL r WHERE r.ID = MRP_WIP_Requisition_LINES.MAIN_ID)"));
    // A dependency goes when either of its two requirements is gone.
    conn.exec(QStringLiteral("DELETE FROM MRP_WIP_Req_Depend WHERE NOT EXISTS "
                             "(SELECT 1 FROM MRP_WIP_Requisition_ALL r WHERE r.ID = MRP_WIP_Req_Depend.wipRID) "
                             "OR NOT EXISTS (SELECT 1 FROM MRP_WIP_Requisition_ALL r WHERE r.ID = MRP_WIP_Req_Depend.subWipRID)"));
    tx.commit();
}

// --- Sending out ----------------------------------------------------------------------------

bool TCrpData::HasValidQuota(int itemId)
{
    // A quota counts when the joined vendor record has an END_DATE after the session's current
    // time. A record without an END_DATE does not count.
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_allot b JOIN VENDOR_Detail a ON b.VENDOR_ID = a.id "
                                      "WHERE b.ITEM_ID = ? AND a.END_DATE > ?"),
                       {itemId, dm_.SessionNow()})
               .toInt()
           > 0;
}

QStringList TCrpData::ProcessesOf(int requisitionId)
{
    QStringList out;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT DISTINCT TechCODE FROM MRP_WIP_Requisition_LINES WHERE MAIN_ID = ?"),
                                      {requisitionId});
    while (q.next())
        out << q.text(QStringLiteral("TechCODE"));
    return out;
}

// Puts the requirement on the list SOLINE_WIP_TO_SC and sets its flag in one transaction, so the
// two always change together here. The early returns leave before anything is written and report
// which condition stood in the way.
TCrpData::SendOut TCrpData::SendOutRequirement(int requisitionId)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // The lock, where the dialect offers one, holds the row until the transaction ends, so that
    // two sessions cannot both pass the checks below and list the requirement twice.
    db::Query q = conn.query(QStringLiteral("SELECT INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, ndSendOut FROM "
                                            "MRP_WIP_Requisition_ALL WHERE ID = ?")
                                 + conn.dialect().forUpdate(),
                             {requisitionId});
    if (!q.next())
        return SendOut::NotFound;
    if (q.text(QStringLiteral("ndSendOut")) == CrpYes)
        return SendOut::AlreadyOut;
    // Catches a list entry that exists although the flag is not 'Y'.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SOLINE_WIP_TO_SC WHERE SOLINEID = ?"), {requisitionId}).toInt() > 0)
        return SendOut::Listed;
    const QString code = q.text(QStringLiteral("INV_ITEN_CODE"));
    conn.exec(QStringLiteral("INSERT INTO SOLINE_WIP_TO_SC (SOLINEID, ITEM_ID, ITEM_CODE, ITEM_NAME, CREATION_DATE, "
                             "CREATED_BY) VALUES (?, ?, ?, ?, ?, ?)"),
              {requisitionId, q.integer(QStringLiteral("INV_ITEM_ID")), code, q.text(QStringLiteral("INV_ITEM_NAME")),
               dm_.SessionNow(), dm_.GlobalParams().GetUserID()});
    conn.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET ndSendOut = 'Y' WHERE ID = ?"), {requisitionId});
    // Logged on the same connection, so the entry is part of the transaction.
    dm_.LogOperation(conn, 20100, QStringLiteral("制造件转外协"));
    tx.commit();
    // The local log is written only after the commit, so it does not report a change that failed
    // to go through.
    dm_.WriteLocalLog(dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG53")), code);
    return SendOut::Done;
}

// Undoes SendOutRequirement as long as the list entry has not reached the state PLAN. After that
// the requirement stays out and Planned is returned.
TCrpData::SendOut TCrpData::TakeBackRequirement(int requisitionId)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    db::Query q = conn.query(QStringLiteral("SELECT ndSendOut FROM MRP_WIP_Requisition_ALL WHERE ID = ?")
                                 + conn.dialect().forUpdate(),
                             {requisitionId});
    if (!q.next())
        return SendOut::NotFound;
    if (q.text(QStringLiteral("ndSendOut")) != CrpYes)
        return SendOut::NotOut;
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SOLINE_WIP_TO_SC WHERE SOLINEID = ? AND CURState = 'PLAN'"),
                    {requisitionId})
            .toInt()
        > 0)
        return SendOut::Planned;
    conn.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET ndSendOut = 'N' WHERE ID = ?"), {requisitionId});
    // The entry has to go along with the flag: SendOutRequirement refuses a requirement that is
    // still listed.
    conn.exec(QStringLiteral("DELETE FROM SOLINE_WIP_TO_SC WHERE SOLINEID = ?"), {requisitionId});
    tx.commit();
    return SendOut::Done;
}

// Switches one line between in-house and outside, provided that somebody can do the work: going
// out needs a vendor on the process, coming back needs equipment in use for it. Only the flag
// changes, so dates and hours stay until a re-timing.
TCrpData::LineOut TCrpData::SetLineOut(int lineId, bool out)
{
    db::Connection& conn = dm_.Data_01();
    // An invalid result means that no such line exists.
    const QVariant code = conn.scalar(QStringLiteral("SELECT TechCODE FROM MRP_WIP_Requisition_LINES WHERE ID = ?"), {lineId});
    if (!code.isValid())
        return LineOut::NotFound;
    const QString tech = db::TrimmedText(code);
    if (out) {
        const QString vendor = db::TrimmedText(
            conn.scalar(QStringLiteral("SELECT VendorCode FROM BAS_Technics WHERE CODE = ?"), {tech}));
        // A vendor code of blanks counts as none.
        if (vendor.trimmed().isEmpty())
            return LineOut::NoVendor;
    } else if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT a JOIN WIP_EQUIPMENT_Technics b "
                                          "ON a.id = b.Equip_id WHERE a.Use_State = 'INUSE' AND b.CODE = ?"),
                           {tech})
                   .toInt()
               == 0) {
        return LineOut::NoEquipment;
    }
    conn.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_LINES SET ndSendOut = ? WHERE ID = ?"), {out ? CrpYes : CrpNo, lineId});
    return LineOut::Done;
}

// Reads hours typed by the user and rounds them up to whole ones: 2.1 becomes 3 and 0.5 becomes 1.
// On NotNumber the output is left unchanged; on NotPositive it has already been set, so callers
// must look at the result first.
TCrpData::HoursText TCrpData::ParseOutHours(const QString& text, int& hours)
{
    bool ok = false;
    const double value = os::ReadFiniteNumber(text, &ok);
    if (!ok)
        return HoursText::NotNumber;
    // Checked before the conversion, since a large value would not fit into an int.
    if (value > 1e6)
        return HoursText::NotNumber;
    hours = int(std::ceil(value));
    return hours <= 0 ? HoursText::NotPositive : HoursText::Ok;
}

// Sets the flag together with the hours, because Retime reads OutDOHours only for lines marked as
// sent out.
void TCrpData::SetLineOutHours(int lineId, int hours)
{
    dm_.Data_01().exec(QStringLiteral("UPDATE MRP_WIP_Requisition_LINES SET OutDOHours = ?, ndSendOut = 'Y' WHERE ID = ?"),
                       {hours, lineId});
}

void TCrpData::DeleteRequirement(int requisitionId)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // Read before the delete, as the log entry below needs the code of a row that is then gone.
    const QString code = db::TrimmedText(
        conn.scalar(QStringLiteral("SELECT INV_ITEN_CODE FROM MRP_WIP_Requisition_ALL WHERE ID = ?"), {requisitionId}));
    conn.exec(QStringLiteral("DELETE FROM MRP_WIP_Requisition_ALL WHERE ID = ?"), {requisitionId});
    conn.exec(QStringLiteral("DELETE FROM MRP_WIP_Requisition_LINES WHERE MAIN_ID = ?"), {requisitionId});
    // The requirement may stand on either side of a dependency, as the parent or as the component.
    conn.exec(QStringLiteral("DELETE FROM MRP_WIP_Req_Depend WHERE wipRID = ? OR subWipRID = ?"), {requisitionId, requisitionId});
    dm_.LogOperation(conn, 20100, QStringLiteral("删除制造件：") + code);
    tx.commit();
}

// Empties the three tables in one transaction, so no line or dependency is left without its
// requirement. Work orders are not touched.
void TCrpData::DeleteAllLoad()
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM MRP_WIP_Requisition_ALL"));
    conn.exec(QStringLiteral("DELETE FROM MRP_WIP_Requisition_LINES"));
    conn.exec(QStringLiteral("DELETE FROM MRP_WIP_Req_Depend"));
    tx.commit();
}

// --- Take-over ------------------------------------------------------------------------------

// One new processing demand as the take-over reads it.
struct TCrpData::Demand {
    // TakeOver fills this by position from its query, so the order of the fields must stay as it
    // is.
    int id = 0, itemId = 0, sourceLine = 0;
    QString urgent, soLines, sourceType;
    QDateTime start;
    double qty = 0;
};

// A requirement of the list the take-over walks, in Periods_Time order.
struct TCrpData::Req {
    // The id is 0 for a requirement made in the current run, as it has no key yet. The flag
    // enabled means that a demand of this run has already taken it.
    int id = 0, itemId = 0;
    bool enabled = false;
};

// What one take-over has at hand: the requirements in order, the items, routings and weights
// read so far, and the demands that become new requirements once their keys are reserved.
struct TCrpData::TakeOverWork {
    // The caches live for one take-over and are not refreshed during it, so every demand sees the
    // same master data.
    db::Connection& conn;
    CrpTiming timing;
    bool replaceSame = false;
    QList<Req> reqs{};
    QHash<int, int> firstOfItem{}; // item -> position of its first requirement in reqs
    QHash<int, Item> items{};
    QHash<int, double> factors{};
    // Keyed by the item's BOM_ID, unlike the other caches, which use the item's ID.
    QHash<int, QList<Op>> routings{};
    QHash<int, int> weights{};
    struct Made { Demand d; double pieces; };
    QList<Made> made{};
    // Number of line keys to reserve. It must equal the number of lines
    // CreateRequisitionFromRouting later inserts.
    int madeLines = 0;
    TakeOverResult result{};
};

// Reads an item on first use and keeps it, an unknown one included, so it is not looked up again.
// The reference points into the hash and must not be held across a call for another item, as an
// insert can move the entries.
const TCrpData::Item& TCrpData::ItemOf(TakeOverWork& w, int itemId)
{
    auto it = w.items.find(itemId);
    if (it == w.items.end())
        it = w.items.insert(itemId, LoadItem(w.conn, itemId));
    return *it;
}

// AddProcessingTask counts the lines from this list and CreateRequisitionFromRouting inserts from
// it. Because both get the same kept copy, the reserved keys match the inserted lines even if the
// routing changes meanwhile. A BOM without operations is kept as an empty list.
const QList<TCrpData::Op>& TCrpData::RoutingOf(TakeOverWork& w, int node)
{
    auto it = w.routings.find(node);
    if (it == w.routings.end()) {
        QList<Op> ops;
        db::Query q = w.conn.query(QStringLiteral("SELECT SN_NUM, NAME, CODE, UNIT_NAME, QUANTITY, longestTech, ndSendOut, "
                                                  "MinHours, SecrecyTECH, TechFlowMinite, WIP_SameNum "
                                                  "FROM BOM_PDT_items_Technics WHERE BOM_PDT_ID = ? ORDER BY SN_NUM, id"),
                                   {node});
        while (q.next()) {
            Op op;
            op.sn = q.integer(QStringLiteral("SN_NUM"));
            op.name = q.text(QStringLiteral("NAME"));
            op.code = q.text(QStringLiteral("CODE"));
            op.unit = q.text(QStringLiteral("UNIT_NAME"));
            op.seconds = q.number(QStringLiteral("QUANTITY"));
            op.longest = q.text(QStringLiteral("longestTech"));
            op.sendOut = q.text(QStringLiteral("ndSendOut"));
            op.minHours = q.number(QStringLiteral("MinHours"));
            op.secrecy = q.text(QStringLiteral("SecrecyTECH"));
            op.flow = q.number(QStringLiteral("TechFlowMinite"));
            op.sameNum = q.integer(QStringLiteral("WIP_SameNum"));
            ops << op;
        }
        it = w.routings.insert(node, ops);
    }
    return *it;
}

// Decides what becomes of one demand: it takes over a waiting requirement of the same item, or it
// is queued in made. Replacements are written at once, new requirements only after all demands are
// known, because their keys are reserved as a block.
void TCrpData::AddProcessingTask(TakeOverWork& w, const Demand& d)
{
    // Nothing is planned for such a demand, yet TakeOver still marks it as handled.
    if (d.qty <= 0)
        return;
    const Item& item = ItemOf(w, d.itemId);
    // An unknown item has no unit to convert from, so its quantity counts as pieces.
    double f = 1;
    if (item.found) {
        auto it = w.factors.find(item.id);
        if (it == w.factors.end())
            it = w.factors.insert(item.id, PiecesFactor(w.conn, item.unitType, item.unit, true));
        f = *it;
    }
    const double pieces = d.qty * f;
    // The item's first requirement and those directly after it: the first not yet taken.
    if (w.replaceSame && w.firstOfItem.contains(d.itemId))
        for (int p = w.firstOfItem.value(d.itemId); p < w.reqs.size() && w.reqs[p].itemId == d.itemId; ++p)
            if (!w.reqs[p].enabled) {
                // Marks it as taken, so the next demand moves on to the following requirement.
                // With two neighbouring requirements and three demands of an item, the first two
                // demands replace and the third is queued as new.
                w.reqs[p].enabled = true;
                ReplaceRequisition(w, w.reqs[p].id, d, pieces);
                ++w.result.replaced;
                return;
            }
    // Keeps the pieces as well, so the unit factor need not be worked out again on creation.
    w.made.append({d, pieces});
    // An item without a BOM gets a requirement without lines and needs no line keys.
    w.madeLines += item.found && item.bomId > 0 ? int(RoutingOf(w, item.bomId).size()) : 0;
    // A requirement made here is taken by this take-over: a later demand does not replace it.
    if (!w.firstOfItem.contains(d.itemId))
        w.firstOfItem.insert(d.itemId, int(w.reqs.size()));
    w.reqs.append({0, d.itemId, true});
}

// Gives an existing requirement the quantity, dates and source of the demand but keeps its ID and
// its operation lines. The line times come from the values stored in those lines, not from the
// item's present routing.
void TCrpData::ReplaceRequisition(TakeOverWork& w, int requisitionId, const Demand& d, double pieces)
{
    db::Connection& conn = w.conn;
    // A null value lets the COALESCE below keep the stored flag, so a demand can make a
    // requirement urgent but cannot take the urgency away.
    const QVariant urgent = d.urgent == CrpYes ? QVariant(CrpYes) : QVariant(QMetaType(QMetaType::QString));
    conn.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET POR = ?, PLAN_POR = ?, Periods_Date = ?, "
                             "Periods_Time = ?, PLAN_DATE = ?, SOURCE_LINE_id = ?, SOURCE_TYPE = ?, SOLine_IDStr = ?, "
                             "urgentNeed = COALESCE(?, urgentNeed), ENABLE_TO_NEXT = 'Y' WHERE ID = ?"),
              {d.qty, d.qty, d.start, d.start, d.start, d.sourceLine, d.sourceType, d.soLines, urgent, requisitionId});
    struct L { int id; double seconds, flow; int same; };
    QList<L> ls;
    {
        // The lines are read completely before the first of them is updated.
        db::Query q = conn.query(QStringLiteral("SELECT ID, TECHQTY, TechFlowMinite, WIP_SameNum FROM "
                                                "MRP_WIP_Requisition_LINES WHERE MAIN_ID = ? ORDER BY SN_NUM, ID"),
                                 {requisitionId});
        while (q.next())
            ls.append({q.integer(QStringLiteral("ID")), q.number(QStringLiteral("TECHQTY")),
                       q.number(QStringLiteral("TechFlowMinite")), q.integer(QStringLiteral("WIP_SameNum"))});
    }
    double offset = 0;
    for (const L& l : ls) {
        const QDateTime at = AddDays(d.start, offset);
        // The hours are based on pieces, while QTY_PLAN below keeps the quantity in the item's own
        // unit.
        const double hours = CrpTiming::Hours(pieces, l.same, l.seconds);
        conn.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_LINES SET Periods_Date = ?, DATE_PLAN_START = ?, "
                                 "QTY_PLAN = ?, WIP_TECH_CODE = 'Y', TIME_NEED_IN_HOUR = ? WHERE ID = ?"),
                  {at, at, d.qty, hours, l.id});
        // As in Retime, flow mode moves the next operation on by PieceTime instead of the full
        // length of this one.
        offset += w.timing.flow ? w.timing.PieceTime(l.seconds, l.flow) : w.timing.Length(hours);
    }
    // Known only after the last line, hence the second update of the requirement.
    const QDateTime due = AddDays(d.start, offset);
    conn.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET POR_RECEIVE_DATE = ?, POR_RECEIVE_Time = ? WHERE ID = ?"),
              {due, due, requisitionId});
}

// Writes one new requirement with a line for each operation of its routing. The caller supplies
// the reserved keys; lineKey is passed by reference so that it runs on from one requirement to the
// next.
void TCrpData::CreateRequisitionFromRouting(TakeOverWork& w, int requisitionId, int& lineKey, const Demand& d,
                                            double pieces, const QVariant& now, const QVariant& user)
{
    db::Connection& conn = w.conn;
    const Item& item = ItemOf(w, d.itemId);
    // Key items weigh in the importance of their operations: the item itself and a key component.
    int weight = 0;
    if (item.found) {
        // The weight depends on the item alone, so it is worked out once and kept for further
        // requirements of that item.
        auto it = w.weights.find(item.id);
        if (it == w.weights.end()) {
            int v = item.keyItem == CrpYes ? 1 : 0;
            // However many key components the BOM has, they add 1 in total.
            if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT a JOIN inv_items b "
                                           "ON a.INV_ITEM_ID = b.ID WHERE a.PARENT = ? AND b.KEYITEM = 'Y'"),
                            {item.bomId})
                    .toInt()
                > 0)
                ++v;
            it = w.weights.insert(item.id, v);
        }
        weight = *it;
    }
    double offset = 0;
    if (item.found && item.bomId > 0)
        for (const Op& op : RoutingOf(w, item.bomId)) {
            const QDateTime at = AddDays(d.start, offset);
            const double hours = CrpTiming::Hours(pieces, op.sameNum, op.seconds);
            // The weight is 0 to 2 and a secrecy operation adds 1. A key item with a key component
            // and a secrecy operation thus gets 2 + 1 = 3, and 9 is the upper bound.
            const int imp = std::min(9, weight + (op.secrecy == CrpYes ? 1 : 0));
            conn.exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_LINES (ID, MAIN_ID, INV_ITEM_ID, INV_ITEM_NAME, "
                                     "INV_ITEN_CODE, MAP_NO, Periods_Date, DATE_PLAN_START, TechNAME, TechCODE, TechUNIT, "
                                     "QTY_PLAN, WIP_TECH_CODE, TIME_NEED_IN_HOUR, longestTech, ndSendOut, OutDOHours, "
                                     "TECH_IMP_Value, SN_NUM, TECHQTY, TechFlowMinite, WIP_SameNum, CREATION_DATE, CREATED_BY) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Y', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {lineKey++, requisitionId, item.id, item.name, item.code, item.mapNo, at, at, op.name, op.code,
                       op.unit, d.qty, hours, CrpLeft(op.longest, 10), CrpLeft(op.sendOut, 1), op.minHours,
                       QString::number(imp), op.sn, op.seconds, op.flow, op.sameNum, now, user});
            offset += w.timing.flow ? w.timing.PieceTime(op.seconds, op.flow) : w.timing.Length(hours);
            ++w.result.lines;
        }
    // Without operations the offset is still 0 and the due date equals the start.
    const QDateTime due = AddDays(d.start, offset);
    // Inserted after its lines because the due date results from them. POR and PLAN_POR both start
    // with the demand's quantity, in the item's own unit.
    conn.exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_ALL (ID, MAIN_ID, INV_ITEM_ID, INV_ITEM_NAME, INV_ITEN_CODE, "
                             "MAP_NO, SPECIFICATION, POR, PLAN_POR, Periods_Date, Periods_Time, PLAN_DATE, POR_RECEIVE_DATE, "
                             "POR_RECEIVE_Time, ndSendOut, SOURCE_LINE_id, SOURCE_TYPE, SOLine_IDStr, urgentNeed, "
                             "ENABLE_TO_NEXT, LAST_UPDATE_DATE, LAST_UPDATED_BY) "
                             "VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, 'Y', ?, ?)"),
              {requisitionId, d.itemId, item.name, item.code, item.mapNo, item.spec, d.qty, d.qty, d.start, d.start, d.start,
               due, due, d.sourceLine, d.sourceType, d.soLines, d.urgent, now, user});
    ++w.result.created;
}

// Turns the open demands into requirements and returns how many were replaced and created, with
// their lines and constraints. All steps share one transaction, so an exception or a cancel on the
// way leaves the demands open for another run.
TCrpData::TakeOverResult TCrpData::TakeOver(db::Connection& conn, bool replaceSame, ui::RunContext* ctx)
{
    TakeOverWork w{conn, Timing(), replaceSame};
    db::Transaction tx(conn);
    // The flag is cleared everywhere first, so that afterwards 'Y' marks just the requirements
    // this run has replaced or created.
    conn.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET ENABLE_TO_NEXT = 'N'"));
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID, INV_ITEM_ID FROM MRP_WIP_Requisition_ALL ORDER BY Periods_Time, ID"));
        while (q.next()) {
            const int item = q.integer(QStringLiteral("INV_ITEM_ID"));
            // The position is taken before the append, when the size is the index the requirement
            // is about to get.
            if (!w.firstOfItem.contains(item))
                w.firstOfItem.insert(item, int(w.reqs.size()));
            w.reqs.append({q.integer(QStringLiteral("ID")), item, false});
        }
    }
    QList<Demand> demands;
    {
        // Sorted by item code and then time, so an item's earliest demand meets its earliest
        // requirement. A demand whose UPDATE_TO_NEXT is NULL counts as open.
        db::Query q = conn.query(QStringLiteral(
            "SELECT ID, INV_ITEM_ID, SOURCE_LINE_id, urgentNeed, SOLine_IDStr, SOURCE_TYPE, Periods_Time, PLAN_POR "
            "FROM MRP_WIP_NEW_Requisition WHERE COALESCE(UPDATE_TO_NEXT, 'N') <> 'Y' ORDER BY INV_ITEN_CODE, Periods_Time, ID"));
        while (q.next())
            demands.append({q.integer(QStringLiteral("ID")), q.integer(QStringLiteral("INV_ITEM_ID")),
                            q.integer(QStringLiteral("SOURCE_LINE_id")), q.text(QStringLiteral("urgentNeed")),
                            q.text(QStringLiteral("SOLine_IDStr")), q.text(QStringLiteral("SOURCE_TYPE")),
                            q.dateTime(QStringLiteral("Periods_Time")), q.number(QStringLiteral("PLAN_POR"))});
    }
    const qint64 total = demands.size();
    for (qint64 i = 0; i < total; ++i) {
        basedata::RunStep(ctx, i, total);
        AddProcessingTask(w, demands[i]);
    }
    // The new requirements and their lines, on keys reserved as two blocks.
    if (!w.made.isEmpty()) {
        // The keys are handed out in the order of made, one for each entry.
        int reqKey = ReserveKeyBlock(conn, CrpReqTable, QStringLiteral("id"), int(w.made.size()));
        // When none of the new requirements has operations, no line block is reserved and the 0 is
        // not used.
        int lineKey = w.madeLines > 0 ? ReserveKeyBlock(conn, CrpLineTable, QStringLiteral("id"), w.madeLines) : 0;
        // Throwing here leaves the transaction uncommitted, including the replacements already
        // written.
        if (reqKey <= 0 || (w.madeLines > 0 && lineKey <= 0))
            throw db::DbError(QStringLiteral("no keys of the manufacturing requirements"));
        // Read once, so all rows of the run carry the same time and user.
        const QVariant now = dm_.SessionNow();
        const QVariant user = dm_.GlobalParams().GetUserID();
        for (const TakeOverWork::Made& m : w.made) {
            if (ctx)
                ctx->throwIfCancelled();
            CreateRequisitionFromRouting(w, reqKey++, lineKey, m.d, m.pieces, now, user);
        }
    }
    // Marks each demand that was read, also those skipped for their quantity, so the next
    // take-over does not read them again.
    for (const Demand& d : demands)
        conn.exec(QStringLiteral("UPDATE MRP_WIP_NEW_Requisition SET UPDATE_TO_NEXT = 'Y' WHERE ID = ?"), {d.id});
    basedata::RunStep(ctx, total, total);
    // Comes last because the dependencies are derived from the requirements, which by now include
    // the new and replaced ones.
    w.result.constraints = BuildConstraints(conn);
    // The last chance to cancel: every row is written, none committed.
    basedata::RunStep(ctx, total, total);
    tx.commit();
    return w.result;
}

// Runs BuildConstraints in a transaction of its own, so that the emptied table is not visible to
// others. Returns the number of dependencies.
int TCrpData::RebuildConstraints()
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    const int count = BuildConstraints(conn);
    tx.commit();
    return count;
}

// --- Constraints ----------------------------------------------------------------------------

namespace {

// Component requirements of each requirement: of its item's product-BOM components, and of the
// substitutes that its own sales line puts in place of a component.
const QString CrpPossibleOf = QStringLiteral(
    "SELECT R.ID AS rid, S.ID AS sid, S.INV_ITEM_ID, S.INV_ITEN_CODE, S.INV_ITEM_NAME, S.PLAN_POR, S.Periods_Time, "
    "S.POR_RECEIVE_Time FROM MRP_WIP_Requisition_ALL R JOIN inv_items i ON i.ID = R.INV_ITEM_ID "
    "JOIN BOM_BILL_OF_MATERIALS_PDT b ON b.PARENT = i.BOM_ID AND b.Ptype = 1 "
    "JOIN MRP_WIP_Requisition_ALL S ON S.INV_ITEM_ID = b.INV_ITEM_ID WHERE S.ID <> R.ID %1 "
    "UNION "
    "SELECT R.ID, S.ID, S.INV_ITEM_ID, S.INV_ITEN_CODE, S.INV_ITEM_NAME, S.PLAN_POR, S.Periods_Time, S.POR_RECEIVE_Time "
    "FROM MRP_WIP_Requisition_ALL R JOIN inv_items i ON i.ID = R.INV_ITEM_ID "
    "JOIN OM_So_Lines_Item_Changes c ON c.SOLINEID = R.SOURCE_LINE_id AND c.BomParentid = i.BOM_ID AND c.New_Item_id > 0 "
    "JOIN MRP_WIP_Requisition_ALL S ON S.INV_ITEM_ID = c.New_Item_id WHERE S.ID <> R.ID %1");

} // namespace

// Offers the requirements that could be components of the given one, by the same query
// BuildConstraints inserts from.
QList<TCrpData::Possible> TCrpData::PossibleConstraints(db::Connection& conn, int requisitionId)
{
    QList<Possible> out;
    // The filter lands in both halves of the UNION, which is why the ID is bound twice. A UNION is
    // sorted by column number here: item, start and requirement ID.
    db::Query q = conn.query(QString(CrpPossibleOf).arg(QStringLiteral("AND R.ID = ?")) + QStringLiteral(" ORDER BY 3, 7, 2"),
                             {requisitionId, requisitionId});
    while (q.next())
        out.append({q.integer(QStringLiteral("sid")), q.integer(QStringLiteral("INV_ITEM_ID")),
                    q.text(QStringLiteral("INV_ITEN_CODE")), q.text(QStringLiteral("INV_ITEM_NAME")),
                    q.number(QStringLiteral("PLAN_POR")), q.dateTime(QStringLiteral("Periods_Time")),
                    q.dateTime(QStringLiteral("POR_RECEIVE_Time"))});
    return out;
}

// Returns false when the pair is already there, and also when the component requirement does not
// exist, because the INSERT then selects no row. A pair added here lasts until BuildConstraints
// next empties the table.
bool TCrpData::AddConstraint(int requisitionId, int subRequisitionId)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Req_Depend WHERE wipRID = ? AND subWipRID = ?"),
                    {requisitionId, subRequisitionId})
            .toInt()
        > 0)
        return false;
    const int added = conn.exec(
        QStringLiteral("INSERT INTO MRP_WIP_Req_Depend (wipRID, subWipRID, ItemID, ItemCode, ItemName, SubQty) "
                       "SELECT ?, ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, PLAN_POR FROM MRP_WIP_Requisition_ALL WHERE ID = ?"),
        {requisitionId, subRequisitionId});
    tx.commit();
    return added > 0;
}

void TCrpData::DeleteConstraint(int requisitionId, int subRequisitionId)
{
    dm_.Data_01().exec(QStringLiteral("DELETE FROM MRP_WIP_Req_Depend WHERE wipRID = ? AND subWipRID = ?"),
                       {requisitionId, subRequisitionId});
}

// Rebuilds the dependencies from the product BOMs, then moves parents that would start or end too
// early, and finally adds the ones that run through subcontracted components. The caller must hold
// the transaction, as the table is empty in between.
int TCrpData::BuildConstraints(db::Connection& conn)
{
    conn.exec(QStringLiteral("DELETE FROM MRP_WIP_Req_Depend"));
    // The columns are matched by position with CrpPossibleOf: its Periods_Time and
    // POR_RECEIVE_Time become ActbeginDate and ActendDate. With an empty filter the query covers
    // all requirements.
    const int added = conn.exec(QStringLiteral("INSERT INTO MRP_WIP_Req_Depend (wipRID, subWipRID, ItemID, ItemCode, ItemName, "
                                               "SubQty, ActbeginDate, ActendDate) ")
                                + QString(CrpPossibleOf).arg(QString()));
    // Each parent starts after its components' latest start, plus a tenth of their span.
    struct Move { int id; QDateTime begin, end, start, due; };
    QList<Move> moves;
    // The two maxima are taken separately, so the latest start and the latest end may come from
    // different components. They are read from the copies in the dependency rows, so moving one
    // requirement does not shift its own parents in the same pass.
    db::Query q = conn.query(QStringLiteral(
        "SELECT r.ID, MAX(d.ActbeginDate) AS b, MAX(d.ActendDate) AS e, r.Periods_Time, r.POR_RECEIVE_Time "
        "FROM MRP_WIP_Requisition_ALL r JOIN MRP_WIP_Req_Depend d ON d.wipRID = r.ID "
        "GROUP BY r.ID, r.Periods_Time, r.POR_RECEIVE_Time"));
    while (q.next())
        moves.append({q.integer(QStringLiteral("ID")), q.dateTime(QStringLiteral("b")), q.dateTime(QStringLiteral("e")),
                      q.dateTime(QStringLiteral("Periods_Time")), q.dateTime(QStringLiteral("POR_RECEIVE_Time"))});
    for (const Move& m : moves) {
        // Without both dates there is no span to calculate with, so the requirement and its lines
        // stay as they are.
        if (!m.begin.isValid() || !m.end.isValid())
            continue;
        // In days with fractions. If the components start on day 10 and end on day 20, the span is
        // 10, the parent's new start is day 11 and, where it has to move, its new due date is day
        // 21.
        const double span = m.begin.msecsTo(m.end) / 86400000.0;
        const QDateTime moved = AddDays(m.begin, 0.1 * span);
        // Used for the lines when neither case below applies: the requirement then keeps its
        // dates, and its lines start with the components' latest start.
        QDateTime t = m.begin;
        // The parent would be due before its last component is ready, or has no due date, so both
        // its start and its due date are set anew.
        if (!m.due.isValid() || m.due < m.end) {
            const QDateTime due = AddDays(m.end, 0.1 * span);
            conn.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET POR_RECEIVE_Time = ?, POR_RECEIVE_DATE = ?, "
                                     "Periods_Date = ?, Periods_Time = ?, PLAN_DATE = ? WHERE ID = ?"),
                      {due, due, moved, moved, moved, m.id});
            t = moved;
        } else if (m.start.isValid() && m.start < m.begin) {
            // The due date stays where it lies at or after the new start.
            const QDateTime due = std::max(m.due, moved);
            conn.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET Periods_Date = ?, Periods_Time = ?, PLAN_DATE = ?, "
                                     "POR_RECEIVE_Time = ?, POR_RECEIVE_DATE = ? WHERE ID = ?"),
                      {moved, moved, moved, due, due, m.id});
            t = moved;
        }
        // Gives all lines of the requirement the same start and end, replacing the staggered
        // starts. DATE_PLAN_START is the column the load queries go by, so the hours of all its
        // operations then fall on that one day. Periods_Date keeps the staggered dates.
        conn.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_LINES SET DATE_PLAN_START = ?, DATE_PLAN_END = ? WHERE MAIN_ID = ?"),
                  {t, m.end, m.id});
    }
    // Runs after the moves because the rows it inserts carry no component dates.
    AddSubcontractConstraints(conn);
    (void)added;
    // Counted from the table, since the number of rows inserted above does not include those added
    // for subcontracting.
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Req_Depend")).toInt();
}

// Links a requirement to a manufactured item that sits one level deeper, inside a component with
// the source type SC. The lead time of that component goes into conMINITE as minutes between the
// two.
void TCrpData::AddSubcontractConstraints(db::Connection& conn)
{
    // Requirement, the manufactured item inside one of its subcontracted components, the lead time.
    struct Through { int rid, itemId; int minutes; };
    QList<Through> through;
    db::Query q = conn.query(QStringLiteral(
        "SELECT DISTINCT r.ID AS rid, w.ID AS wid, sc.FULL_LEAD_TIME AS lead FROM MRP_WIP_Requisition_ALL r "
        "JOIN inv_items i ON i.ID = r.INV_ITEM_ID "
        "JOIN BOM_BILL_OF_MATERIALS_PDT b ON b.PARENT = i.BOM_ID AND b.Ptype = 1 "
        "JOIN inv_items sc ON sc.ID = b.INV_ITEM_ID AND sc.ITEM_SOURCE_TYPE = 'SC' "
        "JOIN BOM_BILL_OF_MATERIALS_PDT c ON c.PARENT = sc.BOM_ID AND c.Ptype = 1 "
        "JOIN inv_items w ON w.ID = c.INV_ITEM_ID AND w.ITEM_SOURCE_TYPE = 'WIP' "
        "WHERE i.BOM_ID > 0 AND sc.BOM_ID > 0 ORDER BY 1, 2"));
    while (q.next())
        through.append({q.integer(QStringLiteral("rid")), q.integer(QStringLiteral("wid")),
                        LeadMinutes(q.number(QStringLiteral("lead")))});
    // First tries to raise the minutes on an existing dependency and inserts one only if there is
    // none.
    for (const Through& th : through) {
        // Minutes are only ever raised, so where an item is reached through several subcontracted
        // components the longest lead time stays: 1440 and 2880 leave 2880 in either order.
        const int raised = conn.exec(QStringLiteral("UPDATE MRP_WIP_Req_Depend SET conMINITE = ? WHERE wipRID = ? AND ItemID = ? "
                                                    "AND COALESCE(conMINITE, 0) < ?"),
                                     {th.minutes, th.rid, th.itemId, th.minutes});
        // No raised row can mean that the dependency is missing or that its minutes are already
        // high enough. The count tells the two apart and prevents a second row for the same item.
        if (raised > 0 || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Req_Depend WHERE wipRID = ? AND ItemID = ?"),
                                      {th.rid, th.itemId})
                                  .toInt()
                              > 0)
            continue;
        // Takes the item's earliest requirement as the component. If the item has no requirement,
        // the SELECT is empty and nothing is inserted.
        conn.exec(QStringLiteral("INSERT INTO MRP_WIP_Req_Depend (wipRID, subWipRID, ItemID, ItemCode, ItemName, SubQty, "
                                 "conMINITE) SELECT ?, ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, PLAN_POR, ? "
                                 "FROM MRP_WIP_Requisition_ALL WHERE INV_ITEM_ID = ? ORDER BY Periods_Time, ID LIMIT 1"),
                  {th.rid, th.minutes, th.itemId});
    }
}

} // namespace tarn::planning
