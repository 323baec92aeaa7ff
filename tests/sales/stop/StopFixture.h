// Fixture of the stop window's tests: the base-data session (operator 7 "zhang" with the edit
// right, session 2024-05-20 09:00), the window's data object, and helpers that store customers,
// items, orders in a given state with their lines, work orders and item changes.
#pragma once
#include "BaseCodesFixture.h"
#include "WorkCounts.h"
#include "sales/stop/TSoStopData.h"

namespace tarn::test {

// Supplies the rows the stop window's tests work on and reads back what the tested code did to
// them. The helpers insert with plain SQL instead of going through the data object, so a test
// picks the keys and states itself and can later name a row by its number. Rows are tied only by
// the ids passed in: a line names its order, and a work order names its line. Derived fixtures run
// this set-up first and then store their own rows.
class StopTest : public BaseCodesDataTest<sales::TSoStopData> {
protected:
    // The name must equal the default agent of order(), so that an order stored without an agent
    // counts as the operator's own. It is set only when the base set-up did not skip the test.
    void SetUp() override
    {
        BaseCodesDataTest::SetUp();
        if (!IsSkipped())
            dm->GlobalParams().SetUserName(QStringLiteral("zhang"));
    }
    // The name is built as order() builds its customer name, so C01 is 客户C01 in both tables.
    // inputDept is the department that an order sent back is handed to.
    void customer(int id, const QString& code, const QString& inputDept = {})
    {
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, OrderInputDept, TELEPHONE, FAX) "
                                "VALUES (?, ?, ?, ?, '0571-1', '0571-2')"),
                 {id, code, QString(QStringLiteral("客户") + code), inputDept});
    }
    void item(int id, const QString& code, const QString& mapNo = {})
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, SELL_ITEM_FLAG) "
                                "VALUES (?, ?, ?, 'spec', ?, 'PCS', 'Y')"),
                 {id, code, QString(QStringLiteral("name ") + code), mapNo});
    }
    // An order of the customer (by code; its row, when there is one, by id) in a state.
    void order(int id, const QString& code, const QString& state, const QString& customerCode, int customerId = 0,
               const QString& agent = QStringLiteral("zhang"), int type = 1)
    {
        // opState, hadEdited and hadPrinted start as Y, N and Y, the opposite of what sending back
        // leaves, so a test can see each one change. With customerId left at 0 the order has a
        // customer code but no customer row behind it.
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, opState, CUSTOMER_ID, "
                                "CUSTOMER_CODE, CUSTOMER_NAME, PURCHASE_ORDER_CODE, SalesAgentName, DATE_ORDERED, hadEdited, "
                                "hadPrinted, COMMENT) VALUES (?, ?, ?, ?, 'Y', ?, ?, ?, ?, ?, '2024-05-06 10:00:00', 'N', 'Y', 'c')"),
                 {id, code, type, state, customerId, customerCode, QString(QStringLiteral("客户") + customerCode),
                  QString(QStringLiteral("PO-") + code), agent});
    }
    // The item code and name are made from itemId, not looked up: 11 gives P11 and "name P11".
    // They match the item's row only if item() was given the same code.
    void line(int id, int orderId, int itemId, double ordered, double shipped = 0,
              const QString& requested = QStringLiteral("2024-06-30 00:00:00"))
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                "ORDER_QUANTITY, SHIPPED_QUANTITY, UNIT_PRICE, UNIT_PRICE_NoTax, REQUESTED_DATE_CUR) "
                                "VALUES (?, ?, ?, ?, ?, 'PCS', ?, ?, 11.7, 10, ?)"),
                 {id, orderId, itemId, QStringLiteral("P%1").arg(itemId), QStringLiteral("name P%1").arg(itemId), ordered,
                  shipped, requested});
    }
    // ordered fills both POR and PLAN_POR. The item code is fixed, so lineId alone ties the work
    // order to its line.
    void workOrder(int id, int lineId, const QString& planEnd, double ordered = 5, double received = 0)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, SOURCE_LINE_id, INV_ITEN_CODE, InvOutDeptCode, POR, PLAN_POR, "
                                "QTY_RECEIVED, DATE_PLAN_START, DATE_PLAN_END, EngComment) "
                                "VALUES (?, ?, 'P1', 'D01', ?, ?, ?, '2024-05-01 00:00:00', ?, 'note')"),
                 {id, lineId, ordered, ordered, received, planEnd});
    }
    // Reads the table itself, so a test sees what was stored and not what an object remembers.
    QString state(int orderId)
    {
        return c().scalar(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_Headers WHERE ID = ?"), {orderId}).toString();
    }
    int menuCount(const QString& code) { return MenuWorkCount(c(), code); }
    int deptCount(const QString& code, const QString& dept) { return DeptWorkCount(c(), code, dept); }
};

} // namespace tarn::test
