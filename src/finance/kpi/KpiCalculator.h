// The monthly business KPIs, without widgets: which months of a KPI are due, their values from
// the business tables and the stored values of other KPIs, and storing them in KPI_Detail.
//
// A KPI is due when its recalculation flag is 'Y' or it was last computed before the current
// month. A plain run starts at the month of the last computation; a recalculation at the month
// of the KPI's earliest business date (nothing is written when that is empty or before day
// 10000), replacing every stored value once it completes. Months are half-open [first day,
// first day of the next month) and run up to the month before the session's; the current month
// is never computed. Each KPI reads its sources with one grouped statement over the whole
// range, and a KPI derived from others computes the due months of those first.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>

namespace tarn::db { class Connection; }

namespace tarn::finance {

struct KpiMonth {
    int year = 0;
    int month = 0;
    double value = 0;
    // The month label of the charts: year and two-digit month ("202403").
    QString label() const;
};

struct KpiRunResult {
    bool computed = false; // the KPI was due and its months were evaluated
    bool stopped = false;  // a guard stopped the run; the KPI stays due
    int stored = 0;        // values written by this KPI (not counting its bases)
    QString error;         // the database's error; the run changed nothing
    QStringList unread;    // the source rows whose day is a text that names none, which no month counts
    bool ok() const { return error.isEmpty(); }
};

class KpiCalculator {
public:
    // `today`: the session date-time, read once by the caller.
    KpiCalculator(db::Connection& conn, const QDateTime& today);

    // The 28 KPIs that have a definition; other rows of KPI_Main are only listed.
    static const QList<int>& Ids();
    static bool IsDefined(int id);
    // Two decimals, halves away from zero, the same on every database.
    static double RoundValue(double value);
    // Month index (year * 12 + month - 1) of a date, and the first day of an index.
    static int MonthIndex(const QDate& day);
    static QDate MonthStart(int index);

    // Computes the due months of a KPI (and of the KPIs it is derived from) in one transaction.
    // A failure rolls everything back and is returned; an undefined KPI computes nothing.
    KpiRunResult Compute(int id);
    // The stored value of a month, 0 when none.
    double StoredValue(int id, int year, int month);
    // The stored values from the month of `from` to the month of `to`, both inclusive, by month.
    QList<KpiMonth> Values(int id, const QDate& from, const QDate& to);
    // The values of the months [first, end) (month indexes) as a run would store them, read
    // from the sources (and for derived KPIs from the stored values of their bases) without
    // writing anything. A guard stops the list at the month before the one it refuses.
    std::map<int, double> Evaluate(int id, int first, int end, bool* stopped = nullptr);
    // The earliest business date a recalculation starts from (invalid when there is none).
    QDateTime StartDate(int id);
    // The rows of the KPI's sources whose day an older version kept as a text (SQLite), named
    // with their text: no month counts them, and the form says so.
    QStringList UnreadDays(int id);

private:
    struct Sums {
        double a = 0;
        double b = 0;
    };
    KpiRunResult ComputeOne(int id);
    // Runs a grouped statement whose first column is a month index, the next two figures.
    std::map<int, Sums> Grouped(const QString& sql, const QVariantList& values);
    // One '?'-free expression of the month index of a date expression.
    QString MonthOf(const QString& dateExpr) const;
    QString DaysBetween(const QString& fromExpr, const QString& toExpr) const;
    // `column comparison` over stored days alone, and a column within the range's months.
    QString Stored(const QString& column, const QString& comparison) const;
    QString InMonths(const QString& column) const;
    std::map<int, double> StoredOf(int id, int first, int end);
    QDateTime FirstBusinessDate(int id);

    db::Connection& conn_;
    QDateTime today_;
};

} // namespace tarn::finance
