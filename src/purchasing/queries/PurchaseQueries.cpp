/*
 * Builds the SELECT texts of the purchasing queries and collects the values to bind beside them;
 * only the vendor choice list at the end runs its statement here. The order kind picks table names
 * and type literals, which cannot come from operator text. Most analyses start from the same scope
 * of states and dates, add their vendor or item conditions, and return the condition text together
 * with its values, which must stay paired and in the same order. The fragments are joined by plain
 * concatenation and rely on the aliases h for order headers and l for order lines.
 */
#include "purchasing/queries/PurchaseQueries.h"
#include "platform/db/Connection.h"
#include "platform/ui/BoundConditions.h"
#include "shared/SubItemKinds.h"
#include <QDateTime>

namespace tarn::purchasing {

namespace {

// A table name cannot be a bound parameter, so it is chosen from two fixed literals and
// concatenated.
QString Headers(OrderKind kind)
{
    return kind == OrderKind::Purchase ? QStringLiteral("PO_HEADERS_ALL") : QStringLiteral("SC_HEADERS_ALL");
}

QString Lines(OrderKind kind)
{
    return kind == OrderKind::Purchase ? QStringLiteral("PO_LINE_ALL") : QStringLiteral("SC_LINE_ALL");
}

// The quotes are part of the result, because it is pasted into the SQL as a literal and not bound.
QString OperateType(OrderKind kind)
{
    return kind == OrderKind::Purchase ? QStringLiteral("'PO'") : QStringLiteral("'SC'");
}

// Confirmed and later purchase orders created within the whole days of the period; with
// `anyState` the state is not looked at.
ui::BoundConditions Scope(const PurchasePeriod& p, bool anyState = false)
{
    // The conditions name the alias h, so a statement using this scope must give the header table
    // that alias.
    ui::BoundConditions c;
    if (!anyState)
        c.add(QStringLiteral("h.STATUS_CODE IN ('5', '6', '7', '8', '9')"));
    c.dateRange(QStringLiteral("h.CREATION_DATE"), p.from, p.to);
    return c;
}

// An inner join: an order without lines yields no row in the analyses built on this.
const QString ScopeFrom = QStringLiteral(" FROM PO_HEADERS_ALL h JOIN PO_LINE_ALL l ON l.HEADER_ID = h.id");
// A null quantity or price counts as 0, so such a line adds 0 to a sum and shows 0 as its money
// instead of null.
const QString Amount = QStringLiteral("COALESCE(l.QUANTITY_COMMITTED, 0) * COALESCE(l.UNIT_PRICE, 0)");

} // namespace

// Case and surrounding blanks do not matter: " po " is a purchase, while an empty text falls to
// subcontract.
OrderKind OrderKindOf(const QString& kind)
{
    return kind.trimmed().compare(QLatin1String("PO"), Qt::CaseInsensitive) == 0 ? OrderKind::Purchase
                                                                                : OrderKind::Subcontract;
}

// The column returned ends up inside SQL text, so the clicked name is passed on only after it
// equals a known literal; the comparison is case-sensitive, and whatever else arrives becomes
// PO_CODE.
SearchLabel OrderSearchOf(const QString& clickedColumn)
{
    if (clickedColumn == QLatin1String("VENDOR_CODE"))
        return {clickedColumn, QStringLiteral("frmVendorInfo"), QStringLiteral("MSG07")};
    if (clickedColumn == QLatin1String("VENDOR_NAME"))
        return {clickedColumn, QStringLiteral("frmVendorInfo"), QStringLiteral("MSG01")};
    return {QStringLiteral("PO_CODE"), QStringLiteral("frmOrderR_New"), QStringLiteral("MSG16")};
}

// The title goes through OrderSearchOf again here, so a caller may pass the clicked column as it
// is. Only the search text is bound.
QueryStatement OrdersFound(OrderKind kind, const QString& clickedColumn, const QString& text)
{
    ui::BoundConditions c;
    c.contains({OrderSearchOf(clickedColumn).column}, text);
    return {QStringLiteral("SELECT id AS ID, PO_CODE, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, CREATION_DATE, COMMENTS FROM ")
                + Headers(kind) + c.where(),
            c.values()};
}

QString OrderLinesSelect(OrderKind kind)
{
    return QStringLiteral("SELECT id AS ID, LINE_NUM, ITEM_CODE, ITEM_NAME, ITEM_DESCRIPTION, UNIT_CODE, UNIT_PRICE, "
                          "POR_RECEIVE_DATE, QUANTITY_COMMITTED, QTY_RECEIVED, NOTE_TO_VENDOR, PR_CODE, VENDOR_ITEM_CODE, "
                          "VENDOR_ITEM_NAME FROM ")
        + Lines(kind) + QStringLiteral(" WHERE HEADER_ID = ?");
}

QString LineReceiptsSelect(OrderKind kind)
{
    return QStringLiteral("SELECT b.id AS ID, a.INV_DOC_CODE, b.ITEM_NAME, b.Trans_QUANTITY, b.QTY_ACCEPT, b.Ven_Item_Pay_Unit, "
                          "b.QTY_INV_AFFIRM, a.CREATION_DATE, a.CREATED_BY, b.COMMENT, b.VenUnitChgeRate "
                          "FROM inv_material_transactions_main a JOIN inv_material_transactions_Detail b ON b.doc_ID = a.ID "
                          "WHERE a.OPERATE_TYPE = ")
        + OperateType(kind) + QStringLiteral(" AND b.SOURCE_LINE_ID = ?");
}

// Reads the headers without joining lines, so a vendor whose orders have no lines is still listed.
// DISTINCT works on the pair of code and name: a code stored with two names gives two rows.
QueryStatement VendorChoices(const QDate& from, const QDate& to)
{
    const ui::BoundConditions c = Scope({from, to, {}, {}});
    return {QStringLiteral("SELECT DISTINCT h.VENDOR_CODE, h.VENDOR_NAME FROM PO_HEADERS_ALL h") + c.where()
                + QStringLiteral(" ORDER BY h.VENDOR_CODE"),
            c.values()};
}

// The vendor code is trimmed before the equality, so blanks around a typed code do not make the
// list empty.
QueryStatement VendorItemChoices(const PurchasePeriod& period)
{
    ui::BoundConditions c = Scope(period);
    c.equals(QStringLiteral("h.VENDOR_CODE"), period.vendor.trimmed());
    return {QStringLiteral("SELECT DISTINCT l.ITEM_CODE, l.ITEM_NAME") + ScopeFrom + c.where() + QStringLiteral(" ORDER BY l.ITEM_CODE"),
            c.values()};
}

namespace {

// Shared by the two line lists so that their columns stay the same; it ends without a FROM, and
// ScopeFrom must follow to supply h and l. UNIT_PRICE is shown as stored, null included, while
// Money treats null as 0.
QString LineColumns()
{
    return QStringLiteral("SELECT l.id AS ID, h.VENDOR_CODE, h.VENDOR_NAME, h.PO_CODE, h.STATUS_CODE, h.CREATION_DATE, l.ITEM_CODE, "
                          "l.ITEM_NAME, l.SPECIFICATION, l.UNIT_CODE, l.UNIT_PRICE, l.QUANTITY_COMMITTED, ")
        + Amount + QStringLiteral(" AS Money, l.POR_RECEIVE_DATE, l.QTY_RECEIVED");
}

} // namespace

QueryStatement VendorLines(const PurchasePeriod& period)
{
    ui::BoundConditions c = Scope(period);
    c.equals(QStringLiteral("h.VENDOR_CODE"), period.vendor.trimmed());
    return {LineColumns() + ScopeFrom + c.where(), c.values()};
}

// Differs from VendorLines only in the vendor condition, containment instead of equality, so "V1"
// also brings the lines of V10 and V12.
QueryStatement LinesOfVendorsLike(const PurchasePeriod& period)
{
    ui::BoundConditions c = Scope(period);
    c.contains({QStringLiteral("h.VENDOR_CODE")}, period.vendor);
    return {LineColumns() + ScopeFrom + c.where(), c.values()};
}

// ID, code and name are all grouping columns because each is selected without an aggregate. Orders
// of one vendor stored under two names therefore give two total rows.
QueryStatement VendorTotals(const PurchasePeriod& period)
{
    ui::BoundConditions c = Scope(period);
    c.equals(QStringLiteral("h.VENDOR_CODE"), period.vendor.trimmed());
    return {QStringLiteral("SELECT h.VENDOR_ID, h.VENDOR_CODE, h.VENDOR_NAME, SUM(COALESCE(l.QUANTITY_COMMITTED, 0)) AS Qty, SUM(")
                + Amount + QStringLiteral(") AS MoneyAll") + ScopeFrom + c.where()
                + QStringLiteral(" GROUP BY h.VENDOR_ID, h.VENDOR_CODE, h.VENDOR_NAME ORDER BY h.VENDOR_CODE"),
            c.values()};
}

// Uses only the dates of the period; vendor and item are ignored. Without a GROUP BY the aggregate
// returns one row even when no line is in scope, and the outer COALESCE then makes MoneyAll 0,
// while Qty stays null. The constant vendor columns give the row the same column names as
// VendorTotals.
QueryStatement GrandTotal(const PurchasePeriod& period)
{
    const ui::BoundConditions c = Scope(period);
    return {QStringLiteral("SELECT '1' AS VENDOR_ID, '1' AS VENDOR_CODE, '1' AS VENDOR_NAME, "
                           "SUM(COALESCE(l.QUANTITY_COMMITTED, 0)) AS Qty, COALESCE(SUM(")
                + Amount + QStringLiteral("), 0) AS MoneyAll") + ScopeFrom + c.where(),
            c.values()};
}

// Groups by the stored CREATION_DATE value, not by calendar day: if the column holds a time, two
// orders of one day at 09:00 and 14:00 become two points.
QueryStatement VendorTrend(const PurchasePeriod& period)
{
    ui::BoundConditions c = Scope(period);
    c.equals(QStringLiteral("h.VENDOR_CODE"), period.vendor.trimmed());
    return {QStringLiteral("SELECT h.VENDOR_CODE, h.VENDOR_NAME, h.CREATION_DATE, SUM(COALESCE(l.QUANTITY_COMMITTED, 0)) AS Qty, SUM(")
                + Amount + QStringLiteral(") AS MoneyAll") + ScopeFrom + c.where()
                + QStringLiteral(" GROUP BY h.VENDOR_CODE, h.VENDOR_NAME, h.CREATION_DATE ORDER BY h.CREATION_DATE, h.VENDOR_CODE"),
            c.values()};
}

// The item code and name come from inv_items through an inner join, so a line whose ITEM_ID has no
// item there is left out. A blank vendor puts no vendor condition on the equality branch, which
// means all vendors.
QueryStatement ItemTotals(const PurchasePeriod& period, bool vendorLike, int avDecimals)
{
    ui::BoundConditions c = Scope(period);
    if (vendorLike)
        c.contains({QStringLiteral("h.VENDOR_CODE")}, period.vendor);
    else if (!period.vendor.trimmed().isEmpty())
        c.equals(QStringLiteral("h.VENDOR_CODE"), period.vendor.trimmed());
    c.contains({QStringLiteral("i.CODE")}, period.item);
    // The average is weighted by quantity: 10 pieces at 2 and 30 at 4 give 140 / 40 = 3.5, not 3.
    // The CASE avoids a division by zero when the quantities sum to 0. Null prices count as 0
    // here, whereas MIN and MAX skip them.
    const QString average = QStringLiteral("CASE WHEN SUM(COALESCE(l.QUANTITY_COMMITTED, 0)) > 0 THEN SUM(%1) / "
                                           "SUM(COALESCE(l.QUANTITY_COMMITTED, 0)) ELSE 0 END")
                                .arg(Amount);
    // NUMERIC: PostgreSQL rounds no double to decimals.
    const QString av = avDecimals < 0 ? average
                                      : QStringLiteral("ROUND(CAST(%1 AS NUMERIC), %2)").arg(average).arg(avDecimals);
    return {QStringLiteral("SELECT i.CODE AS ITEM_CODE, i.NAME AS ITEM_NAME, MIN(l.UNIT_PRICE) AS MinPrice, "
                           "MAX(l.UNIT_PRICE) AS maxPrice, ")
                + av + QStringLiteral(" AS avPrice, SUM(COALESCE(l.QUANTITY_COMMITTED, 0)) AS QtyAll, SUM(") + Amount
                + QStringLiteral(") AS MoneyAll") + ScopeFrom + QStringLiteral(" JOIN inv_items i ON i.ID = l.ITEM_ID")
                + c.where() + QStringLiteral(" GROUP BY i.CODE, i.NAME"),
            c.values()};
}

// Unlike ItemTotals it searches the item code stored on the line and joins inv_items from the
// left, so a line without a matching item stays in the result with a null name. RN counts the rows
// left after the conditions, from 1 by creation date, with the line ID settling equal dates.
QueryStatement ItemPriceLines(const PurchasePeriod& period)
{
    ui::BoundConditions c = Scope(period, true);
    if (!period.vendor.trimmed().isEmpty())
        c.equals(QStringLiteral("h.VENDOR_CODE"), period.vendor.trimmed());
    c.contains({QStringLiteral("l.ITEM_CODE")}, period.item);
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY h.CREATION_DATE, l.id) AS RN, l.id AS ID, l.ITEM_CODE, "
                           "i.NAME AS ITEM_NAME, l.UNIT_PRICE, l.QUANTITY_COMMITTED, ")
                + Amount + QStringLiteral(" AS Money, h.CREATION_DATE") + ScopeFrom
                + QStringLiteral(" LEFT JOIN inv_items i ON i.ID = l.ITEM_ID") + c.where(),
            c.values()};
}

// The quota is matched on both item and vendor, since one item can be shared among several
// vendors. The left joins keep a price row whose vendor or quota is not found. RN stays unique
// even if a price row matches more than one quota row, which v.ID would not.
QueryStatement NegotiatedPrices(const QString& itemText)
{
    ui::BoundConditions c;
    c.contains({QStringLiteral("i.CODE")}, itemText);
    // Rows without a quota after those with one on both databases.
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY i.CODE, COALESCE(a.ALLOT_proportion, -1) DESC, v.ID) AS RN, "
                           "v.ID, i.ID AS ITEM_ID, i.CODE AS ITEM_CODE, i.NAME AS ITEM_NAME, i.UNIT_OF_ISSUE, "
                           "d.CODE AS Vendor_code, d.name AS vendor_name, v.Ven_Item_Pay_Unit, v.Ven_Item_PRICE_Notax, "
                           "v.Ven_Item_PRICE, v.VenUnitChgeRate, a.ALLOT_proportion, v.LOT_NUM1, v.PRICE1, v.PRICE1_tax, "
                           "v.SAFETY_TIME, v.COMMENTS FROM VENDOR_items v JOIN inv_items i ON i.ID = v.INV_ITEM_ID "
                           "LEFT JOIN VENDOR_Detail d ON d.id = v.VENDOR_ID "
                           "LEFT JOIN inv_items_allot a ON a.ITEM_ID = v.INV_ITEM_ID AND a.VENDOR_ID = v.VENDOR_ID")
                + c.where(),
            c.values()};
}

// Going to the first of the month before subtracting keeps short months from shifting the day.
// With today 2024-03-31 and 2 months the result is 2024-01-01 00:00; 0 or a negative number gives
// the start of the current month.
QDateTime MonthWindowStart(const QDate& today, int months)
{
    return QDate(today.year(), today.month(), 1).addMonths(-qMax(0, months)).startOfDay();
}

// There is no state condition, but an order with a null FIRM_DATE fails the comparison and drops
// out. Today is a parameter, so the same arguments give the same window on any day.
QueryStatement ActualPrices(OrderKind kind, const QString& itemText, int months, const QDate& today)
{
    ui::BoundConditions c;
    c.add(QStringLiteral("h.FIRM_DATE >= ?"), {MonthWindowStart(today, months)});
    c.contains({QStringLiteral("l.ITEM_CODE")}, itemText);
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY l.ITEM_CODE, h.FIRM_DATE DESC, l.id) AS RN, l.id AS ID, "
                           "l.ITEM_CODE, l.ITEM_NAME, l.UNIT_CODE, l.UNIT_PRICE, l.UNIT_PRICE_TAX, l.QUANTITY_COMMITTED, "
                           "h.PO_CODE, h.VENDOR_CODE, h.VENDOR_NAME, l.Ven_Item_Pay_Unit, l.Ven_Unit_Qty, "
                           "l.Ven_Unit_PRICE_Notax, l.Ven_Unit_PRICE, h.FIRM_DATE FROM ")
                + Headers(kind) + QStringLiteral(" h JOIN ") + Lines(kind) + QStringLiteral(" l ON l.HEADER_ID = h.id")
                + c.where(),
            c.values()};
}

QueryStatement ReceiptLines(OrderKind kind, const ReceiptFilter& f)
{
    ui::BoundConditions c;
    // A document code replaces the other filters entirely: vendor, item and dates are then not
    // looked at.
    if (!f.document.trimmed().isEmpty()) {
        c.equals(QStringLiteral("a.INV_DOC_CODE"), f.document.trimmed());
    } else {
        c.contains({QStringLiteral("h.VENDOR_CODE")}, f.vendor);
        c.contains({QStringLiteral("b.ITEM_CODE")}, f.item);
        // The day before the first date to the day after the second, both whole days included.
        c.dateRange(QStringLiteral("a.CREATION_DATE"), f.from.addDays(-1), f.to.addDays(1));
    }
    // The main row must match the order as well as the operate type, because line IDs of the two
    // order kinds may coincide. The check type stands in the ON of the left join, not in the
    // WHERE, where it would remove the receipt lines without an inspection.
    return {QStringLiteral("SELECT b.id AS ID, h.VENDOR_CODE, h.VENDOR_NAME, a.OPERATE_DOC_CODE, a.OPERATE_DOC_NAME, "
                           "a.INV_DOC_CODE, a.CREATION_DATE, b.ITEM_CODE, b.ITEM_NAME, b.SPECIFICATION, b.UNIT_OF_ISSUE, "
                           "b.QTY_NEEDED, b.Trans_QUANTITY, b.QTY_ACCEPT, b.Ven_Item_Pay_Unit, b.QTY_INV_AFFIRM, "
                           "b.VenUnitChgeRate, q.NUM_SEND, q.NUM_CHECK, q.CHECK_RESULT, q.NUM_ReWork, q.NUM_blank_out, "
                           "q.NUM_bad_Incheck, q.NUM_degrade, q.bug1, q.bug2, q.bug3, q.bug_comment, "
                           "q.disqualification_Reason1, q.disqualification_Reason2, q.disqualification_Reason3, "
                           "q.disqualification_comment, q.WAREHOUSE_AREA_LOCATION_CODE AS CHECK_LOCATION, q.COMMENT, "
                           "q.treat_with_method_code, q.treat_with_method_comment, q.treat_with_people, q.alarm_level_code, "
                           "q.alarm_comment, q.lose_money FROM ")
                + Headers(kind) + QStringLiteral(" h JOIN ") + Lines(kind)
                + QStringLiteral(" l ON l.HEADER_ID = h.id JOIN inv_material_transactions_Detail b ON b.SOURCE_LINE_ID = l.id "
                                 "JOIN inv_material_transactions_main a ON a.ID = b.doc_ID AND a.SOURCE_HEADER_ID = h.id "
                                 "AND a.Transaction_type = 'I' AND a.OPERATE_TYPE = ")
                + OperateType(kind) + QStringLiteral(" LEFT JOIN Qlt_Check_inWH q ON q.trans_Line_id = b.id AND q.CHECK_TYPE = ")
                + OperateType(kind) + c.where(),
            c.values()};
}

QueryStatement MaterialToComeBack(const QString& vendor, const QString& product, const QDateTime& after,
                                  const QDateTime& before)
{
    ui::BoundConditions c;
    // Both ends are exclusive and compared as exact moments, so an order created precisely at
    // either one is not found.
    c.add(QStringLiteral("h.CREATION_DATE > ? AND h.CREATION_DATE < ?"), {after, before});
    c.contains({QStringLiteral("h.VENDOR_CODE")}, vendor);
    c.contains({QStringLiteral("l.ITEM_CODE")}, product);
    // The returns summed per order, line and material, so a row shows once however often it
    // came back.
    return {QStringLiteral("SELECT s.id AS ID, h.PO_CODE, h.VENDOR_CODE, h.VENDOR_NAME, h.STATUS_CODE, h.CREATION_DATE, "
                           "l.ITEM_CODE, l.ITEM_NAME, l.QUANTITY, l.QTY_RECEIVED, s.INV_ITEM_CODE, s.INV_ITEM_NAME, s.UNIT_CODE, "
                           "s.NEED_QTY, s.QTY_ALLOTED, s.QTY_used, s.QTY_NdBack, r.GoodBack AS Trans_QUANTITY, "
                           "r.ScrapBack AS Trans_QUANTITY2 FROM SC_HEADERS_ALL h JOIN SC_LINE_ALL l ON l.HEADER_ID = h.id "
                           "JOIN WIP_SubItems_ALL s ON s.WIP_ID = l.id AND ")
                + ScMaterialRows("s")
                + QStringLiteral(" AND s.QTY_NdBack > 0 "
                           "LEFT JOIN (SELECT a.SOURCE_HEADER_ID, b.SOURCE_LINE_ID, b.ITEM_ID, SUM(b.Trans_QUANTITY) AS GoodBack, "
                           "SUM(b.Trans_QUANTITY2) AS ScrapBack FROM inv_material_transactions_main a "
                           "JOIN inv_material_transactions_Detail b ON b.doc_ID = a.ID WHERE a.Transaction_type = 'I' "
                           "AND a.OPERATE_TYPE = 'SCINSUBITEM' GROUP BY a.SOURCE_HEADER_ID, b.SOURCE_LINE_ID, b.ITEM_ID) r "
                           "ON r.SOURCE_HEADER_ID = h.id AND r.SOURCE_LINE_ID = l.id AND r.ITEM_ID = s.INV_ITEM_ID")
                + c.where(),
            c.values()};
}

namespace {
// The quantity still open: 100 allotted, 80 used, 5 in QTY_UsedInworkAdd and 10 back leave 5.
// Without the COALESCE one null would make the whole difference null and fail the open test. Needs
// the alias s.
const QString QryDef = QStringLiteral("(COALESCE(s.QTY_ALLOTED, 0) - COALESCE(s.QTY_used, 0) - COALESCE(s.QTY_UsedInworkAdd, 0) "
                                      "- COALESCE(s.backQty, 0))");
}

QueryStatement MaterialIssued(const IssuedFilter& f)
{
    ui::BoundConditions c;
    // Also drops rows where QTY_ALLOTED is null, since the comparison is then not true.
    c.add(QStringLiteral("s.QTY_ALLOTED > 0"));
    c.dateRange(QStringLiteral("h.CREATION_DATE"), f.from, f.to);
    const QString vendor = VendorCodeOfChoice(f.vendorChoice);
    // An empty code, from an empty choice or one starting with "__", means all vendors.
    if (!vendor.isEmpty())
        c.equals(QStringLiteral("h.VENDOR_CODE"), vendor);
    c.startsWith(QStringLiteral("l.ITEM_CODE"), f.productPrefix);
    c.startsWith(QStringLiteral("s.INV_ITEM_CODE"), f.materialPrefix);
    // The same expression filters and fills the QryDef column, so a listed row always shows the
    // value it was tested on. A Back_state of blanks counts as none, like null.
    if (f.openOnly)
        c.add(QryDef + QStringLiteral(" > 0 AND (s.Back_state IS NULL OR TRIM(s.Back_state) = '')"));
    return {QStringLiteral("SELECT s.id AS ID, h.PO_CODE, h.VENDOR_CODE, h.VENDOR_NAME, l.ITEM_CODE, l.ITEM_NAME, l.QUANTITY, "
                           "l.QTY_RECEIVED, l.QTY_ACCEPT, s.INV_ITEM_CODE, s.INV_ITEM_NAME, s.UNIT_CODE, s.NEED_QTY, s.Qty_add, "
                           "s.QTY_ALLOTED, s.QTY_used, s.QTY_UsedInworkAdd, s.backQty, s.QTY_NdBack, s.Back_state, ")
                + QryDef
                + QStringLiteral(" AS QryDef, s.WIP_ID, s.INV_ITEM_ID, s.SoLineID, s.CLOSEFLAG FROM SC_HEADERS_ALL h "
                                 "JOIN SC_LINE_ALL l ON l.HEADER_ID = h.id JOIN WIP_SubItems_ALL s ON s.WIP_ID = l.id AND ")
                + ScMaterialRows("s")
                + c.where(),
            c.values()};
}

// Cuts at the first "__", so "V01__North__East" gives "V01" and the name may contain the
// separator; a code containing it would be cut short.
QString VendorCodeOfChoice(const QString& choice)
{
    const int at = choice.indexOf(QLatin1String("__"));
    return (at < 0 ? choice : choice.left(at)).trimmed();
}

// Writes the form that VendorCodeOfChoice takes apart, so the separator must be changed in both. A
// vendor without a name appears as "V01__", which still yields V01.
QStringList VendorChoiceTexts(db::Connection& conn)
{
    QStringList out;
    db::Query q = conn.query(QStringLiteral("SELECT CODE, name FROM VENDOR_Detail ORDER BY CODE"));
    while (q.next())
        out << q.value(0).toString().trimmed() + QStringLiteral("__") + q.value(1).toString().trimmed();
    return out;
}

} // namespace tarn::purchasing
