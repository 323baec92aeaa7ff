/*
 * Builds the SQL of the incoming-quality monitors and turns a variant, a receipt kind plus a desk,
 * into its codes, captions, limit and code lists. MonitorConditions makes the one WHERE clause
 * that MonitorList and MonitorTrend both append to MonitorFrom, so list and trend cover the same
 * inspections; its aliases a, b and c must match that text. Bound values travel beside the text in
 * the order of their '?' marks, so a condition and its value have to be added together.
 * MonitorEdits writes the desk's columns back, checking field name and length before the UPDATE.
 */
#include "quality/monitors/IncomingMonitor.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "quality/reports/QualityRates.h"
#include "shared/TSysParams.h"

namespace tarn::quality {

namespace {

QString L(const char* text)
{
    // The captions are UTF-8 bytes in the source; read as Latin-1, the Chinese text would be
    // garbled.
    return QString::fromUtf8(text);
}

// The base of every monitor's list: inspections c of the type with their received line b
// and its document a.
const char* const MonitorFrom = " FROM inv_material_transactions_main a JOIN inv_material_transactions_Detail b ON a.ID = b.doc_ID "
                                "JOIN Qlt_Check_inWH c ON b.ID = c.trans_Line_id";

} // namespace

QList<MonitorVariant> MonitorVariant::All()
{
    QList<MonitorVariant> all;
    // The three department desks come first, then the three manager desks in the same order of
    // kinds: six variants.
    for (bool manager : {false, true})
        for (ReceiptKind kind : {ReceiptKind::Purchase, ReceiptKind::Subcontract, ReceiptKind::Production})
            all << MonitorVariant{kind, manager};
    return all;
}

QString MonitorVariant::parentCode() const
{
    switch (kind) {
    case ReceiptKind::Purchase:
        return QStringLiteral("QINPOCTRL");
    case ReceiptKind::Subcontract:
        return QStringLiteral("QINSCCTRL");
    case ReceiptKind::Production:
        // Leaves the switch for the return below it, so that every path returns a code.
        break;
    }
    return QStringLiteral("QINWIPCTRL");
}

QString MonitorVariant::menuCode() const
{
    // The manager's code is the department's with a bare "A", such as QINSCCTRLA, while
    // className() adds "_A".
    return manager ? parentCode() + QLatin1Char('A') : parentCode();
}

QString MonitorVariant::className() const
{
    return QStringLiteral("Tfrm") + parentCode() + (manager ? QStringLiteral("_A") : QString());
}

QString MonitorVariant::title() const
{
    const QString base = kind == ReceiptKind::Purchase      ? L("采购检验监控")
                         : kind == ReceiptKind::Subcontract ? L("委外检验监控")
                                                            : L("生产检验监控");
    return manager ? base + L("（全部）") : base;
}

QString MonitorVariant::checkType() const
{
    // Compared with CHECK_TYPE of the inspections and, in MonitorDeliverers, with OPERATE_TYPE of
    // the receipt documents, so both columns have to hold the same three texts.
    return kind == ReceiptKind::Purchase ? QStringLiteral("PO") : kind == ReceiptKind::Subcontract ? QStringLiteral("SC") : QStringLiteral("WIP");
}

QString MonitorVariant::listCaption() const
{
    return kind == ReceiptKind::Purchase ? L("检验情况") : L("检验情况及处理");
}

QString MonitorVariant::trendCaption() const
{
    return kind == ReceiptKind::Purchase ? L("质量趋势") : L("特征值趋势");
}

QString MonitorVariant::sourceCaption() const
{
    return kind == ReceiptKind::Purchase      ? L("采购订单及相关送货信息")
           : kind == ReceiptKind::Subcontract ? L("外协订单及相关送货信息")
                                              : L("生产任务");
}

int MonitorVariant::limit(const TSysParams& params) const
{
    return kind == ReceiptKind::Purchase ? params.GetSys613030() : kind == ReceiptKind::Subcontract ? params.GetSys613035() : params.GetSys613040();
}

CodeTexts HandlingCodes(ReceiptKind kind)
{
    // A stored code has meaning only together with the kind: "6" is 退货 for a vendor's receipt but
    // 操作原因 for production.
    if (kind == ReceiptKind::Production)
        return {{QStringLiteral("2"), L("材料质量")}, {QStringLiteral("4"), L("设备故障")}, {QStringLiteral("6"), L("操作原因")},
                {QStringLiteral("8"), L("其他原因")}};
    return {{QStringLiteral("2"), L("换货")},     {QStringLiteral("4"), L("换货罚款")}, {QStringLiteral("6"), L("退货")},
            {QStringLiteral("8"), L("减少采购")}, {QStringLiteral("10"), L("停止采购")}, {QStringLiteral("12"), L("停止全部")}};
}

CodeTexts DemandCodes(ReceiptKind kind)
{
    // Not interchangeable with HandlingCodes: 减少采购 is "6" here and "8" there.
    if (kind == ReceiptKind::Production)
        return {{QStringLiteral("2"), L("详细调查")}, {QStringLiteral("4"), L("协调解决")}, {QStringLiteral("6"), L("处理人员")},
                {QStringLiteral("8"), L("其他")}};
    return {{QStringLiteral("2"), L("调查原因")}, {QStringLiteral("4"), L("协调解决")}, {QStringLiteral("6"), L("减少采购")},
            {QStringLiteral("8"), L("换供应商")}};
}

QString MonitorSearchColumnOf(const QString& clicked)
{
    // Matches in any case but returns the spelling of this list, so "map_no" becomes "MAP_NO";
    // MonitorConditions relies on that exact spelling.
    for (const char* column : {"INV_ITEM_NAME", "MAP_NO", "MRP_PLAN_CODE"})
        if (clicked.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(column);
    return QStringLiteral("INV_ITEM_CODE");
}

MonitorStatement MonitorConditions(db::Connection& conn, const MonitorVariant& variant, const MonitorFilter& filter)
{
    // The end is exclusive at midnight of the following day: with 31 March as the last date the
    // bound is 1 April 00:00, so a check at 23:59:59 on the 31st still counts.
    MonitorStatement s{QStringLiteral(" WHERE c.CHECK_TYPE = ? AND c.CHECK_TIME >= ? AND c.CHECK_TIME < ?"),
                       {variant.checkType(), QDateTime(filter.from, QTime(0, 0)), QDateTime(filter.to.addDays(1), QTime(0, 0))}};
    const QString deliverer = planning::CodeOfChoice(filter.deliverer);
    if (!deliverer.isEmpty()) {
        s.select += QStringLiteral(" AND a.VENDOR_CODE = ?");
        s.values << deliverer;
    }
    // Production has no text search, so a text in the filter is ignored for it; its item condition
    // below takes that place.
    if (variant.kind != ReceiptKind::Production && !filter.searchText.trimmed().isEmpty()) {
        // The column name becomes part of the SQL text and cannot be bound, so it has to be one
        // that MonitorSearchColumnOf returns unchanged; even "map_no" is refused. The test must
        // stay ahead of the concatenation.
        if (MonitorSearchColumnOf(filter.searchColumn) != filter.searchColumn)
            throw db::DbError(QStringLiteral("the monitors do not search %1").arg(filter.searchColumn));
        // The text anywhere in the column, as typed (a quote is only a character).
        s.select += QStringLiteral(" AND %1 > 0")
                        .arg(conn.dialect().textPosition(QStringLiteral("c.") + filter.searchColumn, QStringLiteral("?")));
        s.values << filter.searchText.trimmed();
    }
    const QString item = planning::CodeOfChoice(filter.itemCode);
    if (variant.kind == ReceiptKind::Production && !item.isEmpty()) {
        s.select += QStringLiteral(" AND c.INV_ITEM_CODE = ?");
        s.values << item;
    }
    return s;
}

MonitorStatement MonitorList(db::Connection& conn, const MonitorVariant& variant, const MonitorFilter& filter)
{
    // The pass rate: 100 × (N − W − B) / N, 0 without a sampled quantity; the purchase monitor
    // rounds it to two decimals as the database rounds.
    QString rate = QStringLiteral("CASE WHEN c.NUM_CHECK > 0 THEN 100.0 * (c.NUM_CHECK - COALESCE(c.NUM_ReWork, 0) - "
                                  "COALESCE(c.NUM_blank_out, 0)) / c.NUM_CHECK ELSE 0 END");
    // Of 9 checked with 2 reworked, 7 pass: purchase lists 77.78, the other kinds the unrounded
    // 77.777... The colour is judged on this value, so against a limit of 95 a purchase rate of
    // 94.996 counts as 95.00 and stays uncoloured.
    if (variant.roundsRate())
        rate = QStringLiteral("ROUND(CAST(%1 AS NUMERIC), 2)").arg(rate);
    const MonitorStatement where = MonitorConditions(conn, variant, filter);
    // The select list holds no '?', so the values of the conditions can be passed on as they are;
    // a mark added here would shift all of them. c.* brings the ID and the columns the desks edit.
    return {QStringLiteral("SELECT a.VENDOR_CODE AS SendVendorCode, a.vendor_name AS SendVendorName, b.SOURCE_LINE_ID, "
                           "b.Trans_QUANTITY, b.QTY_ACCEPT, c.*, c.NUM_CHECK - COALESCE(c.NUM_ReWork, 0) - "
                           "COALESCE(c.NUM_blank_out, 0) AS passQty, CAST(%1 AS DOUBLE PRECISION) AS PassNum")
                    .arg(rate)
                + QString::fromLatin1(MonitorFrom) + where.select,
            where.values};
}

QColor MonitorRowColour(double passRate, int limit, const QString& handlingType)
{
    // A rate equal to the limit is not coloured: at a limit of 95, 95.0 stays plain and 94.9 is
    // marked. An inspection without a sampled quantity has rate 0 and is therefore marked under
    // any limit above 0.
    if (!(passRate < limit))
        return {};
    return handlingType.trimmed().isEmpty() ? QColor(Qt::red) : QColor(Qt::blue);
}

QStringList MonitorDeliverers(db::Connection& conn, const MonitorVariant& variant)
{
    QStringList entries;
    // Grouping by code gives one entry per deliverer even when its documents carry different
    // names; MAX picks one of them.
    db::Query q = conn.query(QStringLiteral("SELECT a.VENDOR_CODE, MAX(a.vendor_name) FROM inv_material_transactions_main a "
                                            "WHERE a.OPERATE_TYPE = ? AND a.VENDOR_CODE IS NOT NULL AND a.VENDOR_CODE <> '' "
                                            "GROUP BY a.VENDOR_CODE ORDER BY 1"),
                             {variant.checkType()});
    while (q.next())
        entries << (variant.kind == ReceiptKind::Production ? q.value(0).toString()
                                                              : q.value(0).toString() + QStringLiteral("__") + q.value(1).toString());
    return entries;
}

QStringList MonitorItems(db::Connection& conn, const MonitorVariant& variant)
{
    QStringList entries;
    // Not bound to the period of the filter: items of all inspections of the type are offered. An
    // item without a name gives an entry ending in "__".
    db::Query q = conn.query(QStringLiteral("SELECT INV_ITEM_CODE, MAX(INV_ITEM_NAME) FROM Qlt_Check_inWH WHERE CHECK_TYPE = ? "
                                            "AND INV_ITEM_CODE IS NOT NULL GROUP BY INV_ITEM_CODE ORDER BY 1"),
                             {variant.checkType()});
    while (q.next())
        entries << q.value(0).toString() + QStringLiteral("__") + q.value(1).toString();
    return entries;
}

QString ReadingsOfInspection()
{
    return QStringLiteral("SELECT * FROM Qlt_Check_inWH_detail WHERE MAIN_ID = ?");
}

QString SourceOfInspection(ReceiptKind kind)
{
    // SOURCE_LINE_ID points into a different table for each kind. The purchase and subcontract
    // statements return the same column names, which lets the desk show both with one column list.
    switch (kind) {
    case ReceiptKind::Purchase:
        return QStringLiteral("SELECT l.ID, h.PO_CODE, h.VENDOR_NAME, h.VENDOR_CONTACTOR, l.VENDOR_ITEM_CODE, l.VENDOR_ITEM_NAME, "
                              "l.QUANTITY_COMMITTED, l.QTY_RECEIVED, l.QTY_ACCEPT, l.PR_CODE FROM PO_LINE_ALL l "
                              "JOIN PO_HEADERS_ALL h ON h.ID = l.HEADER_ID WHERE l.ID = ?");
    case ReceiptKind::Subcontract:
        return QStringLiteral("SELECT l.ID, h.PO_CODE, h.VENDOR_NAME, h.VENDOR_CONTACTOR, l.VENDOR_ITEM_CODE, l.VENDOR_ITEM_NAME, "
                              "l.QUANTITY_COMMITTED, l.QTY_RECEIVED, l.QTY_ACCEPT, l.PR_CODE FROM SC_LINE_ALL l "
                              "JOIN SC_HEADERS_ALL h ON h.ID = l.HEADER_ID WHERE l.ID = ?");
    case ReceiptKind::Production:
        break;
    }
    return QStringLiteral("SELECT ID, WIP_CODE, POR, QTY_RECEIVED, QTY_ACCEPT, DATE_PLAN_START, DATE_PLAN_END, EditDept "
                          "FROM WIP_Main WHERE ID = ?");
}

MonitorEdits::MonitorEdits(MonitorVariant variant, QString operatorName) : variant_(variant), operator_(std::move(operatorName))
{
}

QString MonitorEdits::stamp(db::Connection& conn) const
{
    // Both branches hold exactly one '?', for the operator, because the writers bind the value,
    // then the operator, then the keys. Emptying DutyMoniType turns a blue row red again until the
    // department enters a new handling.
    if (variant_.manager)
        return QStringLiteral("DutyMoniType = '', AuditAskOp = ?, AuditAskTime = %1").arg(conn.dialect().now());
    return QStringLiteral("DutyMoniOp = ?, DutyMoniTime = %1").arg(conn.dialect().now());
}

void MonitorEdits::check(db::Connection& conn, const QString& field, const QVariant& value) const
{
    // A desk may write only its own type and comment columns; any other name throws before an
    // UPDATE is built.
    if (field.compare(variant_.typeField(), Qt::CaseInsensitive) != 0 && field.compare(variant_.commentField(), Qt::CaseInsensitive) != 0)
        throw db::DbError(QStringLiteral("Qlt_Check_inWH.%1 is not written by this monitor").arg(field));
    // Reports a text that is too long before the database sees it.
    if (const auto tooLong = conn.columnFacts().firstTooLong(table(), {{field, value}}))
        throw db::ValueTooLong(table(), *tooLong);
}

void MonitorEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value)
{
    check(conn, field, value);
    conn.exec(QStringLiteral("UPDATE Qlt_Check_inWH SET %1 = ?, %2 WHERE ID = ?").arg(db::CheckIdentifier(field), stamp(conn)),
              {value, operator_, key});
}

int MonitorEdits::writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value)
{
    check(conn, field, value);
    // One statement stamps all the selected rows alike. The keys' values come last, since IN
    // stands after the value and the stamp.
    return conn.exec(QStringLiteral("UPDATE Qlt_Check_inWH SET %1 = ?, %2 WHERE ID IN (%3)")
                         .arg(db::CheckIdentifier(field), stamp(conn), rows.listedKeys()),
                     QVariantList{value, operator_} + rows.values);
}

QList<ReadingPoint> MonitorTrend(db::Connection& conn, const MonitorVariant& variant, const MonitorFilter& filter, const QString& code)
{
    QList<ReadingPoint> points;
    // Without a characteristic there is nothing to group, so no query runs.
    if (code.isEmpty())
        return points;
    const MonitorStatement where = MonitorConditions(conn, variant, filter);
    QStringList sum, count;
    // A stored 0 counts as not measured: values 10, 0, null, 12, null give total 22 and readings
    // 2, a mean of 11.
    for (int i = 1; i <= 5; ++i) {
        sum << QStringLiteral("COALESCE(d.VALUE%1, 0)").arg(i);
        count << QStringLiteral("CASE WHEN d.VALUE%1 IS NOT NULL AND d.VALUE%1 <> 0 THEN 1 ELSE 0 END").arg(i);
    }
    const QString day = conn.dialect().dateOnly(QStringLiteral("c.CHECK_TIME"));
    // The conditions begin with their own WHERE, so the test on d.CODE continues that clause and
    // its value has to be bound last. The day expression is used again in GROUP BY, which yields
    // one row per day.
    db::Query q = conn.query(QStringLiteral("SELECT d.CODE, %1 AS dy, SUM(%2) AS total, SUM(%3) AS readings%4 "
                                            "JOIN Qlt_Check_inWH_detail d ON d.MAIN_ID = c.ID%5 AND d.CODE = ? "
                                            "GROUP BY d.CODE, %1 ORDER BY 2")
                                 .arg(day, sum.join(QStringLiteral(" + ")), count.join(QStringLiteral(" + ")),
                                      QString::fromLatin1(MonitorFrom), where.select),
                             where.values + QVariantList{code});
    // A day whose values are all null or zero still becomes a point, with a count of 0 passed to
    // ReadingMean.
    while (q.next())
        points << ReadingPoint{q.value(0).toString(), db::ToDateTime(q.value(QStringLiteral("dy"))).date(),
                             ReadingMean(q.number(QStringLiteral("total")), q.value(QStringLiteral("readings")).toInt())};
    return points;
}

} // namespace tarn::quality
