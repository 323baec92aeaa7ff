// Work orders ready for receipt on the reference company: orders in work ('6') of one product
// without receipt inspection, each with its component lines issued in full and two operations
// that passed the whole plan, their expected supply, empty locations of their own that the
// receipts share, and
// the accounts of the receipt voucher mapped.
#pragma once
#include <QList>
#include <QStringList>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefWipReceipts {
    QList<int> orders;     // WIP_Main ids
    QStringList locations; // the shared empty locations
    int product = 0;
};

// `orders` orders of `plan` pieces with `perOrder` component lines (need `need`, all issued)
// and `shared` empty locations. One transaction.
RefWipReceipts AddWipReceiptOrders(db::Connection& conn, int orders, double plan, int perOrder, double need, int shared);

} // namespace tarn::bench
