/*
 * Carries a request for extra items and operations on a work order from draft to approval, then
 * lists and answers its approved item lines. CUR_STATE in WIP_item_change_main drives the path:
 * SaveRequest creates '1', Submit sets '2', Audit1 sets '3' or goes straight to '4', Audit2 takes
 * '3' to '4', Approve sets '6', and ReturnForChanges takes '2', '3' or '4' back to '1'. A move
 * names the state it expects in its WHERE clause and reads success from the affected-row count, so
 * a call out of order changes nothing. Approve is the step that writes to the order itself, and
 * the reply methods work on state '6' only.
 */
#include "production/extra/ExtraMaterial.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "shared/SubItemKinds.h"
#include "shared/AllocationMove.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::production {

namespace {

const QString ExtraMain = QStringLiteral("WIP_item_change_main");
const QString ExtraDetail = QStringLiteral("WIP_item_change_detail");

// The approver stamp of an audit step n: code, name and the server's time.
QString StampOf(db::Connection& conn, int n)
{
    // For n = 2 this gives "APPROVE2CODE = ?, APPROVE2NAME = ?, APPROVE2DATE = " and the dialect's
    // now expression. The date is SQL text, so the fragment needs two bound values, not three.
    return QStringLiteral("APPROVE%1CODE = ?, APPROVE%1NAME = ?, APPROVE%1DATE = %2").arg(n).arg(conn.dialect().now());
}

// Fills the two placeholders of StampOf, in its order of code, then name. Values for placeholders
// that stand before the fragment must be put in front of this list, and the request id for the
// WHERE clause after it.
QVariantList Approver(TdmUpdata& dm)
{
    return {dm.GlobalParams().GetUserCode(), dm.GlobalParams().GetUserName()};
}

} // namespace

// Hands back the statement and its bound value without running them.
QPair<QString, QVariantList> ExtraMaterial::ListQuery(const QString& state)
{
    return {QStringLiteral("SELECT * FROM WIP_item_change_main WHERE CUR_STATE = ? ORDER BY ID"), {state}};
}

// Loads the header, then the item lines and the operations. The id is set only once the header row
// is found, so an unknown id yields a request with nothing but its default values.
ExtraRequest ExtraMaterial::Read(int id)
{
    db::Connection& conn = dm_.Data_01();
    ExtraRequest r;
    db::Query h = conn.query(QStringLiteral("SELECT * FROM WIP_item_change_main WHERE ID = ?"), {id});
    if (!h.next())
        return r;
    r.id = id;
    r.code = h.text(QStringLiteral("OPERATE_DOC_CODE"));
    r.wipId = h.integer(QStringLiteral("WIP_ID"));
    r.wipCode = h.text(QStringLiteral("WIP_CODE"));
    r.itemCode = h.text(QStringLiteral("ITEM_CODE"));
    r.itemName = h.text(QStringLiteral("ITEM_NAME"));
    r.planPor = h.number(QStringLiteral("WIP_PLAN_POR"));
    r.needById = h.integer(QStringLiteral("Need_byID"));
    r.needByCode = h.text(QStringLiteral("Need_byCode"));
    r.needByName = h.text(QStringLiteral("Need_byName"));
    r.comment = h.text(QStringLiteral("COMMENT"));
    // Sorted by ID like the lookup in Audit1, so the first line read here is the one that decides
    // the audit path.
    db::Query d = conn.query(QStringLiteral("SELECT * FROM WIP_item_change_detail WHERE Main_id = ? ORDER BY ID"), {id});
    while (d.next())
        r.items.append({d.integer(QStringLiteral("ITEM_ID")), d.text(QStringLiteral("ITEM_CODE")), d.text(QStringLiteral("ITEM_NAME")),
                        d.text(QStringLiteral("UNIT_CODE")), d.number(QStringLiteral("QUANTITY"))});
    db::Query t = conn.query(QStringLiteral("SELECT * FROM WIP_TECH_ADD WHERE MAIN_ID = ? ORDER BY ID"), {id});
    while (t.next())
        r.operations.append({t.text(QStringLiteral("TechCODE")), t.text(QStringLiteral("TechNAME")), t.text(QStringLiteral("TechUNIT")),
                             t.text(QStringLiteral("DESCRIPTION")), t.text(QStringLiteral("WIP_TECH_CODE")),
                             t.number(QStringLiteral("TIME_NEED_IN_HOUR")), t.number(QStringLiteral("QTY_PLAN"))});
    return r;
}

// Accepts only orders in state '5' or '6' and copies their header values into the request. On
// false the request is left as it was. Lines already in the request are not touched; SaveRequest
// checks its items against the newly chosen order.
bool ExtraMaterial::ChooseOrder(ExtraRequest& request, int wipId)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT WIP_CODE, INV_ITEN_CODE, INV_ITEM_NAME, PLAN_POR FROM WIP_Main "
                                                     "WHERE id = ? AND CUR_State IN ('5','6')"),
                                      {wipId});
    if (!q.next())
        return false;
    request.wipId = wipId;
    request.wipCode = q.text(QStringLiteral("WIP_CODE"));
    request.itemCode = q.text(QStringLiteral("INV_ITEN_CODE"));
    request.itemName = q.text(QStringLiteral("INV_ITEM_NAME"));
    request.planPor = q.number(QStringLiteral("PLAN_POR"));
    return true;
}

// Returns the key of the first failed check, or an empty string when the input can be saved. It
// also changes the request, by dropping operations that have no process code.
QString ExtraMaterial::CheckInput(ExtraRequest& request)
{
    // Runs before the checks, so an empty operation row with zero hours is removed instead of
    // raising MSG04.
    request.operations.erase(std::remove_if(request.operations.begin(), request.operations.end(),
                                            [](const ExtraOperation& o) { return o.techCode.trimmed().isEmpty(); }),
                             request.operations.end());
    if (request.itemCode.trimmed().isEmpty() || request.wipCode.trimmed().isEmpty() || request.wipId <= 0
        || request.comment.trimmed().isEmpty())
        return QStringLiteral("MSG02");
    // Zero passes here and only negative quantities are refused. Approve later leaves zero lines
    // out when it raises Qty_add.
    for (const ExtraItemLine& line : request.items)
        if (line.quantity < 0)
            return QStringLiteral("MSG03");
    // An operation needs both values above zero: a quantity of 10 with 0 hours is refused.
    for (const ExtraOperation& op : request.operations)
        if (op.quantity <= 0 || op.hours <= 0)
            return QStringLiteral("MSG04");
    return {};
}

// Writes header, operations and items in one transaction: id 0 inserts a new request, any other id
// updates one still in state '1'. False means that an item is not a component of the order or that
// the request has left state '1'; a missing key or document code throws DbError. CheckInput is not
// called from here.
bool ExtraMaterial::SaveRequest(ExtraRequest& request)
{
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    db::Transaction tx(conn);
    // Items must be component lines of the order; their texts come from there.
    QList<ExtraItemLine> items;
    for (ExtraItemLine line : request.items) {
        // The same item can stand on several component lines of the order; sorting by id lets the
        // first of them supply the texts. This runs before the first write, so a foreign item ends
        // the save with nothing written.
        db::Query s = conn.query(QStringLiteral("SELECT INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE FROM WIP_SubItems_ALL "
                                                "WHERE WIP_ID = ? AND INV_ITEM_ID = ? AND ")
                                     + WipComponentRows() + QStringLiteral(" ORDER BY id"),
                                 {request.wipId, line.itemId});
        if (!s.next())
            return false;
        line.itemCode = s.text(QStringLiteral("INV_ITEM_CODE"));
        line.itemName = s.text(QStringLiteral("INV_ITEM_NAME"));
        line.unit = s.text(QStringLiteral("UNIT_CODE"));
        items.append(line);
    }
    // Without a named person in need, Request_man gets the current user, while Need_byName is
    // still stored empty.
    const QString requester = request.needByName.isEmpty() ? gp.GetUserName() : request.needByName;
    // These ten values are bound by position in both the INSERT and the UPDATE below, so a change
    // to their order or number must be made in both column lists too. The comment is cut to 200
    // characters.
    const QVariantList header{request.itemCode, request.itemName, request.wipId, request.wipCode, request.planPor, requester,
                              request.needById, request.needByCode, request.needByName, request.comment.left(200)};
    if (request.id == 0) {
        const int id = dm_.GetNextID(conn, ExtraMain, QStringLiteral("ID"));
        const QString code = dm_.NextDocCode(conn, 5310);
        // NextDocCode reports failure by the text "error", not by an exception. Throwing here
        // leaves the transaction uncommitted.
        if (id <= 0 || code == u"error")
            throw db::DbError(QStringLiteral("WIP_item_change_main: no key or code"));
        QVariantList values{id, QStringLiteral("A"), dm_.GetMsg(QString::fromLatin1(ListSection), QStringLiteral("MSG01")).left(30),
                            code};
        // The INSERT has 17 placeholders: four values stand before the header's ten and three
        // creator values after them. State '1' and the creation time are part of the SQL text.
        values += header;
        values += QVariantList{gp.GetUserID(), gp.GetUserCode(), gp.GetUserName()};
        conn.exec(QStringLiteral("INSERT INTO WIP_item_change_main (ID, Transaction_type, OPERATE_DOC_NAME, OPERATE_DOC_CODE, "
                                 "ITEM_CODE, ITEM_NAME, WIP_ID, WIP_CODE, WIP_PLAN_POR, Request_man, Need_byID, Need_byCode, "
                                 "Need_byName, COMMENT, CREATED_BY, CREATED_byCode, CREATED_byName, CUR_STATE, CREATION_DATE) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', %1)")
                      .arg(conn.dialect().now()),
                  values);
        request.id = id;
        request.code = code;
    } else {
        QVariantList values = header;
        values << request.id;
        // The state test guards against a request that was submitted after it was opened for
        // editing: no row matches, and the save ends before the old lines are deleted.
        if (conn.exec(QStringLiteral("UPDATE WIP_item_change_main SET ITEM_CODE = ?, ITEM_NAME = ?, WIP_ID = ?, WIP_CODE = ?, "
                                     "WIP_PLAN_POR = ?, Request_man = ?, Need_byID = ?, Need_byCode = ?, Need_byName = ?, "
                                     "COMMENT = ? WHERE ID = ? AND CUR_STATE = '1'"),
                      values)
            != 1)
            return false;
        // Lines are replaced as a whole, not compared, so the detail and operation rows get new
        // IDs with each save of an existing request.
        conn.exec(QStringLiteral("DELETE FROM WIP_item_change_detail WHERE Main_id = ?"), {request.id});
        conn.exec(QStringLiteral("DELETE FROM WIP_TECH_ADD WHERE MAIN_ID = ?"), {request.id});
    }
    for (const ExtraOperation& op : request.operations) {
        const int id = dm_.GetNextID(conn, QStringLiteral("WIP_TECH_ADD"), QStringLiteral("ID"));
        // Operations copy their order and process data through the SELECT below. Its values are
        // bound in the order of the SQL text: the select list first, then the process code of the
        // join, and the order id last.
        if (id <= 0)
            throw db::DbError(QStringLiteral("WIP_TECH_ADD: no key"));
        // The operation's item is the order's; its process texts come from the process list.
        conn.exec(QStringLiteral("INSERT INTO WIP_TECH_ADD (ID, MAIN_ID, WIP_MAIN_ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
                                 "MAP_NO, WIP_CODE, Periods_Date, TechCODE, TechNAME, TechUNIT, TIME_NEED_IN_HOUR, QTY_PLAN, "
                                 "WIP_TECH_CODE, DESCRIPTION) SELECT ?, ?, w.id, w.INV_ITEM_ID, w.INV_ITEN_CODE, w.INV_ITEM_NAME, "
                                 "w.MAP_NO, w.WIP_CODE, w.Periods_Date, t.CODE, t.NAME, t.UNIT_NAME, ?, ?, ?, ? FROM WIP_Main w "
                                 "JOIN BAS_Technics t ON t.CODE = ? WHERE w.id = ?"),
                  {id, request.id, op.hours, op.quantity, op.wipTechCode.left(30), op.description.left(100), op.techCode,
                   request.wipId});
    }
    for (const ExtraItemLine& line : items) {
        const int id = dm_.GetNextID(conn, ExtraDetail, QStringLiteral("ID"));
        if (id <= 0)
            throw db::DbError(QStringLiteral("WIP_item_change_detail: no key"));
        conn.exec(QStringLiteral("INSERT INTO WIP_item_change_detail (ID, Main_id, WIP_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_CODE, "
                                 "QUANTITY, LAST_UPDATED_BY, LAST_UPDATE_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, %1)")
                      .arg(conn.dialect().now()),
                  {id, request.id, request.wipId, line.itemId, line.itemCode, line.itemName, line.unit, line.quantity,
                   gp.GetUserID()});
    }
    // The caller's lines take over the looked-up codes, names and units only after all rows are
    // written; until then the loop worked on copies.
    request.items = items;
    tx.commit();
    return true;
}

// Hands a draft to the first audit. The counter is raised in the same transaction and only after
// the state has changed, so a second call for the same request returns false and does not count it
// twice.
bool ExtraMaterial::Submit(int id)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    if (conn.exec(QStringLiteral("UPDATE WIP_item_change_main SET CUR_STATE = '2' WHERE ID = ? AND CUR_STATE = '1'"), {id}) != 1)
        return false;
    dm_.IncMenuWorkNum(conn, QStringLiteral("WIPITMADAD1"));
    tx.commit();
    return true;
}

// Removes a request only in state '1'. The header goes first because its row count decides: if it
// did not match, the item lines and operations stay in place.
bool ExtraMaterial::Delete(int id)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    if (conn.exec(QStringLiteral("DELETE FROM WIP_item_change_main WHERE ID = ? AND CUR_STATE = '1'"), {id}) != 1)
        return false;
    conn.exec(QStringLiteral("DELETE FROM WIP_item_change_detail WHERE Main_id = ?"), {id});
    conn.exec(QStringLiteral("DELETE FROM WIP_TECH_ADD WHERE MAIN_ID = ?"), {id});
    tx.commit();
    return true;
}

// Returns the state the request moved to, or an empty string when it was not in state '2'.
QString ExtraMaterial::Audit1(int id)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // Without a positive first item line the second audit has nothing to weigh.
    const double first = conn.scalar(QStringLiteral("SELECT QUANTITY FROM WIP_item_change_detail WHERE Main_id = ? ORDER BY ID"),
                                     {id})
                             .toDouble();
    // Only the first line by ID counts. A first quantity of 5 gives '3' and the second audit; a
    // first quantity of 0 gives '4' and skips it, even if the second line asks for 8.
    const QString next = first > 0 ? QStringLiteral("3") : QStringLiteral("4");
    QVariantList values{next};
    // The new state is bound before the approver and the id after, as their placeholders stand in
    // the UPDATE.
    values += Approver(dm_);
    values << id;
    if (conn.exec(QStringLiteral("UPDATE WIP_item_change_main SET CUR_STATE = ?, %1 WHERE ID = ? AND CUR_STATE = '2'")
                      .arg(StampOf(conn, 1)),
                  values)
        != 1)
        return {};
    // The counter raised belongs to the step the request now waits for, so it must follow the same
    // test as the state.
    dm_.IncMenuWorkNum(conn, first > 0 ? QStringLiteral("WIPITMADAD2") : QStringLiteral("WIPITMADAD3"));
    tx.commit();
    return next;
}

// Moves a request from '3' to '4'. Requests that Audit1 sent straight to '4' do not match and
// return false.
bool ExtraMaterial::Audit2(int id)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    QVariantList values = Approver(dm_);
    values << id;
    if (conn.exec(QStringLiteral("UPDATE WIP_item_change_main SET CUR_STATE = '4', %1 WHERE ID = ? AND CUR_STATE = '3'")
                      .arg(StampOf(conn, 2)),
                  values)
        != 1)
        return false;
    dm_.IncMenuWorkNum(conn, QStringLiteral("WIPITMADAD3"));
    tx.commit();
    return true;
}

// Makes a request editable again from any waiting state; an approved one ('6') can't come back.
// The stamps of audits already done stay in the row until the next audit writes over them.
bool ExtraMaterial::ReturnForChanges(int id)
{
    const bool back = dm_.Data_01().exec(QStringLiteral("UPDATE WIP_item_change_main SET CUR_STATE = '1' WHERE ID = ? AND "
                                                         "CUR_STATE IN ('2','3','4')"),
                                         {id})
                      == 1;
    // The draft counter is recounted, not incremented, and only when a row really went back.
    if (back)
        dm_.RecountWorkNum(QStringLiteral("WIPITEMADD"));
    return back;
}

// Books an approved request into the order: it raises the component quantities, reopens the order
// if needed, raises the reply counters and turns the requested operations into WIP_LINES rows. All
// of this shares one transaction, so either all of it is kept or none. The two flags outlive the
// inner block because the recounts run after the commit.
ExtraMaterial::Approval ExtraMaterial::Approve(int id)
{
    db::Connection& conn = dm_.Data_01();
    bool reopened = false;
    int added = 0;
    {
        db::Transaction tx(conn);
        const int wipId = conn.scalar(QStringLiteral("SELECT WIP_ID FROM WIP_item_change_main WHERE ID = ? AND CUR_STATE = '4'"),
                                      {id})
                              .toInt();
        // A missing row and a request without an order both read as 0. The count that follows
        // tells them apart: a row still in '4' means NoOrder, none means NotWaiting.
        if (wipId <= 0) {
            const bool waiting =
                conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_main WHERE ID = ? AND CUR_STATE = '4'"), {id})
                    .toInt()
                > 0;
            return waiting ? Approval::NoOrder : Approval::NotWaiting;
        }
        // The state first: a second approval of the same request finds it gone and adds nothing.
        QVariantList values = Approver(dm_);
        values << id;
        if (conn.exec(QStringLiteral("UPDATE WIP_item_change_main SET CUR_STATE = '6', %1 WHERE ID = ? AND CUR_STATE = '4'")
                          .arg(StampOf(conn, 3)),
                      values)
            != 1)
            return Approval::NotWaiting;
        // The order before its rows, as an issue takes them: the two never wait for each other
        // crosswise (PostgreSQL).
        AllocationMove move = AllocationMove::WorkOrders(dm_, {wipId});
        // Relative increments, so concurrent approvals on the same component lines add up.
        conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET Qty_add = COALESCE(Qty_add, 0) + (SELECT SUM(d.QUANTITY) FROM "
                                 "WIP_item_change_detail d WHERE d.Main_id = ? AND d.ITEM_ID = WIP_SubItems_ALL.INV_ITEM_ID) "
                                 "WHERE WIP_ID = ? AND ")
                      + WipComponentRows()
                      + QStringLiteral(" AND INV_ITEM_ID IN (SELECT d.ITEM_ID FROM "
                                       "WIP_item_change_detail d WHERE d.Main_id = ? AND d.QUANTITY <> 0)"),
                  {id, wipId, id});
        // An order reopened from a state that released its allocation ('6' by 出库完成, '7', '8')
        // holds its open need again; one approved or firmed ('4') held it all along.
        const QString positive = QStringLiteral(" AND EXISTS (SELECT 1 FROM WIP_item_change_detail d WHERE d.Main_id = ? AND "
                                                "d.QUANTITY > 0)");
        // Only a request with at least one quantity above zero reopens the order; operations alone
        // leave its state as it is. For example, an order in '7' with a line of 3 goes to '5'.
        // NULL is tested separately because NOT IN is not true for NULL.
        reopened = conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '5' WHERE id = ? AND (CUR_State IS NULL OR CUR_State "
                                            "NOT IN ('4', '5'))")
                                 + positive,
                             {wipId, id})
                   > 0;
        // The settling must come after the new Qty_add and the reopening above, so that it works
        // with the order's changed need and state. An order in '4' is moved on only afterwards,
        // since it held its allocation already.
        move.SettleOrThrow();
        // The UPDATE stands left of the ||, so it runs whatever the first one found. An order just
        // set to '5' above no longer matches '4'.
        reopened = conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '5' WHERE id = ? AND CUR_State = '4'") + positive,
                             {wipId, id})
                       > 0
                   || reopened;
        // The new lines raise the reply counters of their kinds by one statement each, as their
        // recount would find them.
        for (ReplyKind kind : {ReplyKind::Purchase, ReplyKind::Production, ReplyKind::Subcontract}) {
            // ReplyFilter expects the aliases b for the detail line and c for the item, so both
            // must keep these names here.
            const int lines = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_detail b JOIN inv_items c ON "
                                                         "c.ID = b.ITEM_ID WHERE b.Main_id = ? AND ")
                                              + ReplyFilter(kind),
                                          {id})
                                  .toInt();
            // Raised by the number of lines, not by one per request. Two 'PO' items and one 'SC'
            // item add 2 to WIPADPO and 1 to WIPADSC, and WIPADWIP is left alone.
            if (lines > 0)
                dm_.IncMenuWorkNum(conn, QString::fromLatin1(ReplyCounter(kind)), lines);
        }
        // The ids are read to the end before the loop starts its own statements on the same
        // connection.
        QList<int> ops;
        db::Query t = conn.query(QStringLiteral("SELECT ID FROM WIP_TECH_ADD WHERE MAIN_ID = ? ORDER BY ID"), {id});
        while (t.next())
            ops << t.integer(QStringLiteral("ID"));
        // Read once, so all new operation lines share the same planned start, with the planned end
        // one day later.
        const QDateTime start = dm_.Today();
        added = int(ops.size());
        for (int op : ops) {
            const int lineId = dm_.GetNextID(conn, QStringLiteral("WIP_LINES"), QStringLiteral("id"));
            const QString code = dm_.NextDocCode(conn, 6015);
            if (lineId <= 0 || code == u"error")
                throw db::DbError(QStringLiteral("WIP_LINES: no key or code"));
            // The left join keeps the operation even when its item is not in inv_items; name, code
            // and map number are then NULL. A blank map number is stored as NULL as well.
            // WIP_TECH_CODE takes the newly drawn document code, not the one entered in the
            // request.
            conn.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MRP_ID, MAIN_ID, INV_ITEM_ID, INV_ITEM_NAME, INV_ITEN_CODE, "
                                     "MAP_NO, WIP_CODE, TechNAME, TechCODE, TechUNIT, TIME_NEED_IN_HOUR, QTY_PLAN, Equip_CODE, "
                                     "Equip_NAME, DESCRIPTION, WIP_TECH_CODE, DATE_PLAN_START, DATE_PLAN_END) "
                                     "SELECT ?, 0, ?, t.INV_ITEM_ID, SUBSTR(i.NAME, 1, 50), i.CODE, NULLIF(TRIM(i.MAP_NO), ''), "
                                     "m.WIP_CODE, t.TechNAME, t.TechCODE, t.TechUNIT, t.TIME_NEED_IN_HOUR, t.QTY_PLAN, "
                                     "t.Equip_CODE, t.Equip_NAME, t.DESCRIPTION, ?, ?, ? FROM WIP_TECH_ADD t "
                                     "JOIN WIP_item_change_main m ON m.ID = t.MAIN_ID LEFT JOIN inv_items i ON i.ID = t.INV_ITEM_ID "
                                     "WHERE t.ID = ?"),
                      {lineId, wipId, code, start, start.addDays(1), op});
        }
        tx.commit();
    }
    // The issue and dispatch lists change only when the order came back or got operations.
    if (reopened)
        dm_.RecountWorkNum(QStringLiteral("InvOutWIP"));
    if (added > 0)
        dm_.RecountWorkNum(QStringLiteral("MESEQPWKSCH"));
    return Approval::Approved;
}

// Builds a condition for lines still without a reply, to be appended to a query that names the
// detail line b and the item c. NULL and empty text both count as unanswered, because SaveReply
// stores a cleared reply as empty text.
QString ExtraMaterial::ReplyFilter(ReplyKind kind)
{
    const QString open = QStringLiteral("(b.OpReply = '' OR b.OpReply IS NULL)");
    switch (kind) {
    case ReplyKind::Purchase:
        // Items without a source type are treated as purchased, so they still appear in one of the
        // three lists. An item with a source type other than these three is found only with All.
        return open + QStringLiteral(" AND (c.ITEM_SOURCE_TYPE = 'PO' OR c.ITEM_SOURCE_TYPE IS NULL)");
    case ReplyKind::Production:
        return open + QStringLiteral(" AND c.ITEM_SOURCE_TYPE = 'WIP'");
    case ReplyKind::Subcontract:
        return open + QStringLiteral(" AND c.ITEM_SOURCE_TYPE = 'SC'");
    case ReplyKind::All:
        break;
    }
    return open;
}

// Purchase and All both fall to the default and share WIPADPO.
const char* ExtraMaterial::ReplyCounter(ReplyKind kind)
{
    switch (kind) {
    case ReplyKind::Production:
        return "WIPADWIP";
    case ReplyKind::Subcontract:
        return "WIPADSC";
    default:
        return "WIPADPO";
    }
}

// Needs no bound values. The inner join leaves out lines whose item is not in inv_items, unlike
// QueryList, which keeps them.
QString ExtraMaterial::ReplyListQuery(ReplyKind kind)
{
    return QStringLiteral("SELECT a.*, b.ID AS LINE_ID, b.OpReply, c.ITEM_SOURCE_TYPE FROM WIP_item_change_main a "
                          "JOIN WIP_item_change_detail b ON a.ID = b.Main_id JOIN inv_items c ON b.ITEM_ID = c.ID "
                          "WHERE a.CUR_STATE = '6' AND ")
           + ReplyFilter(kind);
}

// Lists the lines of approved requests by the creation date of the request, not by its approval.
// The kind has an effect only together with unansweredOnly; otherwise lines of all kinds are
// returned.
QPair<QString, QVariantList> ExtraMaterial::QueryList(const QDate& from, const QDate& to, bool unansweredOnly, ReplyKind kind)
{
    QString sql = QStringLiteral("SELECT a.*, b.ID AS LINE_ID, b.OpReply, b.ITEM_CODE AS subIcode, b.ITEM_NAME AS subIName, "
                                 "b.UNIT_CODE, b.QUANTITY, b.ReplyName, c.ITEM_SOURCE_TYPE FROM WIP_item_change_main a "
                                 "JOIN WIP_item_change_detail b ON a.ID = b.Main_id LEFT JOIN inv_items c ON b.ITEM_ID = c.ID "
                                 "WHERE a.CUR_STATE = '6' AND a.CREATION_DATE >= ? AND a.CREATION_DATE < ?");
    if (unansweredOnly)
        sql += QStringLiteral(" AND ") + ReplyFilter(kind);
    // The upper bound is the midnight after the last day and is itself excluded. From the 1st to
    // the 3rd means from midnight on the 1st up to, but not including, midnight on the 4th, so the
    // whole 3rd is covered.
    return {sql, {QDateTime(from, QTime()), QDateTime(to.addDays(1), QTime())}};
}

// Stores or overwrites the reply of one line, given by the LINE_ID of the lists. False means that
// the text is too long, the line does not exist or its request is not in state '6'. The menu
// counters are not changed here.
bool ExtraMaterial::SaveReply(int lineId, const QString& reply)
{
    const QString text = reply.trimmed();
    // Measured after trimming, so outer blanks do not use up the width. A longer text is refused,
    // not cut.
    if (text.size() > ReplyWidth)
        return false;
    // A reply of blanks only is stored empty and the name is cleared with it, which makes the line
    // unanswered again.
    return dm_.Data_01().exec(QStringLiteral("UPDATE WIP_item_change_detail SET OpReply = ?, ReplyName = ? WHERE ID = ? AND "
                                              "Main_id IN (SELECT ID FROM WIP_item_change_main WHERE CUR_STATE = '6')"),
                              {text, text.isEmpty() ? QString() : dm_.GlobalParams().GetUserName(), lineId})
           == 1;
}

// Uses the same joins, state and filter as ReplyListQuery, so the number equals the rows of that
// list. A change to the conditions of one must be made in the other.
int ExtraMaterial::UnansweredCount(ReplyKind kind)
{
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_main a JOIN WIP_item_change_detail b ON a.ID = b.Main_id "
                               "JOIN inv_items c ON b.ITEM_ID = c.ID WHERE a.CUR_STATE = '6' AND ")
                + ReplyFilter(kind))
        .toInt();
}

} // namespace tarn::production
