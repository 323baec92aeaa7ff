// The statements of finance's read-mostly queries, without widgets: payable and receivable
// statements with their lines, payments and receipts, receipt and delivery lines on
// statements with their paid or collected amounts, open work orders, orders in transit and
// the monthly money plan, each one SELECT without ORDER BY (a list's query, keyed by id
// unless said). Every value is bound: searched texts are found literally, an item
// prefix is a prefix, a day range takes both whole days.
#pragma once
#include "finance/ledgers/LedgerBooks.h"
#include <QDate>
#include <QString>
#include <QStringList>

namespace tarn::db { class Connection; class Dialect; }

namespace tarn::finance {

class StatementQueries {
public:
    // --- Statements, payments and receipts -----------------------------------------------------
    // Every statement (any state) whose number contains `text`; a blank text lists them all.
    static LedgerQuery ApStatements(const QString& text);
    static LedgerQuery ArStatements(const QString& text);
    // The lines of one statement (one '?': its id).
    static LedgerQuery ApStatementLines();
    static LedgerQuery ArStatementLines();
    // Payments whose number contains `text`.
    static LedgerQuery ApPayments(const QString& text);
    // Receipts entered from the start of `from` whose `column` contains `text`; the column
    // must be one of ReceiptColumns().
    static LedgerQuery Receipts(const QDate& from, const QString& column, const QString& text);
    static const QStringList& ReceiptColumns();
    // The label of the searched receipt column after a title click: its own for the number
    // and the customer, `current` kept for any other column.
    static QString ReceiptFieldLabel(const QString& column, const QString& current);

    // --- Lines on statements --------------------------------------------------------------------
    struct LineFilter {
        QString party;      // supplier or customer code; blank: any
        QString itemPrefix; // blank: any
        QDate from, to;     // document dates, both whole days
        bool showAll = false; // deliveries: also the lines collected in full
    };
    // Purchase and subcontract receipt lines on payable statements with Pay, the amounts to
    // the cent (MoneyAll with tax, MoneyAll_Notax) and the unpaid ndPay (MoneyAll less Pay in
    // cents, as the write-off counts them).
    static LedgerQuery UnpaidReceiptLines(const db::Dialect& d, const LineFilter& f);
    // Sales delivery lines on receivable statements with their order, the amounts to the cent
    // and the collected RecMoney; unless showAll, only lines that still owe a cent.
    static LedgerQuery OpenDeliveryLines(const db::Dialect& d, const LineFilter& f);
    // The sums of the listed delivery lines in cents; owed() is what the customer still owes.
    struct DeliveryTotals {
        qint64 all = 0, noTax = 0, collected = 0;
        qint64 owed() const { return all - collected; }
    };
    static DeliveryTotals OpenDeliveryTotals(db::Connection& conn, const LineFilter& f);
    // Sets the customer order number of a sales order that has none; false when the order
    // already has one (nothing written).
    static bool FillCustomerOrderNumber(db::Connection& conn, int orderId, const QString& number);

    // --- Work and goods in transit --------------------------------------------------------------
    static LedgerQuery OpenWorkOrders(const QString& itemPrefix);
    // Released order lines not received in full with ndSendQty (the quantity in transit), of
    // purchase or subcontract orders.
    static LedgerQuery InTransit(bool subcontract, const QString& supplier, const QString& itemPrefix);

    // --- Money plan -----------------------------------------------------------------------------
    // Sets labour and overhead prices of items that have neither to 0.
    static void ZeroEmptyItemPrices(db::Connection& conn);
    // One row per year and month (yy, mm; key RN in their order) with the eight sums and the
    // three differences. A sales line whose requested day is a text an older version kept counts
    // in no month; MoneyPlanUndated names those lines with their text.
    static LedgerQuery MoneyPlan(const db::Dialect& dialect);
    static QStringList MoneyPlanUndated(db::Connection& conn);

    // The code of a "code__name" choice, or the trimmed text.
    static QString PartyCodeOf(const QString& choice);
};

} // namespace tarn::finance
