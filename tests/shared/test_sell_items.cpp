// The saleable items of the sales forms' item pickers, on both databases.
#include "DmTest.h"
#include "platform/ui/LookupSource.h"
#include "shared/TdmUpdata.h"

using namespace tarn;

namespace {

class SellItems : public test::DmTest {};

TEST_F(SellItems, OnlySaleableItemsByCodeWithThePickersColumns)
{
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SELL_ITEM_FLAG, UNIT_OF_ISSUE, INV_PRICE_UNIT, "
                            "INV_PRICE_UNIT_MATERIAL, Export_TaxRate, Export_TaxRate_Handback, BOM_ID) VALUES "
                            "(1, 'P2', 'pump', 'Y', 'PCS', 8, 5, 17, 13, 40), "
                            "(2, 'P1', 'valve', 'Y', 'PCS', 3, 2, 0, 0, 0), "
                            "(3, 'P0', 'bought part', 'N', 'PCS', 1, 1, 0, 0, 0), "
                            "(4, 'P00', 'unflagged', NULL, 'PCS', 1, 1, 0, 0, 0)"));
    const std::shared_ptr<ui::LookupSource> items = dm->qryItem_sell();
    const std::vector<ui::LookupRow> rows = items->search({});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].code, QStringLiteral("P1"));
    EXPECT_EQ(rows[1].code, QStringLiteral("P2"));
    for (const char* column : {"ID", "NAME", "CODE", "UNIT_OF_ISSUE", "MAP_NO", "SPECIFICATION", "Export_TaxRate",
                               "INV_PRICE_UNIT", "INV_PRICE_UNIT_MATERIAL", "Export_TaxRate_Handback", "BOM_ID"})
        EXPECT_GE(items->columnIndex(QString::fromLatin1(column)), 0) << column;
    EXPECT_DOUBLE_EQ(rows[1].values.at(items->columnIndex(QStringLiteral("INV_PRICE_UNIT"))).toDouble(), 8.0);
    EXPECT_EQ(items->resolve(QStringLiteral("P0")).match, ui::LookupSource::Match::None);
    EXPECT_FALSE(items->byKey(3).has_value());

    // One source for every picker, reading the table anew at each search.
    c().exec(QStringLiteral("UPDATE inv_items SET SELL_ITEM_FLAG = 'Y' WHERE ID = 3"));
    EXPECT_EQ(dm->qryItem_sell(), items);
    EXPECT_EQ(items->search({}).size(), 3u);
}

} // namespace
