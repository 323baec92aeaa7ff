// The demo company's deliveries over several weeks, as `tarn_admin create-demo` adds them, on
// both databases: the history's shipped quantities delivered, a closed order still owing goods and
// one with goods back, each query finding them; added once.
#include "DemoOrderHistory.h"
#include "DemoSalesSteps.h"
#include "DemoShipmentWeeks.h"
#include "DmTest.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "sales/shipments/TShipmentQueries.h"
#include <QSet>

using namespace tarn;
using namespace tarn::sales;

namespace {

// Seeds a whole demo company before the test and then reads it back through the same statements
// the shipment windows run. SetUp adds the data in three steps, ordersOf turns a closed-order
// statement into order codes, and the single test compares sums, lists and counts. It ends by
// running the last step again, so checks that depend on the first seeding belong before that.
class DemoShipmentWeeks : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // seeding would still run.
        if (IsSkipped())
            return;
        test::AddDemoThroughRelease(c());
        AddDemoOrderHistory(c());
        // Comes last because its deliveries are compared with the shipped quantities that the
        // earlier steps put on the orders.
        AddDemoShipmentWeeks(c());
    }
    // Appends its own ORDER BY, so the statement must alias the order headers as h, carry no
    // ordering yet and have the order code as its second column.
    QStringList ordersOf(const QueryStatement& s)
    {
        QStringList codes;
        db::Query q = c().query(s.select + QStringLiteral(" ORDER BY h.ORDER_CODE"), s.values);
        while (q.next())
            codes << q.value(1).toString();
        return codes;
    }
};

TEST_F(DemoShipmentWeeks, DeliveriesSpreadOverTheWeeksAndClosedOrdersAreFound)
{
    // Every shipped quantity of the orders delivered, on several weeks.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SUM(l.SHIPPED_QUANTITY) FROM OM_So_Lines l JOIN OM_So_Headers h "
                                        "ON h.ID = l.HEADER_ID WHERE h.ORDER_CODE LIKE 'SOH%' OR h.ORDER_CODE LIKE 'SOW%'"))
                  .toDouble(),
              c().scalar(QStringLiteral("SELECT SUM(d.Trans_QUANTITY) FROM inv_material_transactions_Detail d "
                                        "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                                        "WHERE m.INV_DOC_CODE LIKE 'SW%' AND m.Transaction_type = 'O'"))
                  .toDouble());
    // Distinct week numbers are counted without their year, so the same week of two years would
    // count once.
    QSet<int> weeks;
    db::Query q = c().query(QStringLiteral("SELECT CREATION_DATE FROM inv_material_transactions_main WHERE INV_DOC_CODE LIKE 'SW%'"));
    while (q.next())
        weeks.insert(db::ToDateTime(q.value(0)).date().weekNumber());
    EXPECT_GE(weeks.size(), 6);

    ClosedOrderFilter year;
    year.from = QDate(2024, 1, 1);
    year.to = QDate(2024, 12, 31);
    // The whole list is compared here, so another closed order still owing goods in the demo data
    // would break the test; the next check only asks that its order be among those found.
    EXPECT_EQ(ordersOf(ClosedUndeliveredOrders(c().dialect(), year)), QStringList{QStringLiteral("SOW2404-01")});
    EXPECT_TRUE(ordersOf(ClosedOrders(c().dialect(), year)).contains(QStringLiteral("SOW2404-02")));
    const qint64 returned = c().scalar(QStringLiteral("SELECT ID FROM OM_So_Headers WHERE ORDER_CODE = 'SOW2404-02'")).toLongLong();
    EXPECT_TRUE(TClosedOrders(c()).HasGoodsToDeliverAgain(returned));

    // The statistics of spring have figures for every class of customer.
    db::DataSet rates;
    // The two periods are given differently: this one takes moments and ends at midnight on 1
    // June, while SettlementTotals below takes days and includes 31 May as a whole.
    const QueryStatement items = CompletenessByItem(c().dialect(), {QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                                                     QDateTime(QDate(2024, 6, 1), QTime(0, 0)), QString()});
    rates.load(c(), items.select, items.values);
    EXPECT_EQ(rates.rowCount(), 3);
    db::DataSet totals;
    const QueryStatement unsettled = SettlementTotals({QDate(2024, 3, 1), QDate(2024, 5, 31)});
    totals.load(c(), unsettled.select, unsettled.values);
    EXPECT_EQ(totals.rowCount(), 3);

    // Counted just before the second run, so a repeated seeding that adds even one document shows
    // as a difference.
    const int documents = c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")).toInt();
    AddDemoShipmentWeeks(c());   // once only
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")).toInt(), documents);
}

} // namespace
