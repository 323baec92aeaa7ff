// The subcontractor's confirmation on the reference company (1,200 subcontract lines of the
// generator's run as lines of 120 approved orders, each item with a product BOM), against a
// bare INSERT of the same rows in the same run on the same database:
//   BM_BareRows   the supply and material rows the confirmations write (every column), inserted
//                 by one bound INSERT each, one transaction per order (removed untimed)
//   BM_ScConfirm  ScConfirm::Confirm of every order, one by one: the conditional state change,
//                 the BOM level read with its substitutions, key blocks, the supply row and
//                 material rows with the allocated quantity of each, one transaction per order
// Rows per second of each, and their ratio. An order left in 4, a line without its one supply
// row or a material list other than the first round's is a fault.
#include "RefBench.h"
#include "RefCompanyScOrders.h"
#include "RefCompanySubcontract.h"
#include "RefCompanyVendors.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchasing/subcontract/ScConfirm.h"
#include "shared/TGlobalParams.h"
#include <QApplication>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int Lines = 1200;

const QString SupplyColumns = QStringLiteral("ID, INV_ITEM_ID, MRP_PLAN_CODE, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                                             "QUANTITY, UOM_CODE, NEED_BY_DATE, RECEIPT_DATE, SoLineID, CREATION_DATE, CREATED_BY");
const QString MaterialColumns = QStringLiteral("id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                               "NEED_QTY, EngComment, refValue11, refValue12, refValue21, refValue22, "
                                               "refValue31, refValue32, SoLineID, MAIN_ITEM_ID");

struct ConfirmSession : bench::RefSession {
    ConfirmSession()
    {
        dm.GlobalParams().SetUserID(1);
        dm.GlobalParams().SetUserName(QStringLiteral("buyer"));
        dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 6, 1), QTime(9, 0))));
        static const bench::RefScOrders made = [this] {
            db::Connection& c = dm.Data_01();
            bench::AddVendors(c);
            const bench::RefSubcontractPlan plan = bench::AddSubcontractPlan(c, Lines);
            const bench::RefScOrders o = bench::AddScOrders(c, plan.run);
            std::printf("run %d: %d orders with %d lines\n", plan.run, o.lastOrder - o.firstOrder + 1, o.lines);
            if (o.lines != Lines)
                Fault("orders", QStringLiteral("%1 lines, not %2").arg(o.lines).arg(Lines));
            return o;
        }();
        orders = made;
    }
    // Every order back in 4 without its supply and material rows.
    void reset()
    {
        db::Connection& c = dm.Data_01();
        db::Transaction tx(c);
        c.exec(QStringLiteral("DELETE FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = 'SC' AND SUPPLY_HEADER_ID >= ? AND SUPPLY_HEADER_ID <= ?"),
               {orders.firstOrder, orders.lastOrder});
        c.exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE dept_id = -9 AND WIP_ID > 600000"));
        c.exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = '4' WHERE ID >= ? AND ID <= ?"),
               {orders.firstOrder, orders.lastOrder});
        tx.commit();
    }
    int materialRows()
    {
        return dm.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE dept_id = -9 AND WIP_ID > 600000")).toInt();
    }
    void check(int expectedMaterial)
    {
        db::Connection& c = dm.Data_01();
        const int supply = c.scalar(QStringLiteral("SELECT COUNT(DISTINCT SUPPLY_LINE_ID) FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = 'SC' "
                                                   "AND SUPPLY_HEADER_ID >= ? AND SUPPLY_HEADER_ID <= ?"),
                                    {orders.firstOrder, orders.lastOrder})
                               .toInt();
        const int rows = c.scalar(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = 'SC' "
                                                 "AND SUPPLY_HEADER_ID >= ? AND SUPPLY_HEADER_ID <= ?"),
                                  {orders.firstOrder, orders.lastOrder})
                             .toInt();
        const int open = c.scalar(QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL WHERE ID >= ? AND ID <= ? AND STATUS_CODE = '4'"),
                                  {orders.firstOrder, orders.lastOrder})
                             .toInt();
        const int material = materialRows();
        if (supply != Lines || rows != Lines || open != 0 || (expectedMaterial >= 0 && material != expectedMaterial))
            Fault("confirm", QStringLiteral("%1 supply rows for %2 lines, %3 orders in 4, %4 material rows (%5 expected)")
                                 .arg(rows).arg(Lines).arg(open).arg(material).arg(expectedMaterial));
    }
    long confirmAll()
    {
        purchasing::ScConfirm confirm(dm);
        long n = 0;
        for (int order = orders.firstOrder; order <= orders.lastOrder; ++order) {
            if (confirm.Confirm(order) != purchasing::ScConfirm::Outcome::Confirmed)
                Fault("confirm", QStringLiteral("order %1 was not confirmed").arg(order));
            ++n;
        }
        return n;
    }
    bench::RefScOrders orders;
    static inline int material = -1; // material rows of a confirmation of every order
};

// The rows of a table written for one order, as values in column order.
QList<QVariantList> RowsOf(db::Connection& c, const QString& sql, const QVariantList& values, int columns)
{
    QList<QVariantList> out;
    db::Query q = c.query(sql, values);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row << q.value(i);
        out << row;
    }
    return out;
}

void BM_BareRows(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    ConfirmSession s;
    s.reset();
    s.confirmAll(); // the rows to copy, as the confirmation writes them
    ConfirmSession::material = s.materialRows();
    db::Connection& c = s.dm.Data_01();
    const int supplyCount = int(SupplyColumns.count(u',')) + 1;
    const int materialCount = int(MaterialColumns.count(u',')) + 1;
    QList<QPair<QList<QVariantList>, QList<QVariantList>>> perOrder;
    for (int order = s.orders.firstOrder; order <= s.orders.lastOrder; ++order)
        perOrder.append({RowsOf(c, QStringLiteral("SELECT %1 FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = 'SC' AND SUPPLY_HEADER_ID = ?")
                                       .arg(SupplyColumns),
                                {order}, supplyCount),
                         RowsOf(c, QStringLiteral("SELECT %1 FROM WIP_SubItems_ALL WHERE dept_id = -9 AND WIP_ID IN "
                                                  "(SELECT id FROM SC_LINE_ALL WHERE HEADER_ID = ?)")
                                       .arg(MaterialColumns),
                                {order}, materialCount)});
    s.reset();
    const QString insertSupply = QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (%1) VALUES (%2)")
                                     .arg(SupplyColumns, db::Placeholders(supplyCount));
    const QString insertMaterial = QStringLiteral("INSERT INTO WIP_SubItems_ALL (%1) VALUES (%2)")
                                       .arg(MaterialColumns, db::Placeholders(materialCount));
    long rows = 0;
    for (auto _ : state) {
        for (const auto& [supply, material] : perOrder) {
            db::Transaction tx(c);
            for (const QVariantList& r : supply)
                c.exec(insertSupply, r);
            for (const QVariantList& r : material)
                c.exec(insertMaterial, r);
            tx.commit();
            rows += supply.size() + material.size();
        }
        state.PauseTiming();
        if (s.materialRows() != ConfirmSession::material)
            Fault("bare", QStringLiteral("%1 material rows, not %2").arg(s.materialRows()).arg(ConfirmSession::material));
        s.reset();
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_ScConfirm(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    ConfirmSession s;
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
        s.confirmAll();
        state.PauseTiming();
        s.check(ConfirmSession::material);
        rows += Lines + s.materialRows();
        state.ResumeTiming();
    }
    s.reset();
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareRows", BM_BareRows}, {"BM_ScConfirm", BM_ScConfirm}},
         .iterations = 3,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("subcontract confirmations against a bare INSERT of the same supply and material rows "
                         "(same database, same run):\n");
             bench::PrintRatio(reporter, "1,200 subcontract lines, orders one by one", "BM_ScConfirm", "BM_BareRows", 1,
                               "rows_per_s");
             std::printf("material rows per confirmation of every order: %d\n", ConfirmSession::material);
             std::printf("faults: %ld\n", bench::FaultCount());
             return 0L;
         }});
}
