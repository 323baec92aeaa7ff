// The statements of the shipment, punctuality and closed-order queries on both databases: the
// completeness window and its rates, the settlement period and totals, the closed-order lists
// and their two state changes, the searches.
#include "ShipmentFixture.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

using namespace tarn;
using namespace tarn::sales;

namespace {

// Days a period cannot read: none, then (SQLite) texts an older version kept, one that names no
// day and one inside May as a text.
QVariantList NoDays(db::Connection& conn)
{
    QVariantList days{QVariant()};
    if (conn.dialect().isSQLite())
        days << QStringLiteral("12/20") << QStringLiteral("2024-05-2");
    return days;
}

class ShipmentData : public test::ShipmentTest {
protected:
    db::DataSet completeness(const QString& customerClass = {})
    {
        return rowsOf(CompletenessByItem(c().dialect(), {at(5, 1), at(5, 31), customerClass}), QStringLiteral("RN"));
    }
    // Orders for the completeness table: C1 is an important customer, C2 an ordinary one.
    void dueLines()
    {
        item(13, "P-3", "轴", "光轴");
        customer(1, "C1", "KHA", "A");
        customer(2, "C2", "KHB", "C");
        order({.id = 1, .state = "5", .customer = "C1"});
        order({.id = 2, .state = "5", .customer = "C2"});
        // P-1: two equal lines of one order, each counted; a line due on the lower bound is out.
        line({.id = 10, .header = 1, .ordered = 10, .price = 2, .requested = at(5, 10)});
        line({.id = 11, .header = 1, .ordered = 10, .price = 2, .requested = at(5, 10)});
        line({.id = 12, .header = 1, .ordered = 50, .price = 2, .requested = at(5, 1)});
        // P-2: over-delivered, ordered 3 and delivered 4 (C2).
        line({.id = 20, .header = 2, .item = 12, .ordered = 3, .price = 7, .requested = at(5, 20)});
        // P-3: due in the window, never delivered.
        line({.id = 30, .header = 1, .item = 13, .ordered = 4, .price = 1, .requested = at(5, 12)});
        stockDoc(100, "C1", at(6, 2));   // deliveries count whatever their date
        stockLine({.id = 1000, .doc = 100, .line = 10, .quantity = 5});
        stockLine({.id = 1001, .doc = 100, .line = 11, .quantity = 10});
        stockLine({.id = 1002, .doc = 100, .line = 12, .quantity = 50});
        stockDoc(101, "C2", at(5, 21));
        stockLine({.id = 1010, .doc = 101, .line = 20, .item = 12, .quantity = 4});
        stockDoc(102, "C1", at(5, 25), "4", "I");   // a return document is no delivery
        stockLine({.id = 1020, .doc = 102, .line = 10, .quantity = 3});
    }
};

TEST_F(ShipmentData, CompletenessCountsEachDueLineWithADeliveryAndRoundsItsRates)
{
    TARN_REQUIRE_DB();
    dueLines();
    const db::DataSet all = completeness();
    ASSERT_EQ(column(all, QStringLiteral("INV_ITEM_CODE")), (QStringList{QStringLiteral("P-1"), QStringLiteral("P-2")}));
    struct Expected {
        double qtyT, qtyAll, numV, mnyT, mnyA, mnyV;
    };
    const Expected expected[] = {{15, 20, 75, 30, 40, 75}, {4, 3, 133.33, 28, 21, 133.33}};
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_DOUBLE_EQ(all.value(r, QStringLiteral("Qty_T")).toDouble(), expected[r].qtyT);
        EXPECT_DOUBLE_EQ(all.value(r, QStringLiteral("Qty_All")).toDouble(), expected[r].qtyAll);
        EXPECT_DOUBLE_EQ(all.value(r, QStringLiteral("Num_V")).toDouble(), expected[r].numV);
        EXPECT_DOUBLE_EQ(all.value(r, QStringLiteral("Mny_T")).toDouble(), expected[r].mnyT);
        EXPECT_DOUBLE_EQ(all.value(r, QStringLiteral("Mny_A")).toDouble(), expected[r].mnyA);
        EXPECT_DOUBLE_EQ(all.value(r, QStringLiteral("Mny_V")).toDouble(), expected[r].mnyV);
    }
    // The class narrows to its customers' orders.
    EXPECT_EQ(column(completeness(QStringLiteral("A")), QStringLiteral("INV_ITEM_CODE")), QStringList{QStringLiteral("P-1")});
    EXPECT_EQ(completeness(QStringLiteral("B")).rowCount(), 0);

    // The deliveries of an item: every class, the line on the lower bound left out.
    const db::DataSet details = rowsOf(CompletenessDetails(c().dialect(), {at(5, 1), at(5, 31), QStringLiteral("B")}, 11));
    EXPECT_EQ(column(details, QStringLiteral("Trans_QUANTITY")), (QStringList{QStringLiteral("5"), QStringLiteral("10")}));
}

// A line an older version left with no requested day, or (SQLite) with one kept as a text that
// names none ("12/20") or a day in another form ("2024-05-2", inside May as a text), is due in no
// window: the completeness and its deliveries leave it out.
TEST_F(ShipmentData, ALineWhoseDayIsNoneOrAKeptTextIsDueInNoWindow)
{
    TARN_REQUIRE_DB();
    dueLines();
    for (const QVariant& day : NoDays(c())) {
        SCOPED_TRACE(day.toString().toStdString());
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET REQUESTED_DATE_CUR = ? WHERE ID = 20"), {day});
        EXPECT_EQ(column(completeness(), QStringLiteral("INV_ITEM_CODE")), QStringList{QStringLiteral("P-1")});
        EXPECT_EQ(rowsOf(CompletenessDetails(c().dialect(), {at(5, 1), at(5, 31), {}}, 12)).rowCount(), 0);
    }
}

TEST_F(ShipmentData, TheFooterRateShowsOnlyWithADenominator)
{
    const struct {
        double delivered, ordered;
        std::optional<double> rate;
    } cases[] = {{1, 3, 33.33}, {2, 3, 66.67}, {4, 3, 133.33}, {5, 0, std::nullopt}, {0, 0, std::nullopt}, {0, 8, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delivered);
        EXPECT_EQ(CompletenessRate(c.delivered, c.ordered), c.rate);
    }
}

TEST_F(ShipmentData, SettlementTakesThePeriodAfterTheFirstDayStartsAndTotalsEveryOpenDocument)
{
    TARN_REQUIRE_DB();
    customer(1, "C1", "KHA", "A", "A", 5000);
    order({.id = 1, .state = "5", .customer = "C1"});
    line({.id = 10, .header = 1, .ordered = 10, .price = 2, .shipped = 7});
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET BACK_QUANTITY = 1 WHERE ID = 10"));
    stockDoc(100, "C1", at(5, 1));        // at the very start of the first day: before the period
    stockDoc(101, "C1", at(5, 10));
    stockDoc(102, "C1", at(5, 31, 23));   // within the last day
    stockDoc(103, "C1", at(6, 1));        // after it
    stockDoc(104, "C1", at(5, 12), "8");  // settled: in the period, out of the totals
    stockDoc(105, "C1", at(5, 13), "4", "I");   // a return document is no delivery
    int id = 1000;
    for (int doc : {100, 101, 102, 103, 104, 105})
        stockLine({.id = id++, .doc = doc, .line = 10, .quantity = 1, .finPrice = 3});

    const db::DataSet totals = rowsOf(SettlementTotals({QDate(2024, 5, 1), QDate(2024, 5, 31)}), QStringLiteral("RN"));
    ASSERT_EQ(totals.rowCount(), 1);
    EXPECT_DOUBLE_EQ(totals.value(0, QStringLiteral("qty")).toDouble(), 3);        // 101, 102, 104
    EXPECT_DOUBLE_EQ(totals.value(0, QStringLiteral("money")).toDouble(), 9);
    EXPECT_DOUBLE_EQ(totals.value(0, QStringLiteral("qtyall")).toDouble(), 4);     // 100 to 103
    EXPECT_DOUBLE_EQ(totals.value(0, QStringLiteral("moneyall")).toDouble(), 12);
    EXPECT_EQ(totals.value(0, QStringLiteral("CREDIT_DEGREE")).toString().trimmed(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(totals.value(0, QStringLiteral("CREDIT_MONEY")).toDouble(), 5000);

    // Per order line: the three deliveries summed, price, open and returned quantity once.
    const db::DataSet details = rowsOf(SettlementDetails({QDate(2024, 5, 1), QDate(2024, 5, 31)}, QStringLiteral("C1")));
    ASSERT_EQ(details.rowCount(), 1);
    EXPECT_DOUBLE_EQ(details.value(0, QStringLiteral("sendQty")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(details.value(0, QStringLiteral("ManeyLine")).toDouble(), 9);
    EXPECT_DOUBLE_EQ(details.value(0, QStringLiteral("Price_Of_Unit_FIN")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(details.value(0, QStringLiteral("notSdQty")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(details.value(0, QStringLiteral("BACK_QUANTITY")).toDouble(), 1);
    EXPECT_EQ(rowsOf(SettlementDetails({QDate(2024, 5, 1), QDate(2024, 5, 31)}, QStringLiteral("C9"))).rowCount(), 0);
    EXPECT_EQ(rowsOf(SettlementDetails({QDate(2024, 5, 1), QDate(2024, 5, 31)}, QString())).rowCount(), 1);
}

class ClosedOrderData : public ShipmentData {
protected:
    // 1: state 9, a line still owed; 2: state 8, all shipped and nothing back; 3: state 7, all
    // shipped, 2 came back; 4: state 6, returned and shipped again in full (nothing left).
    void closedOrders()
    {
        order({.id = 1, .state = "9"});
        order({.id = 2, .state = "8"});
        order({.id = 3, .state = "7"});
        order({.id = 4, .state = "6"});
        order({.id = 5, .state = "8", .type = 2});   // not a standard order
        line({.id = 10, .header = 1, .ordered = 10, .shipped = 4});
        line({.id = 11, .header = 1, .item = 12, .ordered = 2, .shipped = 2});
        line({.id = 20, .header = 2, .ordered = 5, .shipped = 5});
        line({.id = 30, .header = 3, .ordered = 5, .shipped = 5});
        line({.id = 40, .header = 4, .ordered = 5, .shipped = 7});
        line({.id = 50, .header = 5, .ordered = 5, .shipped = 0});
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET BACK_QUANTITY = 2 WHERE ID IN (30, 40)"));
    }
    QStringList listed(const QueryStatement& s) { return column(rowsOf(s, QStringLiteral("h.ID")), QStringLiteral("ID")); }
    QString stateOf(int order)
    {
        return c().scalar(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_Headers WHERE ID = ?"), {order}).toString().trimmed();
    }
    ClosedOrderFilter year() { return period(QDate(2024, 1, 1), QDate(2024, 5, 20)); }
    static ClosedOrderFilter period(const QDate& from, const QDate& to)
    {
        ClosedOrderFilter filter;
        filter.from = from;
        filter.to = to;
        return filter;
    }
};

TEST_F(ClosedOrderData, TheFirstPageListsClosedOrdersStillOwingTheSecondClosedOrders)
{
    TARN_REQUIRE_DB();
    closedOrders();
    EXPECT_EQ(listed(ClosedUndeliveredOrders(c().dialect(), year())), QStringList{QStringLiteral("1")});
    EXPECT_EQ(listed(ClosedOrders(c().dialect(), year())), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    // The lines of the first page: not shipped beyond the order.
    db::DataSet lines;
    lines.load(c(), ClosedUndeliveredLines().select, {4});
    EXPECT_EQ(lines.rowCount(), 0);
    lines.load(c(), ClosedUndeliveredLines().select, {1});
    EXPECT_EQ(lines.rowCount(), 2);
    // The period and the search (the column from the map only, the text taken literally).
    EXPECT_TRUE(listed(ClosedUndeliveredOrders(c().dialect(), period(QDate(2024, 5, 11), QDate(2024, 5, 20)))).isEmpty());
    ClosedOrderFilter byCode = year();
    byCode.column = QStringLiteral("ORDER_CODE");
    byCode.text = QStringLiteral("so0003");
    EXPECT_EQ(listed(ClosedOrders(c().dialect(), byCode)), QStringList{QStringLiteral("3")});
    byCode.column = QStringLiteral("1=1 OR ORDER_CODE");
    byCode.text = QStringLiteral("PO-4");   // an unknown column searches the customer order
    EXPECT_EQ(listed(ClosedOrders(c().dialect(), byCode)), QStringList{QStringLiteral("4")});
    byCode.text = QStringLiteral("%");
    EXPECT_TRUE(listed(ClosedOrders(c().dialect(), byCode)).isEmpty());

    // The item search, regardless of case, over the lines the first page shows.
    const QSet<qint64> found = ClosedOrdersWithItem(c(), {1, 2, 4}, QStringLiteral("INV_ITEM_NAME"), QStringLiteral("链条"));
    EXPECT_EQ(found, QSet<qint64>{1});
    EXPECT_EQ(ClosedOrdersWithItem(c(), {1, 2, 4}, QStringLiteral("INV_ITEM_CODE"), QStringLiteral("p-1")), (QSet<qint64>{1, 2}));
}

// An order an older version left with no day, or (SQLite) with one kept as a text, lies in no
// period of either page.
TEST_F(ClosedOrderData, AnOrderWhoseDayIsNoneOrAKeptTextLiesInNoPeriod)
{
    TARN_REQUIRE_DB();
    closedOrders();
    for (const QVariant& day : NoDays(c())) {
        SCOPED_TRACE(day.toString().toStdString());
        c().exec(QStringLiteral("UPDATE OM_So_Headers SET DATE_ORDERED = ? WHERE ID IN (1, 2)"), {day});
        EXPECT_TRUE(listed(ClosedUndeliveredOrders(c().dialect(), year())).isEmpty());
        EXPECT_EQ(listed(ClosedOrders(c().dialect(), year())), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    }
}

TEST_F(ClosedOrderData, ResumeAndDeliverAgainChangeAnOrderOnlyInTheStateShown)
{
    TARN_REQUIRE_DB();
    closedOrders();
    TClosedOrders closed(c());
    EXPECT_FALSE(closed.Resume(1, QStringLiteral("8")));   // moved on since it was listed
    EXPECT_EQ(stateOf(1), QStringLiteral("9"));
    EXPECT_TRUE(closed.Resume(1, QStringLiteral("9")));
    EXPECT_EQ(stateOf(1), QStringLiteral("REEDIT"));
    EXPECT_FALSE(closed.Resume(1, QStringLiteral("REEDIT")));   // only a closed order

    // Only goods back with something left to deliver qualify.
    EXPECT_FALSE(closed.HasGoodsToDeliverAgain(2));
    EXPECT_FALSE(closed.HasGoodsToDeliverAgain(4));
    EXPECT_TRUE(closed.HasGoodsToDeliverAgain(3));
    EXPECT_FALSE(closed.DeliverAgain(2, QStringLiteral("8")));
    EXPECT_FALSE(closed.DeliverAgain(3, QStringLiteral("8")));
    EXPECT_EQ(stateOf(3), QStringLiteral("7"));
    EXPECT_TRUE(closed.DeliverAgain(3, QStringLiteral("7")));
    EXPECT_EQ(stateOf(3), QStringLiteral("5"));
    EXPECT_EQ(rows(QStringLiteral("SELECT SHIPPED_QUANTITY, BACK_QUANTITY FROM OM_So_Lines WHERE ID = 30")),
              QStringList{QStringLiteral("5/2")});
}

TEST_F(ShipmentData, TheSearchesFindByTheChosenColumnOnly)
{
    TARN_REQUIRE_DB();
    customer(1, "C1", "KHYI", "A");
    customer(2, "C2", "KHER", "A");
    order({.id = 1, .state = "4", .customer = "C1"});
    order({.id = 2, .state = "NEW", .customer = "C2"});
    line({.id = 10, .header = 1});
    line({.id = 20, .header = 2});
    stockDoc(100, "C1", at(5, 10), "4", "O", "SO0001");
    stockLine({.id = 1000, .doc = 100, .line = 10, .quantity = 2});
    stockDoc(101, "C1", at(5, 12), "4", "I", "SO0001");
    stockLine({.id = 1010, .doc = 101, .line = 10, .quantity = 1});

    EXPECT_EQ(column(rowsOf(ShippedOrders(QStringLiteral("NamePy"), QStringLiteral("her"))), QStringLiteral("ID")),
              QStringList{QStringLiteral("2")});   // any state
    EXPECT_EQ(column(rowsOf(ShippedOrders(QStringLiteral("anything"), QStringLiteral("SO0001"))), QStringLiteral("ID")),
              QStringList{QStringLiteral("1")});   // an unmapped title searches the order code
    EXPECT_EQ(rowsOf(ShippedOrders(QStringLiteral("NamePy"), QString())).rowCount(), 0);
    EXPECT_EQ(ShippedOrderSearchOf(QStringLiteral("CUSTOMER_NAME")).section, QStringLiteral("frmOrderR_New"));

    // The stock lines of an order line: the delivery and the return document.
    db::DataSet ofLine;
    ofLine.load(c(), StockLinesOfOrderLine().select + QStringLiteral(" ORDER BY d.id"), {10});
    EXPECT_EQ(column(ofLine, QStringLiteral("Transaction_type")), (QStringList{QStringLiteral("O"), QStringLiteral("I")}));

    EXPECT_EQ(rowsOf(StockLinesFound(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("SO0001"))).rowCount(), 2);
    EXPECT_EQ(column(rowsOf(StockLinesFound(QStringLiteral("x"), QStringLiteral("OUT101"))), QStringLiteral("id")),
              QStringList{QStringLiteral("1010")});
    EXPECT_EQ(rowsOf(StockLinesFound(QStringLiteral("INV_DOC_CODE"), QString())).rowCount(), 0);
}

} // namespace
