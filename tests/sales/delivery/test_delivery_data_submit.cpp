// Checking and submitting a sales stock-out on both databases: the line check, the posting of
// lots (posted ones of the item only), locations and order lines as one whole, the order's
// state afterwards, the cancel, the send-back to sales and the clean-up when the window closes.
#include "DeliveryDataFixture.h"
#include "platform/db/Transaction.h"
#include "sales/barcodes/TSoBarcodeCapture.h"

using namespace tarn;
using namespace tarn::sales;
using Gen = TSoDeliveryDocs::Generated;
using Sub = TSoDeliveryDocs::Submitted;

namespace {

// Brings an order to the point before submission and reads back what a posting changes: what is
// left in the lot, the stock of the location, the shipped quantity of the order line and the
// document's state. A posted 4 lowers the first two by 4 and raises the third by 4.
class DeliverySubmit : public test::DeliveryDataTest {
public:
    // An order of one line of `ordered` with a location and a lot of `stock`, generated.
    void Prepared(double ordered, double stock, double shipped = 0)
    {
        AddOrder(1);
        AddLine({.id = 1, .ordered = ordered, .shipped = shipped});
        AddLocation(11, 1, stock);
        AddLot(101, 1, 11, stock);
        ASSERT_EQ(Generate(1), Gen::Done);
        ASSERT_EQ(docs->lines().rowCount(), 1);
    }
    double Lot(int id) { return Num(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {id}); }
    double OnHand(int id) { return Num(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE ID = ?"), {id}); }
    double Shipped(int line) { return Num(QStringLiteral("SELECT SHIPPED_QUANTITY FROM OM_So_Lines WHERE id = ?"), {line}); }
    QString DocState(const QVariant& doc)
    {
        return Value(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {doc}).toString();
    }
    Sub SubmitYes()
    {
        // One yes is enough for the question about the quantities. With barcodeCount set, Submit
        // may ask about the barcodes before that, and a test then has to script both answers.
        script.answers = {true};
        return docs->Submit();
    }
};

// CheckOutLines returns 0 when the lines pass and -1 at a refusal, with one message that names the
// item. The cases change a single generated line in memory; nothing is submitted.
TEST_F(DeliverySubmit, LineCheck)
{
    struct Case {
        const char* what;
        bool tolerance;
        double qty, need, location, lot;
        QString loc;
        const char* section;
        const char* key; // nullptr: passes
    };
    // The tolerance bound is inclusive: 10 % on 100 lets 110 through and stops 111. Without
    // tolerance 101 is already too much. The last three cases stay below the need of 10, so it is
    // the location of 5, the lot of 5 or the missing location that stops them.
    const Case cases[] = {
        {"within 10 % over", true, 110, 100, 200, 200, "L-11", nullptr, nullptr},
        {"beyond 10 % over", true, 111, 100, 200, 200, "L-11", "frmOM_OrderOutPut_New", "MSG03"},
        {"over without tolerance", false, 101, 100, 200, 200, "L-11", "frmOM_OrderOutPut_New", "MSG04"},
        {"more than the location", false, 6, 10, 5, 10, "L-11", "dmUpdata", "MSG062"},
        {"more than the lot", false, 6, 10, 10, 5, "L-11", "frmOM_OrderOutPut_New", "MSG05"},
        {"no location", false, 6, 10, 10, 10, "", "dmUpdata", "MSG025"},
    };
    Prepared(10, 10);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        dm->GlobalParams().SetSys712045On(k.tolerance);
        dm->GlobalParams().SetSys712045Value(10);
        db::DataSet& l = docs->lines();
        l.setValue(0, QStringLiteral("Trans_QUANTITY"), k.qty);
        l.setValue(0, QStringLiteral("QTY_NEEDED"), k.need);
        l.setValue(0, QStringLiteral("Trans_Location_QUANTITY"), k.location);
        l.setValue(0, QStringLiteral("Qty_LotCanUse"), k.lot);
        l.setValue(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), k.loc);
        script.said.clear();
        if (!k.key) {
            EXPECT_EQ(docs->CheckOutLines(), 0);
            EXPECT_TRUE(script.said.isEmpty());
        } else {
            EXPECT_EQ(docs->CheckOutLines(), -1);
            ASSERT_EQ(script.said.size(), 1);
            EXPECT_TRUE(script.said.first().startsWith(msg(k.section, k.key)));
            EXPECT_TRUE(script.said.first().contains("P-100"));
        }
    }
}

TEST_F(DeliverySubmit, EveryLineUntickedDropsTheDocumentAndUnlocks)
{
    Prepared(10, 10);
    const QVariant doc = docs->key();
    docs->TickAll(false);
    // No answer is scripted and the result is still Emptied, not Declined: dropping a document
    // with nothing ticked doesn't hang on a question.
    EXPECT_EQ(docs->Submit(), Sub::Emptied);
    EXPECT_EQ(script.said.last(), msg("frmFi_Option", "MSG10"));
    EXPECT_EQ(NewDocs(1), 0);
    EXPECT_EQ(Num(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {doc}), 0);
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(docs->MayClose());
    EXPECT_EQ(Lot(101), 10);
}

// Submission looks at the lot again and posts the smaller of line and lot: 10 picked, cut to 6 by
// the operator, 4 left in the lot, so 4 go out. The location falls by those 4 as well, from 10 to
// 6, and not by the 6 on the line.
TEST_F(DeliverySubmit, PostsLotLocationAndOrderLineAndTheLotCost)
{
    c().exec(QStringLiteral("DELETE FROM Menu WHERE bh = 'T47'"));
    c().exec(QStringLiteral("INSERT INTO Menu (bh, Btn_lab, WORK_NUM) VALUES ('T47', 'PLANPRTCST', 0)"));
    // With N, a partly delivered order stays released in state 5; with Y it would go to state 4,
    // as TheOrderAfterADelivery shows.
    c().exec(QStringLiteral("UPDATE syscode_publish SET char_Value = 'N' WHERE id = 201005"));
    Prepared(10, 10);
    const QVariant doc = docs->key();
    const int lineId = docs->lines().value(0, QStringLiteral("ID")).toInt();
    docs->lines().setValue(0, QStringLiteral("Trans_QUANTITY"), 6);
    // The lot dropped to 4 since picking: the line posts 4.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 4 WHERE id = 101"));
    EXPECT_EQ(SubmitYes(), Sub::Done);
    EXPECT_EQ(Lot(101), 0);
    EXPECT_EQ(OnHand(11), 6);
    EXPECT_EQ(Shipped(1), 4);
    EXPECT_EQ(DocState(doc), "3");
    db::DataSet l;
    l.load(c(), QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE id = ?"), {lineId});
    auto line = [&](const char* column) { return l.value(0, QString::fromLatin1(column)).toDouble(); };
    EXPECT_EQ(line("Trans_QUANTITY"), 4);
    EXPECT_EQ(line("QTY_DEPT_AFFIRM"), 4);
    EXPECT_EQ(line("QTY_FIN_AFFIRM"), 4);
    EXPECT_EQ(line("Price_Of_Unit_DEPT"), 11.7);
    EXPECT_EQ(line("Price_Of_Unit_FIN"), 11.7);
    EXPECT_EQ(line("Price_Of_Unit_DEPT_Notax"), 10);   // the sales price without tax
    EXPECT_EQ(line("Price_Of_Unit_INV_Notax"), 4.5);   // the lot's cost
    EXPECT_EQ(line("ManPrice_Unit"), 1.25);
    EXPECT_EQ(l.value(0, QStringLiteral("Has_Change_Other")).toString(), "Y");
    // Part of the order is left: it stays released, unlocked, the next step counted.
    EXPECT_EQ(OrderState(1), "5");
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(docs->MayClose());
    EXPECT_EQ(script.said.last(), msg("frmFi_Option", "MSG13"));
    EXPECT_EQ(Num(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                  {QString(QLatin1Char('%') + msg("frmOM_OrderOutPut_New", "MSG11") + OrderCode(1) +
                           QStringLiteral("编码：,P-100"))}),
              1);
    EXPECT_EQ(Num(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE bh = 'T47'")), 1);
}

TEST_F(DeliverySubmit, ALocationShortOfTheLineRollsTheWholeSubmissionBack)
{
    AddOrder(1);
    AddLine({.id = 1, .ordered = 10});
    AddLine({.id = 2, .item = 2, .ordered = 6});
    AddLocation(11, 1, 10);
    AddLot(101, 1, 11, 10);
    AddLocation(12, 2, 6);
    ASSERT_EQ(Generate(1), Gen::Done);
    ASSERT_EQ(docs->lines().rowCount(), 2);
    const QVariant doc = docs->key();
    // Changed between picking and submission: 6 were picked from L-12 and 5 are left. Unlike a
    // short lot, which lowers the line to what is left, a short location refuses the whole
    // document.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 5 WHERE ID = 12"));
    EXPECT_EQ(SubmitYes(), Sub::RolledBack);
    EXPECT_TRUE(script.said.last().contains("L-12"));
    EXPECT_EQ(DocState(doc), "NEW");
    EXPECT_EQ(Lot(101), 10);
    EXPECT_EQ(OnHand(11), 10);
    EXPECT_EQ(Shipped(1), 0);
    // Document and lock both stay after a rollback, so the operator can try again without the
    // order being taken by someone else.
    EXPECT_TRUE(Locked(1));
    EXPECT_FALSE(docs->MayClose());
    // Read again from the database: both lines are still to post.
    ASSERT_EQ(docs->lines().rowCount(), 2);
    // The lines in memory have to go back to N along with the database; a Y left over would claim
    // a posting that was undone.
    EXPECT_EQ(docs->lines().value(0, QStringLiteral("Has_Change_Other")).toString(), "N");

    // Stock back: a retry posts every line and finishes the order.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 6 WHERE ID = 12"));
    EXPECT_EQ(SubmitYes(), Sub::Done);
    EXPECT_EQ(Shipped(1), 10);
    EXPECT_EQ(Shipped(2), 6);
    EXPECT_EQ(OnHand(12), 0);
    EXPECT_EQ(OrderState(1), "6");
}

// In each case the lot is spoiled, the submission has to fail and leave stock and order as they
// were, and the lot is mended. The same document is used throughout, so the last submission also
// shows that it can still be posted after two rollbacks.
TEST_F(DeliverySubmit, GoodsLeaveOnlyFromAPostedLotOfTheItem)
{
    // The location holds the goods each time; the line's lot is no stock of the item.
    struct Case {
        const char* what;
        const char* spoil;
        const char* mend;
    };
    // Header 900 is the receipt that lot 101 belongs to: in state NEW its goods don't count as
    // stock, in state 5 they do.
    const Case cases[] = {
        {"an unsubmitted receipt", "UPDATE inv_material_transactions_main SET CUR_STATE = 'NEW' WHERE ID = 900",
         "UPDATE inv_material_transactions_main SET CUR_STATE = '5' WHERE ID = 900"},
        {"another item's receipt line", "UPDATE inv_material_transactions_Detail SET ITEM_ID = 2 WHERE id = 101",
         "UPDATE inv_material_transactions_Detail SET ITEM_ID = 1 WHERE id = 101"},
    };
    Prepared(10, 10);
    const QVariant doc = docs->key();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c().exec(QString::fromLatin1(k.spoil));
        EXPECT_EQ(SubmitYes(), Sub::RolledBack);
        // The message names the lot by its id. L-11 still holds 10, so the refusal comes from the
        // lot and not from a short location.
        EXPECT_TRUE(script.said.last().contains(QStringLiteral("(101)"))) << script.said.last().toStdString();
        EXPECT_EQ(DocState(doc), "NEW");
        EXPECT_EQ(OnHand(11), 10);
        EXPECT_EQ(Shipped(1), 0);
        EXPECT_TRUE(Locked(1));
        c().exec(QString::fromLatin1(k.mend));
    }
    EXPECT_EQ(SubmitYes(), Sub::Done);
    EXPECT_EQ(Lot(101), 0);
    EXPECT_EQ(Shipped(1), 10);
}

// No lot is added, so the pick has lot 0: posting takes 3 from the location, 5 - 3 = 2, with no
// lot to lower and no cost to copy.
TEST_F(DeliverySubmit, ALineWithoutLotPostsItsQuantityAtCostZero)
{
    AddOrder(1);
    AddLine({.id = 1, .ordered = 3});
    AddLocation(11, 1, 5);
    ASSERT_EQ(Generate(1), Gen::Done);
    const int lineId = docs->lines().value(0, QStringLiteral("ID")).toInt();
    EXPECT_EQ(SubmitYes(), Sub::Done);
    EXPECT_EQ(OnHand(11), 2);
    EXPECT_EQ(Num(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE id = ?"), {lineId}), 3);
    EXPECT_EQ(Num(QStringLiteral("SELECT Price_Of_Unit_INV_Notax + ManPrice_Unit + VenUnitChgeRate "
                                 "FROM inv_material_transactions_Detail WHERE id = ?"),
                  {lineId}),
              0);
    EXPECT_EQ(OrderState(1), "6");
}

// An order ends in state 6 when nothing is open, stays in 5 while something is, or goes to 4 if
// 201005 is Y. In the last case 2 shipped before plus 3 now make 5 of 5, but the 2 returned are
// open again with 201055, so the order stays in 5.
TEST_F(DeliverySubmit, TheOrderAfterADelivery)
{
    struct Case {
        const char* what;
        double ordered, back;
        bool withReturns;
        const char* sendBack;
        const char* state;
    };
    const Case cases[] = {
        {"the last open quantity", 5, 0, false, "N", "6"},
        {"part of it", 8, 0, false, "N", "5"},
        {"part of it with 201005", 8, 0, false, "Y", "4"},
        {"returns reopen the line with 201055", 5, 2, true, "N", "5"},
    };
    c().exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 201005"));
    c().exec(QStringLiteral("INSERT INTO syscode_publish (id, char_Value) VALUES (201005, 'N')"));
    int order = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The data of earlier cases stays in the tables, so each case takes a new order and its
        // own location, 11 to 14.
        ++order;
        dm->GlobalParams().SetSys201055(k.withReturns);
        c().exec(QStringLiteral("UPDATE syscode_publish SET char_Value = ? WHERE id = 201005"), {QString::fromLatin1(k.sendBack)});
        AddOrder(order);
        // The returned quantity was shipped before and comes back as open.
        AddLine({.id = order, .order = order, .ordered = k.ordered, .shipped = k.back, .back = k.back, .tell = k.ordered});
        AddLocation(10 + order, 1, 5);
        ASSERT_EQ(Generate(order), Gen::Done);
        docs->lines().setValue(0, QStringLiteral("Trans_QUANTITY"), 5 - k.back);
        docs->lines().setValue(0, QStringLiteral("QTY_NEEDED"), 5);
        EXPECT_EQ(SubmitYes(), Sub::Done);
        EXPECT_EQ(OrderState(order), k.state);
    }
}

TEST_F(DeliverySubmit, QuestionsComeFirstAndASubmittedDocumentIsLeftAlone)
{
    Prepared(10, 10);
    const QVariant doc = docs->key();
    // No barcode on the line: "no" ends it, nothing posted.
    docs->barcodeCount = [](int) { return 0; };
    script.answers = {false};
    EXPECT_EQ(docs->Submit(), Sub::Declined);
    EXPECT_EQ(script.asked.last(), "还没有扫描产品的条码！确定要提交吗？");
    // Yes to the barcodes, no to the quantities.
    script.answers = {true, false};
    EXPECT_EQ(docs->Submit(), Sub::Declined);
    EXPECT_EQ(script.asked.last(), "出库数量确认正确？，提交后将不能修改！数量正确吗？");
    EXPECT_EQ(Lot(101), 10);
    EXPECT_EQ(DocState(doc), "NEW");
    docs->barcodeCount = nullptr;

    // Another window submitted it meanwhile.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '3' WHERE ID = ?"), {doc});
    script.asked.clear();
    // The state is checked before a question is put, so the operator isn't asked about a document
    // that has already gone out, and the lot isn't lowered again: it keeps its 10.
    EXPECT_EQ(SubmitYes(), Sub::AlreadyDone);
    EXPECT_TRUE(script.asked.isEmpty());
    EXPECT_EQ(Lot(101), 10);
}

TEST_F(DeliverySubmit, SubmittingInsideACallersTransactionLeavesItOpen)
{
    Prepared(10, 10);
    db::Transaction outer(c());
    // Submit reports Done inside the open outer transaction. Had it committed on its own, the
    // rollback below would have nothing to undo: lot 101 would be at 0 and 10 shipped.
    EXPECT_EQ(SubmitYes(), Sub::Done);
    // Not committed by the submission: the caller's rollback undoes it.
    outer.rollback();
    EXPECT_EQ(Lot(101), 10);
    EXPECT_EQ(Shipped(1), 0);
}

TEST_F(DeliverySubmit, CancelDropsTheDocument)
{
    Prepared(10, 10);
    EXPECT_EQ(docs->Cancel(), Sub::Emptied);
    EXPECT_EQ(NewDocs(1), 0);
    EXPECT_FALSE(Locked(1));
}

// Codes scanned on a line that is discarded (unticked at submission, cancelled, or left at close)
// go with it: the same units scan again on a real delivery.
TEST_F(DeliverySubmit, ADiscardedLineTakesItsBarcodesWithIt)
{
    TSoBarcodeCapture capture(c());
    auto scan = [&](int row, const QStringList& codes) {
        // Ties the codes that follow to the document line in this row. The ids are read at the
        // time of the scan, since each generated document brings its own lines.
        capture.setLine({docs->lines().value(row, QStringLiteral("ID")).toInt(),
                         docs->lines().value(row, QStringLiteral("SOURCE_LINE_ID")).toInt(), 10, true});
        for (const QString& code : codes)
            if (!capture.SaveBarCode(code))
                return false;
        return true;
    };
    auto stored = [&](const char* code) {
        return Num(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_BarCode WHERE BarCode = ?"), {QString::fromLatin1(code)}) > 0;
    };
    AddLocation(11, 1, 50);
    AddLocation(12, 2, 50);
    // Two items per order, because just the first open line of an item is picked; with one item
    // the document would have a single line. The arranged 5 matters too: closing sends released
    // orders with nothing arranged back to sales, and Generate(2) at the end needs order 2 still
    // released.
    for (int order = 1; order <= 3; ++order) {
        AddOrder(order);
        AddLine({.id = 2 * order - 1, .order = order, .item = 1, .ordered = 5, .tell = 5});
        AddLine({.id = 2 * order, .order = order, .item = 2, .ordered = 5, .tell = 5});
    }

    // Two lines scanned, one unticked: it leaves with its code, the other keeps its own.
    ASSERT_EQ(Generate(1), Gen::Done);
    ASSERT_EQ(docs->lines().rowCount(), 2);
    ASSERT_TRUE(scan(0, {QStringLiteral("U1"), QStringLiteral("U2")}));
    ASSERT_TRUE(scan(1, {QStringLiteral("U3")}));
    docs->lines().setValue(1, QStringLiteral("opState"), QStringLiteral("N"));
    ASSERT_EQ(SubmitYes(), Sub::Done);
    EXPECT_TRUE(stored("U1"));
    EXPECT_TRUE(stored("U2"));
    EXPECT_FALSE(stored("U3"));

    // A cancelled document, and one left when the window closes.
    ASSERT_EQ(Generate(2), Gen::Done);
    ASSERT_TRUE(scan(0, {QStringLiteral("U4")}));
    ASSERT_TRUE(scan(1, {QStringLiteral("U5")}));
    EXPECT_EQ(docs->Cancel(), Sub::Emptied);
    EXPECT_FALSE(stored("U4"));
    EXPECT_FALSE(stored("U5"));
    ASSERT_EQ(Generate(3), Gen::Done);
    ASSERT_TRUE(scan(0, {QStringLiteral("U6")}));
    // Closing does for the document of order 3 what Cancel did for order 2. U1 stays, since its
    // document was submitted.
    docs->CleanUpOnClose();
    EXPECT_FALSE(stored("U6"));
    EXPECT_TRUE(stored("U1"));

    // The discarded units go out on a real delivery.
    ASSERT_EQ(Generate(2), Gen::Done);
    // One code from each way of discarding: U3 unticked, U4 cancelled, U6 left at close. They were
    // scanned for orders 1, 2 and 3, and order 2 now accepts them together.
    EXPECT_TRUE(scan(0, {QStringLiteral("U3"), QStringLiteral("U4"), QStringLiteral("U6")}));
    EXPECT_TRUE(scan(1, {QStringLiteral("U5")}));
    EXPECT_FALSE(scan(1, {QStringLiteral("U1")})) << "a delivered unit is still refused";
}

TEST_F(DeliverySubmit, SendBackToSales)
{
    AddOrder(1);
    AddLine({.id = 1, .ordered = 10});
    // The refusals follow one another: no order chosen, the operator says no, the order is locked,
    // and at the end a NEW document. State 5 means the order is still released for delivery, 4
    // that it is back with sales.
    EXPECT_FALSE(docs->ReturnToSales(QVariant()));
    EXPECT_EQ(script.said.last(), msg("frmFi_Option", "MSG22"));
    // "no" to MSG24: stays.
    EXPECT_FALSE(docs->ReturnToSales(1));
    EXPECT_EQ(script.asked.last(), msg("frmFi_Option", "MSG24"));
    EXPECT_EQ(OrderState(1), "5");
    // Someone is delivering it: stays.
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET InvDocTime = ") + c().dialect().now() + QStringLiteral(" WHERE ID = 1"));
    script.answers = {true};
    // Yes is scripted here, so the lock is what keeps the order in state 5.
    EXPECT_FALSE(docs->ReturnToSales(1));
    EXPECT_EQ(OrderState(1), "5");
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET InvDocTime = NULL WHERE ID = 1"));
    script.answers = {true};
    EXPECT_TRUE(docs->ReturnToSales(1));
    EXPECT_EQ(OrderState(1), "4");

    // With a NEW document: MSG23.
    AddOrder(2);
    AddLine({.id = 2, .order = 2, .ordered = 10});
    AddLocation(11, 1, 10);
    ASSERT_EQ(Generate(2), Gen::Done);
    EXPECT_FALSE(docs->ReturnToSales(2));
    EXPECT_EQ(script.said.last(), msg("frmFi_Option", "MSG23"));
}

TEST_F(DeliverySubmit, CloseDropsOwnDocumentsAndThoseOfExpiredLocksOnly)
{
    AddLocation(11, 1, 100);
    for (int id = 1; id <= 3; ++id) {
        AddOrder(id);
        AddLine({.id = id, .order = id, .ordered = 10, .tell = 5});
    }
    // Order 1 by this window; 2 by another window still at work (lock held); 3 by a window
    // that went away (its lock from hours ago).
    ASSERT_EQ(Generate(1), Gen::Done);
    test::DeliveryScript otherScript;
    // A second docs object plays the other window. It shares connection and dm with the first, so
    // what separates the two is which documents each generated itself.
    TSoDeliveryDocs other(*dm, c(), otherScript);
    ASSERT_EQ(other.Generate(2), Gen::Done);
    ASSERT_EQ(other.Generate(3), Gen::Done);
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET InvDocTime = ? WHERE ID = 3"),
             {QDateTime::currentDateTime().addSecs(-3 * 3600)});
    // A released order with nothing arranged goes back to sales; a locked one stays.
    AddOrder(4);
    AddLine({.id = 4, .order = 4, .ordered = 10, .tell = 0});
    AddOrder(5);
    AddLine({.id = 5, .order = 5, .ordered = 10, .tell = 0});
    // Same as order 4 except for the lock, which is what keeps order 5 in state 5.
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET InvDocTime = ") + c().dialect().now() + QStringLiteral(" WHERE ID = 5"));

    EXPECT_FALSE(docs->MayClose());
    EXPECT_FALSE(docs->CloseRefusalText().isEmpty());
    docs->CleanUpOnClose();
    // Order 1 goes as the window's own, order 3 because its lock is three hours old. Order 2 keeps
    // document and line: its lock is fresh, so someone may be working on it.
    EXPECT_EQ(NewDocs(1), 0);
    EXPECT_EQ(NewDocs(2), 1);
    EXPECT_EQ(NewDocs(3), 0);
    EXPECT_EQ(Num(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m "
                                 "ON m.ID = d.doc_ID WHERE m.SOURCE_HEADER_ID = 2")),
              1);
    EXPECT_EQ(OrderState(4), "4");
    EXPECT_EQ(OrderState(5), "5");
    EXPECT_EQ(OrderState(1), "5"); // arranged quantity left
}

// An order delivered in two stock-outs: the arranged part first, the rest from the same lot on a
// second document of the same window; the order is finished by the second.
TEST_F(DeliverySubmit, AnOrderGoesOutInTwoStockOuts)
{
    // With no row for 201005 the order stays in state 5 after a part delivery, as with N; in state
    // 4 the second Generate would be refused.
    c().exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 201005"));
    AddOrder(1);
    AddLine({.id = 1, .ordered = 10, .tell = 4});
    AddLocation(11, 1, 10);
    AddLot(101, 1, 11, 10);
    ASSERT_EQ(Generate(1), Gen::Done);
    ASSERT_EQ(docs->lines().rowCount(), 1);
    EXPECT_EQ(docs->lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 4);
    ASSERT_EQ(SubmitYes(), Sub::Done);
    EXPECT_EQ(OrderState(1), "5");
    EXPECT_EQ(Shipped(1), 4);

    ASSERT_EQ(Generate(1), Gen::Done);
    ASSERT_EQ(docs->lines().rowCount(), 1);
    // 10 ordered less 4 shipped leaves 6. The arranged 4 was used up by the first delivery; if it
    // still applied, 4 would be picked again.
    EXPECT_EQ(docs->lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 6);
    ASSERT_EQ(SubmitYes(), Sub::Done) << script.said.join(u'|').toStdString();
    EXPECT_EQ(OrderState(1), "6");
    EXPECT_EQ(Shipped(1), 10);
    EXPECT_EQ(Lot(101), 0);
    EXPECT_EQ(OnHand(11), 0);
}

} // namespace
