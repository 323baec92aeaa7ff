// The demo company's sales orders in entry as `tarn_admin create-demo` adds them, on both
// databases: priced through the customers' price lists, in 'NEW' and 'REEDIT'.
#include "DemoCustomers.h"
#include "DemoSalesSteps.h"
#include "DemoOrders.h"
#include "OrderDataFixture.h"

using namespace tarn;

namespace {

class DemoOrders : public test::BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        test::AddDemoThroughPrices(c());
        AddDemoCustomers(c());
        AddDemoOrders(c());
    }
};

TEST_F(DemoOrders, PricedOrdersOfBothCustomersInEntryOnce)
{
    EXPECT_EQ(rows(QStringLiteral("SELECT PURCHASE_ORDER_CODE, CUSTOMER_CODE, CURRENT_STATE, "
                                  "(SELECT COUNT(*) FROM OM_So_Lines l WHERE l.HEADER_ID = h.ID AND l.OP_STATE = 'NEW') "
                                  "FROM OM_So_Headers h WHERE PURCHASE_ORDER_CODE LIKE 'DEMO-SO-%' ORDER BY ID")),
              (QStringList{QStringLiteral("DEMO-SO-0513-01/C001/NEW/2"), QStringLiteral("DEMO-SO-0513-02/C002/NEW/1"),
                           QStringLiteral("DEMO-SO-0510-03/C001/REEDIT/1")}));
    // Every line is priced, C001's from its home-currency list (item 1: 4200 untaxed at 12),
    // C002's in US dollars converted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE UNIT_PRICE > 0 AND UNIT_PRICE_NoTax > 0 "
                                   "AND INV_ITEM_ID > 0 AND REQUESTED_DATE_CUR IS NOT NULL")),
              4);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT l.UNIT_PRICE_NoTax FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                        "WHERE h.PURCHASE_ORDER_CODE = 'DEMO-SO-0513-01' AND l.INV_ITEM_ID = 1"))
                  .toDouble(),
              4100);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT Currency FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                        "WHERE h.CUSTOMER_CODE = 'C002'"))
                  .toString(),
              "USD");
    AddDemoOrders(c());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers")), 3);
}

} // namespace
