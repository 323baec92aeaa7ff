// The data work of the product BOM form (TfrmBomPdt): the category tree
// (BOM_BILL_OF_MATERIALS_MAIN_PDT) with the products filed in it and their components
// (BOM_BILL_OF_MATERIALS_PDT), read level by level and by key; categories added, renamed and
// deleted; products filed by dragging; whole product BOMs deleted with the rows that hang on
// them; a node's parameters posted under the rules of the product BOM rows; and the search for
// an item's active node. No widget in here; every message and question goes through the data
// module's operator.
#pragma once
#include "basedata/boms/TBomRules.h"
#include "platform/db/DataSet.h"
#include <QString>
#include <QVariantList>
#include <QVector>

class QItemSelectionModel;
class QModelIndex;
class QStandardItem;
class QStandardItemModel;

namespace tarn {

class TdmUpdata;

namespace basedata {

class TBomPdtData {
public:
    static constexpr const char* Section = "frmBomPdt";
    static constexpr const char* BaseSection = "frmBomBase";
    static constexpr const char* MainTable = "BOM_BILL_OF_MATERIALS_MAIN_PDT";
    static constexpr const char* NodeTable = "BOM_BILL_OF_MATERIALS_PDT";
    // What a tree node stands for (kept in KindRole beside TdmUpdata's key and state roles).
    static constexpr int KindRole = Qt::UserRole + 3;
    enum Kind { Category = 0, Product = 1, Component = 2 };
    // Where the placement dialog files something: beside the target ("同级节点") or under it.
    enum class Placement { Sibling, Child };

    // One step of a path from the top of the tree down to a node.
    struct PathStep {
        Kind kind;
        int id;
    };

    explicit TBomPdtData(TdmUpdata& dm);

    // Opening: a table without categories gets one top category named by (frmBomBase, MSG01).
    void EnsureRoot();

    // Fills one level: with topLevel the top categories (by name) and then the products filed
    // at the top (by item code); under a category its sub-categories and products; under a
    // product or component its components (by item code when 104135 is on, else as stored).
    // Labels are "code_name" when 104025 is on. Each node has state 1 (children not read).
    void LoadTreeLevel(QStandardItemModel& tree, const QModelIndex& selected, bool topLevel);
    QString NodeText(const QString& code, const QString& name) const;
    static Kind KindOf(const QStandardItem* node);
    static int KeyOf(const QStandardItem* node);

    // Selecting a node: a product or component reads its row and item; a category its row.
    bool SelectNode(int nodeId);
    bool SelectCategory(int categoryId);
    int CurNodeID() const { return curNodeId_; }
    int CurItemID() const { return curItemId_; }
    // The unit operations are matched against: the issue unit, or "PCS" for a made item whose
    // unit converts with a positive factor.
    const QString& ItemUnit() const { return itemUnit_; }
    // That rule for an item of the source type, issue unit and unit type given.
    static QString RoutingUnit(TdmUpdata& dm, const QString& sourceType, const QString& unit, const QString& unitType);
    // "<source> , 单位:<unit>" with an empty source shown as "PO".
    QString ItemTypeLabel() const;
    const QString& SourceType() const { return sourceType_; }
    db::DataSet& Node() { return node_; }
    db::DataSet& CategoryRow() { return category_; }
    // "Yes" when the selected node is its item's breakdown standard.
    QString BomBreakDown() const;
    // The cost estimate is shown for business type "2", else with 104001.
    bool ShowCost() const;
    // The hint of an inspector row: MSG23, MSG24, MSG75, MSG76 of frmBomBase, MSG29 of
    // frmBomPdt for MUTUALLY_EXCLUSIVE_OPTIONS; empty for the others.
    QString RowHint(const QString& column) const;

    // Posts the inspector's edits: quantities out of range are shown and set to 1, the row is
    // written and logged (10004) in one transaction. False after a failure (shown).
    bool PostNode();
    void CancelNode();
    // Posts the category's comment.
    bool PostCategory();

    // --- Categories ---------------------------------------------------------------------------
    // "添加类别" may go on: MSG04 (frmBomBase) without a selected node, MSG04 (frmBomPdt) on a
    // product or component.
    bool CanAddCategory(const QStandardItem* selected) const;
    // A category named by MSG05 beside or under the selected one, shown in the tree and logged
    // (10003, MSG07 + name). Its name, or empty when none was made.
    QString AddCategory(QStandardItemModel& tree, QItemSelectionModel& selection, Placement where);
    // "修改名称": MSG08 on a product or component; else asks for the name (MSG27, MSG28).
    void RenameClick(QStandardItem* selected);
    // A blank or unchanged name does nothing; else the name is stored as typed, logged (10004,
    // MSG09 + old + MSG10 + new) and the node relabelled. True when renamed.
    bool RenameCategory(QStandardItem* node, const QString& newName);
    // "删除类别": MSG11 on a product or component; asks MSG12; DeleteCategory.
    void DeleteCategoryClick(QStandardItemModel& tree, QStandardItem* selected);
    // Refused with MSG34 while the category holds a sub-category or a product; else the row and
    // the tree node go and the deletion is logged (10005, MSG13 + name).
    bool DeleteCategory(QStandardItemModel& tree, QStandardItem* node);

    // --- Deleting a product BOM ----------------------------------------------------------------
    // True when the node or any component below it is in use (started more than a day after
    // its stop; a missing date counts as day 0).
    bool IsBomInUse(int nodeId);
    // The component rows below the node, at any depth.
    int DeleteSubtree(int nodeId);
    int DeleteNodeRow(int nodeId);
    // Routing rows without their node, inspection rows without their routing row, routing
    // pictures no routing uses.
    void PurgeOrphans();
    // "删除产品BOM" on the selected node: refused on no node or a category, asked, refused while
    // in use; else the subtree, the node and the orphans go with the log line in one transaction,
    // the tree node is removed and "产品BOM已经删除" is shown. A failure deletes nothing and is
    // shown. True when deleted.
    bool DeleteProductBom(QStandardItemModel& tree, QStandardItem* selected);

    // --- Filing products by dragging ------------------------------------------------------------
    // A product may be dragged; a category (MSG14) or a component (MSG15) may not.
    bool StartDrag(const QStandardItem* node) const;
    // Only a category receives a drop.
    static bool AcceptsDrop(const QStandardItem* target);
    // A drop below the top level asks where the product goes.
    static bool NeedsPlacement(const QStandardItem* target);
    // Files the dragged product under the target (at the top level, or with Child) or under the
    // target's parent (Sibling): Ptype 0, PARENT = that category; the tree node moves to the
    // top of the receiving category. False when nothing was filed.
    bool FileProduct(QStandardItemModel& tree, QStandardItem* dragged, QStandardItem* target, Placement where);

    // --- Finding an item's active node -----------------------------------------------------------
    // The comma-separated path of keys from the top category down to the node (categories, then
    // the product, then components); empty after "没有找到此产品对应的项目…" when the node does
    // not exist. `steps` receives the same path with the kind of each key.
    QString BuildNodePath(int nodeId, QVector<PathStep>* steps = nullptr);
    // Selects the path, reading every level on the way. False when a step is not in the tree.
    bool SelectPath(QStandardItemModel& tree, QItemSelectionModel& selection, const QVector<PathStep>& steps);
    // "查找": MSG19 (blank), MSG67 (the item has no active node, or no such item); else the
    // path to the item's node is opened and selected. True when selected.
    bool FindItem(QStandardItemModel& tree, QItemSelectionModel& selection, const QString& code);

    // The SQL test of a node in use as the shared rule of day 10000 (a missing date counts as
    // day 0): the condition for a table alias and the values it binds, in order.
    static QString ActiveNodeCondition(const QString& alias);
    static QVariantList ActiveNodeValues();

    QString Msg(const char* key) const;
    QString BaseMsg(const char* key) const;
    TBomRules& Rules() { return rules_; }

private:
    void Show(const QString& text) const;
    QStandardItem* MakeNode(const QString& text, int id, Kind kind) const;

    TdmUpdata& dm_;
    TBomRules rules_;
    db::DataSet node_;
    db::DataSet category_;
    db::DataSet main_;
    int curNodeId_ = 0;
    int curItemId_ = 0;
    QString itemUnit_;
    QString unit_;
    QString sourceType_;
};

} // namespace basedata
} // namespace tarn
