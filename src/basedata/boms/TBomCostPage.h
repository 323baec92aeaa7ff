// The page "成本估算" of the engineering BOM form: "制造成本" (gridWipTech, the node's operations,
// and gridWipMaterial, its components) for a WIP node and "外协成本" (Grid6, the node, and
// gridScMaterial, its components) for an SC node, each grid with its footer of sums. Read-only;
// the figures are TBomCostData's.
#pragma once
#include "basedata/boms/TBomCostData.h"
#include "platform/ui/DataSetModel.h"
#include <QList>
#include <QWidget>

class QLabel;
class QTabWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class GridView; }

namespace tarn::basedata {

// The material grid of both cost estimates (engineering and product BOM): columns and captions.
QList<ui::GridColumn> CostMaterialColumns();

class TBomCostPage : public QWidget {
    Q_OBJECT
public:
    TBomCostPage(TdmUpdata& dm, QWidget* parent = nullptr);

    // Fills the page for the node (LoadCostTab): true when it has a page to show (WIP or SC).
    bool LoadCostTab(const QString& sourceType, qint64 nodeId);
    TBomCostData& Data() { return data_; }

    QTabWidget* PageControl2 = nullptr;
    QWidget* TabWip = nullptr; // "制造成本"
    QWidget* TabSc = nullptr;  // "外协成本"
    ui::GridView* gridWipTech = nullptr;
    ui::GridView* gridWipMaterial = nullptr;
    ui::GridView* Grid6 = nullptr;
    ui::GridView* gridScMaterial = nullptr;
    QLabel* lblWipTechFooter = nullptr;
    QLabel* lblWipMaterialFooter = nullptr;
    QLabel* lblScMaterialFooter = nullptr;

private:
    TBomCostData data_;
    QList<ui::DataSetModel*> models_;
};

} // namespace tarn::basedata
