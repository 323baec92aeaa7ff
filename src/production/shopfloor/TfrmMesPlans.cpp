/*
 * Builds three read-only planning windows whose grids are filled from DayPlan and EquipWorkList.
 * Data flows one way: the date boxes and filters go into a read, its rows into a RowsGrid, and a
 * change of current row there triggers the dependent read of lines, tickets, records or a picture.
 * Since an empty result may raise no row change, the handlers also call the dependent step
 * themselves after filling a grid. Reads run inside guarded(), whose false result means the step
 * failed.
 */
#include "production/shopfloor/TfrmMesPlans.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureBox.h"
#include "production/shopfloor/ShopFloorGrid.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::production {

namespace {

using shopfloor::RowsGrid;
using ui::GridColumn;

QPushButton* PlanButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// Only the visible columns are named. The order's id is not among them, yet followOrder can read
// it, because RowsGrid keeps the other fields that the rows carry.
QList<GridColumn> OrderColumns()
{
    return {GridColumn::text(QStringLiteral("CUR_State"), QStringLiteral("状态")),
            GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
            GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
            GridColumn::number(QStringLiteral("POR"), QStringLiteral("MRP分解")),
            GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("调整后")),
            GridColumn::number(QStringLiteral("CanOutQty"), QStringLiteral("库存可齐套")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成")),
            GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("工程说明"))};
}

// Shared by the line grids of the day plan, the equipment work list and the summary. The summary
// inserts two columns at fixed positions behind the first two, so reordering the start of this
// list shifts them.
QList<GridColumn> LineColumns()
{
    return {GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
            GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码")),
            GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备名称")),
            GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
            GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
            GridColumn::text(QStringLiteral("TechUNIT"), QStringLiteral("单位")),
            GridColumn::text(QStringLiteral("WIP_TECH_CODE"), QStringLiteral("制程号")),
            GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数量")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_END_BOM"), QStringLiteral("MRP要求完成")),
            GridColumn::number(QStringLiteral("TIME_NEED_IN_HOUR"), QStringLiteral("设备加工工时")),
            GridColumn::number(QStringLiteral("TechUnitPrice"), QStringLiteral("加工单价")),
            GridColumn::text(QStringLiteral("CUR_State"), QStringLiteral("状态")),
            GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明")),
            GridColumn::number(QStringLiteral("ItemPriceUnit"), QStringLiteral("单件加工价")),
            GridColumn::number(QStringLiteral("ItemPriceAll"), QStringLiteral("总加工价"))};
}

// Runs `changed` whenever another row of the grid becomes current.
void OnRowChange(RowsGrid* grid, QObject* context, std::function<void()> changed)
{
    // This ties the callback to the selection model the view has now. RowsGrid sets the source
    // model in its constructor, so the grid must exist first; giving the view another model later
    // would leave the callback on the old selection. The connection ends when `context` is
    // destroyed.
    QObject::connect(grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, context,
                     [changed = std::move(changed)] { changed(); });
}

// Puts a caption above a widget. Adding `content` to the layout makes the box its parent, and the
// stretch of 1 gives it the spare height.
QWidget* Titled(QWidget* parent, const QString& caption, QWidget* content)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, box));
    layout->addWidget(content, 1);
    return box;
}

} // namespace

// --- Day plan -------------------------------------------------------------------------------

TfrmMes_DayPlan::TfrmMes_DayPlan(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), plan_(dm)
{
    setObjectName(QString::fromLatin1(Section));
    setWindowTitle(QStringLiteral("生产日计划"));
    resize(1100, 650);
    // Both boxes start on the same day, so the first query covers a single day unless the user
    // widens it.
    const QDate today = dm.Today().date();
    dtpBegin = shopfloor::DateBox(QStringLiteral("dtpBegin"), today, QStringLiteral("开始日期"), this);
    dtpEnd = shopfloor::DateBox(QStringLiteral("dtpEnd"), today, QStringLiteral("结束日期"), this);
    edtItem = new QLineEdit(this);
    edtItem->setObjectName(QStringLiteral("edtItem"));
    edtItem->setToolTip(QStringLiteral("输入产品物料编码的一部分"));
    auto* btnQry = PlanButton(QStringLiteral("btnQry"), QStringLiteral("查询"), this);
    auto* btnOut = PlanButton(QStringLiteral("btnOut"), QStringLiteral("输出"), this);
    auto* btnExit = PlanButton(QStringLiteral("btnExit"), QStringLiteral("返回"), this);
    connect(btnQry, &QPushButton::clicked, this, &TfrmMes_DayPlan::btnQryClick);
    connect(btnOut, &QPushButton::clicked, this, &TfrmMes_DayPlan::btnOutClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    auto* bar = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(dtpBegin), static_cast<QWidget*>(dtpEnd)})
        bar->addWidget(w);
    bar->addWidget(new QLabel(QStringLiteral("产品编码："), this));
    bar->addWidget(edtItem);
    for (QWidget* w : {btnQry, btnOut, btnExit})
        bar->addWidget(w);
    bar->addStretch(1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    newOrders = new RowsGrid(this, QStringLiteral("gridNewOrders"), OrderColumns());
    newOrderLines = new RowsGrid(this, QStringLiteral("gridNewOrderLines"), LineColumns());
    newWork = new RowsGrid(this, QStringLiteral("gridNewWork"), LineColumns());
    orders = new RowsGrid(this, QStringLiteral("gridOrders"), OrderColumns());
    orderLines = new RowsGrid(this, QStringLiteral("gridOrderLines"), LineColumns());
    work = new RowsGrid(this, QStringLiteral("gridWork"), LineColumns());
    const QList<QPair<RowsGrid*, QString>> pages{{newOrders, QStringLiteral("新增任务令")},
                                                 {newOrderLines, QStringLiteral("新增任务令工作明细")},
                                                 {newWork, QStringLiteral("新增全部工作")},
                                                 {orders, QStringLiteral("在制任务令")},
                                                 {orderLines, QStringLiteral("在制任务令工作明细")},
                                                 {work, QStringLiteral("在制工作全部")}};
    // The view itself is the tab page, which lets btnOutClick cast the current page back to a grid
    // and use the tab caption as the title.
    for (const auto& [grid, caption] : pages) {
        PageControl1->addTab(grid->view(), caption);
        keepLayout(*grid->view());
    }
    for (RowsGrid* list : {newOrders, orders})
        list->setFieldColour(QStringLiteral("CanOutQty"), QColor(Qt::blue));
    // The last argument picks the line order: false for the new orders, true (by step number) for
    // those in production. btnQryClick repeats the same pairs, so change both places together.
    OnRowChange(newOrders, this, [this] { followOrder(newOrders, newOrderLines, false); });
    OnRowChange(orders, this, [this] { followOrder(orders, orderLines, true); });
    // The state column of the orders in production explains its codes.
    const int state = orders->model()->columnOf(QStringLiteral("CUR_State"));
    // Fetched once and captured by value, so moving through the grid needs no further lookup.
    const QString stateHint = dm.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
    // currentChanged is used rather than currentRowChanged because the hint depends on the column
    // too. The index belongs to the proxy the view shows, so it is mapped to the source before its
    // column is compared with `state`, which is a source column number. Leaving the column clears
    // the tooltip.
    connect(orders->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, state, stateHint](const QModelIndex& current) {
                orders->view()->setToolTip(current.isValid() && orders->view()->proxy()->mapToSource(current).column() == state
                                               ? stateHint
                                               : QString());
            });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(PageControl1, 1);
}

TfrmMes_DayPlan::~TfrmMes_DayPlan() = default;

// The two "new" lists use both dates, the two "in production" lists only the end date. The reads
// share one guarded block: if one throws, the grids after it keep their previous rows.
void TfrmMes_DayPlan::btnQryClick()
{
    const QDate begin = dtpBegin->date();
    const QDate end = dtpEnd->date();
    const QString item = edtItem->text().trimmed();
    guarded([&] {
        newOrders->show(plan_.NewOrders(begin, end, item));
        newWork->show(plan_.NewWork(begin, end, item));
        orders->show(plan_.OrdersInProduction(end, item));
        work->show(plan_.WorkInProduction(end, item));
    });
    // Called directly because a result may raise no row change, for example an empty one;
    // followOrder then clears the lines of the order shown before.
    followOrder(newOrders, newOrderLines, false);
    followOrder(orders, orderLines, true);
}

// Fills `lines` with the operations of the current order in `list`. It serves both the row signal
// and the end of a query, so it must cope with a list that has no current row.
void TfrmMes_DayPlan::followOrder(RowsGrid* list, RowsGrid* lines, bool bySnNum)
{
    const int row = list->current();
    if (row < 0) {
        lines->clear();
        return;
    }
    // A missing or non-numeric id turns into 0 here, and the lines are then read for order 0.
    const int wip = list->value(row, QStringLiteral("id")).toInt();
    guarded([&] { lines->show(plan_.OrderLines(wip, bySnNum)); });
}

void TfrmMes_DayPlan::btnOutClick()
{
    // Exports the visible tab only. The cast gives null when there is no current page, and nothing
    // is exported then.
    if (auto* grid = qobject_cast<ui::GridView*>(PageControl1->currentWidget()))
        exportGrid(*grid, PageControl1->tabText(PageControl1->currentIndex()));
}

// --- Work list of one equipment --------------------------------------------------------------

TfrmMes_EquipDayWork::TfrmMes_EquipDayWork(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), list_(dm), picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QString::fromLatin1(Section));
    setWindowTitle(QStringLiteral("设备工作清单"));
    resize(1100, 650);
    const QDate today = dm.Today().date();
    dtpBegin = shopfloor::DateBox(QStringLiteral("dtpBegin"), today, QStringLiteral("1.选择开始日期"), this);
    dtpEnd = shopfloor::DateBox(QStringLiteral("dtpEnd"), today, QStringLiteral("1.选择结束日期"), this);
    cbbEquip = new QComboBox(this);
    cbbEquip->setObjectName(QStringLiteral("cbbEquip"));
    cbbEquip->setToolTip(QStringLiteral("2.请选择设备"));
    cbbEquip->setMinimumWidth(180);
    auto* btnQry = PlanButton(QStringLiteral("btnQry"), QStringLiteral("查询"), this);
    auto* btnOut = PlanButton(QStringLiteral("btnOut"), QStringLiteral("输出"), this);
    auto* btnExit = PlanButton(QStringLiteral("btnExit"), QStringLiteral("返回"), this);
    btnPrint = PlanButton(QStringLiteral("btnPrint"), QStringLiteral("打印"), this);
    btnDesign = PlanButton(QStringLiteral("btnDesign"), QStringLiteral("修改报表格式"), this);
    // compare() returns 0 for equal texts, so "admin" and "ADMIN" both match. That user may change
    // the report layout even without the print right.
    const bool admin = dm.GlobalParams().GetUserName().compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) == 0;
    btnDesign->setEnabled(rights().canPrint || admin);
    connect(btnQry, &QPushButton::clicked, this, &TfrmMes_EquipDayWork::btnQryClick);
    connect(btnOut, &QPushButton::clicked, this, &TfrmMes_EquipDayWork::btnOutClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmMes_EquipDayWork::btnPrintClick);
    connect(btnDesign, &QPushButton::clicked, this, &TfrmMes_EquipDayWork::btnDesignClick);
    // The bar wraps in a narrow window instead of pushing 返回 past its edge.
    auto* bar = new ui::FlowLayout;
    bar->addWidget(dtpBegin);
    bar->addWidget(dtpEnd);
    bar->addWidget(new QLabel(QStringLiteral("设备："), this));
    bar->addWidget(cbbEquip);
    for (QWidget* w : {btnQry, btnOut, btnPrint, btnDesign, btnExit})
        bar->addWidget(w);
    bar->addStretch(1);

    lines = new RowsGrid(this, QStringLiteral("gridLines"), LineColumns());
    keepLayout(*lines->view());
    imgTech = new ui::PictureBox(this);
    imgTech->setObjectName(QStringLiteral("imgTech"));
    imgTech->setMinimumWidth(240);
    // PictureBox double clicks are handled in this form's eventFilter, not in a slot.
    imgTech->installEventFilter(this);
    // Ties the box to the holder once; afterwards showPicture only fills or clears the holder and
    // does not touch the box.
    BindPicture(*picture_, *imgTech);
    auto* split = new QSplitter(this);
    split->addWidget(lines->view());
    split->addWidget(imgTech);
    // Spare width is shared 3 to 1, so of 400 extra pixels the grid takes about 300 and the
    // picture about 100.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    guarded([this] { cbbEquip->addItems(list_.Equipment()); });
    // Adding items to an empty combo box selects the first one. Resetting to -1 leaves the text
    // empty, so the user has to choose the equipment. The handler below is connected afterwards,
    // so filling the box does not run it.
    cbbEquip->setCurrentIndex(-1);
    // Another equipment closes the list.
    connect(cbbEquip, &QComboBox::currentTextChanged, this, [this] {
        // Clearing listed_ along with the grid matters for printing: PrintRows answers
        // NothingListed for an empty list, so the report cannot be printed for newly chosen
        // equipment before it has been queried.
        listed_.clear();
        lines->clear();
    });
    OnRowChange(lines, this, [this] { showPicture(); });
}

// Defined in this file, where TPictureHolder is a complete type, as the unique_ptr needs in order
// to delete it.
TfrmMes_EquipDayWork::~TfrmMes_EquipDayWork() = default;

// Returns true only when the list was shown. A failed read or missing equipment leaves the grid
// and listed_ as they were; any other result is shown, even if it holds no rows.
bool TfrmMes_EquipDayWork::btnQryClick()
{
    QList<QVariantMap> rows;
    EquipWorkList::Read read = EquipWorkList::Read::Listed;
    if (!guarded([&] { read = list_.Lines(cbbEquip->currentText(), dtpBegin->date(), dtpEnd->date(), rows); }))
        return false;
    if (read == EquipWorkList::Read::NoEquipment) {
        op().showMessage(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")));
        return false;
    }
    // Kept for btnPrintClick, which passes it on as evidence that something is listed. It has to
    // change together with the grid.
    listed_ = rows;
    lines->show(rows);
    // Needed for an empty list, where no row becomes current and the previous operation's picture
    // would otherwise stay.
    showPicture();
    return true;
}

// Printing does its own read, since the print rows carry the customer and leave out orders without
// a sales-order line; listed_ is handed over for the check that a list is open. Returns true once
// the report has been handed to the shell.
bool TfrmMes_EquipDayWork::btnPrintClick()
{
    QList<QVariantMap> rows;
    EquipWorkList::Read read = EquipWorkList::Read::Listed;
    if (!guarded([&] { read = list_.PrintRows(cbbEquip->currentText(), dtpBegin->date(), dtpEnd->date(), listed_, rows); }))
        return false;
    if (read != EquipWorkList::Read::Listed) {
        // MSG01 is shared with btnQryClick for missing equipment; MSG02 answers a print without an
        // open list.
        op().showMessage(dm_.GetMsg(QString::fromLatin1(Section),
                                    read == EquipWorkList::Read::NoEquipment ? QStringLiteral("MSG01") : QStringLiteral("MSG02")));
        return false;
    }
    // No fields are named, so the report gets the keys of the first row, in lower case, as its
    // columns. Renaming a field in the query therefore also affects the report layout.
    dm_.Shell().ShowReport(shopfloor::ToDataSet(rows), QString::fromLatin1(EquipWorkList::ReportFile), ShellServices::BandReport);
    return true;
}

void TfrmMes_EquipDayWork::btnDesignClick()
{
    // Opens the same report file that btnPrintClick prints, so the two must keep using one
    // constant.
    dm_.Shell().DesignReport(QString::fromLatin1(EquipWorkList::ReportFile), ShellServices::BandReport);
}

void TfrmMes_EquipDayWork::btnOutClick()
{
    exportGrid(*lines->view(), windowTitle());
}

void TfrmMes_EquipDayWork::showPicture()
{
    // With no current row, current() is -1, value() returns an invalid QVariant and toInt() makes
    // it 0. LoadOperationPicture treats ids of 0 or less as "no picture" and clears the holder.
    const int tech = lines->value(lines->current(), QStringLiteral("PdtTechID")).toInt();
    guarded([&] { shopfloor::LoadOperationPicture(dm_, tech, *picture_); });
}

// Watches the picture box for double clicks and opens the picture externally, passing the print
// right along. The event is consumed even if the holder is empty; events that are not a double
// click on the box go on to the base class.
bool TfrmMes_EquipDayWork::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgTech && event->type() == QEvent::MouseButtonDblClick) {
        if (!picture_->IsEmpty())
            guarded([&] { dm_.OpenImageExternally(*picture_, rights().canPrint); });
        return true;
    }
    return ui::KitForm::eventFilter(watched, event);
}

// --- Equipment work arrangement ----------------------------------------------------------------

Tfrm_WIPEPMTECH::Tfrm_WIPEPMTECH(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), list_(dm), techPicture_(std::make_unique<TPictureHolder>()),
      itemPicture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("frm_WIPEPMTECH"));
    setWindowTitle(QStringLiteral("设备工作安排"));
    resize(1100, 700);
    const QDate today = dm.Today().date();
    // The window opens on the period from 60 to 50 days back, 11 days counting both ends. The
    // constructor connects nothing to the date boxes: new dates take effect at the next equipment
    // change or the next switch to the summary tab.
    dtpBegin = shopfloor::DateBox(QStringLiteral("dtpBegin"), today.addDays(-60), QString(), this);
    dtpEnd = shopfloor::DateBox(QStringLiteral("dtpEnd"), today.addDays(-50), QString(), this);
    auto* btnOut = PlanButton(QStringLiteral("btnOut"), QStringLiteral("输出"), this);
    auto* btnExit = PlanButton(QStringLiteral("btnExit"), QStringLiteral("返回"), this);
    connect(btnOut, &QPushButton::clicked, this, &Tfrm_WIPEPMTECH::btnOutClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("开始： "), this));
    bar->addWidget(dtpBegin);
    bar->addWidget(new QLabel(QStringLiteral("结束： "), this));
    bar->addWidget(dtpEnd);
    bar->addWidget(btnOut);
    bar->addWidget(btnExit);
    bar->addStretch(1);

    equipment = new RowsGrid(this, QStringLiteral("gridEquipment"),
                             {GridColumn::text(QStringLiteral("CODE"), QStringLiteral("设备编码")),
                              GridColumn::text(QStringLiteral("NAME"), QStringLiteral("设备名称")),
                              GridColumn::text(QStringLiteral("Use_State"), QStringLiteral("状态")),
                              GridColumn::text(QStringLiteral("PRODUCT_LINE_CODE"), QStringLiteral("生产线")),
                              GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"))});
    tickets = new RowsGrid(this, QStringLiteral("gridTickets"),
                           {GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
                            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
                            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                            GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                            GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                            GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                            GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数量")),
                            GridColumn::number(QStringLiteral("QTY_ACTUAL_Schedule"), QStringLiteral("安排数量")),
                            GridColumn::number(QStringLiteral("SingleNeedMinite"), QStringLiteral("单件(分)")),
                            GridColumn::number(QStringLiteral("TechFlowMinite"), QStringLiteral("准备(分)")),
                            GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
                            GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成")),
                            GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"))});
    records = new RowsGrid(this, QStringLiteral("gridRecords"),
                           {GridColumn::text(QStringLiteral("OperatorManCode"), QStringLiteral("人员编码")),
                            GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("人员名称")),
                            GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完成数量")),
                            GridColumn::number(QStringLiteral("QTY_SEND_CHECK"), QStringLiteral("送检数量")),
                            GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格数量")),
                            GridColumn::number(QStringLiteral("QtyChkErr"), QStringLiteral("来料不良")),
                            GridColumn::number(QStringLiteral("QtyChkErrSelf"), QStringLiteral("加工不良")),
                            GridColumn::number(QStringLiteral("ActUsedHour"), QStringLiteral("实用工时"))});
    QList<GridColumn> summaryColumns = LineColumns();
    // Equip_CODE stands at index 2 in LineColumns. Inserting at 2 moves it to 3, and inserting at
    // 3 moves it to 4, so the specification and drawing number follow the product name in this
    // order.
    summaryColumns.insert(2, GridColumn::text(QStringLiteral("WipSpecification"), QStringLiteral("规格")));
    summaryColumns.insert(3, GridColumn::text(QStringLiteral("WipMapNo"), QStringLiteral("图号")));
    summaryColumns << GridColumn::number(QStringLiteral("SOURCE_LINE_id"), QStringLiteral("定单行号"), false, true)
                   << GridColumn::number(QStringLiteral("endQty"), QStringLiteral("已完成数量"));
    summary = new RowsGrid(this, QStringLiteral("gridSummary"), summaryColumns);
    for (RowsGrid* grid : {equipment, tickets, records, summary})
        keepLayout(*grid->view());

    imgTech = new ui::PictureBox(this);
    imgTech->setObjectName(QStringLiteral("imgTech"));
    imgItem = new ui::PictureBox(this);
    imgItem->setObjectName(QStringLiteral("imgItem"));
    BindPicture(*techPicture_, *imgTech);
    BindPicture(*itemPicture_, *imgItem);
    for (ui::PictureBox* box : {imgTech, imgItem})
        box->installEventFilter(this);
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->addTab(records->view(), QStringLiteral("工作安排"));
    PageControl2->addTab(imgTech, QStringLiteral("工艺加工图"));
    PageControl2->addTab(imgItem, QStringLiteral("加工件图片"));

    auto* arrangement = new QSplitter(Qt::Vertical, this);
    auto* top = new QSplitter(arrangement);
    top->addWidget(Titled(top, QStringLiteral("设备"), equipment->view()));
    top->addWidget(Titled(top, QStringLiteral("工作票"), tickets->view()));
    top->setStretchFactor(1, 2);
    arrangement->addWidget(top);
    arrangement->addWidget(PageControl2);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // These two pages are recognised by position: the handler below tests for page 1 and
    // btnOutClick for index 0. Adding a tab in front or swapping them means changing both tests.
    PageControl1->addTab(arrangement, QStringLiteral("设备工作安排"));
    PageControl1->addTab(summary->view(), QStringLiteral("所有工作汇总"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(PageControl1, 1);

    OnRowChange(equipment, this, [this] { equipmentChanged(); });
    OnRowChange(tickets, this, [this] { ticketChanged(); });
    // Connected only after the tabs exist, because adding the first tab to an empty QTabWidget
    // already emits currentChanged.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] { showPicture(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            showSummary();
    });
    guarded([this] { equipment->show(list_.AllEquipment()); });
    // Runs the chain once by hand, so tickets, records and picture also start out in step when
    // there is no equipment or its read failed.
    equipmentChanged();
}

Tfrm_WIPEPMTECH::~Tfrm_WIPEPMTECH() = default;

// First link of the chain equipment, tickets, records, picture. It reads the date boxes at the
// moment of the call, which is how a changed period reaches the tickets.
void Tfrm_WIPEPMTECH::equipmentChanged()
{
    const int row = equipment->current();
    if (row < 0) {
        tickets->clear();
    } else {
        const QString code = equipment->value(row, QStringLiteral("CODE")).toString();
        guarded([&] { tickets->show(list_.Tickets(code, dtpBegin->date(), dtpEnd->date())); });
    }
    // Filling the tickets may already have run this through the row signal, but an empty or failed
    // read may not. The step only reads and displays, so a second run just repeats the result.
    ticketChanged();
}

// Shows the records of the current ticket line, or none, and then moves the picture along with it.
void Tfrm_WIPEPMTECH::ticketChanged()
{
    const int row = tickets->current();
    if (row < 0)
        records->clear();
    else
        guarded([&] { records->show(list_.Records(tickets->value(row, QStringLiteral("id")).toInt())); });
    showPicture();
}

// Loads a picture only for the tab in front; while the records tab is in front it does nothing. A
// hidden picture may therefore belong to an earlier ticket until its tab is opened, when
// currentChanged calls this again.
void Tfrm_WIPEPMTECH::showPicture()
{
    const int row = tickets->current();
    if (PageControl2->currentWidget() == imgItem) {
        const int item = tickets->value(row, QStringLiteral("INV_ITEM_ID")).toInt();
        // Covers both a ticket without an item and no current ticket, where row -1 yields 0.
        // Clearing keeps the previous item's picture from staying on screen.
        if (item <= 0) {
            itemPicture_->Clear();
            return;
        }
        // Item pictures are loaded by the item id itself, whereas operation pictures first need
        // their image id looked up in LoadOperationPicture.
        guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("itemImage"), *itemPicture_, item); });
    } else if (PageControl2->currentWidget() == imgTech) {
        const int tech = tickets->value(row, QStringLiteral("PdtTechID")).toInt();
        guarded([&] { shopfloor::LoadOperationPicture(dm_, tech, *techPicture_); });
    }
}

// Runs on each switch to the summary tab. Summary() reads again only for a changed period;
// otherwise `read` stays false and the grid is left alone, which keeps the user's current row.
void Tfrm_WIPEPMTECH::showSummary()
{
    bool read = false;
    guarded([&] {
        // This is a reference to the list held by list_, which the next Summary() call may
        // replace, so it is used only within this block.
        const QList<QVariantMap>& rows = list_.Summary(dtpBegin->date(), dtpEnd->date(), &read);
        if (read) {
            ++summaryReads_;
            summary->show(rows);
        }
    });
}

// On the first page it is the records grid that goes out, even while a picture tab is in front;
// equipment and tickets are not exported.
void Tfrm_WIPEPMTECH::btnOutClick()
{
    if (PageControl1->currentIndex() == 0)
        exportGrid(*records->view(), QStringLiteral("工作安排"));
    else
        exportGrid(*summary->view(), QStringLiteral("所有工作汇总"));
}

// One filter serves both boxes, and the watched object decides whose holder is opened. A double
// click on an empty box is consumed without opening anything.
bool Tfrm_WIPEPMTECH::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == imgTech || watched == imgItem) && event->type() == QEvent::MouseButtonDblClick) {
        const TPictureHolder& picture = watched == imgTech ? *techPicture_ : *itemPicture_;
        if (!picture.IsEmpty())
            guarded([&] { dm_.OpenImageExternally(picture, rights().canPrint); });
        return true;
    }
    return ui::KitForm::eventFilter(watched, event);
}

} // namespace tarn::production
