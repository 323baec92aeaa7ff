// The demand and supply of the buckets of an MRP run: the independent demand loaded into day
// buckets, open supply and per-line stock taken by the buckets that need them, merged lists of
// sales-order lines, and the confirmed supply (MrpAffirmQty) the run books on purchase lines,
// subcontract lines, work orders and stock locations.
//
// Every figure is read once per run by one set query per data set and consumed in memory;
// the confirmed quantities are written back in one pass at the end of the run. Every
// operation works on the connection it is handed (the worker's of the long run).
#pragma once
#include "shared/TdmUpdata.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <vector>

namespace tarn::db { class Connection; }

namespace tarn::planning {

class MrpBucketStore;

class MrpSupply {
public:
    // One line of a confirmed-supply data set (cdsWipAll, cdsSCAll, cdsPoAll, cdsInvAll).
    struct AffirmLine {
        int id = 0;
        int itemId = 0;
        QDateTime date;
        double splyQty = 0;
        double mrpAffirmQty = 0;
        double savedAffirmQty = 0; // as read or last written
    };
    // A confirmed-supply data set in order of item (and date): the table it is written back
    // to, its lines, the first line of each item and the position of the item last booked.
    struct AffirmSet {
        QString table;
        std::vector<AffirmLine> lines;
        QHash<int, int> firstOfItem;
        int position = -1;
        bool open = false;
        int Changed() const;
    };
    // The two used-up markers: one for the three supply data sets, one for the locations.
    struct Marker {
        int itemId = 0;
    };

    // `now`: the session date-time (the demand's days count from its date); `calendar` the
    // standard week and the exceptions of the top-level departments.
    MrpSupply(TdmUpdata& dm, const QDateTime& now);

    // Confirmed supply is booked (the run's box "confirm scheduled receipts").
    bool affirmSR = false;

    // The standard calendar; MrpStop when it has no working day at all.
    void SetCalendar(const TdmUpdata::WeekFlags& flags, const TdmUpdata::CalendarExceptions& exceptions);
    // Reads the standard calendar and the exceptions on the connection.
    void LoadCalendar(db::Connection& conn);

    // The independent demand of the next `days` days, and the past-due and today's demand on
    // the extraction day, into the store's buckets (one query); the store is then written.
    // Write errors reach the caller.
    void LoadIndepDemand(db::Connection& conn, MrpBucketStore& store, int days, const QDate& extractionDay,
                         bool write = true);

    // Open supply of the item taken by a need: the quantity taken.
    double ScheduledReceipts(db::Connection& conn, int itemId, const QString& sourceType, double need);
    // The same by the sales-order lines of `list`: `line` becomes the last line visited and
    // `list` the lines visited (when any).
    double ScheduledReceiptsBySoLine(db::Connection& conn, int itemId, int& line, const QString& sourceType,
                                     double need, QString& list);
    // Stock of the item on documents of the lines of `list`, each quantity counted once per run.
    double OnHandBySoLines(db::Connection& conn, int itemId, const QString& list);
    // The ids of b appended to a, each once; "0" only as a whole list.
    static QString MergeIdList(const QString& a, const QString& b);
    // The ids of a list; MrpStop (message frmMrp_Plan MSG_BadIdList) on an id that is not a number.
    QList<int> IdsOf(const QString& list) const;

    // Start of a run that books confirmed supply: zeroes the lines' confirmed quantities
    // when the newest order-management plan was submitted whole (the locations' always),
    // reads the four data sets and clears the markers. Inside the caller's transaction.
    void ResetAffirmQty(db::Connection& conn);
    void BookSupplyAffirm(const QString& sourceType, int itemId, double quantity);
    void BookStockAffirm(int itemId, double quantity);
    void BookAffirm(int itemId, Marker& marker, AffirmSet& set, double quantity);
    // End of the run: the changed confirmed quantities written back, inside the caller's
    // transaction. The number of lines written.
    int SaveAffirmQty(db::Connection& conn);

    // The data sets, as read (they open on first use).
    QHash<int, double> cdsSR_Tatal;
    QHash<QPair<int, int>, double> cdsSR_Tatal_SoL;
    QHash<QPair<int, int>, double> cdsItemLocQtyAll_sol;
    AffirmSet cdsWipAll;
    AffirmSet cdsSCAll;
    AffirmSet cdsPoAll;
    AffirmSet cdsInvAll;
    Marker supplyMarker;
    Marker stockMarker;

    void OpenSupplyTotals(db::Connection& conn);
    void OpenSupplyBySoLine(db::Connection& conn);
    void OpenStockBySoLine(db::Connection& conn);
    void OpenAffirmSets(db::Connection& conn);

private:
    void OpenAffirm(db::Connection& conn, AffirmSet& set, const QString& sql);
    QDate PlaceDemandDay(const QDate& due) const;

    TdmUpdata& dm_;
    QDateTime now_;
    TdmUpdata::WeekFlags flags_;
    TdmUpdata::CalendarExceptions exceptions_;
    bool calendarSet_ = false;
    bool totalsOpen_ = false;
    bool bySoLineOpen_ = false;
    bool stockBySoLineOpen_ = false;
};

} // namespace tarn::planning
