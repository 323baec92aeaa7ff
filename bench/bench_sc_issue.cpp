// The subcontract material issue on the reference company (20,000 locations, 150,000 lots),
// 1,200 open lines of their own orders with eight material rows each (9,600 rows over the 200
// items with the most stock), against plain statements of the same rows in the same run:
//   BM_PlainRows     a plain SELECT of the material rows with their item's locations in stock
//   BM_KitQuantity   the kit quantity of every open line (one grouped statement)
// in lines per second; and, by 1 and 16 clients issuing different lines from the same lots:
//   BM_BareIssue     per document one transaction of bare UPDATEs of the rows an issue writes
//                    (each material's lot, location, item and material row, the line)
//   BM_Issue         ScIssue::Generate of the line (lots picked, order locked) and Submit (lots
//                    and locations lowered, issued quantities raised, allocation lowered, the
//                    voucher written, the line closed) in one transaction
// in documents per second. Invariant faults end the program with a failure: a lot or location
// below 0, a material row whose issued quantity is not what its posted lines took, an
// unbalanced voucher, a document not posted.
#include "RefBench.h"
#include "RefCompanyScIssue.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "purchasing/subcontract/issue/ScIssue.h"
#include "shared/TGlobalParams.h"
#include <atomic>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int Lines = 1200;
constexpr int PerLine = 8;
constexpr int HotItems = 200;
constexpr double Need = 2;
constexpr int Iterations = 40; // documents per client and run: 40 + 16 x 40 of the 1,200 lines

std::mutex prepareMutex;
bool prepared = false;
bench::RefScIssue issueLines;
// Per line the rows a posting touches: (material row, item, lot, location) of each material.
struct Touch {
    int material = 0;
    int item = 0;
    int lot = 0;
    QString location;
};
QList<QList<Touch>> touches;
std::atomic<int> nextLine{0};
std::atomic<long> failedDocuments{0};
std::atomic<long> postedDocuments{0};

void Prepare()
{
    std::lock_guard lock(prepareMutex);
    if (prepared)
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    issueLines = bench::AddScIssueLines(*conn, Lines, PerLine, HotItems, Need);
    if (issueLines.lines.size() != Lines)
        Fault("lines", QStringLiteral("%1 open lines, not %2").arg(issueLines.lines.size()).arg(Lines));
    // Each item's first open lot and its location: what the bare statements touch.
    QHash<int, QPair<int, QString>> firstLot;
    db::Query q = conn->query(QStringLiteral("SELECT d.ITEM_ID, MIN(d.id) FROM inv_material_transactions_Detail d JOIN "
                                             "inv_material_transactions_main m ON m.ID = d.doc_ID WHERE m.Transaction_type = 'I' "
                                             "AND d.Qty_LotCanUse > 0 GROUP BY d.ITEM_ID"));
    while (q.next())
        firstLot.insert(q.value(0).toInt(), {q.value(1).toInt(), QString()});
    for (auto it = firstLot.begin(); it != firstLot.end(); ++it)
        it->second = conn->scalar(QStringLiteral("SELECT WAREHOUSE_AREA_LOCATION_CODE FROM inv_material_transactions_Detail "
                                                 "WHERE id = ?"),
                                  {it->first})
                         .toString();
    for (int line : std::as_const(issueLines.lines)) {
        QList<Touch> t;
        db::Query m = conn->query(QStringLiteral("SELECT id, INV_ITEM_ID FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND dept_id = -9 "
                                                 "ORDER BY id"),
                                  {line});
        while (m.next()) {
            const auto lot = firstLot.value(m.value(1).toInt());
            t << Touch{m.value(0).toInt(), m.value(1).toInt(), lot.first, lot.second};
        }
        touches << t;
    }
    prepared = true;
}

bool Ready(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return false;
    Prepare();
    return true;
}

void BM_PlainRows(benchmark::State& state)
{
    if (!Ready(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long lines = 0;
    for (auto _ : state) {
        bench::ReadAll(*conn,
                       QStringLiteral("SELECT w.WIP_ID, w.NEED_QTY, w.QTY_ALLOTED, b.QUANTITY_COMMITTED, l.current_Number "
                                      "FROM WIP_SubItems_ALL w JOIN SC_LINE_ALL b ON b.id = w.WIP_ID JOIN inv_warehouse_LOCATION l "
                                      "ON l.ITEM_ID = w.INV_ITEM_ID AND l.current_Number > 0 WHERE w.dept_id = -9 AND b.id >= ? "
                                      "AND b.id <= ?"),
                       {issueLines.lines.first(), issueLines.lines.last()});
        lines += Lines;
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

void BM_KitQuantity(benchmark::State& state)
{
    if (!Ready(state))
        return;
    bench::RefSession s;
    // The lines not issued yet by an earlier run: each of them can be issued whole.
    const int open = s.dm.Data_01()
                         .scalar(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE id >= ? AND id <= ? AND CUR_STATE = 'NEW'"),
                                 {issueLines.lines.first(), issueLines.lines.last()})
                         .toInt();
    long lines = 0;
    for (auto _ : state) {
        const QHash<int, double> kit = purchasing::ScIssue::KitQuantities(s.dm);
        int ours = 0;
        for (int line : std::as_const(issueLines.lines))
            if (kit.value(line, 0) > 0)
                ++ours;
        if (ours != open)
            Fault("kit", QStringLiteral("%1 of %2 open lines can be issued").arg(ours).arg(open));
        lines += Lines;
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

void BM_BareIssue(benchmark::State& state)
{
    if (!Ready(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long done = 0;
    long i = state.thread_index();
    for (auto _ : state) {
        const int index = int(i++ % Lines);
        const QList<Touch>& t = touches[index];
        const bool ok = bench::Retried([&] {
            db::Transaction tx(*conn);
            for (const Touch& m : t) {
                conn->exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = Qty_LotCanUse - 0 "
                                          "WHERE id = ?"),
                           {m.lot});
                conn->exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = current_Number - 0 WHERE CODE = ?"),
                           {m.location});
                conn->exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = COALESCE(MRP_ALLOCATED_NUM, 0) - 0 "
                                          "WHERE ID = ?"),
                           {m.item});
                conn->exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = QTY_ALLOTED + 0 WHERE id = ?"), {m.material});
            }
            conn->exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = CUR_STATE WHERE id = ?"), {issueLines.lines[index]});
            tx.commit();
        });
        if (ok)
            ++done;
        else
            Fault("bare", QStringLiteral("line %1 not written").arg(issueLines.lines[index]));
    }
    state.counters["docs_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_Issue(benchmark::State& state)
{
    if (!Ready(state))
        return;
    bench::RefSession s;
    TGlobalParams& gp = s.dm.GlobalParams();
    gp.SetUserID(1);
    gp.SetUserName(QStringLiteral("bench"));
    gp.SetCanEdit(true);
    gp.SetSys801025(true);
    gp.SetToday(db::ToDayNumber(QDateTime(QDate(2024, 6, 3), QTime(9, 0))));
    purchasing::ScIssue issue(s.dm);
    long done = 0;
    for (auto _ : state) {
        const int index = nextLine++;
        if (index >= Lines) {
            Fault("issue", QStringLiteral("no open line left"));
            continue;
        }
        const int line = issueLines.lines[index];
        bool posted = false;
        // A posting that lost a conflict with another client is rolled back whole and tried again.
        for (int attempt = 0; attempt < 50 && !posted; ++attempt) {
            s.op.clear();
            try {
                if (!issue.HasDocument() && issue.Generate(line) != purchasing::ScIssue::Result::Done) {
                    // The document of an earlier attempt is stored: it is shown again.
                    if (!issue.HasDocument())
                        continue;
                }
                s.op.answerConfirm(true);
                posted = issue.Submit() == purchasing::ScIssue::Result::Done;
                // A lot another client emptied meanwhile is refused: as the storeman would, the
                // document is cancelled and generated again on the lots that still hold stock.
                if (!posted && issue.HasDocument()) {
                    s.op.answerConfirm(true);
                    issue.Cancel();
                }
            } catch (const db::DbError&) {
            }
        }
        if (posted) {
            ++done;
            ++postedDocuments;
        } else {
            ++failedDocuments;
            issue.Forget();
        }
    }
    state.counters["docs_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// After the runs: no lot or location below 0, each material row issued what its posted lines
// took, every voucher balanced, one voucher per posted document.
long CheckInvariants()
{
    if (!prepared)
        return 0;
    auto conn = bench::RefDatabase::Get().db().connect();
    const long lots = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE Qty_LotCanUse < 0"))
                          .toLongLong();
    const long locations =
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE current_Number < 0")).toLongLong();
    const long allotted = conn->scalar(QStringLiteral(
                                           "SELECT COUNT(*) FROM WIP_SubItems_ALL w WHERE w.dept_id = -9 AND w.WIP_ID >= ? AND "
                                           "w.WIP_ID <= ? AND ABS(w.QTY_ALLOTED - COALESCE((SELECT SUM(d.Trans_QUANTITY) FROM "
                                           "inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = "
                                           "d.doc_ID WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'SC' AND m.CUR_STATE = '3' "
                                           "AND d.SOURCE_LINE_ID = w.WIP_ID AND d.ITEM_ID = w.INV_ITEM_ID), 0)) > 0.000001"),
                                       {issueLines.lines.first(), issueLines.lines.last()})
                              .toLongLong();
    const long unbalanced = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main m WHERE m.SourceType = '21' AND "
                                                        "ABS(COALESCE((SELECT SUM(JF_MONEY) - SUM(DF_MONEY) FROM FS_finance_pz_Detail d "
                                                        "WHERE d.Main_id = m.id), 0)) > 0.005"))
                                .toLongLong();
    const long vouchers =
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '21'")).toLongLong();
    const long docs = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O' "
                                                  "AND OPERATE_TYPE = 'SC' AND CUR_STATE = '3'"))
                          .toLongLong();
    const long missing = std::labs(vouchers - docs) + std::labs(docs - postedDocuments.load());
    std::printf("documents posted %ld (failed %ld), vouchers %ld; lots below 0: %ld, locations below 0: %ld, material rows "
                "whose issued quantity differs from their posted lines: %ld, unbalanced vouchers: %ld\n",
                postedDocuments.load(), failedDocuments.load(), vouchers, lots, locations, allotted, unbalanced);
    return lots + locations + allotted + unbalanced + missing + failedDocuments.load();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainRows", BM_PlainRows},
                  {"BM_KitQuantity", BM_KitQuantity},
                  {"BM_BareIssue", BM_BareIssue},
                  {"BM_Issue", BM_Issue}},
         .threads = {1, 16},
         .iterations = Iterations,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("the kit quantity of 1,200 open lines against a plain SELECT of the same rows:\n");
             bench::PrintRatio(reporter, "kit", "BM_KitQuantity", "BM_PlainRows", 1, "lines_per_s");
             std::printf("issue documents against bare UPDATEs of the same rows, 1 and 16 clients:\n");
             bench::PrintRatio(reporter, "issue", "BM_Issue", "BM_BareIssue", 1, "docs_per_s");
             bench::PrintRatio(reporter, "issue", "BM_Issue", "BM_BareIssue", 16, "docs_per_s");
             const long faults = CheckInvariants();
             std::printf("invariant faults: %ld\n", faults);
             std::printf("faults: %ld\n", faults + bench::FaultCount());
             return faults;
         }});
}
