// Closing a kit form ends the cell still being typed first, as its buttons do, on both
// databases: the window's close (its ✕) takes no focus, so the text would otherwise be dropped
// with the editor. A document form that asks asks about it, one that saves saves it, one that
// drops drops it with the rest; a list asks about it as a held value; a dialog closed by its
// list (another window active) is ended as well; a text the cell refuses keeps the window open
// with its word. A window of pages holds its close while a page does.
#include "ExampleForms.h"
#include "ExampleListOptions.h"
#include "KitFixture.h"
#include "TypeIntoCell.h"
#include "OpenedForm.h"
#include "platform/ui/DataSetModel.h"
#include "shared/FormKit.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PageHolder.h"
#include "platform/ui/PagedQueryModel.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace tarn;

namespace {

class CloseEndsTyping : public test::KitDocuments {
protected:
    // The cell made current, its editor opened with F2 and the text typed over its value, the
    // editor left open; the editor, null when none opened.
    static QPointer<QLineEdit> TypeInto(ui::GridView* grid, int sourceRow, int column, const QString& text)
    {
        return test::TypeIntoCell(grid, sourceRow, column, text);
    }
    // The first document shown for editing, its first line's quantity typed and not left (the
    // lines held to their columns' kinds, as a business form holds them: a number).
    QPointer<QLineEdit> TypeQuantity(example::TfrmExampleInDoc& form, const QString& text)
    {
        form.linesModel()->limitTo(c().columnFacts(), QStringLiteral("inv_material_transactions_Detail"));
        EXPECT_TRUE(form.showFirst());
        EXPECT_TRUE(form.editDocument());
        return TypeInto(form.linesGrid(), 0, form.linesModel()->columnOf(QStringLiteral("Trans_QUANTITY")), text);
    }
    double StoredQuantity(int line)
    {
        return c().scalar(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE id = ?"), {line})
            .toDouble();
    }
    static void Settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Each close rule with a quantity typed over the first line's 1 and the window closed.
TEST_F(CloseEndsTyping, TheDocumentFormsCloseTakesTheCellBeingTyped)
{
    TARN_REQUIRE_DB();
    using Action = ui::DocumentForm::CloseAction;
    const QString question = msg(QStringLiteral("FormKit"), QStringLiteral("MSG01"));
    const struct {
        const char* name;
        Action action;
        int answer;           // -1: nothing asked
        bool closes;
        double stored;
    } cases[] = {
        {"ask, yes", Action::Ask, 1, true, 50},
        {"ask, no", Action::Ask, 0, false, 1},
        {"save", Action::Save, -1, true, 50},
        {"drop", Action::Drop, -1, true, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Trans_QUANTITY = 1 WHERE id = 101"));
        test::OpenedForm<example::TfrmExampleInDoc> form(*dm);
        form.setCloseAction(k.action);
        form.resize(900, 600);
        form.show();
        QPointer<QLineEdit> editor = TypeQuantity(form, QStringLiteral("50"));
        ASSERT_TRUE(editor);
        op.clear();
        if (k.answer >= 0)
            op.answerConfirm(k.answer == 1);
        EXPECT_EQ(form.close(), k.closes);
        EXPECT_EQ(op.texts(), k.answer >= 0 ? QStringList{question} : QStringList{});
        EXPECT_DOUBLE_EQ(StoredQuantity(101), k.stored);
        if (!k.closes) {
            EXPECT_TRUE(form.isEditing());
            EXPECT_DOUBLE_EQ(form.data().lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 50)
                << "the typed value kept on the form";
            form.cancelEdit();
        }
    }
}

// A document whose changes only its submission keeps asks, as it closes, whether to drop them,
// the cell still open as it was typed: no keeps the window with the text in its editor, yes drops
// it with the rest (nothing written, nothing refused: a text the cell would refuse too).
TEST_F(CloseEndsTyping, ADocumentKeptOnlyBySubmittingAsksWhetherToDropWhatWasTyped)
{
    TARN_REQUIRE_DB();
    const QStringList question{msg(QStringLiteral("FormKit"), QStringLiteral("MSG_CloseDropsChanges"))};
    for (const char* typed : {"50", "abc"}) {
        SCOPED_TRACE(typed);
        test::OpenedForm<example::TfrmExampleInDoc> form(*dm);
        form.setCloseAction(ui::DocumentForm::CloseAction::AskDrop);
        form.resize(900, 600);
        form.show();
        QPointer<QLineEdit> editor = TypeQuantity(form, QString::fromLatin1(typed));
        ASSERT_TRUE(editor);
        EXPECT_TRUE(form.asksOnClose()) << "the tab's close asks nothing before the form's question";
        EXPECT_TRUE(form.keptOnClose().isEmpty());
        op.clear();
        op.answerConfirm(false);
        EXPECT_FALSE(form.close());
        EXPECT_EQ(op.texts(), question);
        ASSERT_TRUE(editor) << "the cell keeps its editor";
        EXPECT_EQ(editor->text(), QString::fromLatin1(typed));
        EXPECT_TRUE(form.isEditing());
        op.clear();
        op.answerConfirm(true);
        EXPECT_TRUE(form.close());
        EXPECT_EQ(op.texts(), question);
        EXPECT_DOUBLE_EQ(StoredQuantity(101), 1);
    }
}

// Leaving such a document for another asks the same of its changes: no keeps them, yes drops them
// (nothing saved on the way, which its save would refuse).
TEST_F(CloseEndsTyping, LeavingADocumentKeptOnlyBySubmittingAsksWhetherToDropItsChanges)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDoc> form(*dm);
    form.setCloseAction(ui::DocumentForm::CloseAction::AskDrop);
    ASSERT_TRUE(form.showFirst());
    ASSERT_TRUE(form.editDocument());
    form.data().lines().setValue(0, QStringLiteral("Trans_QUANTITY"), 50);
    const QStringList question{msg(QStringLiteral("FormKit"), QStringLiteral("MSG_LeaveDropsChanges"))};
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(form.leaveDocument());
    EXPECT_EQ(op.texts(), question);
    EXPECT_TRUE(form.isEditing());
    EXPECT_DOUBLE_EQ(form.data().lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 50);
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(form.leaveDocument());
    EXPECT_EQ(op.texts(), question);
    EXPECT_FALSE(form.isEditing());
    EXPECT_DOUBLE_EQ(form.data().lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 1);
    EXPECT_DOUBLE_EQ(StoredQuantity(101), 1);
}

TEST_F(CloseEndsTyping, ARefusedTextKeepsTheDocumentOpenWithItsWordAndEditor)
{
    TARN_REQUIRE_DB();
    for (const auto action : {ui::DocumentForm::CloseAction::Ask, ui::DocumentForm::CloseAction::Save}) {
        test::OpenedForm<example::TfrmExampleInDoc> form(*dm);
        form.setCloseAction(action);
        form.resize(900, 600);
        form.show();
        QPointer<QLineEdit> editor = TypeQuantity(form, QStringLiteral("abc"));
        ASSERT_TRUE(editor);
        op.clear();
        op.answerConfirm(true);
        EXPECT_FALSE(form.close());
        ASSERT_EQ(op.texts().size(), 1) << op.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(op.texts().first().contains(msg(QStringLiteral("FormKit"), QStringLiteral("MSG07"))))
            << op.texts().first().toStdString();
        EXPECT_TRUE(form.isVisible());
        ASSERT_TRUE(editor) << "the refused cell keeps its editor";
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->text(), QStringLiteral("abc"));
        EXPECT_DOUBLE_EQ(StoredQuantity(101), 1);
        form.cancelEdit();
    }
}

// A close that drops (the function's rule, or the quit the operator agreed would lose the work)
// drops the cell still being typed with the rest: nothing is written, and a text the cell would
// refuse is refused by nobody - the form closes without a word, as the quit's question said.
TEST_F(CloseEndsTyping, ACloseThatDropsDropsTheCellBeingTypedRefusingNothing)
{
    TARN_REQUIRE_DB();
    for (const bool quit : {false, true}) {
        for (const QString& typed : {QStringLiteral("50"), QStringLiteral("abc")}) {
            SCOPED_TRACE((quit ? "the quit, " : "the function's drop, ") + typed.toStdString());
            test::OpenedForm<example::TfrmExampleInDoc> form(*dm);
            if (quit)
                form.setDropWorkOnClose(true);
            else
                form.setCloseAction(ui::DocumentForm::CloseAction::Drop);
            form.resize(900, 600);
            form.show();
            ASSERT_TRUE(TypeQuantity(form, typed));
            op.clear();
            EXPECT_TRUE(form.close());
            EXPECT_EQ(op.texts(), QStringList{});
            EXPECT_DOUBLE_EQ(StoredQuantity(101), 1);
        }
    }
}

// A list names what its close does with the cell being typed before anything is asked: a column
// held for 保存 is the list's own question (the tab asks nothing before it), a column written at
// once is saved by the close (named so). The quit, agreed, drops a held column's text refusing
// nothing, and writes the column written at once, as its question said.
TEST_F(CloseEndsTyping, AListNamesTheCellBeingTypedAsItsCloseTreatsIt)
{
    TARN_REQUIRE_DB();
    const QString saved = msg(QStringLiteral("FormKit"), QStringLiteral("MSG16"));
    const auto location = [this] {
        return c().scalar(QStringLiteral("SELECT WAREHOUSE_AREA_LOCATION_CODE FROM inv_material_transactions_Detail WHERE id = 302"))
            .toString();
    };
    const QString before = location();
    const struct {
        const char* field;
        bool asks;             // the list's own question comes (asksOnClose)
        bool named;            // named as saved (keptOnClose)
        QString locationAfter; // after the quit's close
    } cases[] = {
        {"Trans_QUANTITY", true, false, before},
        {"WAREHOUSE_AREA_LOCATION_CODE", false, true, QStringLiteral("abc")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.field);
        test::OpenedForm<example::TfrmExampleLotTicks> list(*dm);
        list.resize(900, 600);
        list.show();
        const int column = list.listRows()->columnOf(QString::fromLatin1(k.field));
        ASSERT_TRUE(TypeInto(list.grid(), list.rowOfKey(302), column, QStringLiteral("abc")));
        EXPECT_TRUE(list.hasUnsavedWork());
        EXPECT_EQ(list.asksOnClose(), k.asks);
        EXPECT_EQ(list.keptOnClose(), k.named ? saved : QString());

        list.setDropWorkOnClose(true);
        op.clear();
        EXPECT_TRUE(list.close());
        EXPECT_EQ(op.texts(), QStringList{});
        EXPECT_EQ(location(), k.locationAfter);
        EXPECT_DOUBLE_EQ(StoredQuantity(302), 2);
    }
}

TEST_F(CloseEndsTyping, TheListsCloseAsksAboutTheCellBeingTyped)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleLotTicks> list(*dm);
    list.resize(900, 600);
    list.show();
    const int quantity = list.listRows()->columnOf(QStringLiteral("Trans_QUANTITY"));
    QPointer<QLineEdit> editor = TypeInto(list.grid(), list.rowOfKey(302), quantity, QStringLiteral("abc"));
    ASSERT_TRUE(editor);
    op.answerConfirm(true);
    EXPECT_FALSE(list.close());
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("数量：") + msg(QStringLiteral("FormKit"), QStringLiteral("MSG07"))});
    ASSERT_TRUE(editor);
    EXPECT_TRUE(list.isVisible());

    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("5"));
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(list.close());
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("FormKit"), QStringLiteral("MSG01"))});
    EXPECT_DOUBLE_EQ(StoredQuantity(302), 5);
}

// The list closes its dialog while the list's window is the active one: the dialog's cell,
// still open in a window that is not active, is written and asked about all the same.
TEST_F(CloseEndsTyping, ADialogClosedByItsListTakesItsCellBeingTyped)
{
    TARN_REQUIRE_DB();
    auto list = std::make_unique<test::OpenedForm<example::TfrmExampleInDocList>>(*dm);
    list->show();
    QPointer<example::TfrmExampleInDoc> dialog = new example::TfrmExampleInDoc(*dm, list->context(), list.get());
    dialog->setWindowFlag(Qt::Window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(900, 600);
    dialog->show();
    ASSERT_TRUE(TypeQuantity(*dialog, QStringLiteral("50")));
    QApplication::setActiveWindow(list.get());
    list->setFocus();

    op.answerConfirm(true);
    EXPECT_TRUE(list->close());
    Settle();
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("FormKit"), QStringLiteral("MSG01"))});
    EXPECT_FALSE(dialog);
    EXPECT_DOUBLE_EQ(StoredQuantity(101), 50);
}

// A page that must be ended in the window holds the window's close, with its reason, and is
// shown; the main window asks this before its question when the program ends.
TEST_F(CloseEndsTyping, AWindowOfPagesHoldsItsCloseWhileAPageDoes)
{
    TARN_REQUIRE_DB();
    ui::PageHolder holder = test::BuiltInOpening(*dm, [this] { return ui::PageHolder(FormContextOf(*dm)); });
    auto* list = new example::TfrmExampleInDocList(*dm, holder.context());
    auto* document = new example::TfrmExampleInDoc(*dm, holder.context());
    document->setCloseAction(ui::DocumentForm::CloseAction::Refuse);
    document->setCloseRefusal(QStringLiteral("请先提交或取消入库单！"));
    holder.addPage(list, QStringLiteral("入库单查询"));
    holder.addPage(document, QStringLiteral("入库单"));
    holder.show();
    ASSERT_TRUE(document->showFirst());

    QString why;
    EXPECT_TRUE(holder.holdsClose(&why));
    EXPECT_EQ(why, QStringLiteral("请先提交或取消入库单！"));
    EXPECT_EQ(holder.currentPage(), document);
    holder.setDropWorkOnClose(true);
    EXPECT_FALSE(holder.close()) << "as its close says";

    document->allowClose();
    holder.showPage(list);
    why.clear();
    EXPECT_FALSE(holder.holdsClose(&why));
    EXPECT_TRUE(why.isEmpty());
    EXPECT_EQ(holder.currentPage(), list);
    EXPECT_TRUE(holder.close());
}

} // namespace
