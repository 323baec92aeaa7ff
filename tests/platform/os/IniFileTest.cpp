/*
 * Runs IniFile against real files in a temporary folder, from untidy hand-edited text to edits,
 * saves and failures. A typical test puts raw bytes on disk, makes an IniFile on that path, and
 * checks the values it returns or the bytes left after save(). Values can be read without calling
 * load(), so the bytes must be on disk before the object is made. Where a test needs proof that an
 * edit was stored, it opens a second IniFile on the same path.
 */
#include "platform/os/IniFile.h"
#include "platform/os/TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tarn::os::IniFile;

namespace {

// GoogleTest builds a new fixture for each TEST_F, so every test starts with an empty folder of
// its own and no test.ini.
class IniFileTest : public ::testing::Test {
protected:
    // Only joins the name to the folder and creates nothing, which lets tests ask for files and
    // subfolders that do not exist.
    QString path(const QString& name = QStringLiteral("test.ini")) const
    {
        return dir_.filePath(name);
    }
    // Replaces the whole file. Without QIODevice::Text the line ends stay exactly as given, and
    // the file is closed on return, so an IniFile made next sees all the bytes. ASSERT_TRUE
    // requires the void return type.
    void writeBytes(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened gives an empty array, so a save that wrote nothing shows up as
    // a mismatch.
    QByteArray readBytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

// A file as older installations and people with a text editor leave them.
const QByteArray Untidy = "\xEF\xBB\xBF; settings of the client\r\n"
                          "\r\n"
                          "[Database]\r\n"
                          "  Server = db01  \r\n"
                          "; the next key has '=' in its value\r\n"
                          "Options=a=1;b=2\r\n"
                          "Empty=\r\n"
                          "\r\n"
                          "[ Login ]\r\n"
                          "UserName=admin\r\n"
                          "Port = 5432\r\n";

TEST_F(IniFileTest, ReadsUntidyFilesRegardlessOfCase)
{
    writeBytes(Untidy);
    IniFile ini(path());
    struct Case { const char* section; const char* key; const char* expected; };
    // The key ends at the first '=', so "Options=a=1;b=2" gives "a=1;b=2" and the ';' inside it
    // starts no comment. The last case is what a comment line would yield as a key if it were
    // split the same way.
    const Case cases[] = {
        {"Database", "Server", "db01"},
        {"DATABASE", "server", "db01"},
        {"database", "OPTIONS", "a=1;b=2"},
        {"Database", "Empty", ""},
        {"login", "username", "admin"},
        {"Login", "Port", "5432"},
        {"Database", "Missing", "<def>"},
        {"Nowhere", "Server", "<def>"},
        {"Database", "; the next key has '", "<def>"}, // comments are not keys
    };
    // The default "<def>" differs from every stored value, which tells the empty value of Empty
    // apart from a missing key.
    for (const Case& c : cases)
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                 QStringLiteral("<def>")),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    // Lists keep the file's order and spelling, with the spaces inside "[ Login ]" trimmed.
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("Database"), QStringLiteral("Login")}));
    EXPECT_EQ(ini.keys(QStringLiteral("database")),
              (QStringList{QStringLiteral("Server"), QStringLiteral("Options"), QStringLiteral("Empty")}));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("DataBase"), QStringLiteral("empty")));
}

TEST_F(IniFileTest, NumbersAndFlagsFallBackToDefault)
{
    // Each default differs from the stored value, so a fallback cannot pass for a read. "21a" is
    // refused whole, giving 5 and not 21, and "maybe" keeps the default true.
    writeBytes("[S]\nn1=21\nn2=21a\nn3=-7\nn4=\nb1=Yes\nb2=FALSE\nb3=0\nb4=maybe\n");
    IniFile ini(path());
    const QString s = QStringLiteral("S");
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("n1"), 5), 21);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("n2"), 5), 5);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("n3"), 5), -7);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("n4"), 5), 5);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("none"), 5), 5);
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("b1"), false));
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("b2"), true));
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("b3"), true));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("b4"), true));
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("none"), false));
}

TEST_F(IniFileTest, ReadsGbkFileFromOlderInstallation)
{
    // These GBK bytes are not valid UTF-8, which is what makes the reader fall back to GBK.
    writeBytes(tarn::os::toGbk(QStringLiteral("[系统参数]\r\n公司名称=天津机械厂\r\n语言=GB2312\r\n")));
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("系统参数"), QStringLiteral("公司名称")),
              QStringLiteral("天津机械厂"));
    EXPECT_EQ(ini.readString(QStringLiteral("系统参数"), QStringLiteral("语言")), QStringLiteral("GB2312"));

    // Saving converts it to UTF-8.
    ASSERT_TRUE(ini.save());
    EXPECT_TRUE(readBytes().contains(QStringLiteral("天津机械厂").toUtf8()));
}

TEST_F(IniFileTest, SavesUtf8AndReadsItBack)
{
    IniFile ini(path());
    ini.writeString(QStringLiteral("用户"), QStringLiteral("姓名"), QStringLiteral("张三"));
    ini.writeInteger(QStringLiteral("用户"), QStringLiteral("Level"), 3);
    ini.writeBool(QStringLiteral("Options"), QStringLiteral("AutoLogin"), true);
    ASSERT_TRUE(ini.save());
    // Fixes the exact layout: no byte order mark, LF line ends, one blank line between sections,
    // and true stored as 1.
    EXPECT_EQ(readBytes(), QStringLiteral("[用户]\n姓名=张三\nLevel=3\n\n[Options]\nAutoLogin=1\n").toUtf8());

    IniFile again(path());
    EXPECT_EQ(again.readString(QStringLiteral("用户"), QStringLiteral("姓名")), QStringLiteral("张三"));
    EXPECT_EQ(again.readInteger(QStringLiteral("用户"), QStringLiteral("level"), 0), 3);
    EXPECT_TRUE(again.readBool(QStringLiteral("options"), QStringLiteral("autologin"), false));
}

TEST_F(IniFileTest, WritingExistingKeyKeepsItsSpellingAndTheComments)
{
    writeBytes("; kept\n[Database]\nServerName=old\n; about the server\n\n[Login]\nUser=a\n");
    IniFile ini(path());
    // Matching ignores case, so this changes ServerName in place and adds no second key.
    ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("servername"), QStringLiteral("new"));
    ini.writeString(QStringLiteral("database"), QStringLiteral("Port"), QStringLiteral("5432"));
    EXPECT_EQ(ini.keys(QStringLiteral("Database")),
              (QStringList{QStringLiteral("ServerName"), QStringLiteral("Port")}));
    ASSERT_TRUE(ini.save());
    // Port lands after the last key but before the section's trailing comment, and a blank line
    // now separates "; kept" from the first section.
    EXPECT_EQ(readBytes(), QByteArray("; kept\n\n[Database]\nServerName=new\nPort=5432\n"
                                      "; about the server\n\n[Login]\nUser=a\n"));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    writeBytes("[A]\nx=1\ny=2\n[B]\nz=3\n");
    IniFile ini(path());
    ini.deleteKey(QStringLiteral("a"), QStringLiteral("X"));
    ini.eraseSection(QStringLiteral("b"));
    ini.deleteKey(QStringLiteral("Nowhere"), QStringLiteral("x")); // no effect, no harm
    ASSERT_TRUE(ini.save());

    IniFile again(path());
    EXPECT_FALSE(again.valueExists(QStringLiteral("A"), QStringLiteral("x")));
    EXPECT_EQ(again.readString(QStringLiteral("A"), QStringLiteral("y")), QStringLiteral("2"));
    EXPECT_FALSE(again.sectionExists(QStringLiteral("B")));
    EXPECT_EQ(again.sections(), QStringList{QStringLiteral("A")});
}

TEST_F(IniFileTest, MissingFileAndUnwritableFolder)
{
    IniFile ini(path(QStringLiteral("absent.ini")));
    EXPECT_FALSE(ini.load());
    EXPECT_TRUE(ini.sections().isEmpty());

    // Writing succeeds in memory; only save() fails, and it must not create the missing parent
    // folders.
    IniFile nowhere(path(QStringLiteral("no/such/folder/x.ini")));
    nowhere.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_FALSE(nowhere.save());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("no"))));

    // Reloading a file that has gone clears what was read before.
    writeBytes("[A]\nx=1\n");
    // Proves there is something to clear; otherwise the final check would pass on an object that
    // never read the file.
    IniFile gone(path());
    ASSERT_TRUE(gone.sectionExists(QStringLiteral("A")));
    QFile::remove(path());
    EXPECT_FALSE(gone.load());
    EXPECT_FALSE(gone.sectionExists(QStringLiteral("A")));
}

} // namespace
