// The two reference costs of the items: the planned cost on the item master (purchased items
// from recent purchase prices, made and subcontracted items rolled up their product BOMs) and
// the yearly standard cost from last year's receipts, estimates and roll-up totals. Each run
// reads its rows once, computes in memory and writes in one transaction: a cancel, an error or a
// refused input leaves every price as it was.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>

namespace tarn {
class TdmUpdata;
namespace db {
class Connection;
}
} // namespace tarn

namespace tarn::finance {

// Purchase prices of the items over a window: per item the weighted average and the highest
// price of its purchase price set.
struct PriceSet {
    struct Price {
        double average = 0;
        double highest = 0;
    };
    QHash<int, Price> items;
    double average(int item) const { return items.value(item).average; }
    double highest(int item) const { return items.value(item).highest; }
};

// The allotment price of every item with allotments, read by one statement: the vendors' prices
// weighted by their shares, largest share first, up to 100 % (as TdmUpdata::GetAllotPrice).
QHash<int, double> AllotPrices(db::Connection& conn);

// Purchase price set of stock-in lines of 'PO' and 'OTHER' documents created in [from, to)
// (`fromExclusive`: (from, to)), one grouped statement.
PriceSet PurchasePrices(db::Connection& conn, const QDateTime& from, const QDateTime& to, bool fromExclusive = false);

class PlannedCostRun {
public:
    enum class Window { Month, Quarter, Year, MonthHighest };
    enum class Method { Material = 1, MaterialByFactor = 2, Full = 3 };
    struct Options {
        QString quotationFactor = QStringLiteral("1.0");
        bool allotWhenHigher = false;   // the allotment price when the computed one is below it
        Window window = Window::Quarter;
        Method method = Method::Material;
        QString costFactor = QStringLiteral("1.5");
    };
    struct Result {
        QString message;    // refusal or error, shown as it stands
        bool cancelled = false;
        int purchased = 0;  // purchased items priced
        int rolled = 0;     // made and subcontracted items costed
        bool ok() const { return message.isEmpty() && !cancelled; }
    };
    // Told how many of `total` steps are done; answers whether to go on.
    using Progress = std::function<bool(int done, int total)>;

    // The session date and the messages, taken on the window's thread so that the run may go
    // on a worker with the worker's connection.
    struct Session {
        QDateTime today;
        QString notNumber, belowOne, costFactor, loop;
    };
    static Session SessionOf(TdmUpdata& dm);
    PlannedCostRun(db::Connection& conn, Session session) : conn_(conn), s_(std::move(session)) {}
    PlannedCostRun(TdmUpdata& dm, db::Connection& conn) : PlannedCostRun(conn, SessionOf(dm)) {}
    // The message refusing the factors, empty when they are taken.
    QString Refusal(const Options& options) const;
    Result Run(const Options& options, const Progress& progress = {});
    // The BOM method parameter 806001 fixes (its value rounded up; 2, 3, else material only).
    static Method MethodOfParameter(double value);
    static int WindowDays(Window w);

private:
    db::Connection& conn_;
    Session s_;
};

class StandardCostRun {
public:
    struct Windows {
        int year = 0;                 // the rows' year (the session's year - 1)
        QDateTime lastFrom, lastTo;   // last year
        bool fallback = false;        // from April on: this year when last year has nothing
        QDateTime priceFrom, priceTo; // this year, for prices
        QDateTime costFrom, costTo;   // this year, for overheads
    };
    struct Result {
        QString message;
        bool cancelled = false;
        int rows = 0;
        bool ok() const { return message.isEmpty() && !cancelled; }
    };
    using Progress = PlannedCostRun::Progress;

    StandardCostRun(db::Connection& conn, const QDateTime& today) : conn_(conn), today_(today) {}
    StandardCostRun(TdmUpdata& dm, db::Connection& conn);
    static Windows WindowsOf(const QDateTime& sessionDate);
    // Whether rows of the year the run writes exist already (the run then asks to replace them).
    bool HasRowsOf(int year);
    // "大约需要 n 分钟": items / 300, halves to even, at least 1.
    static int MinutesFor(int items);
    int ItemCount();
    // Replaces the rows of the windows' year when `replace`, else adds to them.
    Result Run(bool replace, const Progress& progress = {});

private:
    db::Connection& conn_;
    QDateTime today_;
};

} // namespace tarn::finance
