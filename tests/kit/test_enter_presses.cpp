// Enter in a plain dialog over a kit form presses no button the dialog picked by itself (its
// first button, 删除 here, would otherwise be clicked by Enter in any field), and presses a
// default button the dialog set on purpose only through the typing's end, as its click does: a
// refused text stops it with its word. Enter in a grid's cell ends that cell alone.
#include "KitFixture.h"
#include "PlainEntry.h"
#include "TypeIntoCell.h"
#include "shared/FormKit.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace tarn;
using tarn::test::PlainEntry;

namespace {

// A kit window that opens the dialog.
class Opener : public ui::KitForm {
public:
    explicit Opener(TdmUpdata& dm) : ui::KitForm(FormContextOf(dm), nullptr) {}
};

class EnterPresses : public test::KitDocuments {
protected:
    // The dialog over a shown opener with 删除 and 提交 first among its buttons, as the entry
    // dialogs have them; each notes its press.
    PlainEntry* open(Opener& opener)
    {
        opener.resize(600, 400);
        opener.show();
        auto* dialog = new PlainEntry(opener);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        remove = new QPushButton(QStringLiteral("删除"), dialog);
        auto* submit = new QPushButton(QStringLiteral("提交"), dialog);
        for (QPushButton* b : {remove, submit}) {
            dialog->layout()->addWidget(b);
            QObject::connect(b, &QPushButton::clicked, dialog, [this, b] { pressed << b->text(); });
        }
        QWidget::setTabOrder(remove, dialog->inspector);
        dialog->show();
        QApplication::setActiveWindow(dialog);
        return dialog;
    }
    static QLineEdit* note(PlainEntry* dialog)
    {
        return qobject_cast<QLineEdit*>(dialog->inspector->editor(QStringLiteral("NOTE")));
    }
    static void typeNote(PlainEntry* dialog, const QString& text)
    {
        QApplication::setActiveWindow(dialog);
        note(dialog)->setFocus();
        QTest::keyClick(note(dialog), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(note(dialog), text);
    }
    QStringList pressed;
    QPushButton* remove = nullptr;
};

TEST_F(EnterPresses, EnterInAFieldPressesNoButtonTheDialogPickedItself)
{
    Opener opener(*dm);
    PlainEntry* dialog = open(opener);
    const QPointer<PlainEntry> alive(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        EXPECT_FALSE(b->isDefault()) << b->text().toStdString() << " became the default";

    // An inspector's field: written, nothing pressed.
    typeNote(dialog, QStringLiteral("b"));
    QTest::keyClick(note(dialog), Qt::Key_Return);
    EXPECT_TRUE(pressed.isEmpty()) << pressed.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialog->saved.isEmpty());
    EXPECT_EQ(dialog->rows.value(0, QStringLiteral("NOTE")).toString(), QStringLiteral("b"));

    // A grid's cell: written once the key is done, nothing pressed.
    QPointer<QLineEdit> editor = test::TypeIntoCell(dialog->grid, 0, dialog->model->columnOf(QStringLiteral("QTY")), QStringLiteral("4"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::processEvents();
    EXPECT_TRUE(pressed.isEmpty()) << pressed.join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(dialog->rows.value(0, QStringLiteral("QTY")).toDouble(), 4);

    // Pressed on a button with the focus, Enter presses nothing it was not made for either.
    remove->setFocus();
    QTest::keyClick(remove, Qt::Key_Return);
    EXPECT_TRUE(pressed.isEmpty()) << pressed.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(alive && dialog->isVisible());
    dialog->dropped = true;
    dialog->close();
    QTest::qWait(0);
}

TEST_F(EnterPresses, ADefaultButtonSetOnPurposeEndsTheTypingFirst)
{
    Opener opener(*dm);
    PlainEntry* dialog = open(opener);
    dialog->inspector->setRows({ui::InspectorRow::text(QStringLiteral("NOTE"), QStringLiteral("说明")),
                                ui::InspectorRow::number(QStringLiteral("QTY"), QStringLiteral("数量"))});
    dialog->inspector->bind(&dialog->rows, 0);
    dialog->save->setDefault(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const QString refused = QStringLiteral("数量：") + msg(QStringLiteral("FormKit"), QStringLiteral("MSG07"));

    // Enter in a grid's cell ends that cell only: refused, said once with its editor kept;
    // corrected, written; 保存 is pressed by neither.
    QPointer<QLineEdit> editor = test::TypeIntoCell(dialog->grid, 0, dialog->model->columnOf(QStringLiteral("QTY")), QStringLiteral("abc"));
    ASSERT_NE(editor, nullptr);
    op.clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(op.texts(), QStringList{refused});
    ASSERT_TRUE(editor) << "the refused cell keeps its editor";
    EXPECT_EQ(editor->text(), QStringLiteral("abc"));
    test::RetypeIn(editor, QStringLiteral("7"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(dialog->rows.value(0, QStringLiteral("QTY")).toDouble(), 7);
    EXPECT_TRUE(dialog->saved.isEmpty()) << dialog->saved.join(QLatin1Char('|')).toStdString();

    // Enter in an inspector's field presses 保存 through the typing's end: a refused text is
    // said once and stops it; a text taken is saved with the press.
    auto* quantity = qobject_cast<QLineEdit*>(dialog->inspector->editor(QStringLiteral("QTY")));
    ASSERT_NE(quantity, nullptr);
    quantity->setFocus();
    QTest::keyClick(quantity, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(quantity, QStringLiteral("x1"));
    op.clear();
    QTest::keyClick(quantity, Qt::Key_Return);
    EXPECT_EQ(op.texts(), QStringList{refused});
    EXPECT_TRUE(dialog->saved.isEmpty()) << "保存 ran past a refused text";
    typeNote(dialog, QStringLiteral("b2"));
    QTest::keyClick(note(dialog), Qt::Key_Return);
    EXPECT_EQ(dialog->saved, QStringList{QStringLiteral("7/b2")});
    EXPECT_TRUE(pressed.isEmpty()) << pressed.join(QLatin1Char('|')).toStdString();

    // On another button with the focus, Enter presses neither it nor the default.
    remove->setFocus();
    QTest::keyClick(remove, Qt::Key_Return);
    EXPECT_TRUE(pressed.isEmpty()) << pressed.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialog->saved, QStringList{QStringLiteral("7/b2")}) << "保存 pressed from another button";
    dialog->dropped = true;
    dialog->close();
    QTest::qWait(0);
}

} // namespace
