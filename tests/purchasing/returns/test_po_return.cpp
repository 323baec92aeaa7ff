// Purchase returns on both databases: generation and its refusals, quantity edits and the
// submission checks, the audit's conditional moves with their counters, the warehouse issue
// (location and lot choice, cut quantities, negative lines, posted lots of the item only, one
// transaction) and the purchasing confirmation; a return another client submitted takes no
// more barcodes nor a second submission, and the issue and confirmation need the edit right.
#include "ConcurrentClients.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "purchasing/returns/PoReturn.h"
#include "shared/FormKit.h"
#include "receiving/ReceiptFixture.h"
#include "shared/TLanguageFile.h"
#include <QDir>

using namespace tarn;
using namespace tarn::purchasing;
using Res = PoReturn::Result;

namespace {

// Gives the tests one released order with three lines, three locations of item 1 and two posted
// receipt lots. The asserted figures are traced from these numbers, so changing a quantity here
// means recalculating the expectations below.
class Returns : public test::ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        // A skip raised in the base SetUp ends that function but not this one, so it is asked for
        // again before the database is touched.
        if (IsSkipped())
            return;
        // Each step of a return raises the counter of the function that works on it next:
        // submission POOUTAUDIT, sending back POOUTINFO, agreement INVITEMQT, issue POINVOUTDOC
        // and confirmation FNPORADT. The tests read them through workNum.
        for (const char* code : {"POOUTINFO", "POOUTAUDIT", "INVITEMQT", "FNPORADT"})
            menu(QString::fromLatin1(code));
        // A code longer than the fixture's menu key: its catalogue row, counter at 0.
        c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 0 WHERE Btn_lab = 'POINVOUTDOC'"));
        dm->GlobalParams().SetCanEdit(true);
        stockItem(1, QStringLiteral("RM001"));
        stockItem(2, QStringLiteral("RM002"));
        releasedOrder(10);
        poLine(101, 10, 1, 10, 8, 8);
        poLine(102, 10, 2, 5, 0, 0);
        poLine(103, 10, 2, 6, 6, 0, 0, QStringLiteral("KG"), 2.5); // received, not accepted; settled in KG
        // The receipt that put line 101 on L1 (lot 501, 8 open) and an older lot of another vendor.
        receipt(500, 5, 501, 1, QStringLiteral("L1"), 8, QDate(2024, 6, 1));
        // L2 holds the same item, but its lot came from vendor 7, so a return to vendor 5 must see
        // the location without this lot.
        receipt(510, 7, 511, 1, QStringLiteral("L2"), 3, QDate(2024, 5, 1));
        // L5 has stock but no receipt line behind it, which gives the tests a location that can be
        // chosen without any lot.
        location(5, QStringLiteral("L5"), 1, 8);
        // A location's stock and a lot's open rest are separate figures. They must start in
        // agreement with the receipts above (8 on L1, 3 on L2), because an issue lowers both.
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 1, current_Number = 8 WHERE CODE = 'L1'"));
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 1, current_Number = 3 WHERE CODE = 'L2'"));
    }
    // Writes a receipt in state '3', which the issue accepts as posted, with one detail line that
    // serves as the lot; its id is the lot number. The lot starts untouched, as rest is stored
    // both as the received and the still usable quantity. The item code is fixed to RM001, so
    // itemId should be that of RM001.
    void receipt(int docId, int vendorId, int lineId, int itemId, const QString& location, double rest, const QDate& on)
    {
        // The vendor code is padded to two digits, so vendor 5 becomes V05.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, Vendor_id, "
                                "VENDOR_CODE) VALUES (?, 'I', 'PO', '3', ?, ?)"),
                 {docId, vendorId, QStringLiteral("V%1").arg(vendorId, 2, 10, QLatin1Char('0'))});
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, "
                                "WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, Qty_LotCanUse, ItemClass, CREATION_DATE) "
                                "VALUES (?, ?, ?, 'RM001', ?, ?, ?, '1', ?)"),
                 {lineId, docId, itemId, location, rest, rest, QDateTime(on, QTime())});
    }
    // Turns each result row into one text with its fields joined by a slash, NULL becoming an
    // empty field, so that a whole row is compared at once, as in "101/5/8/N". Rows keep the order
    // of the query; one that can return several needs an ORDER BY.
    QStringList cells(const QString& sql, const QVariantList& values = {})
    {
        QStringList out;
        db::Query q = c().query(sql, values);
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << (q.value(i).isNull() ? QString() : q.value(i).toString());
            out << fields.join(QLatin1Char('/'));
        }
        return out;
    }
    // Takes the highest id among the outgoing documents, which is the return just stored as long
    // as the test has added no later one.
    int returnId()
    {
        return int(value(QStringLiteral("SELECT MAX(ID) FROM inv_material_transactions_main WHERE Transaction_type = 'O'")));
    }
    // Reads the stored state, not that of a loaded PoReturn. A return goes from 1 (submitted) to 2
    // (agreed), 3 (issued) and 4 (confirmed); the audit can put it from 1 back to NEW.
    QString state(int id)
    {
        return c().scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {id}).toString();
    }
    // Generates the order's return and submits it with line 101 only, returning 5.
    int submitted()
    {
        PoReturn r(*dm, LoadedRights(*dm));
        EXPECT_EQ(r.Generate(10), Res::Done);
        for (int row = 0; row < r.Lines().rowCount(); ++row)
            if (r.Lines().value(row, QStringLiteral("SOURCE_LINE_ID")).toInt() != 101)
                r.Lines().setValue(row, QStringLiteral("opState"), QStringLiteral("N"));
        r.SetQuantity(0, 5);
        EXPECT_EQ(r.Submit(), Res::Done);
        // Submit lets go of its document, so the id is read back from the database.
        return returnId();
    }
    // Loads a return agreed by the audit for the issue, ticked.
    void forIssue(PoReturn& r, int id)
    {
        // The tick is set on the loaded header row, so load has to come first.
        r.load(id);
        r.Header().setValue(0, QStringLiteral("opState"), QStringLiteral("Y"));
    }
};

// A second client on a connection of its own, with the program's messages.
struct ReturnClient {
    // The connection of its own is what makes this a second client: its transaction can stay open
    // and uncommitted while the fixture's dm works on the same database. The operator is passed
    // in, so its messages are kept apart from those in op.
    explicit ReturnClient(test::TestDb& db, test::ScriptedOperator& op) : dm(op, QDir::tempPath())
    {
        dm.AttachConnection(db.connect());
        dm.LanguageFile().SetMessageFile(test::SourcePath(QStringLiteral("resources/Multi_lang/GB2312/sys_Message.ini")));
        dm.GlobalParams().SetUserID(2);
    }
    TdmUpdata dm;
};

// Every line of the return ticked or not, as "全选" / "全不选" do (a sent-back return's lines
// come back unticked).
void tickAll(PoReturn& r, bool ticked)
{
    // Submission stores the lines with opState N. Submitting a reloaded return without ticking
    // them again would therefore count as removing them all, and the return would be deleted.
    for (int row = 0; row < r.Lines().rowCount(); ++row)
        r.Lines().setValue(row, QStringLiteral("opState"), ticked ? QStringLiteral("Y") : QStringLiteral("N"));
}

// Starts from default rights and sets canEdit alone, so a test can state the right it needs
// without going through LoadedRights.
ui::FormRights ReturnRights(bool canEdit)
{
    ui::FormRights rights;
    rights.canEdit = canEdit;
    return rights;
}

TEST_F(Returns, OrdersAndLinesShowAcceptedOrdersAndStockCut)
{
    // Five decimals show that the sum is cut and not rounded: 8 + 3 + 1.23456 is 12.23456, which
    // gives 12.234, where rounding to three places would give 12.235.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 1.23456 WHERE CODE = 'L5'"));
    releasedOrder(11);
    poLine(111, 11, 1, 4, 4, 0); // received, not accepted: not listed
    PoReturn r(*dm, LoadedRights(*dm));
    const db::DataSet orders = r.Orders(PoReturn::SearchColumn::OrderCode, QString());
    ASSERT_EQ(orders.rowCount(), 1);
    EXPECT_EQ(orders.value(0, QStringLiteral("ID")).toInt(), 10);
    EXPECT_EQ(r.Orders(PoReturn::SearchColumn::VendorCode, QStringLiteral("V05")).rowCount(), 1);
    EXPECT_EQ(r.Orders(PoReturn::SearchColumn::OrderCode, QStringLiteral("PO99")).rowCount(), 0);
    const db::DataSet lines = r.OrderLines(10);
    // Lines without any receipt are listed as well, so all three appear here, while the return
    // generated from the same order has two.
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_DOUBLE_EQ(lines.value(0, QStringLiteral("CanOutqty")).toDouble(), 12.234) << "8 + 3 + 1.23456, cut";

    // Yet the return of order 11 defaults to the received quantity.
    ASSERT_EQ(r.Generate(11), Res::Done);
    // Order 11 is missing from the list because nothing on it was accepted, but Generate goes by
    // what was received, here 4.
    EXPECT_DOUBLE_EQ(r.Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 4);
}

TEST_F(Returns, GenerationBuildsTheReturnAndRefuses)
{
    PoReturn r(*dm, LoadedRights(*dm));
    // An order id of 0 stands for no order chosen and has a message of its own.
    EXPECT_EQ(r.Generate(0), Res::Refused);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QStringLiteral("MSG01")));
    releasedOrder(12);
    // Just the ordered quantity is given, so there is nothing received to send back and generation
    // is refused with MSG04.
    poLine(121, 12, 1, 4);
    EXPECT_EQ(r.Generate(12), Res::Refused);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QStringLiteral("MSG04")));

    ASSERT_EQ(r.Generate(10), Res::Done);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QStringLiteral("MSG05")));
    // Generation builds the return in memory; no row is stored before Submit.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O'")), 0);
    EXPECT_EQ(r.Header().value(0, QStringLiteral("OPERATE_DOC_NAME")).toString(), "采购退货出库单");
    EXPECT_EQ(r.Header().value(0, QStringLiteral("Request_Dept")).toString(), "PO_DEPT");
    EXPECT_TRUE(r.Header().value(0, QStringLiteral("INV_DOC_CODE")).isNull());
    ASSERT_EQ(r.Lines().rowCount(), 2) << "the received lines 101 and 103";
    EXPECT_EQ(r.Lines().value(1, QStringLiteral("Ven_Item_Pay_Unit")).toString(), "KG");
    EXPECT_DOUBLE_EQ(r.Lines().value(1, QStringLiteral("VenUnitChgeRate")).toDouble(), 2.5);
    // The same object refuses a second generation while it still holds an unsubmitted return, even
    // though the database has none yet.
    EXPECT_EQ(r.Generate(10), Res::Refused);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QStringLiteral("MSG02")));

    // An open return of the order in NEW, 1, 2 or 3 stops a new one; 4 does not.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, SOURCE_HEADER_ID, "
                            "CUR_STATE) VALUES (900, 'O', 'PO', 10, 'NEW')"));
    // One stored return is moved through the states. Each pass needs a new PoReturn, since r still
    // holds its own document and would refuse for that reason. State 4 comes last, so the message
    // checked after the loop is that of a successful generation.
    for (const char* s : {"NEW", "1", "2", "3", "4"}) {
        c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = ? WHERE ID = 900"), {QString::fromLatin1(s)});
        PoReturn other(*dm, LoadedRights(*dm));
        EXPECT_EQ(other.Generate(10), QByteArray(s) == "4" ? Res::Done : Res::Refused) << s;
    }
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QStringLiteral("MSG05")));
}

TEST_F(Returns, SubmissionChecksQuantitiesAndStoresInOne)
{
    PoReturn r(*dm, LoadedRights(*dm));
    ASSERT_EQ(r.Generate(10), Res::Done);
    r.SetQuantity(0, 9);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QStringLiteral("MSG10")));
    EXPECT_DOUBLE_EQ(r.Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 8);

    struct Case {
        double quantity;
        const char* key;
    };
    // Writing straight into the line set goes round SetQuantity, which proves that Submit checks
    // again by itself: 9 exceeds the 8 available and -2 is negative, each with its own message.
    for (const Case& k : {Case{9, "MSG07"}, Case{-2, "MSG11"}}) {
        r.Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), k.quantity); // past the edit check
        EXPECT_EQ(r.Submit(), Res::Refused) << k.key;
        EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QString::fromLatin1(k.key)));
        EXPECT_EQ(r.Lines().rowCount(), 2) << "a refusal keeps every line";
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O'")), 0);

    r.SetQuantity(0, 5);
    // A quantity of 0 is no error, unlike a negative one: the line is left out and the rest of the
    // return is stored.
    r.Lines().setValue(1, QStringLiteral("Trans_QUANTITY"), 0); // dropped
    ASSERT_EQ(r.Submit(), Res::Done);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QStringLiteral("MSG09")));
    EXPECT_FALSE(r.HasDocument());
    const int id = returnId();
    EXPECT_EQ(state(id), "1");
    EXPECT_EQ(cells(QStringLiteral("SELECT SOURCE_LINE_ID, Trans_QUANTITY, QTY_NEEDED, opState FROM inv_material_transactions_Detail "
                                   "WHERE doc_ID = ?"),
                    {id}),
              QStringList{"101/5/8/N"});
    EXPECT_EQ(workNum(QStringLiteral("POOUTAUDIT")), 1);
}

TEST_F(Returns, AllLinesRemovedStoresNothing)
{
    // A return sent back by the audit and emptied goes altogether.
    const int id = submitted();
    ASSERT_EQ(PoReturn(*dm, LoadedRights(*dm)).SendBack({id}), 1);
    PoReturn r(*dm, LoadedRights(*dm));
    // LoadStored takes the order's id and finds its open return, whereas load takes the id of the
    // return itself.
    r.LoadStored(10);
    ASSERT_TRUE(r.HasDocument());
    r.Lines().setValue(0, QStringLiteral("opState"), QStringLiteral("N"));
    // With no ticked line left, Submit still answers Done, but with MSG08, and deletes the header
    // together with its lines.
    ASSERT_EQ(r.Submit(), Res::Done);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QStringLiteral("MSG08")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O'")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {id}), 0);
}

TEST_F(Returns, AuditMovesOnlyTickedReturnsStillSubmitted)
{
    const int id = submitted();
    PoReturn audit(*dm, LoadedRights(*dm));
    EXPECT_EQ(audit.Agree({}), 0);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Audit"), QStringLiteral("MSG01")));
    // Default rights do not include editing, so both moves return 0 and the state stays at 1.
    PoReturn viewOnly(*dm, ui::FormRights{});
    EXPECT_EQ(viewOnly.SendBack({id}), 0) << "sending back needs the edit right too";
    EXPECT_EQ(viewOnly.Agree({id}), 0);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG_NoRight")));
    EXPECT_EQ(state(id), "1");
    // The audit calls return how many documents they really moved; one that has left state 1 in
    // the meantime counts as 0 instead of raising an error.
    EXPECT_EQ(audit.SendBack({id}), 1);
    EXPECT_EQ(state(id), "NEW");
    EXPECT_EQ(workNum(QStringLiteral("POOUTINFO")), 1);
    EXPECT_EQ(audit.Agree({id}), 0) << "no longer in 1";
    // The state is put back directly, so that Agree is tested without a second submission.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '1' WHERE ID = ?"), {id});
    EXPECT_EQ(audit.Agree({id}), 1);
    EXPECT_EQ(state(id), "2");
    EXPECT_EQ(workNum(QStringLiteral("INVITEMQT")), 1);
    EXPECT_EQ(PoReturn::Returns(*dm, QStringLiteral("2")).rowCount(), 1);
}

TEST_F(Returns, IssueLowersStockLotAndOrderLineInOneTransaction)
{
    const int id = submitted();
    ASSERT_EQ(PoReturn(*dm, LoadedRights(*dm)).Agree({id}), 1);
    PoReturn r(*dm, LoadedRights(*dm));
    forIssue(r, id);
    // The return is ticked but has no location chosen yet, which refuses the issue before anything
    // is written.
    EXPECT_EQ(r.Issue(), Res::Refused);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_Inv"), QStringLiteral("MSG01")));

    // Only this vendor's lot is offered beside its location; L2's lot is of vendor 7.
    const db::DataSet choices = r.IssueChoices(0);
    QStringList rows;
    for (int i = 0; i < choices.rowCount(); ++i)
    {
        const QVariant lot = choices.value(i, QStringLiteral("LotID"));
        rows << choices.value(i, QStringLiteral("CODE")).toString() + QLatin1Char('/') + (lot.isNull() ? QString() : lot.toString());
    }
    // A location without a matching lot is still offered, with the lot empty: L2 because its lot
    // is another vendor's, L5 because it has none.
    EXPECT_EQ(rows, (QStringList{"L1/501", "L2/", "L5/"}));

    // The arguments after the row are the location, its stock, the lot and the lot's rest. Lot 0
    // means none and sets the quantity to 0, since an issue must draw from a lot.
    r.SetIssueLocation(0, QStringLiteral("L5"), 8, 0, 0);
    EXPECT_DOUBLE_EQ(r.Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 0) << "no lot: nothing to issue";
    r.SetIssueLocation(0, QStringLiteral("L1"), 8, 501, 8);
    // The quantity is set after the location, because choosing a location changes it.
    r.Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), 5);
    ASSERT_EQ(r.Issue(), Res::Done) << op.lastText().toStdString();
    EXPECT_EQ(state(id), "3");
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = 501")), 3);
    EXPECT_EQ(cells(QStringLiteral("SELECT QTY_RECEIVED, QTY_ACCEPT FROM PO_LINE_ALL WHERE id = 101")), QStringList{"3/3"});
    // An issue is stored as a negative quantity, and the confirmed quantities for stock and
    // finance start from the same -5. The line also keeps the lot it drew from, 501.
    EXPECT_EQ(cells(QStringLiteral("SELECT Trans_QUANTITY, QTY_INV_AFFIRM, QTY_FIN_AFFIRM, Price_Of_Unit_FIN, intransLineID, refValue32 "
                                   "FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
                    {id}),
              QStringList{"-5/-5/-5/11.3/501/8"});
    EXPECT_EQ(workNum(QStringLiteral("POINVOUTDOC")), 1);
    EXPECT_EQ(r.Issue(), Res::Refused) << "issued once";
}

TEST_F(Returns, IssueTakesWhatTheLocationHoldsAndRollsBackARefusal)
{
    const int id = submitted();
    ASSERT_EQ(PoReturn(*dm, LoadedRights(*dm)).Agree({id}), 1);
    // The location holds 2 only: 2 go.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 2 WHERE CODE = 'L1'"));
    {
        PoReturn r(*dm, LoadedRights(*dm));
        forIssue(r, id);
        r.SetIssueLocation(0, QStringLiteral("L1"), 2, 501, 8);
        r.Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), 5);
        // Too little stock at the location cuts the issue instead of refusing it: of the 5 asked,
        // 2 go. L1 ends at 0, the line is stored as -2 and the order line falls from 8 to 6.
        ASSERT_EQ(r.Issue(), Res::Done);
        EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 0);
        EXPECT_EQ(value(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {id}), -2);
        EXPECT_EQ(value(QStringLiteral("SELECT QTY_RECEIVED FROM PO_LINE_ALL WHERE id = 101")), 6);
    }
    // A lot drained meanwhile refuses the whole issue, naming the line.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '2' WHERE ID = ?"), {id});
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 8 WHERE CODE = 'L1'"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 1 WHERE id = 501"));
    PoReturn r(*dm, LoadedRights(*dm));
    forIssue(r, id);
    // The lot's rest is passed as 8, as a screen loaded earlier would show it, though the database
    // now holds 1. Issue has to go by the stored figure, and 4 does not fit into it.
    r.SetIssueLocation(0, QStringLiteral("L1"), 8, 501, 8);
    r.Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), 4);
    EXPECT_EQ(r.Issue(), Res::Failed);
    EXPECT_TRUE(op.lastText().startsWith(QStringLiteral("RM001"))) << op.lastText().toStdString();
    // The location alone could have supplied the 4, so its unchanged 8 shows that nothing of the
    // issue remains after the lot failed. The 6 on the order line comes from the first issue.
    EXPECT_EQ(state(id), "2");
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 8);
    EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = 501")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT QTY_RECEIVED FROM PO_LINE_ALL WHERE id = 101")), 6);
}

TEST_F(Returns, IssueTakesOnlyFromAPostedLotOfTheItem)
{
    const int id = submitted();
    ASSERT_EQ(PoReturn(*dm, LoadedRights(*dm)).Agree({id}), 1);
    // spoil makes lot 501 unfit in one respect and mend undoes exactly that, so that each case
    // fails for its own reason alone.
    struct Case {
        const char* what;
        const char* spoil;
        const char* mend;
    };
    const Case cases[] = {
        {"an unsubmitted receipt", "UPDATE inv_material_transactions_main SET CUR_STATE = 'NEW' WHERE ID = 500",
         "UPDATE inv_material_transactions_main SET CUR_STATE = '3' WHERE ID = 500"},
        {"another item's receipt line", "UPDATE inv_material_transactions_Detail SET ITEM_ID = 2 WHERE id = 501",
         "UPDATE inv_material_transactions_Detail SET ITEM_ID = 1 WHERE id = 501"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c().exec(QString::fromLatin1(k.spoil));
        PoReturn r(*dm, LoadedRights(*dm));
        forIssue(r, id);
        r.SetIssueLocation(0, QStringLiteral("L1"), 8, 501, 8);
        // The location and lot are the ones that work in the other tests, with enough stock in
        // both; the spoiled receipt is the sole difference. Failed, unlike Refused, comes with a
        // message that begins with the item code.
        EXPECT_EQ(r.Issue(), Res::Failed);
        EXPECT_TRUE(op.lastText().startsWith(QStringLiteral("RM001"))) << op.lastText().toStdString();
        EXPECT_EQ(state(id), "2");
        EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 8);
        EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = 501")), 8);
        EXPECT_EQ(value(QStringLiteral("SELECT QTY_RECEIVED FROM PO_LINE_ALL WHERE id = 101")), 8);
        // The failed issue left the return in state 2, so once the receipt is mended the next case
        // can use both again.
        c().exec(QString::fromLatin1(k.mend));
    }
}

TEST_F(Returns, ConfirmationStoresPricesAndMovesToFinance)
{
    const int id = submitted();
    ASSERT_EQ(PoReturn(*dm, LoadedRights(*dm)).Agree({id}), 1);
    {
        PoReturn r(*dm, LoadedRights(*dm));
        forIssue(r, id);
        r.SetIssueLocation(0, QStringLiteral("L1"), 8, 501, 8);
        ASSERT_EQ(r.Issue(), Res::Done);
    }
    PoReturn r(*dm, LoadedRights(*dm));
    EXPECT_EQ(r.Confirm({}), 0);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPO_Out_POFIRM"), QStringLiteral("MSG02")));
    // The return is loaded because Confirm also stores the quantity and price edited in its lines.
    // The quantity is entered as negative, like the issued one, and may differ from it.
    r.load(id);
    r.Lines().setValue(0, QStringLiteral("QTY_DEPT_AFFIRM"), -4);
    r.Lines().setValue(0, QStringLiteral("Price_Of_Unit_DEPT"), 10.5);
    EXPECT_EQ(r.Confirm({id}), 1);
    EXPECT_EQ(state(id), "4");
    EXPECT_EQ(cells(QStringLiteral("SELECT QTY_DEPT_AFFIRM, Price_Of_Unit_DEPT FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
                    {id}),
              QStringList{"-4/10.5"});
    EXPECT_EQ(workNum(QStringLiteral("FNPORADT")), 1);
    // Confirm moves returns in state 3, so a second call on the same id finds nothing to do and
    // returns 0.
    EXPECT_EQ(r.Confirm({id}), 0) << "already confirmed";
}

// A return sent back by the audit is open in client A when client B submits it: A's next
// barcode, the removal of one, a save of A's changes and A's own submission are refused
// (MSG06) and write nothing; B's submission stands, also once the audit has agreed it.
TEST_F(Returns, AReturnAnotherClientSubmittedIsNoLongerChangedHere)
{
    const int id = submitted();
    ASSERT_EQ(PoReturn(*dm, LoadedRights(*dm)).SendBack({id}), 1);
    PoReturn a(*dm, ReturnRights(true));
    a.LoadStored(10);
    ASSERT_TRUE(a.HasDocument());
    ASSERT_EQ(a.key().toInt(), id);
    // The barcode is written at once, without a save; that is why R-1 is still in the table after
    // A has lost the return.
    EXPECT_EQ(a.AddBarcode(0, QStringLiteral("R-1")), PoReceipt::Barcode::Added) << "still the operator's";
    {
        test::ScriptedOperator otherOp;
        ReturnClient b(*db, otherOp);
        PoReturn other(b.dm, ReturnRights(true));
        other.LoadStored(10);
        // Without the ticks B's submission would delete the return instead of moving it to state
        // 1.
        tickAll(other, true);
        ASSERT_EQ(other.Submit(), Res::Done) << otherOp.lastText().toStdString();
    }
    ASSERT_EQ(state(id), "1");
    // Taken after B's submission, so the later comparison shows that A's refused one does not
    // raise the counter again.
    const int audit = workNum(QStringLiteral("POOUTAUDIT"));
    const QString left = dm->GetMsg(QStringLiteral("frmPO_Out_Po"), QStringLiteral("MSG06"));
    auto barcodes = [&] { return cells(QStringLiteral("SELECT barCODE FROM INV_IN_BARCODE ORDER BY ID")); };

    op.clear();
    EXPECT_EQ(a.AddBarcode(0, QStringLiteral("R-2")), PoReceipt::Barcode::Left);
    EXPECT_EQ(op.lastText(), left);
    EXPECT_FALSE(a.DeleteBarcode(0, QStringLiteral("R-1")));
    EXPECT_EQ(op.lastText(), left);
    EXPECT_EQ(barcodes(), QStringList{"R-1"});
    // A quantity changed here is not saved into it either.
    a.Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), 1);
    // save has no result to report a refusal with, so it throws; the stored quantity stays at the
    // 5 that B submitted.
    EXPECT_THROW(a.save(), db::DbError);
    EXPECT_EQ(value(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {id}), 5);
    // A's lines are ticked so that the refusal can come from the changed state and not from an
    // empty return.
    tickAll(a, true);
    EXPECT_EQ(a.Submit(), Res::Refused);
    EXPECT_EQ(op.lastText(), left);
    EXPECT_EQ(state(id), "1");
    EXPECT_EQ(workNum(QStringLiteral("POOUTAUDIT")), audit);

    // Agreed meanwhile: A's submission does not send it back to the audit, nor drop it.
    ASSERT_EQ(PoReturn(*dm, LoadedRights(*dm)).Agree({id}), 1);
    EXPECT_EQ(a.Submit(), Res::Refused);
    EXPECT_EQ(state(id), "2");
    // An emptied return takes the deleting path of Submit, which must check the stored state just
    // as the storing path does.
    tickAll(a, false);
    EXPECT_EQ(a.Submit(), Res::Refused) << "emptied, it is not dropped";
    EXPECT_EQ(state(id), "2");
    EXPECT_EQ(barcodes(), QStringList{"R-1"});
}

// Client B's submission holds the return, uncommitted, while client A adds a barcode: A waits,
// then finds it submitted and writes nothing.
TEST_F(Returns, ABarcodeWaitsForASubmissionInProgress)
{
    if (test::CurrentKind() != db::Kind::PostgreSQL)
        GTEST_SKIP() << "concurrent writers need PostgreSQL";
    const int id = submitted();
    ASSERT_EQ(PoReturn(*dm, LoadedRights(*dm)).SendBack({id}), 1);
    PoReturn a(*dm, ReturnRights(true));
    a.LoadStored(10);
    ASSERT_TRUE(a.HasDocument());
    // B runs on a thread of its own with its own connection. Its Submit is wrapped in an outer
    // transaction, so the new state stays uncommitted, and the row held, until the commit that
    // follows keep.
    test::HeldOnAThread other([&](const test::HeldOnAThread::Keep& keep) {
        test::ScriptedOperator otherOp;
        ReturnClient b(*db, otherOp);
        try {
            db::Transaction tx(b.dm.Data_01());
            PoReturn r(b.dm, ReturnRights(true));
            r.LoadStored(10);
            tickAll(r, true);
            EXPECT_EQ(r.Submit(), Res::Done);
            keep();
            tx.commit();
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    // Starts with the wrong answer, so the check below fails if AddBarcode throws or is not
    // reached.
    PoReceipt::Barcode added = PoReceipt::Barcode::Added;
    test::ActWhileHeld(*db, other, [&] {
        try {
            added = a.AddBarcode(0, QStringLiteral("R-9"));
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    // A loaded the return while it was still NEW. Left therefore shows that AddBarcode reads the
    // state again after the wait and does not trust its loaded copy.
    EXPECT_EQ(added, PoReceipt::Barcode::Left);
    EXPECT_EQ(state(id), "1");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM INV_IN_BARCODE")), 0);
}

// The warehouse issue and the purchasing confirmation move a return only with the edit right
// of their function; refused, nothing moves.
TEST_F(Returns, IssueAndConfirmationNeedTheEditRight)
{
    const int id = submitted();
    ASSERT_EQ(PoReturn(*dm, LoadedRights(*dm)).Agree({id}), 1);
    const QString noRight = dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG_NoRight"));
    // The pass without the right must come first: its refusal leaves the return in state 2, which
    // the permitted pass then moves to 3.
    for (const bool canEdit : {false, true}) {
        SCOPED_TRACE(canEdit);
        PoReturn r(*dm, ReturnRights(canEdit));
        forIssue(r, id);
        r.SetIssueLocation(0, QStringLiteral("L1"), 8, 501, 8);
        op.clear();
        EXPECT_EQ(r.Issue(), canEdit ? Res::Done : Res::Refused);
        EXPECT_EQ(state(id), canEdit ? "3" : "2");
        if (!canEdit) {
            EXPECT_EQ(op.lastText(), noRight);
            EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 8);
        }
    }
    op.clear();
    // The return is in state 3 by now and ready for confirmation, so the missing right is the one
    // reason for the 0.
    EXPECT_EQ(PoReturn(*dm, ReturnRights(false)).Confirm({id}), 0);
    EXPECT_EQ(op.lastText(), noRight);
    EXPECT_EQ(state(id), "3");
    EXPECT_EQ(workNum(QStringLiteral("FNPORADT")), 0);
    EXPECT_EQ(PoReturn(*dm, ReturnRights(true)).Confirm({id}), 1);
    EXPECT_EQ(state(id), "4");
}

} // namespace
