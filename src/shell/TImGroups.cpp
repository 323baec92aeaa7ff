/*
 * Keeps the messaging groups and their membership, fetching the shared data module's connection
 * anew in each call rather than holding one. Reading methods return plain rows, while creating and
 * deleting a group first go through the operator's dialogs and change nothing when these are
 * declined. The member rows hold copies of the group's and the operator's names, taken at the
 * moment of joining.
 */
#include "shell/TImGroups.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"

namespace tarn {

QVector<ImGroupBase> TImGroups::Groups()
{
    QVector<ImGroupBase> rows;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT ID, GroupName, COMMENT, CreateTime FROM IM_Group_Base ORDER BY ID"));
    while (q.next())
        rows.append({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("GroupName")), q.text(QStringLiteral("comment")),
                     q.dateTime(QStringLiteral("CreateTime"))});
    return rows;
}

QVector<ImCandidate> TImGroups::Candidates()
{
    QVector<ImCandidate> rows;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT ID, NAME, CODE FROM Detail WHERE IsOperator = 'Y' ORDER BY CODE, ID"));
    while (q.next())
        rows.append({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("NAME")), q.text(QStringLiteral("CODE"))});
    return rows;
}

QVector<ImMember> TImGroups::Members(int gid)
{
    // A short-lived TImData on the same connection, so the member query exists in one place only.
    return TImData(dm_.Data_01()).Members(gid);
}

bool TImGroups::IsMember(int gid, int mid)
{
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM IM_Group_Member WHERE GID = ? AND Mid = ?"), {gid, mid})
               .toInt()
           > 0;
}

int TImGroups::NewGroup()
{
    // An empty optional means cancelled; a blank answer is caught separately after trimming. Both
    // end with 0 before an id is asked for.
    const std::optional<QString> answer =
        dm_.Op().askText(AskNameText(), {}, false, GroupNameLength);
    if (!answer)
        return 0;
    // Trimmed before the cut, so leading blanks do not use up any of the 50 characters.
    const QString name = answer->trimmed().left(GroupNameLength);
    if (name.isEmpty())
        return 0;
    // The id is fetched ahead of the insert because it is also the return value; anything not
    // positive would be mistaken for the 0 that means no group.
    const int id = dm_.GetNextID(QStringLiteral("IM_Group_Base"), QStringLiteral("id"));
    if (id <= 0)
        return 0;
    db::Connection& conn = dm_.Data_01();
    conn.exec(QStringLiteral("INSERT INTO IM_Group_Base (ID, GroupName, CreateTime) VALUES (?, ?, %1)")
                  .arg(conn.dialect().now()),
              {id, name});
    return id;
}

void TImGroups::SetComment(int gid, const QString& comment)
{
    dm_.Data_01().exec(QStringLiteral("UPDATE IM_Group_Base SET COMMENT = ? WHERE ID = ?"),
                       {comment.left(CommentLength), gid});
}

bool TImGroups::DeleteGroup(int gid)
{
    if (gid <= 0)
        return false;
    db::Connection& conn = dm_.Data_01();
    // Read before the deletes, as the log entry needs the name and the row is gone afterwards.
    const QString name =
        db::TrimmedText(conn.scalar(QStringLiteral("SELECT GroupName FROM IM_Group_Base WHERE ID = ?"), {gid}));
    Operator& op = dm_.Op();
    // The second question appears only after a yes to the first. Both come before the transaction
    // opens, so no locks are held while a dialog waits.
    if (!op.confirm(DeleteFirstText(), TdmUpdata::ProgramTitle()) || !op.confirm(DeleteSecondText(), TdmUpdata::ProgramTitle()))
        return false;
    db::Transaction tx(conn);
    dm_.LogOperation(10005, QStringLiteral("删除工作组:") + name);
    // Members and messages go before the group row, so none of them refers to a group already
    // removed.
    conn.exec(QStringLiteral("DELETE FROM IM_Group_Member WHERE GID = ?"), {gid});
    conn.exec(QStringLiteral("DELETE FROM IM_Group_ChatInfo WHERE GID = ?"), {gid});
    conn.exec(QStringLiteral("DELETE FROM IM_Group_Base WHERE ID = ?"), {gid});
    tx.commit();
    return true;
}

bool TImGroups::AddMember(int gid, const ImCandidate& candidate)
{
    // Ids start above 0, so a default-constructed candidate or no chosen group ends here.
    if (gid <= 0 || candidate.id <= 0)
        return false;
    // One statement: a second click, here or on another client, adds nothing.
    return dm_.Data_01().exec(QStringLiteral("INSERT INTO IM_Group_Member (GID, GName, Mid, MemberName) "
                                             "SELECT g.ID, g.GroupName, ?, ? FROM IM_Group_Base g WHERE g.ID = ? "
                                             "AND NOT EXISTS (SELECT 1 FROM IM_Group_Member m WHERE m.GID = g.ID "
                                             "AND m.Mid = ?)"),
                              {candidate.id, candidate.name, gid, candidate.id})
           > 0;
}

void TImGroups::RemoveMember(int gid, int mid)
{
    dm_.Data_01().exec(QStringLiteral("DELETE FROM IM_Group_Member WHERE GID = ? AND Mid = ?"), {gid, mid});
}

} // namespace tarn
