// Pages beside a list that follow the current line of its detail (the picture of a line's item).
#include "ExampleListOptions.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include <QLabel>
#include <QTabWidget>

using namespace tarn;

namespace {

class ListPagesFollowDetail : public test::KitDocuments {};

TEST_F(ListPagesFollowDetail, ThePageShowsTheCurrentLine)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
    list.setDetail({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))},
                   QStringLiteral("SELECT id, ITEM_CODE FROM inv_material_transactions_Detail WHERE doc_ID = ? ORDER BY id"),
                   QStringLiteral("id"));
    auto* label = new QLabel;
    QStringList shown;
    list.addPage(label, QStringLiteral("物料"), [&](int line) {
        shown << (line < 0 ? QStringLiteral("-") : list.detailModel()->value(line, QStringLiteral("ITEM_CODE")).toString());
    });
    list.setPagesFollowDetail(true);
    list.pages()->setCurrentWidget(label);
    list.grid()->setCurrentSourceRow(list.rowOfKey(3));
    ASSERT_EQ(list.detailModel()->rowCount(), 3);
    EXPECT_EQ(list.detailCurrentRow(), 0);            // the first line after the read
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), QStringLiteral("M-1"));

    shown.clear();
    list.detailGrid()->setCurrentSourceRow(1);        // another line
    EXPECT_EQ(shown, QStringList({QStringLiteral("M-2")}));
    list.detailGrid()->setCurrentSourceRow(1);        // the same line reads nothing again
    EXPECT_EQ(shown.size(), 1);

    list.detailGrid()->setCurrentSourceRow(2);
    list.grid()->setCurrentSourceRow(list.rowOfKey(2)); // another document: its first line
    EXPECT_EQ(list.detailCurrentRow(), 0);
    EXPECT_EQ(shown.last(), QStringLiteral("M-1"));
}

} // namespace
