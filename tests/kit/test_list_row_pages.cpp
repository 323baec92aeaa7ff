// Pages beside a list that show its current row in another shape: the row's fields in an
// inspector page, and a grid of rows that belong to the current row or detail line.
#include "ExampleListOptions.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include <QTabWidget>

using namespace tarn;

namespace {

class ListRowPages : public test::KitDocuments {};

TEST_F(ListRowPages, TheInspectorPageFollowsTheListRow)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
    ui::RowInspector* inspector = list.setRowInspectorPage(
        QStringLiteral("单据内容"), {ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号"))});
    ASSERT_TRUE(inspector);
    EXPECT_EQ(list.pages()->tabText(list.pages()->count() - 1), QStringLiteral("单据内容"));
    EXPECT_TRUE(inspector->isReadOnly());
    list.pages()->setCurrentIndex(list.pages()->count() - 1);
    list.grid()->setCurrentSourceRow(list.rowOfKey(2));
    EXPECT_EQ(inspector->fieldText(QStringLiteral("INV_DOC_CODE")), QStringLiteral("IN240502"));
    list.grid()->setCurrentSourceRow(list.rowOfKey(3));
    EXPECT_EQ(inspector->fieldText(QStringLiteral("INV_DOC_CODE")), QStringLiteral("IN240503"));
    // A second call changes its rows, not the pages.
    const int pages = list.pages()->count();
    EXPECT_EQ(list.setRowInspectorPage(QStringLiteral("x"), {}), inspector);
    EXPECT_EQ(list.pages()->count(), pages);
}

TEST_F(ListRowPages, AQueryPageReadsTheRowsOfTheCurrentLineOrNoneWithoutOne)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
    list.setDetail({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))},
                   QStringLiteral("SELECT id, ITEM_CODE, doc_ID FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
                   QStringLiteral("id"));
    // The lines of the same item in any document: one row per document that has it.
    ui::GridView* page = list.addQueryPage(
        QStringLiteral("gridSame"), QStringLiteral("同物料"),
        {ui::GridColumn::number(QStringLiteral("doc_ID"), QStringLiteral("单据"), false, true)},
        QStringLiteral("SELECT id, doc_ID FROM inv_material_transactions_Detail WHERE ITEM_CODE = ?"), QStringLiteral("id"),
        {QStringLiteral("ITEM_CODE")});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->objectName(), QStringLiteral("gridSame"));
    auto* rows = qobject_cast<ui::PagedQueryModel*>(page->sourceModel());
    ASSERT_TRUE(rows);
    list.setPagesFollowDetail(true);
    list.pages()->setCurrentWidget(page);
    list.grid()->setCurrentSourceRow(list.rowOfKey(3));
    EXPECT_EQ(rows->rowCount(), 3); // M-1 is in all three documents
    list.detailGrid()->setCurrentSourceRow(2); // M-3: document 3 only
    EXPECT_EQ(rows->rowCount(), 1);
    list.detailGrid()->setCurrentSourceRow(1); // M-2: documents 2 and 3
    EXPECT_EQ(rows->rowCount(), 2);
}

} // namespace
