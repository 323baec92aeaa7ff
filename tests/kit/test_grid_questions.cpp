// A question asked while a grid writes a cell never brings the grid down. The question is a
// real modal message box, answered as the operator does, so that its event loop runs inside the
// write and the focus leaves the cell's editor and comes back, as on a desktop; its handler
// then reads the rows again and puts the cursor back on the row, as an entry form does after a
// rule of its function. Asked from the choice of a lookup cell (the commit of its editor), from
// a refused value and from an edited row, on Tab, Enter, Shift+Tab and a click on another cell.
// And an editor left as it was opened writes nothing.
#include "KitFixture.h"
#include "DialogAnswers.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DialogOperator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tarn;

namespace {

void GridQuestionKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    ASSERT_NE(widget, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// Letters and digits, one key each, into the widget with the focus (Ctrl+A first).
void GridQuestionType(const QString& text)
{
    GridQuestionKey(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const int key = c >= u'a' && c <= u'z' ? Qt::Key_A + (c - u'a') : c >= u'A' && c <= u'Z' ? Qt::Key_A + (c - u'A') : Qt::Key_0 + (c - u'0');
        GridQuestionKey(QApplication::focusWidget(), key, Qt::NoModifier, QString(ch));
    }
}

class GridQuestions : public test::KitEditing {
protected:
    enum Column { Item, Qty, Loc, Note };
    enum class Asker { Commit, Refusal, Edited };

    void SetUp() override
    {
        KitEditing::SetUp();
        if (IsSkipped())
            return;
        test::AnswerDialogsWithTheirFirstButton(questions);
        rows.setColumns({QStringLiteral("ITEM"), QStringLiteral("QTY"), QStringLiteral("LOC"), QStringLiteral("NOTE")});
        for (int r = 0; r < 2; ++r)
            rows.setValue(rows.appendRow(), QStringLiteral("QTY"), 120.0);
        model.setColumns({ui::GridColumn::text(QStringLiteral("ITEM"), QStringLiteral("物料"), true),
                          ui::GridColumn::number(QStringLiteral("QTY"), QStringLiteral("数量"), true),
                          ui::GridColumn::text(QStringLiteral("LOC"), QStringLiteral("库位"), true),
                          ui::GridColumn::text(QStringLiteral("NOTE"), QStringLiteral("备注"), true)});
        model.setDataSet(&rows);
        auto* layout = new QVBoxLayout(&window);
        grid = new ui::GridView;
        layout->addWidget(grid);
        grid->setSourceModel(&model);
        grid->setMessenger({&dialogs, {}});
        auto locations = std::make_shared<ui::LookupSource>(QStringList{QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NAME")});
        locations->setRows({{1, QStringLiteral("L1"), QStringLiteral("一号库位"), {1, QStringLiteral("L1"), QStringLiteral("一号库位")}},
                            {2, QStringLiteral("L2"), QStringLiteral("二号库位"), {2, QStringLiteral("L2"), QStringLiteral("二号库位")}}});
        picker = new ui::LookupDelegate(locations, ui::LookupDelegate::Store::Code, grid);
        grid->setItemDelegateForColumn(Loc, picker);
        window.resize(640, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        ui::DialogOperator::SetDialogHook({});
        KitEditing::TearDown();
    }
    // The handler of the case: a question, then (when it reads) the rows shown again and the
    // cursor back on the row, in the cell written.
    void ask(int column)
    {
        dialogs.confirm(QStringLiteral("继续吗？"));
        // The editor whose text is being written outlives the question.
        if (!typing)
            ++editorsGone;
        if (!reads)
            return;
        model.reload();
        grid->setCurrentSourceRow(0, column);
    }
    void connectAsker(Asker asker)
    {
        QObject::disconnect(handler);
        switch (asker) {
        case Asker::Commit:
            handler = QObject::connect(picker, &ui::LookupDelegate::rowChosen, grid, [this] { ask(Loc); });
            break;
        case Asker::Refusal:
            handler = QObject::connect(&model, &ui::DataSetModel::valueRefused, grid, [this] { ask(Qty); });
            break;
        case Asker::Edited:
            handler = QObject::connect(&model, &ui::DataSetModel::rowEdited, grid, [this] { ask(Qty); });
            break;
        }
    }
    // The cell's editor opened (F2) and the text typed over its value.
    QPointer<QWidget> typeInto(int column, const QString& text)
    {
        grid->setFocus();
        grid->setCurrentSourceRow(0, column);
        GridQuestionKey(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        if (editor && editor != grid)
            GridQuestionType(text);
        typing = editor == grid ? nullptr : grid->indexWidget(grid->currentIndex());
        return typing;
    }
    void click(int column)
    {
        const QRect cell = grid->visualRect(grid->model()->index(0, column));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(cell.center()), QPointF(grid->viewport()->mapToGlobal(cell.center())), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &event);
        }
    }
    // The events of the moment done, the window active again as the desktop makes it.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    int openEditors() const
    {
        int open = 0;
        for (QWidget* w : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            open += w->isVisible() ? 1 : 0;
        return open;
    }

    db::DataSet rows;
    ui::DataSetModel model;
    QWidget window;
    ui::GridView* grid = nullptr;
    ui::LookupDelegate* picker = nullptr;
    ui::DialogOperator dialogs{&window};
    QMetaObject::Connection handler;
    QPointer<QWidget> typing;   // the editor of the cell written
    int editorsGone = 0;
    bool reads = false;
    int questions = 0;
};

TEST_F(GridQuestions, AQuestionWhileACellIsWrittenNeverBringsTheGridDown)
{
    const struct {
        const char* name;
        Asker asker;
        int column;
        const char* typed;
    } askers[] = {
        {"a lookup cell's choice", Asker::Commit, Loc, "L2"},
        {"a refused value", Asker::Refusal, Qty, "abc"},
        {"an edited row", Asker::Edited, Qty, "50"},
    };
    enum class Leave { Tab, Enter, ShiftTab, Click };
    const struct {
        const char* name;
        Leave leave;
    } leaves[] = {{"Tab", Leave::Tab}, {"Enter", Leave::Enter}, {"Shift+Tab", Leave::ShiftTab}, {"a click", Leave::Click}};
    for (const bool readsRows : {false, true})
        for (const auto& a : askers)
            for (const auto& l : leaves) {
                SCOPED_TRACE(std::string(a.name) + ", " + l.name + (readsRows ? ", rows read again" : ""));
                reads = readsRows;
                connectAsker(a.asker);
                rows.setValue(0, QStringLiteral("QTY"), 120.0);
                rows.setValue(0, QStringLiteral("LOC"), QVariant());
                model.reload();
                questions = 0;
                editorsGone = 0;
                QPointer<QWidget> editor = typeInto(a.column, QString::fromLatin1(a.typed));
                ASSERT_NE(editor, nullptr);
                switch (l.leave) {
                case Leave::Tab: GridQuestionKey(QApplication::focusWidget(), Qt::Key_Tab); break;
                case Leave::Enter: GridQuestionKey(QApplication::focusWidget(), Qt::Key_Return); break;
                case Leave::ShiftTab: GridQuestionKey(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier); break;
                case Leave::Click: click(Note); break;
                }
                settle();
                EXPECT_GE(questions, 1) << "the handler asked";
                EXPECT_EQ(editorsGone, 0) << "the editor being written was deleted under the question";
                switch (a.asker) {
                case Asker::Commit:
                    EXPECT_EQ(rows.value(0, QStringLiteral("LOC")).toString(), QStringLiteral("L2"));
                    break;
                case Asker::Refusal:
                    EXPECT_EQ(rows.value(0, QStringLiteral("QTY")).toDouble(), 120);
                    break;
                case Asker::Edited:
                    EXPECT_EQ(rows.value(0, QStringLiteral("QTY")).toDouble(), 50);
                    break;
                }
                EXPECT_LE(openEditors(), 1) << "no editor is left behind";
                // The grid still works: whatever editor is open goes unwritten, and another cell takes a text.
                if (QWidget* focus = QApplication::focusWidget(); focus && focus != grid)
                    GridQuestionKey(focus, Qt::Key_Escape);
                settle();
                QObject::disconnect(handler);
                QPointer<QWidget> note = typeInto(Note, QStringLiteral("ok"));
                ASSERT_NE(note, nullptr);
                GridQuestionKey(QApplication::focusWidget(), Qt::Key_Return);
                settle();
                EXPECT_EQ(rows.value(0, QStringLiteral("NOTE")).toString(), QStringLiteral("ok"));
                rows.setValue(0, QStringLiteral("NOTE"), QVariant());
                if (QWidget* focus = QApplication::focusWidget(); focus && focus != grid)
                    GridQuestionKey(focus, Qt::Key_Escape);
                settle();
            }
}

} // namespace

namespace {

// A cell whose stored value its column would refuse (a text longer than the column, which its
// editor cuts; a number column holding a text) is left by Tab untouched: nothing is said and
// nothing written, the cursor moves on. Typed over, the value is read as ever.
TEST_F(GridQuestions, AnEditorLeftAsItWasOpenedWritesNothing)
{
    ui::GridColumn note = ui::GridColumn::text(QStringLiteral("NOTE"), QStringLiteral("备注"), true);
    note.maxLength = 3;
    model.setColumns({ui::GridColumn::text(QStringLiteral("ITEM"), QStringLiteral("物料"), true),
                      ui::GridColumn::number(QStringLiteral("QTY"), QStringLiteral("数量"), true),
                      ui::GridColumn::text(QStringLiteral("LOC"), QStringLiteral("库位"), true), note});
    const struct {
        const char* name;
        int column;
        const char* field;
        const char* stored;
    } cells[] = {{"a text longer than its column", Note, "NOTE", "toolong"}, {"a number column holding a text", Qty, "QTY", "abc"}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.name);
        rows.setValue(0, QString::fromLatin1(cell.field), QString::fromLatin1(cell.stored));
        model.reload();
        questions = 0;
        grid->setFocus();
        grid->setCurrentSourceRow(0, cell.column);
        GridQuestionKey(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid);
        GridQuestionKey(editor, Qt::Key_Tab);
        settle();
        EXPECT_EQ(questions, 0) << "nothing said";
        EXPECT_EQ(rows.value(0, QString::fromLatin1(cell.field)).toString(), QString::fromLatin1(cell.stored)) << "nothing written";
        EXPECT_NE(grid->currentIndex().column(), cell.column) << "the cursor moved on";
        if (QWidget* open = QApplication::focusWidget(); open && open != grid)
            GridQuestionKey(open, Qt::Key_Escape);
        settle();
    }
    // Typed over, the cell reads what is typed.
    QPointer<QWidget> editor = typeInto(Qty, QStringLiteral("7"));
    ASSERT_NE(editor, nullptr);
    GridQuestionKey(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(rows.value(0, QStringLiteral("QTY")).toDouble(), 7);
}

} // namespace

namespace {

// The rows read again while the question is still open, the deletion of the editor the view
// lets go delivered there and then (as a nested loop that deletes what it may): the editor being
// written outlives the question, and is deleted once the write is done, whatever the loop
// levels; nothing is left behind and the grid goes on.
TEST_F(GridQuestions, AnEditorLetGoInsideTheQuestionIsDeletedOnceWritten)
{
    test::AnswerDialogsWithTheirFirstButton(questions, [this] {
        model.reload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    reads = false;
    for (const Asker asker : {Asker::Edited, Asker::Refusal}) {
        SCOPED_TRACE(asker == Asker::Edited ? "an edited row" : "a refused value");
        connectAsker(asker);
        rows.setValue(0, QStringLiteral("QTY"), 120.0);
        model.reload();
        questions = 0;
        editorsGone = 0;
        QPointer<QWidget> editor = typeInto(Qty, asker == Asker::Edited ? QStringLiteral("50") : QStringLiteral("abc"));
        ASSERT_NE(editor, nullptr);
        GridQuestionKey(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_GE(questions, 1);
        EXPECT_EQ(editorsGone, 0) << "the editor being written was deleted under the question";
        EXPECT_FALSE(editor.isNull()) << "held while it was written";
        settle();
        EXPECT_TRUE(editor.isNull()) << "deleted once written";
        EXPECT_EQ(rows.value(0, QStringLiteral("QTY")).toDouble(), asker == Asker::Edited ? 50 : 120);
        EXPECT_LE(openEditors(), 1);
        if (QWidget* focus = QApplication::focusWidget(); focus && focus != grid)
            GridQuestionKey(focus, Qt::Key_Escape);
        settle();
        QObject::disconnect(handler);
        // The grid still takes a text.
        ASSERT_NE(typeInto(Note, QStringLiteral("ok")), nullptr);
        GridQuestionKey(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        EXPECT_EQ(rows.value(0, QStringLiteral("NOTE")).toString(), QStringLiteral("ok"));
        rows.setValue(0, QStringLiteral("NOTE"), QVariant());
    }
}

} // namespace
