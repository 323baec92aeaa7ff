// The lot and serial traces on the reference company with 100 sold lines, each traced back
// through three levels of work orders issuing three materials each to inspected purchased lots,
// and 300,000 receipt readings: the full backward trace of every sold line expanded node by node
// as clicking gives it (LotTrace: the lot of a stock-out line, then the material issued to the
// order that made it), with the median and slowest expansion, against a plain indexed SELECT of
// the same child rows; and the serial search (SerialTrace) against a plain SELECT of the same
// readings; in the same run on the same database. Every tree must reach all its nodes and its
// inspected purchased lots; anything else is a fault.
#include "RefBench.h"
#include "RefCompanyTraces.h"
#include "quality/traces/LotTrace.h"
#include "quality/traces/SerialTrace.h"
#include <algorithm>
#include <chrono>
#include <vector>

using namespace tarn;

namespace {

constexpr int SoldLines = 100;
constexpr int Readings = 300000;
bench::RefTraceFacts facts;

db::Connection& Connection()
{
    static std::unique_ptr<db::Connection> conn = [] {
        auto c = bench::RefDatabase::Get().db().connect();
        facts = bench::StoreRefTraces(*c, SoldLines, Readings);
        std::printf("%d sold lines of %d stock-out lines each, %d inspected purchased lots, %d readings\n", facts.soldLines,
                    facts.nodesPerTree, facts.purchasedLots, facts.readings);
        return c;
    }();
    return *conn;
}

// Expands every tree breadth-first; `expand` gives a node's children. The expansions' times in
// microseconds are kept.
long ExpandAll(const std::function<QList<qint64>(qint64 soLine)>& roots, const std::function<QList<qint64>(qint64 line)>& expand,
               std::vector<double>& micros, int& inspected, quality::LotTrace* lots)
{
    long nodes = 0;
    for (int t = 0; t < SoldLines; ++t) {
        QList<qint64> level = roots(bench::TraceSoLine(t));
        long inTree = 0;
        while (!level.isEmpty()) {
            QList<qint64> next;
            for (qint64 line : level) {
                ++inTree;
                const auto started = std::chrono::steady_clock::now();
                const QList<qint64> children = expand(line);
                micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
                if (children.isEmpty() && lots && lots->LotOf(line).testId > 0)
                    ++inspected;
                next += children;
            }
            level = next;
        }
        bench::Check(inTree == facts.nodesPerTree, "tree", QStringLiteral("%1 nodes of %2").arg(inTree).arg(facts.nodesPerTree));
        nodes += inTree;
    }
    return nodes;
}

QList<qint64> Ids(const QList<quality::TraceLine>& lines)
{
    QList<qint64> out;
    for (const quality::TraceLine& l : lines)
        out << l.id;
    return out;
}

void Trees(benchmark::State& state, bool plain)
{
    if (!bench::DatabaseAvailable(state))
        return;
    db::Connection& conn = Connection();
    quality::LotTrace trace(conn);
    std::vector<double> micros;
    long nodes = 0;
    if (!plain) {
        // Untimed: every tree reaches its inspected purchased lots.
        std::vector<double> unused;
        int inspected = 0;
        ExpandAll([&trace](qint64 so) { return Ids(trace.DeliveriesOfOrderLine(so)); },
                  [&trace](qint64 line) { return Ids(trace.BackwardChildren(line)); }, unused, inspected, &trace);
        bench::Check(inspected == facts.purchasedLots, "inspected lots", QStringLiteral("%1 of %2").arg(inspected).arg(facts.purchasedLots));
    }
    for (auto _ : state) {
        int inspected = 0;
        if (plain) {
            // The same child rows by one indexed SELECT each, the links known beforehand.
            nodes += ExpandAll(
                [&conn](qint64 so) {
                    QList<qint64> out;
                    db::Query q = conn.query(QStringLiteral("SELECT id FROM inv_material_transactions_Detail WHERE SOURCE_LINE_ID = ?"), {so});
                    while (q.next())
                        out << q.value(0).toLongLong();
                    return out;
                },
                [&conn](qint64 line) {
                    QList<qint64> out;
                    // Node g's issues name work order WIP + g; stock-out lines lie below the lots' keys.
                    db::Query q = conn.query(QStringLiteral("SELECT d.id FROM inv_material_transactions_Detail d WHERE d.SOURCE_LINE_ID = ? "
                                                            "AND d.id < ?"),
                                             {line + 2000000, bench::TraceKeyBase + 1000000});
                    while (q.next())
                        out << q.value(0).toLongLong();
                    return out;
                },
                micros, inspected, nullptr);
        } else {
            nodes += ExpandAll([&trace](qint64 so) { return Ids(trace.DeliveriesOfOrderLine(so)); },
                               [&trace](qint64 line) { return Ids(trace.BackwardChildren(line)); }, micros, inspected, nullptr);
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["nodes_per_s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["slowest_us"] = micros.back();
    }
}

void BM_PlainTrees(benchmark::State& state) { Trees(state, true); }
void BM_TraceTrees(benchmark::State& state) { Trees(state, false); }

void Search(benchmark::State& state, bool plain)
{
    if (!bench::DatabaseAvailable(state))
        return;
    db::Connection& conn = Connection();
    long rows = 0;
    int k = 0;
    for (auto _ : state) {
        // A serial of the middle of the readings; "RS001" finds every reading whose number holds it.
        const QString serial = bench::TraceSample(1 + (k++ * 7919) % Readings);
        quality::SerialSearch s;
        s.serial = serial;
        const quality::BoundSelect sql = quality::SerialTrace::ReceiptReadings(s);
        const int found = plain ? bench::ReadAll(conn, QStringLiteral("SELECT b.id, b.PdtNo, b.VALUE1 FROM Qlt_Check_inWH_detail b "
                                                                      "JOIN Qlt_Check_inWH a ON a.id = b.MAIN_ID WHERE b.PdtNo LIKE ?"),
                                                 QVariantList{QString(QLatin1Char('%') + serial + QLatin1Char('%'))})
                                : bench::ReadAll(conn, sql.sql + quality::SerialTrace::ReceiptReadingsOrder(), sql.values);
        bench::Check(found == 1, "serial", QStringLiteral("%1 readings of %2").arg(found).arg(serial));
        rows += found;
    }
    state.counters["searches_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PlainSerial(benchmark::State& state) { Search(state, true); }
void BM_SerialSearch(benchmark::State& state) { Search(state, false); }

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(argc, argv,
                                {.runs = {{"BM_PlainTrees", BM_PlainTrees},
                                          {"BM_TraceTrees", BM_TraceTrees},
                                          {"BM_PlainSerial", BM_PlainSerial},
                                          {"BM_SerialSearch", BM_SerialSearch}},
                                 .summary = bench::RatioSummary("the traces against plain indexed SELECTs of the same rows "
                                                                "(same database, same run)",
                                                                {{"backward trees of 100 sold lines", "BM_TraceTrees", "BM_PlainTrees",
                                                                  "nodes_per_s"},
                                                                 {"serial search over 300,000 readings", "BM_SerialSearch",
                                                                  "BM_PlainSerial", "searches_per_s"}})});
}
