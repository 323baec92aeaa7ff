// The characteristic windows driven offscreen on both databases: the definitions opened on
// their page beside the standard's tables and text, a definition made, refused, deleted and
// written on closing; the items found by code with their characteristics numbered on.
#include "InspectionFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "basedata/items/TItemSideData.h"
#include "basedata/items/TItemSidePages.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "quality/characteristics/TfrmCodeBase_ItemSpecial_new.h"
#include "quality/characteristics/TfrmSysSETCheckValue.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace tarn;
using namespace tarn::quality;

namespace {

// Drives the definitions window and the item characteristics window through their own buttons,
// grids and inspector, then checks the outcome in the tables or in the data the page holds. The
// fixture leaves one sampling row and one definition, D1, so row counts start from a known state.
// The first test is a single sequence: its steps rely on the rows left by earlier ones, and the
// deletion reaches the table only at closing.
class CharacteristicForms : public test::InspectionTest {
protected:
    void SetUp() override
    {
        InspectionTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // lines below would still run.
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetReportDir(test::SourcePath(QStringLiteral("resources/Report")));
        c().exec(QStringLiteral("INSERT INTO Qlt_Std_tbl2 (TYPE, CL, VL8, VL1) VALUES ('1A', 'A', 3072, 2)"));
        c().exec(QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, TYPE, UNIT_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE) "
                                "VALUES ('D1', '直径', 1, 'mm', 8, 0.1, 0.1)"));
    }
};

TEST_F(CharacteristicForms, DefinitionsAreKeptWithTheirChecks)
{
    auto form = std::make_unique<test::OpenedForm<TfrmSysSETCheckValue>>(*dm);
    form->show();
    EXPECT_EQ(form->pages()->currentIndex(), 2) << "opened on the definitions";
    EXPECT_EQ(form->pages()->tabText(3), QStringLiteral("1916检验标准的说明"));
    EXPECT_TRUE(form->memoStandard()->toPlainText().startsWith(QStringLiteral("MIL-STD-1916")));
    ASSERT_EQ(form->gridSampling()->model()->rowCount(), 1);
    EXPECT_EQ(form->gridSampling()->model()->index(0, 0).data().toString(), QStringLiteral("Attributes sampling plans, Sample size"));
    ASSERT_EQ(form->definitionsModel()->rowCount(), 1);

    // D1 holds row 0, so the new definition lands on row 1, and the inspector must be bound there
    // before its fields are set.
    form->btnNewClick();
    ui::RowInspector& insp = *form->inspector();
    ASSERT_EQ(insp.boundRow(), 1);
    ASSERT_TRUE(insp.setFieldText(QStringLiteral("CODE"), QStringLiteral("W1")));
    ASSERT_TRUE(insp.setFieldText(QStringLiteral("STD_VALUE"), QStringLiteral("5")));
    // 5.1 is above the standard value 5, the one rule this row breaks.
    ASSERT_TRUE(insp.setFieldText(QStringLiteral("LEFT_VALUE"), QStringLiteral("5.1")));
    ASSERT_TRUE(insp.setFieldText(QStringLiteral("RIGHT_VALUE"), QStringLiteral("0")));
    ui::RowNavigator& nav = *form->findChild<ui::RowNavigator*>(QStringLiteral("navDefinitions"));
    EXPECT_FALSE(nav.Post());
    EXPECT_EQ(op.lastText(), QStringLiteral("标准值必须大于负偏差，请修改！"));
    // The refused row keeps its other values, so correcting one field is enough. A deviation equal
    // to the standard value, 5 against 5, is accepted.
    ASSERT_TRUE(insp.setFieldText(QStringLiteral("LEFT_VALUE"), QStringLiteral("5")));
    EXPECT_TRUE(nav.Post()) << op.lastText().toStdString();
    EXPECT_EQ(cells(QStringLiteral("SELECT CODE, STD_VALUE, LEFT_VALUE FROM BAS_Check_special ORDER BY CODE")),
              (QStringList{QStringLiteral("D1/8/0.1"), QStringLiteral("W1/5/5")}));

    // Deleted after the question, written when the window closes.
    form->gridDefinitions()->setCurrentSourceRow(0);
    // The answer is set ahead of the click because the question is asked within it. Declining
    // returns false and leaves the row to be deleted on the second try.
    op.answerConfirm(false);
    EXPECT_FALSE(form->btnDeleteClick());
    op.answerConfirm(true);
    EXPECT_TRUE(form->btnDeleteClick());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BAS_Check_special")), 2) << "pending until closing";
    // Closing writes the pending deletion of D1; W1 was already stored by Post, so it alone
    // remains.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(cells(QStringLiteral("SELECT CODE FROM BAS_Check_special")), QStringList{QStringLiteral("W1")});
}

TEST_F(CharacteristicForms, WithoutTheEditRightDefinitionsOnlyShow)
{
    // The right is withdrawn before the window is constructed, so the test covers the state it
    // opens in.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmSysSETCheckValue> form(*dm);
    EXPECT_TRUE(form.inspector()->isReadOnly());
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("btnNew"))->isEnabled());
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("btnDelete"))->isEnabled());
}

TEST_F(CharacteristicForms, ItemsFoundByCodeNumberTheirCharacteristicsOn)
{
    // A single row numbered 4 tells two ways of numbering apart: last number plus one gives 5,
    // counting rows would give 2.
    c().exec(QStringLiteral("INSERT INTO inv_items_special_inv (ID, Inv_item_id, ck_Num, special_CODE) VALUES (90, 2, 4, 'D1')"));
    test::OpenedForm<TfrmCodeBase_ItemSpecial_new> form(*dm);
    form.show();
    EXPECT_FALSE(form.btnQueryClick()) << "an empty code finds nothing";
    EXPECT_EQ(form.rowCount(), 0);
    form.edtItemCode()->setText(QStringLiteral("0"));
    ASSERT_TRUE(form.btnQueryClick());
    ASSERT_EQ(form.rowCount(), 2);
    // The row is looked up by item key, so the test does not depend on the list's order.
    const int b02 = form.rowOfKey(2);
    ASSERT_GE(b02, 0);
    form.grid()->setCurrentSourceRow(b02);
    basedata::TItemInspectionPage& page = *form.inspectionPage();
    EXPECT_EQ(page.item(), 2);
    ASSERT_EQ(page.Data().Inspection().rowCount(), 1);
    // Returns the index of the new row: 1, after the existing row 0.
    EXPECT_EQ(page.Data().InsertInspection(), 1);
    EXPECT_EQ(page.Data().Inspection().value(1, QStringLiteral("ck_Num")).toInt(), 5);
    // The row numbered 5 is not saved yet but still counts, so this one gets 6.
    EXPECT_EQ(page.Data().Inspection().value(page.Data().InsertInspection(), QStringLiteral("ck_Num")).toInt(), 6);
    page.Data().CancelInspection();
}

} // namespace
