/*
 * Keeps a tree of nodes behind a Qt item model and lets a view drag its nodes and take drops.
 * Indexes carry a Node pointer, an invalid one stands for the hidden root, and nodeOf and indexOf
 * translate between the two. The view asks hasChildren, canFetchMore and fetchMore, which lead to
 * loadChildren and the loader, whose nodes fill puts in place. The loader must be set before the
 * first load, since without one a level counts as read and empty. A drop changes nothing here and
 * is only passed on by signal.
 */
#include "platform/ui/CategoryTree.h"
#include "platform/db/DbError.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>

namespace tarn::ui {

// One category and its subtree. A node owns its children, so erasing it frees all below it, while
// parent is a plain back pointer. loaded tells a node read and found empty from one not read yet.
struct CategoryTreeModel::Node {
    CategoryNode value;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    bool loaded = false;

    int row() const
    {
        if (!parent)
            return 0;
        // The position is searched afresh each time, so no stored row has to be corrected after
        // inserts and removals; the cost grows with the number of siblings.
        for (size_t i = 0; i < parent->children.size(); ++i)
            if (parent->children[i].get() == this)
                return int(i);
        return -1;
    }
};

CategoryTreeModel::CategoryTreeModel(QObject* parent) : QAbstractItemModel(parent), root_(std::make_unique<Node>())
{
    root_->loaded = true; // the roots are read by loadRoots() only
}

// Defined here because unique_ptr needs the complete Node to delete it, and the header only
// declares it.
CategoryTreeModel::~CategoryTreeModel() = default;

CategoryTreeModel::Node* CategoryTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

QModelIndex CategoryTreeModel::indexOf(const Node* node) const
{
    if (!node || node == root_.get())
        return {};
    return createIndex(node->row(), 0, const_cast<Node*>(node));
}

void CategoryTreeModel::fill(Node* node, std::vector<CategoryNode> children)
{
    node->children.clear();
    for (CategoryNode& c : children) {
        auto child = std::make_unique<Node>();
        child->value = std::move(c);
        child->parent = node;
        node->children.push_back(std::move(child));
    }
    node->loaded = true;
}

void CategoryTreeModel::loadRoots()
{
    // The loader runs before the reset begins, so an exception leaves the old tree whole and the
    // reset calls paired.
    std::vector<CategoryNode> roots = loader_ ? loader_(QVariant()) : std::vector<CategoryNode>{};
    beginResetModel();
    fill(root_.get(), std::move(roots));
    endResetModel();
}

void CategoryTreeModel::loadChildren(const QModelIndex& parent)
{
    Node* node = nodeOf(parent);
    // Read before any row is touched, so a throw keeps the old children. For an invalid parent the
    // root's null key asks for the roots.
    std::vector<CategoryNode> children = loader_ ? loader_(node->value.key) : std::vector<CategoryNode>{};
    if (!node->children.empty()) {
        beginRemoveRows(parent, 0, int(node->children.size()) - 1);
        node->children.clear();
        endRemoveRows();
    }
    // Qt wants the row range announced before the rows appear and has no form for an empty one:
    // three children give 0 to 2.
    if (!children.empty())
        beginInsertRows(parent, 0, int(children.size()) - 1);
    fill(node, std::move(children));
    if (!node->children.empty())
        endInsertRows();
    else if (parent.isValid())
        emit dataChanged(parent, parent); // the expander goes
}

bool CategoryTreeModel::isLoaded(const QModelIndex& index) const
{
    return nodeOf(index)->loaded;
}

QVariant CategoryTreeModel::keyOf(const QModelIndex& index) const
{
    return index.isValid() ? nodeOf(index)->value.key : QVariant();
}

QModelIndex CategoryTreeModel::findWhere(const std::function<bool(const QVariant&)>& matches) const
{
    std::vector<const Node*> todo{root_.get()};
    // Walks with a stack over the nodes already read and never calls the loader, so a key in an
    // unread branch gives an invalid index.
    while (!todo.empty()) {
        const Node* n = todo.back();
        todo.pop_back();
        for (const auto& c : n->children) {
            if (matches(c->value.key))
                return indexOf(c.get());
            todo.push_back(c.get());
        }
    }
    return {};
}

QModelIndex CategoryTreeModel::find(const QVariant& key) const
{
    return findWhere([&key](const QVariant& k) { return k == key; });
}

QModelIndex CategoryTreeModel::findKeyText(const QString& keyText) const
{
    return findWhere([&keyText](const QVariant& k) { return k.toString() == keyText; });
}

int CategoryTreeModel::depth(const QModelIndex& index) const
{
    // Starting at -1 makes a root 0 and its child 1; an invalid index stays at -1.
    int d = -1;
    for (const Node* n = nodeOf(index); n && n != root_.get(); n = n->parent)
        ++d;
    return d;
}

bool CategoryTreeModel::isWithin(const QModelIndex& node, const QModelIndex& ancestor) const
{
    const Node* a = nodeOf(ancestor);
    for (const Node* n = nodeOf(node); n; n = n->parent)
        if (n == a)
            return true;
    return false;
}

QModelIndex CategoryTreeModel::appendNode(const QModelIndex& parent, const CategoryNode& node, bool loaded)
{
    Node* p = nodeOf(parent);
    // Under a parent not read yet the new row lasts only until that parent is read, when the
    // loader's list replaces it.
    const int row = int(p->children.size());
    beginInsertRows(parent, row, row);
    auto child = std::make_unique<Node>();
    child->value = node;
    child->parent = p;
    child->loaded = loaded;
    p->children.push_back(std::move(child));
    endInsertRows();
    return index(row, 0, parent);
}

void CategoryTreeModel::removeNode(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    Node* n = nodeOf(index);
    Node* p = n->parent;
    const int row = n->row();
    beginRemoveRows(index.parent(), row, row);
    // Frees the node with its whole subtree, so n and indexes into it must not be used afterwards.
    p->children.erase(p->children.begin() + row);
    endRemoveRows();
}

void CategoryTreeModel::setText(const QModelIndex& index, const QString& text)
{
    if (!index.isValid())
        return;
    nodeOf(index)->value.text = text;
    emit dataChanged(index, index, {Qt::DisplayRole});
}

QModelIndex CategoryTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* p = nodeOf(parent);
    if (column != 0 || row < 0 || row >= int(p->children.size()))
        return {};
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex CategoryTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return indexOf(nodeOf(child)->parent);
}

int CategoryTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int CategoryTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CategoryTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* n = nodeOf(index);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return n->value.text;
    if (role == KeyRole)
        return n->value.key;
    return {};
}

Qt::ItemFlags CategoryTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

bool CategoryTreeModel::hasChildren(const QModelIndex& parent) const
{
    const Node* n = nodeOf(parent);
    return !n->loaded || !n->children.empty();
}

bool CategoryTreeModel::canFetchMore(const QModelIndex& parent) const
{
    return !nodeOf(parent)->loaded;
}

void CategoryTreeModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // The view calls this from its own event handling, where an exception must not pass through
    // Qt, so it becomes a signal.
    try {
        loadChildren(parent);
    } catch (const db::DbError& e) {
        nodeOf(parent)->loaded = true; // not asked again and again while the view paints
        emit loadFailed(e.message());
    }
}

// --- The view --------------------------------------------------------------------------------

CategoryTreeView::CategoryTreeView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setEditTriggers(NoEditTriggers);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

CategoryTreeModel* CategoryTreeView::categories() const
{
    return qobject_cast<CategoryTreeModel*>(model());
}

bool CategoryTreeView::accepts(const QMimeData* mime) const
{
    if (!mime)
        return false;
    if (mime->hasFormat(nodeMime_))
        return true;
    for (const QString& type : accepted_)
        if (mime->hasFormat(type))
            return true;
    return false;
}

void CategoryTreeView::startDrag(Qt::DropActions)
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    auto* mime = new QMimeData;
    mime->setData(nodeMime_, index.data(CategoryTreeModel::KeyRole).toString().toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // The outcome is not used: unlike in the base class, no row is removed after a move, and the
    // model changes only when told to.
    drag->exec(Qt::MoveAction);
}

void CategoryTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CategoryTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    // Only above a node.
    if (accepts(event->mimeData()) && indexAt(event->position().toPoint()).isValid())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CategoryTreeView::dropEvent(QDropEvent* event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    if (!target.isValid() || !accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The base class is not called, so the model's own drop handling stays out. The mime data
    // belongs to the drag, so a receiver should read it during the signal.
    emit dropped(target, event->mimeData());
}

} // namespace tarn::ui
