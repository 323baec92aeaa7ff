// Purchase orders released for receipt on the reference company: many small orders of the few
// items with the most stock, so that receipts from several clients meet on the same locations.
#pragma once
#include <QList>
#include <QVariantList>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefReceiptOrders {
    QVariantList orders;   // the orders' IDs, in the order they were written
    QVariantList lines;    // their one line each, in the same order
    QList<int> items;      // the items they bring
    double perOrder = 0;
};

// Writes `orders` orders released for receipt ('6') of one vendor of its own, each with one
// line of `perOrder` pieces and its expected supply; order k brings the (k % hotItems)-th of the
// `hotItems` items with the most stock. Call after RefCompany::Generate. One transaction.
RefReceiptOrders AddReceiptOrders(db::Connection& conn, int orders, int hotItems, double perOrder);

} // namespace tarn::bench
