// The fixture itself: the logins the README names reach their functions on the demo company
// with the rights their department gives them.
#include "DemoFlowFixture.h"
#include "platform/db/DayNumber.h"
#include "platform/ui/KitForm.h"
#include "shared/TGlobalParams.h"

using namespace tarn;

namespace {

using DemoSessions = test::DemoFlowTest;

TEST_F(DemoSessions, TheReadmesLoginsOpenTheirFunctions)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(LogIn(QStringLiteral("wangwu")));
    EXPECT_EQ(dm->GlobalParams().GetToday(), db::ToDayNumber(Moment()));
    auto* issue = Open<ui::KitForm>(QStringLiteral("INVOUTWIP"));
    ASSERT_NE(issue, nullptr);
    EXPECT_TRUE(issue->rights().canEdit); // the 仓储部's edit right on the issue
}

} // namespace
