// A reading still being typed in the 过程巡检 dialog is kept when the dialog closes, on both
// databases: its close saves the check (its rule), now with the reading whose editor was still
// open; a reading the cell refuses keeps the dialog open with its word. Closed by the list it
// belongs to (the list's window the active one), the list first asks, saying that the check is
// saved as entered and left to be submitted; a yes saves the typed reading as well, a no keeps
// both windows as they were. A refused reading holds the list's close before any question.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "PatrolFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "quality/QualityForms.h"
#include "quality/patrol/TfrmQlt_Tech_check.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::quality;

namespace {

class PatrolCloseTyping : public test::PatrolTest {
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
    // 过程巡检 on routing line 11, 新建 clicked, 增加 clicked and the line's characteristic set;
    // 实测1 typed in its cell, the editor left open. The dialog, null when something failed.
    QPointer<TfrmQlt_Tech_check_d> TypeReading(TfrmQlt_Tech_check& form, const QString& text)
    {
        form.show();
        form.edtSearch->setText(QStringLiteral("P1"));
        form.btnQueryClick();
        form.grid()->setCurrentSourceRow(0);
        form.detailGrid()->setCurrentSourceRow(0);
        for (int r = 0; r < form.subDetailModel()->rowCount(); ++r)
            if (form.subDetailModel()->value(r, QStringLiteral("ID")).toInt() == 11)
                form.subDetailGrid()->setCurrentSourceRow(r);
        QTest::mouseClick(form.btnNew, Qt::LeftButton);
        QPointer<TfrmQlt_Tech_check_d> dialog = form.findChild<TfrmQlt_Tech_check_d*>();
        if (!dialog)
            return nullptr;
        QTest::mouseClick(dialog->button(ui::DocumentAction::AddLine), Qt::LeftButton);
        ui::DataSetModel* m = dialog->linesModel();
        if (dialog->record().lines().rowCount() != 1
            || !m->setData(m->index(0, m->columnOf(QStringLiteral("Check_special_code"))), QStringLiteral("D1"), Qt::EditRole))
            return nullptr;
        ui::GridView* grid = dialog->linesGrid();
        QApplication::setActiveWindow(dialog);
        grid->setFocus();
        grid->setCurrentSourceRow(0, m->columnOf(QStringLiteral("ACT_VALUE")));
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor)
            return nullptr;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        return dialog;
    }
    // 过程巡检 as a window of its own (gone once closed) with `text` typed in its dialog.
    struct ListTyping {
        QPointer<TfrmQlt_Tech_check> list;
        QPointer<TfrmQlt_Tech_check_d> dialog;
        int id = 0;
    };
    ListTyping OpenListTyping(const QString& text)
    {
        auto* form = new test::OpenedForm<TfrmQlt_Tech_check>(*dm);
        form->setAttribute(Qt::WA_DeleteOnClose);
        ListTyping opened{form, TypeReading(*form, text)};
        if (opened.dialog)
            opened.id = opened.dialog->record().recordId();
        return opened;
    }
    // The refused reading "5,0x" keeps the dialog open with its editor; nothing is written.
    void ExpectRefusedReadingKept(const QPointer<TfrmQlt_Tech_check_d>& dialog, int id)
    {
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(Reading(id).isNull()) << "nothing written";
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : dialog->linesGrid()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr) << "the cell keeps its editor";
        EXPECT_EQ(editor->text(), QStringLiteral("5,0x"));
    }
    QVariant Reading(int check)
    {
        return c().scalar(QStringLiteral("SELECT ACT_VALUE FROM Qlt_Check_First_D WHERE Main_id = ?"), {check});
    }
    static void Settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FormRegistry registry;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(PatrolCloseTyping, TheDialogsCloseSavesTheReadingBeingTyped)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmQlt_Tech_check> form(*dm);
    QPointer<TfrmQlt_Tech_check_d> dialog = TypeReading(form, QStringLiteral("5.02"));
    ASSERT_TRUE(dialog);
    const int id = dialog->record().recordId();
    op.clear();
    EXPECT_TRUE(dialog->close());
    Settle();
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(dialog);
    EXPECT_DOUBLE_EQ(Reading(id).toDouble(), 5.02);
}

TEST_F(PatrolCloseTyping, ARefusedReadingKeepsTheDialogOpenWithItsWord)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmQlt_Tech_check> form(*dm);
    QPointer<TfrmQlt_Tech_check_d> dialog = TypeReading(form, QStringLiteral("5,0x"));
    ASSERT_TRUE(dialog);
    const int id = dialog->record().recordId();
    op.clear();
    EXPECT_FALSE(dialog->close());
    ASSERT_EQ(op.texts().size(), 1) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(op.texts().first().contains(msg("FormKit", "MSG07")));
    ExpectRefusedReadingKept(dialog, id);
}

TEST_F(PatrolCloseTyping, TheListClosingItsDialogSavesTheReadingBeingTyped)
{
    TARN_REQUIRE_DB();
    const auto [alive, dialog, id] = OpenListTyping(QStringLiteral("5.02"));
    ASSERT_TRUE(dialog);
    TfrmQlt_Tech_check* form = alive.data();
    QApplication::setActiveWindow(form);
    const QString question = msg("FormKit", "MSG18") + QLatin1Char('\n') + dialog->windowTitle() + QStringLiteral("：")
                             + msg("frmQlt_Tech_check_d", "MSG06") + QStringLiteral("\n\n") + msg("FormKit", "MSG19");
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(op.texts(), QStringList{question});
    Settle();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(alive);
    EXPECT_TRUE(Reading(id).isNull()) << "nothing written";

    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(op.texts(), QStringList{question});
    Settle();
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(alive);
    EXPECT_DOUBLE_EQ(Reading(id).toDouble(), 5.02);
}

TEST_F(PatrolCloseTyping, ARefusedReadingHoldsTheListsCloseBeforeAnyQuestion)
{
    TARN_REQUIRE_DB();
    const auto [alive, dialog, id] = OpenListTyping(QStringLiteral("5,0x"));
    ASSERT_TRUE(dialog);
    TfrmQlt_Tech_check* form = alive.data();

    // What the quit asks it first.
    op.clear();
    EXPECT_TRUE(dialog->holdsClose());
    ASSERT_EQ(op.texts().size(), 1) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(op.texts().first().contains(msg("FormKit", "MSG07")));

    // Closed while the dialog is the active window (activating the list would end the cell,
    // refused, as the focus leaves it).
    op.clear();
    op.answerConfirm(true);
    EXPECT_FALSE(form->close());
    ASSERT_EQ(op.texts().size(), 2) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(op.texts().first().contains(msg("FormKit", "MSG07")));
    EXPECT_EQ(op.texts().last(), msg("FormKit", "MSG17").arg(dialog->windowTitle()));
    EXPECT_EQ(op.shown().size(), 2u);
    EXPECT_NE(op.shown().back().kind, QStringLiteral("confirm")) << "no question asked";
    EXPECT_TRUE(alive);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Reading(id).isNull()) << "nothing written";
    delete form;
}

} // namespace
