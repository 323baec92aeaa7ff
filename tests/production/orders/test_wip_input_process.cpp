// The manual work order's operations typed as an operator does, on both databases: the
// operation cell's picker lists the processes and takes a typed code, Enter after an item code
// adds no operation of its own, and the order is saved with the operation chosen. What is still
// typed when a button is clicked is the dialog's own to end: a refused date stops 保存, 取消
// drops it; the window's close and Escape save as 保存 does, or stay with the checks' word
// (Escape over an order entered asks first).
#include "OpenedForm.h"
#include "WipFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "production/orders/TfrmWip_Input.h"
#include "production/orders/TfrmWip_Prepare.h"
#include <QApplication>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::production;

namespace {

class WipInputProcess : public test::WipTest {
protected:
    void SetUp() override
    {
        WipTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanEdit(true);
        item(1, QStringLiteral("P1"), 50);
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, CODE, NAME, UNIT_NAME, SN_NUM) VALUES "
                                "(1, 50, 'CUT', '下料', '件', 1)"));
        c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME) VALUES ('ZP01', '装配', '台'), "
                                "('ZP02', '包装', '箱'), ('CUT', '下料', '件')"));
    }
    // The dialog of a new order of P1, its quantity and the routing's operation's hours given.
    TfrmWip_Input* openOrder(TfrmWip_Prepare& form)
    {
        TfrmWip_Input* dialog = form.BitBtn4Click();
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        dialog->chooseItem(1);
        dialog->inspector()->setFieldText(QStringLiteral("PLAN_POR"), QStringLiteral("2"));
        dialog->lines().setValue(0, QStringLiteral("TIME_NEED_IN_HOUR"), 1.5);
        return dialog;
    }
    // The operation's 计划开始 typed over, its editor left open.
    static QLineEdit* typeStart(TfrmWip_Input& dialog, const QString& text)
    {
        QApplication::setActiveWindow(&dialog);
        ui::GridView& grid = *dialog.Grid3;
        grid.setFocus();
        grid.setCurrentSourceRow(0, 4); // 计划开始
        QTest::keyClick(&grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor) {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, text);
        }
        return editor;
    }
    static void click(TfrmWip_Input& dialog, QPushButton* button)
    {
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, button->mapTo(&dialog, button->rect().center()));
    }
    QStringList stored()
    {
        return rows(QStringLiteral("SELECT m.SOURCE_TYPE, l.TechCODE, l.DATE_PLAN_START FROM WIP_Main m JOIN WIP_LINES l ON "
                                   "l.MAIN_ID = m.ID"));
    }

    // The open editor of the grid's current cell, opened by F2.
    static ui::LookupCombo* openProcessCell(TfrmWip_Input& dialog, int row)
    {
        QApplication::setActiveWindow(&dialog);
        ui::GridView& grid = *dialog.Grid3;
        grid.setFocus();
        grid.setCurrentSourceRow(row, 0); // 工序编码
        QTest::keyClick(&grid, Qt::Key_F2);
        for (ui::LookupCombo* combo : grid.viewport()->findChildren<ui::LookupCombo*>())
            if (combo->isVisible())
                return combo;
        return nullptr;
    }
};

TEST_F(WipInputProcess, TheOperationPickerListsTheProcessesAndTakesATypedCode)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmWip_Prepare> form(*dm);
    form.show();
    TfrmWip_Input* dialog = form.BitBtn4Click();
    ASSERT_NE(dialog, nullptr);
    QApplication::setActiveWindow(dialog);
    QCoreApplication::processEvents();

    // The item typed and Enter: the routing's one operation, and no blank one besides.
    QLineEdit* itemCode = dialog->klp_itemcode->lineEdit();
    itemCode->setFocus();
    QTest::keyClicks(itemCode, QStringLiteral("P1"));
    QTest::keyClick(itemCode, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->order().itemId, 1);
    ASSERT_EQ(dialog->lines().rowCount(), 1);
    EXPECT_EQ(dialog->lines().value(0, QStringLiteral("TechCODE")).toString(), QStringLiteral("CUT"));

    // 增加工序, clicked; its process picked from the drop-down.
    QPushButton* add = dialog->findChild<QPushButton*>(QStringLiteral("btnAddLine"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(dialog->lines().rowCount(), 2);
    op.clear();
    ui::LookupCombo* cell = openProcessCell(*dialog, 1);
    ASSERT_NE(cell, nullptr);
    QToolButton* dropDown = cell->findChild<QToolButton*>();
    ASSERT_NE(dropDown, nullptr);
    QTest::mouseClick(dropDown, Qt::LeftButton);
    QStringList listed;
    for (const ui::LookupRow& r : cell->offered())
        listed << r.code + QLatin1Char('/') + r.name;
    EXPECT_EQ(listed, (QStringList{QStringLiteral("CUT/下料"), QStringLiteral("ZP01/装配"), QStringLiteral("ZP02/包装")}));
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    cell->dropDownView()->hide();

    // A code typed in the cell and Enter: the process's name and unit follow.
    cell->lineEdit()->selectAll();
    QTest::keyClicks(cell->lineEdit(), QStringLiteral("ZP01"));
    QTest::keyClick(cell->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialog->lines().rowCount(), 2) << "Enter adds no operation";
    EXPECT_EQ(dialog->lines().value(1, QStringLiteral("TechCODE")).toString(), QStringLiteral("ZP01"));
    EXPECT_EQ(dialog->lines().value(1, QStringLiteral("TechNAME")).toString(), QStringLiteral("装配"));
    EXPECT_EQ(dialog->lines().value(1, QStringLiteral("TechUNIT")).toString(), QStringLiteral("台"));

    // Quantity and hours, then 保存 clicked: stored with both operations.
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("PLAN_POR"), QStringLiteral("2")));
    dialog->lines().setValue(0, QStringLiteral("TIME_NEED_IN_HOUR"), 1.5);
    dialog->lines().setValue(1, QStringLiteral("TIME_NEED_IN_HOUR"), 3);
    QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT TechCODE, TechNAME, STD_HOUR FROM WIP_LINES ORDER BY TECH_SN_NUM")),
              QStringList({QStringLiteral("CUT/下料/1.5"), QStringLiteral("ZP01/装配/3")}));
}

TEST_F(WipInputProcess, ARefusedDateStopsTheSaveAndTheCancelDropsIt)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmWip_Prepare> form(*dm);
    form.show();
    TfrmWip_Input* dialog = openOrder(form);
    ASSERT_NE(dialog, nullptr);
    const QPointer<TfrmWip_Input> alive(dialog);
    QPointer<QLineEdit> editor = typeStart(*dialog, QStringLiteral("2026-13-01"));
    ASSERT_NE(editor, nullptr);
    op.clear();
    click(*dialog, dialog->BitBtn1);
    EXPECT_EQ(op.texts().size(), 1) << "the refusal, once: " << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored(), QStringList()) << "saved over a refused date";
    ASSERT_TRUE(alive && dialog->isVisible());
    ASSERT_TRUE(editor) << "the refused cell keeps its editor";
    EXPECT_EQ(editor->text(), QStringLiteral("2026-13-01"));

    // Corrected, 保存 stores the order with the date typed.
    QApplication::setActiveWindow(dialog);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("2026-12-30"));
    op.clear();
    click(*dialog, dialog->BitBtn1);
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    const QStringList saved = stored();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.front().startsWith(QStringLiteral("HAND/CUT/2026-12-30"))) << saved.front().toStdString();
    EXPECT_TRUE(!alive || !dialog->isVisible());

    // Another order, its date refused and 取消 clicked: nothing said, nothing stored.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialog = openOrder(form);
    ASSERT_NE(dialog, nullptr);
    const QPointer<TfrmWip_Input> second(dialog);
    ASSERT_NE(typeStart(*dialog, QStringLiteral("2026-13-01")), nullptr);
    op.clear();
    click(*dialog, dialog->BitBtn2);
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(!second || !dialog->isVisible());
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(WipInputProcess, TheCloseButtonAndEscapeSaveAsSaveDoesOrStayWithItsWord)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmWip_Prepare> form(*dm);
    form.show();
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "the close button");
        // Escape as the keyboard sends it: to the widget with the focus.
        const auto closeIt = [escape](TfrmWip_Input& dialog) {
            QApplication::setActiveWindow(&dialog);
            QWidget* focus = QApplication::focusWidget();
            if (escape)
                QTest::keyClick(focus && dialog.isAncestorOf(focus) ? focus : &dialog, Qt::Key_Escape);
            else
                dialog.close();
        };
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TfrmWip_Input* dialog = form.BitBtn4Click();
        ASSERT_NE(dialog, nullptr);
        const QPointer<TfrmWip_Input> alive(dialog);
        // Nothing chosen: the save's first check says so, and the dialog stays.
        op.clear();
        closeIt(*dialog);
        EXPECT_EQ(op.texts(), QStringList{msg("frmWip_Input", "MSG01")});
        ASSERT_TRUE(alive && dialog->isVisible());
        // An order typed, its quantity still in its field: stored as 保存 stores it.
        dialog->chooseItem(1);
        dialog->lines().setValue(0, QStringLiteral("TIME_NEED_IN_HOUR"), 1.5);
        auto* quantity = qobject_cast<QLineEdit*>(dialog->inspector()->editor(QStringLiteral("PLAN_POR")));
        ASSERT_NE(quantity, nullptr);
        QApplication::setActiveWindow(dialog);
        quantity->setFocus();
        quantity->selectAll();
        QTest::keyClicks(quantity, QStringLiteral("3"));
        // Escape over the order asks first (the close button saves as its rule says): no keeps
        // everything as it was, the quantity still typed in its field.
        const QStringList asked = escape ? QStringList{msg("frmWip_Input", "MSG06")} : QStringList();
        if (escape) {
            op.clear();
            op.answerConfirm(false);
            closeIt(*dialog);
            EXPECT_EQ(op.texts(), asked);
            ASSERT_TRUE(alive && dialog->isVisible());
            EXPECT_EQ(quantity->text(), QStringLiteral("3"));
            EXPECT_TRUE(quantity->hasFocus());
        }
        op.clear();
        op.answerConfirm(true);
        closeIt(*dialog);
        EXPECT_EQ(op.texts(), asked) << op.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(!alive || !dialog->isVisible());
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT SOURCE_TYPE, PLAN_POR FROM WIP_Main")),
              (QStringList{QStringLiteral("HAND/3"), QStringLiteral("HAND/3")}));
}

} // namespace
