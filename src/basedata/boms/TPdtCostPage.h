// The content of the tab "成本估算" of the product BOM (TfrmBomPdt): the cost estimate of the node
// shown, over TPdtRoutingData (the pages and grids are TCostPages'); every footer of sums has 2
// decimals.
#pragma once
#include "basedata/boms/TBomCostPage.h"
#include "basedata/routings/TPdtRoutingData.h"

namespace tarn::basedata {

class TPdtCostPage : public TCostPages {
    Q_OBJECT
public:
    explicit TPdtCostPage(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TPdtCostPage() override;

    // Source type "WIP" or "SC" of the node's item; other types show nothing.
    void LoadCostEstimate(const QString& sourceType, qint64 itemId, qint64 nodeId);
    TPdtRoutingData& Data() { return data_; }

    QTabWidget* PageControlCost = nullptr;

private:
    TPdtRoutingData data_;
};

} // namespace tarn::basedata
