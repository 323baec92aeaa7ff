// The prices in use of a customer with 10 price lists of 1,500 lines each (15,000 price lines,
// the reference company's item count), rebuilt as the price-list window does when it closes:
// the customer's empty lists deleted and one row per item taken from its newest list by one
// set-based statement in one transaction, against a bare INSERT of the same 15,000 rows one by
// one in one transaction, in rows per second, in the same run on the same database. After
// every round the customer must hold exactly one row per item, each from the newest list that
// carries it; anything else is a fault and ends the program with a failure.
#include "RefBench.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "sales/prices/TPricesInUse.h"
#include <QSet>

using namespace tarn;

namespace {

constexpr int ListCount = 10;
constexpr int LinesPerList = 1500;
constexpr int CustomerId = 900001;
const QString CustomerCode = QStringLiteral("BENCH-CST");

// The price lines of the customer, written once: list k (newer as k grows) carries 1,500 items,
// each list half of the previous one's items and 750 new ones, so that the newest list decides
// for half of what an older one carries.
struct PriceLines {
    int items = 0;  // distinct items, one row each in the prices in use
    QVariantList rows; // the line values the bare insert writes, flattened
};

const PriceLines& Lines()
{
    static PriceLines lines;
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        std::vector<QVariant> itemIds;
        db::Query q(*conn, QStringLiteral("SELECT ID FROM inv_items ORDER BY ID"), {});
        while (q.next())
            itemIds.push_back(q.value(0));
        db::Transaction tx(*conn);
        conn->exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name) VALUES (?, ?, ?)"),
                   {CustomerId, CustomerCode, QStringLiteral("基准客户")});
        int line = 900000;
        QSet<int> distinct;
        const int step = LinesPerList / 2;
        for (int k = 0; k < ListCount; ++k) {
            const int list = 900000 + k;
            conn->exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_MAIN (ID, CSTPRC_CODE, CONSUMER_ID, CONSUMER_CODE, "
                                      "ACTIVE_STATUS, Currency, CREATION_DATE) VALUES (?, ?, ?, ?, 'Y', '', ?)"),
                       {list, QStringLiteral("BP%1").arg(k), CustomerId, CustomerCode,
                        QDateTime(QDate(2024, 1, 1).addDays(k), QTime(9, 0))});
            for (int i = 0; i < LinesPerList; ++i) {
                const int at = (k * step + i) % int(itemIds.size());
                distinct.insert(at);
                conn->exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_DETAIL (ID, MAIN_ID, INV_ITEM_ID, INV_ITEM_CODE, "
                                          "INV_ITEM_NAME, UNIT_OF_ISSUE, CST_ITEM_CODE, LOT_NUM1, PRICE1_NoTax, PRICE1, "
                                          "START_AUTO_LOT_NUMBER, MIN_PACK_NUMBER) "
                                          "SELECT ?, ?, ID, CODE, NAME, UNIT_OF_ISSUE, '', 0, ?, ?, 1, 1 FROM inv_items WHERE ID = ?"),
                           {++line, list, 10.0 + k + i / 1000.0, (10.0 + k + i / 1000.0) * 1.13, itemIds.at(at)});
            }
        }
        tx.commit();
        lines.items = int(distinct.size());
        // The rows of the rebuild's result, for the bare insert.
        sales::RebuildPricesInUse(*conn, CustomerId, CustomerCode);
        db::Query all(*conn, QStringLiteral("SELECT PdtM_ID, PdtDID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                            "UNIT_OF_ISSUE, PRICE1_NoTax, PRICE1 FROM CONSUMER_PRICE_USEING WHERE Cid = ?"),
                      {CustomerId});
        while (all.next())
            for (int c = 0; c < 8; ++c)
                lines.rows << all.value(c);
    });
    return lines;
}

// One row per item, each from the newest list that carries it.
void Check(db::Connection& conn)
{
    const long rows = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_PRICE_USEING WHERE Cid = ?"), {CustomerId})
                          .toLongLong();
    const long items = conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT INV_ITEM_ID) FROM CONSUMER_PRICE_USEING WHERE Cid = ?"),
                                   {CustomerId})
                           .toLongLong();
    if (rows != Lines().items || items != rows)
        bench::Fault("rows", QStringLiteral("%1 rows, %2 items, expected %3").arg(rows).arg(items).arg(Lines().items));
    const long older = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_PRICE_USEING u JOIN CONSUMER_PRICE_DETAIL d "
                                                  "ON d.INV_ITEM_ID = u.INV_ITEM_ID AND d.MAIN_ID > u.PdtM_ID "
                                                  "JOIN CONSUMER_PRICE_MAIN m ON m.ID = d.MAIN_ID AND m.CONSUMER_CODE = ? "
                                                  "WHERE u.Cid = ?"),
                                   {CustomerCode, CustomerId})
                           .toLongLong();
    if (older != 0)
        bench::Fault("newest", QStringLiteral("%1 rows from an older list").arg(older));
}

void BM_BareInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const PriceLines& lines = Lines();
    auto conn = bench::RefDatabase::Get().db().connect();
    long done = 0;
    for (auto _ : state) {
        db::Transaction tx(*conn);
        conn->exec(QStringLiteral("DELETE FROM CONSUMER_PRICE_USEING WHERE Cid = ?"), {CustomerId});
        for (qsizetype i = 0; i + 8 <= lines.rows.size(); i += 8)
            conn->exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_USEING (Cid, PdtM_ID, PdtDID, INV_ITEM_ID, INV_ITEM_CODE, "
                                      "INV_ITEM_NAME, UNIT_OF_ISSUE, PRICE1_NoTax, PRICE1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       QVariantList{CustomerId} + lines.rows.mid(i, 8));
        tx.commit();
        done += lines.rows.size() / 8;
        state.PauseTiming();
        Check(*conn);
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_Rebuild(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Lines();
    auto conn = bench::RefDatabase::Get().db().connect();
    long done = 0;
    for (auto _ : state) {
        done += sales::RebuildPricesInUse(*conn, CustomerId, CustomerCode);
        state.PauseTiming();
        Check(*conn);
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareInsert", BM_BareInsert}, {"BM_Rebuild", BM_Rebuild}},
         .summary = bench::RatioSummary("prices in use of 10 lists of 1,500 lines against a bare INSERT of the same rows "
                                        "(same database, same run)",
                                        {{"prices in use", "BM_Rebuild", "BM_BareInsert", "rows_per_s"}})});
}
