// An item code the stock count refuses (a code no item has, or a change answered no) is put
// back as it is written and its cell keeps the editor: the code the storeman types next goes
// into the cell he is correcting, not into the count after it, and is the one saved (both
// databases).
#include "InventoryFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "inventory/counts/TfrmInv_CheckOp.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/FormRegistry.h"
#include "shared/StockDocs.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace tarn;
using namespace tarn::inventory;

namespace {

class CellsPutBack : public test::InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        item(1, QStringLiteral("M1"), 2.5);
        item(2, QStringLiteral("M2"), 4);
    }
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        InventoryTest::TearDown();
    }
    // The cell made current and its editor opened with F2, as the storeman does; the line edit
    // that has the focus then.
    static QLineEdit* PutBackOpenCell(ui::GridView& grid, int row, int column)
    {
        QApplication::setActiveWindow(grid.window());
        grid.setFocus();
        grid.setCurrentSourceRow(row, column);
        QTest::keyClick(&grid, Qt::Key_F2);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    static void PutBackRetype(QWidget* editor, const QString& text)
    {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(CellsPutBack, TheCountsItemCodeRefusedKeepsItsCellForTheCodeTypedNext)
{
    item(3, QStringLiteral("M3"), 1);
    location(QStringLiteral("L1"), 1, 7);
    lot(1, QStringLiteral("L1"), 3);
    lot(1, QStringLiteral("L1"), 4);
    test::OpenedForm<TfrmInv_CheckOp> form(*dm);
    form.resize(1100, 640);
    form.show();
    form.setRangeQuestion([](QString& wh, QString& area) {
        wh = QStringLiteral("W1");
        area = QStringLiteral("A");
        return true;
    });
    op.answerConfirm(true);   // MSG01
    ASSERT_TRUE(form.btnNewClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(form.linesModel()->rowCount(), 2);
    // A line without book quantity takes another item.
    ASSERT_TRUE(form.linesModel()->setFieldValue(0, QStringLiteral("Location_QUANTITY"), 0));
    form.linesGrid()->setCurrentSourceRow(1);
    form.linesGrid()->setCurrentSourceRow(0);
    ASSERT_FALSE(form.linesModel()->isFieldReadOnly(QStringLiteral("Item_CODE")));
    const int itemColumn = form.linesModel()->columnOf(QStringLiteral("Item_CODE"));
    const auto shownItem = [&] { return form.linesModel()->index(0, itemColumn).data(Qt::EditRole).toString().trimmed(); };
    // The line typed into is saved with its book quantity of 0 as it takes an item.
    const auto storedItem = [&] { return text(QStringLiteral("SELECT Item_CODE FROM inv_CheckDetail_new WHERE Location_QUANTITY = 0")); };
    const QString change = msg(QStringLiteral("frmInv_CheckOp"), QStringLiteral("MSG10"));
    const double counted = number(QStringLiteral("SELECT SUM(Location_Check_QUANTITY) FROM inv_CheckDetail_new"));

    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* typed;
        QString said;
        const char* putBack;
        const char* corrected;
    } refused[] = {
        {"a code no item has, Tab", Qt::Key_Tab, Qt::NoModifier, "NOPE",
         msg(QStringLiteral("frmInv_CheckOp"), QStringLiteral("MSG15")), "M1", "M2"},
        {"a change answered no, Enter", Qt::Key_Return, Qt::NoModifier, "M3", change, "M2", "M3"},
        {"a change answered no, Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "m1", change, "M3", "M1"},
    };
    for (const auto& k : refused) {
        SCOPED_TRACE(k.name);
        QPointer<QLineEdit> editor = PutBackOpenCell(*form.linesGrid(), 0, itemColumn);
        ASSERT_NE(editor, nullptr);
        PutBackRetype(editor, QString::fromLatin1(k.typed));
        op.clear();
        op.answerConfirm(false);
        QTest::keyClick(editor, k.key, k.modifiers);
        QApplication::processEvents();   // Enter writes the cell once the key is done
        EXPECT_EQ(op.texts(), QStringList{k.said});
        EXPECT_EQ(shownItem(), QString::fromLatin1(k.putBack)) << "put back";
        QApplication::setActiveWindow(&form);
        ASSERT_EQ(QApplication::focusWidget(), editor.data()) << "the cell keeps its editor";
        EXPECT_EQ(form.linesGrid()->currentSourceRow(), 0);
        EXPECT_EQ(form.linesGrid()->currentIndex().column(), itemColumn);
        EXPECT_EQ(editor->selectedText(), QString::fromLatin1(k.putBack));

        // The code typed next is the cell's: yes to the change, the line takes the item and is saved.
        QTest::keyClicks(editor, QString::fromLatin1(k.corrected));
        op.clear();
        op.answerConfirm(true);
        QTest::keyClick(editor, k.key, k.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(op.texts(), QStringList{change});
        EXPECT_EQ(shownItem(), QString::fromLatin1(k.corrected));
        EXPECT_EQ(storedItem(), QString::fromLatin1(k.corrected));
        if (QWidget* open = QApplication::focusWidget(); open && open != form.linesGrid())
            QTest::keyClick(open, Qt::Key_Escape);
    }
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(Location_Check_QUANTITY) FROM inv_CheckDetail_new")), counted)
        << "nothing went into the counts";
}

} // namespace
