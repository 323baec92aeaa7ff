// tarn_admin: creates and upgrades company databases.
//   tarn_admin create-demo <sqlite file | postgresql://...>   new database with the demo company
//   tarn_admin upgrade <sqlite file | postgresql://...>       applies the missing schema steps
#include "DemoBomCosts.h"
#include "DemoBomRoutings.h"
#include "DemoBoms.h"
#include "DemoCalendars.h"
#include "DemoCompany.h"
#include "DemoElevators.h"
#include "DemoEquipment.h"
#include "DemoFlows.h"
#include "DemoItemSides.h"
#include "DemoItemSubstitutes.h"
#include "DemoItems.h"
#include "DemoPersonnel.h"
#include "DemoPrices.h"
#include "DemoProcesses.h"
#include "DemoPdtVersions.h"
#include "DemoProductBoms.h"
#include "DemoProductGeneration.h"
#include "DemoSetup.h"
#include "DemoStdRoutings.h"
#include "DemoUnits.h"
#include "DemoWarehouses.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <cstdio>

using namespace tarn;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args[1] != QLatin1String("create-demo") && args[1] != QLatin1String("upgrade"))) {
        std::fprintf(stderr, "usage: tarn_admin create-demo|upgrade <database file or postgresql:// url>\n");
        return 2;
    }
    try {
        const auto params = db::ConnectionParams::fromUrl(args[2]);
        if (params.kind == db::Kind::SQLite)
            QDir().mkpath(QFileInfo(params.path).absolutePath());
        auto conn = db::Connection::open(params);
        const int steps = db::SchemaInstaller(*conn).upgrade();
        if (args[1] == QLatin1String("create-demo")) {
            CreateDemoCompany(*conn);
            AddDemoActivity(*conn);
            AddDemoUnitsAndCodes(*conn);
            AddDemoWarehouses(*conn);
            AddDemoItems(*conn); // after the units and the warehouses' categories and items
            AddDemoPrices(*conn);
            AddDemoPersonnel(*conn);
            AddDemoFlows(*conn);
            AddDemoProcesses(*conn); // after the flows' processes and the vendors
            AddDemoItemSides(*conn); // after the items of the item master and the warehouses
            AddDemoItemSubstitutes(*conn); // after the items of the item master
            AddDemoBoms(*conn); // after the items and the flows
            AddDemoBomRoutings(*conn); // after the processes, the characteristics and the engineering BOMs
            AddDemoBomCosts(*conn); // after the engineering BOMs and the vendors
            AddDemoProductGeneration(*conn); // after the engineering BOMs and their routings
            AddDemoProductBoms(*conn); // after the items and the generated product BOMs
            AddDemoPdtVersions(*conn); // after the product BOMs: enabled, one older version stopped
            AddDemoStdRoutings(*conn); // after the processes and the demo routings' own standard routings
            AddDemoEquipment(*conn); // after the processes, the personnel's HR departments and the work orders
            AddDemoCalendars(*conn); // after the personnel and the equipment
            AddDemoElevators(*conn); // after the items
            AddDemoSetup(*conn); // after the units and code lists: the places
        }
        std::printf("%s: %d schema steps applied\n", qPrintable(params.describe()), steps);
        return 0;
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "tarn_admin: %s\n", qPrintable(e.message()));
        return 1;
    }
}
