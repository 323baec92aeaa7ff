/*
 * Shows a cost estimate as one of two tab pages, one for source type "SC" and one for the rest.
 * The constructor builds read-only grids over the data sets that data_ owns, so later loads only
 * refill those sets. LoadCostEstimate then drives everything: data_ reads the node, the models
 * reload, one page is shown and the footers take their sums from data_.
 */
#include "basedata/boms/TPdtCostPage.h"
#include "basedata/boms/TBomCostPage.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::basedata {

namespace {

using ui::GridColumn;

} // namespace

TPdtCostPage::TPdtCostPage(TdmUpdata& dm, QWidget* parent) : QWidget(parent), data_(dm)
{
    setObjectName(QStringLiteral("TPdtCostPage"));
    PageControlCost = new QTabWidget(this);
    PageControlCost->setObjectName(QStringLiteral("PageControlCost"));
    TabWip = new QWidget(PageControlCost);
    TabWip->setObjectName(QStringLiteral("TabWip"));
    // AddGrid adds to the page's layout without testing it, so the layout has to be installed
    // before the first grid.
    new QVBoxLayout(TabWip);
    gridWipTech = AddGrid(TabWip, "gridWipTech", data_.WipTech(),
                          {GridColumn::text(QStringLiteral("CODE"), QStringLiteral("工艺编码")),
                           GridColumn::text(QStringLiteral("NAME"), QStringLiteral("工艺名称")),
                           GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("工艺单位")),
                           GridColumn::text(QStringLiteral("UNIT_PRICE"), QStringLiteral("人工单价")),
                           GridColumn::text(QStringLiteral("MAKE_PRICE"), QStringLiteral("其他费用")),
                           GridColumn::text(QStringLiteral("calcuMoney"), QStringLiteral("标准加工成本")),
                           GridColumn::text(QStringLiteral("SellPrice"), QStringLiteral("销售报价"))},
                          &lblWipTechFooter);
    gridWipMaterial = AddGrid(TabWip, "gridWipMaterial", data_.WipMaterial(), CostMaterialColumns(), &lblWipMaterialFooter);
    PageControlCost->addTab(TabWip, QStringLiteral("制造成本"));
    TabSc = new QWidget(PageControlCost);
    TabSc->setObjectName(QStringLiteral("TabSc"));
    new QVBoxLayout(TabSc);
    // This grid passes no footer pointer, so it gets no label and LoadCostEstimate writes no sum
    // for it.
    Grid6 = AddGrid(TabSc, "Grid6", data_.ScItem(),
                    {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
                     GridColumn::text(QStringLiteral("NAME"), QStringLiteral("项目名称")),
                     GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                     GridColumn::text(QStringLiteral("calcuUnitPrice"), QStringLiteral("加工单价")),
                     GridColumn::text(QStringLiteral("calcuMoney"), QStringLiteral("金额"))},
                    nullptr);
    gridScMaterial = AddGrid(TabSc, "gridScMaterial", data_.ScMaterial(), CostMaterialColumns(), &lblScMaterialFooter);
    PageControlCost->addTab(TabSc, QStringLiteral("外协成本"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(PageControlCost);
    // An empty source type with zero ids gives the footers their first text and hides the "SC"
    // page before a node is chosen.
    LoadCostEstimate(QString(), 0, 0);
    // The grids keep the operator's layout, as the grids of the form around the page do.
    ui::KeepGridLayouts(*this, FormContextOf(dm), objectName());
}

TPdtCostPage::~TPdtCostPage()
{
    // The models are children of the page and are deleted after its member data_, so they must let
    // go of its data sets here.
    for (ui::DataSetModel* model : models_)
        model->setDataSet(nullptr);
}

// Each model is kept in models_, which both the reload and the destructor walk; a grid made
// without this method would miss both. A null footer means no label of sums.
ui::GridView* TPdtCostPage::AddGrid(QWidget* page, const char* name, db::DataSet& rows, QList<GridColumn> columns,
                                    QLabel** footer)
{
    auto* model = new ui::DataSetModel(this);
    model->setDataSet(&rows);
    model->setColumns(std::move(columns));
    model->setReadOnly(true);
    models_ << model;
    ui::GridView* grid = ui::NewEditGrid(page, name, model);
    grid->setReadOnly(true);
    page->layout()->addWidget(grid);
    if (footer) {
        *footer = new QLabel(page);
        (*footer)->setObjectName(QLatin1String(name) + QStringLiteral("Footer"));
        (*footer)->setAlignment(Qt::AlignRight);
        page->layout()->addWidget(*footer);
    }
    return grid;
}

// Builds one line such as "金额合计：A    销售报价合计：B", where A and B are the two sums as FooterText
// writes them.
QString TPdtCostPage::Footer(const QString& money, const QString& sell, const TPdtRoutingData::Sums& sums)
{
    return money + QStringLiteral("合计：") + TPdtRoutingData::FooterText(sums.money) + QStringLiteral("    ") + sell
           + QStringLiteral("合计：") + TPdtRoutingData::FooterText(sums.sell);
}

// The order matters: the data sets are filled first, since the models and the sums read from them.
void TPdtCostPage::LoadCostEstimate(const QString& sourceType, qint64 itemId, qint64 nodeId)
{
    data_.LoadCostEstimate(sourceType, itemId, nodeId);
    for (ui::DataSetModel* model : models_)
        model->reload();
    // Only "SC" selects the second page; "WIP", an empty string and other types leave the first
    // one visible.
    const bool sc = sourceType == QStringLiteral("SC");
    PageControlCost->setTabVisible(PageControlCost->indexOf(TabWip), !sc);
    PageControlCost->setTabVisible(PageControlCost->indexOf(TabSc), sc);
    const QString money = QStringLiteral("金额");
    const QString sell = QStringLiteral("销售报价");
    lblWipTechFooter->setText(Footer(QStringLiteral("标准加工成本"), sell, data_.SumRoutingCost()));
    lblWipMaterialFooter->setText(Footer(money, sell, data_.SumWipMaterialCost()));
    lblScMaterialFooter->setText(Footer(money, sell, data_.SumScMaterialCost()));
}

} // namespace tarn::basedata
