/*
 * Maintains the equipment of the department chosen in the tree, together with the processes and
 * operators of the current equipment. Control runs downwards: tvDeptChange selects the department,
 * ShowEquipment reloads the upper grid, and cdsEquipAfterScroll moves data_ to the current row and
 * refreshes the process grid and the operators page. An equipment can also be dragged onto another
 * department, its ID kept in DragEquipID from the start of the drag to the drop. Import, code
 * synchronisation and the capacity run write pending rows first and show the affected grid again
 * afterwards.
 */
#include "basedata/equipment/Tfrmtv_DeptEquip.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/equipment/TEquipOperatorsPage.h"
#include "basedata/equipment/TfrmEquipLoadIn.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

namespace tarn::basedata {

namespace {

using Choices = QList<QPair<QString, QString>>;

// The equipment grid: with "移动设备（选）" ticked its current row is dragged (its ID).
class EquipGrid : public ui::GridView {
public:
    using ui::GridView::GridView;
    // Asked when a drag begins, so it answers for the row that is current at that moment; an empty
    // answer means there is nothing to drag.
    std::function<QByteArray()> payload;

protected:
    // The drag object takes over the mime data, and exec returns only when the drag is over. Its
    // result is not used, because the move itself is carried out by the window's drop handler.
    void startDrag(Qt::DropActions) override
    {
        const QByteArray id = payload ? payload() : QByteArray();
        if (id.isEmpty())
            return;
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(Tfrmtv_DeptEquip::EquipMimeType), id);
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->exec(Qt::MoveAction);
    }
};

// Field names are plain Latin-1, while the captions are Chinese and have to be decoded as UTF-8.
ui::GridColumn Text(const char* field, const char* caption, bool editable)
{
    return ui::GridColumn::text(QString::fromLatin1(field), QString::fromUtf8(caption), editable);
}

} // namespace

Tfrmtv_DeptEquip::Tfrmtv_DeptEquip(TdmUpdata& dm, QWidget* parent) : Tfrmtv_DeptOnly(dm, parent), data_(dm)
{
    FormCreate();
}

Tfrmtv_DeptEquip::~Tfrmtv_DeptEquip() = default;

void Tfrmtv_DeptEquip::FormCreate()
{
    setObjectName(QStringLiteral("frmtv_DeptEquip"));
    setWindowTitle(QStringLiteral("设备信息"));
    tvDept->setToolTip(QStringLiteral("选择设备所在部门"));
    // Opened before the grids are built, because the builders read the managers, accounting
    // departments and processes from data_ to fill their choosers.
    if (Opened())
        guarded([this] { data_.Open(); });
    const bool canEdit = data_.CanEdit();

    PageControl1->setTabText(0, QStringLiteral("设备信息"));
    // Both builders must run before the layout below, which places the grids and navigators they
    // create.
    BuildEquipGrid(canEdit);
    BuildTechGrid(canEdit);

    CheckBox1 = new QCheckBox(QStringLiteral("移动设备（选）"), TabSheet1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setEnabled(canEdit);
    connect(CheckBox1, &QCheckBox::clicked, this, &Tfrmtv_DeptEquip::CheckBox1Click);
    ckb_all = new QCheckBox(QStringLiteral("全部设备(选)"), TabSheet1);
    ckb_all->setObjectName(QStringLiteral("ckb_all"));
    ckb_all->setToolTip(QStringLiteral("是否显示全部设备"));
    // clicked is raised by the operator and not by setChecked, so tvDeptChange can clear the tick
    // without starting ckb_allClick.
    connect(ckb_all, &QCheckBox::clicked, this, &Tfrmtv_DeptEquip::ckb_allClick);
    btn_equip_in = new QPushButton(QStringLiteral("导入"), TabSheet1);
    btn_equip_in->setObjectName(QStringLiteral("btn_equip_in"));
    btn_equip_in->setToolTip(QStringLiteral("导入当前部门使用的设备"));
    // Off until tvDeptChange finds both the edit right and a department with an ID of 1 or more.
    btn_equip_in->setEnabled(false);
    connect(btn_equip_in, &QPushButton::clicked, this, &Tfrmtv_DeptEquip::btn_equip_inClick);
    SpeedButton1 = new QPushButton(QStringLiteral("同步编码"), TabSheet1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("当修改设备编码后，同步到工艺"));
    SpeedButton1->setEnabled(canEdit);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfrmtv_DeptEquip::SpeedButton1Click);

    // The processes and the operators of the current equipment.
    PageControl2 = new QTabWidget(TabSheet1);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    TabSheet2 = new QWidget(PageControl2);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto* techLayout = new QVBoxLayout(TabSheet2);
    techLayout->setContentsMargins(2, 2, 2, 2);
    // Grid2 and its navigator were made without this page; adding them to its layout makes the
    // page their parent.
    techLayout->addWidget(DBNavigator2, 0, Qt::AlignLeft);
    techLayout->addWidget(Grid2);
    PageControl2->addTab(TabSheet2, QStringLiteral("设备工艺"));
    tabshtOp = new QWidget(PageControl2);
    tabshtOp->setObjectName(QStringLiteral("tabshtOp"));
    auto* opLayout = new QVBoxLayout(tabshtOp);
    opLayout->setContentsMargins(0, 0, 0, 0);
    opPage = new TEquipOperatorsPage(Dm(), tabshtOp);
    opPage->setEditable(canEdit);
    gridOp = opPage->gridOp;
    opLayout->addWidget(opPage);
    PageControl2->addTab(tabshtOp, QStringLiteral("设备操作人员"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(DBNavigator1);
    bar->addWidget(CheckBox1);
    bar->addWidget(ckb_all);
    bar->addWidget(btn_equip_in);
    bar->addWidget(SpeedButton1);
    bar->addStretch(1);
    auto* split = new QSplitter(Qt::Vertical, TabSheet1);
    split->addWidget(Grid1);
    split->addWidget(PageControl2);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* page = new QVBoxLayout(TabSheet1);
    page->setContentsMargins(2, 2, 2, 2);
    page->addLayout(bar);
    page->addWidget(split, 1);

    // The tree's pop-up: the capacity run.
    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("计算设备能力系数"));
    N1->setObjectName(QStringLiteral("N1"));
    N1->setEnabled(canEdit);
    connect(N1, &QAction::triggered, this, &Tfrmtv_DeptEquip::N1Click);
    tvDept->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position relative to its viewport, so the viewport and not the
    // tree has to map it to the screen.
    connect(tvDept, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(tvDept->viewport()->mapToGlobal(at)); });

    // Equipment dropped onto a department.
    connect(this, &Tfrmtv_DeptOnly::deptDropped, this, [this](int deptId, const QMimeData* mime) {
        // The format only tells that an equipment was dropped; which one is taken from
        // DragEquipID, not from the mime data.
        if (mime->hasFormat(QString::fromLatin1(EquipMimeType)))
            tvDeptDragDrop(deptId);
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { cdsEquipAfterScroll(Grid1->currentSourceRow()); });

    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
    // Comes last because it reaches Grid1, both navigators and the operators page, all of which
    // must exist.
    ShowEquipment(0);
    Rescale();
}

void Tfrmtv_DeptEquip::BuildEquipGrid(bool canEdit)
{
    // The leading empty pair gives the chooser a blank entry. The key is the manager's ID as text,
    // which Grid1Edited turns back into a number.
    Choices managers{{QString(), QString()}};
    for (const auto& [id, name] : data_.Managers())
        managers.append({QString::number(id), name});
    Choices hrDepts{{QString(), QString()}};
    // The code is the stored key and also part of the shown text: code D1 with name Paint appears
    // as "D1 Paint".
    for (const auto& [code, name] : data_.HrDepts())
        hrDepts.append({code, code + QLatin1Char(' ') + name});
    equipModel = new ui::DataSetModel(this);
    equipModel->setDataSet(&data_.cdsEquip());
    equipModel->setColumns({
        Text("CODE", "唯一编码", true),
        Text("NAME", "名称", true),
        ui::GridColumn::choice(QStringLiteral("Use_State"), QStringLiteral("状态"),
                               {{QStringLiteral("INUSE"), QStringLiteral("正常")}, {QStringLiteral("NOUSE"), QStringLiteral("停用")}},
                               true),
        ui::GridColumn::choice(QStringLiteral("EQUIP_TYPE"), QStringLiteral("类别"),
                               {{QStringLiteral("B"), QStringLiteral("离散设备")}, {QStringLiteral("W"), QStringLiteral("工作中心")}},
                               true),
        Text("PRODUCT_LINE_CODE", "流水线", true),
        ui::GridColumn::choice(QStringLiteral("MngID"), QStringLiteral("管理人员"), managers, true),
        ui::GridColumn::choice(QStringLiteral("HrDeptCode"), QStringLiteral("归属核算部门"), hrDepts, true),
        Text("HrDeptName", "核算部门名称", false),
        Text("DESCRIPTION", "描述", true),
        Text("VENDOR_INFO", "供应商信息", true),
    });
    // The length limits come from the database, so without a connection the columns are left
    // unlimited.
    if (context().conn)
        equipModel->limitTo(context().conn->columnFacts(), QString::fromLatin1(TDeptEquipData::Table));
    equipModel->setReadOnly(!canEdit);
    auto* grid = new EquipGrid(TabSheet1);
    grid->setObjectName(QStringLiteral("Grid1"));
    grid->setSourceModel(equipModel);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Grid1StartDrag has to run first, as it sets the ID read on the next line. ID 42 travels as
    // the text "42"; ID 0 gives an empty array, on which startDrag gives up.
    grid->payload = [this] {
        Grid1StartDrag();
        return DragEquipID == 0 ? QByteArray() : QByteArray::number(DragEquipID);
    };
    // Dragging stays off until CheckBox1 is ticked.
    grid->setDragEnabled(false);
    Grid1 = grid;
    Grid1->setReadOnly(!canEdit);
    keepLayout(*Grid1);
    connect(equipModel, &ui::DataSetModel::rowEdited, this, &Tfrmtv_DeptEquip::Grid1Edited);
    // Grid1CellChanged: the hint of the state column.
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        const bool state = current.column() == equipModel->columnOf(QStringLiteral("Use_State"));
        Grid1->setToolTip(state ? Dm().GetMsg(QString::fromLatin1(TDeptEquipData::Section), QStringLiteral("wwDBComboBox1_Hint"))
                                : QString());
    });

    auto actions = ui::RowsActingOn(data_.cdsEquip(), data_, &TDeptEquipData::InsertEquip, &TDeptEquipData::PostEquip,
                                    &TDeptEquipData::DeleteEquip, &TDeptEquipData::CancelEquip);
    actions->onEnter = [this](int row) {
        cdsEquipAfterScroll(row);
        return true;
    };
    // After the rows are shown, the grid may stand on another row than data_ does. Only then is
    // the scroll repeated, which avoids reading processes and operators again for the same
    // equipment.
    actions->onShown = [this] {
        if (Grid1->currentSourceRow() != data_.CurrentEquipRow())
            cdsEquipAfterScroll(Grid1->currentSourceRow());
    };
    DBNavigator1 = ui::NewRowEditor(Grid1, equipModel, std::move(actions), "DBNavigator1", TabSheet1).navigator;
    DBNavigator1->setEnabled(canEdit);
}

void Tfrmtv_DeptEquip::BuildTechGrid(bool canEdit)
{
    Choices processes{{QString(), QString()}};
    db::DataSet& list = data_.Processes();
    // The choices are copied once, while the window is built, so a later change to the process
    // list does not show in this chooser.
    for (int r = 0; r < list.rowCount(); ++r) {
        const QString code = list.value(r, QStringLiteral("CODE")).toString();
        processes.append({code, code + QLatin1Char(' ') + list.value(r, QStringLiteral("NAME")).toString()});
    }
    techModel = new ui::DataSetModel(this);
    techModel->setDataSet(&data_.cdsEquTech());
    techModel->setColumns({
        ui::GridColumn::choice(QStringLiteral("CODE"), QStringLiteral("编码"), processes, true),
        Text("NAME", "名称", false),
        Text("UNIT_NAME", "单位", false),
        Text("QUANTITY", "能力系数", true),
        Text("UNITHOUR_COST", "小时成本", true),
        Text("PrepareTime", "准备（分钟）", true),
        ui::GridColumn::flag(QStringLiteral("DEFAULT_EQUEIPMENT"), QStringLiteral("缺省设备"), true),
        ui::GridColumn::flag(QStringLiteral("DEFAULT_TECH_EQUEIP"), QStringLiteral("基准设备"), true),
        Text("WorkerNum", "人数", true),
        Text("Use_State", "使用标志", true),
        Text("LOTQTY", "工艺批量", true),
        Text("AllotNum", "分配比例", true),
        Text("DESCRIPTION", "说明", true),
    });
    if (context().conn)
        techModel->limitTo(context().conn->columnFacts(), QString::fromLatin1(TDeptEquipData::TechTable));
    auto actions = std::make_unique<ui::DataSetRows>(&data_.cdsEquTech());
    actions->onInsert = [this] { return data_.InsertTech(); };
    actions->onPost = [this](int row) { return data_.PostTech(row); };
    actions->onDelete = [this](int row) { return data_.DeleteTech(row); };
    actions->onCancel = [this] { data_.CancelTech(); };
    const ui::RowEditor editor = ui::NewRowEditor(this, "Grid2", techModel, std::move(actions), "DBNavigator2");
    editor.setEditable(canEdit);
    Grid2 = editor.grid;
    DBNavigator2 = editor.navigator;
    Grid2->setEnabled(canEdit);
    Grid2->setToolTip(QStringLiteral("当前设备所能进行的加工内容"));
    keepLayout(*Grid2);
    // Connected for the sake of CODE alone: Grid2Edited ignores the other fields.
    connect(techModel, &ui::DataSetModel::rowEdited, this, &Tfrmtv_DeptEquip::Grid2Edited);
    // Grid2CellChanged: the hint of the unit column.
    connect(Grid2->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        const bool unit = current.column() == techModel->columnOf(QStringLiteral("UNIT_NAME"));
        Grid2->setToolTip(unit ? Dm().GetMsg(QStringLiteral("frmBomBase"), QStringLiteral("MSG77"))
                               : QStringLiteral("当前设备所能进行的加工内容"));
    });
}

void Tfrmtv_DeptEquip::tvDeptChange(const QModelIndex& node)
{
    Tfrmtv_DeptOnly::tvDeptChange(node);
    PageControl1->setCurrentIndex(0);
    const int deptId = DeptOf(node);
    // The process row goes first, as it belongs to the current equipment, then the equipment row;
    // both are written before data_ moves to the new department.
    DBNavigator2->PostPending();
    DBNavigator1->PostPending();
    guarded([&] { data_.SelectDept(deptId); });
    btn_equip_in->setEnabled(data_.CanEdit() && deptId >= 1);
    // A new department starts with its own equipment only, so the tick for all equipment is taken
    // back.
    ckb_all->setChecked(false);
    ShowEquipment(0);
}

void Tfrmtv_DeptEquip::ckb_allClick()
{
    if (CurDeptID() == 0)
        return;
    // A row still being edited is written before ShowAll changes which rows the list holds.
    DBNavigator1->PostPending();
    guarded([this] { data_.ShowAll(ckb_all->isChecked()); });
    ShowEquipment(0);
}

void Tfrmtv_DeptEquip::ShowEquipment(int row)
{
    DBNavigator1->Reload(row);
    // Uses the row the grid really stands on after the reload, which need not be the one asked
    // for, for instance when the list is empty.
    cdsEquipAfterScroll(Grid1->currentSourceRow());
}

void Tfrmtv_DeptEquip::cdsEquipAfterScroll(int row)
{
    // Written while its equipment is still the current one; after ScrollTo the process rows are
    // those of another equipment.
    DBNavigator2->PostPending();
    guarded([&] { data_.ScrollTo(row); });
    ShowTech();
    // The operators of the equipment, after the pending operator row is written.
    if (opPage)
        guarded([this] {
            // This row is the one data_ holds after ScrollTo and hides the parameter of the same
            // name. The department is read from the equipment itself, since with all equipment
            // shown it may differ from the one in the tree; without a current row the tree's
            // department is used.
            const int row = data_.CurrentEquipRow();
            const qint64 dept = row >= 0 ? data_.cdsEquip().value(row, QStringLiteral("DEPT_ID")).toLongLong() : CurDeptID();
            opPage->setEquipment(data_.CurrentEquipID(), dept);
        });
}

void Tfrmtv_DeptEquip::ShowTech()
{
    DBNavigator2->Reload(0);
}

void Tfrmtv_DeptEquip::Grid1Edited(int row, const QString& field)
{
    const QString value = data_.cdsEquip().value(row, field).toString();
    // An emptied accounting department is passed on to SetHrDept, while an emptied manager is not
    // passed to SetManager, as there is no ID to convert. Other fields need no follow-up and only
    // have their row shown again.
    guarded([&] {
        if (field.compare(QLatin1String("HrDeptCode"), Qt::CaseInsensitive) == 0)
            data_.SetHrDept(row, value); // lkpHrDeptExit
        else if (field.compare(QLatin1String("MngID"), Qt::CaseInsensitive) == 0 && !value.isEmpty())
            data_.SetManager(row, value.toInt()); // lkpcmbMgnNameExit
    });
    // The row alone changed: shown again, the cursor and the typing of its other cells kept.
    equipModel->refreshRow(row);
}

void Tfrmtv_DeptEquip::Grid2Edited(int row, const QString& field)
{
    if (field.compare(QLatin1String("CODE"), Qt::CaseInsensitive) != 0)
        return;
    // The chosen code is read from the data set, which already holds the edit. The row is then
    // refreshed so that values ChooseProcess has set become visible.
    data_.ChooseProcess(row, data_.cdsEquTech().value(row, field).toString()); // wwDBLookupCombo5Exit
    techModel->refreshRow(row);
}

void Tfrmtv_DeptEquip::CheckBox1Click()
{
    const bool move = CheckBox1->isChecked();
    // One tick governs both ends of the move: the grid may start a drag and the tree accepts the
    // equipment format. Without the tick the tree gets an empty list of formats.
    Grid1->setDragEnabled(move);
    AcceptDrops(move ? QStringList{QString::fromLatin1(EquipMimeType)} : QStringList{});
}

void Tfrmtv_DeptEquip::Grid1StartDrag()
{
    // Taken at the start, so the drop moves the equipment that was picked up even if the current
    // row changes in between.
    DragEquipID = data_.CurrentEquipID();
}

void Tfrmtv_DeptEquip::tvDeptDragDrop(int deptId)
{
    // Copied and cleared before anything else, so one drag can lead to one move at most, also when
    // the method returns early.
    const qint64 equipId = DragEquipID;
    DragEquipID = 0;
    if (deptId == 0 || equipId == 0)
        return;
    DBNavigator1->PostPending();
    // Remains false unless MoveEquip reports success, and then the list is not reloaded. After a
    // move the same row number is asked for, which may now hold a different equipment.
    bool moved = false;
    guarded([&] { moved = data_.MoveEquip(equipId, deptId); });
    if (moved)
        ShowEquipment(Grid1->currentSourceRow());
}

void Tfrmtv_DeptEquip::btn_equip_inClick()
{
    // A refused pending row stops the import here, before the dialog opens, because the import
    // reads the list again.
    if (CurDeptID() <= 0 || !DBNavigator1->PostPending())
        return;
    TfrmEquipLoadIn dialog(data_, this);
    dialog.exec();
    // Done however the dialog ended; data_ may have read the list again, so the grid starts from
    // its first row.
    ShowEquipment(0);
}

void Tfrmtv_DeptEquip::SpeedButton1Click()
{
    // An unsaved process row is written first, so the synchronisation works on what the operator
    // sees; the grid is then filled again with the result.
    DBNavigator2->PostPending();
    guarded([this] { data_.SyncCodes(); });
    ShowTech();
}

void Tfrmtv_DeptEquip::N1Click()
{
    // Written first for the same reason: the capacity run should take in the coefficients just
    // typed.
    DBNavigator2->PostPending();
    guarded([this] { data_.ComputeCapacity(); });
    ShowTech();
}

void Tfrmtv_DeptEquip::FormClose()
{
    // The rows were saved by the close (a refusal kept the window open, said).
    if (opPage)
        opPage->writePending();
    // Closed last, after the operators page, which has a data object of its own, has written its
    // pending row.
    guarded([this] { data_.CloseForm(); });
}

} // namespace tarn::basedata
