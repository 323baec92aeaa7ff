/*
 * Reads the product BOM tree from the database one level at a time, loads the chosen row for
 * editing, and keeps tree and tables in step when categories or products are added, renamed, moved
 * or deleted. Tree nodes carry a table key, a kind and an unread flag, and the other methods
 * decide from these. Changes go to the database first and reach the tree model only once they
 * succeed, so a database error leaves the shown tree as it was. A search turns an item code into a
 * path of keys and opens the tree along it.
 */
#include "basedata/boms/TBomPdtData.h"
#include "basedata/SharedNames.h"
#include "basedata/boms/BomTreeLevel.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QItemSelectionModel>
#include <QStandardItemModel>

namespace tarn::basedata {

namespace {

// Categories live in this table and products and components in the node table, so the same ID can
// occur in both. A key alone does not identify a tree node; its kind is needed too.
const QString MainTableName = QString::fromLatin1(TBomPdtData::MainTable);
const QString NodeTableName = QString::fromLatin1(TBomPdtData::NodeTable);

// The component rows below a node at any depth (the node itself not included).
const QString SubtreeCte = QStringLiteral(
    "WITH RECURSIVE sub(id, depth) AS ("
    " SELECT ID, 1 FROM BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 1 AND PARENT = ?"
    " UNION ALL SELECT b.ID, s.depth + 1 FROM BOM_BILL_OF_MATERIALS_PDT b JOIN sub s ON b.PARENT = s.id"
    " WHERE b.Ptype = 1 AND s.depth < ?) ");

} // namespace

TBomPdtData::TBomPdtData(TdmUpdata& dm) : dm_(dm), rules_(dm) {}

// Texts come from two sections, and the same key can stand for different messages in them:
// CanAddCategory shows MSG04 of the base section when nothing is selected and MSG04 of this one
// for a node of the wrong kind.
QString TBomPdtData::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

QString TBomPdtData::BaseMsg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(BaseSection), QString::fromLatin1(key));
}

void TBomPdtData::Show(const QString& text) const
{
    dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
}

// A CountRows result of 1 is taken as an empty table, here and in DeleteCategory. The root
// category goes in under parent 0, the key LoadTreeLevel uses for the top level.
void TBomPdtData::EnsureRoot()
{
    if (dm_.CountRows(MainTableName) == 1)
        dm_.InsertTreeNode(0, BaseMsg("MSG01"), MainTableName);
}

QString TBomPdtData::NodeText(const QString& code, const QString& name) const
{
    return BomNodeText(dm_, code, name);
}

// No node counts as a category, so callers for which the difference matters test for null before
// they ask for the kind.
TBomPdtData::Kind TBomPdtData::KindOf(const QStandardItem* node)
{
    return node ? Kind(node->data(KindRole).toInt()) : Category;
}

// The 0 returned for no node equals the parent key of the top level.
int TBomPdtData::KeyOf(const QStandardItem* node)
{
    return node ? node->data(TdmUpdata::TreeKeyRole).toInt() : 0;
}

QStandardItem* TBomPdtData::MakeNode(const QString& text, int id, Kind kind) const
{
    auto* node = new QStandardItem(text);
    node->setEditable(false);
    node->setData(id, TdmUpdata::TreeKeyRole);
    // State 1 marks a node whose children have not been read; LoadTreeLevel sets it to 0.
    // FileProduct, AddCategory and SelectPath rely on this flag to avoid missing or doubled
    // children.
    node->setData(1, TdmUpdata::TreeStateRole);
    node->setData(kind == Category ? 0 : 1, TdmUpdata::TreeSelectedIndexRole);
    node->setData(int(kind), KindRole);
    return node;
}

// Reads the direct children of one node, or of the invisible root when topLevel is set. New nodes
// start out unread, so deeper levels follow only when they are asked for.
void TBomPdtData::LoadTreeLevel(QStandardItemModel& tree, const QModelIndex& selected, bool topLevel)
{
    QStandardItem* parent = topLevel ? tree.invisibleRootItem() : BomTreeItem(tree, selected);
    if (!parent)
        return;
    const int parentKey = topLevel ? 0 : KeyOf(parent);
    const Kind parentKind = topLevel ? Category : KindOf(parent);
    // The level is marked read even if it turns out to have no children, so an empty node is not
    // taken for an unread one later.
    if (!topLevel)
        parent->setData(0, TdmUpdata::TreeStateRole);
    AppendBomTreeLevel(dm_, parent, [&](QList<QStandardItem*>& nodes) {
        const auto readNodes = [&](const QString& sql, Kind kind) {
            db::Query q = dm_.Data_01().query(sql, {parentKey});
            while (q.next())
                nodes << MakeNode(NodeText(q.text(QStringLiteral("INV_ITEM_CODE")), q.text(QStringLiteral("NAME"))),
                                  q.integer(QStringLiteral("ID")), kind);
        };
        // A category can hold both subcategories and products, from different tables;
        // subcategories are listed first. Below a product or a component there are only component
        // rows (Ptype 1).
        if (parentKind == Category) {
            db::Query q = dm_.Data_01().query(
                QStringLiteral("SELECT ID, NAME FROM BOM_BILL_OF_MATERIALS_MAIN_PDT WHERE PARENT = ? ORDER BY NAME, ID"),
                {parentKey});
            while (q.next())
                nodes << MakeNode(q.text(QStringLiteral("NAME")).trimmed(), q.integer(QStringLiteral("ID")), Category);
            readNodes(QStringLiteral("SELECT ID, NAME, INV_ITEM_CODE FROM BOM_BILL_OF_MATERIALS_PDT "
                                     "WHERE Ptype = 0 AND PARENT = ? ORDER BY INV_ITEM_CODE, ID"),
                      Product);
        } else {
            // The system parameter chooses between order by item code and order by ID. ID also
            // settles ties between equal codes, which keeps the order stable from one read to the
            // next.
            const QString order = dm_.GlobalParams().GetSys104135() ? QStringLiteral(" ORDER BY INV_ITEM_CODE, ID")
                                                                    : QStringLiteral(" ORDER BY ID");
            readNodes(QStringLiteral("SELECT ID, NAME, INV_ITEM_CODE FROM BOM_BILL_OF_MATERIALS_PDT "
                                     "WHERE Ptype = 1 AND PARENT = ?")
                          + order,
                      Component);
        }
    });
}

// Makes a product or component row the current one and derives its item's source type and units.
// The old values are cleared first, so nothing of the previous node survives when the row or its
// item is not found.
bool TBomPdtData::SelectNode(int nodeId)
{
    db::Connection& conn = dm_.Data_01();
    node_.load(conn, QStringLiteral("SELECT * FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?"), {nodeId});
    sourceType_.clear();
    unit_.clear();
    itemUnit_.clear();
    if (node_.rowCount() == 0) {
        // Key and item return to 0 together; DeleteProductBom calls this with 0 to let go of a
        // node it has just deleted.
        curNodeId_ = curItemId_ = 0;
        return false;
    }
    curNodeId_ = nodeId;
    curItemId_ = node_.value(0, QStringLiteral("INV_ITEM_ID")).toInt();
    QString unitType;
    db::Query q = conn.query(
        QStringLiteral("SELECT ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, UNIT_OF_ISSUE_TYPE FROM inv_items WHERE ID = ?"), {curItemId_});
    if (q.next()) {
        sourceType_ = q.text(QStringLiteral("ITEM_SOURCE_TYPE")).trimmed().toUpper();
        unit_ = q.text(QStringLiteral("UNIT_OF_ISSUE")).trimmed();
        unitType = q.text(QStringLiteral("UNIT_OF_ISSUE_TYPE")).trimmed();
    }
    // An item without a source type, or a node whose item row is missing, counts as PO. This comes
    // before RoutingUnit, which treats only WIP differently.
    if (sourceType_.isEmpty())
        sourceType_ = QStringLiteral("PO");
    itemUnit_ = RoutingUnit(dm_, sourceType_, unit_, unitType);
    return true;
}

// A WIP item kept in another unit is routed in PcsUnit, provided a positive conversion factor
// exists for its unit type. With a factor of 0, or for a source type other than WIP, the item's
// own unit stays.
QString TBomPdtData::RoutingUnit(TdmUpdata& dm, const QString& sourceType, const QString& unit, const QString& unitType)
{
    if (sourceType == QLatin1String("WIP") && unit != PcsUnit && dm.GetUnitFactor(unitType, unit) > 0)
        return PcsUnit;
    return unit;
}

bool TBomPdtData::SelectCategory(int categoryId)
{
    category_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM BOM_BILL_OF_MATERIALS_MAIN_PDT WHERE ID = ?"),
                   {categoryId});
    return category_.rowCount() > 0;
}

// Shows the item's own unit, not the routing unit that SelectNode derives from it.
QString TBomPdtData::ItemTypeLabel() const
{
    return sourceType_ + QStringLiteral(" , 单位:") + unit_;
}

QString TBomPdtData::BomBreakDown() const
{
    return node_.rowCount() ? TBomRules::BomBreakDown(node_, 0) : QString();
}

bool TBomPdtData::ShowCost() const
{
    const TGlobalParams& gp = dm_.GlobalParams();
    return gp.GetBusinessType() == QLatin1String("2") || gp.GetSys104001();
}

// The column name is matched without regard to case. MUTUALLY_EXCLUSIVE_OPTIONS is handled apart
// because its text is in this class's section, while those in the table are in the base section; a
// column without a hint gives an empty string.
QString TBomPdtData::RowHint(const QString& column) const
{
    const QString c = column.toUpper();
    if (c == QLatin1String("MUTUALLY_EXCLUSIVE_OPTIONS"))
        return Msg("MSG29");
    static const QHash<QString, const char*> hints{{QStringLiteral("ASSEMBLY_TYPE"), "MSG23"},
                                                   {QStringLiteral("BOM_ITEM_TYPE"), "MSG24"},
                                                   {QStringLiteral("COMPONENT_YIELD_FACTOR"), "MSG75"},
                                                   {QStringLiteral("PLANNING_FACTOR"), "MSG76"}};
    const auto it = hints.find(c);
    return it == hints.end() ? QString() : BaseMsg(*it);
}

// True means that nothing is left to save, which includes no node loaded and no changes made. On a
// database error the message is shown and false returned, so the caller can stay on the row;
// CancelNode is the way to drop the edits.
bool TBomPdtData::PostNode()
{
    if (node_.rowCount() == 0 || !node_.hasChanges())
        return true;
    try {
        rules_.PostPdtDetail(node_, 0);
        return true;
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
}

void TBomPdtData::CancelNode()
{
    node_.cancelUpdates();
}

// Follows the same contract as PostNode, for the category row loaded by SelectCategory.
bool TBomPdtData::PostCategory()
{
    if (category_.rowCount() == 0 || !category_.hasChanges())
        return true;
    try {
        rules_.ApplyPdtMain(category_);
        return true;
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
}

// --- Categories ----------------------------------------------------------------------------

bool TBomPdtData::CanAddCategory(const QStandardItem* selected) const
{
    if (!selected) {
        Show(BaseMsg("MSG04"));
        return false;
    }
    if (KindOf(selected) != Category) {
        Show(Msg("MSG04"));
        return false;
    }
    return true;
}

// Adds a category below the selected one or beside it and returns its name, or an empty string
// when nothing was added. The row and its log entry share one transaction, and the tree gets its
// node only after the commit.
QString TBomPdtData::AddCategory(QStandardItemModel& tree, QItemSelectionModel& selection, Placement where)
{
    QStandardItem* selected = BomTreeItem(tree, selection.currentIndex());
    if (!CanAddCategory(selected))
        return {};
    QStandardItem* parentNode = selected->parent();
    // A sibling takes the key of the selected node's parent, or 0 at the top level, where the item
    // has no parent.
    const int parentKey = where == Placement::Child ? KeyOf(selected) : (parentNode ? KeyOf(parentNode) : 0);
    // A child level not read yet is read first, so that the new category is not read twice.
    if (where == Placement::Child && selected->data(TdmUpdata::TreeStateRole).toInt() == 1)
        LoadTreeLevel(tree, selected->index(), false);
    const QString name = Msg("MSG05");
    main_ = db::DataSet();
    int id = -1;
    try {
        db::Transaction tx(dm_.Data_01());
        id = dm_.AppendTreeRow(main_, MainTableName, parentKey, QString(), name);
        // Leaving here skips the commit, the log entry and the tree node.
        if (id <= 0)
            return {};
        rules_.ApplyPdtMain(main_);
        dm_.LogOperation(10003, Msg("MSG07") + name);
        tx.commit();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return {};
    }
    dm_.AddTreeNodeAt(tree, selection, id, name, 0, where == Placement::Child ? 3 : 1);
    // The new node is looked up by position: a child is expected as the first row under the
    // selected node, a sibling as the last row of its level. A change to the placement codes 3 and
    // 1 passed above has to keep to these positions.
    QStandardItem* added = where == Placement::Child
                               ? selected->child(0)
                               : (parentNode ? parentNode : tree.invisibleRootItem())
                                     ->child((parentNode ? parentNode : tree.invisibleRootItem())->rowCount() - 1);
    if (added) {
        // The kind is set here because this node was not built by MakeNode, which sets it for the
        // others.
        added->setData(int(Category), KindRole);
        added->setEditable(false);
    }
    return name;
}

void TBomPdtData::RenameClick(QStandardItem* selected)
{
    if (!selected)
        return;
    if (KindOf(selected) != Category) {
        Show(Msg("MSG08"));
        return;
    }
    const std::optional<QString> name = dm_.Op().askText(Msg("MSG27") + QLatin1Char('\n') + Msg("MSG28"),
                                                         selected->text(), false, 50);
    if (name)
        RenameCategory(selected, *name);
}

// Does nothing for a blank or unchanged name, so no log entry is written for a rename without
// effect. The node text changes after the commit and keeps the old name if the update fails.
bool TBomPdtData::RenameCategory(QStandardItem* node, const QString& newName)
{
    if (!node || KindOf(node) != Category)
        return false;
    const QString oldName = node->text();
    if (newName.trimmed().isEmpty() || newName == oldName)
        return false;
    try {
        db::Transaction tx(dm_.Data_01());
        dm_.Data_01().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_MAIN_PDT SET NAME = ? WHERE ID = ?"),
                           {newName, KeyOf(node)});
        dm_.LogOperation(10004, Msg("MSG09") + oldName + Msg("MSG10") + newName);
        tx.commit();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    node->setText(newName);
    return true;
}

void TBomPdtData::DeleteCategoryClick(QStandardItemModel& tree, QStandardItem* selected)
{
    if (!selected)
        return;
    if (KindOf(selected) != Category) {
        Show(Msg("MSG11"));
        return;
    }
    if (!dm_.Op().confirm(Msg("MSG12"), TdmUpdata::ProgramTitle()))
        return;
    DeleteCategory(tree, selected);
}

// Deletes only an empty category: one with subcategories or products is refused with a message, so
// no row is left pointing to a missing parent.
bool TBomPdtData::DeleteCategory(QStandardItemModel& tree, QStandardItem* node)
{
    const int id = KeyOf(node);
    const bool holds = dm_.CountRows(QStringLiteral("BOM_BILL_OF_MATERIALS_MAIN_PDT WHERE PARENT = ?"), {id}) != 1
                       || dm_.CountRows(QStringLiteral("BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 0 AND PARENT = ?"), {id}) != 1;
    if (holds) {
        Show(Msg("MSG34"));
        return false;
    }
    const QString name = node->text();
    try {
        db::Transaction tx(dm_.Data_01());
        dm_.Data_01().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_MAIN_PDT WHERE ID = ?"), {id});
        dm_.LogOperation(10005, Msg("MSG13") + name);
        tx.commit();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    // Top-level items report no parent, so the invisible root stands in for it; the other removals
    // from the tree do the same.
    QStandardItem* parent = node->parent() ? node->parent() : tree.invisibleRootItem();
    parent->removeRow(node->row());
    return true;
}

// --- Deleting a product BOM --------------------------------------------------------------------

bool TBomPdtData::IsBomInUse(int nodeId)
{
    // The node itself is tested along with its components at every depth down to BomDepthGuard,
    // which also ends the recursion if the parent links form a loop. The values bind in text
    // order: start node, depth limit, then the node again.
    db::Query q = dm_.Data_01().query(
        SubtreeCte + QStringLiteral("SELECT START_USE_DATE, STOP_USE_DATE FROM BOM_BILL_OF_MATERIALS_PDT "
                                    "WHERE ID = ? OR ID IN (SELECT id FROM sub)"),
        {nodeId, BomDepthGuard, nodeId});
    while (q.next())
        if (db::ToDayNumber(q.value(0)) - db::ToDayNumber(q.value(1)) > 1)
            return true;
    return false;
}

// Deletes what lies below the node but not its own row, which DeleteNodeRow removes.
int TBomPdtData::DeleteSubtree(int nodeId)
{
    return dm_.Data_01().exec(
        SubtreeCte + QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID IN (SELECT id FROM sub)"),
        {nodeId, BomDepthGuard});
}

int TBomPdtData::DeleteNodeRow(int nodeId)
{
    return dm_.Data_01().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?"), {nodeId});
}

// Works on the whole tables, not just on one product, so it also clears rows orphaned earlier. The
// order matters: special rows and images are judged by the technics rows that remain, so the
// technics go first. An image stays while either a BOM routing or an item routing uses it.
void TBomPdtData::PurgeOrphans()
{
    db::Connection& c = dm_.Data_01();
    c.exec(QStringLiteral("DELETE FROM BOM_PDT_items_Technics WHERE NOT EXISTS "
                          "(SELECT 1 FROM BOM_BILL_OF_MATERIALS_PDT b WHERE b.ID = BOM_PDT_items_Technics.BOM_PDT_ID)"));
    c.exec(QStringLiteral("DELETE FROM BOM_PDT_items_Technics_special WHERE NOT EXISTS "
                          "(SELECT 1 FROM BOM_PDT_items_Technics t WHERE t.id = BOM_PDT_items_Technics_special.Technics_ID)"));
    c.exec(QStringLiteral("DELETE FROM BOM_Items_Technics_Image WHERE NOT EXISTS "
                          "(SELECT 1 FROM BOM_PDT_items_Technics t WHERE t.ImageID = BOM_Items_Technics_Image.id) "
                          "AND NOT EXISTS (SELECT 1 FROM inv_items_Technics e WHERE e.ImageID = BOM_Items_Technics_Image.id)"));
}

// Only categories are refused, so a component can be deleted with its subtree as well as a
// product. The rows, the orphans and the log entry go in one transaction; PurgeOrphans must come
// after both deletions, or the routings of these rows would still have an owner.
bool TBomPdtData::DeleteProductBom(QStandardItemModel& tree, QStandardItem* selected)
{
    if (!selected) {
        Show(QStringLiteral("请选择要删除的产品"));
        return false;
    }
    if (KindOf(selected) == Category) {
        Show(QStringLiteral("请选择要删除的产品BOM,不能选择类别！"));
        return false;
    }
    if (!dm_.Op().confirm(QStringLiteral("确定要删除当前产品BOM吗？,请在删除前务必备份数据库！删除将不可恢复"),
                          TdmUpdata::ProgramTitle()))
        return false;
    const int id = KeyOf(selected);
    try {
        if (IsBomInUse(id)) {
            Show(QStringLiteral("此产品或下级含有其他产品使用的数据（该产品或其下级部件分解标准为“Y”）,不能删除！"));
            return false;
        }
        db::Transaction tx(dm_.Data_01());
        DeleteSubtree(id);
        DeleteNodeRow(id);
        PurgeOrphans();
        dm_.LogOperation(10005, QStringLiteral("删除产品BOM: ") + selected->text());
        tx.commit();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    QStandardItem* parent = selected->parent() ? selected->parent() : tree.invisibleRootItem();
    parent->removeRow(selected->row());
    if (curNodeId_ == id)
        SelectNode(0);
    Show(QStringLiteral("产品BOM已经删除"));
    return true;
}

// --- Filing products by dragging ----------------------------------------------------------------

bool TBomPdtData::StartDrag(const QStandardItem* node) const
{
    // Only products can be dragged; categories and components each get their own message, while a
    // drag from empty space is ignored silently.
    if (!node)
        return false;
    if (KindOf(node) == Category) {
        Show(Msg("MSG14"));
        return false;
    }
    if (KindOf(node) == Component) {
        Show(Msg("MSG15"));
        return false;
    }
    return true;
}

bool TBomPdtData::AcceptsDrop(const QStandardItem* target)
{
    return target && KindOf(target) == Category;
}

// The choice between child and sibling arises only for a category with a parent. On a top-level
// one the product is filed directly in it, whatever placement is given.
bool TBomPdtData::NeedsPlacement(const QStandardItem* target)
{
    return target && target->parent() != nullptr;
}

// Moves a product to another category by changing its parent; its components refer to the product
// row and follow without an update.
bool TBomPdtData::FileProduct(QStandardItemModel& tree, QStandardItem* dragged, QStandardItem* target, Placement where)
{
    if (!dragged || KindOf(dragged) != Product || !AcceptsDrop(target))
        return false;
    QStandardItem* receiver = target;
    if (NeedsPlacement(target) && where == Placement::Sibling)
        receiver = target->parent();
    const int categoryId = KeyOf(receiver);
    const int nodeId = KeyOf(dragged);
    try {
        dm_.Data_01().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET Ptype = 0, PARENT = ? WHERE ID = ?"),
                           {categoryId, nodeId});
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    // A receiving level not read yet shows the product when it is read.
    if (receiver->data(TdmUpdata::TreeStateRole).toInt() == 0)
        receiver->insertRow(0, MakeNode(dragged->text(), nodeId, Product));
    // The row number is read after the insertion on purpose: when the product is dropped on its
    // own category, the new node at row 0 moves the old one from, say, row 2 to row 3. Removing
    // the row deletes the dragged item, so it must not be used afterwards.
    QStandardItem* oldParent = dragged->parent() ? dragged->parent() : tree.invisibleRootItem();
    oldParent->removeRow(dragged->row());
    return true;
}

// --- Finding an item's active node ---------------------------------------------------------------

QString TBomPdtData::BuildNodePath(int nodeId, QVector<PathStep>* steps)
{
    db::Connection& c = dm_.Data_01();
    // The node and the rows above it, one per depth: up through PARENT while a row is a
    // component, ending at the product row (or where a parent is missing).
    struct Up {
        int id, parent, ptype;
    };
    // Holds the start node first and its ancestors after it; the path is built by prepending,
    // which turns this order round. Component 30 under 20 under product 10, in category 5 below
    // category 2, is read as 30, 20, 10 and ends as "2,5,10,20,30".
    QVector<Up> rows;
    {
        db::Query q = c.query(
            QStringLiteral("WITH RECURSIVE up(id, parent, ptype, depth) AS ("
                           " SELECT ID, PARENT, Ptype, 0 FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?"
                           " UNION ALL SELECT b.ID, b.PARENT, b.Ptype, u.depth + 1 FROM up u"
                           " JOIN BOM_BILL_OF_MATERIALS_PDT b ON b.ID = u.parent"
                           " WHERE u.ptype = 1 AND u.parent > 0 AND u.depth < ?) "
                           "SELECT id, parent, ptype FROM up ORDER BY depth"),
            {nodeId, BomDepthGuard});
        while (q.next())
            rows.push_back({q.integer(QStringLiteral("id")), q.integer(QStringLiteral("parent")),
                            q.integer(QStringLiteral("ptype"))});
    }
    if (rows.isEmpty()) {
        Show(QStringLiteral("没有找到此产品对应的项目，可能没有生成产品数据，或没有设置分解标准"));
        return {};
    }
    QVector<PathStep> path;
    int at = 0;
    for (; at < rows.size() && rows[at].ptype == 1 && rows[at].parent > 0 && at < BomDepthGuard; ++at)
        path.prepend({Component, rows[at].id});
    // A walk that went past the last row read stopped at a missing parent.
    const bool reached = at < rows.size();
    if (reached)
        path.prepend({rows[at].ptype == 0 ? Product : Component, rows[at].id});
    if (reached && rows[at].ptype == 0 && rows[at].parent > 0) {
        // The categories above the product, each in the path even when its own row is missing.
        db::Query q = c.query(
            QStringLiteral("WITH RECURSIVE cat(id, depth) AS (SELECT CAST(? AS INTEGER), 0"
                           " UNION ALL SELECT m.PARENT, k.depth + 1 FROM cat k"
                           " JOIN BOM_BILL_OF_MATERIALS_MAIN_PDT m ON m.ID = k.id"
                           " WHERE m.PARENT > 0 AND k.depth + 1 < ?) "
                           "SELECT id FROM cat ORDER BY depth"),
            {rows[at].parent, BomDepthGuard});
        while (q.next())
            path.prepend({Category, q.integer(QStringLiteral("id"))});
    }
    QStringList keys;
    for (const PathStep& s : path)
        keys << QString::number(s.id);
    if (steps)
        *steps = path;
    return keys.join(QLatin1Char(','));
}

// Walks down from the top level, which must already be loaded, and reads each unread level on the
// way. Each node found becomes current at once, so a path that breaks off leaves the selection on
// the deepest node reached. An empty path gives false.
bool TBomPdtData::SelectPath(QStandardItemModel& tree, QItemSelectionModel& selection, const QVector<PathStep>& steps)
{
    QStandardItem* level = tree.invisibleRootItem();
    QStandardItem* found = nullptr;
    for (const PathStep& step : steps) {
        if (level != tree.invisibleRootItem() && level->data(TdmUpdata::TreeStateRole).toInt() == 1)
            LoadTreeLevel(tree, level->index(), false);
        found = nullptr;
        for (int r = 0; r < level->rowCount() && !found; ++r) {
            QStandardItem* child = level->child(r);
            // Comparing keys alone could match a category with the ID of a product. Product and
            // component need no distinction, since both come from the same table.
            if (KeyOf(child) == step.id && (KindOf(child) == Category) == (step.kind == Category))
                found = child;
        }
        if (!found)
            return false;
        selection.setCurrentIndex(found->index(), QItemSelectionModel::ClearAndSelect);
        level = found;
    }
    return found != nullptr;
}

// Goes from the item code to its BOM_ID, then to the path, then to the selection. A blank code, an
// item without a BOM and a missing node each give a message; a path that cannot be followed in the
// tree only returns false.
bool TBomPdtData::FindItem(QStandardItemModel& tree, QItemSelectionModel& selection, const QString& code)
{
    const QString wanted = code.trimmed();
    if (wanted.isEmpty()) {
        Show(BaseMsg("MSG19"));
        return false;
    }
    const int bomId = dm_.Data_01().scalar(QStringLiteral("SELECT BOM_ID FROM inv_items WHERE CODE = ?"), {wanted}).toInt();
    if (bomId <= 0) {
        Show(BaseMsg("MSG67"));
        return false;
    }
    QVector<PathStep> steps;
    if (BuildNodePath(bomId, &steps).isEmpty())
        return false;
    return SelectPath(tree, selection, steps);
}

// Gives a condition with four placeholders, to be bound with ActiveNodeValues in the same order. A
// row is active when its start is after day 10000 and its stop before it. An empty date counts as
// day 0, so a row without a start fails and one without a stop can pass. The alias "b" gives
// b.START_USE_DATE and b.STOP_USE_DATE.
QString TBomPdtData::ActiveNodeCondition(const QString& alias)
{
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("COALESCE(%1START_USE_DATE, ?) > ? AND COALESCE(%1STOP_USE_DATE, ?) < ?").arg(p);
}

// For each of the two dates, the substitute for an empty value comes first and then the day it is
// compared with. A query with placeholders of its own must place these four where the condition
// stands in its text.
QVariantList TBomPdtData::ActiveNodeValues()
{
    const QDateTime dayZero = db::FromDayNumber(0);
    const QDateTime day10000 = db::FromDayNumber(10000);
    return {dayZero, day10000, dayZero, day10000};
}

} // namespace tarn::basedata
