/*
 * Spreads the hours of an order line over working days, process by process, and takes them back
 * again. Book walks the bill depth first through BookNode, which books the components of a node
 * before its own operations and hands the hours of each operation to BookHours. Day hours and
 * process quantities must be set beforehand, for example by LoadStdDayHours and LoadTechCapacity
 * or by CopySettings, since BookHours throws without them. Component and operation lists are
 * cached per node for the life of the object, so it does not see later changes to a bill it has
 * read.
 */
#include "planning/scheduling/ApsOrderLoad.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/Rounding.h"
#include "shared/CoveringCalendars.h"
#include <cmath>

namespace tarn::planning {

namespace {

// Hours up to this size count as nothing, so the rounding residue of repeated subtraction does not
// open one more day.
constexpr double LoadEps = 1e-9;
// A bill deeper than this is a cycle.
constexpr int MaxBomDepth = 64;

QDateTime DayStart(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

} // namespace

ApsOrderLoad::ApsOrderLoad(db::Connection& conn) : conn_(conn) {}

double ApsOrderLoad::SecondsPerPiece(double time, const QString& unit)
{
    // Case and outer blanks do not matter, and a unit not matched below, an empty one included, is
    // taken as seconds: 0.5 HOUR/PCS gives 1800, 0.5 of an unknown unit stays 0.5.
    const QString u = unit.trimmed().toUpper();
    if (u == QLatin1String("MINUTE/PCS"))
        return time * 60.0;
    if (u == QLatin1String("HOUR/PCS"))
        return time * 3600.0;
    return time;
}

bool ApsOrderLoad::LoadStdDayHours(const QDateTime& now)
{
    const QList<int> covering = CoveringCalendars(conn_, QStringLiteral("IS_CRP_STD = 'Y'"), {}, now);
    if (covering.isEmpty())
        return false;
    const int id = covering.last();
    db::Query cal = conn_.query(QStringLiteral("SELECT MONWORK, TUEWORK, WEDWORK, THURWORK, FRIWORK, SATWORK, SUNWORK "
                                               "FROM WIP_CALENDAR WHERE ID = ?"),
                                {id});
    if (!cal.next())
        return false;
    // The column order of the query puts Monday at index 0, which is what SEQ_NUM - 1 below and
    // dayOfWeek() - 1 in BookHours rely on.
    std::array<bool, 7> working{};
    for (int i = 0; i < 7; ++i)
        working[i] = cal.value(i).toString().trimmed() == QLatin1String("Y");
    std::array<double, 7> hours{};
    db::Query q = conn_.query(QStringLiteral("SELECT SEQ_NUM, WORKHOUR, BEGIN_HOUR, BEGIN_MINUTE, END_HOUR, "
                                             "END_MINUTE FROM WIP_CALENDAR_DETAIL WHERE MAIN_ID = ? ORDER BY SEQ_NUM"),
                              {id});
    while (q.next()) {
        const int wd = q.integer(QStringLiteral("SEQ_NUM"));
        if (wd < 1 || wd > 7 || !working[wd - 1])
            continue;
        // For a shift from 8:30 to 17:00 without WORKHOUR the times give (1020 - 510) / 60 = 8.5
        // hours.
        double h = q.number(QStringLiteral("WORKHOUR"));
        if (h <= 0)   // a shift without its hours: from its times
            h = ((q.integer(QStringLiteral("END_HOUR")) * 60 + q.integer(QStringLiteral("END_MINUTE")))
                 - (q.integer(QStringLiteral("BEGIN_HOUR")) * 60 + q.integer(QStringLiteral("BEGIN_MINUTE"))))
                / 60.0;
        // Several shifts on one weekday add up.
        hours[wd - 1] += std::max(0.0, h);
    }
    dayHours_ = hours;
    return true;
}

void ApsOrderLoad::LoadTechCapacity()
{
    techQty_.clear();
    techName_.clear();
    db::Query q = conn_.query(QStringLiteral(
        "SELECT t.CODE, t.NAME, (SELECT SUM(e.QUANTITY) FROM WIP_EQUIPMENT_Technics e WHERE e.CODE = t.CODE) "
        "FROM BAS_Technics t"));
    while (q.next()) {
        const QString code = q.value(0).toString().trimmed();
        techName_.insert(code, q.value(1).toString().trimmed());
        // A process without equipment rows has a null sum, which reads as 0; BookHours then
        // refuses to book on it.
        techQty_.insert(code, RoundTo(q.value(2).toDouble(), 0));
    }
}

// This PostgreSQL lock mode conflicts with itself, so a second booking waits until the first
// transaction ends, while plain reads of the table go on.
void ApsOrderLoad::Lock(db::Connection& conn)
{
    // SQLite: the write transaction is already taken at BEGIN (immediate).
    if (conn.dialect().kind() == db::Kind::PostgreSQL)
        conn.exec(QStringLiteral("LOCK TABLE MPS_CRPCALCULA IN SHARE ROW EXCLUSIVE MODE"));
}

const std::vector<ApsOrderLoad::Child>& ApsOrderLoad::Children(int node)
{
    auto it = children_.find(node);
    if (it != children_.end())
        return *it;
    std::vector<Child> list;
    // The left join keeps a component that has no item row; its source type reads as empty, so it
    // counts as not made.
    db::Query q = conn_.query(QStringLiteral(
        "SELECT b.ID, i.ITEM_SOURCE_TYPE, b.COMPONENT_QUANTITY, b.PLANNING_FACTOR, b.COMPONENT_YIELD_FACTOR, "
        "b.PRODUCT_QTY, b.QUANTITY_RELATED FROM BOM_BILL_OF_MATERIALS_PDT b "
        "LEFT JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE b.Ptype = 1 AND b.PARENT = ? ORDER BY b.ID"),
        {node});
    while (q.next()) {
        Child c;
        c.node = q.value(0).toInt();
        c.made = q.value(1).toString().trimmed() == QLatin1String("WIP");
        c.componentQty = q.value(2).toDouble();
        c.planningFactor = q.value(3).toDouble();
        c.yieldFactor = q.value(4).toDouble();
        c.productQty = q.value(5).toDouble();
        c.related = q.value(6).toDouble();
        list.push_back(c);
    }
    return *children_.insert(node, std::move(list));
}

const std::vector<ApsOrderLoad::Operation>& ApsOrderLoad::Operations(int node)
{
    auto it = operations_.find(node);
    if (it != operations_.end())
        return *it;
    std::vector<Operation> list;
    // The sort order matters: BookNode books the operations in this sequence, each from the day
    // the one before it returned.
    db::Query q = conn_.query(QStringLiteral("SELECT CODE, QUANTITY, UNIT_NAME FROM BOM_PDT_items_Technics "
                                             "WHERE BOM_PDT_ID = ? ORDER BY SN_NUM, id"),
                              {node});
    while (q.next())
        list.push_back({q.value(0).toString().trimmed(),
                        SecondsPerPiece(q.value(1).toDouble(), q.value(2).toString())});
    return *operations_.insert(node, std::move(list));
}

QDate ApsOrderLoad::Book(int lineId, int node, bool made, const QDateTime& start, double quantity,
                         const QDateTime& now)
{
    db::Transaction tx(conn_);
    // Taken before the walk, so that no other booking changes a day row between the read and the
    // write in BookHours.
    Lock(conn_);
    const QDate done = BookNode(lineId, node, made, start, quantity, now, 0);
    tx.commit();
    return done;
}

QDate ApsOrderLoad::BookNode(int lineId, int node, bool made, const QDateTime& start, double quantity,
                             const QDateTime& now, int depth)
{
    // Depth is 0 at the booked node, so 64 levels below it still pass. The error carries an empty
    // process code, unlike the one for missing capacity.
    if (depth > MaxBomDepth)
        throw ApsLoadError(QString(), QStringLiteral("BOM cycle at node %1").arg(node));
    QDateTime latest = start;
    // Each component starts from the same `start`, so they run side by side and only the latest
    // finish holds the parent back.
    for (const Child& c : Children(node)) {
        // For 100 pieces with component quantity 2, factor 1, yield 0.8, product quantity 10 and
        // related 5: 200 / 0.8 = 250, / 10 = 25, + 5 = 30. The related quantity is added once, not
        // per piece.
        double q = quantity * c.componentQty * c.planningFactor;
        if (c.yieldFactor > 0)
            q /= c.yieldFactor;
        if (c.productQty > 0 && std::abs(c.productQty - 1) > 0.001)
            q /= c.productQty;
        q += c.related;
        const QDate d = BookNode(lineId, c.node, c.made, start, q, now, depth + 1);
        if (d.isValid() && DayStart(d) > latest)
            latest = DayStart(d);
    }
    // The components of such a node have been booked above all the same. The invalid date tells
    // the caller that the node itself sets no finish.
    if (!made)
        return {};
    // Work begins the day after `latest`: from 3 March without made components that is 4 March. If
    // `now` is already 10 March, it is 11 March instead.
    QDate day = latest.addDays(1).date();
    if (now > latest.addDays(1))
        day = now.date().addDays(1);
    for (const Operation& op : Operations(node)) {
        const double hours = quantity * op.seconds / 3600.0;
        if (hours > LoadEps)
            day = BookHours(lineId, op.code, hours, day);
    }
    return day;
}

// Fills day after day up to capacity. With quantity 2 and 8 hours each weekday a day holds 16, so
// 40 hours from a free Monday go as 16, 16 and 8, and Thursday is returned.
QDate ApsOrderLoad::BookHours(int lineId, const QString& code, double hours, QDate day)
{
    const double qty = techQty_.value(code);
    double week = 0;
    for (double h : dayHours_)
        week += h;
    // The check on the week also makes sure that the search for a working day below comes to an
    // end.
    if (qty <= 0 || week <= 0)
        throw ApsLoadError(code, code);
    // One line can book the same process on the same day more than once, through several
    // operations or components, so a share adds to the row already there. The conflict clause
    // needs a unique key on these three columns.
    const QString upsertShare = QStringLiteral(
        "INSERT INTO OM_SoLnTech (soLid, Tech_code, nddate, ndHour) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (soLid, Tech_code, nddate) DO UPDATE SET ndHour = OM_SoLnTech.ndHour + excluded.ndHour");
    while (hours > LoadEps) {
        while (dayHours_[day.dayOfWeek() - 1] <= 0)
            day = day.addDays(1);
        const double capacity = qty * dayHours_[day.dayOfWeek() - 1];
        const QDateTime key = DayStart(day);
        db::Query row = conn_.query(
            QStringLiteral("SELECT ndHour FROM MPS_CRPCALCULA WHERE Tech_code = ? AND nddate = ?"), {code, key});
        double take = 0;
        if (!row.next()) {
            take = std::min(hours, capacity);
            conn_.exec(QStringLiteral("INSERT INTO MPS_CRPCALCULA (Tech_code, Tech_name, nddate, ndHour, CanGiveHour) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {code, techName_.value(code), key, take, capacity});
        } else {
            // Measured against the capacity as loaded now, not the stored CanGiveHour, which the
            // update then refreshes. On a full day `take` stays 0 and the hours move on to the
            // next day.
            const double free = capacity - row.number(QStringLiteral("ndHour"));
            if (free > LoadEps) {
                take = std::min(hours, free);
                // Never past the day's capacity, whatever another booking did.
                const int n = conn_.exec(
                    QStringLiteral("UPDATE MPS_CRPCALCULA SET ndHour = ndHour + ?, CanGiveHour = ? "
                                   "WHERE Tech_code = ? AND nddate = ? AND ndHour + ? <= ?"),
                    {take, capacity, code, key, take, capacity + LoadEps});
                if (n != 1)
                    take = 0;
            }
        }
        if (take > 0) {
            conn_.exec(upsertShare, {lineId, code, key, take});
            hours -= take;
        }
        day = day.addDays(1);
    }
    return day;
}

void ApsOrderLoad::Remove(int lineId)
{
    db::Transaction tx(conn_);
    Lock(conn_);
    const QString share = QStringLiteral(
        "(SELECT SUM(s.ndHour) FROM OM_SoLnTech s WHERE s.soLid = ? AND s.Tech_code = MPS_CRPCALCULA.Tech_code "
        "AND s.nddate = MPS_CRPCALCULA.nddate)");
    // The EXISTS test keeps the update to days where this line holds a share. On other rows the
    // sum would be null, the comparison would not hold, and ELSE would wipe the load of other
    // lines to 0.
    conn_.exec(QStringLiteral("UPDATE MPS_CRPCALCULA SET ndHour = CASE WHEN ndHour - ") + share
                   + QStringLiteral(" > 0 THEN ndHour - ") + share + QStringLiteral(" ELSE 0 END WHERE EXISTS ")
                   + QStringLiteral("(SELECT 1 FROM OM_SoLnTech s WHERE s.soLid = ? AND s.Tech_code = "
                                    "MPS_CRPCALCULA.Tech_code AND s.nddate = MPS_CRPCALCULA.nddate)"),
               {lineId, lineId, lineId});
    // Must follow the update, which reads these shares.
    conn_.exec(QStringLiteral("DELETE FROM OM_SoLnTech WHERE soLid = ?"), {lineId});
    tx.commit();
}

} // namespace tarn::planning
