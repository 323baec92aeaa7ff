// Fixtures of the application server tests: a company database with operators, and the
// server's shared state pointing at it, with its settings in a temporary folder.
#pragma once
#include "Operators.h"
#include "TestDb.h"
#include "platform/rpc/Protocol.h"
#include "server/TAppServerState.h"
#include "server/TTarnAppServer.h"
#include <QTemporaryDir>
#include <memory>

namespace tarn::test {


// zhangsan (ID 2, dept 101) and lisi (ID 3, dept 102) may log in with "1234"; wangwu
// (ID 4) is no operator; zhaoliu (ID 5) has the flag 'X'.
void AddOperators(db::Connection& conn);

// Arguments of LoginMe_TestVision, the password enciphered as the client sends it.
QVariantList TestVisionArgs(const QString& name, const QString& plainPassword, const QString& computer);

class ServerTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<TTarnAppServer> NewSession();
    rpc::Reply Login(TTarnAppServer& session, const QString& name, const QString& plainPassword,
                     const QString& computer = QStringLiteral("PC-01"));
    // Calls a method and returns its error code (None when it succeeded).
    static rpc::ErrorCode CallCode(TTarnAppServer& session, const QString& method, const QVariantList& args);

    QTemporaryDir dir;
    std::shared_ptr<TAppServerState> state;
};

} // namespace tarn::test
