/*
 * Shows stock documents in three levels, from sources through their documents to the lines, with
 * one common form for stock-in and stock-out. Tab changes and the query button both end in
 * applyTab, which takes statements from StockDocLists, hands them to the list form, tests the main
 * one against the database and runs it. On the exception tab the documents themselves are the main
 * list, so everything moves up one level, and the value readers below hide that difference from
 * printing, export and tracing. A title click sets the column to search, which the next query
 * uses. The stock-in form adds two trace entries to the line grids, and the finance form takes the
 * print buttons away.
 */
#include "inventory/doclists/TfrmInvPrtDoc.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FilterBar.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include "shared/StockStatements.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/TraceEntries.h"
#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>

namespace tarn::inventory {

namespace {

using ui::GridColumn;

// Field names are plain ASCII, while the titles hold Chinese text and must be read as UTF-8.
GridColumn Text(const char* field, const char* title)
{
    return GridColumn::text(QString::fromLatin1(field), QString::fromUtf8(title));
}

GridColumn Number(const char* field, const char* title)
{
    return GridColumn::number(QString::fromLatin1(field), QString::fromUtf8(title));
}

GridColumn Time(const char* field, const char* title)
{
    return GridColumn::dateTime(QString::fromLatin1(field), QString::fromUtf8(title));
}

// A title click: the column clicked, the column then searched (empty: the one clicked) and
// the label's message.
struct TitleRule {
    const char* clicked; // null: any other column
    const char* searched;
    // Section and key together name the message that setSearchLabel fetches with GetMsg.
    const char* section;
    const char* key;
};

// The rules are tried from the top and the first match wins, so the entry with a null column must
// come last.
QList<TitleRule> TitleRules(DocSource source, bool in)
{
    switch (source) {
    case DocSource::Purchase:
        return {{"VENDOR_CODE", "VENDOR_CODE", "frmInvPrtDoc", "MSG13"},
                {"vendor_name", "vendor_name", "frmInvPrtDoc", "MSG14"},
                {"COMMENTS", "COMMENTS", "frmInvPrtDoc", "MSG15"},
                {nullptr, "PO_CODE", "frmInvPrtDoc", "MSG16"}};
    case DocSource::Subcontract:
        if (in)
            return TitleRules(DocSource::Purchase, true);
        return {{"VENDOR_CODE", "VENDOR_CODE", "frmInvOutDocPrt", "MSG12"},
                {"vendor_name", "vendor_name", "frmInvOutDocPrt", "MSG13"},
                {"COMMENTS", "COMMENTS", "frmInvPrtDoc", "MSG15"},
                {nullptr, "PO_CODE", "frmInvPrtDoc", "MSG16"}};
    case DocSource::WorkOrder:
        // This repeats what the last entry would do for the column; the two item columns are the
        // ones that lead elsewhere, and the label of the name differs by direction.
        return {{"WIP_CODE", "WIP_CODE", "frmInvPrtDoc", "MSG04"},
                {"INV_ITEN_CODE", "INV_ITEN_CODE", "frmInv_In_Po", "MSG28"},
                {"INV_ITEM_NAME", "INV_ITEM_NAME", in ? "frmInv_In_Po" : "frmPlan_Poqry", in ? "MSG26" : "MSG14"},
                {nullptr, "WIP_CODE", "frmInvPrtDoc", "MSG04"}};
    case DocSource::Indirect:
        // Titles without a rule of their own lead to the maker's name: a click on COMMENT searches
        // CREATED_byName, not COMMENT.
        if (in)
            return {{"OPERATE_DOC_CODE", "OPERATE_DOC_CODE", "frmInvPrtDoc", "MSG17"},
                    {"CREATED_byCode", "CREATED_byCode", "frmInvPrtDoc", "MSG18"},
                    {nullptr, "CREATED_byName", "frmInvPrtDoc", "MSG19"}};
        return {{"OPERATE_DOC_CODE", "OPERATE_DOC_CODE", "frmInvOutDocPrt", "MSG09"},
                {"CREATED_byCode", "CREATED_byCode", "frmInvOutDocPrt", "MSG10"},
                {nullptr, "CREATED_byName", "frmInvOutDocPrt", "MSG11"}};
    case DocSource::Sales:
        // The last entry leaves the searched column empty, so a click on CURRENT_STATE makes
        // CURRENT_STATE itself the search column.
        return {{"ORDER_CODE", "ORDER_CODE", "frmSO_Order_Qry", "MSG02"},
                {"CUSTOMER_CODE", "CUSTOMER_CODE", "frmSO_Order_Qry", "MSG04"},
                {"CUSTOMER_NAME", "CUSTOMER_NAME", "frmSO_Order_Qry", "MSG05"},
                {nullptr, "", "frmSO_Order_Qry", "MSG06"}};
    default:
        // Sales returns and purchase returns come here: with no rules, a title click leaves their
        // default column in place.
        return {};
    }
}

// The label of a tab's own search column.
TitleRule TabLabel(DocSource source, bool in)
{
    // The label has to name the column that the tab's searchColumn sets, so a change in the tab
    // tables needs a matching change here. The first two fields of the rule are not read for a tab
    // label.
    if (!in) {
        switch (source) {
        case DocSource::Other: return {nullptr, "", "frmInvOutDocPrt", "MSG01"};
        case DocSource::WorkOrder: return {nullptr, "", "frmInvOutDocPrt", "MSG02"};
        case DocSource::Subcontract: return {nullptr, "", "frmInvOutDocPrt", "MSG03"};
        case DocSource::Sales: return {nullptr, "", "frmInvOutDocPrt", "MSG04"};
        case DocSource::Indirect: return {nullptr, "", "frmInvOutDocPrt", "MSG05"};
        // Of the stock-out tabs only the purchase return is left for this case; its search column
        // is VENDOR_CODE.
        default: return {nullptr, "", "frmVendorInfo", "MSG07"};
        }
    }
    switch (source) {
    case DocSource::WorkOrder: return {nullptr, "", "frmInvPrtDoc", "MSG04"};
    case DocSource::Indirect:
    case DocSource::Other: return {nullptr, "", "frmInvPrtDoc", "MSG17"};
    case DocSource::SalesReturn: return {nullptr, "", "frmInvPrtDoc", "MSG20"};
    // Purchase and subcontract receipts end here, with the same message that their title rules use
    // for PO_CODE.
    default: return {nullptr, "", "frmInvPrtDoc", "MSG16"};
    }
}

} // namespace

TStockDocListForm::TStockDocListForm(TdmUpdata& dm, char direction, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), data_(dm.Data_01(), direction)
{
    // The list form's own filter bar, print and export buttons give way to the inputs and buttons
    // made below.
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
    const QDate today = dm.TodayDateOnly();
    // The period offered runs from 30 days back to tomorrow: on 31 March it shows 1 March to 1
    // April.
    DateTimePicker1 = ui::NewDateEdit(today.addDays(-30));
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setToolTip(QStringLiteral("含此日期数据"));
    DateTimePicker2 = ui::NewDateEdit(today.addDays(1));
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setToolTip(QStringLiteral("不包含此日期数据"));
    addInput(QStringLiteral("从 "), DateTimePicker1);
    addInput(QStringLiteral("至  "), DateTimePicker2);
    lblSearch = new QLabel;
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edtSearch = new QLineEdit;
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setMinimumWidth(160);
    addInput(QString(), lblSearch);
    addInput(QString(), edtSearch);
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] { BitBtn1Click(); });
    PageControl1 = new QTabBar;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tabs are added in the order of Tabs(), which is what lets currentSource turn a tab index
    // back into a source.
    for (const DocTab& tab : data_.Tabs())
        PageControl1->addTab(QString::fromUtf8(tab.caption));
    addInput(QString(), PageControl1);

    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), direction == 'I' ? QStringLiteral("保存") : QStringLiteral("输出"),
                        [this] { BitBtn2Click(); });
    btnPrint = addButton(QStringLiteral("btnPrint"), QStringLiteral("打印"), [this] { btnPrintClick(); });
    ui::ListButtonRule design;
    // Designing a template takes the print right or the user name ADMIN in upper or lower case.
    design.formAllows = [this] {
        return rights().canPrint || dm_.GlobalParams().GetUserName().toUpper() == QLatin1String("ADMIN");
    };
    btnPrnDesign = addButton(QStringLiteral("btnPrnDesign"), QStringLiteral("打印设计"), [this] { btnPrnDesignClick(); }, design);
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });

    grid()->setObjectName(QStringLiteral("Grid1"));
    grid()->setReadOnly(true);
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { GridTitleButtonClick(listRows()->fieldOf(column)); });
    // The page takes the return's own ID as HEADER_ID, whereas the documents below the same row
    // are found through its SOURCE_HEADER_ID.
    if (direction == 'I') {
        // The sales returns' own lines beside their list.
        returnLines_ = addQueryPage(QStringLiteral("Grid6"), QStringLiteral("退货明细"),
                                    {Text("INV_ITEM_CODE", "项目编码"), Text("INV_ITEM_NAME", "项目名称"),
                                     Text("MAP_NO", "图号"), Text("UNIT_CODE", "单位"),
                                     Number("BACK_QUANTITY_NEED", "需要退货数量"), Number("QTY_INV_DIRECT", "直接入库"),
                                     Number("QTY_INV_DEGREE", "降级入库"), Number("QTY_TO_WKSP", "车间加工数量"),
                                     Number("QTY_SCRAP", "报废数量"), Text("COMMENT", "说明")},
                                    QStringLiteral("SELECT id, INV_ITEM_CODE, INV_ITEM_NAME, MAP_NO, UNIT_CODE, BACK_QUANTITY_NEED, "
                                                   "QTY_INV_DIRECT, QTY_INV_DEGREE, QTY_TO_WKSP, QTY_SCRAP, COMMENT "
                                                   "FROM OM_So_QUIT_Lines WHERE HEADER_ID = ?"),
                                    QStringLiteral("id"), {QStringLiteral("ID")});
    }
    // Connected after the tabs are in, since QTabBar reports a change as soon as it gets its first
    // tab, when the grid and the return page are not set up yet. The first tab is therefore loaded
    // by hand, and before the constructor of a derived form runs.
    connect(PageControl1, &QTabBar::currentChanged, this, [this](int index) { PageControl1Change(index); });
    PageControl1Change(0);
    // The sources, their documents and a document's lines share the height.
    if (auto* split = qobject_cast<QSplitter*>(subDetailGrid()->parentWidget())) {
        split->setStretchFactor(0, 1);
        split->setStretchFactor(1, 1);
        split->setStretchFactor(2, 1);
    }
}

DocSource TStockDocListForm::currentSource() const
{
    // With no current tab the index is -1, and max makes it the first one; the tab list must not
    // be empty.
    const int index = std::max(0, PageControl1->currentIndex());
    return data_.Tabs().at(index).source;
}

// The fields must be columns of the matching select in StockDocLists. They are also what a title
// click passes on, so a renamed field has to be changed in TitleRules as well.
QList<ui::GridColumn> TStockDocListForm::sourceColumns(DocSource source) const
{
    switch (source) {
    case DocSource::Purchase:
    case DocSource::Subcontract:
    case DocSource::PurchaseReturn:
        return {Text("PO_CODE", "订单号"), Text("VENDOR_CODE", "供应商编码"), Text("vendor_name", "供应商"),
                Text("STATUS_CODE", "状态"), Time("CREATION_DATE", "创建时间"), Text("COMMENTS", "说明")};
    case DocSource::WorkOrder:
        return {Text("WIP_CODE", "任务令号"), Text("INV_ITEN_CODE", "产品编码"), Text("INV_ITEM_NAME", "产品名称"),
                Number("PLAN_POR", "计划数量"), Text("CUR_State", "状态"), Time("PLAN_DATE", "计划时间")};
    case DocSource::Indirect:
        return {Text("OPERATE_DOC_CODE", "单据号"), Text("OPERATE_DOC_NAME", "单据名称"), Text("CREATED_byCode", "制单人编码"),
                Text("CREATED_byName", "制单人"), Time("CREATION_DATE", "创建时间"), Text("COMMENT", "说明")};
    case DocSource::SalesReturn:
        // SOURCE_HEADER_ID is read by the select but not shown; the documents of the row depend on
        // it.
        return {Text("QUIT_CODE", "退货单号"), Text("SOURCE_ORDER_CODE", "销售订单号"), Text("CUSTOMER_CODE", "客户编码"),
                Text("CUSTOMER_NAME", "客户"), Text("CURRENT_STATE", "状态"), Time("CREATION_DATE", "创建时间"),
                Text("COMMENT", "说明")};
    case DocSource::Sales:
        return {Text("ORDER_CODE", "订单编号"), Text("CUSTOMER_CODE", "客户编码"), Text("CUSTOMER_NAME", "客户名称"),
                Text("CURRENT_STATE", "状态"), Time("CREATION_DATE", "创建时间"), Text("COMMENT", "说明")};
    case DocSource::Other:
        break;
    }
    return documentColumns();
}

// Used in two places: as the middle level below a source, and as the main list of the exception
// tab.
QList<ui::GridColumn> TStockDocListForm::documentColumns() const
{
    if (data_.direction() == 'I')
        return {Text("INV_DOC_CODE", "入库单号"), Text("OPERATE_DOC_CODE", "来源文档编码"), Time("DOC_CREATED_DATE", "入库时间"),
                Text("OPERATE_TYPE", "类别"), Text("VENDOR_CODE", "供应商编码"), Text("vendor_name", "供应商"),
                Text("COMMENT", "说明")};
    return {Text("INV_DOC_CODE", "单据号"), Time("DOC_CREATED_DATE", "出库时间"), Text("OPERATE_TYPE", "类别"),
            Text("OPERATE_DOC_CODE", "来源文档编码"), Text("VENDOR_CODE", "客户编码"), Text("vendor_name", "客户商"),
            Text("COMMENT", "说明")};
}

QList<ui::GridColumn> TStockDocListForm::lineColumns() const
{
    QList<GridColumn> columns{Text("ITEM_CODE", "项目编码"), Text("ITEM_NAME", "项目名称")};
    // Stock-in shows the received and the accepted quantity side by side, stock-out a single
    // quantity.
    if (data_.direction() == 'I')
        columns << Number("Trans_QUANTITY", "接收数量") << Number("QTY_ACCEPT", "接受数量");
    else
        columns << Number("Trans_QUANTITY", "数量");
    columns << Text("WAREHOUSE_AREA_LOCATION_CODE", "库位") << Text("locLotCode", "批") << Text("UNIT_OF_ISSUE", "单位");
    // Prices only with the advanced right; the printed template gets them either way.
    if (rights().canAdd)
        columns << Number("Price_of_Unit", "单价");
    columns << Text("COMMENT", "说明");
    return columns;
}

void TStockDocListForm::setSearchLabel(const QString& section, const QString& key)
{
    lblSearch->setText(dm_.GetMsg(section, key));
}

// Sets up the three levels for the current tab and reads them. The dates, the search text and the
// column are taken from the form at this moment, so changing them has no effect on the list until
// this runs again.
void TStockDocListForm::applyTab()
{
    const DocSource source = currentSource();
    QVariantList values;
    // The exception tab lists at once. The other tabs stay empty until the query button has set
    // queried_, after which they too load as soon as they are chosen.
    const QString select = data_.SourceSelect(source, DateTimePicker1->date(), DateTimePicker2->date(), searchColumn_,
                                              edtSearch->text(), values, queried_ || source == DocSource::Other);
    setColumns(sourceColumns(source));
    setListQuery(select, values, QStringLiteral("ID"));
    if (source == DocSource::Other) {
        // The documents are the list; their lines its detail.
        setDetailParameter({});
        setDetailValues({});
        setDetail(lineColumns(), stock::LinesOfStockDoc(), QStringLiteral("ID"));
        // The third level has nothing to show here. Its statement keeps the question mark for the
        // ID, so the binding still fits, while 1 = 0 keeps it empty.
        setSubDetail(lineColumns(), stock::LinesOfStockDoc() + QStringLiteral(" AND 1 = 0"), QStringLiteral("ID"),
                     {QStringLiteral("ID")});
        subDetailGrid()->hide();
    } else {
        setDetailParameter(StockDocLists::DocumentKeyColumn(source));
        // The source is captured by value, so the values keep fitting the statement set beside
        // them.
        setDetailValues([this, source](const QVariant& key) { return data_.DocumentValues(source, key); });
        setDetail(documentColumns(), data_.DocumentSelect(source), QStringLiteral("ID"));
        setSubDetail(lineColumns(), stock::LinesOfStockDoc(), QStringLiteral("ID"), {QStringLiteral("ID")});
        subDetailGrid()->show();
    }
    if (pages())
        pages()->setVisible(source == DocSource::SalesReturn);
    // A list that cannot be read says so in the form's own words and stays empty.
    QString failure;
    try {
        // Reads no rows, but makes the database check the whole statement with its values, so a
        // missing table or column is caught here and not while the list is loading.
        dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) t WHERE 1 = 0").arg(select), values);
    } catch (const db::DbError& e) {
        failure = e.message();
    }
    if (!failure.isEmpty()) {
        const bool returns = data_.direction() == 'O' && source == DocSource::PurchaseReturn;
        const QString text = returns ? dm_.GetMsg(QStringLiteral("frmInvOutDocPrt"), QStringLiteral("MSG08"))
                                     : dm_.GetMsg(QStringLiteral("frmInvPrtDoc"), QStringLiteral("MSG11"));
        op().showMessage(text + QLatin1Char('\n') + failure);
        // The substitute still has an ID column, because the list is keyed by it, and gives no
        // rows. The query below then runs without the failing statement.
        setListQuery(QStringLiteral("SELECT 0 AS ID WHERE 1 = 0"), {}, QStringLiteral("ID"));
    }
    runQuery();
}

// A new tab starts with its own search column and label, so a column chosen by title click is
// forgotten. The text in edtSearch stays and is looked for in the new column.
void TStockDocListForm::PageControl1Change(int index)
{
    // QTabBar reports -1 when it has no current tab.
    if (index < 0)
        return;
    const DocSource source = currentSource();
    const bool in = data_.direction() == 'I';
    searchColumn_ = QString::fromLatin1(data_.Tab(source).searchColumn);
    const TitleRule label = TabLabel(source, in);
    setSearchLabel(QString::fromLatin1(label.section), QString::fromLatin1(label.key));
    applyTab();
}

void TStockDocListForm::BitBtn1Click()
{
    // Set before applyTab, which would otherwise still ask for the empty statement.
    queried_ = true;
    applyTab();
}

// Chooses the search column without reading the list again; the next query applies it.
void TStockDocListForm::GridTitleButtonClick(const QString& field)
{
    const DocSource source = currentSource();
    if (source == DocSource::Other) {
        // On the stock-in exception tab these two titles repeat the query with the search column
        // unchanged; on stock-out a title click does nothing here.
        if (data_.direction() == 'I'
            && (field.compare(QLatin1String("INV_DOC_CODE"), Qt::CaseInsensitive) == 0
                || field.compare(QLatin1String("OPERATE_DOC_CODE"), Qt::CaseInsensitive) == 0))
            BitBtn1Click();
        return;
    }
    for (const TitleRule& rule : TitleRules(source, data_.direction() == 'I')) {
        // A null column skips this test, so that entry matches whatever was clicked. For a work
        // order, INV_ITEM_NAME stops at the third rule, and PLAN_DATE runs through to the last one
        // and searches WIP_CODE.
        if (rule.clicked && field.compare(QLatin1String(rule.clicked), Qt::CaseInsensitive) != 0)
            continue;
        searchColumn_ = *rule.searched ? QString::fromLatin1(rule.searched) : field;
        setSearchLabel(QString::fromLatin1(rule.section), QString::fromLatin1(rule.key));
        return;
    }
}

// The lines are in the second grid on the exception tab and in the third on the others.
ui::GridView* TStockDocListForm::linesGrid() const
{
    return currentSource() == DocSource::Other ? detailGrid() : subDetailGrid();
}

// Reads from the main list on the exception tab and from the second level elsewhere. Without a
// current row the answer is an invalid QVariant, which callers take as nothing chosen.
QVariant TStockDocListForm::documentValue(const QString& field) const
{
    if (currentSource() == DocSource::Other) {
        const int row = currentRow();
        return row < 0 ? QVariant() : valueOfRow(row, field);
    }
    const int row = detailGrid() ? detailGrid()->currentSourceRow() : -1;
    return row < 0 ? QVariant() : detailRows()->value(row, field);
}

// Must pick the same level as linesGrid, or export and tracing would work on different rows.
QVariant TStockDocListForm::lineValue(const QString& field) const
{
    const bool other = currentSource() == DocSource::Other;
    ui::GridView* lines = other ? detailGrid() : subDetailGrid();
    const int row = lines ? lines->currentSourceRow() : -1;
    if (row < 0)
        return {};
    return other ? detailRows()->value(row, field) : subDetailRows()->value(row, field);
}

QVariant TStockDocListForm::currentDocument() const
{
    return documentValue(QStringLiteral("ID"));
}

bool TStockDocListForm::btnPrintClick()
{
    const QVariant doc = currentDocument();
    // isNull is true both for an invalid value, when no row is current, and for an empty ID, so
    // one test covers the two.
    if (doc.isNull()) {
        if (data_.direction() == 'I')
            dm_.ShowMsg(QStringLiteral("frmInvPrtDoc"), QStringLiteral("MSG08"));
        else
            dm_.ShowMsg(QStringLiteral("frmInvOutDocPrt"), QStringLiteral("MSG07"));
        return false;
    }
    db::DataSet rows;
    // A failed read ends here, so the report does not open with the empty rows.
    if (!guarded([&] { rows = data_.PrintRows(doc); }))
        return false;
    dm_.Shell().ShowReport(rows, data_.Template(), ShellServices::BandReport);
    return true;
}

void TStockDocListForm::btnPrnDesignClick()
{
    dm_.Shell().DesignReport(data_.Template(), ShellServices::BandReport);
}

void TStockDocListForm::BitBtn2Click()
{
    // The title carries the dates now in the pickers, which can differ from those last queried if
    // they were changed since.
    const QString from = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString title = data_.direction() == 'I'
                              ? dm_.GetMsg(QStringLiteral("frmInvPrtDoc"), QStringLiteral("MSG07")) + from + QStringLiteral("----") + to
                              : dm_.GetMsg(QStringLiteral("frmInvOutDocPrt"), QStringLiteral("MSG06")) + from + QStringLiteral("至") + to;
    // What is exported are the lines of the current document, not the list of sources above them.
    if (ui::GridView* lines = linesGrid())
        dm_.Shell().ShowExportDialog(*lines, title);
}

// --- The stock-in list -----------------------------------------------------------------------

TfrmInvPrtDoc::TfrmInvPrtDoc(TdmUpdata& dm, QWidget* parent, const FormRegistry* registry)
    : TStockDocListForm(dm, 'I', parent)
{
    setObjectName(QStringLiteral("frmInvPrtDoc"));
    setWindowTitle(QStringLiteral("入库单查询打印"));
    N1 = new QAction(QStringLiteral("物料使用情况"), this);
    N1->setObjectName(QStringLiteral("N1"));
    NfindSub = new QAction(QStringLiteral("追溯物料构成"), this);
    NfindSub->setObjectName(QStringLiteral("NfindSub"));
    // Until the quality subsystem registers its trace forms the entries lead nowhere.
    N1->setEnabled(registry && registry->FindClass(QString::fromLatin1(TraceForwardClass)));
    // Looked up once, while the window is built: a trace form registered later does not enable the
    // entry in a window already open. A null registry turns both entries off.
    NfindSub->setEnabled(registry && registry->FindClass(QString::fromLatin1(MaterialTreeClass)));
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(NfindSub, &QAction::triggered, this, [this] { NfindSubClick(); });
    // Both grids get the entries because the lines change place with the tab. Where the second
    // grid shows documents, the entries still work on the current row of the lines grid, not on
    // the document clicked.
    for (ui::GridView* lines : {detailGrid(), subDetailGrid()}) {
        lines->setContextMenuPolicy(Qt::ActionsContextMenu);
        lines->addAction(N1);
        lines->addAction(NfindSub);
    }
}

// Opens the form by its class name and then asks the shell for the instance. The result may be
// null, and both callers use dynamic_cast, which gives null for that as well as for a form that
// does not offer the expected entry.
QWidget* TfrmInvPrtDoc::openTraceForm(const char* className)
{
    const QString cls = QString::fromLatin1(className);
    ShowFormWithRights(dm_, context(), cls);
    return dm_.Shell().FormInstance(cls);
}

bool TfrmInvPrtDoc::N1Click()
{
    // The method can also be called directly, past the disabled menu entry.
    if (!N1->isEnabled())
        return false;
    const QVariant item = lineValue(QStringLiteral("ITEM_CODE"));
    if (!item.isValid()) {
        dm_.ShowMsg(QStringLiteral("frmInvPrtDoc"), QStringLiteral("MSG12"));
        return false;
    }
    // The document code is read before the trace form opens, while the selection is still the one
    // the operator acted on.
    const QString docCode = documentValue(QStringLiteral("INV_DOC_CODE")).toString();
    auto* entry = dynamic_cast<TraceForwardEntry*>(openTraceForm(TraceForwardClass));
    if (!entry)
        return false;
    entry->traceDocumentItem(docCode, item.toString());
    return true;
}

bool TfrmInvPrtDoc::NfindSubClick()
{
    if (!NfindSub->isEnabled())
        return false;
    const QVariant line = lineValue(QStringLiteral("ID"));
    const QString operateType = documentValue(QStringLiteral("OPERATE_TYPE")).toString();
    // Line and document are both required; a line without a current document ends in the same
    // message as no line at all.
    if (!line.isValid() || currentDocument().isNull()) {
        dm_.ShowMsg(QStringLiteral("frmInvPrtDoc"), QStringLiteral("MSG12"));
        return false;
    }
    // Purchased items have no composition to trace, so this stops before a form is opened.
    if (operateType == QLatin1String("PO")) {
        dm_.Op().showMessage(QStringLiteral("采购件没有构成信息"), TdmUpdata::ProgramTitle());
        return false;
    }
    auto* entry = dynamic_cast<MaterialTreeEntry*>(openTraceForm(MaterialTreeClass));
    if (!entry)
        return false;
    // Both the source's line and the stock document's line are handed over; a SOURCE_LINE_ID that
    // is empty arrives as 0.
    entry->traceMaterialTree(operateType, lineValue(QStringLiteral("SOURCE_LINE_ID")).toLongLong(), line.toLongLong());
    return true;
}

// --- The stock-out lists ------------------------------------------------------------------------

TfrmInvOutDocPrt::TfrmInvOutDocPrt(TdmUpdata& dm, QWidget* parent) : TStockDocListForm(dm, 'O', parent)
{
    setObjectName(QStringLiteral("frmInvOutDocPrt"));
    setWindowTitle(QStringLiteral("出库单查询打印"));
}

TfrmInvOutDocPrt_FIN::TfrmInvOutDocPrt_FIN(TdmUpdata& dm, QWidget* parent) : TfrmInvOutDocPrt(dm, parent)
{
    // Runs after the base constructor and so replaces the object name set there.
    setObjectName(QStringLiteral("frmInvOutDocPrt_FIN"));
    // Printing and template design go; querying and exporting stay as in the stock-out list.
    btnPrint->hide();
    btnPrnDesign->hide();
}

void RegisterDocListForms(FormRegistry& registry)
{
    // The factory keeps this pointer and uses it when a window is opened, so the registry must
    // outlive it. Because the lookup waits until then, trace forms may be registered after this
    // function has run.
    const FormRegistry* traces = &registry;
    registry.Register(QString::fromLatin1(InDocListCode),
                      FormOf(QString::fromLatin1(InDocListClass), [traces](TdmUpdata& dm, QWidget* parent) {
                          return new TfrmInvPrtDoc(dm, parent, traces);
                      }));
    registry.Register(QString::fromLatin1(OutDocListCode),
                      FormOf(QString::fromLatin1(OutDocListClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInvOutDocPrt(dm, parent); }));
    registry.Register(QString::fromLatin1(FinOutDocListCode),
                      FormOf(QString::fromLatin1(FinOutDocListClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInvOutDocPrt_FIN(dm, parent); }));
}

} // namespace tarn::inventory
