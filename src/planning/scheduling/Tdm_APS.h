// The data module of the finite-capacity scheduler: the state of one scheduling run, the run
// lock, the calendars that turn working hours into a planned start and end on an equipment,
// and the process load that order-line promise estimates book. One per program start, made
// by the client program.
#pragma once
#include "planning/scheduling/ApsCalendar.h"
#include "planning/scheduling/ApsChoice.h"
#include "planning/scheduling/ApsOrderLoad.h"
#include "shared/TdmUpdata.h"
#include <functional>
#include <memory>
#include <vector>

namespace tarn::planning {

class Tdm_APS {
public:
    static constexpr const char* Section = "dm_APS";
    static constexpr const char* MrpSection = "frmMrp_Plan";
    static constexpr int RunLockRow = 5101;
    static constexpr int LogPrepared = 10106;
    static constexpr int LogNoCalendar = 10112;
    static constexpr int LogNoShift = 31;

    explicit Tdm_APS(TdmUpdata& dm);
    ~Tdm_APS();

    // --- The run -----------------------------------------------------------------------------
    // The state of a run: the latest MRP run, the standard calendar, the session date, the code
    // rules (kinds 1, 6, 2, 3), the earliest requisition date. false after the
    // message of a missing code rule (the preparation stops there).
    bool PrepareRun();
    // The same on `c` (the run's own connection) without showing anything: each message goes
    // to `say` (section, key); a missing code rule ends it with false. The operation log
    // entry of the preparation is left to the caller.
    bool PrepareRun(db::Connection& c, const std::function<void(const char* section, const char* key)>& say);
    // Deletes the proposal work orders (CUR_State '00' or '01') and their lines.
    void DeleteProposals();
    // Takes the run lock (0 -> 1 in one statement): false when another run holds it.
    bool TakeRunLock();
    void ReleaseRunLock();

    int MrpMainId() const { return mrpMainId_; }
    bool MrpHasExecutablePlans() const { return mrpHasChangeOther_; }
    const TdmUpdata::WeekFlags& StdWeekFlags() const { return stdFlags_; }
    int StdDeptId() const { return stdDept_; }
    double StdDayWorkHours() const { return stdDayWorkHours_; }
    QDate RunDate() const { return runDate_; }
    QDateTime EarliestRequisition() const { return earliestRequisition_; }
    const QString& WipCodePrefix() const { return wipPrefix_; }
    const QString& LineCodePrefix() const { return linePrefix_; }
    int WipCodeWidth() const { return wipWidth_; }
    int LineCodeWidth() const { return lineWidth_; }
    // Where the equipment choice reports: MSG24 and the flow line to the local log, MSG27
    // shown and logged with code 10112.
    ApsChoiceReport ChoiceReport();

    // --- Calendars -----------------------------------------------------------------------------
    // Makes the equipment's calendar current: its cached calendar, else the first department up
    // its chain with a calendar valid now (cached on the equipment); none: MSG28 and log 10112,
    // and every walk fails. The shifts, and the exceptions of the department chain and of the
    // equipment.
    void LoadEquipCalendar(int equipId);
    // The same on the caller's connection (a worker's); with `problems` the messages are
    // collected there instead of shown and logged.
    void LoadEquipCalendar(db::Connection& conn, int equipId, QStringList* problems = nullptr);
    const ApsCalendar& CurrentCalendar() const { return calendar_; }
    // Fits hours onto the current calendar from `from`. false when it gives no slot (a working
    // weekday without shifts shows MSG03, no shift on the start weekday MSG29 and log 31).
    // A working weekday without shifts on the way to the first day throws std::runtime_error
    // with the text of MSG03 (the caller's operation ends).
    bool WalkCalendar(double hours, const QDateTime& from, QDateTime& start, QDateTime& end);
    // The date moved back by working days of the standard calendar.
    QDate SubtractStdWorkDays(int days, const QDate& date);

    // --- Order-line load --------------------------------------------------------------------
    // false after MSG11 when no standard calendar is valid now.
    bool LoadStdDayHours();
    void LoadTechCapacity();
    // Books the line's load (see ApsOrderLoad::Book); the day after the last booked day, or an
    // invalid date for a node not made in house. ApsLoadError for a process without capacity.
    QDate CalcOrderLineTechLoad(db::Connection& conn, int lineId, int node, bool made, const QDateTime& start,
                                double quantity);
    // Removes the line's booked load, inside the caller's transaction.
    void SaveOrderLineTechLoad(db::Connection& conn, int lineId);
    void ClearOrderLineTechLoad(db::Connection& conn, int lineId) { SaveOrderLineTechLoad(conn, lineId); }
    // Deletes the line's unreleased work orders and the orphan operation lines.
    void DeleteOrderLineWip(db::Connection& conn, int lineId);
    // The equipment's calendar, then the walk.
    bool CalcEquipWorkSpan(int equipId, double hours, const QDateTime& from, QDateTime& start, QDateTime& end);
    // The text of a refused booking (MSG40 of dm_APS and the process).
    QString LoadErrorText(const ApsLoadError& e) const;

    // --- Need per sales-order line ---------------------------------------------------------------
    // qrySolWipNdQty: one row per item of the kind ('WIP', 'SC') and sales-order line with MRP
    // demand, ordered by item and line, only where the line's actual need is above 0
    // (Tdm_APS_SolWipNeed.cpp).
    struct SolWipNeed {
        int itemId = 0;
        int soLineId = 0;
        double actnd = 0;
    };
    static std::vector<SolWipNeed> qrySolWipNdQty(db::Connection& conn, const QString& itemKind);

    TdmUpdata& Dm() { return dm_; }

private:
    ApsOrderLoad& Load(db::Connection& conn);

    TdmUpdata& dm_;
    ApsCalendar calendar_;
    std::unique_ptr<ApsOrderLoad> load_;
    db::Connection* loadConn_ = nullptr;
    std::array<double, 7> dayHours_{};
    QHash<QString, double> techQty_;
    bool techLoaded_ = false;
    int mrpMainId_ = 0;
    bool mrpHasChangeOther_ = false;
    TdmUpdata::WeekFlags stdFlags_{};
    bool stdFlagsLoaded_ = false;
    int stdDept_ = 0;
    double stdDayWorkHours_ = 0;
    QDate runDate_;
    QString wipPrefix_, linePrefix_, rule2Prefix_, rule3Prefix_;
    int wipWidth_ = 0, lineWidth_ = 0, rule2Width_ = 0, rule3Width_ = 0;
    QDateTime earliestRequisition_;
};

} // namespace tarn::planning
