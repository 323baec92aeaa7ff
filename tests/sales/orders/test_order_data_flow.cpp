// The sales-order data object on both databases, when an order leaves the entry form: the line
// and header checks, save, cancel, submission with the credit snapshot and the work-list
// counters, and the list's own work (personal view, closing by hand, the purge on close).
#include "OrderDataFixture.h"
#include "sales/SoStates.h"

using namespace tarn;

namespace {

// Drives one order document, docs, through checks, save, cancel, submission and list work, and
// compares what it returns with what is then stored. The tests put rows into the tables first,
// call open() so that docs loads them, queue replies in questions.answers and then read
// questions.asked, questions.said and the tables. Rows written after open() are not in docs until
// it is opened again, so the order of these steps matters. The helpers below set up the approval
// flow, the work-list counters and the credit limit that a submission uses.
class OrderFlow : public test::OrderDataTest {
protected:
    // The flow decides where a submitted order goes: in the cases below "AF" leads to state '4'
    // and the planning counter, "BE" to state '2' and the audit counter. Set it before
    // SubmitOrder().
    void SetFlow(const char* flow)
    {
        c().exec(QStringLiteral("UPDATE syscode_publish SET charField1 = ? WHERE id = 201020"), {QString::fromLatin1(flow)});
    }
    // Without a menu row SUM gives NULL, which COALESCE turns into 0, so a missing entry and an
    // untouched counter read alike.
    int menuCount(const QString& code)
    {
        return c().scalar(QStringLiteral("SELECT COALESCE(SUM(WORK_NUM), 0) FROM Menu WHERE Btn_lab = ?"), {code}).toInt();
    }
    // Counts one department's share of a menu entry. It gives 0 while the department has no row,
    // so a test can compare before and after without creating one.
    int deptCount(const QString& code, const QString& dept)
    {
        return c().scalar(QStringLiteral("SELECT COALESCE(SUM(WORK_NUM), 0) FROM Menu_dept WHERE Btn_lab = ? AND deptCode = ?"),
                          {code, dept})
            .toInt();
    }
    // Removes rows with the same code first, so exactly one row is left and its counter starts at
    // 0. A second row would be added into the sum menuCount() reads.
    void menu(const QString& bh, const QString& code)
    {
        c().exec(QStringLiteral("DELETE FROM Menu WHERE Btn_lab = ?"), {code});
        c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, Btn_lab, WORK_NUM) VALUES (?, ?, ?, 0)"), {bh, code, code});
    }
    // The row belongs to customer 1 and is dated before the session date of 20 May 2024. A test
    // that leaves this call out gets the question about missing credit instead.
    void credit(double limit)
    {
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Credit (id, consum_ID, Cge_DATE, CreditMoney) "
                                "VALUES (1, 1, '2024-01-01 00:00:00', ?)"),
                 {limit});
    }
};

TEST_F(OrderFlow, LineCheck)
{
    // Switches the price deviation check on; the tolerance in percent is set for each case further
    // down.
    dm->GlobalParams().SetSys201045On(true);
    // The customer's last price of P01 is 100 (his most recent order).
    order(9, QStringLiteral("5"), 7, QStringLiteral("2024-05-10 10:00:00"));
    // Order 9 is outside the clean-up at the start of each case, which removes order 1 only, so
    // the reference price of 100 holds for the whole table.
    line(901, 9, 11, 1, 100);
    struct Case {
        const char* name;
        double quantity, price;
        // A negative number lies in the future: -5 gives 25 May, 1 gives 19 May.
        int daysBack;     // requested date before the session date
        bool newOrder;
        int tolerance;
        const char* asked; // keys of the questions asked, in order
        bool passes;      // with every question answered "yes"
    };
    // The last two rows mark the limit: 110 against the last price of 100 deviates by 10 %, which
    // a tolerance of 10 accepts silently and 9 questions. A price of 0 would deviate by 100 %, yet
    // with tolerance 0 only the zero price is asked about. The quantity 0.005 is refused without a
    // question, so a "yes" cannot save it.
    const Case cases[] = {
        {"too small", 0.005, 100, -5, true, 50, "", false},
        {"fine", 1, 100, -5, true, 50, "", true},
        {"yesterday, new order", 1, 100, 1, true, 50, "MSG27", true},
        {"yesterday, re-edited", 1, 100, 1, false, 50, "", true},
        {"price zero skips deviation", 1, 0, -5, true, 0, "MSG28", true},
        {"10 % within 10", 1, 110, -5, true, 10, "", true},
        {"10 % beyond 9", 1, 110, -5, true, 9, "MSG29", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM OM_So_Lines WHERE HEADER_ID = 1"));
        c().exec(QStringLiteral("DELETE FROM OM_So_Headers WHERE ID = 1"));
        order(1);
        line(101, 1, 11, k.quantity, k.price);
        // The date has to be stored before open(), because CheckLines() works on the rows loaded
        // there.
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET REQUESTED_DATE_CUR = ? WHERE ID = 101"),
                 {QDateTime(QDate(2024, 5, 20).addDays(-k.daysBack), QTime(0, 0))});
        dm->GlobalParams().SetSys201045Value(k.tolerance);
        open(1, k.newOrder);
        EXPECT_EQ(docs->CheckLines(), k.passes);
        QStringList keys;
        // Turns the texts back into keys. MSG29 is matched by its beginning because more text
        // follows it; an unexpected text is kept whole so that a failure shows it.
        for (const QString& text : questions.asked)
            keys << (text.startsWith(entry("MSG29")) ? QStringLiteral("MSG29")
                     : text == entry("MSG27")          ? QStringLiteral("MSG27")
                     : text == entry("MSG28")          ? QStringLiteral("MSG28")
                                                       : text);
        EXPECT_EQ(keys.join(QLatin1Char(',')), QString::fromLatin1(k.asked));
    }
    // "No" to a question fails the check.
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET UNIT_PRICE = 0 WHERE ID = 101"));
    // Order 1 is still there from the last case. Loading it again brings in the zero price, and
    // the single queued "no" answers the question about it.
    open(1, true);
    questions.answers = {false};
    EXPECT_FALSE(docs->CheckLines());
}

TEST_F(OrderFlow, LineCheckSetsTheSendHourAndRefusesBadValues)
{
    order(1);
    // The line is otherwise valid, so the send hour alone explains the change of the requested
    // time.
    line(101, 1, 11, 1, 100);
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET SendHour = 26 WHERE ID = 101"));
    open(1);
    ASSERT_TRUE(docs->CheckLines());
    // CheckLines() also changes the loaded line: the hour 26 runs past midnight and comes out as
    // 26 - 24 = 2 o'clock.
    EXPECT_EQ(docs->lines().value(0, QStringLiteral("REQUESTED_DATE_CUR")).toDateTime(),
              QDateTime(QDate(2024, 6, 1), QTime(2, 0)));

    struct Case { const char* column; QVariant value; QString refusal; };
    // An apostrophe and a double quote are refused with the same message, tried in two different
    // text columns. Negative price and negative quantity have texts of their own.
    const Case cases[] = {
        {"DESCRIPTION", QStringLiteral("it's"), msg("dmUpdata", "err024")},
        {"cstItemName", QStringLiteral("a\"b"), msg("dmUpdata", "err024")},
        {"UNIT_PRICE_NoTax", -1, QStringLiteral("销售单价不能小于0！请修改")},
        {"ORDER_QUANTITY", -1, QStringLiteral("订单数量不能小于0！请修改")},
    };
    for (const Case& k : cases) {
        // Loads the order afresh, so the bad value of the previous case is gone and only one
        // column is wrong at a time.
        open(1);
        docs->lines().setValue(0, QString::fromLatin1(k.column), k.value);
        // The check of a single row and the check of the whole document must give the same text,
        // since either may be the one that stops the operator.
        EXPECT_EQ(docs->CheckLinePost(0), k.refusal) << k.column;
        EXPECT_EQ(docs->validate(), k.refusal);
    }
}

// A requested day an older version kept as a text that names no day (SQLite alone) is said by
// the line check, which refuses the line rather than plan it on no day.
TEST_F(OrderFlow, LineCheckSaysARequestedDayThatNamesNoDay)
{
    if (test::CurrentKind() != db::Kind::SQLite)
        GTEST_SKIP() << "PostgreSQL types the column and never kept a text";
    order(1);
    line(101, 1, 11, 1, 100);
    // '12/20' has no year, so no day can be made of it. It is written by SQL because the test
    // needs the raw text in the column.
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET REQUESTED_DATE_CUR = '12/20' WHERE ID = 101"));
    open(1);
    // Drops anything recorded up to here, so the exact comparison below sees only what
    // CheckLines() says.
    questions.said.clear();
    EXPECT_FALSE(docs->CheckLines());
    const QString item = docs->lines().value(0, QStringLiteral("INV_ITEM_CODE")).toString().trimmed();
    EXPECT_EQ(questions.said, QStringList{entry("MSG_UndatedLine").arg(item, QStringLiteral("12/20"))});
    // The refused text stays in the line as it was stored; the check neither empties it nor puts a
    // guessed day in its place.
    EXPECT_EQ(docs->lines().value(0, QStringLiteral("REQUESTED_DATE_CUR")).toString(), QStringLiteral("12/20"));
}

TEST_F(OrderFlow, HeaderCheck)
{
    struct Case { const char* name; int type; const char* po; const char* agent; const char* customer;
                  // The answers are used from the front, one for each question. A null said means
                  // that no message may appear.
                  std::deque<bool> answers; bool passes; const char* said; };
    // The question about a missing customer order number is put the other way round from those of
    // the line check: "yes" means go back and fails, "no" goes on. Order type 10 passes with
    // number, salesman and customer all empty.
    const Case cases[] = {
        {"complete", 1, "PO1", "zhang", "C01", {}, true, nullptr},
        {"no customer order, go back", 1, "", "zhang", "C01", {true}, false, nullptr},
        {"no customer order, go on", 1, "", "zhang", "C01", {false}, true, nullptr},
        {"no salesman", 1, "PO1", "", "C01", {}, false, "MSG13"},
        {"no customer", 1, "PO1", "zhang", "", {}, false, "MSG14"},
        {"forecast", 10, "", "", "", {}, true, nullptr},
    };
    order(1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The header values are changed in memory only and never saved, so opening again restores
        // the stored header for the next case.
        open(1);
        db::DataSet& h = docs->header();
        h.setValue(0, QStringLiteral("ORDER_TYPE"), k.type);
        h.setValue(0, QStringLiteral("PURCHASE_ORDER_CODE"), QString::fromLatin1(k.po));
        h.setValue(0, QStringLiteral("SalesAgentName"), QString::fromLatin1(k.agent));
        h.setValue(0, QStringLiteral("CUSTOMER_CODE"), QString::fromLatin1(k.customer));
        questions.answers = k.answers;
        EXPECT_EQ(docs->CheckHeader(), k.passes);
        EXPECT_EQ(questions.said, k.said ? QStringList{entry(k.said)} : QStringList());
        // As many questions as queued answers: the cases with an empty queue must not ask
        // anything. The cast avoids comparing a signed with an unsigned size.
        EXPECT_EQ(size_t(questions.asked.size()), k.answers.size());
    }
}

TEST_F(OrderFlow, SaveWritesTheOrderOrNothing)
{
    order(1);
    line(101, 1, 11, 1, 100);
    open(1);
    // A failed line check writes nothing.
    docs->lines().setValue(0, QStringLiteral("ORDER_QUANTITY"), 0.005);
    EXPECT_FALSE(docs->SaveOrder());
    EXPECT_EQ(questions.said, QStringList{entry("MSG04")});
    EXPECT_FALSE(docs->MayClose());

    // Drops the refused quantity by loading the stored order again, and the next save starts from
    // a clean document.
    open(1);
    docs->lines().setValue(0, QStringLiteral("ORDER_QUANTITY"), 4);
    // The new row exists in memory only until SaveOrder(); the changed line, the added line and
    // the header comment are then written by one call.
    const int row = docs->appendLine();
    docs->lines().setValue(row, QStringLiteral("INV_ITEM_ID"), 12);
    docs->lines().setValue(row, QStringLiteral("INV_ITEM_CODE"), QStringLiteral("P02"));
    docs->lines().setValue(row, QStringLiteral("ORDER_QUANTITY"), 2);
    docs->lines().setValue(row, QStringLiteral("UNIT_PRICE"), 10);
    docs->header().setValue(0, QStringLiteral("COMMENT"), QStringLiteral("急"));
    ASSERT_TRUE(docs->SaveOrder());
    EXPECT_TRUE(docs->MayClose());
    EXPECT_FALSE(docs->hasChanges());
    EXPECT_EQ(rows(QStringLiteral("SELECT INV_ITEM_CODE, ORDER_QUANTITY FROM OM_So_Lines WHERE HEADER_ID = 1 ORDER BY ID")),
              (QStringList{QStringLiteral("P01/4"), QStringLiteral("P02/2")}));
    EXPECT_EQ(state(1), "NEW");
    EXPECT_TRUE(logged(entry("MSG05") + QStringLiteral("2") + entry("MSG06") + QStringLiteral("SO1")));
    EXPECT_TRUE(logged(msg("dmSchdule", "MSG01") + QStringLiteral("'P02'")));

    // A value the database refuses rolls every part back.
    open(1);
    // A valid line change travels with the refused header value. That the quantity is still 4
    // afterwards, not 7, shows that lines and header are written together or not at all.
    docs->lines().setValue(0, QStringLiteral("ORDER_QUANTITY"), 7);
    docs->header().setValue(0, QStringLiteral("PURCHASE_ORDER_CODE"), QString(400, QLatin1Char('x')));
    EXPECT_FALSE(docs->SaveOrder());
    ASSERT_FALSE(questions.said.isEmpty());
    EXPECT_TRUE(questions.said.last().endsWith(sales::TSoOrderDocs::SaveFailedText));
    EXPECT_FALSE(docs->MayClose());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT ORDER_QUANTITY FROM OM_So_Lines WHERE ID = 101")).toDouble(), 4);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT PURCHASE_ORDER_CODE FROM OM_So_Headers WHERE ID = 1")).toString(), "PO1");
}

TEST_F(OrderFlow, CancelChecksEveryLineFirstAndDeletesEverythingTogether)
{
    struct Refusal { const char* name; double shipped; const char* opState; double issued; QString said; };
    // Each row gives the second line one reason against cancelling and leaves the other two values
    // harmless, so the message names exactly that reason.
    const Refusal refusals[] = {
        {"planning took a line", 0, "OM_PLAN", 0, entry("MSG19")},
        {"shipped", 2, "NEW", 0, listMsg("MSG26")},
        {"issued", 0, "NEW", 1, listMsg("MSG27")},
    };
    for (const Refusal& k : refusals) {
        SCOPED_TRACE(k.name);
        // Empties the tables because each round uses the same ids again.
        for (const char* table : {"WIP_Main", "WIP_SubItems_ALL", "WIP_LINES", "OM_So_Lines", "OM_So_Headers"})
            c().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        order(1);
        line(101, 1, 12, 1, 100); // a free line first
        line(102, 1, 11, 5, 100, k.shipped, QString::fromLatin1(k.opState));
        workOrder(901, 101, QStringLiteral("NEW"));
        workOrder(902, 102, QStringLiteral("5"), k.issued);
        open(1);
        EXPECT_EQ(docs->CancelOrder(), sales::TSoOrderDocs::CancelResult::Refused);
        EXPECT_EQ(questions.said, QStringList{k.said});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE HEADER_ID = 1")), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main")), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ID = 1")), 1);
        EXPECT_FALSE(docs->MayClose());
    }

    // "No" to the question keeps it; a free order goes with its work orders and substitutions.
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 0"));
    // The rows of the last round are still there; with nothing issued and the work orders back in
    // 'NEW', the same order can be cancelled.
    c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = 'NEW'"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, Need_QUANTITY, USE_STATE) "
                            "VALUES (1, 101, 1, 'N'), (2, 102, 1, 'N'), (3, 999, 1, 'Y')"));
    open(1);
    questions.answers = {false};
    EXPECT_EQ(docs->CancelOrder(), sales::TSoOrderDocs::CancelResult::Declined);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ID = 1")), 1);
    // The queued "no" was used up by the first call; with the queue empty the question counts as
    // answered "yes".
    ASSERT_EQ(docs->CancelOrder(), sales::TSoOrderDocs::CancelResult::Deleted);
    EXPECT_TRUE(docs->MayClose());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ID = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE HEADER_ID = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM OM_So_Lines_Item_Changes")), QStringList{QStringLiteral("3")});
}

TEST_F(OrderFlow, SubmissionWithoutCreditAsksAndNoWritesNothing)
{
    order(1);
    line(101, 1, 11, 2, 100);
    open(1);
    // An unsaved change, 3 instead of the stored 2, shows that a "no" also leaves the lines
    // unwritten, not just the state and the credit amounts.
    docs->lines().setValue(0, QStringLiteral("ORDER_QUANTITY"), 3);
    questions.answers = {false};
    EXPECT_FALSE(docs->SubmitOrder());
    EXPECT_EQ(questions.asked, QStringList{entry("MSG33")});
    EXPECT_EQ(state(1), "NEW");
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COALESCE(OrderMoney, 0) FROM OM_So_Headers WHERE ID = 1")).toDouble(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT ORDER_QUANTITY FROM OM_So_Lines WHERE ID = 101")).toDouble(), 2);

    // Without lines, or with a failing line, there is nothing to ask.
    order(2);
    open(2);
    EXPECT_FALSE(docs->SubmitOrder());
    EXPECT_EQ(questions.said, QStringList{entry("MSG09")});
    // This line is added behind the loaded document, so order 2 is opened again. Its quantity of
    // 0.005 fails the line check, which gives MSG08 instead of the MSG09 for no lines.
    line(201, 2, 11, 0.005, 100);
    open(2);
    EXPECT_FALSE(docs->SubmitOrder());
    EXPECT_EQ(questions.said, QStringList{entry("MSG08")});
    EXPECT_TRUE(questions.asked.isEmpty());
}

TEST_F(OrderFlow, SubmissionFollowsTheFlowWithTheSnapshotAndTheCounters)
{
    menu(QStringLiteral("990101"), sales::SoFunctionPlanning);
    menu(QStringLiteral("990102"), sales::SoMenuAudit);
    // Two departments in one comma-separated field. The test reads the counter of the second, so
    // counting only the first would be noticed.
    c().exec(QStringLiteral("UPDATE CONSUMER_Detail SET OrderAuditDept = '0301,0302' WHERE id = 1"));
    credit(10000);
    // U = 300 receivable: no voucher set-up in this fixture, so 0; N = 2 x 150 open in a released order.
    order(8, QStringLiteral("5"));
    line(801, 8, 12, 2, 150);
    struct Case {
        const char* flow;
        bool perDept, customs;
        const char* declare;
        const char* state;
        const char* cstState;
    };
    // cstState becomes "0" only when the customs setting is on and the customer is marked "Y": the
    // first case lacks the setting, the third the mark.
    const Case cases[] = {
        {"AF", false, false, "Y", "4", ""},
        {"BE", true, true, "Y", "2", "0"},
        {"BE", false, true, "N", "2", ""},
    };
    int id = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flow);
        SetFlow(k.flow);
        dm->GlobalParams().SetSys200001(k.perDept);
        dm->GlobalParams().SetSys761001(k.customs);
        c().exec(QStringLiteral("UPDATE CONSUMER_Detail SET ndCstDecl = ? WHERE id = 1"), {QString::fromLatin1(k.declare)});
        // Counters keep growing from case to case, so they are read just before the submission and
        // compared by their increase.
        const int planning = menuCount(sales::SoFunctionPlanning);
        const int audit = menuCount(sales::SoMenuAudit);
        const int dept = deptCount(sales::SoMenuAudit, QStringLiteral("0302"));
        order(id);
        // Each case has its own order and line id, such as 201 for order 2. The order is worth 3 x
        // 100 = 300.
        line(id * 100 + 1, id, 11, 3, 100);
        open(id);
        ASSERT_TRUE(docs->SubmitOrder());
        EXPECT_TRUE(questions.asked.isEmpty());
        EXPECT_TRUE(docs->MayClose());
        EXPECT_EQ(state(id), QString::fromLatin1(k.state));
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT COALESCE(cstState, '') FROM OM_So_Headers WHERE ID = ?"), {id}).toString(),
                  QString::fromLatin1(k.cstState));
        // Limit 10000, receivable 0, undelivered 2 x 150 = 300, this order 300. The third figure
        // stays 300 in later cases although earlier orders then stand in '4' or '2', so those are
        // not counted in it.
        EXPECT_EQ(rows(QStringLiteral("SELECT CreditMoney, NoPayMoney, NoSendMoney, OrderMoney FROM OM_So_Headers WHERE ID = %1")
                           .arg(id)),
                  QStringList{QStringLiteral("10000/0/300/300")});
        EXPECT_TRUE(logged(entry("MSG10") + QStringLiteral("SO%1").arg(id)));
        if (QLatin1String(k.flow) == QLatin1String("AF")) {
            EXPECT_EQ(menuCount(sales::SoFunctionPlanning), planning + 1);
        } else if (k.perDept) {
            // With counting by department only the department's counter rises; the general audit
            // counter must stay as it was.
            EXPECT_EQ(deptCount(sales::SoMenuAudit, QStringLiteral("0302")), dept + 1);
            EXPECT_EQ(menuCount(sales::SoMenuAudit), audit);
        } else {
            EXPECT_EQ(menuCount(sales::SoMenuAudit), audit + 1);
        }
        ++id;
    }

    // Submitting a second time (another window kept the order) changes nothing more.
    SetFlow("AF");
    order(9);
    line(901, 9, 11, 1, 100);
    open(9);
    // A second document for the same order, loaded while it is still 'NEW'. It has to be loaded
    // before the first one submits, or it would not hold an outdated state.
    auto stale = std::make_unique<sales::TSoOrderDocs>(*dm, c(), questions, true);
    stale->load(9);
    ASSERT_TRUE(docs->SubmitOrder());
    const int planning = menuCount(sales::SoFunctionPlanning);
    // Makes a lost refusal visible: if the late submission wrote its lines, the stored quantity
    // would be 50 and not 1.
    stale->lines().setValue(0, QStringLiteral("ORDER_QUANTITY"), 50);
    questions.clear();
    EXPECT_FALSE(stale->SubmitOrder());
    EXPECT_EQ(state(9), "4");
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT ORDER_QUANTITY FROM OM_So_Lines WHERE ID = 901")).toDouble(), 1);
    EXPECT_EQ(menuCount(sales::SoFunctionPlanning), planning);
    ASSERT_FALSE(questions.said.isEmpty());
    EXPECT_TRUE(questions.said.last().endsWith(sales::TSoOrderDocs::SaveFailedText));
}

TEST_F(OrderFlow, TheListShowsOwnOrdersWithoutTheAdvancedRightAndClosesByHand)
{
    order(1);
    order(2, QStringLiteral("REEDIT"), 8);
    order(3, QStringLiteral("REEDIT"), 7);
    order(4, QStringLiteral("2"), 7);
    // Another order type takes order 1 off the list even though its state would allow it.
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET ORDER_TYPE = 2 WHERE ID = 1"));
    order(5);
    EXPECT_EQ(docs->documentKeys(), (QVariantList{2, 3, 5}));
    auto own = std::make_unique<sales::TSoOrderDocs>(*dm, c(), questions, false);
    EXPECT_FALSE(own->CanSeeAll());
    // Asking for all orders has no effect without the right: order 2 belongs to operator 8 and
    // stays hidden.
    own->SetAllOrders(true);
    EXPECT_EQ(own->documentKeys(), (QVariantList{3, 5}));
    QVariantList values;
    // The operator's id is handed back as a bound value, not written into the text. The statement
    // must end so that an ORDER BY can be appended, as is done here.
    const QString select = own->ListSelect(values);
    EXPECT_EQ(values, QVariantList{7});
    db::DataSet listed;
    listed.load(c(), select + QStringLiteral(" ORDER BY ID"), values);
    EXPECT_EQ(listed.rowCount(), 2);

    // One "no" is queued, so the first call keeps the order and the second, with the queue empty,
    // closes it. Both calls ask, which gives the message twice.
    questions.answers = {false};
    EXPECT_FALSE(docs->CloseOrderByHand(3));
    EXPECT_EQ(state(3), "REEDIT");
    EXPECT_TRUE(docs->CloseOrderByHand(3));
    EXPECT_EQ(state(3), "9");
    EXPECT_EQ(questions.asked, (QStringList{listMsg("MSG14"), listMsg("MSG14")}));
    EXPECT_TRUE(logged(listMsg("MSG15") + QStringLiteral("SO3")));
    // An order already passed on is not closed here.
    EXPECT_FALSE(docs->CloseOrderByHand(4));
    EXPECT_EQ(state(4), "2");
}

TEST_F(OrderFlow, ClosingTheListPurgesEmptyLinesOrdersAndSubstitutions)
{
    order(1);
    // Order 1 has one line without quantity and one without item. Either lack makes a line empty,
    // and with both lines gone the order goes too.
    line(101, 1, 11, 0, 100);                           // no quantity
    line(102, 1, 11, 1, 100);
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET INV_ITEM_CODE = '' WHERE ID = 102")); // no item
    order(2);
    line(201, 2, 11, 0, 100);                           // every line empty
    order(3, QStringLiteral("NEW"), 7, QStringLiteral("2024-05-20 08:00:00")); // today's new one stays
    order(4);
    line(401, 4, 11, 3, 100);
    // Row 1 goes because it needs 0, although its line stays. Rows 3 and 5 go because their lines
    // do not exist; the NULL state counts as not 'Y', which a plain SQL "<> 'Y'" would miss. Row 4
    // is kept by its 'Y' in spite of the missing line.
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, Need_QUANTITY, USE_STATE) VALUES "
                            "(1, 401, 0, 'N'), (2, 401, 2, 'N'), (3, 999, 2, 'N'), (4, 998, 2, 'Y'), (5, 997, 2, NULL)"));
    docs->PurgeOnListClose();
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM OM_So_Headers ORDER BY ID")),
              (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM OM_So_Lines ORDER BY ID")), QStringList{QStringLiteral("401")});
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM OM_So_Lines_Item_Changes ORDER BY ID")),
              (QStringList{QStringLiteral("2"), QStringLiteral("4")}));
}

} // namespace
