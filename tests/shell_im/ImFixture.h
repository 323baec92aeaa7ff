// Fixture of the messaging tests: the demo company's operators (1 admin, 2 zhangsan, 3 lisi),
// 4 wangwu made a person who may not log in, and one more operator, 5 zhaoliu; the session date
// is the database server's date; messages written straight into the tables at given times.
#pragma once
#include "MainFixture.h"
#include "platform/db/Connection.h"
#include <QDateTime>

namespace tarn::test {

class ImTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        if (IsSkipped())
            return;
        Demo();
        // The demo's warehouse keeper logs in; here he stands for the people who may not.
        c().exec(QStringLiteral("UPDATE Detail SET IsOperator = 'N' WHERE ID = 4"));
        AddOperator(5, QStringLiteral("zhaoliu"), 2);
        now = c().serverNow();
        SetSessionTime(*dm, now);
    }
    // Logs operatorId in with the session date of the server.
    void Login(int operatorId)
    {
        LoginAs(operatorId);
        SetSessionTime(*dm, now);
    }
    void Chat(int from, int to, const QDateTime& at, const QString& text = QStringLiteral("消息"),
              const QString& haveShow = QStringLiteral("N"))
    {
        c().exec(QStringLiteral("INSERT INTO IM_ChatInfo (SendID, SendName, RevID, RevName, ChatInfo, ChatTime, HaveShow) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {from, QStringLiteral("u%1").arg(from), to, QStringLiteral("u%1").arg(to), text, at, haveShow});
    }
    void GroupChat(int from, int gid, const QDateTime& at, const QString& text = QStringLiteral("群消息"))
    {
        c().exec(QStringLiteral("INSERT INTO IM_Group_ChatInfo (SendID, SendName, GID, ChatInfo, ChatTime) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {from, QStringLiteral("u%1").arg(from), gid, text, at});
    }
    void Group(int gid, const QString& name, std::initializer_list<int> members)
    {
        c().exec(QStringLiteral("INSERT INTO IM_Group_Base (ID, GroupName) VALUES (?, ?)"), {gid, name});
        for (int m : members)
            c().exec(QStringLiteral("INSERT INTO IM_Group_Member (GID, GName, Mid, MemberName) VALUES (?, ?, ?, ?)"),
                     {gid, name, m, QStringLiteral("u%1").arg(m)});
    }
    int Count(const QString& sql, const QVariantList& values = {})
    {
        return c().scalar(sql, values).toInt();
    }
    // Today at a time of day (the server's date).
    QDateTime Today(int h, int m, int s = 0) const { return QDateTime(now.date(), QTime(h, m, s)); }

    QDateTime now;
};

} // namespace tarn::test
