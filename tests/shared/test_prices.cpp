// Customer prices, exchange rates, the price hold, credit exposure, order totals, vendor
// allotment prices and unit factors, on both databases.
#include "DmTest.h"
#include "platform/db/DataSet.h"
#include "shared/TGlobalParams.h"

using namespace tarn;

namespace {

// Runs the price, credit and unit calculations of dm against rows that each test inserts itself.
// The helpers write directly to the tables through c(), so a test controls dates, states and
// thresholds exactly, and then checks both the returned value and the output arguments. The
// settings made in SetUp hold for a test until it overrides them through GlobalParams().
class Prices : public test::DmTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, because dm is used right after it.
        DmTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one would carry
        // on and use dm without this check.
        if (IsSkipped())
            return;
        TGlobalParams& gp = dm->GlobalParams();
        // These settings shape the expected numbers: 13 is the tax percentage behind the factor
        // 1.13, 4 the number of decimals prices are rounded to, and RMB the code that counts as
        // home currency.
        gp.SetSys201060(13);
        gp.SetSys209010(4);
        gp.SetSys990005Text(QStringLiteral("RMB"));
    }
    // The defaults 8 and 5 are the unit cost and material cost that the price tests expect back in
    // CustomerPrice. With export rate and refund at 0, a test has to ask for them explicitly.
    void item(int id, double unitCost = 8, double materialCost = 5, double exportRate = 0, double refund = 0)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, INV_PRICE_UNIT, INV_PRICE_UNIT_MATERIAL, "
                                "Export_TaxRate, Export_TaxRate_Handback) VALUES (?, ?, 'item', ?, ?, ?, ?)"),
                 {id, QStringLiteral("I%1").arg(id), unitCost, materialCost, exportRate, refund});
    }
    // A price list of the customer with one line; returns the line id.
    int priceLine(int listId, const QString& customer, const QString& currency, int itemId, double p1,
                  double lot2 = 0, double p2 = 0, double lot3 = 0, double p3 = 0, double exportRate = 0,
                  const QString& created = QStringLiteral("2024-05-01 00:00:00"), const QString& active = QStringLiteral("Y"),
                  const QString& cstItem = {}, double lot5 = 0, double p5 = 0)
    {
        c().exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_MAIN (id, CONSUMER_CODE, ACTIVE_STATUS, Currency, "
                                "CREATION_DATE) VALUES (?, ?, ?, ?, ?)"),
                 {listId, customer, active, currency, created});
        // Each LOT_NUM column is the quantity from which the price of the same number applies.
        // Break 4 is not among the inserted columns, so no test here can rely on it.
        c().exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_DETAIL (id, MAIN_ID, INV_ITEM_ID, CST_ITEM_CODE, "
                                "PRICE1_NoTax, LOT_NUM2, PRICE2_NoTax, LOT_NUM3, PRICE3_NoTax, LOT_NUM5, PRICE5_NoTax, "
                                "Export_TaxRate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {listId * 10, listId, itemId, cstItem, p1, lot2, p2, lot3, p3, lot5, p5, exportRate});
        return listId * 10;
    }
    void orderLine(int headerId, const QString& customer, const QString& state, int itemId, double price,
                   double priceNoTax, const QString& created, double qty = 0, double cancelled = 0, double shipped = 0)
    {
        // The header is inserted only if the id is new, so repeated calls with one headerId add
        // lines to the same order. Customer, state and date then come from the first call, and
        // later values for them are ignored.
        if (!c().scalar(QStringLiteral("SELECT 1 FROM OM_So_Headers WHERE ID = ?"), {headerId}).isValid())
            c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, CUSTOMER_CODE, CURRENT_STATE, CREATION_DATE) "
                                    "VALUES (?, ?, ?, ?)"),
                     {headerId, customer, state, created});
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, UNIT_PRICE, UNIT_PRICE_NoTax, "
                                "ORDER_QUANTITY, CANCELLED_QUANTITY, SHIPPED_QUANTITY) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {++lineKey_, headerId, itemId, price, priceNoTax, qty, cancelled, shipped});
    }
    // NAME2 and NAME3 hold the quantities from which PRICE2 and PRICE3 apply, while PRICE1 has no
    // threshold. The creation date decides which row of an item is the current one.
    void sellPrice(int id, int itemId, double p1, double name2 = 0, double p2 = 0, double name3 = 0, double p3 = 0,
                   const QString& created = QStringLiteral("2024-05-01 00:00:00"))
    {
        c().exec(QStringLiteral("INSERT INTO inv_items_SELL_PRICE (ID, Inv_item_id, PRICE1, NAME2, PRICE2, NAME3, "
                                "PRICE3, CREATION_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, itemId, p1, name2, p2, name3, p3, created});
    }
    // A rate is stored as a pair of amounts, not as a quotient: 100 foreign units for 712.5 local
    // ones mean a rate of 7.125.
    void dayRate(int id, const QString& code, const QString& day, double foreign, double local)
    {
        c().exec(QStringLiteral("INSERT INTO FnExchangerate_Day (id, MoneyCode, CREATION_DATE, ForeignNum, LocalNum) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {id, code, day, foreign, local});
    }
    // Source of the order line ids. GoogleTest builds a new fixture object for each test, so
    // numbering restarts with every test.
    int lineKey_ = 0;
};

TEST_F(Prices, QuantityBreaksOfTheCustomerPriceLine)
{
    item(1);
    // One line with a base price of 10 and breaks at 100 (9), 500 (9.5) and 1000 (8). The break at
    // 500 is dearer than the one before it, which shows that a higher quantity must not raise the
    // price.
    priceLine(1, QStringLiteral("C1"), {}, 1, 10, 100, 9, 500, 9.5, 0, QStringLiteral("2024-05-01 00:00:00"),
              QStringLiteral("Y"), {}, 1000, 8);
    struct Case {
        const char* name;
        double quantity;
        double withCurrency; // k = 2 to 4
        double plain;        // k = 2 to 5
    };
    const Case cases[] = {
        {"below every threshold", 50, 10, 10},
        {"the second break", 100, 9, 9},
        {"a higher break price does not raise it", 600, 9, 9},
        {"the fifth break only without currency", 1000, 9, 8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TdmUpdata::CustomerPrice out;
        // The price line has no customer item code, so it has to match even though the order asks
        // for "ANY". At quantity 1000 this call stays at 9, because it does not look at the fifth
        // break.
        const double proposed =
            dm->GetCustomerPriceCurrency(1, QStringLiteral("C1"), QStringLiteral("ANY"), k.quantity, out);
        EXPECT_DOUBLE_EQ(out.untaxed, k.withCurrency);
        EXPECT_DOUBLE_EQ(out.untaxedInListCurrency, k.withCurrency);
        EXPECT_DOUBLE_EQ(out.taxed, k.withCurrency * 1.13);
        EXPECT_DOUBLE_EQ(proposed, out.taxed);
        EXPECT_EQ(out.currency, QString());
        // The item and the price line both have an export rate of 0, which is reported as 1, the
        // value that stands for none.
        EXPECT_EQ(out.exportTaxRate, 1);
        EXPECT_EQ(out.unitCost, 8);
        EXPECT_EQ(out.materialCost, 5);
        // The same out is passed again, so the checks below hold only if GetCustomerPrice
        // overwrites untaxed. At 1000 it must change from 9 to 8, giving 8 * 1.13 = 9.04 taxed.
        const double plain = dm->GetCustomerPrice(1, QStringLiteral("C1"), QString(), k.quantity, out);
        EXPECT_DOUBLE_EQ(out.untaxed, k.plain);
        EXPECT_DOUBLE_EQ(plain, k.plain * 1.13);
    }
}

TEST_F(Prices, WhichPriceLineCounts)
{
    item(1);
    // The dates rise with the list id, so each newer list needs its own reason to be passed over:
    // list 3 is inactive, list 4 is bound to item code CX-9, and list 5 belongs to C2. For C1 with
    // code CX-1 that leaves list 2 with 11, which is newer than list 1 with 10.
    priceLine(1, QStringLiteral("C1"), {}, 1, 10, 0, 0, 0, 0, 0, QStringLiteral("2024-04-01 00:00:00"));
    priceLine(2, QStringLiteral("C1"), {}, 1, 11, 0, 0, 0, 0, 0, QStringLiteral("2024-05-01 00:00:00"));
    priceLine(3, QStringLiteral("C1"), {}, 1, 12, 0, 0, 0, 0, 0, QStringLiteral("2024-06-01 00:00:00"),
              QStringLiteral("N"));
    priceLine(4, QStringLiteral("C1"), {}, 1, 13, 0, 0, 0, 0, 0, QStringLiteral("2024-07-01 00:00:00"),
              QStringLiteral("Y"), QStringLiteral("CX-9"));
    priceLine(5, QStringLiteral("C2"), {}, 1, 14, 0, 0, 0, 0, 0, QStringLiteral("2024-08-01 00:00:00"));
    struct Case {
        const char* name;
        const char* customer;
        const char* cstItem;
        double untaxed;
    };
    const Case cases[] = {
        {"newest active list whose customer item code matches", "C1", "CX-9", 13},
        {"another customer item code skips that line", "C1", "CX-1", 11},
        {"a list of another customer", "C2", "", 14},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TdmUpdata::CustomerPrice out;
        dm->GetCustomerPrice(1, QString::fromLatin1(k.customer), QString::fromLatin1(k.cstItem), 1, out);
        EXPECT_DOUBLE_EQ(out.untaxed, k.untaxed);
    }
}

TEST_F(Prices, ForeignCurrencyLinesAreConvertedAndTaxedAtTheExportRate)
{
    // Conversion must read the daily rates, because this test fills only that table.
    dm->GlobalParams().SetSys800001On(true);
    item(1);
    // The rate is 712.5 / 100 = 7.125, so the list price of 10 USD becomes 71.25. At 5 percent
    // that gives 74.8125, which still fits the four price decimals and is not changed by rounding.
    dayRate(1, QStringLiteral("USD"), QStringLiteral("2024-05-02 00:00:00"), 100, 712.5);
    struct Case {
        const char* name;
        double exportRate;
        double taxed;
        double storedRate;
    };
    const Case cases[] = {
        {"export rate 0: no tax", 0, 71.25, 1},
        {"export rate 1 stands for none", 1, 71.25, 1},
        {"export rate 5", 5, 71.25 * 1.05, 5},
    };
    int list = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case needs its own list to be the only one. The lists share customer, item and
        // date, so a leftover would leave open which line is picked.
        c().exec(QStringLiteral("DELETE FROM CONSUMER_PRICE_DETAIL"));
        c().exec(QStringLiteral("DELETE FROM CONSUMER_PRICE_MAIN"));
        // The currency is stored with a trailing blank, and the result must come back trimmed as
        // "USD".
        priceLine(++list, QStringLiteral("C1"), QStringLiteral("USD "), 1, 10, 0, 0, 0, 0, k.exportRate);
        TdmUpdata::CustomerPrice out;
        const double proposed = dm->GetCustomerPriceCurrency(1, QStringLiteral("C1"), {}, 5, out);
        EXPECT_EQ(out.currency, QStringLiteral("USD"));
        EXPECT_DOUBLE_EQ(out.untaxedInListCurrency, 10);
        EXPECT_DOUBLE_EQ(out.untaxed, 71.25);
        // Foreign prices do not get the general 13 percent: without an export rate the taxed price
        // equals the untaxed one.
        EXPECT_DOUBLE_EQ(out.taxed, k.taxed);
        EXPECT_DOUBLE_EQ(out.exportTaxRate, k.storedRate);
        EXPECT_DOUBLE_EQ(proposed, k.taxed);
    }
}

TEST_F(Prices, ExchangeRates)
{
    TGlobalParams& gp = dm->GlobalParams();
    dayRate(1, QStringLiteral("USD"), QStringLiteral("2024-05-01 00:00:00"), 1, 7.1);
    dayRate(2, QStringLiteral("USD"), QStringLiteral("2024-05-02 00:00:00"), 100, 712.5);
    dayRate(3, QStringLiteral("EUR"), QStringLiteral("2024-05-01 00:00:00"), 1, 7.8);
    // A foreign amount of 0 cannot be divided by, so the rate must fall back to 1.
    dayRate(4, QStringLiteral("JPY"), QStringLiteral("2024-05-02 00:00:00"), 0, 5);
    // The period table has its own dates and amounts, so a result of 7.2 instead of 7.125 shows
    // which table was read. EUR has no row in the newest period.
    c().exec(QStringLiteral("INSERT INTO FnExchangerate (id, MoneyCode, CREATION_DATE, StartForeignNum, StartLocalNum) "
                            "VALUES (1, 'USD', '2024-04-01 00:00:00', 1, 7.0), (2, 'USD', '2024-05-01 00:00:00', 1, 7.2), "
                            "(3, 'EUR', '2024-04-01 00:00:00', 1, 7.7)"));
    struct Case {
        const char* name;
        bool daily;
        const char* currency;
        double rate;
    };
    const Case cases[] = {
        {"daily: the newest day", true, "USD", 7.125},
        {"daily: no row on the newest day", true, "EUR", 1},
        {"daily: a foreign number of 0", true, "JPY", 1},
        {"daily: unknown currency", true, "XXX", 1},
        {"period: the newest period", false, "USD", 7.2},
        {"period: nothing in the newest period", false, "EUR", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        gp.SetSys800001On(k.daily);
        // The newest date is taken over the whole table and not per currency. EUR has a rate of
        // 7.8 on May 1, but since the newest day is May 2 it gets 1, just like an unknown code.
        EXPECT_DOUBLE_EQ(dm->GetExchangeRate(QString::fromLatin1(k.currency)), k.rate);
    }
    // Rounded to the price decimals, ties to the even neighbour; no currency, no rounding.
    gp.SetSys800001On(true);
    gp.SetSys209010(2);
    // EUR has no row on the newest day and converts at 1, so only the rounding shows. 2.125 and
    // 2.375 are exact in binary and therefore true ties, going to 2.12 and 2.38.
    EXPECT_DOUBLE_EQ(dm->ConvertToHomeCurrency(QStringLiteral("EUR"), 2.125), 2.12);
    EXPECT_DOUBLE_EQ(dm->ConvertToHomeCurrency(QStringLiteral("EUR"), 2.375), 2.38);
    EXPECT_DOUBLE_EQ(dm->ConvertToHomeCurrency(QStringLiteral(" "), 2.125), 2.125);
    // 2 * 7.125 = 14.25, which needs no rounding at two decimals.
    EXPECT_DOUBLE_EQ(dm->ConvertToHomeCurrency(QStringLiteral("USD"), 2), 14.25);
}

TEST_F(Prices, WithoutACustomerPriceTheOrderAndListPricesCount)
{
    item(1); // list prices, no order of C1
    sellPrice(1, 1, 18, 0, 0, 0, 0, QStringLiteral("2024-01-01 00:00:00"));
    // This newer row replaces the one with 18. Its break at 10 is not applied to item 1: quantity
    // 50 still expects a list price of 20, because C1 has no order for the item.
    sellPrice(2, 1, 20, 10, 18, 0, 0, QStringLiteral("2024-05-01 00:00:00"));
    item(2); // no list prices: the newest order price of any customer
    orderLine(1, QStringLiteral("C9"), QStringLiteral("5"), 2, 14, 12.39, QStringLiteral("2024-01-01 00:00:00"));
    // C8's order is newer than C9's, so 15 and 13.27 are expected although neither customer is the
    // one asking.
    orderLine(2, QStringLiteral("C8"), QStringLiteral("5"), 2, 15, 13.27, QStringLiteral("2024-03-01 00:00:00"));
    item(3); // C1's own last order, compared with the list-price breaks
    orderLine(3, QStringLiteral("C1"), QStringLiteral("5"), 3, 11.3, 10, QStringLiteral("2024-03-01 00:00:00"));
    // Quantity 15 reaches only the break at 10 and gives 11, while quantity 50 also passes the one
    // at 20 and gives 10.5. The proposed price stays at the 11.3 of C1's own order, and the break
    // price is only reported as listPrice.
    sellPrice(3, 3, 12, 10, 11, 20, 10.5);
    item(4); // nothing at all

    struct Case {
        const char* name;
        int item;
        double quantity;
        double proposed, untaxed, taxed, list;
    };
    const Case cases[] = {
        {"list prices, no order: 0 with the list price untaxed", 1, 50, 0, 20, 0, 20},
        {"no list price: the newest order of any customer", 2, 5, 15, 13.27, 0, 13.27},
        {"the customer's last order, list breaks below it", 3, 50, 11.3, 10, 11.3, 10.5},
        {"the customer's last order, one break reached", 3, 15, 11.3, 10, 11.3, 11},
        {"unknown item", 4, 5, 0, 0, 0, 0},
        {"no such item id", 999, 5, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TdmUpdata::CustomerPrice out;
        // The returned proposal and out.taxed are checked separately because they can differ: for
        // item 2 the proposal is 15 while taxed stays 0. An item without prices and an id without
        // an item both give zeros throughout.
        EXPECT_DOUBLE_EQ(dm->GetCustomerPriceCurrency(k.item, QStringLiteral("C1"), {}, k.quantity, out), k.proposed);
        EXPECT_DOUBLE_EQ(out.untaxed, k.untaxed);
        EXPECT_DOUBLE_EQ(out.taxed, k.taxed);
        EXPECT_DOUBLE_EQ(out.listPrice, k.list);
    }
}

TEST_F(Prices, PriceHold)
{
    TGlobalParams& gp = dm->GlobalParams();
    item(1, 8, 5, 0, 0);
    // Only this item has an export refund (13), and the foreign cases use it. Item 1 serves the
    // home cases.
    item(2, 100, 60, 0, 13);
    struct Case {
        const char* name;
        bool on;
        int margin;
        int item;
        const char* currency;
        const char* materialOnly;
        double cost, materialCost, price;
        bool held;
    };
    // Prices lie on both sides of each limit. At home a price equal to the cost passes, so only a
    // lower one is held. Abroad, a margin of 5 moves the limit for a cost of 100 from between
    // 104.1 and 104.2 to between 109.19 and 109.3. The currency code and the material-only flag
    // also work in lower case.
    const Case cases[] = {
        {"home: below cost", true, 0, 1, "", "N", 8, 5, 7.99, true},
        {"home: at cost", true, 0, 1, "", "N", 8, 5, 8, false},
        {"home currency code counts as home", true, 0, 1, "RMB", "", 8, 5, 7.99, true},
        {"material only compares with the material cost", true, 0, 1, "", "y", 8, 5, 6, false},
        {"switch off: nothing holds", false, 0, 1, "", "N", 8, 5, 7.99, false},
        {"foreign: below the floor with margin", true, 5, 2, "usd", "N", 100, 60, 109.19, true},
        {"foreign: above the floor with margin", true, 5, 2, "USD", "N", 100, 60, 109.3, false},
        {"foreign: the net test", true, 0, 2, "USD", "N", 100, 60, 104.1, true},
        {"foreign: above both", true, 0, 2, "USD", "N", 100, 60, 104.2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Switch and margin are set anew for each case, because dm keeps them and the next case
        // would otherwise inherit them.
        gp.SetSys201050On(k.on);
        gp.SetSys201050Value(k.margin);
        EXPECT_EQ(dm->IsSalesPriceHeld(k.item, QString::fromLatin1(k.currency), k.cost, k.materialCost,
                                       QString::fromLatin1(k.materialOnly), k.price),
                  k.held);
    }
    // Starting at -1 makes an output that was not written visible, since 0 is a valid result.
    double rate = -1, refund = -1;
    EXPECT_DOUBLE_EQ(dm->GetExportTaxRates(2, 200, rate, refund), 200);
    EXPECT_EQ(refund, 13);
    c().exec(QStringLiteral("UPDATE inv_items SET Export_TaxRate = 5 WHERE ID = 2"));
    // With an export rate of 5 the price becomes 200 * 1.05 = 210.
    EXPECT_DOUBLE_EQ(dm->GetExportTaxRates(2, 200, rate, refund), 210);
    // For an unknown item the price comes back unchanged and both rates are set to 0, overwriting
    // the 5 and 13 of the call before.
    EXPECT_DOUBLE_EQ(dm->GetExportTaxRates(999, 200, rate, refund), 200);
    EXPECT_EQ(rate, 0);
    EXPECT_EQ(refund, 0);
}

TEST_F(Prices, CustomerExposure)
{
    // Row 40 of FnAcFetch names the account whose postings count as receivable. Row 41 points to
    // another account, and its posting of 777 must stay out.
    c().exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = 1122 WHERE id = 40"));
    c().exec(QStringLiteral("INSERT INTO FnAcFetch (id, Km_id) VALUES (41, 2202)"));
    // Only rows 1 and 2 count: 500 debit less 200 credit leaves 300. The others each miss one
    // condition: another customer, another account, or a DEPT_TYPE other than '2'.
    c().exec(QStringLiteral("INSERT INTO FS_finance_pz_Detail (id, Main_id, KM_ID, JF_MONEY, DF_MONEY, DEPT_TYPE, "
                            "DEPT_CODE) VALUES (1, 1, 1122, 500, 0, '2', 'C1'), (2, 2, 1122, 0, 200, '2', 'C1'), "
                            "(3, 3, 1122, 999, 0, '2', 'C2'), (4, 4, 2202, 777, 0, '2', 'C1'), "
                            "(5, 5, 1122, 888, 0, '1', 'C1')"));
    const QString t = QStringLiteral("2024-05-01 00:00:00");
    // Open quantity is ordered less cancelled less shipped, here 10 - 1 - 2 = 7, valued at the
    // taxed price of 5. Both calls for header 10 build one order in state 5, whose total is the
    // released amount of 35.
    orderLine(10, QStringLiteral("C1"), QStringLiteral("5"), 1, 5, 4, t, 10, 1, 2);  // 7 open x 5
    orderLine(10, QStringLiteral("C1"), QStringLiteral("5"), 2, 9, 8, t, 4, 0, 4);   // nothing open
    orderLine(11, QStringLiteral("C1"), QStringLiteral("4"), 1, 10, 9, t, 3);        // this order: 30
    orderLine(12, QStringLiteral("C2"), QStringLiteral("4"), 1, 10, 9, t, 3);
    orderLine(13, QStringLiteral("C1"), QStringLiteral("3"), 1, 10, 9, t, 3);
    // The credit limit is the customer's entry with the latest Cge_DATE, here 2000. The 5000 is
    // both larger and has a higher id but is older, and the 9000 belongs to another customer.
    c().exec(QStringLiteral("INSERT INTO CONSUMER_Credit (id, consum_ID, Cge_DATE, CreditMoney) VALUES "
                            "(1, 7, '2024-01-01 00:00:00', 1000), (2, 7, '2024-03-01 00:00:00', 2000), "
                            "(3, 7, '2023-01-01 00:00:00', 5000), (4, 8, '2024-06-01 00:00:00', 9000)"));
    double thisOrder = -1, released = -1, receivable = -1;
    EXPECT_EQ(dm->GetCustomerExposure(7, 11, QStringLiteral("C1"), thisOrder, released, receivable), 2000);
    EXPECT_DOUBLE_EQ(receivable, 300);
    EXPECT_DOUBLE_EQ(released, 35);
    EXPECT_DOUBLE_EQ(thisOrder, 30);
    // Another customer's order, an order not approved, an unknown customer.
    dm->GetCustomerExposure(7, 12, QStringLiteral("C1"), thisOrder, released, receivable);
    EXPECT_EQ(thisOrder, 0);
    dm->GetCustomerExposure(7, 13, QStringLiteral("C1"), thisOrder, released, receivable);
    EXPECT_EQ(thisOrder, 0);
    // An unknown customer has to reset all three outputs to 0, including the receivable still held
    // from the call before.
    EXPECT_EQ(dm->GetCustomerExposure(99, 11, QStringLiteral("NONE"), thisOrder, released, receivable), 0);
    EXPECT_EQ(thisOrder, 0);
    EXPECT_EQ(released, 0);
    EXPECT_EQ(receivable, 0);
}

TEST_F(Prices, SumOrderAmount)
{
    // The lines exist only in memory, so the amounts come from the data set passed in and not from
    // the order tables.
    db::DataSet lines;
    lines.setColumns({QStringLiteral("id"), QStringLiteral("UNIT_PRICE"), QStringLiteral("UNIT_PRICE_NoTax"),
                      QStringLiteral("CurrencyPrice_NoTax"), QStringLiteral("ORDER_QUANTITY"),
                      QStringLiteral("REQUESTED_DATE_CUR")});
    // The column numbers follow the order given to setColumns, so a change there has to be
    // repeated here.
    auto add = [&](const QVariant& id, double taxed, double untaxed, double currency, double qty, const QVariant& date) {
        const int row = lines.appendRow();
        lines.setValue(row, 0, id);
        lines.setValue(row, 1, taxed);
        lines.setValue(row, 2, untaxed);
        lines.setValue(row, 3, currency);
        lines.setValue(row, 4, qty);
        lines.setValue(row, 5, date);
    };
    // The totals cover the three lines together: taxed 11.3 + 11.3 + 1 = 23.60, untaxed 10 + 10 +
    // 1 = 21.00, currency 1.5 + 1.5 + 1 = 4.00. The id of 0 does not keep this line out of them.
    add(0, 1.13, 1, 0.15, 10, QStringLiteral("2024-05-03 00:00:00"));
    add(7, 2.26, 2, 0.3, 5, QStringLiteral("2024-06-30 12:00:00"));
    // A line without a date must not blank or disturb the latest date.
    add(8, 1, 1, 1, 1, QVariant());
    TdmUpdata::OrderAmount out;
    EXPECT_FALSE(dm->SumOrderAmount(lines, 0, out)); // a line without id: nothing
    EXPECT_TRUE(out.caption.isEmpty());
    // There are three rows, so row 5 does not exist and nothing is summed.
    EXPECT_FALSE(dm->SumOrderAmount(lines, 5, out));
    // The call has to succeed before the texts in out mean anything, so a failure ends the test
    // here.
    ASSERT_TRUE(dm->SumOrderAmount(lines, 1, out));
    EXPECT_EQ(out.caption, QStringLiteral("总金额"));
    EXPECT_EQ(out.taxedTotal, QStringLiteral("23.60"));
    EXPECT_EQ(out.untaxedTotal, QStringLiteral("21.00"));
    EXPECT_EQ(out.currencyTotal, QStringLiteral("4.00"));
    EXPECT_EQ(out.latestDate, QStringLiteral("2024/06/30 12:00:00"));
}

TEST_F(Prices, VendorAllotmentPrices)
{
    c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE) VALUES (1, 'V1'), (2, 'V2'), (3, 'V3')"));
    c().exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion) VALUES "
                            "(5, 1, 60), (5, 2, 40), (5, 3, 30), (6, 1, 0), (6, 4, 50)"));
    // The two price columns differ on purpose, because GetAllotPrice uses PRICE1 and
    // GetAverageVendorPrice uses Ven_Item_PRICE times VenUnitChgeRate. For vendor 1 and item 5
    // that is 10 against 20 * 0.5.
    c().exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, PRICE1, Ven_Item_PRICE, "
                            "VenUnitChgeRate) VALUES (1, 1, 5, 10, 20, 0.5), (2, 2, 5, 12.5, 12, 1), "
                            "(3, 3, 5, 100, 100, 1), (4, 1, 6, 10, 10, 1), (5, 4, 6, 8, 8, 1)"));
    // 60 % of 10 and 40 % of 12.5; the running share reached 100, the third vendor is left out.
    EXPECT_DOUBLE_EQ(dm->GetAllotPrice(5), 11);
    // The average has no cut at 100 percent: the third vendor counts too, and the divisor is the
    // real sum of shares, 60 + 40 + 30 = 130.
    EXPECT_DOUBLE_EQ(dm->GetAverageVendorPrice(5), (60 * 0.5 * 20 + 40 * 12 + 30 * 100) / 130.0);
    // A share of 0 adds nothing; vendor 4 has no vendor row for the allotment walk.
    EXPECT_DOUBLE_EQ(dm->GetAllotPrice(6), 0);
    // Vendor 1 has a weight of 0, so only vendor 4 remains: 50 * 8 / 50 = 8. The missing vendor
    // row does not matter here.
    EXPECT_DOUBLE_EQ(dm->GetAverageVendorPrice(6), 8);
    // Without allotment rows the sum of shares is 0, and the result must be 0 instead of a
    // division by it.
    EXPECT_EQ(dm->GetAllotPrice(999), 0);
    EXPECT_EQ(dm->GetAverageVendorPrice(999), 0);
}

TEST_F(Prices, UnitFactors)
{
    // A factor is the unit's CHANGE_NUM divided by that of the reference unit in the same type.
    // For W this is 10 / 2 = 5 over PCS, and for N, which has no PCS, 12 / 3 = 4 over EA.
    c().exec(QStringLiteral("INSERT INTO BAS_UNIT_DETAIL (Main_ID, TYPE_NAME, NAME, CHANGE_NUM) VALUES "
                            "(1, 'W', 'PCS', 2), (1, 'W', 'KG', 10), (2, 'Z', 'PCS', 0), (2, 'Z', 'KG', 5), "
                            "(3, 'N', 'BOX', 12), (3, 'N', 'EA', 3)"));
    TGlobalParams& gp = dm->GlobalParams();
    struct Case {
        const char* name;
        const char* type;
        const char* unit;
        bool aps;
        double factor;
    };
    const Case cases[] = {
        {"over PCS", "W", "KG", false, 5},
        {"unknown unit", "W", "LB", false, 0},
        {"PCS with factor 0", "Z", "KG", true, 0},
        {"no PCS, the unit of 103060", "N", "BOX", true, 4},
        {"no PCS, 103060 off", "N", "BOX", false, 0},
        {"unknown type", "Q", "KG", true, 0},
    };
    // The reference unit is set once and stays set while the switch changes, so the BOX case with
    // the switch off shows that the text alone has no effect.
    gp.SetSys103060Text(QStringLiteral("EA"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        gp.SetSys103060On(k.aps);
        EXPECT_DOUBLE_EQ(dm->GetUnitFactor(QString::fromLatin1(k.type), QString::fromLatin1(k.unit)), k.factor);
    }
}

TEST_F(Prices, DeliveryReportAndItemPrice)
{
    c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, report_songhuodan) VALUES (1, 'C1', 'SHD_C1.rmf')"));
    // The text put in beforehand must be replaced. The second call starts with C1's report still
    // in the variable and has to clear it, or an unknown customer would get another customer's
    // form.
    QString report = QStringLiteral("x");
    dm->GetCustomerDeliveryReport(QStringLiteral("C1"), report);
    EXPECT_EQ(report, QStringLiteral("SHD_C1.rmf"));
    dm->GetCustomerDeliveryReport(QStringLiteral("C2"), report);
    EXPECT_EQ(report, QString());
    item(1, 8.5);
    EXPECT_EQ(dm->GetItemUnitPrice(1), 8.5);
    // Item 2 was never inserted, and a missing item gives a price of 0.
    EXPECT_EQ(dm->GetItemUnitPrice(2), 0);
}

} // namespace
