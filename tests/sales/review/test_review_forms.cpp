// The planning review and engineering comment windows driven offscreen on both databases: the
// tick written at once, the actions on the ticked orders, the window closing when its list is
// empty and recounting its work list, the red due orders, the search, the rights, and the
// comment grid of the current line with its component choice.
#include "ReviewFixture.h"
#include "platform/db/DayNumber.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/SalesForms.h"
#include "sales/SoStates.h"
#include "sales/review/TfrmPlanOrderAudit.h"
#include "sales/review/TfrmTechOMSOComment.h"
#include "shared/FormRegistry.h"
#include <QLineEdit>
#include <QToolButton>

using namespace tarn;
using namespace tarn::sales;

namespace {

class ReviewForms : public test::ReviewTest {
protected:
    template <class Form>
    std::unique_ptr<Form> open()
    {
        auto form = std::make_unique<Form>(*dm);
        form->resize(1000, 640);
        form->show();
        return form;
    }
    static bool Tick(ui::ListForm& list, int key, bool ticked)
    {
        QAbstractItemModel* shown = list.grid()->model();
        const int column = list.listRows()->columnOf(QStringLiteral("opState"));
        return shown->setData(shown->index(list.grid()->viewRow(list.rowOfKey(key)), column),
                              ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    static QVariantList Keys(const ui::ListForm& list)
    {
        QVariantList keys;
        for (const QVariant& k : list.keysShown())
            keys << k.toInt();
        return keys;
    }
};

TEST_F(ReviewForms, BothAreRegisteredUnderTheirMenuCodes)
{
    FormRegistry registry;
    RegisterForms(registry);
    ASSERT_NE(registry.Find(QStringLiteral("PLANSOADT")), nullptr);
    ASSERT_NE(registry.Find(QStringLiteral("TECHOMCMT")), nullptr);
    EXPECT_EQ(registry.Find(QStringLiteral("PLANSOADT"))->className, QStringLiteral("TfrmPlanOrderAudit"));
    EXPECT_EQ(registry.Find(QStringLiteral("TECHOMCMT"))->className, QStringLiteral("TfrmTechOMSOComment"));
}

TEST_F(ReviewForms, PlanningTicksPassesReturnsAndClosesWhenDone)
{
    auto form = open<TfrmPlanOrderAudit>();
    EXPECT_EQ(Keys(*form), (QVariantList{1, 2, 3, 4}));

    // Ticks are written at once: 4 ticked, 1 unticked.
    ASSERT_TRUE(Tick(*form, 4, true));
    ASSERT_TRUE(Tick(*form, 1, false));
    EXPECT_EQ(header(4, "opState"), SoTicked);
    EXPECT_EQ(header(1, "opState"), SoUnticked);

    form->btnSendClick();
    EXPECT_EQ(header(2, "CURRENT_STATE"), SoStateTechComment);
    EXPECT_EQ(header(4, "CURRENT_STATE"), SoStateTechComment);
    EXPECT_EQ(Keys(*form), (QVariantList{1, 3}));   // 3's customer is unknown
    EXPECT_TRUE(form->isVisible());

    // Nothing ticked: the message, nothing changes.
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET opState = 'N' WHERE CURRENT_STATE = '21'"));
    form->BtnRetuenClick();
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmPlanOrderAudit"), QStringLiteral("MSG03")));
    form->btnSendClick();
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmPlanOrderAudit"), QStringLiteral("MSG01")));
    EXPECT_EQ(Keys(*form), (QVariantList{1, 3}));

    // The last orders go back to the salesman: the list is empty and the window closes,
    // leaving its work list counted anew.
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET CUSTOMER_CODE = 'C02' WHERE ID = 3"));
    c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 7 WHERE Btn_lab = 'PLANSOADT'"));
    form->readAgain();   // the ticks cleared behind the window
    ASSERT_TRUE(Tick(*form, 1, true));
    ASSERT_TRUE(Tick(*form, 3, true));
    form->BtnRetuenClick();
    EXPECT_EQ(header(1, "CURRENT_STATE"), SoStateReedit);
    EXPECT_EQ(header(3, "CURRENT_STATE"), SoStateReedit);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(menuCount(QStringLiteral("PLANSOADT")), 0);
}

TEST_F(ReviewForms, PlanningShowsDueOrdersRedAndFindsByCode)
{
    // Order 1's line is asked for on 1 April, order 2 has no lines.
    dm->GlobalParams().SetToday(db::ToDayNumber(QDate(2026, 3, 31)));
    {
        auto form = open<TfrmPlanOrderAudit>();
        EXPECT_FALSE(form->dueShown());
    }
    dm->GlobalParams().SetToday(db::ToDayNumber(QDate(2026, 4, 1)));
    auto form = open<TfrmPlanOrderAudit>();
    EXPECT_TRUE(form->dueShown());
    EXPECT_TRUE(form->findOrder(QStringLiteral("so-p2")));
    EXPECT_EQ(form->currentOrderId().toInt(), 2);
    EXPECT_FALSE(form->dueShown());
    EXPECT_FALSE(form->findOrder(QStringLiteral("SO-T1")));   // another step's order
}

// A line an older version left with no requested day, or (SQLite) with one kept as a text that
// names none ("12/20", which sorts before every day), is due on no day: the order is not red.
TEST_F(ReviewForms, PlanningReadsALinesDayOnceAndAKeptTextIsNotDue)
{
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, ORDER_QUANTITY, "
                            "REQUESTED_DATE_CUR) VALUES (901, 1, 1, 'X', 1, NULL), (902, 1, 1, 'X', 1, NULL)"));
    if (test::CurrentKind() == db::Kind::SQLite)
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET REQUESTED_DATE_CUR = '12/20' WHERE id = 902"));
    dm->GlobalParams().SetToday(db::ToDayNumber(QDate(2026, 3, 31)));
    EXPECT_FALSE(open<TfrmPlanOrderAudit>()->dueShown());
    dm->GlobalParams().SetToday(db::ToDayNumber(QDate(2026, 4, 1)));
    EXPECT_TRUE(open<TfrmPlanOrderAudit>()->dueShown());
}

TEST_F(ReviewForms, WithoutTheEditRightNothingActs)
{
    dm->GlobalParams().SetCanEdit(false);
    auto plan = open<TfrmPlanOrderAudit>();
    EXPECT_FALSE(plan->sendButton()->isEnabled());
    EXPECT_FALSE(plan->returnButton()->isEnabled());
    EXPECT_FALSE(plan->searchBox()->isEnabled());
    EXPECT_FALSE(Tick(*plan, 4, true));
    auto tech = open<TfrmTechOMSOComment>();
    EXPECT_FALSE(tech->sendButton()->isEnabled());
    EXPECT_FALSE(tech->commentNavigator()->isEnabled());
    EXPECT_TRUE(tech->commentModel()->isReadOnly());
    EXPECT_FALSE(tech->componentChoosable());
}

TEST_F(ReviewForms, EngineeringCommentsTheComponentsOfEachLineThenPasses)
{
    line(52, 5, Q, "Q-200");
    auto form = open<TfrmTechOMSOComment>();
    EXPECT_EQ(Keys(*form), QVariantList{5});
    ASSERT_EQ(form->detailModel()->rowCount(), 2);
    form->detailGrid()->setCurrentSourceRow(form->detailModel()->rowOfKey(51));
    EXPECT_TRUE(form->componentChoosable());
    EXPECT_EQ(form->componentChoice(), (QList<int>{P, A, C, B}));

    form->commentNavigator()->Insert();
    ASSERT_EQ(form->comments().Rows().rowCount(), 1);
    EXPECT_FALSE(form->chooseComponent(0, Q));   // not a component of the line's item
    EXPECT_TRUE(form->chooseComponent(0, C));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT inv_item_code FROM OM_so_items_comment WHERE so_lineID = 51")).toString(),
              QStringLiteral("C-30"));

    // A line whose item has no product BOM: the message, nothing to choose, no comments yet.
    op.clear();
    form->detailGrid()->setCurrentSourceRow(form->detailModel()->rowOfKey(52));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmTechOMSOComment"), QStringLiteral("MSG02")));
    EXPECT_FALSE(form->componentChoosable());
    EXPECT_TRUE(form->componentChoice().isEmpty());
    EXPECT_EQ(form->comments().Rows().rowCount(), 0);

    form->btnSendClick();
    EXPECT_EQ(header(5, "CURRENT_STATE"), SoStateApprove);
    EXPECT_EQ(header(5, "EditDept"), QStringLiteral("0401"));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ReviewForms, EngineeringRefusesACommentOnAnOrderWithoutLines)
{
    order(7, "SO-T0", "C01", "22", "N");
    auto form = open<TfrmTechOMSOComment>();
    form->grid()->setCurrentSourceRow(form->rowOfKey(7));
    ASSERT_EQ(form->currentOrderId().toInt(), 7);
    op.clear();
    form->commentNavigator()->Insert();
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmTechOMSOComment"), QStringLiteral("MSG01")));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_so_items_comment")).toInt(), 0);
}

} // namespace
