// The follow-up data objects: the fixed update statements of each monitor's editable columns
// (each save stamps the database server's time and clears the reply a new request asks for),
// "批量更新" of planning's requests, and the statements of the lists the monitors show, every
// filter value bound.
#pragma once
#include "platform/ui/ListEdits.h"
#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace tarn::db {
class Connection;
class Dialect;
} // namespace tarn::db

namespace tarn::planning {

// The fixed update of a follow-up table: the columns the monitor writes, the time column the
// server's clock stamps on every save, and the reply column the save clears (if any).
class FollowUpEdits : public ui::ListEdits {
public:
    FollowUpEdits(QString table, QStringList fields, QString timeColumn, QString clearedColumn = {});

    // Sales' urgency on order lines (clears planning's reply), planning's reply on them,
    // the handling of returned lines.
    static FollowUpEdits SalesRequest();
    static FollowUpEdits PlanReply();
    static FollowUpEdits ReturnHandling();
    // The supply side's replies: purchase (with the vendor progress), subcontract, production.
    static FollowUpEdits PurchaseReply();
    static FollowUpEdits SubcontractReply();
    static FollowUpEdits WorkOrderReply();
    // Planning's request on supply rows (clears the supply side's reply).
    enum class Supply { Purchase, Subcontract, WorkOrder };
    static FollowUpEdits PlanRequest(Supply supply);

    QString table() const override { return table_; }
    const QStringList& fields() const { return fields_; }
    bool writes(const QString& field) const;
    // Throws db::DbError for a column the monitor does not write, db::ValueTooLong for a text
    // longer than its column.
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
    int writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value) override;
    // Sets the code and comment on every row of `keys` in one statement (the caller's
    // transaction), with the time and the cleared reply; returns the rows changed.
    int writeToRows(db::Connection& conn, const QVariantList& keys, const QString& codeField, const QVariant& code,
                    const QString& commentField, const QVariant& comment);

private:
    QString stamp(db::Connection& conn) const;
    QString table_;
    QStringList fields_;
    QString timeColumn_;
    QString clearedColumn_;
};

// "批量更新" of the planning monitor: the message key of what is missing (section
// frmPlanCtrl: MSG01 no list chosen, MSG02 no code, MSG03 no text), empty when it may run.
QString BatchRequestRefusal(bool listChosen, const QString& code, const QString& text);

// A statement and the values bound to its '?', in order; no ORDER BY.
struct FollowUpStatement {
    QString select;
    QVariantList values;
};

// Open lines of approved and released sales orders due before the end of the cut-off day.
struct SalesLineSearch {
    bool onlyOrders = true;        // ORDER_TYPE 1 only
    QString customer;              // a "code__name" choice or a code; empty: all
    QString customerClass;         // ImportantLevel, used when no customer is chosen
    QString customerPo;            // part of the customer's order number, any case
    QDate cutoff;
    // A requested day an older version kept as a text (SQLite) is due on no day: the list leaves
    // the line out and unreadDays names it, with its text, for the monitor to say.
    FollowUpStatement statement(const db::Dialect& dialect) const;
    QStringList unreadDays(db::Connection& conn) const;
private:
    FollowUpStatement lines(const QString& selectFrom, const QString& dayCondition) const;
};

// Returned lines of returns created from the start day to the end of the end day.
struct ReturnLineSearch {
    QString customer;
    QDate from;
    QDate to;
    FollowUpStatement statement() const;
};

// Open lines of purchase or subcontract orders in states 4 to 7 due before the end of the
// cut-off day: the purchase monitor's vendor is its code, the subcontract monitor's a part of
// it (any case); the item code a part of the line's (purchase only).
struct SupplyLineSearch {
    bool subcontract = false;
    QString vendor;
    QString itemCode;
    QDate cutoff;
    FollowUpStatement statement() const;
};

// Work orders neither proposals nor closed whose planned order time falls before the end of
// the cut-off day.
struct WorkOrderSearch {
    QString itemCode;
    QDate cutoff;
    FollowUpStatement statement() const;
};

// The supply raised for one order line ('?' = the line's ID): open purchase and subcontract
// lines, work orders.
QString PurchaseLinesOfOrderLine();
QString SubcontractLinesOfOrderLine();
QString WorkOrdersOfOrderLine();
// The details of the work-order monitor ('?' = the row above's key): operations of an order,
// tickets of an operation, completion records of a ticket, barcodes of a record.
QString OperationsOfWorkOrder();
QString TicketsOfOperation();
QString RecordsOfTicket();
QString BarcodesOfRecord();

// "code__name" of the customers with open lines of orders in state 4 or 5; of the customers
// with returned lines; of the vendors of purchase orders in 5 to 7; of subcontract orders in 4 to 7.
QStringList SalesCustomers(db::Connection& conn);
QStringList ReturnCustomers(db::Connection& conn);
QStringList PurchaseVendors(db::Connection& conn);
QStringList SubcontractVendors(db::Connection& conn);

} // namespace tarn::planning
