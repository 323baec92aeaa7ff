/*
 * Moves the ticked orders of one audit step to their next state and builds the statements that
 * list them. The constructor fixes the step, the department and the edit right, and the list and
 * the actions filter by the same fields. Each action hands OnTicked a lambda that runs between the
 * reading of the ticks and the commit and fills the AuditOutcome; log and counters come only after
 * OnTicked returns true. Order headers change through MoveOrders alone, which checks the state
 * again. Statement text and value list grow side by side, so a placeholder added to one needs its
 * value at the same position in the other.
 */
#include "sales/audit/TOrderAuditData.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "sales/SoStates.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QMap>

namespace tarn::sales {

namespace {

// The work lists the actions raise or recount beside those of the flow.
const QString AuditInputFunction = QStringLiteral("OrderInput");
const QString AuditSendFunction = QStringLiteral("OrderSend");
const QString AuditSalesCtrlList = QStringLiteral("OMSOCTRL");
const QString AuditPlanCtrlList = QStringLiteral("PLANCTRL");
constexpr int AuditLogCode = 20020;

const QString AuditSection = QStringLiteral("frmOrderAudit");
const QString ApproveSection = QStringLiteral("frmOrderAPROVE");

// "ID IN (?, ?, ...)" over a column, with the ids as its values.
QString AuditIdsIn(const QString& column, const QList<int>& ids, QVariantList& values)
{
    // The ids are added behind whatever `values` already holds, so the values of earlier
    // placeholders must be in it first and those of later ones added afterwards. Ids 4 and 9 on
    // column ID give "ID IN (?, ?)". An empty list would leave the brackets empty, so callers rule
    // it out beforehand.
    for (int id : ids)
        values << id;
    return column + QStringLiteral(" IN (") + db::Placeholders(ids.size()) + QLatin1Char(')');
}

} // namespace

TOrderAuditData::TOrderAuditData(TdmUpdata& dm, AuditStep step) : dm_(dm), step_(step)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    canEdit_ = gp.GetCanEdit();
    // The code is trimmed so that one of blanks only counts as no department. Since dept_ is set
    // nowhere else, the list shown and the orders an action takes are filtered alike.
    if (step_ != AuditStep::PriceHold && gp.GetSys200001() && !gp.GetCanAdd())
        dept_ = gp.GetDeptCode().trimmed();
}

db::Connection& TOrderAuditData::conn()
{
    return dm_.Data_01();
}

// This state both selects the orders of the step and guards every update in MoveOrders. The price
// hold leaves the switch and takes the return after it, which also gives the function a result on
// every path.
QString TOrderAuditData::StepState() const
{
    switch (step_) {
    case AuditStep::Audit:
        return SoStateAudit;
    case AuditStep::Approve:
        return SoStateApprove;
    case AuditStep::PriceHold:
        break;
    }
    return SoStatePriceHeld;
}

// MIN skips the NULL that the inner CASE gives for a day kept as text, so such a line does not
// decide while another has a usable day. If none has, COALESCE makes it 0 and the order is marked.
// A smallest difference of 1 gives 'Y', of 2 gives 'N'.
QString TOrderAuditData::ListSelect() const
{
    const db::Dialect& d = dm_.Data_01().dialect();
    // A requested day an older version kept as a text (SQLite) counts as none, as NULL does.
    QString sql = QStringLiteral("SELECT h.*, CASE WHEN COALESCE((SELECT MIN(CASE WHEN NOT ")
                  + d.keptDayText(QStringLiteral("l.REQUESTED_DATE_CUR")) + QStringLiteral(" THEN ")
                  + d.diffDays(d.now(), QStringLiteral("l.REQUESTED_DATE_CUR"))
                  + QStringLiteral(" END) FROM OM_So_Lines l WHERE l.HEADER_ID = h.ID), 0) <= 1 THEN 'Y' ELSE 'N' END "
                                   "AS DueSoon FROM OM_So_Headers h WHERE h.CURRENT_STATE = ?");
    if (!dept_.isEmpty())
        sql += QStringLiteral(" AND h.EditDept = ?");
    return sql;
}

// Follows the placeholders of ListSelect: the state first, then the department under the same
// condition. Change both together.
QVariantList TOrderAuditData::ListValues() const
{
    QVariantList values{StepState()};
    if (!dept_.isEmpty())
        values << dept_;
    return values;
}

QList<TickedOrder> TOrderAuditData::TickedOrders()
{
    // The customer's figures come from aggregate subselects rather than a join, so several
    // CONSUMER_Detail rows with one code cannot return an order twice. A count of 0 is what later
    // marks an order as having no customer.
    QString sql = QStringLiteral(
        "SELECT h.ID, h.ORDER_CODE, "
        "(SELECT COUNT(*) FROM CONSUMER_Detail c WHERE c.CODE = h.CUSTOMER_CODE) AS Customers, "
        "(SELECT MIN(c.OrderApproveDept) FROM CONSUMER_Detail c WHERE c.CODE = h.CUSTOMER_CODE) AS ApproveDept, "
        "(SELECT MIN(c.OrderInputDept) FROM CONSUMER_Detail c WHERE c.CODE = h.CUSTOMER_CODE) AS InputDept "
        "FROM OM_So_Headers h WHERE h.CURRENT_STATE = ? AND h.opState = ?");
    QVariantList values{StepState(), SoTicked};
    if (!dept_.isEmpty()) {
        sql += QStringLiteral(" AND h.EditDept = ?");
        values << dept_;
    }
    sql += QStringLiteral(" ORDER BY h.ID");
    // A row lock lasts only as long as its transaction, so it is asked for only inside one. The
    // clause has to be the last of the statement, behind ORDER BY.
    if (conn().transactionDepth() > 0)
        sql += conn().dialect().forUpdate();
    QList<TickedOrder> orders;
    db::Query q = conn().query(sql, values);
    while (q.next())
        orders.append({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("ORDER_CODE")),
                       q.integer(QStringLiteral("Customers")) > 0, q.text(QStringLiteral("ApproveDept")),
                       q.text(QStringLiteral("InputDept"))});
    return orders;
}

// Yields two placeholders, code and name, while the date is an expression in the statement itself
// and takes no value. The column names go into the SQL as they are, so pass only constants.
QString TOrderAuditData::Stamps(const char* code, const char* name, const char* date) const
{
    return QString::fromLatin1(code) + QStringLiteral(" = ?, ") + QString::fromLatin1(name) + QStringLiteral(" = ?, ")
           + QString::fromLatin1(date) + QStringLiteral(" = ") + dm_.Data_01().dialect().now();
}

// Code before name, the order in which Stamps places its two placeholders.
QVariantList TOrderAuditData::Operator() const
{
    const TGlobalParams& gp = dm_.GlobalParams();
    return {gp.GetUserCode(), gp.GetUserName()};
}

int TOrderAuditData::MoveOrders(const QList<int>& ids, const QString& assignments, const QVariantList& values)
{
    // Without ids there is nothing to update and the IN list would be empty, so no statement is
    // sent.
    if (ids.isEmpty())
        return 0;
    // Values are bound in the order of the text: those of the assignments, then the ids, then the
    // step's state. For ids 4 and 9 the list ends with 4, 9, state.
    QVariantList all = values;
    const QString in = AuditIdsIn(QStringLiteral("ID"), ids, all);
    all << StepState();
    // The WHERE clause sees the row as it was before the update, so `assignments` may set
    // CURRENT_STATE itself. An order no longer in the step's state is passed over, and the result
    // can therefore be smaller than the number of ids.
    return conn().exec(QStringLiteral("UPDATE OM_So_Headers SET ") + assignments + QStringLiteral(" WHERE ") + in
                           + QStringLiteral(" AND CURRENT_STATE = ?"),
                       all);
}

void TOrderAuditData::WriteChangeQty(const QList<ChangeRow>& rows, int lineId, double orderQuantity)
{
    for (const ChangeRow& row : rows) {
        if (row.need <= 0)
            continue;   // no per-unit figure: the row keeps what it holds
        // Need_QUANTITY only decides whether the row is written; it is no factor here. With 2 from
        // the BOM line, NdChgeToNum 3 and an order quantity of 10, perUnit is 6 and 60 is stored.
        const double perUnit = dm_.GetBomLineWithChanges(lineId, row.bomParent) * row.toNum;
        conn().exec(QStringLiteral("UPDATE OM_So_Lines_Item_Changes SET NdChgeToQty = ? WHERE ID = ?"),
                    {perUnit * orderQuantity, row.id});
    }
}

void TOrderAuditData::RecalcItemChangeQty(int lineId, double orderQuantity)
{
    // The rows are collected before the first is written, so the query on this table has been read
    // to its end when the updates begin. No transaction is opened here; a caller wanting all rows
    // or none must hold one.
    QList<ChangeRow> rows;
    db::Query q = conn().query(QStringLiteral("SELECT ID, Need_QUANTITY, NdChgeToNum, BomParentid "
                                              "FROM OM_So_Lines_Item_Changes WHERE SOLINEID = ? ORDER BY ID"),
                               {lineId});
    while (q.next())
        rows.append({q.integer(QStringLiteral("ID")), q.number(QStringLiteral("Need_QUANTITY")),
                     q.number(QStringLiteral("NdChgeToNum")), q.integer(QStringLiteral("BomParentid"))});
    WriteChangeQty(rows, lineId, orderQuantity);
}

QList<int> TOrderAuditData::OrdersBelowCost(const QList<int>& orders, bool recalc)
{
    QList<int> held;
    if (orders.isEmpty())
        return held;
    QHash<int, QList<ChangeRow>> changes;
    // The change rows of all the orders are fetched in one query and grouped by line id, which
    // spares a query per line in the loop below.
    if (recalc) {
        QVariantList values;
        const QString in = AuditIdsIn(QStringLiteral("l.HEADER_ID"), orders, values);
        db::Query c = conn().query(QStringLiteral("SELECT c.ID, c.SOLINEID, c.Need_QUANTITY, c.NdChgeToNum, c.BomParentid "
                                                  "FROM OM_So_Lines_Item_Changes c JOIN OM_So_Lines l ON l.ID = c.SOLINEID "
                                                  "WHERE ")
                                       + in + QStringLiteral(" ORDER BY c.ID"),
                                   values);
        while (c.next())
            changes[c.integer(QStringLiteral("SOLINEID"))].append(
                {c.integer(QStringLiteral("ID")), c.number(QStringLiteral("Need_QUANTITY")),
                 c.number(QStringLiteral("NdChgeToNum")), c.integer(QStringLiteral("BomParentid"))});
    }
    QVariantList values;
    const QString in = AuditIdsIn(QStringLiteral("HEADER_ID"), orders, values);
    db::Query q = conn().query(QStringLiteral("SELECT ID, HEADER_ID, INV_ITEM_ID, Currency, ItemUnitCost, "
                                              "ItemUnit_MaterialCost, SOLine_TYPE_IS_LLJG, UNIT_PRICE_NoTax, "
                                              "ORDER_QUANTITY FROM OM_So_Lines WHERE ")
                                   + in + QStringLiteral(" ORDER BY HEADER_ID, ID"),
                               values);
    // The rows come sorted by order, so comparing with the last held id is enough to skip the rest
    // of a held order; without that sorting an id could enter twice. If order 7 is held at its
    // first line, its second is skipped and order 8 is still examined. An order without lines is
    // never held.
    while (q.next()) {
        const int order = q.integer(QStringLiteral("HEADER_ID"));
        if (!held.isEmpty() && held.last() == order)
            continue;   // held at an earlier line
        const int line = q.integer(QStringLiteral("ID"));
        // A line without change rows yields an empty list and nothing is written for it.
        if (recalc)
            WriteChangeQty(changes.value(line), line, q.number(QStringLiteral("ORDER_QUANTITY")));
        if (dm_.IsSalesPriceHeld(q.integer(QStringLiteral("INV_ITEM_ID")), q.text(QStringLiteral("Currency")),
                                 q.number(QStringLiteral("ItemUnitCost")), q.number(QStringLiteral("ItemUnit_MaterialCost")),
                                 q.text(QStringLiteral("SOLine_TYPE_IS_LLJG")), q.number(QStringLiteral("UNIT_PRICE_NoTax"))))
            held.append(order);
    }
    return held;
}

bool TOrderAuditData::OnTicked(AuditOutcome& out, const TickedWork& work)
{
    if (!canEdit_) {
        out.refused = true;
        return false;
    }
    // The transaction must be open before TickedOrders runs, because that method asks for row
    // locks only when it finds one open.
    db::Transaction tx(conn());
    const QList<TickedOrder> ticked = TickedOrders();
    out.ticked = int(ticked.size());
    // Leaves before the commit, with `ticked` 0 and `refused` false; this is how a caller tells an
    // empty choice from a missing right.
    if (ticked.isEmpty())
        return false;
    QList<int> ids;
    for (const TickedOrder& o : ticked)
        ids << o.id;
    // `work` runs here and not later, so the actions' lambdas may capture their local variables by
    // reference. An exception from it passes over the commit below.
    work(ticked, ids);
    tx.commit();
    return true;
}

AuditOutcome TOrderAuditData::AuditPass(const QString& currentCode)
{
    AuditOutcome out;
    const bool priceControl = dm_.GlobalParams().GetSys201125();
    const bool ran = OnTicked(out, [&](const QList<TickedOrder>& ticked, const QList<int>& ids) {
        QList<int> held;
        if (priceControl) {
            // All ticked orders are checked, also those without a customer row, so such an order
            // can be held though it cannot be passed on. The change quantities are recomputed in
            // the same run.
            held = OrdersBelowCost(ids, true);
            out.held = MoveOrders(held, QStringLiteral("CURRENT_STATE = ?, ")
                                            + Stamps("Audit_code_other", "Audit_Name_other", "Audit_date_other"),
                                  QVariantList{SoStatePriceHeld} + Operator());
        }
        // The flow decides where audited orders go: its state is written to them and its code
        // names the work list raised after the commit.
        const TdmUpdata::FlowStep next = dm_.GetSoApprovalFlow(QString(QChar(SoLetterAudit)));
        out.state = next.state;
        out.function = next.code;
        // An order without a customer row stays where it is and shows only as a difference in the
        // counts. Of 5 ticked orders, with 1 held and 1 other lacking its customer, 3 are moved.
        QList<int> passing;
        for (const TickedOrder& o : ticked)
            if (o.hasCustomer && !held.contains(o.id))
                passing << o.id;
        // The approval department of the customer when the approval comes next, else nobody's.
        const QString dept = next.state == SoStateApprove
                                 ? QStringLiteral("(SELECT MIN(c.OrderApproveDept) FROM CONSUMER_Detail c "
                                                  "WHERE c.CODE = OM_So_Headers.CUSTOMER_CODE)")
                                 : QStringLiteral("' '");
        // `dept` is SQL text, either a subselect run for each order or a blank literal, and holds
        // no placeholder. The values are therefore just the state and the operator's code and
        // name.
        out.moved = MoveOrders(passing,
                               QStringLiteral("CURRENT_STATE = ?, EditDept = ") + dept + QStringLiteral(", ")
                                   + Stamps("Audit1_code", "Audit1_Name", "Audit1_date"),
                               QVariantList{next.state} + Operator());
    });
    if (!ran)
        return out;
    // The counters wait for the commit, so a pass that fails raises none. The price-hold list is
    // recounted whenever the control is on, even if this pass held nothing.
    if (priceControl)
        dm_.RecountWorkNum(SoMenuPriceHold);
    dm_.IncMenuWorkNum(out.function, out.moved);
    Log(AuditSection, QStringLiteral("MSG07"), currentCode);
    return out;
}

AuditOutcome TOrderAuditData::Approve(const QString& currentCode)
{
    AuditOutcome out;
    const TGlobalParams& gp = dm_.GlobalParams();
    const bool ran = OnTicked(out, [&](const QList<TickedOrder>&, const QList<int>& ids) {
        // Planning builds the sub-items again from the approved order.
        QVariantList values;
        conn().exec(QStringLiteral("DELETE FROM OM_So_Lines_SubItemAll WHERE soLid IN (SELECT ID FROM OM_So_Lines WHERE ")
                        + AuditIdsIn(QStringLiteral("HEADER_ID"), ids, values) + QStringLiteral(")"),
                    values);
        QList<int> held;
        if (gp.GetSys201125()) {
            // Unlike the audit pass, the check here leaves the stored change quantities as they
            // are. Orders it holds get the Audit2 stamps, the same columns an approval fills.
            held = OrdersBelowCost(ids, false);
            out.held = MoveOrders(held, QStringLiteral("CURRENT_STATE = ?, ") + Stamps("Audit2_code", "Audit2_Name", "Audit2_date"),
                                  QVariantList{SoStatePriceHeld} + Operator());
        }
        // Only the price control keeps an order back here; a missing customer row does not, in
        // contrast to the audit pass.
        QList<int> approving;
        for (int id : ids)
            if (!held.contains(id))
                approving << id;
        out.state = SoStateApproved;
        out.function = SoFunctionPlanning;
        out.moved = MoveOrders(approving,
                               QStringLiteral("CURRENT_STATE = ?, opState = ?, ") + Stamps("Audit2_code", "Audit2_Name", "Audit2_date"),
                               QVariantList{SoStateApproved, SoUnticked} + Operator());
    });
    if (!ran)
        return out;
    Log(ApproveSection, QStringLiteral("MSG02"), currentCode);
    // The planning list, and with parameter 201070 the send list, are raised only if an order was
    // really approved. The recounts below run in either case, since a pass may have held orders
    // without approving one.
    if (out.moved > 0) {
        dm_.IncMenuWorkNum(SoFunctionPlanning);
        if (gp.GetSys201070())
            dm_.IncMenuWorkNum(AuditSendFunction);
    }
    dm_.RecountWorkNum(AuditSalesCtrlList);
    dm_.RecountWorkNum(SoMenuPriceHold);
    dm_.RecountWorkNum(AuditPlanCtrlList);
    return out;
}

AuditOutcome TOrderAuditData::ReturnForEdit(const QString& currentCode)
{
    AuditOutcome out;
    // Filled inside the transaction and kept outside the lambda, because the departments to raise
    // are needed only after the commit.
    QList<TickedOrder> returned;
    const bool ran = OnTicked(out, [&](const QList<TickedOrder>& ticked, const QList<int>&) {
        QList<int> ids;
        // The department the order goes back to is looked up through its customer, so an order
        // without a customer row is not returned and keeps its state.
        for (const TickedOrder& o : ticked)
            if (o.hasCustomer) {
                ids << o.id;
                returned << o;
            }
        // The approval clears the auditor; the audit and the price hold name the operator.
        QVariantList values{SoStateReedit, SoUnticked};
        // Either branch must add exactly two values for Audit1_code and Audit1_Name. Adding the
        // list from Operator() appends its elements one by one, not as a single nested value.
        if (step_ == AuditStep::Approve)
            values << QString() << QString();
        else
            values << Operator();
        out.state = SoStateReedit;
        out.function = AuditInputFunction;
        out.moved = MoveOrders(ids,
                               QStringLiteral("CURRENT_STATE = ?, opState = ?, EditDept = (SELECT MIN(c.OrderInputDept) "
                                              "FROM CONSUMER_Detail c WHERE c.CODE = OM_So_Headers.CUSTOMER_CODE), "
                                              "Audit1_code = ?, Audit1_Name = ?"),
                               values);
    });
    if (!ran)
        return out;
    CountReturned(returned);
    if (step_ == AuditStep::Approve)
        Log(ApproveSection, QStringLiteral("MSG04"), currentCode);
    else
        Log(AuditSection, QStringLiteral("MSG06"), currentCode);
    return out;
}

void TOrderAuditData::CountReturned(const QList<TickedOrder>& returned)
{
    // One raise per department (and one of the global counter) for the orders of a pass.
    const bool byDept = dm_.GlobalParams().GetSys200001();
    // With parameter 200001 on, departments "10 ", "10" and "" give a raise of 2 for "10" and 1
    // for the global counter; trimming makes the first two one key. With it off, all three count
    // globally.
    QMap<QString, int> byDepartment;
    int global = 0;
    for (const TickedOrder& o : returned) {
        const QString dept = o.inputDept.trimmed();
        if (byDept && !dept.isEmpty())
            ++byDepartment[dept];
        else
            ++global;
    }
    for (auto it = byDepartment.cbegin(); it != byDepartment.cend(); ++it)
        dm_.IncDeptWorkNum(AuditInputFunction, it.key(), it.value());
    dm_.IncMenuWorkNum(AuditInputFunction, global);
}

AuditOutcome TOrderAuditData::ReleaseHeld(const QString& currentCode)
{
    AuditOutcome out;
    const bool ran = OnTicked(out, [&](const QList<TickedOrder>&, const QList<int>& ids) {
        out.state = SoStateApproved;
        out.function = SoFunctionPlanning;
        // Neither price nor customer is checked again: a release sends every ticked order straight
        // to the approved state. The stamps use the columns the audit pass fills when it holds an
        // order, so the releasing operator replaces the one named there.
        out.moved = MoveOrders(ids,
                               QStringLiteral("CURRENT_STATE = ?, opState = ?, ")
                                   + Stamps("Audit_code_other", "Audit_Name_other", "Audit_date_other"),
                               QVariantList{SoStateApproved, SoUnticked} + Operator());
    });
    if (!ran)
        return out;
    Log(ApproveSection, QStringLiteral("MSG02"), currentCode);
    if (out.moved > 0)
        dm_.IncMenuWorkNum(SoFunctionPlanning);
    // The send list is recounted here even if no order moved, whereas an approval raises it, and
    // only for moved orders.
    if (dm_.GlobalParams().GetSys201070())
        dm_.RecountWorkNum(AuditSendFunction);
    dm_.RecountWorkNum(AuditSalesCtrlList);
    dm_.RecountWorkNum(AuditPlanCtrlList);
    return out;
}

void TOrderAuditData::Log(const QString& section, const QString& key, const QString& currentCode)
{
    // The code follows the message text directly, so any separator has to be part of the message.
    // It names the order the operator was on, which need not be one of the ticked ones.
    dm_.LogOperation(AuditLogCode, dm_.GetMsg(section, key) + currentCode);
}

QPair<QString, QString> TOrderAuditData::NothingTickedMessage(bool returning) const
{
    // The approval step has both its messages in its own section. The price hold borrows: its
    // return uses the audit's MSG05, its release the approval's MSG01.
    if (step_ == AuditStep::Approve)
        return {ApproveSection, returning ? QStringLiteral("MSG03") : QStringLiteral("MSG01")};
    if (returning)
        return {AuditSection, QStringLiteral("MSG05")};
    // The audit pass and the release.
    return step_ == AuditStep::Audit ? QPair<QString, QString>{AuditSection, QStringLiteral("MSG01")}
                                     : QPair<QString, QString>{ApproveSection, QStringLiteral("MSG01")};
}

QString TOrderAuditData::BelowCostSearchColumn(const QString& column)
{
    static const QStringList searchable{QStringLiteral("ORDER_CODE"), QStringLiteral("CUSTOMER_CODE"),
                                        QStringLiteral("CUSTOMER_NAME"), QStringLiteral("PURCHASE_ORDER_CODE"),
                                        QStringLiteral("SalesAgentName")};
    // The name ends up in the SQL text, where it cannot be bound as a value, so the list's own
    // entry is returned and never the caller's string. "order_code" gives "ORDER_CODE".
    for (const QString& s : searchable)
        if (s.compare(column, Qt::CaseInsensitive) == 0)
            return s;
    return QStringLiteral("CUSTOMER_CODE");
}

BelowCostQuery TOrderAuditData::BelowCostSelect(db::Connection& conn, const QDate& from, const QDate& to,
                                                const QString& searchColumn, const QString& text)
{
    BelowCostQuery q;
    // Each order once, however many of its lines lie below cost; the end date itself is left out.
    // An order day an older version kept as a text (SQLite) lies in no range.
    q.select = QStringLiteral("SELECT a.* FROM OM_So_Headers a WHERE %1 "
                              "AND a.ORDER_TYPE IN (?, ?) "
                              "AND EXISTS (SELECT 1 FROM OM_So_Lines b WHERE b.HEADER_ID = a.ID "
                              "AND b.UNIT_PRICE < b.ItemUnitCost)")
                   .arg(db::StoredDayMeets(conn.dialect(), QStringLiteral("a.DATE_ORDERED"),
                                           QStringLiteral(">= ? AND a.DATE_ORDERED < ?")));
    // An open end of the range (the preset "全部") reaches every order.
    const QDate start = from.isValid() ? from : QDate(1900, 1, 1);
    // The end is exclusive: from day 1 to day 3 finds the orders of days 1 and 2. A caller who
    // wants the last day included has to pass the day after it.
    const QDate end = to.isValid() ? to : QDate(9999, 12, 31);
    // The range comes first because its condition replaces %1 ahead of the order types; the search
    // text, if any, is bound last.
    q.values = {conn.dialect().bindValue(QDateTime(start, QTime(0, 0))), conn.dialect().bindValue(QDateTime(end, QTime(0, 0))),
                SoTypeStandard, SoTypeForecast};
    // Trimming only decides whether there is anything to search for; the text is bound as typed,
    // blanks included. A position above 0 means the column contains it.
    if (!text.trimmed().isEmpty()) {
        q.select += QStringLiteral(" AND ") + conn.dialect().textPosition(QStringLiteral("a.") + BelowCostSearchColumn(searchColumn),
                                                                           QStringLiteral("?"))
                    + QStringLiteral(" > 0");
        q.values << text;
    }
    return q;
}

} // namespace tarn::sales
