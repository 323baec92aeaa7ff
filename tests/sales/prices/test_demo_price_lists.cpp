// The demo company's price lists as `tarn_admin create-demo` adds them: their numbers,
// customers and dates, the prices in use of both customers, and the quotation of C001 printed
// to PDF through the shipped template, on both databases.
#include "DemoSalesSteps.h"
#include "PriceFixture.h"
#include "PrintedTemplate.h"
#include "sales/prices/TfrmSoCstPriceDoc.h"

using namespace tarn;

namespace {

class DemoPriceLists : public test::PriceListTest {
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        if (IsSkipped())
            return;
        test::AddDemoThroughPrices(c());
    }
};

TEST_F(DemoPriceLists, ListsCarryTheirNumbersCustomersAndDatesAndThePricesInUse)
{
    EXPECT_EQ(rows(QStringLiteral("SELECT m.CSTPRC_CODE, m.CONSUMER_CODE, m.ACTIVE_STATUS FROM CONSUMER_PRICE_MAIN m "
                                  "JOIN CONSUMER_Detail c ON c.id = m.CONSUMER_ID AND c.name = m.CONSUMER_NAME "
                                  "WHERE m.ACTIVE_DATE IS NOT NULL AND m.INACTIVE_DATE > m.ACTIVE_DATE ORDER BY m.ID")),
              (QStringList{QStringLiteral("CP2310010001/C001/N"), QStringLiteral("CP2404010001/C001/Y"),
                           QStringLiteral("CP2404010002/C002/Y")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_PRICE_DETAIL WHERE INV_ITEM_CODE IS NULL "
                                   "OR INV_ITEM_NAME IS NULL OR MIN_PACK_NUMBER <> 1")),
              0);
    // Each customer's items once, from its newest list: C001's item 1 from the list in force.
    EXPECT_EQ(rows(QStringLiteral("SELECT c.CODE, u.INV_ITEM_ID, u.PdtM_ID, u.PRICE1_NoTax, u.Currency "
                                  "FROM CONSUMER_PRICE_USEING u JOIN CONSUMER_Detail c ON c.id = u.Cid "
                                  "ORDER BY c.CODE, u.INV_ITEM_ID")),
              (QStringList{QStringLiteral("C001/1/2/4200/"), QStringLiteral("C001/2/2/2600/"),
                           QStringLiteral("C002/1/3/620/USD"), QStringLiteral("C002/2/3/385/USD")}));
}

TEST_F(DemoPriceLists, TheQuotationOfTheListInForcePrintsToPdf)
{
    ASSERT_TRUE(data->SetCustomer(c().scalar(QStringLiteral("SELECT id FROM CONSUMER_Detail WHERE CODE = 'C001'")).toInt()));
    data->load(data->documentKeys().value(0));
    const db::DataSet rows = data->QuotationRows();
    ASSERT_EQ(rows.rowCount(), 2);

    const test::PrintedTemplate printed =
        test::PrintShippedTemplate(QString::fromLatin1(sales::TfrmSoCstPriceDoc::QuotationTemplate), rows);
    ASSERT_TRUE(printed.error.isEmpty()) << printed.error.toStdString();
    ASSERT_EQ(printed.pages, 1);
    for (const char* expected : {"CP2404010001", "4,200.00", "3,950.00", "年度框架报价"})
        EXPECT_TRUE(printed.firstPage.contains(QString::fromUtf8(expected))) << expected << " in " << printed.firstPage.toStdString();
    EXPECT_TRUE(printed.pdf);
}

} // namespace
