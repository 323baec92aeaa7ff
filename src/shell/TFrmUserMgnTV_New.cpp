/*
 * Builds and runs the window that maintains departments, their rights and their operators. The
 * department tree drives it: choosing a node saves pending rights, then loads the department row,
 * its rights and its operators into data sets owned by TUserAdmin, which the grids and inspectors
 * show directly. Whenever such a data set is refilled, its model has to be reloaded as well.
 * Pending edits are therefore written before a load replaces the rows. The selection handlers
 * share reverting_, which is set while the code itself moves a selection, so that the rule for
 * leaving an operator is not applied to that move.
 */
#include "shell/TFrmUserMgnTV_New.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ModelExport.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shell/TUserAdmin.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

namespace tarn {

namespace {

QToolButton* ToolButton(const QString& text, const QString& hint, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// --- The departments for the tree + grid base ------------------------------------------------

std::vector<ui::CategoryNode> TUserAdminTree::childNodes(const QVariant& parentKey)
{
    std::vector<ui::CategoryNode> nodes;
    for (const DeptNode& n : admin_.ChildDepts(parentKey.toInt()))
        nodes.push_back({n.id, n.Text()});
    return nodes;
}

db::DataSet& TUserAdminTree::rows()
{
    return admin_.Operators();
}

void TUserAdminTree::loadRows(const QVariant& deptId)
{
    // Without a showAll_ callback the load is limited to the department.
    admin_.LoadOperators(deptId.toInt(), showAll_ && showAll_());
}

bool TUserAdminTree::moveRows(const QVariantList& operatorIds, const QVariant& deptId)
{
    // Pending operator edits are written first; if that is refused, no operator is moved.
    if (operatorIds.isEmpty() || !admin_.SaveOperators())
        return false;
    bool moved = false;
    // MoveOperator stands before the "|| moved" so that it runs for each valid id; the other way
    // round, the first success would skip the rest. With ids 5, 0 and 7, where 5 moves and 7 does
    // not, 0 is passed over and the result is still true.
    for (const QVariant& id : operatorIds)
        if (id.toInt() > 0)
            moved = admin_.MoveOperator(id.toInt(), deptId.toInt()) || moved;
    return moved;
}

bool TUserAdminTree::moveNode(const QVariant& deptId, const QVariant& targetId)
{
    return admin_.MoveDept(deptId.toInt(), targetId.toInt());
}

// --- Export of a grid ------------------------------------------------------------------------

void ExportGrid(TdmUpdata& dm, const GridExportHandler& exporter, QAbstractItemModel& model, const QString& title)
{
    // A handler that is set takes over the whole export, including the choice of the target; the
    // CSV path below is used only without one.
    if (exporter) {
        exporter(model, title);
        return;
    }
    const auto path = dm.Op().askFile(title.isEmpty() ? QStringLiteral("导出") : title,
                                      QStringLiteral("CSV (*.csv)"), true);
    if (!path)
        return;
    QString error;
    if (!ui::WriteModelCsv(model, *path, title, &error))
        dm.Op().showError(error, TdmUpdata::ProgramTitle());
}

// --- The window ------------------------------------------------------------------------------

TFrmUserMgnTV_New::TFrmUserMgnTV_New(TdmUpdata& dm, QWidget* parent, GridExportHandler exporter)
    : ui::TreeGridForm(FormContextOf(dm), tree_, parent),
      dm_(dm),
      admin_(std::make_unique<TUserAdmin>(dm)),
      tree_(*admin_, [this] { return ckbShowAll && ckbShowAll->isChecked(); }),
      exporter_(std::move(exporter))
{
    // The base class is constructed before the members, so it was given a reference to a tree_
    // that did not exist yet. It may keep that reference but must not call through it before this
    // body runs.
    setObjectName(QStringLiteral("FrmUserMgnTV_New"));
    setWindowTitle(QStringLiteral("用户管理"));
    // FormCreate fills and selects in the widgets, so they all have to exist first.
    BuildWidgets();
    FormCreate();
}

TFrmUserMgnTV_New::~TFrmUserMgnTV_New() = default;

void TFrmUserMgnTV_New::BuildWidgets()
{
    // Department tree (the base's, read level by level) with its pop-up menu.
    tv1 = tree();
    tv1->setObjectName(QStringLiteral("tv1"));
    setMimeTypes(QLatin1String(DeptMimeType), QLatin1String(OperatorMimeType));
    treeMenu = new QMenu(tv1);
    GInsert = treeMenu->addAction(QStringLiteral("添加同级部门"));
    GChange = treeMenu->addAction(QStringLiteral("添加子部门"));
    Ddelete = treeMenu->addAction(QStringLiteral("删除部门"));
    connect(GInsert, &QAction::triggered, this, &TFrmUserMgnTV_New::GInsertClick);
    connect(GChange, &QAction::triggered, this, &TFrmUserMgnTV_New::GChangeClick);
    connect(Ddelete, &QAction::triggered, this, &TFrmUserMgnTV_New::DdeleteClick);
    connect(tv1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { treeMenu->popup(tv1->viewport()->mapToGlobal(pos)); });
    // A drop goes through the window's handler, which disarms the operator drag.
    disconnect(tv1, &ui::CategoryTreeView::dropped, nullptr, nullptr);
    // The disconnect above drops every receiver of this signal, so this connection must come after
    // it. tv1DragDrop calls handleDrop itself, which keeps the base's treatment of the drop.
    connect(tv1, &ui::CategoryTreeView::dropped, this, &TFrmUserMgnTV_New::tv1DragDrop);

    pages = new QTabWidget(this);
    setContentWidget(pages);
    splitter()->setStretchFactor(0, 1);
    splitter()->setStretchFactor(1, 4);
    splitter()->setSizes({240, 900});

    // Department page.
    tabDept = new QWidget;
    tabDept->setObjectName(QStringLiteral("tabDept"));
    inspDept = new ui::RowInspector(tabDept);
    inspDept->setObjectName(QStringLiteral("inspDept"));
    inspDept->setRows({
        ui::InspectorRow::text(QStringLiteral("NAME"), QStringLiteral("部门名称")),
        ui::InspectorRow::text(QStringLiteral("CODE"), QStringLiteral("部门编码")),
        ui::InspectorRow::pick(QStringLiteral("DEPT_PLACE"), QStringLiteral("部门地点")),
        ui::InspectorRow::text(QStringLiteral("DEPT_DEGREE"), QStringLiteral("部门级别")),
        ui::InspectorRow::text(QStringLiteral("DEPT_MANAGER"), QStringLiteral("部门负责人")),
        ui::InspectorRow::text(QStringLiteral("DEPT_assistant"), QStringLiteral("部门秘书（或助理）")),
        ui::InspectorRow::text(QStringLiteral("DEPT_FUNCTION"), QStringLiteral("部门职责")),
        ui::InspectorRow::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最后修改日期")),
        ui::InspectorRow::text(QStringLiteral("LAST_UPDATED_BY"), QStringLiteral("最后修改人"), true),
        ui::InspectorRow::text(QStringLiteral("COMMENTS"), QStringLiteral("备注")),
    });
    auto* deptLayout = new QVBoxLayout(tabDept);
    deptLayout->addWidget(inspDept);
    deptLayout->addStretch(1);
    inspDept->setSavedAtOnce(true);   // each value is saved as it is written
    // The row is saved before the tree text is rebuilt, so the node shows the values as they stand
    // after the save. The text is made of CODE and NAME together, hence either field triggers it.
    connect(inspDept, &ui::RowInspector::edited, this, [this](const QString& field) {
        cdsDeptAfterPost();
        if (field.compare(QLatin1String("NAME"), Qt::CaseInsensitive) == 0
            || field.compare(QLatin1String("CODE"), Qt::CaseInsensitive) == 0)
            edtcodeExit();
    });
    pages->addTab(tabDept, QStringLiteral("部门信息"));

    // Rights page: the department's rights above the list of all functions.
    TabMenu = new QWidget;
    TabMenu->setObjectName(QStringLiteral("TabMenu"));
    auto* menuLayout = new QVBoxLayout(TabMenu);
    auto* menuSplit = new QSplitter(Qt::Vertical, TabMenu);
    menuLayout->addWidget(menuSplit);
    gridRights = new ui::GridView(menuSplit);
    gridRights->setObjectName(QStringLiteral("gridRights"));
    gridRights->setToolTip(QStringLiteral("高级权限可以处理一些敏感或高风险信息，打印是修改打印模板的权限"));
    rightsModel_ = new ui::DataSetModel(this);
    // The model reads the administrator's own data set. LoadRights refills that set, and
    // ReloadRights then makes the model take up the new rows.
    rightsModel_->setDataSet(&admin_->Rights());
    rightsModel_->setColumns({
        ui::GridColumn::text(QStringLiteral("workNum"), QStringLiteral("模块代码")),
        ui::GridColumn::text(QStringLiteral("workComment"), QStringLiteral("名称")),
        ui::GridColumn::flag(QStringLiteral("can_read"), QStringLiteral("浏览"), true),
        ui::GridColumn::flag(QStringLiteral("can_edit"), QStringLiteral("编辑"), true),
        ui::GridColumn::flag(QStringLiteral("can_add"), QStringLiteral("高级"), true),
        ui::GridColumn::flag(QStringLiteral("can_print"), QStringLiteral("打印"), true),
    });
    gridRights->setSourceModel(rightsModel_);
    gridRights->setSelectionBehavior(QAbstractItemView::SelectRows);
    keepLayout(*gridRights);
    // A ticked or cleared right is written as soon as its row is edited; the SaveRights calls
    // elsewhere catch what is still pending.
    connect(rightsModel_, &ui::DataSetModel::rowEdited, this,
            [this] { guarded([this] { admin_->SaveRights(); }); });

    auto* bar = new QWidget(menuSplit);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(new QLabel(QStringLiteral("所有功能："), bar));
    spbnAdd = ToolButton(QStringLiteral("增加"), QStringLiteral("增加当前权限"), bar);
    spbnDel = ToolButton(QStringLiteral("删除"), QStringLiteral("删除当前权限"), bar);
    spbnAddAll = ToolButton(QStringLiteral("全部增加"), QStringLiteral("赋予所有模块的权限"), bar);
    spbnDelAll = ToolButton(QStringLiteral("全部删除"), QStringLiteral("全部删除"), bar);
    btnEditAll = ToolButton(QStringLiteral("全部可编辑"), QStringLiteral("授予当前部门所有权限为可编辑"), bar);
    btnEditNo = ToolButton(QStringLiteral("取消编辑"), QStringLiteral("取消当前部门的编辑权限"), bar);
    btnOutAll = ToolButton(QStringLiteral("导出"), QStringLiteral("导出功能列表"), bar);
    for (QToolButton* b : {spbnAdd, spbnDel, spbnAddAll, spbnDelAll, btnEditAll, btnEditNo, btnOutAll})
        barLayout->addWidget(b);
    barLayout->addStretch(1);
    connect(spbnAdd, &QToolButton::clicked, this, &TFrmUserMgnTV_New::spbnAddClick);
    connect(spbnDel, &QToolButton::clicked, this, &TFrmUserMgnTV_New::spbnDelClick);
    connect(spbnAddAll, &QToolButton::clicked, this, &TFrmUserMgnTV_New::spbnAddAllClick);
    connect(spbnDelAll, &QToolButton::clicked, this, &TFrmUserMgnTV_New::spbnDelAllClick);
    connect(btnEditAll, &QToolButton::clicked, this, &TFrmUserMgnTV_New::btnEditAllClick);
    connect(btnEditNo, &QToolButton::clicked, this, &TFrmUserMgnTV_New::btnEditNoClick);
    connect(btnOutAll, &QToolButton::clicked, this, &TFrmUserMgnTV_New::btnOutAllClick);

    gridMenu = new ui::GridView(menuSplit);
    gridMenu->setObjectName(QStringLiteral("gridMenu"));
    menuModel_ = new ui::DataSetModel(this);
    menuModel_->setDataSet(&admin_->Functions());
    menuModel_->setColumns({
        ui::GridColumn::text(QStringLiteral("bh"), QStringLiteral("编号")),
        ui::GridColumn::text(QStringLiteral("mc"), QStringLiteral("模块名称")),
        ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
    });
    gridMenu->setSourceModel(menuModel_);
    gridMenu->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridMenu->setReadOnly(true);
    keepLayout(*gridMenu);
    menuSplit->setStretchFactor(0, 1);
    // The splitter holds the rights grid, the button bar and the function grid at indexes 0, 1 and
    // 2. The bar gets no stretch, so extra height goes to the two grids.
    menuSplit->setStretchFactor(2, 1);
    pages->addTab(TabMenu, QStringLiteral("部门权限设置"));

    // Operators page: navigator, grid and inspector.
    tabOperaor = new QWidget;
    tabOperaor->setObjectName(QStringLiteral("tabOperaor"));
    auto* opLayout = new QVBoxLayout(tabOperaor);
    auto* navBar = new QHBoxLayout;
    // The order is fixed: the connections below address the buttons by index, and ApplyEditRight
    // hides those from index 4 on, which are the ones that change data.
    const QList<QPair<QString, QString>> navButtons = {
        {QStringLiteral("首条"), QStringLiteral("第一条")}, {QStringLiteral("上条"), QStringLiteral("上一条")},
        {QStringLiteral("下条"), QStringLiteral("下一条")}, {QStringLiteral("末条"), QStringLiteral("最后一条")},
        {QStringLiteral("新增"), QStringLiteral("新增操作员")}, {QStringLiteral("删除"), QStringLiteral("删除操作员")},
        {QStringLiteral("保存"), QStringLiteral("保存")},
    };
    for (const auto& nb : navButtons) {
        QToolButton* b = ToolButton(nb.first, nb.second, tabOperaor);
        navigator << b;
        navBar->addWidget(b);
    }
    connect(navigator[0], &QToolButton::clicked, this, [this] { SelectOperatorRow(0); });
    // With no current row this is qMax(0, -2), that is row 0; in an empty list SelectOperatorRow
    // then refuses it.
    connect(navigator[1], &QToolButton::clicked, this, [this] { SelectOperatorRow(qMax(0, CurrentOperatorRow() - 1)); });
    // With three rows and row 2 current, qMin(2, 3) stays on the last row. With no rows the result
    // is -1, which SelectOperatorRow refuses.
    connect(navigator[2], &QToolButton::clicked, this, [this] {
        SelectOperatorRow(qMin(admin_->Operators().rowCount() - 1, CurrentOperatorRow() + 1));
    });
    connect(navigator[3], &QToolButton::clicked, this, [this] { SelectOperatorRow(admin_->Operators().rowCount() - 1); });
    connect(navigator[4], &QToolButton::clicked, this, &TFrmUserMgnTV_New::InsertOperatorClick);
    connect(navigator[5], &QToolButton::clicked, this, &TFrmUserMgnTV_New::DeleteOperatorClick);
    connect(navigator[6], &QToolButton::clicked, this, &TFrmUserMgnTV_New::PostOperatorClick);
    BitBtn1 = new QPushButton(QStringLiteral("修改密码"), tabOperaor);
    BitBtn1->setToolTip(QStringLiteral("新建用户没有设置密码"));
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmUserMgnTV_New::BitBtn1Click);
    ckbShowAll = new QCheckBox(QStringLiteral("全部员工"), tabOperaor);
    ckbShowAll->setToolTip(QStringLiteral("选择显示全部员工信息，不选则只显示当前部门员工"));
    // clicked is emitted for the user's action only, not for setChecked, so tv1Change can clear
    // the box without causing a second load.
    connect(ckbShowAll, &QCheckBox::clicked, this, &TFrmUserMgnTV_New::ckbShowAllClick);
    navBar->addSpacing(16);
    navBar->addWidget(BitBtn1);
    navBar->addWidget(ckbShowAll);
    navBar->addStretch(1);
    opLayout->addLayout(navBar);

    auto* opSplit = new QSplitter(Qt::Horizontal, tabOperaor);
    opLayout->addWidget(opSplit, 1);
    // The grid belongs to the base form; adding it to this splitter moves it onto the operators
    // page.
    Grid1 = grid();
    opSplit->addWidget(Grid1);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setToolTip(QStringLiteral("可双击鼠标，然后拖动员工到另一部门"));
    setColumns({
        ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编码")),
        ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("登陆名称")),
        ui::GridColumn::choice(QStringLiteral("BUSINESS_TYPE"), QStringLiteral("岗位类别"), TUserAdmin::BusinessTypes()),
        ui::GridColumn::choice(QStringLiteral("IsOperator"), QStringLiteral("可否登陆系统"), ui::YesNoChoices()),
        ui::GridColumn::choice(QStringLiteral("AllowWebLogin"), QStringLiteral("外网登陆"), ui::YesNoChoices()),
        ui::GridColumn::date(QStringLiteral("StopWebLoginDate"), QStringLiteral("外网登陆截止日期")),
        ui::GridColumn::text(QStringLiteral("ID"), QStringLiteral("人员ID")),
    });
    detailModel_ = gridModel();
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setDragDropMode(QAbstractItemView::DragOnly);
    Grid1->setDragEnabled(false); // armed by a double click
    connect(Grid1, &QTableView::doubleClicked, this, &TFrmUserMgnTV_New::Grid1DblClick);
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // The selection is being moved by the code itself, either back to a refused row or
                // during a reload, and whoever set the flag takes care of the inspector.
                if (reverting_)
                    return;
                // The signal carries rows of the view, which need not match the data set's order,
                // so the row being left is translated before the rule is checked.
                const int left = previous.isValid() ? Grid1->sourceRow(previous.row()) : -1;
                if (left >= 0 && previous.row() != current.row() && !admin_->CanLeaveOperator(left)) {
                    // The selection has already moved when this signal arrives, so a refusal has
                    // to move it back. The inspector was not rebound and still shows the row the
                    // user must complete.
                    reverting_ = true;
                    Grid1->setCurrentSourceRow(left);
                    reverting_ = false;
                    return;
                }
                ShowOperatorRow();
            });

    auto* inspScroll = new QScrollArea(opSplit);
    inspScroll->setWidgetResizable(true);
    inspScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inspDetail = new ui::RowInspector;
    inspDetail->setObjectName(QStringLiteral("inspDetail"));
    inspDetail->setToolTip(QStringLiteral("要设置是否可登陆TarnERP,是否可以外网登陆，缺省都是不能的！"));
    inspDetail->setRows({
        ui::InspectorRow::text(QStringLiteral("NAME"), QStringLiteral("登陆名称"), true),
        ui::InspectorRow::text(QStringLiteral("CODE"), QStringLiteral("编码"), true),
        ui::InspectorRow::choice(QStringLiteral("IsOperator"), QStringLiteral("操作Tarn系统"), ui::YesNoChoices()),
        ui::InspectorRow::choice(QStringLiteral("AllowWebLogin"), QStringLiteral("允许外网登陆"), ui::YesNoChoices()),
        ui::InspectorRow::date(QStringLiteral("StopWebLoginDate"), QStringLiteral("外网使用截止日期")),
        ui::InspectorRow::text(QStringLiteral("English_NAME"), QStringLiteral("实际姓名")),
        ui::InspectorRow::choice(QStringLiteral("SEX_TYPE"), QStringLiteral("性别"),
                                 {{QStringLiteral("M"), QStringLiteral("男")}, {QStringLiteral("F"), QStringLiteral("女")}}),
        ui::InspectorRow::text(QStringLiteral("POSITION"), QStringLiteral("职位")),
        ui::InspectorRow::text(QStringLiteral("TELEPHONE"), QStringLiteral("办公电话")),
        ui::InspectorRow::text(QStringLiteral("HOME_PHONE"), QStringLiteral("家庭电话")),
        ui::InspectorRow::text(QStringLiteral("MOBIL_PHONE"), QStringLiteral("移动电话")),
        ui::InspectorRow::text(QStringLiteral("EMAIL"), QStringLiteral("电子邮件")),
        ui::InspectorRow::choice(QStringLiteral("BUSINESS_TYPE"), QStringLiteral("岗位类别"), TUserAdmin::BusinessTypes()),
        ui::InspectorRow::text(QStringLiteral("VenOrCusCODE"), QStringLiteral("客户或供商编码")),
        ui::InspectorRow::choice(QStringLiteral("USE_FLAG"), QStringLiteral("是否有效"),
                                 {{QStringLiteral("Y"), QStringLiteral("Y")}, {QStringLiteral("N"), QStringLiteral("N")}}),
        ui::InspectorRow::date(QStringLiteral("END_DATE"), QStringLiteral("失效日期")),
        ui::InspectorRow::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明")),
        ui::InspectorRow::integer(QStringLiteral("IPPort"), QStringLiteral("内部即时通信端口")),
    });
    inspScroll->setWidget(inspDetail);
    // The horizontal scroll bar is switched off, so the area must be wide enough for the inspector
    // and the vertical scroll bar together; otherwise its right edge would be cut off.
    inspScroll->setMinimumWidth(inspDetail->minimumSizeHint().width()
                                + inspScroll->verticalScrollBar()->sizeHint().width() + 4);
    inspDetail->setSavedAtOnce(true);
    connect(inspDetail, &ui::RowInspector::edited, this, [this] {
        // Every saved operator row is written at once.
        WriteOperators();
        // The inspector writes to the data set directly, not through the grid's model, so the
        // model has to announce the change. The whole row is named because any of its columns may
        // show the edited field.
        detailModel_->dataChanged(detailModel_->index(CurrentOperatorRow(), 0),
                                  detailModel_->index(CurrentOperatorRow(), detailModel_->columnCount() - 1));
    });
    opSplit->setStretchFactor(0, 3);
    opSplit->setStretchFactor(1, 2);
    pages->addTab(tabOperaor, QStringLiteral("操作员信息"));
}

void TFrmUserMgnTV_New::FormCreate()
{
    // The edit right is read once and kept; ApplyEditRight and the click handlers go by this copy
    // for the life of the window.
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    guarded([this] {
        // This comes before the roots are read, so that a department it creates is already among
        // them.
        admin_->EnsureFirstDept();
        treeModel()->loadRoots();
        admin_->LoadFunctions();
        menuModel_->reload();
        if (admin_->Functions().rowCount() > 0)
            gridMenu->setCurrentSourceRow(0, 0);
    });
    guarded([this] { inspDept->setPickList(QStringLiteral("DEPT_PLACE"), admin_->DeptPlaces()); });
    guarded([this] {
        // No editor takes more characters than its column holds.
        db::ColumnFacts& facts = dm_.Data_01().columnFacts();
        inspDept->limitTo(facts, QStringLiteral("dept"));
        inspDetail->limitTo(facts, QStringLiteral("Detail"));
    });
    ApplyEditRight();
    pages->setCurrentWidget(tabDept);
    // Selecting the first node runs tv1Change, which loads that department's row, rights and
    // operators. It comes last because that needs the filled tree and the finished widgets.
    if (treeModel()->rowCount() > 0)
        tv1->setCurrentIndex(treeModel()->index(0, 0));
}

void TFrmUserMgnTV_New::ApplyEditRight()
{
    // Dragging in the tree follows the edit right in the base.
    tv1->setContextMenuPolicy(canEdit_ ? Qt::CustomContextMenu : Qt::NoContextMenu);
    // The export button is left out of this list: it changes nothing, so a viewer keeps it.
    for (QToolButton* b : {spbnAdd, spbnDel, spbnAddAll, spbnDelAll, btnEditAll, btnEditNo})
        b->setVisible(canEdit_);
    rightsModel_->setReadOnly(!canEdit_);
    gridRights->setReadOnly(!canEdit_);
    inspDept->setReadOnly(!canEdit_);
    inspDetail->setReadOnly(!canEdit_);
    // A viewer changes no operator either.
    for (int i = 4; i < navigator.size(); ++i)
        navigator[i]->setVisible(canEdit_);
    BitBtn1->setVisible(canEdit_);
}

void TFrmUserMgnTV_New::whenClosing()
{
    // The close rule wrote the inspectors' fields first (saved through their edited signal; a
    // refused one kept the window open, said).
    WriteOperators();
    // The rights are saved even if the operators could not be written; WriteOperators shows a
    // database error itself and does not pass it on.
    guarded([this] { admin_->SaveRights(); });
}

// --- Department tree -------------------------------------------------------------------------

int TFrmUserMgnTV_New::CurrentDeptID() const
{
    // With no current node the empty key converts to 0, so callers pass department 0 on to
    // TUserAdmin.
    return currentNode().toInt();
}

QString TFrmUserMgnTV_New::CurrentNodeText() const
{
    const QModelIndex index = tv1->currentIndex();
    return index.isValid() ? index.data().toString() : QString();
}

QModelIndex TFrmUserMgnTV_New::FindDeptNode(int deptId) const
{
    return treeModel()->find(deptId);
}

bool TFrmUserMgnTV_New::SelectDept(int deptId)
{
    return selectNode(deptId);
}

void TFrmUserMgnTV_New::currentNodeChanged(const QModelIndex& current, const QModelIndex& previous)
{
    tv1Change(current, previous);
}

// Moves the whole window to another department. The operator being left is checked first, as it
// can veto the change; after that come the rights, the department row, the operators and finally
// the children of the node.
void TFrmUserMgnTV_New::tv1Change(const QModelIndex& current, const QModelIndex& previous)
{
    // This is the nested call caused by putting the selection back below; the previous department
    // is still loaded, so there is nothing to do.
    if (reverting_)
        return;
    // The customer/vendor rule of the operator row being left holds the selection.
    if (previous.isValid() && current != previous && !LeaveOperatorRow()) {
        reverting_ = true;
        tv1->setCurrentIndex(previous);
        reverting_ = false;
        return;
    }
    if (!current.isValid())
        return;
    const int deptId = treeModel()->keyOf(current).toInt();
    guarded([&] {
        // LoadRights below refills the same data set, so unsaved rights of the department being
        // left would be lost without this call.
        admin_->SaveRights();
        admin_->LoadDeptRow(deptId);
        // The inspector is bound after the load, to row 0, where the chosen department's record
        // stands.
        inspDept->bind(&admin_->DeptRow(), 0);
        admin_->LoadRights(deptId);
        ReloadRights();
    });
    // If the pending operators cannot be written, the old list stays in the grid with its edits
    // instead of being replaced. Otherwise the new department starts with its own operators only,
    // whatever the box showed before.
    if (WriteOperators()) {
        ckbShowAll->setChecked(false);
        guarded([&] { admin_->LoadOperators(deptId, false); });
        ReloadOperators();
    }
    loadNodeChildren(current);
}

void TFrmUserMgnTV_New::GInsertClick()
{
    guarded([this] {
        const auto node = admin_->AddDept(CurrentDeptID(), false);
        if (!node)
            return;
        // A sibling is added under the current node's parent. For a top-level department that
        // parent is an invalid index, which in Qt's models stands for the root.
        treeModel()->appendNode(tv1->currentIndex().parent(), {node->id, node->Text()}, true);
    });
}

void TFrmUserMgnTV_New::GChangeClick()
{
    guarded([this] {
        const auto node = admin_->AddDept(CurrentDeptID(), true);
        if (!node)
            return;
        const QModelIndex current = tv1->currentIndex();
        // A node whose children were not read yet must not be given just the new one, since the
        // existing children would then be missing beside it; reading them all from the database
        // includes the new department.
        if (!treeModel()->isLoaded(current))
            treeModel()->loadChildren(current); // reads the new one with the others
        else
            treeModel()->appendNode(current, {node->id, node->Text()}, true);
        tv1->expand(current);
    });
}

void TFrmUserMgnTV_New::DdeleteClick()
{
    guarded([this] {
        // The index is taken before the deletion, and the node goes only after DeleteDept
        // succeeded, so a refused deletion leaves the tree as it was.
        const QModelIndex current = tv1->currentIndex();
        if (!admin_->DeleteDept(CurrentDeptID()))
            return;
        treeModel()->removeNode(current);
    });
}

void TFrmUserMgnTV_New::tv1DragDrop(const QModelIndex& target, const QMimeData* mime)
{
    if (!canEdit_ || !target.isValid() || !mime)
        return;
    handleDrop(target, mime);
    // A double click arms dragging for one drop. It is disarmed even when the move was refused, so
    // the next drag needs another double click; dropping a department leaves the grid's state
    // alone.
    if (mime->hasFormat(QLatin1String(OperatorMimeType)))
        Grid1->setDragEnabled(false);
}

void TFrmUserMgnTV_New::reloadRows()
{
    // The data set is filled first and the grid's model reloaded from it afterwards; in the
    // reverse order the grid would show the previous rows.
    guarded([this] { admin_->LoadOperators(CurrentDeptID(), ckbShowAll->isChecked()); });
    ReloadOperators();
}

void TFrmUserMgnTV_New::edtcodeExit()
{
    const QModelIndex current = tv1->currentIndex();
    db::DataSet& row = admin_->DeptRow();
    if (!current.isValid() || row.rowCount() == 0)
        return;
    // CODE "03" and NAME "Sales" give the node text "03_Sales".
    treeModel()->setText(current, row.value(0, QStringLiteral("CODE")).toString().trimmed() + QLatin1Char('_')
                                      + row.value(0, QStringLiteral("NAME")).toString().trimmed());
}

void TFrmUserMgnTV_New::cdsDeptAfterPost()
{
    guarded([this] { admin_->SaveDeptRow(); });
    // The refresh follows the save, so the inspector shows the row as the save left it.
    inspDept->refresh();
}

// --- Operators -------------------------------------------------------------------------------

int TFrmUserMgnTV_New::CurrentOperatorRow() const
{
    const int row = Grid1->currentSourceRow();
    // The grid may still name a row from before a reload, so the row is checked against the data
    // set's present size. With 3 rows, row 5 gives -1, and a -1 from the grid stays -1.
    return row < admin_->Operators().rowCount() ? row : -1;
}

bool TFrmUserMgnTV_New::SelectOperatorRow(int row)
{
    if (row < 0 || row >= admin_->Operators().rowCount())
        return false;
    Grid1->setCurrentSourceRow(row, 0);
    // The change of row can be undone by the rule for leaving an operator, which runs inside the
    // call above. Comparing afterwards tells whether the selection really arrived.
    return CurrentOperatorRow() == row;
}

bool TFrmUserMgnTV_New::LeaveOperatorRow()
{
    return admin_->CanLeaveOperator(CurrentOperatorRow());
}

bool TFrmUserMgnTV_New::WriteOperators()
{
    bool ok = true;
    // The error is caught here because callers need the outcome: they go on to reload, insert or
    // delete only after true. A false from SaveOperators itself is passed on with no message from
    // this method.
    try {
        ok = admin_->SaveOperators();
    } catch (const db::DbError& e) {
        ok = false;
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
    }
    return ok;
}

void TFrmUserMgnTV_New::ShowOperatorRow()
{
    // Without a current operator the row is -1, which leaves the inspector with no row to show.
    inspDetail->bind(&admin_->Operators(), CurrentOperatorRow());
}

void TFrmUserMgnTV_New::ReloadOperators(int selectId)
{
    reverting_ = true; // a reload leaves no row to check
    detailModel_->reload();
    // A positive selectId asks for that operator; otherwise the first row is taken, or none when
    // the list is empty. A negative result leaves the selection as the reload made it.
    const int row = selectId > 0 ? admin_->OperatorRowOf(selectId) : (admin_->Operators().rowCount() > 0 ? 0 : -1);
    if (row >= 0)
        Grid1->setCurrentSourceRow(row, 0);
    reverting_ = false;
    // The selection handler returned early while reverting_ was set, so the inspector has to be
    // bound here.
    ShowOperatorRow();
}

void TFrmUserMgnTV_New::InsertOperatorClick()
{
    // The current operator must pass the leaving rule and be written before the reload below
    // replaces the rows. The checks run from left to right, so nothing is written when the rule
    // refuses.
    if (!canEdit_ || !LeaveOperatorRow() || !WriteOperators())
        return;
    guarded([this] {
        const int id = admin_->InsertOperator(CurrentDeptID());
        if (id <= 0)
            return;
        // The new operator is picked up by reading the list again with the box's present setting,
        // and is then selected by its id because its position is not known beforehand.
        admin_->LoadOperators(CurrentDeptID(), ckbShowAll->isChecked());
        ReloadOperators(id);
    });
}

void TFrmUserMgnTV_New::DeleteOperatorClick()
{
    const int row = CurrentOperatorRow();
    if (!canEdit_ || row < 0 || !WriteOperators())
        return;
    // DeleteOperator works on the row number taken above, so no reload may come between the two.
    // The grid is refreshed only when something was deleted.
    guarded([&] {
        if (admin_->DeleteOperator(row))
            ReloadOperators();
    });
}

void TFrmUserMgnTV_New::PostOperatorClick()
{
    WriteOperators();
}

void TFrmUserMgnTV_New::Grid1DblClick()
{
    // Without the edit right a double click leaves dragging off. Once armed, it stays so until an
    // operator is dropped on a department in the tree.
    Grid1->setDragEnabled(canEdit_);
}

void TFrmUserMgnTV_New::ckbShowAllClick()
{
    // The load below replaces the operator rows, so pending edits have to be written first.
    if (!WriteOperators())
        return;
    guarded([this] { admin_->LoadOperators(CurrentDeptID(), ckbShowAll->isChecked()); });
    ReloadOperators();
}

void TFrmUserMgnTV_New::BitBtn1Click()
{
    const int row = CurrentOperatorRow();
    if (!canEdit_ || row < 0 || !WriteOperators())
        return;
    // The operator is remembered by ID, not by row, because the reload after the password change
    // may put the same person on a different row.
    const int id = admin_->Operators().value(row, QStringLiteral("ID")).toInt();
    guarded([&] {
        if (admin_->ResetPassword(id, CurrentNodeText())) {
            admin_->LoadOperators(CurrentDeptID(), ckbShowAll->isChecked());
            ReloadOperators(id);
        }
    });
}

// --- Rights ----------------------------------------------------------------------------------

void TFrmUserMgnTV_New::ReloadRights(const QString& selectWorkNum)
{
    // The model is reloaded before the row is selected, since the row number from RightsRowOf
    // refers to the newly loaded rights. With no code given, no row is chosen here.
    rightsModel_->reload();
    const int row = selectWorkNum.isEmpty() ? -1 : admin_->RightsRowOf(selectWorkNum);
    if (row >= 0)
        gridRights->setCurrentSourceRow(row, 0);
}

void TFrmUserMgnTV_New::spbnAddClick()
{
    const int deptId = CurrentDeptID();
    guarded([&] {
        const int row = gridMenu->currentSourceRow();
        // The function's code is kept so that the right just added can be found by it in the upper
        // grid after the reload. With no function selected it is empty, and AddRight receives -1
        // as the row.
        const QString bh = row >= 0 ? admin_->Functions().value(row, QStringLiteral("bh")).toString() : QString();
        // Edits in the rights grid are written before LoadRights reads the department's rights
        // again over them.
        admin_->SaveRights();
        const int next = admin_->AddRight(deptId, row, CurrentNodeText());
        admin_->LoadRights(deptId);
        ReloadRights(bh);
        // AddRight returns the function row to go to next, or a negative number to stay, so
        // repeated clicks can work through the list.
        if (next >= 0)
            gridMenu->setCurrentSourceRow(next, 0);
    });
}

void TFrmUserMgnTV_New::spbnDelClick()
{
    guarded([this] {
        const int row = gridRights->currentSourceRow();
        admin_->SaveRights();
        // The code of the row is not kept, because the right it named is gone; the reload
        // therefore selects nothing in particular.
        if (admin_->RemoveRight(CurrentDeptID(), row, CurrentNodeText()))
            ReloadRights();
    });
}

void TFrmUserMgnTV_New::spbnAddAllClick()
{
    guarded([this] {
        if (admin_->GrantAllFunctions(CurrentDeptID(), CurrentNodeText()))
            ReloadRights();
    });
}

void TFrmUserMgnTV_New::spbnDelAllClick()
{
    guarded([this] {
        if (admin_->DeleteAllRights(CurrentDeptID(), CurrentNodeText()))
            ReloadRights();
    });
}

void TFrmUserMgnTV_New::btnEditAllClick()
{
    guarded([this] {
        // Single edits still pending are written before the rights of the whole department are
        // changed, so that they do not overwrite the result later.
        admin_->SaveRights();
        if (admin_->SetEditRights(CurrentDeptID(), CurrentNodeText()))
            ReloadRights();
    });
}

void TFrmUserMgnTV_New::btnEditNoClick()
{
    guarded([this] {
        admin_->SaveRights();
        if (admin_->ClearEditRights(CurrentDeptID(), CurrentNodeText()))
            ReloadRights();
    });
}

void TFrmUserMgnTV_New::btnOutAllClick()
{
    // This exports the list of all functions, not the department's rights. The empty title makes
    // ExportGrid use its default caption for the file dialog.
    ExportGrid(dm_, exporter_, *menuModel_, {});
}

// --- Factory ---------------------------------------------------------------------------------

QWidget* CreateUserManagerForm(TdmUpdata& dm, QWidget* parent, GridExportHandler exporter)
{
    auto* form = new TFrmUserMgnTV_New(dm, parent, std::move(exporter));
    // The flag makes the form a window of its own even when a parent is given; without it the form
    // would be embedded in the parent.
    form->setWindowFlag(Qt::Window);
    // The window deletes itself when it is closed, so a caller must not delete it again or use the
    // pointer after that.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->resize(1100, 680);
    // Centring uses the window's current size, so it has to follow the resize.
    CentreOnScreen(*form);
    return form;
}

void CentreOnScreen(QWidget& window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The available area leaves out space taken by task bars. With 1920 x 1040 available at
        // (0, 0) and a frame of 1100 x 680, the top left corner lands at (410, 180).
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

} // namespace tarn
