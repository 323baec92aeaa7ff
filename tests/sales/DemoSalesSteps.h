// The demo company's steps as far as the sales demo data needs them, in the order tarn_admin runs
// them: the first steps (DemoBasics.h, whose price lists are those of customers C001 and C002)
// and on to the released orders.
#pragma once
#include "DemoBasics.h"
#include "DemoCustomers.h"
#include "DemoFlows.h"
#include "DemoOrderRelease.h"

namespace tarn::test {

// On to the released orders: the personnel, the flows, the customers and the orders released
// to the warehouse.
inline void AddDemoThroughRelease(db::Connection& conn)
{
    AddDemoBasics(conn);
    AddDemoFlows(conn);
    AddDemoCustomers(conn);
    AddDemoOrderRelease(conn);
}

} // namespace tarn::test
