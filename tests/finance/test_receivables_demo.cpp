// The demo company's receivables: confirmed deliveries of a home and a USD customer,
// statements submitted and transferred, receipts in both currencies, on both databases.
#include "DemoCompany.h"
#include "DemoCustomers.h"
#include "DemoFinance.h"
#include "DemoFlows.h"
#include "DemoItems.h"
#include "DemoPersonnel.h"
#include "DemoPrices.h"
#include "DemoReceivables.h"
#include "DemoUnits.h"
#include "DemoVendors.h"
#include "DemoWarehouses.h"
#include "DmTest.h"
#include "platform/db/Connection.h"

using namespace tarn;

namespace {

class DemoReceivables : public test::DmTest {};

TEST_F(DemoReceivables, StatementsAndReceiptsInTheirStates)
{
    CreateDemoCompany(c());
    AddDemoActivity(c());
    AddDemoUnitsAndCodes(c());
    AddDemoWarehouses(c());
    AddDemoItems(c());
    AddDemoPrices(c());
    AddDemoPersonnel(c());
    AddDemoFlows(c());
    AddDemoCustomers(c());
    AddDemoVendors(c());
    AddDemoFinance(c());
    AddDemoReceivables(c());
    AddDemoReceivables(c()); // once
    const auto count = [this](const char* sql) { return c().scalar(QString::fromUtf8(sql)).toInt(); };
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Vendor_id) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'SO' "
                    "AND CUR_STATE = '5' AND COMMENT = '演示应收结账'"),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_material_transactions_main WHERE COMMENT = '演示应收结账' "
                    "AND COALESCE(nextDocCreateed, 'N') <> 'Y'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FnArInvoice WHERE curState = 2"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FnArInvoice WHERE curState = 3"), 1); // USD, partly received
    EXPECT_EQ(count("SELECT COUNT(*) FROM FnArInvoice WHERE curState = 4"), 1); // home, the money ran out in it
    EXPECT_EQ(count("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '3'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE WBTYPE = 'USD' AND WBJF_MONEY = 4900"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FnReceipt WHERE curState = 3 AND Currency = 'USD' AND ChgeDefMny > 0"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FnReceipt WHERE curState = 3 AND COALESCE(Currency, '') = ''"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FnReceipt WHERE curState = 2"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FnReceipt WHERE curState = 1"), 1);
    // Every voucher of the receivables balances.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT m.id FROM FS_finance_pz_Main m JOIN FS_finance_pz_Detail d ON d.Main_id = m.id "
                    "WHERE m.SourceType IN ('3', '4') GROUP BY m.id HAVING ABS(SUM(d.JF_MONEY) - SUM(d.DF_MONEY)) > 0.005) t"),
              0);
}

} // namespace
