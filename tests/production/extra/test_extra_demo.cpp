// The demo step of extra material, rework and pauses on both databases, over a small company
// of its own: requests in every state with a reply, a rework order being prepared and a paused
// order, all on orders of the step's own; the step runs once.
#include "DemoExtraMaterial.h"
#include "ExtraFixture.h"

using namespace tarn;

namespace {

class ExtraDemo : public test::ExtraTest {};

TEST_F(ExtraDemo, RequestsInEveryStateAReworkOrderAndAPause)
{
    TARN_REQUIRE_DB();
    firmedOrder(1, QStringLiteral("5"));
    operation(101, 1, QStringLiteral("T1"), QStringLiteral("E1"));
    c().exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE, NAME) VALUES (5, 'P005', '李四')"));
    AddDemoExtraMaterial(c());
    AddDemoExtraMaterial(c()); // only once
    EXPECT_EQ(rows(QStringLiteral("SELECT CUR_STATE, COUNT(*) FROM WIP_item_change_main GROUP BY CUR_STATE ORDER BY 1")),
              QStringList({"1/1", "2/1", "3/1", "4/1", "6/2"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_detail WHERE OpReply <> ''")), 2);
    // The demo's own orders: the requested one, the paused one and the rework order.
    const QString rework = db::TrimmedText(c().scalar(QStringLiteral("SELECT WIP_CODE FROM WIP_Main WHERE SOURCE_TYPE = 'OMR'")));
    EXPECT_TRUE(rework.startsWith(QStringLiteral("RW")));
    EXPECT_EQ(rows(QStringLiteral("SELECT WIP_CODE, CUR_State, COALESCE(StopState, '-') FROM WIP_Main WHERE id <> 1 ORDER BY id")),
              QStringList({QStringLiteral("WO-EM-01/5/-"), QStringLiteral("WO-EM-02/6/Y"), rework + QStringLiteral("/NEW/-")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT CUR_State FROM WIP_Main WHERE id = 1")), QStringList({"5"}));
    EXPECT_DOUBLE_EQ(qtyAdd(1, 2), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Pause_detail")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL s JOIN WIP_Main w ON w.id = s.WIP_ID WHERE "
                                   "w.SOURCE_TYPE = 'OMR' AND s.dept_id = 31")),
              1);
}

} // namespace
