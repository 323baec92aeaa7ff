// A second detail under the detail: the rows of the detail's current row, bound to its fields.
#include "ExampleListOptions.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/TGlobalParams.h"
#include <QSplitter>

using namespace tarn;

namespace {

class ListSubDetail : public test::KitDocuments {
protected:
    // The list's documents, their item codes as the detail and the lots of a code as the
    // second detail, whose quantity and comment are written through `edits`.
    static void ShowLots(example::TfrmExampleInDocLots& list, ui::ListEdits& edits)
    {
        list.setDetail({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))},
                       QStringLiteral("SELECT id, doc_ID, ITEM_CODE FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
                       QStringLiteral("id"));
        list.setSubDetail({ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量")),
                           ui::GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("说明"))},
                          QStringLiteral("SELECT id, Trans_QUANTITY, EngComment FROM inv_material_transactions_Detail WHERE id = ?"),
                          QStringLiteral("id"), {QStringLiteral("id")});
        // The list gets the address of the caller's object, so the tests declare it ahead of the
        // form and it is destroyed after it.
        list.setSubDetailEdits(&edits);
        list.setSubDetailEditable(QStringLiteral("Trans_QUANTITY"));
        list.setSubDetailEditable(QStringLiteral("EngComment"));
        list.grid()->setCurrentSourceRow(list.rowOfKey(3));
        list.detailGrid()->setCurrentSourceRow(list.detailModel()->rowOfKey(302));
    }
    static bool EditSub(example::TfrmExampleInDocLots& list, const char* field, const QVariant& value)
    {
        ui::ListRowsModel* rows = list.subDetailRows();
        QAbstractItemModel* shown = list.subDetailGrid()->model();
        // The write goes through the model the grid shows, not the source rows, so the source row
        // is translated with viewRow. The result is what setData answered, false for a refused
        // value and for a read-only grid alike.
        return shown->setData(shown->index(list.subDetailGrid()->viewRow(0), rows->columnOf(QString::fromLatin1(field))), value,
                              Qt::EditRole);
    }
    QVariant Stored(const char* column)
    {
        // A bound parameter cannot stand for a column name, so the name is put into the text; the
        // tests pass only literals.
        return c().scalar(QStringLiteral("SELECT %1 FROM inv_material_transactions_Detail WHERE id = 302").arg(QLatin1String(column)));
    }
};

// Writes a quantity doubled, as a data object with a rule of its own would.
class DoublingLots : public ui::TableListEdits {
public:
    DoublingLots() : ui::TableListEdits(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id")) {}
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override
    {
        // Doubling makes the stored value differ from the typed one: 4.5 is written as 9.0, so a
        // cell that shows 9.0 must have been read back. Other fields pass unchanged.
        ui::TableListEdits::writeValue(conn, key, field, field == QLatin1String("Trans_QUANTITY") ? QVariant(value.toDouble() * 2) : value);
    }
};

TEST_F(ListSubDetail, ItsCellsAreWrittenAtOnceAndReadBackWithTheEditRightOnly)
{
    TARN_REQUIRE_DB();
    DoublingLots edits;
    {
        test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
        ShowLots(list, edits);
        ASSERT_EQ(list.subDetailModel()->rowCount(), 1);
        EXPECT_FALSE(list.subDetailGrid()->isReadOnly());
        ASSERT_TRUE(EditSub(list, "Trans_QUANTITY", 4.5));
        EXPECT_DOUBLE_EQ(Stored("Trans_QUANTITY").toDouble(), 9.0);
        EXPECT_DOUBLE_EQ(list.subDetailModel()->value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 9.0) << "read back";
        // Longer than the column: refused and said, nothing written.
        op.clear();
        EXPECT_FALSE(EditSub(list, "EngComment", QString(201, QLatin1Char('x'))));
        EXPECT_TRUE(Stored("EngComment").isNull());
        EXPECT_FALSE(op.shown().empty());
    }
    // The right is withdrawn before the second form is built, and the first form is already gone.
    // The 9.0 it stored stays in the table for the checks below.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
    ShowLots(list, edits);
    EXPECT_TRUE(list.subDetailGrid()->isReadOnly());
    EXPECT_FALSE(EditSub(list, "Trans_QUANTITY", 1.0));
    // Had the write gone through, 1.0 would have been stored doubled, as 2.0.
    EXPECT_DOUBLE_EQ(Stored("Trans_QUANTITY").toDouble(), 9.0);
}

TEST_F(ListSubDetail, FollowsTheCurrentRowOfTheDetail)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
    // doc_ID is selected though no column shows it, because the second detail takes it from this
    // row by name.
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
    // With a single line the loop would never change the current row and so would prove nothing
    // about following it.
    ASSERT_GT(lots, 1);
    for (int row = 0; row < lots; ++row) {
        list.detailGrid()->setCurrentSourceRow(row);
        const QString code = list.detailModel()->value(row, QStringLiteral("ITEM_CODE")).toString();
        // An empty second detail would let the inner loop pass without comparing a single code.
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
