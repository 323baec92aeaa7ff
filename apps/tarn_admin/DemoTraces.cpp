/*
 * Writes a chain of stock movements that can be followed from a purchase receipt through a work
 * order to a delivery, plus one old surplus lot. The work order, partners and locations are found
 * first, and the step ends early without a work order or a usable location. WriteTraceMove then
 * writes each document with its line and adjusts location and lot. It returns the line's key,
 * which serves as the lot number for a later issue, so a receipt has to be written before the
 * issue that consumes it.
 */
#include "DemoTraces.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

// The first receipt carries this code, and the step looks for it to see whether the chain exists
// already.
constexpr const char* TraceDocCode = "ZS-PO-01";

// Filled by position in the calls below, so reordering the fields would silently change what a
// move means. Direction "I" is a receipt and "O" an issue; receipts pass lot 0 because they open a
// lot of their own.
struct TraceMove {
    const char* direction;
    const char* type;
    int item;
    double quantity;
    int lot;    // the lot an issue consumes
    int source; // the order line it serves
    // The partner is a vendor, a department or a customer, depending on the move. The made fields
    // are filled only when material is issued to the work order, and the code is stored as both
    // the operation's and the stock document's number.
    QString partner, partnerName, made, madeName, location, code;
    QDateTime when;
};

// One stock document with its line; the line's key.
int WriteTraceMove(TdmUpdata& dm, const TraceMove& m)
{
    db::Connection& c = dm.Data_01();
    // Both keys are fetched before the inserts: the line stores the document's key, and its own
    // key is needed for the lot code and the return value.
    const int doc = dm.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
    const int line = dm.GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id"));
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_CODE, "
                          "INV_DOC_CODE, CUR_STATE, VENDOR_CODE, vendor_name, SC_INV_ITEM_CODE, SC_INV_ITEM_NAME, CREATION_DATE, "
                          "DOC_CREATED_DATE, CREATED_BY, SOURCE_LINE_ID, opState) VALUES (?, ?, ?, ?, ?, '3', ?, ?, ?, ?, ?, ?, 1, ?, 'N')"),
           {doc, QString::fromLatin1(m.direction), QString::fromLatin1(m.type), m.code, m.code, m.partner, m.partnerName, m.made,
            m.madeName, m.when, m.when, m.source});
    const bool in = QLatin1String(m.direction) == QLatin1String("I");
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_OF_ISSUE, "
                          "Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, intransLineID, SOURCE_LINE_ID, TEST_ID, "
                          "WAREHOUSE_AREA_LOCATION_CODE, locLotCode, CREATION_DATE, ItemClass, Price_Of_Unit_INV_Notax) "
                          "SELECT ?, ?, ID, CODE, NAME, UNIT_OF_ISSUE, ?, ?, ?, ?, ?, 0, ?, ?, ?, '1', INV_PRICE_UNIT "
                          "FROM inv_items WHERE ID = ?"),
           {line, doc, m.quantity, m.quantity, in ? m.quantity : 0.0, m.lot, m.source, m.location,
            in ? QStringLiteral("ZS%1").arg(line) : QString(), m.when, m.item});
    // The location holds what came in less what went out of it, and the lot what is left of it.
    double taken = 0;
    const QString unit = c.scalar(QStringLiteral("SELECT UNIT_OF_ISSUE FROM inv_items WHERE ID = ?"), {m.item}).toString();
    // Zero means success for these three calls. A receipt only fills the location; an issue
    // empties the location first and touches the lot only if that worked. The exception leaves
    // before the caller's commit.
    if (in ? dm.PutItemOnLocation(m.location, m.item, QStringLiteral("1"), unit, m.quantity) != 0
           : dm.TakeFromLocation(m.location, QStringLiteral("1"), m.quantity) != 0 || dm.ConsumeLot(m.lot, taken, m.quantity) != 0)
        throw std::runtime_error("demo trace: a move found no room on its location");
    return line;
}

} // namespace

void AddDemoTraces(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_DOC_CODE = ?"),
                    {QString::fromLatin1(TraceDocCode)})
            .toInt()
        > 0)
        return;
    const DemoDays days(conn);
    DemoYesOperator yes;
    TdmUpdata dm(yes, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 9));
    dm.LoadSysParams();
    db::Connection& c = dm.Data_01();

    // A work order whose product takes a purchased component by its BOM.
    db::DataSet order;
    // Sorted by work order and BOM row, so the first row gives the lowest work order with a
    // purchased component, and the first such component in it.
    order.load(c, QStringLiteral("SELECT w.id, w.INV_ITEM_ID, p.CODE, p.NAME, b.INV_ITEM_ID AS COMPONENT FROM WIP_Main w "
                                 "JOIN inv_items p ON p.ID = w.INV_ITEM_ID JOIN BOM_BILL_OF_MATERIALS_PDT b ON b.PARENT = p.BOM_ID "
                                 "AND b.Ptype = 1 JOIN inv_items m ON m.ID = b.INV_ITEM_ID AND m.ITEM_SOURCE_TYPE = 'PO' "
                                 "ORDER BY w.id, b.ID"));
    if (order.rowCount() == 0)
        return; // a company without work orders has nothing to trace
    const int wip = order.value(0, QStringLiteral("id")).toInt();
    const int product = order.value(0, QStringLiteral("INV_ITEM_ID")).toInt();
    const int material = order.value(0, QStringLiteral("COMPONENT")).toInt();
    db::DataSet vendor;
    vendor.load(c, QStringLiteral("SELECT VENDOR_CODE, vendor_name FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'PO' "
                                  "AND Transaction_type = 'I' AND VENDOR_CODE IS NOT NULL ORDER BY ID"));
    // The vendor of the earliest purchase receipt is reused; the fixed code and name serve a
    // company that has none yet.
    const QString vendorCode = vendor.rowCount() ? vendor.value(0, 0).toString().trimmed() : QStringLiteral("V001");
    const QString vendorName = vendor.rowCount() ? vendor.value(0, 1).toString().trimmed() : QStringLiteral("供应商");
    db::DataSet sale;
    // Lines that sell the product sort first, so the delivery serves one of them when it can.
    // Otherwise it takes the first order line, or 0 when there are no sales orders.
    sale.load(c, QStringLiteral("SELECT l.id, h.CUSTOMER_CODE FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                "ORDER BY CASE WHEN l.INV_ITEM_ID = ? THEN 0 ELSE 1 END, l.id"),
              {product});
    const int soLine = sale.rowCount() ? sale.value(0, 0).toInt() : 0;
    const QString customer = sale.rowCount() ? sale.value(0, 1).toString().trimmed() : QStringLiteral("C001");
    // A location of the material, else an empty one given to it.
    QString location =
        c.scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_warehouse_LOCATION WHERE ITEM_ID = ?"), {material}).toString().trimmed();
    // A location counts as empty only when it has neither an item nor a quantity; NULL is read as
    // 0 for both.
    if (location.isEmpty()) {
        location = c.scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_warehouse_LOCATION WHERE COALESCE(ITEM_ID, 0) = 0 "
                                           "AND COALESCE(current_Number, 0) = 0"))
                       .toString()
                       .trimmed();
        if (location.isEmpty())
            return;
        // This has to happen before the product's shelf is searched: once the material is entered
        // here, the search for an empty location can no longer return the same one.
        c.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = ? WHERE CODE = ?"), {material, location});
    }

    // The product on a location of its own, else an empty one.
    QString shelf = c.scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_warehouse_LOCATION WHERE ITEM_ID = ?"), {product}).toString().trimmed();
    if (shelf.isEmpty())
        shelf = c.scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_warehouse_LOCATION WHERE COALESCE(ITEM_ID, 0) = 0 "
                                        "AND COALESCE(current_Number, 0) = 0 AND COALESCE(Source_Input_num, 0) = 0"))
                    .toString()
                    .trimmed();
    if (shelf.isEmpty())
        return;

    // The four documents and the confirmed need are written as one unit, so a move that fails does
    // not leave a broken chain behind.
    db::Transaction tx(c);
    const int lot = WriteTraceMove(dm, {"I", "PO", material, 50, 0, 0, vendorCode, vendorName, {}, {}, location,
                                        QString::fromLatin1(TraceDocCode), days.at(-12, 9)});
    // Takes 20 of the 50 just received, leaving 30 in the lot. The product's code and name are
    // stored with the issue, which links the material to what was made from it.
    WriteTraceMove(dm, {"O", "WIP", material, 20, lot, wip, QStringLiteral("D01"), QStringLiteral("生产部"),
                        order.value(0, QStringLiteral("CODE")).toString().trimmed(),
                        order.value(0, QStringLiteral("NAME")).toString().trimmed(), location, QStringLiteral("ZS-LL-01"),
                        days.at(-10, 9)});
    // The pieces made of it all went out on the delivery: nothing of them is left to offer.
    const int made = WriteTraceMove(dm, {"I", "WIP", product, 6, 0, wip, QStringLiteral("D01"), QStringLiteral("生产部"), {}, {},
                                         shelf, QStringLiteral("ZS-WG-01"), days.at(-6, 15)});
    // Consumes the lot of the finished pieces completely, 6 of 6, and names the sales-order line
    // as its source.
    WriteTraceMove(dm, {"O", "SO", product, 6, made, soLine, customer, customer, {}, {}, shelf, QStringLiteral("ZS-FH-01"),
                        days.at(-3, 10)});
    // Aged surplus: a lot of four months on a location holding far more than its need.
    WriteTraceMove(dm, {"I", "PO", material, 300, 0, 0, vendorCode, vendorName, {}, {}, location,
                                         QStringLiteral("ZS-PO-02"), days.at(-120, 9)});
    // The location gains 50 - 20 + 300 = 330 pieces from this chain, against a confirmed need of
    // 20.
    c.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET MrpAffirmQty = 20 WHERE CODE = ? AND ITEM_ID = ?"), {location, material});
    tx.commit();
}

} // namespace tarn
