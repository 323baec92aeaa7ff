// The interchange groups of items (ItemChge) and their members (ItemChgeDetail), without a
// widget: items of one group can stand in for one another. An item belongs to at most one
// group (a unique index holds it even against two clients at once), a group is founded
// together with its first member, and a group whose last member is removed goes with it;
// each of these is one transaction. A member that a sales order used as a substitute (either
// side of an OM_So_Lines_Item_Changes row) stays.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class TItemInterchangeData {
public:
    explicit TItemInterchangeData(TdmUpdata& dm);

    // The groups (id, Comment) in key order; the members of one group (Mid, Itemid, CODE,
    // NAME) in code order.
    void LoadGroups();
    db::DataSet& Groups() { return groups_; }
    void LoadMembers(qint64 groupId);
    db::DataSet& Members() { return members_; }
    int GroupRow(qint64 groupId) const;
    int MemberRow(qint64 itemId) const;

    // The group of the item, 0 when it has none.
    qint64 GroupOf(qint64 itemId);

    // What an action did, and the group the form shows afterwards (0: none).
    struct Outcome {
        bool done = false;
        qint64 group = 0;
    };
    // New group (BitBtn4): refused without an item ("请先选择一款物料") and for an item in a
    // group (its group is shown). Otherwise the group, described by the item's name, and the
    // item as its member.
    Outcome NewGroup(qint64 itemId);
    // "加入": an item in a group is refused ("同一款物料只能加入一个互换群！", its group shown);
    // without a group (0) it founds one; otherwise it joins the group, logged (LogOp1).
    Outcome Join(qint64 itemId, qint64 groupId);
    // "删除": the member leaves its group, logged, and a group left empty is deleted.
    Outcome Remove(qint64 itemId);
    // "修改说明": asks for the description; a non-blank answer that differs is stored.
    Outcome EditComment(qint64 groupId);

private:
    Outcome Refuse(const QString& text, qint64 group);
    QString ItemCode(qint64 itemId);

    TdmUpdata& dm_;
    db::DataSet groups_;
    db::DataSet members_;
};

} // namespace tarn::basedata
