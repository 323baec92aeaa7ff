// The handover of customers from one responsible salesman (CONSUMER_Detail.belong_to_op) to
// another: the names offered, the customers of the old salesman, and the move of the customers
// the operator ticked, written in one transaction.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tarn::db { class Connection; }

namespace tarn::sales {

class TCustomerHandover {
public:
    explicit TCustomerHandover(db::Connection& conn) : conn_(conn) {}

    // Every distinct non-empty salesman of the customers, in order: the old salesman's list.
    QStringList Salesmen() const;
    // The new salesman's list: the salesmen, then the names of the sales operators (detail,
    // BUSINESS_TYPE '2') appended as they are, repeats included.
    QStringList NewSalesmen(const QStringList& salesmen) const;
    // The customers of a salesman (its one '?'), keyed by id; the tick "选择" (opstate) is the
    // window's own and starts unticked.
    static QString CustomersOf();
    // The size of belong_to_op, for the name typed.
    int NameLength() const;

    // Gives the customers (ids) the new salesman, exactly as written. Nothing happens when the
    // new name is the old one or blank, or no customer is given. Returns the customers moved;
    // throws db::DbError (nothing written), db::ValueTooLong for a name longer than the column.
    int Move(const QVariantList& customerIds, const QString& oldName, const QString& newName);

private:
    db::Connection& conn_;
};

} // namespace tarn::sales
