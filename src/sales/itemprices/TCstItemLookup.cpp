/*
 * Turns a column title, a search text and a customer into two SELECTs with bound values, one over
 * price-list lines and one over order lines. One table of searchable columns drives both: it maps
 * the grid column to the column of each statement and to its label. The methods are static and
 * keep no state, so the caller passes the column again on each call.
 */
#include "sales/itemprices/TCstItemLookup.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/BoundConditions.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

namespace {

struct CstItemSearchColumn {
    const char* column;     // of the price-list grid
    const char* qualified;  // in the price-line statement
    const char* orderLine;  // its order-line counterpart
    const char* section;    // the search label's message
    const char* key;
};

// The column names that enter the SQL text come from this table, while the search text is bound. A
// further searchable column needs a row here, with names that exist under the aliases i, d, m and
// l of the two statements.
constexpr CstItemSearchColumn CstItemSearchColumns[] = {
    {"CODE", "i.CODE", "l.INV_ITEM_CODE", "frmMrp_Plan", "MSG38"},
    {"NAME", "i.NAME", "l.INV_ITEM_NAME", "frmInv_In_Po", "MSG26"},
    {"CST_ITEM_CODE", "d.CST_ITEM_CODE", "l.cstItemCode", "frmFindItemCode", "MSG12"},
    {"CST_ITEM_NAME", "d.CST_ITEM_NAME", "l.cstItemName", "frmFindItemCode", "MSG13"},
};

// Ignores case and returns null for a title that is not in the table; each caller decides what
// null means.
const CstItemSearchColumn* CstItemSearchColumnOf(const QString& column)
{
    for (const CstItemSearchColumn& c : CstItemSearchColumns)
        if (column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace

QString TCstItemLookup::SearchColumnOf(const QString& title)
{
    const CstItemSearchColumn* c = CstItemSearchColumnOf(title);
    return QString::fromLatin1(c ? c->column : "CODE");
}

// CODE and unknown columns share one label, which fits SearchColumnOf, where an unknown title
// becomes CODE.
QString TCstItemLookup::LabelFor(TdmUpdata& dm, const QString& column)
{
    // The code searched by default is labelled as the item search labels it.
    if (column.compare(QLatin1String("CODE"), Qt::CaseInsensitive) == 0 || !CstItemSearchColumnOf(column))
        return dm.GetMsg(QStringLiteral("frmFindItemCode"), QStringLiteral("MSG06"));
    const CstItemSearchColumn* c = CstItemSearchColumnOf(column);
    return dm.GetMsg(QString::fromLatin1(c->section), QString::fromLatin1(c->key));
}

// Has no fallback to the code, unlike PriceLines: an unknown column gives an empty string, which
// makes OrderLines return an empty statement.
QString TCstItemLookup::OrderColumnOf(const QString& column)
{
    const CstItemSearchColumn* c = CstItemSearchColumnOf(column);
    return c ? QString::fromLatin1(c->orderLine) : QString();
}

// Undoes the joining done in CustomerChoices and also takes a code typed alone: "C01__Acme" and "
// C01 " both give "C01". The cut is at the first "__".
QString TCstItemLookup::CustomerCodeOf(const QString& boxText)
{
    const QString text = boxText.trimmed();
    const qsizetype cut = text.indexOf(QLatin1String("__"));
    return (cut >= 0 ? text.left(cut) : text).trimmed();
}

// Starting from day 1 keeps addMonths from shortening the day in a shorter month: 2024-03-31 with
// 6 months gives 2023-09-01.
QDate TCstItemLookup::MonthWindowStart(const QDate& today, int months)
{
    return QDate(today.year(), today.month(), 1).addMonths(-months);
}

QStringList TCstItemLookup::CustomerChoices(db::Connection& conn)
{
    QStringList out;
    db::Query q = conn.query(QStringLiteral("SELECT CODE, NAME FROM CONSUMER_Detail WHERE CODE IS NOT NULL ORDER BY CODE"));
    while (q.next())
        out << q.value(0).toString().trimmed() + QStringLiteral("__") + q.value(1).toString().trimmed();
    return out;
}

TCstItemLookup::Statement TCstItemLookup::PriceLines(const QString& column, const QString& text, const QString& customer)
{
    const CstItemSearchColumn* c = CstItemSearchColumnOf(column);
    ui::BoundConditions found;
    if (!customer.isEmpty())
        found.equals(QStringLiteral("m.CONSUMER_CODE"), customer);
    // A column outside the table is searched as the item code instead of giving no statement.
    found.contains({QString::fromLatin1(c ? c->qualified : "i.CODE")}, text);
    // d.ID ends the numbering order, so lines equal in everything before it still get a fixed
    // place and RN can serve as the row key. The inner joins leave out items that have no price
    // line.
    return {QStringLiteral(
                "SELECT ROW_NUMBER() OVER (ORDER BY i.NAME, i.CODE, i.SPECIFICATION, i.UNIT_OF_ISSUE, i.DESCRIPTION, "
                "m.CONSUMER_CODE, m.CONSUMER_NAME, m.ACTIVE_DATE, d.ID) AS RN, "
                "i.NAME, i.CODE, i.SPECIFICATION, i.UNIT_OF_ISSUE, i.DESCRIPTION, m.CONSUMER_CODE, m.CONSUMER_NAME, "
                "m.ACTIVE_DATE, d.ID AS LINE_ID, d.MAIN_ID, d.INV_ITEM_ID, d.CST_ITEM_CODE, d.CST_ITEM_NAME, "
                "d.LOT_NUM1, d.PRICE1_NoTax, d.PRICE1, d.LOT_NUM2, d.PRICE2_NoTax, d.PRICE2, "
                "d.LOT_NUM3, d.PRICE3_NoTax, d.PRICE3 "
                "FROM inv_items i JOIN CONSUMER_PRICE_DETAIL d ON d.INV_ITEM_ID = i.ID "
                "JOIN CONSUMER_PRICE_MAIN m ON m.ID = d.MAIN_ID")
                + found.where(),
            found.values()};
}

TCstItemLookup::Statement TCstItemLookup::OrderLines(const QString& column, const QString& text, const QString& customer,
                                                     const QDate& from)
{
    const QString orderColumn = OrderColumnOf(column);
    if (orderColumn.isEmpty())
        return {};
    ui::BoundConditions found;
    // COALESCE keeps orders without a state: NULL <> 'NEW' is not true in SQL and would drop them.
    found.add(QStringLiteral("COALESCE(h.CURRENT_STATE, '') <> 'NEW'"));
    found.dateRange(QStringLiteral("h.DATE_ORDERED"), from, QDate());
    if (!customer.isEmpty())
        found.equals(QStringLiteral("h.CUSTOMER_CODE"), customer);
    found.contains({orderColumn}, text);
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY l.INV_ITEM_ID, h.DATE_ORDERED DESC, l.id DESC) AS RN, "
                           "l.*, h.CUSTOMER_CODE, h.CUSTOMER_NAME, h.DATE_ORDERED "
                           "FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID")
                + found.where(),
            found.values()};
}

} // namespace tarn::sales
