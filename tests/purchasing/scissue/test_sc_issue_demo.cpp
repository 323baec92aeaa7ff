// The demo company's subcontract issue on both databases: the confirmed order's material in
// lots, half of it issued with its voucher, the voucher accounts mapped and named.
#include "DemoBasics.h"
#include "DemoFlows.h"
#include "DemoScIssue.h"
#include "DemoSubcontractOrders.h"
#include "DemoSubcontractPlan.h"
#include "DemoVendorPrices.h"
#include "DemoVendors.h"
#include "subcontract/ScFixture.h"

using namespace tarn;

namespace {

// Lays down the demo data step by step, ending with the subcontract orders, then runs the demo
// issue and reads its result back with SQL. A small bill of materials made by hand gives the
// ordered item a component that can be issued. The checks follow the one issue from its document,
// through the order line and the stock, to a voucher whose two sides agree.
class DemoScIssue : public test::ScTest {
protected:
    void SetUp() override
    {
        ScTest::SetUp();
        // A skip raised in the base SetUp only returns from the base, so it is tested here before
        // the database is used.
        if (IsSkipped())
            return;
        test::AddDemoBasics(c());
        AddDemoFlows(c());
        AddDemoVendors(c());
        AddDemoVendorPrices(c());
        run(2);
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_DEMAND (DEMAND_SOURCE_LINE_id, INV_ITEM_ID) VALUES (501, 1)"));
        AddDemoSubcontractPlan(c());
        // A product BOM of the confirmed order's item: two pieces of a purchased part each.
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID) "
                                "SELECT 9000, 0, 0, MIN(ID) FROM inv_items WHERE MAP_NO = 'JSQ500-03-01Z'"));
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, INV_ITEM_CODE, NAME, "
                                "COMPONENT_QUANTITY) SELECT 9001, 9000, 1, ID, CODE, NAME, 2 FROM inv_items WHERE ID = "
                                "(SELECT MIN(ID) FROM inv_items WHERE ITEM_SOURCE_TYPE = 'PO')"));
        // MIN(ID) picks the same item here as for root row 9000, even if several share the MAP_NO,
        // so the item and its bill point at each other.
        c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 9000 WHERE ID = (SELECT MIN(ID) FROM inv_items "
                                "WHERE MAP_NO = 'JSQ500-03-01Z')"));
        AddDemoSubcontractOrders(c());
    }
};

TEST_F(DemoScIssue, HalfTheMaterialIssuedWithItsVoucher)
{
    AddDemoScIssue(c());
    AddDemoScIssue(c()); // once
    EXPECT_EQ(rows(QStringLiteral("SELECT CUR_STATE, COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O' "
                                  "AND OPERATE_TYPE = 'SC' GROUP BY CUR_STATE")),
              QStringList({"3/1"}));
    // Half of the need: 24 of 48. A line issued in part stays NEW.
    EXPECT_EQ(rows(QStringLiteral("SELECT w.NEED_QTY, w.QTY_ALLOTED, l.CUR_STATE FROM WIP_SubItems_ALL w JOIN SC_LINE_ALL l "
                                  "ON l.id = w.WIP_ID WHERE w.dept_id = -9 AND w.QTY_ALLOTED > 0")),
              QStringList({"48/24/NEW"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE current_Number < 0")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE Qty_LotCanUse < 0")), 0);
    // The comparison with '' drops NULL codes too, so all five accounts must be mapped.
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM FnAcFetch WHERE id IN (10, 20, 25, 35, 210) AND km_code <> '' ORDER BY id")),
              QStringList({"10", "20", "25", "35", "210"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '21'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail d JOIN FS_finance_pz_Main m ON m.id = d.Main_id "
                                   "WHERE m.SourceType = '21'")),
              2);
    // Without detail rows the sums are NULL and nothing would be counted, so the count of two
    // above is needed as well.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main m WHERE m.SourceType = '21' AND ABS((SELECT "
                                   "SUM(JF_MONEY) - SUM(DF_MONEY) FROM FS_finance_pz_Detail d WHERE d.Main_id = m.id)) > 0.001")),
              0);
}

} // namespace
