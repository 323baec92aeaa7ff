// The reference company of the benchmarks, written into a fresh company database by set-based
// statements, the same rows on every run (every "random" choice is arithmetic on a row
// number and a fixed seed).
//
//   reference: 15,000 items in a three-level category tree (labels "code_name" that follow
//              the item code rule: class prefix = top digit + two middle digits + small digit,
//              then a four-digit sequence), 2,500 made items with 8 components each in
//              product BOMs 7 levels deep (sub-assemblies shared), a warehouse per middle
//              class, an area per small class and 20,000 locations, 150,000 open stock-in lots
//              on locations holding their item, and stock-out lines that consumed part of them.
//              1,000 customers with their flow departments and credit limits, and sales orders
//              whose 3,000 lines spread over every order state and both entry types.
//   large:     three times that.
//
// Later areas (purchasing, sales, planning) add their orders as further steps of Generate.
#pragma once
#include <QString>

namespace tarn::db { class Connection; }

namespace tarn::bench {

// SQL of the number `n` padded with zeros to `width` digits.
QString Padded(const QString& n, int width);
// Literal percent signs of SQL written as "%%" in a text that QString::arg fills.
inline QString Pct(QString sql) { return sql.replace(QStringLiteral("%%"), QStringLiteral("%")); }

struct RefCompanySize {
    int tops = 5;              // top-level classes
    int middlesPerTop = 4;     // warehouses per top class
    int smallsPerMiddle = 5;   // areas per warehouse
    int items = 15000;
    int madeItems = 2500;
    int componentsPerItem = 8;
    int bomLevels = 7;
    int locationsPerArea = 200;
    int lots = 150000;
    int lotsPerDoc = 100;
    int consumingLines = 50000; // stock-out lines, each taking part of one lot
    int workOrders = 1500;      // open work orders with issues and receipts (RefCompanyOrders.cpp)
    int poLines = 6000;         // open purchase lines with receipts
    int poLinesPerOrder = 10;
    int customers = 1000;       // customers with flow departments and a credit limit (RefCompanySales.cpp)
    int soLines = 3000;         // sales-order lines over every order state
    int soLinesPerOrder = 5;

    static RefCompanySize Reference() { return {}; }
    static RefCompanySize Large();
    int Smalls() const { return tops * middlesPerTop * smallsPerMiddle; }
    int Locations() const { return Smalls() * locationsPerArea; }
    // Why the sales sizes cannot be generated; empty when they can.
    QString SalesProblem() const;
};

// What the generator wrote, for the benchmarks' own checks.
struct RefCompanyFacts {
    int items = 0;
    int locations = 0;
    int lots = 0;
    int consumingLines = 0;
    double onHand = 0; // over all locations
    int bomDepth = 0;  // levels of the first product's structure, through its sub-assemblies
    int workOrders = 0;
    int purchaseOrders = 0;
    int customers = 0;
    int salesOrders = 0;
    int soLines = 0;
    int soStates = 0;    // distinct states of the sales orders
    int soForecasts = 0; // sales forecasts among them
};

class RefCompany {
public:
    // The class prefix has this many characters; the item code four more.
    static constexpr int PrefixLength = 4;
    static constexpr unsigned Seed = 20240917;

    RefCompany(db::Connection& conn, RefCompanySize size = RefCompanySize::Reference()) : conn_(conn), size_(size) {}

    // Every step below, in order, in one transaction per step.
    RefCompanyFacts Generate();

    void Categories();
    void Items();
    void ProductBoms();
    void Warehouses();           // warehouses and areas from the categories
    void Locations();            // the numbered locations of every area
    void StockLots();            // stock-in documents, lots, and the locations' on-hand
    void ConsumingLines();       // stock-out lines taking part of the lots
    // RefCompanyOrders.cpp: work orders with their operations, material issues, receipts and
    // the next level's issues of those receipts; purchase orders with receipts and their issues.
    void WorkOrders();
    void PurchaseOrders();
    // RefCompanyProcesses.cpp: RefProcesses processes, RefOperationsPerItem operations of each
    // made item in both routings, the work orders' operation lines named by process with a
    // ticket each, two processes per machine and the standard routings.
    void Processes();
    static constexpr int RefProcesses = 80;
    static constexpr int RefOperationsPerItem = 6;
    static constexpr int RefMachines = 120;
    // RefCompanyCalendars.cpp: the machines (M1 to M120) in four shop departments under one
    // production department, whose calendar (two shifts, Monday to Friday) is the standard
    // one; holidays of the production department, overtime Saturdays of a shop and service
    // windows of every tenth machine.
    void Calendars();
    static constexpr int RefProductionDept = 9100;
    // RefCompanySales.cpp: the sales and flow departments and the customers (in categories where
    // the customer master has them) with a credit limit each; sales orders of both entry types
    // in every state, their lines shipped, told to ship and cancelled as far as the state has come.
    void Customers();
    void SalesOrders();

    const RefCompanySize& Size() const { return size_; }
    RefCompanyFacts Facts();

private:
    db::Connection& conn_;
    RefCompanySize size_;
};

} // namespace tarn::bench
