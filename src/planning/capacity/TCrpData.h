// Capacity requirements without a widget: the load of each process in a date window (hours its
// equipment offer, hours open work orders occupy, hours the manufacturing requirements need),
// the re-timing of the requirements' operation lines, sending requirements and operations out
// to subcontractors and taking them back, the take-over of new processing demands into
// requirements with lines from the item's routing, and the constraints between requirements of
// parents and components. Every change is one transaction; the long ones also run on a
// connection of their own (a worker of the form's long run), with progress and cancel.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }
namespace tarn::ui { class RunContext; }

namespace tarn::planning {

// One process that some equipment can run, with its load in the window.
struct TechLoad {
    QString code, name, vendorCode, vendorName;
    double techQty = 0;    // 能力系数: equivalent machines
    double allHours = 0;   // 总工时
    double usedHours = 0;  // 已占用工时
    double freeHours = 0;  // 可用工时
    double needHours = 0;  // 需要工时
    double percent = 0;    // 负荷%
    // Red in the list: fewer free hours than needed.
    bool overloaded() const { return freeHours < needHours; }
};

// One day of the daily chart of a process.
struct DayLoad {
    QDate day;
    double capacity = 0;
    double load = 0;
};

// Timing terms of the requirement lines: working days per week and hours per day.
struct CrpTiming {
    int days = 5;
    int hours = 8;
    bool flow = false; // 302601: the next operation starts one piece-time later
    // An operation's hours for a quantity (already in pieces).
    static double Hours(double pieces, int sameNum, double seconds);
    // Calendar days that `hours` of work take.
    double Length(double hours) const { return hours / this->hours * 7.0 / days; }
    // Calendar days of one piece: its time plus the transfer time.
    double PieceTime(double seconds, double flowMinutes) const
    {
        return (seconds / 3600.0 + flowMinutes / 60.0) / hours * 7.0 / days;
    }
};

// A fractional number of days added to a date-time, to the second.
QDateTime AddDays(const QDateTime& at, double days);

class TCrpData {
public:
    explicit TCrpData(TdmUpdata& dm);

    // Days per week: 201025 with the box ticked, else 7; 0 becomes 5.
    static int DaysPerWeek(bool workDays, int sys201025);
    // Hours per day: 201026, 0 becomes 8.
    static int HoursPerDay(int sys201026);
    // The window from the start of the first day to the end (23:59:59.999) of the last.
    static QDateTime WindowStart(const QDate& first) { return QDateTime(first, QTime(0, 0)); }
    static QDateTime WindowEnd(const QDate& last) { return QDateTime(last, QTime(23, 59, 59, 999)); }
    // Hours of one machine in the window, rounded to whole hours.
    static double WindowHours(const QDate& first, const QDate& last, int daysPerWeek, int hoursPerDay);
    // New / Free x 100 to hundredths, 0 when nothing is free.
    static double LoadPercent(double need, double free);
    // The session's timing terms (201025 as stored, 201026, 302601).
    CrpTiming Timing() const;

    // The processes with equipment, by code, without their load (cdsTech).
    QList<TechLoad> Processes(db::Connection& conn);
    // Fills the load of every process for the window; windowHours as WindowHours gives.
    void CalcAllLoads(db::Connection& conn, QList<TechLoad>& techs, const QDate& first, const QDate& last,
                      double windowHours);
    // The same for one process (after its lines were sent out or taken back).
    void CalcTechLoad(db::Connection& conn, TechLoad& tech, const QDate& first, const QDate& last, double windowHours);
    // The days with load of one process: in-house requirement lines and open work-order hours.
    QList<DayLoad> DailyLoad(db::Connection& conn, const QString& code, double techQty);
    // The operation lines of open work orders with no planned start the load can count: none,
    // or a text an older version kept (SQLite) that compares as no day; each named with its
    // text (NamedText), for the form to say.
    static QStringList UndatedOrderLines(db::Connection& conn);

    // Re-times every requirement in one transaction (cancel: nothing changed).
    void RecalcAllRequisitions(db::Connection& conn, ui::RunContext* ctx = nullptr);
    // Re-times one requirement's lines and its due date, inside the caller's transaction.
    void RecalcRequisitionTimes(db::Connection& conn, int requisitionId, const CrpTiming& t);

    // What opening the form removes: requirements whose time has passed, and the lines and
    // constraints left without them. One transaction.
    void Purge(db::Connection& conn);

    // Sending a requirement out whole and taking it back.
    enum class SendOut { Done, NotFound, AlreadyOut, Listed, NotOut, Planned };
    // Whether the item has a quota of a vendor whose contract has not ended.
    bool HasValidQuota(int itemId);
    SendOut SendOutRequirement(int requisitionId);
    SendOut TakeBackRequirement(int requisitionId);
    // The processes of a requirement's lines (their load is recalculated after a change).
    QStringList ProcessesOf(int requisitionId);

    // Sending one operation out and taking it back.
    enum class LineOut { Done, NotFound, NoVendor, NoEquipment };
    LineOut SetLineOut(int lineId, bool out);
    // 外协加工小时 of the importance page: the text rounded up to whole hours.
    enum class HoursText { Ok, NotNumber, NotPositive };
    static HoursText ParseOutHours(const QString& text, int& hours);
    // Above a week the operator confirms first.
    static bool NeedsWeekConfirm(int hours) { return hours > 168; }
    void SetLineOutHours(int lineId, int hours);

    // Deletes a requirement with its lines and constraints, logged. One transaction.
    void DeleteRequirement(int requisitionId);
    // Deletes every requirement, line and constraint. One transaction.
    void DeleteAllLoad();

    // Takes the open new demands into requirements (replacing those of the same item when
    // replaceSame), then rebuilds the constraints. One transaction; a cancel changes nothing.
    struct TakeOverResult {
        int created = 0, replaced = 0, lines = 0, constraints = 0;
    };
    TakeOverResult TakeOver(db::Connection& conn, bool replaceSame, ui::RunContext* ctx = nullptr);
    // Rebuilds every constraint (parents and components, then through subcontracted
    // components) and moves the parents' times after their components; the caller's transaction.
    int BuildConstraints(db::Connection& conn);
    // The same in a transaction of its own on the module's connection (2.建立约束信息).
    int RebuildConstraints();

    // Possible constraints of a requirement: requirements of its item's components and of the
    // substitutes on its own sales line.
    struct Possible {
        int id = 0, itemId = 0;
        QString code, name;
        double qty = 0;
        QDateTime start, end;
    };
    QList<Possible> PossibleConstraints(db::Connection& conn, int requisitionId);
    // Adds a constraint unless the component requirement is already one (false then).
    bool AddConstraint(int requisitionId, int subRequisitionId);
    void DeleteConstraint(int requisitionId, int subRequisitionId);

    // Stored for a subcontract lead time in minutes: below one minute, two days.
    static int LeadMinutes(double fullLeadDays);

private:
    // The window's two bounds on an open work order's operation line, stored days alone.
    static QString OrderLineInWindow(db::Connection& conn);
    struct Item;
    struct Op;
    struct Req;
    struct Demand;
    struct TakeOverWork;
    Item LoadItem(db::Connection& conn, int itemId);
    const Item& ItemOf(TakeOverWork& w, int itemId);
    const QList<Op>& RoutingOf(TakeOverWork& w, int node);
    // One demand of a take-over: it replaces a requirement of its item now, or waits for
    // CreateRequisitionFromRouting once the keys of all new requirements are reserved.
    void AddProcessingTask(TakeOverWork& w, const Demand& d);
    void ReplaceRequisition(TakeOverWork& w, int requisitionId, const Demand& d, double pieces);
    void CreateRequisitionFromRouting(TakeOverWork& w, int requisitionId, int& lineKey, const Demand& d, double pieces,
                                      const QVariant& now, const QVariant& user);
    double PiecesFactor(db::Connection& conn, const QString& unitType, const QString& unit, bool pcsIsOne);
    void AddSubcontractConstraints(db::Connection& conn);

    TdmUpdata& dm_;
};

} // namespace tarn::planning
