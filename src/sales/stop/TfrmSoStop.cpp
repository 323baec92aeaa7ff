/*
 * Lets an operator find approved or released orders, look at their lines, work orders and item
 * substitutions, and close an order, send it back for editing, save it as a template or print it.
 * A title click sets the search column, the query button checks and stores the rest in search_,
 * and the list then asks queryText() and queryValues() for the statement. The lines follow the
 * current order, and the two extra pages follow the current line. Actions ask the operator first
 * and pass the work to data_; closing and sending back then read the list again.
 */
#include "sales/stop/TfrmSoStop.h"
#include "platform/db/Connection.h"
#include "platform/db/ColumnFacts.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "basedata/items/TfrmFindItemCode.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/review/RefValueGridColumns.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::sales {

namespace {

using ui::GridColumn;

// A clicked header section is turned back into a field by its position in this list, so the grid
// and the click handler must both use it unchanged.
QList<GridColumn> SoStopOrderColumns()
{
    return {GridColumn::choice(QStringLiteral("ORDER_TYPE"), QStringLiteral("订单类型"),
                               {{QStringLiteral("1"), QStringLiteral("标准订单")}, {QStringLiteral("10"), QStringLiteral("订单预测")}}),
            GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单号")),
            GridColumn::date(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
            GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
            GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)};
}

// The flag set here is what readLines() looks for when it opens columns for writing.
GridColumn SoStopEditableDate(const QString& field, const QString& caption)
{
    GridColumn c = GridColumn::date(field, caption);
    c.editable = true;
    return c;
}

QList<GridColumn> SoStopLineColumns(TdmUpdata& dm)
{
    const TGlobalParams& params = dm.GlobalParams();
    // Ticked: the line is open to the entry forms again; unticked: planning holds it.
    QList<GridColumn> columns{GridColumn::tick(QStringLiteral("OP_STATE"), QStringLiteral("选择"), QStringLiteral("NEW"),
                                               QStringLiteral("OM_PLAN"), true),
                              GridColumn::text(QStringLiteral("CstAddedInfo"), QStringLiteral("客户附加信息"), true),
                              GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
                              GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
                              GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                              GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种")),
                              GridColumn::number(QStringLiteral("CurrencyPrice_NoTax"), QStringLiteral("外币不含税单价")),
                              GridColumn::number(QStringLiteral("UNIT_PRICE_NoTax"), QStringLiteral("不含税单价")),
                              GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("含税单价")),
                              GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订单数量")),
                              GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
                              GridColumn::date(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("客户要求")),
                              GridColumn::date(QStringLiteral("PROMISE_DATE"), QStringLiteral("承诺日期")),
                              GridColumn::date(QStringLiteral("PLAN_DATE"), QStringLiteral("预计完工(APS)")),
                              GridColumn::date(QStringLiteral("ApsDo_DATE"), QStringLiteral("APS计算日期")),
                              GridColumn::choice(QStringLiteral("SOLine_TYPE_IS_LLJG"), QStringLiteral("来料加工"), ui::YesNoChoices()),
                              GridColumn::number(QStringLiteral("CANCELLED_QUANTITY"), QStringLiteral("增减数量")),
                              GridColumn::number(QStringLiteral("BACK_QUANTITY"), QStringLiteral("退货数量"), true),
                              GridColumn::text(QStringLiteral("cstItemCode"), QStringLiteral("客户项目编码"), true),
                              GridColumn::text(QStringLiteral("cstItemName"), QStringLiteral("客户项目名称"), true),
                              GridColumn::date(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始时间")),
                              GridColumn::date(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划结束时间")),
                              SoStopEditableDate(QStringLiteral("DATE_ACTUAL_START"), QStringLiteral("变动后开始时间")),
                              SoStopEditableDate(QStringLiteral("DATE_ACTUAL_END"), QStringLiteral("变动后结束时间"))};
    // Added after the fixed columns and before the parameters are applied, so the filter below
    // covers the whole list.
    columns << RefValueGridColumns()
            << GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("备注"), true)
            << GridColumn::number(QStringLiteral("ID"), QStringLiteral("计划序号"), false, true);
    // Parameters switch off what the company does not use.
    QStringList hidden;
    // Each parameter hides the fields that only make sense with it; the foreign currency and its
    // price go together.
    if (!params.GetSys201090())
        hidden << QStringLiteral("CstAddedInfo");
    if (!params.GetSys201135())
        hidden << QStringLiteral("Currency") << QStringLiteral("CurrencyPrice_NoTax");
    columns.erase(std::remove_if(columns.begin(), columns.end(),
                                 [&](const GridColumn& c) { return hidden.contains(c.field); }),
                  columns.end());
    // The list is moved into the call, so `columns` must not be used after this point.
    return WithRefValueTitles(dm, std::move(columns));
}

QList<GridColumn> SoStopWorkOrderColumns()
{
    return {GridColumn::text(QStringLiteral("InvOutDeptCode"), QStringLiteral("负责部门")),
            GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("加工数量")),
            GridColumn::date(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
            GridColumn::date(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成")),
            GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("入库数量")),
            GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("合格数量")),
            GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("工程说明"))};
}

QList<GridColumn> SoStopItemChangeColumns()
{
    return {GridColumn::text(QStringLiteral("SUB_ITEM_CODE"), QStringLiteral("原物料编码")),
            GridColumn::text(QStringLiteral("SUB_ITEM_NAME"), QStringLiteral("原物料名称")),
            GridColumn::number(QStringLiteral("Need_QUANTITY"), QStringLiteral("原用量")),
            GridColumn::text(QStringLiteral("New_ITEM_CODE"), QStringLiteral("替代物料编码")),
            GridColumn::text(QStringLiteral("New_ITEM_NAME"), QStringLiteral("替代物料名称")),
            GridColumn::number(QStringLiteral("NdChgeToNum"), QStringLiteral("替代用量")),
            GridColumn::text(QStringLiteral("TechComment"), QStringLiteral("技术说明"))};
}

// The rows of a grid painted in the colour its form gives them (none: the grid's own).
class SoStopRowColours : public ui::DataSetDelegate {
public:
    // The callback receives a row of the data and not of the view, and is asked at each painting,
    // so it has to be quick and must not run a query.
    SoStopRowColours(ui::GridView& grid, std::function<QColor(int sourceRow)> colour)
        : ui::DataSetDelegate(&grid), grid_(grid), colour_(std::move(colour))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base fills the option first; a colour set before this call could be overwritten.
        ui::DataSetDelegate::initStyleOption(option, index);
        // The view's row is mapped to the data's row, because the two can differ once a grid is
        // sorted.
        const QColor c = colour_(grid_.sourceRow(index.row()));
        // Only the normal text colour is replaced, so a selected row keeps the highlight's own
        // text colour. An invalid colour means no change.
        if (c.isValid())
            option->palette.setColor(QPalette::Text, c);
    }

private:
    ui::GridView& grid_;
    std::function<QColor(int)> colour_;
};

// A read-only grid of a page beside the list.
ui::GridView* SoStopPageGrid(QWidget* page, const QString& name, ui::DataSetModel*& model, db::DataSet& rows,
                             QList<GridColumn> columns)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new ui::GridView(page);
    grid->setObjectName(name);
    // Handed back through the reference parameter, because the form needs the model later to
    // announce newly loaded rows.
    model = new ui::DataSetModel(page);
    model->setColumns(std::move(columns));
    // The model is given the address of the form's own data set. The rows must therefore outlive
    // their use by the model, and after each load the form has to call reload().
    model->setDataSet(&rows);
    model->setReadOnly(true);
    grid->setSourceModel(model);
    grid->setReadOnly(true);
    layout->addWidget(grid);
    return grid;
}

} // namespace

// The order of the steps matters: lineColumns_ and openOnly_ must exist before the first
// readLines(), and all widgets used by the query must exist before runQuery() at the end. Parts
// that need the database are skipped when the context has no connection.
TfrmSoStop::TfrmSoStop(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    setObjectName(QString::fromLatin1(SoStopClass));
    setWindowTitle(QStringLiteral("订单停止及关闭"));
    const TGlobalParams& params = dm_.GlobalParams();

    setColumns(SoStopOrderColumns());
    // The rows stand in the order found; a title click chooses the column searched.
    grid()->setSortingEnabled(false);
    // The section number comes from the header and is checked against the list before it is used
    // as an index.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QList<GridColumn> columns = SoStopOrderColumns();
        if (section >= 0 && section < columns.size())
            Grid1TitleButtonClick(columns.at(section).field);
    });
    setEdits(&headerEdits_);
    // Remarks are held until they are saved. That is why a new search and the return for editing
    // both call saveEdits() first.
    if (context().conn)
        setEditable(QStringLiteral("COMMENT"), ui::ListWrite::OnSave);

    filterBar()->setTextFields({search_.column}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(msg("MSG01"));
    // "查询" checks the search first: the base's own query gives way.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TfrmSoStop::dpbtnFindClick);
    agents_ = new QComboBox(this);
    agents_->setObjectName(QStringLiteral("cbSalesAgent"));
    agents_->setEditable(true);
    // The blank first entry stands for every salesperson, as an empty name adds no condition to
    // the search.
    agents_->addItem(QString());
    if (context().conn) {
        QStringList names;
        // If the names cannot be read the box still works, since it is editable and a name can be
        // typed.
        guarded([&] { dm_.ListSalesAgents(names); });
        agents_->addItems(names);
    }
    // The operator's own name is the preset for everyone; with the advanced right it can be
    // changed or cleared.
    agents_->setCurrentText(params.GetUserName());
    // Without the advanced right an operator finds only his own orders.
    agents_->setEnabled(rights().canAdd);
    filterBar()->addInput(QStringLiteral("业务员"), agents_);

    // Built once and kept, because readLines() needs the same columns at every change of the tick.
    lineColumns_ = SoStopLineColumns(dm_);
    openOnly_ = new QCheckBox(QStringLiteral("只显示未完成情况"), this);
    openOnly_->setObjectName(QStringLiteral("cbOpenOnly"));
    // Ticked before the signal is connected, so this does not set off a read; the first one is the
    // explicit call below.
    openOnly_->setChecked(true);
    addInput(QStringLiteral("订单行信息"), openOnly_);
    openOnly_->setToolTip(QStringLiteral("红色代表过期订单，兰色表示已失效的销售预测"));
    connect(openOnly_, &QCheckBox::toggled, this, [this] { readLines(); });
    readLines();
    if (detailGrid()) {
        detailGrid()->setToolTip(QStringLiteral("红色代表过期订单，兰色表示已失效的销售预测"));
        // lineColour() also depends on the current order's type, so the grid has to be repainted
        // when the order changes, which the currentRowChanged connection below does.
        detailGrid()->setItemDelegate(new SoStopRowColours(*detailGrid(), [this](int row) { return lineColour(row); }));
        auto* itemInfo = new QAction(QStringLiteral("查看产品信息"), detailGrid());
        itemInfo->setObjectName(QStringLiteral("N3"));
        connect(itemInfo, &QAction::triggered, this, &TfrmSoStop::N3Click);
        detailGrid()->addAction(itemInfo);
    }

    auto* wipPage = new QWidget(this);
    workOrders_ = SoStopPageGrid(wipPage, QStringLiteral("gridWipToSc_wip"), workOrderModel_, workOrderRows_,
                                 SoStopWorkOrderColumns());
    workOrders_->setItemDelegate(new SoStopRowColours(*workOrders_, [this](int row) { return workOrderColour(row); }));
    auto* changesPage = new QWidget(this);
    changes_ = SoStopPageGrid(changesPage, QStringLiteral("gridItemChanges"), changeModel_, changeRows_,
                              SoStopItemChangeColumns());
    // The row passed by the page is ignored; both callbacks find the line themselves through
    // currentLine().
    addPage(wipPage, QStringLiteral("订单行对应任务令情况"), [this](int) { showWorkOrders(); });
    addPage(changesPage, QStringLiteral("物料替代要求"), [this](int) { showItemChanges(); });

    // Shared by the three buttons that act on an order. Their handlers test the order and the
    // right once more, so they hold even when called directly.
    const ui::ListButtonRule orderRule{.needsEdit = true, .needsRow = true};
    close_ = addButton(QStringLiteral("SpeedButton1"), QStringLiteral("关闭订单"), [this] { SpeedButton1Click(); }, orderRule);
    close_->setToolTip(QStringLiteral("关闭订单！"));
    return_ = addButton(QStringLiteral("btnChge"), QStringLiteral("返回修改"), [this] { btnChgeClick(); }, orderRule);
    template_ = addButton(QStringLiteral("btnModalCopy"), QStringLiteral("存为模板"), [this] { btnModalCopyClick(); }, orderRule);
    template_->setToolTip(QStringLiteral("当前订单内容存为模板"));
    template_->setVisible(params.GetSys201120());
    // This button does not ask for a row, so btnPrintClick() has to deal with a missing order
    // itself and tells the operator.
    orderPrint_ = addButton(QStringLiteral("btnPrint"), QStringLiteral("打印当前订单"), [this] { btnPrintClick(); },
                            {.needsEdit = true});
    // The template's design: with the right to change print templates, or for ADMIN.
    design_ = addButton(QStringLiteral("btnPrnDesign"), QStringLiteral("修改报表格式"), [this] { btnPrnDesignClick(); },
                        {.formAllows = [this] {
                             return rights().canPrint || dm_.GlobalParams().GetUserName().toUpper() == QLatin1String("ADMIN");
                         }});
    addButton(QStringLiteral("btnexit"), QStringLiteral("退出"), [this] { close(); });

    // Sets the key column that currentOrder() later returns. The statement really run comes from
    // queryText(), which adds the search.
    setListQuery(QStringLiteral("SELECT * FROM OM_So_Headers"), {}, QStringLiteral("ID"));
    connect(this, &ui::ListForm::currentRowChanged, this, [this] {
        if (detailGrid())
            detailGrid()->viewport()->update();
    });
    runQuery();   // nothing searched yet: no rows
}

TfrmSoStop::~TfrmSoStop() = default;

QString TfrmSoStop::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(SoStopSection), QString::fromLatin1(key));
}

// Runs at construction and at each change of openOnly_, because the tick alters the text of the
// statement and not a bound value. The '?' in it takes the key of the order.
void TfrmSoStop::readLines()
{
    setDetail(lineColumns_, TSoStopData::LinesSelect(openOnly_->isChecked()), QStringLiteral("id"));
    // The operator's notes and dates of a line are written as they are edited.
    for (const GridColumn& c : std::as_const(lineColumns_))
        if (c.editable)
            setDetailEditable(c.field, ui::ListWrite::AtOnce);
    setDetailEdits(&lineEdits_);   // the edited columns held to the lines' sizes again
}

// Only prepares the search and runs no query. A title that cannot be searched, such as COMMENT,
// falls back to ORDER_CODE, so the column and the caption always belong together.
void TfrmSoStop::Grid1TitleButtonClick(const QString& field)
{
    const QPair<QString, QString> chosen = TSoStopData::SearchColumnOf(field);
    search_.column = chosen.first;
    filterBar()->setTextFields({chosen.first}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(msg(chosen.second.toLatin1().constData()));
    filterBar()->textEdit()->setPlaceholderText(chosen.first == QLatin1String("ORDER_TYPE")
                                                    ? QStringLiteral("标准订单为1，订单预测为0")
                                                    : QStringLiteral("查询内容"));
}

void TfrmSoStop::dpbtnFindClick()
{
    search_.text = filterBar()->text();
    // Decided again from the right and not from the box, so without the right the search is tied
    // to the operator's own name whatever the box holds.
    search_.salesAgent = rights().canAdd ? agents_->currentText() : dm_.GlobalParams().GetUserName();
    QString select;
    QVariantList values;
    // A trial run whose results are thrown away: an order type such as "abc" is refused here with
    // a message, and the rows on show stay.
    if (!TSoStopData::OrdersStatement(search_, &select, &values)) {
        op().showMessage(QStringLiteral("标准订单为1，订单预测为0"));
        return;
    }
    // Held remarks belong to the rows now shown, so they are written before the query replaces
    // those rows. If saving fails, the search stops and the edits are kept.
    if (hasHeldEdits() && !saveEdits())
        return;
    // From here on queryText() gives the search instead of the statement that finds nothing.
    searched_ = true;
    runQuery();
}

// The conditions offered by the base are ignored, as the search is held in search_. This method
// and queryValues() build the same statement separately, so both must follow the same rule for '?'
// and values to match.
QString TfrmSoStop::queryText(const ui::BoundConditions&) const
{
    QString select;
    QVariantList values;
    // Before the first search, or with a search that cannot be built, the statement selects no
    // rows and has no '?', which fits the empty list from queryValues().
    if (!searched_ || !TSoStopData::OrdersStatement(search_, &select, &values))
        return QStringLiteral("SELECT * FROM OM_So_Headers WHERE 1 = 0");
    return select;
}

QVariantList TfrmSoStop::queryValues(const ui::BoundConditions&) const
{
    QString select;
    QVariantList values;
    if (searched_)
        TSoStopData::OrdersStatement(search_, &select, &values);
    return values;
}

// Null when no row is current; callers test for that before they use the key.
QVariant TfrmSoStop::currentOrder() const
{
    const int row = currentRow();
    return row >= 0 ? keyOfRow(row) : QVariant();
}

int TfrmSoStop::currentLine() const
{
    if (!detailGrid() || !detailModel() || detailModel()->rowCount() == 0)
        return -1;
    const int row = detailGrid()->currentSourceRow();
    // With lines present but none chosen, the first one counts as current, so the pages show
    // something at once. -1 is left for an order without lines.
    return row >= 0 ? row : 0;
}

// Joins two sources: the type comes from the current order and the requested date from the line.
// The day is the session's and not the workstation's.
QColor TfrmSoStop::lineColour(int lineRow) const
{
    const int order = currentRow();
    if (order < 0 || !detailModel() || lineRow < 0)
        return {};
    return TSoStopData::LineColour(valueOfRow(order, QStringLiteral("ORDER_TYPE")).toInt(),
                                   detailModel()->value(lineRow, QStringLiteral("REQUESTED_DATE_CUR")).toDateTime(),
                                   dm_.SessionNow().date());
}

QColor TfrmSoStop::workOrderColour(int row) const
{
    // The row is checked against the loaded data, since painting may ask for a row that a new load
    // has removed.
    if (row < 0 || row >= workOrderRows_.rowCount())
        return {};
    // Uses the line's dates stored by showWorkOrders() and not those of the current line, so the
    // colours stay with the line the rows were read for.
    return TSoStopData::WorkOrderColour(workOrdersLineRequested_, workOrdersLineChangedEnd_,
                                        workOrderRows_.value(row, QStringLiteral("DATE_PLAN_END")).toDateTime(),
                                        workOrderRows_.value(row, QStringLiteral("POR")).toDouble(),
                                        workOrderRows_.value(row, QStringLiteral("QTY_RECEIVED")).toDouble(),
                                        dm_.SessionNow().date());
}

void TfrmSoStop::showWorkOrders()
{
    const int line = currentLine();
    const QVariant lineId = line >= 0 ? detailModel()->key(line) : QVariant();
    // Kept along with the rows for workOrderColour(). Without a line both dates are invalid, which
    // switches off the comparisons that need them.
    workOrdersLineRequested_ = line >= 0 ? detailModel()->value(line, QStringLiteral("REQUESTED_DATE_CUR")).toDateTime() : QDateTime();
    workOrdersLineChangedEnd_ = line >= 0 ? detailModel()->value(line, QStringLiteral("DATE_ACTUAL_END")).toDateTime() : QDateTime();
    // Without a line the key 0 is bound, so the query still runs and replaces the rows of the line
    // shown before.
    guarded([&] { workOrderRows_.load(*context().conn, TSoStopData::WorkOrdersSelect(), {lineId.isNull() ? QVariant(0) : lineId}); });
    // The model has no notice of the load itself; without this call the grid would go on showing
    // its former state.
    workOrderModel_->reload();
}

void TfrmSoStop::showItemChanges()
{
    const int line = currentLine();
    const QVariant lineId = line >= 0 ? detailModel()->key(line) : QVariant();
    // As for the work orders, a missing line is bound as 0 so that old rows do not stay on the
    // page.
    guarded([&] { changeRows_.load(*context().conn, TSoStopData::ItemChangesSelect(), {lineId.isNull() ? QVariant(0) : lineId}); });
    changeModel_->reload();
}

void TfrmSoStop::SpeedButton1Click()
{
    // Taken before the questions are asked, so both confirmations and the closing concern the same
    // order.
    const QVariant order = currentOrder();
    if (order.isNull() || !rights().canEdit)
        return;
    if (!op().confirm(QStringLiteral("确定要关闭当前订单吗！")))
        return;
    op().showMessage(QStringLiteral("此订单已经生成的物料需求在关闭后可用于其它订单，也可手工取消"));
    const QString customer = valueOfRow(currentRow(), QStringLiteral("CUSTOMER_NAME")).toString();
    // The second question names the customer, giving the operator a chance to notice a wrong row
    // before the closing is written.
    if (!op().confirm(QStringLiteral("再次确认，您确定要关闭 ") + customer + QStringLiteral("下达的这个订单吗？")))
        return;
    bool closed = false;
    // Two outcomes are kept apart: an error ends here, while `closed` false means the order had
    // already left the states it can be closed from.
    if (!guarded([&] { closed = data_.CloseOrder(order); }))
        return;
    if (!closed)
        op().showMessage(msg("MSG17"));
    // Read again in both cases, because the row on show is out of date even when someone else
    // changed the order.
    readAgain();
}

// Common entry check for sending back and for templates. Without the edit right it returns null
// silently; without an order or lines it shows the caller's message first. The count follows the
// tick, so an order may have lines and still be refused when none of them is shown.
QVariant TfrmSoStop::orderWithLines(const char* emptyKey)
{
    const QVariant order = currentOrder();
    if (!rights().canEdit)
        return {};
    int lines = 0;
    if (!order.isNull())
        guarded([&] { lines = data_.LineCount(order, openOnly_->isChecked()); });
    if (lines == 0) {
        op().showMessage(msg(emptyKey));
        return {};
    }
    return order;
}

void TfrmSoStop::btnChgeClick()
{
    const QVariant order = orderWithLines("MSG09");
    if (order.isNull())
        return;
    // Read once before the question, so the copy takes the kind of lines that was counted.
    const bool openOnly = openOnly_->isChecked();
    if (!op().confirm(msg("MSG07")))
        return;
    // The edits made in the list go with the order.
    if (hasHeldEdits() && !saveEdits())
        return;
    bool returned = false;
    // An error ends the action here, without refreshing the work list or the orders.
    if (!guarded([&] { returned = data_.ReturnForEdit(order, openOnly); }))
        return;
    if (!returned)
        op().showMessage(msg("MSG17"));
    // A successful return raises a work counter, so the shell's work list has to be refreshed to
    // show it.
    dm_.Shell().RefreshWorkList();
    readAgain();
}

void TfrmSoStop::btnModalCopyClick()
{
    const QVariant order = orderWithLines("MSG10");
    if (order.isNull())
        return;
    const bool openOnly = openOnly_->isChecked();
    // The limit comes from the database column itself. A value of 0 or less is treated as no known
    // limit.
    const int size = context().conn->columnFacts().maxLength(QStringLiteral("OM_SO_STD_Main"), QStringLiteral("stdCode"));
    const std::optional<QString> code = op().askCaptionedText(msg("MSG11"), msg("MSG12"), QString(), size);
    // A cancelled dialog and a code of blanks both end quietly. The code is trimmed only for this
    // test and is saved as typed.
    if (!code || code->trimmed().isEmpty())
        return;
    // Checked again after the dialog: with a limit of 20, a code of 21 characters is refused here
    // and does not reach the INSERT.
    if (size > 0 && code->size() > size) {
        op().showMessage(kitMessage(QStringLiteral("MSG09"), QStringLiteral("输入的内容太长")));
        return;
    }
    // The order itself is not changed, so the list is not read again, and the key returned for the
    // template is not needed.
    if (guarded([&] { data_.SaveAsTemplate(order, openOnly, *code); }))
        op().showMessage(msg("MSG13") + *code + msg("MSG14"));
}

void TfrmSoStop::N3Click()
{
    const int line = currentLine();
    if (line < 0)
        return;
    const QString code = detailModel()->value(line, QStringLiteral("INV_ITEM_CODE")).toString();
    const QString className = QString::fromLatin1(basedata::TfrmFindItemCode::ClassName);
    // Opening goes through the rights check first; when the form is not shown, nothing is
    // searched.
    if (!ShowFormWithRights(dm_, context(), className, QStringLiteral("查询ITEM编码")))
        return;
    // The item search shows the line's item: its code searched.
    if (auto* items = qobject_cast<basedata::TfrmFindItemCode*>(dm_.Shell().FormInstance(className))) {
        // Repeats an operator's own steps: the column first, then the text, then the search.
        items->Grid1TitleButtonClick(QStringLiteral("CODE"));
        items->edtInput->setText(code);
        items->btnFindClick();
    }
}

void TfrmSoStop::btnPrintClick()
{
    const QVariant order = currentOrder();
    if (order.isNull()) {
        op().showMessage(dm_.GetMsg(QStringLiteral("frmPO_Firm"), QStringLiteral("MSG03")));
        return;
    }
    // The rows are read afresh from the database and cover all lines of the order, whatever the
    // tick says.
    db::DataSet rows;
    if (guarded([&] { rows = data_.PrintRows(order); }))
        dm_.Shell().ShowReport(rows, QString::fromLatin1(SoStopTemplate), ShellServices::BandReport);
}

void TfrmSoStop::btnPrnDesignClick()
{
    const QVariant order = currentOrder();
    // The design can be opened without an order. The report then gets a null pointer instead of
    // sample rows, so a missing order is no reason to stop here.
    db::DataSet rows;
    if (!order.isNull())
        guarded([&] { rows = data_.PrintRows(order); });
    dm_.Shell().DesignReport(QString::fromLatin1(SoStopTemplate), ShellServices::BandReport, order.isNull() ? nullptr : &rows);
}

void TfrmSoStop::closeEvent(QCloseEvent* event)
{
    // The base decides first, as it may refuse to close. The recount runs only for a window that
    // really closes and has a connection.
    ui::ListForm::closeEvent(event);
    if (event->isAccepted() && context().conn)
        guarded([this] { dm_.RecountWorkNum(QString::fromLatin1(SoStopCode)); });
}

} // namespace tarn::sales
