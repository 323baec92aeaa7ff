// The work-order receipt window driven offscreen on both databases: opened by its menu code,
// the orders found by the search with what they may receive now, the search column chosen by
// a title, a receipt prepared onto the second page, a location chosen, barcodes, the close
// refused while the receipt waits, the export, posting, cancelling, and the buttons the rights
// and settings hide.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "WipReceiptFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "production/ProductionForms.h"
#include "production/receipt/TInWipDocPage.h"
#include "production/receipt/TInWipOrdersPage.h"
#include "production/receipt/TfrmInv_in_Wip.h"
#include "shared/FormRegistry.h"
#include <QComboBox>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::production;
using Posted = WipReceipt::Posted;

namespace {

// Every test starts with two orders of 10 pieces each: order 1 may receive 6 and order 2 nothing.
// Most tests then take the same route: Open, Search to fill the list, Choose to make an order
// current, and BitBtn1Click to prepare the receipt. The handlers are called directly, so their
// return values can be checked along with the database.
class WipReceiptForm : public test::WipReceiptFlow {
protected:
    void SetUp() override
    {
        WipReceiptFlow::SetUp();
        // A skip inside the base set-up ends only that function, so this one has to stop by itself
        // before it uses the database.
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        // The data module is handed a plain pointer while the fixture keeps ownership, so TearDown
        // has to take it back before the shell is destroyed.
        dm->SetShell(shell.get());
        // The add right is given before any window opens; the last test opens one without it and
        // finds btn_In_Over hidden.
        dm->GlobalParams().SetCanAdd(true);
        item(1, QStringLiteral("M1"));
        product(1, 10);
        product(2, 10);
        component(101, 1, 1, 50, 30); // 10 / 50 x 30 = 6 receivable
        component(201, 2, 1, 50, 0);  // nothing issued
    }
    // The order matters: the window goes first because it works with the data module and the
    // shell, then the shell is unhooked and destroyed, and the base clears up last. This also runs
    // after a skipped set-up, hence the check of dm.
    void TearDown() override
    {
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        WipReceiptFlow::TearDown();
    }
    // The window is really shown, because later checks read isVisible to tell a refused close from
    // an accepted one. A test that opens a second window resets form first; otherwise the new
    // window would be built while the old one still lives.
    TfrmInv_in_Wip& Open()
    {
        form = std::make_unique<test::OpenedForm<TfrmInv_in_Wip>>(*dm);
        form->resize(1200, 720);
        form->show();
        return *form;
    }
    // Searches in whichever column was last chosen by a title, so the same text can find other
    // orders after Grid2TitleButtonClick. Calling the handler here means the list is filled when
    // Search returns.
    void Search(const QString& text)
    {
        form->ordersPage()->lkcpcode()->lineEdit()->setText(text);
        form->ordersPage()->lkcpcodeChange();
    }
    // Looks the order up by id among the listed rows and selects it by source row, not by its
    // place on screen. If the order is not listed, the current row silently stays as it was, so a
    // search has to come first.
    void Choose(int wipId)
    {
        TInWipOrdersPage& orders = *form->ordersPage();
        for (int row = 0; row < orders.rowCount(); ++row)
            if (orders.valueOfRow(row, QStringLiteral("id")).toInt() == wipId)
                orders.grid()->setCurrentSourceRow(row);
    }
    // Finds a button by its object name. The result is null for an unknown name, and the callers
    // use it unchecked.
    QToolButton* Button(const char* name) { return form->findChild<QToolButton*>(QString::fromLatin1(name)); }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    // Declared after the shell and the registry, so it would be destroyed before them even without
    // the reset in TearDown.
    std::unique_ptr<TfrmInv_in_Wip> form;
};

TEST_F(WipReceiptForm, OpensByItsMenuCodeAndSearchesOrdersWithWhatTheyMayReceive)
{
    production::RegisterForms(forms);
    const FormEntry* entry = forms.Find(QStringLiteral("INVINWIP"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->className, QStringLiteral("TfrmInv_in_Wip"));
    std::unique_ptr<QWidget> opened(test::OpenedEntry(*dm, *entry));
    // The class name in the entry is just text; the cast proves that the entry really creates this
    // window.
    EXPECT_NE(dynamic_cast<TfrmInv_in_Wip*>(opened.get()), nullptr);
    opened.reset();

    Open();
    TInWipOrdersPage& orders = *form->ordersPage();
    EXPECT_EQ(orders.rowCount(), 0) << "empty until searched";
    EXPECT_EQ(orders.Label1()->text(), msg("frmInv_in_Wip", "MSG08"));
    Search(QStringLiteral("P1"));
    ASSERT_EQ(orders.rowCount(), 2);
    EXPECT_DOUBLE_EQ(orders.receivable(1), 6);
    EXPECT_DOUBLE_EQ(orders.receivable(2), 0);
    // Passed unescaped into a LIKE pattern, the percent sign would match both orders, so an empty
    // list shows that it is escaped.
    Search(QStringLiteral("%"));
    EXPECT_EQ(orders.rowCount(), 0) << "a wildcard is found literally";

    // A title chooses the search column.
    orders.Grid2TitleButtonClick(orders.listRows()->columnOf(QStringLiteral("WIP_CODE")));
    EXPECT_EQ(orders.searchField(), QStringLiteral("WIP_CODE"));
    EXPECT_EQ(orders.Label1()->text(), msg("frmInv_in_Wip", "MSG10"));
    Search(QStringLiteral("WO2"));
    ASSERT_EQ(orders.rowCount(), 1);
    // The single order found becomes current without a click, and its component line is loaded
    // with it.
    EXPECT_EQ(orders.currentOrder(), 2);
    EXPECT_EQ(orders.detailRows()->rowCount(), 1) << "the order's component line";
    // This title does not become the search column under its own name: choosing it makes the
    // search go by the item code, in a column really spelled INV_ITEN_CODE.
    orders.Grid2TitleButtonClick(orders.listRows()->columnOf(QStringLiteral("PLAN_POR")));
    EXPECT_EQ(orders.searchField(), QStringLiteral("INV_ITEN_CODE"));

    // Nothing receivable: refused with the reason, the list stays.
    op.clear();
    EXPECT_FALSE(form->BitBtn1Click());
    EXPECT_EQ(op.lastText(), QStringLiteral("当前可入库数量为零，可能还没有领料，暂时不能入库！"));
    EXPECT_EQ(form->currentPage(), form->ordersPage());
}

TEST_F(WipReceiptForm, PreparesPlacesScansRefusesToCloseExportsAndPosts)
{
    dm->GlobalParams().SetSys711021(true);
    Open();
    TInWipOrdersPage& orders = *form->ordersPage();
    Search(QStringLiteral("P1"));
    Choose(1);
    ASSERT_TRUE(form->BitBtn1Click()) << op.texts().join(u'|').toStdString();
    TInWipDocPage& doc = *form->docPage();
    EXPECT_EQ(form->currentPage(), &doc);
    EXPECT_TRUE(doc.isEditing());
    // With the grid disabled, the user cannot move to another order while the receipt of this one
    // waits.
    EXPECT_FALSE(orders.grid()->isEnabled());
    EXPECT_FALSE(Button("BitBtn1")->isEnabled()) << "one receipt at a time";
    ASSERT_EQ(doc.linesGrid()->model()->rowCount(), 1);
    // The line is proposed with the whole receivable quantity, 10 / 50 x 30 = 6.
    EXPECT_DOUBLE_EQ(CellNum(form->receipt().Lines(), 0, "Trans_QUANTITY"), 6);
    EXPECT_EQ(doc.documentsGrid()->model()->rowCount(), 1);

    // "生成入库数据" again reaches the hidden rest-line button, refused while the line is open.
    auto* rest = orders.findChild<QToolButton*>(QStringLiteral("BitBtn3"));
    ASSERT_TRUE(rest);
    EXPECT_FALSE(rest->isVisible());
    op.clear();
    // The direct call gets past the disabled button, so the handler's own refusal is what is
    // tested. The line count below shows that no second line was added.
    EXPECT_FALSE(form->BitBtn1Click());
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_in_Wip"), QStringLiteral("MSG07")));
    EXPECT_EQ(doc.linesGrid()->model()->rowCount(), 1);

    EXPECT_TRUE(doc.wwDBLookupCombo9Exit(0, QStringLiteral("F1")));
    EXPECT_EQ(CellText(form->receipt().Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("F1"));
    // The quantity is edited in the grid.
    ui::DataSetModel* lines = doc.linesModel();
    // Lowers the proposed 6 to 2, making this a partial receipt: the checks after posting expect 2
    // received and 4 still receivable.
    ASSERT_TRUE(lines->setData(lines->index(0, lines->columnOf(QStringLiteral("Trans_QUANTITY"))), 2.0, Qt::EditRole));

    auto* side = doc.findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    ASSERT_TRUE(side);
    // indexOf gives -1 for a page that is not in the tab widget, so this also proves that the
    // barcode page was added.
    ASSERT_EQ(side->indexOf(doc.pnelBarcode()), 1) << "711021 shows the barcodes";
    doc.edtBarcode()->setText(QStringLiteral("B1"));
    doc.BitBtn6Click();
    EXPECT_EQ(doc.edtBarCount()->text(), QStringLiteral("1"));
    // The removal works on the current row of the list, so one is selected first. B1 is scanned
    // and taken out again, and B2 must be the only barcode stored by the posting.
    doc.barcodeList()->setCurrentRow(0);
    doc.BitBtn5Click();
    EXPECT_EQ(doc.edtBarCount()->text(), QStringLiteral("0"));
    doc.edtBarcode()->setText(QStringLiteral("B2"));
    doc.BitBtn6Click();

    op.clear();
    // Closing is refused while the receipt is neither posted nor cancelled, because the order
    // would stay locked. The same call succeeds at the end of the test, once the receipt is
    // posted.
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(op.lastText(), QStringLiteral("生成的入库单或者提交，或者取消，强制关闭将导致此WIP被锁2小时！"));

    doc.btnOutClick();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().title, QStringLiteral("入库位置及批号"));

    // A no to the question leaves the receipt as it is.
    EXPECT_EQ(doc.btn_OKClick(), int(Posted::Refused));
    EXPECT_TRUE(form->receipt().HasDocument());
    EXPECT_EQ(form->currentPage(), &doc);

    op.answerConfirm(true);
    ASSERT_EQ(doc.btn_OKClick(), int(Posted::Done)) << op.texts().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(orderNum(1, "QTY_RECEIVED"), 2);
    EXPECT_DOUBLE_EQ(onLocation("current_Number"), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT barCODE FROM INV_IN_BARCODE")), QStringLiteral("B2"));
    EXPECT_FALSE(form->receipt().HasDocument());
    EXPECT_EQ(form->currentPage(), &orders);
    EXPECT_TRUE(orders.grid()->isEnabled());
    EXPECT_TRUE(Button("BitBtn1")->isEnabled());
    // The order received stays current after the return to the first page, so the user can go on
    // with its remainder.
    EXPECT_EQ(orders.currentOrder(), 1);
    // The 2 received used 10 of the 30 issued: 10 / 50 x 20 left.
    EXPECT_DOUBLE_EQ(orders.receivable(1), 4);

    form->close();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(WipReceiptForm, LinePickersAndReferenceColumns)
{
    c().exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 511001"));
    // The 2 in float_value goes with two titles: refValue11 and refValue12 become columns, while
    // refValue21 stays out.
    c().exec(QStringLiteral("INSERT INTO syscode_publish (id, float_value, charField1, charField2) VALUES (511001, 2, '颜色', '尺码')"));
    c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (2, 'W2', '待检库')"));
    // Area B belongs to the second warehouse, so the area lists below show whether they follow the
    // warehouse picked on the line.
    c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (2, 2, 'B', '二区')"));
    Open();
    Search(QStringLiteral("P1"));
    Choose(1);
    ASSERT_TRUE(form->BitBtn1Click()) << op.texts().join(u'|').toStdString();
    TInWipDocPage& doc = *form->docPage();
    ui::DataSetModel* lines = doc.linesModel();
    // The company's two reference values, titled its way; the others not shown.
    ASSERT_GE(lines->columnOf(QStringLiteral("refValue12")), 0);
    EXPECT_EQ(lines->headerData(lines->columnOf(QStringLiteral("refValue11")), Qt::Horizontal).toString(), QStringLiteral("颜色"));
    EXPECT_LT(lines->columnOf(QStringLiteral("refValue21")), 0);

    // Drives a picker cell: its editor lists the choices, the code picked goes to the line.
    auto pick = [&](const char* field, const char* editorName, const QString& code) {
        const QModelIndex cell = lines->index(0, lines->columnOf(QString::fromLatin1(field)));
        auto* delegate = qobject_cast<QStyledItemDelegate*>(doc.linesGrid()->itemDelegateForColumn(cell.column()));
        // An ASSERT cannot be used in a lambda that returns a value, so a missing delegate or
        // editor is reported and an empty list returned instead of a null pointer being used.
        EXPECT_TRUE(delegate) << field;
        if (!delegate)
            return QStringList();
        std::unique_ptr<QWidget> editor(delegate->createEditor(doc.linesGrid()->viewport(), QStyleOptionViewItem(), cell));
        auto* combo = qobject_cast<QComboBox*>(editor.get());
        EXPECT_TRUE(combo && combo->objectName() == QLatin1String(editorName)) << field;
        QStringList listed;
        if (!combo)
            return listed;
        // The item data holds the codes; the visible text of an entry may differ from them.
        for (int i = 0; i < combo->count(); ++i)
            listed << combo->itemData(i).toString();
        // The code is typed rather than selected, so a code missing from the list can be tried
        // too, as F2 is below.
        combo->setEditText(code);
        delegate->setModelData(combo, lines, cell);
        return listed;
    };
    // Gives the line a location, so that the change of warehouse has something to clear.
    SetCell(form->receipt().Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("F1"));
    EXPECT_EQ(pick("WAREHOUSE_CODE", "wwDBLookupCombo8", QStringLiteral("W2")), (QStringList{"W1", "W2"}));
    EXPECT_EQ(CellText(form->receipt().Lines(), 0, "WAREHOUSE_CODE"), QStringLiteral("W2"));
    EXPECT_TRUE(CellText(form->receipt().Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE").isEmpty()) << "a warehouse clears the location";
    // The line now stands on W2, so area A of W1 is not offered.
    EXPECT_EQ(pick("WAREHOUSE_AREA_CODE", "wwDBLookupCombo11", QStringLiteral("B")), QStringList{"B"});
    EXPECT_EQ(CellText(form->receipt().Lines(), 0, "WAREHOUSE_AREA_CODE"), QStringLiteral("B"));
    // After inspection: warehouse W1, area A, then a location of W1/A; an occupied one is refused.
    pick("UTG_WH_CODE", "wwDBLookupCombo7", QStringLiteral("W1"));
    EXPECT_EQ(pick("UTG_WHA_CODE", "wwDBLookupCombo10", QStringLiteral("A")), QStringList{"A"});
    location(QStringLiteral("F2"), 1, 3);
    EXPECT_EQ(pick("UTG_WHL_LOCATION_CODE", "lkcb_UpgLocation", QStringLiteral("F1")), QStringList{"F1"})
        << "F2 holds another item: neither empty nor P1";
    EXPECT_EQ(CellText(form->receipt().Lines(), 0, "UTG_WHL_LOCATION_CODE"), QStringLiteral("F1"));
    op.clear();
    pick("UTG_WHL_LOCATION_CODE", "lkcb_UpgLocation", QStringLiteral("F2"));
    // The refusal empties the cell; the F1 picked before does not come back.
    EXPECT_TRUE(CellText(form->receipt().Lines(), 0, "UTG_WHL_LOCATION_CODE").isEmpty());
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_in_Wip"), QStringLiteral("MSG17")));
    // The storage columns and the after-inspection columns are separate sets: picking W1 for the
    // latter left W2 in the former.
    EXPECT_EQ(CellText(form->receipt().Lines(), 0, "WAREHOUSE_CODE"), QStringLiteral("W2")) << "storage kept";
}

// 取消入库 ends the prepared receipt and closes the window whatever the answer to the posting
// question: on 否 nothing is stored and the order keeps its lock.
// A set-up row that cannot be read is told, and the receipt lines keep their other columns.
TEST_F(WipReceiptForm, AFailedReadOfTheReferenceSetUpIsShownAndLeavesTheOtherColumns)
{
    c().exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 511001"));
    c().exec(QStringLiteral("INSERT INTO syscode_publish (id, float_value, charField1) VALUES (511001, 1, '颜色')"));
    // The set-up row itself exists and is complete. The renamed column makes reading it fail,
    // which is a different case from a missing row.
    c().exec(QStringLiteral("ALTER TABLE syscode_publish RENAME COLUMN charField6 TO charField6_off"));
    Open();
    EXPECT_TRUE(op.texts().join(u'|').contains(QStringLiteral("charField6"), Qt::CaseInsensitive))
        << op.texts().join(u'|').toStdString();
    ui::DataSetModel* lines = form->docPage()->linesModel();
    for (const char* field : {"ITEM_CODE", "Trans_QUANTITY", "WAREHOUSE_AREA_LOCATION_CODE", "COMMENT"})
        EXPECT_GE(lines->columnOf(QString::fromLatin1(field)), 0) << field;
    // With float_value 1 this column would have been shown had the read succeeded.
    EXPECT_LT(lines->columnOf(QStringLiteral("refValue11")), 0);
}

TEST_F(WipReceiptForm, CancellingClosesTheWindowWhateverTheAnswer)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "是" : "否");
        Open();
        Search(QStringLiteral("P1"));
        Choose(1);
        ASSERT_TRUE(form->BitBtn1Click());
        op.answerConfirm(yes);
        EXPECT_EQ(form->docPage()->BitBtn3Click(), int(yes ? Posted::Dropped : Posted::Refused));
        // Closing hides the window but does not destroy it, since the fixture owns it, so its
        // receipt can still be asked.
        EXPECT_FALSE(form->receipt().HasDocument());
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")), 0);
        EXPECT_DOUBLE_EQ(orderNum(1, "QTY_RECEIVED"), 0);
        // InvDocTime is the order's lock: a yes clears it, a no leaves it set.
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT InvDocTime FROM WIP_Main WHERE id = 1")).isNull(), yes);
        form.reset();
        // Removes the lock left by the no, so that the second round starts with order 1 free.
        c().exec(QStringLiteral("UPDATE WIP_Main SET InvDocTime = NULL"));
    }
}

TEST_F(WipReceiptForm, CloseZeroClosesOnlyTheListedOrders)
{
    // Orders 2 and 3: all issued material used up, nothing receivable.
    product(3, 10);
    component(301, 3, 1, 50, 50);
    // Issued 50 and used 50 leaves 10 / 50 x 0 = 0 receivable. Both orders qualify for closing, so
    // only the listing can spare order 3.
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 50, QTY_used = 50 WHERE id IN (201, 301)"));
    Open();
    op.answerConfirm(true);
    // The count is 0 even though a yes is ready: the orders come from the list on the page, not
    // from the database at large.
    EXPECT_EQ(form->spbtn_CloseZeroClick(), 0) << "nothing listed before a search";
    EXPECT_EQ(orderState(2), QStringLiteral("6"));
    EXPECT_EQ(orderState(3), QStringLiteral("6"));

    form->ordersPage()->Grid2TitleButtonClick(form->ordersPage()->listRows()->columnOf(QStringLiteral("WIP_CODE")));
    Search(QStringLiteral("WO2"));
    ASSERT_EQ(form->ordersPage()->listedOrders(), QList<int>{2});
    op.clear();
    op.answerConfirm(true);
    EXPECT_EQ(form->spbtn_CloseZeroClick(), 1);
    EXPECT_EQ(op.lastText(), QStringLiteral("关闭了1个可入库数量为0的任务令。"));
    EXPECT_EQ(orderState(2), QStringLiteral("8"));
    EXPECT_EQ(orderState(3), QStringLiteral("6")) << "not listed: untouched";
    // The expected supply of order 3 keeps its full 10 as well, so the closing did not reach
    // beyond the order itself.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT QUANTITY FROM INV_ITEMS_SUPPLY WHERE ID = 3")), 10);
}

TEST_F(WipReceiptForm, CancellingFreesTheOrderAndTheRightsHideButtons)
{
    Open();
    Search(QStringLiteral("P1"));
    Choose(1);
    ASSERT_TRUE(form->BitBtn1Click());
    op.answerConfirm(true);
    EXPECT_EQ(form->docPage()->BitBtn3Click(), int(Posted::Dropped));
    EXPECT_FALSE(form->receipt().HasDocument());
    EXPECT_EQ(form->currentPage(), form->ordersPage());
    EXPECT_DOUBLE_EQ(orderNum(1, "QTY_RECEIVED"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")), 0);
    // The lock went with the receipt: the order is prepared again at once.
    Choose(1);
    EXPECT_TRUE(form->BitBtn1Click()) << op.texts().join(u'|').toStdString();
    op.answerConfirm(true);
    form->docPage()->BitBtn3Click();

    // Cancelling has closed the window, so isVisible would be false for every button. isVisibleTo
    // tells whether the button itself is hidden, whatever the state of the window.
    EXPECT_TRUE(Button("btn_In_Over")->isVisibleTo(form.get()));
    EXPECT_FALSE(Button("spbtn_CloseZero")->isVisibleTo(form.get()));
    // The right and the setting are changed between two windows, so the new one is opened under
    // the new values.
    form.reset();
    dm->GlobalParams().SetCanAdd(false);
    dm->GlobalParams().SetSys712065(true);
    Open();
    EXPECT_FALSE(Button("btn_In_Over")->isVisibleTo(form.get())) << "ending an order needs the add right";
    EXPECT_TRUE(Button("spbtn_CloseZero")->isVisibleTo(form.get()));
}

} // namespace
