// Sold lines to trace on the reference company: each delivery taken from a work order's lot,
// that work order issued material from lots of further work orders, down to purchased lots
// that were inspected; and receipt-inspection readings with sample numbers for the serial
// search. Keys from TraceKeyBase up, clear of the generator's own.
#pragma once
#include <QString>

namespace tarn::db { class Connection; }

namespace tarn::bench {

inline constexpr int TraceKeyBase = 80000000;
inline constexpr int TraceFanOut = 3;  // material lines issued to each work order
inline constexpr int TraceLevels = 4;  // stock-out levels of a tree, the delivery first

struct RefTraceFacts {
    int soldLines = 0;
    int nodesPerTree = 0;   // stock-out lines of one tree, the delivery included
    int purchasedLots = 0;  // inspected leaves over every tree
    int readings = 0;
};

// The sales-order line (a key of its own) of sold line t, from 0.
inline int TraceSoLine(int t) { return TraceKeyBase + 9000000 + t; }
// Sample number of reading n (from 1).
inline QString TraceSample(int n) { return QStringLiteral("RS%1").arg(n, 8, 10, QLatin1Char('0')); }

// Writes `soldLines` trees and `readings` readings over the purchased lots' inspections,
// set-based in one transaction.
RefTraceFacts StoreRefTraces(db::Connection& conn, int soldLines, int readings);

} // namespace tarn::bench
