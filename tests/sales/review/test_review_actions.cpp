// The batch actions of the planning review and the engineering comment on both databases:
// where each flow sends the ticked orders, with their departments, stamps and counters; the
// return to the salesman; what an action leaves alone.
#include "ReviewFixture.h"
#include "sales/SoStates.h"
#include "sales/review/TSoReview.h"

using namespace tarn;
using namespace tarn::sales;

namespace {

using Review = test::ReviewTest;

TEST_F(Review, PassOnFollowsTheFlow)
{
    struct Case {
        const char* flow;
        const QString& from;
        char16_t letter;
        int order;               // the ticked order of C01 that moves
        const QString& to;
        const char* editDept;
        const char* counted;     // the work list raised, per department or globally
        const char* dept;        // empty: the global counter
    };
    const Case cases[] = {
        {"ABCDEF", SoStatePlanReview, SoLetterPlanReview, 1, SoStateTechComment, "", "TECHOMCMT", ""},
        {"ABCF", SoStatePlanReview, SoLetterPlanReview, 1, SoStateApproved, "", "OMPLAN", ""},
        {"ABCDEF", SoStateTechComment, SoLetterTechComment, 5, SoStateApprove, "0401", "ORDERAPROVE", "0401"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.flow) + " from " + k.from.toStdString());
        c().exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = ?, opState = 'Y', EditDept = NULL WHERE ID = ?"),
                 {k.from, k.order});
        SetFlow(k.flow);
        const QString code = QString::fromLatin1(k.counted);
        const QString dept = QString::fromLatin1(k.dept);
        const int before = dept.isEmpty() ? menuCount(code) : deptCount(code, dept);

        TSoReview review(*dm, k.from, k.letter);
        const SoReviewResult done = review.PassOn(QStringLiteral("passed SO-P1"));

        EXPECT_EQ(done.state, k.to);
        EXPECT_EQ(header(k.order, "CURRENT_STATE"), k.to);
        EXPECT_EQ(header(k.order, "EditDept"), QString::fromLatin1(k.editDept));
        EXPECT_EQ(header(k.order, "opState"), SoUnticked);
        EXPECT_EQ(header(k.order, "Audit_code_other"), QStringLiteral("E07"));
        EXPECT_EQ(header(k.order, "Audit_Name_other"), QStringLiteral("张工"));
        EXPECT_FALSE(header(k.order, "Audit_date_other").isEmpty());
        const int after = dept.isEmpty() ? menuCount(code) : deptCount(code, dept);
        EXPECT_EQ(after - before, done.moved);   // one per order moved
    }
}

// Planning passes every ticked order of '21' with a customer; an order whose customer code
// names no customer, one not ticked and a ticked one of another state stay where they are.
TEST_F(Review, PassOnTakesTheTickedOrdersOfItsStateOnly)
{
    TSoReview review(*dm, SoStatePlanReview, SoLetterPlanReview);
    EXPECT_EQ(review.CountTicked(), 3);
    const SoReviewResult done = review.PassOn(QStringLiteral("计划审核通过，订单：SO-P1"));
    EXPECT_EQ(done.ticked, 3);
    EXPECT_EQ(done.moved, 2);
    EXPECT_EQ(header(1, "CURRENT_STATE"), SoStateTechComment);
    EXPECT_EQ(header(2, "CURRENT_STATE"), SoStateTechComment);
    EXPECT_EQ(header(2, "EditDept"), QString());   // a single blank, read trimmed
    EXPECT_EQ(header(3, "CURRENT_STATE"), SoStatePlanReview);
    EXPECT_EQ(header(3, "opState"), SoTicked);
    EXPECT_EQ(header(4, "CURRENT_STATE"), SoStatePlanReview);
    EXPECT_EQ(header(6, "CURRENT_STATE"), SoStateAudit);
    EXPECT_EQ(header(6, "Audit_code_other"), QString());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                         {QStringLiteral("%SO-P1")})
                  .toInt(),
              1);
}

TEST_F(Review, ReturnGoesToTheOrderEntryDepartment)
{
    const int entry0101 = deptCount(SoMenuInput, QStringLiteral("0101"));
    const int entryAll = menuCount(SoMenuInput);
    TSoReview review(*dm, SoStatePlanReview, SoLetterPlanReview);
    const SoReviewResult done = review.ReturnForEdit(QStringLiteral("returned"));
    EXPECT_EQ(done.moved, 2);
    EXPECT_EQ(header(1, "CURRENT_STATE"), SoStateReedit);
    EXPECT_EQ(header(1, "EditDept"), QStringLiteral("0101"));
    EXPECT_EQ(header(1, "opState"), SoUnticked);
    EXPECT_EQ(header(1, "Audit_Name_other"), QStringLiteral("张工"));
    EXPECT_EQ(header(2, "CURRENT_STATE"), SoStateReedit);
    EXPECT_EQ(header(3, "CURRENT_STATE"), SoStatePlanReview);
    EXPECT_EQ(deptCount(SoMenuInput, QStringLiteral("0101")), entry0101 + 1);   // C01's department
    EXPECT_EQ(menuCount(SoMenuInput), entryAll + 1);                            // C02 has none
}

TEST_F(Review, NothingTickedChangesNothing)
{
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET opState = 'N'"));
    const int counted = menuCount(QStringLiteral("TECHOMCMT"));
    for (bool pass : {true, false}) {
        TSoReview review(*dm, SoStatePlanReview, SoLetterPlanReview);
        const SoReviewResult done = pass ? review.PassOn(QStringLiteral("x")) : review.ReturnForEdit(QStringLiteral("x"));
        EXPECT_EQ(done.ticked, 0);
        EXPECT_EQ(done.moved, 0);
    }
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE CURRENT_STATE = '21'")).toInt(), 4);
    EXPECT_EQ(menuCount(QStringLiteral("TECHOMCMT")), counted);
}

} // namespace
