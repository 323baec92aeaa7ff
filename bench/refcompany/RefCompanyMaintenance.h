// The reference company's equipment maintenance, a further part of the generator: resources
// with their characteristics, inspection sheets spread over two years before a day, the
// readings of each sheet, and faults, repair orders and accidents over the same years, written
// set-based.
#pragma once
#include <QDate>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefMaintenanceSize {
    int resources = 20000;
    int sheetsPerResource = 5;  // 100,000 sheets
    int readingsPerSheet = 5;   // 500,000 readings, one per characteristic of the resource
    // Maintenance records over the same two years: faults, repair orders and accidents.
    int faults = 30000;
    int repairOrders = 15000;
    int accidents = 5000;
};

struct RefMaintenanceFacts {
    int resources = 0;
    int sheets = 0;
    int readings = 0;
    int records = 0; // faults, repair orders and accidents
    QDate lastDay; // the sheets lie in the two years up to this day
};

RefMaintenanceFacts GenerateRefMaintenance(db::Connection& conn, const QDate& lastDay,
                                           const RefMaintenanceSize& size = RefMaintenanceSize());

} // namespace tarn::bench
