// Colours of the cells of a list form's grids, on the example's documents and their lots.
#include "ExampleListOptions.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include <QColor>

using namespace tarn;

namespace {

class ListColors : public test::KitDocuments {
protected:
    static QColor Color(ui::GridView* grid, int sourceRow, int column)
    {
        const QModelIndex at = grid->model()->index(grid->viewRow(sourceRow), column);
        return grid->model()->data(at, Qt::ForegroundRole).value<QColor>();
    }
};

TEST_F(ListColors, ARuleColoursTheCellsOfTheListAndOfTheDetailFromTheirRows)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
    ASSERT_EQ(list.rowCount(), 3);
    // The list: a document code red on the rows of the third document; other cells unchanged.
    list.setCellColors([&list](int row, const QString& field) {
        return field == QLatin1String("INV_DOC_CODE") && list.valueOfRow(row, QStringLiteral("ID")).toInt() == 3
                   ? QColor(Qt::red)
                   : QColor();
    });
    const int code = list.listRows()->columnOf(QStringLiteral("INV_DOC_CODE"));
    EXPECT_EQ(Color(list.grid(), list.rowOfKey(3), code), QColor(Qt::red));
    EXPECT_FALSE(Color(list.grid(), list.rowOfKey(2), code).isValid());
    EXPECT_FALSE(Color(list.grid(), list.rowOfKey(3), code + 1).isValid());

    // The detail: the quantity of a lot above 1 in blue, after the lines of another row are read.
    list.setDetailCellColors([&list](int row, const QString& field) {
        return field == QLatin1String("Trans_QUANTITY") && list.detailModel()->value(row, field).toDouble() > 1
                   ? QColor(Qt::blue)
                   : QColor();
    });
    list.grid()->setCurrentSourceRow(list.rowOfKey(3));
    ui::PagedQueryModel* lots = list.detailModel();
    ASSERT_EQ(lots->rowCount(), 3);
    const int quantity = lots->columnOf(QStringLiteral("Trans_QUANTITY"));
    for (int r = 0; r < lots->rowCount(); ++r)
        EXPECT_EQ(Color(list.detailGrid(), r, quantity).isValid(), lots->value(r, QStringLiteral("Trans_QUANTITY")).toDouble() > 1)
            << r;
}

} // namespace
