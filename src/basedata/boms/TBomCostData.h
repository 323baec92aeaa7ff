// The cost estimate of an engineering BOM node without a widget: the page "成本估算" (the
// operations and components of a WIP node, the node and components of an SC node, with their
// computed columns and footers) and the lines of the cost and quote list, which walk the
// structure below a node depth first (a made part without engineering children continues in its
// product BOM). Everything here only reads.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>
#include <vector>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class TBomCostData {
public:
    static constexpr const char* Section = "frmBomBase";

    explicit TBomCostData(TdmUpdata& dm);

    // --- Formulas ------------------------------------------------------------------------------
    // QUANTITY_RELATED + f / PRODUCT_QTY (f alone when PRODUCT_QTY is not above 1), f =
    // COMPONENT_QUANTITY x PLANNING_FACTOR / COMPONENT_YIELD_FACTOR (the yield only when above 0);
    // rounded to 2 decimals.
    static double StdQty(double componentQty, double planningFactor, double productQty, double yield,
                         double quantityRelated);
    // The planning parameter p of a cost line: PLANNING_FACTOR / PRODUCT_QTY (at least 1), divided
    // by COMPONENT_YIELD_FACTOR when that lies in (0, 1].
    static double PlanParameter(double planningFactor, double productQty, double yield);
    // Fixed point with 2 decimals, as the footers show sums.
    static QString Footer(double sum);
    // INV_PRICE_UNIT when above 0, else the item's vendor allotment price.
    double ItemPriceUnit(int itemId, double invPriceUnit);
    // The sum of UNIT_PRICE + MAKE_PRICE over the operations of an engineering node.
    double RoutingCost(qint64 nodeId);

    // --- The page "成本估算" ----------------------------------------------------------------------
    enum class Page { None, Wip, Sc };
    // WIP: operations (with calcuMoney) and components (page "制造成本"); SC: the node itself
    // (calcuUnitPrice, calcuMoney) and its components (page "外协成本"); other kinds: nothing.
    Page LoadCostTab(const QString& sourceType, qint64 nodeId);
    Page CurrentPage() const { return page_; }
    db::DataSet& WipTech() { return wipTech_; }         // gridWipTech
    db::DataSet& WipMaterial() { return wipMaterial_; } // gridWipMaterial
    db::DataSet& ScNode() { return scNode_; }           // Grid6
    db::DataSet& ScMaterial() { return scMaterial_; }   // gridScMaterial
    // Footers: sums of calcuMoney and SellPrice of the operations, of Std_Money and sellPrice of
    // a material grid.
    struct Footers {
        QString money;
        QString sell;
    };
    Footers SumWipTechFooter() const;
    Footers SumWipMaterialFooter() const;
    Footers SumScMaterialFooter() const;

    // --- The cost and quote list -----------------------------------------------------------------
    struct CostLine {
        int level = 0;
        QString code;
        QString name;
        QString model;
        QString unit;
        double componentQty = 0;
        double p = 0;  // planning parameter
        double q = 0;  // COMPONENT_QUANTITY x p
        QString sourceType;
        double price = 0; // reference price
        double cost = 0;  // price x q
    };
    // The node's own line at level 0, then the lines below it depth first.
    std::vector<CostLine> CostLines(qint64 nodeId);

private:
    void LoadMaterial(db::DataSet& rows, qint64 nodeId);
    // Lines of the children of an engineering node (pdt false) or of a product BOM row (pdt true);
    // without children, those of the row's item's active product BOM `bomId` (read with the row).
    void AppendLines(std::vector<CostLine>& out, int level, qint64 parentId, int bomId, bool pdt);

    TdmUpdata& dm_;
    Page page_ = Page::None;
    db::DataSet wipTech_;
    db::DataSet wipMaterial_;
    db::DataSet scNode_;
    db::DataSet scMaterial_;
};

} // namespace tarn::basedata
