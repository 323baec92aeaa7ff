// The inspection window driven offscreen on both databases: the open requests with the
// vendor columns of 613003, the search column chosen by a title and kept for the operator, a
// row opened on the entry page, a reading filled from the item's characteristic (picked from
// the item's own, another code refused), the sheet printed, and the last request submitted
// closing the window; a save the database refuses leaves the grid showing the readings held.
#include "InspectionFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "quality/QualityForms.h"
#include "quality/receipt/TfrmQlt_inWH_Check.h"
#include "shared/FormRegistry.h"
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace tarn;
using namespace tarn::quality;

namespace {

class InwhForm : public test::InspectionTest {
protected:
    void SetUp() override
    {
        InspectionTest::SetUp();
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetSys613003(true);
        c().exec(QStringLiteral("UPDATE inv_items SET NamePy = 'LS' WHERE ID = 1"));
        c().exec(QStringLiteral("INSERT INTO inv_items_special_inv (ID, Inv_item_id, ck_Num, special_CODE, special_NAME, UNIT_NAME, "
                                "SAMPLE_TYPE, STD_VALUE, LEFT_VALUE, RIGHT_VALUE) VALUES (1, 1, 1, 'D1', '直径', 'mm', 1, 8, 0.1, 0.1)"));
        request({});
        Request second;
        second.id = 2;
        second.sent = 10;
        request(second);
        dm->WriteRegSetting(QStringLiteral("SerchFldtype"), QStringLiteral("NAMEPY"));
    }
    void TearDown() override
    {
        delete form.data();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        InspectionTest::TearDown();
    }
    TfrmQlt_inWH_Check& Open()
    {
        form = new test::OpenedForm<TfrmQlt_inWH_Check>(*dm);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->resize(1200, 720);
        form->show();
        return *form;
    }
    void submitRow(int row, double rework)
    {
        ui::ListForm& list = *form->listPage();
        list.grid()->setCurrentSourceRow(row);
        emit list.rowOpened(list.keyOfRow(row));
        TInwhEntryPage& entry = *form->entryPage();
        ASSERT_TRUE(entry.hasDocument());
        ASSERT_TRUE(entry.isEditing());
        result(entry.inspection(), QStringLiteral("PASS"), 0, rework, 0, 0);
        op.answerConfirm(true);
        ASSERT_TRUE(entry.runAction(entry.submitAction())) << op.lastText().toStdString();
    }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    QPointer<TfrmQlt_inWH_Check> form;
};

TEST_F(InwhForm, ListSearchPrintAndSubmissionUntilTheWindowCloses)
{
    RegisterForms(forms);
    ASSERT_NE(forms.Find(QStringLiteral("INWHCHECK")), nullptr);
    TfrmQlt_inWH_Check& f = Open();
    ui::ListForm& list = *f.listPage();
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(f.lblSearch()->text(), QStringLiteral("助记码：")) << "the operator's kept search column";
    EXPECT_EQ(list.valueOfRow(0, QStringLiteral("vendor_name")).toString(), QStringLiteral("供应商V05"));

    // Search by mnemonic, then by a clicked title; another title keeps the item code.
    f.edtSearch()->setText(QStringLiteral("ZZ"));
    f.btnQueryClick();
    EXPECT_EQ(list.rowCount(), 0);
    f.titleClicked(QStringLiteral("DOC_CODE_CHECK"));
    EXPECT_EQ(f.lblSearch()->text(), msg("frmQlt_inWH_Check", "MSG15"));
    f.edtSearch()->setText(QStringLiteral("CK2"));
    f.btnQueryClick();
    ASSERT_EQ(list.rowCount(), 1);
    f.titleClicked(QStringLiteral("NUM_SEND"));
    QString kept;
    dm->ReadRegSetting(QStringLiteral("SerchFldtype"), kept);
    EXPECT_EQ(kept, "CODE");
    f.edtSearch()->clear();
    f.btnQueryClick();
    ASSERT_EQ(list.rowCount(), 2);

    // The characteristics follow the row; the sheet prints the request with them.
    list.grid()->setCurrentSourceRow(0);
    EXPECT_EQ(f.characteristicsGrid()->model()->rowCount(), 1);
    ASSERT_TRUE(f.btnPrintClick());
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints.front().name, "ck_RuKuJianYanDan.rmf");
    EXPECT_EQ(shell->prints.front().kind, ShellServices::BandReport);

    // The entry page: a reading chosen by its code takes the characteristic's values.
    list.grid()->setCurrentSourceRow(0);
    emit list.rowOpened(list.keyOfRow(0));
    TInwhEntryPage& entry = *f.entryPage();
    ASSERT_TRUE(entry.isEditing());
    ASSERT_TRUE(entry.addLine());
    ui::DataSetModel& readings = *entry.linesModel();
    readings.setData(readings.index(0, readings.columnOf(QStringLiteral("CODE"))), QStringLiteral("D1"));
    EXPECT_EQ(entry.inspection().lines().value(0, QStringLiteral("NAME")).toString(), QStringLiteral("直径"));
    EXPECT_EQ(entry.inspection().lines().value(0, QStringLiteral("STD_VALUE")).toDouble(), 8);
    result(entry.inspection(), QStringLiteral("PASS"), 0, 0, 0, 0);
    ASSERT_TRUE(entry.runAction(entry.submitAction())) << op.lastText().toStdString();
    EXPECT_EQ(requestState(1), "CHECKED");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH_detail WHERE MAIN_ID = 1")), 1);
    QTRY_COMPARE(list.rowCount(), 1);
    EXPECT_EQ(f.currentPage(), &list);

    // The last one closes the window.
    submitRow(0, 0);
    QTRY_VERIFY(form.isNull());
    EXPECT_EQ(requestState(2), "CHECKED");
}

TEST_F(InwhForm, AReadingsCodeIsPickedFromTheItemsCharacteristics)
{
    c().exec(QStringLiteral("INSERT INTO inv_items_special_inv (ID, Inv_item_id, ck_Num, special_CODE, special_NAME) "
                            "VALUES (2, 2, 1, 'H9', '硬度')"));
    TfrmQlt_inWH_Check& f = Open();
    ui::ListForm& list = *f.listPage();
    list.grid()->setCurrentSourceRow(0);
    emit list.rowOpened(list.keyOfRow(0));
    TInwhEntryPage& entry = *f.entryPage();
    ASSERT_TRUE(entry.addLine());
    ui::DataSetModel& readings = *entry.linesModel();
    const int codeColumn = readings.columnOf(QStringLiteral("CODE"));
    ASSERT_EQ(entry.linesGrid()->itemDelegateForColumn(codeColumn), entry.lkpCharacteristic);
    const QModelIndex index = entry.linesGrid()->model()->index(0, codeColumn);
    QWidget* editor = entry.lkpCharacteristic->createEditor(entry.linesGrid()->viewport(), {}, index);
    auto* combo = qobject_cast<ui::LookupCombo*>(editor);
    ASSERT_NE(combo, nullptr);
    const std::vector<ui::LookupRow> offered = combo->source()->search(QString());
    ASSERT_EQ(offered.size(), 1u) << "the request's item's only";
    EXPECT_EQ(offered.front().code, QStringLiteral("D1"));
    EXPECT_FALSE(combo->commitText(QStringLiteral("H9")));
    delete editor;
    // A code put into the cell otherwise is refused with its text and leaves no characteristic.
    op.clear();
    readings.setData(readings.index(0, codeColumn), QStringLiteral("H9"));
    EXPECT_EQ(op.lastText(), msg("frmQlt_inWH_Check", "MSG20").arg(QStringLiteral("H9")));
    EXPECT_TRUE(entry.inspection().lines().value(0, QStringLiteral("CODE")).toString().isEmpty());
    EXPECT_TRUE(entry.inspection().lines().value(0, QStringLiteral("NAME")).toString().isEmpty());
}

// A save the database refuses after the inspection left out its empty reading rows: the grid
// shows the rows the inspection holds, the reading kept to be saved again.
TEST_F(InwhForm, AFailedSaveShowsTheReadingsTheInspectionHolds)
{
    TfrmQlt_inWH_Check& f = Open();
    ui::ListForm& list = *f.listPage();
    list.grid()->setCurrentSourceRow(0);
    emit list.rowOpened(list.keyOfRow(0));
    TInwhEntryPage& entry = *f.entryPage();
    InwhInspection& i = entry.inspection();
    ASSERT_TRUE(entry.addLine());
    ASSERT_TRUE(entry.addLine()); // left empty
    ASSERT_TRUE(i.ChooseCharacteristic(0, QStringLiteral("D1")));
    i.lines().setValue(0, QStringLiteral("VALUE1"), 8.02);
    entry.linesModel()->refreshRow(0);
    ASSERT_EQ(entry.linesGrid()->model()->rowCount(), 2);
    // The reading's key taken meanwhile: the database refuses the insert.
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH_detail (id, MAIN_ID) VALUES (?, 99)"), {i.lines().value(0, QStringLiteral("id"))});
    op.clear();
    EXPECT_FALSE(entry.saveDocument());
    EXPECT_TRUE(op.lastText().startsWith(msg("FormKit", "MSG04"))) << op.lastText().toStdString();
    EXPECT_TRUE(entry.isEditing());
    ASSERT_EQ(i.lines().rowCount(), 1);
    EXPECT_EQ(entry.linesGrid()->model()->rowCount(), 1) << "the grid shows what the inspection holds";
    const QModelIndex code = entry.linesGrid()->model()->index(0, entry.linesModel()->columnOf(QStringLiteral("CODE")));
    EXPECT_EQ(code.data().toString(), QStringLiteral("D1"));
    // Saved once the key is free again.
    c().exec(QStringLiteral("DELETE FROM Qlt_Check_inWH_detail WHERE MAIN_ID = 99"));
    ASSERT_TRUE(entry.saveDocument()) << op.lastText().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH_detail WHERE CODE = 'D1'")), 1);
}

TEST_F(InwhForm, WithoutTheEditRightNothingIsPosted)
{
    dm->GlobalParams().SetCanEdit(false);
    TfrmQlt_inWH_Check& f = Open();
    ui::ListForm& list = *f.listPage();
    list.grid()->setCurrentSourceRow(0);
    emit list.rowOpened(list.keyOfRow(0));
    TInwhEntryPage& entry = *f.entryPage();
    EXPECT_TRUE(entry.hasDocument());
    EXPECT_FALSE(entry.isEditing());
    EXPECT_FALSE(entry.isEnabled(entry.submitAction()));
    f.listPage()->grid()->setCurrentSourceRow(-1);
}

} // namespace
