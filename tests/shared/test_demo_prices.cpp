// The demo company's prices, rates, credit and accounts as `tarn_admin create-demo` adds them,
// read back through the services the order and costing forms use, on both databases.
#include "DemoPrices.h"
#include "DmTest.h"
#include "shared/TGlobalParams.h"

using namespace tarn;

namespace {

class DemoPrices : public test::DmTest {};

TEST_F(DemoPrices, TheServicesShowRealFigures)
{
    // The demo's items and first vendor.
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME) VALUES (1, 'CP-1001', 'a'), (2, 'CP-1002', 'b'), "
                            "(3, 'YL-2001', 'c'), (4, 'YL-2002', 'd')"));
    c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE) VALUES (1, 'V001')"));
    AddDemoPrices(c());
    TGlobalParams& gp = dm->GlobalParams();
    gp.SetSys201060(13);
    gp.SetSys209010(2);
    gp.SetSys800001On(true);

    TdmUpdata::CustomerPrice out;
    EXPECT_NEAR(dm->GetCustomerPriceCurrency(1, QStringLiteral("C001"), {}, 60, out), 3950 * 1.13, 1e-9);
    // The list's breaks stay above the customer's price, so its first price stands.
    EXPECT_DOUBLE_EQ(out.listPrice, 4900);
    dm->GetCustomerPriceCurrency(1, QStringLiteral("C002"), {}, 5, out);
    EXPECT_EQ(out.currency, QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(out.untaxed, 4403.55); // 620 at the rate of 15 May
    EXPECT_DOUBLE_EQ(out.taxed, out.untaxed);
    double thisOrder = 0, released = 0, receivable = 0;
    const int c001 = c().scalar(QStringLiteral("SELECT id FROM CONSUMER_Detail WHERE CODE = 'C001'")).toInt();
    EXPECT_EQ(dm->GetCustomerExposure(c001, 0, QStringLiteral("C001"), thisOrder, released, receivable), 800000);
    EXPECT_NEAR(dm->GetAllotPrice(4), 37.98, 1e-9);
    EXPECT_NEAR(dm->GetAverageVendorPrice(4), 37.98, 1e-9);
    // 3,400 for a unit cost of 3,350 is below the export floor with its 13 % refund.
    gp.SetSys201050On(true);
    EXPECT_TRUE(dm->IsSalesPriceHeld(1, QStringLiteral("USD"), 3350, 2480, QStringLiteral("N"), 3400));
    EXPECT_FALSE(dm->IsSalesPriceHeld(1, QStringLiteral("USD"), 3350, 2480, QStringLiteral("N"), 3600));
    // Balances follow on from month to month.
    EXPECT_DOUBLE_EQ(dm->GetAccountBalance(QStringLiteral("1122"), QStringLiteral("JC"), 2024, 5),
                     dm->GetAccountBalance(QStringLiteral("1122"), QStringLiteral("JY"), 2024, 4));
    EXPECT_GT(dm->GetAccountBalance(QStringLiteral("2202"), QStringLiteral("DY"), 2024, 5), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT a.code FROM FnAcFetch f JOIN FS_finance_MAIN a ON a.id = f.Km_id "
                                        "WHERE f.id = 40"))
                  .toString(),
              QStringLiteral("1122"));

    AddDemoPrices(c()); // only once
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_PRICE_MAIN")).toInt(), 3);
}

} // namespace
