// A grid cell whose typed value is refused (no number) and left by a key (Tab, Shift+Tab,
// Enter) keeps its editor and the cursor, the refused text selected: what the operator types
// next is that cell's value, not the next cell's. Escape gives the old value back; a click on
// another cell leaves it with its old value. The refusal is said through a real message box,
// answered as the operator does, so that the focus goes and comes back as on a desktop.
#include "KitFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DialogOperator.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/FormKit.h"
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace tarn;

namespace {

void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    ASSERT_NE(widget, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// Letters and digits, one key each, into the widget with the focus.
void TypeKeys(const QString& text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        PressKey(QApplication::focusWidget(), c >= u'a' && c <= u'z' ? Qt::Key_A + (c - u'a') : Qt::Key_0 + (c - u'0'),
                 Qt::NoModifier, QString(ch));
    }
}

void SelectAllAndType(const QString& text)
{
    PressKey(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    TypeKeys(text);
}

class RefusedCells : public test::KitEditing {
protected:
    void SetUp() override
    {
        KitEditing::SetUp();
        if (IsSkipped())
            return;
        // Each message box is answered 确定 once it runs.
        ui::DialogOperator::SetDialogHook([this](QDialog& dialog) {
            ++boxes;
            QTimer::singleShot(0, &dialog, [&dialog] {
                if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                    box->button(QMessageBox::Ok)->click();
            });
        });
    }
    void TearDown() override
    {
        ui::DialogOperator::SetDialogHook({});
        KitEditing::TearDown();
    }
    // A window with a grid of one line: 物料, 入库数量 120 (a number) and 库位 (a text).
    void build()
    {
        rows.setColumns({QStringLiteral("ITEM"), QStringLiteral("QTY"), QStringLiteral("LOC")});
        rows.setValue(rows.appendRow(), QStringLiteral("QTY"), 120.0);
        model.setColumns({ui::GridColumn::text(QStringLiteral("ITEM"), QStringLiteral("物料"), true),
                          ui::GridColumn::number(QStringLiteral("QTY"), QStringLiteral("入库数量"), true),
                          ui::GridColumn::text(QStringLiteral("LOC"), QStringLiteral("库位"), true)});
        model.setDataSet(&rows);
        auto* layout = new QVBoxLayout(&window);
        grid = new ui::GridView;
        layout->addWidget(grid);
        grid->setSourceModel(&model);
        grid->setMessenger({&dialogs, {}});
        window.resize(500, 300);
        window.show();
        backToWindow();
        grid->setFocus();
    }
    // The window active again once a message box has gone, as the desktop makes it.
    void backToWindow()
    {
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    // The cell's editor opened (F2) with the text typed over its value.
    QLineEdit* typeInto(int column, const QString& text)
    {
        grid->setCurrentSourceRow(0, column);
        PressKey(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor)
            SelectAllAndType(text);
        return editor;
    }
    double quantity() const { return rows.value(0, QStringLiteral("QTY")).toDouble(); }
    void click(int column)
    {
        const QRect cell = grid->visualRect(grid->model()->index(0, column));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(cell.center()), QPointF(grid->viewport()->mapToGlobal(cell.center())), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &event);
        }
        QApplication::processEvents();
    }

    db::DataSet rows;
    ui::DataSetModel model;
    QWidget window;
    ui::GridView* grid = nullptr;
    ui::DialogOperator dialogs{&window};
    int boxes = 0;
};

TEST_F(RefusedCells, ALeftCellKeepsItsEditorAndTakesWhatIsTypedNext)
{
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    } leaving[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier},
                   {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
                   {"Enter", Qt::Key_Return, Qt::NoModifier}};
    build();
    for (const auto& leave : leaving) {
        SCOPED_TRACE(leave.name);
        rows.setValue(0, QStringLiteral("QTY"), 120.0);
        boxes = 0;
        QPointer<QLineEdit> editor = typeInto(1, QStringLiteral("abc"));
        ASSERT_NE(editor, nullptr);
        PressKey(editor, leave.key, leave.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(boxes, 1);
        backToWindow();
        ASSERT_EQ(QApplication::focusWidget(), editor.data()) << "the refused cell keeps its editor";
        EXPECT_EQ(editor->text(), QStringLiteral("abc"));
        EXPECT_EQ(editor->selectedText(), QStringLiteral("abc"));
        EXPECT_EQ(grid->currentIndex().column(), 1);
        EXPECT_EQ(quantity(), 120);

        SelectAllAndType(QStringLiteral("50"));
        PressKey(QApplication::focusWidget(), leave.key, leave.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(quantity(), 50);
        EXPECT_TRUE(rows.value(0, QStringLiteral("LOC")).isNull()) << "nothing went to the next cell";
        EXPECT_TRUE(rows.value(0, QStringLiteral("ITEM")).isNull()) << "nothing went to the cell before";
        EXPECT_EQ(boxes, 1);
        // Whatever editor the move opened goes unwritten.
        PressKey(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    }
}

TEST_F(RefusedCells, EscapeOrAClickElsewhereLeavesTheOldValue)
{
    build();
    QPointer<QLineEdit> editor = typeInto(1, QStringLiteral("abc"));
    ASSERT_NE(editor, nullptr);
    PressKey(editor, Qt::Key_Tab);
    backToWindow();
    ASSERT_EQ(QApplication::focusWidget(), editor.data());
    PressKey(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << "the editor closed";
    EXPECT_EQ(quantity(), 120);
    EXPECT_EQ(boxes, 1);

    editor = typeInto(1, QStringLiteral("xyz"));
    ASSERT_NE(editor, nullptr);
    PressKey(editor, Qt::Key_Tab);
    backToWindow();
    ASSERT_EQ(QApplication::focusWidget(), editor.data());
    click(2);   // said once more as the editor loses the focus, then closed
    backToWindow();
    EXPECT_EQ(boxes, 3);
    EXPECT_EQ(quantity(), 120);
    EXPECT_EQ(grid->currentIndex().column(), 2);
    EXPECT_EQ(grid->viewport()->findChildren<QLineEdit*>().size(), 0) << "no editor is left open";
}

// A list's editable grid refuses alike: the refused cell keeps its editor, 50 typed next is
// the value held for saving.
TEST_F(RefusedCells, AListGridKeepsTheRefusedCellToo)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, Trans_QUANTITY) VALUES (1, 1, 'M-1', 120)"));
    ui::TableListEdits edits(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id"));
    ui::EditableGrid list(FormContextOf(*dm), QStringLiteral("gridLines"));
    list.setColumns({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料")),
                     ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量"))});
    list.setEdits(&edits);
    list.setEditable(QStringLiteral("Trans_QUANTITY"));
    ASSERT_TRUE(list.setQuery(QStringLiteral("SELECT id, ITEM_CODE, Trans_QUANTITY FROM inv_material_transactions_Detail"), {},
                              QStringLiteral("id")));
    list.resize(500, 300);
    list.show();
    QApplication::setActiveWindow(&list);
    ui::GridView* view = list.grid();
    const int column = list.rows()->columnOf(QStringLiteral("Trans_QUANTITY"));
    view->setFocus();
    view->setCurrentSourceRow(0, column);
    PressKey(view, Qt::Key_F2);
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    SelectAllAndType(QStringLiteral("abc"));
    PressKey(editor, Qt::Key_Tab);
    EXPECT_EQ(op.lastText(), QStringLiteral("数量：") + msg(QStringLiteral("FormKit"), QStringLiteral("MSG07")));
    QApplication::setActiveWindow(&list);
    ASSERT_EQ(QApplication::focusWidget(), editor.data());
    SelectAllAndType(QStringLiteral("50"));
    PressKey(editor, Qt::Key_Tab);
    ASSERT_TRUE(list.save());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE id = 1")).toDouble(), 50);
}

} // namespace
