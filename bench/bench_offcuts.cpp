// Offcuts and remaining material under contention on the reference company's finished work
// (2,000 work orders with offcut weights, by-products on every completed one): 1 and (on
// PostgreSQL) 16 clients, each on its own connection, take turns at three actions: an offcut
// receipt (automatic split of 2.5 over the open orders and the records made of it), a disposal
// of 0.5, both on four shared offcuts, and a remaining-material receipt of another completed
// order (made, put on four shared locations, posted; one unposted document at a time, so a
// client whose document is held waits its turn), against bare UPDATEs and INSERTs of the same
// rows from as many clients in the same run, in actions per second. Afterwards, counted:
// offcuts whose quantity is not their journal's IN less OUT or is below 0, orders whose collected
// total is not their IN rows, remaining rows whose accepted quantity is not their posted lines,
// locations whose stock is not their lots, documents left unposted, and actions that failed or
// were refused; any of them fails the program.
#include "RefBench.h"
#include "RefCompanyCompletions.h"
#include "inventory/offcuts/OffcutRegister.h"
#include "inventory/offcuts/RemainReceipt.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include <QThread>
#include <atomic>
#include <mutex>

using namespace tarn;

namespace {

// Measures the register and receipt services against plain SQL doing the same kind of writes, then
// checks that both left the books consistent. Whichever client arrives first builds the fixture in
// Prepare; after that the order lists are only read, and clients draw from them through shared
// atomic cursors. BM_Posting and BM_BareWrite walk the same three-action cycle on separate offcuts
// and orders, so neither uses up the other's rows. Successful actions become the rate and the rest
// go into failures, which main adds to the counts from Invariants once the clients have finished.
const QDate Today(2024, 5, 16);
constexpr int OcClients = 16;
constexpr int OcIterations = 30;     // actions of each client in a run
constexpr int OcHotOffcuts = 4;      // offcuts 1..4 for the services, 5..8 for the bare writes
constexpr int OcLocationBase = 9800000; // warehouse, area and the four by-product locations
constexpr double OcSplit = 2.5;
constexpr double OcDisposal = 0.5;

// Shared by both benchmarks and by all their clients, hence atomic; the summary adds it to the
// invariant counts, so one failed action is enough for a nonzero result.
std::atomic<long> failures{0};
std::atomic<long> refusals{0};
// Filled once inside Prepare and only read afterwards, so clients index them without a lock.
QList<int> postOrders, bareOrders;   // completed orders with by-products still to take in
QList<int> bareOffcutOrders;         // orders of the bare writes' offcuts
// Not reset between runs: the run with many clients goes on in the lists where the run with one
// client stopped. A completed order can be taken in only once, so it must not be handed out twice.
std::atomic<int> postCursor{0}, bareCursor{0}, bareOffcutCursor{0};
// Set as the last step of Prepare; the summary reads it to tell a finished fixture from a program
// that never got that far.
bool prepared = false;

// k counts from 0: 0 to 3 give the services' offcuts 1 to 4 above the base id, and 4 to 7 give the
// bare writes' offcuts 5 to 8.
int Offcut(int k) { return bench::CompletionOffcuts + 1 + k; }
// Must build the same code as the INSERT in Prepare: the item with id CompletionByProducts + 3
// lies on CRL-3 in both.
QString ByProductLocation(int itemId) { return QStringLiteral("CRL-%1").arg(itemId - bench::CompletionByProducts); }

void OcSignIn(TdmUpdata& dm)
{
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetUserID(1);
    gp.SetUserCode(QStringLiteral("BENCH"));
    gp.SetUserName(QStringLiteral("Bench"));
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    gp.SetSys711001(true); // by-products go onto locations that already hold them
}

void Prepare()
{
    static std::once_flag once;
    // Clients start together; call_once lets one build the fixture and holds the others until the
    // lists are complete.
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        bench::AddCompletionRecords(*conn, Today);
        db::Connection& c = *conn;
        {
            db::Transaction tx(c);
            c.exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (?, 'CRW', '副产品库')"), {OcLocationBase});
            c.exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (?, ?, 'C', '副产品区')"),
                   {OcLocationBase, OcLocationBase});
            // One location per by-product item, its id and its code both derived from the item's
            // offset above CompletionByProducts. Stock starts at 0 because no lot lies there yet,
            // so the later comparison of stock with lots needs no opening balance.
            c.exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, current_Number, DegreeQty, "
                                  "Source_Input_num, UNIT_OF_ITEM) SELECT ? + ID - ?, ?, ?, 'CRL-' || CAST(ID - ? AS VARCHAR(10)), "
                                  "ID, 0, 0, 0, 'PCS' FROM inv_items WHERE ID > ? AND ID <= ?"),
                   {OcLocationBase, bench::CompletionByProducts, OcLocationBase, OcLocationBase, bench::CompletionByProducts,
                    bench::CompletionByProducts, bench::CompletionByProducts + 100});
            tx.commit();
        }
        {
            db::Query q = c.query(QStringLiteral("SELECT DISTINCT WIP_ID FROM WIP_Remaining_Items_ALL WHERE WIP_ID > ? AND WIP_ID <= ? "
                                                 "ORDER BY WIP_ID"),
                                  {bench::CompletionOrders, bench::CompletionOrders + 1000000});
            // Dealt out alternately, so both benchmarks get orders from the whole id range and the
            // list sizes differ by at most one, with the odd order going to postOrders.
            for (int n = 0; q.next(); ++n)
                (n % 2 == 0 ? postOrders : bareOrders) << q.value(0).toInt();
        }
        {
            // The bounds work out as above offcut 4 and up to offcut 8, so only orders tied to the
            // bare writes' own offcuts are found.
            db::Query q = c.query(QStringLiteral("SELECT ID FROM WIP_Main WHERE RemainderId > ? AND RemainderId <= ? ORDER BY ID"),
                                  {Offcut(OcHotOffcuts - 1), Offcut(2 * OcHotOffcuts - 1)});
            while (q.next())
                bareOffcutOrders << q.value(0).toInt();
        }
        std::printf("finished work: %lld orders with by-products still to take in\n",
                    static_cast<long long>(postOrders.size() + bareOrders.size()));
        // A third of the actions are remaining receipts: 10 in a run with one client and 160 in a
        // run with 16. The list must hold more than 160 + 30 = 190 orders, which covers both runs.
        // Raising the clients or iterations needs a larger fixture.
        bench::Check(postOrders.size() > OcClients * OcIterations / 3 + OcIterations, "fixture",
                     QString::number(postOrders.size()));
        prepared = true;
    });
}

// The atomic increment gives each caller its own position, so no two clients get the same order.
// Past the end it returns 0, which callers count as a failed action instead of reusing an order.
int Next(std::atomic<int>& cursor, const QList<int>& list)
{
    const int i = cursor++;
    return i < list.size() ? list.at(i) : 0;
}

// A refused action (nothing is short in this run) or one that never went through.
void Refused(const char* what, const QString& detail)
{
    ++refusals;
    bench::Fault(what, detail);
}

// Carries one order through making, locating and posting. Once Make has succeeded, each failing
// exit cancels a document that is still there, because one left unposted would keep the other
// clients waiting and be counted as open at the end.
bool Receive(inventory::RemainReceipt& receipt, int wip)
{
    bool made = false;
    // Up to 20,000 tries with 200 microseconds between them, so at least 4 seconds of waiting for
    // a turn. Running out returns false without a call to Refused; the caller still counts the
    // failure.
    for (int attempt = 0; attempt < 20000 && !made; ++attempt) {
        try {
            const auto m = receipt.Make(wip);
            // A refusal is final and is not tried again; only an outcome that is neither Made nor
            // Refused, or a database error, leads to another attempt.
            if (m == inventory::RemainReceipt::Made::Refused) {
                Refused("remaining receipt made", QString::number(wip));
                return false;
            }
            made = m == inventory::RemainReceipt::Made::Made;
        } catch (const db::DbError&) {
            // Another client holds the database (SQLite has one writer): try again.
        }
        if (!made)
            QThread::usleep(200); // another client's document is open: its turn first
    }
    if (!made)
        return false;
    for (int r = 0; r < receipt.Lines().rowCount(); ++r)
        if (!receipt.SetLocation(r, ByProductLocation(receipt.Lines().value(r, QStringLiteral("ITEM_ID")).toInt()))) {
            receipt.Cancel();
            Refused("remaining receipt location", QString::number(wip));
            return false;
        }
    // A posting rolled back for a lock or a serialisation conflict is posted again whole.
    auto posted = inventory::RemainReceipt::Posted::Failed;
    // Only Failed is repeated, and a thrown DbError is treated as Failed. Any other outcome ends
    // the loop at once and is judged below.
    for (int attempt = 0; attempt < 200 && posted == inventory::RemainReceipt::Posted::Failed; ++attempt) {
        if (attempt > 0)
            QThread::usleep(500);
        try {
            posted = receipt.Post();
        } catch (const db::DbError&) {
            posted = inventory::RemainReceipt::Posted::Failed;
        }
    }
    if (posted != inventory::RemainReceipt::Posted::Done) {
        if (receipt.HasDocument())
            receipt.Cancel();
        Refused("remaining receipt posted", QString::number(wip));
        return false;
    }
    return true;
}

// Each client has its own session, register and receipt, all built before the timed loop so that
// connecting and loading parameters do not count.
void BM_Posting(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::SilentSession session;
    TdmUpdata& dm = session.dm;
    dm.LoadSysParams();
    // Comes after LoadSysParams so that the user, the rights and the by-product setting given here
    // have the last word.
    OcSignIn(dm);
    inventory::OffcutRegister reg(dm);
    inventory::RemainReceipt receipt(dm);
    long done = 0;
    // Starting at the client's own index spreads the clients over the three actions from the first
    // turn. With 30 iterations each client still does exactly 10 of each.
    int turn = state.thread_index();
    for (auto _ : state) {
        const int action = turn++ % 3;
        // Uses turn after its increment. As the cycle of 3 actions and the 4 offcuts have no
        // common factor, each action reaches all four offcuts within 12 turns: client 0's receipts
        // go to k = 1, 0, 3, 2.
        const int offcut = Offcut((turn + state.thread_index()) % OcHotOffcuts);
        bool ok = false;
        if (action == 2) {
            // An order drawn here is spent even if its receipt fails; it is not put back.
            const int wip = Next(postCursor, postOrders);
            ok = wip != 0 && Receive(receipt, wip);
        } else {
            bool refused = false;
            // Retried repeats the lambda after a conflict, so refused is assigned anew on each
            // attempt and the last one decides. A refusal is no exception: it ends the retries
            // normally and is turned into a failure below.
            ok = bench::Retried([&] {
                if (action == 0) {
                    // Records are made only if the split was accepted, and only a negative result
                    // counts as a refusal; 0 passes.
                    double rest = 0;
                    refused = !reg.AutoSplit(offcut, QString::number(OcSplit), rest) || reg.CreateRecords(offcut) < 0;
                } else {
                    refused = !reg.Dispose(offcut, OcDisposal, 3.0);
                }
            });
            if (refused) {
                Refused(action == 0 ? "offcut receipt" : "disposal", QString::number(offcut));
                ok = false;
            }
        }
        if (ok)
            ++done;
        else
            ++failures;
    }
    // Only successful actions count, divided by the run's time. BM_BareWrite uses the same counter
    // name, which PrintRatio needs to compare the two.
    state.counters["postings_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// The same rows as the actions above, by bare statements; the locations in one order, so that
// the clients' plain writes never wait on each other in a circle.
void BareReceive(TdmUpdata& dm, db::Connection& c, int wip)
{
    db::Transaction tx(c);
    db::DataSet rows;
    rows.load(c, QStringLiteral("SELECT INV_ITEM_ID, STD_QTY - ACCEPT_QTY AS due FROM WIP_Remaining_Items_ALL WHERE WIP_ID = ? AND "
                                "CLOSEFLAG = 'N' ORDER BY INV_ITEM_ID"),
              {wip});
    const int doc = dm.GetNextID(c, StockDocMain, QStringLiteral("ID"));
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, SOURCE_HEADER_ID) "
                          "VALUES (?, 'I', 'WIPRM', '3', ?)"),
           {doc, wip});
    // The same due goes to the line, its lot, the location and the order's row. With STD_QTY 4 and
    // ACCEPT_QTY 1, due is 3: lot and stock rise by 3 and ACCEPT_QTY reaches 4.
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant item = rows.value(r, QStringLiteral("INV_ITEM_ID"));
        const double due = CellNum(rows, r, "due");
        const QString location = ByProductLocation(item.toInt());
        const int line = dm.GetNextID(c, StockDocDetail, QStringLiteral("id"));
        // SOURCE_LINE_ID holds the work order's id, not the id of the remaining row; the
        // accepted-quantity check joins on it together with the item. The line's own id serves as
        // lot code, which keeps lots distinct.
        c.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, ITEM_ID, Trans_QUANTITY, "
                              "Qty_LotCanUse, WAREHOUSE_AREA_LOCATION_CODE, ItemClass, locLotCode, Has_Change_Other) VALUES (?, ?, ?, ?, "
                              "?, ?, ?, '1', ?, 'Y')"),
               {line, doc, wip, item, due, due, location, QString::number(line)});
        c.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = current_Number + ? WHERE CODE = ?"), {due, location});
        c.exec(QStringLiteral("UPDATE WIP_Remaining_Items_ALL SET ACCEPT_QTY = ACCEPT_QTY + ?, CLOSEFLAG = 'Y' WHERE WIP_ID = ? AND "
                              "INV_ITEM_ID = ?"),
               {due, wip, item});
    }
    tx.commit();
}

// Runs inside the caller's transaction and does not commit, so the journal row and the quantity
// change stand or fall together. Quantities are stored positive for both types, and the check
// takes the sign from TransType. An unknown offcut id selects nothing and inserts no row.
void BareJournal(TdmUpdata& dm, db::Connection& c, int offcut, const char* type, int source, double qty)
{
    c.exec(QStringLiteral("INSERT INTO ReMTrans (id, RemCode, RemName, RemUnit, TransType, SourceType, SourceLineID, TransQty, "
                          "CREATION_DATE) SELECT ?, RemCode, RemName, RemUnit, ?, ?, ?, ?, ? FROM ReMainder WHERE id = ?"),
           {dm.GetNextID(c, QStringLiteral("ReMTrans"), QStringLiteral("id")), QString::fromLatin1(type),
            QString::fromLatin1(qstrcmp(type, "IN") == 0 ? "WIP" : "INV"), source, qty, QDateTime::currentDateTime(), offcut});
}

void BM_BareWrite(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    db::Connection& c = s.dm.Data_01();
    long done = 0;
    int turn = state.thread_index();
    for (auto _ : state) {
        const int action = turn++ % 3;
        // Only the disposal uses this offcut; the receipt below looks up the one belonging to its
        // order.
        const int offcut = Offcut(OcHotOffcuts + (turn + state.thread_index()) % OcHotOffcuts);
        bool ok = false;
        if (action == 2) {
            // Drawn outside the retried lambda, so a repeated attempt works on the same order
            // instead of using up another.
            const int wip = Next(bareCursor, bareOrders);
            ok = wip != 0 && bench::Retried([&] { BareReceive(s.dm, c, wip); });
        } else if (action == 0) {
            // Unlike completed orders, these can receive again and again, so the cursor wraps
            // around. The max keeps the modulo from dividing by zero when the list is empty.
            const int wip = bareOffcutOrders.value(bareOffcutCursor++ % std::max<qsizetype>(1, bareOffcutOrders.size()));
            ok = bench::Retried([&] {
                db::Transaction tx(c);
                const QVariant own = c.scalar(QStringLiteral("SELECT RemainderId FROM WIP_Main WHERE ID = ?"), {wip});
                c.exec(QStringLiteral("UPDATE WIP_Main SET RemderInTatal = COALESCE(RemderInTatal, 0) + ? WHERE ID = ?"), {OcSplit, wip});
                BareJournal(s.dm, c, own.toInt(), "IN", wip, OcSplit);
                c.exec(QStringLiteral("UPDATE ReMainder SET curQty = curQty + ? WHERE id = ?"), {OcSplit, own});
                tx.commit();
            });
        } else {
            ok = bench::Retried([&] {
                db::Transaction tx(c);
                // Test and subtraction are one statement, so two clients cannot both take the last
                // 0.5. With less than that left no row changes and no journal row is written,
                // which keeps quantity and journal equal.
                if (c.exec(QStringLiteral("UPDATE ReMainder SET curQty = curQty - ? WHERE id = ? AND curQty >= ?"),
                           {OcDisposal, offcut, OcDisposal})
                    == 1)
                    BareJournal(s.dm, c, offcut, "OUT", offcut, OcDisposal);
                tx.commit();
            });
        }
        if (ok)
            ++done;
        else
            ++failures;
    }
    state.counters["postings_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// Each check recomputes a stored total from its detail rows and counts the rows that disagree;
// 0.0001 absorbs floating-point rounding. Must run when no client is writing, as the queries are
// separate and would otherwise see different states.
long Invariants(db::Connection& c)
{
    const QVariantList offcuts{bench::CompletionOffcuts, bench::CompletionOffcuts + 1000};
    // Journal rows are matched by RemCode, not by id, and every type other than IN is subtracted.
    // Rows of 2.5 and 2.5 IN and 0.5 OUT call for a quantity of 4.5; an offcut without journal
    // rows must stand at 0.
    const long offcutOff = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ReMainder r WHERE r.id > ? AND r.id <= ? AND (r.curQty < 0 OR "
                                                   "ABS(r.curQty - (SELECT COALESCE(SUM(CASE WHEN t.TransType = 'IN' THEN t.TransQty "
                                                   "ELSE -t.TransQty END), 0) FROM ReMTrans t WHERE t.RemCode = r.RemCode)) > 0.0001)"),
                                    offcuts)
                               .toLongLong();
    // Only IN rows with source type WIP count, which is why BareJournal derives the source type
    // from the direction.
    const long orderOff = c.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main w WHERE w.ID > ? AND w.ID <= ? AND "
                                                  "ABS(COALESCE(w.RemderInTatal, 0) - (SELECT COALESCE(SUM(t.TransQty), 0) FROM ReMTrans t "
                                                  "WHERE t.TransType = 'IN' AND t.SourceType = 'WIP' AND t.SourceLineID = w.ID)) > 0.0001"),
                                   {bench::CompletionOrders, bench::CompletionOrders + 1000000})
                              .toLongLong();
    const long acceptOff = c.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Remaining_Items_ALL r WHERE r.id > ? AND "
                                                   "ABS(COALESCE(r.ACCEPT_QTY, 0) - (SELECT COALESCE(SUM(d.Trans_QUANTITY), 0) FROM "
                                                   "inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = "
                                                   "d.doc_ID WHERE m.OPERATE_TYPE = 'WIPRM' AND m.CUR_STATE = '3' AND "
                                                   "d.Has_Change_Other = 'Y' AND d.SOURCE_LINE_ID = r.WIP_ID AND d.ITEM_ID = "
                                                   "r.INV_ITEM_ID)) > 0.0001"),
                                    {bench::CompletionRemains})
                               .toLongLong();
    // Takes in lots of any posted input document, not just remaining receipts, because whatever
    // lies on a location belongs to its stock.
    const long stockOff = c.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION l WHERE l.CODE LIKE 'CRL-%' AND "
                                                  "ABS(l.current_Number - (SELECT COALESCE(SUM(d.Qty_LotCanUse), 0) FROM "
                                                  "inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = "
                                                  "d.doc_ID WHERE m.Transaction_type = 'I' AND m.CUR_STATE <> 'NEW' AND "
                                                  "d.WAREHOUSE_AREA_LOCATION_CODE = l.CODE)) > 0.0001"))
                              .toLongLong();
    const long open = c.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'WIPRM' AND "
                                              "CUR_STATE = 'NEW'"))
                          .toLongLong();
    const long posted = c.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'WIPRM' AND "
                                                "CUR_STATE = '3'"))
                            .toLongLong();
    const long journal = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ReMTrans WHERE RemCode LIKE 'CRM%'")).toLongLong();
    std::printf("remaining-material documents posted: %ld (left open: %ld), offcut journal rows: %ld; offcuts whose quantity is not "
                "IN - OUT or below 0: %ld; orders whose collected total is not their IN rows: %ld; remaining rows whose accepted "
                "quantity is not their posted lines: %ld; locations whose stock is not their lots: %ld; failed or refused "
                "actions: %ld\n",
                posted, open, journal, offcutOff, orderOff, acceptOff, stockOff, failures.load());
    // The documents posted and the journal rows are for information only. Failures are printed
    // above but left out of this sum, because main adds them itself.
    return offcutOff + orderOff + acceptOff + stockOff + open;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareWrite", BM_BareWrite}, {"BM_Posting", BM_Posting}},
         .threads = bench::OneAndManyClients(OcClients),
         .iterations = OcIterations,
         .summary = [](const bench::KeptReporter& reporter) {
             // Without a finished fixture nothing was measured or checked, so this counts as one
             // fault rather than a pass.
             if (!prepared)
                 return 1L;
             std::printf("offcut receipts and disposals on %d shared offcuts and remaining-material receipts (one unposted "
                         "document at a time) against bare UPDATEs and INSERTs of the same rows (same database, same run):\n",
                         OcHotOffcuts);
             for (int n : bench::OneAndManyClients(OcClients))
                 bench::PrintRatio(reporter, "actions", "BM_Posting", "BM_BareWrite", n, "postings_per_s");
             // A new connection, opened after the runs, reads what the clients have committed.
             auto conn = bench::RefDatabase::Get().db().connect();
             const long faults = Invariants(*conn) + failures.load();
             std::printf("invariant violations and failures: %ld\n", faults);
             return faults;
         }});
}
