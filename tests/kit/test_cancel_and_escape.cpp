// What a cancel and Escape do with the text being typed, with real keys to the focused widget
// and clicks on the real buttons. A cancel that acted (the rows read again, reverted, another
// record shown) leaves no trace of the text on any record; one refused gives it back to the
// record it was typed into. Escape in an entry window with typed work asks before its close
// saves or drops anything; a question (a real message box taking the focus) writes nothing of
// the typing it asks about.
#include "DialogAnswers.h"
#include "KitFixture.h"
#include "TypeIntoCell.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DialogOperator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "platform/ui/TfmForm.h"
#include "shared/FormKit.h"
#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace tarn;

namespace {

// A kit form of three people: a grid of their codes with the navigator (取消 reads the rows
// again), an inspector of the current one's mail, and 放弃 - which asks, then reverts the rows
// and shows the first person, as a master-data form's cancel does.
class People : public ui::KitForm {
public:
    explicit People(TdmUpdata& dm) : ui::KitForm(FormContextOf(dm), nullptr)
    {
        rows.setColumns({QStringLiteral("CODE"), QStringLiteral("MAIL")});
        for (const char* code : {"E1", "E2", "E3"})
            rows.setValue(rows.appendRow(), QStringLiteral("CODE"), QString::fromLatin1(code));
        rows.mergeChangeLog();
        model.setDataSet(&rows);
        model.setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编码"), true),
                          ui::GridColumn::text(QStringLiteral("MAIL"), QStringLiteral("邮件"))});
        people.setDataSet(&rows);
        editor = ui::NewRowEditor(this, "GridPeople", &model, people, "NavPeople");
        auto* layout = new QVBoxLayout(this);
        editor.addTo(layout, ui::NavigatorAt::Above);
        inspector = new ui::RowInspector(this);
        inspector->setRows({ui::InspectorRow::text(QStringLiteral("MAIL"), QStringLiteral("邮件"))});
        inspector->setModel(&model);
        layout->addWidget(inspector);
        discard = new QPushButton(QStringLiteral("放弃"), this);
        ui::SetDropsTyping(discard);
        layout->addWidget(discard);
        QObject::connect(discard, &QPushButton::clicked, this, [this] {
            if (!op().confirm(QStringLiteral("放弃修改吗？")))
                return;
            rows.cancelUpdates();
            model.reload();
            editor.grid->setCurrentSourceRow(0);
            inspector->bind(&rows, 0);
        });
        QObject::connect(editor.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                         [this] { inspector->bind(&rows, editor.grid->currentSourceRow()); });
        editor.navigator->Reload(0);
        inspector->bind(&rows, 0);
        resize(600, 500);
    }
    void click(QAbstractButton* button)
    {
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, button->mapTo(this, button->rect().center()));
    }
    // The rows holding the text, by code.
    QStringList holding(const QString& text) const
    {
        QStringList codes;
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = 0; c < rows.columnCount(); ++c)
                if (rows.value(r, c).toString() == text)
                    codes << rows.value(r, QStringLiteral("CODE")).toString();
        return codes;
    }

    db::DataSet rows;
    ui::DataSetModel model;
    ui::DataSetRows people;
    ui::RowEditor editor;
    ui::RowInspector* inspector = nullptr;
    QPushButton* discard = nullptr;
};

// An entry window over rows of its own: a quantity grid and a note field; its close, as a
// dialog's, keeps nothing (the kit's Escape asks so).
class Entry : public TfdForm {
public:
    explicit Entry(QWidget* opener) : TfdForm(opener)
    {
        rows.setColumns({QStringLiteral("QTY"), QStringLiteral("NOTE")});
        rows.setValue(rows.appendRow(), QStringLiteral("QTY"), 1.0);
        rows.mergeChangeLog();
        model.setDataSet(&rows);
        model.setColumns({ui::GridColumn::number(QStringLiteral("QTY"), QStringLiteral("数量"), true)});
        grid = new ui::GridView(this);
        grid->setItemDelegate(new ui::DataSetDelegate(grid));
        grid->setSourceModel(&model);
        inspector = new ui::RowInspector(this);
        inspector->setRows({ui::InspectorRow::text(QStringLiteral("NOTE"), QStringLiteral("说明"))});
        inspector->setModel(&model);
        inspector->bind(&rows, 0);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
        layout->addWidget(inspector);
        resize(400, 300);
    }
    db::DataSet rows;
    ui::DataSetModel model;
    ui::GridView* grid = nullptr;
    ui::RowInspector* inspector = nullptr;
};

// A master list and its details, each grid with its navigator, as the calendar, unit and
// equipment forms have them: the details follow the master's row, and showing the master's rows
// again saves the details' changes first (their leaving rule). Every save is written down.
class MasterDetail : public ui::KitForm {
public:
    explicit MasterDetail(TdmUpdata& dm) : ui::KitForm(FormContextOf(dm), nullptr)
    {
        masters.setColumns({QStringLiteral("CODE"), QStringLiteral("NOTE")});
        details.setColumns({QStringLiteral("CODE"), QStringLiteral("NOTE")});
        for (const char* code : {"M1", "M2"})
            masters.setValue(masters.appendRow(), QStringLiteral("CODE"), QString::fromLatin1(code));
        for (const char* code : {"D1", "D2"})
            details.setValue(details.appendRow(), QStringLiteral("CODE"), QString::fromLatin1(code));
        masters.mergeChangeLog();
        details.mergeChangeLog();
        const auto saving = [this](db::DataSet& rows) {
            return [this, &rows](int row) {
                saved << rows.value(row, QStringLiteral("CODE")).toString() + QLatin1Char('=') + rows.value(row, QStringLiteral("NOTE")).toString();
                rows.mergeChangeLog();
                return true;
            };
        };
        masterRows.setDataSet(&masters);
        masterRows.onPost = saving(masters);
        masterRows.onShown = [this] {
            detail.navigator->PostPending();
            detail.navigator->Reload(0);
        };
        detailRows.setDataSet(&details);
        detailRows.onPost = saving(details);
        for (ui::DataSetModel* m : {&masterModel, &detailModel})
            m->setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编码")),
                           ui::GridColumn::text(QStringLiteral("NOTE"), QStringLiteral("说明"), true)});
        masterModel.setDataSet(&masters);
        detailModel.setDataSet(&details);
        auto* layout = new QVBoxLayout(this);
        master = ui::NewRowEditor(this, "GridMaster", &masterModel, masterRows, "NavMaster");
        master.addTo(layout, ui::NavigatorAt::Above);
        detail = ui::NewRowEditor(this, "GridDetail", &detailModel, detailRows, "NavDetail");
        detail.addTo(layout, ui::NavigatorAt::Above);
        master.navigator->Reload(0);
        resize(600, 500);
    }
    void click(QAbstractButton* button)
    {
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, button->mapTo(this, button->rect().center()));
    }
    QStringList holding(const QString& text) const
    {
        QStringList codes;
        for (const db::DataSet* rows : {&masters, &details})
            for (int r = 0; r < rows->rowCount(); ++r)
                if (rows->value(r, QStringLiteral("NOTE")).toString() == text)
                    codes << rows->value(r, QStringLiteral("CODE")).toString();
        return codes;
    }

    db::DataSet masters, details;
    ui::DataSetModel masterModel, detailModel;
    ui::DataSetRows masterRows, detailRows;
    ui::RowEditor master, detail;
    QStringList saved;
};

class CancelAndEscape : public test::KitEditing {
protected:
    static QLineEdit* mailField(People& form)
    {
        return qobject_cast<QLineEdit*>(form.inspector->editor(QStringLiteral("MAIL")));
    }
    // Typed into the mail of the person on the row, the field left open.
    static QPointer<QLineEdit> typeMail(People& form, int row, const QString& text)
    {
        form.editor.grid->setCurrentSourceRow(row);
        QLineEdit* mail = mailField(form);
        test::RetypeIn(mail, text);
        return mail;
    }
    static QLineEdit* focusedLine() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
};

// The navigator's 取消 over a code typed in its cell: the rows are read again and nothing of the
// text is left, in an editor or a row, nor written by closing afterwards. 放弃 on the third
// person's empty mail goes to the first, whose mail is empty too: the text is in neither; asked
// and answered no, it is back in the third person's field, and only there.
TEST_F(CancelAndEscape, ACancelThatActedLeavesNoTraceAndOneRefusedGivesTheTextBackToItsRecord)
{
    People form(*dm);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ui::GridView* grid = form.editor.grid;

    QPointer<QLineEdit> cell = test::TypeIntoCell(grid, 1, 0, QStringLiteral("X9"));
    ASSERT_NE(cell, nullptr);
    op.clear();
    form.click(form.editor.navigator->nbCancel);
    QApplication::processEvents();
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(u'|').toStdString();
    EXPECT_EQ(grid->indexWidget(grid->currentIndex()), nullptr) << "the cell reopened with the text dropped";
    EXPECT_EQ(form.holding(QStringLiteral("X9")), QStringList());
    EXPECT_EQ(form.rows.value(1, QStringLiteral("CODE")).toString(), QStringLiteral("E2"));
    EXPECT_FALSE(form.people.hasChanges()) << "closing would save the dropped text";

    struct Case {
        const char* name;
        bool agreed;
        QStringList holding;   // the people whose mail shows the text afterwards
        int shown;             // the person shown
    };
    for (const Case& c : {Case{"answered yes", true, {}, 0}, Case{"answered no", false, {QStringLiteral("E3")}, 2}}) {
        SCOPED_TRACE(c.name);
        QApplication::setActiveWindow(&form);
        ASSERT_NE(typeMail(form, 2, QStringLiteral("a@b")), nullptr);
        op.clear();
        op.answerConfirm(c.agreed);
        form.click(form.discard);
        QApplication::processEvents();
        EXPECT_EQ(op.texts(), QStringList{QStringLiteral("放弃修改吗？")});
        EXPECT_EQ(form.inspector->boundRow(), c.shown);
        EXPECT_EQ(form.inspector->fieldText(QStringLiteral("MAIL")), c.agreed ? QString() : QStringLiteral("a@b"));
        EXPECT_EQ(form.holding(QStringLiteral("a@b")), QStringList()) << "written into a row";
        // What the fields show, person by person, once each is shown.
        QStringList showing;
        for (int r = 0; r < 3 && c.agreed; ++r) {
            form.inspector->bind(&form.rows, r);
            if (form.inspector->fieldText(QStringLiteral("MAIL")) == QStringLiteral("a@b"))
                showing << form.rows.value(r, QStringLiteral("CODE")).toString();
        }
        EXPECT_EQ(showing, QStringList());
        if (!c.agreed) {
            QApplication::setActiveWindow(&form);
            ASSERT_NE(focusedLine(), nullptr);
            EXPECT_EQ(focusedLine(), mailField(form)) << "the field has the focus again";
            mailField(form)->setText({});
            mailField(form)->setModified(false);
        }
    }

    // A cancel refused in the grid: the text is back in the cell of the record typed into.
    QApplication::setActiveWindow(&form);
    cell = test::TypeIntoCell(grid, 1, 0, QStringLiteral("X9"));
    ASSERT_NE(cell, nullptr);
    op.clear();
    op.answerConfirm(false);
    form.click(form.discard);
    QApplication::processEvents();
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("放弃修改吗？")});
    QApplication::setActiveWindow(&form);
    ASSERT_NE(grid->indexWidget(grid->currentIndex()), nullptr);
    EXPECT_EQ(grid->currentSourceRow(), 1);
    EXPECT_EQ(focusedLine() ? focusedLine()->text() : QString(), QStringLiteral("X9"));
}

// With a detail's note typed and left (in its row, unsaved) and a master's note being typed, the
// detail's 取消 and the master's each drop both: no editor or row keeps either text, nothing is
// saved (not by the master showing its rows again, nor by closing afterwards), and both grids stay
// on the rows they showed.
TEST_F(CancelAndEscape, ANavigatorsCancelDropsWhatTheFormHoldsUnsavedInEveryGrid)
{
    for (const char* which : {"detail", "master"}) {
        SCOPED_TRACE(which);
        MasterDetail form(*dm);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_NE(test::TypeIntoCell(form.detail.grid, 1, 1, QStringLiteral("X1")), nullptr);
        ASSERT_NE(test::TypeIntoCell(form.master.grid, 0, 1, QStringLiteral("X2")), nullptr);
        ASSERT_EQ(form.holding(QStringLiteral("X1")), QStringList{QStringLiteral("D2")}) << "the detail's cell was left";
        op.clear();
        const bool detail = QLatin1String(which) == QLatin1String("detail");
        form.click((detail ? form.detail : form.master).navigator->nbCancel);
        QApplication::processEvents();
        EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(u'|').toStdString();
        EXPECT_EQ(form.holding(QStringLiteral("X1")), QStringList());
        EXPECT_EQ(form.holding(QStringLiteral("X2")), QStringList());
        EXPECT_EQ(form.master.grid->indexWidget(form.master.grid->currentIndex()), nullptr) << "the master's cell reopened";
        EXPECT_EQ(form.saved, QStringList());
        EXPECT_EQ(form.master.grid->currentSourceRow(), 0);
        EXPECT_EQ(form.detail.grid->currentSourceRow(), 1);
        EXPECT_FALSE(form.masterRows.hasChanges());
        EXPECT_FALSE(form.detailRows.hasChanges());
        EXPECT_FALSE(form.hasUnsavedWork());
        EXPECT_TRUE(form.close());
        EXPECT_EQ(form.saved, QStringList()) << "the close saved what the cancel dropped";
    }
}

// Escape typed into a cell or a field of an entry window holding typed work asks before the
// close (here: it drops the work); no keeps the window and the text in its editor, nothing
// written; yes closes it with nothing written. With nothing typed Escape just closes.
TEST_F(CancelAndEscape, EscapeInAnEntryWindowAsksBeforeItDropsWhatWasTyped)
{
    People opener(*dm);
    const QString question = msg(QStringLiteral("FormKit"), QStringLiteral("MSG_EscapeDrops"));
    ASSERT_FALSE(question.isEmpty());
    for (const bool inGrid : {true, false}) {
        SCOPED_TRACE(inGrid ? "a cell" : "a field");
        Entry entry(&opener);
        entry.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&entry));
        QApplication::setActiveWindow(&entry);
        QPointer<QLineEdit> typing;
        if (inGrid) {
            typing = test::TypeIntoCell(entry.grid, 0, 0, QStringLiteral("5"));
        } else {
            typing = qobject_cast<QLineEdit*>(entry.inspector->editor(QStringLiteral("NOTE")));
            test::RetypeIn(typing, QStringLiteral("note"));
        }
        ASSERT_NE(typing, nullptr);
        const QString typed = typing->text();

        op.clear();
        op.answerConfirm(false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(op.texts(), QStringList{question});
        EXPECT_TRUE(entry.isVisible());
        ASSERT_TRUE(typing) << "the editor was closed";
        EXPECT_TRUE(typing->isVisible());
        EXPECT_EQ(typing->text(), typed) << "the cell reverted";
        EXPECT_DOUBLE_EQ(entry.rows.value(0, QStringLiteral("QTY")).toDouble(), 1);
        EXPECT_TRUE(entry.rows.value(0, QStringLiteral("NOTE")).isNull());

        op.clear();
        op.answerConfirm(true);
        QApplication::setActiveWindow(&entry);
        typing->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(op.texts(), QStringList{question});
        EXPECT_FALSE(entry.isVisible());
        EXPECT_DOUBLE_EQ(entry.rows.value(0, QStringLiteral("QTY")).toDouble(), 1) << "written as it was dropped";
        EXPECT_TRUE(entry.rows.value(0, QStringLiteral("NOTE")).isNull());
    }

    Entry empty(&opener);
    empty.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&empty));
    QApplication::setActiveWindow(&empty);
    empty.grid->setFocus();
    op.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(op.texts().isEmpty());
    EXPECT_FALSE(empty.isVisible());
}

// A real question (the program's modal box, which takes the focus as on a desktop) asked while
// a cell or a field is typed leaves the typing as it is: nothing written before the answer, the
// editor open with its text.
TEST_F(CancelAndEscape, AQuestionLeavesTheTypingItAsksAbout)
{
    People opener(*dm);
    int asked = 0;
    test::AnswerDialogsWithTheirFirstButton(asked);
    ui::DialogOperator boxes;
    for (const bool inGrid : {true, false}) {
        SCOPED_TRACE(inGrid ? "a cell" : "a field");
        Entry entry(&opener);
        boxes.SetParent(&entry);
        entry.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&entry));
        QApplication::setActiveWindow(&entry);
        QPointer<QLineEdit> typing;
        if (inGrid) {
            typing = test::TypeIntoCell(entry.grid, 0, 0, QStringLiteral("5"));
        } else {
            typing = qobject_cast<QLineEdit*>(entry.inspector->editor(QStringLiteral("NOTE")));
            test::RetypeIn(typing, QStringLiteral("note"));
        }
        ASSERT_NE(typing, nullptr);
        const QString typed = typing->text();
        const int before = asked;
        boxes.confirm(QStringLiteral("保存吗？"));
        EXPECT_EQ(asked, before + 1);
        EXPECT_DOUBLE_EQ(entry.rows.value(0, QStringLiteral("QTY")).toDouble(), 1) << "written before the answer";
        EXPECT_TRUE(entry.rows.value(0, QStringLiteral("NOTE")).isNull()) << "written before the answer";
        ASSERT_TRUE(typing);
        EXPECT_TRUE(typing->isVisible()) << "the editor went";
        EXPECT_EQ(typing->text(), typed);
        EXPECT_TRUE(entry.holdsTypedWork());
    }
    ui::DialogOperator::SetDialogHook({});
}

} // namespace
