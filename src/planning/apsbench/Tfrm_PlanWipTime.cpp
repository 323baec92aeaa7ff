/*
 * Leads the planner through refreshing requisitions, running the scheduler, querying proposals,
 * correcting them and releasing them. Writes go through data_, and afterwards the handlers reload
 * or accept the edit in place, so that the grids show what is stored. Choosing a proposal loads
 * its operation lines, and choosing a line fills the editors above the grid. While code moves rows
 * or fills editors, loading_ is raised so that the handlers do not take this for the planner's
 * input. The query sets cutOffEnd_, queried_ and releaseAllowed_, on which listing, ticking,
 * printing and release depend.
 */
#include "planning/apsbench/Tfrm_PlanWipTime.h"
#include "planning/apsbench/CellColourModel.h"
#include "planning/apsbench/TfrmWip_TechQry.h"
#include "planning/scheduling/ApsRelease.h"
#include "planning/scheduling/ApsRun.h"
#include "planning/scheduling/Tdm_APS.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/os/Operator.h"
#include "platform/ui/GanttView.h"
#include "platform/ui/GridColumnGroups.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarn::planning {

namespace {

using ui::GridColumn;

QString Wt(const char* utf8) { return QString::fromUtf8(utf8); }

const QColor Blue(0, 0, 255);

QPushButton* Button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(Wt(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The edit's lowest moment stands for a time the operation has none of: it shows the text an
// older version kept (or nothing for no time) rather than the time the edit last showed.
const QDateTime NoTime(QDate(1900, 1, 1), QTime(0, 0));

QDateTimeEdit* TimeEdit(QWidget* parent, const char* name)
{
    auto* e = new QDateTimeEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
    // Qt shows the special value text only while the edit stands at its minimum, so the minimum
    // has to be the same moment that ShowStoredDay sets for a missing time.
    e->setMinimumDateTime(NoTime);
    return e;
}

// A planned time as the one reading reads it; a text that names none is shown as it stands.
void ShowStoredDay(QDateTimeEdit* edit, const QVariant& stored)
{
    const db::StoredDay read = db::ReadStoredDay(stored);
    // A space and not an empty text: with an empty special value Qt would show the minimum itself,
    // 1900-01-01 00:00, as if it were a planned time.
    edit->setSpecialValueText(read.isUnread() ? read.unread : QStringLiteral(" "));
    edit->setDateTime(read.day.isValid() ? read.day : NoTime);
}

// A stored day in `format`, or the text an older version kept as it stands.
QString DayText(const QVariant& stored, const QString& format)
{
    const db::StoredDay read = db::ReadStoredDay(stored);
    return read.day.isValid() ? read.day.toString(format) : read.unread;
}

// Whether the operator moved the edit off the time it shows for the stored value.
bool MovedFrom(const QDateTimeEdit* edit, const QVariant& stored)
{
    // Without a readable time the edit stands at NoTime, so it is compared with that. Merely
    // passing through such a field therefore counts as no move, and the stored text is not
    // overwritten. With 3 May 08:00 stored, 08:00 in the edit gives false and 08:30 gives true.
    const QDateTime read = db::ReadStoredDay(stored).day;
    return edit->dateTime() != (read.isValid() ? read : NoTime);
}

// Column groups are given by index; looking the index up by field keeps the groups right when
// columns are reordered.
int Col(ui::DataSetModel* m, const char* field) { return m->columnOf(QString::fromLatin1(field)); }

} // namespace

Tfrm_PlanWipTime::Tfrm_PlanWipTime(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    FormCreate();
}

Tfrm_PlanWipTime::~Tfrm_PlanWipTime()
{
    // The run works on this form's scheduler: it ends (rolled back) before they go.
    if (isRunning()) {
        // cancel only asks the run to stop. wait holds the destructor until it has stopped,
        // because aps_ and run_ are destroyed right afterwards.
        longRun().cancel();
        longRun().wait();
    }
}

QString Tfrm_PlanWipTime::Msg(const char* key, const char* fallback) const { return data_.Msg(key, fallback); }

// Shows the message of a failed result only; one that comes with a success is not shown. The
// return value lets a handler go on only after a write that took place.
bool Tfrm_PlanWipTime::tell(const BenchResult& r)
{
    if (!r.done && !r.message.isEmpty())
        op().showMessage(r.message);
    return r.done;
}

void Tfrm_PlanWipTime::FormCreate()
{
    setObjectName(QStringLiteral("frm_PlanWipTime"));
    setWindowTitle(Wt("APS排程"));
    auto& p = dm_.GlobalParams();

    btnGetNd = Button(this, "btnGetNd", "1.刷新加工需求");
    btnSchedule = Button(this, "btnSchedule", "2.APS优化排程");
    btnQry = Button(this, "btnQry", "3.查询");
    btnSend = Button(this, "btnSend", "4.发放任务令");
    BitBtn3 = Button(this, "BitBtn3", "5.关闭");
    BitBtn5 = Button(this, "BitBtn5", "手工下任务令");
    btnPrint = Button(this, "btnPrint", "打印");
    btnOut = Button(this, "btnOut", "输出");
    rdo_readyall = new QRadioButton(Wt("完全齐套"), this);
    rdo_readyall->setObjectName(QStringLiteral("rdo_readyall"));
    rdo_part = new QRadioButton(Wt("部分齐套"), this);
    rdo_part->setObjectName(QStringLiteral("rdo_part"));
    rdo_all = new QRadioButton(Wt("全部"), this);
    rdo_all->setObjectName(QStringLiteral("rdo_all"));
    auto* kitting = new QButtonGroup(this);
    for (QRadioButton* r : {rdo_readyall, rdo_part, rdo_all})
        kitting->addButton(r);
    rdo_readyall->setChecked(true);
    if (p.GetSys201040()) {
        // Sales-order-specific material: every requisition is scheduled.
        rdo_all->setChecked(true);
        rdo_readyall->setEnabled(false);
        rdo_part->setEnabled(false);
    }
    ckb_havesub = new QCheckBox(Wt("只发放齐套"), this);
    ckb_havesub->setObjectName(QStringLiteral("ckb_havesub"));
    chkSelect = new QCheckBox(Wt("全选"), this);
    chkSelect->setObjectName(QStringLiteral("chkSelect"));
    DateTimePicker1 = TimeEdit(this, "DateTimePicker1");
    // Only the day counts here; btnQryClick extends it to 23:59:59.
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Kept apart from the picker, because btnQryClick later measures the chosen day against this
    // default.
    defaultCutOff_ = data_.DefaultCutOff();
    DateTimePicker1->setDateTime(defaultCutOff_);
    edtItemCode = new QLineEdit(this);
    edtItemCode->setObjectName(QStringLiteral("edtItemCode"));
    edtItemCode->setMaxLength(30);
    edtItemCode->setPlaceholderText(Wt("项目编码"));

    auto* steps = new QHBoxLayout;
    for (QPushButton* b : {btnGetNd, btnSchedule, btnQry, btnSend, BitBtn5, btnPrint, btnOut, BitBtn3})
        steps->addWidget(b);
    steps->addStretch();
    auto* options = new QHBoxLayout;
    auto* kitBox = new QGroupBox(Wt("齐套"), this);
    auto* kitLayout = new QHBoxLayout(kitBox);
    for (QRadioButton* r : {rdo_readyall, rdo_part, rdo_all})
        kitLayout->addWidget(r);
    options->addWidget(kitBox);
    options->addWidget(new QLabel(Wt("截止日期"), this));
    options->addWidget(DateTimePicker1);
    options->addWidget(new QLabel(Wt("项目编码"), this));
    options->addWidget(edtItemCode);
    options->addWidget(ckb_havesub);
    options->addWidget(chkSelect);
    options->addStretch();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The page order is relied on elsewhere: updateButtons and btnOutClick take index 0 for the
    // requisitions and the former index 1 for the results. BuildResultPage also creates
    // pCtrl_OlInfo, which the code below uses.
    PageControl1->addTab(BuildRequisitionPage(), Wt("加工需求"));
    PageControl1->addTab(BuildResultPage(), Wt("排产结果"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(steps);
    layout->addLayout(options);
    layout->addWidget(PageControl1, 1);

    connect(btnGetNd, &QPushButton::clicked, this, [this] { btnGetNdClick(); });
    connect(btnSchedule, &QPushButton::clicked, this, [this] { btnScheduleClick(); });
    connect(btnQry, &QPushButton::clicked, this, [this] { btnQryClick(); });
    // Both buttons run the same query, and updateButtons enables and disables them together.
    connect(BitBtn5, &QPushButton::clicked, this, [this] { btnQryClick(); });
    connect(btnSend, &QPushButton::clicked, this, [this] { btnSendClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnOut, &QPushButton::clicked, this, [this] { btnOutClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { close(); });
    // clicked and not toggled: btnQryClick sets these boxes by code and then applies the selection
    // itself, so a signal for each setChecked would write the ticks too often.
    connect(chkSelect, &QCheckBox::clicked, this, [this] { chkSelectClick(); });
    connect(ckb_havesub, &QCheckBox::clicked, this, [this] { chkSelectClick(); });
    // Connected after the pages are built, as adding the first tab already changes the current
    // index and would call the handlers on a half-built form.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(pCtrl_OlInfo, &QTabWidget::currentChanged, this, [this] { pCtrl_OlInfoChange(); });

    // Scheduling has to wait for a refresh: btnGetNdClick enables this button once the refresh has
    // succeeded, and updateButtons leaves it alone.
    btnSchedule->setEnabled(false);
    btnSend->setEnabled(false);   // after a query within the horizon, with the edit right
    loadRequisitions();
    buildTree();
    PageControl1->setCurrentIndex(0);
    pCtrl_OlInfo->setCurrentIndex(0);
    updateButtons();
    // The run plans on the department calendars: one whose day is a text that names none covers
    // nothing, and is said by its name as the other planning forms say it.
    QStringList unread;
    guarded([&] { unread = TdmUpdata::UnreadCalendarDays(dm_.Data_01()); });
    // Put off until the event loop runs, so that no message box opens inside the constructor. With
    // this as the context object, Qt drops the call if the form is gone by then.
    if (!unread.isEmpty())
        QTimer::singleShot(0, this, [this, unread] {
            op().showMessage(dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG_CalendarNoDay"))
                                 .arg(unread.join(QStringLiteral("，"))));
        });
}

QWidget* Tfrm_PlanWipTime::BuildRequisitionPage()
{
    auto* page = new QWidget(this);
    resModel_ = new ui::DataSetModel(this);
    // The model reads the member data set in place. Loading res_ does not tell the grid anything,
    // so each load is followed by reload on the model.
    resModel_->setDataSet(&res_);
    resModel_->setColumns({GridColumn::number(QStringLiteral("ID"), Wt("SN"), false, true),
                           GridColumn::text(QStringLiteral("INV_ITEN_CODE"), Wt("项目编码")),
                           GridColumn::text(QStringLiteral("INV_ITEM_NAME"), Wt("项目名称")),
                           GridColumn::dateTime(QStringLiteral("Periods_Date"), Wt("计划加工时间")),
                           GridColumn::flag(QStringLiteral("ndSendOut"), Wt("外协")),
                           GridColumn::text(QStringLiteral("MAP_NO"), Wt("图号")),
                           GridColumn::number(QStringLiteral("POR"), Wt("需要数量")),
                           GridColumn::number(QStringLiteral("CanOutQty"), Wt("可齐套数量")),
                           GridColumn::number(QStringLiteral("StdNdHours"), Wt("加工小时数"))});
    wwDBGrid2 = ui::NewReadGrid(page, "wwDBGrid2", resModel_);
    resLineModel_ = new ui::DataSetModel(this);
    resLineModel_->setDataSet(&resLines_);
    resLineModel_->setColumns({GridColumn::text(QStringLiteral("TechCODE"), Wt("编码")),
                               GridColumn::text(QStringLiteral("TechNAME"), Wt("名称")),
                               GridColumn::number(QStringLiteral("QTY_PLAN"), Wt("加工数量")),
                               GridColumn::number(QStringLiteral("TIME_NEED_IN_HOUR"), Wt("需要小时数")),
                               GridColumn::text(QStringLiteral("TECH_IMP_Value"), Wt("权重")),
                               GridColumn::flag(QStringLiteral("ndSendOut"), Wt("外协")),
                               GridColumn::number(QStringLiteral("OutDOHours"), Wt("外协小时数")),
                               GridColumn::text(QStringLiteral("longestTech"), Wt("最长工序"))});
    wwDBGrid3 = ui::NewReadGrid(page, "wwDBGrid3", resLineModel_);
    keepLayout(*wwDBGrid2);
    keepLayout(*wwDBGrid3);
    // Qt gives a view a new selection model when its model is set, so this connection must come
    // after the grid has its model and would be lost if another one were set later.
    connect(wwDBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { cdsWipResAfterScroll(); });
    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(wwDBGrid2);
    split->addWidget(wwDBGrid3);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(split);
    return page;
}

QWidget* Tfrm_PlanWipTime::BuildResultPage()
{
    auto* page = new QWidget(this);
    pCtrl_OlInfo = new QTabWidget(page);
    pCtrl_OlInfo->setObjectName(QStringLiteral("pCtrl_OlInfo"));
    db::Connection& conn = dm_.Data_01();

    // 待发放任务令
    auto* proposals = new QWidget(pCtrl_OlInfo);
    mainModel_ = new CellColourModel(this);
    mainModel_->setDataSet(&wipMain_);
    mainModel_->setColumns({GridColumn::flag(QStringLiteral("ENABLE_TO_NEXT"), Wt("发放"), true),
                            GridColumn::text(QStringLiteral("InvOutDeptCode"), Wt("指定部门")),
                            GridColumn::number(QStringLiteral("SOURCE_LINE_id"), Wt("定单行号"), false, true),
                            GridColumn::text(QStringLiteral("INV_ITEN_CODE"), Wt("编码")),
                            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), Wt("名称")),
                            GridColumn::text(QStringLiteral("SPECIFICATION"), Wt("规格型号"), true),
                            GridColumn::text(QStringLiteral("MAP_NO"), Wt("图号"), true),
                            GridColumn::text(QStringLiteral("WIP_CODE"), Wt("任务（计划批次）号")),
                            GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), Wt("计划开始时间")),
                            GridColumn::number(QStringLiteral("PLAN_POR"), Wt("数量")),
                            GridColumn::number(QStringLiteral("CanOutQty"), Wt("可齐套数")),
                            GridColumn::text(QStringLiteral("EngComment"), Wt("工程说明"), true)});
    mainModel_->limitTo(conn.columnFacts(), QStringLiteral("WIP_Main"));
    mainModel_->setRule([](int, const QString& field) {
        return field == QLatin1String("CanOutQty") ? Blue : QColor();
    });
    Grid2 = ui::NewEditGrid(proposals, "Grid2", mainModel_);
    Grid2->setColumnGroups({{Wt("项目"), {Col(mainModel_, "INV_ITEN_CODE"), Col(mainModel_, "INV_ITEM_NAME")}},
                            {Wt("计划安排"), {Col(mainModel_, "PLAN_POR")}}});
    keepLayout(*Grid2);
    lkpDept = new ui::LookupCombo(proposals);
    lkpDept->setObjectName(QStringLiteral("lkpDept"));
    lkpDept->setSource(std::make_shared<ui::LookupSource>(conn, data_.DepartmentSql()));
    lkpDept->setOperator(&op());
    lkpDept->setAllowEmpty(false);
    edtWipCode = new QLineEdit(proposals);
    edtWipCode->setObjectName(QStringLiteral("edtWipCode"));
    edtWipCode->setMaxLength(30);
    auto* editStrip = new QHBoxLayout;
    editStrip->addWidget(new QLabel(Wt("指定部门"), proposals));
    editStrip->addWidget(lkpDept, 1);
    editStrip->addWidget(new QLabel(Wt("任务（计划批次）号"), proposals));
    editStrip->addWidget(edtWipCode, 1);
    auto* pl = new QVBoxLayout(proposals);
    pl->addLayout(editStrip);
    pl->addWidget(Grid2, 1);
    pCtrl_OlInfo->addTab(proposals, Wt("待发放任务令"));
    connect(Grid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { cdsWipMainAfterScroll(); });
    connect(mainModel_, &ui::DataSetModel::rowEdited, this, &Tfrm_PlanWipTime::proposalEdited);
    connect(lkpDept, &ui::LookupCombo::rowChosen, this, [this] { deptChosen(); });
    // editingFinished also comes when the field is left unchanged, so wipCodeLeft compares the
    // text with the one the field was filled with.
    connect(edtWipCode, &QLineEdit::editingFinished, this, [this] { wipCodeLeft(); });

    // 工序安排
    auto* lines = new QWidget(pCtrl_OlInfo);
    lineModel_ = new CellColourModel(this);
    lineModel_->setDataSet(&wipLine_);
    lineModel_->setColumns({GridColumn::text(QStringLiteral("INV_ITEN_CODE"), Wt("项目编码")),
                            GridColumn::text(QStringLiteral("TechCODE"), Wt("编码")),
                            GridColumn::text(QStringLiteral("TechNAME"), Wt("名称")),
                            GridColumn::text(QStringLiteral("TechUNIT"), Wt("单位")),
                            GridColumn::text(QStringLiteral("WIP_TECH_CODE"), Wt("制程号")),
                            GridColumn::text(QStringLiteral("Equip_CODE"), Wt("编码")),
                            GridColumn::text(QStringLiteral("Equip_NAME"), Wt("名称")),
                            GridColumn::number(QStringLiteral("QTY_ACTUAL"), Wt("系统安排")),
                            GridColumn::number(QStringLiteral("QTY_PLAN"), Wt("计划安排"), true),
                            GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), Wt("开始")),
                            GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), Wt("结束")),
                            GridColumn::text(QStringLiteral("DESCRIPTION"), Wt("说明"), true)});
    lineModel_->limitTo(conn.columnFacts(), QStringLiteral("WIP_LINES"));
    // Blue marks what the planner sets for the schedule: equipment, start and end through the
    // editors above the grid, and QTY_PLAN in its own cell. DESCRIPTION can be edited too but
    // keeps the normal colour.
    lineModel_->setRule([](int, const QString& field) {
        static const QStringList blue{QStringLiteral("Equip_CODE"), QStringLiteral("QTY_PLAN"),
                                      QStringLiteral("DATE_PLAN_START"), QStringLiteral("DATE_PLAN_END")};
        return blue.contains(field) ? Blue : QColor();
    });
    Grid3 = ui::NewEditGrid(lines, "Grid3", lineModel_);
    // The captions 编码 and 名称 stand for a process column as well as an equipment column; the group
    // headings tell them apart.
    Grid3->setColumnGroups({{Wt("工艺"), {Col(lineModel_, "TechCODE"), Col(lineModel_, "TechNAME"), Col(lineModel_, "TechUNIT"),
                                          Col(lineModel_, "WIP_TECH_CODE")}},
                            {Wt("设备"), {Col(lineModel_, "Equip_CODE"), Col(lineModel_, "Equip_NAME")}},
                            {Wt("计划"), {Col(lineModel_, "DATE_PLAN_START"), Col(lineModel_, "DATE_PLAN_END")}}});
    keepLayout(*Grid3);
    lkpEquip = new ui::LookupCombo(lines);
    lkpEquip->setObjectName(QStringLiteral("lkpEquip"));
    // The one placeholder is the process code, which showLine replaces with that of the current
    // line. EXISTS lists an equipment once even if it has several rows for the process. CODE also
    // serves as the ID, since an operation line refers to its equipment by code.
    equipSource_ = std::make_shared<ui::LookupSource>(
        conn,
        QStringLiteral("SELECT e.CODE AS ID, e.CODE, e.NAME FROM WIP_EQUIPMENT e WHERE EXISTS (SELECT 1 FROM "
                       "WIP_EQUIPMENT_Technics t WHERE t.Equip_id = e.ID AND t.CODE = ?) ORDER BY e.CODE"),
        QVariantList{QString()});
    lkpEquip->setSource(equipSource_);
    lkpEquip->setOperator(&op());
    lkpEquip->setAllowEmpty(false);
    dateStart = TimeEdit(lines, "dateStart");
    dateEnd = TimeEdit(lines, "dateEnd");
    auto* lineStrip = new QHBoxLayout;
    lineStrip->addWidget(new QLabel(Wt("设备"), lines));
    lineStrip->addWidget(lkpEquip, 1);
    lineStrip->addWidget(new QLabel(Wt("开始"), lines));
    lineStrip->addWidget(dateStart);
    lineStrip->addWidget(new QLabel(Wt("结束"), lines));
    lineStrip->addWidget(dateEnd);
    auto* ll = new QVBoxLayout(lines);
    ll->addLayout(lineStrip);
    ll->addWidget(Grid3, 1);
    pCtrl_OlInfo->addTab(lines, Wt("工序安排"));
    connect(Grid3->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // Reloading the model can move the current row while wipLine_ is being exchanged.
        // loadLines calls showLine itself once the rows are in place.
        if (loading_)
            return;
        showLine(currentLineRow());
    });
    connect(lineModel_, &ui::DataSetModel::rowEdited, this, &Tfrm_PlanWipTime::lineEdited);
    connect(lkpEquip, &ui::LookupCombo::rowChosen, this, [this] { equipChosen(); });
    connect(dateStart, &QDateTimeEdit::editingFinished, this, [this] { startLeft(); });
    connect(dateEnd, &QDateTimeEdit::editingFinished, this, [this] { endLeft(); });
    connect(Grid3, &QAbstractItemView::doubleClicked, this, [this] { N1Click(); });
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(Wt("删除当前加工工序"), this, [this] { N3Click(); })->setObjectName(QStringLiteral("N3"));
    PopupMenu1->addAction(Wt("查看设备排产情况"), this, [this] { N1Click(); })->setObjectName(QStringLiteral("N1"));
    Grid3->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view Qt reports the position in viewport coordinates, so it is mapped from
    // the viewport and not from the grid, whose header would shift the menu.
    connect(Grid3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Grid3->viewport()->mapToGlobal(pos)); });

    // 排产图示
    DBChart1 = new ui::GanttView(pCtrl_OlInfo);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->setSeriesTitle(Wt("任务工序排产图示"));
    pCtrl_OlInfo->addTab(DBChart1, Wt("排产图示"));

    // 产品排产查询
    auto* treePage = new QWidget(pCtrl_OlInfo);
    tv_schdule = new QTreeWidget(treePage);
    tv_schdule->setObjectName(QStringLiteral("tv_schdule"));
    tv_schdule->setHeaderLabels({Wt("销售订单行 / 任务令 / 工序"), Wt("数量"), Wt("开始"), Wt("结束")});
    ckbox_Wiping = new QCheckBox(Wt("含已发放WIP"), treePage);
    ckbox_Wiping->setObjectName(QStringLiteral("ckbox_Wiping"));
    auto* tl = new QVBoxLayout(treePage);
    tl->addWidget(ckbox_Wiping);
    tl->addWidget(tv_schdule, 1);
    pCtrl_OlInfo->addTab(treePage, Wt("产品排产查询"));
    connect(ckbox_Wiping, &QCheckBox::clicked, this, [this] { ckbox_WipingClick(); });
    connect(tv_schdule, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { treeItemChosen(item); });

    // 客户定制要求
    changesModel_ = new ui::DataSetModel(this);
    changesModel_->setDataSet(&changes_);
    changesModel_->setColumns({GridColumn::text(QStringLiteral("SUB_ITEM_CODE"), Wt("原物料编码")),
                               GridColumn::text(QStringLiteral("SUB_ITEM_NAME"), Wt("原物料名称")),
                               GridColumn::text(QStringLiteral("NEW_ITEM_CODE"), Wt("替换物料编码")),
                               GridColumn::text(QStringLiteral("NEW_ITEM_NAME"), Wt("替换物料名称")),
                               GridColumn::number(QStringLiteral("Need_QUANTITY"), Wt("需要数量")),
                               GridColumn::number(QStringLiteral("NdChgeToNum"), Wt("替换数量"))});
    gridChanges = ui::NewReadGrid(pCtrl_OlInfo, "gridChanges", changesModel_);
    keepLayout(*gridChanges);
    pCtrl_OlInfo->addTab(gridChanges, Wt("客户定制要求"));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pCtrl_OlInfo);
    return page;
}

void Tfrm_PlanWipTime::loadRequisitions()
{
    // Keeps the row changes caused by the reload from loading operation lines for rows that are
    // just being replaced.
    loading_ = true;
    guarded([this] { data_.LoadRequisitions(res_); });
    resModel_->reload();
    loading_ = false;
    if (res_.rowCount() > 0)
        wwDBGrid2->setCurrentSourceRow(0);
    // Called directly because no row change is signalled when the list is empty or row 0 is
    // already current. The lower grid is thus brought up to date in these cases too.
    cdsWipResAfterScroll();
}

void Tfrm_PlanWipTime::cdsWipResAfterScroll()
{
    if (loading_)
        return;
    const int row = wwDBGrid2->currentSourceRow();
    // The grid's row is checked against the data set before it is used; without a usable row the
    // id is 0, and the lines are still loaded for it so that the grid does not keep those of an
    // earlier requisition.
    const int id = row >= 0 && row < res_.rowCount() ? res_.value(row, QStringLiteral("ID")).toInt() : 0;
    guarded([&] { data_.LoadRequisitionLines(resLines_, id); });
    resLineModel_->reload();
}

// Returns a row that is valid in wipMain_ or -1, so callers need to test only for a negative row
// before reading values.
int Tfrm_PlanWipTime::currentProposalRow() const
{
    const int row = Grid2->currentSourceRow();
    return row >= 0 && row < wipMain_.rowCount() ? row : -1;
}

int Tfrm_PlanWipTime::currentLineRow() const
{
    const int row = Grid3->currentSourceRow();
    return row >= 0 && row < wipLine_.rowCount() ? row : -1;
}

// 0 stands for no proposal. Handlers read the id before they reload, because the current row may
// mean another proposal afterwards.
int Tfrm_PlanWipTime::currentProposalId() const
{
    const int row = currentProposalRow();
    return row < 0 ? 0 : wipMain_.value(row, QStringLiteral("id")).toInt();
}

int Tfrm_PlanWipTime::currentLineId() const
{
    const int row = currentLineRow();
    return row < 0 ? 0 : wipLine_.value(row, QStringLiteral("ID")).toInt();
}

// Reads the proposals again up to the cut-off of the last query and returns to the one with
// keepId. If that id is no longer listed, the first row is taken, and -1 when there are no rows.
// With ids 11, 12 and 13, keepId 12 gives row 1 and keepId 99 gives row 0.
void Tfrm_PlanWipTime::loadProposals(int keepId)
{
    loading_ = true;
    guarded([this] { data_.LoadProposals(wipMain_, cutOffEnd_, edtItemCode->text().trimmed()); });
    mainModel_->reload();
    loading_ = false;
    int row = wipMain_.rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < wipMain_.rowCount(); ++r)
        if (wipMain_.value(r, QStringLiteral("id")).toInt() == keepId)
            row = r;
    showProposal(row);
}

void Tfrm_PlanWipTime::showProposal(int row)
{
    // A real move signals a row change, whose handler loads the lines, so returning here avoids
    // loading them twice. If the row is already current, or there is none, no signal comes and the
    // handler is called directly.
    if (row >= 0 && Grid2->currentSourceRow() != row) {
        Grid2->setCurrentSourceRow(row);   // comes back here through the scroll handler
        return;
    }
    cdsWipMainAfterScroll();
}

void Tfrm_PlanWipTime::cdsWipMainAfterScroll()
{
    if (loading_)
        return;
    const int row = currentProposalRow();
    // Filling the department and the code must not look like a choice by the planner, or
    // deptChosen and wipCodeLeft could write back what was just read.
    loading_ = true;
    lkpDept->setKey(row < 0 ? QVariant() : wipMain_.value(row, QStringLiteral("InvOutDeptid")));
    // The text that wipCodeLeft compares with. It is set on each row change, so a code typed for
    // one proposal is not measured against another's.
    wipCodeAtEntry_ = row < 0 ? QString() : wipMain_.value(row, QStringLiteral("WIP_CODE")).toString();
    edtWipCode->setText(wipCodeAtEntry_);
    // loading_ is a plain flag and not a counter: loadLines raises and lowers it itself. It must
    // be down at the end of this method, or the handlers would stay silent.
    loading_ = false;
    loadLines();
}

void Tfrm_PlanWipTime::loadLines(int keepId)
{
    loading_ = true;
    // Takes the proposal from the grid, so the wanted row has to be current before loadLines is
    // called.
    guarded([this] { data_.LoadProposalLines(wipLine_, currentProposalId()); });
    lineModel_->reload();
    loading_ = false;
    int row = wipLine_.rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < wipLine_.rowCount(); ++r)
        if (wipLine_.value(r, QStringLiteral("ID")).toInt() == keepId)
            row = r;
    // Called even for row -1, which empties and disables the editors when a proposal has no lines.
    showLine(row);
    drawLineGantt();
}

void Tfrm_PlanWipTime::showLine(int row)
{
    if (row >= 0 && Grid3->currentSourceRow() != row) {
        // The row change handler would call showLine again from within; the flag stops it, and the
        // rest of this call fills the editors. showProposal goes the other way and leaves the work
        // to its handler.
        loading_ = true;
        Grid3->setCurrentSourceRow(row);
        loading_ = false;
    }
    loading_ = true;
    const bool has = row >= 0;
    const QString tech = has ? wipLine_.value(row, QStringLiteral("TechCODE")).toString() : QString();
    // The equipment choices depend on the line's process, so the source gets the new code before
    // the combo is set.
    equipSource_->setValues({tech});
    // The combo is given the code and name stored in the line itself, so both come from the row
    // being shown and not from a search.
    if (has)
        lkpEquip->setRow({wipLine_.value(row, QStringLiteral("Equip_CODE")), wipLine_.value(row, QStringLiteral("Equip_CODE")).toString(),
                          wipLine_.value(row, QStringLiteral("Equip_NAME")).toString(), {}});
    else
        lkpEquip->clear();
    ShowStoredDay(dateStart, has ? wipLine_.value(row, QStringLiteral("DATE_PLAN_START")) : QVariant());
    ShowStoredDay(dateEnd, has ? wipLine_.value(row, QStringLiteral("DATE_PLAN_END")) : QVariant());
    // The editors need both a line and the edit right; without the right they still show the
    // line's values.
    for (QWidget* w : std::initializer_list<QWidget*>{lkpEquip, dateStart, dateEnd})
        w->setEnabled(has && rights().canEdit);
    loading_ = false;
}

void Tfrm_PlanWipTime::drawLineGantt()
{
    // One bar per line, the lines placed in the order of their ids.
    std::vector<std::pair<int, int>> byId;
    // Pairs each id with its row, so that sorting by id keeps the way back to the data. Ids 30, 10
    // and 20 in rows 0, 1 and 2 are drawn from rows 1, 2 and 0 at the positions 1, 2 and 3. The
    // grid's own order is not touched.
    for (int r = 0; r < wipLine_.rowCount(); ++r)
        byId.emplace_back(wipLine_.value(r, QStringLiteral("ID")).toInt(), r);
    std::sort(byId.begin(), byId.end());
    std::vector<ui::GanttBar> bars;
    for (int i = 0; i < int(byId.size()); ++i) {
        const int r = byId[size_t(i)].second;
        bars.push_back({double(i + 1), wipLine_.value(r, QStringLiteral("TechCODE")).toString(),
                        db::ReadStoredDay(wipLine_.value(r, QStringLiteral("DATE_PLAN_START"))).day,
                        db::ReadStoredDay(wipLine_.value(r, QStringLiteral("DATE_PLAN_END"))).day, {}});
    }
    DBChart1->setBars(std::move(bars));
}

// Sets the buttons from the visible tabs and the state of the last query. Call it after each
// change of queried_ or releaseAllowed_, since nothing else carries these over to the buttons. On
// the tree and the component changes tabs, query, release and export are disabled.
void Tfrm_PlanWipTime::updateButtons()
{
    const bool onProposals = PageControl1->currentIndex() == 1 && pCtrl_OlInfo->currentIndex() == 0;
    const bool onLines = PageControl1->currentIndex() == 1
                         && (pCtrl_OlInfo->currentIndex() == 1 || pCtrl_OlInfo->currentWidget() == DBChart1);
    btnQry->setEnabled(onProposals || PageControl1->currentIndex() == 0);
    BitBtn5->setEnabled(btnQry->isEnabled());
    // Three things must hold together: a query passed the horizon check, the planner may edit, and
    // the requisitions or the proposals are in view.
    btnSend->setEnabled(releaseAllowed_ && rights().canEdit && (onProposals || PageControl1->currentIndex() == 0));
    btnOut->setEnabled(onProposals || onLines || PageControl1->currentIndex() == 0);
    btnPrint->setEnabled(queried_);
}

void Tfrm_PlanWipTime::PageControl1Change() { updateButtons(); }

void Tfrm_PlanWipTime::pCtrl_OlInfoChange()
{
    updateButtons();
    // The chart is built from wipLine_, so it is redrawn on entry from the lines now loaded and
    // emptied when no proposal is current.
    if (pCtrl_OlInfo->currentWidget() == DBChart1) {
        if (currentProposalId() == 0)
            DBChart1->clear();
        else
            drawLineGantt();
    }
}

void Tfrm_PlanWipTime::btnGetNdClick()
{
    // A refused or failed refresh leaves both buttons as they were, so it can be tried again and
    // scheduling is not opened on requisitions that were not refreshed.
    if (!tell(data_.Refresh(rights().canEdit)))
        return;
    loadRequisitions();
    btnSchedule->setEnabled(true);
    // No other method here enables this button again, so after a success the refresh is done for
    // as long as the form is open.
    btnGetNd->setEnabled(false);
}

bool Tfrm_PlanWipTime::btnScheduleClick()
{
    if (isRunning())
        return false;
    // Both objects are made at the first run and kept for later ones. run_ holds on to *aps_, so
    // aps_ has to exist first.
    if (!aps_)
        aps_ = std::make_unique<Tdm_APS>(dm_);
    if (!run_)
        run_ = std::make_unique<ApsRun>(dm_, *aps_);
    ApsRunOptions options;
    // The group allows one choice. rdo_all is tested first, then rdo_part, and with neither
    // checked the scope is ReadyAll. The scope is read at the start, so clicking another button
    // during the run does not alter it.
    options.scope = rdo_all->isChecked() ? ApsKitScope::All : rdo_part->isChecked() ? ApsKitScope::Part : ApsKitScope::ReadyAll;
    options.canEdit = rights().canEdit;
    // A refused, failed or cancelled run changed nothing; the long run says why.
    return run_->Start(longRun(), options, [this](ApsRunResult& r) {
        // Runs when the run has ended. Requisitions and tree are read again, but not the proposals
        // grid: wipMain_ keeps its earlier rows until the planner queries.
        loadRequisitions();
        buildTree();
        dm_.OpenLocalLog();   // the run's entries, for the planner to read
        if (!r.message.isEmpty())
            op().showMessage(r.message);
        PageControl1->setCurrentIndex(1);
        pCtrl_OlInfo->setCurrentIndex(0);
        emit scheduleEnded();
    });
}

void Tfrm_PlanWipTime::btnQryClick()
{
    const QDate day = DateTimePicker1->date();
    // The whole chosen day belongs to the query: for 10 May, proposals starting up to 23:59:59
    // that evening are asked for. loadProposals uses the same value for later reloads.
    cutOffEnd_ = QDateTime(day, QTime(23, 59, 59));
    // A day outside the horizon affects the release only; the proposals are still listed below.
    const BenchResult horizon = data_.CheckCutOff(day);
    if (horizon.done)
        releaseAllowed_ = true;
    else
        op().showMessage(horizon.message);   // release stays as it was
    const QString itemText = edtItemCode->text().trimmed();
    // Filling in departments is a write. Without the edit right it is left out quietly, so that a
    // planner who may only read can still query without a refusal message.
    if (rights().canEdit)
        tell(data_.DefaultDepartments(cutOffEnd_, itemText, true));
    queried_ = true;
    // The limit is twelve hours after the default cut-off, whose time of day therefore counts. A
    // default of 10 May 09:00 gives the limit 21:00, which the end of 10 May already passes; one
    // of 10 May 14:00 gives 02:00 on 11 May, which only 11 May and later days pass. An earlier day
    // leaves both boxes as the planner set them.
    if (QDateTime(day, QTime(23, 59, 59)) > defaultCutOff_.addSecs(12 * 3600)) {
        ckb_havesub->setChecked(true);
        chkSelect->setChecked(true);
    }
    // Comes after the boxes are set, as it locks the one for kitted proposals in the state it has
    // by then.
    if (dm_.GlobalParams().GetSys303002())
        ckb_havesub->setEnabled(false);
    // The id is read before the call replaces the rows, so the planner stays on the same proposal.
    // The list must be loaded before applySelection, which takes its ids from it.
    loadProposals(currentProposalId());
    applySelection(false);
    PageControl1->setCurrentIndex(1);
    pCtrl_OlInfo->setCurrentIndex(0);
    buildTree();
    updateButtons();
}

// Writes the state of the two boxes to the proposals now listed, each id passed with the kit
// quantity shown for it. tellRefusal separates a click, where a planner without the right must
// learn why nothing happens, from a query, where the same refusal would only disturb.
void Tfrm_PlanWipTime::applySelection(bool tellRefusal)
{
    std::vector<std::pair<int, double>> listed;
    for (int r = 0; r < wipMain_.rowCount(); ++r)
        listed.emplace_back(wipMain_.value(r, QStringLiteral("id")).toInt(), wipMain_.value(r, QStringLiteral("CanOutQty")).toDouble());
    if (!rights().canEdit && !tellRefusal)
        return;
    // The ticks are changed in storage and not in wipMain_, so the list is read again after a
    // success.
    if (tell(data_.Select(listed, chkSelect->isChecked(), ckb_havesub->isChecked(), rights().canEdit)))
        loadProposals(currentProposalId());
}

void Tfrm_PlanWipTime::chkSelectClick()
{
    // Before the first query the list is empty and cutOffEnd_ has not been set, so there is
    // nothing to tick.
    if (!queried_) {
        op().showMessage(Wt("请先查询！"));
        return;
    }
    applySelection(true);
}

void Tfrm_PlanWipTime::btnSendClick()
{
    std::vector<int> ids;
    // Passes the listed proposals without looking at their ticks; which of them are released is
    // not decided here.
    for (int r = 0; r < wipMain_.rowCount(); ++r)
        ids.push_back(wipMain_.value(r, QStringLiteral("id")).toInt());
    ApsRelease release(dm_);
    const ApsReleaseResult r = release.Release(ids, queried_, rights().canEdit);
    // Shown after a success too, unlike tell, which speaks up only on failure.
    if (!r.message.isEmpty())
        op().showMessage(r.message);
    if (!r.done)
        return;
    btnSend->setEnabled(false);
    // Lowered along with the button, because updateButtons would otherwise enable it again at the
    // next change of tab.
    releaseAllowed_ = false;
    close();
}

void Tfrm_PlanWipTime::btnPrintClick()
{
    if (!queried_) {
        op().showMessage(Wt("请先查询！"));
        return;
    }
    printGrid(*Grid2, Wt("待发放任务令"));
}

void Tfrm_PlanWipTime::btnOutClick()
{
    // The requisitions page is tested first, since the inner tabs keep their index while hidden.
    // The last branch is meant for the proposals; updateButtons disables the button on the tree
    // and the component changes tabs.
    if (PageControl1->currentIndex() == 0)
        exportGrid(*wwDBGrid2, Wt("加工需求"));
    else if (pCtrl_OlInfo->currentWidget() == DBChart1)
        dm_.Shell().ShowChartExport(*DBChart1);
    else if (pCtrl_OlInfo->currentIndex() == 1)
        exportGrid(*Grid3, Wt("工序安排"));
    else
        exportGrid(*Grid2, Wt("待发放任务令"));
}

void Tfrm_PlanWipTime::proposalEdited(int row, const QString& field)
{
    // Loads change cells as well; only an edit by the planner on a row that still exists may be
    // written.
    if (loading_ || row < 0 || row >= wipMain_.rowCount())
        return;
    const int id = wipMain_.value(row, QStringLiteral("id")).toInt();
    const QVariant value = wipMain_.value(row, field);
    BenchResult r;
    // The tick has its own write; the other editable columns, SPECIFICATION, MAP_NO and
    // EngComment, go through SetProposalText under their field name.
    if (field.compare(QLatin1String("ENABLE_TO_NEXT"), Qt::CaseInsensitive) == 0)
        r = data_.SetTicked(id, value.toString() == QLatin1String("Y"), rights().canEdit);
    else
        r = data_.SetProposalText(id, field, value.toString(), rights().canEdit);
    tell(r);
    // After a success the edited row is accepted as it stands, without a reload that would move
    // the grid. After a refusal the cell still shows the new value, so the rows are read again.
    if (r.done)
        wipMain_.mergeChangeLog();
    else
        loadProposals(id);   // shows what is stored
}

void Tfrm_PlanWipTime::lineEdited(int row, const QString& field)
{
    if (loading_ || row < 0 || row >= wipLine_.rowCount())
        return;
    const int id = wipLine_.value(row, QStringLiteral("ID")).toInt();
    const QVariant value = wipLine_.value(row, field);
    BenchResult r;
    // Two columns are written from the grid; any other field is left without a write. Equipment
    // and times have their own handlers, which belong to the editors above.
    if (field.compare(QLatin1String("QTY_PLAN"), Qt::CaseInsensitive) == 0)
        r = data_.SetLineQuantity(id, value.toDouble(), rights().canEdit);
    else if (field.compare(QLatin1String("DESCRIPTION"), Qt::CaseInsensitive) == 0)
        r = data_.SetLineDescription(id, value.toString(), rights().canEdit);
    else
        return;
    tell(r);
    if (r.done)
        wipLine_.mergeChangeLog();
    else
        loadLines(id);
}

void Tfrm_PlanWipTime::deptChosen()
{
    const int row = currentProposalRow();
    // Without a valid row in the combo there is no department to store.
    if (loading_ || row < 0 || !lkpDept->row().isValid())
        return;
    const int id = currentProposalId();
    tell(data_.SetDepartment(id, lkpDept->key().toInt(), rights().canEdit));
    // Reloads after a failure too, which puts the stored department back into the combo. After a
    // success it brings the new department code into the grid.
    loadProposals(id);
}

void Tfrm_PlanWipTime::wipCodeLeft()
{
    const int row = currentProposalRow();
    // Enter and a later loss of focus both signal the end of editing. The reload below sets
    // wipCodeAtEntry_ again, so leaving the field afterwards writes nothing more.
    if (loading_ || row < 0 || edtWipCode->text() == wipCodeAtEntry_)
        return;
    const int id = currentProposalId();
    tell(data_.SetWipCode(id, edtWipCode->text(), rights().canEdit));
    loadProposals(id);
}

void Tfrm_PlanWipTime::equipChosen()
{
    if (loading_ || currentLineRow() < 0 || !lkpEquip->row().isValid())
        return;
    const int id = currentLineId();
    // Equipment is stored by its code, while deptChosen passes a numeric key. The reload then
    // brings the name that belongs to the code.
    tell(data_.SetLineEquipment(id, lkpEquip->code(), rights().canEdit));
    loadLines(id);
}

void Tfrm_PlanWipTime::startLeft()
{
    const int row = currentLineRow();
    // Passing through the field is not a change, so a line is neither written nor logged without a
    // move.
    if (loading_ || row < 0 || !MovedFrom(dateStart, wipLine_.value(row, QStringLiteral("DATE_PLAN_START"))))
        return;
    const int id = currentLineId();
    tell(data_.MoveLineStart(id, dateStart->dateTime(), rights().canEdit));
    // Moving the start can move the end as well, so the whole line is read again and both editors
    // show what was stored.
    loadLines(id);
}

void Tfrm_PlanWipTime::endLeft()
{
    const int row = currentLineRow();
    if (loading_ || row < 0 || !MovedFrom(dateEnd, wipLine_.value(row, QStringLiteral("DATE_PLAN_END"))))
        return;
    const int id = currentLineId();
    // Sets the end alone; unlike a moved start, it does not take the other time along.
    tell(data_.SetLineEnd(id, dateEnd->dateTime(), rights().canEdit));
    loadLines(id);
}

void Tfrm_PlanWipTime::N3Click()
{
    const int id = currentLineId();
    if (id == 0) {
        op().showMessage(Msg("MSG04", "请先选择一道工序！"));
        return;
    }
    if (!op().confirm(Msg("MSG05", "确定删除当前加工工序吗？")))
        return;
    // The deleted line has no row to return to, so no id is passed. If the delete is refused, list
    // and current row stay as they are.
    if (tell(data_.DeleteLine(id, rights().canEdit)))
        loadLines();
}

void Tfrm_PlanWipTime::N1Click()
{
    const int row = currentLineRow();
    if (row < 0) {
        op().showMessage(Msg("MSG04", "请先选择一道工序！"));
        return;
    }
    // Opened by class name through the form services and not constructed here. Without services,
    // or if the result is not of this class, the cast gives null and nothing further happens.
    QWidget* w = context().services ? context().services->openForm(QString::fromLatin1(TfrmWip_TechQry::ClassName)) : nullptr;
    auto* qry = qobject_cast<TfrmWip_TechQry*>(w);
    if (!qry)
        return;
    const QDateTime start = db::ReadStoredDay(wipLine_.value(row, QStringLiteral("DATE_PLAN_START"))).day;
    // A start in 1927 or earlier, or none at all, is passed on as invalid, and ShowLoad then keeps
    // its own period. A stored 1900-01-01 would otherwise move the search to days around it.
    qry->ShowLoad(start.isValid() && start.date().year() > 1927 ? start : QDateTime(),
                  wipLine_.value(row, QStringLiteral("Equip_CODE")).toString(),
                  wipLine_.value(row, QStringLiteral("TechCODE")).toString());
}

void Tfrm_PlanWipTime::ckbox_WipingClick() { buildTree(); }

// Rebuilds three levels: order lines, their work orders and the operations of these. Each order
// line and each work order needs a load of its own, so 50 lines with two work orders each take 1 +
// 50 + 100 = 151 loads. This is worth knowing before calling it more often.
void Tfrm_PlanWipTime::buildTree()
{
    tv_schdule->clear();
    const bool withReleased = ckbox_Wiping->isChecked();
    const QString fmt = QStringLiteral("yyyy-MM-dd hh:mm");
    guarded([&] {
        // orders and ops are reused on each pass. That works because the tree items copy their
        // texts before the next load replaces the rows.
        db::DataSet lines, orders, ops;
        data_.LoadOrderLines(lines, withReleased);
        for (int r = 0; r < lines.rowCount(); ++r) {
            const int lineId = lines.value(r, QStringLiteral("id")).toInt();
            // An order line has no planned start, so that column stays empty, and its requested
            // date goes under the end.
            auto* node = new QTreeWidgetItem(tv_schdule, {lines.value(r, QStringLiteral("INV_ITEM_CODE")).toString() + QStringLiteral("__")
                                                             + lines.value(r, QStringLiteral("INV_ITEM_NAME")).toString(),
                                                         QString::number(lines.value(r, QStringLiteral("ORDER_QUANTITY")).toDouble()),
                                                         QString(),
                                                         DayText(lines.value(r, QStringLiteral("REQUESTED_DATE_CUR")), fmt)});
            // Only the top level carries the order line's id; treeItemChosen climbs up to it from
            // work orders and operations.
            node->setData(0, Qt::UserRole, lineId);
            node->setToolTip(0, lines.value(r, QStringLiteral("ORDER_CODE")).toString() + QStringLiteral(" / ")
                                    + lines.value(r, QStringLiteral("CUSTOMER_CODE")).toString());
            data_.LoadLineWorkOrders(orders, lineId, withReleased);
            for (int w = 0; w < orders.rowCount(); ++w) {
                auto* wip = new QTreeWidgetItem(node, {orders.value(w, QStringLiteral("WIP_CODE")).toString() + QStringLiteral(" [")
                                                           + orders.value(w, QStringLiteral("CUR_State")).toString() + QLatin1Char(']'),
                                                       QString::number(orders.value(w, QStringLiteral("PLAN_POR")).toDouble()),
                                                       orders.value(w, QStringLiteral("DATE_PLAN_START")).toDateTime().toString(fmt),
                                                       orders.value(w, QStringLiteral("DATE_PLAN_END")).toDateTime().toString(fmt)});
                data_.LoadProposalLines(ops, orders.value(w, QStringLiteral("id")).toInt());
                for (int o = 0; o < ops.rowCount(); ++o)
                    new QTreeWidgetItem(wip, {ops.value(o, QStringLiteral("TechCODE")).toString() + QLatin1Char(' ')
                                                  + ops.value(o, QStringLiteral("Equip_CODE")).toString(),
                                              QString::number(ops.value(o, QStringLiteral("QTY_PLAN")).toDouble()),
                                              DayText(ops.value(o, QStringLiteral("DATE_PLAN_START")), fmt),
                                              DayText(ops.value(o, QStringLiteral("DATE_PLAN_END")), fmt)});
            }
        }
    });
    // The rebuilt tree has no chosen item, so the component changes of the earlier choice are
    // emptied with it.
    changes_.setColumns({});
    changesModel_->reload();
}

void Tfrm_PlanWipTime::treeItemChosen(QTreeWidgetItem* item)
{
    // A click on a work order or an operation counts for its order line, as component changes
    // belong to that line. Without an item, as after clearing the tree, the id is 0.
    while (item && item->parent())
        item = item->parent();
    const int lineId = item ? item->data(0, Qt::UserRole).toInt() : 0;
    guarded([&] { data_.LoadLineChanges(changes_, lineId); });
    changesModel_->reload();
}

void Tfrm_PlanWipTime::closeEvent(QCloseEvent* event)
{
    // Runs on each close, whether or not something was released; btnSendClick arrives here too
    // through close().
    dm_.RecountWorkNum(QString::fromLatin1(MenuCode));
    ui::KitForm::closeEvent(event);
}

} // namespace tarn::planning
