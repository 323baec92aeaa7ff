// The remaining-material receipt and the offcut register windows driven offscreen on both
// databases: registered under their menu codes, a document prepared, placed and posted, an
// offcut disposed of, collected offcuts split and recorded.
#include "InventoryFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "inventory/InventoryForms.h"
#include "inventory/offcuts/OffcutForms.h"
#include "inventory/offcuts/TfrmInv_InWipRemainItem.h"
#include "platform/ui/GridView.h"
#include "shared/FormRegistry.h"
#include "shared/StockDocs.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace tarn;
using namespace tarn::inventory;

namespace {

// Runs the offcut windows by calling their button handlers directly, then judges the result by the
// database, the recorded operator messages and the page on show. Each test starts with offcut 1
// holding 5, editing allowed and a fake shell attached to dm, and opens its windows on that same
// dm.
class OffcutForms : public test::InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        // A skip raised in the base set-up returns only from that function, so this one has to
        // stop by itself before it uses dm and the connection.
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        c().exec(QStringLiteral("INSERT INTO ReMainder (id, RemCode, RemName, RemUnit, curQty) VALUES (1, 'RM1', '钢屑', 'KG', 5)"));
    }
    void TearDown() override
    {
        // dm can be null after a skipped set-up. The shell is detached before it is destroyed, so
        // dm holds no dangling pointer while the base tears down.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        InventoryTest::TearDown();
    }
    // Declared before shell and so destroyed after it. The registration test fills a registry of
    // its own instead of this one.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(OffcutForms, TheWindowsAreRegisteredUnderTheirCodes)
{
    FormRegistry registry;
    RegisterForms(registry);
    for (const char* code : {"INVINWIPRM", "INVREMQTY", "INVREMIN", "INVREMIO"})
        EXPECT_TRUE(registry.Find(QString::fromLatin1(code)) != nullptr) << code;
}

TEST_F(OffcutForms, RemainingMaterialIsReceivedAndTheOrderLeavesTheList)
{
    item(11, QStringLiteral("R11"), 1);
    location(QStringLiteral("E1"), 0, 0);
    c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, WIP_CODE, INV_ITEN_CODE, CUR_State) VALUES (25, 'WO-A', 'P1', '7')"));
    c().exec(QStringLiteral("INSERT INTO WIP_Remaining_Items_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, UNIT_CODE, STD_QTY, "
                            "ACCEPT_QTY, CLOSEFLAG) VALUES (1, 25, 11, 'R11', 'PCS', 3, 0, 'N')"));
    test::OpenedForm<TfrmInv_InWipRemainItem> form(*dm);
    form.resize(1100, 640);
    form.show();
    ASSERT_EQ(form.ordersPage()->rowCount(), 1);
    form.ordersPage()->grid()->setCurrentSourceRow(0);
    ASSERT_EQ(form.ordersPage()->currentOrder(), 25);
    // Makes the document for the order selected in the grid. The recorded messages are printed on
    // failure, since the handler itself returns only true or false.
    ASSERT_TRUE(form.BitBtn1Click()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form.currentPage(), form.docPage());
    ASSERT_EQ(form.receipt().Lines().rowCount(), 1);
    EXPECT_TRUE(form.docPage()->wwDBLookupCombo9Exit(0, QStringLiteral("E1")));
    EXPECT_TRUE(form.docPage()->btnPrintClick());
    form.docPage()->btn_OKClick();
    // The line keeps its proposed quantity of 3 - 0 = 3, so E1 goes from 0 to 3 and the row
    // reaches its STD_QTY and is closed. With its only row closed the order drops out of the list.
    EXPECT_EQ(onHand(QStringLiteral("E1")), 3);
    EXPECT_EQ(text(QStringLiteral("SELECT CLOSEFLAG FROM WIP_Remaining_Items_ALL WHERE id = 1")), QStringLiteral("Y"));
    EXPECT_EQ(form.ordersPage()->rowCount(), 0);
    EXPECT_EQ(form.currentPage(), form.ordersPage());
    // Printing needs a document in hand: it worked before btn_OKClick and is refused now that the
    // document is posted.
    EXPECT_FALSE(form.docPage()->btnPrintClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInvPrtDoc"), QStringLiteral("MSG08")));
}

// 生成入库数据 while an unposted document exists, made in this window or left by another: the
// word says so, that document's page is shown, and no second document is made.
TEST_F(OffcutForms, AnUnpostedDocumentIsSaidWhenAnotherIsAskedFor)
{
    item(11, QStringLiteral("R11"), 1);
    for (int wip : {25, 26}) {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, WIP_CODE, INV_ITEN_CODE, CUR_State) VALUES (?, ?, 'P1', '7')"),
                 {wip, QStringLiteral("WO-%1").arg(wip)});
        c().exec(QStringLiteral("INSERT INTO WIP_Remaining_Items_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, UNIT_CODE, STD_QTY, "
                                "ACCEPT_QTY, CLOSEFLAG) VALUES (?, ?, 11, 'R11', 'PCS', 3, 0, 'N')"),
                 {wip, wip});
    }
    const QString held = msg(QString::fromLatin1(RemainReceipt::Section), QStringLiteral("MSG05"));
    const auto documents = [&] {
        return number(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'WIPRM'"));
    };
    // Kept outside the block because the window is destroyed at its end while the document stays
    // in the database for the second window.
    int madeHere = 0;
    {
        test::OpenedForm<TfrmInv_InWipRemainItem> form(*dm);
        form.show();
        form.ordersPage()->grid()->setCurrentSourceRow(0);
        ASSERT_TRUE(form.BitBtn1Click()) << op.texts().join(QLatin1Char('|')).toStdString();
        madeHere = form.receipt().DocId();
        form.showPage(form.ordersPage());
        form.ordersPage()->grid()->setCurrentSourceRow(1);
        op.clear();
        // The handler answers true although nothing was made; the message and the unchanged
        // document id and count tell this outcome from a new document.
        EXPECT_TRUE(form.BitBtn1Click());
        EXPECT_EQ(op.texts(), QStringList{held});
        EXPECT_EQ(form.currentPage(), form.docPage());
        EXPECT_EQ(form.receipt().DocId(), madeHere);
        EXPECT_EQ(documents(), 1);
    }
    // Closed unposted, it waits for the next window.
    test::OpenedForm<TfrmInv_InWipRemainItem> next(*dm);
    next.show();
    next.ordersPage()->grid()->setCurrentSourceRow(1);
    op.clear();
    EXPECT_TRUE(next.BitBtn1Click());
    EXPECT_EQ(op.texts(), QStringList{held});
    EXPECT_EQ(next.currentPage(), next.docPage());
    EXPECT_EQ(next.receipt().DocId(), madeHere);
    EXPECT_EQ(documents(), 1);
}

TEST_F(OffcutForms, RegisterDisposesAndReceiptRecordsTheSplitQuantities)
{
    {
        test::OpenedForm<Tfrm_RemainderQry> master(*dm);
        master.show();
        ASSERT_EQ(master.offcuts().rowCount(), 1);
        master.Grid1->setCurrentSourceRow(0);
        // The answers are queued before the click in the order the questions come: quantity 2,
        // then money 10. That leaves 5 - 2 = 3.
        op.answerText(QStringLiteral("2"));
        op.answerText(QStringLiteral("10"));
        EXPECT_TRUE(master.BitBtn5Click());
        EXPECT_EQ(number(QStringLiteral("SELECT curQty FROM ReMainder WHERE id = 1")), 3);
    }
    c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, WIP_CODE, CUR_State, RemainderId, RemainderCode, RemderAsk, RemderAct, "
                            "RemderInTatal, RemderInInv) VALUES (30, 'WO-30', '7', 1, 'RM1', 4, 4, 0, 0)"));
    test::OpenedForm<Tfrm_INVREMIN> receipt(*dm);
    receipt.show();
    EXPECT_FALSE(receipt.btnFindClick());
    EXPECT_EQ(op.lastText(), QStringLiteral("请选择边角削废编码，然后再查询"));
    receipt.lkpRemCode->setCurrentIndex(1);
    ASSERT_TRUE(receipt.btnFindClick());
    EXPECT_EQ(receipt.rowCount(), 1);
    // The 3 is spread over the only order, which has 4 collected and none taken in, so all of it
    // fits. The record then brings the register to 3 + 3 = 6.
    receipt.edtQty->setText(QStringLiteral("3"));
    ASSERT_TRUE(receipt.BitBtn3Click());
    receipt.BitBtn4Click();
    EXPECT_EQ(receipt.edtTal->text(), QStringLiteral("3"));
    EXPECT_EQ(receipt.btnCreateClick(), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT curQty FROM ReMainder WHERE id = 1")), 6);

    test::OpenedForm<Tfrm_INVREMIO> journal(*dm);
    journal.show();
    journal.lkpRemCode->setCurrentIndex(1);
    ASSERT_TRUE(journal.btnFindClick());
    // Two movements of RM1: 2 out by the disposal and 3 in by the record. The money is the 10
    // answered at the disposal.
    EXPECT_EQ(journal.rowCount(), 2);
    EXPECT_EQ(journal.lblCur->text(), QStringLiteral("6"));
    EXPECT_EQ(journal.lblMoney->text(), QStringLiteral("10"));
}

} // namespace
