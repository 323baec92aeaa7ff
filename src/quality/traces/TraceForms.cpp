/*
 * Shows where stock went and where it came from, as trees of stock lines with detail grids beside
 * them. A node key carries a kind letter and a line id; the tree data turns a key into child nodes
 * through a callback set by the form, and into the stock line shown in the main grid. Selecting a
 * node or clicking a master grid then runs the queries for the work order, purchase, inspection or
 * dossier tabs. The sold-goods holder joins a search list to the backward tree, whose lot menu
 * opens the usage form through the shell.
 */
#include "quality/traces/TraceForms.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/CategoryTree.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/PictureBox.h"
#include "quality/dossiers/DossierForms.h"
#include "quality/readings/TfrmQlt_Rpt_StatD.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::quality {

using ui::GridColumn;

namespace {

// Message section used by both the delivery list and the backward tree: MSG01 for a line without
// an item, MSG02 for the lot menu without a lot, MSG03 for a barcode that leads to no delivery.
const char* const TraceSection = "frmOmQrySubItem";

// Field names are plain Latin-1 while captions are Chinese literals, so the two need different
// conversions; reading a caption as Latin-1 would garble it.
GridColumn TraceText(const char* field, const char* caption)
{
    return GridColumn::text(QString::fromLatin1(field), QString::fromUtf8(caption));
}

GridColumn TraceNumber(const char* field, const char* caption)
{
    return GridColumn::number(QString::fromLatin1(field), QString::fromUtf8(caption));
}

GridColumn TraceDate(const char* field, const char* caption)
{
    return GridColumn::dateTime(QString::fromLatin1(field), QString::fromUtf8(caption));
}

// Shared by the main grids of both trees, the consumer grid and the lot grid. The fields must be
// present in StockLineSelect, either from the document header m or from the line's d.*.
QList<GridColumn> StockLineColumns()
{
    return {TraceText("INV_DOC_CODE", "单据号"),      TraceDate("DOC_CREATED_DATE", "日期"),
            TraceText("Transaction_type", "出入"),    TraceText("OPERATE_TYPE", "来源"),
            TraceText("ITEM_CODE", "项目编码"),       TraceText("ITEM_NAME", "项目名称"),
            TraceText("SPECIFICATION", "规格"),       TraceNumber("Trans_QUANTITY", "数量"),
            TraceText("WAREHOUSE_AREA_LOCATION_CODE", "库位"), TraceText("locLotCode", "批号"),
            TraceText("vendor_name", "供应商/客户")};
}

// Ends in a space and has no WHERE, so each caller appends its own condition. Besides the visible
// columns, d.* brings id and ITEM_ID, which the click handlers and showLot read. The inner join
// leaves out a line that has no document header.
const char* const StockLineSelect = "SELECT m.INV_DOC_CODE, m.DOC_CREATED_DATE, m.Transaction_type, m.OPERATE_TYPE, m.OPERATE_DOC_CODE, "
                                    "m.vendor_name, m.SOURCE_HEADER_ID, d.* FROM inv_material_transactions_Detail d "
                                    "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID ";

// A tab shown or hidden by what the current node is.
void ShowTab(QTabWidget* tabs, QWidget* page, bool shown)
{
    // The page must be the very widget that was given to addTab. For a grid placed inside a
    // splitter, indexOf yields -1 and setTabVisible then does nothing.
    tabs->setTabVisible(tabs->indexOf(page), shown);
}

QWidget* Stack(QWidget* parent, const QList<QWidget*>& widgets)
{
    // Adding a widget to the splitter makes the splitter its parent, whatever parent it was
    // created with, and the order of the list becomes the order from top to bottom.
    auto* split = new QSplitter(Qt::Vertical, parent);
    for (QWidget* w : widgets)
        split->addWidget(w);
    return split;
}

// Opens a form of a class through the shell and hands it back (null when it did not open).
template <class Form>
Form* OpenByClass(TdmUpdata& dm, const ui::FormContext& opener, const char* className)
{
    // The shell opens the form first, subject to the user's rights, and is then asked for the
    // instance of that class. The cast gives null both when there is no instance and when the
    // instance is of another class, so callers test the result before using it.
    ShowFormWithRights(dm, opener, QString::fromLatin1(className));
    return qobject_cast<Form*>(dm.Shell().FormInstance(QString::fromLatin1(className)));
}

} // namespace

// --- 只读表格与追溯树 ------------------------------------------------------------------------------

void TraceGrid::create(ui::KitForm& form, QWidget* parent, const QString& name, QList<GridColumn> columns)
{
    // Builds the read-only model and view around the rows member. The model gets the address of
    // rows, so this object has to stay where it is for as long as the grid can be painted or
    // reloaded.
    model = new ui::DataSetModel(parent);
    model->setReadOnly(true);
    model->setDataSet(&rows);
    model->setColumns(std::move(columns));
    grid = new ui::GridView(parent);
    grid->setObjectName(name);
    grid->setReadOnly(true);
    grid->setSourceModel(model);
    form.keepLayout(*grid);
}

// Replaces the rows with the result of a query. The model has to be reloaded after the data set
// has changed, otherwise the view goes on working with the row count of the earlier result.
void TraceGrid::load(db::Connection& conn, const QString& sql, const QVariantList& values)
{
    rows.load(conn, sql, values);
    model->reload();
}

// Runs no query: the data set is given its own column list again and the model is reloaded so that
// the grid follows. Used when the master row or node that the contents belonged to is no longer
// current.
void TraceGrid::clear()
{
    rows.setColumns(rows.columns());
    model->reload();
}

// Only stores the roots. The form has to call loadTree afterwards, which asks childNodes for them
// with a null parent key.
void TTraceTreeData::setRoots(const QList<QPair<QChar, TraceLine>>& roots)
{
    roots_ = roots;
}

// The key is kind, line id and a running number, for example O:57:3. The same stock line can turn
// up under several parents, and the running number keeps those nodes apart where kind and id alone
// would give equal keys.
ui::CategoryNode TTraceTreeData::node(QChar kind, const TraceLine& line)
{
    return {QStringLiteral("%1:%2:%3").arg(kind).arg(line.id).arg(++made_), line.text};
}

// The first character of the key is the kind. An empty or null key gives a null QChar, which
// equals none of the kind letters, so callers need no separate test for a missing node.
QChar TTraceTreeData::kindOf(const QVariant& key)
{
    const QString k = key.toString();
    return k.isEmpty() ? QChar() : k.at(0);
}

// Takes the part between the first and second colon: O:57:3 gives 57. A key without that part, or
// with a part that is not a number, gives 0.
qint64 TTraceTreeData::lineOf(const QVariant& key)
{
    return key.toString().section(QLatin1Char(':'), 1, 1).toLongLong();
}

// A null parent key asks for the roots; any other key is split into kind and id and handed to the
// form's callback. Without a callback a node simply has no children. Which kind follows which is
// therefore decided by the form, not here.
std::vector<ui::CategoryNode> TTraceTreeData::childNodes(const QVariant& parentKey)
{
    std::vector<ui::CategoryNode> out;
    const QList<QPair<QChar, TraceLine>> lines =
        parentKey.isNull() ? roots_ : (children_ ? children_(kindOf(parentKey), lineOf(parentKey)) : QList<QPair<QChar, TraceLine>>{});
    for (const auto& [kind, line] : lines)
        out.push_back(node(kind, line));
    return out;
}

void TTraceTreeData::loadRows(const QVariant& nodeKey)
{
    const QChar kind = kindOf(nodeKey);
    if (kind == QLatin1Char('I') || kind == QLatin1Char('O')) {
        line_.load(conn_, QString::fromLatin1(StockLineSelect) + QStringLiteral("WHERE d.id = ?"), {lineOf(nodeKey)});
        return;
    }
    // The root of a sold-goods trace is a sales-order line: no stock line of its own.
    line_.load(conn_, QString::fromLatin1(StockLineSelect) + QStringLiteral("WHERE 1 = 0"));
}

// --- 物料使用情况 --------------------------------------------------------------------------------

TfrmINVITEMUSED::TfrmINVITEMUSED(TdmUpdata& dm, QWidget* parent)
    : ui::TreeGridForm(FormContextOf(dm), data_, parent), dm_(dm), trace_(dm.Data_01()), data_(dm.Data_01())
{
    setObjectName(QStringLiteral("frmINVITEMUSED"));
    setWindowTitle(QStringLiteral("物料使用情况"));
    resize(1100, 700);
    setColumns(StockLineColumns());
    data_.setChildren([this](QChar kind, qint64 id) {
        QList<QPair<QChar, TraceLine>> out;
        // A received line: its consumers; a consumer: what its order received.
        if (kind == QLatin1Char('I'))
            for (const TraceLine& l : trace_.ConsumersOf(id))
                out.append({QLatin1Char('O'), l});
        else if (kind == QLatin1Char('O'))
            for (const TraceLine& l : trace_.ReceiptsOfConsumer(id))
                out.append({QLatin1Char('I'), l});
        return out;
    });

    auto* content = new QWidget(this);
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    edtDocCode = new QLineEdit(content);
    edtDocCode->setObjectName(QStringLiteral("edtDocCode"));
    edtItemCode = new QLineEdit(content);
    edtItemCode->setObjectName(QStringLiteral("edtItemCode"));
    auto* find = new QPushButton(QStringLiteral("查询"), content);
    find->setObjectName(QStringLiteral("BitBtn1"));
    auto* quit = new QPushButton(QStringLiteral("退出"), content);
    quit->setObjectName(QStringLiteral("BitBtn2"));
    top->addWidget(new QLabel(QStringLiteral("入库单号："), content));
    top->addWidget(edtDocCode);
    top->addWidget(new QLabel(QStringLiteral("项目编码："), content));
    top->addWidget(edtItemCode);
    top->addWidget(find);
    top->addWidget(quit);
    top->addStretch(1);
    box->addLayout(top);
    connect(find, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Enter in the document box starts the same search as the button. The item code box has no
    // such link, because the document number is the one required input.
    connect(edtDocCode, &QLineEdit::returnPressed, this, [this] { BitBtn1Click(); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);

    pages = new QTabWidget(content);
    pages->setObjectName(QStringLiteral("PageControl1"));
    // The inherited main grid shows the selected node's own line; this second grid below it lists
    // the lines that consumed it.
    consumers.create(*this, pages, QStringLiteral("gridTransOut"), StockLineColumns());
    pages->addTab(Stack(pages, {grid(), consumers.grid}), QStringLiteral("出入库信息"));
    wip.create(*this, pages, QStringLiteral("gridWip"),
               {TraceText("WIP_CODE", "任务令号"), TraceText("INV_ITEN_CODE", "项目编码"), TraceText("INV_ITEM_NAME", "项目名称"),
                TraceNumber("PLAN_POR", "计划数量"), TraceText("CUR_State", "状态"), TraceDate("POR_RECEIVE_Time", "要求入库时间")});
    subcontract.create(*this, pages, QStringLiteral("gridSc"),
                       {TraceText("PO_CODE", "外协单号"), TraceText("VENDOR_CODE", "供应商编码"), TraceText("VENDOR_NAME", "供应商名称"),
                        TraceText("ITEM_CODE", "项目编码"), TraceText("ITEM_NAME", "项目名称"), TraceNumber("QUANTITY", "数量")});
    salesOrder.create(*this, pages, QStringLiteral("gridSo"),
                      {TraceText("ORDER_CODE", "订单号"), TraceText("CUSTOMER_CODE", "客户编码"), TraceText("CUSTOMER_NAME", "客户名称"),
                       TraceText("PURCHASE_ORDER_CODE", "客户订单号"), TraceText("SalesAgentName", "业务员"),
                       TraceText("INV_ITEM_CODE", "项目编码"), TraceNumber("ORDER_QUANTITY", "订货数量")});
    pages->addTab(wip.grid, QStringLiteral("领料任务令"));
    pages->addTab(subcontract.grid, QStringLiteral("领料外协单"));
    pages->addTab(salesOrder.grid, QStringLiteral("发货销售订单"));
    // The three order pages start hidden, because which of them applies is known only once a
    // consuming line has been looked up in showConsumer.
    for (QWidget* page : {static_cast<QWidget*>(wip.grid), static_cast<QWidget*>(subcontract.grid), static_cast<QWidget*>(salesOrder.grid)})
        ShowTab(pages, page, false);
    // Qt emits customContextMenuRequested only under this policy. The position it reports is
    // relative to the viewport of the scroll area, which is why the viewport and not the grid maps
    // it to the screen.
    wip.grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wip.grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("查看具体产品档案"), this, [this] { N1Click(); });
        menu.exec(wip.grid->viewport()->mapToGlobal(at));
    });
    // The clicked row is a row of the view and has to be translated to a row of the data set
    // before a value is read from it. A negative result means there is no such row, and the click
    // is ignored.
    connect(consumers.grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const int row = consumers.grid->sourceRow(index.row());
        if (row >= 0)
            showConsumer(consumers.rows.value(row, QStringLiteral("id")).toLongLong());
    });
    box->addWidget(pages, 1);
    setContentWidget(content);
}

// Entry point for other forms: fills both boxes and runs the ordinary search, so the input checks
// and messages are the same as for a search typed by hand.
void TfrmINVITEMUSED::traceDocumentItem(const QString& docCode, const QString& itemCode)
{
    edtDocCode->setText(docCode);
    edtItemCode->setText(itemCode);
    BitBtn1Click();
}

// Returns false when the document number is blank, when the query fails or when the tree does not
// load. The roots are the lines of that document, passed on with the item code as typed.
bool TfrmINVITEMUSED::BitBtn1Click()
{
    const QString code = edtDocCode->text().trimmed();
    if (code.isEmpty()) {
        dm_.ShowMsg(QStringLiteral("frmPlanPrt_cstom"), QStringLiteral("MSG02"));
        return false;
    }
    QList<QPair<QChar, TraceLine>> roots;
    // The new roots are collected in a local list, so a failed query returns before setRoots and
    // the tree and consumer grid on screen stay as they were.
    if (!guarded([&] {
            for (const TraceLine& l : trace_.LinesOfDocument(code, edtItemCode->text()))
                roots.append({QLatin1Char('I'), l});
        }))
        return false;
    // The roots must be in place before loadTree reads them. The consumer grid is emptied in
    // between, since its rows belong to a node of the previous search.
    data_.setRoots(roots);
    consumers.clear();
    return loadTree();
}

// The base class handles the node change first, then the detail part follows. The order pages are
// hidden here on each change, because showConsumer only shows a page. A received line fills the
// consumer grid, a consuming line goes straight to its order, and an empty key does neither.
void TfrmINVITEMUSED::currentNodeChanged(const QModelIndex& current, const QModelIndex& previous)
{
    ui::TreeGridForm::currentNodeChanged(current, previous);
    for (QWidget* page : {static_cast<QWidget*>(wip.grid), static_cast<QWidget*>(subcontract.grid), static_cast<QWidget*>(salesOrder.grid)})
        ShowTab(pages, page, false);
    const QVariant key = treeModel()->keyOf(current);
    const qint64 line = TTraceTreeData::lineOf(key);
    if (TTraceTreeData::kindOf(key) == QLatin1Char('I')) {
        guarded([&] {
            // Consumers are found by the back reference intransLineID. The type condition O
            // restricts the result to outgoing lines, and the order by id keeps the list stable
            // between visits.
            consumers.load(dm_.Data_01(), QString::fromLatin1(StockLineSelect) + QStringLiteral("WHERE d.intransLineID = ? "
                                                                                               "AND m.Transaction_type = 'O' ORDER BY d.id"),
                           {line});
        });
    } else if (TTraceTreeData::kindOf(key) == QLatin1Char('O')) {
        showConsumer(line);
    }
}

// Reads the document's OPERATE_TYPE and the line's SOURCE_LINE_ID, then uses the type to decide
// which table that source id belongs to. For type WIP and source 812 it loads WIP_Main with ID 812
// and shows the work order page. A line that is not found, or another type, shows no page.
void TfrmINVITEMUSED::showConsumer(qint64 outLineId)
{
    guarded([&] {
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT m.OPERATE_TYPE, d.SOURCE_LINE_ID FROM inv_material_transactions_Detail d "
                                                         "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID WHERE d.id = ?"),
                                          {outLineId});
        if (!q.next())
            return;
        const QString kind = q.value(0).toString().trimmed();
        const qint64 source = q.value(1).toLongLong();
        db::Connection& c = dm_.Data_01();
        if (kind == QLatin1String("WIP")) {
            wip.load(c, QStringLiteral("SELECT * FROM WIP_Main WHERE ID = ?"), {source});
            ShowTab(pages, wip.grid, true);
        } else if (kind == QLatin1String("SC")) {
            // For subcontracting, as for sales below, the source id is that of an order line. The
            // header is joined in to supply the order number and the partner shown in the same
            // row.
            subcontract.load(c, QStringLiteral("SELECT h.VENDOR_CODE, h.VENDOR_NAME, h.PO_CODE, l.* FROM SC_LINE_ALL l "
                                               "JOIN SC_HEADERS_ALL h ON h.id = l.HEADER_ID WHERE l.id = ?"),
                             {source});
            ShowTab(pages, subcontract.grid, true);
        } else if (kind == QLatin1String("SO")) {
            salesOrder.load(c, QStringLiteral("SELECT h.CUSTOMER_CODE, h.CUSTOMER_NAME, h.ORDER_CODE, h.PURCHASE_ORDER_CODE, "
                                              "h.SalesAgentName, l.* FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                              "WHERE l.id = ?"),
                            {source});
            ShowTab(pages, salesOrder.grid, true);
        }
    });
}

// Row 0 is enough, since the grid is loaded by the work order's ID. With no work order loaded
// there is nothing to open and the result is null.
QWidget* TfrmINVITEMUSED::N1Click()
{
    if (wip.rows.rowCount() == 0)
        return nullptr;
    const QString code = wip.rows.value(0, QStringLiteral("WIP_CODE")).toString().trimmed();
    return TfrmPDTINDOC::OpenWorkOrderDossiers(dm_, context(), this, code);
}

// --- 确定追溯内容 --------------------------------------------------------------------------------

TSoldGoodsList::TSoldGoodsList(TdmUpdata& dm, ui::FormContext ctx) : ui::ListForm(std::move(ctx)), dm_(dm), trace_(dm.Data_01())
{
    setObjectName(QStringLiteral("frmOmQrySubItemFind"));
    grid()->setObjectName(QStringLiteral("Grid1"));
    // The list brings its own inputs, added below with addInput, so the built-in filter bar is
    // hidden.
    filterBar()->hide();
    setColumns({TraceText("CUSTOMER_CODE", "客户编号"), TraceText("CUSTOMER_NAME", "客户名称"), TraceDate("DATE_ORDERED", "订单日期"),
                TraceText("ORDER_CODE", "订单号"), TraceText("INV_ITEM_CODE", "项目编码"), TraceText("INV_ITEM_NAME", "项目名称"),
                TraceText("MAP_NO", "图号"), TraceNumber("UNIT_PRICE", "单价"), TraceNumber("ORDER_QUANTITY", "订货数量"),
                TraceNumber("SHIPPED_QUANTITY", "发货数量"), TraceNumber("CANCELLED_QUANTITY", "取消数量"),
                TraceText("PURCHASE_ORDER_CODE", "客户订单号"), TraceNumber("Trans_QUANTITY", "出库数量"),
                TraceText("locLotCode", "批号")});
    // The dates start at the first of the current month and end tomorrow: on 14 May the range is 1
    // May to 15 May. The day comes from the session clock and not from the local machine's own
    // call.
    const QDate today = dm.SessionNow().date();
    dtpBegin = ui::NewDateEdit(QDate(today.year(), today.month(), 1), this);
    dtpBegin->setObjectName(QStringLiteral("dtpBegin"));
    dtpEnd = ui::NewDateEdit(today.addDays(1), this);
    dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    // Starts unticked, so the dates above are passed along with useDates false until the user
    // ticks the box.
    chkNdDate = new QCheckBox(this);
    chkNdDate->setObjectName(QStringLiteral("chkNdDate"));
    chkNdDate->setToolTip(QStringLiteral("若选择，则使用日期限制查询范围"));
    lkpCusCode = new QComboBox(this);
    lkpCusCode->setObjectName(QStringLiteral("lkpCusCode"));
    // The first entry has empty data, which btnFindClick passes on as the customer when nobody is
    // chosen.
    lkpCusCode->addItem(QString(), QString());
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    edtPCode = edit("edtPCode");
    edtOrderCode = edit("edtOrderCode");
    edtItemCode = edit("edtItemCode");
    edtLot = edit("edtLot");
    edtPdtName = edit("edtPdtName");
    edtBarCode = edit("edtBarCode");
    addInput(QStringLiteral("开始日期："), dtpBegin);
    addInput(QStringLiteral("结束日期："), dtpEnd);
    addInput(QStringLiteral("限制日期"), chkNdDate);
    addInput(QStringLiteral("客户编号："), lkpCusCode);
    addInput(QStringLiteral("客户订单号："), edtPCode);
    addInput(QStringLiteral("订单号："), edtOrderCode);
    addInput(QStringLiteral("产品编码："), edtItemCode);
    addInput(QStringLiteral("产品批号："), edtLot);
    addInput(QStringLiteral("产品名称："), edtPdtName);
    addInput(QStringLiteral("产品条码："), edtBarCode);
    addButton(QStringLiteral("btnFind"), QStringLiteral("查询"), [this] { btnFindClick(); });
    // Created with an action that does nothing; the holder form, which also knows the tree page,
    // connects the real one.
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("追溯"), [] {}, {.needsRow = true});
    // A customer operator sees the own customer only.
    const TGlobalParams& p = dm.GlobalParams();
    // For business type 8 the combo holds just the operator's own code and is disabled, and the
    // customer list is not queried. The clear also removes the blank entry, so there is no way to
    // select an empty customer.
    if (p.GetBusinessType().trimmed() == QLatin1String("8")) {
        const QString own = p.GetVenOrCusCode().trimmed();
        lkpCusCode->clear();
        lkpCusCode->addItem(own, own);
        lkpCusCode->setEnabled(false);
    } else {
        guarded([this] { loadCustomers(); });
    }
}

// The visible text is code and name, while the item data is the trimmed code alone, which is what
// the search uses. DISTINCT works on the pair, so a code stored under two names gets two entries.
void TSoldGoodsList::loadCustomers()
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT DISTINCT CUSTOMER_CODE, CUSTOMER_NAME FROM OM_So_Headers "
                                                     "WHERE CUSTOMER_CODE IS NOT NULL ORDER BY CUSTOMER_CODE"));
    while (q.next()) {
        const QString code = q.value(0).toString().trimmed();
        lkpCusCode->addItem(code + QStringLiteral("  ") + q.value(1).toString().trimmed(), code);
    }
}

// A barcode, when given, is first resolved to a delivery line; an unknown one shows a message,
// empties the box and ends the search. Without a barcode the line stays 0. The other inputs are
// collected next, and all of it goes to Deliveries to build the statement.
bool TSoldGoodsList::btnFindClick()
{
    qint64 line = 0;
    const QString barcode = edtBarCode->text().trimmed();
    if (!barcode.isEmpty()) {
        if (!guarded([&] { line = trace_.DeliveryLineOfBarcode(barcode); }))
            return false;
        if (line <= 0) {
            dm_.ShowMsg(QString::fromLatin1(TraceSection), QStringLiteral("MSG03"));
            edtBarCode->clear();
            return false;
        }
    }
    DeliverySearch s;
    s.useDates = chkNdDate->isChecked();
    s.from = dtpBegin->date();
    s.to = dtpEnd->date();
    s.customer = lkpCusCode->currentData().toString();
    s.customerOrder = edtPCode->text();
    s.orderCode = edtOrderCode->text();
    s.itemCode = edtItemCode->text();
    s.itemName = edtPdtName->text();
    s.lot = edtLot->text();
    // The own customer is taken from the session parameters again and passed apart from the
    // combo's value, so this argument does not depend on the state of the input controls.
    const QString own = dm_.GlobalParams().GetBusinessType().trimmed() == QLatin1String("8")
                            ? dm_.GlobalParams().GetVenOrCusCode().trimmed()
                            : QString();
    const BoundSelect select = trace_.Deliveries(s, own, line);
    // DeliveryID is named as the row key because the list shows deliveries: one order line can be
    // delivered several times, so LineID would not tell the rows apart.
    setListQuery(select.sql, select.values, QStringLiteral("DeliveryID"));
    return runQuery();
}

// --- 项目材料使用情况 --------------------------------------------------------------------------------

TMaterialTree::TMaterialTree(TdmUpdata& dm, ui::FormContext ctx)
    : ui::TreeGridForm(std::move(ctx), data_), dm_(dm), trace_(dm.Data_01()), data_(dm.Data_01()),
      picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("frmOmQrySubItemTree"));
    tree()->setObjectName(QStringLiteral("tv1"));
    ImageItem = new ui::PictureBox;
    ImageItem->setObjectName(QStringLiteral("ImageItem"));
    // Ties the holder to the picture box, so the code below works on picture_ alone, clearing it
    // or loading a blob into it.
    BindPicture(*picture_, *ImageItem);
    setTreeFooter(ImageItem);
    setColumns(StockLineColumns());
    data_.setChildren([this](QChar kind, qint64 id) {
        QList<QPair<QChar, TraceLine>> out;
        const QList<TraceLine> lines = kind == QLatin1Char('S') ? trace_.DeliveriesOfOrderLine(id)
                                       : kind == QLatin1Char('O') ? trace_.BackwardChildren(id)
                                       : kind == QLatin1Char('I') && id == receiptRoot_ ? trace_.IssuesOfReceipt(receiptKind_, receiptSource_)
                                                                                        : QList<TraceLine>{};
        for (const TraceLine& l : lines)
            out.append({QLatin1Char('O'), l});
        return out;
    });
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl2"));

    lotPages = new QTabWidget(pages);
    lot.create(*this, lotPages, QStringLiteral("gridTransIn"), StockLineColumns());
    inspection.create(*this, lotPages, QStringLiteral("gridCheck"),
                      {TraceText("DOC_CODE_CHECK", "检验单号"), TraceText("INV_ITEM_CODE", "项目编码"), TraceText("INV_ITEM_NAME", "项目名称"),
                       TraceNumber("NUM_SEND", "送检数量"), TraceNumber("NUM_CHECK", "合格数量"), TraceText("CHECK_RESULT", "检验结论"),
                       TraceText("check_state", "状态")});
    readings.create(*this, lotPages, QStringLiteral("gridCheckDetail"),
                    {TraceText("CODE", "特性编码"), TraceText("NAME", "特性名称"), TraceNumber("STD_VALUE", "标准值"),
                     TraceText("PdtNo", "样品号"), TraceNumber("VALUE1", "值1"), TraceNumber("VALUE2", "值2"),
                     TraceNumber("VALUE3", "值3"), TraceText("CHECK_OK", "合格")});
    lotPages->addTab(lot.grid, QStringLiteral("入库信息"));
    lotPages->addTab(inspection.grid, QStringLiteral("入库检验"));
    lotPages->addTab(readings.grid, QStringLiteral("入库检验明细"));
    pages->addTab(Stack(pages, {grid(), lotPages}), QStringLiteral("出入库信息"));

    wipPages = new QTabWidget(pages);
    workOrder.create(*this, wipPages, QStringLiteral("gridWip"),
                     {TraceText("WIP_CODE", "任务令号"), TraceText("INV_ITEN_CODE", "项目编码"), TraceText("INV_ITEM_NAME", "项目名称"),
                      TraceNumber("PLAN_POR", "计划数量"), TraceText("CUR_State", "状态")});
    operations.create(*this, wipPages, QStringLiteral("gridWipSub"),
                      {TraceNumber("TECH_SN_NUM", "序号"), TraceText("TechCODE", "工序编码"), TraceText("TechNAME", "工序名称"),
                       TraceNumber("QTY_PLAN", "计划数量"), TraceNumber("QTY_ACTUAL", "完成数量")});
    firstArticles.create(*this, wipPages, QStringLiteral("gridWipFirst"),
                         {TraceText("CHECK_TYPE", "类型"), TraceText("TechCODE", "工序编码"), TraceText("CHECK_RESULT", "结论"),
                          TraceText("CUR_STATE", "状态")});
    dossiers.create(*this, wipPages, QStringLiteral("gridPdtDoc"),
                    {TraceText("PdtSN", "产品序列号"), TraceText("PdtBodyCode", "机身号"), TraceText("curState", "状态"),
                     TraceText("checkInfo", "检验信息")});
    components.create(*this, wipPages, QStringLiteral("gridPdtDocDetail"),
                      {TraceText("ItemCode", "部件编码"), TraceText("ItemName", "部件名称"), TraceText("ItemSN", "部件序列号"),
                       TraceNumber("ActQty", "实际数量")});
    const QList<GridColumn> firstReadingColumns{TraceText("Check_special_code", "特性编码"), TraceText("Check_special_NAME", "特性名称"),
                                                TraceNumber("STD_VALUE", "标准值"), TraceText("PdtNo", "样品号"),
                                                TraceNumber("ACT_VALUE", "实测值")};
    techFirst.create(*this, wipPages, QStringLiteral("gridTechFirst"),
                     {TraceText("TechCODE", "工序编码"), TraceText("TechNAME", "工序名称"), TraceText("CHECK_RESULT", "结论"),
                      TraceText("CUR_STATE", "状态")});
    techFirstReadings.create(*this, wipPages, QStringLiteral("gridTechFirstD"), firstReadingColumns);
    techChecks.create(*this, wipPages, QStringLiteral("gridTechChk"),
                      {TraceText("WIP_CODE", "任务令号"), TraceText("TechCODE", "工序编码"), TraceText("TechNAME", "工序名称"),
                       TraceText("OperatorManCode", "操作员编码"), TraceText("OperatorManName", "操作员"),
                       TraceText("Pass_RESULT", "检验结论"), TraceNumber("ActFinishQty", "完成数量"),
                       TraceNumber("PassedQty", "合格数量"), TraceText("checkManName", "检验员")});
    techReadings.create(*this, wipPages, QStringLiteral("gridTechSpd"),
                        {TraceText("special_CODE", "特性编码"), TraceText("special_NAME", "特性名称"), TraceNumber("STD_VALUE", "标准值"),
                         TraceNumber("LowLimit", "下限"), TraceNumber("HighLimit", "上限"), TraceNumber("X1", "X1"),
                         TraceNumber("X2", "X2"), TraceNumber("X3", "X3"), TraceNumber("X4", "X4"), TraceNumber("X5", "X5")});
    wipPages->addTab(Stack(wipPages, {workOrder.grid, operations.grid}), QStringLiteral("任务令加工信息 "));
    wipPages->addTab(Stack(wipPages, {techFirst.grid, techFirstReadings.grid}), QStringLiteral("工序首检"));
    wipPages->addTab(firstArticles.grid, QStringLiteral("任务令首检"));
    wipPages->addTab(Stack(wipPages, {techChecks.grid, techReadings.grid}), QStringLiteral("工序检验"));
    // The operation grid is the master of the first-article and check grids on the neighbouring
    // tabs; a click refills them for that operation.
    connect(operations.grid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { showOperation(operations.grid->sourceRow(index.row())); });
    // The readings belong to one first article and are loaded when it is clicked; showOperation
    // empties them when the operation changes.
    connect(techFirst.grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const int row = techFirst.grid->sourceRow(index.row());
        if (row >= 0)
            guarded([&] {
                techFirstReadings.load(dm_.Data_01(), QStringLiteral("SELECT * FROM Qlt_Check_First_D WHERE Main_id = ? ORDER BY id"),
                                       {techFirst.rows.value(row, QStringLiteral("id"))});
            });
    });
    // The limits are computed from the nominal value and two tolerances: a nominal of 10 with 0.2
    // left and 0.3 right gives 9.8 and 10.3. The left join keeps a reading whose characteristic is
    // missing; its code, nominal and limits are then null.
    connect(techChecks.grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const int row = techChecks.grid->sourceRow(index.row());
        if (row >= 0)
            guarded([&] {
                techReadings.load(dm_.Data_01(),
                                  QStringLiteral("SELECT v.*, s.special_CODE, s.special_NAME, s.STD_VALUE, s.STD_VALUE - s.LEFT_VALUE AS LowLimit, "
                                                 "s.STD_VALUE + s.RIGHT_VALUE AS HighLimit FROM WipLineTechChkValues v "
                                                 "LEFT JOIN BOM_PDT_items_Technics_special s ON s.id = v.Tech_spec_ID "
                                                 "WHERE v.OPOR_Detail_ID = ? ORDER BY v.id"),
                                  {techChecks.rows.value(row, QStringLiteral("id"))});
            });
    });
    connect(techReadings.grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { gridTechSpdDblClick(techReadings.grid->sourceRow(index.row())); });
    lot.grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lot.grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("物料使用情况"), this, [this] { N1Click(); });
        menu.exec(lot.grid->viewport()->mapToGlobal(at));
    });
    wipPages->addTab(Stack(wipPages, {dossiers.grid, components.grid}), QStringLiteral("具体产品的档案"));
    pages->addTab(wipPages, QStringLiteral("制造加工信息"));
    // Components are read per dossier on a click, so the grid stays empty until a dossier is
    // chosen.
    connect(dossiers.grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const int row = dossiers.grid->sourceRow(index.row());
        if (row >= 0)
            guarded([&] {
                components.load(dm_.Data_01(), QStringLiteral("SELECT * FROM PdtDocumentDetail WHERE MainID = ? ORDER BY ID"),
                                {dossiers.rows.value(row, QStringLiteral("id"))});
            });
    });

    // The splitter with both purchase grids is wrapped in a widget kept as a member, so that
    // ShowTab can later find the page by it.
    poPage = new QWidget(pages);
    QWidget* po = poPage;
    poHeader.create(*this, po, QStringLiteral("gridPo"),
                    {TraceText("PO_CODE", "采购单号"), TraceText("VENDOR_CODE", "供应商编码"), TraceText("VENDOR_NAME", "供应商名称"),
                     TraceText("STATUS_CODE", "状态")});
    poLines.create(*this, po, QStringLiteral("gridPoLines"),
                   {TraceText("ITEM_CODE", "项目编码"), TraceText("ITEM_NAME", "项目名称"), TraceNumber("QUANTITY", "数量"),
                    TraceNumber("UNIT_PRICE", "单价")});
    auto* poBox = new QVBoxLayout(po);
    poBox->setContentsMargins(0, 0, 0, 0);
    poBox->addWidget(Stack(po, {poHeader.grid, poLines.grid}));
    pages->addTab(po, QStringLiteral("采购信息"));
    // Both origin pages stay hidden until showLot knows whether the lot was made or bought.
    ShowTab(pages, wipPages, false);
    ShowTab(pages, po, false);
    setContentWidget(pages);
}

// Destroying the unique_ptr needs the complete TPictureHolder type, which is known in this file.
TMaterialTree::~TMaterialTree() = default;

// Starts a new trace. The details are emptied before loadTree, so that nothing loaded for the new
// root is wiped again. A grid added to this form has to be added to this list too, or it would
// carry rows over from the previous trace.
void TMaterialTree::startAt(QChar kind, const TraceLine& root)
{
    picture_->Clear();
    data_.setRoots({{kind, root}});
    for (TraceGrid* g : {&lot, &inspection, &readings, &workOrder, &operations, &firstArticles, &techFirst, &techFirstReadings, &techChecks,
                         &techReadings, &dossiers, &components, &poHeader, &poLines})
        g->clear();
    loadTree();
}

void TMaterialTree::startAtReceipt(const QString& operateType, qint64 sourceLine, const TraceLine& root)
{
    // These three fields are read by the child callback when the root is expanded, so they must be
    // set before startAt loads the tree. Matching on the root's id ties them to this one receipt.
    receiptRoot_ = root.id;
    receiptKind_ = operateType.trimmed();
    receiptSource_ = sourceLine;
    startAt(QLatin1Char('I'), root);
}

// The base call comes first because showLot reads the item from data_.rows(), the rows of the
// selected node. Only a stock-out line with a real id has a lot to look up; for other nodes the
// picture and the three lot grids are emptied.
void TMaterialTree::currentNodeChanged(const QModelIndex& current, const QModelIndex& previous)
{
    ui::TreeGridForm::currentNodeChanged(current, previous);
    const QVariant key = treeModel()->keyOf(current);
    if (TTraceTreeData::kindOf(key) != QLatin1Char('O') || TTraceTreeData::lineOf(key) < 1) {
        // The root: no stock-out line, no lot.
        picture_->Clear();
        lot.clear();
        inspection.clear();
        readings.clear();
        return;
    }
    showLot(TTraceTreeData::lineOf(key));
}

// Goes from a stock-out line to the lot it consumed, and from the lot to its inspection and its
// origin. The lot's kind selects the origin: WIP fills the manufacturing tabs, PO the purchase
// tab, and with another kind both stay hidden.
void TMaterialTree::showLot(qint64 outLineId)
{
    db::Connection& c = dm_.Data_01();
    picture_->Clear();
    guarded([&] {
        // An ITEM_ID that is null or 0 reads as less than 1; the user is told and no lot is looked
        // up for the line.
        if (data_.rows().rowCount() > 0 && data_.rows().value(0, QStringLiteral("ITEM_ID")).toLongLong() < 1) {
            dm_.ShowMsg(QString::fromLatin1(TraceSection), QStringLiteral("MSG01"));
            return;
        }
        const ConsumedLot found = trace_.LotOf(outLineId);
        lot.load(c, QString::fromLatin1(StockLineSelect) + QStringLiteral("WHERE d.id = ?"), {found.lineId});
        // The picture of the line's item, once the lot it came from is found.
        if (found.lineId > 0 && data_.rows().rowCount() > 0)
            dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_,
                              data_.rows().value(0, QStringLiteral("ITEM_ID")).toInt());
        const int inspectionTab = lotPages->indexOf(inspection.grid);
        // The inspection tabs appear only for a lot with an inspection id. The two loads below run
        // in either case, so the rows of the previously selected lot are replaced even when the
        // tabs are hidden.
        lotPages->setTabVisible(inspectionTab, found.testId > 0);
        lotPages->setTabVisible(lotPages->indexOf(readings.grid), found.testId > 0);
        inspection.load(c, QStringLiteral("SELECT * FROM Qlt_Check_inWH WHERE id = ?"), {found.testId});
        readings.load(c, QStringLiteral("SELECT * FROM Qlt_Check_inWH_detail WHERE MAIN_ID = ? ORDER BY id"), {found.testId});
        ShowTab(pages, wipPages, found.kind == QLatin1String("WIP"));
        ShowTab(pages, poPage, found.kind == QLatin1String("PO"));
        if (found.kind == QLatin1String("WIP")) {
            workOrder.load(c, QStringLiteral("SELECT * FROM WIP_Main WHERE ID = ?"), {found.sourceLine});
            operations.load(c, QStringLiteral("SELECT * FROM WIP_LINES WHERE MAIN_ID = ? ORDER BY TECH_SN_NUM, ID"), {found.sourceLine});
            // COALESCE turns a null state into an empty text. Without it, NULL NOT IN (...) would
            // be unknown and a first article with no state would drop out along with states 1 and
            // 2.
            firstArticles.load(c, QStringLiteral("SELECT * FROM Qlt_Check_First WHERE WIP_ID = ? AND CHECK_TYPE = 'WIP' "
                                                 "AND COALESCE(CUR_STATE, '') NOT IN ('1', '2') ORDER BY id"),
                               {found.sourceLine});
            // Must follow the two loads above, because showOperation takes the work order and the
            // operation code from those grids. The first operation is shown at once; -1 stands for
            // a work order without operations.
            showOperation(operations.rows.rowCount() > 0 ? 0 : -1);
            dossiers.load(c, QStringLiteral("SELECT * FROM PdtDocumentMain WHERE WipID = ? ORDER BY id"), {found.sourceLine});
            // The components belonged to a dossier of the previous lot, and no dossier of the new
            // list has been clicked yet.
            components.clear();
        } else if (found.kind == QLatin1String("PO")) {
            poHeader.load(c, QStringLiteral("SELECT h.* FROM PO_HEADERS_ALL h JOIN PO_LINE_ALL l ON l.HEADER_ID = h.ID WHERE l.ID = ?"),
                          {found.sourceLine});
            // The subquery goes from the source line to its header, so all lines of the purchase
            // order are listed and not just the one that supplied the lot.
            poLines.load(c, QStringLiteral("SELECT l.* FROM PO_LINE_ALL l WHERE l.HEADER_ID = (SELECT HEADER_ID FROM PO_LINE_ALL "
                                           "WHERE ID = ?) ORDER BY l.ID"),
                         {found.sourceLine});
        }
    });
}

// Fills the first articles and the checks of one operation, given its row in the operations grid.
// Both queries match on the work order and TechCODE, so two operations of a work order that share
// a code show the same records.
void TMaterialTree::showOperation(int row)
{
    // The work order and the operation in focus (0 and empty when none).
    const qint64 wip = workOrder.rows.rowCount() > 0 ? workOrder.rows.value(0, QStringLiteral("ID")).toLongLong() : 0;
    const QString tech = row >= 0 ? operations.rows.value(row, QStringLiteral("TechCODE")).toString().trimmed() : QString();
    // Both reading grids are details of a row in the grids reloaded below, so they are emptied
    // until a new row is clicked.
    techFirstReadings.clear();
    techReadings.clear();
    guarded([&] {
        db::Connection& c = dm_.Data_01();
        techFirst.load(c, QStringLiteral("SELECT * FROM Qlt_Check_First WHERE WIP_ID = ? AND TechCODE = ? AND CHECK_TYPE = 'TECH' "
                                         "AND COALESCE(CUR_STATE, '') NOT IN ('1', '2') ORDER BY id"),
                       {wip, tech});
        // The passed quantity includes the concession, with null counted as 0: 18 passed and 2 by
        // concession give 20, and 18 with a null concession stays 18. EXISTS keeps only checks
        // that have readings, so a click on a listed check has something to show.
        techChecks.load(c, QStringLiteral("SELECT d.id, w.WIP_CODE, l.TechCODE, l.TechNAME, d.OperatorManCode, d.OperatorManName, "
                                          "d.Pass_RESULT, d.ActFinishQty, COALESCE(d.QTY_CHECK_PASSED, 0) + COALESCE(d.QTY_CONCESSION, 0) "
                                          "AS PassedQty, d.checkManName FROM WIP_TECH_OPOR o JOIN WIP_TECH_OPOR_Detail d ON d.TECH_OPOR_ID = o.id "
                                          "JOIN WIP_LINES l ON l.ID = o.WIP_LINE_ID JOIN WIP_Main w ON w.ID = o.WIP_ID "
                                          "WHERE o.WIP_ID = ? AND l.TechCODE = ? AND EXISTS (SELECT 1 FROM WipLineTechChkValues v "
                                          "WHERE v.OPOR_Detail_ID = d.id) ORDER BY d.id"),
                        {wip, tech});
    });
}

// Turns the direction of the trace: from the lot found backwards to everything that used it. The
// usage form is opened through the shell and searched with the lot's document number and item
// code. The result is null when there is no lot or the form did not open.
QWidget* TMaterialTree::N1Click()
{
    if (lot.rows.rowCount() == 0) {
        dm_.ShowMsg(QString::fromLatin1(TraceSection), QStringLiteral("MSG02"));
        return nullptr;
    }
    auto* form = OpenByClass<TfrmINVITEMUSED>(dm_, context(), TfrmINVITEMUSED::ClassName);
    if (form)
        form->traceDocumentItem(lot.rows.value(0, QStringLiteral("INV_DOC_CODE")).toString().trimmed(),
                                lot.rows.value(0, QStringLiteral("ITEM_CODE")).toString().trimmed());
    return form;
}

QWidget* TMaterialTree::gridTechSpdDblClick(int readingRow)
{
    // The row comes from a translated view index and can be negative. The work order is needed as
    // well, since the chart is asked for by its item code.
    if (readingRow < 0 || readingRow >= techReadings.rows.rowCount() || workOrder.rows.rowCount() == 0)
        return nullptr;
    auto* chart = OpenByClass<TfrmQlt_Rpt_StatD>(dm_, context(), TfrmQlt_Rpt_StatD::ClassName);
    if (chart) {
        // The readings on screen were loaded from a clicked check, so the current row of that grid
        // supplies the operation code. Without a current row an empty code is passed.
        const int tech = techChecks.grid->currentSourceRow();
        chart->ShowCharacteristic(workOrder.rows.value(0, QStringLiteral("INV_ITEN_CODE")).toString().trimmed(),
                                  tech >= 0 ? techChecks.rows.value(tech, QStringLiteral("TechCODE")).toString().trimmed() : QString(),
                                  techReadings.rows.value(readingRow, QStringLiteral("Tech_spec_ID")).toInt());
    }
    return chart;
}

// --- 销售产品追溯 --------------------------------------------------------------------------------

TfrmOmQrySubItem::TfrmOmQrySubItem(TdmUpdata& dm, QWidget* parent) : ui::PageHolder(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmOmQrySubItem"));
    setWindowTitle(QStringLiteral("销售产品追溯"));
    resize(1200, 760);
    // The list has to be added before the tree: other methods hide and show the list's tab by
    // index 0.
    list = new TSoldGoodsList(dm, context());
    tree = new TMaterialTree(dm, context());
    addPage(list, QStringLiteral("确定追溯内容"));
    addPage(tree, QStringLiteral("项目材料使用情况"));
    // Removes every connection from the button's signals, including the empty action given by the
    // list, so that a click runs only the handler connected next.
    disconnect(list->BitBtn2, nullptr, nullptr, nullptr);
    connect(list->BitBtn2, &QToolButton::clicked, this, [this] { BitBtn2Click(); });
}

// Starts the trace from the current delivery row. The root is the sales-order line in LineID, not
// the delivery itself, so its first level shows the deliveries of that order line. The caption
// joins code and name, as in A100__Shaft. Without a current row nothing changes and the result is
// false.
bool TfrmOmQrySubItem::BitBtn2Click()
{
    const int row = list->currentRow();
    if (row < 0)
        return false;
    const TraceLine root{list->valueOfRow(row, QStringLiteral("LineID")).toLongLong(),
                         list->valueOfRow(row, QStringLiteral("INV_ITEM_CODE")).toString().trimmed() + QStringLiteral("__")
                             + list->valueOfRow(row, QStringLiteral("INV_ITEM_NAME")).toString().trimmed()};
    tree->startAt(QLatin1Char('S'), root);
    showPage(tree);
    return true;
}

// Entry point for a trace that starts at a known receipt, so the search page is hidden. The query
// serves just the root's caption: if it fails or finds no line, the tree still starts, with an
// empty caption.
void TfrmOmQrySubItem::traceMaterialTree(const QString& operateType, qint64 sourceLineId, qint64 rootLineId)
{
    tabs()->setTabVisible(0, false);
    QString text;
    guarded([&] {
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT ITEM_CODE, ITEM_NAME FROM inv_material_transactions_Detail WHERE id = ?"),
                                          {rootLineId});
        if (q.next())
            text = q.value(0).toString().trimmed() + QStringLiteral("__") + q.value(1).toString().trimmed();
    });
    tree->startAtReceipt(operateType, sourceLineId, {rootLineId, text});
    showPage(tree);
}

// Entry point for the deliveries of one order. The list tab is shown again because an earlier
// traceMaterialTree on the same form may have hidden it. The dates span 30 days either way: an
// order of 15 June searches 16 May to 15 July.
void TfrmOmQrySubItem::ShowOrderDeliveries(const QString& orderCode, const QDate& ordered)
{
    tabs()->setTabVisible(0, true);
    list->chkNdDate->setChecked(true);
    list->dtpBegin->setDate(ordered.addDays(-30));
    list->dtpEnd->setDate(ordered.addDays(30));
    // A disabled combo holds the operator's own customer and is left alone; otherwise the blank
    // first entry is selected.
    if (list->lkpCusCode->isEnabled())
        list->lkpCusCode->setCurrentIndex(0);
    // Text left from an earlier search would go into this one too, and a leftover barcode could
    // end it before the list is queried.
    for (QLineEdit* e : {list->edtPCode, list->edtItemCode, list->edtLot, list->edtPdtName, list->edtBarCode})
        e->clear();
    list->edtOrderCode->setText(orderCode);
    showPage(list);
    list->btnFindClick();
}

// The sold-goods form is registered under two menu codes with one factory and one class name. The
// usage form is registered by class alone, which is how OpenByClass reaches it from the lot menu.
void RegisterTraceForms(FormRegistry& registry)
{
    const auto soldGoods = [](TdmUpdata& dm, QWidget* parent) { return new TfrmOmQrySubItem(dm, parent); };
    registry.Register(QString::fromLatin1(TfrmOmQrySubItem::MenuCode), FormOf(QString::fromLatin1(TfrmOmQrySubItem::ClassName), soldGoods));
    registry.Register(QString::fromLatin1(TfrmOmQrySubItem::SalesMenuCode),
                      FormOf(QString::fromLatin1(TfrmOmQrySubItem::ClassName), soldGoods));
    registry.RegisterClass(FormOf(QString::fromLatin1(TfrmINVITEMUSED::ClassName),
                                  [](TdmUpdata& dm, QWidget* parent) { return new TfrmINVITEMUSED(dm, parent); }));
}

} // namespace tarn::quality
