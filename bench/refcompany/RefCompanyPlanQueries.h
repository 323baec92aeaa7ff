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

// The shop floor on that work: every operation on one of ten machines ("SFM01" ..), seven more
// operations per order (15,000 lines with the three above), 5,000 open ticket lines under 500
// open tickets (500 lines a machine), stock of three in four component items, and 100,000
// completion records of the month before `today` on the ticket lines, a few still awaiting
// inspection. Keys from ShopFloorBase; call after AddPlanQueryWork, in one transaction.
struct RefShopFloorSize {
    int extraOperations = 7;
    int machines = 10;
    int ticketLines = 5000;
    int linesPerTicket = 10;
    int records = 100000;
};

constexpr int ShopFloorBase = 7600000;

void AddShopFloorWork(db::Connection& conn, const QDate& today, RefPlanQuerySize size = {}, RefShopFloorSize shop = {});

} // namespace tarn::bench
