// The back-flush of subcontract receipts on both databases: unit usage from the BOM, what the
// issued material covers, borrowing from orders of the same sales-order line (work orders
// received, subcontract lines received by an automatic receipt), stock lots first in first
// out, the stop at a shortage, a looping structure, and messages and logs held back until
// the caller has committed. Each walk ends with Settle, as the receipt's does: the allocation
// moves once for it.
#include "../ConcurrentClients.h"
#include "AllocationCheck.h"
#include "ScReceiptFixture.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

using namespace tarn;

namespace {

class BackFlush : public test::ScReceiptTest {
protected:
    // Log entries of the back-flush's shortage (20100).
    int shortLogs()
    {
        int n = 0;
        for (const char* key : {"MSG18", "MSG19", "MSG20"})
            n += int(value(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                           {QString(QStringLiteral("%") + msg("LogMes", key) + QStringLiteral("%"))}));
        return n;
    }
};

TEST_F(BackFlush, UnitUsageComesFromTheItemsBomRow)
{
    struct Case {
        double qty, yield, productQty, related, usage;
    };
    const Case cases[] = {
        {2, 0.8, 1, 0, 2.5},    // divided by the yield
        {2, 1, 1.0005, 0, 2},   // PRODUCT_QTY this close to 1 is not divided by
        {2, 1, 2, 0, 1},        // halved
        {2, 1, 1, 1, 3},        // QUANTITY_RELATED adds once
        {2, 0, 0, 0, 2},        // no yield, no product quantity
    };
    part(20, QStringLiteral("C20"));
    for (const Case& k : cases) {
        usage(20, k.qty, k.yield, k.productQty, k.related);
        EXPECT_DOUBLE_EQ(cal().GetUnitUsage(20), k.usage) << k.qty << ' ' << k.yield << ' ' << k.productQty;
    }
    part(21, QStringLiteral("C21"));
    EXPECT_EQ(cal().GetUnitUsage(21), 0.0);
}

TEST_F(BackFlush, IssuedMaterialCoversTheNeedAtTopLevelWithoutBooking)
{
    part(20, QStringLiteral("C20"), QStringLiteral("PO"), 1);
    material(1, 70, 20, 10, 10, 4);
    lot(300, 20, QStringLiteral("L1"), 5, 5, QDateTime(QDate(2024, 1, 1), QTime()));
    EXPECT_TRUE(cal().ConsumeSubItems(-9, 70, 0, 5, true));
    cal().Settle();
    EXPECT_EQ(issuedUsed(1), "10/4");
    EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = 300")), 5);

    // Further down the same need is booked as used, relative to what was used.
    EXPECT_TRUE(cal().ConsumeSubItems(-9, 70, 0, 5, false));
    cal().Settle();
    EXPECT_EQ(issuedUsed(1), "10/9");
}

TEST_F(BackFlush, ShortageOfABoughtItemComesFromTheOldestLotsAndNothingIsLogged)
{
    part(20, QStringLiteral("C20"), QStringLiteral("PO"), 1);
    material(1, 70, 20, 10, 10, 4);
    lot(301, 20, QStringLiteral("L2"), 10, 10, QDateTime(QDate(2024, 2, 1), QTime()));
    lot(300, 20, QStringLiteral("L1"), 2, 5, QDateTime(QDate(2024, 1, 1), QTime()));
    EXPECT_TRUE(cal().ConsumeSubItems(-9, 70, 0, 9, true));
    cal().Settle();
    cal().Flush();
    EXPECT_EQ(cells(QStringLiteral("SELECT id, Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id IN (300, 301) ORDER BY id")),
              (QStringList{"300/0", "301/9"}));
    EXPECT_EQ(cells(QStringLiteral("SELECT CODE, current_Number FROM inv_warehouse_LOCATION WHERE CODE IN ('L1', 'L2') ORDER BY CODE")),
              (QStringList{"L1/3", "L2/9"}));
    EXPECT_EQ(issuedUsed(1), "13/7");
    // The row held nothing (issued to its need): taking more leaves the allocation where it was.
    EXPECT_EQ(value(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 20")), 0);
    EXPECT_EQ(shortLogs(), 0);
}

// A work order lent from receives its product and takes its own short component from stock:
// its rows hold that component's allocation only while it is approved or firmed ('4', '5'), so
// only then does the take lower the figure, by what the row still held.
TEST_F(BackFlush, ABorrowedWorkOrderLowersOnlyWhatItsRowsStillHeld)
{
    struct Case {
        const char* state;
        double start, after;
    };
    const Case cases[] = {{"5", 10, 0}, {"6", 0, 0}, {"8", 0, 0}};
    part(30, QStringLiteral("M30"), QStringLiteral("WIP"), 1);
    part(31, QStringLiteral("R31"), QStringLiteral("PO"), 2);
    int order = 80;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.state);
        ++order;
        c().exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL"));
        c().exec(QStringLiteral("DELETE FROM WIP_Main"));
        material(1, 70, 30, 10, 4, 4);
        workOrder(order, 30, 5, 900);
        c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = ? WHERE id = ?"), {QString::fromLatin1(k.state), order});
        material(2, order, 31, 10, 0, 0, 1);
        DeclareAllocationBaseline([&] {
            c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = ? WHERE ID = 31"), {k.start});
        });
        lot(300 + order, 31, QStringLiteral("L2"), 20, 20, QDateTime(QDate(2024, 1, 1), QTime()));
        EXPECT_TRUE(cal().ConsumeSubItems(-9, 70, 900, 5, true));
        cal().Settle();
        cal().Flush();
        EXPECT_EQ(issuedUsed(2), "10/10");
        EXPECT_EQ(value(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 31")), k.after);
    }
}

TEST_F(BackFlush, ALotThatCannotBeTakenIsUndoneAloneAndTheNextIsTried)
{
    part(20, QStringLiteral("C20"), QStringLiteral("PO"), 1);
    material(1, 70, 20, 10, 10, 4);
    lot(300, 20, QStringLiteral("L1"), 2, 5, QDateTime(QDate(2024, 1, 1), QTime()));
    lot(301, 20, QStringLiteral("L2"), 10, 10, QDateTime(QDate(2024, 2, 1), QTime()));
    // The first lot's location has meanwhile been emptied by someone else.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 0.5 WHERE CODE = 'L1'"));
    db::Transaction tx(c());
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 0 WHERE CODE = 'L1'"));
    EXPECT_TRUE(cal().ConsumeSubItems(-9, 70, 0, 9, true));
    cal().Settle();
    tx.commit();
    EXPECT_EQ(cells(QStringLiteral("SELECT id, Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id IN (300, 301) ORDER BY id")),
              (QStringList{"300/2", "301/7"}));
    EXPECT_EQ(issuedUsed(1), "13/7");
}

TEST_F(BackFlush, WorkOrdersOfTheSameSalesLineAreReceivedBeforeStockIsTouched)
{
    part(30, QStringLiteral("M30"), QStringLiteral("WIP"), 1);
    part(31, QStringLiteral("R31"), QStringLiteral("PO"), 2);
    material(1, 70, 30, 10, 10, 4);
    workOrder(80, 30, 5, 900);
    workOrder(81, 30, 5, 900);
    workOrder(82, 30, 50, 901); // another sales-order line: not borrowed from first
    material(2, 80, 31, 10, 10, 0, 1); // the first work order's own component
    lot(300, 30, QStringLiteral("L1"), 20, 20, QDateTime(QDate(2024, 1, 1), QTime()));
    c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                            "QUANTITY, QTY_RECEIVED) VALUES (1, 30, 'WIP', 80, 80, 5, 0)"));
    EXPECT_TRUE(cal().ConsumeSubItems(-9, 70, 900, 12, true));
    cal().Settle();
    EXPECT_EQ(cells(QStringLiteral("SELECT id, QTY_RECEIVED, QTY_ACCEPT FROM WIP_Main ORDER BY id")),
              (QStringList{"80/5/5", "81/1/1", "82/0/0"}));
    EXPECT_EQ(issuedUsed(1), "16/10");
    EXPECT_EQ(issuedUsed(2), "10/10"); // 5 received x 2 each, booked as used down the line
    EXPECT_EQ(value(QStringLiteral("SELECT QTY_RECEIVED FROM INV_ITEMS_SUPPLY WHERE ID = 1")), 5);
    EXPECT_EQ(value(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = 300")), 20);
}

TEST_F(BackFlush, ASubcontractLineLentFromIsReceivedByAnAutomaticReceiptThatLeavesNoLot)
{
    part(40, QStringLiteral("S40"), QStringLiteral("SC"), 1);
    material(1, 70, 40, 10, 0, 0);
    scOrder(60);
    scLine(61, 60, 40, 8, 0, 0, 900);
    EXPECT_TRUE(cal().ConsumeSubItems(-9, 70, 900, 3, true));
    cal().Settle();
    EXPECT_EQ(scValue("QTY_RECEIVED", 61), 3);
    EXPECT_EQ(scValue("QTY_ACCEPT", 61), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT QTY_RECEIVED FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID = 61")), 3);
    EXPECT_EQ(cells(QStringLiteral("SELECT m.CUR_STATE, m.OPERATE_DOC_NAME, m.OPERATE_DOC_CODE, d.Trans_QUANTITY, d.QTY_ACCEPT, "
                                   "d.Qty_LotCanUse, d.QTY_NEEDED, ROUND(d.Price_of_Unit * 100), d.WAREHOUSE_AREA_LOCATION_CODE "
                                   "FROM inv_material_transactions_main m JOIN inv_material_transactions_Detail d ON d.doc_ID = m.ID "
                                   "WHERE m.OPERATE_TYPE = 'SC'")),
              QStringList{QStringLiteral("3/%1(自动生成)/SC60/3/3/0/8/1130/").arg(msg("frmInv_In_SC", "MSG06"))});
    EXPECT_EQ(issuedUsed(1), "3/3");
    EXPECT_EQ(workNum(QStringLiteral("POINVINSC")), 1);
}

TEST_F(BackFlush, AShortageStopsUnder801015AndIsLoggedAfterTheCommitOtherwise)
{
    for (int i = 0; i < 3; ++i)
        part(20 + i, QStringLiteral("C2%1").arg(i), QStringLiteral("PO"), 1);
    material(1, 70, 20, 10, 10, 0);
    material(2, 70, 21, 10, 2, 0);
    material(3, 70, 22, 10, 0, 0);
    lot(300, 22, QStringLiteral("L1"), 5, 5, QDateTime(QDate(2024, 1, 1), QTime()));
    dm->GlobalParams().SetSys801015(true);
    EXPECT_FALSE(cal().ConsumeSubItems(-9, 70, 0, 5, true));
    ASSERT_EQ(cal().Notices().size(), 1);
    EXPECT_TRUE(cal().Notices().first().startsWith(msg("dmWip_CalSubItem", "MSG01")));
    EXPECT_EQ(issuedUsed(3), "0/0"); // the third component is not reached
    cal().Discard();

    dm->GlobalParams().SetSys801015(false);
    {
        db::Transaction tx(c());
        EXPECT_TRUE(cal().ConsumeSubItems(-9, 70, 0, 5, true));
        cal().Settle();
        tx.commit();
    }
    EXPECT_EQ(issuedUsed(3), "5/5");
    EXPECT_EQ(shortLogs(), 0); // gathered, not yet written
    ASSERT_EQ(cal().Logs().size(), 3);
    EXPECT_EQ(cal().Logs().at(1).second, msg("LogMes", "MSG19") + QStringLiteral("C21"));
    EXPECT_EQ(cal().Logs().at(2).second, msg("LogMes", "MSG20") + QStringLiteral("3"));
    cal().Flush();
    EXPECT_EQ(shortLogs(), 3);
    EXPECT_TRUE(op.texts().isEmpty());
}

TEST_F(BackFlush, AnOrderAlreadyOnThePathIsReportedAndNotEnteredAgain)
{
    // X is made of Y and Y of X; each is short and has a work order on the sales line.
    part(50, QStringLiteral("X50"), QStringLiteral("WIP"), 1);
    part(51, QStringLiteral("Y51"), QStringLiteral("WIP"), 1);
    workOrder(90, 50, 10, 900);
    workOrder(91, 51, 10, 900);
    material(1, 90, 51, 10, 0, 0, 1);
    material(2, 91, 50, 10, 0, 0, 1);
    EXPECT_TRUE(cal().ConsumeSubItems(1, 90, 900, 2, true));
    cal().Settle();
    ASSERT_EQ(cal().Notices().size(), 1);
    EXPECT_TRUE(cal().Notices().first().startsWith(msg("dmWip_CalSubItem", "MSG02")));
    EXPECT_EQ(cells(QStringLiteral("SELECT id, QTY_RECEIVED FROM WIP_Main ORDER BY id")), (QStringList{"90/0", "91/2"}));
}

// A receipt whose back-flush borrows from a work order holds the order before its own line, as
// every posting takes orders before lines: another client holding the order and then taking the
// line (a receipt lending from both) is waited for, and the two never wait crosswise.
TEST_F(BackFlush, AReceiptHoldsTheOrdersItBorrowsFromBeforeItsLine)
{
    if (test::CurrentKind() != db::Kind::PostgreSQL)
        GTEST_SKIP() << "concurrent writers need PostgreSQL";
    dm->GlobalParams().SetSys7121(true);
    dm->GlobalParams().SetSys711080(false);
    part(10, QStringLiteral("P10"), QStringLiteral("SC"));
    part(30, QStringLiteral("M30"), QStringLiteral("WIP"), 1);
    part(31, QStringLiteral("R31"), QStringLiteral("PO"), 1);
    scOrder(60);
    scLine(61, 60, 10, 10, 0, 0, 900);
    material(1, 61, 30, 10, 4); // 6 short of the 10 the receipt uses
    workOrder(80, 30, 10, 900);
    material(2, 80, 31, 10, 10, 0, 1); // its own component issued
    purchasing::ScReceipt r(*dm);
    generate(r, 61);
    r.Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), 10.0);
    test::HeldOnAThread other([&](const test::HeldOnAThread::Keep& keep) {
        try {
            std::unique_ptr<db::Connection> conn = db->connect();
            db::Transaction tx(*conn);
            conn->exec(QStringLiteral("SELECT id FROM WIP_Main WHERE id = 80 FOR UPDATE"));
            keep();
            conn->exec(QStringLiteral("SELECT id FROM SC_LINE_ALL WHERE id = 61 FOR UPDATE"));
            conn->exec(QStringLiteral("SELECT ID FROM inv_items WHERE ID = 30 FOR UPDATE"));
            tx.commit();
        } catch (const db::DbError& e) {
            ADD_FAILURE() << "the other client: " << e.message().toStdString();
        }
    });
    auto posted = purchasing::ScReceipt::Submitted::Failed;
    op.answerConfirm(true);
    test::ActWhileHeld(*db, other, [&] { posted = r.Submit(); });
    ASSERT_EQ(posted, purchasing::ScReceipt::Submitted::Done) << op.texts().join(u'|').toStdString();
    EXPECT_EQ(cells(QStringLiteral("SELECT id, QTY_RECEIVED FROM WIP_Main WHERE id = 80")), QStringList{"80/6"});
    EXPECT_EQ(issuedUsed(2), "10/6");
    test::ExpectAllocationsMatchRows(c());
}

} // namespace
