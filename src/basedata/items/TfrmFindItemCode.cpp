#include "basedata/items/TfrmFindItemCode.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QDesktopServices>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QUrl>

namespace tarn::basedata {

namespace {

using ui::InspectorRow;

InspectorRow FoundItemField(const char* field, const char* caption)
{
    return InspectorRow::text(QString::fromLatin1(field), QString::fromUtf8(caption), true);
}

QList<InspectorRow> FoundItemBasicRows()
{
    return {FoundItemField("CODE", "项目编码"), FoundItemField("NAME", "项目名称"), FoundItemField("NAME_Eng", "英文名称"),
            FoundItemField("NamePy", "名称助记符"), FoundItemField("DESCRIPTION", "描述"), FoundItemField("DESCRIPTION_Eng", "英文描述"),
            FoundItemField("SPECIFICATION", "规格"), FoundItemField("MAP_NO", "图号"), FoundItemField("UNIT_OF_ISSUE", "单位"),
            FoundItemField("UNIT_OF_WAREHOUSE", "库存单位"), FoundItemField("UNIT_WEIGHT", "单位重量"), FoundItemField("WEIGHT_UOM_CODE", "重量单位"),
            FoundItemField("UNIT_VOLUME", "单位体积"), FoundItemField("VOLUME_UOM_CODE", "体积单位"), FoundItemField("ITEM_VERTION", "版本"),
            FoundItemField("ENGINEERING_ECN_CODE", "工程变更"), FoundItemField("ENG_ITEM_FLAG", "工程物料"), FoundItemField("SELL_ITEM_FLAG", "销售物料"),
            FoundItemField("KEYITEM", "关键物料"), FoundItemField("WareHouse_In_Check", "入库检验"), FoundItemField("CHECK_LEVEL", "检验水平"),
            FoundItemField("cur_Stage", "检验状态"), FoundItemField("CheckWIP_FIRST", "首件检验"), FoundItemField("CheckTech_NEED", "工序检验"),
            FoundItemField("COMMENTS", "备注")};
}

QList<InspectorRow> FoundItemStockRows()
{
    return {FoundItemField("ITEM_SOURCE_TYPE", "物料类别"), FoundItemField("ITEM_ZhouQi", "周期"), FoundItemField("ITEM_BaoZhiQi", "保质期"),
            FoundItemField("SHELF_LIFE_DAYS", "保质天数"), FoundItemField("SOURCE_CLPZ", "材料品种"), FoundItemField("SOURCE_CLGG", "材料规格"),
            FoundItemField("SOURCE_CLLendth", "长"), FoundItemField("SOURCE_CLWidth", "宽"), FoundItemField("SOURCE_CLThick", "厚"),
            FoundItemField("SOURCE_CLProportion", "比重"), FoundItemField("SOURCE_CLType", "材料类型"), FoundItemField("ABC_CODE", "ABC分类"),
            FoundItemField("ITEM_WAREHOUSE_TYPE", "存货类别"), FoundItemField("MRP_MAX_STOCK_NUM", "最大库存"),
            FoundItemField("MRP_MIN_STOCK_NUM", "安全库存"), FoundItemField("INV_PRICE", "存货价值"), FoundItemField("STOCK_NUM_TOLERANCE", "容差"),
            FoundItemField("START_AUTO_LOT_NUMBER", "批号起始"), FoundItemField("CONSUME_ITEM_FLAG", "消耗品"),
            FoundItemField("Ven_Item_Pay_Unit", "采购计价单位"), FoundItemField("VenUnitChgeRate", "换算率"), FoundItemField("STATUS_CODE", "使用状态"),
            FoundItemField("HaveRefValue", "可变参数")};
}

QList<InspectorRow> FoundItemPlanRows()
{
    return {FoundItemField("PREPROCESSING_LEAD_TIME", "前处理提前期"), FoundItemField("POSTPROCESSING_LEAD_TIME", "后处理提前期"),
            FoundItemField("FULL_LEAD_TIME", "全部提前期"), FoundItemField("FIXED_LEAD_TIME", "固定提前期"),
            FoundItemField("VARIABLE_LEAD_TIME", "变动提前期"), FoundItemField("ItemWipType", "制造类型"), FoundItemField("SAFETY_TIME", "安全时间"),
            FoundItemField("BOM_ID", "标准BOM"), FoundItemField("FI_KMCODE", "科目代码"), FoundItemField("FI_KMNAME", "科目名称"),
            FoundItemField("WIP_MIN_OUT_NUM", "车间最小发料量"), FoundItemField("PLAN_FACTOR_OM", "订单计划百分比"), FoundItemField("ID", "ID")};
}

} // namespace

TfrmFindItemCode::TfrmFindItemCode(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), data_(dm), picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("frmFindItemCode"));
    setWindowTitle(QStringLiteral("查询ITEM编码"));

    Label1 = new QLabel(data_.LabelFor(data_.SearchField()), this);
    edtInput = new QLineEdit(this);
    edtInput->setObjectName(QStringLiteral("edtInput"));
    btnFind = new QPushButton(QStringLiteral("查询"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnQryLot = new QPushButton(QStringLiteral("批量查询"), this);
    btnQryLot->setObjectName(QStringLiteral("spdbtnQryLot"));
    btnQryLot->setToolTip(QStringLiteral("批量查询ITEM编码"));
    btnOut = new QPushButton(QStringLiteral("输出"), this);
    btnOut->setObjectName(QStringLiteral("btnOut"));
    BitBtn1 = new QPushButton(QStringLiteral("关闭"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    // The window's own search line stands for the list's filter bar, "输出" for its buttons.
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
    Grid1 = grid();
    Grid1->setObjectName(QStringLiteral("Grid1"));
    QList<ui::GridColumn> columns;
    const char* captions[] = {"项目名称", "名称助记符", "规格", "图号", "项目编码", "单位", "描述", "物料类别", "ID"};
    for (int i = 0; i < TFindItemCodeData::GridColumns().size(); ++i)
        columns << ui::GridColumn::text(TFindItemCodeData::GridColumns().at(i), QString::fromUtf8(captions[i]));
    setColumns(columns);

    PageControl1 = new QTabWidget(this);
    const QList<InspectorRow> rows[] = {FoundItemBasicRows(), FoundItemStockRows(), FoundItemPlanRows()};
    const char* titles[] = {"基本信息", "库存属性", "计划属性"};
    for (int i = 0; i < 3; ++i) {
        Pages[i] = new ui::RowInspector(PageControl1);
        Pages[i]->setRows(rows[i]);
        Pages[i]->setReadOnly(true);
        PageControl1->addTab(Pages[i], QString::fromUtf8(titles[i]));
    }
    ImageItem = new ui::PictureBox(PageControl1);
    ImageItem->setObjectName(QStringLiteral("ImageItem"));
    PageControl1->addTab(ImageItem, QStringLiteral("物料图片"));
    BindPicture(*picture_, *ImageItem);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(edtInput, 1);
    for (QPushButton* b : {btnFind, btnQryLot, btnOut, BitBtn1})
        top->addWidget(b);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(Grid1);
    split->addWidget(PageControl1);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* layout = static_cast<QBoxLayout*>(this->layout());
    layout->insertLayout(0, top);
    layout->addWidget(split, 1);

    connect(btnFind, &QPushButton::clicked, this, &TfrmFindItemCode::btnFindClick);
    connect(edtInput, &QLineEdit::returnPressed, this, &TfrmFindItemCode::btnFindClick);
    connect(btnQryLot, &QPushButton::clicked, this, &TfrmFindItemCode::spdbtnQryLot);
    connect(btnOut, &QPushButton::clicked, this, &TfrmFindItemCode::btnOutClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The grid's columns are the model's (the proxy only sorts).
        if (section >= 0 && section < TFindItemCodeData::GridColumns().size())
            Grid1TitleButtonClick(TFindItemCodeData::GridColumns().at(section));
    });
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { qryItemAfterScroll(); });
    ShowItems(TFindItemCodeData::AllQuery());
    resize(1000, 600);
}

TfrmFindItemCode::~TfrmFindItemCode() = default;

void TfrmFindItemCode::ShowItems(const TFindItemCodeData::ItemQuery& query)
{
    setListQuery(query.select, query.values, query.keyColumn);
    runQuery();
    if (rowCount() > 0)
        Grid1->setCurrentSourceRow(0);
    qryItemAfterScroll();
}

void TfrmFindItemCode::btnFindClick()
{
    if (const std::optional<TFindItemCodeData::ItemQuery> query = data_.FindQuery(edtInput->text(), Label1->text()))
        ShowItems(*query);
}

void TfrmFindItemCode::Grid1TitleButtonClick(const QString& field)
{
    if (!data_.SetSearchField(field))
        return;
    const QString label = data_.LabelFor(field);
    if (!label.isEmpty())
        Label1->setText(label);
}

void TfrmFindItemCode::btnOutClick()
{
    exportList();
}

void TfrmFindItemCode::spdbtnQryLot()
{
    const QString copy = data_.QryLot();
    if (!copy.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(copy));
}

void TfrmFindItemCode::qryItemAfterScroll()
{
    const int row = Grid1->currentSourceRow();
    const bool has = row >= 0 && row < rowCount();
    for (ui::RowInspector* page : Pages)
        page->bindValues(has ? row : -1, [this, row](const QString& field) { return valueOfRow(row, field); });
    picture_->Clear();
    const int id = has ? valueOfRow(row, QStringLiteral("ID")).toInt() : 0;
    if (id > 0) // an unreadable picture says so in its place
        guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, id); });
}

} // namespace tarn::basedata
