// The close rule every kit form inherits, on a plain kit form that writes no close code of its
// own: a grid of rows with its navigator, typed into with real keys and closed as its window's
// close button closes it. What was typed is saved by the close and the questions before it say
// so; a row the save would refuse holds the close before anything is asked, its text kept; a form
// with nothing typed closes without a word. A grid whose rows its form writes as each is edited
// (no navigator) names a typed cell as saved too. And a rule of leaving a cell that throws leaves the
// grid's passing state behind it: the cell is corrected and written afterwards, its editor closed.
#include "ScriptedOperator.h"
#include "TypeIntoCell.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/RowNavigator.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tarn;

namespace {

const QString Blank = QStringLiteral("编码不能为空");

// Parts kept in memory as a master-data object keeps its rows: a part without a code is refused,
// by the check the close asks first and by the save, which says it.
class Parts final : public ui::DataSetRows {
public:
    explicit Parts(Operator& op) : op_(op)
    {
        parts.setColumns({QStringLiteral("CODE"), QStringLiteral("NAME")});
        for (const char* code : {"P1", "P2", "P3"})
            parts.setValue(parts.appendRow(), 0, QString::fromLatin1(code));
        parts.mergeChangeLog();
        setDataSet(&parts);
        onCheck = [this](int row) { return parts.value(row, 0).toString().trimmed().isEmpty() ? Blank : QString(); };
    }
    int insertRow() override { return parts.appendRow(); }
    bool postRow(int row) override
    {
        if (const QString refusal = postRefusal(row); !refusal.isEmpty()) {
            op_.showMessage(refusal);
            return false;
        }
        posted << parts.value(row, 0).toString();
        parts.mergeChangeLog();
        return true;
    }

    db::DataSet parts;
    QStringList posted;

private:
    Operator& op_;
};

// A kit form with rows to edit and no close code: the base's rule is all it has.
class PartsForm : public ui::KitForm {
public:
    PartsForm(test::ScriptedOperator& op, Parts& rows) : ui::KitForm(Context(op), nullptr)
    {
        model = new ui::DataSetModel(this);
        model->setDataSet(&rows.parts);
        model->setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编码"), true),
                           ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称"), true)});
        const ui::RowEditor editor = ui::NewRowEditor(this, "GridParts", model, rows, "NavParts");
        editor.addTo(new QVBoxLayout(this), ui::NavigatorAt::Above);
        grid = editor.grid;
        editor.navigator->Reload(0);
        resize(500, 300);
    }
    static ui::FormContext Context(test::ScriptedOperator& op)
    {
        ui::FormContext ctx;
        ctx.op = &op;
        ctx.rights.canEdit = true;
        return ctx;
    }
    ui::DataSetModel* model = nullptr;
    ui::GridView* grid = nullptr;
};

class CloseRule : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new PartsForm(op, rows);
        form->show();
        QApplication::setActiveWindow(form);
    }
    void TearDown() override { delete form.data(); }
    QString code(int row) const { return rows.parts.value(row, 0).toString(); }

    test::ScriptedOperator op;
    Parts rows{op};
    QPointer<PartsForm> form;
};

TEST_F(CloseRule, WhatWasTypedIsSavedByTheCloseAndTheQuestionsSaySo)
{
    // Nothing typed: nothing to name, and the form goes without a word.
    EXPECT_FALSE(form->hasUnsavedWork());
    EXPECT_TRUE(form->keptOnClose().isEmpty());
    {
        Parts quiet(op);
        auto* other = new PartsForm(op, quiet);
        other->show();
        EXPECT_TRUE(other->close());
        delete other;
        EXPECT_TRUE(quiet.posted.isEmpty());
    }

    // The cell still being typed when the window's close is clicked.
    ASSERT_NE(test::TypeIntoCell(form->grid, 1, 0, QStringLiteral("P9")), nullptr);
    EXPECT_TRUE(form->hasUnsavedWork());
    EXPECT_EQ(form->keptOnClose(), QStringLiteral("已输入的内容将保存。")) << "the questions before the close name the save";
    EXPECT_FALSE(form->asksOnClose()) << "the close asks nothing of its own";
    QString why;
    EXPECT_FALSE(form->holdsClose(&why)) << why.toStdString();

    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible()) << "the form went";
    EXPECT_EQ(rows.posted, QStringList{QStringLiteral("P9")});
    EXPECT_EQ(code(1), QStringLiteral("P9"));
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(u'|').toStdString();
}

TEST_F(CloseRule, ARowTheSaveWouldRefuseHoldsTheCloseBeforeAnythingAndKeepsItsText)
{
    // The code of a part typed away, its cell still open.
    QPointer<QLineEdit> editor = test::TypeIntoCell(form->grid, 2, 0, QString());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Delete);
    ASSERT_TRUE(editor->text().isEmpty());

    // Asked before any question (the tab's, the quit's): the refusal, nothing written or closed.
    QString why;
    EXPECT_TRUE(form->holdsClose(&why));
    EXPECT_EQ(why, Blank);
    EXPECT_TRUE(rows.posted.isEmpty());
    EXPECT_TRUE(code(2).isEmpty()) << "what was typed went into its row";

    // The window's own close says it too and stays open with the row as typed.
    op.clear();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(op.texts(), QStringList{Blank});
    EXPECT_TRUE(code(2).isEmpty());
    EXPECT_TRUE(form->hasUnsavedWork());

    // Corrected, the close saves it.
    ASSERT_NE(test::TypeIntoCell(form->grid, 2, 0, QStringLiteral("P4")), nullptr);
    EXPECT_FALSE(form->holdsClose());
    EXPECT_TRUE(form->close());
    EXPECT_EQ(rows.posted, QStringList{QStringLiteral("P4")});
}

// A rule of leaving the cell fails on the database while an action ends the typing: said, the
// editor kept with its text; the operator corrects it and the next action writes it and closes
// the editor (the pass of the failed write did not stay behind).
TEST_F(CloseRule, ARuleOfLeavingThatThrowsLeavesNoPassBehind)
{
    int failures = 1;
    QObject::connect(form->grid, &ui::GridView::typingEnded, form, [&failures](const QModelIndex&) {
        if (failures-- > 0)
            throw db::DbError(QStringLiteral("连接中断"));
    });
    QPointer<QLineEdit> editor = test::TypeIntoCell(form->grid, 0, 1, QStringLiteral("one"));
    ASSERT_NE(editor, nullptr);

    op.clear();
    EXPECT_FALSE(form->endTyping());
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("连接中断")});
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(editor->isVisible()) << "the editor is kept for the operator";
    EXPECT_EQ(editor->text(), QStringLiteral("one"));

    test::RetypeIn(editor, QStringLiteral("two"));
    EXPECT_TRUE(form->endTyping());
    EXPECT_EQ(rows.parts.value(0, 1).toString(), QStringLiteral("two")) << "the correction is written";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull() || !editor->isVisible()) << "and its editor closes";

    // The close that follows saves the row.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(rows.posted, QStringList{QStringLiteral("P1")});
}

// A form with no navigator whose rows are written as each is edited (rowEdited): what is typed
// there is saved by the close, and the questions say so once its model says it writes at once.
class NotesForm : public ui::KitForm {
public:
    NotesForm(test::ScriptedOperator& op, bool writesAtOnce) : ui::KitForm(PartsForm::Context(op), nullptr)
    {
        notes.setColumns({QStringLiteral("NOTE")});
        notes.setValue(notes.appendRow(), 0, QStringLiteral("old"));
        notes.mergeChangeLog();
        auto* model = new ui::DataSetModel(this);
        model->setDataSet(&notes);
        model->setColumns({ui::GridColumn::text(QStringLiteral("NOTE"), QStringLiteral("说明"), true)});
        model->setWritesAtOnce(writesAtOnce);
        QObject::connect(model, &ui::DataSetModel::rowEdited, this, [this](int row) { written << notes.value(row, 0).toString(); });
        grid = new ui::GridView(this);
        grid->setSourceModel(model);
        grid->setItemDelegate(new ui::DataSetDelegate(grid));
        (new QVBoxLayout(this))->addWidget(grid);
        resize(400, 200);
    }
    db::DataSet notes;
    QStringList written;
    ui::GridView* grid = nullptr;
};

TEST_F(CloseRule, ACellWrittenAtOnceByItsFormIsNamedAsSavedByTheClose)
{
    NotesForm posting(op, true);
    posting.show();
    ASSERT_NE(test::TypeIntoCell(posting.grid, 0, 0, QStringLiteral("new")), nullptr);
    EXPECT_TRUE(posting.hasUnsavedWork());
    EXPECT_EQ(posting.keptOnClose(), QStringLiteral("已输入的内容将保存。"));
    EXPECT_FALSE(posting.asksOnClose());
    EXPECT_FALSE(posting.holdsClose());
    EXPECT_TRUE(posting.written.isEmpty()) << "asking writes nothing";
    EXPECT_TRUE(posting.close());
    EXPECT_EQ(posting.written, QStringList{QStringLiteral("new")});

    // A grid whose model does not say so names nothing (what its form does with the row is its own).
    NotesForm plain(op, false);
    plain.show();
    ASSERT_NE(test::TypeIntoCell(plain.grid, 0, 0, QStringLiteral("new")), nullptr);
    EXPECT_FALSE(plain.hasUnsavedWork());
    EXPECT_TRUE(plain.keptOnClose().isEmpty());
}

} // namespace
