/*
 * Founds, joins, leaves and describes interchange groups, answering with an Outcome that tells the
 * form whether something changed and which group to show. LoadGroups and LoadMembers fill two row
 * sets that GroupRow and MemberRow search. The actions work on the database directly and leave
 * those sets as they were, so a caller has to load again to see a change. NewGroup and Join test
 * membership first and still handle a unique violation, because another client can act between the
 * test and the insert.
 */
#include "basedata/items/TItemInterchangeData.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/FieldSizes.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

namespace {

const QString AlreadyInGroup = QStringLiteral("同一款物料只能加入一个互换群！");
const QString NoItem = QStringLiteral("请先选择一款物料");

int RowOf(const db::DataSet& rows, const QString& column, qint64 key)
{
    // Linear search; the first matching row wins, and -1 means that the loaded rows do not hold
    // the key.
    for (int row = 0; row < rows.rowCount(); ++row)
        if (rows.value(row, column).toLongLong() == key)
            return row;
    return -1;
}

} // namespace

TItemInterchangeData::TItemInterchangeData(TdmUpdata& dm) : dm_(dm) {}

void TItemInterchangeData::LoadGroups()
{
    groups_.load(dm_.Data_01(), QStringLiteral("SELECT id, Comment FROM ItemChge ORDER BY id"));
}

void TItemInterchangeData::LoadMembers(qint64 groupId)
{
    // The LEFT JOIN keeps a member in the list even when its item row is gone; its CODE and NAME
    // are then null.
    members_.load(dm_.Data_01(),
                  QStringLiteral("SELECT d.Mid, d.Itemid, i.CODE, i.NAME FROM ItemChgeDetail d "
                                 "LEFT JOIN inv_items i ON i.ID = d.Itemid WHERE d.Mid = ? ORDER BY i.CODE, d.Itemid"),
                  {groupId});
}

int TItemInterchangeData::GroupRow(qint64 groupId) const
{
    return RowOf(groups_, QStringLiteral("id"), groupId);
}

int TItemInterchangeData::MemberRow(qint64 itemId) const
{
    return RowOf(members_, QStringLiteral("Itemid"), itemId);
}

qint64 TItemInterchangeData::GroupOf(qint64 itemId)
{
    // No row converts to 0, which is why 0 can stand for "no group"; group keys must therefore
    // stay above 0, as NewGroup ensures.
    return dm_.Data_01().scalar(QStringLiteral("SELECT Mid FROM ItemChgeDetail WHERE Itemid = ?"), {itemId}).toLongLong();
}

TItemInterchangeData::Outcome TItemInterchangeData::Refuse(const QString& text, qint64 group)
{
    dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
    return {false, group};
}

QString TItemInterchangeData::ItemCode(qint64 itemId)
{
    return db::TrimmedText(dm_.Data_01().scalar(QStringLiteral("SELECT CODE FROM inv_items WHERE ID = ?"), {itemId}));
}

TItemInterchangeData::Outcome TItemInterchangeData::NewGroup(qint64 itemId)
{
    if (itemId <= 0)
        return Refuse(NoItem, 0);
    db::Connection& conn = dm_.Data_01();
    if (const qint64 group = GroupOf(itemId))
        return Refuse(QStringLiteral("请选择一款没有加入其它互换类别的物料，然后再新建一个互换类！"), group);
    const QString name = db::TrimmedText(conn.scalar(QStringLiteral("SELECT NAME FROM inv_items WHERE ID = ?"), {itemId}));
    // The key is fetched before the transaction opens; without a usable one the method ends here,
    // with nothing written.
    const int group = dm_.GetNextID(QStringLiteral("ItemChge"), QStringLiteral("ID"));
    if (group <= 0)
        return {false, 0};
    try {
        // Group and first member are committed together. A group committed alone would be lost to
        // the next Remove, which deletes groups that have no member.
        db::Transaction tx(conn);
        conn.exec(QStringLiteral("INSERT INTO ItemChge (id, Comment) VALUES (?, ?)"), {group, name});
        conn.exec(QStringLiteral("INSERT INTO ItemChgeDetail (Mid, Itemid) VALUES (?, ?)"), {group, itemId});
        tx.commit();
    } catch (const db::DbError& e) {
        // The transaction object has already been destroyed when the handler runs, so GroupOf
        // reads the stored state and finds the group the other client chose.
        if (e.isUniqueViolation()) // another client put the item into a group meanwhile
            return Refuse(AlreadyInGroup, GroupOf(itemId));
        ShowWriteFailed(dm_, QStringLiteral("ItemChge"), e.message());
        return {false, 0};
    }
    return {true, group};
}

TItemInterchangeData::Outcome TItemInterchangeData::Join(qint64 itemId, qint64 groupId)
{
    if (itemId <= 0)
        return Refuse(NoItem, groupId);
    if (const qint64 group = GroupOf(itemId))
        return Refuse(AlreadyInGroup, group);
    // Membership was tested above, so an item that already has a group is refused before a new
    // group could be founded for it.
    if (groupId <= 0)
        return NewGroup(itemId);
    db::Connection& conn = dm_.Data_01();
    const QString code = ItemCode(itemId);
    try {
        db::Transaction tx(conn);
        // Only into a group that still exists (another client may have removed its last member).
        if (conn.exec(QStringLiteral("INSERT INTO ItemChgeDetail (Mid, Itemid) SELECT id, ? FROM ItemChge WHERE id = ?"),
                      {itemId, groupId})
            == 0)
            return {false, 0};
        // Reached only after a row was inserted: a join into a vanished group writes no log entry.
        dm_.LogOp1(QStringLiteral("物料") + code + QStringLiteral("加入互换类") + QString::number(groupId)
                   + QStringLiteral("中"));
        tx.commit();
    } catch (const db::DbError& e) {
        if (e.isUniqueViolation())
            return Refuse(AlreadyInGroup, GroupOf(itemId));
        ShowWriteFailed(dm_, QStringLiteral("ItemChgeDetail"), e.message());
        return {false, groupId};
    }
    return {true, groupId};
}

TItemInterchangeData::Outcome TItemInterchangeData::Remove(qint64 itemId)
{
    // An item without a group is turned away silently, unlike the sales order case below, which
    // shows a message.
    const qint64 group = GroupOf(itemId);
    if (itemId <= 0 || group == 0)
        return {false, group};
    db::Connection& conn = dm_.Data_01();
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_Item_Changes WHERE SUB_ITEM_ID = ? OR New_Item_id = ?"),
                    {itemId, itemId})
            .toInt()
        > 0)
        return Refuse(QStringLiteral("此物料已经用于销售订单进行替代，不能删除替代关系了！"), group);
    const QString code = ItemCode(itemId);
    try {
        db::Transaction tx(conn);
        dm_.LogOp1(QStringLiteral("物料") + code + QStringLiteral("从互换类") + QString::number(group)
                   + QStringLiteral("中删除"));
        // The member has to go first, since the second statement looks for groups without members.
        // With members 5 and 8, removing 5 keeps the group; removing 8 afterwards deletes it. That
        // statement is not limited to this group: it clears every memberless one.
        conn.exec(QStringLiteral("DELETE FROM ItemChgeDetail WHERE Itemid = ?"), {itemId});
        conn.exec(QStringLiteral("DELETE FROM ItemChge WHERE NOT EXISTS "
                                 "(SELECT 1 FROM ItemChgeDetail d WHERE d.Mid = ItemChge.id)"));
        tx.commit();
    } catch (const db::DbError& e) {
        ShowWriteFailed(dm_, QStringLiteral("ItemChgeDetail"), e.message());
        return {false, group};
    }
    // Asked after the commit, so the form either stays on the surviving group or gets 0 when the
    // group went with its last member.
    const bool groupLeft = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ItemChge WHERE id = ?"), {group}).toInt() > 0;
    return {true, groupLeft ? group : 0};
}

TItemInterchangeData::Outcome TItemInterchangeData::EditComment(qint64 groupId)
{
    db::Connection& conn = dm_.Data_01();
    // A key of 0 or less skips the query and yields an invalid value, which the test below refuses
    // like a missing selection.
    const QVariant current = groupId > 0 ? conn.scalar(QStringLiteral("SELECT Comment FROM ItemChge WHERE id = ?"), {groupId})
                                         : QVariant();
    if (!current.isValid())
        return Refuse(QStringLiteral("请先选择一个类别！"), 0);
    const QString before = db::TrimmedText(current);
    const std::optional<QString> answer =
        dm_.Op().askText(QStringLiteral("请输入新的互换说明\n物料互换说明"), before, false,
                         FieldSize(dm_, QStringLiteral("ItemChge"), QStringLiteral("Comment")));
    // Cancelling, a blank answer and one that differs only in surrounding spaces all end here
    // without a write or a message.
    if (!answer || answer->trimmed().isEmpty() || answer->trimmed() == before.trimmed())
        return {false, groupId};
    conn.exec(QStringLiteral("UPDATE ItemChge SET Comment = ? WHERE id = ?"), {answer->trimmed(), groupId});
    return {true, groupId};
}

} // namespace tarn::basedata
