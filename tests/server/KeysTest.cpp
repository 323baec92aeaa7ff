// Keys over the server's protocol: GetNext_id reserves through the same rule as the client's
// GetNextID, so many clients that take keys without inserting rows all get keys of their own.
#include "ServerFixture.h"
#include "platform/db/Connection.h"
#include "platform/rpc/Client.h"
#include "platform/rpc/Server.h"
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <set>
#include <thread>

namespace tarn::test {
namespace {

class Keys : public ServerTest {};

TEST_F(Keys, ManyClientsTakeKeysWithoutInsertingRows)
{
    conn->exec(QStringLiteral("CREATE TABLE srv_keys (ID INTEGER PRIMARY KEY, NAME VARCHAR(10))"));
    rpc::Server server([s = state] { return std::make_unique<TTarnAppServer>(s); });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0)) << server.errorString().toStdString();
    const quint16 port = server.port();

    constexpr int Clients = 16, PerClient = 200;
    std::vector<std::vector<int>> keys(Clients);
    std::vector<QString> failures(Clients);
    std::atomic<int> running{Clients};
    std::vector<std::thread> threads;
    for (int i = 0; i < Clients; ++i)
        threads.emplace_back([&, i] {
            rpc::Client c;
            if (!c.connectToHost(QStringLiteral("127.0.0.1"), port)) {
                failures[i] = c.errorString();
            } else if (const rpc::Reply login = c.call(
                           QStringLiteral("LoginMe_TestVision"),
                           TestVisionArgs(QStringLiteral("zhangsan"), QStringLiteral("1234"), QStringLiteral("PC-%1").arg(i)));
                       !login.ok() || login.result.toInt() <= 0) {
                failures[i] = QStringLiteral("login refused: ") + login.message;
            } else {
                for (int k = 0; k < PerClient && failures[i].isEmpty(); ++k) {
                    const rpc::Reply r = c.call(QStringLiteral("GetNext_id"), {QStringLiteral("srv_keys"), QStringLiteral("ID")});
                    if (r.ok())
                        keys[i].push_back(r.result.toInt());
                    else
                        failures[i] = r.message;
                }
            }
            --running;
        });
    // The server accepts on this thread.
    while (running > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    for (auto& t : threads)
        t.join();
    server.close();

    std::set<int> distinct;
    int zeros = 0;
    for (int i = 0; i < Clients; ++i) {
        EXPECT_TRUE(failures[i].isEmpty()) << "client " << i << ": " << failures[i].toStdString();
        for (int k : keys[i]) {
            zeros += k == 0;
            distinct.insert(k);
        }
    }
    EXPECT_EQ(0, zeros);
    distinct.erase(0);
    EXPECT_EQ(size_t(Clients * PerClient), distinct.size());
    EXPECT_EQ(0, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM srv_keys")).toInt());
}

} // namespace
} // namespace tarn::test
