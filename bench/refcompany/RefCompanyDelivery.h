// Released orders waiting for delivery on the reference company: many small orders of the few
// items with the most stock, so that deliveries from several clients meet on the same lots and
// locations.
#pragma once
#include <QList>
#include <QVariantList>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefDeliveryOrders {
    QVariantList orders;   // the orders' IDs, in the order they were written
    QList<int> items;      // the items they deliver
    double onHand = 0;     // what the locations of those items hold
    double perOrder = 0;
};

// Writes `orders` released standard orders ('5'), each with one line of `perOrder` pieces told to
// ship; order k delivers the (k % hotItems)-th of the `hotItems` items with the most stock, for
// the first customer. Call after RefCompany::Generate (sales linked in). One transaction.
RefDeliveryOrders AddDeliveryOrders(db::Connection& conn, int orders, int hotItems, double perOrder);

} // namespace tarn::bench
