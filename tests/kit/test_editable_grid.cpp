// The editable grid of a page: edits held until saved, written in one transaction; a failed
// write says why, writes nothing and keeps the edits; read-only without the edit right.
#include "KitFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"

using namespace tarn;

namespace {

// Writes the lines' comments, refusing one line as a failing database would.
class CommentEdits : public ui::TableListEdits {
public:
    // The base class gets the table to write to and the key column that picks the row.
    CommentEdits() : ui::TableListEdits(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id")) {}
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override
    {
        // Thrown before the base call, so the refused line never reaches the database. Lines are
        // numbered from 1, so the default 0 refuses none of them.
        if (key.toInt() == failOn)
            throw db::DbError(QStringLiteral("locked"));
        ui::TableListEdits::writeValue(conn, key, field, value);
    }
    int failOn = 0;
};

class EditableGridTest : public test::KitEditing {
protected:
    void SetUp() override
    {
        KitEditing::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this return the
        // inserts would still run.
        if (IsSkipped())
            return;
        // Gives keys 1 to 3 with codes M-1 to M-3, each with the comment 'old' that the tests
        // compare against.
        for (int l = 1; l <= 3; ++l)
            c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, COMMENT) "
                                    "VALUES (?, 1, ?, 'old')"),
                     {l, QStringLiteral("M-%1").arg(l)});
    }
    std::unique_ptr<ui::EditableGrid> make()
    {
        auto grid = std::make_unique<ui::EditableGrid>(FormContextOf(*dm), QStringLiteral("gridLines"));
        grid->setColumns({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料")),
                          ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
        // The grid is handed the address of the fixture's member, so a test can still change
        // failOn after make() has returned.
        grid->setEdits(&edits);
        grid->setEditable(QStringLiteral("COMMENT"));
        // A failed query is reported here, but the grid is returned all the same and the test runs
        // on.
        EXPECT_TRUE(grid->setQuery(QStringLiteral("SELECT id, ITEM_CODE, COMMENT FROM inv_material_transactions_Detail"), {},
                                   QStringLiteral("id")));
        return grid;
    }
    // Finds the row by key, not by position, and goes straight to the model without opening an
    // editor. The result is false when the model refuses the value.
    static bool edit(ui::EditableGrid& grid, int key, const QString& text)
    {
        ui::ListRowsModel* rows = grid.rows();
        return rows->setData(rows->index(rows->rowOfKey(key), rows->columnOf(QStringLiteral("COMMENT"))), text, Qt::EditRole);
    }
    // Reads the table itself in key order, past the grid, so edits still held do not show up here.
    QStringList stored()
    {
        QStringList out;
        for (int l = 1; l <= 3; ++l)
            out << c().scalar(QStringLiteral("SELECT COMMENT FROM inv_material_transactions_Detail WHERE id = ?"), {l}).toString();
        return out;
    }
    CommentEdits edits;
};

TEST_F(EditableGridTest, EditsAreHeldThenWrittenTogether)
{
    TARN_REQUIRE_DB();
    auto grid = make();
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_FALSE(grid->grid()->isReadOnly());
    EXPECT_TRUE(edit(*grid, 1, QStringLiteral("new 1")));
    EXPECT_TRUE(edit(*grid, 3, QStringLiteral("new 3")));
    EXPECT_TRUE(grid->hasHeldEdits());
    EXPECT_EQ(stored(), QStringList({"old", "old", "old"}));
    EXPECT_TRUE(grid->save());
    EXPECT_FALSE(grid->hasHeldEdits());
    EXPECT_EQ(stored(), QStringList({"new 1", "old", "new 3"}));
    EXPECT_EQ(grid->value(grid->rows()->rowOfKey(3), QStringLiteral("COMMENT")).toString(), QStringLiteral("new 3"));
    EXPECT_EQ(grid->keys(), QVariantList({1, 2, 3}));
    grid->clear();
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(EditableGridTest, AFailedWriteSaysWhyWritesNothingAndKeepsTheEdits)
{
    TARN_REQUIRE_DB();
    auto grid = make();
    edits.failOn = 2;
    edit(*grid, 1, QStringLiteral("new 1"));
    edit(*grid, 2, QStringLiteral("new 2"));
    // Drops earlier messages, so the text checked below can only come from the save.
    op.clear();
    EXPECT_FALSE(grid->save());
    EXPECT_EQ(stored(), QStringList({"old", "old", "old"}));
    EXPECT_TRUE(grid->hasHeldEdits());
    EXPECT_TRUE(op.lastText().contains(QStringLiteral("locked")));
    EXPECT_EQ(grid->rows()->data(grid->rows()->index(grid->rows()->rowOfKey(2), grid->rows()->columnOf(QStringLiteral("COMMENT"))))
                  .toString(),
              QStringLiteral("new 2"));
    // The same grid saves again with nothing retyped, which shows that both edits were still held.
    edits.failOn = 0;
    EXPECT_TRUE(grid->save());
    EXPECT_EQ(stored(), QStringList({"new 1", "new 2", "old"}));
}

TEST_F(EditableGridTest, ReadOnlyWithoutTheEditRight)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanEdit(false);
    auto grid = make();
    EXPECT_TRUE(grid->grid()->isReadOnly());
    // A read-only view alone would not stop this edit, as it bypasses the view; the model has to
    // refuse it as well.
    EXPECT_FALSE(edit(*grid, 1, QStringLiteral("x")));
    EXPECT_EQ(stored(), QStringList({"old", "old", "old"}));
}

} // namespace
