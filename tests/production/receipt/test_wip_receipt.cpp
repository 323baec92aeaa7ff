// Completion receipts of work orders: receivable quantities, preparing the receipt under the
// order's lock, posting into stock or inspection with completion, by-products and the receipt
// voucher, forced and zero closes and the sweep on closing, on both databases.
#include "AllocationCheck.h"
#include "WipReceiptFixture.h"
#include "quality/receipt/InwhInspection.h"
#include "shared/StockLotCandidates.h"

using namespace tarn;
using production::WipReceipt;

namespace {

using test::WipReceiptFlow;

// Tests work-order receipts from the outside: each test seeds rows through the fixture, calls
// WipReceipt, and checks the returned state, the operator's messages and the database. The first
// tests settle how much an order may receive. Prepare() turns that quantity into a line held in
// memory under a lock on the order, and Post() writes it into stock or inspection and frees the
// lock. The later tests cover vouchers, by-products, closing, sweeps, barcodes and added lines.
// Switches set through GlobalParams() stay on for the rest of a test, so the order of its steps
// matters.
TEST_F(WipReceiptFlow, ReceivableQuantitiesOfAllOrdersInOneTable)
{
    item(1, QStringLiteral("M1"));
    item(2, QStringLiteral("M2"));
    product(1, 10);
    product(2, 10);
    product(3, 10);
    product(4, 10);
    // 10 / 50 x 30 = 6 against 10 / 20 x 20 = 10.
    component(101, 1, 1, 50, 30);
    component(102, 1, 2, 20, 20);
    // No component line: the remaining plan.
    c().exec(QStringLiteral("UPDATE WIP_Main SET QTY_RECEIVED = 4 WHERE id = 2"));
    // Issued and consumed.
    component(301, 3, 1, 50, 50);
    // Consumption is taken off the issue: 50 - 50 leaves nothing to build from, so order 3 is
    // expected at 0 and not at its open plan of 10.
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_used = 50 WHERE id = 301"));
    // A line without a need limits nothing; a subcontract list never counts.
    component(401, 4, 1, 50, 25);
    component(402, 4, 2, 0, 0);
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, NEED_QTY, QTY_ALLOTED, QTY_used) "
                            "VALUES (403, 4, -9, 2, 10, 0, 0)"));
    // A line an older version stored without a department is the order's too: 10 / 50 x 20.
    product(5, 10);
    component(501, 5, 1, 50, 20);
    // In SQL a plain dept_id <> -9 is not true for NULL and would drop this line. The order would
    // then look as if it had no components and show its plan of 10 instead of 4.
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET dept_id = NULL WHERE id = 501"));
    const QHash<int, double> all = receipt->ReceivableQuantities();
    // The default of -1 makes an order that is absent from the table fail, where a default of 0
    // would let order 3 pass unnoticed. Order 1 takes the smaller of its two component results.
    EXPECT_DOUBLE_EQ(all.value(1, -1), 6);
    EXPECT_DOUBLE_EQ(all.value(2, -1), 6);
    EXPECT_DOUBLE_EQ(all.value(3, -1), 0);
    EXPECT_DOUBLE_EQ(all.value(4, -1), 5);
    EXPECT_DOUBLE_EQ(all.value(5, -1), 4);

    // Decimals: 0 whole numbers (2.5 to 2, halves to even), 7 and -1 three.
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 12.5 WHERE id = 101"));
    const struct { int p711060; double value; } decimals[] = {{0, 2}, {7, 2.5}, {-1, 2.5}, {1, 2.5}};
    for (const auto& k : decimals) {
        dm->GlobalParams().SetSys711060(k.p711060);
        EXPECT_DOUBLE_EQ(receipt->Receivable(1), k.value) << k.p711060;
    }
    // 10 / 50 x 12.34567 = 2.469134, which three decimals cut to 2.469.
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 12.34567 WHERE id = 101"));
    dm->GlobalParams().SetSys711060(7);
    EXPECT_DOUBLE_EQ(receipt->Receivable(1), 2.469);
}

TEST_F(WipReceiptFlow, LastOperationCapsAndReadings)
{
    product(1, 10);
    product(2, 10);
    // There are no component lines, so both orders start from the remaining plan, 10 - 2 = 8, and
    // the operations can only lower that.
    c().exec(QStringLiteral("UPDATE WIP_Main SET QTY_RECEIVED = 2 WHERE id IN (1, 2)"));
    // The 99 on the earlier operation must not count: taken as the cap it would give 97, and order
    // 1 would stay at 8.
    operation(11, 1, 99);
    operation(12, 1, 5); // the last one: 5 - 2 = 3
    // The difference is -1. Order 2 therefore keeps its 8 and falls neither to zero nor below.
    operation(21, 2, 1); // 1 - 2 < 0 caps nothing
    dm->GlobalParams().SetSys613020(true);
    EXPECT_DOUBLE_EQ(receipt->Receivable(1), 3);
    EXPECT_DOUBLE_EQ(receipt->Receivable(2), 8);
    // With both settings on, 302045 wins and the cap of 3 disappears. It is switched off again
    // because the inspection steps below need the cap.
    dm->GlobalParams().SetSys302045(true);
    EXPECT_DOUBLE_EQ(receipt->Receivable(1), 8);
    dm->GlobalParams().SetSys302045(false);

    // An inspected last operation without readings receives nothing; the order is named.
    dm->GlobalParams().SetSys613025(true);
    c().exec(QStringLiteral("UPDATE WIP_LINES SET NdTechCheck = 'Y' WHERE ID = 12"));
    QList<int> unread;
    EXPECT_DOUBLE_EQ(receipt->Receivable(1, &unread), 0);
    EXPECT_EQ(unread, QList<int>{1});
    op.clear();
    EXPECT_EQ(receipt->Prepare(1), WipReceipt::Prepared::Refused);
    // Two messages come in this order: first the cause, the missing inspection, then its result,
    // the zero quantity.
    EXPECT_EQ(op.texts(), (QStringList{QStringLiteral("要求检验最后工序，但没有进行检验，或该工序没有定义检验特征值！"),
                                       QStringLiteral("当前可入库数量为零，可能还没有领料，暂时不能入库！")}));
    // A reading belongs to an operation through a detail row, so both rows are needed. With them
    // the cap of 5 - 2 = 3 applies again.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, WIP_LINE_ID) VALUES (1, 12)"));
    c().exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID) VALUES (1, 1)"));
    EXPECT_DOUBLE_EQ(receipt->Receivable(1), 3);
}

TEST_F(WipReceiptFlow, PreparationGuards)
{
    product(1, 10);
    product(2, 10);
    item(1, QStringLiteral("M1"));
    component(201, 2, 1, 5); // nothing issued
    // A stopped order gets the same text as an order that someone else has dealt with, so the
    // message alone does not tell the two cases apart.
    c().exec(QStringLiteral("UPDATE WIP_Main SET StopState = 'Y' WHERE id = 1"));
    op.clear();
    EXPECT_EQ(receipt->Prepare(1), WipReceipt::Prepared::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("已经有其他人处理了此WIP，请选择其他任务令"));
    op.clear();
    EXPECT_EQ(receipt->Prepare(2), WipReceipt::Prepared::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("当前可入库数量为零，可能还没有领料，暂时不能入库！"));
    c().exec(QStringLiteral("UPDATE WIP_Main SET StopState = 'N' WHERE id = 1"));
    dm->GlobalParams().SetSys55(true);
    // With 55 on, finished less received is 3 - 3 = 0. That refuses the order although 7 of its
    // plan are still open.
    c().exec(QStringLiteral("UPDATE WIP_Main SET FINISH_NUM = 3, QTY_RECEIVED = 3 WHERE id = 1"));
    op.clear();
    EXPECT_EQ(receipt->Prepare(1), WipReceipt::Prepared::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_in_Wip"), QStringLiteral("MSG03")));
    // With 55 the proposal is capped by what was finished beyond the received quantity.
    c().exec(QStringLiteral("UPDATE WIP_Main SET FINISH_NUM = 5 WHERE id = 1"));
    // Now 5 - 3 = 2 may come in, less than the open plan of 7. This call also takes the lock that
    // the rest of the test relies on.
    ASSERT_EQ(receipt->Prepare(1), WipReceipt::Prepared::Done);
    EXPECT_DOUBLE_EQ(CellNum(receipt->Lines(), 0, "Trans_QUANTITY"), 2);
    EXPECT_DOUBLE_EQ(CellNum(receipt->Lines(), 0, "QTY_NEEDED"), 2);
    EXPECT_EQ(CellText(receipt->Lines(), 0, "MRP_PLAN_CODE"), QStringLiteral("I_WO1"));
    // Prepared in memory only, under the lock; a second operator is refused.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")), 0);
    // The second receipt object has no document of its own, so its refusal has to come from the
    // lock on the order.
    WipReceipt other(*dm);
    op.clear();
    EXPECT_EQ(other.Prepare(1), WipReceipt::Prepared::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("已经生成了相关的入库单据，可能还没有提交，若生成后异常退出，1小时后才可再次操作此WIP！"));
    // The form keeps the receipt: it cannot close until it is posted or cancelled.
    op.clear();
    EXPECT_FALSE(receipt->CanClose());
    EXPECT_EQ(op.lastText(), QStringLiteral("生成的入库单或者提交，或者取消，强制关闭将导致此WIP被锁2小时！"));
    op.answerConfirm(true);
    EXPECT_EQ(receipt->Cancel(), WipReceipt::Posted::Dropped);
    EXPECT_TRUE(receipt->CanClose());
    // Cancelling gives the order back at once by clearing InvDocTime, so nobody has to wait for
    // the lock to lapse.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT InvDocTime FROM WIP_Main WHERE id = 1")).isNull());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")), 0);
}

TEST_F(WipReceiptFlow, CompletionWithinTolerance)
{
    // Received plus scrap is held against canDo where that is set, otherwise against the plan. 92
    // + 3 = 95 lies on the edge of 5 % and completes. The band has two sides: 106 of 100 is as
    // incomplete as 94. With canDo at 120, a receipt of 100 stays open although it equals the
    // plan, while 118 completes. With tolerance 0 an exact 10 of 10 still completes.
    const struct { double plan, canDo, received, scrap, tolerance; bool complete; } cases[] = {
        {100, 0, 96, 0, 5, true},  {100, 0, 94, 0, 5, false},  {100, 0, 106, 0, 5, false},
        {100, 0, 92, 3, 5, true},  {100, 120, 100, 0, 5, false}, {100, 120, 118, 0, 5, true},
        {10, 0, 10, 0, 0, true},
    };
    for (const auto& k : cases)
        EXPECT_EQ(WipReceipt::IsComplete(k.plan, k.canDo, k.received, k.scrap, k.tolerance), k.complete)
            << k.plan << ' ' << k.canDo << ' ' << k.received << ' ' << k.scrap;
}

TEST_F(WipReceiptFlow, PostingIntoStockCompletesTheOrder)
{
    product(1, 100, 5);
    // The 3 scrapped pieces change nothing at the first receipt, but they carry the second one
    // over the completion limit.
    operation(11, 1, 0, QStringLiteral("T1"), 1, 3);
    ASSERT_EQ(receive(1, 50), WipReceipt::Posted::Done);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")), 1);
    // 50 received and 3 scrapped make 53, short of the 95 that a 5 % tolerance asks for, so the
    // order stays in work.
    EXPECT_EQ(orderState(1), QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(orderNum(1, "QTY_RECEIVED"), 50);
    EXPECT_DOUBLE_EQ(orderNum(1, "QTY_ACCEPT"), 50);
    EXPECT_DOUBLE_EQ(onLocation("current_Number"), 50);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT QTY_RECEIVED FROM INV_ITEMS_SUPPLY WHERE ID = 1")), 50);
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main")), QStringLiteral("3"));
    // 单据建立时间 is the session's date and time, not its midnight.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT DOC_CREATED_DATE FROM inv_material_transactions_main")).toDateTime(),
              QDateTime(QDate(2024, 6, 13), QTime(9, 30)));
    // The received line opens as a lot with its full quantity available for later issues.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail")), 50);
    // The cleared lock is what allows the second receive() below to prepare the same order again.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT InvDocTime FROM WIP_Main WHERE id = 1")).isNull());
    // 50 + 42 + 3 scrapped = 95: within 5 %.
    ASSERT_EQ(receive(1, 42), WipReceipt::Posted::Done);
    EXPECT_EQ(orderState(1), QStringLiteral("8"));
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_State FROM WIP_LINES WHERE ID = 11")), QStringLiteral("FINISHED"));
    EXPECT_DOUBLE_EQ(onLocation("current_Number"), 92);
}

TEST_F(WipReceiptFlow, InspectionPathAndItsBypass)
{
    product(1, 10);
    product(2, 10);
    // The flag sits on the item, so it holds for both orders; only the setting changed further
    // down makes them differ.
    c().exec(QStringLiteral("UPDATE inv_items SET WareHouse_In_Check = 'Y' WHERE ID = 9"));
    ASSERT_EQ(receive(1, 10), WipReceipt::Posted::Done);
    // The order is received in full but waits in '7', because it can complete only after the
    // inspection result.
    EXPECT_EQ(orderState(1), QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(orderNum(1, "QTY_RECEIVED"), 10);
    EXPECT_DOUBLE_EQ(orderNum(1, "QTY_ACCEPT"), 0);
    // The 10 pieces are kept apart as incoming quantity. Stock on hand, accepted quantity and
    // supply row stay at 0 until the result is known.
    EXPECT_DOUBLE_EQ(onLocation("Source_Input_num"), 10);
    EXPECT_DOUBLE_EQ(onLocation("current_Number"), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT QTY_RECEIVED FROM INV_ITEMS_SUPPLY WHERE ID = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH WHERE CHECK_TYPE = 'WIP' AND MAIN_LINE_ID = 1 "
                                   "AND NUM_SEND = 10 AND WAREHOUSE_AREA_LOCATION_CODE = 'F1'")),
              1);
    // count() reads the value of WORK_NUM here, not a number of rows: one inspection is waiting.
    EXPECT_EQ(count(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE bh = 'INWHCHECK'")), 1);

    // 613051 passes over the item's flag. Order 2 completes at once, and its 10 are the only
    // pieces on hand, since those of order 1 still wait for inspection.
    dm->GlobalParams().SetSys613051(true);
    ASSERT_EQ(receive(2, 10), WipReceipt::Posted::Done);
    EXPECT_EQ(orderState(2), QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(orderNum(2, "QTY_ACCEPT"), 10);
    EXPECT_DOUBLE_EQ(onLocation("current_Number"), 10);
}

// A line sent to inspection is incoming goods, not a lot to take from: on a location already
// holding the product, no pick list offers it until the inspection passes it into stock.
TEST_F(WipReceiptFlow, AnInspectedLineIsNoOpenLotBeforeItsResult)
{
    product(1, 10);
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 9, current_Number = 5 WHERE CODE = 'F1'"));
    // Document 900 is the lot behind the 5 pieces already on F1, so stock and open lots agree
    // before the receipt arrives.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                            "VALUES (900, 'I', 'OTHER', '8')"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, WAREHOUSE_AREA_LOCATION_CODE, "
                            "Trans_QUANTITY, Qty_LotCanUse, ItemClass, CREATION_DATE) VALUES (900, 900, 9, 'F1', 5, 5, '1', "
                            "'2024-01-01 08:00:00')"));
    c().exec(QStringLiteral("UPDATE inv_items SET WareHouse_In_Check = 'Y' WHERE ID = 9"));
    ASSERT_EQ(receive(1, 4), WipReceipt::Posted::Done);
    // Each candidate is written as lot:available, so one comparison covers which lots are offered,
    // how much of each and in what order.
    const auto offered = [&] {
        QStringList rows;
        for (const StockLotCandidate& k : StockLotCandidates(*dm, 9, -1))
            rows << QStringLiteral("%1:%2").arg(k.lotId).arg(k.Available());
        return rows;
    };
    const QString lotsOnF1 = QStringLiteral("SELECT SUM(d.Qty_LotCanUse) FROM inv_material_transactions_Detail d JOIN "
                                            "inv_material_transactions_main m ON m.ID = d.doc_ID AND m.Transaction_type = 'I' "
                                            "WHERE d.WAREHOUSE_AREA_LOCATION_CODE = 'F1'");
    // The 4 new pieces appear in neither the pick list nor the lot total. Both stay at 5, in step
    // with the stock on hand, and the 4 show only as incoming quantity.
    EXPECT_EQ(offered(), QStringList{QStringLiteral("900:5")});
    EXPECT_DOUBLE_EQ(number(lotsOnF1), 5);
    EXPECT_DOUBLE_EQ(onLocation("current_Number"), 5);
    EXPECT_DOUBLE_EQ(onLocation("Source_Input_num"), 4);

    quality::InwhInspection inspection(*dm);
    // One line was sent to inspection, so the table holds a single row and count() can be used to
    // fetch its id.
    inspection.load(count(QStringLiteral("SELECT id FROM Qlt_Check_inWH")));
    ASSERT_EQ(inspection.header().rowCount(), 1);
    inspection.header().setValue(0, QStringLiteral("CHECK_RESULT"), QStringLiteral("PASS"));
    op.answerConfirm(true); // no readings: submit anyway
    ASSERT_EQ(inspection.Submit(), quality::InwhInspection::Submitted::Done) << op.lastText().toStdString();
    // Passing moves the 4 pieces into stock and opens their lot in the same step: 5 + 4 = 9 in
    // both totals. An update of only one of them would show up here.
    EXPECT_DOUBLE_EQ(onLocation("current_Number"), 9);
    EXPECT_DOUBLE_EQ(number(lotsOnF1), 9);
    // The id of the received line is generated during posting, so it is looked up as the one line
    // not on document 900. The older lot is offered first.
    const int received = count(QStringLiteral("SELECT id FROM inv_material_transactions_Detail WHERE doc_ID <> 900"));
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("900:5"), QStringLiteral("%1:4").arg(received)}));
}

TEST_F(WipReceiptFlow, AFailedWriteLeavesNothing)
{
    product(1, 10);
    ASSERT_EQ(receipt->Prepare(1), WipReceipt::Prepared::Done);
    SetCell(receipt->Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("F1"));
    // The location disappears after it was chosen, so the line still looks complete and the
    // posting fails only when it tries to write to F1.
    c().exec(QStringLiteral("DELETE FROM inv_warehouse_LOCATION WHERE CODE = 'F1'"));
    op.answerConfirm(true);
    EXPECT_NE(receipt->Post(), WipReceipt::Posted::Done);
    EXPECT_DOUBLE_EQ(orderNum(1, "QTY_RECEIVED"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")), 0); // the log goes with the posting
    // A failed posting keeps the document, so the operator can put things right and post again.
    // The second half of the test goes on with this same receipt.
    EXPECT_TRUE(receipt->HasDocument());
    // Over the receivable quantity with 711075: refused before anything is written.
    location(QStringLiteral("F1"), 0, 0);
    dm->GlobalParams().SetSys711075(true);
    // 11 is one more than the 10 still receivable; with 711075 on, that alone refuses the posting.
    SetCell(receipt->Lines(), 0, "Trans_QUANTITY", 11.0);
    op.clear();
    op.answerConfirm(true);
    EXPECT_EQ(receipt->Post(), WipReceipt::Posted::Refused);
    // The allowed quantity stands between two message texts, so the operator reads the limit of 10
    // and not the 11 that was entered.
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_in_Wip"), QStringLiteral("MSG23")) + QStringLiteral("10")
                                 + msg(QStringLiteral("frmInv_in_Wip"), QStringLiteral("MSG24")));
    EXPECT_DOUBLE_EQ(orderNum(1, "QTY_RECEIVED"), 0);
}

// The order's lock goes with the posting's own update of the order: a posting that fails,
// before its transaction (the product gone) or inside it (the location gone), leaves the
// order locked, the receipt prepared and nothing written; a posting that commits frees it.
TEST_F(WipReceiptFlow, TheLockIsFreedByTheCommitOnly)
{
    product(1, 10);
    ASSERT_EQ(receipt->Prepare(1), WipReceipt::Prepared::Done);
    SetCell(receipt->Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("F1"));
    const QString locked = QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 1 AND InvDocTime IS NOT NULL");
    ASSERT_EQ(count(locked), 1);
    // Giving the item another ID makes product 9 impossible to find, yet the row is kept and can
    // be put back for the next attempt.
    c().exec(QStringLiteral("UPDATE inv_items SET ID = 909 WHERE ID = 9"));
    op.answerConfirm(true);
    EXPECT_EQ(receipt->Post(), WipReceipt::Posted::Failed);
    EXPECT_EQ(op.lastText(), QStringLiteral("已经有其他人处理了此WIP，请选择其他任务令"));
    c().exec(QStringLiteral("UPDATE inv_items SET ID = 9 WHERE ID = 909"));
    // Renaming F1 lets the product be found again and moves the failure to the stock update inside
    // the transaction.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET CODE = 'F9' WHERE CODE = 'F1'"));
    op.answerConfirm(true);
    EXPECT_EQ(receipt->Post(), WipReceipt::Posted::Failed);
    // The lock has outlived both failures. Had either one freed it, a second operator could now
    // prepare the same order beside this receipt.
    EXPECT_EQ(count(locked), 1);
    EXPECT_DOUBLE_EQ(orderNum(1, "QTY_RECEIVED"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")), 0);
    EXPECT_TRUE(receipt->HasDocument());
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET CODE = 'F1' WHERE CODE = 'F9'"));
    op.answerConfirm(true);
    // The third attempt posts the document that failed twice, with the proposed quantity of 10, so
    // the failures did not damage it.
    ASSERT_EQ(receipt->Post(), WipReceipt::Posted::Done);
    EXPECT_EQ(count(locked), 0);
    EXPECT_DOUBLE_EQ(orderNum(1, "QTY_RECEIVED"), 10);
}

TEST_F(WipReceiptFlow, ALocationFilledMeanwhileWithAnotherItemRefusesTheReceipt)
{
    product(1, 10);
    item(7, QStringLiteral("X1"));
    ASSERT_EQ(receipt->Prepare(1), WipReceipt::Prepared::Done);
    SetCell(receipt->Lines(), 0, "Trans_QUANTITY", 6.0);
    // F1 is still empty at this point, so the choice is valid when it is made. Only the posting
    // can notice that this has changed.
    SetCell(receipt->Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("F1"));
    // Another document puts 5 of X1 on the empty F1 after the receipt was prepared.
    ASSERT_EQ(dm->PutItemOnLocation(QStringLiteral("F1"), 7, QStringLiteral("1"), QStringLiteral("PCS"), 5), 0);
    // Both paths have to refuse, since incoming goods for inspection would also mix two items on
    // one location. One receipt serves both rounds because a failed posting keeps its document.
    for (const bool inspected : {false, true}) {
        SCOPED_TRACE(inspected ? "inspected" : "into stock");
        c().exec(QStringLiteral("UPDATE inv_items SET WareHouse_In_Check = ? WHERE ID = 9"),
                 {inspected ? QStringLiteral("Y") : QStringLiteral("N")});
        op.clear();
        op.answerConfirm(true);
        EXPECT_EQ(receipt->Post(), WipReceipt::Posted::Failed);
        // The text names the product, the location and the item now lying there, so the operator
        // can see why F1 no longer fits.
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("dmUpdata"), QStringLiteral("err027"))
                                     .arg(QStringLiteral("P1 (1)"), QStringLiteral("F1"), QStringLiteral("X1 物料X1")));
        // count() reads the item on the location: it still belongs to item 7, with its 5 pieces
        // untouched.
        EXPECT_EQ(count(QStringLiteral("SELECT ITEM_ID FROM inv_warehouse_LOCATION WHERE CODE = 'F1'")), 7);
        EXPECT_DOUBLE_EQ(onLocation("current_Number"), 5);
        EXPECT_DOUBLE_EQ(onLocation("Source_Input_num"), 0);
        EXPECT_DOUBLE_EQ(orderNum(1, "QTY_RECEIVED"), 0);
        // Rows still in 'NEW' are left out of the count, since that state marks a receipt that is
        // prepared but not posted.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE CUR_STATE <> 'NEW'")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH")), 0);
        EXPECT_TRUE(receipt->HasDocument());
    }
}

TEST_F(WipReceiptFlow, ReceiptVoucherOfMaterialAndOperations)
{
    product(1, 10);
    product(2, 10);
    c().exec(QStringLiteral("UPDATE WIP_Main SET SOURCE_TYPE = 'OMR' WHERE id = 2"));
    // BOM_ID 70 links the product to the two operation price rows below, and 2.333 is the material
    // price per piece.
    c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 70, INV_PRICE_UNIT_MATERIAL = 2.333 WHERE ID = 9"));
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, CODE, SN_NUM, UNIT_PRICE, "
                            "MAKE_PRICE) VALUES (1, 70, 9, 'T1', 1, 0, 0)"));
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, CODE, SN_NUM, UNIT_PRICE, "
                            "MAKE_PRICE) VALUES (2, 70, 9, 'T2', 2, 1.5, 0.25)"));
    // T1 has no price in the bill, so its 10.05 can come only from the operation's own 1.005. T2
    // carries that price too but is made in-house, and is valued from the bill's 1.5 and 0.25.
    operation(11, 1, 0, QStringLiteral("T1"), -9); // outsourced
    operation(12, 1, 0, QStringLiteral("T2"), 4);
    dm->GlobalParams().SetSys801015(true);
    ASSERT_EQ(receive(1, 10), WipReceipt::Posted::Done);
    QStringList lines;
    // The join turns account ids back into role numbers, so each line reads as role:credit/debit.
    // Sorting by ID keeps the order in which the lines were written, with the debit last.
    db::Query q = c().query(QStringLiteral("SELECT f.id, COALESCE(d.DF_MONEY, 0), COALESCE(d.JF_MONEY, 0) FROM FS_finance_pz_Detail d "
                                           "JOIN FnAcFetch f ON f.Km_id = d.Km_id ORDER BY d.ID"));
    while (q.next())
        lines << QStringLiteral("%1:%2/%3").arg(q.value(0).toInt()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble());
    // 10 x 2.333, 10 x 1.005 (a tie kept as written), 10 x 1.5, 10 x 0.25; the debit their sum.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("230:23.33/0"), QStringLiteral("35:10.05/0"), QStringLiteral("110:15/0"),
                                  QStringLiteral("120:2.5/0"), QStringLiteral("20:0/50.88")}));
    EXPECT_EQ(text(QStringLiteral("SELECT SourceType FROM FS_finance_pz_Main")), QStringLiteral("12"));
    // One unposted voucher: voucher entry's work list goes up by one.
    EXPECT_EQ(count(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE bh = 'CredInput'")), 1);
    // An order from the MRP run's rework source gets none.
    ASSERT_EQ(receive(2, 10), WipReceipt::Posted::Done);
    // The count stays at the one voucher of order 1, although the second receipt was posted as
    // well.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 1);
}

TEST_F(WipReceiptFlow, AVoucherThatCannotBeBuiltLeavesTheReceiptPosted)
{
    product(1, 10);
    // Role 230 takes the material credit, so without its account the voucher cannot be completed.
    c().exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = NULL, km_code = NULL WHERE id = 230"));
    dm->GlobalParams().SetSys801015(true);
    op.clear();
    ASSERT_EQ(receive(1, 10), WipReceipt::Posted::Done);
    // The whole list of messages is searched, because the warning need not be the last text shown.
    EXPECT_TRUE(op.texts().contains(msg(QStringLiteral("frmInv_in_Wip"), QStringLiteral("MSG29"))));
    // Neither header nor lines may remain, as a header alone would leave an empty voucher behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail")), 0);
    // The receipt stands without its voucher: goods that have arrived are not turned back because
    // of a missing account.
    EXPECT_DOUBLE_EQ(orderNum(1, "QTY_RECEIVED"), 10);
}

TEST_F(WipReceiptFlow, ByProductsFollowTheReceivedQuantity)
{
    product(1, 10);
    item(5, QStringLiteral("B1"));
    c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 70 WHERE ID = 9"));
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, COMPONENT_QUANTITY, PLANNING_FACTOR, "
                            "COMPONENT_YIELD_FACTOR, remaining_ITEM_ID_1, remaining_item_code_1, remaining_item_NAME_1, "
                            "remaining_item_UNIT_1, remaining_item_qty_1) VALUES (70, 1, 1, 1, 5, 'B1', '边角料', 'KG', 0.3)"));
    // Called directly, without a receipt, to show the plain sum: 10 x 0.3 = 3.
    EXPECT_TRUE(receipt->AddByProducts(9, 1, 10));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT STD_QTY FROM WIP_Remaining_Items_ALL WHERE WIP_ID = 1 AND INV_ITEM_ID = 5")), 3);
    // 9 x 0.3 = 2.7 is cut down to 2, not rounded to 3. The second call replaces the quantity in
    // the existing row, so the quantity passed in is a total and not an addition.
    EXPECT_TRUE(receipt->AddByProducts(9, 1, 9));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Remaining_Items_ALL")), 1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT STD_QTY FROM WIP_Remaining_Items_ALL WHERE WIP_ID = 1")), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT CLOSEFLAG FROM WIP_Remaining_Items_ALL")), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT ACCEPT_QTY FROM WIP_Remaining_Items_ALL")), 0);
    // A completing receipt writes them.
    c().exec(QStringLiteral("DELETE FROM WIP_Remaining_Items_ALL"));
    // Receiving 10 of 10 completes the order, and the posting then creates the by-product row by
    // itself.
    ASSERT_EQ(receive(1, 10), WipReceipt::Posted::Done);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT STD_QTY FROM WIP_Remaining_Items_ALL WHERE WIP_ID = 1")), 3);
}

// A firmed order ('5', received while its issue goes on) releases its unissued 30 of M1; one
// whose issue was finished ('6') released them then, and its close releases nothing again.
TEST_F(WipReceiptFlow, ForcedCompletionReleasesUnissuedAllocation)
{
    // The allocation starts at 50, so a release of 30 and a wrong second release give clearly
    // different results.
    item(1, QStringLiteral("M1"), 1, QStringLiteral("PO"), 50);
    product(1, 10);
    c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '5' WHERE id = 1"));
    component(101, 1, 1, 50, 20);
    product(2, 10);
    component(201, 2, 1, 50, 20);
    // Each supply row expects 10 and has received 4. Closing the order lowers the expected
    // quantity to those 4, so planning no longer counts on the other 6.
    c().exec(QStringLiteral("UPDATE INV_ITEMS_SUPPLY SET QTY_RECEIVED = 4 WHERE ID IN (1, 2)"));
    op.clear();
    // An id of 0 means that no order was chosen; it is refused with a message.
    EXPECT_FALSE(receipt->ForceComplete(0));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_in_Wip"), QStringLiteral("MSG12")));
    op.answerConfirm(false);
    EXPECT_FALSE(receipt->ForceComplete(1));
    EXPECT_EQ(orderState(1), QStringLiteral("5"));
    op.answerConfirm(true);
    EXPECT_TRUE(receipt->ForceComplete(1));
    EXPECT_EQ(orderState(1), QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT QUANTITY FROM INV_ITEMS_SUPPLY WHERE ID = 1")), 4);
    EXPECT_EQ(text(QStringLiteral("SELECT CLOSEFLAG FROM WIP_SubItems_ALL WHERE id = 101")), QStringLiteral("Y"));
    // 50 - (50 - 20) = 20: only the part that was never issued is released.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 20);
    op.answerConfirm(true);
    EXPECT_TRUE(receipt->ForceComplete(2));
    EXPECT_EQ(orderState(2), QStringLiteral("8"));
    // Order 2 also lacks 30, but it was in '6', so the allocation stays at 20. A second release
    // would bring it to -10.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 20);
}

TEST_F(WipReceiptFlow, CloseZeroAndTheSweepOnClosing)
{
    // Orders in work ('6') hold no allocation: finishing their issue released it.
    item(1, QStringLiteral("M1"), 1, QStringLiteral("PO"), 0);
    product(1, 10);
    product(2, 10);
    product(3, 10);
    component(101, 1, 1, 10, 10); // issued and consumed: nothing receivable
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_used = 10 WHERE id = 101"));
    // 10 / 10 x 5 = 5 can still be received, so CloseZero() has to pass over this order even
    // though its id is in the list.
    component(201, 2, 1, 10, 5); // receivable 5
    component(301, 3, 1, 10, 0); // nothing issued: nothing receivable
    op.answerConfirm(true);
    // The return value counts the orders really closed, 1 and 3, and not the ids that were passed
    // in.
    EXPECT_EQ(receipt->CloseZero({1, 2, 3}), 2);
    EXPECT_EQ(orderState(1), QStringLiteral("8"));
    EXPECT_EQ(orderState(2), QStringLiteral("6"));
    // Closed with nothing issued: purged with its rows.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 3")), 0);
    // Order 3 had 10 unissued pieces in '6'. Releasing them again at its close would leave -10
    // here.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 0);
    test::ExpectAllocationsMatchRows(c());

    // Sweep: '7' with plan - scrap - received below 0.001 and received reaching Qty_CanDo.
    product(4, 10);
    product(5, 10);
    // Both orders have received all they could do, 8 of 8, so only the scrap seeded below
    // separates them.
    c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '7', QTY_RECEIVED = 8, Qty_CanDo = 8 WHERE id IN (4, 5)"));
    // 10 - 2 - 8 = 0, so nothing is left open and the sweep completes order 4.
    operation(41, 4, 0, QStringLiteral("T1"), 1, 2);
    // 10 - 1 - 8 = 1 piece is unaccounted for, which is above 0.001, so order 5 stays in '7'.
    operation(51, 5, 0, QStringLiteral("T1"), 1, 1);
    WipReceipt::SweepFullyReceived(*dm);
    EXPECT_EQ(orderState(4), QStringLiteral("8"));
    EXPECT_EQ(orderState(5), QStringLiteral("7"));
}

TEST_F(WipReceiptFlow, ClosingDropsOnlyAbandonedReceipts)
{
    product(1, 10);
    product(2, 10);
    // The two documents are alike, both still in 'NEW', so only the lock on their order can decide
    // which one is dropped.
    for (int id : {1, 2})
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, "
                                "SOURCE_HEADER_ID) VALUES (?, 'I', 'WIP', 'NEW', ?)"),
                 {id, id});
    product(3, 10);
    // Document 3 is in state '3', past 'NEW'. Its order has no lock, yet it must stay, because it
    // was posted and not abandoned.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, "
                            "SOURCE_HEADER_ID) VALUES (3, 'I', 'WIP', '3', 3)"));
    // A fresh lock means that someone is still working on the receipt of order 2.
    ASSERT_TRUE(dm->LockSourceDoc(QStringLiteral("WIP"), 2));
    // Order 1's lock lapsed two hours ago.
    c().exec(QStringLiteral("UPDATE WIP_Main SET InvDocTime = ? WHERE id = 1"),
             {QDateTime::currentDateTime().addSecs(-7200)});
    // The sweep needs both signs, a document in 'NEW' and an order without a live lock. Document 1
    // alone has both; document 2 is still locked and document 3 is posted.
    WipReceipt::DropAbandoned(*dm);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ID = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ID = 2")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ID = 3")), 1);
}

TEST_F(WipReceiptFlow, BarcodesOfTheLine)
{
    product(1, 10);
    product(2, 10);
    ASSERT_EQ(receipt->Prepare(1), WipReceipt::Prepared::Done);
    // The quantity of 2 is also the limit for the number of barcodes on the line.
    SetCell(receipt->Lines(), 0, "Trans_QUANTITY", 2.0);
    SetCell(receipt->Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("F1"));
    // Blanks around a scanned code are cut off, so the plain B1 on the next line counts as the
    // same code and is ignored.
    EXPECT_EQ(receipt->AddBarcode(0, QStringLiteral(" B1 ")), WipReceipt::Barcode::Added);
    EXPECT_EQ(receipt->AddBarcode(0, QStringLiteral("B1")), WipReceipt::Barcode::Ignored);
    EXPECT_EQ(receipt->AddBarcode(0, QStringLiteral("")), WipReceipt::Barcode::Ignored);
    EXPECT_EQ(receipt->AddBarcode(0, QStringLiteral("B2")), WipReceipt::Barcode::Added);
    op.clear();
    // A third code would exceed the quantity of 2. Unlike a repeated or empty scan, this one is
    // reported to the operator.
    EXPECT_EQ(receipt->AddBarcode(0, QStringLiteral("B3")), WipReceipt::Barcode::TooMany);
    EXPECT_EQ(op.lastText(), QStringLiteral("扫描数量不能多于入库数量!"));
    // One code now stands against a quantity of 2, so the posting below shows which of the two
    // figures is used.
    receipt->DeleteBarcode(0, QStringLiteral("B2"));
    EXPECT_EQ(receipt->Barcodes(0), QStringList{QStringLiteral("B1")});
    // With 711026 the count of the codes replaces the quantity; they are written with the line.
    dm->GlobalParams().SetSys711026(true);
    op.answerConfirm(true);
    ASSERT_EQ(receipt->Post(), WipReceipt::Posted::Done);
    // 1 and not the 2 that was entered, because the remaining barcode decides.
    EXPECT_DOUBLE_EQ(orderNum(1, "QTY_RECEIVED"), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT barCODE FROM INV_IN_BARCODE")), QStringLiteral("B1"));
    // With 711024 a code already received, or finished on another order, is refused.
    dm->GlobalParams().SetSys711024(true);
    ASSERT_EQ(receipt->Prepare(2), WipReceipt::Prepared::Done);
    op.clear();
    // B1 was written with the posted receipt of order 1, so it is refused on order 2 although this
    // line has no codes yet.
    EXPECT_EQ(receipt->AddBarcode(0, QStringLiteral("B1")), WipReceipt::Barcode::UsedOnReceipt);
    EXPECT_TRUE(op.lastText().startsWith(QStringLiteral("此条码已经用于:P1_")));
    EXPECT_TRUE(receipt->Barcodes(0).isEmpty());
}

TEST_F(WipReceiptFlow, RestLineOnlyOnAPreparedReceiptWithoutOpenLines)
{
    product(1, 10);
    c().exec(QStringLiteral("UPDATE WIP_Main SET QTY_RECEIVED = 4 WHERE id = 1"));
    const QString msg05 = dm->GetMsg(QStringLiteral("frmInv_in_Wip"), QStringLiteral("MSG05"));
    const QString msg07 = dm->GetMsg(QStringLiteral("frmInv_in_Wip"), QStringLiteral("MSG07"));
    op.clear();
    // Nothing has been prepared, so there is no document a new line could belong to.
    EXPECT_FALSE(receipt->AddRestLine());
    EXPECT_EQ(op.lastText(), msg05);
    ASSERT_EQ(receipt->Prepare(1), WipReceipt::Prepared::Done);
    op.clear();
    EXPECT_FALSE(receipt->AddRestLine()) << "the prepared line is not posted yet";
    EXPECT_EQ(op.lastText(), msg07);
    EXPECT_EQ(receipt->Lines().rowCount(), 1);
    // Removing the line leaves the prepared document in place, and that is the one state in which
    // a rest line may be added.
    receipt->Lines().deleteRow(0);
    ASSERT_TRUE(receipt->AddRestLine());
    ASSERT_EQ(receipt->Lines().rowCount(), 1);
    // The new line proposes the open rest, 10 - 4 = 6, while SOURCE_LINE_QTY keeps the full plan
    // of 10.
    EXPECT_DOUBLE_EQ(CellNum(receipt->Lines(), 0, "Trans_QUANTITY"), 6);
    EXPECT_DOUBLE_EQ(CellNum(receipt->Lines(), 0, "QTY_NEEDED"), 6);
    EXPECT_DOUBLE_EQ(CellNum(receipt->Lines(), 0, "SOURCE_LINE_QTY"), 10);
    EXPECT_EQ(CellText(receipt->Lines(), 0, "ITEM_CODE"), QStringLiteral("P1"));
    EXPECT_EQ(receipt->Lines().value(0, QStringLiteral("SOURCE_LINE_ID")).toInt(), 1);
    // The line has to carry the id of the prepared document, since the deleted line it could have
    // copied this from is gone.
    EXPECT_EQ(receipt->Lines().value(0, QStringLiteral("doc_ID")).toInt(), receipt->DocId());
}

} // namespace

