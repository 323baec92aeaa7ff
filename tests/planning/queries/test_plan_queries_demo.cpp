// The demo step of the planners' queries on both databases, over a small company of its own:
// work orders in states 4 to 6 with routed operations, priced tickets and component changes
// that the queries find; the step runs once.
#include "DemoPlanQueries.h"
#include "QueriesFixture.h"
#include "planning/queries/WipQueries.h"

using namespace tarn;
using namespace tarn::planning;

namespace {

// Builds the smallest company the demo step can work on, runs the step and checks its rows
// directly and through the planners' queries. The master data must be in place before
// AddDemoPlanQueries is called.
class PlanQueriesDemo : public test::PlanQueriesTest {
protected:
    // Inserts three products with four routing steps each, three priced materials, one machine and
    // a sales order with two lines.
    void company()
    {
        int id = 1;
        for (const char* code : {"30110002", "30120002", "30120004"}) {
            c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, BOM_ID) VALUES (?, ?, '轴', ?)"),
                     {id, QLatin1String(code), id});
            // The step ids are the product id times ten plus the step, so product 2 gets 21 to 24
            // and no two products collide.
            for (int s = 1; s <= 4; ++s)
                c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, CODE, NAME, SN_NUM) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         {id * 10 + s, id, QStringLiteral("GX0%1").arg(s), QStringLiteral("工序%1").arg(s), s * 10});
            ++id;
        }
        // The counter runs on from the products, giving the materials ids 4 to 6 in the same
        // table.
        for (const char* code : {"10110003", "10110004", "10110005"})
            c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, INV_PRICE_UNIT) VALUES (?, ?, '圆钢', 10)"),
                     {id++, QLatin1String(code)});
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, CODE, NAME) VALUES (1, 'JC-01', '数控车床')"));
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CURRENT_STATE) VALUES (1, 'SO1', '4')"));
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_CODE) VALUES (11, 1, 'P'), (12, 1, 'P')"));
    }
};

// The counts are taken after the second call, so a step that ran twice would double them: 1 + 3 +
// 2 = 6 work orders.
TEST_F(PlanQueriesDemo, WorkOrdersInProductionWithTicketsAndComponentChanges)
{
    TARN_REQUIRE_DB();
    company();
    AddDemoPlanQueries(c());
    AddDemoPlanQueries(c());   // only once
    EXPECT_EQ(rows(QStringLiteral("SELECT CUR_State, COUNT(*) FROM WIP_Main GROUP BY CUR_State ORDER BY CUR_State")),
              QStringList({"4/1", "5/3", "6/2"}));
    // Eighteen lines over six orders, using three distinct operation codes of the four in each
    // routing.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT TechCODE) FROM WIP_LINES")), QStringList({"18/3"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR WHERE ActFinishQty > 0 AND EquipPriceUnit > 0")),
              QStringList({"15"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE SOURCE_LINE_id IS NOT NULL")), QStringList({"2"}));

    // Fixed dates, because the demo rows do not move with today's date as the seeds of the other
    // tests do.
    const QDate from(2024, 5, 1), to(2024, 5, 31);
    const BoundQuery changes = TWipQueries::SubItemChanges(from, to, QString(), QStringLiteral("INV_ITEN_CODE"));
    // WO-PQ-06 has neither an addition nor a return state, so it is listed for its over-allotment;
    // COALESCE makes the missing state visible as "-".
    EXPECT_EQ(rows(QStringLiteral("SELECT q.WIP_CODE, q.subItemCode, q.Qty_add, COALESCE(q.Back_state, '-') FROM (") + changes.sql
                       + QStringLiteral(") q ORDER BY q.WIP_CODE, q.subItemCode"),
                   changes.values),
              QStringList({"WO-PQ-01/10110004/1/-", "WO-PQ-03/10110005/2/-", "WO-PQ-05/10110004/0/1", "WO-PQ-06/10110003/0/-"}));
    // Every product of the company must have some value in progress, or its row would be missing.
    const BoundQuery value = TWipQueries::WipValue();
    EXPECT_EQ(rows(QStringLiteral("SELECT q.CODE FROM (") + value.sql + QStringLiteral(") q ORDER BY q.RN"), value.values),
              QStringList({"30110002", "30120002", "30120004"}));
    const BoundQuery orderLines = TWipQueries::OrderLines();
    EXPECT_EQ(rows(QStringLiteral("SELECT q.LINE_ID FROM (") + orderLines.sql + QStringLiteral(") q ORDER BY q.LINE_ID")),
              QStringList({"11", "12"}));
}

} // namespace
