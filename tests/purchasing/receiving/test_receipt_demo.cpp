// The demo company's orders released for receipt: one of each of three vendors in '6' with
// their expected supply, V002's line settled in "KG", V003's item inspected, barcodes on; a
// receipt of V002's order takes the settlement unit.
#include "DemoBasics.h"
#include "DemoFlows.h"
#include "DemoPoReceiving.h"
#include "DemoVendorPrices.h"
#include "DemoVendors.h"
#include "ReceiptFixture.h"

using namespace tarn;

namespace {

// Stacks the demo data sets on the PoTest database before the test. The receiving set is left to
// the test body, which adds it twice, reads the rows back by SQL and then generates a receipt from
// them.
class DemoReceiving : public test::PoTest {
protected:
    void SetUp() override
    {
        PoTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // seeding below would still run.
        if (IsSkipped())
            return;
        test::AddDemoBasics(c());
        AddDemoFlows(c());
        AddDemoVendors(c());
        // The insert below selects its item and vendor by code, so both must exist by now; if
        // either were absent it would add no row and raise no error.
        AddDemoVendorPrices(c());
        // V003's price row, which the demo's purchase plan gives it.
        c().exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, INV_ITEM_CODE, CODE, NAME, Ven_Item_PRICE) "
                                "SELECT (SELECT MAX(ID) + 1 FROM VENDOR_items), d.id, i.ID, i.CODE, i.CODE, i.NAME, 12 "
                                "FROM inv_items i, VENDOR_Detail d WHERE i.CODE = '10110002' AND d.CODE = 'V003'"));
    }
};

TEST_F(DemoReceiving, OrdersOfThreeVendorsReleasedForReceipt)
{
    AddDemoPoReceiving(c());
    // Each row reads vendor/status/unit/supply count, with any unit but KG shown blank. The join
    // gives a row per order line, so three rows also mean one line per order.
    EXPECT_EQ(cells(QStringLiteral("SELECT h.VENDOR_CODE, h.STATUS_CODE, CASE WHEN l.Ven_Item_Pay_Unit = 'KG' THEN 'KG' ELSE '' END, "
                                   "(SELECT COUNT(*) FROM INV_ITEMS_SUPPLY s WHERE s.SUPPLY_KIND = 'PO' AND s.SUPPLY_LINE_ID = l.ID) "
                                   "FROM PO_HEADERS_ALL h JOIN PO_LINE_ALL l ON l.HEADER_ID = h.ID WHERE h.STATUS_CODE = '6' "
                                   "ORDER BY h.VENDOR_CODE")),
              QStringList({"V001/6//1", "V002/6/KG/1", "V003/6//1"}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items v JOIN VENDOR_Detail d ON d.id = v.VENDOR_ID "
                                   "WHERE v.WareHouse_In_Check = 'Y' AND d.CODE = 'V003'")),
              1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT char_Value FROM syscode_publish WHERE id = 711020")).toString(), "Y");
    AddDemoPoReceiving(c()); // once
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE STATUS_CODE = '6'")), 3);

    dm->LoadSysParams();
    purchasing::PoReceipt receipt(*dm);
    const int order = c().scalar(QStringLiteral("SELECT ID FROM PO_HEADERS_ALL WHERE VENDOR_CODE = 'V002' AND STATUS_CODE = '6'")).toInt();
    ASSERT_EQ(receipt.Generate(order), purchasing::PoReceipt::Generated::Done) << op.lastText().toStdString();
    EXPECT_EQ(receipt.Lines().value(0, QStringLiteral("Ven_Item_Pay_Unit")).toString(), "KG");
    // A quantity of 120 at a rate of 0.12 settles as 14.4 KG; EXPECT_EQ compares the doubles
    // exactly.
    EXPECT_EQ(receipt.Lines().value(0, QStringLiteral("QTY_INV_AFFIRM")).toDouble(),
              120 * 0.12);
}

} // namespace
