// The extraction's clean-up of subcontract lines from order planning (302003) on both
// databases: a line goes, with its material rows, its expected supply and what its rows held,
// only when none of its material was issued and nothing was received from it; a line with
// anything at the subcontractor stays whole, as does one with an issue document waiting to be
// submitted, even one another client committed while the clean-up waited for the line.
#include "../../purchasing/ConcurrentClients.h"
#include "AllocationCheck.h"
#include "MpsFixture.h"
#include "planning/demand/MpsExtraction.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

using namespace tarn;

namespace {

class MpsScLines : public test::MpsTest {
protected:
    void SetUp() override
    {
        MpsTest::SetUp();
        if (IsSkipped())
            return;
        item(1, QStringLiteral("P1"));
        item(2, QStringLiteral("MA"));
        item(3, QStringLiteral("MB"));
        c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, CREATION_DATE, Has_Change_Other) VALUES (1, ?, 'Y')"),
                 {test::MpsSession.addDays(-7)});
        sysFloat(302001, 30);
        dm->GlobalParams().SetSys302003(true);
    }
    void line(int header, int id, double quantity, const QString& state = QStringLiteral("NEW"))
    {
        if (count(QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL WHERE id = ?"), {header}) == 0)
            c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, STATUS_CODE) VALUES (?, '5')"), {header});
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY, QUANTITY_COMMITTED, CUR_STATE, "
                                "SOURCE_TYPE) VALUES (?, ?, 1, ?, ?, ?, 'OM')"),
                 {id, header, quantity, quantity, state});
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                                "QUANTITY, QTY_RECEIVED) VALUES (?, 1, 'SC', ?, ?, ?, 0)"),
                 {id, header, id, quantity});
    }
    // A material row of the line; the item's allocation raised by what it still needs.
    void material(int id, int lineId, int itemId, double need, double issued)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, NEED_QTY, QTY_ALLOTED, Qty_add, "
                                "QTY_used, CLOSEFLAG) VALUES (?, ?, -9, ?, ?, ?, 0, 0, 'N')"),
                 {id, lineId, itemId, need, issued});
        if (lineState(lineId) == QLatin1String("NEW"))
            c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = COALESCE(MRP_ALLOCATED_NUM, 0) + ? WHERE ID = ?"),
                     {need - issued, itemId});
    }
    QString lineState(int id) { return text(QStringLiteral("SELECT CUR_STATE FROM SC_LINE_ALL WHERE id = ?"), {id}); }
    double allocated(int itemId)
    {
        return c().scalar(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = ?"), {itemId}).toDouble();
    }
    // An unsubmitted issue document of the line.
    static void unsubmittedIssue(db::Connection& conn, int id, int lineId)
    {
        conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, "
                                 "SOURCE_LINE_ID) VALUES (?, 'O', 'SC', 'NEW', ?)"),
                  {id, lineId});
    }
    int purge()
    {
        db::Transaction tx(c());
        const int n = planning::MpsExtraction(*dm, c(), {}).PurgeUnstartedScLines();
        tx.commit();
        return n;
    }
    planning::MpsExtractionResult run()
    {
        planning::MpsExtractionHooks hooks;
        hooks.confirm = [](const QString&) { return true; };
        return planning::MpsExtraction(*dm, c(), hooks).Run();
    }
};

// Line 11 sent MA 10 of 10 and MB nothing: it has started and stays whole, its MB row open
// on it. Lines 12 and 13 sent nothing: they go with their rows and supply, and what their rows
// held goes back; order 2 goes with its only line. Line 14 was ended by hand: not deleted.
TEST_F(MpsScLines, OnlyALineNoneOfWhoseMaterialWasIssuedIsDeleted)
{
    TARN_REQUIRE_DB();
    line(1, 11, 10);
    material(101, 11, 2, 10, 10);
    material(102, 11, 3, 5, 0);
    line(1, 12, 4);
    material(103, 12, 2, 4, 0);
    material(104, 12, 3, 2, 0);
    line(2, 13, 3);
    material(105, 13, 2, 3, 0);
    line(1, 14, 2, QStringLiteral("3"));
    material(106, 14, 2, 2, 0);
    ASSERT_DOUBLE_EQ(allocated(2), 7);
    ASSERT_DOUBLE_EQ(allocated(3), 7);

    const auto r = run();
    EXPECT_EQ(r.state, planning::MpsExtractionResult::State::NoSchedule) << r.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE id IN (11, 14)")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE id IN (12, 13)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL WHERE id = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE id IN (101, 102) AND CLOSEFLAG = 'N'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID IN (12, 13)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID = 11")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID IN (12, 13)")), 0);
    EXPECT_DOUBLE_EQ(allocated(2), 0);
    EXPECT_DOUBLE_EQ(allocated(3), 5);
    test::ExpectAllocationsMatchRows(c());

    // A second run finds nothing more to take.
    EXPECT_EQ(run().state, planning::MpsExtractionResult::State::NoSchedule);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE id = 11")), 1);
    test::ExpectAllocationsMatchRows(c());
}

// Line 12 has a document generated and not submitted (the run as a whole refuses then; the
// step on its own still keeps the line): its material is on its way. Line 14 sent nothing but 2
// came back from the subcontractor (its material got there by other means): it has started too.
// Both stay whole; line 13 goes.
TEST_F(MpsScLines, ALineWithAnUnsubmittedIssueDocumentOrGoodsReceivedStays)
{
    TARN_REQUIRE_DB();
    line(1, 12, 4);
    material(103, 12, 2, 4, 0);
    line(1, 13, 3);
    material(105, 13, 2, 3, 0);
    line(1, 14, 5);
    material(107, 14, 3, 5, 0);
    c().exec(QStringLiteral("UPDATE SC_LINE_ALL SET QTY_RECEIVED = 2 WHERE id = 14"));
    unsubmittedIssue(c(), 900, 12);
    // A submitted document of line 13 is no reason to keep it.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, "
                            "SOURCE_LINE_ID) VALUES (901, 'O', 'SC', '3', 13)"));

    EXPECT_EQ(purge(), 1);
    for (int kept : {12, 14}) {
        SCOPED_TRACE(kept);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE id = ?"), {kept}), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID = ?"), {kept}), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID = ?"), {kept}), 1);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE id = 13")), 0);
    EXPECT_DOUBLE_EQ(allocated(2), 4);
    EXPECT_DOUBLE_EQ(allocated(3), 5);
    test::ExpectAllocationsMatchRows(c());
}

// A line still open on an order stopped ('8', neither '5' nor '6'), stored with its state or, as
// an older version left it, with none: both hold their rows' need. The clean-up deletes the
// unissued row and closes the issued one, and the item of the deleted row gets back what it
// held, the line with no state as the line with 'NEW'.
TEST_F(MpsScLines, AnOpenLineOfAStoppedOrderGivesBackWhatItsDeletedRowHeldWithOrWithoutAState)
{
    TARN_REQUIRE_DB();
    for (const bool stated : {true, false}) {
        SCOPED_TRACE(stated ? "NEW" : "no state");
        for (const char* table : {"WIP_SubItems_ALL", "SC_LINE_ALL", "SC_HEADERS_ALL", "INV_ITEMS_SUPPLY"})
            c().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 0"));
        c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, STATUS_CODE) VALUES (3, '8')"));
        line(3, 20, 5);
        material(201, 20, 2, 4, 0);
        material(202, 20, 3, 5, 2);
        if (!stated)
            c().exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = NULL WHERE id = 20"));
        ASSERT_DOUBLE_EQ(allocated(2), 4);
        ASSERT_DOUBLE_EQ(allocated(3), 3);
        test::ExpectAllocationsMatchRows(c());

        const auto r = run();
        EXPECT_EQ(r.state, planning::MpsExtractionResult::State::NoSchedule) << r.message.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE id = 201")), 0);
        EXPECT_EQ(text(QStringLiteral("SELECT CLOSEFLAG FROM WIP_SubItems_ALL WHERE id = 202")), QStringLiteral("Y"));
        EXPECT_DOUBLE_EQ(allocated(2), 0);
        EXPECT_DOUBLE_EQ(allocated(3), 3);
        test::ExpectAllocationsMatchRows(c());
    }
}

// A client posting an issue to work order 50 holds the order, then its item MA (PostgreSQL),
// while the run's clean-up, holding subcontract line 12 whose material is MA too, waits for the
// order: the clean-up holds no item yet, so the posting gets MA and commits, and the run goes on
// (no deadlock, which the database would end by refusing one of them). The order has started
// and stays; line 12 goes.
TEST_F(MpsScLines, ThePurgesHoldNoItemWhileTheyWaitForAnOrderAPostingHolds)
{
    if (test::CurrentKind() != db::Kind::PostgreSQL)
        GTEST_SKIP() << "concurrent writers need PostgreSQL";
    line(1, 12, 4);
    material(103, 12, 2, 4, 0);
    firmedOrder(50, 1, 2, 6);
    test::ExpectAllocationsMatchRows(c());
    test::HeldOnAThread issuing([&](const test::HeldOnAThread::Keep& keep) {
        try {
            std::unique_ptr<db::Connection> other = db->connect();
            db::Transaction tx(*other);
            other->exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = CUR_State WHERE id = 50"));
            keep();
            other->exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 6 WHERE id = 501"));
            other->exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = MRP_ALLOCATED_NUM - 6 WHERE ID = 2"));
            tx.commit();
        } catch (const db::DbError& e) {
            ADD_FAILURE() << "the posting: " << e.message().toStdString();
        }
    });
    planning::MpsExtractionResult result;
    test::ActWhileHeld(*db, issuing, [&] { result = run(); });
    EXPECT_EQ(result.state, planning::MpsExtractionResult::State::NoSchedule) << result.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 50")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE id = 12")), 0);
    EXPECT_DOUBLE_EQ(allocated(2), 0);
    test::ExpectAllocationsMatchRows(c());
}

// Another client generates a document for line 12 under the line's lock while the clean-up
// waits for it (PostgreSQL): once it is committed the line stays, with its rows, supply and
// allocation; line 13 goes.
TEST_F(MpsScLines, ALineADocumentWasGeneratedForWhileThePurgeWaitedStays)
{
    if (test::CurrentKind() != db::Kind::PostgreSQL)
        GTEST_SKIP() << "concurrent writers need PostgreSQL";
    line(1, 12, 4);
    material(103, 12, 2, 4, 0);
    line(1, 13, 3);
    material(105, 13, 3, 3, 0);
    test::HeldOnAThread generating([&](const test::HeldOnAThread::Keep& keep) {
        try {
            std::unique_ptr<db::Connection> other = db->connect();
            db::Transaction tx(*other);
            other->exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = CUR_STATE WHERE id = 12"));
            unsubmittedIssue(*other, 900, 12);
            keep();
            tx.commit();
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    int purged = -1;
    test::ActWhileHeld(*db, generating, [&] {
        try {
            purged = purge();
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    EXPECT_EQ(purged, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE id = 12")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE id = 103")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID = 12")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE id = 13")), 0);
    EXPECT_DOUBLE_EQ(allocated(2), 4);
    EXPECT_DOUBLE_EQ(allocated(3), 0);
    test::ExpectAllocationsMatchRows(c());
}

} // namespace
