// A second detail under the detail: the rows of the detail's current row, bound to its fields.
#include "ExampleListOptions.h"
#include "KitFixture.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include <QSplitter>

using namespace tarn;

namespace {

class ListSubDetail : public test::KitDocuments {};

TEST_F(ListSubDetail, FollowsTheCurrentRowOfTheDetail)
{
    TARN_REQUIRE_DB();
    example::TfrmExampleInDocLots list(*dm);
    list.setDetail({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))},
                   QStringLiteral("SELECT id, doc_ID, ITEM_CODE FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
                   QStringLiteral("id"));
    // The lots of the same document and item as the detail row, with their quantities.
    list.setSubDetail({ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量"))},
                      QStringLiteral("SELECT id, ITEM_CODE, Trans_QUANTITY FROM inv_material_transactions_Detail "
                                     "WHERE doc_ID = ? AND ITEM_CODE = ?"),
                      QStringLiteral("id"), {QStringLiteral("doc_ID"), QStringLiteral("ITEM_CODE")});
    ASSERT_NE(list.subDetailGrid(), nullptr);
    auto* split = qobject_cast<QSplitter*>(list.subDetailGrid()->parentWidget());
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->indexOf(list.subDetailGrid()), 2); // under the detail

    list.grid()->setCurrentSourceRow(list.rowOfKey(3));
    const int lots = list.detailModel()->rowCount();
    ASSERT_GT(lots, 1);
    for (int row = 0; row < lots; ++row) {
        list.detailGrid()->setCurrentSourceRow(row);
        const QString code = list.detailModel()->value(row, QStringLiteral("ITEM_CODE")).toString();
        ASSERT_GT(list.subDetailModel()->rowCount(), 0) << code.toStdString();
        for (int s = 0; s < list.subDetailModel()->rowCount(); ++s)
            EXPECT_EQ(list.subDetailModel()->value(s, QStringLiteral("ITEM_CODE")).toString(), code);
    }
    // Another document: its first lot's rows, never the previous document's.
    list.grid()->setCurrentSourceRow(list.rowOfKey(2));
    if (list.detailModel()->rowCount() > 0) {
        list.detailGrid()->setCurrentSourceRow(0);
        EXPECT_EQ(list.subDetailModel()->value(0, QStringLiteral("ITEM_CODE")).toString(),
                  list.detailModel()->value(0, QStringLiteral("ITEM_CODE")).toString());
    }
}

} // namespace
