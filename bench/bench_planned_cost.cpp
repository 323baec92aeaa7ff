// The planned-cost and standard-cost runs on the reference company (15,000 items, 2,500 made
// items in product BOMs 7 levels deep, 150,000 lots with prices over two years), in runs per
// second, against loading the same rows once and writing the 15,000 item rows once in the same
// run. Invariant, counted and printed: over the first 200 product nodes a recursive walk that
// reads and writes node by node, as the costing was first written, gives every item it costs
// the cost and quotation the run gave it.
#include "RefBench.h"
#include "RefCompanyPlannedCosts.h"
#include "RefCompanyVendors.h"
#include "finance/costs/PlannedCost.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "shared/Rounding.h"
#include "shared/TGlobalParams.h"
#include <QHash>
#include <QSet>
#include <array>
#include <mutex>

using namespace tarn;
using finance::PlannedCostRun;

namespace {

// Times two costing runs and a read-and-write floor on one prepared database, then checks the
// planned run's figures against a second, slower calculation. Each benchmark opens its own session
// and passes it through Prepare, which loads the data once per process. In the summary
// SliceMismatches runs the costing again, copies its figures out of inv_items and lets
// RecursiveWalk recompute a slice of them inside a transaction that is rolled back. Failed runs,
// differing items and an empty comparison add up to the fault count that main's summary returns.
const QDateTime Today(QDate(2024, 6, 1), QTime(9, 0));
// Shared by the benchmarks and the final check, which all call Prepare, so that the cost data is
// added once however many sessions are opened.
std::once_flag prepared;
// SkipWithError stops just the benchmark that hit the error; this count carries the failure on to
// the summary.
long failures = 0;

// The factor 1.2 stands here as text and again as a number in RecursiveWalk::Cost. The two must
// change together, or the comparison reports differences that come from the settings alone.
PlannedCostRun::Options Options()
{
    PlannedCostRun::Options o;
    o.quotationFactor = QStringLiteral("1.2");
    o.method = PlannedCostRun::Method::Full;
    return o;
}

// The day is set on each session, outside the once-only block, because it belongs to the session's
// own parameters. It is a fixed day, the same one the walk counts its 90-day receipt window back
// from.
void Prepare(bench::RefSession& s)
{
    s.dm.GlobalParams().SetToday(db::ToDayNumber(Today));
    std::call_once(prepared, [&s] {
        db::Connection& c = s.dm.Data_01();
        // Vendors already in the database are kept; they are added just when the table is empty.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM VENDOR_Detail")).toInt() == 0)
            bench::AddVendors(c);
        const bench::RefPlannedCosts made = bench::AddPlannedCostData(c, Today);
        std::printf("planned costs: %d receipt lines priced, %d routing steps priced\n", made.receiptLines, made.routings);
    });
}

void BM_PlannedCostRun(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    Prepare(s);
    for (auto _ : state) {
        // The run object is built inside the loop, so its construction is part of the measured
        // time.
        PlannedCostRun run(s.dm, s.dm.Data_01());
        const PlannedCostRun::Result r = run.Run(Options());
        if (!r.ok()) {
            ++failures;
            state.SkipWithError(qPrintable(r.message));
            return;
        }
    }
    // A rate counter divides the count by the measured time: 3 iterations in 6 seconds show as 0.5
    // runs per second.
    state.counters["runs_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_StandardCostRun(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    Prepare(s);
    for (auto _ : state) {
        finance::StandardCostRun run(s.dm, s.dm.Data_01());
        const finance::StandardCostRun::Result r = run.Run(true);
        if (!r.ok()) {
            ++failures;
            state.SkipWithError(qPrintable(r.message));
            return;
        }
    }
    state.counters["runs_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The floor of a run: the rows it reads, read once, and every item row written once.
void BM_LoadAndWriteOnce(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    Prepare(s);
    db::Connection& c = s.dm.Data_01();
    // The item read has to stay first: the loop below recognises it by its position and keeps its
    // rows for the UPDATE. The rows of the other reads are fetched and dropped.
    const QString reads[] = {
        QStringLiteral("SELECT ID, CODE, ITEM_SOURCE_TYPE, BOM_ID, INV_PRICE_UNIT, INV_PRICE_UNIT_MATERIAL, "
                       "INV_PRICE_UNIT_PERSON, INV_PRICE_UNIT_OTHER, SellPrice FROM inv_items"),
        QStringLiteral("SELECT ID, PARENT, Ptype, INV_ITEM_ID, STOP_USE_DATE, COMPONENT_QUANTITY, PRODUCT_QTY, "
                       "COMPONENT_YIELD_FACTOR FROM BOM_BILL_OF_MATERIALS_PDT"),
        QStringLiteral("SELECT a.ITEM_ID, a.ALLOT_proportion, v.PRICE1 FROM inv_items_allot a JOIN VENDOR_items v "
                       "ON v.VENDOR_ID = a.VENDOR_ID AND v.INV_ITEM_ID = a.ITEM_ID"),
        QStringLiteral("SELECT d.ITEM_ID, d.Trans_QUANTITY, d.Price_Of_Unit_FIN_Notax FROM inv_material_transactions_Detail d "
                       "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID WHERE m.Transaction_type = 'I'"),
    };
    for (auto _ : state) {
        QList<QList<double>> items;
        for (const QString& sql : reads) {
            db::Query q = c.query(sql);
            // The test compares addresses, which works because sql is a reference into reads.
            // Columns 0 and 4 to 8 are kept, so i[0] is the ID and i[1] to i[5] are the unit
            // price, its three parts and the selling price, in the order the UPDATE binds them.
            // DoNotOptimize keeps the compiler from discarding the value read from the other
            // queries.
            while (q.next())
                if (&sql == &reads[0])
                    items.append({q.value(0).toDouble(), q.value(4).toDouble(), q.value(5).toDouble(),
                                  q.value(6).toDouble(), q.value(7).toDouble(), q.value(8).toDouble()});
                else
                    benchmark::DoNotOptimize(q.value(1));
        }
        // One transaction holds the updates of all items, so the floor pays for a single commit.
        // The values go back as they were read, except that a null price returns as 0.
        db::Transaction tx(c);
        for (const QList<double>& i : items)
            c.exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = ?, INV_PRICE_UNIT_MATERIAL = ?, "
                                  "INV_PRICE_UNIT_PERSON = ?, INV_PRICE_UNIT_OTHER = ?, SellPrice = ? WHERE ID = ?"),
                   {i[1], i[2], i[3], i[4], i[5], int(i[0])});
        tx.commit();
    }
    state.counters["runs_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The costing as first written: node by node, each step a statement, the marks in the table.
class RecursiveWalk {
public:
    RecursiveWalk(TdmUpdata& dm) : dm_(dm), c_(dm.Data_01()) {}
    using Costs = std::array<double, 5>; // total, material, labour, other, quotation
    // Filled by Cost and keyed by item, not by BOM node, because the prices are stored per item.
    // If an item were costed again, the later figures would replace the earlier ones.
    QHash<int, Costs> costed;

    // Goes depth first: the made components below a node are costed before the node itself, since
    // Cost reads their prices back from inv_items. Costing a parent first would price its
    // components from the reset zeros.
    void Walk(const QList<int>& set)
    {
        for (int id : set) {
            // Tested at each node and not once for the whole list, because the subtree of an
            // earlier sibling may have costed the same item in the meantime.
            if (Marked(id))
                continue;
            db::Query q = c_.query(QStringLiteral("SELECT b.INV_ITEM_ID, b.STOP_USE_DATE, i.BOM_ID FROM "
                                                  "BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items i ON i.ID = b.INV_ITEM_ID "
                                                  "WHERE b.ID = ?"),
                                   {id});
            if (!q.next())
                continue;
            const int item = q.integer(QStringLiteral("INV_ITEM_ID"));
            const int active = q.integer(QStringLiteral("BOM_ID"));
            // A day number of 1 or more marks a stopped node. The item is then costed from the
            // node its BOM_ID names, provided that node exists and is not marked. With node 10
            // stopped and BOM_ID 20, the walk goes below 20 and costs the item on 20. Otherwise
            // the stopped node is costed from the component prices as they stand, without a
            // descent.
            if (db::ToDayNumber(q.value(QStringLiteral("STOP_USE_DATE"))) >= 1) {
                const bool exists = c_.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?"),
                                              {active})
                                        .toInt() > 0;
                if (exists && !Marked(active)) {
                    Walk(Open(active));
                    Cost(item, active);
                } else {
                    Cost(item, id);
                }
            } else {
                Walk(Open(id));
                Cost(item, id);
            }
        }
    }

    // Returns the unmarked made components of a node; a null rec_state counts as unmarked. The
    // list is read to its end before Walk recurses and changes the marks this query filters on.
    QList<int> Open(int node)
    {
        QList<int> ids;
        db::Query q = c_.query(QStringLiteral("SELECT a.ID FROM BOM_BILL_OF_MATERIALS_PDT a JOIN inv_items b ON b.ID = a.INV_ITEM_ID "
                                              "WHERE a.PARENT = ? AND a.Ptype = 1 AND COALESCE(a.rec_state, 'N') <> 'Y' "
                                              "AND b.ITEM_SOURCE_TYPE IN ('WIP', 'SC') ORDER BY a.ID"),
                               {node});
        while (q.next())
            ids << q.integer(QStringLiteral("ID"));
        return ids;
    }

private:
    bool Marked(int node)
    {
        return c_.scalar(QStringLiteral("SELECT rec_state FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?"), {node}).toString() ==
               QLatin1String("Y");
    }

    // Prices one item from the component lines of one node, then stores the figures and marks the
    // item. Unlike Open, the component query has no filter on source type or mark, so purchased
    // parts and components already costed are included.
    void Cost(int item, int node)
    {
        const double factor = 1.2;
        double material = 0, componentQuote = 0;
        db::Query q = c_.query(QStringLiteral("SELECT b.INV_ITEM_ID, b.COMPONENT_QUANTITY, b.PRODUCT_QTY, "
                                              "b.COMPONENT_YIELD_FACTOR, i.INV_PRICE_UNIT, i.SellPrice FROM "
                                              "BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items i ON i.ID = b.INV_ITEM_ID "
                                              "WHERE b.PARENT = ? AND b.Ptype = 1"),
                               {node});
        while (q.next()) {
            // A zero product quantity or yield counts as 1, which avoids a division by zero. A
            // component quantity of 6 with a product quantity of 2 and a yield of 0.5 gives 6 / 2
            // / 0.5 = 6 per unit; with a yield of 0 it gives 3.
            double productQty = q.number(QStringLiteral("PRODUCT_QTY")), yield = q.number(QStringLiteral("COMPONENT_YIELD_FACTOR"));
            const double per = q.number(QStringLiteral("COMPONENT_QUANTITY")) / (productQty == 0 ? 1 : productQty) /
                               (yield == 0 ? 1 : yield);
            // A price that is zero or negative is replaced by the allotment price for the cost.
            // The quotation sum below takes SellPrice as stored, with no such substitute.
            double price = q.number(QStringLiteral("INV_PRICE_UNIT"));
            if (!(price > 0))
                price = dm_.GetAllotPrice(q.integer(QStringLiteral("INV_ITEM_ID")));
            material += per * price;
            componentQuote += per * q.number(QStringLiteral("SellPrice"));
        }
        // Trimmed so that a value padded with blanks still matches the two-letter code.
        const QString type = c_.scalar(QStringLiteral("SELECT ITEM_SOURCE_TYPE FROM inv_items WHERE ID = ?"), {item}).toString().trimmed();
        double labour = 0, other = 0, own = 0, total = 0;
        if (type == QLatin1String("SC")) {
            // Average receipt price weighted by quantity over the last 90 days, both end dates
            // excluded: 10 pieces at 2 and 30 at 4 give 140 / 40 = 3.5. The condition on positive
            // quantities also keeps the divisor above zero. Without receipts the sums are null and
            // read as 0.
            const QVariant sums = c_.scalar(
                QStringLiteral("SELECT SUM(d.Trans_QUANTITY * d.Price_Of_Unit_FIN_Notax) / SUM(d.Trans_QUANTITY) FROM "
                               "inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                               "WHERE m.Transaction_type = 'I' AND d.Trans_QUANTITY > 0 AND d.ITEM_ID = ? "
                               "AND m.DOC_CREATED_DATE > ? AND m.DOC_CREATED_DATE < ?"),
                {item, Today.addDays(-90), Today});
            // The allotment price steps in just when the receipts give 0 and it is itself
            // positive.
            double s = sums.toDouble();
            const double a = dm_.GetAllotPrice(item);
            if (s == 0 && s < a)
                s = a;
            other = s;
            total = s + material;
            own = factor * s;
        } else {
            // Routing prices count when the costed node is the one the item's BOM_ID names. On
            // another node labour, other and own stay 0 and the total is the material alone.
            if (c_.scalar(QStringLiteral("SELECT BOM_ID FROM inv_items WHERE ID = ?"), {item}).toInt() == node) {
                db::Query r = c_.query(QStringLiteral("SELECT SUM(UNIT_PRICE), SUM(MAKE_PRICE), SUM(SellPrice) FROM "
                                                      "BOM_PDT_items_Technics WHERE BOM_PDT_ID = ? AND Inv_item_id = ?"),
                                       {node, item});
                // A sum without GROUP BY yields one row even when there are no steps; its nulls
                // read as 0.
                if (r.next()) {
                    labour = r.value(0).toDouble();
                    other = r.value(1).toDouble();
                    own = r.value(2).toDouble();
                }
            }
            total = material + labour + other;
        }
        // Last resort for an item with no cost so far: 1.2 times the weighted average of its
        // receipts of any date, so an average of 5 gives 6. Just the total changes here; material,
        // labour and other keep their values and need not add up to it.
        if (total <= 0)
            total = factor * c_.scalar(QStringLiteral("SELECT SUM(d.Trans_QUANTITY * CASE WHEN d.Price_Of_Unit_FIN > 0 THEN "
                                                      "d.Price_Of_Unit_FIN ELSE d.Price_of_Unit END) / SUM(d.Trans_QUANTITY) "
                                                      "FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m "
                                                      "ON m.ID = d.doc_ID WHERE m.Transaction_type = 'I' AND d.Trans_QUANTITY > 0 "
                                                      "AND d.ITEM_ID = ?"),
                                         {item})
                                 .toDouble();
        // The quotation may not fall below the cost: 10 from components plus 2.4 of its own gives
        // 12.4, which a total of 13 raises to 13. Rounding comes after this comparison and touches
        // the quotation alone.
        double quote = componentQuote + own;
        if (quote < total)
            quote = total;
        quote = RoundTo(quote, 2);
        // Written at once, because the parent's Cost reads these prices from the table.
        c_.exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT_MATERIAL = ?, INV_PRICE_UNIT_PERSON = ?, "
                               "INV_PRICE_UNIT_OTHER = ?, INV_PRICE_UNIT = ?, SellPrice = ? WHERE ID = ?"),
                {material, labour, other, total, quote, item});
        // Marks all BOM nodes of the item, not just the one costed, so a part used in several
        // products is costed a single time.
        c_.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET rec_state = 'Y' WHERE INV_ITEM_ID = ?"), {item});
        costed.insert(item, {total, material, labour, other, quote});
    }

    TdmUpdata& dm_;
    db::Connection& c_;
};

// Runs the planned costs, then walks the first 200 product nodes again node by node over the
// run's purchase prices (rolled back); the items whose figures differ.
long SliceMismatches(int& compared)
{
    bench::RefSession s;
    Prepare(s);
    db::Connection& c = s.dm.Data_01();
    PlannedCostRun run(s.dm, c);
    // A failed run counts as one mismatch and leaves compared at the caller's 0, which the summary
    // counts as another.
    if (!run.Run(Options()).ok())
        return 1;
    // Read before the resets below overwrite the run's results. The columns follow the order of
    // Costs: total, material, labour, other, quotation.
    QHash<int, RecursiveWalk::Costs> byRun;
    {
        db::Query q = c.query(QStringLiteral("SELECT ID, INV_PRICE_UNIT, INV_PRICE_UNIT_MATERIAL, INV_PRICE_UNIT_PERSON, "
                                             "INV_PRICE_UNIT_OTHER, SellPrice FROM inv_items"));
        while (q.next())
            byRun.insert(q.value(0).toInt(), {q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                                              q.value(4).toDouble(), q.value(5).toDouble()});
    }
    // The walk uses this same connection, so the rollback also undoes its prices and marks.
    db::Transaction tx(c);
    // The state the roll-up starts from: made items reset, purchased nodes done.
    c.exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 0, INV_PRICE_UNIT_MATERIAL = 0 "
                          "WHERE ITEM_SOURCE_TYPE IN ('WIP', 'SC') AND INV_PRICE_UNIT <> 0"));
    // First every node is unmarked, then the purchased ones are marked. In the reverse order this
    // statement would wipe the purchased marks.
    c.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET rec_state = 'N'"));
    c.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET rec_state = 'Y' WHERE INV_ITEM_ID IN (SELECT ID FROM inv_items "
                          "WHERE ITEM_SOURCE_TYPE = 'PO' OR ITEM_SOURCE_TYPE IS NULL)"));
    QList<int> start;
    {
        // Ordered by ID so that repeated checks on the same data start from the same nodes.
        db::Query q = c.query(QStringLiteral("SELECT a.ID FROM BOM_BILL_OF_MATERIALS_PDT a JOIN inv_items b ON b.ID = a.INV_ITEM_ID "
                                             "WHERE a.Ptype = 0 AND b.ITEM_SOURCE_TYPE IN ('WIP', 'SC') ORDER BY a.ID"));
        while (q.next() && start.size() < 200)
            start << q.value(0).toInt();
    }
    RecursiveWalk walk(s.dm);
    walk.Walk(start);
    tx.rollback();
    long wrong = 0;
    for (auto it = walk.costed.constBegin(); it != walk.costed.constEnd(); ++it) {
        const RecursiveWalk::Costs ran = byRun.value(it.key());
        // The tolerance is relative, but not below 1e-6: a figure of 2,500 may differ by 0.0025, a
        // figure of 0.2 by 0.000001. The break counts an item once even if several of its figures
        // differ.
        for (int k = 0; k < 5; ++k)
            if (std::abs(ran[k] - it.value()[k]) > 1e-6 * std::max(1.0, std::abs(ran[k]))) {
                ++wrong;
                break;
            }
    }
    // Counts the items costed, including made components below the start nodes, so it need not
    // equal the number of nodes walked.
    compared = int(walk.costed.size());
    return wrong;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_LoadAndWriteOnce", BM_LoadAndWriteOnce},
                  {"BM_PlannedCostRun", BM_PlannedCostRun},
                  {"BM_StandardCostRun", BM_StandardCostRun}},
         .iterations = 3,
         .summary = [](const bench::KeptReporter& reporter) {
             // Starts from the failed benchmark runs, so these are returned even when no database
             // is configured and the comparison is left out.
             long faults = failures;
             if (bench::DatabaseConfigured()) {
                 std::printf("Runs against reading the same rows once and writing every item row once (same run):\n");
                 bench::PrintRatio(reporter, "planned costs", "BM_PlannedCostRun", "BM_LoadAndWriteOnce", 1, "runs_per_s");
                 bench::PrintRatio(reporter, "standard costs", "BM_StandardCostRun", "BM_LoadAndWriteOnce", 1, "runs_per_s");
                 int compared = 0;
                 const long wrong = SliceMismatches(compared);
                 // Comparing nothing is a fault in itself; otherwise a walk that found no items
                 // would report zero differences and pass.
                 faults += wrong + (compared == 0);
                 std::printf("recursive walk over the first 200 product nodes: %d items costed, %ld differ from the run\n",
                             compared, wrong);
             }
             return faults;
         }});
}
