// The purchase quotas on both databases: the vendors valid for an item, a vendor chosen, and
// the clean-up "清除过期分配，并自动设置供应商".
#include "VendorFixture.h"
#include "purchasing/vendors/quotas/PurchaseQuotas.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

class PurchaseQuotasTest : public test::VendorTest {
protected:
    void quota(int itemId, int vendorId, double share, const QString& code = {}, const QString& name = {})
    {
        c().exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion, VENDOR_CODE, VENDOR_NAME) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {itemId, vendorId, share, code, name});
    }
    PurchaseQuotas::CleanupResult cleanup()
    {
        return PurchaseQuotas::Cleanup(c(), PurchaseQuotas::PurchasedItemsSql(), {}, QStringLiteral("ADMIN"), 3);
    }
    QStringList quotas()
    {
        return cells(QStringLiteral("SELECT ITEM_ID, VENDOR_ID, ALLOT_proportion, VENDOR_CODE, VENDOR_NAME FROM inv_items_allot "
                                    "ORDER BY ITEM_ID, VENDOR_ID"));
    }
};

TEST_F(PurchaseQuotasTest, ValidVendorsHaveAPriceRowAndHaveNotExpired)
{
    item(1, QStringLiteral("A-1"));
    vendor(5, QStringLiteral("V05"));
    vendor(6, QStringLiteral("V06"), 13, 2, -1);
    vendor(7, QStringLiteral("V07"));
    vendor(8, QStringLiteral("V04"));
    price(1, 5, 1, QStringLiteral("A-1"));
    price(2, 6, 1, QStringLiteral("A-1"));
    price(3, 8, 1, QStringLiteral("A-1"));
    QStringList codes;
    db::Query q = c().query(PurchaseQuotas::ValidVendorsSql(), {c().serverNow(), 1});
    while (q.next())
        codes << q.value(1).toString();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("V04"), QStringLiteral("V05")}));

    PurchaseQuotas::AddQuota(c(), 1, 5, QStringLiteral("ADMIN"), 3);
    EXPECT_EQ(quotas(), QStringList{QStringLiteral("1/5/100/V05/供应商V05")});
}

TEST_F(PurchaseQuotasTest, CleanupTable)
{
    // Item 1: a single 60 % → 100. Item 2: 50/50, vendor 6 expired → 5 alone at 100.
    // Item 3: no quota, vendors 7 and 8 valid → the lower code (V04, vendor 8) at 100.
    // Item 4: quota of vendor 7 without a price row → deleted, none valid, none left.
    // Item 5: a first quota of 100 takes the vendor's current code and name.
    // Item 6: 70/30, both valid, stay. Item 7: made here, not bought: left alone.
    for (int i = 1; i <= 6; ++i)
        item(i, QStringLiteral("A-%1").arg(i), 0, {}, i == 6 ? QStringLiteral("PO") : QString());
    item(7, QStringLiteral("M-7"), 0, {}, QStringLiteral("MAKE"));
    vendor(5, QStringLiteral("V05"));
    vendor(6, QStringLiteral("V06"), 13, 2, -1);
    vendor(7, QStringLiteral("V07"));
    vendor(8, QStringLiteral("V04"));
    int id = 0;
    for (const auto& [vendorId, itemId] : std::vector<std::pair<int, int>>{
             {5, 1}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {5, 5}, {5, 6}, {7, 6}, {5, 7}})
        price(++id, vendorId, itemId, QStringLiteral("A-%1").arg(itemId));
    quota(1, 5, 60);
    quota(2, 5, 50);
    quota(2, 6, 50);
    quota(4, 7, 100);
    quota(5, 5, 100, QStringLiteral("OLD"), QStringLiteral("旧名"));
    quota(6, 5, 70);
    quota(6, 7, 30);
    quota(7, 5, 40);

    const PurchaseQuotas::CleanupResult result = cleanup();
    EXPECT_EQ(result.deleted, 2);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.whole, 2);
    EXPECT_EQ(quotas(), (QStringList{QStringLiteral("1/5/100/V05/供应商V05"), QStringLiteral("2/5/100/V05/供应商V05"),
                                     QStringLiteral("3/8/100/V04/供应商V04"), QStringLiteral("5/5/100/V05/供应商V05"),
                                     QStringLiteral("6/5/70//"), QStringLiteral("6/7/30//"), QStringLiteral("7/5/40//")}));
    // A second run changes nothing.
    const PurchaseQuotas::CleanupResult again = cleanup();
    EXPECT_EQ(again.deleted + again.added + again.whole + again.renamed, 0);
}

TEST_F(PurchaseQuotasTest, CleanupOverTheItemsGivenOnly)
{
    item(1, QStringLiteral("A-1"));
    item(2, QStringLiteral("A-2"));
    vendor(5, QStringLiteral("V05"));
    price(1, 5, 1, QStringLiteral("A-1"));
    price(2, 5, 2, QStringLiteral("A-2"));
    PurchaseQuotas::Cleanup(c(), QStringLiteral("SELECT ID FROM inv_items WHERE CODE LIKE ?"), {QStringLiteral("%-2")},
                            QStringLiteral("ADMIN"), 3);
    EXPECT_EQ(quotas(), QStringList{QStringLiteral("2/5/100/V05/供应商V05")});
}

} // namespace
