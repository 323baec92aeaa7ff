// A manual purchase order on both databases: the new order's header, its lines numbered per
// order, the vendor's items, the price break of the quantity, the checks before a save and the
// code given back by a cancel.
#include "OrderMakingFixture.h"
#include "purchasing/orders/PoNewOrderData.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Seeds two vendors with different price lists: VA sells A-1 and M-3, VB sells A-2. M-3 is made
// in-house (WIP), so it has a price row and still must not be ordered. The tests drive
// PoNewOrderData without any dialog.
class PoNewOrderTest : public test::OrderMakingTest {
protected:
    void SetUp() override
    {
        OrderMakingTest::SetUp();
        if (IsSkipped())
            return;
        run(1);
        // The run numbers leave a gap, so a new order must take the highest run, 3, and not the
        // number of runs.
        run(3);
        item(1, QStringLiteral("A-1"), 0, {}, QStringLiteral("PO"));
        item(2, QStringLiteral("A-2"), 0, {}, QStringLiteral("PO"));
        item(3, QStringLiteral("M-3"), 0, {}, QStringLiteral("WIP"));
        flowVendor(5, QStringLiteral("VA"));
        flowVendor(6, QStringLiteral("VB"));
        quota(1, 5, 1, QStringLiteral("A-1"), 10, 11.3);
        quota(2, 5, 3, QStringLiteral("M-3"), 1);
        quota(3, 6, 2, QStringLiteral("A-2"), 1);
        // Break 2 is the one the tests use: 9 untaxed and 10.17 taxed, around a lot of 100. Break
        // 5 would bring the price down to 1 from tiny quantities on, so the expected prices of 9
        // and 10 also show that it is not applied.
        c().exec(QStringLiteral("UPDATE VENDOR_items SET LOT_NUM2 = 100, PRICE2 = 9, PRICE2_tax = 10.17, "
                                "LOT_NUM5 = 1, PRICE5 = 1, PRICE5_tax = 1.13 WHERE ID = 1"));
        c().exec(QStringLiteral("INSERT INTO detail (id, CODE, name, BUSINESS_TYPE) VALUES (31, 'B01', '李采购', '1')"));
    }
    // Reads the last number given out by counter 101, the same counter that NextDocCode(101)
    // advances.
    int lastCode() { return count(QStringLiteral("SELECT last_code_num FROM tblcode_publish WHERE id = 101")); }
    // A new order of vendor VA with a complete line of `qty` pieces of A-1.
    int addLine(PoNewOrderData& order, double qty)
    {
        // The vendor must already be set, since SetLineItem refuses an item without one. The
        // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
        const int row = order.appendLine();
        EXPECT_EQ(order.SetLineItem(row, QStringLiteral("A-1")), QString());
        order.SetLineQuantity(row, qty);
        EXPECT_TRUE(order.SetLineVendorItem(row));
        return row;
    }
};

TEST_F(PoNewOrderTest, NewOrderOfTheLatestRunWithLinesNumberedPerOrder)
{
    PoNewOrderData order(*dm, c());
    EXPECT_THROW(order.createNew(), db::DbError); // without the preparation form's allowance
    order.setInsertAllowed(true);
    order.createNew();
    db::DataSet& h = order.header();
    EXPECT_EQ(h.value(0, QStringLiteral("MRP_ID")).toInt(), 3);
    EXPECT_EQ(h.value(0, QStringLiteral("STATUS_CODE")).toString(), QStringLiteral("PREPARE"));
    EXPECT_EQ(h.value(0, QStringLiteral("FROM_TYPE_LOOKUP_CODE")).toString(), QStringLiteral("HAND"));
    EXPECT_TRUE(h.value(0, QStringLiteral("PO_CODE")).toString().startsWith(QStringLiteral("PO")));
    // The buyer is already filled in before any SetBuyer call.
    EXPECT_EQ(h.value(0, QStringLiteral("AGENT_NAME")).toString(), QStringLiteral("王采购"));
    // The number is taken when the order is created, not when it is saved, which is why a cancel
    // has to deal with it.
    EXPECT_EQ(lastCode(), 1);
    ASSERT_TRUE(order.SetVendor(QStringLiteral("VA")));
    // M-3 is missing although VA has a price for it, because it is not a purchased item. A-2 is
    // missing because only VB sells it.
    EXPECT_EQ(order.VendorItems(), (QList<QPair<QString, QString>>{{QStringLiteral("A-1"), QStringLiteral("物料A-1")}}));
    addLine(order, 2);
    addLine(order, 3);
    EXPECT_FALSE(order.SetVendor(QStringLiteral("VB"))); // kept once the order has lines
    // The buyer is found by code here and by name in the test of the checks.
    ASSERT_TRUE(order.SetBuyer(QStringLiteral("B01")));
    h.setValue(0, QStringLiteral("COMMENTS"), QStringLiteral("急件"));
    EXPECT_EQ(order.validate(), QString());
    order.save();
    EXPECT_EQ(rows(QStringLiteral("SELECT LINE_NUM, ITEM_CODE, QUANTITY_COMMITTED, Ven_Unit_Qty FROM PO_LINE_ALL ORDER BY LINE_NUM")),
              QStringList({"1/A-1/2/2", "2/A-1/3/3"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")), 2); // one per line

    // A second order in the same opening starts again at line 1.
    order.createNew();
    ASSERT_TRUE(order.SetVendor(QStringLiteral("VA")));
    addLine(order, 1);
    // createNew also empties the lines, so the new line is row 0 and its number does not go on
    // from 2.
    EXPECT_EQ(order.lines().value(0, QStringLiteral("LINE_NUM")).toInt(), 1);
}

TEST_F(PoNewOrderTest, ItemsComeFromTheVendorsPriceList)
{
    PoNewOrderData order(*dm, c());
    order.setInsertAllowed(true);
    order.createNew();
    const int first = order.appendLine();
    // SetLineItem answers with the message to show, and an empty string means the item was taken.
    EXPECT_EQ(order.SetLineItem(first, QStringLiteral("A-1")), msg("frmPoNewOrder", "MSG06")); // no vendor yet
    EXPECT_FALSE(order.SetVendor(QStringLiteral("VA"))); // not while the order has a line
    // Removing the only line frees the vendor field again.
    order.removeLine(first);
    ASSERT_TRUE(order.SetVendor(QStringLiteral("VA")));
    const int row = order.appendLine();
    EXPECT_EQ(order.SetLineItem(row, QStringLiteral("A-2")), msg("frmPoNewOrder", "MSG01")); // another vendor's
    EXPECT_EQ(order.SetLineItem(row, QStringLiteral("M-3")), msg("frmPoNewOrder", "MSG01")); // not purchased
    EXPECT_EQ(order.SetLineItem(row, QStringLiteral("A-1")), QString());
    // The base price is there as soon as the item is set. The quantity may still change it later.
    EXPECT_EQ(order.lines().value(row, QStringLiteral("UNIT_PRICE")).toDouble(), 10);
    EXPECT_EQ(order.lines().value(row, QStringLiteral("UNIT_CODE")).toString(), QStringLiteral("PCS"));
}

TEST_F(PoNewOrderTest, PriceBreakOfTheQuantity)
{
    PoNewOrderData order(*dm, c());
    order.setInsertAllowed(true);
    order.createNew();
    ASSERT_TRUE(order.SetVendor(QStringLiteral("VA")));
    struct Case { double qty; double price2; double price; double tax; };
    // The lot size itself does not earn the break: 100 pieces stay at 10, 101 get 9. In the last
    // case the break price of 11 is above the base price, so the base price of 10 is kept.
    for (const Case& k : {Case{100, 9, 10, 11.3}, Case{101, 9, 9, 10.17}, Case{101, 11, 10, 11.3}}) {
        SCOPED_TRACE(k.qty);
        // Only the untaxed break price changes. In the last case its taxed price is still 10.17,
        // yet 11.3 is expected, so both prices must come from the same choice.
        c().exec(QStringLiteral("UPDATE VENDOR_items SET PRICE2 = ? WHERE ID = 1"), {k.price2});
        // Each case adds another line to the same order, so the values are read at the returned
        // row.
        const int row = addLine(order, k.qty);
        EXPECT_DOUBLE_EQ(order.lines().value(row, QStringLiteral("UNIT_PRICE")).toDouble(), k.price);
        EXPECT_DOUBLE_EQ(order.lines().value(row, QStringLiteral("UNIT_PRICE_TAX")).toDouble(), k.tax);
        EXPECT_EQ(order.lines().value(row, QStringLiteral("VENDOR_ITEM_CODE")).toString(), QStringLiteral("V-A-1"));
    }
}

TEST_F(PoNewOrderTest, ChecksBeforeTheSave)
{
    PoNewOrderData order(*dm, c());
    order.setInsertAllowed(true);
    order.createNew();
    db::DataSet& h = order.header();
    // Each step below mends just one thing, so that the next check in turn gives its message.
    // Reordering the checks in the code would change the messages met here.
    EXPECT_EQ(order.ValidateOrder(), msg("frmPoNewOrder", "MSG03")); // no vendor
    ASSERT_TRUE(order.SetVendor(QStringLiteral("VA")));
    h.setValue(0, QStringLiteral("COMMENTS"), QStringLiteral("备注"));
    // A new order comes with a buyer, so the field is emptied to reach this check.
    h.setValue(0, QStringLiteral("AGENT_NAME"), QString());
    EXPECT_EQ(order.ValidateOrder(), msg("frmPoNewOrder", "MSG03")); // no buyer
    ASSERT_TRUE(order.SetBuyer(QStringLiteral("李采购")));
    EXPECT_EQ(order.ValidateOrder(), msg("frmPoNewOrder", "MSG04")); // no line
    const int row = order.appendLine();
    EXPECT_EQ(order.validate(), msg("frmPoNewOrder", "MSG07"));      // no item
    // For the same line without an item the two checks differ: validate names the missing item,
    // while ValidateOrder gives its one message for an incomplete line.
    EXPECT_EQ(order.ValidateOrder(), msg("frmPoNewOrder", "MSG05"));
    ASSERT_EQ(order.SetLineItem(row, QStringLiteral("A-1")), QString());
    EXPECT_EQ(order.validate(), msg("frmPoNewOrder", "MSG08"));      // no quantity
    order.SetLineQuantity(row, 2);
    EXPECT_EQ(order.validate(), msg("frmPoNewOrder", "MSG05"));      // no vendor item
    ASSERT_TRUE(order.SetLineVendorItem(row));
    EXPECT_EQ(order.validate(), QString());
}

TEST_F(PoNewOrderTest, CancelGivesTheCodeBackWhileItIsTheLast)
{
    PoNewOrderData order(*dm, c());
    order.setInsertAllowed(true);
    order.createNew();
    EXPECT_EQ(lastCode(), 1);
    order.CancelOrder();
    // The counter goes from 1 back to 0, so the next order gets the same number again.
    EXPECT_EQ(lastCode(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL")), 0);

    order.createNew();
    // The cancelled order holds number 1 and the other buyer now holds 2. Setting the counter back
    // would give out number 2 a second time, so it stays at 2 and number 1 is left as a gap.
    dm->NextDocCode(101); // another buyer's order meanwhile
    order.CancelOrder();
    EXPECT_EQ(lastCode(), 2);
}

} // namespace
