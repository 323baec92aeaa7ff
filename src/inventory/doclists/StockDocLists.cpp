/*
 * Builds and runs the statements that find stock documents by their source. The direction picks
 * one of two tab lists, and ShapeOf gives each source kind its columns, state filter and date
 * bound. SourceSelect wraps these in an outer select for the text search, DocumentSelect and
 * DocumentValues lead from a source row to its documents, and Lines and PrintRows go on to the
 * document's content. Statement and bound values are made separately, so the order of the values
 * must follow the question marks.
 */
#include "inventory/doclists/StockDocLists.h"
#include "platform/db/Connection.h"
#include "platform/ui/BoundConditions.h"
#include "shared/StockStatements.h"
#include "shared/TdmUpdata.h"

namespace tarn::inventory {

namespace {

// The order here is the order of the tabs on the form, which finds the source again by position.
// The exception tab must stay last, because Tab() falls back to the last entry.
const QList<DocTab> InTabs{
    {DocSource::Purchase, "采购入库", "PO", "PO_CODE"},
    {DocSource::Subcontract, "外协入库", "SC", "PO_CODE"},
    {DocSource::WorkOrder, "任务令入库", "WIP", "WIP_CODE"},
    {DocSource::Indirect, "非生产借用后归库", "FEI", "OPERATE_DOC_CODE"},
    {DocSource::SalesReturn, "销售退货入库", "SO", "QUIT_CODE"},
    {DocSource::Other, "例外入库", "", "OPERATE_DOC_CODE"},
};

const QList<DocTab> OutTabs{
    {DocSource::WorkOrder, "任务令出库", "WIP", "WIP_CODE"},
    {DocSource::Subcontract, "外协出库", "SC", "PO_CODE"},
    {DocSource::Sales, "销售出库", "SO", "ORDER_CODE"},
    {DocSource::Indirect, "非生产领料出库", "FEI", "OPERATE_DOC_CODE"},
    {DocSource::PurchaseReturn, "采购退货出库", "PO", "VENDOR_CODE"},
    {DocSource::Other, "例外出库", "", "INV_DOC_CODE"},
};

// What the sources of a kind are: the table's rows with their columns, the state filter and
// the date column with its lower bound ('>' or '>=').
struct SourceShape {
    // The table carries the alias p, which the filter and the date column rely on; %1 stands where
    // the table depends on the source.
    const char* select;
    // Date conditions are added after it with AND, so an OR at its top level would need brackets.
    const char* filter;
    const char* dateColumn;
    bool fromIncluded;
};

// SourceColumns cuts these texts apart at the commas, so a column expression that itself contains
// a comma would break the list of searchable names.
const char* const OrderColumns = "SELECT p.id AS ID, p.PO_CODE, p.VENDOR_CODE, p.VENDOR_NAME AS vendor_name, p.STATUS_CODE, "
                                 "p.CREATION_DATE, p.COMMENTS FROM %1 p";
const char* const WorkOrderColumns = "SELECT p.id AS ID, p.WIP_CODE, p.INV_ITEN_CODE, p.INV_ITEM_NAME, p.PLAN_POR, p.CUR_State, "
                                     "p.PLAN_DATE FROM WIP_Main p";
const char* const IndirectColumns = "SELECT p.ID, p.OPERATE_DOC_CODE, p.OPERATE_DOC_NAME, p.CREATED_byCode, p.CREATED_byName, "
                                    "p.CREATION_DATE, p.COMMENT FROM person_item_transactions_main p";
const char* const DocColumns = "SELECT p.ID, p.INV_DOC_CODE, p.DOC_CREATED_DATE, p.OPERATE_DOC_CODE, p.OPERATE_TYPE, "
                               "p.VENDOR_CODE, p.vendor_name, p.COMMENT FROM inv_material_transactions_main p";

// The direction matters for subcontract, work order, indirect and exception sources; the other
// kinds have the same shape whatever is passed.
SourceShape ShapeOf(DocSource source, bool in)
{
    switch (source) {
    case DocSource::Purchase:
        return {OrderColumns, "p.STATUS_CODE IN ('6', '7', '8', '9')", "p.CREATION_DATE", false};
    case DocSource::Subcontract:
        // Stock-in also takes state 5 and leaves out a date equal to the lower bound, while
        // stock-out starts at state 6 and includes that date.
        return {OrderColumns, in ? "p.STATUS_CODE IN ('5', '6', '7', '8', '9')" : "p.STATUS_CODE IN ('6', '7', '8', '9')",
                "p.CREATION_DATE", !in};
    case DocSource::WorkOrder:
        return {WorkOrderColumns, in ? "p.CUR_State IN ('5', '6', '7', '8', '9')" : "p.CUR_State IN ('6', '7', '8', '9')",
                "p.PLAN_DATE", false};
    case DocSource::Indirect:
        return {IndirectColumns, in ? "p.CUR_STATE = '6' AND p.Transaction_type = 'I'" : "p.CUR_STATE = '6' AND p.Transaction_type = 'O'",
                "p.CREATION_DATE", false};
    case DocSource::SalesReturn:
        return {"SELECT p.id AS ID, p.QUIT_CODE, p.SOURCE_HEADER_ID, p.SOURCE_ORDER_CODE, p.CUSTOMER_CODE, p.CUSTOMER_NAME, "
                "p.CURRENT_STATE, p.CREATION_DATE, p.COMMENT FROM OM_So_QUIT_Headers p",
                "p.Transaction_type = 'I' AND p.OPERATE_TYPE = 'SO' AND p.CURRENT_STATE IN ('5', '6')", "p.CREATION_DATE", false};
    case DocSource::Sales:
        return {"SELECT p.ID, p.ORDER_CODE, p.CUSTOMER_CODE, p.CUSTOMER_NAME, p.CURRENT_STATE, p.CREATION_DATE, p.COMMENT "
                "FROM OM_So_Headers p",
                "p.CURRENT_STATE IN ('3', '4', '5', '6')", "p.CREATION_DATE", true};
    // EXISTS lists an order once however many returns it has; a join would repeat its ID, which
    // serves as the key of the list. A return without a state counts as NEW and does not bring its
    // order in.
    case DocSource::PurchaseReturn:
        // Orders whose return documents have left preparation.
        return {OrderColumns,
                "EXISTS (SELECT 1 FROM inv_material_transactions_main r WHERE r.SOURCE_HEADER_ID = p.id "
                "AND r.OPERATE_TYPE = 'PO' AND r.Transaction_type = 'O' AND COALESCE(r.CUR_STATE, 'NEW') NOT IN ('NEW', '1', '2'))",
                "p.CREATION_DATE", false};
    case DocSource::Other:
        break;
    }
    // COALESCE is needed for documents without an operate type: NULL NOT IN (...) is not true in
    // SQL, so these rows would drop out of the exception tab.
    return {DocColumns,
            in ? "p.Transaction_type = 'I' AND COALESCE(p.OPERATE_TYPE, '') NOT IN ('PO', 'WIP', 'SC', 'SO', 'FEI')"
               : "p.Transaction_type = 'O' AND COALESCE(p.OPERATE_TYPE, '') NOT IN ('PO', 'WIP', 'SC', 'SO', 'FEI')",
            "p.DOC_CREATED_DATE", true};
}

QString SourceTable(DocSource source)
{
    return source == DocSource::Subcontract ? QStringLiteral("SC_HEADERS_ALL") : QStringLiteral("PO_HEADERS_ALL");
}

QString BaseSelect(DocSource source, bool in)
{
    const SourceShape shape = ShapeOf(source, in);
    QString select = QString::fromLatin1(shape.select);
    // The test keeps arg() away from texts without a placeholder, for which Qt prints a warning.
    if (select.contains(QLatin1String("%1")))
        select = select.arg(SourceTable(source));
    return select;
}

} // namespace

const QList<DocTab>& StockDocLists::Tabs() const
{
    return direction_ == 'I' ? InTabs : OutTabs;
}

// A source that has no tab in this direction gets the last one: Tab(DocSource::Sales) on the
// stock-in list answers with the exception tab.
const DocTab& StockDocLists::Tab(DocSource source) const
{
    for (const DocTab& tab : Tabs())
        if (tab.source == source)
            return tab;
    return Tabs().constLast();
}

QStringList StockDocLists::SourceColumns(DocSource source) const
{
    // The names between SELECT and FROM, as the rows carry them.
    const QString select = BaseSelect(source, direction_ == 'I');
    // The 7 skips "SELECT ". From "p.id AS ID, p.PO_CODE" the loop makes "ID" and "PO_CODE": the
    // alias where there is one, otherwise what follows the dot.
    const QString list = select.mid(7, select.indexOf(QLatin1String(" FROM ")) - 7);
    QStringList columns;
    for (QString part : list.split(QLatin1Char(','))) {
        part = part.trimmed();
        const int as = part.indexOf(QLatin1String(" AS "));
        columns << (as >= 0 ? part.mid(as + 4) : part.mid(part.indexOf(QLatin1Char('.')) + 1));
    }
    return columns;
}

// Values are appended, so the caller passes an empty list. The dates belong to the inner select
// and come first, the search text to the outer one and comes last.
QString StockDocLists::SourceSelect(DocSource source, const QDate& from, const QDate& to, const QString& column,
                                    const QString& text, QVariantList& values, bool open) const
{
    const bool in = direction_ == 'I';
    const SourceShape shape = ShapeOf(source, in);
    QString select = BaseSelect(source, in) + QStringLiteral(" WHERE ") + QString::fromLatin1(shape.filter);
    // The closed form keeps the columns but has no question marks, so it returns before a value is
    // added.
    if (!open)
        return QStringLiteral("SELECT * FROM (%1) s WHERE 1 = 0").arg(select);
    select += QStringLiteral(" AND %1 %2 ? AND %1 < ?")
                  .arg(QString::fromLatin1(shape.dateColumn), shape.fromIncluded ? QStringLiteral(">=") : QStringLiteral(">"));
    values << TdmUpdata::StartOfDay(QDateTime(from, QTime(0, 0))) << TdmUpdata::EndOfDay(QDateTime(to, QTime(0, 0)));
    const QStringList columns = SourceColumns(source);
    // The name put into the SQL comes from the tab table or from the select's own columns, not
    // from the caller's text; an empty or unknown column keeps the tab's default.
    QString searched = QString::fromLatin1(Tab(source).searchColumn);
    for (const QString& c : columns)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            searched = c;
    ui::BoundConditions cond;
    // Searching outside the brackets lets the condition use the names as the rows carry them,
    // aliases included.
    cond.contains({QStringLiteral("s.") + searched}, text);
    values << cond.values();
    return QStringLiteral("SELECT * FROM (%1) s%2").arg(select, cond.where());
}

QString StockDocLists::DocumentKeyColumn(DocSource source)
{
    // The documents hang on the returned order and not on the return, so two returns of one order
    // show the same documents.
    return source == DocSource::SalesReturn ? QStringLiteral("SOURCE_HEADER_ID") : QString();
}

QString StockDocLists::DocumentSelect(DocSource source) const
{
    if (source == DocSource::Other)
        return stock::LinesOfStockDoc();
    QString select = stock::StockDocsOfOrder();
    // Every receipt of the returned order that took goods back or downgraded them.
    if (source == DocSource::SalesReturn)
        select += QStringLiteral(" AND optype IN ('SORINV', 'SORDEGREE')");
    return select;
}

QVariantList StockDocLists::DocumentValues(DocSource source, const QVariant& key) const
{
    if (source == DocSource::Other)
        return {key};
    // The order must match the question marks of StockDocsOfOrder: key, direction, operate type.
    return {key, QString(QLatin1Char(direction_)), QString::fromLatin1(Tab(source).operateType)};
}

db::DataSet StockDocLists::Sources(DocSource source, const QDate& from, const QDate& to, const QString& column,
                                   const QString& text) const
{
    QVariantList values;
    const QString sql = SourceSelect(source, from, to, column, text, values) + QStringLiteral(" ORDER BY ID");
    db::DataSet rows;
    rows.load(conn_, sql, values);
    return rows;
}

db::DataSet StockDocLists::Documents(DocSource source, const QVariant& key) const
{
    db::DataSet rows;
    rows.load(conn_, DocumentSelect(source) + QStringLiteral(" ORDER BY ID"), DocumentValues(source, key));
    return rows;
}

db::DataSet StockDocLists::Lines(const QVariant& docId) const
{
    db::DataSet rows;
    rows.load(conn_, stock::LinesOfStockDoc() + QStringLiteral(" ORDER BY ID"), {docId});
    return rows;
}

db::DataSet StockDocLists::PrintRows(const QVariant& docId) const
{
    const bool out = direction_ == 'O';
    // The inner join repeats the header on each line and gives no rows for a document without
    // lines. DOC_COMMENT keeps the header's comment apart from the line's, and the LEFT JOIN keeps
    // stock-out lines whose item is not in inv_items.
    const QString sql =
        QStringLiteral("SELECT b.INV_DOC_CODE, b.OPERATE_DOC_NAME, b.OPERATE_DOC_CODE, b.OPERATE_TYPE, b.DOC_CREATED_DATE, "
                       "b.VENDOR_CODE, b.vendor_name, b.PRODUCT_CODE, b.product_name, b.COMMENT AS DOC_COMMENT, c.ITEM_CODE, "
                       "c.ITEM_NAME, c.UNIT_OF_ISSUE, c.QTY_NEEDED, c.Trans_QUANTITY, c.Trans_QUANTITY2, c.QTY_ACCEPT, c.WAREHOUSE_AREA_LOCATION_CODE, c.locLotCode, c.ItemClass, "
                       "c.Price_of_Unit, c.Price_Of_Unit_INV_Notax, c.COMMENT%1 FROM inv_material_transactions_main b "
                       "JOIN inv_material_transactions_Detail c ON c.doc_ID = b.id%2 WHERE b.id = ? ORDER BY c.id")
            .arg(out ? QStringLiteral(", i.DESCRIPTION, i.MAP_NO") : QString(),
                 out ? QStringLiteral(" LEFT JOIN inv_items i ON i.ID = c.ITEM_ID") : QString());
    db::DataSet rows;
    rows.load(conn_, sql, {docId});
    return rows;
}

QString StockDocLists::Template() const
{
    return direction_ == 'I' ? QStringLiteral("InvDoc_In.rmf") : QStringLiteral("InvDoc_Out.rmf");
}

} // namespace tarn::inventory
