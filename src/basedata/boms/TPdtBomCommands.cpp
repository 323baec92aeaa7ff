/*
 * Checks a product BOM, puts it into use, takes it out of use and recomputes the items' low-level
 * codes. Enabling first runs the same recursive check as the check command, then walks the tree
 * and commits node by node, while the rebuild reads the whole item graph and writes in one
 * transaction. The walks share path_ (codes from the top), walking_ (nodes being visited) and
 * stoppedAt_ (where a walk ended), which a command resets before it starts. Cycles met while codes
 * are pushed down are collected in cycles_ and shown afterwards; the edit flag in the global
 * parameters carries a recursion from the check to the enable command.
 */
#include "basedata/boms/TPdtBomCommands.h"
#include "basedata/SharedNames.h"
#include "basedata/boms/TBomPdtData.h"
#include "basedata/boms/TBomRules.h"
#include "basedata/routings/TPdtRoutingData.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QMap>
#include <algorithm>

namespace tarn::basedata {

namespace {


// An empty source type is not bought by this test. CheckBom asks for it separately where an item
// without a type must be treated like a bought one.
bool IsBought(const QString& sourceType)
{
    return sourceType == QLatin1String("PO") || sourceType == QLatin1String("CSM");
}

QString RecursionText(const QString& code)
{
    return QStringLiteral("编码:") + code + QStringLiteral("递归调用!");
}

QString RecursionLog(const QString& top, const QString& code)
{
    return QStringLiteral("产品BOM中 ") + top + QStringLiteral("下级物料 ") + code + QStringLiteral("是递归调用!");
}

} // namespace

TPdtBomCommands::TPdtBomCommands(TdmUpdata& dm) : dm_(dm), rights_(LoadedRights(dm)) {}

QString TPdtBomCommands::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

QString TPdtBomCommands::BaseMsg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(BaseSection), QString::fromLatin1(key));
}

// A text that is missing or blank in the message table is replaced by the fallback, so the
// operator does not get an empty message box.
QString TPdtBomCommands::MsgOr(const char* section, const char* key, const char* fallback) const
{
    const QString text = dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
    return text.trimmed().isEmpty() ? QString::fromUtf8(fallback) : text;
}

void TPdtBomCommands::Show(const QString& text)
{
    dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
}

// A setting of 9 or less is not taken and 15 applies: 9 gives 15, while 10 gives 10.
int TPdtBomCommands::LowLevelLimit() const
{
    const int limit = dm_.GlobalParams().GetSys104165();
    return limit > 9 ? limit : 15;
}

// A code equal to the limit stays; one above it goes back to 0. Codes only rise while they are
// pushed down, so without this a runaway value would remain as the item's own level.
void TPdtBomCommands::ResetRunawayCodes()
{
    dm_.Data_01().exec(QStringLiteral("UPDATE inv_items SET LOW_LEVEL_CODE = 0 WHERE LOW_LEVEL_CODE > ?"),
                       {LowLevelLimit()});
}

// On false the row is left as the caller passed it. The code is trimmed here because the check
// compares it with the codes in path_.
bool TPdtBomCommands::ReadNode(int nodeId, NodeRow& row)
{
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT ID, PARENT, Ptype, INV_ITEM_ID, INV_ITEM_CODE FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?"),
        {nodeId});
    if (!q.next())
        return false;
    row.id = q.integer(QStringLiteral("ID"));
    row.parent = q.integer(QStringLiteral("PARENT"));
    row.ptype = q.integer(QStringLiteral("Ptype"));
    row.itemId = q.integer(QStringLiteral("INV_ITEM_ID"));
    row.code = q.text(QStringLiteral("INV_ITEM_CODE")).trimmed();
    return true;
}

// The order chosen by the setting is also the order in which the check, enable and stop walks
// visit the components. The IDs are all read before the caller goes deeper, so no query stays open
// across the recursion.
QVector<int> TPdtBomCommands::Children(int nodeId)
{
    const QString order = dm_.GlobalParams().GetSys104135() ? QStringLiteral(" ORDER BY INV_ITEM_CODE, ID")
                                                            : QStringLiteral(" ORDER BY ID");
    QVector<int> ids;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT ID FROM BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 1 AND PARENT = ?") + order, {nodeId});
    while (q.next())
        ids << q.integer(QStringLiteral("ID"));
    return ids;
}

// The text is kept and not shown, because this is reached from inside the transactions of
// EnableNode and the rebuild. The caller shows the list through ShowCycles when they have ended.
void TPdtBomCommands::NoteCycle(const QString& top, const QString& code)
{
    dm_.GlobalParams().SetBomEditFlag(true);
    dm_.LogOperation(10112, RecursionLog(top, code));
    cycles_ << RecursionText(code);
}

void TPdtBomCommands::ShowCycles()
{
    const QStringList texts = cycles_;
    // The list is emptied before the first message is up, so what is collected later belongs to
    // the next run and no text is shown twice.
    cycles_.clear();
    for (const QString& t : texts)
        Show(t);
}

// --- Check ---------------------------------------------------------------------------------------

bool TPdtBomCommands::MayWrite() const
{
    return rights_.canEdit;
}

// Stopping needs the right to edit and the right to add; checking, enabling and rebuilding need
// the right to edit alone.
bool TPdtBomCommands::MayStop() const
{
    return MayWrite() && rights_.canAdd;
}

// Passes the answer through and says the refusal itself, so callers just return when it is false.
bool TPdtBomCommands::Allowed(bool allowed) const
{
    if (!allowed)
        ShowNoRight(dm_);
    return allowed;
}

bool TPdtBomCommands::CheckCommand(int nodeId)
{
    path_.clear();
    stoppedAt_ = 0;
    routingMissing_ = false;
    walking_.clear();
    if (!Allowed(MayWrite()))
        return false;
    MakeTimes totals;
    bool ok = false;
    try {
        ok = CheckBom(nodeId, totals);
        // Runs after a failed check as well as a passed one, but not after a database error. The
        // check is not a pure read: it also stores item IDs, routing figures and make times on its
        // way.
        ResetRunawayCodes();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    return ok;
}

// The routing checks of a WIP node in their order and its own figures. False at the first
// fault (shown).
bool TPdtBomCommands::CheckRouting(int nodeId, int itemId, const QString& itemUnit, bool hasOffcut, bool ownStructure,
                                   MakeTimes& own)
{
    db::Connection& c = dm_.Data_01();
    // The values of one operation that the checks and the time figures need, copied out so that
    // updates can run while the list is used. inspected is true when either of the two inspection
    // columns holds Y.
    struct Op {
        QString code, unit;
        bool inspected, outsourced;
        double quantity, flow, minHours, singleMinute, remainder;
        int characteristics;
    };
    QVector<Op> ops;
    // Called twice: once for the checks, and again after the refresh from the processes has
    // changed the stored rows.
    auto readOps = [&] {
        ops.clear();
        db::Query q = c.query(QStringLiteral("SELECT CODE, UNIT_NAME, CHECKTECH_FIRST, NdTechCheck, ndSendOut, QUANTITY, "
                                             "TechFlowMinite, MinHours, SingleMinute, TechRemainder, "
                                             "(SELECT COUNT(*) FROM BOM_PDT_items_Technics_special s WHERE s.Technics_ID = t.id) "
                                             "AS CHARACTERISTICS "
                                             "FROM BOM_PDT_items_Technics t WHERE BOM_PDT_ID = ? ORDER BY SN_NUM, id"),
                              {nodeId});
        while (q.next())
            ops.push_back({q.text(QStringLiteral("CODE")), q.text(QStringLiteral("UNIT_NAME")),
                           q.text(QStringLiteral("CHECKTECH_FIRST")) == QLatin1String("Y")
                               || q.text(QStringLiteral("NdTechCheck")) == QLatin1String("Y"),
                           q.text(QStringLiteral("ndSendOut")) == QLatin1String("Y"), q.number(QStringLiteral("QUANTITY")),
                           q.number(QStringLiteral("TechFlowMinite")), q.number(QStringLiteral("MinHours")),
                           q.number(QStringLiteral("SingleMinute")), q.number(QStringLiteral("TechRemainder")),
                           q.integer(QStringLiteral("CHARACTERISTICS"))});
    };
    readOps();
    // A made node with components must have a routing of its own, and routingMissing_ lets the
    // caller tell this fault from others. Without components the node uses a structure defined
    // elsewhere, so an empty routing passes.
    if (ops.isEmpty()) {
        if (ownStructure) {
            routingMissing_ = true;
            Show(BaseMsg("MSG42"));
            return false;
        }
        return true;
    }
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics WHERE UPPER(CODE) = UPPER(?)"), {ops.first().code}).toInt()
        == 0) {
        Show(QStringLiteral("工艺") + ops.first().code + QStringLiteral("已经被删除，或改成其它编码，请重新设置"));
        return false;
    }
    for (const Op& op : ops) {
        // An item counted in pieces accepts any process unit. Otherwise the operation's unit text
        // must contain the item's unit, so KG is accepted within KG/H but not within M2.
        if (itemUnit != PcsUnit && !op.unit.contains(itemUnit)) {
            Show(MsgOr(BaseSection, "MSGB8", "物料单位与工艺的单位不匹配，请改用其他工艺"));
            return false;
        }
        if (op.inspected && op.characteristics == 0) {
            Show(QStringLiteral("请给需要检验的工序定义检验标准值（特征值）！"));
            return false;
        }
        // An offcut quantity on an operation needs an offcut item named on the stock item; with
        // neither of them, or with the item alone, the check goes on.
        if (!hasOffcut && op.remainder != 0) {
            Show(QStringLiteral("需要先在库存物料计划属性中定义边角料的类型，之后才可以定义工序的边角料数量！"));
            return false;
        }
    }
    // Every operation takes its process's columns and prices again before the figures are summed.
    TPdtRoutingData(dm_).RefreshFromProcesses(nodeId, itemId);
    readOps();
    // A row without time counts one second; the longest rows are marked.
    c.exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET QUANTITY = 1 WHERE BOM_PDT_ID = ? AND COALESCE(QUANTITY, 0) = 0"),
           {nodeId});
    double longest = 0;
    for (Op& op : ops) {
        // The list was read before the update above, so the same replacement is made in memory.
        // Otherwise the figures would be summed with 0 where the table now holds 1.
        if (op.quantity == 0)
            op.quantity = 1;
        longest = std::max(longest, op.outsourced ? op.minHours : op.quantity);
        // An in-house operation of 7200 seconds with a flow time of 30 minutes adds 2 + 0.5 = 2.5.
        // An outsourced one with MinHours 8 and SingleMinute 30 adds 8.5.
        own.least += op.outsourced ? op.minHours + op.singleMinute / 60 : op.quantity / 3600 + op.flow / 60;
    }
    own.singleAdd = longest / 3600;
    // Rows that tie for the longest value are all marked, and the others are set back to NULL, so
    // marks from an earlier check do not survive.
    c.exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET longestTech = CASE WHEN "
                          "(CASE WHEN ndSendOut = 'Y' THEN MinHours ELSE QUANTITY END) = ? THEN 'Y' ELSE NULL END "
                          "WHERE BOM_PDT_ID = ?"),
           {longest, nodeId});
    // Comes last because the running cost has to rest on the refreshed prices and on quantities
    // that are no longer 0.
    TPdtRoutingData::StoreRunningCost(c, nodeId, itemId);
    return true;
}

// Works depth first: the node's own faults are looked for before its components are visited.
// totals returns the node's own figures plus the largest of its components' figures, and a result
// of false leaves the place in stoppedAt_.
bool TPdtBomCommands::CheckBom(int nodeId, MakeTimes& totals)
{
    db::Connection& c = dm_.Data_01();
    totals = {};
    NodeRow node;
    // walking_ holds the nodes between the top and this one. Meeting one of them again means that
    // the parent links form a ring, which would otherwise recurse without end.
    if (!ReadNode(nodeId, node) || walking_.contains(nodeId)) {
        Show(BaseMsg("MSG40"));
        stoppedAt_ = nodeId;
        return false;
    }
    bool answer = true;
    // The same code higher up in the path is a recursion of items, even though the nodes differ.
    // The check goes on to find further faults, but the answer is already false and the flag makes
    // EnableCommand refuse.
    if (path_.contains(node.code)) {
        Show(RecursionText(node.code));
        dm_.GlobalParams().SetBomEditFlag(true);
        dm_.LogOperation(10112, RecursionLog(path_.first(), node.code));
        answer = false;
    }
    path_ << node.code;
    // The faults that end the check at this node leave through here, so stoppedAt_ names the node
    // whose data must be corrected.
    auto fail = [&] {
        stoppedAt_ = nodeId;
        return false;
    };
    if (node.itemId == 0) {
        Show(BaseMsg("MSG41"));
        return fail();
    }
    QString source, unit, unitType;
    int fullLead = 0, itemId = 0, bomId = 0;
    bool hasOffcut = false;
    {
        // The item is looked up by the node's code and not by its stored item ID. The code is the
        // leading value, and a differing ID is corrected on the node further down.
        db::Query q = c.query(QStringLiteral("SELECT ID, ITEM_SOURCE_TYPE, FULL_LEAD_TIME, RemainderCode, BOM_ID, "
                                             "UNIT_OF_ISSUE, UNIT_OF_ISSUE_TYPE FROM inv_items WHERE CODE = ?"),
                              {node.code});
        if (q.next()) {
            itemId = q.integer(QStringLiteral("ID"));
            source = q.text(QStringLiteral("ITEM_SOURCE_TYPE")).trimmed();
            fullLead = q.integer(QStringLiteral("FULL_LEAD_TIME"));
            hasOffcut = !q.text(QStringLiteral("RemainderCode")).trimmed().isEmpty();
            bomId = q.integer(QStringLiteral("BOM_ID"));
            unit = q.text(QStringLiteral("UNIT_OF_ISSUE")).trimmed();
            unitType = q.text(QStringLiteral("UNIT_OF_ISSUE_TYPE"));
        }
    }
    if (itemId == 0) {
        Show(BaseMsg("MSG41"));
        return fail();
    }
    if (itemId != node.itemId)
        c.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET INV_ITEM_ID = ? WHERE ID = ?"), {itemId, nodeId});
    const bool made = source == QLatin1String("WIP") || source == QLatin1String("SC");
    const QVector<int> children = Children(nodeId);
    const bool ownStructure = !children.isEmpty();
    // A made item without components here takes its structure from the item's active node. That
    // node must exist and must not be this one, which has no components to lend.
    const bool borrowed = made && !ownStructure;
    if (borrowed && (bomId < 1 || bomId == nodeId)) {
        Show(MsgOr(BaseSection, "MSGB5", "此部件没有在其他产品中定义，或在此之前设置分解标准！"));
        return fail();
    }
    MakeTimes own;
    // The base time is the setting multiplied by the full lead time, where a lead time of 0 counts
    // as 1: a setting of 8 gives 24 for a lead time of 3 and 8 for 0.
    if (source == QLatin1String("SC"))
        own.least = double(dm_.GlobalParams().GetSys201026()) * (fullLead == 0 ? 1 : fullLead);
    // Components under a bought item, or under one with no source type, are unusual but allowed:
    // the operator decides, and a refusal counts as a fault at this node.
    if ((source.isEmpty() || IsBought(source)) && ownStructure && !dm_.Op().confirm(Msg("MSG51"), TdmUpdata::ProgramTitle()))
        return fail();
    // The routing is checked for WIP alone; SC is also a made type but has its time from the lead
    // time above.
    if (source == QLatin1String("WIP")
        && !CheckRouting(nodeId, itemId, TBomPdtData::RoutingUnit(dm_, source, unit, unitType), hasOffcut, ownStructure,
                         own))
        return fail();
    if (!ownStructure) {
        if (borrowed) {
            TBomRules rules(dm_);
            // The walk through the borrowed structure gets its own copy of the path. It starts
            // from the codes above this node, yet nothing it does to the list reaches the siblings
            // checked later.
            QStringList walkPath = path_;
            if (!rules.CheckBomRecursion(bomId, walkPath))
                answer = false;
        }
        // A node without components hands its figures up but does not store them; the update of
        // the make times further down is reached by nodes with components.
        totals = own;
        if (!answer)
            stoppedAt_ = nodeId;
        return answer;
    }
    walking_.insert(nodeId);
    MakeTimes sub;
    for (int child : children) {
        MakeTimes childTotals;
        const bool childOk = CheckBom(child, childTotals);
        // A visited child leaves its own code at the end of the path, and it must go before the
        // next sibling, or siblings would look like ancestors. The test protects this node's code
        // when the child could not be read and added nothing.
        if (!path_.isEmpty() && path_.last() != node.code)
            path_.removeLast();
        // The first component that fails ends the check, and stoppedAt_ keeps the deeper node that
        // set it. This node leaves walking_ first, so the set is right for the callers above.
        if (!childOk) {
            walking_.remove(nodeId);
            return false;
        }
        // The largest value counts, not the sum: components needing 5 and 8 give 8, and with 2 of
        // its own the node reports 10 upwards.
        sub.least = std::max(sub.least, childTotals.least);
        sub.singleAdd = std::max(sub.singleAdd, childTotals.singleAdd);
    }
    walking_.remove(nodeId);
    if (!IsBought(source) && !ownStructure && bomId > 0) {
        TBomRules rules(dm_);
        QStringList walkPath = path_;
        if (!rules.CheckBomRecursion(bomId, walkPath))
            return fail();
    }
    // Own and component figures are stored apart. When the answer is false because of a recursion
    // at this node, they are still written before the result goes back.
    c.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET MakeTimeLeast = ?, MakeTimeSingleAdd = ?, "
                          "SubMakeLeast = ?, SubMakeSingleAdd = ? WHERE ID = ?"),
           {own.least, own.singleAdd, sub.least, sub.singleAdd, nodeId});
    totals.least = own.least + sub.least;
    totals.singleAdd = own.singleAdd + sub.singleAdd;
    if (!answer)
        stoppedAt_ = nodeId;
    return answer;
}

// --- Enable --------------------------------------------------------------------------------------

bool TPdtBomCommands::EnableCommand(int nodeId, bool isCategory)
{
    stoppedAt_ = 0;
    routingMissing_ = false;
    if (!Allowed(MayWrite()))
        return false;
    if (isCategory) {
        Show(Msg("MSG30"));
        return false;
    }
    path_.clear();
    walking_.clear();
    // Cleared before the check, so that the value read afterwards tells of this check and not of
    // an earlier one.
    dm_.GlobalParams().SetBomEditFlag(false);
    MakeTimes totals;
    bool ok = false;
    try {
        ok = CheckBom(nodeId, totals);
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    // A recursion is refused even where the check's answer came out true (a cycle below a
    // borrowed structure is carried by the flag alone).
    if (dm_.GlobalParams().GetBomEditFlag()) {
        Show(QStringLiteral("产品结构出现递归,不能生成产品BOM"));
        return false;
    }
    if (!ok)
        return false;
    if (!dm_.Op().confirm(Msg("MSG31"), TdmUpdata::ProgramTitle()))
        return false;
    Show(Msg("MSG32"));
    // The check used the same set, and the walk that follows would refuse a node still in it.
    walking_.clear();
    const bool done = EnableSubtree(nodeId);
    // The cycles found while codes were pushed down are shown here, after the walk, when no node's
    // transaction is open. They do not change the result.
    ShowCycles();
    return done;
}

bool TPdtBomCommands::EnableSubtree(int nodeId)
{
    // Each node is committed on its own. When a later node fails, the nodes enabled before it stay
    // enabled, and the command answers false with the place in stoppedAt_.
    return WalkSubtree(nodeId, [this](int id) { return EnableNode(id); });
}

// The node, then each child in tree order unless the node answered false; the first node that
// answered false is where the walk stopped.
bool TPdtBomCommands::WalkSubtree(int nodeId, const std::function<bool(int)>& step)
{
    // A node already on the current path is not stepped into again. This ends a ring of parent
    // links and makes the whole walk answer false.
    if (walking_.contains(nodeId))
        return false;
    if (!step(nodeId)) {
        // Several branches can stop in one walk; the first place is kept, since 0 means that none
        // has been noted yet.
        if (stoppedAt_ == 0)
            stoppedAt_ = nodeId;
        return false;
    }
    walking_.insert(nodeId);
    bool all = true;
    // The call stands before the && on purpose: with the operands swapped, one failed child would
    // keep its later siblings from being visited.
    for (int child : Children(nodeId))
        all = WalkSubtree(child, step) && all;
    walking_.remove(nodeId);
    return all;
}

bool TPdtBomCommands::EnableNode(int nodeId)
{
    db::Connection& c = dm_.Data_01();
    // The error text is carried out of the try block, so the messages at the end appear when the
    // transaction has gone.
    QString refusal;
    try {
        const int components = c.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT "
                                                        "WHERE Ptype = 1 AND PARENT = ?"),
                                         {nodeId})
                                   .toInt();
        db::Transaction tx(c);
        NodeRow node;
        if (!ReadNode(nodeId, node))
            return false;
        // A product node keeps -1, which is below a code of 0 or more, so its item is not raised
        // here. For a component the code of the parent's item is read, with 0 for an empty one.
        int parentLevel = -1;
        if (node.ptype == 1)
            parentLevel = c.scalar(QStringLiteral("SELECT COALESCE(b.LOW_LEVEL_CODE, 0) FROM BOM_BILL_OF_MATERIALS_PDT a, "
                                                  "inv_items b WHERE b.ID = a.INV_ITEM_ID AND a.ID = ?"),
                                   {node.parent})
                              .toInt();
        if (node.itemId == 0) {
            // The rollback comes before the message, so that no transaction is held open while the
            // operator reads it.
            tx.rollback();
            Show(BaseMsg("MSG68"));
            return false;
        }
        int previous = 0, ownLevel = 0;
        QString source;
        {
            db::Query q = c.query(QStringLiteral("SELECT BOM_ID, LOW_LEVEL_CODE, ITEM_SOURCE_TYPE FROM inv_items WHERE ID = ?"),
                                  {node.itemId});
            if (!q.next()) {
                tx.rollback();
                Show(BaseMsg("MSG68"));
                return false;
            }
            previous = q.integer(QStringLiteral("BOM_ID"));
            ownLevel = q.integer(QStringLiteral("LOW_LEVEL_CODE"));
            source = q.text(QStringLiteral("ITEM_SOURCE_TYPE")).trimmed();
        }
        // A component must lie deeper than its parent: with the parent at 2, an own code of 1
        // becomes 3, while an own code of 3 is left alone.
        if (parentLevel >= ownLevel) {
            c.exec(QStringLiteral("UPDATE inv_items SET LOW_LEVEL_CODE = ? WHERE ID = ?"), {parentLevel + 1, node.itemId});
            // A made component without rows here has its structure under the item's active node.
            // The raised code must be passed on there, because the walk over this tree does not
            // reach those components.
            if (!IsBought(source) && components == 0) {
                if (previous < 1) {
                    tx.rollback();
                    Show(QStringLiteral("数据错误，制造件没有下级!请修改"));
                    return false;
                }
                PushDownLowLevelCode(previous, parentLevel + 1);
            }
        }
        // A node without components has no structure to put into use, so at most its item's code
        // changes. The item keeps pointing to the active node it had.
        if (components == 0) {
            tx.commit();
            return true;
        }
        const QDateTime today = dm_.Today();
        const int user = dm_.GlobalParams().GetUserID();
        dm_.LogOperation(10008, Msg("MSG22") + QString::number(node.itemId) + QStringLiteral("bomid= ") + QString::number(nodeId));
        // The structure used until now is closed and told its successor. Enabling the node that is
        // already active must skip this, or the node would name itself as its own replacement.
        if (previous > 0 && previous != nodeId)
            c.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET STOP_USE_DATE = ?, STOP_USE_BY = ?, "
                                  "REPLACE_BOM_ID = ? WHERE ID = ?"),
                   {today, user, nodeId, previous});
        // Removing the stop date lets a node that was stopped before come into use again.
        c.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET START_USE_DATE = ?, START_USE_BY = ?, "
                              "STOP_USE_DATE = NULL WHERE ID = ?"),
               {today, user, nodeId});
        // From here on this node is the item's structure, which CheckBom and the pushing of codes
        // follow wherever the item stands without components of its own.
        c.exec(QStringLiteral("UPDATE inv_items SET BOM_ID = ? WHERE ID = ?"), {nodeId, node.itemId});
        if (source == QLatin1String("WIP")) {
            // The routing's links: each row knows the rows before and after it; no row is without time.
            const QString t = QStringLiteral("BOM_PDT_items_Technics");
            // With operations 10, 20 and 30, the row 20 gets 10 before and 30 after it; the first
            // row has 0 before it and the last has 0 after it.
            c.exec(QStringLiteral("UPDATE %1 SET QUANTITY = CASE WHEN COALESCE(QUANTITY, 0) = 0 THEN 1 ELSE QUANTITY END, "
                                  "SN_NUM_BEF = COALESCE((SELECT MAX(p.SN_NUM) FROM %1 p WHERE p.BOM_PDT_ID = %1.BOM_PDT_ID "
                                  "AND p.SN_NUM < %1.SN_NUM), 0), "
                                  "SN_NUM_AFT = COALESCE((SELECT MIN(p.SN_NUM) FROM %1 p WHERE p.BOM_PDT_ID = %1.BOM_PDT_ID "
                                  "AND p.SN_NUM > %1.SN_NUM), 0) WHERE BOM_PDT_ID = ?")
                       .arg(t),
                   {nodeId});
            TPdtRoutingData::StoreRunningCost(c, nodeId, node.itemId);
        }
        tx.commit();
        return true;
    } catch (const db::DbError& e) {
        refusal = e.message();
    }
    Show(BaseMsg("MSG70"));
    dm_.Op().showError(refusal, TdmUpdata::ProgramTitle());
    return false;
}

// --- Stop ----------------------------------------------------------------------------------------

bool TPdtBomCommands::StopProduct(int nodeId, bool isCategory)
{
    // Stops one product and leaves its components as they are. The reset comes first, so a stop
    // place from an earlier command is not taken for one of this run.
    stoppedAt_ = 0;
    if (!Allowed(MayStop()))
        return false;
    if (isCategory) {
        Show(Msg("MSG23"));
        return false;
    }
    db::Connection& c = dm_.Data_01();
    NodeRow node;
    if (!ReadNode(nodeId, node))
        return false;
    // A component cannot be stopped by this command, only a node that is not of type 1.
    if (node.ptype == 1) {
        Show(BaseMsg("MSG63"));
        return false;
    }
    if (!dm_.Op().confirm(QStringLiteral("停用后此产品数据不能再被使用，但此产品下级数据在被替代之前仍然有效！确实要停用此产品吗?"),
                          TdmUpdata::ProgramTitle()))
        return false;
    // Collects what is to be said, so that the message is shown after the transaction has ended on
    // each way out of the block below.
    QString after;
    bool stored = false;
    try {
        db::Transaction tx(c);
        const QVariant stop = c.scalar(QStringLiteral("SELECT STOP_USE_DATE FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?"), {nodeId});
        // A stop date with a day number above 12000 means already stopped. NULL or a lower value
        // counts as no stop date, and the product can be stopped.
        if (!stop.isNull() && db::ToDayNumber(stop) > 12000) {
            tx.rollback();
            after = Msg("MSG26");
        } else {
            c.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET STOP_USE_DATE = ?, STOP_USE_BY = ? WHERE ID = ?"),
                   {dm_.Today(), dm_.GlobalParams().GetUserID(), nodeId});
            const int active = c.scalar(QStringLiteral("SELECT COALESCE(BOM_ID, 0) FROM inv_items WHERE ID = ?"), {node.itemId}).toInt();
            // The item may be released when it has no active node or when this node is the active
            // one. If another node is active, the rollback also takes back the stop date written
            // just before.
            if (active < 1 || active == nodeId) {
                c.exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 0 WHERE ID = ?"), {node.itemId});
                tx.commit();
                stored = true;
            } else {
                tx.rollback();
                after = Msg("MSGC1");
            }
        }
    } catch (const db::DbError& e) {
        after = e.message();
    }
    if (!after.isEmpty())
        Show(after);
    return stored;
}

bool TPdtBomCommands::StopAllCommand(int nodeId, bool isCategory)
{
    stoppedAt_ = 0;
    if (!Allowed(MayStop()))
        return false;
    if (isCategory) {
        Show(Msg("MSG30"));
        return false;
    }
    if (!dm_.Op().confirm(QStringLiteral("只在需要对零部件进行标准化，并建立独立零部件BOM时才需要，确实要停用该产品的所有节点吗？"),
                          TdmUpdata::ProgramTitle()))
        return false;
    // Left-over entries, for instance from a check ended by a database error, would make the walk
    // refuse those nodes.
    walking_.clear();
    return StopSubtree(nodeId);
}

bool TPdtBomCommands::StopSubtree(int nodeId)
{
    return WalkSubtree(nodeId, [this](int id) { return StopNode(id); });
}

bool TPdtBomCommands::StopNode(int nodeId)
{
    db::Connection& c = dm_.Data_01();
    QString error;
    try {
        // A node without components has nothing to stop and counts as done. It answers true, so
        // the walk goes on with its siblings and stoppedAt_ stays untouched.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 1 AND PARENT = ?"), {nodeId})
                .toInt()
            == 0)
            return true;
        db::Transaction tx(c);
        NodeRow node;
        if (!ReadNode(nodeId, node))
            return false;
        if (node.itemId == 0) {
            tx.rollback();
            Show(BaseMsg("MSG68"));
            return false;
        }
        // The condition on BOM_ID keeps an item whose active structure is another node: this node
        // gets its stop date, but the item goes on using the other one.
        c.exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 0 WHERE ID = ? AND BOM_ID = ?"), {node.itemId, nodeId});
        dm_.LogOperation(10008, QStringLiteral("停用产品BOM") + QString::number(node.itemId) + QStringLiteral("bomid= ")
                                    + QString::number(nodeId));
        c.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET STOP_USE_DATE = ? WHERE ID = ?"), {dm_.Today(), nodeId});
        tx.commit();
        return true;
    } catch (const db::DbError& e) {
        error = e.message();
    }
    Show(BaseMsg("MSG70"));
    dm_.Op().showError(error, TdmUpdata::ProgramTitle());
    return false;
}

// --- Low-level codes -----------------------------------------------------------------------------

void TPdtBomCommands::PushDownLowLevelCode(int nodeId, int level)
{
    // Starts the path with the node's own item, so that meeting this item further down is
    // recognised as a cycle. For a node that cannot be read or has no item the path starts empty,
    // and the push still runs.
    NodeRow node;
    QVector<int> itemPath;
    QStringList codePath;
    if (ReadNode(nodeId, node) && node.itemId > 0) {
        itemPath << node.itemId;
        codePath << node.code;
    }
    PushDown(nodeId, level, itemPath, codePath);
}

void TPdtBomCommands::PushDown(int nodeId, int level, QVector<int>& itemPath, QStringList& codePath)
{
    db::Connection& c = dm_.Data_01();
    struct Child {
        int itemId, bomId;
        QString code, source;
    };
    // The components are read in full before the first update, so the query is closed when codes
    // change and when the recursion runs its own queries.
    QVector<Child> children;
    {
        db::Query q = c.query(QStringLiteral("SELECT b.ID, b.CODE, COALESCE(b.BOM_ID, 0) AS BOM_ID, b.ITEM_SOURCE_TYPE "
                                             "FROM BOM_BILL_OF_MATERIALS_PDT a, inv_items b "
                                             "WHERE b.ID = a.INV_ITEM_ID AND a.Ptype = 1 AND a.PARENT = ?"),
                              {nodeId});
        while (q.next())
            children.push_back({q.integer(QStringLiteral("ID")), q.integer(QStringLiteral("BOM_ID")),
                                q.text(QStringLiteral("CODE")).trimmed(), q.text(QStringLiteral("ITEM_SOURCE_TYPE")).trimmed()});
    }
    for (const Child& child : children) {
        // An item already on the path contains itself. The cycle is noted and this branch ends,
        // while the other components are still handled.
        if (itemPath.contains(child.itemId)) {
            NoteCycle(codePath.value(0, child.code), child.code);
            continue;
        }
        // The condition makes the number of changed rows the test for going deeper. From level 2 a
        // component at 1 rises to 3 and is followed; one at 4 stays, and its structure is not
        // walked.
        const int raised = c.exec(QStringLiteral("UPDATE inv_items SET LOW_LEVEL_CODE = ? "
                                                 "WHERE ID = ? AND COALESCE(LOW_LEVEL_CODE, 0) < ?"),
                                  {level + 1, child.itemId, level + 1});
        if (raised > 0 && !IsBought(child.source) && child.bomId > 0) {
            itemPath << child.itemId;
            codePath << child.code;
            PushDown(child.bomId, level + 1, itemPath, codePath);
            // Both lists are shortened together after the branch, so the next component sees only
            // its own ancestors and a part used twice is not taken for a cycle.
            itemPath.removeLast();
            codePath.removeLast();
        }
    }
}

int TPdtBomCommands::RebuildCommand()
{
    // The result is -1 when the right is missing, the operator declines or the write fails. 0 is a
    // proper result and means that no active product was found.
    if (!Allowed(MayWrite()))
        return -1;
    if (!dm_.Op().confirm(QStringLiteral("此功能需要一定的时间，只有引用项目出现缺料，或MRP计算时间明显异常时才需要执行，确定执行吗？"),
                          TdmUpdata::ProgramTitle()))
        return -1;
    const int products = RebuildLowLevelCodes();
    ShowCycles();
    if (products >= 0)
        Show(QStringLiteral("执行完,共更新了:") + QString::number(products) + QStringLiteral(" 个产品BOM"));
    return products;
}

// The codes the walk of every active product would give, from the item graph read once: an
// item's code becomes the larger of its own and the highest push it receives (parent's push + 1);
// only an item whose code rose passes its push on through its active node. Nodes are taken in
// topological order, so every push into an item is known before its active node is taken.
int TPdtBomCommands::RebuildLowLevelCodes()
{
    db::Connection& c = dm_.Data_01();
    cycles_.clear();
    try {
        db::Transaction tx(c);
        // Must precede the reading of the levels: a runaway code would otherwise count as the
        // item's own level, and no push could rise above it.
        ResetRunawayCodes();
        // Nodes whose stored item ID disagrees with their code are pointed to the item of that
        // code, the lowest ID if several share it. The graph below is built on these IDs, so this
        // comes first.
        c.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET INV_ITEM_ID = (SELECT MIN(b.ID) FROM inv_items b "
                              "WHERE b.CODE = BOM_BILL_OF_MATERIALS_PDT.INV_ITEM_CODE) "
                              "WHERE EXISTS (SELECT 1 FROM inv_items b WHERE b.CODE = BOM_BILL_OF_MATERIALS_PDT.INV_ITEM_CODE "
                              "AND b.ID <> BOM_BILL_OF_MATERIALS_PDT.INV_ITEM_ID)"));
        struct Item {
            int level = 0;
            int bomId = 0;
            bool bought = false;
            QString code;
        };
        QHash<int, Item> items;
        {
            db::Query q = c.query(QStringLiteral("SELECT ID, CODE, COALESCE(LOW_LEVEL_CODE, 0) AS LLC, COALESCE(BOM_ID, 0) AS BOM_ID, "
                                                 "ITEM_SOURCE_TYPE FROM inv_items WHERE ID IN "
                                                 "(SELECT INV_ITEM_ID FROM BOM_BILL_OF_MATERIALS_PDT)"));
            while (q.next())
                items.insert(q.integer(QStringLiteral("ID")),
                             {q.integer(QStringLiteral("LLC")), q.integer(QStringLiteral("BOM_ID")),
                              IsBought(q.text(QStringLiteral("ITEM_SOURCE_TYPE")).trimmed()), q.text(QStringLiteral("CODE")).trimmed()});
        }
        // An item used in two rows under one node stands twice in its list. That matters below,
        // where links are counted up per row and counted down per row.
        QHash<int, QVector<int>> childItems; // node -> items of its component rows
        {
            db::Query q = c.query(QStringLiteral("SELECT PARENT, INV_ITEM_ID FROM BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 1"));
            while (q.next()) {
                const int item = q.integer(QStringLiteral("INV_ITEM_ID"));
                if (items.contains(item))
                    childItems[q.integer(QStringLiteral("PARENT"))] << item;
            }
        }
        QHash<int, int> push; // node -> the level pushed from it as a product
        int products = 0;
        {
            db::Query q = c.query(QStringLiteral("SELECT a.ID, a.INV_ITEM_ID FROM BOM_BILL_OF_MATERIALS_PDT a, inv_items b "
                                                 "WHERE b.ID = a.INV_ITEM_ID AND a.Ptype = 0 AND ")
                                      + TBomPdtData::ActiveNodeCondition(QStringLiteral("a")),
                                  TBomPdtData::ActiveNodeValues());
            while (q.next()) {
                const int node = q.integer(QStringLiteral("ID"));
                // An active product starts with the level of its own item. Nodes without an entry
                // are read as -1, which means that nothing is pushed from them.
                push[node] = std::max(push.value(node, -1), items.value(q.integer(QStringLiteral("INV_ITEM_ID"))).level);
                ++products;
            }
        }
        // Edges node -> active node of a made component, counted per component row.
        QHash<int, QVector<int>> activeOf; // node -> made items whose active node it is
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            if (!it->bought && it->bomId > 0)
                activeOf[it->bomId] << it.key();
        // Links are counted from nodes that can be reached from an active product. A link from any
        // other node would never be counted down, and its target would wait for ever.
        QHash<int, int> indegree;
        QVector<int> stack = push.keys().toVector();
        QSet<int> reached(stack.begin(), stack.end());
        while (!stack.isEmpty()) {
            const int node = stack.takeLast();
            for (int item : childItems.value(node)) {
                const Item& it = items[item];
                if (it.bought || it.bomId <= 0)
                    continue;
                ++indegree[it.bomId];
                if (!reached.contains(it.bomId)) {
                    reached.insert(it.bomId);
                    stack << it.bomId;
                }
            }
        }
        // Starts with the nodes that no reached node leads to. Each further node joins when its
        // last incoming link has been counted down.
        QVector<int> ready;
        for (int node : reached)
            if (indegree.value(node) == 0)
                ready << node;
        QHash<int, int> pushed; // item -> the highest push it received
        QSet<int> released;
        while (!ready.isEmpty()) {
            const int node = ready.takeLast();
            released.insert(node);
            // Every node holding an item of this one is done: the pushes into its items are known.
            int level = push.value(node, -1);
            // An item at level 1 that received 3 passes 3 on, so its components receive 4. An item
            // already at 5 that received 3 passes nothing on through its node.
            for (int item : activeOf.value(node)) {
                const int p = pushed.value(item, -1);
                if (p > items[item].level)
                    level = std::max(level, p);
            }
            for (int item : childItems.value(node)) {
                // A level of -1 pushes nothing, yet the links below are still counted down.
                // Otherwise the nodes behind an item that did not rise would be taken for members
                // of a cycle.
                if (level >= 0)
                    pushed[item] = std::max(pushed.value(item, -1), level + 1);
                const Item& it = items[item];
                if (!it.bought && it.bomId > 0 && --indegree[it.bomId] == 0)
                    ready << it.bomId;
            }
        }
        // Nodes left on a cycle: the branch stops at the item met again on its own path.
        for (int node : reached) {
            // A node that was never released still waits for a link from another waiting node. An
            // item is reported when one of those waiting nodes also holds it as a component.
            if (released.contains(node))
                continue;
            for (int item : activeOf.value(node))
                if (std::any_of(reached.cbegin(), reached.cend(), [&](int holder) {
                        return !released.contains(holder) && childItems.value(holder).contains(item);
                    }))
                    NoteCycle(items[item].code, items[item].code);
        }
        // Grouping by the new level lets one statement set many items. Items whose received level
        // is not above their own are left out, so a code is never lowered here.
        QMap<int, QVariantList> byLevel;
        for (auto it = pushed.cbegin(); it != pushed.cend(); ++it)
            if (it.value() > items[it.key()].level)
                byLevel[it.value()] << it.key();
        for (auto it = byLevel.cbegin(); it != byLevel.cend(); ++it)
            for (qsizetype from = 0; from < it->size(); from += 500) {
                // The level is bound first, for the SET, and up to 500 item IDs follow it. 1100
                // items going to level 3 take three statements with 500, 500 and 100 IDs.
                QVariantList values{it.key()};
                const QVariantList ids = it->mid(from, 500);
                values << ids;
                QStringList marks(ids.size(), QStringLiteral("?"));
                c.exec(QStringLiteral("UPDATE inv_items SET LOW_LEVEL_CODE = ? WHERE ID IN (") + marks.join(QLatin1Char(','))
                           + QLatin1Char(')'),
                       values);
            }
        tx.commit();
        // The number counts the active products the walk started from, not the items whose codes
        // changed.
        return products;
    } catch (const db::DbError& e) {
        // The transaction was declared inside the try block and has ended by now, so none of the
        // run's updates is kept and the message does not hold the database.
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return -1;
    }
}

} // namespace tarn::basedata
