// The return forms driven offscreen on both databases: the audit agrees or sends back the
// ticked returns (both with the edit right only), the warehouse issue picks a location and lot
// per line and issues the ticked return, the confirmation edits the lines and passes the
// ticked returns to finance; each list closes when it is empty. The issue takes the lot the
// storeman picks from the location's lots; the preparation finds orders by a vendor picked
// from its drop-down and by an item, ticks all or no lines, and keeps barcodes per line.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "OtherFunction.h"
#include "TypeIntoCell.h"
#include "receiving/ReceiptFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/returns/PoReturn.h"
#include "shared/FormKit.h"
#include "purchasing/returns/ReturnForms.h"
#include "purchasing/returns/TfrmPO_Out_Inv_New.h"
#include "purchasing/returns/TfrmPO_Out_Po.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Gives each test two submitted returns and the stock to issue them from. SetUp builds orders 10
// and 11 and one lot on location L1, then drives PoReturn itself to make a return of 3 for each
// order; ids keeps their keys, ids[0] for order 10 and ids[1] for order 11. The tests follow
// CUR_STATE in the database: '1' submitted, 'NEW' sent back, '2' agreed, '3' issued, '4'
// confirmed. A test that starts at a later stage first moves the returns there, through PoReturn
// or by a direct UPDATE, before it opens the form.
class ReturnForms : public test::ReceiptTest {
protected:
    // The order of the steps matters: stock, orders and rights must be in place before PoReturn
    // can generate and submit. Each ASSERT in here ends only SetUp itself, as a fatal failure
    // leaves just the function it stands in.
    void SetUp() override
    {
        ReceiptTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be asked
        // about here before anything uses the database.
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        // FNPORADT is the code whose work count the first test reads after the confirmation.
        for (const char* code : {"POOUTINFO", "POOUTAUDIT", "INVITEMQT", "FNPORADT"})
            menu(QString::fromLatin1(code));
        // The returns below are made with the edit right on. Tests about a missing right switch it
        // off themselves before they open their form.
        dm->GlobalParams().SetCanEdit(true);
        stockItem(1, QStringLiteral("RM001"));
        releasedOrder(10);
        poLine(101, 10, 1, 10, 8, 8);
        releasedOrder(11);
        poLine(111, 11, 1, 6, 6, 6);
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, Vendor_id) "
                                "VALUES (500, 'I', 'PO', '3', 5)"));
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, WAREHOUSE_AREA_LOCATION_CODE, "
                                "Trans_QUANTITY, Qty_LotCanUse, ItemClass, CREATION_DATE) VALUES (501, 500, 1, 'L1', 14, 14, '1', ?)"),
                 {QDateTime(QDate(2024, 6, 1), QTime())});
        // The location's number has to agree with its lots: 14 here for lot 501 alone. Tests that
        // add a second lot of 5 raise it to 19.
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 1, current_Number = 14 WHERE CODE = 'L1'"));
        for (int order : {10, 11}) {
            // A new PoReturn for each order, so that no lines or ticks of the first return carry
            // over into the second.
            PoReturn r(*dm, LoadedRights(*dm));
            ASSERT_EQ(r.Generate(order), PoReturn::Result::Done);
            // 3 is small enough for both returns to come out of the 14 on L1, one after the other.
            r.SetQuantity(0, 3);
            ASSERT_EQ(r.Submit(), PoReturn::Result::Done);
            // The key is read back from the database: the highest 'O' document whose source is
            // this order is the one just submitted.
            ids << c().scalar(QStringLiteral("SELECT MAX(ID) FROM inv_material_transactions_main WHERE SOURCE_HEADER_ID = ? "
                                             "AND Transaction_type = 'O'"),
                              {order});
        }
    }
    // Runs after a skipped or failed SetUp too, hence the test of dm. The data module holds a
    // plain pointer to the shell, so it is detached before the shell is destroyed, and both happen
    // before the base class takes down its own part.
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ReceiptTest::TearDown();
    }
    // Ticks a return by its key, wherever the list has sorted it. The write goes through setData
    // with the check state role, the way a view passes on a click on a check box, so the model's
    // own handling of the tick is covered as well.
    void tick(TReturnList& list, const QVariant& id)
    {
        ui::ListRowsModel* rows = list.listRows();
        rows->setData(rows->index(list.rowOfKey(id), rows->columnOf(QStringLiteral("opState"))), int(Qt::Checked),
                      Qt::CheckStateRole);
    }
    // Reads the state from the database and not from the form, so a check on it shows what was
    // really written.
    QString state(const QVariant& id)
    {
        return c().scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {id}).toString();
    }

    // Declared ahead of the shell that is built with it, so that it is destroyed after the shell.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    QVariantList ids;
};

TEST_F(ReturnForms, AuditIssueAndConfirmation)
{
    // The registry is filled only in this test; the windows themselves are opened by their class,
    // without going through it.
    RegisterReturnForms(forms);
    for (const char* code : {"POOUTAUDIT", "INVITEMQT", "POINVOUTDOC"})
        EXPECT_TRUE(forms.Has(QString::fromLatin1(code))) << code;

    // One return is followed through three windows: ids[0] goes '1', '2', '3', '4', while ids[1]
    // is sent back at the start. Each window lists what the one before it left, so the blocks
    // cannot change places.
    test::OpenedForm<TfrmPo_Out_Audit_New> audit(*dm);
    audit.show();
    ASSERT_EQ(audit.rowCount(), 2);
    // With no return ticked the click moves nothing, returns 0 and says so with MSG01.
    EXPECT_EQ(audit.btn_OKClick(), 0);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Audit"), QStringLiteral("MSG01")));
    tick(audit, ids[1]);
    // The audit's clicks return how many returns were moved. The one sent back leaves the list,
    // which goes from 2 rows to 1.
    EXPECT_EQ(audit.BitBtn5Click(), 1);
    EXPECT_EQ(state(ids[1]), "NEW");
    EXPECT_EQ(audit.rowCount(), 1);
    audit.tickAll(true);
    // The export goes to the fake shell, which keeps it for the two checks that follow.
    audit.btnOutClick();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().title, QStringLiteral("入库位置及批号"));
    EXPECT_EQ(audit.btn_OKClick(), 1);
    EXPECT_EQ(state(ids[0]), "2");
    // Pending events are run first, so that a close put off until after the click is done by the
    // time visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(audit.isVisible()) << "nothing left to audit";

    test::OpenedForm<TfrmPO_Out_Inv_New> issue(*dm);
    issue.show();
    ASSERT_TRUE(issue.hasDocument());
    ASSERT_TRUE(issue.isEditing());
    // The return is neither ticked nor given a location yet, so the issue is refused with MSG03
    // and the window stays usable for the second try.
    EXPECT_EQ(issue.btn_OKClick(), int(PoReturn::Result::Refused));
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Inv"), QStringLiteral("MSG03")));
    issue.inspector()->setFieldText(QStringLiteral("opState"), QStringLiteral("Y"));
    issue.wwDBLookupCombo9Exit(0, QStringLiteral("L1"));
    EXPECT_EQ(issue.returns().Lines().value(0, QStringLiteral("intransLineID")).toInt(), 501);
    EXPECT_EQ(issue.btn_OKClick(), int(PoReturn::Result::Done)) << op.lastText().toStdString();
    EXPECT_EQ(state(ids[0]), "3");
    // 14 on the location less the 3 returned.
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 11);
    QCoreApplication::processEvents();
    EXPECT_FALSE(issue.isVisible());

    test::OpenedForm<TfrmPO_Out_POFIRM_New> confirm(*dm);
    confirm.show();
    // Only ids[0] is listed: it has reached '3', while ids[1] is still 'NEW'.
    ASSERT_EQ(confirm.rowCount(), 1);
    EXPECT_EQ(confirm.btn_OKClick(), 0);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_POFIRM"), QStringLiteral("MSG02")));
    tick(confirm, ids[0]);
    EXPECT_EQ(confirm.btn_OKClick(), 1);
    EXPECT_EQ(state(ids[0]), "4");
    // The confirmed return now counts as one piece of work under the finance code.
    EXPECT_EQ(workNum(QStringLiteral("FNPORADT")), 1);
}

// 确定 issues the return shown; the next agreed one is then listed, shown and edited, and the
// window closes once none is left.
TEST_F(ReturnForms, TheIssueGoesOnToTheNextAgreedReturn)
{
    // Both returns are set to agreed directly, which leaves the audit window out of this test.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '2' WHERE ID IN (?, ?)"), {ids[0], ids[1]});
    test::OpenedForm<TfrmPO_Out_Inv_New> issue(*dm);
    issue.show();
    // The list runs in key order, so the loop below can expect ids[0] to be shown first and ids[1]
    // after it.
    ASSERT_EQ(issue.keys(), (QVariantList{ids[0], ids[1]}));
    for (const QVariant& id : {ids[0], ids[1]}) {
        ASSERT_TRUE(issue.isEditing());
        ASSERT_EQ(issue.returns().Header().value(0, QStringLiteral("ID")), id);
        // The tick and the location belong to the return on show and must be given again for each
        // one.
        issue.inspector()->setFieldText(QStringLiteral("opState"), QStringLiteral("Y"));
        issue.wwDBLookupCombo9Exit(0, QStringLiteral("L1"));
        ASSERT_EQ(issue.btn_OKClick(), int(PoReturn::Result::Done)) << op.lastText().toStdString();
        EXPECT_EQ(state(id), "3");
        // The window is looked at only after its pending events have run: after the first issue it
        // must still be open, after the second it must be gone.
        QCoreApplication::processEvents();
        if (id == ids[0]) {
            EXPECT_EQ(issue.keys(), QVariantList{ids[1]});
            EXPECT_TRUE(issue.isVisible());
        }
    }
    EXPECT_FALSE(issue.hasDocument());
    EXPECT_FALSE(issue.isVisible());
}

// The storeman's choices are kept only by the issue ("完成并提交"): the window has no 保存, and
// closing it with a quantity typed asks once whether to drop it; no keeps the window and the
// text in its cell, yes closes with the return as it was agreed.
TEST_F(ReturnForms, ClosingTheIssueAsksWhetherToDropWhatWasTyped)
{
    // Only ids[0] is agreed, so the window has a single return to show.
    ASSERT_EQ(PoReturn(*dm, LoadedRights(*dm)).Agree({ids[0]}), 1);
    test::OpenedForm<TfrmPO_Out_Inv_New> issue(*dm);
    issue.resize(900, 600);
    issue.show();
    ASSERT_TRUE(issue.isEditing());
    EXPECT_FALSE(issue.button(ui::DocumentAction::Save)->isVisible());
    // Queries the database at each call, so the same check can be made before the typing and after
    // the window is closed.
    const auto stored = [this] {
        return c().scalar(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {ids[0]})
            .toDouble();
    };
    ASSERT_DOUBLE_EQ(stored(), 3);
    // The QPointer turns null if the editor is deleted. That lets the later check tell an editor
    // that outlived the refused close from one that was closed and opened anew.
    QPointer<QLineEdit> editor = test::TypeIntoCell(issue.linesGrid(), 0, issue.linesModel()->columnOf(QStringLiteral("Trans_QUANTITY")),
                                                    QStringLiteral("2"));
    ASSERT_TRUE(editor);
    EXPECT_TRUE(issue.asksOnClose()) << "the tab's close asks nothing before the window's question";
    // The recorded texts are compared with a list of exactly one entry, so a question asked twice
    // would fail. For that the record is cleared before each close.
    const QStringList question{dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG_CloseDropsChanges"))};
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(issue.close());
    EXPECT_EQ(op.texts(), question);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("2"));
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(issue.close());
    EXPECT_EQ(op.texts(), question);
    // The typed 2 never reached the database: the line still says 3 and the return is still
    // agreed, ready to be issued later.
    EXPECT_DOUBLE_EQ(stored(), 3);
    EXPECT_EQ(state(ids[0]), "2");
}

TEST_F(ReturnForms, AuditNeedsTheEditRight)
{
    // Set before the form is opened, because the forms work with the right they were opened with.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmPo_Out_Audit_New> audit(*dm);
    // Every return is ticked, so the zeros below come from the missing right and not from an empty
    // choice.
    audit.tickAll(true);
    EXPECT_EQ(audit.btn_OKClick(), 0);
    EXPECT_EQ(audit.BitBtn5Click(), 0);
    EXPECT_EQ(state(ids[0]), "1");
    EXPECT_EQ(state(ids[1]), "1");
}

TEST_F(ReturnForms, PreparationFindsOrdersShowsStockAndSubmits)
{
    // The returns of the fixture are done with; order 10 gets a new one.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '4' WHERE Transaction_type = 'O'"));
    // 1.23456 is chosen to tell cutting from rounding: with the 14 on L1 the sum is 15.23456,
    // which is 15.234 when cut to three places but would be 15.235 when rounded.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 1.23456 WHERE CODE = 'L2'"));
    // L2 counts towards the stock of item 1 only once the location carries that item.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 1 WHERE CODE = 'L2'"));
    test::OpenedForm<TfrmPO_Out_Po> form(*dm);
    form.show();
    TReturnOrdersPage& orders = *form.ordersPage();
    EXPECT_EQ(orders.rowCount(), 0) << "empty until searched";
    orders.searchBox()->setText(QStringLiteral("V05"));
    orders.searchChanged();
    ASSERT_EQ(orders.rowCount(), 2);
    // The grid is given a source row, found by key, so the choice does not depend on how the list
    // is sorted. The order's lines then load into the detail list.
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(10));
    ASSERT_EQ(orders.detailRows()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(orders.detailRows()->value(0, QStringLiteral("CanOutqty")).toDouble(), 15.234) << "14 + 1.23456, cut";

    // Generating switches the form to the document page, with the new return already open for
    // editing.
    ASSERT_TRUE(form.BitBtn1Click()) << op.lastText().toStdString();
    TReturnDocPage& doc = *form.docPage();
    EXPECT_EQ(form.currentPage(), &doc);
    EXPECT_TRUE(doc.isEditing());
    form.data().Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), 9);
    doc.EdtInQtyExit(0);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QStringLiteral("MSG10")));
    EXPECT_DOUBLE_EQ(form.data().Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 8);
    EXPECT_EQ(doc.btn_OKClick(), int(PoReturn::Result::Done));
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QStringLiteral("MSG09")));
    EXPECT_EQ(form.currentPage(), &orders);
    // The fixture's returns were set to '4' above, so the one document in state '1' is the return
    // just submitted.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE CUR_STATE = '1'")), 1);
    // Generating again straight after the submit is refused with MSG03. An order whose return was
    // sent back gives MSG02 instead, as ASentBackReturnGivesWayToTheNextOrder checks.
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QStringLiteral("MSG03")));
}

TEST_F(ReturnForms, TheIssueTakesTheLotPickedOnTheLocation)
{
    // A newer lot of the same vendor on L1 beside lot 501.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, Vendor_id) "
                            "VALUES (520, 'I', 'PO', '3', 5)"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, WAREHOUSE_AREA_LOCATION_CODE, "
                            "Trans_QUANTITY, Qty_LotCanUse, ItemClass, CREATION_DATE, EngComment) "
                            "VALUES (521, 520, 1, 'L1', 5, 5, '1', ?, '镀锌')"),
             {QDateTime(QDate(2024, 7, 1), QTime())});
    // 14 of lot 501 and 5 of lot 521 make 19 on L1.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 19 WHERE CODE = 'L1'"));
    ASSERT_EQ(PoReturn(*dm, LoadedRights(*dm)).Agree({ids[0]}), 1);
    test::OpenedForm<TfrmPO_Out_Inv_New> issue(*dm);
    issue.show();
    ASSERT_TRUE(issue.isEditing());
    issue.inspector()->setFieldText(QStringLiteral("opState"), QStringLiteral("Y"));

    // The location cell lists each lot of the vendor on L1, the older first.
    ui::GridView* grid = issue.linesGrid();
    const int column = issue.linesModel()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"));
    const QModelIndex cell = grid->model()->index(0, column);
    QAbstractItemDelegate* delegate = grid->itemDelegateForColumn(column);
    ASSERT_NE(delegate, nullptr);
    // The editor is made through the delegate, as the grid would do it. The viewport is its parent
    // but the unique_ptr owns it; declared after the window, it is destroyed first and takes
    // itself out of the viewport's children, so it is not deleted twice.
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), cell));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_TRUE(combo->itemText(0).contains(QStringLiteral("501"))) << combo->itemText(0).toStdString();
    EXPECT_TRUE(combo->itemText(1).contains(QStringLiteral("2024-07-01"))) << combo->itemText(1).toStdString();
    EXPECT_TRUE(combo->itemText(1).contains(QStringLiteral("镀锌")));
    // Entry 1 is lot 521. Setting the index changes only the combo; setModelData is what writes
    // the choice into the line.
    combo->setCurrentIndex(1);
    delegate->setModelData(combo, grid->model(), cell);
    EXPECT_EQ(issue.returns().Lines().value(0, QStringLiteral("intransLineID")).toInt(), 521);
    // The line also takes over what the chosen lot still has to give, 5 for lot 521.
    EXPECT_DOUBLE_EQ(issue.returns().Lines().value(0, QStringLiteral("refValue32")).toDouble(), 5);

    ASSERT_EQ(issue.btn_OKClick(), int(PoReturn::Result::Done)) << op.lastText().toStdString();
    // 5 less 3 leaves 2. Lot 501 must stay at 14; had the older lot been used in spite of the
    // choice, it would show 11.
    EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = 521")), 2)
        << "the newer lot gave the 3 returned";
    EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = 501")), 14);
    EXPECT_NE(issue.findChild<ui::PictureBox*>(QStringLiteral("ImageItem")), nullptr);
}

// The order list shows each order's state in words; the item search finds each column the
// lines' titles offer (its title clicked first), and says so when no listed line holds the text.
TEST_F(ReturnForms, PreparationListsStatesInWordsAndSearchesEachColumn)
{
    stockItem(2, QStringLiteral("RM002"));
    stockItem(3, QStringLiteral("RM003"));
    poLine(103, 10, 3, 2, 2, 2); // order 10: RM001, RM003
    poLine(112, 11, 2, 4, 4, 4); // order 11: RM001, RM002
    // Names and specifications are set so that each search below fits one line only: 垫片 is in 平垫片
    // but not in 弹簧垫圈, and M8x is in the specification of RM003 alone.
    c().exec(QStringLiteral("UPDATE inv_items SET NAME = '六角螺栓', SPECIFICATION = 'M6' WHERE ID = 1"));
    c().exec(QStringLiteral("UPDATE inv_items SET NAME = '平垫片', SPECIFICATION = 'Φ8' WHERE ID = 2"));
    c().exec(QStringLiteral("UPDATE inv_items SET NAME = '弹簧垫圈', SPECIFICATION = 'M8x20' WHERE ID = 3"));
    // Order 10 keeps the status the fixture gave it, so the two orders must show different words.
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '8' WHERE id = 11"));
    test::OpenedForm<TfrmPO_Out_Po> form(*dm);
    form.show();
    TReturnOrdersPage& orders = *form.ordersPage();
    orders.searchBox()->setText(QStringLiteral("V05"));
    orders.searchChanged();
    ASSERT_EQ(orders.rowCount(), 2);
    // Within this test the name stands for a column number and hides the fixture's state() method.
    const int state = orders.listRows()->columnOf(QStringLiteral("STATUS_CODE"));
    auto shown = [&](int order) {
        // Goes from key to source row to view row, as the grid may be sorted, and reads the
        // display text of the cell, not the stored code.
        return orders.grid()->model()->index(orders.grid()->viewRow(orders.rowOfKey(order)), state).data().toString();
    };
    EXPECT_EQ(shown(10), QStringLiteral("待入库"));
    EXPECT_EQ(shown(11), QStringLiteral("入库完成"));

    // One search: the title clicked, the text typed, the order that must become current and the
    // item code of the line that must be found.
    struct Case {
        const char* column;
        const char* text;
        int order; // 0: none holds it
        const char* line;
    };
    // The lower-case rm002 and m8x show that case does not matter. M8x under ITEM_NAME must find
    // nothing although a specification holds it, so only the column clicked is searched.
    for (const Case& k : {Case{"ITEM_CODE", "rm002", 11, "RM002"}, Case{"ITEM_NAME", "垫片", 11, "RM002"},
                          Case{"SPECIFICATION", "m8x", 10, "RM003"}, Case{"ITEM_NAME", "M8x", 0, ""},
                          Case{"ITEM_CODE", "RM009", 0, ""}}) {
        SCOPED_TRACE(std::string(k.column) + " " + k.text);
        op.clear();
        // Lists the orders afresh, so that a case does not start from the order the case before it
        // found.
        orders.searchChanged();
        // sectionClicked is a signal of the header; calling it emits it, as a click on the title
        // would, and this picks the column to search.
        orders.detailGrid()->horizontalHeader()->sectionClicked(orders.detailRows()->columnOf(QString::fromLatin1(k.column)));
        orders.edtItemcode()->setText(QString::fromUtf8(k.text));
        EXPECT_EQ(orders.SpeedButton3Click(), k.order != 0);
        if (k.order == 0) {
            EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG30")));
            // A search without a hit leaves the first listed order current.
            EXPECT_EQ(orders.currentRow(), orders.grid()->sourceRow(0));
            continue;
        }
        EXPECT_TRUE(op.texts().isEmpty()) << op.lastText().toStdString();
        EXPECT_EQ(orders.keyOfRow(orders.currentRow()).toInt(), k.order);
        const int line = orders.detailCurrentRow();
        ASSERT_GE(line, 0);
        EXPECT_EQ(orders.detailRows()->value(line, QStringLiteral("ITEM_CODE")).toString(), QString::fromLatin1(k.line));
    }

    // Order 11 current (the last listed): RM003 of order 10, above it, is found from the top.
    op.clear();
    orders.searchChanged();
    orders.detailGrid()->horizontalHeader()->sectionClicked(orders.detailRows()->columnOf(QStringLiteral("ITEM_CODE")));
    // The last order as shown, taken through the view's order; the ASSERT makes sure that this is
    // order 11, without which the case would prove nothing.
    const int last = orders.grid()->sourceRow(orders.rowCount() - 1);
    ASSERT_EQ(orders.keyOfRow(last).toInt(), 11);
    orders.grid()->setCurrentSourceRow(last);
    orders.edtItemcode()->setText(QStringLiteral("RM003"));
    EXPECT_TRUE(orders.SpeedButton3Click()) << op.lastText().toStdString();
    EXPECT_TRUE(op.texts().isEmpty());
    EXPECT_EQ(orders.keyOfRow(orders.currentRow()).toInt(), 10);
    ASSERT_GE(orders.detailCurrentRow(), 0);
    EXPECT_EQ(orders.detailRows()->value(orders.detailCurrentRow(), QStringLiteral("ITEM_CODE")).toString(), "RM003");
}

// The storeman picks lot 521, opens the 库位 cell again and leaves it: the cell opens on the
// line's own lot, so leaving it keeps 521, and the return takes the 3 from it.
TEST_F(ReturnForms, ALocationCellOpenedAgainKeepsTheLotChosen)
{
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, Vendor_id) "
                            "VALUES (520, 'I', 'PO', '3', 5)"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, WAREHOUSE_AREA_LOCATION_CODE, "
                            "Trans_QUANTITY, Qty_LotCanUse, ItemClass, CREATION_DATE) VALUES (521, 520, 1, 'L1', 5, 5, '1', ?)"),
             {QDateTime(QDate(2024, 7, 1), QTime())});
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 19 WHERE CODE = 'L1'"));
    ASSERT_EQ(PoReturn(*dm, LoadedRights(*dm)).Agree({ids[0]}), 1);
    test::OpenedForm<TfrmPO_Out_Inv_New> issue(*dm);
    issue.show();
    ASSERT_TRUE(issue.isEditing());
    issue.inspector()->setFieldText(QStringLiteral("opState"), QStringLiteral("Y"));
    ui::GridView* grid = issue.linesGrid();
    const int column = issue.linesModel()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"));
    const QModelIndex cell = grid->model()->index(0, column);
    QAbstractItemDelegate* delegate = grid->itemDelegateForColumn(column);
    ASSERT_NE(delegate, nullptr);
    // Opened, set from the line and left, as the grid does with its editor.
    auto openAndLeave = [&](int pick) {
        // A new editor at each call, destroyed on return. A pick of -1 leaves the combo as it
        // opened, yet setModelData still runs and writes back whatever it shows; an editor that
        // opened on its first entry would therefore turn lot 521 into 501.
        std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), cell));
        auto* combo = qobject_cast<QComboBox*>(editor.get());
        // The empty string returned here makes the checks after the calls fail instead of using a
        // null pointer.
        if (!combo)
            return QString();
        // Must come before the text is read: this call puts the combo on the lot the line already
        // has.
        delegate->setEditorData(combo, cell);
        const QString shown = combo->currentText();
        if (pick >= 0)
            combo->setCurrentIndex(pick);
        delegate->setModelData(combo, grid->model(), cell);
        return shown;
    };
    openAndLeave(1); // the entry of lot 521
    ASSERT_EQ(issue.returns().Lines().value(0, QStringLiteral("intransLineID")).toInt(), 521);
    const QString shown = openAndLeave(-1);
    EXPECT_TRUE(shown.contains(QStringLiteral("批次 521"))) << shown.toStdString();
    EXPECT_EQ(issue.returns().Lines().value(0, QStringLiteral("intransLineID")).toInt(), 521);

    ASSERT_EQ(issue.btn_OKClick(), int(PoReturn::Result::Done)) << op.lastText().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = 521")), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = 501")), 14);
}

TEST_F(ReturnForms, PreparationPicksAVendorFindsAnItemTicksLinesAndKeepsBarcodes)
{
    // The fixture's returns are finished, so order 11 is free to have a new one generated.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '4' WHERE Transaction_type = 'O'"));
    stockItem(2, QStringLiteral("RM002"));
    poLine(112, 11, 2, 4, 4, 4); // order 11: RM001, RM002
    // Both tests that work with the barcode box turn this on before they open the form.
    dm->GlobalParams().SetSys711020(true);
    test::OpenedForm<TfrmPO_Out_Po> form(*dm);
    form.show();
    TReturnOrdersPage& orders = *form.ordersPage();
    // Committing the vendor's code lists its orders by itself; no search is run here.
    EXPECT_TRUE(orders.lkcpVencode()->commitText(QStringLiteral("V05")));
    ASSERT_EQ(orders.rowCount(), 2) << "the vendor picked lists its orders";
    // The start is order 10, which has no RM002, so the search has to move on to order 11.
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(10));
    orders.edtItemcode()->setText(QStringLiteral("rm002"));
    ASSERT_TRUE(orders.SpeedButton3Click());
    EXPECT_EQ(orders.keyOfRow(orders.currentRow()).toInt(), 11);
    EXPECT_EQ(orders.detailRows()->value(orders.detailCurrentRow(), QStringLiteral("ITEM_CODE")).toString(), "RM002");

    ASSERT_TRUE(form.BitBtn1Click()) << op.lastText().toStdString();
    TReturnDocPage& doc = *form.docPage();
    ASSERT_EQ(form.data().Lines().rowCount(), 2);
    EXPECT_NE(doc.findChild<ui::PictureBox*>(QStringLiteral("ImageItem")), nullptr);
    doc.linesGrid()->setCurrentSourceRow(1);
    doc.edtBarcode()->setText(QStringLiteral("R-1"));
    // The barcode belongs to the current line, here the second. Its row is in INV_IN_BARCODE as
    // soon as it is added, before the return is submitted.
    doc.BitBtn6Click();
    EXPECT_EQ(doc.edtBarCount()->text(), "1");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM INV_IN_BARCODE")), 1);

    // Collects the tick of each line in row order, for comparison with the whole expected list.
    auto ticks = [&] {
        QStringList t;
        for (int r = 0; r < form.data().Lines().rowCount(); ++r)
            t << form.data().Lines().value(r, QStringLiteral("opState")).toString();
        return t;
    };
    doc.SpeedButton2Click();
    EXPECT_EQ(ticks(), (QStringList{"N", "N"}));
    doc.SpeedButton1Click();
    EXPECT_EQ(ticks(), (QStringList{"Y", "Y"}));

    // The line with the barcode is not returned: its barcode goes with it.
    form.data().Lines().setValue(1, QStringLiteral("opState"), QStringLiteral("N"));
    // The first line is still ticked, so the return has something to submit; only the second line
    // is left out.
    EXPECT_EQ(doc.btn_OKClick(), int(PoReturn::Result::Done)) << op.lastText().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM INV_IN_BARCODE")), 0);
}

// The barcodes of a return sent back by the audit are written at once: they take the edit
// right of the preparation as it opened. A view-only operator is refused with a word, even
// after opening a function where he may edit; an editor keeps his right after opening one
// where he may not.
TEST_F(ReturnForms, PreparationBarcodesTakeTheEditRightTheFormOpenedWith)
{
    dm->GlobalParams().SetSys711020(true);
    // Back in state 'NEW', the return can be opened again in the preparation, where its barcodes
    // are changed.
    ASSERT_EQ(PoReturn(*dm, LoadedRights(*dm)).SendBack({ids[0]}), 1);
    const int line = int(value(QStringLiteral("SELECT id FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {ids[0]}));
    // R-0 is there from the start, so that deleting can be tried without first having to add.
    c().exec(QStringLiteral("INSERT INTO INV_IN_BARCODE (ID, InDocLineID, barCODE) VALUES (990, ?, 'R-0')"), {line});
    const auto stored = [&](const char* code) {
        return value(QStringLiteral("SELECT COUNT(*) FROM INV_IN_BARCODE WHERE barCODE = ?"), {QString::fromLatin1(code)});
    };
    // The refused pass has to come first: it leaves R-0 in place and R-7 unwritten, which is just
    // what the second pass needs to start from. The other way round, R-7 would already be stored.
    for (const bool canEdit : {false, true}) {
        SCOPED_TRACE(canEdit);
        dm->GlobalParams().SetCanEdit(canEdit);
        test::OpenedForm<TfrmPO_Out_Po> form(*dm);
        form.show();
        // Opens a function with the opposite rights once the form is up, so a form that looked at
        // the current global right would fail in both passes.
        test::OpenAnotherFunction(*dm, !canEdit, !canEdit, !canEdit);
        TReturnOrdersPage& orders = *form.ordersPage();
        ASSERT_TRUE(orders.lkcpVencode()->commitText(QStringLiteral("V05")));
        orders.grid()->setCurrentSourceRow(orders.rowOfKey(10));   // its return sent back is shown
        TReturnDocPage& doc = *form.docPage();
        ASSERT_EQ(form.data().Lines().rowCount(), 1);
        doc.linesGrid()->setCurrentSourceRow(0);
        for (const char* name : {"BitBtn6", "BitBtn5"}) {
            auto* button = doc.pnelBarcode()->findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_EQ(button->isEnabled(), canEdit) << name;
        }
        ASSERT_EQ(doc.barcodeList()->count(), 1);
        op.clear();
        doc.edtBarcode()->setText(QStringLiteral("R-7"));
        // The click methods are called directly, past the disabled buttons, so the check inside
        // each method is tested as well as the look of the button.
        doc.BitBtn6Click();
        // R-0 stays first in the list after R-7 is added, so row 0 is the one deleted.
        doc.barcodeList()->setCurrentRow(0);
        doc.BitBtn5Click();
        if (canEdit) {
            EXPECT_EQ(stored("R-7"), 1);
            EXPECT_EQ(stored("R-0"), 0);
        } else {
            // Two copies of the message: one for the refused adding, one for the refused deleting.
            EXPECT_EQ(op.texts(), QStringList(2, dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG_NoRight"))));
            EXPECT_EQ(stored("R-7"), 0);
            EXPECT_EQ(stored("R-0"), 1);
        }
    }
}

// Returns sent back by the audit for orders 10 and 11, none for order 12: moving along the
// orders shows each one's return, or none with 生成退货单 enabled again. A quantity typed into
// the return shown is asked about when another order is chosen: kept, the list goes back to
// its order; saved, the next order's return shows.
TEST_F(ReturnForms, ASentBackReturnGivesWayToTheNextOrder)
{
    // Order 12 never gets a return; it is the step where the document page must become empty.
    releasedOrder(12);
    poLine(121, 12, 1, 5, 5, 5);
    ASSERT_EQ(PoReturn(*dm, LoadedRights(*dm)).SendBack({ids[0], ids[1]}), 2);
    test::OpenedForm<TfrmPO_Out_Po> form(*dm);
    form.show();
    TReturnOrdersPage& orders = *form.ordersPage();
    TReturnDocPage& doc = *form.docPage();
    orders.searchBox()->setText(QStringLiteral("V05"));
    orders.searchChanged();
    ASSERT_EQ(orders.rowCount(), 3);
    auto* generate = orders.findChild<QAbstractButton*>(QStringLiteral("BitBtn1"));
    ASSERT_NE(generate, nullptr);
    auto choose = [&](int order) { orders.grid()->setCurrentSourceRow(orders.rowOfKey(order)); };
    auto shownOrder = [&] { return orders.keyOfRow(orders.currentRow()).toInt(); };

    // The walk ends on order 10 again, which also covers going from an order without a return to
    // one that has it, and leaves order 10 current for what follows.
    const struct {
        int order;
        QVariant shown;   // null: no return
    } steps[] = {{10, ids[0]}, {11, ids[1]}, {12, QVariant()}, {10, ids[0]}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.order);
        choose(step.order);
        EXPECT_EQ(form.data().HasDocument(), !step.shown.isNull());
        EXPECT_EQ(doc.hasDocument(), !step.shown.isNull());
        if (!step.shown.isNull()) {
            EXPECT_EQ(form.data().key(), step.shown);
            EXPECT_TRUE(doc.isEditing());
        }
        EXPECT_EQ(generate->isEnabled(), step.shown.isNull()) << "生成退货单";
    }
    op.clear();
    // Called directly although the button is disabled: order 10 already has a return that was sent
    // back, so generating is refused with MSG02.
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QStringLiteral("MSG02")));

    // 2 typed as the quantity of order 10's return, then order 11 chosen.
    const int quantity = doc.linesModel()->columnOf(QStringLiteral("Trans_QUANTITY"));
    // The 2 is only in the form's data so far; the database still has 3 until a save.
    ASSERT_TRUE(doc.linesModel()->setData(doc.linesModel()->index(0, quantity), 2.0));
    op.clear();
    op.answerConfirm(false);
    choose(11);
    // One question for one change of order: taking the list back to order 10 must not ask again.
    EXPECT_EQ(op.texts().size(), 1);
    EXPECT_EQ(shownOrder(), 10) << "kept: the list goes back to the order of the return";
    EXPECT_EQ(form.data().key(), ids[0]);
    EXPECT_DOUBLE_EQ(form.data().Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 2);
    // The same move with the other answer: the 2 is written to order 10's return before order 11's
    // is loaded.
    op.answerConfirm(true);
    choose(11);
    EXPECT_EQ(shownOrder(), 11);
    EXPECT_EQ(form.data().key(), ids[1]);
    EXPECT_EQ(value(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {ids[0]}), 2)
        << "saved before going";

    // Order 10's return, changed here, is submitted by another client: choosing order 11 asks
    // nothing, says why the change goes (MSG06) and writes nothing into it.
    choose(10);
    ASSERT_EQ(form.data().key(), ids[0]);
    ASSERT_TRUE(doc.linesModel()->setData(doc.linesModel()->index(0, quantity), 1.0));
    // A direct UPDATE plays the other client, so the form does not know that its return is no
    // longer 'NEW'.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '1' WHERE ID = ?"), {ids[0]});
    op.clear();
    choose(11);
    // The whole list is compared, so a question asked next to MSG06 would show up. The stored
    // quantity stays at the 2 saved earlier and does not become the 1 typed last.
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QStringLiteral("MSG06"))});
    EXPECT_EQ(shownOrder(), 11);
    EXPECT_EQ(form.data().key(), ids[1]);
    EXPECT_EQ(value(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {ids[0]}), 2);
}

// The confirmation moves returns with the edit right its function opened with, whatever was
// opened since.
TEST_F(ReturnForms, TheConfirmationTakesTheEditRightItOpenedWith)
{
    ASSERT_EQ(PoReturn(*dm, LoadedRights(*dm)).Agree({ids[0]}), 1);
    {
        PoReturn r(*dm, LoadedRights(*dm));
        r.load(ids[0]);
        r.Header().setValue(0, QStringLiteral("opState"), QStringLiteral("Y"));
        r.SetIssueLocation(0, QStringLiteral("L1"), 14, 501, 14);
        // The issue brings ids[0] to '3', the state in which the confirmation lists it.
        ASSERT_EQ(r.Issue(), PoReturn::Result::Done) << op.lastText().toStdString();
    }
    // Without the right comes first: that pass leaves the return at '3', so the second still has
    // it to confirm and brings it to '4'.
    for (const bool canEdit : {false, true}) {
        SCOPED_TRACE(canEdit);
        dm->GlobalParams().SetCanEdit(canEdit);
        test::OpenedForm<TfrmPO_Out_POFIRM_New> confirm(*dm);
        confirm.show();
        // The global rights now say the opposite of what the window opened with, so the count
        // returned shows which of the two it used.
        test::OpenAnotherFunction(*dm, !canEdit, !canEdit, !canEdit);
        tick(confirm, ids[0]);
        op.clear();
        EXPECT_EQ(confirm.btn_OKClick(), canEdit ? 1 : 0);
        EXPECT_EQ(state(ids[0]), canEdit ? "4" : "3");
        if (!canEdit) {
            EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG_NoRight")));
        }
    }
}

} // namespace
