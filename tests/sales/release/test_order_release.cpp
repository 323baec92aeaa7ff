// What the release window does to approved orders, on both databases: lines made ready for
// release, the quantity in stock of each line, the credit check, release and close by hand
// while the order is still approved, the customer order number given later, and the
// finishing of orders left undelivered.
#include "ReleaseFixture.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/DataSet.h"
#include "sales/release/TOrderRelease.h"
#include "sales/release/TReleaseLineEdits.h"

using namespace tarn;
using namespace tarn::sales;

namespace {

using Release = test::ReleaseTest;

TEST_F(Release, LinesAreMadeReadyWithTheirOpenQuantity)
{
    struct Case {
        const char* what;
        double ordered, shipped, cancelled, back, tell;
        bool withReturns;
        double expected;
    };
    const Case cases[] = {
        {"nothing told yet: the open quantity", 10, 3, 2, 0, 0, false, 5},
        {"more than is open: cut to it", 10, 3, 2, 0, 8, false, 5},
        {"less than is open: stays", 10, 3, 2, 0, 4, false, 4},
        {"negative: stays", 10, 0, 0, 0, -1, false, -1},
        {"returns delivered again add to what is open", 10, 10, 0, 4, 0, true, 4},
        {"returns not delivered again", 10, 10, 0, 4, 0, false, 0},
        {"cut with the returns", 10, 8, 0, 3, 9, true, 5},
    };
    // An order per case, its line with the same number.
    int id = 0;
    for (const Case& k : cases) {
        AddOrder(++id, "4");
        AddLine({.id = id, .order = id, .ordered = k.ordered, .shipped = k.shipped, .cancelled = k.cancelled, .back = k.back,
                 .tell = k.tell});
    }
    id = 0;
    for (const Case& k : cases) {
        ++id;
        SCOPED_TRACE(k.what);
        dm->GlobalParams().SetSys201055(k.withReturns);
        EXPECT_EQ(TOrderRelease(*dm).PrepareLines(id), k.tell != 0 && k.expected == k.tell ? 0 : 1);
        EXPECT_DOUBLE_EQ(LineValue(id, "TellSendQty").toDouble(), k.expected);
        // A value typed in the line, written in one statement: 0 is the open quantity, more than
        // is open is refused with its word (naming the open quantity) and writes nothing.
        TReleaseLineEdits edits(k.withReturns, [](double open) { return QStringLiteral("open %1").arg(open); });
        const bool tooMuch = k.tell != 0 && k.expected != k.tell;
        try {
            edits.writeValue(c(), id, QStringLiteral("TellSendQty"), k.tell);
            EXPECT_FALSE(tooMuch);
        } catch (const db::DbError& e) {
            EXPECT_TRUE(tooMuch) << e.message().toStdString();
            EXPECT_EQ(e.message(), QStringLiteral("open %1").arg(k.expected));
        }
        EXPECT_DOUBLE_EQ(LineValue(id, "TellSendQty").toDouble(), k.expected);
    }
    // Lines of another order are not touched.
    AddOrder(50, "4");
    AddLine({.id = 50, .order = 50, .ordered = 7});
    TOrderRelease(*dm).PrepareLines(1);
    EXPECT_DOUBLE_EQ(LineValue(50, "TellSendQty").toDouble(), 0);
}

TEST_F(Release, TheQuantityInStockOfEveryLineComesFromOneStatement)
{
    AddOrder(1, "4");
    AddLine({.id = 1, .order = 1, .item = 1, .ordered = 10});                   // stock 4.56789 of open 10
    AddLine({.id = 2, .order = 1, .item = 1, .ordered = 5, .shipped = 2});      // open 3 of stock 4.56789
    AddLine({.id = 3, .order = 1, .item = 2, .ordered = 8});                    // made to order
    AddLine({.id = 4, .order = 1, .item = 2, .ordered = 8, .shipped = 8});      // nothing open
    AddStock(1, 1, 3);
    AddStock(2, 1, 1.56789);
    AddStock(3, 1, -2);          // a negative location counts as none
    AddStock(4, 2, 6);
    AddMadeLot(11, 3, 2, 2.5);               // made for line 3
    AddMadeLot(12, 3, 2, 1.25, "SC");        // subcontracted for line 3
    AddMadeLot(13, 4, 2, 9);                 // made for line 4
    AddMadeLot(14, 3, 2, 7, "PO");           // bought, not made for the line

    auto canOut = [&](bool lotsMadeForLine) {
        dm->GlobalParams().SetSys201040(lotsMadeForLine);
        db::DataSet lines;
        lines.load(c(), QStringLiteral("SELECT * FROM (") + TOrderRelease(*dm).LinesSelect() + QStringLiteral(") q ORDER BY q.ID"),
                   QVariantList(TOrderRelease(*dm).LinesSelect().count(QLatin1Char('?')), 1));
        QList<double> values;
        for (int r = 0; r < lines.rowCount(); ++r)
            values << lines.value(r, lines.columnIndex(QStringLiteral("CanOutQty"))).toDouble();
        return values;
    };
    // Floored to three decimals: 4.56789 gives 4.567, as for one line (TdmSchdule::CanOutQtyOf).
    EXPECT_EQ(canOut(false), (QList<double>{4.567, 3, 6, 0}));
    // 201040: a made-to-order item shows only the lots made for its line.
    EXPECT_EQ(canOut(true), (QList<double>{4.567, 3, 3.75, 9}));
}

TEST_F(Release, TheCreditCheckRefusesAsksOrPasses)
{
    struct Case {
        const char* what;
        double amount;
        bool refuseOver;
        TOrderRelease::Credit expected;
    };
    // Available: 1000 - 300 - 200 = 500.
    const Case cases[] = {
        {"below", 499.99, true, TOrderRelease::Credit::Passes},
        {"exactly at the credit", 500, true, TOrderRelease::Credit::Passes},
        {"above, 202001 on", 500.01, true, TOrderRelease::Credit::Refused},
        {"above, 202001 off", 500.01, false, TOrderRelease::Credit::Ask},
    };
    int id = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        AddOrder(++id, "4", {.limit = 1000, .unpaid = 300, .released = 200, .amount = k.amount});
        dm->GlobalParams().SetSys202001(k.refuseOver);
        EXPECT_EQ(TOrderRelease(*dm).CheckCredit(id), k.expected);
    }
}

TEST_F(Release, AnOrderIsReleasedOrClosedOnlyWhileStillApproved)
{
    AddOrder(1, "4");
    AddOrder(2, "4");
    AddOrder(3, "5");
    TOrderRelease release(*dm);
    ASSERT_TRUE(release.Release(1, false));
    EXPECT_EQ(Header(1, "CURRENT_STATE").toString(), QStringLiteral("5"));
    EXPECT_EQ(Header(1, "opState").toString(), QStringLiteral("N"));
    EXPECT_EQ(Logged(msg(QStringLiteral("frmOrderSend"), QStringLiteral("MSG03")) + QStringLiteral("SO2406001")), 1);
    EXPECT_EQ(Logged(msg(QStringLiteral("LogMes"), QStringLiteral("MSG12")) + QStringLiteral("SO2406001")), 0);
    // Released over the credit after the clerk's yes: the extra entry.
    ASSERT_TRUE(release.Release(2, true));
    EXPECT_EQ(Logged(msg(QStringLiteral("LogMes"), QStringLiteral("MSG12")) + QStringLiteral("SO2406002")), 1);

    // Released (or closed) by another clerk meanwhile: nothing changes, nothing is logged.
    EXPECT_FALSE(release.Release(1, false));
    EXPECT_FALSE(release.CloseByHand(3));
    EXPECT_EQ(Header(3, "CURRENT_STATE").toString(), QStringLiteral("5"));
    EXPECT_EQ(Logged(QStringLiteral("SO2406003")), 0);

    AddOrder(4, "4");
    ASSERT_TRUE(release.CloseByHand(4));
    EXPECT_EQ(Header(4, "CURRENT_STATE").toString(), QStringLiteral("9"));
    EXPECT_EQ(Header(4, "opState").toString(), QStringLiteral("N"));
    EXPECT_EQ(Logged(msg(QStringLiteral("frmOrderSend"), QStringLiteral("MSG06")) + QStringLiteral("SO2406004")), 1);
    EXPECT_EQ(Logged(QStringLiteral("把客户：C01的订单：SO2406004进行手工关闭")), 1);
}

TEST_F(Release, ACustomerOrderNumberIsStoredOnlyWhileTheOrderHasNone)
{
    AddOrder(1, "4", {}, 1, 1, "");
    AddOrder(2, "4", {}, 1, 1, "   ");
    AddOrder(3, "4", {}, 1, 1, "PO-77");
    TOrderRelease release(*dm);
    const QString typed = QStringLiteral(" PO-9'1 ");   // stored as typed, a quote bound as any text
    EXPECT_EQ(release.SetCustomerOrderNumber(1, typed), TOrderRelease::OrderNumber::Stored);
    EXPECT_EQ(Header(1, "PURCHASE_ORDER_CODE").toString(), typed);
    EXPECT_EQ(release.SetCustomerOrderNumber(2, QStringLiteral("PO-2")), TOrderRelease::OrderNumber::Stored);
    EXPECT_EQ(release.SetCustomerOrderNumber(3, QStringLiteral("PO-3")), TOrderRelease::OrderNumber::AlreadyHasOne);
    EXPECT_EQ(Header(3, "PURCHASE_ORDER_CODE").toString(), QStringLiteral("PO-77"));
    EXPECT_EQ(release.SetCustomerOrderNumber(1, QStringLiteral("PO-4")), TOrderRelease::OrderNumber::AlreadyHasOne);
    EXPECT_EQ(release.SetCustomerOrderNumber(99, QStringLiteral("PO-5")), TOrderRelease::OrderNumber::Gone);
}

TEST_F(Release, ApprovedOrdersLeftUndeliveredTooLongAreFinished)
{
    // 1: latest open line due 31 days ago; 2: 30 days; 3: everything shipped long ago;
    // 4: an old open line and a newer open one; 5: the old line shipped, the open one recent;
    // 6: released, old; 7: a forecast, old (any type is finished).
    AddOrder(1, "4");
    AddLine({.id = 1, .order = 1, .ordered = 5, .dueDaysAgo = 31});
    AddOrder(2, "4");
    AddLine({.id = 2, .order = 2, .ordered = 5, .dueDaysAgo = 30});
    AddOrder(3, "4");
    AddLine({.id = 3, .order = 3, .ordered = 5, .shipped = 5, .dueDaysAgo = 90});
    AddOrder(4, "4");
    AddLine({.id = 4, .order = 4, .ordered = 5, .dueDaysAgo = 60});
    AddLine({.id = 5, .order = 4, .ordered = 5, .dueDaysAgo = 5});
    AddOrder(5, "4");
    AddLine({.id = 6, .order = 5, .ordered = 5, .shipped = 5, .dueDaysAgo = 60});
    AddLine({.id = 7, .order = 5, .ordered = 5, .shipped = 1, .dueDaysAgo = 20});
    AddOrder(6, "5");
    AddLine({.id = 8, .order = 6, .ordered = 5, .dueDaysAgo = 90});
    AddOrder(7, "4", {}, 1, 10);
    AddLine({.id = 9, .order = 7, .ordered = 5, .dueDaysAgo = 45});

    TOrderRelease release(*dm);
    dm->GlobalParams().SetSys201100On(false);
    dm->GlobalParams().SetSys201100Value(30);
    EXPECT_EQ(release.FinishOverdueOrders(), 0);
    EXPECT_EQ(Header(1, "CURRENT_STATE").toString(), QStringLiteral("4"));

    dm->GlobalParams().SetSys201100On(true);
    EXPECT_EQ(release.FinishOverdueOrders(), 2);
    const char* expected[] = {"6", "4", "4", "4", "4", "5", "6"};
    for (int order = 1; order <= 7; ++order) {
        SCOPED_TRACE(order);
        EXPECT_EQ(Header(order, "CURRENT_STATE").toString(), QString::fromLatin1(expected[order - 1]));
    }
    EXPECT_EQ(Header(1, "opState").toString(), QStringLiteral("N"));
    EXPECT_EQ(Header(3, "opState").toString(), QStringLiteral("Y"));
}

// A line an older version left with no requested day, or (SQLite) with one kept as a text that
// sorts after every day ("9/1"), counts as no day: the order's other line, long overdue, finishes it.
TEST_F(Release, AnOverdueOrderIsFinishedWhateverAKeptTextOfALineSays)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetSys201100On(true);
    dm->GlobalParams().SetSys201100Value(30);
    QVariantList days{QVariant()};
    if (c().dialect().isSQLite())
        days << QStringLiteral("9/1");
    TOrderRelease release(*dm);
    int id = 0;
    for (const QVariant& day : days) {
        SCOPED_TRACE(day.toString().toStdString());
        ++id;
        AddOrder(id, "4");
        AddLine({.id = id * 10, .order = id, .ordered = 5, .dueDaysAgo = 60});
        AddLine({.id = id * 10 + 1, .order = id, .ordered = 5});
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET REQUESTED_DATE_CUR = ? WHERE id = ?"), {day, id * 10 + 1});
        EXPECT_EQ(release.FinishOverdueOrders(), 1);
        EXPECT_EQ(Header(id, "CURRENT_STATE").toString(), QStringLiteral("6"));
    }
}

TEST_F(Release, TheCreditFiguresAreReadAgainForTheOrdersGiven)
{
    c().exec(QStringLiteral("INSERT INTO CONSUMER_Credit (id, consum_ID, CreditMoney, Cge_DATE) VALUES (1, 1, 5000, ?)"),
             {QDateTime::currentDateTime()});
    AddOrder(1, "4", {.limit = 1, .unpaid = 1, .released = 1, .amount = 1});
    AddLine({.id = 1, .order = 1, .ordered = 10, .shipped = 4, .price = 20});    // open 6 x 20
    AddOrder(2, "5");
    AddLine({.id = 2, .order = 2, .ordered = 3, .price = 100});                  // released: 300
    AddOrder(3, "4", {.limit = 7, .unpaid = 7, .released = 7, .amount = 7});
    TOrderRelease(*dm).RecomputeCredit({1});
    EXPECT_DOUBLE_EQ(Header(1, "CreditMoney").toDouble(), 5000);
    EXPECT_DOUBLE_EQ(Header(1, "NoPayMoney").toDouble(), 0);
    EXPECT_DOUBLE_EQ(Header(1, "NoSendMoney").toDouble(), 300);
    EXPECT_DOUBLE_EQ(Header(1, "OrderMoney").toDouble(), 120);
    EXPECT_DOUBLE_EQ(Header(3, "CreditMoney").toDouble(), 7);   // not given: untouched
}

} // namespace
