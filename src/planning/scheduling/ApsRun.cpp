/*
 * Schedules in memory, then replaces the stored proposals in one transaction. Start asks the user
 * about a busy lock and hands Run to a long-running job. Run prepares, takes the lock row, loads
 * the input, lets the planner fill the row buffers and change maps, and writes them through
 * ApsProposals::Write and UpdateByKey. Its refusals return before the transaction opens, so the
 * stored proposals stay as they were. The constructor fetches message texts in advance for use
 * while Run works in the job.
 */
#include "planning/scheduling/ApsRun.h"
#include "planning/scheduling/ApsRunInput.h"
#include "planning/scheduling/ApsRunPlan.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/LongRun.h"
#include "shared/TGlobalParams.h"
#include <algorithm>
#include <cmath>

namespace tarn::planning {

const QString ApsRun::TimeOutText = QStringLiteral("排产超时，若有备用工艺路线，将使用排产，否则排产终止1");
const QString ApsRun::FinishedText = QStringLiteral("排产完成，请选择截止日期查询，然后发放！");

namespace {

// Every message the run may need, read once on the window's thread.
constexpr std::pair<const char*, const char*> Keys[] = {
    {"LogMes", "MSG50"},          {"LogMes", "MSG51"},          {"LogMes", "MSG52"},
    {"LogMes", "MSG55"},          {"LogMes", "MSG36"},          {"LogMes", "MSG37"},
    {"LogMes", "MSG57"},          {"dm_APS", "MSG_NoCodeRule1"}, {"dm_APS", "MSG_NoCodeRule6"},
    {"dm_APS", "MSG_NoCodeRule2"}, {"dm_APS", "MSG_NoCodeRule3"}, {"dm_APS", "MSG_Prepared"},
    {"dm_APS", "MSG_UrgentRest"}, {"frmMrp_Plan", "MSG20"},     {"frmMrp_Plan", "MSG21"},
    {"frmMrp_Plan", "MSG24"},     {"frmMrp_Plan", "MSG27"},     {"frmMrp_Plan", "MSG28"},
    {"frmMrp_Plan", "MSG72"},     {"frmMrp_Plan", "MSG73"},     {"frmFindItemCode", "MSG25"},
    {"frmFindItemCode", "MSG26"}, {"dm_APS", "MSG60"},          {"dm_APS", "MSG61"},
    {"frmMrp_Plan", "MSG14"},
};

QString KeyOf(const char* section, const char* key)
{
    return QString::fromLatin1(section) + QLatin1Char('/') + QString::fromLatin1(key);
}

// Frees the run lock when the run ends, however it ends (after the transaction's rollback).
struct LockRelease {
    db::Connection& conn;
    bool held = false;
    ~LockRelease()
    {
        // held is set only when TakeLock succeeds, so a run turned away by a busy lock does not
        // free the other run's lock.
        if (!held)
            return;
        try {
            conn.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 0 WHERE id = ?"), {Tdm_APS::RunLockRow});
        } catch (...) {
            // The connection is gone: the next run finds the lock busy and asks.
        }
    }
};

// A day of 0 or less means no date and is stored as NULL.
QVariant RunMoment(double day)
{
    return day > 0 ? QVariant(db::FromDayNumber(day)) : QVariant();
}

// Sets columns of the rows whose `key` is listed, from one value row per key, in a fixed number
// of statements: the values go into a temporary table by multi-row inserts and one UPDATE
// takes them over. types: the SQL types of the value columns.
long UpdateByKey(db::Connection& conn, const QString& table, const QString& key, const QStringList& columns,
                 const QStringList& types, const std::vector<QVariantList>& rows, const QString& alsoSet = {})
{
    if (rows.empty())
        return 0;
    static const QString Temp = QStringLiteral("aps_run_values");
    long statements = 0;
    QStringList defs{QStringLiteral("k INTEGER")}, marks{QStringLiteral("?")}, sets;
    for (int i = 0; i < columns.size(); ++i) {
        defs << QStringLiteral("v%1 %2").arg(i).arg(types.at(i));
        marks << QStringLiteral("?");
        // For PLAN_DATE of OM_So_Lines this gives PLAN_DATE = (SELECT x.v0 FROM aps_run_values x
        // WHERE x.k = OM_So_Lines.ID). With value columns each key may occur only once in rows,
        // since the subquery must yield a single value. A value row is the key followed by the
        // values in column order.
        sets << QStringLiteral("%1 = (SELECT x.v%2 FROM %3 x WHERE x.k = %4.%5)").arg(columns.at(i)).arg(i).arg(Temp, table, key);
    }
    if (!alsoSet.isEmpty())
        sets << alsoSet;
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE %1 (%2)").arg(Temp, defs.join(QLatin1Char(','))));
    ++statements;
    const QString tuple = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    // Four columns and the key make 5 values a row, so 6000 rows fit one insert; 7000 rows take
    // two inserts and, with create, update and drop, 5 statements in all.
    const size_t perStatement = size_t(std::max<qsizetype>(1, 30000 / marks.size()));
    for (size_t i = 0; i < rows.size(); i += perStatement) {
        QStringList tuples;
        QVariantList values;
        for (size_t j = i; j < std::min(rows.size(), i + perStatement); ++j) {
            tuples << tuple;
            values += rows[j];
        }
        conn.exec(QStringLiteral("INSERT INTO %1 VALUES %2").arg(Temp, tuples.join(QLatin1Char(','))), values);
        ++statements;
    }
    // The WHERE protects unlisted rows: without it their subqueries would find nothing and set the
    // columns to NULL.
    conn.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 IN (SELECT k FROM %4)")
                  .arg(table, sets.join(QStringLiteral(", ")), key, Temp));
    // The name is fixed, so the table must be gone before the next call on this connection creates
    // it again.
    conn.exec(QStringLiteral("DROP TABLE %1").arg(Temp));
    return statements + 2;
}

// The proposal codes of one kind (1 work orders, 6 operation lines): counters of the run date
// taken from the rule row in blocks as the run needs them, as NextDocCode takes one, so that a
// proposal never repeats a stored code (an earlier run's released proposals, the MRP's work
// orders). Counters a run does not use are left out of the day's numbers.
class ApsProposalCodes {
public:
    ApsProposalCodes(TdmUpdata& dm, db::Connection& conn, int kind, const QDate& day, int firstBlock,
                     QString noRuleText)
        : dm_(dm), conn_(conn), kind_(kind), day_(day), block_(std::max(1, firstBlock)), noRule_(std::move(noRuleText))
    {
    }
    QString Next()
    {
        if (counter_ >= last_) {
            int first = 0;
            // A negative result is taken as a missing code rule and ends the run by exception; the
            // lock is freed as Run unwinds.
            if (dm_.TakeDocCodes(conn_, kind_, day_, block_, prefix_, width_, first) < 0)
                throw db::DbError(noRule_);
            // counter_ stands one before the next code to give: a block of 3 from 101 sets
            // counter_ to 100 and last_ to 103. Nothing in this class steps it between codes, so
            // Next relies on FormatDocCode to raise the counter it is passed.
            counter_ = first - 1;
            last_ = first + block_ - 1;
            block_ = LaterBlock;
        }
        QString code;
        dm_.FormatDocCode(prefix_, width_, code, day_, counter_);
        return code;
    }

private:
    static constexpr int LaterBlock = 16;
    TdmUpdata& dm_;
    db::Connection& conn_;
    int kind_;
    QDate day_;
    int block_;
    QString noRule_;
    QString prefix_;
    int width_ = 0;
    int counter_ = 0, last_ = 0;
};

} // namespace

ApsRun::ApsRun(TdmUpdata& dm, Tdm_APS& aps) : dm_(dm), aps_(aps)
{
    for (const auto& [section, key] : Keys)
        texts_.insert(KeyOf(section, key), dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key)));
}

// A text not listed in Keys comes back empty, so a new message needs its entry there too.
QString ApsRun::Text(const char* section, const char* key) const
{
    return texts_.value(KeyOf(section, key));
}

bool ApsRun::TakeLock(db::Connection& conn, bool overrideBusy, std::vector<std::pair<int, QString>>& logs)
{
    // The test and the setting are one statement, so of two runs starting together only one
    // changes the row and gets the count of 1.
    if (conn.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 1 WHERE id = ? AND (curState IS NULL OR curState = 0)"),
                  {Tdm_APS::RunLockRow})
        == 1)
        return true;
    // A missing row counts as a free lock and is created already taken.
    if (!conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Tarnsys_state WHERE id = ?"), {Tdm_APS::RunLockRow}).toInt()) {
        conn.exec(QStringLiteral("INSERT INTO Tarnsys_state (id, curState, COMMENT) VALUES (?, 1, 'APS')"),
                  {Tdm_APS::RunLockRow});
        return true;
    }
    if (!overrideBusy)
        return false;
    // Unconditional: this takes the lock even while another run may hold it, and the override is
    // noted for the operation log.
    conn.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 1 WHERE id = ?"), {Tdm_APS::RunLockRow});
    // The key register stays: keys are reserved in blocks, never reset.
    logs.emplace_back(LogLockOverride, dm_.GlobalParams().GetSys302015() ? Text(LockSection, "MSG25")
                                                                          : Text(LockSection, "MSG26"));
    return true;
}

ApsRunResult ApsRun::Run(db::Connection& conn, const ApsRunOptions& options, ui::RunContext* ctx)
{
    ApsRunResult res;
    if (!options.canEdit) {
        res.message = Text(RunSection, "MSG60");
        return res;
    }
    const TGlobalParams& gp = dm_.GlobalParams();
    ApsRunInput in;
    in.now = gp.GetToday();
    in.runDate = db::FromDayNumber(in.now).date();
    // The start of the day after the last horizon day: with now at 100.6 and a setting of 30 it is
    // 100 + 30 + 1 = 131.
    in.horizonEnd = std::floor(in.now) + gp.GetSys302630() + 1;

    // The preparation, on this connection: the latest MRP run, the standard calendar with its
    // day hours, the code rules. A missing rule refuses the run; no standard calendar is said
    // and the run goes on with Monday to Friday.
    QString refusal;
    // MSG14 is the one report that does not refuse; other keys fill refusal, which is used only if
    // PrepareRun returns false.
    const bool prepared = aps_.PrepareRun(conn, [&](const char* section, const char* key) {
        if (QLatin1String(key) == QLatin1String("MSG14"))
            res.notices << Text(section, key);
        else
            refusal = Text(section, key);
    });
    if (!prepared) {
        res.message = refusal;
        return res;
    }
    in.mrpMainId = aps_.MrpMainId();
    in.mrpPlansMade = aps_.MrpHasExecutablePlans();
    in.stdFlags = aps_.StdWeekFlags();

    ApsRunChanges out;
    // Declared before the transaction and so destroyed after it: the writes are committed or
    // undone before the lock is freed. The lock is taken before the transaction opens, so a
    // rollback does not undo it.
    LockRelease lock{conn};
    lock.held = TakeLock(conn, options.overrideLock || gp.GetSys302015(), out.opLogs);
    if (!lock.held) {
        res.lockBusy = true;
        res.message = Text(MrpSection, "MSG72");
        return res;
    }

    in.exceptions = dm_.LoadCalendarExceptions(conn);
    LoadRunInput(conn, in, gp.GetSys201040());
    if (!in.undatedSoLines.isEmpty())
        res.notices << Text(RunSection, "MSG_UndatedSoLines").arg(in.undatedSoLines.join(QStringLiteral("，")));
    QStringList calendarProblems;
    in.plant = LoadPlant(aps_, conn, in.horizonEnd, true, &calendarProblems);

    // Input that cannot give a schedule: say so and change nothing.
    bool anyCalendar = in.plant.equips.empty();
    for (const PlantEquip& e : in.plant.equips)
        anyCalendar = anyCalendar || e.calendar.id > 0;
    if (!anyCalendar) {
        res.message = Text(MrpSection, "MSG28");
        return res;
    }
    // Having no requisitions is not refused either: the run goes on, and its transaction still
    // removes the old proposals.
    bool anyRouting = in.reqs.empty();
    for (const RunReq& r : in.reqs)
        anyRouting = anyRouting || !in.routings.value(r.itemId).empty();
    if (!anyRouting) {
        res.message = Text(RunSection, "MSG61");
        return res;
    }
    for (const QString& p : calendarProblems)
        out.localLog << QLatin1Char('\t') + p;

    // The whole schedule in memory; keys and codes come in blocks reserved as they are needed.
    int operations = 0;
    // An estimate for sizing the blocks, one line per routing row of each requisition:
    // requisitions with 3 and 5 rows give 8.
    for (const RunReq& r : in.reqs)
        operations += int(in.routings.value(r.itemId).size());
    ApsProposalCodes wipCodes(dm_, conn, 1, in.runDate, int(in.reqs.size()), Text(RunSection, "MSG_NoCodeRule1"));
    ApsProposalCodes lineCodes(dm_, conn, 6, in.runDate, operations, Text(RunSection, "MSG_NoCodeRule6"));
    // rows and the slot finder share in.plant, so a booking made through rows is there for the
    // next slot search. The code counters are captured by reference and must live as long as rows.
    ApsProposals rows(conn, in.plant, [&] { return wipCodes.Next(); }, [&] { return lineCodes.Next(); });
    rows.ReserveKeys(std::max<int>(1, int(in.reqs.size())), std::max(1, operations));

    ApsChoiceReport report;
    report.message = [&](const QString& key, const QString& detail, int logCode) {
        const QString text = dm_.GetMsg(QString::fromLatin1(MrpSection), key) + detail;
        out.localLog << QLatin1Char('\t') + text;
        if (logCode != 0)
            out.opLogs.emplace_back(logCode, text);
    };
    report.localLog = [&](const QString& text) { out.localLog << QLatin1Char('\t') + text; };
    ApsSlotFinder finder(in.plant, {in.now, aps_.StdDayWorkHours() > 0 ? aps_.StdDayWorkHours() : 8, gp.GetSys302601()},
                         report);

    ApsRunSettings settings;
    settings.scope = options.scope;
    settings.outsourcing = gp.GetSys104015();
    settings.noEquipmentFails = gp.GetSys302625();
    settings.keepTimedOut = gp.GetSys302635();
    settings.urgentOn = gp.GetSys302660();
    settings.perOrderLine = gp.GetSys201040();
    settings.lap302601 = gp.GetSys302601();
    settings.apsUnit = gp.GetSys103060On() ? gp.GetSys103060Text().trimmed() : QString();
    settings.tryHours = gp.GetSys104018On() ? gp.GetSys104018Value() : 0;
    ApsRunPlanner planner(in, out, rows, finder, settings,
                          [this](const char* section, const char* key) { return Text(section, key); });
    // Cancelling throws from here, before the transaction has opened. Keys and codes already
    // reserved are not given back, which leaves gaps.
    planner.ScheduleAll([&](int done, int total) {
        if (ctx) {
            ctx->throwIfCancelled();
            ctx->progress(done, total);
        }
    });
    if (!in.mrpPlansMade)
        planner.WriteBackNeedDates([&](int days, const QDate& d) {
            return dm_.SubtractWorkDays(in.stdFlags, d, days, in.exceptions);
        });
    planner.AllocatePlanDates();
    res.requisitions = int(in.reqs.size());
    res.scheduled = out.scheduled;
    res.skipped = out.skipped;
    res.failed = out.failed;
    // Counted now because Write empties these buffers.
    res.workOrders = int(rows.WorkOrders().size());
    res.lines = int(rows.Lines().size());
    res.ties = int(rows.Ties().size());
    res.tries = finder.Tries();
    res.datedOrderLines = int(out.planDates.size());
    res.needDates = int(out.needDates.size());

    // One transaction for everything the run changes.
    long statements = 0;
    int step = 0;
    // A boundary between write steps: a cancel here throws, and the transaction is left
    // uncommitted. The six calls give the hook steps 1 to 6, the last one just before the commit.
    auto next = [&] {
        if (ctx)
            ctx->throwIfCancelled();
        if (writeHook_)
            writeHook_(++step);
    };
    auto exec = [&](const QString& sql, const QVariantList& values = {}) {
        ++statements;
        return conn.exec(sql, values);
    };
    db::Transaction tx(conn);
    next();
    // Old proposals go from the bottom up: ties are found through their lines and lines through
    // their work orders, so each delete needs the level above still there. All of this must
    // precede rows.Write, whose new work orders are in state '01' and would be deleted too.
    exec(QStringLiteral("DELETE FROM WIP_LINES_TIE_ADD WHERE WIP_LINE_ID IN (SELECT l.ID FROM WIP_LINES l "
                        "JOIN WIP_Main m ON m.id = l.MAIN_ID WHERE m.CUR_State IN ('00', '01'))"));
    exec(QStringLiteral("DELETE FROM WIP_LINES WHERE MAIN_ID IN (SELECT ID FROM WIP_Main WHERE CUR_State IN ('00', '01'))"));
    exec(QStringLiteral("DELETE FROM WIP_Main WHERE CUR_State IN ('00', '01')"));
    // Also clears ties whose line is already gone, which the join above cannot find.
    exec(QStringLiteral("DELETE FROM WIP_LINES_TIE_ADD WHERE NOT EXISTS "
                        "(SELECT 1 FROM WIP_LINES l WHERE l.ID = WIP_LINES_TIE_ADD.WIP_LINE_ID)"));
    // Clears the marks of an earlier run; the entries in out.haveSet get 'Y' again below.
    exec(QStringLiteral("UPDATE MRP_WIP_Req_Depend SET HaveSet = 'N'"));
    // A NULL ndSendOut gives 'N': NULL <> 'Y' is not true, so the CASE falls to ELSE.
    exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET UPDATE_TO_NEXT = CASE WHEN ndSendOut <> 'Y' THEN 'Y' ELSE 'N' END"));
    next();
    rows.Write(conn);
    statements += rows.Statements();
    next();
    const QString ts = QStringLiteral("TIMESTAMP"), num = QStringLiteral("DOUBLE PRECISION");
    {
        std::vector<QVariantList> moved, waiting, awaited;
        for (auto it = out.movedStart.cbegin(); it != out.movedStart.cend(); ++it)
            moved.push_back({it.key(), RunMoment(it.value()), RunMoment(it.value())});
        for (int id : out.haveSet)
            waiting.push_back({id});
        for (auto it = out.actDates.cbegin(); it != out.actDates.cend(); ++it)
            awaited.push_back({it.key(), RunMoment(it.value().first), RunMoment(it.value().second)});
        statements += UpdateByKey(conn, QStringLiteral("MRP_WIP_Requisition_ALL"), QStringLiteral("ID"),
                                  {QStringLiteral("Periods_Time"), QStringLiteral("Periods_Date")}, {ts, ts}, moved);
        statements += UpdateByKey(conn, QStringLiteral("MRP_WIP_Req_Depend"), QStringLiteral("wipRID"), {}, {}, waiting,
                                  QStringLiteral("HaveSet = 'Y'"));
        statements += UpdateByKey(conn, QStringLiteral("MRP_WIP_Req_Depend"), QStringLiteral("subWipRID"),
                                  {QStringLiteral("ActbeginDate"), QStringLiteral("ActendDate")}, {ts, ts}, awaited);
    }
    next();
    {
        std::vector<QVariantList> marks, promised, needs;
        for (auto it = out.soMarks.cbegin(); it != out.soMarks.cend(); ++it)
            marks.push_back({it.key(), RunMoment(it->start), RunMoment(it->end), it->quantity});
        for (auto it = out.planDates.cbegin(); it != out.planDates.cend(); ++it)
            promised.push_back({it.key(), RunMoment(it.value())});
        for (auto it = out.needDates.cbegin(); it != out.needDates.cend(); ++it)
            needs.push_back({it.key(), RunMoment(it.value().first), RunMoment(it.value().first),
                             RunMoment(it.value().second), RunMoment(it.value().second)});
        statements += UpdateByKey(conn, QStringLiteral("OM_So_Lines"), QStringLiteral("ID"),
                                  {QStringLiteral("DATE_PLAN_START"), QStringLiteral("DATE_PLAN_END"),
                                   QStringLiteral("WipNewDoQty")},
                                  {ts, ts, num}, marks, QStringLiteral("ScheduleState = 'SCHEDULED'"));
        // A separate update, since these lines need not be those in marks; in a joint one, a line
        // missing from either map would have that map's columns set to NULL.
        statements += UpdateByKey(conn, QStringLiteral("OM_So_Lines"), QStringLiteral("ID"), {QStringLiteral("PLAN_DATE")},
                                  {ts}, promised);
        statements += UpdateByKey(conn, QStringLiteral("MRP_ITEMS_Calculate"), QStringLiteral("ID"),
                                  {QStringLiteral("Periods_Date"), QStringLiteral("Periods_Time"),
                                   QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("POR_RECEIVE_Time")},
                                  {ts, ts, ts, ts}, needs);
    }
    next();
    // The log entries are written inside the transaction, so a rolled-back run leaves none, not
    // even the lock override noted earlier.
    out.opLogs.emplace_back(Tdm_APS::LogPrepared, Text(RunSection, "MSG_Prepared"));
    for (const auto& [code, text] : out.opLogs) {
        dm_.LogOperation(conn, code, text);
        ++statements;
    }
    next();
    tx.commit();

    res.statements = statements;
    res.localLog = out.localLog;
    // Set only past the commit, so a true done means that the changes are stored.
    res.done = true;
    res.message = FinishedText;
    return res;
}

bool ApsRun::Start(ui::LongRun& run, ApsRunOptions options, std::function<void(ApsRunResult&)> done)
{
    if (!options.canEdit) {
        dm_.Op().showMessage(Text(RunSection, "MSG60"));
        return false;
    }
    // A first look, so that the user can be asked before the job starts. It takes nothing:
    // TakeLock decides in Run, and if another run gets in between and no override is set, the
    // result comes back with lockBusy. A missing row reads as 0, which is free.
    const QVariant state =
        dm_.Data_01().scalar(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = ?"), {Tdm_APS::RunLockRow});
    if (state.toInt() != 0 && !dm_.GlobalParams().GetSys302015() && !options.overrideLock) {
        dm_.ShowMsg(QString::fromLatin1(MrpSection), QStringLiteral("MSG72"));
        if (!dm_.Op().confirm(Text(MrpSection, "MSG73")))
            return false;   // the lock and everything else stay as they are
        options.overrideLock = true;
    }
    dm_.WriteLocalLog(Text(LogSection, "MSG50"), Text(LogSection, "MSG51") + dm_.GlobalParams().GetUserName());
    // options is copied with overrideLock already settled. this is captured as a pointer, so the
    // ApsRun must stay alive until the job's callback has run.
    return run.start<ApsRunResult>(
        QStringLiteral("APS优化排程"), ui::RunAccess::Write,
        [this, options](ui::RunContext& ctx) { return Run(ctx.conn(), options, &ctx); },
        [this, done = std::move(done)](ApsRunResult& r) {
            for (const QString& notice : r.notices)
                dm_.Op().showMessage(notice);
            for (const QString& entry : r.localLog) {
                // The text before the first tab becomes the first argument and the rest the
                // second. Entries that Run adds begin with a tab, so their first part is empty.
                const int tab = entry.indexOf(QLatin1Char('\t'));
                dm_.WriteLocalLog(entry.left(tab), entry.mid(tab + 1));
            }
            // Written for a refused run as well; the reason is in r.message, which is left to done
            // to show.
            dm_.WriteLocalLog(Text(LogSection, "MSG50"), Text(LogSection, "MSG52"));
            if (done)
                done(r);
        });
}

} // namespace tarn::planning
