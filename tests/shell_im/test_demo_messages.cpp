// The demo company's messages: conversations of admin, zhangsan and lisi on three days and a
// work group of the three, added once, with messaging switched on.
#include "DemoCompany.h"
#include "DemoDay.h"
#include "DemoMessages.h"
#include "ImFixture.h"
#include "shell/TImData.h"

using namespace tarn;

namespace {

class DemoMessagesTest : public test::ImTest {};

TEST_F(DemoMessagesTest, ConversationsOverThreeDaysAndAWorkGroupOnce)
{
    TARN_REQUIRE_DB();
    AddDemoActivity(c());
    AddDemoMessages(c()); // a second time adds nothing
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM IM_Group_Base")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT SendID) FROM IM_ChatInfo")), 3);
    TImData data(c());
    const QDate today = DemoDay(c()); // the day the demo was made
    for (int daysAgo = 0; daysAgo < 3; ++daysAgo)
        EXPECT_FALSE(data.Conversation(2, 3, today.addDays(-daysAgo)).isEmpty()) << daysAgo;
    // zhangsan has unread messages; lisi, who never opened the group, sees it red.
    bool unread = false;
    for (const ImColleague& colleague : data.Colleagues(2))
        unread = unread || colleague.unread;
    EXPECT_TRUE(unread);
    ASSERT_EQ(data.Groups(3).size(), 1);
    EXPECT_TRUE(GroupUnread(data.Groups(3).first()));
    EXPECT_EQ(data.Members(data.Groups(3).first().gid).size(), 3);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT char_Value FROM syscode_publish WHERE id = 990030")).toString(),
              QStringLiteral("Y"));
}

} // namespace
