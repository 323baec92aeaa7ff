// The kit's row navigator over the rows of a data object: insert, a refused post keeps the
// cursor on its row, a move saves the changed row it leaves, a refused move is taken back,
// cancel and delete show the rows again with the cursor where it was; without a grid it walks
// the rows' own cursor (as the document form walks its documents). The wiring helper makes
// the grid and its navigator in one step.
#include "KitFixture.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowNavigator.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tarn;

namespace {

// Parts kept in memory, as a master-data object keeps its rows: a part without a code is
// refused; a row can be made unenterable.
class PartRows final : public ui::DataSetRows {
public:
    PartRows()
    {
        parts.setColumns({QStringLiteral("CODE"), QStringLiteral("NAME")});
        for (const char* code : {"P1", "P2", "P3"}) {
            const int row = parts.appendRow();
            parts.setValue(row, 0, QString::fromLatin1(code));
        }
        parts.mergeChangeLog();
        setDataSet(&parts);
    }
    int insertRow() override { return parts.appendRow(); }
    bool postRow(int row) override
    {
        if (parts.value(row, 0).toString().isEmpty())
            return false;
        posted << row;
        parts.mergeChangeLog();
        return true;
    }
    bool deleteRow(int row) override
    {
        parts.deleteRow(row);
        parts.mergeChangeLog();
        return true;
    }
    bool enterRow(int row) override
    {
        if (row == locked)
            return false;
        entered << row;
        return ui::DataSetRows::enterRow(row);
    }

    db::DataSet parts;
    QList<int> posted;
    QList<int> entered;
    int locked = -2;
};

struct PartGrid {
    PartGrid()
    {
        model.setDataSet(&rows.parts);
        model.setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编码"), true),
                          ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称"), true)});
        editor = ui::NewRowEditor(&holder, "GridParts", &model, rows, "NavParts");
        editor.addTo(new QVBoxLayout(&holder), ui::NavigatorAt::Above);
        editor.navigator->Reload(0);
    }
    int cursor() const { return editor.grid->currentSourceRow(); }
    void type(int row, const char* code) { model.setData(model.index(row, 0), QString::fromLatin1(code)); }

    PartRows rows;
    ui::DataSetModel model;
    QWidget holder; // the grid and the navigator go before the model and the rows
    ui::RowEditor editor;
};

TEST(RowNavigator, InsertPostAndMovesOverAGrid)
{
    PartGrid g;
    ui::RowNavigator& nav = *g.editor.navigator;
    EXPECT_EQ(g.cursor(), 0);
    EXPECT_EQ(g.rows.currentRow(), 0);
    EXPECT_FALSE(g.rows.hasChanges());

    // Insert: a new row, the cursor on it; it is the row with changes.
    nav.nbInsert->click();
    ASSERT_EQ(g.rows.parts.rowCount(), 4);
    EXPECT_EQ(g.cursor(), 3);
    EXPECT_EQ(g.rows.changedRow(), 3);

    // Leaving it while it is refused brings the cursor back; the row is not entered.
    for (QToolButton* move : {nav.nbFirst, nav.nbPrior}) {
        g.rows.entered.clear();
        move->click();
        QApplication::processEvents();
        EXPECT_EQ(g.cursor(), 3) << move->objectName().toStdString();
        EXPECT_EQ(g.rows.currentRow(), 3);
        EXPECT_TRUE(g.rows.entered.isEmpty());
        EXPECT_TRUE(g.rows.hasChanges());
    }
    // So does 保存 refused.
    EXPECT_FALSE(nav.Post());
    EXPECT_EQ(g.cursor(), 3);

    // With its code it is saved when the cursor leaves it, and the next row is entered.
    g.type(3, "P4");
    nav.nbFirst->click();
    EXPECT_EQ(g.rows.posted, QList<int>{3});
    EXPECT_EQ(g.cursor(), 0);
    EXPECT_EQ(g.rows.entered, QList<int>{0});
    EXPECT_FALSE(g.rows.hasChanges());

    // A row left unchanged is not saved again; a move the rows refuse is taken back.
    g.rows.locked = 1;
    nav.nbNext->click();
    QApplication::processEvents();
    EXPECT_EQ(g.cursor(), 0);
    EXPECT_EQ(g.rows.currentRow(), 0);
    nav.nbLast->click();
    EXPECT_EQ(g.cursor(), 3);
    EXPECT_EQ(g.rows.posted, QList<int>{3});
}

TEST(RowNavigator, CancelAndDeleteKeepTheCursorOnItsRow)
{
    PartGrid g;
    ui::RowNavigator& nav = *g.editor.navigator;
    g.editor.grid->setCurrentSourceRow(1);
    g.type(1, "X2");
    EXPECT_TRUE(g.rows.rowChanged(1));
    nav.nbCancel->click();
    EXPECT_EQ(g.rows.parts.value(1, 0).toString(), QStringLiteral("P2"));
    EXPECT_EQ(g.model.index(1, 0).data().toString(), QStringLiteral("P2"));
    EXPECT_FALSE(g.rows.hasChanges());
    EXPECT_EQ(g.cursor(), 1);

    nav.nbDelete->click();
    ASSERT_EQ(g.rows.parts.rowCount(), 2);
    EXPECT_EQ(g.rows.parts.value(1, 0).toString(), QStringLiteral("P3"));
    EXPECT_EQ(g.cursor(), 1);
    EXPECT_EQ(g.rows.currentRow(), 1);
    nav.nbDelete->click();
    EXPECT_EQ(g.cursor(), 0) << "the last row went: the cursor on the one before";
}

TEST(RowNavigator, WithoutAGridItWalksTheRowsOwnCursor)
{
    PartRows rows;
    using B = ui::RowNavigator::Button;
    ui::RowNavigator nav(rows, nullptr, {B::First, B::Prior, B::Next, B::Last, B::Post});
    EXPECT_EQ(nav.nbInsert, nullptr);
    EXPECT_EQ(nav.nbDelete, nullptr);
    nav.Next();
    EXPECT_EQ(rows.currentRow(), 0);
    nav.Last();
    EXPECT_EQ(rows.currentRow(), 2);
    nav.Next();
    EXPECT_EQ(rows.entered, (QList<int>{0, 2}));

    // The current row changed and refused: it stays; with its code it is saved on the move.
    rows.parts.setValue(2, 0, QString());
    nav.Prior();
    EXPECT_EQ(rows.currentRow(), 2);
    rows.parts.setValue(2, 0, QStringLiteral("P3b"));
    nav.nbPrior->click();
    EXPECT_EQ(rows.currentRow(), 1);
    EXPECT_EQ(rows.posted, QList<int>{2});
}

TEST(RowNavigator, TheWiringHelperNamesPlacesAndLocksItsPair)
{
    PartGrid g;
    EXPECT_EQ(g.holder.findChild<ui::GridView*>(QStringLiteral("GridParts")), g.editor.grid);
    EXPECT_EQ(g.holder.findChild<ui::RowNavigator*>(QStringLiteral("NavParts")), g.editor.navigator);
    EXPECT_EQ(&g.editor.navigator->rows(), &g.rows);
    auto* layout = static_cast<QVBoxLayout*>(g.holder.layout());
    EXPECT_EQ(layout->indexOf(g.editor.navigator), 0);
    EXPECT_EQ(layout->indexOf(g.editor.grid), 1);
    // The buttons keep their names and hints.
    const QList<QPair<QToolButton*, QString>> hints{
        {g.editor.navigator->nbFirst, QStringLiteral("第一条")}, {g.editor.navigator->nbPrior, QStringLiteral("上一条")},
        {g.editor.navigator->nbNext, QStringLiteral("下一条")},  {g.editor.navigator->nbLast, QStringLiteral("最后一条")},
        {g.editor.navigator->nbInsert, QStringLiteral("新增")},  {g.editor.navigator->nbDelete, QStringLiteral("删除")},
        {g.editor.navigator->nbPost, QStringLiteral("保存")},    {g.editor.navigator->nbCancel, QStringLiteral("取消")}};
    for (const auto& [button, hint] : hints)
        EXPECT_EQ(button->toolTip(), hint) << button->objectName().toStdString();

    g.editor.setEditable(false);
    EXPECT_TRUE(g.model.isReadOnly());
    EXPECT_TRUE(g.editor.grid->isReadOnly());
    EXPECT_FALSE(g.editor.navigator->isEnabled());
}

TEST(RowNavigator, AReadGridRefusesEditsInTheModelAndTheGrid)
{
    PartRows rows;
    ui::DataSetModel model;
    model.setDataSet(&rows.parts);
    model.setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编码"), true)});
    QWidget holder;
    ui::GridView* grid = ui::NewReadGrid(&holder, "GridRead", &model);
    EXPECT_EQ(holder.findChild<ui::GridView*>(QStringLiteral("GridRead")), grid);
    EXPECT_TRUE(model.isReadOnly());
    EXPECT_TRUE(grid->isReadOnly());
    QAbstractItemModel* shown = grid->model();
    EXPECT_FALSE(shown->setData(shown->index(0, 0), QStringLiteral("X"), Qt::EditRole));
    EXPECT_EQ(rows.parts.value(0, 0).toString(), QStringLiteral("P1"));
}

// The document form walks its documents with the same navigator: its buttons are the
// navigator's, and a click moves through the rows interface.
class DocumentNavigator : public test::KitForms {};

TEST_F(DocumentNavigator, TheDocumentFormsButtonsAreItsNavigators)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanEdit(true);
    for (int id = 1; id <= 2; ++id)
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                "INV_DOC_CODE, CUR_STATE) VALUES (?, 'I', 'OTHER', ?, 'NEW')"),
                 {id, QStringLiteral("IN%1").arg(id)});
    ASSERT_TRUE(dm->Shell().ShowForm(QString::fromLatin1(example::InDocClass)));
    auto* doc = qobject_cast<ui::DocumentForm*>(dm->Shell().FormInstance(QString::fromLatin1(example::InDocClass)));
    ASSERT_NE(doc, nullptr);
    ui::RowNavigator* nav = doc->navigator();
    using A = ui::DocumentAction;
    EXPECT_EQ(doc->button(A::First), nav->nbFirst);
    EXPECT_EQ(doc->button(A::New), nav->nbInsert);
    EXPECT_EQ(doc->button(A::Save), nav->nbPost);
    EXPECT_EQ(nav->nbNext->text(), QStringLiteral(">"));
    EXPECT_EQ(nav->nbNext->toolTip(), QStringLiteral("下一张"));
    EXPECT_EQ(nav->rows().rowCount(), 2);
    nav->nbNext->click();
    EXPECT_EQ(doc->position(), 1);
    EXPECT_EQ(doc->positionLabel()->text(), QStringLiteral("2 / 2"));
    EXPECT_EQ(nav->rows().currentRow(), 1);
    // While a document is edited it is the row with changes, and nothing moves.
    ASSERT_TRUE(doc->editDocument());
    EXPECT_TRUE(nav->rows().hasChanges());
    doc->first();
    EXPECT_EQ(doc->position(), 1);
    nav->nbPost->click(); // 保存
    EXPECT_FALSE(doc->isEditing());
    EXPECT_FALSE(nav->rows().hasChanges());
    nav->nbFirst->click();
    EXPECT_EQ(doc->position(), 0);
}

} // namespace
