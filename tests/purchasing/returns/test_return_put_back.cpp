// A return quantity above what was received is put back to the received quantity (MSG10) as it
// is written, and the quantity cell keeps its editor: what the buyer types next goes into the
// quantity, and that quantity is the one submitted (both databases).
#include "KitFixture.h"
#include "OpenedForm.h"
#include "receiving/ReceiptFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "purchasing/returns/PoReturn.h"
#include "purchasing/returns/TfrmPO_Out_Po.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Drives the lines grid of the return page with key events and checks three places in turn: the
// cell editor, the form's data and the stored row. SetUp seeds one order line with 8 received and
// a matching stock. The test then generates the return, and for each key that leaves the cell it
// types an excess, checks the correction and types a lower quantity. The form is built in the test
// body, and `doc` must be set from it before `openQuantity` is called.
class ReturnPutBack : public test::ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        stockItem(1, QStringLiteral("RM001"));
        releasedOrder(10);
        poLine(101, 10, 1, 10, 8, 8);   // 8 received
        // The lot and location L1 both hold 14, so the 9 typed later exceeds the 8 received but
        // not the stock.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, Vendor_id) "
                                "VALUES (500, 'I', 'PO', '3', 5)"));
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, WAREHOUSE_AREA_LOCATION_CODE, "
                                "Trans_QUANTITY, Qty_LotCanUse, ItemClass, CREATION_DATE) VALUES (501, 500, 1, 'L1', 14, 14, '1', ?)"),
                 {QDateTime(QDate(2024, 6, 1), QTime())});
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 1, current_Number = 14 WHERE CODE = 'L1'"));
    }
    void TearDown() override
    {
        // The form goes first because it was built on `*dm`; the shell is then withdrawn from `dm`
        // before it is destroyed. After a skipped SetUp `dm` can be null.
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ReceiptTest::TearDown();
    }
    // Opens the first line's quantity cell with F2 and returns the widget that then has focus, or
    // null if that is not a line edit. The window is activated first because keyboard focus
    // depends on it.
    QLineEdit* openQuantity()
    {
        QApplication::setActiveWindow(form.get());
        ui::GridView* grid = doc->linesGrid();
        grid->setFocus();
        grid->setCurrentSourceRow(0, doc->linesModel()->columnOf(QStringLiteral("Trans_QUANTITY")));
        QTest::keyClick(grid, Qt::Key_F2);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    double quantity() { return form->data().Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(); }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmPO_Out_Po> form;
    TReturnDocPage* doc = nullptr;
};

TEST_F(ReturnPutBack, AQuantityAboveTheReceivedOneKeepsItsCellForWhatIsTypedNext)
{
    form = std::make_unique<test::OpenedForm<TfrmPO_Out_Po>>(*dm);
    form->resize(1200, 720);
    form->show();
    TReturnOrdersPage& orders = *form->ordersPage();
    // `setText` does not emit `textEdited`, so the search is run explicitly.
    orders.searchBox()->setText(QStringLiteral("V05"));
    orders.searchChanged();
    ASSERT_GE(orders.rowOfKey(10), 0);
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(10));
    ASSERT_TRUE(form->BitBtn1Click()) << op.lastText().toStdString();
    doc = form->docPage();
    ASSERT_EQ(form->data().Lines().rowCount(), 1);
    ASSERT_EQ(form->data().Lines().value(0, QStringLiteral("QTY_NEEDED")).toDouble(), 8);

    // Each corrected value is below 8 and differs from the others, so a value left by an earlier
    // pass cannot satisfy a later check.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* corrected;
    } leaving[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier, "6"},
                   {"Enter", Qt::Key_Return, Qt::NoModifier, "5"},
                   {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "4"}};
    for (const auto& leave : leaving) {
        SCOPED_TRACE(leave.name);
        QPointer<QLineEdit> editor = openQuantity();
        ASSERT_NE(editor, nullptr);
        // Selecting everything makes the 9 replace the old quantity instead of being added to its
        // digits.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("9"));
        op.clear();
        QTest::keyClick(editor, leave.key, leave.modifiers);
        QApplication::processEvents();   // Enter writes the cell once the key is done
        EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QStringLiteral("MSG10"))});
        // The limit comes back, not the previous value: the second pass starts at 6, and typing 9
        // gives 8.
        EXPECT_EQ(quantity(), 8) << "put back";
        QApplication::setActiveWindow(form.get());
        ASSERT_EQ(QApplication::focusWidget(), editor.data()) << "the cell keeps its editor";
        EXPECT_EQ(doc->linesGrid()->currentIndex().column(), doc->linesModel()->columnOf(QStringLiteral("Trans_QUANTITY")));
        EXPECT_EQ(editor->text(), QStringLiteral("8"));
        // With the 8 selected, typing 6 gives 6, not 86 or 68.
        EXPECT_EQ(editor->selectedText(), QStringLiteral("8"));

        QTest::keyClicks(editor, QString::fromLatin1(leave.corrected));
        QTest::keyClick(editor, leave.key, leave.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(quantity(), QString::fromLatin1(leave.corrected).toDouble());
        // Leaving the cell may open another editor; Escape closes it so the next pass starts from
        // the grid.
        if (QWidget* open = QApplication::focusWidget(); open && open != doc->linesGrid())
            QTest::keyClick(open, Qt::Key_Escape);
    }

    // The quantity typed last is the one submitted.
    EXPECT_EQ(doc->btn_OKClick(), int(PoReturn::Result::Done)) << op.lastText().toStdString();
    // The seeded receipt 500 has type 'I', so the filter on 'O' leaves it out; 4 comes from the
    // last pass, Shift+Tab.
    EXPECT_EQ(value(QStringLiteral("SELECT d.Trans_QUANTITY FROM inv_material_transactions_Detail d JOIN "
                                   "inv_material_transactions_main m ON m.ID = d.doc_ID WHERE m.Transaction_type = 'O' "
                                   "AND m.SOURCE_HEADER_ID = 10")),
              4);
}

} // namespace
