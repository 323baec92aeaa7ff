// The list base's second result page and inputs in its filter bar, on the example's stock-in
// documents: the documents holding an item and, on the second page, the item's lots; a page
// beside them follows the row of the result page shown; a further paged result page with rows of
// its own query.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormKit.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace tarn;

namespace {

// Documents with a lot of the item typed, their lots of it from the least quantity chosen on a
// second page, and a page that names the row shown.
class DocsAndLotsOfItem : public ui::ListForm {
public:
    explicit DocsAndLotsOfItem(TdmUpdata& dm) : ui::ListForm(FormContextOf(dm))
    {
        filterBar()->setTextFields({QStringLiteral("ITEM_CODE")});
        minQuantity = new QSpinBox(this);
        minQuantity->setRange(0, 100);
        filterBar()->addInput(QStringLiteral("最少数量"), minQuantity);
        setColumns({ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号"))});
        addResultPage(QStringLiteral("单据"), QStringLiteral("批次"),
                      {ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                       ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量"))});
        shownLabel = new QLabel(this);
        addPage(shownLabel, QStringLiteral("当前行"), [this](int row) {
            ++reads;
            shownLabel->setText(row < 0 ? QString()
                                        : valueOfShownRow(row, resultPageShown() ? QStringLiteral("ITEM_CODE")
                                                                                 : QStringLiteral("INV_DOC_CODE"))
                                              .toString());
        });
        disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
        connect(filterBar(), &ui::FilterBar::queryRequested, this, &DocsAndLotsOfItem::find);
    }
    void find()
    {
        const QString item = filterBar()->text();
        documents = QStringLiteral("SELECT h.ID, h.INV_DOC_CODE FROM inv_material_transactions_main h WHERE EXISTS "
                                   "(SELECT 1 FROM inv_material_transactions_Detail d WHERE d.doc_ID = h.ID "
                                   "AND d.ITEM_CODE = ?)");
        item_ = item;
        setListQuery(documents, {item}, QStringLiteral("ID"));
        setResultQuery(QStringLiteral("SELECT id, ITEM_CODE, Trans_QUANTITY FROM inv_material_transactions_Detail "
                                      "WHERE ITEM_CODE = ? AND Trans_QUANTITY >= ?"),
                       {item, minQuantity->value()}, QStringLiteral("id"));
        runQuery();
    }

    QSpinBox* minQuantity = nullptr;
    QLabel* shownLabel = nullptr;
    int reads = 0;

protected:
    // The item is matched inside the statement, not around it.
    QString queryText(const ui::BoundConditions&) const override { return documents; }
    QVariantList queryValues(const ui::BoundConditions&) const override { return {item_}; }

private:
    QString documents;
    QString item_;
};

class ListResultPages : public test::KitDocuments {};

TEST_F(ListResultPages, TheSecondPageHoldsItsOwnRowsAndThePagesFollowTheGridShown)
{
    TARN_REQUIRE_DB();
    // Item M-2: documents 2 and 3 hold a lot of it (ids 202, 302).
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Trans_QUANTITY = 5 WHERE id = 302"));
    test::OpenedForm<DocsAndLotsOfItem> list(*dm);
    list.filterBar()->setText(QStringLiteral("M-2"));
    list.minQuantity->setValue(3);
    list.filterBar()->queryButton()->click();

    ASSERT_EQ(list.rowCount(), 2);
    ASSERT_EQ(list.resultRows()->rowCount(), 1);   // 202 holds 2, below the least quantity
    EXPECT_EQ(list.resultRows()->value(0, QStringLiteral("id")).toInt(), 302);
    EXPECT_EQ(list.resultGrid()->currentSourceRow(), 0);
    EXPECT_EQ(list.shownLabel->text(), QStringLiteral("IN240502"));

    list.grid()->setCurrentSourceRow(1);
    EXPECT_EQ(list.shownLabel->text(), QStringLiteral("IN240503"));

    // The second page shown: the page shows its row, and the list's moves read nothing.
    list.resultPages()->setCurrentIndex(1);
    EXPECT_TRUE(list.resultPageShown());
    EXPECT_EQ(list.shownGrid(), list.resultGrid());
    EXPECT_EQ(list.shownLabel->text(), QStringLiteral("M-2"));
    const int reads = list.reads;
    list.grid()->setCurrentSourceRow(0);
    EXPECT_EQ(list.reads, reads);
    // Back to the list: its current row again.
    list.resultPages()->setCurrentIndex(0);
    EXPECT_EQ(list.shownLabel->text(), QStringLiteral("IN240502"));

    // 输出 takes the grid shown.
    list.resultPages()->setCurrentIndex(1);
    list.exportList();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().model->rowCount(), 1);
    EXPECT_EQ(shell->exports.back().model->columnCount(), 2);
}

TEST_F(ListResultPages, AnInputOfTheFilterBarStandsBeforeQueryOrBeforeTheText)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<DocsAndLotsOfItem> list(*dm);
    QLayout* row = list.filterBar()->layout();
    EXPECT_EQ(row->indexOf(list.minQuantity) + 1, row->indexOf(list.filterBar()->queryButton()));
    EXPECT_TRUE(list.minQuantity->isVisibleTo(list.filterBar()));

    auto* first = new QSpinBox;
    list.filterBar()->addInput(QString(), first, true);
    EXPECT_LT(row->indexOf(first), row->indexOf(list.filterBar()->textEdit()));
    // A row found again after the query: no lot of M-9, no document either.
    list.filterBar()->setText(QStringLiteral("M-9"));
    list.find();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.resultRows()->rowCount(), 0);
    EXPECT_TRUE(list.shownLabel->text().isEmpty());
}

// Documents with their lines of at least a quantity on a further paged page.
class DocsAndLines : public ui::ListForm {
public:
    explicit DocsAndLines(TdmUpdata& dm) : ui::ListForm(FormContextOf(dm))
    {
        setColumns({ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号"))});
        setListQuery(QStringLiteral("SELECT ID, INV_DOC_CODE FROM inv_material_transactions_main"), {}, QStringLiteral("ID"));
        lines = addPagedResultPage(QStringLiteral("单据"), QStringLiteral("gridLines"), QStringLiteral("明细"),
                                   {ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                                    ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量"))});
    }
    void find(double least)
    {
        setPagedResultQuery(lines, QStringLiteral("SELECT id, ITEM_CODE, Trans_QUANTITY FROM inv_material_transactions_Detail "
                                                  "WHERE Trans_QUANTITY >= ?"),
                            {least}, QStringLiteral("id"));
        runQuery();
    }

    ui::GridView* lines = nullptr;
};

TEST_F(ListResultPages, AFurtherPagedPageReadsItsOwnRowsWithEveryQuery)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<DocsAndLines> list(*dm);
    ASSERT_TRUE(list.lines);
    EXPECT_EQ(list.lines->objectName(), QStringLiteral("gridLines"));
    EXPECT_EQ(list.resultPages()->indexOf(list.lines), 1);
    EXPECT_EQ(list.pagedResultRows(list.lines)->rowCount(), 0);   // no query yet

    const int all = c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail")).toInt();
    list.find(0);
    ASSERT_GT(all, 1);
    EXPECT_EQ(list.pagedResultRows(list.lines)->rowCount(), all);
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Trans_QUANTITY = 50 WHERE id = 302"));
    list.find(40);
    EXPECT_EQ(list.pagedResultRows(list.lines)->rowCount(), 1);
    EXPECT_EQ(list.pagedResultRows(list.lines)->value(0, QStringLiteral("id")).toInt(), 302);

    // 输出 takes its grid while it is shown.
    list.resultPages()->setCurrentWidget(list.lines);
    EXPECT_EQ(list.shownGrid(), list.lines);
    list.exportList();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().model->rowCount(), 1);
}

} // namespace
