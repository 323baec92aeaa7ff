// The warehouse receipt of approved workshop returns on both databases: the generated
// document, the line and document checks, the posting with its marks, request state and
// voucher, the location choice, and the send-back that a receipt document forbids.
#include "InventoryFixture.h"
#include "KitFixture.h"
#include "inventory/InventoryForms.h"
#include "inventory/wipreturn/TWipReturnPage.h"
#include "inventory/wipreturn/TfrmInvWipSubItemBK_in.h"
#include "inventory/wipreturn/WipReturnReceipt.h"
#include "platform/db/DbError.h"
#include "platform/report/DataSource.h"
#include "platform/report/DbDataset.h"
#include "platform/report/Engine.h"
#include "platform/report/Template.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/ListForm.h"
#include "shared/FormRegistry.h"
#include "shared/StockDocs.h"
#include "shared/StockInPrint.h"
#include <QToolButton>

using namespace tarn;
using inventory::WipReturnReceipt;

namespace {

using Gen = WipReturnReceipt::Generated;
using Sub = WipReturnReceipt::Submitted;

// Exercises the life of one workshop-return receipt: request rows go in by SQL, Generate turns an
// approved request into a stored document, SetLocation and cell edits fill its lines, and Submit,
// Cancel or SendBack ends it. The tests share this seeded stock, order and request helper, and
// judge results by return code, operator message and table contents. Generate must come before any
// line edit, and an unposted receipt blocks the next one until it is submitted or cancelled. A
// request moves from state '5' to '6' when its receipt posts and to '1' when it is sent back. A
// derived fixture drives the same steps through the real window on a fake shell.
class WipReturnReceiptTest : public test::InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // again here before the fixture's data is used.
        if (IsSkipped())
            return;
        // The third argument is the price the voucher test calculates with: 2.5 for item 1 and 4
        // for item 2. Item 3 has price 0 on purpose, which is what makes a receipt post without a
        // voucher.
        item(1, QStringLiteral("W1A01"), 2.5);
        item(2, QStringLiteral("W1A02"), 4, QStringLiteral("WIP"));
        item(3, QStringLiteral("W1A03"), 0);
        item(9, QStringLiteral("P9"), 100, QStringLiteral("WIP"));
        location(QStringLiteral("L1"), 0, 0);
        location(QStringLiteral("L2"), 0, 0);
        // L3 starts with 5 of item 2, while L1 and L2 start empty. The lot and mixed-stock
        // expectations depend on this difference.
        location(QStringLiteral("L3"), 2, 5);
        // Goods in transit of production.
        c().exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = 15, km_code = '1409', km_name = '在途物资' WHERE id = 230"));
        // D01 is the department written on each request. Its OrderConfirmDept, 'PMC', is what the
        // posted receipt is expected to carry in EditDept.
        c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name, OrderConfirmDept) VALUES (1, 'D01', '生产部', 'PMC')"));
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, CUR_State) "
                                "VALUES (40, 'WO40', 9, 'P9', '产品', '8')"));
        // The work count starts at 0 so that a single send-back can be recognised by a count of 1.
        c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                "VALUES ('WBK1', 'WIPITMBKASK', '1', '1', 'WIPITMBKASK', 'main', 'sub', 'note', 0)"));
    }
    // An approved request (state '5') on order 40 with one detail row per component:
    // {item, balance, returned, over-use + scrap}.
    struct Detail { int item; double need; double back; double used; };
    // Builds three levels of rows whose keys derive from the request id: request 1 gets item row
    // 10 and detail rows 101, 102 and so on. Ids must differ between calls within a test, and the
    // tests rely on the scheme when they look up rows 101 and 102 directly.
    int request(int id, const QList<Detail>& details, const QString& state = QStringLiteral("5"))
    {
        c().exec(QStringLiteral("INSERT INTO WIP_subitem_back_main (id, DOC_CODE, CUR_STATE, CREATION_DATE) VALUES (?, ?, ?, "
                                "'2024-02-20 10:00:00')"),
                 {id, QStringLiteral("R%1").arg(id), state});
        c().exec(QStringLiteral("INSERT INTO WIP_subitem_back_ITEMS (ID, Main_id, ITEM_ID, ITEM_CODE, ITEM_NAME, WIP_ID, WIP_code, "
                                "QTY_BACK_ASK, dept_code, dept_name, solineid) VALUES (?, ?, 9, 'P9', '产品', 40, 'WO40', 12.7, "
                                "'D01', '生产部', 77)"),
                 {id * 10, id});
        int n = 0;
        for (const Detail& d : details) {
            const int detailId = id * 100 + ++n;
            // Name, code and id are copied from inv_items, so an item that was not seeded inserts
            // no detail row and raises no error. Main_id here is the item row's key (id * 10), not
            // the request's. The parameters run need, used, back, which is not the field order of
            // Detail.
            c().exec(QStringLiteral("INSERT INTO WIP_subitem_back_ITEMS_detail (ID, Main_id, WIP_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                    "UNIT_CODE, QTY_NEED, QTY_USED_IN_WIP, QTY_SCRAP, QTY_SOURCE, QTY_BACK) SELECT ?, ?, 40, ID, "
                                    "CODE, NAME, 'PCS', ?, ?, 0, 0, ? FROM inv_items WHERE ID = ?"),
                     {detailId, id * 10, d.need, d.used, d.back, d.item});
            // The order's component row shares its key with the detail row. Posting is later
            // checked on it through backQty and through Back_state going from '3' to '8'.
            c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, QTY_ALLOTED, QTY_used, "
                                    "Back_state) VALUES (?, 40, ?, 0, ?, 0, '3')"),
                     {detailId, d.item, d.need});
        }
        return id;
    }
    // Generates the receipt of the request and puts line r on location[r].
    void generate(WipReturnReceipt& r, int requestId, const QStringList& locations)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so the caller runs on and
        // may report follow-up failures. The first failure is the one to read.
        ASSERT_EQ(r.Generate(requestId), Gen::Done) << op.lastText().toStdString();
        // Fewer locations than lines is allowed and leaves the remaining lines without one. Row
        // order is the order of the request's details.
        for (int row = 0; row < locations.size(); ++row)
            ASSERT_TRUE(r.SetLocation(row, locations[row])) << op.lastText().toStdString();
    }
    // Writes the cells directly, so even negative or excessive amounts get in and it is Submit
    // that has to judge them.
    void setQty(WipReturnReceipt& r, int row, double good, double scrap)
    {
        SetCell(r.Lines(), row, "Trans_QUANTITY", good);
        SetCell(r.Lines(), row, "Trans_QUANTITY2", scrap);
    }
    QString requestState(int id)
    {
        return text(QStringLiteral("SELECT CUR_STATE FROM WIP_subitem_back_main WHERE id = ?"), {id});
    }
    int vouchers() { return count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '13'")); }
};

TEST_F(WipReturnReceiptTest, GeneratedDocumentCarriesTheRequestAndRoundedQuantities)
{
    // With this setting at 0 the good quantity is cut to whole units and the remainder moves to
    // the second quantity. Row 0 has a balance of 12.876 and 12.5 returned: 12 is good and 12.876
    // - 12 = 0.876 is left. Row 1 has 3 and 2, which leaves 1.
    dm->GlobalParams().SetSys711901(0);
    request(1, {{1, 12.876, 12.5, 0.376}, {2, 3, 2, 1}});
    WipReturnReceipt r(*dm);
    ASSERT_EQ(r.Generate(1), Gen::Done) << op.lastText().toStdString();
    const db::DataSet& h = r.Header();
    EXPECT_EQ(CellText(h, 0, "OPERATE_TYPE"), QStringLiteral("WIBK"));
    EXPECT_EQ(CellText(h, 0, "OPERATE_DOC_CODE"), QStringLiteral("R1"));
    EXPECT_EQ(CellText(h, 0, "OPERATE_DOC_NAME"), msg(QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG06")));
    EXPECT_EQ(CellNum(h, 0, "PAY_TIME_LONG"), 12);
    EXPECT_EQ(CellNum(h, 0, "SC_INV_ITEM_ID"), 40);
    EXPECT_EQ(CellText(h, 0, "VENDOR_CODE"), QStringLiteral("D01"));
    ASSERT_EQ(r.Lines().rowCount(), 2);
    EXPECT_DOUBLE_EQ(CellNum(r.Lines(), 0, "Trans_QUANTITY"), 12) << "12.5 to whole units, halves to even";
    EXPECT_DOUBLE_EQ(CellNum(r.Lines(), 0, "Trans_QUANTITY2"), 0.876);
    EXPECT_DOUBLE_EQ(CellNum(r.Lines(), 1, "Trans_QUANTITY"), 2);
    EXPECT_DOUBLE_EQ(CellNum(r.Lines(), 1, "Trans_QUANTITY2"), 1);
    // A freshly generated line uses its own id as lot code; choosing a location may replace it.
    EXPECT_EQ(CellText(r.Lines(), 1, "locLotCode"), QString::number(r.Lines().value(1, QStringLiteral("id")).toInt()));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_main WHERE id = 1 AND InvDocTime IS NOT NULL")), 1);

    // One unposted receipt at a time: a second window is shown the open one.
    request(2, {{1, 1, 1, 0}});
    // A separate object stands for the second window. It is refused for request 2 but still takes
    // over the open document, so Refused does not mean that the object is empty.
    WipReturnReceipt other(*dm);
    EXPECT_EQ(other.Generate(2), Gen::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG02")));
    EXPECT_EQ(other.DocId(), r.DocId());
    // A request no longer approved is refused by name.
    EXPECT_EQ(WipReturnReceipt(*dm).Generate(3), Gen::Refused);
    // Request 3 was never inserted. The message concerns the request although another receipt is
    // still open, so the request's own state is judged before the open-receipt rule.
    EXPECT_EQ(op.lastText(), QStringLiteral("选择的退库单已经被其他人处理，请选择其他单据！"));

    // Cancelled: the document goes and the request is free again.
    EXPECT_EQ(r.Cancel(), Sub::Dropped);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'WIBK'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_main WHERE id = 1 AND InvDocTime IS NULL")), 1);
}

TEST_F(WipReturnReceiptTest, GenerationFailingAfterTheLockFreesTheRequest)
{
    // Failures after the request is stamped: neither the stamp nor part of the receipt stays.
    const bool pg = test::CurrentKind() == db::Kind::PostgreSQL;
    // Trigger syntax differs between the databases, hence two sets of statements. The second
    // trigger rejects any update that clears InvDocTime, so the stamp can only vanish by rolling
    // back the transaction that set it. On PostgreSQL the triggers must be dropped before the
    // function they depend on.
    const struct { const char* what; QStringList setUp; QStringList tearDown; } cases[] = {
        // ... while freeing the request by a later statement would fail too (as it does when
        // the database is busy).
        {"the stored lines refused",
         pg ? QStringList{QStringLiteral("CREATE FUNCTION refuse_wibk() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                         "'refused'; END $$ LANGUAGE plpgsql"),
                          QStringLiteral("CREATE TRIGGER refuse_wibk_line BEFORE INSERT ON inv_material_transactions_Detail FOR "
                                         "EACH ROW EXECUTE FUNCTION refuse_wibk()"),
                          QStringLiteral("CREATE TRIGGER refuse_wibk_release BEFORE UPDATE ON WIP_subitem_back_main FOR EACH "
                                         "ROW WHEN (NEW.InvDocTime IS NULL) EXECUTE FUNCTION refuse_wibk()")}
            : QStringList{QStringLiteral("CREATE TRIGGER refuse_wibk_line BEFORE INSERT ON inv_material_transactions_Detail "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                          QStringLiteral("CREATE TRIGGER refuse_wibk_release BEFORE UPDATE ON WIP_subitem_back_main WHEN "
                                         "NEW.InvDocTime IS NULL BEGIN SELECT RAISE(ABORT, 'refused'); END")},
         pg ? QStringList{QStringLiteral("DROP TRIGGER refuse_wibk_line ON inv_material_transactions_Detail"),
                          QStringLiteral("DROP TRIGGER refuse_wibk_release ON WIP_subitem_back_main"),
                          QStringLiteral("DROP FUNCTION refuse_wibk()")}
            : QStringList{QStringLiteral("DROP TRIGGER refuse_wibk_line"), QStringLiteral("DROP TRIGGER refuse_wibk_release")}},
        // Last: the detail rows are gone for good.
        {"the detail rows unreadable", {QStringLiteral("DROP TABLE WIP_subitem_back_ITEMS_detail")}, {}},
    };
    // Created once, before the loop: the last case drops the detail table, so no request could be
    // added after it. The second case also relies on the first leaving the request unstamped.
    request(1, {{1, 2, 2, 0}});
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        for (const QString& sql : k.setUp)
            c().exec(sql);
        WipReturnReceipt r(*dm);
        // A database error must reach the caller as an exception and not be turned into a Refused
        // result.
        EXPECT_THROW(r.Generate(1), db::DbError);
        EXPECT_FALSE(r.HasDocument());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_main WHERE id = 1 AND InvDocTime IS NULL")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'WIBK'")), 0);
        // The checks above are EXPECTs, which do not leave the loop, so the triggers are removed
        // even when one fails and cannot disturb the next case.
        for (const QString& sql : k.tearDown)
            c().exec(sql);
    }
}

TEST_F(WipReturnReceiptTest, ARequestStampedElsewhereIsNotGenerated)
{
    request(1, {{1, 2, 2, 0}});
    // Another window's fresh stamp.
    ASSERT_TRUE(dm->LockSourceDoc(QStringLiteral("WIPR"), 1));
    // The same object is used for the refusal and for the later success, which shows that a
    // refused Generate leaves nothing behind that blocks another try.
    WipReturnReceipt r(*dm);
    EXPECT_EQ(r.Generate(1), Gen::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("此退库单已经有其他人在处理，若是生成入库单后异常退出，1小时后才能处理！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'WIBK'")), 0);
    // Removes the stamp by hand in place of the other window; without this the next Generate would
    // be refused again.
    dm->UnlockSourceDoc(QStringLiteral("WIPR"), 1);
    // Free again, generated; cancelled, free once more.
    ASSERT_EQ(r.Generate(1), Gen::Done) << op.lastText().toStdString();
    EXPECT_EQ(r.Cancel(), Sub::Dropped);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_main WHERE id = 1 AND InvDocTime IS NULL")), 1);
}

TEST_F(WipReturnReceiptTest, TheStockInTemplatePrintsAnyStockInDocument)
{
    QString error;
    const auto tmpl = report::Template::loadFile(test::SourcePath(QStringLiteral("resources/Report/")) + StockInTemplate, &error);
    ASSERT_TRUE(tmpl) << error.toStdString();
    // A workshop return as generated, and a purchase receipt written by other windows.
    request(1, {{1, 10, 8, 2}});
    WipReturnReceipt r(*dm);
    ASSERT_EQ(r.Generate(1), Gen::Done) << op.lastText().toStdString();
    // Fills only a few columns and leaves the others to their defaults. The print query and the
    // template therefore have to cope with a document that lacks what a generated return carries.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, INV_DOC_CODE, "
                            "CUR_STATE, VENDOR_CODE) VALUES (900, 'I', 'PO', 'PI900', '3', 'V01')"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, Trans_QUANTITY) "
                            "VALUES (9001, 900, 2, 'W1A02', 5)"));
    const struct { int doc; QString code; QString item; } docs[] = {
        {r.DocId(), CellText(r.Header(), 0, "INV_DOC_CODE"), QStringLiteral("W1A01")},
        {900, QStringLiteral("PI900"), QStringLiteral("W1A02")},
    };
    for (const auto& k : docs) {
        SCOPED_TRACE(k.code.toStdString());
        db::DataSet rows;
        rows.load(c(), StockInPrintSelect(), {k.doc});
        // Each document has one line, so exactly one row may come back. A join in the select that
        // dropped or multiplied rows would show here.
        ASSERT_EQ(rows.rowCount(), 1);
        const report::DbDataset main(rows);
        report::DataSource source;
        source.addDataset(QStringLiteral("RMDBDS_Main"), main);
        // Every template problem is reported as a non-fatal failure, so one run lists them all
        // instead of stopping at the first.
        for (const report::Problem& p : report::Validate(*tmpl, source))
            ADD_FAILURE() << p.toString().toStdString();
        const report::PreparedReport prepared = report::Prepare(*tmpl, source);
        ASSERT_GT(prepared.pageCount(), 0);
        QStringList texts;
        for (const report::PreparedItem& item : prepared.pages[0].items)
            texts << item.text;
        // The separator keeps the end of one item and the start of the next from forming a code
        // that is not printed anywhere.
        const QString page = texts.join(QLatin1Char('|'));
        EXPECT_TRUE(page.contains(k.code)) << page.toStdString();
        EXPECT_TRUE(page.contains(k.item)) << page.toStdString();
    }
}

TEST_F(WipReturnReceiptTest, LineQuantitiesAreCheckedAgainstTheBalance)
{
    // The balance is 10 and the tolerance works one way. 10.0001 is refused for being over, while
    // 6 + 3.95 = 9.95 passes as 0.05 short and 6 + 3.8 = 9.8 fails as 0.2 short. -1 + 11 adds up
    // to exactly 10 and is still refused, because neither quantity may be negative.
    const struct { double good, scrap; bool posts; } cases[] = {
        {10, 0, true}, {10.0001, 0, false}, {6, 3.95, true}, {6, 3.8, false}, {-1, 11, false}, {6, -0.5, false},
    };
    int id = 10;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.good << " + " << k.scrap);
        request(++id, {{1, 10, 10, 0}});
        WipReturnReceipt r(*dm);
        generate(r, id, {QStringLiteral("L1")});
        setQty(r, 0, k.good, k.scrap);
        EXPECT_EQ(r.Submit(), k.posts ? Sub::Done : Sub::Refused) << op.lastText().toStdString();
        EXPECT_EQ(requestState(id), k.posts ? QStringLiteral("6") : QStringLiteral("5"));
        if (!k.posts) {
            EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 0) << "nothing stocked";
            // The refused receipt is still open and would block Generate for the next request.
            r.Cancel();
        } else {
            // Empties the location again: stock left on L1 would make the next SetLocation fail
            // while mixed lots are not allowed, and would spoil the check that a refused receipt
            // stocks nothing.
            c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 0, ITEM_ID = 0 WHERE CODE = 'L1'"));
        }
    }
}

TEST_F(WipReturnReceiptTest, PostingStocksMarksClosesAndWritesTheVoucher)
{
    // C1: 8 back of 10 (2 over-used); C2: nothing good back, 3 scrapped.
    request(1, {{1, 10, 8, 2}, {2, 3, 0, 3}});
    WipReturnReceipt r(*dm);
    generate(r, 1, {QStringLiteral("L1"), QStringLiteral("L2")});
    setQty(r, 1, 0, 3);
    ASSERT_EQ(r.Submit(), Sub::Done) << op.lastText().toStdString();
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG15")));
    EXPECT_FALSE(r.HasDocument());

    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 8);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L2")), 0) << "a line without good quantity stocks nothing";
    // backQty counts good and scrapped units together: 8 + 2 = 10 for the first component and 0 +
    // 3 = 3 for the second, although only the 8 good ones reach a location.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT backQty FROM WIP_SubItems_ALL WHERE id = 101")), 10);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT backQty FROM WIP_SubItems_ALL WHERE id = 102")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID = 40 AND Back_state = '8'")), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT HAS_CHANGED FROM WIP_subitem_back_ITEMS WHERE Main_id = 1")), QStringLiteral("Y"));
    EXPECT_EQ(requestState(1), QStringLiteral("6"));
    // Posting also clears the stamp. From here on it is state '6', not the lock, that keeps the
    // request from being received twice.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_main WHERE id = 1 AND InvDocTime IS NULL")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'WIBK'")),
              QStringLiteral("3"));
    EXPECT_EQ(text(QStringLiteral("SELECT EditDept FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'WIBK'")),
              QStringLiteral("PMC"));
    // The quantity 8 in the condition picks out the first line, so the expected count is 1
    // although the document has two lines.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main "
                                   "m ON m.ID = d.doc_ID WHERE m.OPERATE_TYPE = 'WIBK' AND d.Line_STATE = '3' AND "
                                   "d.Has_Change_Other = 'Y' AND d.Qty_LotCanUse = 8")),
              1);

    // Voucher: 8 x 2.5 on stock (10), over-use 2 x 2.5 + 3 x 4 on made goods (20), 37 on 230.
    ASSERT_EQ(vouchers(), 1);
    // COALESCE turns a missing account into 0, so a wrong posting shows up as a wrong amount.
    // Account 11 takes 8 x 2.5 = 20 and account 12 takes 2 x 2.5 + 3 x 4 = 17; together they must
    // equal the 37 on the opposite side.
    const QString lines = QStringLiteral("SELECT COALESCE(SUM(d.JF_MONEY), 0) FROM FS_finance_pz_Detail d JOIN FS_finance_pz_Main m ON "
                                         "m.ID = d.Main_id WHERE m.SourceType = '13' AND d.KM_ID = ?");
    EXPECT_DOUBLE_EQ(number(lines, {11}), 20);
    EXPECT_DOUBLE_EQ(number(lines, {12}), 17);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SUM(DF_MONEY) FROM FS_finance_pz_Detail WHERE KM_ID = 15")), 37);
    // The voucher names the request as its source, not the code of the receipt document.
    EXPECT_EQ(text(QStringLiteral("SELECT sourceDocCode FROM FS_finance_pz_Main WHERE SourceType = '13'")), QStringLiteral("R1"));
    // Posted and received: no longer listed, and no send-back.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (%1) q").arg(WipReturnReceipt::Requests())), 0);
    // The answer is HasReceipt and not Gone, although the request is no longer approved: the
    // receipt document is looked for first, and a posted one counts as well.
    EXPECT_EQ(WipReturnReceipt(*dm).SendBack(1), WipReturnReceipt::SentBack::HasReceipt);
    EXPECT_EQ(requestState(1), QStringLiteral("6"));
}

TEST_F(WipReturnReceiptTest, DocumentCheckRefusesTwoComponentsOnOneLocation)
{
    request(1, {{1, 2, 2, 0}, {2, 3, 3, 0}, {1, 1, 1, 0}});
    WipReturnReceipt r(*dm);
    // All three choices succeed because L1 is still empty in stock. The clash between items 1 and
    // 2 exists only between the lines of this document, so it comes to light when Submit checks
    // them together.
    generate(r, 1, {QStringLiteral("L1"), QStringLiteral("L1"), QStringLiteral("L1")});
    EXPECT_EQ(r.Submit(), Sub::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral(",L1") + msg(QStringLiteral("dmUpdata"), QStringLiteral("MSG023")));
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 0);
    EXPECT_EQ(requestState(1), QStringLiteral("5"));
    // One component twice on a location passes.
    ASSERT_TRUE(r.SetLocation(1, QStringLiteral("L2")));
    ASSERT_EQ(r.Submit(), Sub::Done) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 3);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L2")), 3);
}

TEST_F(WipReturnReceiptTest, LocationChoiceSetsTheLot)
{
    request(1, {{2, 3, 3, 0}});
    WipReturnReceipt r(*dm);
    ASSERT_EQ(r.Generate(1), Gen::Done);
    ASSERT_TRUE(r.SetLocation(0, QStringLiteral("L2")));
    EXPECT_EQ(CellText(r.Lines(), 0, "locLotCode"), QStringLiteral("1")) << "an empty location";
    // L3 holds the component: only with mixed lots allowed.
    EXPECT_FALSE(r.SetLocation(0, QStringLiteral("L3")));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG14")));
    // A refused choice clears the location rather than keeping the earlier L2, so the line cannot
    // be posted to a place the user had already moved away from.
    EXPECT_TRUE(CellText(r.Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE").isEmpty());
    dm->GlobalParams().SetSys711001(true);
    ASSERT_TRUE(r.SetLocation(0, QStringLiteral("L3")));
    // On an occupied location the lot is the line's id instead of "1", which keeps the new goods
    // distinguishable from the 5 already there.
    EXPECT_EQ(CellText(r.Lines(), 0, "locLotCode"), QString::number(r.Lines().value(0, QStringLiteral("id")).toInt()));
    EXPECT_DOUBLE_EQ(CellNum(r.Lines(), 0, "Trans_LOCATION_QUANTITY"), 5);
    // The choices are those of the area the code names, never the fall-back of all locations.
    dm->GlobalParams().SetItemCodeLength(3);
    EXPECT_EQ(r.LocationChoices(0).rowCount(), 3);
    // The code is changed both in the item table and on the line, so the two agree when the
    // choices are looked up again.
    c().exec(QStringLiteral("UPDATE inv_items SET CODE = 'ZZ02' WHERE ID = 2"));
    SetCell(r.Lines(), 0, "ITEM_CODE", QStringLiteral("ZZ02"));
    EXPECT_EQ(r.LocationChoices(0).rowCount(), 0);
    // No location for a line with good quantity: MSG021.
    SetCell(r.Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
    // The location was cleared in the cell, past SetLocation, and the line still has 3 good units,
    // so Submit itself must notice the gap.
    EXPECT_EQ(r.Submit(), Sub::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("dmUpdata"), QStringLiteral("MSG021")));
}

TEST_F(WipReturnReceiptTest, WithoutStockPriceTheReceiptPostsWithoutVoucher)
{
    request(1, {{1, 2, 2, 0}, {3, 1, 1, 0}});
    WipReturnReceipt r(*dm);
    generate(r, 1, {QStringLiteral("L1"), QStringLiteral("L2")});
    // Drops earlier messages so that the two notices looked for below can only come from Submit.
    op.clear();
    ASSERT_EQ(r.Submit(), Sub::Done);
    EXPECT_TRUE(op.texts().contains(msg(QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG17"))));
    EXPECT_TRUE(op.texts().contains(msg(QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"))));
    EXPECT_EQ(vouchers(), 0);
    // One item without a price cancels the whole voucher. Item 1 at 2.5 could have been valued,
    // but no partial entry may remain, while the goods and the request state are still posted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail")), 0);
    EXPECT_EQ(requestState(1), QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L2")), 1);
}

// A location that cannot take the goods rolls everything back; the retry posts every line.
TEST_F(WipReturnReceiptTest, FailedPostingRollsBackAndTheRetryPostsEveryLine)
{
    request(1, {{1, 2, 2, 0}, {2, 3, 3, 0}});
    WipReturnReceipt r(*dm);
    generate(r, 1, {QStringLiteral("L1"), QStringLiteral("L2")});
    // Written into the cell because SetLocation could refuse an unknown code. The result is
    // Failed, not Refused: the line checks pass, as a location is given, and the posting itself
    // breaks.
    SetCell(r.Lines(), 1, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("NOWHERE"));
    EXPECT_EQ(r.Submit(), Sub::Failed);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE Back_state = '8'")), 0);
    EXPECT_EQ(requestState(1), QStringLiteral("5"));
    EXPECT_EQ(vouchers(), 0);
    // The rows held in memory must be reset along with the database. The same object is submitted
    // again, and both lines then have to be stocked.
    EXPECT_EQ(CellText(r.Lines(), 0, "Has_Change_Other"), QStringLiteral("N")) << "not marked posted";
    ASSERT_TRUE(r.SetLocation(1, QStringLiteral("L2")));
    ASSERT_EQ(r.Submit(), Sub::Done) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 2);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L2")), 3);
    EXPECT_EQ(vouchers(), 1);
}

TEST_F(WipReturnReceiptTest, SendBackOnlyWithoutReceiptDocument)
{
    request(1, {{1, 2, 2, 0}});
    request(2, {{1, 2, 2, 0}});
    WipReturnReceipt r(*dm);
    ASSERT_EQ(r.Generate(1), Gen::Done);
    // Asked through a fresh object, so the answer comes from the stored document and not from what
    // the asking object has loaded.
    EXPECT_EQ(WipReturnReceipt(*dm).SendBack(1), WipReturnReceipt::SentBack::HasReceipt);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG10")));
    EXPECT_EQ(requestState(1), QStringLiteral("5"));
    EXPECT_EQ(r.SendBack(0), WipReturnReceipt::SentBack::NoRequest);
    // This object still holds the receipt of request 1. Only a receipt for the request being sent
    // back forbids it, so request 2 goes through.
    EXPECT_EQ(r.SendBack(2), WipReturnReceipt::SentBack::Done);
    EXPECT_EQ(requestState(2), QStringLiteral("1"));
    EXPECT_EQ(work(QStringLiteral("WIPITMBKASK")), 1);
    EXPECT_EQ(r.SendBack(2), WipReturnReceipt::SentBack::Gone) << "no longer approved";
}

// The window driven offscreen: opened by its menu code, it lists the approved request,
// generates its receipt onto the second page, holds its close until the receipt is posted,
// prints it on the stock-in template and posts it.
class WipReturnForm : public WipReturnReceiptTest {
protected:
    void SetUp() override
    {
        WipReturnReceiptTest::SetUp();
        if (IsSkipped())
            return;
        // The forms are registered before the shell is built on the registry, since the tests open
        // the window through the shell by its code.
        inventory::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when dm may not exist. The shell pointer is
        // taken out of dm before the shell is destroyed, so dm never refers to a deleted object.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        WipReturnReceiptTest::TearDown();
    }
    // Declared before the shell, which is constructed with it, so the registry is destroyed after
    // the shell.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(WipReturnForm, GeneratesPrintsAndPostsTheReceipt)
{
    request(1, {{1, 10, 8, 2}});
    ASSERT_TRUE(shell->OpenFunction(QString::fromLatin1(inventory::TfrmInvWipSubItemBK_in::Code), {}));
    auto* form = qobject_cast<inventory::TfrmInvWipSubItemBK_in*>(shell->FormInstance(QStringLiteral("TfrmInvWipSubItemBK_in")));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->requestsPage()->rowCount(), 1);
    EXPECT_FALSE(form->receiptPage()->btnPrintClick()) << "nothing to print yet";
    EXPECT_EQ(form->btn_outClick(), int(Gen::Done)) << op.lastText().toStdString();
    EXPECT_FALSE(form->close()) << "a generated receipt holds the window open";
    ASSERT_TRUE(form->receiptPage()->wwDBLookupCombo9Exit(0, QStringLiteral("L1")));
    // The window's send-back obeys the same rule as the class: the receipt just generated for the
    // selected request forbids it.
    EXPECT_EQ(form->btnBackClick(), int(WipReturnReceipt::SentBack::HasReceipt));
    EXPECT_TRUE(form->receiptPage()->btnPrintClick());
    // Has to be an ASSERT, because the next lines index the first print.
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints[0].name, StockInTemplate);
    EXPECT_EQ(shell->prints[0].rows, 1);
    EXPECT_EQ(form->receiptPage()->btn_OKClick(), int(Sub::Done)) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 8);
    // The posted request is gone from the list without an explicit reload by the test, and the
    // window may close now that no receipt is open.
    EXPECT_EQ(form->requestsPage()->rowCount(), 0);
    EXPECT_TRUE(form->close());
}

// 生成退库单 with the receipt typed into asks about what was typed first: kept, nothing else
// happens; saved, the open receipt is read again and shown as saved, edited.
TEST_F(WipReturnForm, TheReceiptTypedIntoIsAskedAboutBeforeItIsReadAgain)
{
    request(1, {{1, 10, 8, 2}});
    ASSERT_TRUE(shell->OpenFunction(QString::fromLatin1(inventory::TfrmInvWipSubItemBK_in::Code), {}));
    auto* form = qobject_cast<inventory::TfrmInvWipSubItemBK_in*>(shell->FormInstance(QStringLiteral("TfrmInvWipSubItemBK_in")));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->btn_outClick(), int(Gen::Done)) << op.lastText().toStdString();
    inventory::TWipReturnPage& page = *form->receiptPage();
    const int receipt = form->receipt().DocId();
    // Lets pending events run first; the page is expected to be in edit mode only after that.
    QCoreApplication::processEvents();
    ASSERT_TRUE(page.isEditing());
    ui::DataSetModel* lines = page.linesModel();
    // Goes through the model the grid uses, as typing would. The next check shows that the value
    // lands in the receipt's own lines, while the database keeps the generated quantity.
    ASSERT_TRUE(lines->setData(lines->index(0, lines->columnOf(QStringLiteral("Trans_QUANTITY"))), 5.0));
    ASSERT_DOUBLE_EQ(form->receipt().Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 5);
    const auto stored = [&] {
        return number(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {receipt});
    };
    const double generated = stored();
    // If the generated quantity were already 5, the later checks could not tell saved from
    // unsaved.
    ASSERT_NE(generated, 5);

    op.clear();
    op.answerConfirm(false);
    EXPECT_EQ(form->btn_outClick(), int(Gen::Refused));
    // The whole message list is compared, so the question must be the only thing said: after a
    // "no", Generate's own refusal must not appear.
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("FormKit"), QStringLiteral("MSG12"))});
    EXPECT_EQ(form->currentPage(), &page);
    EXPECT_DOUBLE_EQ(form->receipt().Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(stored(), generated);
    EXPECT_TRUE(page.isEditing());

    op.clear();
    op.answerConfirm(true);
    // Still Refused after a "yes": the edit is saved, but the open receipt prevents a new one and
    // is shown again. Only the first message is compared, since others may follow the question.
    EXPECT_EQ(form->btn_outClick(), int(Gen::Refused));
    EXPECT_EQ(op.texts().value(0), msg(QStringLiteral("FormKit"), QStringLiteral("MSG12")));
    EXPECT_DOUBLE_EQ(stored(), 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(page.keys(), QVariantList{receipt});
    EXPECT_EQ(form->receipt().DocId(), receipt);
    // The 5 now comes from the lines as read again, so together with the stored value it shows
    // that saving happened before reloading.
    EXPECT_DOUBLE_EQ(form->receipt().Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 5);
    EXPECT_TRUE(page.isEditing());
}

} // namespace
