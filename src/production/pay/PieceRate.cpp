/*
 * Composes the SQL for piece-rate pay over the completion records in WIP_TECH_OPOR_Detail, joined
 * to their operation lines; nothing is executed here. Records and Repairs share a column list and
 * the filter of PayScope, while Summary takes the period alone and aggregates per operator.
 * Conditions and bound values are gathered in one BoundConditions object, so the placeholders in
 * where() and the list from values() belong together.
 */
#include "production/pay/PieceRate.h"
#include "platform/ui/BoundConditions.h"

namespace tarn::production {

namespace {

// The record's own columns and its line's, as both record pages show them.
const char* const PayRecordColumns =
    "d.id, d.OperatorManCode, d.OperatorManName, l.INV_ITEN_CODE, l.INV_ITEM_NAME, l.TechCODE, l.TechNAME, "
    "d.ActFinishQty, d.QtyChkErrSelf, d.QTY_SEND_CHECK, d.QTY_CHECK_PASSED, d.QTY_CONCESSION, d.ReclaimNum, d.QtyChkErr, "
    "d.ScrapNum, d.UNIT_PRICE, l.Equip_CODE, l.Equip_NAME, d.ActStart_time, d.ActEnd_time, d.CREATION_DATE";

// Relies on the aliases d for the completion record and l for its operation line, so a statement
// using this filter must define both.
ui::BoundConditions PayScope(const PayFilter& f)
{
    ui::BoundConditions c;
    c.dateRange(QStringLiteral("d.ActEnd_time"), f.from, f.to);
    c.startsWith(QStringLiteral("d.OperatorManCode"), f.operatorCode.trimmed());
    c.contains({QStringLiteral("l.TechCODE")}, f.operationCode.trimmed());
    return c;
}

QString PeriodText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

BoundQuery PieceRate::Summary(const QDate& from, const QDate& to)
{
    ui::BoundConditions c;
    c.dateRange(QStringLiteral("d.ActEnd_time"), from, to);
    // The routing operation is looked for, not joined: a routing listing a step twice must
    // not count a record twice.
    c.add(QStringLiteral("EXISTS (SELECT 1 FROM inv_items i JOIN BOM_PDT_items_Technics r ON r.BOM_PDT_ID = i.bom_id "
                         "WHERE i.id = l.INV_ITEM_ID AND r.CODE = l.TechCODE AND r.SN_NUM = l.TECH_SN_NUM)"));
    const QString done = QStringLiteral("COALESCE(d.ActFinishQty, 0)");
    const QString price = QStringLiteral("COALESCE(d.UNIT_PRICE, 0)");
    // Scrap_Rate is a percentage: 100 finished at a rate of 2 allow a loss of 2. Dividing by 100.0
    // rather than 100 keeps the fraction when the operands are whole numbers.
    const QString allowed = QStringLiteral("(%1 * COALESCE(l.Scrap_Rate, 0) / 100.0)").arg(done);
    const QString loss = QStringLiteral("(COALESCE(d.QtyChkErr, 0) + COALESCE(d.QtyChkErrSelf, 0))");
    // The CASE sits inside SUM, so a record below its allowance cannot offset another's excess.
    // With 100 finished, a rate of 2, a loss of 5 and a compensation of 10, the record adds (5 -
    // 2) * 10 = 30 to ndPay; with a loss of 2 it adds 0. No ORDER BY is included, which leaves the
    // caller free to append one.
    return {QStringLiteral("SELECT d.OperatorManCode, d.OperatorManName, SUM(%1) AS doall, SUM(%1 * %2) AS AllMoney, "
                           "SUM(COALESCE(d.QTY_CHECK_PASSED, 0)) AS QTY_CHECK_PASSED, "
                           "SUM(COALESCE(d.QTY_CHECK_PASSED, 0) * %2) AS passMny, "
                           "SUM(COALESCE(d.QTY_CONCESSION, 0)) AS QTY_CONCESSION, "
                           "SUM(COALESCE(d.QTY_CONCESSION, 0) * %2) AS ConPassMny, SUM(%3) AS heErrQty, "
                           "ROUND(CAST(SUM(%4) AS NUMERIC), 3) AS actErrQty, "
                           "ROUND(CAST(SUM(CASE WHEN %4 <= %3 THEN 0 ELSE (%4 - %3) * COALESCE(l.Single_Compensate, 0) END) "
                           "AS NUMERIC), 3) AS ndPay "
                           "FROM WIP_TECH_OPOR_Detail d JOIN WIP_LINES l ON l.ID = d.WIP_LINE_ID")
                    .arg(done, price, allowed, loss)
                + c.where() + QStringLiteral(" GROUP BY d.OperatorManCode, d.OperatorManName"),
            c.values()};
}

BoundQuery PieceRate::Records(const PayFilter& filter)
{
    const ui::BoundConditions c = PayScope(filter);
    // The ticket join matches on the line as well as the ID, so a record whose ticket belongs to a
    // different line is left out. In PriceChanged a missing price counts as 0, so null against 0
    // is no difference, while null against 1.5 is.
    return {QStringLiteral("SELECT ") + QLatin1String(PayRecordColumns)
                + QStringLiteral(", l.Scrap_Rate, l.Single_Compensate, l.TECH_UNIT_PRICE AS techUnitPirce, "
                                 "CASE WHEN COALESCE(d.UNIT_PRICE, 0) <> COALESCE(l.TECH_UNIT_PRICE, 0) THEN 1 ELSE 0 END "
                                 "AS PriceChanged FROM WIP_TECH_OPOR_Detail d JOIN WIP_LINES l ON l.ID = d.WIP_LINE_ID "
                                 "JOIN WIP_TECH_OPOR t ON t.ID = d.TECH_OPOR_ID AND t.WIP_LINE_ID = d.WIP_LINE_ID")
                + c.where(),
            c.values()};
}

BoundQuery PieceRate::Repairs(const PayFilter& filter)
{
    ui::BoundConditions c = PayScope(filter);
    // The alias m comes from the WIP_Main join below, which Records does not have; that is why
    // this condition is added here and not in PayScope.
    c.add(QStringLiteral("m.SOURCE_TYPE = 'HAND'"));
    return {QStringLiteral("SELECT ") + QLatin1String(PayRecordColumns)
                + QStringLiteral(" FROM WIP_TECH_OPOR_Detail d JOIN WIP_LINES l ON l.ID = d.WIP_LINE_ID "
                                 "JOIN WIP_Main m ON m.id = l.MAIN_ID")
                + c.where(),
            c.values()};
}

QString PieceRate::SummaryTitle(const QDate& from, const QDate& to)
{
    return QStringLiteral("员工计件工资汇总--日期从") + PeriodText(from) + QStringLiteral(" 至 ") + PeriodText(to);
}

QString PieceRate::RecordsTitle(const QDate& from, const QDate& to)
{
    return QStringLiteral("计件工资明细--日期从") + PeriodText(from) + QStringLiteral(" --") + PeriodText(to);
}

} // namespace tarn::production
