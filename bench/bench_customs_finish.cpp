// Finishing filed export declarations under contention on the reference company: 16 clients,
// each with its own connection, finish 5,000 filed declarations of three lines over 200 shared
// register items (eight components per sales line), in finishes per second, against bare
// UPDATEs of the same register rows from as many clients in the same run. The invariant
// counter: every register quantity must equal its start plus the sums over the finished
// declarations (and the bare writes), and no declaration may be finished twice (120 of the
// finishes ask again for a declaration already finished).
#include "RefBench.h"
#include "customs/declare/DeclarationFlow.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QMap>
#include <algorithm>
#include <atomic>
#include <mutex>

using namespace tarn;
using namespace tarn::bench;

namespace {

// Lines are spread over the register items by remainder, so the 15,000 declaration lines fall 75
// on each of the 200 items.
constexpr int Declarations = 5000;
constexpr int LinesPer = 3;
constexpr int RegisterItems = 200;
constexpr int SalesLines = 50;
constexpr int ComponentsPer = 8;
constexpr int Clients = 16;
constexpr int PerClient = 320; // 16 × 320 = 5,120 finishes asked: 120 ask twice

// What one declaration line adds when it is finished: its quantity to the item's OutQty, and a
// share of the sales line's components to their UsedQty. The lines are kept in memory so that
// Violations can work out the expected sums on its own.
struct FinishLine {
    int item = 0;
    double quantity = 0;
    int salesLine = 0; // index into salesLines
};

// Guards the preparation and, after each client's timed loop, the merging into bareOut and
// bareUsed.
std::mutex finishMutex;
bool finishPrepared = false;
QList<int> declarationIds;
// Runs parallel to declarationIds: entry d holds the lines of declarationIds[d]. In the same way
// components and orderQuantity share the index that FinishLine::salesLine refers to.
QList<std::array<FinishLine, LinesPer>> declarationLines;
QList<QList<QPair<int, double>>> components; // per sales line: (item, TatalNdQty_cst)
QList<double> orderQuantity;                 // per sales line
QHash<int, double> bareOut, bareUsed;        // what the bare writes added
// Shared by all clients as a ticket counter. Tickets 0 to 4,999 name each declaration once; 5,000
// to 5,119 wrap round to the first 120, which gives the repeated finishes.
std::atomic<int> nextFinish{0};
std::atomic<int> nextBare{0};
std::atomic<long> finishedTrue{0};
std::atomic<long> failedFinishes{0};

// Every client calls this, and the first one does the work. finishPrepared is set only after the
// commit and still under the lock, so the waiting clients go on with complete data.
void PrepareFinishes()
{
    std::lock_guard lock(finishMutex);
    if (finishPrepared)
        return;
    auto conn = RefDatabase::Get().db().connect();
    db::Transaction tx(*conn);
    db::DataSet items;
    items.load(*conn, QStringLiteral("SELECT ID FROM inv_items ORDER BY ID LIMIT ?"), {RegisterItems});
    db::DataSet lines;
    lines.load(*conn, QStringLiteral("SELECT ID, ORDER_QUANTITY FROM OM_So_Lines WHERE ORDER_QUANTITY > 0 ORDER BY ID LIMIT ?"),
               {SalesLines});
    // The loops below read fixed numbers of rows from both sets, so a smaller company has to stop
    // here. The query's condition on ORDER_QUANTITY matters as well, because that quantity is
    // divided by later.
    if (items.rowCount() < RegisterItems || lines.rowCount() < SalesLines)
        throw db::DbError(QStringLiteral("the reference company is too small for the customs finish"));
    QList<int> item;
    for (int r = 0; r < RegisterItems; ++r) {
        item << items.value(r, QStringLiteral("ID")).toInt();
        // An existing register row is replaced so that OutQty and UsedQty start at 0, which is the
        // start Violations reckons from.
        conn->exec(QStringLiteral("DELETE FROM DeclItem WHERE ItemID = ?"), {item.last()});
        conn->exec(QStringLiteral("INSERT INTO DeclItem (ItemID, declQty, InQty, OutQty, UsedQty) VALUES (?, 1000, 0, 0, 0)"),
                   {item.last()});
    }
    int key = conn->scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM Decl_OMSO_PoItem")).toInt();
    for (int s = 0; s < SalesLines; ++s) {
        const QVariant line = lines.value(s, QStringLiteral("ID"));
        orderQuantity << lines.value(s, QStringLiteral("ORDER_QUANTITY")).toDouble();
        QList<QPair<int, double>> parts;
        for (int k = 0; k < ComponentsPer; ++k) {
            parts << qMakePair(item[(s * ComponentsPer + k) % RegisterItems], double(1 + k));
            conn->exec(QStringLiteral("INSERT INTO Decl_OMSO_PoItem (ID, SO_LINE_ID, ItemID, TatalNdQty_cst) VALUES (?, ?, ?, ?)"),
                       {key++, line, parts.last().first, parts.last().second});
        }
        components << parts;
    }
    int head = conn->scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM CustomDeclMAIN")).toInt();
    int detail = conn->scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM CustomDeclDetail")).toInt();
    for (int d = 0; d < Declarations; ++d, ++head) {
        // The declarations start in state '5'; Violations takes '6' as finished.
        conn->exec(QStringLiteral("INSERT INTO CustomDeclMAIN (ID, CUSTOM_type, CurSTATE) VALUES (?, 'O', '5')"), {head});
        declarationIds << head;
        std::array<FinishLine, LinesPer> mine{};
        for (int j = 0; j < LinesPer; ++j) {
            mine[size_t(j)] = {item[(d * LinesPer + j) % RegisterItems], double(1 + (d + j) % 3), (d * LinesPer + j) % SalesLines};
            conn->exec(QStringLiteral("INSERT INTO CustomDeclDetail (ID, Main_id, ItemInvID, Quantity, SO_LINE_id) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {detail++, head, mine[size_t(j)].item, mine[size_t(j)].quantity,
                        lines.value(mine[size_t(j)].salesLine, QStringLiteral("ID"))});
        }
        declarationLines << mine;
    }
    tx.commit();
    finishPrepared = true;
}

// Each client adds up its own writes and merges them under the lock after the timed loop, so that
// clients do not queue for the mutex while they are being measured.
void BM_BareUpdate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareFinishes();
    auto conn = bench::RefDatabase::Get().db().connect();
    QHash<int, double> out, used;
    long done = 0;
    for (auto _ : state) {
        const auto& lines = declarationLines[nextBare++ % Declarations];
        // The same additions per register row, written in key order as the finish locks
        // them (in any other order 16 clients mostly wait for deadlocks to be found).
        QMap<int, double> o, u;
        // A line of quantity 2 on a sales line ordered at 10, with a component total of 5, uses 2
        // × 5 / 10 = 1 of that component.
        for (const FinishLine& l : lines) {
            o[l.item] += l.quantity;
            for (const auto& [part, total] : components[l.salesLine])
                u[part] += l.quantity * total / orderQuantity[l.salesLine];
        }
        // An item can be declared and be a component as well, so the joined list may hold it
        // twice. Once sorted and freed of duplicates, it gives one UPDATE per row that carries
        // both additions, with 0 for the one that is missing.
        QList<int> keys = o.keys() + u.keys();
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        const bool ok = bench::Retried([&] {
            db::Transaction tx(*conn);
            for (int item : keys)
                conn->exec(QStringLiteral("UPDATE DeclItem SET OutQty = OutQty + ?, UsedQty = UsedQty + ? WHERE ItemID = ?"),
                           {o.value(item), u.value(item), item});
            tx.commit();
        });
        // A write that was given up must stay out of the sums, or Violations would expect
        // quantities that were not committed.
        if (!ok)
            continue;
        ++done;
        for (auto it = o.cbegin(); it != o.cend(); ++it)
            out[it.key()] += it.value();
        for (auto it = u.cbegin(); it != u.cend(); ++it)
            used[it.key()] += it.value();
    }
    state.counters["finishes_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    std::lock_guard lock(finishMutex);
    for (auto it = out.cbegin(); it != out.cend(); ++it)
        bareOut[it.key()] += it.value();
    for (auto it = used.cbegin(); it != used.cend(); ++it)
        bareUsed[it.key()] += it.value();
}

void BM_Finish(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareFinishes();
    bench::RefSession s;
    customs::DeclarationFlow flow(s.dm);
    long done = 0;
    for (auto _ : state) {
        const int id = declarationIds[nextFinish++ % Declarations];
        bool finished = false;
        // False from Retried means the finish was given up, which is a failure. A finish that ran
        // but answered false, as expected for a declaration already finished, is neither a failure
        // nor part of the rate.
        if (!bench::Retried([&] { finished = flow.Finish(id); })) {
            ++failedFinishes;
            continue;
        }
        if (finished) {
            ++finishedTrue;
            ++done;
        }
    }
    state.counters["finishes_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// Register rows whose quantities differ from the finished declarations' sums and the bare
// writes, and finishes that counted twice.
long Violations()
{
    auto conn = bench::RefDatabase::Get().db().connect();
    long bad = 0;
    // A declaration finished twice would make finishedTrue larger than this count. The count
    // covers the whole table, so an export declaration in state '6' from elsewhere would make the
    // two differ as well.
    const long finished =
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM CustomDeclMAIN WHERE CurSTATE = '6' AND CUSTOM_type = 'O'")).toLongLong();
    if (finished != finishedTrue.load() || finished > Declarations)
        ++bad;
    QHash<int, double> out, used;
    // Only declarations stored as finished are added up. The share of each component uses the same
    // formula as BM_BareUpdate, and the two must stay alike.
    for (int d = 0; d < Declarations; ++d) {
        if (conn->scalar(QStringLiteral("SELECT CurSTATE FROM CustomDeclMAIN WHERE ID = ?"), {declarationIds[d]}).toString().trimmed()
            != QLatin1String("6"))
            continue;
        for (const FinishLine& l : declarationLines[d]) {
            out[l.item] += l.quantity;
            for (const auto& [part, total] : components[l.salesLine])
                used[part] += l.quantity * total / orderQuantity[l.salesLine];
        }
    }
    db::Query rows = conn->query(QStringLiteral("SELECT ItemID, OutQty, UsedQty FROM DeclItem"));
    while (rows.next()) {
        const int item = rows.value(0).toInt();
        // value() gives 0 for an item without additions, so such a row must still hold 0. The
        // 0.001 absorbs the rounding of the divided shares.
        if (std::abs(rows.value(1).toDouble() - out.value(item) - bareOut.value(item)) > 0.001
            || std::abs(rows.value(2).toDouble() - used.value(item) - bareUsed.value(item)) > 0.001)
            ++bad;
    }
    return bad;
}

} // namespace

// The iterations are fixed because the declarations are a limited supply: a run extended by time
// would use them up and then measure finishes that answer false.
int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareUpdate", BM_BareUpdate}, {"BM_Finish", BM_Finish}},
         .threads = {Clients},
         .iterations = PerClient,
         .summary = [](const bench::KeptReporter& reporter) {
             // If nothing was prepared there are no expected sums, so the register is not checked.
             if (!finishPrepared)
                 return long(failedFinishes);
             std::printf("filed export declarations finished into %d shared register items against bare UPDATEs of "
                         "the same rows:\n",
                         RegisterItems);
             bench::PrintRatio(reporter, "finish", "BM_Finish", "BM_BareUpdate", Clients, "finishes_per_s");
             const long bad = Violations() + failedFinishes;
             std::printf("finished: %ld of %d; failed finishes: %ld\n", finishedTrue.load(), Declarations,
                         failedFinishes.load());
             std::printf("invariant violations: %ld\n", bad);
             return bad;
         }});
}
