// The standard routings and the routing constraint codes driven offscreen as an operator uses
// them: their menu codes, both grids and navigators with the process chooser and the costs of a
// typed time, the search labels, "删除"; constraints added, edited, saved and closed; the rights.
#include "BaseCodesFixture.h"
#include "OpenedForm.h"
#include "basedata/BasedataForms.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/routings/TfrmStdTechnics.h"
#include "basedata/routings/TfrnTechTieAdd.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace tarn;
using basedata::TfrmStdTechnics;
using basedata::TfrnTechTieAdd;

namespace {

// Drives the two code windows through their own widgets: typed cells, navigators, buttons, title
// clicks and closing. Type writes through the grid's model as a cell editor would, and Shown reads
// back the displayed text, so the checks cover column lookup and formatting along with the data.
// The fixture stores two processes and two routings before a window is opened. Prompts take their
// answers from a queue that must be filled before the click that asks. Messages come from shown,
// which also empties its list and is not to be confused with Shown.
void Type(ui::DataSetModel& model, int row, const char* field, const QVariant& value)
{
    // A failed ASSERT leaves only this helper, not the calling test, so the test goes on with the
    // cell unchanged. It also requires the helper to return void.
    ASSERT_TRUE(model.setData(model.index(row, model.columnOf(QString::fromLatin1(field))), value)) << field;
}

QString Shown(ui::DataSetModel& model, int row, const char* field)
{
    return model.displayText(row, model.columnOf(QString::fromLatin1(field)));
}

class StdRoutingForms : public test::BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanAdd(true);
        // P-CUT costs 3 and 1.5 for 30 seconds and 10 pieces. The costs expected of a typed time
        // are scaled by the time and divided by those 10 pieces.
        c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, QUANTITY, BASE_NUM, Man_PRICE, MAKE_PRICE) "
                                "VALUES ('P-CUT', '下料', 'SEC/PCS', 30, 10, 3, 1.5), ('P-WELD', '焊接', 'SEC/PCS', 1, 1, 2, 0)"));
        c().exec(QStringLiteral("INSERT INTO BAS_STD_Technics_Main (id, CODE, NAME) VALUES (1, 'STD-A', '轴类'), (2, 'STD-B', '盘类')"));
        c().exec(QStringLiteral("INSERT INTO BAS_STD_Technics_DETAIL (id, Main_id, Serial_Num, CODE, NAME) VALUES "
                                "(1, 1, 10, 'P-CUT', '下料'), (2, 1, 20, 'P-WELD', '焊接'), (3, 2, 10, 'P-WELD', '焊接')"));
        // The rows above have fixed ids, so the key counters are set to the highest of them, 2 and
        // 3. Otherwise a row added by a test could be given an id already in use.
        c().exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('BAS_STD_Technics_Main', 2), "
                                "('BAS_STD_Technics_DETAIL', 3)"));
    }
};

TEST_F(StdRoutingForms, TheMenuCodesOpenBothForms)
{
    TARN_REQUIRE_DB();
    FormRegistry registry;
    basedata::RegisterForms(registry);
    for (const auto& [code, className, objectName] : {std::tuple{"STDTECHNICS", "TfrmStdTechnics", "frmStdTechnics"},
                                                      std::tuple{"TECHADD", "TfrnTechTieAdd", "frnTechTieAdd"}}) {
        const FormEntry* entry = registry.Find(QString::fromLatin1(code));
        ASSERT_TRUE(entry) << code;
        EXPECT_EQ(entry->className, QLatin1String(className));
        // The unique_ptr takes over the opened form, so each one is destroyed before the next menu
        // code is tried.
        std::unique_ptr<QWidget> form(test::OpenedEntry(*dm, *entry));
        EXPECT_EQ(form->objectName(), QLatin1String(objectName));
    }
}

TEST_F(StdRoutingForms, RoutingsAndTheirOperationsAreKeptWithBothNavigators)
{
    TARN_REQUIRE_DB();
    auto form = std::make_unique<test::OpenedForm<TfrmStdTechnics>>(*dm);
    ui::DataSetModel& routings = *form->routingModel;
    ui::DataSetModel& ops = *form->operationModel;
    ASSERT_EQ(routings.rowCount(), 2);
    EXPECT_EQ(form->Grid1->currentSourceRow(), 0);
    EXPECT_EQ(ops.rowCount(), 2) << "the first routing's operations";
    EXPECT_EQ(ops.columnOf(QStringLiteral("TechType")), -1) << "parameter 104018 is off";
    EXPECT_TRUE(form->DBNavigator1->nbDelete->isHidden()) << "routings go with 删除 only";

    // A new operation of STD-A is numbered after the last; the chosen process fills it in and
    // a typed time costs it.
    form->DBNavigator2->Insert();
    // This local hides the fixture's op, which answers the prompts, so no answer can be queued by
    // that name in this test.
    const int op = form->Grid2->currentSourceRow();
    ASSERT_EQ(op, 2);
    EXPECT_EQ(Shown(ops, op, "Serial_Num"), QStringLiteral("30"));
    Type(ops, op, "CODE", QStringLiteral("P-CUT"));
    EXPECT_EQ(Shown(ops, op, "NAME"), QStringLiteral("下料"));
    // 60 seconds is twice the 30 of P-CUT, so the costs are 3 x 2 / 10 = 0.6 and 1.5 x 2 / 10 =
    // 0.3. They are read from the table with no post in between, so the typed time has to save the
    // row at once.
    Type(ops, op, "QUANTITY", 60.0);
    EXPECT_NEAR(c().scalar(QStringLiteral("SELECT Man_PRICE FROM BAS_STD_Technics_DETAIL WHERE Main_id = 1 AND Serial_Num = 30"))
                  .toDouble(),
              0.6, 1e-9);
    EXPECT_NEAR(c().scalar(QStringLiteral("SELECT MAKE_PRICE FROM BAS_STD_Technics_DETAIL WHERE Main_id = 1 AND Serial_Num = 30"))
                  .toDouble(),
              0.3, 1e-9);

    // The hint of the base column.
    form->Grid2->setCurrentIndex(form->Grid2->model()->index(0, ops.columnOf(QStringLiteral("BASE_NUM"))));
    EXPECT_EQ(form->Grid2->toolTip(), msg("frmStdTechnics", "MSG04"));
    form->Grid2->setCurrentIndex(form->Grid2->model()->index(0, ops.columnOf(QStringLiteral("NAME"))));
    EXPECT_TRUE(form->Grid2->toolTip().isEmpty());

    // A new routing, and its first operation saves it.
    form->DBNavigator1->Insert();
    const int routing = form->Grid1->currentSourceRow();
    ASSERT_EQ(routing, 2);
    EXPECT_EQ(ops.rowCount(), 0);
    Type(routings, routing, "CODE", QStringLiteral("STD-C"));
    // The operation needs the key of its routing, so the unsaved STD-C must be stored first. The
    // join below finds a row only if both were saved and linked.
    form->DBNavigator2->Insert();
    ASSERT_EQ(ops.rowCount(), 1);
    EXPECT_EQ(Shown(ops, 0, "Serial_Num"), QStringLiteral("10"));
    Type(ops, 0, "CODE", QStringLiteral("P-WELD"));
    EXPECT_TRUE(form->DBNavigator2->Post());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_DETAIL d JOIN BAS_STD_Technics_Main m "
                                   "ON m.id = d.Main_id WHERE m.CODE = 'STD-C' AND d.Serial_Num = 10")),
              1);

    // Back on the first routing: its operations again.
    form->DBNavigator1->First();
    EXPECT_EQ(ops.rowCount(), 3);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(StdRoutingForms, SearchLabelAndDelete)
{
    TARN_REQUIRE_DB();
    auto form = std::make_unique<test::OpenedForm<TfrmStdTechnics>>(*dm);
    // The title click picks the column to search and changes the label to match. The text may be a
    // part of the value: 盘 finds 盘类.
    form->Grid1TitleButtonClick(form->routingModel->columnOf(QStringLiteral("NAME")));
    EXPECT_EQ(form->lblSearch->text(), msg("frmStdTechnics", "MSG05"));
    form->edtInput->setText(QStringLiteral("盘"));
    form->BitBtn3->click();
    ASSERT_EQ(form->routingModel->rowCount(), 1);
    EXPECT_EQ(Shown(*form->routingModel, 0, "CODE"), QStringLiteral("STD-B"));
    EXPECT_EQ(form->operationModel->rowCount(), 1);

    // The answer is queued first, since the click asks and deletes in one go. The search still
    // applies afterwards, so the grid is empty although STD-A remains in the table.
    op.answerConfirm(true);
    form->BitBtn1->click();
    EXPECT_EQ(shown(), QStringList({msg("frmStdTechnics", "MSG01")}));
    EXPECT_EQ(form->routingModel->rowCount(), 0);
    EXPECT_EQ(form->operationModel->rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_Main")), 1);

    form->Grid1TitleButtonClick(form->routingModel->columnOf(QStringLiteral("CREATION_DATE")));
    EXPECT_EQ(form->lblSearch->text(), msg("frmStdTechnics", "MSG07"));
    // With an empty text the search lists everything again, which is now just STD-A.
    form->edtInput->clear();
    form->BitBtn3->click();
    EXPECT_EQ(form->routingModel->rowCount(), 1);
}

TEST_F(StdRoutingForms, ConstraintsAreAddedEditedAndKeptOrDroppedOnClose)
{
    TARN_REQUIRE_DB();
    auto form = std::make_unique<test::OpenedForm<TfrnTechTieAdd>>(*dm);
    ui::DataSetModel& ties = *form->tieModel;
    EXPECT_EQ(ties.rowCount(), 0);
    EXPECT_TRUE(form->BitBtn1->isEnabled());
    // The two prompts take the answers in the order they were queued, the code first and the name
    // second.
    op.answerText(QStringLiteral("MOULD-1"));
    op.answerText(QStringLiteral("冲压模具"));
    form->BitBtn1->click();
    ASSERT_EQ(ties.rowCount(), 1);
    EXPECT_EQ(form->wwDBGrid1->currentSourceRow(), 0);
    EXPECT_FALSE(ties.flags(ties.index(0, ties.columnOf(QStringLiteral("CODE")))) & Qt::ItemIsEditable);
    EXPECT_EQ(Shown(ties, 0, "QUANTITY"), QStringLiteral("1"));
    // Drops the messages of adding, which would otherwise turn up in the exact list compared after
    // closing.
    shown();

    form->wwDBGrid1TitleButtonClick(ties.columnOf(QStringLiteral("NAME")));
    EXPECT_EQ(form->lblSearch->text(), msg("frnTechTieAdd", "MSG02"));
    form->wwDBGrid1TitleButtonClick(ties.columnOf(QStringLiteral("QUANTITY")));
    EXPECT_EQ(form->lblSearch->text(), msg("frnTechTieAdd", "MSG02")) << "other columns leave the label";

    // An edit carries its stamps at once; closing with "No", the drop agreed, keeps the database as
    // it was.
    Type(ties, 0, "QUANTITY", 3);
    EXPECT_FALSE(Shown(ties, 0, "LAST_UPDATE_DATE").isEmpty());
    // Closing asks twice: the first answer declines to save, the second agrees to lose the edit.
    // In the other order the edit would be treated differently. The quantity found afterwards is
    // 1, so adding had already stored the row and only the edit is lost.
    op.answerConfirm(false);
    op.answerConfirm(true);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(shown(), QStringList({msg("frnTechTieAdd", "MSG06"), msg("FormKit", "MSG_EscapeDrops")}));
    EXPECT_EQ(count(QStringLiteral("SELECT QUANTITY FROM TECH_TIE_ADD")), 1);
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT LAST_UPDATE_DATE FROM TECH_TIE_ADD")).isNull());

    // Saved with 保存.
    form = std::make_unique<test::OpenedForm<TfrnTechTieAdd>>(*dm);
    Type(*form->tieModel, 0, "QUANTITY", 3);
    // After saving there is nothing left to ask about, so the form closes with no answer queued
    // and no message shown.
    form->BitBtn3->click();
    EXPECT_EQ(count(QStringLiteral("SELECT QUANTITY FROM TECH_TIE_ADD")), 3);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(StdRoutingForms, WithoutTheRightsBothFormsOnlyShow)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO TECH_TIE_ADD (ID, CODE, NAME, QUANTITY) VALUES (1, 'MOULD-1', '冲压模具', 1)"));
    // The parameter and the right are set before the forms are opened. With 104018 on, the
    // TechType column exists, where the earlier test found -1.
    dm->GlobalParams().SetSys104018On(true);
    dm->GlobalParams().SetCanEdit(false);
    // A variable named std does not get in the way of std::make_unique, here or below, because a
    // name in front of :: is looked up only among namespaces, types and templates.
    auto std = std::make_unique<test::OpenedForm<TfrmStdTechnics>>(*dm);
    EXPECT_GE(std->operationModel->columnOf(QStringLiteral("TechType")), 0);
    EXPECT_FALSE(std->DBNavigator1->isEnabled());
    EXPECT_FALSE(std->DBNavigator2->isEnabled());
    EXPECT_FALSE(std->BitBtn1->isEnabled());
    EXPECT_TRUE(std->BitBtn3->isEnabled()) << "searching stays";
    EXPECT_FALSE(std->routingModel->flags(std->routingModel->index(0, 1)) & Qt::ItemIsEditable);

    auto ties = std::make_unique<test::OpenedForm<TfrnTechTieAdd>>(*dm);
    // The right to add is still on from SetUp, yet the button is off: adding needs the right to
    // edit as well.
    EXPECT_FALSE(ties->BitBtn1->isEnabled());
    EXPECT_FALSE(ties->BitBtn2->isEnabled());
    EXPECT_FALSE(ties->BitBtn3->isEnabled());
    EXPECT_FALSE(ties->tieModel->flags(ties->tieModel->index(0, ties->tieModel->columnOf(QStringLiteral("QUANTITY"))))
                 & Qt::ItemIsEditable);

    // The edit right alone: everything but adding.
    dm->GlobalParams().SetCanEdit(true);
    dm->GlobalParams().SetCanAdd(false);
    // A new form is opened for the changed rights instead of expecting the open one to follow
    // them.
    ties = std::make_unique<test::OpenedForm<TfrnTechTieAdd>>(*dm);
    EXPECT_FALSE(ties->BitBtn1->isEnabled());
    EXPECT_TRUE(ties->BitBtn2->isEnabled());
    EXPECT_TRUE(ties->BitBtn3->isEnabled());
}

} // namespace
