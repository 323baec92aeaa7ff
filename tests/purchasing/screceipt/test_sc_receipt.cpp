// Subcontract receipts on both databases: the can-receive quantity of the list, generation
// with its quantities and refusals, posting to stock or to inspection with the line, supply
// and material bookings, the back-flush inside the posting, the order's completion, ending a
// line, cancelling and the clean-up when the window closes.
#include "ScReceiptFixture.h"

using namespace tarn;
using namespace tarn::purchasing;
using Gen = ScReceipt::Generated;
using Sub = ScReceipt::Submitted;

namespace {

// Each test adds lines and material rows to order 60, drives ScReceipt and reads the tables back.
// A material row covers (issued - used) / needed * ordered, and the smallest row decides, so the
// expected quantities follow from the arguments of scLine and material.
class ScReceipts : public test::ScReceiptTest {
protected:
    void SetUp() override
    {
        ScReceiptTest::SetUp();
        // A skip in the base SetUp only ends that function, so it is asked for again here;
        // otherwise a skipped test would still write its rows.
        if (IsSkipped())
            return;
        part(10, QStringLiteral("P10"), QStringLiteral("SC"));
        part(11, QStringLiteral("Q11"), QStringLiteral("SC"), 0, QStringLiteral("Y")); // inspected on receipt
        part(20, QStringLiteral("C20"), QStringLiteral("PO"), 1);
        part(21, QStringLiteral("C21"), QStringLiteral("PO"), 2);
        scOrder(60);
    }
    bool locked(int headerId)
    {
        // A filled InvDocTime marks the order as taken by a receipt. Generate leaves it filled;
        // posting, cancelling and refusals leave it null.
        return !c().scalar(QStringLiteral("SELECT InvDocTime FROM SC_HEADERS_ALL WHERE id = ?"), {headerId}).isNull();
    }
    // Counts headers in whatever state, so zero also rules out a half-made receipt.
    int receipts() { return int(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'SC'"))); }
    // The text may stand anywhere in the log comment. A % or _ inside it would act as a wildcard.
    int logged(const QString& text)
    {
        return int(value(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                         {QString(QStringLiteral("%") + text + QStringLiteral("%"))}));
    }
    // '6' is an order still open, '8' one that is done, '11' one that is done while material is
    // still at the subcontractor.
    QString status(int headerId) { return scText("STATUS_CODE", QStringLiteral("SC_HEADERS_ALL"), headerId); }
    // '4' is an ended line; '3' and 'NEW' can still be received.
    QString lineState(int lineId) { return scText("CUR_STATE", QStringLiteral("SC_LINE_ALL"), lineId); }
};

TEST_F(ScReceipts, CanReceiveIsTheLeastMaterialCoverRoundedHalfToEven)
{
    struct Case {
        int p711060;
        double expected;
    };
    // Line 61: 1 ordered, 4 needed, 10 issued: 2.5. Line 62: 1 ordered, 3 needed, 1 issued: 1/3.
    scLine(61, 60, 10, 1);
    material(1, 61, 20, 4, 10);
    scLine(62, 60, 10, 1);
    material(2, 62, 20, 3, 1);
    // The first number is the decimal places from 711060. With 0 places 2.5 becomes 2, because a
    // tie goes to the even digit; rounding half up would give 3.
    const Case half[] = {{0, 2}, {1, 2.5}, {7, 2.5}, {-1, 2.5}};
    const Case third[] = {{0, 0}, {2, 0.33}, {7, 0.333}, {-1, 0.333}, {6, 0.333333}};
    ScReceipt r(*dm);
    for (const Case& k : half) {
        // The parameter changes under a living object, so CanReceive has to read it at each call
        // and not keep it from construction.
        dm->GlobalParams().SetSys711060(k.p711060);
        EXPECT_DOUBLE_EQ(r.CanReceive(61), k.expected) << k.p711060;
    }
    for (const Case& k : third) {
        dm->GlobalParams().SetSys711060(k.p711060);
        EXPECT_DOUBLE_EQ(r.CanReceive(62), k.expected) << k.p711060;
    }
    dm->GlobalParams().SetSys711060(3);
    // The least row limits; a row without need does not; a fully used row stops the line;
    // a line without material rows gets nothing.
    scLine(63, 60, 10, 10);
    // This row covers 8 / 10 * 10 = 8 and the next one more. The third needs 0 and has to be left
    // out, as dividing by its need has no meaning.
    material(3, 63, 20, 10, 8);
    material(4, 63, 21, 20, 30, 10);
    material(5, 63, 22, 0, 0);
    scLine(64, 60, 10, 10);
    // This row alone would allow 10, but all 5 issued in the next are used, so one exhausted
    // component brings the line to 0.
    material(6, 64, 20, 10, 10);
    material(7, 64, 21, 20, 5, 5);
    scLine(65, 60, 10, 10);
    EXPECT_DOUBLE_EQ(r.CanReceive(63), 8);
    EXPECT_EQ(r.CanReceive(64), 0.0);
    EXPECT_EQ(r.CanReceive(65), 0.0);
}

TEST_F(ScReceipts, TheListShowsOpenLinesWithTheirRawCover)
{
    scLine(61, 60, 10, 10);
    material(1, 61, 20, 10, 8);
    scLine(62, 60, 10, 10, 10, 10, 0, QStringLiteral("4"));
    scOrder(66, QStringLiteral("8"));
    scLine(67, 66, 10, 10);
    db::Query q = c().query(ScReceipt::ListSql(false, {}));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1:%2").arg(q.value(QStringLiteral("id")).toInt()).arg(q.value(QStringLiteral("CanInRaw")).toDouble());
    EXPECT_EQ(rows, QStringList{"61:8"});
    q = c().query(ScReceipt::ListSql(true, {}));
    rows.clear();
    while (q.next())
        rows << QString::number(q.value(QStringLiteral("id")).toInt());
    EXPECT_EQ(rows, (QStringList{"61", "62", "67"}));
}

TEST_F(ScReceipts, GenerationTakesWhatTheMaterialCoversAndTheRestDue)
{
    struct Case {
        double issued, needed, trans;
    };
    // 100 ordered, 40 received (rest 60), 100 needed per 100, 40 used.
    const Case cases[] = {{115, 75, 75}, {90, 60, 50}};
    // First case: (115 - 40) / 100 * 100 = 75 is more than the rest of 60, so 75 is both needed
    // and proposed. Second case: 90 - 40 = 50 is less, so 60 stays needed and 50 is proposed.
    int line = 61;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.issued);
        scLine(line, 60, 10, 100, 40, 40);
        material(line, line, 20, 100, k.issued, 40);
        ScReceipt r(*dm);
        ASSERT_EQ(r.Generate(line), Gen::Done) << op.lastText().toStdString();
        EXPECT_EQ(r.Lines().rowCount(), 1);
        EXPECT_EQ(r.Lines().value(0, QStringLiteral("QTY_NEEDED")).toDouble(), k.needed);
        EXPECT_EQ(r.Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), k.trans);
        EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
                        {r.DocId()}),
                  0)
            << "a lot only once posted";
        EXPECT_NEAR(r.Lines().value(0, QStringLiteral("Price_of_Unit")).toDouble(), 11.3, 1e-9);
        EXPECT_EQ(r.Lines().value(0, QStringLiteral("SOURCE_LINE_QTY")).toDouble(), 100);
        EXPECT_EQ(r.Lines().value(0, QStringLiteral("MRP_PLAN_CODE")).toString(), "I_SC60");
        EXPECT_TRUE(r.Header().value(0, QStringLiteral("INV_DOC_CODE")).toString().startsWith(QStringLiteral("SIN")));
        EXPECT_EQ(r.Header().value(0, QStringLiteral("OPERATE_DOC_NAME")).toString(), msg("frmInv_In_SC", "MSG06"));
        EXPECT_EQ(r.Header().value(0, QStringLiteral("CUR_STATE")).toString(), "NEW");
        EXPECT_EQ(op.lastText(), msg("frmInv_In_SC", "MSG07"));
        EXPECT_TRUE(locked(60));
        // The next case uses another line of the same order and would be refused as already taken
        // if the lock stayed.
        dm->UnlockSourceDoc(QStringLiteral("SC"), 60);
        ++line;
    }
}

// One object goes through all the refusals. Each obstacle is switched off before the next is set
// up, so the message shows which check answered, and the last three checks cover every attempt
// together.
TEST_F(ScReceipts, GenerationRefusalsWriteNothing)
{
    scLine(61, 60, 10, 100);
    material(1, 61, 20, 100, 100, 100); // fully used
    scLine(62, 60, 10, 100);
    material(2, 62, 20, 100, 50);
    scOrder(70, QStringLiteral("8")); // handled by someone else
    scLine(71, 70, 10, 100);
    material(3, 71, 20, 100, 50);

    ScReceipt r(*dm);
    EXPECT_EQ(r.Generate(61), Gen::Refused);
    // The text says nothing can be received, perhaps for want of issued material. Here 100 were
    // issued, but all 100 are used.
    EXPECT_EQ(op.lastText(), "当前可入库数量为零，可能还没有领料，暂时不能入库！");
    EXPECT_EQ(r.Generate(71), Gen::Refused);
    EXPECT_EQ(op.lastText(), "已经有其他人处理了此外协订单，请选择其他外协单");
    // Zero stands for no line chosen.
    EXPECT_EQ(r.Generate(0), Gen::Refused);
    EXPECT_EQ(op.lastText(), msg("frmInv_In_SC", "MSG01"));

    // Another clerk holds the order.
    ASSERT_TRUE(dm->LockSourceDoc(QStringLiteral("SC"), 60));
    EXPECT_EQ(r.Generate(62), Gen::Refused);
    EXPECT_EQ(op.lastText(), "已经生成了相关的入库单据，可能还没有提交，若生成后异常退出，1小时后才可再次操作此外协单！");
    dm->UnlockSourceDoc(QStringLiteral("SC"), 60);

    // Earlier goods still in inspection under 711030.
    c().exec(QStringLiteral("UPDATE SC_LINE_ALL SET QTY_RECEIVED = 5 WHERE id = 62"));
    // This row stays for the rest of the test; only the parameter is switched back.
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, MAIN_LINE_ID, INV_ITEM_ID, CHECK_TYPE, check_state) "
                            "VALUES (1, 62, 10, 'SC', 'NEW')"));
    dm->GlobalParams().SetSys711030On(true);
    EXPECT_EQ(r.Generate(62), Gen::Refused);
    EXPECT_EQ(op.lastText(), "此物料可能正在检验，暂时不能入库");
    dm->GlobalParams().SetSys711030On(false);

    // 712035: less issued than needed, answered No.
    dm->GlobalParams().SetSys712035(true);
    op.answerConfirm(false);
    EXPECT_EQ(r.Generate(62), Gen::Refused);
    EXPECT_EQ(op.lastText(), msg("frmInv_In_SC", "MSG21"));
    dm->GlobalParams().SetSys712035(false);

    // Without the numbering rule: said, and no receipt is stored under "error".
    c().exec(QStringLiteral("DELETE FROM tblcode_publish WHERE id = 57"));
    EXPECT_EQ(r.Generate(62), Gen::Refused);
    EXPECT_EQ(op.lastText(), msg("dmUpdata", "err012"));

    EXPECT_EQ(receipts(), 0);
    // An attempt that got as far as the lock must have given it back, or the order would stay
    // blocked with no receipt to finish.
    EXPECT_FALSE(locked(60));
    EXPECT_FALSE(r.HasDocument());
}

TEST_F(ScReceipts, AnEndedLineIsLoggedAndReceivedWhenListedWithFinishedLines)
{
    scLine(61, 60, 10, 100, 50, 50, 0, QStringLiteral("4"));
    // 80 issued less 50 used leaves 30, the quantity proposed below although the line is ended.
    material(1, 61, 20, 100, 80, 50);
    ScReceipt r(*dm);
    EXPECT_EQ(r.Generate(61, false), Gen::Refused); // not listed without finished lines
    ASSERT_EQ(r.Generate(61, true), Gen::Done);
    // Exactly one entry, so the refused attempt before it must not have logged anything.
    EXPECT_EQ(logged(QStringLiteral("入库已结束项目：P10,而MRP可能已经补充了需要的数量，导致物料偏多！")), 1);
    EXPECT_EQ(r.Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 30);
}

TEST_F(ScReceipts, AStoredUnfinishedReceiptIsShownInsteadOfANewOne)
{
    scLine(61, 60, 10, 100);
    material(1, 61, 20, 100, 50);
    {
        // Only the object ends with this scope; its receipt stays stored, as when a clerk leaves
        // without submitting.
        ScReceipt first(*dm);
        ASSERT_EQ(first.Generate(61), Gen::Done);
    }
    // Without this the second object would stop at the lock and never find the stored receipt.
    dm->UnlockSourceDoc(QStringLiteral("SC"), 60);
    ScReceipt r(*dm);
    // Refused means here that no new receipt was made; the stored one is loaded all the same, as
    // HasDocument shows.
    EXPECT_EQ(r.Generate(61), Gen::Refused);
    EXPECT_EQ(op.lastText(), msg("frmInv_In_SC", "MSG03"));
    EXPECT_TRUE(r.HasDocument());
    EXPECT_EQ(receipts(), 1);
    // Now the object itself holds a document, which is a different refusal from finding one in the
    // database.
    EXPECT_EQ(r.Generate(61), Gen::Refused);
    EXPECT_EQ(op.lastText(), msg("frmInv_In_SC", "MSG02"));
}

TEST_F(ScReceipts, PostingToStockBooksLineSupplyAndMaterialAndTheAcceptedRuleClosesIt)
{
    // 100 ordered, 40 received earlier: 60 now brings it exactly to the order.
    scLine(61, 60, 10, 100, 40, 40);
    // Both rows allow exactly 60: (100 - 40) / 100 * 100 here and (200 - 80) / 200 * 100 in the
    // next.
    material(1, 61, 20, 100, 100, 40);
    material(2, 61, 21, 200, 200, 80);
    scLine(62, 60, 10, 10); // another line keeps the order open
    ScReceipt r(*dm);
    // The fixture's generate uses location L1 unless another is passed, so the stock is looked for
    // there.
    generate(r, 61);
    ASSERT_EQ(r.Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 60);
    // Submit asks before it posts, so the answer has to be queued first.
    op.answerConfirm(true);
    ASSERT_EQ(r.Submit(), Sub::Done) << op.texts().join(u'|').toStdString();
    EXPECT_FALSE(r.HasDocument());
    EXPECT_EQ(scValue("QTY_RECEIVED", 61), 100);
    EXPECT_EQ(scValue("QTY_ACCEPT", 61), 100);
    EXPECT_EQ(lineState(61), "4"); // by the accepted quantity, not the received one
    EXPECT_EQ(value(QStringLiteral("SELECT QTY_RECEIVED FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID = 61")), 100);
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 60);
    // Use grows with the goods received: 40 + 60 = 100 here and 80 + 120 = 200 for the second row.
    EXPECT_EQ(issuedUsed(1), "100/100");
    EXPECT_EQ(issuedUsed(2), "200/200");
    EXPECT_EQ(cells(QStringLiteral("SELECT CUR_STATE, EditDept FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'SC'")),
              QStringList{"3/CNF"});
    // The lot quantity, 0 since generation, becomes 60 only with the posting.
    EXPECT_EQ(cells(QStringLiteral("SELECT Has_Change_Other, QTY_ACCEPT, Qty_LotCanUse, QTY_FIN_AFFIRM FROM "
                                   "inv_material_transactions_Detail WHERE SOURCE_LINE_ID = 61")),
              QStringList{"Y/60/60/60"});
    EXPECT_EQ(deptWorkNum(QStringLiteral("POINVINSC"), QStringLiteral("CNF")), 1);
    EXPECT_EQ(logged(msg("frmInv_In_SC", "MSG08") + QStringLiteral("SC60")), 1);
    EXPECT_FALSE(locked(60));
    EXPECT_EQ(status(60), "6");
}

TEST_F(ScReceipts, AnInspectedItemWaitsPendingWithARequestAndTheLineStaysOpen)
{
    scLine(61, 60, 11, 100, 40, 40, 900);
    material(1, 61, 20, 100, 100, 40);
    ScReceipt r(*dm);
    generate(r, 61);
    op.answerConfirm(true);
    ASSERT_EQ(r.Submit(), Sub::Done) << op.texts().join(u'|').toStdString();
    EXPECT_EQ(scValue("QTY_RECEIVED", 61), 100);
    // Received rises to 100 at once, while accepted and the supply stay at 40 until the goods
    // pass; counting them earlier would promise stock that may be rejected.
    EXPECT_EQ(scValue("QTY_ACCEPT", 61), 40);
    EXPECT_EQ(lineState(61), "3"); // exactly the ordered quantity received: left open
    EXPECT_EQ(value(QStringLiteral("SELECT QTY_RECEIVED FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID = 61")), 40);
    // The 60 are noted in Source_Input_num only; current_Number stays 0.
    EXPECT_EQ(cells(QStringLiteral("SELECT current_Number, Source_Input_num FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")),
              QStringList{"0/60"});
    EXPECT_EQ(cells(QStringLiteral("SELECT CHECK_TYPE, MAIN_LINE_ID, NUM_SEND, NeedQty, SOLINEID, DOC_CODE_MAIN, "
                                   "SUBSTR(DOC_CODE_CHECK, 1, 3), check_state FROM Qlt_Check_inWH")),
              QStringList{"SC/61/60/100/900/SC60/SQC/NEW"});
    EXPECT_EQ(cells(QStringLiteral("SELECT m.CUR_STATE, d.Line_STATE, d.Qty_LotCanUse FROM inv_material_transactions_main m "
                                   "JOIN inv_material_transactions_Detail d ON d.doc_ID = m.ID")),
              QStringList{"2/2/0"})
        << "goods in inspection are no lot to take from";
    EXPECT_EQ(workNum(QStringLiteral("INWHCHECK")), 1);

    // An item the vendor's price row sends to inspection.
    scLine(63, 60, 10, 10);
    material(3, 63, 20, 10, 10);
    price(700, 5, 10, QStringLiteral("P10"));
    // Item 10 carries no inspection mark of its own, so the vendor's row alone has to cause the
    // request.
    c().exec(QStringLiteral("UPDATE VENDOR_items SET WareHouse_In_Check = 'Y' WHERE ID = 700"));
    ScReceipt byVendor(*dm);
    generate(byVendor, 63, QStringLiteral("L3"));
    op.answerConfirm(true);
    ASSERT_EQ(byVendor.Submit(), Sub::Done);
    EXPECT_EQ(scValue("QTY_ACCEPT", 63), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH WHERE MAIN_LINE_ID = 63")), 1);

    // With the quality class in use nothing is inspected.
    scLine(62, 60, 11, 10);
    material(2, 62, 20, 10, 10);
    // The same item 11 that waited above is now accepted at once, and the count of requests stays
    // at the two made before.
    dm->GlobalParams().SetSys613052(true);
    ScReceipt again(*dm);
    generate(again, 62, QStringLiteral("L2"));
    op.answerConfirm(true);
    ASSERT_EQ(again.Submit(), Sub::Done);
    EXPECT_EQ(scValue("QTY_ACCEPT", 62), 10);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH")), 2);
}

TEST_F(ScReceipts, ReceivingBeyondTheOrderClosesTheLineAndMaterialUseStopsAtTheIssue)
{
    scLine(61, 60, 10, 100);
    material(1, 61, 20, 100, 50);
    ScReceipt r(*dm);
    generate(r, 61);
    // 120 lies above both the 50 covered by material and the 100 ordered, so one receipt tests the
    // cap and then the overshoot.
    r.Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), 120.0);
    // With 711080 the kit quantity caps the receipt.
    dm->GlobalParams().SetSys711080(true);
    op.answerConfirm(true);
    EXPECT_EQ(r.Submit(), Sub::Failed);
    EXPECT_EQ(op.lastText(), msg("frmInv_In_SC", "MSG18") + QStringLiteral("50") + msg("frmInv_In_SC", "MSG19"));
    EXPECT_EQ(scValue("QTY_RECEIVED", 61), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 0);
    // The failed posting keeps the receipt, so the same object can be submitted again once the cap
    // is off.
    EXPECT_TRUE(r.HasDocument());

    dm->GlobalParams().SetSys711080(false);
    op.answerConfirm(true);
    ASSERT_EQ(r.Submit(), Sub::Done);
    EXPECT_EQ(lineState(61), "4");
    // 120 received would use 120 of the material, but only 50 were issued; use stops there so that
    // it never exceeds the issue.
    EXPECT_EQ(issuedUsed(1), "50/50");
    EXPECT_EQ(status(60), "8"); // all received, nothing left at the subcontractor
}

TEST_F(ScReceipts, AnOrderDoneWithMaterialLeftWaitsForItsReturn)
{
    scLine(61, 60, 10, 10);
    material(1, 61, 20, 10, 12);
    ScReceipt r(*dm);
    generate(r, 61);
    ASSERT_EQ(r.Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 12);
    // The material would cover 12. Receiving the 10 ordered uses 10 and leaves 2 behind, which is
    // why the order ends at '11' and not at '8'.
    r.Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), 10.0);
    op.answerConfirm(true);
    ASSERT_EQ(r.Submit(), Sub::Done);
    EXPECT_EQ(status(60), "11");
    EXPECT_EQ(workNum(QStringLiteral("POSTOPSC")), 1);
    // Closing again does nothing.
    EXPECT_FALSE(r.CloseScIfDone(60));
    // A repeated close must not announce the same work a second time.
    EXPECT_EQ(workNum(QStringLiteral("POSTOPSC")), 1);
}

TEST_F(ScReceipts, NoAndARefusedLocationChangeNothingIncludingTheBackFlush)
{
    dm->GlobalParams().SetSys7121(true);
    // 10 issued, 10 needed per unit... the receipt of 10 needs 20 of C21: 10 short, in stock.
    scLine(61, 60, 10, 10, 0, 0, 900);
    material(1, 61, 20, 10, 10);
    material(2, 61, 21, 10, 10);
    // The back-flush draws on this lot: of the 20 C21 needed, 10 are issued and 10 have to come
    // from these 30.
    lot(300, 21, QStringLiteral("L3"), 30, 30, QDateTime(QDate(2024, 1, 1), QTime()));
    ScReceipt r(*dm);
    generate(r, 61);
    op.answerConfirm(false);
    EXPECT_EQ(r.Submit(), Sub::Refused);
    // No is answered before anything is booked, so neither the use nor the lot has moved.
    EXPECT_EQ(issuedUsed(2), "10/0");
    EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = 300")), 30);

    // The location cannot take the goods: everything, the back-flush included, is undone.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET WAREHOUSE_AREA_LOCATION_CODE = 'NOWHERE' "
                            "WHERE doc_ID = ?"),
             {r.DocId()});
    // The loaded row gets the same unusable location as the stored one, so the two agree when
    // Submit runs.
    r.Lines().setValue(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("NOWHERE"));
    op.answerConfirm(true);
    EXPECT_EQ(r.Submit(), Sub::Failed);
    EXPECT_EQ(issuedUsed(2), "10/0");
    // Back at 30: had the back-flush been committed on its own, the lot would stand at 20 without
    // a receipt to explain it.
    EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = 300")), 30);
    EXPECT_EQ(scValue("QTY_RECEIVED", 61), 0);
    // Still NEW, so the receipt can be given a proper location and posted.
    EXPECT_EQ(scText("CUR_STATE", QStringLiteral("inv_material_transactions_main"), r.DocId()), "NEW");

    // Posted: 10 taken from the lot in the same transaction; the material fully used.
    ASSERT_TRUE(r.SetLocation(0, QStringLiteral("L1")));
    // Drops the messages of the failure, so that the text printed with the next assertion belongs
    // to the last submission.
    op.clear();
    op.answerConfirm(true);
    ASSERT_EQ(r.Submit(), Sub::Done) << op.texts().join(u'|').toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = 300")), 20);
    EXPECT_EQ(issuedUsed(1), "10/10");
    // What comes from stock is booked as issued too: issued goes from 10 to 20 along with the use.
    EXPECT_EQ(issuedUsed(2), "20/20");
    EXPECT_EQ(status(60), "8");
}

// The receipt's back-flush takes what the issued material does not cover from stock: the
// allocation falls by what the line's row still held of it, never below what rows hold (an
// ended line, '3', and a line issued in full hold nothing).
TEST_F(ScReceipts, TheBackFlushLowersTheAllocationOnlyByWhatTheRowStillHeld)
{
    struct Case {
        const char* name;
        const char* lineState;
        double issued, received, start;
    };
    // First case: 10 needed, 6 issued, so 4 come from stock, but the ended issue holds nothing and
    // 0 must not become -4. Second case: 2 come from stock in the same way. Third case: the row
    // still holds 10 - 6 = 4, and taking 4 brings the allocation from 4 to 0.
    const Case cases[] = {
        {"issue ended at 6 of 10 (出库完成)", "3", 6, 10, 0},
        {"issued in full, received beyond", "3", 10, 12, 0},
        {"still open, 4 held", "NEW", 6, 10, 4},
    };
    dm->GlobalParams().SetSys7121(true);
    // With the cap on, receiving 10 against 6 issued would fail before the back-flush could be
    // judged.
    dm->GlobalParams().SetSys711080(false);
    dm->GlobalParams().SetSys711001(true); // each receipt onto L1, which the one before filled
    // The cases take 4 + 2 + 4 = 10 of these 100, so stock never limits them.
    lot(300, 20, QStringLiteral("L3"), 100, 100, QDateTime(QDate(2024, 1, 1), QTime()));
    int line = 60;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ++line;
        DeclareAllocationBaseline([&] {
            // Removes the material of the case before, so that the allocation of item 20 belongs
            // to one row only.
            c().exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL"));
            // Each case gets its own order, because a posting can close the order and a closed one
            // refuses the next receipt.
            scOrder(100 + line);
            scLine(line, 100 + line, 10, 10, 0, 0, 900, QString::fromLatin1(k.lineState));
            material(line, line, 20, 10, k.issued);
            c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = ? WHERE ID = 20"), {k.start});
        });
        ScReceipt r(*dm);
        generate(r, line);
        r.Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), k.received);
        op.answerConfirm(true);
        ASSERT_EQ(r.Submit(), Sub::Done) << op.texts().join(u'|').toStdString();
        EXPECT_EQ(issuedUsed(line), QStringLiteral("%1/%2").arg(k.received).arg(k.received));
        EXPECT_EQ(value(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 20")), 0);
    }
}

TEST_F(ScReceipts, CancelNeedsTheDeliveryNoteThenDropsTheDocumentAndTheLock)
{
    scLine(61, 60, 10, 100);
    material(1, 61, 20, 100, 50);
    ScReceipt r(*dm);
    ASSERT_EQ(r.Generate(61), Gen::Done);
    // PlanPrtCode_cst, the delivery note, is still empty; the refusal has to leave both document
    // and lock as they were.
    EXPECT_EQ(r.Cancel(), Sub::Refused);
    EXPECT_EQ(op.lastText(), msg("frmInv_In_SC", "MSG17"));
    EXPECT_TRUE(r.HasDocument());
    EXPECT_TRUE(locked(60));
    r.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-9"));
    EXPECT_EQ(r.Cancel(), Sub::Dropped);
    EXPECT_FALSE(r.HasDocument());
    EXPECT_FALSE(locked(60));
    EXPECT_EQ(receipts(), 0);
    EXPECT_EQ(scValue("QTY_RECEIVED", 61), 0);
}

TEST_F(ScReceipts, EndingALineClosesItsSupplyAndMaterialAndMayCloseTheOrder)
{
    scLine(61, 60, 10, 100, 30, 30);
    material(1, 61, 20, 100, 30, 30);
    ScReceipt r(*dm);
    op.answerConfirm(false);
    EXPECT_FALSE(r.EndLine(61));
    EXPECT_EQ(lineState(61), "3");

    // A receipt waiting for the line refuses.
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 50 WHERE id = 1"));
    {
        // With 50 issued and 30 used, 20 can be received; at the original 30 Generate would
        // refuse. The receipt stays stored after the object is gone.
        ScReceipt g(*dm);
        ASSERT_EQ(g.Generate(61), Gen::Done);
    }
    dm->UnlockSourceDoc(QStringLiteral("SC"), 60);
    EXPECT_FALSE(r.EndLine(61));
    EXPECT_EQ(op.lastText(), msg("frmInv_In_SC", "MSG14"));
    // The waiting receipt goes because its order is no longer locked.
    ScReceipt::PurgeOnClose(*dm);
    ASSERT_EQ(receipts(), 0);
    // Back to 30 issued and 30 used; with 20 left over the order would end at '11' and not at '8'.
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 30 WHERE id = 1"));

    op.answerConfirm(true);
    EXPECT_TRUE(r.EndLine(61));
    EXPECT_EQ(lineState(61), "4");
    // The supply is cut from the 100 ordered to the 30 received, so the missing 70 are no longer
    // expected.
    EXPECT_EQ(value(QStringLiteral("SELECT QUANTITY FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID = 61")), 30);
    EXPECT_EQ(scText("CLOSEFLAG", QStringLiteral("WIP_SubItems_ALL"), 1), "Y");
    EXPECT_EQ(status(60), "8");
    EXPECT_EQ(logged(QStringLiteral("在外协入库时结束了:SC60的 P10 70 的入库")), 1);
}

TEST_F(ScReceipts, ClosingTheWindowPurgesAbandonedReceiptsAndLeavesOrdersWaitingInInspectionOpen)
{
    scLine(61, 60, 10, 100);
    material(1, 61, 20, 100, 50);
    scOrder(70);
    scLine(71, 70, 10, 100);
    material(2, 71, 20, 100, 50);
    ScReceipt a(*dm), b(*dm);
    ASSERT_EQ(a.Generate(61), Gen::Done);
    ASSERT_EQ(b.Generate(71), Gen::Done);
    dm->UnlockSourceDoc(QStringLiteral("SC"), 60); // a's clerk left without submitting
    // Row 999 names no source order and has no lines. It has to go as well, although its state is
    // '3'.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                            "VALUES (999, 'I', 'SC', '3')"));
    // Order 80: fully received, the goods in inspection: it closes with the pass, not before.
    scOrder(80);
    // 10 received and 0 accepted: judged by the received quantity, the order would wrongly close
    // here.
    scLine(81, 80, 11, 10, 10, 0);
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, MAIN_LINE_ID, INV_ITEM_ID, CHECK_TYPE, check_state) "
                            "VALUES (1, 81, 11, 'SC', 'NEW')"));
    ScReceipt::PurgeOnClose(*dm);
    // Order 70 is still locked, which marks its receipt as being worked on; purging it would take
    // the document away from under its clerk.
    EXPECT_EQ(cells(QStringLiteral("SELECT m.SOURCE_HEADER_ID FROM inv_material_transactions_main m WHERE OPERATE_TYPE = 'SC'")),
              QStringList{"70"});
    EXPECT_EQ(status(80), "6");
    // Dropping the receipt must not pass for completion: nothing was received on order 60.
    EXPECT_EQ(status(60), "6");
}

} // namespace
