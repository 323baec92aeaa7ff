// The reference company's finished work with a month of completion records: `orders` work
// orders of `products` made items (codes "CRP"), nine in ten completed ('7', '8') and received
// over the month before `today`, the rest still in work; each with `operationsPerOrder`
// operation lines on its product's routing (priced, with an allowed loss rate, a compensation
// per piece and an expected offcut weight) and one ticket per line; `records` completion
// records of `operators` operators over the month, with recorded prices (one in thirteen
// differing from the line's), losses and offcut weights (expected and collected); the
// `offcuts` offcuts the products name, each holding an opening quantity with its journal row;
// and two by-products still to take into stock on every completed order (items "CRB").
// One in fifty orders (the slice's seventh among them) has an operation that is on no routing;
// one in forty is a repair order. The records of the first `sliceOrders` orders end on the
// month's first day and no other record does, so that a period of that day is exactly their
// slice. Keys from CompletionBase; one transaction.
#pragma once
#include <QDate>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefCompletionSize {
    int products = 100;
    int offcuts = 20;
    int orders = 2000;
    int operationsPerOrder = 5;
    int records = 100000;
    int operators = 200;
    int sliceOrders = 20;
    int byProducts = 4;       // by-product items, two on each completed order
    double openingOffcut = 1000; // the opening quantity of every offcut
};

constexpr int CompletionBase = 60000000;
// Where the generated rows start, from CompletionBase.
constexpr int CompletionProducts = CompletionBase;
constexpr int CompletionByProducts = CompletionBase + 90000;
constexpr int CompletionRouting = CompletionBase + 100000;
constexpr int CompletionOffcuts = CompletionBase + 200000;
constexpr int CompletionOrders = CompletionBase + 300000;
constexpr int CompletionLines = CompletionBase + 400000;
constexpr int CompletionTickets = CompletionBase + 500000;
constexpr int CompletionRecords = CompletionBase + 1000000;
constexpr int CompletionRemains = CompletionBase + 2000000;

// The month's first day (the slice's day) and the day after its last, for `today`.
inline QDate CompletionMonthStart(const QDate& today) { return today.addDays(-30); }
inline QDate CompletionMonthEnd(const QDate& today) { return today.addDays(-1); }

void AddCompletionRecords(db::Connection& conn, const QDate& today, RefCompletionSize size = {});

} // namespace tarn::bench
