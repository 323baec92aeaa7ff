// The manual work order's operations typed as an operator does, on both databases: the
// operation cell's picker lists the processes and takes a typed code, Enter after an item code
// adds no operation of its own, and the order is saved with the operation chosen.
#include "OpenedForm.h"
#include "WipFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "production/orders/TfrmWip_Input.h"
#include "production/orders/TfrmWip_Prepare.h"
#include <QApplication>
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

} // namespace
