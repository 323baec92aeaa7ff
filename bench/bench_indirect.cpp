// Holdings changes under contention on the reference company: 1 and 16 clients, each with its
// own connection, accept transfers (IndHoldings::AcceptTransfer) and agree scraps
// (IndHoldings::AgreeScraps) that draw on the same 64 hot holdings, in postings per second,
// against bare UPDATEs of the same rows (and the same inserted holding of a transfer) from as
// many clients in the same run. Each client makes its approved document before it posts, in
// both runs. Afterwards no holding may be below 0 and the holdings must add up to what was
// issued less what was scrapped (a transfer moves, it neither adds nor takes); a difference,
// or a posting that failed even after retries, ends the program with a failure.
#include "AlternatingPostings.h"
#include "RefBench.h"
#include "RefCompanyIndirect.h"
#include "inventory/indirect/IndHoldings.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <atomic>
#include <mutex>

using namespace tarn;
using namespace tarn::inventory;

namespace {

constexpr int DocBase = 9000000;   // the documents the clients make (and their lines)
std::atomic<int> nextDoc{DocBase};
std::atomic<long> failedPostings{0};
bool prepared = false;

void Prepare()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        bench::IndirectHoldings(*conn);
        prepared = true;
    });
}

// An approved transfer or scrap of one unit of a hot holding (its line has the document's key).
int ApprovedChange(db::Connection& conn, bool transfer, int client, long n)
{
    const int doc = nextDoc++;
    const int holding = bench::IndHoldingBase + 1 + int((client * 7 + n) % bench::IndHotHoldings);
    const QString receiver = QStringLiteral("BP%1").arg(1 + (client * 13 + n) % bench::IndPersons);
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO person_item_transactions_main (ID, Transaction_type, CUR_STATE, opState, "
                             "MoveToCode, OPERATE_DOC_CODE) VALUES (?, ?, '4', ?, ?, ?)"),
              {doc, transfer ? QStringLiteral("M") : QStringLiteral("S"), transfer ? QStringLiteral("N") : QStringLiteral("Y"),
               transfer ? receiver : QString(), QStringLiteral("NPC%1").arg(doc)});
    conn.exec(QStringLiteral("INSERT INTO person_item_transactions_detail (ID, HEADER_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                             "UNIT_CODE, UNIT_PRICE, QUANTITY, QUANTITY_COMMITTED, empContentsID, fromLineID) SELECT ?, ?, "
                             "ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_CODE, UNIT_PRICE, QUANTITY_CUR, 1, id, fromLineID FROM "
                             "person_item_contents WHERE id = ?"),
              {doc, doc, holding});
    tx.commit();
    return doc;
}

// The client's documents, the two kinds in turn, each posted by `post`.
template <class Post>
void Run(benchmark::State& state, db::Connection& conn, Post post)
{
    const int client = state.thread_index();
    bench::RunAlternating(
        state, failedPostings, false, [&](bool transfer, long n) { return ApprovedChange(conn, transfer, client, n); }, post);
}

void BM_BareUpdate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    db::Connection& conn = s.dm.Data_01();
    Run(state, conn, [&](int doc, bool transfer) {
        db::Transaction tx(conn);
        const int holding = conn.scalar(QStringLiteral("SELECT empContentsID FROM person_item_transactions_detail WHERE ID = ?"),
                                        {doc})
                                .toInt();
        conn.exec(QStringLiteral("UPDATE person_item_contents SET QUANTITY_CUR = QUANTITY_CUR - 1 WHERE id = ?"), {holding});
        if (transfer) {
            const int key = s.dm.GetNextID(conn, QStringLiteral("person_item_contents"), QStringLiteral("id"));
            conn.exec(QStringLiteral("INSERT INTO person_item_contents (id, ITEM_ID, QUANTITY, QUANTITY_CUR, fromMainID, "
                                     "fromLineID, empID) SELECT ?, ITEM_ID, 1, 1, ?, ?, ? FROM person_item_contents WHERE id = ?"),
                      {key, doc, doc, bench::IndPersonBase + 1, holding});
        }
        conn.exec(QStringLiteral("UPDATE person_item_transactions_main SET CUR_STATE = '6', opState = 'N' WHERE ID = ?"), {doc});
        tx.commit();
        return 1;
    });
}

void BM_Posting(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::SilentYes yes;
    TdmUpdata dm(yes, QDir::tempPath());
    dm.AttachConnection(bench::RefDatabase::Get().db().connect());
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetCanAdd(true);
    IndHoldings incept(dm, IndFinalStep::Incept);
    IndHoldings scrap(dm, IndFinalStep::Scrap);
    Run(state, dm.Data_01(), [&](int doc, bool transfer) {
        // Scraps ticked by other clients are agreed along with this one, as the shared tick means.
        return transfer ? (incept.AcceptTransfer(doc) ? 1 : 0) : scrap.AgreeScraps();
    });
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareUpdate", BM_BareUpdate}, {"BM_Posting", BM_Posting}},
         .threads = {1, 16},
         .summary = [](const bench::KeptReporter& reporter) {
             long faults = failedPostings;
             if (!prepared)
                 return faults;
             auto conn = bench::RefDatabase::Get().db().connect();
             const long negative = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM person_item_contents WHERE id >= ? AND "
                                                               "QUANTITY_CUR < 0"),
                                                {bench::IndHoldingBase})
                                       .toLongLong();
             const double held = conn->scalar(QStringLiteral("SELECT SUM(QUANTITY_CUR) FROM person_item_contents WHERE id >= ?"),
                                              {bench::IndHoldingBase})
                                     .toDouble();
             const double issued = conn->scalar(QStringLiteral("SELECT SUM(QUANTITY) FROM person_item_contents WHERE id >= ? "
                                                               "AND fromMainID = 0"),
                                                {bench::IndHoldingBase})
                                       .toDouble();
             const double gone = conn->scalar(QStringLiteral("SELECT COALESCE(SUM(d.QUANTITY_COMMITTED), 0) FROM "
                                                             "person_item_transactions_detail d JOIN person_item_transactions_main m "
                                                             "ON m.ID = d.HEADER_ID WHERE m.ID >= ? AND m.CUR_STATE = '6' AND "
                                                             "m.Transaction_type IN ('S', 'I')"),
                                              {DocBase})
                                     .toDouble();
             const long unbalanced = std::llabs(std::llround(issued - gone - held));
             std::printf("postings (accepted transfers and agreed scraps, one transaction each, checked decrements) on %d hot "
                         "holdings against bare UPDATEs of the same rows (same database, same run):\n",
                         bench::IndHotHoldings);
             for (int n : {1, 16})
                 bench::PrintRatio(reporter, "posting", "BM_Posting", "BM_BareUpdate", n, "postings_per_s");
             std::printf("holdings below 0: %ld; held %.0f = issued %.0f - scrapped %.0f off by %ld; failed postings: %ld\n",
                         negative, held, issued, gone, unbalanced, failedPostings.load());
             faults += (negative != 0 ? 1 : 0) + (unbalanced != 0 ? 1 : 0);
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
