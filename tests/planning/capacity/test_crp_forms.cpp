// The capacity form and the demand import offscreen on both databases: the calculation on the
// long run, red rows and the chart, sending an operation out through the form, the read-only
// form, the take-over, and the import's reading, check pass, results and workbook copy.
#include "../../kit/KitFixture.h"
#include "CrpFixture.h"
#include "OpenedForm.h"
#include "planning/PlanningForms.h"
#include "planning/capacity/TMrpLoadInData.h"
#include "planning/capacity/TfrmCrpCalculate.h"
#include "planning/capacity/TfrmMrpLoadIn.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "shared/FormRegistry.h"
#include "shared/Rounding.h"
#include "shared/TdmUpdataMedia.h"
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace tarn;
using namespace tarn::test;
using planning::LoadInRow;
using planning::TfrmCrpCalculate;
using planning::TfrmMrpLoadIn;
using planning::TMrpLoadInData;

namespace {

// Drives the real planning forms without a user: each database test seeds its rows, opens the form
// or dialog, calls the click handlers directly and checks both the form's data sets and the stored
// tables. CrpForms provides the base data, a registry and a fake shell, and CrpImport adds items
// and a workbook for the import on top of it. Calculations run as long runs, so a handler's return
// value says just that the run started, and a test has to wait for its outcome before it reads
// results. Questions are answered through `op`, whose answers must be queued before the click that
// asks. The CrpImportCells tests need no database.
class CrpForms : public CrpFixture {
protected:
    void SetUp() override
    {
        CrpFixture::SetUp();
        // A skip raised in the base SetUp ends just that function, so it has to be checked again
        // here before dm is used.
        if (IsSkipped())
            return;
        planning::RegisterForms(forms);
        // The shell takes the registry by reference, so the forms are registered first and both
        // live as members of the fixture.
        shell = std::make_unique<FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        // T1 has no vendor and T2 has V01, the difference the send-out test relies on. Both get
        // one machine.
        Tech(QStringLiteral("T1"));
        Tech(QStringLiteral("T2"), QStringLiteral("V01"));
        Machine(1, QStringLiteral("T1"));
        Machine(2, QStringLiteral("T2"));
        const QDateTime s = At(Monday.addDays(2), 8);
        Requirement(1, 1, 100, s);
        Line(11, 1, 1, QStringLiteral("T1"), s, 0, 3600); // 100 h of T1 after the re-timing
        Line(12, 1, 2, QStringLiteral("T2"), s, 0, 36);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there may be no dm. The shell is taken
        // out of dm before it is destroyed, so dm is not left with a dangling pointer while the
        // base class tears down.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        CrpFixture::TearDown();
    }
    std::unique_ptr<TfrmCrpCalculate> open()
    {
        // The form is built as an OpenedForm but handed out as the plain form type; the virtual
        // destructor of QObject lets the unique_ptr delete it through the base. Fixture rows and
        // rights have to be set before this call if the form is to open with them.
        auto form = std::make_unique<test::OpenedForm<TfrmCrpCalculate>>(*dm);
        form->show();
        QApplication::processEvents();
        return form;
    }
    static bool ran(TfrmCrpCalculate& form, bool started)
    {
        // The order matters: a run that was refused is not waited for, and a run that ended is
        // still a failure unless its outcome is Done.
        return started && form.longRun().wait() && form.longRun().lastOutcome() == ui::RunOutcome::Done;
    }
    FormRegistry forms;
    std::unique_ptr<FakeShell> shell;
};

TEST_F(CrpForms, CalculationRetimesAndShowsTheLoadInRedWithItsChart)
{
    TARN_REQUIRE_DB();
    EXPECT_TRUE(forms.Has(QStringLiteral("CRPPLAN")));
    EXPECT_TRUE(forms.Has(QStringLiteral("TECHPLAN")));
    auto form = open();
    // The window starts on Monday and counts both ends, so 30 days later makes 31 days.
    EXPECT_EQ(form->DateTimePicker2->date(), Monday.addDays(30));
    EXPECT_TRUE(form->ckbWorkDays->isChecked());
    EXPECT_FALSE(form->chkLoadInType->isChecked());
    EXPECT_TRUE(form->ckbRep->isChecked());
    ASSERT_TRUE(ran(*form, form->btnCalculateClick()));
    // 31 days x 8 h x 5/7 = 177.14, shown as whole hours. Counting the weekdays of the window
    // would give 23 x 8 = 184 instead, so the expected text also pins the way the five-day week is
    // worked out.
    EXPECT_EQ(form->edtHours->text(), QStringLiteral("177"));
    ASSERT_EQ(form->Techs().size(), 2);
    EXPECT_DOUBLE_EQ(form->Techs()[0].needHours, 100);
    // The percentage is taken from the rounded 177 hours: 100 / 177 is 56.5 %, while the unrounded
    // 177.14 would give 56.45 %.
    EXPECT_DOUBLE_EQ(form->Techs()[0].percent, RoundTo(100.0 / 177 * 100, 2));
    EXPECT_FALSE(form->Techs()[0].overloaded());
    EXPECT_EQ(form->cdsWipItems().rowCount(), 1);
    EXPECT_EQ(form->cdsWipLine().rowCount(), 2);

    // Unticked: 7 days a week, 248 hours.
    form->ckbWorkDays->setChecked(false);
    // Changing the tick alone is not enough for the test; the calculation is run again to get the
    // new hours, 31 x 8 = 248.
    ASSERT_TRUE(ran(*form, form->btnCalculateClick()));
    EXPECT_EQ(form->edtHours->text(), QStringLiteral("248"));

    // The chart: free and needed hours per process, the daily one on its tab.
    auto* series = qobject_cast<QBarSeries*>(form->ChartCRP->chart()->series().value(0));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->barSets().size(), 2);
    EXPECT_EQ(series->barSets()[0]->label(), QStringLiteral("生产能力"));
    EXPECT_EQ(series->barSets()[1]->label(), QStringLiteral("生产负荷"));
    EXPECT_DOUBLE_EQ(series->barSets()[1]->at(0), 100);
    // The second tab shows the daily chart, so the series is fetched again after the switch
    // instead of using the pointer from the first chart.
    form->PageControl1->setCurrentIndex(1);
    series = qobject_cast<QBarSeries*>(form->ChartCRP->chart()->series().value(0));
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->barSets()[0]->count(), 1); // the one day of T1's load
    EXPECT_DOUBLE_EQ(series->barSets()[0]->at(0), 8);
    EXPECT_DOUBLE_EQ(series->barSets()[1]->at(0), 100);

    // Work orders that take more than the window leave T1 overloaded: red, load 0.
    c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, CUR_State) VALUES (1, '4')"));
    // 300 h on T1 exceed the 248 h of the window, which still counts seven days a week because the
    // tick was removed above. The start on Monday + 3 lies inside the window.
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, DATE_PLAN_START, TIME_NEED_IN_HOUR, QTY_ACTUAL) "
                            "VALUES (1, 1, 'T1', ?, 300, 10)"),
             {At(Monday.addDays(3), 8)});
    form->PageControl1->setCurrentIndex(0);
    ASSERT_TRUE(ran(*form, form->btnCalculateClick()));
    EXPECT_TRUE(form->Techs()[0].overloaded());
    // An overloaded process has no meaningful percentage left, so 0 here goes with the overloaded
    // flag and does not mean an idle process.
    EXPECT_DOUBLE_EQ(form->Techs()[0].percent, 0);
    // The colour is read from the grid's model, the same role the view paints with, so no picture
    // has to be compared.
    EXPECT_EQ(form->wwDBGrid1->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
}

TEST_F(CrpForms, SendingAnOperationOutAsksAndRefusesWithoutAVendor)
{
    TARN_REQUIRE_DB();
    auto form = open();
    // The operations grid is filled by the calculation, so the run must be done before a row can
    // be selected.
    ASSERT_TRUE(ran(*form, form->btnCalculateClick()));
    form->gridWipLine->setCurrentSourceRow(0); // T1: no vendor
    // Answers are used up in the order they are queued: the first one confirms the send-out, the
    // second one declines to be reminded again.
    op.answerConfirm(true);  // MSG06
    op.answerConfirm(false); // the reminder: no more
    form->dbedtSendOutClick();
    EXPECT_EQ(op.lastText(), QStringLiteral("此工艺没有定义外协商，不能转为外协！"));
    form->gridWipLine->setCurrentSourceRow(1); // T2 of vendor V01
    // One answer is enough this time, since the reminder was switched off by the first send-out.
    op.answerConfirm(true);
    form->dbedtSendOutClick();
    // The stored row is read, not the grid, and trimmed because a fixed-width column may come back
    // padded with blanks.
    EXPECT_EQ(db::TrimmedText(Cell(QStringLiteral("MRP_WIP_Requisition_LINES"), QStringLiteral("ndSendOut"), 12)),
              QStringLiteral("Y"));
}

TEST_F(CrpForms, WithoutTheEditRightTheStoredTimesAreShownAndNothingIsWritten)
{
    TARN_REQUIRE_DB();
    // The right is withdrawn before the form opens, because the state of the buttons is checked
    // straight after opening.
    dm->GlobalParams().SetCanEdit(false);
    Requirement(2, 2, 10, At(Monday, 8)); // passed, yet not purged
    auto form = open();
    EXPECT_FALSE(form->btnToFuHe->isEnabled());
    EXPECT_FALSE(form->BitBtn3->isEnabled());
    // The calculation itself stays allowed without the right; what must not happen is a write.
    ASSERT_TRUE(ran(*form, form->btnCalculateClick()));
    EXPECT_DOUBLE_EQ(form->Techs()[0].needHours, 0);
    EXPECT_DOUBLE_EQ(Cell(QStringLiteral("MRP_WIP_Requisition_LINES"), QStringLiteral("TIME_NEED_IN_HOUR"), 11).toDouble(), 0);
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_ALL")), 2);
    // The handler is called directly, past the disabled button, so the refusal has to come from
    // the handler itself.
    EXPECT_FALSE(form->btnToFuHeClick());
    // A command its rights refuse, reached though its button is greyed, says so in the kit's
    // word and deletes nothing.
    op.clear();
    form->BitBtn6Click();
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG_NoRight")));
    // Without this check the comparison above would also pass if both the message and the
    // looked-up text were empty.
    EXPECT_FALSE(op.lastText().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_ALL")), 2);
}

TEST_F(CrpForms, TakeOverMakesRequirementsAndClosingRecountsTheWorkList)
{
    TARN_REQUIRE_DB();
    // The item points to BOM 500, and the operation is stored under that number, which gives the
    // take-over a routing to copy into the new requirement.
    Item(5, QStringLiteral("WIP"), 500);
    Operation(500, 1, QStringLiteral("T1"), 36);
    c().exec(QStringLiteral("INSERT INTO MRP_WIP_NEW_Requisition (ID, INV_ITEM_ID, INV_ITEN_CODE, PLAN_POR, POR, Periods_Time) "
                            "VALUES (1, 5, 'I5', 10, 10, ?)"),
             {At(Monday.addDays(4), 8)});
    auto form = open();
    EXPECT_EQ(form->cdsNewWip().rowCount(), 1);
    ASSERT_TRUE(ran(*form, form->btnToFuHeClick()));
    // Requirement 1 of the fixture plus the one made from the new demand.
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_ALL")), 2);
    // The demand row stays in the list and is marked as taken over rather than removed.
    EXPECT_EQ(form->cdsNewWip().value(0, QStringLiteral("UPDATE_TO_NEXT")).toString().trimmed(), QStringLiteral("Y"));
    // close() returns true just when the form accepts the close event.
    EXPECT_TRUE(form->close());
}

TEST_F(CrpForms, ConstraintsByHandAndDeletionsAskFirst)
{
    TARN_REQUIRE_DB();
    // Requirement 2 of a component of requirement 1's item.
    Item(1, QStringLiteral("WIP"), 100);
    Item(2, QStringLiteral("WIP"), 200);
    // Puts item 2 into BOM 100, the BOM of item 1. Through this node requirement 2 is offered as a
    // possible constraint of requirement 1.
    Node(101, 100, 2);
    const QDateTime s = At(Monday.addDays(2), 8);
    Requirement(2, 2, 10, s);
    Line(21, 2, 1, QStringLiteral("T1"), s, 1);
    auto form = open();
    ASSERT_TRUE(ran(*form, form->btnCalculateClick()));
    // Looks requirement 1 up by its ID, so the test does not depend on the order of the grid.
    // Selecting it also refills the list of component requirements that is checked next.
    for (int r = 0; r < form->cdsWipItems().rowCount(); ++r)
        if (form->cdsWipItems().value(r, QStringLiteral("ID")).toInt() == 1)
            form->gridWipItems->setCurrentSourceRow(r);
    ASSERT_EQ(form->qrySubAll().rowCount(), 1);
    form->wwDBGrid5->setCurrentSourceRow(0);
    form->SpeedButton1Click();
    form->SpeedButton1Click(); // already there: only moves on
    // The second click must not store the same constraint twice.
    EXPECT_EQ(form->cdsSubNd().rowCount(), 1);
    form->wwDBGrid6->setCurrentSourceRow(0);
    form->SpeedButton2Click();
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Req_Depend")), 0);

    // A declined question leaves both requirements in place; the same click with a yes deletes
    // just the selected one.
    op.answerConfirm(false);
    form->BitBtn6Click();
    EXPECT_EQ(op.lastText(), QStringLiteral("确定要删除当前加工件吗？"));
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_ALL")), 2);
    op.answerConfirm(true);
    form->BitBtn6Click();
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_ALL")), 1);
    EXPECT_EQ(Cell(QStringLiteral("MRP_WIP_Requisition_LINES"), QStringLiteral("MAIN_ID"), 11), QVariant());
    op.answerConfirm(true);
    // Removes what is left at once, lines included, again after one confirmation.
    form->SpeedButton4Click();
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_ALL")), 0);
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_LINES")), 0);
}

// --- Import -----------------------------------------------------------------------------------

TEST(CrpImportCells, DatesAndNumbers)
{
    const QDateTime march5(QDate(2024, 3, 5), QTime(0, 0));
    EXPECT_EQ(TMrpLoadInData::CellDate(QStringLiteral("2024/3/5")), march5);
    EXPECT_EQ(TMrpLoadInData::CellDate(QStringLiteral("2024-03-05")), march5);
    EXPECT_EQ(TMrpLoadInData::CellDate(QVariant(march5)), march5);
    // A spreadsheet keeps dates as day numbers: 45292 is 2024-01-01, and 64 days later, 45356, is
    // 5 March 2024.
    EXPECT_EQ(TMrpLoadInData::CellDate(QVariant(45356.0)), march5);
    // Unreadable text and an empty cell give an invalid date and not some default, which is what
    // lets the check pass refuse the row.
    EXPECT_FALSE(TMrpLoadInData::CellDate(QStringLiteral("soon")).isValid());
    EXPECT_FALSE(TMrpLoadInData::CellDate(QVariant()).isValid());
    double v = 0;
    EXPECT_TRUE(TMrpLoadInData::CellNumber(QVariant(12.5), v));
    EXPECT_DOUBLE_EQ(v, 12.5);
    // Blanks around a number are accepted, while words and empty cells are refused instead of
    // being read as 0.
    EXPECT_TRUE(TMrpLoadInData::CellNumber(QStringLiteral(" 7 "), v));
    EXPECT_FALSE(TMrpLoadInData::CellNumber(QStringLiteral("七"), v));
    EXPECT_FALSE(TMrpLoadInData::CellNumber(QVariant(), v));
}

TEST(CrpImportCells, TheSampleWorkbookReadsFourRows)
{
    sheet::WorkbookReader book;
    // TARN_SOURCE_DIR has to point to the source tree; without it the path is wrong and the test
    // stops here.
    ASSERT_TRUE(book.open(qEnvironmentVariable("TARN_SOURCE_DIR") + QStringLiteral("/docs/samples/processing_demands.xlsx")));
    // The 5 is the last sheet row to read, counted from 1 with the title row included, so rows 2
    // to 5 give four entries.
    const std::vector<LoadInRow> rows = TMrpLoadInData::ReadRows(book.sheet(0), 5);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].code, QStringLiteral("30110002"));
    EXPECT_EQ(TMrpLoadInData::CellDate(rows[0].date), QDateTime(QDate(2024, 5, 27), QTime(0, 0)));
    double qty = 0;
    EXPECT_TRUE(TMrpLoadInData::CellNumber(rows[3].qty, qty));
    EXPECT_DOUBLE_EQ(qty, 5);
}

class CrpImport : public CrpForms {
protected:
    void SetUp() override
    {
        CrpForms::SetUp();
        if (IsSkipped())
            return;
        // One item per outcome of the import: 7 is manufactured with a BOM, 8 is purchased, 9 is
        // manufactured but has BOM 0. Item 10 has a quote in its code, which would break a
        // statement that pasted the code into its SQL text.
        Item(7, QStringLiteral("WIP"), 700);
        Item(8, QStringLiteral("PO"));
        Item(9, QStringLiteral("WIP"), 0);
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, BOM_ID) VALUES (10, ?, 'Q', 'WIP', 1000)"),
                 {QStringLiteral("A'B")});
    }
    // A workbook of the rows (code, quantity, date) under a title row; its first sheet read back.
    sheet::Sheet Book(const QList<QVariantList>& rows)
    {
        path = dir.filePath(QStringLiteral("需求.xlsx"));
        sheet::WorkbookWriter w;
        EXPECT_TRUE(w.open(path));
        w.addSheet(QStringLiteral("需求"));
        w.writeTitleRow(0, {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("数量"),
                            QStringLiteral("日期")});
        for (int r = 0; r < rows.size(); ++r) {
            // The writer counts from 0 and row 0 holds the titles, so entry r goes to row r + 1.
            // Columns 1 and 2, name and specification, stay empty.
            w.writeValue(r + 1, 0, rows[r][0]);
            w.writeValue(r + 1, 3, rows[r][1]);
            w.writeValue(r + 1, 4, rows[r][2]);
        }
        // The file has to be closed before the reader can open it complete.
        EXPECT_TRUE(w.close());
        reader = std::make_unique<sheet::WorkbookReader>();
        EXPECT_TRUE(reader->open(path));
        return reader->sheet(0);
    }
    // Declared before the reader and so destroyed after it: the folder is removed once the
    // workbook is no longer open.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<sheet::WorkbookReader> reader;
};

TEST_F(CrpImport, CheckPassStopsAtTheFirstFaultyRow)
{
    TARN_REQUIRE_DB();
    TMrpLoadInData data(*dm);
    const QDate tomorrow = Monday.addDays(1);
    // Checks a single row numbered 2, the first one below the titles, so each message belongs to
    // exactly one fault.
    const auto check = [&](QVariant code, QVariant qty, QVariant date) {
        return data.Check(c(), {{2, code.toString(), qty, date}}, tomorrow);
    };
    EXPECT_EQ(check(QString(), 1, QDateTime(tomorrow, QTime(0, 0))), QStringLiteral("物料编码不能为空"));
    EXPECT_EQ(check(QStringLiteral("X1"), 1, QDateTime(tomorrow, QTime(0, 0))), QStringLiteral("物料编码X1 不存在!"));
    EXPECT_EQ(check(QStringLiteral("I7"), 0, QDateTime(tomorrow, QTime(0, 0))), QStringLiteral("I7的加工数量不正确！"));
    EXPECT_EQ(check(QStringLiteral("I7"), QStringLiteral("ten"), QDateTime(tomorrow, QTime(0, 0))),
              QStringLiteral("I7的加工数量不正确！"));
    // The last argument of Check is the earliest date allowed: Monday is refused, and tomorrow
    // itself passes further down.
    EXPECT_EQ(check(QStringLiteral("I7"), 5, QDateTime(Monday, QTime(0, 0))), QStringLiteral("I7的待加工日期不正确"));
    EXPECT_EQ(check(QStringLiteral("I7"), 5, QStringLiteral("abc")), QStringLiteral("I7的待加工日期不正确"));
    // An empty text means that the rows passed.
    EXPECT_EQ(check(QStringLiteral("I7"), 5, QDateTime(tomorrow, QTime(0, 0))), QString());
    EXPECT_EQ(check(QStringLiteral("A'B"), 5, QDateTime(tomorrow, QTime(0, 0))), QString());
    EXPECT_TRUE(TMrpLoadInData::ReadRows(sheet::Sheet(), 1).empty());
}

TEST_F(CrpImport, DialogImportsWritesTheResultsIntoACopyAndOpensIt)
{
    TARN_REQUIRE_DB();
    // An older demand that the import has to replace; it is what makes the count of 2 below
    // meaningful.
    c().exec(QStringLiteral("INSERT INTO MRP_WIP_NEW_Requisition (ID, INV_ITEM_ID, PLAN_POR) VALUES (900, 7, 1)"));
    const QString t = Monday.addDays(3).toString(QStringLiteral("yyyy-MM-dd"));
    // Mixes the cell kinds on purpose: dates as text and as real dates, quantities as numbers and
    // as text.
    const sheet::Sheet s = Book({{QStringLiteral("I7"), 5.0, t},
                                 {QStringLiteral("I8"), 2.0, QDateTime(Monday.addDays(2), QTime(0, 0))},
                                 {QStringLiteral("I9"), 3.0, t},
                                 {QStringLiteral("A'B"), QStringLiteral("4"), t}});
    QString opened;
    // Replaces the opening of files by a note of the path, so no outside program starts. The
    // lambda holds `opened` by reference, which must therefore outlive the import.
    dm->Media().openFile = [&](const QString& p) { opened = p; };
    test::OpenedForm<TfrmMrpLoadIn> dialog(*dm, QStringLiteral("OMRP"), true);
    EXPECT_EQ(dialog.edtNum->text(), QStringLiteral("10"));
    // Rows 6 to 10 are empty: the check pass refuses them all.
    EXPECT_FALSE(dialog.ImportRows(s, 10, path));
    EXPECT_EQ(op.lastText(), QStringLiteral("物料编码不能为空"));
    // With 5 as the last row the check pass accepts the same sheet and the run starts.
    ASSERT_TRUE(dialog.ImportRows(s, 5, path));
    ASSERT_TRUE(dialog.Run().wait());
    QApplication::processEvents();
    ASSERT_EQ(dialog.Results().size(), 4u);
    EXPECT_EQ(dialog.Results()[0].text, QStringLiteral("已导入"));
    // Unlike a fault found by the check pass, an unsuitable item does not stop the import: its row
    // gets a reason, and the rows after it are still handled.
    EXPECT_EQ(dialog.Results()[1].text, QStringLiteral("非制造件"));
    EXPECT_EQ(dialog.Results()[2].text, QStringLiteral("未设置分解标准"));
    EXPECT_EQ(dialog.Results()[3].text, QStringLiteral("已导入"));
    // Replaced: the old demand went; the two new ones are OMRP from the workbook's date.
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_NEW_Requisition")), 2);
    // The quantity of 5 singles out the row of I7, since A'B was imported with 4.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_NEW_Requisition WHERE MAIN_TYPE = 'OMRP' "
                                        "AND PLAN_POR = 5 AND Periods_Time = ?"),
                         {QDateTime(Monday.addDays(3), QTime(0, 0))})
                  .toInt(),
              1);
    ASSERT_FALSE(dialog.ResultCopy().isEmpty());
    EXPECT_EQ(opened, dialog.ResultCopy());
    sheet::WorkbookReader copy;
    ASSERT_TRUE(copy.open(dialog.ResultCopy()));
    const sheet::Sheet back = copy.sheet(0);
    // Sheet positions count from 0: row 1 is the first entry, and column 5 is the one right after
    // the date. The code in column 0 shows that the original cells were kept.
    EXPECT_EQ(back.text(1, 5), QStringLiteral("已导入"));
    EXPECT_EQ(back.text(2, 5), QStringLiteral("非制造件"));
    EXPECT_EQ(back.text(1, 0), QStringLiteral("I7"));
}

} // namespace
