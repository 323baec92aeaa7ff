/*
 * Keeps the component substitutions of one sales order line: the product's bill of materials is
 * offered as a tree, and chosen components become rows of OM_So_Lines_Item_Changes. SetLine must
 * come first; it loads the stored rows and drops the previous tree. BuildTree then explodes the
 * bill once, and Children reads each level from the database, taking its quantities from that
 * explosion. Add, ChooseSubstitute, Post and Delete change the rows in memory and save through
 * Write, which commits them or takes them back. Changes need a line that is still new, and
 * refusals are spoken through SoOrderQuestions.
 */
#include "sales/orders/TSoLineSubstitutions.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "sales/SoStates.h"
#include "sales/orders/SoOrderQuestions.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

#include <QVariantMap>

namespace tarn::sales {

namespace {

const QString SubstitutionTable = QStringLiteral("OM_So_Lines_Item_Changes");
const QString SubItemField = QStringLiteral("SUB_ITEM_ID");

} // namespace

// --- Nodes ------------------------------------------------------------------------------------

QString SubstitutionNode::text() const
{
    // The root has no quantity, so it reads "A100_Box" where a component reads "A100_2_Box".
    // QString::number keeps six significant digits, so 0.1234567 is shown as 0.123457.
    if (isRoot)
        return itemCode + QLatin1Char('_') + itemName;
    return itemCode + QLatin1Char('_') + QString::number(quantity) + QLatin1Char('_') + itemName;
}

// Packs the node for storage in a tree item. The keys are matched by name in fromVariant, so a
// field added here must be added there too.
QVariant SubstitutionNode::toVariant() const
{
    return QVariantMap{{QStringLiteral("root"), isRoot},           {QStringLiteral("bom"), bomNode},
                       {QStringLiteral("node"), childNode},
                       {QStringLiteral("item"), itemId},           {QStringLiteral("code"), itemCode},
                       {QStringLiteral("name"), itemName},         {QStringLiteral("pitem"), parentItemId},
                       {QStringLiteral("pcode"), parentCode},      {QStringLiteral("pbom"), parentBomNode},
                       {QStringLiteral("qty"), quantity}};
}

// A missing key, or a value that is not a map, gives false, 0 or empty text, so the result can be
// a node with item id 0.
SubstitutionNode SubstitutionNode::fromVariant(const QVariant& value)
{
    const QVariantMap m = value.toMap();
    SubstitutionNode n;
    n.isRoot = m.value(QStringLiteral("root")).toBool();
    n.bomNode = m.value(QStringLiteral("bom")).toInt();
    n.childNode = m.value(QStringLiteral("node")).toInt();
    n.itemId = m.value(QStringLiteral("item")).toInt();
    n.itemCode = m.value(QStringLiteral("code")).toString();
    n.itemName = m.value(QStringLiteral("name")).toString();
    n.parentItemId = m.value(QStringLiteral("pitem")).toInt();
    n.parentCode = m.value(QStringLiteral("pcode")).toString();
    n.parentBomNode = m.value(QStringLiteral("pbom")).toInt();
    n.quantity = m.value(QStringLiteral("qty")).toDouble();
    return n;
}

// --- The line and its rows --------------------------------------------------------------------

TSoLineSubstitutions::TSoLineSubstitutions(TdmUpdata& dm, db::Connection& conn, SoOrderQuestions& questions)
    : dm_(dm), conn_(conn), ask_(questions)
{
}

void TSoLineSubstitutions::SetLine(const SubstitutionLine& line)
{
    line_ = line;
    // The root and the explosion belong to the former line's product; kept, they would give its
    // quantities to the new line's components.
    root_.reset();
    explosion_ = db::DataSet();
    rows_.load(conn_, QStringLiteral("SELECT * FROM OM_So_Lines_Item_Changes WHERE SOLINEID = ? ORDER BY ID"),
               {line_.lineId});
}

// Finds the row by component alone, whatever its parent in the tree; -1 when the component has no
// row.
int TSoLineSubstitutions::RowOf(int subItemId) const
{
    for (int r = 0; r < rows_.rowCount(); ++r)
        if (rows_.value(r, SubItemField).toInt() == subItemId)
            return r;
    return -1;
}

QString TSoLineSubstitutions::Msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

// Returns false so that a bool method can speak and refuse in one statement; callers with other
// result codes ignore the value.
bool TSoLineSubstitutions::Refuse(const QString& text)
{
    ask_.Say(text);
    return false;
}

// Reads the database on each call, so a state changed since the line was shown is noticed. Spaces
// around the state do not count.
bool TSoLineSubstitutions::LineStillNew()
{
    // A stored line's own state counts (planning may have taken it meanwhile); a line typed in
    // the entry and not saved yet is the one shown.
    db::Query q = conn_.query(QStringLiteral("SELECT OP_STATE FROM OM_So_Lines WHERE ID = ?"), {line_.lineId});
    const QString state = q.next() ? q.text(QStringLiteral("OP_STATE")) : line_.opState;
    return state.trimmed() == SoLineOpNew;
}

// The cheap tests stand first, so no query runs when parameter 201040 is off or the line has no
// id.
bool TSoLineSubstitutions::Editable()
{
    return dm_.GlobalParams().GetSys201040() && line_.lineId > 0 && LineStillNew();
}

// --- The tree ---------------------------------------------------------------------------------

bool TSoLineSubstitutions::BuildTree()
{
    // Cleared before any test, so that a false result does not leave an older tree behind.
    root_.reset();
    explosion_ = db::DataSet();
    if (line_.lineId <= 0 || !dm_.GlobalParams().GetSys201040())
        return false;
    db::Query q = conn_.query(QStringLiteral("SELECT ID, CODE, NAME, BOM_ID FROM inv_items WHERE ID = ?"), {line_.itemId});
    // An item that is not found counts as one without a bill: both give 0 and end in the same
    // message.
    const int bomId = q.next() ? q.integer(QStringLiteral("BOM_ID")) : 0;
    if (bomId == 0)
        return Refuse(Msg(Section, "MSG23"));
    SubstitutionNode root;
    root.isRoot = true;
    // For the root both node ids are the product's BOM_ID. Below it they can differ, see Children.
    root.bomNode = bomId;
    root.childNode = bomId;
    root.itemId = line_.itemId;
    root.itemCode = q.text(QStringLiteral("CODE")).trimmed();
    root.itemName = q.text(QStringLiteral("NAME")).trimmed();
    root_ = root;
    // The data set gets its columns before the explosion fills it; ExplodedQty relies on parent,
    // id and Qty.
    TdmUpdata::SetupSubItemDataSet(explosion_);
    QString list;
    try {
        dm_.ExplodeBomForSo(line_.itemId, bomId, explosion_, list);
    } catch (const TdmUpdata::BomCycleError&) {
        // A product BOM that contains itself: the tree still shows, without quantities.
        explosion_ = db::DataSet();
        ask_.Say(Msg("dmUpdata", "err011"));
    }
    // A line no longer new still gets its tree to look at; only the message tells that it cannot
    // be changed.
    if (!LineStillNew())
        ask_.Say(Msg(Section, "MSG24"));
    return true;
}

// Looks for the component under this very parent, since the same item may occur elsewhere in the
// bill with another quantity. The first match counts, and no match gives 0.
double TSoLineSubstitutions::ExplodedQty(int parentNode, int itemId) const
{
    // After a cycle the explosion is an empty data set without columns, so there is nothing to
    // look up by name.
    if (explosion_.columnCount() == 0)
        return 0;
    for (int r = 0; r < explosion_.rowCount(); ++r)
        if (explosion_.value(r, QStringLiteral("parent")).toInt() == parentNode
            && explosion_.value(r, QStringLiteral("id")).toInt() == itemId)
            return explosion_.value(r, QStringLiteral("Qty")).toDouble();
    return 0;
}

std::vector<SubstitutionNode> TSoLineSubstitutions::Children(const SubstitutionNode& node)
{
    // Sorting by code still ends in b.ID, which keeps components with equal codes in a fixed
    // order.
    const QString order = dm_.GlobalParams().GetSys104135() ? QStringLiteral("COALESCE(i.CODE, b.INV_ITEM_CODE), b.ID")
                                                            : QStringLiteral("b.ID");
    // The left join keeps bill rows whose item is not in inv_items; they show the code and name
    // stored in the bill. OWN_NODE is above 0 only for WIP and SC items that have a bill of their
    // own.
    db::Query q = conn_.query(QStringLiteral("SELECT b.ID, b.INV_ITEM_ID, COALESCE(i.CODE, b.INV_ITEM_CODE) AS CODE, "
                                             "COALESCE(i.NAME, b.NAME) AS NAME, CASE WHEN UPPER(TRIM(i.ITEM_SOURCE_TYPE)) "
                                             "IN ('WIP', 'SC') THEN COALESCE(i.BOM_ID, 0) ELSE 0 END AS OWN_NODE "
                                             "FROM BOM_BILL_OF_MATERIALS_PDT b "
                                             "LEFT JOIN inv_items i ON i.ID = b.INV_ITEM_ID "
                                             "WHERE b.Ptype = 1 AND b.PARENT = ? ORDER BY ")
                                  + order,
                              {node.childNode});
    std::vector<SubstitutionNode> children;
    while (q.next()) {
        SubstitutionNode child;
        child.bomNode = q.integer(QStringLiteral("ID"));
        const int ownNode = q.integer(QStringLiteral("OWN_NODE"));
        // bomNode is the component's row in this bill, childNode the node its own components hang
        // from. Row 57 for a made item with BOM_ID 300 opens at 300; for an item without its own
        // bill it opens at 57.
        child.childNode = ownNode > 0 ? ownNode : child.bomNode;
        child.itemId = q.integer(QStringLiteral("INV_ITEM_ID"));
        child.itemCode = q.text(QStringLiteral("CODE")).trimmed();
        child.itemName = q.text(QStringLiteral("NAME")).trimmed();
        child.parentItemId = node.itemId;
        child.parentCode = node.itemCode;
        // Add stores this value as BomParentid: the parent's own bill row, not the node its
        // children were read from.
        child.parentBomNode = node.bomNode;
        // The explosion is searched by the parent's childNode, the same id the query above used as
        // PARENT.
        child.quantity = ExplodedQty(node.childNode, child.itemId);
        children.push_back(child);
    }
    return children;
}

// Uses the same Ptype and PARENT conditions as Children, so a node counts as a branch by the rule
// that fills the tree.
bool TSoLineSubstitutions::HasChildren(const SubstitutionNode& node)
{
    return conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 1 AND PARENT = ?"),
                        {node.childNode})
               .toInt()
           > 0;
}

// --- The rows ---------------------------------------------------------------------------------

bool TSoLineSubstitutions::Write(const std::function<void(db::Connection&)>& more)
{
    // The row changes and the caller's extra statements share one transaction, so a database error
    // in either leaves both unsaved. The rows in memory are then put back, the error is shown, and
    // the caller gets false.
    try {
        db::Transaction tx(conn_);
        rows_.applyUpdates(conn_, SubstitutionTable, {QStringLiteral("ID")});
        // Add and Post have nothing extra to run and pass an empty function, which must not be
        // called.
        if (more)
            more(conn_);
        tx.commit();
    } catch (const db::DbError& e) {
        rows_.cancelUpdates();
        ask_.Say(e.message());
        return false;
    }
    // Only after the commit do the changes become the new base; merged earlier, they could no
    // longer be cancelled on a failure.
    rows_.mergeChangeLog();
    return true;
}

// A null level reads as 0, in line with the COALESCE in ChooseSubstitute.
int TSoLineSubstitutions::ItemLowLevel(int itemId)
{
    return conn_.scalar(QStringLiteral("SELECT LOW_LEVEL_CODE FROM inv_items WHERE ID = ?"), {itemId}).toInt();
}

int TSoLineSubstitutions::Add(const SubstitutionNode& node)
{
    if (line_.lineId <= 0 || !dm_.GlobalParams().GetSys201040())
        return -1;
    // A component has one row per order line. Adding it again, even from another branch, returns
    // the existing row, and this comes before the state test, so it also works on a line that is
    // no longer new.
    if (const int existing = RowOf(node.itemId); existing >= 0)
        return existing;
    if (node.isRoot) {
        Refuse(RootRefusal);
        return -1;
    }
    if (!LineStillNew()) {
        Refuse(Msg(Section, "MSG24"));
        return -1;
    }
    // The id is fetched before a row is appended, so a failure here leaves the rows unchanged.
    const int id = dm_.GetNextID(conn_, SubstitutionTable, QStringLiteral("ID"));
    if (id <= 0) {
        Refuse(Msg("dmUpdata", "err011"));
        return -1;
    }
    // The item's current code and name are preferred; those of the tree node serve when the item
    // is not found.
    db::Query item = conn_.query(QStringLiteral("SELECT CODE, NAME FROM inv_items WHERE ID = ?"), {node.itemId});
    const bool found = item.next();
    const int row = rows_.appendRow();
    rows_.setValue(row, QStringLiteral("ID"), id);
    rows_.setValue(row, QStringLiteral("SOLINEID"), line_.lineId);
    rows_.setValue(row, QStringLiteral("ITEM_CODE"), node.parentCode);
    rows_.setValue(row, QStringLiteral("ITEM_ID"), node.parentItemId);
    rows_.setValue(row, QStringLiteral("Fitemid"), node.parentItemId);
    rows_.setValue(row, SubItemField, node.itemId);
    rows_.setValue(row, QStringLiteral("SUB_ITEM_CODE"), found ? item.text(QStringLiteral("CODE")).trimmed() : node.itemCode);
    rows_.setValue(row, QStringLiteral("SUB_ITEM_NAME"), found ? item.text(QStringLiteral("NAME")).trimmed() : node.itemName);
    rows_.setValue(row, QStringLiteral("Need_QUANTITY"), node.quantity);
    // Starts equal to the needed quantity; Post later refuses a negative value in this field.
    rows_.setValue(row, QStringLiteral("NdChgeToNum"), node.quantity);
    rows_.setValue(row, QStringLiteral("BomParentid"), node.parentBomNode);
    // 0 stands for no substitute chosen yet; ChooseSubstitute fills it in.
    rows_.setValue(row, QStringLiteral("New_Item_id"), 0);
    rows_.setValue(row, QStringLiteral("USE_STATE"), SoChangeChosen);
    rows_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    rows_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    // When saving fails, Write has already taken the appended row back, so no row index may be
    // handed out.
    return Write() ? row : -1;
}

// Gives the group the component belongs to when above 0, 0 when it has no alternatives or is a
// branch, and -1 when the row and the tree selection do not name the same component. The -1 and
// branch cases are spoken, the others are silent.
int TSoLineSubstitutions::AlternativeGroup(int row, const SubstitutionNode* selected)
{
    const int component = row >= 0 && row < rows_.rowCount() ? rows_.value(row, SubItemField).toInt() : 0;
    if (component <= 0 || !selected || selected->itemId != component) {
        Refuse(NoComponentRefusal);
        return -1;
    }
    if (HasChildren(*selected)) {
        Refuse(BranchRefusal);
        return 0;
    }
    // The product of the line itself is never offered for replacement, even if it is a member of a
    // group.
    if (component == line_.itemId)
        return 0;
    return conn_.scalar(QStringLiteral("SELECT Mid FROM ItemChgeDetail WHERE Itemid = ?"), {component}).toInt();
}

db::DataSet TSoLineSubstitutions::Alternatives(int row, const SubstitutionNode* selected)
{
    db::DataSet choices;
    const int group = AlternativeGroup(row, selected);
    // Refused and without alternatives look the same to the caller: a data set with no rows.
    if (group <= 0)
        return choices;
    // Lists the whole group, so the component itself is among the choices as long as inv_items
    // holds it.
    choices.load(conn_,
                 QStringLiteral("SELECT i.ID, i.CODE, i.NAME, i.UNIT_OF_ISSUE, i.LOW_LEVEL_CODE FROM ItemChgeDetail d "
                                "JOIN inv_items i ON i.ID = d.Itemid WHERE d.Mid = ? ORDER BY i.CODE"),
                 {group});
    return choices;
}

bool TSoLineSubstitutions::ChooseSubstitute(int row, const SubstitutionNode* selected, int newItemId)
{
    // The drop-down has written the code already: a refusal takes it back.
    if (!Editable()) {
        rows_.cancelUpdates();
        return Refuse(Msg(Section, "MSG24"));
    }
    // The choices are worked out again here, so an item outside the component's group is not
    // accepted. This also covers the row index: a bad one gives no choices, and the writes below
    // are not reached.
    const db::DataSet choices = Alternatives(row, selected);
    int chosen = -1;
    for (int r = 0; r < choices.rowCount() && chosen < 0; ++r)
        if (choices.value(r, QStringLiteral("ID")).toInt() == newItemId)
            chosen = r;
    // Nothing is said here; Alternatives has already spoken where it had a reason to.
    if (chosen < 0) {
        rows_.cancelUpdates();
        return false;
    }
    rows_.setValue(row, QStringLiteral("New_Item_id"), newItemId);
    rows_.setValue(row, QStringLiteral("New_ITEM_CODE"), choices.value(chosen, QStringLiteral("CODE")).toString().trimmed());
    rows_.setValue(row, QStringLiteral("New_ITEM_NAME"), choices.value(chosen, QStringLiteral("NAME")).toString().trimmed());
    rows_.setValue(row, QStringLiteral("UNIT_CODE"), choices.value(chosen, QStringLiteral("UNIT_OF_ISSUE")).toString().trimmed());
    rows_.setValue(row, QStringLiteral("USE_STATE"), SoChangeChosen);
    rows_.setValue(row, QStringLiteral("LAST_UPDATE_DATE"), dm_.SessionNow());
    rows_.setValue(row, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
    // The substitute is made no earlier than the component it replaces.
    const int componentLevel = ItemLowLevel(rows_.value(row, SubItemField).toInt());
    // Raises the substitute's level in the same transaction and does not lower it: with a
    // component at 3, a substitute at 1 or null becomes 3, and one at 5 stays at 5.
    return Write([&](db::Connection& c) {
        c.exec(QStringLiteral("UPDATE inv_items SET LOW_LEVEL_CODE = ? WHERE ID = ? AND COALESCE(LOW_LEVEL_CODE, 0) < ?"),
               {componentLevel, newItemId, componentLevel});
    });
}

bool TSoLineSubstitutions::Post(int row)
{
    // Nothing to save counts as success, so the caller may go on.
    if (row < 0 || row >= rows_.rowCount() || !rows_.hasChanges())
        return true;
    // The rules are tried in order and the first one broken gives the message. A quantity of 0
    // passes.
    QString refusal;
    if (!Editable())
        refusal = Msg(Section, "MSG24");
    else if (rows_.value(row, QStringLiteral("New_ITEM_CODE")).toString().contains(QLatin1Char('\'')))
        refusal = Msg("dmUpdata", "err024");
    else if (rows_.value(row, QStringLiteral("NdChgeToNum")).toDouble() < 0)
        refusal = NegativeRefusal;
    // Takes back all unsaved edits held in rows_, not only those of this row.
    if (!refusal.isEmpty()) {
        rows_.cancelUpdates();
        return Refuse(refusal);
    }
    // Stamped only after the test for changes above; done earlier, the stamp itself would count as
    // a change and each call would write.
    rows_.setValue(row, QStringLiteral("LAST_UPDATE_DATE"), dm_.SessionNow());
    rows_.setValue(row, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
    return Write();
}

bool TSoLineSubstitutions::Delete(int row)
{
    if (row < 0 || row >= rows_.rowCount())
        return false;
    // Tested before the question, so the operator is not asked to confirm something that would
    // then be refused.
    if (!Editable())
        return Refuse(Msg(Section, "MSG24"));
    if (!ask_.Ask(DeleteQuestion))
        return false;
    // Put together before the row is deleted, because it quotes the component and substitute codes
    // from that row.
    const QString text = QStringLiteral("删除") + line_.customerCode.trimmed() + QStringLiteral("订单行")
                         + line_.itemCode.trimmed() + QStringLiteral(" 的物料替代，可引起呆料！（")
                         + rows_.value(row, QStringLiteral("SUB_ITEM_CODE")).toString().trimmed() + QStringLiteral("->")
                         + rows_.value(row, QStringLiteral("New_ITEM_CODE")).toString().trimmed() + QStringLiteral(")")
                         + QStringLiteral("SOLineid=") + QString::number(line_.lineId);
    rows_.deleteRow(row);
    // The log entry is written in the deletion's transaction: if logging raises a database error,
    // the deletion is undone as well.
    return Write([&](db::Connection& c) { dm_.LogOperation(c, LogCode, text); });
}

} // namespace tarn::sales
