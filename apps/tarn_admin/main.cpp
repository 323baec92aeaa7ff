// tarn_admin: creates and upgrades company databases (tarn_admin --help lists the commands).
#include "DemoBomCosts.h"
#include "DemoBomRoutings.h"
#include "DemoBoms.h"
#include "DemoCalendars.h"
#include "DemoCompany.h"
#include "DemoCrp.h"
#include "DemoItemInquiry.h"
#include "DemoCustomers.h"
#include "DemoElevators.h"
#include "DemoEquipment.h"
#include "DemoFlowLine.h"
#include "DemoFlows.h"
#include "DemoFollowUp.h"
#include "DemoItemSides.h"
#include "DemoItemSubstitutes.h"
#include "DemoItems.h"
#include "DemoOrders.h"
#include "DemoOrderSubstitution.h"
#include "DemoOrderImport.h"
#include "DemoOrderComments.h"
#include "DemoOrderRelease.h"
#include "DemoOrderStops.h"
#include "DemoPlanning.h"
#include "DemoPlanQueries.h"
#include "DemoPersonnel.h"
#include "DemoPrices.h"
#include "DemoProcesses.h"
#include "DemoPdtVersions.h"
#include "DemoProductBoms.h"
#include "DemoProductGeneration.h"
#include "DemoSetup.h"
#include "DemoStdRoutings.h"
#include "DemoTemplates.h"
#include "DemoOrderHistory.h"
#include "DemoDeliveries.h"
#include "DemoDeliveryFollowUp.h"
#include "DemoShipmentWeeks.h"
#include "DemoOrderProgress.h"
#include "DemoPromiseDates.h"
#include "DemoPurchaseOrders.h"
#include "DemoPurchaseOrderFlow.h"
#include "DemoPoReceiving.h"
#include "DemoPurchaseHistory.h"
#include "DemoScReceipt.h"
#include "DemoOtherStock.h"
#include "DemoScIssue.h"
#include "DemoScReturn.h"
#include "DemoPoReturns.h"
#include "DemoReturns.h"
#include "DemoOrderFlow.h"
#include "DemoReturnDisposal.h"
#include "DemoReturnStockIn.h"
#include "DemoMrp.h"
#include "DemoMrpPlans.h"
#include "DemoMrpRun.h"
#include "DemoPurchasePlan.h"
#include "DemoSubcontractOrders.h"
#include "DemoSubcontractPlan.h"
#include "DemoUnits.h"
#include "DemoVendors.h"
#include "DemoApsRun.h"
#include "DemoVendorPrices.h"
#include "DemoWarehouses.h"
#include "AdminDatabase.h"
#include "platform/db/CompanyDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include "platform/os/Logging.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

using namespace tarn;

namespace {

struct Command { const char* name; const char* about; };
const Command Commands[] = {
    {"create", "a new company database: the schema, its seed rows, admin without password"},
    {"create-demo", "a new database with the demo company (admin/admin, zhangsan/1234 ...)"},
    {"upgrade", "applies the missing schema steps to an existing company database"},
};

QString Description()
{
    QString text = QStringLiteral("Creates and upgrades company databases of Tarn ERP.\n"
                                  "<database> is a SQLite file or postgresql://user[:password]@host:port/database.\n\n"
                                  "Commands:");
    for (const Command& c : Commands)
        text += QStringLiteral("\n  %1 %2").arg(QString::fromLatin1(c.name), -12).arg(QString::fromLatin1(c.about));
    return text;
}

// The demo company, step by step in the order of what each step builds on.
void AddDemoCompany(db::Connection& conn)
{
    CreateDemoCompany(conn);
    AddDemoActivity(conn);
    AddDemoUnitsAndCodes(conn);
    AddDemoWarehouses(conn);
    AddDemoItems(conn); // after the units and the warehouses' categories and items
    AddDemoPrices(conn);
    AddDemoPersonnel(conn);
    AddDemoFlows(conn);
    AddDemoCustomers(conn); // after the prices' customers and vendors and the flows
    AddDemoVendors(conn); // after the prices' vendors and the flows; before the vendors' price lists
    AddDemoProcesses(conn); // after the flows' processes and the vendors
    AddDemoItemSides(conn); // after the items of the item master and the warehouses
    AddDemoItemSubstitutes(conn); // after the items of the item master
    AddDemoBoms(conn); // after the items and the flows
    AddDemoBomRoutings(conn); // after the processes, the characteristics and the engineering BOMs
    AddDemoBomCosts(conn); // after the engineering BOMs and the vendors
    AddDemoProductGeneration(conn); // after the engineering BOMs and their routings
    AddDemoProductBoms(conn); // after the items and the generated product BOMs
    AddDemoPdtVersions(conn); // after the product BOMs: enabled, one older version stopped
    AddDemoStdRoutings(conn); // after the processes and the demo routings' own standard routings
    AddDemoEquipment(conn); // after the processes, the personnel's HR departments and the work orders
    AddDemoFlowLine(conn); // after the equipment
    AddDemoCalendars(conn); // after the personnel and the equipment
    AddDemoElevators(conn); // after the items
    AddDemoSetup(conn); // after the units and code lists: the places
    AddDemoTemplates(conn); // after the items
    AddDemoOrders(conn); // after the customers, their price lists and the items
    AddDemoOrderSubstitution(conn); // after the orders, the product BOMs and the interchange groups
    AddDemoOrderImport(conn); // after the orders: an order sheet of C001 and C002 imported
    AddDemoOrderFlow(conn); // after the items and their prices
    AddDemoOrderComments(conn); // after the customers and the product BOMs
    AddDemoOrderRelease(conn); // after the customers and the saleable items
    AddDemoOrderStops(conn); // after the customers and the items
    AddDemoOrderHistory(conn); // after the items' prices and the customers
    AddDemoDeliveries(conn); // after the released orders of the release and the history
    AddDemoDeliveryFollowUp(conn); // after the deliveries: notes, confirmation, barcodes
    AddDemoShipmentWeeks(conn); // after the order history: its deliveries over the weeks, closed orders
    AddDemoOrderProgress(conn); // after the product BOMs, the customers and the vendors
    AddDemoPromiseDates(conn); // after the equipment, the calendars, the routings and the orders
    AddDemoReturns(conn); // after the deliveries and the order history: returns in entry, audit, approval
    AddDemoReturnDisposal(conn); // after the returns: the approved one kept for it disposed of
    AddDemoReturnStockIn(conn); // after the disposition: its goods stocked, its receipt confirmed by sales
    AddDemoVendorPrices(conn); // after the vendors (and the vendor master's step) and the items
    AddDemoPlanning(conn); // after the orders, the forecasts and the flows' person requests
    AddDemoMrp(conn); // after the plan: its master schedule released and extracted into a run with its buckets and confirmed supply
    AddDemoMrpRun(conn); // after the extracted run: netted level by level
    AddDemoMrpPlans(conn); // after the netted run: its executable plans
    AddDemoPurchasePlan(conn); // after the MRP steps: the latest run's purchase requirements
    AddDemoCrp(conn); // after the MRP steps and the equipment: requirements, constraints, one sent out
    AddDemoApsRun(conn); // after the capacity planning's requirements and the flow line: a finished scheduling run
    AddDemoPurchaseOrders(conn); // after the run (and the purchase plan's split): orders made and prepared
    AddDemoPurchaseOrderFlow(conn); // after the prepared orders: audit, approval, hold, confirmation
    AddDemoSubcontractPlan(conn); // after the run and the vendors: subcontract requirements, quotas and prices
    AddDemoSubcontractOrders(conn); // after the subcontract prices: orders along the flow, one confirmed
    AddDemoItemInquiry(conn); // after the purchase and subcontract orders: stock, supply and demand of one steel
    AddDemoFollowUp(conn); // after the orders, returns, vendors and equipment: open lines chased through their supply
    AddDemoPoReceiving(conn); // after the vendors' price lists and the flows: orders of three vendors released for receipt
    AddDemoPoReturns(conn); // after the receiving orders: V001's round bar collected, returned in four states
    AddDemoPurchaseHistory(conn); // after the receiving step (V003 inspected): a year of orders, most received
    AddDemoScIssue(conn); // after the confirmed subcontract order: its material in lots, half issued with its voucher
    AddDemoScReceipt(conn); // after the subcontract orders and the work orders: material issued, goods received, one short part borrowed
    AddDemoScReturn(conn); // after the subcontract orders and the purchase history: stopped orders, receipts to review
    AddDemoOtherStock(conn); // after the stock steps: found goods taken in, part given to be split, one location moved
    AddDemoPlanQueries(conn); // after the orders and the routings: work orders in production with tickets and component changes
}

// Opens the database of create or create-demo, making a SQLite file's folder when missing.
std::unique_ptr<db::Connection> OpenForCreate(const db::ConnectionParams& params)
{
    if (params.kind == db::Kind::SQLite)
        QDir().mkpath(QFileInfo(params.path).absolutePath());
    return db::Connection::open(params);
}

int Fail(const QString& message)
{
    std::fprintf(stderr, "tarn_admin: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarn_admin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARN_VERSION));
    os::InstallToolLogging();

    QCommandLineParser parser;
    parser.setApplicationDescription(Description());
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("create-demo: remove the company found there first."));
    parser.addOption(replace);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create, create-demo or upgrade"));
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("SQLite file or postgresql:// URL"));

    const auto usageError = [&](const QString& error) {
        // The first lines of the help: what to type.
        const QStringList help = parser.helpText().split(u'\n');
        std::fprintf(stderr, "tarn_admin: %s\n%s\n", qPrintable(error), qPrintable(help.mid(0, 2).join(u'\n')));
        std::fprintf(stderr, "Try 'tarn_admin --help' for the commands and options.\n");
        return 2;
    };
    if (!parser.parse(app.arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("tarn_admin %s\n", TARN_VERSION);
        return 0;
    }
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2)
        return usageError(QStringLiteral("a command and a database are needed"));
    const QString& command = args[0];
    if (command != QLatin1String("create") && command != QLatin1String("create-demo") && command != QLatin1String("upgrade"))
        return usageError(QStringLiteral("unknown command: ") + command);
    if (parser.isSet(replace) && command != QLatin1String("create-demo"))
        return usageError(QStringLiteral("--replace belongs to create-demo"));

    try {
        const auto params = db::ConnectionParams::fromUrl(args[1]);
        std::unique_ptr<db::Connection> conn;
        if (command == QLatin1String("upgrade")) {
            conn = db::OpenCompanyDatabase(params);
        } else {
            // A file that is there must be a database; what it holds is read without changing
            // it, so that a refusal below leaves it as it was.
            const bool existingFile = params.kind == db::Kind::SQLite && QFileInfo::exists(params.path);
            conn = existingFile ? db::InspectExistingDatabase(params) : OpenForCreate(params);
            const bool empty = HoldsNoTables(*conn);
            if (!empty && !db::HoldsCompanyTables(*conn))
                return Fail(QStringLiteral("%1 holds tables that are not a company's; nothing was changed")
                                .arg(params.describe()));
            if (command == QLatin1String("create") && !empty)
                return Fail(QStringLiteral("%1 is a company database already; nothing was changed (tarn_admin upgrade "
                                           "brings it up to date)")
                                .arg(params.describe()));
            const QStringList tables = empty ? QStringList() : TablesBeyondSeed(*conn);
            if (!tables.isEmpty() && !parser.isSet(replace))
                return Fail(QStringLiteral("%1 holds company data already (%2 ...); nothing was changed. "
                                           "--replace removes that company's tables first")
                                .arg(params.describe(), tables.mid(0, 3).join(QStringLiteral(", "))));
            if (existingFile) {
                conn.reset();
                conn = db::OpenExistingDatabase(params);
            }
            if (!tables.isEmpty()) {
                RemoveCompanyTables(*conn);
                std::printf("%s: the company's tables removed\n", qPrintable(params.describe()));
            }
        }
        const int steps = db::SchemaInstaller(*conn).upgrade();
        if (command == QLatin1String("create-demo"))
            AddDemoCompany(*conn);
        std::printf("%s: %d schema steps applied\n", qPrintable(params.describe()), steps);
        return 0;
    } catch (const db::DbError& e) {
        return Fail(e.message());
    }
}
