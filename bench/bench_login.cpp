// Logins under load: 50 clients log in at once over TCP against an in-process application
// server on the database of TARN_TEST_DB (SQLite, or PostgreSQL at TARN_TEST_PG). Each login
// verifies a PBKDF2 password hash, opens a LoginLog row and reserves its key.
//
// Measured in the same run, as baselines:
// - the hash alone: the 50 logins' password hashes on as many threads as the server has
//   workers, without network or database (logins/s against hashes/s);
// - the hash by Qt's digestor (QPasswordDigestor, built on QCryptographicHash) against the one
//   the server uses, libcrypto's PKCS5_PBKDF2_HMAC (goal: libcrypto at least 3 times faster).
// A failed login ends the program with a failure.
#include "BenchReporter.h"
#include "TestDb.h"
#include "platform/db/Connection.h"
#include "platform/rpc/Client.h"
#include "platform/rpc/Server.h"
#include "server/TAppServerState.h"
#include "server/TTarnAppServer.h"
#include "shared/Cipher.h"
#include "shared/PasswordHash.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QPasswordDigestor>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <thread>

using namespace tarn;

namespace {

constexpr int Clients = 50;
constexpr quint16 Key = 73914 & 0xFFFF;
const QByteArray Salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");

// The server's own choice of workers.
int Workers()
{
    return rpc::Server([] { return std::unique_ptr<rpc::Handler>(); }).limits().workers;
}

// The server on a thread of its own, as next to the server window.
class InProcessServer {
public:
    explicit InProcessServer(const db::ConnectionParams& params)
    {
        qputenv("TARN_SETTINGS_DIR", dir_.path().toLocal8Bit());
        state_ = std::make_shared<TAppServerState>(TServerSettings(dir_.filePath(QStringLiteral("Tarn_AppServer.INI"))));
        state_->setOverride(TServerConfig::FromParams(params));
        state_->setKey(Key);
        auto state = state_;
        server_ = new rpc::Server([state] { return std::make_unique<TTarnAppServer>(state); });
        server_->moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(server_, [this] {
            server_->listen(QHostAddress::LocalHost, 0);
            port_ = server_->port();
        }, Qt::BlockingQueuedConnection);
    }
    ~InProcessServer()
    {
        QMetaObject::invokeMethod(server_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    quint16 port() const { return port_; }

private:
    QTemporaryDir dir_;
    std::shared_ptr<TAppServerState> state_;
    QThread thread_;
    rpc::Server* server_ = nullptr;
    quint16 port_ = 0;
};

// What main() prints after the runs.
struct Figures {
    double loginsPerSecond = 0;
    double slowestLoginMs = 0;
    double hashesPerSecond = 0;
    double libcryptoMs = 0;
    double qtDigestorMs = 0;
    long failedLogins = 0;
} figures;

void BM_Login50AtOnce(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    test::TestDb database;
    {
        auto conn = database.connect();
        conn->exec(QStringLiteral("INSERT INTO Detail (ID, PARENT, NAME, CODE, Password, IsOperator) VALUES (2, 1, 'zhangsan', 'zhangsan', ?, 'Y')"),
                   {HashPassword(QStringLiteral("1234"))});
    }
    InProcessServer server(database.params());
    const QString password = EncryptPassword(QStringLiteral("1234"), Key);
    double slowest = 0;
    double loginSeconds = 0;
    long failed = 0;
    for (auto _ : state) {
        std::vector<double> times(Clients, 0);
        std::atomic<int> failures{0};
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        QElapsedTimer wall;
        wall.start();
        for (int i = 0; i < Clients; ++i)
            threads.emplace_back([&, i] {
                rpc::Client client;
                if (!client.connectToHost(QStringLiteral("127.0.0.1"), server.port())) {
                    ++failures;
                    ++ready;
                    return;
                }
                ++ready;
                while (ready.load() < Clients) // all connected, then all log in at once
                    std::this_thread::yield();
                QElapsedTimer t;
                t.start();
                const rpc::Reply r = client.call(QStringLiteral("LoginMe_TestVision"),
                                                 {QStringLiteral("zhangsan"), password, QStringLiteral("PC-%1").arg(i), 0,
                                                  QString(), QString(), QString(), QString(), QString(), QString(), QString()});
                times[size_t(i)] = t.nsecsElapsed() / 1e9;
                if (!r.ok() || r.result.toInt() <= 0) {
                    ++failures;
                    std::fprintf(stderr, "login %d failed: %s\n", i, qPrintable(r.ok() ? QString::number(r.result.toInt()) : r.message));
                }
            });
        for (auto& t : threads)
            t.join();
        const double seconds = wall.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        loginSeconds += seconds;
        slowest = std::max(slowest, *std::max_element(times.begin(), times.end()));
        failed += failures.load();
    }
    const double rate = double(Clients) * double(state.iterations()) / loginSeconds;
    state.counters["logins_per_s"] = rate;
    state.counters["slowest_login_ms"] = slowest * 1000;
    state.counters["failed"] = double(failed);
    figures.loginsPerSecond = std::max(figures.loginsPerSecond, rate);
    figures.slowestLoginMs = std::max(figures.slowestLoginMs, slowest * 1000);
    figures.failedLogins += failed;
    if (failed > 0)
        state.SkipWithError("some logins failed");
}
BENCHMARK(BM_Login50AtOnce)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The baseline of the logins: their 50 password hashes, as the server derives them, on as
// many threads as it has workers.
void BM_HashAlone50(benchmark::State& state)
{
    const int workers = Workers();
    for (auto _ : state) {
        std::atomic<int> next{0};
        std::vector<std::thread> threads;
        QElapsedTimer wall;
        wall.start();
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([&] {
                while (next.fetch_add(1) < Clients)
                    benchmark::DoNotOptimize(DerivePbkdf2Sha256("1234", Salt, DefaultPbkdf2Iterations, 32));
            });
        for (auto& t : threads)
            t.join();
        state.SetIterationTime(wall.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_HashAlone50)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// One hash of the stored form (120,000 rounds), by libcrypto and by Qt's digestor.
void BM_Pbkdf2Libcrypto(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DerivePbkdf2Sha256("1234", Salt, DefaultPbkdf2Iterations, 32));
}
BENCHMARK(BM_Pbkdf2Libcrypto)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Pbkdf2QtDigestor(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "1234", Salt,
                                                                     DefaultPbkdf2Iterations, 32));
}
BENCHMARK(BM_Pbkdf2QtDigestor)->Iterations(20)->Unit(benchmark::kMillisecond);

// Keeps the figures of the baselines as the runs are reported.
class Reporter : public bench::CheckedReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string& name = run.run_name.function_name;
            if (name == "BM_HashAlone50")
                figures.hashesPerSecond = Clients / seconds;
            else if (name == "BM_Pbkdf2Libcrypto")
                figures.libcryptoMs = seconds * 1000;
            else if (name == "BM_Pbkdf2QtDigestor")
                figures.qtDigestorMs = seconds * 1000;
        }
        CheckedReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::NoteDatabase();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    if (figures.loginsPerSecond > 0) {
        std::printf("%d logins at once: %.1f logins/s, slowest login %.0f ms\n", Clients, figures.loginsPerSecond,
                    figures.slowestLoginMs);
        if (figures.hashesPerSecond > 0)
            std::printf("  against the hash alone on %d threads: %.1f hashes/s, ratio %.2f\n", Workers(),
                        figures.hashesPerSecond, figures.loginsPerSecond / figures.hashesPerSecond);
    }
    if (figures.libcryptoMs > 0 && figures.qtDigestorMs > 0) {
        const double ratio = figures.qtDigestorMs / figures.libcryptoMs;
        std::printf("PBKDF2-HMAC-SHA256, %d rounds: libcrypto %.1f ms, Qt digestor %.1f ms: %.1f times faster (%s)\n",
                    DefaultPbkdf2Iterations, figures.libcryptoMs, figures.qtDigestorMs, ratio,
                    ratio >= 3 ? "goal of 3 met" : "below the goal of 3");
    }
    std::printf("failed logins: %ld\n", figures.failedLogins);
    test::DropTemplates();
    benchmark::Shutdown();
    return reporter.status(figures.failedLogins);
}
