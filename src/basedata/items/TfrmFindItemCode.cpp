#include "basedata/items/TfrmFindItemCode.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QDesktopServices>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QUrl>

namespace tarn::basedata {

namespace {

using ui::InspectorRow;

InspectorRow Field(const char* field, const char* caption)
{
    return InspectorRow::text(QString::fromLatin1(field), QString::fromUtf8(caption), true);
}

QList<InspectorRow> BasicRows()
{
    return {Field("CODE", "项目编码"), Field("NAME", "项目名称"), Field("NAME_Eng", "英文名称"),
            Field("NamePy", "名称助记符"), Field("DESCRIPTION", "描述"), Field("DESCRIPTION_Eng", "英文描述"),
            Field("SPECIFICATION", "规格"), Field("MAP_NO", "图号"), Field("UNIT_OF_ISSUE", "单位"),
            Field("UNIT_OF_WAREHOUSE", "库存单位"), Field("UNIT_WEIGHT", "单位重量"), Field("WEIGHT_UOM_CODE", "重量单位"),
            Field("UNIT_VOLUME", "单位体积"), Field("VOLUME_UOM_CODE", "体积单位"), Field("ITEM_VERTION", "版本"),
            Field("ENGINEERING_ECN_CODE", "工程变更"), Field("ENG_ITEM_FLAG", "工程物料"), Field("SELL_ITEM_FLAG", "销售物料"),
            Field("KEYITEM", "关键物料"), Field("WareHouse_In_Check", "入库检验"), Field("CHECK_LEVEL", "检验水平"),
            Field("cur_Stage", "检验状态"), Field("CheckWIP_FIRST", "首件检验"), Field("CheckTech_NEED", "工序检验"),
            Field("COMMENTS", "备注")};
}

QList<InspectorRow> StockRows()
{
    return {Field("ITEM_SOURCE_TYPE", "物料类别"), Field("ITEM_ZhouQi", "周期"), Field("ITEM_BaoZhiQi", "保质期"),
            Field("SHELF_LIFE_DAYS", "保质天数"), Field("SOURCE_CLPZ", "材料品种"), Field("SOURCE_CLGG", "材料规格"),
            Field("SOURCE_CLLendth", "长"), Field("SOURCE_CLWidth", "宽"), Field("SOURCE_CLThick", "厚"),
            Field("SOURCE_CLProportion", "比重"), Field("SOURCE_CLType", "材料类型"), Field("ABC_CODE", "ABC分类"),
            Field("ITEM_WAREHOUSE_TYPE", "存货类别"), Field("MRP_MAX_STOCK_NUM", "最大库存"),
            Field("MRP_MIN_STOCK_NUM", "安全库存"), Field("INV_PRICE", "存货价值"), Field("STOCK_NUM_TOLERANCE", "容差"),
            Field("START_AUTO_LOT_NUMBER", "批号起始"), Field("CONSUME_ITEM_FLAG", "消耗品"),
            Field("Ven_Item_Pay_Unit", "采购计价单位"), Field("VenUnitChgeRate", "换算率"), Field("STATUS_CODE", "使用状态"),
            Field("HaveRefValue", "可变参数")};
}

QList<InspectorRow> PlanRows()
{
    return {Field("PREPROCESSING_LEAD_TIME", "前处理提前期"), Field("POSTPROCESSING_LEAD_TIME", "后处理提前期"),
            Field("FULL_LEAD_TIME", "全部提前期"), Field("FIXED_LEAD_TIME", "固定提前期"),
            Field("VARIABLE_LEAD_TIME", "变动提前期"), Field("ItemWipType", "制造类型"), Field("SAFETY_TIME", "安全时间"),
            Field("BOM_ID", "标准BOM"), Field("FI_KMCODE", "科目代码"), Field("FI_KMNAME", "科目名称"),
            Field("WIP_MIN_OUT_NUM", "车间最小发料量"), Field("PLAN_FACTOR_OM", "订单计划百分比"), Field("ID", "ID")};
}

} // namespace

TfrmFindItemCode::TfrmFindItemCode(TdmUpdata& dm, QWidget* parent)
    : QWidget(parent), dm_(dm), data_(dm), picture_(std::make_unique<TPictureHolder>())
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

    model_ = new ui::DataSetModel(this);
    QList<ui::GridColumn> columns;
    const char* captions[] = {"项目名称", "名称助记符", "规格", "图号", "项目编码", "单位", "描述", "物料类别", "ID"};
    for (int i = 0; i < TFindItemCodeData::GridColumns().size(); ++i)
        columns << ui::GridColumn::text(TFindItemCodeData::GridColumns().at(i), QString::fromUtf8(captions[i]));
    model_->setColumns(columns);
    model_->setReadOnly(true);
    data_.OpenAll();
    model_->setDataSet(&data_.Items());
    Grid1 = new ui::GridView(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setSourceModel(model_);
    Grid1->setReadOnly(true);

    PageControl1 = new QTabWidget(this);
    const QList<InspectorRow> rows[] = {BasicRows(), StockRows(), PlanRows()};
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
    picture_->OnChange = [this] {
        ImageItem->setStretch(picture_->Stretch());
        ImageItem->setImage(picture_->Image());
    };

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
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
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
    Reloaded();
    resize(1000, 600);
}

TfrmFindItemCode::~TfrmFindItemCode() = default;

void TfrmFindItemCode::Reloaded()
{
    model_->reload();
    if (data_.Items().rowCount() > 0)
        Grid1->setCurrentSourceRow(0);
    qryItemAfterScroll();
}

void TfrmFindItemCode::btnFindClick()
{
    if (data_.Find(edtInput->text(), Label1->text()))
        Reloaded();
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
    dm_.Shell().ShowExportDialog(*Grid1, windowTitle());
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
    const bool has = row >= 0 && row < data_.Items().rowCount();
    for (ui::RowInspector* page : Pages)
        page->bind(has ? &data_.Items() : nullptr, has ? row : -1);
    picture_->Clear();
    const int id = data_.ItemID(row);
    if (id > 0) {
        try {
            dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, id);
        } catch (const db::DbError&) {
            // the item is shown without its picture
        }
    }
}

} // namespace tarn::basedata
