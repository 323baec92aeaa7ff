/*
 * Makes a month of piece-rate records for the demo company and takes the finished batch into
 * stock. It picks up to three routed operations of an existing order, copies them into a batch
 * order and a one-operation repair order, and gives each copied line a ticket. Two records per
 * working day are then spread over these lines, and their sums are written back to tickets and
 * lines. That much is one transaction. After its commit ReceiveBatch reads the last operation's
 * passed quantity, posts it through WipReceipt and closes the order.
 */
#include "DemoPieceRate.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "production/receipt/WipReceipt.h"
#include "shared/StockDocs.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <stdexcept>
#include <QList>
#include <algorithm>
#include <cmath>
#include <QStringList>

namespace tarn {

namespace {

// Stands in checkComment of each record made here. It serves both as the sign that the step has
// run and as the filter for the sums written back to tickets and lines.
const char* const PieceRateDemoComment = "计件";

// Gives the highest key plus one, or 1 for an empty table. Nothing is reserved: two calls without
// an insert between them return the same key. Table and column names go into the SQL as plain
// text, so pass literals only.
int NextPieceRateKey(db::Connection& conn, const char* table, const char* key)
{
    return conn.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(QLatin1String(key), QLatin1String(table)))
        .toInt();
}


// The batch order receives what its last operation passed, through the work-order receipt as
// the storeman posts it, and is closed on the last day of its records.
void ReceiveBatch(db::Connection& conn, int wipId, const DemoDays& days)
{
    // The last operation is the one with the highest TECH_SN_NUM, the higher ID deciding a tie.
    // Its passed pieces are what the whole routing has produced.
    const double passed = conn.scalar(QStringLiteral("SELECT COALESCE(QTY_CHECK_PASSED, 0) FROM WIP_LINES WHERE MAIN_ID = ? "
                                                     "ORDER BY TECH_SN_NUM DESC, ID DESC LIMIT 1"),
                                      {wipId})
                              .toDouble();
    // With less than one piece there is nothing to receive, and the order stays open.
    if (passed < 1)
        return;
    // Set before Prepare, so that the receipt is prepared on an order that already shows its
    // finished quantity.
    conn.exec(QStringLiteral("UPDATE WIP_Main SET FINISH_NUM = ? WHERE id = ?"), {passed, wipId});
    DemoYesOperator yes;
    TdmUpdata dm(yes, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-1, 17));
    SignInDemoOperator(dm, 4); // the storeman
    production::WipReceipt receipt(dm);
    if (receipt.Prepare(wipId) != production::WipReceipt::Prepared::Done)
        throw std::runtime_error("demo piece rate: the batch's receipt was not prepared");
    // The first receipt line is set to exactly the passed quantity, whatever quantity Prepare put
    // there.
    SetCell(receipt.Lines(), 0, "Trans_QUANTITY", passed);
    // A location that Prepare has already filled in is kept. Otherwise the first one offered is
    // taken, and having none, or one that is refused, ends the step.
    if (CellText(receipt.Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE").isEmpty()) {
        const db::DataSet choices = receipt.LocationChoices(0);
        if (choices.rowCount() == 0 || !receipt.SetLocation(0, choices.value(0, QStringLiteral("CODE")).toString().trimmed()))
            throw std::runtime_error("demo piece rate: no location takes the batch");
    }
    if (receipt.Post() != production::WipReceipt::Posted::Done)
        throw std::runtime_error("demo piece rate: the batch's receipt was not posted");
    // The order is closed only after the receipt was posted; a failed posting throws before this
    // line.
    conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '8', DATE_ACTUAL_END = ? WHERE id = ?"), {days.at(-1, 17), wipId});
}

} // namespace

void AddDemoPieceRate(db::Connection& conn)
{
    // A single record with the mark is enough to skip the step. Records are committed together
    // with their orders and tickets, so the mark is not found without them.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_Detail WHERE checkComment = ?"),
                    {QString::fromUtf8(PieceRateDemoComment)})
            .toInt()
        > 0)
        return;
    // The operations of the first order whose lines match their item's routing: a month of
    // records belongs to work done, on an order of that month of their own, and to a repair
    // order; no operation reports more than it plans.
    QList<int> routed;
    {
        // Shared by both queries below, so the order chosen and the lines read from it meet the
        // same condition. It ends inside a WHERE clause, which is why the second query can
        // continue with AND.
        const QString matched = QStringLiteral(
            "FROM WIP_LINES l JOIN inv_items i ON i.id = l.INV_ITEM_ID WHERE EXISTS (SELECT 1 FROM BOM_PDT_items_Technics r "
            "WHERE r.BOM_PDT_ID = i.bom_id AND r.CODE = l.TechCODE AND r.SN_NUM = l.TECH_SN_NUM)");
        // Without a matching line this is NULL; the next query then finds nothing, and routed
        // stays empty.
        const QVariant first = conn.scalar(QStringLiteral("SELECT MIN(l.MAIN_ID) ") + matched);
        db::Query q = conn.query(QStringLiteral("SELECT l.ID ") + matched + QStringLiteral(" AND l.MAIN_ID = ? ORDER BY l.TECH_SN_NUM, l.ID"),
                                 {first});
        while (q.next() && routed.size() < 3)
            routed << q.value(0).toInt();
    }
    // Parallel lists: the same index gives an operator's code and name. At most four operators in
    // use are taken.
    QStringList codes, names;
    {
        db::Query q = conn.query(QStringLiteral("SELECT CODE, NAME FROM WIP_EQUIPMENT_OPERATOR WHERE Use_State = 'INUSE' ORDER BY CODE"));
        while (q.next() && codes.size() < 4) {
            codes << q.value(0).toString();
            names << q.value(1).toString();
        }
    }
    // Also protects the code below, which calls routed.first() and takes remainders by the number
    // of operators and lines.
    if (routed.isEmpty() || codes.isEmpty())
        return;
    const DemoDays days(conn);
    db::Transaction tx(conn);

    // A copied operation during the run. room is the part of its plan not yet reported and shrinks
    // with each record; ticket stays 0 until the ticket is created.
    struct Line {
        int id;
        double room;
        int ticket = 0;
    };
    QList<Line> lines;
    // An order of the first line's product with copies of its operations, planned `planned`.
    const auto order = [&](const QString& code, const char* state, double planned, int start, int end, const char* comment,
                           int operations) {
        // The key is read and used at once. The insert below must come before the next call for
        // WIP_Main, or two orders would share an ID.
        const int id = NextPieceRateKey(conn, "WIP_Main", "id");
        // Product data comes from the order that owns the first routed line. Received quantities
        // and the actual end are filled only for state 8; both calls below pass 6, so their orders
        // start with 0 received and no end date.
        conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, SOURCE_TYPE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
                                 "SPECIFICATION, POR, PLAN_POR, QTY_RECEIVED, QTY_ACCEPT, DATE_PLAN_START, DATE_PLAN_END, "
                                 "DATE_ACTUAL_END, EngComment) SELECT ?, ?, ?, 'HAND', m.INV_ITEM_ID, m.INV_ITEN_CODE, "
                                 "m.INV_ITEM_NAME, m.SPECIFICATION, ?, ?, ?, ?, ?, ?, ?, ? FROM WIP_Main m JOIN WIP_LINES l "
                                 "ON l.MAIN_ID = m.id WHERE l.ID = ?"),
                  {id, code, QLatin1String(state), planned, planned, *state == '8' ? planned : 0.0, *state == '8' ? planned : 0.0,
                   days.at(start, 8), days.at(end, 17), *state == '8' ? QVariant(days.at(end, 17)) : QVariant(),
                   QString::fromUtf8(comment), routed.first()});
        // An item with fewer matching operations than asked for simply gets a shorter order.
        for (int k = 0; k < operations && k < routed.size(); ++k) {
            // Read anew on each pass, since the line inserted before has raised the maximum.
            const int line = NextPieceRateKey(conn, "WIP_LINES", "ID");
            conn.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, WIP_CODE, TechCODE, "
                                     "TechNAME, TECH_SN_NUM, Equip_CODE, Equip_NAME, QTY_PLAN, TECH_UNIT_PRICE, Scrap_Rate, "
                                     "Single_Compensate, DATE_PLAN_START, DATE_PLAN_END) SELECT ?, ?, INV_ITEM_ID, INV_ITEN_CODE, "
                                     "INV_ITEM_NAME, ?, TechCODE, TechNAME, TECH_SN_NUM, Equip_CODE, Equip_NAME, ?, TECH_UNIT_PRICE, "
                                     "Scrap_Rate, Single_Compensate, ?, ? FROM WIP_LINES WHERE ID = ?"),
                      {line, id, code, planned, days.at(start, 8), days.at(end, 17), routed.at(k)});
            lines << Line{line, planned};
        }
    };
    // Last month's batch, received and closed below (once its operations have passed their pieces).
    const int batch = NextPieceRateKey(conn, "WIP_Main", "id");
    // This call computes its own key for WIP_Main and gets the value just stored in batch, as
    // nothing is inserted in between. Placing another order before it would make batch point to
    // the wrong one.
    order(QStringLiteral("JJ%1").arg(days.digits(-30)), "6", 250, -30, -1, "计件示例：上月批量加工", 3);
    // A repair order of the first line's product, worked on the same operation.
    order(QStringLiteral("WX%1").arg(days.digits(-5)), "6", 5, -5, -2, "返修：客户退回的不良品", 1);

    // Each line's records on a closed ticket of its own, scheduled for what they report.
    int ticket = NextPieceRateKey(conn, "WIP_TECH_OPOR", "id");
    // Taken by reference, because the ticket number must remain in the list for the records and
    // sums that follow.
    for (Line& l : lines) {
        l.ticket = ticket++;
        // The scheduled quantity starts at 0 and is set from the records once they exist.
        conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_ID, WIP_LINE_ID, QTY_PLAN, QTY_ACTUAL_Schedule, HasChanged) "
                                 "SELECT ?, MAIN_ID, ID, QTY_PLAN, 0, 'Y' FROM WIP_LINES WHERE ID = ?"),
                  {l.ticket, l.id});
    }
    // The lines' allowed loss and compensation where the routing gave none, and a price.
    conn.exec(QStringLiteral("UPDATE WIP_LINES SET Scrap_Rate = COALESCE(Scrap_Rate, 2), Single_Compensate = COALESCE(Single_Compensate, 1.5), "
                             "TECH_UNIT_PRICE = COALESCE(TECH_UNIT_PRICE, 0.8) WHERE ID IN (SELECT WIP_LINE_ID FROM WIP_TECH_OPOR)"));

    // A month of records: each working day two operators report on the lines in turn, as much
    // as a line's plan still holds.
    int record = NextPieceRateKey(conn, "WIP_TECH_OPOR_Detail", "id");
    // Numbers the reporting turns and drives all the variation below. It advances even when a turn
    // writes no record, but not on Sundays.
    int n = 0;
    for (int d = -30; d <= -1; ++d) {
        if (days.date(d).dayOfWeek() == Qt::Sunday)
            continue;
        for (int k = 0; k < 2; ++k, ++n) {
            // The turns go round the lines. With three batch lines and the repair line, turns 0, 4
            // and 8 fall on the first batch line and turn 3 on the repair line.
            Line& t = lines[n % lines.size()];
            // Between 6 and 20 pieces, cut to what the plan leaves. Turn 3 would report 6 + 21 %
            // 15 = 12, but the repair line holds only 5, so it reports 5.
            const double done = std::min(6.0 + (n * 7) % 15, t.room);
            // A line whose plan is used up is passed over, which keeps reports within the planned
            // quantity.
            if (done < 1)
                continue;
            t.room -= done;
            const int worker = n % codes.size();
            // At most 3 + 1 + 1 = 5 pieces are lost or conceded, so from 6 pieces on at least one
            // still passes. Smaller reports have no losses and cannot go negative.
            const bool losses = done >= 6;
            const double scrap = !losses ? 0 : n % 5 == 0 ? 3 : (n % 3 == 0 ? 1 : 0);   // every fifth record loses more than allowed
            const double self = losses && n % 7 == 0 ? 1 : 0;
            const double concession = losses && n % 4 == 0 ? 1 : 0;
            // The first report of a day ends at 11:30, the second at 15:30; each starts three
            // hours earlier, in step with the 3 hours booked.
            const QDateTime end = days.at(d, 11 + 4 * k, 30);
            // The quantities add up: self-found errors are not sent to inspection, and the pieces
            // sent split into passed, conceded and rejected. Turn 0 reports 6, of which 1 is
            // self-found and 5 are sent; 3 are rejected, 1 is conceded and 1 passes. Every ninth
            // turn multiplies the line's price by 1.1, so 0.8 becomes 0.88.
            conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, OperatorManCode, OperatorManName, "
                                     "ActFinishQty, QtyChkErrSelf, QTY_SEND_CHECK, QTY_CHECK_PASSED, QTY_CONCESSION, QtyChkErr, "
                                     "ScrapNum, ReclaimNum, UNIT_PRICE, ActUsedHour, ActStart_time, ActEnd_time, CREATION_DATE, "
                                     "checkComment, HasChanged) SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, "
                                     "COALESCE(TECH_UNIT_PRICE, 0.8) * ?, 3, ?, ?, ?, ?, 'Y' FROM WIP_LINES WHERE ID = ?"),
                      {record++, t.ticket, t.id, codes.at(worker), names.at(worker), done, self, done - self,
                       done - self - scrap - concession, concession, scrap,
                       n % 9 == 0 ? 1.1 : 1.0,   // a few paid above the line's current price
                       end.addSecs(-3 * 3600), end, end, QString::fromUtf8(PieceRateDemoComment), t.id});
        }
    }
    // The tickets were scheduled for what they report; the lines carry it.
    const QString sums = QStringLiteral("(SELECT COALESCE(SUM(d.%1), 0) FROM WIP_TECH_OPOR_Detail d WHERE d.%2 = %3 AND d.checkComment = ?)");
    const QVariant comment = QString::fromUtf8(PieceRateDemoComment);
    for (const Line& l : std::as_const(lines)) {
        // The first sum appears twice in the statement and the second once, each with its own
        // placeholder, so the mark is bound three times before the ticket's ID.
        conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET QTY_ACTUAL_Schedule = %1, ActFinishQty = %1, QTY_CHECK_PASSED = %2 WHERE id = ?")
                      .arg(sums.arg(QStringLiteral("ActFinishQty"), QStringLiteral("TECH_OPOR_ID"), QStringLiteral("WIP_TECH_OPOR.id")),
                           sums.arg(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("TECH_OPOR_ID"), QStringLiteral("WIP_TECH_OPOR.id"))),
                  {comment, comment, comment, l.ticket});
        // Adds to the line instead of overwriting it; the copied lines start with NULL here, which
        // COALESCE turns into 0. The passed quantity set on the batch's last operation is the
        // figure ReceiveBatch reads.
        conn.exec(QStringLiteral("UPDATE WIP_LINES SET QTY_ACTUAL = COALESCE(QTY_ACTUAL, 0) + %1, "
                                 "QTY_CHECK_PASSED = COALESCE(QTY_CHECK_PASSED, 0) + %2, "
                                 "QTY_HAVE_SCHDULED = COALESCE(QTY_HAVE_SCHDULED, 0) + %1 WHERE ID = ?")
                      .arg(sums.arg(QStringLiteral("ActFinishQty"), QStringLiteral("TECH_OPOR_ID"), QString::number(l.ticket)),
                           sums.arg(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("TECH_OPOR_ID"), QString::number(l.ticket))),
                  {comment, comment, comment, l.id});
    }
    tx.commit();
    // Has to follow the sums above, since before them the last operation shows nothing passed and
    // the batch would be left unreceived.
    ReceiveBatch(conn, batch, days);
}

} // namespace tarn
