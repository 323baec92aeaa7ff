// The README's login admin enters a repair order on the demo company as an operator does, with
// real keys and clicks: WIP准备 → 新建(维修)任务令, an item chosen, a 计划开始 typed that names
// no day and 保存 clicked (said, nothing stored, the text kept in its cell); corrected and
// Escape pressed in the cell (asked first; agreed, stored as 保存 stores it); then the quit
// with the window open again and a function to its right (refused before any tab closes).
#include "DemoFlowFixture.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "production/orders/TfrmWip_Input.h"
#include "production/orders/TfrmWip_Prepare.h"
#include "shared/TdmUpdata.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace tarn;
using production::TfrmWip_Input;
using production::TfrmWip_Prepare;

namespace {

class RepairEntry : public test::DemoFlowTest {
protected:
    int handOrders() { return Scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE SOURCE_TYPE = 'HAND'")).toInt(); }
    // The order of one reducer, its hours given, the dialog shown.
    TfrmWip_Input* newOrder(TfrmWip_Prepare& prepare)
    {
        TfrmWip_Input* dialog = prepare.BitBtn4Click();
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        dialog->chooseItem(Scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = '20110002'")).toInt());
        dialog->inspector()->setFieldText(QStringLiteral("PLAN_POR"), QStringLiteral("1"));
        for (int r = 0; r < dialog->lines().rowCount(); ++r)
            dialog->lines().setValue(r, QStringLiteral("TIME_NEED_IN_HOUR"), 0.5);
        return dialog;
    }
    // 计划开始 of the first operation typed over, its editor left open.
    static QLineEdit* typeStart(TfrmWip_Input& dialog, const QString& text)
    {
        QApplication::setActiveWindow(&dialog);
        ui::GridView& grid = *dialog.Grid3;
        grid.setFocus();
        grid.setCurrentSourceRow(0, 4);
        QTest::keyClick(&grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor) {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, text);
        }
        return editor;
    }
    static void click(TfrmWip_Input& dialog, QPushButton* button)
    {
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, button->mapTo(&dialog, button->rect().center()));
    }
};

TEST_F(RepairEntry, AdminEntersARepairOrderWithARefusedDayThenEscapeThenQuits)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(LogIn(QStringLiteral("admin")));
    auto* prepare = Open<TfrmWip_Prepare>(QString::fromLatin1(TfrmWip_Prepare::MenuCode));
    ASSERT_NE(prepare, nullptr);
    const int before = handOrders();

    // A day that names none, then 保存: said once, nothing stored, the text still in its cell.
    TfrmWip_Input* dialog = newOrder(*prepare);
    ASSERT_NE(dialog, nullptr);
    const QPointer<TfrmWip_Input> alive(dialog);
    ASSERT_GT(dialog->lines().rowCount(), 0) << "the reducer's routing gives the operations";
    QPointer<QLineEdit> editor = typeStart(*dialog, QStringLiteral("2026-13-01"));
    ASSERT_NE(editor, nullptr);
    op.clear();
    click(*dialog, dialog->BitBtn1);
    EXPECT_EQ(op.texts().size(), 1) << Shown();
    EXPECT_EQ(handOrders(), before) << "stored over a refused day";
    ASSERT_TRUE(alive && dialog->isVisible());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("2026-13-01"));

    // Corrected, then Escape as the keyboard sends it (to the cell's editor): asked whether to
    // save first; no keeps the window and the text in its cell, nothing stored; yes saves as
    // the window's close does.
    QApplication::setActiveWindow(dialog);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("2024-05-20"));
    const QString saveFirst = msg(QStringLiteral("frmWip_Input"), QStringLiteral("MSG06"));
    op.clear();
    op.answerConfirm(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(op.texts(), QStringList{saveFirst}) << Shown();
    EXPECT_EQ(handOrders(), before);
    ASSERT_TRUE(alive && dialog->isVisible());
    ASSERT_TRUE(editor) << "the cell reverted";
    EXPECT_EQ(editor->text(), QStringLiteral("2024-05-20"));
    QApplication::setActiveWindow(dialog);
    editor->setFocus();
    op.clear();
    op.answerConfirm(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(op.texts(), QStringList{saveFirst}) << Shown();
    EXPECT_EQ(handOrders(), before + 1);
    EXPECT_TRUE(!alive || !dialog->isVisible());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MIN(l.DATE_PLAN_START) FROM WIP_LINES l JOIN WIP_Main m ON m.ID = l.MAIN_ID "
                                    "WHERE m.ID = (SELECT MAX(ID) FROM WIP_Main WHERE SOURCE_TYPE = 'HAND')"))
                  .toDateTime()
                  .date(),
              QDate(2024, 5, 20));

    // The window open again, 定单准备 to the right: the quit is refused before any tab closes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialog = newOrder(*prepare);
    ASSERT_NE(dialog, nullptr);
    const QPointer<TfrmWip_Input> again(dialog);
    QPointer<QWidget> right = Open(QStringLiteral("POPREPARE"));
    ASSERT_TRUE(right);
    const int tabs = main->pgcMDoc->count();
    op.clear();
    op.answerConfirm(true);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("frmWip_Prepare"), QStringLiteral("MSG04"))}) << Shown();
    EXPECT_EQ(main->pgcMDoc->count(), tabs);
    EXPECT_TRUE(right) << "the tab to its right stays";
    ASSERT_TRUE(again);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(handOrders(), before + 1);

    // Cancelled, the quit goes on.
    click(*dialog, dialog->BitBtn2);
    Settle();
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close()) << Shown();
}

} // namespace
