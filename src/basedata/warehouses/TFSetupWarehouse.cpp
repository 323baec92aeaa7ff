/*
 * Builds the four linked grids for warehouses, areas, locations and operators, and passes what the
 * user does on to data_, which holds the rows and the current warehouse and area. Moving in the
 * warehouse or area grid calls SelectWarehouse or SelectArea and then Reload, which refreshes the
 * lists below; loading_ keeps the selection signals of that refresh from starting another round.
 * Edited rows are posted one by one through rowEdited. Closing runs the same save as the button
 * and uses saved_ to learn whether it went through. A small dialog takes the end number for an
 * area's numbered locations and leaves the inserting to data_.
 */
#include "basedata/warehouses/TFSetupWarehouse.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::basedata {

namespace {

const QString WarehouseFormSection = QString::fromLatin1(TFSetupWarehouseData::Section);

// Puts a title line with its buttons above a grid. The grid and buttons arrive as children of the
// form; when the layouts are joined Qt makes them children of box, so the splitter moves and sizes
// them together.
QWidget* WarehouseTitledGrid(const QString& title, QWidget* grid, std::initializer_list<QToolButton*> buttons, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(title, box));
    top->addStretch();
    for (QToolButton* b : buttons)
        top->addWidget(b);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(grid);
    return box;
}

} // namespace

// --- TfrmWareHouse_CreateLoc ---------------------------------------------------------------------

TfrmWareHouse_CreateLoc::TfrmWareHouse_CreateLoc(TFSetupWarehouseData& data, QWidget* parent)
    : TfdForm(parent), data_(data)
{
    setObjectName(QStringLiteral("frmWareHouse_CreateLoc"));
    setWindowTitle(QStringLiteral("自动建立库位信息"));
    edtStart = new QLineEdit(QStringLiteral("001"), this);
    edtStart->setObjectName(QStringLiteral("edtStart"));
    edtStart->setReadOnly(true); // numbering always starts at 1
    // The length of this text matters as well as its value, since CreateAreaLocations pads to it:
    // "100" gives 001 to 100, while "0100" gives 0001 to 0100.
    edtEnd = new QLineEdit(QStringLiteral("100"), this);
    edtEnd->setObjectName(QStringLiteral("edtEnd"));
    // A size of 0 means the column length is not known, and no limit is set. Qt cuts text that is
    // already too long, so a limit of 2 turns the preset "100" into "10".
    if (const int size = data.EndTextSize(); size > 0)
        edtEnd->setMaxLength(size);
    btnCreate = new QPushButton(QStringLiteral("生成"), this);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("仓库：") + data.WarehouseCode(), this), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("库区：") + data.AreaCode(), this), 0, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("库位范围：从     "), this), 1, 0);
    grid->addWidget(edtStart, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("至："), this), 1, 2);
    grid->addWidget(edtEnd, 1, 3);
    grid->addWidget(btnCreate, 2, 2);
    grid->addWidget(btnExit, 2, 3);
    // editingFinished comes on Return or when the field loses focus, so a number is not replaced
    // while it is half typed.
    connect(edtEnd, &QLineEdit::editingFinished, this, &TfrmWareHouse_CreateLoc::edtEndChange);
    connect(btnCreate, &QPushButton::clicked, this, &TfrmWareHouse_CreateLoc::btnCreateClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Replaces text that is no number, blank included, with "500". The field is set only when the text
// differs, which leaves the cursor alone otherwise.
void TfrmWareHouse_CreateLoc::edtEndChange()
{
    const QString checked = TFSetupWarehouseData::CheckedEndText(edtEnd->text());
    if (checked != edtEnd->text())
        edtEnd->setText(checked);
}

void TfrmWareHouse_CreateLoc::btnCreateClick()
{
    // Checked again because a click sent from code moves no focus, and editingFinished would then
    // not have run.
    edtEndChange();
    try {
        // A result of 0 means data_ refused or the user declined, so the dialog stays open for
        // another end number. A database error is shown and closes it.
        if (data_.CreateAreaLocations(edtEnd->text()) > 0)
            accept();
    } catch (const db::DbError& e) {
        data_.ShowFailure(e.message());
        reject();
    }
}

// --- TFSetupWarehouse -------------------------------------------------------------------------

TFSetupWarehouse::TFSetupWarehouse(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    // Set before the form can be used; replacing it later lets a caller answer the dialog without
    // exec.
    runDialog = [](TfrmWareHouse_CreateLoc& dialog) { dialog.exec(); };
    FormCreate();
}

TFSetupWarehouse::~TFSetupWarehouse() = default;

void TFSetupWarehouse::FormCreate()
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("仓库、库区及库位（货架）设置"));

    // Makes one grid with its model and stores the model in the member passed by reference. The
    // columns are set before limitTo, which applies the facts of the named table to them, and the
    // model is complete before the view receives it.
    auto grid = [this](const char* name, ui::DataSetModel*& model, db::DataSet& rows, const QString& table,
                       QList<ui::GridColumn> columns) {
        auto* view = new ui::GridView(this);
        view->setObjectName(QLatin1String(name));
        model = new ui::DataSetModel(this);
        model->setDataSet(&rows);
        model->setColumns(std::move(columns));
        model->limitTo(dm_.Data_01().columnFacts(), table);
        // Each edited row is written as it is edited (rowEdited below), so a close writes the cell typed.
        model->setWritesAtOnce(true);
        view->setSourceModel(model);
        view->setItemDelegate(new ui::DataSetDelegate(view));
        keepLayout(*view);
        return view;
    };
    using C = ui::GridColumn;
    QStringList places;
    // Read before the warehouse grid is made, because the choices are handed over with its
    // columns. If the read fails the list is left as it stands and the form still opens.
    guarded([&] { dm_.ListStdItems42(places); });
    QList<QPair<QString, QString>> placeChoices;
    for (const QString& p : places)
        placeChoices.append({p, p});
    gridWarehouse = grid("gridWarehouse", whModel_, data_.Warehouses(), QStringLiteral("inv_warehouse"),
                         {C::text(QStringLiteral("CODE"), QStringLiteral("分类代码"), true),
                          C::text(QStringLiteral("NAME"), QStringLiteral("分类名称"), true),
                          C::text(QStringLiteral("DESCRIPTION"), QStringLiteral("物料大类或仓库"), true),
                          C::choice(QStringLiteral("ADDRESS_Name"), QStringLiteral("仓库地点"), placeChoices, true),
                          C::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)});
    gridArea = grid("gridArea", areaModel_, data_.Areas(), QStringLiteral("inv_warehouse_AREA"),
                    {C::text(QStringLiteral("CODE"), QStringLiteral("小类编码"), true),
                     C::text(QStringLiteral("NAME"), QStringLiteral("物料小类名称"), true),
                     C::text(QStringLiteral("DESCRIPTION"), QStringLiteral("所属库区"), true),
                     C::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)});
    gridLocation = grid("gridLocation", locModel_, data_.Locations(), QStringLiteral("inv_warehouse_LOCATION"),
                        {C::text(QStringLiteral("CODE"), QStringLiteral("货位代码"), true),
                         C::text(QStringLiteral("NAME"), QStringLiteral("说明"), true),
                         C::text(QStringLiteral("DESCRIPTION"), QStringLiteral("货架描述"), true),
                         C::text(QStringLiteral("current_Number"), QStringLiteral("现有数量")),
                         C::text(QStringLiteral("Source_Input_num"), QStringLiteral("待检数量"))});
    // The code and name of an operator are filled in by SetOperator from the person chosen, not
    // typed here.
    gridOper = grid("gridOper", operModel_, data_.Operators(), QStringLiteral("inv_warehouse_Oper"),
                    {C::text(QStringLiteral("opCode"), QStringLiteral("员工编码")),
                     C::text(QStringLiteral("opName"), QStringLiteral("人员名称")),
                     C::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true)});

    // Makes a tool button whose click runs the action under guarded and then reloads all four
    // grids, even after a failure. The action is captured by value, since the parameter is gone by
    // the time the button is clicked.
    auto tool = [this](const char* name, const QString& text, const std::function<void()>& click) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        connect(b, &QToolButton::clicked, this, [this, click] {
            guarded(click);
            Reload();
        });
        return b;
    };
    btnAddWh = tool("btnAddWh", QStringLiteral("增加"), [this] { data_.AddWarehouse(); });
    btnDelWh = tool("btnDelWh", QStringLiteral("删除"), [this] {
        // The current warehouse and area are kept by data_, so those rows are asked of it.
        // Locations and operators have no such row there, and their buttons ask the grid.
        if (data_.CurrentWarehouse() >= 0)
            data_.DeleteWarehouse(data_.CurrentWarehouse());
    });
    btnAddArea = tool("btnAddArea", QStringLiteral("增加"), [this] { data_.AddArea(); });
    btnDelArea = tool("btnDelArea", QStringLiteral("删除"), [this] {
        if (data_.CurrentArea() >= 0)
            data_.DeleteArea(data_.CurrentArea());
    });
    btnAddLoc = tool("btnAddLoc", QStringLiteral("增加"), [this] { data_.AddLocation(); });
    btnDelLoc = tool("btnDelLoc", QStringLiteral("删除"), [this] {
        const int row = gridLocation->currentSourceRow();
        if (row >= 0)
            data_.DeleteLocation(row);
    });
    // The person is chosen before a row is added, so cancelling leaves nothing behind. The names
    // are listed in the row order of choices, which makes the chosen index a row number there:
    // index 2 is the id in row 2.
    btnAddOper = tool("btnAddOper", QStringLiteral("增加"), [this] {
        db::DataSet& choices = data_.OperatorChoices();
        QStringList names;
        for (int r = 0; r < choices.rowCount(); ++r)
            names << choices.value(r, QStringLiteral("code")).toString().trimmed() + QLatin1Char(' ')
                         + choices.value(r, QStringLiteral("name")).toString();
        if (data_.WarehouseKey() < 1 || names.isEmpty())
            return;
        const int chosen = op().choose(QStringLiteral("人员名称"), names, windowTitle());
        if (chosen < 0)
            return;
        const int row = data_.AddOperator();
        // AddOperator leaves its row unwritten; SetOperator fills in the person and posts it.
        if (row >= 0)
            data_.SetOperator(row, choices.value(chosen, QStringLiteral("id")).toInt());
    });
    btnDelOper = tool("btnDelOper", QStringLiteral("删除"), [this] {
        const int row = gridOper->currentSourceRow();
        if (row >= 0)
            data_.DeleteOperator(row);
    });

    // Unlike tool, this adds neither guarded nor a reload: each handler does what it needs itself.
    auto button = [this](const char* name, const QString& text, void (TFSetupWarehouse::*click)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    btnSave = button("btnSave", QStringLiteral("保存"), &TFSetupWarehouse::btnSaveClick);
    btnCreateLoc = button("btnCreateLoc", QStringLiteral("自动建立库位信息"), &TFSetupWarehouse::btnCreateLocClick);
    btnFromTypes = button("btnFromTypes", QStringLiteral("按物料类别生成仓库结构"), &TFSetupWarehouse::btnFromTypesClick);
    btnFromTypes->setToolTip(QStringLiteral("根据物料类别，自动更新仓房结构（需要一定的时间才能完成！）"));
    btnEditLoc = button("btnEditLoc", dm_.GetMsg(WarehouseFormSection, QStringLiteral("MSG14")), &TFSetupWarehouse::btnEditLocClick);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // Goes through close, so leaving by this button saves just as closing the window does.
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {btnSave, btnCreateLoc, btnFromTypes, btnEditLoc})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(btnExit);

    auto* upper = new QSplitter(Qt::Horizontal, this);
    upper->addWidget(WarehouseTitledGrid(QStringLiteral("仓库"), gridWarehouse, {btnAddWh, btnDelWh}, upper));
    upper->addWidget(WarehouseTitledGrid(QStringLiteral("库区"), gridArea, {btnAddArea, btnDelArea}, upper));
    auto* lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(WarehouseTitledGrid(QStringLiteral("库位（货架）"), gridLocation, {btnAddLoc, btnDelLoc}, lower));
    lower->addWidget(WarehouseTitledGrid(QStringLiteral("仓库管理员"), gridOper, {btnAddOper, btnDelOper}, lower));
    auto* rows = new QSplitter(Qt::Vertical, this);
    rows->addWidget(upper);
    rows->addWidget(lower);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(rows);

    // Connected after the grids have their models, because Qt gives a view a new selection model
    // when its model is set and a connection to the old one would be lost.
    connect(gridWarehouse->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { WarehouseChanged(); });
    connect(gridArea->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { AreaChanged(); });
    // The row number is passed on, but the Post methods write all pending changes of their list,
    // not just this row.
    connect(whModel_, &ui::DataSetModel::rowEdited, this, [this](int row) {
        guarded([&] { data_.PostWarehouse(row); });
    });
    connect(areaModel_, &ui::DataSetModel::rowEdited, this, [this](int row) { guarded([&] { data_.PostArea(row); }); });
    connect(locModel_, &ui::DataSetModel::rowEdited, this, [this](int row) {
        guarded([&] { data_.PostLocation(row); });
    });
    connect(operModel_, &ui::DataSetModel::rowEdited, this, [this](int row) {
        guarded([&] { data_.PostOperator(row); });
    });

    // Comes after the signals are connected; the Reload that follows sets loading_, so selecting
    // the first rows does not select them in data_ a second time.
    guarded([this] { data_.Open(); });
    Reload();
    ApplyRights();
    resize(1000, 640);
}

// Typing in the warehouse grid needs both the edit right and the user name ADMIN, in upper or
// lower case; typing in the area grid needs the edit right alone.
void TFSetupWarehouse::ApplyRights()
{
    const TGlobalParams& gp = dm_.GlobalParams();
    const bool edit = gp.GetCanEdit();
    const bool admin = gp.GetUserName().toUpper() == QLatin1String("ADMIN");
    whModel_->setReadOnly(!(edit && admin));
    areaModel_->setReadOnly(!edit);
    for (QToolButton* b : {btnAddWh, btnDelWh, btnAddArea, btnDelArea})
        b->setEnabled(edit);
    btnEditLoc->setEnabled(edit);
    // Locations start read-only; the edit button opens them.
    locModel_->setReadOnly(true);
    btnAddLoc->setEnabled(false);
    btnDelLoc->setEnabled(false);
}

// Rereads the grids and puts the current rows back from data_. A caller passes false for the grid
// the user is moving in, so that its place is not disturbed.
void TFSetupWarehouse::Reload(bool warehouses, bool areas)
{
    // Both the model reload and setCurrentSourceRow can raise currentRowChanged. Without this flag
    // the handlers would take those moves for the user's and load the lists again.
    loading_ = true;
    if (warehouses)
        whModel_->reload();
    if (areas)
        areaModel_->reload();
    for (ui::DataSetModel* m : {locModel_, operModel_})
        m->reload();
    if (warehouses && data_.CurrentWarehouse() >= 0)
        gridWarehouse->setCurrentSourceRow(data_.CurrentWarehouse());
    if (areas && data_.CurrentArea() >= 0)
        gridArea->setCurrentSourceRow(data_.CurrentArea());
    loading_ = false;
}

// Follows the user to another warehouse. No current row, the row data_ already holds, and moves
// made by Reload are ignored. SelectWarehouse writes pending edits before loading the new lists,
// and the warehouse grid itself is not reread.
void TFSetupWarehouse::WarehouseChanged()
{
    const int row = gridWarehouse->currentSourceRow();
    if (loading_ || row < 0 || row == data_.CurrentWarehouse())
        return;
    guarded([&] { data_.SelectWarehouse(row); });
    Reload(false, true);
}

// The same for areas: neither upper grid is reread, and the locations are shown anew.
void TFSetupWarehouse::AreaChanged()
{
    const int row = gridArea->currentSourceRow();
    if (loading_ || row < 0 || row == data_.CurrentArea())
        return;
    guarded([&] { data_.SelectArea(row); });
    Reload(false, false);
}

// Switches the location grid between locked and open. The state is held in the button's own text:
// MSG14 while locked, MSG15 while open. The two messages therefore have to differ, and nothing
// else may change this text.
void TFSetupWarehouse::btnEditLocClick()
{
    const QString editing = dm_.GetMsg(WarehouseFormSection, QStringLiteral("MSG15"));
    const bool open = btnEditLoc->text() != editing;
    btnEditLoc->setText(open ? editing : dm_.GetMsg(WarehouseFormSection, QStringLiteral("MSG14")));
    locModel_->setReadOnly(!open);
    btnAddLoc->setEnabled(open);
    btnDelLoc->setEnabled(open);
}

void TFSetupWarehouse::btnSaveClick()
{
    // saved_ is assigned only when Save returns; if it throws, the earlier value stays, which is
    // why mayClose clears it first.
    guarded([this] { saved_ = data_.Save(); });
    Reload();
}

void TFSetupWarehouse::btnCreateLocClick()
{
    if (data_.AreaKey() < 1) {
        op().showMessage(dm_.GetMsg(WarehouseFormSection, QStringLiteral("MSG16")), TdmUpdata::ProgramTitle());
        return;
    }
    // Starts true so that the dialog opens only after a count that succeeded and gave 0.
    bool hasLocations = true;
    guarded([&] {
        hasLocations = dm_.Data_01()
                           .scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE AREA_ID = ?"),
                                   {data_.AreaKey()})
                           .toInt()
                       > 0;
    });
    if (hasLocations) {
        op().showMessage(dm_.GetMsg(WarehouseFormSection, QStringLiteral("MSG17")), TdmUpdata::ProgramTitle());
        return;
    }
    TfrmWareHouse_CreateLoc dialog(data_, this);
    runDialog(dialog);
    // AreaChanged ignores a row that is already current, so the area is selected again by hand to
    // read its locations anew, however the dialog ended.
    guarded([this] { data_.SelectArea(data_.CurrentArea()); });
    Reload();
}

void TFSetupWarehouse::btnFromTypesClick()
{
    bool done = false;
    guarded([&] { done = data_.GenerateFromCategories(); });
    // A finished run closes the form, and a later opening reads the new structure.
    if (done) {
        close();
        return;
    }
    // A run that stopped part of the way may already have added warehouses or areas, so the lists
    // are read again from the top.
    guarded([this] { data_.Open(); });
    Reload();
}

bool TFSetupWarehouse::hasUnsavedWork()
{
    return ui::KitForm::hasUnsavedWork() || data_.HasChanges();
}

QString TFSetupWarehouse::keptOnClose()
{
    // The close saves as 保存 does.
    return hasUnsavedWork() ? kitMessage(QStringLiteral("MSG16"), QStringLiteral("已输入的内容将保存。")) : QString();
}

// The base class is asked first and can stop the close before anything is saved. After that the
// save runs even with nothing pending, and a refusal or an exception leaves saved_ false, which
// keeps the form open.
bool TFSetupWarehouse::mayClose()
{
    if (!ui::KitForm::mayClose())
        return false;
    saved_ = false;
    btnSaveClick();
    return saved_;
}

} // namespace tarn::basedata
