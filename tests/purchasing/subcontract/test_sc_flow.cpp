// The subcontract flow rules on both databases: the states the flow letters give and the vendor
// department of each, the counters raised, what a material row brings back and the clean-ups.
#include "ScFixture.h"
#include "purchasing/subcontract/ScFlow.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Exercises ScFlow directly on bare order, line and material rows, without a form. Global
// parameters choose the flow letters and the scope of the counters, so each test sets them before
// the call that depends on them. The outcome is read from return values and from the tables
// afterwards. Vendor V05, added in the setup, is the one whose departments are looked up and to
// which the inserted orders belong.
class ScFlowTest : public test::ScTest {
protected:
    void SetUp() override
    {
        ScTest::SetUp();
        // A skip raised in the base setup returns from that function only, so this override has to
        // stop by itself before it inserts anything.
        if (IsSkipped())
            return;
        flowVendor(5, QStringLiteral("V05"));
    }
    // Without the hand flag FROM_TYPE_LOOKUP_CODE is NULL, and without a date so is CREATION_DATE.
    // The clean-up rules for manual orders need both to be given.
    void order(int id, const QString& state, bool hand = false, const QDateTime& created = QDateTime())
    {
        c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, VENDOR_ID, VENDOR_CODE, STATUS_CODE, MRP_ID, "
                                "FROM_TYPE_LOOKUP_CODE, CREATION_DATE) VALUES (?, 5, 'V05', ?, 1, ?, ?)"),
                 {id, state, hand ? QVariant(QStringLiteral("HAND")) : QVariant(), created});
    }
    void line(int id, int header, double qty)
    {
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, QUANTITY_COMMITTED) VALUES (?, ?, ?)"), {id, header, qty});
    }
    QString ids(const QString& table)
    {
        return cells(QStringLiteral("SELECT id FROM %1 ORDER BY id").arg(table)).join(u',');
    }
};

TEST_F(ScFlowTest, FlowLettersGiveStatesAndTheirDepartments)
{
    struct Case {
        const char* flow;
        QStringList states; // after "", then after each letter of the flow but the last
    };
    // With ABD the walk is PREPARE, then 2 after A, then 4 after B. With AD the same letter A
    // leads straight to 4, so the next state depends on the whole flow and not on the letter
    // alone.
    const Case cases[] = {
        {"ABD", {"PREPARE", "2", "4"}},
        {"AD", {"PREPARE", "4"}},
        {"BD", {"2", "4"}},
        {"", {"PREPARE", "2", "4"}}, // blank: ABD
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flow);
        dm->GlobalParams().SetSys402001Text(QString::fromLatin1(k.flow));
        ScFlow flow(*dm, c());
        // The blank flow is spelled out here because the loop below needs letters to walk; an
        // empty string would stop after the first state.
        const QString letters = QString::fromLatin1(k.flow).isEmpty() ? QStringLiteral("ABD") : QString::fromLatin1(k.flow);
        QStringList states{flow.FirstState()};
        for (int i = 0; i + 1 < letters.size(); ++i)
            states << flow.NextState(letters.mid(i, 1));
        EXPECT_EQ(states, k.states);
    }

    // The loop ended with the blank parameter, so this flow runs as ABD.
    ScFlow flow(*dm, c());
    struct Dept {
        const char* state;
        ScReachedBy by;
        const char* dept;
        const char* code;
    };
    // State 4 shows why the way it was reached is passed in: after approval the department is PRN,
    // otherwise CNF, while the work code stays SCFirm. State 5 has neither department nor code.
    const Dept depts[] = {
        {"PREPARE", ScReachedBy::Creation, "INP", "SCPrepare"},
        {"2", ScReachedBy::Preparation, "AUD", "SCApprove"},
        {"4", ScReachedBy::Creation, "CNF", "SCFirm"},
        {"4", ScReachedBy::Preparation, "CNF", "SCFirm"},
        {"4", ScReachedBy::Approval, "PRN", "SCFirm"},
        {"5", ScReachedBy::Approval, "", ""},
    };
    for (const Dept& d : depts) {
        SCOPED_TRACE(d.state);
        EXPECT_EQ(flow.VendorDept(QStringLiteral("V05"), QString::fromLatin1(d.state), d.by), QString::fromLatin1(d.dept));
        EXPECT_EQ(ScFlow::WorkCode(QString::fromLatin1(d.state)), QString::fromLatin1(d.code));
    }
}

TEST_F(ScFlowTest, CountersFollowDepartmentScope)
{
    ScFlow flow(*dm, c());
    flow.RaiseWork(QStringLiteral("SCApprove"), QStringLiteral("AUD")); // 400001 off: global
    EXPECT_EQ(workNum(QStringLiteral("SCApprove")), 1);
    EXPECT_EQ(deptWorkNum(QStringLiteral("SCApprove"), QStringLiteral("AUD")), 0);
    dm->GlobalParams().SetSys400001(true);
    flow.RaiseWork(QStringLiteral("SCApprove"), QStringLiteral("AUD"));
    // A blank department falls back to the global counter even with the scope on, so that counter
    // ends at 2 and AUD at 1.
    flow.RaiseWork(QStringLiteral("SCApprove"), QStringLiteral(" "));
    EXPECT_EQ(deptWorkNum(QStringLiteral("SCApprove"), QStringLiteral("AUD")), 1);
    EXPECT_EQ(workNum(QStringLiteral("SCApprove")), 2);
    // Orders made from suggestions count for their department whenever it is set.
    dm->GlobalParams().SetSys400001(false);
    flow.RaiseCreated(QStringLiteral("SCPrepare"), QStringLiteral("INP"), 2);
    flow.RaiseCreated(QStringLiteral("SCPrepare"), QString());
    EXPECT_EQ(deptWorkNum(QStringLiteral("SCPrepare"), QStringLiteral("INP")), 2);
    EXPECT_EQ(workNum(QStringLiteral("SCPrepare")), 1);
}

TEST_F(ScFlowTest, MaterialBroughtBackIsSentPlusExtraLessUsedAndLoss)
{
    // 10 sent + 0 extra - 7 used - 1 lost = 2.
    EXPECT_DOUBLE_EQ(ScFlow::NdBack(10, 0, 7, 1), 2);
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, QTY_ALLOTED, Qty_add, QTY_used, "
                            "QTY_UsedInworkAdd) VALUES (1, 7, 3, -9, 10, 0, 7, 1), (2, 7, 4, -9, 5, 2, 0, NULL), "
                            "(3, 7, 5, 12, 10, 0, 0, 0)"));
    // Row 2 gives 5 + 2 - 0 = 7, its NULL loss counting as 0. The result is the number of rows
    // stored, and row 3 would have become 10 had its department not kept it out.
    EXPECT_EQ(ScFlow(*dm, c()).StoreNdBack(7), 2);
    // A work order's component row with the same WIP_ID is not the subcontract line's.
    EXPECT_EQ(cells(QStringLiteral("SELECT id, QTY_NdBack FROM WIP_SubItems_ALL ORDER BY id")),
              (QStringList{QStringLiteral("1/2"), QStringLiteral("2/7"), QStringLiteral("3/0")}));
}

TEST_F(ScFlowTest, CleanUpsKeepOrdersWithLinesAndAManualOrderBeingEntered)
{
    const QDateTime today = TdmUpdata::StartOfDay(dm->Today());
    order(1, QStringLiteral("PREPARE"));                     // empty: deleted
    order(2, QStringLiteral("PREPARE"), true, today);        // manual, today: spared
    order(3, QStringLiteral("PREPARE"), true, today.addDays(-1)); // manual, earlier: deleted
    order(4, QStringLiteral("2"));
    line(41, 4, 5);
    EXPECT_EQ(ScFlow(*dm, c()).DeleteEmptyOrders(), 2);
    EXPECT_EQ(ids(QStringLiteral("SC_HEADERS_ALL")), QStringLiteral("2,4"));

    order(5, QStringLiteral("4")); // lines at 0 only: both go
    line(51, 5, 0);
    order(6, QStringLiteral("4")); // keeps its ordered line
    line(61, 6, 3);
    line(62, 6, 0);
    order(7, QStringLiteral("5")); // confirmed: untouched
    line(71, 7, 0);
    EXPECT_EQ(ScFlow(*dm, c()).CleanUpForConfirmation(), 3);
    EXPECT_EQ(ids(QStringLiteral("SC_HEADERS_ALL")), QStringLiteral("2,4,6,7"));
    EXPECT_EQ(ids(QStringLiteral("SC_LINE_ALL")), QStringLiteral("41,61,71"));
}

} // namespace
