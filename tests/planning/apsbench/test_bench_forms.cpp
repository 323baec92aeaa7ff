// The scheduling workbench and the equipment load offscreen on both databases: refresh, the
// query with its cut-off and selection, corrections of a line through the form, deletion, the
// Gantt chart, the load dialog and the release.
#include "../../kit/KitFixture.h"
#include "BenchFixture.h"
#include "OpenedForm.h"
#include "planning/PlanningForms.h"
#include "planning/apsbench/CellColourModel.h"
#include "planning/apsbench/TfrmWip_TechQry.h"
#include "planning/apsbench/Tfrm_PlanWipTime.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GanttView.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LongRun.h"
#include "planning/scheduling/ApsRun.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tarn;
using planning::Tfrm_PlanWipTime;
using planning::TfrmWip_TechQry;

namespace {

// Works the scheduling form and the equipment load form the way a planner would, by clicks, typed
// values and finished edits, then compares the widgets, the messages kept in op and the stored
// rows. Each test starts from one requisition and one proposal with two lines, sets further
// parameters or rows, and calls open() to build the form on the shared data module. A fake shell
// stands in for the main window and records prints and opened forms. Order matters: selecting,
// releasing and opening the load need a query first, and the form must go before the shell.
class BenchForms : public test::BenchFixture {
protected:
    void SetUp() override
    {
        BenchFixture::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be asked for
        // here; otherwise the lines below would use a data module that may not exist.
        if (IsSkipped())
            return;
        planning::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetSys303001(3);   // default cut-off: the 17th
        Dept(5, 0);
        MadeItem(1, {{11, 1}});
        Stock(11, 100);
        Equipment(1, QStringLiteral("E1"), 5, QStringLiteral("GX"));
        Equipment(2, QStringLiteral("E2"), 5, QStringLiteral("GX"));
        // Ten pieces need 10 of component 11 and 100 are in stock, so both this requisition and
        // the proposal can be fully kitted.
        Requisition(100, 1, 10, On(20, 10), 2.5);
        Proposal(10, 1, 10, On(15, 8));
        Line(500, 10, QStringLiteral("GX"), On(15, 8), On(15, 17), 1, QStringLiteral("E1"));
        Line(501, 10, QStringLiteral("GY"), On(16, 8), On(16, 17), 1, QStringLiteral("E1"));
    }
    // The form goes first because it works on the data module and the shell. The module's shell
    // pointer is cleared before the shell is destroyed, so it never dangles. This also runs after
    // a skipped SetUp, hence the test of dm.
    void TearDown() override
    {
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        BenchFixture::TearDown();
    }
    Tfrm_PlanWipTime& open()
    {
        // The new form is built before the assignment destroys the old one. A test that opens a
        // second form calls form.reset() first so that two never exist side by side.
        form = std::make_unique<test::OpenedForm<Tfrm_PlanWipTime>>(*dm);
        form->resize(1200, 760);
        form->show();
        // Lets the events queued by show() run, so the form is laid out before a test touches it.
        QApplication::processEvents();
        return *form;
    }
    // NULL and an empty text both read as an empty string here; tests that must tell them apart
    // use Value.
    QString stored(const QString& sql, const QVariantList& values = {}) { return Value(sql, values).toString(); }

    // Declared ahead of the shell that is given a reference to it, so it is also destroyed after
    // the shell.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<Tfrm_PlanWipTime> form;
};

TEST_F(BenchForms, RefreshEnablesTheRunAndNeedsTheEditRight)
{
    dm->GlobalParams().SetCanEdit(false);
    Tfrm_PlanWipTime& f = open();
    EXPECT_FALSE(f.btnSchedule->isEnabled());
    EXPECT_FALSE(f.btnSend->isEnabled());
    EXPECT_TRUE(f.rdo_readyall->isChecked());
    // Refresh can be clicked without the edit right and answers with a message. Periods_Time
    // staying null shows that nothing was written, and the run stays locked.
    f.btnGetNd->click();
    EXPECT_FALSE(op.lastText().isEmpty());
    EXPECT_FALSE(f.btnSchedule->isEnabled());
    EXPECT_TRUE(Value(QStringLiteral("SELECT Periods_Time FROM MRP_WIP_Requisition_ALL WHERE ID = 100")).isNull());
    form.reset();

    dm->GlobalParams().SetCanEdit(true);
    Tfrm_PlanWipTime& g = open();
    g.btnGetNd->click();
    // The two buttons swap: a successful refresh enables the run and disables itself.
    EXPECT_TRUE(g.btnSchedule->isEnabled());
    EXPECT_FALSE(g.btnGetNd->isEnabled());
    EXPECT_EQ(Value(QStringLiteral("SELECT Periods_Time FROM MRP_WIP_Requisition_ALL WHERE ID = 100")).toDateTime(), On(17, 10));
    ASSERT_EQ(g.requisitions().rowCount(), 1);
    EXPECT_EQ(g.requisitions().value(0, QStringLiteral("CanoutSub")).toString(), QStringLiteral("Y"));
    EXPECT_DOUBLE_EQ(g.requisitions().value(0, QStringLiteral("CanOutQty")).toDouble(), 10);
}

TEST_F(BenchForms, TheRunStartsOnTheLongRunAfterARefreshAndShowsItsProposals)
{
    Calendar(5, 5, true, true);
    auto& p = dm->GlobalParams();
    p.SetSys104018On(true);
    p.SetSys104018Value(48);
    // Gives item 1 a single operation, GX at 60 seconds a piece, so the run has one line to place
    // on equipment that can do GX.
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, SN_NUM, CODE, NAME, QUANTITY, "
                            "UNIT_NAME, TechType) VALUES (90001, 1001, 1, 1, 'GX', 'GX名', 60, 'SEC/PCS', 'A')"));
    c().exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET Periods_Date = ?, POR_RECEIVE_Time = ?"), {On(17, 0), On(20, 10)});
    Tfrm_PlanWipTime& f = open();
    f.btnGetNd->click();
    f.rdo_all->setChecked(true);
    bool ended = false;
    // Connected before the run starts so that its end cannot be missed. The lambda writes to a
    // local of this test, so the run has to be over before the test returns, which the wait below
    // sees to.
    QObject::connect(&f, &Tfrm_PlanWipTime::scheduleEnded, [&] { ended = true; });
    // Called directly because the handler returns whether the run was started. The run's results
    // are read only after wait() has returned.
    ASSERT_TRUE(f.btnScheduleClick());
    ASSERT_TRUE(f.longRun().wait());
    EXPECT_EQ(f.longRun().lastOutcome(), ui::RunOutcome::Done);
    EXPECT_TRUE(ended);
    EXPECT_EQ(op.lastText(), planning::ApsRun::FinishedText);
    EXPECT_EQ(f.PageControl1->currentIndex(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 10")).toInt(), 0) << "earlier proposals go";
    // The new proposal points back to its requisition through WIP_ResID, while proposal 10,
    // present from SetUp, was removed by the run.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE CUR_State = '01' AND WIP_ResID = 100")).toInt(), 1);
    // The proposals of the run are read into the form by a query, as after any other change.
    f.btnQry->click();
    ASSERT_EQ(f.proposals().rowCount(), 1);
    EXPECT_EQ(f.proposalLines().rowCount(), 1);
    EXPECT_EQ(f.proposalLines().value(0, QStringLiteral("Equip_CODE")).toString(), QStringLiteral("E1"));
}

TEST_F(BenchForms, SalesOrderMaterialLeavesOnlyAll)
{
    // Set before open(), because the choice of material is already fixed when the form comes up.
    dm->GlobalParams().SetSys201040(true);
    Tfrm_PlanWipTime& f = open();
    EXPECT_TRUE(f.rdo_all->isChecked());
    EXPECT_FALSE(f.rdo_readyall->isEnabled());
    EXPECT_FALSE(f.rdo_part->isEnabled());
}

TEST_F(BenchForms, QueryWithinTheHorizonAllowsReleaseAndALateCutOffSelectsKitted)
{
    Tfrm_PlanWipTime& f = open();
    f.chkSelect->click();
    EXPECT_EQ(op.lastText(), QString::fromUtf8("请先查询！"));

    // Default cut-off: session 14th 10:00 + the smaller of 7 and 3 days.
    EXPECT_EQ(f.DateTimePicker1->date(), QDate(2026, 12, 17));
    f.DateTimePicker1->setDate(QDate(2026, 12, 22));   // beyond the horizon
    // Clears the earlier message so that the next check can only see what the query says.
    op.clear();
    f.btnQry->click();
    EXPECT_TRUE(op.lastText().contains(QStringLiteral("7")));
    // A date past the horizon does not stop the query: the proposal is listed and ticked, but
    // release stays locked.
    EXPECT_FALSE(f.btnSend->isEnabled());
    ASSERT_EQ(f.proposals().rowCount(), 1);
    // The 22nd is 5 days after the default of the 17th, so the form turns on "only kitted" and the
    // selection by itself. Proposal 10 has a kit of 10, well over a tenth, and is ticked.
    EXPECT_TRUE(f.ckb_havesub->isChecked()) << "more than half a day past the default";
    EXPECT_TRUE(f.chkSelect->isChecked());
    EXPECT_EQ(stored(QStringLiteral("SELECT ENABLE_TO_NEXT FROM WIP_Main WHERE id = 10")), QStringLiteral("Y"));
    // No department can be found yet: item 1 has no work order to copy from and 303005 is still
    // off.
    EXPECT_EQ(Value(QStringLiteral("SELECT InvOutDeptid FROM WIP_Main WHERE id = 10")).toInt(), 0);

    // The 20th is the last day the horizon allows. Both parameters are changed while the form is
    // open, so the query has to read them afresh.
    f.DateTimePicker1->setDate(QDate(2026, 12, 20));
    dm->GlobalParams().SetSys303005(true);
    dm->GlobalParams().SetSys303002(true);
    op.clear();
    f.btnQry->click();
    EXPECT_TRUE(op.texts().isEmpty()) << op.lastText().toStdString();
    EXPECT_TRUE(f.btnSend->isEnabled());
    EXPECT_FALSE(f.ckb_havesub->isEnabled()) << "303002 fixes it";
    EXPECT_EQ(Value(QStringLiteral("SELECT InvOutDeptid FROM WIP_Main WHERE id = 10")).toInt(), 5) << "from the last line's equipment";
    EXPECT_EQ(f.lkpDept->code(), QStringLiteral("D5"));

    // The fake shell keeps each print request with its kind and row count: one grid report holding
    // the one proposal.
    f.btnPrint->click();
    ASSERT_FALSE(shell->prints.empty());
    EXPECT_EQ(shell->prints.back().kind, test::FakeShell::GridReport);
    EXPECT_EQ(shell->prints.back().rows, 1);

    f.chkSelect->click();   // untick all
    EXPECT_EQ(stored(QStringLiteral("SELECT ENABLE_TO_NEXT FROM WIP_Main WHERE id = 10")), QStringLiteral("N"));
}

TEST_F(BenchForms, LineCorrectionsThroughTheFormAreStoredAndShownInTheChart)
{
    Tfrm_PlanWipTime& f = open();
    f.btnQry->click();
    ASSERT_EQ(f.proposalLines().rowCount(), 2);
    // The chart is looked at with its page in front. Its bars are labelled with the process codes,
    // in order of start.
    f.pCtrl_OlInfo->setCurrentWidget(f.DBChart1);
    EXPECT_EQ(f.DBChart1->drawnLabels(), (QStringList{QStringLiteral("GX"), QStringLiteral("GY")}));
    EXPECT_EQ(f.DBChart1->seriesTitle(), QString::fromUtf8("任务工序排产图示"));

    f.pCtrl_OlInfo->setCurrentIndex(1);
    f.showLine(0);
    f.dateStart->setDateTime(On(16, 20));   // 1.5 days later
    // In Qt, setting a value from code does not emit editingFinished, which normally follows Enter
    // or loss of focus, so the test emits it to trigger the write.
    emit f.dateStart->editingFinished();
    // The start moved by 1.5 days, which shifts the end by 2: from the 15th 17:00 to the 17th
    // 17:00.
    EXPECT_EQ(Value(QStringLiteral("SELECT DATE_PLAN_END FROM WIP_LINES WHERE ID = 500")).toDateTime(), On(17, 17));
    EXPECT_EQ(Logged(QStringLiteral("%的开始时间%")), 1);

    // Equipment: only those with a row for the line's process are offered.
    ASSERT_EQ(f.proposalLines().value(1, QStringLiteral("ID")).toInt(), 500) << "lines by start";
    f.showLine(1);
    f.lkpEquip->showDropDown();
    EXPECT_EQ(f.lkpEquip->offered().size(), 2u);
    ASSERT_TRUE(f.lkpEquip->commitText(QStringLiteral("E2")));
    EXPECT_EQ(stored(QStringLiteral("SELECT Equip_CODE FROM WIP_LINES WHERE ID = 500")), QStringLiteral("E2"));

    f.pCtrl_OlInfo->setCurrentIndex(0);
    f.edtWipCode->setText(QStringLiteral("W-NEW"));
    emit f.edtWipCode->editingFinished();
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE MAIN_ID = 10 AND WIP_CODE = 'W-NEW'")).toInt(), 2);

    // Deleting asks first.
    f.pCtrl_OlInfo->setCurrentIndex(1);
    f.showLine(0);
    ASSERT_EQ(f.proposalLines().value(0, QStringLiteral("ID")).toInt(), 501);
    op.answerConfirm(false);
    f.N3Click();
    EXPECT_EQ(f.proposalLines().rowCount(), 2);
    op.answerConfirm(true);
    f.N3Click();
    EXPECT_EQ(f.proposalLines().rowCount(), 1);
    EXPECT_EQ(Logged(QStringLiteral("%I1%GY%")), 1);
}

// An operation whose start an older version left as none, or (SQLite) kept as a text that
// names no day: 开始 shows that, not the time of the operation shown before, and leaving it
// untouched moves nothing.
TEST_F(BenchForms, AnOperationWithNoStartShowsNoneAndLeavingStartMovesNothing)
{
    // SQLite does not enforce column types and so can hold "12/20" in a date column. The other
    // database is tried with NULL instead.
    const bool lite = test::CurrentKind() == db::Kind::SQLite;
    c().exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ? WHERE ID = 500"),
             {lite ? QVariant(QStringLiteral("12/20")) : QVariant()});
    Tfrm_PlanWipTime& f = open();
    f.btnQry->click();
    f.pCtrl_OlInfo->setCurrentIndex(1);
    // Finds the row by id, so the test does not depend on where an operation without a start is
    // sorted. It gives -1 if the line is not listed, which the assertion below catches.
    const auto rowOf = [&f](int id) {
        for (int r = 0; r < f.proposalLines().rowCount(); ++r)
            if (f.proposalLines().value(r, QStringLiteral("ID")).toInt() == id)
                return r;
        return -1;
    };
    ASSERT_GE(rowOf(500), 0);
    // Shows a line with a real start first, so that a time left over in the editor would be
    // noticed on the next one.
    f.showLine(rowOf(501));
    EXPECT_EQ(f.dateStart->dateTime(), On(16, 8));
    f.showLine(rowOf(500));
    // QDateTimeEdit shows its special text only while it stands at its minimum. An empty special
    // text switches that off, so a missing start uses a single space.
    EXPECT_EQ(f.dateStart->dateTime(), f.dateStart->minimumDateTime());   // shown as its special text
    EXPECT_EQ(f.dateStart->specialValueText(), lite ? QStringLiteral("12/20") : QStringLiteral(" "));
    emit f.dateStart->editingFinished();
    // Null is turned into a marker so that one comparison serves both databases and a null cannot
    // pass for an empty text.
    const QVariant kept = Value(QStringLiteral("SELECT DATE_PLAN_START FROM WIP_LINES WHERE ID = 500"));
    EXPECT_EQ(kept.isNull() ? QStringLiteral("(none)") : kept.toString(), lite ? QStringLiteral("12/20") : QStringLiteral("(none)"));
    EXPECT_EQ(Logged(QStringLiteral("%的开始时间%")), 0);
    // A time typed there moves the operation as before.
    f.dateStart->setDateTime(On(16, 20));
    emit f.dateStart->editingFinished();
    EXPECT_EQ(Value(QStringLiteral("SELECT DATE_PLAN_START FROM WIP_LINES WHERE ID = 500")).toDateTime(), On(16, 20));
}

TEST_F(BenchForms, GridEditsOfAProposalAreWrittenAtOnce)
{
    Tfrm_PlanWipTime& f = open();
    f.btnQry->click();
    planning::CellColourModel* m = f.proposalModel();
    const int comment = m->columnOf(QStringLiteral("EngComment"));
    // setData writes straight to the table, with no separate save. For a text that is too long it
    // returns false and leaves the stored one alone.
    ASSERT_TRUE(m->setData(m->index(0, comment), QStringLiteral("先做样件")));
    EXPECT_EQ(stored(QStringLiteral("SELECT EngComment FROM WIP_Main WHERE id = 10")), QString::fromUtf8("先做样件"));
    EXPECT_FALSE(m->setData(m->index(0, comment), QString(201, QLatin1Char('x')))) << "held to the column's size";
    EXPECT_EQ(stored(QStringLiteral("SELECT EngComment FROM WIP_Main WHERE id = 10")), QString::fromUtf8("先做样件"));
    // The kit quantity stands out in blue here, where stock covers the whole proposal.
    EXPECT_EQ(m->colourOf(0, QStringLiteral("CanOutQty")), QColor(0, 0, 255));
    EXPECT_FALSE(m->flags(m->index(0, m->columnOf(QStringLiteral("INV_ITEN_CODE")))) & Qt::ItemIsEditable);

    // Released meanwhile: the edit is refused, said, and the grid shows what is stored.
    c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = 'NEW' WHERE id = 10"));
    op.clear();
    m->setData(m->index(0, comment), QStringLiteral("改"));
    EXPECT_FALSE(op.lastText().isEmpty());
    EXPECT_EQ(stored(QStringLiteral("SELECT EngComment FROM WIP_Main WHERE id = 10")), QString::fromUtf8("先做样件"));
}

TEST_F(BenchForms, EquipmentLoadOpensAroundTheLineWithItsProcessFixed)
{
    Tfrm_PlanWipTime& f = open();
    f.N1Click();
    EXPECT_FALSE(op.lastText().isEmpty()) << "no line before a query";
    // A refusal must come before the load form is created, so the shell has no instance of it.
    EXPECT_EQ(shell->FormInstance(QString::fromLatin1(TfrmWip_TechQry::ClassName)), nullptr);

    // Added while the form is already open; the query that follows reads it. Its low id and late
    // start tell sorting by start from sorting by id.
    Line(499, 10, QStringLiteral("GZ"), On(17, 8), On(17, 17), 1, QStringLiteral("E1"));   // a lower id, later
    f.btnQry->click();
    f.pCtrl_OlInfo->setCurrentIndex(1);
    f.showLine(0);
    ASSERT_EQ(f.proposalLines().value(0, QStringLiteral("ID")).toInt(), 500);
    f.N1Click();
    auto* qry = qobject_cast<TfrmWip_TechQry*>(shell->FormInstance(QString::fromLatin1(TfrmWip_TechQry::ClassName)));
    ASSERT_NE(qry, nullptr);
    // The period reaches from the 14th to the 27th and so covers all three lines, which run from
    // the 15th to the 17th.
    EXPECT_EQ(qry->filterBar()->dateFrom(), QDate(2026, 12, 14));
    EXPECT_EQ(qry->filterBar()->dateTo(), QDate(2026, 12, 27));
    EXPECT_EQ(qry->lkpEquip->code(), QStringLiteral("E1"));
    EXPECT_EQ(qry->lkpTech->code(), QStringLiteral("GX"));
    EXPECT_FALSE(qry->lkpTech->isEnabled());
    // The process lookup is fixed, so it does not narrow: every line of the equipment.
    ASSERT_EQ(qry->rowCount(), 3);
    EXPECT_EQ(qry->valueOfRow(0, QStringLiteral("ID")).toInt(), 500) << "by start";
    EXPECT_EQ(qry->valueOfRow(2, QStringLiteral("ID")).toInt(), 499);
    EXPECT_EQ(qry->DBChart1->bars().size(), 3u);
    // Bars carry the item name here, unlike the chart of the scheduling form with its process
    // codes.
    EXPECT_EQ(qry->DBChart1->drawnLabels().value(0), QString::fromUtf8("物料1"));
}

TEST_F(BenchForms, ReleaseMovesTheTickedProposalAndCloses)
{
    Tfrm_PlanWipTime& f = open();
    // Enabled by hand and the handler called directly, to show that the handler itself insists on
    // a query and does not rely on the button being disabled.
    f.btnSend->setEnabled(true);
    f.btnSendClick();
    EXPECT_FALSE(op.lastText().isEmpty()) << "no query yet";
    f.btnQry->click();
    // setChecked does not emit clicked, so the handler is called separately. Setting true instead
    // of clicking gives the same result whatever state the query left the box in.
    f.chkSelect->setChecked(true);
    f.chkSelectClick();
    // A click on a disabled button does nothing, so this also depends on the query having unlocked
    // release; the default cut-off of the 17th is within the horizon.
    f.btnSend->click();
    EXPECT_NE(stored(QStringLiteral("SELECT CUR_State FROM WIP_Main WHERE id = 10")), QStringLiteral("01"));
    EXPECT_FALSE(f.isVisible());
}

TEST_F(BenchForms, TreeShowsOrderLinesWithTheirProposalsAndComponentChanges)
{
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE, CURRENT_STATE) VALUES (1, 'SO1', 'C1', '4')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, ORDER_QUANTITY, REQUESTED_DATE_CUR) "
                            "VALUES (7, 1, 1, 'I1', 10, ?)"), {On(25, 0)});
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (id, SOLINEID, SUB_ITEM_ID, New_Item_id, Need_QUANTITY) VALUES (1, 7, 11, 1, 2)"));
    // SOURCE_LINE_id ties a proposal or work order to the order line it is shown under in the
    // tree.
    c().exec(QStringLiteral("UPDATE WIP_Main SET SOURCE_LINE_id = 7 WHERE id = 10"));
    Proposal(20, 1, 4, On(10, 8), QStringLiteral("NEW"));
    c().exec(QStringLiteral("UPDATE WIP_Main SET SOURCE_LINE_id = 7 WHERE id = 20"));
    // Opened only after the rows exist: the tree is filled on opening, without a query.
    Tfrm_PlanWipTime& f = open();
    ASSERT_EQ(f.tv_schdule->topLevelItemCount(), 1);
    QTreeWidgetItem* line = f.tv_schdule->topLevelItem(0);
    EXPECT_EQ(line->text(0), QString::fromUtf8("I1__物料1"));
    // Work order 20 belongs to the same order line but is already released, so it stays hidden
    // until the box is ticked.
    ASSERT_EQ(line->childCount(), 1);
    EXPECT_EQ(line->child(0)->childCount(), 2) << "its operation lines";
    f.ckbox_Wiping->click();
    // The top item is fetched again, since refilling the tree may have replaced the one line
    // points to.
    EXPECT_EQ(f.tv_schdule->topLevelItem(0)->childCount(), 2) << "with released work orders";
    // Selecting an order line loads its component changes; here component 11 is replaced by item
    // 1.
    f.tv_schdule->setCurrentItem(f.tv_schdule->topLevelItem(0));
    ASSERT_EQ(f.lineChanges().rowCount(), 1);
    EXPECT_EQ(f.lineChanges().value(0, QStringLiteral("SUB_ITEM_CODE")).toString(), QStringLiteral("I11"));
}

} // namespace
