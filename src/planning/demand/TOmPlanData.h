// The order-management plan without a widget: generation of a plan from the open demand
// (sales-order lines, forecasts, independent demands, person item requests), its submission
// to the master schedule, cancellation and the purge of old plans. Every operation is one
// transaction; generation and submission also run on a connection of their own (the worker of
// the form's long run), with progress and cancel.
#pragma once
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }
namespace tarn::ui { class RunContext; }

namespace tarn::planning {

// Tarnsys_state row that holds 1 while a generated plan waits for its MRP run.
inline constexpr int PlanPendingState = 3202;

class TOmPlanData {
public:
    explicit TOmPlanData(TdmUpdata& dm);

    // cbbPlanType: what generation takes besides independent demands and person requests.
    enum PlanType { AllDemand = 0, ForecastsOnly = 1, OrdersOnly = 2 };
    // At generation: a text that is no whole number counts as forecasts only.
    static int PlanTypeOf(const QString& text);
    // When the box is left: any text other than "0", "1", "2" becomes "0".
    static QString NormalisedPlanType(const QString& text);
    // Whole days before its due date at which a forecast lapses (201003), not below -5.
    static int ForecastLapseDays(int sys201003);
    // The add-on of a sales line with 201075 on: (factor - 1) x open rounded to whole units
    // (halves to even) when the factor exceeds 1, raised to the item's minimum add-on.
    static double Surplus(double factor, double minAddOn, double open);

    struct Generated {
        int planId = 0;     // 0: refused, a plan is pending (frmOm_Plan MSG01)
        int lines = 0;
        // The lines whose day an older version kept as a text that names none, each as
        // "order item \"text\"": planned with the text as it stands (frmOm_Plan MSG_UndatedLines).
        QStringList undated;
    };
    // Generates a plan in one transaction after taking the write lock: the plan row, its
    // lines (opState 'Y' when tickAll), the '已安排' stamps of independent demands, the
    // operation log and row 3202 := 1. Refused while the newest plan is not yet taken by a
    // master schedule. Throws db::DbError (then nothing is written).
    Generated Generate(const QString& planTypeText, bool tickAll);
    // The same on the caller's connection, its progress per line to ctx and a cancel there
    // rolling everything back; the session flag is left to the caller (it belongs to the
    // window's thread).
    Generated Generate(db::Connection& conn, const QString& planTypeText, bool tickAll, ui::RunContext* ctx = nullptr);

    enum class Submitted { Done, Empty, NotPending };
    // Submits the plan in one transaction: item changes repointed (201040), sub-item rows
    // of the ticked order lines, the sales lines marked planned, the log. A plan already
    // submitted (by another client meanwhile) or taken is not submitted again. Throws
    // db::DbError (nothing written). Then AfterSubmit.
    Submitted Submit(int planId);
    // The transaction of Submit on the caller's connection, its progress per ticked line to ctx
    // and a cancel there rolling everything back.
    Submitted Submit(db::Connection& conn, int planId, ui::RunContext* ctx = nullptr);
    // What follows a submission done, on the module's connection: the work list recounted and
    // closed supply purged.
    void AfterSubmit();
    // Deletes every plan not yet taken by a master schedule and its lines; row 3202 := 0.
    void Cancel();
    // Keeps the current plan and the four keys before it; lines without plan go.
    void PurgeOld(int currentPlanId);

    // The newest plan (0: none) and whether it still waits for a master schedule.
    int NewestPlanId();
    bool PlanPending();
    // The session flag: 1 (true) when a new plan may be generated.
    bool ReadPlanFlag();
    // Ticks ('Y') or unticks ('N') every line of a plan in one statement.
    void TickAll(int planId, bool tick);

private:
    struct Line;
    static bool PlanPending(db::Connection& conn);
    double NetClassStock(db::Connection& conn, int itemId, const QString& itemClass, double need);
    void LoadClassStock(db::Connection& conn);
    void AddSalesOrderLines(db::Connection& conn, QList<Line>& out);
    void AddForecastLines(db::Connection& conn, QList<Line>& out);
    void AddIndepDemandLines(db::Connection& conn, QList<Line>& out);
    void AddPersonRequestLines(db::Connection& conn, QList<Line>& out);
    static QStringList UndatedOf(const QList<Line>& lines);
    void WriteLines(db::Connection& conn, int planId, const QList<Line>& lines, bool tickAll, ui::RunContext* ctx);

    TdmUpdata& dm_;
    QHash<QPair<int, QString>, double> classStock_; // cdsClsQty: doneQty per item and class
    bool classStockLoaded_ = false;
};

} // namespace tarn::planning
