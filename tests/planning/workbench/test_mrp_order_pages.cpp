// The MRP workbench's hidden order pages offscreen on both databases: order lines with their
// proposals, late dates in red, the order Gantt chart and the export of one line or of all.
#include "OpenedForm.h"
#include "../../kit/KitFixture.h"
#include "../demand/MpsFixture.h"
#include "planning/PlanningForms.h"
#include "planning/workbench/MrpOrderPages.h"
#include "planning/workbench/TfrmMrp_Plan.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/Sheet.h"
#include "platform/ui/GanttView.h"
#include "shared/FormRegistry.h"
#include "shared/Tdm_MRP.h"
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarn;
using planning::MrpOrderPages;
using planning::TfrmMrp_Plan;

namespace {

// Runs the order pages of the MRP workbench on a small fixed set of data and checks their lists,
// chart and exported sheets. SetUp stores two order lines and three proposals whose dates make
// exactly one of them late. Each test calls pages, which opens the workbench, and then
// OpenOrderLines, which the lists and the exports depend on. The form is a member, so the page
// reference a test holds stays valid until TearDown or another call of pages.
class MrpOrderPagesTest : public test::MpsTest {
protected:
    void SetUp() override
    {
        MpsTest::SetUp();
        if (IsSkipped())
            return;
        planning::RegisterForms(forms);
        // The shell is built on the form registry, so the forms are registered first, and dm gets
        // only a plain pointer to a shell that the fixture owns.
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->SetMrp(std::make_shared<Tdm_MRP>(*dm));
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetComputerName(QStringLiteral("PC1"));
        item(1, QStringLiteral("P1"));
        item(2, QStringLiteral("P2"));
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE, CURRENT_STATE) VALUES (1, 'SO1', 'C1', '4')"));
        line(11, 1, QStringLiteral("P1"), QDateTime(QDate(2026, 3, 20), QTime(0, 0)));
        line(12, 2, QStringLiteral("P2"), QDateTime(QDate(2026, 3, 25), QTime(0, 0)));
        wip(100, 11, 1, QDateTime(QDate(2026, 3, 10), QTime(8, 0)), QDateTime(QDate(2026, 3, 19), QTime(17, 0)));
        wip(101, 11, 1, QDateTime(QDate(2026, 3, 12), QTime(8, 0)), QDateTime(QDate(2026, 3, 21), QTime(17, 0)));   // late
        wip(102, 12, 2, QDateTime(QDate(2026, 3, 15), QTime(8, 0)), QDateTime(QDate(2026, 3, 16), QTime(17, 0)));
    }
    void TearDown() override
    {
        // The form goes first because it was built on dm. dm then drops its pointer to the shell
        // before the shell is destroyed, so nothing is left pointing at a dead object.
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        MpsTest::TearDown();
    }
    void line(int id, int item, const QString& code, const QDateTime& due)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, ORDER_QUANTITY, "
                                "REQUESTED_DATE_CUR) VALUES (?, 1, ?, ?, 10, ?)"),
                 {id, item, code, due});
    }
    void wip(int id, int soLine, int item, const QDateTime& start, const QDateTime& end)
    {
        // The codes are made from the numbers, so item 1 gives P1 and id 100 gives W100, which the
        // export test looks for. The state '01' keeps the proposal in the order lists until that
        // test changes it to 'NEW'.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, SOURCE_LINE_id, INV_ITEM_ID, INV_ITEN_CODE, WIP_CODE, PLAN_POR, "
                                "CUR_State, DATE_PLAN_START, DATE_PLAN_END) VALUES (?, ?, ?, ?, ?, 5, '01', ?, ?)"),
                 {id, soLine, item, QStringLiteral("P%1").arg(item), QStringLiteral("W%1").arg(id), start, end});
    }
    MrpOrderPages& pages()
    {
        form = std::make_unique<test::OpenedForm<TfrmMrp_Plan>>(*dm);
        form->resize(1200, 760);
        form->show();
        QApplication::processEvents();
        return *form->orderPages();
    }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmMrp_Plan> form;
};

TEST_F(MrpOrderPagesTest, OrderLinesShowTheirProposalsLateOnesRedAndTheGantt)
{
    MrpOrderPages& p = pages();
    EXPECT_FALSE(p.isVisible()) << "the pages' tabs stay hidden";
    // Without an order list the export must return false and say so, before OpenOrderLines has
    // been called.
    EXPECT_FALSE(p.btnOutExcelClick(QStringLiteral("/tmp/none.xlsx")));
    EXPECT_FALSE(op.lastText().isEmpty()) << "no order list yet";

    p.OpenOrderLines();
    ASSERT_EQ(p.orderLines().rowCount(), 2);
    // Two proposals belong to the current line, 11, while the arrangement below counts all three.
    ASSERT_EQ(p.proposals().rowCount(), 2);
    EXPECT_FALSE(MrpOrderPages::Late(p.proposals(), 0));
    EXPECT_TRUE(MrpOrderPages::Late(p.proposals(), 1));
    EXPECT_EQ(p.arrangement().rowCount(), 3);

    p.setCurrentWidget(p.DBChart1);
    ASSERT_EQ(p.DBChart1->bars().size(), 2u);
    // With two bars, the first gets 2 - 0 = 2 and the second 2 - 1 = 1, so the first proposal has
    // the higher number. The second bar is the late W101, hence its red.
    EXPECT_EQ(p.DBChart1->bars()[0].row, 2) << "numbered count - position";
    EXPECT_EQ(p.DBChart1->bars()[1].row, 1);
    EXPECT_EQ(p.DBChart1->bars()[1].color, QColor(255, 0, 0));
    EXPECT_EQ(p.DBChart1->seriesTitle(), QStringLiteral("WIP_MY"));
    EXPECT_EQ(p.DBChart1->drawnLabels(), (QStringList{QStringLiteral("P1"), QStringLiteral("P1")}));
}

TEST_F(MrpOrderPagesTest, ExportingAllLinesContinuesTheSheetRowByRow)
{
    MrpOrderPages& p = pages();
    p.OpenOrderLines();
    QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("one.xlsx")), all = dir.filePath(QStringLiteral("all.xlsx"));
    ASSERT_TRUE(p.btnOutExcelClick(one));
    ASSERT_TRUE(p.btnOutExcelAllClick(all));

    sheet::WorkbookReader book;
    ASSERT_TRUE(book.open(all));
    const sheet::Sheet s = book.sheet(0);
    EXPECT_EQ(s.text(0, 0), QString::fromUtf8("订单排产计划输出"));
    EXPECT_EQ(s.text(2, 2), QStringLiteral("P1"));          // the first line
    EXPECT_EQ(s.text(3, 1), QStringLiteral("W100"));
    EXPECT_EQ(s.text(4, 1), QStringLiteral("W101"));
    EXPECT_EQ(s.text(4, 8), QString::fromUtf8("延期"));
    EXPECT_EQ(s.text(5, 2), QStringLiteral("P2"));          // the second right below
    EXPECT_EQ(s.text(6, 1), QStringLiteral("W102"));
    sheet::WorkbookReader first;
    ASSERT_TRUE(first.open(one));
    // Row 5 is where the export of all lines puts P2, so an empty cell there shows that the single
    // export stopped after the current line.
    EXPECT_TRUE(first.sheet(0).text(5, 2).isEmpty()) << "one line only";

    c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = 'NEW'"));
    // The list has to be opened again, since the changed states count only once it is read anew.
    p.OpenOrderLines();
    op.clear();
    EXPECT_FALSE(p.btnOutExcelAllClick(all));
    EXPECT_FALSE(op.lastText().isEmpty()) << "an empty order list";
}

} // namespace
