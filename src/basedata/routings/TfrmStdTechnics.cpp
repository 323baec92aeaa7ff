/*
 * Builds the standard routing window and joins its two grids to data_, which holds both data sets.
 * FormCreate opens the data, then sets up the models, row hooks, editors and widgets, and fills
 * the grids last. Showing a routing row makes the lower navigator reload, so the operations follow
 * the routing. Search and delete go to data_ and, when they succeed, end in RoutingsReloaded. An
 * edited operation cell comes back through OperationEdited, which lets data_ work on the row and
 * then has the whole row repainted.
 */
#include "basedata/routings/TfrmStdTechnics.h"
#include "platform/ui/RowNavigator.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::basedata {

namespace {

using ui::GridColumn;

} // namespace

TfrmStdTechnics::TfrmStdTechnics(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    // dm_ and data_ are already constructed here, and FormCreate uses both.
    FormCreate();
}

TfrmStdTechnics::~TfrmStdTechnics() = default;

void TfrmStdTechnics::FormCreate()
{
    setObjectName(QStringLiteral("frmStdTechnics"));
    setWindowTitle(QStringLiteral("标准工艺"));
    // The data sets are opened before the edit right is read and before the models are attached.
    // The result of guarded is not tested, so the window is still built when the opening fails.
    guarded([this] { data_.Open(); });
    const bool canEdit = data_.CanEdit();

    routingModel = new ui::DataSetModel(this);
    routingModel->setDataSet(&data_.Routings());
    routingModel->setColumns({GridColumn::text(QStringLiteral("CODE"), QStringLiteral("标准代码"), true),
                              GridColumn::text(QStringLiteral("NAME"), QStringLiteral("标准名称"), true),
                              GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true),
                              GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间")),
                              GridColumn::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最后修改时间"))});
    routingModel->limitTo(dm_.Data_01().columnFacts(), QStringLiteral("BAS_STD_Technics_Main"));

    // NAME and UNIT_NAME are not marked editable. The process of an operation is changed through
    // CODE, whose edit goes on to data_ in OperationEdited.
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("Serial_Num"), QStringLiteral("顺序号"), true),
                              GridColumn::text(QStringLiteral("CODE"), QStringLiteral("工序编码"), true),
                              GridColumn::text(QStringLiteral("NAME"), QStringLiteral("工序名称")),
                              GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("单位"))};
    // This column is there only when the parameter is on, and it shifts those behind it:
    // TechFlowMinite is column 5 with it and column 4 without. Look operation columns up by field,
    // as columnOf does, and not by a fixed number.
    if (dm_.GlobalParams().GetSys104018On())
        columns << GridColumn::choice(QStringLiteral("TechType"), QStringLiteral("类别"),
                                      {{QStringLiteral("A"), QStringLiteral("正常")}, {QStringLiteral("B"), QStringLiteral("后备")}},
                                      true);
    columns << GridColumn::text(QStringLiteral("TechFlowMinite"), QStringLiteral("准备时间（分钟）"), true)
            << GridColumn::text(QStringLiteral("QUANTITY"), QStringLiteral("单件加工时间（秒数）"), true)
            << GridColumn::text(QStringLiteral("WIP_SameNum"), QStringLiteral("同时加工数量"), true)
            << GridColumn::text(QStringLiteral("Man_PRICE"), QStringLiteral("成本: 人工"), true)
            << GridColumn::text(QStringLiteral("MAKE_PRICE"), QStringLiteral("成本: 其他"), true)
            << GridColumn::text(QStringLiteral("needHour"), QStringLiteral("销售报价参考"), true)
            << GridColumn::text(QStringLiteral("BASE_NUM"), QStringLiteral("计算基数"), true)
            << GridColumn::flag(QStringLiteral("CHECKTECH_FIRST"), QStringLiteral("首检"), true)
            << GridColumn::flag(QStringLiteral("IS_KEY_TECH"), QStringLiteral("瓶颈工序"), true)
            << GridColumn::flag(QStringLiteral("SecrecyTECH"), QStringLiteral("保密"), true)
            << GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true);
    operationModel = new ui::DataSetModel(this);
    operationModel->setDataSet(&data_.Operations());
    operationModel->setColumns(columns);
    operationModel->limitTo(dm_.Data_01().columnFacts(), QStringLiteral("BAS_STD_Technics_DETAIL"));

    // The hooks are all set before the object is moved into NewRowEditor; after the move this
    // pointer is empty.
    auto routings = std::make_unique<ui::DataSetRows>(&data_.Routings());
    routings->onInsert = [this] { return data_.InsertRouting(); };
    routings->onPost = [this](int row) { return data_.PostRouting(row); };
    routings->onCancel = [this] { data_.CancelRoutingEdits(); };
    routings->onEnter = [this](int row) { return data_.ScrollRouting(row); };
    // DBNavigator2 is still null when this hook is made. It is read through this when the hook
    // runs, so no routing may be shown before the lower editor exists.
    routings->onShown = [this] { DBNavigator2->Reload(0); };
    const ui::RowEditor routingEditor = ui::NewRowEditor(this, "Grid1", routingModel, std::move(routings), "DBNavigator1");
    Grid1 = routingEditor.grid;
    DBNavigator1 = routingEditor.navigator;
    // Routings are deleted with "删除" only.
    DBNavigator1->nbDelete->hide();

    auto operations = std::make_unique<ui::DataSetRows>(&data_.Operations());
    operations->onInsert = [this] {
        // The row number is kept so that the repaint of the upper grid can be asked for after the
        // insert and before the number is returned.
        const int row = data_.InsertOperation();
        Grid1->viewport()->update(); // a routing saved first
        return row;
    };
    operations->onPost = [this](int row) { return data_.PostOperation(row); };
    operations->onDelete = [this](int row) { return data_.DeleteOperation(row); };
    operations->onCancel = [this] { data_.CancelOperationEdits(); };
    const ui::RowEditor operationEditor =
        ui::NewRowEditor(this, "Grid2", operationModel, std::move(operations), "DBNavigator2");
    Grid2 = operationEditor.grid;
    DBNavigator2 = operationEditor.navigator;
    // A Qt view does not own its delegate, so the grid is also passed as the parent that deletes
    // it.
    Grid1->setItemDelegate(new ui::DataSetDelegate(Grid1));
    Grid2->setItemDelegate(new ui::DataSetDelegate(Grid2));
    // The process chooser (wwDBLookupCombo1): every process by code.
    auto processes = std::make_shared<ui::LookupSource>(
        dm_.Data_01(), QStringLiteral("SELECT CODE, NAME, Man_PRICE, MAKE_PRICE, DESCRIPTION, UNIT_NAME FROM BAS_Technics"),
        QVariantList{}, QStringLiteral("CODE"));
    // With Store::Code the cell keeps the code of the chosen process, which is the value
    // OperationEdited hands to data_.
    auto* wwDBLookupCombo1 = new ui::LookupDelegate(processes, ui::LookupDelegate::Store::Code, Grid2);
    wwDBLookupCombo1->setObjectName(QStringLiteral("wwDBLookupCombo1"));
    wwDBLookupCombo1->setColumns({{QStringLiteral("CODE"), QStringLiteral("工序编码")},
                                  {QStringLiteral("NAME"), QStringLiteral("工序名称")},
                                  {QStringLiteral("Man_PRICE"), QStringLiteral("人工")},
                                  {QStringLiteral("MAKE_PRICE"), QStringLiteral("其他")},
                                  {QStringLiteral("DESCRIPTION"), QStringLiteral("说明")},
                                  {QStringLiteral("UNIT_NAME"), QStringLiteral("单位")}});
    wwDBLookupCombo1->setOperator(&dm_.Op());
    // In Qt a delegate set for a column takes precedence over the one set for the whole view, so
    // CODE gets the chooser while the other columns keep DataSetDelegate.
    Grid2->setItemDelegateForColumn(operationModel->columnOf(QStringLiteral("CODE")), wwDBLookupCombo1);
    keepLayout(*Grid1);
    keepLayout(*Grid2);

    routingEditor.setEditable(canEdit);
    operationEditor.setEditable(canEdit);

    connect(operationModel, &ui::DataSetModel::rowEdited, this, &TfrmStdTechnics::OperationEdited);
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmStdTechnics::Grid1TitleButtonClick);
    // The selection model comes with the model set on the view, so this connection must follow
    // NewRowEditor. Giving the grid another model later would replace the selection model and lose
    // the connection.
    connect(Grid2->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmStdTechnics::Grid2CellChanged);

    // The search bar, the navigator and "删除" over the routings.
    lblSearch = new QLabel(QStringLiteral("标准代码："), this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edtInput = new QLineEdit(this);
    edtInput->setObjectName(QStringLiteral("edtInput"));
    BitBtn3 = new QPushButton(QStringLiteral("查询"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn1 = new QPushButton(QStringLiteral("删除"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Only the delete button depends on the edit right; searching stays open to readers.
    BitBtn1->setEnabled(canEdit);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmStdTechnics::BitBtn3Click);
    connect(edtInput, &QLineEdit::returnPressed, this, &TfrmStdTechnics::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmStdTechnics::BitBtn1Click);

    auto* upper = new QGroupBox(QStringLiteral("标准工艺"), this);
    auto* upperLayout = new QVBoxLayout(upper);
    auto* bar = new QHBoxLayout;
    bar->addWidget(lblSearch);
    bar->addWidget(edtInput, 1);
    bar->addWidget(BitBtn3);
    bar->addSpacing(16);
    bar->addWidget(DBNavigator1);
    bar->addWidget(BitBtn1);
    upperLayout->addLayout(bar);
    upperLayout->addWidget(Grid1);
    auto* lower = new QGroupBox(QStringLiteral("工序"), this);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->addWidget(DBNavigator2, 0, Qt::AlignLeft);
    lowerLayout->addWidget(Grid2);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(upper);
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(980, 600);

    // The first fill waits until both grids and navigators exist, because the row hooks above use
    // them.
    RoutingsReloaded();
    Rescale();
    CenterOnScreen();
}

// The row comes from data_, so the cursor goes where data_ says the current routing is after an
// open, a search or a delete.
void TfrmStdTechnics::RoutingsReloaded()
{
    DBNavigator1->Reload(data_.CurrentRoutingRow());
}

void TfrmStdTechnics::Grid1TitleButtonClick(int column)
{
    // The routing grid has five columns, so 0 to 4 pass and anything else is ignored. Column 1,
    // for example, hands NAME to data_, and the text that comes back becomes the caption of the
    // search box.
    if (column < 0 || column >= routingModel->columns().size())
        return;
    lblSearch->setText(data_.Grid1TitleButtonClick(routingModel->columns().at(column).field));
}

void TfrmStdTechnics::BitBtn3Click()
{
    // A routing still being edited is saved before the search changes the list. If it cannot be
    // saved, the search is dropped and the list stays as it is.
    if (!DBNavigator1->PostPending())
        return;
    if (guarded([this] { data_.BitBtn3Click(edtInput->text()); }))
        RoutingsReloaded();
}

void TfrmStdTechnics::BitBtn1Click()
{
    // No row is passed: data_ deletes the routing it holds as current. The list is reloaded only
    // when that went through.
    if (guarded([this] { data_.BitBtn1Click(); }))
        RoutingsReloaded();
}

void TfrmStdTechnics::Grid2CellChanged()
{
    const QModelIndex index = Grid2->currentIndex();
    // The grid shows a proxy, so the index is mapped back before its column is used on the model.
    // With no current cell the column is -1 and the field empty; data_ is still asked, so the old
    // tooltip does not stay.
    const int column = index.isValid() ? Grid2->proxy()->mapToSource(index).column() : -1;
    const QString field = column >= 0 && column < operationModel->columns().size()
                              ? operationModel->columns().at(column).field
                              : QString();
    Grid2->setToolTip(data_.Grid2CellChanged(field));
}

void TfrmStdTechnics::OperationEdited(int row, const QString& field)
{
    // The value is already in the data set when this runs. Only CODE and QUANTITY have follow-up
    // work; every other field leaves through the return below without a repaint.
    const QString value = data_.Operations().value(row, field).toString();
    if (field.compare(QStringLiteral("CODE"), Qt::CaseInsensitive) == 0)
        data_.wwDBLookupCombo1Exit(row, value);
    else if (field.compare(QStringLiteral("QUANTITY"), Qt::CaseInsensitive) == 0)
        data_.edtQtyExit(row);
    else
        return;
    // data_ works on the data set directly, past the model, so the model has to announce the
    // change itself. The signal covers the first to the last column because cells other than the
    // edited one may differ now. The range check comes after the handlers, when the row count is
    // final.
    if (row >= 0 && row < operationModel->rowCount())
        emit operationModel->dataChanged(operationModel->index(row, 0),
                                         operationModel->index(row, operationModel->columnCount() - 1));
}

} // namespace tarn::basedata
