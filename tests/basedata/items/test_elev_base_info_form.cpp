// The elevator configuration form driven offscreen as an operator uses it: opened by its menu
// code, the types with their boxes, box items and components following the current row, an
// item and a parameter chosen in their cells, "复制" and "删除", closing; the rights.
#include "ElevFixture.h"
#include "OpenedForm.h"
#include "basedata/BasedataForms.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/items/TfrmElevBaseInfo.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using basedata::TfrmElevBaseInfo;

namespace {

// Looks the column up by its field name, so a test does not depend on the order of the grid's
// columns, and returns the display text rather than the stored value.
QString Shown(ui::DataSetModel& model, int row, const char* field)
{
    return model.displayText(row, model.columnOf(QString::fromLatin1(field)));
}

// Takes the code typed into the look-up of the grid's cell, as leaving the editor does.
void Pick(ui::GridView& grid, ui::DataSetModel& model, int row, const char* field, const QString& code)
{
    // The row and column numbers are the source model's but are used on the grid's own model, so
    // this helper needs a grid whose rows and columns stand in the source's order.
    const int column = model.columnOf(QString::fromLatin1(field));
    const QModelIndex index = grid.model()->index(row, column);
    QAbstractItemDelegate* delegate = grid.itemDelegateForColumn(column);
    QWidget* editor = delegate->createEditor(grid.viewport(), {}, index);
    auto* combo = qobject_cast<ui::LookupCombo*>(editor);
    // An ASSERT leaves only this helper, not the calling test; after a failed pick the test goes
    // on and its later expectations fail too.
    ASSERT_NE(combo, nullptr) << field;
    delegate->setEditorData(editor, index);
    // The code has to be accepted by the look-up before setModelData runs, because that call
    // writes whatever the editor holds at that moment into the row.
    ASSERT_TRUE(combo->commitText(code)) << qPrintable(code);
    delegate->setModelData(editor, grid.model(), index);
    delete editor;
}

// Two types with opposite content. TK-01 gets two boxes of three items each and four components,
// HW-01 gets nothing, so moving between them shows whether the lower grids really follow the
// current type. In counts() this reads 2 types, 2 boxes, 6 items, 4 components and 2 parameters.
class ElevForm : public test::ElevTest {
protected:
    void SetUp() override
    {
        ElevTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before the fixture's objects are used.
        if (IsSkipped())
            return;
        addParameter(1, QStringLiteral("提升高度"));
        addParameter(2, QStringLiteral("层站数"));
        addType(1, QStringLiteral("TK-01"), QStringLiteral("客梯"), 2, 3, 4, 1);
        addType(2, QStringLiteral("HW-01"), QStringLiteral("货梯"), 0, 0, 0);
    }
};

TEST_F(ElevForm, TheMenuCodeOpensTheFormWithItsPages)
{
    TARN_REQUIRE_DB();
    FormRegistry registry;
    basedata::RegisterForms(registry);
    const FormEntry* entry = registry.Find(QStringLiteral("MI209001"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->className, QStringLiteral("TfrmElevBaseInfo"));
    // The widget is owned here; form below is only a typed view of it and must not be deleted.
    std::unique_ptr<QWidget> widget(test::OpenedEntry(*dm, *entry));
    auto* form = qobject_cast<TfrmElevBaseInfo*>(widget.get());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName(), QStringLiteral("frmElevBaseInfo"));
    EXPECT_EQ(form->PageControl1->tabText(0), QStringLiteral("电梯类别及装箱单明细"));
    EXPECT_EQ(form->PageControl1->tabText(1), QStringLiteral("电梯参数定义"));
    EXPECT_EQ(form->PageControl2->tabText(0), QStringLiteral("包装箱明细"));
    EXPECT_EQ(form->PageControl2->tabText(1), QStringLiteral("物料计算系数"));
    // The first type is current without any click, and the box, item and component counts below
    // depend on that.
    EXPECT_EQ(form->Grid1->currentSourceRow(), 0);
    EXPECT_EQ(form->boxModel->rowCount(), 2);
    EXPECT_EQ(form->itemModel->rowCount(), 3) << "the first box's items";
    EXPECT_EQ(form->componentModel->rowCount(), 4);
    EXPECT_EQ(form->parameterModel->rowCount(), 2);
    EXPECT_TRUE(form->btnCopy->isEnabled());
}

TEST_F(ElevForm, BoxesItemsAndComponentsAreKeptOnTheirGrids)
{
    TARN_REQUIRE_DB();
    auto form = std::make_unique<test::OpenedForm<TfrmElevBaseInfo>>(*dm);
    // The second type: no boxes, no components.
    form->DBNavigator1->Next();
    EXPECT_EQ(form->boxModel->rowCount(), 0);
    EXPECT_EQ(form->itemModel->rowCount(), 0);
    EXPECT_EQ(form->componentModel->rowCount(), 0);

    form->DBNavigator3->Insert();
    // An item row belongs to a box, so without a current box the insert is ignored instead of
    // leaving a row with no owner.
    EXPECT_EQ(form->itemModel->rowCount(), 0) << "no box to put it in";
    form->DBNavigator2->Insert();
    ASSERT_EQ(form->boxModel->rowCount(), 1);
    // The box gets its code before its items are added, because the count in the database further
    // down finds the box by this code.
    ASSERT_TRUE(form->boxModel->setData(form->boxModel->index(0, form->boxModel->columnOf(QStringLiteral("PKG_CODE"))),
                                        QStringLiteral("HW-BOX")));
    for (const QString& code : {QStringLiteral("E-001"), QStringLiteral("E-004")}) {
        form->DBNavigator3->Insert();
        // Insert makes the new row the current one, so the row number has to be read after it.
        const int row = form->Grid3->currentSourceRow();
        Pick(*form->Grid3, *form->itemModel, row, "INV_ITEM_CODE", code);
    }
    ASSERT_EQ(form->itemModel->rowCount(), 2);
    // Serial numbers go up in tens within one box: the first item gets 10, the second 20. The
    // component added below starts at 10 again, because it is numbered within its own list.
    EXPECT_EQ(Shown(*form->itemModel, 0, "Serial_Num"), QStringLiteral("10"));
    EXPECT_EQ(Shown(*form->itemModel, 1, "Serial_Num"), QStringLiteral("20"));
    // Only the code was picked; the name came with it from the look-up, and the quantity of 1 is
    // the default of a new row.
    EXPECT_EQ(Shown(*form->itemModel, 1, "INV_ITEM_NAME"), QStringLiteral("按钮"));
    EXPECT_EQ(Shown(*form->itemModel, 1, "QUANTITY_NEED"), QStringLiteral("1"));
    // Asks the database, not the model: both items are already stored under the new box while the
    // form is still open.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Elev_PKG_Detail d JOIN Elev_PKG p ON p.ID = d.MainID "
                                   "WHERE p.PKG_CODE = 'HW-BOX'")),
              2);

    // A component with its item and parameter.
    form->DBNavigator4->Insert();
    ASSERT_EQ(form->componentModel->rowCount(), 1);
    Pick(*form->Grid4, *form->componentModel, 0, "INV_ITEM_CODE", QStringLiteral("E-003"));
    Pick(*form->Grid4, *form->componentModel, 0, "Parametername", QStringLiteral("层站数"));
    EXPECT_EQ(Shown(*form->componentModel, 0, "Coefficient1"), QStringLiteral("1"));
    EXPECT_EQ(Shown(*form->componentModel, 0, "Serial_Num"), QStringLiteral("10"));
    // The count helper serves here to read a single number. The cell shows the parameter's name,
    // but the row stores its ID: 层站数 is parameter 2. That the row is found under TYPE_ID 2 also
    // shows that the component went to the second type.
    EXPECT_EQ(count(QStringLiteral("SELECT ParameterID FROM Elev_type_Item WHERE TYPE_ID = 2")), 2);

    // Back on the first type, then its second box.
    form->DBNavigator1->First();
    EXPECT_EQ(form->componentModel->rowCount(), 4);
    // Going back to the first type puts the box grid on its first box, so one step leads to the
    // second, which has three items of its own.
    form->DBNavigator2->Next();
    EXPECT_EQ(form->itemModel->rowCount(), 3);
    // The quote in the stored comment comes through unchanged.
    EXPECT_EQ(Shown(*form->itemModel, 0, "COMMENT"), QStringLiteral("it's 1"));

    // A parameter in use stays; a new one without a name does not survive the closing.
    form->DBNavigator5->Insert();
    EXPECT_EQ(form->parameterModel->rowCount(), 3);
    // Moves off the nameless new row onto a stored parameter, so that Delete meets one that is in
    // use. The refusal is told by a message, and the row count stays at 3.
    form->Grid5->setCurrentSourceRow(1);
    form->DBNavigator5->Delete();
    EXPECT_EQ(form->parameterModel->rowCount(), 3);
    EXPECT_EQ(shown(), QStringList({msg("frmElevBaseInfo", "MSG04")}));
    form->close();
    // Against the starting 2, 2, 6, 4, 2 there is one more box, two more items and one more
    // component. The parameters are back at 2, since the nameless third one was dropped on
    // closing.
    EXPECT_EQ(counts(), QList<int>({2, 3, 8, 5, 2}));
}

TEST_F(ElevForm, CopyAndDeleteButtons)
{
    TARN_REQUIRE_DB();
    auto form = std::make_unique<test::OpenedForm<TfrmElevBaseInfo>>(*dm);
    // The answer is queued before the click, because the question is asked and answered inside it.
    // One answer serves one question, so the deletion below queues its own.
    op.answerConfirm(true);
    form->btnCopy->click();
    EXPECT_EQ(shown(), QStringList({msg("frmElevBaseInfo", "MSG06"), msg("frmElevBaseInfo", "MSG07")}));
    ASSERT_EQ(form->typeModel->rowCount(), 3);
    // After copying, the copy is the current row. The box and component counts below are therefore
    // the copy's own, and the delete button then acts on the copy, not on TK-01.
    const int row = form->Grid1->currentSourceRow();
    EXPECT_EQ(Shown(*form->typeModel, row, "type_CODE"), QStringLiteral("TK-01_New"));
    EXPECT_EQ(form->boxModel->rowCount(), 2);
    EXPECT_EQ(form->componentModel->rowCount(), 4);

    op.answerConfirm(true);
    form->btnDelete->click();
    EXPECT_EQ(shown(), QStringList({msg("frmElevBaseInfo", "MSG09")}));
    EXPECT_EQ(form->typeModel->rowCount(), 2);
    // Back to the starting numbers: the copy's boxes, items and components went with it, and those
    // of TK-01 were left alone.
    EXPECT_EQ(counts(), QList<int>({2, 2, 6, 4, 2}));
    const int current = form->Grid1->currentSourceRow();
    ASSERT_GE(current, 0);
    // The grid and the data object each hold a current row. If they differed after a deletion, the
    // next button would act on another type than the one highlighted.
    EXPECT_EQ(form->Data().CurrentTypeRow(), current);
}

TEST_F(ElevForm, WithoutTheEditRightTheFormOnlyShows)
{
    TARN_REQUIRE_DB();
    // The right is taken away before the form is built, so the test sees the state in which the
    // form opens.
    dm->GlobalParams().SetCanEdit(false);
    auto form = std::make_unique<test::OpenedForm<TfrmElevBaseInfo>>(*dm);
    EXPECT_FALSE(form->btnCopy->isEnabled());
    EXPECT_FALSE(form->btnDelete->isEnabled());
    EXPECT_TRUE(form->btnReturn->isEnabled());
    for (ui::RowNavigator* nav : {form->DBNavigator1, form->DBNavigator2, form->DBNavigator3, form->DBNavigator4,
                                        form->DBNavigator5}) {
        EXPECT_FALSE(nav->nbInsert->isEnabled());
        EXPECT_FALSE(nav->nbDelete->isEnabled());
        EXPECT_TRUE(nav->nbNext->isEnabled());
    }
    // Disabled buttons alone would still let someone type into a cell, so the cells themselves
    // have to be read-only too.
    EXPECT_FALSE(form->typeModel->flags(form->typeModel->index(0, 0)) & Qt::ItemIsEditable);
    form->DBNavigator1->Next();
    EXPECT_EQ(form->boxModel->rowCount(), 0) << "moving still shows each type's boxes";
    form->btnReturn->click();
    // Moving about and closing wrote nothing.
    EXPECT_EQ(counts(), QList<int>({2, 2, 6, 4, 2}));
}

} // namespace
