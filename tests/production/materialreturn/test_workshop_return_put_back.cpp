// A workshop return's scrap typed below zero is refused (MSG10) and the stored value put back as
// it is written, and the cell keeps its editor: the quantity typed next goes into it, not into
// the cell after it, and is the one stored with its derived return (both databases). "取消退库"
// clicked while a quantity is being typed drops it before it asks: nothing reaches the database,
// and answered no, the text is back in its cell; Escape keeps the request as its close does.
#include "OpenedForm.h"
#include "orders/WipFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "production/materialreturn/WorkshopReturnForms.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace tarn;
using namespace tarn::production;

namespace {

class WorkshopReturnPutBack : public test::WipTest {
protected:
    void SetUp() override
    {
        WipTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* code : {"WIPITMBKASK", "WIPITMBKAD1"})
            menu(QString::fromLatin1(code));
        dm->GlobalParams().SetUserCode(QStringLiteral("U07"));
        dm->GlobalParams().SetUserName(QStringLiteral("张三"));
        item(1, QStringLiteral("P1"));
        item(2, QStringLiteral("C2"));
        order(1, QStringLiteral("8"), QStringLiteral("OM"), 1);
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                "dept_id, NEED_QTY, QTY_ALLOTED, QTY_used, Qty_add, backQty) SELECT 12, 1, ID, CODE, NAME, 'PCS', "
                                "0, 20, 20, 7, 0, 0 FROM inv_items WHERE ID = 2"));
    }
    // The cell's editor opened (F2) and the text typed over its value; the editor.
    static QPointer<QLineEdit> typeInto(TfrmWipSubItemBkInput& dialog, ui::GridView& grid, int column, const QString& text)
    {
        QApplication::setActiveWindow(&dialog);
        grid.setFocus();
        grid.setCurrentSourceRow(0, column);
        QTest::keyClick(&grid, Qt::Key_F2);
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor) {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, text);
        }
        return editor;
    }
};

TEST_F(WorkshopReturnPutBack, ARefusedScrapKeepsItsCellForWhatIsTypedNext)
{
    test::OpenedForm<TfrmWipSubItemBkAsk> ask(*dm);
    ask.show();
    QPointer<TfrmWipSubItemBkInput> dialog = ask.btnNewClick();
    ASSERT_FALSE(dialog.isNull());
    dialog->show();
    QApplication::processEvents();   // the dialog's window is activated once shown
    ASSERT_TRUE(dialog->chooseOrder(1));
    ASSERT_EQ(dialog->details().rowCount(), 1);
    auto* grid = dialog->findChild<ui::GridView*>(QStringLiteral("gridDetail"));
    ASSERT_NE(grid, nullptr);
    auto* model = qobject_cast<ui::DataSetModel*>(grid->sourceModel());
    ASSERT_NE(model, nullptr);
    const int scrap = model->columnOf(QStringLiteral("QTY_SCRAP"));
    ASSERT_GE(scrap, 0);
    const QVariant id = dialog->details().value(0, QStringLiteral("ID"));
    const auto stored = [&](const char* column) {
        return c().scalar(QStringLiteral("SELECT %1 FROM WIP_subitem_back_ITEMS_detail WHERE ID = ?").arg(QString::fromLatin1(column)),
                          {id})
            .toDouble();
    };

    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* putBack;
        const char* corrected;
    } leaving[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier, "0", "0.5"},
                   {"Enter", Qt::Key_Return, Qt::NoModifier, "0.5", "1"},
                   {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "1", "2"}};
    for (const auto& leave : leaving) {
        SCOPED_TRACE(leave.name);
        QPointer<QLineEdit> editor = typeInto(*dialog, *grid, scrap, QStringLiteral("-1"));
        ASSERT_NE(editor, nullptr);
        op.clear();
        QTest::keyClick(editor, leave.key, leave.modifiers);
        QApplication::processEvents();   // Enter writes the cell once the key is done
        EXPECT_EQ(op.texts(), QStringList{msg("frmWipSubItemBkInput", "MSG10")});
        EXPECT_EQ(dialog->details().value(0, QStringLiteral("QTY_SCRAP")).toDouble(), QString::fromLatin1(leave.putBack).toDouble());
        QApplication::setActiveWindow(dialog);
        ASSERT_EQ(QApplication::focusWidget(), editor.data()) << "the cell keeps its editor";
        EXPECT_EQ(grid->currentIndex().column(), scrap);
        EXPECT_EQ(editor->selectedText(), QString::fromLatin1(leave.putBack));

        QTest::keyClicks(editor, QString::fromLatin1(leave.corrected));
        QTest::keyClick(editor, leave.key, leave.modifiers);
        QApplication::processEvents();
        const double corrected = QString::fromLatin1(leave.corrected).toDouble();
        EXPECT_EQ(stored("QTY_SCRAP"), corrected);
        EXPECT_EQ(stored("QTY_BACK"), 13 - corrected) << "the balance less the scrap";
        EXPECT_EQ(stored("QTY_USED_IN_WIP"), 0) << "nothing went into the other quantities";
        EXPECT_EQ(stored("QTY_SOURCE"), 0);
        if (QWidget* open = QApplication::focusWidget(); open && open != grid)
            QTest::keyClick(open, Qt::Key_Escape);
    }
    op.answerConfirm(true);
    EXPECT_TRUE(dialog->btnCancelClick());
}

TEST_F(WorkshopReturnPutBack, TheCancelDropsTheQuantityBeingTypedBeforeItAsks)
{
    test::OpenedForm<TfrmWipSubItemBkAsk> ask(*dm);
    ask.show();
    QPointer<TfrmWipSubItemBkInput> dialog = ask.btnNewClick();
    ASSERT_FALSE(dialog.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_TRUE(dialog->chooseOrder(1));
    auto* grid = dialog->findChild<ui::GridView*>(QStringLiteral("gridDetail"));
    ASSERT_NE(grid, nullptr);
    const int scrap = qobject_cast<ui::DataSetModel*>(grid->sourceModel())->columnOf(QStringLiteral("QTY_SCRAP"));
    const QVariant id = dialog->details().value(0, QStringLiteral("ID"));
    const auto storedScrap = [&] {
        return c().scalar(QStringLiteral("SELECT QTY_SCRAP FROM WIP_subitem_back_ITEMS_detail WHERE ID = ?"), {id}).toDouble();
    };
    const auto clickCancel = [&] {
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                          dialog->btnCancel->mapTo(dialog.data(), dialog->btnCancel->rect().center()));
    };
    ASSERT_NE(typeInto(*dialog, *grid, scrap, QStringLiteral("4")), nullptr);

    op.clear();
    op.answerConfirm(false);
    clickCancel();
    EXPECT_EQ(op.texts(), QStringList{msg("frmWipSubItemBkInput", "MSG08")});
    EXPECT_EQ(storedScrap(), 0) << "the quantity typed reached the database before the question";
    QApplication::setActiveWindow(dialog);
    auto* back = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(back, nullptr) << "the text is back in its cell";
    EXPECT_EQ(back->text(), QStringLiteral("4"));

    // Escape goes through the dialog's close: the request stays, with what was typed.
    QTest::keyClick(back, Qt::Key_Escape);   // the cell's own Escape first
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog && dialog->isVisible()) << "Escape closed the request away";

    op.clear();
    op.answerConfirm(true);
    clickCancel();
    EXPECT_EQ(op.texts(), QStringList{msg("frmWipSubItemBkInput", "MSG08")});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_ITEMS_detail")).toInt(), 0);
}

} // namespace
