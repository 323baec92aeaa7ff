// The demo step of dispatch and first articles on both databases, over the work orders of the
// demo's own step: the firmed orders' operations on their benchmark machines and on tickets
// (one closed, one machine's left to schedule), first articles in every state; the step runs once.
#include "DemoDispatch.h"
#include "DemoWorkOrders.h"
#include "DispatchFixture.h"

using namespace tarn;

namespace {

class DispatchDemo : public test::DispatchTest {};

TEST_F(DispatchDemo, TicketsAndFirstArticlesInEveryState)
{
    TARN_REQUIRE_DB();
    int id = 11;
    for (const char* code : {"30110002", "30120002", "30120004"}) {
        item(id, QLatin1String(code), id * 100);
        for (int s = 1; s <= 2; ++s)
            c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, CODE, NAME, UNIT_NAME, SN_NUM, "
                                    "QUANTITY) VALUES (?, ?, ?, ?, ?, '件', ?, 60)"),
                     {id * 10 + s, id * 100, id, QStringLiteral("GX0%1").arg(s), QStringLiteral("工序%1").arg(s), s});
        ++id;
    }
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, DEFAULT_EQUEIPMENT) "
                            "VALUES (11, 1, 'E1', 'GX01', 'Y'), (12, 2, 'E2', 'GX02', 'Y')"));
    AddDemoWorkOrders(c());
    AddDemoDispatch(c());
    AddDemoDispatch(c()); // only once
    EXPECT_EQ(rows(QStringLiteral("SELECT EquipCode, UPDATE_TO_NEXT, OperatorManName FROM WIP_TECH_OPOR_MAIN ORDER BY EquipCode")),
              QStringList{QStringLiteral("E1/Y/张三")});
    // E2's operations are left to schedule.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE QTY_HAVE_SCHDULED = QTY_PLAN AND Equip_CODE = 'E1'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE QTY_HAVE_SCHDULED IS NULL AND Equip_CODE = 'E2'")), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT CHECK_TYPE, CUR_STATE FROM Qlt_Check_First ORDER BY CHECK_TYPE, CUR_STATE")),
              (QStringList{QStringLiteral("TECH/1"), QStringLiteral("TECH/2"), QStringLiteral("TECH/3"), QStringLiteral("TECH/4"),
                           QStringLiteral("TECH/5"), QStringLiteral("TECH/6"), QStringLiteral("WIP/2")}));
}

} // namespace
