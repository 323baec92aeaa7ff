// The messaging poll of 50 clients at once against 1,000,000 messages of 300 operators over
// 90 days: each client, on a connection of its own, runs the passes of its poll thread
// (TThreadQuery::PollOnce: today's conversation with its partner on every pass, on every
// sixth pass its own reading marked and the colleague list of 300 with presence and unread
// marks), against a plain SELECT of the same conversation rows by the same 50 clients, in
// passes per second and the slowest pass, in the same run on the same database.
// The rows are generated set-based. Every pass must give the client's 20 messages of today
// and, where it reloads the list, 300 colleagues; a failed pass or another count is a fault,
// and any fault ends the program with a failure.
#include "BenchDatabase.h"
#include "BenchReporter.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shell/TImData.h"
#include "shell/TThreadQuery.h"
#include <atomic>
#include <cstdio>

using namespace tarn;

namespace {

constexpr int Operators = 300;
constexpr int Messages = 1000000;
constexpr int Days = 90;
constexpr int Clients = 50;
constexpr int TodayPerConversation = 20;

std::unique_ptr<test::TestDb> database;
QDate today;
std::atomic<long> faults{0};
std::atomic<qint64> slowestPollNs{0};
std::atomic<qint64> slowestSelectNs{0};

int ClientUser(int client) { return 2 + client; }
int ClientPartner(int client) { return 2 + Clients + client; }

void KeepSlowest(std::atomic<qint64>& slowest, qint64 ns)
{
    qint64 seen = slowest.load();
    while (ns > seen && !slowest.compare_exchange_weak(seen, ns)) {
    }
}

// 299 operators besides the administrator, 1,000,000 messages spread over the last 90 days
// (about 2 % of them unread), and today 20 messages between each client and its partner.
void Generate(db::Connection& conn)
{
    const db::Dialect& d = conn.dialect();
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO Detail (ID, PARENT, NAME, CODE, IsOperator, LAST_UPDATE_DATE) "
                             "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "SELECT i, 1, 'op' || i, 'C' || i, 'Y', %2 FROM n")
                  .arg(Operators)
                  .arg(d.addDays(d.now(), QStringLiteral("-(i % 30) / 1440.0"))));
    const QDateTime start(today.addDays(-Days), QTime(0, 0));
    // Sender 1..300; receiver another one; the time steps through the 90 days before today.
    conn.exec(QStringLiteral("INSERT INTO IM_ChatInfo (SendID, SendName, RevID, RevName, ChatInfo, ChatTime, HaveShow) "
                             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "SELECT 1 + i % %2, 'op' || (1 + i % %2), 1 + ((i % %2) + 1 + (i / %2) % %3) % %2, "
                             "'op', 'message ' || i, %4, CASE WHEN i % 50 = 0 THEN 'N' ELSE 'Y' END FROM n")
                  .arg(Messages - 1)
                  .arg(Operators)
                  .arg(Operators - 1)
                  .arg(d.addDays(QStringLiteral("?"), QStringLiteral("i * %1.0 / %2").arg(Days).arg(Messages))),
              {start});
    conn.exec(QStringLiteral("INSERT INTO IM_ChatInfo (SendID, SendName, RevID, RevName, ChatInfo, ChatTime, HaveShow) "
                             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "SELECT CASE WHEN i % 2 = 0 THEN 2 + i / %2 % %3 ELSE %4 + i / %2 % %3 END, 'op', "
                             "CASE WHEN i % 2 = 0 THEN %4 + i / %2 % %3 ELSE 2 + i / %2 % %3 END, 'op', "
                             "'today ' || i, %5, 'N' FROM n")
                  .arg(Clients * TodayPerConversation - 1)
                  .arg(TodayPerConversation)
                  .arg(Clients)
                  .arg(2 + Clients)
                  .arg(d.addDays(QStringLiteral("?"), QStringLiteral("(i % %1) / 1440.0").arg(TodayPerConversation))),
              {QDateTime(today, QTime(8, 0))});
    tx.commit();
}

test::TestDb& Database()
{
    if (!database) {
        database = std::make_unique<test::TestDb>();
        auto conn = database->connect();
        today = conn->serverNow().date();
        Generate(*conn);
        const int rows = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM IM_ChatInfo")).toInt();
        if (rows != Messages + Clients * TodayPerConversation) {
            std::fprintf(stderr, "bench_im_poll: %d messages generated\n", rows);
            ++faults;
        }
    }
    return *database;
}

void BM_Poll(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const int client = state.thread_index() % Clients;
    auto conn = Database().connect();
    TThreadQuery poll(conn->params());
    ImPollRequest request;
    request.userId = ClientUser(client);
    request.viewedId = request.userId;
    request.partnerId = ClientPartner(client);
    request.day = today;
    request.today = today;
    request.view = ImView::Colleagues;
    poll.SetRequest(request);
    QObject::connect(&poll, &TThreadQuery::chatLoaded, [](const ImChatRows& chat) {
        if (chat.rows.size() != TodayPerConversation)
            ++faults;
    });
    QObject::connect(&poll, &TThreadQuery::colleaguesLoaded, [](const QVector<ImColleague>& rows) {
        if (rows.size() != Operators)
            ++faults;
    });
    long passes = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!poll.PollOnce(*conn))
            ++faults;
        KeepSlowest(slowestPollNs, t.nsecsElapsed());
        ++passes;
    }
    state.counters["passes_per_s"] = benchmark::Counter(double(passes), benchmark::Counter::kIsRate);
}

void BM_PlainSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const int client = state.thread_index() % Clients;
    auto conn = Database().connect();
    const QVariantList values{ClientUser(client),  ClientPartner(client), ClientPartner(client), ClientUser(client),
                              QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0))};
    long passes = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        db::Query q = conn->query(QStringLiteral("SELECT SendID, SendName, RevID, RevName, ChatInfo, ChatTime FROM IM_ChatInfo "
                                                 "WHERE ((SendID = ? AND RevID = ?) OR (SendID = ? AND RevID = ?)) "
                                                 "AND ChatTime >= ? AND ChatTime < ? ORDER BY ChatTime"),
                                  values);
        int rows = 0;
        while (q.next()) {
            for (int col = 0; col < 6; ++col)
                benchmark::DoNotOptimize(q.value(col));
            ++rows;
        }
        if (rows != TodayPerConversation)
            ++faults;
        KeepSlowest(slowestSelectNs, t.nsecsElapsed());
        ++passes;
    }
    state.counters["passes_per_s"] = benchmark::Counter(double(passes), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunProgram(
        argc, argv,
        {.runs = {{"BM_Poll", BM_Poll}, {"BM_PlainSelect", BM_PlainSelect}},
         .threads = {Clients},
         .minTime = 2.0,
         .prepare =
             [] {
                 if (bench::DatabaseConfigured())
                     Database(); // the rows, before the clients start
             },
         .summary =
             [](const bench::KeptReporter& reporter) {
                 std::printf("poll of %d clients against %d messages of %d operators (same database, same run):\n", Clients,
                             Messages, Operators);
                 const double poll = reporter.figure("BM_Poll", Clients, "passes_per_s");
                 const double plain = reporter.figure("BM_PlainSelect", Clients, "passes_per_s");
                 std::printf("  passes per second: poll %.0f, plain SELECT of the same rows %.0f, ratio %.2f\n", poll, plain,
                             plain > 0 ? poll / plain : 0.0);
                 std::printf("  slowest pass: poll %.1f ms, plain SELECT %.1f ms\n", double(slowestPollNs.load()) / 1e6,
                             double(slowestSelectNs.load()) / 1e6);
                 std::printf("faults: %ld\n", faults.load());
                 return faults.load();
             },
         .cleanup = [] { database.reset(); }});
}
