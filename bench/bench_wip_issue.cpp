// The work-order material issue on the reference company (20,000 locations, 150,000 lots):
// 1,500 firmed orders with eight component lines each (12,000 lines over the 200 items with
// the most stock), against plain statements of the same rows in the same run:
//   BM_PlainRows     a plain SELECT of the component lines with their item's locations in stock
//   BM_KitQuantity   the kit quantity of every order (one grouped statement)
// in orders per second, the kit of a tenth of the orders checked against a faithful row-by-row
// reading (each line, then its item's stock); and, by 1 and 16 clients posting 50-line
// documents of different orders from the same lots:
//   BM_BareIssue     per document one transaction of plain writes of the rows a posting
//                    writes (each line's lot, location, item and component line, the document
//                    twice, the voucher's key reservations, its lines at their widths and its
//                    header, the two counters, the order three times, the log), on keys below 0
//   BM_Issue         WipIssue::PostIssueDoc (lots and locations lowered, allotments raised,
//                    allocations lowered, the voucher written, the document posted) in one
//                    transaction
// in documents per second. Invariant faults end the program with a failure: a lot or location
// below 0, a component line whose allotted quantity is not what its posted lines took, an
// unbalanced voucher, a document not posted.
#include "BareVoucher.h"
#include "RefBench.h"
#include "RefCompanyWipIssue.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "production/issue/WipIssue.h"
#include "shared/TGlobalParams.h"
#include <atomic>
#include <cmath>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int KitOrders = 1500;
constexpr int KitLines = 8;
constexpr double KitNeed = 2;
constexpr int PostingOrders = 680;
constexpr int DocLines = 50;
constexpr double DocTake = 0.05; // 170 takes of each hot item's first lot: 8.5, below the smallest lot (10)
constexpr int HotItems = 200;
constexpr int Iterations = 40; // documents per client and run: 40 + 16 x 40 of the 680

std::mutex wipPrepareMutex;
bool wipPrepared = false;
bench::RefWipIssue wip;
struct WipTouch {
    int line = 0;
    int item = 0;
    int lot = 0;
    QString location;
};
QList<QList<WipTouch>> wipTouches;
std::atomic<int> nextDocument{0};
std::atomic<long> failedPostings{0};
std::atomic<long> donePostings{0};
// Keys of the bare rows run below 0: the postings' keys (the highest taken plus one) never meet them.
std::atomic<int> bareKey{-1};
// The row of the voucher work list's counter, found before the runs.
QVariant creditMenu;

void WipPrepare()
{
    std::lock_guard lock(wipPrepareMutex);
    if (wipPrepared)
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    wip = bench::AddWipIssueOrders(*conn, KitOrders, KitLines, KitNeed, PostingOrders, DocLines, DocTake, HotItems);
    creditMenu = conn->scalar(QStringLiteral("SELECT MIN(bh) FROM Menu WHERE UPPER(RTRIM(Btn_lab)) = 'CREDINPUT'"));
    if (wip.orders.size() != KitOrders || wip.documents.size() != PostingOrders)
        Fault("orders", QStringLiteral("%1 kit orders and %2 documents").arg(wip.orders.size()).arg(wip.documents.size()));
    for (int doc : std::as_const(wip.documents)) {
        QList<WipTouch> t;
        db::Query q = conn->query(QStringLiteral("SELECT d.ITEM_ID, d.intransLineID, d.WAREHOUSE_AREA_LOCATION_CODE, w.id FROM "
                                                 "inv_material_transactions_Detail d JOIN WIP_SubItems_ALL w ON w.WIP_ID = "
                                                 "d.SOURCE_LINE_ID AND w.INV_ITEM_ID = d.ITEM_ID WHERE d.doc_ID = ? ORDER BY d.ITEM_ID"),
                                  {doc});
        while (q.next())
            t << WipTouch{q.value(3).toInt(), q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()};
        wipTouches << t;
    }
    wipPrepared = true;
}

bool WipReady(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return false;
    WipPrepare();
    return true;
}

// The kit of an order read the faithful way: its lines, then each item's stock on its own.
double RowByRowKit(db::Connection& conn, int order)
{
    const double planned = conn.scalar(QStringLiteral("SELECT PLAN_POR FROM WIP_Main WHERE id = ?"), {order}).toDouble();
    db::DataSet lines;
    lines.load(conn, QStringLiteral("SELECT INV_ITEM_ID, NEED_QTY, QTY_ALLOTED FROM WIP_SubItems_ALL WHERE WIP_ID = ? "
                                    "AND dept_id <> -9"),
               {order});
    bool any = false;
    double kit = 0;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const double need = lines.value(r, QStringLiteral("NEED_QTY")).toDouble();
        const double open = need - lines.value(r, QStringLiteral("QTY_ALLOTED")).toDouble();
        if (need <= 0 || open <= 0)
            continue;
        const double stock = conn.scalar(QStringLiteral("SELECT COALESCE(SUM(current_Number), 0) FROM inv_warehouse_LOCATION "
                                                        "WHERE ITEM_ID = ? AND current_Number > 0"),
                                         {lines.value(r, QStringLiteral("INV_ITEM_ID"))})
                                 .toDouble();
        const double sets = planned / need * std::min(open, stock);
        kit = any ? std::min(kit, sets) : sets;
        any = true;
    }
    return any ? std::floor(std::max(kit, 0.0) + 0.001) : 0;
}

void BM_PlainRows(benchmark::State& state)
{
    if (!WipReady(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long orders = 0;
    for (auto _ : state) {
        bench::ReadAll(*conn,
                       QStringLiteral("SELECT w.WIP_ID, w.NEED_QTY, w.QTY_ALLOTED, b.PLAN_POR, l.current_Number "
                                      "FROM WIP_SubItems_ALL w JOIN WIP_Main b ON b.id = w.WIP_ID JOIN inv_warehouse_LOCATION l "
                                      "ON l.ITEM_ID = w.INV_ITEM_ID AND l.current_Number > 0 WHERE w.dept_id <> -9 AND b.id >= ? "
                                      "AND b.id <= ?"),
                       {wip.orders.first(), wip.orders.last()});
        orders += KitOrders;
    }
    state.counters["orders_per_s"] = benchmark::Counter(double(orders), benchmark::Counter::kIsRate);
}

void BM_KitQuantity(benchmark::State& state)
{
    if (!WipReady(state))
        return;
    bench::RefSession s;
    s.dm.GlobalParams().SetSys201040(false);
    // A tenth of the orders read row by row: the grouped statement must give the same kits.
    QHash<int, double> faithful;
    for (int i = 0; i < KitOrders; i += 10)
        faithful.insert(wip.orders[i], RowByRowKit(s.dm.Data_01(), wip.orders[i]));
    long orders = 0;
    for (auto _ : state) {
        const QHash<int, double> kit = production::WipIssue::KitQuantities(s.dm);
        for (auto it = faithful.cbegin(); it != faithful.cend(); ++it)
            if (std::abs(kit.value(it.key(), 0) - it.value()) > 1e-9)
                Fault("kit", QStringLiteral("order %1: %2, row by row %3").arg(it.key()).arg(kit.value(it.key(), 0)).arg(it.value()));
        orders += KitOrders;
    }
    state.counters["orders_per_s"] = benchmark::Counter(double(orders), benchmark::Counter::kIsRate);
}

void BM_BareIssue(benchmark::State& state)
{
    if (!WipReady(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long done = 0;
    long i = state.thread_index();
    for (auto _ : state) {
        const int index = int(i++ % PostingOrders);
        const QList<WipTouch>& t = wipTouches[index];
        bool ok = false;
        for (int round = 0; round < 50 && !ok; ++round)
            ok = bench::Retried([&] {
                db::Transaction tx(*conn);
                // The voucher and its lines (one per line and the debit) on keys below 0.
                const int voucher = bareKey.fetch_sub(int(t.size()) + 2);
                conn->exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = CUR_STATE WHERE ID = ?"),
                           {wip.documents[index]});
                for (const WipTouch& m : t) {
                    conn->exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = Qty_LotCanUse - 0 "
                                              "WHERE id = ?"),
                               {m.lot});
                    conn->exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = current_Number - 0 WHERE CODE = ?"),
                               {m.location});
                    conn->exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = COALESCE(MRP_ALLOCATED_NUM, 0) - 0 "
                                              "WHERE ID = ?"),
                               {m.item});
                    conn->exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = QTY_ALLOTED + 0 WHERE id = ?"), {m.line});
                }
                // The key reservations of the voucher and its lines; its lines, counters and header.
                std::vector<std::pair<QString, qlonglong>> keys{{QStringLiteral("FS_finance_pz_Main"), voucher}};
                std::vector<bench::BareVoucherLine> lines;
                for (int k = 0; k <= int(t.size()); ++k) {
                    const bool debit = k == int(t.size());
                    if (!debit)
                        keys.emplace_back(QStringLiteral("FS_finance_pz_Detail"), voucher - 1 - k);
                    lines.push_back({9230, QStringLiteral("K230"), QStringLiteral("科目230"), debit ? 0.0 : 0.05, debit ? 2.5 : 0.0,
                                     QStringLiteral("WIP领料结转在途物料"), QStringLiteral("ITEM-CODE"), DocTake, !debit});
                }
                const bench::BareVoucher v{.id = voucher,
                                           .created = QDateTime(QDate(2024, 6, 3), QTime()),
                                           .date = QDateTime(QDate(2024, 6, 2), QTime()),
                                           .description = QStringLiteral("WIP领料结转"),
                                           .sourceType = QStringLiteral("91"),
                                           .sourceDocCode = QStringLiteral("WI000001"),
                                           .sourceId = wip.documents[index],
                                           .state = {},
                                           .deptType = QStringLiteral("3"),
                                           .deptCode = QStringLiteral("D01"),
                                           .deptName = QStringLiteral("车间")};
                bench::ReserveBareKeys(*conn, keys);
                bench::WriteBareVoucherLines(*conn, v, lines);
                bench::RaiseBareVoucherCounters(*conn, creditMenu, v.created);
                bench::WriteBareVoucherHeader(*conn, v);
                conn->exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = CUR_STATE WHERE ID = ?"),
                           {wip.documents[index]});
                const QVariant order = wip.posting[index % int(wip.posting.size())];
                conn->exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = CUR_State WHERE id = ?"), {order});
                conn->exec(QStringLiteral("UPDATE WIP_Main SET Qty_CanDo = COALESCE(Qty_CanDo, 0) WHERE id = ?"), {order});
                conn->exec(QStringLiteral("UPDATE WIP_Main SET InvDocTime = NULL WHERE id = ?"), {order});
                conn->exec(QStringLiteral("INSERT INTO LoginLogDetail (USER_ID, LoginID, OP_TIME, COMMENT) VALUES (1, 0, ?, ?)"),
                           {QDateTime(QDate(2024, 6, 3), QTime(9, 0)), QStringLiteral("WIP领料提交WI000001")});
                conn->exec(QStringLiteral("UPDATE Menu SET WORK_NUM = COALESCE(WORK_NUM, 0) + 0 WHERE bh = ?"), {creditMenu});
                tx.commit();
            });
        if (ok)
            ++done;
        else
            Fault("bare", QStringLiteral("document %1 not written").arg(wip.documents[index]));
    }
    state.counters["docs_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_Issue(benchmark::State& state)
{
    if (!WipReady(state))
        return;
    bench::RefSession s;
    TGlobalParams& gp = s.dm.GlobalParams();
    gp.SetUserID(1);
    gp.SetUserName(QStringLiteral("bench"));
    gp.SetCanEdit(true);
    gp.SetSys801005(true);
    gp.SetSys201040(false);
    gp.SetToday(db::ToDayNumber(QDateTime(QDate(2024, 6, 3), QTime(9, 0))));
    production::WipIssue issue(s.dm);
    long done = 0;
    for (auto _ : state) {
        const int index = nextDocument++;
        if (index >= PostingOrders) {
            Fault("issue", QStringLiteral("no document left"));
            continue;
        }
        bool posted = false;
        // A posting refused for a lock held by another client (SQLite has one writer at a time)
        // was rolled back whole; the document is posted again.
        for (int attempt = 0; attempt < 50 && !posted; ++attempt) {
            try {
                issue.LoadDocument(wip.documents[index]);
                s.op.clear();
                s.op.answerConfirm(true);
                posted = issue.PostIssueDoc() == production::WipIssue::Result::Done;
            } catch (const db::DbError&) {
            }
        }
        if (posted) {
            ++done;
            ++donePostings;
        } else {
            ++failedPostings;
            std::printf("document %d: %s\n", wip.documents[index], qPrintable(s.op.texts().join(QLatin1Char('|'))));
            issue.Forget();
        }
    }
    state.counters["docs_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// After the runs: no lot or location below 0, each component line allotted what its posted
// lines took, every voucher balanced, one voucher per posted document.
long WipCheckInvariants()
{
    if (!wipPrepared)
        return 0;
    auto conn = bench::RefDatabase::Get().db().connect();
    const long lots = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE Qty_LotCanUse < 0"))
                          .toLongLong();
    const long locations =
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE current_Number < 0")).toLongLong();
    const long allotted = conn->scalar(QStringLiteral(
                                           "SELECT COUNT(*) FROM WIP_SubItems_ALL w WHERE w.WIP_ID >= ? AND w.WIP_ID <= ? AND "
                                           "ABS(w.QTY_ALLOTED - COALESCE((SELECT SUM(d.Trans_QUANTITY) FROM "
                                           "inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = "
                                           "d.doc_ID WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'WIP' AND m.CUR_STATE = '3' "
                                           "AND m.SOURCE_HEADER_ID = w.WIP_ID AND d.ITEM_ID = w.INV_ITEM_ID), 0)) > 0.000001"),
                                       {wip.posting.first(), wip.posting.last()})
                              .toLongLong();
    const long unbalanced = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main m WHERE m.SourceType = '11' AND "
                                                        "ABS(COALESCE((SELECT SUM(JF_MONEY) - SUM(DF_MONEY) FROM FS_finance_pz_Detail d "
                                                        "WHERE d.Main_id = m.id), 0)) > 0.005"))
                                .toLongLong();
    const long vouchers =
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '11'")).toLongLong();
    const long docs = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O' "
                                                  "AND OPERATE_TYPE = 'WIP' AND CUR_STATE = '3' AND ID >= ? AND ID <= ?"),
                                   {wip.documents.first(), wip.documents.last()})
                          .toLongLong();
    const long missing = std::labs(vouchers - docs) + std::labs(docs - donePostings.load());
    std::printf("documents posted %ld (failed %ld), vouchers %ld; lots below 0: %ld, locations below 0: %ld, component lines "
                "whose allotted quantity differs from their posted lines: %ld, unbalanced vouchers: %ld\n",
                donePostings.load(), failedPostings.load(), vouchers, lots, locations, allotted, unbalanced);
    return lots + locations + allotted + unbalanced + missing + failedPostings.load();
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
             std::printf("the kit quantity of 1,500 orders against a plain SELECT of the same rows:\n");
             bench::PrintRatio(reporter, "kit", "BM_KitQuantity", "BM_PlainRows", 1, "orders_per_s");
             std::printf("50-line issue postings against bare writes of the same rows, 1 and 16 clients:\n");
             bench::PrintRatio(reporter, "issue", "BM_Issue", "BM_BareIssue", 1, "docs_per_s");
             bench::PrintRatio(reporter, "issue", "BM_Issue", "BM_BareIssue", 16, "docs_per_s");
             const long faults = WipCheckInvariants();
             std::printf("invariant faults: %ld\n", faults);
             std::printf("faults: %ld\n", faults + bench::FaultCount());
             return faults;
         }});
}
