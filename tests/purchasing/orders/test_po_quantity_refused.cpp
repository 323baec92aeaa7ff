// An ordered quantity below zero typed by the operator, on both databases: the manual order's
// "保存退出" refuses it with a word and stores nothing (zero has its own word), and the
// preparation list's line refuses it before anything is written, while zero (a line left to be
// dropped at the vendor's confirmation) is still taken.
#include "OpenedForm.h"
#include "OrderMakingFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/orders/PoFromPlan.h"
#include "purchasing/orders/TfrmPO_Prepare.h"
#include "purchasing/orders/TfrmPoNewOrder.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// The cell typed as an operator does: made current, F2, the text typed over its value, Enter.
void PoQtyTypeIntoCell(ui::GridView& grid, int sourceRow, int column, const QString& text)
{
    // The window is activated and the grid focused first, so that the key presses and the editor's
    // focus behave as on a real screen.
    QApplication::setActiveWindow(grid.window());
    grid.setFocus();
    grid.setCurrentSourceRow(sourceRow, column);
    QTest::keyClick(&grid, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    // The viewport may still hold a hidden editor from an earlier cell, so only a visible one is
    // taken.
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    // A failed ASSERT leaves only this helper and the calling test goes on, so the checks that
    // follow may fail as well.
    ASSERT_NE(editor, nullptr) << "the cell opens its editor";
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Events posted while the value was committed are handled before the caller looks at messages
    // or stored rows.
    QApplication::processEvents();
}

// Seeds one purchased item with its vendor, price and buyer, enough for both ways to a quantity: a
// manual order, whose lines are stored at the save, and a generated order, whose lines are stored
// already and written cell by cell. The two refuse at different moments, so each has its own test.
class PoQuantityRefused : public test::OrderMakingTest {
protected:
    void SetUp() override
    {
        OrderMakingTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanAdd(true);
        run(1);
        run(2);
        item(1, QStringLiteral("A-1"), 0, {}, QStringLiteral("PO"));
        flowVendor(5, QStringLiteral("VA"));
        quota(1, 5, 1, QStringLiteral("A-1"), 10, 11.3);
        c().exec(QStringLiteral("INSERT INTO detail (id, CODE, name, BUSINESS_TYPE) VALUES (31, 'B01', '李采购', '1')"));
    }
    int storedLines() { return count(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL")); }
};

TEST_F(PoQuantityRefused, TheManualOrderRefusesAQuantityBelowZeroAtItsSave)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmPO_Prepare> form(*dm);
    form.show();
    TfrmPoNewOrder* dialog = form.btnNewOrderClick();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("VENDOR_CODE"), QStringLiteral("VA")));
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("AGENT_NAME"), QStringLiteral("李采购")));
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("COMMENTS"), QStringLiteral("样品")));
    ASSERT_TRUE(dialog->addLine());
    db::DataSet& lines = dialog->Data().lines();
    lines.setValue(0, QStringLiteral("ITEM_CODE"), QStringLiteral("A-1"));
    dialog->ItemCodeExit(0);
    dialog->VendorItemExit(0);
    // The line must be complete except for its quantity. Otherwise the save could be refused for
    // the vendor item and the messages below would prove nothing.
    ASSERT_FALSE(lines.value(0, QStringLiteral("VENDOR_ITEM_NAME")).toString().isEmpty());
    const int qty = dialog->linesModel()->columnOf(QStringLiteral("QUANTITY_COMMITTED"));
    ASSERT_GE(qty, 0);

    // Both negative values give the same message, and -0.5 makes sure that a fraction is not
    // rounded up to zero first. Zero counts as no quantity entered and has the message for that.
    const struct {
        const char* typed;
        QString said;
    } refused[] = {{"-3", msg("frmPO_Prepare", "MSG03")}, {"-0.5", msg("frmPO_Prepare", "MSG03")}, {"0", msg("frmPoNewOrder", "MSG08")}};
    for (const auto& k : refused) {
        SCOPED_TRACE(k.typed);
        PoQtyTypeIntoCell(*dialog->linesGrid(), 0, qty, QString::fromLatin1(k.typed));
        // The cell itself takes the value, even a negative one. In this dialog the refusal comes
        // only with the save.
        EXPECT_DOUBLE_EQ(lines.value(0, QStringLiteral("QUANTITY_COMMITTED")).toDouble(), QString::fromLatin1(k.typed).toDouble());
        op.clear();
        QTest::mouseClick(dialog->BitBtn3, Qt::LeftButton);
        // The whole list is compared, so a second message after the refusal would fail the test
        // too.
        EXPECT_EQ(op.texts(), QStringList{k.said});
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        EXPECT_EQ(storedLines(), 0) << "nothing stored";
    }
    // The same line is corrected and saved, which shows that the three refusals left the dialog
    // and its order usable.
    PoQtyTypeIntoCell(*dialog->linesGrid(), 0, qty, QStringLiteral("4"));
    op.clear();
    QTest::mouseClick(dialog->BitBtn3, Qt::LeftButton);
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT ITEM_CODE, QUANTITY_COMMITTED FROM PO_LINE_ALL")), QStringList({"A-1/4"}));
}

TEST_F(PoQuantityRefused, ThePreparationLineRefusesAQuantityBelowZeroBeforeWritingIt)
{
    TARN_REQUIRE_DB();
    // One suggestion gives one order with one line, so row 0 is the line meant throughout.
    suggestion(2, 1, 5, QStringLiteral("VA"), 1, QStringLiteral("A-1"), 3);
    PoFromPlan(*dm).Generate(c(), 2);
    test::OpenedForm<TfrmPO_Prepare> form(*dm);
    // The form gets a fixed size because the button is clicked further down by its position in the
    // window.
    form.resize(1000, 680);
    form.show();
    ASSERT_EQ(form.rowCount(), 1);
    form.grid()->setCurrentSourceRow(0);
    ASSERT_EQ(form.detailRows()->rowCount(), 1);
    const int qty = form.detailModel()->columnOf(QStringLiteral("QUANTITY_COMMITTED"));
    // Reads the table and not the model, so that a value shown but never written, or written but
    // not shown, is noticed.
    const auto stored = [this] {
        return rows(QStringLiteral("SELECT QUANTITY_COMMITTED, Ven_Unit_Qty FROM PO_LINE_ALL"));
    };
    ASSERT_EQ(stored(), QStringList({"3/3"}));
    op.clear();
    PoQtyTypeIntoCell(*form.detailGrid(), 0, qty, QStringLiteral("-3"));
    ASSERT_EQ(op.texts().size(), 1);
    // Only the end of the message is compared, so that words put before the refusal do not matter.
    EXPECT_TRUE(op.lastText().endsWith(msg("frmPO_Prepare", "MSG08"))) << op.lastText().toStdString();
    EXPECT_EQ(stored(), QStringList({"3/3"})) << "nothing written";
    // The model must fall back to 3 as well, or the list would show a quantity that is not in the
    // table.
    EXPECT_EQ(form.detailModel()->value(0, QStringLiteral("QUANTITY_COMMITTED")).toDouble(), 3.0);
    const auto typing = [&form]() -> QLineEdit* {
        for (QLineEdit* e : form.detailGrid()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    };
    // The pointer is kept to check later that the same editor is still open, and not a new one in
    // its place.
    QLineEdit* kept = typing();
    ASSERT_NE(kept, nullptr) << "the refused cell keeps its editor, with the quantity put back";
    EXPECT_EQ(kept->text(), QStringLiteral("3"));

    // Typed again and still in the cell, a click on 继续采购流程处理 (the operator's, through the
    // window) says the refusal instead of passing anything on.
    kept->selectAll();
    QTest::keyClicks(kept, QStringLiteral("-3"));
    op.clear();
    // The click is sent to the window at the button's centre, so that it takes the ordinary way
    // through focus and the open editor. Exactly one message is expected: the refusal, with
    // nothing added by the button's own step.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, form.btn_OK->mapTo(&form, form.btn_OK->rect().center()));
    ASSERT_EQ(op.texts().size(), 1) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(op.lastText().endsWith(msg("frmPO_Prepare", "MSG08"))) << op.lastText().toStdString();
    EXPECT_EQ(typing(), kept);
    // Escape gives up the -3 without committing it. The loop below then starts from a closed cell
    // and from messages it caused itself.
    QTest::keyClick(kept, Qt::Key_Escape);
    QApplication::processEvents();

    // Zero is an order the confirmation drops: taken, as any quantity above it.
    for (const char* typed : {"0", "7"}) {
        op.clear();
        PoQtyTypeIntoCell(*form.detailGrid(), 0, qty, QString::fromLatin1(typed));
        EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
        // The rate is 1, so both columns hold the typed number, and the single argument fills both
        // places: typing 7 must store 7/7.
        EXPECT_EQ(stored(), QStringList({QStringLiteral("%1/%1").arg(QString::fromLatin1(typed))}));
    }
}

} // namespace
