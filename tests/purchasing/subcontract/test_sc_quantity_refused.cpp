// An ordered quantity below zero typed by the operator in the subcontract orders, on both
// databases: the manual order's "保存退出" refuses it with a word and stores nothing, and the
// preparation list's line refuses it before anything is written (zero is still taken).
#include "OpenedForm.h"
#include "ScFixture.h"
#include "platform/db/DayNumber.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/subcontract/flow/TfrmSC_PrepareCds.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// The cell typed as an operator does: made current, F2, the text typed over its value, Enter.
void ScQtyTypeIntoCell(ui::GridView& grid, int sourceRow, int column, const QString& text)
{
    // Key events and focus need an active window, and no user has activated one here.
    QApplication::setActiveWindow(grid.window());
    grid.setFocus();
    grid.setCurrentSourceRow(sourceRow, column);
    QTest::keyClick(&grid, Qt::Key_F2);
    // The viewport may hold line edits that are not showing, so the visible one is taken as the
    // open editor.
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    // A failed ASSERT leaves this helper only; the calling test runs on and its own checks then
    // fail too.
    ASSERT_NE(editor, nullptr) << "the cell opens its editor";
    // Selecting everything makes the typed text replace the old value and not add to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets work queued by the commit finish, so that callers can read the stored value and the
    // messages at once.
    QApplication::processEvents();
}

// Types quantities with real key strokes into the two places where an operator can enter them and
// checks both the message and the table. The two refuse at different moments: the manual order's
// dialog accepts the cell and refuses at its save, whereas the preparation list refuses the cell
// itself, because an edit there is written at once. SetUp stores the vendor, item, price and buyer
// that the manual order needs to be complete, so that the quantity is the one thing left to
// refuse.
class ScQuantityRefused : public test::ScTest {
protected:
    void SetUp() override
    {
        ScTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetCanAdd(true);
        dm->GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 6, 1), QTime(8, 0))));
        menu(QStringLiteral("SCPREPARE"));
        run(1);
        run(2);
        item(1, QStringLiteral("A-1"), 0, {}, QStringLiteral("SC"));
        flowVendor(5, QStringLiteral("VA"));
        quota(1, 5, 1, QStringLiteral("A-1"), 10, 11.3);
        // The buyer whose name the manual order's test enters as AGENT_NAME.
        c().exec(QStringLiteral("INSERT INTO detail (id, CODE, name, BUSINESS_TYPE) VALUES (31, 'B01', '李采购', '1')"));
    }
};

TEST_F(ScQuantityRefused, TheManualOrderRefusesAQuantityBelowZeroAtItsSave)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmSC_PrepareCds> form(*dm);
    form.show();
    TfrmScNewOrder* dialog = form.btnNewOrderClick();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("VENDOR_CODE"), QStringLiteral("VA")));
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("AGENT_NAME"), QStringLiteral("李采购")));
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("COMMENTS"), QStringLiteral("急件")));
    ASSERT_TRUE(dialog->addLine());
    db::DataSet& lines = dialog->Data().lines();
    // Setting the value in the data set goes past the grid, so the two exit handlers that follow
    // are called by hand, the item's before the vendor item's.
    lines.setValue(0, QStringLiteral("ITEM_CODE"), QStringLiteral("A-1"));
    dialog->ItemCodeExit(0);
    dialog->VendorItemExit(0);
    // Makes sure the line was filled in from the item; otherwise the save below could fail for
    // another reason than the quantity.
    ASSERT_FALSE(lines.value(0, QStringLiteral("VENDOR_ITEM_CODE")).toString().isEmpty());
    const int qty = dialog->linesModel()->columnOf(QStringLiteral("QUANTITY_COMMITTED"));
    ASSERT_GE(qty, 0);

    ScQtyTypeIntoCell(*dialog->linesGrid(), 0, qty, QStringLiteral("-3"));
    // The cell takes −3 without complaint; the refusal belongs to the save.
    EXPECT_DOUBLE_EQ(lines.value(0, QStringLiteral("QUANTITY_COMMITTED")).toDouble(), -3);
    // Messages from filling in the order are dropped, so the exact comparison sees those of the
    // save alone.
    op.clear();
    QTest::mouseClick(dialog->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(op.texts(), QStringList{msg("frmPO_Prepare", "MSG03")});
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL")), 0) << "nothing stored";

    // The same line in the same dialog is corrected and saved, which shows that the refusal left
    // the order usable.
    ScQtyTypeIntoCell(*dialog->linesGrid(), 0, qty, QStringLiteral("6"));
    op.clear();
    QTest::mouseClick(dialog->BitBtn3, Qt::LeftButton);
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    // One row is expected, so the refused attempt added no second line.
    EXPECT_EQ(cells(QStringLiteral("SELECT ITEM_CODE, QUANTITY_COMMITTED FROM SC_LINE_ALL")), QStringList{QStringLiteral("A-1/6")});
}

TEST_F(ScQuantityRefused, ThePreparationLineRefusesAQuantityBelowZeroBeforeWritingIt)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, MRP_ID, opState, "
                            "PO_CODE) VALUES (1, 5, 'VA', '供应商VA', 'PREPARE', 2, 'N', 'SC1')"));
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, QUANTITY, "
                            "QUANTITY_COMMITTED, UNIT_PRICE, UNIT_PRICE_TAX) VALUES (1, 1, 1, 1, 'A-1', '物料A-1', 4, 4, 2.5, 3)"));
    test::OpenedForm<TfrmSC_PrepareCds> form(*dm);
    form.resize(1000, 680);
    form.show();
    ASSERT_EQ(form.rowCount(), 1);
    // The lines shown below belong to the current order, so it is made current before they are
    // counted.
    form.grid()->setCurrentSourceRow(0);
    ASSERT_EQ(form.detailRows()->rowCount(), 1);
    const int qty = form.detailModel()->columnOf(QStringLiteral("QUANTITY_COMMITTED"));
    // Reads the table anew at each call, so the checks see what was written and not what the grid
    // shows.
    const auto stored = [this] { return c().scalar(QStringLiteral("SELECT QUANTITY_COMMITTED FROM SC_LINE_ALL WHERE id = 1")).toDouble(); };
    op.clear();
    ScQtyTypeIntoCell(*form.detailGrid(), 0, qty, QStringLiteral("-3"));
    ASSERT_EQ(op.texts().size(), 1);
    // The message has text of its own before the shared wording, so just its end is compared.
    EXPECT_TRUE(op.lastText().endsWith(msg("frmPO_Prepare", "MSG08"))) << op.lastText().toStdString();
    EXPECT_EQ(stored(), 4) << "nothing written";
    // Zero is the edge: it is the smallest quantity taken. It differs from the stored 4, and 5
    // differs from 0, so each step needs a real write to pass.
    for (const double typed : {0.0, 5.0}) {
        op.clear();
        ScQtyTypeIntoCell(*form.detailGrid(), 0, qty, QString::number(typed));
        EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(stored(), typed);
    }
}

} // namespace
