/*
 * Builds a form of five grids over the row sets of one data object, data_, and passes the
 * operator's actions on to it. The grids depend on each other: a type chosen in Grid1 decides the
 * boxes in Grid2 and the components in Grid4, and a box decides the items in Grid3, while the
 * parameters in Grid5 stand alone. Callbacks on the rows tell data_ about the move and then reload
 * the dependent navigators. FormCreate must open the data first, then make models, editors,
 * look-ups and layout, and start the first reload last, when every navigator exists.
 */
#include "basedata/items/TfrmElevBaseInfo.h"
#include "platform/ui/RowNavigator.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::basedata {

namespace {

using ui::GridColumn;

// A grid and its navigator, one above the other.
QWidget* Panel(QWidget* parent, const QString& title, QWidget* bar, ui::GridView* grid)
{
    // Without a title the panel is a bare widget without margins, as it fills a tab page whose tab
    // already names it.
    QWidget* box = title.isEmpty() ? new QWidget(parent) : new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    if (title.isEmpty())
        layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(grid);
    return box;
}

// The item columns of a box item or a component: the code is chosen, the copies of the item
// master only shown.
QList<GridColumn> ItemColumns(const QString& nameCaption, const QString& specCaption)
{
    // The true at the end marks the columns the operator fills in; the other four are copied from
    // the chosen item and carry no such mark.
    return {GridColumn::text(QStringLiteral("Serial_Num"), QStringLiteral("序号"), true),
            GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码"), true),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), nameCaption),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), specCaption)};
}

} // namespace

TfrmElevBaseInfo::TfrmElevBaseInfo(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    FormCreate();
}

TfrmElevBaseInfo::~TfrmElevBaseInfo() = default;

void TfrmElevBaseInfo::FormCreate()
{
    setObjectName(QStringLiteral("frmElevBaseInfo"));
    setWindowTitle(QStringLiteral("电梯配置数据"));
    // Comes before everything else because the edit right and the row sets used below belong to
    // data_. The result is not looked at: the form is still built when guarded reports a failure.
    guarded([this] { data_.Open(); });
    // Read once for the whole form; the models, grids and buttons made below keep this state for
    // as long as the form lives.
    const bool canEdit = data_.CanEdit();
    db::ColumnFacts& facts = dm_.Data_01().columnFacts();

    // Makes one model per grid. It holds the address of a row set inside data_, not a copy, so
    // changes made by data_ are what the grid shows. The lambda captures by reference and may only
    // be used within this method.
    const auto model = [&](db::DataSet& rows, QList<GridColumn> columns, const char* table) {
        auto* m = new ui::DataSetModel(this);
        m->setDataSet(&rows);
        m->setColumns(std::move(columns));
        // The columns have to be set before they can be held to the facts of the table, so this
        // follows setColumns.
        m->limitTo(facts, QLatin1String(table));
        m->setReadOnly(!canEdit);
        return m;
    };
    typeModel = model(data_.Types(),
                      {GridColumn::text(QStringLiteral("type_CODE"), QStringLiteral("类别编码"), true),
                       GridColumn::text(QStringLiteral("type_NAME"), QStringLiteral("类别名称"), true),
                       GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)},
                      "Elev_type");
    boxModel = model(data_.Boxes(),
                     {GridColumn::text(QStringLiteral("PKG_CODE"), QStringLiteral("包装箱号"), true),
                      GridColumn::text(QStringLiteral("PKG_NAME"), QStringLiteral("包装箱名称"), true),
                      GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)},
                     "Elev_PKG");
    // The item columns shared with the components come first; a box item adds its quantity and
    // comment.
    itemModel = model(data_.BoxItems(),
                      ItemColumns(QStringLiteral("名称"), QStringLiteral("规格"))
                          << GridColumn::text(QStringLiteral("QUANTITY_NEED"), QStringLiteral("需要数量"), true)
                          << GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true),
                      "Elev_PKG_Detail");
    // Same shared columns with other captions, then the parameter and the two coefficients of the
    // component.
    componentModel = model(data_.Components(),
                           ItemColumns(QStringLiteral("项目名称"), QStringLiteral("规格型号"))
                               << GridColumn::text(QStringLiteral("Parametername"), QStringLiteral("相关参数"), true)
                               << GridColumn::text(QStringLiteral("Coefficient1"), QStringLiteral("一次系数"), true)
                               << GridColumn::text(QStringLiteral("Coefficient2"), QStringLiteral("常数系数"), true)
                               << GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true),
                           "Elev_type_Item");
    parameterModel = model(data_.Parameters(),
                           {GridColumn::text(QStringLiteral("NAME"), QStringLiteral("参数名称"), true),
                            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)},
                           "Elev_Parameter");

    // The grids and their navigators; without the edit right the navigators only move.
    const auto editor = [&](const char* gridName, ui::DataSetModel* m, std::unique_ptr<ui::DataSetRows> rows,
                            const char* navigatorName, ui::GridView*& grid, ui::RowNavigator*& nav) {
        // One call makes the grid and its navigator together and ties both to the model and the
        // row actions. Ownership of the actions moves in here, so callbacks must be set on them
        // before editor is called.
        const ui::RowEditor e = ui::NewRowEditor(this, gridName, m, std::move(rows), navigatorName);
        // These four buttons change data; the ones that move between rows are left enabled, so a
        // reader can still browse.
        for (QToolButton* button : {e.navigator->nbInsert, e.navigator->nbDelete, e.navigator->nbPost, e.navigator->nbCancel})
            button->setEnabled(canEdit);
        // The members are filled through the reference parameters, so Grid1 to Grid5 and the
        // navigators are usable only after their editor call.
        grid = e.grid;
        nav = e.navigator;
    };
    using Data = TElevBaseInfoData;
    // Binds insert, post, delete and cancel of the navigator to the methods of data_ for this row
    // set, so the form has no editing code of its own for the rows.
    auto types =
        ui::RowsActingOn(data_.Types(), data_, &Data::InsertType, &Data::PostType, &Data::DeleteType, &Data::CancelTypeEdits);
    // Moves data_ to the entered type; the answer of ScrollType goes back to the caller of the
    // callback.
    types->onEnter = [this](int row) { return data_.ScrollType(row); };
    // DBNavigator2 and DBNavigator4 do not exist yet when this lambda is made. It reads the
    // members when it runs, so the types must not be reloaded before those editors are built. The
    // boxes open on the row data_ holds as current, the components on their first.
    types->onShown = [this] {
        DBNavigator2->Reload(data_.CurrentBoxRow());
        DBNavigator4->Reload(0);
    };
    editor("Grid1", typeModel, std::move(types), "DBNavigator1", Grid1, DBNavigator1);

    auto boxes =
        ui::RowsActingOn(data_.Boxes(), data_, &Data::InsertBox, &Data::PostBox, &Data::DeleteBox, &Data::CancelBoxEdits);
    boxes->onEnter = [this](int row) { return data_.ScrollBox(row); };
    // Continues the chain from type to box to item: no other code here reloads DBNavigator3, so
    // without this callback Grid3 would keep the items of the box shown before.
    boxes->onShown = [this] { DBNavigator3->Reload(0); };
    editor("Grid2", boxModel, std::move(boxes), "DBNavigator2", Grid2, DBNavigator2);
    editor("Grid3", itemModel,
           ui::RowsActingOn(data_.BoxItems(), data_, &Data::InsertBoxItem, &Data::PostBoxItem, &Data::DeleteBoxItem,
                            &Data::CancelBoxItemEdits),
           "DBNavigator3", Grid3, DBNavigator3);
    editor("Grid4", componentModel,
           ui::RowsActingOn(data_.Components(), data_, &Data::InsertComponent, &Data::PostComponent, &Data::DeleteComponent,
                            &Data::CancelComponentEdits),
           "DBNavigator4", Grid4, DBNavigator4);
    editor("Grid5", parameterModel,
           ui::RowsActingOn(data_.Parameters(), data_, &Data::InsertParameter, &Data::PostParameter, &Data::DeleteParameter,
                            &Data::CancelParameterEdits),
           "DBNavigator5", Grid5, DBNavigator5);
    for (ui::GridView* grid : {Grid1, Grid2, Grid3, Grid4, Grid5}) {
        // Serves the whole grid. The look-up delegates set below for single columns win over it,
        // because Qt asks for a column's own delegate before the view's.
        grid->setItemDelegate(new ui::DataSetDelegate(grid));
        grid->setReadOnly(!canEdit);
        keepLayout(*grid);
    }

    // The item look-up of the item code cells and the parameter look-up of a component.
    auto items = std::make_shared<ui::LookupSource>(
        dm_.Data_01(), QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE FROM inv_items"));
    // The columns of the drop-down list, used for both item look-ups; their names must occur in
    // the query above.
    const QList<QPair<QString, QString>> itemColumns{{QStringLiteral("CODE"), QStringLiteral("项目编码")},
                                                     {QStringLiteral("NAME"), QStringLiteral("名称")},
                                                     {QStringLiteral("SPECIFICATION"), QStringLiteral("规格")},
                                                     {QStringLiteral("MAP_NO"), QStringLiteral("图号")},
                                                     {QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")}};
    // Gives the item code column of a grid its look-up. Both grids share the one source through
    // the shared pointer, and the member function passed as chosen decides where the picked item
    // goes.
    const auto itemLookup = [&](ui::GridView* grid, ui::DataSetModel* m, const char* name,
                                void (TfrmElevBaseInfo::*chosen)(int, const ui::LookupRow&)) {
        auto* lookup = new ui::LookupDelegate(items, ui::LookupDelegate::Store::Code, grid);
        lookup->setObjectName(QLatin1String(name));
        lookup->setColumns(itemColumns);
        lookup->setOperator(&dm_.Op());
        // The column is found by its field name, so the order of the columns in ItemColumns can
        // change without touching this.
        grid->setItemDelegateForColumn(m->columnOf(QStringLiteral("INV_ITEM_CODE")), lookup);
        // grid and chosen are captured by value, since the signal comes long after FormCreate has
        // returned. The index counts the rows as the grid shows them, so sourceRow turns it into
        // the row number of the data before the handler gets it.
        connect(lookup, &ui::LookupDelegate::rowChosen, this,
                [this, grid, chosen](const QModelIndex& index, const ui::LookupRow& row) {
                    (this->*chosen)(grid->sourceRow(index.row()), row);
                });
    };
    itemLookup(Grid3, itemModel, "wwDBLookupCombo1", &TfrmElevBaseInfo::BoxItemChosen);
    itemLookup(Grid4, componentModel, "wwDBLookupCombo2", &TfrmElevBaseInfo::ComponentItemChosen);
    // Parameters have no code column, so ID is named as the key, NAME takes the place of the code
    // and COMMENT that of the name. ParameterChosen relies on the key being the ID.
    auto parameters = std::make_shared<ui::LookupSource>(dm_.Data_01(),
                                                         QStringLiteral("SELECT ID, NAME, COMMENT FROM Elev_Parameter"),
                                                         QVariantList{}, QStringLiteral("ID"), QStringLiteral("NAME"),
                                                         QStringLiteral("COMMENT"));
    auto* parameterLookup = new ui::LookupDelegate(parameters, ui::LookupDelegate::Store::Code, Grid4);
    parameterLookup->setObjectName(QStringLiteral("wwDBLookupCombo3"));
    parameterLookup->setColumns({{QStringLiteral("NAME"), QStringLiteral("参数名称")},
                                 {QStringLiteral("COMMENT"), QStringLiteral("说明")}});
    parameterLookup->setOperator(&dm_.Op());
    // Grid4 thus carries two look-ups, one on the item code and one on the parameter name; each
    // sits on its own column.
    Grid4->setItemDelegateForColumn(componentModel->columnOf(QStringLiteral("Parametername")), parameterLookup);
    // As with the items, the shown row has to be turned into the data row first.
    connect(parameterLookup, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
        ParameterChosen(Grid4->sourceRow(index.row()), row);
    });

    btnCopy = new QPushButton(QStringLiteral("复制"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnReturn = new QPushButton(QStringLiteral("返回"), this);
    btnReturn->setObjectName(QStringLiteral("btnReturn"));
    // Only the two buttons that change data follow the edit right; btnReturn stays enabled so the
    // form can be left.
    btnCopy->setEnabled(canEdit);
    btnDelete->setEnabled(canEdit);
    connect(btnCopy, &QPushButton::clicked, this, &TfrmElevBaseInfo::btnCopyClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmElevBaseInfo::btnDeleteClick);
    // Goes straight to QWidget::close, so leaving by this button is an ordinary close; work due at
    // that moment belongs in whenClosing, not in a click handler.
    connect(btnReturn, &QPushButton::clicked, this, &QWidget::close);

    // Page 电梯类别及装箱单明细: the types above, the boxes and components of the current one below.
    auto* typeBar = new QWidget(this);
    // Panel takes a single widget as its bar, so the navigator and the three buttons are put side
    // by side in one first. The stretch pushes the buttons to the right edge.
    auto* typeBarLayout = new QHBoxLayout(typeBar);
    typeBarLayout->setContentsMargins(0, 0, 0, 0);
    typeBarLayout->addWidget(DBNavigator1);
    typeBarLayout->addStretch();
    typeBarLayout->addWidget(btnCopy);
    typeBarLayout->addWidget(btnDelete);
    typeBarLayout->addWidget(btnReturn);

    auto* boxSplitter = new QSplitter(Qt::Horizontal, this);
    boxSplitter->addWidget(Panel(this, QStringLiteral("包装箱"), DBNavigator2, Grid2));
    boxSplitter->addWidget(Panel(this, QStringLiteral("装箱物料"), DBNavigator3, Grid3));
    // The factors 2 and 5 give the items, which have more columns, the larger share of the width
    // when the window grows.
    boxSplitter->setStretchFactor(0, 2);
    boxSplitter->setStretchFactor(1, 5);
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->addTab(boxSplitter, QStringLiteral("包装箱明细"));
    PageControl2->addTab(Panel(this, QString(), DBNavigator4, Grid4), QStringLiteral("物料计算系数"));

    auto* typeSplitter = new QSplitter(Qt::Vertical, this);
    typeSplitter->addWidget(Panel(this, QStringLiteral("电梯类别"), typeBar, Grid1));
    typeSplitter->addWidget(PageControl2);
    // Likewise in height: two parts for the types, three for the tabs below.
    typeSplitter->setStretchFactor(0, 2);
    typeSplitter->setStretchFactor(1, 3);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(typeSplitter, QStringLiteral("电梯类别及装箱单明细"));
    PageControl1->addTab(Panel(this, QString(), DBNavigator5, Grid5), QStringLiteral("电梯参数定义"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    resize(860, 580);

    // Must stay after all editor calls, because the callbacks of the types reach for the
    // navigators of the boxes and components.
    TypesReloaded();
    // The parameters depend on no type, so no callback fills them and they need a reload of their
    // own.
    DBNavigator5->Reload(0);
    Rescale();
    // Centring comes last, when nothing after it in this method changes the size.
    CenterOnScreen();
}

// Shows the types again on the row data_ holds as current. Used for the first display and after a
// copy or delete, which can change both the rows and the current one.
void TfrmElevBaseInfo::TypesReloaded()
{
    DBNavigator1->Reload(data_.CurrentTypeRow());
}

// Reports the whole row as changed, not just the edited cell, because a choice in one column also
// fills others such as name and unit. The range test matters because the row may be gone or the
// model empty by then, and an index outside it would be invalid.
void TfrmElevBaseInfo::ShowRow(ui::DataSetModel& model, int row)
{
    if (row >= 0 && row < model.rowCount())
        emit model.dataChanged(model.index(row, 0), model.index(row, model.columnCount() - 1));
}

void TfrmElevBaseInfo::btnCopyClick()
{
    // The grid is reloaded only when guarded reports success; otherwise it stays on the rows and
    // position it had.
    if (guarded([this] { data_.btnCopyClick(); }))
        TypesReloaded();
}

void TfrmElevBaseInfo::btnDeleteClick()
{
    // Same pattern as the copy: no reload unless the step went through.
    if (guarded([this] { data_.btnDeleteClick(); }))
        TypesReloaded();
}

void TfrmElevBaseInfo::BoxItemChosen(int row, const ui::LookupRow& item)
{
    // The key of the look-up row is the item's ID; toInt gives 0 when it holds no number. The
    // result of the call is not used, and the row is redrawn in either case, so the grid shows
    // what data_ made of the choice.
    data_.ChooseBoxItem(row, item.key.toInt());
    ShowRow(*itemModel, row);
}

void TfrmElevBaseInfo::ComponentItemChosen(int row, const ui::LookupRow& item)
{
    // Component rows live in another row set than box items, so both the data method and the model
    // to redraw differ from BoxItemChosen.
    data_.ChooseComponentItem(row, item.key.toInt());
    ShowRow(*componentModel, row);
}

void TfrmElevBaseInfo::ParameterChosen(int row, const ui::LookupRow& parameter)
{
    // Redraws the component row, not a parameter row: the choice is made in Grid4 and leaves Grid5
    // as it is.
    data_.ChooseParameter(row, parameter.key.toInt());
    ShowRow(*componentModel, row);
}

void TfrmElevBaseInfo::whenClosing()
{
    // The form keeps no unsaved state itself, so what has to be finished on closing is left to
    // data_.
    data_.CloseForm();
}

} // namespace tarn::basedata
