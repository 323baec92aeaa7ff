// The demo company's substitute items as `tarn_admin create-demo` adds them, on both
// databases: purchased items of one name stand in for one another, once.
#include "DemoItemSubstitutes.h"
#include "DmTest.h"

using namespace tarn;

namespace {

class DemoItemSubstitutes : public test::DmTest {};

// The five items separate the conditions: 11 to 13 are purchased and share a name, 14 has that
// name but is made in house, 15 is purchased under another name.
TEST_F(DemoItemSubstitutes, PurchasedItemsOfOneNameStandInForOneAnother)
{
    TARN_REQUIRE_DB();
    const QString item = QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE) VALUES (?, ?, ?, ?)");
    c().exec(item, {11, QStringLiteral("P-11"), QStringLiteral("圆钢"), QStringLiteral("PO")});
    c().exec(item, {12, QStringLiteral("P-12"), QStringLiteral("圆钢"), QStringLiteral("PO")});
    c().exec(item, {13, QStringLiteral("P-13"), QStringLiteral("圆钢"), QStringLiteral("PO")});
    c().exec(item, {14, QStringLiteral("W-14"), QStringLiteral("圆钢"), QStringLiteral("WIP")});
    c().exec(item, {15, QStringLiteral("P-15"), QStringLiteral("钢板"), QStringLiteral("PO")});
    AddDemoItemSubstitutes(c());
    auto count = [&](const char* sql) { return c().scalar(QString::fromLatin1(sql)).toInt(); };
    // Only two rows for three purchased items of one name: 11 and 12 point at each other, as the
    // next two checks show, so 13, 14 and 15 appear in none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_items_replace"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_items_replace WHERE ITEM_ID = 11 AND Replace_Item_ID = 12 "
                    "AND Replace_Item_Code = 'P-12' AND Replace_proportion = 1"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_items_replace WHERE ITEM_ID = 12 AND Replace_Item_ID = 11"), 1);
    AddDemoItemSubstitutes(c()); // only once
    // A second run that added the pair again would give 4.
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_items_replace"), 2);
}

} // namespace
