// Order quantity bookkeeping: received and accepted quantities of purchase lines,
// subcontract lines and work orders, issued and used quantities of components, shipped
// quantities of sales-order lines; the automatic close of orders whose receipts are complete,
// the release of due sales orders and the purges of empty documents and orphan rows.
#include "shared/TdmUpdata.h"
#include "shared/AllocationMove.h"
#include "shared/DmSection.h"
#include "shared/ScPending.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "shared/OrderStatements.h"
#include "shared/StockStatements.h"
#include "shared/TdmSchdule.h"
#include "shared/Tdm_MRP.h"
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

namespace {

// Received and accepted quantities of one row of a purchase line, subcontract line or work
// order, added in one statement.
void AddReceivedAccepted(db::Connection& conn, const QString& table, int id, double received, double accepted,
                         bool stampAccept)
{
    QString sql = QStringLiteral("UPDATE %1 SET QTY_RECEIVED = COALESCE(QTY_RECEIVED, 0) + ?, "
                                 "QTY_ACCEPT = COALESCE(QTY_ACCEPT, 0) + ?")
                      .arg(table);
    if (stampAccept)
        sql += QStringLiteral(", ACT_ACCEPT_DATE = ") + conn.dialect().now();
    orders::ExecGuarded(conn, sql + QStringLiteral(" WHERE id = ?"), {received, accepted, id});
}

// Runs the work of a closing in one transaction (a savepoint of the caller's): a failed cost
// roll-up undoes the state and counter changes and reaches the caller as db::DbError.
template <class Work>
void Closing(db::Connection& conn, Work work)
{
    db::Transaction tx(conn);
    work();
    tx.commit();
}

void RequireCosted(bool ok, const char* what, int id)
{
    if (!ok)
        throw db::DbError(QStringLiteral("the receipt costing of %1 %2 failed; the order stays open")
                              .arg(QLatin1String(what))
                              .arg(id));
}

// Whether the lines of an order are received within their tolerance: s1 = sum(committed -
// quantityColumn) <= s2 = sum(tolerance % of committed). An order without lines is not.
bool WithinTolerance(db::Connection& conn, const QString& table, const QString& quantityColumn, int headerId)
{
    db::Query q = conn.query(QStringLiteral("SELECT COUNT(*) AS n, SUM(COALESCE(QUANTITY_COMMITTED, 0) - COALESCE(%2, 0)) AS s1, "
                                            "SUM(COALESCE(QTY_RCV_TOLERANCE, 0) * COALESCE(QUANTITY_COMMITTED, 0) * 0.01) AS s2 "
                                            "FROM %1 WHERE HEADER_ID = ?")
                                 .arg(table, quantityColumn),
                             {headerId});
    if (!q.next() || q.integer(QStringLiteral("n")) == 0)
        return false;
    return q.number(QStringLiteral("s1")) <= q.number(QStringLiteral("s2")) + 1e-9;
}

// The smaller of two SQL expressions.
QString Least(const QString& a, const QString& b)
{
    return QStringLiteral("CASE WHEN %1 < %2 THEN %1 ELSE %2 END").arg(a, b);
}

// The rows of a work order's own component lines, every kind but a subcontract material list
// (-9) as the issue reaches them, so that a repair order's line (-3, the repaired item) is
// allotted and used as a BOM line is; or the rows of a subcontract line's material list.
QString ComponentSide(bool workOrder)
{
    return workOrder ? WipComponentRows() : ScMaterialRows();
}

// A work order's own component line s of the same order and item as the row of `outer`
// that still has something issued and not used, the last such line by id.
QString OpenOwnLine(const QString& outer, const QString& orderColumn, const QString& itemColumn)
{
    return QString(QStringLiteral("FROM WIP_SubItems_ALL s WHERE s.WIP_ID = %1.%2 AND s.INV_ITEM_ID = %1.%3 AND ")
            + WipComponentRows("s") + QStringLiteral(" AND COALESCE(s.QTY_ALLOTED, 0) > COALESCE(s.QTY_used, 0)"))
        .arg(outer, orderColumn, itemColumn);
}

} // namespace

// --- Receipts and acceptance ---------------------------------------------------------------------

void TdmUpdata::AddPoLineReceived(int poLineId, double quantity)
{
    AddReceivedAccepted(Data_01(), QStringLiteral("PO_LINE_ALL"), poLineId, quantity, quantity, false);
}

void TdmUpdata::AddScReceived(int scLineId, double quantity)
{
    AddReceivedAccepted(Data_01(), QStringLiteral("SC_LINE_ALL"), scLineId, quantity, quantity, false);
}

void TdmUpdata::AddWipReceived(int wipId, double quantity)
{
    AddReceivedAccepted(Data_01(), QStringLiteral("WIP_Main"), wipId, quantity, quantity, false);
}

void TdmUpdata::AcceptPoLine(int poLineId, double received, double accepted)
{
    AddReceivedAccepted(Data_01(), QStringLiteral("PO_LINE_ALL"), poLineId, received, accepted, accepted > 0);
}

void TdmUpdata::AcceptScLine(int scLineId, double received, double accepted)
{
    AddReceivedAccepted(Data_01(), QStringLiteral("SC_LINE_ALL"), scLineId, received, accepted, accepted > 0);
}

void TdmUpdata::AcceptWipOrder(int wipId, double received, double accepted)
{
    AddReceivedAccepted(Data_01(), QStringLiteral("WIP_Main"), wipId, received, accepted, accepted > 0);
}

void TdmUpdata::ClosePoIfReceived(int poHeaderId)
{
    db::Connection& conn = Data_01();
    if (!WithinTolerance(conn, QStringLiteral("PO_LINE_ALL"), QStringLiteral("QTY_ACCEPT"), poHeaderId))
        return;
    Closing(conn, [&] {
        RequireCosted(CostPoReceipt(poHeaderId), "purchase order", poHeaderId);
        conn.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '8' WHERE id = ?"), {poHeaderId});
        IncMenuWorkNum(QStringLiteral("POINVINDOC"));
    });
}

void TdmUpdata::CloseScIfReceived(int scHeaderId)
{
    db::Connection& conn = Data_01();
    Closing(conn, [&] {
        // The order is held first, and only while it is receiving ('5', '6'): one at '11' waits
        // for its material, one at '8' was closed and costed by another pass. Then no goods of
        // it may wait in inspection: received counts them, and the order closes with the pass
        // of its last request, so that a failed one finds its lines open and nothing to undo.
        if (conn.exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = STATUS_CODE WHERE id = ? AND STATUS_CODE IN ('5', '6')"),
                      {scHeaderId})
            != 1)
            return;
        if (conn.scalar(QStringLiteral("SELECT CASE WHEN ") + ScOrderPending(QStringLiteral("?"))
                            + QStringLiteral(" THEN 1 ELSE 0 END"),
                        {scHeaderId})
                .toInt()
            != 0)
            return;
        if (!WithinTolerance(conn, QStringLiteral("SC_LINE_ALL"), QStringLiteral("QTY_RECEIVED"), scHeaderId))
            return;
        CloseHeldScLines(scHeaderId);
        conn.exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = '8' WHERE id = ? AND STATUS_CODE IN ('5', '6')"),
                  {scHeaderId});
        conn.exec(QStringLiteral("UPDATE SC_LINE_ALL SET NewCostIn = 'Y' WHERE HEADER_ID = ?"), {scHeaderId});
        IncMenuWorkNum(QStringLiteral("POINVINSC"));
        RequireCosted(CostScReceipt(scHeaderId), "subcontract order", scHeaderId);
    });
}

void TdmUpdata::FinishAcceptedScLines(int scHeaderId)
{
    // A line that has accepted nothing stays open whatever its quantity column holds.
    db::Connection& conn = Data_01();
    QString accepted = QStringLiteral("COALESCE(QTY_ACCEPT, 0) > 0 AND COALESCE(QUANTITY, 0) <= COALESCE(QTY_ACCEPT, 0)");
    QVariantList order;
    if (scHeaderId != 0) {
        accepted += QStringLiteral(" AND HEADER_ID = ?");
        order << scHeaderId;
    }
    QList<int> open;
    {
        db::Query q = conn.query(QStringLiteral("SELECT id FROM SC_LINE_ALL WHERE CUR_STATE = 'NEW' AND ") + accepted
                                     + QStringLiteral(" ORDER BY id"),
                                 order);
        while (q.next())
            open << q.integer(QStringLiteral("id"));
    }
    for (int id : open) {
        try {
            db::Transaction tx(conn);
            AllocationMove move = AllocationMove::ScLines(*this, {id});
            if (conn.exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = '4', ACT_ACCEPT_DATE = %1 WHERE id = ? AND "
                                         "CUR_STATE = 'NEW' AND ")
                                  .arg(conn.dialect().now())
                              + accepted,
                          QVariantList{id} + order)
                    != 1
                || !move.Settle().isEmpty())
                continue; // rolled back
            tx.commit();
        } catch (const db::DbError&) {
            continue;
        }
    }
    conn.exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = '4', ACT_ACCEPT_DATE = %1 WHERE CUR_STATE = '3' AND ")
                  .arg(conn.dialect().now())
                  + accepted,
              order);
}

void TdmUpdata::CloseWipIfReceived(int wipId)
{
    db::Connection& conn = Data_01();
    double received = 0, planned = 0;
    {
        db::Query q = conn.query(QStringLiteral("SELECT QTY_RECEIVED, PLAN_POR FROM WIP_Main WHERE id = ?"), {wipId});
        if (!q.next())
            return;
        received = q.number(QStringLiteral("QTY_RECEIVED"));
        planned = q.number(QStringLiteral("PLAN_POR"));
    }
    if (std::abs(received - planned) > 0.01 * planned + 1e-9)
        return;
    Closing(conn, [&] {
        CloseHeldWipOrder(wipId);
        conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '8' WHERE id = ?"), {wipId});
        RequireCosted(CostWipReceipt(wipId), "work order", wipId);
    });
}

// --- Components ----------------------------------------------------------------------------------

int TdmUpdata::GetWipIssueDept(int wipId)
{
    return Data_01().scalar(QStringLiteral("SELECT InvOutDeptid FROM WIP_Main WHERE id = ?"), {wipId}).toInt();
}

void TdmUpdata::SetWipItemUsed(int deptSelector, int itemId, int wipId, double quantity)
{
    orders::ExecGuarded(Data_01(),
                        QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_used = ? WHERE WIP_ID = ? AND INV_ITEM_ID = ? AND ")
                            + ComponentSide(deptSelector >= 0),
                        {quantity, wipId, itemId});
}

namespace {

// QTY_ALLOTED += q on the rows of `rowScope` (which names their kind): 0, or -1 when the
// statement failed or found no row (a row deleted meanwhile: the issue is recorded nowhere).
int AddAllotted(db::Connection& conn, double quantity, const QString& rowScope, const QVariantList& values)
{
    return stock::Attempted(conn, [&] {
               return conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = COALESCE(QTY_ALLOTED, 0) + ? WHERE ")
                                    + rowScope,
                                QVariantList{quantity} + values)
                      > 0;
           })
               ? 0
               : -1;
}

// The order's own rows (workOrderSide) or the subcontract line's taken into the change.
void TakeInto(AllocationMove& move, bool workOrderSide, int wipId)
{
    move.Add(workOrderSide ? QList<int>{wipId} : QList<int>{}, workOrderSide ? QList<int>{} : QList<int>{wipId});
}

// QTY_ALLOTED += q and QTY_used += q on the rows of one item, inside `move`.
void AddAllottedUsed(db::Connection& conn, AllocationMove& move, bool workOrderSide, int wipId, int itemId, double quantity)
{
    TakeInto(move, workOrderSide, wipId);
    conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = COALESCE(QTY_ALLOTED, 0) + ?, "
                             "QTY_used = COALESCE(QTY_used, 0) + ? WHERE WIP_ID = ? AND INV_ITEM_ID = ? AND ")
                  + ComponentSide(workOrderSide),
              {quantity, quantity, wipId, itemId});
}

} // namespace

int TdmUpdata::AddWipDeptAllotted(int deptId, int wipId, int itemId, double quantity)
{
    // Department -9 names a subcontract line's material, any other a work order's line.
    return AddAllotted(Data_01(), quantity,
                       QStringLiteral("WIP_ID = ? AND INV_ITEM_ID = ? AND dept_id = ? AND ")
                           + (deptId == -9 ? ScMaterialRows() : WipComponentRows()),
                       {wipId, itemId, deptId});
}

bool TdmUpdata::AddWipAllottedUsed(AllocationMove& move, bool workOrderSide, int wipId, int itemId, double quantity)
{
    // Taken before the statement's savepoint: a lock taken under it would go with its rollback.
    TakeInto(move, workOrderSide, wipId);
    db::Connection& conn = Data_01();
    return db::TryStatement(conn, [&] { AddAllottedUsed(conn, move, workOrderSide, wipId, itemId, quantity); });
}

void TdmUpdata::SetWipBackQty(int deptSelector, int wipId, int itemId, double quantity)
{
    orders::ExecGuarded(Data_01(),
                        QStringLiteral("UPDATE WIP_SubItems_ALL SET backQty = ?, Back_state = '8' "
                                       "WHERE WIP_ID = ? AND INV_ITEM_ID = ? AND ")
                            + (deptSelector == -9 ? ScMaterialRows() : WipComponentRows()),
                        {quantity, wipId, itemId});
}

void TdmUpdata::RecalcWipItemUse(int wipId, double received, double ordered)
{
    if (ordered > 0)
        RecalcWipItemUse(wipId, received, ordered, GetWipIssueDept(wipId));
    else
        RecalcWipItemUse(wipId, received, ordered, 0);
}

void TdmUpdata::RecalcWipItemUse(int wipId, double received, double ordered, int issuingDept)
{
    if (ordered <= 0) {
        qCWarning(lcShared) << "component use of work order" << wipId << "not recalculated: order quantity" << ordered;
        return;
    }
    db::Connection& conn = Data_01();
    const QString share = QStringLiteral("COALESCE(s.NEED_QTY, 0) * CAST(? AS DOUBLE PRECISION)");
    // Its two statements are one change: inside a caller's transaction (a posting, which
    // rolls back whole) that one holds them, a savepoint of their own would protect nothing.
    std::optional<db::Transaction> tx;
    if (conn.transactionDepth() == 0)
        tx.emplace(conn);
    // The surplus of an over-receipt uses department stock of the items that still have
    // something to use; read before their lines change below.
    if (received > ordered) {
        const QString need = QStringLiteral("(SELECT %1 %2 ORDER BY s.id DESC LIMIT 1)")
                                 .arg(share, OpenOwnLine(QStringLiteral("WIP_DEPT_ITEMS_content"), QStringLiteral("wip_id"),
                                                         QStringLiteral("inv_item_id")));
        const double surplus = (received - ordered) / ordered;
        conn.exec(QStringLiteral("UPDATE WIP_DEPT_ITEMS_content SET qry_used = %1 WHERE wip_id = ? AND dept_id >= 0 "
                                 "AND EXISTS (SELECT 1 %2)")
                      .arg(Least(QStringLiteral("COALESCE(qry_used, 0) + ") + need, QStringLiteral("COALESCE(item_quantity, 0)")),
                           OpenOwnLine(QStringLiteral("WIP_DEPT_ITEMS_content"), QStringLiteral("wip_id"),
                                       QStringLiteral("inv_item_id"))),
                  {surplus, surplus, wipId});
    }
    // Each own line with something issued and not used takes its share of the receipt, at
    // most that rest; the rows of the issuing department's side get the new use.
    const QString left = QStringLiteral("(COALESCE(s.QTY_ALLOTED, 0) - COALESCE(s.QTY_used, 0))");
    conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_used = (SELECT COALESCE(s.QTY_used, 0) + %1 %2 "
                             "ORDER BY s.id DESC LIMIT 1) WHERE WIP_ID = ? AND %3 AND EXISTS (SELECT 1 %2)")
                  .arg(Least(share, left),
                       OpenOwnLine(QStringLiteral("WIP_SubItems_ALL"), QStringLiteral("WIP_ID"), QStringLiteral("INV_ITEM_ID")),
                       ComponentSide(issuingDept >= 0)),
              {received / ordered, received / ordered, wipId});
    if (tx)
        tx->commit();
}

void TdmUpdata::RecalcScItemUse(int orderId, double received, double ordered)
{
    if (ordered <= 0) {
        qCWarning(lcShared) << "material use of subcontract line" << orderId << "not recalculated: order quantity"
                            << ordered;
        return;
    }
    const QString used = QStringLiteral("COALESCE(QTY_used, 0) + COALESCE(NEED_QTY, 0) * CAST(? AS DOUBLE PRECISION)");
    const double share = received / ordered;
    orders::ExecGuarded(Data_01(),
                        QString(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_used = %1 WHERE WIP_ID = ? AND ") + ScMaterialRows())
                            .arg(Least(used, QStringLiteral("COALESCE(QTY_ALLOTED, 0)"))),
                        {share, share, orderId});
}

int TdmUpdata::AddDeptItemContent(int deptId, int wipId, int itemId, int locSourceLineId, double itemQuantity,
                                  double usedQuantity, const QString& locCode, const QString& locSourceType)
{
    const int id = GetNextID(QStringLiteral("WIP_DEPT_ITEMS_content"), QStringLiteral("ID"));
    if (id <= 0)
        return -1;
    db::Connection& conn = Data_01();
    return stock::Attempted(conn, [&] {
               conn.exec(QStringLiteral("INSERT INTO WIP_DEPT_ITEMS_content (id, dept_id, wip_id, inv_item_id, item_quantity, "
                                        "qry_used, Loc_code, LOC_SOURCE_TYPE, LOC_Source_lineID) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {id, deptId, wipId, itemId, itemQuantity, usedQuantity, locCode, locSourceType, locSourceLineId});
               return true;
           })
               ? 0
               : -1;
}

int TdmUpdata::AddDeptItemUsed(int deptItemId, double quantity)
{
    return stock::ChangeOneRow(Data_01(),
                               QStringLiteral("UPDATE WIP_DEPT_ITEMS_content SET qry_used = COALESCE(qry_used, 0) + ? "
                                              "WHERE id = ?"),
                               {quantity, deptItemId});
}

// --- Sales orders, stock documents, items ---------------------------------------------------------

int TdmUpdata::AddSoShipped(int soLineId, double quantity)
{
    db::Connection& conn = Data_01();
    int rows = 0;
    const bool ok = db::TryStatement(conn, [&] {
        rows = conn.exec(QStringLiteral("UPDATE OM_So_Lines SET SHIPPED_QUANTITY = COALESCE(SHIPPED_QUANTITY, 0) + ?, "
                                        "TellSendQty = COALESCE(TellSendQty, 0) - ? WHERE id = ?"),
                         {quantity, quantity, soLineId});
    });
    if (!ok)
        return -1;
    if (rows == 0) {
        ShowMsg(DmSection(), QStringLiteral("MSG012"));
        return -1;
    }
    return 0;
}

void TdmUpdata::ReleaseDueSalesOrders()
{
    const TGlobalParams& gp = GlobalParams();
    if (!gp.GetSys201065On() || SessionNow().time().hour() >= 10)
        return;
    db::Connection& conn = Data_01();
    const db::Dialect& d = conn.dialect();
    const double dueDays = gp.GetSys201065Value();
    // A requested day an older version kept as a text (SQLite), which the database's date
    // arithmetic reads as none: read once here; one that names no day cannot be due and is said.
    QVariantList due;
    QStringList unread;
    const QDate today = conn.serverNow().date();
    db::Query q = conn.query(QStringLiteral("SELECT h.ID, h.ORDER_CODE, l.REQUESTED_DATE_CUR FROM OM_So_Lines l "
                                            "JOIN OM_So_Headers h ON h.ID = l.HEADER_ID WHERE h.CURRENT_STATE = '4' "
                                            "AND h.PURCHASE_ORDER_CODE <> '' AND %1 ORDER BY h.ID, l.id")
                                 .arg(d.keptDayText(QStringLiteral("l.REQUESTED_DATE_CUR"))));
    while (q.next()) {
        const db::StoredDay day = db::ReadStoredDay(q.value(2));
        if (day.day.isValid() && day.day.date().daysTo(today) >= dueDays)
            due << q.value(0);
        else if (day.isUnread())
            unread << db::NamedText(q.text(QStringLiteral("ORDER_CODE")), day.unread);
    }
    const QString typed = due.isEmpty() ? QString() : QStringLiteral(" OR ID IN (%1)").arg(db::Placeholders(due.size()));
    orders::ExecGuarded(conn,
                        QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = '5', opState = 'N' WHERE CURRENT_STATE = '4' "
                                       "AND PURCHASE_ORDER_CODE <> '' AND (EXISTS (SELECT 1 FROM OM_So_Lines l "
                                       "WHERE l.HEADER_ID = OM_So_Headers.ID AND %1 >= ?)%2)")
                            .arg(d.diffDays(QStringLiteral("l.REQUESTED_DATE_CUR"), d.now()), typed),
                        QVariantList{dueDays} + due);
    if (!unread.isEmpty())
        Op().showMessage(GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG_UnreadDueDays"))
                             .arg(unread.join(QStringLiteral("，"))),
                         ProgramTitle());
}

void TdmUpdata::PurgeEmptySalesOrders()
{
    db::Connection& conn = Data_01();
    const QDateTime day = StartOfDay(SessionNow());
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM OM_So_Lines WHERE ORDER_QUANTITY = 0 OR INV_ITEM_CODE = ''"));
    conn.exec(QStringLiteral("DELETE FROM OM_So_Headers WHERE NOT EXISTS (SELECT 1 FROM OM_So_Lines l "
                             "WHERE l.HEADER_ID = OM_So_Headers.ID) AND NOT (COALESCE(CURRENT_STATE, '') = 'NEW' "
                             "AND CREATION_DATE IS NOT NULL AND CREATION_DATE >= ? AND CREATION_DATE < ?)"),
              {day, day.addDays(1)});
    tx.commit();
}

void TdmUpdata::PurgeEmptySoReturns()
{
    db::Connection& conn = Data_01();
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM OM_So_QUIT_Lines WHERE BACK_QUANTITY_NEED = 0"));
    conn.exec(QStringLiteral("DELETE FROM OM_So_QUIT_Headers WHERE NOT EXISTS (SELECT 1 FROM OM_So_QUIT_Lines l "
                             "WHERE l.HEADER_ID = OM_So_QUIT_Headers.id)"));
    tx.commit();
}

void TdmUpdata::PurgeEmptySoReturns(const QList<int>& returnIds)
{
    if (returnIds.isEmpty())
        return;
    QVariantList values;
    for (int id : returnIds)
        values << id;
    const QString in = QStringLiteral(" IN (") + db::Placeholders(returnIds.size()) + QLatin1Char(')');
    db::Connection& conn = Data_01();
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM OM_So_QUIT_Lines WHERE COALESCE(BACK_QUANTITY_NEED, 0) = 0 AND HEADER_ID") + in,
              values);
    conn.exec(QStringLiteral("DELETE FROM OM_So_QUIT_Headers WHERE id") + in
                  + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM OM_So_QUIT_Lines l WHERE l.HEADER_ID = OM_So_QUIT_Headers.id)"),
              values);
    tx.commit();
}

int TdmUpdata::SetStockDocState(int stockDocId, int state)
{
    return stock::ChangeOneRow(Data_01(), QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = ? WHERE ID = ?"),
                               {QString::number(state), stockDocId});
}

bool TdmUpdata::CloseHeldWipOrder(int wipId)
{
    AllocationMove move = AllocationMove::WorkOrders(*this, {wipId});
    if (Data_01().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '8' WHERE id = ? AND CUR_State IN ('4', '5')"), {wipId})
        != 1)
        return false;
    move.SettleOrThrow();
    return true;
}

int TdmUpdata::CloseHeldScLines(int scHeaderId)
{
    db::Connection& conn = Data_01();
    QList<int> open;
    {
        db::Query q = conn.query(QStringLiteral("SELECT id FROM SC_LINE_ALL WHERE HEADER_ID = ? AND "
                                                "COALESCE(CUR_STATE, 'NEW') IN ('NEW', '3') ORDER BY id"),
                                 {scHeaderId});
        while (q.next())
            open << q.integer(QStringLiteral("id"));
    }
    if (open.isEmpty())
        return 0;
    AllocationMove move = AllocationMove::ScLines(*this, open);
    const QString in = QStringLiteral(" IN (") + db::Placeholders(open.size()) + QLatin1Char(')');
    QVariantList ids;
    for (int id : open)
        ids << id;
    conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET CLOSEFLAG = 'Y' WHERE ") + ScMaterialRows() + QStringLiteral(" AND WIP_ID") + in,
              ids);
    const int closed = conn.exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = '4' WHERE COALESCE(CUR_STATE, 'NEW') IN "
                                                "('NEW', '3') AND id")
                                     + in,
                                 ids);
    move.SettleOrThrow();
    return closed;
}

int TdmUpdata::LastMrpID()
{
    return Data_01().scalar(QStringLiteral("SELECT MAX(id) AS maxID FROM MRP_MAIN")).toInt();
}

// --- Purges ----------------------------------------------------------------------------------------

namespace {

// Closed work orders of which nothing was ever issued to their own component lines (a row an
// older version stored without a department is one of them); an order the shop floor worked on
// (ticket lines or completion records) keeps its history.
const QString ClosedUnissuedOrders = QStringLiteral(
    "DELETE FROM WIP_Main WHERE CUR_State = '8' AND id IN (SELECT WIP_ID FROM WIP_SubItems_ALL WHERE ") + WipComponentRows()
    + QStringLiteral(" GROUP BY WIP_ID HAVING SUM(COALESCE(QTY_ALLOTED, 0)) = 0) "
    "AND NOT EXISTS (SELECT 1 FROM WIP_TECH_OPOR t WHERE t.WIP_ID = WIP_Main.id) "
    "AND NOT EXISTS (SELECT 1 FROM WIP_TECH_OPOR_Detail f JOIN WIP_LINES l ON l.ID = f.WIP_LINE_ID WHERE l.MAIN_ID = WIP_Main.id)");
const QString OrphanRoutingLines =
    QStringLiteral("DELETE FROM WIP_LINES WHERE NOT EXISTS (SELECT 1 FROM WIP_Main m WHERE m.id = WIP_LINES.MAIN_ID)");

} // namespace

void TdmUpdata::PurgeOrphanWip()
{
    db::Connection& conn = Data_01();
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM inv_material_transactions_main WHERE NOT EXISTS (SELECT 1 FROM "
                             "inv_material_transactions_Detail d WHERE d.doc_ID = inv_material_transactions_main.ID)"));
    conn.exec(ClosedUnissuedOrders);
    conn.exec(OrphanRoutingLines);
    tx.commit();
}

void TdmUpdata::PurgeOrphanWipRows()
{
    db::Connection& conn = Data_01();
    db::Transaction tx(conn);
    conn.exec(ClosedUnissuedOrders);
    conn.exec(OrphanRoutingLines);
    conn.exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE ") + WipComponentRows()
              + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM WIP_Main m WHERE m.id = WIP_SubItems_ALL.WIP_ID)"));
    conn.exec(QStringLiteral("DELETE FROM WIP_TECH_OPOR WHERE NOT EXISTS "
                             "(SELECT 1 FROM WIP_Main m WHERE m.id = WIP_TECH_OPOR.WIP_ID)"));
    conn.exec(QStringLiteral("DELETE FROM WIP_TECH_OPOR_Detail WHERE NOT EXISTS "
                             "(SELECT 1 FROM WIP_LINES l WHERE l.ID = WIP_TECH_OPOR_Detail.WIP_LINE_ID)"));
    conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET HasChanged = 'Y' WHERE COALESCE(HasChanged, '') <> 'Y' AND "
                             "WIP_ID IN (SELECT id FROM WIP_Main WHERE CUR_State IN ('8', '9', '7'))"));
    conn.exec(QStringLiteral("DELETE FROM WIP_TECH_OPOR_Detail WHERE NOT EXISTS "
                             "(SELECT 1 FROM WIP_TECH_OPOR t WHERE t.id = WIP_TECH_OPOR_Detail.TECH_OPOR_ID)"));
    tx.commit();
}

// --- Schedule module -------------------------------------------------------------------------------

void TdmUpdata::tblSoHeaderAfterInsert(db::DataSet& header, int row)
{
    header.setValue(row, QStringLiteral("ORDER_CODE"), NextDocCode(21));
}

Tdm_MRP& TdmUpdata::Mrp()
{
    if (!mrp_)
        throw db::DbError(QStringLiteral("the planning data module is created after the login"));
    return *mrp_;
}

TdmSchdule& TdmUpdata::Schdule()
{
    if (!schdule_)
        throw db::DbError(QStringLiteral("the schedule data module is created after the login"));
    return *schdule_;
}

} // namespace tarn
