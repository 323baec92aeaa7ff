// What the quality reports read: receipt inspections and operation reports of a period, their
// lists as statements and their per-day and per-group figures as rows whose rates come from
// QualityRates. A period runs from its first day 00:00 up to the day after its last, 00:00;
// "by day" groups by calendar date.
#pragma once
#include "platform/db/DataSet.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace tarn::db {
class Connection;
class Dialect;
} // namespace tarn::db

namespace tarn::quality {

struct ReportPeriod {
    QDate from;
    QDate to;
    QDateTime start() const { return QDateTime(from, QTime(0, 0)); }
    QDateTime end() const { return QDateTime(to.addDays(1), QTime(0, 0)); }
};

// One SELECT without ORDER BY and the values bound to its '?', in order, and the column of its
// rows that orders them in the list (then their ID; empty: by ID).
struct ReportStatement {
    QString select;
    QVariantList values;
    QString order = {};
};

// Daily report, receipt tabs ("PO", "SC", "WIP"): the inspections of the period by their time
// ("详细数据") and the period totals per day ("期间合计": ReportDay, PPM, passRate, LotPassRate, UnpassRate,
// NUM_SEND, NUM_CHECK, BadNum).
ReportStatement DailyReceiptDetails(const QString& checkType, const ReportPeriod& period);
db::DataSet DailyReceiptTotals(db::Connection& conn, const QString& checkType, const ReportPeriod& period);
// Daily report, process tab: the operation reports of the period with their ticket line, by
// their time, and per day the processed tatalCT and the passed PassCt (passed + concession). A
// report whose time is a text an older version kept lies in no period, here and below.
ReportStatement DailyProcessDetails(const db::Dialect& dialect, const ReportPeriod& period);
db::DataSet DailyProcessTotals(db::Connection& conn, const ReportPeriod& period);

// Production receipt inspections of the period with their work order's item (trend details,
// abnormality pages): key ID.
ReportStatement WipInspections(const ReportPeriod& period);
// Trend report per day: ReportDay, NUM_SEND, NUM_CHECK, bugNum, checkCount, passCount,
// lotPassRate, UnpassRate (the rates null when there is nothing to divide by).
db::DataSet TrendDays(db::Connection& conn, const ReportPeriod& period);

// Analysis report: production inspections of work orders with a responsible department,
// grouped by department and unit, by first reason, first defect or disposal method.
// Columns GroupCode, GroupName, UNIT_OF_ISSUE, NUM_SEND, NUM_CHECK, BadNum, LotPassRate,
// UnformRate, LastCheck; ordered by the group.
enum class AnalysisGroup { Department, Reason, Defect, Disposal };
db::DataSet AnalysisRows(db::Connection& conn, AnalysisGroup group, const ReportPeriod& period);

// Per-operation trend: per operation code and day over the reports with something processed
// (TechCODE, ReportDay, the sums ActFinishQty .. QYT_ErrOther and their rates pass_V,
// QTY_CONCESSION_V, ReclaimNum_V, QtyChkErr_V, ScrapNum_V, QYT_ErrOther_V); an empty
// operation code takes every operation.
db::DataSet OperationTrend(db::Connection& conn, const ReportPeriod& period, const QString& techCode);
// The reports themselves, by operation code and time (ListOrder).
ReportStatement OperationReports(const db::Dialect& dialect, const ReportPeriod& period, const QString& techCode);
// The completion inspection readings of one report ('?' = the report).
QString CompletionReadingsOfReport();

} // namespace tarn::quality
