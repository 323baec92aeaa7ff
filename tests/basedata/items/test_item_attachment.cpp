// The attachment of an item through the file-server client, on both databases: served from a
// "file:" folder (the same curl path as FTP), a second upload replaces the file and the item
// keeps code + ".rar", a fetched file replaces the local copy only when complete and is
// handed to the desktop, and the refusals without a server, without a file and for a code
// that is no plain file name.
#include "ItemSideFixture.h"
#include "basedata/items/TItemAttachment.h"
#include "platform/os/FtpClient.h"
#include "shared/TdmUpdataMedia.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tarn;
using basedata::TItemAttachment;

namespace {

// Gives empty bytes for a file that cannot be opened as well as for an empty one, so the tests
// compare against text that is not empty.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly cuts an existing file down to nothing first, but creates no folders, so the folder has
// to be there. The file is closed on return, and the caller can count on its bytes being there.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ItemAttachment : public test::ItemSideTest {
protected:
    void SetUp() override
    {
        ItemSideTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(QDir().mkpath(serverDir()));
        dm->GlobalParams().SetTempDir(dirs.filePath(QStringLiteral("Mi_temp")));
        // Replaces the hand-over to the desktop, so no program starts and the tests can see which
        // paths would have been opened.
        dm->Media().openFile = [this](const QString& path) { opened << path; };
        attachment = std::make_unique<TItemAttachment>(*dm);
        // The slash at the end marks the URL as a folder that file names are put under.
        attachment->UseServer(QUrl::fromLocalFile(serverDir() + QLatin1Char('/')));
    }
    QString serverDir() const { return dirs.filePath(QStringLiteral("server")); }
    QString local(const char* name) const { return dirs.filePath(QLatin1String(name)); }
    QString docInfo(qint64 item)
    {
        return c().scalar(QStringLiteral("SELECT ItemDocInfo FROM inv_items WHERE ID = ?"), {item}).toString();
    }

    // Declared before the attachment, so it is destroyed after it; the folders are still there
    // while the attachment goes away.
    QTemporaryDir dirs;
    QStringList opened;
    std::unique_ptr<TItemAttachment> attachment;
};

TEST_F(ItemAttachment, ASecondUploadReplacesTheFileAndTheItemKeepsItsName)
{
    TARN_REQUIRE_DB();
    // The first file is longer on purpose: an upload that wrote over it without shortening it
    // would leave its tail behind "second".
    Write(local("v1.rar"), QByteArray("first version, rather longer than the second"));
    Write(local("v2.rar"), QByteArray("second"));
    // An empty answer stands for a file dialog closed without a choice. Nothing is sent and the
    // item's document field stays empty.
    op.answerText(std::nullopt);
    EXPECT_FALSE(attachment->Upload(Bolt)) << "no file chosen";
    EXPECT_TRUE(docInfo(Bolt).isEmpty());

    op.answerText(local("v1.rar"));
    ASSERT_TRUE(attachment->Upload(Bolt));
    op.answerText(local("v2.rar"));
    ASSERT_TRUE(attachment->Upload(Bolt));
    // The name on the server comes from the item's code, B-01, not from the chosen files v1.rar
    // and v2.rar.
    EXPECT_EQ(Read(serverDir() + QStringLiteral("/B-01.rar")), QByteArray("second"));
    EXPECT_EQ(docInfo(Bolt), QStringLiteral("B-01.rar"));
    // One message for each of the two uploads, and none for the cancelled one.
    EXPECT_EQ(op.texts().filter(msg("frm_ItemNewCreate", "MSG28")).size(), 2);
}

TEST_F(ItemAttachment, AFetchedFileReplacesTheLocalCopyAndIsOpened)
{
    TARN_REQUIRE_DB();
    Write(serverDir() + QStringLiteral("/B-01.rar"), QByteArray("drawing B-01"));
    ASSERT_TRUE(QDir().mkpath(dirs.filePath(QStringLiteral("Mi_temp"))));
    const QString copy = dirs.filePath(QStringLiteral("Mi_temp/B-01.rar"));
    Write(copy, QByteArray("an older and longer local copy of the drawing"));

    EXPECT_EQ(attachment->Download(Bolt), copy);
    EXPECT_EQ(Read(copy), QByteArray("drawing B-01")) << "replaced, not continued";
    EXPECT_EQ(opened, QStringList({copy}));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(QDir(dirs.filePath(QStringLiteral("Mi_temp"))).entryList(QDir::Files), QStringList({QStringLiteral("B-01.rar")}))
        << "no temporary file left behind";
}

TEST_F(ItemAttachment, NothingThereOrEmptyIsToldAndNothingOpened)
{
    TARN_REQUIRE_DB();
    EXPECT_TRUE(attachment->Download(Nut).isEmpty());
    // An empty file on the server counts as no file: Washer gets the same message as Nut, for
    // which there is nothing at all.
    Write(serverDir() + QStringLiteral("/W-01.rar"), QByteArray());
    EXPECT_TRUE(attachment->Download(Washer).isEmpty());
    EXPECT_EQ(shown(), QStringList({msg("frm_ItemNewCreate", "MSG29"), msg("frm_ItemNewCreate", "MSG29")}));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ItemAttachment, ATransferThatEndsShortLeavesTheLocalCopy)
{
    TARN_REQUIRE_DB();
    Write(serverDir() + QStringLiteral("/B-01.rar"), QByteArray("twelve bytes"));
    const QString copy = local("kept.rar");
    Write(copy, QByteArray("local copy"));
    os::FtpClient ftp(QUrl::fromLocalFile(serverDir() + QLatin1Char('/')), {}, {});
    // The last argument is the size expected. The file holds 12 bytes against 4096, so the
    // transfer counts as incomplete and the local copy is not touched.
    EXPECT_FALSE(ftp.download(QStringLiteral("B-01.rar"), copy, 4096));
    EXPECT_EQ(Read(copy), QByteArray("local copy"));
    EXPECT_FALSE(ftp.download(QStringLiteral("none.rar"), copy));
    EXPECT_EQ(Read(copy), QByteArray("local copy"));
    // Lists only files directly in the folder, so the server's subfolder does not appear; a
    // leftover partial download would.
    EXPECT_EQ(QDir(dirs.path()).entryList(QDir::Files), QStringList({QStringLiteral("kept.rar")}));
}

TEST_F(ItemAttachment, WithoutAServerOrWithACodeThatIsNoFileNameNothingMoves)
{
    TARN_REQUIRE_DB();
    // A code with a folder part would store the file outside the server's folder.
    c().exec(QStringLiteral("UPDATE inv_items SET CODE = ? WHERE ID = ?"), {QStringLiteral("../B-01"), Bolt});
    Write(local("v1.rar"), QByteArray("v1"));
    op.answerText(local("v1.rar"));
    EXPECT_FALSE(attachment->Upload(Bolt));
    EXPECT_TRUE(QDir(serverDir()).entryList(QDir::Files).isEmpty());
    // This is where "../B-01" plus ".rar" would have landed, one level above the server's folder.
    EXPECT_FALSE(QFile::exists(dirs.filePath(QStringLiteral("B-01.rar"))));
    EXPECT_TRUE(docInfo(Bolt).isEmpty());
    // Takes away the messages of the refused upload, so the check further down sees only the one
    // about the missing server.
    shown();

    // Row 990020 off, or on without a host.
    attachment->UseServer({});
    EXPECT_FALSE(attachment->ServerSet());
    // The row may already be there, and a second one with the same id could clash with it.
    c().exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 990020"));
    // The host is two blanks, which counts as no host even with the switch on.
    c().exec(QStringLiteral("INSERT INTO syscode_publish (id, char_Value, charField1) VALUES (990020, 'Y', '  ')"));
    dm->GlobalParams().SetSys990020(true);
    EXPECT_FALSE(attachment->ServerSet());
    EXPECT_TRUE(attachment->Download(Nut).isEmpty());
    EXPECT_EQ(shown(), QStringList({QStringLiteral("没有设置FTP服务器信息！")}));
    c().exec(QStringLiteral("UPDATE syscode_publish SET charField1 = 'files.example.com' WHERE id = 990020"));
    // True right after the update with no reload in between, so the setting is read afresh when
    // asked. The switch and a host are both needed: turning the switch off below is enough to lose
    // the server.
    EXPECT_TRUE(attachment->ServerSet());
    dm->GlobalParams().SetSys990020(false);
    EXPECT_FALSE(attachment->ServerSet());
}

} // namespace
