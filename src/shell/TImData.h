// The statements of the messaging between operators, on one connection: the colleague list
// with presence and unread marks, the work groups of an operator and their members, one
// conversation of one day, marking read, and writing a message. Plain values in and out, no
// widget, so that the window's thread and the poll thread (each with its own connection)
// share them. Texts and names are bound values, stored as typed. Errors reach the caller as
// db::DbError.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVector>

namespace tarn {

namespace db { class Connection; }

// An operator counts as on line while their last activity stamp is at most this many
// minutes old (by the database server's clock).
inline constexpr int ImOnlineMinutes = 10;
// The longest message (IM_ChatInfo.ChatInfo).
inline constexpr int ImMaxChatLength = 254;

// A person of Detail as the colleague list shows them.
struct ImColleague {
    int id = 0;
    QString name;        // login name
    QString code;
    QString englishName; // full name
    QString telephone;
    QString mobile;
    QString email;
    QString sex;
    QString isOperator;
    int lastOnline = -1; // minutes since the last activity; -1 when there is no stamp
    bool unread = false; // has sent the operator a message not yet read
};

// How a colleague's row is painted: red with an unread message, else blue while on line.
enum class ImMark { None, Unread, Online };
ImMark ColleagueMark(const ImColleague& colleague);

// A work group of the operator: the member row with the time of the group's newest message.
struct ImGroup {
    int gid = 0;
    QString name;
    QDateTime haveShowTime; // when the operator last read the group (invalid: never)
    QDateTime lastChatTime; // the newest message (invalid: none)
};
// True when the group holds a message later than the member's last reading.
bool GroupUnread(const ImGroup& group);

struct ImMember {
    int gid = 0;
    int mid = 0;
    QString memberName;
    QDateTime haveShowTime;
};

struct ImMessage {
    int sendId = 0;
    QString sendName;
    int revId = 0; // 0 in a group conversation
    QString revName;
    QString chatInfo;
    QDateTime chatTime;
};

class TImData {
public:
    explicit TImData(db::Connection& conn) : conn_(conn) {}

    // Every person of Detail, those with an unread message to userId first, then by login
    // name; an unread mark counts only messages from operators allowed to log in.
    QVector<ImColleague> Colleagues(int userId);
    // The groups userId belongs to, by name.
    QVector<ImGroup> Groups(int userId);
    // The members of a group, by name.
    QVector<ImMember> Members(int gid);
    // The messages between viewedId and partnerId sent on the day, oldest first.
    QVector<ImMessage> Conversation(int viewedId, int partnerId, const QDate& day);
    // The messages of a group sent on the day, oldest first.
    QVector<ImMessage> GroupConversation(int gid, const QDate& day);

    // Marks the messages from partnerId to userId read: those sent up to upTo, or all when
    // upTo is invalid. The number of rows marked.
    int MarkRead(int partnerId, int userId, const QDateTime& upTo = {});
    // The member has read the group now.
    void StampGroupRead(int gid, int userId);
    // Writes a message with the server's time, unread.
    void InsertChat(int sendId, const QString& sendName, int revId, const QString& revName, const QString& text);
    void InsertGroupChat(int sendId, const QString& sendName, int gid, const QString& text);
    // The sender's presence stamp (Detail.LAST_UPDATE_DATE).
    void StampPresence(int userId);

private:
    db::Connection& conn_;
};

} // namespace tarn

Q_DECLARE_METATYPE(tarn::ImColleague)
Q_DECLARE_METATYPE(tarn::ImGroup)
Q_DECLARE_METATYPE(tarn::ImMessage)
