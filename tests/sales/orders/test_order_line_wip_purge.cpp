// Deleting an order line's unreleased work orders takes their component rows only: a
// subcontract line's material list (-9) that happens to share a work order's key stays, and
// what an approved order held of its items goes back with it, on both databases.
#include "AllocationCheck.h"
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "sales/SoPlanningHooks.h"

using namespace tarn;

namespace {

class OrderLineWipPurge : public test::DmTest {};

TEST_F(OrderLineWipPurge, AWorkOrdersRowsGoAndASubcontractListWithItsKeyStays)
{
    TARN_REQUIRE_DB();
    // Bare rows of items the table does not hold: the check keeps what they are now.
    DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, SOURCE_TYPE, SOURCE_LINE_id, CUR_State, PLAN_POR) VALUES "
                                "(7, 'OM', 50, 'NEW', 5), (8, 'OM', 50, '5', 5)"));
        c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, STATUS_CODE) VALUES (1, '5')"));
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY, CUR_STATE) VALUES (7, 1, 1, 5, 'NEW')"));
        // Rows of order 7 (one stored without a department), of the firmed order 8, and the
        // material list of subcontract line 7.
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, NEED_QTY, QTY_ALLOTED) VALUES "
                                "(1, 7, 3, 1, 5, 0), (2, 7, NULL, 2, 5, 0), (3, 7, -9, 3, 5, 0), (4, 8, 3, 1, 5, 0)"));
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID) VALUES (1, 7), (2, 8)"));
    });

    sales::SoPlanningHooks hooks;
    hooks.DeleteOrderLineWip(*dm, c(), 50);

    QStringList rows;
    db::Query q = c().query(QStringLiteral("SELECT id FROM WIP_SubItems_ALL ORDER BY id"));
    while (q.next())
        rows << q.value(0).toString();
    EXPECT_EQ(rows.join(u','), QStringLiteral("3,4"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 7")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE MAIN_ID = 7")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 8")).toInt(), 1);
}

// Order 7 was approved ('4'): its open rows hold 5 of M1 and 3 of M2 (4 needed, 1 issued);
// its closed row holds nothing. They go back with it; the firmed order 8 and subcontract line 7
// (same key) keep what they hold.
TEST_F(OrderLineWipPurge, AnApprovedOrderGoesWithWhatItHeld)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, MRP_ALLOCATED_NUM) VALUES (1, 'M1', 'm1', 7), "
                            "(2, 'M2', 'm2', 9)"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, SOURCE_TYPE, SOURCE_LINE_id, CUR_State, PLAN_POR) VALUES "
                            "(7, 'OM', 50, '4', 5), (8, 'OM', 50, '5', 5)"));
    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, STATUS_CODE) VALUES (1, '5')"));
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY, CUR_STATE) VALUES (7, 1, 1, 5, 'NEW')"));
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, NEED_QTY, QTY_ALLOTED, CLOSEFLAG) VALUES "
                            "(1, 7, 3, 1, 5, 0, 'N'), (2, 7, 3, 2, 4, 1, 'N'), (3, 7, 3, 2, 6, 0, 'Y'), "
                            "(4, 8, 3, 1, 2, 0, 'N'), (5, 7, -9, 2, 6, 0, 'N')"));
    test::ExpectAllocationsMatchRows(c());

    sales::SoPlanningHooks hooks;
    hooks.DeleteOrderLineWip(*dm, c(), 50);

    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 7")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE id IN (4, 5)")).toInt(), 2);
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 2")).toDouble(), 6);
    test::ExpectAllocationsMatchRows(c());
}

// An approved order holding an item that was deleted meanwhile: the purge is refused with the
// module's word naming the item, and nothing is deleted.
TEST_F(OrderLineWipPurge, AnItemGoneIsRefusedWithTheModulesWord)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, MRP_ALLOCATED_NUM) VALUES (1, 'M1', 'm1', 5)"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, SOURCE_TYPE, SOURCE_LINE_id, CUR_State, PLAN_POR) VALUES (7, 'OM', 50, '4', 5)"));
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY, QTY_ALLOTED, "
                            "CLOSEFLAG) VALUES (1, 7, 3, 1, 'M1', 5, 0, 'N')"));
    test::ExpectAllocationsMatchRows(c());
    c().exec(QStringLiteral("DELETE FROM inv_items WHERE ID = 1"));

    sales::SoPlanningHooks hooks;
    try {
        hooks.DeleteOrderLineWip(*dm, c(), 50);
        ADD_FAILURE() << "the purge went through";
    } catch (const db::DbError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  dm->GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err028")).arg(QStringLiteral("M1"), QStringLiteral("1")));
    }
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID = 7")).toInt(), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 7")).toInt(), 1);
    // The item back, as it stood, for the check every test ends with.
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, MRP_ALLOCATED_NUM) VALUES (1, 'M1', 'm1', 5)"));
}

} // namespace
