// An item code the manual order's vendor does not supply is refused (MSG01) and the line's item
// put back as the code is written, and the item cell keeps its editor: the code the buyer types
// next goes into the item, not into the cell after it, and is the one saved (both databases).
#include "OpenedForm.h"
#include "OrderMakingFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/orders/TfrmPO_Prepare.h"
#include "purchasing/orders/TfrmPoNewOrder.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

class PoItemPutBack : public test::OrderMakingTest {
protected:
    void SetUp() override
    {
        OrderMakingTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanAdd(true);
        run(1);
        item(1, QStringLiteral("A-1"), 0, {}, QStringLiteral("PO"));
        item(2, QStringLiteral("B-2"), 0, {}, QStringLiteral("PO"));   // not the vendor's
        flowVendor(5, QStringLiteral("VA"));
        quota(1, 5, 1, QStringLiteral("A-1"), 10, 11.3);
        c().exec(QStringLiteral("INSERT INTO detail (id, CODE, name, BUSINESS_TYPE) VALUES (31, 'B01', '李采购', '1')"));
    }
    // The line's cell made current and its editor opened with F2, as the buyer does.
    static QLineEdit* PoItemOpenCell(ui::GridView& grid, int column)
    {
        QApplication::setActiveWindow(grid.window());
        grid.setFocus();
        grid.setCurrentSourceRow(0, column);
        QTest::keyClick(&grid, Qt::Key_F2);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
};

TEST_F(PoItemPutBack, AnItemCodeRefusedKeepsItsCellForWhatIsTypedNext)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmPO_Prepare> form(*dm);
    form.show();
    TfrmPoNewOrder* dialog = form.btnNewOrderClick();
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    // The window is activated once shown; a later activation would close the editor typed into.
    (void)QTest::qWaitFor([&] { return dialog->isActiveWindow(); }, 5000);
    QApplication::processEvents();
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("VENDOR_CODE"), QStringLiteral("VA")));
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("AGENT_NAME"), QStringLiteral("李采购")));
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("COMMENTS"), QStringLiteral("样品")));
    ASSERT_TRUE(dialog->addLine());
    db::DataSet& lines = dialog->Data().lines();
    ui::GridView& grid = *dialog->linesGrid();
    const int itemColumn = dialog->linesModel()->columnOf(QStringLiteral("ITEM_CODE"));

    // The refused code puts back what the line held: nothing at first, then the item taken.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* putBack;
    } leaving[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier, ""},
                   {"Enter", Qt::Key_Return, Qt::NoModifier, "A-1"},
                   {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "A-1"}};
    for (const auto& leave : leaving) {
        SCOPED_TRACE(leave.name);
        QPointer<QLineEdit> editor = PoItemOpenCell(grid, itemColumn);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("B-2"));
        op.clear();
        QTest::keyClick(editor, leave.key, leave.modifiers);
        QApplication::processEvents();   // Enter writes the cell once the key is done
        EXPECT_EQ(op.texts(), QStringList{msg("frmPoNewOrder", "MSG01")});
        EXPECT_EQ(lines.value(0, QStringLiteral("ITEM_CODE")).toString(), QString::fromLatin1(leave.putBack));
        QApplication::setActiveWindow(dialog->window());
        ASSERT_EQ(QApplication::focusWidget(), editor.data()) << "the cell keeps its editor";
        EXPECT_EQ(grid.currentIndex().column(), itemColumn);
        EXPECT_EQ(editor->text(), QString::fromLatin1(leave.putBack));
        EXPECT_EQ(editor->selectedText(), QString::fromLatin1(leave.putBack));

        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("A-1"));
        QTest::keyClick(editor, leave.key, leave.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(lines.value(0, QStringLiteral("ITEM_CODE")).toString(), QStringLiteral("A-1"));
        EXPECT_EQ(lines.value(0, QStringLiteral("ITEM_ID")).toInt(), 1);
        EXPECT_EQ(lines.value(0, QStringLiteral("QUANTITY_COMMITTED")).toDouble(), 0) << "nothing went into the quantity";
        if (QWidget* open = QApplication::focusWidget(); open && open != &grid)
            QTest::keyClick(open, Qt::Key_Escape);
    }

    // The item typed last is the one saved.
    dialog->VendorItemExit(0);
    QPointer<QLineEdit> quantity = PoItemOpenCell(grid, dialog->linesModel()->columnOf(QStringLiteral("QUANTITY_COMMITTED")));
    ASSERT_NE(quantity, nullptr);
    QTest::keyClick(quantity, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(quantity, QStringLiteral("4"));
    QTest::keyClick(quantity, Qt::Key_Return);
    QApplication::processEvents();
    op.clear();
    QTest::mouseClick(dialog->BitBtn3, Qt::LeftButton);
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT ITEM_CODE, QUANTITY_COMMITTED FROM PO_LINE_ALL")), QStringList({"A-1/4"}));
}

} // namespace
