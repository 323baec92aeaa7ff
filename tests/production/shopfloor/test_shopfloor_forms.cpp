// The shop-floor forms driven offscreen on both databases: the work board with its filters,
// pages, timer and deletion; the completion and closed-ticket queries; the day plan, the
// equipment work list with its print, and the equipment work arrangement.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "ShopFloorFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "production/ProductionForms.h"
#include "production/shopfloor/ShopFloorGrid.h"
#include "production/shopfloor/TfrmMesPlans.h"
#include "production/shopfloor/TfrmMesWking.h"
#include "production/shopfloor/TfrmShopFloorQueries.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace tarn;
using namespace tarn::production;

namespace {

// Drives the shop-floor forms offscreen by setting their controls and calling their click and
// timer handlers directly, then checks the grids, messages, database and what reached a fake
// shell. Each test starts from the seeded tickets and orders with that shell attached to the data
// module. A test changes the data or parameters before it opens a form, because opening already
// fills several of the lists. Messages collect until shown() hands them over and empties them, so
// each check covers only what was shown since the last one.
class ShopFloorForms : public test::ShopFloorTest {
protected:
    void SetUp() override
    {
        // The base set-up can skip the test, for example without a database. The return below then
        // leaves the shell unset, so nothing after it touches a data module that may not exist.
        ShopFloorTest::SetUp();
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        seed();
    }
    void TearDown() override
    {
        // The data module holds a bare pointer to the shell, so it is detached before the shell is
        // destroyed. After a skipped set-up dm can be null, hence the check.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ShopFloorTest::TearDown();
    }
    // Reads one integer field from the rows in the order the form shows them, so comparing the
    // result with a list checks the sorting as well as the contents.
    static QList<int> Keys(const ui::ListForm& form, const char* field)
    {
        QList<int> out;
        for (int row = 0; row < form.rowCount(); ++row)
            out << form.valueOfRow(row, QString::fromLatin1(field)).toInt();
        return out;
    }
    // Declared before the shell, which is built from it, so the registry outlives the shell.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(ShopFloorForms, EveryFormIsRegisteredByItsMenuCode)
{
    // Only this test fills the registry; the others construct their forms directly.
    RegisterForms(forms);
    for (const char* code : {"MESWKING", "MESMENFNSH", "MESWKCLDQRY", "MESDAYPLAN", "MESEQPWKPLN", "WIPEPMTECH"})
        EXPECT_TRUE(forms.Find(QString::fromLatin1(code)) != nullptr) << code;
}

TEST_F(ShopFloorForms, BoardListsFiltersAndFollowsTheCurrentTicket)
{
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, SUB_ITEM_ID, TechComment) VALUES (1, 77, 1, ' 去毛刺 ')"));
    c().exec(QStringLiteral("UPDATE WIP_Main SET SOURCE_LINE_id = 77 WHERE id = 3"));
    c().exec(QStringLiteral("UPDATE WIP_LINES SET SN_NUM_BEF = 10 WHERE ID = 12"));
    test::OpenedForm<TfrmMesWking> form(*dm);
    form.show();
    // Ordered by the line's planned start: the extra order's operation first.
    EXPECT_EQ(Keys(form, "id"), (QList<int>{105, 101, 102, 103}));
    EXPECT_DOUBLE_EQ(form.valueOfRow(1, QStringLiteral("StockKitQty")).toDouble(), 2.999);
    EXPECT_TRUE(form.btnDelete->isEnabled());
    EXPECT_EQ(form.cbbEquip->count(), 1);

    // The first row's order has the customer's requirement: its page comes to the front; the
    // next row brings back the page shown before.
    form.grid()->setCurrentSourceRow(0);
    EXPECT_EQ(form.pages()->currentWidget(), form.pageRequirement);
    EXPECT_EQ(form.memRequirement->toPlainText(), QStringLiteral("去毛刺"));
    // Source row 2 is ticket 102, since the rows are 105, 101, 102, 103.
    form.grid()->setCurrentSourceRow(2);
    EXPECT_EQ(form.pages()->currentWidget(), form.pageBefore);
    // Ticket 102's previous operation (10) runs on E1: its open queue.
    EXPECT_EQ(form.gridBefore->sourceModel()->rowCount(), 6);
    form.pages()->setCurrentWidget(form.pageAfter);
    form.grid()->setCurrentSourceRow(3); // the last operation: no following one
    EXPECT_EQ(form.gridAfter->sourceModel()->rowCount(), 0);

    form.cbbTech->setCurrentText(QStringLiteral("T2"));
    EXPECT_TRUE(form.btnRefreshClick());
    EXPECT_EQ(Keys(form, "id"), (QList<int>{102, 103}));
    // Without the add right a filter is needed, and the list stays as it was.
    dm->GlobalParams().SetCanAdd(false);
    // The add right is taken when a board opens, so a second form is needed to see the effect of
    // switching it off.
    test::OpenedForm<TfrmMesWking> limited(*dm);
    EXPECT_EQ(shown(), QStringList{msg("frmMesWking", "MSG01")});
    EXPECT_EQ(limited.rowCount(), 0);
    EXPECT_FALSE(limited.btnDelete->isEnabled());
    // An equipment alone is filter enough: all four open tickets run on E1.
    limited.cbbEquip->setCurrentText(QStringLiteral("E1"));
    EXPECT_TRUE(limited.btnRefreshClick());
    EXPECT_EQ(limited.rowCount(), 4);
    limited.close();
    // The equipment is remembered for the next opening.
    test::OpenedForm<TfrmMesWking> again(*dm);
    // The add right is still off here, so the remembered equipment itself serves as the filter:
    // four rows are listed at opening and no message appears.
    EXPECT_EQ(again.cbbEquip->currentText(), QStringLiteral("E1"));
    EXPECT_EQ(again.rowCount(), 4);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(ShopFloorForms, BoardRefreshesByTheParameterAndDeletesUnworkedTicketsOnlyWhenConfirmed)
{
    dm->GlobalParams().SetSys513010On(true);
    // With the parameter on, a value of 0 falls back to 3 minutes, so the timer must run at 3 * 60
    // * 1000 = 180000 ms.
    dm->GlobalParams().SetSys513010Value(0);
    {
        test::OpenedForm<TfrmMesWking> form(*dm);
        EXPECT_TRUE(form.chkAutoRefresh->isChecked());
        EXPECT_FALSE(form.chkAutoRefresh->isEnabled());
        EXPECT_TRUE(form.timer->isActive());
        EXPECT_EQ(form.timer->interval(), 180000);
        // All four listed tickets hang on header 1, so closing it empties the board at the next
        // tick. The tick is called directly instead of waiting for the interval.
        c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_MAIN SET UPDATE_TO_NEXT = 'Y' WHERE ID = 1"));
        form.timerTick();
        EXPECT_EQ(form.rowCount(), 0);
    }
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_MAIN SET UPDATE_TO_NEXT = 'N' WHERE ID = 1"));
    dm->GlobalParams().SetSys513010On(false);
    test::OpenedForm<TfrmMesWking> form(*dm);
    EXPECT_TRUE(form.chkAutoRefresh->isEnabled());
    EXPECT_FALSE(form.timer->isActive());

    const int before = c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR")).toInt();
    // MSG02 is the question itself, so it is recorded for the refused and the confirmed deletion
    // alike; only the second may change the table.
    op.answerConfirm(false);
    form.btnDeleteClick();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR")).toInt(), before);
    op.answerConfirm(true);
    form.btnDeleteClick();
    EXPECT_EQ(shown(), (QStringList{msg("frmMesWking", "MSG02"), msg("frmMesWking", "MSG02")}));
    // The finished order's unworked ticket went; the board was not read again.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR")).toInt(), before - 1);
    EXPECT_EQ(form.rowCount(), 4);
}

TEST_F(ShopFloorForms, CompletionAndClosedTicketQueries)
{
    // Hours done are the line's needed hours times the share finished: 8 * 33 / 100 = 2.64.
    c().exec(QStringLiteral("UPDATE WIP_LINES SET QTY_ACTUAL = 100, TIME_NEED_IN_HOUR = 8 WHERE ID = 11"));
    // 1 May lies inside the form's default period of 21 April to 21 May, so the dates need no
    // change.
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET ActFinishQty = 33, CREATION_DATE = ? WHERE id = 1"),
             {QDateTime(QDate(2024, 5, 1), QTime(10, 0))});
    test::OpenedForm<TfrmMESMENFNSH> done(*dm);
    EXPECT_EQ(done.dtpEnd->date(), QDate(2024, 5, 21));
    EXPECT_EQ(done.dtpBegin->date(), QDate(2024, 4, 21));
    EXPECT_FALSE(done.BitBtn1Click());
    EXPECT_EQ(shown(), QStringList{msg("frmMESMENFNSH", "MSG01")});
    done.cbbWorker->setCurrentIndex(0);
    EXPECT_TRUE(done.BitBtn1Click());
    ASSERT_EQ(done.rowCount(), 1);
    EXPECT_DOUBLE_EQ(done.valueOfRow(0, QStringLiteral("DoHour")).toDouble(), 2.64);

    record(9, 107, 11, 1, 0);
    test::OpenedForm<TfrmMESWKCLDQRY> closed(*dm);
    EXPECT_EQ(closed.dtpBegin->date(), QDate(2024, 3, 21));
    EXPECT_EQ(Keys(closed, "id"), QList<int>{2});
    ASSERT_EQ(closed.detailGrid()->sourceModel()->rowCount(), 1);
    closed.detailGrid()->setCurrentSourceRow(0);
    EXPECT_EQ(closed.subDetailGrid()->sourceModel()->rowCount(), 1);
    closed.chooseSearchColumn(QStringLiteral("doc_Code"));
    EXPECT_EQ(closed.lblSearch->text(), msg("frmMESWKCLDQRY", "MSG01"));
    // Lower case on purpose: the search must still find GD-2.
    closed.edtSearch->setText(QStringLiteral("gd-2"));
    closed.BitBtn1Click();
    EXPECT_EQ(Keys(closed, "id"), QList<int>{2});
    // GD-1 exists but is still open, so a search among closed tickets finds nothing.
    closed.edtSearch->setText(QStringLiteral("GD-1"));
    closed.BitBtn1Click();
    EXPECT_EQ(closed.rowCount(), 0);
}

TEST_F(ShopFloorForms, DayPlanPagesFollowTheirOrdersAndShowTheKitInBlue)
{
    // With every order and line starting on the same day, the lists differ only by the state of
    // the orders, not by date.
    c().exec(QStringLiteral("UPDATE WIP_Main SET DATE_PLAN_START = ?"), {QDateTime(QDate(2024, 5, 20), QTime(8, 0))});
    c().exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ?"), {QDateTime(QDate(2024, 5, 20), QTime(9, 0))});
    test::OpenedForm<TfrmMes_DayPlan> form(*dm);
    ASSERT_EQ(form.PageControl1->count(), 6);
    EXPECT_EQ(form.PageControl1->tabText(5), QStringLiteral("在制工作全部"));
    form.btnQryClick();
    EXPECT_EQ(form.newOrders->rowCount(), 3); // orders 1, 2, 3 (not the finished one)
    EXPECT_EQ(form.orders->rowCount(), 3);
    // Order 1 has three lines, orders 2 and 3 one each.
    EXPECT_EQ(form.newWork->rowCount(), 5);
    EXPECT_EQ(form.newOrderLines->rowCount(), 3); // the first order's three operations
    const int kit = form.newOrders->model()->columnOf(QStringLiteral("CanOutQty"));
    EXPECT_EQ(form.newOrders->model()->data(form.newOrders->model()->index(0, kit), Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::blue));
    // Selecting the third order must replace the lines below it with that order's single one.
    form.orders->view()->setCurrentSourceRow(2);
    EXPECT_EQ(form.orderLines->rowCount(), 1);
    form.edtItem->setText(QStringLiteral("zz"));
    form.btnQryClick();
    EXPECT_EQ(form.newOrders->rowCount(), 0);
    // An empty order list must also clear the lines of the order selected before.
    EXPECT_EQ(form.newOrderLines->rowCount(), 0);
    // The export takes its title from the page in front, here the third.
    form.PageControl1->setCurrentIndex(2);
    form.btnOutClick();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports[0].title, QStringLiteral("新增全部工作"));
}

TEST_F(ShopFloorForms, EquipmentWorkListSaysWhatIsMissingAndPrintsListedOrdersWithASalesLine)
{
    c().exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ?, DATE_PLAN_END = ?"),
             {QDateTime(QDate(2024, 5, 20), QTime(9, 0)), QDateTime(QDate(2024, 5, 20), QTime(17, 0))});
    test::OpenedForm<TfrmMes_EquipDayWork> form(*dm);
    // Without an equipment both the query and the print refuse with MSG01. Once one is chosen but
    // nothing is listed, the print refuses with MSG02 instead.
    EXPECT_FALSE(form.btnQryClick());
    EXPECT_FALSE(form.btnPrintClick());
    EXPECT_EQ(shown(), (QStringList{msg("frmMes_EquipDayWork", "MSG01"), msg("frmMes_EquipDayWork", "MSG01")}));
    form.cbbEquip->setCurrentIndex(0);
    EXPECT_FALSE(form.btnPrintClick());
    EXPECT_EQ(shown(), QStringList{msg("frmMes_EquipDayWork", "MSG02")});
    EXPECT_TRUE(form.btnQryClick());
    EXPECT_EQ(form.lines->rowCount(), 5); // orders 1 (three lines), 2 and 3
    // Only order 1 has a sales-order line.
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, CUSTOMER_CODE, CUSTOMER_NAME) VALUES (7, 'C1', '客户一')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (ID, HEADER_ID) VALUES (70, 7)"));
    // The link is made after the list was read, and the print still finds it, so sales data is
    // looked up when printing. Of the five listed lines only order 1's three are printed.
    c().exec(QStringLiteral("UPDATE WIP_Main SET SOURCE_LINE_id = 70 WHERE id = 1"));
    EXPECT_TRUE(form.btnPrintClick());
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints[0].name, QStringLiteral("MesDayWorkDoc.rmf"));
    EXPECT_EQ(shell->prints[0].rows, 3);
    // Another equipment closes the list.
    form.cbbEquip->setCurrentIndex(1);
    EXPECT_EQ(form.lines->rowCount(), 0);
    EXPECT_FALSE(form.btnPrintClick());
    EXPECT_EQ(shown(), QStringList{msg("frmMes_EquipDayWork", "MSG02")});
    form.btnDesignClick();
    ASSERT_EQ(shell->designs.size(), 1u);
}

TEST_F(ShopFloorForms, ArrangementReadsTicketsByEquipmentAndTheSummaryOncePerPeriod)
{
    // Both times fall within 22 March, inside the form's opening period of 21 to 31 March. A
    // ticket spanning a period exactly would be left out of the arrangement.
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET DATE_PLAN_START = ?, DATE_PLAN_END = ?"),
             {QDateTime(QDate(2024, 3, 22), QTime(9, 0)), QDateTime(QDate(2024, 3, 22), QTime(17, 0))});
    c().exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ?, DATE_PLAN_END = ?"),
             {QDateTime(QDate(2024, 3, 22), QTime(9, 0)), QDateTime(QDate(2024, 3, 22), QTime(17, 0))});
    test::OpenedForm<Tfrm_WIPEPMTECH> form(*dm);
    EXPECT_EQ(form.dtpBegin->date(), QDate(2024, 3, 21));
    EXPECT_EQ(form.dtpEnd->date(), QDate(2024, 3, 31));
    ASSERT_EQ(form.equipment->rowCount(), 2);
    EXPECT_EQ(form.tickets->rowCount(), 7); // every ticket line on E1
    form.tickets->view()->setCurrentSourceRow(0);
    EXPECT_GE(form.records->rowCount(), 0);
    form.equipment->view()->setCurrentSourceRow(1);
    // The second equipment has no tickets, so the records of the ticket selected before must go
    // too.
    EXPECT_EQ(form.tickets->rowCount(), 0);
    EXPECT_EQ(form.records->rowCount(), 0);

    form.PageControl1->setCurrentIndex(1);
    // The summary is read when its page comes to the front.
    EXPECT_EQ(form.summaryReads(), 1);
    EXPECT_EQ(form.summary->rowCount(), 6); // the lines of orders 1, 2, 3 and 4 of the period
    form.PageControl1->setCurrentIndex(0);
    form.PageControl1->setCurrentIndex(1);
    // Returning to the page with the same dates reuses the rows already read; the count rises only
    // after the period changes.
    EXPECT_EQ(form.summaryReads(), 1);
    form.dtpEnd->setDate(QDate(2024, 4, 1));
    form.PageControl1->setCurrentIndex(0);
    form.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(form.summaryReads(), 2);
    form.btnOutClick();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports[0].title, QStringLiteral("所有工作汇总"));
}

} // namespace
