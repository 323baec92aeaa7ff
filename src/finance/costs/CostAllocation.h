// Period overheads allocated by money share onto the purchase lines, subcontract lines and
// work orders of their period. Each CostShareList row is allocated in one transaction that
// first marks it allocated, so a row is never allocated twice and a failure raises nothing.
#pragma once
#include <QDateTime>
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::finance {

class CostAllocation {
public:
    enum class Target { WorkOrders, Subcontract, Purchase };
    struct Bases {
        double workOrders = 0;
        double subcontract = 0;
        double purchase = 0;
    };
    // A new row as the operator typed it; the percents are text so that a non-number is told.
    struct NewRow {
        QString money;
        QString shareType;
        QDateTime begin, end;
        bool wip = true, sc = false, po = false;
        QString wipPercent, scPercent, poPercent;
    };
    enum class Cancel { Deleted, NotFound, Allocated };
    struct RunResult {
        bool locked = true;   // false: another computer (holder) runs costing
        QString holder;
        int allocated = 0;    // rows marked allocated by this run
        QString error;        // the database error that stopped the run
    };

    explicit CostAllocation(TdmUpdata& dm) : dm_(dm) {}

    // Whole months around the dates: the first moment of b's month, the last of e's.
    static QDateTime MonthStart(const QDate& day);
    static QDateTime MonthEnd(const QDate& day);
    // The month before the session date's month.
    void DefaultPeriod(QDateTime& begin, QDateTime& end) const;

    double Base(Target target, const QDateTime& begin, const QDateTime& end);
    Bases AllBases(const QDateTime& begin, const QDateTime& end);

    // The message key of the first failing save check, empty when the row may be stored.
    static QString Check(const NewRow& row, const Bases& bases);
    // Stores a checked row (not yet allocated); returns its id.
    int Store(const NewRow& row);
    Cancel Remove(int id);

    // Allocates one row; false when it was allocated already. Raises DbError on failure,
    // leaving the row unallocated and no document changed.
    bool AllocateRow(int id);
    // Allocates every unallocated row, each in its own transaction, under the run lock.
    RunResult AllocateAll();

    // Stock lines without a positive unit conversion factor get 1.
    int RepairUnitFactors();

private:
    TdmUpdata& dm_;
};

} // namespace tarn::finance
