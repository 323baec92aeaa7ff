// The demo company's steps as far as the sales demo data needs them: the company with its
// activity, the units and code lists, the warehouses, the items and the customers' price lists
// (customers C001 and C002), in the order tarn_admin runs them.
#pragma once
#include "DemoCompany.h"
#include "DemoCustomers.h"
#include "DemoFlows.h"
#include "DemoItems.h"
#include "DemoOrderRelease.h"
#include "DemoPersonnel.h"
#include "DemoPrices.h"
#include "DemoUnits.h"
#include "DemoWarehouses.h"

namespace tarn::test {

inline void AddDemoThroughPrices(db::Connection& conn)
{
    CreateDemoCompany(conn);
    AddDemoActivity(conn);
    AddDemoUnitsAndCodes(conn);
    AddDemoWarehouses(conn);
    AddDemoItems(conn);
    AddDemoPrices(conn);
}

// On to the released orders: the personnel, the flows, the customers and the orders released
// to the warehouse.
inline void AddDemoThroughRelease(db::Connection& conn)
{
    AddDemoThroughPrices(conn);
    AddDemoPersonnel(conn);
    AddDemoFlows(conn);
    AddDemoCustomers(conn);
    AddDemoOrderRelease(conn);
}

} // namespace tarn::test
