// The customer price lists' data work on both databases: the calculator, the prices in use
// rebuilt on close, the defaults and rules of lists and lines, the item of a line with its
// proposed prices, the line search and the quotation's rows.
#include "PriceFixture.h"
#include "platform/db/Connection.h"
#include "platform/ui/LookupSource.h"
#include "sales/prices/TPriceCalc.h"
#include "sales/prices/TPricesInUse.h"

using namespace tarn;
using Kind = sales::PriceCalcResult::Kind;

namespace {

// The value runs through the tax rate and is then rounded to the given decimals. 10 at 17 % is
// 11.7, which becomes 12 with no decimals, and 11.7 divided by 1.17 gives back 10. An exact half
// goes to the even neighbour: 2.5 to 2, 3.5 to 4, 0.125 to 0.12. Blank, zero and negative input
// yields Nothing, while text that is no finite number with a decimal point, such as "12,5" or
// "inf", yields NotANumber.
TEST(PriceCalc, TaxedAndUntaxedRoundedToThePriceDecimals)
{
    // The value is compared only for Kind::Value; the 0 in the other rows is a filler.
    struct Case { const char* text; bool toTaxed; int vat, decimals; Kind kind; double value; };
    const Case cases[] = {
        {"10", true, 17, 2, Kind::Value, 11.7},      {"11.7", false, 17, 2, Kind::Value, 10},
        {"10", true, 17, 0, Kind::Value, 12},        {"11.7", false, 17, 0, Kind::Value, 10},
        {"2.5", true, 0, 0, Kind::Value, 2},         {"3.5", true, 0, 0, Kind::Value, 4}, // halves to even
        {" 0.125 ", true, 0, 2, Kind::Value, 0.12},  {"", true, 17, 2, Kind::Nothing, 0},
        {"  ", false, 17, 2, Kind::Nothing, 0},      {"0", true, 17, 2, Kind::Nothing, 0},
        {"-5", false, 17, 2, Kind::Nothing, 0},      {"abc", true, 17, 2, Kind::NotANumber, 0},
        {"12,5", false, 17, 2, Kind::NotANumber, 0}, {"inf", true, 17, 2, Kind::NotANumber, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const QString text = QString::fromLatin1(k.text);
        const sales::PriceCalcResult r = k.toTaxed ? sales::TaxedFromUntaxed(text, k.vat, k.decimals)
                                                   : sales::UntaxedFromTaxed(text, k.vat, k.decimals);
        EXPECT_EQ(r.kind, k.kind);
        if (k.kind == Kind::Value) {
            EXPECT_DOUBLE_EQ(r.value, k.value);
        }
    }
}

// Two customers and three items shared by the database tests below. The figures are chosen so that
// results can be checked by hand, and each test adds its own lists and lines.
class PriceLists : public test::PriceListTest {
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // seeding below would still run.
        if (IsSkipped())
            return;
        // The currency and the Y of customer 1 are what a new list of this customer takes over as
        // Currency and IsExport.
        customer(1, QStringLiteral("C01"), QStringLiteral("USD"), QStringLiteral("Y"));
        customer(2, QStringLiteral("C02"));
        // 8 is the base of the proposed price and 4 that of the material price, before any markup.
        item(11, QStringLiteral("P01"), 8, 4);
        item(12, QStringLiteral("P02"), 20, 10);
        // The N keeps P03 out of the saleable items, so looking it up must find nothing.
        item(13, QStringLiteral("P03"), 1, 1, QStringLiteral("N"));
    }
    // One text per row, its fields joined by "/": item, list id, line id, untaxed price, currency.
    // A NULL field leaves an empty place, so a row with only an item code reads "KEPT////".
    QStringList inUse(int customerId)
    {
        return rows(QStringLiteral("SELECT INV_ITEM_CODE, PdtM_ID, PdtDID, PRICE1_NoTax, Currency FROM CONSUMER_PRICE_USEING "
                                   "WHERE Cid = %1 ORDER BY INV_ITEM_CODE").arg(customerId));
    }
    // A fresh data object (the markups are read when it is made) on customer 1.
    std::unique_ptr<sales::TCstPriceDocs> reopen()
    {
        auto docs = std::make_unique<sales::TCstPriceDocs>(*dm);
        docs->SetCustomer(1);
        return docs;
    }
};

// Each item is decided on its own. P01 is on the January and March lists and takes 9.5 EUR from
// March; P02 is on the January and the undated list and takes 25 USD from January, because an
// undated list ranks last. The rebuild also deletes the customer's lists without lines.
TEST_F(PriceLists, PricesInUseTakeEachItemFromTheNewestListAndDropEmptyListsOfTheCustomerOnly)
{
    list(1, QStringLiteral("C01"), QStringLiteral("2024-01-01 08:00:00"), QStringLiteral("Y"), QStringLiteral("USD"));
    list(2, QStringLiteral("C01"), QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("N"), QStringLiteral("EUR"));
    list(3, QStringLiteral("C01"), {});                          // undated: after every dated list
    list(4, QStringLiteral("C01"), QStringLiteral("2024-04-01 08:00:00"));   // no lines left
    list(5, QStringLiteral("C02"), QStringLiteral("2024-04-01 08:00:00"));   // another customer's, empty
    line(1, 1, 11, QStringLiteral("P01"), 9);
    line(2, 1, 12, QStringLiteral("P02"), 25);
    line(3, 2, 11, QStringLiteral("P01"), 9.5);                 // the later list, though not in force
    line(4, 3, 12, QStringLiteral("P02"), 1);
    // OLD belongs to the customer being rebuilt and has to disappear; KEPT belongs to customer 2
    // and has to survive.
    c().exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_USEING (Cid, INV_ITEM_CODE) VALUES (1, 'OLD'), (2, 'KEPT')"));

    // The result is the number of prices now in use, one for each of the two items, not the four
    // lines read.
    EXPECT_EQ(sales::RebuildPricesInUse(c(), 1, QStringLiteral("C01")), 2);
    EXPECT_EQ(inUse(1), (QStringList{QStringLiteral("P01/2/3/9.5/EUR"), QStringLiteral("P02/1/2/25/USD")}));
    EXPECT_EQ(inUse(2), QStringList{QStringLiteral("KEPT////")});
    // List 4 is gone because it had no lines. List 5 is just as empty but belongs to the other
    // customer, so it stays.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM CONSUMER_PRICE_MAIN ORDER BY ID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")}));

    // The inactive list feeds the prices in use, never the default order price.
    TdmUpdata::CustomerPrice price;
    dm->GetCustomerPrice(11, QStringLiteral("C01"), {}, 1, price);
    // 9 comes from list 1; 9.5 would mean that the inactive list 2 had been used.
    EXPECT_DOUBLE_EQ(price.untaxed, 9);
}

TEST_F(PriceLists, ListsNewestFirstWithTheirDefaultsAndTheServerTime)
{
    list(1, QStringLiteral("C01"), QStringLiteral("2024-01-01 08:00:00"));
    list(2, QStringLiteral("C01"), QStringLiteral("2024-03-01 08:00:00"));
    list(3, QStringLiteral("C02"), QStringLiteral("2024-05-01 08:00:00"));
    EXPECT_TRUE(data->documentKeys().isEmpty()) << "no customer, no list";
    // A new list takes its defaults from the customer, so creating one before SetCustomer() is an
    // error.
    EXPECT_THROW(data->createNew(), db::DbError);
    EXPECT_FALSE(data->SetCustomer(99));
    ASSERT_TRUE(data->SetCustomer(1));
    EXPECT_EQ(data->documentKeys(), (QVariantList{2, 1}));

    data->createNew();
    // The key exists before the save, which lets the stored row be looked up by it afterwards.
    const QVariant key = data->header().value(0, QStringLiteral("ID"));
    EXPECT_TRUE(data->header().value(0, QStringLiteral("CSTPRC_CODE")).toString().startsWith(QStringLiteral("CP")));
    EXPECT_EQ(data->header().value(0, QStringLiteral("Currency")).toString(), QStringLiteral("USD"));
    EXPECT_EQ(data->header().value(0, QStringLiteral("IsExport")).toString(), QStringLiteral("Y"));
    EXPECT_EQ(data->header().value(0, QStringLiteral("CONSUMER_NAME")).toString(), QStringLiteral("客户C01"));
    const int row = data->appendLine();
    EXPECT_EQ(data->lines().value(row, QStringLiteral("START_AUTO_LOT_NUMBER")).toInt(), 1);
    EXPECT_EQ(data->lines().value(row, QStringLiteral("MIN_PACK_NUMBER")).toInt(), 1);
    data->save();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_PRICE_MAIN WHERE ID = ? AND CONSUMER_ID = 1 "
                                   "AND CREATED_BY = 7 AND CREATION_DATE IS NOT NULL"), {key}), 1);
    // The creation time is back in the header without a reload, and taking it over must not leave
    // the document marked as changed.
    EXPECT_FALSE(data->header().value(0, QStringLiteral("CREATION_DATE")).isNull());
    EXPECT_FALSE(data->hasChanges());
    EXPECT_EQ(data->documentKeys().value(0), key) << "the new list is the newest";
}

// With a markup of 25 % the base price 8 is proposed as 8 * 1.25 = 10. The material markup has no
// row and counts as 0, so the material price stays 4.
TEST_F(PriceLists, ChosenItemProposesPricesFromTheMarkupsOnce)
{
    // Both parameters have to be changed before reopen(), since an existing data object keeps the
    // markups it read when made.
    c().exec(QStringLiteral("UPDATE syscode_publish SET float_value = 25 WHERE id = 201010"));
    c().exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 201015"));   // missing: no markup
    auto docs = reopen();
    EXPECT_DOUBLE_EQ(docs->PriceMarkup(), 25);
    EXPECT_DOUBLE_EQ(docs->MaterialMarkup(), 0);
    docs->createNew();
    const int row = docs->appendLine();
    ui::LookupSource& items = *dm->qryItem_sell();
    const auto p01 = items.resolve(QStringLiteral("P01"));
    ASSERT_EQ(p01.match, ui::LookupSource::Match::Found);
    EXPECT_TRUE(docs->ChooseItem(row, p01.row, items));
    db::DataSet& l = docs->lines();
    EXPECT_DOUBLE_EQ(l.value(row, QStringLiteral("PRICE1_NoTax")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(l.value(row, QStringLiteral("MaterialPRICE")).toDouble(), 4);
    EXPECT_EQ(l.value(row, QStringLiteral("INV_ITEM_CODE")).toString(), QStringLiteral("P01"));
    EXPECT_EQ(l.value(row, QStringLiteral("UNIT_OF_ISSUE")).toString(), QStringLiteral("PCS"));
    EXPECT_DOUBLE_EQ(l.value(row, QStringLiteral("Export_TaxRate_Handback")).toDouble(), 13);

    // The same item again leaves the operator's price alone.
    l.setValue(row, QStringLiteral("PRICE1_NoTax"), 12.5);
    // ChooseItem() returns false when the line already holds this item and then proposes nothing;
    // otherwise 12.5 would fall back to 10.
    EXPECT_FALSE(docs->ChooseItem(row, items.resolve(QStringLiteral("P01")).row, items));
    EXPECT_DOUBLE_EQ(l.value(row, QStringLiteral("PRICE1_NoTax")).toDouble(), 12.5);
    EXPECT_EQ(items.resolve(QStringLiteral("P03")).match, ui::LookupSource::Match::None) << "not saleable";
}

// validate() returns the message to show, empty when the document may be saved. A single or double
// quote is refused in three line columns and in the list's own comments.
TEST_F(PriceLists, QuotesAreRefusedAndSavedLinesStampTheList)
{
    list(1, QStringLiteral("C01"), QStringLiteral("2024-01-01 08:00:00"));
    data->SetCustomer(1);
    data->load(1);
    const int row = data->appendLine();
    // With an item set, the quotes are the only thing left for validate() to object to.
    data->lines().setValue(row, QStringLiteral("INV_ITEM_ID"), 11);
    for (const char* column : {"CST_ITEM_CODE", "CST_ITEM_NAME", "COMMENTS"}) {
        SCOPED_TRACE(column);
        data->lines().setValue(row, QString::fromLatin1(column), QStringLiteral("6\"x'2"));
        EXPECT_EQ(data->validate(), msg("dmUpdata", "err024"));
        // Put back to a valid text so that the next pass tests its column alone.
        data->lines().setValue(row, QString::fromLatin1(column), QStringLiteral("ok"));
    }
    data->header().setValue(0, QStringLiteral("COMMENTS"), QStringLiteral("it's"));
    EXPECT_FALSE(data->validate().isEmpty());
    data->header().setValue(0, QStringLiteral("COMMENTS"), QString());
    EXPECT_TRUE(data->validate().isEmpty());
    data->save();
    // Only the user is taken from the joined row; the date is compared below as a typed value,
    // without its time.
    EXPECT_EQ(rows(QStringLiteral("SELECT LAST_UPDATED_BY, LAST_UPDATE_DATE FROM CONSUMER_PRICE_MAIN WHERE ID = 1")).value(0)
                  .section(QLatin1Char('/'), 0, 0),
              QStringLiteral("7"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT LAST_UPDATE_DATE FROM CONSUMER_PRICE_MAIN WHERE ID = 1")).toDateTime().date(),
              QDate(2024, 5, 20));
}

TEST_F(PriceLists, DeletedLinesAreLoggedAndAListWithLinesStays)
{
    list(1, QStringLiteral("C01"), QStringLiteral("2024-01-01 08:00:00"));
    line(1, 1, 11, QStringLiteral("P01"), 9);
    line(2, 1, 12, QStringLiteral("P02"), 9);
    data->SetCustomer(1);
    data->load(1);
    // remove() acts on the database at once, without save(). Here it must leave both the row and
    // the loaded document in place, because the list still has lines.
    data->remove();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_PRICE_MAIN WHERE ID = 1")), 1) << "has lines";
    EXPECT_EQ(data->key().toInt(), 1);

    // This removal is taken back by cancelChanges(), so P01 returns as row 0 and P02 is row 1
    // again. Only the removal of P02 reaches save(), and only that one is logged.
    data->removeLine(0);
    data->cancelChanges();
    data->removeLine(1);
    data->save();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_PRICE_DETAIL")), 1);
    const QSet<QString> logged = logs();
    ASSERT_EQ(logged.size(), 1) << "the cancelled removal is not logged";
    EXPECT_TRUE(logged.begin()->endsWith(QStringLiteral("删除客户 C01 的P02 报价")));

    // The last line has to be gone from the database before the list itself can be removed.
    data->removeLine(0);
    data->save();
    data->remove();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_PRICE_MAIN")), 0);
}

TEST_F(PriceLists, LineSearchWalksNewestListFirstByTheChosenColumn)
{
    list(1, QStringLiteral("C01"), QStringLiteral("2024-01-01 08:00:00"));
    list(2, QStringLiteral("C01"), QStringLiteral("2024-03-01 08:00:00"));
    list(3, QStringLiteral("C02"), QStringLiteral("2024-05-01 08:00:00"));
    line(1, 1, 11, QStringLiteral("P01"), 9, QStringLiteral("ab-100%"));
    line(2, 2, 12, QStringLiteral("P02"), 9, QStringLiteral("AB-200"));
    line(3, 2, 11, QStringLiteral("P01"), 9, QStringLiteral("xy"));
    // Belongs to customer 2, so "300" must find nothing and "ab" must not stop at this newer list.
    line(4, 3, 12, QStringLiteral("P02"), 9, QStringLiteral("ab-300"));
    // No list is loaded; FindLine() needs only the customer and returns the keys of the list and
    // the line.
    data->SetCustomer(1);
    // A list of 0 stands for no match expected.
    struct Case { const char* text; const char* column; int list, line; };
    const Case cases[] = {
        {"ab", "CST_ITEM_CODE", 2, 2},  {" 100% ", "CST_ITEM_CODE", 1, 1}, {"p01", "INV_ITEM_CODE", 2, 3},
        {"CST P02", "CST_ITEM_NAME", 2, 2}, {"p0", "SPECIFICATION", 2, 3}, // unknown column: the item code
        {"300", "CST_ITEM_CODE", 0, 0}, {"_", "CST_ITEM_CODE", 0, 0},   {"", "INV_ITEM_CODE", 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const auto found = data->FindLine(QString::fromUtf8(k.text), QString::fromLatin1(k.column));
        ASSERT_EQ(found.has_value(), k.list != 0);
        if (found) {
            EXPECT_EQ(found->list.toInt(), k.list);
            EXPECT_EQ(found->line.toInt(), k.line);
        }
    }
}

// One row per line, in item code order, so P01 comes first although its line was added second. The
// list's and the customer's fields are repeated on the rows.
TEST_F(PriceLists, QuotationRowsCarryTheListTheLinesAndTheCustomersPhone)
{
    list(1, QStringLiteral("C01"), QStringLiteral("2024-01-01 08:00:00"));
    // Written directly, as the list() call above passes neither a customer id nor a comment.
    c().exec(QStringLiteral("UPDATE CONSUMER_PRICE_MAIN SET CONSUMER_ID = 1, COMMENTS = 'list' WHERE ID = 1"));
    line(1, 1, 12, QStringLiteral("P02"), 20);
    line(2, 1, 11, QStringLiteral("P01"), 10);
    data->SetCustomer(1);
    data->load(1);
    const db::DataSet q = data->QuotationRows();
    // Stops the test here on a wrong count, since rows 0 and 1 are read below.
    ASSERT_EQ(q.rowCount(), 2);
    EXPECT_EQ(q.value(0, QStringLiteral("INV_ITEM_CODE")).toString(), QStringLiteral("P01"));
    EXPECT_EQ(q.value(0, QStringLiteral("CSTPRC_CODE")).toString(), QStringLiteral("CP1"));
    EXPECT_EQ(q.value(0, QStringLiteral("COMMENTS")).toString(), QStringLiteral("list"));
    EXPECT_EQ(q.value(1, QStringLiteral("TELEPHONE")).toString(), QStringLiteral("0571-1"));
    EXPECT_EQ(q.value(1, QStringLiteral("FAX")).toString(), QStringLiteral("0571-2"));
    // COMMENTS holds the list's comment, so that of the line needs a column name of its own.
    EXPECT_GE(q.columnIndex(QStringLiteral("LINE_COMMENTS")), 0);
}

} // namespace
