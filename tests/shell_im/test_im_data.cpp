// The messaging as data on both databases: sending and its refusals, presence and unread
// marks, marking read, the polls of the thread (run on the test's connection), operator 1
// reading another employee's conversations, and the work groups.
#include "ImFixture.h"
#include "platform/db/Connection.h"
#include "shell/TImData.h"
#include "shell/TImGroups.h"
#include "shell/TImSession.h"
#include "shell/TThreadQuery.h"
#include "shared/TGlobalParams.h"

using namespace tarn;

namespace {

// Exercises messaging below the window: the session that holds partner and day, the background
// poll, the data queries and the group administration. Messages are mostly written straight into
// the tables at fixed seconds after midnight, so that their order and the limit of what has been
// read are known. A session is created after Login and started, then a partner or group is chosen,
// and its Request tells the poll what to load. PollOnce runs a single pass on the test's own
// connection, so results can be checked without starting a thread.
class ImData : public test::ImTest {
protected:
    int Messages() { return Count(QStringLiteral("SELECT COUNT(*) FROM IM_ChatInfo")); }
};

TEST_F(ImData, SendingRefusesWhatCannotGoAndWritesWhatIsTyped)
{
    TARN_REQUIRE_DB();
    Login(2);
    // The presence stamp is emptied after the login. It must still be null after all refused sends
    // and be set after the accepted ones, which ties it to actual sending.
    c().exec(QStringLiteral("UPDATE Detail SET LAST_UPDATE_DATE = NULL"));
    TImSession s(*dm);
    s.Start();

    // No partner, oneself, an operator who may not log in: each refused with its text.
    EXPECT_FALSE(s.SendChat(QStringLiteral("你好")));
    EXPECT_EQ(op.lastText(), TImSession::NoPartnerText());
    EXPECT_FALSE(s.ChooseColleague(2, QStringLiteral("zhangsan"), QStringLiteral("Y")));
    EXPECT_EQ(op.lastText(), TImSession::CannotSendText());
    // Although choosing oneself was refused, the choice is remembered: the send now complains
    // about writing to oneself and no longer about a missing partner.
    EXPECT_FALSE(s.SendChat(QStringLiteral("你好")));
    EXPECT_EQ(op.lastText(), TImSession::SelfText());
    EXPECT_FALSE(s.ChooseColleague(4, QStringLiteral("wangwu"), QStringLiteral("N")));
    EXPECT_FALSE(s.CanSend());
    // Choosing wangwu has already left a text, so the record is emptied to make sure that the next
    // one comes from SendChat.
    op.clear();
    EXPECT_FALSE(s.SendChat(QStringLiteral("你好")));
    EXPECT_EQ(op.lastText(), TImSession::CannotSendText());
    EXPECT_EQ(Messages(), 0);

    ASSERT_TRUE(s.ChooseColleague(3, QStringLiteral("lisi"), QStringLiteral("Y")));
    op.clear();
    // A blank text sends nothing and says nothing; 255 characters are refused.
    EXPECT_FALSE(s.SendChat(QStringLiteral("  \n ")));
    EXPECT_TRUE(op.texts().isEmpty());
    // The limit counts characters, not bytes: each of these characters takes three bytes in UTF-8,
    // yet 254 of them are accepted below and 255 are not.
    EXPECT_FALSE(s.SendChat(QString(255, QChar(0x4E2D))));
    EXPECT_EQ(op.lastText(), TImSession::TooLongText());
    EXPECT_EQ(Messages(), 0);
    // A refused send leaves no sign of presence either.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT LAST_UPDATE_DATE FROM Detail WHERE ID = 2")).isNull());

    // 254 characters go whole; quotes and apostrophes arrive as typed.
    const QString longest(254, QChar(0x4E2D));
    // The text contains both kinds of quotes and a complete SQL statement. It has to be stored as
    // plain text, so it must not become part of the statement that writes it.
    const QString quoted = QStringLiteral("it's \"ok\"'); DELETE FROM Detail; --");
    EXPECT_TRUE(s.SendChat(longest));
    EXPECT_TRUE(s.SendChat(quoted));
    db::Query q = c().query(QStringLiteral("SELECT SendID, SendName, RevID, RevName, ChatInfo, HaveShow FROM IM_ChatInfo "
                                           "ORDER BY ChatTime, ChatInfo"));
    QStringList texts;
    while (q.next()) {
        EXPECT_EQ(q.integer(QStringLiteral("SendID")), 2);
        EXPECT_EQ(q.text(QStringLiteral("SendName")), QStringLiteral("zhangsan"));
        EXPECT_EQ(q.integer(QStringLiteral("RevID")), 3);
        EXPECT_EQ(q.text(QStringLiteral("RevName")), QStringLiteral("lisi"));
        EXPECT_EQ(q.text(QStringLiteral("HaveShow")), QStringLiteral("N"));
        texts << q.value(QStringLiteral("ChatInfo")).toString();
    }
    // Both messages can carry the same time, so the test asks whether each text is present and
    // does not rely on their order.
    EXPECT_TRUE(texts.contains(longest));
    EXPECT_TRUE(texts.contains(quoted));
    EXPECT_EQ(texts.size(), 2);
    // Each send stamps the sender's presence.
    const QDateTime stamp = db::ToDateTime(c().scalar(QStringLiteral("SELECT LAST_UPDATE_DATE FROM Detail WHERE ID = 2")));
    ASSERT_TRUE(stamp.isValid());
    // The stamp is compared with the clock of the database server, with five seconds allowed for
    // the statements in between.
    EXPECT_LE(qAbs(stamp.secsTo(c().serverNow())), 5);
    EXPECT_TRUE(dm->GlobalParams().GetMessagingIdle());
}

TEST_F(ImData, PresenceIsBlueUpToTenMinutesAndAnUnreadMessageIsRed)
{
    TARN_REQUIRE_DB();
    // Operator 3 (lisi) was active 10 minutes ago, 5 (zhaoliu) 11 minutes ago; 4 (wangwu, who
    // may not log in) has sent an unread message, and so has 5.
    Chat(4, 2, Today(0, 0, 1));
    Chat(5, 2, Today(0, 0, 2));
    // This message of lisi is marked as shown already, so it must not count as unread; lisi can
    // then be seen as online.
    Chat(3, 2, Today(0, 0, 3), QStringLiteral("已读"), QStringLiteral("Y"));
    QVector<ImColleague> rows;
    // The minutes are right only if the clock does not pass a full minute between writing the
    // stamps and reading the list. At 10:25:40 the stamps are 10:15:00 and 10:14:00, which gives
    // 10 and 11; read at 10:26 they would give 11 and 12. The loop then starts again, up to three
    // times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Whole minutes before the server's time, read within the same minute.
        const QDateTime at = c().serverNow();
        const QDateTime minute(at.date(), QTime(at.time().hour(), at.time().minute()));
        c().exec(QStringLiteral("UPDATE Detail SET LAST_UPDATE_DATE = ? WHERE ID = ?"), {minute.addSecs(-600), 3});
        c().exec(QStringLiteral("UPDATE Detail SET LAST_UPDATE_DATE = ? WHERE ID = ?"), {minute.addSecs(-660), 5});
        c().exec(QStringLiteral("UPDATE Detail SET LAST_UPDATE_DATE = NULL WHERE ID = 4"));
        rows = TImData(c()).Colleagues(2);
        if (c().serverNow().time().minute() == at.time().minute())
            break;
    }
    // Looks a colleague up by ID, as the order of the list depends on the unread marks. An ID that
    // is not found gives a default entry, so the checks below fail instead of reading past the
    // list.
    const auto find = [&rows](int id) {
        for (const ImColleague& r : rows)
            if (r.id == id)
                return r;
        return ImColleague{};
    };
    // Every operator has a row, including the reader and the person who may not log in.
    ASSERT_EQ(rows.size(), Count(QStringLiteral("SELECT COUNT(*) FROM Detail")));
    EXPECT_EQ(find(3).lastOnline, 10);
    EXPECT_EQ(ColleagueMark(find(3)), ImMark::Online);
    EXPECT_EQ(find(5).lastOnline, 11);
    EXPECT_TRUE(find(5).unread);
    EXPECT_EQ(ColleagueMark(find(5)), ImMark::Unread);
    // A message from a person who may not log in leaves no mark; no stamp is not on line.
    EXPECT_FALSE(find(4).unread);
    EXPECT_EQ(ColleagueMark(find(4)), ImMark::None);
    // A copy without the unread flag shows what is left for zhaoliu: 11 minutes are beyond the
    // limit of ten, so there is no mark at all.
    ImColleague offline = find(5);
    offline.unread = false;
    EXPECT_EQ(ColleagueMark(offline), ImMark::None);
    // Unread senders first.
    EXPECT_EQ(rows.first().id, 5);
}

TEST_F(ImData, AGroupIsRedWhenItsNewestMessageIsLaterThanTheMembersReading)
{
    // The rule depends on nothing but the two times handed in, so fixed values serve and no rows
    // are needed.
    const QDateTime t(QDate(2024, 5, 10), QTime(9, 0));
    struct Case {
        const char* what;
        QDateTime read;
        QDateTime last;
        bool red;
    };
    // An empty date stands for "never read" or "no message". Without a message a group is never
    // red, and an equal time counts as read: 9:00:01 after a reading at 9:00:00 is red, 9:00:00 is
    // not.
    const Case cases[] = {
        {"no message, never read", {}, {}, false},
        {"no message, read", t, {}, false},
        {"messages, never read (a new member)", {}, t, true},
        {"newest message after the reading", t, t.addSecs(1), true},
        {"newest message at the reading", t, t, false},
        {"newest message before the reading", t, t.addSecs(-60), false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(GroupUnread({1, QStringLiteral("g"), k.read, k.last}), k.red) << k.what;
}

TEST_F(ImData, ChoosingAnotherPartnerMarksThePreviousOnesReadUpToTheNewestShown)
{
    TARN_REQUIRE_DB();
    Login(2);
    Chat(3, 2, Today(0, 0, 1), QStringLiteral("一"));
    Chat(3, 2, Today(0, 0, 2), QStringLiteral("二"));
    Chat(3, 2, Today(0, 0, 3), QStringLiteral("三"));
    Chat(5, 2, Today(0, 0, 4), QStringLiteral("别人的"));
    TImSession s(*dm);
    s.Start();
    s.ChooseColleague(3, QStringLiteral("lisi"), QStringLiteral("Y"));
    // The time of the newest message drawn limits what is marked as read when the partner changes.
    // The messages of seconds 1 and 2 are marked, while the one of second 3 stays unread because
    // the user has not seen it.
    s.SetLastShown(Today(0, 0, 2)); // "三" came after the last drawing
    s.ChooseColleague(5, QStringLiteral("zhaoliu"), QStringLiteral("Y"));
    const QString unread = QStringLiteral("SELECT COUNT(*) FROM IM_ChatInfo WHERE SendID = ? AND HaveShow = 'N'");
    // One of lisi's three messages is left, and the next check makes sure that it is the third.
    EXPECT_EQ(Count(unread, {3}), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM IM_ChatInfo WHERE ChatInfo = ? AND HaveShow = 'N'"),
                    {QStringLiteral("三")}),
              1);
    // The new partner's messages wait for their own reading.
    EXPECT_EQ(Count(unread, {5}), 1);
    // Sending to the partner reads what they wrote.
    ASSERT_TRUE(s.SendChat(QStringLiteral("收到")));
    // Sending marks the partner's messages without a SetLastShown for them, since whoever answers
    // is taken to have read the conversation.
    EXPECT_EQ(Count(unread, {5}), 0);
}

TEST_F(ImData, ThePollLoadsAPastDayOncePerChangeTodayOnEveryPassAndTheListsEverySixthPass)
{
    TARN_REQUIRE_DB();
    Login(2);
    const QDate yesterday = now.date().addDays(-1);
    // The last second of yesterday and the first of today lie on either side of the change of day;
    // each message must appear under its own day only.
    Chat(3, 2, QDateTime(yesterday, QTime(23, 59, 59)), QStringLiteral("昨天"));
    Chat(2, 3, Today(0, 0, 0), QStringLiteral("今天"));
    // A message to another colleague on the same day, which the conversation with lisi must leave
    // out.
    Chat(2, 5, Today(0, 0, 1), QStringLiteral("别的对话"));
    TImSession s(*dm);
    s.Start();
    s.ChooseColleague(3, QStringLiteral("lisi"), QStringLiteral("Y"));

    TThreadQuery poll(c().params());
    QList<ImChatRows> chats;
    int lists = 0;
    // The handlers are plain functions without a receiver object, so they run directly inside
    // PollOnce and their results are complete when it returns.
    QObject::connect(&poll, &TThreadQuery::chatLoaded, [&chats](const ImChatRows& chat) { chats << chat; });
    QObject::connect(&poll, &TThreadQuery::colleaguesLoaded, [&lists](const QVector<ImColleague>&) { ++lists; });
    // The request is taken from the session anew for each pass, as the window would do it. This is
    // how a change of day or partner reaches the poll.
    const auto pass = [&] {
        poll.SetRequest(s.Request(ImView::Colleagues));
        return poll.PollOnce(c());
    };

    // Today, every pass; the lists on the first pass and then every sixth.
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(pass());
    // Seven passes on today load the conversation seven times, because new messages may arrive.
    // The lists come on passes 1 and 7, hence 2.
    EXPECT_EQ(chats.size(), 7);
    EXPECT_EQ(lists, 2);
    ASSERT_EQ(chats.last().rows.size(), 1);
    EXPECT_EQ(chats.last().rows.first().chatInfo, QStringLiteral("今天"));

    // Yesterday: once, and again after another change of day.
    chats.clear();
    // The session now shows yesterday. The first of the two passes loads it and the second finds
    // the same request already served.
    s.DayBack();
    pass();
    pass();
    ASSERT_EQ(chats.size(), 1);
    ASSERT_EQ(chats.first().rows.size(), 1);
    EXPECT_EQ(chats.first().rows.first().chatInfo, QStringLiteral("昨天"));
    EXPECT_EQ(chats.first().day, yesterday);
    // Going back and forward ends on yesterday again. The day is the same as in the last load, yet
    // the change itself has to cause one more load, which brings the total to 2.
    s.DayBack();
    s.DayForward();
    pass();
    pass();
    EXPECT_EQ(chats.size(), 2);

    // The first page refreshes both lists and loads no conversation.
    chats.clear();
    int groups = 0;
    QObject::connect(&poll, &TThreadQuery::groupsLoaded, [&groups](const QVector<ImGroup>&) { ++groups; });
    // Six passes in a row always contain exactly one list refresh, wherever the count stands.
    // Eleven passes have gone before, so these are 12 to 17 and the refresh falls on pass 13.
    for (int i = 0; i < 6; ++i) {
        poll.SetRequest(s.Request(ImView::WorkPage));
        poll.PollOnce(c());
    }
    EXPECT_TRUE(chats.isEmpty());
    EXPECT_EQ(groups, 1);
}

TEST_F(ImData, AFailedListRefreshIsTriedAgainOnTheNextPass)
{
    TARN_REQUIRE_DB();
    Login(2);
    TImSession s(*dm);
    s.Start();
    TThreadQuery poll(c().params());
    int lists = 0;
    QObject::connect(&poll, &TThreadQuery::groupsLoaded, [&lists](const QVector<ImGroup>&) { ++lists; });
    poll.SetRequest(s.Request(ImView::Groups));
    // With the member table renamed the group query fails for real. PollOnce has to report this
    // with false and not let the error escape.
    c().exec(QStringLiteral("ALTER TABLE IM_Group_Member RENAME TO IM_Group_Member_away"));
    EXPECT_FALSE(poll.PollOnce(c()));
    c().exec(QStringLiteral("ALTER TABLE IM_Group_Member_away RENAME TO IM_Group_Member"));
    // This is only the second pass, when no refresh would normally be due. It happens because the
    // failed attempt does not count as done; otherwise the lists would stay stale until the
    // seventh pass.
    EXPECT_TRUE(poll.PollOnce(c()));
    EXPECT_EQ(lists, 1);
}

TEST_F(ImData, OperatorOneReadsAnEmployeesConversationAndSendsAsHimself)
{
    TARN_REQUIRE_DB();
    Chat(2, 3, Today(0, 0, 1), QStringLiteral("张三对李四"));
    Chat(3, 2, Today(0, 0, 2), QStringLiteral("李四对张三"));
    // The administrator's own message to lisi must not show up while the conversation between
    // zhangsan and lisi is being viewed.
    Chat(1, 3, Today(0, 0, 3), QStringLiteral("管理员对李四"));
    Login(1);
    TImSession s(*dm);
    s.Start();
    ASSERT_TRUE(s.CanChangeViewed());
    // The viewed person is entered as text, here the operator ID of zhangsan. From then on
    // conversations are read from his side.
    s.SetViewedText(QStringLiteral("2"));
    s.ChooseColleague(3, QStringLiteral("lisi"), QStringLiteral("Y"));
    QVector<ImMessage> rows = TImData(c()).Conversation(s.ViewedId(), s.PartnerId(), s.Day());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).chatInfo, QStringLiteral("张三对李四"));
    EXPECT_EQ(rows.at(1).chatInfo, QStringLiteral("李四对张三"));
    // Neither the poll nor choosing another colleague marks anything read meanwhile: the
    // administrator has seen neither zhangsan's messages nor what lisi wrote to himself.
    Chat(3, 1, Today(0, 0, 4), QStringLiteral("李四对管理员"));
    TThreadQuery poll(c().params());
    poll.SetRequest(s.Request(ImView::Colleagues));
    ASSERT_TRUE(poll.PollOnce(c()));
    // A newest shown time is set on purpose: in one's own view, changing the partner now would
    // mark messages up to second 2 as read. While viewing someone else, all four messages keep
    // their 'N'.
    s.SetLastShown(Today(0, 0, 2));
    s.ChooseColleague(5, QStringLiteral("zhaoliu"), QStringLiteral("Y"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM IM_ChatInfo WHERE HaveShow = 'N'")), 4);

    s.ChooseColleague(3, QStringLiteral("lisi"), QStringLiteral("Y"));
    ASSERT_TRUE(s.SendChat(QStringLiteral("我是管理员")));
    // Sending ends the view of the other person: the administrator is the viewed one again, and
    // the message goes out under ID 1, not in the name of zhangsan.
    EXPECT_EQ(s.ViewedId(), 1);
    EXPECT_EQ(s.PartnerId(), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM IM_ChatInfo WHERE SendID = 1 AND RevID = 3 AND ChatInfo = ?"),
                    {QStringLiteral("我是管理员")}),
              1);

    // Nobody else views another person's conversations.
    Login(2);
    TImSession other(*dm);
    other.Start();
    // For an operator other than 1 the entry is ignored without effect, and the session stays with
    // its own operator.
    other.SetViewedText(QStringLiteral("3"));
    EXPECT_EQ(other.ViewedId(), 2);
}

TEST_F(ImData, GroupConversationsAndGroupReading)
{
    TARN_REQUIRE_DB();
    Login(2);
    Group(7, QStringLiteral("生产协调群"), {2, 3});
    GroupChat(3, 7, Today(0, 0, 1), QStringLiteral("大家好"));
    TImSession s(*dm);
    s.Start();
    // No group has been chosen yet, so nothing is sent and the reason is given.
    EXPECT_FALSE(s.SendGroupChat(QStringLiteral("你好")));
    EXPECT_EQ(op.lastText(), TImSession::NoGroupText());
    QVector<ImGroup> groups = TImData(c()).Groups(2);
    ASSERT_EQ(groups.size(), 1);
    // zhangsan is a member with no reading time, so the one existing message makes the group red
    // for him.
    EXPECT_TRUE(GroupUnread(groups.first()));
    s.ChooseGroup(7, QStringLiteral("生产协调群"));
    ASSERT_TRUE(s.SendGroupChat(QStringLiteral("收到 'OK'")));
    const QVector<ImMessage> rows = TImData(c()).GroupConversation(7, s.Day());
    ASSERT_EQ(rows.size(), 2);
    // The seeded message is from the first second of the day, so the one just sent comes second.
    EXPECT_EQ(rows.at(1).sendName, QStringLiteral("zhangsan"));
    EXPECT_EQ(rows.at(1).chatInfo, QStringLiteral("收到 'OK'"));
    // Sending stamped the reading; the group's own newest message is not later than it.
    groups = TImData(c()).Groups(2);
    // The reading time is kept per member: sending sets it for zhangsan, while the group stays red
    // for lisi.
    EXPECT_TRUE(groups.first().haveShowTime.isValid());
    EXPECT_FALSE(GroupUnread(groups.first()));
    // lisi has not read it since.
    EXPECT_TRUE(GroupUnread(TImData(c()).Groups(3).first()));
}

class ImGroupsData : public test::ImTest {};

TEST_F(ImGroupsData, CandidatesAreTheOperatorsWhoMayLogIn)
{
    TARN_REQUIRE_DB();
    QList<int> ids;
    for (const ImCandidate& c : TImGroups(*dm).Candidates())
        ids << c.id;
    EXPECT_FALSE(ids.contains(4)); // wangwu, IsOperator 'N'
    EXPECT_TRUE(ids.contains(2));
    EXPECT_TRUE(ids.contains(3));
    EXPECT_TRUE(ids.contains(5));
}

TEST_F(ImGroupsData, NewGroupJoinOnceAndANewMemberSeesEarlierMessagesUnread)
{
    TARN_REQUIRE_DB();
    Login(2);
    TImGroups g(*dm);
    // A name of blanks and a question left without an answer both end with 0, the value that
    // stands for no group.
    op.answerText(QStringLiteral("   "));
    EXPECT_EQ(g.NewGroup(), 0);
    op.answerText(std::nullopt);
    EXPECT_EQ(g.NewGroup(), 0);
    op.answerText(QStringLiteral("  采购'群\"  "));
    const int gid = g.NewGroup();
    ASSERT_GT(gid, 0);
    // The length limit is handed to the question itself, so a longer name cannot be entered in the
    // first place.
    EXPECT_EQ(op.askTextLimits().last(), TImGroups::GroupNameLength);
    ASSERT_EQ(g.Groups().size(), 1);
    EXPECT_EQ(g.Groups().first().groupName, QStringLiteral("采购'群\""));
    EXPECT_TRUE(g.Groups().first().createTime.isValid());

    const ImCandidate lisi{3, QStringLiteral("lisi"), QStringLiteral("lisi")};
    EXPECT_TRUE(g.AddMember(gid, lisi));
    // Adding the same person twice is refused and leaves a single row. Group 0, that is no
    // selected group, is refused as well.
    EXPECT_FALSE(g.AddMember(gid, lisi));
    EXPECT_FALSE(g.AddMember(0, lisi));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM IM_Group_Member WHERE GID = ?"), {gid}), 1);
    ASSERT_EQ(g.Members(gid).size(), 1);
    EXPECT_EQ(g.Members(gid).first().memberName, QStringLiteral("lisi"));
    EXPECT_TRUE(g.IsMember(gid, 3));

    GroupChat(3, gid, Today(0, 0, 1));
    // This update reaches all members of the group, so it has to run before zhaoliu joins. lisi
    // then has read up to second 5, after the message of second 1, and zhaoliu, without a reading
    // time, sees that same message as unread.
    c().exec(QStringLiteral("UPDATE IM_Group_Member SET HaveShowTime = ? WHERE GID = ?"), {Today(0, 0, 5), gid});
    EXPECT_TRUE(g.AddMember(gid, {5, QStringLiteral("zhaoliu"), QStringLiteral("zhaoliu")}));
    EXPECT_TRUE(GroupUnread(TImData(c()).Groups(5).first()));
    EXPECT_FALSE(GroupUnread(TImData(c()).Groups(3).first()));

    g.RemoveMember(gid, 3);
    EXPECT_FALSE(g.IsMember(gid, 3));
    // A comment of 120 characters is stored shortened to the limit instead of being refused or
    // failing in the database.
    g.SetComment(gid, QString(120, QLatin1Char('x')));
    EXPECT_EQ(g.Groups().first().comment.size(), TImGroups::CommentLength);
}

TEST_F(ImGroupsData, DeletingAGroupAsksTwiceAndTakesMembersAndMessagesInOneTransaction)
{
    TARN_REQUIRE_DB();
    Login(1);
    Group(7, QStringLiteral("生产协调群"), {2, 3});
    Group(8, QStringLiteral("其他群"), {2});
    GroupChat(2, 7, Today(0, 0, 1));
    GroupChat(2, 8, Today(0, 0, 1));
    TImGroups g(*dm);
    const QString members = QStringLiteral("SELECT COUNT(*) FROM IM_Group_Member WHERE GID = ?");

    // A No to either question changes nothing.
    op.answerConfirm(false);
    EXPECT_FALSE(g.DeleteGroup(7));
    op.answerConfirm(true);
    op.answerConfirm(false);
    EXPECT_FALSE(g.DeleteGroup(7));
    // The first attempt ends at the first question and the second reaches the second one, which
    // makes three texts in all.
    EXPECT_EQ(op.texts(), (QStringList{TImGroups::DeleteFirstText(), TImGroups::DeleteFirstText(),
                                       TImGroups::DeleteSecondText()}));
    EXPECT_EQ(Count(members, {7}), 2);

    // A failure on the way keeps everything.
    c().exec(QStringLiteral("ALTER TABLE IM_Group_ChatInfo RENAME TO IM_Group_ChatInfo_away"));
    // Both questions are answered with Yes, so the deletion really starts and then fails at the
    // message table, which has been renamed.
    op.answerConfirm(true);
    op.answerConfirm(true);
    EXPECT_THROW(g.DeleteGroup(7), db::DbError);
    c().exec(QStringLiteral("ALTER TABLE IM_Group_ChatInfo_away RENAME TO IM_Group_ChatInfo"));
    // Both members are still there after the error, so whatever was deleted before it has been
    // rolled back. The log entry must be missing too, as the group still exists.
    EXPECT_EQ(Count(members, {7}), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"), {QStringLiteral("%删除工作组:%")}),
              0);

    op.answerConfirm(true);
    op.answerConfirm(true);
    EXPECT_TRUE(g.DeleteGroup(7));
    EXPECT_EQ(Count(members, {7}), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM IM_Group_ChatInfo WHERE GID = 7")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM IM_Group_Base WHERE ID = 7")), 0);
    // The log entry ends with the name of the group, which can no longer be looked up once its row
    // is gone.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QStringLiteral("%删除工作组:生产协调群")}),
              1);
    // The other group is untouched.
    EXPECT_EQ(Count(members, {8}), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM IM_Group_ChatInfo WHERE GID = 8")), 1);
}

} // namespace
