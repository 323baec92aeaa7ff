/*
 * Builds the queries behind first-article inspection and carries out its writes on the connection
 * of the shared data module. Methods returning a statement or its text leave binding and running
 * it to the caller; the others run at once. A patrol record starts in NewPatrol with no state, and
 * SubmitPatrol, CancelPatrol and CleanUpPatrols touch it only while that state is still empty.
 * Work-order requests follow a separate path, from WorkOrderRequests to SubmitWorkOrderCheck,
 * which also updates the order. The row count of the guarded statement, not an earlier read,
 * decides whether a submission or cancellation took place.
 */
#include "quality/patrol/FirstArticleService.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "production/dispatch/Dispatch.h"
#include "production/firstarticle/FirstArticle.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::quality {

namespace {

// A text searched for anywhere in a column, its LIKE wildcards taken as they stand.
QString PatrolContains(QString text)
{
    // The escape character itself must be doubled first: done last, it would also double the '!'
    // just put before '%' and '_'. So "5%_A!" becomes "5!%!_A!!". The query using the pattern has
    // to say ESCAPE '!', as ItemSearch does. An empty text gives "%%", which matches any value
    // that is not null.
    text.replace(QLatin1Char('!'), QStringLiteral("!!")).replace(QLatin1Char('%'), QStringLiteral("!%")).replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + text + QLatin1Char('%');
}

// The routing step of a record's routing line (alias f): the step of the line's process with
// the line's sequence in the item's product routing, else the first step of that process.
const QString PatrolStepJoin = QStringLiteral(
    "JOIN WIP_LINES l ON l.ID = f.ID_WIP_LINE JOIN inv_items i ON i.ID = l.INV_ITEM_ID "
    "JOIN BOM_PDT_items_Technics t ON t.id = COALESCE((SELECT MIN(t1.id) FROM BOM_PDT_items_Technics t1 "
    "WHERE t1.BOM_PDT_ID = i.BOM_ID AND t1.CODE = l.TechCODE AND t1.SN_NUM = l.TECH_SN_NUM), "
    "(SELECT MIN(t2.id) FROM BOM_PDT_items_Technics t2 WHERE t2.BOM_PDT_ID = i.BOM_ID AND t2.CODE = l.TechCODE))");

// An abandoned patrol record: entered here, never submitted nor given a result.
// Written so that the state's index finds the few such records among the many submitted.
const QString AbandonedPatrol = QStringLiteral("(CUR_STATE IS NULL OR CUR_STATE = '') AND CHECK_TYPE = 'CRSE' "
                                               "AND (CHECK_RESULT IS NULL OR CHECK_RESULT = '')");
// A record made by 新建 that nothing was entered into: no reading, ticket, operator, inspector
// or comment.
const QString NothingEnteredPatrol =
    QStringLiteral("NOT EXISTS (SELECT 1 FROM Qlt_Check_First_D d WHERE d.Main_id = Qlt_Check_First.id) "
                   "AND COALESCE(ID_WIP_TECH_OPOR_MAIN, 0) = 0 AND COALESCE(OPERATOR, '') = '' "
                   "AND COALESCE(CHECK_MAN, '') = '' AND COALESCE(COMMENT, '') = ''");

} // namespace

// The order is the reading number: index 0 is reading 1 in ACT_VALUE, index 1 is reading 2 in
// VALUE2, up to index 7 in VALUE8. The list is static, so the returned reference stays valid
// between calls.
const QStringList& FirstArticleService::ReadingFields()
{
    static const QStringList fields{QStringLiteral("ACT_VALUE"), QStringLiteral("VALUE2"), QStringLiteral("VALUE3"),
                                    QStringLiteral("VALUE4"), QStringLiteral("VALUE5"), QStringLiteral("VALUE6"),
                                    QStringLiteral("VALUE7"), QStringLiteral("VALUE8")};
    return fields;
}

db::Connection& FirstArticleService::conn()
{
    return dm_.Data_01();
}

// Titles are compared without regard to case, but the field returned has the spelling of
// ItemSearch's column list, so it can be handed straight to that method. The label is looked up
// through GetMsg on each call.
FirstArticleService::SearchColumn FirstArticleService::SearchColumnOf(const QString& title) const
{
    if (title.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("name"), dm_.GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG26"))};
    if (title.compare(QLatin1String("MAP_NO"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("MAP_NO"), dm_.GetMsg(QStringLiteral("frmFindItemCode"), QStringLiteral("MSG02"))};
    if (title.compare(QLatin1String("SPECIFICATION"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("SPECIFICATION"), dm_.GetMsg(QStringLiteral("frmFindItemCode"), QStringLiteral("MSG03"))};
    return {QStringLiteral("code"), dm_.GetMsg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG38"))};
}

FirstArticleService::Statement FirstArticleService::ItemSearch(const QString& field, const QString& text)
{
    // The column comes from the fixed list only, never from the caller's text.
    static const QStringList Columns{QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("MAP_NO"),
                                     QStringLiteral("SPECIFICATION")};
    // Starting from the code column means an unknown or empty field still gives a valid query. A
    // match takes the spelling from the list, so the name put into the SQL is always one of these
    // four constants.
    QString column = QStringLiteral("code");
    for (const QString& c : Columns)
        if (c.compare(field, Qt::CaseInsensitive) == 0)
            column = c;
    // The join gives one row per matching order, so an item with two such orders appears twice,
    // told apart by wipId. Only the column name is put in by arg; the pattern is bound, so percent
    // signs in the user's text cannot disturb the placeholder.
    return {QStringLiteral("SELECT a.id AS wipId, b.code, b.name, b.SPECIFICATION, b.MAP_NO, b.CheckTech_NEED, b.id "
                           "FROM inv_items b JOIN WIP_Main a ON a.INV_ITEM_ID = b.id WHERE a.CUR_State IN ('5', '51', '6') "
                           "AND b.ITEM_SOURCE_TYPE = 'WIP' AND b.%1 LIKE ? ESCAPE '!'")
                .arg(column),
            {PatrolContains(text.trimmed())}};
}

QString FirstArticleService::OrdersOfItemSelect()
{
    return QStringLiteral("SELECT a.*, b.CheckTech_NEED FROM WIP_Main a JOIN inv_items b ON b.id = a.INV_ITEM_ID "
                          "WHERE a.INV_ITEM_ID = ? AND a.CUR_State IN ('5', '51', '52', '6')");
}

// The left joins keep a routing line whose item or step cannot be found; its StepCheckFirst is
// then null. Taking MIN(id) stops a process that occurs twice in the routing from doubling the
// line. The line's sequence plays no part here, whereas Characteristics tries it first.
QString FirstArticleService::RoutingLinesSelect()
{
    // One step per line: the first of the item's routing with the line's process.
    return QStringLiteral("SELECT l.*, t.CHECKTECH_FIRST AS StepCheckFirst FROM WIP_LINES l LEFT JOIN inv_items i ON i.ID = l.INV_ITEM_ID "
                          "LEFT JOIN BOM_PDT_items_Technics t ON t.id = (SELECT MIN(t2.id) FROM BOM_PDT_items_Technics t2 "
                          "WHERE t2.BOM_PDT_ID = i.BOM_ID AND t2.CODE = l.TechCODE) WHERE l.MAIN_ID = ?");
}

QString FirstArticleService::RecordsSelect()
{
    return QStringLiteral("SELECT * FROM Qlt_Check_First WHERE WIP_ID = ? AND TechCODE = ?");
}

QString FirstArticleService::ReadingsSelect()
{
    return QStringLiteral("SELECT * FROM Qlt_Check_First_D WHERE Main_id = ?");
}

// The step is matched through the line's PdtTechID, not through its process code. Both joins are
// inner, so a line whose step has no characteristics for the item gives no rows at all, not even
// the plan and item columns.
FirstArticleService::Statement FirstArticleService::BlankSheet(int wipLineId)
{
    return {QStringLiteral("SELECT DISTINCT l.QTY_PLAN, i.MAP_NO, i.SPECIFICATION, i.UNIT_OF_ISSUE, s.* FROM WIP_LINES l "
                           "JOIN inv_items i ON i.ID = l.INV_ITEM_ID JOIN inv_items_special_Tech s "
                           "ON s.Technics_ID = l.PdtTechID AND s.Inv_item_id = l.INV_ITEM_ID WHERE l.ID = ?"),
            {wipLineId}};
}

// The line supplies the process and equipment and its order supplies the item, all copied into the
// record as they are now. The row is inserted immediately, so leaving it unused is dealt with
// later by CancelPatrol or CleanUpPatrols.
int FirstArticleService::NewPatrol(int wipLineId)
{
    db::Query l = conn().query(QStringLiteral("SELECT w.id, w.WIP_CODE, w.INV_ITEM_ID, w.INV_ITEN_CODE, w.INV_ITEM_NAME, w.MAP_NO, "
                                              "l.TechCODE, l.TechNAME, l.Equip_CODE, l.Equip_NAME, l.TECH_SN_NUM, "
                                              "l.SN_NUM_TechInPdt FROM WIP_LINES l JOIN WIP_Main w ON w.id = l.MAIN_ID "
                                              "WHERE l.ID = ?"),
                               {wipLineId});
    if (!l.next())
        return 0;
    const TGlobalParams& p = dm_.GlobalParams();
    // The system setting decides which of the line's two sequence numbers is stored in the
    // record's TECH_SN_NUM. Characteristics reads the line's own TECH_SN_NUM instead, so this
    // choice does not affect which step it finds.
    const QVariant sequence = p.GetSys104155() ? l.value(QStringLiteral("SN_NUM_TechInPdt")) : l.value(QStringLiteral("TECH_SN_NUM"));
    // Empty texts are written as NULL, so a column without a value has one form whether the source
    // held NULL or an empty string.
    const auto textOrNull = [&l](const char* column) {
        const QString t = l.text(QString::fromLatin1(column));
        return t.isEmpty() ? QVariant() : QVariant(t);
    };
    const int id = dm_.GetNextID(QStringLiteral("Qlt_Check_First"), QStringLiteral("id"));
    // The single arg call fills both %1 places, so check time and creation time get the same
    // database clock expression. CUR_STATE and CHECK_RESULT are left out of the column list, which
    // is how the record begins unsubmitted. CREATED_BY and LAST_LOGIN_ID together let
    // CleanUpPatrols recognise the records of this session.
    conn().exec(QStringLiteral("INSERT INTO Qlt_Check_First (id, CREATED_BY, CHECK_TYPE, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                               "MAP_NO, TIME_CHECK_END, WIP_CODE, WIP_ID, TechNAME, TechCODE, Equip_CODE, Equip_NAME, "
                               "TECH_SN_NUM, ID_WIP_LINE, CREATION_DATE, LAST_LOGIN_ID) "
                               "VALUES (?, ?, 'CRSE', ?, ?, ?, ?, %1, ?, ?, ?, ?, ?, ?, ?, ?, %1, ?)")
                    .arg(conn().dialect().now()),
                {id, p.GetUserID(), l.integer(QStringLiteral("INV_ITEM_ID")), textOrNull("INV_ITEN_CODE"),
                 textOrNull("INV_ITEM_NAME"), textOrNull("MAP_NO"), textOrNull("WIP_CODE"), l.integer(QStringLiteral("id")),
                 textOrNull("TechNAME"), textOrNull("TechCODE"), textOrNull("Equip_CODE"), textOrNull("Equip_NAME"),
                 sequence.isNull() ? QVariant() : QVariant(sequence.toInt()), wipLineId, p.GetLoginLogID()});
    return id;
}

QStringList FirstArticleService::Inspectors()
{
    db::Query q = conn().query(QStringLiteral("SELECT DISTINCT name FROM BAS_DUTY_PERPON WHERE TYPE_NAME = ? ORDER BY name"),
                               {QStringLiteral("质检员")});
    QStringList names;
    // DISTINCT still lets through one null or empty name, which would show as a blank choice, so
    // such names are dropped here.
    while (q.next())
        if (const QString n = q.text(QStringLiteral("name")); !n.isEmpty())
            names << n;
    return names;
}

// Tickets are found by comparing order code, process code and item with the record; if one of them
// is null in the record, nothing matches. The IN subquery keeps a ticket with several matching
// lines to one row.
QString FirstArticleService::TicketsSelect()
{
    return QStringLiteral("SELECT m.ID, m.doc_Code, m.OperatorManName FROM WIP_TECH_OPOR_MAIN m WHERE m.ID IN "
                          "(SELECT o.MAIN_ID FROM WIP_TECH_OPOR o JOIN Qlt_Check_First f ON o.WIP_CODE = f.WIP_CODE "
                          "AND o.TechCODE = f.TechCODE AND o.INV_ITEM_ID = f.INV_ITEM_ID WHERE f.id = ?)");
}

// Both halves of the union carry their own '?', so the record's id must be bound twice. UNION also
// removes a name that occurs both on a ticket and in a completion report.
QString FirstArticleService::OperatorsSelect()
{
    // Key, code and name are the operator's name alike.
    return QStringLiteral("SELECT DISTINCT x.OperatorManName AS ID, x.OperatorManName AS CODE, x.OperatorManName AS NAME FROM ("
                          "SELECT m.OperatorManName FROM WIP_TECH_OPOR_MAIN m JOIN WIP_TECH_OPOR o ON o.MAIN_ID = m.ID "
                          "JOIN Qlt_Check_First f ON o.WIP_CODE = f.WIP_CODE AND o.TechCODE = f.TechCODE "
                          "AND o.INV_ITEM_ID = f.INV_ITEM_ID WHERE f.id = ? "
                          "UNION SELECT d.OperatorManName FROM WIP_TECH_OPOR_Detail d JOIN WIP_TECH_OPOR o ON o.ID = d.TECH_OPOR_ID "
                          "JOIN Qlt_Check_First f ON o.WIP_CODE = f.WIP_CODE AND o.TechCODE = f.TechCODE "
                          "AND o.INV_ITEM_ID = f.INV_ITEM_ID WHERE f.id = ?) x WHERE x.OperatorManName IS NOT NULL");
}

// The step is resolved from the record's line at query time through PatrolStepJoin. Its joins are
// inner, so a record without a line, item or matching step gives an empty list. The id breaks ties
// between equal ck_Num values and keeps the order stable.
QList<QVariantMap> FirstArticleService::Characteristics(int recordId)
{
    db::Query q = conn().query(QStringLiteral("SELECT s.id, s.special_CODE, s.special_NAME, s.STD_VALUE, s.LEFT_VALUE, s.RIGHT_VALUE, "
                                              "s.MAX_VALUE, s.MIN_VALUE, s.Tech_code, s.Tech_name, s.ck_Num "
                                              "FROM Qlt_Check_First f %1 JOIN BOM_PDT_items_Technics_special s "
                                              "ON s.Technics_ID = t.id WHERE f.id = ? ORDER BY s.ck_Num, s.id")
                                   .arg(PatrolStepJoin),
                               {recordId});
    QList<QVariantMap> rows;
    while (q.next())
        rows << production::RowMap(q);
    return rows;
}

// The lookup keys are lower case and QVariantMap is case sensitive, so the characteristic must
// have keys in that form. A missing key puts an invalid value over whatever the reading held.
// Measured values are not touched, and nothing is written to the database.
void FirstArticleService::CopyCharacteristic(const QVariantMap& characteristic, QVariantMap& reading)
{
    static const QList<QPair<const char*, const char*>> Copied{
        {"special_code", "Check_special_code"}, {"special_name", "Check_special_NAME"}, {"std_value", "STD_VALUE"},
        {"left_value", "LEFT_VALUE"}, {"right_value", "RIGHT_VALUE"}, {"max_value", "MAX_VALUE"},
        {"min_value", "MIN_VALUE"}, {"tech_code", "Tech_code"}, {"tech_name", "Tech_name"}, {"ck_num", "ck_Num"}};
    for (const auto& [from, to] : Copied)
        reading.insert(QString::fromLatin1(to), characteristic.value(QString::fromLatin1(from)));
}

// Null, zero, negative and non-numeric entries are left out of both the sum and the count, so
// unfilled readings do not pull the mean down. For 10.2, null, 0 and 10.4 the result is 20.6 / 2 =
// 10.3, not 20.6 / 4.
std::optional<double> FirstArticleService::AverageValue(const QVariantList& readings)
{
    double sum = 0;
    int n = 0;
    for (const QVariant& v : readings)
        if (!v.isNull() && v.toDouble() > 0) {
            sum += v.toDouble();
            ++n;
        }
    if (n == 0)
        return std::nullopt;
    return sum / n;
}

FirstArticleService::Result FirstArticleService::SubmitPatrol(int id, const QString& result)
{
    // Case and surrounding blanks are forgiven, so " ok " is stored as "OK". The check comes
    // before the transaction, so a missing result touches nothing.
    const QString r = result.trimmed().toUpper();
    if (r != QLatin1String("OK") && r != QLatin1String("NG") && r != QLatin1String("DV"))
        return Result::NoResult;
    db::Connection& c = conn();
    db::Transaction tx(c);
    // A check submitted without its time (cleared in the dialog) was made now, as a work-order
    // first article's is.
    if (c.exec(QStringLiteral("UPDATE Qlt_Check_First SET CHECK_RESULT = ?, CUR_STATE = ?, TIME_CHECK_END = COALESCE(TIME_CHECK_END, ?), "
                              "LAST_UPDATE_DATE = %1, LAST_UPDATED_BY = ? WHERE id = ? AND CHECK_TYPE = 'CRSE' AND "
                              "COALESCE(CUR_STATE, '') = ''")
                   .arg(c.dialect().now()),
               {r, r == QLatin1String("OK") ? QStringLiteral("3") : QStringLiteral("4"), dm_.Today(), dm_.GlobalParams().GetUserID(), id})
        != 1) {
        // No row was updated, so this query only tells the reasons apart. WrongState covers a
        // record already submitted, for instance by a second inspector, and also one that is not a
        // patrol record.
        const bool exists = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE id = ?"), {id}).toInt() > 0;
        return exists ? Result::WrongState : Result::NoRecord;
    }
    // The menu counts are raised before the commit, on the same connection as the state change.
    // Moving them ahead of the guarded update would count submissions that were refused.
    dm_.IncMenuWorkNum(c, QStringLiteral("WIPFSTCTL"));
    if (r != QLatin1String("OK")) {
        dm_.IncMenuWorkNum(c, QStringLiteral("QTECHCTRL"));
        dm_.IncMenuWorkNum(c, QStringLiteral("QTECHCTRLA"));
    }
    tx.commit();
    return Result::Done;
}

FirstArticleService::Result FirstArticleService::CancelPatrol(int id)
{
    db::Connection& c = conn();
    db::Transaction tx(c);
    // The record goes first because its delete carries the state condition. Removing the readings
    // first would put those of an already submitted record at risk; here they are reached only
    // once the record was really deleted.
    if (c.exec(QStringLiteral("DELETE FROM Qlt_Check_First WHERE id = ? AND CHECK_TYPE = 'CRSE' AND COALESCE(CUR_STATE, '') = ''"),
               {id})
        != 1) {
        const bool exists = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE id = ?"), {id}).toInt() > 0;
        return exists ? Result::WrongState : Result::NoRecord;
    }
    c.exec(QStringLiteral("DELETE FROM Qlt_Check_First_D WHERE Main_id = ?"), {id});
    tx.commit();
    return Result::Done;
}

// Two groups are removed together: this session's untouched records and anybody's abandoned ones
// older than a day. A record of this session with something entered therefore survives closing the
// form, but falls to the second group once it is a day old and still unsubmitted.
int FirstArticleService::CleanUpPatrols(const QList<int>& entering)
{
    db::Connection& c = conn();
    const TGlobalParams& p = dm_.GlobalParams();
    const QDateTime dayAgo = dm_.Today().addDays(-1);
    // Records of this session that were made and left with nothing entered (what an inspector
    // entered and left unsubmitted stays, to be submitted), or left by anyone more than a day ago.
    QString which = QStringLiteral("%1 AND ((CREATED_BY = ? AND LAST_LOGIN_ID = ? AND %2) OR CREATION_DATE < ?)")
                        .arg(AbandonedPatrol, NothingEnteredPatrol);
    // The values must stand in the order of the marks: creator, login, age limit, then the
    // excluded ids.
    QVariantList values{p.GetUserID(), p.GetLoginLogID(), dayAgo};
    // An empty list must add nothing, since NOT IN () is not valid standard SQL. For ids 7 and 9
    // the condition gains "AND id NOT IN (?,?)". It stands outside the bracketed OR, so it shields
    // open records from both groups.
    if (!entering.isEmpty()) {
        QStringList marks;
        for (int id : entering) {
            marks << QStringLiteral("?");
            values << id;
        }
        which += QStringLiteral(" AND id NOT IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    db::Transaction tx(c);
    // Readings go before their records, because the subquery finds them through records that must
    // still exist. Removing them does not change which records the next statement selects, as
    // their owners already met the same condition. That condition names Qlt_Check_First directly,
    // so the table must not be given an alias here.
    c.exec(QStringLiteral("DELETE FROM Qlt_Check_First_D WHERE Main_id IN (SELECT id FROM Qlt_Check_First WHERE %1)").arg(which),
           values);
    const int removed = c.exec(QStringLiteral("DELETE FROM Qlt_Check_First WHERE %1").arg(which), values);
    // This sweep is not limited to this session or to patrol records: it takes every reading
    // without an existing record, including one whose Main_id is null. Its count is not part of
    // the returned number.
    c.exec(QStringLiteral("DELETE FROM Qlt_Check_First_D WHERE NOT EXISTS "
                          "(SELECT 1 FROM Qlt_Check_First f WHERE f.id = Qlt_Check_First_D.Main_id)"));
    tx.commit();
    return removed;
}

FirstArticleService::Statement FirstArticleService::WorkOrderRequests(const QString& itemCode)
{
    QString sql = QStringLiteral("SELECT f.id FROM Qlt_Check_First f WHERE f.CUR_STATE = '2' AND f.CHECK_TYPE = 'WIP'");
    QVariantList values;
    // The code is compared whole, not as a pattern, and a code of blanks alone counts as no
    // filter.
    if (!itemCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND f.INV_ITEM_CODE = ?");
        values << itemCode.trimmed();
    }
    return {sql, values};
}

FirstArticleService::Result FirstArticleService::SubmitWorkOrderCheck(int id, const QString& result, const QString& checkMan,
                                                                      const QDateTime& checked, const QString& comment)
{
    // Unlike SubmitPatrol, 'DV' is not accepted here and gives NoResult.
    const QString r = result.trimmed().toUpper();
    if (r != QLatin1String("OK") && r != QLatin1String("NG"))
        return Result::NoResult;
    db::Connection& c = conn();
    // An invalid value means there is no such work-order record, while a null one means a record
    // without an order. The two are kept apart: the first ends here, the second is still inspected
    // but has no order to update below.
    const QVariant wip = c.scalar(QStringLiteral("SELECT WIP_ID FROM Qlt_Check_First WHERE id = ? AND CHECK_TYPE = 'WIP'"), {id});
    if (!wip.isValid())
        return Result::NoRecord;
    db::Transaction tx(c);
    // The outcome rests on the number of records RecordInspection changed. Returning before the
    // commit leaves the order and the menu count as they were.
    if (production::FirstArticle::RecordInspection(c, id, QStringLiteral("WIP"), r, checkMan, checked, comment) != 1)
        return Result::WrongState;
    // Only a passed article marks the order as checked and has its line flow recomputed, in that
    // order. After 'NG' the order row is not written, though the menu count below is still raised.
    if (r == QLatin1String("OK") && !wip.isNull()) {
        c.exec(QStringLiteral("UPDATE WIP_Main SET check_state = 'Y' WHERE id = ?"), {wip.toInt()});
        dm_.RecalcWipLineFlow(wip.toInt());
    }
    dm_.IncMenuWorkNum(c, QStringLiteral("WIPFSTCTL"));
    tx.commit();
    return Result::Done;
}

// These characteristics belong to the item as a whole and are joined by item alone, whereas
// Characteristics depends on the routing step. An item without them gives an empty list.
QList<QVariantMap> FirstArticleService::ItemCharacteristics(int requestId)
{
    db::Query q = conn().query(QStringLiteral("SELECT s.* FROM inv_items_special_inv s JOIN Qlt_Check_First f "
                                              "ON s.Inv_item_id = f.INV_ITEM_ID WHERE f.id = ? ORDER BY s.special_CODE"),
                               {requestId});
    QList<QVariantMap> rows;
    while (q.next())
        rows << production::RowMap(q);
    return rows;
}

} // namespace tarn::quality
