/*
 * Two searches for where an item is used share one form. On the first tab btnPdtFindClick hands
 * the typed code to data_ and loads the tree; a node then chosen goes through currentNodeChanged
 * to ShowOrders, which loads that item's orders, decides which order pages are visible and fills
 * the line grids. On the second tab btnFindInbomClick stores the matching rows in engTop_, which
 * the tree's loader returns as roots, and a click on a node fetches its one parent row. The order
 * grids read the data sets inside data_, so a load there is paired with a reload of the grid over
 * it.
 */
#include "planning/inquiry/Tfrm_ItemSerchPDT.h"
#include "platform/os/Operator.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarn::planning {

namespace {

// Purchase and subcontract orders share these columns because LoadOrders selects the same field
// names from both header tables. A field renamed in one query has to be renamed in the other and
// here.
QList<ui::GridColumn> OrderHeadColumns()
{
    return {Text("PO_CODE", "订单编号"), Text("VENDOR_CODE", "供应商编码"), Text("VENDOR_NAME", "供应商"),
            Text("STATUS_CODE", "状态"), Date("CREATION_DATE", "制单日期")};
}

// Serves the purchase lines and the subcontract lines alike; both line queries return these
// fields.
QList<ui::GridColumn> UsedOrderLineColumns()
{
    return {Text("ITEM_CODE", "物料编码"),         Text("ITEM_NAME", "物料名称"),   Text("UNIT_CODE", "单位"),
            Number("QUANTITY_COMMITTED", "订购数量"), Number("QTY_RECEIVED", "已送货数量"),
            Number("QTY_ACCEPT", "已接收数量"),     Date("POR_RECEIVE_DATE", "计划到货日期")};
}

// The key of a read grid's current row (the first before one is chosen), else null.
QVariant CurrentKey(const ReadGrid& g, db::DataSet& rows, const char* key)
{
    // A negative source row means that no row is current. With three orders and current -1, row
    // becomes 0 and the first order's key is returned; with no orders, 0 >= 0 yields a null
    // QVariant, and the line queries, which compare with =, then find nothing.
    const int current = g.grid->currentSourceRow();
    const int row = current < 0 ? 0 : current;
    return row < 0 || row >= rows.rowCount() ? QVariant() : rows.value(row, QString::fromLatin1(key));
}

} // namespace

// data_ is passed to the base as the data behind tree() and grid(), so the product BOM tree needs
// no connection here; only the engineering tree gets its own.
Tfrm_ItemSerchPDT::Tfrm_ItemSerchPDT(TdmUpdata& dm, QWidget* parent)
    : ui::TreeGridForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm)
{
    setObjectName(QStringLiteral("frm_ItemSerchPDT"));
    setWindowTitle(QStringLiteral("物料供需查询"));
    tree()->setObjectName(QStringLiteral("tv1"));
    grid()->setObjectName(QStringLiteral("GridItem"));
    setColumns({Text("CODE", "物料编码"), Text("NAME", "物料名称"), Text("SPECIFICATION", "规格"),
                Text("UNIT_OF_ISSUE", "单位"), Text("ITEM_SOURCE_TYPE", "来源"), Text("MAP_NO", "图号")});

    // The product BOM page: the search line over the tree and the node's orders.
    auto* pdtPage = new QWidget;
    EditPdtCode = new QLineEdit(pdtPage);
    EditPdtCode->setObjectName(QStringLiteral("EditPdtCode"));
    EditPdtCode->setMaxLength(25);
    btnPdtFind = new QPushButton(QStringLiteral("查找"), pdtPage);
    btnPdtFind->setObjectName(QStringLiteral("btnPdtFind"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("物料编码："), pdtPage));
    top->addWidget(EditPdtCode);
    top->addWidget(btnPdtFind);
    top->addStretch(1);

    // Has to exist before the OrderPage calls below, since each of them adds its tab to it.
    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    // The assignments sit inside the call: OrderPage receives the members themselves, already
    // holding their grids, and the connections below and ShowOrders use the same members later.
    tsPO = OrderPage(Grid2 = NewReadGrid(*this, this, QStringLiteral("Grid2"), data_.Purchases(), OrderHeadColumns()),
                     GridPOLines = NewReadGrid(*this, this, QStringLiteral("GridPOLines"), data_.PurchaseLines(), UsedOrderLineColumns()),
                     QStringLiteral("已经确认的采购信息"));
    tsWIP = OrderPage(GridWip = NewReadGrid(*this, this, QStringLiteral("GridWip"), data_.WorkOrders(),
                                            {Text("WIP_CODE", "任务令号"), Text("INV_ITEN_CODE", "物料编码"),
                                             Text("INV_ITEM_NAME", "物料名称"), Text("CUR_State", "状态"),
                                             Number("PLAN_POR", "计划数量"), Number("QTY_RECEIVED", "已入库数量"),
                                             Date("DATE_PLAN_END", "计划完工")}),
                      GridWipLines = NewReadGrid(*this, this, QStringLiteral("GridWipLines"), data_.Operations(),
                                                 {Number("TECH_SN_NUM", "工序号"), Text("TechCODE", "工序编码"),
                                                  Text("TechNAME", "工序名称"), Number("QTY_PLAN", "计划数量"),
                                                  Number("QTY_CHECK_PASSED", "合格数量"), Date("DATE_PLAN_END", "计划完工")}),
                      QStringLiteral("WIP制造信息"));
    tsSC = OrderPage(Grid4 = NewReadGrid(*this, this, QStringLiteral("Grid4"), data_.Subcontracts(), OrderHeadColumns()),
                     GridSCLines = NewReadGrid(*this, this, QStringLiteral("GridSCLines"), data_.SubcontractLines(),
                                               UsedOrderLineColumns()),
                     QStringLiteral("外协信息"));
    tsSO = OrderPage(GridSO = NewReadGrid(*this, this, QStringLiteral("GridSO"), data_.SalesOrders(),
                                          {Text("ORDER_CODE", "订单编号"), Text("CUSTOMER_CODE", "客户编码"),
                                           Text("CUSTOMER_NAME", "客户名称"), Text("CURRENT_STATE", "状态"),
                                           Date("DATE_ORDERED", "下单日期")}),
                     GridSOLines = NewReadGrid(*this, this, QStringLiteral("GridSOLines"), data_.SalesLines(),
                                               {Text("INV_ITEM_CODE", "物料编码"), Text("INV_ITEM_NAME", "物料名称"),
                                                Text("UNIT_CODE", "单位"), Number("ORDER_QUANTITY", "订购数量"),
                                                Number("CANCELLED_QUANTITY", "取消数量"), Number("SHIPPED_QUANTITY", "已发数量"),
                                                Date("REQUESTED_DATE_CUR", "要求交货日期")}),
                     QStringLiteral("涉及的未完成销售订单"));
    // No item is chosen yet, so no order page applies. The pages are hidden rather than removed,
    // which keeps indexOf able to find them when ShowOrders needs them.
    for (QWidget* page : {tsPO, tsWIP, tsSC, tsSO})
        PageControl2->setTabVisible(PageControl2->indexOf(page), false);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(grid(), 1);
    contentLayout->addWidget(PageControl2, 4);
    setContentWidget(content);

    // The base's splitter leaves the form's own layout and becomes the body of the first tab,
    // under the search line; PageControl1 is then added to the form's layout.
    layout()->removeWidget(splitter());
    auto* pdtLayout = new QVBoxLayout(pdtPage);
    pdtLayout->addLayout(top);
    pdtLayout->addWidget(splitter(), 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(pdtPage, QStringLiteral("产品BOM及在途信息"));
    PageControl1->addTab(EngineeringPage(), QStringLiteral("工程BOM中的使用"));
    layout()->addWidget(PageControl1);
    PageControl1->setCurrentIndex(0);
    resize(1100, 700);

    connect(btnPdtFind, &QPushButton::clicked, this, &Tfrm_ItemSerchPDT::btnPdtFindClick);
    connect(EditPdtCode, &QLineEdit::returnPressed, this, &Tfrm_ItemSerchPDT::btnPdtFindClick);
    // The lines follow the chosen order of each kind.
    const auto follow = [this](const ReadGrid& head, const std::function<void()>& load) {
        // load is captured by value, since the function object passed in is gone by the time the
        // signal fires. currentRowChanged stays quiet while the cell moves within a row, so the
        // lines are not read again for each column.
        connect(head.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, load] { guarded(load); });
    };
    // CurrentKey runs when the signal arrives, and by then the selection model already holds the
    // new row. The sales orders are asked for "ID" in capitals, as their query spells it.
    follow(Grid2, [this] { data_.LoadPurchaseLines(CurrentKey(Grid2, data_.Purchases(), "id")); GridPOLines.reload(); });
    follow(GridWip, [this] { data_.LoadOperations(CurrentKey(GridWip, data_.WorkOrders(), "id")); GridWipLines.reload(); });
    follow(Grid4, [this] { data_.LoadSubcontractLines(CurrentKey(Grid4, data_.Subcontracts(), "id")); GridSCLines.reload(); });
    follow(GridSO, [this] { data_.LoadSalesLines(CurrentKey(GridSO, data_.SalesOrders(), "ID")); GridSOLines.reload(); });
    // These two grids have the STATUS_CODE column that OrderCellChanged looks for. The hint
    // depends on the column, so currentChanged is used here and not currentRowChanged.
    for (ReadGrid* g : {&Grid2, &Grid4}) {
        ui::GridView* view = g->grid;
        ui::DataSetModel* model = g->model;
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, view, model](const QModelIndex& current) {
                    // An invalid index gives an empty field, which clears the hint.
                    OrderCellChanged(view, current.isValid() ? model->columns().value(current.column()).field : QString());
                });
    }
}

// Stacks the orders over their lines and returns the splitter, because the tab is later found
// again through PageControl2->indexOf of that widget.
QWidget* Tfrm_ItemSerchPDT::OrderPage(ReadGrid& head, ReadGrid& lines, const QString& caption)
{
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(head.grid);
    split->addWidget(lines.grid);
    PageControl2->addTab(split, caption);
    return split;
}

// Builds the second tab. Its tree is filled only through the loader set here: loadRoots in
// btnFindInbomClick asks with a null key, loadChildren in tvEngBomClick with the key of the
// clicked node.
QWidget* Tfrm_ItemSerchPDT::EngineeringPage()
{
    auto* page = new QWidget;
    edtItemCode = new QLineEdit(page);
    edtItemCode->setObjectName(QStringLiteral("edtItemCode"));
    edtItemCode->setMaxLength(25);
    btnFindInbom = new QPushButton(QStringLiteral("查找"), page);
    btnFindInbom->setObjectName(QStringLiteral("btnFindInbom"));
    BitBtn2 = new QPushButton(QStringLiteral("退出"), page);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("物料编码："), page));
    top->addWidget(edtItemCode);
    top->addWidget(btnFindInbom);
    top->addStretch(1);
    top->addWidget(BitBtn2);

    engModel = new ui::CategoryTreeModel(page);
    engModel->setLoader([this](const QVariant& key) {
        std::vector<TWhereUsedData::EngNode> nodes;
        // The roots were found beforehand by EngRows. For other keys the loader can return nothing
        // but nodes, so a missing parent row is reported through engMissing_, which tvEngBomClick
        // reads after the load.
        if (key.isNull())
            nodes = engTop_;
        else
            engMissing_ = !data_.ParentOf(key, nodes);
        std::vector<ui::CategoryNode> out;
        for (const auto& n : nodes)
            out.push_back({n.key, n.text});
        return out;
    });
    tvEngBom = new QTreeView(page);
    tvEngBom->setObjectName(QStringLiteral("tvEngBom"));
    tvEngBom->setHeaderHidden(true);
    tvEngBom->setModel(engModel);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(tvEngBom, 1);
    connect(btnFindInbom, &QPushButton::clicked, this, &Tfrm_ItemSerchPDT::btnFindInbomClick);
    connect(edtItemCode, &QLineEdit::returnPressed, this, &Tfrm_ItemSerchPDT::btnFindInbomClick);
    connect(tvEngBom, &QTreeView::clicked, this, &Tfrm_ItemSerchPDT::tvEngBomClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    return page;
}

// Start sets the root and answers with a message key, empty when there is nothing to say; loadTree
// then builds the tree from that root and its result is returned. When guarded reports a failure,
// refused is not looked at.
bool Tfrm_ItemSerchPDT::btnPdtFindClick()
{
    QString refused;
    if (!guarded([&] { refused = data_.Start(EditPdtCode->text()); }))
        return false;
    if (!refused.isEmpty()) {
        op().showMessage(dm_.GetMsg(QString::fromLatin1(Section), refused));
        if (refused != QLatin1String("MSG03"))   // an item used nowhere is still shown alone
            return false;
    }
    return loadTree();
}

// The base handles the node first and the orders follow. A key that data_ does not know gives item
// 0, for which ShowOrders hides all four pages.
void Tfrm_ItemSerchPDT::currentNodeChanged(const QModelIndex& current, const QModelIndex& previous)
{
    ui::TreeGridForm::currentNodeChanged(current, previous);
    ShowOrders(data_.ItemOf(treeModel()->keyOf(current)));
}

// Picks at most one page by source type and adds the sales page when there are open sales orders.
// For a PO item with one such order, tsPO and tsSO are visible and tsPO is in front; an item of
// another source type gets the sales page at most.
void Tfrm_ItemSerchPDT::ShowOrders(int itemId)
{
    // Hidden before anything is loaded, so that no page of the previous node is left standing when
    // there is no item or a load below fails.
    for (QWidget* page : {tsPO, tsWIP, tsSC, tsSO})
        PageControl2->setTabVisible(PageControl2->indexOf(page), false);
    if (itemId <= 0)
        return;
    guarded([&] {
        const QString type = data_.SourceTypeOf(itemId);
        // Refills only the set of this source type and the sales orders. The other sets may still
        // hold an earlier item's rows, so their pages have to stay hidden.
        data_.LoadOrders(itemId, type);
        QWidget* shown = type == QLatin1String("PO") ? tsPO : type == QLatin1String("WIP") ? tsWIP
                                                          : type == QLatin1String("SC")  ? tsSC
                                                                                        : nullptr;
        if (shown)
            PageControl2->setTabVisible(PageControl2->indexOf(shown), true);
        if (data_.SalesOrders().rowCount() > 0)
            PageControl2->setTabVisible(PageControl2->indexOf(tsSO), true);
        if (shown)
            PageControl2->setCurrentWidget(shown);
    });
    // The heads are reloaded before their keys are read, so CurrentKey works on grids that show
    // the new rows. This also runs after a failed load, so that the grids match whatever the sets
    // now hold.
    for (const ReadGrid* g : {&Grid2, &GridWip, &Grid4, &GridSO})
        g->reload();
    // The lines of the first order of each kind.
    guarded([&] {
        data_.LoadPurchaseLines(CurrentKey(Grid2, data_.Purchases(), "id"));
        data_.LoadOperations(CurrentKey(GridWip, data_.WorkOrders(), "id"));
        data_.LoadSubcontractLines(CurrentKey(Grid4, data_.Subcontracts(), "id"));
        data_.LoadSalesLines(CurrentKey(GridSO, data_.SalesOrders(), "ID"));
    });
    for (const ReadGrid* g : {&GridPOLines, &GridWipLines, &GridSCLines, &GridSOLines})
        g->reload();
}

// On the STATUS_CODE column the tooltip takes a message text, from one section for Grid2 and from
// another for the other grid. On other columns hint stays empty, which removes the tooltip.
void Tfrm_ItemSerchPDT::OrderCellChanged(ui::GridView* grid, const QString& field)
{
    QString hint;
    if (field.compare(QLatin1String("STATUS_CODE"), Qt::CaseInsensitive) == 0)
        hint = grid == Grid2.grid ? dm_.GetMsg(QStringLiteral("frmPO_Prepare"), QStringLiteral("MSG04"))
                                  : dm_.GetMsg(QStringLiteral("frmPlan_Poqry"), QStringLiteral("MSG05"));
    grid->setToolTip(hint);
}

// EngRows has to fill engTop_ before loadRoots, which reads it back through the loader. On a
// refusal the tree is emptied before the message appears, so that no earlier result stands behind
// it.
bool Tfrm_ItemSerchPDT::btnFindInbomClick()
{
    QString refused;
    if (!guarded([&] { refused = data_.EngRows(edtItemCode->text(), engTop_); }))
        return false;
    if (!refused.isEmpty()) {
        engTop_.clear();
        guarded([&] { engModel->loadRoots(); });
        op().showMessage(dm_.GetMsg(QString::fromLatin1(Section), refused));
        return false;
    }
    return guarded([&] { engModel->loadRoots(); });
}

// Climbs one step: the loader puts the parent row below the clicked node, so the tree grows
// upwards through the BOM. A node already loaded is skipped and not queried again.
void Tfrm_ItemSerchPDT::tvEngBomClick(const QModelIndex& index)
{
    if (!index.isValid() || engModel->isLoaded(index))
        return;
    // Reset before the load because an earlier click may have left it true; the loader sets it
    // while loadChildren runs.
    engMissing_ = false;
    if (!guarded([&] { engModel->loadChildren(index); }))
        return;
    tvEngBom->expand(index);
    if (engMissing_)
        op().showMessage(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG05")));
}

} // namespace tarn::planning
