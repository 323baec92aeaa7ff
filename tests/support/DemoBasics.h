// The demo company's first steps, which most demo tests stand on: the company and its activity,
// units and codes, warehouses, items, prices and personnel.
#pragma once
#include "DemoCompany.h"
#include "DemoItems.h"
#include "DemoPersonnel.h"
#include "DemoPrices.h"
#include "DemoUnits.h"
#include "DemoWarehouses.h"

namespace tarn::test {

inline void AddDemoBasics(db::Connection& conn)
{
    CreateDemoCompany(conn);
    AddDemoActivity(conn);
    AddDemoUnitsAndCodes(conn);
    AddDemoWarehouses(conn);
    AddDemoItems(conn);
    AddDemoPrices(conn);
    AddDemoPersonnel(conn);
}

} // namespace tarn::test
