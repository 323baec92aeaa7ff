// What the release window does to approved orders, without its widgets: the lines made ready
// for release (the quantity the warehouse is told to ship), the quantity in stock of each
// line, the credit check and the release to the warehouse, the close by hand, the customer's
// order number given later, the credit figures recomputed, and the finishing of approved
// orders left undelivered too long.
//
// Every change is one transaction and touches an order only while it is still approved ('4'):
// another clerk may have released or closed it since the list was read.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; class Dialect; }

namespace tarn::sales {

inline constexpr char OrderSendSection[] = "frmOrderSend";

// The open quantity of a line (its columns named with `prefix`, "l." or none): ordered less
// cancelled less shipped, plus what the customer sent back when returned goods are delivered
// again (parameter 201055).
QString SoLineOpenQty(const QString& prefix, bool withReturns);

// The statement of an order's lines for the release window: every column of the line, the
// item's source type and BOM, the open quantity `OpenQty` and the quantity in stock
// `CanOutQty`, computed for all lines of the order at once by two grouped sub-queries (the
// positive location stock of the order's items; with 201040 the open rest of the lots made
// for each line). Every '?' takes the order's ID.
QString ReleaseLinesSelect(const db::Dialect& dialect, bool withReturns, bool lotsMadeForLine);

class TOrderRelease {
public:
    explicit TOrderRelease(TdmUpdata& dm);

    // Tells the warehouse the open quantity of every line of the order whose quantity to ship
    // is 0 or above what is open (one statement); other values, also negative ones, stay.
    // Returns the lines changed.
    int PrepareLines(const QVariant& orderId);
    QString LinesSelect() const;

    // What a receiver and a shipping method are chosen from: the customer's contacts, by name,
    // and the shipping methods of its delivery terms.
    QStringList CustomerContacts(const QVariant& customerId) const;
    QStringList CustomerShipModes(const QVariant& customerId) const;

    enum class Credit { Passes, Refused, Ask };
    // The order's amount against its available credit (credit limit less unpaid less
    // released), both from its stored snapshot: above it, refused with parameter 202001 on,
    // else to be asked. Exactly at the credit passes.
    Credit CheckCredit(const QVariant& orderId) const;

    // Releases the order to the warehouse ('5', untick) in one transaction while it is still
    // approved, logging 20040 (with the over-credit entry when the clerk confirmed one) and
    // raising the delivery's work list (InvOutSLOR).
    // False when the order is no longer approved: nothing changed.
    bool Release(const QVariant& orderId, bool overCredit);
    // The credit figures of the orders (limit, unpaid, released, this order) read again.
    void RecomputeCredit(const QVariantList& orderIds);
    // Closes the order by hand ('9', untick) while approved, logging 20060 twice.
    bool CloseByHand(const QVariant& orderId);

    enum class OrderNumber { Stored, AlreadyHasOne, Gone };
    // Stores the customer's order number as typed, only while the order has none.
    OrderNumber SetCustomerOrderNumber(const QVariant& orderId, const QString& number);

    // Parameter 201100 on, N its days: finishes ('6', untick) every approved order whose
    // latest requested date of a line not yet fully shipped lies more than N days before the
    // server's date; one statement. Returns the orders finished (0 when the parameter is off).
    int FinishOverdueOrders();

private:
    QString OrderCode(db::Connection& conn, const QVariant& orderId) const;
    QString Msg(const char* section, const char* key) const;

    TdmUpdata& dm_;
};

} // namespace tarn::sales
