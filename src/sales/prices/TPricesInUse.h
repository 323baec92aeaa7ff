// The prices in use of a customer (CONSUMER_PRICE_USEING): per item the line of the newest of
// the customer's lists that carries it, whatever the list's status and dates, with the list's
// currency. Rebuilt when the price-list window closes, after the customer's lists without
// lines are gone.
#pragma once
#include <QString>

namespace tarn::db { class Connection; }

namespace tarn::sales {

// The order of a customer's lists, newest first: by CREATION_DATE (a list without one after
// every dated list), then the later key. `alias` qualifies the columns ("m.").
QString PriceListNewestFirst(const QString& alias);

// Deletes the customer's lists (by code) that have no line left, and rebuilds the customer's
// prices in use (Cid = customerId) from its lists: set-based, in one transaction (a failure
// changes nothing and reaches the caller as db::DbError). Returns the rows written.
int RebuildPricesInUse(db::Connection& conn, int customerId, const QString& customerCode);

} // namespace tarn::sales
