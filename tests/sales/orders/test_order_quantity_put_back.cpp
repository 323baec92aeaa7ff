// A partly shipped line's quantity typed below the shipped quantity is put back (MSG21) as it is
// written, and the quantity cell keeps its editor: the quantity the clerk types next goes into
// it, not into the cell after it, and is the one saved (both databases).
#include "OrderFormFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace tarn;
using sales::TfrmOm_OrderInput;
using sales::TSoOrderList_schedule;

namespace {

class OrderQuantityPutBack : public test::OrderFormTest {
protected:
    static QLineEdit* SoQtyOpenCell(ui::GridView& grid, int column)
    {
        QApplication::setActiveWindow(grid.window());
        grid.setFocus();
        grid.setCurrentSourceRow(0, column);
        QTest::keyClick(&grid, Qt::Key_F2);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
};

TEST_F(OrderQuantityPutBack, AQuantityBelowTheShippedOneKeepsItsCellForWhatIsTypedNext)
{
    TARN_REQUIRE_DB();
    order(1, QStringLiteral("NEW"), 7, 5);
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET SHIPPED_QUANTITY = 2 WHERE ID = 10"));
    TSoOrderList_schedule* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->currentRow(), 0);
    ASSERT_TRUE(list->EditOrder());
    TfrmOm_OrderInput* form = entry();
    ASSERT_NE(form, nullptr);
    form->show();
    // The window is activated once shown; a later activation would close the editor typed into.
    (void)QTest::qWaitFor([&] { return form->isActiveWindow(); }, 5000);
    QApplication::processEvents();
    ui::GridView& grid = *form->linesGrid();
    const int quantityColumn = form->linesModel()->columnOf(QStringLiteral("ORDER_QUANTITY"));
    ASSERT_GE(quantityColumn, 0);
    const auto quantity = [&] { return form->Orders().lines().value(0, QStringLiteral("ORDER_QUANTITY")).toDouble(); };

    // Each way of leaving a cell by key; the quantity held before is the one put back.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* putBack;
        const char* corrected;
    } leaving[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier, "5", "4"},
                   {"Enter", Qt::Key_Return, Qt::NoModifier, "4", "3"},
                   {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "3", "6"}};
    for (const auto& leave : leaving) {
        SCOPED_TRACE(leave.name);
        QPointer<QLineEdit> editor = SoQtyOpenCell(grid, quantityColumn);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("1"));
        op.clear();
        QTest::keyClick(editor, leave.key, leave.modifiers);
        QApplication::processEvents();   // Enter writes the cell once the key is done
        EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("frmOm_OrderInput"), QStringLiteral("MSG21"))});
        EXPECT_EQ(quantity(), QString::fromLatin1(leave.putBack).toDouble()) << "put back";
        QApplication::setActiveWindow(form);
        ASSERT_EQ(QApplication::focusWidget(), editor.data()) << "the cell keeps its editor";
        EXPECT_EQ(grid.currentIndex().column(), quantityColumn);
        EXPECT_EQ(editor->text(), QString::fromLatin1(leave.putBack));
        EXPECT_EQ(editor->selectedText(), QString::fromLatin1(leave.putBack));

        QTest::keyClicks(editor, QString::fromLatin1(leave.corrected));
        QTest::keyClick(editor, leave.key, leave.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(quantity(), QString::fromLatin1(leave.corrected).toDouble());
        if (QWidget* open = QApplication::focusWidget(); open && open != &grid)
            QTest::keyClick(open, Qt::Key_Escape);
        // The next way starts from the cell entered again, as the clerk comes back to it.
        grid.setCurrentSourceRow(0, quantityColumn == 0 ? 1 : 0);
    }

    // The quantity typed last is the one saved, the line's prices as shipped.
    ASSERT_TRUE(form->runAction(form->saveExitAction())) << op.texts().join(QLatin1Char('|')).toStdString();
    settle();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT ORDER_QUANTITY FROM OM_So_Lines WHERE ID = 10")).toDouble(), 6);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT UNIT_PRICE FROM OM_So_Lines WHERE ID = 10")).toDouble(), 117);
}

} // namespace
