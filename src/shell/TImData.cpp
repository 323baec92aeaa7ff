/*
 * Reads and writes the messaging tables over one borrowed connection; each method runs a single
 * statement, and the reading ones turn its rows into plain structs. The two conversation readers
 * share a row reader that goes by column position, so their SELECT lists and that reader have to
 * change together. Times written come from the dialect's expression for the current time, so
 * senders, readers and presence are measured by one clock. Two free functions derive the unread
 * and online marks from loaded rows without touching the database.
 */
#include "shell/TImData.h"
#include "platform/db/Connection.h"

namespace tarn {

namespace {

// Midnight at the start of the day in local time. The day queries use it for both ends, so the 5th
// runs from 00:00 on the 5th up to, but not including, 00:00 on the 6th.
QDateTime DayStart(const QDate& day)
{
    return QDateTime(day, QTime(0, 0));
}

// The columns SendID, SendName, [RevID, RevName,] ChatInfo, ChatTime in this order; read by
// position, as the polls read many rows many times.
ImMessage ReadMessage(const db::Query& q, bool group)
{
    ImMessage m;
    int col = 0;
    m.sendId = q.value(col++).toInt();
    m.sendName = db::TrimmedText(q.value(col++));
    // A group row has no receiver columns, so ChatInfo is at position 2 there and at 4 in a direct
    // message; revId then keeps its default 0.
    if (!group) {
        m.revId = q.value(col++).toInt();
        m.revName = db::TrimmedText(q.value(col++));
    }
    // The text keeps its leading and trailing blanks, unlike the trimmed names.
    m.chatInfo = q.value(col++).toString();
    m.chatTime = db::ToDateTime(q.value(col));
    return m;
}

} // namespace

// Unread is tested first, so a colleague who is online and has written shows as unread. The limit
// is inclusive: 10 minutes still counts as online, 11 does not, and the -1 of a missing stamp
// fails the lower bound.
ImMark ColleagueMark(const ImColleague& colleague)
{
    if (colleague.unread)
        return ImMark::Unread;
    if (colleague.lastOnline >= 0 && colleague.lastOnline <= ImOnlineMinutes)
        return ImMark::Online;
    return ImMark::None;
}

// A group without messages is never unread, and one with messages but no reading time is always
// unread. The comparison is strict: a message stamped at the very moment of the last reading
// counts as read.
bool GroupUnread(const ImGroup& group)
{
    if (!group.lastChatTime.isValid())
        return false;
    return !group.haveShowTime.isValid() || group.lastChatTime > group.haveShowTime;
}

QVector<ImColleague> TImData::Colleagues(int userId)
{
    // The senders of unread messages come from the (RevID, HaveShow) index, once each.
    const db::Dialect& d = conn_.dialect();
    // DISTINCT keeps the list at one row per person; five unread messages from one sender would
    // otherwise give five rows. The operator test belongs to the join condition: in a WHERE clause
    // it would drop the people who are not operators instead of listing them with unread 0.
    const QString sql =
        QStringLiteral("SELECT a.ID, a.NAME, a.CODE, a.English_NAME, a.TELEPHONE, a.MOBIL_PHONE, a.EMAIL, a.SEX_TYPE, "
                       "a.IsOperator, %1 AS lastOnline, CASE WHEN u.SendID IS NULL THEN 0 ELSE 1 END AS unread "
                       "FROM Detail a LEFT JOIN (SELECT DISTINCT b.SendID FROM IM_ChatInfo b "
                       "WHERE b.RevID = ? AND b.HaveShow = 'N') u ON u.SendID = a.ID AND a.IsOperator = 'Y' "
                       "ORDER BY unread DESC, a.NAME, a.ID")
            .arg(d.diffMinutes(QStringLiteral("a.LAST_UPDATE_DATE"), d.now()));
    QVector<ImColleague> rows;
    db::Query q = conn_.query(sql, {userId});
    while (q.next()) {
        ImColleague c;
        c.id = q.value(0).toInt();
        c.name = db::TrimmedText(q.value(1));
        c.code = db::TrimmedText(q.value(2));
        c.englishName = db::TrimmedText(q.value(3));
        c.telephone = db::TrimmedText(q.value(4));
        c.mobile = db::TrimmedText(q.value(5));
        c.email = db::TrimmedText(q.value(6));
        c.sex = db::TrimmedText(q.value(7));
        c.isOperator = db::TrimmedText(q.value(8));
        const QVariant minutes = q.value(9);
        // A negative difference, from a stamp ahead of the server's clock, is raised to 0, so -1
        // keeps its one meaning of no stamp.
        c.lastOnline = minutes.isNull() ? -1 : qMax(0, minutes.toInt());
        c.unread = q.value(10).toInt() != 0;
        rows.append(c);
    }
    return rows;
}

QVector<ImGroup> TImData::Groups(int userId)
{
    QVector<ImGroup> rows;
    // GName is the copy held in the member row, so no join to the group table is needed. MAX gives
    // NULL for a group without messages.
    db::Query q = conn_.query(QStringLiteral("SELECT a.GID, a.GName, a.HaveShowTime, "
                                             "(SELECT MAX(b.ChatTime) FROM IM_Group_ChatInfo b WHERE b.GID = a.GID) "
                                             "AS LastchatTime FROM IM_Group_Member a WHERE a.Mid = ? "
                                             "ORDER BY a.GName, a.GID"),
                              {userId});
    while (q.next())
        rows.append({q.value(0).toInt(), db::TrimmedText(q.value(1)), db::ToDateTime(q.value(2)),
                     db::ToDateTime(q.value(3))});
    return rows;
}

QVector<ImMember> TImData::Members(int gid)
{
    QVector<ImMember> rows;
    db::Query q = conn_.query(QStringLiteral("SELECT GID, Mid, MemberName, HaveShowTime FROM IM_Group_Member "
                                             "WHERE GID = ? ORDER BY MemberName, Mid"),
                              {gid});
    while (q.next())
        rows.append({q.integer(QStringLiteral("GID")), q.integer(QStringLiteral("Mid")),
                     q.text(QStringLiteral("MemberName")), q.dateTime(QStringLiteral("HaveShowTime"))});
    return rows;
}

QVector<ImMessage> TImData::Conversation(int viewedId, int partnerId, const QDate& day)
{
    // Each direction is one range of the (SendID, RevID, ChatTime) index.
    QVector<ImMessage> rows;
    // The two ids are bound twice, crosswise, to get both directions of the conversation. The
    // upper time bound is exclusive, so a message at midnight belongs to one day only.
    db::Query q = conn_.query(QStringLiteral("SELECT SendID, SendName, RevID, RevName, ChatInfo, ChatTime FROM IM_ChatInfo "
                                             "WHERE ((SendID = ? AND RevID = ?) OR (SendID = ? AND RevID = ?)) "
                                             "AND ChatTime >= ? AND ChatTime < ? ORDER BY ChatTime"),
                              {viewedId, partnerId, partnerId, viewedId, DayStart(day), DayStart(day.addDays(1))});
    while (q.next())
        rows.append(ReadMessage(q, false));
    return rows;
}

QVector<ImMessage> TImData::GroupConversation(int gid, const QDate& day)
{
    QVector<ImMessage> rows;
    db::Query q = conn_.query(QStringLiteral("SELECT SendID, SendName, ChatInfo, ChatTime FROM IM_Group_ChatInfo "
                                             "WHERE GID = ? AND ChatTime >= ? AND ChatTime < ? ORDER BY ChatTime"),
                              {gid, DayStart(day), DayStart(day.addDays(1))});
    while (q.next())
        rows.append(ReadMessage(q, true));
    return rows;
}

int TImData::MarkRead(int partnerId, int userId, const QDateTime& upTo)
{
    // Rows already at 'Y' are left out, so the count returned covers only messages that were still
    // unread.
    const QString sql = QStringLiteral("UPDATE IM_ChatInfo SET HaveShow = 'Y' WHERE SendID = ? AND RevID = ? "
                                       "AND (HaveShow IS NULL OR HaveShow = 'N')");
    if (!upTo.isValid())
        return conn_.exec(sql, {partnerId, userId});
    // With the bound, a message that came in after upTo stays unread: with upTo at 10:05, one sent
    // at 10:06 keeps its mark.
    return conn_.exec(sql + QStringLiteral(" AND ChatTime <= ?"), {partnerId, userId, upTo});
}

// Group messages carry no read flag of their own; this one stamp per member is what GroupUnread
// compares with the newest message.
void TImData::StampGroupRead(int gid, int userId)
{
    conn_.exec(QStringLiteral("UPDATE IM_Group_Member SET HaveShowTime = %1 WHERE GID = ? AND Mid = ?")
                   .arg(conn_.dialect().now()),
               {gid, userId});
}

void TImData::InsertChat(int sendId, const QString& sendName, int revId, const QString& revName, const QString& text)
{
    // The 'N' is what makes the message count as unread in Colleagues until MarkRead changes it.
    conn_.exec(QStringLiteral("INSERT INTO IM_ChatInfo (SendID, SendName, RevID, RevName, ChatInfo, ChatTime, HaveShow) "
                              "VALUES (?, ?, ?, ?, ?, %1, 'N')")
                   .arg(conn_.dialect().now()),
               {sendId, sendName, revId, revName, text});
}

void TImData::InsertGroupChat(int sendId, const QString& sendName, int gid, const QString& text)
{
    conn_.exec(QStringLiteral("INSERT INTO IM_Group_ChatInfo (SendID, SendName, GID, ChatInfo, ChatTime) "
                              "VALUES (?, ?, ?, ?, %1)")
                   .arg(conn_.dialect().now()),
               {sendId, sendName, gid, text});
}

void TImData::StampPresence(int userId)
{
    // Colleagues computes lastOnline from this stamp, so an operator whose stamp is not renewed
    // drops out of the online mark after ten minutes.
    conn_.exec(QStringLiteral("UPDATE Detail SET LAST_UPDATE_DATE = %1 WHERE ID = ?").arg(conn_.dialect().now()),
               {userId});
}

} // namespace tarn
