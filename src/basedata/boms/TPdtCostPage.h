// The content of the tab "成本估算" of the product BOM (TfrmBomPdt): the cost estimate of the node
// shown, over TPdtRoutingData. "制造成本" for a made node (its operations gridWipTech and its
// components gridWipMaterial), "外协成本" for an outsourced one (the node Grid6 and its components
// gridScMaterial); every grid of sums has a footer of 2 decimals.
#pragma once
#include "basedata/routings/TPdtRoutingData.h"
#include <QWidget>

class QLabel;
class QTabWidget;

namespace tarn::ui { struct GridColumn; class DataSetModel; class GridView; }

namespace tarn::basedata {

class TPdtCostPage : public QWidget {
    Q_OBJECT
public:
    explicit TPdtCostPage(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TPdtCostPage() override;

    // Source type "WIP" or "SC" of the node's item; other types show nothing.
    void LoadCostEstimate(const QString& sourceType, qint64 itemId, qint64 nodeId);
    TPdtRoutingData& Data() { return data_; }

    QTabWidget* PageControlCost = nullptr;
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
    ui::GridView* AddGrid(QWidget* page, const char* name, db::DataSet& rows, QList<ui::GridColumn> columns,
                          QLabel** footer);
    static QString Footer(const QString& money, const QString& sell, const TPdtRoutingData::Sums& sums);

    TPdtRoutingData data_;
    QList<ui::DataSetModel*> models_;
};

} // namespace tarn::basedata
