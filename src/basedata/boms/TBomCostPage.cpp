#include "basedata/boms/TBomCostPage.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridFormat.h"
#include "platform/ui/GridView.h"
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::basedata {

namespace {

using ui::GridColumn;

} // namespace

QList<GridColumn> CostMaterialColumns()
{
    return {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("材料编码")),
            GridColumn::text(QStringLiteral("NAME"), QStringLiteral("材料名称")),
            GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
            GridColumn::text(QStringLiteral("calItemPriceUnit"), QStringLiteral("单价")),
            GridColumn::text(QStringLiteral("Std_Qty"), QStringLiteral("标准用量")),
            GridColumn::text(QStringLiteral("Std_Money"), QStringLiteral("金额")),
            GridColumn::text(QStringLiteral("sellPrice"), QStringLiteral("销售报价"))};
}

namespace {

QString FooterText(const TBomCostData::Footers& f, const QString& moneyCaption)
{
    return QStringLiteral("%1：%2    销售报价：%3").arg(moneyCaption, f.money, f.sell);
}

} // namespace

TBomCostPage::TBomCostPage(TdmUpdata& dm, QWidget* parent) : QWidget(parent), data_(dm)
{
    setObjectName(QStringLiteral("TBomCostPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    layout->addWidget(PageControl2);

    // A grid over one of the data object's row sets, its numbers shown with 2 decimals.
    auto grid = [this](QWidget* parent, const char* name, db::DataSet& rows, QList<GridColumn> columns,
                       const QStringList& numbers) {
        auto* model = new ui::DataSetModel(this);
        model->setDataSet(&rows);
        model->setColumns(std::move(columns));
        model->setReadOnly(true);
        models_ << model;
        ui::GridView* view = ui::NewEditGrid(parent, name, model);
        view->setReadOnly(true);
        for (const QString& field : numbers)
            view->setColumnFormat(model->columnOf(field), ui::ColumnFormat::number(2));
        return view;
    };
    auto footer = [](QWidget* parent, const char* name) {
        auto* label = new QLabel(parent);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    const QStringList materialNumbers{QStringLiteral("calItemPriceUnit"), QStringLiteral("Std_Qty"),
                                      QStringLiteral("Std_Money"), QStringLiteral("sellPrice")};

    TabWip = new QWidget(PageControl2);
    TabWip->setObjectName(QStringLiteral("TabWip"));
    auto* wip = new QVBoxLayout(TabWip);
    gridWipTech = grid(TabWip, "gridWipTech", data_.WipTech(),
                       {GridColumn::text(QStringLiteral("CODE"), QStringLiteral("工艺编码")),
                        GridColumn::text(QStringLiteral("NAME"), QStringLiteral("工艺名称")),
                        GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("工艺单位")),
                        GridColumn::text(QStringLiteral("UNIT_PRICE"), QStringLiteral("人工单价")),
                        GridColumn::text(QStringLiteral("MAKE_PRICE"), QStringLiteral("其他费用")),
                        GridColumn::text(QStringLiteral("calcuMoney"), QStringLiteral("标准加工成本")),
                        GridColumn::text(QStringLiteral("SellPrice"), QStringLiteral("销售报价"))},
                       {QStringLiteral("UNIT_PRICE"), QStringLiteral("MAKE_PRICE"), QStringLiteral("calcuMoney"),
                        QStringLiteral("SellPrice")});
    lblWipTechFooter = footer(TabWip, "lblWipTechFooter");
    gridWipMaterial = grid(TabWip, "gridWipMaterial", data_.WipMaterial(), CostMaterialColumns(), materialNumbers);
    lblWipMaterialFooter = footer(TabWip, "lblWipMaterialFooter");
    wip->addWidget(gridWipTech, 1);
    wip->addWidget(lblWipTechFooter);
    wip->addWidget(gridWipMaterial, 1);
    wip->addWidget(lblWipMaterialFooter);
    PageControl2->addTab(TabWip, QStringLiteral("制造成本"));

    TabSc = new QWidget(PageControl2);
    TabSc->setObjectName(QStringLiteral("TabSc"));
    auto* sc = new QVBoxLayout(TabSc);
    Grid6 = grid(TabSc, "Grid6", data_.ScNode(),
                 {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
                  GridColumn::text(QStringLiteral("NAME"), QStringLiteral("项目名称")),
                  GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                  GridColumn::text(QStringLiteral("calcuUnitPrice"), QStringLiteral("加工单价")),
                  GridColumn::text(QStringLiteral("calcuMoney"), QStringLiteral("金额"))},
                 {QStringLiteral("calcuUnitPrice"), QStringLiteral("calcuMoney")});
    Grid6->setMaximumHeight(90);
    gridScMaterial = grid(TabSc, "gridScMaterial", data_.ScMaterial(), CostMaterialColumns(), materialNumbers);
    lblScMaterialFooter = footer(TabSc, "lblScMaterialFooter");
    sc->addWidget(Grid6);
    sc->addWidget(gridScMaterial, 1);
    sc->addWidget(lblScMaterialFooter);
    PageControl2->addTab(TabSc, QStringLiteral("外协成本"));
    // The grids keep the operator's layout, as the grids of the form around the page do.
    ui::KeepGridLayouts(*this, FormContextOf(dm), objectName());
}

bool TBomCostPage::LoadCostTab(const QString& sourceType, qint64 nodeId)
{
    const TBomCostData::Page page = data_.LoadCostTab(sourceType, nodeId);
    for (ui::DataSetModel* model : models_)
        model->reload();
    PageControl2->setTabVisible(PageControl2->indexOf(TabWip), page == TBomCostData::Page::Wip);
    PageControl2->setTabVisible(PageControl2->indexOf(TabSc), page == TBomCostData::Page::Sc);
    lblWipTechFooter->setText(FooterText(data_.SumWipTechFooter(), QStringLiteral("标准加工成本")));
    lblWipMaterialFooter->setText(FooterText(data_.SumWipMaterialFooter(), QStringLiteral("金额")));
    lblScMaterialFooter->setText(FooterText(data_.SumScMaterialFooter(), QStringLiteral("金额")));
    if (page == TBomCostData::Page::Sc)
        PageControl2->setCurrentWidget(TabSc);
    else if (page == TBomCostData::Page::Wip)
        PageControl2->setCurrentWidget(TabWip);
    return page != TBomCostData::Page::None;
}

} // namespace tarn::basedata
