// Order quantity bookkeeping on both databases: receipts and acceptance, the closings of
// purchase, subcontract and work orders, component use, shipped quantities, the release of
// due sales orders and the purges.
#include "AllocationCheck.h"
#include "OrdersFixture.h"
#include "platform/db/Transaction.h"
#include "shared/AllocationMove.h"
#include "shared/TGlobalParams.h"
#include <functional>

using namespace tarn;

namespace {

// Checks how receipts, closings, issues and purges change the quantities and states of orders, by
// writing rows, making one call on dm or an AllocationMove, and reading the tables back. Cases in
// a loop clear their tables first or use a new id, so that they do not see each other's rows. Two
// tests rename tables inside a transaction to provoke database errors, and roll back to get the
// tables again. The allocation tests tie MRP_ALLOCATED_NUM of an item to what its material rows
// still hold, which must agree before a change if it is to agree afterwards.
class Orders : public test::OrdersTest {
protected:
    // Purchase and subcontract lines have the same columns here, so one helper serves both tables.
    // The tolerance is a percentage of the committed quantity.
    void poLine(int id, int header, double committed, double tolerance, double received, double accepted,
                const QString& table = QStringLiteral("PO_LINE_ALL"))
    {
        c().exec(QStringLiteral("INSERT INTO %1 (id, HEADER_ID, QUANTITY_COMMITTED, QTY_RCV_TOLERANCE, QTY_RECEIVED, "
                                "QTY_ACCEPT) VALUES (?, ?, ?, ?, ?, ?)")
                     .arg(table),
                 {id, header, committed, tolerance, received, accepted});
    }
    // State '6' is an order still open; a successful close turns it into '8'.
    void header(const QString& table, int id)
    {
        c().exec(QStringLiteral("INSERT INTO %1 (id, STATUS_CODE) VALUES (?, '6')").arg(table), {id});
    }
    // Renames a table within the open transaction, so that statements on it fail.
    void breakTable(const QString& table)
    {
        // A rename is undone by rolling back on both databases, so the table and its rows return
        // with the end of the test's transaction.
        c().exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_away").arg(table));
    }
};

// A row starts with 10 received and 5 accepted. A plain receipt of 3 counts as accepted too and
// gives 13 and 8 without an acceptance date. An acceptance names both quantities: 3 received and 2
// accepted give 13 and 7 and stamp the date, while 0 accepted raises the receipt to 13 and leaves
// both the 5 and the date alone.
TEST_F(Orders, ReceiptsAndAcceptanceAddToTheirRow)
{
    struct Case {
        const char* name;
        const char* table;
        std::function<void(TdmUpdata&)> call;
        double received, accepted;
        bool stamped;
    };
    const Case cases[] = {
        {"PO received", "PO_LINE_ALL", [](TdmUpdata& dm) { dm.AddPoLineReceived(1, 3); }, 13, 8, false},
        {"SC received", "SC_LINE_ALL", [](TdmUpdata& dm) { dm.AddScReceived(1, 3); }, 13, 8, false},
        {"WIP received", "WIP_Main", [](TdmUpdata& dm) { dm.AddWipReceived(1, 3); }, 13, 8, false},
        {"PO accepted", "PO_LINE_ALL", [](TdmUpdata& dm) { dm.AcceptPoLine(1, 3, 2); }, 13, 7, true},
        {"SC accepted", "SC_LINE_ALL", [](TdmUpdata& dm) { dm.AcceptScLine(1, 3, 2); }, 13, 7, true},
        {"WIP accepted", "WIP_Main", [](TdmUpdata& dm) { dm.AcceptWipOrder(1, 3, 2); }, 13, 7, true},
        {"PO nothing accepted", "PO_LINE_ALL", [](TdmUpdata& dm) { dm.AcceptPoLine(1, 3, 0); }, 13, 5, false},
        {"unknown line", "PO_LINE_ALL", [](TdmUpdata& dm) { dm.AcceptPoLine(99, 3, 2); }, 10, 5, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString table = QString::fromLatin1(k.table);
        c().exec(QStringLiteral("DELETE FROM %1").arg(table));
        c().exec(QStringLiteral("INSERT INTO %1 (id, QTY_RECEIVED, QTY_ACCEPT) VALUES (1, 10, 5)").arg(table));
        k.call(*dm);
        EXPECT_EQ(num(QStringLiteral("SELECT QTY_RECEIVED FROM %1").arg(table)), k.received);
        EXPECT_EQ(num(QStringLiteral("SELECT QTY_ACCEPT FROM %1").arg(table)), k.accepted);
        EXPECT_EQ(!c().scalar(QStringLiteral("SELECT ACT_ACCEPT_DATE FROM %1").arg(table)).isNull(), k.stamped);
        // An unknown id must not add a row of its own; the count stays at the one inserted above.
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 1);
    }
}

// The order is measured as a whole against its tolerance: 100 committed less 5 % makes 95 the
// lowest quantity that closes. Purchase orders compare the accepted quantity and subcontract
// orders the received one, which is why 90 accepted closes with 96 received, and 100 accepted does
// not with 94.
TEST_F(Orders, PurchaseAndSubcontractOrdersCloseWithinTheirTolerance)
{
    struct Case {
        const char* name;
        bool subcontract;
        double received, accepted;
        bool closes;
    };
    const Case cases[] = {
        {"PO 96 of 100 accepted, 5 %", false, 100, 96, true},
        {"PO 94 of 100 accepted", false, 100, 94, false},
        {"PO 95 of 100 accepted, the limit", false, 95, 95, true},
        {"SC compares the received 96", true, 96, 90, true},
        {"SC received 94, all accepted", true, 94, 100, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString headers = k.subcontract ? QStringLiteral("SC_HEADERS_ALL") : QStringLiteral("PO_HEADERS_ALL");
        const QString lines = k.subcontract ? QStringLiteral("SC_LINE_ALL") : QStringLiteral("PO_LINE_ALL");
        const QString counter = k.subcontract ? QStringLiteral("POINVINSC") : QStringLiteral("POINVINDOC");
        c().exec(QStringLiteral("DELETE FROM ") + headers);
        c().exec(QStringLiteral("DELETE FROM ") + lines);
        // The counter starts at 0 again for each case, so 1 afterwards means that this very close
        // has counted.
        menu(counter);
        header(headers, 1);
        poLine(1, 1, 60, 5, 60, 60, lines);
        // The first line is complete and the second takes the difference. With 96 accepted it has
        // 36 of 40, just 90 %, and the order still closes, which a check line by line would not
        // allow.
        poLine(2, 1, 40, 5, k.received - 60, k.accepted - 60, lines);
        if (k.subcontract)
            dm->CloseScIfReceived(1);
        else
            dm->ClosePoIfReceived(1);
        EXPECT_EQ(text(QStringLiteral("SELECT STATUS_CODE FROM ") + headers), k.closes ? "8" : "6");
        EXPECT_EQ(workNum(counter), k.closes ? 1 : 0);
        if (k.subcontract) { // flagged for costing, then settled by the roll-up
            EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE NewCostIn = 'N'")), k.closes ? 2 : 0);
        }
    }
}

// A subcontract order closed by the tolerance after inspection closes its open lines as a work
// order's close does: what their material rows still held goes back once, and a later clean-up
// of their rows finds nothing held. A line ended before ('3') held nothing and gives nothing.
TEST_F(Orders, ASubcontractOrderClosedWithinItsToleranceGivesBackWhatItsLinesHeld)
{
    // The allocations agree with the rows below: item 5 holds 100 - 99 = 1 and item 6 holds 5 - 0
    // = 5. Item 7 holds 0 although 10 - 6 = 4 is open on its row, because its line had already
    // ended.
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, MRP_ALLOCATED_NUM) VALUES (5, 'MA', 1), (6, 'MB', 5), (7, 'MC', 0)"));
    header(QStringLiteral("SC_HEADERS_ALL"), 1);
    poLine(1, 1, 100, 1, 99, 99, QStringLiteral("SC_LINE_ALL"));
    c().exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = 'NEW' WHERE id = 1"));
    subItem(10, 1, 5, -9, 100, 99, 0);
    subItem(11, 1, 6, -9, 5, 0, 0);
    poLine(2, 1, 10, 1, 10, 10, QStringLiteral("SC_LINE_ALL"));
    c().exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = '3' WHERE id = 2"));
    subItem(20, 2, 7, -9, 10, 6, 0);
    // Shows that the numbers above agree with the rows before the close; otherwise the zero at the
    // end would prove little.
    test::ExpectAllocationsMatchRows(c());
    menu(QStringLiteral("POINVINSC"));
    dm->CloseScIfReceived(1);
    EXPECT_EQ(text(QStringLiteral("SELECT STATUS_CODE FROM SC_HEADERS_ALL")), "8");
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM SC_LINE_ALL WHERE id = 1")), "4");
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM SC_LINE_ALL WHERE id = 2")), "4");
    // The absolute values are summed so that too much given back on one item cannot hide too
    // little on another.
    EXPECT_EQ(num(QStringLiteral("SELECT SUM(ABS(MRP_ALLOCATED_NUM)) FROM inv_items")), 0);
    // Closed twice (a second inspection of the same order): nothing more goes back.
    dm->CloseScIfReceived(1);
    EXPECT_EQ(num(QStringLiteral("SELECT SUM(ABS(MRP_ALLOCATED_NUM)) FROM inv_items")), 0);
}

// With no lines there is nothing received to judge, and an empty sum must not pass as a finished
// order. An unknown id is passed over without an error, for purchase and for work orders.
TEST_F(Orders, AnOrderWithoutLinesOrUnknownStaysOpen)
{
    menu(QStringLiteral("POINVINDOC"));
    header(QStringLiteral("PO_HEADERS_ALL"), 1);
    dm->ClosePoIfReceived(1);
    dm->ClosePoIfReceived(99);
    dm->CloseWipIfReceived(99);
    EXPECT_EQ(text(QStringLiteral("SELECT STATUS_CODE FROM PO_HEADERS_ALL")), "6");
    EXPECT_EQ(workNum(QStringLiteral("POINVINDOC")), 0);
}

// Both orders are received in full and would close, but the cost roll-up can't read its renamed
// table. The error must reach the caller, and the closing must be undone by itself within the
// caller's transaction, or PostgreSQL would refuse the SELECTs that follow.
TEST_F(Orders, AFailedCostRollUpUndoesTheClosingAndReachesTheCaller)
{
    menu(QStringLiteral("POINVINSC"));
    header(QStringLiteral("SC_HEADERS_ALL"), 1);
    poLine(1, 1, 100, 5, 100, 100, QStringLiteral("SC_LINE_ALL"));
    wip(2, 200, 200);
    db::Transaction tx(c());
    breakTable(QStringLiteral("inv_material_transactions_main"));
    EXPECT_THROW(dm->CloseScIfReceived(1), db::DbError);
    EXPECT_THROW(dm->CloseWipIfReceived(2), db::DbError);
    // The caller's transaction goes on.
    EXPECT_EQ(text(QStringLiteral("SELECT STATUS_CODE FROM SC_HEADERS_ALL")), "6");
    // The lines' costing flag and the work counter are written along with the close, so they have
    // to be back at their former values as well.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE NewCostIn = 'Y'")), 0);
    EXPECT_EQ(workNum(QStringLiteral("POINVINSC")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_State FROM WIP_Main")), "6");
    tx.rollback();
}

// One percent of 200 is 2, and it counts both ways with the limits included: 198 to 202 closes,
// while 197 and also an over-receipt of 203 leave the order open.
TEST_F(Orders, AWorkOrderClosesWithinOnePercentOfItsPlan)
{
    const std::pair<double, bool> cases[] = {{198, true}, {202, true}, {197, false}, {203, false}, {200, true}};
    int id = 0;
    for (const auto& [received, closes] : cases) {
        SCOPED_TRACE(received);
        // Each case gets an order of its own, so an earlier close can't affect a later one.
        wip(++id, 200, received);
        dm->CloseWipIfReceived(id);
        EXPECT_EQ(text(QStringLiteral("SELECT CUR_State FROM WIP_Main WHERE id = ?"), {id}), closes ? "8" : "6");
    }
}

// An order still issuing ('5') closed by the one-percent rule gives back what its open line
// held; one whose issue was finished ('6') held nothing and gives back nothing.
TEST_F(Orders, AWorkOrderClosedWithinOnePercentGivesBackWhatItHeld)
{
    // The 40 are the 100 - 60 of order 1 alone. The row of order 2 has the same numbers but adds
    // nothing in state '6'; if its close gave back 40 too, the item would end at -40.
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, MRP_ALLOCATED_NUM) VALUES (5, 'M', 40)"));
    wip(1, 100, 99, QStringLiteral("5"));
    subItem(10, 1, 5, 2, 100, 60, 0);
    wip(2, 100, 100);
    subItem(20, 2, 5, 2, 100, 60, 0);
    test::ExpectAllocationsMatchRows(c());
    dm->CloseWipIfReceived(1);
    dm->CloseWipIfReceived(2);
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_State FROM WIP_Main WHERE id = 1")), "8");
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_State FROM WIP_Main WHERE id = 2")), "8");
    EXPECT_EQ(num(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 5")), 0);
    test::ExpectAllocationsMatchRows(c());
}

// 4 allotted and used of item 5 on order 1's own rows or its -9 ones, as a back-flush books it.
bool AllottedUsed(TdmUpdata& dm, bool workOrderSide)
{
    // The move is created before the rows change and settled after it, because it works from the
    // difference of the two. It starts without any order or line and is handed to the call that
    // books the quantities.
    AllocationMove move(dm, {}, {});
    const bool done = dm.AddWipAllottedUsed(move, workOrderSide, 1, 5, 4);
    move.SettleOrThrow();
    return done;
}

// The rows for item 5 start with 10 allotted, 1 used and none returned. Booking 4 for one
// department raises that row alone to 14, while the order side changes the rows of departments 2
// and 3 together. For the used and returned quantities the department given just picks the side:
// -1 and -9 mean the list row, 0 and 3 the order's own rows.
TEST_F(Orders, ComponentQuantitiesChangeOnTheirSideOnly)
{
    struct Case {
        const char* name;
        std::function<QVariant(TdmUpdata&)> call;
        QVariant result;
        const char* column;
        double own, dept3, list; // the column afterwards on dept 2, dept 3 and the -9 row
    };
    // The last case must stay one that returns on the order side, since the check after the loop
    // reads the Back_state it leaves on row 1.
    const Case cases[] = {
        {"allotted of a department", [](TdmUpdata& dm) { return QVariant(dm.AddWipDeptAllotted(3, 1, 5, 4)); }, 0,
         "QTY_ALLOTED", 10, 14, 10},
        {"allotted and used, order side", [](TdmUpdata& dm) { return QVariant(AllottedUsed(dm, true)); }, true,
         "QTY_used", 5, 5, 1},
        {"allotted and used, list side", [](TdmUpdata& dm) { return QVariant(AllottedUsed(dm, false)); }, true,
         "QTY_ALLOTED", 10, 10, 14},
        {"used set, order side", [](TdmUpdata& dm) { dm.SetWipItemUsed(0, 5, 1, 7); return QVariant(); }, {}, "QTY_used",
         7, 7, 1},
        {"used set, list side", [](TdmUpdata& dm) { dm.SetWipItemUsed(-1, 5, 1, 7); return QVariant(); }, {}, "QTY_used",
         1, 1, 7},
        {"returned, list side", [](TdmUpdata& dm) { dm.SetWipBackQty(-9, 1, 5, 2); return QVariant(); }, {}, "backQty",
         0, 0, 2},
        {"returned, order side", [](TdmUpdata& dm) { dm.SetWipBackQty(3, 1, 5, 2); return QVariant(); }, {}, "backQty",
         2, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL"));
        subItem(1, 1, 5, 2, 20, 10, 1);
        subItem(2, 1, 5, 3, 20, 10, 1);
        subItem(3, 1, 5, -9, 20, 10, 1);
        subItem(4, 1, 6, 2, 20, 10, 1); // another item
        // Calls without a result answer an invalid QVariant, which equals the empty one in the
        // table, so one comparison serves all cases.
        EXPECT_EQ(k.call(*dm), k.result);
        const QString sql = QStringLiteral("SELECT %1 FROM WIP_SubItems_ALL WHERE id = ?").arg(QString::fromLatin1(k.column));
        EXPECT_EQ(num(sql, {1}), k.own);
        EXPECT_EQ(num(sql, {2}), k.dept3);
        EXPECT_EQ(num(sql, {3}), k.list);
        // The row of item 6 must keep its 10 allotted, 1 used and 0 returned, whatever the case
        // does to item 5.
        EXPECT_EQ(num(QStringLiteral("SELECT QTY_ALLOTED + QTY_used + backQty FROM WIP_SubItems_ALL WHERE id = 4")), 11);
    }
    // Back_state is set with the returned quantity.
    EXPECT_EQ(text(QStringLiteral("SELECT Back_state FROM WIP_SubItems_ALL WHERE id = 1")), "8");
}

// Unlike the closings, these additions report a database error by their result, -1 or false, and
// do not throw. Each has to take back its own failed statement, because PostgreSQL accepts nothing
// more in a transaction with an error until it is rolled back, at least to a savepoint.
TEST_F(Orders, FailedAdditionsAnswerFailureAndLeaveTheCallersTransactionUsable)
{
    subItem(1, 1, 5, 2, 20, 10, 1);
    c().exec(QStringLiteral("INSERT INTO WIP_DEPT_ITEMS_content (id, dept_id, wip_id, inv_item_id, item_quantity, qry_used) "
                            "VALUES (1, 2, 1, 5, 10, 1)"));
    db::Transaction tx(c());
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id) VALUES (1)")); // the posting so far
    AllocationMove move(*dm, {1}, {}); // the order taken in before its rows fail
    breakTable(QStringLiteral("WIP_SubItems_ALL"));
    breakTable(QStringLiteral("WIP_DEPT_ITEMS_content"));
    EXPECT_EQ(dm->AddWipDeptAllotted(2, 1, 5, 4), -1);
    EXPECT_FALSE(dm->AddWipAllottedUsed(move, true, 1, 5, 4));
    EXPECT_EQ(dm->AddDeptItemUsed(1, 2), -1);
    EXPECT_EQ(dm->AddDeptItemContent(2, 1, 5, 0, 3, 0, QStringLiteral("L1"), QStringLiteral("INV")), -1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL")), 1); // still usable
    tx.rollback();
    // The rollback has also undone the renaming, so the table can be read under its own name
    // again, with the 10 it had.
    EXPECT_EQ(num(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL")), 10);
}

// A new row gets an id of its own and keeps its location and source. Use is added to what is
// there, 0.5 + 2 = 2.5; an id that does not exist answers -1 and leaves that quantity alone.
TEST_F(Orders, DepartmentStockRows)
{
    EXPECT_EQ(dm->AddDeptItemContent(2, 1, 5, 77, 3, 0.5, QStringLiteral("L1"), QStringLiteral("INV")), 0);
    const int id = c().scalar(QStringLiteral("SELECT id FROM WIP_DEPT_ITEMS_content")).toInt();
    EXPECT_GT(id, 0);
    EXPECT_EQ(text(QStringLiteral("SELECT Loc_code || '/' || LOC_SOURCE_TYPE FROM WIP_DEPT_ITEMS_content")), "L1/INV");
    EXPECT_EQ(dm->AddDeptItemUsed(id, 2), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT qry_used FROM WIP_DEPT_ITEMS_content")), 2.5);
    EXPECT_EQ(dm->AddDeptItemUsed(id + 100, 2), -1);
    EXPECT_EQ(num(QStringLiteral("SELECT qry_used FROM WIP_DEPT_ITEMS_content")), 2.5);
}

// A receipt uses need x received / ordered of a component, on top of what was used, but not beyond
// what was allotted. In the first case that is 20 x 5 / 10 = 10, and 4 + 10 = 14 is held at 12; in
// the second 4 + 4 = 8. An order quantity of 0 gives no share and leaves everything as it was.
TEST_F(Orders, AReceiptUsesEachComponentsShare)
{
    struct Case {
        const char* name;
        double ordered, received;
        double need, allotted, used;
        double usedAfter;
        double deptStockUsedAfter;
    };
    const Case cases[] = {
        {"share capped at what is issued and unused", 10, 5, 20, 12, 4, 12, 1},
        {"share below the rest", 10, 2, 20, 12, 4, 8, 1},
        {"nothing left to use", 10, 5, 20, 4, 4, 4, 1},
        {"over-receipt uses department stock", 10, 12, 5, 20, 0, 6, 2},
        {"department stock capped at its quantity", 10, 30, 5, 20, 0, 15, 3},
        {"no order quantity", 0, 5, 20, 12, 4, 4, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM WIP_Main"));
        c().exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL"));
        c().exec(QStringLiteral("DELETE FROM WIP_DEPT_ITEMS_content"));
        // The order's department 2 is also that of the component row and of the stock row, so that
        // the three belong together.
        wip(1, k.ordered, 0, QStringLiteral("6"), 2);
        subItem(1, 1, 5, 2, k.need, k.allotted, k.used);
        // The same component on a -9 row, which a work order's receipt must leave alone; its use
        // is checked against the starting value in each case.
        subItem(2, 1, 5, -9, k.need, k.allotted, k.used);
        c().exec(QStringLiteral("INSERT INTO WIP_DEPT_ITEMS_content (id, dept_id, wip_id, inv_item_id, item_quantity, "
                                "qry_used) VALUES (1, 2, 1, 5, 3, 1)"));
        dm->RecalcWipItemUse(1, k.received, k.ordered);
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT QTY_used FROM WIP_SubItems_ALL WHERE id = 1")), k.usedAfter);
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT QTY_used FROM WIP_SubItems_ALL WHERE id = 2")), k.used);
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT qry_used FROM WIP_DEPT_ITEMS_content")), k.deptStockUsedAfter);
    }
}

// 5 received of 10 ordered makes the share one half of each need. The third row has the same key
// and item, but it stands on a department and not on -9, so it keeps its 2.
TEST_F(Orders, ASubcontractReceiptUsesItsMaterialList)
{
    subItem(1, 1, 5, -9, 10, 6, 2);  // 2 + 10 x 0.5 = 7, capped at 6
    subItem(2, 1, 6, -9, 4, 20, 0);  // 0 + 4 x 0.5 = 2
    subItem(3, 1, 5, 2, 10, 6, 2);   // not of the list
    dm->RecalcScItemUse(1, 5, 10);
    EXPECT_EQ(num(QStringLiteral("SELECT QTY_used FROM WIP_SubItems_ALL WHERE id = 1")), 6);
    EXPECT_EQ(num(QStringLiteral("SELECT QTY_used FROM WIP_SubItems_ALL WHERE id = 2")), 2);
    EXPECT_EQ(num(QStringLiteral("SELECT QTY_used FROM WIP_SubItems_ALL WHERE id = 3")), 2);
}

// Shipping 3 raises the shipped quantity from 10 to 13 and takes the same 3 off TellSendQty, 5 to
// 2. An unknown line answers -1 and tells the operator, whereas the successful call shows no
// message.
TEST_F(Orders, ShippedQuantities)
{
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, SHIPPED_QUANTITY, TellSendQty) VALUES (1, 1, 10, 5)"));
    EXPECT_EQ(dm->AddSoShipped(1, 3), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT SHIPPED_QUANTITY FROM OM_So_Lines")), 13);
    EXPECT_EQ(num(QStringLiteral("SELECT TellSendQty FROM OM_So_Lines")), 2);
    EXPECT_TRUE(op.shown().empty());
    EXPECT_EQ(dm->AddSoShipped(2, 3), -1);
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("dmUpdata"), QStringLiteral("MSG012"))});
    EXPECT_EQ(num(QStringLiteral("SELECT SHIPPED_QUANTITY FROM OM_So_Lines")), 13);
}

// The first case meets all conditions, and the others, apart from the one at the exact limit, each
// spoil one: too few days, the hour, the parameter, the customer's order code or the state. A
// release sets the state to '5' and opState to 'N'; an order passed over keeps both.
TEST_F(Orders, DueSalesOrdersAreReleasedInTheMorningRun)
{
    struct Case {
        const char* name;
        bool parameterOn;
        int hour;
        const char* state;
        const char* customerOrder;
        int daysDue;
        bool released;
    };
    const Case cases[] = {
        {"due for 3 days, 2 asked", true, 9, "4", "C-1", 3, true},
        {"due for exactly 2 days", true, 9, "4", "C-1", 2, true},
        {"due for 1 day", true, 9, "4", "C-1", 1, false},
        {"after 10 o'clock", true, 10, "4", "C-1", 3, false},
        {"parameter off", false, 9, "4", "C-1", 3, false},
        {"no customer order code", true, 9, "4", "", 3, false},
        {"not approved", true, 9, "3", "C-1", 3, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM OM_So_Headers"));
        c().exec(QStringLiteral("DELETE FROM OM_So_Lines"));
        dm->GlobalParams().SetSys201065On(k.parameterOn);
        dm->GlobalParams().SetSys201065Value(2);
        // The hour comes from the session set here, while the due days below are counted from the
        // database server's clock. The fixed date of the session therefore has no part in how long
        // a line is due.
        session(QDateTime(QDate(2024, 5, 6), QTime(k.hour, 0)));
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, CURRENT_STATE, PURCHASE_ORDER_CODE, opState) "
                                "VALUES (1, ?, ?, 'Y')"),
                 {QString::fromLatin1(k.state), QString::fromLatin1(k.customerOrder)});
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, REQUESTED_DATE_CUR) VALUES (1, 1, ?)"),
                 {c().serverNow().addDays(-k.daysDue)});
        // A second line, due in 30 days, is on the order in each case: one line that is due long
        // enough releases the order even though another is not.
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, REQUESTED_DATE_CUR) VALUES (2, 1, ?)"),
                 {c().serverNow().addDays(30)});
        dm->ReleaseDueSalesOrders();
        EXPECT_EQ(text(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_Headers")), k.released ? "5" : k.state);
        EXPECT_EQ(text(QStringLiteral("SELECT opState FROM OM_So_Headers")), k.released ? "N" : "Y");
    }
}

// A requested day an older version kept as a text (SQLite): one that names a day is due by that
// day; one that names none cannot be due and is said with its order, not passed over unseen.
TEST_F(Orders, ADueDayKeptAsATextIsReadOrSaid)
{
    if (c().dialect().isPostgres())
        return; // typed columns: no text is kept
    dm->GlobalParams().SetSys201065On(true);
    dm->GlobalParams().SetSys201065Value(2);
    session(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
    // Days are counted from the server's date, so that the first two texts keep their distance
    // from today whenever the test runs.
    const QDate today = c().serverNow().date();
    const struct {
        QString text;
        bool released;
        bool said;
    } cases[] = {
        {today.addDays(-3).toString(QStringLiteral("yyyy/M/d")), true, false},
        {today.addDays(-1).toString(QStringLiteral("yyyy.MM.dd")), false, false},
        {QStringLiteral("12/20"), false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text.toStdString());
        c().exec(QStringLiteral("DELETE FROM OM_So_Headers"));
        c().exec(QStringLiteral("DELETE FROM OM_So_Lines"));
        // Messages of the former case are dropped, because the comparison below takes the whole
        // list and expects it empty where nothing is said.
        op.clear();
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CURRENT_STATE, PURCHASE_ORDER_CODE, opState) "
                                "VALUES (1, 'SO-1', '4', 'C-1', 'Y')"));
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, REQUESTED_DATE_CUR) VALUES (1, 1, ?)"), {k.text});
        dm->ReleaseDueSalesOrders();
        EXPECT_EQ(text(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_Headers")), k.released ? "5" : "4");
        EXPECT_EQ(op.texts(), k.said ? QStringList{msg(QStringLiteral("dmUpdata"), QStringLiteral("MSG_UnreadDueDays"))
                                                       .arg(QStringLiteral("SO-1 \"12/20\""))}
                                     : QStringList{});
    }
}

TEST_F(Orders, EmptySalesOrdersAndReturnsArePurged)
{
    const QDateTime today(QDate(2024, 5, 6), QTime(0, 0));
    auto order = [&](int id, const char* state, const QDateTime& created) {
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, CURRENT_STATE, CREATION_DATE) VALUES (?, ?, ?)"),
                 {id, QString::fromLatin1(state), created});
    };
    order(1, "4", today);                 // its only line has no quantity: goes
    order(2, "NEW", today);               // being entered now: stays
    order(3, "NEW", today.addDays(-1));   // left behind yesterday: goes
    order(4, "4", today.addDays(-5));     // has a line: stays
    order(5, "", QDateTime());            // no state, no date: goes
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, ORDER_QUANTITY, INV_ITEM_CODE) VALUES "
                            "(1, 1, 0, 'A'), (2, 4, 3, 'A'), (3, 4, 2, '')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_QUIT_Headers (id) VALUES (1), (2)"));
    // The first return has a line with nothing to take back and is purged, the second still has 1
    // open and stays.
    c().exec(QStringLiteral("INSERT INTO OM_So_QUIT_Lines (id, HEADER_ID, BACK_QUANTITY_NEED) VALUES (1, 1, 0), (2, 2, 1)"));
    dm->PurgeEmptySalesOrders();
    dm->PurgeEmptySoReturns();
    // The text joins count, lowest and highest id: 2 orders are left, with the ids 2 and 4.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) || ':' || MIN(ID) || ':' || MAX(ID) FROM OM_So_Headers")), "2:2:4");
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) || ':' || MIN(id) FROM OM_So_Lines")), "1:2");
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) || ':' || MIN(id) FROM OM_So_QUIT_Headers")), "1:2");
}

// Three small lookups and updates with their answers for missing rows. Setting the state of an
// unknown document gives -1. The last MRP run is the highest id, 12 of 3 and 12, and 0 while there
// is none. The issuing department of an unknown work order is 0.
TEST_F(Orders, StockDocumentStateItemAllocationAndRuns)
{
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, CUR_STATE) VALUES (1, 'NEW')"));
    EXPECT_EQ(dm->SetStockDocState(1, 8), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main")), "8");
    EXPECT_EQ(dm->SetStockDocState(2, 8), -1);

    EXPECT_EQ(dm->LastMrpID(), 0);
    c().exec(QStringLiteral("INSERT INTO MRP_MAIN (id) VALUES (3), (12)"));
    EXPECT_EQ(dm->LastMrpID(), 12);

    wip(1, 10, 0, QStringLiteral("6"), 4);
    EXPECT_EQ(dm->GetWipIssueDept(1), 4);
    EXPECT_EQ(dm->GetWipIssueDept(2), 0);
}

TEST_F(Orders, OrphanWorkOrderRowsArePurged)
{
    wip(1, 10, 10, QStringLiteral("8"));  // closed, nothing issued: goes
    wip(2, 10, 10, QStringLiteral("8"));  // closed, issued: stays, its tickets marked done
    wip(3, 10, 0, QStringLiteral("6"));   // open: stays
    wip(4, 10, 10, QStringLiteral("8"));  // closed, nothing issued, but worked on: stays
    subItem(1, 1, 5, 2, 1, 0, 0);
    subItem(2, 1, 6, -9, 1, 4, 0);       // the material list does not count as issued
    subItem(3, 2, 5, 2, 1, 3, 0);
    subItem(4, 3, 5, 2, 1, 0, 0);
    subItem(5, 9, 5, 2, 1, 0, 0);        // order gone: goes
    subItem(6, 9, 5, -9, 1, 0, 0);       // a material list is kept
    subItem(7, 4, 5, 2, 1, 0, 0);
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID) VALUES (1, 1), (2, 2), (3, 3), (4, 9), (5, 4)"));
    // Ticket 1 is what keeps order 4, closed and without any issue, from being purged like order
    // 1.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_ID, WIP_LINE_ID, HasChanged) VALUES "
                            "(1, 4, 5, 'N'), (2, 2, 2, 'N'), (3, 3, 3, 'N')"));
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID) VALUES "
                            "(1, 1, 5), (2, 2, 2), (3, 3, 3), (4, 3, 4), (5, 7, 3)"));
    // Document 1 has no lines and is purged along with the orders; document 2 is kept by its one
    // line.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID) VALUES (1), (2)"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID) VALUES (1, 2)"));

    auto ids = [&](const QString& table) {
        QStringList list;
        db::Query q = c().query(QStringLiteral("SELECT id FROM %1 ORDER BY id").arg(table));
        while (q.next())
            list << q.value(0).toString();
        return list.join(u',');
    };
    // The orders and their lines go first. The second purge looks for rows whose order or line is
    // gone, so it could not find the material row of order 1 or detail 4 if it ran before this
    // one.
    dm->PurgeOrphanWip();
    EXPECT_EQ(ids(QStringLiteral("inv_material_transactions_main")), "2");
    EXPECT_EQ(ids(QStringLiteral("WIP_Main")), "2,3,4");
    EXPECT_EQ(ids(QStringLiteral("WIP_LINES")), "2,3,5");

    dm->PurgeOrphanWipRows();
    // Row 1 goes with its order and row 5 had none. Rows 2 and 6 belong to the same missing orders
    // but are material lists on -9, so they stay.
    EXPECT_EQ(ids(QStringLiteral("WIP_SubItems_ALL")), "2,3,4,6,7");
    EXPECT_EQ(ids(QStringLiteral("WIP_TECH_OPOR")), "1,2,3");
    EXPECT_EQ(ids(QStringLiteral("WIP_TECH_OPOR_Detail")), "1,2,3");
    // Tickets 1 and 2 belong to closed orders and are marked 'Y'; ticket 3 is of an open order and
    // keeps its 'N'.
    EXPECT_EQ(text(QStringLiteral("SELECT HasChanged FROM WIP_TECH_OPOR WHERE id = 1")), "Y");
    EXPECT_EQ(text(QStringLiteral("SELECT HasChanged FROM WIP_TECH_OPOR WHERE id = 2")), "Y");
    EXPECT_EQ(text(QStringLiteral("SELECT HasChanged FROM WIP_TECH_OPOR WHERE id = 3")), "N");
}

} // namespace

namespace {

// An item's allocation moves by what the rows of the orders and lines a change touched held
// before less what they hold after: an issue beyond the need, a close, a reopen, a row of the
// other kind under the same key, a closed row.
TEST_F(Orders, AnAllocationMovesByWhatItsRowsHeld)
{
    struct Case {
        const char* name;
        const char* state;  // of work order 1
        int dept;           // of its row (-9: a subcontract line's row under the same key)
        double allotted;    // before
        const char* change; // the statement the move wraps
        double moved;       // of item 5
    };
    // The row needs 10 and holds that less what is allotted, but not below 0. With 4 allotted it
    // holds 6, so an issue up to 14 moves -6 and not -10. In state '6' a row holds nothing, hence
    // 0 for an issue there and +6 when the order goes back to '5'. A row on -9 is not the work
    // order's, and its change moves nothing.
    const Case cases[] = {
        {"issued within the need", "5", 2, 0, "UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 6", -6},
        {"issued beyond the need", "5", 2, 4, "UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 14", -6},
        {"issued to a row holding nothing", "6", 2, 0, "UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 14", 0},
        {"closed from '5'", "5", 2, 4, "UPDATE WIP_Main SET CUR_State = '8'", -6},
        {"reopened from '6'", "6", 2, 4, "UPDATE WIP_Main SET CUR_State = '5'", 6},
        {"row closed", "4", 2, 1, "UPDATE WIP_SubItems_ALL SET CLOSEFLAG = 'Y'", -9},
        {"row deleted", "4", 2, 0, "DELETE FROM WIP_SubItems_ALL", -10},
        {"a subcontract row under the order's key", "5", -9, 0, "UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 6", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // 100 held by others, with no rows behind it here: each move keeps that offset.
        DeclareAllocationBaseline([&] {
            c().exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL"));
            c().exec(QStringLiteral("DELETE FROM WIP_Main"));
            c().exec(QStringLiteral("DELETE FROM inv_items"));
            c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, MRP_ALLOCATED_NUM) VALUES (5, 'A', 100)"));
            wip(1, 10, 0, QString::fromLatin1(k.state));
            subItem(10, 1, 5, k.dept, 10, k.allotted, 0);
        });
        db::Transaction tx(c());
        // Must be created before the statement under test: it notes what the rows of order 1 hold
        // now, and a later start would see no difference.
        AllocationMove move = AllocationMove::WorkOrders(*dm, {1});
        c().exec(QString::fromLatin1(k.change));
        // Settling comes after the change and inside the same transaction, so rows and allocation
        // are committed together. An empty answer means that nothing was refused.
        EXPECT_EQ(move.Settle(), QString());
        tx.commit();
        EXPECT_NEAR(num(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 5")), 100 + k.moved, 1e-9);
    }
}

// A change whose rows hold an item that no longer exists moves nothing and names the item.
TEST_F(Orders, AnAllocationOfAnItemGoneIsRefusedNamingIt)
{
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, MRP_ALLOCATED_NUM) VALUES (5, 'A', 0)"));
    // In state '3' the row holds nothing yet. The step to '4' would make it hold its full 10, and
    // that is what has to be booked on the missing item.
    wip(1, 10, 0, QStringLiteral("3"));
    subItem(10, 1, 5, 2, 10, 0, 0);
    // The row keeps a code of its own next to the id. As inv_items has no item 7, this code is the
    // one name left for the message.
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET INV_ITEM_CODE = 'GONE-7' WHERE id = 10"));
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET INV_ITEM_ID = 7 WHERE id = 10"));
    {
        // There is no commit, so leaving the block rolls the change back; after it the order is in
        // state '3' again.
        db::Transaction tx(c());
        AllocationMove move = AllocationMove::WorkOrders(*dm, {1});
        c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '4'"));
        const QString refusal = move.Settle();
        EXPECT_EQ(refusal, msg(QStringLiteral("dmUpdata"), QStringLiteral("err028")).arg(QStringLiteral("GONE-7"), QStringLiteral("7")));
        // Looks for the code in the text itself, because the comparison above would also hold if
        // the message had no place for it.
        EXPECT_NE(refusal.indexOf(QStringLiteral("GONE-7")), -1);
    }
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_State FROM WIP_Main WHERE id = 1")), "3");
    EXPECT_EQ(num(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 5")), 0);
}

} // namespace
