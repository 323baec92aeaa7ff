// The receipt of work orders' remaining material into stock and the offcut register (master,
// disposal, automatic split, receipt records, journal), on both databases.
#include "InventoryFixture.h"
#include "inventory/offcuts/OffcutRegister.h"
#include "inventory/offcuts/RemainReceipt.h"
#include "platform/db/DbError.h"
#include "shared/StockDocs.h"
#include <QRegularExpression>

using namespace tarn;
using inventory::OffcutRegister;
using inventory::RemainReceipt;

namespace {

// Drives RemainReceipt on three orders whose remaining rows differ in what is still due: order 25
// has one row received in full and one not begun, order 7 has 2 due, order 8 has nothing due. The
// tests make a document, post, cancel or end it, and read ACCEPT_QTY, CLOSEFLAG and the location
// stock back with the helpers below.
class RemainReceiptTest : public test::InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped())
            return;
        item(11, QStringLiteral("R11"), 1);
        item(12, QStringLiteral("R12"), 1);
        location(QStringLiteral("E1"), 0, 0);
        location(QStringLiteral("E2"), 0, 0);
        order(25, QStringLiteral("WO-A"), QStringLiteral("P1"));
        // The code holds the digits 25 although the id is 7, so a search for 25 has to find this
        // order by its code and order 25 by its id.
        order(7, QStringLiteral("WO-250"), QStringLiteral("P2"));
        order(8, QStringLiteral("WO-9"), QStringLiteral("P3"));
        // Received in full, 3 of 3, but still flagged open. It gives no document line, yet it
        // keeps order 25 in the list until the order is ended.
        remain(25, 11, 3, 3);
        remain(25, 12, 3, 0);
        remain(7, 11, 2, 0);
        remain(8, 11, 1, 1); // nothing due, still open
        // The menu entry carries the work count that starts at 0 here and is read back through
        // work() after an order is ended.
        c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                "VALUES ('INVINWIPRM', 'INVINWIPRM', '1', '1', 'INVINWIPRM', 'main', 'sub', 'note', 0)"));
    }
    void order(int id, const QString& code, const QString& product)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, WIP_CODE, INV_ITEN_CODE, INV_ITEM_NAME, CUR_State) VALUES (?, ?, ?, ?, '7')"),
                 {id, code, product, QString(QStringLiteral("产品") + product)});
    }
    void remain(int wip, int itemId, double std, double accepted)
    {
        // Code and name are copied from inv_items, so the item has to be created first: with an
        // unknown item the SELECT yields no row and nothing is inserted.
        c().exec(QStringLiteral("INSERT INTO WIP_Remaining_Items_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                "STD_QTY, ACCEPT_QTY, CLOSEFLAG) SELECT ?, ?, ID, CODE, NAME, 'PCS', ?, ?, 'N' FROM inv_items WHERE "
                                "ID = ?"),
                 {++remainKey_, wip, std, accepted, itemId});
    }
    double accepted(int wip, int itemId)
    {
        return number(QStringLiteral("SELECT ACCEPT_QTY FROM WIP_Remaining_Items_ALL WHERE WIP_ID = ? AND INV_ITEM_ID = ?"), {wip, itemId});
    }
    QString closed(int wip, int itemId)
    {
        return text(QStringLiteral("SELECT CLOSEFLAG FROM WIP_Remaining_Items_ALL WHERE WIP_ID = ? AND INV_ITEM_ID = ?"), {wip, itemId});
    }
    // Puts the first line on E1 and the others on E2, overwrites the proposed quantity of each
    // line with q and posts. A failed ASSERT leaves only this helper, not the calling test, and
    // such an ASSERT is also why the helper returns void.
    void postAll(RemainReceipt& r, double q)
    {
        for (int row = 0; row < r.Lines().rowCount(); ++row) {
            ASSERT_TRUE(r.SetLocation(row, row == 0 ? QStringLiteral("E1") : QStringLiteral("E2")));
            SetCell(r.Lines(), row, "Trans_QUANTITY", q);
        }
        ASSERT_EQ(r.Post(), RemainReceipt::Posted::Done) << op.texts().join(QLatin1Char('|')).toStdString();
    }
    // Last row id given out; it is raised before use, so the ids start at 1.
    int remainKey_ = 0;
};

TEST_F(RemainReceiptTest, DocumentsProposeWhatIsDueAndPostingClosesRowsAtTheExpectedQuantity)
{
    RemainReceipt r(*dm);
    // A row received in full gives no line; an order with nothing due no document.
    EXPECT_EQ(r.Make(8), RemainReceipt::Made::Refused);
    EXPECT_FALSE(r.HasDocument());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'WIPRM'")), 0);

    ASSERT_EQ(r.Make(25), RemainReceipt::Made::Made);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG08")));
    // Order 25 has two rows, but item 11 is received 3 of 3 and is left out. The one line is item
    // 12 with 3 - 0 = 3 due.
    ASSERT_EQ(r.Lines().rowCount(), 1);
    EXPECT_EQ(CellNum(r.Lines(), 0, "QTY_NEEDED"), 3);
    EXPECT_EQ(CellText(r.header(), 0, "OPERATE_DOC_CODE"), QStringLiteral("WO-A"));
    EXPECT_EQ(CellText(r.header(), 0, "OPERATE_DOC_NAME"), msg(QStringLiteral("frmInv_InWipRemainItem"), QStringLiteral("MSG06")));
    // Prepared in the database at once, header and line.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {r.DocId()}), 1);

    // 2 of 3: the row stays open and the next document proposes 1.
    postAll(r, 2);
    EXPECT_EQ(accepted(25, 12), 2);
    EXPECT_EQ(closed(25, 12), QStringLiteral("N"));
    EXPECT_EQ(onHand(QStringLiteral("E1")), 2);
    // A posted receipt of this kind ends in state 3, unlike the other stock-in and stock-out
    // documents, which end in 8.
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'WIPRM'")), QStringLiteral("3"));
    // The pattern's underscore is itself a LIKE wildcard for one character, so the log text needs
    // at least one character before the message and has to end in the order code.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"), {QString(QStringLiteral("%_") + msg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG06")) + QStringLiteral("WO-A"))}), 1);
    ASSERT_EQ(r.Make(25), RemainReceipt::Made::Made);
    ASSERT_EQ(r.Lines().rowCount(), 1);
    // 3 expected less 2 accepted leaves 1 to propose.
    EXPECT_EQ(CellNum(r.Lines(), 0, "Trans_QUANTITY"), 1);

    // More than expected closes the row (2 + 2 of 3), and the order leaves the list.
    dm->GlobalParams().SetSys711001(true);
    // E1 already holds 2 from the first posting when this one goes onto it; parameter 711001 was
    // switched on for that. The proposal of 1 is overwritten with 2.
    postAll(r, 2);
    EXPECT_EQ(accepted(25, 12), 4);
    EXPECT_EQ(closed(25, 12), QStringLiteral("Y"));
    EXPECT_EQ(r.Orders(QStringLiteral("WIP_CODE"), QString()).rowCount(), 3); // 25 still has its received row open
    // Both receipts are lots nothing has been drawn from, so what they can still give is 2 + 2 =
    // 4.
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(Qty_LotCanUse) FROM inv_material_transactions_Detail d JOIN "
                                    "inv_material_transactions_main m ON m.ID = d.doc_ID WHERE m.OPERATE_TYPE = 'WIPRM'")),
              4);
}

TEST_F(RemainReceiptTest, OneUnpostedDocumentAtATimeAndCancelOrEndChangesNoStock)
{
    // Two receipt objects on one dm stand for two windows. The second can know of the first one's
    // document only through the database.
    RemainReceipt first(*dm), second(*dm);
    // Order id 0 means that no order is chosen; it is refused with its own message before any
    // document is looked for or made.
    EXPECT_EQ(second.Make(0), RemainReceipt::Made::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_InWipRemainItem"), QStringLiteral("MSG04")));
    ASSERT_EQ(first.Make(25), RemainReceipt::Made::Made);
    // Another order, another client: the open document is shown instead.
    EXPECT_EQ(second.Make(7), RemainReceipt::Made::Held);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_InWipRemainItem"), QStringLiteral("MSG05")));
    // Held does more than refuse: the second object has taken over the first one's document, so
    // its DocId is that document's.
    EXPECT_EQ(second.DocId(), first.DocId());
    // The database itself holds the rule, not a count read before the insert.
    EXPECT_THROW(c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                                         "VALUES (9999, 'I', 'WIPRM', 'NEW')")),
                 db::DbError);

    // Cancelling discards the document; nothing was received.
    ASSERT_EQ(first.Cancel(), RemainReceipt::Posted::Dropped);
    // The document was written to the database as soon as it was made, so cancelling has to delete
    // both the header and its line.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'WIPRM'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail")), 0);
    EXPECT_EQ(accepted(25, 12), 0);
    // After the cancel the object has no document left to post, which is a refusal with a message
    // of its own.
    EXPECT_EQ(first.Post(), RemainReceipt::Posted::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_InWipRemainItem"), QStringLiteral("MSG08")));

    // A line without a location is refused and the document stays.
    ASSERT_EQ(second.Make(7), RemainReceipt::Made::Made);
    // Only the location is emptied; the proposed quantity of 2 stays, so the refusal can come from
    // nothing else.
    SetCell(second.Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
    EXPECT_EQ(second.Post(), RemainReceipt::Posted::Refused);
    EXPECT_EQ(accepted(7, 11), 0);
    // The refused document is still the open one in the database and can be completed and posted
    // later.
    EXPECT_EQ(second.OpenDocId(), second.DocId());

    // Ending closes every row of the order, whatever was received.
    op.answerConfirm(false);
    // A declined confirmation returns false; the rows are closed only by the second call, after a
    // yes.
    EXPECT_FALSE(second.EndOrder(25));
    op.answerConfirm(true);
    EXPECT_TRUE(second.EndOrder(25));
    EXPECT_EQ(closed(25, 11), QStringLiteral("Y"));
    EXPECT_EQ(closed(25, 12), QStringLiteral("Y"));
    EXPECT_EQ(accepted(25, 12), 0);
    // The two rows of order 25 are closed now, which leaves one open row each for orders 7 and 8.
    EXPECT_EQ(work(QStringLiteral("INVINWIPRM")), 2);
}

TEST_F(RemainReceiptTest, SearchFindsTheOrderOfTheNumberAndEveryCodeHoldingIt)
{
    RemainReceipt r(*dm);
    // Field, search text and the order ids expected. An empty text lists the three orders, a
    // number matches the order id as well as codes containing it, and a field name that is no
    // known column returns no rows instead of reaching the SQL.
    const struct { const char* field; const char* text; QList<int> ids; } cases[] = {
        {"WIP_CODE", "", {25, 7, 8}},
        {"WIP_CODE", "25", {25, 7}},
        {"WIP_CODE", "WO-9", {8}},
        {"INV_ITEN_CODE", "P2", {7}},
        {"INV_ITEM_NAME", "产品P3", {8}},
        {"x; DROP TABLE WIP_Main", "'", {}},
    };
    for (const auto& k : cases) {
        const db::DataSet d = r.Orders(QString::fromLatin1(k.field), QString::fromUtf8(k.text));
        QList<int> ids;
        for (int i = 0; i < d.rowCount(); ++i)
            ids << d.value(i, QStringLiteral("ID")).toInt();
        // The row order is not what is tested here, so found and expected ids are both sorted
        // before they are compared.
        std::sort(ids.begin(), ids.end());
        QList<int> want = k.ids;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(ids, want) << k.field << " " << k.text;
    }
}

// Drives OffcutRegister on two offcuts: RM1 holds 5 and is named by an item, RM2 holds nothing and
// is named by none. Orders are added test by test and go through entry (RemderInInv), record
// (RemderInTatal and ReMTrans) and closing (RemderClosed), while curQty follows the records and
// disposals.
class OffcutRegisterTest : public test::InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("INSERT INTO ReMainder (id, RemCode, RemName, RemUnit, curQty) VALUES (1, 'RM1', '钢屑', 'KG', 5)"));
        c().exec(QStringLiteral("INSERT INTO ReMainder (id, RemCode, RemName, RemUnit, curQty) VALUES (2, 'RM2', '铝屑', 'KG', 0)"));
        item(30, QStringLiteral("P30"), 1);
        // This link is what makes offcut 1 count as in use.
        c().exec(QStringLiteral("UPDATE inv_items SET RemainderId = 1 WHERE ID = 30"));
        c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                "VALUES ('INVREMIN', 'INVREMIN', '1', '1', 'INVREMIN', 'main', 'sub', 'note', 0)"));
    }
    // An order of offcut 2 collected `act` (expected `ask`), received on `day` of March.
    void order(int id, double ask, double act, int day, double taken = 0, int offcut = 2)
    {
        // The code is written as RM2 whatever offcut is passed, and only RemainderId follows the
        // argument. An order of another offcut therefore shows that orders are chosen by id and
        // not by code.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, WIP_CODE, CUR_State, RemainderId, RemainderCode, RemderAsk, RemderAct, "
                                "RemderInTatal, RemderInInv, POR_RECEIVE_DATE) VALUES (?, ?, '7', ?, 'RM2', ?, ?, ?, 0, ?)"),
                 {id, QStringLiteral("WO-%1").arg(id), offcut, ask, act, taken, QDateTime(QDate(2024, 3, day), QTime(8, 0))});
    }
    // The column name is pasted into the statement, because a name cannot be bound as a parameter;
    // the tests pass literals only.
    double col(int wip, const char* column)
    {
        return number(QStringLiteral("SELECT %1 FROM WIP_Main WHERE ID = ?").arg(QString::fromLatin1(column)), {wip});
    }
    double cur(int id) { return number(QStringLiteral("SELECT curQty FROM ReMainder WHERE id = ?"), {id}); }
};

TEST_F(OffcutRegisterTest, AnOffcutAnItemNamesKeepsItsCodeAndUnitAndStays)
{
    OffcutRegister reg(*dm);
    EXPECT_TRUE(reg.InUse(1));
    EXPECT_FALSE(reg.Delete(1));
    EXPECT_EQ(op.lastText(), QStringLiteral("已经使用，不能删除，也不能修改编码及单位！"));
    // The new code RMX is refused because the offcut is in use. The next call keeps code and unit
    // and may change the name and the position.
    EXPECT_FALSE(reg.Save(1, QStringLiteral("RMX"), QStringLiteral("钢屑"), QStringLiteral("KG"), QString()));
    EXPECT_TRUE(reg.Save(1, QStringLiteral("RM1"), QStringLiteral("钢屑末"), QStringLiteral("KG"), QStringLiteral("A-01")));
    EXPECT_EQ(text(QStringLiteral("SELECT RemCode || RemName || Position FROM ReMainder WHERE id = 1")), QStringLiteral("RM1钢屑末A-01"));

    const int added = reg.Add();
    ASSERT_GT(added, 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE '%新建边角料削'")), 1);
    EXPECT_TRUE(reg.Save(added, QStringLiteral("RM3"), QStringLiteral("铜屑"), QStringLiteral("KG"), QString()));
    // The new offcut is named by no item, so it can be deleted, which brings the register back to
    // its two rows.
    EXPECT_TRUE(reg.Delete(added));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ReMainder")), 2);
}

TEST_F(OffcutRegisterTest, DisposalNeverTakesMoreThanTheRegisterHolds)
{
    OffcutRegister reg(*dm);
    // The cases run in order on the same offcut, so what is left carries over: five refusals keep
    // 5, then 5 - 2 = 3, then 3 - 3 = 0. A null money means the quantity is already refused and no
    // second question comes; a null message means neither of the two refusal texts is shown.
    const struct { const char* qty; const char* money; bool done; const char* message; double left; } cases[] = {
        {"abc", nullptr, false, "必须输入数字", 5},
        {"6", nullptr, false, "不能大于当前数量！", 5},
        {"0", nullptr, false, nullptr, 5},
        {"2", "x", false, "必须输入数字", 5},
        {"2", "-1", false, nullptr, 5},
        {"2", "30", true, nullptr, 3},
        {"3", "0", true, nullptr, 0}, // exactly what is left
    };
    for (const auto& k : cases) {
        op.clear();
        op.answerText(QString::fromLatin1(k.qty));
        if (k.money)
            op.answerText(QString::fromLatin1(k.money));
        EXPECT_EQ(reg.Dispose(1), k.done) << k.qty;
        // The questions are recorded too: only the refusals count here.
        const QStringList said = op.texts().filter(QRegularExpression(QStringLiteral("^(必须输入数字|不能大于当前数量！)$")));
        // When nothing was said, value(0) gives an empty string, which is what a null message
        // expects.
        EXPECT_EQ(said.value(0), k.message ? QString::fromUtf8(k.message) : QString()) << k.qty;
        EXPECT_DOUBLE_EQ(cur(1), k.left) << k.qty;
    }
    // Only the two disposals that were carried out leave a record. SourceLineID holds the offcut's
    // id, and the money adds up to 30 + 0.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ReMTrans WHERE TransType = 'OUT' AND SourceType = 'INV' AND SourceLineID = 1")), 2);
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(RemOutMoney) FROM ReMTrans")), 30);
    // The statement itself refuses, whatever the caller thought was there.
    EXPECT_FALSE(reg.Dispose(1, 0.5, 0));
    EXPECT_EQ(cur(1), 0);
}

TEST_F(OffcutRegisterTest, AutomaticSplitFillsTheOldestOrdersFirst)
{
    order(101, 4, 4, 3);
    order(102, 3, 3, 1);
    order(103, 5, 6, 5, 1); // 5 open
    // Dated 2 March, it would come second in the split if the offcut were not looked at.
    order(104, 9, 9, 2, 0, 1); // another offcut
    OffcutRegister reg(*dm);
    // Amount to split, result, shares of orders 102, 101 and 103, and the rest. 10 fills 102 with
    // 3 and 101 with 4 and leaves 3 for 103. 15 fills the three with 3 + 4 + 5 = 12 and leaves 3
    // over, which still counts as done but with a message. What is open is the collected quantity
    // less what was taken in, so 6 - 1 = 5 for order 103.
    const struct { const char* text; bool done; double a, b, c, rest; const char* message; } cases[] = {
        {"10", true, 3, 4, 3, 0, nullptr},
        {"15", true, 3, 4, 5, 3, "尚余部分数量没有自动分担，请手工分担到具体的任务中！"},
        {"0", false, 0, 0, 0, 0, "请输入待入库的回收数量，以便分摊到任务中"},
        {"abc", false, 0, 0, 0, 0, "请输入待入库的回收数量，数字值"},
    };
    for (const auto& k : cases) {
        op.clear();
        // Puts the shares of the previous case back to 0, so that each case is judged by its own
        // split.
        for (int id : {101, 102, 103})
            ASSERT_TRUE(reg.SetEntry(id, 0));
        // Starts at a value no split returns, which shows that a refused call sets the rest as
        // well, to 0.
        double rest = -1;
        EXPECT_EQ(reg.AutoSplit(2, QString::fromLatin1(k.text), rest), k.done) << k.text;
        // Oldest receipt date first: 102 (open 3), 101 (4), 103 (5).
        EXPECT_EQ(col(102, "RemderInInv"), k.a) << k.text;
        EXPECT_EQ(col(101, "RemderInInv"), k.b) << k.text;
        EXPECT_EQ(col(103, "RemderInInv"), k.c) << k.text;
        EXPECT_EQ(rest, k.done ? k.rest : 0) << k.text;
        EXPECT_EQ(op.texts().value(0), k.message ? QString::fromUtf8(k.message) : QString()) << k.text;
    }
    EXPECT_EQ(col(104, "RemderInInv"), 0);
    EXPECT_FALSE(reg.SetEntry(101, -1));
}

TEST_F(OffcutRegisterTest, RecordsJournalWhatWasTakenInAndCloseOrdersAtTheirTarget)
{
    order(101, 4, 6, 3);     // target 4 reached below what was collected
    order(102, 3, 3, 1);
    order(103, 5, 5, 2);     // no entry: no record
    // An order with RemainderId 0 names no offcut. Opening the register closes such an order and
    // leaves the others alone.
    c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, WIP_CODE, CUR_State, RemainderId, RemderAsk, RemderAct) VALUES (200, 'WO-200', "
                            "'7', 0, 1, 1)"));
    OffcutRegister reg(*dm);
    reg.Open();
    EXPECT_EQ(text(QStringLiteral("SELECT RemderClosed FROM WIP_Main WHERE ID = 200")), QStringLiteral("Y"));
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(RemderClosed, 'N') FROM WIP_Main WHERE ID = 101")), QStringLiteral("N"));

    ASSERT_TRUE(reg.SetEntry(101, 4));
    ASSERT_TRUE(reg.SetEntry(102, 1.5));
    EXPECT_EQ(reg.EntryTotal(2), 5.5);
    // Orders 101 and 102 have an entry and give a record each; order 103 has none and is passed
    // over.
    EXPECT_EQ(reg.CreateRecords(2), 2);
    EXPECT_EQ(cur(2), 5.5);
    EXPECT_EQ(col(101, "RemderInTatal"), 4);
    // Recording moves the entry into the total and sets it back to 0, which is why a second run
    // finds nothing to record.
    EXPECT_EQ(col(101, "RemderInInv"), 0);
    // Closing goes by the expected quantity: 101 has its 4 of 4 although 6 were collected, while
    // 102 has 1.5 of 3 and stays open.
    EXPECT_EQ(text(QStringLiteral("SELECT RemderClosed FROM WIP_Main WHERE ID = 101")), QStringLiteral("Y"));
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(RemderClosed, 'N') FROM WIP_Main WHERE ID = 102")), QStringLiteral("N"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ReMTrans WHERE TransType = 'IN' AND RemCode = 'RM2'")), 2);
    EXPECT_EQ(number(QStringLiteral("SELECT TransQty FROM ReMTrans WHERE SourceLineID = 102")), 1.5);
    // The closed order leaves the list; nothing is recorded twice.
    EXPECT_EQ(reg.Orders(2).rowCount(), 2);
    EXPECT_EQ(reg.CreateRecords(2), 0);
    EXPECT_EQ(cur(2), 5.5);
    // Orders 102 and 103 are the ones still open; 101 was closed by its record and 200 when the
    // register was opened.
    EXPECT_EQ(work(QStringLiteral("INVREMIN")), 2);

    // The journal of the period with its totals, by type.
    ASSERT_TRUE(reg.Dispose(2, 2, 12.5));
    // The records carry the time of this run, so the period is taken around now and reaches into
    // tomorrow.
    const QDateTime from = QDateTime::currentDateTime().addDays(-30), to = QDateTime::currentDateTime().addDays(1);
    // Two records in and the disposal out. The same offcut shows nothing for the period that ends
    // 30 days ago.
    EXPECT_EQ(reg.Journal(QStringLiteral("RM2"), from, to, QString()).rowCount(), 3);
    EXPECT_EQ(reg.Journal(QStringLiteral("RM2"), from, to, QStringLiteral("OUT")).rowCount(), 1);
    EXPECT_EQ(reg.Journal(QStringLiteral("RM2"), from.addDays(-60), from, QString()).rowCount(), 0);
    const OffcutRegister::Totals t = reg.JournalTotals(QStringLiteral("RM2"), from, to);
    EXPECT_DOUBLE_EQ(t.current, 3.5);
    EXPECT_DOUBLE_EQ(t.in, 5.5);
    EXPECT_DOUBLE_EQ(t.out, 2);
    EXPECT_DOUBLE_EQ(t.money, 12.5);
    // The register equals what came in less what went out.
    EXPECT_DOUBLE_EQ(t.current, t.in - t.out);
}

} // namespace
