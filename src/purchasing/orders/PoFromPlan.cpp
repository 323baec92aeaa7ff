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
#include <optional>

namespace tarn::purchasing {

namespace {

const QString Section = QStringLiteral("frmPO_PR");

struct Vendor {
    int id = 0;
    QString code, name, site, shipTo, billTo, shipTerm, freight, printTax, inputDept;
    double tax = 0;
    int payDays = 0;
    int receiveBit = 0;
};

std::optional<Vendor> ReadVendor(db::Connection& conn, const QString& code)
{
    db::Query q = conn.query(QStringLiteral("SELECT id, CODE, name, SITE, SHIPTO, BILLTO, SHIPTERM, Freight_Terms, "
                                            "TAXVALUE, PAY_TIME_LONG, Print_Order_tax, OrderInputDept, "
                                            "UnitPrice_ReceiveBit FROM VENDOR_Detail WHERE CODE = ? ORDER BY id"),
                             {code});
    if (!q.next())
        return std::nullopt;
    Vendor v;
    v.id = q.integer(QStringLiteral("id"));
    v.code = q.text(QStringLiteral("CODE"));
    v.name = q.text(QStringLiteral("name"));
    v.site = q.text(QStringLiteral("SITE"));
    v.shipTo = q.text(QStringLiteral("SHIPTO"));
    v.billTo = q.text(QStringLiteral("BILLTO"));
    v.shipTerm = q.text(QStringLiteral("SHIPTERM"));
    v.freight = q.text(QStringLiteral("Freight_Terms"));
    v.tax = q.number(QStringLiteral("TAXVALUE"));
    v.payDays = q.integer(QStringLiteral("PAY_TIME_LONG"));
    v.printTax = q.text(QStringLiteral("Print_Order_tax"));
    v.inputDept = q.text(QStringLiteral("OrderInputDept"));
    v.receiveBit = q.integer(QStringLiteral("UnitPrice_ReceiveBit"));
    return v;
}

struct PriceRow {
    PlanLinePriceInput::Row prices;
    double rate = 0; // the row's own VenUnitChgeRate (0: none, the item's counts)
    QString payUnit;
};

// The vendor's price row of each item it has a quota for (the first row of an item).
QHash<int, PriceRow> ReadPriceRows(db::Connection& conn, int vendorId)
{
    QHash<int, PriceRow> rows;
    db::Query q = conn.query(QStringLiteral("SELECT c.INV_ITEM_ID, c.PRICE1, c.PRICE1_tax, c.Ven_Item_PRICE, "
                                            "c.Ven_Item_PRICE_Notax, c.VenUnitChgeRate, c.Ven_Item_Pay_Unit "
                                            "FROM inv_items_allot a JOIN VENDOR_items c "
                                            "ON c.VENDOR_ID = a.VENDOR_ID AND c.INV_ITEM_ID = a.ITEM_ID "
                                            "WHERE a.VENDOR_ID = ? ORDER BY c.INV_ITEM_ID, c.ID"),
                             {vendorId});
    while (q.next()) {
        const int item = q.integer(QStringLiteral("INV_ITEM_ID"));
        if (rows.contains(item))
            continue;
        rows.insert(item, {{q.number(QStringLiteral("PRICE1")), q.number(QStringLiteral("PRICE1_tax")),
                            q.number(QStringLiteral("Ven_Item_PRICE")), q.number(QStringLiteral("Ven_Item_PRICE_Notax"))},
                           q.number(QStringLiteral("VenUnitChgeRate")),
                           q.text(QStringLiteral("Ven_Item_Pay_Unit"))});
    }
    return rows;
}

struct Suggestion {
    int id = 0, itemId = 0, sourceLine = 0, bomId = 0;
    QString itemCode, itemName, mapNo, spec, revision, itemDesc, unit, payUnit;
    double rate = 0, qty = 0, porAll = 0, porAllot = 0, leadTime = 0;
    QString venItemCode, venItemName, prCode, soLines, description, urgent, engComment;
    QVariant receiveDate;
};

QList<Suggestion> ReadSuggestions(db::Connection& conn, int runId, int vendorId)
{
    QList<Suggestion> out;
    db::Query q = conn.query(
        QStringLiteral("SELECT r.id, r.INV_ITEM_ID, r.INV_ITEM_CODE, r.CHANGE_TO_QTY, r.VENDOR_ITEM_CODE, "
                       "r.VENDOR_ITEM_NAME, r.PR_CODE, r.POR_RECEIVE_DATE, r.SOURCE_LINE_id, r.SOLine_IDStr, "
                       "r.DESCRIPTION, r.urgentNeed, r.FULL_LEAD_TIME, r.EngComment, r.MRP_POR_ALL, r.MRP_POR_ALLot, "
                       "i.CODE AS I_CODE, i.NAME AS I_NAME, i.MAP_NO AS I_MAP, i.SPECIFICATION AS I_SPEC, "
                       "i.BOM_ID AS I_BOM, i.ITEM_VERTION AS I_REV, i.DESCRIPTION AS I_DESC, "
                       "i.UNIT_OF_ISSUE AS I_UNIT, i.VenUnitChgeRate AS I_RATE, i.Ven_Item_Pay_Unit AS I_PAY "
                       "FROM PO_Requisition_ALL r LEFT JOIN inv_items i ON i.ID = r.INV_ITEM_ID "
                       "WHERE r.MRP_MAIN_ID = ? AND r.VENDOR_ID = ? AND r.UPDATE_TO_NEXT = 'N' ORDER BY r.ID"),
        {runId, vendorId});
    while (q.next()) {
        Suggestion s;
        s.id = q.integer(QStringLiteral("id"));
        s.itemId = q.integer(QStringLiteral("INV_ITEM_ID"));
        s.itemCode = q.text(QStringLiteral("I_CODE"));
        if (s.itemCode.isEmpty())
            s.itemCode = q.text(QStringLiteral("INV_ITEM_CODE"));
        s.itemName = q.text(QStringLiteral("I_NAME"));
        s.mapNo = q.text(QStringLiteral("I_MAP"));
        s.spec = q.text(QStringLiteral("I_SPEC"));
        s.bomId = q.integer(QStringLiteral("I_BOM"));
        s.revision = q.text(QStringLiteral("I_REV"));
        s.itemDesc = q.text(QStringLiteral("I_DESC"));
        s.unit = q.text(QStringLiteral("I_UNIT"));
        s.rate = q.number(QStringLiteral("I_RATE"));
        s.payUnit = q.text(QStringLiteral("I_PAY"));
        s.qty = q.number(QStringLiteral("CHANGE_TO_QTY"));
        s.venItemCode = q.text(QStringLiteral("VENDOR_ITEM_CODE"));
        s.venItemName = q.text(QStringLiteral("VENDOR_ITEM_NAME"));
        s.prCode = q.text(QStringLiteral("PR_CODE"));
        s.receiveDate = q.value(QStringLiteral("POR_RECEIVE_DATE"));
        s.sourceLine = q.integer(QStringLiteral("SOURCE_LINE_id"));
        s.soLines = q.text(QStringLiteral("SOLine_IDStr"));
        s.description = q.text(QStringLiteral("DESCRIPTION"));
        s.urgent = q.text(QStringLiteral("urgentNeed"));
        s.leadTime = q.number(QStringLiteral("FULL_LEAD_TIME"));
        s.engComment = q.text(QStringLiteral("EngComment"));
        s.porAll = q.number(QStringLiteral("MRP_POR_ALL"));
        s.porAllot = q.number(QStringLiteral("MRP_POR_ALLot"));
        out << s;
    }
    return out;
}

QVariant OrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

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
}

PoFromPlan::Result PoFromPlan::Generate(db::Connection& conn, int runId, ui::RunContext* ctx)
{
    Result result;
    db::Transaction tx(conn);
    const int open = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_Requisition_ALL WHERE MRP_MAIN_ID = ? "
                                                "AND UPDATE_TO_NEXT = 'N'"),
                                 {runId})
                         .toInt();
    if (open == 0) {
        result.nothingOpen = true;
        return result;
    }
    QStringList codes;
    {
        db::Query q = conn.query(QStringLiteral("SELECT DISTINCT VENDOR_CODE FROM PO_Requisition_ALL WHERE MRP_MAIN_ID = ? "
                                                "AND UPDATE_TO_NEXT = 'N' ORDER BY VENDOR_CODE"),
                                 {runId});
        while (q.next())
            codes << q.text(QStringLiteral("VENDOR_CODE"));
    }
    const QDateTime created(today_, QTime(0, 0));
    const QVariant tolerance = tolerance_ >= 0 && tolerance_ <= 10 ? QVariant(double(tolerance_)) : QVariant();
    const QString lineFailed = dm_.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG28"));
    const QString lineFailedEnd = dm_.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG29"));
    PoFlow flow(dm_, conn);
    qint64 done = 0;
    for (const QString& code : codes) {
        const std::optional<Vendor> vendor = ReadVendor(conn, code);
        if (!vendor) {
            result.unknownVendors << code;
            continue;
        }
        const int headerId = dm_.GetNextID(conn, QStringLiteral("PO_HEADERS_ALL"), QStringLiteral("ID"));
        if (headerId <= 0)
            throw db::DbError(QStringLiteral("no key of PO_HEADERS_ALL"));
        const QString poCode = dm_.NextDocCode(conn, 4010);
        if (poCode == QLatin1String("error"))
            throw db::DbError(dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err012")));
        conn.exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (ID, MRP_ID, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, "
                                 "VENDOR_SITE, SHIP_TO_LOCATION, BILL_TO_LOCATION, SHIPTERM, FREIGHT_TERMS, TAXVALUE, "
                                 "PAY_TIME_LONG, Print_Order_tax, CREATION_DATE, CREATED_BY, STATUS_CODE, EditDept, "
                                 "opState, FROM_TYPE_LOOKUP_CODE) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'PREPARE', ?, 'N', '')"),
                  {headerId, runId, poCode, vendor->id, vendor->code, vendor->name, OrNull(vendor->site),
                   OrNull(vendor->shipTo), OrNull(vendor->billTo), OrNull(vendor->shipTerm), OrNull(vendor->freight),
                   vendor->tax, vendor->payDays, OrNull(vendor->printTax), created, userId_, vendor->inputDept});
        ++result.orders;

        const double multiplier = VendorMultiplier(vendor->receiveBit, priceFactor_);
        const QHash<int, PriceRow> prices = ReadPriceRows(conn, vendor->id);
        const QList<Suggestion> lines = ReadSuggestions(conn, runId, vendor->id);
        const int firstKey = lines.isEmpty()
                                 ? 0
                                 : ReserveKeyBlock(conn, QStringLiteral("PO_LINE_ALL"), QStringLiteral("ID"),
                                                   int(lines.size()));
        if (!lines.isEmpty() && firstKey <= 0)
            throw db::DbError(QStringLiteral("no keys of PO_LINE_ALL"));
        int lineNum = 0;
        for (int i = 0; i < lines.size(); ++i) {
            basedata::RunStep(ctx, done++, open);
            const Suggestion& s = lines[i];
            // Claimed first: a suggestion another buyer took meanwhile is left out.
            if (conn.exec(QStringLiteral("UPDATE PO_Requisition_ALL SET UPDATE_TO_NEXT = 'Y' WHERE MRP_MAIN_ID = ? "
                                         "AND ID = ? AND UPDATE_TO_NEXT = 'N'"),
                          {runId, s.id})
                != 1)
                continue;
            PlanLinePriceInput in;
            in.quantity = s.qty;
            in.taxPercent = vendor->tax;
            in.multiplier = multiplier;
            in.item = {s.rate, s.payUnit, s.unit};
            if (const auto found = prices.constFind(s.itemId); found != prices.constEnd()) {
                in.row = found->prices;
                // The row's vendor unit and rate where it has its own (the price list's rule):
                // its prices are per that unit.
                if (found->rate > 0)
                    in.item = {found->rate, found->payUnit, s.unit};
            } else
                result.itemsWithoutPrice << s.itemCode;
            const PoLinePrices p = PricePlanLine(in);
            try {
                conn.exec(InsertLine,
                          {firstKey + i, headerId, ++lineNum, s.itemId, s.itemCode, s.itemName, OrNull(s.mapNo),
                           OrNull(s.spec), s.bomId, OrNull(s.revision), OrNull(s.itemDesc), OrNull(s.venItemName),
                           OrNull(s.venItemCode), OrNull(s.prCode), s.unit, p.unitPrice, p.unitPriceTax, s.qty, s.qty,
                           s.qty, s.qty * p.unitPrice, s.receiveDate, s.sourceLine, OrNull(s.soLines),
                           OrNull(s.description), OrNull(s.urgent), s.leadTime, OrNull(s.engComment), s.porAll,
                           s.porAllot, tolerance, p.rate, OrNull(p.payUnit), p.venQty, p.venPrice, p.venPriceNotax});
            } catch (const db::DbError& e) {
                throw db::DbError(e.message() + QLatin1Char('\n') + lineFailed + s.itemCode + lineFailedEnd);
            }
            ++result.lines;
        }
        flow.RaiseWork(QStringLiteral("POPrepare"), vendor->inputDept);
    }
    flow.DeleteEmptyPurchaseOrders();
    dm_.LogOperation(conn, 20117, dm_.GetMsg(Section, QStringLiteral("MSG01")));
    // The last chance to cancel: every row is written, none committed.
    basedata::RunStep(ctx, open, open);
    tx.commit();
    return result;
}

QStringList PoFromPlan::Messages(const Result& result) const
{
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
