// The commands of the product BOM form (TfrmBomPdt) that decide which node of an item is its
// breakdown standard: the check of a node and everything below it (with the make-time figures
// of each node), enabling a node and its subtree, stopping a product or all its nodes, pushing
// low-level codes down a structure and the rebuild of every item's low-level code. The walks
// read the rows level by level in the tree's order (104135) instead of selecting tree nodes;
// StoppedAt() names the node where a walk ended so that the form can select it. No widget in
// here; every message and question goes through the data module's operator, and never while a
// transaction is open.
#pragma once
#include "platform/ui/FormContext.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace tarn {

class TdmUpdata;

namespace basedata {

class TPdtBomCommands {
public:
    static constexpr const char* Section = "frmBomPdt";
    static constexpr const char* BaseSection = "frmBomBase";

    explicit TPdtBomCommands(TdmUpdata& dm);

    // The rights of the form's function: those loaded as the form (and these commands with it)
    // opened, then those of each new opening; never those of a function opened since.
    void SetRights(const ui::FormRights& rights) { rights_ = rights; }
    // Who may run the commands that write: the check, enabling and the rebuild take the edit
    // right; stopping a product or all its nodes takes the edit and the add right. A command
    // refused by them says so (FormKit, MSG_NoRight) and does nothing.
    bool MayWrite() const;
    bool MayStop() const;

    // Hours of a node: its own figures plus the largest figures below it.
    struct MakeTimes {
        double singleAdd = 0;
        double least = 0;
    };

    // --- Check ("正确性检查") -----------------------------------------------------------------
    // The command: path emptied, the node checked, runaway low-level codes reset. True when
    // the node and its subtree pass.
    bool CheckCommand(int nodeId);
    // Checks one node and the rows below it; `totals` receives own + sub figures.
    bool CheckBom(int nodeId, MakeTimes& totals);
    // The item codes from the node where the check started down to the node under examination.
    QStringList& Path() { return path_; }

    // --- Enable ("启用(设置下层节点为分解标准)") ---------------------------------------------------
    // The command on a product or component node (isCategory: MSG30): path and recursion flag
    // cleared, the node checked; a recursion found refuses with "产品结构出现递归,不能生成产品BOM";
    // then MSG31 is asked, MSG32 shown and the subtree enabled. True when every node was handled.
    bool EnableCommand(int nodeId, bool isCategory = false);
    // The node, then each child in tree order unless the node answered false.
    bool EnableSubtree(int nodeId);
    // One node in its own transaction. False when refused (its changes rolled back).
    bool EnableNode(int nodeId);

    // --- Stop ------------------------------------------------------------------------------------
    // "停用(停止使用此产品数据)": a product only (MSG23 on a category, MSG63 on a component),
    // after the confirmation. True when the stop was stored.
    bool StopProduct(int nodeId, bool isCategory = false);
    // "停用所有节点（慎用！）": MSG30 on a category; asked; StopSubtree.
    bool StopAllCommand(int nodeId, bool isCategory = false);
    bool StopSubtree(int nodeId);
    // One node in its own transaction; a node without components answers true, untouched.
    bool StopNode(int nodeId);

    // --- Low-level codes ---------------------------------------------------------------------------
    // Every component of the node whose item's code is below level + 1 gets level + 1 and, for a
    // made item with an active node, the push goes on from that node. An item met again on its
    // own path stops that branch (log 10112; shown once the caller's transaction is closed, see
    // ShowCycles). Runs inside the caller's transaction.
    void PushDownLowLevelCode(int nodeId, int level);
    // "刷新所有节点_关联分解信息": asked, then in one transaction runaway codes reset, node item IDs
    // repaired from their codes and every code recomputed from the active products; the number
    // of products is shown. The number of products, or -1 when not run or failed.
    int RebuildCommand();
    int RebuildLowLevelCodes();

    // Codes above this are runaway values: 104165 when above 9, else 15.
    int LowLevelLimit() const;
    void ResetRunawayCodes();

    // The node where the last walk stopped (0: it went through).
    int StoppedAt() const { return stoppedAt_; }
    // The last check stopped at a made node with components but without a routing (MSG42).
    bool RoutingMissing() const { return routingMissing_; }
    // Shows and forgets the recursions noted by the last push-down or rebuild.
    void ShowCycles();
    const QStringList& Cycles() const { return cycles_; }

private:
    struct NodeRow {
        int id = 0;
        int parent = 0;
        int ptype = 0;
        int itemId = 0;
        QString code;
    };
    bool ReadNode(int nodeId, NodeRow& row);
    QVector<int> Children(int nodeId);
    bool WalkSubtree(int nodeId, const std::function<bool(int)>& step);
    bool CheckRouting(int nodeId, int itemId, const QString& itemUnit, bool hasOffcut, bool ownStructure, MakeTimes& own);
    void NoteCycle(const QString& top, const QString& code);
    void PushDown(int nodeId, int level, QVector<int>& itemPath, QStringList& codePath);
    QString Msg(const char* key) const;
    QString BaseMsg(const char* key) const;
    QString MsgOr(const char* section, const char* key, const char* fallback) const;
    void Show(const QString& text);

    // False after saying that the rights refuse it.
    bool Allowed(bool allowed) const;

    TdmUpdata& dm_;
    ui::FormRights rights_;
    QStringList path_;
    QStringList cycles_;
    QSet<int> walking_;
    int stoppedAt_ = 0;
    bool routingMissing_ = false;
};

} // namespace basedata
} // namespace tarn
