/*
 * Shows what operators did in three tabs: operators with their sessions and operations, operations
 * found by key text, and stock movements by item and location. TUserAudit loads the data and the
 * form only passes inputs and selections to it. On the first tab a change of row cascades: the
 * operator's row loads the sessions, and the session's row loads the operations. When a list comes
 * back empty the next handler is called directly, so the lists below it are refreshed as well. The
 * constructor builds and connects everything before FormCreate starts the first load.
 */
#include "shell/TfrmUserAudit.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shell/TUserAudit.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>

namespace tarn {

namespace {

// Puts a read-only model over a plain data set. The model belongs to parent and only points at the
// set, so after each load the form calls reload() to bring the new rows into view.
ui::DataSetModel* Model(db::DataSet& dataSet, QList<ui::GridColumn> columns, QObject* parent)
{
    auto* model = new ui::DataSetModel(parent);
    model->setDataSet(&dataSet);
    model->setColumns(std::move(columns));
    model->setReadOnly(true);
    return model;
}

} // namespace

// A read-only list of the form: one row at a time, its layout kept per operator.
ui::GridView* TfrmUserAudit::Grid(QAbstractItemModel* model, QWidget* parent, const QString& name)
{
    // The name is set before keepLayout so that the grid already carries it when its layout is
    // registered.
    auto* grid = new ui::GridView(parent);
    grid->setObjectName(name);
    grid->setSourceModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setReadOnly(true);
    keepLayout(*grid);
    return grid;
}

// audit_ is created in the initialiser list because the body builds models and columns directly on
// its data sets.
TfrmUserAudit::TfrmUserAudit(TdmUpdata& dm, QWidget* parent, GridExportHandler exporter)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), audit_(std::make_unique<TUserAudit>(dm)),
      exporter_(std::move(exporter))
{
    using ui::GridColumn;
    setObjectName(QStringLiteral("frmUserAudit"));
    setWindowTitle(QStringLiteral("用户操作审计"));
    pages = new QTabWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(pages, 1);

    // Operator activity.
    auto* activity = new QWidget;
    auto* actLayout = new QVBoxLayout(activity);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("数据保留："), activity));
    spnMonths = new QSpinBox(activity);
    // The range is set before the value, since QSpinBox clamps a value to the range in force at
    // that moment. The form starts at the shortest retention allowed.
    spnMonths->setRange(TUserAudit::MinRetentionMonths, TUserAudit::MaxRetentionMonths);
    spnMonths->setValue(TUserAudit::MinRetentionMonths);
    spnMonths->findChild<QLineEdit*>()->setReadOnly(true); // changed with the arrows only
    bar->addWidget(spnMonths);
    bar->addWidget(new QLabel(QStringLiteral("个月"), activity));
    btnDelete = new QPushButton(QStringLiteral("删除过期记录"), activity);
    btnSave = new QPushButton(QStringLiteral("另存"), activity);
    BitBtn1 = new QPushButton(QStringLiteral("本机操作记录"), activity);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), activity);
    bar->addWidget(btnDelete);
    bar->addStretch(1);
    bar->addWidget(btnSave);
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    actLayout->addLayout(bar);

    // Operators and operations are plain data sets and need a model around them; Sessions(),
    // Found() and Moves() are models already and only take their columns.
    userModel_ = Model(audit_->Operators(),
                       {GridColumn::text(QStringLiteral("USER_ID"), QStringLiteral("ID")),
                        GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编码")),
                        GridColumn::text(QStringLiteral("USER_NAME"), QStringLiteral("用户名称")),
                        GridColumn::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最近登录"))},
                       this);
    // The session's ID is not a column here, yet cdsLogM2AfterScroll reads it by name to load the
    // operations, so the query has to keep delivering it.
    audit_->Sessions().setColumns({GridColumn::text(QStringLiteral("USER_NAME"), QStringLiteral("用户名称")),
                                   GridColumn::dateTime(QStringLiteral("START_TIME"), QStringLiteral("开始时间")),
                                   GridColumn::dateTime(QStringLiteral("END_TIME"), QStringLiteral("结束时间")),
                                   GridColumn::text(QStringLiteral("WebLogin"), QStringLiteral("外网登录")),
                                   GridColumn::text(QStringLiteral("MACAddress"), QStringLiteral("计算机MAC")),
                                   GridColumn::text(QStringLiteral("COMPUTER_NAME"), QStringLiteral("计算机名"))});
    operationModel_ = Model(audit_->Operations(),
                            {GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("操作说明")),
                             GridColumn::dateTime(QStringLiteral("OP_TIME"), QStringLiteral("时间"))},
                            this);
    // Two nested splitters: operators on the left, and on the right the sessions above the
    // operations of the selected session.
    auto* split = new QSplitter(Qt::Horizontal, activity);
    Grid1 = Grid(userModel_, split, QStringLiteral("Grid1"));
    Grid1->setToolTip(QStringLiteral("可双击列标题刷新"));
    auto* right = new QSplitter(Qt::Vertical, split);
    gridLogM = Grid(&audit_->Sessions(), right, QStringLiteral("gridLogM"));
    gridLogD = Grid(operationModel_, right, QStringLiteral("gridLogD"));
    // Extra width is shared about 2 to 5: of 70 more pixels, roughly 20 go to the operators and 50
    // to the right side.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 5);
    // The two sizes add up to 1000, the width CreateUserAuditForm gives the window; QSplitter
    // scales them in proportion when the real width differs.
    split->setSizes({380, 620}); // the operators' last login shown whole
    actLayout->addWidget(split, 1);
    pages->addTab(activity, QStringLiteral("人员操作内容"));

    // Operations by key text.
    auto* byKey = new QWidget;
    auto* keyLayout = new QVBoxLayout(byKey);
    auto* keyBar = new QHBoxLayout;
    edtKey = new QLineEdit(byKey);
    btnFindItem = new QPushButton(QStringLiteral("查询"), byKey);
    keyBar->addWidget(edtKey, 1);
    keyBar->addWidget(btnFindItem);
    keyLayout->addLayout(keyBar);
    audit_->Found().setColumns({GridColumn::text(QStringLiteral("USER_NAME"), QStringLiteral("操作者")),
                                GridColumn::dateTime(QStringLiteral("START_TIME"), QStringLiteral("进入系统")),
                                GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("操作内容")),
                                GridColumn::text(QStringLiteral("COMPUTER_NAME"), QStringLiteral("所在计算机")),
                                GridColumn::dateTime(QStringLiteral("END_TIME"), QStringLiteral("离开系统"))});
    gridFound = Grid(&audit_->Found(), byKey, QStringLiteral("gridFound"));
    keyLayout->addWidget(gridFound, 1);
    pages->addTab(byKey, QStringLiteral("物料操作相关查询"));

    // Stock movements.
    auto* moves = new QWidget;
    moves->setToolTip(QStringLiteral("查询内容不含盘点及移库,仅供参考！"));
    auto* movesLayout = new QVBoxLayout(moves);
    auto* movesBar = new QHBoxLayout;
    edtItem = new QLineEdit(moves);
    edtLoc = new QLineEdit(moves);
    btnFindLoc = new QPushButton(QStringLiteral("查询"), moves);
    movesBar->addWidget(new QLabel(QStringLiteral("物料编码"), moves));
    movesBar->addWidget(edtItem, 1);
    movesBar->addWidget(new QLabel(QStringLiteral("库位"), moves));
    movesBar->addWidget(edtLoc, 1);
    movesBar->addWidget(btnFindLoc);
    movesLayout->addLayout(movesBar);
    audit_->Moves().setColumns({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                               GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
                               GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("出入库时间")),
                               GridColumn::text(QStringLiteral("OPERATE_TYPE"), QStringLiteral("出入类型")),
                               GridColumn::choice(QStringLiteral("Transaction_type"), QStringLiteral("方向"),
                                                  {{QStringLiteral("I"), QStringLiteral("入")},
                                                   {QStringLiteral("O"), QStringLiteral("出")}}),
                               GridColumn::text(QStringLiteral("Trans_QUANTITY"), QStringLiteral("出入数量")),
                               GridColumn::text(QStringLiteral("Qty_LotCanUse"), QStringLiteral("出库时库位数量")),
                               GridColumn::text(QStringLiteral("IN_curCanUse"), QStringLiteral("批可用数量(当前)")),
                               GridColumn::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("类型名称")),
                               GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("文档号")),
                               GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("库存操作号")),
                               GridColumn::text(QStringLiteral("id"), QStringLiteral("行id")),
                               GridColumn::text(QStringLiteral("doc_ID"), QStringLiteral("文档id"))});
    gridMoves = Grid(&audit_->Moves(), moves, QStringLiteral("gridMoves"));
    movesLayout->addWidget(gridMoves, 1);
    pages->addTab(moves, QStringLiteral("物料出入库查询"));

    // A view gets a new selection model whenever its model is set, so these two connections must
    // follow Grid(). Giving a grid another model later would lose them without any error.
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmUserAudit::cdsUserAllAfterScroll);
    connect(gridLogM->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmUserAudit::cdsLogM2AfterScroll);
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmUserAudit::Grid1TitleButtonClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmUserAudit::btnSaveClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmUserAudit::btnDeleteClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmUserAudit::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmUserAudit::BitBtn2Click);
    connect(btnFindItem, &QPushButton::clicked, this, &TfrmUserAudit::btnFindItemClick);
    connect(edtKey, &QLineEdit::returnPressed, this, &TfrmUserAudit::btnFindItemClick);
    connect(btnFindLoc, &QPushButton::clicked, this, &TfrmUserAudit::btnFindLocClick);
    // Last on purpose: the first load selects a row, and the cascade to sessions and operations
    // runs through the connections made above.
    FormCreate();
}

TfrmUserAudit::~TfrmUserAudit() = default;

void TfrmUserAudit::FormCreate()
{
    // Purging needs both the advanced and the edit right of the function.
    const bool mayPurge = dm_.GlobalParams().GetCanAdd() && dm_.GlobalParams().GetCanEdit();
    // Without both rights the purge controls are hidden rather than greyed out; the lists stay
    // usable.
    btnDelete->setVisible(mayPurge);
    spnMonths->setVisible(mayPurge);
    Grid1TitleButtonClick();
}

// Reloads the operators and starts the cascade from the top. It serves the first load, a click on
// a column title and the refresh after a purge, and each time the selection returns to the first
// row.
void TfrmUserAudit::Grid1TitleButtonClick()
{
    guarded([this] { audit_->LoadOperators(); });
    userModel_->reload();
    // With at least one operator, making row 0 current fires currentRowChanged, which loads that
    // operator's sessions. With none there is no row to select, so the handler is called directly
    // and the lower lists do not keep the rows of an earlier operator.
    if (userModel_->rowCount() > 0)
        Grid1->setCurrentIndex(Grid1->model()->index(0, 0)); // the first row shown
    else
        cdsUserAllAfterScroll();
}

void TfrmUserAudit::cdsUserAllAfterScroll()
{
    // The data set is indexed with the source row, not the row of the view's own model. With
    // nothing selected the row is negative and user id 0 is passed, so the session load still
    // runs.
    const int row = Grid1->currentSourceRow();
    const int userId = row < 0 ? 0 : audit_->Operators().value(row, QStringLiteral("USER_ID")).toInt();
    guarded([&] { audit_->LoadSessions(userId); });
    // Same pattern one level down: selecting the first session triggers the load of its
    // operations, and an empty session list calls the handler itself.
    if (audit_->Sessions().rowCount() > 0)
        gridLogM->setCurrentIndex(gridLogM->model()->index(0, 0));
    else
        cdsLogM2AfterScroll();
}

void TfrmUserAudit::cdsLogM2AfterScroll()
{
    // No selected session gives login id 0, as with the operators above.
    const int row = gridLogM->currentSourceRow();
    const int loginId = row < 0 ? 0 : audit_->Sessions().value(row, QStringLiteral("ID")).toInt();
    guarded([&] { audit_->LoadOperations(loginId); });
    // The operations sit in a plain data set, so the model must be told to read it again; the
    // sessions need no such call.
    operationModel_->reload();
}

void TfrmUserAudit::btnSaveClick()
{
    // Exports the operations of the selected session, not the session list. The title is built
    // from the operator's name and the session's row; with no operator selected the name is empty,
    // and with no session selected the row is passed on as it is.
    const int userRow = Grid1->currentSourceRow();
    const QString name = userRow < 0 ? QString() : audit_->Operators().value(userRow, QStringLiteral("USER_NAME")).toString();
    ExportGrid(dm_, exporter_, *operationModel_, audit_->SessionExportTitle(name, gridLogM->currentSourceRow()));
}

void TfrmUserAudit::btnDeleteClick()
{
    // The lists are reloaded only when Purge reports true; otherwise rows and selection stay as
    // they were. The spin box keeps the months between MinRetentionMonths and MaxRetentionMonths.
    if (audit_->Purge(spnMonths->value()))
        Grid1TitleButtonClick();
}

void TfrmUserAudit::BitBtn1Click()
{
    dm_.OpenLocalLog();
}

void TfrmUserAudit::btnFindItemClick()
{
    // The key goes on exactly as typed, from the button or from Return in the field.
    guarded([this] { audit_->FindOperations(edtKey->text()); });
}

void TfrmUserAudit::btnFindLocClick()
{
    // Both fields are passed as typed and either may be empty.
    guarded([this] { audit_->FindStockMoves(edtItem->text(), edtLoc->text()); });
}

void TfrmUserAudit::BitBtn2Click()
{
    close();
}

// Returns the form without showing it, so the caller has to call show(). Closing it, also through
// the exit button, deletes it; a caller that keeps the pointer should hold it in a QPointer.
QWidget* CreateUserAuditForm(TdmUpdata& dm, QWidget* parent, GridExportHandler exporter)
{
    auto* form = new TfrmUserAudit(dm, parent, std::move(exporter));
    // With a parent but without this flag the form would be drawn inside the parent instead of as
    // a window of its own.
    form->setWindowFlag(Qt::Window);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->resize(1000, 640);
    return form;
}

} // namespace tarn
