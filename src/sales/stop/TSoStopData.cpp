/*
 * Builds the statements and makes the database changes behind the order stop window. The static
 * methods only produce SQL text, bound values or colours, while the others work on the connection
 * of the TdmUpdata they were given. Closing and sending back test the order's state inside the
 * UPDATE itself and tell by the count of changed rows whether the order was still eligible.
 * Methods that copy lines count them first, reserve a key block of that size, and then write in
 * one transaction, so the count and the copy must select the same lines.
 */
#include "sales/stop/TSoStopData.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

namespace {

// The states an order is stopped, closed or sent back from.
const QString SoStopStates = QStringLiteral("CURRENT_STATE IN ('4', '5')");

// The titles a click makes the column searched, with the key of the label naming it.
struct SoStopSearchColumn {
    const char* field;
    const char* label;
};
// The names in this table go into the SQL text as they stand, so each must be a real column of
// OM_So_Headers.
constexpr SoStopSearchColumn SoStopSearchColumns[] = {
    {"ORDER_CODE", "MSG01"},     {"DATE_ORDERED", "MSG02"},   {"CUSTOMER_CODE", "MSG03"}, {"CUSTOMER_NAME", "MSG04"},
    {"PURCHASE_ORDER_CODE", "MSG05"}, {"SalesAgentName", "MSG06"}, {"ORDER_TYPE", "MSG16"},
};

// Shared by the line list, the count and the copy for editing, so that all three mean the same
// lines. With `openOnly` a line of 100 with 100 shipped stays and one with 101 shipped drops out.
QString SoStopLinesWhere(bool openOnly)
{
    return QStringLiteral(" WHERE HEADER_ID = ?") +
           (openOnly ? QStringLiteral(" AND ORDER_QUANTITY >= SHIPPED_QUANTITY") : QString());
}

} // namespace

TSoStopData::TSoStopData(TdmUpdata& dm) : dm_(dm) {}

// Gives back the table's own spelling and not the caller's text, so an unknown title can never
// reach the SQL.
QPair<QString, QString> TSoStopData::SearchColumnOf(const QString& title)
{
    for (const SoStopSearchColumn& c : SoStopSearchColumns)
        if (title.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(c.field), QString::fromLatin1(c.label)};
    return {QStringLiteral("ORDER_CODE"), QStringLiteral("MSG01")};
}

// `select` and `values` are written only on success. The values stand in the order in which the
// conditions were added, which has to match the '?' in the text.
bool TSoStopData::OrdersStatement(const SoStopSearch& search, QString* select, QVariantList* values)
{
    ui::BoundConditions where;
    where.add(SoStopStates);
    const QString text = search.text.trimmed();
    const QString column = SearchColumnOf(search.column).first;
    // An empty search text adds no condition: the state and the salesperson alone then limit the
    // orders.
    if (!text.isEmpty()) {
        if (column == QLatin1String("ORDER_TYPE")) {
            bool whole = false;
            const int type = text.toInt(&whole);
            if (!whole)
                return false;
            where.equals(column, type);
        } else if (column == QLatin1String("DATE_ORDERED")) {
            // A date-time is searched in its text "yyyy-MM-dd HH:mm:ss", the same on both databases.
            where.add(QStringLiteral("CAST(DATE_ORDERED AS VARCHAR(30)) LIKE ? ESCAPE '!'"), {ui::LikeContains(text)});
        } else {
            where.contains({column}, text);
        }
    }
    // The salesperson is matched as a whole name, unlike the searched text, which may stand
    // anywhere in its column.
    if (!search.salesAgent.trimmed().isEmpty())
        where.equals(QStringLiteral("SalesAgentName"), search.salesAgent.trimmed());
    *select = QStringLiteral("SELECT * FROM OM_So_Headers") + where.where();
    *values = where.values();
    return true;
}

QString TSoStopData::LinesSelect(bool openOnly)
{
    return QStringLiteral("SELECT * FROM OM_So_Lines") + SoStopLinesWhere(openOnly);
}

QString TSoStopData::WorkOrdersSelect()
{
    return QStringLiteral("SELECT * FROM WIP_Main WHERE SOURCE_LINE_id = ? ORDER BY SOURCE_LINE_id, DATE_PLAN_START, id");
}

QString TSoStopData::ItemChangesSelect()
{
    return QStringLiteral("SELECT * FROM OM_So_Lines_Item_Changes WHERE SOLINEID = ? ORDER BY ID");
}

// The forecast test comes first, so an overdue forecast is blue and not red. With today 10 March,
// a forecast requested on 12 March is blue and one for 13 March 00:00 has no colour; a standard
// order line is red for 9 March and uncoloured for 10 March.
QColor TSoStopData::LineColour(int orderType, const QDateTime& requested, const QDate& today)
{
    if (!requested.isValid() || !today.isValid())
        return {};
    if (orderType == 10 && requested < today.addDays(3).startOfDay())
        return QColor(Qt::blue);
    if (requested < today.startOfDay())
        return QColor(Qt::red);
    return {};
}

QColor TSoStopData::WorkOrderColour(const QDateTime& lineRequested, const QDateTime& lineChangedEnd,
                                    const QDateTime& planEnd, double ordered, double received, const QDate& today)
{
    // Each comparison first checks its dates, so a missing date never colours a row by itself.
    const bool late = planEnd.isValid() && lineRequested.isValid() && lineRequested < planEnd;
    const bool lateForChange = lineChangedEnd.isValid() && lineRequested.isValid() && lineRequested < lineChangedEnd;
    // Measured from the start of today: a plan ending on 10 March at 08:00 is not overdue on 10
    // March but is on 11 March, if something is still to be received.
    const bool overdue = planEnd.isValid() && today.startOfDay() > planEnd && ordered > received;
    return late || lateForChange || overdue ? QColor(Qt::red) : QColor();
}

bool TSoStopData::CloseOrder(const QVariant& orderId)
{
    db::Connection& c = dm_.Data_01();
    const QString code =
        c.scalar(QStringLiteral("SELECT ORDER_CODE FROM OM_So_Headers WHERE ID = ?"), {orderId}).toString();
    // The state stands in the WHERE, so the test and the change are one statement, and an order
    // that another user has moved on meanwhile is left alone.
    const int changed = c.exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = '9', opState = 'N' WHERE ID = ? AND ") +
                                   SoStopStates,
                               {orderId});
    if (changed == 0)
        return false;
    // Logged only after a row was changed, so a refused closing leaves no log entry.
    dm_.LogOperation(20060, dm_.GetMsg(QStringLiteral("SoOrderList_schedule"), QStringLiteral("MSG15")) + code);
    return true;
}

bool TSoStopData::ReturnForEdit(const QVariant& orderId, bool openOnly)
{
    db::Connection& c = dm_.Data_01();
    const QVariantList key{orderId};
    // Counted with the same `openOnly` as the INSERT below, because the key block is sized by this
    // number.
    const int lineCount = LineCount(orderId, openOnly);
    // The copies' keys as one block, numbered in the lines' order by the INSERT below.
    const int first = lineCount > 0 ? ReserveKeyBlock(c, QStringLiteral("OM_So_Lines_BACK"), QStringLiteral("id"), lineCount) : 0;
    if (lineCount > 0 && first <= 0)
        throw db::DbError(QStringLiteral("no key could be reserved for OM_So_Lines_BACK"));

    // Declared outside the block because the work counter needs it after the commit.
    QString dept;
    {
        db::Transaction tx(c);
        // The customer's input department; none when the customer has no row.
        dept = c.scalar(QStringLiteral("SELECT a.OrderInputDept FROM CONSUMER_Detail a JOIN OM_So_Headers b "
                                       "ON a.CODE = b.CUSTOMER_CODE WHERE b.ID = ?"),
                        key)
                   .toString();
        // Runs before the copy, so an order that has left its states gets no rows in
        // OM_So_Lines_BACK.
        const int changed = c.exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = 'REEDIT', opState = 'N', "
                                                  "EditDept = ?, hadEdited = 'Y', hadPrinted = '' WHERE ID = ? AND ") +
                                       SoStopStates,
                                   {dept, orderId});
        if (changed == 0)
            return false;   // the transaction ends unwritten
        // Keys are the block's first key - 1 + the row number: with first = 501 and three lines
        // they are 501, 502 and 503.
        if (lineCount > 0)
            c.exec(QStringLiteral("INSERT INTO OM_So_Lines_BACK (id, HEADER_ID, line_ID, INV_ITEM_ID, INV_ITEM_CODE, "
                                  "INV_ITEM_NAME, UNIT_CODE, ORDER_QUANTITY, UNIT_PRICE, UNIT_PRICE_NoTax, REQUESTED_DATE_CUR, "
                                  "BACK_DATE) "
                                  "SELECT CAST(? AS INTEGER) - 1 + ROW_NUMBER() OVER (ORDER BY id), HEADER_ID, id, INV_ITEM_ID, "
                                  "INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, ORDER_QUANTITY, UNIT_PRICE, UNIT_PRICE_NoTax, "
                                  "REQUESTED_DATE_CUR, ") + c.dialect().now() + QStringLiteral(" FROM OM_So_Lines") +
                       SoStopLinesWhere(openOnly),
                   {first, orderId});
        tx.commit();
    }
    const QString counter = QString::fromLatin1(SoStopReturnCounter);
    // The counters are raised only after the commit, so a failed return never shows up as work. A
    // department of blanks counts as none.
    if (dept.trimmed().isEmpty())
        dm_.IncMenuWorkNum(counter);
    else
        dm_.IncDeptWorkNum(counter, dept.trimmed());
    return true;
}

QVariant TSoStopData::SaveAsTemplate(const QVariant& orderId, bool openOnly, const QString& code)
{
    db::Connection& c = dm_.Data_01();
    const int lineCount = LineCount(orderId, openOnly);
    const QString orderCode =
        c.scalar(QStringLiteral("SELECT ORDER_CODE FROM OM_So_Headers WHERE ID = ?"), {orderId}).toString();
    // Both the template's key and the block for its lines are obtained and checked before the
    // transaction begins, so a failed reservation writes no template row.
    const int made = dm_.GetNextID(c, QStringLiteral("OM_SO_STD_Main"), QStringLiteral("ID"));
    const int first = lineCount > 0 ? ReserveKeyBlock(c, QStringLiteral("OM_SO_STD_Detail"), QStringLiteral("ID"), lineCount) : 0;
    if (made <= 0 || (lineCount > 0 && first <= 0))
        throw db::DbError(QStringLiteral("no key could be reserved for the order template"));

    db::Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO OM_SO_STD_Main (ID, stdCode, std_NAME, CREATED_BY, CREATION_DATE) VALUES (?, ?, ?, ?, ") +
               c.dialect().now() + QStringLiteral(")"),
           {made, code, QString(QStringLiteral("来源于： ") + orderCode), dm_.GlobalParams().GetUserID()});
    // The open-lines condition is repeated with the alias `l` because two tables are joined; it
    // must stay equal to SoStopLinesWhere(), which sized the block. The LEFT JOIN keeps lines
    // whose item is gone, and the CASE turns a NULL or blank drawing number or specification into
    // ''. With first = 801 and two lines the keys are 801 and 802, the serial numbers 10 and 20.
    if (lineCount > 0)
        c.exec(QStringLiteral("INSERT INTO OM_SO_STD_Detail (ID, MainID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                              "MAP_NO, SPECIFICATION, QUANTITY_NEED, Serial_Num) "
                              "SELECT CAST(? AS INTEGER) - 1 + ROW_NUMBER() OVER (ORDER BY l.id), ?, l.INV_ITEM_ID, "
                              "l.INV_ITEM_CODE, l.INV_ITEM_NAME, l.UNIT_CODE, "
                              "CASE WHEN TRIM(i.MAP_NO) <> '' THEN i.MAP_NO ELSE '' END, "
                              "CASE WHEN TRIM(i.SPECIFICATION) <> '' THEN i.SPECIFICATION ELSE '' END, "
                              "l.ORDER_QUANTITY, 10 * ROW_NUMBER() OVER (ORDER BY l.id) "
                              "FROM OM_So_Lines l LEFT JOIN inv_items i ON i.ID = l.INV_ITEM_ID WHERE l.HEADER_ID = ?") +
                   (openOnly ? QStringLiteral(" AND l.ORDER_QUANTITY >= l.SHIPPED_QUANTITY") : QString()),
               {first, made, orderId});
    tx.commit();
    return made;
}

// The inner join means that an order without lines gives no rows, while a missing customer only
// leaves TELEPHONE and FAX empty. All lines are included, shipped or not; 5 pieces at 12 give a
// LINE_MONEY of 60.
db::DataSet TSoStopData::PrintRows(const QVariant& orderId)
{
    db::DataSet rows;
    rows.load(dm_.Data_01(),
              QStringLiteral(
                  "SELECT b.ID AS HEADER_ID, b.ORDER_CODE, b.ORDER_TYPE, b.DATE_ORDERED, b.CUSTOMER_CODE, b.CUSTOMER_NAME, "
                  "b.PURCHASE_ORDER_CODE, b.SalesAgentName, b.COMMENT, b.SITE_SHIP_TO, b.ReceiveOrderName, "
                  "b.ReceiveManTelPhone, b.CURRENCY_CODE, a.TELEPHONE, a.FAX, c.id AS LINE_ID, c.LINE_NUMBER, "
                  "c.INV_ITEM_CODE, c.INV_ITEM_NAME, c.SPECIFICATION, c.UNIT_CODE, c.cstItemCode, c.cstItemName, "
                  "c.ORDER_QUANTITY, c.UNIT_PRICE, c.UNIT_PRICE_NoTax, c.ORDER_QUANTITY * c.UNIT_PRICE AS LINE_MONEY, "
                  "c.REQUESTED_DATE_CUR, c.PROMISE_DATE, c.DESCRIPTION "
                  "FROM OM_So_Headers b JOIN OM_So_Lines c ON c.HEADER_ID = b.ID "
                  "LEFT JOIN CONSUMER_Detail a ON a.id = b.CUSTOMER_ID WHERE b.ID = ? ORDER BY c.id"),
              {orderId});
    return rows;
}

int TSoStopData::LineCount(const QVariant& orderId, bool openOnly)
{
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines") + SoStopLinesWhere(openOnly), {orderId})
        .toInt();
}

} // namespace tarn::sales
