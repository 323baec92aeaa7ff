// The kit quantity of orders that draw material from stock: for each order, how many complete
// sets of its open component lines (WIP_SubItems_ALL) the stock on hand still covers. Work
// orders (their own lines) and subcontract lines (their material lists, dept_id -9) share the
// statement; each names its order table, quantity and line scope.
#pragma once
#include <QHash>
#include <QList>
#include <QString>

namespace tarn {

class TdmUpdata;

struct KitSource {
    // Joins after "FROM WIP_SubItems_ALL w" that reach the order (alias b) and what it needs.
    QString orders;
    // The order's quantity, of which each component line's NEED_QTY is the share.
    QString quantity;
    // The order's sales-order line, to which lots made for it are bound (parameter 201040).
    QString soLine;
    // Which component lines count (on alias w) and which orders are offered.
    QString lineScope;
    QString openOrders;
};

// SELECT ORDER_ID (w.WIP_ID), KIT over the open component lines (need above what was issued)
// of the offered orders that meet `condition` (values bound by the caller; empty: every
// offered order, one stock aggregate joined; otherwise each line reads its item's stock through
// the item's index). Per line: quantity / NEED_QTY x min(open, stock); an order's kit is the
// smallest, with 201040 also the smallest over its made items (source WIP or SC) counting only
// lots made for the order's sales-order line; whole sets, a thousandth short of one counting as
// one, never below 0. Orders without an open line have no row.
QString KitStatement(TdmUpdata& dm, const KitSource& source, const QString& condition = {});
// The kit quantities by order id: of every offered order, or of those listed.
QHash<int, double> KitQuantitiesOf(TdmUpdata& dm, const KitSource& source, const QList<int>& orderIds = {});

// How many of an order the issued, unused material of its component lines covers: the least,
// over its lines with a need (WIP_SubItems_ALL s, `lineScope` over them), of quantity / need x
// (allotted - used); NULL without such a line. `quantity` and `order` are expressions of the
// outer row (work orders and subcontract lines alike).
QString IssuedCoverSql(const QString& quantity, const QString& order, const QString& lineScope);
// Decimals of a receivable quantity for parameter 711060: 1..6 as set, 0 whole numbers,
// anything else 3.
int CanReceiveDecimals(int p711060);

} // namespace tarn
