// The demo company's first steps, which most demo tests stand on, in the order tarn_admin runs
// them.
#pragma once
#include "DemoCompany.h"
#include "DemoItems.h"
#include "DemoPersonnel.h"
#include "DemoPrices.h"
#include "DemoUnits.h"
#include "DemoWarehouses.h"

namespace tarn::test {

// The company with its activity, the units and code lists, the warehouses, the items and the
// customers' price lists.
inline void AddDemoThroughPrices(db::Connection& conn)
{
    CreateDemoCompany(conn);
    AddDemoActivity(conn);
    AddDemoUnitsAndCodes(conn);
    AddDemoWarehouses(conn);
    AddDemoItems(conn);
    AddDemoPrices(conn);
}

// On to the personnel.
inline void AddDemoBasics(db::Connection& conn)
{
    AddDemoThroughPrices(conn);
    AddDemoPersonnel(conn);
}

} // namespace tarn::test
