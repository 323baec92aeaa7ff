/*
 * Keeps the master schedules on a document form: the document grid picks a schedule, a read-only
 * week grid shows its items, and expanding a week row narrows the document's lines to that one
 * item. The shown key drives the week view, which is read again when the key changes or when
 * showNewest asks for it. Creation runs as a long run and hands its result to RunEnded through
 * creating_ and created_, while release and cancellation work directly through data_ and end by
 * closing the form. An accepted close purges old schedules and then recounts the work list. The
 * variant class reuses all of this with other line titles and with the release enabled from its
 * constructor on.
 */
#include "planning/demand/TfrmMps_plan.h"
#include "basedata/items/TfrmFindItemCode.h"
#include "planning/demand/TfrmInddemand.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace tarn::planning {

namespace {

// The section under which GetMsg looks up this form's texts. It is not the class name, and
// TfrmMps_plan_Multi uses the same section because it inherits the handlers.
const QString MpsFormSection = QStringLiteral("frmMps_plan");

using ui::GridColumn;

// Besides the schedule's key the lines carry a second condition, the item. It starts at item 0, so
// before the first ShowItem only lines with INV_ITEM_ID 0 can match, and the line grid stays empty
// until a week row is expanded.
ui::DocumentTables ScheduleTables()
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("MPS_MAIN_PLAN");
    t.headerKey = QStringLiteral("ID");
    t.linesTable = QStringLiteral("MPS_MAIN_PLAN_ITEMS");
    t.linesHeaderKey = QStringLiteral("MAIN_ID");
    t.linesOrder = QStringLiteral("ASKED_DATE, ID");
    t.stateColumn = QStringLiteral("Has_Change_Other");
    t.editableStates = {QStringLiteral("N")};
    t.linesWhere = QStringLiteral("INV_ITEM_ID = ?");
    t.linesValues = {0};
    return t;
}

// Takes the column by value and returns it marked, so a column built by a factory can be made
// editable inside an initialiser list.
GridColumn MpsEditable(GridColumn c)
{
    c.editable = true;
    return c;
}

// The field names have to match those the week view's data set carries: six item columns, then
// Qty0 for orders already due, then the weeks.
QList<GridColumn> WeekColumns()
{
    QList<GridColumn> c{GridColumn::text(QStringLiteral("PRODUCT_CODE"), QStringLiteral("产品编码")),
                        GridColumn::text(QStringLiteral("PRODUCT_NAME"), QStringLiteral("产品名称")),
                        GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                        GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                        GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                        GridColumn::number(QStringLiteral("MPS_BEST_NUM"), QStringLiteral("经济批量")),
                        GridColumn::number(QStringLiteral("Qty0"), QStringLiteral("到期订单"))};
    // Week 1 gives the field Qty1 with the title 第1周数量 and the last pass gives Qty13, so the grid
    // has 7 + 13 = 20 columns. A longer horizon needs both this bound and the fields in the data
    // set.
    for (int week = 1; week <= 13; ++week)
        c << GridColumn::number(QStringLiteral("Qty%1").arg(week), QStringLiteral("第%1周数量").arg(week));
    return c;
}

} // namespace

// New keys come from GetNextID on the ID column of whichever table asks. The lambda holds dm by
// reference, so dm has to outlive the document.
TMpsPlanDocs::TMpsPlanDocs(TdmUpdata& dm)
    : ui::TableDocument(dm.Data_01(), ScheduleTables(),
                        [&dm](const QString& table) { return QVariant(dm.GetNextID(table, QStringLiteral("ID"))); })
{
}

// Only the condition is changed here. The caller shows the schedule again afterwards so that the
// grid follows, as wwExpandButton1BeforeExpand does.
void TMpsPlanDocs::ShowItem(int itemId)
{
    item_ = itemId;
    setLinesWhere(QStringLiteral("INV_ITEM_ID = ?"), {itemId});
}

// The base class receives docs_ before that member is constructed, because bases are initialised
// first; at that point the reference may only be kept, not used.
TfrmMps_plan::TfrmMps_plan(TdmUpdata& dm, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), docs_, parent), dm_(dm), docs_(dm), data_(dm),
      picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("主生产计划维护"));
    const QList<QPair<QString, QString>> states{{QStringLiteral("N"), QStringLiteral("未提取")},
                                                {QStringLiteral("Y"), QStringLiteral("已被MRP提取")}};
    const QList<QPair<QString, QString>> released{{QStringLiteral("Y"), QStringLiteral("已提交")}};
    setDocumentColumns({GridColumn::number(QStringLiteral("ID"), QStringLiteral("主计划号"), false, true),
                        GridColumn::dateTime(QStringLiteral("PLAN_DATE"), QStringLiteral("计划日期")),
                        GridColumn::number(QStringLiteral("SOURCE_ID"), QStringLiteral("经营计划号"), false, true),
                        GridColumn::text(QStringLiteral("CREATED_BY_NAME"), QStringLiteral("制单人")),
                        GridColumn::choice(QStringLiteral("CAN_UPDATE_TO_MRP"), QStringLiteral("提交"), released),
                        GridColumn::choice(QStringLiteral("Has_Change_Other"), QStringLiteral("MRP"), states),
                        GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)});
    documentsGrid()->setObjectName(QStringLiteral("Grid1"));
    setHeaderRows({ui::InspectorRow::dateTime(QStringLiteral("PLAN_DATE"), QStringLiteral("计划日期")),
                   ui::InspectorRow::text(QStringLiteral("CREATED_BY_NAME"), QStringLiteral("制单人")),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    // The plain titles have to be set before the export model below takes over the columns.
    // TfrmMps_plan_Multi calls this again with true once this constructor has finished.
    setLineTitles(false);
    linesGrid()->setObjectName(QStringLiteral("Grid3"));
    setStateTexts(states);
    db::ColumnFacts& facts = dm.Data_01().columnFacts();
    inspector()->limitTo(facts, QStringLiteral("MPS_MAIN_PLAN"));

    // The week view, the main view: the lines of its item below on expanding.
    auto* week = new QWidget(this);
    auto* weekLayout = new QVBoxLayout(week);
    weekLayout->setContentsMargins(0, 0, 0, 0);
    auto* weekBar = new QHBoxLayout;
    wwExpandButton1 = new QToolButton(week);
    wwExpandButton1->setObjectName(QStringLiteral("wwExpandButton1"));
    wwExpandButton1->setText(QStringLiteral("展开明细"));
    wwExpandButton1->setToolTip(QStringLiteral("在下方显示当前产品的需求明细"));
    weekBar->addWidget(wwExpandButton1);
    weekBar->addStretch(1);
    weekLayout->addLayout(weekBar);
    Grid2 = new ui::GridView(week);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    weekModel_ = new ui::DataSetModel(this);
    // The model points at the member data set. ReloadWeekView therefore refills that same set and
    // calls reload() on the model, with no need to attach it again.
    weekModel_->setDataSet(&cdsMpsD_group);
    weekModel_->setColumns(WeekColumns());
    weekModel_->setReadOnly(true);
    Grid2->setSourceModel(weekModel_);
    // Product code and name, the first two of WeekColumns, stay in view while the weeks are
    // scrolled sideways.
    Grid2->setFrozenColumns(2);
    weekLayout->addWidget(Grid2, 1);
    setMainPanel(week);
    // The button and the activation of a row share one handler. The row number the grid's signal
    // brings is ignored, since the handler asks weekItem() for the current row.
    connect(wwExpandButton1, &QToolButton::clicked, this, [this] { wwExpandButton1BeforeExpand(); });
    connect(Grid2, &ui::GridView::sourceRowActivated, this, [this](int) { wwExpandButton1BeforeExpand(); });

    // 当前排产情况 and 当前计划项目图像 beside the lines.
    gridSoLineSchedule = new ui::GridView;
    gridSoLineSchedule->setObjectName(QStringLiteral("gridSoLineSchedule"));
    soLineModel_ = new ui::DataSetModel(this);
    soLineModel_->setDataSet(&cdsSoLineSchedule);
    soLineModel_->setColumns({GridColumn::number(QStringLiteral("id"), QStringLiteral("订单行号"), false, true),
                              GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("产品编码")),
                              GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
                              GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订单数量")),
                              GridColumn::date(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求日期")),
                              GridColumn::date(QStringLiteral("PROMISE_DATE"), QStringLiteral("承诺日期")),
                              GridColumn::text(QStringLiteral("ScheduleState"), QStringLiteral("排产状态"))});
    soLineModel_->setReadOnly(true);
    gridSoLineSchedule->setSourceModel(soLineModel_);
    addPage(QStringLiteral("当前排产情况"), gridSoLineSchedule);
    Image1 = new ui::PictureBox;
    Image1->setObjectName(QStringLiteral("Image1"));
    BindPicture(*picture_, *Image1);
    // The callback ignores the document key it is given: the picture belongs to the item current
    // in the week view, not to the schedule.
    addPage(QStringLiteral("当前计划项目图像"), Image1, [this](const QVariant&) { PageControl1Change(); });
    if (pages())
        pages()->setObjectName(QStringLiteral("PageControl1"));

    // Schedules are made by the creation and passed on by the release below.
    for (auto a : {ui::DocumentAction::New, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                   ui::DocumentAction::AddLine, ui::DocumentAction::RemoveLine, ui::DocumentAction::Export})
        button(a)->hide();

    ui::DocumentActionRule create;
    create.text = QStringLiteral("生成新的主计划");
    create.mode = ui::ActionMode::Idle;
    // The zero timer lets the button's own click finish before the handler starts from the event
    // loop, because these handlers may open a message or close the form. With the form as context
    // object, the pending call is dropped if the form is destroyed first.
    create.run = [this] { QTimer::singleShot(0, this, [this] { BitBtn1Click(); }); };
    create_ = addAction(create);
    button(create_)->setObjectName(QStringLiteral("BitBtn1"));
    ui::DocumentActionRule send;
    send.text = QStringLiteral("提交当前主计划");
    send.mode = ui::ActionMode::Idle;
    send.run = [this] { QTimer::singleShot(0, this, [this] { btnSendToClick(); }); };
    send_ = addAction(send);
    button(send_)->setObjectName(QStringLiteral("btnSendTo"));
    ui::DocumentActionRule cancel;
    cancel.text = QStringLiteral("取消计划");
    cancel.hint = QStringLiteral("取消尚未被MRP提取的主计划");
    cancel.mode = ui::ActionMode::Idle;
    cancel.run = [this] { QTimer::singleShot(0, this, [this] { BitBtn2Click(); }); };
    cancel_ = addAction(cancel);
    button(cancel_)->setObjectName(QStringLiteral("BitBtn2"));
    ui::DocumentActionRule add;
    add.text = QStringLiteral("增加需求");
    add.rights = ui::NoRight;
    add.mode = ui::ActionMode::Idle;
    add.run = [this] { QTimer::singleShot(0, this, [this] { BitBtn3Click(); }); };
    addDemand_ = addAction(add);
    button(addDemand_)->setObjectName(QStringLiteral("BitBtn3"));
    ui::DocumentActionRule plan;
    plan.text = QStringLiteral("输出主计划");
    plan.rights = ui::NoRight;
    plan.mode = ui::ActionMode::Shown;
    // The two exports are called directly instead of through a timer: they neither start a run nor
    // close the form. Their mode is Shown, where the actions that change or open something are
    // Idle.
    plan.run = [this] { BitBtn4Click(); };
    exportPlan_ = addAction(plan);
    button(exportPlan_)->setObjectName(QStringLiteral("BitBtn4"));
    ui::DocumentActionRule out;
    out.text = QStringLiteral("输出");
    out.hint = QStringLiteral("输出主需求计划明细");
    out.rights = ui::NoRight;
    out.mode = ui::ActionMode::Shown;
    out.run = [this] { btnScheduleClick(); };
    exportLines_ = addAction(out);
    button(exportLines_)->setObjectName(QStringLiteral("btnSchedule"));

    ckboxSel = new QCheckBox(QStringLiteral("变更"), this);
    ckboxSel->setObjectName(QStringLiteral("ckboxSel"));
    // Ticked from the start, so btnScheduleClick asks LoadLines for the changed lines; as the hint
    // says, clearing it exports all of them.
    ckboxSel->setChecked(true);
    ckboxSel->setToolTip(QStringLiteral("不选，则输出全部"));
    addToolWidget(ckboxSel);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setPlaceholderText(QStringLiteral("按产品编码"));
    edtFind->setMaxLength(30);
    edtFind->setMaximumWidth(160);
    addToolWidget(edtFind);
    btnFind = new QToolButton(this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setText(QStringLiteral("查找"));
    addToolWidget(btnFind);
    connect(btnFind, &QToolButton::clicked, this, [this] { btnFindClick(); });
    connect(edtFind, &QLineEdit::returnPressed, this, [this] { btnFindClick(); });
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("btn_close5"));
    close->setText(QStringLiteral("退出"));
    addToolWidget(close);
    connect(close, &QToolButton::clicked, this, [this] { this->close(); });

    // The export of the lines (grdMas_output) is not shown; it lends its columns to the export.
    grdMas_output = new ui::GridView(this);
    grdMas_output->setObjectName(QStringLiteral("grdMas_output"));
    outputModel_ = new ui::DataSetModel(this);
    outputModel_->setDataSet(&cdsMpsDetail);
    // Taken from the line grid, so the export has the same fields in the same order. setLineTitles
    // works on the line grid alone and does not set this model.
    outputModel_->setColumns(linesModel()->columns());
    outputModel_->setReadOnly(true);
    grdMas_output->setSourceModel(outputModel_);
    grdMas_output->hide();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("查看产品信息"), this, [this] { N3Click(); })->setObjectName(QStringLiteral("N3"));
    Grid2->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area this signal gives the point in viewport coordinates, so the viewport and
    // not the grid has to map it to the screen; otherwise the menu would be off by the header's
    // size.
    connect(Grid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Grid2->viewport()->mapToGlobal(at)); });

    // Showing the same schedule again, as expanding a row does, must not reload the week view:
    // ReloadWeekView makes row 0 current, and the user would lose the row just expanded.
    connect(this, &ui::DocumentForm::documentShown, this, [this](const QVariant& key) {
        if (key != weekKey_)
            ReloadWeekView();
    });
    connect(&longRun(), &ui::LongRun::finished, this, [this](ui::RunOutcome outcome) { RunEnded(outcome); });

    // FormCreate: the standard calendar, the scheduled order lines, the newest schedule.
    guarded([&] {
        // The flags and the department are read only to learn whether a calendar can be loaded;
        // both are dropped at the end of the block. If the loading throws, calendarMissing_ stays
        // false and MSG05 is not shown on top of the error.
        TdmUpdata::WeekFlags flags;
        int dept = 0;
        calendarMissing_ = !TMpsPlanData::LoadCalendar(dm_, dm_.Data_01(), flags, dept);
        unreadCalendarDays_ = TdmUpdata::UnreadCalendarDays(dm_.Data_01());
        // This class reads the scheduled order lines here only, so the tab keeps the state of the
        // moment the form was opened.
        cdsSoLineSchedule.load(dm_.Data_01(), QStringLiteral("SELECT * FROM OM_So_Lines WHERE ScheduleState = 'SCHEDULED' "
                                                             "ORDER BY id"));
        soLineModel_->reload();
    });
    // A calendar whose day is a text that names none is said by its name, not taken as missing.
    if (!unreadCalendarDays_.isEmpty())
        QTimer::singleShot(0, this, [this] {
            // Posted, so that the message appears once the constructor is done and the event loop
            // runs. The unreadable days are joined into one text, and this message takes
            // precedence over MSG05.
            op().showMessage(dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG_CalendarNoDay"))
                                 .arg(unreadCalendarDays_.join(QStringLiteral("，"))));
        });
    else if (calendarMissing_)
        QTimer::singleShot(0, this, [this] { op().showMessage(dm_.GetMsg(MpsFormSection, QStringLiteral("MSG05"))); });
    setCloseAction(CloseAction::Save);
    showNewest();
}

TfrmMps_plan::~TfrmMps_plan() = default;

// Both variants show the same fields in the same order and differ in titles only. SOURCE_QUANTITY,
// for example, reads 需求数量 with multi and 订单数量 without, because the variant's lines can come from
// forecasts and independent demands as well as orders, as its hint explains.
void TfrmMps_plan::setLineTitles(bool multi)
{
    QList<GridColumn> lines{
        GridColumn::text(QStringLiteral("SOURCE_TYPE"), multi ? QStringLiteral("来源类别") : QStringLiteral("来源")),
        GridColumn::number(QStringLiteral("SOURCE_line_ID"), multi ? QStringLiteral("来源行号") : QStringLiteral("行号"), false, true),
        GridColumn::text(QStringLiteral("PRODUCT_CODE"), QStringLiteral("产品编码")),
        GridColumn::text(QStringLiteral("PRODUCT_NAME"), QStringLiteral("产品名称")),
        GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
        GridColumn::number(QStringLiteral("SOURCE_QUANTITY"), multi ? QStringLiteral("需求数量") : QStringLiteral("订单数量")),
        GridColumn::number(QStringLiteral("PLAN_QUANTITY"), multi ? QStringLiteral("计划生产数量") : QStringLiteral("计划数量"), true),
        GridColumn::number(QStringLiteral("CHANGE_QUANTITY"), QStringLiteral("调整数量")),
        GridColumn::date(QStringLiteral("ASKED_DATE"), multi ? QStringLiteral("需求日期") : QStringLiteral("要求日期")),
        MpsEditable(GridColumn::date(QStringLiteral("SCHEDULE_DATE"), QStringLiteral("计划日期"))),
        GridColumn::number(QStringLiteral("DATE_CHANGE_QUANTITY"), QStringLiteral("提前天数"), false, true),
        GridColumn::flag(QStringLiteral("urgentNeed"), QStringLiteral("紧急")),
        GridColumn::date(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
        GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("备注"))};
    setLineColumns(lines);
    linesModel()->limitTo(dm_.Data_01().columnFacts(), QStringLiteral("MPS_MAIN_PLAN_ITEMS"));
    linesGrid()->setToolTip(multi ? QStringLiteral("来源类别是1：为标准订单，10为销售预测，2为内部附加的独立需求") : QString());
}

// Takes the last of the document keys as the newest, so it relies on documentKeys() giving them in
// ascending order: with five keys it opens index 4. Without any schedule showFirst() puts the form
// into its empty state.
void TfrmMps_plan::showNewest()
{
    guarded([this] {
        const QVariantList keys = docs_.documentKeys();
        if (!keys.isEmpty())
            openDocuments(keys, int(keys.size()) - 1);
        else
            showFirst();
    });
    // Called outright because the documentShown handler skips a key it already knows, while the
    // contents behind an unchanged key may be different after a creation or a cancellation.
    ReloadWeekView();
}

// The key is remembered before the load. If the load fails, showing the same schedule again does
// not repeat the failing query; showNewest still does.
void TfrmMps_plan::ReloadWeekView()
{
    const QVariant key = docs_.key();
    weekKey_ = key;
    guarded([&] {
        // Without a schedule a query that matches no row empties the grid but still delivers the
        // table's columns. With one, the server's clock is passed as the current time, so the
        // weeks do not depend on the workstation's date.
        if (key.isNull())
            cdsMpsD_group.load(dm_.Data_01(), QStringLiteral("SELECT * FROM MPS_MAIN_PLAN_ITEMS WHERE 1 = 0"));
        else
            TMpsPlanData::LoadWeekView(dm_.Data_01(), cdsMpsD_group, key.toInt(), dm_.Data_01().serverNow());
    });
    weekModel_->reload();
    // Gives weekItem() a row to work with straight after loading; an empty set has no row to
    // select.
    if (cdsMpsD_group.rowCount() > 0)
        Grid2->setCurrentSourceRow(0);
}

// The item of the current week row, or 0 when no row is current or the row lies outside the set.
// Callers treat 0 as no item: ShowItem then matches no real item and PageControl1Change loads no
// picture.
int TfrmMps_plan::weekItem() const
{
    const int row = Grid2->currentSourceRow();
    if (row < 0 || row >= cdsMpsD_group.rowCount())
        return 0;
    return cdsMpsD_group.value(row, QStringLiteral("INV_ITEM_ID")).toInt();
}

bool TfrmMps_plan::wwExpandButton1BeforeExpand()
{
    const QVariant key = docs_.key();
    // With no schedule shown there is nothing to expand, and the filter is left as it was.
    if (key.isNull() || key.toInt() <= 0)
        return false;
    // Pending edits of the lines shown are written first.
    if (isEditing() && !saveDocument())
        return false;
    // The filter has to change before the schedule is shown again, since that is when the lines
    // are read with it. It also has to come after the saving above, because the pending edits
    // belong to the item shown so far.
    docs_.ShowItem(weekItem());
    return showDocument(key);
}

// True lets the insert go on. Only the schedule with the highest ID counts: if it is still 'N' the
// insert is refused, and an empty table gives a count of 0 and allows it. After the first refusal
// insertRefused_ makes later calls return false at once, without a query and without repeating
// MSG08.
bool TfrmMps_plan::cdsMpsMainBeforeInsert()
{
    if (!insertRefused_) {
        bool pending = false;
        guarded([&] {
            pending = dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN WHERE ID = "
                                                          "(SELECT MAX(ID) FROM MPS_MAIN_PLAN) AND Has_Change_Other = 'N'"))
                          .toInt()
                      > 0;
        });
        if (!pending)
            return true;
        op().showMessage(dm_.GetMsg(MpsFormSection, QStringLiteral("MSG08")));
        insertRefused_ = true;
    }
    return false;
}

// Starts the creation and returns before it is finished; a true result means only that the run was
// started. Pending edits are written first, and if that fails nothing starts.
bool TfrmMps_plan::BitBtn1Click()
{
    if (isRunning())
        return false;
    if (isEditing() && !saveDocument())
        return false;
    // The worker gets this pointer and not the form. It builds its own TMpsPlanData on the run's
    // connection, so data_ stays with the window's thread.
    TdmUpdata* dm = &dm_;
    // Both members are set before the start so that RunEnded finds them ready however soon the run
    // ends. Emptying created_ keeps the result of an earlier creation from being read again.
    creating_ = true;
    created_ = {};
    const bool started = longRun().start<TMpsPlanData::Creation>(
        button(create_)->text(), ui::RunAccess::Write,
        [dm](ui::RunContext& ctx) { return TMpsPlanData(*dm).Create(ctx.conn()); },
        [this](TMpsPlanData::Creation& made) { created_ = made; });
    // Without a run no finish of ours will come. The mark is taken back so that the end of some
    // other run is not taken for a creation.
    if (!started)
        creating_ = false;
    return started;
}

// Receives the end of each run on this form's long run and acts only on a creation that was
// completed. A schedule still pending or another refusal just shows the text the creation
// returned; success enables the release and moves to the new schedule.
void TfrmMps_plan::RunEnded(ui::RunOutcome outcome)
{
    // The exchange clears the mark whatever the outcome, so a cancelled or failed creation leaves
    // nothing behind for the next run.
    if (!std::exchange(creating_, false) || outcome != ui::RunOutcome::Done)
        return;
    if (created_.state == TMpsPlanData::Created::Pending) {
        // A confirmation whose answer changes nothing.
        op().confirm(created_.message);
        return;
    }
    if (created_.state != TMpsPlanData::Created::Done) {
        op().showMessage(created_.message);
        return;
    }
    sendEnabled_ = true;
    showNewest();
    // Lines whose planned day names no day stayed where they were: the planner mends them.
    if (!created_.message.isEmpty())
        op().showMessage(created_.message);
}

// Adds one condition for the release and leaves the rest to the base class, so even with
// sendEnabled_ set the base can still refuse the action.
bool TfrmMps_plan::actionAllowed(ui::DocumentAction action) const
{
    if (action == send_ && !sendEnabled_)
        return false;
    return ui::DocumentForm::actionAllowed(action);
}

// Asks first, then writes pending edits, so that the release works on what the user sees.
// Declining the question or a failed save leaves everything as it is.
void TfrmMps_plan::btnSendToClick()
{
    if (isRunning() || !op().confirm(dm_.GetMsg(MpsFormSection, QStringLiteral("MSG09"))))
        return;
    if (isEditing() && !saveDocument())
        return;
    TMpsPlanData::Released released = TMpsPlanData::Released::NoSchedule;
    // Release takes no key; data_ itself determines the schedule. If it fails, the form stays open
    // and MSG15 is not shown as well.
    if (!guarded([&] { released = data_.Release(); }))
        return;
    // Closing also runs the purge and the recount in closeEvent.
    if (released == TMpsPlanData::Released::Done) {
        close();
        return;
    }
    op().showMessage(dm_.GetMsg(MpsFormSection, QStringLiteral("MSG15")));
}

// Unlike the release this drops pending edits instead of saving them, since they may belong to a
// schedule about to go.
void TfrmMps_plan::BitBtn2Click()
{
    if (isRunning())
        return;
    if (isEditing())
        cancelEdit();
    // Both grids wait while it runs.
    documentsGrid()->setEnabled(false);
    Grid2->setEnabled(false);
    TMpsPlanData::Cancelled cancelled = TMpsPlanData::Cancelled::Nothing;
    // The result is kept instead of returning at once, so that both grids are enabled again after
    // a failure too.
    const bool ok = guarded([&] { cancelled = data_.Cancel(); });
    documentsGrid()->setEnabled(true);
    Grid2->setEnabled(true);
    if (!ok)
        return;
    if (cancelled == TMpsPlanData::Cancelled::Nothing) {
        op().showMessage(dm_.GetMsg(MpsFormSection, QStringLiteral("MSG06")));
        return;
    }
    op().showMessage(dm_.GetMsg(MpsFormSection, QStringLiteral("MSG07")));
    // Moves the form to the newest schedule left before it closes, so that it does not close on
    // one that was just cancelled.
    showNewest();
    close();
}

// Shows both notes in one message, then opens the demand form by its class name through the shell
// helper that deals with rights.
void TfrmMps_plan::BitBtn3Click()
{
    op().showMessage(dm_.GetMsg(MpsFormSection, QStringLiteral("MSG16")) + QLatin1Char('\n')
                     + dm_.GetMsg(MpsFormSection, QStringLiteral("MSG17")));
    ShowFormWithRights(dm_, context(), QString::fromLatin1(TfrmInddemand::ClassName));
}

void TfrmMps_plan::BitBtn4Click()
{
    // Row 0 is read only when a header exists. Otherwise an empty value is converted, and a date
    // that is not valid adds nothing to the title.
    const QDateTime date = db::ToDateTime(docs_.header().rowCount() ? docs_.header().value(0, QStringLiteral("PLAN_DATE"))
                                                                    : QVariant());
    exportGrid(*Grid2, dm_.GetMsg(MpsFormSection, QStringLiteral("MSG11")) + date.toString(QStringLiteral("yyyy-MM-dd")));
}

// Exports through the hidden grid. LoadLines gets the schedule's key but no item, so the item
// expanded in the line grid does not narrow the output.
void TfrmMps_plan::btnScheduleClick()
{
    const QVariant key = docs_.key();
    if (key.isNull() || key.toInt() == 0)
        return;
    if (!guarded([&] { TMpsPlanData::LoadLines(dm_.Data_01(), cdsMpsDetail, key.toInt(), ckboxSel->isChecked()); }))
        return;
    // The hidden grid's model has to take up the freshly loaded set before the export reads it.
    outputModel_->reload();
    const QDateTime date = db::ToDateTime(docs_.header().value(0, QStringLiteral("PLAN_DATE")));
    exportGrid(*grdMas_output, QStringLiteral("主需求计划明细，计划日期：") + date.toString(QStringLiteral("yyyy-MM-dd")));
}

// Looks for the text anywhere in the product code, with case respected: "12" finds "A-120", but
// "ab" does not find "AB-1". Each search starts at row 0, so repeating it gives the same row, and
// without a match the current row stays.
void TfrmMps_plan::btnFindClick()
{
    const QString wanted = edtFind->text().trimmed();
    if (wanted.isEmpty())
        return;
    for (int r = 0; r < cdsMpsD_group.rowCount(); ++r)
        if (cdsMpsD_group.value(r, QStringLiteral("PRODUCT_CODE")).toString().contains(wanted)) {
            Grid2->setCurrentSourceRow(r);
            return;
        }
}

// Opens the item search form and operates it like a user. The CODE column is chosen and the text
// entered before the search is started, since the search works from both. If the form was not
// opened, or the instance is of another class, nothing more happens.
void TfrmMps_plan::N3Click()
{
    const int row = Grid2->currentSourceRow();
    if (row < 0 || row >= cdsMpsD_group.rowCount())
        return;
    const QString code = cdsMpsD_group.value(row, QStringLiteral("PRODUCT_CODE")).toString();
    const QString className = QString::fromLatin1(basedata::TfrmFindItemCode::ClassName);
    if (!ShowFormWithRights(dm_, context(), className, QStringLiteral("查询ITEM编码")))
        return;
    if (auto* items = qobject_cast<basedata::TfrmFindItemCode*>(dm_.Shell().FormInstance(className))) {
        items->Grid1TitleButtonClick(QStringLiteral("CODE"));
        items->edtInput->setText(code);
        items->btnFindClick();
    }
}

void TfrmMps_plan::PageControl1Change()
{
    // Cleared first, so that an item without a picture, no current item or a failed load does not
    // leave the previous item's picture standing.
    picture_->Clear();
    const int item = weekItem();
    if (item > 0)
        guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
}

// The base class goes first because it may save or refuse the close; after a refusal nothing is
// purged. The recount follows the purge so that it counts what is left, and is skipped if the
// purge throws.
void TfrmMps_plan::closeEvent(QCloseEvent* event)
{
    ui::DocumentForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    guarded([this] {
        data_.Purge(data_.NewestId());
        dm_.RecountWorkNum(QStringLiteral("PLANMAKE"));
    });
}

// The base constructor has already named the form, set the plain titles and shown the newest
// schedule. The name and titles are replaced here and the schedule is shown once more under the
// new columns.
TfrmMps_plan_Multi::TfrmMps_plan_Multi(TdmUpdata& dm, QWidget* parent) : TfrmMps_plan(dm, parent)
{
    setObjectName(QString::fromLatin1(ClassName));
    setLineTitles(true);
    sendEnabled_ = true;
    showNewest();
}

} // namespace tarn::planning
