// The location cell of an issue built for an order without an issuing department, driven
// through the real widgets on both databases, each message in a real modal box answered a moment
// later (its event loop running meanwhile, the focus taken from the cell as on a desktop):
// however the cell is opened (a double click, F2, a letter typed into it) the operator is told
// MSG28 alone and nothing is offered or looked up; whichever way the cell is then left (Tab,
// Enter, Shift+Tab, a click on another cell) the line keeps its location, nothing more is said
// and the window stays up. "选择库位批次" says the same before offering anything.
#include "DialogAnswers.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "WipIssueFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DialogOperator.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "production/issue/TWipIssueDocPage.h"
#include "production/issue/TWipIssueOrdersPage.h"
#include "production/issue/TfrmInv_out_Wip.h"
#include "production/issue/WipIssue.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

using namespace tarn;
using namespace tarn::production;

namespace {

class WipIssueLocationCell : public test::WipIssueTest {
protected:
    void SetUp() override
    {
        WipIssueTest::SetUp();
        if (IsSkipped())
            return;
        previousSettings = qgetenv("TARN_SETTINGS_DIR");
        qputenv("TARN_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetUserName(QStringLiteral("admin"));
        dm->GlobalParams().SetCanAdd(true);
        item(1, QStringLiteral("M1"), 2, QStringLiteral("PO"), 20);
        item(9, QStringLiteral("P1"));
        location(QStringLiteral("L1"), 1, 12);
        location(QStringLiteral("L2"), 1, 30);
        lot(1, QStringLiteral("L1"), 12);
        lot(1, QStringLiteral("L2"), 30);
        order(1, 9, 10);
        component(101, 1, 1, 20);
        // Approved without an issuing department.
        c().exec(QStringLiteral("UPDATE WIP_Main SET InvOutDeptid = NULL, InvOutDeptCode = NULL, InvOUtDeptName = NULL WHERE id = 1"));
        c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET dept_id = 0 WHERE WIP_ID = 1"));
        dm->WriteRegSetting(QStringLiteral("SerchFldtype"), QStringLiteral("CODE"));
        // What the operator is told shows in a modal box that takes the focus, answered with
        // its first button once its event loop has run.
        op.alsoShow = [this](const test::ScriptedOperator::Shown& shown) { boxes.showMessage(shown.text); };
        test::AnswerDialogsWithTheirFirstButton(boxesShown);
    }
    void TearDown() override
    {
        ui::DialogOperator::SetDialogHook({});
        op.alsoShow = nullptr;
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        if (previousSettings.isNull())
            qunsetenv("TARN_SETTINGS_DIR");
        else
            qputenv("TARN_SETTINGS_DIR", previousSettings);
        WipIssueTest::TearDown();
    }
    QPoint cellCentre(ui::GridView* grid, int sourceRow, int column)
    {
        return grid->visualRect(grid->proxy()->mapFromSource(grid->sourceModel()->index(sourceRow, column))).center();
    }

    // A double click as the desktop delivers it: press, release, double click, release.
    static void doubleClick(ui::GridView* grid, const QPoint& at)
    {
        const QPointF global = grid->viewport()->mapToGlobal(QPointF(at));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                        QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), global, Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &event);
        }
    }

    ui::DialogOperator boxes;
    int boxesShown = 0;
    QTemporaryDir settingsDir;
    QByteArray previousSettings;
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmInv_out_Wip> form;
};

TEST_F(WipIssueLocationCell, AnIssueWithoutADepartmentSaysSoOnEnteringTheLocationAndOffersNothing)
{
    form = std::make_unique<test::OpenedForm<TfrmInv_out_Wip>>(*dm);
    form->resize(1280, 760);
    form->show();
    boxes.SetParent(form.get());
    form->ordersPage()->lkcpcode()->lineEdit()->setText(QStringLiteral("P1"));
    form->ordersPage()->lkcpcodeChange();
    form->ordersPage()->grid()->setCurrentSourceRow(form->ordersPage()->rowOfKey(1));
    ASSERT_TRUE(form->btn_OutClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    TWipIssueDocPage& docs = *form->docPage();
    ASSERT_EQ(form->currentPage(), &docs);
    ASSERT_TRUE(docs.isEditing());
    EXPECT_EQ(form->issue().Header().value(0, QStringLiteral("Vendor_id")).toInt(), 0);
    ui::GridView* grid = docs.linesGrid();
    ASSERT_GE(grid->model()->rowCount(), 1);
    const int locationColumn = docs.linesModel()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"));
    const QString before = form->issue().Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString();
    const QString msg28 = msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG28"));

    enum class Open { DoubleClick, F2, Typed };
    enum class Leave { Tab, Enter, ShiftTab, Click };
    const struct {
        const char* name;
        Open open;
    } opens[] = {{"a double click", Open::DoubleClick}, {"F2", Open::F2}, {"a letter typed", Open::Typed}};
    const struct {
        const char* name;
        Leave leave;
    } leaves[] = {{"Tab", Leave::Tab}, {"Enter", Leave::Enter}, {"Shift+Tab", Leave::ShiftTab}, {"a click", Leave::Click}};
    for (const auto& o : opens)
        for (const auto& l : leaves) {
            SCOPED_TRACE(std::string(o.name) + ", left by " + l.name);
            QApplication::setActiveWindow(form.get());
            grid->setFocus();
            grid->setCurrentSourceRow(0, locationColumn);   // in sight
            op.clear();
            boxesShown = 0;
            switch (o.open) {
            case Open::DoubleClick: doubleClick(grid, cellCentre(grid, 0, locationColumn)); break;
            case Open::F2: QTest::keyClick(grid, Qt::Key_F2); break;
            case Open::Typed: QTest::keyClick(grid, Qt::Key_X); break;
            }
            // The message shows once the editor is open; its box is answered meanwhile.
            QTest::qWait(0);
            QApplication::processEvents();
            EXPECT_EQ(op.texts(), QStringList{msg28}) << "said on entering";
            EXPECT_EQ(boxesShown, 1);
            if (auto* editor = qobject_cast<ui::LookupCombo*>(grid->indexWidget(grid->currentIndex()))) {
                // Still open (the box took the focus and gave it back): nothing typed, nothing offered.
                ASSERT_NE(editor->source(), nullptr);
                EXPECT_TRUE(editor->source()->search(QString()).empty()) << "nothing is offered";
                EXPECT_EQ(editor->lineEdit()->text(), before) << "the letter typed went nowhere";
            }
            ASSERT_TRUE(form->isVisible());
            QApplication::setActiveWindow(form.get());
            QWidget* typing = QApplication::focusWidget();
            if (!typing || (typing != grid && !grid->isAncestorOf(typing))) {
                grid->setFocus();
                typing = grid;
            }
            switch (l.leave) {
            case Leave::Tab: QTest::keyClick(typing, Qt::Key_Tab); break;
            case Leave::Enter: QTest::keyClick(typing, Qt::Key_Return); break;
            case Leave::ShiftTab: QTest::keyClick(typing, Qt::Key_Backtab, Qt::ShiftModifier); break;
            case Leave::Click:
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  cellCentre(grid, 0, docs.linesModel()->columnOf(QStringLiteral("locLotCode"))));
                break;
            }
            QTest::qWait(0);
            QApplication::processEvents();
            EXPECT_EQ(form->issue().Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(), before);
            EXPECT_EQ(op.texts(), QStringList{msg28}) << "nothing else said";
            EXPECT_TRUE(form->isVisible());
            if (QWidget* open = QApplication::focusWidget(); open && open != grid && grid->isAncestorOf(open))
                QTest::keyClick(open, Qt::Key_Escape);
        }

    // The button offers nothing either.
    grid->setCurrentSourceRow(0, locationColumn);
    op.clear();
    op.answerChoose(0);
    EXPECT_EQ(docs.dblc_LocExit(), int(WipIssue::Result::Refused));
    EXPECT_EQ(op.texts(), QStringList{msg28});
    EXPECT_EQ(form->issue().Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(), before);
}

} // namespace
