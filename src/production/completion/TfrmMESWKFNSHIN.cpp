/*
 * Runs the shop-floor completion window, where a search fills the grid of ticket lines, the
 * current line fills its completion records, and the current record fills its workers, inspection
 * results and product barcodes. Control passes down that chain from btnFindClick through
 * lineChanged, readRecords and recordChanged to barcodeRecordChanged. The grids show copies in
 * data sets, while lines_ and line_ keep the service's full rows under lower-case keys. An edited
 * record cell is written at once through recordEdited, and BitBtn3Click submits the line's drafts
 * and may then move the work that follows. Scans reach the records through capture_, polled by
 * barTimer; both must exist before the first search, because selecting a record already uses them.
 */
#include "production/completion/TfrmMESWKFNSHIN.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/PictureBox.h"
#include "production/barcode/Barcodes.h"
#include "production/completion/Completion.h"
#include "production/firstarticle/TfrmWipFstForms.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::production {

// The operation picture of the dispatch form, shared by the shop-floor forms.
void ShowOperationPicture(TdmUpdata& dm, TPictureHolder& picture, int wipLineId);
// The constructor builds the picture page with the holder picture_, and lineChanged later hands
// that same holder to ShowOperationPicture. The holder therefore has to live as long as the form
// does.
ui::PictureBox* OperationPictureBox(TdmUpdata& dm, TPictureHolder& picture, QWidget* parent);

namespace {

using ui::GridColumn;

// The object name is set along with the caption, so a button can be found by a name that doesn't
// depend on its displayed text.
QToolButton* FinishButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Builds the columns of the ticket-line grid. The same list also names the fields FillRows copies,
// so a column added here must match a key of the service's row once lower-cased; otherwise its
// cells stay empty.
QList<GridColumn> FinishLineColumns(bool workers)
{
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
                              GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
                              GridColumn::text(QStringLiteral("NamePy"), QStringLiteral("助记码")),
                              GridColumn::text(QStringLiteral("SOURCE_TYPE"), QStringLiteral("来源")),
                              GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("工序说明")),
                              GridColumn::number(QStringLiteral("CanDoQty"), QStringLiteral("可加工数")),
                              GridColumn::number(QStringLiteral("QTY_ACTUAL_Schedule"), QStringLiteral("安排数量")),
                              GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数量")),
                              GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                              GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                              GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                              GridColumn::number(QStringLiteral("TechFlowMinite"), QStringLiteral("准备(分)")),
                              GridColumn::number(QStringLiteral("SingleNeedMinite"), QStringLiteral("单件(分)")),
                              GridColumn::number(QStringLiteral("WorkerNum"), QStringLiteral("定额人数"), false, true),
                              GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
                              GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成")),
                              GridColumn::text(QStringLiteral("CHECKTECH_FIRST"), QStringLiteral("首检")),
                              GridColumn::text(QStringLiteral("NdTechCheck"), QStringLiteral("完工检验")),
                              GridColumn::text(QStringLiteral("doc_Code"), QStringLiteral("工作票号")),
                              GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                              GridColumn::number(QStringLiteral("WipID"), QStringLiteral("任务令ID"), false, true),
                              GridColumn::number(QStringLiteral("WIP_LINE_ID"), QStringLiteral("工序行ID"), false, true),
                              GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备")),
                              GridColumn::number(QStringLiteral("TechWeight"), QStringLiteral("废件回收重量")),
                              GridColumn::number(QStringLiteral("SingleRemder"), QStringLiteral("单件边角料")),
                              GridColumn::number(QStringLiteral("chkBaseNum"), QStringLiteral("取样基数")),
                              GridColumn::text(QStringLiteral("BarCodeOk"), QStringLiteral("条码工序"))};
    // Position 13, counted from 0, is WorkerNum, which is shown with worker hours switched on. The
    // index is tied to the order of the list above: inserting a column before WorkerNum without
    // raising it would remove a neighbour such as SingleNeedMinite instead.
    if (!workers)
        columns.removeAt(13);
    return columns;
}

// The operator types when the work ran; its end decides the piece-rate period, so neither
// is left blank.
GridColumn EditableTime(const QString& field, const QString& caption)
{
    // Both flags are set on a plain date-time column, so the start and end columns keep the same
    // display format as the planned times in the grid above.
    GridColumn c = GridColumn::dateTime(field, caption);
    c.editable = true;
    c.required = true;
    return c;
}

QList<GridColumn> FinishRecordColumns()
{
    // ActUsedHour and RemderAsk lack the flag that typed neighbours such as RemderAct carry,
    // because recordEdited computes them from the quantities. HasChanged, HaveChecked, Pass_RESULT
    // and BarCodeNum are likewise results shown to the operator.
    return {GridColumn::text(QStringLiteral("OperatorManCode"), QStringLiteral("加工人员"), true),
            GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("姓名")),
            GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("加工数量"), true),
            GridColumn::number(QStringLiteral("QtyChkErrSelf"), QStringLiteral("自检废"), true),
            GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格数量"), true),
            GridColumn::number(QStringLiteral("QTY_CONCESSION"), QStringLiteral("让步数量"), true),
            GridColumn::number(QStringLiteral("ReclaimNum"), QStringLiteral("返工数量"), true),
            GridColumn::number(QStringLiteral("QtyChkErr"), QStringLiteral("工废"), true),
            GridColumn::number(QStringLiteral("ScrapNum"), QStringLiteral("料废"), true),
            GridColumn::number(QStringLiteral("QYT_ErrOther"), QStringLiteral("其他废"), true),
            GridColumn::number(QStringLiteral("ActUsedHour"), QStringLiteral("实际工时")),
            GridColumn::number(QStringLiteral("RemderAsk"), QStringLiteral("应回收边料")),
            GridColumn::number(QStringLiteral("RemderAct"), QStringLiteral("实回收边料"), true),
            GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价"), true),
            GridColumn::text(QStringLiteral("DutyManName"), QStringLiteral("接收人"), true),
            GridColumn::text(QStringLiteral("checkManName"), QStringLiteral("检验员"), true),
            GridColumn::text(QStringLiteral("checkComment"), QStringLiteral("说明"), true),
            GridColumn::number(QStringLiteral("NeedStopHours"), QStringLiteral("停机工时"), true),
            GridColumn::number(QStringLiteral("ClassNum"), QStringLiteral("班次"), true, true),
            EditableTime(QStringLiteral("ActStart_time"), QStringLiteral("开始")),
            EditableTime(QStringLiteral("ActEnd_time"), QStringLiteral("结束")),
            GridColumn::number(QStringLiteral("BarCodeNum"), QStringLiteral("条码数")),
            GridColumn::text(QStringLiteral("HasChanged"), QStringLiteral("已提交")),
            GridColumn::text(QStringLiteral("HaveChecked"), QStringLiteral("已检验")),
            GridColumn::text(QStringLiteral("Pass_RESULT"), QStringLiteral("检验结果"))};
}

// The quantities whose change recalculates the hours and the offcut.
bool FinishQuantityField(const QString& field)
{
    // The names are kept in lower case because the field is lower-cased before the lookup; an
    // entry with capitals would never match. The passed and concession quantities are absent, so a
    // change to them is saved without a recalculation.
    static const QStringList fields{QStringLiteral("actfinishqty"), QStringLiteral("qtychkerrself"), QStringLiteral("qtychkerr"),
                                    QStringLiteral("scrapnum"),     QStringLiteral("qyt_errother"),  QStringLiteral("reclaimnum")};
    return fields.contains(field.toLower());
}

// Replaces the content of a data set with the given maps. Values are looked up by the lower-cased
// column name, e.g. CanDoQty reads the key candoqty, and a missing key leaves an empty value.
// Nothing else here drops the previous rows, so the refill depends on setColumns doing so. The
// model isn't told: callers must call reload afterwards.
void FillRows(db::DataSet& rows, const QStringList& columns, const QList<QVariantMap>& maps)
{
    rows.setColumns(columns);
    for (const QVariantMap& m : maps) {
        const int r = rows.appendRow();
        for (const QString& c : columns)
            rows.setValue(r, c, m.value(c.toLower()));
    }
}

// Takes the field names from the column list, so a grid and its data set can't drift apart when a
// column is added or removed.
QStringList FieldsOf(const QList<GridColumn>& columns)
{
    QStringList out;
    for (const GridColumn& c : columns)
        out << c.field;
    return out;
}

// Blanks around the flag and its case are ignored, so "y " counts as yes. An empty or null value
// counts as no, which makes a record with no HasChanged value a draft.
bool FinishIsY(const QVariant& v)
{
    return v.toString().trimmed().compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Builds the widgets first, connects the signals second and loads data last. The order matters:
// the first search runs the whole selection chain, which uses the grids, the models, the pages and
// the capture object, so each of them must be in place by then.
TfrmMESWKFNSHIN::TfrmMESWKFNSHIN(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), searchColumn_(QStringLiteral("INV_ITEN_CODE")),
      picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("frmMESWKFNSHIN"));
    setWindowTitle(QStringLiteral("工序完工信息录入"));
    resize(1200, 760);
    const TGlobalParams& gp = dm.GlobalParams();
    auto* layout = new QVBoxLayout(this);

    // The top bar.
    auto* bar = new QHBoxLayout;
    cbbEquip = new QComboBox(this);
    cbbEquip->setObjectName(QStringLiteral("cbbEquip"));
    cbbEquip->setEditable(true);
    cbbEquip->setMinimumWidth(180);
    cbbTech = new QComboBox(this);
    cbbTech->setObjectName(QStringLiteral("cbbTech"));
    cbbTech->setEditable(true);
    cbbTech->setMinimumWidth(100);
    lblSearch = new QLabel(this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    // The box starts with "0" because btnFindClick refuses an empty text; without it the search at
    // the end of the constructor would stop with a message instead of listing lines.
    edtSearch = new QLineEdit(QStringLiteral("0"), this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    btnFind = FinishButton(this, QStringLiteral("btnFind"), QStringLiteral("查询"));
    btnReturn = FinishButton(this, QStringLiteral("btnReturn"), QStringLiteral("返回"));
    chkUpdTime = new QCheckBox(QStringLiteral("更新计划时间"), this);
    chkUpdTime->setObjectName(QStringLiteral("chkUpdTime"));
    chkUpdTime->setToolTip(QStringLiteral("工序完工后自动更新相关工序的计划时间(选)，需要一定时间，外网慎选！"));
    chkUpdTime->setEnabled(false);   // the operator does not change it
    btnCancel = FinishButton(this, QStringLiteral("btnCancel"), QStringLiteral("关闭工单"));
    btnCancel->setToolTip(QStringLiteral("关闭WIP已经结束的工单"));
    bar->addWidget(new QLabel(QStringLiteral("设备："), this));
    bar->addWidget(cbbEquip);
    bar->addWidget(new QLabel(QStringLiteral("工序："), this));
    bar->addWidget(cbbTech);
    bar->addWidget(lblSearch);
    bar->addWidget(edtSearch);
    for (QWidget* w : {static_cast<QWidget*>(btnFind), static_cast<QWidget*>(btnReturn), static_cast<QWidget*>(chkUpdTime),
                       static_cast<QWidget*>(btnCancel)})
        bar->addWidget(w);
    bar->addStretch();
    layout->addLayout(bar);

    auto* split = new QSplitter(Qt::Vertical, this);
    layout->addWidget(split, 1);

    // The ticket lines.
    const bool workerHours = gp.GetSys513065On();
    // The global parameter decides two things together: the WorkerNum column in this grid and,
    // further down, whether the worker-hours page is visible.
    const QList<GridColumn> lineColumns = FinishLineColumns(workerHours);
    QStringList lineFields = FieldsOf(lineColumns);
    lineFields << QStringLiteral("id");
    lineRows_.setColumns(lineFields);
    gridLines = new ui::GridView(split);
    gridLines->setObjectName(QStringLiteral("gridLines"));
    gridLines->setReadOnly(true);
    gridLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    linesModel_ = new ui::DataSetModel(this);
    linesModel_->setReadOnly(true);
    linesModel_->setColumns(lineColumns);
    linesModel_->setDataSet(&lineRows_);
    gridLines->setSourceModel(linesModel_);
    split->addWidget(gridLines);

    // The records and the pages beside them.
    auto* lower = new QWidget(split);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto* recordBar = new QHBoxLayout;
    BitBtn1 = FinishButton(lower, QStringLiteral("BitBtn1"), QStringLiteral("1.新建完成信息"));
    BitBtn3 = FinishButton(lower, QStringLiteral("BitBtn3"), QStringLiteral("2.更新当前任务"));
    BitBtn4 = FinishButton(lower, QStringLiteral("BitBtn4"), QStringLiteral("删除完工信息"));
    BitBtn2 = FinishButton(lower, QStringLiteral("BitBtn2"), QStringLiteral("保存"));
    for (QToolButton* b : {BitBtn1, BitBtn3, BitBtn4, BitBtn2})
        recordBar->addWidget(b);
    recordBar->addStretch();
    lowerLayout->addLayout(recordBar);
    auto* side = new QSplitter(Qt::Horizontal, lower);
    lowerLayout->addWidget(side, 1);
    split->addWidget(lower);

    const QList<GridColumn> recordColumns = FinishRecordColumns();
    // The four added fields have no grid column but are needed in the rows: id identifies the
    // current record, OP_ID goes into the saved map with the chosen worker, and AudiType and
    // QltAdtType drive the row colour.
    recordRows_.setColumns(FieldsOf(recordColumns) << QStringLiteral("id") << QStringLiteral("OP_ID") << QStringLiteral("AudiType")
                                                    << QStringLiteral("QltAdtType"));
    gridRecords = new ui::GridView(side);
    gridRecords->setObjectName(QStringLiteral("gridRecords"));
    recordsModel_ = new ui::DataSetModel(this);
    recordsModel_->setColumns(recordColumns);
    recordsModel_->setDataSet(&recordRows_);
    // Without the edit right the records grid is read-only as a whole. For editors,
    // barcodeRecordChanged additionally locks single fields according to the current line.
    recordsModel_->setReadOnly(!rights().canEdit);
    gridRecords->setSourceModel(recordsModel_);
    // Rows are coloured from stored results, not from quantities: a failed inspection, a rework
    // decision in either decision field, or a scrap decision. An invalid QColor means no special
    // colour, which is also the answer for a row outside the data set.
    gridRecords->setRowColour([this](int row) {
        if (row < 0 || row >= recordRows_.rowCount())
            return QColor();
        const auto is = [&](const char* f, const char* v) {
            return recordRows_.value(row, QString::fromLatin1(f)).toString().trimmed().compare(QString::fromLatin1(v), Qt::CaseInsensitive)
                   == 0;
        };
        const bool red = is("Pass_RESULT", "UNPASS") || is("AudiType", "REDO") || is("QltAdtType", "REDO")
                         || is("QltAdtType", "SCRAP");
        return red ? QColor(255, 200, 200) : QColor();
    });
    side->addWidget(gridRecords);

    // The worker of a record: the operators of the line's equipment.
    workers_ = std::make_shared<ui::LookupSource>(
        dm.Data_01(), QStringLiteral("SELECT id AS ID, CODE, NAME FROM WIP_EQUIPMENT_OPERATOR WHERE Use_State = 'INUSE' AND EquipID = ?"),
        QVariantList{0});
    workerPicker = new ui::LookupDelegate(workers_, ui::LookupDelegate::Store::Code, gridRecords);
    workerPicker->setObjectName(QStringLiteral("workerPicker"));
    workerPicker->setColumns({{QStringLiteral("CODE"), QStringLiteral("编码")}, {QStringLiteral("NAME"), QStringLiteral("姓名")}});
    workerPicker->setOperator(&op());
    // Runs before the picker looks up its operators, so the choices follow the current line even
    // though one source object serves the whole grid. A line without an equipment id falls back to
    // 0.
    workerPicker->setPrepare([this](const QModelIndex&) { workers_->setValues({line_.value(QStringLiteral("equipid"), 0)}); });
    // The delegate is attached by column index, so this must come after recordsModel_ has received
    // its columns.
    gridRecords->setItemDelegateForColumn(recordsModel_->columnOf(QStringLiteral("OperatorManCode")), workerPicker);
    // The picker itself stores just the code. The handler adds name and operator id and saves,
    // after turning the view's row into the data set's row, since a sorted or filtered view may
    // number them differently.
    connect(workerPicker, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
        if (row.isValid())
            recordWorkerChosen(gridRecords->sourceRow(index.row()), row.key, row.code, row.name);
    });

    pages = new QTabWidget(side);
    pages->setObjectName(QStringLiteral("pages"));
    side->addWidget(pages);
    pageBarcodes = new QWidget(pages);
    pageBarcodes->setObjectName(QStringLiteral("pageBarcodes"));
    pages->addTab(pageBarcodes, QStringLiteral("工序完工条码采集"));
    pageParts = new QWidget(pages);
    pageParts->setObjectName(QStringLiteral("pageParts"));
    pages->addTab(pageParts, QStringLiteral("单件条码及部件关联"));
    // Called before the connections and the first search because it creates capture_, barTimer and
    // the product grids, which recordChanged reaches through barcodeRecordChanged.
    buildBarcodePages();

    pageWorkers = new QWidget(pages);
    pageWorkers->setObjectName(QStringLiteral("pageWorkers"));
    auto* wl = new QVBoxLayout(pageWorkers);
    auto* wbar = new QHBoxLayout;
    cbbWorker = new QComboBox(pageWorkers);
    cbbWorker->setObjectName(QStringLiteral("cbbWorker"));
    cbbWorker->setMinimumWidth(140);
    btnAddWorker = FinishButton(pageWorkers, QStringLiteral("btnAddWorker"), QStringLiteral("增加员工"));
    wbar->addWidget(cbbWorker);
    wbar->addWidget(btnAddWorker);
    wbar->addStretch();
    wl->addLayout(wbar);
    gridWorkers = new ui::GridView(pageWorkers);
    gridWorkers->setObjectName(QStringLiteral("gridWorkers"));
    const QList<GridColumn> workerColumns{GridColumn::text(QStringLiteral("WkHrOpManCode"), QStringLiteral("员工编码")),
                                          GridColumn::text(QStringLiteral("WkHrOpManName"), QStringLiteral("员工姓名")),
                                          GridColumn::number(QStringLiteral("StdWorkHours"), QStringLiteral("标准工时")),
                                          GridColumn::number(QStringLiteral("WorkHours"), QStringLiteral("实际工时"), true)};
    // WkHrOP_ID has no column of its own; setWorkerHours needs it to tell the service whose hours
    // were typed.
    workerRows_.setColumns(FieldsOf(workerColumns) << QStringLiteral("WkHrOP_ID"));
    workersModel_ = new ui::DataSetModel(this);
    workersModel_->setColumns(workerColumns);
    workersModel_->setDataSet(&workerRows_);
    workersModel_->setReadOnly(!rights().canEdit);
    gridWorkers->setSourceModel(workersModel_);
    wl->addWidget(gridWorkers, 1);
    pages->addTab(pageWorkers, QStringLiteral("员工工时信息录入"));
    // The page is hidden rather than left out, so its grid and button still exist and readWorkers
    // and recordChanged need no special case when worker hours are off.
    if (!workerHours)
        pages->setTabVisible(pages->indexOf(pageWorkers), false);

    gridChecks = new ui::GridView(pages);
    gridChecks->setObjectName(QStringLiteral("gridChecks"));
    gridChecks->setReadOnly(true);
    const QList<GridColumn> checkColumns{GridColumn::text(QStringLiteral("PdtNo"), QStringLiteral("件号")),
                                         GridColumn::text(QStringLiteral("Check_special_code"), QStringLiteral("检验项目")),
                                         GridColumn::text(QStringLiteral("Check_special_NAME"), QStringLiteral("项目名称")),
                                         GridColumn::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值")),
                                         GridColumn::number(QStringLiteral("MAX_VALUE"), QStringLiteral("上限")),
                                         GridColumn::number(QStringLiteral("MIN_VALUE"), QStringLiteral("下限")),
                                         GridColumn::number(QStringLiteral("ACT_VALUE"), QStringLiteral("实测值")),
                                         GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))};
    checkRows_.setColumns(FieldsOf(checkColumns));
    checksModel_ = new ui::DataSetModel(this);
    checksModel_->setReadOnly(true);
    checksModel_->setColumns(checkColumns);
    checksModel_->setDataSet(&checkRows_);
    gridChecks->setSourceModel(checksModel_);
    pages->addTab(gridChecks, QStringLiteral("检验结果"));

    memRequirement = new QPlainTextEdit(pages);
    memRequirement->setObjectName(QStringLiteral("memRequirement"));
    memRequirement->setReadOnly(true);
    pages->addTab(memRequirement, QStringLiteral("客户特殊要求"));

    gridMaterials = new ui::GridView(pages);
    gridMaterials->setObjectName(QStringLiteral("gridMaterials"));
    gridMaterials->setReadOnly(true);
    const QList<GridColumn> materialColumns{GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
                                            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
                                            GridColumn::number(QStringLiteral("NEED_QTY"), QStringLiteral("需要数量")),
                                            GridColumn::number(QStringLiteral("QTY_ALLOTED"), QStringLiteral("已发数量")),
                                            GridColumn::number(QStringLiteral("Qty_add"), QStringLiteral("增补数量"))};
    materialRows_.setColumns(FieldsOf(materialColumns));
    materialsModel_ = new ui::DataSetModel(this);
    materialsModel_->setReadOnly(true);
    materialsModel_->setColumns(materialColumns);
    materialsModel_->setDataSet(&materialRows_);
    gridMaterials->setSourceModel(materialsModel_);
    pages->addTab(gridMaterials, QStringLiteral("对应任务令领料情况"));

    imgTech = OperationPictureBox(dm, *picture_, pages);
    pages->addTab(imgTech, QStringLiteral("工序加工图"));
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    // These five grids have their layout kept; the four grids of the barcode pages are not in the
    // list.
    for (ui::GridView* g : {gridLines, gridRecords, gridWorkers, gridChecks, gridMaterials})
        keepLayout(*g);

    // Each button works with the rows once the cell being typed (a worker's hours) is written.
    connect(btnFind, &QAbstractButton::clicked, this, [this] { btnFindClick(); });
    // Leaving goes through close, so this button and the window's own close control both run the
    // clean-up in closeEvent.
    connect(btnReturn, &QToolButton::clicked, this, &QWidget::close);
    connect(btnCancel, &QAbstractButton::clicked, this, [this] { btnCancelClick(); });
    connect(BitBtn1, &QAbstractButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QAbstractButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QAbstractButton::clicked, this, [this] { BitBtn4Click(); });
    // The combo box carries the operator's id as item data. With nothing selected the data
    // converts to 0, which addWorker rejects.
    connect(btnAddWorker, &QAbstractButton::clicked, this, [this] { addWorker(cbbWorker->currentData().toInt()); });
    // A click on a column header picks the field to search by. An index outside the list gives a
    // default column, whose field is handled like any unknown one and falls back to the item code.
    connect(gridLines->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { chooseSearchColumn(linesModel_->columns().value(section).field); });
    connect(gridLines->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { lineChanged(); });
    connect(gridRecords->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { recordChanged(); });
    connect(recordsModel_, &ui::DataSetModel::rowEdited, this, &TfrmMESWKFNSHIN::recordEdited);
    // The edited value is read back from the data set because the signal carries just row and
    // field. Other columns of this grid need no action.
    connect(workersModel_, &ui::DataSetModel::rowEdited, this, [this](int row, const QString& field) {
        if (field.compare(QStringLiteral("WorkHours"), Qt::CaseInsensitive) == 0)
            setWorkerHours(row, workerRows_.value(row, QStringLiteral("WorkHours")).toDouble());
    });
    // Connected after the pages were added, so building the tabs doesn't trigger reads. Switching
    // tabs later reloads the workers and inspection results of the current record.
    connect(pages, &QTabWidget::currentChanged, this, [this] { recordChanged(); });

    // Opening: the proposals go with 513060, the combos, the remembered equipment, the search.
    if (gp.GetSys513060()) {
        guarded([&] { Completion(dm_).RemoveProposals(); });
        chkUpdTime->setChecked(!gp.GetViaInternet());
        chkUpdTime->setVisible(!gp.GetViaInternet());
    } else {
        chkUpdTime->setChecked(false);
    }
    fillCombos();
    // The equipment remembered is the text closeEvent stored. It's set after fillCombos, which
    // rebuilds the list, and before the search that filters by it. If the setting can't be read,
    // the text stays empty and the search runs without an equipment.
    QString remembered;
    guarded([&] { dm_.ReadFormSetting(QString::fromLatin1(SettingKey), remembered); });
    cbbEquip->setCurrentText(remembered);
    chooseSearchColumn(QStringLiteral("INV_ITEN_CODE"));
    btnFindClick();
}

// Defined in this source file, where the types held by the unique_ptr members are complete, as
// deleting them requires.
TfrmMESWKFNSHIN::~TfrmMESWKFNSHIN() = default;

// Looks the key up in the message section of the completion service, so refusal keys returned by
// Completion can be passed in directly. Texts of other sections are fetched through GetMsg with
// their own section name.
QString TfrmMESWKFNSHIN::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Completion::Section), QString::fromLatin1(key));
}

void TfrmMESWKFNSHIN::say(const char* key)
{
    op().showMessage(msg(key));
}

// Refreshes both lists and puts back whatever was in the boxes. The texts are taken before clear,
// which would lose them; as the boxes are editable, a text that is no longer in the list is
// restored too. The empty first entry lets the operator choose no filter.
void TfrmMESWKFNSHIN::fillCombos()
{
    QStringList equips, techs;
    guarded([&] {
        Completion c(dm_);
        equips = c.EquipmentEntries();
        techs = c.OperationCodes();
    });
    const QString equip = cbbEquip->currentText(), tech = cbbTech->currentText();
    cbbEquip->clear();
    cbbEquip->addItem(QString());
    cbbEquip->addItems(equips);
    cbbTech->clear();
    cbbTech->addItem(QString());
    cbbTech->addItems(techs);
    cbbEquip->setCurrentText(equip);
    cbbTech->setCurrentText(tech);
}

// Sets the search field and its label together. Fields other than the four tested here fall
// through to the item code, so clicking the header of a quantity column searches by code. Just the
// mnemonic and item-code branches write the choice to the settings; as the constructor asks for
// the item code, each opening writes CODE.
void TfrmMESWKFNSHIN::chooseSearchColumn(const QString& field)
{
    const QString f = field.trimmed();
    QString label;
    if (f.compare(QStringLiteral("WIP_CODE"), Qt::CaseInsensitive) == 0) {
        searchColumn_ = QStringLiteral("WIP_CODE");
        label = dm_.GetMsg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG25"));
    } else if (f.compare(QStringLiteral("INV_ITEM_NAME"), Qt::CaseInsensitive) == 0) {
        searchColumn_ = QStringLiteral("INV_ITEM_NAME");
        label = dm_.GetMsg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG24"));
    } else if (f.compare(QStringLiteral("MAP_NO"), Qt::CaseInsensitive) == 0) {
        searchColumn_ = QStringLiteral("MAP_NO");
        label = QStringLiteral("图号:");
    } else if (f.compare(QStringLiteral("NamePy"), Qt::CaseInsensitive) == 0) {
        searchColumn_ = QStringLiteral("NamePy");
        label = QStringLiteral("助记码:");
        guarded([&] { dm_.WriteRegSetting(QStringLiteral("SerchFldtype"), QStringLiteral("NAMEPY")); });
    } else {
        searchColumn_ = QStringLiteral("INV_ITEN_CODE");
        label = dm_.GetMsg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG23"));
        guarded([&] { dm_.WriteRegSetting(QStringLiteral("SerchFldtype"), QStringLiteral("CODE")); });
    }
    lblSearch->setText(label);
}

// Reads the ticket lines for the current filters and rebuilds everything below them. It returns
// false, leaving the shown lines as they are, when the operator keeps unsaved worker hours, the
// text is empty, a filter is lacking or the read fails. On success the previously current line is
// selected again if it's still listed, otherwise the first.
bool TfrmMESWKFNSHIN::btnFindClick()
{
    // Asked first, since the refill further down replaces the worker rows and with them any hours
    // still pending.
    if (workerRows_.hasChanges() && !op().confirm(msg("MSG38")))
        return false;
    const QString text = edtSearch->text().trimmed();
    if (text.isEmpty()) {
        op().showMessage(lblSearch->text() + msg("MSG36"));
        return false;
    }
    CompletionSearch search;
    // The code is the part before the first double underscore: "E01__Lathe" searches for E01,
    // while a typed "E01" has no separator and is used whole.
    const QString combo = cbbEquip->currentText().trimmed();
    const int cut = combo.indexOf(QStringLiteral("__"));
    search.equipCode = cut < 0 ? combo : combo.left(cut);
    search.techCode = cbbTech->currentText().trimmed();
    search.column = searchColumn_;
    search.text = text;
    // Users without the add right must narrow the list by operation or equipment; the search text
    // alone isn't enough for them.
    if (!rights().canAdd && search.techCode.isEmpty() && search.equipCode.isEmpty()) {
        say("MSG35");
        return false;
    }
    // Catches an equipment text that yields no code, such as "__Lathe", where the cut is at
    // position 0. Without this check the search over the internet would run with neither filter
    // although one seems to be set.
    if (dm_.GlobalParams().GetViaInternet() && search.techCode.isEmpty() && !combo.isEmpty() && search.equipCode.isEmpty()) {
        say("MSG08");
        return false;
    }
    QList<QVariantMap> rows;
    if (!guarded([&] { rows = Completion(dm_).ListTicketLines(search); }))
        return false;
    // Must be read before lineChanged runs, because that replaces line_, from which the id comes.
    const int keep = currentOpor();
    lines_ = rows;
    // Filling and reloading can move the current row and so fire lineChanged while rows are half
    // replaced. The flag suppresses those calls; the explicit call below does the work once the
    // list is complete.
    filling_ = true;
    FillRows(lineRows_, lineRows_.columns(), lines_);
    linesModel_->reload();
    filling_ = false;
    // With no line selected before, keep is 0, showLine finds nothing and the first row is taken.
    // An empty list leaves no selection.
    if (!showLine(keep) && !lines_.isEmpty())
        gridLines->setCurrentSourceRow(0);
    // Called directly because the row number may be the same as before the search, in which case
    // the selection signals no change although the data behind it is new.
    lineChanged();
    return true;
}

// Selects the line with this id and reports whether it was found. An id of 0 or less skips the
// loop, and a miss leaves the current row alone, which callers use to keep a fallback selection.
bool TfrmMESWKFNSHIN::showLine(int oporId)
{
    for (int r = 0; oporId > 0 && r < lines_.size(); ++r)
        if (lines_[r].value(QStringLiteral("id")).toInt() == oporId) {
            gridLines->setCurrentSourceRow(r);
            return true;
        }
    return false;
}

int TfrmMESWKFNSHIN::lineCount() const
{
    return int(lines_.size());
}

// Gives 0 when no line is current, as the missing key converts to 0. It reads line_, not the grid,
// so it changes when lineChanged has run.
int TfrmMESWKFNSHIN::currentOpor() const
{
    return line_.value(QStringLiteral("id")).toInt();
}

// Gives the id of the record in the current row, or 0 without one. The id is looked up on each
// call, so callers that refill the records must take it beforehand if they want to return to it.
int TfrmMESWKFNSHIN::currentRecord() const
{
    const int row = gridRecords->currentSourceRow();
    return row < 0 || row >= recordRows_.rowCount() ? 0 : recordRows_.value(row, QStringLiteral("id")).toInt();
}

// Makes the grid's current row the current line and always rereads its records. The slower pages,
// such as materials, requirement and picture, are reloaded just when the line id differs.
void TfrmMESWKFNSHIN::lineChanged()
{
    if (filling_)
        return;
    // The grid's source row indexes lines_ directly, which holds because the data set was filled
    // from lines_ in the same order. The maps carry values without a column, e.g. equipid or
    // lineplanend.
    const int row = gridLines->currentSourceRow();
    const QVariantMap next = row >= 0 && row < lines_.size() ? lines_[row] : QVariantMap();
    // Two missing ids would compare equal, so an empty line never counts as the same. Going from
    // no line to no line therefore still clears the worker list and the pages.
    const bool same = next.value(QStringLiteral("id")) == line_.value(QStringLiteral("id")) && !next.isEmpty();
    line_ = next;
    if (!same) {
        // The pages of the line: its operators, material, customer requirement and picture.
        cbbWorker->clear();
        QList<QVariantMap> materials;
        QString requirement;
        guarded([&] {
            Completion c(dm_);
            // This leaves the lambda, not the method: without a line the materials and the
            // requirement stay empty, and the code below then clears their pages.
            if (line_.isEmpty())
                return;
            // The operator's id is stored as item data behind the text of code and name, so
            // btnAddWorker works with the id.
            for (const QVariantMap& o : c.Operators(line_.value(QStringLiteral("equipid")).toInt()))
                cbbWorker->addItem(o.value(QStringLiteral("code")).toString() + QLatin1Char(' ') + o.value(QStringLiteral("name")).toString(),
                                   o.value(QStringLiteral("id")));
            materials = c.Materials(line_.value(QStringLiteral("wipid")).toInt());
            requirement = c.Requirement(line_.value(QStringLiteral("source_line_id")).toInt(),
                                        line_.value(QStringLiteral("inv_item_id")).toInt());
            ShowOperationPicture(dm_, *picture_, line_.value(QStringLiteral("wip_line_id")).toInt());
        });
        FillRows(materialRows_, materialRows_.columns(), materials);
        materialsModel_->reload();
        memRequirement->setPlainText(requirement);
    }
    readRecords();
}

// Refills the records of the current line and selects one: the record with the given id if it's
// present, otherwise the last. With three records and an unknown id the third row (index 2)
// becomes current; with none, no row does.
void TfrmMESWKFNSHIN::readRecords(int keepRecord)
{
    QList<QVariantMap> records;
    if (!line_.isEmpty())
        guarded([&] {
            records = Completion(dm_).Records(currentOpor(), line_.value(QStringLiteral("wip_line_id")).toInt());
        });
    FillRows(recordRows_, recordRows_.columns(), records);
    recordsModel_->reload();
    int row = records.isEmpty() ? -1 : int(records.size()) - 1;
    for (int r = 0; keepRecord > 0 && r < records.size(); ++r)
        if (records[r].value(QStringLiteral("id")).toInt() == keepRecord)
            row = r;
    if (row >= 0)
        gridRecords->setCurrentSourceRow(row);
    // Called even when selecting the row has signalled already, since an empty list or an
    // unchanged row number gives no signal and the dependent pages and buttons would keep their
    // old state.
    recordChanged();
}

// Brings all that hangs on the current record up to date: inspection results, workers, button
// states and barcode pages. Without a record the id is 0, nothing is read, and the grids are
// filled with empty lists, which clears them.
void TfrmMESWKFNSHIN::recordChanged()
{
    const int id = currentRecord();
    QList<QVariantMap> checks;
    if (id > 0)
        guarded([&] { checks = Completion(dm_).CheckResults(id); });
    FillRows(checkRows_, checkRows_.columns(), checks);
    checksModel_->reload();
    readWorkers();
    const int row = gridRecords->currentSourceRow();
    // A draft is an existing row not yet marked submitted. A missing row is not a draft, so
    // deleting, saving and adding workers are disabled for it.
    const bool draft = row >= 0 && row < recordRows_.rowCount() && !FinishIsY(recordRows_.value(row, QStringLiteral("HasChanged")));
    const bool edit = rights().canEdit;
    // Creating and submitting need a line but no selected draft: they act on the line as a whole,
    // whichever record is current.
    BitBtn1->setEnabled(edit && !line_.isEmpty());
    BitBtn3->setEnabled(edit && !line_.isEmpty());
    BitBtn4->setEnabled(edit && draft);
    BitBtn2->setEnabled(edit && draft);
    btnAddWorker->setEnabled(edit && draft);
    barcodeRecordChanged(id, draft);
}

// Shows the stored worker hours of the current record. It's also how the grid gets back to the
// database values after an addition, a clipped entry or a changed finish quantity.
void TfrmMESWKFNSHIN::readWorkers()
{
    QList<QVariantMap> workers;
    const int id = currentRecord();
    if (id > 0)
        guarded([&] { workers = Completion(dm_).Workers(id); });
    FillRows(workerRows_, workerRows_.columns(), workers);
    workersModel_->reload();
}

// Turns a row back into the form the service delivers, with lower-case keys. Columns without a
// grid column, such as id and OP_ID, are included, and the service needs the id to find the
// record.
QVariantMap TfrmMESWKFNSHIN::recordMap(int row) const
{
    QVariantMap map;
    for (const QString& c : recordRows_.columns())
        map.insert(c.toLower(), recordRows_.value(row, c));
    return map;
}

// Writes one record row through the service. A failure or refusal returns false after the records
// have been read again, so a rejected entry doesn't stay on screen as if it had been stored.
bool TfrmMESWKFNSHIN::saveRecord(int row)
{
    if (row < 0 || row >= recordRows_.rowCount())
        return false;
    bool saved = false;
    QString refusal;
    // One object serves both the save and the message: the values that fill the refusal's text are
    // kept in the object whose call refused, so a fresh one would have none.
    Completion c(dm_);
    if (!guarded([&] { saved = c.SaveRecord(recordMap(row), &refusal); }) || !saved) {
        // Said why (submitted meanwhile, a time that is no date); the record shows as stored.
        if (!refusal.isEmpty()) {
            QString text = msg(refusal.toLatin1().constData());
            // Each arg call fills the lowest-numbered marker still open, so the first value
            // replaces %1 and the next %2.
            for (const QString& arg : c.MessageArgs())
                text = text.arg(arg);
            op().showMessage(text);
        }
        // The id is read from the row as an argument, before readRecords replaces the rows, so the
        // same record becomes current again.
        readRecords(recordRows_.value(row, QStringLiteral("id")).toInt());
        return false;
    }
    recordRows_.mergeChangeLog();
    return true;
}

// Called after each edited cell of a record. For a quantity, hours and offcut are recalculated
// first so they're saved along with it; then the row is written whichever field changed.
void TfrmMESWKFNSHIN::recordEdited(int row, const QString& field)
{
    if (FinishQuantityField(field)) {
        // The recalculation works on a copy, from which just the two results go back into the row.
        // It needs line_ as well, because the times and weights per piece belong to the ticket
        // line.
        QVariantMap rec = recordMap(row);
        Completion::Recalc(rec, line_);
        recordRows_.setValue(row, QStringLiteral("ActUsedHour"), rec.value(QStringLiteral("actusedhour")));
        recordRows_.setValue(row, QStringLiteral("RemderAsk"), rec.value(QStringLiteral("remderask")));
        recordsModel_->refreshRow(row);
    }
    // The service adjusts worker rows to a new finish quantity while saving, so they're read
    // again, but not after a refused save, whose reread of the records has already refreshed them.
    if (saveRecord(row) && field.compare(QStringLiteral("ActFinishQty"), Qt::CaseInsensitive) == 0)
        readWorkers();
}

// Puts code, name and id of the chosen operator into the row together before the save. Changing
// one without the others would store a worker whose shown name and id disagree.
void TfrmMESWKFNSHIN::recordWorkerChosen(int row, const QVariant& operatorId, const QString& code, const QString& name)
{
    if (row < 0 || row >= recordRows_.rowCount())
        return;
    recordRows_.setValue(row, QStringLiteral("OperatorManCode"), code);
    recordRows_.setValue(row, QStringLiteral("OperatorManName"), name);
    recordRows_.setValue(row, QStringLiteral("OP_ID"), operatorId);
    recordsModel_->refreshRow(row);
    saveRecord(row);
}

// Creates a draft and makes it current by its id. An id of 0 or less means the service refused and
// supplied the message key, for instance because the latest record is still a draft.
void TfrmMESWKFNSHIN::BitBtn1Click()
{
    if (line_.isEmpty()) {
        say("MSG01");
        return;
    }
    QString refusal;
    int id = 0;
    if (!guarded([&] { id = Completion(dm_).NewRecord(currentOpor(), &refusal); }))
        return;
    if (id <= 0) {
        op().showMessage(msg(refusal.toLatin1().constData()));
        return;
    }
    readRecords(id);
}

// Saves the current record on request, though edits are already written cell by cell. A record
// without a worker is stored all the same; the reminder comes after the save and doesn't undo it.
void TfrmMESWKFNSHIN::BitBtn2Click()
{
    // Taking the focus commits a cell still being edited first.
    gridRecords->setFocus();
    const int row = gridRecords->currentSourceRow();
    // Nothing to save, or a record without its worker, is said rather than passed over.
    if (row < 0 || row >= recordRows_.rowCount()) {
        say(line_.isEmpty() ? "MSG01" : "MSG13");
        return;
    }
    if (saveRecord(row) && recordRows_.value(row, QStringLiteral("OperatorManCode")).toString().trimmed().isEmpty())
        say("MSG14");
}

// Deletes the current draft without asking. The list is read again whatever the result, and since
// no id is passed on, the last remaining record becomes current.
void TfrmMESWKFNSHIN::BitBtn4Click()
{
    const int id = currentRecord();
    if (id <= 0)
        return;
    // A submitted record stays (the service refuses it); the list shows what is stored.
    guarded([&] { Completion(dm_).DeleteRecord(id); });
    readRecords();
}

// Submits the drafts of the current line and returns true once they're posted, even if the steps
// that follow are declined or fail. Refusals, stopped questions and a missing first article return
// false.
bool TfrmMESWKFNSHIN::BitBtn3Click()
{
    if (line_.isEmpty()) {
        say("MSG01");
        return false;
    }
    // These values are copied because the messages, the rescheduling and the final selection need
    // the submitted line, while line_ is replaced as soon as the list is read again.
    const int opor = currentOpor();
    const int wipLine = line_.value(QStringLiteral("wip_line_id")).toInt();
    const QString equip = line_.value(QStringLiteral("equip_code")).toString().trimmed();
    const QDateTime planEnd = line_.value(QStringLiteral("lineplanend")).toDateTime();
    // The object must outlive the submit: MessageArgs and SubmittedFinish are read from it
    // afterwards, and both describe the last call on that same object.
    Completion c(dm_);
    CompletionQuestions questions;
    // The service chooses the question by key and the form asks it, so the submit stays free of
    // windows. The answer no comes back as the result Stopped.
    questions.ask = [this](const QString& key) { return op().confirm(dm_.GetMsg(QString::fromLatin1(Completion::Section), key)); };
    QString key;
    Completion::Submit result = Completion::Submit::Refused;
    if (!guarded([&] { result = c.SubmitLine(opor, questions, &key); }))
        return false;
    switch (result) {
    case Completion::Submit::Stopped:
        return false;
    case Completion::Submit::FirstArticle: {
        say("MSG11");
        // The operation's first-article request, on this line: also when the form was open
        // already (the shell then shows it again and creates nothing).
        const QString requestClass = QString::fromLatin1(TfrmWipFstTech_New::ClassName);
        ShowFormWithRights(dm_, context(), requestClass, msg("MSG37"));
        // The cast gives null when the form couldn't be opened or is of another type; then the
        // line isn't shown there, and the submit still ends with false.
        if (auto* request = qobject_cast<TfrmWipFstTech_New*>(dm_.Shell().FormInstance(requestClass)))
            request->showLine(equip, wipLine);
        return false;
    }
    case Completion::Submit::Refused: {
        QString text = msg(key.toLatin1().constData());
        for (const QString& arg : c.MessageArgs())
            text = text.arg(arg);
        // The texts write a line break out as a backslash and an r, or hold the character itself.
        text.replace(QStringLiteral("\\r"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        op().showMessage(text);
        return false;
    }
    case Completion::Submit::Posted:
        break;
    }
    // A late finish of this submit moves the work that follows, when the option is on and the
    // operator agrees.
    if (dm_.GlobalParams().GetSys513060() && chkUpdTime->isChecked() && c.SubmittedFinish() > 0) {
        // Lateness is measured by the database server's clock, not the workstation's. With the
        // limit of 1.2 days, or 28 hours 48 minutes, a plan end of Monday 08:00 counts as late
        // after Tuesday 12:48.
        QDateTime serverNow;
        guarded([&] { serverNow = dm_.Data_01().serverNow(); });
        if (Completion::IsLate(planEnd, serverNow) && op().confirm(msg("MSG33")))
            guarded([&] { Completion::RescheduleFollowingOps(dm_.Data_01(), wipLine, dm_.SessionNow(), Completion::CalendarSpans(dm_)); });
    }
    // The submit can change which lines are open, so the filter lists are refreshed before the
    // search. If the submitted line has left the list, showLine finds nothing and the row chosen
    // by btnFindClick stays current.
    fillCombos();
    btnFindClick();
    showLine(opor);
    return true;
}

// Works on the lines listed at the moment, not on all tickets: what the current filter hides isn't
// passed on. The list is read again if the call went through, so closed lines can drop out.
void TfrmMESWKFNSHIN::btnCancelClick()
{
    if (lines_.isEmpty() || !op().confirm(msg("MSG34")))
        return;
    if (guarded([&] { Completion(dm_).CancelTickets(lines_); }))
        btnFindClick();
}

// Adds an operator to the current record. The id is checked against the operators of the line's
// equipment read at that moment, and code and name come from there; an id that isn't among them
// adds nothing and returns false.
bool TfrmMESWKFNSHIN::addWorker(int operatorId)
{
    const int id = currentRecord();
    if (id <= 0 || operatorId <= 0)
        return false;
    bool added = false;
    guarded([&] {
        for (const QVariantMap& o : Completion(dm_).Operators(line_.value(QStringLiteral("equipid")).toInt()))
            if (o.value(QStringLiteral("id")).toInt() == operatorId)
                added = Completion(dm_).AddWorker(id, operatorId, o.value(QStringLiteral("code")).toString(),
                                                  o.value(QStringLiteral("name")).toString());
    });
    // Read again whether or not something was added, so the grid shows what is stored.
    readWorkers();
    return added;
}

// Stores typed hours for the worker in that row. The service may cut them to the allowance; the
// operator is then told, and the reread replaces the typed figure with the stored one.
void TfrmMESWKFNSHIN::setWorkerHours(int row, double hours)
{
    if (row < 0 || row >= workerRows_.rowCount())
        return;
    bool clipped = false;
    const int worker = workerRows_.value(row, QStringLiteral("WkHrOP_ID")).toInt();
    if (!guarded([&] { Completion(dm_).SetWorkHours(currentRecord(), worker, hours, &clipped); }))
        return;
    if (clipped)
        say("MSG32");
    readWorkers();
}

// The base class decides first whether the window may close; if it refuses, nothing is cleaned up
// and scanning goes on. After that the scan stops, pending counts are stored, and empty drafts of
// this user are removed.
void TfrmMESWKFNSHIN::closeEvent(QCloseEvent* event)
{
    ui::KitForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Timer and capture are stopped before the database work, so no further scan is polled for a
    // record that is being left.
    barTimer->stop();
    capture_->stop();
    // Closing doesn't pass through barcodeRecordChanged, which normally stores the count when a
    // record is left, so it's done here for the last one.
    if (barRecord_ > 0)
        guarded([&] { Barcodes(dm_).StoreBarcodeCount(barRecord_); });
    // The steps share one guarded call, so a failure in the purge also skips the recounts and the
    // remembered equipment. The text is stored whole, as the constructor puts it back into the
    // same box.
    guarded([&] {
        Completion(dm_).PurgeEmptyDrafts(dm_.GlobalParams().GetUserID());
        for (const char* code : {"MESWKFNSHIN", "TECHFNSHCK", "MESEQPWKSCH", "INVINWIP"})
            dm_.RecountWorkNum(QString::fromLatin1(code));
        dm_.WriteFormSetting(QString::fromLatin1(SettingKey), cbbEquip->currentText());
    });
}

// --- Barcode pages -------------------------------------------------------------------------

void TfrmMESWKFNSHIN::buildBarcodePages()
{
    capture_ = std::make_unique<BarcodeCapture>(dm_);
    // Sets up a read-only grid with its data set and model. The model pointer is passed by
    // reference because the members must be set for the later reload calls. The data set must be a
    // member too, as the model keeps working with it after this method ends.
    auto grid = [this](QWidget* parent, const char* name, db::DataSet& rows, ui::DataSetModel*& model,
                       const QList<GridColumn>& columns) {
        auto* g = new ui::GridView(parent);
        g->setObjectName(QString::fromLatin1(name));
        rows.setColumns(FieldsOf(columns));
        model = new ui::DataSetModel(this);
        model->setColumns(columns);
        model->setDataSet(&rows);
        model->setReadOnly(true);
        g->setSourceModel(model);
        return g;
    };
    // Capture page: the scanner types into the box, the timer polls it.
    auto* bl = new QVBoxLayout(pageBarcodes);
    auto* bbar = new QHBoxLayout;
    edtBarInput = new QLineEdit(pageBarcodes);
    edtBarInput->setObjectName(QStringLiteral("edtBarInput"));
    edtBarInput->setMaxLength(Barcodes::CodeWidth);
    edtBarInput->setMinimumWidth(180);
    btnStartbar = FinishButton(pageBarcodes, QStringLiteral("btnStartbar"), QStringLiteral("开始扫描"));
    btnStartbar->setEnabled(false);
    spnBarSeconds = new QSpinBox(pageBarcodes);
    spnBarSeconds->setObjectName(QStringLiteral("spnBarSeconds"));
    // The lower bound of 1 keeps the polling interval at 1000 ms or more; a value of 0 would make
    // the timer fire without pause.
    spnBarSeconds->setRange(1, 30);
    spnBarSeconds->setValue(3);
    bbar->addWidget(edtBarInput);
    bbar->addWidget(btnStartbar);
    bbar->addWidget(new QLabel(QStringLiteral("扫描间隔秒数"), pageBarcodes));
    bbar->addWidget(spnBarSeconds);
    bbar->addStretch();
    bl->addLayout(bbar);
    lblBarMsg = new QLabel(pageBarcodes);
    lblBarMsg->setObjectName(QStringLiteral("lblBarMsg"));
    lblBarMsg->setStyleSheet(QStringLiteral("color: red"));
    bl->addWidget(lblBarMsg);
    bl->addWidget(new QLabel(QStringLiteral("制造件信息"), pageBarcodes));
    gridPieces = grid(pageBarcodes, "gridPieces", pieceRows_, piecesModel_,
                      {GridColumn::number(QStringLiteral("id"), QStringLiteral("序列号"), false, true),
                       GridColumn::text(QStringLiteral("BarCode"), QStringLiteral("条码")),
                       GridColumn::dateTime(QStringLiteral("FirstTechTime"), QStringLiteral("首道工序时间")),
                       GridColumn::dateTime(QStringLiteral("LastTechTime"), QStringLiteral("末道工序时间"))});
    bl->addWidget(gridPieces, 1);
    bl->addWidget(new QLabel(QStringLiteral("工序完工情况（条码采集）"), pageBarcodes));
    gridPieceOps = grid(pageBarcodes, "gridPieceOps", pieceOpRows_, pieceOpsModel_,
                        {GridColumn::number(QStringLiteral("id"), QStringLiteral("序列号"), false, true),
                         GridColumn::number(QStringLiteral("SN_NUM"), QStringLiteral("工序号"), false, true),
                         GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                         GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                         GridColumn::dateTime(QStringLiteral("TechDonedate"), QStringLiteral("完成时间"))});
    bl->addWidget(gridPieceOps, 1);
    // The timer belongs to the form but isn't started here. btnStartbarClick starts it, and it
    // stops when the capture ends, a poll fails, the record may not be scanned or the window
    // closes.
    barTimer = new QTimer(this);
    barTimer->setObjectName(QStringLiteral("barTimer"));
    connect(barTimer, &QTimer::timeout, this, &TfrmMESWKFNSHIN::barTimerTick);
    connect(btnStartbar, &QToolButton::clicked, this, &TfrmMESWKFNSHIN::btnStartbarClick);

    // Single-piece page.
    auto* pl = new QVBoxLayout(pageParts);
    auto* pbar = new QHBoxLayout;
    edtBarcode = new QLineEdit(pageParts);
    edtBarcode->setObjectName(QStringLiteral("edtBarcode"));
    edtBarcode->setMaxLength(Barcodes::CodeWidth);
    edtBarcode->setMinimumWidth(180);
    BitBtn8 = FinishButton(pageParts, QStringLiteral("BitBtn8"), QStringLiteral("OK"));
    BitBtn5 = FinishButton(pageParts, QStringLiteral("BitBtn5"), QStringLiteral("删除产品"));
    btnDelSub = FinishButton(pageParts, QStringLiteral("btnDelSub"), QStringLiteral("删除子件"));
    btnDelSub->setEnabled(rights().canAdd);
    pbar->addWidget(edtBarcode);
    pbar->addWidget(BitBtn8);
    pbar->addWidget(BitBtn5);
    pbar->addWidget(btnDelSub);
    pbar->addStretch();
    pl->addLayout(pbar);
    lblPartsMsg = new QLabel(pageParts);
    lblPartsMsg->setObjectName(QStringLiteral("lblPartsMsg"));
    lblPartsMsg->setStyleSheet(QStringLiteral("color: red"));
    pl->addWidget(lblPartsMsg);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    lblProductCount = new QLabel(pageParts);
    lblProductCount->setObjectName(QStringLiteral("lblProductCount"));
    lblSubCount = new QLabel(pageParts);
    lblSubCount->setObjectName(QStringLiteral("lblSubCount"));
    auto* lh = new QHBoxLayout;
    lh->addWidget(new QLabel(QStringLiteral("工单完工单件(条码)明细:"), pageParts));
    lh->addWidget(lblProductCount);
    lh->addStretch();
    left->addLayout(lh);
    gridProducts = grid(pageParts, "gridProducts", productRows_, productsModel_,
                        {GridColumn::text(QStringLiteral("barCODE"), QStringLiteral("产品条码")),
                         GridColumn::dateTime(QStringLiteral("CREATED_DATE"), QStringLiteral("扫描时间"))});
    // ID and UserID are added after the grid is built, so they're filled by FillRows but not
    // displayed. Deleting a product needs the ID. The column list is copied first, then extended
    // and set.
    productRows_.setColumns(QStringList(productRows_.columns()) << QStringLiteral("ID") << QStringLiteral("UserID"));
    left->addWidget(gridProducts, 1);
    auto* rh = new QHBoxLayout;
    rh->addWidget(new QLabel(QStringLiteral("当前产品子件:"), pageParts));
    rh->addWidget(lblSubCount);
    rh->addStretch();
    right->addLayout(rh);
    gridSubs = grid(pageParts, "gridSubs", subRows_, subsModel_,
                    {GridColumn::text(QStringLiteral("ItemCode"), QStringLiteral("子件编码")),
                     GridColumn::text(QStringLiteral("ItemName"), QStringLiteral("子件名称")),
                     GridColumn::number(QStringLiteral("UsedQty"), QStringLiteral("用量")),
                     GridColumn::text(QStringLiteral("SubbarCODE"), QStringLiteral("子件条码"))});
    right->addWidget(gridSubs, 1);
    lists->addLayout(left, 1);
    lists->addLayout(right, 1);
    pl->addLayout(lists, 1);
    connect(BitBtn8, &QAbstractButton::clicked, this, [this] { BitBtn8Click(); });
    // The Enter key does the same as the OK button, so a scanner that ends its code with Enter
    // needs no click.
    connect(edtBarcode, &QLineEdit::returnPressed, this, &TfrmMESWKFNSHIN::BitBtn8Click);
    connect(BitBtn5, &QAbstractButton::clicked, this, [this] { BitBtn5Click(); });
    connect(btnDelSub, &QAbstractButton::clicked, this, [this] { btnDelSubClick(); });
    // The components follow the selected product. readProducts calls readSubs itself as well,
    // which covers an empty list or an unchanged row.
    connect(gridProducts->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { readSubs(); });
}

// Shows an outcome from the barcode section in the given label. An empty key gives an empty text,
// so a successful step also wipes the message of the one before.
void TfrmMESWKFNSHIN::showBarOutcome(QLabel* label, const QString& key, const QStringList& args)
{
    QString text = key.isEmpty() ? QString() : dm_.GetMsg(QString::fromLatin1(Barcodes::Section), key);
    for (const QString& a : args)
        text = text.arg(a);
    label->setText(text);
}

// Adapts the barcode pages to the record that is now current. It's called on each refresh, also
// for the same record, so the count is stored and the products are read just when the id changes.
void TfrmMESWKFNSHIN::barcodeRecordChanged(int id, bool draft)
{
    if (!capture_)
        return;
    // Leaving a record stores its number of product barcodes.
    if (barRecord_ > 0 && barRecord_ != id)
        guarded([&] { Barcodes(dm_).StoreBarcodeCount(barRecord_); });
    bool may = false;
    // The capture object takes the flag for a submitted record, hence the negation. If the call
    // fails, may stays false and the timer is stopped below.
    guarded([&] { may = capture_->setRecord(line_, id, !draft); });
    // A line counts as a barcode operation when it's marked as one and still has a limit above 0.
    // With a limit of 0 the finish quantity stays open for typing.
    const bool barcodeOp = Barcodes::IsBarcodeLine(line_) && Barcodes::CaptureLimit(line_) > 0;
    if (!may)
        barTimer->stop();
    btnStartbar->setEnabled(may && rights().canEdit);
    // The input is locked in one case: an existing, submitted record of a barcode operation. With
    // no record, a draft, or a line without barcodes it stays enabled.
    edtBarInput->setEnabled(id <= 0 || draft || !barcodeOp);
    // A barcode operation's quantity comes from the scans; others are typed.
    recordsModel_->setFieldReadOnly(QStringLiteral("ActFinishQty"), barcodeOp);
    if (barRecord_ != id) {
        barRecord_ = id;
        readProducts();
    }
}

// Starts scanning if the capture object agrees. The first polls come every second; after a code
// has been read, barTimerTick switches to the chosen interval.
void TfrmMESWKFNSHIN::btnStartbarClick()
{
    if (!capture_->start())
        return;
    lblBarMsg->clear();
    barTimer->start(1000);
    edtBarInput->setFocus();
}

// One poll of the input box. The text is taken once at the start and used throughout, because the
// box may be cleared before the piece is looked up.
void TfrmMESWKFNSHIN::barTimerTick()
{
    const QString text = edtBarInput->text().trimmed();
    BarcodeCapture::Poll p;
    if (!guarded([&] { p = capture_->poll(text); })) {
        // Stopping both after a failed poll keeps the same error from coming back at every tick.
        // The operator has to start the scan again.
        barTimer->stop();
        capture_->stop();
        return;
    }
    // The capture object is polled with an empty box too, but the label isn't touched then, so the
    // last message stays readable while waiting for the next code.
    if (text.isEmpty())
        return;
    showBarOutcome(lblBarMsg, p.outcome.label, p.outcome.args);
    if (p.clearInput)
        edtBarInput->clear();
    if (!capture_->running())
        barTimer->stop();
    if (!p.read)
        return;
    // A counted scan changes the record's quantity in the database, so the records are read again.
    // The id is taken first so the same record stays current and scanning goes on with it.
    if (p.outcome.counted) {
        const int keep = currentRecord();
        readRecords(keep);
        readPieces(text);
    }
    // Asked again because the reread above may have changed the capture's state. A setting of 3
    // gives 3000 ms until the next poll, time to take the next piece.
    if (capture_->running())
        barTimer->setInterval(spnBarSeconds->value() * 1000);
    edtBarInput->setFocus();
}

// Shows the pieces found for a barcode and the operations of the last of them. That piece is also
// selected, so both grids describe the same one; selecting another piece by hand doesn't reload
// the operations.
void TfrmMESWKFNSHIN::readPieces(const QString& barcode)
{
    QList<QVariantMap> pieces, ops;
    guarded([&] {
        Barcodes bc(dm_);
        const int wip = line_.value(QStringLiteral("wipid")).toInt();
        pieces = bc.Pieces(wip, barcode);
        if (!pieces.isEmpty())
            ops = bc.PieceOperations(wip, pieces.last().value(QStringLiteral("id")).toInt());
    });
    FillRows(pieceRows_, pieceRows_.columns(), pieces);
    piecesModel_->reload();
    if (!pieces.isEmpty())
        gridPieces->setCurrentSourceRow(int(pieces.size()) - 1);
    FillRows(pieceOpRows_, pieceOpRows_.columns(), ops);
    pieceOpsModel_->reload();
}

// Gives the trimmed barcode of the selected product, or an empty text without a selection. The
// trimming matters because readProducts compares it with trimmed stored codes.
QString TfrmMESWKFNSHIN::currentProduct() const
{
    const int row = gridProducts->currentSourceRow();
    return row < 0 || row >= productRows_.rowCount() ? QString()
                                                      : productRows_.value(row, QStringLiteral("barCODE")).toString().trimmed();
}

// Reads the products of barRecord_, not of the grid's current record, so barRecord_ must be set
// first. The product given in keep is selected if found, otherwise the last one, i.e. index 4 of
// five.
void TfrmMESWKFNSHIN::readProducts(const QString& keep)
{
    QList<QVariantMap> products;
    if (barRecord_ > 0)
        guarded([&] { products = Barcodes(dm_).Products(barRecord_); });
    FillRows(productRows_, productRows_.columns(), products);
    productsModel_->reload();
    int row = products.isEmpty() ? -1 : int(products.size()) - 1;
    for (int r = 0; !keep.isEmpty() && r < products.size(); ++r)
        if (products[r].value(QStringLiteral("barcode")).toString().trimmed() == keep)
            row = r;
    if (row >= 0)
        gridProducts->setCurrentSourceRow(row);
    lblProductCount->setText(QString::number(products.size()));
    readSubs();
}

// Without a selected product nothing is read, and the empty list clears the grid and sets the
// count to 0.
void TfrmMESWKFNSHIN::readSubs()
{
    QList<QVariantMap> subs;
    const QString product = currentProduct();
    if (!product.isEmpty())
        guarded([&] { subs = Barcodes(dm_).Components(line_.value(QStringLiteral("wipid")).toInt(), product); });
    FillRows(subRows_, subRows_.columns(), subs);
    subsModel_->reload();
    lblSubCount->setText(QString::number(subs.size()));
}

// Passes a typed or scanned code to the service along with the current product. The same variable
// then tells readProducts which product to select, and the count and components are refreshed with
// it.
void TfrmMESWKFNSHIN::BitBtn8Click()
{
    const QString text = edtBarcode->text();
    QString product = currentProduct();
    BarcodeOutcome o;
    if (!guarded([&] { o = Barcodes(dm_).ScanPiece(line_, currentRecord(), product, text); }))
        return;
    // The box keeps its content in one case: it holds nothing but blanks while a record is
    // current.
    if (!text.trimmed().isEmpty() || currentRecord() <= 0)
        edtBarcode->clear();
    if (o.tada > 0)
        dm_.PlayTada(o.tada);
    showBarOutcome(lblPartsMsg, o.label, o.args);
    readProducts(product);
}

// The service decides on the deletion from the user's id and the add right, and returns a message
// key if it refuses. An empty key clears the label. The products are read again in both cases.
void TfrmMESWKFNSHIN::BitBtn5Click()
{
    const int row = gridProducts->currentSourceRow();
    if (row < 0 || row >= productRows_.rowCount())
        return;
    QString refusal;
    const TGlobalParams& gp = dm_.GlobalParams();
    if (!guarded([&] {
            refusal = Barcodes(dm_).DeleteProduct(productRows_.value(row, QStringLiteral("ID")).toInt(), gp.GetUserID(),
                                                  rights().canAdd);
        }))
        return;
    showBarOutcome(lblPartsMsg, refusal, {});
    readProducts();
}

// Removes a component from the current product, named by its barcode within the order. The right
// is checked here as well as on the button, so the method holds the rule whichever way it's
// called.
void TfrmMESWKFNSHIN::btnDelSubClick()
{
    const int row = gridSubs->currentSourceRow();
    if (row < 0 || row >= subRows_.rowCount())
        return;
    if (!rights().canAdd) {
        ShowNoRight(dm_);
        return;
    }
    guarded([&] {
        Barcodes(dm_).DeleteComponent(line_.value(QStringLiteral("wipid")).toInt(), currentProduct(),
                                      subRows_.value(row, QStringLiteral("SubbarCODE")).toString());
    });
    readSubs();
}

} // namespace tarn::production
