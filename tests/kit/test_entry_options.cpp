// What an entry form asks of the kit beyond the bases: texts of its own in a grid's totals row,
// row and column colours, editable columns switched read-only while the form runs, the cell
// left and entered, lookup rows in the inspector, a document form that may close only once
// it says so, column groups named above the titles and the tooltips of titles.
#include "ExampleForms.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridCellWatch.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

using namespace tarn;

namespace {

// Three lines in memory: code, quantity, price.
struct EntryGrid {
    db::DataSet rows;
    ui::DataSetModel model;
    ui::GridView grid;
    EntryGrid()
    {
        rows.setColumns({QStringLiteral("CODE"), QStringLiteral("QTY"), QStringLiteral("PRICE")});
        for (int i = 0; i < 3; ++i) {
            const int r = rows.appendRow();
            rows.setValue(r, 0, QStringLiteral("P-%1").arg(i + 1));
            rows.setValue(r, 1, double(i + 1));
            rows.setValue(r, 2, 10.0 * (i + 1));
        }
        model.setDataSet(&rows);
        model.setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编码"), true),
                          ui::GridColumn::number(QStringLiteral("QTY"), QStringLiteral("数量"), true),
                          ui::GridColumn::number(QStringLiteral("PRICE"), QStringLiteral("单价"), true)});
        grid.setSourceModel(&model);
        grid.resize(500, 300);
        grid.show();
    }
    QModelIndex cell(int row, int column) const { return grid.model()->index(grid.viewRow(row), column); }
};

class EntryOptions : public test::KitDocuments {};

TEST_F(EntryOptions, TotalsRowTakesTheFormsTextsInPlaceOfSumsAndShowsWithTextsAlone)
{
    EntryGrid g;
    const int plain = g.grid.horizontalHeader()->sizeHint().height();
    g.grid.setTotalTexts({{1, QStringLiteral("总金额")}, {2, QStringLiteral("140.00")}});
    EXPECT_GT(g.grid.horizontalHeader()->sizeHint().height(), plain);   // the row shows
    g.grid.setTotalColumns({1, 2});
    EXPECT_EQ(g.grid.totalTexts().value(2), QStringLiteral("140.00"));
    EXPECT_DOUBLE_EQ(g.grid.total(1), 6.0);   // the sums stay for the columns without text
    g.grid.setTotalColumns({});
    g.grid.setTotalTexts({});
    EXPECT_EQ(g.grid.horizontalHeader()->sizeHint().height(), plain);
}

TEST_F(EntryOptions, RowColourFollowsTheSourceRowThroughASortAndColumnsKeepTheirBackground)
{
    EntryGrid g;
    g.grid.setRowColour([&g](int row) {
        return g.rows.value(row, QStringLiteral("PRICE")).toDouble() > 15 ? QColor(Qt::red) : QColor();
    });
    g.grid.setColumnColour(1, QColor(Qt::yellow));
    g.grid.sortByColumn(2, Qt::DescendingOrder);   // the grid's first row is source row 2
    ASSERT_EQ(g.grid.sourceRow(0), 2);
    const QAbstractItemModel* shown = g.grid.model();
    EXPECT_EQ(shown->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(shown->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_NE(shown->index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));   // price 10
    EXPECT_EQ(g.cell(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(g.cell(0, 2).data(Qt::BackgroundRole).isValid());
}

TEST_F(EntryOptions, CellColourPaintsSingleCellsOverTheRowColourAndFollowsASort)
{
    EntryGrid g;
    g.grid.setRowColour([](int) { return QColor(Qt::blue); });
    // Only the price cell of rows over 15 is red; every other cell keeps the row's colour.
    g.grid.setCellColour([&g](int row, int column) {
        return column == 2 && g.rows.value(row, QStringLiteral("PRICE")).toDouble() > 15 ? QColor(Qt::red) : QColor();
    });
    g.grid.sortByColumn(2, Qt::AscendingOrder);   // the grid's last row is the dearest
    const int last = g.grid.model()->rowCount() - 1;
    const int dearest = g.grid.sourceRow(last);
    ASSERT_GT(g.rows.value(dearest, QStringLiteral("PRICE")).toDouble(), 15);
    const QAbstractItemModel* shown = g.grid.model();
    EXPECT_EQ(shown->index(last, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(shown->index(last, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(shown->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));   // price 10
    g.grid.setCellColour({});
    EXPECT_EQ(shown->index(last, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
}

TEST_F(EntryOptions, AFieldSwitchedReadOnlyTakesNoValueUntilSwitchedBack)
{
    EntryGrid g;
    g.model.setFieldReadOnly(QStringLiteral("price"), true);   // any case
    EXPECT_FALSE(g.model.setData(g.model.index(0, 2), 99.0));
    EXPECT_DOUBLE_EQ(g.rows.value(0, 2).toDouble(), 10.0);
    EXPECT_TRUE(g.model.setData(g.model.index(0, 1), 7.0));     // the others stay editable
    g.model.setFieldReadOnly(QStringLiteral("PRICE"), false);
    EXPECT_TRUE(g.model.setData(g.model.index(0, 2), 99.0));
    // A column that is not editable stays so.
    g.model.setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编码"))});
    g.model.setFieldReadOnly(QStringLiteral("CODE"), false);
    EXPECT_FALSE(g.model.flags(g.model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(EntryOptions, TheCellLeftComesBeforeTheCellEnteredWithTheValueTyped)
{
    EntryGrid g;
    ui::GridCellWatch cells(&g.grid);
    QStringList seen;
    QObject::connect(&cells, &ui::GridCellWatch::cellLeft, [&](int row, const QString& field) {
        seen << QStringLiteral("left %1 %2 %3").arg(row).arg(field, g.rows.value(row, field).toString());
    });
    QObject::connect(&cells, &ui::GridCellWatch::cellEntered,
                     [&](int row, const QString& field) { seen << QStringLiteral("entered %1 %2").arg(row).arg(field); });
    g.grid.setCurrentIndex(g.cell(0, 1));
    g.model.setData(g.model.index(0, 1), 5.0);
    g.grid.setCurrentIndex(g.cell(1, 1));
    g.grid.setCurrentIndex(g.cell(1, 1));   // no move: nothing
    g.model.reload();                         // rows read again: no cell left
    g.grid.setCurrentIndex(g.cell(2, 0));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("entered 0 QTY"), QStringLiteral("left 0 QTY 5"),
                                 QStringLiteral("entered 1 QTY"), QStringLiteral("entered 2 CODE")}));
    EXPECT_EQ(cells.row(), 2);
    EXPECT_EQ(cells.field(), QStringLiteral("CODE"));
}

TEST_F(EntryOptions, ALookupRowWritesTheCodeChosenAndHandsTheWholeRowToTheOwner)
{
    TARN_REQUIRE_DB();
    db::DataSet header;
    header.setColumns({QStringLiteral("UNIT"), QStringLiteral("NOTE")});
    header.appendRow();
    header.setValue(0, 0, QStringLiteral("长度"));
    ui::RowInspector inspector;
    inspector.setRows({ui::InspectorRow::text(QStringLiteral("UNIT"), QStringLiteral("单位类型")),
                       ui::InspectorRow::text(QStringLiteral("NOTE"), QStringLiteral("说明"))});
    inspector.bind(&header, 0);
    auto source = std::make_shared<ui::LookupSource>(c(), QStringLiteral("SELECT ID, NAME AS CODE, NAME FROM BAS_UNIT_TYPE"));
    ui::LookupCombo* combo = inspector.setLookup(QStringLiteral("UNIT"), source);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(inspector.setLookup(QStringLiteral("MISSING"), source), nullptr);
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("长度"));   // the stored code shows
    QList<ui::LookupRow> chosen;
    int edited = 0;
    QObject::connect(&inspector, &ui::RowInspector::lookupChosen,
                     [&](const QString&, const ui::LookupRow& row) { chosen << row; });
    QObject::connect(&inspector, &ui::RowInspector::edited, [&] { ++edited; });
    ASSERT_TRUE(combo->commitText(QStringLiteral("重")));            // a unique start of a code
    EXPECT_EQ(header.value(0, 0).toString(), QStringLiteral("重量"));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).key.toInt(), 2);
    EXPECT_EQ(edited, 1);
    EXPECT_FALSE(combo->commitText(QStringLiteral("不存在")));       // refused: the code stays
    EXPECT_EQ(header.value(0, 0).toString(), QStringLiteral("重量"));
    EXPECT_EQ(inspector.fieldText(QStringLiteral("UNIT")), QStringLiteral("重量"));
    // Other rows for the same field go into the drop-down already shown.
    auto other = std::make_shared<ui::LookupSource>(c(), QStringLiteral("SELECT ID, NAME AS CODE, NAME FROM BAS_UNIT_TYPE WHERE 1 = 0"));
    EXPECT_EQ(inspector.setLookup(QStringLiteral("UNIT"), other), combo);
    EXPECT_EQ(inspector.findChildren<ui::LookupCombo*>().size(), 1);
    EXPECT_EQ(inspector.editor(QStringLiteral("UNIT")), combo->lineEdit());
    // The owner drops the row (an order cancelled): what the editors show is not written.
    header.deleteRow(0);
    EXPECT_FALSE(inspector.commitPending());
}

TEST_F(EntryOptions, ARefusingDocumentFormIgnoresCloseUntilItAllowsIt)
{
    TARN_REQUIRE_DB();
    auto* form = new test::OpenedForm<example::TfrmExampleInDoc>(*dm);
    QPointer<QWidget> alive(form);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setCloseAction(ui::DocumentForm::CloseAction::Refuse);
    form->show();
    EXPECT_FALSE(form->mayClose());
    EXPECT_FALSE(form->close());   // unchanged, yet refused
    ASSERT_TRUE(alive);
    form->allowClose();
    EXPECT_TRUE(form->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

TEST_F(EntryOptions, ColumnGroupsNameTheirRunAboveTheTitlesAndFollowHiddenMovedAndScrolledColumns)
{
    EntryGrid g;   // CODE, QTY, PRICE
    QHeaderView* header = g.grid.horizontalHeader();
    const int plain = header->sizeHint().height();
    g.grid.setColumnGroups({{QStringLiteral("价格"), {1, 2}}});
    EXPECT_GT(header->sizeHint().height(), plain);
    const auto span = [&](int first, int last) {
        const int left = header->sectionViewportPosition(first);
        return QPair<int, int>(left, header->sectionViewportPosition(last) + header->sectionSize(last) - left);
    };
    const auto runOf = [&](int column) {
        const QRect r = g.grid.columnGroupRect(column);
        return QPair<int, int>(r.left(), r.width());
    };
    EXPECT_TRUE(g.grid.columnGroupRect(0).isEmpty());
    EXPECT_EQ(runOf(1), span(1, 2));
    EXPECT_EQ(runOf(2), span(1, 2));
    EXPECT_FALSE(header->grab().isNull());

    // A hidden column leaves its run.
    g.grid.setColumnHidden(2, true);
    EXPECT_EQ(runOf(1), span(1, 1));
    EXPECT_TRUE(g.grid.columnGroupRect(2).isEmpty());
    g.grid.setColumnHidden(2, false);

    // A column of another group moved in between splits the run in two.
    header->moveSection(header->visualIndex(0), 1);   // QTY, CODE, PRICE
    EXPECT_EQ(runOf(1), span(1, 1));
    EXPECT_EQ(runOf(2), span(2, 2));
    header->moveSection(header->visualIndex(0), 0);   // CODE, QTY, PRICE again

    // The band scrolls with the titles.
    for (int c = 0; c < 3; ++c)
        g.grid.setColumnWidth(c, 300);
    QCoreApplication::processEvents();   // the scroll range follows the widths
    ASSERT_GE(g.grid.horizontalScrollBar()->maximum(), 120);
    const int before = runOf(1).first;
    g.grid.horizontalScrollBar()->setValue(120);
    EXPECT_EQ(runOf(1), span(1, 2));
    EXPECT_EQ(runOf(1).first, before - 120);

    g.grid.setColumnGroups({});
    EXPECT_EQ(header->sizeHint().height(), plain);
    EXPECT_TRUE(g.grid.columnGroupRect(1).isEmpty());
}

TEST_F(EntryOptions, AColumnTitlesTooltipStaysWithItsFieldWhenTheColumnsAreSetAgain)
{
    EntryGrid g;
    EXPECT_TRUE(g.model.setHeaderData(1, Qt::Horizontal, QStringLiteral("件数"), Qt::ToolTipRole));
    EXPECT_FALSE(g.model.setHeaderData(1, Qt::Horizontal, QStringLiteral("x"), Qt::DisplayRole));
    EXPECT_EQ(g.model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("件数"));
    EXPECT_EQ(g.model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("数量"));
    g.model.setColumns({ui::GridColumn::number(QStringLiteral("QTY"), QStringLiteral("数量")),
                        ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编码"))});
    EXPECT_EQ(g.model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("件数"));
    EXPECT_FALSE(g.model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

} // namespace
