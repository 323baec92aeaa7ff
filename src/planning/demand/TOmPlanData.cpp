/*
 * Gathers open demand into an order-management plan, which is later submitted, cancelled or
 * purged. Generate collects sales orders, forecasts, independent demands and personal requests
 * into one list of Line, and WriteLines stores it under a new plan row. Orders and independent
 * demands draw on the same class stock in classStock_, so the order of gathering decides who gets
 * it. The newest plan's Has_Change_Other = 'N' marks it as pending and blocks the next Generate;
 * Submit leaves that mark and only sets CAN_UPDATE_TO_MRP. The plan state row and the flag in the
 * global parameters are kept in step with it.
 */
#include "planning/demand/TOmPlanData.h"
#include "shared/StockLotCandidates.h"
#include "basedata/imports/BulkInsert.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/KeyBlockReservation.h"
#include "shared/Rounding.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <algorithm>

namespace tarn::planning {

namespace {

const QString Plans = QStringLiteral("OM_SCHEDULE_MAIN");
const QString PlanLines = QStringLiteral("OM_SCHEDULE_ITEMS");

// The open lines of sales documents of one ORDER_TYPE that planning takes.
const QString OpenLinesOf = QStringLiteral(
    "SELECT a.ORDER_CODE, a.DATE_ORDERED, b.id, b.INV_ITEM_ID, b.INV_ITEM_CODE, b.INV_ITEM_NAME, b.MAP_NO, b.UNIT_CODE, "
    "b.ORDER_QUANTITY, b.CANCELLED_QUANTITY, b.SHIPPED_QUANTITY, b.BACK_QUANTITY, b.ItemClass, "
    "b.REQUESTED_DATE_CUR, b.PROMISE_DATE, b.DESCRIPTION, b.refValue11, b.refValue12, b.refValue21, "
    "b.refValue22, b.refValue31, b.refValue32 "
    "FROM OM_So_Headers a JOIN OM_So_Lines b ON a.ID = b.HEADER_ID "
    "WHERE a.ORDER_TYPE = ? AND COALESCE(b.CUR_STATE, '') NOT IN ('CLOSED', 'STOP') ");

// An order of 100 with 10 cancelled and 30 shipped leaves 60. The SQL conditions of the collectors
// repeat this arithmetic, so a change here has to be made there as well.
double OpenQty(const db::Query& q)
{
    return q.number(QStringLiteral("ORDER_QUANTITY")) - q.number(QStringLiteral("CANCELLED_QUANTITY"))
           - q.number(QStringLiteral("SHIPPED_QUANTITY"));
}

// The result holds a readable day, an unread text, or neither. Callers test for the unread text
// separately so that it can be written back and reported.
db::StoredDay DayOf(const db::Query& q, const char* column)
{
    return db::ReadStoredDay(q.value(QString::fromLatin1(column)));
}

// 'Y' when the promised date lies more than one day after the requested date.
QString UrgentOf(const db::Query& q)
{
    const QDateTime promised = DayOf(q, "PROMISE_DATE").day;
    const QDateTime requested = DayOf(q, "REQUESTED_DATE_CUR").day;
    // A date that is missing or cannot be read never makes a line urgent.
    if (!promised.isValid() || !requested.isValid())
        return QStringLiteral("N");
    // With a request for 10 March 00:00, a promise for 11 March 00:00 gives 'N' and one for 12
    // March gives 'Y'. Times count too: 11 March 08:00 already gives 'Y'.
    return promised.addDays(-1) > requested ? QStringLiteral("Y") : QStringLiteral("N");
}

// A sales-document line as a message names it: its order and item.
QString SourceOf(const db::Query& q)
{
    return q.text(QStringLiteral("ORDER_CODE")) + QLatin1Char(' ') + q.text(QStringLiteral("INV_ITEM_CODE"));
}

// A text of section dmUpdata that is stored as a code: the shipped text where no message
// file is loaded (tools, the demo company).
QString SourceType(TdmUpdata& dm, const char* key, const char* shipped)
{
    const QString text = dm.GetMsg(QStringLiteral("dmUpdata"), QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromUtf8(shipped) : text;
}

} // namespace

// One demand on its way from a collector to WriteLines. What a collector does not fill goes out
// with its default: personal requests keep urgent at 'N', and only sales orders fill the six
// reference values.
struct TOmPlanData::Line {
    QString sourceType;
    int sourceLineId = 0;
    QString code, name, mapNo, unit, description;
    int itemId = 0;
    double sourceQty = 0, scheduleQty = 0;
    // A day whose text names none is written as it stands and the line named by `source`.
    db::StoredDay asked, scheduled, ordered;
    // Used only to name the line in a message, not written to the plan.
    QString source;
    QVariant ref[6];
    QString urgent = QStringLiteral("N");
};

TOmPlanData::TOmPlanData(TdmUpdata& dm) : dm_(dm) {}

// Text that is no number, empty text included, means forecasts only. A number that matches no plan
// type is returned as it stands, and Generate then gathers neither orders nor forecasts.
int TOmPlanData::PlanTypeOf(const QString& text)
{
    bool ok = false;
    const int type = text.trimmed().toInt(&ok);
    return ok ? type : ForecastsOnly;
}

// Compares text, not value: " 2 " gives "2", but "01" gives "0" although PlanTypeOf reads it as 1.
QString TOmPlanData::NormalisedPlanType(const QString& text)
{
    const QString t = text.trimmed();
    return t == QLatin1String("0") || t == QLatin1String("1") || t == QLatin1String("2") ? t : QStringLiteral("0");
}

// A setting of -30 is raised to -5, so forecasts lapse at the latest five days after their
// requested day; 3 stays 3.
int TOmPlanData::ForecastLapseDays(int sys201003)
{
    return std::max(sys201003, -5);
}

// Factor 1.1 on 120 open gives 12; with a minimum of 5 the result is 12, with a minimum of 20 it
// is 20. A factor of 1 or less adds nothing by itself, yet the minimum still applies.
double TOmPlanData::Surplus(double factor, double minAddOn, double open)
{
    const double surplus = factor > 1 ? RoundTo((factor - 1) * open, 0) : 0.0;
    return surplus < minAddOn ? minAddOn : surplus;
}

int TOmPlanData::NewestPlanId()
{
    return dm_.Data_01().scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM OM_SCHEDULE_MAIN")).toInt();
}

bool TOmPlanData::PlanPending()
{
    return PlanPending(dm_.Data_01());
}

// Looks at the newest plan only. A submitted plan still counts as pending until a production
// schedule claims it; with no plan at all the answer is false.
bool TOmPlanData::PlanPending(db::Connection& conn)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_MAIN WHERE id = "
                                      "(SELECT MAX(id) FROM OM_SCHEDULE_MAIN) AND Has_Change_Other = 'N'"))
               .toInt()
           > 0;
}

// True means that a new plan may be generated, the opposite of PlanPending.
bool TOmPlanData::ReadPlanFlag()
{
    const bool flag = !PlanPending();
    dm_.GlobalParams().SetOmPlanFlag(flag);
    return flag;
}

// The tick decides later which lines get sub-items in Submit and which are copied into a
// production schedule.
void TOmPlanData::TickAll(int planId, bool tick)
{
    dm_.Data_01().exec(QStringLiteral("UPDATE OM_SCHEDULE_ITEMS SET opState = ? WHERE MAIN_ID = ?"),
                       {tick ? QStringLiteral("Y") : QStringLiteral("N"), planId});
}

// Sums the usable lot quantity per item and class. Empty classes and class '1' are left out, so
// demand of those classes finds no entry and is never netted.
void TOmPlanData::LoadClassStock(db::Connection& conn)
{
    classStock_.clear();
    db::Query q = conn.query(QStringLiteral(
        "SELECT ITEM_ID, ItemClass, SUM(Qty_LotCanUse) AS Qty FROM inv_material_transactions_Detail "
        "WHERE ItemClass IS NOT NULL AND ItemClass NOT IN ('', '1') AND Qty_LotCanUse > 0 AND %1 "
        "GROUP BY ITEM_ID, ItemClass").arg(InPostedStockIn(QStringLiteral("inv_material_transactions_Detail.doc_ID"))));
    while (q.next())
        classStock_.insert({q.integer(QStringLiteral("ITEM_ID")), q.text(QStringLiteral("ItemClass"))},
                           q.number(QStringLiteral("Qty")));
    // Set last, so that a failed query leaves the stock marked as not loaded.
    classStockLoaded_ = true;
}

// Returns what is still needed and takes the covered part out of the shared stock. With 30 in
// stock, a need of 20 gives 0 and leaves 10; a following need of 25 gives 15 and leaves 0. Each
// unit is thus used once per generation, by whichever line asks first.
double TOmPlanData::NetClassStock(db::Connection& conn, int itemId, const QString& itemClass, double need)
{
    if (!classStockLoaded_)
        LoadClassStock(conn);
    auto it = classStock_.find({itemId, itemClass});
    if (it == classStock_.end() || need <= 0 || *it <= 0)
        return need;
    if (*it >= need) {
        *it -= need;
        return 0;
    }
    need -= *it;
    *it = 0;
    return need;
}

// Takes lines of ORDER_TYPE 1 whose order is in state '4' or '5' and that are marked for planning.
// Their quantity is the open one plus the surplus, reduced by the class stock.
void TOmPlanData::AddSalesOrderLines(db::Connection& conn, QList<Line>& out)
{
    TGlobalParams& gp = dm_.GlobalParams();
    const bool withBack = gp.GetSys201055();
    const bool withSurplus = gp.GetSys201075();
    // Must match the calculation in the loop: if returned goods counted in only one place, lines
    // would be left out or planned with a different quantity than the one they were chosen by.
    const QString open = withBack ? QStringLiteral("b.ORDER_QUANTITY - b.CANCELLED_QUANTITY - b.SHIPPED_QUANTITY + COALESCE(b.BACK_QUANTITY, 0)")
                                  : QStringLiteral("b.ORDER_QUANTITY - b.CANCELLED_QUANTITY - b.SHIPPED_QUANTITY");
    // The left join keeps a line whose item has no inv_items row.
    db::Query q = conn.query(
        QStringLiteral("SELECT f.*, i.PLAN_FACTOR_OM, i.Om_SoPlanAddMinQty FROM (") + OpenLinesOf
            + QStringLiteral("AND a.CURRENT_STATE IN ('4', '5') AND b.NeedPlan = 'Y' AND ") + open
            + QStringLiteral(" > 0) f LEFT JOIN inv_items i ON i.id = f.INV_ITEM_ID ORDER BY f.id"),
        {1});
    while (q.next()) {
        double openQty = OpenQty(q);
        if (withBack)
            openQty += q.number(QStringLiteral("BACK_QUANTITY"));
        QString cls = q.text(QStringLiteral("ItemClass"));
        // Class '1' is not held in the class stock, so a line without a class is planned in full.
        if (cls.isEmpty())
            cls = QStringLiteral("1");
        const double surplus = withSurplus ? Surplus(q.number(QStringLiteral("PLAN_FACTOR_OM")),
                                                     q.number(QStringLiteral("Om_SoPlanAddMinQty")), openQty)
                                           : 0.0;
        Line l;
        l.sourceType = QStringLiteral("1");
        l.sourceLineId = q.integer(QStringLiteral("id"));
        l.itemId = q.integer(QStringLiteral("INV_ITEM_ID"));
        l.code = q.text(QStringLiteral("INV_ITEM_CODE"));
        l.name = q.text(QStringLiteral("INV_ITEM_NAME"));
        l.mapNo = q.text(QStringLiteral("MAP_NO"));
        l.unit = q.text(QStringLiteral("UNIT_CODE"));
        l.description = q.text(QStringLiteral("DESCRIPTION"));
        l.sourceQty = q.number(QStringLiteral("ORDER_QUANTITY"));
        // The surplus is added before netting: 60 open plus 6 surplus against a class stock of 50
        // gives 16. A fully covered line stays in the plan with 0, and the production schedule
        // copies it only if a change raises it above 0.
        l.scheduleQty = NetClassStock(conn, l.itemId, cls, openQty + surplus);
        l.source = SourceOf(q);
        l.asked = DayOf(q, "REQUESTED_DATE_CUR");
        // The date promised to the customer is the one to meet; the requested one without it.
        const db::StoredDay promised = DayOf(q, "PROMISE_DATE");
        // A promised date that cannot be read is kept as well, so that it gets reported instead of
        // being silently replaced by the requested date.
        l.scheduled = promised.day.isValid() || promised.isUnread() ? promised : l.asked;
        l.ordered = DayOf(q, "DATE_ORDERED");
        static const char* refs[] = {"refValue11", "refValue12", "refValue21", "refValue22", "refValue31", "refValue32"};
        for (int i = 0; i < 6; ++i)
            l.ref[i] = q.value(QString::fromLatin1(refs[i]));
        l.urgent = UrgentOf(q);
        out << l;
    }
}

// Takes forecasts of ORDER_TYPE 10 requested after the lapse day. They get no surplus and do not
// draw on the class stock, so the open quantity is planned as it is.
void TOmPlanData::AddForecastLines(db::Connection& conn, QList<Line>& out)
{
    const int days = ForecastLapseDays(dm_.GlobalParams().GetSys201003());
    // With a setting of 3 on 10 March the limit is 13 March 00:00. A request for exactly that
    // moment has lapsed; one for 14 March is planned.
    const QDateTime after(dm_.TodayDateOnly().addDays(days), QTime(0, 0));
    // A requested day an older version kept as a text that names none is no day to lapse by:
    // the line is planned and named, never left out unseen.
    db::Query q = conn.query(
        OpenLinesOf
            + QStringLiteral("AND a.CURRENT_STATE IN ('4', '5') AND b.NeedPlan = 'Y' "
                             "AND b.ORDER_QUANTITY - b.CANCELLED_QUANTITY - b.SHIPPED_QUANTITY > 0 "
                             "AND (b.REQUESTED_DATE_CUR > ? OR %1) ORDER BY b.id")
                  .arg(conn.dialect().keptDayText(QStringLiteral("b.REQUESTED_DATE_CUR"))),
        {10, after});
    while (q.next()) {
        const db::StoredDay requested = DayOf(q, "REQUESTED_DATE_CUR");
        // The query lets kept texts through without comparing them as days. One that can be read
        // after all is held against the limit here.
        if (requested.day.isValid() && requested.day <= after)
            continue;
        Line l;
        l.sourceType = QStringLiteral("10");
        l.sourceLineId = q.integer(QStringLiteral("id"));
        l.itemId = q.integer(QStringLiteral("INV_ITEM_ID"));
        l.code = q.text(QStringLiteral("INV_ITEM_CODE"));
        l.name = q.text(QStringLiteral("INV_ITEM_NAME"));
        l.mapNo = q.text(QStringLiteral("MAP_NO"));
        l.unit = q.text(QStringLiteral("UNIT_CODE"));
        l.description = q.text(QStringLiteral("DESCRIPTION"));
        l.sourceQty = q.number(QStringLiteral("ORDER_QUANTITY"));
        l.scheduleQty = OpenQty(q);
        l.source = SourceOf(q);
        l.asked = l.scheduled = requested;
        l.ordered = DayOf(q, "DATE_ORDERED");
        l.urgent = UrgentOf(q);
        out << l;
    }
}

// Unlike sales orders and forecasts, these are taken whatever the state of their header. Lines
// without an item or fully covered by class stock are left out of the plan.
void TOmPlanData::AddIndepDemandLines(db::Connection& conn, QList<Line>& out)
{
    // A requested day kept as a text that names none: planned and named, as a forecast's.
    const QString open = QStringLiteral("AND b.ORDER_QUANTITY - b.CANCELLED_QUANTITY - b.SHIPPED_QUANTITY > 0 "
                                        "AND (b.REQUESTED_DATE_CUR > ? OR %1) ")
                             .arg(conn.dialect().keptDayText(QStringLiteral("b.REQUESTED_DATE_CUR")));
    // One moment serves both the query and the stamping below, so a line cannot pass its date
    // between the two.
    const QDateTime now = dm_.SessionNow();
    // The values follow the placeholders: ORDER_TYPE in the common part first, then the date limit
    // in the added condition.
    db::Query q = conn.query(OpenLinesOf + open + QStringLiteral("ORDER BY b.id"), {2, now});
    while (q.next()) {
        const db::StoredDay requested = DayOf(q, "REQUESTED_DATE_CUR");
        if (requested.day.isValid() && requested.day <= now)
            continue;
        const int itemId = q.integer(QStringLiteral("INV_ITEM_ID"));
        // An empty class stays empty and nets nothing.
        const double need = NetClassStock(conn, itemId, q.text(QStringLiteral("ItemClass")), OpenQty(q));
        if (itemId <= 0 || need <= 0)
            continue;
        Line l;
        l.sourceType = QStringLiteral("2");
        l.sourceLineId = q.integer(QStringLiteral("id"));
        l.itemId = itemId;
        l.code = q.text(QStringLiteral("INV_ITEM_CODE"));
        l.name = q.text(QStringLiteral("INV_ITEM_NAME"));
        l.mapNo = q.text(QStringLiteral("MAP_NO"));
        l.unit = q.text(QStringLiteral("UNIT_CODE"));
        l.sourceQty = q.number(QStringLiteral("ORDER_QUANTITY"));
        l.scheduleQty = need;
        l.source = SourceOf(q);
        l.asked = l.scheduled = requested;
        l.ordered = DayOf(q, "DATE_ORDERED");
        l.urgent = UrgentOf(q);
        out << l;
    }
    // Stamps by the query's conditions, not by the lines gathered, so a header whose need the
    // class stock covered is stamped too. The stamp belongs to Generate's transaction and
    // disappears if the plan is not stored.
    conn.exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = '已安排' WHERE ORDER_TYPE = 2 AND EXISTS "
                             "(SELECT 1 FROM OM_So_Lines b WHERE b.HEADER_ID = OM_So_Headers.ID "
                             "AND COALESCE(b.CUR_STATE, '') NOT IN ('CLOSED', 'STOP') ")
                  + open + QStringLiteral(")"),
              {now});
}

// Takes the full requested quantity, with no netting and no surplus. The stored source type is a
// message text rather than a number, and Submit relies on the difference to leave these lines out
// of its sales-line steps.
void TOmPlanData::AddPersonRequestLines(db::Connection& conn, QList<Line>& out)
{
    const QString type = SourceType(dm_, "MSG061", "个人领用申请");
    db::Query q = conn.query(QStringLiteral(
        "SELECT b.ID, b.ITEM_ID, b.ITEM_CODE, b.ITEM_NAME, b.QUANTITY, b.NEED_DATE, i.MAP_NO, i.UNIT_OF_ISSUE "
        "FROM person_item_transactions_main a JOIN person_item_transactions_detail b ON b.HEADER_ID = a.ID "
        "LEFT JOIN inv_items i ON i.id = b.ITEM_ID "
        "WHERE a.CUR_STATE = '4' AND a.Transaction_type = 'O' ORDER BY b.ID"));
    while (q.next()) {
        Line l;
        l.sourceType = type;
        l.sourceLineId = q.integer(QStringLiteral("ID"));
        l.itemId = q.integer(QStringLiteral("ITEM_ID"));
        l.code = q.text(QStringLiteral("ITEM_CODE"));
        l.name = q.text(QStringLiteral("ITEM_NAME"));
        l.mapNo = q.text(QStringLiteral("MAP_NO"));
        l.unit = q.text(QStringLiteral("UNIT_OF_ISSUE"));
        l.sourceQty = l.scheduleQty = q.number(QStringLiteral("QUANTITY"));
        // The query reads no document code, so messages name the line by its item alone.
        l.source = l.code;
        l.asked = l.scheduled = DayOf(q, "NEED_DATE");
        out << l;
    }
}

// Lists each unread text once per line. When no date was promised the scheduled day is a copy of
// the requested one, and the same text would otherwise appear twice.
QStringList TOmPlanData::UndatedOf(const QList<Line>& lines)
{
    QStringList undated;
    for (const Line& l : lines) {
        QStringList texts;
        for (const db::StoredDay* day : {&l.scheduled, &l.asked, &l.ordered})
            if (day->isUnread() && !texts.contains(day->unread))
                texts << day->unread;
        for (const QString& text : texts)
            undated << db::NamedText(l.source, text);
    }
    return undated;
}

// Reserves all keys in one block and numbers the lines in the order gathered: a first key of 501
// and three lines give 501 to 503. An empty list returns before any key is reserved, which leaves
// a plan row without lines.
void TOmPlanData::WriteLines(db::Connection& conn, int planId, const QList<Line>& lines, bool tickAll,
                             ui::RunContext* ctx)
{
    if (lines.isEmpty())
        return;
    const int first = ReserveKeyBlock(conn, PlanLines, QStringLiteral("ID"), int(lines.size()));
    if (first <= 0)
        throw db::DbError(QStringLiteral("no keys of OM_SCHEDULE_ITEMS"));
    const QVariant now = dm_.SessionNow();
    const QVariant user = dm_.GlobalParams().GetUserID();
    const QString tick = tickAll ? QStringLiteral("Y") : QStringLiteral("N");
    const QString sql = QStringLiteral(
        "INSERT INTO OM_SCHEDULE_ITEMS (ID, MAIN_ID, SOURCE_TYPE, SOURCE_line_ID, PRODUCT_CODE, PRODUCT_NAME, "
        "INV_ITEM_ID, MAP_NO, UNIT_CODE, SOURCE_QUANTITY, SCHEDULE_QUANTITY, ASKED_DATE, SCHEDULE_DATE, "
        "CREATION_DATE, CREATED_BY, DESCRIPTION, refValue11, refValue12, refValue21, refValue22, refValue31, "
        "refValue32, DATE_ORDERED, opState, urgentNeed) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int key = first;
    const qint64 total = lines.size();
    for (const Line& l : lines) {
        // The difference between the keys is the number of rows already written.
        basedata::RunStep(ctx, key - first, total);
        // The values must follow the column list exactly. stored() hands back an unreadable date
        // as the text it was, so nothing of the source is lost.
        conn.exec(sql, {key++, planId, l.sourceType, l.sourceLineId, l.code, l.name, l.itemId, l.mapNo, l.unit,
                        l.sourceQty, l.scheduleQty, l.asked.stored(), l.scheduled.stored(), now, user, l.description,
                        l.ref[0], l.ref[1], l.ref[2], l.ref[3], l.ref[4], l.ref[5], l.ordered.stored(), tick,
                        l.urgent});
    }
}

TOmPlanData::Generated TOmPlanData::Generate(const QString& planTypeText, bool tickAll)
{
    const Generated result = Generate(dm_.Data_01(), planTypeText, tickAll);
    // Right for both outcomes: either a plan was just made or an older one is still pending. The
    // overload with a connection does not touch this flag.
    dm_.GlobalParams().SetOmPlanFlag(false);
    return result;
}

// Runs in one transaction, so an exception from any step, including the progress calls, leaves no
// plan, no stamped headers and an unchanged plan state.
TOmPlanData::Generated TOmPlanData::Generate(db::Connection& conn, const QString& planTypeText, bool tickAll,
                                             ui::RunContext* ctx)
{
    Generated result;
    db::Transaction tx(conn); // SQLite: an immediate transaction, the write lock taken here
    // PostgreSQL: the row of the plan state serialises generations of every client.
    conn.query(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = ?") + conn.dialect().forUpdate(),
               {PlanPendingState});
    // Must follow the lock: tested earlier, two clients could both find no pending plan and each
    // create one.
    if (PlanPending(conn))
        return result;
    const int planId = dm_.GetNextID(conn, Plans, QStringLiteral("ID"));
    if (planId <= 0)
        throw db::DbError(QStringLiteral("no key of OM_SCHEDULE_MAIN"));
    TGlobalParams& gp = dm_.GlobalParams();
    const QVariant now = dm_.SessionNow();
    conn.exec(QStringLiteral("INSERT INTO OM_SCHEDULE_MAIN (id, SCHEDULE_DATE, CREATED_BY_NAME, Has_Change_Other, "
                             "CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, 'N', ?, ?)"),
              {planId, now, gp.GetUserName(), now, gp.GetUserID()});
    classStockLoaded_ = false; // each generation nets against the stock as it is now
    QList<Line> lines;
    // Sales orders come before independent demands and so have first call on the class stock.
    // Independent demands and personal requests join every plan, whatever its type.
    const int type = PlanTypeOf(planTypeText);
    // The demand is gathered before any line is written: the bar moves without a total.
    if (type == AllDemand || type == OrdersOnly)
        AddSalesOrderLines(conn, lines);
    basedata::RunStep(ctx, 0, 0);
    if (type == AllDemand || type == ForecastsOnly)
        AddForecastLines(conn, lines);
    basedata::RunStep(ctx, 0, 0);
    AddIndepDemandLines(conn, lines);
    AddPersonRequestLines(conn, lines);
    WriteLines(conn, planId, lines, tickAll, ctx);
    result.undated = UndatedOf(lines);
    dm_.LogOperation(conn, 10104, dm_.GetMsg(QStringLiteral("frmOm_Plan"), QStringLiteral("MSG03")));
    conn.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 1 WHERE id = ?"), {PlanPendingState});
    // The last chance to cancel: every row is written, none committed.
    basedata::RunStep(ctx, lines.size(), lines.size());
    tx.commit();
    // Filled in only after the commit, so a refused generation returns without a plan key.
    result.planId = planId;
    result.lines = int(lines.size());
    return result;
}

// The follow-up work runs after the commit and only when this call submitted the plan. The
// overload with a connection leaves AfterSubmit to its caller.
TOmPlanData::Submitted TOmPlanData::Submit(int planId)
{
    const Submitted result = Submit(dm_.Data_01(), planId);
    if (result == Submitted::Done)
        AfterSubmit();
    return result;
}

void TOmPlanData::AfterSubmit()
{
    dm_.RecountWorkNum(QStringLiteral("OMPLAN"));
    dm_.PurgeClosedSupply();
}

// Marks the plan first and undoes the mark by rollback if there are no lines or a later step
// fails. The plan's Has_Change_Other stays 'N', which is how the production schedule finds it.
TOmPlanData::Submitted TOmPlanData::Submit(db::Connection& conn, int planId, ui::RunContext* ctx)
{
    {
        db::Transaction tx(conn);
        // One statement decides: a plan submitted or taken meanwhile is left as it is.
        if (conn.exec(QStringLiteral("UPDATE OM_SCHEDULE_MAIN SET CAN_UPDATE_TO_MRP = 'Y' WHERE id = ? "
                                     "AND Has_Change_Other = 'N' AND COALESCE(CAN_UPDATE_TO_MRP, 'N') <> 'Y'"),
                      {planId})
            == 0)
            return Submitted::NotPending;
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_ITEMS WHERE MAIN_ID = ?"), {planId}).toInt()
            == 0)
            return Submitted::Empty; // rolled back: the plan stays unsubmitted
        // The EXISTS limits the update to items that have a bom_id differing from the stored one;
        // without it the subselect would write NULL for the others.
        if (dm_.IsSys201040On())
            conn.exec(QStringLiteral(
                "UPDATE OM_So_Lines_Item_Changes SET BomParentid = "
                "(SELECT b.bom_id FROM inv_items b WHERE b.id = OM_So_Lines_Item_Changes.Fitemid) "
                "WHERE EXISTS (SELECT 1 FROM inv_items b WHERE b.id = OM_So_Lines_Item_Changes.Fitemid "
                "AND b.bom_id IS NOT NULL AND b.bom_id <> OM_So_Lines_Item_Changes.BomParentid)"));
        const QString so = SourceType(dm_, "MSG043", "1");
        const QString forecast = SourceType(dm_, "MSG044", "10");
        const QString indep = SourceType(dm_, "MSG045", "2");
        // Sub-item rows belong to sales-document lines: a person request's line id is no such line.
        struct Ticked { int line, item; double qty; };
        // Collected before the work starts so that the total is known to the progress display. The
        // quantity is the full source quantity, not the one left after netting.
        QList<Ticked> ticked;
        db::Query q = conn.query(QStringLiteral("SELECT SOURCE_line_ID, INV_ITEM_ID, SOURCE_QUANTITY FROM OM_SCHEDULE_ITEMS "
                                                "WHERE MAIN_ID = ? AND opState = 'Y' AND SOURCE_TYPE IN (?, ?, ?) ORDER BY ID"),
                                 {planId, so, forecast, indep});
        while (q.next())
            ticked.append({q.integer(QStringLiteral("SOURCE_line_ID")), q.integer(QStringLiteral("INV_ITEM_ID")),
                           q.number(QStringLiteral("SOURCE_QUANTITY"))});
        const qint64 total = ticked.size();
        for (qint64 i = 0; i < total; ++i) {
            basedata::RunStep(ctx, i, total);
            const Ticked& t = ticked[i];
            // A single failure gives up the whole submission, since a plan with only part of its
            // sub-items would otherwise be released.
            if (!dm_.EnsureSoSubItems(conn, t.line, t.item, t.qty))
                throw db::DbError(QStringLiteral("sub-items of sales line %1 could not be built").arg(t.line));
        }
        // Covers unticked lines of the plan as well. The state 'PLAN' does not close a line: as
        // long as quantity is open, a later generation can take it again.
        conn.exec(QStringLiteral("UPDATE OM_So_Lines SET OP_STATE = 'OM_PLAN', CUR_STATE = 'PLAN' WHERE EXISTS "
                                 "(SELECT 1 FROM OM_SCHEDULE_ITEMS p WHERE p.MAIN_ID = ? AND p.SOURCE_line_ID = OM_So_Lines.id "
                                 "AND p.SOURCE_TYPE IN (?, ?, ?))"),
                  {planId, so, forecast, indep});
        dm_.LogOperation(conn, 10105, dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG046")));
        dm_.IncMenuWorkNum(conn, QStringLiteral("PlanMake"));
        basedata::RunStep(ctx, total, total);
        tx.commit();
    }
    return Submitted::Done;
}

// Removes submitted plans too if no production schedule has claimed them yet.
void TOmPlanData::Cancel()
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM OM_SCHEDULE_MAIN WHERE Has_Change_Other = 'N'"));
    // Has to follow the deletion of the plans, because lines are recognised by their missing plan
    // row.
    conn.exec(QStringLiteral("DELETE FROM OM_SCHEDULE_ITEMS WHERE NOT EXISTS "
                             "(SELECT 1 FROM OM_SCHEDULE_MAIN m WHERE m.id = OM_SCHEDULE_ITEMS.MAIN_ID)"));
    conn.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 0 WHERE id = ?"), {PlanPendingState});
    tx.commit();
    // Set after the commit, so a failed cancellation does not allow a new generation.
    dm_.GlobalParams().SetOmPlanFlag(true);
}

// With 12 as the current plan, plans up to 7 go and 8 to 12 stay. A key of 0 or less skips that
// step and removes only lines without a plan; over the internet nothing is purged.
void TOmPlanData::PurgeOld(int currentPlanId)
{
    if (dm_.GlobalParams().GetViaInternet())
        return;
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    if (currentPlanId > 0)
        conn.exec(QStringLiteral("DELETE FROM OM_SCHEDULE_MAIN WHERE id <= ?"), {currentPlanId - 5});
    conn.exec(QStringLiteral("DELETE FROM OM_SCHEDULE_ITEMS WHERE NOT EXISTS "
                             "(SELECT 1 FROM OM_SCHEDULE_MAIN m WHERE m.id = OM_SCHEDULE_ITEMS.MAIN_ID)"));
    tx.commit();
}

} // namespace tarn::planning
