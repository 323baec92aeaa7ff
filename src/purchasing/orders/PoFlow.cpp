/*
 * Carries purchase orders from state to state and keeps the counters of waiting work in step. A
 * step is first turned into a PoTarget, through the flow letters for a continue or directly for an
 * approval, release or return. Move then writes that target on condition that the order is still
 * in the state it came from, and raises the counter. RunStep does this for a set of ticked orders
 * in one transaction, chosen through RunScope and DeptScope. The remaining methods complete tax
 * prices and delete orders left without lines.
 */
#include "purchasing/orders/PoFlow.h"
#include "purchasing/orders/PoPrepare.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::purchasing {

namespace {

const QString Prepare = QStringLiteral("PREPARE");

// The department column and work-list code of a state reached by a continue.
PoTarget ContinueTarget(const QString& state)
{
    if (state == u"2")
        return {state, QStringLiteral("OrderAuditDept"), QStringLiteral("POApprove")};
    if (state == u"3")
        return {state, QStringLiteral("OrderApproveDept"), QStringLiteral("POApprove2")};
    if (state == u"4")
        return {state, QStringLiteral("OrderConfirmDept"), QStringLiteral("POFirm")};
    // Any other state sends the order back to preparation. Only the preparation continue can get
    // here, because NextTarget answers the audit's other states itself.
    return PoFlow::ReturnTarget();
}

// Column names cannot be bound as parameters, so VendorDept and Move put them into the SQL text.
// This list is what limits that text to five known names; the match is case-sensitive, and a new
// department column must be added here as well.
bool IsDeptColumn(const QString& column)
{
    static const QStringList known{QStringLiteral("OrderInputDept"), QStringLiteral("OrderAuditDept"),
                                   QStringLiteral("OrderApproveDept"), QStringLiteral("OrderConfirmDept"),
                                   QStringLiteral("OrderPrintDept")};
    return known.contains(column);
}

} // namespace

PoFlow::PoFlow(TdmUpdata& dm, db::Connection& conn) : dm_(dm), conn_(conn) {}

PoTarget PoFlow::ReturnTarget()
{
    return {Prepare, QStringLiteral("OrderInputDept"), QStringLiteral("POPrepare")};
}

PoTarget PoFlow::NextTarget(const QString& doneLetter, PoMoveKind kind, int headerId)
{
    // A return depends on neither the flow letters nor the order, and an approval goes to 4 or 31
    // whatever letters follow.
    if (kind == PoMoveKind::Return)
        return ReturnTarget();
    if (kind == PoMoveKind::Approve)
        return ApproveTarget(headerId);
    const QString next = dm_.NextPoState(doneLetter).state;
    const bool audit = doneLetter.trimmed().toUpper() == u"B";
    // The audit continue into any state but 3 or 4 leaves the department empty and raises nothing.
    if (audit && next != u"3" && next != u"4")
        return {next, QString(), QString()};
    PoTarget target = ContinueTarget(next);
    // The audit continue into 4 is held like an approval; the preparation continue is not.
    if (target.state == u"4" && audit && HoldsForQuantity(headerId)) {
        // Only state and work code are replaced. The department column stays OrderConfirmDept, so
        // a held order already belongs to the department that will confirm it, and firmToo makes
        // Move raise that department's counter as well.
        target.state = QStringLiteral("31");
        target.workCode = QStringLiteral("CTRLPOQTY");
        target.held = true;
        target.firmToo = true;
    }
    return target;
}

PoTarget PoFlow::ApproveTarget(int headerId, bool release)
{
    PoTarget target{QStringLiteral("4"), QStringLiteral("OrderPrintDept"), QStringLiteral("POFirm")};
    // A release has to skip the check: the order would still meet the hold condition and go
    // straight back to 31.
    if (!release && HoldsForQuantity(headerId)) {
        target.state = QStringLiteral("31");
        target.workCode = QStringLiteral("CTRLPOQTY");
        target.held = true;
    }
    return target;
}

bool PoFlow::HoldsForQuantity(int headerId)
{
    if (!dm_.GlobalParams().GetSys401025())
        return false;
    // One short line is enough to hold the order: 80 allotted against 100 ordered holds, 100
    // against 100 does not. Missing quantities count as 0, so a line with neither is not short.
    return conn_
        .query(QStringLiteral("SELECT 1 FROM PO_HEADERS_ALL h WHERE h.id = ? AND (h.FROM_TYPE_LOOKUP_CODE = 'HAND' "
                              "OR EXISTS (SELECT 1 FROM PO_LINE_ALL l WHERE l.HEADER_ID = h.id "
                              "AND COALESCE(l.MRP_POR_ALLot, 0) < COALESCE(l.QUANTITY_COMMITTED, 0)))"),
               {headerId})
        .next();
}

QString PoFlow::VendorDept(int vendorId, const QString& deptColumn)
{
    if (!IsDeptColumn(deptColumn))
        return {};
    return db::TrimmedText(
        conn_.scalar(QStringLiteral("SELECT %1 FROM VENDOR_Detail WHERE id = ?").arg(deptColumn), {vendorId}));
}

bool PoFlow::Move(int headerId, const QString& fromState, const PoTarget& target, PoStamp stamp)
{
    // Refuses an unknown column before any SQL is built; an empty one is allowed and empties
    // EditDept.
    if (!target.deptColumn.isEmpty() && !IsDeptColumn(target.deptColumn))
        return false;
    const TGlobalParams& gp = dm_.GlobalParams();
    const QString dept = target.deptColumn.isEmpty()
        ? QStringLiteral("''")
        : QStringLiteral("(SELECT d.%1 FROM VENDOR_Detail d WHERE d.id = PO_HEADERS_ALL.VENDOR_ID)").arg(target.deptColumn);
    QString signs;
    // The values must follow the order of the placeholders: new state, then the signature values
    // if there are any, then order id and old state.
    QVariantList values{target.state};
    if (stamp != PoStamp::None) {
        const QDateTime day = dm_.Today();
        const QString n = stamp == PoStamp::Audit1 ? QStringLiteral("1") : QStringLiteral("2");
        signs = QStringLiteral(", Audit%1_code = ?, Audit%1_Name = ?, Audit%1_date = ?").arg(n);
        values << gp.GetUserCode().left(30) << gp.GetUserName().left(50) << day;
        // The second signature binds the same day twice, once for its own date and once for
        // APPROVED_DATE.
        if (stamp == PoStamp::Audit2) {
            signs += QStringLiteral(", APPROVED_DATE = ?");
            values << day;
        }
    }
    values << headerId << fromState;
    db::Transaction tx(conn_);
    const int moved = conn_.exec(
        QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = ?, EditDept = %1%2 WHERE id = ? AND STATUS_CODE = ?")
            .arg(dept, signs),
        values);
    // Another client was faster, or the order is gone. No counter has been raised yet, so nothing
    // has to be taken back.
    if (moved != 1)
        return false;
    // Read back because the department was worked out inside the UPDATE; the counter then goes to
    // exactly the department stored in the order.
    const QString newDept =
        db::TrimmedText(conn_.scalar(QStringLiteral("SELECT EditDept FROM PO_HEADERS_ALL WHERE id = ?"), {headerId}));
    if (target.held) {
        // The quantity control is one desk: always the global counter.
        dm_.IncMenuWorkNum(conn_, QStringLiteral("CTRLPOQTY"));
        if (target.firmToo)
            RaiseWork(QStringLiteral("POFirm"), newDept);
    } else if (!target.workCode.isEmpty()) {
        RaiseWork(target.workCode, newDept);
    }
    tx.commit();
    return true;
}

int PoFlow::CountTicked(const QString& state)
{
    const PoCondition run = RunScope();
    return conn_
        .scalar(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL h WHERE h.STATUS_CODE = ? AND h.opState = 'Y' AND ")
                    + run.sql,
                QVariantList{state} + run.values)
        .toInt();
}

PoStepResult PoFlow::RunStep(PoStep step, const QString& fromState, const QList<int>& shown)
{
    PoStepResult result;
    db::Transaction tx(conn_);
    // Counted without regard to department or shown rows, so a caller can tell "nothing ticked"
    // (ticked 0) from "ticked, but none moved" (ticked 3, moved 0).
    result.ticked = CountTicked(fromState);
    if (result.ticked == 0)
        return result;
    const PoCondition run = RunScope();
    const PoCondition dept = fromState == u"31" ? PoCondition{QStringLiteral("1=1"), {}} : DeptScope(false);
    QList<int> ticked;
    {
        // Locked as they are read (PostgreSQL): an order another client is moving is seen
        // as that client leaves it.
        db::Query q = conn_.query(QStringLiteral("SELECT h.id FROM PO_HEADERS_ALL h WHERE h.STATUS_CODE = ? "
                                                 "AND h.opState = 'Y' AND (%1) AND (%2) ORDER BY h.id")
                                          .arg(run.sql, dept.sql)
                                      + conn_.dialect().forUpdate(),
                                  QVariantList{fromState} + run.values + dept.values);
        // An order ticked in the table but not in the operator's current list is passed over.
        while (q.next())
            if (const int id = q.integer(QStringLiteral("id")); shown.contains(id))
                ticked << id;
    }
    // An order holding a line below zero (an earlier version's) goes no further than back for
    // mending: every other step is refused whole, naming it.
    if (step != PoStep::Return)
        RefuseNegativeLines(conn_, dm_, "PO_HEADERS_ALL", "PO_LINE_ALL", ticked);
    for (const int id : ticked) {
        PoTarget target;
        // The second signature is the default; only the audit continue and the return replace it.
        PoStamp stamp = PoStamp::Audit2;
        switch (step) {
        case PoStep::AuditContinue:
            target = NextTarget(QStringLiteral("B"), PoMoveKind::Continue, id);
            stamp = PoStamp::Audit1;
            break;
        case PoStep::DirectApprove:
        case PoStep::Approve:
            target = ApproveTarget(id);
            break;
        case PoStep::Release:
            target = ApproveTarget(id, true);
            break;
        case PoStep::Return:
            target = ReturnTarget();
            // A return leaves the signatures already in the order untouched.
            stamp = PoStamp::None;
            break;
        }
        // An order that has left fromState is simply not counted; the loop goes on with the
        // others.
        if (Move(id, fromState, target, stamp))
            ++result.moved;
    }
    tx.commit();
    return result;
}

void PoFlow::RaiseWork(const QString& code, const QString& dept, int count)
{
    if (dm_.GlobalParams().GetSys400001() && !dept.trimmed().isEmpty())
        dm_.IncDeptWorkNum(conn_, code, dept.trimmed(), count);
    else
        dm_.IncMenuWorkNum(conn_, code, count);
}

int PoFlow::LatestRun()
{
    // MAX over an empty table is NULL, which toInt turns into 0.
    return conn_.scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
}

PoCondition PoFlow::RunScope()
{
    // The outer brackets matter: callers append this after AND, and without them the OR would let
    // manual orders of every state through.
    return {QStringLiteral("(h.MRP_ID = ? OR h.FROM_TYPE_LOOKUP_CODE = 'HAND')"), {LatestRun()}};
}

PoCondition PoFlow::DeptScope(bool forList)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    const QString dept = gp.GetDeptCode().trimmed();
    // "1=1" without values lets callers join the fragment with AND in every case.
    if (!gp.GetSys400001() || dept.isEmpty() || (forList && gp.GetCanAdd()))
        return {QStringLiteral("1=1"), {}};
    return {QStringLiteral("h.EditDept = ?"), {dept}};
}

double PoFlow::TaxPrice(double price, double taxPercent)
{
    return price * (1.0 + taxPercent / 100.0);
}

int PoFlow::FillTaxPrices(int headerId)
{
    // The same formula as TaxPrice, done in the database: price 20 with TAXVALUE 13 gives 22.6,
    // and a missing TAXVALUE leaves the price as it is. Lines that already have a tax price are
    // not touched.
    return conn_.exec(QStringLiteral("UPDATE PO_LINE_ALL SET UNIT_PRICE_TAX = UNIT_PRICE * (1 + COALESCE((SELECT h.TAXVALUE "
                                     "FROM PO_HEADERS_ALL h WHERE h.id = PO_LINE_ALL.HEADER_ID), 0) / 100.0) "
                                     "WHERE HEADER_ID = ? AND COALESCE(UNIT_PRICE_TAX, 0) = 0 AND UNIT_PRICE IS NOT NULL"),
                      {headerId});
}

int PoFlow::DeleteEmptyPurchaseOrders()
{
    const QDateTime day = TdmUpdata::StartOfDay(dm_.Today());
    // COALESCE and the IS NOT NULL test keep the negated bracket from becoming NULL, which would
    // spare the row. A manual order without a creation date is therefore deleted. The day runs
    // from midnight up to, but not including, the next midnight.
    return conn_.exec(QStringLiteral("DELETE FROM PO_HEADERS_ALL WHERE NOT EXISTS (SELECT 1 FROM PO_LINE_ALL l "
                                     "WHERE l.HEADER_ID = PO_HEADERS_ALL.id) AND NOT (COALESCE(FROM_TYPE_LOOKUP_CODE, '') = 'HAND' "
                                     "AND COALESCE(STATUS_CODE, '') = 'PREPARE' AND CREATION_DATE IS NOT NULL "
                                     "AND CREATION_DATE >= ? AND CREATION_DATE < ?)"),
                      {day, day.addDays(1)});
}

int PoFlow::CleanUpForConfirmation()
{
    if (dm_.GlobalParams().GetViaInternet())
        return 0;
    db::Transaction tx(conn_);
    // Lines go first, so that the second statement also finds the orders this one has just
    // emptied. The result adds both: three lines and one order give 4.
    int n = conn_.exec(QStringLiteral("DELETE FROM PO_LINE_ALL WHERE COALESCE(QUANTITY_COMMITTED, 0) = 0 AND EXISTS "
                                      "(SELECT 1 FROM PO_HEADERS_ALL h WHERE h.id = PO_LINE_ALL.HEADER_ID AND h.STATUS_CODE = '4')"));
    n += conn_.exec(QStringLiteral("DELETE FROM PO_HEADERS_ALL WHERE STATUS_CODE = '4' AND NOT EXISTS "
                                   "(SELECT 1 FROM PO_LINE_ALL l WHERE l.HEADER_ID = PO_HEADERS_ALL.id)"));
    tx.commit();
    return n;
}

QList<QPair<QString, QString>> PoStateTexts()
{
    // '6' and 'FIRMED' share one text, so a text cannot be turned back into a single state.
    return {{QStringLiteral("PREPARE"), QStringLiteral("准备中")}, {QStringLiteral("2"), QStringLiteral("待审核")},
            {QStringLiteral("3"), QStringLiteral("待批准")},       {QStringLiteral("31"), QStringLiteral("数量控制")},
            {QStringLiteral("4"), QStringLiteral("待供应商确认")}, {QStringLiteral("5"), QStringLiteral("在途供应")},
            {QStringLiteral("6"), QStringLiteral("待入库")},       {QStringLiteral("FIRMED"), QStringLiteral("待入库")},
            {QStringLiteral("8"), QStringLiteral("入库完成")}};
}

} // namespace tarn::purchasing
