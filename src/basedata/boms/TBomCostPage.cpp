/*
 * Shows the figures of a cost data object in two tabs of read-only grids. Build makes the tabs,
 * the grids, their models and footer labels once, with the models pointing straight at the data
 * object's row sets. After that, loading a node fills the sets, ShowRows makes the models read
 * them again and picks the tab, and the footers are set from the new sums. The row sets belong to
 * the derived page, so it must call ReleaseRows before they die.
 */
#include "basedata/boms/TBomCostPage.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridFormat.h"
#include "platform/ui/GridView.h"
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::basedata {

using ui::GridColumn;

// The field names must equal the aliases of the statement that fills the set, computed columns
// included, as the grid finds its values by name.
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

QList<GridColumn> CostOperationColumns()
{
    return {GridColumn::text(QStringLiteral("CODE"), QStringLiteral("工艺编码")),
            GridColumn::text(QStringLiteral("NAME"), QStringLiteral("工艺名称")),
            GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("工艺单位")),
            GridColumn::text(QStringLiteral("UNIT_PRICE"), QStringLiteral("人工单价")),
            GridColumn::text(QStringLiteral("MAKE_PRICE"), QStringLiteral("其他费用")),
            GridColumn::text(QStringLiteral("calcuMoney"), QStringLiteral("标准加工成本")),
            GridColumn::text(QStringLiteral("SellPrice"), QStringLiteral("销售报价"))};
}

QList<GridColumn> CostNodeColumns()
{
    return {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("NAME"), QStringLiteral("项目名称")),
            GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
            GridColumn::text(QStringLiteral("calcuUnitPrice"), QStringLiteral("加工单价")),
            GridColumn::text(QStringLiteral("calcuMoney"), QStringLiteral("金额"))};
}

// The three values go in with one arg call, so a percent sign in a value is not taken for a place
// to fill. Money 12.50 and sell 20.00 under the caption 金额 give "金额：12.50    销售报价：20.00".
QString BomCostFooterText(const TBomCostData::Footers& f, const QString& moneyCaption)
{
    return QStringLiteral("%1：%2    销售报价：%3").arg(moneyCaption, f.money, f.sell);
}

} // namespace

// Sets just the name; the derived class calls Build once its row sets exist. The name must be in
// place by then, because Build hands it on when the grid layouts are kept.
TCostPages::TCostPages(const char* name, QWidget* parent) : QWidget(parent)
{
    setObjectName(QLatin1String(name));
}

// Call once per page. The sets behind `rows` are held by pointer, so they must stay where they are
// until ReleaseRows.
QTabWidget* TCostPages::Build(TdmUpdata& dm, const char* pagesName, const CostRows& rows, int decimals)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QLatin1String(pagesName));
    layout->addWidget(pages_);

    const QStringList numbers{QStringLiteral("UNIT_PRICE"), QStringLiteral("MAKE_PRICE"), QStringLiteral("calcuMoney"),
                              QStringLiteral("SellPrice"), QStringLiteral("calcuUnitPrice"),
                              QStringLiteral("calItemPriceUnit"), QStringLiteral("Std_Qty"), QStringLiteral("Std_Money"),
                              QStringLiteral("sellPrice")};
    // A grid over one of the data object's row sets, with its footer under it when it has one.
    const auto grid = [&](QWidget* tab, const char* name, db::DataSet& set, QList<GridColumn> columns, QLabel** footer) {
        // Owned by the page widget, so it is deleted in the QWidget destructor, after the members
        // of the derived page.
        auto* model = new ui::DataSetModel(this);
        model->setDataSet(&set);
        // The columns must be set before the formats below, which look up each number field by
        // name and skip those this grid does not have.
        model->setColumns(std::move(columns));
        model->setReadOnly(true);
        models_ << model;
        ui::GridView* view = ui::NewEditGrid(tab, name, model);
        view->setReadOnly(true);
        if (decimals >= 0)
            for (const QString& field : numbers)
                if (const int column = model->columnOf(field); column >= 0)
                    view->setColumnFormat(column, ui::ColumnFormat::number(decimals));
        tab->layout()->addWidget(view);
        // The label's name drops the first four letters of the grid's: gridWipTech gives
        // lblWipTechFooter. A grid that is to have a footer therefore needs a name with the prefix
        // "grid".
        if (footer) {
            *footer = new QLabel(tab);
            (*footer)->setObjectName(QStringLiteral("lbl%1Footer").arg(QLatin1String(name + 4)));
            (*footer)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tab->layout()->addWidget(*footer);
        }
        return view;
    };
    // The layout is installed on the page here because the grid helper adds its widgets through
    // tab->layout().
    const auto tab = [this](const char* name, const QString& caption) {
        auto* page = new QWidget(pages_);
        page->setObjectName(QLatin1String(name));
        new QVBoxLayout(page);
        pages_->addTab(page, caption);
        return page;
    };
    TabWip = tab("TabWip", QStringLiteral("制造成本"));
    gridWipTech = grid(TabWip, "gridWipTech", rows.wipTech, CostOperationColumns(), &lblWipTechFooter);
    gridWipMaterial = grid(TabWip, "gridWipMaterial", rows.wipMaterial, CostMaterialColumns(), &lblWipMaterialFooter);
    TabSc = tab("TabSc", QStringLiteral("外协成本"));
    Grid6 = grid(TabSc, "Grid6", rows.scNode, CostNodeColumns(), nullptr);
    // This grid shows the node itself, one row, so its height is capped and the components below
    // get the room.
    Grid6->setMaximumHeight(90);
    gridScMaterial = grid(TabSc, "gridScMaterial", rows.scMaterial, CostMaterialColumns(), &lblScMaterialFooter);
    // The grids keep the operator's layout, as the grids of the form around the page do.
    ui::KeepGridLayouts(*this, FormContextOf(dm), objectName());
    return pages_;
}

// The models read their sets again first, even for a hidden tab, so that no grid keeps the rows of
// the node before. Should both flags be set, the SC tab comes to the front.
void TCostPages::ShowRows(bool wip, bool sc)
{
    for (ui::DataSetModel* model : models_)
        model->reload();
    pages_->setTabVisible(pages_->indexOf(TabWip), wip);
    pages_->setTabVisible(pages_->indexOf(TabSc), sc);
    if (sc)
        pages_->setCurrentWidget(TabSc);
    else if (wip)
        pages_->setCurrentWidget(TabWip);
}

// Takes the row sets away from the models while both still exist.
void TCostPages::ReleaseRows()
{
    for (ui::DataSetModel* model : models_)
        model->setDataSet(nullptr);
}

// Build runs in this body and not in the base constructor, because `data_` is constructed only
// after the base.
TBomCostPage::TBomCostPage(TdmUpdata& dm, QWidget* parent) : TCostPages("TBomCostPage", parent), data_(dm)
{
    PageControl2 = Build(dm, "PageControl2", {data_.WipTech(), data_.WipMaterial(), data_.ScNode(), data_.ScMaterial()}, 2);
}

// `data_` dies right after this body, but the models live on until the QWidget base deletes its
// children; without this call they would point at destroyed row sets in between.
TBomCostPage::~TBomCostPage()
{
    ReleaseRows();
}

// The order matters: the data is loaded, then the models read it, then the footers sum it. A node
// of another kind hides both tabs and returns false.
bool TBomCostPage::LoadCostTab(const QString& sourceType, qint64 nodeId)
{
    const TBomCostData::Page page = data_.LoadCostTab(sourceType, nodeId);
    ShowRows(page == TBomCostData::Page::Wip, page == TBomCostData::Page::Sc);
    lblWipTechFooter->setText(BomCostFooterText(data_.SumWipTechFooter(), QStringLiteral("标准加工成本")));
    lblWipMaterialFooter->setText(BomCostFooterText(data_.SumWipMaterialFooter(), QStringLiteral("金额")));
    lblScMaterialFooter->setText(BomCostFooterText(data_.SumScMaterialFooter(), QStringLiteral("金额")));
    return page != TBomCostData::Page::None;
}

} // namespace tarn::basedata
