// The master production schedule without a widget: a schedule made from the newest submitted
// order-management plan (its lines moved onto working days and lot-sized), released to the
// MRP, cancelled, and the old schedules purged. Creation, release and cancellation are one
// transaction each; every operation also runs on a connection of the caller's own.
#pragma once
#include "platform/db/DataSet.h"
#include "shared/TdmUpdata.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarn::db { class Connection; }

namespace tarn::planning {

class TMpsPlanData {
public:
    explicit TMpsPlanData(TdmUpdata& dm);

    // The day a plan line is scheduled on: `workingDay` is the latest working day on or before
    // its date; one not half a day after `now` goes to now + `sys302020` days, one less than
    // three days ahead to now + 3 days.
    static QDate ScheduleDay(const QDate& workingDay, const QDateTime& now, int sys302020);
    // Economic lots over one item's lines in ASKED_DATE order: `source` the demands, `plan`
    // the plan quantities changed in place; B the lot, S the safety stock, H the stock.
    static void LotSize(const std::vector<double>& source, std::vector<double>& plan, double lot, double safety,
                        double onHand);

    enum class Created { Done, Pending, NoPlan, NoWorkDay, CopyFailed };
    struct Creation {
        Created state = Created::Done;
        int scheduleId = 0;
        int lines = 0;
        // For the operator when not done; when done, the lines whose planned day names no day
        // (left where they were, MSG_UndatedLines), or empty.
        QString message;
    };
    // Creates a schedule of the newest submitted plan in one transaction: the schedule row,
    // its lines, the plan taken (one conditional update), dates on working days, economic
    // lots, the operation log. Refused while a schedule is not yet taken by an MRP run. Lines
    // that cannot be copied leave nothing written (CopyFailed, MSG03); other database errors
    // throw db::DbError (nothing written).
    Creation Create();
    Creation Create(db::Connection& conn);

    // The stock of every item of a schedule with an economic lot.
    static QHash<int, double> LoadOnHand(db::Connection& conn, int scheduleId);
    // Economic lots over the schedule's items with MPS_BEST_NUM > 0; the lines changed.
    int ApplyLotSizing(db::Connection& conn, int scheduleId);

    enum class Released { Done, AlreadyReleased, NoSchedule };
    // Releases the newest schedule to the MRP (log 10103, the MRP's work list raised).
    Released Release();
    Released Release(db::Connection& conn);

    enum class Cancelled { Done, Nothing };
    // Deletes every schedule not yet taken by an MRP run and reopens the newest plan.
    Cancelled Cancel();
    Cancelled Cancel(db::Connection& conn);

    // Keeps the newest schedule and the four keys before it; lines without schedule go.
    void Purge(int newestId);
    void Purge(db::Connection& conn, int newestId);

    int NewestId();
    // The week view of a schedule (Query2_): one row per item with its quantities due before
    // now + 1 day (Qty0), up to now + 7 days (Qty1) and in each following week (Qty2..Qty13),
    // measured from `now` (the database server's time).
    static void LoadWeekView(db::Connection& conn, db::DataSet& out, int scheduleId, const QDateTime& now);
    // The lines of a schedule for the detail export; `changedOnly`: lines whose quantity or
    // date differs from the demand.
    static void LoadLines(db::Connection& conn, db::DataSet& out, int scheduleId, bool changedOnly);
    // The standard calendar's week and department (Monday to Friday, department 0 when there
    // is none: then false).
    static bool LoadCalendar(TdmUpdata& dm, db::Connection& conn, TdmUpdata::WeekFlags& flags, int& deptId);
    // A week without a working day and without an extra working day offers nowhere to go.
    static bool HasWorkingDay(const TdmUpdata::WeekFlags& flags, const TdmUpdata::CalendarExceptions& exceptions);

private:
    void MoveOntoWorkingDays(db::Connection& conn, int scheduleId, const TdmUpdata::WeekFlags& flags,
                             const TdmUpdata::CalendarExceptions& exceptions, QStringList& undated);
    TdmUpdata& dm_;
};

} // namespace tarn::planning
