// Planned costs (purchase prices of a window, allotments, the BOM roll-up) and yearly standard
// costs from last year's receipts, estimates and roll-up totals (both databases).
#include "FinanceFixture.h"
#include "finance/costs/PlannedCost.h"
#include "platform/db/Query.h"
#include "shared/TdmUpdata.h"

using namespace tarn;
using finance::PlannedCostRun;
using finance::StandardCostRun;

namespace {

// Fixture for the planned cost tests and, through its subclasses, for the BOM roll-up and yearly
// standard cost tests. Its helpers write items, receipts, vendor shares, BOM rows and routing
// prices straight into the tables; a run then costs them, and the tests read the stored columns
// back or look at the returned result. Data must be in place before the run it is meant for, and
// repeated runs in one test work on the same database, so a later run sees the prices an earlier
// one stored.
class PlannedCosts : public test::FinanceTest {
protected:
    // A null `type` is stored as SQL NULL, not as an empty string, so a test can have an item
    // without a source type. `bom` is the id of the item's top BOM row, 0 when it has none.
    void item(int id, const char* code, const char* type, int bom = 0)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (id, CODE, NAME, ITEM_SOURCE_TYPE, BOM_ID) VALUES (?, ?, ?, ?, ?)"),
                 {id, QString::fromLatin1(code), QString::fromLatin1(code),
                  type ? QVariant(QString::fromLatin1(type)) : QVariant(QMetaType::fromType<QString>()), bom});
    }
    // A stock-in line of `operate` created `day`: quantity at a price (FIN and INV no-tax alike).
    void receipt(int item, const char* operate, const QDateTime& day, double qty, double price)
    {
        // One key serves as both the header ID and the line id, so each receipt is a document with
        // a single line.
        const int id = ++key_;
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                "DOC_CREATED_DATE) VALUES (?, 'I', ?, ?)"),
                 {id, QString::fromLatin1(operate), day});
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Trans_QUANTITY, "
                                "Price_Of_Unit_FIN_Notax, Price_Of_Unit_INV_Notax, Price_Of_Unit_FIN, VenUnitChgeRate) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
                 {id, id, item, qty, price, price, price});
    }
    // `share` is a percentage weight: shares 60 and 40 at prices 10 and 12 give (600 + 480) / 100
    // = 10.8.
    void allot(int item, int vendor, double share, double price)
    {
        // The vendor row is added only when absent, because several items may be allotted to the
        // same vendor within one test.
        c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id) SELECT ? WHERE NOT EXISTS "
                                "(SELECT 1 FROM VENDOR_Detail WHERE id = ?)"),
                 {vendor, vendor});
        c().exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, PRICE1) VALUES (?, ?, ?, ?)"),
                 {++key_, vendor, item, price});
        c().exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion) VALUES (?, ?, ?)"),
                 {item, vendor, share});
    }
    // In this data a top row has parent 0 and ptype 0, and a component row has its parent's id and
    // ptype 1. The ids are chosen by the caller, since items refer to them through BOM_ID.
    void node(int id, int parent, int ptype, int item, double qty = 1, double productQty = 1, double yield = 1)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, COMPONENT_QUANTITY, "
                                "PRODUCT_QTY, COMPONENT_YIELD_FACTOR) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, parent, ptype, item, qty, productQty, yield});
    }
    // Labour goes into UNIT_PRICE and other cost into MAKE_PRICE; the roll-up tests expect them
    // back in INV_PRICE_UNIT_PERSON and INV_PRICE_UNIT_OTHER.
    void routing(int node, int item, double labour, double other, double sell)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, UNIT_PRICE, MAKE_PRICE, "
                                "SellPrice) VALUES (?, ?, ?, ?, ?, ?)"),
                 {++key_, node, item, labour, other, sell});
    }
    double price(int item, const char* column = "INV_PRICE_UNIT")
    {
        // The column name is put into the SQL text because a bound parameter can't stand for an
        // identifier.
        return number(QStringLiteral("SELECT %1 FROM inv_items WHERE id = ?").arg(QLatin1String(column)), {item});
    }
    // Counts back from the data module's day, so receipts keep their place in the price windows
    // whatever the date of the test run.
    QDateTime daysAgo(int days) { return dm->Today().addDays(-days); }
    PlannedCostRun::Result run(PlannedCostRun::Options o)
    {
        PlannedCostRun r(*dm, c());
        return r.Run(o);
    }
    // Last key used for receipts, vendor prices and routings; it is incremented before use, so the
    // first one is 1001.
    int key_ = 1000;
};

TEST_F(PlannedCosts, PurchasedItemsFromWindowPricesAndAllotments)
{
    // The quarter averages by quantity: (100 x 2.0 + 300 x 2.4) / 400 = 2.3. The receipt of type
    // OTHER counts as a purchase, the SC one does not. The year also takes in the receipt of 200
    // days ago.
    item(1, "P-AVG", "PO");
    receipt(1, "PO", daysAgo(10), 100, 2.0);
    receipt(1, "OTHER", daysAgo(20), 300, 2.4);
    receipt(1, "PO", daysAgo(200), 1000, 50);   // outside the quarter
    receipt(1, "SC", daysAgo(5), 1000, 70);     // not a purchase
    // With neither a source type nor receipts, this item is still priced as a purchased one, from
    // its allotments at 10.8.
    item(2, "P-ALLOT", nullptr);
    allot(2, 1, 60, 10);
    allot(2, 2, 40, 12);
    // The receipt price 9 lies below the allotment price 10.8, so the result depends on
    // allotWhenHigher alone.
    item(3, "P-LOW", "PO");
    receipt(3, "PO", daysAgo(3), 10, 9);
    allot(3, 1, 60, 10);
    allot(3, 2, 40, 12);
    // The allotment prices read at once equal the data module's one by one.
    const QHash<int, double> allots = finance::AllotPrices(c());
    // Item 1 has no allotment: it is missing from the hash, value() gives 0, and the data module
    // must give 0 as well.
    for (int i : {1, 2, 3})
        EXPECT_NEAR(allots.value(i), dm->GetAllotPrice(i), 1e-9) << i;

    const struct {
        const char* name;
        PlannedCostRun::Window window;
        bool allotWhenHigher;
        int item;
        double total, sell;
    } cases[] = {
        {"weighted average", PlannedCostRun::Window::Quarter, false, 1, 2.3, 2.76},
        {"highest of the month", PlannedCostRun::Window::MonthHighest, false, 1, 2.4, 2.88},
        {"a year takes the older receipt", PlannedCostRun::Window::Year, false, 1, (200 + 720 + 50000) / 1400.0,
         (200 + 720 + 50000) / 1400.0 * 1.2},
        {"no receipts: allotment", PlannedCostRun::Window::Quarter, false, 2, 10.8, 12.96},
        {"below the allotment kept", PlannedCostRun::Window::Quarter, false, 3, 9, 10.8},
        {"below the allotment raised", PlannedCostRun::Window::Quarter, true, 3, 10.8, 12.96},
    };
    // Each case runs over the prices left by the one before, so a run must overwrite them. A
    // purchased item's total is all material, with no labour part, and its quotation is the total
    // x 1.2.
    for (const auto& k : cases) {
        PlannedCostRun::Options o;
        o.quotationFactor = QStringLiteral("1.2");
        o.window = k.window;
        o.allotWhenHigher = k.allotWhenHigher;
        ASSERT_TRUE(run(o).ok()) << k.name;
        EXPECT_NEAR(price(k.item), k.total, 1e-9) << k.name;
        EXPECT_NEAR(price(k.item, "INV_PRICE_UNIT_MATERIAL"), k.total, 1e-9) << k.name;
        EXPECT_NEAR(price(k.item, "SellPrice"), k.sell, 1e-9) << k.name;
        EXPECT_EQ(price(k.item, "INV_PRICE_UNIT_PERSON"), 0) << k.name;
    }
}

TEST_F(PlannedCosts, RefusedFactorsChangeNothing)
{
    item(1, "P-1", "PO");
    receipt(1, "PO", daysAgo(10), 100, 2.0);
    c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 7, SellPrice = 8 WHERE id = 1"));
    // Text that is no number and an empty factor share one message, while 0.9 gets another for
    // being too low. In the last row 1.0 draws no complaint, so the message is about the cost
    // factor.
    const struct {
        const char* quotation;
        const char* cost;
        const char* key;
    } cases[] = {{"abc", "1.5", "MSG03"}, {"", "1.5", "MSG03"}, {"0.9", "1.5", "MSG02"}, {"1.0", "x", "MSG_CostFactor"}};
    for (const auto& k : cases) {
        PlannedCostRun::Options o;
        o.quotationFactor = QString::fromLatin1(k.quotation);
        o.costFactor = QString::fromLatin1(k.cost);
        const PlannedCostRun::Result r = run(o);
        EXPECT_EQ(r.message, msg(QStringLiteral("frmInvPdtItemPrice"), QString::fromLatin1(k.key))) << k.quotation;
        // The receipt at 2.0 would replace the 7 if the run went ahead, so an unchanged 7 shows
        // that nothing was written.
        EXPECT_EQ(price(1), 7) << k.quotation;
        EXPECT_EQ(price(1, "SellPrice"), 8) << k.quotation;
    }
}

// Item 20 bought at 5; sub-assembly 11 (active node 100: two of item 20 with product quantity
// and yield 0, routing labour 3, other 1, quotation 2); product 10 (node 300) uses one 11.
class RollUps : public PlannedCosts {
protected:
    void SetUp() override
    {
        PlannedCosts::SetUp();
        // A skip in the base SetUp() only returns from that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        item(20, "BUY", "PO");
        receipt(20, "PO", daysAgo(5), 10, 5);
        item(11, "SUB", "WIP", 100);
        node(100, 0, 0, 11);
        // Product quantity and yield of 0 must not divide or cancel the quantity: the material is
        // expected to be 2 x 5 = 10.
        node(101, 100, 1, 20, 2, 0, 0);
        routing(100, 11, 3, 1, 2);
        item(10, "TOP", "WIP", 300);
        node(300, 0, 0, 10);
        node(301, 300, 1, 11);
        // The product's tree repeats the sub-assembly's own component below row 301.
        node(302, 301, 1, 20, 2);
    }
};

// Item 11 has material 10, labour 3 and other 1. Full adds them to 14; MaterialByFactor gives 10 x
// 1.5 = 15; Material keeps 10. The parts are stored alike under all three methods. Item 10 takes
// item 11's total as its material, so the factor applies again: 15 x 1.5 = 22.5.
TEST_F(RollUps, MethodsDecideTheTotal)
{
    const struct {
        PlannedCostRun::Method method;
        double sub, top;
    } cases[] = {
        {PlannedCostRun::Method::Full, 14, 14},
        {PlannedCostRun::Method::MaterialByFactor, 15, 22.5},
        {PlannedCostRun::Method::Material, 10, 10},
    };
    for (const auto& k : cases) {
        PlannedCostRun::Options o;
        o.method = k.method;
        const PlannedCostRun::Result r = run(o);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_DOUBLE_EQ(price(11), k.sub) << int(k.method);
        EXPECT_DOUBLE_EQ(price(11, "INV_PRICE_UNIT_MATERIAL"), 10) << int(k.method);
        EXPECT_DOUBLE_EQ(price(11, "INV_PRICE_UNIT_PERSON"), 3) << int(k.method);
        EXPECT_DOUBLE_EQ(price(11, "INV_PRICE_UNIT_OTHER"), 1) << int(k.method);
        // The product uses its component's cost of the same run.
        EXPECT_DOUBLE_EQ(price(10), k.top) << int(k.method);
        EXPECT_DOUBLE_EQ(price(10, "INV_PRICE_UNIT_MATERIAL"), k.sub) << int(k.method);
    }
    // Quotation: components' quotation (2 x 5) + the routing's 2, never below the total.
    EXPECT_DOUBLE_EQ(price(11, "SellPrice"), 12);
    // All five BOM rows of the fixture, top rows included, end up marked.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE rec_state = 'Y'")), 5);
    // The parameter is not rounded to a whole number: 2 and 2.2 select different methods.
    EXPECT_EQ(PlannedCostRun::MethodOfParameter(2), PlannedCostRun::Method::MaterialByFactor);
    EXPECT_EQ(PlannedCostRun::MethodOfParameter(2.2), PlannedCostRun::Method::Full);
    EXPECT_EQ(PlannedCostRun::MethodOfParameter(0), PlannedCostRun::Method::Material);
}

TEST_F(RollUps, NothingToAddUpFallsBackOnReceiptsAndStoppedNodesUseTheActiveOne)
{
    // Item 40 has no components and no routing: factor x its receipt price of any date.
    item(40, "BARE", "WIP", 400);
    node(400, 0, 0, 40);
    receipt(40, "WIP", QDateTime(QDate(2019, 5, 1), QTime(8, 0)), 10, 8);
    // Product 43 uses item 41 through a stopped row: item 41 is costed from its active node 410.
    item(41, "RENEWED", "WIP", 410);
    // Item 43's bill is node 40, which has nothing to do with item 40, whose bill is node 400.
    item(43, "USES-RENEWED", "WIP", 40);
    node(40, 0, 0, 43);
    node(41, 40, 1, 41);
    // The row below the stopped one asks for 7 of item 20. Costing item 41 from here would give 35
    // instead of the 5 from node 410.
    node(42, 41, 1, 20, 7);
    c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET STOP_USE_DATE = ? WHERE ID = 41"),
             {QDateTime(QDate(2023, 1, 1), QTime(0, 0))});
    node(410, 0, 0, 41);
    node(411, 410, 1, 20, 1);
    // Component 42 (subcontracted) with an allotment above its receipts.
    item(42, "SC", "SC", 420);
    node(420, 0, 0, 42);
    node(421, 420, 1, 20, 1);
    receipt(42, "SC", daysAgo(4), 10, 3);
    allot(42, 1, 100, 4);
    PlannedCostRun::Options o;
    o.quotationFactor = QStringLiteral("1.2");
    o.method = PlannedCostRun::Method::Full;
    ASSERT_TRUE(run(o).ok());
    // 1.2 x 8: the quotation factor is applied, and the receipt of 2019 counts although it is far
    // outside the price window.
    EXPECT_DOUBLE_EQ(price(40), 9.6);
    EXPECT_DOUBLE_EQ(price(41), 5);
    EXPECT_DOUBLE_EQ(price(43), 5);
    // Subcontracted: other = the receipt price 3 (below the allotment, taken only without it).
    EXPECT_DOUBLE_EQ(price(42, "INV_PRICE_UNIT_OTHER"), 3);
    // Material 5 for one of item 20 plus the receipt price 3. With allotWhenHigher the allotment
    // price 4 replaces the 3, giving 9, and the quotation is 9 x 1.2 = 10.8.
    EXPECT_DOUBLE_EQ(price(42), 8);
    o.allotWhenHigher = true;
    ASSERT_TRUE(run(o).ok());
    EXPECT_DOUBLE_EQ(price(42), 9);
    EXPECT_NEAR(price(42, "SellPrice"), 10.8, 1e-9);
}

TEST_F(RollUps, LoopInTheBomIsRefusedAndNothingChanges)
{
    item(30, "LOOP-A", "WIP", 500);
    // Item 31 has no bill of its own, so the loop shows only in the tree of node 500, where item
    // 30 appears again below itself.
    item(31, "LOOP-B", "WIP", 0);
    node(500, 0, 0, 30);
    node(501, 500, 1, 31);
    node(502, 501, 1, 30);
    c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 6 WHERE id IN (10, 11)"));
    const PlannedCostRun::Result r = run({});
    EXPECT_EQ(r.message, msg(QStringLiteral("frmInvPdtItemPrice"), QStringLiteral("MSG_BomLoop")).arg(QStringLiteral("LOOP-A")));
    EXPECT_EQ(price(10), 6);
    EXPECT_EQ(price(11), 6);
    // Even the purchased item, which is not part of the loop, stays without a price.
    EXPECT_EQ(price(20), 0);
    // A cancelled run writes nothing either.
    PlannedCostRun cancelled(*dm, c());
    // Removes the looping tree, so that the next run is stopped by its callback and not by the
    // loop message.
    c().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID >= 500"));
    // The callback returns false from the fourth step on, which asks the run to stop; neither
    // prices nor row marks may remain from the steps already done.
    EXPECT_TRUE(cancelled.Run({}, [](int done, int) { return done < 4; }).cancelled);
    EXPECT_EQ(price(10), 6);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE rec_state = 'Y'")), 0);
}

class StandardCosts : public PlannedCosts {
protected:
    // The session date decides which year is costed, so it is set before the run is created.
    StandardCostRun::Result runOn(const QDate& day, bool replace = false)
    {
        test::SetSessionTime(*dm, QDateTime(day, QTime(10, 0)));
        StandardCostRun r(*dm, c());
        return r.Run(replace);
    }
    // Returns the QVariant itself, so that a test can tell NULL from a cost of 0.
    QVariant std(int item, int year, const char* column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM inv_items_stdPrice WHERE ItemId = ? AND year = ?")
                              .arg(QLatin1String(column)),
                          {item, year});
    }
};

TEST_F(StandardCosts, LastYearElseThisYearFromApril)
{
    // In February the item takes its 2023 price of 4 and ignores the 9 of January 2024. Repairs
    // and transport are totals of the order line, spread over the 100 accepted: 50 / 100 = 0.5 and
    // 20 / 100 = 0.2.
    item(50, "LAST", "PO");
    receipt(50, "PO", QDateTime(QDate(2023, 6, 1), QTime(8, 0)), 100, 4);
    receipt(50, "PO", QDateTime(QDate(2024, 1, 20), QTime(8, 0)), 100, 9);
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, ITEM_ID, UNIT_PRICE, QTY_ACCEPT, ACT_ACCEPT_DATE, Repairs, "
                            "transport) VALUES (1, 50, 4, 100, '2023-06-01 08:00:00', 50, 20)"));
    item(51, "THIS", "PO");
    receipt(51, "PO", QDateTime(QDate(2024, 1, 20), QTime(8, 0)), 10, 6);
    // Subcontracted 52: estimates and roll-up totals of last year.
    item(52, "SUBC", "SC");
    // Totals are divided by the accepted quantity of 10: material 50 gives 5, subcontracting 20
    // gives 2, labour 30 gives 3 and depreciation 10 gives 1.
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, ITEM_ID, UNIT_PRICE, QTY_ACCEPT, ACT_ACCEPT_DATE, ManPriceTatle, "
                            "DepreciationTatle) VALUES (7, 52, 2, 10, '2023-09-01 08:00:00', 30, 10)"));
    c().exec(QStringLiteral("INSERT INTO SC_LINE_Cost (ScLid, MtrlPrice_SE, ScPrice_SE) VALUES (7, 50, 20)"));
    // Made 53: a work order finished last year.
    item(53, "MADE", "WIP");
    // With 4 accepted, material 12 gives 3, labour 8 gives 2 and rent 2 gives 0.5.
    c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, INV_ITEM_ID, QTY_ACCEPT, DATE_ACTUAL_END, ACT_ACCEPT_DATE, "
                            "ManPriceTatle, RentCostTatle) VALUES (9, 53, 4, '2023-11-01 08:00:00', "
                            "'2023-11-02 08:00:00', 8, 2)"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main_Cost (Wipid, MtrlPrice_SE) VALUES (9, 12)"));

    ASSERT_TRUE(runOn(QDate(2024, 2, 15)).ok());
    EXPECT_DOUBLE_EQ(std(50, 2023, "stdMtrlPrice").toDouble(), 4);
    EXPECT_DOUBLE_EQ(std(50, 2023, "StdRepairs").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(std(50, 2023, "Stdtransport").toDouble(), 0.2);
    EXPECT_TRUE(std(50, 2023, "stdMakePrice").isNull());
    // Its only receipt is from this year, which does not count yet in February, so no row is
    // written at all.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_stdPrice WHERE ItemId = 51")), 0);
    const struct {
        int item;
        const char* column;
        double expected;
    } made[] = {{52, "stdMtrlPrice", 5}, {52, "stdScPrice", 2}, {52, "stdManPrice", 3}, {52, "StdDepreciation", 1},
                {53, "stdMtrlPrice", 3}, {53, "stdManPrice", 2},  {53, "StdRentCost", 0.5}};
    for (const auto& k : made)
        EXPECT_DOUBLE_EQ(std(k.item, 2023, k.column).toDouble(), k.expected) << k.item << k.column;

    StandardCostRun again(*dm, c());
    EXPECT_TRUE(again.HasRowsOf(2023));
    // In May the item without last year's data falls back on this year; the rows are replaced.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Price_Of_Unit_INV_Notax = 5 "
                            "WHERE ITEM_ID = 50 AND Price_Of_Unit_FIN = 4"));
    // The update picks the 2023 receipt by its unchanged FIN price of 4, so the new 5 also shows
    // that the standard price comes from the INV no-tax column. Item 51 now gets 6 from its
    // January receipt, still stored under 2023.
    ASSERT_TRUE(runOn(QDate(2024, 5, 10), true).ok());
    EXPECT_DOUBLE_EQ(std(51, 2023, "stdMtrlPrice").toDouble(), 6);
    EXPECT_DOUBLE_EQ(std(50, 2023, "stdMtrlPrice").toDouble(), 5);
    // One row each for items 50 to 53: the earlier three were replaced, not doubled.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_stdPrice WHERE year = 2023")), 4);
}

TEST_F(StandardCosts, WindowsAndMinutes)
{
    const StandardCostRun::Windows feb = StandardCostRun::WindowsOf(QDateTime(QDate(2024, 2, 15), QTime(10, 0)));
    EXPECT_EQ(feb.year, 2023);
    EXPECT_FALSE(feb.fallback);
    const StandardCostRun::Windows may = StandardCostRun::WindowsOf(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
    EXPECT_TRUE(may.fallback);
    // The cost window stops at the end of March, while the price window reaches past the session
    // day.
    EXPECT_EQ(may.costTo.date(), QDate(2024, 3, 31));
    EXPECT_EQ(may.priceTo.date(), QDate(2024, 5, 20));
    // The values fit one minute per 300, with halves going to the even number and at least 1: 450
    // is 1.5 and gives 2, 750 is 2.5 and also gives 2, 1050 is 3.5 and gives 4.
    const int minutes[][2] = {{1500, 5}, {100, 1}, {0, 1}, {450, 2}, {750, 2}, {1050, 4}};
    for (const auto& m : minutes)
        EXPECT_EQ(StandardCostRun::MinutesFor(m[0]), m[1]) << m[0];
}

TEST_F(StandardCosts, CancelledRunKeepsTheOldRows)
{
    item(50, "LAST", "PO");
    receipt(50, "PO", QDateTime(QDate(2023, 6, 1), QTime(8, 0)), 100, 4);
    c().exec(QStringLiteral("INSERT INTO inv_items_stdPrice (ItemId, year, stdMtrlPrice) VALUES (50, 2023, 1)"));
    // The time is set here directly because runOn() takes no progress callback.
    test::SetSessionTime(*dm, QDateTime(QDate(2024, 2, 15), QTime(10, 0)));
    StandardCostRun r(*dm, c());
    // The callback refuses only once done reaches total, so the run is cancelled at its last step.
    // Even then, with replacing asked for, the old 1 must survive instead of the new 4.
    EXPECT_TRUE(r.Run(true, [](int done, int total) { return done < total; }).cancelled);
    EXPECT_DOUBLE_EQ(std(50, 2023, "stdMtrlPrice").toDouble(), 1);
}

} // namespace
