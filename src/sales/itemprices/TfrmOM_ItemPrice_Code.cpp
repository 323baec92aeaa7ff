#include "sales/itemprices/TfrmOM_ItemPrice_Code.h"
#include "platform/ui/KitForm.h"
#include "basedata/items/ItemInspectorRows.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::sales {

namespace {

// The rows of the item page whose selection shows a hint (frmtv_ItemBase).
struct ItemPriceHint {
    const char* field;
    const char* key;
};
constexpr ItemPriceHint ItemPriceHints[] = {
    {"WareHouse_In_Check", "MSG11"}, {"cur_Stage", "MSG12"}, {"CHECKWIP_FIRST", "MSG13"},
    {"CHECKTECH_NEED", "MSG13"},     {"ITEM_TYPE", "MSG14"},
};

QList<ui::InspectorRow> ItemPriceItemRows()
{
    return basedata::ItemRows({
        {"NAME", "项目名称", true},         {"CODE", "项目编码", true},
        {"DESCRIPTION", "描述", true},       {"SPECIFICATION", "规格", true},
        {"MAP_NO", "图号", true},            {"UNIT_OF_ISSUE_TYPE", "计量单位类型", true},
        {"UNIT_OF_ISSUE", "计量单位", true}, {"MRP_CUR_STOCK_NUM", "当前库存", true},
        {"MRP_ALLOCATED_NUM", "已分配量", true}, {"UNIT_WEIGHT", "单位重量", true},
        {"WEIGHT_UOM_CODE", "重量单位", true}, {"UNIT_VOLUME", "单位体积", true},
        {"VOLUME_UOM_CODE", "体积单位", true}, {"ITEM_VERTION", "版本", true},
        {"ENGINEERING_ECN_CODE", "工程变更号", true}, {"ENG_ITEM_FLAG", "工程物料", true},
        {"ITEM_TYPE", "项目类别", true},     {"WareHouse_In_Check", "入库检验", true},
        {"CHECK_LEVEL", "检验水平", true},   {"cur_Stage", "检验状态", true},
    });
}

// The price columns as inspector rows or grid columns: the remarks a text, the setting time a
// date-time, the rest numbers.
template <class Entry>
QList<Entry> ItemPriceEntries()
{
    QList<Entry> entries;
    for (const auto& [field, caption] : TItemPriceData::PriceCaptions()) {
        if (field == QLatin1String("DESCRIPTION"))
            entries << Entry::text(field, caption);
        else if (field == QLatin1String("CREATION_DATE"))
            entries << Entry::dateTime(field, caption);
        else
            entries << Entry::number(field, caption);
    }
    return entries;
}

} // namespace

TfrmOM_ItemPrice_Code::TfrmOM_ItemPrice_Code(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    FormCreate();
}

TfrmOM_ItemPrice_Code::~TfrmOM_ItemPrice_Code() = default;

void TfrmOM_ItemPrice_Code::FormCreate()
{
    setObjectName(QStringLiteral("frmOM_ItemPrice_Code"));
    setWindowTitle(QStringLiteral("产品销售价格"));
    guarded([this] { data_.Open(); });

    edtcode = new QLineEdit(this);
    edtcode->setObjectName(QStringLiteral("edtcode"));
    btnFind = new QPushButton(QStringLiteral("查询"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    BitBtn1 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("项目编码："), this));
    top->addWidget(edtcode, 1);
    top->addWidget(btnFind);
    top->addStretch(1);
    top->addWidget(btnSave);
    top->addWidget(BitBtn1);

    itemModel = new ui::DataSetModel(this);
    itemModel->setReadOnly(true);
    itemModel->setDataSet(&data_.Items());
    itemModel->setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("项目编码")),
                           ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("项目名称")),
                           ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                           ui::GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位"))});
    Grid1 = new ui::GridView(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setReadOnly(true);
    Grid1->setSortingEnabled(false);
    Grid1->setSourceModel(itemModel);
    keepLayout(*Grid1);

    pgCtrl = new QTabWidget(this);
    pgCtrl->setObjectName(QStringLiteral("pgCtrl"));
    pgCtrl->addTab(ItemPage(), QStringLiteral("物料资料"));
    pgCtrl->addTab(PricePage(), QStringLiteral("销售价格"));

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(Grid1);
    split->addWidget(pgCtrl);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    resize(1000, 600);

    connect(btnFind, &QPushButton::clicked, this, &TfrmOM_ItemPrice_Code::btnFindClick);
    connect(edtcode, &QLineEdit::returnPressed, this, &TfrmOM_ItemPrice_Code::btnFindClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmOM_ItemPrice_Code::btnSaveClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(pgCtrl, &QTabWidget::currentChanged, this, &TfrmOM_ItemPrice_Code::pgCtrlChange);
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { cdsItemAfterScroll(Grid1->currentSourceRow()); });
    // A row of the item page is selected when its editor takes the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !dataIp1->isAncestorOf(now))
            return;
        for (const ui::InspectorRow& row : ItemPriceItemRows())
            if (dataIp1->editor(row.field) == now)
                dataIp1AfterSelectCell(row.field);
    });
    pgCtrlChange(pgCtrl->currentIndex());
    ShowItem();
    Rescale();
    CenterOnScreen();
}

QWidget* TfrmOM_ItemPrice_Code::ItemPage()
{
    auto* page = new QWidget(this);
    dataIp1 = new ui::RowInspector(page);
    dataIp1->setObjectName(QStringLiteral("dataIp1"));
    dataIp1->setRows(ItemPriceItemRows());
    dataIp1->setReadOnly(true);
    lblHint = new QLabel(page);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(dataIp1, 1);
    layout->addWidget(lblHint);
    return page;
}

QWidget* TfrmOM_ItemPrice_Code::PricePage()
{
    auto* page = new QWidget(this);
    priceModel = new ui::DataSetModel(this);
    priceModel->setDataSet(&data_.Prices());
    priceModel->setColumns(ItemPriceEntries<ui::GridColumn>());
    if (context().conn)
        priceModel->limitTo(context().conn->columnFacts(), QString::fromLatin1(TItemPriceData::Table));
    auto prices = std::make_unique<ui::DataSetRows>(&data_.Prices());
    prices->onInsert = [this] { return data_.InsertPrice(); };
    prices->onPost = [this](int row) { return data_.PostPrice(row); };
    prices->onCancel = [this] { data_.CancelPrices(); };
    prices->onShown = [this] { dataIp2->bind(&data_.Prices(), Grid2->currentSourceRow()); };
    const QList<ui::RowNavigator::Button> buttons = {ui::RowNavigator::Button::First, ui::RowNavigator::Button::Prior,
                                                     ui::RowNavigator::Button::Next,  ui::RowNavigator::Button::Last,
                                                     ui::RowNavigator::Button::Insert, ui::RowNavigator::Button::Post,
                                                     ui::RowNavigator::Button::Cancel};
    Grid2 = new ui::GridView(page);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    Grid2->setSortingEnabled(false);
    Grid2->setSourceModel(priceModel);
    DBNavigator1 = new ui::RowNavigator(*Grid2, *priceModel, *prices, page, buttons);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->keepRows(std::move(prices));
    DBNavigator1->setEditOnInsert(false);
    DBNavigator1->setEnabled(data_.CanEdit());
    priceModel->setReadOnly(!data_.CanEdit());
    // The grid only shows; the inspector edits the row through the grid's model.
    Grid2->setReadOnly(true);
    keepLayout(*Grid2);

    dataIp2 = new ui::RowInspector(page);
    dataIp2->setObjectName(QStringLiteral("dataIp2"));
    dataIp2->setRows(ItemPriceEntries<ui::InspectorRow>());
    dataIp2->setModel(priceModel);
    if (context().conn)
        dataIp2->limitTo(context().conn->columnFacts(), QString::fromLatin1(TItemPriceData::Table));
    dataIp2->setReadOnly(!data_.CanEdit());
    connect(Grid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { dataIp2->bind(&data_.Prices(), Grid2->currentSourceRow()); });

    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(Grid2);
    split->addWidget(dataIp2);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(DBNavigator1);
    layout->addWidget(split, 1);
    return page;
}

void TfrmOM_ItemPrice_Code::btnFindClick()
{
    if (!data_.FindItems(edtcode->text()))
        return;
    itemModel->reload();
    ShowItem();   // none current until the first row is
    if (data_.Items().rowCount() > 0)
        Grid1->setCurrentSourceRow(0);
}

bool TfrmOM_ItemPrice_Code::cdsItemAfterScroll(int row)
{
    if (scrolling_ || row == data_.CurrentItemRow())
        return true;
    // A price field typed and refused (said) keeps the item, as a refused save of its prices does.
    if (!ui::EndHeldTyping(dataIp2, &op()) || !data_.ScrollItem(row)) {
        // The prices being left keep the item current.
        const QScopedValueRollback<bool> guard(scrolling_, true);
        Grid1->keepCurrentSourceRow(data_.CurrentItemRow());
        return false;
    }
    ShowItem();
    return true;
}

void TfrmOM_ItemPrice_Code::ShowItem()
{
    dataIp1->bind(&data_.Items(), data_.CurrentItemRow());
    lblHint->clear();
    priceModel->reload();
    DBNavigator1->Reload(0);
    dataIp2->bind(&data_.Prices(), Grid2->currentSourceRow());
}

bool TfrmOM_ItemPrice_Code::btnSaveClick()
{
    // A price typed and refused (said) stops the save.
    return ui::EndHeldTyping(dataIp2, &op()) && DBNavigator1->PostPending();
}

void TfrmOM_ItemPrice_Code::pgCtrlChange(int index)
{
    btnSave->setVisible(index == 1);
    btnSave->setEnabled(data_.CanEdit());
}

void TfrmOM_ItemPrice_Code::dataIp1AfterSelectCell(const QString& field)
{
    lblHint->clear();
    for (const ItemPriceHint& hint : ItemPriceHints)
        if (field.compare(QLatin1String(hint.field), Qt::CaseInsensitive) == 0)
            lblHint->setText(dm_.GetMsg(QStringLiteral("frmtv_ItemBase"), QString::fromLatin1(hint.key)));
}

} // namespace tarn::sales
