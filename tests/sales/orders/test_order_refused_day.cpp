// A requested day typed into an order line that names no day, driven with keys sent to the focused
// widget and the mouse on 保存退出, each message in a real modal box that takes the focus (both
// databases): the day is refused as the cell is left by Tab, its text stays in the cell, and
// 保存退出 stops on that refusal alone, before the other lines' questions, storing nothing; the
// day corrected, 保存退出 stores it.
#include "DialogAnswers.h"
#include "OrderFormFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DialogOperator.h"
#include "platform/ui/GridView.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using sales::TfrmOm_OrderInput;
using sales::TSoOrderList_schedule;

namespace {

class OrderRefusedDay : public test::OrderFormTest {
protected:
    void SetUp() override
    {
        OrderFormTest::SetUp();
        if (IsSkipped())
            return;
        op.alsoShow = [this](const test::ScriptedOperator::Shown& shown) { boxes.showMessage(shown.text); };
        test::AnswerDialogsWithTheirFirstButton(boxesShown);
    }
    void TearDown() override
    {
        ui::DialogOperator::SetDialogHook({});
        op.alsoShow = nullptr;
        OrderFormTest::TearDown();
    }
    QDate storedDay(int line)
    {
        return c().scalar(QStringLiteral("SELECT REQUESTED_DATE_CUR FROM OM_So_Lines WHERE ID = ?"), {line}).toDateTime().date();
    }
    static void click(QWidget& form, QToolButton* button)
    {
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, button->mapTo(&form, button->rect().center()));
        QApplication::processEvents();
    }

    ui::DialogOperator boxes;
    int boxesShown = 0;
};

TEST_F(OrderRefusedDay, ARefusedDayStopsSaveAndExitBeforeAnyOtherQuestionAndStaysInItsCell)
{
    TARN_REQUIRE_DB();
    // The first line has no price yet (saving asks about it), the second is the one typed into.
    order(1, QStringLiteral("NEW"), 7, 1, 0);
    line(11, 1, 2, 117, 50);
    TSoOrderList_schedule* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->currentRow(), 0);
    ASSERT_TRUE(list->EditOrder());
    TfrmOm_OrderInput* form = entry();
    ASSERT_NE(form, nullptr);
    const QPointer<TfrmOm_OrderInput> alive(form);
    form->resize(TfrmOm_OrderInput::Width, TfrmOm_OrderInput::Height);
    form->show();
    boxes.SetParent(form);
    (void)QTest::qWaitFor([&] { return form->isActiveWindow(); }, 5000);
    QApplication::processEvents();
    ui::GridView& grid = *form->linesGrid();
    const int dayColumn = form->linesModel()->columnOf(QStringLiteral("REQUESTED_DATE_CUR"));
    ASSERT_GE(dayColumn, 0);
    int typedRow = -1;
    for (int r = 0; r < form->Orders().lines().rowCount(); ++r)
        if (form->Orders().lines().value(r, QStringLiteral("ID")).toInt() == 11)
            typedRow = r;
    ASSERT_GE(typedRow, 0);
    QToolButton* saveExit = form->button(form->saveExitAction());
    ASSERT_NE(saveExit, nullptr);

    // Typed over and left by Tab: refused, the text kept in its cell.
    QApplication::setActiveWindow(form);
    grid.setFocus();
    grid.setCurrentSourceRow(typedRow, dayColumn);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2026-02-30"));
    op.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(op.texts().size(), 1) << op.texts().join(QLatin1Char('|')).toStdString();
    const QString refusal = op.texts().constFirst();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("2026-02-30"));

    // 保存退出: the refusal again, alone; nothing stored, the window and the text stay.
    op.clear();
    boxesShown = 0;
    click(*form, saveExit);
    EXPECT_EQ(op.texts(), QStringList{refusal});
    EXPECT_EQ(boxesShown, 1);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(form->isVisible());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("2026-02-30"));
    EXPECT_EQ(grid.currentIndex().column(), dayColumn);
    EXPECT_EQ(storedDay(11), QDate(2024, 6, 1));

    // Corrected in the same cell: 保存退出 asks about the unpriced line, then stores the day.
    QApplication::setActiveWindow(form);
    editor->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2026-03-02"));
    op.clear();
    op.answerConfirm(true);
    click(*form, saveExit);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("frmOm_OrderInput"), QStringLiteral("MSG28"))});
    EXPECT_EQ(storedDay(11), QDate(2026, 3, 2));
    EXPECT_TRUE(!alive || !alive->isVisible());
}

} // namespace
