// The item inquiry's statements on both databases: stock by location and lot, open supply and
// demand by their states, the items below safety stock, and item codes that hold quotes or
// LIKE characters found as they stand.
#include "InquiryFixture.h"

using namespace tarn;
using planning::TItemInquiry;

namespace {

// Each test stores its rows, runs one TItemInquiry statement through read() and compares the
// columns it names. A row comes back as its cells joined by '/', with '-' where the row has no
// value, so 'L-EMPTY/-/-' is a location joined to no lot.
class ItemInquiryData : public test::InquiryTest {};

// The order here fixes the order of the cells in the expected rows: 'L-LOT/101/5' is location, lot
// and usable quantity.
const QStringList StockColumns{QStringLiteral("LOCATION_CODE"), QStringLiteral("LOT_ID"), QStringLiteral("Qty_LotCanUse")};

// A location marked INV_CHECK gives one row with its own quantity and lot 0. Any other stocked
// location is joined to its open lots, and still appears when it has none. Rows run by location
// code, then by lot date.
TEST_F(ItemInquiryData, StockShowsCountSetLocationsAndLotsByDate)
{
    TARN_REQUIRE_DB();
    item(1, QStringLiteral("A-1"));
    item(2, QStringLiteral("B-2"));
    // Location quantity 7 against the 2 of lot 104 below: the expected row is 'L-CNT/0/7', neither
    // 2 nor 9, so the lots of a counted location are not added to it.
    location(10, QStringLiteral("L-CNT"), 1, 7, QStringLiteral("INV_CHECK"));
    location(11, QStringLiteral("L-LOT"), 1, 9);
    location(12, QStringLiteral("L-EMPTY"), 1, 3);   // holds stock but no open lot
    location(13, QStringLiteral("L-ZERO"), 1, 0);    // nothing there
    location(14, QStringLiteral("L-B"), 2, 5);
    // The lower id has the later date. Lot 101 of 1 May must come before lot 100 of 3 May, so a
    // list sorted by id would fail.
    lot(100, 1, QStringLiteral("L-LOT"), 4, QStringLiteral("2024-05-03 08:00:00"));
    lot(101, 1, QStringLiteral("L-LOT"), 5, QStringLiteral("2024-05-01 08:00:00"));
    lot(102, 1, QStringLiteral("L-LOT"), 0, QStringLiteral("2024-05-02 08:00:00"));             // used up
    lot(103, 1, QStringLiteral("L-LOT"), 6, QStringLiteral("2024-05-02 08:00:00"), QStringLiteral("O")); // no stock-in
    lot(104, 1, QStringLiteral("L-CNT"), 2, QStringLiteral("2024-05-02 08:00:00"));             // the count stands
    lot(105, 2, QStringLiteral("L-B"), 5, QStringLiteral("2024-05-02 08:00:00"));
    // L-ZERO is out because its quantity is 0, and L-B because it belongs to item 2. Of the four
    // lots in L-LOT, 102 has nothing left and 103 is marked 'O', which leaves 101 and 100.
    EXPECT_EQ(read(TItemInquiry::Stock(QStringLiteral("A-1")), StockColumns),
              (QStringList{QStringLiteral("L-CNT/0/7"), QStringLiteral("L-EMPTY/-/-"), QStringLiteral("L-LOT/101/5"),
                           QStringLiteral("L-LOT/100/4")}));
    // Only a count-set location: one row, lot 0, no date.
    location(20, QStringLiteral("L-C2"), 2, 0);
    item(3, QStringLiteral("C-3"));
    location(21, QStringLiteral("L-C3"), 3, 2.5, QStringLiteral("INV_CHECK"));
    EXPECT_EQ(read(TItemInquiry::Stock(QStringLiteral("C-3")), {QStringLiteral("LOT_ID"), QStringLiteral("LOT_DATE")}),
              QStringList{QStringLiteral("0/-")});
}

// Read as a LIKE pattern, the code of item 1 would also match item 2, with % taking the x and _
// the y. L2 in the first result would therefore show a pattern match where equality is needed.
TEST_F(ItemInquiryData, ItemCodesAreFoundAsTheyStand)
{
    TARN_REQUIRE_DB();
    item(1, QStringLiteral("Q'1%_"));
    item(2, QStringLiteral("Q'1xy"));
    location(10, QStringLiteral("L1"), 1, 1, QStringLiteral("INV_CHECK"));
    location(11, QStringLiteral("L2"), 2, 1, QStringLiteral("INV_CHECK"));
    EXPECT_EQ(read(TItemInquiry::Stock(QStringLiteral("Q'1%_")), {QStringLiteral("LOCATION_CODE")}), QStringList{QStringLiteral("L1")});
    // Were this text part of the SQL, its first quote would end the literal and the OR would hold
    // for every row. Handled as a value it names no item, so the list is empty.
    EXPECT_TRUE(read(TItemInquiry::Stock(QStringLiteral("x' OR '1'='1")), {QStringLiteral("LOCATION_CODE")}).isEmpty());
    EXPECT_EQ(read(TItemInquiry::ItemSettings(QStringLiteral("Q'1xy")), {QStringLiteral("ID")}), QStringList{QStringLiteral("2")});
}

// Purchases, work orders, subcontracts and inspections are checked in turn for the same item. Each
// part mixes rows that are out by their state with rows that are out because everything was
// received.
TEST_F(ItemInquiryData, SupplyFollowsTheStatesOfItsOrders)
{
    TARN_REQUIRE_DB();
    item(1, QStringLiteral("A-1"));
    // Header i + 1 takes the state at index i, so headers 1 to 5 are NEW, 5, 7, 8 and 6.
    const char* poStates[] = {"NEW", "5", "7", "8", "6"};
    for (int i = 0; i < 5; ++i)
        c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, STATUS_CODE) VALUES (?, ?, ?)"),
                 {i + 1, QStringLiteral("PO-%1").arg(i + 1), QString::fromLatin1(poStates[i])});
    // line id, header, committed, received
    const int poLines[][4] = {{11, 1, 10, 0}, {12, 2, 10, 4}, {13, 3, 10, 0}, {14, 4, 10, 0}, {15, 5, 10, 10}, {16, 2, 10, -1}};
    for (const auto& l : poLines)
        c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, ITEM_CODE, QUANTITY_COMMITTED, QTY_RECEIVED) "
                                "VALUES (?, ?, 1, 'A-1', ?, ?)"),
                 {l[0], l[1], l[2], l[3] < 0 ? QVariant() : QVariant(l[3])});
    EXPECT_EQ(read(TItemInquiry::OpenPurchases(QStringLiteral("A-1")), {QStringLiteral("id")}),
              (QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("16")}));

    // Ids again follow the index: 1 to 4 are NEW, 8, 00 and 01, which are no open supply although
    // 8 of their 10 are still to come.
    const char* wipStates[] = {"NEW", "8", "00", "01", "3", "5", "6"};
    // Of the planned 10, order 7 has received all and order 6 holds NULL; the others have received
    // 2. So 7 drops out by quantity, while 6 must stay with its NULL taken as nothing received.
    for (int i = 0; i < 7; ++i)
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEN_CODE, CUR_State, PLAN_POR, QTY_RECEIVED) VALUES (?, 'A-1', ?, 10, ?)"),
                 {i + 1, QString::fromLatin1(wipStates[i]), i == 6 ? QVariant(10) : (i == 5 ? QVariant() : QVariant(2))});
    EXPECT_EQ(read(TItemInquiry::OpenWorkOrders(QStringLiteral("A-1")), {QStringLiteral("id")}),
              (QStringList{QStringLiteral("5"), QStringLiteral("6")}));

    // Subcontract lines: header state, line state, committed, received; with their expected supply.
    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, PO_CODE, STATUS_CODE) VALUES (1, 'SC-1', '5'), (2, 'SC-2', '8')"));
    const char* scLines[][5] = {{"21", "1", "NEW", "10", "2"}, {"22", "1", "4", "10", "0"}, {"23", "2", "NEW", "10", "0"},
                                {"24", "1", "NEW", "10", "10"}, {"25", "1", "NEW", "10", ""}};
    for (const auto& l : scLines)
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, CUR_STATE, QUANTITY_COMMITTED, QTY_RECEIVED) "
                                "VALUES (?, ?, 1, ?, ?, ?)"),
                 {QString::fromLatin1(l[0]).toInt(), QString::fromLatin1(l[1]).toInt(), QString::fromLatin1(l[2]),
                  QString::fromLatin1(l[3]).toDouble(), *l[4] ? QVariant(QString::fromLatin1(l[4]).toDouble()) : QVariant()});
    c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, QUANTITY) "
                            "VALUES (1, 1, 'SC', 1, 21, 8)"));
    EXPECT_EQ(read(TItemInquiry::OpenSubcontracts(QStringLiteral("A-1")), {QStringLiteral("id"), QStringLiteral("SUPPLY_QTY")}),
              (QStringList{QStringLiteral("21/8"), QStringLiteral("25/-")}));

    // Both inspections are for the same quantity of the same item, so only the state separates
    // them: 8 is no longer pending.
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, INV_ITEM_ID, check_state, NUM_CHECK) VALUES (1, 1, 'NEW', 3), "
                            "(2, 1, '8', 3)"));
    EXPECT_EQ(read(TItemInquiry::PendingInspections(QStringLiteral("A-1")), {QStringLiteral("id")}), QStringList{QStringLiteral("1")});
}

// Sales orders, forecasts and work order components are three separate statements. The forecast
// one is given its day as an argument, so the expected lines do not depend on the clock.
TEST_F(ItemInquiryData, DemandOfOrdersForecastsAndComponents)
{
    TARN_REQUIRE_DB();
    item(1, QStringLiteral("P1"));
    // The arguments are id, order type and state. Orders 1 and 2 are of type 1; order 3 is of type
    // 10, a forecast.
    order(1, 1, QStringLiteral("4"));
    order(2, 1, QStringLiteral("3"));   // not approved
    order(3, 10, QStringLiteral("5"));
    line(11, 1, 1, 5);
    line(12, 2, 1, 5);
    // Forecast lines due 2024-05-10 (ten days ago), 2024-05-15 (five days ago), 2024-05-22.
    line(31, 3, 1, 5, QStringLiteral("2024-05-10 00:00:00"));
    line(32, 3, 1, 5, QStringLiteral("2024-05-15 00:00:00"));
    line(33, 3, 1, 5, QStringLiteral("2024-05-22 00:00:00"));
    EXPECT_EQ(read(TItemInquiry::SalesDemand(QStringLiteral("P1")), {QStringLiteral("id")}), QStringList{QStringLiteral("11")});
    const QDate today(2024, 5, 20);
    // The setting moves the first day listed: today plus sys201003 days, with -5 as the lowest
    // offset used.
    struct Case {
        int sys201003;
        QStringList lines;
    };
    const Case cases[] = {{-10, {QStringLiteral("32"), QStringLiteral("33")}},   // never further back than five days
                          {-5, {QStringLiteral("32"), QStringLiteral("33")}},
                          {0, {QStringLiteral("33")}},
                          {3, {}}};
    for (const Case& k : cases)
        EXPECT_EQ(read(TItemInquiry::ForecastDemand(c().dialect(), QStringLiteral("P1"), today, k.sys201003), {QStringLiteral("id")}), k.lines)
            << k.sys201003;

    // A forecast an older version left with no day is due on none; one whose day it kept as a
    // text that names none (SQLite) is listed with the text rather than dropped as never due.
    line(34, 3, 1, 5);
    line(35, 3, 1, 5);
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET REQUESTED_DATE_CUR = NULL WHERE id = 34"));
    const bool lite = test::CurrentKind() == db::Kind::SQLite;
    if (lite)
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET REQUESTED_DATE_CUR = '12/20' WHERE id = 35"));
    else
        c().exec(QStringLiteral("DELETE FROM OM_So_Lines WHERE id = 35"));
    EXPECT_EQ(read(TItemInquiry::ForecastDemand(c().dialect(), QStringLiteral("P1"), today, 0), {QStringLiteral("id")}),
              lite ? QStringList({QStringLiteral("35"), QStringLiteral("33")}) : QStringList{QStringLiteral("33")});

    // Row 1 still lacks 3 of 5, row 2 has all 5, row 3 is closed although nothing was allotted,
    // and row 4 has NULL, which counts as nothing allotted. WIP_ID 0 matches no work order, yet
    // rows 1 and 4 must be listed.
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_CODE, NEED_QTY, QTY_ALLOTED, CLOSEFLAG) VALUES "
                            "(1, 0, 'P1', 5, 2, 'N'), (2, 0, 'P1', 5, 5, 'N'), (3, 0, 'P1', 5, 0, 'Y'), (4, 0, 'P1', 5, NULL, 'N')"));
    EXPECT_EQ(read(TItemInquiry::ComponentDemand(QStringLiteral("P1")), {QStringLiteral("id")}),
              (QStringList{QStringLiteral("1"), QStringLiteral("4")}));

    // Work order 7's row is listed under its code; subcontract line 7's material row (its id
    // from another counter) is the subcontractor's and is not production's demand.
    DeclareAllocationBaseline([&] { // bare rows of no item: the check keeps their offset
        // Removes the four rows above, so that the last check sees rows 5 and 6 alone.
        c().exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL"));
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEN_CODE) VALUES (7, 'W7', 'A-1')"));
        c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, PO_CODE, STATUS_CODE) VALUES (1, 'SC-1', '5')"));
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, ITEM_CODE) VALUES (7, 1, 1, 'S-7')"));
        // Both rows have WIP_ID 7, which fits the work order as well as the subcontract line;
        // dept_id -9 marks the latter. A plain dept_id <> -9 would be unknown for the NULL of row
        // 5 and lose it too.
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_CODE, NEED_QTY, QTY_ALLOTED, CLOSEFLAG) "
                                "VALUES (5, 7, NULL, 'P1', 5, 0, 'N'), (6, 7, -9, 'P1', 5, 0, 'N')"));
    });
    EXPECT_EQ(read(TItemInquiry::ComponentDemand(QStringLiteral("P1")),
                   {QStringLiteral("id"), QStringLiteral("WIP_CODE"), QStringLiteral("PRODUCT_CODE")}),
              QStringList{QStringLiteral("5/W7/A-1")});
}

// The share decides the order, and a vendor without a price row keeps its place in the list.
TEST_F(ItemInquiryData, QuotasComeLargestShareFirstWithTheirPrices)
{
    TARN_REQUIRE_DB();
    item(1, QStringLiteral("A-1"));
    c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name) VALUES (1, 'V1', 'one'), (2, 'V2', 'two')"));
    // The smaller share comes first both by vendor id and by order of insertion, so only a sort by
    // share, descending, puts V2 on top.
    c().exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion) VALUES (1, 1, 30), (1, 2, 70)"));
    // Only V1 gets a price row. V2 must appear with '-' for the lot number and the price, so this
    // table may not restrict the list.
    c().exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, START_AUTO_LOT_NUMBER, PRICE1) "
                            "VALUES (1, 1, 1, 100, 2.5)"));
    EXPECT_EQ(read(TItemInquiry::Quotas(QStringLiteral("A-1")),
                   {QStringLiteral("VENDOR_CODE"), QStringLiteral("ALLOT_proportion"), QStringLiteral("START_AUTO_LOT_NUMBER"),
                    QStringLiteral("PRICE1")}),
              (QStringList{QStringLiteral("V2/70/-/-"), QStringLiteral("V1/30/100/2.5")}));
}

// An item's stock is the quantity of its counted locations plus the lots in its other locations.
// The item is listed once when that sum is below its safety stock.
TEST_F(ItemInquiryData, BelowSafetyStockIsOneGroupedList)
{
    TARN_REQUIRE_DB();
    // The arguments are id, code, source type and safety stock; the empty braces leave this item
    // without a source type.
    item(1, QStringLiteral("A-NONE"), {}, 5);                     // no stock at all: listed with 0
    item(2, QStringLiteral("B-OK"), QStringLiteral("PO"), 6);     // 3 counted + 4 in lots = 7
    item(3, QStringLiteral("C-LOW"), QStringLiteral("SC"), 8);    // the same 7 is too little
    item(4, QStringLiteral("D-WIP"), QStringLiteral("WIP"), 1);
    // No stock and a safety stock of 0: 0 is not below 0, so this item is in none of the lists.
    item(5, QStringLiteral("E-NOSAFE"), QStringLiteral("PO"), 0);
    // Both items get identical stock, so only their safety stocks of 6 and 8 decide. Ids derive
    // from the item: locations 20, 21 and lots 200 to 202 for item 2.
    for (int it : {2, 3}) {
        location(it * 10, QStringLiteral("CNT-%1").arg(it), it, 3, QStringLiteral("INV_CHECK"));
        location(it * 10 + 1, QStringLiteral("LOT-%1").arg(it), it, 4);
        // Two lots share one location, 1.5 + 2.5 = 4. A sum that repeated the location's 4 for
        // each lot would reach 8 instead.
        lot(it * 100, it, QStringLiteral("LOT-%1").arg(it), 1.5, QStringLiteral("2024-05-01 00:00:00"));
        lot(it * 100 + 1, it, QStringLiteral("LOT-%1").arg(it), 2.5, QStringLiteral("2024-05-02 00:00:00"));
        // These 9 lie in a counted location and must not be added: 7 + 9 = 16 would lift C-LOW
        // above its 8 and out of the list.
        lot(it * 100 + 2, it, QStringLiteral("CNT-%1").arg(it), 9, QStringLiteral("2024-05-02 00:00:00")); // counted over
    }
    const QStringList cols{QStringLiteral("CODE"), QStringLiteral("STOCK_QTY")};
    // A choice is a source type, an underscore and a label; the part before the underscore selects
    // the items, and ALL selects every source type.
    struct Case {
        const char* choice;
        QStringList rows;
    };
    const Case cases[] = {
        {"ALL_全部", {QStringLiteral("A-NONE/0"), QStringLiteral("C-LOW/7"), QStringLiteral("D-WIP/0")}},
        {"PO_采购", {QStringLiteral("A-NONE/0")}},   // items without a source type count as bought
        {"SC_外协", {QStringLiteral("C-LOW/7")}},
        {"WIP_任务令", {QStringLiteral("D-WIP/0")}},
    };
    // The labels are not Latin-1, so the choice has to be decoded as UTF-8.
    for (const Case& k : cases)
        EXPECT_EQ(read(TItemInquiry::BelowSafety(QString::fromUtf8(k.choice)), cols), k.rows) << k.choice;
}

} // namespace
