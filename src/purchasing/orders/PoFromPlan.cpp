/*
 * Turns the open purchase suggestions of one MRP run into purchase orders in preparation, one
 * order per vendor code. Generate reads suggestions, vendors and prices into memory, groups the
 * lines by vendor, reserves the keys and marks the suggestions as taken before it writes headers
 * and lines. Counters, the removal of empty orders and the log entry come last, all in the same
 * transaction, so an exception on the way leaves before the commit. Unknown vendors and items
 * without a price do not stop the run; they are collected in the Result, from which Messages makes
 * the texts.
 */
#include "purchasing/orders/PoFromPlan.h"
#include "basedata/imports/BulkInsert.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/LongRun.h"
#include "purchasing/orders/PoFlow.h"
#include "purchasing/orders/PoLinePricing.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QSqlRecord>
#include <QSet>
#include <algorithm>
#include <optional>

namespace tarn::purchasing {

namespace {

const QString Section = QStringLiteral("frmPO_PR");

// A row of a result read by column positions found once: reading by name looks the name up in
// a copy of the whole record at every value, which costs more than the read itself.
class Row {
public:
    // Holds a reference to the query, so it must not outlive it. The record is copied once here,
    // which is why a Row is made after the query has run and before its loop.
    explicit Row(const db::Query& q) : q_(q), rec_(q.record()) {}
    QVariant value(const char* column) const { return q_.value(at(column)); }
    QString text(const char* column) const { return db::TrimmedText(value(column)); }
    int integer(const char* column) const { return value(column).toInt(); }
    double number(const char* column) const { return value(column).toDouble(); }

private:
    // The position is looked up at the first use of a column and remembered for all later rows.
    // Pass string literals only: the cache compares addresses, not characters, so a reused buffer
    // would return the position of an earlier name.
    int at(const char* column) const
    {
        auto found = at_.constFind(column);
        if (found == at_.constEnd())
            found = at_.insert(column, rec_.indexOf(QLatin1String(column)));
        return *found;
    }
    const db::Query& q_;
    QSqlRecord rec_;
    mutable QHash<const char*, int> at_; // by the literal's address
};

// The vendor data copied into an order header. Two fields also work on the lines: tax enters the
// price calculation, and receiveBit together with the session's price factor gives the multiplier.
struct Vendor {
    int id = 0;
    QString code, name, site, shipTo, billTo, shipTerm, freight, printTax, inputDept;
    double tax = 0;
    int payDays = 0;
    int receiveBit = 0;
};

// The vendors named by the run's open suggestions, by code (the first row of a code).
QHash<QString, Vendor> ReadVendors(db::Connection& conn, int runId)
{
    QHash<QString, Vendor> out;
    db::Query q = conn.query(QStringLiteral("SELECT id, CODE, name, SITE, SHIPTO, BILLTO, SHIPTERM, Freight_Terms, "
                                            "TAXVALUE, PAY_TIME_LONG, Print_Order_tax, OrderInputDept, "
                                            "UnitPrice_ReceiveBit FROM VENDOR_Detail WHERE CODE IN (SELECT r.VENDOR_CODE "
                                            "FROM PO_Requisition_ALL r WHERE r.MRP_MAIN_ID = ? AND r.UPDATE_TO_NEXT = 'N') "
                                            "ORDER BY id"),
                             {runId});
    const Row row(q);
    while (q.next()) {
        Vendor v;
        v.id = row.integer("id");
        v.code = row.text("CODE");
        // Rows come by ascending id, so of several vendors with one code the lowest id is kept.
        if (out.contains(v.code))
            continue;
        v.name = row.text("name");
        v.site = row.text("SITE");
        v.shipTo = row.text("SHIPTO");
        v.billTo = row.text("BILLTO");
        v.shipTerm = row.text("SHIPTERM");
        v.freight = row.text("Freight_Terms");
        v.tax = row.number("TAXVALUE");
        v.payDays = row.integer("PAY_TIME_LONG");
        v.printTax = row.text("Print_Order_tax");
        v.inputDept = row.text("OrderInputDept");
        v.receiveBit = row.integer("UnitPrice_ReceiveBit");
        out.insert(v.code, v);
    }
    return out;
}

// The price-list data of one vendor and item. A rate above 0 makes the row's own pay unit count in
// place of the item's.
struct PriceRow {
    PlanLinePriceInput::Row prices;
    double rate = 0; // the row's own VenUnitChgeRate (0: none, the item's counts)
    QString payUnit;
};

using VendorItem = QPair<int, int>;

// The price row of each (vendor, item) of the run's open suggestions that has a quota: the
// first row of the pair.
QHash<VendorItem, PriceRow> ReadPriceRows(db::Connection& conn, int runId)
{
    QHash<VendorItem, PriceRow> rows;
    // Driven by the run's open suggestions (few) rather than by the price lists (many).
    db::Query q = conn.query(QStringLiteral("SELECT c.VENDOR_ID, c.INV_ITEM_ID, c.PRICE1, c.PRICE1_tax, c.Ven_Item_PRICE, "
                                            "c.Ven_Item_PRICE_Notax, c.VenUnitChgeRate, c.Ven_Item_Pay_Unit "
                                            "FROM PO_Requisition_ALL r JOIN inv_items_allot a ON a.VENDOR_ID = r.VENDOR_ID "
                                            "AND a.ITEM_ID = r.INV_ITEM_ID JOIN VENDOR_items c ON c.INV_ITEM_ID = r.INV_ITEM_ID "
                                            "AND c.VENDOR_ID = r.VENDOR_ID WHERE r.MRP_MAIN_ID = ? AND r.UPDATE_TO_NEXT = 'N' "
                                            "ORDER BY c.VENDOR_ID, c.INV_ITEM_ID, c.ID"),
                             {runId});
    const Row row(q);
    while (q.next()) {
        const VendorItem key{row.integer("VENDOR_ID"), row.integer("INV_ITEM_ID")};
        // The joins can bring the same pair several times, once per suggestion or quota row. Only
        // the first is kept, which is the price row with the lowest ID.
        if (rows.contains(key))
            continue;
        rows.insert(key, {{row.number("PRICE1"), row.number("PRICE1_tax"),
                           row.number("Ven_Item_PRICE"), row.number("Ven_Item_PRICE_Notax")},
                          row.number("VenUnitChgeRate"),
                          row.text("Ven_Item_Pay_Unit")});
    }
    return rows;
}

// One open suggestion with the data of its item. The orders in Generate point at these objects
// instead of copying them.
struct Suggestion {
    int id = 0, vendorId = 0, itemId = 0, sourceLine = 0, bomId = 0;
    QString vendorCode;
    QString itemCode, itemName, mapNo, itemSpec, revision, itemDesc, unit, payUnit;
    double rate = 0, qty = 0, porAll = 0, porAllot = 0, leadTime = 0;
    QString venItemCode, venItemName, prCode, soLines, description, urgent, engComment;
    QVariant receiveDate;
};

// Every open suggestion of the run with its item, in the order of its number. On PostgreSQL the
// rows are locked as they are read: a suggestion another buyer claims meanwhile is seen as he
// left it (taken, so left out) and cannot be taken from under this generation.
QList<Suggestion> ReadSuggestions(db::Connection& conn, int runId)
{
    QList<Suggestion> out;
    // The LEFT JOIN keeps a suggestion whose item no longer exists. The lock names r alone because
    // PostgreSQL refuses FOR UPDATE on the nullable side of an outer join.
    db::Query q = conn.query(
        QStringLiteral("SELECT r.ID, r.VENDOR_ID, r.VENDOR_CODE, r.INV_ITEM_ID, r.INV_ITEM_CODE, r.CHANGE_TO_QTY, "
                       "r.VENDOR_ITEM_CODE, r.VENDOR_ITEM_NAME, r.PR_CODE, r.POR_RECEIVE_DATE, r.SOURCE_LINE_id, "
                       "r.SOLine_IDStr, r.DESCRIPTION, r.urgentNeed, r.FULL_LEAD_TIME, r.EngComment, r.MRP_POR_ALL, "
                       "r.MRP_POR_ALLot, i.CODE AS I_CODE, i.NAME AS I_NAME, i.MAP_NO AS I_MAP, i.SPECIFICATION AS I_SPEC, "
                       "i.BOM_ID AS I_BOM, i.ITEM_VERTION AS I_REV, i.DESCRIPTION AS I_DESC, "
                       "i.UNIT_OF_ISSUE AS I_UNIT, i.VenUnitChgeRate AS I_RATE, i.Ven_Item_Pay_Unit AS I_PAY "
                       "FROM PO_Requisition_ALL r LEFT JOIN inv_items i ON i.ID = r.INV_ITEM_ID "
                       "WHERE r.MRP_MAIN_ID = ? AND r.UPDATE_TO_NEXT = 'N' ORDER BY r.ID")
            + (conn.params().kind == db::Kind::PostgreSQL ? QStringLiteral(" FOR UPDATE OF r") : QString()),
        {runId});
    const Row row(q);
    while (q.next()) {
        Suggestion s;
        s.id = row.integer("ID");
        s.vendorId = row.integer("VENDOR_ID");
        s.vendorCode = row.text("VENDOR_CODE");
        s.itemId = row.integer("INV_ITEM_ID");
        s.itemCode = row.text("I_CODE");
        // Without an item code the suggestion's own copy of it is used, so the line and the
        // messages can still name the item.
        if (s.itemCode.isEmpty())
            s.itemCode = row.text("INV_ITEM_CODE");
        s.itemName = row.text("I_NAME");
        s.mapNo = row.text("I_MAP");
        s.itemSpec = row.text("I_SPEC");
        s.bomId = row.integer("I_BOM");
        s.revision = row.text("I_REV");
        s.itemDesc = row.text("I_DESC");
        s.unit = row.text("I_UNIT");
        s.rate = row.number("I_RATE");
        s.payUnit = row.text("I_PAY");
        s.qty = row.number("CHANGE_TO_QTY");
        s.venItemCode = row.text("VENDOR_ITEM_CODE");
        s.venItemName = row.text("VENDOR_ITEM_NAME");
        s.prCode = row.text("PR_CODE");
        s.receiveDate = row.value("POR_RECEIVE_DATE");
        s.sourceLine = row.integer("SOURCE_LINE_id");
        s.soLines = row.text("SOLine_IDStr");
        s.description = row.text("DESCRIPTION");
        s.urgent = row.text("urgentNeed");
        s.leadTime = row.number("FULL_LEAD_TIME");
        s.engComment = row.text("EngComment");
        s.porAll = row.number("MRP_POR_ALL");
        s.porAllot = row.number("MRP_POR_ALLot");
        out << s;
    }
    return out;
}

// Stores an empty text as NULL instead of as an empty string.
QVariant OrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// The values are bound by position, so a change to the column list needs the same change at the
// same place in the call in Generate. The two flags at the end are fixed: a new line starts
// unticked and not closed.
const QString InsertLine = QStringLiteral(
    "INSERT INTO PO_LINE_ALL (ID, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, MAP_NO, SPECIFICATION, BOM_ID, "
    "ITEM_REVISION, ITEM_DESCRIPTION, VENDOR_ITEM_NAME, VENDOR_ITEM_CODE, PR_CODE, UNIT_CODE, UNIT_PRICE, "
    "UNIT_PRICE_TAX, QUANTITY, QUANTITY_COMMITTED, MrpAffirmQty, COMMITED_AMOUNT, POR_RECEIVE_DATE, SOURCE_LINE_id, "
    "SOLine_IDStr, DESCRIPTION, urgentNeed, FULL_LEAD_TIME, EngComment, MRP_POR_ALL, MRP_POR_ALLot, "
    "QTY_RCV_TOLERANCE, VenUnitChgeRate, Ven_Item_Pay_Unit, Ven_Unit_Qty, Ven_Unit_PRICE, Ven_Unit_PRICE_Notax, "
    "opState, CLOSED_FLAG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?, 'N', 'N')");

} // namespace

PoFromPlan::PoFromPlan(TdmUpdata& dm) : dm_(dm)
{
    TGlobalParams& gp = dm.GlobalParams();
    userId_ = gp.GetUserID();
    today_ = dm.TodayDateOnly();
    deptScope_ = gp.GetSys400001();
    priceFactor_ = gp.GetSys401010();
    tolerance_ = gp.GetSys711045();
    // Read here: the generation runs on a worker.
    lineFailed_ = dm.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG28"));
    lineFailedEnd_ = dm.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG29"));
    codeMissing_ = dm.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err012"));
    done_ = dm.GetMsg(Section, QStringLiteral("MSG01"));
}

PoFromPlan::Result PoFromPlan::Generate(db::Connection& conn, int runId, ui::RunContext* ctx)
{
    Result result;
    // Opened before the first read, because the row locks taken by ReadSuggestions last only as
    // long as the transaction.
    db::Transaction tx(conn);
    const QList<Suggestion> open = ReadSuggestions(conn, runId);
    // Nothing has been written yet, so this way out needs no commit.
    if (open.isEmpty()) {
        result.nothingOpen = true;
        return result;
    }
    const QHash<QString, Vendor> vendors = ReadVendors(conn, runId);
    const QHash<VendorItem, PriceRow> prices = ReadPriceRows(conn, runId);

    // The orders to make: one per vendor code with a vendor row, in code order; each takes the
    // open lines of its vendor.
    QStringList codes;
    // Collects each code once; sorted afterwards, so V2, V1, V2 gives the orders V1 and V2,
    // numbered in that order.
    for (const Suggestion& s : open)
        if (!codes.contains(s.vendorCode))
            codes << s.vendorCode;
    std::sort(codes.begin(), codes.end());
    struct Order {
        // Points into the vendors hash, as the lines point into the list of suggestions. Both
        // containers are const and live until the end of Generate, which keeps the pointers valid.
        const Vendor* vendor;
        QList<const Suggestion*> lines;
    };
    QList<Order> orders;
    QSet<int> vendorsTaken;
    int lineCount = 0;
    for (const QString& code : codes) {
        const auto vendor = vendors.constFind(code);
        if (vendor == vendors.constEnd()) {
            // The suggestions of such a vendor are not claimed on account of this code; it only
            // goes into the result for the messages.
            result.unknownVendors << code;
            continue;
        }
        Order order{&*vendor, {}};
        // Lines are matched by vendor id, while orders are formed by vendor code. Remembering the
        // ids ensures that no suggestion lands in two orders, which would also make lineCount
        // larger than the number of rows claimed below.
        if (!vendorsTaken.contains(vendor->id)) {
            vendorsTaken.insert(vendor->id);
            for (const Suggestion& s : open)
                if (s.vendorId == vendor->id)
                    order.lines << &s;
        }
        lineCount += int(order.lines.size());
        orders << order;
    }
    // Every code was unknown: nothing is written, and the commit just ends the transaction.
    if (orders.isEmpty()) {
        tx.commit();
        return result;
    }
    // Both blocks are reserved for the whole run. With three orders and a first key of 900 the
    // headers get 900 to 902; the line keys run on across all orders.
    const int firstHeader = ReserveKeyBlock(conn, QStringLiteral("PO_HEADERS_ALL"), QStringLiteral("ID"), int(orders.size()));
    // A block is requested only if there are lines; with none, 0 is a valid value here and the
    // check below lets it pass.
    const int firstLine = lineCount == 0 ? 0 : ReserveKeyBlock(conn, QStringLiteral("PO_LINE_ALL"), QStringLiteral("ID"), lineCount);
    if (firstHeader <= 0 || (lineCount > 0 && firstLine <= 0))
        throw db::DbError(QStringLiteral("no keys of the purchase orders"));

    // The suggestions are claimed before any line is written, in one statement: the rows were
    // read (and on PostgreSQL locked) in this transaction, so every one read is still open.
    if (lineCount > 0) {
        QStringList marks;
        QVariantList values{runId};
        // Only vendors that received lines are named, with one placeholder each, so the values
        // stay in step with the marks.
        for (const Order& order : orders)
            if (!order.lines.isEmpty()) {
                marks << QStringLiteral("?");
                values << order.vendor->id;
            }
        const int claimed = conn.exec(QStringLiteral("UPDATE PO_Requisition_ALL SET UPDATE_TO_NEXT = 'Y' WHERE MRP_MAIN_ID = ? "
                                                     "AND UPDATE_TO_NEXT = 'N' AND VENDOR_ID IN (%1)")
                                          .arg(marks.join(QStringLiteral(", "))),
                                      values);
        // The count has to match exactly. If 12 lines were read and 13 rows updated, a suggestion
        // was added in between; it would be marked as taken without being in any order, so the
        // whole run is given up.
        if (claimed != lineCount)
            throw db::DbError(QStringLiteral("suggested lines changed while they were ordered"));
    }
    const QDateTime created(today_, QTime(0, 0));
    // Only 0 to 10 is accepted as a tolerance: 10 is stored, while 11 or -1 leaves the column
    // NULL.
    const QVariant tolerance = tolerance_ >= 0 && tolerance_ <= 10 ? QVariant(double(tolerance_)) : QVariant();
    QHash<QString, int> raised; // new orders per input department
    qint64 done = 0;
    int lineKey = firstLine;
    for (qsizetype o = 0; o < orders.size(); ++o) {
        const Vendor& vendor = *orders[o].vendor;
        const QList<const Suggestion*>& lines = orders[o].lines;
        const int headerId = firstHeader + int(o);
        // Drawn on the same connection as the inserts. A failure is reported as the text "error",
        // not as an exception, and has to be checked before the code reaches a header.
        const QString poCode = dm_.NextDocCode(conn, 4010);
        if (poCode == QLatin1String("error"))
            throw db::DbError(codeMissing_);
        // The empty FROM_TYPE_LOOKUP_CODE sets these orders apart from manual ones ('HAND'):
        // PoFlow finds them through their MRP_ID and does not spare them when they have no lines.
        conn.exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (ID, MRP_ID, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, "
                                 "VENDOR_SITE, SHIP_TO_LOCATION, BILL_TO_LOCATION, SHIPTERM, FREIGHT_TERMS, TAXVALUE, "
                                 "PAY_TIME_LONG, Print_Order_tax, CREATION_DATE, CREATED_BY, STATUS_CODE, EditDept, "
                                 "opState, FROM_TYPE_LOOKUP_CODE) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'PREPARE', ?, 'N', '')"),
                  {headerId, runId, poCode, vendor.id, vendor.code, vendor.name, OrNull(vendor.site),
                   OrNull(vendor.shipTo), OrNull(vendor.billTo), OrNull(vendor.shipTerm), OrNull(vendor.freight),
                   vendor.tax, vendor.payDays, OrNull(vendor.printTax), created, userId_, vendor.inputDept});
        ++result.orders;
        ++raised[vendor.inputDept];
        // No open suggestion carries this vendor's id. The header stays without lines until
        // DeleteEmptyPurchaseOrders removes it below.
        if (lines.isEmpty())
            continue;


        // Depends on the vendor alone, so it is worked out once for all lines of the order.
        const double multiplier = VendorMultiplier(vendor.receiveBit, priceFactor_);
        int lineNum = 0;
        for (const Suggestion* line : lines) {
            // Reports the lines finished so far, before each new one, and counts across all orders
            // rather than within one.
            basedata::RunStep(ctx, done++, lineCount);
            const Suggestion& s = *line;
            PlanLinePriceInput in;
            in.quantity = s.qty;
            in.taxPercent = vendor.tax;
            in.multiplier = multiplier;
            // The item's own rate and units come first as the default; a price row with its own
            // rate replaces them below.
            in.item = {s.rate, s.payUnit, s.unit};
            // The price row's prices are taken in either case, its unit only with a rate above 0.
            // For an item rate of 10, a row rate of 12 means 12 and the row's pay unit, while a
            // row rate of 0 leaves 10 and the item's pay unit.
            if (const auto found = prices.constFind({vendor.id, s.itemId}); found != prices.constEnd()) {
                in.row = found->prices;
                // The row's vendor unit and rate where it has its own (the price list's rule):
                // its prices are per that unit.
                if (found->rate > 0)
                    in.item = {found->rate, found->payUnit, s.unit};
            } else
                result.itemsWithoutPrice << s.itemCode;
            // Also runs for an item without a price row, whose line is still written so that the
            // quantity is ordered.
            const PoLinePrices p = PricePlanLine(in);
            try {
                // The suggested quantity fills QUANTITY, QUANTITY_COMMITTED and MrpAffirmQty
                // alike. The amount is quantity times unit price without tax: 50 at 2.4 gives 120.
                conn.exec(InsertLine,
                          {lineKey++, headerId, ++lineNum, s.itemId, s.itemCode, s.itemName, OrNull(s.mapNo),
                           OrNull(s.itemSpec), s.bomId, OrNull(s.revision), OrNull(s.itemDesc), OrNull(s.venItemName),
                           OrNull(s.venItemCode), OrNull(s.prCode), s.unit, p.unitPrice, p.unitPriceTax, s.qty, s.qty,
                           s.qty, s.qty * p.unitPrice, s.receiveDate, s.sourceLine, OrNull(s.soLines),
                           OrNull(s.description), OrNull(s.urgent), s.leadTime, OrNull(s.engComment), s.porAll,
                           s.porAllot, tolerance, p.rate, OrNull(p.payUnit), p.venQty, p.venPrice, p.venPriceNotax});
            } catch (const db::DbError& e) {
                // Adds the item code to the database's message, since the error alone would not
                // tell which line failed, and passes it on, which ends the whole generation.
                throw db::DbError(e.message() + QLatin1Char('\n') + lineFailed_ + s.itemCode + lineFailedEnd_);
            }
            ++result.lines;
        }
    }
    PoFlow flow(dm_, conn);
    // One call per input department with its number of orders: three orders for one department and
    // one for another raise them by 3 and 1. RaiseWork sends a blank department to the global
    // counter.
    for (auto it = raised.cbegin(); it != raised.cend(); ++it)
        flow.RaiseWork(QStringLiteral("POPrepare"), it.key(), it.value());
    // Has to come after the last line insert, because until then a new order may still be empty.
    // It covers the whole table, not just this run's orders.
    flow.DeleteEmptyPurchaseOrders();
    dm_.LogOperation(conn, 20117, done_);
    // The last chance to cancel: every row is written, none committed.
    basedata::RunStep(ctx, lineCount, lineCount);
    // Makes orders, claimed suggestions, counters and log entry visible to other clients together,
    // and releases the row locks.
    tx.commit();
    return result;
}

QStringList PoFromPlan::Messages(const Result& result) const
{
    // Both kinds of message use the same text before and after the code; vendor codes come first,
    // then item codes. With nothing to report the list is empty.
    const QString before = dm_.GetMsg(Section, QStringLiteral("MSG02"));
    const QString after = dm_.GetMsg(Section, QStringLiteral("MSG03"));
    QStringList out;
    for (const QString& code : result.unknownVendors)
        out << before + code + after;
    for (const QString& code : result.itemsWithoutPrice)
        out << before + code + after;
    return out;
}

} // namespace tarn::purchasing
