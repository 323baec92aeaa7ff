/*
 * Keeps the completion records of dispatched operations: lists the open ticket lines, holds draft
 * records against them, and posts the drafts. Rows travel as maps with lower-case column names,
 * and ListTicketLines adds computed entries (candoqty, chkbasenum, ndtechcheck) that NewRecord and
 * SubmitLine read, so a ticket line normally comes from there or from TicketLine. A draft is
 * opened by NewRecord, edited by SaveRecord and the worker methods, and frozen when SubmitLine
 * sets its HasChanged to 'Y'. Refusals are message keys, with their arguments left in args_.
 * Separately, RescheduleFollowingOps moves the planned times of later operations, placing each
 * through a span function such as the one CalendarSpans builds.
 */
#include "production/completion/Completion.h"
#include "production/dispatch/Dispatch.h"
#include "planning/scheduling/Tdm_APS.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace tarn::production {

namespace {

// Drains the query into maps. The lookups in this file use lower-case keys whatever case the SQL
// was written in.
QList<QVariantMap> CompletionRows(db::Query& q)
{
    QList<QVariantMap> rows;
    while (q.next())
        rows.append(RowMap(q));
    return rows;
}

// A missing column, a NULL and a text that is no number all read as 0, so callers cannot tell "not
// entered" from zero through this.
double CmpNum(const QVariantMap& row, const char* name)
{
    return row.value(QString::fromLatin1(name)).toDouble();
}

// A missing or NULL column reads as an empty string, and padding blanks are dropped before
// comparisons.
QString CmpTxt(const QVariantMap& row, const char* name)
{
    return row.value(QString::fromLatin1(name)).toString().trimmed();
}

double CmpRound(double v, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

// A number as plain decimal text: no exponent, no trailing zeros.
QString CmpPlainNumber(double v)
{
    // The fixed six decimals guarantee a point, which stops the loop before the zeros of the whole
    // part: 100 becomes "100.000000", then "100.", then "100", while 12.5 stays "12.5".
    QString s = QString::number(v, 'f', 6);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

// Blank, NULL and 'N' all mean no, which is why a record whose HasChanged was not set yet counts
// as a draft.
bool CmpIsY(const QString& s)
{
    return s.trimmed().compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0;
}

// The selected columns of both halves of the ticket-line list.
const char* const CompletionTicketColumns =
    "b.*, a.doc_Code, a.OperatorManID AS HeadOperatorID, a.OperatorManCode AS HeadOperatorCode, "
    "a.OperatorManName AS HeadOperatorName, a.UPDATE_TO_NEXT AS HeadClosed, c.TECH_SN_NUM, d.bom_id, d.NamePy, "
    "f.id AS WipID, c.QTY_PLAN AS ndAllQty, f.WIP_CODE AS OrderCode, c.QTY_CHECK_PASSED AS haveDownQty, c.equipID, "
    "c.PdtTechID, COALESCE(c.QtyChkErrSelf, 0) + COALESCE(c.QtyChkErr, 0) AS errQty, f.SOURCE_TYPE, c.TechWeight, "
    "c.SingleRemder, c.BarCodeOk, f.SOURCE_LINE_id, f.Plan_por, c.DATE_PLAN_END AS LinePlanEnd, d.CODE AS ItemCode, "
    "d.NAME AS ItemName";

// The columns SaveRecord may write. Their names go straight into the UPDATE text and, lower-cased,
// serve as keys of the record map. HasChanged is left out on purpose of the posting rule: a save
// cannot post a record or reopen one.
const char* const CompletionEditable[] = {
    "OperatorManCode", "OperatorManName", "OP_ID", "ActFinishQty", "QtyChkErrSelf", "QTY_CHECK_PASSED",
    "QTY_CONCESSION", "QtyChkErr", "ScrapNum", "QYT_ErrOther", "ReclaimNum", "checkComment", "checkManName",
    "RemderAct", "UNIT_PRICE", "DutyManName", "ActStart_time", "ActEnd_time", "NeedStopHours", "ClassNum",
    "ActUsedHour", "RemderAsk"};

} // namespace

// Builds one UNION ALL of two halves that do not overlap: lines whose operation has a routing
// step, and lines of 'HAND' orders or of 'ADD' orders without such a step. Afterwards each row
// gets its computed quantities, which costs several further queries per row.
QList<QVariantMap> Completion::ListTicketLines(const CompletionSearch& search)
{
    db::Connection& conn = dm_.Data_01();
    const db::Dialect& d = conn.dialect();
    static const QStringList columns = {QStringLiteral("INV_ITEN_CODE"), QStringLiteral("INV_ITEM_NAME"),
                                        QStringLiteral("WIP_CODE"), QStringLiteral("MAP_NO"), QStringLiteral("NamePy")};
    // The column name is pasted into the SQL, so a name outside the fixed list is replaced by
    // INV_ITEN_CODE. NamePy belongs to the item table and needs the other alias.
    const QString column = columns.contains(search.column) ? search.column : columns.first();
    const QString searched = column == QStringLiteral("NamePy") ? QStringLiteral("d.NamePy") : QStringLiteral("b.") + column;
    const QString from = QStringLiteral(" FROM WIP_TECH_OPOR_MAIN a, WIP_TECH_OPOR b, WIP_LINES c, inv_items d, WIP_Main f");
    // Conditions shared by both halves: the order is not in state '7' or '8', the ticket is still
    // open, and the line itself is not closed (NULL counts as open).
    const QString common = QStringLiteral(" a.ID = b.MAIN_ID AND b.WIP_LINE_ID = c.ID AND c.INV_ITEM_ID = d.ID AND "
                                          "c.MAIN_ID = f.id AND f.CUR_State NOT IN ('7', '8') AND a.UPDATE_TO_NEXT = 'N' "
                                          "AND (b.HasChanged = 'N' OR b.HasChanged IS NULL)");
    // The routing step of an operation line: the one it was made from, else the product's step
    // of its number (lines numbered in order of their steps carry the step itself).
    const QString step = QStringLiteral("(e.id = c.PdtTechID OR (COALESCE(c.PdtTechID, 0) = 0 AND d.bom_id = e.BOM_PDT_ID AND "
                                        "c.TECH_SN_NUM = e.SN_NUM))");
    QVariantList values;
    // A line stays listed while its finished quantity is below the scheduled quantity plus rework.
    // With 10 scheduled and 2 to rework, 11 finished is still listed and 12 is not.
    QString routed = QStringLiteral("SELECT %1, e.CHECKTECH_FIRST, e.NdTechCheck AS StepNdTechCheck, e.UNIT_PRICE AS StepPrice")
                         .arg(QString::fromLatin1(CompletionTicketColumns))
                     + from + QStringLiteral(", BOM_PDT_items_Technics e WHERE") + common
                     + QStringLiteral(" AND COALESCE(f.SOURCE_TYPE, '') <> 'HAND' AND %1 AND (b.ActFinishQty IS NULL OR b.ActFinishQty < "
                                      "COALESCE(b.QTY_ACTUAL_Schedule, 0) + COALESCE(b.ReclaimNum, 0))")
                         .arg(step);
    QString plain = QStringLiteral("SELECT %1, '' AS CHECKTECH_FIRST, '' AS StepNdTechCheck, 0.0 AS StepPrice")
                        .arg(QString::fromLatin1(CompletionTicketColumns))
                    + from + QStringLiteral(" WHERE") + common
                    + QStringLiteral(" AND f.SOURCE_TYPE IN ('HAND', 'ADD') AND NOT EXISTS (SELECT 1 FROM "
                                     "BOM_PDT_items_Technics e WHERE %1 AND f.SOURCE_TYPE <> 'HAND') AND (b.ActFinishQty IS NULL OR b.ActFinishQty < "
                                     "COALESCE(b.QTY_PLAN, 0) + COALESCE(b.ReclaimNum, 0))")
                        .arg(step);
    // Placeholders are matched by position, and those of the second half follow all of the first,
    // so the values are gathered in two lists and joined in that order.
    QVariantList routedValues, plainValues;
    // A lookup by id ignores the other filters, so TicketLine finds a line whatever the page is
    // searching for.
    if (search.oporId > 0) {
        routed += QStringLiteral(" AND b.id = ?");
        plain += QStringLiteral(" AND b.id = ?");
        routedValues << search.oporId;
        plainValues << search.oporId;
    } else {
        if (!search.equipCode.isEmpty()) {
            routed += QStringLiteral(" AND a.EquipCode = ?");
            plain += QStringLiteral(" AND a.EquipCode = ?");
            routedValues << search.equipCode;
            plainValues << search.equipCode;
        }
        // The first half compares the code of the routing step; the second has no step table and
        // compares the code stored on the ticket line.
        if (!search.techCode.isEmpty()) {
            routed += QStringLiteral(" AND e.CODE = ?");
            plain += QStringLiteral(" AND b.TechCODE = ?");
            routedValues << search.techCode;
            plainValues << search.techCode;
        }
        // "0" is the opening text: it finds every line of the list.
        if (!search.text.isEmpty() && search.text != QStringLiteral("0")) {
            routed += QStringLiteral(" AND %1 > 0").arg(d.textPosition(searched, QStringLiteral("?")));
            routedValues << search.text;
        }
    }
    values << routedValues << plainValues;
    // A union is sorted by position: 1 is the first column of b.*.
    db::Query q = conn.query(routed + QStringLiteral(" UNION ALL ") + plain + QStringLiteral(" ORDER BY 1"), values);
    QList<QVariantMap> rows = CompletionRows(q);
    for (QVariantMap& row : rows) {
        // 'HAND' orders have no inspection threshold, so their base is set to 0 without a query.
        const bool hand = CmpTxt(row, "source_type") == QStringLiteral("HAND");
        row.insert(QStringLiteral("candoqty"), CmpRound(CanDoQty(row), 2));
        row.insert(QStringLiteral("chkbasenum"), hand ? 0.0 : ChkBaseNum(row.value(QStringLiteral("pdttechid")).toInt()));
        // Inspection follows the routing step. For lines without a step this is the empty text, so
        // SubmitLine treats them as not inspected.
        row.insert(QStringLiteral("ndtechcheck"), row.value(QStringLiteral("stepndtechcheck")));
        // Lines written without the item's code and name show the item's own.
        if (CmpTxt(row, "inv_iten_code").isEmpty())
            row.insert(QStringLiteral("inv_iten_code"), CmpTxt(row, "itemcode"));
        if (CmpTxt(row, "inv_item_name").isEmpty())
            row.insert(QStringLiteral("inv_item_name"), CmpTxt(row, "itemname"));
    }
    return rows;
}

// An empty map means that the line no longer meets the conditions of the list, for instance
// because it is closed or fully reported; the row itself may still exist. SubmitLine makes a
// second query to tell these cases apart.
QVariantMap Completion::TicketLine(int oporId)
{
    CompletionSearch s;
    s.oporId = oporId;
    const QList<QVariantMap> rows = ListTicketLines(s);
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// One entry for each distinct pair of code and name, so a code stored under two names appears
// twice. An entry looks like "E01__Lathe".
QStringList Completion::EquipmentEntries()
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT DISTINCT Equip_CODE, Equip_NAME FROM WIP_TECH_OPOR "
                                                     "WHERE HasChanged = 'N' ORDER BY 1"));
    QStringList out;
    while (q.next())
        out << q.text(QStringLiteral("Equip_CODE")) + QStringLiteral("__") + q.text(QStringLiteral("Equip_NAME"));
    return out;
}

QStringList Completion::OperationCodes()
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT DISTINCT TechCODE FROM WIP_TECH_OPOR WHERE HasChanged = 'N' "
                                                     "ORDER BY 1"));
    QStringList out;
    while (q.next())
        out << q.text(QStringLiteral("TechCODE"));
    return out;
}

// What may still be processed: the quantity available to the operation, less what has been
// processed, plus what is to be reworked. It needs the keys of a ticket-line row, including wipid
// and tech_sn_num. The result can be negative after an overrun; NewRecord clamps it, SubmitLine
// compares with it as it is.
double Completion::CanDoQty(const QVariantMap& row)
{
    db::Connection& conn = dm_.Data_01();
    const int lineId = row.value(QStringLiteral("wip_line_id")).toInt();
    const int oporId = row.value(QStringLiteral("id")).toInt();
    const int wipId = row.value(QStringLiteral("wipid")).toInt();
    const double reclaim = CmpNum(row, "reclaimnum");
    // Sums over the ticket lines of the same order operation, not just this one, because several
    // tickets can share an operation's quantity.
    const double lineProcessed =
        conn.scalar(QStringLiteral("SELECT COALESCE(SUM(ActFinishQty), 0) FROM WIP_TECH_OPOR WHERE WIP_LINE_ID = ?"), {lineId})
            .toDouble();
    // Orders entered by hand have neither material nor earlier operations to wait for: with 100
    // planned, 40 processed and 2 to rework, 62 remain.
    if (CmpTxt(row, "source_type") == QStringLiteral("HAND"))
        return CmpNum(row, "qty_plan") - lineProcessed + reclaim;
    const int sn = row.value(QStringLiteral("tech_sn_num")).toInt();
    const int firstSn = conn.scalar(QStringLiteral("SELECT MIN(TECH_SN_NUM) FROM WIP_LINES WHERE MAIN_ID = ?"), {wipId}).toInt();
    double available = 0;
    // The first operation is limited by material. For a plan of 100 that needs 200 of a component,
    // 150 issued cover 100 / 200 * 150 = 75 pieces, and the scarcest component decides.
    if (sn <= firstSn) {
        // What the issued material covers; an order without components is not held back by it.
        const QVariant least = conn.scalar(
            QStringLiteral("SELECT MIN(CASE WHEN COALESCE(s.NEED_QTY, 0) = 0 THEN 0 ELSE COALESCE(f.Plan_por, 0) / s.NEED_QTY "
                           "* COALESCE(s.QTY_ALLOTED, 0) END) FROM WIP_SubItems_ALL s, WIP_Main f WHERE s.WIP_ID = f.id "
                           "AND f.id = ? AND ")
                + WipComponentRows("s"),
            {wipId});
        // MIN over no rows is NULL, which tells an order without components from one whose
        // components are not issued (0).
        available = least.isNull() ? CmpNum(row, "plan_por") : least.toDouble();
    } else {
        // Lines that share an operation number are added up first, then the smallest total counts:
        // if operation 10 passed 50 + 30 and operation 20 passed 60, then 60 pieces have come
        // through to operation 30.
        available = conn.scalar(QStringLiteral("SELECT MIN(p) FROM (SELECT SUM(COALESCE(QTY_CHECK_PASSED, 0)) AS p FROM "
                                               "WIP_LINES WHERE MAIN_ID = ? AND TECH_SN_NUM < ? GROUP BY TECH_SN_NUM) t"),
                                {wipId, sn})
                        .toDouble();
    }
    double processed = lineProcessed;
    // For an inspected step the deduction changes to the posted records of this ticket line alone.
    // Drafts are not counted, so their own quantities do not lower the limit SubmitLine checks
    // them against.
    if (CmpIsY(CmpTxt(row, "stepndtechcheck")))
        processed = conn.scalar(QStringLiteral("SELECT COALESCE(SUM(ActFinishQty), 0) FROM WIP_TECH_OPOR_Detail WHERE "
                                               "TECH_OPOR_ID = ? AND HasChanged = 'Y'"),
                                {oporId})
                        .toDouble();
    // For example 60 available, 45 processed and 5 to rework leave 20.
    return available - processed + reclaim;
}

// The smallest threshold stored for the step, or 0 when there is none. SubmitLine applies its
// check only to a base above 0.
double Completion::ChkBaseNum(int pdtTechId)
{
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT COALESCE(MIN(ChkBaseNum), 0) FROM BOM_PDT_items_Technics_special WHERE Technics_ID = ?"),
                {pdtTechId})
        .toDouble();
}

// The order by id matters: SubmitLine takes the last draft as the newest one.
QList<QVariantMap> Completion::Records(int oporId, int wipLineId)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT * FROM WIP_TECH_OPOR_Detail WHERE TECH_OPOR_ID = ? AND "
                                                     "WIP_LINE_ID = ? ORDER BY id"),
                                      {oporId, wipLineId});
    return CompletionRows(q);
}

// Derives the used hours and the offcuts asked from the quantities, replacing what the record
// held, so it must run after the quantities are final. The techflowminite share is added only
// while the operation has no passed quantity. With 20 finished, singleneedminite 3 and
// techflowminite 30 the hours are 1 + 0.5 = 1.5, later just 1.
void Completion::Recalc(QVariantMap& record, const QVariantMap& line)
{
    const double finish = CmpNum(record, "actfinishqty");
    double hours = finish * CmpNum(line, "singleneedminite") / 60.0;
    if (CmpNum(line, "havedownqty") == 0)
        hours += CmpNum(line, "techflowminite") / 60.0;
    record.insert(QStringLiteral("actusedhour"), CmpRound(hours, 3));
    // Rework is not among the failures; OffcutAsked takes it off the finished quantity instead.
    const double failed = CmpNum(record, "qtychkerr") + CmpNum(record, "qtychkerrself") + CmpNum(record, "scrapnum")
                          + CmpNum(record, "qyt_errother");
    record.insert(QStringLiteral("remderask"), OffcutAsked(finish, CmpNum(record, "reclaimnum"), failed, CmpNum(line, "techweight"),
                                                           CmpNum(line, "singleremder")));
}

// A failed piece counts with its whole weight and the others with the remainder per piece. With 20
// finished, 3 to rework, 2 failed, weight 1.5 and remainder 0.1 the result is 2 * 1.5 + 17 * 0.1 =
// 4.7.
double Completion::OffcutAsked(double finished, double rework, double failed, double techWeight, double singleRemder)
{
    return failed * techWeight + (finished - rework) * singleRemder;
}

// Opens a draft for the ticket line, prefilled with the ticket's operator and a proposed quantity.
// Returns the new id, or 0 with the message key in `refusal`, which may be null.
int Completion::NewRecord(int oporId, QString* refusal)
{
    const QVariantMap line = TicketLine(oporId);
    if (line.isEmpty()) {
        if (refusal)
            *refusal = QStringLiteral("MSG01");
        return 0;
    }
    db::Connection& conn = dm_.Data_01();
    const QVariant latest = conn.scalar(QStringLiteral("SELECT HasChanged FROM WIP_TECH_OPOR_Detail WHERE TECH_OPOR_ID = ? "
                                                       "ORDER BY id DESC"),
                                        {oporId});
    // The newest record must be posted before another is opened. A line without records gives an
    // invalid value and passes.
    if (latest.isValid() && !CmpIsY(latest.toString())) {
        if (refusal)
            *refusal = QStringLiteral("MSG10");
        return 0;
    }
    const QString source = CmpTxt(line, "source_type");
    // Lines of these sources get neither an inspection flag nor a piece price from a routing step.
    const bool plain = source == QStringLiteral("HAND") || source == QStringLiteral("ADD");
    // A line that may process nothing more proposes nothing, never a negative quantity.
    const double canDo = std::max(0.0, CmpNum(line, "candoqty")), base = CmpNum(line, "chkbasenum");
    QVariantMap rec;
    // Barcode lines start at 0 because each accepted scan raises the quantity by one. Otherwise
    // the smaller of the two numbers is proposed: 80 possible with a base of 50 gives 50, 30
    // possible gives 30, and a base of 0 proposes 0.
    rec.insert(QStringLiteral("actfinishqty"), CmpIsY(CmpTxt(line, "barcodeok")) ? 0.0 : (canDo >= base ? base : canDo));
    // Hours and offcuts are worked out on the proposal, so the inserted row is consistent before
    // its first edit.
    Recalc(rec, line);
    const int id = dm_.GetNextID(QStringLiteral("WIP_TECH_OPOR_Detail"), QStringLiteral("id"));
    // Start and end both open at midnight of the current day, until the operator enters the real
    // times.
    const QDateTime day(dm_.Today().date(), QTime(0, 0));
    // 'Y' when the step asks for inspection after completion; any other box value (a cleared
    // box stores 'N') is no inspection and is written as the empty flag, not NULL.
    const QString check = !plain && CmpIsY(CmpTxt(line, "stepndtechcheck")) ? QStringLiteral("Y") : QStringLiteral("");
    // A new record passes until an inspection finds it non-conforming.
    conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, OP_ID, OperatorManCode, "
                             "OperatorManName, Calcula_rate, CREATION_DATE, ActStart_time, ActEnd_time, NdTechCheck, UNIT_PRICE, "
                             "CREATED_BY, ActFinishQty, ActUsedHour, RemderAsk, Pass_RESULT) VALUES (?, ?, ?, ?, ?, ?, ?, %1, ?, ?, ?, "
                             "?, ?, ?, ?, ?, 'PASS')")
                  .arg(conn.dialect().now()),
              {id, oporId, line.value(QStringLiteral("wip_line_id")), line.value(QStringLiteral("headoperatorid")),
               line.value(QStringLiteral("headoperatorcode")), line.value(QStringLiteral("headoperatorname")),
               line.value(QStringLiteral("calcula_rate")), day, day,
               check, plain ? 0.0 : CmpNum(line, "stepprice"),
               dm_.GlobalParams().GetUserID(), rec.value(QStringLiteral("actfinishqty")),
               rec.value(QStringLiteral("actusedhour")), rec.value(QStringLiteral("remderask"))});
    // The insert does not name HasChanged. Posting and PurgeEmptyDrafts look for records where it
    // is NULL.
    return id;
}

// Saves the editable columns of a draft and brings the workers' standard hours into line, in one
// transaction that the refusals leave uncommitted. Pass the quantities along with the change:
// Recalc and the comparison of quantities below read a missing one as 0.
bool Completion::SaveRecord(const QVariantMap& record, QString* refusal)
{
    // Arguments of an earlier refusal must not show up beside a new message.
    args_.clear();
    const auto refuse = [&](const char* key) {
        if (refusal)
            *refusal = QString::fromLatin1(key);
        return false;
    };
    db::Connection& conn = dm_.Data_01();
    const int id = record.value(QStringLiteral("id")).toInt();
    db::Transaction tx(conn);
    // The row is read for update, so that where the dialect locks rows a submit cannot post the
    // record between this check and the UPDATE.
    db::Query cur = conn.query(QStringLiteral("SELECT TECH_OPOR_ID, HasChanged, ActFinishQty, ActStart_time, ActEnd_time "
                                              "FROM WIP_TECH_OPOR_Detail WHERE id = ?")
                                   + conn.dialect().forUpdate(),
                               {id});
    if (!cur.next() || CmpIsY(cur.text(QStringLiteral("HasChanged"))))
        return refuse("MSG39");
    // Kept from before the write, to see later whether the whole-piece quantity has changed.
    const double oldWhole = std::round(cur.number(QStringLiteral("ActFinishQty")));
    const QVariantMap line = TicketLine(cur.integer(QStringLiteral("TECH_OPOR_ID")));
    QVariantMap rec = record;
    // Hours and offcuts typed by the operator do not survive this; they follow from the
    // quantities.
    Recalc(rec, line);
    // The times in the one form the period queries compare. A text that is no day and time is
    // refused when it was typed (SQLite would keep it and the record would fall in no piece-rate
    // period); one an older version stored and the operator left as it was is not written, so
    // that it does not stop the save of the record's other columns.
    for (const QString& key : {QStringLiteral("actstart_time"), QStringLiteral("actend_time")}) {
        // A missing time leaves the column alone, while a NULL one stays in the map and clears it.
        if (!rec.contains(key) || rec.value(key).isNull())
            continue;
        const QDateTime at = db::ToDateTime(rec.value(key));
        if (at.isValid()) {
            rec.insert(key, at);
            continue;
        }
        // Compared as text, since neither side could be read as a time. Removing the key keeps the
        // column out of the UPDATE.
        const QVariant stored = cur.value(key);
        if (!stored.isNull() && stored.toString() == rec.value(key).toString()) {
            rec.remove(key);
            continue;
        }
        args_ << rec.value(key).toString();
        return refuse("MSG40");
    }
    QStringList sets;
    QVariantList values;
    // Only the keys present are written. The list of assignments cannot be empty, because Recalc
    // has put actusedhour and remderask into the map and both are editable.
    for (const char* column : CompletionEditable) {
        const QString key = QString::fromLatin1(column).toLower();
        if (!rec.contains(key))
            continue;
        sets << QString::fromLatin1(column) + QStringLiteral(" = ?");
        values << rec.value(key);
    }
    values << id;
    conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))), values);
    const double whole = std::round(CmpNum(rec, "actfinishqty"));
    // Standard hours count whole pieces, so going from 10.2 to 10.4 leaves the workers' rows
    // untouched.
    if (whole != oldWhole) {
        const double std = StdWorkHours(line, whole);
        // The standard is renewed for each worker of the record, but hours already entered are
        // kept; the new standard fills in only where they are 0 or NULL.
        conn.exec(QStringLiteral("UPDATE WIP_TECH_OP_WORKHours SET StdWorkHours = ?, WorkHours = CASE WHEN "
                                 "COALESCE(WorkHours, 0) = 0 THEN ? ELSE WorkHours END WHERE OpDid = ?"),
                  {std, std, id});
    }
    tx.commit();
    return true;
}

// The draft condition is part of the DELETE itself, so a record posted in the meantime is not
// removed and the method returns false with nothing changed.
bool Completion::DeleteRecord(int recordId)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    if (conn.exec(QStringLiteral("DELETE FROM WIP_TECH_OPOR_Detail WHERE id = ? AND (HasChanged IS NULL OR HasChanged <> 'Y')"),
                  {recordId})
        != 1)
        return false;
    // The finished products and the workers' hours hang on the record id and go in the same
    // transaction; otherwise they would be left without their record.
    conn.exec(QStringLiteral("DELETE FROM WIPLINES_FINISHED WHERE WipLine_OPOR_Detail_id = ?"), {recordId});
    conn.exec(QStringLiteral("DELETE FROM WIP_TECH_OP_WORKHours WHERE OpDid = ?"), {recordId});
    tx.commit();
    return true;
}

// Differs from Recalc: the quantity is rounded to whole pieces, the techflowminite share is
// counted each time, and the result has two decimals. With singleneedminite 3 and techflowminite
// 30, 10.4 pieces count as 10 and give 0.5 + 0.5 = 1 hour.
double Completion::StdWorkHours(const QVariantMap& line, double finish)
{
    return CmpRound(std::round(finish) * CmpNum(line, "singleneedminite") / 60.0 + CmpNum(line, "techflowminite") / 60.0, 2);
}

// Gives a worker the standard hours of the record's present quantity, both as standard and as
// worked hours. Record and worker form the key of the upsert, so adding the same worker again
// resets the hours entered for them.
bool Completion::AddWorker(int recordId, int operatorId, const QString& code, const QString& name)
{
    db::Connection& conn = dm_.Data_01();
    db::Query r = conn.query(QStringLiteral("SELECT TECH_OPOR_ID, ActFinishQty FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {recordId});
    if (!r.next())
        return false;
    const QVariantMap line = TicketLine(r.integer(QStringLiteral("TECH_OPOR_ID")));
    const double std = StdWorkHours(line, r.number(QStringLiteral("ActFinishQty")));
    return conn.exec(conn.dialect().upsert(QStringLiteral("WIP_TECH_OP_WORKHours"),
                                           {QStringLiteral("OpDid"), QStringLiteral("WkHrOP_ID"), QStringLiteral("WkHrOpManCode"),
                                            QStringLiteral("WkHrOpManName"), QStringLiteral("StdWorkHours"),
                                            QStringLiteral("WorkHours")},
                                           {QStringLiteral("OpDid"), QStringLiteral("WkHrOP_ID")}),
                     {recordId, operatorId, code, name, std, std})
           > 0;
}

// Stores a worker's hours, cut to the standard plus a percentage, and returns what was stored.
// With a standard of 8 and a setting of 10 the limit is 8.8, so 9 is stored as 8.8 and `clipped`
// is set. For a worker without a row the standard reads as 0 and the UPDATE touches nothing.
double Completion::SetWorkHours(int recordId, int operatorId, double hours, bool* clipped)
{
    db::Connection& conn = dm_.Data_01();
    const double std = conn.scalar(QStringLiteral("SELECT StdWorkHours FROM WIP_TECH_OP_WORKHours WHERE OpDid = ? AND WkHrOP_ID = ?"),
                                   {recordId, operatorId})
                           .toDouble();
    const double limit = std * (1 + dm_.GlobalParams().GetSys513065Value() / 100.0);
    const bool over = hours > limit;
    if (over)
        hours = CmpRound(limit, 2);
    if (clipped)
        *clipped = over;
    conn.exec(QStringLiteral("UPDATE WIP_TECH_OP_WORKHours SET WorkHours = ? WHERE OpDid = ? AND WkHrOP_ID = ?"),
              {hours, recordId, operatorId});
    return hours;
}

// The order is fixed because SubmitLine takes the standard hours of the first worker for its
// limit.
QList<QVariantMap> Completion::Workers(int recordId)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT * FROM WIP_TECH_OP_WORKHours WHERE OpDid = ? ORDER BY WkHrOP_ID"),
                                      {recordId});
    return CompletionRows(q);
}

// Checks the drafts of a ticket line and posts them together. The checks and questions all come
// before the transaction, so no lock is held while the operator answers. Refused and FirstArticle
// come with a message key; Stopped means a question was answered with no and leaves `message` as
// it was.
Completion::Submit Completion::SubmitLine(int oporId, const CompletionQuestions& questions, QString* message)
{
    auto refuse = [&](const char* key) {
        if (message)
            *message = QString::fromLatin1(key);
        return Submit::Refused;
    };
    // Without a callback each question counts as answered with yes.
    auto ask = [&](const char* key) { return !questions.ask || questions.ask(QString::fromLatin1(key)); };
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    const QVariantMap line = TicketLine(oporId);
    if (line.isEmpty()) {
        // Listed no more: a closed ticket or no ticket at all.
        const QVariant closed = conn.scalar(QStringLiteral("SELECT a.UPDATE_TO_NEXT FROM WIP_TECH_OPOR b, WIP_TECH_OPOR_MAIN a "
                                                           "WHERE b.id = ? AND a.ID = b.MAIN_ID"),
                                            {oporId});
        return refuse(closed.isValid() ? "MSG02" : "MSG01");
    }
    const int wipLineId = line.value(QStringLiteral("wip_line_id")).toInt();
    const int wipId = line.value(QStringLiteral("wipid")).toInt();
    // Has its own result value, so the caller can tell a missing first-article approval from an
    // ordinary refusal.
    if (CmpIsY(CmpTxt(line, "checktech_first")) && !dm_.HasFirstArticleOK(wipLineId)) {
        if (message)
            *message = QStringLiteral("MSG11");
        return Submit::FirstArticle;
    }
    const QList<QVariantMap> all = Records(oporId, wipLineId);
    QList<QVariantMap> drafts;
    for (const QVariantMap& r : all)
        if (!CmpIsY(CmpTxt(r, "haschanged")))
            drafts << r;
    const bool inspected = CmpIsY(CmpTxt(line, "ndtechcheck"));
    const double base = CmpNum(line, "chkbasenum");
    // For an inspected step the newest draft may not exceed the threshold. It relies on Records
    // returning the drafts by ascending id.
    if (!drafts.isEmpty() && base > 0 && inspected && CmpNum(drafts.last(), "actfinishqty") > base)
        return refuse("MSG12");
    if (drafts.isEmpty())
        return refuse("MSG13");
    if (CmpTxt(drafts.last(), "operatormancode").isEmpty())
        return refuse("MSG14");
    if (CmpNum(drafts.last(), "actusedhour") <= 0)
        return refuse("MSG15");

    // The walk over the drafts on running sums.
    const double L = CmpNum(line, "candoqty"), S = CmpNum(line, "qty_actual_schedule");
    // The sums are tested after each draft and not just at the end, so an excess in an early draft
    // is not hidden by a later one that evens it out.
    double finish = 0, self = 0, passed = 0, concession = 0, rework = 0, work = 0, material = 0, other = 0;
    bool refused = false;
    QVariantMap stopped;
    for (const QVariantMap& r : drafts) {
        // Remembers where the walk ended, the failing draft or else the last; the offcut check
        // further down looks at this one.
        stopped = r;
        for (const char* c : {"actfinishqty", "qtychkerrself", "actusedhour", "qty_check_passed", "qtychkerr", "reclaimnum",
                              "scrapnum", "qyt_errother", "qty_concession"})
            if (CmpNum(r, c) < 0)
                return refuse("MSG04");
        finish += CmpNum(r, "actfinishqty");
        self += CmpNum(r, "qtychkerrself");
        passed += CmpNum(r, "qty_check_passed");
        concession += CmpNum(r, "qty_concession");
        rework += CmpNum(r, "reclaimnum");
        work += CmpNum(r, "qtychkerr");
        material += CmpNum(r, "scrapnum");
        other += CmpNum(r, "qyt_errother");
        // More pieces failed by the operator than finished. This breaks off without returning, so
        // the checks on earlier operations and offcuts still report first and MSG22 comes after
        // them.
        if (finish < self) {
            refused = true;
            break;
        }
        // Accepted pieces may exceed neither the schedule nor the processable quantity, the latter
        // widened by the rework. Tolerance absorbs rounding in the sums.
        if (passed + concession > S + Tolerance || passed + concession > L + rework + Tolerance)
            return refuse("MSG16");
        const double made = finish - self - rework;
        // An overrun is refused outright unless the setting permits it, and then the operator must
        // confirm. The question can come again for the next draft, since the sums keep growing.
        if (made > L + Tolerance || made > S + Tolerance) {
            if (!gp.GetSys513050())
                return refuse("MSG17");
            if (!ask("MSG06"))
                return Submit::Stopped;
        }
        // Each finished piece must have one outcome. With 20 finished and 1 failed by the
        // operator, 15 passed, 1 conceded, 2 to rework and 1 failed in work make up the 19 left.
        if (std::fabs((finish - self) - (passed + concession + rework + work + material + other)) > Tolerance) {
            refused = true;
            break;
        }
    }
    // Nothing finished in any draft: posting then amounts to cancelling the line, so it is
    // confirmed here and logged below.
    const bool closing = !refused && finish == 0;
    if (closing && !ask("MSG18"))
        return Submit::Stopped;
    // Earlier operations of the order.
    const int sn = line.value(QStringLiteral("tech_sn_num")).toInt();
    const int firstSn = conn.scalar(QStringLiteral("SELECT MIN(TECH_SN_NUM) FROM WIP_LINES WHERE MAIN_ID = ?"), {wipId}).toInt();
    // The first operation has nothing before it to wait for.
    if (sn > firstSn) {
        const double p = conn.scalar(QStringLiteral("SELECT MIN(p) FROM (SELECT SUM(COALESCE(QTY_CHECK_PASSED, 0)) AS p FROM "
                                                    "WIP_LINES WHERE MAIN_ID = ? AND TECH_SN_NUM < ? GROUP BY INV_ITEM_ID, "
                                                    "TECH_SN_NUM) t"),
                                     {wipId, sn})
                             .toDouble();
        const double done = CmpNum(line, "havedownqty") + CmpNum(line, "errqty");
        // Checks against what the earlier operations have passed. With p = 60, done = 40 + 5, 18
        // finished and 2 to rework, 18 + 45 - 2 = 61 is too much, and the message receives 60 and
        // 45.
        if (finish + done - rework > p) {
            args_ = {QString::number(p), QString::number(done)};
            return refuse("MSG19");
        }
        // Counts the records of earlier operations that need an inspection and have no result yet.
        // While there is one, this operation cannot be posted.
        const QVariant waiting = conn.scalar(
            QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_Detail r, WIP_LINES l WHERE r.WIP_LINE_ID = l.ID AND "
                           "l.MAIN_ID = ? AND l.TECH_SN_NUM < ? AND r.NdTechCheck = 'Y' AND COALESCE(r.HaveChecked, '') = ''"),
            {wipId, sn});
        if (waiting.toInt() > 0) {
            dm_.IncMenuWorkNum(QStringLiteral("TECHFNSHCK"));
            return refuse("MSG20");
        }
    }
    // When offcuts are tracked and some are asked for, the quantity actually returned must have
    // been entered.
    if (gp.GetSys513070On() && CmpNum(stopped, "remderask") > 0 && CmpNum(stopped, "remderact") <= 0)
        return refuse("MSG21");
    // The failure noted during the walk is reported here, after the checks that take precedence.
    if (refused)
        return refuse("MSG22");
    if (gp.GetSys513065On()) {
        // With techflowminite 30, a standard of 8, workernum 2 and a setting of 10, the hours of a
        // draft's workers together may reach (0.5 + 8) * 2 * 1.1 = 18.7.
        const double allowance = 1 + gp.GetSys513065Value() / 100.0;
        for (const QVariantMap& r : drafts) {
            const QList<QVariantMap> workers = Workers(r.value(QStringLiteral("id")).toInt());
            if (workers.isEmpty())
                return refuse("MSG30");
            double sum = 0;
            for (const QVariantMap& w : workers)
                sum += CmpNum(w, "workhours");
            const double limit =
                (CmpNum(line, "techflowminite") / 60.0 + CmpNum(workers.first(), "stdworkhours")) * CmpNum(line, "workernum") * allowance;
            // The small margin keeps a sum that equals the limit from failing on floating-point
            // noise.
            if (sum > limit + 1e-9)
                return refuse("MSG31");
        }
    }

    // Posting: the drafts checked above, then the roll-ups, all or nothing.
    QVariantList ids;
    for (const QVariantMap& r : drafts)
        ids << r.value(QStringLiteral("id"));
    {
        db::Transaction tx(conn);
        // Fetches the ticket id for the closing step and, where the dialect locks rows, holds the
        // ticket line so that two submits of it run one after the other.
        const int ticketId = conn.scalar(QStringLiteral("SELECT MAIN_ID FROM WIP_TECH_OPOR WHERE id = ?") + conn.dialect().forUpdate(),
                                         {oporId})
                                 .toInt();
        // One placeholder for each checked draft. A record opened after the checks is not in the
        // list and stays a draft.
        QStringList marks(ids.size(), QStringLiteral("?"));
        conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HasChanged = 'Y' WHERE TECH_OPOR_ID = ? AND HasChanged IS NULL "
                                 "AND id IN (%1)")
                      .arg(marks.join(QLatin1Char(','))),
                  QVariantList{oporId} + ids);
        if (closing)
            dm_.LogOperationText(conn, CancelLogText(line));
        // Comes after the drafts are marked and before the closing test, which reads the totals
        // stored on the ticket line.
        dm_.SumOperationReports(oporId, wipLineId);
        // Closes the line once the scheduled quantity is accounted for: of 20 scheduled, 15
        // passed, 1 conceded, 1 failed by the operator, 1 failed otherwise and 2 scrapped close
        // it. Pieces to rework are not in the sum, so they keep it open.
        conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET HasChanged = 'Y' WHERE id = ? AND COALESCE(QTY_ACTUAL_Schedule, 0) <= "
                                 "COALESCE(QTY_CHECK_PASSED, 0) + COALESCE(QTY_CONCESSION, 0) + COALESCE(QtyChkErrSelf, 0) + "
                                 "COALESCE(QtyChkErr, 0) + COALESCE(ScrapNum, 0)"),
                  {oporId});
        // The ticket closes with its last open line, so this has to follow the update of the line.
        conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_MAIN SET UPDATE_TO_NEXT = 'Y' WHERE ID = ? AND NOT EXISTS (SELECT 1 FROM "
                                 "WIP_TECH_OPOR WHERE MAIN_ID = ? AND HasChanged = 'N')"),
                  {ticketId, ticketId});
        dm_.RecalcWipLineFlow(wipId);
        tx.commit();
    }
    // The menu counters are refreshed after the commit, from the posted state.
    dm_.RecountWorkNum(QStringLiteral("TECHFNSHCK"));
    dm_.RecountWorkNum(QStringLiteral("INVINWIP"));
    // Set only when a submit has succeeded; a refused one leaves the previous value.
    submittedFinish_ = finish;
    if (message)
        message->clear();
    return Submit::Posted;
}

// The labels are part of the logged text and run on without separators. Quantities go through
// CmpPlainNumber, so 20 is logged as 20 and not as 20.000000. SubmitLine and CancelTickets share
// this wording.
QString Completion::CancelLogText(const QVariantMap& line)
{
    return QStringLiteral("取消工单：") + CmpTxt(line, "doc_code") + QStringLiteral("产品编码：") + CmpTxt(line, "inv_iten_code")
           + QStringLiteral("工序编码：") + CmpTxt(line, "techcode") + QStringLiteral("安排数量：")
           + CmpPlainNumber(CmpNum(line, "qty_actual_schedule"))
           + QStringLiteral("可加工数量：") + CmpPlainNumber(CmpNum(line, "candoqty"));
}

// Closes the given lines whose order is now in state '8' and returns how many were closed.
// ListTicketLines leaves that state out, so a row taken from it matches only when the order has
// changed since.
int Completion::CancelTickets(const QList<QVariantMap>& listed)
{
    db::Connection& conn = dm_.Data_01();
    int closed = 0;
    db::Transaction tx(conn);
    for (const QVariantMap& line : listed) {
        if (dm_.GetWipState(line.value(QStringLiteral("wipid")).toInt()).trimmed() != QStringLiteral("8"))
            continue;
        // The condition makes a repeat harmless: a line closed already updates no row, and is
        // neither logged nor counted a second time.
        if (conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET HasChanged = 'Y' WHERE id = ? AND COALESCE(HasChanged, 'N') <> 'Y'"),
                      {line.value(QStringLiteral("id"))})
            == 1) {
            dm_.LogOperationText(conn, CancelLogText(line));
            ++closed;
        }
    }
    tx.commit();
    return closed;
}

// Removes this user's unposted records without a quantity. NewRecord opens barcode lines at 0, so
// their records go as well if nothing has been scanned.
int Completion::PurgeEmptyDrafts(int userId)
{
    return dm_.Data_01().exec(QStringLiteral("DELETE FROM WIP_TECH_OPOR_Detail WHERE CREATED_BY = ? AND HasChanged IS NULL AND "
                                             "COALESCE(ActFinishQty, 0) = 0"),
                              {userId});
}

// Deletes from the top down: orders in state '00' or '01', then lines whose order is gone, then
// ties whose line is gone. Each step finds its rows through the one before, so the order must
// stay. The count returned covers orders and lines, not ties.
int Completion::RemoveProposals()
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    int removed = conn.exec(QStringLiteral("DELETE FROM WIP_Main WHERE CUR_State IN ('00', '01')"));
    removed += conn.exec(QStringLiteral("DELETE FROM WIP_LINES WHERE NOT EXISTS (SELECT 1 FROM WIP_Main m WHERE m.id = "
                                        "WIP_LINES.MAIN_ID)"));
    // The tool ties of the removed lines go with them, as a cancelled planning run leaves none.
    conn.exec(QStringLiteral("DELETE FROM WIP_LINES_TIE_ADD WHERE NOT EXISTS (SELECT 1 FROM WIP_LINES l WHERE l.ID = "
                             "WIP_LINES_TIE_ADD.WIP_LINE_ID)"));
    tx.commit();
    return removed;
}

// Uses the same component filter as the material limit in CanDoQty, so the page lists the rows
// that limit is taken from. The left join keeps a component whose item record is missing, with an
// empty code and name.
QList<QVariantMap> Completion::Materials(int wipId)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT s.id, i.CODE AS INV_ITEM_CODE, i.NAME AS INV_ITEM_NAME, "
                                                     "COALESCE(s.NEED_QTY, 0) AS NEED_QTY, COALESCE(s.QTY_ALLOTED, 0) AS "
                                                     "QTY_ALLOTED, COALESCE(s.Qty_add, 0) AS Qty_add FROM WIP_SubItems_ALL s "
                                                     "LEFT JOIN inv_items i ON i.ID = s.INV_ITEM_ID WHERE s.WIP_ID = ? AND ")
                                          + WipComponentRows("s") + QStringLiteral(" ORDER BY s.id"),
                                      {wipId});
    return CompletionRows(q);
}

// Joins the non-empty remarks for this item on the sales line, one per row in text order; the
// result is empty when there are none.
QString Completion::Requirement(int sourceLineId, int itemId)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT TechComment FROM OM_So_Lines_Item_Changes WHERE SOLINEID = ? AND "
                                                     "SUB_ITEM_ID = ? ORDER BY 1"),
                                      {sourceLineId, itemId});
    QStringList texts;
    while (q.next())
        if (!q.text(QStringLiteral("TechComment")).isEmpty())
            texts << q.text(QStringLiteral("TechComment"));
    return texts.join(QLatin1Char('\n'));
}

QList<QVariantMap> Completion::CheckResults(int recordId)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT * FROM Qlt_Check_TechFNCH WHERE Main_id = ? ORDER BY ID"), {recordId});
    return CompletionRows(q);
}

QList<QVariantMap> Completion::Operators(int equipId)
{
    return Dispatch(dm_, false).Operators(equipId);   // a read: no right needed
}

// Late means strictly more than LateDays periods of 24 hours after the planned end, so exactly
// that much is not late. A line without a planned end is not late.
bool Completion::IsLate(const QDateTime& planEnd, const QDateTime& now)
{
    return planEnd.isValid() && planEnd.secsTo(now) > LateDays * 86400.0;
}

// Walks depth first from the finished line, whose end is taken as `sessionTime`, through the later
// operations of its order and then the later ones on its equipment. Each line reached is placed by
// `span` and walked in the same way. The new times are gathered in memory and written at the end;
// the count of moved lines is returned.
int Completion::RescheduleFollowingOps(db::Connection& conn, int wipLineId, const QDateTime& sessionTime, const SpanFn& span)
{
    struct Op {
        int id = 0, order = 0, equip = 0, sn = 0;
        double hours = 0;
        QDateTime start;
    };
    QHash<int, Op> ops;
    QHash<int, QList<int>> byEquip, byOrder; // planned-start order, operation order
    // Loads the lines of one equipment or one order, once per key. The sort column is chosen from
    // the start of `where`, so the equipment condition must begin with "equipID". The lists keep
    // the order of the stored plan, even after lines in them have been given new times.
    auto loadRows = [&](const QString& where, const QVariant& key, QHash<int, QList<int>>& into, int intoKey) {
        if (into.contains(intoKey))
            return;
        db::Query q = conn.query(QStringLiteral("SELECT ID, MAIN_ID, equipID, TECH_SN_NUM, STD_HOUR, DATE_PLAN_START FROM "
                                                "WIP_LINES WHERE %1 ORDER BY %2, ID")
                                     .arg(where, where.startsWith(QStringLiteral("equipID")) ? QStringLiteral("DATE_PLAN_START")
                                                                                              : QStringLiteral("TECH_SN_NUM")),
                                 {key});
        QList<int>& list = into[intoKey];
        while (q.next()) {
            Op o;
            o.id = q.integer(QStringLiteral("ID"));
            o.order = q.integer(QStringLiteral("MAIN_ID"));
            o.equip = q.integer(QStringLiteral("equipID"));
            o.sn = q.integer(QStringLiteral("TECH_SN_NUM"));
            o.hours = q.number(QStringLiteral("STD_HOUR"));
            o.start = q.dateTime(QStringLiteral("DATE_PLAN_START"));
            if (!ops.contains(o.id))
                ops.insert(o.id, o);
            list << o.id;
        }
    };
    // An unknown line has no successors to move.
    const QVariant first = conn.scalar(QStringLiteral("SELECT equipID FROM WIP_LINES WHERE ID = ?"), {wipLineId});
    if (!first.isValid())
        return 0;

    // One frame per call of the recursive shape: the line, its equipment, its chain end, and
    // where it stands in its two successor walks.
    struct Frame {
        // `end` is fixed once the line is placed; `running` is the time offered to the next
        // successor and moves on as calls return.
        int line = 0, equip = 0;
        QDateTime end, running;
        int phase = 0; // 0 enter, 1 order successors, 2 equipment successors
        qsizetype next = 0;
        bool firstCall = false;
    };
    // A line is placed at most once. The same line can be reached through its order and through
    // its equipment, and without this the walk might not end.
    QSet<int> visited;
    // Sorted by line id, so the updates below run in a fixed order.
    std::map<int, std::pair<QDateTime, QDateTime>> moved;
    std::vector<Frame> stack;
    stack.push_back(Frame{wipLineId, first.toInt(), sessionTime, sessionTime, 0, 0, true});
    QDateTime returned; // the chain end of the call that just finished
    bool hasReturned = false;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.phase == 0) {
            if (visited.contains(f.line)) {
                returned = f.running; // the caller's end stays as it was
                hasReturned = true;
                stack.pop_back();
                continue;
            }
            visited.insert(f.line);
            loadRows(QStringLiteral("equipID = ?"), f.equip, byEquip, f.equip);
            // A line the load did not bring in ends its branch and passes the time on unchanged.
            if (!ops.contains(f.line)) {
                returned = f.running;
                hasReturned = true;
                stack.pop_back();
                continue;
            }
            const Op op = ops.value(f.line);
            loadRows(QStringLiteral("MAIN_ID = ?"), op.order, byOrder, op.order);
            // The line that started the walk is finished, so it keeps its planned times and only
            // supplies the starting time.
            if (f.firstCall) {
                f.end = sessionTime;
            } else {
                QDateTime s, e;
                f.end = f.running;
                // When no span is found the line stays where it was, and its successors are
                // offered the time that was offered to it.
                if (span(f.equip, op.hours, f.running, s, e)) {
                    moved[f.line] = {s, e};
                    f.end = e;
                }
            }
            f.running = f.end;
            f.phase = 1;
            // Successors are the entries after the line's own position in the order's list.
            f.next = byOrder[op.order].indexOf(f.line) + 1;
            hasReturned = false;
            continue;
        }
        // Takes over the end of the successor that has just returned, so the next one in this walk
        // starts after it instead of on top of it.
        if (hasReturned) {
            f.running = returned;
            hasReturned = false;
        }
        const QList<int>& list = f.phase == 1 ? byOrder[ops.value(f.line).order] : byEquip[f.equip];
        if (f.next < list.size()) {
            const int succ = list[f.next++];
            // A successor in the order runs on its own equipment, one from the equipment list on
            // the current one.
            const int succEquip = f.phase == 1 ? ops.value(succ).equip : f.equip;
            const QDateTime from = f.running;
            // push_back may move the frames and leave `f` dangling, so the loop starts over at
            // once and fetches the top again.
            stack.push_back(Frame{succ, succEquip, from, from, 0, 0, false});
            continue;
        }
        // The equipment walk begins again at the line's own end. If that is 10:00 and the order
        // walk ran on to 14:00, the next job on this equipment is still offered 10:00.
        if (f.phase == 1) {
            f.phase = 2;
            f.running = f.end;
            f.next = byEquip[f.equip].indexOf(f.line) + 1;
            continue;
        }
        // Hands back the end of this line itself, not the end of the lines placed below it.
        returned = f.end;
        hasReturned = true;
        stack.pop_back();
    }
    // Opened after the walk, so the calendar work does not hold the transaction. The operation and
    // its ticket lines receive the same times together.
    db::Transaction tx(conn);
    for (const auto& [line, times] : moved) {
        conn.exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ?, DATE_PLAN_END = ? WHERE ID = ?"),
                  {times.first, times.second, line});
        conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET DATE_PLAN_START = ?, DATE_PLAN_END = ? WHERE WIP_LINE_ID = ?"),
                  {times.first, times.second, line});
    }
    tx.commit();
    return int(moved.size());
}

// Returns a span function that loads each equipment's calendar on first use and keeps it for as
// long as a copy of the function lives. Later calendar changes are therefore not seen by it. `dm`
// is captured by reference and must outlive the function.
Completion::SpanFn Completion::CalendarSpans(TdmUpdata& dm)
{
    auto aps = std::make_shared<planning::Tdm_APS>(dm);
    auto calendars = std::make_shared<QHash<int, planning::ApsCalendar>>();
    return [aps, calendars, &dm](int equipId, double hours, const QDateTime& from, QDateTime& start, QDateTime& end) {
        if (!calendars->contains(equipId)) {
            QStringList problems;
            aps->LoadEquipCalendar(dm.Data_01(), equipId, &problems);
            // The loader holds one current calendar, so it is stored right after loading, before
            // the next equipment replaces it.
            calendars->insert(equipId, aps->CurrentCalendar());
        }
        const planning::ApsWalkResult r = planning::WalkCalendar(calendars->value(equipId), hours, from);
        // `start` and `end` are left untouched on failure; RescheduleFollowingOps then leaves the
        // line where it is.
        if (!r.ok)
            return false;
        start = r.start;
        end = r.end;
        return true;
    };
}

} // namespace tarn::production
