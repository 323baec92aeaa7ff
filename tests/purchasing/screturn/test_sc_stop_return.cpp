// The stop of a subcontract order and the return of its leftover material on both databases:
// the return quantity and the normal loss, the hand-over to the warehouse, generating,
// cancelling and posting the return with its voucher, all or nothing, and the order's close;
// one unsubmitted return at a time, also between two clients.
#include "ConcurrentClients.h"
#include "ScReturnFixture.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include <QDir>
#include <atomic>
#include <thread>

using namespace tarn;
using namespace tarn::purchasing;
using Gen = ScMaterialReturn::Generated;
using Sub = ScMaterialReturn::Submitted;

namespace {

// Drives a stopped subcontract order through ScStop and ScMaterialReturn and checks each effect by
// reading the tables back. The usual path is handedOver(), which takes order 10 from '11' to '12',
// then generated(), which stores an unsubmitted return and fills in its one line, and then Submit
// or Cancel. That order matters, because the return takes its quantities from the material rows
// the stop filled in. Some tests write rows or states directly instead, to reach situations the
// two classes would refuse or to play a second client. Messages are checked through the scripted
// operator, whose last text belongs to the latest call.
class ScStops : public test::ScReturnTest {
protected:
    // Order 10 handed over with a loss of 1 on M200: 2 to come back, nothing of M300.
    void handedOver()
    {
        // FillNdBack must run before SetLoss, because the loss is taken off the quantity it
        // computes: 10 issued + 2 added - 9 used = 3, less a loss of 1 leaves 2 to come back.
        ScStop stop(*dm);
        stop.FillNdBack(101);
        ASSERT_TRUE(stop.SetLoss(1001, 1));
        // HandOver asks for confirmation, so the answer is scripted first. The final clear keeps
        // these messages out of the text a test checks later.
        op.answerConfirm(true);
        ASSERT_TRUE(stop.HandOver(10));
        op.clear();
    }
    // Needs handedOver() first. M300 has nothing to come back, so the return has a single line,
    // and row 0 below is M200.
    void generated(ScMaterialReturn& r)
    {
        ASSERT_EQ(r.Generate(10, 101), Gen::Done) << op.lastText().toStdString();
        ASSERT_EQ(r.Lines().rowCount(), 1);
        ASSERT_TRUE(r.SetLocation(0, QStringLiteral("WA01")));
        r.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-7"));
        // The 2 due are split into 1.5 received in good condition and 0.5 short. The voucher and
        // the location quantity expected after Submit follow from this split.
        r.Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), 1.5);
        r.Lines().setValue(0, QStringLiteral("Trans_QUANTITY2"), 0.5);
    }
    // Order 20 stopped and handed over with line 201: 3 of M200 to come back.
    void secondOrderHandedOver()
    {
        order(20, 201, 1, 20, QStringLiteral("V01"));
        material(2001, 201, 2, 10, 10);
        // The return quantity is written directly, without ScStop: 10 issued - 7 used = 3, with no
        // loss.
        c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_used = 7, QTY_NdBack = 3 WHERE id = 2001"));
        stopped(20, QStringLiteral("12"));
    }
    // An unsubmitted ('NEW') or other return written straight into the table.
    void storedReturn(db::Connection& conn, int id, const char* state, const char* kind = "SCINSUBITEM")
    {
        // Fills only the key and the columns that decide whether a row counts as an unsubmitted
        // return. The caller passes the connection, so the row can come from another client or
        // from inside a transaction not yet committed.
        conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                                 "VALUES (?, 'I', ?, ?)"),
                  {id, QString::fromLatin1(kind), QString::fromLatin1(state)});
    }
    int openReturns()
    {
        // Reads through this client's connection, so another client's return counts only once it
        // is committed. State and kind are both part of the condition, so submitted returns and
        // unsubmitted documents of other kinds are left out.
        return count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'I' AND "
                                    "OPERATE_TYPE = 'SCINSUBITEM' AND CUR_STATE = 'NEW'"));
    }
    QStringList voucher()
    {
        // Each entry reads account:JF_MONEY/DF_MONEY, so 3 on the first side of 1403 gives
        // "1403:3/0". Ordering by detail ID keeps the list comparable with a fixed expectation.
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT d.km_code, COALESCE(d.JF_MONEY, 0), COALESCE(d.DF_MONEY, 0) FROM "
                                               "FS_finance_pz_Detail d JOIN FS_finance_pz_Main m ON m.ID = d.Main_id WHERE "
                                               "m.SourceType = '23' ORDER BY d.ID"));
        while (q.next())
            out << QStringLiteral("%1:%2/%3").arg(q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString());
        return out;
    }
};

TEST_F(ScStops, TheWiderSourceKindKeepsTheDocumentsAndTheirIndexes)
{
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, "
                            "PlanPrtCode_cst, SC_INV_ITEM_NAME) VALUES (9, 'I', 'PO', '3', 'DN', '品')"));
    // Without its version row, step 12 counts as not yet applied, so the upgrade runs it again
    // over a table that already holds a document. The column facts are cleared so that the width
    // check at the end does not rest on what was known before the upgrade.
    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module LIKE '%inventory' AND step = 12"));
    c().columnFacts().clear();
    // Exactly one step runs, the one whose version row was removed.
    EXPECT_EQ(db::SchemaInstaller(c()).upgrade(), 1);
    EXPECT_EQ(cells(QStringLiteral("SELECT ID, OPERATE_TYPE, CUR_STATE, PlanPrtCode_cst, SC_INV_ITEM_NAME FROM "
                                   "inv_material_transactions_main")),
              QStringList{"9/PO/3/DN/品"});
    // The two databases list indexes in different catalogs. PostgreSQL folds unquoted names to
    // lower case, hence LOWER. The unique index UX_inv_mtm_open_sc_return starts with another
    // letter and is not among the five.
    const QString indexes = c().dialect().kind() == db::Kind::SQLite
                                ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'IX_inv_mtm_%'")
                                : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE LOWER(indexname) LIKE 'ix_inv_mtm_%'");
    EXPECT_EQ(count(indexes), 5);
    EXPECT_FALSE(c().columnFacts()
                     .firstTooLong(QStringLiteral("inv_material_transactions_main"),
                                   {{QStringLiteral("OPERATE_TYPE"), QStringLiteral("SCINSUBITEM")}})
                     .has_value());
}

TEST_F(ScStops, TheNormalLossSetsWhatComesBackUnlessItExceedsTheRest)
{
    ScStop stop(*dm);
    EXPECT_EQ(stop.FillNdBack(101), 2);
    EXPECT_EQ(row(1001), "0/3");
    ASSERT_TRUE(stop.SetLoss(1001, 1));
    EXPECT_EQ(row(1001), "1/2");
    // Only M300's row is counted this time, since its quantity of 0 does not protect it from being
    // filled again. M200 keeps the 2 left after the loss instead of going back to 3.
    EXPECT_EQ(stop.FillNdBack(101), 1) << "a row with a return quantity keeps it";
    EXPECT_EQ(row(1001), "1/2");
    // A loss of 4 exceeds the 3 left over. The refusal also sets the stored loss back to 0 but
    // leaves the return quantity at 2, so the row goes from "1/2" to "0/2" and is not simply left
    // unchanged.
    EXPECT_FALSE(stop.SetLoss(1001, 4));
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmFNRT01OUT"), QStringLiteral("MSG10")));
    EXPECT_EQ(row(1001), "0/2");
    EXPECT_FALSE(stop.SetLoss(1001, -1));
    EXPECT_EQ(row(1001), "0/2");

    // A declined confirmation leaves the order in '11', so the hand-over can be tried again.
    op.answerConfirm(false);
    EXPECT_FALSE(stop.HandOver(10));
    EXPECT_EQ(orderState(10), "11");
    op.answerConfirm(true);
    EXPECT_TRUE(stop.HandOver(10));
    EXPECT_EQ(orderState(10), "12");
    EXPECT_EQ(work(QStringLiteral("INVSCIN")), 1);
    op.answerConfirm(true);
    EXPECT_FALSE(stop.HandOver(10)) << "handed over already";
    // The refused second hand-over must not give the warehouse a second work entry.
    EXPECT_EQ(work(QStringLiteral("INVSCIN")), 1);
    EXPECT_FALSE(stop.SetLoss(1001, 1)) << "the warehouse has it now";
    EXPECT_EQ(row(1001), "0/2");
}

TEST_F(ScStops, TheReturnPutsGoodsOnTheLocationClosesLineAndOrderAndWritesTheVoucher)
{
    handedOver();
    ScMaterialReturn r(*dm);
    generated(r);
    EXPECT_EQ(cells(QStringLiteral("SELECT Transaction_type, OPERATE_TYPE, CUR_STATE, OPERATE_DOC_CODE, SC_INV_ITEM_CODE, "
                                   "VENDOR_CODE, SOURCE_LINE_ID FROM inv_material_transactions_main WHERE ID = ?")
                        .replace(QStringLiteral("?"), QString::number(r.DocId()))),
              QStringList{"I/SCINSUBITEM/NEW/SC10/P100/V01/101"});
    EXPECT_TRUE(text(QStringLiteral("SELECT INV_DOC_CODE FROM inv_material_transactions_main WHERE ID = ?"), {r.DocId()})
                    .startsWith(QStringLiteral("SCIN")));
    // The 2 is the quantity to come back and the 1 is the normal loss. The unit price is M200's
    // SellPrice of 3, while the voucher further down values the same goods at the item price of 2.
    EXPECT_EQ(cells(QStringLiteral("SELECT ITEM_CODE, SOURCE_LINE_QTY, QTY_NEEDED, SOURCE_LINE_ID, Price_of_Unit FROM "
                                   "inv_material_transactions_Detail WHERE doc_ID = %1")
                        .arg(r.DocId())),
              QStringList{"M200/2/1/101/3"});
    EXPECT_EQ(r.Lines().value(0, QStringLiteral("locLotCode")).toString(), "1") << "an empty location starts lot 1";
    EXPECT_TRUE(locked(10));

    // One open return at a time; the delivery-note number is required.
    ScMaterialReturn other(*dm);
    EXPECT_EQ(other.Generate(10, 101), Gen::Refused);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmINVSCIN"), QStringLiteral("MSG02")));
    EXPECT_EQ(other.DocId(), r.DocId()) << "the open return is shown";
    // A missing delivery-note number gives Refused, not Failed, and the return stays usable: the
    // same object submits once the number is back.
    r.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QVariant());
    EXPECT_EQ(r.Submit(), Sub::Refused);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmINVSCIN"), QStringLiteral("MSG04")));
    r.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-7"));

    ASSERT_EQ(r.Submit(), Sub::Done) << op.lastText().toStdString();
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmINVSCIN"), QStringLiteral("MSG09")));
    // Only the good 1.5 reaches the location. The material row below still records the full 2 as
    // returned, so the shortfall does not stay open.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'WA01'")), 1.5);
    EXPECT_EQ(cells(QStringLiteral("SELECT backQty, Back_state FROM WIP_SubItems_ALL WHERE id = 1001")), QStringList{"2/8"});
    EXPECT_EQ(lineState(101), "5");
    EXPECT_EQ(orderState(10), "8");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE CUR_STATE = '3' AND "
                                   "OPERATE_TYPE = 'SCINSUBITEM'")),
              1);
    EXPECT_FALSE(locked(10));
    // Good 1.5 and loss 1 at 2, shortfall 0.5 charged to the vendor; goods in transit cleared.
    EXPECT_EQ(voucher(), (QStringList{"1403:3/0", "1408:2/0", "2202:1/0", "1409:0/6"}));
    EXPECT_EQ(work(QStringLiteral("CredInput")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QString(QStringLiteral("%") + dm->GetMsg(QStringLiteral("frmINVSCIN"), QStringLiteral("MSG08")) +
                             QStringLiteral("SC10"))}),
              1);
}

// A second client finds the first's unsubmitted return and is shown it; the database itself
// keeps a second unsubmitted return out, whoever writes it.
TEST_F(ScStops, OneUnsubmittedReturnAlsoWithTwoClients)
{
    handedOver();
    secondOrderHandedOver();
    ScMaterialReturn mine(*dm);
    generated(mine);
    // The second client has its own operator, data module and connection, so its messages and its
    // view of the database are separate from the first client's.
    test::ScriptedOperator otherOp;
    TdmUpdata other(otherOp, QDir::tempPath());
    other.AttachConnection(db->connect());
    ScMaterialReturn theirs(other);
    // Asking for order 20 while the open return belongs to order 10 shows that the limit is one
    // for the whole table, not one per order. The refused order must not stay locked.
    EXPECT_EQ(theirs.Generate(20, 201), Gen::Refused);
    EXPECT_EQ(otherOp.lastText(), other.GetMsg(QStringLiteral("frmINVSCIN"), QStringLiteral("MSG02")));
    EXPECT_EQ(theirs.DocId(), mine.DocId()) << "the open return is shown";
    EXPECT_FALSE(locked(20));

    try {
        // This insert bypasses the check in Generate, so only the unique index can stop it. The
        // next two rows are accepted because one is already submitted and the other is of another
        // kind.
        storedReturn(other.Data_01(), 990, "NEW");
        ADD_FAILURE() << "a second unsubmitted return was stored";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
    }
    storedReturn(other.Data_01(), 991, "3");
    storedReturn(other.Data_01(), 992, "NEW", "PO");
    EXPECT_EQ(openReturns(), 1);
}

// Two clients generate at once (PostgreSQL: SQLite lets one writer in at a time): the other
// client's return is stored but not committed while this one counts, finds none and inserts.
// The insert waits for the other's commit and is then refused: one unsubmitted return, this
// client shown it, its order free again.
TEST_F(ScStops, TwoClientsGeneratingAtOnceMakeOneReturn)
{
    if (test::CurrentKind() != db::Kind::PostgreSQL)
        GTEST_SKIP() << "concurrent writers need PostgreSQL";
    handedOver();
    std::unique_ptr<db::Connection> otherConn = db->connect();
    db::Transaction otherTx(*otherConn);
    storedReturn(*otherConn, 990, "NEW");
    ScMaterialReturn mine(*dm);
    std::atomic<bool> done{false};
    // Starts as a value the test does not accept, so a thread that ends in an exception cannot
    // pass. It needs no atomic, because it is read only after join.
    Gen result = Gen::Done;
    std::thread client([&] {
        try {
            result = mine.Generate(10, 101);
        } catch (const db::DbError& e) {
            // An exception leaving the thread function would end the whole program, so it is
            // turned into a test failure here.
            ADD_FAILURE() << e.message().toStdString();
        }
        // Set after a failure as well, otherwise the main thread could wait for a client that has
        // already stopped.
        done = true;
    });
    // Commit once this client waits on the other's row, or has finished without waiting.
    test::WaitUntilBlockedOrDone(*db, done);
    otherTx.commit();
    client.join();
    EXPECT_EQ(result, Gen::Refused);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmINVSCIN"), QStringLiteral("MSG02")));
    EXPECT_EQ(mine.DocId(), 990) << "the open return is shown";
    EXPECT_EQ(openReturns(), 1);
    EXPECT_FALSE(locked(10));
}

// A database from before the one-open-return index holding two unsubmitted returns: the
// upgrade names the table and applies nothing; with one of them submitted it goes through, the
// submitted returns and other kinds left alone by the index's condition.
TEST_F(ScStops, TheUpgradeChecksOnlyTheRowsTheNewIndexHolds)
{
    // The index has to go first, or the second 'NEW' row below could not be stored. Removing the
    // version row makes the upgrade apply step 14 again.
    c().exec(QStringLiteral("DROP INDEX UX_inv_mtm_open_sc_return"));
    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module LIKE '%inventory' AND step = 14"));
    storedReturn(c(), 990, "NEW");
    storedReturn(c(), 991, "NEW");
    storedReturn(c(), 992, "3");
    storedReturn(c(), 993, "NEW", "PO");
    storedReturn(c(), 994, "NEW", "SC");
    try {
        db::SchemaInstaller(c()).upgrade();
        ADD_FAILURE() << "the upgrade went on over two unsubmitted returns";
    } catch (const db::DbError& e) {
        for (const char* part : {"inv_material_transactions_main", "UX_inv_mtm_open_sc_return", "SCINSUBITEM"})
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(part))) << part << ": " << e.message().toStdString();
    }
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '3' WHERE ID = 991"));
    // The result of 1 also shows that the failed attempt did not record the step as done. Only
    // return 990 is still unsubmitted, so the index can now be built.
    EXPECT_EQ(db::SchemaInstaller(c()).upgrade(), 1);
    EXPECT_THROW(storedReturn(c(), 995, "NEW"), db::DbError);
    EXPECT_EQ(openReturns(), 1);
}

TEST_F(ScStops, ARefusingLocationOrAFailingVoucherLeavesEverythingAsItWas)
{
    handedOver();
    struct Case { const char* name; std::function<void(ScMaterialReturn&)> spoil; };
    // The location case writes an unknown code straight into the line, past the check in
    // SetLocation. The voucher case sets M200's price to 0 and never restores it, so it has to
    // stay last.
    for (const Case& k : {Case{"location", [](ScMaterialReturn& r) {
                              r.Lines().setValue(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("NOPE"));
                          }},
                          Case{"voucher", [this](ScMaterialReturn&) {
                              c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 0 WHERE ID = 2"));
                          }}}) {
        ScMaterialReturn r(*dm);
        generated(r);
        k.spoil(r);
        op.clear();
        // Failed means that posting was begun and undone. The checks below cover every place a
        // successful Submit writes to: location, material row, line, order, voucher and the return
        // itself.
        EXPECT_EQ(r.Submit(), Sub::Failed) << k.name;
        EXPECT_TRUE(op.lastText().contains(QStringLiteral("M200")) || op.lastText().contains(QStringLiteral("SC10")))
            << k.name << ": " << op.lastText().toStdString();
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'WA01'")), 0) << k.name;
        EXPECT_EQ(cells(QStringLiteral("SELECT COALESCE(backQty, 0), COALESCE(Back_state, '-') FROM WIP_SubItems_ALL WHERE id = 1001")),
                  QStringList{"0/-"}) << k.name;
        EXPECT_EQ(lineState(101), "NEW") << k.name;
        EXPECT_EQ(orderState(10), "12") << k.name;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 0) << k.name;
        EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {r.DocId()}), "NEW")
            << k.name;
        // The return survives the failure as 'NEW', so it has to be dropped before the next case
        // can generate its own.
        EXPECT_EQ(r.Cancel(), Sub::Dropped) << k.name;
    }
}

TEST_F(ScStops, CancellingScrollingAndClosingFinishStoppedOrders)
{
    handedOver();
    ScMaterialReturn r(*dm);
    ASSERT_EQ(r.Generate(10, 101), Gen::Done);
    const int doc = r.DocId();
    EXPECT_EQ(r.Cancel(), Sub::Dropped);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ID = ?"), {doc}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {doc}), 0);
    EXPECT_FALSE(locked(10));

    // The location rule of the return, without the fall-back to any location.
    ASSERT_EQ(r.Generate(10, 101), Gen::Done);
    // WA03 is set up with 3 and 5 where WA01 has zeros, and it is refused for M200 until
    // SetSys711001 is switched on. The refused choice leaves the line without a location.
    EXPECT_FALSE(r.SetLocation(0, QStringLiteral("WA03")));
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG20")));
    EXPECT_TRUE(r.Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).isNull());
    dm->GlobalParams().SetSys711001(true);
    EXPECT_TRUE(r.SetLocation(0, QStringLiteral("WA03")));
    EXPECT_EQ(r.Lines().value(0, QStringLiteral("locLotCode")).toString(), "101");
    EXPECT_DOUBLE_EQ(r.Lines().value(0, QStringLiteral("Trans_Location_QUANTITY")).toDouble(), 5);
    EXPECT_EQ(r.LocationChoices(0).rowCount(), 0) << "no area named by the item's code";
    EXPECT_EQ(r.Cancel(), Sub::Dropped);

    // Order 20: two lines with nothing to return are closed as they are shown; the order
    // closes with the form.
    order(20, 201, 1, 5, QStringLiteral("V01"));
    order(20, 202, 1, 5, QStringLiteral("V01"));
    material(2001, 201, 2, 4, 4);
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_used = 4, QTY_NdBack = 0 WHERE id = 2001"));
    stopped(20, QStringLiteral("12"));
    EXPECT_FALSE(r.CloseIfNothingToReturn(101)) << "M200 still has 2 to come back";
    EXPECT_TRUE(r.CloseIfNothingToReturn(201));
    EXPECT_TRUE(r.CloseIfNothingToReturn(202));
    EXPECT_EQ(lineState(201), "5");
    EXPECT_EQ(r.CloseReturnedOrders(), 1);
    EXPECT_EQ(orderState(20), "8");
    EXPECT_EQ(orderState(10), "12");

    // An order shown without open lines is closed; asking for a return of none sets '6'.
    order(30, 301, 1, 5, QStringLiteral("V01"));
    stopped(30, QStringLiteral("12"));
    c().exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = '5' WHERE id = 301"));
    // With no open line left, Generate ends the order in '6', whereas CloseIfNoOpenLine below ends
    // order 40, which is in the same position, in '8'.
    EXPECT_EQ(r.Generate(30, 0), Gen::Refused);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmINVSCIN"), QStringLiteral("MSG01")));
    EXPECT_EQ(orderState(30), "6");
    order(40, 401, 1, 5, QStringLiteral("V01"));
    stopped(40, QStringLiteral("12"));
    c().exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = '5' WHERE id = 401"));
    EXPECT_TRUE(r.CloseIfNoOpenLine(40));
    EXPECT_EQ(orderState(40), "8");
}

} // namespace
