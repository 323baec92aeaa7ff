// Logins under load: 50 clients log in at once over TCP against an in-process application
// server on the database of TARN_TEST_DB (SQLite, or PostgreSQL at TARN_TEST_PG). Reports
// logins per second and the slowest login.
// Each login verifies a PBKDF2 password hash, opens a LoginLog row and reserves its key.
#include "BenchDatabase.h"
#include "TestDb.h"
#include "platform/db/Connection.h"
#include "platform/rpc/Client.h"
#include "platform/rpc/Server.h"
#include "server/TAppServerState.h"
#include "server/TTarnAppServer.h"
#include "shared/Cipher.h"
#include "shared/PasswordHash.h"
#include <QCoreApplication>
#include <QElapsedTimer>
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

double slowestOverall = 0;
double bestRate = 0;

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
    int failed = 0;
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
                if (!r.ok() || r.result.toInt() <= 0)
                    ++failures;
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
    state.counters["failed"] = failed;
    slowestOverall = std::max(slowestOverall, slowest);
    bestRate = std::max(bestRate, rate);
    if (failed > 0)
        state.SkipWithError("some logins failed");
}
BENCHMARK(BM_Login50AtOnce)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::NoteDatabase();
    benchmark::RunSpecifiedBenchmarks();
    if (bestRate > 0)
        std::printf("%d logins at once: %.1f logins per second, slowest login %.0f ms\n", Clients, bestRate,
                    slowestOverall * 1000);
    test::DropTemplates();
    benchmark::Shutdown();
    return 0;
}
