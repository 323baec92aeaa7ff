// The work-order road from preparation to firm production: submit into the approval flow
// (parameter 511005), return to planning, manual orders, approval and refusal, and the firming
// that writes the expected supply and explodes one level of the product BOM into the order's
// component lines. Every step runs in one transaction, acts on the orders of the operator's
// own list (parameter 500001) and moves an order only while it is still in the state the step
// expects, so a second client changes nothing. Database errors reach the caller as
// db::DbError with nothing of the step stored.
#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }

namespace tarn::production {

// A condition on the orders (alias w) with its bound values.
struct WipCondition {
    QString sql;
    QVariantList values;
};

// Parameter 500001 narrows an operator without the add right who has a department to the
// orders his department issues, or that no department issues yet. `canAdd`: the add right
// of the step form's opening.
WipCondition WipDeptScope(TdmUpdata& dm, bool canAdd);

// The list of a step: every column of the orders that `states` selects, in the scope.
QPair<QString, QVariantList> WipListQuery(TdmUpdata& dm, const QString& states, bool canAdd);

// Raises a work-list counter: the department's when `dept` is not blank, else the global one.
void RaiseWipWork(TdmUpdata& dm, const QString& code, const QString& dept);

// An operation line of a manual order being entered.
struct ManualLine {
    QString techCode, techName, techUnit, description;
    double hours = 0;
    double itemPrice = 0;
    QDateTime planStart, planEnd;
};

// A manual order (repair 'HAND' or additional 'ADD') being entered in the dialog.
struct ManualOrder {
    int itemId = 0;
    QString itemCode, itemName, specification, mapNo;
    QString code;       // document code of kind 6016
    QString sourceType = QStringLiteral("HAND");
    double planPor = 0;
    QDateTime planDate, periodsDate;
    QString description;
    QList<ManualLine> lines;
};

class WipPrepare {
public:
    static constexpr const char* Section = "frmWip_Prepare";
    static constexpr const char* InputSection = "frmWip_Input";
    // Orders of the preparation list: plan and repair orders in NEW, and manual orders saved
    // by the dialog and not yet submitted (no state).
    static const char* const ListStates;

    // `canAdd`: the add right of the step form as it opened (its context's rights), which
    // scopes the ticked orders.
    WipPrepare(TdmUpdata& dm, bool canAdd) : dm_(dm), canAdd_(canAdd) {}

    struct Result {
        int moved = 0;
        int refused = 0;          // ticked orders the step does not take (return: not plan orders)
        QStringList codes;        // codes of the orders moved
    };
    // "提交审批": each ticked order of the list to the flow's state after 'A' (a non-plan order
    // to 3), its counter raised per order (the department's when the order has EditDept),
    // WIPApprove once more when a non-plan order was submitted.
    Result Submit();
    // "返回计划": ticked plan orders to 01, WIPPlan raised per order; the others are counted in
    // `refused`. Logged (10009) in the operation log and the local log when any was returned.
    Result ReturnToPlan();

    // A new manual order: its code of kind 6016, dated today; repair unless `repair` is false.
    ManualOrder NewManualOrder(bool repair = true);
    // The item chosen: its texts, the dates, and one line per step of its product routing
    // (the lines entered before are dropped). The box counts only before the item is chosen:
    // `repair` false makes the order 'ADD'.
    void ChooseItem(ManualOrder& order, int itemId, bool repair);
    // The checks of saving: empty when accepted, else the key of (frmWip_Input) that says
    // why (MSG01 item, MSG02 quantity, MSG03 no line, MSG04 hours). Lines without process are
    // dropped first.
    static QString CheckManualOrder(ManualOrder& order);
    // Stores a checked order (ticked, no state) with its lines, each with its code of kind
    // 6017, in one transaction; returns its id.
    int SaveManualOrder(const ManualOrder& order);

private:
    TdmUpdata& dm_;
    bool canAdd_ = false;
};

class WipApprove {
public:
    static constexpr const char* Section = "frmWip_Approve";
    // `canAdd` as for WipPrepare.
    WipApprove(TdmUpdata& dm, bool canAdd) : dm_(dm), canAdd_(canAdd) {}

    struct Result {
        int ticked = 0; // ticked orders in 3 of the list (0: MSG01, nothing changed)
        int toFive = 0;
        int toFour = 0;
    };
    // "批准": rework (OMR) orders to 5; repair (HAND) orders to 5 with their one repair line
    // (the item itself, dept_id -3, NEED_QTY = PLAN_POR); the others to 4 with WIPFirm raised
    // per order. The allocation of the items of the lines the approved orders hold rises by
    // their open need. WIPCTRL raised once, InvOutWIP recounted when an order reached 5.
    Result Approve();
    // "不批准，返回申请人": ticked orders in 3 back to NEW, WIPPrepare raised per order.
    int Refuse();

private:
    TdmUpdata& dm_;
    bool canAdd_ = false;
};

// One row of the product BOM as the explosion reads it.
struct WipBomRow {
    int itemId = 0;
    QString code, name, unit, techCode;
    double quantity = 0, yield = 0, productQty = 0;
};

// A sales-order line's change of a component.
struct WipChangeRow {
    int subItemId = 0, newItemId = 0;
    QString subCode, subName, newCode, newName, unit;
    double needQty = 0, toNum = 0;
};

// A component line to write.
struct WipComponentLine {
    int itemId = 0;
    QString code, name, unit, techCode;
    double quantity = 0;
};

class WipFirm {
public:
    static constexpr const char* Section = "frmWip_Firm";
    // `canAdd` as for WipPrepare.
    WipFirm(TdmUpdata& dm, bool canAdd) : dm_(dm), canAdd_(canAdd) {}

    // The quantity of one BOM row for `planPor`: yield (0 < y < 1) and product quantity
    // (> 0 and not 1 within 0.001) applied.
    static double RowQuantity(double planPor, const WipBomRow& row);
    // One level of the BOM for `planPor`: per row its substitutes of `changes` (rows of the
    // component; none when 201040 is off) rounded to `decimals`, and the component's own line
    // for what they leave (rounded to `decimals`, or 6 when 0) when above 0.
    static QList<WipComponentLine> Explode(double planPor, const QList<WipBomRow>& bom,
                                           const QList<WipChangeRow>& changes, int decimals);
    // Parameter 711901 as the login holds it: above 5 taken as 3.
    int Decimals() const;

    // Opening: ticked orders in 4 that have component lines go to 5 (with the tolerance of
    // 711055 when from 1 to 10), and the 'WIP' supply rows of orders still in 4 are dropped.
    void Housekeep();

    // Appends one component line to an order inside the caller's transaction: the
    // component's allocation raised, the sales-order line's note and reference values, the
    // component's specification. false (nothing written) when the allocation could not be
    // raised; other errors throw. `lineId`: the line's key when the caller reserved it (0: one
    // is reserved here).
    bool AddSubItemLine(int wipId, int deptId, const WipComponentLine& line, int soLineId, int mainItemId, int lineId = 0);

    struct Result {
        int firmed = 0;
        int skipped = 0;     // ticked in the list but no longer in 4
        QString failedCode;  // the order whose lines failed; the run stopped there
        QString failure;     // the database's words
    };
    // "制造确认": every ticked order in 4 of the list, in list order (code), each in its own
    // transaction: taken from 4 to 5 first, its supply row and component lines written unless
    // a 'WIP' supply row of it exists, its allocations raised in item order. A failing order
    // is rolled back and ends the run. When any was firmed the counters are recounted and
    // orders in 5 without component lines go to 6.
    Result Run();

    // The close button: the order (in 4) to 8, its supply quantity 0, its issuing
    // department's lines closed, the tie rows of closed orders deleted and the close logged
    // (10502), in one transaction. false when the order was not in 4 any longer.
    bool CloseAtFirming(int wipId);

    // The firm run's BOM rows, change rows and notes of every listed order, read once.
    struct RunData {
        QHash<int, QList<WipBomRow>> bom;                     // by BOM node
        QHash<int, QList<WipChangeRow>> changes;              // by sales-order line
        QHash<QPair<int, int>, QVariantList> notes;          // (line, item): comment, refValue11..32
    };

private:
    RunData ReadRunData(const WipCondition& scope);
    bool FirmOne(int wipId, const RunData& data, int decimals, const QVariant& tolerance);

    TdmUpdata& dm_;
    bool canAdd_ = false;
    const RunData* data_ = nullptr;
};

} // namespace tarn::production
