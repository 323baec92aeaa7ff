// The kit's editors held to the size of their columns, on both databases: the record
// inspector, the grid model with its editor delegate, and the input box of the operator.
#include "TestDb.h"
#include "TypeText.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DialogOperator.h"
#include "platform/ui/RowInspector.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tarn;

namespace {

// Gives each test a person table with one row, already loaded into rows. Its columns cover the
// cases that matter: text of two different sizes, text without a limit, and types that are not
// text.
class ColumnLimits : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A skip in the base SetUp() only returns from that function, so control comes back here.
        // Without this check the statements below would run for a test that is already skipped.
        if (IsSkipped())
            return;
        conn->exec(QStringLiteral("CREATE TABLE person (id INTEGER PRIMARY KEY, name VARCHAR(50), place VARCHAR(12), "
                                  "note TEXT, born TIMESTAMP, port INTEGER)"));
        // The place column stays null, which lets the grid test see that a refused entry has
        // stored nothing.
        conn->exec(QStringLiteral("INSERT INTO person (id, name) VALUES (1, 'a')"));
        rows.load(*conn, QStringLiteral("SELECT * FROM person"));
    }
    // Each character is one QChar but three bytes in UTF-8. Fifty of them take 150 bytes, so a
    // limit counted in bytes would cut the text too early.
    static QString Chinese(int n) { return QString(QStringLiteral("张")).repeated(n); }
    db::DataSet rows;
};

TEST_F(ColumnLimits, InspectorEditorsTakeNoMoreThanTheColumn)
{
    ui::RowInspector inspector;
    // NAME is in capitals while the table and the lookups below use name, so both the column's
    // limit and the editor must be found without regard to case. The last row names a column the
    // table lacks, which must simply stay unlimited.
    inspector.setRows({
        ui::InspectorRow::text(QStringLiteral("NAME"), QStringLiteral("姓名")),
        ui::InspectorRow::pick(QStringLiteral("place"), QStringLiteral("地点")),
        ui::InspectorRow::text(QStringLiteral("note"), QStringLiteral("说明")),
        ui::InspectorRow::text(QStringLiteral("missing"), QStringLiteral("不在表中")),
    });
    inspector.limitTo(conn->columnFacts(), QStringLiteral("person"));
    inspector.bind(&rows, 0);
    auto* name = qobject_cast<QLineEdit*>(inspector.editor(QStringLiteral("name")));
    // A pick row is edited in a combo box, and the limit sits on the line edit inside it.
    auto* place = qobject_cast<QComboBox*>(inspector.editor(QStringLiteral("place")))->lineEdit();
    auto* note = qobject_cast<QLineEdit*>(inspector.editor(QStringLiteral("note")));
    auto* missing = qobject_cast<QLineEdit*>(inspector.editor(QStringLiteral("missing")));
    EXPECT_EQ(name->maxLength(), 50);
    EXPECT_EQ(place->maxLength(), 12);
    // Compared with a fresh QLineEdit, so the test expects Qt's own default and not a number
    // written here.
    EXPECT_EQ(note->maxLength(), QLineEdit().maxLength()); // a column without limit
    EXPECT_EQ(missing->maxLength(), QLineEdit().maxLength());

    name->clear();
    // Typed key by key, because a maximum length acts on input: the 51st character is dropped, and
    // Return then hands the remaining 50 to the data set.
    test::TypeText(name, Chinese(51));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(rows.value(0, QStringLiteral("name")).toString(), Chinese(50));
    // The real column must take what the editor let through, so the row is saved and read back
    // from the database.
    rows.applyUpdates(*conn, QStringLiteral("person"), {QStringLiteral("id")});
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT name FROM person")).toString(), Chinese(50));
}

TEST_F(ColumnLimits, GridCellsTakeNoMoreThanTheColumn)
{
    ui::DataSetModel model;
    model.setDataSet(&rows);
    // Columns 2 and 3 both show place, once as a flag and once as a choice. The same field
    // therefore reports no limit in one and 12 in the other: the kind of column counts as well as
    // the database type.
    model.setColumns({ui::GridColumn::text(QStringLiteral("name"), QStringLiteral("姓名"), true),
                      ui::GridColumn::text(QStringLiteral("note"), QStringLiteral("说明"), true),
                      ui::GridColumn::flag(QStringLiteral("place"), QStringLiteral("标记"), true),
                      // A choice's cell is typed as text: held to its column as a text is.
                      ui::GridColumn::choice(QStringLiteral("place"), QStringLiteral("地点"),
                                             {{QStringLiteral("N"), QStringLiteral("北")}}, true),
                      ui::GridColumn::choice(QStringLiteral("port"), QStringLiteral("口"), {{QStringLiteral("1"), QStringLiteral("一")}}, true)});
    model.limitTo(conn->columnFacts(), QStringLiteral("person"));
    EXPECT_EQ(model.index(0, 0).data(ui::MaxLengthRole).toInt(), 50);
    // Zero means that the cell has no limit.
    EXPECT_EQ(model.index(0, 1).data(ui::MaxLengthRole).toInt(), 0);
    EXPECT_EQ(model.index(0, 2).data(ui::MaxLengthRole).toInt(), 0); // a flag is no text
    EXPECT_EQ(model.index(0, 3).data(ui::MaxLengthRole).toInt(), 12);
    EXPECT_EQ(model.index(0, 4).data(ui::MaxLengthRole).toInt(), 0); // over a number column
    // Refused as typed, not by the save afterwards.
    EXPECT_FALSE(model.setData(model.index(0, 3), QStringLiteral("1234567890123")));
    // The refused entry had 13 characters against a limit of 12. It must leave the field null and
    // not store a shortened text.
    EXPECT_TRUE(rows.value(0, QStringLiteral("place")).isNull());
    EXPECT_TRUE(model.setData(model.index(0, 3), QStringLiteral("N")));

    EXPECT_FALSE(model.setData(model.index(0, 0), Chinese(51)));
    EXPECT_EQ(rows.value(0, QStringLiteral("name")).toString(), QStringLiteral("a"));
    // Exactly 50 characters still fit, one fewer than the entry refused above.
    EXPECT_TRUE(model.setData(model.index(0, 0), Chinese(50)));
    EXPECT_TRUE(model.setData(model.index(0, 1), Chinese(500)));

    QTableView view;
    view.setModel(&model);
    ui::DataSetDelegate delegate;
    view.setItemDelegate(&delegate);
    QStyleOptionViewItem option;
    // Declared after the view, so it is destroyed first. The editor is a child of the viewport,
    // which would otherwise delete it before the unique_ptr does.
    std::unique_ptr<QWidget> editor(delegate.createEditor(view.viewport(), option, model.index(0, 0)));
    auto* edit = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 50);
}

// A choice typed into its cell (a balance side of one character, 借 or 贷): held to its column's
// size as a text is, and typed as the text it shows it stores its value.
TEST_F(ColumnLimits, ChoiceCellsTakeNoMoreThanTheColumnAndTheirTextStoresTheValue)
{
    conn->exec(QStringLiteral("CREATE TABLE side_rows (id INTEGER PRIMARY KEY, side VARCHAR(1))"));
    conn->exec(QStringLiteral("INSERT INTO side_rows (id, side) VALUES (1, 'J')"));
    db::DataSet sides;
    sides.load(*conn, QStringLiteral("SELECT * FROM side_rows"));
    ui::DataSetModel model;
    model.setDataSet(&sides);
    model.setColumns({ui::GridColumn::choice(QStringLiteral("side"), QStringLiteral("余额方向"),
                                             {{QStringLiteral("J"), QStringLiteral("借")}, {QStringLiteral("D"), QStringLiteral("贷")}}, true)});
    model.limitTo(conn->columnFacts(), QStringLiteral("side_rows"));
    const QModelIndex cell = model.index(0, 0);
    EXPECT_EQ(cell.data(ui::MaxLengthRole).toInt(), 1);
    QTableView view;
    view.setModel(&model);
    ui::DataSetDelegate delegate;
    view.setItemDelegate(&delegate);
    std::unique_ptr<QWidget> editor(delegate.createEditor(view.viewport(), QStyleOptionViewItem(), cell));
    auto* edit = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 1);

    // The cases run in order on the same cell, so each starts from what the one before stored. The
    // first is too long and leaves J. After that, typing either the shown text or the value itself
    // stores the value: 贷 and D both give D.
    const struct {
        const char* typed;
        bool taken;
        const char* stored;
    } cases[] = {{"731001", false, "J"}, {"贷", true, "D"}, {"J", true, "J"}, {"借", true, "J"}, {"D", true, "D"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        EXPECT_EQ(model.setData(cell, QString::fromUtf8(k.typed)), k.taken);
        EXPECT_EQ(sides.value(0, QStringLiteral("side")).toString(), QString::fromUtf8(k.stored));
    }
    sides.applyUpdates(*conn, QStringLiteral("side_rows"), {QStringLiteral("id")});
    // D is what the last case left in the cell, so the value reaches the database and not the text
    // shown for it.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT side FROM side_rows")).toString(), QStringLiteral("D"));
}

TEST(ColumnLimitsInput, TheInputBoxTakesNoMoreThanAsked)
{
    int maxLength = -1;
    QString typed;
    // askText() blocks until its box is closed, so the box has to be worked from within. The zero
    // timer set here fires once the dialog's own event loop runs, then types 31 characters and
    // accepts.
    ui::DialogOperator::SetDialogHook([&](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            auto* edit = dialog.findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            maxLength = edit->maxLength();
            test::TypeText(edit, QString(QStringLiteral("张")).repeated(31));
            typed = edit->text();
            static_cast<QInputDialog&>(dialog).accept();
        });
    });
    ui::DialogOperator op;
    const auto answer = op.askText(QStringLiteral("编码"), {}, false, 30);
    // The hook is shared by all operators and refers to local variables of this test, so it must
    // be removed before they go out of scope.
    ui::DialogOperator::SetDialogHook({});
    const QString thirty = QString(QStringLiteral("张")).repeated(30);
    EXPECT_EQ(maxLength, 30);
    EXPECT_EQ(typed, thirty);
    EXPECT_EQ(answer, std::optional<QString>(thirty));
}

} // namespace
