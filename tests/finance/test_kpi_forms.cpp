// The KPI window driven offscreen: its menu code and pickers, the definitions page it opens
// on, the picker messages, "查询" when the trend or the values are turned to, the flag saved
// as soon as it changes, and 输出 on the values page only.
#include "../kit/KitFixture.h"
#include "FinanceFixture.h"
#include "OpenedForm.h"
#include "finance/FinanceForms.h"
#include "finance/kpi/Tfrm_KpiValue.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::finance;

namespace {

// Drives the KPI window against a database seeded with receipts, and checks both what it shows and
// what it saves. SetUp fixes the session time, registers the forms and gives the data module a
// fake shell; a test then calls open() and works the picker, the definitions grid and the pages.
// Turning to the trend or the values starts the query, which stores due months in KPI_Detail and
// shows those within the chosen dates. Messages are read back through op, and saved state through
// SQL.
class KpiForm : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        if (IsSkipped())
            return;
        // With the clock at 10 June 2024, May is the last finished month, so the receipts below
        // fill the last three months a run can store.
        test::SetSessionTime(*dm, QDateTime(QDate(2024, 6, 10), QTime(9, 0)));
        finance::RegisterForms(registry);
        shell = std::make_unique<test::FakeShell>(*dm, registry);
        dm->SetShell(shell.get());
        for (const auto& [id, month, money] : {std::tuple{1, 3, 30.0}, {2, 4, 40.0}, {3, 5, 50.0}})
            c().exec(QStringLiteral("INSERT INTO FnReceipt (id, CREATION_DATE, Money) VALUES (?, ?, ?)"),
                     {id, QDateTime(QDate(2024, month, 2), QTime(10, 0)), money});
    }
    void TearDown() override
    {
        // The form goes first, while the data module and shell it was opened with still exist. The
        // shell is detached from the data module before it is destroyed, so no dangling pointer
        // remains. TearDown also runs after a skipped SetUp, hence the test of dm.
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        FinanceTest::TearDown();
    }
    Tfrm_KpiValue& open()
    {
        const FormEntry* entry = registry.Find(QStringLiteral("BUSYKPI"));
        // An ASSERT cannot be used here, because it returns void and this method returns a
        // reference.
        EXPECT_TRUE(entry);
        form.reset(qobject_cast<Tfrm_KpiValue*>(test::OpenedEntry(*dm, *entry)));
        return *form;
    }
    void turnTo(QWidget* page) { form->resultPages()->setCurrentWidget(page); }

    FormRegistry registry;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<Tfrm_KpiValue> form;
};

TEST_F(KpiForm, ItOpensOnTheDefinitionsAndAsksForAKpiBeforeShowingValues)
{
    Tfrm_KpiValue& f = open();
    EXPECT_EQ(f.objectName(), QStringLiteral("Tfrm_KpiValue"));
    // The range crosses 29 February 2024, so 366 days back is 10 June 2023.
    EXPECT_EQ(f.dtpFrom->date(), QDate(2024, 6, 10).addDays(-366));
    EXPECT_EQ(f.dtpTo->date(), QDate(2024, 6, 10));
    QTabWidget* pages = f.resultPages();
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("KPI趋势"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("KPI值"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("KPI指标说明"));
    EXPECT_EQ(pages->currentWidget(), f.gridMain);
    EXPECT_EQ(f.gridMain->rowCount(), 28);
    EXPECT_EQ(f.gridMain->value(0, QStringLiteral("ID")).toInt(), 2010);
    EXPECT_FALSE(f.btnOut->isEnabled());

    // The picker follows the definitions, and the definitions the picker.
    EXPECT_EQ(f.cmbKpi->key().toInt(), 2010);
    f.gridMain->grid()->setCurrentSourceRow(2);
    EXPECT_EQ(f.cmbKpi->key().toInt(), 2018);
    ASSERT_TRUE(f.cmbKpi->commitText(QStringLiteral("采购订单金额")));
    EXPECT_EQ(f.gridMain->value(f.gridMain->currentRow(), QStringLiteral("ID")).toInt(), 4013);
    // An empty picker and a text that matches no KPI get different messages, and neither may start
    // a computation, so KPI_Detail is still empty at the end.
    f.cmbKpi->clear();
    turnTo(f.chartKpi);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frm_KpiValue"), QStringLiteral("MSG01")));
    f.cmbKpi->lineEdit()->setText(QStringLiteral("不存在"));
    EXPECT_FALSE(f.btnQueryClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frm_KpiValue"), QStringLiteral("MSG02")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KPI_Detail")), 0);
}

TEST_F(KpiForm, TurningToTheValuesComputesTheChosenKpiAndShowsItsMonths)
{
    Tfrm_KpiValue& f = open();
    f.chooseKpi(2018);
    EXPECT_EQ(f.cmbKpi->code(), QStringLiteral("销售收款金额"));
    EXPECT_EQ(f.gridMain->value(f.gridMain->currentRow(), QStringLiteral("ID")).toInt(), 2018);
    // The last day of April is chosen to show that the start date counts by its month: April's 40
    // is still listed, and only March's 30 drops out.
    f.dtpFrom->setDate(QDate(2024, 4, 30));
    turnTo(f.grid());
    EXPECT_TRUE(op.shown().empty()) << op.lastText().toStdString();
    // Computed from March; shown from April, the month of "从".
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KPI_Detail WHERE MainID = 2018")), 3);
    ASSERT_EQ(f.rowCount(), 2);
    EXPECT_DOUBLE_EQ(f.valueOfRow(0, QStringLiteral("KpiValue")).toDouble(), 40);
    EXPECT_DOUBLE_EQ(f.valueOfRow(1, QStringLiteral("KpiValue")).toDouble(), 50);
    EXPECT_TRUE(f.btnOut->isEnabled());
    EXPECT_EQ(text(QStringLiteral("SELECT ReCalculate FROM KPI_Main WHERE ID = 2018")), QStringLiteral("N"));
    // The definitions grid must show the cleared flag too, not just the database, or a later save
    // from the grid could work from an old value.
    EXPECT_EQ(f.gridMain->value(f.gridMain->currentRow(), QStringLiteral("ReCalculate")).toString().trimmed(),
              QStringLiteral("N"));

    turnTo(f.chartKpi);
    EXPECT_FALSE(f.btnOut->isEnabled());
    ASSERT_EQ(f.shownValues().size(), 2);
    EXPECT_EQ(f.shownValues()[0].label(), QStringLiteral("202404"));
    EXPECT_EQ(f.chartKpi->chart()->title(), QStringLiteral("业务KPI趋势"));
    EXPECT_EQ(f.chartKpi->chart()->series().size(), 1);
    // Turning to the trend leaves the two rows of the values grid in place.
    EXPECT_EQ(f.grid()->model()->rowCount(), 2);
}

// On SQLite after the upgrade, an order whose day an older version kept as a text that names none
// is counted in no month, and the form says which.
TEST_F(KpiForm, AnOrderDayKeptAsATextIsSaid)
{
    if (test::CurrentKind() != db::Kind::SQLite)
        GTEST_SKIP() << "PostgreSQL types the column and never kept a text";
    // SQLite accepts '12/20' in a date column, so SO-2 has a day that cannot be read, while SO-1
    // gives the run its first month.
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE, DATE_ORDERED, CURRENT_STATE) "
                            "VALUES (1, 'SO-1', 'C1', ?, '5'), (2, 'SO-2', 'C2', '12/20', '5')"),
             {QDateTime(QDate(2024, 3, 5), QTime(9, 0))});
    Tfrm_KpiValue& f = open();
    f.chooseKpi(2030);
    turnTo(f.grid());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frm_KpiValue"), QStringLiteral("MSG_UnreadDays")).arg(QStringLiteral("SO-2 \"12/20\"")));
    // March, April and May are stored from SO-1's date on; the unreadable order neither stops the
    // run nor adds a month.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KPI_Detail WHERE MainID = 2030")), 3);
}

TEST_F(KpiForm, AChangedRecalculationFlagIsSavedAtOnce)
{
    // The flag starts at 'N', so the 'Y' read back below can only come from the tick.
    c().exec(QStringLiteral("UPDATE KPI_Main SET ReCalculate = 'N' WHERE ID = 2015"));
    Tfrm_KpiValue& f = open();
    f.chooseKpi(2015);
    const int row = f.gridMain->currentRow();
    ui::ListRowsModel* rows = f.gridMain->rows();
    const int column = rows->columnOf(QStringLiteral("ReCalculate"));
    ASSERT_GE(column, 0);
    ASSERT_TRUE(rows->setData(rows->index(row, column), Qt::Checked, Qt::CheckStateRole));
    // Pending events are run before the database is read, so a save that waits for the event loop
    // has happened by then.
    QApplication::processEvents();
    EXPECT_EQ(text(QStringLiteral("SELECT ReCalculate FROM KPI_Main WHERE ID = 2015")), QStringLiteral("Y"));
    EXPECT_FALSE(f.gridMain->hasHeldEdits());
}

} // namespace
