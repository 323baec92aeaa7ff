// The disposition of a return on both databases: the split rule, the checks before anything is
// written, the documents, rework orders and order lines a disposition writes, and that nothing
// of it stays when it fails (an unknown scrap code, another operator first, the APS lock).
#include "DisposalFixture.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

using namespace tarn;
using sales::ReturnLineSplit;
using sales::SplitFault;

namespace {

class DisposalData : public test::DisposalTest {
protected:
    // Turns the approved returns' keys into ints, in the order the data object lists them, so that
    // a test can compare them with a plain list.
    QList<int> keys()
    {
        QList<int> out;
        for (const QVariant& key : data->documentKeys())
            out << key.toInt();
        return out;
    }
};

// Needs no database, as CheckSplit works on the five numbers alone: received, restocked, degraded,
// rework, scrap. 4 + 3 + 2 + 0.9998 is 0.0002 short of 10 and fails, while 1.00005 as the last
// part is only 0.00005 over and passes. The sign is judged before the sum: 5 = 6 - 1 adds up and
// is still Negative, and -5 against 5 is Negative rather than Mismatch.
TEST_F(DisposalData, TheSplitIsThePlainSumWithinATenThousandthAndNothingNegative)
{
    const struct {
        ReturnLineSplit split;
        SplitFault fault;
    } cases[] = {
        {{10, 4, 3, 2, 1}, SplitFault::None},
        {{10, 4, 3, 2, 0.9998}, SplitFault::Mismatch},
        {{10, 4, 3, 2, 1.00005}, SplitFault::None},
        {{10, 4, 3, 2, 1.0002}, SplitFault::Mismatch},
        {{0, 0, 0, 0, 0}, SplitFault::None},
        {{-5, -5, 0, 0, 0}, SplitFault::Negative}, // absolute values would have let it pass
        {{-5, 5, 0, 0, 0}, SplitFault::Negative},
        {{5, 6, -1, 0, 0}, SplitFault::Negative},
    };
    for (const auto& k : cases)
        EXPECT_EQ(sales::CheckSplit(k.split), k.fault) << k.split.received << " " << k.split.scrap;
}

TEST_F(DisposalData, NothingIsWrittenWhileAnInstructionIsBlankOrASplitIsWrong)
{
    TARN_REQUIRE_DB();
    // The restock instruction may stay blank.
    c().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET COMMENT_TO_INV = NULL WHERE id = 100"));
    // An empty string from CheckDisposal means that nothing stands in the way.
    data->load(100);
    EXPECT_EQ(data->CheckDisposal(), QString());
    // Two spaces must count as blank. Each column is filled again before the next is emptied, so
    // each refusal comes from one column alone.
    for (const char* column : {"COMMENT_TO_DEGREE", "COMMENT_TO_WKSP", "COMMENT_TO_SCRAP"}) {
        c().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET %1 = '  ' WHERE id = 100").arg(QLatin1String(column)));
        EXPECT_EQ(dispose().message, dmsg("MSG02")) << column;
        c().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET %1 = 'x' WHERE id = 100").arg(QLatin1String(column)));
    }
    // The message about a wrong split starts with the item code, which tells the operator which
    // line to correct. Here the parts come to 9.9998 of 10.
    setSplit(1001, {10, 4, 3, 2, 0.9998});
    EXPECT_EQ(dispose().message, QStringLiteral("P1") + dmsg("MSG03"));
    setSplit(1001, {-5, 5, 0, 0, 0});
    EXPECT_EQ(dispose().message, QStringLiteral("P1") + dmsg("MSG18"));
    // With no return loaded, Dispose refuses by message too.
    data->clear();
    EXPECT_EQ(data->Dispose().message, dmsg("MSG01"));
    // Checked once at the end for all the refusals above: a single one that had written something
    // would show here.
    EXPECT_EQ(returnState(), QStringLiteral("4"));
    EXPECT_TRUE(documents().isEmpty());
}

TEST_F(DisposalData, AFullRestockMakesTheNegativeReceiptAndTheStockInOnly)
{
    TARN_REQUIRE_DB();
    // These two counts are taken first because the checks below look for a rise of exactly one,
    // whatever the menu held before.
    const int receiptsBefore = menuCount(QStringLiteral("OMRINVINDA"));
    const int stockInsBefore = menuCount(QStringLiteral("SOITEMQT"));
    const sales::DisposalOutcome out = dispose();
    ASSERT_TRUE(out.done) << out.message.toStdString();
    EXPECT_TRUE(out.restocked);
    EXPECT_FALSE(out.degraded || out.scrapped || out.reworkOrders > 0);
    // Each entry reads type, state, number of lines. The negative receipt is already in state 4,
    // while the stock-in is in state 3.
    EXPECT_EQ(documents(), (QStringList{QStringLiteral("SORINV/3/1"), QStringLiteral("SORPASSINV/4/1")}));
    EXPECT_EQ(returnState(), QStringLiteral("6"));

    // The receipt: negative quantities, every price of the order line, headed with the return.
    EXPECT_EQ(rows(QStringLiteral("SELECT d.Trans_QUANTITY, d.QTY_INV_AFFIRM, d.QTY_DEPT_AFFIRM, d.QTY_FIN_AFFIRM, "
                                  "d.SOURCE_LINE_QTY, d.QTY_NEEDED, d.Price_Of_Unit_FIN, d.Price_Of_Unit_DEPT_Notax, "
                                  "d.SOURCE_LINE_ID, d.MAP_NO, d.UNIT_OF_ISSUE, m.OPERATE_DOC_CODE, m.VENDOR_CODE, "
                                  "m.SOURCE_HEADER_ID, m.OPERATE_DOC_NAME FROM inv_material_transactions_Detail d "
                                  "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID WHERE m.optype = 'SORPASSINV'")),
              QStringList{QStringLiteral("-10/-10/-10/-10/10/10/11.3/10/11/MAP-P1/PCS/SR100/C01/1/") + dmsg("MSG05")});
    // The stock-in waits for the warehouse with its quantity still to be placed: no lot before.
    EXPECT_EQ(rows(QStringLiteral("SELECT d.Trans_QUANTITY, d.Qty_LotCanUse, d.QTY_NEEDED, d.Has_Change_Other "
                                  "FROM inv_material_transactions_Detail d "
                                  "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID WHERE m.optype = 'SORINV'")),
              QStringList{QStringLiteral("10/0/10/N")});
    // Each document numbered by its own kind.
    EXPECT_EQ(rows(QStringLiteral("SELECT optype FROM inv_material_transactions_main WHERE "
                                  "(optype = 'SORINV' AND INV_DOC_CODE LIKE 'RTI%') OR "
                                  "(optype = 'SORPASSINV' AND INV_DOC_CODE LIKE 'RTC%') ORDER BY optype")),
              (QStringList{QStringLiteral("SORINV"), QStringLiteral("SORPASSINV")}));
    // The order line takes back the received quantity, here the full 10.
    EXPECT_EQ(orderLineValue("BACK_QUANTITY").toDouble(), 10);
    EXPECT_EQ(menuCount(QStringLiteral("OMRINVINDA")), receiptsBefore + 1);
    EXPECT_EQ(menuCount(QStringLiteral("SOITEMQT")), stockInsBefore + 1);
    // The degrade, scrap and rework menus stay at zero because those parts of the split are zero.
    EXPECT_EQ(menuCount(QStringLiteral("SOITEMQTD")), 0);
    EXPECT_EQ(menuCount(QStringLiteral("SORSCRAPIN")), 0);
    EXPECT_EQ(menuCount(QStringLiteral("WIPSORADD")), 0);
}

TEST_F(DisposalData, DegradedReworkAndScrapPartsMakeTheirDocumentsAndReworkOrders)
{
    TARN_REQUIRE_DB();
    // Line 1001: 2 degraded (no note), 3 rework, 5 scrap without a scrap code; line 1002 on a
    // second order line: 4 scrapped as S1 with a note, 1 rework.
    orderLine(12, 1, 1, 5, 5);
    setSplit(1001, {10, 0, 2, 3, 5});
    returnLine(1002, 100, 12, {5, 0, 0, 1, 4}, QStringLiteral("S1"));
    c().exec(QStringLiteral("UPDATE OM_So_QUIT_Lines SET SCRAP_comment = '外壳破损', WKSP_comment = '重新喷漆' WHERE id = 1002"));
    const sales::DisposalOutcome out = dispose();
    ASSERT_TRUE(out.done) << out.message.toStdString();
    EXPECT_EQ(out.reworkOrders, 2);
    EXPECT_EQ(documents(), (QStringList{QStringLiteral("SORDEGREE/3/1"), QStringLiteral("SORPASSINV/4/2"),
                                        QStringLiteral("SORSCRAP/3/1")}));
    // A degraded part without a note gets the default text in both comment columns. Scrap is
    // booked under the scrap item S1 with its own id and name, not under P1, and carries the note
    // of its return line.
    EXPECT_EQ(rows(QStringLiteral("SELECT d.ITEM_CODE, d.ITEM_NAME, d.ITEM_ID, d.Trans_QUANTITY, d.COMMENT, d.CommentToUser, "
                                  "d.MAP_NO, d.Has_Change_Other, m.optype FROM inv_material_transactions_Detail d "
                                  "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                                  "WHERE m.optype IN ('SORDEGREE', 'SORSCRAP') ORDER BY m.optype")),
              (QStringList{QStringLiteral("P1/产品一/1/2/%1/%1/MAP-P1/N/SORDEGREE").arg(dmsg("MSG12")),
                           QStringLiteral("S1/废品一/2/4/外壳破损/外壳破损//N/SORSCRAP")}));
    // One rework order per line, waiting for its preparation.
    EXPECT_EQ(rows(QStringLiteral("SELECT SOURCE_TYPE, SOURCE_LINE_id, INV_ITEN_CODE, POR, PLAN_POR, CUR_State, MRP_ID, "
                                  "EngComment, MAP_NO FROM WIP_Main ORDER BY SOURCE_LINE_id")),
              (QStringList{QStringLiteral("OMR/1001/P1/3/3/NEW/42//MAP-P1"),
                           QStringLiteral("OMR/1002/P1/1/1/NEW/42/重新喷漆/MAP-P1")}));
    // Counting distinct codes shows that the two rework orders didn't share a number.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT WIP_CODE) FROM WIP_Main WHERE WIP_CODE LIKE 'RW%'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE PLAN_DATE IS NULL OR POR_RECEIVE_Time IS NULL")), 0);
    // The rework menu counts orders, so it rises by two, while the degrade and scrap menus rise by
    // one document each.
    EXPECT_EQ(menuCount(QStringLiteral("WIPSORADD")), 2);
    EXPECT_EQ(menuCount(QStringLiteral("SOITEMQTD")), 1);
    EXPECT_EQ(menuCount(QStringLiteral("SORSCRAPIN")), 1);
    EXPECT_EQ(menuCount(QStringLiteral("SOITEMQT")), 0);
    // The order line takes back what was received, 5, though none of it was restocked.
    EXPECT_EQ(orderLineValue("BACK_QUANTITY", 12).toDouble(), 5);
}

TEST_F(DisposalData, AnUnknownScrapCodeLeavesNothingOfTheDisposition)
{
    TARN_REQUIRE_DB();
    // 4 + 2 + 2 + 2 makes 10, so the split check passes and the failure comes from the scrap code
    // alone.
    setSplit(1001, {10, 4, 2, 2, 2}, QStringLiteral("NOPE"));
    // The number counters are noted beforehand because they must go back with the rest; otherwise
    // a failed disposition would use up document codes.
    const QStringList counters = codeCounters();
    const sales::DisposalOutcome out = dispose();
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.message, dmsg("MSG14") + QStringLiteral("NOPE") + dmsg("MSG15"));
    // The restock, degrade and rework parts were valid by themselves, yet none of their documents,
    // lines or orders may remain.
    EXPECT_TRUE(documents().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main")), 0);
    EXPECT_EQ(orderLineValue("BACK_QUANTITY").toDouble(), 0);
    EXPECT_EQ(codeCounters(), counters);
    EXPECT_EQ(returnState(), QStringLiteral("4"));
    EXPECT_EQ(menuCount(QStringLiteral("OMRINVINDA")), 0);
    // The operator's entries stay, to be corrected.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT ItemCode_Scrap FROM OM_So_QUIT_Lines WHERE id = 1001")).toString(), "NOPE");
}

TEST_F(DisposalData, TheOrderLineTakesTheReturnAndWith201055ItsOpenQuantityAndTheOrderReopens)
{
    TARN_REQUIRE_DB();
    // Each case gives the setting, the open quantity expected on the order line and the order
    // state expected afterwards.
    const struct {
        bool on;
        double tellSend;
        const char* orderState;
    } cases[] = {
        // ordered 12 - cancelled 0 - shipped 10 + returned before 1 + received 6
        {true, 9, "4"},
        {false, 0, "8"},
    };
    int order = 1;
    for (const auto& k : cases) {
        ++order;
        dm->GlobalParams().SetSys201055(k.on);
        // The local variable hides the fixture's method of the same name, hence the explicit this.
        this->order(order, QStringLiteral("SO00%1").arg(order));
        orderLine(order * 10, order, 1, 12, 10, 1);
        returnDoc(order * 100, order);
        returnLine(order * 1000, order * 100, order * 10, {6, 6, 0, 0, 0});
        ASSERT_TRUE(dispose(order * 100).done) << k.on;
        // 1 returned before plus 6 received now gives 7, with the setting on or off. Only the open
        // quantity and the order state depend on it.
        EXPECT_EQ(orderLineValue("BACK_QUANTITY", order * 10).toDouble(), 7) << k.on;
        EXPECT_DOUBLE_EQ(orderLineValue("TellSendQty", order * 10).toDouble(), k.tellSend) << k.on;
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_Headers WHERE ID = ?"), {order}).toString(),
                  QString::fromLatin1(k.orderState))
            << k.on;
    }
}

TEST_F(DisposalData, NoMoreIsReturnedThanTheOrderLineShippedAndHasNotTakenBack)
{
    TARN_REQUIRE_DB();
    // Another return of the line took 3 back since this one was made.
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET BACK_QUANTITY = 3 WHERE id = 11"));
    // 10 shipped less 3 taken back leaves 7, but the return still asks to receive 10, so it's
    // refused as a whole instead of being cut down to 7.
    sales::DisposalOutcome out = dispose();
    EXPECT_EQ(out.message, QStringLiteral("P1") + dmsg("MSG19"));
    EXPECT_TRUE(documents().isEmpty());
    EXPECT_EQ(returnState(), QStringLiteral("4"));

    // The order line's statement keeps the same rule on its own.
    EXPECT_FALSE(data->AddBackToOrderLine(11, 7.01));
    EXPECT_TRUE(data->AddBackToOrderLine(11, 7));
    EXPECT_FALSE(data->AddBackToOrderLine(11, 0.5));
    EXPECT_TRUE(data->AddBackToOrderLine(11, 0)); // nothing received still passes
    EXPECT_FALSE(data->AddBackToOrderLine(999, 0));
    // 3 + 7 = 10: the refused calls added nothing.
    EXPECT_EQ(orderLineValue("BACK_QUANTITY").toDouble(), 10);
}

TEST_F(DisposalData, AReturnIsDisposedOfOnceAndNotWhileTheApsRunHoldsItsLock)
{
    TARN_REQUIRE_DB();
    // The window shows the return; meanwhile another operator disposes of it.
    data->load(100);
    c().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET CURRENT_STATE = '6' WHERE id = 100"));
    EXPECT_EQ(data->Dispose().message, dmsg("MSG17"));
    EXPECT_TRUE(documents().isEmpty());
    EXPECT_EQ(orderLineValue("BACK_QUANTITY").toDouble(), 0);

    c().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET CURRENT_STATE = '4' WHERE id = 100"));
    // Removing the row first makes the insert work whether or not row 5101 was there. The value 1
    // means the lock is held, 0 that it's free.
    c().exec(QStringLiteral("DELETE FROM Tarnsys_state WHERE id = 5101"));
    c().exec(QStringLiteral("INSERT INTO Tarnsys_state (id, curState) VALUES (5101, 1)"));
    EXPECT_EQ(dispose().message, dmsg("MSG16"));
    EXPECT_EQ(returnState(), QStringLiteral("4"));
    c().exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 0 WHERE id = 5101"));
    // The same return goes through once the lock is free, so the refusal left nothing behind that
    // blocks a retry.
    EXPECT_TRUE(dispose().done);
    EXPECT_EQ(data->Dispose().message, dmsg("MSG17")); // the same window a second time
    // Still the receipt and the stock-in of the first disposition; the second attempt added none.
    EXPECT_EQ(documents().size(), 2);
}

TEST_F(DisposalData, ACallersTransactionIsNeverCommittedByTheDisposition)
{
    TARN_REQUIRE_DB();
    // Opened before the disposition so that its writes fall inside this transaction. Had it
    // committed by itself, the rollback below couldn't take them back and the three checks would
    // fail.
    db::Transaction outer(c());
    ASSERT_TRUE(dispose().done);
    outer.rollback();
    EXPECT_TRUE(documents().isEmpty());
    EXPECT_EQ(returnState(), QStringLiteral("4"));
    EXPECT_EQ(orderLineValue("BACK_QUANTITY").toDouble(), 0);
}

TEST_F(DisposalData, ReturnToEntryMovesOnlyAReturnStillApproved)
{
    TARN_REQUIRE_DB();
    // A second approved return, used below for the case where the state changes after loading.
    returnDoc(200, 1);
    EXPECT_EQ(keys(), (QList<int>{100, 200}));
    data->load(100);
    data->ReturnToEntry();
    EXPECT_EQ(returnState(), QStringLiteral("NEW"));
    // Besides the state, the return's tick is set to Y, and the entry menu counts it as work
    // again.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT opState FROM OM_So_QUIT_Headers WHERE id = 100")).toString(), "Y");
    EXPECT_EQ(menuCount(QStringLiteral("OMRINPUT")), 1);
    EXPECT_EQ(keys(), QList<int>{200});

    // Loaded while approved and then moved to 6 behind the object's back. ReturnToEntry reports
    // this by throwing, unlike Dispose, which hands back a message, so a caller has to catch it.
    data->load(200);
    c().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET CURRENT_STATE = '6' WHERE id = 200"));
    EXPECT_THROW(data->ReturnToEntry(), db::DbError);
    EXPECT_EQ(returnState(200), QStringLiteral("6"));
    // The count of 1 is from return 100; the refused call must not raise it.
    EXPECT_EQ(menuCount(QStringLiteral("OMRINPUT")), 1);
}

} // namespace
