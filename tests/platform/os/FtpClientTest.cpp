// The file-server client: the server folder built from the settings, the names it stores,
// what it refuses before connecting, and a server that cannot be reached (no credential in
// what it reports). Transfers themselves are tested through a "file:" folder with the item
// attachments (tests/basedata/items/test_item_attachment.cpp).
#include "platform/os/FtpClient.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tarn::os::FtpClient;

TEST(FtpClient, ServerUrlTakesAHostAndAFolder)
{
    struct Case {
        const char* host;
        const char* folder;
        const char* url; // empty: refused
    };
    const Case cases[] = {
        {"files.example.com", "", "ftp://files.example.com/"},
        {" 192.168.1.20:2121 ", "\\docs\\items\\", "ftp://192.168.1.20:2121/docs/items/"},
        {"files", "/drawings/", "ftp://files/drawings/"},
        {"", "docs", ""},
        {"user:pw@files", "", ""},
        {"files/other", "", ""},
        {"ftp://files", "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.host);
        const QUrl url = FtpClient::ServerUrl(QString::fromLatin1(k.host), QString::fromLatin1(k.folder));
        EXPECT_EQ(url.toString(), QString::fromLatin1(k.url));
    }
}

TEST(FtpClient, OnlyPlainFileNamesAreStored)
{
    for (const char* name : {"B-01.rar", "螺栓 M8.rar", "a..b.rar"})
        EXPECT_TRUE(FtpClient::IsPlainFileName(QString::fromUtf8(name))) << name;
    for (const char* name : {"", ".", "..", "../x.rar", "a/b.rar", "a\\b.rar", "x\n.rar"})
        EXPECT_FALSE(FtpClient::IsPlainFileName(QString::fromUtf8(name))) << name;
}

TEST(FtpClient, RequestsOutsideTheServerFolderAreRefusedBeforeConnecting)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.rar"));
    FtpClient noServer(QUrl(), QStringLiteral("u"), QStringLiteral("p"));
    EXPECT_FALSE(noServer.upload(file, QStringLiteral("a.rar")));
    EXPECT_TRUE(noServer.lastFailedToConnect());
    FtpClient web(QUrl(QStringLiteral("http://example.com/")), {}, {});
    EXPECT_EQ(web.remoteFile(QStringLiteral("a.rar")), FtpClient::Presence::Failed);
    FtpClient folder(QUrl::fromLocalFile(dir.path() + QLatin1Char('/')), {}, {});
    EXPECT_FALSE(folder.download(QStringLiteral("../a.rar"), file));
    EXPECT_FALSE(QFile::exists(file));
}

TEST(FtpClient, AServerThatCannotBeReachedIsToldWithoutTheLogin)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("up.rar"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // Nothing listens on port 1 of the loopback address: the connection is refused at once.
    FtpClient ftp(FtpClient::ServerUrl(QStringLiteral("127.0.0.1:1"), QStringLiteral("docs")), QStringLiteral("drawings"),
                  QStringLiteral("s3cret-pw"));
    EXPECT_FALSE(ftp.upload(file, QStringLiteral("up.rar")));
    EXPECT_TRUE(ftp.lastFailedToConnect());
    EXPECT_FALSE(ftp.lastError().isEmpty());
    EXPECT_FALSE(ftp.lastError().contains(QStringLiteral("s3cret-pw")));
    EXPECT_EQ(ftp.remoteFile(QStringLiteral("up.rar")), FtpClient::Presence::Failed);
    EXPECT_TRUE(ftp.lastFailedToConnect());
}
