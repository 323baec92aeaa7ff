// The fixture itself: the logins the README names reach their functions on the demo company
// with the rights their department gives them.
#include "DemoFlowFixture.h"
#include "platform/db/DayNumber.h"
#include "shared/TGlobalParams.h"

using namespace tarn;

namespace {

using DemoSessions = test::DemoFlowTest;

TEST_F(DemoSessions, TheReadmesLoginsOpenTheirFunctions)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(LogIn(QStringLiteral("wangwu")));
    EXPECT_EQ(dm->GlobalParams().GetToday(), db::ToDayNumber(Moment()));
    ASSERT_NE(Open(QStringLiteral("INVOUTWIP")), nullptr);
    EXPECT_TRUE(dm->GlobalParams().GetCanEdit()); // the 仓储部's edit right on the issue
}

} // namespace
