/*
 * Builds the SQL text and bound values for listing, opening and printing purchase and subcontract
 * orders; it runs nothing itself. The list, line and receipt statements serve both kinds, with
 * Headers and Lines supplying the table names. Orders joins the run and date limits of Scope to an
 * optional text condition and returns either orders or matching lines. Column names that reach its
 * SQL pass through the title maps first, since a name cannot be bound as a value.
 */
#include "planning/queries/PlanOrderQueries.h"

namespace tarn::planning {

namespace {

QString Headers(TPlanOrderQuery::Kind kind)
{
    return kind == TPlanOrderQuery::Kind::Purchase ? QStringLiteral("PO_HEADERS_ALL") : QStringLiteral("SC_HEADERS_ALL");
}

QString Lines(TPlanOrderQuery::Kind kind)
{
    return kind == TPlanOrderQuery::Kind::Purchase ? QStringLiteral("PO_LINE_ALL") : QStringLiteral("SC_LINE_ALL");
}

// Shared by both forms of Orders and by Nothing, so the list has the same header fields whichever
// statement ran. The header table must keep the alias a.
const QString HeaderColumns = QStringLiteral(
    "a.id AS ID, a.PO_CODE, a.VENDOR_CODE, a.VENDOR_NAME, a.STATUS_CODE, a.MRP_ID, a.FIRM_DATE, a.CREATION_DATE, "
    "a.APPROVED_DATE, a.AGENT_NAME, a.BuyerName, a.TAXVALUE, a.PAY_TIME_LONG, a.Print_Order_tax, a.NOTE_TO_AUTHORIZER, "
    "a.NOTE_TO_VENDOR, a.COMMENTS");

// The line columns of a search by item, empty when the orders are listed.
const QString NoLine = QStringLiteral("NULL AS LINE_ID, NULL AS ITEM_CODE, NULL AS ITEM_NAME, ");

// Orders in preparation or approval count only for the session's run; the others for any run.
// A state of NULL is in neither set, as before.
void Scope(ui::BoundConditions& c, const TPlanOrderQuery::Search& s)
{
    // The run id fills the one '?' of this condition. Scope runs before the text condition is
    // added, which keeps the values in the order of their placeholders.
    c.add(QStringLiteral("(a.STATUS_CODE IN ('PREPARE', '2', '3', '4') AND a.MRP_ID = ?) "
                         "OR a.STATUS_CODE NOT IN ('PREPARE', '2', '3', '4')"),
          {s.runId});
    c.dateRange(QStringLiteral("a.FIRM_DATE"), s.from, s.to);
}

} // namespace

TPlanOrderQuery::SearchColumn TPlanOrderQuery::OfHeaderTitle(const QString& field)
{
    static const QStringList keys{QStringLiteral("VENDOR_CODE"), QStringLiteral("VENDOR_NAME"), QStringLiteral("PO_CODE"),
                                  QStringLiteral("STATUS_CODE"), QStringLiteral("NOTE_TO_AUTHORIZER")};
    // The place in keys also gives the caption's number: VENDOR_CODE at 0 gives MSG06, PO_CODE at
    // 2 gives MSG08 and NOTE_TO_AUTHORIZER at 4 gives MSG10. Reordering keys would pair columns
    // with the wrong captions.
    const int at = keys.indexOf(field.toUpper());
    if (at < 0)
        return {DefaultColumn(), QStringLiteral("MSG06")};
    return {keys.at(at), QStringLiteral("MSG%1").arg(6 + at, 2, 10, QLatin1Char('0'))};
}

TPlanOrderQuery::SearchColumn TPlanOrderQuery::OfLineTitle(const QString& field)
{
    // Only the item name and the item code can be searched in the lines, so a click on another
    // line title, such as MAP_NO, chooses the item code.
    if (field.compare(QLatin1String("ITEM_NAME"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("ITEM_NAME"), QStringLiteral("MSG14")};
    return {QStringLiteral("ITEM_CODE"), QStringLiteral("MSG12")};
}

bool TPlanOrderQuery::SearchesLines(const QString& column)
{
    return column == QLatin1String("ITEM_CODE") || column == QLatin1String("ITEM_NAME");
}

// A line column without a text still lists orders, because the join is built only when there is
// something to match in the lines.
BoundQuery TPlanOrderQuery::Orders(Kind kind, const Search& s)
{
    const bool text = !s.text.trimmed().isEmpty();
    ui::BoundConditions c;
    Scope(c, s);
    if (text && SearchesLines(s.column)) {
        // The column goes through the map again, so the name added to the SQL is one of the map's
        // own strings whatever the caller passed. An order with three matching lines comes back as
        // three rows with the same ID and different LINE_IDs.
        c.contains({QStringLiteral("b.") + OfLineTitle(s.column).field}, s.text.trimmed());
        return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY b.ITEM_CODE, b.id) AS RN, b.id AS LINE_ID, "
                               "b.ITEM_CODE, b.ITEM_NAME, ")
                    + HeaderColumns + QStringLiteral(" FROM ") + Headers(kind) + QStringLiteral(" a JOIN ") + Lines(kind)
                    + QStringLiteral(" b ON b.HEADER_ID = a.id") + c.where(),
                c.values()};
    }
    if (text)
        c.contains({QStringLiteral("a.") + OfHeaderTitle(s.column).field}, s.text.trimmed());
    // NoLine fills the line columns with NULL, so this form returns the same column names as the
    // joined one and the grid needs no second layout.
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY a.VENDOR_CODE, a.id) AS RN, ") + NoLine + HeaderColumns
                + QStringLiteral(" FROM ") + Headers(kind) + QStringLiteral(" a") + c.where(),
            c.values()};
}

// The false condition returns no rows but still describes the columns of the order list, so the
// form can set up its grid without reading orders.
BoundQuery TPlanOrderQuery::Nothing(Kind kind)
{
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY a.id) AS RN, ") + NoLine + HeaderColumns + QStringLiteral(" FROM ")
                + Headers(kind) + QStringLiteral(" a WHERE 1 = 0"),
            {}};
}

// CUR_STATE is read for subcontract lines only; the form adds its grid column under the same test,
// and the two must change together.
QString TPlanOrderQuery::LinesSelect(Kind kind)
{
    return QStringLiteral("SELECT id, LINE_NUM, ITEM_CODE, ITEM_NAME, MAP_NO, UNIT_CODE, QUANTITY_COMMITTED, QTY_RECEIVED, "
                          "QTY_ACCEPT, UNIT_PRICE, UNIT_PRICE_TAX, POR_RECEIVE_DATE, ACT_RECEIVE_DATE, VENDOR_ITEM_CODE, "
                          "NOTE_TO_VENDOR, PR_CODE")
        + (kind == Kind::Subcontract ? QStringLiteral(", CUR_STATE") : QString()) + QStringLiteral(" FROM ") + Lines(kind)
        + QStringLiteral(" WHERE HEADER_ID = ?");
}

// Receipts of both kinds lie in the same tables, so OPERATE_TYPE must be tested beside
// SOURCE_LINE_ID: a purchase line and a subcontract line may carry the same id.
QString TPlanOrderQuery::ReceiptsSelect(Kind kind)
{
    return QStringLiteral("SELECT b.id, a.INV_DOC_CODE, b.ITEM_CODE, b.ITEM_NAME, b.Trans_QUANTITY, b.QTY_ACCEPT, "
                          "b.WAREHOUSE_CODE, b.WAREHOUSE_AREA_CODE, b.WAREHOUSE_AREA_LOCATION_CODE, b.Ven_Item_Pay_Unit, "
                          "b.QTY_INV_AFFIRM, b.VenUnitChgeRate, a.CREATION_DATE, a.CREATED_BY, b.COMMENT "
                          "FROM inv_material_transactions_main a JOIN inv_material_transactions_Detail b ON b.doc_ID = a.ID "
                          "WHERE a.Transaction_type = 'I' AND a.OPERATE_TYPE = ")
        + (kind == Kind::Purchase ? QStringLiteral("'PO'") : QStringLiteral("'SC'"))
        + QStringLiteral(" AND b.SOURCE_LINE_ID = ?");
}

// Returns one row per line with the header and vendor repeated on each. The inner join means an
// order without lines gives no rows, while the left joins keep lines whose vendor or item record
// is absent. The amounts are computed here: 10 pieces at 2.5 give 25.
BoundQuery TPlanOrderQuery::PurchasePrintRows(int orderId)
{
    return {QStringLiteral(
                "SELECT b.ID AS HEADER_ID, b.PO_CODE, b.VENDOR_CODE, b.VENDOR_NAME, b.CREATION_DATE, b.APPROVED_DATE, "
                "b.FIRM_DATE, b.TAXVALUE, b.PAY_TIME_LONG, b.NOTE_TO_VENDOR, b.COMMENTS, b.BuyerName, b.AGENT_NAME, "
                "b.SHIP_TO_LOCATION, b.BILL_TO_LOCATION, b.SHIPTERM, b.FREIGHT_TERMS, a.SITE, a.TELEPHONE, a.FAX, "
                "a.OrderLinkMan, a.POSTCODE, a.BANKNAME, a.BANKCOUNT, a.TAXCODE, c.ID AS LINE_ID, c.LINE_NUM, "
                "c.ITEM_CODE, c.ITEM_NAME, i.DESCRIPTION, i.SPECIFICATION, i.MAP_NO, c.VENDOR_ITEM_CODE, "
                "c.VENDOR_ITEM_NAME, c.UNIT_CODE, c.QUANTITY_COMMITTED, c.UNIT_PRICE, c.UNIT_PRICE_TAX, "
                "c.QUANTITY_COMMITTED * c.UNIT_PRICE AS AMOUNT_NOTAX, c.QUANTITY_COMMITTED * c.UNIT_PRICE_TAX AS AMOUNT_TAX, "
                "c.Ven_Item_Pay_Unit, c.Ven_Unit_Qty, c.Ven_Unit_PRICE_Notax, c.Ven_Unit_PRICE, c.POR_RECEIVE_DATE, "
                "c.NOTE_TO_VENDOR AS LINE_NOTE, c.EngComment "
                "FROM PO_HEADERS_ALL b JOIN PO_LINE_ALL c ON c.HEADER_ID = b.ID "
                "LEFT JOIN VENDOR_Detail a ON a.id = b.VENDOR_ID LEFT JOIN inv_items i ON i.ID = c.ITEM_ID "
                "WHERE b.ID = ? ORDER BY c.LINE_NUM, c.ID"),
            {orderId}};
}

// Read apart from the lines, so an order without lines still yields its header row, and a header
// without a vendor record keeps empty vendor fields.
BoundQuery TPlanOrderQuery::SubcontractPrintHeader(int orderId)
{
    return {QStringLiteral("SELECT b.ID AS HEADER_ID, b.PO_CODE, b.VENDOR_CODE, b.VENDOR_NAME, b.CREATION_DATE, b.FIRM_DATE, "
                           "b.Audit2_date, b.TAXVALUE, b.PAY_TIME_LONG, b.NOTE_TO_VENDOR, b.COMMENTS, b.BuyerName, "
                           "b.AGENT_NAME, b.Audit2_Name, b.Print_Order_tax, a.SITE, a.TELEPHONE, a.FAX, a.OrderLinkMan, "
                           "a.POSTCODE, a.BANKNAME, a.BANKCOUNT, a.TAXCODE FROM SC_HEADERS_ALL b "
                           "LEFT JOIN VENDOR_Detail a ON a.id = b.VENDOR_ID WHERE b.ID = ?"),
            {orderId}};
}

// HEADER_ID is returned with each line so that the rows can be matched to the header row. Line id
// breaks ties between equal line numbers and keeps the printed order stable.
BoundQuery TPlanOrderQuery::SubcontractPrintLines(int orderId)
{
    return {QStringLiteral("SELECT c.HEADER_ID, c.ID AS LINE_ID, c.LINE_NUM, c.ITEM_CODE, c.ITEM_NAME, i.DESCRIPTION, "
                           "i.SPECIFICATION, i.MAP_NO, c.VENDOR_ITEM_CODE, c.VENDOR_ITEM_NAME, c.UNIT_CODE, "
                           "c.QUANTITY_COMMITTED, c.UNIT_PRICE, c.UNIT_PRICE_TAX, "
                           "c.QUANTITY_COMMITTED * c.UNIT_PRICE AS AMOUNT_NOTAX, "
                           "c.QUANTITY_COMMITTED * c.UNIT_PRICE_TAX AS AMOUNT_TAX, c.POR_RECEIVE_DATE, "
                           "c.NOTE_TO_VENDOR AS LINE_NOTE, c.EngComment FROM SC_LINE_ALL c "
                           "LEFT JOIN inv_items i ON i.ID = c.ITEM_ID WHERE c.HEADER_ID = ? ORDER BY c.LINE_NUM, c.ID"),
            {orderId}};
}

QString TPlanOrderQuery::SubcontractTemplate(const QVariant& printOrderTax)
{
    // The value is trimmed and put in upper case first, so " y " counts as 'Y'. Anything else,
    // NULL included, selects the tax template.
    return QString::fromLatin1(printOrderTax.toString().trimmed().toUpper() == QLatin1String("Y") ? ScTemplate : ScTemplateTax);
}

} // namespace tarn::planning
