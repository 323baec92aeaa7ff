/*
 * Builds the SELECTs and runs the writes behind first-article requests. The query functions return
 * SQL text with its bound values for the caller to run; most other members work on the connection
 * of dm_, while RecordInspection is handed one so that it can join a caller's transaction. A
 * request is inserted in '1', and Submit, RecordInspection and CloseInspected carry it on, judging
 * success by the number of rows their UPDATE changed. Operation lines meet their routing steps by
 * code, and a code may match several steps, so the queries using that join have to deal with
 * repeated rows.
 */
#include "production/firstarticle/FirstArticle.h"
#include "production/dispatch/Dispatch.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::production {

namespace {

// The parentheses are part of the text, which is put straight behind IN. It is inserted with arg
// and not bound, so the value lists of the queries have no entry for it.
const QString OpenOrderStates = QStringLiteral("('5', '51', '6')");

// The routing step of an operation line (alias l) in its item's product routing.
const QString LineStepJoin = QStringLiteral("JOIN inv_items i ON i.ID = l.INV_ITEM_ID "
                                            "JOIN BOM_PDT_items_Technics t ON t.BOM_PDT_ID = i.BOM_ID AND t.CODE = l.TechCODE");

// The measured-line columns an inspector types.
const char* const MeasuredColumns[] = {"PdtNo", "ACT_VALUE", "VALUE2", "VALUE3", "VALUE4", "VALUE5", "COMMENT"};

} // namespace

// The filter text is bound, so the value list holds one entry with a filter and none without; the
// condition and its value must be added together.
QPair<QString, QVariantList> FirstArticle::ItemListQuery(const QString& contains)
{
    QString sql = QStringLiteral("SELECT w.id AS wipId, i.ID AS itemId, i.CODE, i.NAME, w.WIP_CODE, i.CheckWIP_FIRST, "
                                 "w.check_state FROM WIP_Main w "
                                 "JOIN inv_items i ON i.ID = w.INV_ITEM_ID WHERE w.CUR_State IN %1 "
                                 "AND i.ITEM_SOURCE_TYPE = 'WIP'")
                      .arg(OpenOrderStates);
    QVariantList values;
    if (!contains.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND i.CODE LIKE ? ESCAPE '!'");
        // The escape sign itself has to be doubled first; done last, it would double the signs
        // just put before % and _. For example, A_5%! becomes A_5%!!, then A_5!%!!, then A!_5!%!!,
        // and is bound as %A!_5!%!!% so that the typed signs match as plain characters.
        QString text = contains.trimmed();
        text.replace(QLatin1Char('!'), QStringLiteral("!!")).replace(QLatin1Char('%'), QStringLiteral("!%"))
            .replace(QLatin1Char('_'), QStringLiteral("!_"));
        values << QString(QLatin1Char('%') + text + QLatin1Char('%'));
    }
    sql += QStringLiteral(" ORDER BY i.CODE, w.WIP_CODE");
    return {sql, values};
}

QPair<QString, QVariantList> FirstArticle::OrdersOfItemQuery(int itemId)
{
    return {QStringLiteral("SELECT w.*, i.CheckWIP_FIRST FROM WIP_Main w JOIN inv_items i ON i.ID = w.INV_ITEM_ID "
                           "WHERE w.INV_ITEM_ID = ? AND w.CUR_State IN %1 ORDER BY w.WIP_CODE")
                .arg(OpenOrderStates),
            {itemId}};
}

// The join can give one line several rows when its code occurs more than once in the routing, so
// distinct line ids are counted: a line matching two flagged steps counts once. A NULL check_state
// is turned into '' because NULL <> 'Y' is not true in SQL and would drop a line that has not
// passed. Lines without a matching routing step do not count.
int FirstArticle::OpenOperationChecks(int wipId)
{
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT COUNT(DISTINCT l.ID) FROM WIP_LINES l %1 WHERE l.MAIN_ID = ? "
                               "AND t.CHECKTECH_FIRST = 'Y' AND COALESCE(l.check_state, '') <> 'Y'")
                    .arg(LineStepJoin),
                {wipId})
        .toInt();
}

QStringList FirstArticle::EquipmentWithOrders()
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT DISTINCT e.CODE FROM WIP_EQUIPMENT e JOIN WIP_LINES l ON l.Equip_CODE = e.CODE "
                                                     "JOIN WIP_Main w ON w.id = l.MAIN_ID WHERE w.CUR_State IN ('5', '6', '7') "
                                                     "ORDER BY e.CODE"));
    QStringList codes;
    while (q.next())
        codes << q.text(QStringLiteral("CODE"));
    return codes;
}

// Only the equipment condition differs between the two cases, so it is put into a shared text; a
// given code is bound, and the blank case binds nothing. An order with two lines on one equipment
// gives two rows with the same id, which is why wipLineID and not id identifies a row.
QPair<QString, QVariantList> FirstArticle::OrdersOnEquipmentQuery(const QString& equipCode)
{
    const QString code = equipCode.trimmed();
    const QString select = QStringLiteral("SELECT l.ID AS wipLineID, w.id, w.WIP_CODE, w.INV_ITEM_ID, w.INV_ITEN_CODE, "
                                          "w.INV_ITEM_NAME, w.PLAN_POR, w.CUR_State, l.Equip_CODE, l.TechCODE, l.TechNAME "
                                          "FROM WIP_LINES l JOIN WIP_Main w ON w.id = l.MAIN_ID WHERE %1 AND w.CUR_State IN "
                                          "('5', '6', '51') ORDER BY w.WIP_CODE, l.ID");
    // A line picked among its order's operations may have no equipment yet.
    if (code.isEmpty())
        return {select.arg(QStringLiteral("COALESCE(TRIM(l.Equip_CODE), '') = ''")), {}};
    return {select.arg(QStringLiteral("l.Equip_CODE = ?")), {code}};
}

// The subquery keeps the routing step with the lowest id among those sharing the line's code, so a
// line appears once even when its code occurs twice. A line whose code is not in the routing is
// left out by the inner join.
QPair<QString, QVariantList> FirstArticle::OperationLinesQuery(int wipId)
{
    return {QStringLiteral("SELECT l.*, t.CHECKTECH_FIRST AS StepCheckFirst FROM WIP_LINES l %1 WHERE l.MAIN_ID = ? "
                           "AND t.id = (SELECT MIN(t2.id) FROM BOM_PDT_items_Technics t2 WHERE t2.BOM_PDT_ID = i.BOM_ID "
                           "AND t2.CODE = l.TechCODE) ORDER BY l.DATE_PLAN_START, l.ID")
                .arg(LineStepJoin),
            {wipId}};
}

// The key is an order id for 'WIP' and an operation line id for another kind. Operation requests
// carry the WIP_ID of their order too, so without the test on CHECK_TYPE they would show up among
// the order's own requests.
QPair<QString, QVariantList> FirstArticle::RequestsQuery(const QString& checkType, int key)
{
    const QString column = checkType == QLatin1String("WIP") ? QStringLiteral("WIP_ID") : QStringLiteral("WIP_TECH_ID");
    return {QStringLiteral("SELECT * FROM Qlt_Check_First WHERE %1 = ? AND CHECK_TYPE = ? ORDER BY id").arg(column),
            {key, checkType}};
}

// The order is read first, so that its item and code are copied into the request, and the open
// operations are counted before an id is drawn. newId is written after the insert and stays
// untouched when the request is refused.
FirstArticle::Result FirstArticle::NewOrderRequest(int wipId, int* newId)
{
    db::Connection& conn = dm_.Data_01();
    db::Query w = conn.query(QStringLiteral("SELECT w.id, w.WIP_CODE, w.INV_ITEM_ID, w.INV_ITEN_CODE, w.INV_ITEM_NAME, i.MAP_NO "
                                            "FROM WIP_Main w LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID WHERE w.id = ?"),
                             {wipId});
    if (!w.next())
        return Result::NoRecord;
    if (OpenOperationChecks(wipId) > 0)
        return Result::NotAllowed;
    const int id = dm_.GetNextID(QStringLiteral("Qlt_Check_First"), QStringLiteral("id"));
    const QString mapNo = w.text(QStringLiteral("MAP_NO"));
    // This is an SQL expression and not a value, so it goes into the text with arg. Both %1 marks
    // are replaced by it, and the send time and the creation date come from the database's clock.
    const QString now = conn.dialect().now();
    conn.exec(QStringLiteral("INSERT INTO Qlt_Check_First (id, CREATED_BY, CHECK_TYPE, CUR_STATE, INV_ITEM_ID, INV_ITEM_CODE, "
                             "INV_ITEM_NAME, MAP_NO, WIP_CODE, WIP_ID, TIME_SendTOCheck, CREATION_DATE) "
                             "VALUES (?, ?, 'WIP', '1', ?, ?, ?, ?, ?, ?, %1, %1)")
                  .arg(now),
              {id, dm_.GlobalParams().GetUserID(), w.integer(QStringLiteral("INV_ITEM_ID")), w.text(QStringLiteral("INV_ITEN_CODE")),
               w.text(QStringLiteral("INV_ITEM_NAME")), mapNo.isEmpty() ? QVariant() : QVariant(mapNo),
               w.text(QStringLiteral("WIP_CODE")), wipId});
    if (newId)
        *newId = id;
    return Result::Done;
}

// Works like NewOrderRequest, but without its check on open operations, since this request is what
// clears such an operation. The column id read here is the order's, as the query selects w.id; the
// line's own id is the parameter. That id is stored twice: WIP_TECH_ID serves RequestsQuery and
// Inspect, and ID_WIP_LINE is the field the inspection form reads.
FirstArticle::Result FirstArticle::NewOperationRequest(int wipLineId, int* newId)
{
    db::Connection& conn = dm_.Data_01();
    db::Query l = conn.query(QStringLiteral("SELECT w.id, w.WIP_CODE, w.INV_ITEM_ID, w.INV_ITEN_CODE, w.INV_ITEM_NAME, i.MAP_NO, "
                                            "l.TechCODE, l.TechNAME, l.Equip_CODE, l.Equip_NAME, l.WIP_TECH_CODE "
                                            "FROM WIP_LINES l JOIN WIP_Main w ON w.id = l.MAIN_ID "
                                            "LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID WHERE l.ID = ?"),
                             {wipLineId});
    if (!l.next())
        return Result::NoRecord;
    const int id = dm_.GetNextID(QStringLiteral("Qlt_Check_First"), QStringLiteral("id"));
    const QString mapNo = l.text(QStringLiteral("MAP_NO"));
    const QString now = conn.dialect().now();
    conn.exec(QStringLiteral("INSERT INTO Qlt_Check_First (id, CREATED_BY, CHECK_TYPE, CUR_STATE, INV_ITEM_ID, INV_ITEM_CODE, "
                             "INV_ITEM_NAME, MAP_NO, WIP_CODE, WIP_ID, TechCODE, TechNAME, Equip_CODE, Equip_NAME, "
                             "WIP_TECH_CODE, WIP_TECH_ID, ID_WIP_LINE, TIME_SendTOCheck, CREATION_DATE) "
                             "VALUES (?, ?, 'TECH', '1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, %1, %1)")
                  .arg(now),
              {id, dm_.GlobalParams().GetUserID(), l.integer(QStringLiteral("INV_ITEM_ID")), l.text(QStringLiteral("INV_ITEN_CODE")),
               l.text(QStringLiteral("INV_ITEM_NAME")), mapNo.isEmpty() ? QVariant() : QVariant(mapNo),
               l.text(QStringLiteral("WIP_CODE")), l.integer(QStringLiteral("id")), l.text(QStringLiteral("TechCODE")),
               l.text(QStringLiteral("TechNAME")), l.text(QStringLiteral("Equip_CODE")), l.text(QStringLiteral("Equip_NAME")),
               l.text(QStringLiteral("WIP_TECH_CODE")), wipLineId, wipLineId});
    if (newId)
        *newId = id;
    return Result::Done;
}

QString FirstArticle::State(int id)
{
    return db::TrimmedText(dm_.Data_01().scalar(QStringLiteral("SELECT CUR_STATE FROM Qlt_Check_First WHERE id = ?"), {id}));
}

FirstArticle::Result FirstArticle::Submit(int id)
{
    db::Connection& conn = dm_.Data_01();
    // The kind is needed to choose the counter below, and a blank one also tells that there is no
    // request to submit.
    const QString type = db::TrimmedText(conn.scalar(QStringLiteral("SELECT CHECK_TYPE FROM Qlt_Check_First WHERE id = ?"), {id}));
    if (type.isEmpty())
        return Result::NoRecord;
    db::Transaction tx(conn);
    // Of two clients submitting the same request one changes a row and the other changes none, so
    // the counter is raised once.
    if (conn.exec(QStringLiteral("UPDATE Qlt_Check_First SET CUR_STATE = '2' WHERE id = ? AND CUR_STATE = '1'"), {id}) != 1)
        return Result::WrongState;
    dm_.IncMenuWorkNum(conn, type == QLatin1String("WIP") ? QStringLiteral("CHKWIPFST") : QStringLiteral("CHKPDTFST"));
    tx.commit();
    return Result::Done;
}

FirstArticle::Result FirstArticle::Delete(int id)
{
    db::Connection& conn = dm_.Data_01();
    // Looked up first because a delete that removes nothing cannot tell a missing request from one
    // that has left '1'.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE id = ?"), {id}).toInt() == 0)
        return Result::NoRecord;
    db::Transaction tx(conn);
    // The request goes before its measured lines: when it is no longer in '1', the return here
    // leaves the lines in place.
    if (conn.exec(QStringLiteral("DELETE FROM Qlt_Check_First WHERE id = ? AND CUR_STATE = '1'"), {id}) != 1)
        return Result::WrongState;
    conn.exec(QStringLiteral("DELETE FROM Qlt_Check_First_D WHERE Main_id = ?"), {id});
    tx.commit();
    return Result::Done;
}

// The item code must match in full here, unlike the search of ItemListQuery, which finds parts of
// a code.
QPair<QString, QVariantList> FirstArticle::InspectionListQuery(const QString& itemCode)
{
    QString sql = QStringLiteral("SELECT f.*, i.SPECIFICATION FROM Qlt_Check_First f LEFT JOIN inv_items i ON i.ID = f.INV_ITEM_ID "
                                 "WHERE f.CUR_STATE = '2' AND f.CHECK_TYPE = 'TECH'");
    QVariantList values;
    if (!itemCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND f.INV_ITEM_CODE = ?");
        values << itemCode.trimmed();
    }
    sql += QStringLiteral(" ORDER BY f.WIP_ID, f.INV_ITEM_ID, f.id");
    return {sql, values};
}

// The join by code alone could bring in the characteristics of another step with the same code.
// Comparing SN_NUM with the line's TECH_SN_NUM narrows it to the step at the line's own place in
// the routing.
QList<QVariantMap> FirstArticle::Characteristics(int wipLineId)
{
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT s.id, s.special_CODE, s.special_NAME, s.UNIT_NAME, s.STD_VALUE, s.LEFT_VALUE, s.RIGHT_VALUE, "
                       "s.MAX_VALUE, s.MIN_VALUE, s.Tech_code, s.Tech_name, s.ck_Num FROM WIP_LINES l %1 "
                       "JOIN BOM_PDT_items_Technics_special s ON s.Technics_ID = t.id AND s.Inv_item_id = l.INV_ITEM_ID "
                       "WHERE l.ID = ? AND t.SN_NUM = l.TECH_SN_NUM ORDER BY s.ck_Num, s.id")
            .arg(LineStepJoin),
        {wipLineId});
    QList<QVariantMap> rows;
    while (q.next())
        rows << RowMap(q);
    return rows;
}

// Copies the characteristic's limits and names into the line, so a later change of the
// characteristic does not alter what was measured against. The five measured values start at 0.
int FirstArticle::AddMeasuredLine(int mainId, int characteristicId)
{
    db::Connection& conn = dm_.Data_01();
    // Ten null values, one for each column copied below. The round brackets matter: with braces
    // this would be a list holding the single number 10.
    QVariantList chosen(10);
    if (characteristicId > 0) {
        db::Query q = conn.query(QStringLiteral("SELECT special_CODE, special_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, MAX_VALUE, "
                                                "MIN_VALUE, Tech_code, Tech_name, ck_Num FROM BOM_PDT_items_Technics_special "
                                                "WHERE id = ?"),
                                 {characteristicId});
        // The SELECT above and the last ten columns of the INSERT below must keep the same order,
        // as the values are passed on by position. An id that finds nothing leaves them null, and
        // the line is written as for id 0.
        if (q.next())
            for (int i = 0; i < 10; ++i)
                chosen[i] = q.value(i);
    }
    const int id = dm_.GetNextID(QStringLiteral("Qlt_Check_First_D"), QStringLiteral("ID"));
    conn.exec(QStringLiteral("INSERT INTO Qlt_Check_First_D (ID, Main_id, CREATED_BY, CREATION_DATE, ACT_VALUE, VALUE2, VALUE3, "
                             "VALUE4, VALUE5, Check_special_code, Check_special_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, "
                             "MAX_VALUE, MIN_VALUE, Tech_code, Tech_name, ck_Num) "
                             "VALUES (?, ?, ?, %1, 0, 0, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(conn.dialect().now()),
              QVariantList{id, mainId, dm_.GlobalParams().GetUserID()} + chosen);
    return id;
}

// Column names come from MeasuredColumns and not from the caller's keys, so an unlisted key is
// ignored. The keys are expected in lower case. With pdtno and value2 given, the text sets PdtNo,
// VALUE2, the date and the user, and the bound values are those two, the user id and the line id.
void FirstArticle::SaveMeasuredLine(int lineId, const QVariantMap& values)
{
    QStringList sets;
    QVariantList bound;
    for (const char* c : MeasuredColumns) {
        const QString key = QString::fromLatin1(c).toLower();
        // A key that is present with a null value still writes that null; just an absent key
        // leaves the column alone.
        if (!values.contains(key))
            continue;
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(c));
        bound << values.value(key);
    }
    if (sets.isEmpty())
        return;
    sets << QStringLiteral("LAST_UPDATE_DATE = %1").arg(dm_.Data_01().dialect().now())
         << QStringLiteral("LAST_UPDATED_BY = ?");
    // The order follows the placeholders: the user id closes the SET part and the line id belongs
    // to the WHERE.
    bound << dm_.GlobalParams().GetUserID() << lineId;
    dm_.Data_01().exec(QStringLiteral("UPDATE Qlt_Check_First_D SET %1 WHERE ID = ?").arg(sets.join(QStringLiteral(", "))), bound);
}

void FirstArticle::DeleteMeasuredLine(int lineId)
{
    dm_.Data_01().exec(QStringLiteral("DELETE FROM Qlt_Check_First_D WHERE ID = ?"), {lineId});
}

int FirstArticle::MeasuredLineCount(int mainId)
{
    return dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First_D WHERE Main_id = ?"), {mainId}).toInt();
}

FirstArticle::Result FirstArticle::Inspect(int id, const QString& result, const QString& checkMan, const QDateTime& checked,
                                           const QString& comment)
{
    if (result.trimmed().isEmpty())
        return Result::NoRecord;
    const bool ok = result.trimmed() == QLatin1String("OK");
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // Goes first in the transaction: when the record has left '2', the return comes before the
    // operation line or the counter is touched.
    if (RecordInspection(conn, id, {}, result, checkMan, checked, comment) != 1)
        return Result::WrongState;
    // This mark is what OpenOperationChecks looks for, so passing the last open operation frees
    // the order for its own request. A result other than OK leaves the line waiting.
    if (ok)
        conn.exec(QStringLiteral("UPDATE WIP_LINES SET check_state = 'Y' WHERE ID = "
                                 "(SELECT WIP_TECH_ID FROM Qlt_Check_First WHERE id = ?)"),
                  {id});
    dm_.IncMenuWorkNum(conn, QStringLiteral("WIPTECHFC"));
    tx.commit();
    return Result::Done;
}

// The caller decides on the transaction, as this runs one statement on the connection it is given.
int FirstArticle::RecordInspection(db::Connection& conn, int id, const QString& checkType, const QString& result,
                                   const QString& checkMan, const QDateTime& checked, const QString& comment)
{
    // The comparison is exact after trimming: " OK " leads to '3', while "ok" or "NG" leads to
    // '4'.
    const bool ok = result.trimmed() == QLatin1String("OK");
    QString sql = QStringLiteral("UPDATE Qlt_Check_First SET CHECK_RESULT = ?, CHECK_MAN = ?, TIME_CHECK_END = ?, COMMENT = ?, "
                                 "CUR_STATE = ? WHERE id = ? AND CUR_STATE = '2'");
    QVariantList values{result.trimmed(), checkMan, checked, comment, ok ? QStringLiteral("3") : QStringLiteral("4"), id};
    // The kind is added behind the id in both the text and the values, which keeps the
    // placeholders and the bound values in step.
    if (!checkType.isEmpty()) {
        sql += QStringLiteral(" AND CHECK_TYPE = ?");
        values << checkType;
    }
    return conn.exec(sql, values);
}

QPair<QString, QVariantList> FirstArticle::CloseListQuery(bool techForm, bool ok)
{
    return {QStringLiteral("SELECT * FROM Qlt_Check_First WHERE CUR_STATE = ? AND %1 ORDER BY id")
                .arg(techForm ? QStringLiteral("CHECK_TYPE <> 'WIP'") : QStringLiteral("CHECK_TYPE = 'WIP'")),
            {ok ? QStringLiteral("3") : QStringLiteral("4")}};
}

// The first query tells a missing record, or one of the other form's kind, from a record in the
// wrong state; the UPDATE repeats the kind, and its row count decides.
FirstArticle::Result FirstArticle::CloseInspected(int id, bool techForm)
{
    db::Connection& conn = dm_.Data_01();
    const QString kind = techForm ? QStringLiteral("CHECK_TYPE <> 'WIP'") : QStringLiteral("CHECK_TYPE = 'WIP'");
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE id = ? AND %1").arg(kind), {id}).toInt() == 0)
        return Result::NoRecord;
    // The CASE sees the state before the update, and the WHERE lets in '3' and '4' alone, so ELSE
    // means '4'. A second close of the same record finds '5' or '6' and changes nothing.
    const int moved = conn.exec(QStringLiteral("UPDATE Qlt_Check_First SET CUR_STATE = CASE CUR_STATE WHEN '3' THEN '5' ELSE '6' END, "
                                               "LAST_UPDATE_DATE = %1, LAST_UPDATED_BY = ? WHERE id = ? AND CUR_STATE IN ('3', '4') AND %2")
                                    .arg(conn.dialect().now(), kind),
                                {dm_.GlobalParams().GetUserID(), id});
    return moved == 1 ? Result::Done : Result::WrongState;
}

// The page number carries two facts: its place in Types gives the kind, and even or odd gives OK
// or not OK. Page 3 is TECH and odd, so it lists states '4' and '6'. Closed records stay listed
// beside the inspected ones. The bound on the index protects the array; a page above 5 counts as
// CRSE.
QPair<QString, QVariantList> FirstArticle::QueryPage(int page, const QString& itemCode)
{
    static const char* const Types[] = {"WIP", "WIP", "TECH", "TECH", "CRSE", "CRSE"};
    const bool ok = page % 2 == 0;
    QString sql = QStringLiteral("SELECT * FROM Qlt_Check_First WHERE CHECK_TYPE = ? AND CUR_STATE IN %1")
                      .arg(ok ? QStringLiteral("('3', '5')") : QStringLiteral("('4', '6')"));
    QVariantList values{QString::fromLatin1(Types[qBound(0, page, 5)])};
    if (!itemCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND INV_ITEM_CODE = ?");
        values << itemCode.trimmed();
    }
    sql += QStringLiteral(" ORDER BY id");
    return {sql, values};
}

} // namespace tarn::production
