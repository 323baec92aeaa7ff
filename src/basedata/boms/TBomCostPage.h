// The cost pages "成本估算" of the engineering BOM form (TBomCostPage over TBomCostData) and of the
// product BOM form (TPdtCostPage over TPdtRoutingData) show alike: "制造成本" (gridWipTech, the
// node's operations, and gridWipMaterial, its components) for a WIP node and "外协成本" (Grid6,
// the node, and gridScMaterial, its components) for an SC node, each grid of sums with its
// footer. Read-only; the figures are the data object's.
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

class TCostPages : public QWidget {
    Q_OBJECT
public:
    QWidget* TabWip = nullptr; // "制造成本"
    QWidget* TabSc = nullptr;  // "外协成本"
    ui::GridView* gridWipTech = nullptr;
    ui::GridView* gridWipMaterial = nullptr;
    ui::GridView* Grid6 = nullptr;
    ui::GridView* gridScMaterial = nullptr;
    QLabel* lblWipTechFooter = nullptr;
    QLabel* lblWipMaterialFooter = nullptr;
    QLabel* lblScMaterialFooter = nullptr;

protected:
    // The row sets of the four grids (the data object's, a member of the page).
    struct CostRows {
        db::DataSet& wipTech;
        db::DataSet& wipMaterial;
        db::DataSet& scNode;
        db::DataSet& scMaterial;
    };

    TCostPages(const char* name, QWidget* parent);
    // Builds the tabs and grids over the rows (`decimals` for the grids' numbers, -1: as read)
    // and keeps the grids' layouts.
    QTabWidget* Build(TdmUpdata& dm, const char* pagesName, const CostRows& rows, int decimals);
    // The rows read again; the page of the kind shown (none: both hidden).
    void ShowRows(bool wip, bool sc);
    // The grids let go of the rows (the data object dies before them).
    void ReleaseRows();

private:
    QTabWidget* pages_ = nullptr;
    QList<ui::DataSetModel*> models_;
};

class TBomCostPage : public TCostPages {
    Q_OBJECT
public:
    TBomCostPage(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TBomCostPage() override;

    // Fills the page for the node (LoadCostTab): true when it has a page to show (WIP or SC).
    bool LoadCostTab(const QString& sourceType, qint64 nodeId);
    TBomCostData& Data() { return data_; }

    QTabWidget* PageControl2 = nullptr;

private:
    TBomCostData data_;
};

} // namespace tarn::basedata
