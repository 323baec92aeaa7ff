// A subcontract issue quantity over the line's need, with 712075 on, is put back to the need as
// it is written, and the quantity cell keeps its editor: what the storeman types next goes into
// the quantity, not into the cell after it, and that quantity is the one issued (both databases).
#include "KitFixture.h"
#include "OpenedForm.h"
#include "ScIssueFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "purchasing/subcontract/issue/ScIssue.h"
#include "purchasing/subcontract/issue/TScIssueDocPage.h"
#include "purchasing/subcontract/issue/TScIssueLinesPage.h"
#include "purchasing/subcontract/issue/TfrmInv_out_SC_New.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

class ScIssuePutBack : public test::ScIssueTest {
protected:
    void SetUp() override
    {
        ScIssueTest::SetUp();
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        item(1, QStringLiteral("M1"), 2);
        item(2, QStringLiteral("P1"), 50, QStringLiteral("SC"));
        location(QStringLiteral("L1"), 1, 20);
        location(QStringLiteral("L2"), 1, 15);
        lot(1, QStringLiteral("L1"), 20, QStringLiteral("2024-01-01 08:00:00"));
        lot(1, QStringLiteral("L2"), 15, QStringLiteral("2024-01-02 08:00:00"));
        order(1, 11, 2, 10);
        material(101, 11, 1, 30);
    }
    void TearDown() override
    {
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ScIssueTest::TearDown();
    }
    // The quantity cell of a line, its editor opened with F2 as the storeman does.
    QLineEdit* openQuantity(int row)
    {
        QApplication::setActiveWindow(form.get());
        ui::GridView* grid = docs->linesGrid();
        grid->setFocus();
        grid->setCurrentSourceRow(row, docs->linesModel()->columnOf(QStringLiteral("Trans_QUANTITY")));
        QTest::keyClick(grid, Qt::Key_F2);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    double quantity(int row) { return form->issue().Lines().value(row, QStringLiteral("Trans_QUANTITY")).toDouble(); }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmInv_out_SC_New> form;
    TScIssueDocPage* docs = nullptr;
};

TEST_F(ScIssuePutBack, AQuantityOverTheNeedKeepsItsCellForWhatIsTypedNext)
{
    dm->GlobalParams().SetSys712075(true);
    form = std::make_unique<test::OpenedForm<TfrmInv_out_SC_New>>(*dm);
    form->resize(1280, 760);
    form->show();
    form->linesPage()->grid()->setCurrentSourceRow(form->linesPage()->rowOfKey(11));
    ASSERT_TRUE(form->btn_outScClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    docs = form->docPage();
    ASSERT_EQ(form->issue().Lines().rowCount(), 2);
    const QString said = QStringLiteral("出库数量不能大于需求数量，已修改为需求数量 ，若确实需要多出库，请修改系统参数的 712075");

    // Each way of leaving a cell by key, on the first line (need 20 on L1); the last one
    // corrected stays.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* corrected;
    } leaving[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier, "9"},
                   {"Enter", Qt::Key_Return, Qt::NoModifier, "8"},
                   {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "7"}};
    for (const auto& leave : leaving) {
        SCOPED_TRACE(leave.name);
        const double need = form->issue().Lines().value(0, QStringLiteral("QTY_NEEDED")).toDouble();
        ASSERT_EQ(need, 20);
        QPointer<QLineEdit> editor = openQuantity(0);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("25"));
        op.clear();
        QTest::keyClick(editor, leave.key, leave.modifiers);
        QApplication::processEvents();   // Enter writes the cell once the key is done
        EXPECT_EQ(op.texts(), QStringList{said});
        EXPECT_EQ(quantity(0), 20) << "put back";
        QApplication::setActiveWindow(form.get());
        ASSERT_EQ(QApplication::focusWidget(), editor.data()) << "the cell keeps its editor";
        EXPECT_EQ(docs->linesGrid()->currentSourceRow(), 0);
        EXPECT_EQ(docs->linesGrid()->currentIndex().column(), docs->linesModel()->columnOf(QStringLiteral("Trans_QUANTITY")));
        EXPECT_EQ(editor->text(), QStringLiteral("20"));
        EXPECT_EQ(editor->selectedText(), QStringLiteral("20"));

        // What is typed next replaces the quantity put back.
        QTest::keyClicks(editor, QString::fromLatin1(leave.corrected));
        QTest::keyClick(editor, leave.key, leave.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(quantity(0), QString::fromLatin1(leave.corrected).toDouble());
        EXPECT_EQ(quantity(1), 10) << "the other line untouched";
        if (QWidget* open = QApplication::focusWidget(); open && open != docs->linesGrid())
            QTest::keyClick(open, Qt::Key_Escape);
    }

    // The quantity typed last is the one issued.
    op.answerConfirm(true);
    EXPECT_EQ(docs->BitBtn1Click(), int(ScIssue::Result::Done)) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 13);
    EXPECT_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L2'")), 5);
    EXPECT_EQ(number(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE id = 101")), 17);
}

} // namespace
