#include "shell/TImData.h"
#include "platform/db/Connection.h"

namespace tarn {

namespace {

QDateTime DayStart(const QDate& day)
{
    return QDateTime(day, QTime(0, 0));
}

ImMessage ReadMessage(db::Query& q, bool group)
{
    ImMessage m;
    m.sendId = q.integer(QStringLiteral("SendID"));
    m.sendName = q.text(QStringLiteral("SendName"));
    if (!group) {
        m.revId = q.integer(QStringLiteral("RevID"));
        m.revName = q.text(QStringLiteral("RevName"));
    }
    m.chatInfo = q.value(QStringLiteral("ChatInfo")).toString();
    m.chatTime = q.dateTime(QStringLiteral("ChatTime"));
    return m;
}

} // namespace

ImMark ColleagueMark(const ImColleague& colleague)
{
    if (colleague.unread)
        return ImMark::Unread;
    if (colleague.lastOnline >= 0 && colleague.lastOnline <= ImOnlineMinutes)
        return ImMark::Online;
    return ImMark::None;
}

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
        c.id = q.integer(QStringLiteral("ID"));
        c.name = q.text(QStringLiteral("NAME"));
        c.code = q.text(QStringLiteral("CODE"));
        c.englishName = q.text(QStringLiteral("English_NAME"));
        c.telephone = q.text(QStringLiteral("TELEPHONE"));
        c.mobile = q.text(QStringLiteral("MOBIL_PHONE"));
        c.email = q.text(QStringLiteral("EMAIL"));
        c.sex = q.text(QStringLiteral("SEX_TYPE"));
        c.isOperator = q.text(QStringLiteral("IsOperator"));
        const QVariant minutes = q.value(QStringLiteral("lastOnline"));
        c.lastOnline = minutes.isNull() ? -1 : qMax(0, minutes.toInt());
        c.unread = q.integer(QStringLiteral("unread")) != 0;
        rows.append(c);
    }
    return rows;
}

QVector<ImGroup> TImData::Groups(int userId)
{
    QVector<ImGroup> rows;
    db::Query q = conn_.query(QStringLiteral("SELECT a.GID, a.GName, a.HaveShowTime, "
                                             "(SELECT MAX(b.ChatTime) FROM IM_Group_ChatInfo b WHERE b.GID = a.GID) "
                                             "AS LastchatTime FROM IM_Group_Member a WHERE a.Mid = ? "
                                             "ORDER BY a.GName, a.GID"),
                              {userId});
    while (q.next()) {
        ImGroup g;
        g.gid = q.integer(QStringLiteral("GID"));
        g.name = q.text(QStringLiteral("GName"));
        g.haveShowTime = q.dateTime(QStringLiteral("HaveShowTime"));
        g.lastChatTime = q.dateTime(QStringLiteral("LastchatTime"));
        rows.append(g);
    }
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
    const QString one = QStringLiteral("SELECT SendID, SendName, RevID, RevName, ChatInfo, ChatTime FROM IM_ChatInfo "
                                       "WHERE SendID = ? AND RevID = ? AND ChatTime >= ? AND ChatTime < ?");
    const QDateTime from = DayStart(day);
    const QDateTime to = DayStart(day.addDays(1));
    QString sql = one;
    QVariantList values{viewedId, partnerId, from, to};
    if (viewedId != partnerId) {
        sql += QStringLiteral(" UNION ALL ") + one;
        values << partnerId << viewedId << from << to;
    }
    sql += QStringLiteral(" ORDER BY ChatTime");
    QVector<ImMessage> rows;
    db::Query q = conn_.query(sql, values);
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
    const QString sql = QStringLiteral("UPDATE IM_ChatInfo SET HaveShow = 'Y' WHERE SendID = ? AND RevID = ? "
                                       "AND (HaveShow IS NULL OR HaveShow = 'N')");
    if (!upTo.isValid())
        return conn_.exec(sql, {partnerId, userId});
    return conn_.exec(sql + QStringLiteral(" AND ChatTime <= ?"), {partnerId, userId, upTo});
}

void TImData::StampGroupRead(int gid, int userId)
{
    conn_.exec(QStringLiteral("UPDATE IM_Group_Member SET HaveShowTime = %1 WHERE GID = ? AND Mid = ?")
                   .arg(conn_.dialect().now()),
               {gid, userId});
}

void TImData::InsertChat(int sendId, const QString& sendName, int revId, const QString& revName, const QString& text)
{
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
    conn_.exec(QStringLiteral("UPDATE Detail SET LAST_UPDATE_DATE = %1 WHERE ID = ?").arg(conn_.dialect().now()),
               {userId});
}

} // namespace tarn
