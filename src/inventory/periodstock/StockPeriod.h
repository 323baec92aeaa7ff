// Stock over a period per item: what came in, what went out and what lies on the locations
// now, with the opening quantity that follows (current - in + out); one item's movements
// line by line and per day; the current stock per item and the items against their safety
// stock. Every figure is one set-based statement. Reads only; no widgets here.
#pragma once
#include "platform/db/DataSet.h"
#include <QDate>
#include <QString>
#include <QVariantList>

namespace tarn::db {
class Connection;
}

namespace tarn::inventory {

class StockPeriod {
public:
    // Which documents count: the main view leaves unposted ('NEW') stock-ins out and counts
    // every stock-out; the purchasing view counts every stock-in and only posted stock-outs,
    // per item and vendor unit with the averages of the open purchase lots; the
    // customer-supplied view is the main view over items of source type 'CSM'.
    enum class View { Main, Purchasing, CustomerSupplied };

    explicit StockPeriod(db::Connection& conn) : conn_(conn) {}

    // The summary from the start of `from` to the end of `to`, ordered by item code; `search`
    // (bound, case-insensitive) keeps items whose code contains it.
    db::DataSet Summary(View view, const QDate& from, const QDate& to, const QString& search) const;
    // The same as one SELECT without ORDER BY, keyed by ROW_KEY; its values are appended.
    QString SummarySelect(View view, const QDate& from, const QDate& to, const QString& search,
                          QVariantList& values) const;

    // The item's document lines from the start of `from` to the start of `to` (that day left
    // out), ordered by quality class and document date.
    db::DataSet Transactions(View view, int itemId, const QDate& from, const QDate& to) const;
    // The same lines summed per direction, quality class and day.
    db::DataSet PerDay(int itemId, const QDate& from, const QDate& to) const;

    // Every item in stock with the sum over its locations holding more than 0.
    db::DataSet CurrentStock() const;
    QString CurrentStockSelect() const;

    // Items against their safety stock, judged on the totals over all their locations: the
    // shortage is safety - (stock - arranged), 0 when negative; `shortOnly` keeps the items
    // with a shortage. Ordered by code.
    db::DataSet SafetyStock(bool shortOnly, const QString& search) const;
    QString SafetyStockSelect(bool shortOnly, const QString& search, QVariantList& values) const;

private:
    db::Connection& conn_;
};

// "设置" and "更正批次可用数量" of the in/out report: a location given to another item, and the
// lots' open rests brought back in line with their issues. Each runs in one transaction.
class LocationRepair {
public:
    explicit LocationRepair(db::Connection& conn) : conn_(conn) {}

    // Gives location `location` to item `itemCode` when no open lot of its current item lies
    // there and the new item has open lots there; the location's quantities stay as they are.
    // Empty when done, else the reason (the literal texts of the form).
    QStringList GiveLocation(const QString& location, const QString& itemCode);
    static QString Done();

    // TdmUpdata::FixLotAvailability on this connection.
    void FixLots();

private:
    db::Connection& conn_;
};

} // namespace tarn::inventory
