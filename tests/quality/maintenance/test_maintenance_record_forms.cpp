// The fault, repair-order and accident windows driven offscreen on both databases: opened by
// their menu codes, a fault from a resource to a submitted record and back to a usable list
// after a cancel, the repair-order list edited at once, and the monitors' days, handling,
// request and history page.
#include "KitFixture.h"
#include "MaintenanceFixture.h"
#include "OpenedForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include "quality/QualityForms.h"
#include "quality/maintenance/TfrmRS_RecordAudit.h"
#include "quality/maintenance/TfrmRS_RecordEntry.h"
#include "shared/FormRegistry.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::quality;

namespace {

class MaintenanceRecordForms : public test::MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        // The base's skip does not end this function, and the lines below need a data module and a
        // database.
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        addRecordWorkLists();
    }
    void TearDown() override
    {
        // Runs after a skipped SetUp too, when dm may be null. The shell is detached before it is
        // destroyed so that dm keeps no pointer to a dead object.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        MaintenanceTest::TearDown();
    }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

// Covers the entry windows and both monitors of each kind. A monitor and its manager's variant are
// separate classes with their own codes, so the object name is compared to catch two codes that
// were swapped.
TEST_F(MaintenanceRecordForms, EveryFormOpensByItsMenuCode)
{
    resource(1, QStringLiteral("R1"));
    FormRegistry registry;
    RegisterForms(registry);
    const struct { const char* code; const char* cls; } entries[] = {
        {"RS2020", "TfrmRS_TroubleNew"},    {"RS1030", "TfrmRS_Maintain"},           {"MN7030", "TfrmRS_Maintain_Manage"},
        {"RS2030", "TfrmRS_AccidentNew"},   {"RS1020", "TfrmRS_TroubleAduit"},       {"MN7020", "TfrmRS_TroubleAduit_MANAGE"},
        {"RS1040", "TfrmRS_AccidentAudit"}, {"MN7040", "TfrmRS_AccidentAudit_Manage"}};
    for (const auto& e : entries) {
        const FormEntry* entry = registry.Find(QString::fromLatin1(e.code));
        ASSERT_NE(entry, nullptr) << e.code;
        // Owned by the loop pass, so each window is destroyed before the next code is opened.
        std::unique_ptr<QWidget> form(test::OpenedEntry(*dm, *entry));
        ASSERT_NE(form, nullptr) << e.code;
        EXPECT_EQ(form->objectName(), QString::fromLatin1(e.cls)) << e.code;
        form->show();
    }
}

// Makes a fault twice on one window. The first is cancelled to show that the locks are released,
// and the second is refused once for missing texts and then submitted.
TEST_F(MaintenanceRecordForms, AFaultIsEnteredSubmittedAndACancelLeavesTheListUsable)
{
    resource(1, QStringLiteral("CNC-01"));
    test::OpenedForm<TfrmRS_TroubleNew> form(*dm);
    form.show();
    EXPECT_EQ(form.tabs()->tabText(0), QStringLiteral("资源列表"));
    EXPECT_EQ(form.tabs()->tabText(1), QStringLiteral("故障资源数据录入"));
    TResourceSearchList* list = form.Resources();
    ASSERT_EQ(list->rowCount(), 1);
    list->grid()->setCurrentSourceRow(0);
    ASSERT_TRUE(form.CreateButton()->isEnabled());

    // Made, then cancelled: nothing stored and the list usable again.
    ASSERT_TRUE(form.BitBtn1Click());
    EXPECT_EQ(form.currentPage(), form.EntryPage());
    // While a record is open the list and the create button are locked, so the resource it belongs
    // to cannot be exchanged beneath it.
    EXPECT_FALSE(list->BitBtn2->isEnabled());
    EXPECT_FALSE(form.CreateButton()->isEnabled());
    // Calling the handler directly gets past the disabled button, which shows that the handler
    // itself refuses a second record.
    EXPECT_FALSE(form.BitBtn1Click()); // one record at a time
    // A real click, so the button's connection to the cancel is tested as well as the handler.
    form.EntryPage()->BitBtn5->click();
    EXPECT_EQ(form.currentPage(), list);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResourceTrouble")), 0);
    EXPECT_TRUE(list->BitBtn2->isEnabled());
    EXPECT_TRUE(list->grid()->isEnabled());
    EXPECT_TRUE(form.CreateButton()->isEnabled());
    // With no record open there is nothing to submit, so the submit button is disabled again.
    EXPECT_FALSE(form.EntryPage()->BitBtn4->isEnabled());

    // No row is chosen again: the selection made before the cancelled record must still be there.
    ASSERT_TRUE(form.BitBtn1Click());
    ui::RowInspector* insp = form.EntryPage()->inspector();
    ASSERT_TRUE(insp->setFieldText(QStringLiteral("PartOfTrouble"), QStringLiteral("主轴")));
    ASSERT_TRUE(insp->setFieldText(QStringLiteral("TroubleInfo"), QStringLiteral("异响")));
    // Only two of the required texts are filled, so the submit is refused with MSG09 and the page
    // stays. A disabled button ignores click(), so the message also shows that the button was
    // enabled again.
    form.EntryPage()->BitBtn4->click();
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmRS_CheckInput"), QStringLiteral("MSG09")));
    EXPECT_EQ(form.currentPage(), form.EntryPage());
    ASSERT_TRUE(insp->setFieldText(QStringLiteral("TroubleReason"), QStringLiteral("轴承磨损")));
    ASSERT_TRUE(insp->setFieldText(QStringLiteral("TroubleMeasure"), QStringLiteral("更换轴承")));
    ASSERT_TRUE(insp->setFieldText(QStringLiteral("treat_with_people"), QStringLiteral("张工")));
    // Called directly this time because click() would not hand back whether the submit succeeded.
    ASSERT_TRUE(form.BitBtn4Click());
    EXPECT_EQ(form.currentPage(), list);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResourceTrouble WHERE cur_state = '1' AND TroubleInfo = ?"), {QStringLiteral("异响")}), 1);
    // The submitted fault is counted in the duty monitor's work list.
    EXPECT_EQ(work(QStringLiteral("RS1020")), 1);
    // The detail list under the current resource has been refreshed by the submit, with no new
    // search.
    EXPECT_EQ(list->detailRows()->rowCount(), 1);
}

// A repair order differs from a fault in that its row exists from the moment it is made. The
// cancel therefore leaves it as NEW, and its state is later set from the list.
TEST_F(MaintenanceRecordForms, RepairOrdersAreStoredAtOnceAndTheListSetsTheirState)
{
    resource(1, QStringLiteral("CNC-01"));
    {
        test::OpenedForm<TfrmRS_Maintain> form(*dm);
        form.show();
        form.Resources()->grid()->setCurrentSourceRow(0);
        ASSERT_TRUE(form.BitBtn1Click());
        // The same button that discards a fault only leaves the page here.
        form.BitBtn5Click();
        EXPECT_EQ(text(QStringLiteral("SELECT cur_state FROM ResourceMaintain")), QStringLiteral("NEW"));
        EXPECT_TRUE(form.Resources()->BitBtn2->isEnabled());
        ASSERT_EQ(form.Resources()->detailRows()->rowCount(), 1);
        // The list is edited at once, by the order's ID.
        ui::GridView* orders = form.Resources()->detailGrid();
        EXPECT_FALSE(orders->isReadOnly());
        QAbstractItemModel* model = orders->sourceModel();
        // The first column holds the state. setData returns false when a change is refused, and
        // the query after it shows that an accepted one reaches the table without a separate save.
        ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("2"), Qt::EditRole));
        EXPECT_EQ(text(QStringLiteral("SELECT cur_state FROM ResourceMaintain")), QStringLiteral("2"));
    }
    test::OpenedForm<TfrmRS_Maintain_Manage> manager(*dm);
    manager.show();
    EXPECT_EQ(manager.tabs()->count(), 1); // no entry page
    // The manager's window makes no orders, so its create button is null and callers have to check
    // before using it.
    EXPECT_EQ(manager.CreateButton(), nullptr);
}

// Compares the three kinds on closing. An open fault asks first, a cancelled accident has nothing
// to ask about, and a repair order is kept without a question because it is already stored.
TEST_F(MaintenanceRecordForms, ClosingWithAReportOpenAsksWhetherToDropItAndARepairOrderIsKept)
{
    resource(1, QStringLiteral("CNC-01"));
    {
        // A fault made and filled in, not submitted: closing asks whether to drop it; no keeps
        // it on its page, yes drops it (closing never submits).
        test::OpenedForm<TfrmRS_TroubleNew> faults(*dm);
        faults.show();
        // No row is chosen beforehand, so the window must open with its only resource current.
        ASSERT_TRUE(faults.BitBtn1Click());
        // Any text that is not blank will do. All the required ones are filled so that the fault
        // could be submitted, which gives the empty table further down its meaning: closing
        // dropped a complete report.
        for (const char* field : {"PartOfTrouble", "TroubleInfo", "TroubleReason", "TroubleMeasure", "treat_with_people"})
            ASSERT_TRUE(faults.EntryPage()->inspector()->setFieldText(QLatin1String(field), QStringLiteral("主轴"))) << field;
        EXPECT_TRUE(faults.hasUnsavedWork());
        QPushButton* closeButton = faults.EntryPage()->findChild<QPushButton*>(QStringLiteral("BitBtn6"));
        ASSERT_NE(closeButton, nullptr);
        op.clear();
        // No reply is queued, so the question counts as answered with no and the record, the page
        // and the window all stay.
        closeButton->click();
        EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("FormKit"), QStringLiteral("MSG13"))});
        EXPECT_TRUE(faults.Record().IsOpen());
        EXPECT_TRUE(faults.isVisible());
        EXPECT_EQ(faults.currentPage(), faults.EntryPage());

        op.clear();
        op.answerConfirm(true);
        closeButton->click();
        EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("FormKit"), QStringLiteral("MSG13"))});
        EXPECT_FALSE(faults.Record().IsOpen());
        EXPECT_FALSE(faults.isVisible());
    }
    {
        // After 取消 nothing is left to ask about.
        test::OpenedForm<TfrmRS_AccidentNew> accidents(*dm);
        accidents.show();
        ASSERT_TRUE(accidents.BitBtn1Click());
        ASSERT_TRUE(accidents.EntryPage()->inspector()->setFieldText(QStringLiteral("AccidentInfo"), QStringLiteral("漏油")));
        accidents.BitBtn5Click();
        EXPECT_FALSE(accidents.hasUnsavedWork());
        op.clear();
        EXPECT_TRUE(accidents.close());
        EXPECT_TRUE(op.shown().empty());
    }
    // Counted after both windows are destroyed, so a row written during their destruction would
    // show up too.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResourceAccident")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResourceTrouble")), 0);
    {
        test::OpenedForm<TfrmRS_Maintain> orders(*dm);
        orders.show();
        ASSERT_TRUE(orders.BitBtn1Click());
        ASSERT_TRUE(orders.EntryPage()->inspector()->setFieldText(QStringLiteral("MaintainInfo"), QStringLiteral("换皮带")));
        // Closing keeps a repair order: no question offers to drop it.
        op.clear();
        // The text was entered but never submitted. Closing must still leave it in the table, as
        // the last query of this test shows.
        EXPECT_TRUE(orders.close());
        EXPECT_TRUE(op.shown().empty()) << op.texts().join(u'|').toStdString();
    }
    // The state stays NEW, so closing keeps the order's text without submitting the order.
    EXPECT_EQ(text(QStringLiteral("SELECT cur_state || MaintainInfo FROM ResourceMaintain")), QStringLiteral("NEW换皮带"));
}

// Takes one fault through the duty monitor and then the manager's, with the day range and the
// history page checked on the way.
TEST_F(MaintenanceRecordForms, MonitorsListTheDaysHandleRequestAndShowTheHistory)
{
    resource(1, QStringLiteral("R1"));
    addRecord("ResourceTrouble", 1, 1, QDateTime(QDate(2024, 6, 1), QTime(8, 0)), QStringLiteral("1"));
    addRecord("ResourceTrouble", 2, 1, QDateTime(QDate(2024, 5, 1), QTime(8, 0)), QStringLiteral("2"));
    // One day before 1 January 2024, the edge of the default range, so a range starting a day too
    // early would list three rows at first.
    addRecord("ResourceTrouble", 3, 1, QDateTime(QDate(2023, 12, 31), QTime(8, 0)), QStringLiteral("1")); // last year
    {
        test::OpenedForm<TfrmRS_TroubleAduit> form(*dm);
        form.show();
        EXPECT_EQ(form.Label3->text(), QStringLiteral("资源编码："));
        EXPECT_EQ(form.rowCount(), 2); // from the first of January
        // The newest record, of 1 June, is current on opening, so the handling below applies to ID
        // 1.
        EXPECT_EQ(form.CurrentRecord().toInt(), 1);
        EXPECT_FALSE(form.wwDBComboBox5->isEnabled());
        form.wwDBComboBox4->setCurrentIndex(form.wwDBComboBox4->findData(QStringLiteral("2")));
        form.edtDutyComment->setText(QStringLiteral("已修复"));
        ASSERT_TRUE(form.wwDBComboBox4Exit());
        // State 2, handling type 2, then the comment. The state and the type only happen to share
        // a digit here.
        EXPECT_EQ(text(QStringLiteral("SELECT cur_state || DutyMoniType || DutyMoniComment FROM ResourceTrouble WHERE ID = 1")),
                  QStringLiteral("22已修复"));
        // The history page: every record of the resource, whatever the dates.
        form.pages()->setCurrentIndex(form.pages()->indexOf(form.gridHistory));
        ASSERT_NE(form.gridHistory, nullptr);
        // The record of 31 December is included although the day range leaves it out.
        EXPECT_EQ(form.gridHistory->sourceModel()->rowCount(), 3);
        form.dtpBegin->setDate(QDate(2023, 1, 1));
        form.BitBtn1Click();
        // Moving the first day back to 1 January 2023 takes in the December record. The fault just
        // handled is still listed, so the search does not filter by state.
        EXPECT_EQ(form.rowCount(), 3);
    }
    // Record 1 has been handled and record 2 was already in state 2, which leaves record 3. The
    // work list counts open faults whatever their date, also those outside the monitor's default
    // days.
    EXPECT_EQ(work(QStringLiteral("RS1020")), 1);
    test::OpenedForm<TfrmRS_TroubleAduit_MANAGE> manager(*dm);
    manager.show();
    EXPECT_FALSE(manager.wwDBComboBox4->isEnabled());
    manager.wwDBComboBox5->setCurrentIndex(manager.wwDBComboBox5->findData(QStringLiteral("1")));
    ASSERT_TRUE(manager.wwDBComboBox5Exit());
    // State 2 from the duty monitor is unchanged and the request type is 1.
    EXPECT_EQ(text(QStringLiteral("SELECT cur_state || AuditAskType FROM ResourceTrouble WHERE ID = 1")), QStringLiteral("21"));
}

} // namespace
