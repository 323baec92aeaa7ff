// The follow-up data objects on both databases: the colour rules, the list statements with
// their bound filters, the fixed updates (server time, cleared replies) and "批量更新".
#include "MonitorFixture.h"
#include "planning/monitor/FollowUpCodes.h"
#include "planning/monitor/FollowUpColours.h"
#include "planning/monitor/FollowUpData.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

using namespace tarn;
using namespace tarn::planning;

namespace {

// These tests build the search and edit objects directly, without a form, and check them against
// rows stored by the fixture.
class FollowUpDataTest : public test::MonitorTest {
protected:
    // Wraps the statement as a subquery and sorts by ID, so a test checks which rows are found and
    // not their order. The select must offer a column named ID.
    QStringList keysOf(const FollowUpStatement& s)
    {
        return rows(QStringLiteral("SELECT ID FROM (%1) q ORDER BY ID").arg(s.select), s.values);
    }
};

// One cell of the order list: how far off the due date is, which column is painted and which code
// is set.
struct ColourCase {
    const char* name;
    int hoursAhead;
    const char* field;
    const char* code;
    // A default QColor is invalid and means that the cell keeps its normal colour.
    QColor expected;
};

// Each group of columns has its own number of hours before the customer date at which it is
// coloured. Item, date and customer cells turn red; the urgency and its comment turn blue, and
// only when a code is set.
TEST(FollowUpColours, OrderLinesByHoursBeforeTheCustomerDate)
{
    // A fixed time, so that the hours of each case are exact: 10 hours ahead is 19:00 on the same
    // day.
    const QDateTime session(QDate(2026, 3, 2), QTime(9, 0));
    const DueHours defaults;
    // The cases lie on both sides of each limit. At 10 hours the item is red but the customer is
    // not; at 30 the item is out and the date still red; at 60 a set urgency is blue, and at 100
    // nothing is. An urgency of one blank counts as not set.
    const ColourCase cases[] = {
        {"10 h: date red", 10, "REQUESTED_DATE_CUR", "", Qt::red},
        {"10 h: item code red", 10, "INV_ITEM_CODE", "", Qt::red},
        {"10 h: item name red", 10, "INV_ITEM_NAME", "", Qt::red},
        {"10 h: customer not (8 h)", 10, "CUSTOMER_CODE", "", QColor()},
        {"5 h: customer red", 5, "CUSTOMER_CODE", "", Qt::red},
        {"30 h: item not", 30, "INV_ITEM_CODE", "", QColor()},
        {"30 h: date red", 30, "REQUESTED_DATE_CUR", "", Qt::red},
        {"100 h: date not", 100, "REQUESTED_DATE_CUR", "", QColor()},
        {"100 h: set urgency not blue", 100, "SOMoniType", "2", QColor()},
        {"60 h: set urgency blue", 60, "SOMoniType", "2", Qt::blue},
        {"60 h: its comment blue", 60, "SOMoniComment", "2", Qt::blue},
        {"60 h: blank urgency none", 60, "SOMoniType", " ", QColor()},
        {"other column none", 1, "ORDER_CODE", "2", QColor()},
    };
    for (const ColourCase& k : cases)
        EXPECT_EQ(OrderLineColour(QString::fromLatin1(k.field), session.addSecs(k.hoursAhead * 3600), session,
                                  QStringLiteral("SOMoniType"), QStringLiteral("SOMoniComment"), QString::fromLatin1(k.code),
                                  defaults),
                  k.expected)
            << k.name;
    // The planning form's blue pair is its own reply.
    EXPECT_EQ(OrderLineColour(QStringLiteral("PlanMoniType"), session.addSecs(3600), session, QStringLiteral("PlanMoniType"),
                              QStringLiteral("PlanMoniComment"), QStringLiteral("4"), defaults),
              QColor(Qt::blue));
    // Same date and code as above, but SOMoniType is not in the pair passed in, so it gets no
    // colour: the caller decides which two columns can turn blue.
    EXPECT_EQ(OrderLineColour(QStringLiteral("SOMoniType"), session.addSecs(3600), session, QStringLiteral("PlanMoniType"),
                              QStringLiteral("PlanMoniComment"), QStringLiteral("4"), defaults),
              QColor());
    // A line without a date has no colour.
    EXPECT_EQ(OrderLineColour(QStringLiteral("REQUESTED_DATE_CUR"), {}, session, QStringLiteral("SOMoniType"),
                              QStringLiteral("SOMoniComment"), {}, defaults),
              QColor());
}

// Supply lines are red when late and blue once a reply code is set. Operations know only the red,
// and return lines go by their handling code without any date.
TEST(FollowUpColours, LateSupplyReturnsAndOperations)
{
    const QDateTime session(QDate(2026, 3, 2), QTime(9, 0));
    const QDateTime yesterday(QDate(2026, 3, 1), QTime(16, 0));
    EXPECT_EQ(LateSupplyColour(yesterday, session, {}), QColor(Qt::red));
    EXPECT_EQ(LateSupplyColour(yesterday, session, QStringLiteral("8")), QColor(Qt::blue));
    // Midnight today is nine hours before the session time, yet the line is not late: whole days
    // are compared, so a line turns late on the day after its date.
    EXPECT_EQ(LateSupplyColour(QDateTime(QDate(2026, 3, 2), QTime(0, 0)), session, {}), QColor());   // due today
    EXPECT_EQ(LateSupplyColour({}, session, {}), QColor());
    EXPECT_EQ(LateOperationColour(yesterday, session), QColor(Qt::red));
    EXPECT_EQ(LateOperationColour(session.addDays(1), session), QColor());
    // A return nobody has handled is red; a code such as 4 takes the colour away.
    EXPECT_EQ(ReturnLineColour({}), QColor(Qt::red));
    EXPECT_EQ(ReturnLineColour(QStringLiteral("4")), QColor());
}

// The boxes show code and name joined by two underscores, and the filters need the code alone.
TEST(FollowUpCodes, ChoicesAndCodeTexts)
{
    EXPECT_EQ(CodeOfChoice(QStringLiteral("C01__客户甲")), QStringLiteral("C01"));
    // Without the separator the whole text is the code, so a typed code works like a chosen one.
    EXPECT_EQ(CodeOfChoice(QStringLiteral("C01")), QStringLiteral("C01"));
    EXPECT_EQ(CodeOfChoice(QStringLiteral("")), QString());
    // The subcontract list has one reply more than the purchase list, at its end.
    EXPECT_EQ(SubcontractReplyCodes().size(), PurchaseReplyCodes().size() + 1);
    EXPECT_EQ(SubcontractReplyCodes().last().second, QStringLiteral("待领料"));
    // The flag changes the wording of the entry; both lists have it at the same place.
    EXPECT_EQ(CustomerClassCodes(true).at(1).second, QStringLiteral("比较重要客户"));
    EXPECT_EQ(CustomerClassCodes(false).at(1).second, QStringLiteral("较重要客户"));
}

// Each stored line other than 11 breaks one condition of the default search, so an extra id in a
// result points at the condition that failed.
TEST_F(FollowUpDataTest, SalesLinesOfApprovedOrdersOpenAndDueByTheCutOff)
{
    TARN_REQUIRE_DB();
    const QDate cutoff = now.date().addDays(5);
    customer(1, QStringLiteral("C01"), QStringLiteral("A"));
    customer(2, QStringLiteral("C02"), QStringLiteral("B"));
    order(1, QStringLiteral("C01"), QStringLiteral("4"), 1, QStringLiteral("Cust-PO-77"));
    // Type 10 makes this a forecast, and its purchase order text holds a quote and both LIKE
    // wildcards for the searches below.
    order(2, QStringLiteral("C02"), QStringLiteral("5"), 10, QStringLiteral("po'9_%"));
    order(3, QStringLiteral("C01"), QStringLiteral("3"));                     // not approved
    order(4, QStringLiteral("NOBODY"));                                       // no such customer
    line(11, 1, QDateTime(cutoff, QTime(23, 59)));                            // due on the cut-off day
    line(12, 1, QDateTime(cutoff.addDays(1), QTime(0, 0)));                   // after it
    line(13, 1, now, 10, 10);                                                 // shipped in full
    line(21, 2, now);                                                         // a forecast
    line(31, 3, now);
    line(41, 4, now);

    // The same object serves all the searches, and its filters combine. That is why each one is
    // cleared before the next is set: customer C02 together with class A would find nothing.
    SalesLineSearch s;
    s.cutoff = cutoff;
    // Out are 12 by date, 13 by quantity, 21 as a forecast, 31 by its order's state 3 and 41
    // because its customer has no record.
    EXPECT_EQ(keysOf(s.statement(c().dialect())), QStringList({"11"}));
    s.onlyOrders = false;
    EXPECT_EQ(keysOf(s.statement(c().dialect())), QStringList({"11", "21"}));
    // The whole text of the choice is passed; the search cuts it down to C02 itself.
    s.customer = QStringLiteral("C02__客户C02");
    EXPECT_EQ(keysOf(s.statement(c().dialect())), QStringList({"21"}));
    s.customer.clear();
    s.customerClass = QStringLiteral("A");
    EXPECT_EQ(keysOf(s.statement(c().dialect())), QStringList({"11"}));
    s.customerClass.clear();
    // The customer's order number: any case, quotes and wildcards taken literally.
    s.customerPo = QStringLiteral("cust-po");
    EXPECT_EQ(keysOf(s.statement(c().dialect())), QStringList({"11"}));
    s.customerPo = QStringLiteral("'9_%");
    EXPECT_EQ(keysOf(s.statement(c().dialect())), QStringList({"21"}));
    // As a pattern this would find order 2, since any text may follow the 9. Taken literally it
    // finds nothing, because that order has an underscore between the 9 and the percent sign.
    s.customerPo = QStringLiteral("9%");
    EXPECT_TRUE(keysOf(s.statement(c().dialect())).isEmpty());

    // The choices come from the orders: NOBODY is offered without a customer record, and C01
    // appears once for its two orders.
    EXPECT_EQ(SalesCustomers(c()), QStringList({"C01__客户C01", "C02__客户C02", "NOBODY__客户NOBODY"}));
}

// A requested day an older version left as none, or (SQLite) kept as a text that names none, is
// overdue on no day: the list and the work-list counter leave the line out, and the monitor has
// the kept text named to say it.
TEST_F(FollowUpDataTest, ALineWhoseDayIsNoneOrAKeptTextIsNotOverdueAndTheTextIsNamed)
{
    TARN_REQUIRE_DB();
    const bool lite = test::CurrentKind() == db::Kind::SQLite;
    customer(1, QStringLiteral("C01"));
    order(1, QStringLiteral("C01"), QStringLiteral("5"));
    // Three days overdue, the only line that the list and the counter may take.
    line(11, 1, now.addDays(-3));
    line(12, 1, {});
    line(13, 1, {});
    if (lite)
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET REQUESTED_DATE_CUR = '12/20' WHERE id = 13"));
    // Leaves exactly one OMSOCTRL entry with a count of 0, so the 1 read at the end can only come
    // from the recount.
    c().exec(QStringLiteral("DELETE FROM Menu WHERE Btn_lab = 'OMSOCTRL'"));
    c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, WORK_NUM) VALUES ('990101', 'x', '99', '990101', "
                            "'OMSOCTRL', 0)"));

    SalesLineSearch s;
    s.cutoff = now.date();
    EXPECT_EQ(keysOf(s.statement(c().dialect())), QStringList({"11"}));
    EXPECT_EQ(s.unreadDays(c()), lite ? QStringList{QStringLiteral("SO1 P-1 \"12/20\"")} : QStringList{});
    dm->RecountWorkNum(QStringLiteral("OMSOCTRL"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = 'OMSOCTRL'")).toInt(), 1);
}

// Every save does up to three things in one row: it writes the column, stamps the time of the
// asking or replying side and, for a request, clears the reply code that answered the previous
// one.
TEST_F(FollowUpDataTest, SavesStampTheServersTimeAndClearTheReplyAsked)
{
    TARN_REQUIRE_DB();
    customer(1, QStringLiteral("C01"));
    order(1, QStringLiteral("C01"));
    line(11, 1, now);
    // An earlier reply from planning, so that the clearing can be seen.
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET PlanMoniType = '4', PlanMoniComment = '等料' WHERE id = 11"));
    // The server's clock is used on both sides of the comparison. The second allowed each way
    // covers a stored time that is coarser than the one read.
    const QDateTime before = c().serverNow().addSecs(-1);

    FollowUpEdits sales = FollowUpEdits::SalesRequest();
    sales.writeValue(c(), 11, QStringLiteral("SOMoniType"), QStringLiteral("2"));
    // Only the reply code is emptied. The comment stays, so the last words of the other side can
    // still be read.
    EXPECT_EQ(rows(QStringLiteral("SELECT SOMoniType, PlanMoniType, PlanMoniComment FROM OM_So_Lines WHERE id = 11")),
              QStringList({"2//等料"}));
    const QDateTime asked = db::ToDateTime(c().scalar(QStringLiteral("SELECT SoAskTime FROM OM_So_Lines WHERE id = 11")));
    EXPECT_GE(asked, before);
    EXPECT_LE(asked, c().serverNow().addSecs(1));

    // Planning's request on supply rows clears the supply side's reply.
    purchase(1, QStringLiteral("V01"));
    purchaseLine(101, 1, now, QVariant(), 10, 11);
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET PoMoniType = '8' WHERE id = 101"));
    workOrder(201, QStringLiteral("5"), now, 11);
    c().exec(QStringLiteral("UPDATE WIP_Main SET MesMoniType = '6' WHERE id = 201"));
    // The kind of supply selects the table and the reply column: PoMoniType for purchase lines,
    // MesMoniType for work orders.
    FollowUpEdits po = FollowUpEdits::PlanRequest(FollowUpEdits::Supply::Purchase);
    FollowUpEdits wip = FollowUpEdits::PlanRequest(FollowUpEdits::Supply::WorkOrder);
    po.writeValue(c(), 101, QStringLiteral("PlanMoniType"), QStringLiteral("2"));
    // A comment alone is a request too: it clears the reply code and stamps PlanAskTime just as
    // the urgency does.
    wip.writeValue(c(), 201, QStringLiteral("PlanMoniComment"), QStringLiteral("快"));
    EXPECT_EQ(rows(QStringLiteral("SELECT PlanMoniType, PoMoniType FROM PO_LINE_ALL WHERE id = 101")), QStringList({"2/"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT PlanMoniComment, MesMoniType FROM WIP_Main WHERE id = 201")), QStringList({"快/"}));
    EXPECT_FALSE(c().scalar(QStringLiteral("SELECT PlanAskTime FROM WIP_Main WHERE id = 201")).isNull());

    // The replies do not touch the request.
    FollowUpEdits reply = FollowUpEdits::PurchaseReply();
    // A reply is written through another object with its own columns and time, PoReplyTime. The 2
    // asked by planning must still be there afterwards.
    reply.writeValue(c(), 101, QStringLiteral("VenFnshPrcnt"), 50);
    reply.writeValue(c(), 101, QStringLiteral("PoMoniType"), QStringLiteral("8"));
    EXPECT_EQ(rows(QStringLiteral("SELECT PlanMoniType, PoMoniType, VenFnshPrcnt FROM PO_LINE_ALL WHERE id = 101")),
              QStringList({"2/8/50"}));
    EXPECT_FALSE(c().scalar(QStringLiteral("SELECT PoReplyTime FROM PO_LINE_ALL WHERE id = 101")).isNull());
}

// Both refusals must come before anything is written, so neither the value nor the time of asking
// may have changed.
TEST_F(FollowUpDataTest, BadInputChangesNothing)
{
    TARN_REQUIRE_DB();
    customer(1, QStringLiteral("C01"));
    order(1, QStringLiteral("C01"));
    line(11, 1, now);
    FollowUpEdits sales = FollowUpEdits::SalesRequest();
    // Only the monitor's own columns, and no text longer than its column.
    EXPECT_THROW(sales.writeValue(c(), 11, QStringLiteral("ORDER_QUANTITY"), 1), db::DbError);
    // 101 characters do not fit the column. The text is refused as a whole and not cut to length.
    EXPECT_THROW(sales.writeValue(c(), 11, QStringLiteral("SOMoniComment"), QString(101, QLatin1Char('x'))), db::ValueTooLong);
    // COALESCE turns NULL into '-', which proves that the comment was never written, not even as
    // an empty text.
    EXPECT_EQ(rows(QStringLiteral("SELECT COALESCE(SOMoniComment, '-'), ORDER_QUANTITY FROM OM_So_Lines")), QStringList({"-/10"}));
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT SoAskTime FROM OM_So_Lines")).isNull());
}

// BatchRequestRefusal looks at the input first and returns a message key, or an empty text when
// the batch may run. writeToRows then writes both columns to every id it is given.
TEST_F(FollowUpDataTest, BatchRequestChecksThenWritesEveryRowOfTheList)
{
    TARN_REQUIRE_DB();
    struct Case {
        bool chosen;
        const char* code;
        const char* text;
        const char* key;
    };
    // Each refused case has one part missing: the choice, the code or the text, where blanks count
    // as no text.
    const Case cases[] = {{false, "2", "x", "MSG01"}, {true, "", "x", "MSG02"}, {true, "2", "  ", "MSG03"}, {true, "2", "x", ""}};
    for (const Case& k : cases)
        EXPECT_EQ(BatchRequestRefusal(k.chosen, QString::fromLatin1(k.code), QString::fromLatin1(k.text)),
                  QString::fromLatin1(k.key));

    workOrder(1, QStringLiteral("5"), now, 11);
    workOrder(2, QStringLiteral("6"), now, 11);
    workOrder(3, QStringLiteral("6"), now, 12);
    // All three rows start with a reply, so the result shows which replies the batch has cleared.
    c().exec(QStringLiteral("UPDATE WIP_Main SET MesMoniType = '6'"));
    FollowUpEdits wip = FollowUpEdits::PlanRequest(FollowUpEdits::Supply::WorkOrder);
    {
        // The caller opens and commits the transaction, so the rows of a batch are kept together
        // or not at all.
        db::Transaction t(c());
        // The return value is the number of rows written, here one for each id.
        EXPECT_EQ(wip.writeToRows(c(), {1, 2}, QStringLiteral("PlanMoniType"), QStringLiteral("4"),
                                  QStringLiteral("PlanMoniComment"), QStringLiteral("下周要")),
                  2);
        t.commit();
    }
    // Order 3 was not in the list and keeps its reply 6 and its empty request.
    EXPECT_EQ(rows(QStringLiteral("SELECT id, COALESCE(PlanMoniType, '-'), COALESCE(PlanMoniComment, '-'), MesMoniType "
                                  "FROM WIP_Main ORDER BY id")),
              QStringList({"1/4/下周要/", "2/4/下周要/", "3/-/-/6"}));
}

// A purchase line is listed while less than the committed quantity has come in, its order has been
// sent and its date is not past the cut-off. The filters then narrow this down.
TEST_F(FollowUpDataTest, SupplyListsShowOpenLinesByTheirOwnFilters)
{
    TARN_REQUIRE_DB();
    // V01 is the beginning of V011, so a filter by part of the code would mix up the two vendors.
    purchase(1, QStringLiteral("V01"));
    purchase(2, QStringLiteral("V011"));
    purchase(3, QStringLiteral("V02"), QStringLiteral("2"));   // not yet sent
    const QDateTime yesterday = now.addDays(-1);
    purchaseLine(11, 1, yesterday, QVariant());                           // nothing received yet
    purchaseLine(12, 1, yesterday, 10.0);                                 // received in full
    purchaseLine(13, 1, yesterday, 4.0, 10, 0, QStringLiteral("m-2x"));
    purchaseLine(21, 2, yesterday, 0.0);
    purchaseLine(31, 3, yesterday, QVariant());
    purchaseLine(14, 1, now.addDays(10), QVariant());                     // after the cut-off

    SupplyLineSearch s;
    s.cutoff = now.date().addDays(3);
    // Out are 12 with 10 of 10 received, 31 by its order's state 2 and 14, which is due a week
    // after the cut-off.
    EXPECT_EQ(keysOf(s.statement()), QStringList({"11", "13", "21"}));
    s.vendor = QStringLiteral("V01__供应商V01");   // the purchase monitor: that vendor only
    EXPECT_EQ(keysOf(s.statement()), QStringList({"11", "13"}));
    // Part of the item code in any case: M-2 finds m-2x. The vendor is still set, so both filters
    // apply.
    s.itemCode = QStringLiteral("M-2");
    EXPECT_EQ(keysOf(s.statement()), QStringList({"13"}));
    // V02 is not offered, as its only order is in state 2.
    EXPECT_EQ(PurchaseVendors(c()), QStringList({"V01__供应商V01", "V011__供应商V011"}));

    // A reply turns the late line from red to blue once the list is read again.
    const auto colourOf = [&](int id) {
        db::DataSet set;
        set.load(c(), QStringLiteral("SELECT POR_RECEIVE_DATE, PoMoniType FROM PO_LINE_ALL WHERE id = ?"), {id});
        return LateSupplyColour(db::ToDateTime(set.value(0, 0)), now, set.value(0, 1).toString());
    };
    EXPECT_EQ(colourOf(11), QColor(Qt::red));
    FollowUpEdits::PurchaseReply().writeValue(c(), 11, QStringLiteral("PoMoniType"), QStringLiteral("8"));
    EXPECT_EQ(colourOf(11), QColor(Qt::blue));

    // The supply raised for an order line: open purchase lines, also those not received yet.
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET SOURCE_LINE_id = 7 WHERE id IN (11, 12, 13)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM (%1) q ORDER BY ID").arg(PurchaseLinesOfOrderLine()), {7}),
              QStringList({"11", "13"}));
}

// Differs from the purchase search in the vendor filter, which here takes any code containing the
// text, in any case.
TEST_F(FollowUpDataTest, SubcontractVendorIsAPartOfTheCodeAndRequestsClearTheReply)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, VENDOR_CODE, VENDOR_NAME, STATUS_CODE) VALUES "
                            "(1, 'V01', '甲', '5'), (2, 'V011', '乙', '4'), (3, 'V02', '丙', '7'), (4, 'V01', '甲', '2')"));
    const QDateTime due = now.addDays(-1);
    for (int h = 1; h <= 4; ++h)
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_CODE, QUANTITY_COMMITTED, QTY_RECEIVED, "
                                "POR_RECEIVE_DATE, SOURCE_LINE_id, PoMoniType) VALUES (?, ?, 'S-1', 5, NULL, ?, 9, '18')"),
                 {h * 10, h, due});
    SupplyLineSearch s;
    s.subcontract = true;
    s.cutoff = now.date();
    s.vendor = QStringLiteral("v01__甲");
    EXPECT_EQ(keysOf(s.statement()), QStringList({"10", "20"}));
    EXPECT_EQ(SubcontractVendors(c()), QStringList({"V01__甲", "V011__乙", "V02__丙"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM (%1) q ORDER BY ID").arg(SubcontractLinesOfOrderLine()), {9}),
              QStringList({"10", "20", "30", "40"}));

    FollowUpEdits::PlanRequest(FollowUpEdits::Supply::Subcontract).writeValue(c(), 10, QStringLiteral("PlanMoniType"),
                                                                               QStringLiteral("2"));
    FollowUpEdits::SubcontractReply().writeValue(c(), 20, QStringLiteral("PoMoniComment"), QStringLiteral("明天"));
    EXPECT_EQ(rows(QStringLiteral("SELECT id, COALESCE(PlanMoniType, '-'), PoMoniType, COALESCE(PoMoniComment, '-') "
                                  "FROM SC_LINE_ALL WHERE id IN (10, 20) ORDER BY id")),
              QStringList({"10/2//-", "20/-/18/明天"}));
    // The purchase reply accepts this column and the subcontract reply does not: each editor has
    // its own list of columns.
    EXPECT_THROW(FollowUpEdits::SubcontractReply().writeValue(c(), 20, QStringLiteral("VenFnshPrcnt"), 5), db::DbError);
}

// The second half goes down from a work order to its operations, their tickets, the records of a
// ticket and the barcodes of a record, each by the id of the level above.
TEST_F(FollowUpDataTest, WorkOrdersNeitherProposalsNorClosedAndTheirDetails)
{
    TARN_REQUIRE_DB();
    workOrder(1, QStringLiteral("5"), now, 0, QStringLiteral("abc-1"));
    // Orders 2 to 4 are due as early as order 1, so only their states 01, 00 and 8 keep them out.
    workOrder(2, QStringLiteral("01"), now);          // a scheduling proposal
    workOrder(3, QStringLiteral("00"), now);
    workOrder(4, QStringLiteral("8"), now);
    workOrder(5, QStringLiteral("NEW"), now.addDays(30));
    WorkOrderSearch s;
    // Order 5 is due in 30 days: outside a cut-off of 20 days, inside one of 40. Its state NEW
    // does not exclude it.
    s.cutoff = now.date().addDays(20);
    EXPECT_EQ(keysOf(s.statement()), QStringList({"1"}));
    s.cutoff = now.date().addDays(40);
    EXPECT_EQ(keysOf(s.statement()), QStringList({"1", "5"}));
    // Part of the code in any case: ABC finds abc-1, while order 5 has the fixture's P-1.
    s.itemCode = QStringLiteral("ABC");
    EXPECT_EQ(keysOf(s.statement()), QStringList({"1"}));

    // Every level uses ids of another ten, so a statement joined on the wrong column finds nothing
    // instead of matching by chance.
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, DATE_PLAN_END) VALUES (10, 1, 'T1', ?)"), {now});
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, EquipCode, EquipName) VALUES (20, 'E1', '车床')"));
    // The ticket points both ways: WIP_LINE_ID to the operation it belongs to, MAIN_ID to the row
    // that holds its machine.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_LINE_ID, DATE_PLAN_END) VALUES (30, 20, 10, ?)"), {now});
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, OperatorManName, ActFinishQty, ClassNum) "
                            "VALUES (40, 30, '张三', 3, 1)"));
    c().exec(QStringLiteral("INSERT INTO WIPLINES_FINISHED (ID, wipLineID, barCODE, WipLine_OPOR_Detail_id, CREATED_DATE) "
                            "VALUES (50, 10, 'BC-1', 40, ?)"),
             {now});
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, TechCODE FROM (%1) q").arg(OperationsOfWorkOrder()), {1}), QStringList({"10/T1"}));
    // The ID is the ticket's own, 30, as the records are looked up by it next; the machine comes
    // from row 20.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, EquipCode, EquipName FROM (%1) q").arg(TicketsOfOperation()), {10}),
              QStringList({"30/E1/车床"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, OperatorManName, ClassNum FROM (%1) q").arg(RecordsOfTicket()), {30}),
              QStringList({"40/张三/1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT barCODE FROM (%1) q").arg(BarcodesOfRecord()), {40}), QStringList({"BC-1"}));
}

// Both ends of the period are whole days, so one day can be asked for by giving it twice.
TEST_F(FollowUpDataTest, ReturnLinesOfTheDaysChosen)
{
    TARN_REQUIRE_DB();
    const QDate today = now.date();
    // Return 1 falls on the first moment of today and return 3 on the first moment of tomorrow.
    // The search must include the one and exclude the other.
    c().exec(QStringLiteral("INSERT INTO OM_So_QUIT_Headers (ID, CUSTOMER_CODE, CUSTOMER_NAME, QUIT_CODE, CREATION_DATE) "
                            "VALUES (1, 'C01', '甲', 'R1', ?), (2, 'C02', '乙', 'R2', ?), (3, 'C01', '甲', 'R3', ?)"),
             {QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(18, 0)), QDateTime(today.addDays(1), QTime(0, 0))});
    c().exec(QStringLiteral("INSERT INTO OM_So_QUIT_Lines (ID, HEADER_ID) VALUES (11, 1), (21, 2), (31, 3)"));
    ReturnLineSearch s;
    s.from = today;
    s.to = today;
    EXPECT_EQ(keysOf(s.statement()), QStringList({"11", "21"}));
    s.customer = QStringLiteral("C02__乙");
    EXPECT_EQ(keysOf(s.statement()), QStringList({"21"}));
    // C01 has two returns and is offered once.
    EXPECT_EQ(ReturnCustomers(c()), QStringList({"C01__甲", "C02__乙"}));
    // Handling a return stamps OmMoniTime along with the code, as the last check shows.
    FollowUpEdits::ReturnHandling().writeValue(c(), 21, QStringLiteral("OmMoniType"), QStringLiteral("4"));
    EXPECT_EQ(rows(QStringLiteral("SELECT OmMoniType FROM OM_So_QUIT_Lines WHERE ID = 21")), QStringList({"4"}));
    EXPECT_FALSE(c().scalar(QStringLiteral("SELECT OmMoniTime FROM OM_So_QUIT_Lines WHERE ID = 21")).isNull());
}

} // namespace
