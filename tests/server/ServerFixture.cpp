/*
 * Builds a server state bound to the test database for each test and drives sessions through it.
 * SetUp lets DbTest prepare the database, then creates the state and adds four operators. Sessions
 * from NewSession share that one state, so a login on one counts in what the state reports for
 * all. Login and CallCode call server methods by name.
 */
#include "ServerFixture.h"
#include "shared/Cipher.h"
#include "shared/PasswordHash.h"

namespace tarn::test {

void AddOperators(db::Connection& conn)
{
    AddOperator(conn, 2, QStringLiteral("zhangsan"), 101, Hash1234(), QStringLiteral("Y"));
    AddOperator(conn, 3, QStringLiteral("lisi"), 102, Hash1234(), QStringLiteral("Y"));
    AddOperator(conn, 4, QStringLiteral("wangwu"), 104, Hash1234(), QStringLiteral("N"));
    AddOperator(conn, 5, QStringLiteral("zhaoliu"), 105, Hash1234(), QStringLiteral("X"));
}

QVariantList TestVisionArgs(const QString& name, const QString& plainPassword, const QString& computer)
{
    // Enciphered with the same Key that SetUp hands to the state; the two must match for a login
    // to succeed.
    return {name, EncryptPassword(plainPassword, Key), computer, 0, QString(), QString(), QString(), QString(),
            QString(), QString(), QString()};
}

void ServerTest::SetUp()
{
    DbTest::SetUp();
    // A skip in the base only ends the base's SetUp, so this one must return too; state then stays
    // null.
    if (IsSkipped())
        return;
    qputenv("TARN_SETTINGS_DIR", dir.path().toLocal8Bit());
    state = std::make_shared<TAppServerState>(TServerSettings(dir.filePath(QStringLiteral("Tarn_AppServer.INI"))));
    state->setOverride(TServerConfig::FromParams(db->params()));
    state->setKey(Key);
    state->setUpdateFolder(dir.path());
    state->setDownloadWaitMs(0);
    AddOperators(*conn);
}

void ServerTest::TearDown()
{
    state.reset();
    DbTest::TearDown();
    test::RestoreSettingsDir();
}

std::unique_ptr<TTarnAppServer> ServerTest::NewSession()
{
    return std::make_unique<TTarnAppServer>(state);
}

rpc::Reply ServerTest::Login(TTarnAppServer& session, const QString& name, const QString& plainPassword,
                             const QString& computer)
{
    return session.call(QStringLiteral("LoginMe_TestVision"), TestVisionArgs(name, plainPassword, computer));
}

rpc::ErrorCode ServerTest::CallCode(TTarnAppServer& session, const QString& method, const QVariantList& args)
{
    try {
        // A failure can arrive as a code in the reply or as a CallError; both end up as one return
        // value.
        return session.call(method, args).code;
    } catch (const rpc::CallError& e) {
        return e.code();
    }
}

} // namespace tarn::test
