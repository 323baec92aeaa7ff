// A detail whose statement binds more than the row's key: the form's values, asked at each read.
#include "ExampleListOptions.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include <QSplitter>

using namespace tarn;

namespace {

class ListDetailValues : public test::KitDocuments {};

TEST_F(ListDetailValues, TheFormsValuesAreBoundAtEveryReadOfTheLines)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
    double least = 1;
    list.setDetailValues([&least](const QVariant& key) { return QVariantList{key, least}; });
    list.setDetail({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))},
                   QStringLiteral("SELECT id, ITEM_CODE FROM inv_material_transactions_Detail "
                                  "WHERE doc_ID = ? AND Trans_QUANTITY > ?"),
                   QStringLiteral("id"));
    list.grid()->setCurrentSourceRow(list.rowOfKey(3));
    ASSERT_EQ(list.detailModel()->rowCount(), 2);   // the lots of 2 and 3
    EXPECT_EQ(list.detailModel()->value(0, QStringLiteral("ITEM_CODE")).toString(), QStringLiteral("M-2"));

    // A value changed since is the one bound when the lines are read again (a new query).
    least = 2;
    list.runQuery();
    list.grid()->setCurrentSourceRow(list.rowOfKey(3));
    ASSERT_EQ(list.detailModel()->rowCount(), 1);
    EXPECT_EQ(list.detailModel()->value(0, QStringLiteral("ITEM_CODE")).toString(), QStringLiteral("M-3"));

    // Unset again: every '?' is the key, and no lot of document 2 is above 2.
    list.setDetailValues({});
    list.grid()->setCurrentSourceRow(list.rowOfKey(2));
    ASSERT_EQ(list.detailModel()->rowCount(), 0);
}

TEST_F(ListDetailValues, TheDetailStandsUnderOrBesideTheList)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
    list.setDetail({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))},
                   QStringLiteral("SELECT id, ITEM_CODE FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
                   QStringLiteral("id"));
    auto* split = qobject_cast<QSplitter*>(list.detailGrid()->parentWidget());
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->orientation(), Qt::Vertical);
    list.setDetailBeside(true);
    EXPECT_EQ(split->orientation(), Qt::Horizontal);
    EXPECT_EQ(split->indexOf(list.detailGrid()), 1);   // right of the list
    list.grid()->setCurrentSourceRow(list.rowOfKey(3));
    EXPECT_GT(list.detailModel()->rowCount(), 0);
}

} // namespace
