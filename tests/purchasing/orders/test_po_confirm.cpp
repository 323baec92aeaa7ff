// The vendor confirmation, the receive notice and the close of receiving on both databases:
// the expected-supply rows a confirmation writes (once, or not at all), the customs flag, the
// orders the notice releases and what the close leaves open.
#include "PoFixture.h"
#include "platform/db/DbError.h"
#include "purchasing/orders/PoConfirm.h"
#include "purchasing/orders/PoReceiveNotice.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Takes approved orders (state 4) through confirmation (5), the receive notice (6) and the close
// of receiving (8), checking the rows and counters each step leaves. SetUp provides vendor 5 and
// the counter rows. PoConfirm writes the INV_ITEMS_SUPPLY rows that the close later cuts, so the
// closing test confirms its order first. supply() turns those rows into text so that a whole row
// is compared at once.
class PoConfirmTest : public test::PoTest {
protected:
    void SetUp() override
    {
        PoTest::SetUp();
        // A skip in the base SetUp() only leaves that function, so without this check the inserts
        // below would still run.
        if (IsSkipped())
            return;
        flowVendor(5, QStringLiteral("V05"));
        for (const char* code : {"POInInfo", "POCTRL", "InvInPO"})
            menu(QString::fromLatin1(code));
    }
    // An approved order with three lines: two serving sales-order line 70 (one with a remark of
    // its item), one bought by hand for no order.
    void approved(int id)
    {
        order(id, 5, QStringLiteral("4"), 1);
        for (int n = 1; n <= 3; ++n) {
            const int lineId = id * 10 + n;
            line(lineId, id, 10 * n, 10 * n, n);
            // Accepted is one less than received, so the two can't be mistaken for each other in
            // the supply rows. The 15:30 is there to show that the confirmation keeps only the
            // day.
            c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET LINE_NUM = ?, PR_CODE = ?, UNIT_CODE = 'PCS', QTY_RECEIVED = ?, "
                                    "QTY_ACCEPT = ?, POR_RECEIVE_DATE = ?, SOURCE_LINE_id = ?, opState = 'Y' WHERE id = ?"),
                     {n, QStringLiteral("PR%1").arg(n), n, n - 1, QDateTime(QDate(2024, 6, 10), QTime(15, 30)),
                      n == 3 ? 0 : 70, lineId});
        }
        c().exec(QStringLiteral("INSERT INTO OM_so_items_comment (ID, so_lineID, inv_item_id, comment) VALUES (1, 70, 1, '镀锌')"));
    }
    QStringList supply()
    {
        QStringList rows;
        // The sort by line id gives the rows a fixed order, which the comparison of whole lists
        // depends on.
        db::Query q = c().query(QStringLiteral("SELECT SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, INV_ITEM_ID, QUANTITY, "
                                               "QTY_RECEIVED, QTY_ALLOCATED, UOM_CODE, MRP_PLAN_CODE, NEED_BY_DATE, "
                                               "RECEIPT_DATE, SoLineID, EngComment FROM INV_ITEMS_SUPPLY ORDER BY SUPPLY_LINE_ID"));
        // The arg() calls must follow the marker numbers, since each fills the lowest one left;
        // the call with four texts fills %8 to %11 in one go.
        while (q.next())
            rows << QStringLiteral("%1 %2/%3 item %4 qty %5 rcv %6 alloc %7 %8 %9 %10 %11 so %12 '%13'")
                        .arg(q.text(QStringLiteral("SUPPLY_KIND")))
                        .arg(q.integer(QStringLiteral("SUPPLY_HEADER_ID")))
                        .arg(q.integer(QStringLiteral("SUPPLY_LINE_ID")))
                        .arg(q.integer(QStringLiteral("INV_ITEM_ID")))
                        .arg(q.number(QStringLiteral("QUANTITY")))
                        .arg(q.number(QStringLiteral("QTY_RECEIVED")))
                        .arg(q.number(QStringLiteral("QTY_ALLOCATED")))
                        .arg(q.text(QStringLiteral("UOM_CODE")), q.text(QStringLiteral("MRP_PLAN_CODE")),
                             q.dateTime(QStringLiteral("NEED_BY_DATE")).toString(QStringLiteral("yyyy-MM-dd hh:mm")),
                             q.dateTime(QStringLiteral("RECEIPT_DATE")).toString(QStringLiteral("yyyy-MM-dd hh:mm")))
                        .arg(q.integer(QStringLiteral("SoLineID")))
                        .arg(q.text(QStringLiteral("EngComment")));
        return rows;
    }
};

TEST_F(PoConfirmTest, ConfirmationWritesOneSupplyRowPerLine)
{
    approved(1);
    PoConfirm confirm(*dm);
    ASSERT_EQ(confirm.Confirm(1), PoConfirm::Outcome::Confirmed);
    EXPECT_EQ(supply(), QStringList({"PO 1/11 item 1 qty 10 rcv 1 alloc 0 PCS PR1 2024-06-10 00:00 2024-06-10 00:00 so 70 '镀锌'",
                                     "PO 1/12 item 2 qty 20 rcv 2 alloc 1 PCS PR2 2024-06-10 00:00 2024-06-10 00:00 so 70 ''",
                                     "PO 1/13 item 3 qty 30 rcv 3 alloc 2 PCS PR3 2024-06-10 00:00 2024-06-10 00:00 so 0 ''"}));
    EXPECT_EQ(state(1), QStringLiteral("5/"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT FIRM_DATE FROM PO_HEADERS_ALL WHERE id = 1")).toDateTime().date(),
              dm->Today().date());
    // approved() ticked all three lines; the confirmation has to clear those ticks.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL WHERE opState = 'Y'")), 0);
    // The counters rise by one per order, not per line: three lines, yet 1.
    EXPECT_EQ(workNum(QStringLiteral("POInInfo")), 1);
    EXPECT_EQ(workNum(QStringLiteral("POCTRL")), 1);

    // A second confirmation (another client's, or the same order shown twice) writes nothing.
    EXPECT_EQ(confirm.Confirm(1), PoConfirm::Outcome::Moved);
    // Still one row for each of the three lines, and the counter below stays at 1, so the refused
    // call left no trace.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY")), 3);
    EXPECT_EQ(workNum(QStringLiteral("POInInfo")), 1);
}

TEST_F(PoConfirmTest, CustomsFlagFromParameterAndVendor)
{
    struct Case {
        bool on;
        const char* vendorFlag;
        const char* expected;
    };
    // The flag needs both the parameter and the vendor's Y; either one missing leaves it unset,
    // written here as "-".
    const Case cases[] = {{true, "Y", "1"}, {true, "N", "-"}, {false, "Y", "-"}};
    int id = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("761001 %1, vendor %2").arg(k.on).arg(QString::fromLatin1(k.vendorFlag)).toStdString());
        dm->GlobalParams().SetSys761001(k.on);
        c().exec(QStringLiteral("UPDATE VENDOR_Detail SET ndCstDecl = ? WHERE id = 5"), {QString::fromLatin1(k.vendorFlag)});
        // Every case needs an order of its own, because confirming moves it out of state 4 and a
        // second confirmation would be refused.
        order(++id, 5, QStringLiteral("4"), 1);
        line(id, id, 1, 1);
        ASSERT_EQ(PoConfirm(*dm).Confirm(id), PoConfirm::Outcome::Confirmed);
        const QString flag =
            db::TrimmedText(c().scalar(QStringLiteral("SELECT cstState FROM PO_HEADERS_ALL WHERE id = ?"), {id}));
        EXPECT_EQ(flag.isEmpty() ? QStringLiteral("-") : flag, QString::fromLatin1(k.expected));
    }
}

TEST_F(PoConfirmTest, FailedConfirmationLeavesTheOrderApprovedWithoutRows)
{
    approved(1);
    // A stray row already holds the second line's key: its insert fails.
    c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID) VALUES (900, 'PO', 1, 12)"));
    // The error reaches the caller, and the checks below show the whole confirmation undone: the
    // one supply row left is the stray one, the three ticks remain and the counter never moved.
    EXPECT_THROW(PoConfirm(*dm).Confirm(1), db::DbError);
    EXPECT_EQ(state(1), QStringLiteral("4/"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL WHERE opState = 'Y'")), 3);
    EXPECT_EQ(workNum(QStringLiteral("POInInfo")), 0);
}

TEST_F(PoConfirmTest, ReceiveNoticeReleasesTickedConfirmedOrdersOfTheDepartment)
{
    TGlobalParams& gp = dm->GlobalParams();
    PoReceiveNotice notice(*dm);
    // Confirmed but not ticked, so it doesn't count.
    order(1, 5, QStringLiteral("5"), 1);
    EXPECT_EQ(notice.CountTicked(), 0);

    // With this on, the notice is limited to orders whose EditDept is the user's own department,
    // PRN here.
    gp.SetSys400001(true);
    gp.SetDeptCode(QStringLiteral("PRN"));
    struct Row {
        int id;
        const char* state;
        const char* tick;
        const char* dept;
        const char* expected;
    };
    // Orders 2 and 6 meet all the conditions. Each of the others misses just one: 3 belongs to
    // another department, 4 is not ticked and 5 is not confirmed yet.
    const Row rows[] = {{2, "5", "Y", "PRN", "6"}, {3, "5", "Y", "OTH", "5"}, {4, "5", "N", "PRN", "5"},
                        {5, "4", "Y", "PRN", "4"}, {6, "5", "Y", "PRN", "6"}};
    for (const Row& r : rows) {
        order(r.id, 5, QString::fromLatin1(r.state), 1);
        c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = ?, EditDept = ? WHERE id = ?"),
                 {QString::fromLatin1(r.tick), QString::fromLatin1(r.dept), r.id});
    }
    // Four rows are ticked but the count is 3, and Notify() then moves only 2. The count is
    // therefore not the number of orders that will be released.
    EXPECT_EQ(notice.CountTicked(), 3);
    EXPECT_EQ(notice.Notify(), 2);
    // Only the part before the slash is compared; the department after it is not under test here.
    for (const Row& r : rows)
        EXPECT_EQ(state(r.id).section(u'/', 0, 0), QString::fromLatin1(r.expected)) << r.id;
    // One for each released order, raised on the global counter even though the department scope
    // is on.
    EXPECT_EQ(workNum(QStringLiteral("InvInPO")), 2);
}

TEST_F(PoConfirmTest, CloseOfReceivingCutsSupplyToTheReceivedQuantity)
{
    order(1, 5, QStringLiteral("4"), 1);
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET PO_CODE = 'PO240520-001' WHERE id = 1"));
    line(11, 1, 100, 100);
    line(12, 1, 5, 5, 2);
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET ITEM_CODE = CASE WHEN id = 11 THEN 'A-1' ELSE 'B-2' END"));
    // The confirmation creates the supply rows of 100 and 5 that the close has to cut.
    ASSERT_EQ(PoConfirm(*dm).Confirm(1), PoConfirm::Outcome::Confirmed);
    // Received since: 60 of 100 and the whole of the second line.
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET QTY_RECEIVED = CASE WHEN id = 11 THEN 60 ELSE 5 END"));
    // The received quantity stands in the order line and in the supply row; both are set alike, as
    // the close may only be judged on figures that agree.
    c().exec(QStringLiteral("UPDATE INV_ITEMS_SUPPLY SET QTY_RECEIVED = CASE WHEN SUPPLY_LINE_ID = 11 THEN 60 ELSE 5 END"));
    PoReceiveNotice notice(*dm);
    EXPECT_EQ(notice.CloseText(1), QStringLiteral("采购结束订单入库：PO240520-001,涉及：A-1:40,"));
    ASSERT_TRUE(notice.CloseReceiving(1));
    EXPECT_EQ(state(1), QStringLiteral("8/"));
    // Supply drops from 100 to the 60 received, so the missing 40 is no longer expected; the
    // complete line keeps its 5.
    EXPECT_EQ(cells(QStringLiteral("SELECT QUANTITY FROM INV_ITEMS_SUPPLY ORDER BY SUPPLY_LINE_ID")), QStringList({"60", "5"}));
    // Only the end of the log text is compared, because something else stands before the
    // underscore.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT COMMENT FROM LoginLogDetail")).toString().endsWith(
        QStringLiteral("_采购结束订单入库：PO240520-001,涉及：A-1:40,")));
    // Closed already: nothing more.
    EXPECT_FALSE(notice.CloseReceiving(1));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")), 1);
}

} // namespace
