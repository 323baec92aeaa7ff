// The warehouse's indirect-material postings under contention on the reference company: 1 and
// 16 clients, each with its own connection, post issues of approved requests (FeiIssue: make,
// choose the lot, post) and receipts of approved returns (FeiReturn) on 16 hot items, each on
// one location with one shared lot, and on the 16 holdings of those items. One open document
// per direction is the rule, so a client whose make is refused tries again. Measured in
// postings per second against bare UPDATEs of the same rows from as many clients in the same
// run. Afterwards: no lot, location or holding below 0, the open rests of the hot locations'
// lots equal their stock, and every holding equals what was issued less what came back; any
// difference, or a posting that failed even after retries, ends the program with a failure.
// Then the holdings query over 200,000 holdings against a plain SELECT of the same rows.
#include "AlternatingPostings.h"
#include "RefBench.h"
#include "RefCompanyIndirect.h"
#include "inventory/indirect/FeiDocs.h"
#include "platform/db/Transaction.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QThread>
#include <atomic>
#include <mutex>

using namespace tarn;
using namespace tarn::inventory;

namespace {

constexpr int FeiBase = 9100000;      // warehouse, area, locations, the lots' document and lines
constexpr int FeiHotItems = 16;       // items IND-1 .. IND-16, holdings 1 .. 16 hold them
constexpr double FeiStock = 1000000;
constexpr int FeiQueryHoldings = 200000;
std::atomic<int> nextDoc{FeiBase + 1000};
std::atomic<long> failedPostings{0};
bool prepared = false;

QString FeiLocation(int item) { return QStringLiteral("FEIB-%1").arg(item); }

void Prepare()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        bench::IndirectHoldings(*conn);
        db::Transaction tx(*conn);
        conn->exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (?, 'FEIB', 'Indirect')"), {FeiBase});
        conn->exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (?, ?, 'F', 'Indirect')"),
                   {FeiBase, FeiBase});
        conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                                  "VALUES (?, 'I', 'OTHER', '3')"),
                   {FeiBase});
        for (int i = 1; i <= FeiHotItems; ++i) {
            conn->exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, current_Number, "
                                      "DegreeQty, Source_Input_num, UNIT_OF_ITEM) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 'PCS')"),
                       {FeiBase + i, FeiBase, FeiBase, FeiLocation(i), bench::IndItemBase + i, FeiStock});
            conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, "
                                      "WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, "
                                      "Qty_LotCanUse, ItemClass, locLotCode) VALUES (?, ?, ?, ?, 'FEIB', 'F', ?, ?, ?, '1', ?)"),
                       {FeiBase + i, FeiBase, bench::IndItemBase + i, QStringLiteral("IND-%1").arg(i), FeiLocation(i), FeiStock,
                        FeiStock, QStringLiteral("FL%1").arg(i)});
        }
        // Cold holdings up to the query's 200,000.
        conn->exec(bench::Numbers() + QStringLiteral("INSERT INTO person_item_contents (id, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                                     "UNIT_CODE, UNIT_PRICE, QUANTITY, QUANTITY_CUR, fromMainID, fromLineID, empID) "
                                                     "SELECT ? + n, ? + (n - 1) % ? + 1, 'IND-' || CAST((n - 1) % ? + 1 AS "
                                                     "VARCHAR(10)), 'Indirect', 'PCS', 2.5, 3, 3, 0, 0, ? + (n - 1) % ? + 1 FROM s"),
                   {FeiQueryHoldings - bench::IndHoldings, bench::IndHoldingBase + bench::IndHoldings, bench::IndItemBase,
                    bench::IndItems, bench::IndItems, bench::IndPersonBase, bench::IndPersons});
        tx.commit();
        prepared = true;
    });
}

// An approved request of one unit of a hot item, borrowed, or an approved return of one unit
// of a hot holding; the document's line has the document's key.
int Approved(db::Connection& conn, bool issue, int client, long n)
{
    const int doc = nextDoc++;
    const int hot = 1 + int((client * 5 + n) % FeiHotItems);
    db::Transaction tx(conn);
    if (issue) {
        const int person = 1 + int((client * 13 + n) % bench::IndPersons);
        conn.exec(QStringLiteral("INSERT INTO person_item_transactions_main (ID, Transaction_type, CUR_STATE, Need_byID, "
                                 "Need_byCode, Need_byName, OPERATE_DOC_CODE) VALUES (?, 'O', '4', ?, ?, 'Person', ?)"),
                  {doc, bench::IndPersonBase + person, QStringLiteral("BP%1").arg(person), QStringLiteral("NPF%1").arg(doc)});
        conn.exec(QStringLiteral("INSERT INTO person_item_transactions_detail (ID, HEADER_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                 "UNIT_CODE, QUANTITY, QUANTITY_COMMITTED, USE_TYPE) VALUES (?, ?, ?, ?, 'Indirect', 'PCS', 1, "
                                 "0, '0')"),
                  {doc, doc, bench::IndItemBase + hot, QStringLiteral("IND-%1").arg(hot)});
    } else {
        conn.exec(QStringLiteral("INSERT INTO person_item_transactions_main (ID, Transaction_type, CUR_STATE, Need_byID, "
                                 "Need_byCode, OPERATE_DOC_CODE, EditDept) SELECT ?, 'I', '4', empID, 'BP', ?, '' FROM "
                                 "person_item_contents WHERE id = ?"),
                  {doc, QStringLiteral("NPR%1").arg(doc), bench::IndHoldingBase + hot});
        conn.exec(QStringLiteral("INSERT INTO person_item_transactions_detail (ID, HEADER_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                 "UNIT_CODE, QUANTITY, QUANTITY_COMMITTED, UNIT_PRICE, empContentsID) SELECT ?, ?, ITEM_ID, "
                                 "ITEM_CODE, ITEM_NAME, UNIT_CODE, 1, 1, UNIT_PRICE, id FROM person_item_contents WHERE id = ?"),
                  {doc, doc, bench::IndHoldingBase + hot});
    }
    tx.commit();
    return doc;
}

// The client's documents, the two kinds in turn, each posted by `post`.
template <class Post>
void Run(benchmark::State& state, db::Connection& conn, Post post)
{
    const int client = state.thread_index();
    bench::RunAlternating(
        state, failedPostings, true, [&](bool issue, long n) { return Approved(conn, issue, client, n); }, post);
}

void BM_BareUpdate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    db::Connection& conn = s.dm.Data_01();
    Run(state, conn, [&](int doc, bool issue) {
        db::Transaction tx(conn);
        const int item = conn.scalar(QStringLiteral("SELECT ITEM_ID FROM person_item_transactions_detail WHERE ID = ?"), {doc})
                             .toInt();
        const int hot = item - bench::IndItemBase;
        const int sign = issue ? -1 : 1;
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = Qty_LotCanUse + ? WHERE id = ?"),
                  {sign, FeiBase + hot});
        conn.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = current_Number + ? WHERE CODE = ?"),
                  {sign, FeiLocation(hot)});
        if (issue) {
            const int key = s.dm.GetNextID(conn, QStringLiteral("person_item_contents"), QStringLiteral("id"));
            conn.exec(QStringLiteral("INSERT INTO person_item_contents (id, ITEM_ID, QUANTITY, QUANTITY_CUR, fromMainID, "
                                     "fromLineID, empID) SELECT ?, ITEM_ID, 1, 1, HEADER_ID, ID, 0 FROM "
                                     "person_item_transactions_detail WHERE ID = ?"),
                      {key, doc});
        } else {
            // What came back leaves the holding as if it had never been issued.
            conn.exec(QStringLiteral("UPDATE person_item_contents SET QUANTITY = QUANTITY - 1, QUANTITY_CUR = QUANTITY_CUR - 1 "
                                     "WHERE id = ?"),
                      {bench::IndHoldingBase + hot});
        }
        conn.exec(QStringLiteral("UPDATE person_item_transactions_main SET CUR_STATE = '6' WHERE ID = ?"), {doc});
        tx.commit();
        return 1;
    });
}

// Makes the document until the one-open-document rule lets this client's through.
template <class Doc>
bool MadeInTurn(Doc& doc, int source)
{
    for (int attempt = 0; attempt < 20000; ++attempt) {
        if (doc.Make(source) == Doc::Result::Done)
            return true;
        doc.Forget();
        QThread::usleep(200);
    }
    return false;
}

void BM_Posting(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::SilentYes yes;
    TdmUpdata dm(yes, QDir::tempPath());
    dm.AttachConnection(bench::RefDatabase::Get().db().connect());
    dm.GlobalParams().SetUserID(1);
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetCanAdd(true);
    FeiIssue issue(dm);
    FeiReturn receipt(dm);
    Run(state, dm.Data_01(), [&](int doc, bool isIssue) {
        if (isIssue) {
            if (!MadeInTurn(issue, doc))
                return 0;
            const db::DataSet choices = issue.LotChoices(0);
            if (choices.rowCount() == 0 || !issue.ChooseLot(0, choices, 0) || issue.Post() != FeiIssue::Result::Done) {
                issue.Cancel();
                return 0;
            }
            return 1;
        }
        if (!MadeInTurn(receipt, doc))
            return 0;
        const int hot = receipt.Lines().value(0, QStringLiteral("ITEM_ID")).toInt() - bench::IndItemBase;
        SetCell(receipt.Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE", FeiLocation(hot));
        if (receipt.Post() != FeiReturn::Result::Done) {
            receipt.Cancel();
            return 0;
        }
        return 1;
    });
}

long Invariants(db::Connection& conn)
{
    const QVariantList base{bench::IndHoldingBase};
    const long negative =
        conn.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM person_item_contents WHERE QUANTITY_CUR < 0) + (SELECT COUNT(*) "
                                   "FROM inv_warehouse_LOCATION WHERE current_Number < 0) + (SELECT COUNT(*) FROM "
                                   "inv_material_transactions_Detail WHERE Qty_LotCanUse < 0)"))
            .toLongLong();
    const long lotsOff = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION l WHERE l.CODE LIKE 'FEIB-%' AND "
                                                    "ABS(l.current_Number - (SELECT COALESCE(SUM(d.Qty_LotCanUse), 0) FROM "
                                                    "inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON "
                                                    "m.ID = d.doc_ID WHERE m.Transaction_type = 'I' AND m.CUR_STATE <> 'NEW' AND "
                                                    "d.WAREHOUSE_AREA_LOCATION_CODE = l.CODE)) > 0.0001"))
                             .toLongLong();
    // Holding = issued (its QUANTITY) less what came back through posted return receipts; nothing
    // was passed on or scrapped here.
    const long heldOff = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM person_item_contents h WHERE ABS(h.QUANTITY - "
                                                    "(SELECT COALESCE(SUM(d.Trans_QUANTITY), 0) FROM "
                                                    "inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON "
                                                    "m.ID = d.doc_ID WHERE m.OPERATE_TYPE = 'FEI' AND m.Transaction_type = 'I' AND "
                                                    "m.CUR_STATE = '3' AND d.SOURCE_LINE_ID = h.id) - h.QUANTITY_CUR) > 0.0001"))
                             .toLongLong();
    std::printf("below 0 (lots, locations, holdings): %ld; hot locations whose lots differ from their stock: %ld; holdings "
                "not issued less returned: %ld; failed postings: %ld\n",
                negative, lotsOff, heldOff, failedPostings.load());
    return negative + lotsOff + heldOff;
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
             std::printf("postings (issues and return receipts, one open document per direction, one transaction each) on "
                         "%d hot lots and holdings against bare UPDATEs of the same rows (same database, same run):\n",
                         FeiHotItems);
             for (int n : {1, 16})
                 bench::PrintRatio(reporter, "posting", "BM_Posting", "BM_BareUpdate", n, "postings_per_s");
             faults += Invariants(*conn);
             // The holdings query of everybody against a plain SELECT of the same rows.
             bench::SilentYes yes;
             TdmUpdata dm(yes, QDir::tempPath());
             dm.AttachConnection(bench::RefDatabase::Get().db().connect());
             int rows = 0;
             const double query = bench::MedianMs([&] { rows = FeiQuery::Rows(dm, FeiQuery::Held, {}).rowCount(); }, 5);
             const double plain = bench::MedianMs(
                 [&] {
                     bench::ReadAll(*conn, QStringLiteral("SELECT * FROM person_item_contents WHERE QUANTITY_CUR > 0"), {});
                 },
                 5);
             std::printf("holdings query: %d rows in %.1f ms against a plain SELECT in %.1f ms (%.2fx)\n", rows, query, plain,
                         plain > 0 ? query / plain : 0.0);
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
