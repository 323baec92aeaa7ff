// Fixture of the delivery-note tests: the base-data session (operator 7 "zhang" with the edit
// right, session 2024-05-20 09:00, so the lists run from 2024-05-17 to 2024-05-22), the notes'
// data object, and helpers that store customers, items, orders with their lines and sales
// stock-outs in a state with their lines.
#pragma once
#include "BaseCodesFixture.h"
#include "WorkCounts.h"
#include "sales/notes/TDeliveryNotes.h"

namespace tarn::test {

// Builds the chain a delivery note rests on, from customer and item through order and order line
// to stock-out and stock-out line, with plain inserts. Keys and codes follow fixed patterns from
// the ids, which is how the helpers agree with each other without looking anything up. A test
// stores the rows from the top of the chain down, calls the data object, and reads states, print
// codes or listed keys back through the small query helpers.
class NotesTest : public BaseCodesDataTest<sales::TDeliveryNotes> {
protected:
    void SetUp() override
    {
        BaseCodesDataTest::SetUp();
        // A skipped base SetUp may leave no session behind, so the user name is set only when the
        // test goes on.
        if (!IsSkipped())
            dm->GlobalParams().SetUserName(QStringLiteral("zhang"));
    }
    static QDateTime At(int day, int hour = 10, int minute = 0)
    {
        // Days are in May 2024, the month of the session, so 17 to 22 fall in the listed period
        // and 10, for example, lies before it.
        return QDateTime(QDate(2024, 5, day), QTime(hour, minute));
    }
    sales::NotePeriod period() const { return sales::NotePeriod::Of(QDate(2024, 5, 17), QDate(2024, 5, 22)); }

    void customer(int id, const QString& code, const QString& report = {}, const QString& confirmDept = {},
                  const QString& printDept = {})
    {
        // The name is always "客户" plus the code, the same text stockOut writes as vendor_name.
        // Telephone, fax and address are the same for each customer.
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, report_songhuodan, OrderConfirmDept, "
                                "OrderPrintDept, TELEPHONE, FAX, SHIPTO, RECEIVE_PERSON) "
                                "VALUES (?, ?, ?, ?, ?, ?, '0571-1', '0571-2', '杭州市文三路1号', '王收货')"),
                 {id, code, QString(QStringLiteral("客户") + code), report, confirmDept, printDept});
    }
    void item(int id, const QString& code)
    {
        // Order and stock-out lines write the item code as "P" plus the id, so pass "P5" for item
        // 5 if the codes are to agree.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, DESCRIPTION, UNIT_OF_ISSUE) VALUES (?, ?, ?, 'spec', 'PCS')"),
                 {id, code, QString(QStringLiteral("品名") + code)});
    }
    // An order of a customer (by id and code) with one line per item, numbered 1, 2 ... (line
    // id = order id * 10 + number).
    void order(int id, int customerId, const QString& customerCode, const QList<int>& items)
    {
        // The codes come from the id: order 3 is SO3 with purchase order PO-3. stockOut builds the
        // same SO code for its source document.
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, CUSTOMER_ID, "
                                "CUSTOMER_CODE, PURCHASE_ORDER_CODE, ReceiveOrderName, GiveOrderName) "
                                "VALUES (?, ?, 1, '5', ?, ?, ?, '李四', '张三')"),
                 {id, QStringLiteral("SO%1").arg(id), customerId, customerCode, QStringLiteral("PO-%1").arg(id)});
        int number = 0;
        for (int itemId : items) {
            ++number;
            // The line id is order id * 10 + number: the second item of order 3 gets 32. An
            // eleventh line would get 41, the id of the first line of order 4, so keep to ten
            // lines or space the order ids. The prices are 10 without tax and 11.7 with it.
            c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, LINE_NUMBER, INV_ITEM_ID, INV_ITEM_CODE, "
                                    "ORDER_QUANTITY, UNIT_PRICE, UNIT_PRICE_NoTax, cstItemCode, cstItemName, CstAddedInfo) "
                                    "VALUES (?, ?, ?, ?, ?, 10, 11.7, 10, ?, ?, ?)"),
                     {id * 10 + number, id, number, itemId, QStringLiteral("P%1").arg(itemId),
                      QStringLiteral("CST-%1").arg(itemId), QStringLiteral("客户品名%1").arg(itemId),
                      QStringLiteral("L%1").arg(number)});
        }
    }
    // A sales stock-out of an order in a state, created at a time.
    void stockOut(int id, int orderId, const QString& customerCode, const QString& state, const QDateTime& created,
                  const QString& editDept = {}, const QString& printCode = {})
    {
        // The document starts unticked with opState 'N'; tickPrinted changes that. An empty
        // printCode is stored as NULL, so a document without a print code differs from one with an
        // empty text.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                "OPERATE_DOC_NAME, OPERATE_DOC_CODE, INV_DOC_CODE, SOURCE_HEADER_ID, VENDOR_CODE, vendor_name, "
                                "CUR_STATE, opState, EditDept, PlanPrtCode_cst, CREATION_DATE) "
                                "VALUES (?, 'O', 'SO', 'SO', ?, ?, ?, ?, ?, ?, 'N', ?, ?, ?)"),
                 {id, QStringLiteral("SO%1").arg(orderId), QStringLiteral("OUT%1").arg(id), orderId, customerCode,
                  QString(QStringLiteral("客户") + customerCode), state, editDept,
                  printCode.isEmpty() ? QVariant() : QVariant(printCode), created});
    }
    // A line of a stock-out: `number` of the order's line, ticked for the print unless said.
    void outLine(int id, int docId, int orderId, int number, int itemId, double quantity, bool ticked = true,
                 const QString& lot = QStringLiteral("LOT-A"))
    {
        // SOURCE_LINE_ID repeats the formula of order(), so orderId and number must name a line
        // stored there. Nothing here compares orderId with the order of the document docId.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, ITEM_ID, ITEM_CODE, "
                                "ITEM_NAME, UNIT_OF_ISSUE, Trans_QUANTITY, opState, locLotCode) "
                                "VALUES (?, ?, ?, ?, ?, ?, 'PCS', ?, ?, ?)"),
                 {id, docId, orderId * 10 + number, itemId, QStringLiteral("P%1").arg(itemId),
                  QString(QStringLiteral("品名P%1").arg(itemId)), quantity, QString(ticked ? "Y" : "N"), lot});
    }
    void tickPrinted(int docId)
    {
        // Ticks the document itself. The ticks of its lines are a separate opState, set by
        // outLine.
        c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET opState = 'Y' WHERE ID = ?"), {docId});
    }
    QString state(int docId)
    {
        return c().scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {docId}).toString();
    }
    QString printCode(int docId)
    {
        // A NULL print code comes back as an empty string, so a test can check isEmpty() for a
        // document not yet given one.
        return c().scalar(QStringLiteral("SELECT PlanPrtCode_cst FROM inv_material_transactions_main WHERE ID = ?"), {docId})
            .toString();
    }
    int menuCount(const QString& code) { return MenuWorkCount(c(), code); }
    int deptCount(const QString& code, const QString& dept) { return DeptWorkCount(c(), code, dept); }
    // The keys a statement of the notes lists.
    QStringList keysOf(const sales::NoteStatement& s, const QString& key)
    {
        QStringList out;
        // The statement runs as a subquery, so key must be a column it returns; the name is joined
        // into the SQL text. The wrapper adds no placeholders, so s.values still match. ORDER BY 1
        // sorts by the key, which makes the result steady but hides the statement's own order.
        db::Query q = c().query(QStringLiteral("SELECT f.") + key + QStringLiteral(" FROM (") + s.select
                                    + QStringLiteral(") f ORDER BY 1"),
                                s.values);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

} // namespace tarn::test
