// Workshop material returns received under contention on the reference company: 1 and 16
// clients, each with its own connection, receive approved return requests of different closed
// work orders (WipReturnReceipt: generate, put each line on its item's location, post with its
// voucher), every receipt onto the same few shared locations. One open receipt is the rule, so a
// client whose generation is refused tries again. Measured in postings per second against bare
// UPDATEs and INSERTs of the same rows (stock lines, locations, component lines, request) from as
// many clients in the same run. Afterwards, counted: locations whose stock differs from the sum
// of their lots, component lines whose backQty is not the good and scrap quantities received,
// return vouchers whose debits differ from their credits, postings that failed or have no
// voucher. Then the department balance and the closed-order query over all component lines
// against a plain SELECT of the same rows.
#include "RefBench.h"
#include "RefCompanyWipIssue.h"
#include "inventory/wipreturn/WipReturnReceipt.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "production/materialreturn/WorkshopBalance.h"
#include "production/materialreturn/WorkshopReturn.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QThread>
#include <atomic>
#include <cmath>
#include <mutex>

using namespace tarn;

namespace {

constexpr int WrBase = 9600000;     // warehouse, area, locations, department, accounts
constexpr int WrOrderBase = 9600100; // closed orders of the requests; their lines * 10
constexpr int WrItems = 4;          // components of each order, one shared location each
constexpr int WrIterations = 6;     // receipts of each client in a run
// Two lists, bare writes and postings, each serve 6 receipts for 1 + 16 clients: 2 * 6 * 17 = 204,
// plus 20 spare, gives 224 requests. Each list gets 112 if every request is approved and 102 are
// drawn. Raise this together with the thread counts in main(), or the lists run dry and the
// remaining iterations count as failed.
constexpr int WrRequests = 2 * WrIterations * (1 + 16) + 20;
constexpr int WrQueryOrders = 5000; // further closed orders for the balance queries
// Kept clear of the request orders: those take the ids 9600101 to 9600324, the query orders
// 9700001 to 9705000.
constexpr int WrQueryBase = 9700000;
constexpr int WrDept = WrBase;

bool prepared = false;
// The position of an item here is also the number of its shared location, so the order must not
// change after Prepare. The lists are filled inside call_once and only read afterwards, which is
// why the clients need no lock for them.
QList<int> items;
QList<int> postRequests, bareRequests;
// Not set back between runs: the run with 16 clients goes on where the single client stopped,
// because a request can be received once.
std::atomic<int> postCursor{0}, bareCursor{0};
std::atomic<long> failedPostings{0};
std::atomic<long> posted{0};

// Counts from 0 while the codes count from 1, so k = 0 is WRB-1. Invariants finds the locations by
// the prefix WRB-, so change both together.
QString WrLocation(int k) { return QStringLiteral("WRB-%1").arg(k + 1); }

// A data module of one client: user 1 with the rights the services check, occupied locations
// allowed (711001).
void SignIn(TdmUpdata& dm)
{
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetUserID(1);
    gp.SetUserCode(QStringLiteral("BENCH"));
    gp.SetUserName(QStringLiteral("Bench"));
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    gp.SetSys711001(true);
}

// Every client calls this; the first does the work and the others wait in call_once until it is
// finished. An early return leaves `prepared` false, which the summary in main() reports as a
// fault.
void Prepare()
{
    static std::once_flag once;
    std::call_once(once, [] {
        bench::SilentSession session;
        TdmUpdata& dm = session.dm;
        dm.LoadSysParams();
        SignIn(dm);
        db::Connection& c = dm.Data_01();
        {
            // A fixed order gives the same four items, and so the same pairing with the locations,
            // on each run over the same company.
            db::Query q = c.query(QStringLiteral("SELECT ID FROM inv_items ORDER BY ID LIMIT ?"), {WrItems});
            while (q.next())
                items << q.value(0).toInt();
        }
        if (items.size() < WrItems)
            return;
        {
            db::Transaction tx(c);
            c.exec(QStringLiteral("INSERT INTO dept (ID, CODE, NAME) VALUES (?, 'DWR', '退料车间')"), {WrDept});
            c.exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (?, 'WRB', 'Returns')"), {WrBase});
            c.exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (?, ?, 'R', 'Returns')"),
                   {WrBase, WrBase});
            // The locations start at stock 0 without lots, so that afterwards their stock must
            // equal the lots received in the runs alone.
            for (int k = 0; k < WrItems; ++k) {
                c.exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, current_Number, "
                                      "DegreeQty, Source_Input_num, UNIT_OF_ITEM) VALUES (?, ?, ?, ?, ?, 0, 0, 0, 'PCS')"),
                       {WrBase + 1 + k, WrBase, WrBase, WrLocation(k), items[k]});
                // A stock price, so that every receipt gets its voucher.
                c.exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 1.25 WHERE ID = ? AND COALESCE(INV_PRICE_UNIT, 0) = 0"),
                       {items[k]});
            }
            bench::MapWipVoucherAccounts(c, WrBase, QStringLiteral("WR"), QStringLiteral("退料科目"));
            // Closed orders, each with one line per shared item: 10.5 issued, 6 used.
            const auto closedOrders = [&c](int base, int count) {
                // The first parameter, count, belongs to the number series put in front by
                // Numbers(); the others follow the order of the question marks in the INSERT. With
                // n = 1 and base 9600000 + 100 the order is 9600101 with the code WR9600101. State
                // 8 is what the closed-order SELECT in main() filters on.
                c.exec(bench::Numbers() + QStringLiteral(
                           "INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SOURCE_TYPE, CUR_State, "
                           "POR, PLAN_POR, QTY_RECEIVED, QTY_ACCEPT, InvOutDeptid, InvOutDeptCode, InvOUtDeptName, "
                           "SOURCE_LINE_id, CREATION_DATE) SELECT ? + n, 'WR' || CAST(? + n AS VARCHAR(10)), i.ID, i.CODE, "
                           "i.NAME, 'OM', '8', 10, 10, 10, 10, ?, 'DWR', '退料车间', 0, '2024-03-01 00:00:00' FROM s JOIN "
                           "inv_items i ON i.ID = ?"),
                       {count, base, base, WrDept, items.last()});
                for (int k = 0; k < WrItems; ++k)
                    c.exec(bench::Numbers() + QStringLiteral(
                               "INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                               "UNIT_CODE, NEED_QTY, QTY_ALLOTED, Qty_add, QTY_used, backQty) SELECT (? + n) * 10 + ?, ? + n, ?, "
                               "i.ID, i.CODE, i.NAME, 'PCS', 10, 10.5, 0, 6, 0 FROM s JOIN inv_items i ON i.ID = ?"),
                           {count, base, k, base, WrDept, items[k]});
            };
            closedOrders(WrOrderBase, WrRequests);
            closedOrders(WrQueryBase, WrQueryOrders);
            tx.commit();
        }
        // Each request made, chosen, submitted and approved through the service, as operators do.
        production::WorkshopReturn wr(dm);
        // One request for each order, so no two clients ever receive material for the same
        // component line; they meet at the shared locations and the open receipt instead.
        for (int n = 1; n <= WrRequests; ++n) {
            const int id = wr.Create();
            bool chosen = wr.ChooseOrder(id, WrOrderBase + n);
            // The whole part comes back good, the fraction as material scrap.
            for (const production::ReturnDetail& d : wr.Details(id))
                chosen = chosen && wr.SetQuantities(d.id, 0, 0, d.need - std::floor(d.need));
            // The chain stops at the first refusal, so the three approval steps run in order and
            // only on a submitted request. A request that does not get through is left out of both
            // lists and counted as a failure, which ends up in the fault total.
            if (!chosen || wr.SubmitRequest(id) != production::WorkshopReturn::Submit::Submitted
                || !wr.Approve(id, 1) || !wr.Approve(id, 2) || !wr.Approve(id, 3)) {
                std::fprintf(stderr, "bench_workshop_return: request of order %d not approved\n", WrOrderBase + n);
                ++failedPostings;
                continue;
            }
            (n % 2 == 0 ? postRequests : bareRequests) << id;
        }
        // Refreshes the planner's statistics after the bulk inserts; otherwise the plans of the
        // timed statements could rest on the tables as they were before.
        c.exec(QStringLiteral("ANALYZE"));
        // Set last, so that it is true only when everything above was carried out.
        prepared = true;
    });
}

// The atomic increment hands each position to one client. Past the end the result is 0, which both
// benchmarks take as "no request left" and count as a failed posting.
int Next(std::atomic<int>& cursor, const QList<int>& list)
{
    const int i = cursor++;
    return i < list.size() ? list.at(i) : 0;
}

void BM_BareWrite(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    db::Connection& conn = s.dm.Data_01();
    long done = 0;
    for (auto _ : state) {
        const int request = Next(bareCursor, bareRequests);
        if (request == 0) {
            ++failedPostings;
            continue;
        }
        // The rows and the new document number are obtained inside the lambda, so an attempt that
        // is repeated starts afresh and carries nothing over from the one before.
        const bool ok = bench::Retried([&] {
            db::Transaction tx(conn);
            db::DataSet rows;
            rows.load(conn, QStringLiteral("SELECT d.WIP_ID, d.ITEM_ID, d.QTY_NEED, d.QTY_BACK FROM WIP_subitem_back_ITEMS_detail d "
                                           "JOIN WIP_subitem_back_ITEMS i ON i.ID = d.Main_id WHERE i.Main_id = ? ORDER BY d.ID"),
                      {request});
            const int doc = s.dm.GetNextID(conn, QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
            // The type, operation and state are those Invariants looks for, so the bare writes are
            // checked along with the postings. SC_INV_ITEM_ID holds the work order's id here, and
            // the backQty check joins on it.
            conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, "
                                     "SOURCE_HEADER_ID, SC_INV_ITEM_ID) VALUES (?, 'I', 'WIBK', '3', ?, ?)"),
                      {doc, request, rows.value(0, QStringLiteral("WIP_ID"))});
            for (int r = 0; r < rows.rowCount(); ++r) {
                const int item = rows.value(r, QStringLiteral("ITEM_ID")).toInt();
                const double need = rows.value(r, QStringLiteral("QTY_NEED")).toDouble();
                const double good = rows.value(r, QStringLiteral("QTY_BACK")).toDouble();
                const QString location = WrLocation(int(items.indexOf(item)));
                const int line = s.dm.GetNextID(conn, QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id"));
                // The good quantity goes in as the movement and as what is left of the lot, the
                // scrap as the second quantity. For a need of 4.5 with 4 good, the line gets 4,
                // 0.5 and 4. The line's own id serves as lot code, so each lot is distinct.
                conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Trans_QUANTITY, "
                                         "Trans_QUANTITY2, Qty_LotCanUse, WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, "
                                         "WAREHOUSE_AREA_LOCATION_CODE, ItemClass, locLotCode) VALUES (?, ?, ?, ?, ?, ?, 'WRB', 'R', "
                                         "?, '1', ?)"),
                          {line, doc, item, good, need - good, good, location, QString::number(line)});
                // Only the good part enters stock, matching Qty_LotCanUse above. The sum is formed
                // in the database because other clients add to the same four rows; a value read
                // earlier and written back could lose their receipts.
                conn.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = current_Number + ? WHERE CODE = ?"),
                          {good, location});
                // Good and scrap together, 4.5 in the example. It can be set rather than added
                // because each order has a single request and one line per item.
                conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET backQty = ?, Back_state = '8' WHERE WIP_ID = ? AND "
                                         "INV_ITEM_ID = ? AND dept_id <> -9"),
                          {need, rows.value(r, QStringLiteral("WIP_ID")), item});
            }
            conn.exec(QStringLiteral("UPDATE WIP_subitem_back_main SET CUR_STATE = '6' WHERE id = ? AND CUR_STATE = '5'"), {request});
            tx.commit();
        });
        if (ok)
            ++done;
        else
            ++failedPostings;
    }
    state.counters["postings_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// Generates the receipt of a request until the one-open-receipt rule lets this client's through.
bool GeneratedInTurn(inventory::WipReturnReceipt& receipt, int request)
{
    // Up to 20,000 tries with a pause of 200 microseconds, so at least 4 seconds of waiting before
    // the client gives up and the request counts as failed. Sixteen clients queue for one open
    // receipt, so refusals are the normal case here.
    for (int attempt = 0; attempt < 20000; ++attempt) {
        try {
            if (receipt.Generate(request) == inventory::WipReturnReceipt::Generated::Done)
                return true;
        } catch (const db::DbError&) {
            // Another client holds the database (SQLite has one writer): try again.
        }
        // A refusal may have loaded another client's open receipt: this window forgets it.
        receipt.Clear();
        QThread::usleep(200);
    }
    return false;
}

// Takes one request through generation, locations and posting. Each way out after generation has
// to leave no open receipt behind: the failures cancel it and success clears the window, since a
// receipt left open would hold up all other clients under the one-open-receipt rule.
bool Received(inventory::WipReturnReceipt& receipt, int request)
{
    if (!GeneratedInTurn(receipt, request))
        return false;
    for (int r = 0; r < receipt.Lines().rowCount(); ++r) {
        // An item outside the shared four gives -1; it is caught before WrLocation could turn it
        // into the code WRB-0.
        const int k = int(items.indexOf(receipt.Lines().value(r, QStringLiteral("ITEM_ID")).toInt()));
        if (k < 0 || !receipt.SetLocation(r, WrLocation(k))) {
            receipt.Cancel();
            return false;
        }
    }
    // A posting rolled back for a lock or a serialisation conflict is posted again whole.
    inventory::WipReturnReceipt::Submitted submitted = inventory::WipReturnReceipt::Submitted::Failed;
    // Only Failed is tried again; any other result ends the loop at once, and all but Done are
    // treated as a failure below. The first try has no pause, so the 199 possible repeats add
    // about 0.1 seconds of waiting.
    for (int attempt = 0; attempt < 200 && submitted == inventory::WipReturnReceipt::Submitted::Failed; ++attempt) {
        if (attempt > 0)
            QThread::usleep(500);
        try {
            submitted = receipt.Submit();
        } catch (const db::DbError&) {
            submitted = inventory::WipReturnReceipt::Submitted::Failed;
        }
    }
    if (submitted != inventory::WipReturnReceipt::Submitted::Done) {
        // A submit that did not succeed may have left the window without a document, and then
        // there is nothing to cancel.
        if (receipt.HasDocument())
            receipt.Cancel();
        return false;
    }
    receipt.Clear();
    return true;
}

void BM_Posting(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::SilentSession session;
    TdmUpdata& dm = session.dm;
    // Parameters, sign-in and the receipt window are set up before the loop, so the measured time
    // holds the receipts alone. The window is reused for each request, which is why Received must
    // leave it empty.
    dm.LoadSysParams();
    SignIn(dm);
    inventory::WipReturnReceipt receipt(dm);
    long done = 0;
    for (auto _ : state) {
        const int request = Next(postCursor, postRequests);
        if (request != 0 && Received(receipt, request)) {
            ++done;
            // `done` feeds this client's rate, while `posted` adds up over all clients and runs
            // for the comparison with the number of vouchers.
            ++posted;
        } else {
            ++failedPostings;
        }
    }
    state.counters["postings_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// Runs after all clients have finished and returns the sum of four counts, 0 when the books agree.
// Failed postings are printed but not added, because the caller has already put them in its total.
long Invariants(db::Connection& conn)
{
    // Compares over both benchmarks, as they fill the same locations. Receipts still in state NEW
    // are left out, and the tolerance of 0.0001 absorbs rounding in the sums.
    const long stockOff = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION l WHERE l.CODE LIKE 'WRB-%' AND "
                                                     "ABS(l.current_Number - (SELECT COALESCE(SUM(d.Qty_LotCanUse), 0) FROM "
                                                     "inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON "
                                                     "m.ID = d.doc_ID WHERE m.Transaction_type = 'I' AND m.CUR_STATE <> 'NEW' AND "
                                                     "d.WAREHOUSE_AREA_LOCATION_CODE = l.CODE)) > 0.0001"))
                              .toLongLong();
    // The range covers the 224 request orders and leaves out the query orders. A line without any
    // receipt is compared with 0, so a backQty written without its document shows up too.
    const long backOff = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL s WHERE s.WIP_ID > ? AND s.WIP_ID <= ? AND "
                                                    "ABS(COALESCE(s.backQty, 0) - (SELECT COALESCE(SUM(d.Trans_QUANTITY + "
                                                    "COALESCE(d.Trans_QUANTITY2, 0)), 0) FROM inv_material_transactions_Detail d "
                                                    "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID WHERE "
                                                    "m.OPERATE_TYPE = 'WIBK' AND m.CUR_STATE = '3' AND m.SC_INV_ITEM_ID = s.WIP_ID "
                                                    "AND d.ITEM_ID = s.INV_ITEM_ID)) > 0.0001"),
                                     {WrOrderBase, WrOrderBase + WrRequests})
                             .toLongLong();
    // Summed for each voucher, so that a surplus in one cannot hide a shortage in another. Missing
    // amounts count as 0 and differences up to 0.005 pass as rounding.
    const long unbalanced = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT d.Main_id FROM FS_finance_pz_Detail d JOIN "
                                                       "FS_finance_pz_Main m ON m.id = d.Main_id WHERE m.SourceType = '13' GROUP BY "
                                                       "d.Main_id HAVING ABS(SUM(COALESCE(d.JF_MONEY, 0)) - SUM(COALESCE(d.DF_MONEY, "
                                                       "0))) > 0.005) x"))
                                .toLongLong();
    const long vouchers =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '13'")).toLongLong();
    const long closed = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_main WHERE CUR_STATE = '6'")).toLongLong();
    // With 102 postings and 100 vouchers this is 2. It stops at 0 so that a negative number cannot
    // offset the other faults in the sum.
    const long withoutVoucher = posted.load() > vouchers ? posted.load() - vouchers : 0;
    std::printf("requests received: %ld, return vouchers: %ld; locations whose stock differs from their lots: %ld; component "
                "lines whose backQty is not good + scrap: %ld; vouchers with debits unequal to credits: %ld; receipts without "
                "voucher: %ld; failed postings: %ld\n",
                closed, vouchers, stockOff, backOff, unbalanced, withoutVoucher, failedPostings.load());
    return stockOff + backOff + unbalanced + withoutVoucher;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareWrite", BM_BareWrite}, {"BM_Posting", BM_Posting}},
         .threads = {1, 16},
         .iterations = WrIterations,
         .summary = [](const bench::KeptReporter& reporter) {
             // Starts with the failures of all runs, including requests that were never approved
             // in Prepare.
             long faults = failedPostings;
             // Without prepared data the checks below would find nothing wrong, so at least one
             // fault is returned instead.
             if (!prepared)
                 return faults + 1;
             auto conn = bench::RefDatabase::Get().db().connect();
             std::printf("return receipts (generated, located, posted with voucher, one open receipt at a time) of "
                         "different requests onto %d shared locations against bare UPDATEs and INSERTs of the same rows "
                         "(same database, same run):\n",
                         WrItems);
             for (int n : {1, 16})
                 bench::PrintRatio(reporter, "posting", "BM_Posting", "BM_BareWrite", n, "postings_per_s");
             faults += Invariants(*conn);
             // The department balance and the closed-order query against plain SELECTs of the same rows.
             int rows = 0;
             // The median of five readings keeps a single slow one from deciding the figure. The
             // prepared orders alone give this department (224 + 5,000) * 4 = 20,896 component
             // lines.
             double query = bench::MedianMs(
                 [&] { rows = bench::ReadAll(*conn, production::WorkshopBalance::DeptBalance(), {WrDept}); }, 5);
             double plain = bench::MedianMs(
                 [&] {
                     bench::ReadAll(*conn, QStringLiteral("SELECT s.id, s.QTY_ALLOTED, s.QTY_used, s.INV_ITEM_ID FROM "
                                                          "WIP_SubItems_ALL s WHERE s.dept_id = ?"),
                                    {WrDept});
                 },
                 5);
             std::printf("department balance: %d rows in %.1f ms against a plain SELECT in %.1f ms (%.2fx)\n", rows, query,
                         plain, plain > 0 ? query / plain : 0.0);
             // Takes no parameters and is not limited to the department, so the plain SELECT
             // beside it reads the lines of all orders in state 8.
             query = bench::MedianMs([&] { rows = bench::ReadAll(*conn, production::WorkshopBalance::ClosedOrderRest(), {}); }, 5);
             plain = bench::MedianMs(
                 [&] {
                     bench::ReadAll(*conn, QStringLiteral("SELECT s.id, s.QTY_ALLOTED, s.QTY_used, s.dept_id FROM "
                                                          "WIP_SubItems_ALL s JOIN WIP_Main w ON w.ID = s.WIP_ID WHERE "
                                                          "w.CUR_State = '8'"),
                                    {});
                 },
                 5);
             std::printf("closed-order query: %d rows in %.1f ms against a plain SELECT in %.1f ms (%.2fx)\n", rows, query, plain,
                         plain > 0 ? query / plain : 0.0);
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
