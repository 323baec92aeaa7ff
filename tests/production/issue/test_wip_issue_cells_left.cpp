// The line cells of a work-order issue left through the real widgets, on both databases: a
// location code that no lot has, still being typed when "处理完成，提交此订单" is clicked, is
// refused with its word and stops the posting (the cell keeps its editor); a quantity above the
// line's need (a line raised to the item's least issue) is capped with its message whenever the
// quantity cell is left, typed or not, by Tab or by the posting button, which then waits.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "WipIssueFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "production/issue/TWipIssueDocPage.h"
#include "production/issue/TWipIssueOrdersPage.h"
#include "production/issue/TfrmInv_out_Wip.h"
#include "production/issue/WipIssue.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::production;

namespace {

const QString WipCapSaid = QStringLiteral("出库数量不能大于需求数量，已修改为待领数量,  若确实需要多出库，请修改系统设置的712060 ");

class WipIssueCellsLeft : public test::WipIssueTest {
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
        location(QStringLiteral("L1"), 1, 30);
        lot(1, QStringLiteral("L1"), 30);
        order(1, 9, 10);   // issued by department 3
        component(101, 1, 1, 20);
        dm->WriteRegSetting(QStringLiteral("SerchFldtype"), QStringLiteral("CODE"));
    }
    void TearDown() override
    {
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
    // The issue of order 1 generated, its page shown.
    TWipIssueDocPage* generate()
    {
        form = std::make_unique<test::OpenedForm<TfrmInv_out_Wip>>(*dm);
        form->resize(1280, 760);
        form->show();
        form->ordersPage()->lkcpcode()->lineEdit()->setText(QStringLiteral("P1"));
        form->ordersPage()->lkcpcodeChange();
        form->ordersPage()->grid()->setCurrentSourceRow(form->ordersPage()->rowOfKey(1));
        if (!form->btn_OutClick())
            return nullptr;
        return form->docPage();
    }
    // The line's cell made current and its editor opened (F2).
    QWidget* open(TWipIssueDocPage& docs, const char* field)
    {
        ui::GridView* grid = docs.linesGrid();
        QApplication::setActiveWindow(form.get());
        grid->setFocus();
        grid->setCurrentSourceRow(0, docs.linesModel()->columnOf(QString::fromLatin1(field)));
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* focus = QApplication::focusWidget();
        return focus && focus != grid && grid->isAncestorOf(focus) ? focus : nullptr;
    }
    QVariant line(const char* field) { return form->issue().Lines().value(0, QString::fromLatin1(field)); }
    QString docState()
    {
        return c().scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE Transaction_type = 'O' "
                                         "AND OPERATE_TYPE = 'WIP' AND SOURCE_HEADER_ID = 1"))
            .toString();
    }

    QTemporaryDir settingsDir;
    QByteArray previousSettings;
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmInv_out_Wip> form;
};

TEST_F(WipIssueCellsLeft, ALocationNoLotHasStopsThePosting)
{
    TWipIssueDocPage* docs = generate();
    ASSERT_NE(docs, nullptr) << op.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(line("WAREHOUSE_AREA_LOCATION_CODE").toString(), QStringLiteral("L1"));
    QWidget* editor = open(*docs, "WAREHOUSE_AREA_LOCATION_CODE");
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("X9"));
    op.clear();
    op.answerConfirm(true);   // should the posting ask
    QTest::mouseClick(docs->submitButton(), Qt::LeftButton);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("编码“X9”不存在，保留原来的选择。")}) << "said, and the posting not asked";
    EXPECT_EQ(docState(), QStringLiteral("NEW")) << "nothing posted";
    EXPECT_EQ(line("WAREHOUSE_AREA_LOCATION_CODE").toString(), QStringLiteral("L1"));
    ui::GridView* grid = docs->linesGrid();
    EXPECT_EQ(grid->currentIndex().column(), docs->linesModel()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")));
    EXPECT_NE(qobject_cast<ui::LookupCombo*>(grid->indexWidget(grid->currentIndex())), nullptr) << "the cell keeps its editor";
}

TEST_F(WipIssueCellsLeft, AQuantityAboveTheNeedIsCappedWheneverItsCellIsLeft)
{
    TWipIssueDocPage* docs = generate();
    ASSERT_NE(docs, nullptr) << op.texts().join(QLatin1Char('|')).toStdString();
    const double need = line("QTY_NEEDED").toDouble();
    ASSERT_GT(need, 0);
    const struct {
        const char* name;
        bool byButton;
    } leaving[] = {{"Tab", false}, {"the posting button", true}};
    for (const auto& leave : leaving) {
        SCOPED_TRACE(leave.name);
        // Raised above the need (as a by-operation line is to the item's least issue).
        form->issue().Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), need + 5);
        docs->linesModel()->refreshRow(0);
        QWidget* editor = open(*docs, "Trans_QUANTITY");
        ASSERT_NE(editor, nullptr);
        op.clear();
        op.answerConfirm(true);   // should the posting ask
        if (leave.byButton)
            QTest::mouseClick(docs->submitButton(), Qt::LeftButton);
        else
            QTest::keyClick(editor, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(op.texts(), QStringList{WipCapSaid});
        EXPECT_EQ(line("Trans_QUANTITY").toDouble(), need);
        EXPECT_EQ(docState(), QStringLiteral("NEW")) << "nothing posted";
        if (leave.byButton) {
            auto* kept = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(kept, nullptr) << "the cell keeps its editor";
            EXPECT_EQ(kept->text().toDouble(), need) << "showing the quantity capped";
        }
        if (QWidget* focus = QApplication::focusWidget(); focus && focus != docs->linesGrid() && docs->linesGrid()->isAncestorOf(focus))
            QTest::keyClick(focus, Qt::Key_Escape);
    }
}

} // namespace
