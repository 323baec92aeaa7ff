/*
 * Builds the SQL and the result sets behind the quality reports. Detail lists are returned as a
 * ReportStatement, that is SQL text, its bound values in placeholder order and, for some, a sort
 * column, for the caller to run. The summaries run their grouped query here and return a finished
 * DataSet. Receipt summaries share one set of aggregate columns, which is read into ReceiptSums,
 * turned into rates by the functions of QualityRates.h and appended row by row. Operation
 * summaries work on WIP_TECH_OPOR_Detail instead, and the per-operation trend aggregates over the
 * very statement that lists its rows. Periods are half-open throughout: a time equal to the start
 * is in, one equal to the end is out.
 */
#include "quality/reports/QualityReports.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "quality/reports/QualityRates.h"

namespace tarn::quality {

namespace {

// A rate without a value becomes a null cell, which stays distinct from a real rate of 0.
QVariant Optional(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// Goes through db::ToDateTime so that the day column ends up as a QDate whatever type the grouped
// expression came back as.
QDate DayOf(const QVariant& value)
{
    return db::ToDateTime(value).date();
}

// The grouped sums of receipt inspections, as columns s, n, bad, good, cnt, passing.
const char* const ReceiptSumColumns =
    "SUM(COALESCE(c.NUM_SEND, 0)) AS s, SUM(COALESCE(c.NUM_CHECK, 0)) AS n, "
    "SUM(COALESCE(c.NUM_ReWork, 0) + COALESCE(c.NUM_blank_out, 0) + COALESCE(c.NUM_degrade, 0)) AS bad, "
    "SUM(CASE WHEN c.CHECK_RESULT = 'PASS' THEN COALESCE(c.NUM_SEND, 0) - COALESCE(c.NUM_ReWork, 0) "
    "- COALESCE(c.NUM_blank_out, 0) - COALESCE(c.NUM_degrade, 0) ELSE 0 END) AS good, COUNT(*) AS cnt, "
    "SUM(CASE WHEN c.CHECK_RESULT = 'PASS' THEN 1 ELSE 0 END) AS passing";

// Reads the current row by the aliases of ReceiptSumColumns, so the query must include those
// columns and already stand on a row. Bad pieces count from every inspection, good ones only from
// passed lots: a PASS lot of 100 with 3 reworked and 2 scrapped plus a failed lot of 50 with 4
// reworked give sent 150, bad 9, passedGood 95, inspections 2 and passing 1.
ReceiptSums SumsOf(const db::Query& q)
{
    ReceiptSums s;
    s.sent = q.number(QStringLiteral("s"));
    s.sampled = q.number(QStringLiteral("n"));
    s.bad = q.number(QStringLiteral("bad"));
    s.passedGood = q.number(QStringLiteral("good"));
    s.inspections = q.value(QStringLiteral("cnt")).toInt();
    s.passing = q.value(QStringLiteral("passing")).toInt();
    return s;
}

// A report of the period by its stored time ('?' the start, then the end): a time an older
// version kept as a text (SQLite) lies in no period.
QString ReportedIn(const db::Dialect& dialect)
{
    // The column is qualified with b, so each statement using this condition must give
    // WIP_TECH_OPOR_Detail that alias and bind exactly two values at this place.
    return db::StoredDayMeets(dialect, QStringLiteral("b.CREATION_DATE"), QStringLiteral(">= ? AND b.CREATION_DATE < ?"));
}

// Values go in by position, so their order must follow the setColumns call of the same function; a
// column inserted in one list only would shift every figure after it.
void SetRow(db::DataSet& rows, const QVariantList& values)
{
    const int row = rows.appendRow();
    for (int i = 0; i < values.size(); ++i)
        rows.setValue(row, i, values.at(i));
}

} // namespace

// The values follow the placeholders: start, end, then type. DailyReceiptTotals puts the type
// first, so the two lists cannot be exchanged.
ReportStatement DailyReceiptDetails(const QString& checkType, const ReportPeriod& period)
{
    return {QStringLiteral("SELECT * FROM Qlt_Check_inWH WHERE CHECK_TIME >= ? AND CHECK_TIME < ? AND CHECK_TYPE = ?"),
            {period.start(), period.end(), checkType}, QStringLiteral("CHECK_TIME")};
}

db::DataSet DailyReceiptTotals(db::Connection& conn, const QString& checkType, const ReportPeriod& period)
{
    db::DataSet rows;
    rows.setColumns({QStringLiteral("ReportDay"), QStringLiteral("PPM"), QStringLiteral("passRate"), QStringLiteral("LotPassRate"),
                     QStringLiteral("UnpassRate"), QStringLiteral("NUM_SEND"), QStringLiteral("NUM_CHECK"), QStringLiteral("BadNum")});
    // The day expression is repeated in GROUP BY through %1, and both texts go into a single arg()
    // call, which does not scan inserted text again for place markers.
    db::Query q = conn.query(QStringLiteral("SELECT %1 AS dy, %2 FROM Qlt_Check_inWH c WHERE c.CHECK_TYPE = ? AND c.CHECK_TIME >= ? "
                                            "AND c.CHECK_TIME < ? GROUP BY %1 ORDER BY 1")
                                 .arg(conn.dialect().dateOnly(QStringLiteral("c.CHECK_TIME")), QString::fromLatin1(ReceiptSumColumns)),
                             {checkType, period.start(), period.end()});
    // Grouping yields only days that have inspections; a day without any gets no row rather than a
    // row of zeros.
    while (q.next()) {
        const ReceiptSums s = SumsOf(q);
        const DailyRates r = DailyReceiptRates(s);
        SetRow(rows, {DayOf(q.value(QStringLiteral("dy"))), r.ppm, r.passRate, r.lotPassRate, r.unpassRate, s.sent, s.sampled, s.bad});
    }
    return rows;
}

// The operation and item columns come from the joined WIP_TECH_OPOR row, everything else from b.*,
// including the CREATION_DATE used for sorting. The inner join lists only reports that have such a
// row.
ReportStatement DailyProcessDetails(const db::Dialect& dialect, const ReportPeriod& period)
{
    return {QStringLiteral("SELECT a.INV_ITEN_CODE, a.INV_ITEM_NAME, a.WIP_CODE, a.TechCODE, a.TechNAME, a.Equip_CODE, a.Equip_NAME, b.* "
                           "FROM WIP_TECH_OPOR a JOIN WIP_TECH_OPOR_Detail b ON b.TECH_OPOR_ID = a.ID "
                           "WHERE ") + ReportedIn(dialect),
            {period.start(), period.end()}, QStringLiteral("CREATION_DATE")};
}

// Accepted pieces are those passed plus those taken by concession: 90 passed and 5 conceded give a
// PassCt of 95. Nulls count as 0, so one unfilled quantity does not drop the other from the sum.
db::DataSet DailyProcessTotals(db::Connection& conn, const ReportPeriod& period)
{
    db::DataSet rows;
    rows.setColumns({QStringLiteral("ReportDay"), QStringLiteral("tatalCT"), QStringLiteral("PassCt")});
    db::Query q = conn.query(QStringLiteral("SELECT %1 AS dy, SUM(COALESCE(b.ActFinishQty, 0)) AS f, "
                                            "SUM(COALESCE(b.QTY_CHECK_PASSED, 0) + COALESCE(b.QTY_CONCESSION, 0)) AS p "
                                            "FROM WIP_TECH_OPOR_Detail b WHERE %2 GROUP BY %1 ORDER BY 1")
                                 .arg(conn.dialect().dateOnly(QStringLiteral("b.CREATION_DATE")), ReportedIn(conn.dialect())),
                             {period.start(), period.end()});
    while (q.next())
        SetRow(rows, {DayOf(q.value(QStringLiteral("dy"))), q.number(QStringLiteral("f")), q.number(QStringLiteral("p"))});
    return rows;
}

// NoPussNum adds rework and scrap only, whereas bugNum in TrendDays also includes degraded pieces:
// 2 reworked, 1 scrapped and 3 degraded show as 3 here and 6 there. No sort column is set.
ReportStatement WipInspections(const ReportPeriod& period)
{
    return {QStringLiteral("SELECT c.ID, w.INV_ITEN_CODE, w.INV_ITEM_NAME, w.MAP_NO, c.PRODUCT_BELONG, c.CHECK_TIME, c.NUM_SEND, "
                           "c.NUM_CHECK, c.treat_with_method_code, COALESCE(c.NUM_ReWork, 0) + COALESCE(c.NUM_blank_out, 0) AS NoPussNum, "
                           "c.CHECK_RESULT, c.DOC_CODE_CHECK, c.DOC_CODE_SEND, c.lose_money, c.bug1, c.bug_comment, "
                           "c.disqualification_Reason1, c.disqualification_comment, c.treat_with_people, c.alarm_level_code, "
                           "c.alarm_comment FROM Qlt_Check_inWH c JOIN WIP_Main w ON w.ID = c.MAIN_LINE_ID "
                           "WHERE c.CHECK_TYPE = 'WIP' AND c.CHECK_TIME >= ? AND c.CHECK_TIME < ?"),
            {period.start(), period.end()}};
}

// No column of WIP_Main is read; the join keeps the days to the same inspections that
// WipInspections lists.
db::DataSet TrendDays(db::Connection& conn, const ReportPeriod& period)
{
    db::DataSet rows;
    rows.setColumns({QStringLiteral("ReportDay"), QStringLiteral("NUM_SEND"), QStringLiteral("NUM_CHECK"), QStringLiteral("bugNum"),
                     QStringLiteral("checkCount"), QStringLiteral("passCount"), QStringLiteral("lotPassRate"),
                     QStringLiteral("UnpassRate")});
    db::Query q = conn.query(QStringLiteral("SELECT %1 AS dy, %2 FROM Qlt_Check_inWH c JOIN WIP_Main w ON w.ID = c.MAIN_LINE_ID "
                                            "WHERE c.CHECK_TYPE = 'WIP' AND c.CHECK_TIME >= ? AND c.CHECK_TIME < ? "
                                            "GROUP BY %1 ORDER BY 1")
                                 .arg(conn.dialect().dateOnly(QStringLiteral("c.CHECK_TIME")), QString::fromLatin1(ReceiptSumColumns)),
                             {period.start(), period.end()});
    while (q.next()) {
        const ReceiptSums s = SumsOf(q);
        // Both rates pass through Optional, so a day for which the rate functions give no value
        // has an empty cell.
        SetRow(rows, {DayOf(q.value(QStringLiteral("dy"))), s.sent, s.sampled, s.bad, s.inspections, s.passing,
                      Optional(TrendLotPassRate(s)), Optional(TrendUnpassRate(s))});
    }
    return rows;
}

db::DataSet AnalysisRows(db::Connection& conn, AnalysisGroup group, const ReportPeriod& period)
{
    QString code, name, unit;
    // Each case must set the grouping expression; only departments also bring a name and a unit.
    // COALESCE puts inspections with a null code and those with an empty one into the same group.
    switch (group) {
    case AnalysisGroup::Department:
        code = QStringLiteral("d.CODE");
        name = QStringLiteral("d.NAME");
        unit = QStringLiteral("i.UNIT_OF_ISSUE");
        break;
    case AnalysisGroup::Reason:
        code = QStringLiteral("COALESCE(c.disqualification_Reason1, '')");
        break;
    case AnalysisGroup::Defect:
        code = QStringLiteral("COALESCE(c.bug1, '')");
        break;
    case AnalysisGroup::Disposal:
        code = QStringLiteral("COALESCE(c.treat_with_method_code, '')");
        break;
    }
    // An empty literal stands in where the group has no name or unit, so the same column list
    // serves all four groupings.
    const QString nameExpr = name.isEmpty() ? QStringLiteral("''") : name;
    const QString unitExpr = unit.isEmpty() ? QStringLiteral("''") : unit;
    // Plain columns in the SELECT must also be grouped. For departments the unit is therefore part
    // of the key: one department checking items in two units gets two rows, and quantities of
    // different units are never added up.
    QString groupBy = code;
    if (!name.isEmpty())
        groupBy += QStringLiteral(", ") + name + QStringLiteral(", ") + unit;
    db::DataSet rows;
    rows.setColumns({QStringLiteral("GroupCode"), QStringLiteral("GroupName"), QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("NUM_SEND"),
                     QStringLiteral("NUM_CHECK"), QStringLiteral("BadNum"), QStringLiteral("LotPassRate"), QStringLiteral("UnformRate"),
                     QStringLiteral("LastCheck")});
    // The joins apply to every grouping, not just departments: an inspection counts only if its
    // order's EditDept exists in dept. The item is left-joined, so a missing one leaves the unit
    // null instead of dropping the inspection.
    db::Query q = conn.query(QStringLiteral("SELECT %1 AS gcode, %2 AS gname, %3 AS gunit, %4, MAX(c.CHECK_TIME) AS lastcheck "
                                            "FROM Qlt_Check_inWH c JOIN WIP_Main w ON w.ID = c.MAIN_LINE_ID "
                                            "JOIN dept d ON d.CODE = w.EditDept LEFT JOIN inv_items i ON i.ID = c.INV_ITEM_ID "
                                            "WHERE c.CHECK_TYPE = 'WIP' AND c.CHECK_TIME >= ? AND c.CHECK_TIME < ? "
                                            "GROUP BY %5 ORDER BY %5")
                                 .arg(code, nameExpr, unitExpr, QString::fromLatin1(ReceiptSumColumns), groupBy),
                             {period.start(), period.end()});
    while (q.next()) {
        const ReceiptSums s = SumsOf(q);
        SetRow(rows, {q.value(QStringLiteral("gcode")), q.value(QStringLiteral("gname")), q.value(QStringLiteral("gunit")), s.sent,
                      s.sampled, s.bad, Optional(AnalysisLotPassRate(s)), Optional(AnalysisUnformRate(s)),
                      db::ToDateTime(q.value(QStringLiteral("lastcheck")))});
    }
    return rows;
}

// One row per operation and day, ordered by both. The source statement admits only reports with
// ActFinishQty above 0, so each group has a positive finished sum and that column needs no
// COALESCE.
db::DataSet OperationTrend(db::Connection& conn, const ReportPeriod& period, const QString& techCode)
{
    db::DataSet rows;
    rows.setColumns({QStringLiteral("TechCODE"), QStringLiteral("ReportDay"), QStringLiteral("ActFinishQty"),
                     QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("QTY_CONCESSION"), QStringLiteral("ReclaimNum"),
                     QStringLiteral("QtyChkErr"), QStringLiteral("ScrapNum"), QStringLiteral("QYT_ErrOther"), QStringLiteral("pass_V"),
                     QStringLiteral("QTY_CONCESSION_V"), QStringLiteral("ReclaimNum_V"), QStringLiteral("QtyChkErr_V"),
                     QStringLiteral("ScrapNum_V"), QStringLiteral("QYT_ErrOther_V")});
    // Used as a derived table, so its placeholders are the only ones in the outer query and its
    // values are bound unchanged. The outer query relies on its column names; renaming one there
    // breaks the sums here.
    const ReportStatement from = OperationReports(conn.dialect(), period, techCode);
    // The e sum merges QtyChkErr and QtyChkErrSelf: 3 and 2 appear as 5 in the QtyChkErr column of
    // the result.
    db::Query q = conn.query(QStringLiteral("SELECT TechCODE, %1 AS dy, SUM(ActFinishQty) AS f, SUM(COALESCE(QTY_CHECK_PASSED, 0)) AS p, "
                                            "SUM(COALESCE(QTY_CONCESSION, 0)) AS k, SUM(COALESCE(ReclaimNum, 0)) AS r, "
                                            "SUM(COALESCE(QtyChkErr, 0) + COALESCE(QtyChkErrSelf, 0)) AS e, "
                                            "SUM(COALESCE(ScrapNum, 0)) AS m, SUM(COALESCE(QYT_ErrOther, 0)) AS o "
                                            "FROM (%2) x GROUP BY TechCODE, %1 ORDER BY 1, 2")
                                 .arg(conn.dialect().dateOnly(QStringLiteral("CREATION_DATE")), from.select),
                             from.values);
    while (q.next()) {
        OperationSums s;
        s.finished = q.number(QStringLiteral("f"));
        s.passed = q.number(QStringLiteral("p"));
        s.concession = q.number(QStringLiteral("k"));
        s.rework = q.number(QStringLiteral("r"));
        s.workScrap = q.number(QStringLiteral("e"));
        s.materialScrap = q.number(QStringLiteral("m"));
        s.other = q.number(QStringLiteral("o"));
        const OperationRates r = OperationTrendRates(s);
        SetRow(rows, {q.value(QStringLiteral("TechCODE")), DayOf(q.value(QStringLiteral("dy"))), s.finished, s.passed, s.concession,
                      s.rework, s.workScrap, s.materialScrap, s.other, r.pass, r.concession, r.rework, r.workScrap,
                      r.materialScrap, r.other});
    }
    return rows;
}

// ROW_NUMBER packs a three-part order into the single sort column ListOrder: operation, then time,
// then ID, which settles equal times. It is computed after the WHERE clause, so the numbers start
// at 1 for a single operation too.
ReportStatement OperationReports(const db::Dialect& dialect, const ReportPeriod& period, const QString& techCode)
{
    ReportStatement s{QStringLiteral("SELECT a.TechCODE, a.TechNAME, a.INV_ITEN_CODE, a.INV_ITEM_NAME, a.WIP_CODE, b.ID, "
                                     "b.OperatorManName, b.CREATION_DATE, b.ActFinishQty, b.QTY_CHECK_PASSED, b.QTY_CONCESSION, "
                                     "b.ReclaimNum, b.QtyChkErrSelf, b.QtyChkErr, b.ScrapNum, b.QYT_ErrOther, b.checkManName, "
                                     "b.checkComment, b.NdTechCheck, "
                                     "ROW_NUMBER() OVER (ORDER BY a.TechCODE, b.CREATION_DATE, b.ID) AS ListOrder "
                                     "FROM WIP_TECH_OPOR a JOIN WIP_TECH_OPOR_Detail b "
                                     "ON b.TECH_OPOR_ID = a.ID WHERE b.ActFinishQty > 0 AND ")
                          + ReportedIn(dialect),
                      {period.start(), period.end()}, QStringLiteral("ListOrder")};
    // A blank code means all operations. The condition can simply be appended because WHERE is the
    // last clause, and its value must come after the two period bounds to match the placeholder
    // order.
    if (!techCode.trimmed().isEmpty()) {
        s.select += QStringLiteral(" AND a.TechCODE = ?");
        s.values << techCode.trimmed();
    }
    return s;
}

// The caller binds the one value, the Main_id whose readings are wanted.
QString CompletionReadingsOfReport()
{
    return QStringLiteral("SELECT * FROM Qlt_Check_TechFNCH WHERE Main_id = ?");
}

} // namespace tarn::quality
