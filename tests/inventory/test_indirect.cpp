// Indirect materials: requests from draft to approval, change requests and their audit per
// kind, and the steps that change holdings (transfer, scrap), on both databases.
#include "IndirectFixture.h"
#include "inventory/indirect/IndHoldings.h"
#include "inventory/indirect/IndNames.h"
#include "inventory/indirect/IndRequest.h"
#include "platform/db/DataSet.h"

using namespace tarn;
using namespace tarn::inventory;

namespace {

// Drives IndRequest and IndHoldings against seeded rows and reads back the stored state, the work
// counters and the last message to the operator. The requests move from '1' (draft) to '2'
// (submitted), '3' (forwarded) and '4' (approved), and a refusal or return puts them back to '1'.
// Transfers and scraps end in '6', the step that changes quantities held. The cases chain calls on
// the same rows, so later expectations depend on the states and ticks (opState) that earlier calls
// left.
class Indirect : public test::IndirectTest {};

// One draft is taken through each refusal in turn, then submitted, so every step relies on the
// refused call before it having left the draft as it was.
TEST_F(Indirect, ARequestIsSubmittedOnlyWithCompleteLines)
{
    IndRequest drafts(*dm, IndSide::Request, IndStep::Draft);
    const int id = drafts.NewDraft();
    ASSERT_GT(id, 0);
    EXPECT_EQ(state(id), QStringLiteral("1"));
    EXPECT_EQ(column(id, QStringLiteral("Transaction_type")), QStringLiteral("O"));
    EXPECT_TRUE(column(id, QStringLiteral("OPERATE_DOC_CODE")).startsWith(QStringLiteral("NPA")));
    EXPECT_EQ(column(id, QStringLiteral("OPERATE_DOC_NAME")), msg(IndApplyListSection, QStringLiteral("MSG01")));
    EXPECT_EQ(column(id, QStringLiteral("CREATED_byCode")), QStringLiteral("OP7"));
    // With auditor and person filled in, the refusals below can only come from the lines.
    c().exec(QStringLiteral("UPDATE person_item_transactions_main SET APPROVE1CODE = 'M01', Need_byCode = 'E001' WHERE ID = ?"),
             {id});

    // Without lines it is complete (save and exit passes) but cannot be submitted.
    EXPECT_TRUE(drafts.IsComplete(id));
    EXPECT_FALSE(drafts.SubmitRequest(id));
    EXPECT_EQ(op.lastText(), msg(IndApplyInputSection, QStringLiteral("MSG03")));
    // The quantity is above zero and still refused, so the test for a usable line is stricter than
    // "more than nothing". The message also changes from MSG03 (no lines at all) to MSG01 (a line
    // that is not complete).
    indLine(501, id, 31, 0.005);
    EXPECT_FALSE(drafts.SubmitRequest(id));
    EXPECT_EQ(op.lastText(), msg(IndApplyInputSection, QStringLiteral("MSG01")));
    EXPECT_EQ(state(id), QStringLiteral("1"));

    c().exec(QStringLiteral("UPDATE person_item_transactions_detail SET QUANTITY = 2 WHERE ID = 501"));
    EXPECT_TRUE(drafts.SubmitRequest(id));
    EXPECT_EQ(state(id), QStringLiteral("2"));
    EXPECT_EQ(work(QStringLiteral("INDAAUDIT1")), 1);   // a draft has no EditDept: the global counter
    EXPECT_FALSE(drafts.SubmitRequest(id));             // no longer a draft
    EXPECT_EQ(op.lastText(), msg(IndApplyInputSection, QStringLiteral("MSG05")));
    // The refused second submission must not count the same work again.
    EXPECT_EQ(work(QStringLiteral("INDAAUDIT1")), 1);
}

// Submitting from the list first clears away empty drafts. Three drafts show the limits: an empty
// one of the operator's goes, an empty one of somebody else stays, and one with lines is submitted
// without its zero line.
TEST_F(Indirect, TheListsSubmissionPurgesOnlyTheOperatorsOwnEmptyDrafts)
{
    IndRequest drafts(*dm, IndSide::Request, IndStep::Draft);
    indDoc(1, IndTypeRequest, IndStateDraft, QStringLiteral("N"));   // own, empty
    indDoc(2, IndTypeRequest, IndStateDraft, QStringLiteral("N"), {}, 8);   // another operator's, being entered
    indDoc(3, IndTypeRequest, IndStateDraft, QStringLiteral("N"));
    indLine(31, 3, 31, 2);
    indLine(32, 3, 32, 0);   // an empty line of the submitted request
    // Id 0 names no request and gets MSG02, apart from MSG03 for a request that was there when the
    // list was shown but is gone by the time it is submitted.
    EXPECT_FALSE(drafts.SubmitFromList(0));
    EXPECT_EQ(op.lastText(), msg(IndApplyListSection, QStringLiteral("MSG02")));
    EXPECT_FALSE(drafts.SubmitFromList(1));   // purged: it had no lines
    EXPECT_EQ(op.lastText(), msg(IndApplyListSection, QStringLiteral("MSG03")));
    EXPECT_TRUE(drafts.SubmitFromList(3));
    EXPECT_EQ(state(3), QStringLiteral("2"));
    // Of the two lines, 31 with quantity 2 stays and 32 with quantity 0 is dropped.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_detail WHERE HEADER_ID = 3")), 1);
    // One of the two empty drafts is left, and the next check shows that it is number 2, the other
    // operator's.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_main WHERE ID IN (1, 2)")), 1);
    EXPECT_EQ(state(2), QStringLiteral("1"));

    // The scope without the advanced right: the operator's own drafts only; bound, so a quote
    // in the operator's department is only a text.
    dm->GlobalParams().SetCanAdd(false);
    dm->GlobalParams().SetDeptCode(QStringLiteral("D01' OR '1'='1"));
    indDoc(4, IndTypeRequest, IndStateDraft);
    const IndRequest own(*dm, IndSide::Request, IndStep::Draft);
    db::DataSet listed;
    // Request 1 was purged, 2 belongs to another operator and 3 is already submitted, which leaves
    // only 4. If the quote in the department were read as SQL, the condition would hold for every
    // row and the list would be longer.
    listed.load(c(), own.ListSelect(), own.ListValues());
    ASSERT_EQ(listed.rowCount(), 1);
    EXPECT_EQ(listed.value(0, QStringLiteral("ID")).toInt(), 4);
    const IndRequest audit(*dm, IndSide::Request, IndStep::Audit);
    // Request 3 is waiting in '2', yet it does not appear, because without the advanced right the
    // audit list is also held to the operator's department.
    listed.load(c(), audit.ListSelect(), audit.ListValues());
    EXPECT_EQ(listed.rowCount(), 0);
}

// Follows requests through both steps. Forward stamps the auditor and writes the approver's
// department into EditDept, and that field then decides which department's operator may approve or
// return the request.
TEST_F(Indirect, TheFirstAuditForwardsApprovesAndReturnsTheTickedRequestsOfItsScope)
{
    indDoc(1, IndTypeRequest, IndStateSubmitted);
    indDoc(2, IndTypeRequest, IndStateSubmitted);
    indDoc(3, IndTypeRequest, IndStateSubmitted, QStringLiteral("N"));   // not ticked
    indDoc(4, IndTypeReturn, IndStateSubmitted);                         // a change request: not this list
    IndRequest audit(*dm, IndSide::Request, IndStep::Audit);

    // A code of blanks counts as no approver. The result is -1, not 0, so a caller can tell a
    // refused call from one that found nothing to forward.
    EXPECT_EQ(audit.Forward(QStringLiteral("  ")), -1);
    EXPECT_EQ(op.lastText(), msg(IndApplyAuditSection, QStringLiteral("MSG01")));
    EXPECT_EQ(state(1), QStringLiteral("2"));

    audit.SetApprover(1, QStringLiteral("M01"));   // the current request only
    EXPECT_EQ(column(1, QStringLiteral("APPROVE2NAME")), QStringLiteral("王经理"));
    // Qt compares a null and an empty QString as equal, so this check and the similar ones below
    // accept either in the column.
    EXPECT_EQ(column(2, QStringLiteral("APPROVE2NAME")), QString());

    // Two of the four rows qualify: 3 is not ticked and 4 is of another kind.
    EXPECT_EQ(audit.Forward(QStringLiteral("M01")), 2);
    for (int id : {1, 2}) {
        EXPECT_EQ(state(id), QStringLiteral("3"));
        EXPECT_EQ(column(id, QStringLiteral("APPROVE1CODE")), QStringLiteral("D01"));   // the auditor's department
        EXPECT_EQ(column(id, QStringLiteral("APPROVE1NAME")), QStringLiteral("库管员"));
        EXPECT_EQ(column(id, QStringLiteral("EditDept")), QStringLiteral("D02"));        // the approver's
    }
    EXPECT_EQ(state(3), QStringLiteral("2"));
    EXPECT_EQ(state(4), QStringLiteral("2"));
    // Two requests were forwarded but the counter stands at 1, so it rises once for the call and
    // not once for each request.
    EXPECT_EQ(deptWork(QStringLiteral("INDAAUDIT2"), QStringLiteral("D02")), 1);

    // An approver under no department: EditDept empty, the global counter.
    c().exec(QStringLiteral("UPDATE person_item_transactions_main SET opState = 'Y' WHERE ID = 3"));
    // Requests 1 and 2 are still ticked but already in '3', outside the scope of the first audit,
    // so only 3 is forwarded now.
    EXPECT_EQ(audit.Forward(QStringLiteral("M02")), 1);
    EXPECT_EQ(column(3, QStringLiteral("EditDept")), QString());
    EXPECT_EQ(work(QStringLiteral("INDAAUDIT2")), 1);

    // Approving with nothing ticked in the scope changes nothing but still raises InvOutFei.
    EXPECT_EQ(audit.Approve(), 0);
    EXPECT_EQ(work(QStringLiteral("INVOUTFEI")), 1);

    // The approval, for an operator of D02 without the advanced right: its department's only.
    dm->GlobalParams().SetCanAdd(false);
    dm->GlobalParams().SetDeptCode(QStringLiteral("D02"));
    IndRequest approval(*dm, IndSide::Request, IndStep::Approve);
    // With the tick of 2 removed, request 1 is the only one approval can take: 3 is ticked and in
    // '3', but its EditDept is empty and not D02.
    c().exec(QStringLiteral("UPDATE person_item_transactions_main SET opState = 'N' WHERE ID = 2"));
    EXPECT_EQ(approval.Approve(), 1);
    EXPECT_EQ(state(1), QStringLiteral("4"));
    EXPECT_EQ(column(1, QStringLiteral("APPROVE2CODE")), QStringLiteral("D02"));
    EXPECT_EQ(column(1, QStringLiteral("EditDept")), QString());
    EXPECT_EQ(state(3), QStringLiteral("3"));   // not routed to D02
    c().exec(QStringLiteral("UPDATE person_item_transactions_main SET opState = 'Y' WHERE ID = 2"));
    // Request 1 is now in '4' and 3 still has no department, so only 2 goes back to '1'.
    EXPECT_EQ(approval.ReturnForEdit(), 1);
    EXPECT_EQ(state(2), QStringLiteral("1"));
    EXPECT_EQ(column(2, QStringLiteral("opState")), QStringLiteral("Y"));   // a returned request keeps its tick
    // One comes from the empty approval further up and one from approving request 1. Returning
    // request 2 adds nothing.
    EXPECT_EQ(work(QStringLiteral("INVOUTFEI")), 2);
}

// Change requests can go from '2' straight to '4' in one approval, without being forwarded. The
// kind decides which stamp is written and which counter rises.
TEST_F(Indirect, ChangeRequestsAreApprovedPerKind)
{
    indDoc(1, IndTypeReturn, IndStateSubmitted);
    indDoc(2, IndTypeTransfer, IndStateSubmitted);
    indDoc(3, IndTypeScrap, IndStateSubmitted);
    indDoc(4, IndTypeRequest, IndStateSubmitted);   // a request: not this list
    IndRequest audit(*dm, IndSide::Change, IndStep::Audit);
    EXPECT_EQ(audit.Approve(), 3);
    for (int id : {1, 2, 3})
        EXPECT_EQ(state(id), QStringLiteral("4"));
    EXPECT_EQ(state(4), QStringLiteral("2"));
    EXPECT_EQ(column(1, QStringLiteral("APPROVE1CODE")), QStringLiteral("D01"));
    EXPECT_EQ(column(2, QStringLiteral("APPROVE1NAME")), QStringLiteral("库管员"));
    EXPECT_EQ(column(2, QStringLiteral("APPROVE2CODE")), QString());
    EXPECT_EQ(column(3, QStringLiteral("APPROVE2CODE")), QStringLiteral("D01"));   // a scrap: the second stamp
    EXPECT_EQ(column(3, QStringLiteral("APPROVE1CODE")), QStringLiteral("M01"));   // the auditor chosen at entry
    // Three kinds approved in one call leave three counters at 1 each.
    for (const char* code : {"INVINFEI", "INDRINCEPT", "INVFEIBF"})
        EXPECT_EQ(work(QString::fromLatin1(code)), 1) << code;
    // This differs from the approval of requests, where INVOUTFEI rises even when nothing was
    // ticked.
    EXPECT_EQ(audit.Approve(), 0);   // nothing left in '2': no kind raised again
    EXPECT_EQ(work(QStringLiteral("INVFEIBF")), 1);
}

// Runs a table of drafts that each break one rule, then submits a sound transfer. A refusal must
// leave both the state and the lines untouched, so the operator can correct the draft and try
// again.
TEST_F(Indirect, AChangeRequestIsRefusedUntilItIsWhole)
{
    holding(1, 1, 31, 5);
    // The fields that vary between cases. The committed quantity is what the line asks for,
    // measured against the 5 units in holding 1, and key is the message expected.
    struct Case {
        const char* name;
        const char* type;
        const char* approver;
        const char* comment;
        const char* moveTo;
        double committed;
        const char* key;
    };
    // The cases around the quantity mark the allowed range: 0 counts as having nothing to change
    // (MSG07), while 5.5 is above the 5 held and -1 is below zero (both MSG09). The auditor " "
    // shows that blanks count as empty.
    const Case cases[] = {
        {"no kind", "", "M01", "why", "", 1, "MSG04"},
        {"no auditor", "I", " ", "why", "", 1, "MSG04"},
        {"no comment", "I", "M01", "", "", 1, "MSG04"},
        {"a request is no change", "O", "M01", "why", "", 1, "MSG05"},
        {"a transfer to nobody", "M", "M01", "why", "", 1, "MSG06"},
        {"nothing to change", "S", "M01", "why", "", 0, "MSG07"},
        {"more than held", "S", "M01", "why", "", 5.5, "MSG09"},
        {"less than nothing", "I", "M01", "why", "", -1, "MSG09"},
    };
    IndRequest drafts(*dm, IndSide::Change, IndStep::Draft);
    int id = 10;
    for (const Case& k : cases) {
        // Every case gets a document of its own, 11 to 18, with line ids 110 to 180, so no case
        // sees what an earlier one left.
        ++id;
        indDoc(id, IndTypeReturn, IndStateDraft, QStringLiteral("N"));
        c().exec(QStringLiteral("UPDATE person_item_transactions_main SET Transaction_type = ?, APPROVE1CODE = ?, "
                                "COMMENT = ?, MoveToCode = ? WHERE ID = ?"),
                 {QString::fromLatin1(k.type), QString::fromLatin1(k.approver), QString::fromLatin1(k.comment),
                  QString::fromLatin1(k.moveTo), id});
        indLine(id * 10, id, 31, 5, k.committed, 1);
        EXPECT_FALSE(drafts.SubmitChange(id)) << k.name;
        EXPECT_EQ(op.lastText(), msg(IndReturnInputSection, QString::fromLatin1(k.key))) << k.name;
        EXPECT_EQ(state(id), QStringLiteral("1")) << k.name;
        // This matters most for "nothing to change": its zero line would be dropped by a
        // successful submission, but must still be there after a refusal.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_detail WHERE HEADER_ID = ?"), {id}), 1)
            << k.name;
    }

    // A whole transfer: its lines without quantity go, the rest is submitted.
    indDoc(30, IndTypeTransfer, IndStateDraft, QStringLiteral("N"));
    c().exec(QStringLiteral("UPDATE person_item_transactions_main SET MoveToCode = 'E002' WHERE ID = 30"));
    db::DataSet lines;
    // The condition matches no row, so the data set gets the table's columns without data, and the
    // appended row is a blank line held in memory.
    lines.load(c(), QStringLiteral("SELECT * FROM person_item_transactions_detail WHERE 1 = 0"));
    lines.appendRow();
    ASSERT_TRUE(drafts.FillLineFromHolding(lines, 0, 1));
    EXPECT_EQ(lines.value(0, QStringLiteral("QUANTITY_COMMITTED")).toDouble(), 5);
    EXPECT_EQ(lines.value(0, QStringLiteral("empContentsID")).toInt(), 1);
    EXPECT_EQ(lines.value(0, QStringLiteral("ITEM_CODE")).toString().trimmed(), QStringLiteral("IND01"));
    // A holding that does not exist gives false, which callers have to check before using the
    // line.
    EXPECT_FALSE(drafts.FillLineFromHolding(lines, 0, 99));
    indLine(301, 30, 31, 5, 2, 1);
    indLine(302, 30, 31, 5, 0, 1);
    EXPECT_TRUE(drafts.SubmitChange(30));
    EXPECT_EQ(state(30), QStringLiteral("2"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_detail WHERE HEADER_ID = 30")), 1);
    EXPECT_EQ(work(QStringLiteral("INDRAUDIT1")), 1);
}

// Accepting lowers the giver's holdings, adds holdings for the receiver and closes the transfer in
// '6'. The numbers are 5 - 3 = 2 for holding 1 and 1 - 1 = 0 for holding 2.
TEST_F(Indirect, AnAcceptedTransferMovesTheQuantityToTheReceiver)
{
    holding(1, 1, 31, 5);
    holding(2, 1, 32, 1);
    indDoc(1, IndTypeTransfer, IndStateApproved, QStringLiteral("N"));
    c().exec(QStringLiteral("UPDATE person_item_transactions_main SET MoveToCode = 'E002', MoveToDept = 'D01' WHERE ID = 1"));
    indLine(11, 1, 31, 5, 3, 1);
    indLine(12, 1, 32, 1, 1, 2);
    IndHoldings incept(*dm, IndFinalStep::Incept);

    EXPECT_FALSE(incept.AcceptTransfer(0));
    EXPECT_EQ(op.lastText(), msg(IndInceptSection, QStringLiteral("MSG01")));
    // E002 is not the operator: the question comes first, and no stops.
    EXPECT_FALSE(incept.AcceptTransfer(1));
    // The question is put together from two messages with the receiver's code between them, so
    // both texts have to read well around it.
    EXPECT_EQ(op.lastText(), msg(IndInceptSection, QStringLiteral("MSG02")) + QStringLiteral("E002")
                                 + msg(IndInceptSection, QStringLiteral("MSG03")));
    EXPECT_EQ(state(1), QStringLiteral("4"));

    op.answerConfirm(true);
    EXPECT_TRUE(incept.AcceptTransfer(1));
    EXPECT_EQ(state(1), QStringLiteral("6"));
    EXPECT_EQ(held(1), 2);
    EXPECT_EQ(held(2), 0);
    db::DataSet got;
    // Ordering by item puts the 3 units of item 31 in row 0, which the checks below rely on.
    got.load(c(), QStringLiteral("SELECT * FROM person_item_contents WHERE empID = 2 ORDER BY ITEM_ID"));
    ASSERT_EQ(got.rowCount(), 2);
    EXPECT_EQ(got.value(0, QStringLiteral("QUANTITY_CUR")).toDouble(), 3);
    EXPECT_EQ(got.value(0, QStringLiteral("QUANTITY")).toDouble(), 3);
    // The new holding points back to the transfer and the line it came from, and its original and
    // current quantities both start at the amount received.
    EXPECT_EQ(got.value(0, QStringLiteral("fromMainID")).toInt(), 1);
    EXPECT_EQ(got.value(0, QStringLiteral("fromLineID")).toInt(), 11);
    EXPECT_EQ(got.value(0, QStringLiteral("UNIT_PRICE")).toDouble(), 12.5);

    // A second handler, or a stale list: nothing changes, and he is told so.
    op.answerConfirm(true);
    EXPECT_FALSE(incept.AcceptTransfer(1));
    EXPECT_EQ(op.lastText(), msg(IndInceptSection, QStringLiteral("MSG04")));
    // The transfer is already in '6'. Moving it a second time would take holding 1 from 2 to -1.
    EXPECT_EQ(held(1), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM person_item_contents WHERE empID = 2")), 2);
}

// A transfer is all or nothing. Three obstacles are tried: a line asking too much, an unknown
// receiver and a failing write. After each one the state, the quantities and the number of
// holdings must be as before.
TEST_F(Indirect, ATransferThatCannotBeMadeWholeChangesNothing)
{
    holding(1, 1, 31, 5);
    // The 901 sets this holding's origin line. Rows sharing one origin would keep the unique index
    // further down from being created.
    holding(2, 1, 32, 1, 901);
    indDoc(1, IndTypeTransfer, IndStateApproved, QStringLiteral("N"));
    c().exec(QStringLiteral("UPDATE person_item_transactions_main SET MoveToCode = 'OP7' WHERE ID = 1"));
    indLine(11, 1, 31, 5, 3, 1);
    indLine(12, 1, 32, 1, 2, 2);   // more than holding 2 has
    indDoc(2, IndTypeTransfer, IndStateApproved, QStringLiteral("N"));
    c().exec(QStringLiteral("UPDATE person_item_transactions_main SET MoveToCode = 'NOBODY' WHERE ID = 2"));
    indLine(21, 2, 31, 5, 1, 1);
    IndHoldings incept(*dm, IndFinalStep::Incept);

    EXPECT_FALSE(incept.AcceptTransfer(1));   // the operator receives: no question
    EXPECT_EQ(op.lastText(), msg(IndInceptSection, QStringLiteral("MSG06")).arg(QStringLiteral("IND02")));
    op.answerConfirm(true);
    EXPECT_FALSE(incept.AcceptTransfer(2));
    EXPECT_EQ(op.lastText(), msg(IndInceptSection, QStringLiteral("MSG05")));
    for (int id : {1, 2})
        EXPECT_EQ(state(id), QStringLiteral("4"));
    EXPECT_EQ(held(1), 5);
    EXPECT_EQ(held(2), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM person_item_contents")), 2);


    // The receiver's holding cannot be written (a row of the same origin is in the way of a
    // unique index): the giver keeps his quantity and the transfer stays waiting.
    c().exec(QStringLiteral("CREATE UNIQUE INDEX IX_test_holding_origin ON person_item_contents (fromMainID, fromLineID)"));
    holding(3, 2, 31, 1, 21);
    c().exec(QStringLiteral("UPDATE person_item_contents SET fromMainID = 2 WHERE id = 3"));
    c().exec(QStringLiteral("UPDATE person_item_transactions_main SET MoveToCode = 'E002' WHERE ID = 2"));
    op.answerConfirm(true);
    EXPECT_FALSE(incept.AcceptTransfer(2));
    EXPECT_EQ(op.lastText(), msg(IndInceptSection, QStringLiteral("MSG07")));
    EXPECT_EQ(state(2), QStringLiteral("4"));
    EXPECT_EQ(held(1), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM person_item_contents")), 3);

    // Refusing acts on the ticked transfers of the scope.
    c().exec(QStringLiteral("UPDATE person_item_transactions_main SET opState = 'Y', EditDept = 'X' WHERE ID = 2"));
    // Transfer 1 is not ticked and stays in '4'. EditDept was set to 'X' beforehand so that
    // clearing it can be seen.
    EXPECT_EQ(incept.RefuseTicked(), 1);
    EXPECT_EQ(state(2), QStringLiteral("1"));
    EXPECT_EQ(column(2, QStringLiteral("EditDept")), QString());
    EXPECT_EQ(state(1), QStringLiteral("4"));
}

// Unlike the lines of a transfer, ticked scraps stand each for themselves: one that asks too much
// is reported and left in '4' while the others go through.
TEST_F(Indirect, AnAgreedScrapLowersExactlyTheHoldingItDrawsOn)
{
    holding(1, 1, 31, 5, 900);
    holding(2, 1, 31, 4, 900);   // the same issue line received in a second part
    holding(3, 2, 32, 1);
    indDoc(1, IndTypeScrap, IndStateApproved);
    indLine(11, 1, 31, 5, 2, 1);
    indDoc(2, IndTypeScrap, IndStateApproved);
    indLine(21, 2, 32, 1, 3, 3);   // asks more than is held
    indDoc(3, IndTypeScrap, IndStateApproved, QStringLiteral("N"));
    indLine(31, 3, 31, 4, 1, 2);
    IndHoldings scrap(*dm, IndFinalStep::Scrap);

    // Scrap 1 is carried out, 2 asks for 3 where 1 is held, and 3 is not ticked, hence the result
    // 1. The message names the document that was refused.
    EXPECT_EQ(scrap.AgreeScraps(), 1);
    EXPECT_EQ(op.lastText(), msg(IndScrapSection, QStringLiteral("MSG02")).arg(QStringLiteral("NP2")));
    EXPECT_EQ(state(1), QStringLiteral("6"));
    EXPECT_EQ(held(1), 3);
    EXPECT_EQ(held(2), 4);
    EXPECT_EQ(state(2), QStringLiteral("4"));
    EXPECT_EQ(held(3), 1);
    EXPECT_EQ(state(3), QStringLiteral("4"));

    c().exec(QStringLiteral("UPDATE person_item_transactions_main SET opState = 'N'"));
    // Clears the earlier message, so the check below can only pass on a new one.
    op.clear();
    EXPECT_EQ(scrap.AgreeScraps(), 0);
    EXPECT_EQ(op.lastText(), msg(IndScrapSection, QStringLiteral("MSG01")));
    c().exec(QStringLiteral("UPDATE person_item_transactions_main SET opState = 'Y' WHERE ID = 2"));
    EXPECT_EQ(scrap.RefuseTicked(), 1);
    EXPECT_EQ(state(2), QStringLiteral("1"));
}

} // namespace
