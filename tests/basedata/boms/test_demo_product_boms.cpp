// The demo company's product categories, filed product BOMs and switched items as `tarn_admin
// create-demo` adds them, on both databases: two levels of categories, three products filed
// below the top, one three levels deep through a sub-assembly another product uses; the product
// BOM's data opens the path to the deep component and refuses to delete its product.
#include "BaseCodesFixture.h"
#include "DemoProductItems.h"
#include "DemoProductBoms.h"
#include "basedata/boms/TBomPdtData.h"
#include <QItemSelectionModel>
#include <QStandardItemModel>

using namespace tarn;

namespace {

class DemoProductBoms : public test::BaseCodesTest {};

TEST_F(DemoProductBoms, CategoriesProductsAndSwitchedItems)
{
    TARN_REQUIRE_DB();
    test::AddDemoProductItems(c());
    AddDemoProductBoms(c());
    AddDemoProductBoms(c()); // only once

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_MAIN_PDT WHERE PARENT = 0")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_MAIN_PDT WHERE PARENT > 0")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT p JOIN BOM_BILL_OF_MATERIALS_MAIN_PDT m "
                                   "ON m.ID = p.PARENT WHERE p.Ptype = 0 AND m.PARENT > 0")),
              3);
    // The sub-assembly is used by two products; its active node is in the first.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE INV_ITEM_CODE = '20210003'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE WipToScPo = 'Y'")), 3);

    basedata::TBomPdtData data(*dm);
    QStandardItemModel tree;
    QItemSelectionModel selection(&tree);
    data.LoadTreeLevel(tree, {}, true);
    ASSERT_TRUE(data.FindItem(tree, selection, QStringLiteral("30110003")));
    QStandardItem* node = tree.itemFromIndex(selection.currentIndex());
    int depth = 0;
    for (QStandardItem* up = node; up->parent(); up = up->parent())
        ++depth;
    EXPECT_EQ(depth, 4); // category, sub-category, product, sub-assembly, the shaft
    const int product = basedata::TBomPdtData::KeyOf(node->parent()->parent());
    EXPECT_TRUE(data.IsBomInUse(product));
}

} // namespace
