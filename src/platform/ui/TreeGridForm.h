// The tree + grid master-data form: a category tree on the left, read level by level, and the
// grid of the chosen node's rows on the right, with 打印 and 输出. With the edit right, a
// node dragged onto another moves under it (never under itself or its own descendants), and
// rows dragged from the grid onto a node move into that node.
//
// Options for a tree whose nodes stand for more than categories (a trace opened node by node,
// the panes of the chosen node beside it): a widget under the tree (setTreeFooter), and a click
// on the chosen node that chooses it again (setClickChoosesAgain, chooseAgain).
//
// The data work is the form's TreeGridData:
//
//   class TItemTypes : public TreeGridData {
//       std::vector<CategoryNode> childNodes(const QVariant& parent) override;   // one level
//       db::DataSet& rows() override { return items_; }
//       void loadRows(const QVariant& node) override;                              // the node's items
//       bool moveRows(const QVariantList& keys, const QVariant& node) override;    // UPDATE ... SET TYPE_ID = ?
//       bool moveNode(const QVariant& node, const QVariant& parent) override;      // UPDATE ... SET PARENT = ?
//   };
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/CategoryTree.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include <vector>

class QSplitter;
class QToolButton;

namespace tarn::ui {

class TreeGridData {
public:
    virtual ~TreeGridData() = default;
    // The children of a node (a null key: the roots); throws db::DbError.
    virtual std::vector<CategoryNode> childNodes(const QVariant& parentKey) = 0;
    // The rows of the chosen node.
    virtual db::DataSet& rows() = 0;
    virtual void loadRows(const QVariant& nodeKey) = 0;
    // The key of a row of rows() (by default its column ID).
    virtual QVariant rowKey(int row) { return rows().value(row, QStringLiteral("ID")); }
    // Moves rows into a node / a node under another; false when refused (nothing changed).
    // Throw db::DbError on a failed statement.
    virtual bool moveRows(const QVariantList& rowKeys, const QVariant& toNode)
    {
        Q_UNUSED(rowKeys);
        Q_UNUSED(toNode);
        return false;
    }
    virtual bool moveNode(const QVariant& node, const QVariant& toParent)
    {
        Q_UNUSED(node);
        Q_UNUSED(toParent);
        return false;
    }
};

class TreeGridForm : public KitForm {
    Q_OBJECT
public:
    static constexpr const char* RowsMimeType = "application/x-tarn-rows";

    // The data object is not owned. It may be a member of the derived form: this constructor
    // does not touch it.
    TreeGridForm(FormContext ctx, TreeGridData& data, QWidget* parent = nullptr);
    ~TreeGridForm() override;

    TreeGridData& data() const { return data_; }
    CategoryTreeView* tree() const { return tree_; }
    CategoryTreeModel* treeModel() const { return treeModel_; }
    GridView* grid() const { return grid_; }
    DataSetModel* gridModel() const { return gridModel_; }
    QSplitter* splitter() const { return split_; }

    void setColumns(QList<GridColumn> columns);
    // Reads the roots and chooses the first one.
    bool loadTree();
    // Chooses a node among those read so far: its rows are shown, its children read.
    bool selectNode(const QVariant& key);
    QVariant currentNode() const;

    // The mime types of a dragged node and of dragged rows (their keys as text, one per line).
    void setMimeTypes(const QString& nodeMime, const QString& rowsMime);
    const QString& rowsMimeType() const { return rowsMime_; }
    // A drop onto a node, as the tree hands it over: a node moves under it, rows into it.
    void handleDrop(const QModelIndex& target, const QMimeData* mime);
    // What a drop does (tests call them too). False when nothing moved: a node is never
    // moved under itself or one of its own descendants.
    bool dropNode(const QModelIndex& target, const QVariant& nodeKey);
    bool dropRows(const QModelIndex& target, const QVariantList& rowKeys);

    // The right-hand pane (打印, 输出 and the grid). A form with more to show there puts its
    // own widget in its place (and may take the grid into it).
    QWidget* rowsPane() const { return rowsPane_; }
    void setContentWidget(QWidget* content);

    void printRows();
    void exportRows();

    // --- Options -------------------------------------------------------------------------------
    // A widget under the tree, sharing its column (the picture of the chosen node's item).
    void setTreeFooter(QWidget* footer);
    QWidget* treeFooter() const { return footer_; }
    // A click on the node already chosen chooses it again (chooseAgain): for nodes whose rows
    // change while the form is open. A click that chooses another node reads it once.
    void setClickChoosesAgain(bool again) { clickAgain_ = again; }
    // Reads the chosen node's rows again and tells it (nodeChosen) as a new choice does; its
    // children, read once, stay.
    void chooseAgain();

signals:
    void nodeChosen(const QVariant& key);

protected:
    // Another node was chosen: by default its rows are read and its children too.
    virtual void currentNodeChanged(const QModelIndex& current, const QModelIndex& previous);
    // The rows of the chosen node are read again (after rows moved away).
    virtual void reloadRows();
    // Reads the children of a node not read yet, and opens it.
    void loadNodeChildren(const QModelIndex& node);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVariantList selectedRowKeys();

    TreeGridData& data_;
    QSplitter* split_ = nullptr;
    CategoryTreeView* tree_ = nullptr;
    CategoryTreeModel* treeModel_ = nullptr;
    GridView* grid_ = nullptr;
    DataSetModel* gridModel_ = nullptr;
    QWidget* rowsPane_ = nullptr;
    QToolButton* print_ = nullptr;
    QToolButton* export_ = nullptr;
    QString rowsMime_ = QString::fromLatin1(RowsMimeType);
    QWidget* footer_ = nullptr;
    bool clickAgain_ = false;
    bool pressedOnChosen_ = false; // the mouse went down on the node chosen before
};

} // namespace tarn::ui
