/*
 * Converts one run's open suggestions into order headers and lines within a single transaction.
 * Convert first reads the suggestions, vendors, prices and, with sales-order planning, the needs;
 * it then plans the orders in memory, and only after that claims the suggestions and writes.
 * Planning comes first because its counts size the two key blocks reserved before the first
 * insert. The planned orders point into the suggestion vector and the vendor hash, so neither may
 * change until the last line is written. The constructor collects the session values Convert uses,
 * and Messages turns the returned Result into texts afterwards.
 */
#include "purchasing/subcontract/ScFromPlan.h"
#include "basedata/imports/BulkInsert.h"
#include "planning/scheduling/Tdm_APS.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/LongRun.h"
#include "purchasing/subcontract/ScFlow.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

namespace tarn::purchasing {

namespace {

const QString ScSection = QStringLiteral("frmSC_PR");

// An invalid QVariant is bound as NULL, so an empty text is stored as NULL and not as ''.
QVariant ScOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// Values a new order header copies from its vendor. `dept` comes from whichever column the caller
// names, and is empty when it names none.
struct ScVendor {
    int id = 0;
    QString code, name, site, shipTo, billTo, shipTerm, freight, printTax, dept;
    double tax = 0;
    int payDays = 0;
};

// The vendors named by the run's open suggestions, by code, with the department of the state
// the orders start in.
QHash<QString, ScVendor> ReadScVendors(db::Connection& conn, int runId, const QString& deptColumn)
{
    QHash<QString, ScVendor> out;
    // A column name cannot be bound as a parameter, so deptColumn is spliced into the text and
    // must stay a plain column name of VENDOR_Detail. An empty one selects NULL, which keeps the
    // column positions read below unchanged.
    db::Query q = conn.query(QStringLiteral("SELECT id, CODE, name, SITE, SHIPTO, BILLTO, SHIPTERM, Freight_Terms, TAXVALUE, "
                                            "PAY_TIME_LONG, Print_Order_tax, %1 FROM VENDOR_Detail WHERE CODE IN "
                                            "(SELECT r.VENDOR_CODE FROM SC_Requisition_ALL r WHERE r.MRP_MAIN_ID = ? "
                                            "AND r.UPDATE_TO_NEXT = 'N') ORDER BY id")
                                 .arg(deptColumn.isEmpty() ? QStringLiteral("NULL") : deptColumn),
                             {runId});
    while (q.next()) {
        ScVendor v;
        v.id = q.value(0).toInt();
        v.code = db::TrimmedText(q.value(1));
        // Rows come by id, so when vendors share a trimmed code the lowest id wins: of ids 7 and
        // 12 with one code, 7 is kept.
        if (out.contains(v.code))
            continue;
        v.name = db::TrimmedText(q.value(2));
        v.site = db::TrimmedText(q.value(3));
        v.shipTo = db::TrimmedText(q.value(4));
        v.billTo = db::TrimmedText(q.value(5));
        v.shipTerm = db::TrimmedText(q.value(6));
        v.freight = db::TrimmedText(q.value(7));
        v.tax = q.value(8).toDouble();
        v.payDays = q.value(9).toInt();
        v.printTax = db::TrimmedText(q.value(10));
        v.dept = db::TrimmedText(q.value(11));
        out.insert(v.code, v);
    }
    return out;
}

// The zero defaults matter: a vendor and item without an entry are looked up as this default, and
// the line is written at price 0.
struct ScPrices {
    double price = 0, priceTax = 0, venPrice = 0, venPriceNotax = 0;
};
using ScVendorItem = QPair<int, int>;

// The price of each (vendor, item) of the run's open suggestions that has a quota row: the
// vendor's first price row of the item.
QHash<ScVendorItem, ScPrices> ReadScPrices(db::Connection& conn, int runId)
{
    QHash<ScVendorItem, ScPrices> out;
    // The joins can repeat a price row, for instance when two suggestions name the same vendor and
    // item. Sorting by c.ID last makes the lowest price row id come first for each pair, which is
    // the one kept below.
    db::Query q = conn.query(QStringLiteral("SELECT v.id, r.INV_ITEM_ID, c.PRICE1, c.PRICE1_tax, c.Ven_Item_PRICE, "
                                            "c.Ven_Item_PRICE_Notax FROM SC_Requisition_ALL r "
                                            "JOIN VENDOR_Detail v ON v.CODE = r.VENDOR_CODE "
                                            "JOIN inv_items_allot a ON a.VENDOR_ID = v.id AND a.ITEM_ID = r.INV_ITEM_ID "
                                            "JOIN VENDOR_items c ON c.VENDOR_ID = v.id AND c.INV_ITEM_ID = r.INV_ITEM_ID "
                                            "WHERE r.MRP_MAIN_ID = ? AND r.UPDATE_TO_NEXT = 'N' ORDER BY v.id, r.INV_ITEM_ID, c.ID"),
                             {runId});
    while (q.next()) {
        const ScVendorItem key{q.value(0).toInt(), q.value(1).toInt()};
        if (!out.contains(key))
            out.insert(key, {q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble()});
    }
    return out;
}

// One suggestion merged with its item row. Numbers that are NULL in the database read as 0, so
// bomId is 0 when the item row does not exist.
struct ScSuggestion {
    int id = 0, itemId = 0, sourceLine = 0, bomId = 0, leadTime = 0;
    QString vendorCode, itemCode, itemName, mapNo, itemSpec, revision, itemDesc, unit;
    QString venItemCode, venItemName, scCode, sourceType, description, urgent, engComment;
    double qty = 0;
    QVariant receiveDate;
};

// The run's open suggestions with their item, by number. On PostgreSQL they are locked as they
// are read, so another buyer's conversion waits and then finds them taken.
std::vector<ScSuggestion> ReadScSuggestions(db::Connection& conn, int runId)
{
    std::vector<ScSuggestion> out;
    // The LEFT JOIN keeps a suggestion whose item row is gone; its code and name then come from
    // the suggestion itself. The lock names only r, because PostgreSQL refuses FOR UPDATE on the
    // nullable side of an outer join.
    db::Query q = conn.query(
        QStringLiteral("SELECT r.ID, r.INV_ITEM_ID, r.SOURCE_LINE_id, i.BOM_ID, r.FULL_LEAD_TIME, r.VENDOR_CODE, "
                       "COALESCE(i.CODE, r.INV_ITEM_CODE), COALESCE(i.NAME, r.INV_ITEM_NAME), i.MAP_NO, i.SPECIFICATION, "
                       "i.ITEM_VERTION, i.DESCRIPTION, i.UNIT_OF_ISSUE, r.VENDOR_ITEM_CODE, r.VENDOR_ITEM_NAME, r.SC_CODE, "
                       "r.SOURCE_TYPE, r.DESCRIPTION, r.urgentNeed, r.EngComment, r.CHANGE_TO_QTY, r.POR_RECEIVE_DATE "
                       "FROM SC_Requisition_ALL r LEFT JOIN inv_items i ON i.ID = r.INV_ITEM_ID "
                       "WHERE r.MRP_MAIN_ID = ? AND r.UPDATE_TO_NEXT = 'N' ORDER BY r.ID")
            + (conn.params().kind == db::Kind::PostgreSQL ? QStringLiteral(" FOR UPDATE OF r") : QString()),
        {runId});
    while (q.next()) {
        ScSuggestion s;
        s.id = q.value(0).toInt();
        s.itemId = q.value(1).toInt();
        s.sourceLine = q.value(2).toInt();
        s.bomId = q.value(3).toInt();
        s.leadTime = q.value(4).toInt();
        s.vendorCode = db::TrimmedText(q.value(5));
        s.itemCode = db::TrimmedText(q.value(6));
        s.itemName = db::TrimmedText(q.value(7));
        s.mapNo = db::TrimmedText(q.value(8));
        s.itemSpec = db::TrimmedText(q.value(9));
        s.revision = db::TrimmedText(q.value(10));
        s.itemDesc = db::TrimmedText(q.value(11));
        s.unit = db::TrimmedText(q.value(12));
        s.venItemCode = db::TrimmedText(q.value(13));
        s.venItemName = db::TrimmedText(q.value(14));
        s.scCode = db::TrimmedText(q.value(15));
        s.sourceType = db::TrimmedText(q.value(16));
        s.description = db::TrimmedText(q.value(17));
        s.urgent = db::TrimmedText(q.value(18));
        s.engComment = db::TrimmedText(q.value(19));
        s.qty = q.value(20).toDouble();
        // Kept as a QVariant so that a NULL date is passed on to the order line as NULL.
        s.receiveDate = q.value(21);
        out.push_back(s);
    }
    return out;
}

// One line to write: its suggestion and the sales-order line and quantity it is made for.
struct ScLine {
    // Points into the vector Convert has read; it does not own the suggestion.
    const ScSuggestion* s = nullptr;
    int soLine = 0;
    double qty = 0;
};

// An order to write or extend, with its lines.
struct ScOrder {
    // Points into Convert's vendor hash, which must not be modified while orders exist.
    const ScVendor* vendor = nullptr;
    int headerId = 0; // an open order of the run; 0: a new one
    // The vendor's department for a new order, the order's own EditDept for one that is extended.
    QString dept;
    // Highest LINE_NUM already in the order, 0 for a new one; new lines count on from here.
    int lastLineNum = 0;
    std::vector<ScLine> lines;
};

// Sales-order needs of one item, lowered as lines are made for them.
struct ScNeed {
    int soLine = 0;
    // Set to 0 once a line covers it; needs at 0 or below are passed over.
    double qty = 0;
};

// Values are bound by position, so a column added or moved here needs the same change in the
// argument list in Convert.
const QString InsertScLine = QStringLiteral(
    "INSERT INTO SC_LINE_ALL (ID, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, MAP_NO, SPECIFICATION, ITEM_REVISION, "
    "ITEM_DESCRIPTION, BOM_ID, UNIT_CODE, MRP_PLAN_CODE, PR_CODE, VENDOR_ITEM_CODE, VENDOR_ITEM_NAME, SOURCE_TYPE, "
    "DESCRIPTION, FULL_LEAD_TIME, EngComment, urgentNeed, POR_RECEIVE_DATE, UNIT_PRICE, UNIT_PRICE_TAX, Ven_Unit_PRICE, "
    "Ven_Unit_PRICE_Notax, QUANTITY, QUANTITY_COMMITTED, MrpAffirmQty, COMMITED_AMOUNT, QTY_RCV_TOLERANCE, SOURCE_LINE_id, "
    "SOLine_IDStr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Suggestions claimed per UPDATE, which bounds the bound values of one statement to 401 with the
// run id. For example, 900 suggestions go as 400, 400 and 100.
constexpr int ScChunk = 400;

} // namespace

ScFromPlan::ScFromPlan(TdmUpdata& dm) : dm_(dm)
{
    TGlobalParams& gp = dm.GlobalParams();
    userId_ = gp.GetUserID();
    today_ = dm.TodayDateOnly();
    perSalesLine_ = dm.IsSys201040On();
    tolerance_ = gp.GetSys711050();
    // Read through dm's own connection; Convert builds a second ScFlow on the connection it writes
    // with.
    firstState_ = ScFlow(dm, dm.Data_01()).FirstState();
    lineFailed_ = dm.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG28"));
    lineFailedEnd_ = dm.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG29"));
    codeMissing_ = dm.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err012"));
}

// Nothing is kept unless tx.commit() at the end is reached: the early return and every exception
// leave before it. A Result therefore reaches the caller only after a commit, or with nothingOpen
// set.
ScFromPlan::Result ScFromPlan::Convert(db::Connection& conn, int runId, ui::RunContext* ctx)
{
    Result result;
    db::Transaction tx(conn);
    // Read first inside the transaction, so that on PostgreSQL the row locks are held from here
    // until it ends.
    const std::vector<ScSuggestion> open = ReadScSuggestions(conn, runId);
    if (open.empty()) {
        result.nothingOpen = true;
        return result;
    }
    const QString deptColumn = ScFlow::DeptColumn(firstState_, ScReachedBy::Creation);
    const QHash<QString, ScVendor> vendors = ReadScVendors(conn, runId, deptColumn);
    const QHash<ScVendorItem, ScPrices> prices = ReadScPrices(conn, runId);
    // Shared by the whole run, not kept per vendor: what one vendor's lines spend is gone for the
    // vendors after it. It stays empty without sales-order planning.
    QHash<int, std::vector<ScNeed>> needs;
    if (perSalesLine_)
        for (const auto& n : planning::Tdm_APS::qrySolWipNdQty(conn, QStringLiteral("SC")))
            needs[n.itemId].push_back({n.soLineId, n.actnd});

    QStringList codes;
    for (const ScSuggestion& s : open)
        if (!codes.contains(s.vendorCode))
            codes << s.vendorCode;
    // Sorting fixes the order in which vendors draw on the shared needs and receive keys and
    // document codes, whatever order the suggestions came in.
    std::sort(codes.begin(), codes.end());

    std::vector<ScOrder> orders;
    std::vector<int> taken;
    QSet<QString> priceless;
    for (const QString& code : codes) {
        const auto vendor = vendors.constFind(code);
        // Skipped before its suggestions reach `taken`, so the claim below does not touch them.
        if (vendor == vendors.constEnd()) {
            result.unknownVendors << code;
            continue;
        }
        ScOrder order;
        order.vendor = &*vendor;
        order.dept = vendor->dept;
        // The vendor's open order of the run (not one entered by hand) takes the new lines.
        db::Query existing = conn.query(QStringLiteral("SELECT h.id, h.EditDept, (SELECT MAX(l.LINE_NUM) FROM SC_LINE_ALL l "
                                                       "WHERE l.HEADER_ID = h.id) FROM SC_HEADERS_ALL h WHERE h.MRP_ID = ? "
                                                       "AND h.VENDOR_ID = ? AND COALESCE(h.STATUS_CODE, 'PREPARE') = 'PREPARE' "
                                                       "AND COALESCE(h.FROM_TYPE_LOOKUP_CODE, '') <> 'HAND' ORDER BY h.id LIMIT 1"),
                                        {runId, vendor->id});
        // A NULL status counts as PREPARE and a NULL origin as not entered by hand. If several
        // orders qualify, the lowest id is extended. An order without lines has a NULL maximum,
        // which reads as 0, so its numbering starts at 1.
        if (existing.next()) {
            order.headerId = existing.value(0).toInt();
            order.dept = db::TrimmedText(existing.value(1));
            order.lastLineNum = existing.value(2).toInt();
        }
        for (const ScSuggestion& s : open) {
            if (s.vendorCode != code)
                continue;
            // Taken before it is known whether a line results. With sales-order planning, a
            // suggestion whose item has no need left is marked converted without a line, so
            // `taken` can exceed `lines`.
            taken.push_back(s.id);
            // Prices are looked up per vendor and item, but an item code is reported once per run,
            // even if several vendors lack a price for it.
            if (!prices.contains({vendor->id, s.itemId}) && !priceless.contains(s.itemCode)) {
                priceless.insert(s.itemCode);
                result.itemsWithoutPrice << s.itemCode;
            }
            if (!perSalesLine_) {
                // Without sales-order planning the suggestion becomes exactly one line, with its
                // own source line and quantity, whatever that quantity is.
                order.lines.push_back({&s, s.sourceLine, s.qty});
                continue;
            }
            // Each sales-order line that still needs the item gets a line of its whole need,
            // as long as some of the suggestion remains; the need is then spent, so another
            // vendor's suggestion of the item does not order it again.
            double remaining = s.qty;
            // A need is never split, so more than the suggestion may be ordered. With 10 suggested
            // and needs of 6, 8 and 5, lines of 6 and 8 are made, `remaining` goes 10, 4, 0, and
            // the 5 is left for a later suggestion. An item without needs gets an empty list here
            // and makes no line.
            for (ScNeed& n : needs[s.itemId]) {
                if (!(remaining > 0))
                    break;
                if (!(n.qty > 0))
                    continue;
                order.lines.push_back({&s, n.soLine, n.qty});
                remaining = remaining < n.qty ? 0 : remaining - n.qty;
                n.qty = 0;
            }
        }
        // Moving the order, or the vector growing, leaves its pointers valid, since they refer to
        // `vendors` and `open` and not to `orders`.
        orders.push_back(std::move(order));
    }

    qsizetype lineCount = 0, newOrders = 0;
    // These counts must follow the same rule as the write loop, which skips orders without lines.
    // Otherwise the keys handed out there would run past the reserved blocks.
    for (const ScOrder& o : orders) {
        lineCount += qsizetype(o.lines.size());
        if (o.headerId == 0 && !o.lines.empty())
            ++newOrders;
    }
    // The call yields the first key of a consecutive block: with 501 returned for two new orders,
    // they get 501 and 502. When no key is needed, nothing is reserved and 0 stands in its place.
    const int firstHeader = newOrders == 0 ? 0 : ReserveKeyBlock(conn, QStringLiteral("SC_HEADERS_ALL"), QStringLiteral("ID"), int(newOrders));
    const int firstLine = lineCount == 0 ? 0 : ReserveKeyBlock(conn, QStringLiteral("SC_LINE_ALL"), QStringLiteral("ID"), int(lineCount));
    if ((newOrders > 0 && firstHeader <= 0) || (lineCount > 0 && firstLine <= 0))
        throw db::DbError(QStringLiteral("no keys of the subcontract orders"));

    // The suggestions are claimed first: read (and on PostgreSQL locked) in this transaction,
    // every one is still open.
    for (size_t i = 0; i < taken.size(); i += ScChunk) {
        const size_t end = std::min(taken.size(), i + ScChunk);
        // The run id goes first because its placeholder precedes the IN list.
        QVariantList values{runId};
        for (size_t j = i; j < end; ++j)
            values << taken[j];
        const int claimed = conn.exec(QStringLiteral("UPDATE SC_Requisition_ALL SET UPDATE_TO_NEXT = 'Y' WHERE MRP_MAIN_ID = ? "
                                                     "AND UPDATE_TO_NEXT = 'N' AND ID IN (%1)")
                                          .arg(db::Placeholders(qsizetype(end - i))),
                                      values);
        // The UPDATE matches only rows still at 'N'. Where the read took no lock, another client
        // may have converted one in between; then, say, 399 of 400 rows change, and the throw
        // abandons the whole conversion instead of ordering that suggestion twice.
        if (claimed != int(end - i))
            throw db::DbError(QStringLiteral("suggested lines changed while they were ordered"));
    }
    result.taken = int(taken.size());

    // Built on `conn`, so that its work belongs to the same transaction as the inserts.
    ScFlow flow(dm_, conn);
    const QString workCode = ScFlow::WorkCode(firstState_);
    // Orders carry the session date at midnight, not the time of day.
    const QDateTime created(today_, QTime(0, 0));
    // Only 0 to 10 is written as a tolerance; other values, such as the -1 default or 12, become
    // NULL.
    const QVariant tolerance = tolerance_ >= 0 && tolerance_ <= 10 ? QVariant(double(tolerance_)) : QVariant();
    int headerKey = firstHeader;
    int lineKey = firstLine;
    qint64 done = 0;
    for (ScOrder& order : orders) {
        // No header is written for such an order, and an existing one is not counted as extended.
        if (order.lines.empty())
            continue;
        const ScVendor& vendor = *order.vendor;
        if (order.headerId == 0) {
            order.headerId = headerKey++;
            // NextDocCode reports failure by returning the text "error", so it must be checked
            // before the code is stored. A code is drawn only for a new order that has lines.
            const QString code = dm_.NextDocCode(conn, 4020);
            if (code == QLatin1String("error"))
                throw db::DbError(codeMissing_);
            // Always PREPARE: the flow's first state only chooses the department and counter.
            conn.exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (ID, MRP_ID, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, "
                                     "VENDOR_SITE, SHIP_TO_LOCATION, BILL_TO_LOCATION, SHIPTERM, FREIGHT_TERMS, TAXVALUE, "
                                     "PAY_TIME_LONG, Print_Order_tax, CREATION_DATE, CREATED_BY, STATUS_CODE, EditDept, "
                                     "opState, FROM_TYPE_LOOKUP_CODE) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'PREPARE', ?, 'N', '')"),
                      {order.headerId, runId, code, vendor.id, vendor.code, vendor.name, ScOrNull(vendor.site),
                       ScOrNull(vendor.shipTo), ScOrNull(vendor.billTo), ScOrNull(vendor.shipTerm), ScOrNull(vendor.freight),
                       vendor.tax, vendor.payDays, ScOrNull(vendor.printTax), created, userId_, ScOrNull(order.dept)});
            ++result.orders;
        } else {
            ++result.ordersExtended;
        }
        // Incremented before use: an order whose last line is 7 continues with 8.
        int lineNum = order.lastLineNum;
        for (const ScLine& line : order.lines) {
            // A cancel can interrupt the run before each line. The call stands outside the try,
            // whose handler adds the item code to database errors.
            basedata::RunStep(ctx, done++, lineCount);
            const ScSuggestion& s = *line.s;
            // Yields zeros for a pair without a price row; this is the case reported in
            // itemsWithoutPrice.
            const ScPrices p = prices.value({vendor.id, s.itemId});
            try {
                // The line quantity fills the ordered, committed and affirmed columns alike, and
                // the amount is the untaxed-column price times it: 2.5 times 4 gives 10. The
                // sales-order line is stored as a number and again as text, the text being NULL
                // when there is no line.
                conn.exec(InsertScLine,
                          {lineKey++, order.headerId, ++lineNum, s.itemId, s.itemCode, s.itemName, ScOrNull(s.mapNo),
                           ScOrNull(s.itemSpec), ScOrNull(s.revision), ScOrNull(s.itemDesc), s.bomId, ScOrNull(s.unit),
                           ScOrNull(s.scCode), ScOrNull(s.scCode), ScOrNull(s.venItemCode), ScOrNull(s.venItemName),
                           ScOrNull(s.sourceType), ScOrNull(s.description), s.leadTime, ScOrNull(s.engComment), ScOrNull(s.urgent),
                           s.receiveDate, p.price, p.priceTax, p.venPrice, p.venPriceNotax, line.qty, line.qty, line.qty,
                           p.price * line.qty, tolerance, line.soLine,
                           line.soLine > 0 ? QVariant(QString::number(line.soLine)) : QVariant()});
            } catch (const db::DbError& e) {
                // Keeps the database's message and adds the item code on a second line between the
                // two prepared texts.
                throw db::DbError(e.message() + QLatin1Char('\n') + lineFailed_ + s.itemCode + lineFailedEnd_);
            }
            ++result.lines;
        }
        // Called once for each order written to, new or extended, with the department that order
        // carries.
        flow.RaiseCreated(workCode, order.dept);
    }
    // Comes after the line inserts, when each header written above has its lines.
    flow.DeleteEmptyOrders();
    // The last chance to cancel: every row is written, none committed.
    basedata::RunStep(ctx, lineCount, lineCount);
    tx.commit();
    return result;
}

// Looks the texts up through dm_ at the time of the call, so it is meant for the thread that owns
// the window, once the run is over.
QStringList ScFromPlan::Messages(const Result& result) const
{
    if (result.nothingOpen)
        return {dm_.GetMsg(ScSection, QStringLiteral("MSG01"))};
    const QString before = dm_.GetMsg(ScSection, QStringLiteral("MSG02"));
    const QString after = dm_.GetMsg(ScSection, QStringLiteral("MSG03"));
    QStringList out;
    for (const QString& code : result.unknownVendors)
        out << dm_.GetMsg(ScSection, QStringLiteral("MSG06")) + code;
    for (const QString& code : result.itemsWithoutPrice)
        out << before + code + after;
    out << dm_.GetMsg(ScSection, QStringLiteral("MSG04"));
    return out;
}

} // namespace tarn::purchasing
