// A list's own dialogs (windows it opened over itself, kept on top) do not go unclosed with the
// list: closing the list closes each of them first by its own rule, so what was typed in one is
// asked about, kept or refused with a word; one that stays open keeps the list open.
#include "ExampleForms.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/RowInspector.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace tarn;

namespace {

class ListOwnedWindows : public test::KitDocuments {
protected:
    // The list, and a stock-in document opened over it as its dialog, with a name typed and
    // not yet left.
    QPointer<example::TfrmExampleInDoc> OpenTyped(example::TfrmExampleInDocList& list, ui::DocumentForm::CloseAction action)
    {
        list.show();
        QPointer<example::TfrmExampleInDoc> dialog = new example::TfrmExampleInDoc(*dm, list.context(), &list);
        dialog->setWindowFlag(Qt::Window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setCloseAction(action);
        dialog->show();
        EXPECT_TRUE(dialog->showFirst());
        EXPECT_TRUE(dialog->editDocument());
        auto* name = qobject_cast<QLineEdit*>(dialog->inspector()->editor(QStringLiteral("OPERATE_DOC_NAME")));
        EXPECT_NE(name, nullptr);
        if (name) {
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("NAME-X"));
        }
        return dialog;
    }
    // The documents stored with the typed name.
    int Renamed()
    {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_DOC_NAME = ?"),
                          {QStringLiteral("NAME-X")})
            .toInt();
    }
    static void Settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(ListOwnedWindows, ClosingTheListAsksAboutItsDialogsWorkFirst)
{
    TARN_REQUIRE_DB();
    auto list = std::make_unique<test::OpenedForm<example::TfrmExampleInDocList>>(*dm);
    QPointer<example::TfrmExampleInDoc> dialog = OpenTyped(*list, ui::DocumentForm::CloseAction::Ask);
    ASSERT_TRUE(dialog);

    // No: the dialog keeps its text, and the list stays open under it.
    op.answerConfirm(false);
    EXPECT_FALSE(list->close());
    Settle();
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("FormKit"), QStringLiteral("MSG01"))});
    EXPECT_TRUE(list->isVisible());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->hasUnsavedWork());
    EXPECT_EQ(Renamed(), 0);

    // Yes: saved, then both go.
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(list->close());
    Settle();
    EXPECT_FALSE(dialog);
    EXPECT_EQ(Renamed(), 1);
}

TEST_F(ListOwnedWindows, ADialogThatHoldsItsCloseKeepsTheListOpenWithItsWord)
{
    TARN_REQUIRE_DB();
    auto list = std::make_unique<test::OpenedForm<example::TfrmExampleInDocList>>(*dm);
    QPointer<example::TfrmExampleInDoc> dialog = OpenTyped(*list, ui::DocumentForm::CloseAction::Refuse);
    ASSERT_TRUE(dialog);
    dialog->setCloseRefusal(QStringLiteral("请先提交或取消。"));
    QString why;
    EXPECT_TRUE(dialog->holdsClose(&why));
    EXPECT_EQ(why, QStringLiteral("请先提交或取消。"));

    EXPECT_FALSE(list->close());
    Settle();
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("请先提交或取消。")});
    EXPECT_TRUE(list->isVisible());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());

    // The program ends (the operator agreed to drop the work): a held close still holds.
    op.clear();
    list->setDropWorkOnClose(true);
    EXPECT_FALSE(list->close());
    ASSERT_TRUE(dialog);

    // Once allowed, dropping lets both go, the typed name unwritten.
    dialog->allowClose();
    EXPECT_FALSE(dialog->holdsClose());
    EXPECT_TRUE(list->close());
    Settle();
    EXPECT_FALSE(dialog);
    EXPECT_EQ(Renamed(), 0);
}

TEST_F(ListOwnedWindows, ADialogThatSavesOnClosingKeepsWhatWasTyped)
{
    TARN_REQUIRE_DB();
    auto list = std::make_unique<test::OpenedForm<example::TfrmExampleInDocList>>(*dm);
    QPointer<example::TfrmExampleInDoc> dialog = OpenTyped(*list, ui::DocumentForm::CloseAction::Save);
    ASSERT_TRUE(dialog);
    // The list's question names the dialog with what happens to its work; a no keeps both.
    const QString question = msg(QStringLiteral("FormKit"), QStringLiteral("MSG18")) + QLatin1Char('\n') + dialog->windowTitle()
                             + QStringLiteral("：") + msg(QStringLiteral("FormKit"), QStringLiteral("MSG16")) + QStringLiteral("\n\n")
                             + msg(QStringLiteral("FormKit"), QStringLiteral("MSG19"));
    op.answerConfirm(false);
    EXPECT_FALSE(list->close());
    EXPECT_EQ(op.texts(), QStringList{question});
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Renamed(), 0);

    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(list->close());
    Settle();
    EXPECT_EQ(op.texts(), QStringList{question});
    EXPECT_FALSE(dialog);
    EXPECT_EQ(Renamed(), 1);
}

} // namespace
