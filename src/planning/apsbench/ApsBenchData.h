// What the scheduling workbench reads and writes: the manufacturing requisitions and their
// refresh, the proposal work orders up to a cut-off with their kit quantities, the planner's
// corrections of a proposal and its operation lines, the equipment load of a period and the
// sales-order lines with proposals. Every write needs the edit right and is one transaction
// that changes a proposal only while it is still one ('01'); refused or failed writes change
// nothing and say why in `message`.
#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; class DataSet; class Dialect; }

namespace tarn::planning {

struct BenchResult {
    bool done = false;
    QString message;     // shown to the planner when not empty
};

class ApsBenchData {
public:
    static constexpr const char* Section = "frm_PlanWipTime";
    static constexpr int LogLineDeleted = 10005;

    explicit ApsBenchData(TdmUpdata& dm);

    // The planned start of a requisition needed at `need` taking `stdHours` hours: as many days
    // earlier as the hours rounded up, at the hour of the need (minutes dropped); from 16:00 on
    // the next day at 08:00, before 08:00 at 08:00.
    static QDateTime RequisitionStart(const QDateTime& need, double stdHours);
    // The kit quantity: the smaller of the quantity and what the item's limiting component
    // allows (nullopt: no component rows, nothing to kit), cut to three decimals.
    static double KitQuantity(double quantity, const QVariant& itemLimit);
    // How many of each item the stock of its bill's components allows, for the items the
    // subquery `itemsSql` (one column of item ids) names, in one statement. The component that
    // allows the fewest limits; a component without stock allows none. Items without
    // components are absent.
    QHash<int, double> ItemKitLimits(db::Connection& conn, const QString& itemsSql, const QVariantList& values = {});

    // The open requisitions (ndSendOut not 'Y') in the grid's order, with CanOutQty.
    void LoadRequisitions(db::DataSet& rows);
    void LoadRequisitionLines(db::DataSet& rows, int requisitionId);
    // Refresh of every open requisition: planned start from its need, CanoutSub 'Y' once its kit
    // covers PLAN_POR (never taken back), UPDATE_TO_NEXT 'N'.
    BenchResult Refresh(bool canEdit);

    // The horizon (302630, else 7) and the default cut-off: session time + the smaller of it and 303001.
    int HorizonDays() const;
    QDateTime DefaultCutOff() const;
    // Whether a query to the end of `cutOffDay` may be released; else the message says why.
    BenchResult CheckCutOff(const QDate& cutOffDay) const;
    // Issuing departments of the proposals up to the cut-off that have none: the item's most
    // recently updated work order's, else with 303005 that of the last line's equipment.
    BenchResult DefaultDepartments(const QDateTime& cutOffEnd, const QString& itemText, bool canEdit);
    // The proposals up to the cut-off (item code containing itemText, bound), with CanOutQty.
    void LoadProposals(db::DataSet& rows, const QDateTime& cutOffEnd, const QString& itemText);
    void LoadProposalLines(db::DataSet& rows, int wipId);
    // Ticks: all 'Y' (with onlyKitted only those whose CanOutQty is above 0.1) or all 'N'.
    BenchResult Select(const std::vector<std::pair<int, double>>& idsWithKit, bool select, bool onlyKitted,
                       bool canEdit);
    // One proposal's tick.
    BenchResult SetTicked(int wipId, bool ticked, bool canEdit);

    // Corrections of a proposal.
    BenchResult SetDepartment(int wipId, int deptId, bool canEdit);
    BenchResult SetWipCode(int wipId, const QString& code, bool canEdit);
    // SPECIFICATION, MAP_NO or EngComment.
    BenchResult SetProposalText(int wipId, const QString& field, const QString& value, bool canEdit);

    // Corrections of an operation line. A start moved by a day or more moves the end the same
    // whole days (earlier: the whole part, later: rounded up); both log the change.
    BenchResult MoveLineStart(int lineId, const QDateTime& start, bool canEdit, QDateTime* newEnd = nullptr);
    BenchResult SetLineEnd(int lineId, const QDateTime& end, bool canEdit);
    // Equipment offered for the line's process only; its name comes with it.
    BenchResult SetLineEquipment(int lineId, const QString& equipCode, bool canEdit);
    BenchResult SetLineQuantity(int lineId, double quantity, bool canEdit);
    BenchResult SetLineDescription(int lineId, const QString& text, bool canEdit);
    BenchResult DeleteLine(int lineId, bool canEdit);

    // Equipment (code, name) with a process row for the process, by code.
    std::vector<std::pair<QString, QString>> EquipmentFor(const QString& techCode);
    // Departments offered for issuing (with 712020 only those owning equipment).
    QString DepartmentSql() const;

    // Operation lines overlapping the days from..to (whole days), narrowed by equipment and
    // process when given, by start.
    // The overlap ('?' the day after the last, then the first): stored days alone, as a time an
    // older version kept as a text (SQLite) lies on no day.
    static QString Overlap(const db::Dialect& dialect);
    void LoadLoad(db::DataSet& rows, const QDate& from, const QDate& to, const QString& equip, const QString& tech);
    // Distinct (code, name) of the lines' equipment ("Equip") or process ("Tech") in the period,
    // narrowed by the other one when given.
    std::vector<std::pair<QString, QString>> LoadChoices(const QString& what, const QDate& from, const QDate& to,
                                                         const QString& other);

    // Sales-order lines with proposals (withReleased: or with released work orders of the
    // same lines), by item and due date; their work orders; the line's component changes.
    void LoadOrderLines(db::DataSet& rows, bool withReleased);
    void LoadLineWorkOrders(db::DataSet& rows, int soLineId, bool withReleased);
    void LoadLineChanges(db::DataSet& rows, int soLineId);

    QString Msg(const char* key, const char* fallback) const;

private:
    BenchResult Refused() const;
    BenchResult Stale() const;
    // Runs body in a transaction; false (rolled back) when it returns false or throws.
    BenchResult Write(bool canEdit, const std::function<BenchResult(db::Connection&)>& body);

    TdmUpdata& dm_;
};

} // namespace tarn::planning
