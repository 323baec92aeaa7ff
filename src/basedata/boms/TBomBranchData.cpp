/*
 * Copies, pastes and deletes branches of the BOM tree together with their operations, using
 * recursive queries over PARENT. CopyBranch stores just the source node and its top node;
 * PasteBranch checks target and source, then copies the top node with CopyNodeUnder and the levels
 * below with CopyChildrenUnder, both through CopyRows in one transaction. PathItems leaves the
 * items of the path it last walked in pathItems_, which ValidateCopyBranch and PasteBranch test
 * afterwards, so the order of these calls matters. Branch deletion removes the nodes first and
 * then purges the operations left without one.
 */
#include "basedata/boms/TBomBranchData.h"
#include "basedata/SharedNames.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/KeyBlockReservation.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QSet>
#include <algorithm>

namespace tarn::basedata {

namespace {

const QString BranchBomTable = QStringLiteral("BOM_BILL_OF_MATERIALS");

// The nodes of a branch with their distance from its top node (binds: top ID, depth guard). A
// node reached twice through a loop in PARENT appears more than once; readers group by id.
const QString Branch = QStringLiteral(
    "WITH RECURSIVE br(id, depth) AS ("
    " SELECT ID, 0 FROM BOM_BILL_OF_MATERIALS WHERE ID = ?"
    " UNION ALL SELECT b.ID, r.depth + 1 FROM BOM_BILL_OF_MATERIALS b JOIN br r ON b.PARENT = r.id WHERE r.depth < ?)");

// The nodes to copy with their new keys (binds after Branch: first key, lowest depth copied):
// keys in the order of the old ones; dep is the node's distance from the branch's top node.
const QString CopyMap = QStringLiteral(
    ", m(id, dep, nid) AS (SELECT id, MIN(depth), ? + ROW_NUMBER() OVER (ORDER BY id) - 1 FROM br"
    " WHERE depth >= ? GROUP BY id)");

// CopyRows uses this list twice, as the target columns and with the alias b as the source, which
// keeps both in the same order. A column named neither here nor in CopyRows is not carried over to
// the copy.
const QString BomColumns = QStringLiteral(
    "NAME, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_VERTION, ASSEMBLY_TYPE, ASSEMBLY_COMMENT, COMPONENT_QUANTITY, "
    "COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, QUANTITY_RELATED, OPTIONAL, MUTUALLY_EXCLUSIVE_OPTIONS, BOM_ITEM_TYPE, "
    "INCLUDE_ON_SHIP_DOCS, REQUIRED_FOR_REVENUE, REQUIRED_TO_SHIP, SHIPPING_ALLOWED, INCLUDE_IN_COST_ROLLUP, CHECK_ATP, "
    "SO_BASIS, LOW_QUANTITY, HIGH_QUANTITY");

// The same double use for the operations, with the alias t. Key, owning node, creator and creation
// date are absent because CopyRows sets them anew.
const QString TechColumns = QStringLiteral(
    "NAME, CODE, UNIT_NAME, QUANTITY, DESCRIPTION, CHECK_LEVEL, UNIT_PRICE, cur_Stage, MAKE_PRICE, CHECKMUST, "
    "CHECKTECH_FIRST, IS_KEY_TECH, TechFlowMinite, SN_NUM, SellPrice, needHour, HourPrice, VendorID, ndSendOut, "
    "VendorCode, VendorName, MinHours, SingleMinute, taxUnitPrice, ImageID");

} // namespace

TBomBranchData::TBomBranchData(TdmUpdata& dm) : dm_(dm), rights_(LoadedRights(dm)) {}

QString TBomBranchData::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

void TBomBranchData::ShowMsg(const char* key) const
{
    dm_.Op().showMessage(Msg(key), TdmUpdata::ProgramTitle());
}

// Returns the ID of the top node above nodeId and leaves the items met on the way in pathItems_,
// the node's own first. With node 30 (item 7) under 12 (item 5) under top node 1 (item 2), the
// list is 7, 5, 2 and the result 1. The result is -1 when the node does not exist, a node on the
// path has no item, or the depth guard ends the walk before a top node; pathItems_ may then hold
// part of a path.
int TBomBranchData::PathItems(int nodeId)
{
    pathItems_.clear();
    db::Query q = dm_.Data_01().query(
        QStringLiteral("WITH RECURSIVE up(id, parent, item, depth) AS ("
                       " SELECT ID, PARENT, COALESCE(INV_ITEM_ID, 0), 0 FROM BOM_BILL_OF_MATERIALS WHERE ID = ?"
                       " UNION ALL SELECT b.ID, b.PARENT, COALESCE(b.INV_ITEM_ID, 0), u.depth + 1"
                       " FROM BOM_BILL_OF_MATERIALS b JOIN up u ON b.ID = u.parent"
                       " WHERE COALESCE(u.parent, 0) <> 0 AND u.item <> 0 AND u.depth < ?)"
                       " SELECT id, COALESCE(parent, 0) AS parent, item FROM up ORDER BY depth"),
        {nodeId, DepthGuard});
    int top = -1;
    while (q.next()) {
        const int item = q.integer(QStringLiteral("item"));
        if (item == 0)
            return -1;
        pathItems_ << QString::number(item);
        if (q.integer(QStringLiteral("parent")) == 0)
            top = q.integer(QStringLiteral("id"));
    }
    return top;
}

bool TBomBranchData::CopyBranch(int nodeId)
{
    if (nodeId <= 0) {
        ShowMsg("MSG30");
        return false;
    }
    const int root = PathItems(nodeId);
    if (root <= 0) {
        ShowMsg("MSG31");
        // An earlier copy is dropped here as well, while the refusal above with MSG30 leaves it in
        // place.
        ClearCopy();
        return false;
    }
    // No rows are read into memory: the paste copies the branch as it stands in the table at that
    // time.
    copyRootId_ = root;
    copyNodeId_ = nodeId;
    hasCopy_ = true;
    return true;
}

void TBomBranchData::ClearCopy()
{
    hasCopy_ = false;
    copyNodeId_ = copyRootId_ = 0;
}

// Expects pathItems_ to hold the path of the paste target, as PasteBranch arranges; an item of the
// branch that is also on that path would end up below itself. On a refusal within the walk
// failedNode_ keeps the node that caused it.
bool TBomBranchData::ValidateCopyBranch(int nodeId)
{
    failedNode_ = 0;
    struct Node {
        int id, parent, item, ops, children;
        QString code, source;
    };
    QHash<int, Node> nodes;
    QHash<int, QList<int>> childrenOf;
    db::Connection& conn = dm_.Data_01();
    // Inv_item_id of inv_items_Technics holds the ID of a BOM node here, not that of an item, so
    // OPS counts the operations of each node. DISTINCT keeps a node reached twice through a loop
    // to one row.
    db::Query q = conn.query(
        Branch
            + QStringLiteral(
                " SELECT b.ID, COALESCE(b.PARENT, 0) AS PARENT, COALESCE(b.INV_ITEM_ID, 0) AS ITEM, b.INV_ITEM_CODE,"
                " COALESCE(i.ITEM_SOURCE_TYPE, '') AS SRC,"
                " (SELECT COUNT(*) FROM inv_items_Technics t WHERE t.Inv_item_id = b.ID) AS OPS,"
                " (SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS c WHERE c.PARENT = b.ID) AS KIDS"
                " FROM BOM_BILL_OF_MATERIALS b JOIN (SELECT DISTINCT id FROM br) d ON d.id = b.ID"
                " LEFT JOIN inv_items i ON i.ID = b.INV_ITEM_ID"),
        {nodeId, DepthGuard});
    while (q.next()) {
        Node n{q.integer(QStringLiteral("ID")),   q.integer(QStringLiteral("PARENT")), q.integer(QStringLiteral("ITEM")),
               q.integer(QStringLiteral("OPS")),  q.integer(QStringLiteral("KIDS")),   q.text(QStringLiteral("INV_ITEM_CODE")),
               q.text(QStringLiteral("SRC")).trimmed()};
        nodes.insert(n.id, n);
        // The top node is where the walk starts, so it is not listed as a child, even if a loop
        // puts its parent inside the branch.
        if (n.id != nodeId)
            childrenOf[n.parent] << n.id;
    }
    // The node may have been deleted since CopyBranch stored its ID.
    if (!nodes.contains(nodeId)) {
        ShowMsg("MSG51");
        return false;
    }
    // Children in the order the tree shows them.
    const bool byCode = dm_.GlobalParams().GetSys104135();
    // This order decides which node is reported when several would be refused.
    for (QList<int>& kids : childrenOf)
        std::sort(kids.begin(), kids.end(), [&](int a, int b) {
            // Equal codes fall through to the ID, which gives the sort a definite order.
            if (byCode && nodes[a].code != nodes[b].code)
                return nodes[a].code < nodes[b].code;
            return a < b;
        });
    QList<int> wip;
    QSet<int> seen;
    const char* refusal = nullptr;
    QList<int> stack{nodeId};
    while (!stack.isEmpty() && !refusal) {
        const int id = stack.takeLast();
        // A node already visited is skipped, so a loop in PARENT cannot keep the walk running.
        if (seen.contains(id))
            continue;
        seen.insert(id);
        const Node& n = nodes[id];
        // The first rule that applies gives the message: no item, an item on the target's path, a
        // WIP node without operations, or a node with source PO, CSM or none that has children.
        if (n.item == 0)
            refusal = "MSG52";
        else if (pathItems_.contains(QString::number(n.item)))
            refusal = "MSG53";
        else if (n.source == QLatin1String("WIP") && n.ops == 0)
            refusal = "MSG54";
        else if ((n.source.isEmpty() || n.source == QLatin1String("PO") || n.source == QLatin1String("CSM")) && n.children > 0)
            refusal = "MSG55";
        if (refusal) {
            failedNode_ = id;
            break;
        }
        if (n.source == QLatin1String("WIP"))
            wip << id;
        const QList<int> kids = childrenOf.value(id);
        // The stack is taken from its end, so the children go on in reverse: for 4, 6, 9 it
        // receives 9, 6, 4, and 4 is visited first with its whole branch before 6.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack << *it;
    }
    // An empty list would give "IN ()", hence the test; three nodes give "IN (?,?,?)". The source
    // rows are changed before the paste because CopyRows takes QUANTITY over as it is. WIP nodes
    // passed before a refusal are included.
    if (!wip.isEmpty()) {
        QStringList marks;
        QVariantList values;
        for (int id : wip) {
            marks << QStringLiteral("?");
            values << id;
        }
        conn.exec(QStringLiteral("UPDATE inv_items_Technics SET QUANTITY = 1 WHERE QUANTITY = 0 AND Inv_item_id IN (")
                      + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                  values);
    }
    if (refusal) {
        ShowMsg(refusal);
        return false;
    }
    return true;
}

// Copies the nodes from minDepth to maxDepth below sourceId with their operations. Returns the
// first new key, 0 when there is nothing to copy, or -1 when no node keys could be had. New keys
// follow the order of the old ones: with first 101, nodes 5, 8 and 20 become 101, 102 and 103. It
// writes two tables and opens no transaction, so the caller has to hold one.
int TBomBranchData::CopyRows(int sourceId, int newParentId, int minDepth, int maxDepth)
{
    db::Connection& conn = dm_.Data_01();
    // The count must agree with CopyMap, which groups by id under the same depth condition;
    // otherwise the numbering would run past the reserved block or leave keys over.
    const int count = conn.scalar(Branch + QStringLiteral(" SELECT COUNT(DISTINCT id) FROM br WHERE depth >= ?"),
                                  {sourceId, maxDepth, minDepth})
                          .toInt();
    if (count == 0)
        return 0;
    const int first = ReserveKeyBlock(conn, BranchBomTable, QStringLiteral("ID"), count);
    if (first <= 0)
        return -1;
    const QVariant now = dm_.SessionNow();
    const QVariant user = dm_.GlobalParams().GetUserID();
    // The operations first: the map reads the source branch, which the new rows could join
    // when the new parent lies inside it.
    const int ops = conn.scalar(Branch + CopyMap
                                    + QStringLiteral(" SELECT COUNT(*) FROM inv_items_Technics t JOIN m ON t.Inv_item_id = m.id"),
                                {sourceId, maxDepth, first, minDepth})
                        .toInt();
    if (ops > 0) {
        // The operations get a block of their own, sized by the join that the insert below
        // numbers.
        const int firstOp = ReserveKeyBlock(conn, ItemTechnicsTable, QStringLiteral("ID"), ops);
        if (firstOp <= 0)
            throw db::DbError(QStringLiteral("no keys of inv_items_Technics"));
        // The map is worked out again in each statement and must give the same keys each time. The
        // new operations refer to nodes that are inserted just afterwards. The first four binds
        // belong to Branch and CopyMap, the rest to the insert.
        conn.exec(Branch + CopyMap
                      + QStringLiteral(" INSERT INTO inv_items_Technics (ID, Inv_item_id, CREATION_DATE, CREATED_BY, ")
                      + TechColumns + QStringLiteral(") SELECT ? + ROW_NUMBER() OVER (ORDER BY t.ID) - 1, m.nid, ?, ?, ")
                      + AliasedColumns(TechColumns, QStringLiteral("t"))
                      + QStringLiteral(" FROM inv_items_Technics t JOIN m ON t.Inv_item_id = m.id"),
                  {sourceId, maxDepth, first, minDepth, firstOp, now, user});
    }
    // A node at minDepth goes under newParentId, a deeper one under the copy of its old parent,
    // found through mp. If 5 became 101, the copy of its child 8 gets parent 101. minDepth is
    // bound twice, for the map and for this choice. Blank SPECIFICATION and MAP_NO are stored as
    // NULL.
    conn.exec(Branch + CopyMap
                  + QStringLiteral(" INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, PRODUCT_QTY, CREATION_DATE, "
                                   "LAST_UPDATE_DATE, CREATED_BY, LAST_UPDATED_BY, LAST_LOGIN_ID, SPECIFICATION, MAP_NO, ")
                  + BomColumns
                  + QStringLiteral(") SELECT m.nid, CASE WHEN m.dep = ? THEN ? ELSE mp.nid END, 1, ?, ?, ?, ?, ?,"
                                   " CASE WHEN TRIM(COALESCE(b.SPECIFICATION, '')) = '' THEN NULL ELSE b.SPECIFICATION END,"
                                   " CASE WHEN TRIM(COALESCE(b.MAP_NO, '')) = '' THEN NULL ELSE b.MAP_NO END, ")
                  + AliasedColumns(BomColumns, QStringLiteral("b"))
                  + QStringLiteral(" FROM BOM_BILL_OF_MATERIALS b JOIN m ON m.id = b.ID LEFT JOIN m mp ON mp.id = b.PARENT"),
              {sourceId, maxDepth, first, minDepth, minDepth, newParentId, now, now, user, user,
               dm_.GlobalParams().GetLoginLogID()});
    return first;
}

int TBomBranchData::CopyNodeUnder(int sourceId, int newParentId, QString* text)
{
    // Depths 0 to 0 pick the node alone. A source that no longer exists gives 0 and so ends in -1
    // as well.
    const int newId = CopyRows(sourceId, newParentId, 0, 0);
    if (newId <= 0)
        return -1;
    if (text) {
        db::Query q = dm_.Data_01().query(
            QStringLiteral("SELECT INV_ITEM_CODE, NAME FROM BOM_BILL_OF_MATERIALS WHERE ID = ?"), {newId});
        if (q.next())
            *text = q.text(QStringLiteral("INV_ITEM_CODE")).trimmed() + QLatin1Char('_') + q.text(QStringLiteral("NAME")).trimmed();
    }
    return newId;
}

int TBomBranchData::CopyChildrenUnder(int sourceId, int newParentId)
{
    // Starting at depth 1 leaves out the source node, which PasteBranch has already copied as the
    // new parent.
    const int first = CopyRows(sourceId, newParentId, 1, DepthGuard);
    if (first < 0)
        throw db::DbError(QStringLiteral("no keys of BOM_BILL_OF_MATERIALS"));
    // The count covers everything below newParentId, so it equals the number of nodes copied when
    // that node had no children before, as in PasteBranch.
    return first == 0 ? 0
                      : dm_.Data_01()
                            .scalar(Branch + QStringLiteral(" SELECT COUNT(DISTINCT id) FROM br WHERE depth >= 1"),
                                    {newParentId, DepthGuard})
                            .toInt();
}

std::optional<TBomBranchData::Pasted> TBomBranchData::PasteBranch(int targetId)
{
    if (!HasCopy()) {
        ShowMsg("MSG32");
        return std::nullopt;
    }
    if (targetId <= 0) {
        ShowMsg("MSG33");
        return std::nullopt;
    }
    // Besides finding the top node, this fills pathItems_ with the target's path, which
    // ValidateCopyBranch needs below; no other walk may come between the two.
    const int root = PathItems(targetId);
    // Refusing a target under the same top node also rules out pasting a branch into itself. A
    // result of -1 cannot match, since CopyBranch stores a top node above 0.
    if (root == copyRootId_) {
        ShowMsg("MSG34");
        return std::nullopt;
    }
    if (root <= 0) {
        ShowMsg("MSG35");
        return std::nullopt;
    }
    if (!ValidateCopyBranch(copyNodeId_))
        return std::nullopt;
    db::Connection& conn = dm_.Data_01();
    const int parentId = conn.scalar(QStringLiteral("SELECT COALESCE(PARENT, 0) FROM BOM_BILL_OF_MATERIALS WHERE ID = ?"),
                                     {targetId})
                             .toInt();
    if (parentId != 0) {
        const int copiedItem =
            conn.scalar(QStringLiteral("SELECT COALESCE(INV_ITEM_ID, 0) FROM BOM_BILL_OF_MATERIALS WHERE ID = ?"), {copyNodeId_})
                .toInt();
        // From here on pathItems_ holds the path of the target's parent and no longer that of the
        // target.
        if (PathItems(parentId) <= 0) {
            dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG06"));
            return std::nullopt;
        }
        if (pathItems_.contains(QString::number(copiedItem))) {
            ShowMsg("MSG36");
            return std::nullopt;
        }
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = ? AND INV_ITEM_ID = ?"),
                        {parentId, copiedItem})
                .toInt()
            > 0) {
            ShowMsg("MSG37");
            return std::nullopt;
        }
    }
    Pasted pasted;
    try {
        db::Transaction tx(conn);
        // The top node comes first because its new ID is the parent of the nodes copied next.
        pasted.id = CopyNodeUnder(copyNodeId_, targetId, &pasted.text);
        if (pasted.id <= 0) {
            // The rollback precedes the message, so the transaction is not held open while the
            // message is shown.
            tx.rollback();
            ShowMsg("MSG38");
            return std::nullopt;
        }
        CopyChildrenUnder(copyNodeId_, pasted.id);
        tx.commit();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return std::nullopt;
    }
    // A copy can be pasted once. After a refusal or an error it is kept, so the paste can be tried
    // again on another target.
    ClearCopy();
    return pasted;
}

bool TBomBranchData::DeleteSelectedLeaf(int nodeId, const QString& text)
{
    dm_.LogOperation(10005, Msg("MSG08") + text);
    return DeleteLeafNode(nodeId);
}

bool TBomBranchData::DeleteLeafNode(int nodeId)
{
    const QString dmSection = QStringLiteral("dmUpdata");
    if (nodeId <= 0) {
        dm_.ShowMsg(dmSection, QStringLiteral("MSG004"));
        return false;
    }
    db::Connection& conn = dm_.Data_01();
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = ?"), {nodeId}).toInt() > 0) {
        dm_.ShowMsg(dmSection, QStringLiteral("MSG005"));
        return false;
    }
    if (!dm_.Op().confirm(dm_.GetMsg(dmSection, QStringLiteral("MSG028")), TdmUpdata::ProgramTitle()))
        return false;
    // With one row left the count is 1 and the deletion is refused, so the table keeps a node.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS")).toInt() < 2) {
        dm_.ShowMsg(dmSection, QStringLiteral("MSG006"));
        return false;
    }
    // A result of 0 is taken as success.
    return dm_.DeleteRowWithRouting(BranchBomTable, nodeId) == 0;
}

bool TBomBranchData::DeleteBranchAll(int nodeId, const QString& text)
{
    // For an ID of 0 or less the question is not asked, and the log entry below is written only
    // after consent.
    if (nodeId <= 0
        || !dm_.Op().confirm(QStringLiteral("删除后不可恢复！确定要删除当前节点及所有下级节点吗？"), TdmUpdata::ProgramTitle()))
        return false;
    dm_.LogOp1(QStringLiteral("危险操作，删除工程BOM的分支，节点标题是：") + text);
    return DeleteBranch(nodeId, true);
}

bool TBomBranchData::DeleteBranchBelow(int nodeId, const QString& text)
{
    if (nodeId <= 0 || !dm_.Op().confirm(QStringLiteral("删除后不可恢复！确定要删除所有下级节点吗？"), TdmUpdata::ProgramTitle()))
        return false;
    dm_.LogOp1(QStringLiteral("危险操作，删除工程BOM的所有下级节点，节点标题是：") + text);
    return DeleteBranch(nodeId, false);
}

bool TBomBranchData::DeleteBranch(int nodeId, bool includeNode)
{
    db::Connection& conn = dm_.Data_01();
    try {
        db::Transaction tx(conn);
        // Depth 0 takes in the node itself; depth 1 begins with its children and keeps the node.
        conn.exec(Branch + QStringLiteral(" DELETE FROM BOM_BILL_OF_MATERIALS WHERE ID IN (SELECT id FROM br WHERE depth >= ?)"),
                  {nodeId, DepthGuard, includeNode ? 0 : 1});
        // This has to follow the delete, since operations are recognised by their missing node. It
        // covers the whole table, not just this branch, and belongs to the same transaction.
        PurgeOrphans(conn);
        tx.commit();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    return true;
}

// The order matters: the rows of inv_items_special_Tech are found by operations that no longer
// exist, so the operations go first. No transaction is opened here; DeleteBranch calls it inside
// its own.
int TBomBranchData::PurgeOrphans(db::Connection& conn)
{
    const int operations = conn.exec(
        QStringLiteral("DELETE FROM inv_items_Technics WHERE Inv_item_id NOT IN (SELECT ID FROM BOM_BILL_OF_MATERIALS)"));
    conn.exec(QStringLiteral(
        "DELETE FROM inv_items_special_Tech WHERE Technics_ID NOT IN (SELECT ID FROM inv_items_Technics)"));
    return operations;
}

bool TBomBranchData::MenuDeleteAllClick()
{
    const QString title = TdmUpdata::ProgramTitle();
    // A refusal of the first question skips the second.
    if (!dm_.Op().confirm(Msg("MSG72"), title) || !dm_.Op().confirm(Msg("MSG73"), title))
        return false;
    const TGlobalParams& gp = dm_.GlobalParams();
    // Both the add right and the user name ADMIN, in any case of letters, are needed.
    if (!rights_.canAdd || gp.GetUserName().trimmed().toUpper() != QLatin1String("ADMIN")) {
        ShowMsg("MSG59");
        return false;
    }
    dm_.LogOperation(10005, dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG06")));
    db::Connection& conn = dm_.Data_01();
    try {
        // The tables whose reservations can be compared with their own keys (column ID).
        QStringList keyed;
        db::Query q = conn.query(QStringLiteral("SELECT DISTINCT TABLENAME FROM ID_PUBLISH"));
        while (q.next()) {
            // The table name is later joined into the statement text, where a bind cannot stand,
            // so only identifiers of existing tables with an ID column are kept.
            const QString table = q.value(0).toString().trimmed();
            if (db::IsIdentifier(table) && conn.tableExists(table) && conn.columnExists(table, QStringLiteral("ID")))
                keyed << table;
        }
        // The reservations are cleaned in the same transaction as the rows. For a table whose
        // largest ID is 50, reservations 48 and 50 are deleted and 51 stays.
        db::Transaction tx(conn);
        conn.exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS"));
        conn.exec(QStringLiteral("DELETE FROM inv_items_Technics"));
        conn.exec(QStringLiteral("DELETE FROM inv_items_special_Tech"));
        // A reservation above its table's largest key may belong to a posting still open
        // elsewhere: it stays, so that key is never handed out twice.
        for (const QString& table : keyed)
            conn.exec(QStringLiteral("DELETE FROM ID_PUBLISH WHERE TABLENAME = ? AND KEY_ID <= (SELECT COALESCE(MAX(ID), 0) FROM ")
                          + table + QLatin1Char(')'),
                      {table});
        tx.commit();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), title);
        return false;
    }
    return true;
}

} // namespace tarn::basedata
