// TdmUpdata: totals of work tickets and routing lines from their completion records, the flow
// of quantities from operation to operation of a work order, first-article and receipt
// inspections, and the barcodes of receipts and finished pieces.
#include "platform/db/DayNumber.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <algorithm>
#include <vector>

namespace tarn {

namespace {

// The completion records that count: submitted, and either without inspection (any flag but
// 'Y': a routing step whose box was cleared gives 'N') or inspected and passed.
const QString Counting = QStringLiteral(
    "HasChanged = 'Y' AND (COALESCE(NdTechCheck, '') <> 'Y' OR (HaveChecked = 'Y' AND Pass_RESULT = 'PASS'))");

// The sums of the columns over the counting records that match `where` (0 for none).
std::vector<double> SumReports(db::Connection& conn, const QStringList& columns, const QString& where,
                               const QVariantList& values)
{
    // Each entry of `columns` goes into the SQL as text, so it may be an expression such as
    // ActUsedHour * 60 but must never come from input.
    QStringList sums;
    for (const QString& c : columns)
        sums << QStringLiteral("COALESCE(SUM(%1), 0)").arg(c);
    // `where` is joined to the counting condition by a bare AND, so a condition containing OR must
    // bring its own parentheses, or records that do not count would be summed.
    db::Query q = conn.query(QStringLiteral("SELECT %1 FROM WIP_TECH_OPOR_Detail WHERE %2 AND %3")
                                 .arg(sums.join(QStringLiteral(", ")), where, Counting),
                             values);
    // Position i belongs to columns[i]. The callers pick their sums by number, so a column
    // inserted in their list shifts every index after it.
    std::vector<double> result(columns.size(), 0.0);
    if (q.next())
        for (int i = 0; i < int(columns.size()); ++i)
            result[i] = q.value(i).toDouble();
    return result;
}

// The first column of every row, comma separated; `out` is left as it was without rows.
void JoinFirstColumn(db::Query q, QString& out)
{
    QStringList values;
    while (q.next())
        values << db::TrimmedText(q.value(0));
    if (!values.isEmpty())
        out = values.join(QLatin1Char(','));
}

// Blanks around the flag are ignored, but only a capital Y counts; an empty flag means no.
bool IsYes(const QString& flag)
{
    return flag.trimmed() == u"Y";
}

} // namespace

// Rebuilds the totals of one dispatched operation from its counting records, reopens it if
// quantity is still open, then has RecalcWipLineDone do the same for the routing line. Nothing is
// added to old totals, so a repeated call does not count a record twice.
void TdmUpdata::SumOperationReports(int oporId, int wipLineId)
{
    db::Connection& conn = Data_01();
    db::Transaction tx(conn);
    double dispatched = 0;
    int ticketId = 0;
    {
        // The row is locked before the records are summed, so that two recalculations of the same
        // operation run one after the other and the later one does not write older sums.
        db::Query q = conn.query(QStringLiteral("SELECT QTY_ACTUAL_Schedule, MAIN_ID FROM WIP_TECH_OPOR WHERE id = ?")
                                     + conn.dialect().forUpdate(),
                                 {oporId});
        if (!q.next())
            return;
        dispatched = q.value(0).toDouble();
        ticketId = q.value(1).toInt();
    }
    // The last expression turns hours into minutes inside the sum: records of 0.5 and 1.25 hours
    // give 105.
    const auto s = SumReports(conn,
                              {QStringLiteral("ActFinishQty"), QStringLiteral("QTY_CHECK_PASSED"),
                               QStringLiteral("QtyChkErr"), QStringLiteral("QtyChkErrSelf"),
                               QStringLiteral("ReclaimNum"), QStringLiteral("ScrapNum"),
                               QStringLiteral("QTY_CONCESSION"), QStringLiteral("QYT_ErrOther"),
                               QStringLiteral("ActUsedHour * 60")},
                              QStringLiteral("TECH_OPOR_ID = ? AND WIP_LINE_ID = ?"), {oporId, wipLineId});
    const double finished = s[0], reclaimed = s[4];
    // Reclaimed pieces have to be made again, so they add to the quantity due. With 100
    // dispatched, 5 reclaimed and 100 finished, 105 > 100 reopens the operation; at 105 finished
    // it stays as it is. Nothing here sets HasChanged back to 'Y'.
    const bool reopen = dispatched + reclaimed > finished;
    conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET ActFinishQty = ?, QTY_CHECK_PASSED = ?, QtyChkErr = ?, "
                             "QtyChkErrSelf = ?, ReclaimNum = ?, ScrapNum = ?, QTY_CONCESSION = ?, QYT_ErrOther = ?, "
                             "actUsedMinite = ?%1 WHERE id = ?")
                  .arg(reopen ? QStringLiteral(", HasChanged = 'N'") : QString()),
              {s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], oporId});
    if (reopen)
        conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_MAIN SET UPDATE_TO_NEXT = 'N' WHERE ID = ?"), {ticketId});
    // Called before the commit so that operation and routing line change together. It sums the
    // completion records itself and does not read the totals just written; it also opens its own
    // db::Transaction while this one is open.
    RecalcWipLineDone(wipLineId);
    tx.commit();
}

// Rebuilds the totals of a routing line from the counting records of all its operations, decides
// whether it may pass on to the next, and refreshes the remainders of the work order.
void TdmUpdata::RecalcWipLineDone(int wipLineId)
{
    db::Connection& conn = Data_01();
    db::Transaction tx(conn);
    // Read without a lock, only to learn which work order to lock first.
    const QVariant order = conn.scalar(QStringLiteral("SELECT MAIN_ID FROM WIP_LINES WHERE ID = ?"), {wipLineId});
    if (!order.isValid())
        return;
    const int wipId = order.toInt();
    // The work order first, then its line: the order in which the operation flow locks them.
    conn.scalar(QStringLiteral("SELECT id FROM WIP_Main WHERE id = ?") + conn.dialect().forUpdate(), {wipId});
    double planned = 0;
    {
        db::Query q = conn.query(QStringLiteral("SELECT QTY_PLAN, OUTMES FROM WIP_LINES WHERE ID = ?")
                                     + conn.dialect().forUpdate(),
                                 {wipLineId});
        if (!q.next())
            return;
        // With this combination of settings, the totals of an OUTMES line are not taken from the
        // completion records, so the method leaves before it writes anything.
        if (IsYes(q.text(QStringLiteral("OUTMES"))) && GlobalParams().GetSys512001() && !GlobalParams().GetSys512003())
            return;
        planned = q.value(0).toDouble();
    }
    const auto s = SumReports(conn,
                              {QStringLiteral("ActFinishQty"), QStringLiteral("QtyChkErrSelf"),
                               QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("QtyChkErr"),
                               QStringLiteral("ReclaimNum"), QStringLiteral("ScrapNum"),
                               QStringLiteral("QTY_CONCESSION"), QStringLiteral("QYT_ErrOther"),
                               QStringLiteral("RemderAsk"), QStringLiteral("RemderAct")},
                              QStringLiteral("WIP_LINE_ID = ?"), {wipLineId});
    const double f = s[0], self = s[1], passed = s[2], errors = s[3], reclaimed = s[4], scrap = s[5],
                 concession = s[6], other = s[7], remainderAsked = s[8], remainderActual = s[9];
    QString toNext;
    // With 100 planned, 105 finished and 5 reclaimed leave 100 good, which sets 'Y'; 100 finished
    // and 5 reclaimed leave 95, which sets 'N'. A line that is merely short, say 60 finished and
    // none reclaimed, keeps the flag it has.
    if (f - reclaimed >= planned)
        toNext = QStringLiteral(", UPDATE_TO_NEXT = 'Y'");
    else if (reclaimed > 0)
        toNext = QStringLiteral(", UPDATE_TO_NEXT = 'N'");
    // An SQL expression, placed in the statement as text and not bound. For the quantities below,
    // take 100 finished, 4 self-found errors, 80 passed, 6 by concession, 5 errors, 3 scrap, 2
    // other and 10 reclaimed: 96 are sent to check, 86 passed, 10 are errors and 90 count as
    // scheduled.
    const QString now = conn.dialect().now();
    // A planned end an older version kept as a text (SQLite) is no day before now: it stays.
    conn.exec(QStringLiteral("UPDATE WIP_LINES SET DATE_ACTUAL_END = %1, QTY_SEND_CHECK = ?, QtyChkErrSelf = ?, "
                             "QTY_CHECK_PASSED = ?, QtyChkErr = ?, QTY_HAVE_SCHDULED = ?, RemderAsk = ?, RemderAct = ?, "
                             "DATE_PLAN_END = CASE WHEN %3 THEN %1 ELSE DATE_PLAN_END END%2 "
                             "WHERE ID = ?")
                  .arg(now, toNext, db::StoredDayMeets(conn.dialect(), QStringLiteral("DATE_PLAN_END"), QStringLiteral("< ") + now)),
              {f - self, self, passed + concession, errors + scrap + other, f - reclaimed, remainderAsked,
               remainderActual, wipLineId});
    // Must follow the update of the line, because the order's remainders are summed over its
    // stored lines, this one included.
    if (remainderAsked > 0)
        conn.exec(QStringLiteral("UPDATE WIP_Main SET RemderAsk = (SELECT COALESCE(SUM(l.RemderAsk), 0) FROM WIP_LINES l "
                                 "WHERE l.MAIN_ID = WIP_Main.id), RemderAct = (SELECT COALESCE(SUM(l.RemderAct), 0) "
                                 "FROM WIP_LINES l WHERE l.MAIN_ID = WIP_Main.id) WHERE id = ?"),
                  {wipId});
    tx.commit();
}

// Walks the lines of a work order by planned start and carries the output of each to the next as
// its incoming quantity. New intakes are collected during the walk and written in one statement
// after it; the last quantity carried may become the finished number of the order.
void TdmUpdata::RecalcWipLineFlow(int wipId)
{
    db::Connection& conn = Data_01();
    db::Transaction tx(conn);
    QString orderChecked;
    int itemId = 0;
    {
        db::Query q = conn.query(QStringLiteral("SELECT check_state, INV_ITEM_ID FROM WIP_Main WHERE id = ?")
                                     + conn.dialect().forUpdate(),
                                 {wipId});
        if (!q.next())
            return;
        orderChecked = q.text(QStringLiteral("check_state"));
        itemId = q.value(1).toInt();
    }
    // The operation of the routing line in the product routing of the line's item.
    const auto operationFlag = [](const char* column) {
        // A code that occurs several times in the routing takes the step with the lowest SN_NUM.
        // Without a matching step the result is NULL, which IsYes reads as no. The column name is
        // inserted as text, so pass literals only.
        return QStringLiteral("(SELECT b.%1 FROM inv_items i JOIN BOM_PDT_items_Technics b ON b.BOM_PDT_ID = i.BOM_ID "
                              "WHERE i.ID = l.INV_ITEM_ID AND b.CODE = l.TechCODE ORDER BY b.SN_NUM, b.id LIMIT 1)")
            .arg(QLatin1String(column));
    };
    // The ID settles equal start dates; otherwise the chain of operations could change from one
    // call to the next. The loop reads the columns by position, with the two operation flags at 8
    // and 9.
    db::Query q = conn.query(QStringLiteral("SELECT l.ID, l.QTY_SEND_CHECK, l.QtyChkErr, l.QtyChkErrSelf, "
                                            "l.QTY_CHECK_PASSED, l.QTY_ACTUAL, l.QtyComeIn, l.check_state, %1, %2 "
                                            "FROM WIP_LINES l WHERE l.MAIN_ID = ? ORDER BY l.DATE_PLAN_START, l.ID")
                                 .arg(operationFlag("CHECKTECH_FIRST"), operationFlag("IS_KEY_TECH")),
                             {wipId});
    QVariantList cases, ids;
    double prev = 0;
    for (bool first = true; q.next(); first = false) {
        const auto n = [&q](int column) { return q.value(column).toDouble(); };
        const double sent = n(1), errors = n(2), self = n(3), passed = n(4), actual = n(5), comeIn = n(6);
        const bool keyOperation = IsYes(db::TrimmedText(q.value(9)));
        // An operation with nothing to show is passed through unless it is a key operation. If 50
        // come from the one before and nothing is reported, 50 flow on; a key operation gives 0
        // and so holds the flow back.
        double out = sent - errors;
        if (out == 0 && !keyOperation)
            out = first ? actual : prev;
        // Never less than what passed inspection: 40 sent with 10 errors gives 30, but 35 passed
        // raises it to 35.
        out = std::max(out, passed);
        // A stored intake is kept once the results account for it. With 30 passed, 5 errors and 5
        // self-found, an intake of 50 exceeds 40 and is replaced; an intake of 40 stays, provided
        // the output is at least 40 or this is the first line.
        const bool takeIn = comeIn == 0 || comeIn > passed + errors + self || (!first && comeIn > out);
        if (takeIn) {
            cases << q.value(0).toInt() << (first ? actual : prev);
            ids << q.value(0).toInt();
        }
        if (!first && !IsYes(db::TrimmedText(q.value(7))) && IsYes(db::TrimmedText(q.value(8))))
            break; // the first article of this operation has not passed: nothing flows past it
        // Skipped when the break ends the walk, so prev then still holds the output of the
        // operation before.
        prev = out;
    }
    // Without this test an empty list would give IN (), which PostgreSQL rejects.
    if (!ids.isEmpty()) {
        // The cast gives the parameters a numeric type; PostgreSQL would otherwise take the
        // untyped CASE results as text and refuse them for a numeric column.
        QString whens;
        for (int i = 0; i < ids.size(); ++i)
            whens += QStringLiteral(" WHEN ? THEN CAST(? AS DOUBLE PRECISION)");
        QStringList marks;
        for (int i = 0; i < ids.size(); ++i)
            marks << QStringLiteral("?");
        conn.exec(QStringLiteral("UPDATE WIP_LINES SET QtyComeIn = CASE ID%1 END WHERE ID IN (%2)")
                      .arg(whens, marks.join(QStringLiteral(", "))),
                  cases + ids);
    }
    const double last = prev;
    bool orderCheckPending = false;
    if (!IsYes(orderChecked)) {
        const QString itemCheck = db::TrimmedText(
            conn.scalar(QStringLiteral("SELECT CheckWIP_FIRST FROM inv_items WHERE ID = ?"), {itemId})).trimmed();
        if (itemCheck == u"Y" && last > 0)
            IncMenuWorkNum(QStringLiteral("WIPTECHFQ"));
        // Anything but empty or 'N' holds back the finished number, while only 'Y' raises the work
        // counter above. An order already checked skips this block and is never pending.
        orderCheckPending = !itemCheck.isEmpty() && itemCheck != u"N";
    }
    if (last > 0 && !orderCheckPending)
        conn.exec(QStringLiteral("UPDATE WIP_Main SET FINISH_NUM = ? WHERE id = ?"), {last, wipId});
    tx.commit();
}

// One 'OK' record is enough, whatever other results the line has.
bool TdmUpdata::HasFirstArticleOK(int wipLineId)
{
    return Data_01()
        .query(QStringLiteral("SELECT 1 FROM Qlt_Check_First WHERE ID_WIP_LINE = ? AND CHECK_RESULT = 'OK' LIMIT 1"),
               {wipLineId})
        .next();
}

int TdmUpdata::CountInboundChecks(int orderLineId, int itemId, const QString& checkType, const QString& checkState)
{
    return Data_01()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH WHERE MAIN_LINE_ID = ? AND INV_ITEM_ID = ? "
                               "AND CHECK_TYPE = ? AND check_state = ?"),
                {orderLineId, itemId, checkType, checkState})
        .toInt();
}

// Goes from the work order's 'O' documents back to the stock-in lines they drew on. DISTINCT lists
// a stock-in line once even if several issues used it, for example "12,15".
void TdmUpdata::ListInLinesOfItem(int wipId, int itemId, QString& out)
{
    JoinFirstColumn(Data_01().query(QStringLiteral("SELECT DISTINCT d.intransLineID FROM inv_material_transactions_Detail d "
                                                   "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                                                   "WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'WIP' "
                                                   "AND m.SOURCE_HEADER_ID = ? AND d.ITEM_ID = ? "
                                                   "AND d.intransLineID IS NOT NULL ORDER BY d.intransLineID"),
                                    {wipId, itemId}),
                    out);
}

// The operate type is needed besides the header id: the id belongs to a different table for each
// kind, so a purchase order and a work order can share a number.
void TdmUpdata::ListInLinesOfSource(int sourceHeaderId, const QString& operateType, QString& out)
{
    JoinFirstColumn(Data_01().query(QStringLiteral("SELECT d.id FROM inv_material_transactions_Detail d "
                                                   "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                                                   "WHERE m.Transaction_type = 'I' AND m.OPERATE_TYPE = ? "
                                                   "AND m.SOURCE_HEADER_ID = ? ORDER BY d.id"),
                                    {operateType, sourceHeaderId}),
                    out);
}

// Barcodes refer to a receipt line by id alone, so call this along with the deletion of the line,
// or FindBarcode will still find them.
void TdmUpdata::DeleteLineBarcodes(int receiptLineId)
{
    Data_01().exec(QStringLiteral("DELETE FROM INV_IN_BARCODE WHERE InDocLineID = ?"), {receiptLineId});
}

// The LEFT JOIN makes a barcode count as found even when its receipt line is gone. Among
// duplicates the lowest ID wins.
bool TdmUpdata::FindBarcode(const QString& barcode, QString& out)
{
    db::Query q = Data_01().query(QStringLiteral("SELECT d.ITEM_CODE, d.ITEM_name FROM INV_IN_BARCODE b "
                                                 "LEFT JOIN inv_material_transactions_Detail d ON d.id = b.InDocLineID "
                                                 "WHERE b.barCODE = ? ORDER BY b.ID LIMIT 1"),
                                  {barcode});
    if (!q.next())
        return false;
    // Code A100 and name Bolt give "A100_Bolt".
    out = q.text(QStringLiteral("ITEM_CODE")).trimmed() + QLatin1Char('_') + q.text(QStringLiteral("ITEM_name"));
    return true;
}

// Tells only whether the barcode exists on any work order; it does not return a number.
bool TdmUpdata::CountFinishedBarcode(const QString& barcode)
{
    return Data_01()
        .query(QStringLiteral("SELECT 1 FROM WIPLINES_FINISHED WHERE barCODE = ? LIMIT 1"), {barcode})
        .next();
}

// Searches the other work orders only, so 0 does not mean the barcode is unused: it may belong to
// wipId itself. On 0, itemCode keeps its old value.
int TdmUpdata::FindFinishedBarcodeItem(const QString& barcode, int wipId, QString& itemCode)
{
    db::Query q = Data_01().query(QStringLiteral("SELECT l.INV_ITEN_CODE FROM WIPLINES_FINISHED f JOIN WIP_LINES l "
                                                 "ON l.ID = f.wipLineID WHERE f.barCODE = ? AND l.MAIN_ID <> ? "
                                                 "ORDER BY f.ID LIMIT 1"),
                                  {barcode, wipId});
    if (!q.next())
        return 0;
    itemCode = q.text(QStringLiteral("INV_ITEN_CODE")).trimmed();
    return 1;
}

} // namespace tarn
