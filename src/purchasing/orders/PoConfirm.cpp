/*
 * Turns one approved purchase order into expected supply. Confirm settles the customs question,
 * then opens a transaction in which a conditional update of the header decides whether anything
 * else happens. After that it reads the lines, reserves a block of supply keys and writes one
 * INV_ITEMS_SUPPLY row per line. Clearing the ticks and raising the two work counters come before
 * the commit, so they belong to the same unit of work as the supply rows.
 */
#include "purchasing/orders/PoConfirm.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QList>

namespace tarn::purchasing {

namespace {

// An order line held in memory, so that the reading query is finished before the inserts run on
// the same connection.
struct Line {
    int id = 0;
    int item = 0;
    int soLine = 0;
    QVariant planCode, committed, received, accepted, unit, due;
};

} // namespace

bool PoConfirm::NeedsCustoms(int orderId)
{
    // With the parameter off the vendor is not looked up at all.
    if (!dm_.GlobalParams().GetSys761001())
        return false;
    return db::TrimmedText(dm_.Data_01().scalar(QStringLiteral("SELECT v.ndCstDecl FROM PO_HEADERS_ALL h JOIN VENDOR_Detail v "
                                                               "ON v.id = h.VENDOR_ID WHERE h.id = ?"),
                                                {orderId}))
               .toUpper()
        == u"Y";
}

PoConfirm::Outcome PoConfirm::Confirm(int orderId)
{
    db::Connection& conn = dm_.Data_01();
    // Needed before the update, which binds it as 1 or 0; with 0 the CASE leaves cstState as it
    // was.
    const bool customs = NeedsCustoms(orderId);
    db::Transaction tx(conn);
    // The state as it is now: a second client confirming the same order waits here for the
    // first and then finds it in 5.
    const int moved = conn.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '5', FIRM_DATE = ?, "
                                               "cstState = CASE WHEN ? = 1 THEN '1' ELSE cstState END "
                                               "WHERE id = ? AND STATUS_CODE = '4'"),
                                {dm_.Today(), customs ? 1 : 0, orderId});
    // No row matched, so the order is gone or not in 4. Leaving here skips the commit and
    // everything below.
    if (moved != 1)
        return Outcome::Moved;

    QList<Line> lines;
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID, ITEM_ID, SOURCE_LINE_id, PR_CODE, QUANTITY_COMMITTED, "
                                                "QTY_RECEIVED, QTY_ACCEPT, UNIT_CODE, POR_RECEIVE_DATE FROM PO_LINE_ALL "
                                                "WHERE HEADER_ID = ? ORDER BY LINE_NUM, ID"),
                                 {orderId});
        while (q.next()) {
            Line l;
            l.id = q.integer(QStringLiteral("ID"));
            l.item = q.integer(QStringLiteral("ITEM_ID"));
            l.soLine = q.integer(QStringLiteral("SOURCE_LINE_id"));
            l.planCode = q.text(QStringLiteral("PR_CODE"));
            l.committed = q.number(QStringLiteral("QUANTITY_COMMITTED"));
            l.received = q.number(QStringLiteral("QTY_RECEIVED"));
            l.accepted = q.number(QStringLiteral("QTY_ACCEPT"));
            l.unit = q.text(QStringLiteral("UNIT_CODE"));
            const QDateTime due = q.dateTime(QStringLiteral("POR_RECEIVE_DATE"));
            // A valid date is cut to the start of its day; otherwise a null that still carries the
            // date-time type is bound.
            l.due = due.isValid() ? QVariant(TdmUpdata::StartOfDay(due)) : QVariant(QMetaType(QMetaType::QDateTime));
            lines << l;
        }
    }
    int key = 0;
    if (!lines.isEmpty()) {
        // One reservation covers all lines: for three lines and a first key of 501 the loop uses
        // 501, 502 and 503, in line order.
        key = ReserveKeyBlock(conn, QStringLiteral("INV_ITEMS_SUPPLY"), QStringLiteral("ID"), int(lines.size()));
        if (key <= 0)
            throw db::DbError(QStringLiteral("INV_ITEMS_SUPPLY: no key could be reserved"));
    }
    const int creator = dm_.GlobalParams().GetUserID();
    for (const Line& l : lines) {
        // The remark of the sales-order line's item; none for a line that serves no order.
        TdmUpdata::SoItemComment remark;
        dm_.GetSoItemComment(l.soLine, l.item, remark);
        // The line's QTY_ACCEPT goes into QTY_ALLOCATED, and its single due date fills both
        // NEED_BY_DATE and RECEIPT_DATE. The remark is cut to 200 characters.
        conn.exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, MRP_PLAN_CODE, SUPPLY_KIND, SUPPLY_HEADER_ID, "
                                 "SUPPLY_LINE_ID, QUANTITY, QTY_RECEIVED, QTY_ALLOCATED, UOM_CODE, NEED_BY_DATE, RECEIPT_DATE, "
                                 "SoLineID, EngComment, CREATION_DATE, CREATED_BY) "
                                 "VALUES (?, ?, ?, 'PO', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {key++, l.item, l.planCode, orderId, l.id, l.committed, l.received, l.accepted, l.unit, l.due, l.due,
                   l.soLine, remark.comment.left(200), dm_.Today(), creator});
    }
    conn.exec(QStringLiteral("UPDATE PO_LINE_ALL SET opState = 'N' WHERE HEADER_ID = ? AND opState = 'Y'"), {orderId});
    dm_.IncMenuWorkNum(conn, QStringLiteral("POInInfo"));
    dm_.IncMenuWorkNum(conn, QStringLiteral("POCTRL"));
    tx.commit();
    return Outcome::Confirmed;
}

} // namespace tarn::purchasing
