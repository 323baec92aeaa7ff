/*
 * Builds the queries behind the follow-up monitors and writes the codes and comments entered there
 * back to the order tables. A search object turns its filters into a FollowUpStatement, whose
 * values must stand in the order of the placeholders in its text. The functions that return plain
 * SQL text take one ID each and lead from an order line to its supply, and from a work order down
 * to its barcodes. FollowUpEdits ties a table to the columns that may be edited, the time column
 * stamped with each write and, for requests, the reply code that the write empties.
 */
#include "planning/monitor/FollowUpData.h"
#include "planning/monitor/FollowUpCodes.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Dialect.h"
#include "platform/db/DbError.h"
#include "platform/ui/BoundConditions.h"

namespace tarn::planning {

namespace {

QString Lit(const char* s)
{
    return QString::fromLatin1(s);
}

// The end of a day: everything before the next midnight.
QDateTime EndOfDay(const QDate& day)
{
    // Compare with "<" and not "<=": for 10 May this is 11 May 00:00, so 10 May 23:59 still counts
    // and the next midnight does not.
    return QDateTime(day.addDays(1), QTime(0, 0));
}

// The query must name its columns CODE and NAME. The entries have the "code__name" form that
// CodeOfChoice takes apart again when a search reads the chosen customer or vendor.
QStringList CodeNames(db::Connection& conn, const QString& sql)
{
    QStringList out;
    db::DataSet rows;
    rows.load(conn, sql, {});
    for (int i = 0; i < rows.rowCount(); ++i)
        out << rows.value(i, Lit("CODE")).toString().trimmed() + Lit("__") + rows.value(i, Lit("NAME")).toString().trimmed();
    return out;
}

} // namespace

FollowUpEdits::FollowUpEdits(QString table, QStringList fields, QString timeColumn, QString clearedColumn)
    : table_(std::move(table)), fields_(std::move(fields)), timeColumn_(std::move(timeColumn)),
      clearedColumn_(std::move(clearedColumn))
{
}

// A new request, or a change to its comment, empties planning's reply code, so the line counts as
// unanswered again. The old PlanMoniComment and PlanReplyTime stay.
FollowUpEdits FollowUpEdits::SalesRequest()
{
    return {Lit("OM_So_Lines"), {Lit("SOMoniType"), Lit("SOMoniComment")}, Lit("SoAskTime"), Lit("PlanMoniType")};
}

// Writes the same table as SalesRequest, but names no column to clear: a reply leaves the request
// it answers in place.
FollowUpEdits FollowUpEdits::PlanReply()
{
    return {Lit("OM_So_Lines"), {Lit("PlanMoniType"), Lit("PlanMoniComment")}, Lit("PlanReplyTime")};
}

FollowUpEdits FollowUpEdits::ReturnHandling()
{
    return {Lit("OM_So_QUIT_Lines"), {Lit("OmMoniType"), Lit("OmMoniComment")}, Lit("OmMoniTime")};
}

// Takes more columns than the subcontract reply; SupplyLineSearch selects these for purchase lines
// only. A change to any one of them stamps PoReplyTime.
FollowUpEdits FollowUpEdits::PurchaseReply()
{
    return {Lit("PO_LINE_ALL"),
            {Lit("PoMoniType"), Lit("PoMoniComment"), Lit("VenFnshPrcnt"), Lit("Ven_STATE"), Lit("VenCOMMENT"),
             Lit("CSTCOMMENT"), Lit("SEND_STATE")},
            Lit("PoReplyTime")};
}

FollowUpEdits FollowUpEdits::SubcontractReply()
{
    return {Lit("SC_LINE_ALL"), {Lit("PoMoniType"), Lit("PoMoniComment")}, Lit("PoReplyTime")};
}

FollowUpEdits FollowUpEdits::WorkOrderReply()
{
    return {Lit("WIP_Main"), {Lit("MesMoniType"), Lit("MesMoniComment")}, Lit("MesReplyTime")};
}

// The request goes into the same two columns for each kind of supply; the table and the reply code
// to be emptied differ. Work orders keep their reply in MesMoniType, the other two in PoMoniType.
FollowUpEdits FollowUpEdits::PlanRequest(Supply supply)
{
    const QStringList fields{Lit("PlanMoniType"), Lit("PlanMoniComment")};
    switch (supply) {
    case Supply::Purchase:
        return {Lit("PO_LINE_ALL"), fields, Lit("PlanAskTime"), Lit("PoMoniType")};
    case Supply::Subcontract:
        return {Lit("SC_LINE_ALL"), fields, Lit("PlanAskTime"), Lit("PoMoniType")};
    case Supply::WorkOrder:
        // Leaves the switch for the return below it, which also gives the function a result after
        // the switch.
        break;
    }
    return {Lit("WIP_Main"), fields, Lit("PlanAskTime"), Lit("MesMoniType")};
}

// The gate for field names before they become part of an UPDATE. Case is ignored, so a column name
// spelled differently by a data set still matches.
bool FollowUpEdits::writes(const QString& field) const
{
    return fields_.contains(field, Qt::CaseInsensitive);
}

// Gives the tail of a SET list without a leading comma, for instance "SoAskTime = <now>,
// PlanMoniType = ''". The time is an SQL expression of the dialect and not a bound value, so
// callers bind nothing for this part. In the edits defined above, the cleared column is never one
// of the editable ones, so no UPDATE sets a column twice.
QString FollowUpEdits::stamp(db::Connection& conn) const
{
    QString set = QStringLiteral("%1 = %2").arg(db::CheckIdentifier(timeColumn_), conn.dialect().now());
    if (!clearedColumn_.isEmpty())
        set += QStringLiteral(", %1 = ''").arg(db::CheckIdentifier(clearedColumn_));
    return set;
}

// Writes one cell and the stamp in a single UPDATE, so the value and its time cannot part. Both
// checks throw before anything is written.
void FollowUpEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value)
{
    if (!writes(field))
        throw db::DbError(QStringLiteral("%1.%2 is not a follow-up column").arg(table_, field));
    // Checked here so that the error can name the table and the column concerned.
    if (const auto tooLong = conn.columnFacts().firstTooLong(table_, {{field, value}}))
        throw db::ValueTooLong(table_, *tooLong);
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 WHERE ID = ?")
                  .arg(db::CheckIdentifier(table_), db::CheckIdentifier(field), stamp(conn)),
              {value, key});
}

// Gives every row of the selection the same value with one statement and returns the count
// reported by exec. The selection comes as SQL text for the IN clause together with its own bound
// values, so the keys are not fetched here first.
int FollowUpEdits::writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value)
{
    if (!writes(field))
        throw db::DbError(QStringLiteral("%1.%2 is not a follow-up column").arg(table_, field));
    if (const auto tooLong = conn.columnFacts().firstTooLong(table_, {{field, value}}))
        throw db::ValueTooLong(table_, *tooLong);
    // The new value is bound first because its placeholder stands in the SET part, ahead of those
    // in the IN clause.
    return conn.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 WHERE ID IN (%4)")
                         .arg(db::CheckIdentifier(table_), db::CheckIdentifier(field), stamp(conn), rows.listedKeys()),
                     QVariantList{value} + rows.values);
}

// Writes a code and its comment together to the rows with the given keys and returns the sum of
// the counts of all slices. Each row gets one stamp for the pair, where two calls of writeValue
// would stamp it twice.
int FollowUpEdits::writeToRows(db::Connection& conn, const QVariantList& keys, const QString& codeField, const QVariant& code,
                               const QString& commentField, const QVariant& comment)
{
    if (!writes(codeField) || !writes(commentField))
        throw db::DbError(QStringLiteral("%1: not follow-up columns").arg(table_));
    // An empty selection is no error; it ends here, ahead of the length check.
    if (keys.isEmpty())
        return 0;
    if (const auto tooLong = conn.columnFacts().firstTooLong(table_, {{codeField, code}, {commentField, comment}}))
        throw db::ValueTooLong(table_, *tooLong);
    int changed = 0;
    // Bounded IN lists: a long list is written in slices inside the caller's transaction.
    constexpr int Slice = 500;
    // With 1200 keys the slices hold 500, 500 and 200. Each slice is a statement of its own, so if
    // a later one throws, only a rollback by the caller takes back the earlier ones.
    for (int at = 0; at < keys.size(); at += Slice) {
        const QVariantList slice = keys.mid(at, Slice);
        QStringList marks;
        // One mark per key of this slice; the last slice may be shorter, so the text is built anew
        // each time.
        for (int i = 0; i < slice.size(); ++i)
            marks << Lit("?");
        changed += conn.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 WHERE ID IN (%5)")
                                 .arg(db::CheckIdentifier(table_), db::CheckIdentifier(codeField),
                                      db::CheckIdentifier(commentField), stamp(conn), marks.join(Lit(", "))),
                             QVariantList{code, comment} + slice);
    }
    return changed;
}

// Checks in a fixed order and reports only the first thing that is missing. An empty result means
// the batch may go ahead; a code or text made of blanks counts as missing.
QString BatchRequestRefusal(bool listChosen, const QString& code, const QString& text)
{
    if (!listChosen)
        return Lit("MSG01");
    if (code.trimmed().isEmpty())
        return Lit("MSG02");
    if (text.trimmed().isEmpty())
        return Lit("MSG03");
    return {};
}

// Adds the column list and the cutoff to the conditions shared through lines(). NoSendQty is what
// is still to be shipped and MoneyLine its worth: 100 ordered, 10 cancelled and 40 shipped at a
// price of 2 give 50 and 100. Missing quantities and prices count as 0, as a NULL would otherwise
// make the whole result NULL.
FollowUpStatement SalesLineSearch::statement(const db::Dialect& dialect) const
{
    FollowUpStatement s = lines(Lit("SELECT a.ORDER_TYPE, a.CUSTOMER_CODE, a.CUSTOMER_NAME, a.ORDER_CODE, a.PURCHASE_ORDER_CODE, "
                   "b.ID, b.HEADER_ID, b.INV_ITEM_ID, b.INV_ITEM_CODE, b.INV_ITEM_NAME, b.SPECIFICATION, b.MAP_NO, "
                   "b.UNIT_CODE, b.UNIT_PRICE, b.ORDER_QUANTITY, b.CANCELLED_QUANTITY, b.SHIPPED_QUANTITY, "
                   "b.REQUESTED_DATE_CUR, b.PROMISE_DATE, b.PLAN_DATE, b.SOMoniType, b.SOMoniComment, b.SoAskTime, "
                   "b.PlanMoniType, b.PlanMoniComment, b.PlanReplyTime, "
                   "(COALESCE(b.ORDER_QUANTITY, 0) - COALESCE(b.CANCELLED_QUANTITY, 0) - COALESCE(b.SHIPPED_QUANTITY, 0)) AS NoSendQty, "
                   "(COALESCE(b.ORDER_QUANTITY, 0) - COALESCE(b.CANCELLED_QUANTITY, 0) - COALESCE(b.SHIPPED_QUANTITY, 0)) "
                   "* COALESCE(b.UNIT_PRICE, 0) AS MoneyLine "
                   "FROM OM_So_Headers a JOIN OM_So_Lines b ON a.ID = b.HEADER_ID "),
                                db::StoredDayMeets(dialect, Lit("b.REQUESTED_DATE_CUR"), Lit("< ?")));
    // The day condition stands before the other filters in the text, so its value has to come
    // first. With a cutoff of 10 May, orders only and customer C01, the values begin 11 May 00:00,
    // "1", "C01".
    s.values.prepend(EndOfDay(cutoff));
    return s;
}

// Runs the same filters as statement(), with another condition in place of the cutoff, to report
// lines by their stored day text. Nothing is prepended to the values here, so that condition must
// not contain a placeholder. The first column, order code and item code, labels the line.
QStringList SalesLineSearch::unreadDays(db::Connection& conn) const
{
    const FollowUpStatement s =
        lines(Lit("SELECT COALESCE(a.ORDER_CODE, '') || ' ' || COALESCE(b.INV_ITEM_CODE, ''), b.REQUESTED_DATE_CUR "
                  "FROM OM_So_Headers a JOIN OM_So_Lines b ON a.ID = b.HEADER_ID "),
              conn.dialect().keptDayText(Lit("b.REQUESTED_DATE_CUR")));
    return db::UnreadDays(conn, s.select + Lit(" ORDER BY b.ID"), s.values);
}

// The common part of both queries: open lines of orders in state 4 or 5, narrowed by the filters.
// The caller supplies the day condition and any value it needs; the values returned here belong to
// the placeholders after it.
FollowUpStatement SalesLineSearch::lines(const QString& selectFrom, const QString& dayCondition) const
{
    FollowUpStatement s;
    // arg() applies to the literal alone, not to selectFrom, so a percent sign in the column list
    // would be left as it is. A line is open while ordered less cancelled exceeds shipped: 100
    // less 10 with 90 shipped is closed.
    s.select = selectFrom
               + Lit("WHERE a.CURRENT_STATE IN ('4', '5') AND %1 "
                     "AND COALESCE(b.ORDER_QUANTITY, 0) - COALESCE(b.CANCELLED_QUANTITY, 0) > COALESCE(b.SHIPPED_QUANTITY, 0)")
                     .arg(dayCondition);
    if (onlyOrders) {
        s.select += Lit(" AND a.ORDER_TYPE = ?");
        s.values << Lit("1");
    }
    // A chosen customer takes precedence, and the class is then ignored. All three branches
    // require a CONSUMER_Detail row, so lines of customers without one are not listed. EXISTS is
    // used and not a join, so several detail rows for one code do not repeat a line.
    const QString code = CodeOfChoice(customer);
    if (!code.isEmpty()) {
        s.select += Lit(" AND a.CUSTOMER_CODE = ? AND EXISTS (SELECT 1 FROM CONSUMER_Detail c WHERE c.CODE = a.CUSTOMER_CODE)");
        s.values << code;
    } else if (!customerClass.trimmed().isEmpty()) {
        s.select += Lit(" AND EXISTS (SELECT 1 FROM CONSUMER_Detail c WHERE c.CODE = a.CUSTOMER_CODE AND c.ImportantLevel = ?)");
        s.values << customerClass.trimmed();
    } else {
        s.select += Lit(" AND EXISTS (SELECT 1 FROM CONSUMER_Detail c WHERE c.CODE = a.CUSTOMER_CODE)");
    }
    // The text and the values of the condition are added together, last in both, which keeps
    // placeholders and values paired.
    ui::BoundConditions po;
    po.contains({Lit("a.PURCHASE_ORDER_CODE")}, customerPo);
    s.select += po.andSql();
    s.values += po.values();
    return s;
}

// Lists return lines by the day their header was created, both days included: 1 May to 3 May runs
// from 1 May 00:00 up to, but not including, 4 May 00:00. Lines already handled are listed as
// well; ReturnLineColour tells them apart.
FollowUpStatement ReturnLineSearch::statement() const
{
    FollowUpStatement s;
    s.select = Lit("SELECT a.CURRENT_STATE, a.CUSTOMER_CODE, a.CUSTOMER_NAME, a.SOURCE_ORDER_CODE, a.QUIT_CODE, "
                   "a.CREATION_DATE, b.ID, b.HEADER_ID, b.INV_ITEM_CODE, b.INV_ITEM_NAME, b.MAP_NO, b.UNIT_CODE, "
                   "b.ORDER_SHIPPED_QUANTITY, b.BACK_QUANTITY_NEED, b.COMMENT, b.OmMoniType, b.OmMoniComment, b.OmMoniTime "
                   "FROM OM_So_QUIT_Headers a JOIN OM_So_QUIT_Lines b ON a.ID = b.HEADER_ID "
                   "WHERE a.CREATION_DATE >= ? AND a.CREATION_DATE < ?");
    s.values << QDateTime(from, QTime(0, 0)) << EndOfDay(to);
    const QString code = CodeOfChoice(customer);
    if (!code.isEmpty()) {
        s.select += Lit(" AND a.CUSTOMER_CODE = ?");
        s.values << code;
    }
    return s;
}

// Finds purchase or subcontract lines due by the end of the cutoff day and not yet fully received.
// Both kinds share the conditions, so the two column lists must keep the aliases a for the header
// and b for the line.
FollowUpStatement SupplyLineSearch::statement() const
{
    FollowUpStatement s;
    if (subcontract)
        s.select = Lit("SELECT a.VENDOR_ID, a.VENDOR_CODE, a.VENDOR_NAME, a.STATUS_CODE, b.ID, b.HEADER_ID, b.ITEM_ID, "
                       "b.ITEM_CODE, b.ITEM_NAME, b.SPECIFICATION, b.UNIT_CODE, b.QUANTITY_COMMITTED, b.QTY_RECEIVED, "
                       "b.POR_RECEIVE_DATE, b.CLOSED_FLAG, b.PoMoniType, b.PoMoniComment, b.PoReplyTime, "
                       "b.PlanMoniType, b.PlanMoniComment, b.PlanAskTime "
                       "FROM SC_HEADERS_ALL a JOIN SC_LINE_ALL b ON b.HEADER_ID = a.ID");
    else
        s.select = Lit("SELECT a.VENDOR_ID, a.VENDOR_CODE, a.VENDOR_NAME, a.STATUS_CODE, a.PO_CODE, b.ID, b.HEADER_ID, "
                       "b.ITEM_ID, b.ITEM_CODE, b.ITEM_NAME, b.SPECIFICATION, b.UNIT_CODE, b.QUANTITY_COMMITTED, "
                       "b.QTY_RECEIVED, b.POR_RECEIVE_DATE, b.CLOSED_FLAG, b.PoMoniType, b.PoMoniComment, b.PoReplyTime, "
                       "b.PlanMoniType, b.PlanMoniComment, b.PlanAskTime, b.VenFnshPrcnt, b.Ven_STATE, b.VenCOMMENT, "
                       "b.CSTCOMMENT, b.SEND_STATE "
                       "FROM PO_HEADERS_ALL a JOIN PO_LINE_ALL b ON b.HEADER_ID = a.ID");
    // A line with nothing received may hold NULL, for which "<" is never true, hence the separate
    // test. Lines without a receive date drop out through the date comparison.
    s.select += Lit(" WHERE a.STATUS_CODE IN ('4', '5', '6', '7') AND b.POR_RECEIVE_DATE < ? "
                    "AND (b.QTY_RECEIVED < b.QUANTITY_COMMITTED OR b.QTY_RECEIVED IS NULL)");
    s.values << EndOfDay(cutoff);
    ui::BoundConditions more;
    // Subcontract vendors are matched by part of the code, purchase vendors by the whole code and
    // only when one is given. The item code narrows purchase lines only.
    const QString code = CodeOfChoice(vendor);
    if (subcontract)
        more.contains({Lit("a.VENDOR_CODE")}, code);
    else if (!code.isEmpty())
        more.equals(Lit("a.VENDOR_CODE"), code);
    if (!subcontract)
        more.contains({Lit("b.ITEM_CODE")}, itemCode);
    s.select += more.andSql();
    s.values += more.values();
    return s;
}

// State 8 is the finished state of WorkOrderStateCodes. NOT IN is not true for NULL either, so a
// work order without a state is left out, as is one without a Periods_Time.
FollowUpStatement WorkOrderSearch::statement() const
{
    FollowUpStatement s;
    s.select = Lit("SELECT ID, WIP_CODE, INV_ITEN_CODE, INV_ITEM_NAME, SPECIFICATION, CUR_State, PLAN_POR, FINISH_NUM, "
                   "QTY_RECEIVED, Periods_Time, POR_RECEIVE_DATE, DATE_PLAN_START, DATE_PLAN_END, PlanMoniType, "
                   "PlanMoniComment, PlanAskTime, MesMoniType, MesMoniComment, MesReplyTime "
                   "FROM WIP_Main WHERE CUR_State NOT IN ('00', '01', '8') AND Periods_Time < ?");
    s.values << EndOfDay(cutoff);
    ui::BoundConditions item;
    item.contains({Lit("INV_ITEN_CODE")}, itemCode);
    s.select += item.andSql();
    s.values += item.values();
    return s;
}

// Bind the ID of the order line. Unlike SupplyLineSearch this sets no cutoff and no header state,
// so lines that are not due yet show too; fully received ones do not.
QString PurchaseLinesOfOrderLine()
{
    return Lit("SELECT a.VENDOR_ID, a.VENDOR_CODE, a.VENDOR_NAME, a.STATUS_CODE, a.PO_CODE, b.ID, b.ITEM_CODE, b.ITEM_NAME, "
               "b.QUANTITY_COMMITTED, b.QTY_RECEIVED, b.POR_RECEIVE_DATE, b.PlanMoniType, b.PlanMoniComment, b.PlanAskTime, "
               "b.PoMoniType, b.PoMoniComment, b.PoReplyTime "
               "FROM PO_HEADERS_ALL a JOIN PO_LINE_ALL b ON b.HEADER_ID = a.ID WHERE b.SOURCE_LINE_id = ? "
               "AND (b.QTY_RECEIVED < b.QUANTITY_COMMITTED OR b.QTY_RECEIVED IS NULL)");
}

QString SubcontractLinesOfOrderLine()
{
    return Lit("SELECT a.VENDOR_ID, a.VENDOR_CODE, a.VENDOR_NAME, a.STATUS_CODE, b.ID, b.ITEM_CODE, b.ITEM_NAME, "
               "b.QUANTITY_COMMITTED, b.QTY_RECEIVED, b.POR_RECEIVE_DATE, b.PlanMoniType, b.PlanMoniComment, b.PlanAskTime, "
               "b.PoMoniType, b.PoMoniComment, b.PoReplyTime "
               "FROM SC_HEADERS_ALL a JOIN SC_LINE_ALL b ON b.HEADER_ID = a.ID WHERE b.SOURCE_LINE_id = ? "
               "AND (b.QTY_RECEIVED < b.QUANTITY_COMMITTED OR b.QTY_RECEIVED IS NULL)");
}

// Has no state condition, so finished work orders of the line are listed as well.
QString WorkOrdersOfOrderLine()
{
    return Lit("SELECT ID, WIP_CODE, INV_ITEN_CODE, INV_ITEM_NAME, CUR_State, PLAN_POR, FINISH_NUM, Periods_Time, "
               "POR_RECEIVE_DATE, PlanMoniType, PlanMoniComment, PlanAskTime, MesMoniType, MesMoniComment, MesReplyTime "
               "FROM WIP_Main WHERE SOURCE_LINE_id = ?");
}

// First step down from a work order; the ID of a row here is what TicketsOfOperation takes.
// MAIN_ID is the work order in this table.
QString OperationsOfWorkOrder()
{
    return Lit("SELECT ID, MAIN_ID, SN_NUM_TechInPdt, TechCODE, TechNAME, DATE_PLAN_END, QTY_HAVE_SCHDULED, "
               "QTY_SEND_CHECK, QTY_CHECK_PASSED FROM WIP_LINES WHERE MAIN_ID = ?");
}

// MAIN_ID points here to WIP_TECH_OPOR_MAIN, not to the work order. The left join keeps tickets
// without such a row, with the equipment columns NULL.
QString TicketsOfOperation()
{
    return Lit("SELECT t.ID, t.MAIN_ID, t.WIP_LINE_ID, t.QTY_PLAN, t.QTY_ACTUAL_Schedule, t.ActFinishQty, "
               "t.DATE_PLAN_START, t.DATE_PLAN_END, m.EquipCode, m.EquipName "
               "FROM WIP_TECH_OPOR t LEFT JOIN WIP_TECH_OPOR_MAIN m ON m.ID = t.MAIN_ID WHERE t.WIP_LINE_ID = ?");
}

// Takes the ID of a ticket, t.ID above and not its MAIN_ID; the ID of a record leads on to
// BarcodesOfRecord.
QString RecordsOfTicket()
{
    return Lit("SELECT ID, TECH_OPOR_ID, OperatorManCode, OperatorManName, ActFinishQty, ActUsedHour, QtyChkErrSelf, "
               "BarCodeNum, DutyManName, ActStart_time, ActEnd_time, NeedStopHours, ClassNum "
               "FROM WIP_TECH_OPOR_Detail WHERE TECH_OPOR_ID = ?");
}

QString BarcodesOfRecord()
{
    return Lit("SELECT ID, barCODE, CREATED_DATE FROM WIPLINES_FINISHED WHERE WipLine_OPOR_Detail_id = ?");
}

// Offers customers with at least one open line, by the same quantity and state test as
// SalesLineSearch. It looks at neither the cutoff nor CONSUMER_Detail, so a customer offered here
// may still give an empty search.
QStringList SalesCustomers(db::Connection& conn)
{
    // Headers carry their own copy of the customer name; MAX picks one, so a code with two
    // spellings appears once.
    return CodeNames(conn, Lit("SELECT a.CUSTOMER_CODE AS CODE, MAX(a.CUSTOMER_NAME) AS NAME FROM OM_So_Headers a "
                               "JOIN OM_So_Lines b ON b.HEADER_ID = a.ID WHERE a.CURRENT_STATE IN ('4', '5') "
                               "AND COALESCE(b.ORDER_QUANTITY, 0) - COALESCE(b.CANCELLED_QUANTITY, 0) > COALESCE(b.SHIPPED_QUANTITY, 0) "
                               "AND a.CUSTOMER_CODE IS NOT NULL GROUP BY a.CUSTOMER_CODE ORDER BY a.CUSTOMER_CODE"));
}

// EXISTS leaves out customers whose returns have headers but no lines, as the joined search would
// find nothing for them.
QStringList ReturnCustomers(db::Connection& conn)
{
    return CodeNames(conn, Lit("SELECT a.CUSTOMER_CODE AS CODE, MAX(a.CUSTOMER_NAME) AS NAME FROM OM_So_QUIT_Headers a "
                               "WHERE a.CUSTOMER_CODE IS NOT NULL AND EXISTS (SELECT 1 FROM OM_So_QUIT_Lines b WHERE b.HEADER_ID = a.ID) "
                               "GROUP BY a.CUSTOMER_CODE ORDER BY a.CUSTOMER_CODE"));
}

QStringList PurchaseVendors(db::Connection& conn)
{
    return CodeNames(conn, Lit("SELECT VENDOR_CODE AS CODE, MAX(VENDOR_NAME) AS NAME FROM PO_HEADERS_ALL "
                               "WHERE STATUS_CODE IN ('5', '6', '7') AND VENDOR_CODE IS NOT NULL "
                               "GROUP BY VENDOR_CODE ORDER BY VENDOR_CODE"));
}

// Uses the same four header states as the subcontract search. The lines are not looked at, so a
// vendor may be offered whose lines are all received.
QStringList SubcontractVendors(db::Connection& conn)
{
    return CodeNames(conn, Lit("SELECT VENDOR_CODE AS CODE, MAX(VENDOR_NAME) AS NAME FROM SC_HEADERS_ALL "
                               "WHERE STATUS_CODE IN ('4', '5', '6', '7') AND VENDOR_CODE IS NOT NULL "
                               "GROUP BY VENDOR_CODE ORDER BY VENDOR_CODE"));
}

} // namespace tarn::planning
