// Approval flows of sales, purchase, subcontract and work orders, the shared state setters of
// work orders and material returns, and the numbered system states, on both databases.
#include "ScriptedOperator.h"
#include "DmTest.h"
#include "platform/db/DayNumber.h"
#include "shared/TLanguageFile.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>

using namespace tarn;

namespace {

// Signs a user in on the data module before each test, because the approval setters write the
// current user's name and code into the rows they sign.
class Flows : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked again
        // here before dm is used.
        if (IsSkipped())
            return;
        dm->GlobalParams().SetUserName(QStringLiteral("zhang"));
        dm->GlobalParams().SetUserCode(QStringLiteral("Z007"));
    }
    // Looks a message up by its key, so the tests compare with the text the module itself would
    // show and not with a copy of it.
    QString msg(const char* key) { return dm->GetMsg(QStringLiteral("dmUpdata"), QString::fromLatin1(key)); }
};

// One row of the table below: kind, flow and done are the input, the other fields are the step and
// the message expected for it.
struct FlowCase {
    const char* kind;     // "PO", "SC", "WIP"
    const char* flow;     // the parameter as stored
    const char* done;     // the step just completed
    const char* letter;
    const char* code;
    const char* state;
    const char* message;  // key shown, or nullptr
};

// The next step is the letter that follows the completed one in the flow text: ABD after B gives
// D, code 401050 and state 4. A completed letter that is blank or not in the flow leads to the
// first step. Where no usable letter follows, a message is shown and a fixed step is returned: C
// for purchase and work orders, B for subcontract orders. So SC with ABCD after B meets C, which
// subcontract orders do not know, and gives B with err020.
TEST_F(Flows, NextStepOfPurchaseSubcontractAndWorkOrders)
{
    const FlowCase cases[] = {
        {"PO", "ABCD", "B", "C", "401040", "3", nullptr},
        {"PO", "", "A", "B", "401030", "2", nullptr},          // blank means ABCD
        {"PO", "  ", "", "A", "401020", "PREPARE", nullptr},
        {"PO", "ABD", "B", "D", "401050", "4", nullptr},
        {"PO", "ABCD", "X", "A", "401020", "PREPARE", nullptr}, // a letter not in the flow: first step
        {"PO", "AB", "B", "C", "401040", "3", "err019"},        // past the end
        {"PO", "ABE", "B", "C", "401040", "3", "err019"},       // a letter purchase orders do not know
        {"PO", "abcd", "a", "B", "401030", "2", nullptr},       // the next letter is upper-cased
        {"SC", "ABD", "A", "B", "403030", "2", nullptr},
        {"SC", "ABD", "B", "D", "403040", "4", nullptr},
        {"SC", "", "", "A", "403020", "PREPARE", nullptr},
        {"SC", "ABCD", "B", "B", "403030", "2", "err020"},
        {"WIP", "ACD", "", "A", "WIPPrepare", "NEW", nullptr},
        {"WIP", "ACD", "A", "C", "WIPApprove", "3", nullptr},
        {"WIP", "ACD", "C", "D", "WIPFirm", "4", nullptr},
        {"WIP", "", "A", "C", "WIPApprove", "3", nullptr},
        {"WIP", "ACD", "D", "C", "WIPApprove", "3", "err021"},
        {"WIP", "AB", "A", "C", "WIPApprove", "3", "err021"},
    };
    for (const FlowCase& k : cases) {
        // Drops the messages of the row before, since the checks below count what this row alone
        // has shown.
        op.clear();
        const QString kind = QString::fromLatin1(k.kind);
        const QString flow = QString::fromLatin1(k.flow), done = QString::fromLatin1(k.done);
        TdmUpdata::FlowStep step;
        // Each kind of order has its own flow parameter and its own method; the parameter must be
        // set before the call, which reads it from the session's GlobalParams.
        if (kind == u"PO") {
            dm->GlobalParams().SetSys401020Text(flow);
            step = dm->NextPoState(done);
        } else if (kind == u"SC") {
            dm->GlobalParams().SetSys402001Text(flow);
            step = dm->NextScState(done);
        } else {
            dm->GlobalParams().SetSys511005Text(flow);
            step = dm->NextWipState(done);
        }
        // Names the row in a failure, as all the rows run through the same checks.
        const std::string name = std::string(k.kind) + " '" + k.flow + "' after '" + k.done + "'";
        EXPECT_EQ(step.letter, QString::fromLatin1(k.letter)) << name;
        EXPECT_EQ(step.code, QString::fromLatin1(k.code)) << name;
        EXPECT_EQ(step.state, QString::fromLatin1(k.state)) << name;
        if (k.message) {
            ASSERT_EQ(op.texts().size(), 1) << name;
            // Without this a missing message text would go unnoticed: an empty box would equal an
            // empty lookup.
            EXPECT_FALSE(msg(k.message).isEmpty());
            EXPECT_EQ(op.lastText(), msg(k.message)) << name;
        } else {
            EXPECT_TRUE(op.shown().empty()) << name;
        }
    }
}

// Unlike the flows above, this one comes from row 201020 of syscode_publish. The row is changed
// between calls on the same dm, so a value kept from an earlier call would fail the next case.
TEST_F(Flows, SalesOrderFlowIsReadAtEachCall)
{
    // The field optional is the expected list of optional steps, built from the whole flow and not
    // from the step reached: C adds PLANSOADT, D adds TECHOMCMT and E adds OrderAprove. ABDF
    // therefore gives TECHOMCMT alone, as A, B and F add nothing.
    struct Case { const char* flow; const char* done; const char* letter; const char* code; const char* state;
                  const char* optional; };
    const Case cases[] = {
        {"ABCDE", "A", "B", "OrderAudit", "2", "PLANSOADT,TECHOMCMT,OrderAprove"},
        {"ABCDE", "B", "C", "PLANSOADT", "21", "PLANSOADT,TECHOMCMT,OrderAprove"},
        {"ABCDE", "C", "D", "TECHOMCMT", "22", "PLANSOADT,TECHOMCMT,OrderAprove"},
        {"AE", "A", "E", "OrderAprove", "3", "OrderAprove"},
        {"ABDF", "D", "F", "OMPLAN", "4", "TECHOMCMT"},
        {"ABG", "B", "G", "OMPLAN", "4", ""},
        {"ABCDE", "E", "", "OrderAprove", "3", "PLANSOADT,TECHOMCMT,OrderAprove"}, // end of the flow
        {"ABX", "B", "X", "OrderAprove", "3", ""},  // no check of the letter, no message
        {"", "A", "", "OrderAprove", "3", ""},
    };
    for (const Case& k : cases) {
        // The parameter is written to the database only; nothing tells dm to load it again.
        c().exec(QStringLiteral("UPDATE syscode_publish SET charField1 = ? WHERE id = 201020"), {QString::fromLatin1(k.flow)});
        const auto step = dm->GetSoApprovalFlow(QString::fromLatin1(k.done));
        const std::string name = std::string("'") + k.flow + "' after '" + k.done + "'";
        EXPECT_EQ(step.letter, QString::fromLatin1(k.letter)) << name;
        EXPECT_EQ(step.code, QString::fromLatin1(k.code)) << name;
        EXPECT_EQ(step.state, QString::fromLatin1(k.state)) << name;
        EXPECT_EQ(step.optionalSteps, QString::fromLatin1(k.optional)) << name;
    }
    // Without the parameter row every step is the approval.
    c().exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 201020"));
    const auto step = dm->GetSoApprovalFlow(QStringLiteral("A"));
    EXPECT_EQ(step.code, QStringLiteral("OrderAprove"));
    EXPECT_EQ(step.state, QStringLiteral("3"));
    EXPECT_TRUE(step.optionalSteps.isEmpty());
    EXPECT_TRUE(op.shown().empty());
}

// Two orders are set up, so that each setter can be seen to change the rows of order 1 and leave
// those of order 2.
TEST_F(Flows, WorkOrderStateSetters)
{
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, CUR_State) VALUES (1, '3'), (2, 'NEW')"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, CUR_State) VALUES (11, 1, 'NEW'), (12, 1, 'NEW'), (21, 2, 'NEW')"));
    // Rows 1 to 3 belong to order 1 and row 4 to order 2. Row 3 starts as NULL and row 1 as an
    // empty text, so both kinds of blank have to be overwritten.
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, Back_state) VALUES "
                            "(1, 1, 5, ''), (2, 1, -9, ''), (3, 1, 6, NULL), (4, 2, 5, '')"));

    EXPECT_EQ(dm->GetWipState(1), QStringLiteral("3"));
    EXPECT_EQ(dm->GetWipState(2), QStringLiteral("NEW"));
    // An order that does not exist gives an empty state, not an error.
    EXPECT_EQ(dm->GetWipState(99), QString());

    dm->SetWipLinesState(1, QStringLiteral("3"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE CUR_State = '3'")).toInt(), 2);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CUR_State FROM WIP_LINES WHERE ID = 21")).toString(), QStringLiteral("NEW"));

    dm->SetWipBackState(0, QStringLiteral("1")); // no order: nothing
    dm->SetWipBackState(1, QStringLiteral("1")); // the subcontract material list (-9) stays
    // The order by id matters, because the states are compared by their position in the list.
    db::Query q = c().query(QStringLiteral("SELECT id, Back_state FROM WIP_SubItems_ALL ORDER BY id"));
    QStringList states;
    while (q.next())
        states << q.text(QStringLiteral("Back_state"));
    // Rows 1 and 3 are set; row 2 is spared for its department -9 and row 4 for its order.
    EXPECT_EQ(states, (QStringList{QStringLiteral("1"), QString(), QStringLiteral("1"), QString()}));
}

// The second argument is the level and the third the new state. Level 3 fills the APPROVE2 columns
// and level 2 the APPROVE1 columns, each time with the code and name from SetUp; any row's state
// is set even where the level is unknown.
TEST_F(Flows, ReturnApprovalSignsTheLevelBelow)
{
    for (int id = 1; id <= 3; ++id)
        c().exec(QStringLiteral("INSERT INTO WIP_subitem_back_main (id, CUR_STATE) VALUES (?, '2')"), {id});
    dm->SetReturnApproval(1, QStringLiteral("3"), QStringLiteral("4"));
    dm->SetReturnApproval(2, QStringLiteral("7"), QStringLiteral("3"));
    dm->SetReturnApproval(3, QStringLiteral("2"), QStringLiteral("3"));

    // The signing time is compared with the database's clock, which may differ from that of the
    // machine running the test; a minute either way is allowed.
    const QDateTime serverNow = c().serverNow();
    db::Query q = c().query(QStringLiteral("SELECT * FROM WIP_subitem_back_main ORDER BY id"));
    ASSERT_TRUE(q.next()); // level 3: the level-2 approver only
    EXPECT_EQ(q.text(QStringLiteral("CUR_STATE")), QStringLiteral("4"));
    EXPECT_EQ(q.text(QStringLiteral("APPROVE2CODE")), QStringLiteral("Z007"));
    EXPECT_EQ(q.text(QStringLiteral("APPROVE2NAME")), QStringLiteral("zhang"));
    EXPECT_LE(std::abs(q.dateTime(QStringLiteral("APPROVE2DATE")).secsTo(serverNow)), 60);
    EXPECT_TRUE(q.value(QStringLiteral("APPROVE1CODE")).isNull());
    EXPECT_TRUE(q.value(QStringLiteral("APPROVE3CODE")).isNull());
    ASSERT_TRUE(q.next()); // an unknown level: the state only
    EXPECT_EQ(q.text(QStringLiteral("CUR_STATE")), QStringLiteral("3"));
    for (const char* column : {"APPROVE1CODE", "APPROVE2CODE", "APPROVE3CODE"})
        EXPECT_TRUE(q.value(QString::fromLatin1(column)).isNull()) << column;
    // Row 3, signed at level 2: the first approver's columns are filled and the second's stay
    // NULL.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("APPROVE1NAME")), QStringLiteral("zhang"));
    EXPECT_TRUE(q.value(QStringLiteral("APPROVE2CODE")).isNull());
}

// Both setters only update a row that is already there. The date in row 2 can only move back, so
// it keeps the earliest date it has been given.
TEST_F(Flows, SystemStatesAndTheBalanceRebuildDate)
{
    EXPECT_EQ(dm->GetSysState(4), 0); // no row
    dm->SetSysState(4, 1);            // not created
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM Tarnsys_state WHERE id = 4")).toInt(), 0);
    c().exec(QStringLiteral("INSERT INTO Tarnsys_state (id, curState) VALUES (4, 0)"));
    dm->SetSysState(4, 1);
    EXPECT_EQ(dm->GetSysState(4), 1);

    const QDateTime march(QDate(2024, 3, 10), QTime(8, 0));
    c().exec(QStringLiteral("DELETE FROM Tarnsys_state WHERE id = 2")); // the schema seeds it
    dm->SetPeriodDate(march); // no row 2: nothing
    c().exec(QStringLiteral("INSERT INTO Tarnsys_state (id, curState, dateInfo) VALUES (2, 0, ?)"), {march});
    // Reads the row again at each call, so every check sees what the last SetPeriodDate left.
    auto stored = [&] { return db::ToDateTime(c().scalar(QStringLiteral("SELECT dateInfo FROM Tarnsys_state WHERE id = 2"))); };
    dm->SetPeriodDate(march.addDays(5)); // later: kept
    EXPECT_EQ(stored(), march);
    dm->SetPeriodDate(march.addDays(-3)); // earlier: lowered
    EXPECT_EQ(stored(), march.addDays(-3));
    // 9 March is before the first date but after the 7 March now stored, so it is ignored: the
    // comparison is with the stored date.
    dm->SetPeriodDate(march.addDays(-1));
    EXPECT_EQ(stored(), march.addDays(-3));
}

} // namespace
