// The statements of the customer and open-order queries: every text and date the operator gives
// is bound, and a searched column comes only from the title map of its window. Plain functions,
// so that the tests run them without a window.
#pragma once
#include "platform/db/DataSet.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace tarn::db {
class Connection;
class Dialect;
}

namespace tarn::sales {

struct QueryStatement {
    QString select;
    QVariantList values;
};

// --- The order and item queries (twins) --------------------------------------------------------
// Orders of states 4, 5, 6 and 8 dated from the start of `from` up to, not including, the last
// moment of `to`; of one customer when `customer` is not blank. An order day an older version
// kept as a text (SQLite) lies in no period, in these and the queries below.
struct ConsumerPeriod {
    QDate from;
    QDate to;
    QString customer;
};
QueryStatement ConsumerOrders(const db::Dialect& dialect, const ConsumerPeriod& period);          // key ID
QueryStatement ConsumerOrderLines();                                  // one '?': the order
QueryStatement ConsumerTotals(const db::Dialect& dialect, const ConsumerPeriod& period);          // Qty, money per customer
QueryStatement ConsumerDailyTrend(const db::Dialect& dialect, const ConsumerPeriod& period);      // qty, money per DATE_ORDERED
QueryStatement ConsumerItemTotals(const db::Dialect& dialect, const ConsumerPeriod& period);      // per customer and item
// The orders the queries above would take but for their day, a text an older version kept
// (SQLite), which lies in no period: each named with its text, for the form to say.
QStringList ConsumerUnreadDays(db::Connection& conn, const ConsumerPeriod& period);
// The customers of orders of any state dated within the period ("code__name" choices).
QStringList ConsumerChoices(db::Connection& conn, const QDate& from, const QDate& to);
// The customer code of a choice ("C001__name" or a typed code).
QString ConsumerCodeOf(const QString& choice);

// The week of a date counted back from the session date's week, weeks starting on Monday: 0
// for the current week, 1 for the week before, ... (negative for weeks after it).
int WeekIndex(const QDate& date, const QDate& sessionDate);
// The weekly trend of one item (and one customer when not blank) over the period: per week
// index ITEM_CODE, intervule, WeekEnd (the latest order date of the week), Qty and money,
// oldest week first. Weeks counted in the program, the same on both databases.
db::DataSet ReadWeeklyTrend(db::Connection& conn, const ConsumerPeriod& period, const QString& itemCode,
                            const QDate& sessionDate);

// --- The approved-lines query -------------------------------------------------------------------
// The columns a title click may make the searched one, and the label each gives (section, key
// or a plain text); any other title gives CUSTOMER_CODE.
struct SearchLabel {
    QString column;
    QString section;   // empty: `text` is the label itself
    QString text;
};
SearchLabel ApprovedLinesSearchOf(const QString& clickedColumn);
struct ApprovedLinesFilter {
    QDate from;
    QDate to;
    bool allStates = false;
    QString searchColumn = QStringLiteral("CUSTOMER_CODE");
    QString searchText{};
    QString previousItemCode{}; // lines with a copy of this item taken within the period
};
// Lines of orders in 4 and 5 (every state when asked) dated from the start of `from` to the last
// moment of `to`, both included; key RN (their order: order date, then line).
QueryStatement ApprovedLines(const db::Dialect& dialect, const ApprovedLinesFilter& filter);
// The copies of a line ('?': the line's ID), or of the whole order ('?': the order's ID), shown
// only for an order sent back, with the time each was taken (BackTime).
QueryStatement BackCopies(bool wholeOrder);

// --- The open-order query -----------------------------------------------------------------------
struct OpenOrdersFilter {
    QDate from;
    QDate to;
    QString salesman;
    QString itemCode;
    QString customerCode;
};
// Open quantities and amounts per customer (key RN, by customer code) and per line (distinct,
// by customer code and requested date) of standard orders in 4 and 5 requested from the start of
// `from` to the last moment of `to`.
QueryStatement OpenOrderCustomers(const db::Dialect& dialect, const OpenOrdersFilter& filter);
QueryStatement OpenOrderLines(const db::Dialect& dialect, const OpenOrdersFilter& filter);
// The salesmen of orders not finished.
QStringList OpenOrderSalesmen(db::Connection& conn);

} // namespace tarn::sales
