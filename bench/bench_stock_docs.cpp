// Other stock documents under contention on the reference company: 1, 4 and 16 clients, each
// with its own connection, post 20-line stock-ins and stock-outs over 200 hot locations
// (OtherStockIn::Save, OtherStockOut::Execute with their vouchers), in postings per second,
// against plain writes of the rows a posting writes (key reservations, code counters, the
// locations, the stock-outs' lots, the lines and the header at their widths, the log, the
// voucher) in the same run;
// the pick list of an item against a plain SELECT of its lots; 5,000 workbook rows read into a
// stock-in against a bare INSERT of 5,000 lines. Afterwards no hot location may be below 0,
// every hot location must hold its starting stock plus what the committed stock-ins brought
// less what the stock-outs took, a location whose stock was exactly its open lots' rests must
// still be so, and every voucher must balance; any violation, or a posting
// that failed even after retries, ends the program with a failure.
#include "BareVoucher.h"
#include "RefBench.h"
#include "inventory/OtherStockDocs.h"
#include "platform/db/Transaction.h"
#include "shared/StockDocs.h"
#include "shared/StockLotCandidates.h"
#include "shared/TGlobalParams.h"
#include <atomic>
#include <map>
#include <vector>

using namespace tarn;

namespace {

constexpr int HotLocations = 200;
constexpr int LinesPerDoc = 20;

std::atomic<long> failedPostings{0};
std::atomic<long> failedBareWrites{0};
std::atomic<long> failedImports{0};
std::atomic<long> docNumber{0};
// The bare writes' documents, numbered across every run of the benchmark (a key used twice
// would fail and be retried, slowing the baseline down).
std::atomic<long> bareDocNumber{0};
std::mutex stateMutex;
struct Hot {
    QString code;
    int itemId = 0;
    double start = 0;
    bool lotsOnly = false; // its stock is exactly its open lots' rests
    QVariant lot;          // an open lot on it, which the bare stock-outs write
};
std::vector<Hot> hot;
std::map<QString, double> moved; // location -> in - out of committed postings

// The open rests of the posted lots on a location.
double LotRests(db::Connection& conn, const QString& location)
{
    return conn
        .scalar(QStringLiteral("SELECT COALESCE(SUM(Qty_LotCanUse), 0) FROM inv_material_transactions_Detail WHERE "
                               "WAREHOUSE_AREA_LOCATION_CODE = ? AND Qty_LotCanUse > 0 AND ")
                    + InPostedStockIn(QStringLiteral("doc_ID")),
                {location})
        .toDouble();
}

void Prepare()
{
    std::lock_guard lock(stateMutex);
    if (!hot.empty())
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    db::Query q = conn->query(QStringLiteral("SELECT CODE, ITEM_ID, current_Number FROM inv_warehouse_LOCATION WHERE "
                                             "current_Number > 100 AND ITEM_ID > 0 ORDER BY ID"));
    while (q.next() && int(hot.size()) < HotLocations)
        hot.push_back({q.value(0).toString().trimmed(), q.value(1).toInt(), q.value(2).toDouble(), false, {}});
    for (Hot& h : hot) {
        h.lotsOnly = std::abs(LotRests(*conn, h.code) - h.start) < 1e-6;
        h.lot = conn->scalar(QStringLiteral("SELECT MIN(id) FROM inv_material_transactions_Detail WHERE "
                                            "WAREHOUSE_AREA_LOCATION_CODE = ? AND Qty_LotCanUse > 0 AND ")
                                 + InPostedStockIn(QStringLiteral("doc_ID")),
                             {h.code});
    }
    // The voucher accounts, on the company's role rows that name none.
    for (int row : {10, 20, 25, 330})
        conn->exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ?, km_code = ?, km_name = ? WHERE id = ? AND "
                                  "COALESCE(km_code, '') = ''"),
                   {9000 + row, QStringLiteral("K%1").arg(row), QStringLiteral("科目%1").arg(row), row});
}

void Session(TdmUpdata& dm)
{
    dm.LoadSysParams();
    dm.GlobalParams().SetUserID(1);
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetSys711001(true);
    dm.GlobalParams().SetSys801045(true);
    dm.GlobalParams().SetSys801035(true);
    dm.GlobalParams().SetSys801040(true);
    dm.GlobalParams().SetSys801050(true);
}

void FillHeader(db::DataSet& h)
{
    SetCell(h, 0, "OPERATE_DOC_NAME", QStringLiteral("基准"));
    SetCell(h, 0, "OPERATE_DOC_CODE", QStringLiteral("B%1").arg(++docNumber));
    SetCell(h, 0, "VENDOR_CODE", QStringLiteral("D"));
    SetCell(h, 0, "COMMENT", QStringLiteral("bench"));
    SetCell(h, 0, "ActTaker", QStringLiteral("bench"));
    SetCell(h, 0, "IsSplit", QStringLiteral("N"));
}

// Saves until it is not refused for the lock (SQLite has one writer at a time); the result.
template <class Save>
inventory::OtherStockDoc::Saved Posted(test::ScriptedOperator& op, Save save)
{
    inventory::OtherStockDoc::Saved saved = inventory::OtherStockDoc::Saved::Failed;
    for (int attempt = 0; attempt < 200 && saved == inventory::OtherStockDoc::Saved::Failed; ++attempt) {
        op.clear();
        op.answerConfirm(true);
        op.answerConfirm(true);
        saved = save();
    }
    return saved;
}

void BM_BareWrites(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long done = 0, i = state.thread_index() * 7;
    // Writes the rows of document n (a stock-in when n is even); whether they were written.
    const auto writeOne = [&](long n) {
        const int first = int(n * LinesPerDoc) % HotLocations;
        const long key = -1 - ++bareDocNumber * 100; // 43 keys of each hundred
        return bench::Retried([&] {
            const QDateTime now(QDate(2024, 6, 3), QTime(9, 0));
            db::Transaction tx(*conn);
            // The key reservations: the document, its lines, the voucher and its lines (one
            // per line and the balancing one); the document's code counter; the locations and,
            // for a stock-out, the lots it takes from. Stock-ins and stock-outs take turns, as
            // the postings do.
            const bool in = (n % 2) == 0;
            std::vector<std::pair<QString, qlonglong>> keys;
            for (int k = 0; k < 2 * LinesPerDoc + 3; ++k)
                keys.emplace_back(k == 0                   ? StockDocMain
                                  : k <= LinesPerDoc       ? StockDocDetail
                                  : k == LinesPerDoc + 1   ? QStringLiteral("FS_finance_pz_Main")
                                                           : QStringLiteral("FS_finance_pz_Detail"),
                                  key - k);
            bench::ReserveBareKeys(*conn, keys);
            conn->exec(QStringLiteral("UPDATE tblcode_publish SET last_code_num = last_code_num + 1, last_code_date = ? "
                                      "WHERE id = ?"),
                       {now, in ? 51 : 52});
            for (int k = 0; k < LinesPerDoc; ++k) {
                const Hot& h = hot[size_t((first + k) % int(hot.size()))];
                conn->exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = current_Number + 0 WHERE CODE = ?"),
                           {h.code});
                if (!in)
                    conn->exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = Qty_LotCanUse - 0 "
                                              "WHERE id = ?"),
                               {h.lot});
            }
            QVariantList lines;
            QString lineRows;
            for (int k = 0; k < LinesPerDoc; ++k) {
                const Hot& h = hot[size_t((first + k) % int(hot.size()))];
                lines << qlonglong(key - 1 - k) << qlonglong(key) << h.itemId << QStringLiteral("ITEM-CODE")
                      << QStringLiteral("物料名称") << QStringLiteral("SPEC") << QStringLiteral("PCS") << QStringLiteral("I_OTHER")
                      << 0.0 << 0.0 << 0.0 << QStringLiteral("W1") << QStringLiteral("A1") << h.code
                      << QString::number(-key + k) << QStringLiteral("1") << QStringLiteral("Y") << QStringLiteral("N")
                      << QStringLiteral("INV") << now << 1.0 << 1.0 << 1.0 << now << 1 << 1.0 << 0.0;
                lineRows += (k == 0 ? QString() : QStringLiteral(",")) + QLatin1Char('(')
                            + QStringList(27, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
            }
            conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                      "SPECIFICATION, UNIT_OF_ISSUE, MRP_PLAN_CODE, Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, "
                                      "WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, locLotCode, ItemClass, "
                                      "opState, Has_Change_Other, Material_Source_type, DateCanbeUsedTo, Price_of_Unit, "
                                      "Price_Of_Unit_INV_Notax, Price_Of_Unit_FIN, CREATION_DATE, CREATED_BY, Price_Of_Unit_DEPT, "
                                      "Money_of_line) VALUES ")
                           + lineRows,
                       lines);
            conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                      "OPERATE_DOC_NAME, OPERATE_DOC_CODE, INV_DOC_CODE, CUR_STATE, VENDOR_CODE, CREATION_DATE, "
                                      "CREATED_BY, DOC_CREATED_DATE, opState, COMMENT, IsSplit, ActTaker) VALUES (?, 'I', 'BENCH', "
                                      "'基准', ?, 'QT2406030001', '8', 'D', ?, 1, ?, 'Y', 'bench', 'N', 'bench')"),
                       {qlonglong(key), QStringLiteral("B%1").arg(-key), now, now});
            conn->exec(QStringLiteral("INSERT INTO LoginLogDetail (USER_ID, LoginID, OP_TIME, COMMENT) VALUES (1, 0, ?, ?)"),
                       {now, QStringLiteral("其他入库提交B000001")});
            // The voucher balances (0 on every line).
            const bench::BareVoucher v{.id = key - LinesPerDoc - 1,
                                       .created = now,
                                       .date = now,
                                       .description = QStringLiteral("其他入库"),
                                       .sourceType = QStringLiteral("99"),
                                       .sourceDocCode = QStringLiteral("B000001"),
                                       .sourceId = qlonglong(key),
                                       .state = QStringLiteral("APPROVED"),
                                       .deptType = QStringLiteral("3"),
                                       .deptCode = QStringLiteral("D"),
                                       .deptName = QStringLiteral("部门")};
            std::vector<bench::BareVoucherLine> vlines;
            for (int k = 0; k <= LinesPerDoc; ++k)
                vlines.push_back({9010, QStringLiteral("K10"), QStringLiteral("科目10"), 0.0, 0.0, QStringLiteral("其他入库"),
                                  QStringLiteral("ITEM-CODE"), 2.0, k == LinesPerDoc});
            bench::WriteBareVoucherLines(*conn, v, vlines);
            bench::RaiseBareVoucherCounters(*conn, {}, now);
            bench::WriteBareVoucherHeader(*conn, v);
            tx.commit();
        });
    };
    // Two documents before the clock runs, as the postings have.
    writeOne(2 * (i / 2));
    writeOne(2 * (i / 2) + 1);
    for (auto _ : state) {
        if (writeOne(i++))
            ++done;
        else
            ++failedBareWrites;
    }
    state.counters["postings_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// Posts document i (a stock-in when i is even, else a stock-out) on the client's session and
// adds what it moved to `mine`; whether it was posted.
bool PostOne(bench::RefSession& s, long i, std::map<QString, double>& mine)
{
    const int first = int(i * LinesPerDoc) % HotLocations;
    const bool in = (i % 2) == 0;
    std::map<QString, double> change;
    inventory::OtherStockDoc::Saved saved;
    if (in) {
        inventory::OtherStockIn doc(s.dm);
        doc.Start();
        FillHeader(doc.header());
        for (int k = 0; k < LinesPerDoc; ++k) {
            const Hot& h = hot[size_t((first + k) % int(hot.size()))];
            const int r = doc.appendLine();
            doc.SetItem(r, h.itemId);
            SetCell(doc.lines(), r, "WAREHOUSE_AREA_LOCATION_CODE", h.code);
            doc.SetPriceQty(r, 1, 2);
            change[h.code] += 2;
        }
        saved = Posted(s.op, [&] { return doc.Save(); });
    } else {
        inventory::OtherStockOut doc(s.dm);
        doc.Start();
        FillHeader(doc.header());
        std::vector<int> rows;
        for (int k = 0; k < LinesPerDoc; ++k) {
            rows.push_back(doc.appendLine());
            doc.SetItem(rows.back(), hot[size_t((first + k) % int(hot.size()))].itemId);
        }
        // Picked before each try, as an operator picks again when a lot was emptied by
        // another posting meanwhile.
        saved = Posted(s.op, [&] {
            for (int k = 0; k < LinesPerDoc; ++k) {
                const Hot& h = hot[size_t((first + k) % int(hot.size()))];
                const int r = rows[size_t(k)];
                for (const StockLotCandidate& p : doc.PickList(r))
                    if (p.locCode == h.code) {
                        doc.SetPick(r, p);
                        break;
                    }
                SetCell(doc.lines(), r, "Trans_QUANTITY", 1);
            }
            return doc.Execute();
        });
        if (saved == inventory::OtherStockDoc::Saved::Done)
            for (int r = 0; r < doc.lines().rowCount(); ++r)
                change[CellText(doc.lines(), r, "WAREHOUSE_AREA_LOCATION_CODE")] -= CellNum(doc.lines(), r, "Trans_QUANTITY");
    }
    if (saved == inventory::OtherStockDoc::Saved::Failed) {
        ++failedPostings;
        std::printf("%s failed: %s\n", in ? "stock-in" : "stock-out", qPrintable(s.op.texts().join(QLatin1Char('|'))));
    }
    if (saved != inventory::OtherStockDoc::Saved::Done)
        return false;
    for (const auto& [code, q] : change)
        mine[code] += q;
    return true;
}

void BM_Postings(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    Session(s.dm);
    std::map<QString, double> mine;
    long i = state.thread_index() * 7;
    // A stock-in and a stock-out before the clock runs: a new session's first postings read
    // the tables' columns and prepare their statements, which a client does once a day.
    PostOne(s, 2 * (i / 2), mine);
    PostOne(s, 2 * (i / 2) + 1, mine);
    long done = 0;
    for (auto _ : state)
        done += PostOne(s, i++, mine);
    state.counters["postings_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    std::lock_guard lock(stateMutex);
    for (const auto& [code, q] : mine)
        moved[code] += q;
}

void BM_PickList(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    long i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(StockLotCandidates(s.dm, hot[size_t(i++ % long(hot.size()))].itemId, -1).size());
}

void BM_PlainLots(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::ReadAll(*conn,
                                                QStringLiteral("SELECT id, Qty_LotCanUse FROM inv_material_transactions_Detail "
                                                               "WHERE ITEM_ID = ? AND Qty_LotCanUse > 0"),
                                                {hot[size_t(i++ % long(hot.size()))].itemId}));
}

void BM_Import5000(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    Session(s.dm);
    const QString code = s.dm.Data_01().scalar(QStringLiteral("SELECT CODE FROM inv_items WHERE ID = ?"), {hot[0].itemId}).toString();
    for (auto _ : state) {
        inventory::OtherStockIn doc(s.dm);
        doc.Start();
        basedata::ImportCells marks;
        const int added = doc.ImportRows(
            [&code](int r, int c) {
                if (r == 0)
                    return QStringLiteral("title");
                return c == 0 ? code : c == 5 ? QStringLiteral("1.5") : c == 6 ? QStringLiteral("3") : QString();
            },
            5001, marks);
        if (added != 5000)
            ++failedImports;
    }
}

void BM_BareInsert5000(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long round = 0;
    for (auto _ : state) {
        const long base = -2000000000L + ++round * 10000;
        db::Transaction tx(*conn);
        for (int k = 0; k < 5000; ++k)
            conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Trans_QUANTITY, "
                                      "Price_of_Unit) VALUES (?, 0, ?, 3, 1.5)"),
                       {qlonglong(base - k), hot[0].itemId});
        tx.rollback();
    }
}

long Summary(const bench::KeptReporter& reporter)
{
    long faults = failedPostings + failedImports;
    if (hot.empty())
        return faults;
    auto conn = bench::RefDatabase::Get().db().connect();
    long negative = 0, unbalancedStock = 0, unbalancedLots = 0, lotsOnly = 0;
    for (const Hot& h : hot) {
        if (h.lotsOnly) {
            ++lotsOnly;
            const double now =
                conn->scalar(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = ?"), {h.code}).toDouble();
            if (std::abs(LotRests(*conn, h.code) - now) > 1e-6)
                ++unbalancedLots;
        }
        const double now =
            conn->scalar(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = ?"), {h.code}).toDouble();
        if (now < -1e-9)
            ++negative;
        if (std::abs(now - (h.start + moved[h.code])) > 1e-6)
            ++unbalancedStock;
    }
    const long unbalancedVouchers =
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT Main_id FROM FS_finance_pz_Detail GROUP BY Main_id HAVING "
                                    "ABS(SUM(COALESCE(JF_MONEY, 0)) - SUM(COALESCE(DF_MONEY, 0))) > 0.001) x"))
            .toLongLong();
    std::printf("20-line other stock-ins and stock-outs over %d hot locations against bare writes of the same rows:\n",
                int(hot.size()));
    for (int n : {1, 4, 16})
        bench::PrintRatio(reporter, "posting", "BM_Postings", "BM_BareWrites", n, "postings_per_s");
    std::printf("locations below 0: %ld; locations whose stock is not start + ins - outs: %ld; lot-only locations whose open "
                "lot rests are not their stock: %ld of %ld; unbalanced vouchers: %ld; failed postings: %ld; failed imports: %ld; "
                "bare writes given up: %ld\n",
                negative, unbalancedStock, unbalancedLots, lotsOnly, unbalancedVouchers, failedPostings.load(),
                failedImports.load(), failedBareWrites.load());
    faults += negative + unbalancedStock + unbalancedLots + unbalancedVouchers;
    std::printf("invariant violations: %ld\n", faults);
    return faults;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(argc, argv,
                                {.runs = {{"BM_BareWrites", BM_BareWrites},
                                          {"BM_Postings", BM_Postings},
                                          {"BM_PickList", BM_PickList},
                                          {"BM_PlainLots", BM_PlainLots},
                                          {"BM_Import5000", BM_Import5000},
                                          {"BM_BareInsert5000", BM_BareInsert5000}},
                                 .threads = {1, 4, 16},
                                 .summary = Summary});
}
