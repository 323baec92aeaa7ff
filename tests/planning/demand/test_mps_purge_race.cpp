// The extraction's purge waits for an order another client is issuing to (PostgreSQL): once the
// issue is committed the order has started, so it is neither released nor deleted.
#include "../../purchasing/ConcurrentClients.h"
#include "AllocationCheck.h"
#include "MpsFixture.h"
#include "planning/demand/MpsExtraction.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

using namespace tarn;

namespace {

class MpsPurgeRace : public test::MpsTest {};

TEST_F(MpsPurgeRace, AnOrderIssuedWhileThePurgeWaitedStaysWithItsAllocation)
{
    if (test::CurrentKind() != db::Kind::PostgreSQL)
        GTEST_SKIP() << "concurrent writers need PostgreSQL";
    item(1, QStringLiteral("M1"));
    item(3, QStringLiteral("P"));
    // Order 50, firmed and never issued: its line holds 6 of M1.
    firmedOrder(50, 3, 1, 6);
    test::ExpectAllocationsMatchRows(c());
    // Another client posts an issue of the 6 under the order's row, as an issue posting does.
    test::HeldOnAThread issuing([&](const test::HeldOnAThread::Keep& keep) {
        try {
            std::unique_ptr<db::Connection> other = db->connect();
            db::Transaction tx(*other);
            other->exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = CUR_State WHERE id = 50"));
            other->exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 6 WHERE id = 501"));
            other->exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = MRP_ALLOCATED_NUM - 6 WHERE ID = 1"));
            keep();
            tx.commit();
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    int purged = -1;
    test::ActWhileHeld(*db, issuing, [&] {
        try {
            db::Transaction tx(c());
            purged = planning::MpsExtraction(*dm, c(), {}).PurgeUnstartedOrders();
            tx.commit();
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    EXPECT_EQ(purged, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 50")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE id = 501")), 1);
    EXPECT_NEAR(c().scalar(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")).toDouble(), 0, 1e-9);
    test::ExpectAllocationsMatchRows(c());
}

} // namespace
