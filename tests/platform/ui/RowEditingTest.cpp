// The kit's row editor on both databases: the inspector writes through the grid's model (the
// grid keeps its current row, selection and scroll position), and the value kinds of cells and
// inspector rows (numbers refused with a message, integers whole, decimals kept).
#include "ScriptedOperator.h"
#include "TestDb.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"

#include <QLineEdit>
#include <QScrollBar>

using namespace tarn;

namespace {

// Every test starts from the same 60 rows, loaded into `rows` and shown by `model`, while `op`
// collects the messages an operator would see. `rows` is declared before `model` because the model
// is given its address: members are destroyed in reverse order, so the data set outlives the
// model.
class RowEditing : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A skip in the base SetUp leaves only that function, so it has to be asked for here
        // before the connection is used.
        if (IsSkipped())
            return;
        conn->exec(QStringLiteral("CREATE TABLE part (id INTEGER PRIMARY KEY, code VARCHAR(10), name VARCHAR(20), "
                                  "qty DOUBLE PRECISION, pieces INTEGER)"));
        // Codes are padded to two digits, P01 to P60. Row index and id differ by one: row 40 holds
        // id 41 and code P41.
        for (int i = 1; i <= 60; ++i)
            conn->exec(QStringLiteral("INSERT INTO part (id, code, name, qty, pieces) VALUES (?, ?, ?, 1.5, 3)"),
                       {i, QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("零件")});
        // The tests rely on this order to find rows by index, and on the column order of the table
        // to find fields: qty is field 3 and pieces field 4.
        rows.load(*conn, QStringLiteral("SELECT * FROM part ORDER BY id"));
        model.setDataSet(&rows);
        model.setColumns({ui::GridColumn::text(QStringLiteral("code"), QStringLiteral("编码"), true),
                          ui::GridColumn::text(QStringLiteral("qty"), QStringLiteral("数量"), true),
                          ui::GridColumn::text(QStringLiteral("pieces"), QStringLiteral("件数"), true)});
        model.limitTo(conn->columnFacts(), QStringLiteral("part"));
    }
    // Reads the data set directly, so a check sees what was written and not what a view displays.
    QVariant stored(int row, const char* field) const { return rows.value(row, QLatin1String(field)); }

    db::DataSet rows;
    ui::DataSetModel model;
    test::ScriptedOperator op;
};

TEST_F(RowEditing, TheInspectorWritesThroughTheModelAndTheGridKeepsItsPlace)
{
    ui::GridView grid;
    grid.resize(400, 200);
    grid.setSourceModel(&model);
    grid.show();
    grid.setCurrentSourceRow(40);
    const int scrolled = grid.verticalScrollBar()->value();
    const QModelIndexList selected = grid.selectionModel()->selectedIndexes();
    // At position 0 the later comparison would hold even if the grid had jumped back to the top.
    ASSERT_GT(scrolled, 0);
    // A model reset makes a view drop its current row and selection, so edits must get by without
    // one.
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });

    ui::RowInspector first, second;
    // Both inspectors are bound to the same row but only the first is edited; the second shows
    // that a change reaches the others through the shared model.
    for (ui::RowInspector* inspector : {&first, &second}) {
        inspector->setRows({ui::InspectorRow::text(QStringLiteral("code"), QStringLiteral("编码")),
                            ui::InspectorRow::text(QStringLiteral("name"), QStringLiteral("名称"))});
        inspector->setModel(&model);
        inspector->bind(&rows, 40);
    }
    // Two successive edits of one row: both in the row, the grid's cursor and view where they were.
    ASSERT_TRUE(first.setFieldText(QStringLiteral("code"), QStringLiteral("X41")));
    ASSERT_TRUE(first.setFieldText(QStringLiteral("name"), QStringLiteral("新名")));
    EXPECT_EQ(stored(40, "code").toString(), QStringLiteral("X41"));
    EXPECT_EQ(stored(40, "name").toString(), QStringLiteral("新名"));
    EXPECT_EQ(model.index(40, 0).data().toString(), QStringLiteral("X41")) << "the grid shows the row again";
    EXPECT_EQ(second.fieldText(QStringLiteral("code")), QStringLiteral("X41")) << "every inspector shows the row";
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(grid.currentSourceRow(), 40);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes(), selected);
    EXPECT_EQ(grid.verticalScrollBar()->value(), scrolled);

    // The owner changed the row itself (a rule): one row is shown again, nothing reset.
    rows.setValue(40, QStringLiteral("code"), QStringLiteral("Y41"));
    // The value above went into the data set past the model, so the model has to be told which row
    // to show again.
    model.refreshRow(40);
    EXPECT_EQ(first.fieldText(QStringLiteral("code")), QStringLiteral("Y41"));
    EXPECT_EQ(grid.currentSourceRow(), 40);

    // Cancel restores both edits.
    rows.cancelUpdates();
    // Nothing was applied to the database so far, so the code goes back past Y41 and X41 to the
    // loaded P41.
    model.refreshRow(40);
    EXPECT_EQ(first.fieldText(QStringLiteral("code")), QStringLiteral("P41"));
    EXPECT_EQ(first.fieldText(QStringLiteral("name")), QStringLiteral("零件"));
    EXPECT_EQ(grid.currentSourceRow(), 40);
    EXPECT_EQ(resets, 0);
}

TEST_F(RowEditing, NumberCellsTakeNumbersOfTheirColumnsKind)
{
    ui::GridView grid;
    grid.setSourceModel(&model);
    // The cases below call the model directly; its refusals reach `op` through the messenger of
    // the grid attached to it.
    grid.setMessenger({&op, {}});
    const QModelIndex qty = model.index(0, 1), pieces = model.index(0, 2);
    EXPECT_EQ(qty.data(ui::NumberKindRole).toInt(), int(ui::NumberKind::Decimal));
    EXPECT_EQ(pieces.data(ui::NumberKindRole).toInt(), int(ui::NumberKind::Integer));

    // `expected` is the value stored after the case. A refused text expects what the case before
    // it left, such as 2.7 after "abc", so the order of the cases matters.
    struct Case {
        const char* what;
        QModelIndex cell;
        QString typed;
        bool taken;
        QVariant expected;
    };
    const Case cases[] = {
        {"a decimal keeps its decimals", qty, QStringLiteral("2.7"), true, 2.7},
        {"no number in a decimal column", qty, QStringLiteral("abc"), false, 2.7},
        {"a whole number in an integer column", pieces, QStringLiteral("4"), true, 4},
        {"a fraction in an integer column", pieces, QStringLiteral("2.7"), false, 4},
        {"no number in an integer column", pieces, QStringLiteral("abc"), false, 4},
        {"a blank is no value", qty, QStringLiteral(" "), true, QVariant()},
    };
    for (const Case& c : cases) {
        op.clear();
        EXPECT_EQ(model.setData(c.cell, c.typed), c.taken) << c.what;
        // Model columns are not data set fields: column 1 is qty, field 3, and column 2 is pieces,
        // field 4.
        const QVariant now = rows.value(0, c.cell.column() == 1 ? 3 : 4);
        EXPECT_EQ(now.isNull(), c.expected.isNull()) << c.what;
        // A null converts to 0.0, so only the null check above can tell a blank from a zero.
        if (!c.expected.isNull()) {
            EXPECT_DOUBLE_EQ(now.toDouble(), c.expected.toDouble()) << c.what;
        }
        EXPECT_EQ(op.texts().size(), c.taken ? 0 : 1) << c.what << ": a refusal is said";
    }
    op.clear();
    model.setData(pieces, QStringLiteral("abc"));
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("件数：请输入数字。")});

    // The delegate edits the number with all its decimals and hands the typed text over.
    ui::DataSetDelegate delegate;
    QStyleOptionViewItem option;
    // The blank case left this cell null. Three decimals show any rounding to two, which would
    // give 0.00.
    ASSERT_TRUE(model.setData(qty, QStringLiteral("0.001")));
    // The editor also has the viewport as parent. Declared after the grid, it is deleted first and
    // leaves its parent's children, so it is not deleted twice.
    std::unique_ptr<QWidget> editor(delegate.createEditor(grid.viewport(), option, qty));
    auto* edit = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_TRUE(edit);
    delegate.setEditorData(edit, qty);
    EXPECT_EQ(edit->text(), QStringLiteral("0.001"));
    edit->setText(QStringLiteral("x1"));
    op.clear();
    // setModelData returns nothing, so the refusal shows only in the kept value and the single
    // message.
    delegate.setModelData(edit, &model, qty);
    EXPECT_DOUBLE_EQ(rows.value(0, 3).toDouble(), 0.001);
    EXPECT_EQ(op.texts().size(), 1);

    // The row is matched by its id, and the value is read back from the table to prove that the
    // decimals survive the write.
    rows.applyUpdates(*conn, QStringLiteral("part"), {QStringLiteral("id")});
    EXPECT_DOUBLE_EQ(conn->scalar(QStringLiteral("SELECT qty FROM part WHERE id = 1")).toDouble(), 0.001);
}

TEST_F(RowEditing, NumberRowsOfTheInspectorRefuseTextWithAMessage)
{
    ui::RowInspector inspector;
    inspector.setRows({ui::InspectorRow::text(QStringLiteral("qty"), QStringLiteral("数量")),
                       ui::InspectorRow::text(QStringLiteral("pieces"), QStringLiteral("件数"))});
    inspector.limitTo(conn->columnFacts(), QStringLiteral("part"));
    inspector.setMessenger({&op, {}});
    inspector.setModel(&model);
    inspector.bind(&rows, 0);

    EXPECT_FALSE(inspector.setFieldText(QStringLiteral("qty"), QStringLiteral("abc")));
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("数量：请输入数字。")});
    EXPECT_EQ(inspector.fieldText(QStringLiteral("qty")), QStringLiteral("1.5")) << "the old value is shown again";
    EXPECT_DOUBLE_EQ(stored(0, "qty").toDouble(), 1.5);

    EXPECT_FALSE(inspector.setFieldText(QStringLiteral("pieces"), QStringLiteral("2.7")));
    // Messages pile up here because `op` is not cleared, so this is the second. A fraction is told
    // apart from text that is no number: it asks for a whole number.
    EXPECT_EQ(op.texts().value(1), QStringLiteral("件数：请输入整数。"));
    EXPECT_EQ(stored(0, "pieces").toInt(), 3);

    EXPECT_TRUE(inspector.setFieldText(QStringLiteral("qty"), QStringLiteral("2.7")));
    EXPECT_DOUBLE_EQ(stored(0, "qty").toDouble(), 2.7);
    EXPECT_TRUE(inspector.setFieldText(QStringLiteral("pieces"), QStringLiteral("12")));
    EXPECT_EQ(stored(0, "pieces").toInt(), 12);
    // Still the two refusals: accepted numbers add no message.
    EXPECT_EQ(op.texts().size(), 2);
}

} // namespace
