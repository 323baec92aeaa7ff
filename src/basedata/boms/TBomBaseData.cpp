/*
 * Holds one selected BOM node with its item and does the database work around it: reading tree
 * levels, adding nodes, choosing items, posting edits and finding products. SelectNode fills
 * node_, item_, nodeId_ and itemId_; ChooseItem, ChooseOffcut, PostNode and NodeOwnerLocked then
 * work on that row, so it has to run before them. New rows are built apart from it in scratch_ by
 * NewNodeRow and written by rules_.PostBomDetail. Tree nodes carry their database ID, which leads
 * from a tree index back to a row.
 */
#include "basedata/boms/TBomBaseData.h"
#include "basedata/SharedNames.h"
#include "basedata/boms/BomTreeLevel.h"
#include "basedata/boms/TBomBranchData.h"
#include "basedata/routings/TBomRoutingData.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QItemSelectionModel>
#include <QSet>
#include <QStandardItemModel>

namespace tarn::basedata {

namespace {

const QString BomTable = QString::fromLatin1(TBomBaseData::Table);

// An index without a node gives 0, and the callers take a key of 0 or less as no selection.
int KeyOf(QStandardItemModel& tree, const QModelIndex& index)
{
    QStandardItem* node = BomTreeItem(tree, index);
    return node ? node->data(TdmUpdata::TreeKeyRole).toInt() : 0;
}

// The levels below a node, in one statement: each node's distance from it plus the node's own
// level (a loop in PARENT ends at the depth guard).
const QString SubtreeLevels = QStringLiteral(
    "WITH RECURSIVE sub(id, lvl) AS ("
    " SELECT ID, CAST(? AS INTEGER) + 1 FROM BOM_BILL_OF_MATERIALS WHERE PARENT = ?"
    " UNION ALL SELECT b.ID, s.lvl + 1 FROM BOM_BILL_OF_MATERIALS b JOIN sub s ON b.PARENT = s.id WHERE s.lvl < ?)"
    " UPDATE BOM_BILL_OF_MATERIALS SET CURRENT_LEVEL_CODE = (SELECT MIN(lvl) FROM sub WHERE sub.id = BOM_BILL_OF_MATERIALS.ID)"
    " WHERE ID IN (SELECT id FROM sub)");


} // namespace

TBomBaseData::TBomBaseData(TdmUpdata& dm) : dm_(dm), rights_(LoadedRights(dm)), rules_(dm) {}

QString TBomBaseData::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

void TBomBaseData::ShowMsg(const char* key) const
{
    dm_.Op().showMessage(Msg(key), TdmUpdata::ProgramTitle());
}

void TBomBaseData::EnsureRoot()
{
    if (dm_.CountRows(BomTable) == 1)
        dm_.InsertTreeNode(0, Msg("MSG01"), BomTable);
}

QString TBomBaseData::NodeText(const QString& code, const QString& name) const
{
    return BomNodeText(dm_, code, name);
}

void TBomBaseData::LoadTreeLevel(QStandardItemModel& tree, const QModelIndex& selected, bool topLevel)
{
    QStandardItem* parent = topLevel ? tree.invisibleRootItem() : BomTreeItem(tree, selected);
    if (!parent)
        return;
    const int parentKey = topLevel ? 0 : parent->data(TdmUpdata::TreeKeyRole).toInt();
    // The state drops from 1 to 0 before the query runs, whatever the outcome of the read.
    if (!topLevel)
        parent->setData(0, TdmUpdata::TreeStateRole);
    // The trailing ID gives nodes with equal item codes a fixed order.
    const QString order = topLevel || dm_.GlobalParams().GetSys104135() ? QStringLiteral("INV_ITEM_CODE, ID")
                                                                        : QStringLiteral("ID");
    // The nodes gathered here belong to the list until AppendBomTreeLevel attaches or deletes
    // them.
    AppendBomTreeLevel(dm_, parent, [&](QList<QStandardItem*>& nodes) {
        db::Query q = dm_.Data_01().query(
            QStringLiteral("SELECT ID, NAME, INV_ITEM_CODE FROM BOM_BILL_OF_MATERIALS WHERE PARENT = ? ORDER BY ") + order,
            {parentKey});
        while (q.next()) {
            auto* node = new QStandardItem(NodeText(q.text(QStringLiteral("INV_ITEM_CODE")), q.text(QStringLiteral("NAME"))));
            node->setEditable(false);
            node->setData(q.integer(QStringLiteral("ID")), TdmUpdata::TreeKeyRole);
            node->setData(1, TdmUpdata::TreeStateRole);
            node->setData(1, TdmUpdata::TreeSelectedIndexRole);
            nodes << node;
        }
    });
}

bool TBomBaseData::SelectNode(int nodeId)
{
    db::Connection& conn = dm_.Data_01();
    node_.load(conn, QStringLiteral("SELECT * FROM BOM_BILL_OF_MATERIALS WHERE ID = ?"), {nodeId});
    // Reset first, so that a node without an item, or whose item row is gone, shows nothing of the
    // item selected before.
    item_ = ItemInfo{};
    if (node_.rowCount() == 0) {
        // With both IDs at 0, ChooseItem and ChooseOffcut refuse to work until a node is selected
        // again.
        nodeId_ = itemId_ = 0;
        return false;
    }
    nodeId_ = nodeId;
    itemId_ = node_.value(0, QStringLiteral("INV_ITEM_ID")).toInt();
    db::Query q = conn.query(QStringLiteral("SELECT ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, UNIT_OF_ISSUE_TYPE, RemainderCode, "
                                            "RemainderUnit, CODE, BOM_ID, INV_PRICE_UNIT_MATERIAL FROM inv_items WHERE ID = ?"),
                             {itemId_});
    if (q.next()) {
        item_.code = q.text(QStringLiteral("CODE"));
        item_.bomId = q.integer(QStringLiteral("BOM_ID"));
        item_.materialPrice = q.number(QStringLiteral("INV_PRICE_UNIT_MATERIAL"));
        item_.sourceType = q.text(QStringLiteral("ITEM_SOURCE_TYPE"));
        item_.unit = q.text(QStringLiteral("UNIT_OF_ISSUE"));
        item_.unitType = q.text(QStringLiteral("UNIT_OF_ISSUE_TYPE"));
        item_.remainderCode = q.text(QStringLiteral("RemainderCode"));
        item_.remainderUnit = q.text(QStringLiteral("RemainderUnit"));
    }
    // This must precede the RoutingUnit call, which takes the source type. A node without an item
    // ends up with "PO" here too.
    if (item_.sourceType.isEmpty())
        item_.sourceType = QStringLiteral("PO");
    item_.itemUnit = TBomRoutingData::RoutingUnit(dm_, item_.sourceType, item_.unit, item_.unitType);
    return true;
}

QString TBomBaseData::ItemTypeLabel() const
{
    return item_.sourceType + QStringLiteral(" , 单位:") + item_.unit;
}

QString TBomBaseData::RemainderLabel() const
{
    return item_.remainderCode.isEmpty() ? QString() : item_.remainderCode + item_.remainderUnit;
}

int TBomBaseData::NewNodeRow(int parentId, const QString& name, int level)
{
    // Starting from an empty set makes the new row number 0, the row that is filled below and
    // posted by the callers.
    scratch_ = db::DataSet{};
    const int key = dm_.AppendTreeRow(scratch_, BomTable, parentId, QString(), name);
    if (key < 0)
        return key;
    // The defaults go in before the level, creator and date, so that the values set below win over
    // them.
    TBomRules::BomDetailAfterInsert(scratch_, 0);
    scratch_.setValue(0, QStringLiteral("CURRENT_LEVEL_CODE"), level);
    scratch_.setValue(0, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    scratch_.setValue(0, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    return key;
}

QString TBomBaseData::InsertNodes(QStandardItemModel& tree, QItemSelectionModel& selection, bool under,
                                  const QString& countText)
{
    const QModelIndex current = selection.currentIndex();
    const int selectedId = KeyOf(tree, current);
    // SelectNode reads the row afresh, so the parent and level used below come from the database
    // and not from an earlier selection.
    if (selectedId <= 0 || !SelectNode(selectedId)) {
        ShowMsg("MSG04");
        return {};
    }
    bool isNumber = false;
    int count = countText.trimmed().toInt(&isNumber);
    if (!isNumber)
        count = 1;
    // Beside the node, "25" gives 10 new nodes and "abc" gives 1; with "0" or "-2" the loop does
    // not run and the empty name is returned. Under the node the text has no effect.
    count = under ? 1 : std::min(count, MaxSiblings);
    const int parentId = under ? selectedId : node_.value(0, QStringLiteral("PARENT")).toInt();
    // Beside a node of level 2 the new nodes get its parent and level 2; under it the new node
    // gets its ID as parent and level 3.
    const int level = node_.value(0, QStringLiteral("CURRENT_LEVEL_CODE")).toInt() + (under ? 1 : 0);
    QString lastName;
    for (int i = 1; i <= count; ++i) {
        const QString name = Msg("MSG05") + QString::number(i);
        const int key = NewNodeRow(parentId, name, level);
        // The loop stops at the first node refused; those posted before it stay in the table and
        // the tree, and lastName names the last of them.
        if (key < 0 || !rules_.PostBomDetail(scratch_, 0))
            break;
        dm_.AddTreeNodeAt(tree, selection, key, NodeText(QString(), name), 1, under ? 3 : 1);
        lastName = name;
    }
    if (!lastName.isEmpty())
        dm_.LogOperation(10003, Msg("MSG03") + lastName);
    return lastName;
}

void TBomBaseData::SetSubtreeLevel(int nodeId, int level)
{
    // The binds are the level to count from, the node whose children start the walk, and the
    // bound. With level 2 the children get 3 and their children 4. The bound is compared with the
    // level reached, not with the distance; where a loop reaches a node more than once, MIN takes
    // its smallest level.
    dm_.Data_01().exec(SubtreeLevels, {level, nodeId, BomDepthGuard});
}

int TBomBaseData::InsertIntermediateNode(QStandardItemModel& tree, QItemSelectionModel& selection)
{
    const QModelIndex current = selection.currentIndex();
    const int selectedId = KeyOf(tree, current);
    if (selectedId <= 0 || !SelectNode(selectedId)) {
        ShowMsg("MSG49");
        return 0;
    }
    db::Connection& conn = dm_.Data_01();
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = ?"), {selectedId}).toInt() == 0) {
        ShowMsg("MSG50");
        return 0;
    }
    const int level = node_.value(0, QStringLiteral("CURRENT_LEVEL_CODE")).toInt() + 1;
    // The key and the row are made first; the row, the move of the children and the levels
    // below are then written together or not at all.
    const int key = NewNodeRow(selectedId, QStringLiteral("新插入的节点"), level);
    if (key < 0)
        return 0;
    try {
        db::Transaction tx(conn);
        if (!rules_.PostBomDetail(scratch_, 0))
            return 0;
        // The new row already lies under the selected node, so without the last condition it would
        // become its own parent.
        conn.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS SET PARENT = ? WHERE PARENT = ? AND ID <> ?"),
                  {key, selectedId, key});
        // This follows the move because it finds the children by PARENT. Under a selected node of
        // level 1 the new node has level 2, and the children moved below it go from 2 to 3.
        SetSubtreeLevel(key, level);
        tx.commit();
    } catch (const db::DbError& e) {
        scratch_ = db::DataSet{};
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return 0;
    }
    // The tree still shows the moved children directly under the selected node. Removing them and
    // setting state 1 marks the level as unread, so that the next read brings in the new node.
    if (QStandardItem* node = BomTreeItem(tree, current)) {
        node->removeRows(0, node->rowCount());
        node->setData(1, TdmUpdata::TreeStateRole);
    }
    return key;
}

bool TBomBaseData::ItemInAncestorPath(int nodeId, int itemId)
{
    // An ID of 0 means no item; nodes without an item on the path must not count as a match for
    // it.
    if (itemId <= 0)
        return false;
    // The walk starts with the node itself at depth 0 and climbs by PARENT to a row whose parent
    // is 0. The depth guard ends it when PARENT forms a loop.
    return dm_.Data_01()
               .scalar(QStringLiteral("WITH RECURSIVE up(id, parent, item, depth) AS ("
                                      " SELECT ID, PARENT, INV_ITEM_ID, 0 FROM BOM_BILL_OF_MATERIALS WHERE ID = ?"
                                      " UNION ALL SELECT b.ID, b.PARENT, b.INV_ITEM_ID, u.depth + 1"
                                      " FROM BOM_BILL_OF_MATERIALS b JOIN up u ON b.ID = u.parent"
                                      " WHERE u.parent <> 0 AND u.depth < ?)"
                                      " SELECT COUNT(*) FROM up WHERE item = ?"),
                       {nodeId, BomDepthGuard, itemId})
               .toInt()
        > 0;
}

int TBomBaseData::ItemUnderParent(int parentId, int itemId, int exceptNode)
{
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = ? AND INV_ITEM_ID = ? AND ID <> ?"),
                {parentId, itemId, exceptNode})
        .toInt();
}

std::optional<QString> TBomBaseData::ChooseItem(int itemId)
{
    if (nodeId_ <= 0 || node_.rowCount() == 0)
        return std::nullopt;
    db::Connection& conn = dm_.Data_01();
    const int parentId = node_.value(0, QStringLiteral("PARENT")).toInt();
    // Without a parent this stays -1, so a top-level node is written with level 0 below; under a
    // parent of level 2 the node gets 3.
    int parentLevel = -1;
    if (parentId != 0) {
        db::Query p = conn.query(
            QStringLiteral("SELECT INV_ITEM_ID, CURRENT_LEVEL_CODE FROM BOM_BILL_OF_MATERIALS WHERE ID = ?"), {parentId});
        // A parent row that is gone is refused in the same way as a parent without an item.
        if (!p.next() || p.integer(QStringLiteral("INV_ITEM_ID")) <= 0) {
            ShowMsg("MSG06");
            return std::nullopt;
        }
        parentLevel = p.integer(QStringLiteral("CURRENT_LEVEL_CODE"));
    }
    // The search starts at the parent and not at the node, so choosing the item the node already
    // has is not refused as its own ancestor.
    if (parentId != 0 && ItemInAncestorPath(parentId, itemId)) {
        ShowMsg("MSG07");
        return std::nullopt;
    }
    // The node itself is left out of the count for the same reason. At the top level parentId is
    // 0, so the other top-level nodes are the siblings compared.
    if (!dm_.GlobalParams().GetSys104160() && ItemUnderParent(parentId, itemId, nodeId_) > 0) {
        ShowMsg("MSG28");
        return std::nullopt;
    }
    db::Query q = conn.query(QStringLiteral("SELECT ID, CODE, NAME, ITEM_VERTION, DESCRIPTION, SPECIFICATION, MAP_NO "
                                            "FROM inv_items WHERE ID = ?"),
                             {itemId});
    if (!q.next())
        return std::nullopt;
    const QString code = q.text(QStringLiteral("CODE"));
    const QString name = q.text(QStringLiteral("NAME"));
    node_.setValue(0, QStringLiteral("INV_ITEM_CODE"), code);
    node_.setValue(0, QStringLiteral("NAME"), name);
    node_.setValue(0, QStringLiteral("INV_ITEM_ID"), itemId);
    node_.setValue(0, QStringLiteral("INV_ITEM_VERTION"), q.text(QStringLiteral("ITEM_VERTION")));
    node_.setValue(0, QStringLiteral("ASSEMBLY_COMMENT"), q.text(QStringLiteral("DESCRIPTION")));
    // A blank value in the item leaves what the node holds in these two columns.
    for (const char* column : {"SPECIFICATION", "MAP_NO"}) {
        const QString value = q.text(QString::fromLatin1(column));
        if (!value.trimmed().isEmpty())
            node_.setValue(0, QString::fromLatin1(column), value);
    }
    node_.setValue(0, QStringLiteral("CURRENT_LEVEL_CODE"), parentLevel + 1);
    if (!PostNode()) {
        // Without this the refused values would stay in node_ and go out with the next PostNode.
        CancelNode();
        return std::nullopt;
    }
    // Reading the node again brings Item() and ItemId() in line with the item just posted.
    SelectNode(nodeId_);
    return NodeText(code, name);
}

bool TBomBaseData::ChooseOffcut(int slot, int itemId)
{
    // The slot becomes part of the column names below, so a number outside 1 to 3 must stop here.
    if (slot < 1 || slot > 3 || nodeId_ <= 0 || node_.rowCount() == 0)
        return false;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE FROM inv_items WHERE ID = ?"), {itemId});
    if (!q.next())
        return false;
    // Slot 2 fills remaining_ITEM_ID_2, remaining_item_code_2 and the two other columns ending in
    // 2.
    const QString n = QString::number(slot);
    node_.setValue(0, QStringLiteral("remaining_ITEM_ID_") + n, itemId);
    node_.setValue(0, QStringLiteral("remaining_item_code_") + n, q.text(QStringLiteral("CODE")));
    node_.setValue(0, QStringLiteral("remaining_item_NAME_") + n, q.text(QStringLiteral("NAME")));
    node_.setValue(0, QStringLiteral("remaining_item_UNIT_") + n, q.text(QStringLiteral("UNIT_OF_ISSUE")));
    if (PostNode())
        return true;
    CancelNode();
    return false;
}

bool TBomBaseData::PostNode()
{
    // Having no row or no edit counts as success. The test comes before the stamps below, which
    // would themselves turn an untouched row into a changed one.
    if (node_.rowCount() == 0 || !node_.hasChanges())
        return true;
    node_.setValue(0, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
    node_.setValue(0, QStringLiteral("LAST_UPDATE_DATE"), dm_.SessionNow());
    node_.setValue(0, QStringLiteral("LAST_LOGIN_ID"), dm_.GlobalParams().GetLoginLogID());
    try {
        // A refusal by the rules and a database error both come back as false. The edits are not
        // cancelled here; ChooseItem and ChooseOffcut call CancelNode for that.
        return rules_.PostBomDetail(node_, 0);
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
}

void TBomBaseData::CancelNode()
{
    node_.cancelUpdates();
}

std::optional<int> TBomBaseData::FindProduct(const QString& code, const QStandardItemModel& tree)
{
    const QString wanted = code.trimmed();
    if (wanted.isEmpty()) {
        ShowMsg("MSG19");
        return std::nullopt;
    }
    if (dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE INV_ITEM_CODE = ?"), {wanted}).toInt()
        == 0) {
        ShowMsg("MSG20");
        return std::nullopt;
    }
    // A top-level node is found by its text or, when the texts show no codes (104025 off), by
    // the code of its item.
    QSet<int> products;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT ID FROM BOM_BILL_OF_MATERIALS WHERE PARENT = 0 AND INV_ITEM_CODE = ?"), {wanted});
    while (q.next())
        products.insert(q.integer(QStringLiteral("ID")));
    for (int r = 0; r < tree.rowCount(); ++r) {
        const QStandardItem* node = tree.item(r);
        // The text test accepts a part of the text: "A1" also matches a node shown as
        // "BA10_Cover", and the topmost match is returned.
        if (node->text().contains(wanted) || products.contains(node->data(TdmUpdata::TreeKeyRole).toInt()))
            return r;
    }
    // Some node carries the code, as the count above showed, but no top-level node of this tree
    // matches it.
    ShowMsg("MSG22");
    return std::nullopt;
}

bool TBomBaseData::EditMode() const
{
    const TGlobalParams& gp = dm_.GlobalParams();
    return rights_.canEdit && (gp.GetSys104005() || gp.GetBusinessType() == QLatin1String("5"));
}

bool TBomBaseData::ShowCost() const
{
    const TGlobalParams& gp = dm_.GlobalParams();
    return gp.GetBusinessType() == QLatin1String("2") || gp.GetSys104001();
}

bool TBomBaseData::NodeOwnerLocked(bool canEditBom) const
{
    const TGlobalParams& gp = dm_.GlobalParams();
    if (rights_.canAdd || gp.GetSys104130())
        return false;
    // A node without a recorded creator reads as 0 and belongs to nobody, so edit mode alone
    // decides about it.
    const int creator = node_.rowCount() ? node_.value(0, QStringLiteral("CREATED_BY")).toInt() : 0;
    // With creator 7 and user 9 the node is locked; with creator 7 and user 7 it is locked only
    // when canEditBom is false.
    return (creator != 0 && creator != gp.GetUserID()) || !canEditBom;
}

QString TBomBaseData::RowHint(const QString& column) const
{
    static const QHash<QString, const char*> hints{{QStringLiteral("ASSEMBLY_TYPE"), "MSG23"},
                                                   {QStringLiteral("BOM_ITEM_TYPE"), "MSG24"},
                                                   {QStringLiteral("COMPONENT_YIELD_FACTOR"), "MSG75"},
                                                   {QStringLiteral("PLANNING_FACTOR"), "MSG76"}};
    // The keys of the table are in upper case, so the column name is raised to match whatever its
    // case.
    const auto it = hints.find(column.toUpper());
    return it == hints.end() ? QString() : Msg(*it);
}

int TBomBaseData::PurgeOrphanOperations()
{
    return TBomBranchData::PurgeOrphans(dm_.Data_01());
}

} // namespace tarn::basedata
