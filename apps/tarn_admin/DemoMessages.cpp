/*
 * Fills the messaging tables with fixed conversations between three people, then one group with
 * its members and messages. The texts sit in two constant tables that hold a day offset and a
 * clock time instead of a date, and the step turns these into timestamps counted back from the
 * demo's day. The group's row doubles as the marker that the step has run. It is committed in the
 * same transaction as the messages, so the marker does not appear without them.
 */
#include "DemoMessages.h"
#include "DemoDay.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn {

namespace {

struct DemoPerson {
    int id;
    const char* name;
};

const DemoPerson Admin{1, "admin"};
const DemoPerson Zhangsan{2, "zhangsan"};
const DemoPerson Lisi{3, "lisi"};

// `daysAgo` counts back from the demo's day, 0 being that day itself. `time` has to read HH:mm:ss,
// since a text that does not parse gives an invalid QTime and the message would land at midnight.
struct DemoChat {
    int daysAgo;
    const char* time;
    DemoPerson from;
    DemoPerson to;
    const char* text;
};

// Rows are inserted in this order, which is not strictly by time: the 16:48:10 message stands
// before the one of 10:05:33 on the same day. Only ChatTime gives the true sequence.
const DemoChat Chats[] = {
    {2, "09:12:05", Admin, Zhangsan, "张三,本周的生产计划今天下班前发给我看一下"},
    {2, "09:20:41", Zhangsan, Admin, "知道了,按您说的办"},
    {2, "16:48:10", Zhangsan, Admin, "计划已经放在共享目录里了,WO{day}004 数量调到60"},
    {2, "10:05:33", Lisi, Zhangsan, "轴承6208的到货要推迟两天,供应商说物流有问题"},
    {2, "10:07:02", Zhangsan, Lisi, "明白,时间有些紧张,争取按时完成"},
    {1, "08:35:17", Admin, Lisi, "李四,华东轴承的\"加急\"订单今天能确认吗?"},
    {1, "08:41:50", Lisi, Admin, "明白,可以按时完成"},
    {1, "14:22:09", Lisi, Zhangsan, "6208 已经发货,明天上午到厂"},
    {1, "14:30:44", Zhangsan, Lisi, "好的,到了请通知仓库直接送机加车间"},
    {0, "08:15:00", Zhangsan, Lisi, "今天装配线要用6208,能先拿50个吗?"},
    {0, "08:20:36", Lisi, Zhangsan, "可以,已经让仓库备好了,10点前送到"},
    {0, "09:02:18", Admin, Zhangsan, "下午3点开生产协调会,带上本周的完工数据"},
};

struct DemoGroupChat {
    int daysAgo;
    const char* time;
    DemoPerson from;
    const char* text;
};

const DemoGroupChat GroupChats[] = {
    {2, "11:00:00", Admin, "这个群用来协调生产和采购,有问题直接在群里说"},
    {2, "11:03:25", Zhangsan, "明白"},
    {1, "09:30:12", Lisi, "本周到货计划已更新,请大家查看采购订单跟踪"},
    {0, "10:45:51", Zhangsan, "装配车间今天加班到8点,需要的物料请提前准备"},
};

// A fixed key, not one drawn from a counter: the guard, the group, its members and its messages
// all have to use the same value.
constexpr int GroupId = 1;

} // namespace

void AddDemoMessages(db::Connection& conn)
{
    // A group with this id ends the step before anything is written, so the direct messages and
    // the parameter update are skipped with it.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM IM_Group_Base WHERE ID = ?"), {GroupId}).toInt() > 0)
        return;
    const QDate today = DemoDay(conn);
    const auto at = [&today](int daysAgo, const char* time) {
        return QDateTime(today.addDays(-daysAgo), QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm:ss")));
    };
    // The work order named in a chat: its code carries the day it was made (see AddDemoActivity).
    const QString workOrderDay = today.addDays(-5).toString(QStringLiteral("yyMMdd"));
    db::Transaction tx(conn);
    for (const DemoChat& c : Chats) {
        // With a work order day of 250310, "WO{day}004" becomes WO250310004. Texts without the
        // placeholder pass through unchanged.
        const QString text = QString::fromUtf8(c.text).replace(QLatin1String("{day}"), workOrderDay);
        // Everything before today is read, and so is what today's receivers answered.
        const bool unread = c.daysAgo == 0 && c.to.id == Zhangsan.id;
        conn.exec(QStringLiteral("INSERT INTO IM_ChatInfo (SendID, SendName, RevID, RevName, ChatInfo, ChatTime, HaveShow) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {c.from.id, QString::fromLatin1(c.from.name), c.to.id, QString::fromLatin1(c.to.name),
                   text, at(c.daysAgo, c.time), unread ? QStringLiteral("N") : QStringLiteral("Y")});
    }
    conn.exec(QStringLiteral("INSERT INTO IM_Group_Base (ID, GroupName, COMMENT, CreateTime) VALUES (?, ?, ?, ?)"),
              {GroupId, QStringLiteral("生产协调群"), QStringLiteral("生产、采购与仓库的日常协调"), at(2, "10:58:00")});
    // The group's id was set by hand above, so it is entered here as well, under the name of its
    // table.
    conn.exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('IM_Group_Base', ?)"), {GroupId});
    // admin read the group yesterday, zhangsan today, lisi never since joining.
    const std::pair<DemoPerson, QVariant> members[] = {
        {Admin, at(1, "17:00:00")}, {Zhangsan, at(0, "10:46:00")}, {Lisi, QVariant()}};
    // The read times fall between messages on purpose: admin's 17:00 yesterday lies before the
    // group message of 10:45:51 today, while zhangsan's 10:46:00 lies just after it. The empty
    // QVariant stores NULL for lisi.
    for (const auto& [person, readAt] : members)
        conn.exec(QStringLiteral("INSERT INTO IM_Group_Member (GID, GName, Mid, MemberName, HaveShowTime) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {GroupId, QStringLiteral("生产协调群"), person.id, QString::fromLatin1(person.name), readAt});
    for (const DemoGroupChat& g : GroupChats)
        conn.exec(QStringLiteral("INSERT INTO IM_Group_ChatInfo (SendID, SendName, GID, ChatInfo, ChatTime) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {g.from.id, QString::fromLatin1(g.from.name), GroupId, QString::fromUtf8(g.text), at(g.daysAgo, g.time)});
    // The messaging page of the main window is shown.
    conn.exec(QStringLiteral("UPDATE syscode_publish SET char_Value = 'Y', charField2 = '7000' WHERE id = 990030"));
    tx.commit();
}

} // namespace tarn
