// The monitors, the inspection query and the quality reports driven offscreen on both
// databases: every menu code opens its window; a monitor lists the worst first in its colours,
// holds the department's or the manager's edits until the next query, is read-only without
// the right and charts the first characteristic; the query opens on the completion page and
// prints a receipt report only with readings; the daily report's tab runs its queries and
// exports under its titles, and its "条件" filters the details with bound values; the details
// stand by time (by operation code and time in the per-operation trend); the per-operation
// trend reads its summary by operation code.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "ReportsFixture.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "quality/QualityForms.h"
#include "quality/inspectionqry/TfrmQlt_CheckQry.h"
#include "quality/monitors/TfrmQINPOCTRL.h"
#include "quality/reports/QualityReportForms.h"
#include "shared/FormRegistry.h"
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QXYSeries>

using namespace tarn;
using namespace tarn::quality;

namespace {

// Drives the real windows against a FakeShell, which records exports and prints so that a test can
// read them back. The static helpers go through the list's model and the chart's series, so a test
// sees the refusals, colours and points that the window itself works with.
class QualityReportForms : public test::ReportsTest {
protected:
    void SetUp() override
    {
        // The base has to run first, as it prepares the dm used below. When it skips the test
        // there may be no dm, so nothing more is set up.
        ReportsTest::SetUp();
        if (IsSkipped())
            return;
        RegisterForms(registry);
        shell = std::make_unique<test::FakeShell>(*dm, registry);
        dm->SetShell(shell.get());
        // Both limits are 90 so that the colours can be worked out by hand: 9 good of 10 sampled
        // is exactly the limit, 3 of 4 is below it.
        dm->GlobalParams().SetSys613030(90);
        dm->GlobalParams().SetSys613040(90);
    }
    void TearDown() override
    {
        // dm holds a plain pointer to the shell, so it is cleared before the shell is destroyed.
        // After a skipped SetUp there may be no dm, hence the test.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ReportsTest::TearDown();
    }
    // Edits one cell as the grid's editor would and returns the model's answer: false means that
    // the cell refused the value. Nothing is said about the database, which a monitor writes
    // later.
    static bool edit(ui::ListForm& form, const QVariant& key, const QString& field, const QVariant& value)
    {
        ui::ListRowsModel* rows = form.listRows();
        return rows->setData(rows->index(rows->rowOfKey(key), rows->columnOf(field)), value, Qt::EditRole);
    }
    // The text colour of the row, read from its first column. A row without a colour of its own
    // gives an invalid QColor, equal to QColor().
    static QColor colour(ui::ListForm& form, const QVariant& key)
    {
        ui::ListRowsModel* rows = form.listRows();
        return rows->data(rows->index(rows->rowOfKey(key), 0), Qt::ForegroundRole).value<QColor>();
    }
    // Adds up the points of the line-like series. Bars are no QXYSeries and are passed over, so
    // the sum speaks for lines and scatter points alone.
    static int seriesPoints(QChartView* view)
    {
        int points = 0;
        for (QAbstractSeries* s : view->chart()->series())
            if (auto* line = qobject_cast<QXYSeries*>(s))
                points += int(line->count());
        return points;
    }
    // Declared before the shell that is built on it, so it is destroyed after it.
    FormRegistry registry;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(QualityReportForms, EveryMenuCodeOpensItsWindow)
{
    TARN_REQUIRE_DB();
    for (const char* code : {"QINPOCTRL", "QINSCCTRL", "QINWIPCTRL", "QINPOCTRLA", "QINSCCTRLA", "QINWIPCTRLA", "CHECKQRY", "QLTDAILY",
                             "QLTTIDE", "QLTABNOM", "QLYANLY", "QLTTECHALL"}) {
        const FormEntry* entry = registry.Find(QString::fromLatin1(code));
        // Must stop the test on failure, as entry is dereferenced below.
        ASSERT_NE(entry, nullptr) << code;
        EXPECT_TRUE(shell->OpenFunction(QString::fromLatin1(code), {})) << code;
        // OpenFunction works by menu code, while the open window is looked up by the class name
        // from the registry entry; the check ties the two together.
        EXPECT_NE(shell->FormInstance(entry->className), nullptr) << code;
    }
}

TEST_F(QualityReportForms, MonitorListsWorstFirstColoursAndHoldsTheHandlingUntilTheNextQuery)
{
    TARN_REQUIRE_DB();
    // Pass rates of the four: 2 of 3 is 66.67, nothing sampled is 0, 9 of 10 is 90, and 3 of 4 is
    // 75. Number 4 also has another vendor and is handled already.
    inspection({.id = 1, .sampled = 3, .rework = 1});
    inspection({.id = 2, .sampled = 0});
    inspection({.id = 3, .sampled = 10, .rework = 1});
    inspection({.id = 4, .sampled = 4, .rework = 1, .vendor = QStringLiteral("V02"), .handling = QStringLiteral("2")});
    test::OpenedForm<TfrmQINPOCTRL> form(*dm);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("采购检验监控"));
    // Ascending by pass rate: 0, 66.67, 75, 90. The keys are out of sequence on purpose, so an
    // order by ID would fail.
    EXPECT_EQ(form.keysShown(), (QVariantList{2, 1, 4, 3}));
    // Below the limit and not yet handled is red; below it but handled, as inspection 4 is, is
    // blue.
    EXPECT_EQ(colour(form, 2), QColor(Qt::red));
    EXPECT_EQ(colour(form, 4), QColor(Qt::blue));
    EXPECT_EQ(colour(form, 3), QColor());   // 90, the limit itself

    EXPECT_TRUE(edit(form, 1, QStringLiteral("DutyMoniType"), QStringLiteral("6")));
    // The department's window takes the department's handling alone: the manager's demand and the
    // inspection's own figures are refused.
    EXPECT_FALSE(edit(form, 1, QStringLiteral("AuditAskType"), QStringLiteral("2")));
    EXPECT_FALSE(edit(form, 1, QStringLiteral("NUM_CHECK"), 9));
    // The accepted edit is still held in the window; the record keeps its NULL until the next
    // query.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT DutyMoniType FROM Qlt_Check_inWH WHERE ID = 1")).isNull());
    form.cbDeliverer->setCurrentText(QStringLiteral("V01__甲"));
    // The query first writes the held edit, then lists again by the chosen deliverer. The record
    // therefore has the handling with the operator who made it, and inspection 4 of vendor V02
    // drops out of the list.
    EXPECT_TRUE(form.btnQueryClick());
    EXPECT_EQ(rows(QStringLiteral("SELECT DutyMoniType, DutyMoniOp FROM Qlt_Check_inWH WHERE ID = 1")), QStringList{QStringLiteral("6/qc1")});
    EXPECT_EQ(form.keysShown(), (QVariantList{2, 1, 3}));
    // The same row at the same 66.67, now blue since it has been handled.
    EXPECT_EQ(colour(form, 1), QColor(Qt::blue));

    // No rows are added; "输出" exports the list under the window's title.
    EXPECT_EQ(form.findChild<QToolButton*>(QStringLiteral("btnAdd")), nullptr);
    form.btnExportClick();
    // back() on an empty list is undefined, so the test stops here if nothing was exported.
    ASSERT_FALSE(shell->exports.empty());
    EXPECT_EQ(shell->exports.back().title, QStringLiteral("采购检验监控"));

    // A title click chooses the column searched and its label.
    form.titleClick(QStringLiteral("MAP_NO"));
    EXPECT_EQ(form.searchColumn(), QStringLiteral("MAP_NO"));
    EXPECT_EQ(form.filterBar()->textCaption(), msg(QStringLiteral("frmPlan_Wipqry"), QStringLiteral("MSG05")));
    // PassNum is not a column to search by: the click returns the search to INV_ITEM_CODE instead
    // of leaving it on MAP_NO.
    form.titleClick(QStringLiteral("PassNum"));
    EXPECT_EQ(form.searchColumn(), QStringLiteral("INV_ITEM_CODE"));
}

TEST_F(QualityReportForms, ManagersDemandOpensTheRowAgainAndClosingRecountsTheDepartment)
{
    TARN_REQUIRE_DB();
    // 2 good of 4 is 50, below the limit, and the handling makes the row blue at first. The demand
    // has to take that handling away again.
    inspection({.id = 1, .type = QStringLiteral("WIP"), .sampled = 4, .rework = 2, .handling = QStringLiteral("4")});
    // Made on the heap because the window has to be closed and destroyed before the database is
    // read.
    auto* form = new test::OpenedForm<TfrmQINWIPCTRL_A>(*dm);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("生产检验监控（全部）"));
    ASSERT_EQ(form->keysShown(), QVariantList{1});
    EXPECT_EQ(colour(*form, 1), QColor(Qt::blue));
    // The mirror of the department's window: here the handling is refused and the demand is
    // accepted.
    EXPECT_FALSE(edit(*form, 1, QStringLiteral("DutyMoniType"), QStringLiteral("2")));
    EXPECT_TRUE(edit(*form, 1, QStringLiteral("AuditAskType"), QStringLiteral("2")));
    EXPECT_TRUE(edit(*form, 1, QStringLiteral("AuditAskComment"), QStringLiteral("查明原因")));
    // No query is run, so it is the closing that writes the held edits.
    EXPECT_TRUE(form->close());
    delete form;
    // COALESCE would show a NULL as '-'. The empty first part thus proves that the handling was
    // emptied rather than set to NULL, and the last part names the operator who made the demand.
    EXPECT_EQ(rows(QStringLiteral("SELECT COALESCE(DutyMoniType, '-'), AuditAskType, AuditAskComment, AuditAskOp FROM Qlt_Check_inWH")),
              QStringList{QStringLiteral("/2/查明原因/qc1")});
    // The count belongs to the department's menu entry, not to the manager's window that was
    // closed: the row opened again is one inspection waiting for the department.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = 'QINWIPCTRL'")).toInt(), 1);
}

TEST_F(QualityReportForms, WithoutTheEditRightTheMonitorIsReadOnly)
{
    TARN_REQUIRE_DB();
    // Set before the window is made. The inspection is still listed; only its cells refuse,
    // including the handling and comment that the department could otherwise enter.
    dm->GlobalParams().SetCanEdit(false);
    inspection({.id = 1, .sampled = 3, .rework = 1});
    test::OpenedForm<TfrmQINPOCTRL> form(*dm);
    ASSERT_EQ(form.keysShown(), QVariantList{1});
    EXPECT_FALSE(edit(form, 1, QStringLiteral("DutyMoniType"), QStringLiteral("6")));
    EXPECT_FALSE(edit(form, 1, QStringLiteral("DutyMoniComment"), QStringLiteral("x")));
}

TEST_F(QualityReportForms, TrendPageChartsTheFirstCharacteristicAndDisablesTheQuery)
{
    TARN_REQUIRE_DB();
    inspection({.id = 1});
    inspection({.id = 2, .time = QDateTime(QDate(2024, 3, 6), QTime(9, 0))});
    inspection({.id = 3, .time = QDateTime(QDate(2024, 3, 7), QTime(9, 0))});
    // The mean of 10 and 12 is the 11 expected as the first point; the single 14 of the next
    // inspection is its own mean.
    reading(11, 1, QStringLiteral("WJ"), {10, 12});
    reading(12, 2, QStringLiteral("WJ"), {14});
    test::OpenedForm<TfrmQINPOCTRL> form(*dm);
    form.pages()->setCurrentWidget(form.trendPage);
    // The query belongs to the list page, so its button is off while the trend page is shown and
    // on again after the return to page 0.
    EXPECT_FALSE(form.filterBar()->queryButton()->isEnabled());
    form.grid()->setCurrentSourceRow(form.rowOfKey(1));
    form.showTrend(form.rowOfKey(1));
    ASSERT_EQ(form.trendRows().rowCount(), 2);
    EXPECT_DOUBLE_EQ(form.trendRows().value(0, QStringLiteral("Vt")).toDouble(), 11);
    EXPECT_EQ(seriesPoints(form.chtTrend), 8);   // two points of four lines
    // Calling it again has to clear the earlier points: an inspection without readings leaves 0
    // rows and 0 points, not the 8 from before.
    form.showTrend(form.rowOfKey(3));   // no readings: an empty chart
    EXPECT_EQ(form.trendRows().rowCount(), 0);
    EXPECT_EQ(seriesPoints(form.chtTrend), 0);
    form.pages()->setCurrentIndex(0);
    EXPECT_TRUE(form.filterBar()->queryButton()->isEnabled());
}

TEST_F(QualityReportForms, QueryOpensOnCompletionsAndPrintsAReceiptReportOnlyWithReadings)
{
    TARN_REQUIRE_DB();
    inspection({.id = 1});
    inspection({.id = 2, .vendor = QStringLiteral("V02")});
    reading(11, 1, QStringLiteral("WJ"), {10});
    report({.id = 1, .time = QDateTime(QDate(2024, 3, 11), QTime(9, 0))});
    // Same time as report 1, but not marked for inspection: the first query leaves it out, and it
    // appears once ckbAll is ticked.
    report({.id = 2, .time = QDateTime(QDate(2024, 3, 11), QTime(9, 0)), .needsCheck = QString()});
    test::OpenedForm<TfrmQlt_CheckQry> form(*dm);
    EXPECT_EQ(form.currentPage(), form.pageCompletion);
    EXPECT_EQ(form.pageCompletion->rowCount(), 0);   // nothing before the first query
    EXPECT_TRUE(form.pageCompletion->btnQueryClick());
    EXPECT_EQ(form.pageCompletion->keysShown(), QVariantList{1});
    form.pageCompletion->ckbAll->setChecked(true);
    form.pageCompletion->btnQueryClick();
    EXPECT_EQ(form.pageCompletion->rowCount(), 2);

    TCheckQryPage& receipt = *form.pageReceipt;
    EXPECT_FALSE(receipt.btnPrintClick());   // no current record
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmQlt_CheckQry"), QStringLiteral("MSG09")));
    // Part of a vendor code is enough: V0 finds both V01 and V02.
    receipt.edtVendor->setText(QStringLiteral("V0"));
    receipt.btnQueryClick();
    ASSERT_EQ(receipt.rowCount(), 2);
    receipt.grid()->setCurrentSourceRow(receipt.rowOfKey(2));
    // Inspection 2 is a current record but has no readings, so the print is refused with another
    // message than the one for no record at all.
    EXPECT_FALSE(receipt.btnPrintClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmQlt_CheckQry"), QStringLiteral("MSG10")));
    receipt.grid()->setCurrentSourceRow(receipt.rowOfKey(1));
    EXPECT_TRUE(receipt.btnPrintClick());
    // Three clicks, one print: the two refused ones sent nothing to the shell. Its single row is
    // the one reading of inspection 1.
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints.back().name, QStringLiteral("ck_RuKuJianYanBaoGao.rmf"));
    EXPECT_EQ(shell->prints.back().rows, 1);
    // The template designer needs the print right, or the operator ADMIN.
    EXPECT_FALSE(receipt.btnDesign->isEnabled());
    // Exports the readings of the current inspection, whose document code DOC1 ends the title.
    receipt.btnExportReadingsClick();
    EXPECT_EQ(shell->exports.back().title, msg(QStringLiteral("frmQlt_CheckQry"), QStringLiteral("MSG12")) + QStringLiteral("DOC1"));
    receipt.titleClick(QStringLiteral("DOC_CODE_CHECK"));
    EXPECT_EQ(receipt.filterBar()->textCaption(), msg(QStringLiteral("frmQlt_CheckQry"), QStringLiteral("MSG15")));
}

TEST_F(QualityReportForms, DailyReportRunsTheTabTurnedToAndExportsUnderItsTitles)
{
    TARN_REQUIRE_DB();
    inspection({.id = 1, .sent = 100, .sampled = 10});
    inspection({.id = 2, .sent = 50, .sampled = 10, .rework = 5, .result = QStringLiteral("UNPASS")});
    test::OpenedForm<TfrmQlt_Rpt_zlrb> form(*dm);
    EXPECT_EQ(form.currentPage(), form.pageWip);
    EXPECT_EQ(form.pagePo->rowCount(), 0);   // nothing runs when the window opens
    // Turning to a tab is what runs its queries; until then pagePo stays empty.
    form.showPage(form.pagePo);
    EXPECT_EQ(form.pagePo->rowCount(), 2);
    const db::DataSet* totals = form.pagePo->summaryRows(form.pagePo->summary(0));
    ASSERT_NE(totals, nullptr);
    ASSERT_EQ(totals->rowCount(), 1);
    // 5 reworked of 20 sampled. Both inspections fall on one day, so the totals have one row and
    // the chart one point.
    EXPECT_DOUBLE_EQ(totals->value(0, QStringLiteral("PPM")).toDouble(), 250000);
    EXPECT_EQ(seriesPoints(form.pagePo->chart(0)), 1);

    // The button is looked up inside pagePo, so that the click reaches this tab's export and not
    // another's. The detail list is in front at this time, which gives the title MSG01 followed by
    // the period.
    form.pagePo->findChild<QToolButton*>(QStringLiteral("btnExport"))->click();
    EXPECT_EQ(shell->exports.back().title,
              msg(QStringLiteral("frmQlt_Rpt_zlrb"), QStringLiteral("MSG01")) + QStringLiteral("2024-03-01--2024-03-12"));
    // With the summary in front the same button exports the totals, under MSG02.
    form.pagePo->showResultPage(form.pagePo->summary(0));
    form.pagePo->findChild<QToolButton*>(QStringLiteral("btnExport"))->click();
    EXPECT_EQ(shell->exports.back().title,
              msg(QStringLiteral("frmQlt_Rpt_zlrb"), QStringLiteral("MSG02")) + QStringLiteral("2024-03-01--2024-03-12"));
}

TEST_F(QualityReportForms, DailyConditionsFilterTheDetailsWithBoundValues)
{
    TARN_REQUIRE_DB();
    inspection({.id = 1, .sent = 100, .sampled = 10});
    inspection({.id = 2, .time = QDateTime(QDate(2024, 3, 7), QTime(8, 0)), .sent = 50, .sampled = 10, .rework = 5,
                .result = QStringLiteral("UNPASS")});
    report({.id = 1, .tech = QStringLiteral("T10"), .finished = 10});
    report({.id = 2, .tech = QStringLiteral("T20"), .finished = 4, .passed = 4});
    test::OpenedForm<TfrmQlt_Rpt_zlrb> form(*dm);
    // Sorted, so that the cases check which rows are listed and not their order; an empty list
    // gives an empty string.
    const auto keys = [](TDailyReportPage& page) {
        QStringList k;
        for (int r = 0; r < page.rowCount(); ++r)
            k << page.keyOfRow(r).toString();
        k.sort();
        return k.join(QLatin1Char(','));
    };
    // A condition is a field, a text and the two ends of a range; an end left empty does not
    // limit. From 60 keeps the 100 sent and drops the 50, while up to 50 keeps the 50. The quoted
    // text is bound as a value, so it is searched for literally and finds nothing.
    const struct {
        TDailyReportPage* page;
        ReportCondition condition;
        const char* listed;
    } cases[] = {
        {form.pagePo, {QStringLiteral("INV_ITEM_CODE"), QStringLiteral("a0"), {}, {}}, "1,2"},   // found regardless of case
        {form.pagePo, {QStringLiteral("CHECK_RESULT"), QStringLiteral("UNPASS"), {}, {}}, "2"},
        {form.pagePo, {QStringLiteral("NUM_SEND"), {}, 60.0, {}}, "1"},
        {form.pagePo, {QStringLiteral("NUM_SEND"), {}, {}, 50.0}, "2"},                           // both ends inclusive
        {form.pagePo, {QStringLiteral("CHECK_TIME"), {}, QDate(2024, 3, 7), {}}, "2"},
        {form.pagePo, {QStringLiteral("CHECK_TIME"), {}, {}, QDate(2024, 3, 5)}, "1"},            // the whole last day
        {form.pagePo, {QStringLiteral("INV_ITEM_CODE"), QStringLiteral("x' OR '1'='1"), {}, {}}, ""},
        {form.pageProcess, {QStringLiteral("TechNAME"), QStringLiteral("车"), {}, {}}, "1,2"},   // a column of the ticket line
        {form.pageProcess, {QStringLiteral("TechCODE"), QStringLiteral("T2"), {}, {}}, "1,2"},   // not a column shown: no condition
        {form.pageProcess, {QStringLiteral("ActFinishQty"), {}, 5.0, {}}, "1"},
    };
    for (const auto& t : cases) {
        // Stands in for the dialog: it fills in the conditions and answers true for accepted. The
        // list is replaced, not added to, so no case inherits the condition of the one before.
        t.page->setConditionQuestion([&t](ReportConditions& c) {
            c = {t.condition};
            return true;
        });
        // Accepting runs the query by itself, without the tab having been turned to first.
        ASSERT_TRUE(t.page->btnConditionClick()) << t.condition.field.toStdString();
        EXPECT_EQ(keys(*t.page), QString::fromLatin1(t.listed)) << t.condition.field.toStdString();
    }
    // The conditions stay through a refresh; a cancelled dialog keeps them; none lists all.
    ReportConditions asked;
    // Notes the conditions the dialog would start with, then answers false as if cancelled. The
    // last condition given to pagePo was the quoted text that matches nothing, so an empty list
    // after the refresh shows that it is still in force.
    form.pagePo->setConditionQuestion([&asked](ReportConditions& c) {
        asked = c;
        return false;
    });
    form.pagePo->refresh();
    EXPECT_EQ(keys(*form.pagePo), QString());
    EXPECT_FALSE(form.pagePo->btnConditionClick());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front().text, QStringLiteral("x' OR '1'='1"));
    form.pagePo->setConditionQuestion([](ReportConditions& c) {
        c.clear();
        return true;
    });
    EXPECT_TRUE(form.pagePo->btnConditionClick());
    EXPECT_EQ(keys(*form.pagePo), QStringLiteral("1,2"));
}

TEST_F(QualityReportForms, DetailListsStandInTheirReportsOrder)
{
    TARN_REQUIRE_DB();
    // Keys and times apart: the inspections by their time, the reports by their time, and the
    // per-operation details by operation code, then time.
    inspection({.id = 1, .time = QDateTime(QDate(2024, 3, 7), QTime(8, 0))});
    // By time the inspections stand 2, 3, 1 and the reports 1, 3, 2; neither follows the keys, so
    // an order by ID would be noticed.
    inspection({.id = 2, .time = QDateTime(QDate(2024, 3, 5), QTime(9, 0))});
    inspection({.id = 3, .time = QDateTime(QDate(2024, 3, 6), QTime(9, 0))});
    report({.id = 1, .tech = QStringLiteral("T20"), .time = QDateTime(QDate(2024, 3, 5), QTime(9, 0))});
    report({.id = 2, .tech = QStringLiteral("T10"), .time = QDateTime(QDate(2024, 3, 6), QTime(10, 0))});
    report({.id = 3, .tech = QStringLiteral("T10"), .time = QDateTime(QDate(2024, 3, 5), QTime(15, 0))});
    test::OpenedForm<TfrmQlt_Rpt_zlrb> daily(*dm);
    daily.showPage(daily.pagePo);
    EXPECT_EQ(daily.pagePo->keysShown(), (QVariantList{2, 3, 1}));
    daily.showPage(daily.pageProcess);
    EXPECT_EQ(daily.pageProcess->keysShown(), (QVariantList{1, 3, 2}));
    test::OpenedForm<TfrmQlt_Rpt_Techall> trend(*dm);
    trend.filterBar()->queryButton()->click();
    // T10 comes before T20, and within T10 the report of 5 March before that of 6 March: 3, 2, 1.
    // By time alone report 1 would be first.
    EXPECT_EQ(trend.keysShown(), (QVariantList{3, 2, 1}));
}

TEST_F(QualityReportForms, ConditionDialogShowsTheConditionsAndReadsItsInputs)
{
    TARN_REQUIRE_DB();
    const QList<ui::GridColumn> columns{
        ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
        ui::GridColumn::choice(QStringLiteral("CHECK_RESULT"), QStringLiteral("检验结果"),
                               {{QStringLiteral("PASS"), QStringLiteral("合格")}, {QStringLiteral("UNPASS"), QStringLiteral("不合格")}}),
        ui::GridColumn::number(QStringLiteral("NUM_SEND"), QStringLiteral("送检数")),
        ui::GridColumn::dateTime(QStringLiteral("CHECK_TIME"), QStringLiteral("检验时间"))};
    // Starts from one existing condition, which has to show in its input as 5.5. The function
    // gives the longest text for a field, here 8 for the item code.
    TfrmQltCondition dialog(columns, {{QStringLiteral("NUM_SEND"), {}, 5.5, {}}},
                            [](const QString& field) { return field == QLatin1String("INV_ITEM_CODE") ? 8 : 0; });
    EXPECT_EQ(dialog.numberFrom(QStringLiteral("NUM_SEND"))->text(), QStringLiteral("5.5"));
    EXPECT_EQ(dialog.textInput(QStringLiteral("INV_ITEM_CODE"))->maxLength(), 8);
    dialog.textInput(QStringLiteral("INV_ITEM_CODE"))->setText(QStringLiteral(" A01 "));
    // Index 2 is UNPASS, the second of the two choices, because the box has an entry ahead of
    // them.
    dialog.choiceInput(QStringLiteral("CHECK_RESULT"))->setCurrentIndex(2);
    dialog.dayTo(QStringLiteral("CHECK_TIME"))->setDate(QDate(2024, 3, 9));
    const ReportConditions read = dialog.conditions();
    // One condition for each filled input, in the order of the columns. The number from the start
    // counts too, though it was not touched.
    ASSERT_EQ(read.size(), 4);
    // The blanks typed around the code are trimmed.
    EXPECT_EQ(read.at(0).text, QStringLiteral("A01"));
    EXPECT_EQ(read.at(1).text, QStringLiteral("UNPASS"));
    EXPECT_DOUBLE_EQ(read.at(2).from.toDouble(), 5.5);
    // Only the last day was entered, so the start stays null and the range is open at that end.
    EXPECT_TRUE(read.at(3).from.isNull());
    EXPECT_EQ(read.at(3).to.toDate(), QDate(2024, 3, 9));
    dialog.findChild<QPushButton*>(QStringLiteral("btnClear"))->click();
    // Clearing empties the inputs, the given 5.5 included, and empty inputs make no conditions.
    EXPECT_TRUE(dialog.conditions().isEmpty());
}

TEST_F(QualityReportForms, OperationTrendReadsItsOperationAndTheReportsReadings)
{
    TARN_REQUIRE_DB();
    report({.id = 1, .finished = 4, .passed = 3, .rework = 1});
    report({.id = 2, .tech = QStringLiteral("T20"), .finished = 5, .passed = 5});
    // The reading hangs on report 1 through OPOR_Detail_ID, which is how the detail list finds it.
    c().exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, chkDate, X1) VALUES (7, 1, ?, 20.01)"),
             {QDateTime(QDate(2024, 3, 5), QTime(10, 0))});
    test::OpenedForm<TfrmQlt_Rpt_Techall> form(*dm);
    // Limits both the details and the summary to T10: one report listed, and one summary row with
    // 3 passed of 4, which is 75. T20 with its 5 of 5 would add a second.
    form.edtTech->setText(QStringLiteral("T10"));
    form.filterBar()->queryButton()->click();
    EXPECT_EQ(form.keysShown(), QVariantList{1});
    const db::DataSet* trend = form.summaryRows(form.summary(0));
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(trend->rowCount(), 1);
    EXPECT_DOUBLE_EQ(trend->value(0, QStringLiteral("pass_V")).toDouble(), 75);
    // The readings shown are those of the current report, so a row has to be chosen before the
    // detail list is read.
    form.grid()->setCurrentSourceRow(0);
    ASSERT_NE(form.detailModel(), nullptr);
    EXPECT_EQ(form.detailModel()->rowCount(), 1);
}

TEST_F(QualityReportForms, AbnormalityRunsOnOpeningAndAnalysisCountsDepartmentsOnly)
{
    TARN_REQUIRE_DB();
    inspection({.id = 1, .type = QStringLiteral("WIP")});
    // Its order has no department. The abnormality report still lists it, while the analysis
    // leaves it out of both details and summary.
    inspection({.id = 2, .type = QStringLiteral("WIP"), .mainLine = 51});
    test::OpenedForm<TfrmQlt_Rpt_Unform> abnormal(*dm);
    EXPECT_EQ(abnormal.rowCount(), 2);
    test::OpenedForm<TfrmQlt_Rpt_zlfxbg> analysis(*dm);
    // Unlike the abnormality window, which is read above straight after opening, the analysis is
    // refreshed here before its rows are checked.
    analysis.refresh();
    EXPECT_EQ(analysis.keysShown(), QVariantList{1});
    ASSERT_NE(analysis.summaryRows(analysis.summary(0)), nullptr);
    EXPECT_EQ(analysis.summaryRows(analysis.summary(0))->rowCount(), 1);
}

} // namespace
