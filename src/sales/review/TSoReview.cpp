/*
 * Moves the ticked orders of one flow step to another state as a batch. Both actions count the
 * ticks and stop at zero, then settle the target state, read the orders with their customers'
 * departments and hand Move one department per order. The departments Move gives back drive the
 * counters, and their number decides whether the operation is logged.
 */
#include "sales/review/TSoReview.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "sales/SoStates.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

namespace {

// Operation-log code of a flow step done.
constexpr int SoReviewStepLogged = 20020;

} // namespace

TSoReview::TSoReview(TdmUpdata& dm, QString state, char16_t letter)
    : dm_(dm), state_(std::move(state)), letter_(letter)
{
}

int TSoReview::CountTicked()
{
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE CURRENT_STATE = ? AND opState = ?"),
                {state_, SoTicked})
        .toInt();
}

// The inner join can make this list shorter than CountTicked: with three ticks and one unknown
// customer code, the result reports ticked 3 and moved at most 2.
QList<TSoReview::Ticked> TSoReview::ReadTicked()
{
    // An order whose customer code names no customer stays where it is.
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT h.ID, c.OrderApproveDept, c.OrderInputDept FROM OM_So_Headers h "
                       "JOIN CONSUMER_Detail c ON c.CODE = h.CUSTOMER_CODE "
                       "WHERE h.CURRENT_STATE = ? AND h.opState = ? ORDER BY h.ID"),
        {state_, SoTicked});
    QList<Ticked> orders;
    while (q.next())
        orders.append({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("OrderApproveDept")).trimmed(),
                       q.text(QStringLiteral("OrderInputDept")).trimmed()});
    return orders;
}

// depts runs parallel to orders: depts.at(i) becomes the EditDept of orders.at(i), so both lists
// need the same length and order.
QStringList TSoReview::Move(const QList<Ticked>& orders, const QString& to, const QStringList& depts)
{
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& session = dm_.GlobalParams();
    const QString update = QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = ?, EditDept = ?, opState = ?, "
                                          "Audit_code_other = ?, Audit_Name_other = ?, Audit_date_other = %1 "
                                          "WHERE ID = ? AND CURRENT_STATE = ?")
                               .arg(conn.dialect().now());
    QStringList moved;
    db::Transaction tx(conn);
    for (int i = 0; i < orders.size(); ++i) {
        // The number of changed rows tells whether this order was still in state_. If another
        // operator has moved it, no row changes, its department is not returned and no counter is
        // raised for it.
        if (conn.exec(update, {to, depts.at(i), SoUnticked, session.GetUserCode(), session.GetUserName(),
                               orders.at(i).id, state_})
            == 1)
            moved << depts.at(i);
    }
    tx.commit();
    return moved;
}

// Expects one entry per moved order, so repeats matter: "D1", " ", "D1" gives two department calls
// for D1 and one global call.
void TSoReview::Count(const QString& functionCode, const QStringList& depts)
{
    for (const QString& dept : depts) {
        if (dept.trimmed().isEmpty())
            dm_.IncMenuWorkNum(functionCode);
        else
            dm_.IncDeptWorkNum(functionCode, dept.trimmed());
    }
}

SoReviewResult TSoReview::PassOn(const QString& logText)
{
    SoReviewResult result;
    result.ticked = CountTicked();
    if (result.ticked == 0)
        return result;
    const TdmUpdata::FlowStep next = dm_.GetSoApprovalFlow(QString(QChar(letter_)));
    result.state = next.state;
    result.functionCode = next.code;
    const QList<Ticked> orders = ReadTicked();
    QStringList depts;
    // Only the approval step is addressed to departments. The blank used otherwise is trimmed to
    // nothing in Count and so goes to the global counter.
    for (const Ticked& order : orders)
        depts << (next.state == SoStateApprove ? order.approveDept : QStringLiteral(" "));
    const QStringList moved = Move(orders, next.state, depts);
    result.moved = int(moved.size());
    Count(next.code, moved);
    if (result.moved > 0)
        dm_.LogOperation(SoReviewStepLogged, logText);
    return result;
}

SoReviewResult TSoReview::ReturnForEdit(const QString& logText)
{
    SoReviewResult result;
    result.ticked = CountTicked();
    if (result.ticked == 0)
        return result;
    // The target is fixed, with no look at the approval flow, so letter_ plays no part in a
    // return.
    result.state = SoStateReedit;
    result.functionCode = SoMenuInput;
    const QList<Ticked> orders = ReadTicked();
    QStringList depts;
    for (const Ticked& order : orders)
        depts << order.inputDept;
    const QStringList moved = Move(orders, SoStateReedit, depts);
    result.moved = int(moved.size());
    Count(SoMenuInput, moved);
    if (result.moved > 0)
        dm_.LogOperation(SoReviewStepLogged, logText);
    return result;
}

} // namespace tarn::sales
