// A category tree read level by level: the roots first, the children of a node when it is
// first expanded or chosen (Qt's canFetchMore/fetchMore), from a loader the form gives. A
// node not yet read shows an expander; one found without children loses it.
//
// The view drags a node (its key under the node mime type) and takes drops on a node of the
// mime types it accepts (a node, rows of a grid ...); what a drop does is the form's.
#pragma once
#include <QAbstractItemModel>
#include <QStringList>
#include <QTreeView>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QMimeData;

namespace tarn::ui {

struct CategoryNode {
    QVariant key;
    QString text;
};

class CategoryTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;
    // The children of a node (a null key: the roots), in the order shown; may throw db::DbError.
    using Loader = std::function<std::vector<CategoryNode>(const QVariant& parentKey)>;

    explicit CategoryTreeModel(QObject* parent = nullptr);
    ~CategoryTreeModel() override;

    void setLoader(Loader loader) { loader_ = std::move(loader); }
    // Reads the roots anew (every node read so far is dropped); throws db::DbError.
    void loadRoots();
    // Reads the children of a node anew; throws db::DbError.
    void loadChildren(const QModelIndex& parent);
    bool isLoaded(const QModelIndex& index) const;

    QVariant keyOf(const QModelIndex& index) const;
    // The node of a key among those read so far.
    QModelIndex find(const QVariant& key) const;
    // The node whose key reads as this text (a key that crossed a drag).
    QModelIndex findKeyText(const QString& keyText) const;
    // Roots have depth 0.
    int depth(const QModelIndex& index) const;
    // True when `node` is `ancestor` or lies below it.
    bool isWithin(const QModelIndex& node, const QModelIndex& ancestor) const;

    // Adds a node under parent (invalid: a root); `loaded` says its children are known
    // (a node just made has none).
    QModelIndex appendNode(const QModelIndex& parent, const CategoryNode& node, bool loaded);
    void removeNode(const QModelIndex& index);
    void setText(const QModelIndex& index, const QString& text);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // Children the view asked for could not be read.
    void loadFailed(const QString& message);

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    QModelIndex findWhere(const std::function<bool(const QVariant&)>& matches) const;
    void fill(Node* node, std::vector<CategoryNode> children);

    std::unique_ptr<Node> root_;
    Loader loader_;
};

class CategoryTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit CategoryTreeView(QWidget* parent = nullptr);

    CategoryTreeModel* categories() const;
    // The mime type a dragged node carries (its key as text), and the types a node accepts.
    void setNodeMimeType(const QString& type) { nodeMime_ = type; }
    const QString& nodeMimeType() const { return nodeMime_; }
    void setAcceptedMimeTypes(const QStringList& types) { accepted_ = types; }

signals:
    void dropped(const QModelIndex& target, const QMimeData* mime);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool accepts(const QMimeData* mime) const;
    QString nodeMime_ = QStringLiteral("application/x-tarn-node");
    QStringList accepted_;
};

} // namespace tarn::ui
