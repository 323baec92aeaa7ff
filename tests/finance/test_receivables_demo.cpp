// The demo company's receivables: confirmed deliveries of a home and a USD customer,
// statements submitted and transferred, receipts in both currencies, on both databases.
#include "DemoBasics.h"
#include "DemoCustomers.h"
#include "DemoFinance.h"
#include "DemoFlows.h"
#include "DemoReceivableOrders.h"
#include "DemoReceivables.h"
#include "DemoVendors.h"
#include "DmTest.h"
#include "finance/statementqueries/StatementQueries.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"

using namespace tarn;

namespace {

// Builds the demo company for the tests that call Receivables(). The receivables go in last, on
// top of the basics, flows, customers, vendors and finance data. Each test then checks the result
// by counting rows, and repeats the last step it depends on to show that a second run adds
// nothing.
class DemoReceivables : public test::DmTest {
protected:
    void Receivables()
    {
        test::AddDemoBasics(c());
        AddDemoFlows(c());
        AddDemoCustomers(c());
        AddDemoVendors(c());
        AddDemoFinance(c());
        AddDemoReceivables(c());
    }
};

// Each count pins one stage of the flow, so that the demo shows a delivery still to be billed, a
// statement waiting for transfer, and receipts before, during and after their write-off.
TEST_F(DemoReceivables, StatementsAndReceiptsInTheirStates)
{
    Receivables();
    AddDemoReceivables(c()); // once
    // The statements contain Chinese text, so they are read as UTF-8.
    const auto count = [this](const char* sql) { return c().scalar(QString::fromUtf8(sql)).toInt(); };
    // Vendor_id holds the customer on a sales delivery. The COMMENT text marks the deliveries of
    // this demo and keeps others out of the count.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Vendor_id) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'SO' "
                    "AND CUR_STATE = '5' AND COMMENT = '演示应收结账'"),
              2);
    // A flag of NULL counts like 'N', as not yet on a statement.
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_material_transactions_main WHERE COMMENT = '演示应收结账' "
                    "AND COALESCE(nextDocCreateed, 'N') <> 'Y'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FnArInvoice WHERE curState = 2"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FnArInvoice WHERE curState = 3"), 1); // USD, partly received
    EXPECT_EQ(count("SELECT COUNT(*) FROM FnArInvoice WHERE curState = 4"), 1); // home, the money ran out in it
    // Two vouchers for three statements: the one in state 2 has not been transferred yet.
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

// The orders are added after the deliveries they are matched with. The checks compare a joined
// count with a plain one: a delivery without its order makes the first smaller, and one matched to
// two orders makes it larger.
TEST_F(DemoReceivables, DeliveriesOnStatementsAreListedWithTheirOrders)
{
    Receivables();
    AddDemoReceivableOrders(c());
    AddDemoReceivableOrders(c()); // once
    const auto count = [this](const char* sql) { return c().scalar(QString::fromUtf8(sql)).toInt(); };
    const int onStatements = count("SELECT COUNT(*) FROM FnArInvoiceDetail");
    // Without rows here the comparison at the end could pass with 0 on both sides.
    ASSERT_GT(onStatements, 0);
    // Every delivery names the order it was delivered from, delivered in full.
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_material_transactions_main a JOIN OM_So_Headers h ON h.ID = a.SOURCE_HEADER_ID "
                    "AND h.ORDER_CODE = a.OPERATE_DOC_CODE AND h.CUSTOMER_ID = a.Vendor_id WHERE a.COMMENT = '演示应收结账'"),
              count("SELECT COUNT(*) FROM inv_material_transactions_main WHERE COMMENT = '演示应收结账'"));
    // The shipped quantity is part of the join, so a line shipped only in part would drop out of
    // the count.
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_material_transactions_Detail b JOIN OM_So_Lines l ON l.id = b.SOURCE_LINE_ID AND "
                    "l.INV_ITEM_ID = b.ITEM_ID AND l.SHIPPED_QUANTITY = b.Trans_QUANTITY"),
              count("SELECT COUNT(*) FROM inv_material_transactions_Detail b JOIN inv_material_transactions_main a ON a.ID = "
                    "b.doc_ID WHERE a.COMMENT = '演示应收结账'"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM OM_So_Headers WHERE CUSTOMER_CODE = 'C001' AND PURCHASE_ORDER_CODE IS NULL"), 1);

    // The open-item query lists every delivery line on a statement when asked for all.
    finance::StatementQueries::LineFilter all;
    // Dates, party and item stay unset, so with showAll on, lines collected in full are counted as
    // well.
    all.showAll = true;
    const finance::LedgerQuery q = finance::StatementQueries::OpenDeliveryLines(c().dialect(), all);
    db::DataSet rows;
    rows.load(c(), q.sql, q.values);
    EXPECT_EQ(rows.rowCount(), onStatements);
}

} // namespace
