// The return entry's data object on both databases: making a return from an order, submitting
// and cancelling the ticked returns the operator sees, zeroing, the order and item searches and
// the deliveries of an order.
#include "ReturnFixture.h"
#include "platform/db/Query.h"
#include "sales/returns/SoReturnNames.h"

using namespace tarn;
using sales::TSoReturnDocs;

namespace {

// Drives TSoReturnDocs through docs: MakeReturn copies an order's returnable lines into a new
// return and makes it the current one, which key(), header(), lines() and SetTicked() then work
// on. SubmitTicked and CancelTicked work on every ticked return in the operator's list instead,
// whichever is current. Results are read back with SQL, and some states are also set with SQL to
// reach cases the object would not produce itself. shown() hands over the messages since its last
// call, so a bare call to it drops earlier ones before a check.
class ReturnEntry : public test::ReturnTest {};

TEST_F(ReturnEntry, MakesAReturnWithALineForEachReturnableOrderLine)
{
    TARN_REQUIRE_DB();
    // Returnable: 5 - 1 - 1 = 3; fully returned; never shipped.
    order(1, {{11, 1, 5, 1, 1, 10}, {12, 2, 2, 0, 2, 7}, {13, 2, 0, 0, 0, 7}});
    ASSERT_EQ(docs->MakeReturn(1), TSoReturnDocs::Made::Done);
    const QVariant id = docs->key();
    ASSERT_TRUE(id.isValid());
    EXPECT_EQ(docs->header().value(0, QStringLiteral("SOURCE_ORDER_CODE")).toString(), QStringLiteral("SO1"));

    // rows() joins the columns of a record with "/", so each expected string is one whole record.
    // The return starts at NEW, unticked, under operator 7 and department D2.
    EXPECT_EQ(rows(QStringLiteral("SELECT SOURCE_HEADER_ID, Transaction_type, OPERATE_TYPE, CUSTOMER_CODE, CUSTOMER_NAME, "
                                  "CUSTOMER_ID, CURRENT_STATE, CREATED_BY, opState, EditDept FROM OM_So_QUIT_Headers")),
              QStringList{QStringLiteral("1/I/SO/C01/华东机电/1/NEW/7/N/D2")});
    // The document name and the four instructions start from message texts, in the order of the
    // columns selected below.
    const QStringList texts{msg("frmOrderR_New", "MSG04"), msg("frmOrderR_New", "MSG05"), msg("frmOrderR_New", "MSG06"),
                            msg("frmOrderR_New", "MSG07"), msg("frmOrderR_New", "MSG08")};
    EXPECT_EQ(rows(QStringLiteral("SELECT OPERATE_DOC_NAME, COMMENT_TO_INV, COMMENT_TO_DEGREE, COMMENT_TO_WKSP, "
                                  "COMMENT_TO_SCRAP FROM OM_So_QUIT_Headers")),
              QStringList{texts.join(QLatin1Char('/'))});
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT QUIT_CODE FROM OM_So_QUIT_Headers")).toString().startsWith(QStringLiteral("SR")));
    // Item columns only when not blank: the drawing number of P-100 is blanks.
    EXPECT_EQ(rows(QStringLiteral("SELECT SOURCE_LINE_ID, INV_ITEM_CODE, SPECIFICATION, COALESCE(MAP_NO, '-'), ItemCode_Scrap, "
                                  "UNIT_CODE, ORDER_SHIPPED_QUANTITY, BACK_QUANTITY_NEED, Money_Of_quit, BACK_QUANTITY_ACT "
                                  "FROM OM_So_QUIT_Lines")),
              QStringList{QStringLiteral("11/P-100/φ40/-/S-100/个/3/3/30/0")});
}

// A return blocks its order in every state tried from entry to approved; only one at "6" lets a
// new one be made. Each refusal has its own outcome and message, and leaves no new header behind.
TEST_F(ReturnEntry, RefusesOrdersWithNothingShippedOrAReturnInProgress)
{
    TARN_REQUIRE_DB();
    struct Case {
        const char* name;
        QVariant order;
        QString openState;   // a return of the order already there (empty: none)
        TSoReturnDocs::Made made;
        const char* message;  // key of frmOrderR_New, or none
    };
    const Case cases[] = {
        {"no order", QVariant(), {}, TSoReturnDocs::Made::NoOrder, "MSG01"},
        {"shipped all cancelled", 2, {}, TSoReturnDocs::Made::NothingShipped, "MSG02"},
        {"return in entry", 1, QStringLiteral("NEW"), TSoReturnDocs::Made::InProgress, "MSG03"},
        {"return in audit", 1, QStringLiteral("2"), TSoReturnDocs::Made::InProgress, "MSG03"},
        {"return in approval", 1, QStringLiteral("3"), TSoReturnDocs::Made::InProgress, "MSG03"},
        {"return approved", 1, QStringLiteral("4"), TSoReturnDocs::Made::InProgress, "MSG03"},
        {"return disposed of", 1, QStringLiteral("6"), TSoReturnDocs::Made::Done, nullptr},
    };
    order(1, {{11, 1, 5}});
    // Shipped 2 and cancelled 2 leaves nothing to return, although the line was shipped.
    order(2, {{21, 1, 2, 2}});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM OM_So_QUIT_Lines"));
        c().exec(QStringLiteral("DELETE FROM OM_So_QUIT_Headers"));
        if (!k.openState.isEmpty())
            returnOf(900, 1, k.openState);
        // Drops the messages so far, so that the check below sees only those of MakeReturn.
        shown();
        EXPECT_EQ(docs->MakeReturn(k.order), k.made);
        EXPECT_EQ(shown(), k.message ? QStringList{msg("frmOrderR_New", k.message)} : QStringList{});
        // Gives 0 without an earlier return, 1 when one blocks the order and 2 when one at "6"
        // lets another be made. The 0 holds because both cases without an earlier return are
        // refusals; a successful case of that kind would need another formula.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_QUIT_Headers")), k.openState.isEmpty() ? 0 : 1 + (k.message ? 0 : 1));
    }
}

// The two returns ask for 5 and 4 by default, which is all that may come back. Raising the second
// to 5 is the one unit too many.
TEST_F(ReturnEntry, SubmitsUpToTheReturnableQuantityAndRefusesOneUnitMore)
{
    TARN_REQUIRE_DB();
    order(1, {{11, 1, 5}});
    order(2, {{21, 2, 4}});
    ASSERT_EQ(docs->MakeReturn(1), TSoReturnDocs::Made::Done);
    const int first = docs->key().toInt();
    // Ticks the current return, so it has to come before the next MakeReturn, which makes another
    // one current.
    docs->SetTicked(true);
    ASSERT_EQ(docs->MakeReturn(2), TSoReturnDocs::Made::Done);
    const int second = docs->key().toInt();
    docs->SetTicked(true);

    // One unit more on one ticked return refuses the whole submit.
    c().exec(QStringLiteral("UPDATE OM_So_QUIT_Lines SET BACK_QUANTITY_NEED = 5 WHERE HEADER_ID = ?"), {second});
    shown();
    EXPECT_EQ(docs->SubmitTicked(), TSoReturnDocs::Outcome::Refused);
    EXPECT_EQ(shown(), QStringList{msg("frmOrderR_New", "MSG17")});
    // The first return is within its limit and still stays in entry: a submit moves all the ticked
    // returns or none of them, and the audit's work count is not touched.
    EXPECT_EQ(QStringList({returnState(first), returnState(second)}), QStringList({"NEW", "NEW"}));
    EXPECT_EQ(work("OMRAUDIT"), 0);

    // Exactly the returnable quantity submits: both go to audit unticked.
    c().exec(QStringLiteral("UPDATE OM_So_QUIT_Lines SET BACK_QUANTITY_NEED = 4 WHERE HEADER_ID = ?"), {second});
    EXPECT_EQ(docs->SubmitTicked(), TSoReturnDocs::Outcome::Done);
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_EQ(QStringList({returnState(first), returnState(second)}), QStringList({"2", "2"}));
    EXPECT_EQ(QStringList({returnTick(first), returnTick(second)}), QStringList({"N", "N"}));
    EXPECT_EQ(work("OMRAUDIT"), 2);
    // The list holds returns in entry only, so submitted ones drop out of it.
    EXPECT_TRUE(docs->documentKeys().isEmpty());
}

// A submit first removes lines that ask for nothing and then returns left without lines. With both
// lines at 0 the ticked return itself goes, so nothing ticked is left to submit.
TEST_F(ReturnEntry, ZeroingAllAndSubmittingDeletesTheReturn)
{
    TARN_REQUIRE_DB();
    order(1, {{11, 1, 5}, {12, 2, 3}});
    ASSERT_EQ(docs->MakeReturn(1), TSoReturnDocs::Made::Done);
    docs->SetTicked(true);
    ASSERT_TRUE(docs->ZeroAll());
    // The money is set to 0 together with the quantity, in the stored lines and not just in
    // memory.
    EXPECT_EQ(rows(QStringLiteral("SELECT BACK_QUANTITY_NEED, Money_Of_quit FROM OM_So_QUIT_Lines ORDER BY ID")),
              (QStringList{QStringLiteral("0/0"), QStringLiteral("0/0")}));
    shown();
    // The outcome is NothingTicked although a return was ticked before the call, because the tick
    // went with the deleted return.
    EXPECT_EQ(docs->SubmitTicked(), TSoReturnDocs::Outcome::NothingTicked);
    EXPECT_EQ(shown(), QStringList{msg("frmOrderR_New", "MSG11")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_QUIT_Headers")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_QUIT_Lines")), 0);
}

// Return 50 belongs to operator 8, while 60 and 70 belong to operator 7, whose docs does the work.
// It holds both a line that a submit would remove and a line that would refuse it, so any reach
// beyond the operator's own list would show.
TEST_F(ReturnEntry, SubmitAndCancelKeepToTheTickedReturnsTheOperatorSees)
{
    TARN_REQUIRE_DB();
    order(1, {{11, 1, 5}});
    // Operator 8's ticked return, one of whose lines asks nothing and one too much: operator 7
    // neither moves, purges nor is refused by it.
    returnOf(50, 1, QStringLiteral("NEW"), QStringLiteral("Y"), 8, 0, 1);
    c().exec(QStringLiteral("INSERT INTO OM_So_QUIT_Lines (ID, HEADER_ID, ORDER_SHIPPED_QUANTITY, BACK_QUANTITY_NEED) "
                            "VALUES (501, 50, 1, 9)"));
    returnOf(60, 1, QStringLiteral("NEW"), QStringLiteral("Y"), 7, 1, 1);
    returnOf(70, 1, QStringLiteral("NEW"), QStringLiteral("N"), 7, 1, 1);
    // The list goes by operator and state, not by tick: the unticked 70 is in it.
    EXPECT_EQ(docs->documentKeys(), (QVariantList{60, 70}));

    EXPECT_EQ(docs->SubmitTicked(), TSoReturnDocs::Outcome::Done);
    EXPECT_EQ(QStringList({returnState(50), returnState(60), returnState(70)}), QStringList({"NEW", "2", "NEW"}));
    // Both lines of return 50 are still there, including the one that asks for 0.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_QUIT_Lines WHERE HEADER_ID = 50")), 2);

    c().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET opState = 'Y' WHERE ID = 70"));
    EXPECT_EQ(docs->CancelTicked(), TSoReturnDocs::Outcome::Done);
    // Return 60 is past entry by now, so the cancel takes 70 alone, together with its lines.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM OM_So_QUIT_Headers ORDER BY ID")), (QStringList{"50", "60"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_QUIT_Lines WHERE HEADER_ID = 70")), 0);

    // With the advanced right every operator's returns are the list.
    dm->GlobalParams().SetCanAdd(true);
    // Made anew after the change of right, so that the list is read under the new right.
    remake();
    // Of the three only 50 is still in entry: 60 went to audit and 70 was deleted. Its line asking
    // for 9 of 1 now refuses the submit it had no part in before.
    EXPECT_EQ(docs->documentKeys(), (QVariantList{50}));
    shown();
    EXPECT_EQ(docs->SubmitTicked(), TSoReturnDocs::Outcome::Refused);
    EXPECT_EQ(shown(), QStringList{msg("frmOrderR_New", "MSG17")});
}

// Two returns get two codes. Cancelling the older one frees its order but not its code, and
// cancelling the newest one frees both.
TEST_F(ReturnEntry, CancelGivesBackTheCodeOfTheLatestCancelledReturnOnly)
{
    TARN_REQUIRE_DB();
    order(1, {{11, 1, 5}});
    order(2, {{21, 1, 5}});
    shown();
    // An empty list gives NoReturn with its own message, which is not the same as a list with
    // nothing ticked.
    EXPECT_EQ(docs->CancelTicked(), TSoReturnDocs::Outcome::NoReturn);
    EXPECT_EQ(shown(), QStringList{msg("frmOrderR_New", "MSG12")});

    ASSERT_EQ(docs->MakeReturn(1), TSoReturnDocs::Made::Done);
    // Read straight after MakeReturn, while the new return is the current one; the next call
    // replaces it.
    const QString firstCode = docs->header().value(0, QStringLiteral("QUIT_CODE")).toString();
    ASSERT_EQ(docs->MakeReturn(2), TSoReturnDocs::Made::Done);
    const QString secondCode = docs->header().value(0, QStringLiteral("QUIT_CODE")).toString();
    ASSERT_NE(firstCode, secondCode);

    // Nothing ticked: nothing goes.
    EXPECT_EQ(docs->CancelTicked(), TSoReturnDocs::Outcome::NothingTicked);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_QUIT_Headers")), 2);

    // The first one cancelled: its code is not the last issued and stays used.
    c().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET opState = 'Y' WHERE QUIT_CODE = ?"), {firstCode});
    EXPECT_EQ(docs->CancelTicked(), TSoReturnDocs::Outcome::Done);
    // Order 1 can have a return again only because its first one was cancelled; otherwise this
    // would be InProgress.
    ASSERT_EQ(docs->MakeReturn(1), TSoReturnDocs::Made::Done);
    const QString third = docs->header().value(0, QStringLiteral("QUIT_CODE")).toString();
    EXPECT_NE(third, firstCode);
    // The latest cancelled: its code is issued again.
    c().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET opState = 'Y' WHERE QUIT_CODE = ?"), {third});
    EXPECT_EQ(docs->CancelTicked(), TSoReturnDocs::Outcome::Done);
    ASSERT_EQ(docs->MakeReturn(1), TSoReturnDocs::Made::Done);
    EXPECT_EQ(docs->header().value(0, QStringLiteral("QUIT_CODE")).toString(), third);
}

// Orders 1 and 2 sit on the edges of the range, at 00:00 on the first day and 23:30 on the last.
// Each of the others misses one condition: 3 is still at REEDIT, 4 belongs to operator 8 and 5 is
// one minute before the first day.
TEST_F(ReturnEntry, OrderSearchBindsTheTextAndKeepsToTheTitleColumnsAndTheDays)
{
    TARN_REQUIRE_DB();
    order(1, {{11, 1, 5}}, 7, QStringLiteral("5"), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    order(2, {{21, 1, 5}}, 7, QStringLiteral("6"), QDateTime(QDate(2024, 5, 20), QTime(23, 30)));
    order(3, {{31, 1, 5}}, 7, QStringLiteral("REEDIT"), QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    order(4, {{41, 1, 5}}, 8, QStringLiteral("5"), QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    order(5, {{51, 1, 5}}, 7, QStringLiteral("5"), QDateTime(QDate(2024, 4, 30), QTime(23, 59)));
    // Stores O'B-7. A quote inside the searched text would break the statement if the text were
    // not bound as a value.
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET PURCHASE_ORDER_CODE = 'O''B-7' WHERE ID = 2"));
    // Appends its own ORDER BY, so the statement has to come back without one.
    auto found = [&](const QString& column, const QString& text) {
        QString select;
        QVariantList values;
        docs->OrdersStatement(QDate(2024, 5, 1), QDate(2024, 5, 20), column, text, &select, &values);
        QStringList ids;
        db::Query q = c().query(select + QStringLiteral(" ORDER BY ID"), values);
        while (q.next())
            ids << q.value(QStringLiteral("ID")).toString();
        return ids;
    };
    // Every day from the first to the last (whole), past entry, the operator's own.
    EXPECT_EQ(found(QStringLiteral("ORDER_CODE"), QStringLiteral("  ")), (QStringList{"1", "2"}));
    // Part of the text is enough, and the case does not matter: o'b finds O'B-7.
    EXPECT_EQ(found(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("o'b")), QStringList{"2"});
    // The same text finds nothing under ORDER_CODE, so the search looks only in the column asked
    // for.
    EXPECT_EQ(found(QStringLiteral("ORDER_CODE"), QStringLiteral("O'B")), QStringList{});
    // A column outside the title map searches the order code.
    EXPECT_EQ(found(QStringLiteral("ID) OR (1=1"), QStringLiteral("SO2")), QStringList{"2"});
    dm->GlobalParams().SetCanAdd(true);
    remake();
    // The advanced right adds operator 8's order 4. Orders 3 and 5 stay out, as the state and the
    // days still apply.
    EXPECT_EQ(found(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("华东")), (QStringList{"1", "2", "4"}));

    // The column name is matched without regard to case, and one outside the map falls back to
    // ORDER_CODE.
    EXPECT_EQ(TSoReturnDocs::OrderSearchColumnOf(QStringLiteral("customer_code")).label, QStringLiteral("MSG14"));
    EXPECT_EQ(TSoReturnDocs::OrderSearchColumnOf(QStringLiteral("DATE_ORDERED")).column, QStringLiteral("ORDER_CODE"));
}

TEST_F(ReturnEntry, ItemSearchAndDeliveriesOfAnOrder)
{
    TARN_REQUIRE_DB();
    order(1, {{11, 1, 5}});
    order(2, {{21, 2, 5}, {22, 1, 1}});
    shown();
    // A blank text is not searched at all: the result is null and the user gets a message.
    EXPECT_TRUE(docs->FindItemOrder({1, 2}, QStringLiteral("  ")).isNull());
    EXPECT_EQ(shown(), QStringList{msg("frmOrderR_New", "MSG18")});
    // Both orders hold P-100, and 2 is found because it comes first in the list given. The search
    // follows the caller's order, not the IDs.
    EXPECT_EQ(docs->FindItemOrder({2, 1}, QStringLiteral("p-100")), QVariant(2));
    EXPECT_EQ(docs->FindItemOrder({1, 2}, QStringLiteral("P-200")), QVariant(2));
    // Order 2 has the item but is not in the list, so it is not found.
    EXPECT_TRUE(docs->FindItemOrder({1}, QStringLiteral("P-200")).isNull());

    // Two stock-outs of order 2; the first ships line 21 from two lots.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, INV_DOC_CODE, "
                            "SOURCE_HEADER_ID, CUR_STATE) VALUES (101, 'O', 'SO', 'OUT1', 2, '3'), "
                            "(102, 'O', 'SO', 'OUT2', 2, '3'), (103, 'I', 'SO', 'IN1', 2, '3')"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (ID, doc_ID, SOURCE_LINE_ID, ITEM_CODE, "
                            "SOURCE_LINE_QTY, Trans_QUANTITY) VALUES (1, 101, 21, 'P-200', 10, 2), (2, 101, 21, 'P-200', 10, 1.5), "
                            "(3, 101, 22, 'P-100', 10, 1), (4, 102, 21, 'P-200', 10, 1.5), (5, 103, 21, 'P-200', 10, 9)"));
    const db::DataSet d = docs->Deliveries(2);
    QStringList got;
    for (int row = 0; row < d.rowCount(); ++row)
        got << QStringLiteral("%1/%2/%3").arg(d.value(row, QStringLiteral("INV_DOC_CODE")).toString(),
                                              d.value(row, QStringLiteral("ITEM_CODE")).toString(),
                                              d.value(row, QStringLiteral("QTY_NEEDED")).toString());
    EXPECT_EQ(got, (QStringList{"OUT1/P-200/3.5", "OUT1/P-100/1", "OUT2/P-200/1.5"}));
}

// The price is 12.5, so asking for 2 has to store 2 x 12.5 = 25 as the money.
TEST_F(ReturnEntry, MoneyFollowsTheAskedQuantityAndNegativeAsksAreRefused)
{
    TARN_REQUIRE_DB();
    order(1, {{11, 1, 5, 0, 0, 12.5}});
    ASSERT_EQ(docs->MakeReturn(1), TSoReturnDocs::Made::Done);
    docs->lines().setValue(0, QStringLiteral("BACK_QUANTITY_NEED"), 2.0);
    // validate() returns the text of the problem, so an empty string means the lines may be saved.
    EXPECT_TRUE(docs->validate().isEmpty());
    docs->save();
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT Money_Of_quit FROM OM_So_QUIT_Lines")).toDouble(), 25.0);

    docs->lines().setValue(0, QStringLiteral("BACK_QUANTITY_NEED"), -1.0);
    // The text starts with the item code, which tells the user which line is wrong.
    EXPECT_TRUE(docs->validate().startsWith(QStringLiteral("P-100")));

    // The title is put together from two message texts with the order code and the day between and
    // after them.
    EXPECT_EQ(docs->ExportTitle(), msg("frmOrderR_New", "MSG09") + QStringLiteral("SO1") + msg("frmOrderR_New", "MSG10")
                                       + QStringLiteral("2024-05-20"));
}

// Return 60 is in entry and ticked, so with the right it could be submitted or cancelled.
TEST_F(ReturnEntry, NothingIsWrittenWithoutTheEditRight)
{
    TARN_REQUIRE_DB();
    order(1, {{11, 1, 5}});
    returnOf(60, 1, QStringLiteral("NEW"), QStringLiteral("Y"));
    dm->GlobalParams().SetCanEdit(false);
    remake();
    // Refused and not InProgress, although order 1 has an open return: the right is checked before
    // the order.
    EXPECT_EQ(docs->MakeReturn(1), TSoReturnDocs::Made::Refused);
    EXPECT_EQ(docs->SubmitTicked(), TSoReturnDocs::Outcome::Refused);
    EXPECT_EQ(docs->CancelTicked(), TSoReturnDocs::Outcome::Refused);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, CURRENT_STATE FROM OM_So_QUIT_Headers")), QStringList{"60/NEW"});
}

} // namespace
