// The purchasing queries on both databases: the scope of the price analyses, the item price
// inquiry, the order query, receipts with their inspection and the material at subcontractors.
#include "QueryFixture.h"
#include "platform/db/ColumnFacts.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Each test seeds a few orders, builds a QueryStatement with one of the free query functions and
// compares the rows it returns. The seeded rows sit on both sides of each limit, such as the last
// minute before a window and its first one, so a shifted comparison changes the result.
// PriceAnalyses shares one set of orders among its tests, while the tests on this class seed their
// own.
class PurchaseQueries : public test::PurchaseQueryTest {};

TEST_F(PurchaseQueries, InspectionResultColumnsHoldWhatTheQueryShows)
{
    const std::pair<const char*, int> texts[] = {
        {"CHECK_RESULT", 50},      {"bug1", 100},       {"bug3", 100},          {"bug_comment", 100},
        {"disqualification_Reason1", 100}, {"disqualification_Reason3", 100}, {"disqualification_comment", 100},
        {"COMMENT", 100},          {"treat_with_method_code", 30}, {"treat_with_method_comment", 50},
        {"treat_with_people", 50}, {"alarm_level_code", 30}, {"alarm_comment", 30}};
    for (const auto& [column, width] : texts) {
        const auto fact = c().columnFacts().column(QStringLiteral("Qlt_Check_inWH"), QString::fromLatin1(column));
        // A missing column must end the test here, because the optional is dereferenced in the
        // next check.
        ASSERT_TRUE(fact.has_value()) << column;
        EXPECT_EQ(fact->maxLength, width) << column;
    }
    // check_state is left out on purpose, so the NEW read back is the column's default. The
    // fractions show that the three number columns do not round to whole numbers.
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, NUM_degrade, NUM_bad_Incheck, lose_money) VALUES (1, 1.25, 2.5, 3.75)"));
    EXPECT_EQ(cells(QStringLiteral("SELECT NUM_degrade, NUM_bad_Incheck, lose_money, check_state FROM Qlt_Check_inWH")),
              QStringList{QStringLiteral("1.25/2.5/3.75/NEW")});
}

// V1 orders in scope on 5-01 (at midnight) and 5-10 (just before its end), outside it in state
// '4' and after the second day; V2 on 5-03.
class PriceAnalyses : public test::PurchaseQueryTest {
protected:
    // The quantities of 100 belong to lines that must stay out of the totals, so one wrongly
    // included is plain to see in a sum.
    void SetUp() override
    {
        PurchaseQueryTest::SetUp();
        if (IsSkipped())
            return;
        item(1, QStringLiteral("P-A"));
        item(2, QStringLiteral("P-B"));
        po(1, QStringLiteral("V1"), QStringLiteral("5"), at(5, 1, 0));
        po(2, QStringLiteral("V1"), QStringLiteral("8"), at(5, 10, 23, 59));
        po(3, QStringLiteral("V1"), QStringLiteral("4"), at(5, 5));
        // Midnight after the last day is the first moment outside the window, one minute after
        // order 2.
        po(4, QStringLiteral("V1"), QStringLiteral("5"), at(5, 11, 0));
        po(5, QStringLiteral("V2"), QStringLiteral("9"), at(5, 3));
        poLine(1, 1, 1, QStringLiteral("P-A"), 1, 4);   // 4
        poLine(2, 2, 1, QStringLiteral("P-A"), 2, 3);   // 6: P-A 10 over 3 pieces
        poLine(3, 2, 2, QStringLiteral("P-B"), 5, 2);   // 10
        poLine(4, 3, 1, QStringLiteral("P-A"), 100, 1); // state '4'
        poLine(5, 4, 1, QStringLiteral("P-A"), 100, 1); // after the window
        poLine(6, 5, 1, QStringLiteral("P-A"), 10, 7);  // V2: 70
    }
    // The window is the same for all tests. An empty vendor or item sets no limit on it.
    PurchasePeriod period(const QString& vendor = {}, const QString& item = {})
    {
        return {QDate(2024, 5, 1), QDate(2024, 5, 10), vendor, item};
    }
};

TEST_F(PriceAnalyses, ScopeTakesConfirmedOrdersOfTheWholeDays)
{
    EXPECT_EQ(rows(VendorLines(period(QStringLiteral("V1"))), QStringLiteral("ID, Money")),
              (QStringList{QStringLiteral("1/4"), QStringLiteral("2/6"), QStringLiteral("3/10")}));
    EXPECT_EQ(rows(VendorTotals(period(QStringLiteral("V1"))), QStringLiteral("VENDOR_CODE, Qty, MoneyAll")),
              QStringList{QStringLiteral("V1/8/20")});
    // The grand total spans all vendors, 20 + 70 = 90, and carries a constant 1 in place of a
    // vendor code.
    EXPECT_EQ(rows(GrandTotal(period()), QStringLiteral("VENDOR_CODE, MoneyAll")), QStringList{QStringLiteral("1/90")});
    // One row per day: 5-10 takes both lines of order 2, with 2 + 5 pieces and 6 + 10 in money.
    EXPECT_EQ(rows(VendorTrend(period(QStringLiteral("V1"))), QStringLiteral("Qty, MoneyAll"), QStringLiteral("CREATION_DATE")),
              (QStringList{QStringLiteral("1/4"), QStringLiteral("7/16")}));
    // V1 has two orders in the window and is offered once.
    EXPECT_EQ(rows(VendorChoices(QDate(2024, 5, 1), QDate(2024, 5, 10)), QStringLiteral("VENDOR_CODE")),
              (QStringList{QStringLiteral("V1"), QStringLiteral("V2")}));
    EXPECT_EQ(rows(VendorItemChoices(period(QStringLiteral("V1"))), QStringLiteral("ITEM_CODE")),
              (QStringList{QStringLiteral("P-A"), QStringLiteral("P-B")}));
    // An empty period finds nothing and still totals to one row of 0.
    EXPECT_EQ(rows(GrandTotal({QDate(2024, 1, 1), QDate(2024, 1, 2), {}, {}}), QStringLiteral("MoneyAll")),
              QStringList{QStringLiteral("0")});
}

TEST_F(PriceAnalyses, ItemSummaryAveragesAndRounds)
{
    // Vendor codes containing "1": V1 only; the average of 10 over 3 pieces rounded to 3 places.
    EXPECT_EQ(rows(ItemTotals(period(QStringLiteral("1")), true, 3),
                   QStringLiteral("ITEM_CODE, MinPrice, maxPrice, avPrice, QtyAll, MoneyAll")),
              (QStringList{QStringLiteral("P-A/3/4/3.333/3/10"), QStringLiteral("P-B/2/2/2/5/10")}));
    // The item is found whatever its letter case. Without a vendor, V2 counts too: 1 + 2 + 10 = 13
    // pieces and 4 + 6 + 70 = 80.
    EXPECT_EQ(rows(ItemTotals(period({}, QStringLiteral("p-a")), false), QStringLiteral("ITEM_CODE, QtyAll, MoneyAll")),
              QStringList{QStringLiteral("P-A/13/80")});
    // The price history leaves the state aside but keeps the window.
    EXPECT_EQ(rows(ItemPriceLines(period(QStringLiteral("V1"), QStringLiteral("P-A"))), QStringLiteral("ID"), QStringLiteral("RN")),
              (QStringList{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2")}));
}

// Vendor 3 has a price for B-1 but no quota, and must still be listed, with an empty share.
TEST_F(PurchaseQueries, NegotiatedPricesCarryTheQuotaShare)
{
    item(1, QStringLiteral("B-1"));
    item(2, QStringLiteral("C_1"));
    // CX1 is there for the search "c_" below: were "_" taken as a wildcard, it would be found
    // along with C_1.
    item(3, QStringLiteral("CX1"));
    for (int v = 1; v <= 3; ++v)
        vendor(v, QStringLiteral("V%1").arg(v));
    price(1, 1, 1, QStringLiteral("B-1"), 5);
    price(2, 2, 1, QStringLiteral("B-1"), 6);
    price(3, 3, 1, QStringLiteral("B-1"), 7);
    price(4, 1, 2, QStringLiteral("C_1"), 8);
    price(5, 1, 3, QStringLiteral("CX1"), 9);
    c().exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion) VALUES (1, 1, 40), (1, 2, 60)"));
    // The largest share first, a vendor without quota last.
    EXPECT_EQ(rows(NegotiatedPrices(QStringLiteral("b-")), QStringLiteral("ITEM_CODE, Vendor_code, ALLOT_proportion"),
                   QStringLiteral("RN")),
              (QStringList{QStringLiteral("B-1/V2/60"), QStringLiteral("B-1/V1/40"), QStringLiteral("B-1/V3/")}));
    // The text may stand anywhere in the code: three rows of B-1, one of C_1 and one of CX1.
    EXPECT_EQ(rows(NegotiatedPrices(QStringLiteral("1")), QStringLiteral("ITEM_CODE")).size(), 5);
    // "_" is no wildcard, and letter case does not count.
    EXPECT_EQ(rows(NegotiatedPrices(QStringLiteral("c_")), QStringLiteral("ITEM_CODE")), QStringList{QStringLiteral("C_1")});
    // The quotes are part of the searched text and do not end it, so the condition inside has no
    // effect and no code matches.
    EXPECT_TRUE(rows(NegotiatedPrices(QStringLiteral("B' OR '1'='1")), QStringLiteral("ITEM_CODE")).isEmpty());
}

// A window of n months starts on the first day of the month n months back. All orders are created
// on the same day, so only the moment they were firmed can decide which of them are in.
TEST_F(PurchaseQueries, ActualPricesGoBackCalendarMonths)
{
    // Session date 2024-05-20: two months back starts on 2024-03-01.
    EXPECT_EQ(MonthWindowStart(QDate(2024, 5, 20), 2), at(3, 1, 0));
    // The step back crosses the year, and the 31st plays no part since the window starts on the
    // first.
    EXPECT_EQ(MonthWindowStart(QDate(2024, 1, 31), 1), QDateTime(QDate(2023, 12, 1), QTime(0, 0)));
    // One minute before the two-month window opens, while order 2 is firmed exactly at its start
    // and is in.
    po(1, QStringLiteral("V1"), QStringLiteral("5"), at(1, 1), at(2, 29, 23, 59));
    po(2, QStringLiteral("V1"), QStringLiteral("5"), at(1, 1), at(3, 1, 0));
    po(3, QStringLiteral("V1"), QStringLiteral("5"), at(1, 1), at(5, 19));
    for (int i = 1; i <= 3; ++i)
        poLine(i, i, 1, QStringLiteral("I-1"), 1, i);
    sc(1, QStringLiteral("S1"), QStringLiteral("5"), at(1, 1), at(5, 2));
    line("SC_LINE_ALL", 7, 1, 1, QStringLiteral("I-1"), 1, 9);
    const QDate today(2024, 5, 20);
    // The newest firmed order comes first, and "i-1" finds I-1.
    EXPECT_EQ(rows(ActualPrices(OrderKind::Purchase, QStringLiteral("i-1"), 2, today), QStringLiteral("ID"), QStringLiteral("RN")),
              (QStringList{QStringLiteral("3"), QStringLiteral("2")}));
    // Three months back starts on 2024-02-01, which takes in the order firmed on 2-29.
    EXPECT_EQ(rows(ActualPrices(OrderKind::Purchase, QStringLiteral("I-1"), 3, today), QStringLiteral("ID")).size(), 3);
    // The same item is on purchase lines too, but the kind read from "SC" keeps the search to the
    // subcontract tables.
    EXPECT_EQ(rows(ActualPrices(OrderKindOf(QStringLiteral("SC")), QStringLiteral("I-1"), 6, today),
                   QStringLiteral("ID, VENDOR_CODE")),
              QStringList{QStringLiteral("7/S1")});
}

// The order state plays no part here: PREPARE is found like any other. The column is chosen by
// name through OrderSearchOf, and the search ignores letter case.
TEST_F(PurchaseQueries, OrderQuerySearchesTheClickedColumnInEveryState)
{
    po(1, QStringLiteral("A120"), QStringLiteral("PREPARE"), at(5, 1));
    po(2, QStringLiteral("B7"), QStringLiteral("9"), at(5, 1));
    sc(3, QStringLiteral("A120"), QStringLiteral("5"), at(5, 1));
    EXPECT_EQ(rows(OrdersFound(OrderKind::Purchase, QStringLiteral("VENDOR_CODE"), QStringLiteral("a12")), QStringLiteral("ID")),
              QStringList{QStringLiteral("1")});
    // Any other title searches the order code.
    EXPECT_EQ(rows(OrdersFound(OrderKind::Purchase, QStringLiteral("COMMENTS"), QStringLiteral("o")), QStringLiteral("ID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // COMMENTS is not a searchable title, so the choice falls back to the order code.
    EXPECT_EQ(OrderSearchOf(QStringLiteral("COMMENTS")).column, QStringLiteral("PO_CODE"));
    EXPECT_EQ(OrderSearchOf(QStringLiteral("VENDOR_NAME")).key, QStringLiteral("MSG01"));
    // The seeded name is "名称A120", so the text is found inside the name and not only at its start.
    EXPECT_EQ(rows(OrdersFound(OrderKind::Subcontract, QStringLiteral("VENDOR_NAME"), QStringLiteral("a120")), QStringLiteral("ID")),
              QStringList{QStringLiteral("3")});
    // An order line's receipts of its own kind only.
    poLine(1, 1, 1, QStringLiteral("I-1"), 5, 1);
    receipt(1, QStringLiteral("PO"), 1, 1, QStringLiteral("I-1"), at(5, 2));
    receipt(2, QStringLiteral("SC"), 3, 1, QStringLiteral("I-1"), at(5, 2));
    // cells() gets plain SQL here, so the line id 1 is written in place of each "?". The select is
    // copied into a QString first, because replace changes the text it is called on.
    EXPECT_EQ(cells(QStringLiteral("SELECT ID FROM (%1) r").arg(QString(LineReceiptsSelect(OrderKind::Subcontract)).replace(
                  QLatin1Char('?'), QLatin1Char('1')))),
              QStringList{QStringLiteral("2")});
}

// The filter's days 5-10 to 5-20 are widened by one on each side, so receipts count from 5-09
// 00:00 up to, but not including, 5-22 00:00. The orders are of April, which shows that the
// receipt's date decides and not the order's.
TEST_F(PurchaseQueries, ReceiptsShowTheirInspectionWithinTheWidenedWindow)
{
    po(1, QStringLiteral("A120"), QStringLiteral("8"), at(4, 1));
    // Together with A120 this shows that "12" may stand anywhere in the vendor code.
    po(2, QStringLiteral("120"), QStringLiteral("8"), at(4, 1));
    po(3, QStringLiteral("B99"), QStringLiteral("8"), at(4, 1));
    for (int i = 1; i <= 3; ++i)
        poLine(i, i, 1, QStringLiteral("I-%1").arg(i), 10, 1);
    receipt(1, QStringLiteral("PO"), 1, 1, QStringLiteral("I-1"), at(5, 9, 0));       // first day − 1, at its start
    receipt(2, QStringLiteral("PO"), 2, 2, QStringLiteral("I-2"), at(5, 21, 23, 59)); // second day + 1, at its end
    receipt(3, QStringLiteral("PO"), 1, 1, QStringLiteral("I-1"), at(5, 8, 23, 59));  // before
    receipt(4, QStringLiteral("PO"), 2, 2, QStringLiteral("I-2"), at(5, 22, 0));      // after
    receipt(5, QStringLiteral("PO"), 3, 3, QStringLiteral("I-3"), at(5, 15));         // other vendor
    // Only receipt 1 gets an inspection. Receipt 2 must be listed all the same, with its three
    // inspection fields empty.
    inspection(1, QStringLiteral("PO"), 1, QStringLiteral("合格"));
    const ReceiptFilter f{QStringLiteral("12"), {}, QDate(2024, 5, 10), QDate(2024, 5, 20), {}};
    EXPECT_EQ(rows(ReceiptLines(OrderKind::Purchase, f), QStringLiteral("ID, VENDOR_CODE, CHECK_RESULT, NUM_SEND, lose_money")),
              (QStringList{QStringLiteral("1/A120/合格/5/1.5"), QStringLiteral("2/120///")}));
    // The fields are given in order: vendor, item, first day, last day, document. The item "i-2"
    // leaves just receipt 2.
    EXPECT_EQ(rows(ReceiptLines(OrderKind::Purchase, {QStringLiteral("12"), QStringLiteral("i-2"), f.from, f.to, {}}),
                   QStringLiteral("ID")),
              QStringList{QStringLiteral("2")});
    // All receipts here are of kind PO, so the subcontract query finds none with the same filter.
    EXPECT_TRUE(rows(ReceiptLines(OrderKind::Subcontract, f), QStringLiteral("ID")).isEmpty());
    // One receipt's lines (finance's jump from a statement line): whatever the vendor and dates.
    ReceiptFilter one;
    // The blanks around the number must not matter. Receipt 4 lies outside the window above, so
    // finding it shows that a document needs no dates.
    one.document = QStringLiteral(" R4 ");
    EXPECT_EQ(rows(ReceiptLines(OrderKind::Purchase, one), QStringLiteral("ID")), QStringList{QStringLiteral("4")});
}

// Two queries read the same material: MaterialToComeBack lists what is still owed, with the
// quantities returned so far, and MaterialIssued lists everything issued, with the difference
// still open.
TEST_F(PurchaseQueries, SubcontractMaterialFiltersAndDifference)
{
    sc(1, QStringLiteral("S1"), QStringLiteral("6"), at(5, 5));
    sc(2, QStringLiteral("S2"), QStringLiteral("6"), at(5, 5));
    line("SC_LINE_ALL", 1, 1, 1, QStringLiteral("PRD-1"), 10, 1);
    // XPRD and the material XM-1 hold the searched text, but not at the start, so a search by
    // leading characters must pass them over.
    line("SC_LINE_ALL", 2, 2, 1, QStringLiteral("XPRD"), 10, 1);
    // id, line, material, allotted, used, loss, back, still to come back, Back_state
    struct Row { int id, line; const char* code; double allotted, used, loss, back, ndBack; const char* state; };
    // The difference is allotted less used, loss and back: 10 - 4 - 1 - 0 = 5 for material 1 and 6
    // - 1 - 0 - 5 = 0 for material 4. Material 3 still has 8 open but is marked as back.
    const Row material[] = {{1, 1, "M-1", 10, 4, 1, 0, 5, nullptr},  {2, 1, "M-2", 10, 10, 0, 0, 0, nullptr},
                            {3, 1, "XM-1", 10, 2, 0, 0, 8, "Y"},    {4, 2, "M-1", 6, 1, 0, 5, 0, nullptr}};
    for (const Row& r : material)
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, INV_ITEM_CODE, QTY_ALLOTED, QTY_used, "
                                "QTY_UsedInworkAdd, backQty, QTY_NdBack, Back_state) VALUES (?, ?, ?, -9, ?, ?, ?, ?, ?, ?, ?)"),
                 {r.id, r.line, r.id, QString::fromLatin1(r.code), r.allotted, r.used, r.loss, r.back, r.ndBack,
                  r.state ? QVariant(QString::fromLatin1(r.state)) : QVariant()});
    // Material 1 came back twice, good and as scrap (both returns posted).
    for (int doc = 1; doc <= 2; ++doc) {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, SOURCE_HEADER_ID, "
                                "CUR_STATE) VALUES (?, 'I', 'SCINSUBITEM', 1, '3')"),
                 {doc});
        // Each return brings 1 good and 0.5 scrap, so the two add up to the 2 and 1 expected
        // below.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, SOURCE_LINE_ID, Trans_QUANTITY, "
                                "Trans_QUANTITY2) VALUES (?, ?, 1, 1, 1, 0.5)"),
                 {doc, doc});
    }
    // Material 2 has nothing left to come back and is missing. Material 3 is listed despite its
    // mark, with empty quantities because nothing was returned.
    EXPECT_EQ(rows(MaterialToComeBack({}, QStringLiteral("prd"), at(5, 4), at(5, 6)), QStringLiteral("ID, Trans_QUANTITY, Trans_QUANTITY2")),
              (QStringList{QStringLiteral("1/2/1"), QStringLiteral("3//")}));
    // Strictly between: an order created at either moment is left out.
    EXPECT_TRUE(rows(MaterialToComeBack({}, {}, at(5, 5), at(5, 6)), QStringLiteral("ID")).isEmpty());
    EXPECT_TRUE(rows(MaterialToComeBack({}, {}, at(5, 4), at(5, 5)), QStringLiteral("ID")).isEmpty());

    // The ids hold "ID/QryDef", the material and its open difference, in the order of the ids.
    struct Case { const char* vendor; const char* product; const char* material; bool open; std::vector<const char*> ids; };
    const Case cases[] = {
        {"", "", "", false, {"1/5", "2/0", "3/8", "4/0"}},
        {"S1__名称S1", "", "", false, {"1/5", "2/0", "3/8"}},
        {" S2 ", "", "", false, {"4/0"}},             // no "__": the whole text
        {"S", "", "", false, {}},                       // a code, not a part of one
        {"", "prd", "", false, {"1/5", "2/0", "3/8"}},   // leading characters only
        {"", "", "m-", false, {"1/5", "2/0", "4/0"}},
        {"", "", "", true, {"1/5"}},                   // open and not marked back
    };
    for (const Case& k : cases) {
        // The vendor text holds Chinese characters and has to be read as UTF-8, while product and
        // material are plain ASCII.
        IssuedFilter f{QString::fromUtf8(k.vendor), QDate(2024, 5, 1), QDate(2024, 5, 20), QString::fromLatin1(k.product),
                       QString::fromLatin1(k.material), k.open};
        QStringList ids;
        for (const char* id : k.ids)
            ids << QString::fromLatin1(id);
        // Every case fails on this same line, so its inputs are printed to tell which one it was.
        EXPECT_EQ(rows(MaterialIssued(f), QStringLiteral("ID, QryDef")), ids) << k.vendor << k.product << k.material << k.open;
    }
    // The code is what stands before "__", with the blanks on both of its sides removed.
    EXPECT_EQ(VendorCodeOfChoice(QStringLiteral(" V01 __供应商")), QStringLiteral("V01"));
}

} // namespace
