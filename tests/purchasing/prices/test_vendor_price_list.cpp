// The vendor price list on both databases: a row copied from the item, the percentage change,
// the filling of untaxed vendor prices, "delete all" and the checks on closing.
#include "VendorFixture.h"
#include "purchasing/vendors/prices/VendorPriceList.h"
#include "shared/SetupRuns.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Each test seeds items, vendors and price rows through the fixture, calls a static
// VendorPriceList function on the connection c() and reads the result back with SQL. The functions
// share no object, so the tables carry all state from one call to the next. Row ids are chosen by
// the tests, which lets an expected text such as "3/7" name the exact row.
class VendorPriceListTest : public test::VendorTest {};

// ReadItem yields the item's values as an optional, and InsertRow writes them as a row of the
// vendor and returns the new row's id, by which the test reads it back.
TEST_F(VendorPriceListTest, NewRowCopiesTheItem)
{
    item(1, QStringLiteral("A-1"), 12, QStringLiteral("BOX"));
    vendor(5, QStringLiteral("V05"));
    const std::optional<ItemCopy> copy = VendorPriceList::ReadItem(c(), QStringLiteral("A-1"));
    ASSERT_TRUE(copy.has_value());
    // Codes are compared with their letter case, so "a-1" must not find "A-1" on either database.
    EXPECT_FALSE(VendorPriceList::ReadItem(c(), QStringLiteral("a-1")).has_value());
    const int id = VendorPriceList::InsertRow(c(), 5, *copy, QStringLiteral("ADMIN"), 3);
    // The fields come in SELECT order: vendor 5, item 1, and later BOX and 12, the pay unit and
    // the rate given to item() above.
    EXPECT_EQ(rows(QStringLiteral("SELECT VENDOR_ID, INV_ITEM_ID, INV_ITEM_CODE, UNIT_OF_ISSUE, Ven_Item_Pay_Unit, "
                                  "VenUnitChgeRate, START_AUTO_LOT_NUMBER, LOT_NUM1, MIN_PACK_NUMBER, WareHouse_In_Check, "
                                  "FULL_LEAD_TIME, CREATED_BY FROM VENDOR_items WHERE ID = ")
                   + QString::number(id)),
              QStringList{QStringLiteral("5/1/A-1/PCS/BOX/12/1/1/10/Y/7/ADMIN")});
}

// Row 1 is the one to change. Row 2 has no price and row 3 belongs to vendor 6, so both must keep
// their values and the returned count is 1.
TEST_F(VendorPriceListTest, PercentageChangeWorksOutThePricesAgain)
{
    item(1, QStringLiteral("A-1"));
    item(2, QStringLiteral("A-2"));
    vendor(5, QStringLiteral("V05"), 0, 2);
    vendor(6, QStringLiteral("V06"), 0, 2);
    price(1, 5, 1, QStringLiteral("A-1"), 10.00);
    price(2, 5, 2, QStringLiteral("A-2"), 0);
    price(3, 6, 1, QStringLiteral("A-1"), 10.00);
    EXPECT_FALSE(VendorPriceList::ParsePercent(QStringLiteral("二")).has_value());
    EXPECT_FALSE(VendorPriceList::ParseDecimals(QStringLiteral("2.5")).has_value());
    // Blanks around the number are dropped and a minus sign is accepted, so a price cut is entered
    // as a negative percentage.
    EXPECT_EQ(*VendorPriceList::ParsePercent(QStringLiteral(" -2 ")), -2);

    // ReadVendor's result is dereferenced unchecked, so vendor 5 must be seeded first. The new
    // price is 10 * (100 - 2) / 100 = 9.8.
    EXPECT_EQ(VendorPriceList::ChangePrices(c(), *VendorPriceList::ReadVendor(c(), 5), 10000, -2, 2), 1);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Ven_Item_PRICE FROM VENDOR_items WHERE ID = 1")), 9.8);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT PRICE1 FROM VENDOR_items WHERE ID = 1")), 9.8);
    // Vendor 5 has a tax of 0, which is why the untaxed price equals the taxed one here.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Ven_Item_PRICE_Notax FROM VENDOR_items WHERE ID = 1")), 9.8);
    EXPECT_EQ(value(QStringLiteral("SELECT Ven_Item_PRICE FROM VENDOR_items WHERE ID = 2")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT Ven_Item_PRICE FROM VENDOR_items WHERE ID = 3")), 10);
}

// The four rows cover the cases: a taxed price to work back from, only PRICE1 to work from, an
// untaxed price already present, and no price at all.
TEST_F(VendorPriceListTest, FillsUntaxedVendorPricesOfEveryRowLackingOne)
{
    item(1, QStringLiteral("A-1"));
    vendor(5, QStringLiteral("V05"), 13, 2);
    vendor(6, QStringLiteral("V06"), 13, 0);
    // At 13 percent tax the untaxed price is 11.3 / 1.13 = 10.
    price(1, 5, 1, QStringLiteral("A-1"), 11.3);
    // With a vendor price of 0 the value has to come from PRICE1, set to 1 below: 1 / 3 rounded to
    // the vendor's two places is 0.33.
    price(2, 5, 1, QStringLiteral("A-1"), 0, 3);
    c().exec(QStringLiteral("UPDATE VENDOR_items SET PRICE1 = 1 WHERE ID = 2"));
    price(3, 6, 1, QStringLiteral("A-1"), 10);
    price(4, 6, 1, QStringLiteral("A-1"), 0);
    // An untaxed price that is already there must survive, although 10 / 1.13 would give another
    // value.
    c().exec(QStringLiteral("UPDATE VENDOR_items SET Ven_Item_PRICE_Notax = 7 WHERE ID = 3"));
    // Rows 1 and 2 are filled and counted. Row 4 has nothing to work from and keeps its NULL,
    // shown as "4/".
    EXPECT_EQ(VendorPriceList::FillUntaxedVendorPrices(c(), {5, 6}), 2);
    EXPECT_EQ(cells(QStringLiteral("SELECT ID, Ven_Item_PRICE_Notax FROM VENDOR_items ORDER BY ID")),
              (QStringList{QStringLiteral("1/10"), QStringLiteral("2/0.33"), QStringLiteral("3/7"), QStringLiteral("4/")}));
    // This is row 4. Row 2 no longer counts for vendor 5, because its untaxed price has been
    // filled although its vendor price is still 0.
    EXPECT_EQ(VendorPriceList::UnpricedRows(c(), 6), 1);
    EXPECT_EQ(VendorPriceList::UnpricedRows(c(), 5), 0);
}

// DeleteAll takes the log entry as a callback on the connection, so the log and the deletion stand
// or fall together.
TEST_F(VendorPriceListTest, DeleteAllLogsAndDeletesTheVendorsRowsOnly)
{
    item(1, QStringLiteral("A-1"));
    vendor(5, QStringLiteral("V05"));
    vendor(6, QStringLiteral("V06"));
    price(1, 5, 1, QStringLiteral("A-1"), 1);
    price(2, 5, 1, QStringLiteral("A-1"), 2);
    price(3, 6, 1, QStringLiteral("A-1"), 3);
    const QString text = QStringLiteral("删除供应商：供应商V05 的所有物料！");
    EXPECT_EQ(VendorPriceList::DeleteAll(c(), 5, LogOperationLater(*dm, 10005, text)), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items")), 1);
    // The "_" demands at least one character before the text, so the logged comment must begin
    // with something in front of it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE LoginID = 3 AND COMMENT LIKE ?"),
                    {QString(QStringLiteral("%_") + text)}),
              1);

    // A failing log rolls the deletion back.
    EXPECT_THROW(VendorPriceList::DeleteAll(c(), 6, [](db::Connection& conn) { conn.exec(QStringLiteral("SELECT * FROM nowhere")); }),
                 db::DbError);
    // Vendor 6's row is the one left over from the first deletion, and it is still there after the
    // failed one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items")), 1);
}

// Row 2 refers to an item by an id and a code that are both absent from the item master, so it is
// the one deleted.
TEST_F(VendorPriceListTest, OrphansOfTheItemMasterAreDeleted)
{
    item(1, QStringLiteral("A-1"));
    vendor(5, QStringLiteral("V05"));
    price(1, 5, 1, QStringLiteral("A-1"), 1);
    price(2, 5, 9, QStringLiteral("GONE"), 1);
    EXPECT_EQ(VendorPriceList::DeleteOrphans(c()), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT INV_ITEM_CODE FROM VENDOR_items")), QStringList{QStringLiteral("A-1")});
}

// The widths are read from the live schema, so narrowing one of these columns fails here before a
// copied text no longer fits.
TEST_F(VendorPriceListTest, ColumnsHoldTheirSourceWhole)
{
    struct Case { const char* table; const char* column; int width; };
    const Case cases[] = {{"VENDOR_items", "INV_ITEM_CODE", 30}, {"VENDOR_items", "INV_ITEM_NAME", 50},
                          {"VENDOR_items", "SPECIFICATION", 100}, {"VENDOR_items", "UNIT_OF_ISSUE", 25},
                          {"VENDOR_items", "Ven_Item_Pay_Unit", 20}, {"VENDOR_items", "CREATED_BY", 50},
                          {"inv_items_allot", "VENDOR_CODE", 30},   {"inv_items_allot", "VENDOR_NAME", 100},
                          {"inv_items_allot", "COMMENTS", 100}};
    for (const Case& k : cases) {
        // The check runs in a loop, so the trace is what tells which column failed.
        SCOPED_TRACE(k.column);
        EXPECT_EQ(c().columnFacts().maxLength(QString::fromLatin1(k.table), QString::fromLatin1(k.column)), k.width);
    }
}

} // namespace
