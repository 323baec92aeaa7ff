/*
 * Runs the window shared by the six monitors: a filter bar, the inspection list with its two
 * editable columns, and pages with the readings, the source order and the trend of the current
 * row. The constructor builds the inputs, the columns with their edits and then the pages, and
 * ends with a first query that needs them all. btnQueryClick saves pending edits, has MonitorList
 * build the statement from filter() and sorts the rows; showTrend uses the same filter() for its
 * points. Closing saves first and then recounts the department's counter. RegisterMonitorForms
 * ties each menu code to its window class.
 */
#include "quality/monitors/TfrmQINPOCTRL.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::quality {

namespace {

using ui::GridColumn;

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

QList<GridColumn> MonitorReadingColumns()
{
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("PdtNo"), T("序号")), GridColumn::text(QStringLiteral("CODE"), T("编码")),
                              GridColumn::text(QStringLiteral("NAME"), T("名称")),
                              GridColumn::number(QStringLiteral("STD_VALUE"), T("标准值")),
                              GridColumn::number(QStringLiteral("LEFT_VALUE"), T("下偏差")),
                              GridColumn::number(QStringLiteral("RIGHT_VALUE"), T("上偏差"))};
    // The same five value columns that MonitorTrend averages.
    for (int i = 1; i <= 5; ++i)
        columns << GridColumn::number(QStringLiteral("VALUE%1").arg(i), T("检测值%1").arg(i));
    columns << GridColumn::text(QStringLiteral("DESCRIPTION"), T("备注"));
    return columns;
}

QList<GridColumn> SourceColumns(ReceiptKind kind)
{
    // The field names have to match what SourceOfInspection selects for the kind. Its ID is
    // selected but not shown, as it only serves as the key of the page.
    if (kind == ReceiptKind::Production)
        return {GridColumn::text(QStringLiteral("WIP_CODE"), T("生产任务号")), GridColumn::number(QStringLiteral("POR"), T("计划数量")),
                GridColumn::number(QStringLiteral("QTY_RECEIVED"), T("已入库数量")),
                GridColumn::number(QStringLiteral("QTY_ACCEPT"), T("已接收数量")),
                GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), T("计划开始")),
                GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), T("计划完成")),
                GridColumn::text(QStringLiteral("EditDept"), T("责任部门"))};
    return {GridColumn::text(QStringLiteral("PO_CODE"), T("订单号")), GridColumn::text(QStringLiteral("VENDOR_NAME"), T("供应商")),
            GridColumn::text(QStringLiteral("VENDOR_CONTACTOR"), T("联系人")),
            GridColumn::text(QStringLiteral("VENDOR_ITEM_CODE"), T("供方项目编码")),
            GridColumn::text(QStringLiteral("VENDOR_ITEM_NAME"), T("供方项目名称")),
            GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), T("订货数量")),
            GridColumn::number(QStringLiteral("QTY_RECEIVED"), T("已收货数量")),
            GridColumn::number(QStringLiteral("QTY_ACCEPT"), T("已接收数量")), GridColumn::text(QStringLiteral("PR_CODE"), T("计划号"))};
}

CodeTexts ResultCodes()
{
    return {{QStringLiteral("PASS"), T("合格")}, {QStringLiteral("UNPASS"), T("不合格")}};
}

} // namespace

// The position of a column depends on the variant, so code that needs one has to look it up by
// field: PassNum is at index 8 for the purchase department and at 6 for the production manager.
QList<GridColumn> TIncomingMonitor::listColumns() const
{
    const bool vendors = variant_.kind != ReceiptKind::Production;
    const bool manager = variant_.manager;
    QList<GridColumn> c;
    if (vendors)
        c << GridColumn::text(QStringLiteral("SendVendorCode"), T("供应商编码"));
    c << GridColumn::text(QStringLiteral("INV_ITEM_CODE"), T("项目编码")) << GridColumn::text(QStringLiteral("INV_ITEM_NAME"), T("项目名称"))
      << GridColumn::text(QStringLiteral("MAP_NO"), T("图号")) << GridColumn::text(QStringLiteral("MRP_PLAN_CODE"), T("计划号"));
    if (!manager)
        c << GridColumn::number(QStringLiteral("NUM_SEND"), T("送检数量"));
    // The flag that closes the handling and demand columns is true for the desk's own pair alone:
    // DutyMoni for the department, AuditAsk for the manager. It follows the same split as
    // typeField() and commentField().
    c << GridColumn::number(QStringLiteral("NUM_CHECK"), T("检验数量")) << GridColumn::number(QStringLiteral("passQty"), T("合格数"))
      << GridColumn::number(QStringLiteral("PassNum"), T("合格率"))
      << GridColumn::choice(QStringLiteral("DutyMoniType"), T("相关部门处理：类别"), HandlingCodes(variant_.kind), !manager)
      << GridColumn::text(QStringLiteral("DutyMoniComment"), T("相关部门处理：说明"), !manager)
      << GridColumn::choice(QStringLiteral("AuditAskType"), T("相关主管：要求"), DemandCodes(variant_.kind), manager)
      << GridColumn::text(QStringLiteral("AuditAskComment"), T("相关主管：说明"), manager);
    for (int i = 1; i <= 3; ++i)
        c << GridColumn::text(QStringLiteral("bug%1").arg(i), T("缺陷%1").arg(i));
    for (int i = 1; i <= 3; ++i)
        c << GridColumn::text(QStringLiteral("disqualification_Reason%1").arg(i), T("不合格原因%1").arg(i));
    for (int i = 1; i <= 3; ++i)
        c << GridColumn::text(QStringLiteral("check_Man%1").arg(i), T("检验员%1").arg(i));
    c << GridColumn::text(QStringLiteral("COMMENT"), T("备注")) << GridColumn::text(QStringLiteral("CHECK_LEVEL"), T("检验水平"));
    if (vendors)
        c << GridColumn::text(QStringLiteral("SendVendorName"), T("供应商名称"));
    c << GridColumn::text(QStringLiteral("alarm_level_code"), T("预警级别")) << GridColumn::text(QStringLiteral("alarm_comment"), T("预警说明"))
      << GridColumn::number(QStringLiteral("lose_money"), T("损失金额")) << GridColumn::text(QStringLiteral("DutyMoniOp"), T("处理人"))
      << GridColumn::dateTime(QStringLiteral("DutyMoniTime"), T("处理时间")) << GridColumn::text(QStringLiteral("AuditAskOp"), T("主管"))
      << GridColumn::dateTime(QStringLiteral("AuditAskTime"), T("要求时间"))
      << GridColumn::choice(QStringLiteral("CHECK_RESULT"), T("检验结果"), ResultCodes());
    if (!manager)
        c << GridColumn::dateTime(QStringLiteral("CREATION_DATE"), T("送检时间"));
    c << GridColumn::dateTime(QStringLiteral("CHECK_TIME"), T("检验时间"));
    return c;
}

// The user name is read once, here, and goes into the stamp of every write this window makes.
TIncomingMonitor::TIncomingMonitor(TdmUpdata& dm, MonitorVariant variant, QWidget* parent)
    : TQualityListForm(dm, parent), variant_(variant), edits_(variant, dm.GlobalParams().GetUserName())
{
    setObjectName(variant_.className());
    setWindowTitle(variant_.title());
    // Its close writes what was typed without asking.
    setCloseSaves(true);
    const QDate today = dm_.Today().date();
    // Opened on 14 May, the period runs from 1 May to 15 May, and the end date counts in full.
    addPeriod(QDate(today.year(), today.month(), 1), today.addDays(1));

    cbDeliverer = new QComboBox(this);
    cbDeliverer->setObjectName(QStringLiteral("cbVendor"));
    cbDeliverer->setEditable(true);
    cbDeliverer->setMinimumContentsLength(14);
    filterBar()->addInput(variant_.kind == ReceiptKind::Production ? T("责任别：") : T("供应商："), cbDeliverer, true);
    // Only production gets the item box; the code that fills or reads it tests the pointer first.
    if (variant_.kind == ReceiptKind::Production) {
        cbItem = new QComboBox(this);
        cbItem->setObjectName(QStringLiteral("cbItem"));
        cbItem->setEditable(true);
        cbItem->setMinimumContentsLength(14);
        filterBar()->addInput(T("项目："), cbItem, true);
    }
    if (context().conn) {
        QStringList deliverers, items;
        // The entries are read into local lists first, so if a read fails the boxes still get
        // their empty entry and can be typed into.
        guarded([&] {
            deliverers = MonitorDeliverers(dm_.Data_01(), variant_);
            if (cbItem)
                items = MonitorItems(dm_.Data_01(), variant_);
        });
        // The empty first entry means no restriction, since MonitorConditions adds no condition
        // for an empty code.
        cbDeliverer->addItem(QString());
        cbDeliverer->addItems(deliverers);
        if (cbItem) {
            cbItem->addItem(QString());
            cbItem->addItems(items);
        }
    }
    filterBar()->setTextFields({searchColumn_}, T("查询内容"));
    edtSearch = filterBar()->textEdit();
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    // Production is narrowed by item instead; filter() also passes an empty text for it.
    if (variant_.kind == ReceiptKind::Production)
        edtSearch->hide();
    filterBar()->queryButton()->setObjectName(QStringLiteral("btnQuery"));
    // Sends the query button through btnQueryClick, so that a query also saves the pending edits
    // and restores the order by pass rate.
    routeQuery([this] { btnQueryClick(); });
    exportButton()->hide();
    // The page-change handler below finds this button by its object name; under another name it
    // would stay enabled on the trend page.
    addButton(QStringLiteral("btnExport"), T("输出"), [this] { btnExportClick(); });
    btnReturn = addButton(QStringLiteral("btnReturn"), T("返回"), [this] { close(); });

    const QList<GridColumn> columns = listColumns();
    setColumns(columns);
    setEdits(&edits_);
    // Without the edit right the list is read-only; rows are never added.
    if (context().conn && rights().canEdit) {
        // With OnSave a typed value waits until saveEdits(), which is why querying and closing
        // both call it first. These two fields are also the only ones MonitorEdits accepts;
        // another would throw when written.
        setEditable(variant_.typeField(), ui::ListWrite::OnSave);
        setEditable(variant_.commentField(), ui::ListWrite::OnSave);
    }
    // The field is ignored, so a whole row takes one colour.
    setCellColors([this](int row, const QString&) { return rowColour(row); });
    // A title click chooses the column to search, which has no use for production, where the
    // search box is hidden.
    if (variant_.kind != ReceiptKind::Production)
        onTitleClick(grid(), columns, [this](const QString& field) { titleClick(field); });
    filterBar()->setTextCaption(T("项目编码："));

    // The last argument names the list column whose value fills the '?' of the page's statement:
    // the inspection's ID here, SOURCE_LINE_ID for the source page. Both have to stay in the
    // select list of MonitorList.
    gridReadings = addQueryPage(QStringLiteral("gridReadings"), T("检验信息"), MonitorReadingColumns(), ReadingsOfInspection(),
                                QStringLiteral("id"), {QStringLiteral("ID")});
    gridSource = addQueryPage(QStringLiteral("gridSource"), variant_.sourceCaption(), SourceColumns(variant_.kind),
                              SourceOfInspection(variant_.kind), QStringLiteral("ID"), {QStringLiteral("SOURCE_LINE_ID")});

    trendPage = new QWidget(this);
    trendPage->setObjectName(QStringLiteral("tsTrend"));
    auto* trendLayout = new QHBoxLayout(trendPage);
    chtTrend = NewChartView(trendPage, QStringLiteral("chtTrend"));
    trendLayout->addWidget(chtTrend, 3);
    // showTrend writes these columns by number: 0 the code, 1 the day, 2 the mean.
    trendRows_.setColumns({QStringLiteral("CODE"), QStringLiteral("CHECK_DAY"), QStringLiteral("Vt")});
    gridTrend = new ui::GridView(trendPage);
    gridTrend->setObjectName(QStringLiteral("gridTrend"));
    trendModel_ = new ui::DataSetModel(trendPage);
    trendModel_->setColumns({GridColumn::text(QStringLiteral("CODE"), T("编码")), GridColumn::date(QStringLiteral("CHECK_DAY"), T("时间")),
                             GridColumn::number(QStringLiteral("Vt"), T("特征值"))});
    trendModel_->setDataSet(&trendRows_);
    trendModel_->setReadOnly(true);
    gridTrend->setSourceModel(trendModel_);
    gridTrend->setReadOnly(true);
    trendLayout->addWidget(gridTrend, 1);
    // The page is filled through this callback with the list's row; a negative row leaves the
    // trend empty.
    addPage(trendPage, variant_.trendCaption(), [this](int row) { showTrend(row); });
    // The trend shows one inspection's characteristic: nothing to query or export there.
    connect(pages(), &QTabWidget::currentChanged, this, [this] {
        // Compares the widget and not an index, so the pages can be reordered without touching
        // this handler.
        const bool trend = pages()->currentWidget() == trendPage;
        filterBar()->queryButton()->setEnabled(!trend);
        if (QToolButton* b = findChild<QToolButton*>(QStringLiteral("btnExport")))
            b->setEnabled(!trend);
    });
    // Gives the page a titled, empty chart until a row is shown.
    DrawChartLines(*chtTrend, variant_.trendCaption(), {}, {});

    resize(1150, 680);
    // Has to come last: it reads the filter inputs and needs the columns, the edits and the key in
    // place.
    btnQueryClick();
}

// Reads the inputs afresh at each call and keeps nothing, so a changed date or deliverer counts
// from the next query or trend on.
MonitorFilter TIncomingMonitor::filter() const
{
    MonitorFilter f;
    f.from = fromEdit()->date();
    f.to = toEdit()->date();
    f.deliverer = cbDeliverer->currentText();
    f.searchColumn = searchColumn_;
    f.searchText = variant_.kind == ReceiptKind::Production ? QString() : edtSearch->text();
    f.itemCode = cbItem ? cbItem->currentText() : QString();
    return f;
}

int TIncomingMonitor::limit() const
{
    return variant_.limit(dm_.GlobalParams());
}

bool TIncomingMonitor::btnQueryClick()
{
    if (!context().conn)
        return false;
    // The query replaces the rows, and values still waiting belong to the present ones. If saving
    // fails, the query is given up and the list stays as it is.
    if (!saveEdits())
        return false;
    MonitorStatement s;
    if (!guarded([&] { s = MonitorList(dm_.Data_01(), variant_, filter()); }))
        return false;
    // ID comes from c.*, so it is the inspection's key, the one MonitorEdits uses in its WHERE.
    setStatement(s.select, s.values, QStringLiteral("ID"));
    const bool ran = runQuery();
    // The worst pass rate first.
    const QList<GridColumn> columns = listColumns();
    // The statement has no ORDER BY, so the order is made here after each query: rates of 95, 60
    // and 100 are listed as 60, 95, 100.
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).field == QLatin1String("PassNum") && listRows())
            listRows()->sort(i, Qt::AscendingOrder);
    return ran;
}

void TIncomingMonitor::btnExportClick()
{
    // Exports the inspection list, whichever of the other pages is in front.
    exportGrid(*grid(), windowTitle());
}

void TIncomingMonitor::titleClick(const QString& field)
{
    // The mapped name is kept and not the clicked one: a click on a column that cannot be
    // searched, such as NUM_CHECK, returns the search to INV_ITEM_CODE. MonitorConditions would
    // throw for any other name.
    searchColumn_ = MonitorSearchColumnOf(field);
    QString label;
    if (searchColumn_ == QLatin1String("INV_ITEM_NAME"))
        label = msg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG26"));
    else if (searchColumn_ == QLatin1String("MAP_NO"))
        label = msg(QStringLiteral("frmPlan_Wipqry"), QStringLiteral("MSG05"));
    else if (searchColumn_ == QLatin1String("MRP_PLAN_CODE"))
        label = msg(QStringLiteral("frmQlt_CheckQry"), QStringLiteral("MSG13"));
    else
        label = variant_.kind == ReceiptKind::Subcontract ? msg(QStringLiteral("frmPlan_Poqry"), QStringLiteral("MSG12"))
                                                          : msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG38"));
    filterBar()->setTextFields({searchColumn_}, T("查询内容"));
    filterBar()->setTextCaption(label.isEmpty() ? T("项目编码：") : label);
}

QColor TIncomingMonitor::rowColour(int sourceRow) const
{
    // Judges the rate that MonitorList computed, which for purchase is already rounded. The limit
    // is asked for at each call and not stored in the window.
    return MonitorRowColour(valueOfRow(sourceRow, QStringLiteral("PassNum")).toDouble(), limit(),
                            valueOfRow(sourceRow, QStringLiteral("DutyMoniType")).toString());
}

void TIncomingMonitor::showTrend(int sourceRow)
{
    // The model reads trendRows_ through a pointer, so it is detached while the rows are rebuilt
    // and attached again below, on every path including a failed query.
    trendModel_->setDataSet(nullptr);
    trendRows_.setColumns({QStringLiteral("CODE"), QStringLiteral("CHECK_DAY"), QStringLiteral("Vt")});
    QStringList labels;
    QList<double> means, standard, upper, lower;
    QString title = variant_.trendCaption();
    // Without a connection or a row the query is skipped, but the drawing below still runs and
    // clears what an earlier row left on the chart.
    if (context().conn && sourceRow >= 0) {
        guarded([&] {
            // The first reading row: a row that holds only a serial, a note or a tick names no
            // characteristic and has no trend.
            db::Query first = dm_.Data_01().query(QStringLiteral("SELECT CODE, STD_VALUE, LEFT_VALUE, RIGHT_VALUE FROM Qlt_Check_inWH_detail "
                                                                 "WHERE MAIN_ID = ? AND TRIM(COALESCE(CODE, '')) <> '' "
                                                                 "ORDER BY id LIMIT 1"),
                                                  {keyOfRow(sourceRow)});
            // Leaves only the lambda: the chart is then drawn empty, with the plain caption as its
            // title.
            if (!first.next())
                return;
            const QString code = first.text(QStringLiteral("CODE"));
            // The standard and its deviations come from the current inspection alone and are drawn
            // across the whole period, so means of other inspections are compared with this one's
            // limits.
            const double s = first.number(QStringLiteral("STD_VALUE"));
            const double l = first.number(QStringLiteral("LEFT_VALUE"));
            const double r = first.number(QStringLiteral("RIGHT_VALUE"));
            title += QStringLiteral(" ") + code;
            // Each point adds one entry to every list, which keeps the labels and the four lines
            // equally long.
            for (const ReadingPoint& p : MonitorTrend(dm_.Data_01(), variant_, filter(), code)) {
                const int row = trendRows_.appendRow();
                trendRows_.setValue(row, 0, p.code);
                trendRows_.setValue(row, 1, p.day);
                trendRows_.setValue(row, 2, p.mean);
                labels << p.day.toString(QStringLiteral("MM-dd"));
                means << p.mean;
                standard << s;
                // Both deviations are taken as amounts away from the standard: with standard 10,
                // LEFT_VALUE 0.2 and RIGHT_VALUE 0.3, the upper line is at 10.3 and the lower at
                // 9.8. A negative LEFT_VALUE would put the lower line above the standard.
                upper << s + r;
                lower << s - l;
            }
        });
    }
    trendModel_->setDataSet(&trendRows_);
    // Only the mean varies from day to day; the other three lines are flat because they repeat one
    // value per point.
    DrawChartLines(*chtTrend, title, labels,
                   {{T("特征值"), means, QColor(Qt::blue)},
                    {T("标准值"), standard, QColor(Qt::darkGreen)},
                    {T("上限"), upper, QColor(Qt::red)},
                    {T("下限"), lower, QColor(Qt::red)}});
}

void TIncomingMonitor::closeEvent(QCloseEvent* event)
{
    // A failed save keeps the window open, so the typed values are not lost.
    if (!saveEdits()) {
        event->ignore();
        return;
    }
    // Runs after the save, so the recount can take the new values into account. parentCode() makes
    // a manager's window recount the department's counter too: closing QINPOCTRLA recounts
    // QINPOCTRL. The result of guarded is not used, so a failed recount does not stop the close.
    if (context().conn)
        guarded([&] { dm_.RecountWorkNum(variant_.parentCode()); });
    TQualityListForm::closeEvent(event);
}

void RegisterMonitorForms(FormRegistry& registry)
{
    // The factory parameter is auto because each lambda passed below has a type of its own.
    // Registering creates no window; one is made when its factory is called, with the given parent
    // as its Qt owner.
    const auto add = [&registry](const char* code, const char* cls, auto make) {
        registry.Register(QString::fromLatin1(code), FormOf(QString::fromLatin1(cls), make));
    };
    add(TfrmQINPOCTRL::MenuCode, TfrmQINPOCTRL::ClassName, [](TdmUpdata& dm, QWidget* p) { return new TfrmQINPOCTRL(dm, p); });
    add(TfrmQINSCCTRL::MenuCode, TfrmQINSCCTRL::ClassName, [](TdmUpdata& dm, QWidget* p) { return new TfrmQINSCCTRL(dm, p); });
    add(TfrmQINWIPCTRL::MenuCode, TfrmQINWIPCTRL::ClassName, [](TdmUpdata& dm, QWidget* p) { return new TfrmQINWIPCTRL(dm, p); });
    add(TfrmQINPOCTRL_A::MenuCode, TfrmQINPOCTRL_A::ClassName, [](TdmUpdata& dm, QWidget* p) { return new TfrmQINPOCTRL_A(dm, p); });
    add(TfrmQINSCCTRL_A::MenuCode, TfrmQINSCCTRL_A::ClassName, [](TdmUpdata& dm, QWidget* p) { return new TfrmQINSCCTRL_A(dm, p); });
    add(TfrmQINWIPCTRL_A::MenuCode, TfrmQINWIPCTRL_A::ClassName,
        [](TdmUpdata& dm, QWidget* p) { return new TfrmQINWIPCTRL_A(dm, p); });
}

} // namespace tarn::quality
