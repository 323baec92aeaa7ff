/*
 * Carries a request to return unconsumed material of a closed order from its creation through
 * three approvals. A main row holds the state, an item row the chosen order and detail rows the
 * quantities per component, while Back_state on the order's own lines keeps other requests away.
 * Create comes first, then ChooseOrder, SetQuantities and SubmitRequest, all in state '1'; Approve
 * then moves the request on one state at a time and SendBack returns it to '1'. Methods that
 * depend on the state test it in the UPDATE itself and go on only if a row was hit. Sweep clears
 * rows and marks left without a request.
 */
#include "production/materialreturn/WorkshopReturn.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::production {

namespace {

// These names serve GetNextID only; the statements below spell the tables out, so a renamed table
// must be changed in both places.
const QString ReturnMain = QStringLiteral("WIP_subitem_back_main");
const QString ReturnItems = QStringLiteral("WIP_subitem_back_ITEMS");
const QString ReturnDetails = QStringLiteral("WIP_subitem_back_ITEMS_detail");

// A component line that no request holds: no mark yet (null) counts as free.
const char* FreeLine = "COALESCE(TRIM(s.Back_state), '') NOT IN ('1','2','3','8')";

// Rounds to d decimals, halves to even.
double RoundHalfEven(double v, int d)
{
    // nearbyint follows the current rounding mode, which by default takes halves to the even
    // neighbour: 0.125 with 2 decimals becomes 12.5, then 12, then 0.12.
    const double scale = std::pow(10.0, d);
    return std::nearbyint(v * scale) / scale;
}

} // namespace

// DISTINCT folds the join back to one row per order, however many of its lines qualify. A rest of
// 0.001 or less counts as consumed: 10 allotted and 9.9995 used do not make an order a candidate.
// The LEFT JOIN keeps orders whose item is not in inv_items. arg works on the whole joined text,
// so the text of WipComponentRows must hold no place marker of its own.
QString WorkshopReturn::CandidateQuery()
{
    return QString(QStringLiteral("SELECT DISTINCT w.ID, w.WIP_CODE, w.INV_ITEN_CODE, w.INV_ITEM_NAME, i.UNIT_OF_ISSUE AS UNIT_CODE "
                           "FROM WIP_Main w JOIN WIP_SubItems_ALL s ON s.WIP_ID = w.ID "
                           "LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID "
                           "WHERE w.CUR_State = '8' AND ")
            + WipComponentRows("s")
            + QStringLiteral(" AND %1 AND COALESCE(s.backQty, 0) = 0 "
                             "AND s.QTY_ALLOTED - s.QTY_used - COALESCE(s.backQty, 0) > 0.001 ORDER BY w.WIP_CODE"))
        .arg(QLatin1String(FreeLine));
}

QPair<QString, QVariantList> WorkshopReturn::ListQuery(const QString& state)
{
    return {QStringLiteral("SELECT * FROM WIP_subitem_back_main WHERE CUR_STATE = ? ORDER BY id"), {state}};
}

// Writes the main row in state '1' together with one item row that names no order yet. ChooseOrder
// fills that row and refuses a request without one, so both are committed together. The result is
// the id of the main row, not of the item row.
int WorkshopReturn::Create()
{
    db::Connection& conn = dm_.Data_01();
    TGlobalParams& gp = dm_.GlobalParams();
    db::Transaction tx(conn);
    const int id = dm_.GetNextID(conn, ReturnMain, QStringLiteral("id"));
    const QString code = dm_.NextDocCode(conn, 6013);
    // The %1 is the dialect's own expression for the current time; it has to be part of the SQL
    // text, as a bound value would be stored as plain text.
    conn.exec(QStringLiteral("INSERT INTO WIP_subitem_back_main (id, DOC_CODE, CUR_STATE, ASKED_byID, ASKED_byCode, "
                             "ASKED_byName, CREATION_DATE) VALUES (?, ?, '1', ?, ?, ?, %1)")
                  .arg(conn.dialect().now()),
              {id, code, gp.GetUserID(), gp.GetUserCode(), gp.GetUserName()});
    const int itemRow = dm_.GetNextID(conn, ReturnItems, QStringLiteral("ID"));
    conn.exec(QStringLiteral("INSERT INTO WIP_subitem_back_ITEMS (ID, Main_id) VALUES (?, ?)"), {itemRow, id});
    tx.commit();
    return id;
}

// Lowest item row of the request. MIN over no rows gives null, which toInt turns into 0, and
// callers take 0 as "none".
int WorkshopReturn::ItemRowOf(int requestId)
{
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT MIN(ID) FROM WIP_subitem_back_ITEMS WHERE Main_id = ?"), {requestId})
        .toInt();
}

// False when the request does not exist or has left state '1'; the condition in the UPDATE
// decides, so no separate read is needed.
bool WorkshopReturn::SetComment(int requestId, const QString& comment)
{
    return dm_.Data_01().exec(QStringLiteral("UPDATE WIP_subitem_back_main SET COMMENT = ? WHERE id = ? AND CUR_STATE = '1'"),
                              {comment, requestId})
           > 0;
}

// MIN keeps each subquery to one value when several Detail rows share the code. Without the EXISTS
// an unknown code would overwrite id and name with null; with it no row is hit and the result is
// false.
bool WorkshopReturn::SetRequester(int requestId, const QString& operatorCode)
{
    return dm_.Data_01().exec(QStringLiteral("UPDATE WIP_subitem_back_main SET ASKED_byID = (SELECT MIN(id) FROM Detail "
                                             "WHERE code = ?), ASKED_byCode = ?, ASKED_byName = (SELECT MIN(name) FROM "
                                             "Detail WHERE code = ?) WHERE id = ? AND EXISTS (SELECT 1 FROM Detail "
                                             "WHERE code = ?)"),
                              {operatorCode, operatorCode, operatorCode, requestId, operatorCode})
           > 0;
}

// Main_id means two things: in the detail table it is the ID of the item row, in the item table
// the id of the request. Hence the join here and in the other detail queries.
bool WorkshopReturn::HasDetails(int requestId)
{
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_ITEMS_detail d JOIN WIP_subitem_back_ITEMS b "
                                      "ON b.ID = d.Main_id WHERE b.Main_id = ?"),
                       {requestId})
               .toInt()
           > 0;
}

// Puts an order into the request, or replaces the one there. The new order is claimed before the
// former is released, so a failed claim leaves the request with its former order and details.
// Choosing the same order again returns true and keeps the quantities already entered.
bool WorkshopReturn::ChooseOrder(int requestId, int wipId)
{
    db::Connection& conn = dm_.Data_01();
    TGlobalParams& gp = dm_.GlobalParams();
    db::Transaction tx(conn);
    // The request row first: a second operator choosing for the same request waits here.
    if (conn.exec(QStringLiteral("UPDATE WIP_subitem_back_main SET CUR_STATE = CUR_STATE WHERE id = ? AND CUR_STATE = '1'"),
                  {requestId})
        == 0)
        return false;
    const int itemRow = ItemRowOf(requestId);
    if (itemRow == 0)
        return false;
    // Null in a new request, which reads as 0, so nothing is released further down.
    const int former = conn.scalar(QStringLiteral("SELECT WIP_ID FROM WIP_subitem_back_ITEMS WHERE ID = ?"), {itemRow}).toInt();
    if (former == wipId)
        return true;
    // The order is taken only while it is still a candidate: its free unconsumed lines are
    // claimed in one statement (a second request choosing it meanwhile claims none), then
    // the rest of its lines follow.
    const int marked = conn.exec(QString(QStringLiteral("UPDATE WIP_SubItems_ALL SET Back_state = '1' WHERE WIP_ID = ? AND ")
                                  + WipComponentRows()
                                  + QStringLiteral(" AND %1 AND COALESCE(backQty, 0) = 0 AND QTY_ALLOTED - QTY_used - "
                                                   "COALESCE(backQty, 0) > 0.001 AND EXISTS (SELECT 1 FROM WIP_Main w WHERE "
                                                   "w.ID = WIP_SubItems_ALL.WIP_ID AND w.CUR_State = '8')"))
                                     .arg(QString::fromLatin1(FreeLine).replace(QStringLiteral("s."), QString())),
                                 {wipId});
    // Nothing was claimed: the order is no longer in state '8', has no unconsumed line, or its
    // lines are held by another request.
    if (marked == 0)
        return false;
    // Marks the lines the claim passed over, such as fully consumed ones, so that the order is
    // held as a whole. Lines that already carry a holding mark are left alone. The condition is
    // that of FreeLine without its alias and must be changed along with it.
    conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET Back_state = '1' WHERE WIP_ID = ? AND ") + WipComponentRows()
                  + QStringLiteral(" AND COALESCE(TRIM(Back_state), '') NOT IN ('1','2','3','8')"),
              {wipId});
    // '0' is not among the holding marks of FreeLine, so the former order can become a candidate
    // again.
    if (former > 0)
        dm_.SetWipBackState(former, QStringLiteral("0"));
    // The old details belong to the former order; without this they would be mixed with the lines
    // inserted below.
    conn.exec(QStringLiteral("DELETE FROM WIP_subitem_back_ITEMS_detail WHERE Main_id = ?"), {itemRow});
    // Copies the head data of the order into the item row. The three quantity columns take
    // PLAN_POR, QTY_RECEIVED and QTY_ACCEPT of the order, whatever their own names suggest.
    conn.exec(QStringLiteral("UPDATE WIP_subitem_back_ITEMS SET ITEM_ID = w.INV_ITEM_ID, ITEM_CODE = w.INV_ITEN_CODE, "
                             "ITEM_NAME = w.INV_ITEM_NAME, UNIT_CODE = (SELECT UNIT_OF_ISSUE FROM inv_items i WHERE "
                             "i.ID = w.INV_ITEM_ID), WIP_ID = w.ID, WIP_code = w.WIP_CODE, QTY_BACK_ASK = w.PLAN_POR, "
                             "QTY_SCRAP_ACT = w.QTY_RECEIVED, QTY_BACK_ACT = w.QTY_ACCEPT, dept_id = w.InvOutDeptid, "
                             "solineid = w.SOURCE_LINE_id, dept_code = w.InvOutDeptCode, dept_name = w.InvOUtDeptName "
                             "FROM WIP_Main w WHERE w.ID = ? AND WIP_subitem_back_ITEMS.ID = ?"),
              {wipId, itemRow});
    const bool prefill = gp.GetSys302045();
    const int decimals = gp.GetSys711901();
    // The balance proposed here includes Qty_add, which the candidate test leaves out: 10
    // allotted, 2 added and 9.5 used give 2.5. Only balances above 0 get a detail row.
    db::Query q = conn.query(QStringLiteral("SELECT s.dept_id, s.WIP_ID, s.SoLineID, s.INV_ITEM_ID, s.INV_ITEM_CODE, "
                                            "s.INV_ITEM_NAME, s.UNIT_CODE, w.WIP_CODE, s.QTY_ALLOTED + COALESCE(s.Qty_add, 0) "
                                            "- s.QTY_used AS ND_bk_qty FROM WIP_SubItems_ALL s JOIN WIP_Main w ON w.ID = "
                                            "s.WIP_ID WHERE s.WIP_ID = ? AND ")
                                 + WipComponentRows("s")
                                 + QStringLiteral(" AND w.CUR_State = '8' AND "
                                                  "s.QTY_ALLOTED + COALESCE(s.Qty_add, 0) - s.QTY_used > 0 ORDER BY s.id"),
                             {wipId});
    while (q.next()) {
        const double need = q.number(QStringLiteral("ND_bk_qty"));
        // The fraction of the balance is proposed as material scrap; the whole part as the
        // quantity returned only with 302045.
        const double whole = std::floor(need);
        // A balance of 2.5 gives whole 2 and source 0.5. Without the setting QTY_BACK stays null
        // until SetQuantities works it out.
        const QVariant source = RoundHalfEven(need - whole, decimals);
        const QVariant back = prefill ? QVariant(whole) : QVariant();
        // QTY_NEED is stored as a fixed figure; SetQuantities and SubmitRequest balance against it
        // and do not read the order line again.
        conn.exec(QStringLiteral("INSERT INTO WIP_subitem_back_ITEMS_detail (ID, Main_id, dept_id, WIP_ID, SoLineID, ITEM_ID, "
                                 "ITEM_CODE, ITEM_NAME, UNIT_CODE, WIP_CODE, QTY_NEED, QTY_USED_IN_WIP, QTY_SCRAP, QTY_SOURCE, "
                                 "QTY_BACK) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)"),
                  {dm_.GetNextID(conn, ReturnDetails, QStringLiteral("ID")), itemRow, q.integer(QStringLiteral("dept_id")),
                   q.integer(QStringLiteral("WIP_ID")), q.value(QStringLiteral("SoLineID")), q.integer(QStringLiteral("INV_ITEM_ID")),
                   q.text(QStringLiteral("INV_ITEM_CODE")), q.text(QStringLiteral("INV_ITEM_NAME")),
                   q.text(QStringLiteral("UNIT_CODE")), q.text(QStringLiteral("WIP_CODE")), need,
                   source, back});
    }
    tx.commit();
    return true;
}

// What remains of the balance after the three other uses. Residues of floating-point arithmetic
// are cut to 0 in both directions: 0.3 less 0.1 less 0.2 comes out slightly below zero and would
// otherwise be refused as negative.
double WorkshopReturn::BackOf(double need, double usedInWip, double scrap, double source)
{
    const double back = need - usedInWip - scrap - source;
    return std::fabs(back) < Tolerance ? 0.0 : back;
}

// The quantity returned is not entered but derived, which keeps the row balanced. With a need of
// 10, the values 3, 1 and 0.5 give 5.5 back; 8 and 3 would give -1 and are refused without a
// change.
bool WorkshopReturn::SetQuantities(int detailId, double usedInWip, double scrap, double source, const QString& comment)
{
    if (usedInWip < 0 || scrap < 0 || source < 0)
        return false;
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // Finds the detail only while its request is in state '1', so quantities are fixed once the
    // request is submitted.
    db::Query q = conn.query(QStringLiteral("SELECT d.QTY_NEED FROM WIP_subitem_back_ITEMS_detail d JOIN WIP_subitem_back_ITEMS b "
                                            "ON b.ID = d.Main_id JOIN WIP_subitem_back_main a ON a.id = b.Main_id WHERE "
                                            "d.ID = ? AND a.CUR_STATE = '1'"),
                             {detailId});
    if (!q.next())
        return false;
    const double back = BackOf(q.number(QStringLiteral("QTY_NEED")), usedInWip, scrap, source);
    if (back < 0)
        return false;
    conn.exec(QStringLiteral("UPDATE WIP_subitem_back_ITEMS_detail SET QTY_USED_IN_WIP = ?, QTY_SCRAP = ?, QTY_SOURCE = ?, "
                             "QTY_BACK = ?, COMMENT = ? WHERE ID = ?"),
              {usedInWip, scrap, source, back, comment, detailId});
    tx.commit();
    return true;
}

// Rows come in the order of their IDs. The values are given to ReturnDetail by position, so they
// must follow the order of its fields.
QList<ReturnDetail> WorkshopReturn::Details(int requestId)
{
    QList<ReturnDetail> rows;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT d.* FROM WIP_subitem_back_ITEMS_detail d JOIN WIP_subitem_back_ITEMS b "
                                                     "ON b.ID = d.Main_id WHERE b.Main_id = ? ORDER BY d.ID"),
                                      {requestId});
    while (q.next())
        rows.append({q.integer(QStringLiteral("ID")), q.integer(QStringLiteral("ITEM_ID")), q.text(QStringLiteral("ITEM_CODE")),
                     q.number(QStringLiteral("QTY_NEED")), q.number(QStringLiteral("QTY_USED_IN_WIP")),
                     q.number(QStringLiteral("QTY_SCRAP")), q.number(QStringLiteral("QTY_SOURCE")),
                     q.number(QStringLiteral("QTY_BACK"))});
    return rows;
}

// Checks the request and hands it to the first approval. Each failed check returns before the
// commit and names its reason; marks, state and counter change only after all checks have passed.
WorkshopReturn::Submit WorkshopReturn::SubmitRequest(int requestId)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // Sets the state to itself to hold the row while the checks run. Of two submissions at once,
    // the second finds state '2' afterwards and gets NotInPreparation.
    if (conn.exec(QStringLiteral("UPDATE WIP_subitem_back_main SET CUR_STATE = CUR_STATE WHERE id = ? AND CUR_STATE = '1'"),
                  {requestId})
        == 0)
        return Submit::NotInPreparation;
    // Pairs the item rows of the request with each other. Rows without an item do not count as
    // duplicates, because null equals nothing in SQL.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_ITEMS a JOIN WIP_subitem_back_ITEMS b ON "
                                   "b.Main_id = a.Main_id AND b.ID <> a.ID AND b.ITEM_ID = a.ITEM_ID WHERE a.Main_id = ?"),
                    {requestId})
            .toInt()
        > 0)
        return Submit::DuplicateItem;
    // Catches a request still as Create left it, with an item row but no order.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_ITEMS WHERE Main_id = ? AND COALESCE(WIP_ID, 0) > 0"),
                    {requestId})
            .toInt()
        == 0)
        return Submit::NoOrder;
    for (const ReturnDetail& d : Details(requestId)) {
        if (d.usedInWip < 0 || d.scrap < 0 || d.source < 0 || d.back < 0)
            return Submit::Negative;
        // Needed although SetQuantities balances its rows, because ChooseOrder writes proposals of
        // its own that nobody may have edited. A need of 10 with 3, 1, 0.5 and 5.5 passes; with 5
        // in place of 5.5 a difference of 0.5 remains.
        if (std::fabs(d.need - d.usedInWip - d.scrap - d.source - d.back) > Tolerance)
            return Submit::Unbalanced;
    }
    db::Query q = conn.query(QStringLiteral("SELECT WIP_ID FROM WIP_subitem_back_ITEMS WHERE Main_id = ?"), {requestId});
    // The order ids are read to the end first, so that the result set is exhausted before the same
    // connection is used for writing.
    QList<int> orders;
    while (q.next())
        orders.append(q.integer(QStringLiteral("WIP_ID")));
    for (int wip : orders)
        dm_.SetWipBackState(wip, QStringLiteral("2"));
    conn.exec(QStringLiteral("UPDATE WIP_subitem_back_main SET CUR_STATE = '2' WHERE id = ? AND CUR_STATE = '1'"), {requestId});
    // Raises the work count of the menu of approval level 1, the one MenuOfLevel(1) names.
    dm_.IncMenuWorkNum(conn, QStringLiteral("WIPITMBKAD1"));
    tx.commit();
    return Submit::Submitted;
}

// Removes a request in state '1' and frees its order. The order ids must be read before the item
// rows go, since nothing else links the request to them.
bool WorkshopReturn::Delete(int requestId)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    if (conn.exec(QStringLiteral("UPDATE WIP_subitem_back_main SET CUR_STATE = CUR_STATE WHERE id = ? AND CUR_STATE = '1'"),
                  {requestId})
        == 0)
        return false;
    db::Query q = conn.query(QStringLiteral("SELECT WIP_ID FROM WIP_subitem_back_ITEMS WHERE Main_id = ?"), {requestId});
    QList<int> orders;
    while (q.next())
        orders.append(q.integer(QStringLiteral("WIP_ID")));
    // An empty mark counts as free in FreeLine, so the order can be chosen again.
    for (int wip : orders)
        dm_.SetWipBackState(wip, QString());
    // Details go before the item rows: the subquery finds them through those rows and would find
    // nothing once they were deleted.
    conn.exec(QStringLiteral("DELETE FROM WIP_subitem_back_ITEMS_detail WHERE Main_id IN (SELECT ID FROM WIP_subitem_back_ITEMS "
                             "WHERE Main_id = ?)"),
              {requestId});
    conn.exec(QStringLiteral("DELETE FROM WIP_subitem_back_ITEMS WHERE Main_id = ?"), {requestId});
    conn.exec(QStringLiteral("DELETE FROM WIP_subitem_back_main WHERE id = ?"), {requestId});
    tx.commit();
    return true;
}

// State in which a request waits for the given level: '2', '3' and '4' for levels 1 to 3. Approve
// also calls it with level + 1, so the third approval leads to '5'.
QString WorkshopReturn::StateOfLevel(int level)
{
    return QString::number(level + 1);
}

// Work count to raise once the level has approved, which is that of the next step: level 1 raises
// the menu of level 2, level 2 that of level 3. Anything else gives InvInWipBk.
const char* WorkshopReturn::CounterOfLevel(int level)
{
    return level == 1 ? "WIPITMBKAD2" : level == 2 ? "WIPITMBKAD3" : "InvInWipBk";
}

// Menu in which the level itself does its approving, one step behind CounterOfLevel.
const char* WorkshopReturn::MenuOfLevel(int level)
{
    return level == 1 ? "WIPITMBKAD1" : level == 2 ? "WIPITMBKAD2" : "WIPITMBKAD3";
}

// Moves the request on by one state; level 2, for example, takes it from '3' to '4' and raises
// WIPITMBKAD3. False for a level outside 1 to 3 or a request not waiting at that level, so a
// second approval at the same level has no effect.
bool WorkshopReturn::Approve(int requestId, int level)
{
    if (level < 1 || level > 3)
        return false;
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    const QString expected = StateOfLevel(level);
    // The move from the expected state claims the request; the stamp follows in the same
    // transaction.
    if (conn.exec(QStringLiteral("UPDATE WIP_subitem_back_main SET CUR_STATE = ? WHERE id = ? AND CUR_STATE = ?"),
                  {StateOfLevel(level + 1), requestId, expected})
        == 0)
        return false;
    dm_.SetReturnApproval(requestId, expected, StateOfLevel(level + 1));
    // Only the first approval changes the marks on the order lines, from the '2' of the submission
    // to '3'; levels 2 and 3 leave them.
    if (level == 1) {
        db::Query q = conn.query(QStringLiteral("SELECT WIP_ID FROM WIP_subitem_back_ITEMS WHERE Main_id = ?"), {requestId});
        QList<int> orders;
        while (q.next())
            orders.append(q.integer(QStringLiteral("WIP_ID")));
        for (int wip : orders)
            dm_.SetWipBackState(wip, QStringLiteral("3"));
    }
    dm_.IncMenuWorkNum(conn, QString::fromLatin1(CounterOfLevel(level)));
    tx.commit();
    return true;
}

// Returns the request from the state of the level to '1', where it can be edited, submitted again
// or deleted. The marks on the order lines are not touched: '2' and '3' both count as held, so no
// other request can take the order meanwhile.
bool WorkshopReturn::SendBack(int requestId, int level)
{
    if (level < 1 || level > 3)
        return false;
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    if (conn.exec(QStringLiteral("UPDATE WIP_subitem_back_main SET CUR_STATE = '1' WHERE id = ? AND CUR_STATE = ?"),
                  {requestId, StateOfLevel(level)})
        == 0)
        return false;
    // The work now lies with the requester again, so this count rises and not one of the approval
    // menus.
    dm_.IncMenuWorkNum(conn, QStringLiteral("WIPITMBKASK"));
    tx.commit();
    return true;
}

// Cleans up after requests whose main row is gone. The order of the statements matters: the marks
// are found through the orphaned item rows and must be cleared before those are deleted.
void WorkshopReturn::Sweep()
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET Back_state = '' WHERE ") + WipComponentRows()
              + QStringLiteral(" AND WIP_ID IN (SELECT b.WIP_ID FROM WIP_subitem_back_ITEMS b WHERE NOT EXISTS "
                               "(SELECT 1 FROM WIP_subitem_back_main a WHERE a.id = b.Main_id))"));
    conn.exec(QStringLiteral("DELETE FROM WIP_subitem_back_ITEMS WHERE NOT EXISTS (SELECT 1 FROM WIP_subitem_back_main a "
                             "WHERE a.id = WIP_subitem_back_ITEMS.Main_id)"));
    // Follows the deletion of the item rows, so the details of rows removed just now go in the
    // same run.
    conn.exec(QStringLiteral("DELETE FROM WIP_subitem_back_ITEMS_detail WHERE NOT EXISTS (SELECT 1 FROM "
                             "WIP_subitem_back_ITEMS b WHERE b.ID = WIP_subitem_back_ITEMS_detail.Main_id)"));
    // Frees lines still marked '1' by a choice that no request stands behind any more. The last
    // condition is not tied to the order: a single request in state '1' anywhere puts this step
    // off for all orders.
    conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET Back_state = '0' WHERE TRIM(Back_state) = '1' AND ")
              + WipComponentRows()
              + QStringLiteral(" AND COALESCE(backQty, 0) = 0 AND QTY_ALLOTED - QTY_used - COALESCE(backQty, 0) > 0.01 AND "
                             "EXISTS (SELECT 1 FROM WIP_Main w WHERE w.ID = WIP_SubItems_ALL.WIP_ID AND w.CUR_State = '8') "
                             "AND NOT EXISTS (SELECT 1 FROM WIP_subitem_back_main a WHERE a.CUR_STATE = '1')"));
    tx.commit();
    // Counted after the commit, when the cleaned tables are in place.
    dm_.RecountWorkNum(QStringLiteral("WIPITMBKASK"));
}

} // namespace tarn::production
