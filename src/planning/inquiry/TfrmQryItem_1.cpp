/*
 * Gathers what is known of one item code: its stock, open supply, demand and settings, each in a
 * grid of its own. The code comes either from the edit field on the first page or from the current
 * row of the low stock list on the second. Both ways end in LoadSupplyAndDemand, which fills the
 * nine grids of the lower half; the stock grid is filled only by the first way. Every grid is tied
 * to a data set member of the form, and Load keeps the pair in step by filling the set and then
 * reloading its grid.
 */
#include "planning/inquiry/TfrmQryItem_1.h"
#include "platform/db/Connection.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridFormat.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/os/Operator.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/RefValueColumnList.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::planning {

namespace {

// The columns of purchase and subcontract lines; the subcontract's with the expected quantity.
QList<ui::GridColumn> InquirySupplyColumns(bool subcontract)
{
    QList<ui::GridColumn> cols{Text("ITEM_CODE", "物料编码"), Text("ITEM_NAME", "物料名称"),
                               ui::GridColumn::choice(QStringLiteral("STATUS_CODE"), QStringLiteral("状态"), PoStateTexts()),
                               Text("UNIT_CODE", "单位"), Number("QUANTITY_COMMITTED", "订购数量"),
                               Date("POR_RECEIVE_DATE", "计划到货日期"), Number("QTY_RECEIVED", "已送货数量"),
                               Number("QTY_ACCEPT", "已接收数量")};
    // The extra column goes after the first eight and before the supplier and order number, so
    // those two close both lists: ten columns for purchases, eleven for subcontracts.
    if (subcontract)
        cols << Number("SUPPLY_QTY", "应完成数量");
    cols << Text("VENDOR_NAME", "供应商") << Text("PO_CODE", "订单编号");
    return cols;
}

// Used for both the sales order and the forecast grid, so both queries have to deliver these field
// names.
QList<ui::GridColumn> SalesColumns()
{
    return {Text("ORDER_CODE", "订单编号"),       Text("CUSTOMER_NAME", "客户名称"),
            Text("CURRENT_STATE", "状态"),        Text("INV_ITEM_CODE", "物料编码"),
            Text("INV_ITEM_NAME", "物料名称"),    Text("UNIT_CODE", "单位"),
            Number("ORDER_QUANTITY", "订购数量"), Number("CANCELLED_QUANTITY", "取消数量"),
            Number("SHIPPED_QUANTITY", "已发数量"), Date("REQUESTED_DATE_CUR", "要求交货日期")};
}

} // namespace

// Lays out the page without running a query; the list is first filled when BitBtn5Click runs.
TLowStockPage::TLowStockPage(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent) : ui::ListForm(std::move(ctx), parent)
{
    Q_UNUSED(dm);
    setObjectName(QStringLiteral("LowList"));
    filterBar()->hide();
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The displayed entry is also the query argument: BitBtn5Click passes the whole text, such as
    // PO_采购, to TItemInquiry::BelowSafety. Rewording an entry therefore changes what that method
    // receives.
    ComboBox1->addItems({QStringLiteral("PO_采购"), QStringLiteral("SC_外协"), QStringLiteral("WIP_任务令"),
                         QStringLiteral("ALL_全部")});
    addInput(QStringLiteral("物料来源"), ComboBox1);
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("检索库存及供应情况"), [this] { BitBtn5Click(); });
    BitBtn6 = addButton(QStringLiteral("BitBtn6"), QStringLiteral("输出"), [this] { exportGrid(*grid(), QStringLiteral("低于安全库存物料明细")); });
    // The page is a tab inside another window, so it only emits a signal and leaves the closing to
    // TfrmQryItem_1.
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("返回"), [this] { emit returnClicked(); });
    setColumns({Text("CODE", "物料编码"), Text("NAME", "物料名称"), Text("UNIT_OF_ISSUE", "单位"),
                Number("MRP_MIN_STOCK_NUM", "安全库存"), Number("STOCK_QTY", "当前库存数量")});
}

// Replaces the list query with one for the chosen source and runs it, with RN as the row key.
void TLowStockPage::BitBtn5Click()
{
    const BoundQuery q = TItemInquiry::BelowSafety(ComboBox1->currentText());
    setListQuery(q.sql, q.values, QStringLiteral("RN"));
    runQuery();
}

// Gives the trimmed code of the current row, or an empty string when there is no row or its code
// is blank. The row handler in TfrmQryItem_1 relies on the empty string to skip loading.
QString TLowStockPage::CurrentItemCode() const
{
    const int row = currentRow();
    return row < 0 ? QString() : valueOfRow(row, QStringLiteral("CODE")).toString().trimmed();
}

// CodePage and SupplyPages create the grids and must both have run before the list's signal is
// connected and the stock grid is reloaded: the handler fills the lower grids, and the last lines
// use GridInv and PageControl4.
TfrmQryItem_1::TfrmQryItem_1(TdmUpdata& dm, QWidget* parent) : ui::KitForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmQryItem_1"));
    setWindowTitle(QStringLiteral("物料综合查询"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(CodePage(), QStringLiteral("按物料编码查询"));
    LowList = new TLowStockPage(dm, context(), PageControl1);
    PageControl1->addTab(LowList, QStringLiteral("低于安全库存物料明细"));

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(PageControl1);
    split->addWidget(SupplyPages());
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    resize(1100, 720);

    connect(LowList, &TLowStockPage::returnClicked, this, &QWidget::close);
    // The supply and demand follow the item chosen in the list.
    connect(LowList, &ui::ListForm::currentRowChanged, this, [this] {
        // An empty code is skipped, so the lower grids keep the last item's data when the list has
        // no current row.
        const QString code = LowList->CurrentItemCode();
        if (!code.isEmpty())
            guarded([&] { LoadSupplyAndDemand(code); });
    });
    // The stock grid starts empty, laid out.
    stock_.setColumns({QStringLiteral("CODE")});
    GridInv.reload();
    PageControl4->setCurrentIndex(0);
}

// Builds the first page and returns it without a parent; the tab widget takes ownership when the
// constructor adds it.
QWidget* TfrmQryItem_1::CodePage()
{
    auto* page = new QWidget;
    edtItemCode = new QLineEdit(page);
    edtItemCode->setObjectName(QStringLiteral("edtItemCode"));
    edtItemCode->setMaxLength(25);   // inv_items.CODE
    BitBtn2 = new QPushButton(QStringLiteral("检索在制情况"), page);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("输出"), page);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn1 = new QPushButton(QStringLiteral("退出"), page);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("物料编码："), page));
    top->addWidget(edtItemCode);
    top->addWidget(BitBtn2);
    top->addStretch(1);
    top->addWidget(BitBtn3);
    top->addWidget(BitBtn1);

    // The six refValue columns start with their field names as titles. The list is a variable so
    // that it can pass through ApplyRefValueSetUp before the grid is made.
    QList<ui::GridColumn> columns{Text("CODE", "物料编码"),         Text("NAME", "物料名称"),
                                  Text("UNIT_OF_ISSUE", "单位"),    Text("LOCATION_CODE", "库位"),
                                  Number("Qty_LotCanUse", "批量"),  Date("LOT_DATE", "入库日期"),
                                  Number("refValue11", "refValue11"), Number("refValue12", "refValue12"),
                                  Number("refValue21", "refValue21"), Number("refValue22", "refValue22"),
                                  Number("refValue31", "refValue31"), Number("refValue32", "refValue32"),
                                  Text("REMARK", "备注")};
    // This has to come before NewReadGrid, which is given the list as it stands after this call.
    // The function passed in lets the setup do its reading under this form's guarded.
    ApplyRefValueSetUp(dm_, columns, [this](const std::function<void()>& read) { return guarded(read); });
    GridInv = NewReadGrid(*this, page, QStringLiteral("GridInv"), stock_, columns);
    // The position is looked up by field name so that the format and the total stay with this
    // column if others are added or removed before it. In the list as written above it is index 4,
    // counted from 0.
    const int rest = GridInv.model->columnOf(QStringLiteral("Qty_LotCanUse"));
    GridInv.grid->setColumnFormat(rest, ui::ColumnFormat::number(2, false));
    GridInv.grid->setTotalColumns({rest});

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(GridInv.grid, 1);

    connect(BitBtn2, &QPushButton::clicked, this, &TfrmQryItem_1::BitBtn2Click);
    connect(edtItemCode, &QLineEdit::returnPressed, this, &TfrmQryItem_1::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { exportGrid(*GridInv.grid, windowTitle()); });
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    return page;
}

// Builds the nine lower grids, each tied to its own data set, and spreads them over eight tabs:
// the item's settings and its supplier quotas share the last one.
QWidget* TfrmQryItem_1::SupplyPages()
{
    PageControl4 = new QTabWidget(this);
    PageControl4->setObjectName(QStringLiteral("PageControl4"));
    GridPO = NewReadGrid(*this, PageControl4, QStringLiteral("GridPO"), po_, InquirySupplyColumns(false));
    GridSC = NewReadGrid(*this, PageControl4, QStringLiteral("GridSC"), sc_, InquirySupplyColumns(true));
    GridWIP = NewReadGrid(*this, PageControl4, QStringLiteral("GridWIP"), wip_,
                          {Text("WIP_CODE", "任务令号"), Text("INV_ITEN_CODE", "物料编码"), Text("INV_ITEM_NAME", "物料名称"),
                           ui::GridColumn::choice(QStringLiteral("CUR_State"), QStringLiteral("状态"), WipStateTexts()),
                           Number("PLAN_POR", "计划数量"), Number("QTY_RECEIVED", "已入库数量"),
                           Date("DATE_PLAN_START", "计划开工"), Date("DATE_PLAN_END", "计划完工")});
    GridChk = NewReadGrid(*this, PageControl4, QStringLiteral("GridChk"), chk_,
                          {Text("CODE", "物料编码"), Text("NAME", "物料名称"), Text("CHECK_TYPE", "检验类别"),
                           Number("NUM_CHECK", "检验数量"), Text("WAREHOUSE_AREA_LOCATION_CODE", "库位")});
    GridSO = NewReadGrid(*this, PageControl4, QStringLiteral("GridSO"), so_, SalesColumns());
    GridForecast = NewReadGrid(*this, PageControl4, QStringLiteral("GridForecast"), fc_, SalesColumns());
    GridNeed = NewReadGrid(*this, PageControl4, QStringLiteral("GridNeed"), need_,
                           {Text("WIP_CODE", "任务令号"), Text("PRODUCT_CODE", "产品编码"), Text("INV_ITEM_CODE", "物料编码"),
                            Text("INV_ITEM_NAME", "物料名称"), Text("UNIT_CODE", "单位"), Number("NEED_QTY", "需要数量"),
                            Number("QTY_ALLOTED", "已发数量")});
    // A plain widget holds both settings grids, because a tab takes a single widget. It gets its
    // parent when it is added as a tab below.
    auto* settings = new QWidget;
    GridItem = NewReadGrid(*this, settings, QStringLiteral("GridItem"), item_,
                           {Text("CODE", "物料编码"), Text("NAME", "物料名称"), Text("SPECIFICATION", "规格"),
                            Text("MAP_NO", "图号"), Number("MRP_MIN_STOCK_NUM", "安全库存"),
                            Number("SHELF_LIFE_DAYS", "存储天数"), Text("DESCRIPTION", "描述")});
    GridQuota = NewReadGrid(*this, settings, QStringLiteral("GridQuota"), quota_,
                            {Text("VENDOR_CODE", "供应商编码"), Text("VENDOR_NAME", "供应商"),
                             Number("ALLOT_proportion", "配额比例"), Number("START_AUTO_LOT_NUMBER", "最小批量"),
                             Number("MIN_PACK_NUMBER", "最小包装"), Number("LOT_NUM1", "批量1"), Number("PRICE1", "价格1"),
                             Number("LOT_NUM2", "批量2"), Number("PRICE2", "价格2"), Number("LOT_NUM3", "批量3"),
                             Number("PRICE3", "价格3"), Number("LOT_NUM4", "批量4"), Number("PRICE4", "价格4"),
                             Number("LOT_NUM5", "批量5"), Number("PRICE5", "价格5"), Date("END_DATE", "截止日期")});
    auto* settingsLayout = new QVBoxLayout(settings);
    settingsLayout->addWidget(GridItem.grid, 1);
    settingsLayout->addWidget(GridQuota.grid, 2);

    // The order of these calls is the order of the tabs, whatever order the grids were created in.
    // The constructor opens index 0, the purchases.
    PageControl4->addTab(GridPO.grid, QStringLiteral("未到货采购"));
    PageControl4->addTab(GridSC.grid, QStringLiteral("未完工外协"));
    PageControl4->addTab(GridWIP.grid, QStringLiteral("未完工车间任务"));
    PageControl4->addTab(GridChk.grid, QStringLiteral("正在检验"));
    PageControl4->addTab(GridSO.grid, QStringLiteral("未交货销售订单"));
    PageControl4->addTab(GridForecast.grid, QStringLiteral("有效的销售预测"));
    PageControl4->addTab(GridNeed.grid, QStringLiteral("产品生产过程中的需求"));
    PageControl4->addTab(settings, QStringLiteral("物料设置情况"));
    return PageControl4;
}

// Fills the set and then tells its grid, which would otherwise go on showing the earlier rows.
// Errors are not caught here: one thrown by load skips the reload and passes to the caller, so
// calls belong inside guarded.
void TfrmQryItem_1::Load(db::DataSet& set, const BoundQuery& q, const ReadGrid& grid)
{
    set.load(dm_.Data_01(), q.sql, q.values);
    grid.reload();
}

// Opens the form on a given code by the same path as typing it. The first page is brought forward
// so that the stock is visible. The code goes through the edit field, which cuts it to 25
// characters, and BitBtn2Click reads it back from there.
void TfrmQryItem_1::showItemCode(const QString& code)
{
    PageControl1->setCurrentIndex(0);
    edtItemCode->setText(code);
    BitBtn2Click();
}

// Loads everything for the typed code. A field holding only spaces counts as empty: it brings a
// message and false, and the grids are left untouched.
bool TfrmQryItem_1::BitBtn2Click()
{
    const QString code = edtItemCode->text().trimmed();
    if (code.isEmpty()) {
        op().showMessage(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")));
        return false;
    }
    // One guarded covers all ten reads, with the stock first. An error stops the sequence: if the
    // third read fails, the first two grids show the new code and the rest still show the previous
    // one.
    return guarded([&] {
        Load(stock_, TItemInquiry::Stock(code), GridInv);
        LoadSupplyAndDemand(code);
    });
}

// Runs nine reads one after another for the same code. It does not touch the stock grid, so after
// a row change in the low stock list the first page still shows the stock of the code last
// searched there. It has no guarded of its own; both callers provide it.
void TfrmQryItem_1::LoadSupplyAndDemand(const QString& code)
{
    Load(po_, TItemInquiry::OpenPurchases(code), GridPO);
    Load(sc_, TItemInquiry::OpenSubcontracts(code), GridSC);
    Load(wip_, TItemInquiry::OpenWorkOrders(code), GridWIP);
    Load(chk_, TItemInquiry::PendingInspections(code), GridChk);
    Load(so_, TItemInquiry::SalesDemand(code), GridSO);
    // Of the nine queries only this one needs more than the code: the database dialect, today's
    // date and a global parameter cast to int.
    Load(fc_, TItemInquiry::ForecastDemand(dm_.Data_01().dialect(), code, dm_.TodayDateOnly(), int(dm_.GlobalParams().GetSys201003())), GridForecast);
    Load(need_, TItemInquiry::ComponentDemand(code), GridNeed);
    Load(item_, TItemInquiry::ItemSettings(code), GridItem);
    Load(quota_, TItemInquiry::Quotas(code), GridQuota);
}

} // namespace tarn::planning
