// Where an item is used: the product BOM climbed one level per node chosen (the products
// whose BOM lists the node's item as a component) with the open orders of each item on the
// way, and the engineering BOM climbed one parent row per node.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/TreeGridForm.h"
#include <map>

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

class TWhereUsedData : public ui::TreeGridData {
public:
    explicit TWhereUsedData(TdmUpdata& dm);

    // Starts the tree at the item of a code; the message key of section frm_ItemSerchPDT that
    // refuses it (MSG01 no code, MSG02 unknown), or that tells that the item, the tree's root
    // all the same, is used nowhere and has no BOM of its own (MSG03); else empty.
    QString Start(const QString& itemCode);
    int ItemOf(const QVariant& key) const;
    QString SourceTypeOf(int itemId);

    // The open orders of an item: confirmed purchase orders, work orders, subcontract orders
    // ('5' or '6' with the item) and approved sales orders with an open line of it.
    db::DataSet& Purchases() { return purchases_; }
    db::DataSet& WorkOrders() { return workOrders_; }
    db::DataSet& Subcontracts() { return subcontracts_; }
    db::DataSet& SalesOrders() { return salesOrders_; }
    void LoadOrders(int itemId, const QString& sourceType);
    // The lines of the chosen order of each kind.
    db::DataSet& PurchaseLines() { return purchaseLines_; }
    db::DataSet& Operations() { return operations_; }
    db::DataSet& SubcontractLines() { return subcontractLines_; }
    db::DataSet& SalesLines() { return salesLines_; }
    void LoadPurchaseLines(const QVariant& orderId);
    void LoadOperations(const QVariant& workOrderId);
    void LoadSubcontractLines(const QVariant& orderId);
    void LoadSalesLines(const QVariant& orderId);

    // Engineering BOM: the rows of the item (MSG01 no code, MSG04 none), then one parent per
    // node; `ParentOf` is false (MSG05) when the node's parent row is missing.
    struct EngNode {
        QVariant key;
        QString text;
    };
    QString EngRows(const QString& itemCode, std::vector<EngNode>& out);
    bool ParentOf(const QVariant& key, std::vector<EngNode>& out);

    std::vector<ui::CategoryNode> childNodes(const QVariant& parentKey) override;
    db::DataSet& rows() override { return item_; }
    void loadRows(const QVariant& nodeKey) override;

private:
    struct EngRow {
        int id = 0;
        int parent = 0;
    };
    EngNode MakeEng(int id, int parent, const QString& code, const QString& name);

    TdmUpdata& dm_;
    std::map<int, int> items_;   // node key -> item id
    std::map<int, EngRow> eng_;  // engineering node key -> its row
    int nextKey_ = 1;
    int rootKey_ = 0;
    db::DataSet item_, purchases_, workOrders_, subcontracts_, salesOrders_;
    db::DataSet purchaseLines_, operations_, subcontractLines_, salesLines_;
};

} // namespace tarn::planning
