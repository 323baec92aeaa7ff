// Further detail levels under the second detail: each follows the current row of the grid
// above it, and a grid above without rows leaves the levels under it empty.
#include "ExampleListOptions.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PagedQueryModel.h"
#include <QSplitter>

using namespace tarn;

namespace {

// Adds nothing to its base fixture and only gives the test below a suite name of its own.
class ListDetailLevels : public test::KitDocuments {};

// Builds a chain of list, detail, second detail and three further levels, checks where the grids
// stand, then moves the current row from the top down and reads each level's rows. The order
// matters: a level can only be judged once the row above it is current.
TEST_F(ListDetailLevels, EachLevelFollowsTheCurrentRowAboveIt)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
    // Shared by the detail statements, so a row at one level carries the id, doc_ID and ITEM_CODE
    // that the level below binds to its '?'.
    const QString lines = QStringLiteral("SELECT id, doc_ID, ITEM_CODE, Trans_QUANTITY FROM inv_material_transactions_Detail ");
    list.setDetail({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))},
                   lines + QStringLiteral("WHERE doc_ID = ?"), QStringLiteral("id"));
    list.setSubDetail({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))},
                      lines + QStringLiteral("WHERE id = ?"), QStringLiteral("id"), {QStringLiteral("id")});
    // Level one: the lines of the same document and item; level two: the chosen one of them.
    ui::GridView* same = list.addDetailLevel(QStringLiteral("gridSame"), {ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量"))},
                                             lines + QStringLiteral("WHERE doc_ID = ? AND ITEM_CODE = ?"), QStringLiteral("id"),
                                             {QStringLiteral("doc_ID"), QStringLiteral("ITEM_CODE")});
    ui::GridView* chosen = list.addDetailLevel(QStringLiteral("gridChosen"), {ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量"))},
                                               lines + QStringLiteral("WHERE id = ?"), QStringLiteral("id"), {QStringLiteral("id")});
    ASSERT_NE(same, nullptr);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(list.detailLevelGrid(0), same);
    // Levels count from 0 under the second detail, so with two added, index 2 is still free.
    EXPECT_EQ(list.detailLevelGrid(2), nullptr);
    // Taken before the third level is added, because that moves this grid into a splitter of its
    // own.
    auto* split = qobject_cast<QSplitter*>(chosen->parentWidget());
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->indexOf(same), 3);
    EXPECT_EQ(split->indexOf(chosen), 4);
    // A third level beside the second: the two share a row where the second stood.
    ui::GridView* beside = list.addDetailLevel(QStringLiteral("gridBeside"), {ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))},
                                               lines + QStringLiteral("WHERE id = ?"), QStringLiteral("id"), {QStringLiteral("id")}, true);
    auto* row = qobject_cast<QSplitter*>(beside->parentWidget());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->orientation(), Qt::Horizontal);
    EXPECT_EQ(row->indexOf(chosen), 0);
    EXPECT_EQ(row->indexOf(beside), 1);
    // The new row takes index 4, which the second level held, so the order from top to bottom
    // stays.
    EXPECT_EQ(split->indexOf(row), 4);
    EXPECT_TRUE(same->isReadOnly());

    list.grid()->setCurrentSourceRow(list.rowOfKey(3));
    const int count = list.detailModel()->rowCount();
    // With a single line the loop could not show that the levels change with the row.
    ASSERT_GT(count, 1);
    for (int row = 0; row < count; ++row) {
        list.detailGrid()->setCurrentSourceRow(row);
        list.subDetailGrid()->setCurrentSourceRow(0);
        const QString code = list.detailModel()->value(row, QStringLiteral("ITEM_CODE")).toString();
        ui::ListRowsModel* sameRows = list.detailLevelRows(0);
        // The line itself matches its own document and item, so this level has at least one row.
        ASSERT_GT(sameRows->rowCount(), 0) << code.toStdString();
        for (int s = 0; s < sameRows->rowCount(); ++s)
            EXPECT_EQ(sameRows->value(s, QStringLiteral("ITEM_CODE")).toString(), code);
        // The last row, since a level stuck on the first would go unnoticed wherever several rows
        // match.
        const int last = sameRows->rowCount() - 1;
        same->setCurrentSourceRow(last);
        ASSERT_EQ(list.detailLevelRows(1)->rowCount(), 1);
        EXPECT_EQ(list.detailLevelRows(1)->value(0, QStringLiteral("id")), sameRows->value(last, QStringLiteral("id")));
        chosen->setCurrentSourceRow(0);
        ASSERT_EQ(list.detailLevelRows(2)->rowCount(), 1) << "the level beside follows the one it stands by";
    }
    // A document without lines: every level under it is empty.
    list.setListQuery(QStringLiteral("SELECT ID, INV_DOC_CODE FROM inv_material_transactions_main WHERE ID = -1"), {},
                      QStringLiteral("ID"));
    // The loop left rows in the levels, so the zero counts below show that they were cleared.
    list.runQuery();
    EXPECT_EQ(list.subDetailModel()->rowCount(), 0);
    EXPECT_EQ(list.detailLevelRows(0)->rowCount(), 0);
    EXPECT_EQ(list.detailLevelRows(1)->rowCount(), 0);
    EXPECT_EQ(list.detailLevelRows(2)->rowCount(), 0);
}

} // namespace
