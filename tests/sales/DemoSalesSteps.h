// The demo company's steps as far as the sales demo data needs them: the company with its
// activity, the units and code lists, the warehouses, the items and the customers' price lists
// (customers C001 and C002), in the order tarn_admin runs them.
#pragma once
#include "DemoCompany.h"
#include "DemoItems.h"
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

} // namespace tarn::test
