// The audit, approval, quantity-control, confirmation and receive-notice lists driven offscreen
// on both databases: what each lists, its buttons by right, its messages, red cells, and that
// its steps reach the database.
#include "OpenedForm.h"
#include "PoFixture.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PagedQueryModel.h"
#include "purchasing/orders/flow/TfrmCTLPOQRY.h"
#include "purchasing/orders/flow/TfrmPO_APPROVE.h"
#include "purchasing/orders/flow/TfrmPO_Firm.h"
#include "purchasing/orders/flow/TfrmPO_InInfo.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Moves purchase orders from status to status through the list forms' own handlers and reads the
// outcome back from the tables. SetUp seeds two runs, one vendor, the menu rows and the add right;
// each test then places orders that a form should list or leave out, opens it and compares the
// keys shown. The tests share the fixture's data module, connection and recorded messages. Rights
// and parameters are therefore set before the form is opened, and the messages are cleared where a
// later step has to look at the first one again.
class PoFlowForms : public test::PoTest {
protected:
    void SetUp() override
    {
        PoTest::SetUp();
        // A skip raised inside the base SetUp returns from that function alone, so it is tested
        // here before anything is seeded.
        if (IsSkipped())
            return;
        // Run 2 is the current one and the default of placed; run 1 serves as the older run.
        run(1);
        run(2);
        flowVendor(5, QStringLiteral("VA"));
        // The receive-notice list shows this value in its NamePy column and searches that column
        // first.
        c().exec(QStringLiteral("UPDATE VENDOR_Detail SET namePy = 'GYSA' WHERE id = 5"));
        for (const char* code : {"POAPPROVE", "POAPPROVE2", "CTRLPOQTY", "POFirm", "POFIRM", "POInInfo", "POININFO", "POCTRL",
                                 "InvInPO", "POPrepare"})
            menu(QString::fromLatin1(code));
        // The default for all tests here; those about a missing right switch it off before opening
        // their form.
        dm->GlobalParams().SetCanAdd(true);
    }
    // An order with one line ordering `committed` against 100 allotted.
    void placed(int id, const QString& state, double committed = 100, int run = 2, bool hand = false, bool ticked = false)
    {
        // The line gets the order's id as its own, so one number addresses both the header and its
        // single line.
        order(id, 5, state, run, hand);
        line(id, id, committed, 100);
        // opState is the tick as stored in the header, which lets a test tick an order by SQL
        // instead of through the grid.
        c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET PO_CODE = ?, opState = ? WHERE id = ?"),
                 {QStringLiteral("PO-%1").arg(id), ticked ? QStringLiteral("Y") : QStringLiteral("N"), id});
        c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET ITEM_CODE = 'A-1', LINE_NUM = 1, POR_RECEIVE_DATE = ? WHERE id = ?"),
                 {QDateTime(QDate(2024, 7, 1), QTime()), id});
    }
    static QStringList keys(const ui::ListForm& form)
    {
        QStringList out;
        for (int r = 0; r < form.rowCount(); ++r)
            out << form.keyOfRow(r).toString();
        // Sorted so that the listing order does not matter. The keys sort as text, so an expected
        // list would need "10" before "2".
        out.sort();
        return out;
    }
    // Reads the colour from the model the view shows, with the line number translated by viewRow.
    // It covers the lines of the current order, so the caller picks that order first. A cell
    // without a colour of its own gives an invalid QColor, which equals neither red nor blue.
    static QColor lineColor(const ui::ListForm& form, int line, const QString& field)
    {
        const QAbstractItemModel* shown = form.detailGrid()->model();
        return shown->data(shown->index(form.detailGrid()->viewRow(line), form.detailModel()->columnOf(field)), Qt::ForegroundRole)
            .value<QColor>();
    }
};

TEST_F(PoFlowForms, AuditListsItsOrdersAndMovesTheTickedOnes)
{
    placed(1, QStringLiteral("2"), 120);
    placed(2, QStringLiteral("2"), 100, 1);       // older run
    placed(3, QStringLiteral("2"), 100, 1, true); // manual of an older run
    placed(4, QStringLiteral("3"));
    test::OpenedForm<TfrmPO_APPROVE> form(*dm);
    form.show();
    // Order 2 drops out for its older run and order 4 for its status; order 3 stays although its
    // run is old, because it is manual.
    EXPECT_EQ(keys(form), QStringList({"1", "3"}));
    EXPECT_TRUE(form.btn_OK->isVisible());
    EXPECT_EQ(form.btn_OK->text(), QStringLiteral("直接批准"));
    EXPECT_TRUE(form.detailGrid()->isReadOnly());
    EXPECT_FALSE(form.btnNewOrder->isVisible());

    // The line ordering above its allotment is red in both quantities.
    form.grid()->setCurrentSourceRow(form.rowOfKey(1));
    EXPECT_EQ(lineColor(form, 0, QStringLiteral("QUANTITY_COMMITTED")), QColor(Qt::red));
    EXPECT_EQ(lineColor(form, 0, QStringLiteral("MRP_POR_ALLot")), QColor(Qt::red));

    // Nothing ticked: the form's message, nothing moved.
    EXPECT_EQ(form.BitBtn1Click(), -1);
    EXPECT_EQ(op.texts().value(0), dm->GetMsg(QStringLiteral("frmPO_APPROVE"), QStringLiteral("MSG01")));
    // Two missing texts would compare equal as well, so the message must also have content.
    EXPECT_FALSE(op.texts().value(0).isEmpty());

    // Order 2 is ticked too although the list does not show it: the step must return 1 and leave
    // that order at status 2.
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = 'Y' WHERE id IN (1, 2)"));
    form.readAgain();
    EXPECT_EQ(form.BitBtn1Click(), 1);
    EXPECT_EQ(state(1), QStringLiteral("3/APP"));
    EXPECT_EQ(state(2), QStringLiteral("2/"));
    EXPECT_EQ(keys(form), QStringList({"3"}));

    // A deliberately wrong counter, so that a recount on closing the form can be told from a value
    // that was right already.
    c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 9 WHERE Btn_lab = 'POAPPROVE'"));
    form.close();
    EXPECT_NE(workNum(QStringLiteral("POAPPROVE")), 9); // recounted
}

TEST_F(PoFlowForms, DirectApprovalNeedsTheAddRight)
{
    placed(1, QStringLiteral("2"), 100, 2, false, true);
    dm->GlobalParams().SetCanAdd(false);
    test::OpenedForm<TfrmPO_APPROVE> form(*dm);
    form.show();
    EXPECT_FALSE(form.btn_OK->isVisible());
    // The handler is called directly, past the hidden button, to show that it checks the right
    // itself; order 1 is ticked and would otherwise be there to move.
    EXPECT_EQ(form.btn_OKClick(), -1);
    EXPECT_EQ(state(1), QStringLiteral("2/"));
}

TEST_F(PoFlowForms, ApprovalAndQuantityControl)
{
    dm->GlobalParams().SetSys401025(true);
    placed(1, QStringLiteral("3"), 120, 2, false, true);
    {
        // The inner block ends this form's life before the quantity control opens, so the second
        // list starts from the status 31 written here.
        test::OpenedForm<TfrmPO_APPROVE2> form(*dm);
        form.show();
        EXPECT_EQ(form.btn_OK->text(), QStringLiteral("批准"));
        EXPECT_FALSE(form.BitBtn1->isVisible());
        EXPECT_EQ(form.btn_OKClick(), 1);
        EXPECT_EQ(state(1), QStringLiteral("31/PRN"));
    }
    // The quantity control sees every department's held orders.
    TGlobalParams& gp = dm->GlobalParams();
    // The add right is off and the department is QC, yet the order is listed and released; the
    // direct approval returned -1 without that right.
    gp.SetSys400001(true);
    gp.SetCanAdd(false);
    gp.SetDeptCode(QStringLiteral("QC"));
    test::OpenedForm<TfrmPo_Qty_Ctrl> form(*dm);
    form.show();
    EXPECT_EQ(keys(form), QStringList({"1"}));
    EXPECT_EQ(form.btn_OKClick(), 1);
    EXPECT_EQ(state(1), QStringLiteral("4/PRN"));
    EXPECT_FALSE(form.isVisible()); // the list is empty: the form closed
}

TEST_F(PoFlowForms, QuantityControlQueryListsManualAndOverAllottedOrdersOfAnyState)
{
    const QDateTime day(QDate(2024, 5, 20), QTime(0, 0));
    // Order 1 has no line at all, so being manual is enough to list it, and its date on 20 May
    // shows that the window includes its first day.
    order(1, 5, QStringLiteral("8"), 1, true, day);                // manual, closed
    order(2, 5, QStringLiteral("4"), 2, false, day.addDays(10));  // over its allotment
    line(2, 2, 120, 100);
    order(3, 5, QStringLiteral("4"), 2, false, day);              // within
    line(3, 3, 100, 100);
    // 20 May plus 60 days is 19 July, the date dtpk2 shows, so the end day itself is excluded.
    order(4, 5, QStringLiteral("4"), 2, true, day.addDays(60));   // on the end day: out
    order(5, 5, QStringLiteral("4"), 2, true, day.addDays(-1));   // before the window
    test::OpenedForm<TfrmCTLPOQRY> form(*dm);
    form.show();
    EXPECT_EQ(form.dtpk2->date(), QDate(2024, 7, 19));
    EXPECT_EQ(keys(form), QStringList({"1", "2"}));
    const QAbstractItemModel* shown = form.grid()->model();
    const int manual = form.grid()->viewRow(form.rowOfKey(1));
    EXPECT_EQ(shown->data(shown->index(manual, form.listRows()->columnOf(QStringLiteral("FROM_TYPE_LOOKUP_CODE"))),
                          Qt::ForegroundRole)
                  .value<QColor>(),
              QColor(Qt::red));
    // The vendor text is a bound pattern: a quote finds nothing and breaks nothing.
    form.filterBar()->setText(QStringLiteral("v'a"));
    form.BitBtn1Click();
    EXPECT_EQ(form.rowCount(), 0);
    // The vendor was seeded as VA, so finding both orders by "va" shows that the search ignores
    // case.
    form.filterBar()->setText(QStringLiteral("va"));
    form.BitBtn1Click();
    EXPECT_EQ(form.rowCount(), 2);
}

TEST_F(PoFlowForms, ConfirmationListPurgesConfirmsAndPrints)
{
    placed(1, QStringLiteral("4"));
    placed(2, QStringLiteral("4"), 0); // ordered at 0: purged with its order on opening
    placed(3, QStringLiteral("4"));
    test::OpenedForm<TfrmPO_Firm> form(*dm);
    form.show();
    EXPECT_EQ(keys(form), QStringList({"1", "3"}));
    // Counted in the table, because a list that merely hid order 2 would show the same keys.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE id = 2")), 0);

    // Nothing is ticked here: the confirmation works on the current order, so the row has to be
    // chosen first.
    form.grid()->setCurrentSourceRow(form.rowOfKey(1));
    EXPECT_TRUE(form.btn_OKClick());
    EXPECT_EQ(state(1), QStringLiteral("5/"));
    // One supply row for the order's one line.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY WHERE SUPPLY_HEADER_ID = 1")), 1);
    EXPECT_EQ(keys(form), QStringList({"3"}));

    // Moved by another client meanwhile: the list is read again, nothing written.
    form.grid()->setCurrentSourceRow(form.rowOfKey(3));
    // Changed after the row was chosen, so the form still holds status 4 when the button is
    // pressed.
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '2' WHERE id = 3"));
    op.clear();
    EXPECT_FALSE(form.btn_OKClick());
    EXPECT_TRUE(op.texts().isEmpty());
    // The one row is still that of order 1; order 3 added none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY")), 1);

    // The print data of an order; no order: nothing to print.
    EXPECT_EQ(TfrmPO_Firm::PrintRows(*dm, 1).rowCount(), 1);
    form.btnPrintClick();
    EXPECT_EQ(op.texts().value(0), dm->GetMsg(QStringLiteral("frmPO_Firm"), QStringLiteral("MSG03")));
}

TEST_F(PoFlowForms, ConfirmationWithoutAnOrderSaysSo)
{
    // No order was placed, so the list has no current row to confirm.
    test::OpenedForm<TfrmPO_Firm> form(*dm);
    EXPECT_FALSE(form.btn_OKClick());
    EXPECT_EQ(op.texts().value(0), dm->GetMsg(QStringLiteral("frmPO_Firm"), QStringLiteral("MSG01")));
    EXPECT_FALSE(op.texts().value(0).isEmpty());
}

TEST_F(PoFlowForms, ReceiveNoticeReleasesSearchesAndCloses)
{
    placed(1, QStringLiteral("5"), 100, 1); // any run
    placed(2, QStringLiteral("5"));
    placed(3, QStringLiteral("4"));
    // 60 of 100 received leaves 40 open, and the confirmed need of 30 is below that.
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET QTY_RECEIVED = 60, MrpAffirmQty = 30 WHERE id = 1"));
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET MrpAffirmQty = 100 WHERE id = 2"));
    // These orders start at status 5 without passing the confirmation that writes the supply row,
    // so the row closed further down is inserted by hand.
    c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, QUANTITY, QTY_RECEIVED) "
                            "VALUES (1, 'PO', 1, 1, 100, 60)"));
    test::OpenedForm<TfrmPO_InInfo> form(*dm);
    form.show();
    EXPECT_EQ(keys(form), QStringList({"1", "2"}));
    EXPECT_EQ(form.valueOfRow(form.rowOfKey(1), QStringLiteral("NamePy")).toString().trimmed(), QStringLiteral("GYSA"));
    EXPECT_EQ(form.searchColumn(), QStringLiteral("NamePy"));

    // The confirmed need below what is open is red, else blue.
    form.grid()->setCurrentSourceRow(form.rowOfKey(1));
    EXPECT_EQ(lineColor(form, 0, QStringLiteral("MrpAffirmQty")), QColor(Qt::red)); // 30 < 100 - 60
    form.grid()->setCurrentSourceRow(form.rowOfKey(2));
    // The need of 100 equals the 100 still open, and equal is not below.
    EXPECT_EQ(lineColor(form, 0, QStringLiteral("MrpAffirmQty")), QColor(Qt::blue));

    // The search column follows the title clicked.
    form.Grid2TitleButtonClick(QStringLiteral("PO_CODE"));
    form.filterBar()->setText(QStringLiteral("po-2"));
    form.btnFindClick();
    EXPECT_EQ(keys(form), QStringList({"2"}));
    // A click on COMMENTS does not search that column; the search goes to SPECIFICATION instead.
    form.Grid2TitleButtonClick(QStringLiteral("COMMENTS"));
    EXPECT_EQ(form.searchColumn(), QStringLiteral("SPECIFICATION"));
    // Without the emptied text the list would stay at order 2, and order 1 could not be chosen for
    // closing below.
    form.filterBar()->setText({});
    form.btnFindClick();

    // Nothing ticked: MSG01; ticked: released to the warehouse.
    EXPECT_EQ(form.btn_OKClick(), 0);
    EXPECT_EQ(op.texts().value(0), dm->GetMsg(QStringLiteral("frmPO_InInfo"), QStringLiteral("MSG01")));
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = 'Y' WHERE id = 2"));
    EXPECT_EQ(form.btn_OKClick(), 1);
    EXPECT_EQ(state(2), QStringLiteral("6/"));
    // The released order is now counted on the warehouse's menu row.
    EXPECT_EQ(workNum(QStringLiteral("InvInPO")), 1);

    // Close of receiving, asked first.
    form.grid()->setCurrentSourceRow(form.rowOfKey(1));
    op.answerConfirm(false);
    EXPECT_FALSE(form.btn_In_OverClick());
    EXPECT_EQ(state(1), QStringLiteral("5/"));
    op.answerConfirm(true);
    EXPECT_TRUE(form.btn_In_OverClick());
    EXPECT_EQ(state(1), QStringLiteral("8/"));
    // Closing cuts the expected supply from 100 to the 60 received, so the missing 40 are no
    // longer awaited.
    EXPECT_EQ(value(QStringLiteral("SELECT QUANTITY FROM INV_ITEMS_SUPPLY WHERE ID = 1")), 60);
    op.clear();
    // Order 2 was released and order 1 closed, so the list is empty. The message is looked up
    // under frmInv_In_Po, not under the form's own name.
    EXPECT_FALSE(form.btn_In_OverClick()); // no order left
    EXPECT_EQ(op.texts().value(0), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG17")));
}

} // namespace
