// The demo step of the work-order road on both databases, over a small company of its own:
// plan orders in every state of the road, the firmed ones with their supply rows, component
// lines and allocations, and a manual repair order; the step runs once.
#include "DemoWorkOrders.h"
#include "WipFixture.h"

using namespace tarn;

namespace {

class WipDemo : public test::WipTest {};

TEST_F(WipDemo, PlanOrdersAlongTheRoadAndARepairOrder)
{
    TARN_REQUIRE_DB();
    int id = 1;
    for (const char* code : {"30110002", "30120002", "30120004"}) {
        item(id, QLatin1String(code), id * 100);
        bomRow(id, id * 100, 50, QStringLiteral("10110003"), 1.2);
        for (int s = 1; s <= 2; ++s)
            c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, CODE, NAME, UNIT_NAME, SN_NUM) "
                                    "VALUES (?, ?, ?, ?, '件', ?)"),
                     {id * 10 + s, id * 100, QStringLiteral("GX0%1").arg(s), QStringLiteral("工序%1").arg(s), s});
        ++id;
    }
    item(50, QStringLiteral("10110003"));
    AddDemoWorkOrders(c());
    AddDemoWorkOrders(c()); // only once
    EXPECT_EQ(rows(QStringLiteral("SELECT COALESCE(CUR_State, '-'), SOURCE_TYPE, COUNT(*) FROM WIP_Main GROUP BY CUR_State, "
                                  "SOURCE_TYPE ORDER BY 1, 2")),
              QStringList({"-/HAND/1", "3/OM/1", "4/OM/2", "5/OM/2", "NEW/OM/2"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = 'WIP'")), 2);
    // 40 and 25 shafts of 1.2 bars each.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*), SUM(NEED_QTY) FROM WIP_SubItems_ALL")), QStringList({"2/78"}));
    EXPECT_DOUBLE_EQ(allocated(50), 78);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID "
                                   "WHERE m.SOURCE_TYPE = 'HAND'")),
              2);
}

} // namespace
