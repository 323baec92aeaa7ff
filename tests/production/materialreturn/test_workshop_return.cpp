// Workshop material-return requests on both databases: which closed orders are offered, the
// detail rows and their pre-fill, the balance rule at submission, and the road through the
// three approval levels with its send-backs, marks and counters.
#include "orders/WipFixture.h"
#include "platform/db/Query.h"
#include "production/materialreturn/WorkshopReturn.h"

using namespace tarn;
using namespace tarn::production;

namespace {

// Drives workshop-return requests through WorkshopReturn and checks what each step leaves in the
// database. The tests share the user, menu codes and items made in SetUp, then add their own
// orders and component lines. Results are read back from two places that have to agree: the state
// on the request header and the mark on the order's lines. The candidate query closes the circle,
// because a marked line drops its order from the offer and a freed line brings it back.
class WorkshopReturnTest : public test::WipTest {
protected:
    void SetUp() override
    {
        WipTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this check the
        // lines below would run with no database.
        if (IsSkipped())
            return;
        // The approval and receiving tests read the work counters of these menu codes through
        // workNum.
        for (const char* code : {"WIPITMBKAD1", "WIPITMBKAD2", "WIPITMBKAD3", "InvInWipBk"})
            menu(QString::fromLatin1(code));
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetUserCode(QStringLiteral("U07"));
        // This name is what the three approval levels are later expected to stamp on the header.
        gp.SetUserName(QStringLiteral("张三"));
        item(1, QStringLiteral("P1"));
        item(2, QStringLiteral("C2"));
        item(3, QStringLiteral("C3"));
    }
    // A component line with its issued and used quantities and return mark.
    void line(int id, int wipId, int itemId, double alloted, double used, const QVariant& backState = {}, double backQty = 0,
              int dept = 0)
    {
        // The item's ID, code and name come from inv_items, so an itemId that was not added
        // inserts no line at all. The binds follow the SQL rather than the parameter list: alloted
        // goes in twice, as needed and as issued, and itemId comes last. With Qty_add at 0 the
        // balance is simply alloted less used.
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                "dept_id, NEED_QTY, QTY_ALLOTED, QTY_used, Qty_add, backQty, Back_state) SELECT ?, ?, ID, CODE, "
                                "NAME, 'PCS', ?, ?, ?, ?, 0, ?, ? FROM inv_items WHERE ID = ?"),
                 {id, wipId, dept, alloted, alloted, used, backQty, backState, itemId});
    }
    QList<int> candidates()
    {
        QList<int> ids;
        db::Query q = c().query(WorkshopReturn::CandidateQuery());
        while (q.next())
            ids.append(q.integer(QStringLiteral("ID")));
        return ids;
    }
    QString state(int id)
    {
        // '1' is in preparation, '2' submitted and '5' passed by all three levels.
        return db::TrimmedText(c().scalar(QStringLiteral("SELECT CUR_STATE FROM WIP_subitem_back_main WHERE id = ?"), {id}));
    }
    QString mark(int lineId)
    {
        // An empty mark or '0' means free, '1' chosen by a request, '2' submitted, '3' passed on
        // by level 1 and '8' returned.
        return db::TrimmedText(c().scalar(QStringLiteral("SELECT Back_state FROM WIP_SubItems_ALL WHERE id = ?"), {lineId}));
    }
    // Order 1, closed, with C2 (balance 12.376) and C3 (balance 3).
    int requestOnOrder1()
    {
        order(1, QStringLiteral("8"), QStringLiteral("OM"), 1);
        line(12, 1, 2, 20, 7.624);
        line(13, 1, 3, 5, 2);
        WorkshopReturn wr(*dm);
        const int id = wr.Create();
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void and
        // this one returns the id.
        EXPECT_TRUE(wr.ChooseOrder(id, 1));
        return id;
    }
};

TEST_F(WorkshopReturnTest, CandidatesAreClosedOrdersWithAFreeUnconsumedLine)
{
    order(1, QStringLiteral("8"), QStringLiteral("OM"), 1);
    line(11, 1, 2, 10, 4);  // balance 6, no mark yet: free
    order(2, QStringLiteral("8"), QStringLiteral("OM"), 1);
    // 10 - 9.9995 leaves 0.0005, which is under the 0.001 limit and counts as nothing left.
    line(21, 2, 2, 10, 9.9995);  // consumed within 0.001
    order(3, QStringLiteral("8"), QStringLiteral("OM"), 1);
    line(31, 3, 2, 10, 4, QStringLiteral("8"), 6);  // returned
    order(4, QStringLiteral("6"), QStringLiteral("OM"), 1);
    line(41, 4, 2, 10, 4);  // not closed
    order(5, QStringLiteral("8"), QStringLiteral("OM"), 1);
    line(51, 5, 2, 10, 4, QStringLiteral("2"));  // held by a request
    line(52, 5, 3, 10, 4, {}, 0, -9);            // a subcontract line does not count
    order(6, QStringLiteral("8"), QStringLiteral("OM"), 1);
    line(61, 6, 2, 10, 4, QStringLiteral("0"));
    line(62, 6, 3, 10, 4, QStringLiteral("0"));  // two lines: the order once
    // Order 1 has an empty mark and order 6 has '0', so both forms of a free line are covered.
    EXPECT_EQ(candidates(), (QList<int>{1, 6}));
}

TEST_F(WorkshopReturnTest, ChoosingAnOrderWritesPrefilledDetailsAndMarksItsLines)
{
    dm->GlobalParams().SetSys302045(true);
    dm->GlobalParams().SetSys711901(2);
    const int id = requestOnOrder1();
    EXPECT_EQ(state(id), QStringLiteral("1"));
    EXPECT_FALSE(db::TrimmedText(c().scalar(QStringLiteral("SELECT DOC_CODE FROM WIP_subitem_back_main WHERE id = ?"), {id}))
                     .isEmpty());
    EXPECT_FALSE(c().scalar(QStringLiteral("SELECT CREATION_DATE FROM WIP_subitem_back_main WHERE id = ?"), {id}).isNull());
    const QList<ReturnDetail> d = WorkshopReturn(*dm).Details(id);
    ASSERT_EQ(d.size(), 2);
    // 20 - 7.624 has no exact binary form, hence the comparison with a margin.
    EXPECT_NEAR(d[0].need, 12.376, 1e-9);
    // The balance of 12.376 is split: the whole 12 is proposed for return, and the remaining 0.376
    // becomes material scrap, rounded to 0.38 with the setting at 2.
    EXPECT_DOUBLE_EQ(d[0].back, 12);
    EXPECT_DOUBLE_EQ(d[0].source, 0.38);
    EXPECT_EQ(mark(12), QStringLiteral("1"));
    // The only closed order now has its lines marked '1', so nothing is left to offer.
    EXPECT_EQ(candidates(), QList<int>{});
    EXPECT_EQ(db::TrimmedText(c().scalar(QStringLiteral("SELECT WIP_code FROM WIP_subitem_back_ITEMS WHERE Main_id = ?"), {id})),
              db::TrimmedText(c().scalar(QStringLiteral("SELECT WIP_CODE FROM WIP_Main WHERE id = 1"))));

    // Another order: the former's rows go and its lines are freed, in one step.
    order(2, QStringLiteral("8"), QStringLiteral("OM"), 1);
    line(22, 2, 3, 4, 1);
    WorkshopReturn wr(*dm);
    EXPECT_TRUE(wr.HasDetails(id));
    ASSERT_TRUE(wr.ChooseOrder(id, 2));
    EXPECT_EQ(mark(12), QStringLiteral("0"));
    EXPECT_EQ(mark(22), QStringLiteral("1"));
    ASSERT_EQ(wr.Details(id).size(), 1);
    EXPECT_DOUBLE_EQ(wr.Details(id)[0].need, 3);
    // Order 1 is offered again because its lines went back to '0', while order 2 is now held.
    EXPECT_EQ(candidates(), QList<int>{1});
    // An order that is no candidate is refused and changes nothing.
    order(3, QStringLiteral("6"), QStringLiteral("OM"), 1);
    line(32, 3, 3, 4, 1);
    // Order 3 has a balance of 3 but is in state '6', so it is the state alone that refuses it.
    EXPECT_FALSE(wr.ChooseOrder(id, 3));
    EXPECT_EQ(mark(22), QStringLiteral("1"));
    EXPECT_EQ(wr.Details(id).size(), 1);
}

TEST_F(WorkshopReturnTest, WithoutTheWholeReturnedTheFractionIsStillProposedAsMaterialScrap)
{
    dm->GlobalParams().SetSys302045(false);
    dm->GlobalParams().SetSys711901(2);
    const QList<ReturnDetail> d = WorkshopReturn(*dm).Details(requestOnOrder1());
    ASSERT_EQ(d.size(), 2);
    EXPECT_NEAR(d[0].need, 12.376, 1e-9);
    EXPECT_DOUBLE_EQ(d[0].source, 0.38);
    // The balance of 3 is whole, so no fraction is left to propose.
    EXPECT_DOUBLE_EQ(d[1].source, 0);
    // With Sys302045 off the returned quantity stays NULL, not 0, until somebody enters it.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT QTY_BACK FROM WIP_subitem_back_ITEMS_detail WHERE id = ?"), {d[0].id}).isNull());
}

TEST_F(WorkshopReturnTest, ReturnedQuantityIsTheBalanceLessTheOthers)
{
    EXPECT_DOUBLE_EQ(WorkshopReturn::BackOf(3, 1, 0.5, 0.25), 1.25);
    // A remainder of 4e-7 is taken as zero, so floating-point noise does not become a quantity to
    // return.
    EXPECT_DOUBLE_EQ(WorkshopReturn::BackOf(1 + 4e-7, 1, 0, 0), 0);
    EXPECT_DOUBLE_EQ(WorkshopReturn::BackOf(10, 0, 0, 0), 10);
}

TEST_F(WorkshopReturnTest, SubmitNeedsEveryRowToAddUpWithinTheTolerance)
{
    const int id = requestOnOrder1();
    WorkshopReturn wr(*dm);
    const QList<ReturnDetail> d = wr.Details(id);
    ASSERT_EQ(d.size(), 2);
    EXPECT_FALSE(wr.SetQuantities(d[1].id, -1, 0, 0));
    EXPECT_FALSE(wr.SetQuantities(d[1].id, 2, 2, 0));  // more than the balance
    // Leaves 3 - 1 - 0.5 - 0.25 = 1.25 to return, so this row balances and only d[0] decides the
    // submissions below.
    ASSERT_TRUE(wr.SetQuantities(d[1].id, 1, 0.5, 0.25));
    EXPECT_DOUBLE_EQ(wr.Details(id)[1].back, 1.25);
    // 12.376 - 0.376 gives a return of 12, the value the cases shift slightly.
    ASSERT_TRUE(wr.SetQuantities(d[0].id, 0, 0, 0.376));

    struct Case {
        const char* name;
        double back;
        WorkshopReturn::Submit expected;
    };
    // The refused case has to come first: it leaves the request in preparation, whereas the
    // accepted one moves it on and any later submission would answer NotInPreparation.
    const Case cases[] = {
        {"off by 2e-6", 12 - 2e-6, WorkshopReturn::Submit::Unbalanced},
        {"off by 5e-7", 12 - 5e-7, WorkshopReturn::Submit::Submitted},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Written straight to the table, since SetQuantities derives the return itself and would
        // never leave a row out of balance.
        c().exec(QStringLiteral("UPDATE WIP_subitem_back_ITEMS_detail SET QTY_BACK = ? WHERE ID = ?"), {k.back, d[0].id});
        EXPECT_EQ(wr.SubmitRequest(id), k.expected);
    }
    EXPECT_EQ(state(id), QStringLiteral("2"));
    EXPECT_EQ(mark(12), QStringLiteral("2"));
    EXPECT_EQ(workNum(QStringLiteral("WIPITMBKAD1")), 1);
    EXPECT_EQ(wr.SubmitRequest(id), WorkshopReturn::Submit::NotInPreparation);
    EXPECT_FALSE(wr.Delete(id));
}

TEST_F(WorkshopReturnTest, ThreeLevelsStampMarkAndCountAndSendBackRestartsTheRoad)
{
    const int id = requestOnOrder1();
    WorkshopReturn wr(*dm);
    // With nothing used or scrapped the whole balance is returned, which makes each row add up for
    // submission.
    for (const ReturnDetail& d : wr.Details(id))
        ASSERT_TRUE(wr.SetQuantities(d.id, 0, 0, 0));
    ASSERT_EQ(wr.SubmitRequest(id), WorkshopReturn::Submit::Submitted);
    EXPECT_FALSE(wr.Approve(id, 2));  // not yet at level 2
    ASSERT_TRUE(wr.Approve(id, 1));
    EXPECT_FALSE(wr.Approve(id, 1));  // a second operator changes nothing
    EXPECT_EQ(mark(13), QStringLiteral("3"));
    ASSERT_TRUE(wr.Approve(id, 2));
    // Sent back from level 3: the request passes all three levels again.
    ASSERT_TRUE(wr.SendBack(id, 3));
    EXPECT_FALSE(wr.SendBack(id, 3));
    EXPECT_EQ(state(id), QStringLiteral("1"));
    // Sending back resets the header only; the line keeps '3' until the next submission writes
    // '2'.
    EXPECT_EQ(mark(13), QStringLiteral("3"));
    EXPECT_EQ(workNum(QStringLiteral("WIPITMBKASK")), 1);
    ASSERT_EQ(wr.SubmitRequest(id), WorkshopReturn::Submit::Submitted);
    EXPECT_EQ(mark(13), QStringLiteral("2"));
    for (int level = 1; level <= 3; ++level)
        ASSERT_TRUE(wr.Approve(id, level)) << level;
    EXPECT_EQ(state(id), QStringLiteral("5"));
    db::Query q = c().query(QStringLiteral("SELECT * FROM WIP_subitem_back_main WHERE id = ?"), {id});
    ASSERT_TRUE(q.next());
    for (const char* col : {"APPROVE1NAME", "APPROVE2NAME", "APPROVE3NAME"})
        EXPECT_EQ(q.text(QString::fromLatin1(col)), QStringLiteral("张三")) << col;
    EXPECT_FALSE(q.value(QStringLiteral("APPROVE3DATE")).isNull());
    // The counters add up arrivals and do not fall when a request moves on: levels 2 and 3 were
    // each reached twice, before and after the send-back, but receiving only once.
    EXPECT_EQ(workNum(QStringLiteral("WIPITMBKAD2")), 2);
    EXPECT_EQ(workNum(QStringLiteral("WIPITMBKAD3")), 2);
    EXPECT_EQ(workNum(QStringLiteral("InvInWipBk")), 1);
}

TEST_F(WorkshopReturnTest, DeleteAndSweepFreeTheOrders)
{
    const int id = requestOnOrder1();
    WorkshopReturn wr(*dm);
    ASSERT_TRUE(wr.Delete(id));
    // Delete clears the mark to empty, where choosing another order sets '0'; both make the line
    // free.
    EXPECT_EQ(mark(12), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_ITEMS_detail")), 0);
    EXPECT_EQ(candidates(), QList<int>{1});

    // A header lost between steps: the sweep removes its rows and frees its order; an order
    // left marked '1' with no request in preparation is released too.
    const int lost = wr.Create();
    ASSERT_TRUE(wr.ChooseOrder(lost, 1));
    // Only the header goes, leaving the item and detail rows and the marks of order 1 orphaned.
    c().exec(QStringLiteral("DELETE FROM WIP_subitem_back_main WHERE id = ?"), {lost});
    order(2, QStringLiteral("8"), QStringLiteral("OM"), 1);
    line(22, 2, 3, 4, 1, QStringLiteral("1"));
    wr.Sweep();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_ITEMS")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_ITEMS_detail")), 0);
    EXPECT_EQ(mark(12), QString());
    EXPECT_EQ(mark(22), QStringLiteral("0"));
}

} // namespace
