// The data work of the engineering BOM form (TfrmBomBase): the node tree of
// BOM_BILL_OF_MATERIALS read level by level, new nodes beside or under a node, an intermediate
// node pushed between a node and its children, the choice of a node's item and offcuts with
// their checks, the product search, the edit mode and the owner lock, and the purge of
// operations whose node is gone. No widget in here; every message and question goes through the
// data module's operator.
#pragma once
#include "basedata/boms/TBomRules.h"
#include "platform/db/DataSet.h"
#include "platform/ui/FormContext.h"
#include <QString>
#include <optional>

class QItemSelectionModel;
class QModelIndex;
class QStandardItemModel;

namespace tarn {

class TdmUpdata;

namespace basedata {

class TBomBaseData {
public:
    static constexpr const char* Section = "frmBomBase";
    static constexpr const char* Table = "BOM_BILL_OF_MATERIALS";
    static constexpr int MaxSiblings = 10;

    // What the form shows of the selected node's item.
    struct ItemInfo {
        QString sourceType;    // "PO" when the item has none
        QString unit;          // UNIT_OF_ISSUE
        QString unitType;      // UNIT_OF_ISSUE_TYPE
        QString remainderCode; // the item's offcut, empty when it defines none
        QString remainderUnit;
        QString itemUnit;      // the unit operations are matched against (FItemUnit)
        QString code;          // CODE
        int bomId = 0;         // BOM_ID, the item's active product BOM
        double materialPrice = 0; // INV_PRICE_UNIT_MATERIAL
        bool routed() const { return sourceType == QLatin1String("WIP") || sourceType == QLatin1String("SC"); }
    };

    explicit TBomBaseData(TdmUpdata& dm);

    // Opening: an empty table gets one top-level node named by MSG01.
    void EnsureRoot();

    // Fills one level of the tree: with topLevel the nodes with PARENT 0 (by item code), else
    // the children of `selected` (by item code when 104135 is on, else by ID); each node keeps
    // its ID in TreeKeyRole, state 1 (children not read) and selected index 1. A failed read
    // shows (dmUpdata, err011) and adds nothing.
    void LoadTreeLevel(QStandardItemModel& tree, const QModelIndex& selected, bool topLevel);
    // The text of a node: its name, after "code_" when 104025 is on and the node has an item.
    QString NodeText(const QString& code, const QString& name) const;

    // Selects a node: reads its row into Node() and its item into Item(). False when the node
    // does not exist.
    bool SelectNode(int nodeId);
    int NodeId() const { return nodeId_; }
    int ItemId() const { return itemId_; }
    db::DataSet& Node() { return node_; }
    const ItemInfo& Item() const { return item_; }
    // The label of the item: "<source> , 单位:<unit>"; of its offcut: code and unit.
    QString ItemTypeLabel() const;
    QString RemainderLabel() const;

    // "新建": `count` nodes beside the selected one (at most 10; 1 when the text is no number)
    // or one under it, each added to the tree. The name of the last node made, logged (10003);
    // empty when none was made. MSG04 without a selected node.
    QString InsertNodes(QStandardItemModel& tree, QItemSelectionModel& selection, bool under,
                        const QString& countText);
    // "在当前节点下插入新节点": a node "新插入的节点" under the selected node that takes over all of
    // its children, the levels below set anew, in one transaction; the selected tree node loses
    // its children and reads them again when selected. Its ID, or 0 after MSG49 (no node),
    // MSG50 (no children) or a failure.
    int InsertIntermediateNode(QStandardItemModel& tree, QItemSelectionModel& selection);
    // Every node below `nodeId` gets its parent's level + 1 (the node itself keeps `level`).
    void SetSubtreeLevel(int nodeId, int level);

    // True when the item is the item of `nodeId` or of a node above it.
    bool ItemInAncestorPath(int nodeId, int itemId);
    // The nodes under `parentId` that carry the item, other than `exceptNode`.
    int ItemUnderParent(int parentId, int itemId, int exceptNode = 0);

    // The item chosen for the selected node: refused with MSG06 (the parent has no item), MSG07
    // (the item is the parent's or an ancestor's) or MSG28 (a sibling has it, unless 104160);
    // otherwise the node takes the item and is posted. The node's new tree text, or nothing
    // when refused (the node is as it was).
    std::optional<QString> ChooseItem(int itemId);
    // Offcut slot 1 to 3 takes the item (its id, name and issue unit; the code as chosen).
    bool ChooseOffcut(int slot, int itemId);
    // Posts the inspector's edits of the selected node (the rules of the BOM rows).
    bool PostNode();
    void CancelNode();

    // "查找": the first top-level node of the tree whose text holds the code or whose item has
    // it. Nothing after MSG19 (blank), MSG20 (no node carries the code) or MSG22 (no top-level
    // node has it).
    std::optional<int> FindProduct(const QString& code, const QStandardItemModel& tree);

    // The rights of the form's function: those loaded as the form (and this object with it)
    // opened, then those of each new opening. Edit mode and the owner lock follow them, never
    // the rights of a function opened since.
    void SetRights(const ui::FormRights& rights) { rights_ = rights; }
    const ui::FormRights& Rights() const { return rights_; }
    // Edit mode (ApplyEditRights): the edit right and either 104005 or business type "5".
    bool EditMode() const;
    // The cost tab is allowed for business type "2" or with 104001.
    bool ShowCost() const;
    // The owner lock of the selected node: only without the add right and with 104130 off, when
    // the node's creator is someone else or edit mode is off.
    bool NodeOwnerLocked(bool canEditBom) const;
    // The hint of an inspector row (MSG23, MSG24, MSG75, MSG76), empty for the others.
    QString RowHint(const QString& column) const;

    // Operations whose node no longer exists are deleted (at close and after branch work), with
    // the inspection characteristics of those operations: the number of operations deleted.
    int PurgeOrphanOperations();

    QString Msg(const char* key) const;
    TBomRules& Rules() { return rules_; }

private:
    void ShowMsg(const char* key) const;
    // A new node row in scratch_ (not yet posted): key, parent, name, the new-row defaults, level,
    // creator and creation date. Its key, below 0 when none could be had.
    int NewNodeRow(int parentId, const QString& name, int level);

    TdmUpdata& dm_;
    ui::FormRights rights_;
    TBomRules rules_;
    db::DataSet node_;
    db::DataSet scratch_;
    ItemInfo item_;
    int nodeId_ = 0;
    int itemId_ = 0;
};

} // namespace basedata
} // namespace tarn
