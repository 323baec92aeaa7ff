// The process load of order lines: the hours of a line's product structure booked per process
// and working day of the standard calendar into MPS_CRPCALCULA, each line's own share kept in
// OM_SoLnTech. Works on one connection and shows nothing, so each client or worker thread has
// its own. Bookings and removals are serialised by one lock (a table lock on PostgreSQL, the
// immediate write transaction on SQLite), and each day row changes by one conditional
// statement that never passes its CanGiveHour.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <array>
#include <stdexcept>
#include <vector>

namespace tarn::db { class Connection; }

namespace tarn::planning {

// A booking that cannot be made (a process without capacity); nothing of it stays.
class ApsLoadError : public std::runtime_error {
public:
    ApsLoadError(const QString& techCode, const QString& text)
        : std::runtime_error(text.toStdString()), techCode(techCode) {}
    QString techCode;
};

class ApsOrderLoad {
public:
    explicit ApsOrderLoad(db::Connection& conn);

    // The hours per weekday of the standard calendar valid at `now` (BEGIN_DATE <= now <
    // END_DATE, the highest ID): the WORKHOUR of its shifts per weekday, 0 for a weekday its
    // flags mark off. false (hours untouched) when there is none.
    bool LoadStdDayHours(const QDateTime& now);
    // Every process code with the sum of QUANTITY of its equipment rows, rounded.
    void LoadTechCapacity();
    // Books node `node` of line `lineId` (and its made components) from `start` for `quantity`
    // pieces, in one transaction (a savepoint of the caller's) under the booking lock; returns
    // the day after the last booked day, or an invalid date for a node not made in house.
    // `now` is the session date-time (a start before it books from the day after it).
    // Throws ApsLoadError for a process without capacity, db::DbError for the database.
    QDate Book(int lineId, int node, bool made, const QDateTime& start, double quantity, const QDateTime& now);
    // Takes the line's shares off the day rows (not below 0) and deletes them, inside the
    // caller's transaction, under the booking lock.
    void Remove(int lineId);
    // The booking lock, inside the connection's open transaction.
    static void Lock(db::Connection& conn);

    const std::array<double, 7>& DayHours() const { return dayHours_; }
    // Day hours and capacities as another load object has them (another connection).
    void CopySettings(const ApsOrderLoad& other)
    {
        dayHours_ = other.dayHours_;
        techQty_ = other.techQty_;
        techName_ = other.techName_;
    }
    double TechQty(const QString& code) const { return techQty_.value(code); }
    void SetTechQty(const QString& code, double qty) { techQty_[code] = qty; }

    // Seconds per piece of a routing time in its unit ("SEC/PCS", "MINUTE/PCS", "HOUR/PCS").
    static double SecondsPerPiece(double time, const QString& unit);

private:
    struct Child {
        int node = 0;
        bool made = false;
        double componentQty = 0, planningFactor = 0, yieldFactor = 0, productQty = 0, related = 0;
    };
    struct Operation {
        QString code;
        double seconds = 0;   // per piece
    };
    QDate BookNode(int lineId, int node, bool made, const QDateTime& start, double quantity, const QDateTime& now,
                   int depth);
    // Books `hours` of the process from `day` on; returns the day after the last booked day.
    QDate BookHours(int lineId, const QString& code, double hours, QDate day);
    const std::vector<Child>& Children(int node);
    const std::vector<Operation>& Operations(int node);

    db::Connection& conn_;
    std::array<double, 7> dayHours_{};
    QHash<QString, double> techQty_;
    QHash<QString, QString> techName_;
    QHash<int, std::vector<Child>> children_;
    QHash<int, std::vector<Operation>> operations_;
};

} // namespace tarn::planning
