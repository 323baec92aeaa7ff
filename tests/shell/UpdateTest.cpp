// The client update check: the published version against this client's, the receiver
// started for that server and that package's SHA-256, and what the answer of the server
// decides.
#include "ShellFixture.h"
#include "platform/db/Connection.h"
#include "shell/ClientVersion.h"
#include "shell/TClientUpdate.h"
#include <QDir>
#include <QFile>

using namespace tarn;

namespace {

const QString Sha = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

class Update : public test::ShellTest {
protected:
    void SetUp() override
    {
        test::ShellTest::SetUp();
        if (IsSkipped())
            return;
        dm->AttachConnection(db->connect());
        // A receiver program in the program folder.
        QFile receiver(QDir(ProgramDir()).filePath(QStringLiteral("quellan")));
        ASSERT_TRUE(receiver.open(QIODevice::WriteOnly));
        receiver.write("#!/bin/sh\n");
        receiver.setPermissions(receiver.permissions() | QFile::ExeOwner);
        // Records the program and its arguments as one line and reports a successful start,
        // without launching anything.
        env.startProgram = [this](const QString& program, const QStringList& args) {
            started << program + u' ' + args.join(u' ');
            return true;
        };
        // Both ends are the loopback address, which is why the expected command line and server
        // call name 127.0.0.1.
        env.endpoints = [](QHostAddress& local, QHostAddress& server) {
            local = QHostAddress(QStringLiteral("127.0.0.1"));
            server = QHostAddress(QStringLiteral("127.0.0.1"));
            return true;
        };
        // Reads answer at the time of the call, so a test can change it between two checks. A
        // number is the server's reply, and nullopt means that the call itself failed.
        env.downLoadFile = [this](const QString& ip, int port, const QString& file) -> std::optional<int> {
            asked << QStringLiteral("%1 %2 %3").arg(ip).arg(port).arg(file);
            return answer;
        };
    }
    // Only updates the row, so it has no effect once a test has deleted id 9901.
    void Publish(const QString& version, const QString& sha)
    {
        conn->exec(QStringLiteral("UPDATE Tarnsys_state SET strInfo = ?, COMMENT = ? WHERE id = 9901"), {version, sha});
    }
    bool Check()
    {
        TClientUpdate update(*dm, *ini, env);
        return update.CheckClientUpdate(QString::fromLatin1(ClientVersion));
    }
    // Opens the INI file anew, so the value comes from the file and not from what the ini member
    // holds.
    QString Version() { return TClientIni(IniPath()).ReadString(QStringLiteral("CLIENT"), QStringLiteral("VERSION")); }

    TClientUpdate::Env env;
    QStringList started, asked;
    std::optional<int> answer = 0;
};

TEST_F(Update, SameVersionOrNonePublishedChangesNothing)
{
    TARN_REQUIRE_DB();
    // This client's own version, a blank one and a null string must all lead to no update.
    for (const QString& version : {QString::fromLatin1(ClientVersion), QStringLiteral("  "), QString()}) {
        Publish(version, Sha);
        EXPECT_FALSE(Check());
    }
    // The last case has no row at all, rather than a row without a version.
    conn->exec(QStringLiteral("DELETE FROM Tarnsys_state WHERE id = 9901"));
    EXPECT_FALSE(Check());
    // Neither list is cleared along the way, so these two lines cover all four checks above.
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(op.texts().isEmpty());
    // The receiver's port is written when the INI file has none.
    EXPECT_EQ(QStringLiteral("61618"), TClientIni(IniPath()).ReadString(QStringLiteral("CLIENT"), QStringLiteral("IpPortREV")));
}

TEST_F(Update, AnotherVersionIsPushedToTheReceiverOfThisServer)
{
    TARN_REQUIRE_DB();
    // Published with blanks around the version and an upper-case hash. The expectations below want
    // the lower-case hash on the command line and a bare 9.9.9 in the INI file, so the check has
    // to normalise both.
    Publish(QStringLiteral(" 9.9.9 "), Sha.toUpper());
    // A port already in the INI file wins over the default: 7001 must reach both the receiver's
    // command line and the server call.
    ini->WriteString(QStringLiteral("CLIENT"), QStringLiteral("IpPortREV"), QStringLiteral("7001"));
    EXPECT_TRUE(Check());
    const QString receiver = QDir(ProgramDir()).filePath(QStringLiteral("quellan"));
    EXPECT_EQ(QStringList{receiver + QStringLiteral(" 7001 --server 127.0.0.1 --sha256 ") + Sha + QStringLiteral(" --dir ")
                          + ProgramDir() + QStringLiteral(" --timeout 120")},
              started);
    EXPECT_EQ(QStringList{QStringLiteral("127.0.0.1 7001 Brisken.rar")}, asked);
    EXPECT_EQ(QStringLiteral("9.9.9"), Version());
    // Stops the test here if the count is wrong, because the next line reads the first element.
    ASSERT_EQ(1, int(op.texts().size()));
    EXPECT_TRUE(op.texts()[0].startsWith(QStringLiteral("客户端需要更新才能使用")));
}

TEST_F(Update, WithoutThePackageOrItsHashTheOldClientGoesOn)
{
    TARN_REQUIRE_DB();
    const QString notUpdated = QStringLiteral("客户端没有更新，TarnERP的应用服务器处于打开状态才能更新客户端！");
    Publish(QStringLiteral("9.9.9"), Sha);
    answer = -1;
    EXPECT_FALSE(Check());
    EXPECT_EQ(notUpdated, op.lastText());
    answer = std::nullopt; // the call failed
    EXPECT_FALSE(Check());
    EXPECT_EQ(notUpdated, op.lastText());
    // A failed update must not record the new version, or the INI file would claim a version that
    // was never installed.
    EXPECT_EQ(QString(), Version());

    // A version published without its package's SHA-256 starts no receiver.
    started.clear();
    Publish(QStringLiteral("9.9.9"), QString());
    EXPECT_FALSE(Check());
    // The empty list is the point of this case, since the message is the same one that the failed
    // answers give.
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(notUpdated, op.lastText());
}

} // namespace
