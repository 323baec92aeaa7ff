/*
 * Builds one connected case for the follow-up screens: a sales order with three lines, and the
 * purchase, subcontract and work orders that supply them. Each supply row carries the key of its
 * sales line in its source column, and this link ties the whole together. The requests and replies
 * on the rows are written through FollowUpEdits, the module's own way of editing them. Keys are
 * taken as the highest one plus one, and first keys are kept so that later rows can point to
 * earlier ones. Everything commits at once.
 */
#include "DemoFollowUp.h"
#include "DemoDay.h"
#include "DemoText.h"
#include "planning/monitor/FollowUpData.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn {

namespace {

using planning::FollowUpEdits;

// An empty table gives 1. The number is not reserved, so a caller adding several rows counts on
// from it by itself, and a table must have its row before it is asked again. Table and key names
// go into the SQL as text and have to be fixed names.
int NextKey(db::Connection& conn, const char* table, const char* key = "ID")
{
    return conn.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(QLatin1String(key), QLatin1String(table)))
        .toInt();
}

// Takes the first ids in the order of the query, and fewer than asked for when there are not
// enough, so callers check the size before using an index.
QVariantList Ids(db::Connection& conn, const QString& sql, int count)
{
    QVariantList out;
    db::Query q = conn.query(sql);
    while (q.next() && out.size() < count)
        out << q.value(0);
    return out;
}

// Relies on the field order of FollowUpEdits: the first field takes the code, the second the
// comment. The edits come by value, so the result of a factory call can be passed directly.
void Write(db::Connection& conn, FollowUpEdits edits, const QVariant& key, const char* code, const char* comment)
{
    const QStringList& fields = edits.fields();
    edits.writeValue(conn, key, fields.at(0), U(code));
    edits.writeValue(conn, key, fields.at(1), U(comment));
}

} // namespace

void AddDemoFollowUp(db::Connection& conn)
{
    // This order code marks the step as done; it commits together with all other rows, so it
    // cannot be there without them.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE = 'SO-FUP-01'")).toInt() > 0)
        return;
    // Ordered by code, so the same data gives the same choice each time. Three sold items are
    // needed for the order's lines, two bought ones for the purchase lines, and two vendors for
    // the purchase and the subcontract order.
    const QVariantList sold = Ids(conn, QStringLiteral("SELECT ID FROM inv_items WHERE SELL_ITEM_FLAG = 'Y' ORDER BY CODE"), 3);
    const QVariantList bought = Ids(conn, QStringLiteral("SELECT ID FROM inv_items WHERE ITEM_SOURCE_TYPE = 'PO' ORDER BY CODE"), 2);
    const QVariantList vendors = Ids(conn, QStringLiteral("SELECT id FROM VENDOR_Detail ORDER BY CODE"), 2);
    // The assembled product is worked on the assembly line (else the first machine).
    const QVariantList machines =
        Ids(conn, QStringLiteral("SELECT ID FROM WIP_EQUIPMENT ORDER BY CASE WHEN CODE = 'ZP-01' THEN 0 ELSE 1 END, CODE"), 1);
    // With too little to build on, nothing is written, the mark included, so a later call can
    // still add the case. Machines are not checked here because the ticket below has a fallback.
    if (sold.size() < 3 || bought.size() < 2 || vendors.size() < 2
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Detail WHERE CODE = 'C001'")).toInt() == 0)
        return;

    const DemoDays days(conn);
    const auto At = [&days](int offset, int hour) { return days.at(offset, hour); };
    // Holds year and month of the day the order was placed, as in CPO-2403-88 for March 2024. The
    // same number goes on the sales order and on the customer's exchange rows at the end, which
    // lets the two be matched.
    const QString customerOrder = QStringLiteral("CPO-%1-88").arg(days.digits(-10, QStringLiteral("yyMM")));
    db::Transaction tx(conn);
    // The order and its three open lines.
    const int order = NextKey(conn, "OM_So_Headers");
    conn.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, opState, CUSTOMER_ID, "
                             "CUSTOMER_CODE, CUSTOMER_NAME, PURCHASE_ORDER_CODE, SalesAgentName, DATE_ORDERED, CREATION_DATE, "
                             "CREATED_BY) SELECT ?, 'SO-FUP-01', 1, '4', 'N', id, CODE, name, ?, 'zhangsan', ?, ?, 1 "
                             "FROM CONSUMER_Detail WHERE CODE = 'C001'"),
              {order, customerOrder, At(-10, 9), At(-10, 9)});
    // One line is due this afternoon, one tomorrow morning and one in six days, so the list shows
    // different degrees of urgency.
    const QDateTime due[3] = {At(0, 17), At(1, 10), At(6, 0)};
    const double qty[3] = {50, 30, 80};
    int line = NextKey(conn, "OM_So_Lines", "id");
    const int firstLine = line;
    for (int i = 0; i < 3; ++i, ++line)
        conn.exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, LINE_NUMBER, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                 "SPECIFICATION, UNIT_CODE, ORDER_QUANTITY, CANCELLED_QUANTITY, SHIPPED_QUANTITY, UNIT_PRICE, "
                                 "REQUESTED_DATE_CUR, PROMISE_DATE) SELECT ?, ?, ?, ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, "
                                 "?, 0, ?, 1200, ?, ? FROM inv_items WHERE ID = ?"),
                  {line, order, (i + 1) * 10, qty[i], i == 1 ? 10 : 0, due[i], due[i], sold.at(i)});
    // The first line has a request from sales that planning has not answered, the second has both
    // request and reply.
    Write(conn, FollowUpEdits::SalesRequest(), firstLine, "2", "客户催货，今天必须发出");
    Write(conn, FollowUpEdits::SalesRequest(), firstLine + 1, "4", "客户产线明天开工");
    Write(conn, FollowUpEdits::PlanReply(), firstLine + 1, "6", "外购件在途，明早到货");

    // The purchase lines raised for the first two lines: one late without a reply, one replied.
    const int po = NextKey(conn, "PO_HEADERS_ALL");
    conn.exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, "
                             "CREATION_DATE) SELECT ?, 'PO-FUP-01', id, CODE, name, '5', ? FROM VENDOR_Detail WHERE id = ?"),
              {po, At(-12, 9), vendors.at(0)});
    int poLine = NextKey(conn, "PO_LINE_ALL");
    const int firstPoLine = poLine;
    // The first line was due yesterday and has no received quantity at all (NULL); the second was
    // due the day before, with 40 of 100 received. An item without a list price from this vendor
    // gets price 0.
    for (int i = 0; i < 2; ++i, ++poLine)
        conn.exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, SPECIFICATION, "
                                 "UNIT_CODE, QUANTITY, QUANTITY_COMMITTED, QTY_RECEIVED, POR_RECEIVE_DATE, SOURCE_LINE_id, UNIT_PRICE) "
                                 "SELECT ?, ?, ?, ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, ?, ?, ?, ?, ?, "
                                 // the vendor's list price, so the order counts in the price history like any other
                                 "COALESCE((SELECT MAX(v.PRICE1) FROM VENDOR_items v WHERE v.INV_ITEM_ID = inv_items.ID "
                                 "AND v.VENDOR_ID = ?), 0) FROM inv_items WHERE ID = ?"),
                  {poLine, po, i + 1, 100, 100, i == 0 ? QVariant() : QVariant(40), At(-1 - i, 0), firstLine + i,
                   vendors.at(0), bought.at(i)});
    Write(conn, FollowUpEdits::PlanRequest(FollowUpEdits::Supply::Purchase), firstPoLine, "2", "今天必须到货");
    Write(conn, FollowUpEdits::PlanRequest(FollowUpEdits::Supply::Purchase), firstPoLine + 1, "4", "请确认到货时间");
    Write(conn, FollowUpEdits::PurchaseReply(), firstPoLine + 1, "8", "物流单号SF1024，明早到");
    // Write fills the first two fields alone, so this further one is set by its name.
    FollowUpEdits::PurchaseReply().writeValue(conn, firstPoLine + 1, QStringLiteral("VenFnshPrcnt"), 100);

    // A subcontract line for the first line, requested and replied.
    const int sc = NextKey(conn, "SC_HEADERS_ALL");
    conn.exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, "
                             "CREATION_DATE) SELECT ?, 'SC-FUP-01', id, CODE, name, '5', ? FROM VENDOR_Detail WHERE id = ?"),
              {sc, At(-9, 9), vendors.at(1)});
    const int scLine = NextKey(conn, "SC_LINE_ALL");
    // Covers the full 50 pieces of the first sales line with the same item, and was due yesterday.
    conn.exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_CODE, "
                             "QUANTITY, QUANTITY_COMMITTED, POR_RECEIVE_DATE, SOURCE_LINE_id) SELECT ?, ?, 1, ID, CODE, NAME, "
                             "UNIT_OF_ISSUE, 50, 50, ?, ? FROM inv_items WHERE ID = ?"),
              {scLine, sc, At(-1, 0), firstLine, sold.at(0)});
    Write(conn, FollowUpEdits::PlanRequest(FollowUpEdits::Supply::Subcontract), scLine, "2", "电镀加急");
    Write(conn, FollowUpEdits::SubcontractReply(), scLine, "10", "电镀中，下午送回");

    // Work orders: the first line's in production with its shop floor, the third line's issuing material.
    int wip = NextKey(conn, "WIP_Main", "id");
    const int firstWip = wip;
    for (int i : {0, 2}) {
        conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SPECIFICATION, "
                                 "SOURCE_TYPE, SOURCE_LINE_id, CUR_State, POR, PLAN_POR, FINISH_NUM, Periods_Time, "
                                 "POR_RECEIVE_DATE, DATE_PLAN_START, DATE_PLAN_END) SELECT ?, ?, ID, CODE, NAME, SPECIFICATION, "
                                 "'OM', ?, ?, ?, ?, ?, ?, ?, ?, ? FROM inv_items WHERE ID = ?"),
                  {wip, QStringLiteral("WO-FUP-%1").arg(i + 1, 2, 10, QLatin1Char('0')), firstLine + i, i == 0 ? U("6") : U("5"),
                   qty[i], qty[i], i == 0 ? 12 : 0, At(i == 0 ? -3 : 2, 8), i == 0 ? At(-1, 17) : At(5, 17),
                   At(i == 0 ? -3 : 2, 8), i == 0 ? At(-1, 17) : At(5, 17), sold.at(i)});
        ++wip;
    }
    Write(conn, FollowUpEdits::PlanRequest(FollowUpEdits::Supply::WorkOrder), firstWip, "2", "今天下班前完工");
    Write(conn, FollowUpEdits::WorkOrderReply(), firstWip, "6", "装配中，加班完成");
    Write(conn, FollowUpEdits::PlanRequest(FollowUpEdits::Supply::WorkOrder), firstWip + 1, "6", "按计划");

    int op = NextKey(conn, "WIP_LINES");
    // Operation T10 has all 50 pieces passed, T20 has 12, the same number the work order reports
    // as finished. Completion figures further down repeat the 12 and have to change with it.
    const int firstOp = op;
    const char* const ops[2][2] = {{"T10", "机加工"}, {"T20", "装配"}};
    for (int s = 0; s < 2; ++s, ++op)
        conn.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, SN_NUM_TechInPdt, TechCODE, TechNAME, QTY_PLAN, "
                                 "QTY_HAVE_SCHDULED, QTY_SEND_CHECK, QTY_CHECK_PASSED, DATE_PLAN_START, DATE_PLAN_END) "
                                 "VALUES (?, ?, ?, ?, ?, 50, 50, ?, ?, ?, ?)"),
                  {op, firstWip, (s + 1) * 10, U(ops[s][0]), U(ops[s][1]), s == 0 ? 50 : 12, s == 0 ? 50 : 12,
                   At(-3 + s, 8), At(-2 + s * 2, 17)});
    const int ticket = NextKey(conn, "WIP_TECH_OPOR_MAIN");
    conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, EquipCode, EquipName, UPDATE_TO_NEXT) "
                             "SELECT ?, CODE, NAME, 'N' FROM WIP_EQUIPMENT WHERE ID = ?"),
              {ticket, machines.value(0, 0)});
    // With no machine in the table the id above falls back to 0 and selects nothing. The ticket is
    // then written with a fixed machine code and name, since the ticket lines need their header.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_MAIN WHERE ID = ?"), {ticket}).toInt() == 0)
        conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, EquipCode, EquipName, UPDATE_TO_NEXT) "
                                 "VALUES (?, 'ZP-01', '装配线', 'N')"),
                  {ticket});
    // One ticket carries both operations. Item, order, operation and machine are left out of its
    // lines; NameTicketLines in DemoFinish.cpp fills them in from the operation line, the work
    // order and this ticket's header.
    int tline = NextKey(conn, "WIP_TECH_OPOR", "id");
    for (int s = 0; s < 2; ++s, ++tline)
        conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, QTY_PLAN, QTY_ACTUAL_Schedule, "
                                 "ActFinishQty, DATE_PLAN_START, DATE_PLAN_END) VALUES (?, ?, ?, ?, 50, 50, ?, ?, ?)"),
                  {tline, ticket, firstWip, firstOp + s, s == 0 ? 50 : 12, At(-3 + s, 8), At(-2 + s * 2, 17)});
    const int record = NextKey(conn, "WIP_TECH_OPOR_Detail", "id");
    // The loop has moved tline past its last row, so tline - 1 is the ticket line of T20, which
    // matches firstOp + 1. The times agree as well: 8:00 to 15:00 is 7 hours, made of 6.5 worked
    // and 0.5 stopped.
    conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, OperatorManCode, OperatorManName, "
                             "ActFinishQty, ActUsedHour, QtyChkErrSelf, BarCodeNum, DutyManName, ActStart_time, ActEnd_time, "
                             "NeedStopHours, ClassNum, CREATION_DATE, HasChanged) VALUES (?, ?, ?, 'E005', '王五', 12, 6.5, 1, 3, "
                             "'赵六', ?, ?, 0.5, 1, ?, 'Y')"),
              {record, tline - 1, firstOp + 1, At(-1, 8), At(-1, 15), At(-1, 15)});
    int barcode = NextKey(conn, "WIPLINES_FINISHED");
    // Three barcodes, as many as BarCodeNum on the record says, stamped 11:00, 13:00 and 15:00
    // yesterday, the last at the hour the record ends.
    for (int n = 1; n <= 3; ++n, ++barcode)
        conn.exec(QStringLiteral("INSERT INTO WIPLINES_FINISHED (ID, wipLineID, barCODE, WipLine_OPOR_Detail_id, CREATED_DATE) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {barcode, firstOp + 1, QStringLiteral("FUP%1%2%3").arg(days.digits(0), QStringLiteral("0"), QString::number(n)),
                   record, At(-1, 9 + 2 * n)});

    // A return being handled: the newest returned line.
    const QVariant returned = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM OM_So_QUIT_Lines"));
    // MAX over an empty table is NULL; without a returned line there is nothing to write on, and
    // the step goes on.
    if (!returned.isNull())
        Write(conn, FollowUpEdits::ReturnHandling(), returned, "4", "已通知计划补单");

    // Two order lines of C001's own system, as its exchange left them.
    conn.exec(QStringLiteral("INSERT INTO CSTSUP_CHGEDATA (CSTNO, CSTPOLineID, CSTPOORDERNO, CST_ITEM_CODE, ORDER_QUANTITY, "
                             "DATE_ORDERED, REQUESTED_DATE_CUR, PROMISE_DATE, SalesAgentName, VenNO, VenSOLineid, VenFnshSPrcnt, "
                             "Ven_STATE, CSTOP_STATE) VALUES ('C001', 1, ?, 'K-100', 50, ?, ?, ?, '李经理', 'SO-FUP-01', "
                             "?, 60, '装配中', '催货'), ('C001', 2, ?, 'K-200', 30, ?, ?, ?, '李经理', 'SO-FUP-01', ?, 0, "
                             "'备料', '正常')"),
              {customerOrder, At(-10, 9), due[0], due[0], firstLine, customerOrder, At(-10, 9), due[1], due[1],
               firstLine + 1});
    tx.commit();
}

} // namespace tarn
