// The demo company's payables: receipts, a return and a delivery awaiting finance, statements
// submitted and transferred, payments entered, submitted and transferred, on both databases.
#include "DemoBasics.h"
#include "DemoCustomers.h"
#include "DemoFinance.h"
#include "DemoFlows.h"
#include "DemoPayables.h"
#include "DemoVendors.h"
#include "DmTest.h"
#include "platform/db/Connection.h"

using namespace tarn;

namespace {

class DemoPayables : public test::DmTest {};

TEST_F(DemoPayables, ReceiptsStatementsAndPaymentsInTheirStates)
{
    test::AddDemoBasics(c());
    AddDemoFlows(c());
    AddDemoCustomers(c());
    AddDemoVendors(c());
    AddDemoFinance(c());
    AddDemoPayables(c());
    AddDemoPayables(c()); // once
    const auto count = [this](const char* sql) { return c().scalar(QString::fromUtf8(sql)).toInt(); };
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Vendor_id) FROM inv_material_transactions_main WHERE OPERATE_TYPE IN ('PO', 'SC') "
                    "AND Transaction_type = 'I' AND COMMENT = '演示财务复核'"),
              3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'SC' AND CUR_STATE = '5'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_material_transactions_main WHERE COMMENT = '演示财务复核' AND CUR_STATE = '4' "
                    "AND ((OPERATE_TYPE = 'PO' AND Transaction_type = 'O') OR OPERATE_TYPE = 'SO')"),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FnApInvoice WHERE curState = 2"), 1);
    // The transferred statement, the payment's money used up on it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FnApInvoice WHERE curState = 4"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '1'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FnApPay1 WHERE curState = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FnApPay1 WHERE curState = 2"), 1);
    // The transferred payment: its voucher of origin 2, its money written off the statement.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FnApPay1 WHERE curState = 3 AND HaveChgeGL = 'Y'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FS_finance_pz_Main m JOIN FnApPay1 p ON p.id = m.SourceID WHERE m.SourceType = '2' "
                    "AND p.curState = 3"),
              1);
}

} // namespace
