/*
 * Moves work orders in WIP_Main from preparation through approval to firming by changing CUR_State
 * and writing the component, supply and allocation rows that go with it. Submitting leads to '3'
 * or to the state the flow gives, approval takes '3' to '4' or '5', and firming takes '4' to '5'
 * or closes the order at '8'. The batch steps start from ReadTicked, then repeat the expected
 * state in the UPDATE that claims an order and count it if one row changed. An AllocationMove is
 * built before the rows change and settled afterwards in the same transaction.
 */
#include "production/orders/WipOrders.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/AllocationMove.h"
#include "shared/DmSection.h"
#include "shared/KeyBlockReservation.h"
#include "shared/Rounding.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/FormKit.h"
#include <algorithm>
#include <cmath>
#include <map>

namespace tarn::production {

namespace {

const QString Om = QStringLiteral("OM");

// A ticked order of a step's list.
struct Ticked {
    int id = 0;
    // The state is kept as read because Submit repeats it in its UPDATE through StateOf. dept
    // holds EditDept, which picks the work counter to raise; the scope condition filters on a
    // different column, InvOutDeptCode.
    QString state, source, dept, code;
};

// The ticked orders of a step in `states`, in the operator's scope, in list order, locked as
// they are read (PostgreSQL) so that a second client waits and then finds them moved.
QList<Ticked> ReadTicked(TdmUpdata& dm, const QString& states, bool canAdd)
{
    const WipCondition scope = WipDeptScope(dm, canAdd);
    db::Connection& conn = dm.Data_01();
    // A null ENABLE_TO_NEXT counts as not ticked. Both conditions are bracketed because ListStates
    // is an OR at its top level: without the brackets the tick test would bind to its first half
    // alone and unticked orders would slip in.
    db::Query q = conn.query(QStringLiteral("SELECT w.id, w.CUR_State, w.SOURCE_TYPE, w.EditDept, w.WIP_CODE FROM WIP_Main w "
                                            "WHERE COALESCE(w.ENABLE_TO_NEXT, 'N') = 'Y' AND (%1) AND (%2) ORDER BY w.WIP_CODE, w.id")
                                     .arg(states, scope.sql)
                                 + conn.dialect().forUpdate(),
                             scope.values);
    QList<Ticked> rows;
    while (q.next())
        rows.append({q.integer(QStringLiteral("id")), q.text(QStringLiteral("CUR_State")), q.text(QStringLiteral("SOURCE_TYPE")),
                     q.text(QStringLiteral("EditDept")), q.text(QStringLiteral("WIP_CODE"))});
    return rows;
}

// Builds the guard that an order is still in the state it was read in. An empty state needs the
// COALESCE form, since a NULL column is not equal to '' in SQL and the UPDATE would then miss the
// order.
QString StateOf(const QString& state)
{
    return state.isEmpty() ? QStringLiteral("COALESCE(CUR_State, '') = ''") : QStringLiteral("CUR_State = '%1'").arg(state);
}

} // namespace

// Manual orders appear here with an empty state because SaveManualOrder inserts them without a
// CUR_State. The text relies on the alias w and on brackets put around it by the query that embeds
// it.
const char* const WipPrepare::ListStates =
    "(w.CUR_State = 'NEW' AND w.SOURCE_TYPE IN ('OM', 'HAND')) "
    "OR (COALESCE(w.CUR_State, '') = '' AND w.SOURCE_TYPE IN ('HAND', 'ADD'))";

// Gives a condition on alias w together with the values for its placeholders, so the two must be
// used as a pair. With the restriction in force, orders that carry no InvOutDeptCode still pass
// for whichever department asks.
WipCondition WipDeptScope(TdmUpdata& dm, bool canAdd)
{
    const TGlobalParams& gp = dm.GlobalParams();
    const QString dept = gp.GetDeptCode().trimmed();
    // One of these is enough to lift the restriction: the setting is off, canAdd is true, or the
    // user has no department code. The condition stays a valid '1=1' so that callers can join it
    // with AND unconditionally.
    if (!gp.GetSys500001() || canAdd || dept.isEmpty())
        return {QStringLiteral("1=1"), {}};
    return {QStringLiteral("(w.InvOutDeptCode = ? OR COALESCE(w.InvOutDeptCode, '') = '')"), {dept}};
}

QPair<QString, QVariantList> WipListQuery(TdmUpdata& dm, const QString& states, bool canAdd)
{
    // Shares the scope with ReadTicked, so a list and a step given the same states and canAdd
    // cover the same orders, apart from the tick.
    const WipCondition scope = WipDeptScope(dm, canAdd);
    return {QStringLiteral("SELECT w.* FROM WIP_Main w WHERE (%1) AND (%2)").arg(states, scope.sql), scope.values};
}

void RaiseWipWork(TdmUpdata& dm, const QString& code, const QString& dept)
{
    // A blank department has no counter of its own, so the work is counted on the menu code as a
    // whole.
    if (dept.trimmed().isEmpty())
        dm.IncMenuWorkNum(dm.Data_01(), code);
    else
        dm.IncDeptWorkNum(dm.Data_01(), code, dept.trimmed());
}

// --- Preparation -----------------------------------------------------------------------------

WipPrepare::Result WipPrepare::Submit()
{
    db::Connection& conn = dm_.Data_01();
    // Read once ahead of the loop, so the plan orders of one submission go to the same state and
    // raise the same counter code.
    const TdmUpdata::FlowStep flow = dm_.NextWipState(QStringLiteral("A"));
    Result result;
    bool otherSeen = false;
    db::Transaction tx(conn);
    for (const Ticked& row : ReadTicked(dm_, QString::fromLatin1(ListStates), canAdd_)) {
        const bool plan = row.source == Om;
        // Plan orders follow the configured flow; manual ones go to '3', the state Approve and
        // Refuse read. For example, if the flow gives '4', an 'OM' order skips approval while a
        // 'HAND' order in the same batch still waits at '3'.
        const QString target = plan ? flow.state : QStringLiteral("3");
        // A flow that skips approval takes the order straight to where its rows hold.
        AllocationMove move = AllocationMove::WorkOrders(dm_, {row.id});
        // If the order has left the state it was read in, no row changes: the move is dropped
        // unsettled and neither counter nor result sees the order.
        if (conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = ? WHERE id = ? AND %1").arg(StateOf(row.state)),
                      {target, row.id})
            != 1)
            continue;
        // Settling has to follow the state change, since the move compares what the order holds
        // before and after it. A failure throws before the commit, so the whole submission is
        // abandoned, including orders already handled in this loop.
        move.SettleOrThrow();
        RaiseWipWork(dm_, flow.code, row.dept);
        otherSeen = otherSeen || !plan;
        ++result.moved;
        result.codes << row.code;
    }
    // Raised once per submission, however many manual orders were in it, in contrast to the
    // per-order counter above.
    if (otherSeen)
        dm_.IncMenuWorkNum(conn, QStringLiteral("WIPApprove"));
    tx.commit();
    return result;
}

WipPrepare::Result WipPrepare::ReturnToPlan()
{
    db::Connection& conn = dm_.Data_01();
    Result result;
    db::Transaction tx(conn);
    for (const Ticked& row : ReadTicked(dm_, QString::fromLatin1(ListStates), canAdd_)) {
        // Only plan orders have a plan to go back to. Manual ones are counted as refused, so the
        // caller can report them, and stay unchanged.
        if (row.source != Om) {
            ++result.refused;
            continue;
        }
        // The literal 'NEW' is enough as a guard here, because ListStates admits an 'OM' order in
        // no other state.
        if (conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '01' WHERE id = ? AND CUR_State = 'NEW' "
                                     "AND SOURCE_TYPE = 'OM'"),
                      {row.id})
            != 1)
            continue;
        dm_.IncMenuWorkNum(conn, QStringLiteral("WIPPlan"));
        ++result.moved;
        result.codes << row.code;
    }
    QString text;
    // The operation log is written through the same connection before the commit, so the entry
    // stands or falls with the moves. With nothing moved, text stays empty and neither log is
    // written.
    if (result.moved > 0) {
        QString list;
        for (const QString& code : result.codes)
            list += code + QLatin1Char(',');
        text = dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG08")) + list
            + dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG09"));
        dm_.LogOperation(conn, 10009, text);
    }
    tx.commit();
    // The local log is not part of the transaction, so it waits until the commit has succeeded;
    // otherwise it could report a return that was rolled back.
    if (!text.isEmpty())
        dm_.WriteLocalLog(QStringLiteral("10009"), text);
    return result;
}

ManualOrder WipPrepare::NewManualOrder(bool repair)
{
    ManualOrder order;
    // The document code is drawn when the order is started, not when it is saved, and
    // SaveManualOrder stores it as it stands. The due date defaults to three days ahead: started
    // on the 10th, the order is due on the 13th.
    order.code = dm_.NextDocCodeDated(6016);
    order.sourceType = repair ? QStringLiteral("HAND") : QStringLiteral("ADD");
    order.planDate = dm_.Today();
    order.periodsDate = dm_.Today().addDays(3);
    return order;
}

void WipPrepare::ChooseItem(ManualOrder& order, int itemId, bool repair)
{
    db::Connection& conn = dm_.Data_01();
    db::Query item = conn.query(QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION, MAP_NO, BOM_ID FROM inv_items WHERE ID = ?"),
                                {itemId});
    // An unknown item leaves the order exactly as it was, including its earlier item and
    // operations.
    if (!item.next())
        return;
    order.itemId = itemId;
    order.itemCode = item.text(QStringLiteral("CODE"));
    order.itemName = item.text(QStringLiteral("NAME"));
    order.specification = item.text(QStringLiteral("SPECIFICATION"));
    order.mapNo = item.text(QStringLiteral("MAP_NO"));
    const QDateTime today = dm_.Today();
    // Choosing an item resets the dates and replaces the operations, so dates or lines entered
    // before the choice are lost.
    order.planDate = today;
    order.periodsDate = today.addDays(3);
    if (!repair)
        order.sourceType = QStringLiteral("ADD");
    // The new operations come from the item's routing in SN_NUM order, with id breaking ties. That
    // order matters, because SaveManualOrder numbers the lines by their position in this list.
    order.lines.clear();
    db::Query steps = conn.query(QStringLiteral("SELECT CODE, NAME, UNIT_NAME FROM BOM_PDT_items_Technics WHERE BOM_PDT_ID = ? "
                                                "ORDER BY SN_NUM, id"),
                                 {item.integer(QStringLiteral("BOM_ID"))});
    while (steps.next()) {
        ManualLine line;
        line.techCode = steps.text(QStringLiteral("CODE"));
        line.techName = steps.text(QStringLiteral("NAME"));
        line.techUnit = steps.text(QStringLiteral("UNIT_NAME"));
        // Operations are planned from tomorrow to the order's default due date. Hours are not
        // taken from the routing, and CheckManualOrder insists on a value above zero before the
        // order can be saved.
        line.planStart = today.addDays(1);
        line.planEnd = today.addDays(3);
        order.lines.append(line);
    }
}

QString WipPrepare::CheckManualOrder(ManualOrder& order)
{
    // The return value is a message key, and an empty string means the order may be saved. Both
    // code and id are tested, since a code typed without choosing an item would leave the id
    // unset.
    if (order.itemCode.trimmed().isEmpty() || order.itemId <= 0)
        return QStringLiteral("MSG01");
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // quantities.
    if (!(order.planPor > 0))
        return QStringLiteral("MSG02");
    if (order.lines.isEmpty())
        return QStringLiteral("MSG03");
    // Changes the caller's order: rows without an operation code are removed, so that an unused
    // row is neither saved nor stopped by the hours check. With one row 'A' at 2 hours and one
    // blank row at 0, just 'A' remains and passes.
    order.lines.erase(std::remove_if(order.lines.begin(), order.lines.end(),
                                     [](const ManualLine& l) { return l.techCode.trimmed().isEmpty(); }),
                      order.lines.end());
    for (const ManualLine& line : order.lines)
        if (!(line.hours > 0))
            return QStringLiteral("MSG04");
    return {};
}

int WipPrepare::SaveManualOrder(const ManualOrder& order)
{
    db::Connection& conn = dm_.Data_01();
    // Header and operations share one transaction. A missing key further down throws before the
    // commit, so no order is left with part of its operations.
    db::Transaction tx(conn);
    const int id = dm_.GetNextID(conn, QStringLiteral("WIP_MAIN"), QStringLiteral("ID"));
    if (id <= 0)
        throw db::DbError(QStringLiteral("WIP_MAIN: no key"));
    // CUR_State is not among the columns; the order shows up in the preparation list through its
    // source type and empty state. It is inserted with ENABLE_TO_NEXT 'Y', so it is already ticked
    // and the next Submit in scope takes it along. The due date also serves as DATE_PLAN_END.
    conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, SOURCE_TYPE, MRP_ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
                             "SPECIFICATION, MAP_NO, PLAN_POR, POR, PLAN_DATE, Periods_Date, DATE_PLAN_END, DESCRIPTION, EngComment, "
                             "ENABLE_TO_NEXT, UPDATE_TO_NEXT, CREATION_DATE, CREATED_BY) "
                             "VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 'Y', 'N', ?, ?)"),
              {id, order.code, order.sourceType, order.itemId, order.itemCode.left(30), order.itemName.left(100),
               order.specification.left(100), order.mapNo.left(100), order.planPor, order.planDate, order.periodsDate,
               order.periodsDate, order.description, order.description.left(200), dm_.Today(),
               dm_.GlobalParams().GetUserID()});
    // Sequence numbers start at 1 and follow the list order, because the value is incremented as
    // it is bound.
    int sn = 0;
    for (const ManualLine& line : order.lines) {
        const int lineId = dm_.GetNextID(conn, QStringLiteral("WIP_LINES"), QStringLiteral("id"));
        if (lineId <= 0)
            throw db::DbError(QStringLiteral("WIP_LINES: no key"));
        // Plan and actual quantity both start at the order's quantity, and the entered hours fill
        // both TIME_NEED_IN_HOUR and STD_HOUR. Each operation draws its own 6017 document code.
        // Texts are cut to fixed lengths, and the item name is shorter here (50) than in the
        // header (100).
        conn.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, MRP_ID, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
                                 "MAP_NO, Periods_Date, SOURCE_TYPE, TECH_SN_NUM, TechCODE, TechNAME, TechUNIT, "
                                 "TIME_NEED_IN_HOUR, STD_HOUR, ItemPriceUnit, QTY_PLAN, QTY_ACTUAL, DATE_PLAN_START, "
                                 "DATE_PLAN_END, DATE_PLAN_END_BOM, WIP_TECH_CODE, DESCRIPTION) "
                                 "VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, 'HAND', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {lineId, id, order.code, order.itemId, order.itemCode.left(30), order.itemName.left(50),
                   order.mapNo.left(100), order.periodsDate, ++sn, line.techCode.left(30), line.techName.left(100),
                   line.techUnit.left(50), line.hours, line.hours, line.itemPrice, order.planPor, order.planPor,
                   line.planStart, line.planEnd, line.planEnd, dm_.NextDocCodeDated(6017).left(30),
                   line.description.left(200)});
    }
    tx.commit();
    return id;
}

// --- Approval --------------------------------------------------------------------------------

WipApprove::Result WipApprove::Approve()
{
    db::Connection& conn = dm_.Data_01();
    Result result;
    db::Transaction tx(conn);
    const QList<Ticked> rows = ReadTicked(dm_, QStringLiteral("w.CUR_State = '3'"), canAdd_);
    result.ticked = int(rows.size());
    // Leaves without a commit, as nothing was changed. A ticked count of 0 lets the caller tell
    // this apart from orders that were ticked but no longer at '3'.
    if (rows.isEmpty())
        return result;
    // The lines an approved order holds (a repair order's, written here, and the materials a
    // rework order was given) are planned use of their items from now on, as firming's lines
    // are: the issue and the closings lower the allocation by what they issue or release.
    QList<int> ids;
    for (const Ticked& row : rows)
        ids << row.id;
    // Built for the whole batch before the first state changes, because it needs the holdings as
    // they were. A move built inside the loop would miss orders already updated.
    AllocationMove move = AllocationMove::WorkOrders(dm_, ids);
    for (const Ticked& row : rows) {
        // 'OMR' and 'HAND' orders skip firming and go straight to '5'; the others stop at '4',
        // where firming explodes their bill of material.
        const bool five = row.source == u"OMR" || row.source == u"HAND";
        if (conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = ? WHERE id = ? AND CUR_State = '3'"),
                      {five ? QStringLiteral("5") : QStringLiteral("4"), row.id})
            != 1)
            continue;
        if (row.source == u"HAND") {
            // The guarded UPDATE above has already claimed the order, so a second approval cannot
            // add this component row again.
            const int lineId = dm_.GetNextID(conn, QStringLiteral("WIP_SubItems_ALL"), QStringLiteral("id"));
            if (lineId <= 0)
                throw db::DbError(QStringLiteral("WIP_SubItems_ALL: no key"));
            // The repaired item itself is the order's one component.
            conn.exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                     "UNIT_CODE, NEED_QTY) SELECT ?, w.id, -3, w.INV_ITEM_ID, w.INV_ITEN_CODE, "
                                     "SUBSTR(w.INV_ITEM_NAME, 1, 50), (SELECT i.UNIT_OF_ISSUE FROM inv_items i "
                                     "WHERE i.ID = w.INV_ITEM_ID), w.PLAN_POR FROM WIP_Main w WHERE w.id = ?"),
                      {lineId, row.id});
        }
        if (five) {
            ++result.toFive;
        } else {
            ++result.toFour;
            RaiseWipWork(dm_, QStringLiteral("WIPFirm"), row.dept);
        }
    }
    // Raised once, the items locked in ID order as the postings lock them. An item gone since
    // its line was written raises nothing: the approval is refused whole (rolled back), naming it.
    move.SettleOrThrow();
    dm_.IncMenuWorkNum(conn, QStringLiteral("WIPCTRL"));
    tx.commit();
    // The recount runs after the commit, so it counts the orders in their new state. Orders sent
    // to '4' raised their own counter in the loop instead.
    if (result.toFive > 0)
        dm_.RecountWorkNum(QStringLiteral("InvOutWIP"));
    return result;
}

int WipApprove::Refuse()
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    int refused = 0;
    for (const Ticked& row : ReadTicked(dm_, QStringLiteral("w.CUR_State = '3'"), canAdd_)) {
        // An order approved or refused in the meantime is no longer at '3', so it is passed over
        // and left out of the returned count.
        if (conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = 'NEW' WHERE id = ? AND CUR_State = '3'"), {row.id}) != 1)
            continue;
        dm_.IncMenuWorkNum(conn, QStringLiteral("WIPPrepare"));
        ++refused;
    }
    tx.commit();
    return refused;
}

// --- Firming ---------------------------------------------------------------------------------

double WipFirm::RowQuantity(double planPor, const WipBomRow& row)
{
    // For example, 100 ordered with 2 per product gives 200; a yield of 0.8 raises that to 250,
    // and a bill written for 10 products brings it down to 25.
    double q = planPor * row.quantity;
    // Yield applies strictly between 0 and 1. Zero, which would divide by zero, and values of 1 or
    // more leave the quantity alone.
    if (row.yield > 0 && row.yield < 1)
        q /= row.yield;
    if (row.productQty > 0 && std::fabs(row.productQty - 1) > 0.001)
        q /= row.productQty;
    return q;
}

QList<WipComponentLine> WipFirm::Explode(double planPor, const QList<WipBomRow>& bom, const QList<WipChangeRow>& changes,
                                         int decimals)
{
    QList<WipComponentLine> lines;
    for (const WipBomRow& row : bom) {
        // q is the row's full need in units of the original item. It is left unrounded here, so
        // that the replacement ratios below work on the exact figure.
        double q = RowQuantity(planPor, row);
        double covered = 0;
        for (const WipChangeRow& change : changes) {
            if (change.subItemId != row.itemId)
                continue;
            WipComponentLine sub;
            // A new item id below 1 means the component stays the same item and takes its code,
            // name and unit from the change row.
            if (change.newItemId < 1) {
                sub.itemId = row.itemId;
                sub.code = change.subCode;
                sub.name = change.subName;
            } else {
                sub.itemId = change.newItemId;
                sub.code = change.newCode;
                sub.name = change.newName;
            }
            sub.unit = change.unit;
            sub.techCode = row.techCode;
            double s = q;
            // Converts the need into the replacement's units. With q = 100 and 2 of the old item
            // becoming 3 of the new, s is 3 / 2 * 100 = 150. Several changes for one item each
            // start from the full q, not from what the previous one left.
            if (change.needQty > 0)
                s = RoundTo(change.toNum / change.needQty * q, decimals);
            sub.quantity = s;
            lines.append(sub);
            // Converts the rounded replacement back into original units, so the remainder reflects
            // what was really covered. With 0 decimals, q = 10 and 3 becoming 1, s rounds from
            // 3.33 to 3, which covers 9 and leaves 1 of the original item.
            covered += change.toNum > 0 ? RoundTo(change.needQty / change.toNum * s, decimals) : s;
        }
        q -= covered;
        // Rounding before the test removes floating-point residue that would otherwise create a
        // tiny extra line. A setting of 0 decimals means 6 here, so an unreplaced need of 2.5
        // stays 2.5 instead of becoming a whole number.
        q = RoundTo(q, decimals > 0 ? decimals : 6);
        if (q > 0)
            lines.append({row.itemId, row.code, row.name, row.unit, row.techCode, q});
    }
    return lines;
}

int WipFirm::Decimals() const
{
    const int u = dm_.GlobalParams().GetSys711901();
    // Settings from 0 to 5 are used as they are, a larger one falls back to 3 and a negative one
    // to 0: 4 gives 4, 7 gives 3, -1 gives 0.
    return u > 5 ? 3 : std::max(u, 0);
}

namespace {

QVariant Tolerance(TdmUpdata& dm)
{
    const int t = dm.GlobalParams().GetSys711055();
    // A setting outside 1 to 10 gives an invalid QVariant, which the callers take to mean that the
    // order's own tolerance is kept.
    return t >= 1 && t <= 10 ? QVariant(double(t)) : QVariant();
}

const QString TickedFirmable = QStringLiteral("w.CUR_State = '4'");

} // namespace

void WipFirm::Housekeep()
{
    db::Connection& conn = dm_.Data_01();
    const QVariant t = Tolerance(dm_);
    db::Transaction tx(conn);
    // Ticked orders at '4' that already have component rows need no explosion and go to '5'
    // directly. The tolerance column joins the statement only when there is a value, so the
    // placeholder and the bound list always match.
    conn.exec(QString(QStringLiteral("UPDATE WIP_Main SET CUR_State = '5'%1 WHERE ENABLE_TO_NEXT = 'Y' AND CUR_State = '4' "
                              "AND id IN (SELECT DISTINCT WIP_ID FROM WIP_SubItems_ALL WHERE ")
               + WipComponentRows() + QStringLiteral(")"))
                  .arg(t.isValid() ? QStringLiteral(", QTY_RCV_TOLERANCE = ?") : QString()),
              t.isValid() ? QVariantList{t} : QVariantList{});
    // Must run after the update above, so that the orders just moved to '5' keep their supply. For
    // those still at '4' a leftover supply row would make FirmOne skip both the new supply and the
    // component lines.
    conn.exec(QStringLiteral("DELETE FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = 'WIP' AND SUPPLY_LINE_ID IN "
                             "(SELECT id FROM WIP_Main WHERE CUR_State = '4')"));
    tx.commit();
}

bool WipFirm::AddSubItemLine(int wipId, int deptId, const WipComponentLine& line, int soLineId, int mainItemId, int lineId)
{
    db::Connection& conn = dm_.Data_01();
    // Holds the comment followed by the six reference values, in the order in which the INSERT
    // binds them. This default serves lines without a sales line, an item or a stored note.
    QVariantList note{QString(), 0, 0, 0, 0, 0, 0};
    if (soLineId != 0 && line.itemId != 0) {
        // During a run the notes come from the data read in advance; a line added on its own looks
        // its note up in the database.
        if (data_) {
            note = data_->notes.value({soLineId, line.itemId}, note);
        } else {
            TdmUpdata::SoItemComment c;
            dm_.GetSoItemComment(soLineId, line.itemId, c);
            note = {c.comment, c.refValue11, c.refValue12, c.refValue21, c.refValue22, c.refValue31, c.refValue32};
        }
    }
    // FirmOne passes a key from its reserved block; without one the line draws its own.
    const int id = lineId > 0 ? lineId : dm_.GetNextID(conn, QStringLiteral("WIP_SubItems_ALL"), QStringLiteral("id"));
    if (id <= 0)
        throw db::DbError(QStringLiteral("WIP_SubItems_ALL: no key"));
    AllocationMove move = AllocationMove::WorkOrders(dm_, {wipId});
    conn.exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                             "SPECIFICATION, UNIT_CODE, NEED_QTY, EngComment, refValue11, refValue12, refValue21, refValue22, "
                             "refValue31, refValue32, SoLineID, TechCODE, MAIN_ITEM_ID, CREATED_DATE) "
                             "VALUES (?, ?, ?, ?, ?, ?, (SELECT i.SPECIFICATION FROM inv_items i WHERE i.ID = ?), ?, ?, ?, "
                             "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {id, wipId, deptId, line.itemId, line.code.left(30), line.name.left(50), line.itemId, line.unit.left(25),
               line.quantity, note.value(0).toString().left(200), note.value(1), note.value(2), note.value(3), note.value(4),
               note.value(5), note.value(6), soLineId, line.techCode.left(30), mainItemId, dm_.Today()});
    // The row is already inserted when this returns false, and no transaction is opened here. The
    // caller must own one and roll it back, as FirmOne does by throwing.
    return move.Settle().isEmpty();
}

WipFirm::RunData WipFirm::ReadRunData(const WipCondition& scope)
{
    db::Connection& conn = dm_.Data_01();
    RunData data;
    // Placeholders %1 to %3 take the column, the state condition and the scope. Each query below
    // embeds this subselect once, so scope.values is bound exactly once per query.
    const QString listed = QStringLiteral("SELECT w.%1 FROM WIP_Main w WHERE COALESCE(w.ENABLE_TO_NEXT, 'N') = 'Y' AND %2 AND (%3)");
    {
        db::Query q = conn.query(
            QStringLiteral("SELECT b.PARENT, b.INV_ITEM_ID, b.INV_ITEM_CODE, b.NAME, b.COMPONENT_QUANTITY, b.COMPONENT_YIELD_FACTOR, "
                           "b.PRODUCT_QTY, b.TechCODE, i.UNIT_OF_ISSUE FROM BOM_BILL_OF_MATERIALS_PDT b "
                           "LEFT JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE b.Ptype = 1 AND b.PARENT IN "
                           "(SELECT it.BOM_ID FROM inv_items it WHERE it.ID IN (%1)) ORDER BY b.PARENT, b.ID")
                .arg(listed.arg(QStringLiteral("INV_ITEM_ID"), TickedFirmable, scope.sql)),
            scope.values);
        // Grouped by PARENT, which equals the BOM_ID of the ordered item, the key by which FirmOne
        // looks the rows up.
        while (q.next())
            data.bom[q.integer(QStringLiteral("PARENT"))].append(
                {q.integer(QStringLiteral("INV_ITEM_ID")), q.text(QStringLiteral("INV_ITEM_CODE")), q.text(QStringLiteral("NAME")),
                 q.text(QStringLiteral("UNIT_OF_ISSUE")), q.text(QStringLiteral("TechCODE")),
                 q.number(QStringLiteral("COMPONENT_QUANTITY")), q.number(QStringLiteral("COMPONENT_YIELD_FACTOR")),
                 q.number(QStringLiteral("PRODUCT_QTY"))});
    }
    const QString lines = listed.arg(QStringLiteral("SOURCE_LINE_id"), TickedFirmable, scope.sql);
    // With the setting off, the map stays empty and Explode gives the plain bill of material.
    if (dm_.IsSys201040On()) {
        db::Query q = conn.query(
            QStringLiteral("SELECT SOLINEID, SUB_ITEM_ID, New_Item_id, SUB_ITEM_CODE, SUB_ITEM_NAME, New_ITEM_CODE, New_ITEM_NAME, "
                           "UNIT_CODE, Need_QUANTITY, NdChgeToNum FROM OM_So_Lines_Item_Changes WHERE SOLINEID IN (%1) "
                           "ORDER BY SOLINEID, ID")
                .arg(lines),
            scope.values);
        while (q.next())
            data.changes[q.integer(QStringLiteral("SOLINEID"))].append(
                {q.integer(QStringLiteral("SUB_ITEM_ID")), q.integer(QStringLiteral("New_Item_id")),
                 q.text(QStringLiteral("SUB_ITEM_CODE")), q.text(QStringLiteral("SUB_ITEM_NAME")),
                 q.text(QStringLiteral("New_ITEM_CODE")), q.text(QStringLiteral("New_ITEM_NAME")),
                 q.text(QStringLiteral("UNIT_CODE")), q.number(QStringLiteral("Need_QUANTITY")),
                 q.number(QStringLiteral("NdChgeToNum"))});
    }
    {
        db::Query q = conn.query(QStringLiteral("SELECT so_lineID, inv_item_id, comment, refValue11, refValue12, refValue21, "
                                                "refValue22, refValue31, refValue32 FROM OM_so_items_comment "
                                                "WHERE so_lineID IN (%1) ORDER BY ID")
                                     .arg(lines),
                                 scope.values);
        while (q.next()) {
            const QPair<int, int> key{q.integer(QStringLiteral("so_lineID")), q.integer(QStringLiteral("inv_item_id"))};
            // The rows arrive in ID order, so the oldest note wins when a sales line has several
            // for one item. The value list must keep the order AddSubItemLine reads by index.
            if (!data.notes.contains(key))
                data.notes.insert(key, {q.text(QStringLiteral("comment")), q.number(QStringLiteral("refValue11")),
                                        q.number(QStringLiteral("refValue12")), q.number(QStringLiteral("refValue21")),
                                        q.number(QStringLiteral("refValue22")), q.number(QStringLiteral("refValue31")),
                                        q.number(QStringLiteral("refValue32"))});
        }
    }
    return data;
}

bool WipFirm::FirmOne(int wipId, const RunData& data, int decimals, const QVariant& tolerance)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // Taken from 4 first: a second firmer waits here and then finds nothing to do.
    if (conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '5', ItemNamePy = (SELECT SUBSTR(i.NamePy, 1, 30) FROM inv_items i "
                                 "WHERE i.ID = WIP_Main.INV_ITEM_ID), QTY_RCV_TOLERANCE = COALESCE(?, QTY_RCV_TOLERANCE) "
                                 "WHERE id = ? AND CUR_State = '4' AND ENABLE_TO_NEXT = 'Y'"),
                  {tolerance.isValid() ? tolerance : QVariant(QMetaType(QMetaType::Double)), wipId})
        != 1)
        return false;
    db::Query q = conn.query(QStringLiteral("SELECT w.INV_ITEM_ID, w.WIP_CODE, w.PLAN_POR, w.DATE_PLAN_END, w.SOURCE_LINE_id, "
                                            "w.InvOutDeptid, w.refValue11, w.refValue12, w.refValue21, w.refValue22, w.refValue31, "
                                            "w.refValue32, i.BOM_ID FROM WIP_Main w LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID "
                                            "WHERE w.id = ?"),
                             {wipId});
    q.next();
    const int item = q.integer(QStringLiteral("INV_ITEM_ID"));
    const bool hasSupply = conn.query(QStringLiteral("SELECT 1 FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = 'WIP' AND SUPPLY_LINE_ID = ? "
                                                     "AND INV_ITEM_ID = ?"),
                                      {wipId, item})
                               .next();
    // An existing supply row means the order's rows were written before, so both the supply and
    // the component lines are skipped; repeating them would double the planned quantities.
    if (!hasSupply) {
        const int supplyId = dm_.GetNextID(conn, QStringLiteral("INV_ITEMS_SUPPLY"), QStringLiteral("ID"));
        if (supplyId <= 0)
            throw db::DbError(QStringLiteral("INV_ITEMS_SUPPLY: no key"));
        const QDateTime end = q.dateTime(QStringLiteral("DATE_PLAN_END"));
        // Cuts the time off: QDateTime takes an invalid QTime as midnight. An order without a
        // planned end gets a null date.
        const QVariant day = end.isValid() ? QVariant(QDateTime(end.date(), QTime())) : QVariant();
        conn.exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, MRP_PLAN_CODE, SUPPLY_KIND, SUPPLY_HEADER_ID, "
                                 "SUPPLY_LINE_ID, QUANTITY, NEED_BY_DATE, RECEIPT_DATE, refValue11, refValue12, refValue21, "
                                 "refValue22, refValue31, refValue32, SoLineID, CREATION_DATE, CREATED_BY) "
                                 "VALUES (?, ?, ?, 'WIP', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {supplyId, item, q.text(QStringLiteral("WIP_CODE")).left(30), wipId, wipId, q.number(QStringLiteral("PLAN_POR")),
                   day, day, q.value(QStringLiteral("refValue11")), q.value(QStringLiteral("refValue12")),
                   q.value(QStringLiteral("refValue21")), q.value(QStringLiteral("refValue22")),
                   q.value(QStringLiteral("refValue31")), q.value(QStringLiteral("refValue32")),
                   q.integer(QStringLiteral("SOURCE_LINE_id")), dm_.Today(), dm_.GlobalParams().GetUserID()});
        const int node = q.integer(QStringLiteral("BOM_ID"));
        // An item without a bill of material gets its supply row but no components. Run moves such
        // orders on from '5' to '6'.
        if (node > 0) {
            const int soLine = q.integer(QStringLiteral("SOURCE_LINE_id"));
            QList<WipComponentLine> lines = Explode(q.number(QStringLiteral("PLAN_POR")), data.bom.value(node),
                                                    data.changes.value(soLine), decimals);
            // Allocations rise in item order, so firmings that share components never deadlock.
            std::stable_sort(lines.begin(), lines.end(),
                             [](const WipComponentLine& a, const WipComponentLine& b) { return a.itemId < b.itemId; });
            const int dept = q.integer(QStringLiteral("InvOutDeptid"));
            // One block of keys for the order's lines.
            int key = lines.isEmpty() ? 0 : ReserveKeyBlock(conn, QStringLiteral("WIP_SubItems_ALL"), QStringLiteral("id"),
                                                            int(lines.size()));
            if (!lines.isEmpty() && key <= 0)
                throw db::DbError(QStringLiteral("WIP_SubItems_ALL: no key"));
            // Lends the run's data to AddSubItemLine for this loop. The pointer must be cleared on
            // leaving, since data belongs to the caller; Run also clears it for exceptions thrown
            // inside AddSubItemLine.
            data_ = &data;
            for (const WipComponentLine& line : lines)
                if (!AddSubItemLine(wipId, dept, line, soLine, item, key++)) {
                    data_ = nullptr;
                    throw db::DbError(dm_.GetMsg(DmSection(), QStringLiteral("err028")).arg(line.code).arg(line.itemId));
                }
            data_ = nullptr;
        }
    }
    tx.commit();
    return true;
}

WipFirm::Result WipFirm::Run()
{
    db::Connection& conn = dm_.Data_01();
    Result result;
    const WipCondition scope = WipDeptScope(dm_, canAdd_);
    const RunData data = ReadRunData(scope);
    // Read without holding locks: each order is taken again in its own transaction.
    QList<Ticked> orders;
    {
        db::Transaction read(conn);
        orders = ReadTicked(dm_, TickedFirmable, canAdd_);
        // The commit releases the row locks, so they are not held on the whole list while the
        // orders are firmed one after another.
        read.commit();
    }
    const int decimals = Decimals();
    const QVariant tolerance = Tolerance(dm_);
    for (const Ticked& order : orders) {
        try {
            // False means another client claimed or changed the order since the list was read; it
            // counts as skipped, not as a failure.
            if (FirmOne(order.id, data, decimals, tolerance))
                ++result.firmed;
            else
                ++result.skipped;
        } catch (const db::DbError& e) {
            data_ = nullptr;
            // The first failure ends the run. Orders firmed before it keep their own commits, the
            // failed one is rolled back, and those after it are not tried.
            result.failedCode = order.code;
            result.failure = e.message();
            return result;
        }
    }
    if (result.firmed > 0) {
        dm_.RecountWorkNum(QStringLiteral("InvOutWIP"));
        dm_.RecountWorkNum(QStringLiteral("MESEQPWKSCH"));
        // Orders at '5' without component rows have nothing to issue and go on to '6'. This covers
        // all such orders, not just those of this run. The IS NOT NULL matters, because a single
        // NULL in a NOT IN list would keep the update from matching at all.
        conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '6' WHERE CUR_State = '5' AND id NOT IN "
                                 "(SELECT WIP_ID FROM WIP_SubItems_ALL WHERE ")
                  + WipComponentRows() + QStringLiteral(" AND WIP_ID IS NOT NULL)"));
        dm_.RecountWorkNum(QStringLiteral("InvInWIP"));
    }
    return result;
}

bool WipFirm::CloseAtFirming(int wipId)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // What the approval raised for the order's lines goes back with it (claimed from '4': once).
    AllocationMove move = AllocationMove::WorkOrders(dm_, {wipId});
    // A false result means the order was no longer at '4'; nothing has been written then, and the
    // move is dropped unsettled.
    if (conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '8' WHERE id = ? AND CUR_State = '4'"), {wipId}) != 1)
        return false;
    // The supply row stays with quantity 0 instead of being deleted. Matching on the header id
    // works because FirmOne writes the order id as both header and line.
    conn.exec(QStringLiteral("UPDATE INV_ITEMS_SUPPLY SET QUANTITY = 0 WHERE SUPPLY_KIND = 'WIP' AND SUPPLY_HEADER_ID = ?"), {wipId});
    // Closes just the component rows issued by the order's own department. An order without
    // InvOutDeptid is matched with rows whose dept_id is 0.
    conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET CLOSEFLAG = 'Y' WHERE WIP_ID = ? AND ") + WipComponentRows()
                  + QStringLiteral(" AND dept_id = (SELECT COALESCE(w.InvOutDeptid, 0) FROM WIP_Main w WHERE w.id = ?)"),
              {wipId, wipId});
    // Settled after the state and the close flags have changed, so the difference includes both.
    move.SettleOrThrow();
    // Filters on state '8' rather than on wipId, so rows left by orders closed earlier are cleared
    // as well.
    conn.exec(QStringLiteral("DELETE FROM WIP_LINES_TIE_ADD WHERE WIP_LINE_ID IN (SELECT l.ID FROM WIP_LINES l "
                             "JOIN WIP_Main w ON w.id = l.MAIN_ID WHERE w.CUR_State = '8')"));
    db::Query q = conn.query(QStringLiteral("SELECT WIP_CODE, INV_ITEN_CODE FROM WIP_Main WHERE id = ?"), {wipId});
    q.next();
    // Logged before the commit through the same connection, so the entry exists only if the
    // closing does.
    dm_.LogOperation(conn, 10502, QStringLiteral("在任务令确认时直接关闭了:") + q.text(QStringLiteral("WIP_CODE")) + QLatin1Char(' ')
                                     + q.text(QStringLiteral("INV_ITEN_CODE")));
    tx.commit();
    return true;
}

} // namespace tarn::production
