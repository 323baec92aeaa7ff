// The branch commands of the engineering BOM form (TfrmBomBase): copy a branch and paste it
// under a node of another product, delete a leaf, a branch or the branches below a node, and
// clear the whole engineering BOM. Branches are read with one recursive statement (with a
// depth guard against a loop in PARENT) and written set-based, each command in one
// transaction. No widget in here; every message and question goes through the data module's
// operator.
#pragma once
#include "platform/ui/FormContext.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace tarn {

class TdmUpdata;
namespace db { class Connection; }

namespace basedata {

class TBomBranchData {
public:
    static constexpr const char* Section = "frmBomBase";
    static constexpr int DepthGuard = 200;

    explicit TBomBranchData(TdmUpdata& dm);

    // The rights of the form's function: those loaded as the form (and this object with it)
    // opened, then those of each new opening; never those of a function opened since.
    void SetRights(const ui::FormRights& rights) { rights_ = rights; }

    // Walks from the node to its top-level node, leaving the item IDs met (as text) in
    // PathItemList(). The ID of the top-level node; -1 when a node on the way has no item or
    // the node does not exist.
    int PathItems(int nodeId);
    const QStringList& PathItemList() const { return pathItems_; }

    // "复制分支": remembers the node and its top-level node. MSG30 without a node, MSG31 (and the
    // copy cleared) when a node on its path has no item.
    bool CopyBranch(int nodeId);
    bool HasCopy() const { return hasCopy_ && copyNodeId_ > 0; }
    int CopyNodeID() const { return copyNodeId_; }
    int CopyRootID() const { return copyRootId_; }
    void ClearCopy();

    // The checks of a paste on the copied branch, node by node (parents before children):
    // MSG51 (node gone), MSG52 (no item), MSG53 (its item is on PathItemList()), MSG54 (a WIP
    // node without operations; FailedNode() names it), MSG55 (a bought, unsourced or CSM item
    // with children). The operations of the WIP nodes passed with QUANTITY 0 get 1.
    bool ValidateCopyBranch(int nodeId);
    int FailedNode() const { return failedNode_; }

    // "粘贴分支" under `targetId`, in one transaction: the new node's ID and its tree text
    // ("code_name"), or nothing after a refusal or a failure (then nothing is written).
    struct Pasted {
        int id = 0;
        QString text;
    };
    std::optional<Pasted> PasteBranch(int targetId);

    // The copy of one node (with its operations) under `newParentId`: its new ID, or -1. The
    // tree text in `text`. Raises db::DbError on a failed statement.
    int CopyNodeUnder(int sourceId, int newParentId, QString* text = nullptr);
    // The copies of every node below `sourceId` (with their operations), the top ones under
    // `newParentId`. The number of nodes copied. Raises db::DbError.
    int CopyChildrenUnder(int sourceId, int newParentId);

    // "删除叶节点": logs 10005 (MSG08 + text) and then DeleteLeafNode.
    bool DeleteSelectedLeaf(int nodeId, const QString& text);
    // MSG004 without a node, MSG005 when it has child rows, the question MSG028, MSG006 when it
    // is the last row; otherwise the row and its operations are deleted.
    bool DeleteLeafNode(int nodeId);

    // "删除分支（全部）" and "删除分支（不含当前节点）": confirmed, logged, then DeleteBranch.
    bool DeleteBranchAll(int nodeId, const QString& text);
    bool DeleteBranchBelow(int nodeId, const QString& text);
    // The nodes below `nodeId` (and the node itself with `includeNode`), then PurgeOrphans, in
    // one transaction. A failure is shown and changes nothing.
    bool DeleteBranch(int nodeId, bool includeNode);
    // Operations whose node is gone, and characteristics whose operation is gone: the number of
    // operations deleted. Raises db::DbError.
    static int PurgeOrphans(db::Connection& conn);

    // "工程BOM清空！": two questions (MSG72, MSG73); the add right and operator "ADMIN" (any
    // letter case), else MSG59; logged (LogMes, MSG06); the nodes, operations and
    // characteristics deleted and the key reservations no longer needed given back, in one
    // transaction.
    bool MenuDeleteAllClick();

private:
    QString Msg(const char* key) const;
    void ShowMsg(const char* key) const;
    int CopyRows(int sourceId, int newParentId, int minDepth, int maxDepth);

    TdmUpdata& dm_;
    ui::FormRights rights_;
    QStringList pathItems_;
    bool hasCopy_ = false;
    int copyNodeId_ = 0;
    int copyRootId_ = 0;
    int failedNode_ = 0;
};

} // namespace basedata
} // namespace tarn
