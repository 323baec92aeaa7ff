// The routing of a product BOM node without a widget: its operations (BOM_PDT_items_Technics,
// BOM_PDT_ID = the node, Inv_item_id = its item) with the running cost before each operation,
// the components issued at each operation (BOM_BILL_OF_MATERIALS_PDT.TechCODE), the ties of an
// operation (BOM_PDT_items_Technics_TIE_ADD, loaded only), the inspection characteristics and the
// pictures; the standard times taken from production and the node's cost estimate.
//
// It is the engineering routing (TBomRoutingData) over the product tables, with the product's own
// numbering, price log and process choice.
#pragma once
#include "basedata/routings/TBomRoutingData.h"

namespace tarn::db { class Query; }

namespace tarn::basedata {

class TPdtRoutingData : public TBomRoutingData {
public:
    explicit TPdtRoutingData(TdmUpdata& dm);

    // --- Operations ---------------------------------------------------------------------------
    // Reads the node's operations (TechType, SN_NUM); when the last one has no running cost yet,
    // the running cost of every row is computed from the item's material price; when the last
    // SN_NUM is below 10 the rows are numbered 10, 20, 30 … and written. NextSnNum follows.
    void LoadRouting(qint64 nodeId) override;
    int NextSnNum() const { return NextSN(); }
    // A new operation at the end: key, node, item, creation stamp, SN_NUM, WIP_SameNum 1.
    int cdsItemTechAfterInsert() override;
    // Corrections (cds_ItemTechBeforePost), the write, then a changed UNIT_PRICE is logged (code 1).
    bool PostOperation(int row) override;
    bool cds_ItemTechBeforePost(int row) { return PostOperation(row); }
    // UNIT_PRICE of the row as it was when its editing began.
    double PrevUnitPrice(int row) const;
    // The process editor entered: the row's process code is remembered.
    void lpcbTechEnter(int row) override;
    const QString& PrevTechCode() const { return prevTechCode_; }
    // The process chosen: MSGB8 and the remembered code back when its unit does not contain the
    // item unit; else its columns and prices are copied and the row is written.
    bool lpcbTechExit(int row, const QString& processCode) override;
    int LastCkNum() const { return NextCkNum(); }
    // The check's refresh: the node's routing loaded and every operation whose process exists
    // takes the process's columns and prices again as on choosing it (no unit check), then is
    // written. Returns the operations written.
    int RefreshFromProcesses(qint64 nodeId, qint64 itemId);
    // Writes the running cost before each operation of the node's routing in one statement:
    // the labour and other prices of the rows before it (SN_NUM, then id) and, on top of the
    // item's material price rounded to 3 decimals, the cost before the operation.
    static void StoreRunningCost(db::Connection& c, qint64 nodeId, qint64 itemId);

    // --- Standard times from production (menu N7) ----------------------------------------------
    // Every operation of the routing loaded: pieces and minutes reported on the default equipment
    // over the last days of parameter 1048; with minutes, QUANTITY = minutes x 60 / pieces
    // (seconds per piece), prices recomputed, row written. Returns the rows changed.
    int StdTimeFromProduction();

    // --- Cost estimate (page "成本估算") -----------------------------------------------------------
    struct Sums {
        double money = 0;
        double sell = 0;
    };
    db::DataSet& WipTech() { return wipTech_; }         // gridWipTech
    db::DataSet& WipMaterial() { return wipMaterial_; } // gridWipMaterial
    db::DataSet& ScItem() { return scItem_; }           // Grid6
    db::DataSet& ScMaterial() { return scMaterial_; }   // gridScMaterial
    // "WIP" or "SC": that page's grids are read with their computed columns; for WIP the node's
    // WIP_SingleTime takes Σ QUANTITY / 60 when it differs. Other types clear the grids.
    void LoadCostEstimate(const QString& sourceType, qint64 itemId, qint64 nodeId);
    Sums SumRoutingCost() const;     // calcuMoney, SellPrice
    Sums SumWipMaterialCost() const; // Std_Money, sellPrice
    Sums SumScMaterialCost() const;  // Std_Money, sellPrice
    static QString FooterText(double value);

private:
    // The process's columns and prices into the operation (the process row in `q`).
    void CopyProcess(int row, const db::Query& q);
    void RecomputePrices(int row) override;
    void RunningCost();
    void LoadMaterial(db::DataSet& rows, qint64 nodeId);
    static Sums Sum(const db::DataSet& rows, const char* money, const char* sell);

    QString prevTechCode_;
    db::DataSet wipTech_;
    db::DataSet wipMaterial_;
    db::DataSet scItem_;
    db::DataSet scMaterial_;
};

} // namespace tarn::basedata
