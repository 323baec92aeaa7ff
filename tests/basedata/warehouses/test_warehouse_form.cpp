// The warehouse structure form driven offscreen: grids and captions, rights, the location edit
// toggle, the numbered-locations dialog and saving on close.
#include "DmTest.h"
#include "OpenedForm.h"
#include "basedata/warehouses/TFSetupWarehouse.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/TGlobalParams.h"
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace tarn;
using basedata::TFSetupWarehouse;
using basedata::TfrmWareHouse_CreateLoc;

namespace {

// Seeds warehouses W1 and W2, areas A and B under W1 and the single location W1A01 in area A, with
// the edit and add rights granted. The form is built in each test after this, so it opens on these
// rows, and a test that needs other rights or extra rows sets them before it constructs the form.
class WarehouseForm : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // inserts would still run on a fixture that was not set up.
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (1, 'W1', 'Main'), (2, 'W2', 'Side')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE) VALUES (1, 1, 'A'), (2, 1, 'B')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE) VALUES (1, 1, 1, 'W1A01')"));
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetCanAdd(true);
    }
    // Captions come from the source model, in the model's own column order, whatever the view does
    // with its columns.
    static QStringList headers(ui::GridView* grid)
    {
        QStringList out;
        for (int c = 0; c < grid->sourceModel()->columnCount(); ++c)
            out << grid->sourceModel()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // The cast is unchecked: it holds only while the grid's source model is a DataSetModel.
    static bool readOnly(ui::GridView* grid)
    {
        return static_cast<ui::DataSetModel*>(grid->sourceModel())->isReadOnly();
    }
};

TEST_F(WarehouseForm, ShowsTheStructureWithItsRights)
{
    dm->GlobalParams().SetUserName(QStringLiteral("admin"));
    test::OpenedForm<TFSetupWarehouse> form(*dm);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("仓库、库区及库位（货架）设置"));
    // Only the first two captions are compared, so columns added behind them do not break the
    // test.
    EXPECT_EQ(headers(form.gridWarehouse).mid(0, 2), (QStringList{QStringLiteral("分类代码"), QStringLiteral("分类名称")}));
    EXPECT_EQ(headers(form.gridLocation).first(), QStringLiteral("货位代码"));
    // The form opens on the first warehouse and its first area: two warehouses in all, the two
    // areas of W1 and the one location of A.
    EXPECT_EQ(form.gridWarehouse->sourceModel()->rowCount(), 2);
    EXPECT_EQ(form.gridArea->sourceModel()->rowCount(), 2);
    EXPECT_EQ(form.gridLocation->sourceModel()->rowCount(), 1);
    EXPECT_FALSE(readOnly(form.gridWarehouse)); // ADMIN, in any case
    EXPECT_TRUE(readOnly(form.gridLocation));

    // The location edit button toggles between its two captions.
    const QString section = QString::fromLatin1(basedata::TFSetupWarehouseData::Section);
    // MSG14 is the caption while the locations are locked, MSG15 while they are open for editing.
    EXPECT_EQ(form.btnEditLoc->text(), msg(section, QStringLiteral("MSG14")));
    form.btnEditLoc->click();
    EXPECT_EQ(form.btnEditLoc->text(), msg(section, QStringLiteral("MSG15")));
    EXPECT_FALSE(readOnly(form.gridLocation));
    EXPECT_TRUE(form.btnAddLoc->isEnabled());
    form.btnEditLoc->click();
    EXPECT_TRUE(readOnly(form.gridLocation));

    // Another area shows its (no) locations; another warehouse its areas.
    form.gridArea->setCurrentSourceRow(1);
    EXPECT_EQ(form.gridLocation->sourceModel()->rowCount(), 0);
    form.gridWarehouse->setCurrentSourceRow(1);
    EXPECT_EQ(form.gridArea->sourceModel()->rowCount(), 0);
}

TEST_F(WarehouseForm, WithoutTheEditRightNothingIsEditable)
{
    // SetUp granted the edit right, so it is withdrawn before the form is built. The add right
    // stays granted, yet the button that adds an area is expected to be disabled too.
    dm->GlobalParams().SetCanEdit(false);
    dm->GlobalParams().SetUserName(QStringLiteral("clerk"));
    test::OpenedForm<TFSetupWarehouse> form(*dm);
    EXPECT_TRUE(readOnly(form.gridWarehouse));
    EXPECT_TRUE(readOnly(form.gridArea));
    EXPECT_FALSE(form.btnEditLoc->isEnabled());
    EXPECT_FALSE(form.btnAddArea->isEnabled());
}

TEST_F(WarehouseForm, CreatesTheLocationsOfAnAreaThroughTheDialog)
{
    test::OpenedForm<TFSetupWarehouse> form(*dm);
    const QString section = QString::fromLatin1(basedata::TFSetupWarehouseData::Section);
    form.btnCreateLoc->click(); // area A has a location
    EXPECT_EQ(op.texts().back(), msg(section, QStringLiteral("MSG17")));

    form.gridArea->setCurrentSourceRow(1);
    // Filled inside the callback and checked after the click; if the dialog never ran it would
    // stay empty and the check would fail.
    QString shownEnd;
    // Takes the place of showing the dialog to an operator: the form hands its dialog over and the
    // callback works the widgets. It has to be set before the button is clicked.
    form.runDialog = [&](TfrmWareHouse_CreateLoc& dialog) {
        EXPECT_EQ(dialog.edtStart->text(), QStringLiteral("001"));
        EXPECT_EQ(dialog.edtEnd->text(), QStringLiteral("100"));
        dialog.edtEnd->setText(QStringLiteral("abc"));
        dialog.edtEndChange();
        shownEnd = dialog.edtEnd->text();
        dialog.edtEnd->setText(QStringLiteral("12"));
        dialog.btnCreate->click();
    };
    form.btnCreateLoc->click();
    EXPECT_EQ(shownEnd, QStringLiteral("500"));
    EXPECT_EQ(form.gridLocation->sourceModel()->rowCount(), 12);
    // A code is warehouse, area and number, the number as wide as the typed end: 12 gives W1B01 to
    // W1B12. With equal widths the greatest text is also the last number.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT MAX(CODE) FROM inv_warehouse_LOCATION WHERE AREA_ID = 2")).toString(),
              QStringLiteral("W1B12"));
}

TEST_F(WarehouseForm, SavesWhenItCloses)
{
    // On the heap, so that closing and destroying are separate steps: the row must be in the
    // database after close(), before the destructor runs.
    auto* form = new test::OpenedForm<TFSetupWarehouse>(*dm);
    // Editing is switched on first, because click() does nothing on a disabled button.
    form->btnEditLoc->click();
    form->btnAddLoc->click();
    auto* model = form->gridLocation->sourceModel();
    ASSERT_EQ(model->rowCount(), 2);
    // The new location is the last row, so with two rows its index is 1.
    const int added = form->Data().Locations().rowCount() - 1;
    form->Data().Locations().setValue(added, QStringLiteral("CODE"), QStringLiteral("W1A02"));
    form->close();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE CODE = 'W1A02'")).toInt(), 1);
    delete form;
}

TEST_F(WarehouseForm, OperatorsArePickedAmongTheWarehouseKeepers)
{
    // Two people of different BUSINESS_TYPE; only the one with '6' may be offered.
    c().exec(QStringLiteral("INSERT INTO Detail (ID, code, NAME, BUSINESS_TYPE) VALUES (70, 'K1', '库管甲', '6'), "
                            "(71, 'S1', '销售乙', '2')"));
    test::OpenedForm<TFSetupWarehouse> form(*dm);
    // One answer is queued for two clicks. The first takes the first person offered, the second
    // finds no answer and counts as cancelled.
    op.answerChoose(0);
    form.btnAddOper->click();
    ASSERT_EQ(op.shown().back().kind, QStringLiteral("choose"));
    EXPECT_EQ(form.gridOper->sourceModel()->rowCount(), 1);
    EXPECT_EQ(form.gridOper->sourceModel()->index(0, 1).data().toString(), QStringLiteral("库管甲"));
    form.btnAddOper->click(); // cancelled: nothing added
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_Oper")).toInt(), 1);
}

TEST_F(WarehouseForm, TheStructureFromTheCategoriesAsksFirst)
{
    test::OpenedForm<TFSetupWarehouse> form(*dm);
    op.answerConfirm(false);
    form.btnFromTypes->click();
    ASSERT_EQ(op.shown().back().kind, QStringLiteral("confirm"));
    EXPECT_EQ(op.shown().back().text, msg(QString::fromLatin1(basedata::TFSetupWarehouseData::Section), QStringLiteral("MSG21")));
    // Grid and table are both checked, so a run that wrote rows without refreshing the form would
    // be noticed as well.
    EXPECT_EQ(form.gridWarehouse->sourceModel()->rowCount(), 2);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse")).toInt(), 2);
}

} // namespace
