// Message lookup, the language handler and the message files shipped with the program.
#include "platform/os/IniFile.h"
#include "platform/os/TextCodec.h"
#include "shared/TLanguageFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace tarn;

namespace {

// Each test gets a fresh fixture and with it a new temporary folder, so files and time stamps of
// one test cannot reach another. Tests put a file there with Write, then hand its full path to
// ReadMessage or to a TLanguageFile.
class MessageFileTest : public ::testing::Test {
protected:
    // The bytes go to disk as given, so the caller decides the encoding. Truncate drops an earlier
    // file of the same name, which lets a test replace a message file by calling this twice.
    // Leaving the method destroys the QFile, which flushes and closes it, so the text is on disk
    // before the next lookup.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // Moves the modification time away from the last read, as a later edit would.
    static void Touch(const QString& path, int secondsAhead)
    {
        QFile file(path);
        // Opened without Truncate so the content survives; setFileTime needs an open file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(secondsAhead),
                                     QFileDevice::FileModificationTime));
    }
    QTemporaryDir dir;
};

// Returns an empty string when the variable is not set, and LoadShipped reports that as a failure.
// Without the check QDir would take the empty root as the current folder and the result would
// depend on where the test was started.
QString SourceFile(const QString& relative)
{
    const QString root = qEnvironmentVariable("TARN_SOURCE_DIR");
    return root.isEmpty() ? QString() : QDir(root).filePath(relative);
}

// Uses EXPECT because ASSERT cannot leave a function that returns a value. After a failure the
// caller still gets an IniFile and goes on with its own checks.
os::IniFile LoadShipped(const QString& relative)
{
    const QString path = SourceFile(relative);
    EXPECT_FALSE(path.isEmpty()) << "TARN_SOURCE_DIR is not set";
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    return os::IniFile(path);
}

TEST_F(MessageFileTest, LookupIgnoresCaseOfSectionAndKey)
{
    const QString path = Write("sys_Message.ini", "[frmLogin]\nerr21=密码错误\n[dmUpdata]\nMSG01=a\nMSG001=b\n");
    // The empty braces give a null QString, which compares equal to an empty one, so the last two
    // cases accept either.
    const struct { const char* section; const char* key; QString expected; } cases[] = {
        {"frmLogin", "err21", QStringLiteral("密码错误")},
        {"FRMLOGIN", "err21", QStringLiteral("密码错误")},
        {"frmlogin", "ERR21", QStringLiteral("密码错误")},
        {"dmupdata", "msg01", QStringLiteral("a")},
        {"dmUpdata", "MSG001", QStringLiteral("b")}, // MSG01 and MSG001 are different keys
        {"frmLogin", "err22", {}},                   // key missing
        {"frmMain", "err21", {}},                    // section missing
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadMessage(path, QLatin1String(c.section), QLatin1String(c.key)), c.expected)
            << c.section << "/" << c.key;
}

// An empty path, a missing file and a folder are all answered with empty text, not with an
// exception, which would fail the test.
TEST_F(MessageFileTest, NoFileGivesEmptyText)
{
    EXPECT_TRUE(ReadMessage({}, "frmLogin", "err21").isEmpty());
    EXPECT_TRUE(ReadMessage(dir.filePath("missing.ini"), "frmLogin", "err21").isEmpty());
    EXPECT_TRUE(ReadMessage(dir.path(), "frmLogin", "err21").isEmpty()); // a folder
}

TEST_F(MessageFileTest, GbkFileFromOlderInstallationIsRead)
{
    const QString text = QStringLiteral("用户名或密码错误，请重新输入");
    // The whole file is encoded, not just the value, and its lines end in CRLF. The comparison is
    // exact, so a carriage return left on the value would fail it.
    const QString path = Write("gbk.ini", os::toGbk(QStringLiteral("[frmLogin]\r\nerr21=") + text + "\r\n"));
    EXPECT_EQ(ReadMessage(path, "frmLogin", "err21"), text);
}

TEST_F(MessageFileTest, ChangedFileIsReadAnewWithoutRestart)
{
    const QString path = Write("sys_Message.ini", "[frmLogin]\nerr21=old\n");
    // This first lookup matters: it gives the reader a text to remember, so the later steps can
    // show that a remembered text is dropped.
    EXPECT_EQ(ReadMessage(path, "frmLogin", "err21"), "old");

    // Same size, only the content and the time stamp differ.
    Write("sys_Message.ini", "[frmLogin]\nerr21=new\n");
    // "old" and "new" have the same length, so the size cannot reveal the change. Both writes may
    // also fall into one tick of the file clock; moving the stamp 5 seconds ahead makes the time
    // differ for certain.
    Touch(path, 5);
    EXPECT_EQ(ReadMessage(path, "frmLogin", "err21"), "new");

    // Different size, written at once without waiting for the clock.
    Write("sys_Message.ini", "[frmLogin]\nerr21=newer text\n");
    // The value grows from 3 to 10 characters, so the size tells the versions apart whatever the
    // time stamps say.
    EXPECT_EQ(ReadMessage(path, "frmLogin", "err21"), "newer text");

    // Removed, then put back.
    ASSERT_TRUE(QFile::remove(path));
    // A deleted file must give empty text, not the last text read from it.
    EXPECT_TRUE(ReadMessage(path, "frmLogin", "err21").isEmpty());
    Write("sys_Message.ini", "[frmLogin]\nerr21=back\n");
    EXPECT_EQ(ReadMessage(path, "frmLogin", "err21"), "back");
}

// The server's connection threads look messages up while the file may be replaced.
TEST_F(MessageFileTest, ConcurrentLookupsSeeOneWholeVersion)
{
    const QString path = Write("sys_Message.ini", "[s]\nk=first\n");
    // Counted by the reader threads and judged once on the main thread after the joins, hence
    // atomic.
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    // Four threads make 300 lookups each, 1200 in all, while the main thread replaces the file 20
    // times. The lambda holds path and wrong by reference, so both must outlive the threads.
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                const QString v = ReadMessage(path, "s", "k");
                // Empty text is accepted here; what counts as wrong is a mixed or cut text, such
                // as "second" without "version".
                if (v != "first" && v != "second version" && !v.isEmpty())
                    ++wrong;
            }
        });
    for (int i = 0; i < 20; ++i) {
        // Replaced whole, as an installer or an editor saving safely does.
        QSaveFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Even rounds write the second version and odd rounds the first. The file starts with
        // "first", so round 0 already changes it and each later commit changes it again.
        file.write(i % 2 ? "[s]\nk=first\n" : "[s]\nk=second version\n");
        EXPECT_TRUE(file.commit());
    }
    // A std::thread destroyed while still joinable ends the program, so the loop above reports
    // errors with EXPECT, which does not return early past these joins.
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(wrong, 0);
}

// SetMessageFile takes over a path only if a file exists there. A missing file, an empty path or a
// folder leaves the earlier choice in place, so a failed switch of language does not lose the
// messages.
TEST_F(MessageFileTest, HandlerKeepsTheLastExistingMessageFile)
{
    const QString first = Write("one.ini", "[a]\nb=1\n");
    const QString second = Write("two.ini", "[a]\nb=2\n");
    TLanguageFile lang;
    EXPECT_TRUE(lang.MessageFile().isEmpty());
    EXPECT_TRUE(ReadMessage(lang.MessageFile(), "a", "b").isEmpty());

    lang.SetMessageFile(first);
    EXPECT_EQ(lang.MessageFile(), first);
    lang.SetMessageFile(dir.filePath("missing.ini"));
    EXPECT_EQ(lang.MessageFile(), first);
    lang.SetMessageFile({});
    EXPECT_EQ(lang.MessageFile(), first);
    lang.SetMessageFile(dir.path()); // a folder is no message file
    EXPECT_EQ(lang.MessageFile(), first);
    lang.SetMessageFile(first);
    EXPECT_EQ(lang.MessageFile(), first);
    lang.SetMessageFile(second);
    EXPECT_EQ(lang.MessageFile(), second);
    EXPECT_EQ(ReadMessage(lang.MessageFile(), "A", "B"), "2");
}

TEST_F(MessageFileTest, InterfaceLanguageFileIsNeverUsed)
{
    // The file exists and holds the key N1, so the empty results below cannot come from a missing
    // file or entry.
    const QString interfaceFile = Write("sys_Languge.ini", "[1_MENU]\nN1=文件\n");
    TLanguageFile lang;
    lang.SetLanguageFile(interfaceFile);
    EXPECT_TRUE(lang.InterfaceFile().isEmpty());
    EXPECT_TRUE(lang.ReadText("1_MENU", "N1").isEmpty());

    // Held by a unique_ptr so that the form can be destroyed in the middle of the test while the
    // handler still remembers it.
    auto form = std::make_unique<QObject>();
    lang.ApplyToForm(form.get());
    EXPECT_EQ(lang.LastForm(), form.get());
    form.reset();
    EXPECT_EQ(lang.LastForm(), nullptr); // a closed form is not left dangling
}

TEST(LanguageTable, FoldersAndFilesByComboIndex)
{
    const struct { int index; const char* folder; } cases[] = {
        {0, "GB2312"}, {1, "BIG5"}, {2, "ENGLISH"}, {3, "Local"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageFolderName(c.index), QLatin1String(c.folder));
        EXPECT_EQ(MessageFileRelativePath(c.index),
                  QStringLiteral("Multi_lang/%1/sys_Message.ini").arg(QLatin1String(c.folder)));
        // The spelling sys_Languge.ini is part of the expected path; changing it on one side alone
        // fails this test.
        EXPECT_EQ(LanguageFileRelativePath(c.index),
                  QStringLiteral("Multi_lang/%1/sys_Languge.ini").arg(QLatin1String(c.folder)));
    }
    // The nearest values on either side of the valid range 0 to 3 give an empty path.
    for (int index : {-1, 4})
        EXPECT_TRUE(MessageFileRelativePath(index).isEmpty()) << index;
}

TEST(ShippedMessages, EveryChineseKeyHasAnEnglishText)
{
    const os::IniFile chinese = LoadShipped("resources/" + MessageFileRelativePath(0));
    const os::IniFile english = LoadShipped("resources/" + MessageFileRelativePath(2));
    // With no sections the loops below would run zero times and the test would pass without having
    // compared anything.
    ASSERT_FALSE(chinese.sections().isEmpty());
    // The comparison runs from Chinese to English, so a key that exists in English alone goes
    // unnoticed.
    for (const QString& section : chinese.sections())
        for (const QString& key : chinese.keys(section)) {
            EXPECT_FALSE(chinese.readString(section, key).isEmpty()) << section.toStdString() << "/" << key.toStdString();
            EXPECT_FALSE(english.readString(section, key).isEmpty()) << section.toStdString() << "/" << key.toStdString();
        }
}

TEST(ShippedMessages, OtherLanguageFoldersHoldTheSameKeys)
{
    const os::IniFile chinese = LoadShipped("resources/" + MessageFileRelativePath(0));
    for (int index : {1, 3}) {
        const os::IniFile other = LoadShipped("resources/" + MessageFileRelativePath(index));
        // Only the presence of the key is asked for; an empty or untranslated text in BIG5 or
        // Local passes.
        for (const QString& section : chinese.sections())
            for (const QString& key : chinese.keys(section))
                EXPECT_TRUE(other.valueExists(section, key))
                    << LanguageFolderName(index).toStdString() << ": " << section.toStdString() << "/" << key.toStdString();
    }
}

TEST(ShippedMessages, FilesAreUtf8)
{
    const QString files[] = {"resources/" + MessageFileRelativePath(0),
                             "resources/" + MessageFileRelativePath(2),
                             QStringLiteral("resources/Report/sys_Message.ini")};
    for (const QString& relative : files) {
        // Reads the raw bytes instead of going through ReadMessage, which accepts GBK as well and
        // would hide a file saved in the wrong encoding.
        QFile file(SourceFile(relative));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
        QStringDecoder utf8(QStringDecoder::Utf8);
        // decode returns a lazy object, and the conversion to QString does the decoding. Storing
        // it with auto would let hasError be asked before a single byte was looked at.
        const QString text = utf8.decode(file.readAll());
        EXPECT_FALSE(utf8.hasError()) << relative.toStdString();
    }
}

TEST(ShippedMessages, SharedModuleMessagesUsedByTheShell)
{
    const QString path = SourceFile("resources/" + MessageFileRelativePath(0));
    for (const char* key : {"err023", "err024", "MSG014"})
        EXPECT_FALSE(ReadMessage(path, "dmupdata", QLatin1String(key)).isEmpty()) << key;
    // This text must keep its single quote; an edit of the file that drops it fails here.
    EXPECT_TRUE(ReadMessage(path, "dmUpdata", "err024").contains(u'\''));
    // Source types of order-plan lines are stored values and match what the planning writes.
    EXPECT_EQ(ReadMessage(path, "dmUpdata", "MSG043"), "1");
    EXPECT_EQ(ReadMessage(path, "dmUpdata", "MSG044"), "10");
    EXPECT_EQ(ReadMessage(path, "dmUpdata", "MSG045"), "2");
}

TEST(ShippedMessages, EveryOperationCodeHasAText)
{
    const os::IniFile report = LoadShipped("resources/Report/sys_Message.ini");
    // A code added here needs an entry under OLD_INFO in the report folder's file, with the plain
    // decimal number as its key, for example "31" without leading zeros.
    const int codes[] = {1,     31,    10002, 10003, 10004, 10005, 10006, 10008, 10009, 10013,
                         10015, 10016, 10017, 10018, 10051, 10053, 10101, 10102, 10103, 10104,
                         10105, 10106, 10107, 10112, 10115, 10116, 10501, 10502, 10505, 19999,
                         20010, 20020, 20040, 20060, 20100, 20117, 21001};
    for (int code : codes)
        EXPECT_FALSE(report.readString("OLD_INFO", QString::number(code)).isEmpty()) << code;
}

} // namespace
