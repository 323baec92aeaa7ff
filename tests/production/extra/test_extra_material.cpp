// Extra-material requests on both databases: entry checks and saving, the road through the
// three audit steps with their stamps and counters, the final approval's effects on the work
// order, and the replies of the supplying departments.
#include "../../purchasing/ConcurrentClients.h"
#include "ExtraFixture.h"
#include "platform/db/Transaction.h"

using namespace tarn;
using namespace tarn::production;

namespace {

// Runs extra-material requests through ExtraMaterial and reads the effects back from the tables
// with plain SQL. A request starts as a draft in state 1; Submit, Audit1, Audit2 and Approve take
// it on to 6, and Audit1 jumps straight to 4 when the first line asks for no material. Approve is
// the step that touches the work order: it adds the quantities to the component rows, may set the
// order back to state 5 and writes the extra operations. The tests therefore make these calls in
// that order and compare the WIP... counters, which show how many requests or lines wait at a
// step.
class ExtraMaterialTest : public test::ExtraTest {};

TEST_F(ExtraMaterialTest, CheckInputRefusesBlankTextsNegativeItemsAndEmptyOperations)
{
    // CheckInput answers with a message id, and an empty text means the request is accepted. A
    // zero item quantity passes while -1 does not; an operation is stricter, since zero hours are
    // already refused.
    struct Case {
        const char* name;
        std::function<void(ExtraRequest&)> change;
        const char* expected;
    };
    const Case cases[] = {
        {"complete", [](ExtraRequest&) {}, ""},
        {"zero item", [](ExtraRequest& r) { r.items[0].quantity = 0; }, ""},
        {"blank item", [](ExtraRequest& r) { r.itemCode = QStringLiteral(" "); }, "MSG02"},
        {"blank order", [](ExtraRequest& r) { r.wipCode.clear(); }, "MSG02"},
        {"blank reason", [](ExtraRequest& r) { r.comment = QStringLiteral("  "); }, "MSG02"},
        {"negative item", [](ExtraRequest& r) { r.items[0].quantity = -1; }, "MSG03"},
        {"no hours", [](ExtraRequest& r) { r.operations[0].hours = 0; }, "MSG04"},
        {"no quantity", [](ExtraRequest& r) { r.operations[0].quantity = -2; }, "MSG04"},
        {"operation without process dropped",
         [](ExtraRequest& r) { r.operations.append({QString(), {}, {}, {}, {}, 0, 0}); }, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ExtraRequest r;
        r.wipId = 1;
        r.wipCode = QStringLiteral("WO-001");
        r.itemCode = QStringLiteral("P1");
        r.comment = QStringLiteral("原因");
        r.items.append({2, {}, {}, {}, 3});
        r.operations.append({QStringLiteral("T1"), {}, {}, {}, {}, 1, 1});
        // The request built above is valid, so the one change made here is the only possible cause
        // of a refusal.
        k.change(r);
        EXPECT_EQ(ExtraMaterial::CheckInput(r), QString::fromLatin1(k.expected));
        // CheckInput works on the request it is given. The last case goes in with two operations
        // and comes out with one, because the one without a process code is removed; in the
        // refused cases the faulty operation stays in place.
        EXPECT_EQ(r.operations.size(), 1);
    }
}

TEST_F(ExtraMaterialTest, SavingStoresADraftWithItsLinesAndRefusesForeignItems)
{
    firmedOrder();
    // Item 9 exists in the item table but is not a component of the order, so the refusal further
    // down is about the order's components and not about an unknown item.
    item(9, QStringLiteral("X9"));
    ExtraMaterial em(*dm);
    // Item 3 is asked for with quantity 0. Its line is stored all the same, as the detail rows
    // below show.
    ExtraRequest r = draft({{2, 5}, {3, 0}}, 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT Transaction_type, CUR_STATE, WIP_CODE, ITEM_CODE, Request_man, CREATED_byCode, "
                                  "CREATED_byName FROM WIP_item_change_main")),
              QStringList{QStringLiteral("A/1/WO-001/P1/张三/U07/张三")});
    EXPECT_TRUE(r.code.startsWith(QStringLiteral("EM")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_main WHERE CREATION_DATE IS NOT NULL AND "
                                   "OPERATE_DOC_NAME = ?"),
                    {msg("frmWipItemAddList", "MSG01")}),
              1);
    EXPECT_EQ(rows(QStringLiteral("SELECT ITEM_ID, ITEM_CODE, UNIT_CODE, QUANTITY FROM WIP_item_change_detail ORDER BY ID")),
              (QStringList{QStringLiteral("2/C2/PCS/5"), QStringLiteral("3/C3/PCS/0")}));
    // Seven parts come from six columns: the unit itself is the text "HOUR/PCS", and the slash in
    // it looks like the separator that rows() puts between columns.
    EXPECT_EQ(rows(QStringLiteral("SELECT WIP_MAIN_ID, INV_ITEN_CODE, TechCODE, TechNAME, TechUNIT, QTY_PLAN FROM WIP_TECH_ADD")),
              QStringList{QStringLiteral("1/P1/T1/工序T1/HOUR/PCS/4")});

    // Editing replaces the lines; an item that is not a component of the order is refused whole.
    ExtraRequest again = em.Read(r.id);
    // Takes off the line of item 3 and all operations, so the save has to delete stored rows and
    // not just update them: one detail row and no operation row remain.
    again.items.removeLast();
    again.operations.clear();
    again.comment = QStringLiteral("改过");
    EXPECT_TRUE(em.SaveRequest(again));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_detail")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_ADD")), 0);
    again.items.append({9, {}, {}, {}, 1});
    again.comment = QStringLiteral("外来物料");
    EXPECT_FALSE(em.SaveRequest(again));
    // The refused save carried a new comment and an extra line. The old comment and the single
    // detail row prove that neither part of it was written.
    EXPECT_EQ(rows(QStringLiteral("SELECT COMMENT FROM WIP_item_change_main")), QStringList{QStringLiteral("改过")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_detail")), 1);

    // A submitted request is no longer the dialog's to change.
    ASSERT_TRUE(em.Submit(r.id));
    // The foreign item goes out again first, so the request's state is the only reason left for
    // the refusal.
    again.items.removeLast();
    EXPECT_FALSE(em.SaveRequest(again));
}

// Audit1 returns the new state as text, or an empty text when the request was not in the state it
// expects. Only the first line decides the way: quantities 5 and 0 lead to state 3, while 0 and 4
// lead to state 4 although the second line is positive. A request with operations alone also goes
// to 4.
TEST_F(ExtraMaterialTest, AuditStepsMoveFromTheExpectedStateOnlyAndStampTheApprover)
{
    firmedOrder();
    struct Case {
        const char* name;
        QList<QPair<int, double>> items;
        int operations;
        const char* afterFirst;
    };
    const Case cases[] = {
        {"positive first line", {{2, 5}, {3, 0}}, 0, "3"},
        {"zero first line", {{2, 0}, {3, 4}}, 0, "4"},
        {"operations only", {}, 2, "4"},
    };
    ExtraMaterial em(*dm);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int id = draft(k.items, k.operations).id;
        // The counters keep growing from case to case, because earlier requests stay in the
        // database. Each check therefore compares with a value read just before the step.
        const int ad1 = workNum(QStringLiteral("WIPITMADAD1"));
        EXPECT_EQ(em.Audit1(id), QString()); // still a draft
        ASSERT_TRUE(em.Submit(id));
        EXPECT_FALSE(em.Submit(id));
        // Two calls of Submit, one step up: the refused second call must not count the request
        // again.
        EXPECT_EQ(workNum(QStringLiteral("WIPITMADAD1")), ad1 + 1);
        // Read after Submit and before Audit1, so the difference below belongs to Audit1 alone.
        // The request then waits at exactly one of the two next steps.
        const int ad2 = workNum(QStringLiteral("WIPITMADAD2")), ad3 = workNum(QStringLiteral("WIPITMADAD3"));
        EXPECT_EQ(em.Audit1(id), QString::fromLatin1(k.afterFirst));
        EXPECT_EQ(em.Audit1(id), QString());
        const bool second = QByteArray(k.afterFirst) == "3";
        EXPECT_EQ(workNum(QStringLiteral("WIPITMADAD2")), ad2 + (second ? 1 : 0));
        EXPECT_EQ(workNum(QStringLiteral("WIPITMADAD3")), ad3 + (second ? 0 : 1));
        // Audit2 moves a request from 3 only. One that skipped to 4 gets false here and keeps an
        // empty APPROVE2DATE, so the record shows that the second step never took place.
        EXPECT_EQ(em.Audit2(id), second);
        EXPECT_EQ(requestState(id), QStringLiteral("4"));
        EXPECT_EQ(rows(QStringLiteral("SELECT APPROVE1CODE, APPROVE1NAME FROM WIP_item_change_main WHERE ID = %1 AND "
                                      "APPROVE1DATE IS NOT NULL").arg(id)),
                  QStringList{QStringLiteral("U07/张三")});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_main WHERE ID = ? AND APPROVE2DATE IS NOT NULL"),
                        {id}),
                  second ? 1 : 0);
    }
}

TEST_F(ExtraMaterialTest, ReturnForChangesAndDeleteKeepToTheirStates)
{
    firmedOrder();
    ExtraMaterial em(*dm);
    // A request in each state from 1 to 4 and an approved one.
    QList<int> ids;
    // The first line's quantity of 1 is positive, so Audit1 leads to state 3 and the requests can
    // be stopped in 3 as well as in 4.
    for (int i = 0; i < 5; ++i)
        ids << draft({{2, 1}}, 1).id;
    em.Submit(ids[1]);
    em.Submit(ids[2]);
    em.Audit1(ids[2]);
    em.Submit(ids[3]);
    em.Audit1(ids[3]);
    em.Audit2(ids[3]);
    em.Submit(ids[4]);
    em.Audit1(ids[4]);
    em.Audit2(ids[4]);
    ASSERT_EQ(em.Approve(ids[4]), ExtraMaterial::Approval::Approved);
    // In the order of ids: draft, submitted, after Audit1, after Audit2, approved. A draft has
    // nothing to return from, and an approved request has already changed its order.
    const bool expected[] = {false, true, true, true, false};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QString before = requestState(ids[i]);
        EXPECT_EQ(em.ReturnForChanges(ids[i]), expected[i]);
        EXPECT_EQ(requestState(ids[i]), expected[i] ? QStringLiteral("1") : before);
    }
    // The three returned requests join the untouched draft, 3 + 1 = 4; the approved one is not
    // among them.
    EXPECT_EQ(workNum(QStringLiteral("WIPITEMADD")), 4);
    // Only drafts go, with their lines.
    EXPECT_FALSE(em.Delete(ids[4]));
    // This request had been submitted. It can be deleted because the loop above returned it to
    // state 1; the second call finds no request and reports false.
    EXPECT_TRUE(em.Delete(ids[1]));
    EXPECT_FALSE(em.Delete(ids[1]));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_main")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_detail WHERE Main_id = ?"), {ids[1]}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_ADD WHERE MAIN_ID = ?"), {ids[1]}), 0);
    // Five requests were saved with one operation each, so four operation rows must be left: the
    // deletion took its own and no other.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_ADD")), 4);
}

TEST_F(ExtraMaterialTest, FinalApprovalRaisesExtraQuantitiesReopensTheOrderAndAddsOperationsOnce)
{
    // Any positive extra puts the order into state 5, whether it was in 6, 7 or 8. A zero quantity
    // leaves the state alone, even for an order in 8.
    struct Case {
        const char* name;
        const char* orderState;
        double quantity;
        const char* stateAfter;
    };
    const Case cases[] = {
        {"open order", "6", 5, "5"},  {"finished order", "7", 2.5, "5"},         {"closed order", "8", 1, "5"},
        {"zero line", "6", 0, "6"},   {"zero line on a closed order", "8", 0, "8"},
    };
    ExtraMaterial em(*dm);
    int wip = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        firmedOrder(++wip, QString::fromLatin1(k.orderState));
        // A material-list row of the same item and parent id: the extra quantity is not its.
        component(wip * 10 + 9, wip, 2, 10, -9);
        ExtraRequest r;
        // Orders in 7 or 8 were chosen while they were still open.
        c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '6' WHERE id = ?"), {wip});
        ASSERT_TRUE(em.ChooseOrder(r, wip));
        r.comment = QStringLiteral("补");
        r.items.append({2, {}, {}, {}, k.quantity});
        r.operations.append({QStringLiteral("T2"), {}, {}, QStringLiteral("返修"), {}, 3, 6});
        ASSERT_TRUE(em.SaveRequest(r));
        // Puts the order into the state of the case only after the request is saved, so that
        // Approve is what meets it.
        c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = ? WHERE id = ?"), {QString::fromLatin1(k.orderState), wip});
        em.Submit(r.id);
        em.Audit1(r.id);
        // With a zero line Audit1 has already reached state 4 and this call does nothing. Either
        // way the request stands at 4 when Approve begins, so the result is not checked.
        em.Audit2(r.id);
        EXPECT_EQ(em.Approve(r.id), ExtraMaterial::Approval::Approved);
        // The checks that follow come after this second call on purpose: had it posted again, the
        // first case would show 10 instead of 5, and two operation lines instead of one.
        EXPECT_EQ(em.Approve(r.id), ExtraMaterial::Approval::NotWaiting);
        EXPECT_EQ(requestState(r.id), QStringLiteral("6"));
        EXPECT_DOUBLE_EQ(qtyAdd(wip, 2), k.quantity);
        EXPECT_DOUBLE_EQ(qtyAdd(wip, 3), 0);
        EXPECT_EQ(state(wip), QString::fromLatin1(k.stateAfter));
        // The operation is added in the zero-quantity cases too, so it does not depend on the
        // extra material. Its last two values, 3 and 6, arrive as the hours and the planned
        // quantity.
        EXPECT_EQ(rows(QStringLiteral("SELECT MRP_ID, INV_ITEN_CODE, WIP_CODE, TechCODE, TIME_NEED_IN_HOUR, QTY_PLAN, DESCRIPTION "
                                      "FROM WIP_LINES WHERE MAIN_ID = %1").arg(wip)),
                  QStringList{QStringLiteral("0/P1/WO-00%1/T2/3/6/返修").arg(wip)});
        // The operation's code is generated, so only its prefix is checked. The planned period
        // runs from today to the day after.
        db::Query line = c().query(QStringLiteral("SELECT WIP_TECH_CODE, DATE_PLAN_START, DATE_PLAN_END FROM WIP_LINES WHERE "
                                                  "MAIN_ID = ?"),
                                   {wip});
        ASSERT_TRUE(line.next());
        EXPECT_TRUE(line.text(QStringLiteral("WIP_TECH_CODE")).startsWith(QStringLiteral("WOP")));
        EXPECT_EQ(line.dateTime(QStringLiteral("DATE_PLAN_START")), dm->Today());
        EXPECT_EQ(line.dateTime(QStringLiteral("DATE_PLAN_END")), dm->Today().addDays(1));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_main WHERE ID = ? AND APPROVE3CODE = 'U07' AND "
                                       "APPROVE3DATE IS NOT NULL"),
                        {r.id}),
                  1);
    }
}

// A component row an older version stored without a department is the order's row as any
// other: the approved extra lands on it, and the order reopened holds its need again.
TEST_F(ExtraMaterialTest, FinalApprovalAddsToAComponentRowStoredWithoutADepartment)
{
    const struct { const char* name; QVariant dept; } cases[] = {{"no department", QVariant()}, {"a department", 3}};
    // Both orders first, their bare rows the one baseline: each approval is in the end check.
    DeclareAllocationBaseline([&] {
        for (int wip = 1; wip <= int(std::size(cases)); ++wip) {
            firmedOrder(wip);
            // The update filters by order alone and so sets the department on all component rows
            // of that order. An empty QVariant is bound as NULL.
            c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET dept_id = ? WHERE WIP_ID = ?"), {cases[wip - 1].dept, wip});
        }
    });
    ExtraMaterial em(*dm);
    int wip = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ++wip;
        ExtraRequest r;
        ASSERT_TRUE(em.ChooseOrder(r, wip));
        r.comment = QStringLiteral("补");
        r.items.append({2, {}, {}, {}, 4});
        ASSERT_TRUE(em.SaveRequest(r));
        em.Submit(r.id);
        em.Audit1(r.id);
        em.Audit2(r.id);
        EXPECT_EQ(em.Approve(r.id), ExtraMaterial::Approval::Approved);
        EXPECT_DOUBLE_EQ(qtyAdd(wip, 2), 4);
        // Item 3 belongs to the order but not to the request, so its extra must stay at zero.
        EXPECT_DOUBLE_EQ(qtyAdd(wip, 3), 0);
        EXPECT_EQ(state(wip), QStringLiteral("5"));
    }
}

TEST_F(ExtraMaterialTest, FinalApprovalWithoutOrderOrForeignItemChangesNothing)
{
    firmedOrder();
    ExtraMaterial em(*dm);
    const ExtraRequest r = draft({{2, 4}, {3, 1}});
    em.Submit(r.id);
    em.Audit1(r.id);
    em.Audit2(r.id);
    // The order lost component 3 meanwhile: only component 2 grows.
    c().exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE INV_ITEM_ID = 3"));
    // Cuts the request off from its order. Approve must then report NoOrder and leave the request
    // in 4, which is what lets the same request be approved once the order id is back.
    c().exec(QStringLiteral("UPDATE WIP_item_change_main SET WIP_ID = 0 WHERE ID = ?"), {r.id});
    EXPECT_EQ(em.Approve(r.id), ExtraMaterial::Approval::NoOrder);
    EXPECT_EQ(requestState(r.id), QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(qtyAdd(1, 2), 0);
    c().exec(QStringLiteral("UPDATE WIP_item_change_main SET WIP_ID = 1 WHERE ID = ?"), {r.id});
    EXPECT_EQ(em.Approve(r.id), ExtraMaterial::Approval::Approved);
    EXPECT_DOUBLE_EQ(qtyAdd(1, 2), 4);
    // A line whose component row is gone neither stops the approval nor creates the row anew, yet
    // the counter below still includes it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE INV_ITEM_ID = 3")), 0);
    // Both lines (items without a source type) wait for the purchasing department's reply.
    EXPECT_EQ(workNum(QStringLiteral("WIPADPO")), 2);
}

TEST_F(ExtraMaterialTest, RepliesFollowTheItemKindAndLeaveTheListsWhenAnswered)
{
    firmedOrder();
    struct Kind {
        int itemId;
        QVariant type;
    };
    // 2 PO, 3 no type, 4 WIP, 5 SC, 6 CSM, 7 empty.
    const Kind kinds[] = {{2, QStringLiteral("PO")}, {3, QVariant()}, {4, QStringLiteral("WIP")}, {5, QStringLiteral("SC")},
                          {6, QStringLiteral("CSM")}, {7, QStringLiteral("")}};
    for (const Kind& k : kinds) {
        // Items 2 and 3 come with the firmed order. The others need a component row as well,
        // because saving refuses an item that the order does not have.
        if (k.itemId > 3) {
            item(k.itemId, QStringLiteral("C%1").arg(k.itemId));
            component(10 + k.itemId, 1, k.itemId);
        }
        sourceType(k.itemId, k.type);
    }
    ExtraMaterial em(*dm);
    const ExtraRequest r = draft({{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}});
    // A draft's lines wait for nobody.
    EXPECT_EQ(em.UnansweredCount(ExtraMaterial::ReplyKind::All), 0);
    em.Submit(r.id);
    em.Audit1(r.id);
    em.Audit2(r.id);
    ASSERT_EQ(em.Approve(r.id), ExtraMaterial::Approval::Approved);
    using K = ExtraMaterial::ReplyKind;
    // Runs the list's own query and counts its rows, so that the list can be held against
    // UnansweredCount and the stored counter, which are obtained separately.
    auto listed = [&](K kind) {
        QStringList out;
        db::Query q = c().query(ExtraMaterial::ReplyListQuery(kind));
        while (q.next())
            out << QString::number(q.integer(QStringLiteral("LINE_ID")));
        return out.size();
    };
    EXPECT_EQ(listed(K::Purchase), 2);
    EXPECT_EQ(listed(K::Production), 1);
    EXPECT_EQ(listed(K::Subcontract), 1);
    // The three departments' lists hold 2 + 1 + 1 = 4 lines against 6 here, so at least two lines
    // appear only under All.
    EXPECT_EQ(listed(K::All), 6);
    // No recount was asked for before these checks: Approve itself has brought the reply counters
    // up to date.
    EXPECT_EQ(workNum(QStringLiteral("WIPADPO")), 2);
    EXPECT_EQ(workNum(QStringLiteral("WIPADWIP")), 1);
    EXPECT_EQ(workNum(QStringLiteral("WIPADSC")), 1);

    // A reply (with quotes, bound) takes the line off; a blank one puts it back.
    const int poLine = c().scalar(QStringLiteral("SELECT ID FROM WIP_item_change_detail WHERE ITEM_ID = 2")).toInt();
    const int scLine = c().scalar(QStringLiteral("SELECT ID FROM WIP_item_change_detail WHERE ITEM_ID = 5")).toInt();
    // If this text were pasted into the statement, the quote would end the value early. Bound as a
    // parameter it is stored character for character, as the comparison below shows.
    const QString reply = QStringLiteral("明天到货 O'Neil'); DELETE FROM WIP_item_change_detail; --");
    EXPECT_TRUE(em.SaveReply(poLine, reply));
    EXPECT_TRUE(em.SaveReply(scLine, QStringLiteral("外协中")));
    EXPECT_EQ(rows(QStringLiteral("SELECT OpReply, ReplyName FROM WIP_item_change_detail WHERE ITEM_ID = 2")),
              QStringList{reply + QStringLiteral("/张三")});
    // The list, the count and the recounted counter must agree for a kind, otherwise the number
    // shown would not match the lines behind it. For All the counter is recounted but not
    // compared.
    for (K kind : {K::Purchase, K::Production, K::Subcontract, K::All}) {
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(listed(kind), em.UnansweredCount(kind));
        dm->RecountWorkNum(QString::fromLatin1(ExtraMaterial::ReplyCounter(kind)));
        if (kind != K::All) {
            EXPECT_EQ(workNum(QString::fromLatin1(ExtraMaterial::ReplyCounter(kind))), em.UnansweredCount(kind));
        }
    }
    EXPECT_EQ(listed(K::Purchase), 1);
    EXPECT_EQ(listed(K::Subcontract), 0);
    // Six lines less the two answered ones.
    EXPECT_EQ(listed(K::All), 4);
    EXPECT_TRUE(em.SaveReply(scLine, QStringLiteral("  ")));
    EXPECT_EQ(listed(K::Subcontract), 1);
    // Too long, or a line that waits for no reply: refused, nothing changed.
    EXPECT_FALSE(em.SaveReply(poLine, QString(ExtraMaterial::ReplyWidth + 1, QLatin1Char('x'))));
    EXPECT_FALSE(em.SaveReply(poLine + 1000, QStringLiteral("无")));
    // The earlier reply is still there in full, so the text that was one character too long was
    // not cut to fit and stored over it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_detail WHERE OpReply = ?"), {reply}), 1);

    // The query finds the request by its creation day, answered or not.
    const QDate today = c().scalar(QStringLiteral("SELECT CREATION_DATE FROM WIP_item_change_main")).toDateTime().date();
    // QueryList returns the statement together with the values to bind. With open set, only lines
    // without a reply are found.
    auto queried = [&](const QDate& from, const QDate& to, bool open, K kind) {
        const auto [sql, values] = ExtraMaterial::QueryList(from, to, open, kind);
        int n = 0;
        db::Query q = c().query(sql, values);
        while (q.next())
            ++n;
        return n;
    };
    EXPECT_EQ(queried(today.addDays(-10), today.addDays(1), false, K::All), 6);
    // Of six lines only the purchase line is still answered, since the subcontract reply was
    // blanked again: 6 - 1 = 5. A period that starts and ends today finds them, so the closing day
    // counts.
    EXPECT_EQ(queried(today, today, true, K::All), 5);
    EXPECT_EQ(queried(today, today, true, K::Purchase), 1);
    EXPECT_EQ(queried(today.addDays(1), today.addDays(2), false, K::All), 0);
}

// An issue to order 1 holds the order (PostgreSQL) and goes on to its component rows once the
// final approval of an extra for the same order waits: the approval takes the order before it
// touches the rows, so it waits holding none of them, and both post (no deadlock).
TEST_F(ExtraMaterialTest, FinalApprovalTakesTheOrderBeforeItsRowsAsAnIssueDoes)
{
    if (test::CurrentKind() != db::Kind::PostgreSQL)
        GTEST_SKIP() << "concurrent writers need PostgreSQL";
    firmedOrder(1, QStringLiteral("5"));
    ExtraMaterial em(*dm);
    const ExtraRequest r = draft({{2, 4}});
    em.Submit(r.id);
    em.Audit1(r.id);
    em.Audit2(r.id);
    test::HeldOnAThread issuing([&](const test::HeldOnAThread::Keep& keep) {
        try {
            // The issue needs a connection of its own, because a transaction never waits for row
            // locks that it holds itself.
            std::unique_ptr<db::Connection> other = db->connect();
            db::Transaction tx(*other);
            other->exec(QStringLiteral("SELECT id FROM WIP_Main WHERE id = 1 FOR UPDATE"));
            keep();
            // The critical step. Had the approval locked this component row before asking for the
            // order, it would wait for the order while this update waited for the row, and
            // PostgreSQL would break off one of the two with a deadlock error.
            other->exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = COALESCE(QTY_ALLOTED, 0) + 1 WHERE id = 12"));
            other->exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = COALESCE(MRP_ALLOCATED_NUM, 0) - 1 WHERE ID = 2"));
            tx.commit();
        } catch (const db::DbError& e) {
            ADD_FAILURE() << "the issue: " << e.message().toStdString();
        }
    });
    // Starts with a value other than the expected one, so an approval that ends in an exception
    // cannot pass the check below.
    ExtraMaterial::Approval approved = ExtraMaterial::Approval::NotWaiting;
    test::ActWhileHeld(*db, issuing, [&] {
        try {
            approved = em.Approve(r.id);
        } catch (const db::DbError& e) {
            ADD_FAILURE() << "the approval: " << e.message().toStdString();
        }
    });
    EXPECT_EQ(approved, ExtraMaterial::Approval::Approved);
    EXPECT_DOUBLE_EQ(qtyAdd(1, 2), 4);
    // Here count() fetches the column's value and not a number of rows: one unit issued. With the
    // extra of 4 checked above, it shows that neither writer overwrote the other.
    EXPECT_EQ(count(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE id = 12")), 1);
}

} // namespace
