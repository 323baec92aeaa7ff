// Fixture of the follow-up monitor tests: customers, approved orders with open lines, returns,
// purchase orders with lines, work orders with operations, tickets, records and barcodes.
#pragma once
#include "DmTest.h"
#include "platform/db/DataSet.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

// The helpers insert rows with only the columns the monitors need. The caller picks the ids, and
// codes and names derive from them, so order 1 is SO1 and customer C01 is 客户C01 in the expected
// texts.
class MonitorTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A skip in DmTest::SetUp leaves only that function, so without this check the next line
        // would run for a test that has been skipped.
        if (IsSkipped())
            return;
        now = dm->Today();
    }
    void customer(int id, const QString& code, const QString& level = QStringLiteral("A"))
    {
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, ImportantLevel) VALUES (?, ?, ?, ?)"),
                 {id, code, QString(QStringLiteral("客户") + code), level});
    }
    // No customer row is needed: an order may name a code that is not in CONSUMER_Detail. The
    // defaults make an approved order of type 1.
    void order(int id, const QString& customerCode, const QString& state = QStringLiteral("4"), int type = 1,
               const QString& po = QStringLiteral("PO-x"))
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, CUSTOMER_CODE, "
                                "CUSTOMER_NAME, PURCHASE_ORDER_CODE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, QStringLiteral("SO%1").arg(id), type, state, customerCode, QString(QStringLiteral("客户") + customerCode), po});
    }
    // What is still open is qty less shipped, as nothing is cancelled. An empty due leaves the
    // line without a requested day.
    void line(int id, int header, const QDateTime& due, double qty = 10, double shipped = 0)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                "ORDER_QUANTITY, CANCELLED_QUANTITY, SHIPPED_QUANTITY, REQUESTED_DATE_CUR, UNIT_PRICE) "
                                "VALUES (?, ?, 1, 'P-1', '产品', ?, 0, ?, ?, 2)"),
                 {id, header, qty, shipped, due});
    }
    void purchase(int header, const QString& vendor, const QString& state = QStringLiteral("5"))
    {
        c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, VENDOR_CODE, VENDOR_NAME, STATUS_CODE) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {header, QStringLiteral("PO%1").arg(header), vendor, QString(QStringLiteral("供应商") + vendor), state});
    }
    // received is a QVariant so that a test can store NULL, nothing booked yet, as well as 0.
    // soLine names the sales order line the purchase was raised for.
    void purchaseLine(int id, int header, const QDateTime& due, const QVariant& received, double committed = 10,
                      int soLine = 0, const QString& item = QStringLiteral("M-1"))
    {
        c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, QUANTITY_COMMITTED, "
                                "QTY_RECEIVED, POR_RECEIVE_DATE, SOURCE_LINE_id) VALUES (?, ?, 2, ?, '材料', ?, ?, ?, ?)"),
                 {id, header, item, committed, received, due, soLine});
    }
    // The one date goes into both Periods_Time and POR_RECEIVE_DATE, so a test cannot tell which
    // of the two a statement filters on.
    void workOrder(int id, const QString& state, const QDateTime& periods, int soLine = 0,
                   const QString& item = QStringLiteral("P-1"))
    {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEN_CODE, INV_ITEM_NAME, CUR_State, Periods_Time, "
                                "POR_RECEIVE_DATE, SOURCE_LINE_id, PLAN_POR) VALUES (?, ?, ?, '产品', ?, ?, ?, ?, 5)"),
                 {id, QStringLiteral("WO%1").arg(id), item, state, periods, periods, soLine});
    }
    // Cells are joined by '/', and a NULL becomes an empty cell, so '2//x' has nothing in the
    // middle. Use COALESCE in the SQL where NULL and an empty text must be told apart.
    QStringList rows(const QString& sql, const QVariantList& values = {})
    {
        db::DataSet set;
        set.load(c(), sql, values);
        QStringList out;
        for (int r = 0; r < set.rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < set.columnCount(); ++col)
                cells << set.value(r, col).toString();
            out << cells.join(QLatin1Char('/'));
        }
        return out;
    }
    // Taken from the data module and not from the local clock; tests place their due dates
    // relative to it.
    QDateTime now;
};

} // namespace tarn::test
