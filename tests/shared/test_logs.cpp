// Session and operation logs in the database and the local log file.
#include "ScriptedOperator.h"
#include "DmTest.h"
#include "platform/db/DayNumber.h"
#include "platform/os/IniFile.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tarn;

namespace {

// The session time is set to this fixed value instead of the real clock, so the tests can compare
// stored times and section names exactly.
const QDateTime LoginTime(QDate(2024, 3, 5), QTime(9, 30, 15));

// Prepares a session of user 7 on PC-07, with a temporary folder as both the program folder and
// the parent of the report folder. Tests write through dm and read back through the connection c()
// or from the files on disk.
class Logs : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        // A skip in the base SetUp returns from that method alone, so this one has to stop by
        // itself before it uses dm.
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        test::SetSessionTime(*dm, LoginTime);
        dm->GlobalParams().SetComputerName(QStringLiteral("PC-07"));
        dm->GlobalParams().SetUserID(7);
        // The installation's operation texts, in the report folder.
        const QString reportDir = dir.filePath(QStringLiteral("Report"));
        QDir().mkpath(reportDir);
        QFile f(QDir(reportDir).filePath(QStringLiteral("sys_Message.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[OLD_INFO]\n1=操作\n10003=新增记录\n19999=退出系统\n");
        // Closing flushes the texts to disk before the report folder is announced to the session.
        f.close();
        // The report folder is passed with its trailing slash.
        dm->GlobalParams().SetReportDir(reportDir + QLatin1Char('/'));
    }
    // The local log test finds syslog.ini in this folder. The member dir is constructed before
    // SetUp runs, so the path exists by then.
    QString programDir() const override { return dir.path(); }
    QTemporaryDir dir;
};

TEST_F(Logs, SessionRowFromBeginToEnd)
{
    // The apostrophe and the Chinese character show that the name reaches the table unchanged.
    const int id = dm->BeginLoginLog(7, QStringLiteral("O'Brien 张"), 3);
    ASSERT_GT(id, 0);
    EXPECT_EQ(dm->BeginLoginLog(8, QStringLiteral("li"), 3), id + 1);
    // EndLoginLog takes no argument; the row it closes is found through this id. The second
    // session, id + 1, must therefore stay open.
    dm->GlobalParams().SetLoginLogID(id);

    // Both operators were active a minute ago: on line.
    c().exec(QStringLiteral("INSERT INTO Detail (ID, PARENT, NAME, CODE, LAST_UPDATE_DATE) VALUES (7, 3, 'o7', 'o7', ?), "
                            "(8, 3, 'li', 'li', ?)"),
             {LoginTime, LoginTime});
    // Five hours and seven seconds on, 14:30:22, so the end time cannot be mistaken for the start
    // time.
    const QDateTime later = LoginTime.addSecs(3600 * 5 + 7);
    test::SetSessionTime(*dm, later);
    dm->EndLoginLog();
    // The one logging off is no longer on line; the other stays.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT LAST_UPDATE_DATE FROM Detail WHERE ID = 7")).isNull());
    EXPECT_FALSE(c().scalar(QStringLiteral("SELECT LAST_UPDATE_DATE FROM Detail WHERE ID = 8")).isNull());

    db::Query q = c().query(QStringLiteral("SELECT USER_ID, USER_NAME, DEPT_ID, START_TIME, COMPUTER_NAME, END_TIME "
                                           "FROM LoginLog WHERE ID = ?"),
                            {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("USER_ID")), 7);
    EXPECT_EQ(q.text(QStringLiteral("USER_NAME")), QStringLiteral("O'Brien 张"));
    EXPECT_EQ(q.integer(QStringLiteral("DEPT_ID")), 3);
    EXPECT_EQ(q.dateTime(QStringLiteral("START_TIME")), LoginTime);
    EXPECT_EQ(q.text(QStringLiteral("COMPUTER_NAME")), QStringLiteral("PC-07"));
    EXPECT_EQ(q.dateTime(QStringLiteral("END_TIME")), later);
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT END_TIME FROM LoginLog WHERE ID = ?"), {id + 1}).isNull());
}

TEST_F(Logs, FailedKeyAllocationOpensNoSession)
{
    // No key is left (see the key allocation).
    c().exec(QStringLiteral("INSERT INTO LoginLog (ID) VALUES (2147483647)"));
    // The taken key is the largest 32-bit signed number, so no higher one can follow. The failure
    // is returned as 0, and the operator sees one message.
    EXPECT_EQ(dm->BeginLoginLog(7, QStringLiteral("x"), 1), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLog")).toInt(), 1);
    EXPECT_EQ(op.shown().size(), 1u);
}

TEST_F(Logs, OperationRowsCarryTheStandardTextAndTheDetailAsGiven)
{
    dm->GlobalParams().SetLoginLogID(55);
    struct Case { int code; QString detail; QString stored; };
    // The stored text is the standard text of the code, an underscore and the detail, so 10003
    // with "物料 A-1" gives "新增记录_物料 A-1". A code without a text still gets the underscore, as does
    // an empty detail. Quotes and SQL in the detail are stored as plain characters.
    const Case cases[] = {
        {10003, QStringLiteral("物料 A-1"), QStringLiteral("新增记录_物料 A-1")},
        {1, QStringLiteral("it's \"quoted\"'); DROP TABLE LoginLog; --"),
         QStringLiteral("操作_it's \"quoted\"'); DROP TABLE LoginLog; --")},
        {12345, QStringLiteral("no text for this code"), QStringLiteral("_no text for this code")},
        {10003, QString(), QStringLiteral("新增记录_")},
    };
    for (const Case& k : cases)
        EXPECT_EQ(dm->LogOperation(k.code, k.detail), 0);
    // Stored with the standard text of code 1, whereas LogOperationText below adds nothing to its
    // text.
    dm->LogOp1(QStringLiteral("free text"));
    dm->LogOperationText(QStringLiteral("complete 'text'"));

    QStringList expected;
    for (const Case& k : cases)
        expected << k.stored;
    expected << QStringLiteral("操作_free text") << QStringLiteral("complete 'text'");

    QStringList stored;
    db::Query q = c().query(QStringLiteral("SELECT USER_ID, LoginID, OP_TIME, COMMENT FROM LoginLogDetail"), {});
    while (q.next()) {
        stored << q.text(QStringLiteral("COMMENT"));
        EXPECT_EQ(q.integer(QStringLiteral("USER_ID")), 7);
        EXPECT_EQ(q.integer(QStringLiteral("LoginID")), 55);
        EXPECT_EQ(q.dateTime(QStringLiteral("OP_TIME")), LoginTime);
    }
    // The query has no ORDER BY, so the rows may come in any order; both lists are sorted before
    // they are compared.
    stored.sort();
    expected.sort();
    EXPECT_EQ(stored, expected);
}

TEST_F(Logs, WritesWithoutADatabaseRaiseExceptTheSessionEnd)
{
    // No connection is attached to this object. Ending the session must still pass quietly, while
    // the two log writes report the failure to their caller.
    TdmUpdata offline(op, dir.path());
    EXPECT_NO_THROW(offline.EndLoginLog());
    EXPECT_THROW(offline.LogOperation(1, QStringLiteral("x")), db::DbError);
    EXPECT_THROW(offline.LogOperationText(QStringLiteral("x")), db::DbError);
}

TEST_F(Logs, ReplaceQuotes)
{
    // Single and double quotes each become one ampersand, so the length stays the same: the two
    // quotes at the end give two ampersands.
    EXPECT_EQ(TdmUpdata::ReplaceQuotes(QStringLiteral("a'b\"c''")), QStringLiteral("a&b&c&&"));
    EXPECT_EQ(TdmUpdata::ReplaceQuotes(QStringLiteral("无引号")), QStringLiteral("无引号"));
}

TEST_F(Logs, LocalLogSectionsByTheSessionTime)
{
    dm->WriteLocalLog(QStringLiteral("TfrmMrp_Plan"), QStringLiteral("first"));
    // Same key within the same second, so this replaces "first" instead of adding a line.
    dm->WriteLocalLog(QStringLiteral("TfrmMrp_Plan"), QStringLiteral("second"));
    // An empty key and a key of blanks are both filed under 20100, so the next call overwrites
    // this text.
    dm->WriteLocalLog(QString(), QStringLiteral("no key"));
    dm->WriteLocalLog(QStringLiteral("  "), QStringLiteral("blank key"));
    // An ini value ends with its line, so the line break has to become a space.
    dm->WriteLocalLog(QStringLiteral("10101"), QStringLiteral("line one\nline two"));
    // The section name is the session time to the second, so one second more opens a new section.
    test::SetSessionTime(*dm, LoginTime.addSecs(1));
    dm->WriteLocalLog(QStringLiteral("10101"), QStringLiteral("a second later"));

    // What is on disk, read back as another program would.
    const os::IniFile file(QDir(dir.path()).filePath(QStringLiteral("syslog.ini")));
    const QString s1 = QStringLiteral("2024/03/05 09:30:15");
    const QString s2 = QStringLiteral("2024/03/05 09:30:16");
    EXPECT_EQ(file.sections(), (QStringList{s1, s2}));
    // Keys stand in the order of their first writing; overwriting TfrmMrp_Plan did not move it.
    EXPECT_EQ(file.keys(s1), (QStringList{QStringLiteral("TfrmMrp_Plan"), QStringLiteral("20100"), QStringLiteral("10101")}));
    EXPECT_EQ(file.readString(s1, QStringLiteral("TfrmMrp_Plan")), QStringLiteral("second"));
    EXPECT_EQ(file.readString(s1, QStringLiteral("20100")), QStringLiteral("blank key"));
    EXPECT_EQ(file.readString(s1, QStringLiteral("10101")), QStringLiteral("line one line two"));
    EXPECT_EQ(file.readString(s2, QStringLiteral("10101")), QStringLiteral("a second later"));
}

} // namespace
