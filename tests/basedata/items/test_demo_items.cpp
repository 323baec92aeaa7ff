// The demo company's items as `tarn_admin create-demo` adds them, on both databases: about fifty
// items of every source type with model texts and drawing numbers, filed in a category tree
// whose labels pass the label check and whose codes are what the code rule proposes.
#include "DemoItems.h"
#include "DemoWarehouses.h"
#include "DmTest.h"
#include "basedata/items/TItemMasterData.h"
#include "platform/db/Query.h"

using namespace tarn;

namespace {

class DemoItems : public test::DmTest {};

TEST_F(DemoItems, FiftyItemsOfEverySourceTypeCodedByTheirCategories)
{
    AddDemoWarehouses(c());
    AddDemoItems(c());
    const QList<qint64> ids = DemoItemIds(c());
    EXPECT_GE(ids.size(), 50);
    auto count = [&](const char* sql) { return c().scalar(QString::fromLatin1(sql)).toInt(); };
    for (const char* source : {"PO", "WIP", "SC"})
        EXPECT_GE(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE ID > 100 AND ITEM_SOURCE_TYPE = ?"),
                             {QString::fromLatin1(source)})
                      .toInt(),
                  10)
            << source;
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_items WHERE ID > 100 AND (SPECIFICATION IS NULL OR NAME IS NULL)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_items WHERE ID > 100 AND ITEM_SOURCE_TYPE <> 'PO' AND MAP_NO IS NULL"), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CODE FROM inv_items WHERE NAME = ? ORDER BY CODE LIMIT 1"),
                         {QStringLiteral("六角头螺栓")})
                  .toString(),
              QStringLiteral("10310001"));

    // The demo's parameters: the label check passes and the next bolt gets the next number.
    dm->LoadSysParams();
    basedata::TItemMasterData data(*dm);
    EXPECT_FALSE(data.CheckLabels()) << op.lastText().toStdString();
    data.SelectCategory(125);
    const int row = data.NewItem();
    ASSERT_GE(row, 0);
    EXPECT_EQ(data.ProposeCode(row, QString()), QStringLiteral("10310005"));

    AddDemoItems(c()); // only once
    EXPECT_EQ(DemoItemIds(c()).size(), ids.size());
}

} // namespace
