// An action's button of a kit form ends the cell still being typed before it runs, on both
// databases: the buttons take no focus, so a click alone would leave the typed text in its
// editor while the action works with the old value. Clicked with the mouse on each base: the
// document form's 增行, the list's 保存 and the tree + grid's 输出. A text the cell refuses
// stops the action with its word and keeps the editor. A button a form builds itself and
// connects plainly does the same, whether it takes the focus or not and whether the press
// reaches it through its window (as the operator's does) or straight.
#include "KitFixture.h"
#include "PlainEntry.h"
#include "TypeIntoCell.h"
#include "ExampleListOptions.h"
#include "OpenedForm.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/TreeGridForm.h"
#include "shared/FormKit.h"
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using namespace tarn;
using tarn::test::PlainEntry;

namespace {

// One category with two rows whose 数量 may be typed.
class TypedRowsData : public ui::TreeGridData {
public:
    TypedRowsData()
    {
        rows_.setColumns({QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("QTY")});
        for (int r = 1; r <= 2; ++r) {
            const int row = rows_.appendRow();
            rows_.setValue(row, QStringLiteral("ID"), r);
            rows_.setValue(row, QStringLiteral("CODE"), QStringLiteral("R%1").arg(r));
            rows_.setValue(row, QStringLiteral("QTY"), 1.0);
        }
    }
    std::vector<ui::CategoryNode> childNodes(const QVariant& parent) override
    {
        if (parent.isNull())
            return {{1, QStringLiteral("一")}};
        return {};
    }
    db::DataSet& rows() override { return rows_; }
    void loadRows(const QVariant&) override {}

private:
    db::DataSet rows_;
};

class TypedRowsForm : public ui::TreeGridForm {
public:
    explicit TypedRowsForm(TdmUpdata& dm) : ui::TreeGridForm(FormContextOf(dm), data_)
    {
        setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编码")),
                    ui::GridColumn::number(QStringLiteral("QTY"), QStringLiteral("数量"), true)});
        gridModel()->setReadOnly(false);
        grid()->setReadOnly(false);
    }
    TypedRowsData data_;
};

class ActionEndsTyping : public test::KitDocuments {
protected:
    // The grid's cell made current and its editor opened (F2), the text typed over its value;
    // the editor, nothing when none opened.
    QPointer<QLineEdit> typeInto(ui::GridView* grid, int sourceRow, int column, const QString& text)
    {
        return test::TypeIntoCell(grid, sourceRow, column, text);
    }
    // The form shown with a plain dialog opened over it.
    static PlainEntry* entryOver(TypedRowsForm& opener)
    {
        opener.resize(900, 600);
        opener.show();
        return PlainEntry::Open(opener);
    }
    QVariant stored(const char* column, int id)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM inv_material_transactions_Detail WHERE id = ?").arg(QString::fromLatin1(column)),
                          {id});
    }
};

TEST_F(ActionEndsTyping, TheDocumentFormsButtonTakesTheLineBeingTyped)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDoc> form(*dm);
    form.resize(900, 600);
    form.show();
    ASSERT_TRUE(form.editDocument());
    ui::DataSetModel* lines = form.linesModel();
    const int name = lines->columnOf(QStringLiteral("ITEM_NAME"));
    EXPECT_FALSE(form.hasUnsavedWork());
    QPointer<QLineEdit> editor = typeInto(form.linesGrid(), 0, name, QStringLiteral("bolt"));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(form.hasUnsavedWork()) << "a cell typed and not yet written is work the quit names";
    QToolButton* addLine = form.button(ui::DocumentAction::AddLine);
    ASSERT_NE(addLine, nullptr);
    EXPECT_EQ(addLine->focusPolicy() & Qt::ClickFocus, 0) << "the button takes no focus";
    QTest::mouseClick(addLine, Qt::LeftButton);
    ASSERT_EQ(form.data().lines().rowCount(), 2) << "the line was added";
    EXPECT_EQ(form.data().lines().value(0, QStringLiteral("ITEM_NAME")).toString(), QStringLiteral("bolt"))
        << "with the first line's typed name in it";
    form.cancelEdit();
}

TEST_F(ActionEndsTyping, TheListsButtonSavesTheValueBeingTypedOrStopsAtItsRefusal)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleLotTicks> list(*dm);
    list.resize(900, 600);
    list.show();
    const int quantity = list.listRows()->columnOf(QStringLiteral("Trans_QUANTITY"));
    // A held value first, so that 保存 is enabled, then the one still being typed.
    QPointer<QLineEdit> editor = typeInto(list.grid(), list.rowOfKey(302), quantity, QStringLiteral("5"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();   // Enter writes the cell once the key is done
    ASSERT_TRUE(list.saveButton()->isEnabled());

    editor = typeInto(list.grid(), list.rowOfKey(301), quantity, QStringLiteral("abc"));
    ASSERT_NE(editor, nullptr);
    op.clear();
    QTest::mouseClick(list.saveButton(), Qt::LeftButton);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("数量：") + msg(QStringLiteral("FormKit"), QStringLiteral("MSG07"))});
    EXPECT_DOUBLE_EQ(stored("Trans_QUANTITY", 302).toDouble(), 2) << "the save did not run";
    QApplication::setActiveWindow(&list);
    ASSERT_EQ(QApplication::focusWidget(), editor.data()) << "the refused cell keeps its editor";

    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("7.5"));
    QTest::mouseClick(list.saveButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(stored("Trans_QUANTITY", 301).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(stored("Trans_QUANTITY", 302).toDouble(), 5);
}

TEST_F(ActionEndsTyping, TheTreeGridsButtonTakesTheRowBeingTyped)
{
    test::OpenedForm<TypedRowsForm> form(*dm);
    form.resize(900, 600);
    form.show();
    const int quantity = form.gridModel()->columnOf(QStringLiteral("QTY"));
    QPointer<QLineEdit> editor = typeInto(form.grid(), 1, quantity, QStringLiteral("9"));
    ASSERT_NE(editor, nullptr);
    QToolButton* exportButton = nullptr;
    for (QToolButton* b : form.findChildren<QToolButton*>())
        if (b->text() == QStringLiteral("输出"))
            exportButton = b;
    ASSERT_NE(exportButton, nullptr);
    QTest::mouseClick(exportButton, Qt::LeftButton);
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_DOUBLE_EQ(form.data_.rows().value(1, QStringLiteral("QTY")).toDouble(), 9) << "exported with the typed quantity";
}

// A form's own buttons, connected to nothing but their action: one that takes the focus on a
// click, one that does not (as on a tool bar). Each action notes the quantity of row 2 then.
TEST_F(ActionEndsTyping, AFormsOwnButtonActsOnTheTypedValueOrNotAtAll)
{
    test::OpenedForm<TypedRowsForm> form(*dm);
    auto* takesFocus = new QPushButton(QStringLiteral("计算"), &form);
    auto* noFocus = new QToolButton(&form);
    noFocus->setText(QStringLiteral("汇总"));
    noFocus->setFocusPolicy(Qt::NoFocus);
    form.resize(900, 600);
    takesFocus->move(600, 5);
    noFocus->move(700, 5);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QList<double> seen;
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(takesFocus), static_cast<QAbstractButton*>(noFocus)})
        QObject::connect(b, &QAbstractButton::clicked, &form,
                         [&] { seen << form.data_.rows().value(1, QStringLiteral("QTY")).toDouble(); });
    const int quantity = form.gridModel()->columnOf(QStringLiteral("QTY"));

    struct Press {
        QAbstractButton* button;
        bool throughWindow;
    };
    double typed = 2;
    // A press that reaches a button straight (only a test sends one) finds the focus taken by
    // a button that takes it; the operator's press goes through the window.
    for (const Press& press : {Press{takesFocus, true}, Press{noFocus, true}, Press{noFocus, false}}) {
        SCOPED_TRACE(QString(press.button->text() + (press.throughWindow ? QStringLiteral(" by its window") : QStringLiteral(" straight"))).toStdString());
        auto click = [&] {
            if (press.throughWindow)
                QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, press.button->mapTo(&form, press.button->rect().center()));
            else
                QTest::mouseClick(press.button, Qt::LeftButton);
        };
        // A refused text: said once, the action does not run, the editor keeps it.
        QPointer<QLineEdit> editor = typeInto(form.grid(), 1, quantity, QStringLiteral("abc"));
        ASSERT_NE(editor, nullptr);
        seen.clear();
        op.clear();
        click();
        EXPECT_TRUE(seen.isEmpty()) << "the action ran over a refused text";
        EXPECT_EQ(op.texts().size(), 1) << op.texts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(editor) << "the refused cell keeps its editor";
        EXPECT_EQ(editor->text(), QStringLiteral("abc"));
        // Corrected, the same press acts on the value typed.
        typed += 1;
        QApplication::setActiveWindow(&form);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::number(typed));
        click();
        EXPECT_EQ(seen, QList<double>{typed});
    }
}

// A question asked as the typed cell is written, answered yes with the mouse, lets the click go
// on: the press writes nothing; the operator's release ends the typing, and while the question
// it raises is open (a real modal box, its 是 clicked through its own window, a press and a
// release of their own) that release waits, then clicks the button once with the value typed.
TEST_F(ActionEndsTyping, AQuestionAskedAsTheCellIsWrittenKeepsTheClick)
{
    test::OpenedForm<TypedRowsForm> form(*dm);
    auto* button = new QPushButton(QStringLiteral("计算"), &form);
    form.resize(900, 600);
    button->move(600, 5);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QList<double> seen;
    QObject::connect(button, &QAbstractButton::clicked, &form,
                     [&] { seen << form.data_.rows().value(1, QStringLiteral("QTY")).toDouble(); });
    const QPoint at = button->mapTo(&form, button->rect().center());
    int asked = 0;
    bool answeredWithTheMouse = false;
    QObject::connect(form.gridModel(), &ui::DataSetModel::rowEdited, &form, [&] {
        ++asked;
        QMessageBox box(QMessageBox::Question, QStringLiteral("Tarn"), QStringLiteral("继续？"), QMessageBox::Yes | QMessageBox::No, &form);
        QTimer::singleShot(0, &box, [&] {
            QApplication::setActiveWindow(&box);
            QAbstractButton* yes = box.button(QMessageBox::Yes);
            EXPECT_TRUE(button->isDown()) << "the action's button is held while the question is open";
            QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, yes->mapTo(&box, yes->rect().center()));
            answeredWithTheMouse = !box.isVisible();
        });
        box.exec();
        EXPECT_EQ(box.clickedButton(), box.button(QMessageBox::Yes));
    });
    QPointer<QLineEdit> editor = typeInto(form.grid(), 1, form.gridModel()->columnOf(QStringLiteral("QTY")), QStringLiteral("6"));
    ASSERT_NE(editor, nullptr);
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(asked, 0) << "the press writes nothing";
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(answeredWithTheMouse);
    EXPECT_EQ(seen, QList<double>{6}) << "the click ran once, with the typed value";
    EXPECT_FALSE(button->isDown());
}

// A plain dialog over a kit form ends its own typing with its own buttons, clicked as the
// operator clicks them (through its window): a refused cell stops its 保存 with its word and
// keeps the editor; 取消 drops the cell or field being typed (nothing written, nothing refused)
// and gives it back when its question is answered no. The opener's typing is none of its business.
TEST_F(ActionEndsTyping, APlainDialogOverAKitFormEndsItsOwnTyping)
{
    test::OpenedForm<TypedRowsForm> opener(*dm);
    PlainEntry* dialog = entryOver(opener);
    const QPointer<PlainEntry> alive(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const int quantity = dialog->model->columnOf(QStringLiteral("QTY"));

    QPointer<QLineEdit> editor = typeInto(dialog->grid, 0, quantity, QStringLiteral("abc"));
    ASSERT_NE(editor, nullptr);
    op.clear();
    dialog->click(dialog->save);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("数量：") + msg(QStringLiteral("FormKit"), QStringLiteral("MSG07"))});
    EXPECT_TRUE(dialog->saved.isEmpty()) << "保存 ran over a refused text";
    ASSERT_TRUE(editor) << "the refused cell keeps its editor";
    EXPECT_EQ(editor->text(), QStringLiteral("abc"));
    test::RetypeIn(editor, QStringLiteral("7"));
    dialog->click(dialog->save);
    EXPECT_EQ(dialog->saved, QStringList{QStringLiteral("7/a")}) << "saved with the typed quantity";

    // The inspector's field as well.
    auto* note = qobject_cast<QLineEdit*>(dialog->inspector->editor(QStringLiteral("NOTE")));
    ASSERT_NE(note, nullptr);
    note->setFocus();
    QTest::keyClick(note, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(note, QStringLiteral("b2"));
    dialog->click(dialog->save);
    EXPECT_EQ(dialog->saved.value(1), QStringLiteral("7/b2"));

    // 取消, answered no: asked, nothing refused or written, the text back where it was typed.
    for (const bool inGrid : {true, false}) {
        SCOPED_TRACE(inGrid ? "a cell" : "a field");
        QApplication::setActiveWindow(dialog);
        if (inGrid) {
            editor = typeInto(dialog->grid, 0, quantity, QStringLiteral("xyz"));
        } else {
            note->setFocus();
            QTest::keyClick(note, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(note, QStringLiteral("zz"));
            editor = note;
        }
        ASSERT_NE(editor, nullptr);
        op.clear();
        op.answerConfirm(false);
        dialog->click(dialog->cancel);
        EXPECT_EQ(op.texts(), QStringList{QStringLiteral("放弃吗？")}) << "asked, nothing refused";
        EXPECT_DOUBLE_EQ(dialog->rows.value(0, QStringLiteral("QTY")).toDouble(), 7);
        EXPECT_EQ(dialog->rows.value(0, QStringLiteral("NOTE")).toString(), QStringLiteral("b2"));
        QApplication::setActiveWindow(dialog);
        auto* back = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(back, nullptr) << "the text is back where it was typed";
        EXPECT_EQ(back->text(), inGrid ? QStringLiteral("xyz") : QStringLiteral("zz"));
    }

    // Escape and the close button go through the dialog's close rule: here, kept.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog->closesAsked, 1);
    EXPECT_TRUE(alive && dialog->isVisible()) << "Escape went past the close rule";

    // Answered yes, 取消 drops the field being typed with the rest and the dialog goes.
    op.clear();
    op.answerConfirm(true);
    dialog->click(dialog->cancel);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("放弃吗？")});
    EXPECT_TRUE(!alive || !dialog->isVisible());
    QTest::qWait(0);
    delete alive.data();
}

// 取消 pressed by its mnemonic (Alt+C) in a plain dialog drops the cell or field being typed as
// its click does: asked once, nothing written or refused; answered no, the text is back where it
// was typed; answered yes, the dialog goes with nothing of it written.
TEST_F(ActionEndsTyping, ACancelByItsMnemonicDropsTheTypingAsItsClickDoes)
{
    test::OpenedForm<TypedRowsForm> opener(*dm);
    PlainEntry* dialog = entryOver(opener);
    const QPointer<PlainEntry> alive(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const int quantity = dialog->model->columnOf(QStringLiteral("QTY"));
    auto* note = qobject_cast<QLineEdit*>(dialog->inspector->editor(QStringLiteral("NOTE")));
    ASSERT_NE(note, nullptr);
    const auto typeNote = [&] {
        test::RetypeIn(note, QStringLiteral("zz"));
        return QPointer<QLineEdit>(note);
    };
    for (const bool inGrid : {true, false}) {
        SCOPED_TRACE(inGrid ? "a cell" : "a field");
        QPointer<QLineEdit> editor = inGrid ? typeInto(dialog->grid, 0, quantity, QStringLiteral("abc")) : typeNote();
        ASSERT_NE(editor, nullptr);
        op.clear();
        op.answerConfirm(false);
        QTest::keyClick(editor, Qt::Key_C, Qt::AltModifier);
        EXPECT_EQ(op.texts(), QStringList{QStringLiteral("放弃吗？")}) << "asked once, nothing refused";
        EXPECT_DOUBLE_EQ(dialog->rows.value(0, QStringLiteral("QTY")).toDouble(), 1);
        EXPECT_EQ(dialog->rows.value(0, QStringLiteral("NOTE")).toString(), QStringLiteral("a"));
        QApplication::setActiveWindow(dialog);
        auto* back = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(back, nullptr) << "the text is back where it was typed";
        EXPECT_EQ(back->text(), inGrid ? QStringLiteral("abc") : QStringLiteral("zz"));
    }

    // Answered yes, the dialog goes and what was typed in its cell was never written.
    QPointer<QLineEdit> editor = typeInto(dialog->grid, 0, quantity, QStringLiteral("8"));
    ASSERT_NE(editor, nullptr);
    op.clear();
    op.answerConfirm(true);
    QTest::keyClick(editor, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("放弃吗？")});
    ASSERT_TRUE(alive);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_DOUBLE_EQ(dialog->rows.value(0, QStringLiteral("QTY")).toDouble(), 1) << "the typed cell was written";
    QTest::qWait(0);
    delete alive.data();
}

} // namespace
