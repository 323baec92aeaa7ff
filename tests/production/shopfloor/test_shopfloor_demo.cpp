// The shop floor's demo step on both databases: a month of closed tickets with records of
// several workers, rolled up into the lines, which the queries then list; only once.
#include "DemoDay.h"
#include "DemoShopFloor.h"
#include "ShopFloorFixture.h"

using namespace tarn;
using namespace tarn::production;

namespace {

class ShopFloorDemo : public test::ShopFloorTest {};

TEST_F(ShopFloorDemo, AMonthOfClosedTicketsWorkedBySeveralWorkers)
{
    TARN_REQUIRE_DB();
    seed();
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, CUSTOMER_CODE, CUSTOMER_NAME) VALUES (7, 'C1', '客户一')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (ID, HEADER_ID, INV_ITEM_ID) VALUES (70, 7, 1)"));
    const double before = c().scalar(QStringLiteral("SELECT SUM(COALESCE(QTY_ACTUAL, 0)) FROM WIP_LINES")).toDouble();
    SetDemoDay(QDate(2024, 5, 20));
    AddDemoShopFloor(c());
    AddDemoShopFloor(c()); // only once
    SetDemoDay(QDate());
    // A closed ticket a day while the machine's operations have room: the five lines of E1 plan
    // 50 pieces, of which the seed's records took some; a day takes one to six pieces, and an
    // operation no more than its earlier operations passed. No ticket is written without lines.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_MAIN WHERE doc_Code LIKE 'GD-HIS-%' "
                                        "AND UPDATE_TO_NEXT = 'Y'")).toInt(),
              10);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_MAIN h WHERE h.doc_Code LIKE 'GD-HIS-%' AND NOT EXISTS "
                                        "(SELECT 1 FROM WIP_TECH_OPOR t WHERE t.MAIN_ID = h.ID)")).toInt(),
              0);
    // Two records a day while the operations' plans hold room, none beyond a plan.
    EXPECT_GT(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_Detail WHERE checkComment = '车间历史'")).toInt(), 16);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT l.ID FROM WIP_LINES l JOIN WIP_TECH_OPOR_Detail d "
                                        "ON d.WIP_LINE_ID = l.ID GROUP BY l.ID, l.QTY_PLAN "
                                        "HAVING SUM(d.ActFinishQty) > COALESCE(l.QTY_PLAN, 0) + 0.001) x")).toInt(),
              0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(DISTINCT OperatorManCode) FROM WIP_TECH_OPOR_Detail "
                                        "WHERE checkComment = '车间历史'")).toInt(),
              2);
    const double finished = c().scalar(QStringLiteral("SELECT SUM(ActFinishQty) FROM WIP_TECH_OPOR_Detail "
                                                      "WHERE checkComment = '车间历史'")).toDouble();
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT SUM(COALESCE(QTY_ACTUAL, 0)) FROM WIP_LINES")).toDouble(), before + finished);
    // One order in production now has a sales-order line; the others have none.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE SOURCE_LINE_id = 70")).toInt(), 1);

    // The session is 2024-05-20: the worker's month and the closed tickets are listed.
    ShopFloorQueries qs(*dm);
    EXPECT_FALSE(qs.Completions(QStringLiteral("OP1"), QDate(2024, 4, 20), QDate(2024, 5, 20)).isEmpty());
    EXPECT_EQ(qs.ClosedTickets(QDate(2024, 4, 1), QDate(2024, 5, 20)).size(), 11);
}

} // namespace
