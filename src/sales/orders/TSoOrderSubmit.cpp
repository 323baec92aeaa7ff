// The checks shared by save and submission, and the submission into the approval flow with
// the customer's credit snapshot.
#include "sales/orders/TSoOrderDocs.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "sales/SoFlow.h"
#include "sales/SoStates.h"
#include "sales/orders/SoOrderQuestions.h"
#include "sales/orders/SoOrderSql.h"
#include "shared/Rounding.h"
#include "shared/TGlobalParams.h"
#include <QRegularExpression>
#include <cmath>

namespace tarn::sales {

// The number of decimals comes from GetSys209010, so callers that pass only a value all round
// prices by the same setting.
double TSoOrderDocs::RoundPrice(double value) const
{
    return RoundPrice(value, dm_.GlobalParams().GetSys209010());
}

double TSoOrderDocs::RoundPrice(double value, int decimals)
{
    return RoundTo(value, decimals);
}

// Stops at the first gap found, so the operator hears of one at a time. Without a header row it
// returns false and says nothing.
bool TSoOrderDocs::CheckHeader()
{
    if (header().rowCount() == 0)
        return false;
    const db::DataSet& h = header();
    // A forecast needs none of the rest.
    if (h.value(0, QStringLiteral("ORDER_TYPE")).toInt() == SoTypeForecast)
        return true;
    // A yes to MSG12 ends the check here and a no lets the order pass without the code. The
    // questions in CheckLines work the other way round: there a no refuses.
    if (h.value(0, QStringLiteral("PURCHASE_ORDER_CODE")).toString().trimmed().isEmpty()
        && questions_.Ask(Msg("MSG12")))
        return false;
    if (h.value(0, QStringLiteral("SalesAgentName")).toString().trimmed().isEmpty()) {
        questions_.Say(Msg("MSG13"));
        return false;
    }
    if (h.value(0, QStringLiteral("CUSTOMER_CODE")).toString().trimmed().isEmpty()) {
        questions_.Say(Msg("MSG14"));
        return false;
    }
    return true;
}

// Returns false at the first line refused, sometimes without a message of its own; SubmitOrder
// then adds MSG08. An order without lines passes, so the caller has to test for that itself. The
// check also writes: lines passed before a refusal already have their requested day changed.
bool TSoOrderDocs::CheckLines()
{
    db::DataSet& l = lines();
    const TGlobalParams& gp = dm_.GlobalParams();
    // Runs before CheckHeader in SubmitOrder, so the header row may be absent. Customer 0 turns
    // the comparison with the last price off.
    const int customerId = header().rowCount() > 0 ? header().value(0, QStringLiteral("CUSTOMER_ID")).toInt() : 0;
    const QDateTime dayBefore = dm_.SessionNow().addDays(-1);
    for (int row = 0; row < l.rowCount(); ++row) {
        const QString itemCode = l.value(row, QStringLiteral("INV_ITEM_CODE")).toString().trimmed();
        if (itemCode.isEmpty())
            return false;
        if (l.value(row, QStringLiteral("ORDER_QUANTITY")).toDouble() < 0.01)
            return false;
        // A requested day an older version kept as a text that names none is said: the line
        // would be planned on no day.
        const db::StoredDay read = db::ReadStoredDay(l.value(row, QStringLiteral("REQUESTED_DATE_CUR")));
        if (read.isUnread()) {
            questions_.Say(Msg("MSG_UndatedLine").arg(itemCode, read.unread));
            return false;
        }
        QDateTime requested = read.day;
        // Asked only in new order mode, for a line with nothing shipped, when the requested time
        // is at least a full day past. At 15:00 on the 10th, midnight of the 9th is asked about
        // and midnight of the 10th is not.
        if (l.value(row, QStringLiteral("SHIPPED_QUANTITY")).toDouble() < 0.001 && newOrderMode_ && requested.isValid()
            && dayBefore >= requested && !questions_.Ask(Msg("MSG27")))
            return false;
        const double price = l.value(row, QStringLiteral("UNIT_PRICE")).toDouble();
        // An empty, zero or negative price needs a yes, and such a line is not compared with the
        // last price.
        if (price < 0.00001) {
            if (!questions_.Ask(Msg("MSG28")))
                return false;
        } else if (gp.GetSys201045On() && customerId > 0) {
            // The price of the customer's most recent order of the item (this one once saved).
            const double last =
                conn().scalar(SoLastPriceSql(), {l.value(row, QStringLiteral("INV_ITEM_ID")).toInt(), customerId})
                    .toDouble();
            // The deviation is a percentage of the last price: 10 before and 12 now gives 20,
            // which is asked about when the setting is below 20. An item without an earlier price
            // reads as 0, and the first test then skips the division.
            if (last > 0.0001 && std::abs(last - price) / last * 100 > gp.GetSys201045Value()
                && !questions_.Ask(Msg("MSG29") + itemCode + Msg("MSG30") + QString::number(last) + Msg("MSG31")))
                return false;
        }
        if (requested.isValid()) {
            // The double remainder brings any number into 0 to 23, negative ones too: 25 becomes 1
            // and -1 becomes 23. QTime would be invalid outside that range. An empty SendHour
            // gives midnight.
            const int hour = ((l.value(row, QStringLiteral("SendHour")).toInt() % 24) + 24) % 24;
            requested.setTime(QTime(hour, 0));
            l.setValue(row, QStringLiteral("REQUESTED_DATE_CUR"), requested);
        }
    }
    return true;
}

// Everything that can refuse or ask comes before the write, so a no from the operator leaves the
// stored state alone. The work counters move only once the write has succeeded.
bool TSoOrderDocs::SubmitOrder()
{
    if (key().isNull())
        return false;
    if (!CheckLines()) {
        questions_.Say(Msg("MSG08"));
        return false;
    }
    if (!CheckHeader())
        return false;
    if (lines().rowCount() == 0) {
        questions_.Say(Msg("MSG09"));
        return false;
    }
    if (const QString refusal = validate(); !refusal.isEmpty()) {
        questions_.Say(refusal);
        return false;
    }
    db::DataSet& h = header();
    const int customerId = h.value(0, QStringLiteral("CUSTOMER_ID")).toInt();
    const QString customerCode = h.value(0, QStringLiteral("CUSTOMER_CODE")).toString().trimmed();
    double orderMoney = 0;
    for (int row = 0; row < lines().rowCount(); ++row)
        orderMoney += lines().value(row, QStringLiteral("UNIT_PRICE")).toDouble()
            * lines().value(row, QStringLiteral("ORDER_QUANTITY")).toDouble();
    double thisOrder = 0, released = 0, receivable = 0;
    const double credit =
        dm_.GetCustomerExposure(customerId, key().toInt(), customerCode, thisOrder, released, receivable);
    // What is left is the credit less receivables and released orders. With 1000, 300 and 200
    // there is 500 left, so an order of 600 brings up MSG33 and one of exactly 500 does not.
    if (credit - receivable - released < orderMoney && !questions_.Ask(Msg("MSG33")))
        return false;

    // The next step is settled before the write because its state goes into the UPDATE and its
    // departments and function code choose the counters afterwards.
    const SoNextStep next = NextSoStep(dm_, SoLetterSubmit, customerCode);
    if (next.state.isEmpty()) {
        questions_.Say(SaveFailedText);
        return false;
    }
    QString declare;
    // Stays empty unless the setting is on and the customer's flag is Y; an empty value selects
    // the UPDATE that leaves cstState alone.
    if (dm_.GlobalParams().GetSys761001()) {
        const QVariant flag =
            conn().scalar(QStringLiteral("SELECT ndCstDecl FROM CONSUMER_Detail WHERE id = ?"), {customerId});
        if (flag.toString().trimmed() == QLatin1String("Y"))
            declare = QStringLiteral("0");
    }
    const QVariant order = key();
    const QString orderCode = h.value(0, QStringLiteral("ORDER_CODE")).toString();
    h.setValue(0, QStringLiteral("CreditMoney"), credit);
    h.setValue(0, QStringLiteral("NoPayMoney"), receivable);
    h.setValue(0, QStringLiteral("NoSendMoney"), released);
    h.setValue(0, QStringLiteral("OrderMoney"), orderMoney);
    const bool written = WriteOrderWith([&](db::Connection& c) {
        // The state moves only from entry: a second submission changes nothing more.
        const QString sql = declare.isEmpty()
            ? QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = ? WHERE ID = ? AND CURRENT_STATE IN ('NEW', 'REEDIT')")
            : QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = ?, cstState = '0' WHERE ID = ? "
                             "AND CURRENT_STATE IN ('NEW', 'REEDIT')");
        // Any count other than one row means the order had left entry in the meantime. The
        // exception comes before LogOperation, so no submission is logged for a state that did not
        // move.
        if (c.exec(sql, {next.state, order}) != 1)
            throw db::DbError(QStringLiteral("the order is no longer in entry"));
        dm_.LogOperation(c, LogSubmitted, Msg("MSG10") + orderCode);
    });
    if (!written)
        return false;
    // The counter of the step that holds the order now, after the commit.
    const QStringList depts = next.depts.split(QRegularExpression(QStringLiteral("[,;，]")), Qt::SkipEmptyParts);
    // With the setting on, a list such as "D1;D2，D3" raises three department counters; without
    // departments or the setting, the one menu counter is raised instead.
    if (!depts.isEmpty() && dm_.GlobalParams().GetSys200001()) {
        for (const QString& dept : depts)
            if (!dept.trimmed().isEmpty())
                dm_.IncDeptWorkNum(next.functionCode, dept.trimmed());
    } else {
        dm_.IncMenuWorkNum(next.functionCode);
    }
    // The UPDATE went past the data sets in memory, so the order is read again to show its new
    // state.
    load(order);
    mayClose_ = true;
    return true;
}

// Turns a refusal into an exception, for callers that take a normal return as success.
void TSoOrderDocs::submit()
{
    if (!SubmitOrder())
        throw db::DbError(QStringLiteral("the order was not submitted"));
}

} // namespace tarn::sales
