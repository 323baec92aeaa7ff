#include "basedata/boms/TPdtCostPage.h"
#include <QLabel>

namespace tarn::basedata {

namespace {

QString PdtCostFooterText(const QString& money, const TPdtRoutingData::Sums& sums)
{
    return money + QStringLiteral("合计：") + TPdtRoutingData::FooterText(sums.money) + QStringLiteral("    ")
           + QStringLiteral("销售报价合计：") + TPdtRoutingData::FooterText(sums.sell);
}

} // namespace

TPdtCostPage::TPdtCostPage(TdmUpdata& dm, QWidget* parent) : TCostPages("TPdtCostPage", parent), data_(dm)
{
    PageControlCost =
        Build(dm, "PageControlCost", {data_.WipTech(), data_.WipMaterial(), data_.ScItem(), data_.ScMaterial()}, -1);
    LoadCostEstimate(QString(), 0, 0);
}

TPdtCostPage::~TPdtCostPage()
{
    ReleaseRows();
}

void TPdtCostPage::LoadCostEstimate(const QString& sourceType, qint64 itemId, qint64 nodeId)
{
    data_.LoadCostEstimate(sourceType, itemId, nodeId);
    const bool sc = sourceType == QStringLiteral("SC");
    ShowRows(!sc, sc);
    const QString money = QStringLiteral("金额");
    lblWipTechFooter->setText(PdtCostFooterText(QStringLiteral("标准加工成本"), data_.SumRoutingCost()));
    lblWipMaterialFooter->setText(PdtCostFooterText(money, data_.SumWipMaterialCost()));
    lblScMaterialFooter->setText(PdtCostFooterText(money, data_.SumScMaterialCost()));
}

} // namespace tarn::basedata
