// The maintenance windows driven offscreen on both databases: opened by their menu codes,
// the register's categories, the inspection entry from a resource to a submitted sheet, and
// the monitors' handling and request.
#include "KitFixture.h"
#include "MaintenanceFixture.h"
#include "OpenedForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "quality/QualityForms.h"
#include "quality/maintenance/ResourceLists.h"
#include "quality/maintenance/TfrmRS_CheckInput.h"
#include "quality/maintenance/TfrmRS_Info.h"
#include "quality/maintenance/TfrmRS_rsAudit.h"
#include "shared/FormRegistry.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace tarn;
using namespace tarn::quality;

namespace {

class MaintenanceForms : public test::MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so it is asked for again here.
        // Without the return the next line would dereference dm after a skipped setup.
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
    }
    void TearDown() override
    {
        // dm can be null here, as TearDown also runs after a skipped SetUp. The pointer is
        // withdrawn before the shell is destroyed, and both steps come before the base releases
        // its own state, so dm is never left with a dangling shell.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        MaintenanceTest::TearDown();
    }
    // Gathers the captions in page order, so that one comparison checks their wording, their
    // number and their sequence.
    QStringList tabs(QTabWidget* w)
    {
        QStringList out;
        for (int i = 0; i < w->count(); ++i)
            out << w->tabText(i);
        return out;
    }

    // Declared before the shell that is built with it, so it is constructed first and destroyed
    // last.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

// Follows the way from a menu code through the registry to a window. The window's object name
// tells which class was really built, so a code tied to the wrong form fails even though some
// window opens.
TEST_F(MaintenanceForms, EveryFormOpensByItsMenuCode)
{
    resource(1, QStringLiteral("R1"));
    FormRegistry registry;
    RegisterForms(registry);
    const struct { const char* code; const char* cls; } entries[] = {
        {"RS9010", "TfrmRS_Info"}, {"RS9020", "TfrmRsSpecialInfo"}, {"RS1050", "TfrmRS_SparePart"},
        {"RS2010", "TfrmRS_CheckInput"}, {"RS1010", "TfrmRS_rsAudit"}, {"MN7010", "TfrmRS_rsAudit_MANAGE"}};
    for (const auto& e : entries) {
        const FormEntry* entry = registry.Find(QString::fromLatin1(e.code));
        ASSERT_NE(entry, nullptr) << e.code;
        // The unique_ptr takes over the opened window and deletes it at the end of each pass, so
        // no window lives on into the next code's check.
        std::unique_ptr<QWidget> form(test::OpenedEntry(*dm, *entry));
        ASSERT_NE(form, nullptr) << e.code;
        EXPECT_EQ(form->objectName(), QString::fromLatin1(e.cls)) << e.code;
        form->show();
    }
}

// Builds a two-level category tree through the register's own handlers, then adds a resource
// without naming a category, to show that the one made last is the one chosen.
TEST_F(MaintenanceForms, RegisterShowsItsPagesAndMakesCategories)
{
    test::OpenedForm<TfrmRS_Info> form(*dm);
    form.show();
    EXPECT_EQ(tabs(form.PageControl1), (QStringList{QStringLiteral("基本信息"), QStringLiteral("标准操作规程"),
                                                     QStringLiteral("检验规程"), QStringLiteral("说明")}));
    EXPECT_EQ(form.CurrentCategory(), 1); // the seed category, chosen
    // The answer is queued before the handler runs, because the handler asks for the name and uses
    // the reply within the same call.
    op.answerText(QStringLiteral("机加"));
    form.tv1NewBigClick();
    op.answerText(QStringLiteral("车床"));
    form.tv1NewMidClick();
    // The seed category plus the two made here give 3.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_type")), 3);
    // The self-join pairs a parent with its child, so it counts 1 only if the second category was
    // stored under the first, not beside it or under the seed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_type a JOIN RESOURCE_type b ON b.parentID = a.id "
                                   "WHERE a.Label = ? AND b.Label = ?"),
                    {QStringLiteral("机加"), QStringLiteral("车床")}),
              1);
    // A new resource takes the chosen category and is saved with its code.
    const int row = form.Register().AppendResource();
    // A negative row means that nothing was appended, and the lines below would then write to a
    // row that does not exist.
    ASSERT_GE(row, 0);
    form.Register().rows().setValue(row, QStringLiteral("CODE"), QStringLiteral("CNC-9"));
    EXPECT_TRUE(form.Register().Post(row));
    // The join goes from the stored resource to its category, so a resource saved under the seed
    // or the upper category would give 0.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TECHRESOURCE t JOIN RESOURCE_type c ON c.id = t.type_id "
                                   "WHERE c.Label = ?"),
                    {QStringLiteral("车床")}),
              1);
}

// Walks one sheet through each refusal before it is submitted, then drops a second one on closing.
// The order matters: the counts at the end rely on exactly one sheet having been submitted before.
TEST_F(MaintenanceForms, EntryMakesASheetAndSubmitsIt)
{
    resource(1, QStringLiteral("A-NONE"));
    resource(2, QStringLiteral("B-PUMP"));
    // Both characteristics belong to resource 2 and resource 1 gets none. That makes the first the
    // refused case and gives the second a sheet of two lines.
    special(21, 2, QStringLiteral("T01"));
    special(22, 2, QStringLiteral("P01"));
    test::OpenedForm<TfrmRS_CheckInput> form(*dm);
    form.show();
    TResourceSearchList* list = form.Resources();
    ASSERT_EQ(list->rowCount(), 2);
    // Row 0 is expected to be A-NONE, which has no characteristic to inspect, so no sheet is made
    // and MSG02 is shown.
    list->grid()->setCurrentSourceRow(0);
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmRS_CheckInput"), QStringLiteral("MSG02")));
    list->grid()->setCurrentSourceRow(1);
    ASSERT_TRUE(form.BitBtn1Click());
    EXPECT_EQ(form.currentPage(), form.SheetPage());
    EXPECT_EQ(form.Sheet().lines().rowCount(), 2);
    // The sheet's page shows the two buttons that end it.
    for (const char* name : {"BitBtn4", "BitBtn5"}) {
        auto* button = form.SheetPage()->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
        EXPECT_TRUE(button->isEnabled()) << name;
    }
    EXPECT_FALSE(form.BitBtn4Click()); // no result yet
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmRS_CheckInput"), QStringLiteral("MSG03")));
    EXPECT_EQ(form.currentPage(), form.SheetPage());
    // Closing asks whether to drop the sheet; no keeps it on its page.
    EXPECT_TRUE(form.hasUnsavedWork());
    // Emptying the operator's record first means the list compared below holds only what closing
    // asked. No reply is queued, and an unanswered question counts as a no, so close() returns
    // false.
    op.clear();
    EXPECT_FALSE(form.close());
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("FormKit"), QStringLiteral("MSG13"))});
    EXPECT_EQ(form.currentPage(), form.SheetPage());
    EXPECT_TRUE(form.Sheet().IsOpen());
    ASSERT_TRUE(form.SheetPage()->inspector()->setFieldText(QStringLiteral("CHECK_RESULT"), QStringLiteral("OK")));
    ASSERT_TRUE(form.BitBtn4Click());
    EXPECT_FALSE(form.hasUnsavedWork());
    EXPECT_EQ(form.currentPage(), list);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck WHERE Resource_id = 2 AND CHECK_RESULT = 'OK'")), 1);
    // One stored detail for each of the two characteristics.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResourceCheck_detail")), 2);

    // A yes drops the next sheet with the window, a filled one too: closing never submits.
    list->grid()->setCurrentSourceRow(1);
    ASSERT_TRUE(form.BitBtn1Click());
    ASSERT_TRUE(form.SheetPage()->inspector()->setFieldText(QStringLiteral("CHECK_RESULT"), QStringLiteral("OK")));
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("FormKit"), QStringLiteral("MSG13"))});
    EXPECT_FALSE(form.Sheet().IsOpen());
    // The totals are still those of the first sheet. Had closing submitted the second one, they
    // would be 2 sheets and 4 details.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResourceCheck_detail")), 2);
}

// Takes a failed sheet through both monitors in turn. The duty window handles it first, and the
// manager's window then puts a request on the same row, so the last check depends on the state
// left by the first block.
TEST_F(MaintenanceForms, MonitorsHandleAndRequestTheFailedSheets)
{
    resource(1, QStringLiteral("R1"));
    addSheet(1, 1, QStringLiteral("NG"), QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
    addSheet(2, 1, QStringLiteral("OK"), QDateTime(QDate(2024, 6, 2), QTime(8, 0)));
    // The two measured values average (79 + 81) / 2 = 80, the figure expected from the trend
    // further down.
    reading(1, 1, QStringLiteral("T01"), QDateTime(QDate(2024, 6, 1), QTime(8, 0)), {79, 81});
    {
        test::OpenedForm<TfrmRS_rsAudit> form(*dm);
        form.show();
        // Only the NG sheet is listed on opening; the OK one appears after the search at the end
        // of this block.
        EXPECT_EQ(form.rowCount(), 1);
        EXPECT_FALSE(form.wwDBComboBox2->isEnabled());
        // The entry is looked up by its stored code, not by its caption. findData gives -1 for an
        // unknown code, which would clear the choice.
        form.wwDBComboBox1->setCurrentIndex(form.wwDBComboBox1->findData(QStringLiteral("2")));
        form.edtDutyComment->setText(QStringLiteral("已换件"));
        // Setting an index moves no focus, so the exit handler is called directly. The comment has
        // to be typed before it, as this one call stores the handling and the comment together.
        ASSERT_TRUE(form.wwDBComboBox1Exit());
        // Read from left to right: check_state 2, handling type 2, then the comment.
        EXPECT_EQ(text(QStringLiteral("SELECT check_state || DutyMoniType || DutyMoniComment FROM RESOURCECheck WHERE id = 1")),
                  QStringLiteral("22已换件"));
        form.ShowTrend(0);
        ASSERT_EQ(form.TrendRows().rowCount(), 1);
        EXPECT_DOUBLE_EQ(form.TrendRows().value(0, QStringLiteral("AVG_VALUE")).toDouble(), 80.0);
        form.BitBtn1Click();
        EXPECT_EQ(form.rowCount(), 2);
    }
    test::OpenedForm<TfrmRS_rsAudit_MANAGE> manager(*dm);
    manager.show();
    // The reverse of the duty window: here the handling is locked and the request is open.
    EXPECT_FALSE(manager.wwDBComboBox1->isEnabled());
    manager.wwDBComboBox2->setCurrentIndex(manager.wwDBComboBox2->findData(QStringLiteral("1")));
    ASSERT_TRUE(manager.wwDBComboBox2Exit());
    // The leading 2 is the state left by the handling and the 1 is the request, so a request does
    // not alter the state.
    EXPECT_EQ(text(QStringLiteral("SELECT check_state || AuditAskType FROM RESOURCECheck WHERE id = 1")), QStringLiteral("21"));
}

} // namespace

namespace {

// Runs both windows with the right withheld and then granted, so a navigator that is fixed either
// way fails one of the passes.
TEST_F(MaintenanceForms, SparePartsAndCharacteristicsNeedTheEditRight)
{
    resource(1, QStringLiteral("R1"));
    for (const bool canEdit : {false, true}) {
        // The right is set before the windows open, and both are opened anew in each pass, so what
        // is checked is their state on opening.
        dm->GlobalParams().SetCanEdit(canEdit);
        test::OpenedForm<TfrmRS_SparePart> parts(*dm);
        parts.show();
        EXPECT_EQ(parts.Rows().navigator->isEnabled(), canEdit);
        test::OpenedForm<TfrmRsSpecialInfo> specs(*dm);
        specs.show();
        EXPECT_EQ(specs.Rows().navigator->isEnabled(), canEdit);
    }
}

} // namespace

namespace {

// The dates are 5, 1 and 9 June for sheets 1, 2 and 3. Newest first is therefore 3, 1, 2, which
// neither ascending nor descending key order would produce.
TEST_F(MaintenanceForms, MonitorShowsTheNewestSheetFirst)
{
    resource(1, QStringLiteral("R1"));
    addSheet(1, 1, QStringLiteral("NG"), QDateTime(QDate(2024, 6, 5), QTime(8, 0)));
    addSheet(2, 1, QStringLiteral("NG"), QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
    addSheet(3, 1, QStringLiteral("NG"), QDateTime(QDate(2024, 6, 9), QTime(8, 0)));
    test::OpenedForm<TfrmRS_rsAudit> form(*dm);
    form.show();
    ASSERT_EQ(form.rowCount(), 3);
    QStringList shown;
    for (const QVariant& key : form.keysShown())
        shown << key.toString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")}));
    // The newest sheet is also the current one as soon as the window opens, without a row being
    // chosen.
    EXPECT_EQ(form.CurrentSheet().toInt(), 3);
}

} // namespace
