/*
 * Compares the hours needed per production process with the hours free in a chosen date window,
 * and lets the user move work to outside vendors or bring it back. data_ computes the process list
 * techs_, which is mirrored into a grid. Selecting a process loads its requirements, and selecting
 * a requirement loads its operation lines and constraints, so data flows down through the scroll
 * handlers. Calculation and task take-over go through longRun(), and their completion code
 * refreshes the form. Outsourcing and delete actions write through data_, reload the lists and
 * recalculate the processes concerned.
 */
#include "planning/capacity/TfrmCrpCalculate.h"
#include "planning/capacity/TfrmMrpLoadIn.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <cmath>

namespace tarn::planning {

namespace {

using ui::GridColumn;


// Captions are passed as narrow literals, so their bytes must be UTF-8 when they get here.
// Building with another execution character set would garble the Chinese text without any compile
// error.
QString CrpText(const char* utf8) { return QString::fromUtf8(utf8); }

// Field names are matched by text against the columns of the loaded requirement rows.
// INV_ITEN_CODE is spelled the way the queries in ReloadRequisitions spell it, so tidying the name
// here alone would detach the column from its data.
QList<GridColumn> CrpRequirementColumns()
{
    return {GridColumn::text(QStringLiteral("INV_ITEN_CODE"), CrpText("物料编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), CrpText("物料名称")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), CrpText("规格")),
            GridColumn::number(QStringLiteral("PLAN_POR"), CrpText("加工数量")),
            GridColumn::dateTime(QStringLiteral("Periods_Time"), CrpText("开始时间")),
            GridColumn::dateTime(QStringLiteral("POR_RECEIVE_Time"), CrpText("完成时间")),
            GridColumn::number(QStringLiteral("StdNdHours"), CrpText("标准工时")),
            GridColumn::flag(QStringLiteral("ndSendOut"), CrpText("外协")),
            GridColumn::flag(QStringLiteral("urgentNeed"), CrpText("紧急"))};
}

// Shared by the lines grid of one requirement and by the importance grid, which puts item code and
// name in front. A column added here therefore appears in both, and both queries have to supply
// its field.
QList<GridColumn> CrpLineColumns()
{
    return {GridColumn::number(QStringLiteral("SN_NUM"), CrpText("序号"), false, true),
            GridColumn::text(QStringLiteral("TechCODE"), CrpText("工序编码")),
            GridColumn::text(QStringLiteral("TechNAME"), CrpText("工序名称")),
            GridColumn::number(QStringLiteral("QTY_PLAN"), CrpText("数量")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), CrpText("计划开始")),
            GridColumn::number(QStringLiteral("TIME_NEED_IN_HOUR"), CrpText("需要工时")),
            GridColumn::flag(QStringLiteral("ndSendOut"), CrpText("外协")),
            GridColumn::number(QStringLiteral("OutDOHours"), CrpText("外协加工小时")),
            GridColumn::text(QStringLiteral("TECH_IMP_Value"), CrpText("重要程度"))};
}

// The caller still has to connect the click and place the button in a layout; the parent only
// gives it an owner. The name goes through Latin-1 and must stay plain ASCII, while text and hint
// are UTF-8.
QToolButton* CrpTool(QWidget* parent, const char* name, const char* text, const char* hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(hint));
    return b;
}

// An empty hint leaves the tooltip unset. The hint is dereferenced to test for that, so pass an
// empty string and not a null pointer when there is none.
QPushButton* CrpButton(QWidget* parent, const char* name, const char* text, const char* hint = "")
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    if (*hint)
        b->setToolTip(QString::fromUtf8(hint));
    return b;
}

} // namespace

TfrmCrpCalculate::TfrmCrpCalculate(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    // The widgets are built in the body, after dm_ and data_ have been initialised, because
    // FormCreate already purges and loads through both of them.
    FormCreate();
}

TfrmCrpCalculate::~TfrmCrpCalculate() = default;

// Looks the text up by section and key and uses the built-in fallback when the lookup gives an
// empty string. A missing entry thus still yields a readable prompt.
QString TfrmCrpCalculate::Msg(const char* section, const char* key, const char* fallback) const
{
    const QString text = dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

// With tell false the check is silent, which suits start-up work and edits that finish by losing
// focus, where a message box would interrupt a user who asked for nothing. Handlers call it again
// even though their buttons are disabled without the right.
bool TfrmCrpCalculate::CanWrite(bool tell)
{
    if (rights().canEdit)
        return true;
    if (tell)
        op().showMessage(kitMessage(QStringLiteral("MSG_NoRight"), CrpText("您没有执行此操作的权限！")));
    return false;
}

// Builds the pages first, then opens the gate for the scroll handlers, then loads. The process
// rows must be in place before ReloadRequisitions, because that ends by asking which process is
// selected.
void TfrmCrpCalculate::FormCreate()
{
    setObjectName(QStringLiteral("frmCrpCalculate"));
    setWindowTitle(CrpText("能力需求计划"));
    const QDate today = dm_.TodayDateOnly();

    DateTimePicker1 = new QDateEdit(today, this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    // The window opens as today to today plus 30 days, for example 1 March to 31 March. The
    // requirement and line queries read these two pickers afresh each time they run.
    DateTimePicker2 = new QDateEdit(today.addDays(30), this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setCalendarPopup(true);
    for (QDateEdit* picker : {DateTimePicker1, DateTimePicker2})
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtHours = new QLineEdit(this);
    edtHours->setObjectName(QStringLiteral("edtHours"));
    edtHours->setReadOnly(true);
    edtHours->setMaximumWidth(80);
    ckbWorkDays = new QCheckBox(CrpText("工作日"), this);
    ckbWorkDays->setObjectName(QStringLiteral("ckbWorkDays"));
    ckbWorkDays->setToolTip(CrpText("考虑每周工作天数"));
    ckbWorkDays->setChecked(true);
    btnCalculate = CrpButton(this, "btnCalculate", "1.计算产能负荷", "每次执行APS后，只需要执行一次即可");
    connect(btnCalculate, &QPushButton::clicked, this, [this] { btnCalculateClick(); });
    BitBtn1 = CrpButton(this, "BitBtn1", "退出");
    connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(CrpText("开始日期"), this));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(CrpText("结束日期"), this));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(new QLabel(CrpText("总时数"), this));
    bar->addWidget(edtHours);
    bar->addWidget(ckbWorkDays);
    bar->addWidget(btnCalculate);
    bar->addStretch(1);
    bar->addWidget(BitBtn1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(BuildLoadPage(), CrpText("工序负荷分析与设置"));
    PageControl1->addTab(BuildChartPage(), CrpText("工序负荷图"));
    PageControl1->addTab(BuildNewDemandPage(), CrpText("新的加工需求"));
    // Connected after the three tabs are added, so adding them does not fire it. Page order
    // matters: index 0 is the load page and index 1 the chart, and other methods test these
    // numbers.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(PageControl1);
    resize(1200, 760);

    // Until now the handlers returned at once, since signals fired during construction would have
    // reached grids that did not exist yet. It must be true before the first load below, or
    // ReloadRequisitions would leave the detail lists unfilled.
    ready_ = true;
    // What passed is purged before anything is shown (a writer's work only).
    if (CanWrite(false))
        guarded([this] { data_.Purge(dm_.Data_01()); });
    guarded([this] {
        techs_ = data_.Processes(dm_.Data_01());
        FillTechRows();
    });
    ReloadRequisitions();
    // Writing controls are greyed out for readers. btnCalculate is left out on purpose of this
    // list's rule: without the right it still runs, in read mode, on the stored times.
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn3, BitBtn4, BitBtn6, btnTechOut, btnNoOut, dbedtSendOut,
                                                      btnSetOutT, btnToFuHe, spbtnInsert, SpeedButton1, SpeedButton2,
                                                      SpeedButton4})
        w->setEnabled(rights().canEdit);
    wwDBEdit1->setReadOnly(!rights().canEdit);
    Rescale();
    CenterOnScreen();
}

// Lays out the process grid above two tabs that show the same selected process in different ways:
// by requirement with its lines, or as one flat list ordered by importance. Each grid follows the
// same chain of data set, model and view, so a reloaded data set shows up only after its model's
// reload().
QWidget* TfrmCrpCalculate::BuildLoadPage()
{
    auto* page = new QWidget(this);
    // This set is held in memory and filled by FillTechRows, not by a query. The names have to
    // match the ones used there and in the grid columns below.
    cdsTech_.setColumns({QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("VendorCode"),
                         QStringLiteral("VendorName"), QStringLiteral("techQty"), QStringLiteral("TechAllHours"),
                         QStringLiteral("UsedHours"), QStringLiteral("notUsedHous"), QStringLiteral("NewNdHous"),
                         QStringLiteral("perct")});
    techModel_ = new ui::DataSetModel(this);
    techModel_->setDataSet(&cdsTech_);
    techModel_->setColumns({GridColumn::text(QStringLiteral("CODE"), CrpText("工序编码")),
                            GridColumn::text(QStringLiteral("NAME"), CrpText("工序名称")),
                            GridColumn::number(QStringLiteral("techQty"), CrpText("能力系数")),
                            GridColumn::number(QStringLiteral("TechAllHours"), CrpText("总工时")),
                            GridColumn::number(QStringLiteral("UsedHours"), CrpText("已占用工时")),
                            GridColumn::number(QStringLiteral("notUsedHous"), CrpText("可用工时")),
                            GridColumn::number(QStringLiteral("NewNdHous"), CrpText("需要工时")),
                            GridColumn::number(QStringLiteral("perct"), CrpText("负荷%")),
                            GridColumn::text(QStringLiteral("VendorCode"), CrpText("外协商编码")),
                            GridColumn::text(QStringLiteral("VendorName"), CrpText("外协商名称"))});
    wwDBGrid1 = ui::NewReadGrid(page, "wwDBGrid1", techModel_);
    // wwDBGrid1CalcCellColors: fewer free hours than needed in red.
    wwDBGrid1->setRowColour([this](int row) {
        // The source row is used as an index into techs_, which holds because FillTechRows appends
        // rows in list order. The bounds test covers painting while list and rows differ in
        // length; an invalid QColor means no special colour.
        return row >= 0 && row < techs_.size() && techs_[row].overloaded() ? QColor(255, 0, 0) : QColor();
    });
    keepLayout(*wwDBGrid1);
    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { cdsTechAfterScroll(); });

    PageControl2 = new QTabWidget(page);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    // Each tab has its own query, and cdsTechAfterScroll loads just the visible one, so a tab
    // change has to load the other. Adding the first tab below already fires this signal, and
    // ready_ keeps that early call from doing anything.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] { cdsTechAfterScroll(); });

    // 按加工件设置
    auto* byItem = new QWidget(PageControl2);
    wipItemsModel_ = new ui::DataSetModel(this);
    wipItemsModel_->setDataSet(&cdsWipItems_);
    wipItemsModel_->setColumns(CrpRequirementColumns());
    gridWipItems = ui::NewReadGrid(byItem, "gridWipItems", wipItemsModel_);
    keepLayout(*gridWipItems);
    connect(gridWipItems->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { cdsWipItemsAfterScroll(); });
    wipLineModel_ = new ui::DataSetModel(this);
    wipLineModel_->setDataSet(&cdsWipLine_);
    wipLineModel_->setColumns(CrpLineColumns());
    gridWipLine = ui::NewReadGrid(byItem, "gridWipLine", wipLineModel_);
    keepLayout(*gridWipLine);
    connect(gridWipLine->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowSelectedLine(); });
    wipToScModel_ = new ui::DataSetModel(this);
    wipToScModel_->setDataSet(&cdaWipToSc_);
    wipToScModel_->setColumns({GridColumn::text(QStringLiteral("ITEM_CODE"), CrpText("物料编码")),
                               GridColumn::text(QStringLiteral("ITEM_NAME"), CrpText("物料名称")),
                               GridColumn::text(QStringLiteral("CURState"), CrpText("状态")),
                               GridColumn::text(QStringLiteral("COMMENT"), CrpText("说明"))});
    Grid4 = ui::NewReadGrid(byItem, "Grid4", wipToScModel_);
    keepLayout(*Grid4);
    connect(Grid4, &ui::GridView::sourceRowActivated, this, [this] { Grid4Enter(); });

    BitBtn3 = CrpButton(byItem, "BitBtn3", "设置为外协", "在下次运行MPR后发放时生成外协指令");
    BitBtn4 = CrpButton(byItem, "BitBtn4", "取消外协");
    BitBtn6 = CrpButton(byItem, "BitBtn6", "删除加工件");
    btnTechOut = CrpButton(byItem, "btnTechOut", "设置当前工序为外协加工");
    btnNoOut = CrpButton(byItem, "btnNoOut", "取消外协");
    dbedtSendOut = CrpButton(byItem, "dbedtSendOut", "外协");
    // The pressed state mirrors the ndSendOut flag of the selected line. Qt toggles it on a click
    // before the handler runs, so dbedtSendOutClick has to restore it when the change is refused.
    dbedtSendOut->setCheckable(true);
    wwDBEdit1 = new QLineEdit(byItem);
    wwDBEdit1->setObjectName(QStringLiteral("wwDBEdit1"));
    wwDBEdit1->setMaximumWidth(80);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(btnTechOut, &QPushButton::clicked, this, [this] { btnTechOutClick(); });
    connect(btnNoOut, &QPushButton::clicked, this, [this] { btnNoOutClick(); });
    connect(dbedtSendOut, &QPushButton::clicked, this, [this] { dbedtSendOutClick(); });
    // Fires on Enter or when focus leaves the field, so the value is stored without a save button.
    // The line id is read at that moment from the grid's current row.
    connect(wwDBEdit1, &QLineEdit::editingFinished, this, [this] {
        const int line = CurrentLine();
        bool ok = false;
        const double hours = os::ReadFiniteNumber(wwDBEdit1->text(), &ok);
        // Tested before the number, so leaving the field with no line selected, or without the
        // edit right, passes without a message even if the text is empty.
        if (line <= 0 || !CanWrite(false))
            return;
        // Zero is accepted here, unlike in btnSetOutTClick, where the hours must be positive.
        if (!ok || hours < 0) {
            op().showMessage(CrpText("加工时间必须为数字"));
            return;
        }
        guarded([&] {
            dm_.Data_01().exec(QStringLiteral("UPDATE MRP_WIP_Requisition_LINES SET OutDOHours = ? WHERE ID = ?"),
                               {hours, line});
        });
    });

    auto* itemButtons = new QHBoxLayout;
    itemButtons->addWidget(BitBtn3);
    itemButtons->addWidget(BitBtn4);
    itemButtons->addWidget(BitBtn6);
    itemButtons->addStretch(1);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(btnTechOut);
    lineButtons->addWidget(btnNoOut);
    lineButtons->addWidget(dbedtSendOut);
    lineButtons->addWidget(new QLabel(CrpText("外协加工小时："), byItem));
    lineButtons->addWidget(wwDBEdit1);
    lineButtons->addStretch(1);
    auto* left = new QWidget(byItem);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(gridWipItems, 3);
    leftLayout->addLayout(itemButtons);
    leftLayout->addWidget(gridWipLine, 2);
    leftLayout->addLayout(lineButtons);
    auto* outSent = new QGroupBox(CrpText("外协加工件"), byItem);
    auto* outLayout = new QVBoxLayout(outSent);
    outLayout->addWidget(Grid4);
    auto* itemSplit = new QSplitter(Qt::Horizontal, byItem);
    itemSplit->addWidget(left);
    itemSplit->addWidget(outSent);
    itemSplit->setStretchFactor(0, 3);
    itemSplit->setStretchFactor(1, 1);
    auto* byItemLayout = new QVBoxLayout(byItem);
    byItemLayout->addWidget(itemSplit);
    PageControl2->addTab(byItem, CrpText("按加工件设置"));

    // 按工序重要程度设置
    auto* byImportance = new QWidget(PageControl2);
    wltechModel_ = new ui::DataSetModel(this);
    wltechModel_->setDataSet(&qryWltechAll_);
    QList<GridColumn> wl{GridColumn::text(QStringLiteral("INV_ITEN_CODE"), CrpText("物料编码")),
                         GridColumn::text(QStringLiteral("INV_ITEM_NAME"), CrpText("物料名称"))};
    // Item code and name lead the list because lines of many requirements are mixed here, while
    // the other lines grid shows one requirement at a time. LoadWltech selects l.* alone, so both
    // fields are read from the lines table.
    wl << CrpLineColumns();
    wltechModel_->setColumns(wl);
    gridWltechAll = ui::NewReadGrid(byImportance, "gridWltechAll", wltechModel_);
    keepLayout(*gridWltechAll);
    edtHour = new QLineEdit(byImportance);
    edtHour->setObjectName(QStringLiteral("edtHour"));
    edtHour->setMaximumWidth(80);
    edtHour->setMaxLength(10);
    btnSetOutT = CrpButton(byImportance, "btnSetOutT", "设置当前工序为外协加工");
    connect(btnSetOutT, &QPushButton::clicked, this, [this] { btnSetOutTClick(); });
    // qryWltechAllAfterScroll: the line's outsourcing hours, rounded up.
    connect(gridWltechAll->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // The row can be -1 while the model reloads, so it is checked against the data set first.
        // A stored 2.3 hours is offered as 3, matching the whole-number variable that
        // btnSetOutTClick parses into.
        const int row = gridWltechAll->currentSourceRow();
        if (row >= 0 && row < qryWltechAll_.rowCount())
            edtHour->setText(QString::number(std::ceil(qryWltechAll_.value(row, QStringLiteral("OutDOHours")).toDouble())));
    });
    auto* impBar = new QHBoxLayout;
    impBar->addWidget(new QLabel(CrpText("外协加工小时："), byImportance));
    impBar->addWidget(edtHour);
    impBar->addWidget(btnSetOutT);
    impBar->addStretch(1);
    auto* impLayout = new QVBoxLayout(byImportance);
    impLayout->addWidget(gridWltechAll);
    impLayout->addLayout(impBar);
    PageControl2->addTab(byImportance, CrpText("按工序重要程度设置"));

    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(wwDBGrid1);
    split->addWidget(PageControl2);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(split);
    return page;
}

// Prepares an empty chart; DrawLoadChart later supplies series, axes and title. The view takes
// ownership of the chart, so the rest of the form reaches it through ChartCRP->chart().
QWidget* TfrmCrpCalculate::BuildChartPage()
{
    auto* page = new QWidget(this);
    auto* chart = new QChart;
    chart->setTitle(CrpText("工序负荷"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    ChartCRP = new QChartView(chart, page);
    ChartCRP->setObjectName(QStringLiteral("ChartCRP"));
    ChartCRP->setRenderHint(QPainter::Antialiasing);
    btnChartExport = CrpButton(page, "btnChartExport", "输出图形");
    connect(btnChartExport, &QPushButton::clicked, this, [this] { dm_.Shell().ShowChartExport(*ChartCRP); });
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(btnChartExport);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(ChartCRP);
    layout->addLayout(bar);
    return page;
}

// Holds the new demand list, its import, export and delete tools, and the constraint editor with
// candidates on the left and chosen constraints on the right. The constraint grids belong to the
// requirement selected on the load page, not to the row selected in gridNewWip.
QWidget* TfrmCrpCalculate::BuildNewDemandPage()
{
    auto* page = new QWidget(this);
    newWipModel_ = new ui::DataSetModel(this);
    newWipModel_->setDataSet(&cdsNewWip_);
    newWipModel_->setColumns({GridColumn::text(QStringLiteral("MAIN_TYPE"), CrpText("来源")),
                              GridColumn::text(QStringLiteral("INV_ITEN_CODE"), CrpText("物料编码")),
                              GridColumn::text(QStringLiteral("INV_ITEM_NAME"), CrpText("物料名称")),
                              GridColumn::text(QStringLiteral("SPECIFICATION"), CrpText("规格")),
                              GridColumn::number(QStringLiteral("PLAN_POR"), CrpText("加工数量")),
                              GridColumn::dateTime(QStringLiteral("Periods_Time"), CrpText("准备加工日期")),
                              GridColumn::dateTime(QStringLiteral("POR_RECEIVE_Time"), CrpText("需求日期")),
                              GridColumn::flag(QStringLiteral("urgentNeed"), CrpText("紧急")),
                              GridColumn::flag(QStringLiteral("UPDATE_TO_NEXT"), CrpText("已加入"))});
    gridNewWip = ui::NewReadGrid(page, "gridNewWip", newWipModel_);
    keepLayout(*gridNewWip);
    btnToFuHe = CrpButton(page, "btnToFuHe", "提取加工任务");
    connect(btnToFuHe, &QPushButton::clicked, this, [this] { btnToFuHeClick(); });
    spbtnInsert = CrpTool(page, "spbtnInsert", "导入", "导入外部加工需求(通常不用执行)");
    connect(spbtnInsert, &QToolButton::clicked, this, [this] { spbtnInsertClick(); });
    SpeedButton3 = CrpTool(page, "SpeedButton3", "导出", "导出需求");
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    SpeedButton4 = CrpTool(page, "SpeedButton4", "删除", "删除所有负荷");
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    chkLoadInType = new QCheckBox(CrpText("替代当前需求（选）"), page);
    chkLoadInType->setObjectName(QStringLiteral("chkLoadInType"));
    chkLoadInType->setToolTip(CrpText("若替代，则导入的需求是MRP滚动需求"));
    // Off by default because replacing deletes the present demand; spbtnInsertClick asks for
    // confirmation when it is on. ckbRep below is separate and is read by btnToFuHeClick.
    chkLoadInType->setChecked(false);
    ckbRep = new QCheckBox(CrpText("替代同编码负荷（选）"), page);
    ckbRep->setObjectName(QStringLiteral("ckbRep"));
    ckbRep->setChecked(true);

    subAllModel_ = new ui::DataSetModel(this);
    subAllModel_->setDataSet(&qrySubAll_);
    subAllModel_->setColumns({GridColumn::text(QStringLiteral("INV_ITEN_CODE"), CrpText("物料编码")),
                              GridColumn::text(QStringLiteral("INV_ITEM_NAME"), CrpText("物料名称")),
                              GridColumn::number(QStringLiteral("PLAN_POR"), CrpText("加工数量")),
                              GridColumn::dateTime(QStringLiteral("Periods_Time"), CrpText("开始时间")),
                              GridColumn::dateTime(QStringLiteral("POR_RECEIVE_Time"), CrpText("完成时间"))});
    wwDBGrid5 = ui::NewReadGrid(page, "wwDBGrid5", subAllModel_);
    wwDBGrid5->setToolTip(CrpText("可能的约束"));
    subNdModel_ = new ui::DataSetModel(this);
    subNdModel_->setDataSet(&cdsSubNd_);
    subNdModel_->setColumns({GridColumn::text(QStringLiteral("ItemCode"), CrpText("物料编码")),
                             GridColumn::text(QStringLiteral("ItemName"), CrpText("物料名称")),
                             GridColumn::number(QStringLiteral("SubQty"), CrpText("加工数量")),
                             GridColumn::text(QStringLiteral("conType"), CrpText("约束类型")),
                             GridColumn::number(QStringLiteral("conMINITE"), CrpText("分钟数"), false, true)});
    wwDBGrid6 = ui::NewReadGrid(page, "wwDBGrid6", subNdModel_);
    wwDBGrid6->setToolTip(CrpText("当前加工件的约束"));
    SpeedButton1 = CrpTool(page, "SpeedButton1", ">>", "加入约束");
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    SpeedButton2 = CrpTool(page, "SpeedButton2", "<<", "删除约束");
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(btnToFuHe);
    bar->addWidget(spbtnInsert);
    bar->addWidget(SpeedButton3);
    bar->addWidget(SpeedButton4);
    bar->addWidget(chkLoadInType);
    bar->addWidget(ckbRep);
    bar->addStretch(1);
    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(SpeedButton1);
    moves->addWidget(SpeedButton2);
    moves->addStretch(1);
    auto* constraints = new QHBoxLayout;
    constraints->addWidget(wwDBGrid5, 1);
    constraints->addLayout(moves);
    constraints->addWidget(wwDBGrid6, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(gridNewWip, 3);
    layout->addWidget(new QLabel(CrpText("约束信息（左：可能的约束，右：当前加工件的约束）"), page));
    layout->addLayout(constraints, 2);
    return page;
}

// Rebuilds the grid's rows from techs_ so that row r always shows techs_[r]; CurrentTechRow and
// the red colouring depend on that match. Change techs_ first and call this afterwards. Rebuilding
// can lose the current row, so callers that need it save and restore it.
void TfrmCrpCalculate::FillTechRows()
{
    // Removing the last row each time keeps the index valid as the count shrinks. The merge that
    // follows settles the deletions before new rows are added, and the merge after the loop does
    // the same for the additions.
    while (cdsTech_.rowCount() > 0)
        cdsTech_.deleteRow(cdsTech_.rowCount() - 1);
    cdsTech_.mergeChangeLog();
    for (const TechLoad& t : techs_) {
        const int r = cdsTech_.appendRow();
        cdsTech_.setValue(r, QStringLiteral("CODE"), t.code);
        cdsTech_.setValue(r, QStringLiteral("NAME"), t.name);
        cdsTech_.setValue(r, QStringLiteral("VendorCode"), t.vendorCode);
        cdsTech_.setValue(r, QStringLiteral("VendorName"), t.vendorName);
        cdsTech_.setValue(r, QStringLiteral("techQty"), t.techQty);
        cdsTech_.setValue(r, QStringLiteral("TechAllHours"), t.allHours);
        cdsTech_.setValue(r, QStringLiteral("UsedHours"), t.usedHours);
        cdsTech_.setValue(r, QStringLiteral("notUsedHous"), t.freeHours);
        cdsTech_.setValue(r, QStringLiteral("NewNdHous"), t.needHours);
        cdsTech_.setValue(r, QStringLiteral("perct"), t.percent);
    }
    cdsTech_.mergeChangeLog();
    techModel_->reload();
}

// Gives -1 for no usable selection, including a call made before the grid exists and a row beyond
// the end of techs_. Callers test for a value of at least 0 before indexing.
int TfrmCrpCalculate::CurrentTechRow() const
{
    const int row = wwDBGrid1 ? wwDBGrid1->currentSourceRow() : -1;
    return row >= 0 && row < techs_.size() ? row : -1;
}

QString TfrmCrpCalculate::CurrentTech() const
{
    const int row = CurrentTechRow();
    return row >= 0 ? techs_[row].code : QString();
}

// Gives 0 when nothing is selected, which callers test as id <= 0. A positive result also proves
// that the grid's current row is valid, and several handlers rely on this when they read the row
// without a second check.
int TfrmCrpCalculate::CurrentRequirement() const
{
    const int row = gridWipItems->currentSourceRow();
    return row >= 0 && row < cdsWipItems_.rowCount() ? cdsWipItems_.value(row, QStringLiteral("ID")).toInt() : 0;
}

// Follows the same convention as CurrentRequirement: 0 means no line, and a positive id means the
// current row can be read from cdsWipLine_.
int TfrmCrpCalculate::CurrentLine() const
{
    const int row = gridWipLine->currentSourceRow();
    return row >= 0 && row < cdsWipLine_.rowCount() ? cdsWipLine_.value(row, QStringLiteral("ID")).toInt() : 0;
}

// Reads the widgets first, then hands plain values to a long run that recalculates times and
// loads, and refreshes the form when the run finishes. The result passes on what start() reports;
// false also comes back when a run is already active.
bool TfrmCrpCalculate::btnCalculateClick()
{
    if (isRunning())
        return false;
    const TGlobalParams& gp = dm_.GlobalParams();
    const int d = TCrpData::DaysPerWeek(ckbWorkDays->isChecked(), gp.GetSys201025());
    const int h = TCrpData::HoursPerDay(gp.GetSys201026());
    const QDate first = DateTimePicker1->date(), last = DateTimePicker2->date();
    // Kept in a member because RecalcProcesses reuses it later for single processes. While it is
    // zero or less, those partial recalculations are skipped.
    windowHours_ = TCrpData::WindowHours(first, last, d, h);
    edtHours->setText(QString::number(windowHours_));
    // Without the edit right the stored times are shown as they are.
    const bool write = rights().canEdit;
    const double hours = windowHours_;
    TCrpData* data = &data_;
    // The work captures copies and a pointer to data_ and uses the connection from its context, so
    // it touches no widgets. That pointer is the reason the form must not close during a run:
    // data_ is a member of it.
    return longRun().start<QList<TechLoad>>(
        CrpText("计算产能负荷"), write ? ui::RunAccess::Write : ui::RunAccess::Read,
        [data, write, first, last, hours](ui::RunContext& ctx) {
            // The times are rewritten before the loads are computed, so the loads rest on the new
            // times. A reader skips this step and gets loads from the times already stored.
            if (write)
                data->RecalcAllRequisitions(ctx.conn(), &ctx);
            QList<TechLoad> techs = data->Processes(ctx.conn());
            data->CalcAllLoads(ctx.conn(), techs, first, last, hours);
            return techs;
        },
        [this](QList<TechLoad>& techs) {
            // The result arrives as a non-const reference, so the list is moved and not copied.
            // FillTechRows must follow at once, because rows and techs_ are matched by index.
            techs_ = std::move(techs);
            FillTechRows();
            DrawLoadChart();
            ReloadRequisitions();
            if (!techs_.isEmpty())
                wwDBGrid1->setCurrentSourceRow(0);
            // Operation lines the load could not place on a day are said, not passed over.
            QStringList undated;
            // The list stays empty if the query fails, and then no notice appears. Otherwise the
            // codes are joined into one message, which needs a %1 placeholder in the stored text.
            guarded([&] { undated = TCrpData::UndatedOrderLines(dm_.Data_01()); });
            if (!undated.isEmpty())
                op().showMessage(dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG_UndatedLoad"))
                                     .arg(undated.join(QStringLiteral("，"))));
        });
}

// Refreshes the two lists that do not depend on the selected process, then lets cdsTechAfterScroll
// reload the ones that do. The models are reloaded outside the guarded block, so the grids are
// brought into line with their data sets even after a failed query.
void TfrmCrpCalculate::ReloadRequisitions()
{
    guarded([this] {
        db::Connection& c = dm_.Data_01();
        cdsNewWip_.load(c, QStringLiteral("SELECT * FROM MRP_WIP_NEW_Requisition ORDER BY INV_ITEN_CODE, Periods_Time, ID"));
        cdaWipToSc_.load(c, QStringLiteral("SELECT * FROM SOLINE_WIP_TO_SC ORDER BY SOLINEID"));
    });
    newWipModel_->reload();
    wipToScModel_->reload();
    cdsTechAfterScroll();
}

// First step of the cascade: process to requirements, and from there to lines and constraints. It
// runs on a process change, on a tab change in PageControl2 and at the end of ReloadRequisitions.
void TfrmCrpCalculate::cdsTechAfterScroll()
{
    if (!ready_)
        return;
    const QString code = CurrentTech();
    // Index 1 is the importance tab. Returning here leaves the requirement lists as they were;
    // they are loaded again when the user switches back, since the tab change calls this method.
    if (PageControl2->currentIndex() == 1) {
        LoadWltech();
        return;
    }
    guarded([&] {
        // A requirement is listed when at least one of its lines belongs to the process and starts
        // within the window, both ends included. Its other lines may lie outside the window or
        // belong to other processes; LoadLinesOf shows them too.
        cdsWipItems_.load(dm_.Data_01(),
                          QStringLiteral("SELECT * FROM MRP_WIP_Requisition_ALL WHERE ID IN (SELECT DISTINCT MAIN_ID FROM "
                                         "MRP_WIP_Requisition_LINES WHERE TechCODE = ? AND DATE_PLAN_START >= ? AND "
                                         "DATE_PLAN_START <= ?) ORDER BY Periods_Time, ID"),
                          {code, TCrpData::WindowStart(DateTimePicker1->date()), TCrpData::WindowEnd(DateTimePicker2->date())});
    });
    wipItemsModel_->reload();
    if (cdsWipItems_.rowCount() > 0)
        gridWipItems->setCurrentSourceRow(0);
    // Called directly as well, because an empty list, or a row that was already current, need not
    // raise a row change. Without it the lines of the previous requirement could stay on screen.
    cdsWipItemsAfterScroll();
}

// Lists lines of the process that are still made in house. A line is left out when either it or
// its whole requirement is marked as sent out, so a line disappears from here once btnSetOutTClick
// has marked it.
void TfrmCrpCalculate::LoadWltech()
{
    guarded([&] {
        // COALESCE turns a NULL flag into 'N'. Without it, NULL <> 'Y' is neither true nor false
        // in SQL and the row would drop out. The id as second sort key keeps the order stable,
        // which btnSetOutTClick needs to find its place again.
        qryWltechAll_.load(dm_.Data_01(),
                           QStringLiteral("SELECT l.* FROM MRP_WIP_Requisition_LINES l JOIN MRP_WIP_Requisition_ALL r "
                                          "ON r.ID = l.MAIN_ID WHERE l.TechCODE = ? AND COALESCE(l.ndSendOut, 'N') <> 'Y' "
                                          "AND COALESCE(r.ndSendOut, 'N') <> 'Y' AND l.DATE_PLAN_START >= ? "
                                          "AND l.DATE_PLAN_START <= ? ORDER BY l.TECH_IMP_Value, l.ID"),
                           {CurrentTech(), TCrpData::WindowStart(DateTimePicker1->date()),
                            TCrpData::WindowEnd(DateTimePicker2->date())});
    });
    wltechModel_->reload();
    if (qryWltechAll_.rowCount() > 0)
        gridWltechAll->setCurrentSourceRow(0);
}

// Loads the whole routing of one requirement, whatever the process or window. Reloading can lose
// the current row, so callers that want to stay on a line save the row number and set it again.
void TfrmCrpCalculate::LoadLinesOf(int requirement)
{
    guarded([&] {
        cdsWipLine_.load(dm_.Data_01(),
                         QStringLiteral("SELECT * FROM MRP_WIP_Requisition_LINES WHERE MAIN_ID = ? ORDER BY SN_NUM, ID"),
                         {requirement});
    });
    wipLineModel_->reload();
}

// Second step of the cascade: for the selected requirement it loads the lines, marks the matching
// entry in the outsourced list and fills both constraint grids. With nothing selected the id is 0,
// and the same queries run with that value.
void TfrmCrpCalculate::cdsWipItemsAfterScroll()
{
    if (!ready_)
        return;
    const int id = CurrentRequirement();
    LoadLinesOf(id);
    // The line of the selected process.
    const QString code = CurrentTech();
    // Puts the cursor on the first line of the process chosen above, so the line buttons act on
    // that process by default. If a process occurs twice in the routing, the earlier line wins.
    for (int r = 0; r < cdsWipLine_.rowCount(); ++r)
        if (cdsWipLine_.value(r, QStringLiteral("TechCODE")).toString().trimmed() == code) {
            gridWipLine->setCurrentSourceRow(r);
            break;
        }
    ShowSelectedLine();
    // SOLINEID in the outsourced list holds the requirement's ID. Grid4Enter uses the same link in
    // the opposite direction.
    for (int r = 0; r < cdaWipToSc_.rowCount(); ++r)
        if (cdaWipToSc_.value(r, QStringLiteral("SOLINEID")).toInt() == id) {
            Grid4->setCurrentSourceRow(r);
            break;
        }
    guarded([&] {
        const QList<TCrpData::Possible> possible = data_.PossibleConstraints(dm_.Data_01(), id);
        // The candidates come as a list and not as a query result, so the set is filled by hand.
        // The setValue calls below use positions, so changing the column order here means changing
        // the numbers 0 to 6 as well.
        qrySubAll_.setColumns({QStringLiteral("id"), QStringLiteral("INV_ITEM_ID"), QStringLiteral("INV_ITEN_CODE"),
                               QStringLiteral("INV_ITEM_NAME"), QStringLiteral("PLAN_POR"), QStringLiteral("Periods_Time"),
                               QStringLiteral("POR_RECEIVE_Time")});
        for (const TCrpData::Possible& p : possible) {
            const int r = qrySubAll_.appendRow();
            qrySubAll_.setValue(r, 0, p.id);
            qrySubAll_.setValue(r, 1, p.itemId);
            qrySubAll_.setValue(r, 2, p.code);
            qrySubAll_.setValue(r, 3, p.name);
            qrySubAll_.setValue(r, 4, p.qty);
            qrySubAll_.setValue(r, 5, p.start);
            qrySubAll_.setValue(r, 6, p.end);
        }
        qrySubAll_.mergeChangeLog();
        cdsSubNd_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM MRP_WIP_Req_Depend WHERE wipRID = ? ORDER BY subWipRID"),
                       {id});
    });
    subAllModel_->reload();
    subNdModel_->reload();
}

// Copies the flag and outsourcing hours of the current line into the button and the edit field, or
// clears both when there is no line. It also serves to undo the button's own toggle after a
// refused click.
void TfrmCrpCalculate::ShowSelectedLine()
{
    if (!ready_)
        return;
    const int row = gridWipLine->currentSourceRow();
    const bool has = row >= 0 && row < cdsWipLine_.rowCount();
    dbedtSendOut->setChecked(has && cdsWipLine_.value(row, QStringLiteral("ndSendOut")).toString().trimmed() == QLatin1String("Y"));
    wwDBEdit1->setText(has ? cdsWipLine_.value(row, QStringLiteral("OutDOHours")).toString() : QString());
}

// Recomputes just the named processes and redraws grid and chart, which spares the user a full run
// after a single change. Handlers call it after their database change, since the loads are read
// from there.
void TfrmCrpCalculate::RecalcProcesses(const QStringList& codes)
{
    // Without a positive number of window hours there is no capacity to measure against, so the
    // call does nothing until btnCalculateClick has set one.
    if (windowHours_ <= 0)
        return;
    guarded([&] {
        // Taken by reference because CalcTechLoad updates the entry inside techs_ itself; a copy
        // would lose the result before FillTechRows reads it.
        for (TechLoad& t : techs_)
            if (codes.contains(t.code))
                data_.CalcTechLoad(dm_.Data_01(), t, DateTimePicker1->date(), DateTimePicker2->date(), windowHours_);
    });
    // FillTechRows rebuilds the rows, so the position is noted first and restored at the end. The
    // number stays right because techs_ keeps its length and order here.
    const int keep = CurrentTechRow();
    FillTechRows();
    DrawLoadChart();
    if (keep >= 0)
        wwDBGrid1->setCurrentSourceRow(keep);
}

// Warns that changing outsourcing takes proper effect only between an MRP run and the APS
// scheduling. The question asks whether to keep reminding, not whether to proceed, so answering no
// switches the reminder off and the action goes on either way.
bool TfrmCrpCalculate::SendOutReminder(bool itemLevel)
{
    // A reference, so that setting on to false below changes the member. Requirement and line
    // reminders are switched off separately.
    bool& on = itemLevel ? itemReminder_ : lineReminder_;
    if (!on)
        return true;
    const QString text = itemLevel ? Msg("frmCrpCalculate", "MSG07",
                                         "只有当运行完MRP后，及进行APS排产前，设置为外协或取消外协才有效，其他时间设置或取消，"
                                         "则会产生缺料或重复，还需要提醒吗？")
                                   : Msg("frmCrpCalculate", "MSG08",
                                         "只有当运行完MRP后，及进行APS排产前，设置为外协或取消外协才有效,还需要提醒吗？");
    if (!op().confirm(text))
        on = false;
    return true;
}

// Sends a whole requirement out. The right, the selection, the present state, the user's consent
// and the vendor quota are settled before anything is written; lists and loads are refreshed
// afterwards.
void TfrmCrpCalculate::BitBtn3Click()
{
    if (!CanWrite())
        return;
    const int id = CurrentRequirement();
    if (id <= 0) {
        op().showMessage(Msg("frmMrp_Plan", "MSG50", "请先选择一个加工件！"));
        return;
    }
    const int row = gridWipItems->currentSourceRow();
    // A requirement already marked as sent out is not sent again; the handler only goes to the
    // requirement of the current entry in the outsourced list.
    if (cdsWipItems_.value(row, QStringLiteral("ndSendOut")).toString().trimmed() == QLatin1String("Y")) {
        Grid4Enter();
        return;
    }
    SendOutReminder(true);
    const QString code = cdsWipItems_.value(row, QStringLiteral("INV_ITEN_CODE")).toString().trimmed();
    const QString name = cdsWipItems_.value(row, QStringLiteral("INV_ITEM_NAME")).toString().trimmed();
    if (!op().confirm(Msg("frmMrp_Plan", "MSG51", "确定将") + QLatin1Char(' ') + name + QLatin1Char(' ')
                      + Msg("frmMrp_Plan", "MSG52", "编码：") + QLatin1Char(' ') + code + QLatin1Char(' ')
                      + Msg("frmMrp_Plan", "MSG53", "设置为外协加工吗？")))
        return;
    // Starts as true so that a failed quota check does not raise the "no quota" question. A
    // missing quota is a warning the user may override, not a refusal.
    bool quota = true;
    guarded([&] { quota = data_.HasValidQuota(cdsWipItems_.value(row, QStringLiteral("INV_ITEM_ID")).toInt()); });
    if (!quota && !op().confirm(Msg("frmMrp_Plan", "MSG57", "该物料没有有效的外协商配额，确定继续吗？")))
        return;
    TCrpData::SendOut result = TCrpData::SendOut::NotFound;
    if (!guarded([&] { result = data_.SendOutRequirement(id); }))
        return;
    // Being listed already is only reported. The refresh below still runs, so the grids catch up
    // with what the database holds.
    if (result == TCrpData::SendOut::Listed)
        op().showMessage(Msg("frmMrp_Plan", "MSG60", "该加工件已经设置为外协！"));
    QStringList codes;
    guarded([&] { codes = data_.ProcessesOf(id); });
    const int keep = CurrentTechRow();
    ReloadRequisitions();
    RecalcProcesses(codes);
    if (keep >= 0)
        wwDBGrid1->setCurrentSourceRow(keep);
}

// Brings a sent-out requirement back in house. It quietly ignores a requirement that is not marked
// as sent out, and refuses with a message once an outsourcing plan has been generated for it.
void TfrmCrpCalculate::BitBtn4Click()
{
    if (!CanWrite())
        return;
    const int id = CurrentRequirement();
    const int row = gridWipItems->currentSourceRow();
    // The id test comes first and short-circuits, so the row is read only when a requirement is
    // really selected.
    if (id <= 0 || cdsWipItems_.value(row, QStringLiteral("ndSendOut")).toString().trimmed() != QLatin1String("Y"))
        return;
    SendOutReminder(true);
    TCrpData::SendOut result = TCrpData::SendOut::NotFound;
    if (!guarded([&] { result = data_.TakeBackRequirement(id); }))
        return;
    if (result == TCrpData::SendOut::Planned) {
        op().showMessage(CrpText("已经生成外协计划，不能恢复为自制件了，如果没有执行，系统在下次运行MRP后自动设置为自制件"));
        return;
    }
    QStringList codes;
    guarded([&] { codes = data_.ProcessesOf(id); });
    ReloadRequisitions();
    RecalcProcesses(codes);
}

void TfrmCrpCalculate::BitBtn6Click()
{
    if (!CanWrite())
        return;
    const int id = CurrentRequirement();
    if (id <= 0 || !op().confirm(CrpText("确定要删除当前加工件吗？")))
        return;
    // The process codes are collected before the delete, while the requirement still exists to be
    // asked about. Afterwards they tell RecalcProcesses which loads have to shrink.
    QStringList codes;
    guarded([&] { codes = data_.ProcessesOf(id); });
    if (!guarded([&] { data_.DeleteRequirement(id); }))
        return;
    ReloadRequisitions();
    RecalcProcesses(codes);
}

// Moves the requirement grid to the item activated in the outsourced list. The search covers the
// loaded rows only, so an item without a line of the current process in the window is not found
// and the selection stays put.
void TfrmCrpCalculate::Grid4Enter()
{
    const int row = Grid4->currentSourceRow();
    if (row < 0 || row >= cdaWipToSc_.rowCount())
        return;
    const int id = cdaWipToSc_.value(row, QStringLiteral("SOLINEID")).toInt();
    for (int r = 0; r < cdsWipItems_.rowCount(); ++r)
        if (cdsWipItems_.value(r, QStringLiteral("ID")).toInt() == id) {
            gridWipItems->setCurrentSourceRow(r);
            return;
        }
}

// A toggle over the two line actions: it reads the stored flag, asks the matching question and
// calls btnNoOutClick or btnTechOutClick. Those check the right and the line again, since they
// also have buttons of their own.
void TfrmCrpCalculate::dbedtSendOutClick()
{
    const int row = gridWipLine->currentSourceRow();
    const int line = CurrentLine();
    if (!CanWrite() || line <= 0) {
        ShowSelectedLine();
        return;
    }
    // The direction comes from the data set and not from the button, whose pressed state Qt has
    // already flipped by now.
    const bool out = cdsWipLine_.value(row, QStringLiteral("ndSendOut")).toString().trimmed() == QLatin1String("Y");
    const QString ask = out ? Msg("frmCrpCalculate", "MSG05", "您确定外协工序转为内部加工吗？")
                            : Msg("frmCrpCalculate", "MSG06", "您确定内部加工的工序转送外部厂商加工吗？");
    if (!op().confirm(ask)) {
        ShowSelectedLine();
        return;
    }
    SendOutReminder(false);
    if (out)
        btnNoOutClick();
    else
        btnTechOutClick();
}

// Marks the current line as outsourced, then reloads the lines and recalculates its process.
// Without a vendor for the process the user is told, and the reload shows the state actually
// stored.
void TfrmCrpCalculate::btnTechOutClick()
{
    const int line = CurrentLine();
    if (!CanWrite() || line <= 0)
        return;
    // Read before the reload below replaces the rows, because RecalcProcesses needs the code of
    // the line that was changed.
    const QString code = cdsWipLine_.value(gridWipLine->currentSourceRow(), QStringLiteral("TechCODE")).toString().trimmed();
    TCrpData::LineOut result = TCrpData::LineOut::NotFound;
    if (!guarded([&] { result = data_.SetLineOut(line, true); }))
        return;
    if (result == TCrpData::LineOut::NoVendor)
        op().showMessage(CrpText("此工艺没有定义外协商，不能转为外协！"));
    const int keep = gridWipLine->currentSourceRow();
    LoadLinesOf(CurrentRequirement());
    gridWipLine->setCurrentSourceRow(keep);
    ShowSelectedLine();
    RecalcProcesses({code});
}

// The reverse of btnTechOutClick, with the same save, reload and restore steps. Here the reported
// obstacle is a process with no usable equipment to take the work back.
void TfrmCrpCalculate::btnNoOutClick()
{
    const int line = CurrentLine();
    if (!CanWrite() || line <= 0)
        return;
    const QString code = cdsWipLine_.value(gridWipLine->currentSourceRow(), QStringLiteral("TechCODE")).toString().trimmed();
    TCrpData::LineOut result = TCrpData::LineOut::NotFound;
    if (!guarded([&] { result = data_.SetLineOut(line, false); }))
        return;
    if (result == TCrpData::LineOut::NoEquipment)
        op().showMessage(code + Msg("frmMrp_Plan", "MSG21", "工序没有可用的设备！"));
    const int keep = gridWipLine->currentSourceRow();
    LoadLinesOf(CurrentRequirement());
    gridWipLine->setCurrentSourceRow(keep);
    ShowSelectedLine();
    RecalcProcesses({code});
}

// Sends out the selected line of the importance list with the typed hours. Unlike the first tab,
// where hours and flag are set separately, one call to SetLineOutHours takes both the line and its
// hours.
void TfrmCrpCalculate::btnSetOutTClick()
{
    if (!CanWrite())
        return;
    const int row = gridWltechAll->currentSourceRow();
    if (row < 0 || row >= qryWltechAll_.rowCount())
        return;
    int hours = 0;
    // Text that is not a number and a number that is not positive get separate messages, and both
    // leave the line untouched. hours is used only after Ok.
    switch (TCrpData::ParseOutHours(edtHour->text(), hours)) {
    case TCrpData::HoursText::NotNumber:
        op().showMessage(CrpText("加工时间必须为数字"));
        return;
    case TCrpData::HoursText::NotPositive:
        op().showMessage(CrpText("加工时间必须大于零"));
        return;
    case TCrpData::HoursText::Ok:
        break;
    }
    if (TCrpData::NeedsWeekConfirm(hours) && !op().confirm(CrpText("加工时间要超过一周吗？")))
        return;
    const int line = qryWltechAll_.value(row, QStringLiteral("ID")).toInt();
    if (!guarded([&] { data_.SetLineOutHours(line, hours); }))
        return;
    LoadWltech();
    // The line that followed the one sent out now stands where it stood.
    if (qryWltechAll_.rowCount() > 0)
        gridWltechAll->setCurrentSourceRow(std::min(row, qryWltechAll_.rowCount() - 1));
    RecalcProcesses({CurrentTech()});
}

// Takes the new demand over into the load as a long run, then shows the load page. The ckbRep
// choice is read before the start, so the work needs no widget and later clicks do not affect it.
bool TfrmCrpCalculate::btnToFuHeClick()
{
    if (!CanWrite() || isRunning())
        return false;
    const bool replaceSame = ckbRep->isChecked();
    TCrpData* data = &data_;
    return longRun().start<TCrpData::TakeOverResult>(
        CrpText("提取加工任务"), ui::RunAccess::Write,
        [data, replaceSame](ui::RunContext& ctx) { return data->TakeOver(ctx.conn(), replaceSame, &ctx); },
        [this](TCrpData::TakeOverResult&) {
            ReloadRequisitions();
            PageControl1->setCurrentIndex(0);
        });
}

// The lists are reloaded even if the rebuild fails, so the constraint grids show what the database
// holds at that point.
void TfrmCrpCalculate::btnConnectClick()
{
    if (!CanWrite())
        return;
    guarded([this] { data_.RebuildConstraints(); });
    ReloadRequisitions();
}

// Opens the import dialog in one of two modes. By default it adds demand of type OHD; with
// chkLoadInType checked and confirmed it uses type OMRP and replaces the present demand.
void TfrmCrpCalculate::spbtnInsertClick()
{
    if (!CanWrite())
        return;
    QString type = QStringLiteral("OHD");
    bool replace = false;
    if (chkLoadInType->isChecked()) {
        if (!op().confirm(CrpText("将删除需求表中的全部内容，这只适合导入外部MRP结果，确定吗？")))
            return;
        type = QStringLiteral("OMRP");
        replace = true;
    }
    TfrmMrpLoadIn dialog(dm_, type, replace, this);
    dialog.exec();
    // Done however the dialog was closed, since its result is not looked at here.
    ReloadRequisitions();
}

// Makes the selected candidate a constraint of the requirement current on the load page. Just the
// right-hand grid is reloaded; the candidate list stays as it is.
void TfrmCrpCalculate::SpeedButton1Click()
{
    if (!CanWrite())
        return;
    const int id = CurrentRequirement();
    const int row = wwDBGrid5->currentSourceRow();
    if (id <= 0 || row < 0 || row >= qrySubAll_.rowCount())
        return;
    const int sub = qrySubAll_.value(row, QStringLiteral("id")).toInt();
    guarded([&] { data_.AddConstraint(id, sub); });
    guarded([&] {
        cdsSubNd_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM MRP_WIP_Req_Depend WHERE wipRID = ? ORDER BY subWipRID"),
                       {id});
    });
    subNdModel_->reload();
    // Moves on to the next candidate so that several can be added by repeated clicks. After the
    // last one it wraps: with 3 candidates, row 2 is followed by row 0.
    wwDBGrid5->setCurrentSourceRow(row + 1 < qrySubAll_.rowCount() ? row + 1 : 0);
}

// Removes one dependency, identified by the pair of requirement id and subWipRID, and reloads the
// right-hand grid. The requirements themselves are left alone.
void TfrmCrpCalculate::SpeedButton2Click()
{
    if (!CanWrite())
        return;
    const int id = CurrentRequirement();
    const int row = wwDBGrid6->currentSourceRow();
    if (id <= 0 || row < 0 || row >= cdsSubNd_.rowCount())
        return;
    const int sub = cdsSubNd_.value(row, QStringLiteral("subWipRID")).toInt();
    guarded([&] { data_.DeleteConstraint(id, sub); });
    guarded([&] {
        cdsSubNd_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM MRP_WIP_Req_Depend WHERE wipRID = ? ORDER BY subWipRID"),
                       {id});
    });
    subNdModel_->reload();
}

void TfrmCrpCalculate::SpeedButton3Click()
{
    exportGrid(*gridNewWip, CrpText("新的加工需求"));
}

// Clears the load and the dependencies after one confirmation. Because this touches every process,
// the codes of the whole techs_ list are passed on for recalculation.
void TfrmCrpCalculate::SpeedButton4Click()
{
    if (!CanWrite() || !op().confirm(CrpText("要删除全部负荷及部件间的依赖关系信息吗?")))
        return;
    if (!guarded([&] { data_.DeleteAllLoad(); }))
        return;
    ReloadRequisitions();
    QStringList all;
    for (const TechLoad& t : techs_)
        all << t.code;
    RecalcProcesses(all);
}

// Draws one of two charts on the same view: day by day for the selected process when the chart
// page is open, otherwise free against needed hours for the whole process list. It rebuilds series
// and axes from nothing each time.
void TfrmCrpCalculate::DrawLoadChart()
{
    QChart* chart = ChartCRP->chart();
    chart->removeAllSeries();
    // axes() returns a list of its own, so removing axes from the chart does not disturb the loop.
    // Old axes left in place would pile up beside the new ones.
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    auto* capacity = new QBarSet(CrpText("生产能力"));
    capacity->setColor(QColor(0, 128, 0));
    auto* load = new QBarSet(CrpText("生产负荷"));
    load->setColor(QColor(255, 0, 0));
    QStringList labels;
    double top = 0;
    // Index 1 is the chart page. A run finishing on another page therefore draws the summary, and
    // PageControl1Change draws again when the user opens the chart.
    if (PageControl1->currentIndex() == 1 && CurrentTechRow() >= 0) {
        // The daily chart of the selected process.
        const TechLoad& t = techs_[CurrentTechRow()];
        QList<DayLoad> days;
        guarded([&] { days = data_.DailyLoad(dm_.Data_01(), t.code, t.techQty); });
        chart->setTitle(t.code + QLatin1Char(' ') + t.name);
        for (const DayLoad& d : days) {
            // Month and day without leading zeros, so 5 March reads 3_5. Each label goes with one
            // capacity value and one load value; adding one without the others would shift the
            // bars against the axis.
            labels << QString::number(d.day.month()) + QLatin1Char('_') + QString::number(d.day.day());
            *capacity << d.capacity;
            *load << d.load;
            top = std::max({top, d.capacity, d.load});
        }
    } else {
        chart->setTitle(CrpText("工序负荷"));
        for (const TechLoad& t : techs_) {
            labels << t.code;
            *capacity << t.freeHours;
            *load << t.needHours;
            top = std::max({top, t.freeHours, t.needHours});
        }
    }
    // Ownership passes along the chain: the series takes the bar sets and the chart takes the
    // series and both axes. An axis has to be added to the chart before the series is attached to
    // it.
    auto* series = new QBarSeries;
    series->append(capacity);
    series->append(load);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    // Leaves a tenth of headroom above the tallest bar: a top of 50 gives a range up to 55. With
    // no data or only zeros the range is 0 to 1, so the axis never has zero height.
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

// Draws on entering the chart page, because the selected process may have changed since the last
// drawing and a process change alone does not redraw.
void TfrmCrpCalculate::PageControl1Change()
{
    if (!ready_)
        return;
    if (PageControl1->currentIndex() == 1)
        DrawLoadChart();
}

// Lets the surrounding shell ask whether the form can be closed now; closeEvent applies the same
// isRunning() condition to the close itself.
bool TfrmCrpCalculate::holdsClose(QString* why)
{
    return heldWhileRunning(isRunning(), why);
}

void TfrmCrpCalculate::closeEvent(QCloseEvent* event)
{
    // An active run still works through a pointer to data_, so the form has to stay alive until it
    // ends. The user can close it again afterwards.
    if (isRunning()) {
        event->ignore();
        return;
    }
    // The two work counters are recounted on the way out, as edits made here may have changed
    // them. This is guarded, and its outcome is not tested, so the base class still gets the close
    // event.
    guarded([this] {
        dm_.RecountWorkNum(QStringLiteral("TECHPLAN"));
        dm_.RecountWorkNum(QStringLiteral("WIPPLAN"));
    });
    ui::KitForm::closeEvent(event);
}

} // namespace tarn::planning
