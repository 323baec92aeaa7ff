// The generation of a product BOM from an engineering BOM structure (popup "生成产品BOM"): the
// check first, two confirmations, then one product node with its component rows and, for every
// node, its operations, their inspection characteristics and ties, written in one transaction
// (a savepoint inside a caller's) with their keys reserved as blocks; the product's item gets the
// new node as its BOM_ID and every item of the structure Has_Change_Other 'Y'. No widget in here.
// Given the form's long run, the check and the write go on its worker (progress in nodes, then
// in steps, "取消"); their messages come after each transaction has ended.
#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace tarn {

class TdmUpdata;
namespace db { class Connection; }
namespace ui { class LongRun; class RunContext; }

namespace basedata {

class TBomCheck;

class TBomGenerate {
public:
    TBomGenerate(TdmUpdata& dm, TBomCheck& check);

    // "生成产品BOM" on the selected engineering node (0: none selected). Without a long run:
    // true when a product BOM was written. With one: true when the check has started on it;
    // its questions, the confirmations and the write follow on the run, the messages of each
    // after its commit, and `ended` is called on the window's thread when all is over.
    bool BOM1Click(int nodeId, ui::LongRun* run = nullptr, std::function<void()> ended = {});
    // The whole structure of the top-level node as the product BOM of the item; true when
    // committed (then MSG18 has been shown).
    bool CopyToProductBom(int itemId, int topNodeId);
    // The same on `conn` (a worker's) with the stamps taken before, without a message: true when
    // committed; else the key of the message to show (MSG29: a node without item) is in
    // *failKey, or it is empty (no keys, a failed write: logged). Steps reported to ctx, whose
    // cancel throws; nothing stays then.
    struct Stamps {
        QVariant now, userId, loginId;
    };
    Stamps TakeStamps() const;
    static bool WriteProductBom(db::Connection& conn, const Stamps& stamps, int itemId, int topNodeId,
                                ui::RunContext* ctx, QString* failKey);
    // The engineering node and everything below it as product rows under parentRow (the first
    // node becomes the product node while FPdtRootPending is set); newRow is the node's new row.
    // 0, or -1 when nothing was written (FailKey() MSG29 for a node without item, no keys, a
    // failed write).
    int CopyNodeToProductBom(int engNode, int parentRow, int& newRow);
    const QString& FailKey() const { return failKey_; }
    // The node's operations with their characteristics and ties under the product row; 0 or -1.
    int CopyRoutingToProduct(int itemId, int newRow, int engNode);

    bool FPdtRootPending = false;

    struct NodeCopy {
        int engNode;
        int newRow;
        int itemId;
    };

    // The steps a generation reports: the structure read, nodes, operations,
    // characteristics, ties.
    static constexpr int Steps = 5;

private:
    // What follows a check without fault: the refusals, the confirmations, the write (on the
    // run when there is one: true when it started).
    bool AfterCheck(int nodeId, ui::LongRun* run, std::function<void()> ended);
    TBomGenerate(db::Connection& conn, Stamps stamps, ui::RunContext* ctx); // a write on a worker
    bool CopyRoutings(const std::vector<NodeCopy>& nodes);
    void ShowKey(const char* key);
    void ShowAfterCopy(bool copied, const QString& failKey);
    db::Connection& Conn();
    void Step(int done);

    TdmUpdata* dm_ = nullptr;
    TBomCheck* check_ = nullptr;
    db::Connection* conn_ = nullptr; // the worker's; the window's connection when null
    Stamps stamps_;
    ui::RunContext* ctx_ = nullptr;
    QString failKey_;
};

} // namespace basedata
} // namespace tarn
