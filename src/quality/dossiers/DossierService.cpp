/*
 * Builds the list and search statements for product dossiers and carries out their changes. A
 * dossier moves by curState: Create leaves it editable (empty, '1' or '6'), Submit takes it to
 * '2', Pass to '3' and Archive to '5', while Return sends a '2' or '3' back to '6'. Each move
 * repeats the expected state in its UPDATE, so a window showing old data changes no row and gets a
 * refusal. Refusals name a message section and key instead of throwing. Repairs and customer
 * visits are added as records of their own and leave curState alone.
 */
#include "quality/dossiers/DossierService.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateTime>

namespace tarn::quality {

namespace {

// A state that may still be edited: empty (an interrupted creation), '1' or '6'.
const char* const EditableState = "COALESCE(curState, '') IN ('', '1', '6')";

// The column of `wanted` among the allowed ones (any case), else the first: a column name
// never comes from the caller's text.
QString DossierColumn(const QString& wanted, const QStringList& allowed)
{
    for (const QString& c : allowed)
        if (c.compare(wanted, Qt::CaseInsensitive) == 0)
            return c;
    // The fallback needs a non-empty list. An unknown title thus searches the first column instead
    // of failing: WorkOrderColumnOf falls back to WIP_CODE, RepairSearch to PdtSN and
    // CustomerSearch to CstName.
    return allowed.first();
}

// Null, empty and whitespace-only values count as blank; a number 0 does not, since its text is
// "0".
bool BlankValue(const QVariant& v)
{
    return v.toString().trimmed().isEmpty();
}

} // namespace

db::Connection& DossierService::conn()
{
    return dm_.Data_01();
}

// The column goes into the SQL as plain text, so callers pass only fixed names or a result of
// DossierColumn. The returned expression holds one placeholder, whose value the caller binds in
// the matching position.
QString DossierService::contains(const QString& column)
{
    // The text is bound as the needle, so a quote or '%' is found literally.
    return conn().dialect().textPosition(column, QStringLiteral("?"));
}

// The row is a component's ID where one line is to blame, as in Submit, so that the caller can
// point at it.
DossierService::Outcome DossierService::refuse(const char* section, const char* key, int row) const
{
    return {false, QString::fromLatin1(section), QString::fromLatin1(key), row};
}

QString DossierService::WorkOrderColumnOf(const QString& title)
{
    return DossierColumn(title, {QStringLiteral("WIP_CODE"), QStringLiteral("INV_ITEN_CODE"), QStringLiteral("INV_ITEM_NAME")});
}

// The dossiers are counted in a grouped subquery, so the join keeps one row per work order, and
// COALESCE turns a missing count into 0. The text ends inside its WHERE clause because
// WorkOrderSearch appends an AND to it.
QString DossierService::WorkOrdersSelect()
{
    return QStringLiteral("SELECT a.ID, a.WIP_CODE, a.INV_ITEM_ID, a.INV_ITEN_CODE, a.INV_ITEM_NAME, a.SPECIFICATION, "
                          "a.PLAN_POR, a.FINISH_NUM, a.QTY_RECEIVED, a.QTY_ACCEPT, a.Periods_Date, a.POR_RECEIVE_Time, "
                          "a.CUR_State, COALESCE(b.SNcnt, 0) AS SNcnt FROM WIP_Main a LEFT JOIN "
                          "(SELECT WipID, COUNT(*) AS SNcnt FROM PdtDocumentMain GROUP BY WipID) b ON b.WipID = a.ID "
                          "WHERE a.CUR_State IN ('5', '6', '7', '8', '9')");
}

DossierService::Statement DossierService::WorkOrderSearch(const QString& column, const QString& text)
{
    return {WorkOrdersSelect() + QStringLiteral(" AND %1 > 0 ORDER BY a.WIP_CODE").arg(contains(QStringLiteral("a.") + WorkOrderColumnOf(column))),
            {text.trimmed()}};
}

QString DossierService::DossiersSelect()
{
    return QStringLiteral("SELECT * FROM PdtDocumentMain WHERE WipID = ? ORDER BY id");
}

QString DossierService::ComponentsSelect()
{
    return QStringLiteral("SELECT * FROM PdtDocumentDetail WHERE MainID = ? ORDER BY ID");
}

// Takes an item ID and gives the first level of its BOM (Ptype 1). The test on BOM_ID keeps an
// item without a BOM, stored as null or 0, from matching rows whose PARENT is 0. The ITEM_ aliases
// keep the item's own unit, specification and drawing number apart from the columns of b.*.
QString DossierService::BomComponentsSelect()
{
    return QStringLiteral("SELECT b.*, i.UNIT_OF_ISSUE AS ITEM_UNIT, i.SPECIFICATION AS ITEM_SPECIFICATION, "
                          "i.MAP_NO AS ITEM_MAP_NO FROM inv_items p JOIN BOM_BILL_OF_MATERIALS_PDT b ON b.PARENT = p.BOM_ID "
                          "AND b.Ptype = 1 LEFT JOIN inv_items i ON i.ID = b.INV_ITEM_ID "
                          "WHERE p.ID = ? AND COALESCE(p.BOM_ID, 0) <> 0 ORDER BY b.ID");
}

// The ID given here is that of the BOM row, not of the item; BomComponent takes it as bomRowId.
QString DossierService::BomChoicesSelect()
{
    return QStringLiteral("SELECT b.ID, b.INV_ITEM_CODE AS CODE, b.NAME, b.COMPONENT_QUANTITY, i.SPECIFICATION, i.UNIT_OF_ISSUE "
                          "FROM inv_items p JOIN BOM_BILL_OF_MATERIALS_PDT b ON b.PARENT = p.BOM_ID AND b.Ptype = 1 "
                          "LEFT JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE p.ID = ? AND COALESCE(p.BOM_ID, 0) <> 0");
}

// The row is looked up through the product as well as by its ID, so a BOM row of another product
// yields an empty map. The keys of the map are the column names of PdtDocumentDetail.
QVariantMap DossierService::BomComponent(int itemId, int bomRowId)
{
    db::Query q = conn().query(QStringLiteral("SELECT b.INV_ITEM_ID, b.INV_ITEM_CODE, b.NAME, i.SPECIFICATION, i.MAP_NO, "
                                              "i.UNIT_OF_ISSUE, b.COMPONENT_QUANTITY FROM inv_items p "
                                              "JOIN BOM_BILL_OF_MATERIALS_PDT b ON b.PARENT = p.BOM_ID AND b.Ptype = 1 "
                                              "LEFT JOIN inv_items i ON i.ID = b.INV_ITEM_ID "
                                              "WHERE p.ID = ? AND b.ID = ? AND COALESCE(p.BOM_ID, 0) <> 0"),
                               {itemId, bomRowId});
    QVariantMap line;
    // A BOM row without a valid item ID counts as no component, just like a row that was not
    // found.
    if (!q.next() || q.value(0).toInt() <= 0)
        return line;
    const char* const into[] = {"ItemID", "ItemCode", "ItemName", "SPECIFICATION", "MAP_NO", "UNIT_OF_ISSUE"};
    // The names stand in the order of the SELECT. Index 0, the item ID, keeps its type, while the
    // texts are trimmed and a null among them becomes empty text. The quantity at index 6 is added
    // separately as a number.
    for (int i = 0; i < 6; ++i)
        line.insert(QString::fromLatin1(into[i]), i == 0 ? q.value(i) : QVariant(q.value(i).toString().trimmed()));
    line.insert(QStringLiteral("StdQty"), q.value(6).toDouble());
    return line;
}

QString DossierService::HeldSerialCount()
{
    // In the form the index on trimmed serials holds them.
    return QStringLiteral("SELECT COUNT(*) FROM PdtDocumentMain WHERE TRIM(PdtSN) = ?");
}

// Gives an empty text when automatic serials are switched off, when the code rule answers "error",
// or when no free code turns up. The dossier is then created with an empty serial, which Submit
// refuses until one is typed.
QString DossierService::DefaultSerial()
{
    const TGlobalParams& p = dm_.GlobalParams();
    if (!p.GetSys651001())
        return {};
    // A code a dossier already holds is passed over: a serial typed or scanned earlier that the
    // counter has reached, or a code given before a gap that the counter's seed could not see.
    // Without a rule, or past ten thousand codes held, the operator types the serial.
    for (int tries = 0; tries < 10000; ++tries) {
        // Each pass draws a further code from the counter, so a code found held is skipped for
        // good. If the first two codes drawn are held and the third is free, the third is returned
        // and the counter has moved three steps.
        const QString code = dm_.NextDocCodeLong(SerialKind, p.GetSys651010(), p.GetSys651020());
        if (code == QLatin1String("error"))
            return {};
        // A serial is compared as the trace reads it, trimmed.
        if (conn().scalar(HeldSerialCount(), {code}).toInt() == 0)
            return code;
    }
    return {};
}

// Creates a dossier for a work order in one of the states '5' to '9', with a component line for
// each first-level BOM row. Returns the new ID, or 0 when the work order does not qualify or an ID
// cannot be had; nothing is committed then.
int DossierService::Create(int wipId)
{
    db::Connection& c = conn();
    db::Query wip = c.query(QStringLiteral("SELECT w.INV_ITEM_ID, w.INV_ITEN_CODE, w.INV_ITEM_NAME, w.WIP_CODE, i.SPECIFICATION, "
                                           "i.MAP_NO FROM WIP_Main w LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID "
                                           "WHERE w.ID = ? AND w.CUR_State IN ('5', '6', '7', '8', '9')"),
                            {wipId});
    if (!wip.next())
        return 0;
    const QVariant item = wip.value(0);
    // The order follows the INSERT's columns from ItemID to WipCode, not that of the SELECT:
    // specification and drawing number (4 and 5) come before the work order's ID and code (3).
    const QVariantList header{item, wip.value(1), wip.value(2), wip.value(4), wip.value(5), wipId, wip.value(3)};
    const QString serial = DefaultSerial();
    db::Transaction tx(c);
    const int id = dm_.GetNextID(QStringLiteral("PdtDocumentMain"), QStringLiteral("id"));
    if (id <= 0)
        return 0;
    QVariantList values{id};
    // Appending a list adds its elements one by one: the ID, seven header values, the serial and
    // the user name make the ten values of the INSERT.
    values << header << serial << dm_.GlobalParams().GetUserName();
    c.exec(QStringLiteral("INSERT INTO PdtDocumentMain (id, ItemID, ItemCode, ItemName, SPECIFICATION, MAP_NO, WipID, WipCode, "
                          "PdtSN, PdtOperateMan) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           values);
    db::Query bom = c.query(BomComponentsSelect(), {item});
    // The BOM rows are read to the end before the first line is written, so the query is no longer
    // being stepped through while the inserts run on the same connection.
    QList<QVariantList> lines;
    while (bom.next())
        lines.append({bom.value(QStringLiteral("INV_ITEM_ID")), bom.value(QStringLiteral("INV_ITEM_CODE")),
                      bom.value(QStringLiteral("NAME")), bom.value(QStringLiteral("ITEM_SPECIFICATION")),
                      bom.value(QStringLiteral("ITEM_MAP_NO")), bom.value(QStringLiteral("ITEM_UNIT")),
                      bom.value(QStringLiteral("COMPONENT_QUANTITY")).toDouble()});
    for (const QVariantList& line : lines) {
        const int lineId = dm_.GetNextID(QStringLiteral("PdtDocumentDetail"), QStringLiteral("id"));
        if (lineId <= 0)
            return 0;
        QVariantList v{lineId, id};
        // The last element is the BOM quantity, bound a second time, so ActQty starts equal to
        // StdQty: a component needed 4 times begins with 4 and 4, and the operator changes only
        // what differs.
        v << line << line.last();
        c.exec(QStringLiteral("INSERT INTO PdtDocumentDetail (ID, MainID, ItemID, ItemCode, ItemName, SPECIFICATION, MAP_NO, "
                              "UNIT_OF_ISSUE, StdQty, ActQty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               v);
    }
    tx.commit();
    return id;
}

// Tells only how the dossier stands at this moment and holds nothing. A caller that must rely on
// the answer while writing uses HoldEditable.
bool DossierService::CanEdit(int id)
{
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentMain WHERE id = ? AND %1").arg(QLatin1String(EditableState)),
                         {id})
               .toInt()
        > 0;
}

// The lock lasts only until the transaction ends, so the caller opens one first and does its
// writes inside it. The row counts as updated although its value stays the same, hence 1 means
// held, and 0 means that the dossier is gone or no longer editable.
bool DossierService::HoldEditable(int id)
{
    // An update that changes nothing takes the row's lock (PostgreSQL) or the writer's (SQLite).
    return conn().exec(QStringLiteral("UPDATE PdtDocumentMain SET curState = curState WHERE id = ? AND %1").arg(QLatin1String(EditableState)),
                       {id})
        == 1;
}

// Writes only the listed columns that the caller supplied and ignores other keys, so curState
// cannot be changed this way. With PdtSN " A7 " and curState "5" given, the statement sets PdtSN
// to "A7" and nothing else. With no listed column it reports success without looking at the
// dossier's state.
DossierService::Outcome DossierService::SaveHeader(int id, const QVariantMap& values)
{
    static const QStringList Typed{QStringLiteral("PdtSN"), QStringLiteral("PdtBodyCode"), QStringLiteral("PdtVersion"),
                                   QStringLiteral("PdtLanguege"), QStringLiteral("Coments"), QStringLiteral("PdtOperateMan")};
    QStringList sets;
    QVariantList bound;
    for (const QString& column : Typed)
        if (values.contains(column)) {
            sets << column + QStringLiteral(" = ?");
            bound << values.value(column).toString().trimmed();
        }
    if (sets.isEmpty())
        return {true, {}, {}, 0};
    // The ID is bound last because its placeholder follows those of the SET list.
    bound << id;
    if (conn().exec(QStringLiteral("UPDATE PdtDocumentMain SET %1 WHERE id = ? AND %2").arg(sets.join(QStringLiteral(", ")),
                                                                                         QLatin1String(EditableState)),
                    bound)
        != 1)
        return refuse(DossierSection, "MSG04");
    return {true, {}, {}, 0};
}

// The state belongs to the dossier, not to the line, so the UPDATE reaches it through MainID. A
// line whose dossier has been submitted matches no row and is refused with MSG04.
DossierService::Outcome DossierService::SaveComponent(int componentId, const QVariantMap& values)
{
    static const QStringList Typed{QStringLiteral("ItemSN"), QStringLiteral("ActQty"), QStringLiteral("Coments")};
    QStringList sets;
    QVariantList bound;
    for (const QString& column : Typed)
        if (values.contains(column)) {
            sets << column + QStringLiteral(" = ?");
            // Text that is no number becomes 0 here. That is stored, but Submit later refuses the
            // line, as it wants quantities above 0.
            bound << (column == QLatin1String("ActQty") ? QVariant(values.value(column).toDouble())
                                                         : QVariant(values.value(column).toString().trimmed()));
        }
    if (sets.isEmpty())
        return {true, {}, {}, 0};
    bound << componentId;
    if (conn().exec(QStringLiteral("UPDATE PdtDocumentDetail SET %1 WHERE ID = ? AND MainID IN "
                                   "(SELECT id FROM PdtDocumentMain WHERE %2)")
                        .arg(sets.join(QStringLiteral(", ")), QLatin1String(EditableState)),
                    bound)
        != 1)
        return refuse(DossierSection, "MSG04");
    return {true, {}, {}, 0};
}

// The checks run from the dossier to its lines: it exists, is editable, has a serial, each line
// names an item, and each quantity is above 0. The first one that fails decides the message, and
// every refusal leaves before the commit.
DossierService::Outcome DossierService::Submit(int id)
{
    db::Connection& c = conn();
    db::Transaction tx(c);
    db::Query head = c.query(QStringLiteral("SELECT PdtSN, curState FROM PdtDocumentMain WHERE id = ?%1").arg(c.dialect().forUpdate()),
                             {id});
    if (!head.next())
        return refuse(DossierSection, "MSG03");
    const QString state = head.value(1).toString().trimmed();
    if (!state.isEmpty() && state != QLatin1String("1") && state != QLatin1String("6"))
        return refuse(DossierSection, "MSG04");
    if (BlankValue(head.value(0)))
        return refuse(DossierSection, "MSG05");
    const QVariant nameless = c.scalar(
        QStringLiteral("SELECT MIN(ID) FROM PdtDocumentDetail WHERE MainID = ? AND (COALESCE(ItemID, 0) = 0 "
                       "OR COALESCE(TRIM(ItemCode), '') = '')"),
        {id});
    if (!nameless.isNull() && nameless.toInt() > 0)
        return refuse(DossierSection, "MSG08", nameless.toInt());
    const QVariant bad = c.scalar(QStringLiteral("SELECT MIN(ID) FROM PdtDocumentDetail WHERE MainID = ? AND COALESCE(ActQty, 0) <= 0"),
                                  {id});
    if (!bad.isNull() && bad.toInt() > 0)
        return refuse(DossierSection, "MSG06", bad.toInt());
    // The state is tested again in the UPDATE itself, so the step to '2' does not depend on the
    // earlier read alone.
    if (c.exec(QStringLiteral("UPDATE PdtDocumentMain SET curState = '2' WHERE id = ? AND %1").arg(QLatin1String(EditableState)), {id})
        != 1)
        return refuse(DossierSection, "MSG04");
    // The work count of the inspection menu is raised on the same connection before the commit, so
    // it belongs to the same transaction as the new state.
    dm_.IncMenuWorkNum(c, QStringLiteral("PDTFCHK"));
    tx.commit();
    return {true, {}, {}, 0};
}

DossierService::Outcome DossierService::Delete(int id)
{
    db::Connection& c = conn();
    db::Transaction tx(c);
    db::Query head = c.query(QStringLiteral("SELECT PdtSN, WipCode FROM PdtDocumentMain WHERE id = ? AND %1").arg(QLatin1String(EditableState)),
                             {id});
    if (!head.next())
        return refuse(DossierSection, "MSG04");
    // Serial and work order code are taken now because the log entry needs them after the rows are
    // gone.
    const QString serial = head.value(0).toString().trimmed();
    const QString wipCode = head.value(1).toString().trimmed();
    // The components go first, before the row they refer to. If the dossier then proves no longer
    // editable, the method returns without a commit.
    c.exec(QStringLiteral("DELETE FROM PdtDocumentDetail WHERE MainID = ?"), {id});
    if (c.exec(QStringLiteral("DELETE FROM PdtDocumentMain WHERE id = ? AND %1").arg(QLatin1String(EditableState)), {id}) != 1)
        return refuse(DossierSection, "MSG04");
    // For serial A7 and work order W100 the entry is the LOG01 text followed by "A7_WipCode=W100".
    dm_.LogOperation(c, DeleteLogCode,
                     dm_.GetMsg(QString::fromLatin1(DialogSection), QStringLiteral("LOG01")) + serial + QStringLiteral("_WipCode=")
                         + wipCode);
    tx.commit();
    return {true, {}, {}, 0};
}

DossierService::Statement DossierService::InspectionList(const QString& state, const QString& text)
{
    // A blank search text drops the serial condition and lists every dossier in the state.
    // Otherwise the state is bound before the text, in the order of their placeholders.
    const QString needle = text.trimmed();
    if (needle.isEmpty())
        return {QStringLiteral("SELECT * FROM PdtDocumentMain WHERE curState = ? ORDER BY id"), {state}};
    return {QStringLiteral("SELECT * FROM PdtDocumentMain WHERE curState = ? AND %1 > 0 ORDER BY id").arg(contains(QStringLiteral("PdtSN"))),
            {state, needle}};
}

// Puts the newest entry in front. A first return by li for "scratch" gives "scratch_li_"; a second
// by wang for "label" gives "label_wang_scratch_li_". The cut at 255 characters therefore drops
// the oldest text at the end.
QString DossierService::ReturnHistory(const QString& info, const QString& login, const QString& previous)
{
    const QString history = info + QLatin1Char('_') + login + QLatin1Char('_') + previous;
    return history.left(255);
}

DossierService::Outcome DossierService::Pass(int id, const QString& checkInfo)
{
    if (checkInfo.trimmed().isEmpty())
        return refuse(CheckSection, "MSG02");
    db::Connection& c = conn();
    db::Transaction tx(c);
    // The test on state '2' and the change are one statement: of two inspectors passing the same
    // dossier, the second matches no row and gets MSG01, and the archive menu's count is not
    // raised twice.
    if (c.exec(QStringLiteral("UPDATE PdtDocumentMain SET curState = '3', checkInfo = ? WHERE id = ? AND curState = '2'"),
               {checkInfo.trimmed(), id})
        != 1)
        return refuse(CheckSection, "MSG01");
    dm_.IncMenuWorkNum(c, QStringLiteral("PDTCCHK"));
    tx.commit();
    return {true, {}, {}, 0};
}

DossierService::Outcome DossierService::Archive(int id, const QString& checkInfo)
{
    if (checkInfo.trimmed().isEmpty())
        return refuse(CheckSection, "MSG02");
    // A single statement does the whole step, as no menu count follows an archived dossier, so no
    // transaction is opened here.
    if (conn().exec(QStringLiteral("UPDATE PdtDocumentMain SET curState = '5', checkInfo = ? WHERE id = ? AND curState = '3'"),
                    {checkInfo.trimmed(), id})
        != 1)
        return refuse(CheckSection, "MSG05");
    return {true, {}, {}, 0};
}

// Sends a dossier back for changes from inspection ('2') or from archiving ('3'). The caller names
// the state its list showed, and a dossier that has moved on since then is refused.
DossierService::Outcome DossierService::Return(int id, const QString& fromState, const QString& checkInfo)
{
    if (checkInfo.trimmed().isEmpty())
        return refuse(CheckSection, "MSG04");
    if (fromState != QLatin1String("2") && fromState != QLatin1String("3"))
        return refuse(CheckSection, "MSG03");
    db::Connection& c = conn();
    db::Transaction tx(c);
    // The new history is built from the stored one, so the row is read with the dialect's locking
    // clause to keep CheckComents from changing between this read and the UPDATE.
    db::Query head = c.query(QStringLiteral("SELECT CheckComents FROM PdtDocumentMain WHERE id = ? AND curState = ?%1")
                                 .arg(c.dialect().forUpdate()),
                             {id, fromState});
    if (!head.next())
        return refuse(CheckSection, "MSG03");
    const QString history = ReturnHistory(checkInfo.trimmed(), dm_.GlobalParams().GetUserName(), head.value(0).toString());
    if (c.exec(QStringLiteral("UPDATE PdtDocumentMain SET curState = '6', checkInfo = ?, CheckComents = ? WHERE id = ? AND curState = ?"),
               {checkInfo.trimmed(), history, id, fromState})
        != 1)
        return refuse(CheckSection, "MSG03");
    tx.commit();
    return {true, {}, {}, 0};
}

// Finds dossiers in any state, since the statement has no condition on curState. The column is
// both searched and sorted by, with the ID settling equal values.
DossierService::Statement DossierService::RepairSearch(const QString& column, const QString& text)
{
    const QString col = DossierColumn(column, {QStringLiteral("PdtSN"), QStringLiteral("PdtBodyCode")});
    return {QStringLiteral("SELECT * FROM PdtDocumentMain WHERE %1 > 0 ORDER BY %2, id").arg(contains(col), col), {text.trimmed()}};
}

QString DossierService::RepairsSelect()
{
    return QStringLiteral("SELECT * FROM PdtRepairRec WHERE MainID = ? ORDER BY ID");
}

// Returns the new record's ID, or 0 when the dossier is missing or no ID is to be had. Serial,
// item code and name are copied from the dossier; keys outside the list, such as a PdtSN from the
// caller, are ignored.
int DossierService::AddRepair(int mainId, const QVariantMap& values)
{
    static const QStringList Typed{QStringLiteral("TroubleInfo"), QStringLiteral("TroubleReason"), QStringLiteral("RepairInfo"),
                                   QStringLiteral("WorkAgain"), QStringLiteral("ReceiveMoneyInfo"), QStringLiteral("Repairdate"),
                                   QStringLiteral("GoodRepairDays"), QStringLiteral("SendDate"), QStringLiteral("SendAddr"),
                                   QStringLiteral("AgentName"), QStringLiteral("CstName"), QStringLiteral("CstAddr"),
                                   QStringLiteral("CstProvince"), QStringLiteral("CstCountry"), QStringLiteral("SecOffice"),
                                   QStringLiteral("ContactName"), QStringLiteral("ContactDuty"), QStringLiteral("ContactPhone"),
                                   QStringLiteral("Coments"), QStringLiteral("RepairMan")};
    db::Connection& c = conn();
    db::Transaction tx(c);
    // Specification and drawing number come from the item as it stands now, and from the dossier
    // where the item's is empty or missing: an item with '' and a dossier with 'M8' give 'M8'.
    db::Query head = c.query(QStringLiteral("SELECT d.PdtSN, d.ItemCode, d.ItemName, COALESCE(NULLIF(i.SPECIFICATION, ''), d.SPECIFICATION), "
                                            "COALESCE(NULLIF(i.MAP_NO, ''), d.MAP_NO) FROM PdtDocumentMain d "
                                            "LEFT JOIN inv_items i ON i.ID = d.ItemID WHERE d.id = ?"),
                             {mainId});
    if (!head.next())
        return 0;
    const int id = dm_.GetNextID(QStringLiteral("PdtRepairRec"), QStringLiteral("id"));
    if (id <= 0)
        return 0;
    QStringList columns{QStringLiteral("ID"), QStringLiteral("MainID"), QStringLiteral("PdtSN"), QStringLiteral("ItemCode"),
                        QStringLiteral("ItemName"), QStringLiteral("SPECIFICATION"), QStringLiteral("MAP_NO"),
                        QStringLiteral("CREATED_BY")};
    QVariantList bound{id, mainId, head.value(0), head.value(1), head.value(2), head.value(3), head.value(4),
                       dm_.GlobalParams().GetUserID()};
    // Columns and bound values must grow together, because the INSERT makes one placeholder per
    // column and matches them by position.
    for (const QString& column : Typed)
        if (values.contains(column)) {
            columns << column;
            bound << c.dialect().bindValue(values.value(column));
        }
    // The user's name stands in only when the key is absent; a RepairMan passed as blank is stored
    // as passed.
    if (!values.contains(QStringLiteral("RepairMan"))) {
        columns << QStringLiteral("RepairMan");
        bound << dm_.GlobalParams().GetUserName();
    }
    c.exec(QStringLiteral("INSERT INTO PdtRepairRec (%1) VALUES (%2)")
               .arg(columns.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
           bound);
    tx.commit();
    return id;
}

// Customers are drawn from the visit records, so one without a visit is not found. DISTINCT covers
// all four columns: a customer recorded under two addresses appears twice.
DossierService::Statement DossierService::CustomerSearch(const QString& column, const QString& text)
{
    const QString col = DossierColumn(column, {QStringLiteral("CstName"), QStringLiteral("CstAddr"), QStringLiteral("CstProvince"),
                                               QStringLiteral("CstCountry")});
    return {QStringLiteral("SELECT DISTINCT CstCountry, CstProvince, CstName, CstAddr FROM PdtCostomVisitRec WHERE %1 > 0 "
                           "ORDER BY CstCountry, CstProvince, CstName")
                .arg(contains(col)),
            {text.trimmed()}};
}

// Visits are matched by the customer's name alone, so rows of CustomerSearch that differ only in
// address lead to the same visits.
QString DossierService::VisitsSelect()
{
    return QStringLiteral("SELECT * FROM PdtCostomVisitRec WHERE CstName = ? ORDER BY VisitDate, ID");
}

// newId may be null; it is written only after the commit and stays untouched on a refusal.
DossierService::Outcome DossierService::AddVisit(const QVariantMap& values, int* newId)
{
    static const char* const Required[] = {"CstCountry", "CstProvince", "CstName", "CstAddr"};
    static const char* const Keys[] = {"MSG01", "MSG02", "MSG03", "MSG04"};
    // Required and Keys run in parallel, and the first blank field decides: with both province and
    // name empty, the answer is MSG02. This happens before the transaction opens, so an incomplete
    // record uses up no ID.
    for (int i = 0; i < 4; ++i)
        if (BlankValue(values.value(QString::fromLatin1(Required[i]))))
            return refuse(VisitSection, Keys[i]);
    static const QStringList Typed{QStringLiteral("CstName"), QStringLiteral("CstAddr"), QStringLiteral("CstProvince"),
                                   QStringLiteral("CstCountry"), QStringLiteral("SecOffice"), QStringLiteral("ContactName"),
                                   QStringLiteral("ContactDuty"), QStringLiteral("ContactPhone"), QStringLiteral("VisitDate"),
                                   QStringLiteral("NormalInfo"), QStringLiteral("UseInfo"), QStringLiteral("NewPdtInfo"),
                                   QStringLiteral("VisitMan"), QStringLiteral("Coments")};
    db::Connection& c = conn();
    db::Transaction tx(c);
    const int id = dm_.GetNextID(QStringLiteral("PdtCostomVisitRec"), QStringLiteral("id"));
    if (id <= 0)
        return refuse(VisitSection, "MSG03");
    QStringList columns{QStringLiteral("ID"), QStringLiteral("CREATED_BY")};
    QVariantList bound{id, dm_.GlobalParams().GetUserID()};
    for (const QString& column : Typed)
        if (values.contains(column)) {
            columns << column;
            const QVariant v = values.value(column);
            // Texts are trimmed, which matters for CstName because VisitsSelect compares it
            // exactly. Other types, such as dates, go through the dialect to be bound in the form
            // the database takes.
            bound << (v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : c.dialect().bindValue(v));
        }
    if (!values.contains(QStringLiteral("VisitMan"))) {
        columns << QStringLiteral("VisitMan");
        bound << dm_.GlobalParams().GetUserName();
    }
    if (!values.contains(QStringLiteral("VisitDate"))) {
        columns << QStringLiteral("VisitDate");
        // A visit without a date is put down to the day before, at midnight: saved on the 15th at
        // 10:20, it gets the 14th at 00:00. The day comes from the session's clock.
        bound << c.dialect().bindValue(QDateTime(dm_.SessionNow().date().addDays(-1), QTime(0, 0)));
    }
    c.exec(QStringLiteral("INSERT INTO PdtCostomVisitRec (%1) VALUES (%2)")
               .arg(columns.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
           bound);
    tx.commit();
    if (newId)
        *newId = id;
    return {true, {}, {}, 0};
}

} // namespace tarn::quality
