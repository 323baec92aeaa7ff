// Registration of export orders on the reference company (7 BOM levels, 3,000 sales-order
// lines): 300 export lines on 60 orders of top-level products, each order's components built
// from its product BOM, their customs shares computed and the order registered in one
// transaction, in lines per second, against loading the same exploded rows and writing the
// components once with bare INSERTs, in the same run. Afterwards the register must hold
// exactly what the components and the products say was registered, also after a second run
// of one order (a registration counted twice is a fault).
#include "CustomsBench.h"
#include "customs/ExportRegistration.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include <QSet>

using namespace tarn;
using namespace tarn::bench;

namespace {

// The export orders back to waiting, nothing of them built or registered.
void ResetRegistration(db::Connection& conn)
{
    bench::ClearTable(conn, QStringLiteral("Decl_OMSO_PoItem"));
    conn.exec(QStringLiteral("DELETE FROM DeclItem"));
    for (const QVariant& order : std::as_const(exportOrders)) {
        conn.exec(QStringLiteral("UPDATE OM_So_Lines SET CstDeclQty = 0 WHERE HEADER_ID = ?"), {order});
        conn.exec(QStringLiteral("UPDATE OM_So_Headers SET cstState = '0' WHERE ID = ?"), {order});
    }
}

// What the register holds against what the components and products say was registered.
void CheckRegister(db::Connection& conn)
{
    const double held = conn.scalar(QStringLiteral("SELECT COALESCE(SUM(declQty), 0) FROM DeclItem")).toDouble();
    const double parts = conn.scalar(QStringLiteral("SELECT COALESCE(SUM(declQty_tatal), 0) FROM Decl_OMSO_PoItem "
                                                    "WHERE ndcst = 'Y'")).toDouble();
    double products = 0;
    for (const QVariant& order : std::as_const(exportOrders))
        products += conn.scalar(QStringLiteral("SELECT COALESCE(SUM(CstDeclQty), 0) FROM OM_So_Lines WHERE HEADER_ID = ?"),
                                {order}).toDouble();
    if (std::abs(held - parts - products) > 0.001)
        ++countedTwice;
}

void BM_Registration(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareCustoms();
    bench::RefSession s;
    db::Connection& conn = s.dm.Data_01();
    customs::ExportRegistration registration(s.dm);
    long lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetRegistration(conn);
        state.ResumeTiming();
        for (const QVariant& order : std::as_const(exportOrders)) {
            registration.ComputeShares(order);
            // The operator's codes of the customs components.
            conn.exec(QStringLiteral("UPDATE Decl_OMSO_PoItem SET cstcode = '7408' WHERE SO_HEADER_ID = ? AND ndcst = 'Y' "
                                     "AND COALESCE(cstcode, '') = ''"),
                      {order});
            if (registration.Register(order) != customs::ExportRegistration::Registered::Done)
                ++countedTwice;
            lines += 5;
        }
        state.PauseTiming();
        CheckRegister(conn);
        // A second run registers nothing more.
        conn.exec(QStringLiteral("UPDATE OM_So_Headers SET cstState = '0' WHERE ID = ?"), {exportOrders.first()});
        registration.Register(exportOrders.first());
        CheckRegister(conn);
        state.ResumeTiming();
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

void BM_ExplodeAndInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareCustoms();
    bench::RefSession s;
    TdmUpdata& dm = s.dm;
    db::Connection& conn = dm.Data_01();
    long lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetRegistration(conn);
        state.ResumeTiming();
        int id = 1;
        for (const QVariant& order : std::as_const(exportOrders)) {
            db::DataSet orderLines;
            orderLines.load(conn, QStringLiteral("SELECT ID, INV_ITEM_ID FROM OM_So_Lines WHERE HEADER_ID = ? ORDER BY ID"),
                            {order});
            for (int r = 0; r < orderLines.rowCount(); ++r) {
                db::DataSet buffer;
                TdmUpdata::SetupSubItemDataSet(buffer);
                QString list;
                dm.ExplodeBom(dm.GetItemBomID2(orderLines.value(r, QStringLiteral("INV_ITEM_ID")).toInt()), buffer, list);
                QSet<int> seen;
                db::Transaction tx(conn);
                for (int b = 0; b < buffer.rowCount(); ++b) {
                    const int item = buffer.value(b, QStringLiteral("id")).toInt();
                    if (seen.contains(item))
                        continue;
                    seen.insert(item);
                    conn.exec(QStringLiteral("INSERT INTO Decl_OMSO_PoItem (ID, SO_HEADER_ID, SO_LINE_ID, ItemID, OneNdQty) "
                                             "VALUES (?, ?, ?, ?, ?)"),
                              {id++, order, orderLines.value(r, QStringLiteral("ID")), item,
                               buffer.value(b, QStringLiteral("Qty"))});
                }
                tx.commit();
                ++lines;
            }
        }
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_ExplodeAndInsert", BM_ExplodeAndInsert}, {"BM_Registration", BM_Registration}},
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("registration of %d export lines (components built, shares computed, registered in one "
                         "transaction per order) against exploding the same BOMs and inserting the components:\n",
                         ExportOrders * 5);
             bench::PrintRatio(reporter, "registration", "BM_Registration", "BM_ExplodeAndInsert", 1, "lines_per_s");
             std::printf("registrations counted twice: %ld\n", countedTwice.load());
             std::printf("invariant violations: %ld\n", countedTwice.load());
             return countedTwice.load();
         }});
}
