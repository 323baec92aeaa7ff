// The reference company's work in production as the planners' queries read it: 1,500 work
// orders of 300 products (codes "PQP") in states 4 to 6 planned over the last weeks, each with
// three operations carrying a ticket with its finished quantity and prices, and ten component
// lines of 200 priced items (codes "PQC"), some with additions, returns, over-allotments or a
// subcontract list's marker. Keys from PlanQueryBase.
#pragma once
#include <QDate>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefPlanQuerySize {
    int workOrders = 1500;
    int products = 300;
    int components = 200;
    int operationsPerOrder = 3;
    int componentsPerOrder = 10;
};

constexpr int PlanQueryBase = 7000000;

// One transaction; `today` is the session day the orders were planned up to.
void AddPlanQueryWork(db::Connection& conn, const QDate& today, RefPlanQuerySize size = {});

} // namespace tarn::bench
