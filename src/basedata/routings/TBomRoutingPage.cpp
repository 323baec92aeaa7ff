/*
 * Builds the page on which one BOM node's routing is edited: a grid of operations above tabs for
 * inspection characteristics, issued components, ties and the operation picture. The widgets hold
 * no business rules; edits, inserts and deletes go to data_, whose data sets the models show
 * directly. setNode loads a node, after which showing an operation row runs OperationEntered,
 * which reloads everything that depends on that operation. An edited cell goes through
 * OperationEdited, and reacting_ keeps the two from setting each other off. The same class serves
 * the engineering and the product routing; the constructor picks the data object, tables, columns
 * and captions.
 */
#include "basedata/routings/TBomRoutingPage.h"
#include "basedata/MasterRows.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/routings/TBomRoutingData.h"
#include "basedata/routings/TPdtRoutingData.h"
#include "shared/FormKit.h"
#include "platform/ui/KitForm.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/PictureBox.h"
#include "shared/PictureCodec.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::basedata {

namespace {

using ui::GridColumn;

// The model works on the caller's data set through a pointer, so the set must outlive the model or
// be detached first, as the page's destructor does. The owner deletes the model.
ui::DataSetModel* NewModel(TdmUpdata& dm, QObject* owner, db::DataSet& rows, QList<GridColumn> columns,
                           const QString& table)
{
    auto* model = new ui::DataSetModel(owner);
    model->setDataSet(&rows);
    model->setColumns(std::move(columns));
    // Editable grids name their database table so that the model gets that table's column facts.
    // The component and tie lists pass an empty name, since nothing is typed into them.
    if (!table.isEmpty())
        model->limitTo(dm.Data_01().columnFacts(), table);
    return model;
}

// Takes the same grid as the editors and locks it. ApplyEditable never unlocks these lists;
// components change only through the four arrow buttons.
ui::GridView* ListGrid(QWidget* parent, const char* name, ui::DataSetModel* model)
{
    ui::GridView* grid = ui::NewEditGrid(parent, name, model);
    grid->setReadOnly(true);
    return grid;
}

// Shared by the tied and the free list, so a component shows the same columns on whichever side it
// stands.
QList<GridColumn> ComponentColumns()
{
    return {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"))};
}

QToolButton* ToolButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    return b;
}

} // namespace

// Engineering BOM variant: the plain TBomRoutingData is used and the standard routing controls
// stay visible.
TBomRoutingPage::TBomRoutingPage(TdmUpdata& dm, QWidget* parent)
    : TBomRoutingPage(dm, std::make_unique<TBomRoutingData>(dm), false, parent)
{
}

// Product variant, chosen by the ProductRouting tag argument. TPdtRoutingData overrides parts of
// the base behaviour, so the rest of the page calls data_ without asking which one it holds.
TBomRoutingPage::TBomRoutingPage(TdmUpdata& dm, ProductRouting, QWidget* parent)
    : TBomRoutingPage(dm, std::make_unique<TPdtRoutingData>(dm), true, parent)
{
}

// Both public constructors end here. The rights are read once, so a later change of them does not
// reach an open page. editable_ starts from canEdit_, which therefore has to be declared before it
// in the class. The page keeps a reference to dm, which must outlive it.
TBomRoutingPage::TBomRoutingPage(TdmUpdata& dm, std::unique_ptr<TBomRoutingData> data, bool product, QWidget* parent)
    : QWidget(parent), dm_(dm), data_(std::move(data)), techPicture_(std::make_unique<TPictureHolder>()),
      spePicture_(std::make_unique<TPictureHolder>()), canEdit_(LoadedRights(dm).canEdit), editable_(canEdit_),
      product_(product), canPrint_(LoadedRights(dm).canPrint)
{
    // The two variants need different names because objectName() is also handed to KeepGridLayouts
    // at the end of the constructor.
    setObjectName(QLatin1String(product ? "TPdtRoutingPage" : "TBomRoutingPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* bar = new QHBoxLayout;
    auto* standardLabel = new QLabel(QStringLiteral("标准工艺："), this);
    bar->addWidget(standardLabel);
    wwDBLookupCombo2 = new ui::LookupCombo(this);
    wwDBLookupCombo2->setObjectName(QStringLiteral("wwDBLookupCombo2"));
    wwDBLookupCombo2->setSource(
        std::make_shared<ui::LookupSource>(dm.Data_01(), TBomRoutingData::StandardRoutingLookupSql()),
        {{QStringLiteral("CODE"), QStringLiteral("标准代码")}, {QStringLiteral("NAME"), QStringLiteral("标准名称")}});
    wwDBLookupCombo2->setOperator(&dm.Op());
    wwDBLookupCombo2->setToolTip(dm.GetMsg(QLatin1String(TBomRoutingData::Section), QStringLiteral("MSG26")));
    // The row key is the id of the standard routing. A key that is not a number converts to 0,
    // which wwDBLookupCombo2CloseUp treats as nothing chosen.
    connect(wwDBLookupCombo2, &ui::LookupCombo::rowChosen, this,
            [this](const ui::LookupRow& row) { wwDBLookupCombo2CloseUp(row.key.toLongLong()); });
    bar->addWidget(wwDBLookupCombo2, 1);
    spbtnSaveStd = Button(this, "spbtnSaveStd", QStringLiteral("存为标准工艺"));
    connect(spbtnSaveStd, &QPushButton::clicked, this, &TBomRoutingPage::spbtnSaveStdClick);
    bar->addWidget(spbtnSaveStd);
    layout->addLayout(bar);

    auto* split = new QSplitter(Qt::Vertical, this);
    auto* top = new QWidget(split);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    // BuildOperations creates the navigator and the grid as children of the page; adding them to
    // topLayout moves them under the upper splitter pane.
    BuildOperations();
    topLayout->addWidget(Navigatoradd);
    topLayout->addWidget(Gridadd);

    // The tab widget has to exist before the four Build calls, because each creates its page
    // inside it and adds its own tab. The order of the calls is the order of the tabs.
    PageControl2 = new QTabWidget(split);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    BuildCharacteristics();
    BuildMaterials();
    BuildTies();
    BuildImage();
    // Both panes are already children of the splitter; adding them again fixes their order,
    // operations first. The stretch factors below go by that index, so extra height is shared 3 to
    // 2.
    split->addWidget(top);
    split->addWidget(PageControl2);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    // The ties are carried but not edited here; the operation picture only with a picture limit.
    PageControl2->setTabVisible(PageControl2->indexOf(TabTie), false);
    PageControl2->setTabVisible(PageControl2->indexOf(TabImage), dm.GlobalParams().GetSys103002() != 0);
    // The product page hides the standard routing controls instead of leaving them out, so setNode
    // and ApplyEditable can use them without testing product_. Tabs are looked up by widget, not
    // by number, so their order may change without touching this block.
    if (product_) {
        standardLabel->hide();
        wwDBLookupCombo2->hide();
        spbtnSaveStd->hide();
        Gridadd->setObjectName(QStringLiteral("Grid1"));
        Navigatoradd->setObjectName(QStringLiteral("wwDBNavigator1"));
        PageControl2->setTabText(PageControl2->indexOf(TabSpecial), QStringLiteral("检验内容"));
        PageControl2->setTabText(PageControl2->indexOf(TabMaterial), QStringLiteral("工艺需领物料"));
        PageControl2->setTabText(PageControl2->indexOf(TabImage), QStringLiteral("加工图形"));
        ImageSpecial->setObjectName(QStringLiteral("ImageSpe"));
    }
    PageControl2->setCurrentIndex(0);
    // Starts without a node, which leaves every editing control disabled. It must come after all
    // Build calls, as it uses both navigators, the models and the buttons.
    setNode(0, 0);
    // The grids keep the operator's layout, as the grids of the form around the page do.
    ui::KeepGridLayouts(*this, FormContextOf(dm_), objectName());
}

TBomRoutingPage::~TBomRoutingPage()
{
    // Typed but unposted rows are written first, while data_, the grids and the navigators still
    // exist.
    ApplyPending();
    // The data sets live inside data_, a member that is destroyed before the QWidget base deletes
    // its child models. Detaching them here keeps the models from holding pointers to data sets
    // that are gone. A model added to the page belongs in this list too.
    for (ui::DataSetModel* model : {TechModel, SpeModel, TiedModel, FreeModel, TieModel})
        model->setDataSet(nullptr);
}

// The product routing's columns, with their group titles ahead of the column titles.
QList<GridColumn> TBomRoutingPage::ProductColumns() const
{
    const TGlobalParams& gp = dm_.GlobalParams();
    // A group and a title are joined by a bar: 工艺 and 编码 give "工艺|编码", while an empty group gives
    // the title alone. Columns are editable unless false is passed.
    const auto col = [](const char* field, const QString& group, const QString& title, bool editable = true) {
        return GridColumn::text(QLatin1String(field), group.isEmpty() ? title : group + QLatin1Char('|') + title,
                                editable);
    };
    const auto flag = [](const char* field, const QString& group, const QString& title) {
        return GridColumn::flag(QLatin1String(field), group + QLatin1Char('|') + title, true);
    };
    // The choices are the texts "0" to "9", the same for storing and showing. OperationEdited
    // turns the chosen text into a number.
    QList<QPair<QString, QString>> difficulty;
    for (int i = 0; i <= 9; ++i)
        difficulty << qMakePair(QString::number(i), QString::number(i));
    const QString process = QStringLiteral("工艺");
    QList<GridColumn> columns = {
        col("SN_NUM", {}, QStringLiteral("顺序")), col("CODE", process, QStringLiteral("编码")),
        col("NAME", process, QStringLiteral("名称"), false), col("UNIT_NAME", process, QStringLiteral("单位"), false),
        GridColumn::choice(QStringLiteral("DifficultyNum"), QStringLiteral("难度"), difficulty, true),
        col("DESCRIPTION", {}, QStringLiteral("工艺加工说明"))};
    // The row stores A or B and the grid shows the words. The data object sorts operations by this
    // field before SN_NUM, so the choice also decides where an operation stands after the next
    // load.
    if (gp.GetSys104018On())
        columns << GridColumn::choice(QStringLiteral("TechType"), QStringLiteral("工序|类别"),
                                      {{QStringLiteral("A"), QStringLiteral("正常")},
                                       {QStringLiteral("B"), QStringLiteral("后备")}},
                                      true);
    const QList<QPair<QString, QString>> yesNo = {{QStringLiteral("Y"), QStringLiteral("Y")},
                                                  {QStringLiteral("N"), QStringLiteral("N")}};
    if (gp.GetSys104015())
        columns << GridColumn::choice(QStringLiteral("ndSendOut"), QStringLiteral("外协处理"), yesNo, true);
    columns << flag("IS_KEY_TECH", QStringLiteral("瓶颈工序"), QStringLiteral("（选）"))
            << flag("SecrecyTECH", QStringLiteral("保密"), QStringLiteral("工序"))
            << flag("BarCodeOk", QStringLiteral("完工"), QStringLiteral("条码采集"))
            << flag("CHECKTECH_FIRST", QStringLiteral("（选）"), QStringLiteral("首检"))
            << flag("NdTechCheck", QStringLiteral("（选）"), QStringLiteral("检验"))
            << col("TECH_MAP_NO", {}, QStringLiteral("工序图号"))
            << col("TechFlowMinite", QStringLiteral("准备时间"), QStringLiteral("（分钟数）"))
            << col("QUANTITY", QStringLiteral("标准工时"), QStringLiteral("(秒)"))
            << col("WIP_SameNum", QStringLiteral("同时加工"), QStringLiteral("数量"));
    if (gp.GetSys104035())
        columns << col("WorkerNum", QStringLiteral("加工"), QStringLiteral("人数"));
    columns << col("UNIT_PRICE", {}, QStringLiteral("人工单价")) << col("MAKE_PRICE", {}, QStringLiteral("其他成本"))
            << col("Weight", QStringLiteral("完工重量"), QStringLiteral("成品"))
            << col("TechRemainder", QStringLiteral("完工重量"), QStringLiteral("边角料削"));
    if (gp.GetSys104140())
        columns << col("Scrap_Rate", QStringLiteral("工序损耗"), QStringLiteral("合理损耗率"));
    if (gp.GetSys104155())
        columns << col("SN_NUM_TechInPdt", QStringLiteral("工程加工"), QStringLiteral("序号"));
    // Vendor code and name are read-only because they are not typed: setting ndSendOut to
    // outsourced copies them from the process in ccbIsScSelectExit. The hours, minutes and price
    // beside them can be edited.
    if (gp.GetSys104015()) {
        const QString sc = QStringLiteral("外协处理参考数据");
        columns << col("VendorCode", sc, QStringLiteral("编码"), false) << col("VendorName", sc, QStringLiteral("名称"), false)
                << col("MinHours", sc, QStringLiteral("最少小时数")) << col("SingleMinute", sc, QStringLiteral("单件分钟数"))
                << col("taxUnitPrice", sc, QStringLiteral("含税加工单价"));
    }
    // Costs accumulated over the operations before this one, shown for reference only, hence all
    // three are read-only.
    const QString before = QStringLiteral("工序累加成本（不含本工序）");
    columns << col("UNIT_PRICE_Tatal_Before", before, QStringLiteral("人工累计成本"), false)
            << col("MAKE_PRICE_Tatal_Before", before, QStringLiteral("其他累计成本"), false)
            << col("Single_Compensate", before, QStringLiteral("单件总成本"), false);
    return columns;
}

// Puts together the operation grid, its navigator, the process lookup and the reactions to edits.
// Which columns appear depends on system parameters, so code that needs a column must ask
// TechModel->columnOf by field name and not count positions.
void TBomRoutingPage::BuildOperations()
{
    const TGlobalParams& gp = dm_.GlobalParams();
    // A final true marks a column as editable. The sequence number, process name and unit are left
    // without it.
    QList<GridColumn> columns = {
        GridColumn::text(QStringLiteral("SN_NUM"), QStringLiteral("顺号")),
        GridColumn::text(QStringLiteral("CODE"), QStringLiteral("工艺编码"), true),
        GridColumn::text(QStringLiteral("NAME"), QStringLiteral("工艺名称")),
        GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("计量单位")),
        GridColumn::text(QStringLiteral("QUANTITY"), QStringLiteral("标准工时（秒）"), true),
        GridColumn::text(QStringLiteral("TechFlowMinite"), QStringLiteral("工序准备（分钟数）"), true),
        GridColumn::text(QStringLiteral("WIP_SameNum"), QStringLiteral("同时加工数量"), true)};
    if (gp.GetSys104035())
        columns << GridColumn::text(QStringLiteral("WorkerNum"), QStringLiteral("人数"), true);
    columns << GridColumn::text(QStringLiteral("UNIT_PRICE"), QStringLiteral("人工单价"), true)
            << GridColumn::text(QStringLiteral("MAKE_PRICE"), QStringLiteral("其他成本"), true)
            << GridColumn::text(QStringLiteral("needHour"), QStringLiteral("报价秒数"), true)
            << GridColumn::text(QStringLiteral("HourPrice"), QStringLiteral("报价单价"), true)
            << GridColumn::text(QStringLiteral("SellPrice"), QStringLiteral("报价"), true);
    QList<QPair<QString, QString>> difficulty;
    for (int i = 0; i <= 9; ++i)
        difficulty << qMakePair(QString::number(i), QString::number(i));
    columns << GridColumn::choice(QStringLiteral("DifficultyNum"), QStringLiteral("难度"), difficulty, true);
    if (gp.GetSys104018On())
        columns << GridColumn::choice(QStringLiteral("TechType"), QStringLiteral("类别"),
                                      {{QStringLiteral("A"), QStringLiteral("正常")},
                                       {QStringLiteral("B"), QStringLiteral("后备")}},
                                      true);
    columns << GridColumn::flag(QStringLiteral("IS_KEY_TECH"), QStringLiteral("瓶颈工序"), true)
            << GridColumn::flag(QStringLiteral("CHECKMUST"), QStringLiteral("必检"), true)
            << GridColumn::flag(QStringLiteral("CHECKTECH_FIRST"), QStringLiteral("首检"), true)
            << GridColumn::flag(QStringLiteral("NdTechCheck"), QStringLiteral("检验"), true)
            << GridColumn::flag(QStringLiteral("SecrecyTECH"), QStringLiteral("保密工序"), true)
            << GridColumn::flag(QStringLiteral("BarCodeOk"), QStringLiteral("完工采集条码"), true);
    if (gp.GetSys104015())
        columns << GridColumn::choice(QStringLiteral("ndSendOut"), QStringLiteral("外协"),
                                      {{QStringLiteral("Y"), QStringLiteral("Y")}, {QStringLiteral("N"), QStringLiteral("N")}},
                                      true)
                << GridColumn::text(QStringLiteral("VendorCode"), QStringLiteral("外协商编码"))
                << GridColumn::text(QStringLiteral("VendorName"), QStringLiteral("外协商名称"))
                << GridColumn::text(QStringLiteral("MinHours"), QStringLiteral("最少工时"), true)
                << GridColumn::text(QStringLiteral("SingleMinute"), QStringLiteral("单件分钟"), true)
                << GridColumn::text(QStringLiteral("taxUnitPrice"), QStringLiteral("含税单价"), true);
    if (gp.GetSys104155())
        columns << GridColumn::text(QStringLiteral("SN_NUM_TechInPdt"), QStringLiteral("加工顺序"), true);
    if (gp.GetSys104140())
        columns << GridColumn::text(QStringLiteral("Scrap_Rate"), QStringLiteral("工序报废率"), true)
                << GridColumn::text(QStringLiteral("Single_Compensate"), QStringLiteral("累计成本"));
    columns << GridColumn::text(QStringLiteral("Weight"), QStringLiteral("完工重量"), true)
            << GridColumn::text(QStringLiteral("TechRemainder"), QStringLiteral("边角料重量"), true)
            << GridColumn::text(QStringLiteral("TECH_MAP_NO"), QStringLiteral("工序图号"), true)
            << GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true);
    // The product routing replaces the whole list built above and does not extend it, so a column
    // added there does not appear on the product page.
    if (product_)
        columns = ProductColumns();
    // The table name must be the one data_ reads its operations from, since the model takes its
    // column facts from it; both depend on the same variant.
    TechModel = NewModel(dm_, this, data_->ItemTech(), columns,
                         QLatin1String(product_ ? "BOM_PDT_items_Technics" : "inv_items_Technics"));
    // These actions connect the navigator to data_. They reach the grids through this when they
    // run, so none may fire before the constructor has created the widgets they use.
    auto actions = std::make_unique<ui::DataSetRows>(&data_->ItemTech());
    // A new operation always goes to the end.
    actions->onInsert = [this] { return Navigatoradd->PostPending() ? data_->cdsItemTechAfterInsert() : -1; };
    // A false from PostOperation still counts as done when the data set has no changes left, so
    // the operator is not held on a row for which nothing is left to write. With changes
    // remaining, the post is refused and the row stays open.
    actions->onPost = [this](int row) { return data_->PostOperation(row) || !data_->ItemTech().hasChanges(); };
    actions->onDelete = [this](int row) { return data_->DeleteOperation(row); };
    // Drops every unposted change in the data set, not just those of one row.
    actions->onCancel = [this] { data_->ItemTech().cancelUpdates(); };
    // Entry point for everything that follows the current operation. CurrentOperation gives row 0
    // when the grid has no current row, and -1 for an empty routing, which clears the dependent
    // lists.
    actions->onShown = [this] { OperationEntered(CurrentOperation()); };
    const ui::RowEditor editor = ui::NewRowEditor(this, "Gridadd", TechModel, std::move(actions), "Navigatoradd");
    Gridadd = editor.grid;
    Navigatoradd = editor.navigator;
    Gridadd->setToolTip(QStringLiteral("工艺计量单位的PCS,代表当前物料的单位"));
    // The general delegate covers all columns; the one set further down for the CODE column takes
    // precedence there.
    Gridadd->setItemDelegate(new ui::DataSetDelegate(Gridadd));

    // Keyed by CODE, because the operation row stores the process code itself. The chosen code
    // reaches the data set first, and OperationEdited then has lpcbTechExit copy the rest of the
    // process.
    auto processes = std::make_shared<ui::LookupSource>(
        dm_.Data_01(), QStringLiteral("SELECT CODE, NAME, UNIT_NAME, DESCRIPTION FROM BAS_Technics"), QVariantList{},
        QStringLiteral("CODE"));
    auto* lpcbTech = new ui::LookupDelegate(processes, ui::LookupDelegate::Store::Code, Gridadd);
    lpcbTech->setObjectName(QStringLiteral("lpcbTech"));
    lpcbTech->setColumns({{QStringLiteral("CODE"), QStringLiteral("工艺编码")},
                          {QStringLiteral("NAME"), QStringLiteral("工艺名称")},
                          {QStringLiteral("UNIT_NAME"), QStringLiteral("计量单位")},
                          {QStringLiteral("DESCRIPTION"), QStringLiteral("说明")}});
    lpcbTech->setOperator(&dm_.Op());
    Gridadd->setItemDelegateForColumn(TechModel->columnOf(QStringLiteral("CODE")), lpcbTech);
    connect(TechModel, &ui::DataSetModel::rowEdited, this, &TBomRoutingPage::OperationEdited);
    // Only the standard time column opens the time dialog; a double click elsewhere keeps its
    // usual effect.
    connect(Gridadd, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() == TechModel->columnOf(QStringLiteral("QUANTITY")))
            edtQtyDblClick();
    });
}

// Same pattern as the operation grid, but the rows belong to the current operation and are
// replaced whenever another one is entered. The picture beside the grid follows the current
// characteristic.
void TBomRoutingPage::BuildCharacteristics()
{
    TabSpecial = new QWidget(PageControl2);
    TabSpecial->setObjectName(QStringLiteral("TabSpecial"));
    QList<QPair<QString, QString>> levels;
    for (const char* level : {"I", "II", "III", "IV", "V", "VI", "VII"})
        levels << qMakePair(QLatin1String(level), QLatin1String(level));
    SpeModel = NewModel(dm_, this, data_->TechSpe(),
                        {GridColumn::text(QStringLiteral("ck_Num"), QStringLiteral("检测号")),
                         GridColumn::text(QStringLiteral("special_CODE"), QStringLiteral("特征值编码"), true),
                         GridColumn::text(QStringLiteral("special_NAME"), QStringLiteral("名称")),
                         GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("单位")),
                         GridColumn::text(QStringLiteral("STD_VALUE"), QStringLiteral("标准值"), true),
                         GridColumn::text(QStringLiteral("LEFT_VALUE"), QStringLiteral("左偏差"), true),
                         GridColumn::text(QStringLiteral("RIGHT_VALUE"), QStringLiteral("右偏差"), true),
                         GridColumn::text(QStringLiteral("AskChkNum"), QStringLiteral("取样数"), true),
                         GridColumn::text(QStringLiteral("ChkBaseNum"), QStringLiteral("取样基数"), true),
                         GridColumn::choice(QStringLiteral("CHECK_LEVEL"), QStringLiteral("检验级别"), levels, true),
                         GridColumn::text(QStringLiteral("cur_Stage"), QStringLiteral("检验状态")),
                         GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true)},
                        QLatin1String(product_ ? "BOM_PDT_items_Technics_special" : "inv_items_special_Tech"));
    auto actions = std::make_unique<ui::DataSetRows>(&data_->TechSpe());
    // The open row is posted first; if that is refused, -1 is returned and no row is added. The
    // new row is created for the current operation, and data_ also answers -1 when there is none.
    actions->onInsert = [this] {
        return wwDBNavigator3->PostPending() ? data_->cdsTechSpeAfterInsert(CurrentOperation()) : -1;
    };
    // Unlike the operation grid, a false result is passed on unchanged, whatever remains in the
    // data set.
    actions->onPost = [this](int row) { return data_->PostCharacteristic(row); };
    actions->onDelete = [this](int row) { return data_->DeleteCharacteristic(row); };
    actions->onCancel = [this] { data_->TechSpe().cancelUpdates(); };
    // Runs each time a characteristic is shown, so the picture holder is also told when there is
    // none, with row -1.
    actions->onShown = [this] { data_->LoadSpecialPicture(CurrentCharacteristic(), *spePicture_); };
    const ui::RowEditor editor = ui::NewRowEditor(TabSpecial, "Grid4", SpeModel, std::move(actions), "wwDBNavigator3");
    Grid4 = editor.grid;
    wwDBNavigator3 = editor.navigator;
    Grid4->setItemDelegate(new ui::DataSetDelegate(Grid4));
    auto definitions = std::make_shared<ui::LookupSource>(dm_.Data_01(), TBomRoutingData::CheckSpecialLookupSql(),
                                                          QVariantList{}, QStringLiteral("CODE"));
    auto* wddSpeceal = new ui::LookupDelegate(definitions, ui::LookupDelegate::Store::Code, Grid4);
    wddSpeceal->setObjectName(QStringLiteral("wddSpeceal"));
    wddSpeceal->setColumns({{QStringLiteral("CODE"), QStringLiteral("编码")},
                            {QStringLiteral("NAME"), QStringLiteral("名称")},
                            {QStringLiteral("UNIT_NAME"), QStringLiteral("单位")},
                            {QStringLiteral("STD_VALUE"), QStringLiteral("标准值")}});
    wddSpeceal->setOperator(&dm_.Op());
    Grid4->setItemDelegateForColumn(SpeModel->columnOf(QStringLiteral("special_CODE")), wddSpeceal);
    // Only the definition code has consequences here. wddSpecealExit fills in the row from the
    // definition, and the row is redrawn only when such a definition was found.
    connect(SpeModel, &ui::DataSetModel::rowEdited, this, [this](int row, const QString& field) {
        if (field.compare(QStringLiteral("special_CODE"), Qt::CaseInsensitive) == 0
            && data_->wddSpecealExit(row, data_->TechSpe().value(row, field).toString()))
            SpeModel->refreshRow(row);
    });

    ImageSpecial = new ui::PictureBox(TabSpecial);
    ImageSpecial->setObjectName(QStringLiteral("ImageSpecial"));
    ImageSpecial->setMinimumSize(160, 120);
    // The box is never set directly: loading, importing and deleting change the holder, and its
    // OnChange passes the image on.
    spePicture_->OnChange = [this] { ImageSpecial->setImage(spePicture_->Image()); };
    BitBtn1 = Button(TabSpecial, "BitBtn1", QStringLiteral("导入图片"), QStringLiteral("小于100K的JPG图片"));
    BitBtn3 = Button(TabSpecial, "BitBtn3", QStringLiteral("删除图片"));
    connect(BitBtn1, &QPushButton::clicked, this, &TBomRoutingPage::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TBomRoutingPage::BitBtn3Click);

    auto* layout = new QHBoxLayout(TabSpecial);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* left = new QVBoxLayout;
    left->addWidget(wwDBNavigator3);
    left->addWidget(Grid4);
    layout->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(ImageSpecial, 1);
    right->addWidget(BitBtn1);
    right->addWidget(BitBtn3);
    layout->addLayout(right);
    PageControl2->addTab(TabSpecial, QStringLiteral("检验特征值"));
}

// Two lists side by side: components issued at the current operation on the left, those without an
// operation on the right. The buttons between them move rows by changing the operation code stored
// with the component, so both lists change together.
void TBomRoutingPage::BuildMaterials()
{
    TabMaterial = new QWidget(PageControl2);
    TabMaterial->setObjectName(QStringLiteral("TabMaterial"));
    TiedModel = NewModel(dm_, this, data_->TiedComponents(), ComponentColumns(), {});
    FreeModel = NewModel(dm_, this, data_->FreeComponents(), ComponentColumns(), {});
    GridTied = ListGrid(TabMaterial, "GridTied", TiedModel);
    GridFree = ListGrid(TabMaterial, "GridFree", FreeModel);
    spbtn1 = ToolButton(TabMaterial, "spbtn1", QStringLiteral("<"), QStringLiteral("工序减少需领物料"));
    spbtn2 = ToolButton(TabMaterial, "spbtn2", QStringLiteral(">"), QStringLiteral("工序增加需领物料"));
    spbtn3 = ToolButton(TabMaterial, "spbtn3", QStringLiteral("<<"), QStringLiteral("全部删除"));
    spbtn4 = ToolButton(TabMaterial, "spbtn4", QStringLiteral(">>"), QStringLiteral("全部增加"));
    connect(spbtn1, &QToolButton::clicked, this, &TBomRoutingPage::spbtn1Click);
    connect(spbtn2, &QToolButton::clicked, this, &TBomRoutingPage::spbtn2Click);
    connect(spbtn3, &QToolButton::clicked, this, &TBomRoutingPage::spbtn3Click);
    connect(spbtn4, &QToolButton::clicked, this, &TBomRoutingPage::spbtn4Click);

    auto* layout = new QHBoxLayout(TabMaterial);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("本工序领用的物料"), TabMaterial));
    left->addWidget(GridTied);
    layout->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QToolButton* b : {spbtn1, spbtn2, spbtn3, spbtn4})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("未指定工序的物料"), TabMaterial));
    right->addWidget(GridFree);
    layout->addLayout(right, 1);
    PageControl2->addTab(TabMaterial, QStringLiteral("工序领料设置"));
}

// The constructor hides this tab, yet its model is live: ShowLists refreshes it with each
// operation and the destructor detaches it.
void TBomRoutingPage::BuildTies()
{
    TabTie = new QWidget(PageControl2);
    TabTie->setObjectName(QStringLiteral("TabTie"));
    TabTie->setToolTip(QStringLiteral("影响生产排产的条件，如特殊技能的工人、某些工艺用的模具等，但不包括设备"));
    TieModel = NewModel(dm_, this, data_->Ties(),
                        {GridColumn::text(QStringLiteral("TIE_CODE"), QStringLiteral("约束编码")),
                         GridColumn::text(QStringLiteral("TIE_NAME"), QStringLiteral("约束名称")),
                         GridColumn::text(QStringLiteral("NEED_QUANTITY"), QStringLiteral("需要数量")),
                         GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"))},
                        {});
    GridTie = ListGrid(TabTie, "GridTie", TieModel);
    auto* layout = new QVBoxLayout(TabTie);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(GridTie);
    PageControl2->addTab(TabTie, QStringLiteral("工艺约束"));
}

void TBomRoutingPage::BuildImage()
{
    TabImage = new QWidget(PageControl2);
    TabImage->setObjectName(QStringLiteral("TabImage"));
    ImageTech = new ui::PictureBox(TabImage);
    ImageTech->setObjectName(QStringLiteral("ImageTech"));
    ImageTech->setMinimumSize(240, 160);
    // The page watches the box's events so that eventFilter can open the picture on a double
    // click.
    ImageTech->installEventFilter(this);
    // The holder decides the stretch mode as well as the image, so both are set on every change;
    // the characteristic box takes only the image.
    techPicture_->OnChange = [this] {
        ImageTech->setStretch(techPicture_->Stretch());
        ImageTech->setImage(techPicture_->Image());
    };
    btnImgIn = Button(TabImage, "btnImgIn", QStringLiteral("导入图象"), QStringLiteral("小于100K的JPG图片"));
    btnImgDel = Button(TabImage, "btnImgDel", QStringLiteral("删除图象"));
    connect(btnImgIn, &QPushButton::clicked, this, &TBomRoutingPage::btnImgInClick);
    connect(btnImgDel, &QPushButton::clicked, this, &TBomRoutingPage::btnImgDelClick);
    auto* layout = new QHBoxLayout(TabImage);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(ImageTech, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnImgIn);
    buttons->addWidget(btnImgDel);
    buttons->addStretch();
    layout->addLayout(buttons);
    PageControl2->addTab(TabImage, QStringLiteral("工序加工图"));
}

// --- The node ----------------------------------------------------------------------------------

void TBomRoutingPage::setNode(qint64 bomNodeId, qint64 itemId)
{
    // The order matters. The open characteristic is posted while the data sets still hold the old
    // node; SetNode then writes pending operations itself before loading the new ones. Reload(0)
    // shows the first operation, and ApplyEditable comes last because it asks for the new
    // NodeID().
    wwDBNavigator3->PostPending();
    data_->SetNode(bomNodeId, itemId);
    wwDBLookupCombo2->clear();
    Navigatoradd->Reload(0);
    ApplyEditable();
}

// Records what the surrounding form allows. It cannot grant more than the user's rights:
// ApplyEditable still requires canEdit_ and a node.
void TBomRoutingPage::setEditable(bool editable)
{
    editable_ = editable;
    ApplyEditable();
}

// Has to run after every change of node or of editable_. Editing rows needs three things at once:
// the user's right, the form's permission and a node above 0. With the right and node 12 but
// editable_ false, the grids are read-only and the arrow buttons disabled.
void TBomRoutingPage::ApplyEditable()
{
    const bool node = data_->NodeID() > 0;
    const bool edit = canEdit_ && editable_ && node;
    TechModel->setReadOnly(!edit);
    Gridadd->setReadOnly(!edit);
    Navigatoradd->setEnabled(edit);
    wwDBLookupCombo2->setEnabled(edit);
    for (QToolButton* b : {spbtn1, spbtn2, spbtn3, spbtn4})
        b->setEnabled(edit);
    SpeModel->setReadOnly(!edit);
    Grid4->setReadOnly(!edit);
    wwDBNavigator3->setEnabled(edit);
    // These buttons do not depend on editable_: with the edit right and a node they stay enabled
    // even while the grids are locked.
    for (QPushButton* b : {spbtnSaveStd, btnImgIn, btnImgDel, BitBtn1, BitBtn3})
        b->setEnabled(canEdit_ && node);
}

// Characteristics hang on an operation, so their open row is posted first. data_->ApplyPending
// then writes the operations and drops new ones that have no process.
void TBomRoutingPage::ApplyPending()
{
    wwDBNavigator3->PostPending();
    data_->ApplyPending();
}

// Returns the row that operation actions apply to. An index outside the data set falls back to the
// first row: with 3 operations, -1 or 5 gives 0, and with none the result is -1. Callers therefore
// act on the first operation when none is selected.
int TBomRoutingPage::CurrentOperation() const
{
    const int row = Gridadd->currentSourceRow();
    return row >= 0 && row < data_->ItemTech().rowCount() ? row : (data_->ItemTech().rowCount() > 0 ? 0 : -1);
}

// No fallback to the first row here: without a valid selection the result is -1, so picture
// actions do not land on a characteristic the operator did not pick.
int TBomRoutingPage::CurrentCharacteristic() const
{
    const int row = Grid4->currentSourceRow();
    return row >= 0 && row < data_->TechSpe().rowCount() ? row : -1;
}

// --- Operations --------------------------------------------------------------------------------------

void TBomRoutingPage::OperationEntered(int row)
{
    // Refreshing the views can report a row as shown again; the flag ends such nested calls at
    // once.
    if (reacting_)
        return;
    reacting_ = true;
    // Data first, views second: this call reloads ties, components and characteristics for the
    // row, and ShowLists below makes the grids read them. Anything added up to the reset of
    // reacting_ must not return early, or the page would stop reacting to rows and edits.
    data_->cdsItemTechAfterScroll(row);
    data_->lpcbTechEnter(row);
    ShowLists();
    data_->LoadTechPicture(row, *techPicture_);
    reacting_ = false;
}

// Refreshes the dependent views from data sets that data_ has already updated; it reads nothing
// from the database itself. The characteristics go back to their first row, also when it is called
// after a component button.
void TBomRoutingPage::ShowLists()
{
    wwDBNavigator3->Reload(0);
    TiedModel->reload();
    FreeModel->reload();
    TieModel->reload();
}

void TBomRoutingPage::OperationEdited(int row, const QString& field)
{
    // data_ changes other fields of the row while handling an edit, for example prices after a new
    // time. Edits reported during that work are ignored, so one typed value is handled once.
    if (reacting_)
        return;
    reacting_ = true;
    const auto is = [&](const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    db::DataSet& rows = data_->ItemTech();
    if (is("CODE"))
        data_->lpcbTechExit(row, rows.value(row, field).toString());
    else if (is("QUANTITY"))
        data_->edtQtyExit(row);
    else if (is("needHour"))
        data_->edthourExit(row);
    else if (is("ndSendOut"))
        data_->ccbIsScSelectExit(row);
    else if (is("DifficultyNum") && !rows.value(row, field).isNull())
        rows.setValue(row, field, rows.value(row, field).toDouble());
    // data_ writes to the data set behind the model's back, so the row has to be redrawn to show
    // corrected or copied values.
    TechModel->refreshRow(row);
    reacting_ = false;
    // Components are tied to an operation by its CODE, so a new code calls for new lists. This
    // must follow the reset of reacting_, otherwise OperationEntered would return without doing
    // anything.
    if (is("CODE"))
        OperationEntered(row);
}

void TBomRoutingPage::edtQtyDblClick()
{
    const int row = CurrentOperation();
    // askSeconds is a callback supplied from outside the page; while it is not set, a double click
    // does nothing. A locked grid does not open the dialog either.
    if (row < 0 || !askSeconds || TechModel->isReadOnly())
        return;
    // The answer is passed on unchecked by the page; data_ takes 2 or more seconds as the new time
    // and ignores 1.
    data_->edtQtyDblClick(row, askSeconds(this));
    TechModel->refreshRow(row);
}

// --- Standard routings --------------------------------------------------------------------------------

void TBomRoutingPage::wwDBLookupCombo2CloseUp(qint64 standardId)
{
    // After a routing is applied the operations are all new, so the grid starts at the first. When
    // nothing was chosen, or the operator or a unit mismatch stopped it, the current operation
    // stays selected.
    if (standardId > 0 && data_->ApplyStandardRouting(standardId))
        Navigatoradd->Reload(0);
    else
        Navigatoradd->Reload(CurrentOperation());
}

void TBomRoutingPage::spbtnSaveStdClick()
{
    // Posting first brings a row still being typed into the data set that SaveAsStandard copies
    // from.
    Navigatoradd->PostPending();
    data_->SaveAsStandard();
}

// --- Components per operation --------------------------------------------------------------------------

void TBomRoutingPage::spbtn1Click()
{
    // The selected row comes from the free list, because this button issues a free component at
    // the current operation. The lists are refreshed whatever the outcome.
    data_->spbtn1Click(CurrentOperation(), GridFree->currentSourceRow());
    ShowLists();
}

void TBomRoutingPage::spbtn2Click()
{
    // The opposite direction: the row comes from the tied list and its component is freed.
    data_->spbtn2Click(CurrentOperation(), GridTied->currentSourceRow());
    ShowLists();
}

void TBomRoutingPage::spbtn3Click()
{
    // Takes every free component at once, so no selection in either list is needed.
    data_->spbtn3Click(CurrentOperation());
    ShowLists();
}

void TBomRoutingPage::spbtn4Click()
{
    // Frees all components of the current operation only; those issued at other operations are not
    // affected.
    data_->spbtn4Click(CurrentOperation());
    ShowLists();
}

// --- Pictures -----------------------------------------------------------------------------------------

void TBomRoutingPage::btnImgInClick()
{
    // The row is read once, so the import and the redraw concern the same operation even if the
    // selection moves meanwhile.
    const int row = CurrentOperation();
    data_->btnImgInClick(row, *techPicture_);
    TechModel->refreshRow(row);
}

void TBomRoutingPage::btnImgDelClick()
{
    const int row = CurrentOperation();
    data_->btnImgDelClick(row, *techPicture_);
    TechModel->refreshRow(row);
}

void TBomRoutingPage::BitBtn1Click()
{
    // The open characteristic is posted before its picture is imported, and the current row is
    // asked for only afterwards, when posting can no longer change it.
    wwDBNavigator3->PostPending();
    data_->ImportSpecialPicture(CurrentCharacteristic(), *spePicture_);
}

void TBomRoutingPage::BitBtn3Click()
{
    data_->DeleteSpecialPicture(CurrentCharacteristic(), *spePicture_);
}

void TBomRoutingPage::ImageTechDblClick()
{
    // The viewer gets the print right read when the page was created.
    data_->OpenImageExternally(*techPicture_, canPrint_);
}

bool TBomRoutingPage::eventFilter(QObject* object, QEvent* event)
{
    // Returning true ends the double click here, so the picture box does not handle it as well.
    // All other events take the normal path.
    if (object == ImageTech && event->type() == QEvent::MouseButtonDblClick) {
        ImageTechDblClick();
        return true;
    }
    return QWidget::eventFilter(object, event);
}

} // namespace tarn::basedata
