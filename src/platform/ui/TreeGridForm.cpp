/*
 * Puts a category tree beside a grid and keeps the grid on the rows of the tree's current node. A
 * change of current node runs currentNodeChanged, which has the TreeGridData load the rows,
 * reloads the grid model, reads the node's children and emits nodeChosen. Drags carry keys as
 * text; handleDrop turns them back into real keys, and dropNode or dropRows changes the view only
 * after the data object reports the move done. The constructor leaves the data object alone, so
 * setColumns or loadTree has to run before the grid has a data set.
 */
#include "platform/ui/TreeGridForm.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"

#include <QBoxLayout>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QSplitter>
#include <QToolButton>

namespace tarn::ui {

namespace {

// The grid drags its selected rows (their keys, one per line).
class RowsGrid : public GridView {
public:
    using GridView::GridView;
    std::function<QByteArray()> payload;
    std::function<QString()> mimeType;

protected:
    // Replaces Qt's own startDrag, which removes the dragged rows from the model after a move.
    // Here the result of exec is ignored, and moved rows leave the grid when dropRows reads them
    // again.
    void startDrag(Qt::DropActions) override
    {
        const QByteArray keys = payload ? payload() : QByteArray();
        if (keys.isEmpty() || !mimeType)
            return;
        auto* mime = new QMimeData;
        mime->setData(mimeType(), keys);
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->exec(Qt::MoveAction);
    }
};

} // namespace

TreeGridForm::TreeGridForm(FormContext ctx, TreeGridData& data, QWidget* parent)
    : KitForm(std::move(ctx), parent), data_(data)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    split_ = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(split_, 1);

    treeModel_ = new CategoryTreeModel(this);
    treeModel_->setLoader([this](const QVariant& parentKey) { return data_.childNodes(parentKey); });
    tree_ = new CategoryTreeView(split_);
    tree_->setObjectName(QStringLiteral("tvCategory"));
    tree_->setModel(treeModel_);
    tree_->setAcceptedMimeTypes({QString::fromLatin1(RowsMimeType)});

    auto* right = new QWidget(split_);
    rowsPane_ = right;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    print_ = new QToolButton(right);
    print_->setText(QStringLiteral("打印"));
    export_ = new QToolButton(right);
    export_->setText(QStringLiteral("输出"));
    bar->addWidget(print_);
    bar->addWidget(export_);
    rightLayout->addLayout(bar);
    gridModel_ = new DataSetModel(this);
    gridModel_->setReadOnly(true);
    auto* grid = new RowsGrid(right);
    // Runs when a drag starts, so it sees the selection of that moment. Rows with keys 7 and 12
    // travel as two lines, "7" and "12"; with no keys the text is empty and no drag starts.
    grid->payload = [this] {
        QByteArrayList keys;
        for (const QVariant& k : selectedRowKeys())
            keys << k.toString().toUtf8();
        return keys.join('\n');
    };
    // Read at each drag, so a type set later through setMimeTypes is used.
    grid->mimeType = [this] { return rowsMime_; };
    grid_ = grid;
    grid_->setObjectName(QStringLiteral("gridRows"));
    grid_->setSourceModel(gridModel_);
    grid_->setReadOnly(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rightLayout->addWidget(grid_, 1);
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 3);
    // 220 to 660 is the same 1 to 3 share as the stretch factors, which divide the space on later
    // resizes.
    split_->setSizes({220, 660});

    // Only the edit right moves nodes and rows.
    const bool canMove = rights().canEdit;
    tree_->setDragEnabled(canMove);
    tree_->setAcceptDrops(canMove);
    tree_->viewport()->setAcceptDrops(canMove);
    grid_->setDragEnabled(canMove);

    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection to the earlier one would hear nothing.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) { currentNodeChanged(current, previous); });
    connect(tree_, &CategoryTreeView::dropped, this, &TreeGridForm::handleDrop);
    connect(treeModel_, &CategoryTreeModel::loadFailed, this, [this](const QString& message) { op().showError(message); });
    // Mouse presses go to the viewport, and a filter there sees them before the tree changes its
    // current index.
    tree_->viewport()->installEventFilter(this);
    connect(tree_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // By the time of the click the pressed node is already current, so comparing indexes is
        // not enough. With A chosen, a click on B finds B current, but pressedOnChosen_ is false
        // and B's rows are not read a second time.
        const bool again = clickAgain_ && pressedOnChosen_ && index.isValid() && index == tree_->currentIndex();
        pressedOnChosen_ = false;
        if (again)
            chooseAgain();
    });
    // Each button ends the cell being typed first (KitForm::endTyping).
    connect(print_, &QToolButton::clicked, this, [this] {
        if (endTyping())
            printRows();
    });
    connect(export_, &QToolButton::clicked, this, [this] {
        if (endTyping())
            exportRows();
    });
}

TreeGridForm::~TreeGridForm() = default;

void TreeGridForm::setColumns(QList<GridColumn> columns)
{
    gridModel_->setDataSet(&data_.rows());
    gridModel_->setColumns(std::move(columns));
    keepLayout(*grid_);
}

bool TreeGridForm::loadTree()
{
    // Set here too, so that the grid has its data set before choosing the first root reloads it.
    gridModel_->setDataSet(&data_.rows());
    if (!guarded([this] { treeModel_->loadRoots(); }))
        return false;
    // Making the root current runs currentNodeChanged at once, so its rows are read before this
    // returns. An empty tree still counts as success.
    if (treeModel_->rowCount() > 0)
        tree_->setCurrentIndex(treeModel_->index(0, 0));
    return true;
}

bool TreeGridForm::selectNode(const QVariant& key)
{
    const QModelIndex index = treeModel_->find(key);
    if (!index.isValid())
        return false;
    // If the node is already current, no change is signalled and its rows are not read again;
    // chooseAgain does that.
    tree_->setCurrentIndex(index);
    return currentNode() == key;
}

QVariant TreeGridForm::currentNode() const
{
    return treeModel_->keyOf(tree_->currentIndex());
}

void TreeGridForm::setMimeTypes(const QString& nodeMime, const QString& rowsMime)
{
    tree_->setNodeMimeType(nodeMime);
    tree_->setAcceptedMimeTypes({rowsMime});
    // Must stay equal to the type the tree accepts: the grid labels its drags with it and
    // handleDrop looks for it.
    rowsMime_ = rowsMime;
}

void TreeGridForm::setContentWidget(QWidget* content)
{
    // The rows pane stays a hidden child: the grid may have moved into the content.
    QWidget* old = split_->replaceWidget(1, content);
    if (old) {
        old->hide();
        old->setParent(this);
    }
}

void TreeGridForm::setTreeFooter(QWidget* footer)
{
    // Only the first footer is taken; a later one is left untouched with the caller.
    if (footer_ || !footer)
        return;
    footer_ = footer;
    auto* column = new QSplitter(Qt::Vertical);
    column->setObjectName(QStringLiteral("treeColumn"));
    // The column takes index 0 and the tree then moves into it, so the right-hand pane is at index
    // 1 again, where setContentWidget replaces it.
    split_->insertWidget(0, column);
    column->addWidget(tree_); // leaves the outer splitter
    column->addWidget(footer);
    // The footer (an item's picture) gets as much of the column as the tree: a quarter of a
    // tab's height showed only a strip of it.
    column->setStretchFactor(0, 1);
    column->setStretchFactor(1, 1);
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 3);
}

bool TreeGridForm::eventFilter(QObject* watched, QEvent* event)
{
    // Whether a click lands on the node chosen before it: the press itself may choose another.
    if (watched == tree_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QModelIndex at = tree_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        pressedOnChosen_ = at.isValid() && at == tree_->currentIndex();
    }
    return KitForm::eventFilter(watched, event);
}

// Does the reading directly, since setting the same current index again would signal nothing.
void TreeGridForm::chooseAgain()
{
    const QModelIndex current = tree_->currentIndex();
    if (!current.isValid())
        return;
    const QVariant key = treeModel_->keyOf(current);
    guarded([&] { data_.loadRows(key); });
    gridModel_->reload();
    emit nodeChosen(key);
}

void TreeGridForm::currentNodeChanged(const QModelIndex& current, const QModelIndex&)
{
    const QVariant key = treeModel_->keyOf(current);
    guarded([&] { data_.loadRows(key); });
    // Runs even after a failed load, so the grid shows what the data set holds now. It also comes
    // before nodeChosen, so listeners find the grid up to date.
    gridModel_->reload();
    loadNodeChildren(current);
    emit nodeChosen(key);
}

void TreeGridForm::loadNodeChildren(const QModelIndex& node)
{
    if (node.isValid() && treeModel_->canFetchMore(node)) {
        treeModel_->fetchMore(node);
        tree_->expand(node);
    }
}

void TreeGridForm::reloadRows()
{
    guarded([this] { data_.loadRows(currentNode()); });
    gridModel_->reload();
}

QVariantList TreeGridForm::selectedRowKeys()
{
    QVariantList keys;
    for (int row : grid_->selectedSourceRows())
        keys << data_.rowKey(row);
    // Without a selection the current row stands in, so a drag can still carry one row.
    if (keys.isEmpty() && grid_->currentSourceRow() >= 0)
        keys << data_.rowKey(grid_->currentSourceRow());
    return keys;
}

void TreeGridForm::handleDrop(const QModelIndex& target, const QMimeData* mime)
{
    if (!mime || !rights().canEdit)
        return;
    if (mime->hasFormat(tree_->nodeMimeType())) {
        // The key travels as text.
        const QModelIndex dragged = treeModel_->findKeyText(QString::fromUtf8(mime->data(tree_->nodeMimeType())));
        // The model's own key is used from here on, with its original type rather than text. A
        // node no longer found gives a null key and the drop is ignored.
        const QVariant key = treeModel_->keyOf(dragged);
        if (!key.isNull())
            dropNode(target, key);
        return;
    }
    if (mime->hasFormat(rowsMime_)) {
        const QStringList texts = QString::fromUtf8(mime->data(rowsMime_)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVariantList keys;
        // Matches the dragged texts against the rows loaded now, so a key no longer among them is
        // left out and the rest follow the data set's order.
        for (int r = 0; r < data_.rows().rowCount(); ++r) {
            const QVariant k = data_.rowKey(r);
            if (texts.contains(k.toString()))
                keys << k;
        }
        dropRows(target, keys);
    }
}

bool TreeGridForm::dropNode(const QModelIndex& target, const QVariant& nodeKey)
{
    if (!rights().canEdit || !target.isValid())
        return false;
    const QModelIndex node = treeModel_->find(nodeKey);
    // Never under itself or one of its own descendants.
    if (!node.isValid() || treeModel_->isWithin(target, node) || node.parent() == target)
        return false;
    const QVariant targetKey = treeModel_->keyOf(target);
    bool moved = false;
    // An error and a refusal both end here, before the tree has been touched.
    if (!guarded([&] { moved = data_.moveNode(nodeKey, targetKey); }) || !moved)
        return false;
    // Key and caption are copied now, because the index is no longer valid once the node is
    // removed.
    const CategoryNode value{nodeKey, node.data().toString()};
    // Removing the node can shift the target: a target in row 3 moves to row 2 when its sibling in
    // row 1 goes. A persistent index follows it, a plain one would not.
    const QPersistentModelIndex targetIndex(target);
    const bool wasCurrent = tree_->currentIndex() == node;
    treeModel_->removeNode(node);
    if (treeModel_->isLoaded(targetIndex))
        treeModel_->appendNode(targetIndex, value, false);
    else
        guarded([&] { treeModel_->loadChildren(targetIndex); }); // reads it with the others
    tree_->expand(targetIndex);
    // The removal made another node current, so the moved one is chosen again in its new place.
    if (wasCurrent)
        selectNode(nodeKey);
    return true;
}

bool TreeGridForm::dropRows(const QModelIndex& target, const QVariantList& rowKeys)
{
    if (!rights().canEdit || !target.isValid() || rowKeys.isEmpty())
        return false;
    const QVariant targetKey = treeModel_->keyOf(target);
    bool moved = false;
    if (!guarded([&] { moved = data_.moveRows(rowKeys, targetKey); }) || !moved)
        return false;
    // The chosen node is read again, so rows that left it disappear from the grid; nodeChosen is
    // not emitted.
    reloadRows();
    return true;
}

// A direct call does not end the typing first; the button's handler does that before calling.
void TreeGridForm::printRows()
{
    printGrid(*grid_, windowTitle());
}

void TreeGridForm::exportRows()
{
    exportGrid(*grid_, windowTitle());
}

} // namespace tarn::ui
