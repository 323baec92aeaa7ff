/*
 * Builds the order list's SELECT, sums an order's lines, writes edited cells and moves ticked
 * orders to their next state. The list and the move take their run and department conditions from
 * PoFlow, and each condition brings its own values to bind. Negative ordered quantities are
 * stopped at two points: when a cell is written, and again when ticked orders are about to move.
 * Continue does its locking, checks, moves, log entry and clean-up in one transaction, which
 * commits only at the end.
 */
#include "purchasing/orders/PoPrepare.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchasing/orders/PoFlow.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::purchasing {

void RefuseNegativeLines(db::Connection& conn, TdmUpdata& dm, const char* headers, const char* lines,
                         const QList<int>& ids)
{
    // With no ids there is nothing to refuse, and the IN list below would have no value to hold.
    if (ids.isEmpty())
        return;
    QVariantList values;
    for (const int id : ids)
        values << id;
    // One query covers all the orders. Only the offending order with the lowest ID is named, and a
    // line whose quantity is NULL does not count as below zero.
    db::Query q = conn.query(QStringLiteral("SELECT h.PO_CODE FROM %1 h WHERE h.ID IN (%3) AND EXISTS "
                                            "(SELECT 1 FROM %2 l WHERE l.HEADER_ID = h.ID AND l.QUANTITY_COMMITTED < 0) "
                                            "ORDER BY h.ID")
                                 .arg(QLatin1String(headers), QLatin1String(lines), db::Placeholders(ids.size())),
                             values);
    if (q.next())
        throw db::DbError(dm.GetMsg(QString::fromLatin1(PoPrepare::Section), QStringLiteral("MSG08")) + QLatin1Char(' ')
                          + q.value(0).toString().trimmed());
}

void PoPrepare::OrderLineEdits::checkQuantity(const QString& field, const QVariant& value) const
{
    // Other fields pass unchecked, and so does a null quantity, which has no number to compare.
    if (field.compare(QLatin1String("QUANTITY_COMMITTED"), Qt::CaseInsensitive) != 0 || value.isNull())
        return;
    // Written as "not >= 0" rather than "< 0" so that NaN, which fails every comparison, is
    // refused too. Zero passes.
    if (!(value.toDouble() >= 0))
        throw db::DbError(negativeRefusal_.isEmpty() ? QStringLiteral("QUANTITY_COMMITTED < 0") : negativeRefusal_);
}

void PoPrepare::OrderLineEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field,
                                           const QVariant& value)
{
    checkQuantity(field, value);
    ui::TableListEdits::writeValue(conn, key, field, value);
}

void PoPrepare::LineEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field,
                                      const QVariant& value)
{
    // The check is called here because neither path below goes through OrderLineEdits::writeValue,
    // which would otherwise make it.
    checkQuantity(field, value);
    if (field.compare(QLatin1String("QUANTITY_COMMITTED"), Qt::CaseInsensitive) != 0) {
        ui::TableListEdits::writeValue(conn, key, field, value);
        return;
    }
    // One statement: the vendor-unit quantity follows the ordered quantity.
    conn.exec(QStringLiteral("UPDATE PO_LINE_ALL SET QUANTITY_COMMITTED = ?, Ven_Unit_Qty = ? * "
                             "CASE WHEN VenUnitChgeRate > 0 THEN VenUnitChgeRate ELSE 1 END WHERE ID = ?"),
              {value.toDouble(), value.toDouble(), key});
}

QPair<QString, QVariantList> PoPrepare::ListQuery(db::Connection& conn, const QStringList& states, bool deptScoped) const
{
    PoFlow flow(dm_, conn);
    const PoCondition run = flow.RunScope();
    // Without a department limit, 1=1 fills the last AND slot of the SQL and binds no value.
    const PoCondition dept = deptScoped ? flow.DeptScope(true) : PoCondition{QStringLiteral("1=1"), {}};
    // One question mark per state. The caller has to give at least one, since an empty list would
    // leave IN () in the SQL.
    QStringList marks;
    for (qsizetype i = 0; i < states.size(); ++i)
        marks << QStringLiteral("?");
    // A caller gets the orders without a state by passing an empty string among the states:
    // COALESCE turns a NULL STATUS_CODE into '', which the bound '' then matches.
    QVariantList values;
    for (const QString& s : states)
        values << (s.isEmpty() ? QStringLiteral("") : s); // bound as '' (a null text binds NULL)
    // An order without a state is listed with those in preparation.
    const QString sql =
        QStringLiteral("SELECT h.ID, h.opState, h.PO_CODE, h.STATUS_CODE, h.VENDOR_ID, h.VENDOR_CODE, h.VENDOR_NAME, "
                       "h.NOTE_TO_AUTHORIZER, h.NOTE_TO_VENDOR, h.VENDOR_ORDER_NUM, h.REPLY_DATE, h.REPLY_METHOD, "
                       "h.COMMENTS, h.CONFIRMING_ORDER_FLAG, h.AuditComment, h.BuyerName, h.CREATION_DATE, h.FROM_TYPE_LOOKUP_CODE, h.EditDept, "
                       "CASE WHEN EXISTS (SELECT 1 FROM PO_LINE_ALL l WHERE l.HEADER_ID = h.ID "
                       "AND l.POR_RECEIVE_DATE <= %1) THEN 'Y' ELSE 'N' END AS DUE "
                       "FROM PO_HEADERS_ALL h WHERE (COALESCE(h.STATUS_CODE, '') IN (%2)) AND (%3) AND (%4)")
            .arg(conn.dialect().addDays(QStringLiteral("?"), QStringLiteral("COALESCE(l.FULL_LEAD_TIME, 0)")), marks.join(QStringLiteral(", ")),
                 run.sql, dept.sql);
    // Due: the latest order date of a line (its delivery date less its lead time) has come by
    // the session date plus 0.6 day.
    const QVariant due = conn.dialect().bindValue(db::FromDayNumber(dm_.GlobalParams().GetToday() + 0.6));
    // The values must stand in the order of the question marks in the text: the due date inside
    // the CASE, then states, run and department. For a session day number of 45000 the due value
    // is 45000.6; with a lead time of 7, a line for day 45007 is due (45007 <= 45007.6) and one
    // for day 45008 is not.
    return {sql, QVariantList{due} + values + run.values + dept.values};
}

PoPrepare::Totals PoPrepare::LineTotals(db::Connection& conn, int headerId) const
{
    db::Query q = conn.query(QStringLiteral("SELECT SUM(Ven_Unit_Qty * Ven_Unit_PRICE_Notax) AS UNTAXED, "
                                            "SUM(Ven_Unit_Qty * Ven_Unit_PRICE) AS TAXED FROM PO_LINE_ALL WHERE HEADER_ID = ?"),
                             {headerId});
    Totals t;
    // The sums come back as one row even for an order without lines, and are then NULL. A line
    // with a NULL quantity or price adds nothing.
    if (q.next()) {
        t.untaxed = q.number(QStringLiteral("UNTAXED"));
        t.taxed = q.number(QStringLiteral("TAXED"));
    }
    return t;
}

int PoPrepare::Continue(db::Connection& conn)
{
    // Opened before the SELECT, so that the row locks it takes are held until the commit.
    db::Transaction tx(conn);
    PoFlow flow(dm_, conn);
    const PoCondition run = flow.RunScope();
    const PoCondition dept = flow.DeptScope(false);
    // The ids are read out first, so the query has gone out of scope before the updates start on
    // the same connection.
    QList<int> ticked;
    {
        // Locked as they are read (PostgreSQL): a tick or state changed by another client
        // meanwhile waits for this step, and the order is then seen as it is.
        db::Query q = conn.query(QStringLiteral("SELECT h.ID FROM PO_HEADERS_ALL h WHERE h.STATUS_CODE = 'PREPARE' "
                                                "AND h.opState = 'Y' AND (%1) AND (%2) ORDER BY h.ID")
                                         .arg(run.sql, dept.sql)
                                     + conn.dialect().forUpdate(),
                                 run.values + dept.values);
        while (q.next())
            ticked << q.integer(QStringLiteral("ID"));
    }
    // A line ordered below zero (stored by an earlier version, where the entries took it) is
    // passed on by none: the whole step is refused, naming the order, and nothing moves.
    RefuseNegativeLines(conn, dm_, "PO_HEADERS_ALL", "PO_LINE_ALL", ticked);
    const QString name = dm_.GlobalParams().GetUserName();
    int moved = 0;
    for (const int id : ticked) {
        // The target is worked out for each order by its id, so orders ticked together need not go
        // to the same state.
        const PoTarget target = flow.NextTarget(QStringLiteral("A"), PoMoveKind::Continue, id);
        // An order that Move does not take is left out of the count and gets no buyer name; the
        // loop goes on with the others.
        if (!flow.Move(id, QStringLiteral("PREPARE"), target))
            continue;
        conn.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET BuyerName = ? WHERE ID = ?"), {name.left(50), id});
        ++moved;
    }
    // The log entry and the clean-up run even when nothing was ticked. The count returned is taken
    // before the clean-up, so orders deleted there do not lower it.
    dm_.LogOperation(conn, 10006, dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG07")));
    flow.DeleteEmptyPurchaseOrders();
    tx.commit();
    return moved;
}

} // namespace tarn::purchasing
