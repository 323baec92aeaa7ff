// The demo company's round bar of V001: four orders received in one collective receipt and
// returned (returns in NEW, 1, 2 and 3), three open lines left for the collective receipt.
#include "DemoBasics.h"
#include "DemoFlows.h"
#include "DemoPoReceiving.h"
#include "DemoPoReturns.h"
#include "DemoVendorPrices.h"
#include "DemoVendors.h"
#include "receiving/ReceiptFixture.h"

using namespace tarn;

namespace {

class DemoReturns : public test::PoTest {
protected:
    void SetUp() override
    {
        PoTest::SetUp();
        if (IsSkipped())
            return;
        test::AddDemoBasics(c());
        AddDemoFlows(c());
        AddDemoVendors(c());
        AddDemoVendorPrices(c());
        // V003's price row, which the demo's purchase plan gives it.
        c().exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, INV_ITEM_CODE, CODE, NAME, Ven_Item_PRICE) "
                                "SELECT (SELECT MAX(ID) + 1 FROM VENDOR_items), d.id, i.ID, i.CODE, i.CODE, i.NAME, 12 "
                                "FROM inv_items i, VENDOR_Detail d WHERE i.CODE = '10110002' AND d.CODE = 'V003'"));
    }
};

TEST_F(DemoReturns, ReturnsInFourStatesAndThreeOpenLines)
{
    AddDemoPoReceiving(c());
    AddDemoPoReturns(c());
    AddDemoPoReturns(c()); // once
    EXPECT_EQ(cells(QStringLiteral("SELECT CUR_STATE, COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O' "
                                   "AND OPERATE_TYPE = 'PO' GROUP BY CUR_STATE ORDER BY CUR_STATE")),
              QStringList({"1/1", "2/1", "3/1", "NEW/1"}));
    EXPECT_EQ(cells(QStringLiteral("SELECT l.QUANTITY_COMMITTED, l.QTY_RECEIVED FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h ON "
                                   "h.ID = l.HEADER_ID WHERE h.COMMENTS = '圆钢分批交货，可汇总入库' AND "
                                   "l.QTY_RECEIVED < l.QUANTITY_COMMITTED ORDER BY l.POR_RECEIVE_DATE")),
              QStringList({"35/30", "10/0", "20/0", "30/0"}))
        << "the issued return took 5 back; three lines open";
    // The issued return left the lot and the location it came from lower, never below 0.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE current_Number < 0")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(Trans_QUANTITY) FROM inv_material_transactions_Detail d JOIN "
                                   "inv_material_transactions_main m ON m.ID = d.doc_ID WHERE m.CUR_STATE = '3' AND "
                                   "m.Transaction_type = 'O'")),
              -5);
}

} // namespace
