// Orders from the run's suggested lines on both databases: one order per vendor with its lines
// numbered from 1, lines priced from the vendor's row, the suggestions taken, the messages of
// unknown vendors and items without a price, and all or nothing.
#include "OrderMakingFixture.h"
#include "purchasing/orders/PoFromPlan.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Turns a run's suggested lines into purchase orders and checks the headers, lines, prices and
// messages that come out. SetUp seeds the items, two vendors and their price rows; each test adds
// suggestions, calls the generator on the fixture's connection and reads the order tables back.
// Several tests generate more than once, so they empty the lines and suggestions in between;
// otherwise a query meant for one line would meet those of the earlier round.
class PoFromPlanTest : public test::OrderMakingTest {
protected:
    void SetUp() override
    {
        OrderMakingTest::SetUp();
        if (IsSkipped())
            return;
        run(1);
        run(2);
        item(1, QStringLiteral("A-1"));
        item(2, QStringLiteral("A-2"));
        item(3, QStringLiteral("B-1"), 12, QStringLiteral("BOX"));
        flowVendor(5, QStringLiteral("VA"));
        flowVendor(6, QStringLiteral("VB"));
        // After the item code come the untaxed and taxed item price, then the taxed and untaxed
        // vendor price. A-1 has just an untaxed price, so its tax must be calculated; B-1 has
        // vendor prices alone, so its piece price must come from the rate of 12.
        quota(1, 5, 1, QStringLiteral("A-1"), 10);
        quota(2, 5, 2, QStringLiteral("A-2"), 4, 4.52);
        quota(3, 6, 3, QStringLiteral("B-1"), 0, 0, 2.34, 2);
    }
    PoFromPlan::Result generate(int run = 2)
    {
        // A new generator for each call, so nothing held in the object carries over from one
        // generation to the next.
        PoFromPlan gen(*dm);
        return gen.Generate(c(), run);
    }
};

TEST_F(PoFromPlanTest, OrdersPerVendorAndMessages)
{
    struct Suggest { int vendorId; const char* vendorCode; int itemId; const char* itemCode; const char* taken; };
    struct Case {
        const char* name;
        std::vector<Suggest> lines;
        // One text per order: the vendor code, then its line numbers.
        QStringList orders;
        QStringList messages; // the codes said
        // Suggestions of run 2 left untaken. An unknown vendor leaves its line open, while an item
        // without a price is ordered all the same.
        int stillOpen;
        // Tells a run with nothing left to take from one whose lines could not be ordered.
        bool nothingOpen;
    };
    // In the first case the line of B stands between the two of A, so the lines must be gathered
    // by vendor and not by neighbourhood. In the third, the line of VX stays open and the order
    // for VA is still made.
    const Case cases[] = {
        {"two lines of A, one of B",
         {{5, "VA", 1, "A-1", "N"}, {6, "VB", 3, "B-1", "N"}, {5, "VA", 2, "A-2", "N"}},
         {"VA:1,2", "VB:1"}, {}, 0, false},
        {"every line taken", {{5, "VA", 1, "A-1", "Y"}}, {}, {}, 0, true},
        {"unknown vendor", {{9, "VX", 1, "A-1", "N"}, {5, "VA", 1, "A-1", "N"}}, {"VA:1"}, {"VX"}, 1, false},
        {"no price row", {{6, "VB", 1, "A-1", "N"}}, {"VB:1"}, {"A-1"}, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The suggestion numbers restart at 1 in each case, and the expected orders and counts
        // cover that case alone.
        c().exec(QStringLiteral("DELETE FROM PO_LINE_ALL"));
        c().exec(QStringLiteral("DELETE FROM PO_HEADERS_ALL"));
        c().exec(QStringLiteral("DELETE FROM PO_Requisition_ALL"));
        int id = 0;
        for (const Suggest& s : k.lines)
            suggestion(2, ++id, s.vendorId, QString::fromLatin1(s.vendorCode), s.itemId, QString::fromLatin1(s.itemCode), 3,
                       QString::fromLatin1(s.taken));
        PoFromPlan gen(*dm);
        const PoFromPlan::Result result = gen.Generate(c(), 2);
        EXPECT_EQ(orders(), k.orders);
        QStringList said;
        // An unknown vendor and an item without a price share the same two texts around the code,
        // so the code alone tells them apart.
        for (const QString& code : k.messages)
            said << msg("frmPO_PR", "MSG02") + code + msg("frmPO_PR", "MSG03");
        EXPECT_EQ(gen.Messages(result), said);
        EXPECT_EQ(open(2), k.stillOpen);
        EXPECT_EQ(result.nothingOpen, k.nothingOpen);
    }
    // The line without a price row is priced 0.
    EXPECT_EQ(value(QStringLiteral("SELECT UNIT_PRICE + UNIT_PRICE_TAX + Ven_Unit_PRICE FROM PO_LINE_ALL")), 0);
}

TEST_F(PoFromPlanTest, HeaderAndLineFromVendorItemAndSuggestion)
{
    // Gives the vendor values that can be recognised again in the header built from it.
    c().exec(QStringLiteral("UPDATE VENDOR_Detail SET SITE = '苏州', SHIPTO = '一号库', PAY_TIME_LONG = 30, "
                            "Print_Order_tax = 'Y' WHERE id = 6"));
    suggestion(2, 1, 6, QStringLiteral("VB"), 3, QStringLiteral("B-1"), 3);
    suggestion(1, 1, 6, QStringLiteral("VB"), 3, QStringLiteral("B-1"), 5); // an older run: not taken
    const PoFromPlan::Result result = generate();
    EXPECT_EQ(result.orders, 1);
    EXPECT_EQ(result.lines, 1);
    // The fields are joined by slashes in the order selected. Of the order code the first three
    // characters are compared, so its remainder may vary.
    EXPECT_EQ(rows(QStringLiteral("SELECT MRP_ID, STATUS_CODE, EditDept, VENDOR_ID, VENDOR_NAME, VENDOR_SITE, "
                                  "SHIP_TO_LOCATION, PAY_TIME_LONG, Print_Order_tax, TAXVALUE, CREATED_BY, "
                                  "SUBSTR(PO_CODE, 1, 3) FROM PO_HEADERS_ALL")),
              QStringList({QStringLiteral("2/PREPARE/INP/6/供应商VB/苏州/一号库/30/Y/13/7/POM")}));
    // Rate 12 with vendor prices 2 untaxed and 2.34 taxed: 24 and 28.08 per piece, 36 boxes.
    db::Query q = c().query(QStringLiteral("SELECT LINE_NUM, ITEM_CODE, ITEM_NAME, UNIT_CODE, QUANTITY, "
                                           "QUANTITY_COMMITTED, MrpAffirmQty, UNIT_PRICE, UNIT_PRICE_TAX, COMMITED_AMOUNT, "
                                           "VenUnitChgeRate, Ven_Item_Pay_Unit, Ven_Unit_Qty, Ven_Unit_PRICE, "
                                           "Ven_Unit_PRICE_Notax, PR_CODE, VENDOR_ITEM_CODE, MRP_POR_ALL, MRP_POR_ALLot, "
                                           "FULL_LEAD_TIME FROM PO_LINE_ALL"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("LINE_NUM")), 1);
    EXPECT_EQ(q.text(QStringLiteral("ITEM_NAME")), QStringLiteral("物料B-1"));
    EXPECT_EQ(q.text(QStringLiteral("UNIT_CODE")), QStringLiteral("PCS"));
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("QUANTITY")), 3);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("MrpAffirmQty")), 3);
    EXPECT_NEAR(q.number(QStringLiteral("UNIT_PRICE")), 24, 1e-9);
    EXPECT_NEAR(q.number(QStringLiteral("UNIT_PRICE_TAX")), 28.08, 1e-9);
    // 3 pieces at 24: the amount is the untaxed one, as the taxed price would give 84.24.
    EXPECT_NEAR(q.number(QStringLiteral("COMMITED_AMOUNT")), 72, 1e-9);
    EXPECT_EQ(q.text(QStringLiteral("Ven_Item_Pay_Unit")), QStringLiteral("BOX"));
    // The quantity is multiplied by the rate, 3 x 12, and not divided by it.
    EXPECT_NEAR(q.number(QStringLiteral("Ven_Unit_Qty")), 36, 1e-9);
    EXPECT_NEAR(q.number(QStringLiteral("Ven_Unit_PRICE")), 2.34, 1e-9);
    EXPECT_NEAR(q.number(QStringLiteral("Ven_Unit_PRICE_Notax")), 2, 1e-9);
    EXPECT_EQ(q.text(QStringLiteral("PR_CODE")), QStringLiteral("PR1"));
    // A null QString equals an empty one, so both a null and an empty column pass.
    EXPECT_EQ(q.text(QStringLiteral("VENDOR_ITEM_CODE")), QString());
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("MRP_POR_ALL")), 6);
    EXPECT_EQ(q.integer(QStringLiteral("FULL_LEAD_TIME")), 7);
    EXPECT_EQ(open(2), 0);
    // The suggestion of run 1 is still open, so generating run 2 took its own lines alone.
    EXPECT_EQ(open(1), 1);
    // The generation also brings the menu counter up to date, with one order now in preparation.
    EXPECT_EQ(workNum(QStringLiteral("POPrepare")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")), 1);
}

TEST_F(PoFromPlanTest, PriceRowWithAVendorUnitOfItsOwn)
{
    // A bearing sold in boxes of 10 (0.1 box a piece) by a row of its own; the item has no
    // vendor unit: 120 pieces are 12 boxes at the box's price.
    item(4, QStringLiteral("C-1"));
    // The last two values are the row's own rate and unit; they are used because the item brings
    // neither.
    quota(4, 5, 4, QStringLiteral("C-1"), 37.2035, 42.04, 420.4, 372.0354, 0.1, QStringLiteral("BOX"));
    suggestion(2, 1, 5, QStringLiteral("VA"), 4, QStringLiteral("C-1"), 120);
    generate();
    // 120 pieces x 0.1 are 12 boxes, each at the taxed box price of 420.4.
    EXPECT_EQ(rows(QStringLiteral("SELECT Ven_Item_Pay_Unit, VenUnitChgeRate, Ven_Unit_Qty, Ven_Unit_PRICE FROM PO_LINE_ALL")),
              QStringList({"BOX/0.1/12/420.4"}));
    // Calculated from the box price, 372.0354 x 0.1 = 37.20354, and not taken from the 37.2035
    // stored in the row; the difference is far above the 1e-9 allowed.
    EXPECT_NEAR(value(QStringLiteral("SELECT UNIT_PRICE FROM PO_LINE_ALL")), 37.20354, 1e-9);
    EXPECT_NEAR(value(QStringLiteral("SELECT UNIT_PRICE_TAX FROM PO_LINE_ALL")), 42.04, 1e-9);
}

TEST_F(PoFromPlanTest, ToleranceFromTheParameter)
{
    // An empty tolerance means that the parameter is not taken over.
    struct Case { int parameter; QVariant tolerance; };
    // 0, 5 and 10 are copied to the line, with both ends of that span included; 15 and -1 lie
    // outside it and leave no tolerance.
    for (const Case& k : {Case{5, 5.0}, Case{0, 0.0}, Case{10, 10.0}, Case{15, QVariant()}, Case{-1, QVariant()}}) {
        SCOPED_TRACE(k.parameter);
        // The headers can stay, since a generation purges orders that have no lines; the lines
        // must go so that the query below meets one row.
        c().exec(QStringLiteral("DELETE FROM PO_LINE_ALL"));
        c().exec(QStringLiteral("DELETE FROM PO_Requisition_ALL"));
        dm->GlobalParams().SetSys711045(k.parameter);
        suggestion(2, 1, 5, QStringLiteral("VA"), 1, QStringLiteral("A-1"), 1);
        generate();
        const QVariant got = c().scalar(QStringLiteral("SELECT QTY_RCV_TOLERANCE FROM PO_LINE_ALL"));
        // A column left null and one holding 0 both count as no tolerance.
        if (k.tolerance.isNull())
            EXPECT_TRUE(got.isNull() || got.toDouble() == 0) << got.toString().toStdString();
        else
            EXPECT_DOUBLE_EQ(got.toDouble(), k.tolerance.toDouble());
    }
}

TEST_F(PoFromPlanTest, VendorDecimalsRoundVendorUnitPrices)
{
    // PRICE1 10.0051 at 13 %: 11.305763 taxed; 2 decimals of the vendor, else 3 (401010 = 0).
    c().exec(QStringLiteral("UPDATE VENDOR_items SET PRICE1 = 10.0051 WHERE ID = 1"));
    suggestion(2, 1, 5, QStringLiteral("VA"), 1, QStringLiteral("A-1"), 1);
    generate();
    // Two places: 11.305763 becomes 11.31, and the untaxed 10.0051 becomes 10.01.
    EXPECT_NEAR(value(QStringLiteral("SELECT Ven_Unit_PRICE FROM PO_LINE_ALL")), 11.31, 1e-9);
    EXPECT_NEAR(value(QStringLiteral("SELECT Ven_Unit_PRICE_Notax FROM PO_LINE_ALL")), 10.01, 1e-9);
    c().exec(QStringLiteral("DELETE FROM PO_LINE_ALL"));
    c().exec(QStringLiteral("DELETE FROM PO_Requisition_ALL"));
    // 0 leaves the vendor without decimals of its own, so the places no longer come from this row.
    c().exec(QStringLiteral("UPDATE VENDOR_Detail SET UnitPrice_ReceiveBit = 0 WHERE id = 5"));
    dm->GlobalParams().SetSys401010(0);
    suggestion(2, 1, 5, QStringLiteral("VA"), 1, QStringLiteral("A-1"), 1);
    generate();
    // Three places: 11.305763 becomes 11.306, and 10.0051 becomes 10.005.
    EXPECT_NEAR(value(QStringLiteral("SELECT Ven_Unit_PRICE FROM PO_LINE_ALL")), 11.306, 1e-9);
    EXPECT_NEAR(value(QStringLiteral("SELECT Ven_Unit_PRICE_Notax FROM PO_LINE_ALL")), 10.005, 1e-9);
}

TEST_F(PoFromPlanTest, EmptyOrdersArePurgedWithTheGeneration)
{
    // The empty order belongs to run 1 while run 2 is generated, so the purge is not limited to
    // the run at hand.
    order(50, 5, QStringLiteral("PREPARE"), 1); // an order of an earlier generation without lines
    suggestion(2, 1, 5, QStringLiteral("VA"), 1, QStringLiteral("A-1"), 1);
    generate();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE id = 50")), 0);
}

} // namespace
