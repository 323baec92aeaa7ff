// What a button does with the cell being typed, clicked with the mouse on a document form of
// the example (both databases): the cell whose typing it ends counts as left before the action
// runs (the form's rules of leaving it see the typed value, once), and a rule of leaving that
// puts a value back, or a lookup cell's code that no row has, stops the action with the editor
// kept; a cancel drops the text instead of writing or refusing it, and gives it back when its
// question is answered no; a button a form builds itself ends the typing as the bases' do.
#include "ExampleForms.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/GridCellWatch.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace tarn;

namespace {

class TypingEnded : public test::KitDocuments {
protected:
    void SetUp() override
    {
        KitDocuments::SetUp();
        if (IsSkipped())
            return;
        form = std::make_unique<test::OpenedForm<example::TfrmExampleInDoc>>(*dm);
        // The quantity read as the number its column holds ("abc" is refused).
        form->linesModel()->limitTo(c().columnFacts(), QStringLiteral("inv_material_transactions_Detail"));
        form->resize(900, 600);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(form->editDocument());
        grid = form->linesGrid();
        nameColumn = form->linesModel()->columnOf(QStringLiteral("ITEM_NAME"));
        quantityColumn = form->linesModel()->columnOf(QStringLiteral("Trans_QUANTITY"));
        locationColumn = form->linesModel()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"));
    }
    void TearDown() override
    {
        form.reset();
        KitDocuments::TearDown();
    }
    // The cell made current and its editor opened (F2), the text typed over its value.
    QWidget* typeInto(int sourceRow, int column, const QString& text)
    {
        QApplication::setActiveWindow(form.get());
        grid->setFocus();
        grid->setCurrentSourceRow(sourceRow, column);
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == grid)
            return nullptr;
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, text);
        return focus;
    }
    void click(ui::DocumentAction action) { QTest::mouseClick(form->button(action), Qt::LeftButton); }
    int lines() const { return form->data().lines().rowCount(); }
    QVariant line(int row, const char* field) const { return form->data().lines().value(row, QString::fromLatin1(field)); }

    std::unique_ptr<example::TfrmExampleInDoc> form;
    ui::GridView* grid = nullptr;
    int nameColumn = -1;
    int quantityColumn = -1;
    int locationColumn = -1;
};

TEST_F(TypingEnded, TheCellAButtonEndsIsLeftBeforeTheActionAndOnce)
{
    TARN_REQUIRE_DB();
    ui::GridCellWatch cells(grid);
    struct Left {
        int row;
        QString field;
        QString value;   // as the row held it then
        int lines;       // the lines then
    };
    std::vector<Left> left;
    QObject::connect(&cells, &ui::GridCellWatch::cellLeft, form.get(), [&](int row, const QString& field) {
        left.push_back({row, field, form->data().lines().value(row, field).toString(), lines()});
    });
    const auto leftName = [&] {
        int n = 0;
        for (const Left& l : left)
            n += l.row == 0 && l.field == QLatin1String("ITEM_NAME") ? 1 : 0;
        return n;
    };
    ASSERT_NE(typeInto(0, nameColumn, QStringLiteral("bolt")), nullptr);
    left.clear();   // (the cursor left the cell it was in to get there)
    ASSERT_EQ(lines(), 1);
    click(ui::DocumentAction::AddLine);
    ASSERT_EQ(lines(), 2) << "the line was added";
    ASSERT_FALSE(left.empty()) << "the cell typed was left";
    EXPECT_EQ(left.front().row, 0);
    EXPECT_EQ(left.front().field, QStringLiteral("ITEM_NAME"));
    EXPECT_EQ(left.front().value, QStringLiteral("bolt")) << "holding the typed name";
    EXPECT_EQ(left.front().lines, 1) << "before the action ran";
    EXPECT_EQ(leftName(), 1) << "and not again as the new line took the cursor";

    // Typed in again (the editor opened, nothing changed), it is left again by the cursor.
    grid->setCurrentSourceRow(0, nameColumn);
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_NE(QApplication::focusWidget(), grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(leftName(), 2);
    if (QWidget* open = QApplication::focusWidget(); open && open != grid)
        QTest::keyClick(open, Qt::Key_Escape);
    form->cancelEdit();
}

TEST_F(TypingEnded, ARuleOfLeavingThatPutsAValueBackStopsTheAction)
{
    TARN_REQUIRE_DB();
    // At most 10 on a line, as a rule of leaving the quantity (said, the value put back).
    ui::GridCellWatch cells(grid);
    QObject::connect(&cells, &ui::GridCellWatch::cellLeft, form.get(), [&](int row, const QString& field) {
        if (field != QLatin1String("Trans_QUANTITY") || form->data().lines().value(row, field).toDouble() <= 10)
            return;
        form->data().lines().setValue(row, field, 10.0);
        form->op().showMessage(QStringLiteral("至多10"));
        form->linesModel()->putBack(row, field);
    });
    QWidget* editor = typeInto(0, quantityColumn, QStringLiteral("50"));
    ASSERT_NE(editor, nullptr);
    op.clear();
    click(ui::DocumentAction::AddLine);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("至多10")});
    EXPECT_EQ(lines(), 1) << "the action did not run";
    EXPECT_EQ(line(0, "Trans_QUANTITY").toDouble(), 10);
    QApplication::setActiveWindow(form.get());
    ASSERT_EQ(QApplication::focusWidget(), editor) << "the cell keeps its editor";
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("10")) << "showing the value put back";
    EXPECT_EQ(line->selectedText(), QStringLiteral("10"));

    // Left as it now is, nothing is said again, and the action runs.
    op.clear();
    click(ui::DocumentAction::AddLine);
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines(), 2);
    form->cancelEdit();
}

TEST_F(TypingEnded, ALookupCellsCodeThatNoRowHasStopsTheAction)
{
    TARN_REQUIRE_DB();
    auto locations = std::make_shared<ui::LookupSource>(QStringList{QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NAME")});
    locations->setRows({{1, QStringLiteral("L1"), QStringLiteral("一号库位"), {1, QStringLiteral("L1"), QStringLiteral("一号库位")}}});
    auto* picker = new ui::LookupDelegate(locations, ui::LookupDelegate::Store::Code, grid);
    picker->setOperator(&op);
    picker->setMessages(QStringLiteral("没有%1"), QString());
    grid->setItemDelegateForColumn(grid->proxy()->mapFromSource(form->linesModel()->index(0, locationColumn)).column(), picker);
    QWidget* editor = typeInto(0, locationColumn, QStringLiteral("X9"));
    ASSERT_NE(editor, nullptr);
    op.clear();
    click(ui::DocumentAction::AddLine);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("没有X9")});
    EXPECT_EQ(lines(), 1) << "the action did not run";
    EXPECT_NE(grid->indexWidget(grid->currentIndex()), nullptr) << "the cell keeps its editor";
    EXPECT_EQ(grid->currentIndex().column(), grid->proxy()->mapFromSource(form->linesModel()->index(0, locationColumn)).column());

    // A code that is there is taken, and the action runs.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("L1"));
    op.clear();
    click(ui::DocumentAction::AddLine);
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(line(0, "WAREHOUSE_AREA_LOCATION_CODE").toString(), QStringLiteral("L1"));
    EXPECT_EQ(lines(), 2);
    form->cancelEdit();
}

TEST_F(TypingEnded, ACancelDropsTheTextBeingTypedAndGivesItBackWhenTheChangesStay)
{
    TARN_REQUIRE_DB();
    // The navigator's 取消: nothing refused, the document's changes go with the text.
    ASSERT_NE(typeInto(0, quantityColumn, QStringLiteral("abc")), nullptr);
    op.clear();
    click(ui::DocumentAction::Cancel);
    EXPECT_TRUE(op.texts().isEmpty()) << "nothing refused: " << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(form->isEditing());
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE id = 101")).toDouble(), 1);

    // A cancel of the form's own, asking first.
    ui::DocumentActionRule rule;
    rule.text = QStringLiteral("放弃");
    rule.mode = ui::ActionMode::Editing;
    rule.run = [this] {
        if (form->op().confirm(QStringLiteral("放弃修改吗？")))
            form->cancelEdit();
    };
    QToolButton* cancel = form->button(form->addAction(rule));
    ui::SetDropsTyping(cancel);
    ASSERT_TRUE(form->editDocument());
    ASSERT_TRUE(cancel->isEnabled());
    ASSERT_NE(typeInto(0, quantityColumn, QStringLiteral("abc")), nullptr);
    op.clear();
    op.answerConfirm(false);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("放弃修改吗？")}) << "asked, nothing refused";
    ASSERT_TRUE(form->isEditing());
    QApplication::setActiveWindow(form.get());
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(line, nullptr) << "the text is back in its cell";
    EXPECT_EQ(line->text(), QStringLiteral("abc"));
    EXPECT_EQ(grid->currentIndex().column(), grid->proxy()->mapFromSource(form->linesModel()->index(0, quantityColumn)).column());

    op.clear();
    op.answerConfirm(true);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("放弃修改吗？")});
    EXPECT_FALSE(form->isEditing());
    EXPECT_EQ(grid->indexWidget(grid->currentIndex()), nullptr) << "no editor left";
}

TEST_F(TypingEnded, AButtonTheFormBuildsItselfEndsTheTypingFirst)
{
    TARN_REQUIRE_DB();
    auto* own = new QToolButton(form.get());
    own->setText(QStringLiteral("合计"));
    own->setFocusPolicy(Qt::NoFocus);
    own->show();
    QStringList seen;
    QObject::connect(own, &QToolButton::clicked, form.get(), [&] { seen << line(0, "Trans_QUANTITY").toString(); });
    QWidget* editor = typeInto(0, quantityColumn, QStringLiteral("7.5"));
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(own, Qt::LeftButton);
    EXPECT_EQ(seen, QStringList{QStringLiteral("7.5")}) << "the action saw the typed quantity";

    // A text the cell refuses stops it with its word.
    editor = typeInto(0, quantityColumn, QStringLiteral("abc"));
    ASSERT_NE(editor, nullptr);
    op.clear();
    QTest::mouseClick(own, Qt::LeftButton);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("数量：") + msg(QStringLiteral("FormKit"), QStringLiteral("MSG07"))});
    EXPECT_EQ(seen.size(), 1) << "the action did not run";
    form->cancelEdit();
}

} // namespace
