// The generation of a product BOM from an engineering BOM structure (popup "生成产品BOM"): the
// check first, two confirmations, then one product node with its component rows and, for every
// node, its operations, their inspection characteristics and ties, written in one transaction
// (a savepoint inside a caller's) with their keys reserved as blocks; the product's item gets the
// new node as its BOM_ID and every item of the structure Has_Change_Other 'Y'. No widget in here.
#pragma once
#include <QString>
#include <vector>

namespace tarn {

class TdmUpdata;

namespace basedata {

class TBomCheck;

class TBomGenerate {
public:
    TBomGenerate(TdmUpdata& dm, TBomCheck& check);

    // "生成产品BOM" on the selected engineering node (0: none selected). True when a product BOM
    // was written.
    bool BOM1Click(int nodeId);
    // The whole structure of the top-level node as the product BOM of the item; true when
    // committed (then MSG18 has been shown).
    bool CopyToProductBom(int itemId, int topNodeId);
    // The engineering node and everything below it as product rows under parentRow (the first
    // node becomes the product node while FPdtRootPending is set); newRow is the node's new row.
    // 0, or -1 when nothing was written (MSG29 for a node without item, no keys, a failed write).
    int CopyNodeToProductBom(int engNode, int parentRow, int& newRow);
    // The node's operations with their characteristics and ties under the product row; 0 or -1.
    int CopyRoutingToProduct(int itemId, int newRow, int engNode);

    bool FPdtRootPending = false;

    struct NodeCopy {
        int engNode;
        int newRow;
        int itemId;
    };

private:
    bool CopyRoutings(const std::vector<NodeCopy>& nodes);
    void ShowKey(const char* key);

    TdmUpdata& dm_;
    TBomCheck& check_;
};

} // namespace basedata
} // namespace tarn
