/*
 * Prepares a scheduling run and serves the calendar and load questions asked around it. PrepareRun
 * fills the run's shared state: MRP run, standard week flags, number rules and earliest
 * requisition. LoadEquipCalendar fills calendar_, which WalkCalendar then reads, so the load has
 * to come first for each piece of equipment. Order-line load goes through Load, which keeps one
 * ApsOrderLoad for the connection last used. Messages, logs and the default connection come from
 * dm_.
 */
#include "planning/scheduling/Tdm_APS.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "sales/SoPlanningHooks.h"
#include "shared/CoveringCalendars.h"
#include "shared/SubItemKinds.h"
#include <stdexcept>

namespace tarn::planning {

namespace {

// A department chain longer than this is a cycle.
constexpr int MaxDeptDepth = 64;

// Gives the minute of the day, so hour 8 and minute 30 become 510.
int Minutes(const db::Query& q, const char* hour, const char* minute)
{
    return q.integer(QLatin1String(hour)) * 60 + q.integer(QLatin1String(minute));
}

} // namespace

Tdm_APS::Tdm_APS(TdmUpdata& dm) : dm_(dm) {}
Tdm_APS::~Tdm_APS() = default;

// --- The run -------------------------------------------------------------------------------

ApsChoiceReport Tdm_APS::ChoiceReport()
{
    // The callbacks capture this module, so the report must not be used after the module is gone.
    // With log code 0 the text goes to the local log only; with another code the user sees the
    // bare message, while the operation log also gets the detail.
    ApsChoiceReport r;
    r.message = [this](const QString& key, const QString& detail, int logCode) {
        const QString section = QString::fromLatin1(MrpSection);
        const QString text = dm_.GetMsg(section, key) + detail;
        if (logCode == 0) {
            dm_.WriteLocalLog(QString(), text);
            return;
        }
        dm_.ShowMsg(section, key);
        dm_.LogOperation(logCode, text);
    };
    r.localLog = [this](const QString& text) { dm_.WriteLocalLog(QString(), text); };
    return r;
}

bool Tdm_APS::PrepareRun()
{
    // Runs the overload below on the default connection with messages shown on screen; only a
    // successful preparation is written to the operation log.
    const bool prepared = PrepareRun(dm_.Data_01(), [this](const char* section, const char* key) {
        dm_.ShowMsg(QString::fromLatin1(section), QString::fromLatin1(key));
    });
    if (prepared)
        dm_.LogOperation(LogPrepared, dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG_Prepared")));
    return prepared;
}

// Messages go through say, so the caller chooses how they appear. Only a missing number rule gives
// false; a missing standard calendar is reported and replaced by a Monday to Friday week. Members
// set before a failure keep their new values.
bool Tdm_APS::PrepareRun(db::Connection& c, const std::function<void(const char*, const char*)>& say)
{
    // Naming an absent column would make the whole query fail, so it is selected only where the
    // database has it; elsewhere the flag stays false.
    const bool hasChangeColumn = c.columnExists(QStringLiteral("MRP_MAIN"), QStringLiteral("Has_Change_Other"));
    db::Query mrp = c.query(hasChangeColumn
                                ? QStringLiteral("SELECT ID, Has_Change_Other FROM MRP_MAIN ORDER BY ID DESC")
                                : QStringLiteral("SELECT ID FROM MRP_MAIN ORDER BY ID DESC"));
    // Reset first, so that an empty MRP_MAIN does not leave the values of an earlier call. The row
    // with the highest ID is taken.
    mrpMainId_ = 0;
    mrpHasChangeOther_ = false;
    if (mrp.next()) {
        mrpMainId_ = mrp.integer(QStringLiteral("ID"));
        mrpHasChangeOther_ = hasChangeColumn && mrp.text(QStringLiteral("Has_Change_Other")) == QLatin1String("Y");
    }

    // The standard calendar: its weekday flags and department; none: Monday to Friday.
    TdmUpdata::WeekFlags flags;
    int dept = 0;
    if (dm_.LoadStdCalendar(c, flags, dept)) {
        stdFlags_ = flags;
        stdDept_ = dept;
    } else {
        say(MrpSection, "MSG14");
        const QString y = QStringLiteral("Y"), n = QStringLiteral("N");
        stdFlags_ = {y, y, y, y, y, n, n};
        stdDept_ = 0;
    }
    // Also set after the fallback, so SubtractStdWorkDays uses these same flags instead of loading
    // them again.
    stdFlagsLoaded_ = true;
    stdDayWorkHours_ =
        c.scalar(QStringLiteral("SELECT dayWorkHours FROM WIP_CALENDAR WHERE IS_CRP_STD = 'Y' ORDER BY ID")).toDouble();

    runDate_ = dm_.TodayDateOnly();

    // Each entry points at the members its rule fills. The order decides which message appears
    // when several rules are missing, because the loop stops at the first one.
    const struct { int kind; QString* prefix; int* width; const char* key; } rules[] = {
        {1, &wipPrefix_, &wipWidth_, "MSG_NoCodeRule1"},
        {6, &linePrefix_, &lineWidth_, "MSG_NoCodeRule6"},
        {2, &rule2Prefix_, &rule2Width_, "MSG_NoCodeRule2"},
        {3, &rule3Prefix_, &rule3Width_, "MSG_NoCodeRule3"},
    };
    for (const auto& r : rules)
        if (dm_.GetCodeRule(c, r.kind, *r.prefix, *r.width) < 0) {
            say(Section, r.key);
            return false;
        }

    // Material rows of work orders that are gone.
    c.exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE ") + WipComponentRows()
           + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM WIP_Main m WHERE m.ID = WIP_SubItems_ALL.WIP_ID)"));
    earliestRequisition_ = {};
    if (c.columnExists(QStringLiteral("MRP_WIP_Requisition_ALL"), QStringLiteral("Periods_Date")))
        earliestRequisition_ = db::ToDateTime(
            c.scalar(QStringLiteral("SELECT MIN(Periods_Date) FROM MRP_WIP_Requisition_ALL")));
    return true;
}

void Tdm_APS::DeleteProposals()
{
    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    // The lines must go first: they are found through their header in WIP_Main, and once the
    // headers are deleted the subquery would match nothing. The transaction keeps both deletes
    // together.
    c.exec(QStringLiteral("DELETE FROM WIP_LINES WHERE MAIN_ID IN "
                          "(SELECT ID FROM WIP_Main WHERE CUR_State IN ('00', '01'))"));
    c.exec(QStringLiteral("DELETE FROM WIP_Main WHERE CUR_State IN ('00', '01')"));
    tx.commit();
}

// The number of changed rows is the answer: 1 means this client moved the row from 0 or null to 1.
// A lock already held, or no such row, changes nothing and gives false.
bool Tdm_APS::TakeRunLock()
{
    // One conditional statement: of two clients asking at once only one changes the row.
    return dm_.Data_01().exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 1 WHERE id = ? AND "
                                             "(curState IS NULL OR curState = 0)"),
                              {RunLockRow})
           == 1;
}

// The update does not check who holds the lock, so call it only after TakeRunLock has given true.
void Tdm_APS::ReleaseRunLock()
{
    dm_.Data_01().exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 0 WHERE id = ?"), {RunLockRow});
}

// --- Calendars -------------------------------------------------------------------------------

void Tdm_APS::LoadEquipCalendar(int equipId)
{
    LoadEquipCalendar(dm_.Data_01(), equipId);
}

// Replaces calendar_ with the equipment's calendar. Unknown equipment, or equipment without a
// calendar, leaves it empty with id 0. When problems is given, the missing-calendar message is
// added there instead of being shown and logged.
void Tdm_APS::LoadEquipCalendar(db::Connection& c, int equipId, QStringList* problems)
{
    calendar_ = ApsCalendar{};
    int dept = 0;
    int calendarId = 0;
    QString chain;
    {
        db::Query eq = c.query(QStringLiteral("SELECT DEPT_ID, calendarid, outCalIDStr FROM WIP_EQUIPMENT WHERE ID = ?"),
                               {equipId});
        if (!eq.next())
            return;
        dept = eq.integer(QStringLiteral("DEPT_ID"));
        calendarId = eq.integer(QStringLiteral("calendarid"));
        chain = eq.text(QStringLiteral("outCalIDStr"));
    }
    const QDateTime now = dm_.Today();
    // Without a stored calendar, the search climbs from the equipment's department to its parents
    // until one has a covering calendar, putting each department in front of the chain. For
    // department 7 under 3, where only 3 has a calendar, the chain grows from "7" to "3,7". A
    // stored calendar is used with its stored chain and no search.
    if (calendarId < 1) {
        chain.clear();
        int d = dept;
        for (int step = 0; step < MaxDeptDepth; ++step) {
            chain = chain.isEmpty() ? QString::number(d) : QString::number(d) + QLatin1Char(',') + chain;
            const QList<int> covering = CoveringCalendars(c, QStringLiteral("DEPT_ID = ?"), {d}, now);
            calendarId = covering.isEmpty() ? 0 : covering.first();
            if (calendarId > 0)
                break;
            const QVariant parent = c.scalar(QStringLiteral("SELECT PARENT FROM dept WHERE ID = ?"), {d});
            // The climb ends at a department with no parent or one that is its own parent. Longer
            // loops, such as 3 to 5 and back to 3, are ended by MaxDeptDepth.
            if (!parent.isValid() || parent.toInt() == 0 || parent.toInt() == d)
                break;
            d = parent.toInt();
        }
        if (calendarId < 1) {
            const QString text = dm_.GetMsg(QString::fromLatin1(MrpSection), QStringLiteral("MSG28"));
            if (problems) {
                problems->append(text);
                return;
            }
            dm_.ShowMsg(QString::fromLatin1(MrpSection), QStringLiteral("MSG28"));
            dm_.LogOperation(LogNoCalendar, text);
            return;
        }
        // Stores the calendar found and its chain on the equipment, so later loads skip the climb.
        c.exec(QStringLiteral("UPDATE WIP_EQUIPMENT SET calendarid = ?, outCalIDStr = ? WHERE ID = ?"),
               {calendarId, chain, equipId});
    }
    calendar_.id = calendarId;
    calendar_.deptList = chain;
    {
        db::Query cal = c.query(QStringLiteral("SELECT MONWORK, TUEWORK, WEDWORK, THURWORK, FRIWORK, SATWORK, SUNWORK "
                                               "FROM WIP_CALENDAR WHERE ID = ?"),
                                {calendarId});
        // The columns are selected from Monday to Sunday, so index 0 of working is Monday; keep
        // that order when changing the query.
        if (cal.next())
            for (int i = 0; i < 7; ++i)
                calendar_.working[i] = cal.value(i).toString().trimmed() == QLatin1String("Y");
    }
    db::Query shifts = c.query(QStringLiteral("SELECT SEQ_NUM, BEGIN_HOUR, BEGIN_MINUTE, END_HOUR, END_MINUTE "
                                              "FROM WIP_CALENDAR_DETAIL WHERE MAIN_ID = ? "
                                              "ORDER BY SEQ_NUM, BEGIN_HOUR, BEGIN_MINUTE"),
                               {calendarId});
    while (shifts.next())
        calendar_.shifts.push_back({shifts.integer(QStringLiteral("SEQ_NUM")),
                                    Minutes(shifts, "BEGIN_HOUR", "BEGIN_MINUTE"),
                                    Minutes(shifts, "END_HOUR", "END_MINUTE")});

    // The departments of the chain (ids only) and the equipment's own exceptions.
    QVariantList values;
    QStringList marks;
    // The stored chain is text, so it is split into numbers that are bound as parameters: "3,7"
    // gives the values 3 and 7 and the marks "?,?". Parts that are not numbers are dropped.
    for (const QString& part : chain.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok) {
            values << id;
            marks << QStringLiteral("?");
        }
    }
    QString sql = QStringLiteral("SELECT EXCEPTION_DATE, BEGIN_HOUR, BEGIN_MINUTE, END_HOUR, END_MINUTE, EXCEPTION_TYPE "
                                 "FROM WIP_EQUIPMENT_CALENDAR_EXCEPTIONS WHERE EQUIP_ID = ?");
    QVariantList all{equipId};
    // With no department ids the second half is left out, since an empty IN list is not valid SQL.
    // The equipment id stays first in the values because its mark comes first in the statement.
    if (!values.isEmpty()) {
        sql += QStringLiteral(" UNION ALL SELECT EXCEPTION_DATE, BEGIN_HOUR, BEGIN_MINUTE, END_HOUR, END_MINUTE, "
                              "EXCEPTION_TYPE FROM WIP_CALENDAR_EXCEPTIONS WHERE DEPT_ID IN (")
               + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        all += values;
    }
    sql += QStringLiteral(" ORDER BY 1");
    db::Query ex = c.query(sql, all);
    while (ex.next()) {
        // A day kept as a text that names none covers no day (the planning forms name it).
        const QDate day = db::ReadStoredDay(ex.value(0)).day.date();
        if (!day.isValid())
            continue;
        const QString type = ex.value(5).toString().trimmed();
        ApsWindow w{day, Minutes(ex, "BEGIN_HOUR", "BEGIN_MINUTE"), Minutes(ex, "END_HOUR", "END_MINUTE")};
        // Only the first window of a date and type counts.
        auto& list = type == QLatin1String("+") ? calendar_.plus : calendar_.minus;
        // For an unknown type, list already refers to the minus windows, so this check has to come
        // before anything is added.
        if (type != QLatin1String("+") && type != QLatin1String("-"))
            continue;
        if (!(type == QLatin1String("+") ? calendar_.plusOn(day) : calendar_.minusOn(day)))
            list.push_back(w);
    }
}

// Works on whatever calendar the last LoadEquipCalendar left in calendar_. start and end are
// written only on success; on failure they keep the caller's values.
bool Tdm_APS::WalkCalendar(double hours, const QDateTime& from, QDateTime& start, QDateTime& end)
{
    const ApsWalkResult r = planning::WalkCalendar(calendar_, hours, from);
    if (r.ok) {
        start = r.start;
        end = r.end;
        return true;
    }
    const QString section = QString::fromLatin1(Section);
    switch (r.error) {
    case ApsWalkError::WorkdayNoShift:
        // A failure with shiftlessBeforeStart set is thrown rather than returned, so callers must
        // expect an exception here as well as false.
        if (r.shiftlessBeforeStart)
            throw std::runtime_error(dm_.GetMsg(section, QStringLiteral("MSG03")).toStdString());
        dm_.ShowMsg(section, QStringLiteral("MSG03"));
        break;
    case ApsWalkError::NoStartShift:
        // When the search found no calendar, the id is 0 and LoadEquipCalendar has already
        // reported that, so no second message follows.
        if (calendar_.id != 0) {
            dm_.ShowMsg(QString::fromLatin1(MrpSection), QStringLiteral("MSG29"));
            dm_.LogOperation(LogNoShift, dm_.GetMsg(QString::fromLatin1(MrpSection), QStringLiteral("MSG29")));
        }
        break;
    default:
        break;
    }
    return false;
}

QDate Tdm_APS::SubtractStdWorkDays(int days, const QDate& date)
{
    // Loads the week flags on first use when PrepareRun has not done so, with the same Monday to
    // Friday fallback but no message. The flags are then kept, while the calendar exceptions are
    // asked for on each call.
    if (!stdFlagsLoaded_) {
        int dept = 0;
        TdmUpdata::WeekFlags flags;
        const QString y = QStringLiteral("Y"), n = QStringLiteral("N");
        stdFlags_ = dm_.LoadStdCalendar(flags, dept) ? flags : TdmUpdata::WeekFlags{y, y, y, y, y, n, n};
        stdFlagsLoaded_ = true;
    }
    return dm_.SubtractWorkDays(stdFlags_, date, days, dm_.LoadCalendarExceptions());
}

// --- Order-line load ---------------------------------------------------------------------------

ApsOrderLoad& Tdm_APS::Load(db::Connection& conn)
{
    // The cached object is bound to one connection. Another connection gets a fresh object that
    // takes over the settings, so what LoadStdDayHours and LoadTechCapacity loaded on the default
    // connection also serves bookings on the caller's. The switch destroys the old object, so
    // don't keep the returned reference across calls.
    if (!load_ || loadConn_ != &conn) {
        auto fresh = std::make_unique<ApsOrderLoad>(conn);
        if (load_)
            fresh->CopySettings(*load_);
        load_ = std::move(fresh);
        loadConn_ = &conn;
    }
    return *load_;
}

bool Tdm_APS::LoadStdDayHours()
{
    if (!Load(dm_.Data_01()).LoadStdDayHours(dm_.Today())) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG11"));
        return false;
    }
    return true;
}

void Tdm_APS::LoadTechCapacity()
{
    Load(dm_.Data_01()).LoadTechCapacity();
}

QDate Tdm_APS::CalcOrderLineTechLoad(db::Connection& conn, int lineId, int node, bool made, const QDateTime& start,
                                     double quantity)
{
    // Book can throw ApsLoadError; it passes through here, and PlanningSoHooks turns it into a
    // readable message for sales.
    return Load(conn).Book(lineId, node, made, start, quantity, dm_.Today());
}

void Tdm_APS::SaveOrderLineTechLoad(db::Connection& conn, int lineId)
{
    Load(conn).Remove(lineId);
}

void Tdm_APS::DeleteOrderLineWip(db::Connection& conn, int lineId)
{
    // Uses a plain object of the sales base class, not the registered hooks: those forward to this
    // method, so calling them would recurse without end.
    sales::SoPlanningHooks base;
    base.sales::SoPlanningHooks::DeleteOrderLineWip(dm_, conn, lineId);
}

bool Tdm_APS::CalcEquipWorkSpan(int equipId, double hours, const QDateTime& from, QDateTime& start, QDateTime& end)
{
    // The load must precede the walk, and it replaces calendar_, so a calendar loaded earlier for
    // other equipment is gone afterwards.
    LoadEquipCalendar(equipId);
    return WalkCalendar(hours, from, start, end);
}

QString Tdm_APS::LoadErrorText(const ApsLoadError& e) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG40")) + e.techCode;
}

} // namespace tarn::planning
