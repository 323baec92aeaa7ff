// Split receipts and item-count corrections on shared locations of the reference company: 1
// and 16 clients, each with its own connection, take the components of split tasks into stock
// (SplitIn::Make and Post, 5 lines on hot locations) and correct counts of the hot items
// (ItemCount::NewSheet and Correct with the count voucher), in postings per second, against bare
// UPDATEs of the same location and component rows in the same run. Afterwards no location may be
// below 0, no component received beyond its expected quantity, and every voucher must balance;
// any violation, or a posting that failed, ends the program with a failure.
#include "RefBench.h"
#include "inventory/counts/ItemCount.h"
#include "inventory/split/SplitIn.h"
#include "platform/db/Transaction.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include <atomic>

using namespace tarn;

namespace {

// An upper bound: PreparePostings may find fewer items, so the rounds pick a hot item by index
// modulo hotItems.size() and not modulo this constant.
constexpr int HotItems = 20;
constexpr int LinesPerTask = 5;
constexpr int Tasks = 64;

struct HotItem {
    int id = 0;
    QString code;
    QString location;
};
// Filled once by PreparePostings under postMutex and only read afterwards, which is why the
// clients use both vectors without a lock. A non-empty hotItems also serves as the mark that
// preparation has been done.
std::vector<HotItem> hotItems;
std::vector<int> tasks;
std::mutex postMutex;
// Failed postings count towards the invariant violations, while bare updates that were given up
// are only printed.
std::atomic<long> failedPostings{0};
std::atomic<long> failedBare{0};

// Every client of both benchmarks calls this before its first round. The first to get the lock
// does the work; the others wait for it and then return at once, so none of them sees a
// half-filled list.
void PreparePostings()
{
    std::lock_guard lock(postMutex);
    if (!hotItems.empty())
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    db::Query q = conn->query(QStringLiteral("SELECT l.ITEM_ID, i.CODE, l.CODE FROM inv_warehouse_LOCATION l JOIN inv_items i ON "
                                             "i.ID = l.ITEM_ID WHERE l.current_Number > 100 ORDER BY l.ID"));
    // An item can have several locations with more than 100 in stock. Only the one with the lowest
    // location ID is kept, so LocationOf has a single answer per item.
    QSet<int> seen;
    while (q.next() && int(hotItems.size()) < HotItems)
        if (!seen.contains(q.value(0).toInt())) {
            seen.insert(q.value(0).toInt());
            hotItems.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
        }
    // The count voucher's accounts, on the role rows that name none.
    for (int row : {10, 20, 25, 350})
        conn->exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ?, km_code = ?, km_name = ? WHERE id = ? AND "
                                  "COALESCE(km_code, '') = ''"),
                   {9000 + row, QStringLiteral("K%1").arg(row), QStringLiteral("科目%1").arg(row), row});
    // Split tasks whose components are hot items, each expecting plenty.
    const int first = conn->scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM inv_Split_Main")).toInt();
    int component = conn->scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM inv_Split_Detail")).toInt();
    // The tasks and their components appear together at the commit, which comes before the lock is
    // released and so before another client can use a task number.
    db::Transaction tx(*conn);
    for (int t = 0; t < Tasks; ++t) {
        conn->exec(QStringLiteral("INSERT INTO inv_Split_Main (id, ITEM_ID, ITEM_CODE, QUANTITY, opState, COMMENT) VALUES (?, ?, ?, 1, "
                                  "'NEW', 'bench')"),
                   {first + t, hotItems[0].id, hotItems[0].code});
        for (int k = 0; k < LinesPerTask; ++k) {
            // The step of 3 with 5 lines makes neighbouring tasks share two items. With 20 hot
            // items task 0 takes 0 to 4, task 1 takes 3 to 7, and task 6 wraps round to 18, 19, 0,
            // 1, 2, so clients on different tasks still meet on the same locations.
            const HotItem& h = hotItems[size_t((t * 3 + k) % int(hotItems.size()))];
            conn->exec(QStringLiteral("INSERT INTO inv_Split_Detail (id, main_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY, QTY_RECEIVED) "
                                      "VALUES (?, ?, ?, ?, 100000, 0)"),
                       {component++, first + t, h.id, h.code});
        }
        tasks.push_back(first + t);
    }
    tx.commit();
}

// The parameters set after LoadSysParams replace whatever it loaded, so the order of the calls
// matters.
void PostingSession(TdmUpdata& dm)
{
    dm.LoadSysParams();
    dm.GlobalParams().SetUserID(1);
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetSys711001(true);
    dm.GlobalParams().SetSys711085(false);
    dm.GlobalParams().SetSys711095(false);
    dm.GlobalParams().SetSys801055(true);
}

// The reference points into hotItems and stays valid because the vector no longer changes after
// preparation. An item that is not hot gets the first hot location.
const QString& LocationOf(int itemId)
{
    for (const HotItem& h : hotItems)
        if (h.id == itemId)
            return h.location;
    return hotItems[0].location;
}

// Makes the receipt lines of the task, gives each a location and a quantity of 1, and posts them.
// Only a Failed answer from Post is tried again, with the same lines; any other refusal, or a Make
// that did not succeed, ends the posting at once.
bool SplitPosting(bench::RefSession& s, int task)
{
    inventory::SplitIn split(s.dm);
    if (split.Make(task) != inventory::SplitIn::Made::Made)
        return false;
    db::DataSet& l = split.Lines();
    for (int r = 0; r < l.rowCount(); ++r) {
        split.SetLocation(r, LocationOf(l.value(r, QStringLiteral("ITEM_ID")).toInt()));
        SetCell(l, r, "Trans_QUANTITY", 1);
    }
    for (int attempt = 0; attempt < 200; ++attempt) {
        s.op.clear();
        s.op.answerConfirm(true);
        const inventory::SplitIn::Posted p = split.Post();
        if (p == inventory::SplitIn::Posted::Done)
            return true;
        if (p != inventory::SplitIn::Posted::Failed)
            return false;
    }
    return false;
}

// Unlike in SplitPosting, every outcome but Done is tried again, and from a new sheet, so that
// each attempt works from freshly listed quantities and not from those of the attempt that failed.
bool CountCorrection(bench::RefSession& s, const HotItem& h, long round)
{
    inventory::ItemCount count(s.dm);
    for (int attempt = 0; attempt < 200; ++attempt) {
        s.op.clear();
        const int sheet = count.NewSheet(h.code);
        if (sheet <= 0)
            continue;
        db::DataSet lines = count.Lines(sheet);
        // The counted quantity is set one off the listed one, so there is a difference to correct:
        // with 150 on the sheet an even round counts 151 and an odd round 149.
        for (int r = 0; r < lines.rowCount(); ++r)
            SetCell(lines, r, "Location_Check_QUANTITY", CellNum(lines, r, "Location_QUANTITY") + (round % 2 == 0 ? 1 : -1));
        s.op.answerConfirm(true);
        if (count.Correct(sheet, lines) == inventory::ItemCount::Corrected::Done)
            return true;
    }
    return false;
}

void BM_Postings(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PreparePostings();
    bench::RefSession s;
    PostingSession(s.dm);
    // Clients start five rounds apart, so neighbours begin with different kinds of posting: client
    // 0 at round 0 with a split, client 1 at round 5 with a count correction.
    long done = 0, i = state.thread_index() * 5;
    for (auto _ : state) {
        const long round = i++;
        // round / 2 walks through the lists: round 6 posts the task at index 3, and round 7
        // corrects the hot item at index 3 and passes 3 on as its own round.
        const bool ok = round % 2 == 0 ? SplitPosting(s, tasks[size_t(round / 2 % long(tasks.size()))])
                                       : CountCorrection(s, hotItems[size_t(round / 2 % long(hotItems.size()))], round / 2);
        if (ok)
            ++done;
        else {
            ++failedPostings;
            bench::Fault("posting", s.op.texts().join(QLatin1Char('|')));
        }
    }
    state.counters["postings_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// Adding 0 writes the rows without changing a quantity, so these updates cannot affect the checks
// in PostingSummary.
void BM_BareUpdates(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PreparePostings();
    auto conn = bench::RefDatabase::Get().db().connect();
    long i = state.thread_index() * 5;
    bench::RunRetriedWrites(state, "postings_per_s", failedBare, "bare update", [&] {
        const long round = i++;
        const int task = tasks[size_t(round / 2 % long(tasks.size()))];
        db::Transaction tx(*conn);
        for (int k = 0; k < LinesPerTask; ++k) {
            const HotItem& h = hotItems[size_t((round + k) % long(hotItems.size()))];
            conn->exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = current_Number + 0 WHERE CODE = ?"),
                       {h.location});
        }
        conn->exec(QStringLiteral("UPDATE inv_Split_Detail SET QTY_RECEIVED = QTY_RECEIVED + 0 WHERE main_id = ?"), {task});
        tx.commit();
    });
}

long PostingSummary(const bench::KeptReporter& reporter)
{
    if (hotItems.empty())
        return failedPostings;
    auto conn = bench::RefDatabase::Get().db().connect();
    const long negative = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE current_Number < 0")).toLongLong();
    const long over =
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_Split_Detail WHERE QTY_RECEIVED > NEED_QTY + 0.001")).toLongLong();
    // COALESCE matters here: if one money column were NULL on all lines of a voucher, the
    // difference would be NULL and HAVING would pass over that voucher.
    const long unbalanced =
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT Main_id FROM FS_finance_pz_Detail GROUP BY Main_id HAVING "
                                    "ABS(SUM(COALESCE(JF_MONEY, 0)) - SUM(COALESCE(DF_MONEY, 0))) > 0.001) x"))
            .toLongLong();
    std::printf("split receipts and item-count corrections on %d hot items against bare UPDATEs of the same rows:\n",
                int(hotItems.size()));
    // These client counts have to match the threads given in main, or there is no run to compare.
    for (int n : {1, 16})
        bench::PrintRatio(reporter, "posting", "BM_Postings", "BM_BareUpdates", n, "postings_per_s");
    const long faults = negative + over + unbalanced + failedPostings;
    std::printf("locations below 0: %ld; components received beyond expected: %ld; unbalanced vouchers: %ld; failed postings: "
                "%ld; bare updates given up: %ld\ninvariant violations: %ld\n",
                negative, over, unbalanced, failedPostings.load(), failedBare.load(), faults);
    return faults;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(argc, argv,
                                {.runs = {{"BM_BareUpdates", BM_BareUpdates}, {"BM_Postings", BM_Postings}},
                                 .threads = {1, 16},
                                 .summary = PostingSummary});
}
