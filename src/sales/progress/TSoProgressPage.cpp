/*
 * Shows how the product of one order line is being made or bought: a tree of its parts, and tab
 * pages for the part clicked. showLine resets the page for a line and loads the root with its
 * first components; tv1Click then fills and reveals the pages that fit the node's kind. Each tree
 * node carries as its key its index in nodes_, so the tree and that vector must be cleared and
 * filled together. In the order grids a change of the current row loads the dependent grids, which
 * is why showing new orders also brings up the details of the first one.
 */
#include "sales/progress/TSoProgressPage.h"
#include "platform/ui/CategoryTree.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include <QItemSelectionModel>
#include <algorithm>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::sales {

namespace {

using ui::GridColumn;

// The work order's id is not a column here; the row handler reads it from the rows behind the
// grid, so the query must return it.
QList<GridColumn> ProgressWipColumns()
{
    return {GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
            GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("计划数量")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("加工日期")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("完工时间")),
            GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("工单号")),
            GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("入库数量")),
            GridColumn::dateTime(QStringLiteral("ACT_ACCEPT_DATE"), QStringLiteral("实际完工日期"))};
}

QList<GridColumn> ProgressOperationColumns()
{
    return {GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
            GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
            GridColumn::text(QStringLiteral("TechUNIT"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("TIME_NEED_IN_HOUR"), QStringLiteral("所需工时")),
            GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数量")),
            GridColumn::number(QStringLiteral("QTY_ACTUAL"), QStringLiteral("实际数量")),
            GridColumn::number(QStringLiteral("QTY_SEND_CHECK"), QStringLiteral("完工数量")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划结束")),
            GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码")),
            GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备名称"))};
}

QList<GridColumn> ProgressMaterialColumns()
{
    return {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("NEED_QTY"), QStringLiteral("计划需求")),
            GridColumn::number(QStringLiteral("QTY_ALLOTED"), QStringLiteral("已发料")),
            GridColumn::number(QStringLiteral("QTY_used"), QStringLiteral("已使用"))};
}

// Serves both the purchase and the subcontract grid, so both queries must return these field
// names, and the id that the row handlers read.
QList<GridColumn> ProgressSupplyColumns()
{
    return {GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("订单编号")),
            GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
            GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称")),
            GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("创建日期"))};
}

QList<GridColumn> ProgressSupplyLineColumns()
{
    return {GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("VENDOR_ITEM_CODE"), QStringLiteral("供应商物料编码")),
            GridColumn::text(QStringLiteral("VENDOR_ITEM_NAME"), QStringLiteral("供应商物料名称")),
            GridColumn::text(QStringLiteral("manufacturer"), QStringLiteral("制造商")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("数量")),
            GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("承诺数量")),
            GridColumn::dateTime(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("到货时间")),
            GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已收货数量")),
            GridColumn::text(QStringLiteral("PR_CODE"), QStringLiteral("请购单号"))};
}

// Builds a grid and its model, both owned by the given widget, and ties them to the rows inside
// the ProgressGrid.
ui::GridView* ProgressGridIn(QLayout* layout, QWidget* owner, const QString& name, ProgressGrid& grid,
                             QList<GridColumn> columns)
{
    grid.grid = new ui::GridView(owner);
    grid.grid->setObjectName(name);
    grid.model = new ui::DataSetModel(owner);
    grid.model->setColumns(std::move(columns));
    // The model keeps the address of the rows, so a ProgressGrid must not be copied or moved
    // elsewhere once it is set up; the page holds them as plain members for that reason of
    // lifetime and place.
    grid.model->setDataSet(&grid.rows);
    grid.model->setReadOnly(true);
    grid.grid->setSourceModel(grid.model);
    grid.grid->setReadOnly(true);
    layout->addWidget(grid.grid);
    return grid.grid;
}

// A page of one grid, or of an order grid over the grid of its lines.
QWidget* ProgressPageOf(QTabWidget* tabs, const QString& caption, const QString& name, ProgressGrid& top,
                        QList<GridColumn> topColumns, ProgressGrid* lines, QList<GridColumn> lineColumns)
{
    auto* page = new QWidget(tabs);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Vertical, page);
    layout->addWidget(split);
    auto* splitLayout = new QVBoxLayout;   // only to hand the grids to the splitter
    ProgressGridIn(splitLayout, split, name, top, std::move(topColumns));
    split->addWidget(top.grid);
    // The lower grid takes its object name from the upper one: gridPo gets gridPoLines. A page of
    // one grid passes null here and an empty column list.
    if (lines) {
        ProgressGridIn(splitLayout, split, name + QStringLiteral("Lines"), *lines, std::move(lineColumns));
        split->addWidget(lines->grid);
    }
    // Deleting a layout frees its items but not the widgets; the grids belong to the splitter by
    // now.
    delete splitLayout;
    tabs->addTab(page, caption);
    return page;
}

} // namespace

// Replaces the rows and makes the first one current. The order is fixed: the model reads the rows
// through its pointer, so it is reloaded after they are replaced, and a row can be chosen only
// after that. With no rows nothing is chosen here, so callers clear the dependent grids
// themselves.
void ProgressGrid::show(db::DataSet shown)
{
    rows = std::move(shown);
    model->reload();
    if (rows.rowCount() > 0)
        grid->setCurrentSourceRow(0);
}

QVariant ProgressGrid::current(const QString& field) const
{
    const int row = grid->currentSourceRow();
    // The upper check covers a grid whose current row lies beyond the rows now held: row 4 of a
    // set that has 2 rows gives null.
    return row < 0 || row >= rows.rowCount() ? QVariant() : rows.value(row, field);
}

// The row handlers are connected after the grids are built, because a Qt view gets its selection
// model together with its model.
TSoProgressPage::TSoProgressPage(TSoOrderProgress& data, ui::FormContext ctx, QWidget* parent)
    : ui::KitForm(std::move(ctx), parent), data_(data)
{
    setObjectName(QStringLiteral("TSoProgressPage"));
    setWindowTitle(QStringLiteral("项目进度及材料消耗情况"));
    auto* layout = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split);
    tv1 = new ui::CategoryTreeView(split);
    tv1->setObjectName(QStringLiteral("tv1"));
    tv1->setModel(new ui::CategoryTreeModel(tv1));
    tv1->setDragDropMode(QAbstractItemView::NoDragDrop);
    split->addWidget(tv1);
    pages = new QTabWidget(split);
    pages->setObjectName(QStringLiteral("pcProgress"));
    split->addWidget(pages);
    split->setStretchFactor(1, 3);

    tsWip = ProgressPageOf(pages, QStringLiteral("制造加工信息"), QStringLiteral("gridWip"), wip, ProgressWipColumns(),
                           &wipLines, ProgressOperationColumns());
    tsPo = ProgressPageOf(pages, QStringLiteral("采购信息"), QStringLiteral("gridPo"), po, ProgressSupplyColumns(), &poLines,
                          ProgressSupplyLineColumns());
    tsSc = ProgressPageOf(pages, QStringLiteral("外协信息"), QStringLiteral("gridSc"), sc, ProgressSupplyColumns(), &scLines,
                          ProgressSupplyLineColumns());
    tsWipItems = ProgressPageOf(pages, QStringLiteral("制造件材料消耗信息"), QStringLiteral("gridWipItems"), wipItems,
                                ProgressMaterialColumns(), nullptr, {});
    for (ProgressGrid* grid : {&wip, &wipLines, &wipItems, &po, &poLines, &sc, &scLines})
        keepLayout(*grid->grid);

    // The current work order shows its operations and components; an order its lines.
    connect(wip.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // Without a current work order both grids are emptied, so no operations or components of
        // an earlier one remain.
        const QVariant order = wip.current(QStringLiteral("id"));
        guarded([&] {
            wipLines.show(order.isNull() ? db::DataSet() : data_.Operations(order));
            wipItems.show(order.isNull() ? db::DataSet() : data_.WorkOrderComponents(order));
        });
    });
    connect(po.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const QVariant order = po.current(QStringLiteral("id"));
        // The kind comes from the grid, not from the row: SupplyLines needs it beside the id to
        // know which sort of order is meant.
        guarded([&] { poLines.show(order.isNull() ? db::DataSet() : data_.SupplyLines(ProgressKind::Purchased, order)); });
    });
    connect(sc.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const QVariant order = sc.current(QStringLiteral("id"));
        guarded([&] { scLines.show(order.isNull() ? db::DataSet() : data_.SupplyLines(ProgressKind::Subcontracted, order)); });
    });
    // The click signal is used, not the change of the current node, so showLine can make the root
    // current without opening its pages.
    connect(tv1, &QTreeView::clicked, this, &TSoProgressPage::tv1Click);
    showOnly({});
}

// Tells whether the tab is offered at all, not whether it is the one in front.
bool TSoProgressPage::pageShown(QWidget* page) const
{
    return pages->isTabVisible(pages->indexOf(page));
}

// Hides every page not named and brings the first named one to the front: {tsWip, tsWipItems}
// leaves two tabs with tsWip current. An empty list hides all four.
void TSoProgressPage::showOnly(std::initializer_list<QWidget*> shown)
{
    for (QWidget* page : {tsWip, tsPo, tsSc, tsWipItems})
        pages->setTabVisible(pages->indexOf(page), std::find(shown.begin(), shown.end(), page) != shown.end());
    if (shown.size() > 0)
        pages->setCurrentWidget(*shown.begin());
}

// The node is stored first, so its key is the size minus one: the root gets 0, its first component
// 1. Entries are only appended until showLine clears them, which keeps the keys in the tree valid.
void TSoProgressPage::addNode(const QModelIndex& parent, const ProgressNode& node, bool expanded)
{
    nodes_.push_back({node, expanded});
    tv1->categories()->appendNode(parent, {QVariant::fromValue(qlonglong(nodes_.size() - 1)), node.text}, true);
}

// Appends the components under the parent and opens it. The flag firstLevel matters only for an
// item of unknown type: true makes it subcontracted, false purchased. A null key yields no
// components, and the node still counts as expanded.
void TSoProgressPage::addComponents(const QModelIndex& parent, TreeNode& node, bool firstLevel)
{
    node.expanded = true;
    const QVariant key = node.node.bomKey;
    // The node's place may move as nodes are added: take what it needs first.
    for (const ProgressNode& component : data_.ComponentsOf(key, firstLevel))
        addNode(parent, component, false);
    tv1->expand(parent);
}

void TSoProgressPage::showLine(const QVariant& orderLine)
{
    // Set even when null, since tv1Click ignores clicks while there is no line.
    line_ = orderLine;
    nodes_.clear();
    // Nodes are added by the page as they are clicked; the tree reads none itself.
    tv1->categories()->setLoader([](const QVariant&) { return std::vector<ui::CategoryNode>{}; });
    // With the empty loader this removes all the old nodes, whose keys would otherwise point into
    // the vector just cleared.
    tv1->categories()->loadRoots();
    for (ProgressGrid* grid : {&wip, &wipLines, &wipItems, &po, &poLines, &sc, &scLines})
        grid->show(db::DataSet());
    showOnly({});
    if (orderLine.isNull())
        return;
    guarded([&] {
        ProgressNode root;
        // A line that is gone leaves the tree and the pages empty.
        if (!data_.RootOf(orderLine, &root))
            return;
        addNode({}, root, false);
        const QModelIndex rootIndex = tv1->categories()->index(0, 0);
        // The root is opened whatever its kind, so a purchased product shows its components too,
        // while a purchased component below it is not opened.
        addComponents(rootIndex, nodes_.front(), true);
        tv1->setCurrentIndex(rootIndex);
    });
}

void TSoProgressPage::tv1Click(const QModelIndex& index)
{
    const QVariant key = tv1->categories()->keyOf(index);
    // Ignores an index without a key, a key outside nodes_, and any click before a line is shown.
    if (!key.isValid() || key.toLongLong() < 0 || key.toLongLong() >= qlonglong(nodes_.size()) || line_.isNull())
        return;
    const std::size_t at = std::size_t(key.toLongLong());
    const ProgressNode node = nodes_[at].node;
    // The pages are hidden before anything is read, so a failed read does not leave those of the
    // previously clicked node in view.
    showOnly({});
    guarded([&] {
        switch (node.kind) {
        case ProgressKind::Made:
            wip.show(data_.WorkOrders(node, line_));
            // With at least one work order, choosing the first row loads its details; with none
            // there is no row to do so, and the old details must be cleared here.
            if (wip.rows.rowCount() == 0) {
                wipLines.show(db::DataSet());
                wipItems.show(db::DataSet());
            }
            // Both pages appear even when no work order was found, with empty grids.
            showOnly({tsWip, tsWipItems});
            break;
        case ProgressKind::Purchased:
        case ProgressKind::Subcontracted: {
            const bool purchased = node.kind == ProgressKind::Purchased;
            ProgressGrid& orders = purchased ? po : sc;
            orders.show(data_.SupplyOrders(node.kind, node, line_));
            if (orders.rows.rowCount() == 0)
                (purchased ? poLines : scLines).show(db::DataSet());
            showOnly({purchased ? tsPo : tsSc});
            // A bought node is not opened further.
            nodes_[at].expanded = true;
            break;
        }
        }
        // A made node gets its components on the first click only; later clicks just refresh its
        // pages. With nodes 0 to 3 present, opening node 2 with two components appends keys 4 and
        // 5. The root was already expanded by showLine.
        if (!nodes_[at].expanded)
            addComponents(index, nodes_[at], false);
    });
}

} // namespace tarn::sales
