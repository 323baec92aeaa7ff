// The demo company's vendor price lists and quotas, and the sample workbook of docs/samples,
// which imports into demo vendor V002. With TARN_WRITE_VENDOR_SAMPLE set the sample is written
// anew from the demo company's items before it is read.
#include "DemoBasics.h"
#include "DemoVendorPrices.h"
#include "VendorFixture.h"
#include "imports/ImportBook.h"
#include "purchasing/vendors/prices/VenItemImport.h"
#include "purchasing/vendors/quotas/PurchaseQuotas.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Seeds the demo company and its vendor price lists, then checks the figures the demo promises and
// imports the sample workbook into vendor 2. The workbook lives in the source tree and is normally
// just read. When the environment variable is set, the import test first writes it from the demo
// rows, then reads the new file in the same run. Row count, column order and the last row number
// passed to the import have to agree with each other.
const char* const SampleBook = "docs/samples/vendor_items.xlsx";

// Each test starts from the demo company with the vendor price lists added on top.
class DemoVendorPrices : public test::VendorTest {
protected:
    void SetUp() override
    {
        VendorTest::SetUp();
        if (IsSkipped())
            return;
        test::AddDemoThroughPrices(c());
        AddDemoVendorPrices(c());
    }
};

TEST_F(DemoVendorPrices, PriceListsWithBreaksInAVendorUnitAndAQuotaToCleanUp)
{
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items WHERE VENDOR_ID = 1 AND CREATED_BY = 'lisi'")), 6);
    // COALESCE counts a missing price as 0, so rows with no untaxed price are found as well as
    // those at zero or below.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items WHERE INV_ITEM_CODE IS NULL OR "
                                   "COALESCE(Ven_Item_PRICE_Notax, 0) <= 0")),
              0);
    // Boxes of 10 at 420.4 taxed (13 %): 42.04 a piece, 37.2035 untaxed, from 50 pieces on.
    EXPECT_EQ(cells(QStringLiteral("SELECT Ven_Item_Pay_Unit, LOT_NUM1, LOT_NUM2, LOT_NUM3, PRICE1, PRICE1_tax, PRICE3 "
                                   "FROM VENDOR_items WHERE VENDOR_ID = 2 AND Ven_Item_Pay_Unit = 'BOX'")),
              QStringList{QStringLiteral("BOX/50/200/500/37.2035/42.04/35.0442")});
    // One quota names a vendor who has no price for the item; this is the one left to be cleaned
    // up.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_allot a WHERE NOT EXISTS (SELECT 1 FROM VENDOR_items v "
                                   "WHERE v.VENDOR_ID = a.VENDOR_ID AND v.INV_ITEM_ID = a.ITEM_ID)")),
              1);
    // Adding the prices a second time must not double them: the count stays at 6.
    AddDemoVendorPrices(c());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items WHERE VENDOR_ID = 1 AND CREATED_BY = 'lisi'")), 6);
}

TEST_F(DemoVendorPrices, TheSampleWorkbookImportsIntoV002)
{
    const QString path = test::SourcePath(QString::fromLatin1(SampleBook));
    // This branch overwrites the sample in the source tree, so a run with the variable set can
    // leave a changed file behind.
    if (qEnvironmentVariableIsSet("TARN_WRITE_VENDOR_SAMPLE")) {
        sheet::WorkbookWriter book;
        ASSERT_TRUE(book.open(path) && book.addSheet(QStringLiteral("供应商物料")));
        // The import reads by position, so these titles have to keep the order of the columns in
        // DemoVendorItemRows.
        book.writeTitleRow(0, {QStringLiteral("物料编码"), QStringLiteral("名称"), QStringLiteral("规格"),
                               QStringLiteral("供应商物料编码"), QStringLiteral("批量"), QStringLiteral("单价（不含税）")});
        const QList<QStringList> rows = DemoVendorItemRows(c());
        // Five rows plus the title make 6, the last row number given to the import below.
        ASSERT_EQ(rows.size(), 5);
        for (int r = 0; r < rows.size(); ++r)
            for (int col = 0; col < rows[r].size(); ++col) {
                bool number = false;
                const double value = rows[r][col].toDouble(&number);
                // Only the lot and price columns, from index 4 on, become number cells. An item
                // code made of digits stays text.
                if (col >= 4 && number)
                    book.writeNumber(r + 1, col, value);
                else
                    book.writeString(r + 1, col, rows[r][col]);
            }
        book.setColumnWidth(0, 5, 16);
        // The book has to be closed before ReadBook opens the same path.
        ASSERT_TRUE(book.close()) << book.errorString().toStdString();
    }
    VenItemImport import(*dm);
    const std::optional<VenItemImport::Result> result = import.Import(test::ReadBook(path), 2, QStringLiteral("6"), false);
    ASSERT_TRUE(result.has_value()) << import.Error().toStdString();
    EXPECT_EQ(result->imported, 5);
    // The vendor's own codes come from the fourth column of the book, so this shows that column
    // arrived too.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items WHERE VENDOR_ID = 2 AND CODE LIKE 'NF-1%'")), 5);
}

} // namespace
