/*
 * Turns the newest submitted order-management plan into a master production schedule, then
 * releases, cancels or purges schedules. Create claims the plan by setting its Has_Change_Other to
 * 'Y', copies the ticked lines, moves their dates through ScheduleDay and lets ApplyLotSizing
 * rewrite plan quantities through LotSize. Has_Change_Other = 'N' on a schedule blocks another
 * Create and is what Cancel deletes by; Cancel also sets the newest plan back to 'N' so that it
 * can be claimed again. Writes of Create, Release, Cancel and Purge stand only once their
 * transaction commits, so an early return or an exception leaves the tables as they were.
 */
#include "planning/demand/TMpsPlanData.h"
#include "planning/mrp/WorkDays.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include <QMap>
#include <algorithm>
#include <cmath>

namespace tarn::planning {

namespace {

const QString MpsSection = QStringLiteral("frmMps_plan");
// Upper bound of line keys in one UPDATE, which keeps the number of bound parameters per statement
// at 502 or less.
constexpr int MpsIdChunk = 500;

QString Msg(TdmUpdata& dm, const char* key)
{
    return dm.GetMsg(MpsSection, QString::fromLatin1(key));
}

} // namespace

TMpsPlanData::TMpsPlanData(TdmUpdata& dm) : dm_(dm) {}

// With now at 10 March 09:00 and sys302020 = 5, a working day of 10 March gives 15 March, 11 to 13
// March give 13 March, and 14 March stays. At 13:00 a working day of 11 March is less than half a
// day ahead too and gives 15 March. An invalid working day counts as today and so takes the push.
QDate TMpsPlanData::ScheduleDay(const QDate& workingDay, const QDateTime& now, int sys302020)
{
    const QDateTime d(workingDay.isValid() ? workingDay : now.date(), QTime(0, 0));
    // The working day stands for its midnight. This test must come before the next one, which
    // would catch the same days and give now + 3 days instead of the configured push.
    if (now.addSecs(12 * 3600) > d)
        return now.date().addDays(sys302020);
    if (d < now.addDays(3))
        return now.date().addDays(3);
    return d.date();
}

// Traced with lot 100, safety 10, stock 50 and demands 30, 30, 40, 20, 120: the first line is
// covered by stock and keeps its quantity, leaving 20. The second becomes a lot of 100 with a
// surplus of 70, which sets the third and fourth to 0 and leaves 10. The fifth exceeds the lot and
// stays 120. The plan vector must be at least as long as the demands.
void TMpsPlanData::LotSize(const std::vector<double>& q, std::vector<double>& plan, double lot, double safety,
                           double onHand)
{
    const size_t n = q.size();
    size_t i = 0;
    // h is the stock not yet used and r the surplus of lots already planned. They are kept apart
    // because a line drawn from surplus is planned as 0, while one drawn from stock stays in the
    // plan.
    double h = onHand;
    double r = 0;
    // Lines the stock covers keep their quantity.
    while (i < n && h - q[i] > safety) {
        h -= q[i];
        ++i;
    }
    // Lines larger than a lot are made as they are.
    while (i < n && q[i] > lot)
        ++i;
    while (i < n) {
        // Such a line uses neither stock nor surplus, so both remain for the smaller lines behind
        // it.
        if (q[i] >= lot) {
            ++i;
            continue;
        }
        // The loop at the bottom has normally used up the surplus as far as it reaches, so this
        // test matters mostly for a small line that follows one of lot size.
        if (r - q[i] >= safety) {
            // Fails only with a negative safety stock: with r = 5, a demand of 7 and safety -4 the
            // line keeps its quantity, and the surplus does not drop below zero.
            if (r >= q[i]) {
                plan[i] = 0;
                r -= q[i];
            }
        } else if (h - q[i] >= safety) {
            // The line goes back to its bare demand: one with demand 40 and plan quantity 50 is
            // planned as 40.
            plan[i] = q[i];
            h -= q[i];
        } else {
            // The demand is below the lot here, so the surplus can only grow: a lot of 100 for a
            // demand of 30 adds 70.
            plan[i] = lot;
            r += lot - q[i];
        }
        ++i;
        // The lot's surplus covers the lines that follow as far as it reaches.
        while (i < n && q[i] <= r) {
            plan[i] = 0;
            r -= q[i];
            ++i;
        }
    }
}

// False is not an error: flags and deptId hold a usable calendar either way, so Create goes on
// without testing the result. The department also selects the calendar exceptions Create loads.
bool TMpsPlanData::LoadCalendar(TdmUpdata& dm, db::Connection& conn, TdmUpdata::WeekFlags& flags, int& deptId)
{
    deptId = 0;
    if (dm.LoadStdCalendar(conn, flags, deptId))
        return true;
    flags = {QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"),
             QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("N")};
    deptId = 0;
    return false;
}

// One 'Y' in the week or one '+' exception is enough; the date of the exception is not looked at.
bool TMpsPlanData::HasWorkingDay(const TdmUpdata::WeekFlags& flags, const TdmUpdata::CalendarExceptions& exceptions)
{
    return std::any_of(flags.begin(), flags.end(), [](const QString& f) { return f == QLatin1String("Y"); })
           || std::any_of(exceptions.begin(), exceptions.end(),
                          [](const TdmUpdata::CalendarException& e) { return e.type == QLatin1String("+"); });
}

int TMpsPlanData::NewestId()
{
    return dm_.Data_01().scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM MPS_MAIN_PLAN")).toInt();
}

// With now at 1 March 08:00, Qty0 takes what is due before 2 March 08:00, Qty1 runs from there to
// 8 March 08:00, and Qty2 to 15 March 08:00. Quantities due 91 days ahead or later fall into no
// column, though their item still gets a row.
void TMpsPlanData::LoadWeekView(db::Connection& conn, db::DataSet& out, int scheduleId, const QDateTime& now)
{
    // The due day is the scheduled day shifted by the offset Create stored with the line, which is
    // zero or negative and so brings it forward.
    const QString due = conn.dialect().addDays(QStringLiteral("c.SCHEDULE_DATE"), QStringLiteral("COALESCE(c.DATE_CHANGE_QUANTITY, 0)"));
    const QString qty = QStringLiteral("c.PLAN_QUANTITY + c.CHANGE_QUANTITY");
    QStringList sums;
    QVariantList values;
    sums << QStringLiteral("SUM(CASE WHEN %1 < ? THEN %2 ELSE 0 END) AS Qty0").arg(due, qty);
    values << now.addDays(1);
    for (int week = 1; week <= 13; ++week) {
        sums << QStringLiteral("SUM(CASE WHEN %1 >= ? AND %1 < ? THEN %2 ELSE 0 END) AS Qty%3").arg(due, qty).arg(week);
        values << (week == 1 ? now.addDays(1) : now.addDays(7 * (week - 1))) << now.addDays(7 * week);
    }
    // Values are bound by position: the sums stand in the select list before the WHERE clause, so
    // the schedule key has to come last.
    values << scheduleId;
    out.load(conn,
             QStringLiteral("SELECT c.INV_ITEM_ID, MAX(c.PRODUCT_CODE) AS PRODUCT_CODE, MAX(c.PRODUCT_NAME) AS PRODUCT_NAME, "
                            "MAX(c.UNIT_CODE) AS UNIT_CODE, MAX(b.SPECIFICATION) AS SPECIFICATION, MAX(c.MAP_NO) AS MAP_NO, "
                            "MAX(b.MPS_BEST_NUM) AS MPS_BEST_NUM, %1 FROM MPS_MAIN_PLAN_ITEMS c "
                            "LEFT JOIN inv_items b ON b.ID = c.INV_ITEM_ID WHERE c.MAIN_ID = ? AND %2 > 0 "
                            "GROUP BY c.INV_ITEM_ID ORDER BY MAX(c.PRODUCT_CODE), c.INV_ITEM_ID")
                 .arg(sums.join(QStringLiteral(", ")), qty),
             values);
}

void TMpsPlanData::LoadLines(db::Connection& conn, db::DataSet& out, int scheduleId, bool changedOnly)
{
    QString sql = QStringLiteral("SELECT * FROM MPS_MAIN_PLAN_ITEMS WHERE MAIN_ID = ?");
    if (changedOnly)
        sql += QStringLiteral(" AND (SOURCE_QUANTITY <> PLAN_QUANTITY OR %1 <> 0)")
                   .arg(conn.dialect().diffDays(QStringLiteral("ASKED_DATE"), QStringLiteral("SCHEDULE_DATE")));
    out.load(conn, sql + QStringLiteral(" ORDER BY PRODUCT_CODE, ASKED_DATE, ID"), {scheduleId});
}

TMpsPlanData::Creation TMpsPlanData::Create()
{
    return Create(dm_.Data_01());
}

// Order matters here: the calendar is checked before anything is locked or written, the plan is
// claimed before a key is drawn, and lines are copied before their dates and quantities are
// adjusted in place.
TMpsPlanData::Creation TMpsPlanData::Create(db::Connection& conn)
{
    Creation result;
    TdmUpdata::WeekFlags flags;
    int deptId = 0;
    LoadCalendar(dm_, conn, flags, deptId);
    db::DataSet ex;
    // The EXISTS is not tied to the department asked for: without a dept row whose PARENT is 0 no
    // exception is loaded.
    ex.load(conn, QStringLiteral("SELECT EXCEPTION_DATE, EXCEPTION_TYPE FROM WIP_CALENDAR_EXCEPTIONS WHERE DEPT_ID = ? "
                                 "AND EXISTS (SELECT 1 FROM dept b WHERE b.PARENT = 0) ORDER BY EXCEPTION_DATE"),
            {deptId});
    const TdmUpdata::CalendarExceptions exceptions = TdmUpdata::CalendarExceptionsFrom(ex);
    if (!HasWorkingDay(flags, exceptions)) {
        result.state = Created::NoWorkDay;
        result.message = Msg(dm_, "MSG_NoWorkDay");
        return result;
    }

    db::Transaction tx(conn);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN WHERE Has_Change_Other = 'N'")).toInt() > 0) {
        result.state = Created::Pending;
        result.message = Msg(dm_, "MSG01");
        return result;
    }
    // Takes the highest id that is both submitted and unclaimed. A NULL in CAN_UPDATE_TO_MRP fails
    // the comparison, so such a plan is not picked.
    db::Query plan = conn.query(QStringLiteral("SELECT id, SCHEDULE_DATE, BUCKET_CYCLE FROM OM_SCHEDULE_MAIN "
                                               "WHERE CAN_UPDATE_TO_MRP <> 'N' AND Has_Change_Other = 'N' "
                                               "ORDER BY id DESC LIMIT 1"));
    if (!plan.next()) {
        result.state = Created::NoPlan;
        result.message = Msg(dm_, "MSG02");
        return result;
    }
    const int planId = plan.integer(QStringLiteral("id"));
    const QVariant planDate = plan.value(QStringLiteral("SCHEDULE_DATE"));
    const QVariant cycle = plan.value(QStringLiteral("BUCKET_CYCLE"));
    // Of two clients only one takes the plan.
    if (conn.exec(QStringLiteral("UPDATE OM_SCHEDULE_MAIN SET Has_Change_Other = 'Y' WHERE id = ? AND Has_Change_Other = 'N'"),
                  {planId})
        != 1) {
        result.state = Created::NoPlan;
        result.message = Msg(dm_, "MSG02");
        return result;
    }
    const double rawOffset =
        conn.scalar(QStringLiteral("SELECT float_value FROM syscode_publish WHERE id = ?"), {201001}).toDouble();
    // The sign of the setting is ignored and halves round away from zero: 2.5 and -2.5 both give
    // -3, which each copied line receives as DATE_CHANGE_QUANTITY.
    const int offset = -int(std::lround(std::fabs(rawOffset)));

    const int id = dm_.GetNextID(conn, QStringLiteral("MPS_MAIN_PLAN"), QStringLiteral("ID"));
    if (id <= 0)
        throw db::DbError(QStringLiteral("no key of MPS_MAIN_PLAN"));
    TGlobalParams& gp = dm_.GlobalParams();
    // Has_Change_Other is not set here, so the value that the pending test and Cancel look for
    // comes from the column's default.
    conn.exec(QStringLiteral("INSERT INTO MPS_MAIN_PLAN (ID, PLAN_DATE, BUCKET_CYCLE, SOURCE_ID, CREATED_BY_NAME, "
                             "CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {id, planDate, cycle, planId, gp.GetUserName(), dm_.SessionNow(), gp.GetUserID()});
    // Lines keep the key they had in the plan. A scheduled 40 with a change of 10 is stored as
    // source 40 and plan 50, while a change of -40 leaves the line out. Only a failure of this
    // statement becomes CopyFailed; errors before and after it pass to the caller.
    try {
        result.lines = conn.exec(
            QStringLiteral("INSERT INTO MPS_MAIN_PLAN_ITEMS (MAIN_ID, ID, SOURCE_TYPE, SOURCE_line_ID, PRODUCT_CODE, PRODUCT_NAME, "
                           "INV_ITEM_ID, MAP_NO, UNIT_CODE, SOURCE_QUANTITY, PLAN_QUANTITY, ASKED_DATE, SCHEDULE_DATE, DESCRIPTION, "
                           "DATE_CHANGE_QUANTITY, refValue11, refValue12, refValue21, refValue22, refValue31, refValue32, "
                           "DATE_ORDERED, urgentNeed) "
                           "SELECT ?, ID, SOURCE_TYPE, SOURCE_line_ID, PRODUCT_CODE, PRODUCT_NAME, INV_ITEM_ID, MAP_NO, UNIT_CODE, "
                           "SCHEDULE_QUANTITY, SCHEDULE_QUANTITY + CHANGE_QUANTITY, ASKED_DATE, SCHEDULE_DATE, DESCRIPTION, ?, "
                           "refValue11, refValue12, refValue21, refValue22, refValue31, refValue32, DATE_ORDERED, urgentNeed "
                           "FROM OM_SCHEDULE_ITEMS WHERE MAIN_ID = ? AND SCHEDULE_QUANTITY + CHANGE_QUANTITY > 0 "
                           "AND opState = 'Y'"),
            {id, offset, planId});
    } catch (const db::DbError&) {
        // The schedule goes with its lines: the transaction is rolled back.
        result.state = Created::CopyFailed;
        result.message = Msg(dm_, "MSG03");
        return result;
    }
    // Undated lines do not stop the creation: the state stays Done and only the message names
    // them.
    QStringList undated;
    MoveOntoWorkingDays(conn, id, flags, exceptions, undated);
    if (!undated.isEmpty())
        result.message = Msg(dm_, "MSG_UndatedLines").arg(undated.join(QStringLiteral("，")));
    ApplyLotSizing(conn, id);
    dm_.LogOperation(conn, 10102, Msg(dm_, "MSG04"));
    tx.commit();
    // Set only after the commit, so a result with a schedule key means the schedule is stored.
    result.scheduleId = id;
    return result;
}

// Reads all lines first, then writes them grouped by their new day. A line without a date is not
// skipped: ScheduleDay treats it as today, which puts it on today + sys302020.
void TMpsPlanData::MoveOntoWorkingDays(db::Connection& conn, int scheduleId, const TdmUpdata::WeekFlags& flags,
                                       const TdmUpdata::CalendarExceptions& exceptions, QStringList& undated)
{
    const QDateTime now = dm_.SessionNow();
    const int push = dm_.GlobalParams().GetSys302020();
    std::vector<std::pair<int, QDate>> lines;
    // Becomes the latest day of any line, but never earlier than today, and is the end of the
    // range handed to WorkDays. Every date looked up below therefore lies within it.
    QDate last = now.date();
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID, SCHEDULE_DATE, PRODUCT_CODE FROM MPS_MAIN_PLAN_ITEMS "
                                                "WHERE MAIN_ID = ? ORDER BY ID"),
                                 {scheduleId});
        while (q.next()) {
            // A day an older version kept as typed is read as the grid reads it; a text that
            // names no day keeps its line where it is, and the operator is told.
            const db::StoredDay stored = db::ReadStoredDay(q.value(1));
            if (stored.isUnread()) {
                undated << db::NamedText(q.text(QStringLiteral("PRODUCT_CODE")), stored.unread);
                continue;
            }
            const QDate d = stored.day.date();
            lines.emplace_back(q.value(0).toInt(), d);
            if (d.isValid() && d > last)
                last = d;
        }
    }
    const mrp::WorkDays days(flags, exceptions, now, last);
    // Lines of one new day are written by one statement per chunk of keys.
    QMap<QDate, QList<int>> byDay;
    for (const auto& [lineId, date] : lines) {
        const QDate working = date.isValid() ? days.PrevWorkingDay(date) : QDate();
        byDay[ScheduleDay(working, now, push)].append(lineId);
    }
    for (auto it = byDay.constBegin(); it != byDay.constEnd(); ++it) {
        const QList<int>& ids = it.value();
        // With 1200 lines on one day this runs three times, for 500, 500 and 200 keys.
        for (qsizetype from = 0; from < ids.size(); from += MpsIdChunk) {
            const qsizetype n = std::min<qsizetype>(MpsIdChunk, ids.size() - from);
            QVariantList values{QDateTime(it.key(), QTime(0, 0)), scheduleId};
            for (qsizetype k = 0; k < n; ++k)
                values << ids[from + k];
            conn.exec(QStringLiteral("UPDATE MPS_MAIN_PLAN_ITEMS SET SCHEDULE_DATE = ? WHERE MAIN_ID = ? AND ID IN (%1)")
                          .arg(db::Placeholders(n)),
                      values);
        }
    }
}

// Adds up the stock of all locations per item. Selecting the items with IN keeps the sum right
// when an item stands on several lines, where a join would count its stock once per line. Items
// without a stock row are missing from the result.
QHash<int, double> TMpsPlanData::LoadOnHand(db::Connection& conn, int scheduleId)
{
    QHash<int, double> onHand;
    db::Query q = conn.query(QStringLiteral(
                                 "SELECT l.ITEM_ID, SUM(l.current_Number) AS oh FROM inv_warehouse_LOCATION l "
                                 "WHERE l.ITEM_ID IN (SELECT c.INV_ITEM_ID FROM MPS_MAIN_PLAN_ITEMS c "
                                 "JOIN inv_items b ON b.ID = c.INV_ITEM_ID WHERE c.MAIN_ID = ? AND b.MPS_BEST_NUM > 0) "
                                 "GROUP BY l.ITEM_ID"),
                             {scheduleId});
    while (q.next())
        onHand.insert(q.value(0).toInt(), q.value(1).toDouble());
    return onHand;
}

// Opens no transaction of its own; within Create its updates belong to the transaction there.
int TMpsPlanData::ApplyLotSizing(db::Connection& conn, int scheduleId)
{
    const QHash<int, double> onHand = LoadOnHand(conn, scheduleId);
    struct Line { int id; double source; double plan; };
    struct Item { double lot = 0, safety = 0; std::vector<Line> lines; };
    std::vector<std::pair<int, Item>> items;
    {
        // By asked day; a line with none, or with a text an older version kept (SQLite, which sorts
        // it before every day), after the dated lines of its item on both databases.
        db::Query q = conn.query(QStringLiteral(
                                     "SELECT c.INV_ITEM_ID, b.MPS_BEST_NUM, b.MRP_MIN_STOCK_NUM, c.ID, c.SOURCE_QUANTITY, "
                                     "c.PLAN_QUANTITY FROM MPS_MAIN_PLAN_ITEMS c JOIN inv_items b ON b.ID = c.INV_ITEM_ID "
                                     "WHERE c.MAIN_ID = ? AND b.MPS_BEST_NUM > 0 ORDER BY c.INV_ITEM_ID, "
                                     "CASE WHEN c.ASKED_DATE IS NULL OR %1 THEN 1 ELSE 0 END, c.ASKED_DATE, c.ID")
                                     .arg(conn.dialect().keptDayText(QStringLiteral("c.ASKED_DATE"))),
                                 {scheduleId});
        while (q.next()) {
            const int itemId = q.value(0).toInt();
            // Grouping by comparing with the last item works only because the query sorts by item
            // first.
            if (items.empty() || items.back().first != itemId) {
                Item item;
                item.lot = q.value(1).toDouble();
                item.safety = q.value(2).toDouble();
                items.emplace_back(itemId, std::move(item));
            }
            items.back().second.lines.push_back({q.value(3).toInt(), q.value(4).toDouble(), q.value(5).toDouble()});
        }
    }
    int changed = 0;
    for (auto& [itemId, item] : items) {
        std::vector<double> source, plan;
        for (const Line& l : item.lines) {
            source.push_back(l.source);
            plan.push_back(l.plan);
        }
        // The demands passed are the source quantities, without the planner's change. An item
        // missing from the stock map counts as 0 on hand.
        LotSize(source, plan, item.lot, item.safety, onHand.value(itemId));
        for (size_t i = 0; i < plan.size(); ++i) {
            // An exact comparison is enough: LotSize either leaves the value just read or assigns
            // a new one, so untouched lines cost no statement.
            if (plan[i] == item.lines[i].plan)
                continue;
            conn.exec(QStringLiteral("UPDATE MPS_MAIN_PLAN_ITEMS SET PLAN_QUANTITY = ? WHERE MAIN_ID = ? AND ID = ?"),
                      {plan[i], scheduleId, item.lines[i].id});
            ++changed;
        }
    }
    return changed;
}

TMpsPlanData::Released TMpsPlanData::Release()
{
    return Release(dm_.Data_01());
}

TMpsPlanData::Released TMpsPlanData::Release(db::Connection& conn)
{
    db::Transaction tx(conn);
    const int id = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM MPS_MAIN_PLAN")).toInt();
    if (id <= 0)
        return Released::NoSchedule;
    // The update itself decides whether the schedule was still unreleased, so of two clients
    // releasing together only one gets a row count of 1 and raises the work list.
    if (conn.exec(QStringLiteral("UPDATE MPS_MAIN_PLAN SET CAN_UPDATE_TO_MRP = 'Y' WHERE ID = ? "
                                 "AND COALESCE(CAN_UPDATE_TO_MRP, 'N') <> 'Y'"),
                  {id})
        != 1)
        return Released::AlreadyReleased;
    dm_.LogOperation(conn, 10103, dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG07")));
    dm_.IncMenuWorkNum(conn, QStringLiteral("MRPPlan"));
    tx.commit();
    return Released::Done;
}

TMpsPlanData::Cancelled TMpsPlanData::Cancel()
{
    return Cancel(dm_.Data_01());
}

// A released schedule is deleted too as long as its Has_Change_Other is still 'N'.
TMpsPlanData::Cancelled TMpsPlanData::Cancel(db::Connection& conn)
{
    db::Transaction tx(conn);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN WHERE Has_Change_Other = 'N'")).toInt() == 0)
        return Cancelled::Nothing;
    // Lines must go before their schedules, because the condition finds them through the schedule
    // row.
    conn.exec(QStringLiteral("DELETE FROM MPS_MAIN_PLAN_ITEMS WHERE EXISTS (SELECT 1 FROM MPS_MAIN_PLAN m "
                             "WHERE m.ID = MPS_MAIN_PLAN_ITEMS.MAIN_ID AND m.Has_Change_Other = 'N')"));
    conn.exec(QStringLiteral("DELETE FROM MPS_MAIN_PLAN WHERE Has_Change_Other = 'N'"));
    conn.exec(QStringLiteral("UPDATE OM_SCHEDULE_MAIN SET Has_Change_Other = 'N' WHERE id = "
                             "(SELECT MAX(m.id) FROM OM_SCHEDULE_MAIN m)"));
    tx.commit();
    return Cancelled::Done;
}

void TMpsPlanData::Purge(int newestId)
{
    Purge(dm_.Data_01(), newestId);
}

void TMpsPlanData::Purge(db::Connection& conn, int newestId)
{
    db::Transaction tx(conn);
    // With 12 as the newest key, 7 and below are deleted and 8 to 12 stay. Below 6 the bound would
    // be zero or less, so only the orphaned lines are removed.
    if (newestId >= 6)
        conn.exec(QStringLiteral("DELETE FROM MPS_MAIN_PLAN WHERE ID <= ?"), {newestId - 5});
    conn.exec(QStringLiteral("DELETE FROM MPS_MAIN_PLAN_ITEMS WHERE NOT EXISTS "
                             "(SELECT 1 FROM MPS_MAIN_PLAN m WHERE m.ID = MPS_MAIN_PLAN_ITEMS.MAIN_ID)"));
    tx.commit();
}

} // namespace tarn::planning
