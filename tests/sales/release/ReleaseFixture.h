// Orders in the states the release window works on, with their customers, items, location
// stock and lots made for order lines: the rows each test needs, inserted as they are.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateTime>

namespace tarn::test {

// An order's credit snapshot.
struct ReleaseCredit {
    // The four amounts go straight into the order's header. The credit check compares amount with
    // limit - unpaid - released, so 1000 - 300 - 200 leaves 500, and an amount of exactly 500
    // still passes.
    double limit = 0;
    double unpaid = 0;
    double released = 0;
    double amount = 0;
};

// A line of an order.
struct ReleaseLine {
    int id = 0;
    int order = 0;
    // SetUp inserts only items 1 and 2, and AddLine gives anything but 1 the code and name of item
    // 2.
    int item = 1;
    double ordered = 0;
    double shipped = 0;
    double cancelled = 0;
    // Returned pieces add to the open quantity only when Sys201055 is on: 10 ordered, 10 shipped
    // and 4 back leave 4 open, otherwise 0.
    double back = 0;
    // The quantity told for release; 0 stands for nothing told yet, which PrepareLines fills with
    // the open quantity.
    double tell = 0;
    // Counted backwards from now, so a positive number is overdue: 31 gives a day 31 days ago, and
    // a negative one lies ahead.
    int dueDaysAgo = -10;   // requested in 10 days
    double price = 10;
};

// Inserts rows by plain SQL instead of through the sales services, so a test can start from any
// state. The Add methods fill the tables, the test runs a service, and Header, LineValue and
// Logged read the result back from the database.
class ReleaseTest : public DmTest {
protected:
    using Credit = ReleaseCredit;
    using Line = ReleaseLine;

    void SetUp() override
    {
        DmTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // lines below would run without a usable database.
        if (IsSkipped())
            return;
        dm->GlobalParams().SetUserName(QStringLiteral("ADMIN"));
        dm->GlobalParams().SetCanEdit(true);
        // Orders and lines are dated from the real clock, so the session has to use the same one.
        SetSessionTime(*dm, QDateTime::currentDateTime());
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name) VALUES (1, 'C01', '华东机电'), (2, 'C02', '南方电气')"));
        // Items: 1 bought, 2 made to order.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE) VALUES (1, 'P-100', '轴承座', 'PO'), "
                                "(2, 'W-200', '减速机', 'WIP')"));
    }

    // An order of customer C01 (or `customer`), standard unless `type` says otherwise.
    void AddOrder(int id, const char* state, Credit credit = {}, int customer = 1, int type = 1, const char* po = "")
    {
        // opState starts as 'Y', so a test can see it turn to 'N' on release. Order 1 gets the
        // code SO2406001, which the log checks look for. The order date is id % 20 days back, at
        // most 19: order 50 is dated 10 days ago.
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_ID, CUSTOMER_CODE, CUSTOMER_NAME, CSTNamePy, "
                                "ORDER_TYPE, CURRENT_STATE, opState, PURCHASE_ORDER_CODE, SalesAgentName, DATE_ORDERED, "
                                "CreditMoney, NoPayMoney, NoSendMoney, OrderMoney) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'Y', ?, ?, ?, ?, ?, ?, ?)"),
                 {id, QStringLiteral("SO2406%1").arg(id, 3, 10, QLatin1Char('0')), customer,
                  customer == 1 ? QStringLiteral("C01") : QStringLiteral("C02"),
                  customer == 1 ? QStringLiteral("华东机电") : QStringLiteral("南方电气"),
                  customer == 1 ? QStringLiteral("HDJD") : QStringLiteral("NFDQ"), type, QString::fromLatin1(state),
                  QString::fromLatin1(po), customer == 1 ? QStringLiteral("zhang") : QStringLiteral("li"),
                  QDateTime(QDate::currentDate().addDays(-id % 20), QTime(0, 0)), credit.limit, credit.unpaid, credit.released,
                  credit.amount});
    }
    void AddLine(const Line& l)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, ORDER_QUANTITY, "
                                "SHIPPED_QUANTITY, CANCELLED_QUANTITY, BACK_QUANTITY, TellSendQty, REQUESTED_DATE_CUR, UNIT_PRICE) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {l.id, l.order, l.item, l.item == 1 ? QStringLiteral("P-100") : QStringLiteral("W-200"),
                  l.item == 1 ? QStringLiteral("轴承座") : QStringLiteral("减速机"), l.ordered, l.shipped, l.cancelled, l.back,
                  l.tell, QDateTime::currentDateTime().addDays(-l.dueDaysAgo), l.price});
    }
    // A location holding `quantity` of the item.
    void AddStock(int id, int item, double quantity)
    {
        // Several locations may hold the same item, and a quantity may be negative; the stock test
        // uses both.
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number) VALUES (?, ?, ?, ?)"),
                 {id, QStringLiteral("L-%1").arg(id), item, quantity});
    }
    // A stock-in lot of the item made for an order line (a work order 'WIP', else another kind).
    void AddMadeLot(int id, int line, int item, double open, const char* kind = "WIP")
    {
        // Document and lot share one id, so each call makes a document with a single lot, and ids
        // must not repeat between calls.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                                "VALUES (?, 'I', ?, '8')"),
                 {id, QString::fromLatin1(kind)});
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, SoLineID, Qty_LotCanUse) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {id, id, item, line, open});
    }
    QVariant Header(int order, const char* column)
    {
        // A column name can't be bound as a parameter, so it is put into the text; pass only
        // literal names. The id is bound.
        return c().scalar(QStringLiteral("SELECT %1 FROM OM_So_Headers WHERE ID = ?").arg(QLatin1String(column)), {order});
    }
    QVariant LineValue(int line, const char* column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM OM_So_Lines WHERE id = ?").arg(QLatin1String(column)), {line});
    }
    int Logged(const QString& text)
    {
        // With a wildcard only in front, the text must end the entry: an order code followed by
        // more words is not counted.
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                          {QString(QStringLiteral("%") + text)})
            .toInt();
    }
};

} // namespace tarn::test
