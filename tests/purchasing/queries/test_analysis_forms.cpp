// The price analyses offscreen: the total without a vendor, the trend chart only over two days
// or more, the money columns only with the add right, the item box needing a vendor.
#include "../../kit/KitFixture.h"
#include "OpenedForm.h"
#include "QueryFixture.h"
#include "platform/db/DataSet.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "purchasing/queries/TfrmPoVenMny1Q.h"
#include "shared/TGlobalParams.h"
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Drives the analysis forms as a user would: text is set in the boxes, the button's handler is
// called, and the lists, summaries, charts and last message are read back. SetUp gives all tests
// the same four orders of one item, so every expected sum comes from the four lines seeded there.
// Whether price columns exist depends on the add right in GlobalParams, which SetUp grants before
// any form is opened.
class AnalysisForms : public test::PurchaseQueryTest {
protected:
    void SetUp() override
    {
        PurchaseQueryTest::SetUp();
        // A skip in the base SetUp only ends that function, so it must be asked for here before dm
        // and the tables are used.
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanAdd(true);
        item(1, QStringLiteral("P-A"));
        // Session date 2024-05-20: V1 on one day, V2 on two.
        po(1, QStringLiteral("V1"), QStringLiteral("5"), at(5, 10, 9));
        // Same day as order 1 but another order, so V1 has two orders and still only one point in
        // time for a chart.
        po(2, QStringLiteral("V1"), QStringLiteral("6"), at(5, 10, 15));
        po(3, QStringLiteral("V2"), QStringLiteral("5"), at(5, 11));
        po(4, QStringLiteral("V2"), QStringLiteral("8"), at(5, 12));
        // Amounts are 1 * 4 + 2 * 3 = 10 for V1 and 5 + 6 = 11 for V2, together 21 over 5 pieces.
        poLine(1, 1, 1, QStringLiteral("P-A"), 1, 4);
        poLine(2, 2, 1, QStringLiteral("P-A"), 2, 3);
        poLine(3, 3, 1, QStringLiteral("P-A"), 1, 5);
        poLine(4, 4, 1, QStringLiteral("P-A"), 1, 6);
    }
    // The headings are read from the model behind the grid. A grid without one gives a marker
    // text, which also passes a check that some heading is absent, so such a check needs the model
    // to be set first.
    static QStringList captions(const ui::GridView* grid)
    {
        QStringList out;
        const QAbstractItemModel* model = grid->sourceModel();
        if (!model)
            return {QStringLiteral("(no model)")};
        for (int col = 0; col < model->columnCount(); ++col)
            out << model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        return out;
    }
};

TEST_F(AnalysisForms, VendorAmountTotalsAllWithoutAVendorAndChartsTwoDaysOrMore)
{
    test::OpenedForm<TfrmPoVenMny1Q> form(*dm);
    form.show();
    // The form opens with a period from one month before the session date to one day after it.
    EXPECT_EQ(form.dtpk1->date(), QDate(2024, 4, 20));
    EXPECT_EQ(form.dtpk2->date(), QDate(2024, 5, 21));
    form.btnOKClick();
    // An empty vendor brings up the message but does not stop the query: the total over both
    // vendors is still worked out and its page brought to the front.
    EXPECT_EQ(op.lastText(), msg("frmPoVenMny1Q", "MSG01"));
    const db::DataSet* total = form.summaryRows(form.Grid2);
    ASSERT_TRUE(total);
    ASSERT_EQ(total->rowCount(), 1);
    EXPECT_DOUBLE_EQ(total->value(0, QStringLiteral("MoneyAll")).toDouble(), 21);
    EXPECT_EQ(form.resultPages()->currentWidget(), form.Grid2);
    EXPECT_FALSE(form.chartShown(form.DBChart1));

    // A choice in the box reads as code, "__" and name. Further down the bare code "V2" works as
    // well.
    form.dblkpVencode->setEditText(QStringLiteral("V1__名称V1"));
    form.btnOKClick();
    EXPECT_EQ(form.listRows()->rowCount(), 2);
    EXPECT_EQ(form.summaryRows(form.Grid3)->rowCount(), 2); // two orders, one day
    EXPECT_FALSE(form.chartShown(form.DBChart1));
    form.dblkpVencode->setEditText(QStringLiteral("V2"));
    form.btnOKClick();
    // V2's orders lie on 5-11 and 5-12, the two days a chart needs.
    EXPECT_TRUE(form.chartShown(form.DBChart1));
    // The vendors of the period, read when the box opens.
    form.dblkpVencode->refill();
    // By the same rule as the item box below, these are a blank entry, V1 and V2.
    EXPECT_EQ(form.dblkpVencode->count(), 3);
    // Refilling the list must not lose the vendor already typed.
    EXPECT_EQ(form.dblkpVencode->currentText(), QStringLiteral("V2"));
}

TEST_F(AnalysisForms, WithoutTheAddRightPricesAndAmountsAreGone)
{
    // The right is taken away before the forms are built, and for the opposite check a new form is
    // opened after it is given back.
    dm->GlobalParams().SetCanAdd(false);
    test::OpenedForm<TfrmPoVenMny1Q> amounts(*dm);
    amounts.dblkpVencode->setEditText(QStringLiteral("V2"));
    amounts.btnOKClick(); // the list's grid gets its rows' model
    EXPECT_FALSE(captions(amounts.Grid1).contains(QStringLiteral("单价")));
    EXPECT_FALSE(captions(amounts.Grid2).contains(QStringLiteral("总金额")));
    EXPECT_FALSE(captions(amounts.Grid3).contains(QStringLiteral("金额")));
    test::OpenedForm<TfrmPOVENITMQ> items(*dm);
    // The whole list is compared, so any additional price column would fail the test.
    EXPECT_EQ(captions(items.Grid2), (QStringList{QStringLiteral("物料编码"), QStringLiteral("物料名称"), QStringLiteral("订购总数")}));
    dm->GlobalParams().SetCanAdd(true);
    test::OpenedForm<TfrmPOVENITMQ> withRight(*dm);
    EXPECT_TRUE(captions(withRight.Grid2).contains(QStringLiteral("平均单价")));
}

TEST_F(AnalysisForms, ItemPriceTrendNeedsAVendorForItsItems)
{
    test::OpenedForm<TfrmPoItemPriceDetail> form(*dm);
    form.show();
    // Unlike the vendor amounts, this period ends on the session date itself.
    EXPECT_EQ(form.dtpk2->date(), QDate(2024, 5, 20));
    form.wwDBLookupCombo1->refill();
    // Opening the item box without a vendor gives a message and leaves the box empty, without even
    // the blank entry.
    EXPECT_EQ(op.lastText(), msg("frmPoItemPriceDetail", "MSG02"));
    EXPECT_EQ(form.wwDBLookupCombo1->count(), 0);
    form.dblkpVencode->setEditText(QStringLiteral("V1"));
    form.wwDBLookupCombo1->refill();
    EXPECT_EQ(form.wwDBLookupCombo1->count(), 2); // blank and P-A
    form.btnOKClick();
    // V1's two lines are of one item, so they make one row, with the weighted average 10 / 3 =
    // 3.333 and not the mean 3.5 of the two prices.
    ASSERT_EQ(form.listRows()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(form.valueOfRow(0, QStringLiteral("avPrice")).toDouble(), 3.333);
    // Both lines are of the same day: this chart needs two lines, where the vendor chart needs two
    // days.
    EXPECT_TRUE(form.chartShown(form.DBChart1)); // two lines
    form.showResultPage(form.DBChart1);
    // btnOut follows the page in front: off for the chart, on for a grid.
    EXPECT_FALSE(form.btnOut->isEnabled());
    form.showResultPage(form.Grid2);
    EXPECT_TRUE(form.btnOut->isEnabled());
}

// The small "v" finds V1 and V2, so the vendor is matched on part of its code and without regard
// to letter case.
TEST_F(AnalysisForms, VendorItemsSumPerItem)
{
    test::OpenedForm<TfrmPOVENITMQ> form(*dm);
    form.show();
    form.dblkpVencode->setEditText(QStringLiteral("v"));
    form.btnOKClick();
    EXPECT_EQ(form.listRows()->rowCount(), 4);
    const db::DataSet* items = form.summaryRows(form.Grid2);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->rowCount(), 1);
    // Quantities 1 + 2 + 1 + 1 over both vendors. The lowest price, 3, is V1's and the highest, 6,
    // is V2's.
    EXPECT_DOUBLE_EQ(items->value(0, QStringLiteral("QtyAll")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(items->value(0, QStringLiteral("MinPrice")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(items->value(0, QStringLiteral("maxPrice")).toDouble(), 6);
}

} // namespace
