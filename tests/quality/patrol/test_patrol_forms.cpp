// The patrol and work-order first-article forms driven offscreen on both databases: the item
// search and its messages, the drill-down to the readings, a check made, entered in the dialog
// and submitted or cancelled, the blank sheet and the export, the clean-up on closing; the
// worklist of work-order requests with its search, its confirmation and its rights; the check
// time typed in both (read or refused as the grid's date cells read it).
#include "OpenedForm.h"
#include "OtherFunction.h"
#include "KitFixture.h"
#include "PatrolFixture.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DocumentList.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include "quality/QualityForms.h"
#include "quality/patrol/TfrmQltWipFst_New.h"
#include "quality/patrol/TfrmQlt_Tech_check.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::quality;

namespace {

class PatrolForms : public test::PatrolTest {
protected:
    void SetUp() override
    {
        PatrolTest::SetUp();
        if (IsSkipped())
            return;
        RegisterForms(registry);
        shell = std::make_unique<test::FakeShell>(*dm, registry);
        dm->SetShell(shell.get());
        c().exec(QStringLiteral("UPDATE inv_items SET CheckTech_NEED = 'Y' WHERE ID = 1"));
    }
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        PatrolTest::TearDown();
    }
    static QColor Foreground(const QAbstractItemModel& model, int row)
    {
        return model.data(model.index(row, 0), Qt::ForegroundRole).value<QColor>();
    }
    // The form drilled down to routing line 11, and the dialog of a new check made on it.
    QPointer<TfrmQlt_Tech_check_d> NewCheck(std::unique_ptr<TfrmQlt_Tech_check>& form)
    {
        form = std::make_unique<test::OpenedForm<TfrmQlt_Tech_check>>(*dm);
        form->show();
        DrillTo(*form, 11);
        return form->btnNewClick();
    }
    // The item found, its first order and the routing line `line` current.
    static void DrillTo(TfrmQlt_Tech_check& form, int line)
    {
        form.edtSearch->setText(QStringLiteral("P1"));
        form.btnQueryClick();
        form.grid()->setCurrentSourceRow(0);
        form.detailGrid()->setCurrentSourceRow(0);
        for (int r = 0; r < form.subDetailModel()->rowCount(); ++r)
            if (form.subDetailModel()->value(r, QStringLiteral("ID")).toInt() == line)
                form.subDetailGrid()->setCurrentSourceRow(r);
    }
    // The dialog's deferred close and deletion done.
    static void Settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static bool SetLine(TfrmQlt_Tech_check_d& d, int row, const char* field, const QVariant& value)
    {
        ui::DataSetModel* m = d.linesModel();
        return m->setData(m->index(row, m->columnOf(QString::fromLatin1(field))), value, Qt::EditRole);
    }
    FormRegistry registry;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(PatrolForms, RegisteredByMenuCode)
{
    for (const char* code : {"TECHCHECK", "CHKWIPFST"})
        EXPECT_TRUE(registry.Find(QString::fromLatin1(code)) != nullptr) << code;
}

TEST_F(PatrolForms, TheSearchAndTheDrillDownDownToTheReadings)
{
    dm->GlobalParams().SetSys613010On(true);
    dm->GlobalParams().SetSys613010Value(3);
    test::OpenedForm<TfrmQlt_Tech_check> form(*dm);
    form.show();
    form.btnQueryClick(); // blank
    EXPECT_EQ(shown(), QStringList{msg("frmQlt_Tech_check", "MSG03") + msg("frmMrp_Plan", "MSG38")});
    form.titleClicked(QStringLiteral("name"));
    EXPECT_EQ(form.searchField(), QStringLiteral("name"));
    EXPECT_EQ(form.lblSearch->text(), msg("frmInv_In_Po", "MSG26"));
    form.titleClicked(QStringLiteral("CheckTech_NEED"));
    EXPECT_EQ(form.searchField(), QStringLiteral("code"));
    EXPECT_FALSE(form.btnPrintClick());
    EXPECT_EQ(shown(), QStringList{msg("frmQlt_Tech_check", "MSG05")});

    DrillTo(form, 12);
    ASSERT_EQ(form.rowCount(), 1);
    EXPECT_EQ(Foreground(*form.listRows(), 0), QColor(Qt::red));
    ASSERT_EQ(form.detailModel()->rowCount(), 1);
    ASSERT_EQ(form.subDetailModel()->rowCount(), 2);
    const int flagged = form.subDetailGrid()->currentSourceRow();
    EXPECT_EQ(Foreground(*form.subDetailModel(), flagged), QColor(Qt::red)) << "T2 needs its first article";
    EXPECT_NE(Foreground(*form.subDetailModel(), 1 - flagged), QColor(Qt::red));

    // Records of the line and the readings of a record, with the readings 613010 allows.
    const int record = FirstArticleService(*dm).NewPatrol(12);
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_First_D (ID, Main_id, Check_special_code, ACT_VALUE) VALUES (1, ?, 'R1', 1.5)"),
             {record});
    form.subDetailGrid()->setCurrentSourceRow(1 - flagged);
    form.subDetailGrid()->setCurrentSourceRow(flagged);
    ASSERT_EQ(form.detailLevelRows(0)->rowCount(), 1);
    form.recordsGrid()->setCurrentSourceRow(0);
    ASSERT_EQ(form.detailLevelRows(1)->rowCount(), 1);
    EXPECT_GE(form.detailLevelRows(1)->columnOf(QStringLiteral("VALUE3")), 0);
    EXPECT_LT(form.detailLevelRows(1)->columnOf(QStringLiteral("VALUE4")), 0);
    EXPECT_GE(form.detailLevelRows(1)->columnOf(QStringLiteral("PdtNo")), 0);
    // The state column's hint.
    form.recordsGrid()->setCurrentSourceRow(0, form.detailLevelRows(0)->columnOf(QStringLiteral("CUR_STATE")));
    EXPECT_EQ(form.recordsGrid()->toolTip(), msg("frmWipFstNew", "MSG08"));
    form.recordsGrid()->setCurrentSourceRow(0, 0);
    EXPECT_TRUE(form.recordsGrid()->toolTip().isEmpty());

    EXPECT_TRUE(form.btnPrintClick());
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints.back().name, QStringLiteral("ck_TechJianYanDan.rmf"));
    form.btnExportClick();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().model->rowCount(), 1);
}

TEST_F(PatrolForms, AnItemsWorkOrdersAreListedByTheirCode)
{
    order(8, QStringLiteral("5"));
    order(9, QStringLiteral("6"));
    c().exec(QStringLiteral("UPDATE WIP_Main SET WIP_CODE = CASE id WHEN 8 THEN 'WO-0' ELSE 'WO-00' END WHERE id IN (8, 9)"));
    test::OpenedForm<TfrmQlt_Tech_check> form(*dm);
    form.show();
    form.edtSearch->setText(QStringLiteral("P1"));
    form.btnQueryClick();
    ASSERT_GT(form.rowCount(), 0);
    form.grid()->setCurrentSourceRow(0);
    QStringList codes;
    for (int r = 0; r < form.detailModel()->rowCount(); ++r)
        codes << form.detailModel()->value(r, QStringLiteral("WIP_CODE")).toString().trimmed();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("WO-0"), QStringLiteral("WO-00"), QStringLiteral("WO-1")}));
}

TEST_F(PatrolForms, ACheckIsEnteredInTheDialogThenSubmittedOrCancelled)
{
    dm->GlobalParams().SetSys613010Value(8);
    auto* form = new test::OpenedForm<TfrmQlt_Tech_check>(*dm);
    form->show();
    // The dialog belongs to 过程巡检: a function without the edit right opened since changes nothing.
    test::OpenAnotherFunction(*dm, false, false, false);
    form->btnNewClick(); // nothing found yet
    DrillTo(*form, 11);
    QPointer<TfrmQlt_Tech_check_d> dialog = form->btnNewClick();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    const int id = dialog->record().recordId();
    EXPECT_EQ(state(id), QString());
    EXPECT_EQ(form->detailLevelRows(0)->rowCount(), 1) << "the new record among the line's";
    EXPECT_TRUE(dialog->isEditing());
    EXPECT_GE(dialog->linesModel()->columnOf(QStringLiteral("VALUE8")), 0);

    ASSERT_TRUE(dialog->addLine());
    ASSERT_TRUE(SetLine(*dialog, 0, "Check_special_code", QStringLiteral("D1")));
    EXPECT_DOUBLE_EQ(dialog->record().lines().value(0, QStringLiteral("STD_VALUE")).toDouble(), 20);
    for (const auto& [field, value] : {std::pair{"ACT_VALUE", 5.0}, std::pair{"VALUE2", 0.0}, std::pair{"VALUE3", 7.0}})
        ASSERT_TRUE(SetLine(*dialog, 0, field, value));
    EXPECT_FALSE(dialog->btnSendClick()); // no result
    EXPECT_EQ(shown(), QStringList{msg("frmQlt_Tech_check_d", "MSG01")});
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("CHECK_RESULT"), QStringLiteral("DV")));
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("CHECK_MAN"), QStringLiteral("王检")));
    EXPECT_TRUE(dialog->btnSendClick());
    Settle();
    EXPECT_FALSE(dialog) << "closed and freed";
    EXPECT_EQ(rows(QStringLiteral("SELECT CUR_STATE, CHECK_RESULT, CHECK_MAN FROM Qlt_Check_First WHERE id = %1").arg(id)),
              QStringList{QStringLiteral("4/DV/王检")});
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT AverageVALUE FROM Qlt_Check_First_D WHERE Main_id = ?"), {id}).toDouble(), 6);
    EXPECT_EQ(workNum(QStringLiteral("QTECHCTRL")), 1);
    EXPECT_EQ(form->detailLevelRows(0)->value(0, QStringLiteral("CUR_STATE")).toString().trimmed(), QStringLiteral("4"));

    // Cancelled after the question; then one closed without submitting, which closing the form removes.
    dialog = form->btnNewClick();
    ASSERT_TRUE(dialog);
    const int cancelled = dialog->record().recordId();
    op.answerConfirm(true);
    dialog->btnCancelClick();
    Settle();
    EXPECT_FALSE(dialog);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE id = ?"), {cancelled}), 0);
    dialog = form->btnNewClick();
    ASSERT_TRUE(dialog);
    const int left = dialog->record().recordId();
    dialog->close();
    Settle();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE id = ?"), {left}), 1);
    // Closing the form removes the record left open; the submitted one stays.
    form->close();
    delete form;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First")), 1);

    // Without the edit right nothing is made.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmQlt_Tech_check> viewer(*dm);
    viewer.show();
    DrillTo(viewer, 11);
    EXPECT_FALSE(viewer.btnNew->isEnabled());
    EXPECT_EQ(viewer.btnNewClick(), nullptr);
}

// Closing 过程巡检 while a check is being entered in its dialog: the dialog goes first as its
// own close does, keeping the readings typed, and the clean-up leaves that check and its
// readings to be submitted; while open, the dialog tells the quit it holds an unsubmitted check.
TEST_F(PatrolForms, ClosingTheFormWithACheckBeingEnteredKeepsTheCheckAndItsReadings)
{
    auto* form = new test::OpenedForm<TfrmQlt_Tech_check>(*dm);
    form->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TfrmQlt_Tech_check> alive(form);
    form->show();
    DrillTo(*form, 11);
    QTest::mouseClick(form->btnNew, Qt::LeftButton);
    QPointer<TfrmQlt_Tech_check_d> dialog = form->findChild<TfrmQlt_Tech_check_d*>();
    ASSERT_TRUE(dialog);
    const int id = dialog->record().recordId();
    EXPECT_TRUE(dialog->hasUnsavedWork());
    QTest::mouseClick(dialog->button(ui::DocumentAction::AddLine), Qt::LeftButton);
    ASSERT_EQ(dialog->record().lines().rowCount(), 1);
    ASSERT_TRUE(SetLine(*dialog, 0, "Check_special_code", QStringLiteral("D1")));
    ASSERT_TRUE(SetLine(*dialog, 0, "ACT_VALUE", 5.0));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First_D WHERE Main_id = ?"), {id}), 0) << "typed, not yet written";

    op.answerConfirm(true);
    EXPECT_TRUE(form->close());
    Settle();
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(alive);
    EXPECT_EQ(rows(QStringLiteral("SELECT COALESCE(CUR_STATE, '-'), CHECK_TYPE FROM Qlt_Check_First WHERE id = %1").arg(id)),
              QStringList{QStringLiteral("-/CRSE")});
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT ACT_VALUE FROM Qlt_Check_First_D WHERE Main_id = ?"), {id}).toDouble(), 5);
}

TEST_F(PatrolForms, TheWorkOrderWorklistSearchesWholeCodesAndSubmitsAfterConfirmation)
{
    const int id = request();
    test::OpenedForm<TfrmQltWipFst_New> form(*dm);
    form.show();
    ASSERT_EQ(form.keys().size(), 1);
    EXPECT_EQ(form.documentsModel()->rowCount(), 1);
    form.edtItemCode->setText(QStringLiteral("P"));
    form.btnQueryClick();
    EXPECT_TRUE(form.keys().isEmpty()) << "a partial code lists nothing";
    EXPECT_FALSE(form.btnSendClick());
    EXPECT_EQ(shown(), QStringList{msg("frmQltWipFst", "MSG01")});
    form.edtItemCode->setText(QStringLiteral(" P1 "));
    form.btnQueryClick();
    ASSERT_EQ(form.keys().size(), 1);

    ASSERT_TRUE(form.editDocument());
    EXPECT_FALSE(form.btnSendClick());
    EXPECT_EQ(shown(), QStringList{msg("frmQltWipFst", "MSG02")});
    ASSERT_TRUE(form.inspector()->setFieldText(QStringLiteral("CHECK_RESULT"), QStringLiteral("OK")));
    op.answerConfirm(false); // no readings: not now
    EXPECT_FALSE(form.btnSendClick());
    EXPECT_EQ(state(id), QStringLiteral("2"));
    op.answerConfirm(true);
    EXPECT_TRUE(form.btnSendClick());
    EXPECT_EQ(state(id), QStringLiteral("3"));
    EXPECT_EQ(db::TrimmedText(c().scalar(QStringLiteral("SELECT check_state FROM WIP_Main WHERE id = 1"))), QStringLiteral("Y"));
    EXPECT_TRUE(form.keys().isEmpty()) << "the submitted request left the list";
}

TEST_F(PatrolForms, TheWorkOrderWorklistTakesReadingsAndIsReadOnlyWithoutTheEditRight)
{
    const int id = request();
    {
        test::OpenedForm<TfrmQltWipFst_New> form(*dm);
        form.show();
        ASSERT_TRUE(form.editDocument());
        ASSERT_TRUE(form.addLine());
        ui::DataSetModel* m = form.linesModel();
        ASSERT_TRUE(m->setData(m->index(0, m->columnOf(QStringLiteral("Check_special_code"))), QStringLiteral("H1"), Qt::EditRole));
        ASSERT_TRUE(m->setData(m->index(0, m->columnOf(QStringLiteral("ACT_VALUE"))), 44.5, Qt::EditRole));
        ASSERT_TRUE(form.saveDocument());
        EXPECT_EQ(rows(QStringLiteral("SELECT Check_special_NAME, STD_VALUE, ACT_VALUE, VALUE5, CREATED_BY FROM Qlt_Check_First_D "
                                      "WHERE Main_id = %1").arg(id)),
                  QStringList{QStringLiteral("硬度/45/44.5/0/7")});
    }
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmQltWipFst_New> form(*dm);
    form.show();
    ASSERT_TRUE(form.hasDocument());
    EXPECT_FALSE(form.isEnabled(ui::DocumentAction::Edit));
    EXPECT_FALSE(form.isEnabled(form.sendAction()));
    EXPECT_FALSE(form.editDocument());
    EXPECT_TRUE(form.inspector()->isReadOnly());
}

// 检验时间 is typed in the work-order worklist and in the patrol dialog: a day and time as the
// grid's date cells read it, stored in the form the period queries compare; any other text is
// refused with its word and the time before stays; what is typed is what the submission keeps.
TEST_F(PatrolForms, TheCheckTimeIsTypedInTheWorklistAndTheDialog)
{
    const auto typeTime = [](ui::RowInspector& inspector, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(inspector.editor(QStringLiteral("TIME_CHECK_END")));
        ASSERT_NE(edit, nullptr);
        ASSERT_FALSE(edit->isReadOnly());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    const auto checkTime = [this](int id) {
        return db::ToDateTime(c().scalar(QStringLiteral("SELECT TIME_CHECK_END FROM Qlt_Check_First WHERE id = ?"), {id}));
    };
    const QString refused = QStringLiteral("检验时间：") + msg("FormKit", "MSG14");

    const int id = request();
    {
        test::OpenedForm<TfrmQltWipFst_New> form(*dm);
        form.show();
        ASSERT_TRUE(form.editDocument());
        const QString before = form.inspector()->fieldText(QStringLiteral("TIME_CHECK_END"));
        op.clear();
        typeTime(*form.inspector(), QStringLiteral("12/06/2024 9:45"));
        EXPECT_EQ(op.texts(), QStringList{refused});
        EXPECT_EQ(form.inspector()->fieldText(QStringLiteral("TIME_CHECK_END")), before);
        typeTime(*form.inspector(), QStringLiteral("2024/6/12 9:45"));
        ASSERT_TRUE(form.saveDocument()) << op.lastText().toStdString();
        EXPECT_EQ(checkTime(id), QDateTime(QDate(2024, 6, 12), QTime(9, 45)));
        if (test::CurrentKind() == db::Kind::SQLite) {
            EXPECT_EQ(c().scalar(QStringLiteral("SELECT TIME_CHECK_END FROM Qlt_Check_First WHERE id = ?"), {id}).toString(),
                      QStringLiteral("2024-06-12 09:45:00"));
        }
        ASSERT_TRUE(form.editDocument());
        ASSERT_TRUE(form.inspector()->setFieldText(QStringLiteral("CHECK_RESULT"), QStringLiteral("OK")));
        op.answerConfirm(true); // no readings: submit anyway
        ASSERT_TRUE(form.btnSendClick()) << op.lastText().toStdString();
        EXPECT_EQ(state(id), QStringLiteral("3"));
        EXPECT_EQ(checkTime(id), QDateTime(QDate(2024, 6, 12), QTime(9, 45))) << "submitted with the time typed";
    }

    std::unique_ptr<TfrmQlt_Tech_check> form;
    QPointer<TfrmQlt_Tech_check_d> dialog = NewCheck(form);
    ASSERT_TRUE(dialog);
    const int patrol = dialog->record().recordId();
    const QString made = dialog->inspector()->fieldText(QStringLiteral("TIME_CHECK_END"));
    EXPECT_FALSE(made.isEmpty()) << "the time the record was made";
    op.clear();
    typeTime(*dialog->inspector(), QStringLiteral("abc"));
    EXPECT_EQ(op.texts(), QStringList{refused});
    EXPECT_EQ(dialog->inspector()->fieldText(QStringLiteral("TIME_CHECK_END")), made);
    typeTime(*dialog->inspector(), QStringLiteral("2024-06-12 10:30"));
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("CHECK_RESULT"), QStringLiteral("OK")));
    op.answerConfirm(true); // no readings: submit anyway
    EXPECT_TRUE(dialog->btnSendClick()) << op.lastText().toStdString();
    Settle();
    EXPECT_EQ(state(patrol), QStringLiteral("3"));
    EXPECT_EQ(checkTime(patrol), QDateTime(QDate(2024, 6, 12), QTime(10, 30)));
}

// A check time typed and refused stops 提交 in the worklist and in the dialog: said once, the
// request stays as it was. A stored time left untouched is not read (a text an older version kept
// there is no refusal when the record is saved); a check submitted without a time is made now,
// one submitted with such a text is refused with the same word until a time is typed.
TEST_F(PatrolForms, ARefusedCheckTimeStopsTheSubmission)
{
    const QDateTime now(QDate(2024, 6, 13), QTime(14, 5));
    test::SetSessionTime(*dm, now);
    const QString refused = QStringLiteral("检验时间：") + msg("FormKit", "MSG14");
    const auto stored = [this](int id) {
        return c().scalar(QStringLiteral("SELECT TIME_CHECK_END FROM Qlt_Check_First WHERE id = ?"), {id});
    };
    // Typed and not yet left when 提交 is pressed.
    const auto typeTime = [](ui::RowInspector& inspector, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(inspector.editor(QStringLiteral("TIME_CHECK_END")));
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    };

    const int id = request();
    {
        test::OpenedForm<TfrmQltWipFst_New> form(*dm);
        form.show();
        ASSERT_TRUE(form.editDocument());
        ASSERT_TRUE(form.inspector()->setFieldText(QStringLiteral("CHECK_RESULT"), QStringLiteral("OK")));
        const QVariant before = stored(id);
        typeTime(*form.inspector(), QStringLiteral("2024-13-01 9:00"));
        op.clear();
        op.answerConfirm(true);
        EXPECT_FALSE(form.btnSendClick());
        EXPECT_EQ(op.texts(), QStringList{refused});
        EXPECT_EQ(state(id), QStringLiteral("2"));
        EXPECT_EQ(stored(id), before);
    }
    if (test::CurrentKind() == db::Kind::SQLite) {
        c().exec(QStringLiteral("UPDATE Qlt_Check_First SET TIME_CHECK_END = '夜班' WHERE id = ?"), {id});
        test::OpenedForm<TfrmQltWipFst_New> form(*dm);
        form.show();
        ASSERT_TRUE(form.editDocument());
        ASSERT_TRUE(form.inspector()->setFieldText(QStringLiteral("COMMENT"), QStringLiteral("夜班首检")));
        op.clear();
        ASSERT_TRUE(form.saveDocument()) << op.lastText().toStdString();
        EXPECT_TRUE(op.texts().isEmpty());
        EXPECT_EQ(stored(id).toString(), QStringLiteral("夜班"));
        ASSERT_TRUE(form.editDocument());
        ASSERT_TRUE(form.inspector()->setFieldText(QStringLiteral("CHECK_RESULT"), QStringLiteral("OK")));
        // A text naming no time is said at the submit, never recorded as now.
        op.clear();
        EXPECT_FALSE(form.btnSendClick());
        EXPECT_EQ(op.texts(), QStringList{refused});
        EXPECT_EQ(state(id), QStringLiteral("2"));
        EXPECT_EQ(stored(id).toString(), QStringLiteral("夜班"));
        ASSERT_TRUE(form.editDocument());
        ASSERT_TRUE(form.inspector()->setFieldText(QStringLiteral("TIME_CHECK_END"), QStringLiteral("2024-06-13 02:00")));
        op.clear();
        op.answerConfirm(true); // no readings: submit anyway
        ASSERT_TRUE(form.btnSendClick()) << op.lastText().toStdString();
        EXPECT_FALSE(op.texts().contains(refused));
        EXPECT_EQ(state(id), QStringLiteral("3"));
        EXPECT_EQ(db::ToDateTime(stored(id)), QDateTime(QDate(2024, 6, 13), QTime(2, 0)));
    }

    std::unique_ptr<TfrmQlt_Tech_check> form;
    QPointer<TfrmQlt_Tech_check_d> dialog = NewCheck(form);
    ASSERT_TRUE(dialog);
    const int patrol = dialog->record().recordId();
    const QVariant made = stored(patrol);
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("CHECK_RESULT"), QStringLiteral("OK")));
    typeTime(*dialog->inspector(), QStringLiteral("2024-13-01 9:00"));
    op.clear();
    op.answerConfirm(true);
    EXPECT_FALSE(dialog->btnSendClick());
    EXPECT_EQ(op.texts(), QStringList{refused});
    EXPECT_EQ(state(patrol), QString());
    EXPECT_EQ(stored(patrol), made);
    // Cleared: submitted with the time of the submission.
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("TIME_CHECK_END"), QString()));
    op.clear();
    op.answerConfirm(true); // no readings: submit anyway
    EXPECT_TRUE(dialog->btnSendClick()) << op.lastText().toStdString();
    Settle();
    EXPECT_FALSE(op.texts().contains(refused));
    EXPECT_EQ(state(patrol), QStringLiteral("3"));
    EXPECT_EQ(db::ToDateTime(stored(patrol)), now);
}

} // namespace
