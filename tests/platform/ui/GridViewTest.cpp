// The grid view over rows held in memory: opening widths, layouts kept per operator, sort by
// a title, totals, formats, copy, find, read-only and frozen columns.
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridSettings.h"
#include "platform/ui/GridView.h"
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarn;
using ui::ColumnFormat;
using ui::GridColumn;
using ui::GridView;

namespace {

// Rows of a small price list: code, name, quantity, date and a flag.
class GridViewTest : public ::testing::Test {
protected:
    // Builds fresh rows for each test, then hands them to the model. The model refers to this data
    // set and does not copy it, so a test that changes the rows directly has to call
    // model.reload() before the grid follows.
    void SetUp() override
    {
        rows.setColumns({QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("QTY"), QStringLiteral("MADE"),
                         QStringLiteral("OK")});
        // The values are picked so that orders differ. As text A10 comes before A9 and 1234.5
        // before 9, and by date the last row comes first. A sort on the wrong column or on the
        // shown text would be noticed.
        const struct { const char* code; const char* name; double qty; const char* made; const char* ok; } data[] = {
            {"A9", "螺栓", 9, "2024-03-05 08:30:00", "Y"},
            {"A10", "销售订单录入与审核模块", 10, "2024-03-06 17:45:10", "N"},
            {"B1", "垫圈", 1234.5, "2023-12-31 23:59:59", "Y"},
        };
        for (const auto& d : data) {
            const int r = rows.appendRow();
            rows.setValue(r, QStringLiteral("CODE"), QString::fromUtf8(d.code));
            rows.setValue(r, QStringLiteral("NAME"), QString::fromUtf8(d.name));
            rows.setValue(r, QStringLiteral("QTY"), d.qty);
            // The time is stored as text, unlike the quantity, which is a number. The date columns
            // and formats are thus tested on text they have to parse.
            rows.setValue(r, QStringLiteral("MADE"), QString::fromUtf8(d.made));
            rows.setValue(r, QStringLiteral("OK"), QString::fromUtf8(d.ok));
        }
        // The tests address columns by their position here: 0 CODE, 1 NAME, 2 QTY, 3 MADE, 4 OK. A
        // column inserted in between shifts the numbers in all of them.
        model.setColumns({GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编号")),
                          GridColumn::text(QStringLiteral("NAME"), QStringLiteral("模块名称"), true),
                          GridColumn::text(QStringLiteral("QTY"), QStringLiteral("数量"), true),
                          GridColumn::dateTime(QStringLiteral("MADE"), QStringLiteral("时间")),
                          GridColumn::flag(QStringLiteral("OK"), QStringLiteral("有效"), true)});
        model.setDataSet(&rows);
    }

    // Reads through the grid's own model, so the texts come in the sorted order and with the
    // column formats of that grid, not as they lie in the data set. The column is the logical one,
    // whatever place it was moved to.
    QStringList Column(const GridView& grid, int column) const
    {
        QStringList texts;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            texts << grid.model()->index(r, column).data().toString();
        return texts;
    }

    db::DataSet rows;
    ui::DataSetModel model;
};

void ClickTitle(GridView& grid, int column)
{
    QHeaderView* h = grid.horizontalHeader();
    // Aims at the middle of the section, away from its edges, where a press would start a resize.
    // A third of the way down keeps to the upper part of the header. The position is looked up by
    // logical column, so moved sections are hit as well.
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 3);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

TEST_F(GridViewTest, ColumnsOpenWideEnoughForTitleAndContents)
{
    GridView grid;
    grid.setSourceModel(&model);
    grid.show();
    const QFontMetrics header(grid.horizontalHeader()->font());
    const QFontMetrics cells(grid.font());
    // Stops before column 4, the flag, which shows a check box instead of its text.
    for (int c = 0; c < 4; ++c) {
        const QString title = model.headerData(c, Qt::Horizontal).toString();
        // Strictly greater, because a width equal to the text would leave no room for the cell's
        // margins.
        EXPECT_GT(grid.columnWidth(c), header.horizontalAdvance(title)) << title.toStdString();
        for (int r = 0; r < 3; ++r)
            EXPECT_GT(grid.columnWidth(c), cells.horizontalAdvance(model.displayText(r, c)))
                << model.displayText(r, c).toStdString();
    }
    // A measured width is bounded, so one long text does not push every other column away.
    const int r = rows.appendRow();
    // Forty times five characters make a text of 200, far wider than the bound.
    rows.setValue(r, QStringLiteral("NAME"), QString(QStringLiteral("很长的说明")).repeated(40));
    model.reload();
    // The width must land exactly on the bound: the text wants more, and fitColumns gives no more
    // than MaxFitWidth.
    grid.fitColumns();
    EXPECT_EQ(grid.columnWidth(1), GridView::MaxFitWidth);
}

// Another list in the same grid (another department, another operator) widens the columns
// for its longer texts and never narrows them, until the operator sizes a column.
TEST_F(GridViewTest, ANewListWidensTheColumnsUntilTheOperatorSizesOne)
{
    GridView grid;
    grid.setSourceModel(&model);
    grid.show();
    // The width fitted to the short code A9, kept to show that the longer text really widened the
    // column.
    const int opened = grid.columnWidth(0);
    const QString longCode = QStringLiteral("CK6150，2019年购入的车床");
    rows.setValue(0, QStringLiteral("CODE"), longCode);
    model.reload();
    const int widened = grid.columnWidth(0);
    EXPECT_GT(widened, QFontMetrics(grid.font()).horizontalAdvance(longCode));
    EXPECT_GT(widened, opened);
    // The longest text is gone again, yet the width has to stay, so columns do not jump from one
    // list to the next.
    rows.setValue(0, QStringLiteral("CODE"), QStringLiteral("A"));
    model.reload();
    EXPECT_EQ(grid.columnWidth(0), widened);

    // Resizing the section through the header stands for the operator dragging it. From then on
    // even a text twice as long leaves the column at 40.
    grid.horizontalHeader()->resizeSection(0, 40);
    rows.setValue(0, QStringLiteral("CODE"), QString(longCode + longCode));
    model.reload();
    EXPECT_EQ(grid.columnWidth(0), 40);
}

TEST_F(GridViewTest, ClickOnATitleSortsByTheStoredValueAndAgainTheOtherWay)
{
    GridView grid;
    grid.setSourceModel(&model);
    grid.show();
    ClickTitle(grid, 2);
    // Sorted as text, the order would be A10, B1, A9, since "10" and "1234.5" come before "9".
    EXPECT_EQ(Column(grid, 0), (QStringList{"A9", "A10", "B1"})) << "9 < 10 < 1234.5 as numbers";
    ClickTitle(grid, 2);
    EXPECT_EQ(Column(grid, 0), (QStringList{"B1", "A10", "A9"}));
    // A title not clicked before starts upwards again, although the last sort ran downwards. B1 is
    // first with a date in 2023.
    ClickTitle(grid, 3);
    EXPECT_EQ(Column(grid, 0), (QStringList{"B1", "A9", "A10"}));
    // Rows of the grid and of the data set.
    EXPECT_EQ(grid.sourceRow(0), 2);
    // The grid now shows B1, A9, A10. Data row 0, which is A9, is therefore in view row 1.
    EXPECT_EQ(grid.viewRow(0), 1);
    // Data row 1 is A10, shown last, so the grid's current index must be in view row 2 while the
    // source row still reads 1.
    grid.setCurrentSourceRow(1);
    EXPECT_EQ(grid.currentSourceRow(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 2);
}

TEST_F(GridViewTest, LayoutComesBackForTheSameOperatorAndAnotherGetsHisOwn)
{
    QTemporaryDir dir;
    // The grids of this test share one file. Form, grid and operator together make up the key, so
    // two operators with the same grid do not meet.
    ui::IniFormSettings settings(dir.filePath(QStringLiteral("Brisken.INI")));
    int measured = 0;
    {
        GridView grid;
        grid.setSourceModel(&model);
        grid.setLayoutStore(&settings, QStringLiteral("frmTest"), QStringLiteral("Grid1"), QStringLiteral("张三"));
        grid.show();
        // The fitted width before any change, kept to compare with what the second operator gets.
        measured = grid.columnWidth(1);
        grid.setColumnWidth(1, 333);
        // moveSection takes places on the screen, not logical columns. Nothing has moved yet, so
        // place 3 is still logical column 3.
        grid.horizontalHeader()->moveSection(3, 0);   // 时间 first
        grid.setColumnHidden(4, true);
        ClickTitle(grid, 2);
        ClickTitle(grid, 2);                          // 数量, largest first
    }   // closing the form saves the layout
    EXPECT_FALSE(settings.readFormSetting(ui::GridLayoutKey("frmTest", "Grid1", "张三")).isEmpty());

    GridView again;
    // The same order of calls as for the first grid: model, store, show. The layout has to come
    // back from these alone, as restoreLayout is not called here.
    again.setSourceModel(&model);
    again.setLayoutStore(&settings, QStringLiteral("frmTest"), QStringLiteral("Grid1"), QStringLiteral("张三"));
    again.show();
    EXPECT_EQ(again.columnWidth(1), 333);
    // Logical column 3 is now in the first place. The model's own column order has not changed, so
    // the checks still use the old numbers.
    EXPECT_EQ(again.horizontalHeader()->logicalIndex(0), 3);
    EXPECT_TRUE(again.isColumnHidden(4));
    EXPECT_EQ(again.horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(Column(again, 0), (QStringList{"B1", "A10", "A9"})) << "the rows come sorted as left";

    GridView other;
    other.setSourceModel(&model);
    other.setLayoutStore(&settings, QStringLiteral("frmTest"), QStringLiteral("Grid1"), QStringLiteral("李四"));
    other.show();
    // Nothing is stored under this operator's key, so width, order, visibility and sorting must be
    // those of a new grid.
    EXPECT_EQ(other.columnWidth(1), measured);
    EXPECT_EQ(other.horizontalHeader()->logicalIndex(0), 0);
    EXPECT_FALSE(other.isColumnHidden(4));
    EXPECT_EQ(Column(other, 0), (QStringList{"A9", "A10", "B1"}));

    // A layout saved for other columns (the form changed since) is not applied.
    model.setColumns({GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编号")),
                      GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称"))});
    // The saved layout describes five columns and the model now has two. Applied by position, it
    // would give the new second column a width meant for something else.
    GridView changed;
    changed.setSourceModel(&model);
    changed.setLayoutStore(&settings, QStringLiteral("frmTest"), QStringLiteral("Grid1"), QStringLiteral("张三"));
    // Called directly, since its result tells a refused layout from one that was applied.
    EXPECT_FALSE(changed.restoreLayout());
    EXPECT_NE(changed.columnWidth(1), 333);
}

TEST_F(GridViewTest, TotalsRowSumsChosenColumnsAndFollowsEdits)
{
    GridView grid;
    grid.setSourceModel(&model);
    grid.setColumnFormat(2, ColumnFormat::number(2));
    grid.show();
    const int plainHeight = grid.horizontalHeader()->height();
    grid.setTotalColumns({2});
    // Lets pending events run before the height of the header is measured.
    QApplication::processEvents();
    EXPECT_GT(grid.horizontalHeader()->height(), plainHeight) << "the totals row sits under the titles";
    // 9 + 10 + 1234.5 = 1253.5. The sum itself is a plain number; the text below it takes the
    // column's format with two decimals and a thousands separator.
    EXPECT_DOUBLE_EQ(grid.total(2), 1253.5);
    EXPECT_EQ(grid.totalText(2), QStringLiteral("1,253.50"));

    // The edit goes through the grid's model, so the total follows without a reload: 100.25 + 10 +
    // 1234.5 = 1344.75. Nothing is sorted, so view row 0 is the row that held 9.
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(0, 2), 100.25));
    EXPECT_EQ(grid.totalText(2), QStringLiteral("1,344.75"));
    // This changes the data set behind the model's back, so the reload is needed. What stays is
    // 100.25 + 10 = 110.25.
    rows.deleteRow(2);
    model.reload();
    EXPECT_EQ(grid.totalText(2), QStringLiteral("110.25"));
}

TEST_F(GridViewTest, FormatsPerColumnShowInTheGridAndInWhatIsCopied)
{
    GridView grid;
    grid.setSourceModel(&model);
    // The second argument turns the thousands separator off: 1234.500 here, where the default form
    // would give 1,234.500.
    grid.setColumnFormat(2, ColumnFormat::number(3, false));
    grid.setColumnFormat(3, ColumnFormat::date(QStringLiteral("yyyy年M月d日")));
    grid.show();
    EXPECT_EQ(Column(grid, 2), (QStringList{"9.000", "10.000", "1234.500"}));
    EXPECT_EQ(Column(grid, 3), (QStringList{"2024年3月5日", "2024年3月6日", "2023年12月31日"}));
    EXPECT_EQ(grid.model()->index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(grid.model()->index(0, 2).data(Qt::EditRole).toDouble(), 9.0) << "the stored value is untouched";

    // The edge cases of a format: -0.4 without decimals shows 0 and not -0, text that reads as a
    // number is formatted like one, other text passes through as it is, and a null value gives an
    // empty text.
    const struct { ColumnFormat format; QVariant value; const char* text; } cases[] = {
        {ColumnFormat::number(2), 1234567.891, "1,234,567.89"},
        {ColumnFormat::number(0), -0.4, "0"},
        {ColumnFormat::number(2), QStringLiteral("12.5"), "12.50"},
        {ColumnFormat::number(2), QStringLiteral("n/a"), "n/a"},
        {ColumnFormat::number(2), QVariant(), ""},
        {ColumnFormat::dateTime(QStringLiteral("MM-dd HH:mm")), QStringLiteral("2024-03-05 08:30:00"), "03-05 08:30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.format.format(c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST_F(GridViewTest, CopyGivesTheSelectedCellsAsTheGridShowsThem)
{
    GridView grid;
    grid.setSourceModel(&model);
    grid.setColumnFormat(2, ColumnFormat::number(1));
    // The places on the screen are now QTY, CODE, NAME, MADE, OK, while the indexes below still
    // use the logical columns.
    grid.horizontalHeader()->moveSection(2, 0);   // 数量 shown first
    grid.show();
    QItemSelectionModel* sel = grid.selectionModel();
    const QAbstractItemModel* m = grid.model();
    sel->select(QItemSelection(m->index(0, 0), m->index(1, 0)), QItemSelectionModel::Select);
    sel->select(m->index(0, 2), QItemSelectionModel::Select);
    sel->select(m->index(1, 4), QItemSelectionModel::Select);
    // Four cells are chosen in three columns, so NAME and MADE drop out altogether. The first row
    // has no OK cell chosen and ends in a tab; the second has no QTY and begins with one.
    EXPECT_EQ(grid.selectionText(), QStringLiteral("9.0\tA9\t\n\tA10\tN"))
        << "columns in the order shown; cells not chosen stay empty; a check box as its value";
    grid.copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), grid.selectionText());

    sel->clearSelection();
    // Setting the current index selects the cell too, hence the second clearSelection, which drops
    // the selection but keeps the current cell.
    grid.setCurrentIndex(m->index(2, 1));
    sel->clearSelection();
    EXPECT_EQ(grid.selectionText(), QStringLiteral("垫圈")) << "nothing selected: the current cell";
}

TEST_F(GridViewTest, FindMovesToTheNextRowWithTheTextAndWrapsOnce)
{
    GridView grid;
    grid.setSourceModel(&model);
    grid.show();
    // A small "a1" finds A10: case does not matter and part of the text is enough. A9 in the row
    // before it does not match.
    EXPECT_TRUE(grid.find(QStringLiteral("a1")));
    EXPECT_EQ(grid.currentSourceRow(), 1);
    EXPECT_EQ(grid.currentIndex().column(), 0);
    // The text stands in the name column, so the search has to go through the columns of a row and
    // leave the current cell on the one that matched.
    EXPECT_TRUE(grid.find(QStringLiteral("垫")));
    EXPECT_EQ(grid.currentSourceRow(), 2);
    EXPECT_EQ(grid.currentIndex().column(), 1);
    // The current row is the last one, so the search must go on from the top, where A9 matches
    // first.
    EXPECT_TRUE(grid.find(QStringLiteral("A")));
    EXPECT_EQ(grid.currentSourceRow(), 0) << "from the top again";
    // Repeats the last text, "A", from the row after the current one and arrives at A10.
    EXPECT_TRUE(grid.findNext());
    EXPECT_EQ(grid.currentSourceRow(), 1);
    EXPECT_FALSE(grid.find(QStringLiteral("没有")));
    EXPECT_EQ(grid.currentSourceRow(), 1) << "not found: the current row stays";
    // B1's name still holds the text, but in a column the operator cannot see.
    grid.setColumnHidden(1, true);
    EXPECT_FALSE(grid.find(QStringLiteral("垫"))) << "hidden columns are not searched";
    // Searches with column 3 given, where the date of B1 is the one text with 2023 in it.
    EXPECT_TRUE(grid.find(QStringLiteral("2023"), 3));
}

TEST_F(GridViewTest, ReadOnlyGridEditsNothing)
{
    GridView grid;
    grid.setSourceModel(&model);
    grid.show();
    const QModelIndex name = grid.model()->index(0, 1);
    // Checked before the switch. Otherwise the check after it would pass just as well for a column
    // that could not be edited to begin with.
    EXPECT_TRUE(grid.model()->flags(name) & Qt::ItemIsEditable);
    grid.setReadOnly(true);
    EXPECT_FALSE(grid.model()->flags(name) & Qt::ItemIsEditable);
    // A check box is toggled without an editor, so its flag has to be taken away separately from
    // the editable one.
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 4)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(grid.model()->setData(name, QStringLiteral("x")));
    grid.setCurrentIndex(name);
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    // A text editor would be a line edit inside the viewport. Finding none shows that F2 was not
    // taken as the start of an edit.
    EXPECT_EQ(grid.viewport()->findChild<QLineEdit*>(), nullptr) << "no editor opens";
    EXPECT_EQ(rows.value(0, QStringLiteral("NAME")).toString(), QStringLiteral("螺栓"));

    int activated = -1;
    // The signal carries the row of the data set. The start value -1 is no valid row, so a signal
    // that did not come cannot pass for row 0.
    QObject::connect(&grid, &GridView::sourceRowActivated, [&](int r) { activated = r; });
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(activated, 0) << "Enter on a row that cannot be edited opens it";
}

TEST_F(GridViewTest, FrozenColumnsStayWhileTheOthersScroll)
{
    GridView grid;
    grid.setSourceModel(&model);
    grid.setTotalColumns({2});
    // Narrower than the five columns together, so there is something to scroll. The totals set
    // before make the header taller, and the overlay's header has to match that height further
    // down.
    grid.resize(260, 200);
    grid.setFrozenColumns(1);
    grid.show();
    QApplication::processEvents();
    QTableView* frozen = grid.frozenView();
    ASSERT_NE(frozen, nullptr);
    EXPECT_FALSE(frozen->isColumnHidden(0));
    // The overlay is a table of its own over the same columns. It hides those that are not frozen
    // and is as wide as the frozen one.
    for (int c = 1; c < 5; ++c)
        EXPECT_TRUE(frozen->isColumnHidden(c));
    EXPECT_EQ(frozen->width(), grid.columnWidth(0));
    EXPECT_EQ(frozen->horizontalHeader()->height(), grid.horizontalHeader()->height());

    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_GT(grid.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(frozen->isVisible());
    // The overlay stays right behind the row header and the frame, even with the grid scrolled to
    // its end.
    EXPECT_EQ(frozen->geometry().left(), grid.verticalHeader()->width() + grid.frameWidth());

    // Moving another column to the front freezes that one; widths follow either way.
    grid.horizontalHeader()->moveSection(grid.horizontalHeader()->visualIndex(2), 0);
    // Freezing goes by the place on the screen, not by the logical column: QTY is first now, so it
    // is shown in the overlay and CODE is hidden there.
    EXPECT_FALSE(frozen->isColumnHidden(2));
    EXPECT_TRUE(frozen->isColumnHidden(0));
    // A width set on the grid has to reach the overlay's column and the overlay itself, or the two
    // would no longer cover each other.
    grid.setColumnWidth(2, 90);
    EXPECT_EQ(frozen->columnWidth(2), 90);
    EXPECT_EQ(frozen->width(), 90);
    // Typed in, a frozen cell would open an editor of the overlay, outside the grid's guards.
    grid.setReadOnly(false);
    // Allowing edits on the grid must not hand the same triggers to the overlay.
    EXPECT_EQ(frozen->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Zero takes the overlay away, so the frozen pointer from above must not be used after this.
    grid.setFrozenColumns(0);
    EXPECT_EQ(grid.frozenView(), nullptr);
}

// A form's rows may go before its grid does (a member before the form's widgets): the grid then
// shows nothing instead of reading rows that are gone. Rows replaced by assignment are the same
// rows still.
TEST_F(GridViewTest, AGridWhoseRowsWentShowsNothingAndReplacedRowsStayShown)
{
    GridView grid;
    grid.setSourceModel(&model);
    db::DataSet replacement;
    replacement.setColumns(rows.columns());
    replacement.appendRow();
    // Move assignment changes the contents of rows, not its address, so the model's pointer still
    // holds. The reload tells the grid that three rows have become one.
    rows = std::move(replacement);
    model.reload();
    EXPECT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(model.dataSet(), &rows);

    // A copy on the heap, so that it can be destroyed while the model still points to it.
    auto own = std::make_unique<db::DataSet>(rows);
    model.setDataSet(own.get());
    EXPECT_EQ(grid.model()->rowCount(), 1);
    // The model is not told by the test. It has to notice by itself and drop its pointer, or the
    // calls below would read freed memory.
    own.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.dataSet(), nullptr);
    // The titles come from the model's columns, not from the data set, so the grid keeps its
    // header when the rows are gone.
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal).toString().isEmpty());
}

} // namespace
