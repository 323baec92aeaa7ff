// Customers, orders and sales stock documents for the shipment, punctuality and closed-order
// queries, written straight into the tables; the session is Monday 2024-05-20 09:00.
#pragma once
#include "queries/QueryFixture.h"
#include "sales/shipments/TShipmentQueries.h"

namespace tarn::test {

// Seeds rows that refer to one another by plain values: a customer by its code, a stock line to
// its document by doc and to its order line by line. The stock helpers insert without checking
// those links, so a test must pick matching numbers itself. A usual setup calls customer, then
// order and line from the base fixtures, then stockDoc and stockLine.
class ShipmentTest : public QueryTest {
protected:
    void customer(int id, const char* code, const char* namePy, const char* level, const char* credit = "B",
                  double creditMoney = 1000)
    {
        // The name is built from the code exactly as stockDoc builds vendor_name, so both tables
        // agree on C1.
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, namePy, ImportantLevel, CREDIT_DEGREE, "
                                "CREDIT_MONEY) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, QString::fromLatin1(code), QString(QStringLiteral("客户") + QString::fromLatin1(code)),
                  QString::fromLatin1(namePy), QString::fromLatin1(level), QString::fromLatin1(credit), creditMoney});
    }
    struct StockLine {
        int id = 0;
        int doc = 0;
        int line = 0;           // the order line (SOURCE_LINE_ID)
        int item = 11;
        double quantity = 0;
        double finQty = -1;     // QTY_FIN_AFFIRM (-1: the quantity)
        double finPrice = 2;
    };
    // A sales stock document: 'O' a delivery, 'I' a return document.
    void stockDoc(int id, const char* customer, const QDateTime& created, const char* state = "4", const char* type = "O",
                  const char* orderCode = "")
    {
        // The document code is the id padded to three digits: 7 gives OUT007 and 101 gives OUT101,
        // which tests search for.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, INV_DOC_CODE, "
                                "OPERATE_DOC_CODE, CUR_STATE, VENDOR_CODE, vendor_name, CREATION_DATE) "
                                "VALUES (?, ?, 'SO', ?, ?, ?, ?, ?, ?)"),
                 {id, QString::fromLatin1(type), QStringLiteral("OUT%1").arg(id, 3, 10, QLatin1Char('0')),
                  QString::fromLatin1(orderCode), QString::fromLatin1(state), QString::fromLatin1(customer),
                  QString(QStringLiteral("客户") + QString::fromLatin1(customer)), created});
    }
    // The code and name are copied from inv_items by INSERT ... SELECT, so an item missing there
    // inserts no row and raises no SQL error. A negative finQty falls back to quantity; pass 0 to
    // store a real zero.
    void stockLine(const StockLine& s)
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, ITEM_ID, ITEM_CODE, "
                                "ITEM_NAME, Trans_QUANTITY, QTY_FIN_AFFIRM, Price_Of_Unit_FIN) "
                                "SELECT ?, ?, ?, ID, CODE, NAME, ?, ?, ? FROM inv_items WHERE ID = ?"),
                 {s.id, s.doc, s.line, s.quantity, s.finQty < 0 ? s.quantity : s.finQty, s.finPrice, s.item});
    }
    static QDateTime at(int month, int day, int hour = 0) { return QDateTime(QDate(2024, month, day), QTime(hour, 0)); }
};

} // namespace tarn::test
