// What a window of the default size (860 x 580) shows: a bar of buttons on one line where it
// fits and a navigator that never leaves ">|" alone on a line; drop-downs as wide as their
// longest entry however narrow their field or cell; cell editors that show the whole value;
// numbers with their column's decimals and never a sum's binary noise.
#include "ExampleForms.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EditorFit.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/GridFormat.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowNavigator.h"
#include "platform/ui/DocumentForm.h"
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

using namespace tarn;

namespace {

QToolButton* Button(QWidget* parent, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Whether two widgets of a bar are on one line (a line's items are centred on it).
bool SameLine(const QWidget* a, const QWidget* b)
{
    return a->geometry().top() <= b->geometry().bottom() && b->geometry().top() <= a->geometry().bottom();
}

// The distinct lines the visible buttons of a bar are on.
int LinesOf(const QList<QToolButton*>& buttons)
{
    QList<const QWidget*> lines;
    for (const QToolButton* b : buttons)
        if (b->isVisible() && std::none_of(lines.cbegin(), lines.cend(), [b](const QWidget* l) { return SameLine(l, b); }))
            lines << b;
    return int(lines.size());
}

TEST(DefaultSize, ABarGivenTheWidthItAsksForKeepsEveryButtonOnOneLine)
{
    // Fixed spaces part the groups: they count in the width the bar asks for.
    QWidget bar;
    auto* flow = new ui::FlowLayout(&bar);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(2);
    QList<QToolButton*> buttons;
    for (const char* text : {"新建", "编辑", "保存"})
        flow->addWidget(buttons.emplace_back(Button(&bar, QString::fromUtf8(text))));
    flow->insertSpacing(-1, 12);
    for (const char* text : {"打印", "输出"})
        flow->addWidget(buttons.emplace_back(Button(&bar, QString::fromUtf8(text))));
    flow->insertSpacing(-1, 12);
    for (const char* text : {"|<", "<", ">", ">|"})
        flow->addWidget(buttons.emplace_back(Button(&bar, QString::fromUtf8(text))));
    const QSize wanted = flow->sizeHint();
    EXPECT_EQ(flow->heightForWidth(wanted.width()), wanted.height());
    bar.resize(wanted);
    bar.show();
    flow->setGeometry(QRect(QPoint(0, 0), wanted));
    EXPECT_EQ(LinesOf(buttons), 1);
}

TEST(DefaultSize, ARunKeptTogetherMovesToTheNextLineAsAWhole)
{
    QWidget bar;
    auto* flow = new ui::FlowLayout(&bar);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(2);
    QList<QToolButton*> buttons;
    for (const char* text : {"新建", "编辑", "保存", "|<", "<", ">", ">|"})
        flow->addWidget(buttons.emplace_back(Button(&bar, QString::fromUtf8(text))));
    auto* position = new QLabel(QStringLiteral("1 / 3"), &bar);
    flow->insertWidget(flow->indexOf(buttons.at(5)), position);   // between "<" and ">"
    flow->keepTogether(buttons.at(3), buttons.at(6));
    bar.show();
    // Room for everything but the last button: the moves go down together.
    int width = 0;
    for (int i = 0; i < flow->count(); ++i)
        width += flow->itemAt(i)->sizeHint().width() + 2;
    width -= buttons.last()->sizeHint().width();
    flow->setGeometry(QRect(0, 0, width, flow->heightForWidth(width)));
    EXPECT_TRUE(SameLine(buttons.at(2), buttons.first()));
    for (int i = 3; i < buttons.size(); ++i) {
        EXPECT_GT(buttons.at(i)->geometry().top(), buttons.first()->geometry().bottom()) << i;
        EXPECT_TRUE(SameLine(buttons.at(i), buttons.at(3))) << i;
    }
    EXPECT_TRUE(SameLine(position, buttons.at(3)));
}

using DefaultSizeForms = test::KitDocuments;

TEST_F(DefaultSizeForms, TheDocumentToolBarIsOneLineAt860Wide)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDoc> form(*dm);
    form.resize(860, 580);
    form.show();
    QApplication::processEvents();
    QList<QToolButton*> bar;
    for (QToolButton* b : form.navigator()->findChildren<QToolButton*>())
        bar << b;
    EXPECT_EQ(LinesOf(bar), 1);
    // Narrower, the moves wrap as one group: ">|" is never alone on its line.
    form.resize(360, 580);
    QApplication::processEvents();
    const QToolButton* last = form.button(ui::DocumentAction::Last);
    EXPECT_TRUE(SameLine(form.button(ui::DocumentAction::First), last));
}

// Rows of a pick list whose codes are far wider than the cell they are chosen in.
std::shared_ptr<ui::LookupSource> LongCodes()
{
    auto source = std::make_shared<ui::LookupSource>(QStringList{QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NAME")});
    std::vector<ui::LookupRow> rows;
    for (int i = 1; i <= 3; ++i) {
        ui::LookupRow r;
        r.values = {i, QStringLiteral("101-%1-A-LONG-LOCATION").arg(i), QStringLiteral("原料库一区第%1排货架").arg(i)};
        rows.push_back(r);
    }
    source->setRows(std::move(rows));
    return source;
}

TEST(DefaultSize, DropDownsOpenAsWideAsTheirLongestEntry)
{
    QWidget window;
    auto* combo = new ui::LookupCombo(&window);
    combo->setSource(LongCodes());
    combo->setGeometry(0, 0, 60, 24);
    window.resize(400, 300);
    window.show();
    combo->showDropDown();
    QTableView* popup = combo->dropDownView();
    ASSERT_TRUE(popup->isVisible());
    const QFontMetrics metrics(popup->font());
    EXPECT_GE(popup->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("101-1-A-LONG-LOCATION")));
    EXPECT_GE(popup->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("原料库一区第1排货架")));
    EXPECT_GE(popup->width(), popup->columnWidth(0) + popup->columnWidth(1));
    popup->hide();

    // A long list shows as many rows at a time as the drop-down keeps room for, below its titles.
    auto many = std::make_shared<ui::LookupSource>(QStringList{QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NAME")});
    std::vector<ui::LookupRow> customers;
    for (int i = 1; i <= 30; ++i) {
        ui::LookupRow r;
        r.values = {i, QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i)};
        customers.push_back(r);
    }
    many->setRows(std::move(customers));
    combo->setSource(many);
    combo->showDropDown();
    ASSERT_TRUE(popup->isVisible());
    const int rows = popup->viewport()->height() / popup->verticalHeader()->defaultSectionSize();
    EXPECT_GE(rows, 12) << popup->viewport()->height() << " px in sight";
    popup->hide();

    // A plain drop-down of a cell or a field: its list as wide as its longest entry.
    auto* box = new QComboBox(&window);
    box->setGeometry(0, 40, 50, 24);
    ui::FitDropDown(*box);
    const QString longest = QStringLiteral("101-01-001  原料库/一区  1200");
    box->addItems({QStringLiteral("A"), longest});
    EXPECT_GE(box->view()->minimumWidth(), QFontMetrics(box->view()->font()).horizontalAdvance(longest));
}

TEST(DefaultSize, ACellEditorShowsTheWholeValueOfANarrowColumn)
{
    db::DataSet rows;
    rows.setColumns({QStringLiteral("ITEM_CODE"), QStringLiteral("QTY")});
    const int row = rows.appendRow();
    rows.setValue(row, QStringLiteral("ITEM_CODE"), QStringLiteral("FZ-0003"));
    rows.setValue(row, QStringLiteral("QTY"), 1.0);
    ui::DataSetModel model;
    model.setDataSet(&rows);
    model.setColumns({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("编码"), true),
                      ui::GridColumn::number(QStringLiteral("QTY"), QStringLiteral("数量"), true)});
    for (const bool lookup : {false, true}) {
        SCOPED_TRACE(lookup ? "lookup cell" : "text cell");
        ui::GridView grid;
        grid.setSourceModel(&model);
        if (lookup)
            grid.setItemDelegateForColumn(0, new ui::LookupDelegate(LongCodes(), ui::LookupDelegate::Store::Code, &grid));
        grid.resize(400, 200);
        grid.show();
        grid.setColumnWidth(0, 36);
        const QModelIndex cell = grid.model()->index(0, 0);
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        QWidget* editor = grid.indexWidget(cell);
        ASSERT_TRUE(editor);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line)
            line = editor->findChild<QLineEdit*>();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text(), QStringLiteral("FZ-0003"));
        EXPECT_GE(line->width(), QFontMetrics(line->font()).horizontalAdvance(QStringLiteral("FZ-0003")));
        EXPECT_LE(editor->geometry().right(), grid.viewport()->width()) << "within the grid";
    }
}

TEST(DefaultSize, NumbersShowTheirColumnsDecimalsAndNoBinaryNoise)
{
    const double drifted = 1998.4 - 0.1 + 0.1 - 1e-12;   // a sum of postings
    const ui::GridColumn plain = ui::GridColumn::number(QStringLiteral("Q"), QStringLiteral("数量"));
    const ui::GridColumn whole = ui::GridColumn::number(QStringLiteral("Q"), QStringLiteral("数量"), false, true);
    const ui::GridColumn two = plain.withDecimals(2);
    const ui::GridColumn quantity = ui::GridColumn::quantity(QStringLiteral("Q"), QStringLiteral("帐面数"));
    const ui::GridColumn text = ui::GridColumn::text(QStringLiteral("Q"), QStringLiteral("数量"));
    const struct {
        const ui::GridColumn& column;
        QVariant value;
        const char* shown;
    } cases[] = {
        {plain, drifted, "1998.4"},
        {plain, 48.39999999999999, "48.4"},
        {plain, 0.001, "0.001"},
        {plain, -1e-9, "0"},
        {plain, qlonglong(20240516000001), "20240516000001"},
        {two, drifted, "1998.40"},
        {two, qlonglong(3), "3.00"},
        {quantity, 48.3999, "48.40"},       // a stored figure that drifted
        {quantity, 1572.399899999999, "1572.40"},
        {whole, 3.0000000001, "3"},
        {whole, 7.5, "7.5"},                // a fraction in a whole-number column is not hidden
        {text, 1573.3999999999999, "1573.4"},
        {plain, QVariant(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::CellText(c.column, c.value), QString::fromLatin1(c.shown)) << c.shown;
    EXPECT_EQ(ui::NumberText(drifted, 3), QStringLiteral("1998.400"));
}

} // namespace
