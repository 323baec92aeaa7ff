// What a connection may do before and after its login: refusals, session end, keys, the
// update-site parameters and the push of an update package.
#include "ServerFixture.h"
#include "platform/db/Connection.h"
#include "shared/Cipher.h"
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace tarn::test {
namespace {

using Session = ServerTest;

struct Call { const char* method; QVariantList args; };

// Each method gets well-formed arguments, so that a refusal can only come from the missing login
// and not from a bad argument.
std::vector<Call> SessionCalls()
{
    return {
        {"UserLoginBegin", {2, 101, QStringLiteral("zhangsan"), QStringLiteral("PC")}},
        {"GetNext_id", {QStringLiteral("LoginLog"), QStringLiteral("ID")}},
        {"UserLoginEnd", {1}},
        {"GetFtpInfo", {QString(), QString(), QString(), QString()}},
        {"DownLoadFile", {QStringLiteral("127.0.0.1"), 61618, QStringLiteral("Brisken.rar")}},
    };
}

TEST_F(Session, EveryMethodButTheLoginsRefusesAConnectionThatHasNotLoggedIn)
{
    // The package exists, though empty, so DownLoadFile cannot fail for want of the file and the
    // refusal must come from the login check.
    QFile package(dir.filePath(QStringLiteral("Brisken.rar")));
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.close();
    auto fresh = NewSession();
    auto failed = NewSession();
    // A wrong password is not an rpc error: the call returns normally with 0, while a successful
    // login returns the positive ID of its LoginLog row.
    ASSERT_EQ(0, Login(*failed, QStringLiteral("zhangsan"), QStringLiteral("bad")).result.toInt());
    auto other = NewSession(); // logged in: its login lends nothing to the others
    ASSERT_GT(Login(*other, QStringLiteral("lisi"), QStringLiteral("1234")).result.toInt(), 0);
    for (const Call& c : SessionCalls()) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(rpc::ErrorCode::Refused, CallCode(*fresh, QString::fromLatin1(c.method), c.args));
        EXPECT_EQ(rpc::ErrorCode::Refused, CallCode(*failed, QString::fromLatin1(c.method), c.args));
    }
    // The one row belongs to lisi's login. The failed login wrote none, and neither did the
    // refused UserLoginBegin calls.
    EXPECT_EQ(1, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLog")).toInt());
    // The refused GetNext_id calls reserved nothing: lisi's login accounts for ID 1 at most, so a
    // KEY_ID above 1 would betray a refused call that did its work anyway.
    EXPECT_EQ(0, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH WHERE TABLENAME = 'LoginLog' AND KEY_ID > 1")).toInt());
}

TEST_F(Session, UserLoginEndEndsOnlyTheConnectionsOwnSession)
{
    auto a = NewSession();
    auto b = NewSession();
    const int idA = Login(*a, QStringLiteral("zhangsan"), QStringLiteral("1234"), QStringLiteral("PC-A")).result.toInt();
    const int idB = Login(*b, QStringLiteral("lisi"), QStringLiteral("1234"), QStringLiteral("PC-B")).result.toInt();
    ASSERT_GT(idA, 0);
    ASSERT_GT(idB, 0);

    // Session a names b's row. The refusal has to come before any write, so b's END_TIME stays
    // null and both operators stay on line.
    EXPECT_EQ(rpc::ErrorCode::Refused, CallCode(*a, QStringLiteral("UserLoginEnd"), {idB}));
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT END_TIME FROM LoginLog WHERE ID = ?"), {idB}).isNull());
    EXPECT_EQ(2, state->onlineLines().size());

    // Both were active a moment ago.
    conn->exec(QStringLiteral("UPDATE Detail SET LAST_UPDATE_DATE = ? WHERE NAME IN ('zhangsan', 'lisi')"),
               {QDateTime(QDate(2024, 5, 16), QTime(11, 0))});
    // Both operators were just given the same LAST_UPDATE_DATE, so the null found for zhangsan
    // below can only come from this call, and lisi's value shows that the update touched one
    // operator.
    EXPECT_EQ(rpc::ErrorCode::None, CallCode(*a, QStringLiteral("UserLoginEnd"), {idA}));
    EXPECT_FALSE(conn->scalar(QStringLiteral("SELECT END_TIME FROM LoginLog WHERE ID = ?"), {idA}).isNull());
    // The one logged off is no longer on line; the other stays.
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT LAST_UPDATE_DATE FROM Detail WHERE NAME = 'zhangsan'")).isNull());
    EXPECT_FALSE(conn->scalar(QStringLiteral("SELECT LAST_UPDATE_DATE FROM Detail WHERE NAME = 'lisi'")).isNull());
    // ASSERT rather than EXPECT, because the next line indexes the list and must not run when it
    // is empty.
    ASSERT_EQ(1, state->onlineLines().size());
    EXPECT_TRUE(state->onlineLines()[0].startsWith(QStringLiteral("lisi")));
    // The ended session is no longer logged in.
    EXPECT_EQ(rpc::ErrorCode::Refused, CallCode(*a, QStringLiteral("GetNext_id"), {QStringLiteral("LoginLog"), QStringLiteral("ID")}));
    EXPECT_EQ(rpc::ErrorCode::None, CallCode(*b, QStringLiteral("GetNext_id"), {QStringLiteral("LoginLog"), QStringLiteral("ID")}));
}

// The next ID is one above the larger of two values: the highest ID in the table and the highest
// one registered in ID_PUBLISH for that table name. Calls therefore give out new numbers even when
// the caller has not inserted a row yet.
TEST_F(Session, GetNextIdRules)
{
    auto s = NewSession();
    ASSERT_GT(Login(*s, QStringLiteral("zhangsan"), QStringLiteral("1234")).result.toInt(), 0);
    conn->exec(QStringLiteral("CREATE TABLE srv_keys (ID INTEGER, NAME VARCHAR(10))"));
    auto next = [&](const QString& table, const QString& field) {
        // Goes through call and not CallCode, since the number itself is wanted; a CallError would
        // escape and fail the test.
        return s->call(QStringLiteral("GetNext_id"), {table, field}).result.toInt();
    };
    EXPECT_EQ(1, next(QStringLiteral("srv_keys"), QStringLiteral("ID")));  // empty table
    EXPECT_EQ(2, next(QStringLiteral("srv_keys"), QStringLiteral("ID")));  // 1 registered: candidate + 1
    EXPECT_EQ(3, next(QStringLiteral("srv_keys"), QStringLiteral("ID")));  // 1 and 2 registered
    conn->exec(QStringLiteral("INSERT INTO srv_keys (ID) VALUES (7)"));
    // The table's highest ID is now 7, so the candidate is 8. Only 1 to 3 are registered, so 8 is
    // free and is given out.
    EXPECT_EQ(8, next(QStringLiteral("srv_keys"), QStringLiteral("ID")));  // the table's 7 is above 3
    // Reserved under the table name as the caller spelled it.
    EXPECT_EQ(8, next(QStringLiteral("SRV_KEYS"), QStringLiteral("id")));
    EXPECT_EQ(1, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH WHERE TABLENAME = 'SRV_KEYS'")).toInt());
}

TEST_F(Session, GetNextIdAcceptsOnlyRealTablesAndColumns)
{
    auto s = NewSession();
    ASSERT_GT(Login(*s, QStringLiteral("zhangsan"), QStringLiteral("1234")).result.toInt(), 0);
    // Taken after the login, so that whatever the login registered is part of the baseline and
    // only the bad calls can change the count.
    const int before = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH")).toInt();
    // The first two pairs carry SQL inside the table or the column name, the next two are
    // well-formed names that do not exist, and the last has an empty table name.
    const std::pair<const char*, const char*> bad[] = {
        {"Detail; DELETE FROM Detail", "ID"},
        {"Detail", "ID) FROM Detail; --"},
        {"no_such_table", "ID"},
        {"Detail", "no_such_column"},
        {"", "ID"},
    };
    for (const auto& [table, field] : bad) {
        SCOPED_TRACE(table);
        EXPECT_EQ(rpc::ErrorCode::BadArguments,
                  CallCode(*s, QStringLiteral("GetNext_id"), {QString::fromLatin1(table), QString::fromLatin1(field)}));
    }
    EXPECT_EQ(before, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH")).toInt());
    // The DELETE in the first pair would have emptied this table had the name been run as SQL.
    EXPECT_EQ(5, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM Detail")).toInt());
}

TEST_F(Session, UserLoginBeginOpensASessionRowForTheGivenOperator)
{
    auto s = NewSession();
    const int own = Login(*s, QStringLiteral("zhangsan"), QStringLiteral("1234")).result.toInt();
    // The session is logged in as zhangsan but opens a row for lisi: the operator is taken from
    // the arguments, not from the login.
    const rpc::Reply r = s->call(QStringLiteral("UserLoginBegin"), {3, 102, QStringLiteral("lisi"), QStringLiteral("PC-L")});
    ASSERT_TRUE(r.ok());
    // LoginLog IDs come one after another, so the new row directly follows the one written by the
    // session's own login.
    EXPECT_EQ(own + 1, r.result.toInt());
    db::Query q = conn->query(QStringLiteral("SELECT USER_ID, USER_NAME, DEPT_ID, COMPUTER_NAME FROM LoginLog WHERE ID = ?"),
                              {r.result.toInt()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(3, q.integer(QStringLiteral("USER_ID")));
    EXPECT_EQ(102, q.integer(QStringLiteral("DEPT_ID")));
    EXPECT_EQ(QStringLiteral("PC-L"), q.text(QStringLiteral("COMPUTER_NAME")));
    EXPECT_EQ(QStringLiteral("PC-L"), conn->scalar(QStringLiteral("SELECT loginPC FROM Detail WHERE ID = 3")).toString());
    EXPECT_EQ(1, state->onlineLines().size()); // no line of its own
}

TEST_F(Session, GetFtpInfo)
{
    auto s = NewSession();
    ASSERT_GT(Login(*s, QStringLiteral("zhangsan"), QStringLiteral("1234")).result.toInt(), 0);
    const QVariantList sent{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    // Without row 1041 the call returns -1 and hands the four arguments back unchanged. Removing
    // any existing row also leaves the ID free for the INSERT below.
    conn->exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 1041"));
    rpc::Reply r = s->call(QStringLiteral("GetFtpInfo"), sent);
    EXPECT_EQ(-1, r.result.toInt());
    EXPECT_EQ(sent, r.out);

    conn->exec(QStringLiteral("INSERT INTO syscode_publish (id, charField1, charField2, charField3, charField5) "
                              "VALUES (1041, '  ', 'ftp', 'secret', '/up')"));
    // A charField1 holding only spaces counts as not set, so the result is still -1 although the
    // other fields are filled.
    EXPECT_EQ(-1, s->call(QStringLiteral("GetFtpInfo"), sent).result.toInt());

    conn->exec(QStringLiteral("UPDATE syscode_publish SET charField1 = 'update.example' WHERE id = 1041"));
    r = s->call(QStringLiteral("GetFtpInfo"), sent);
    EXPECT_EQ(0, r.result.toInt());
    ASSERT_EQ(4, r.out.size());
    QStringList plain;
    // The four values come back enciphered, in the order charField1, charField5, charField2,
    // charField3, which differs from the column order.
    for (const QVariant& v : r.out)
        plain << DecryptPassword(v.toString(), Key);
    EXPECT_EQ((QStringList{QStringLiteral("update.example"), QStringLiteral("/up"), QStringLiteral("ftp"),
                           QStringLiteral("secret")}),
              plain);
    // Looks at the raw reply, since the comparison above only sees the text after DecryptPassword.
    EXPECT_NE(QStringLiteral("secret"), r.out[3].toString());
}

// Replaces the program that sends a package with a shell script, so a test can check exactly which
// arguments the server started it with.
class DownLoad : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped())
            return;
        // A stand-in sender that records the arguments it was given, one per line.
        sender = dir.filePath(QStringLiteral("sender.sh"));
        QFile script(sender);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes to its own path plus ".args", which is the file SenderArgs reads. The
        // quoted "$@" keeps an argument with spaces on one line.
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        state->setSenderProgram(sender);
        session = NewSession();
        ASSERT_GT(Login(*session, QStringLiteral("zhangsan"), QStringLiteral("1234")).result.toInt(), 0);
    }

    // Waits up to 5 seconds for the script's output, because the sender runs as a separate
    // process. If no file appears the list is empty and the caller's comparison fails.
    QStringList SenderArgs()
    {
        QFile f(sender + QStringLiteral(".args"));
        QElapsedTimer t;
        t.start();
        while (!f.exists() && t.elapsed() < 5000)
            QThread::msleep(20);
        // The shell creates the file before the loop has written to it, so its existence alone
        // does not mean that it is complete.
        QThread::msleep(50);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The last newline would otherwise add an empty entry. An empty argument would be dropped
        // as well, so a test cannot detect one here.
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Returns void because the ASSERT macros need it; a failed one leaves this helper but not the
    // test that called it.
    void Touch(const QString& name)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("package");
    }

    QString sender;
    std::unique_ptr<TTarnAppServer> session;
};

TEST_F(DownLoad, ServesOnlyPlainNamesOfTheUpdateFolder)
{
    QDir(dir.path()).mkpath(QStringLiteral("sub"));
    // This file does exist, so "sub/x.rar" is refused for its separator and not because nothing is
    // there.
    Touch(QStringLiteral("sub/x.rar"));
    // Covers both kinds of slash, the folder names "." and "..", an empty name, an absolute path
    // and a drive prefix. Two dots in a row are refused even inside a plain name such as "x..rar".
    for (const char* name : {"../Brisken.rar", "sub/x.rar", "sub\\x.rar", "..", ".", "", "x..rar",
                             "/etc/passwd", "C:Brisken.rar"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(rpc::ErrorCode::Refused, CallCode(*session, QStringLiteral("DownLoadFile"),
                                                    {QStringLiteral("127.0.0.1"), 61618, QString::fromLatin1(name)}));
    }
    // A permitted name without a file is no rpc error: the call goes through and returns -1.
    EXPECT_EQ(-1, session->call(QStringLiteral("DownLoadFile"), {QStringLiteral("127.0.0.1"), 61618, QStringLiteral("missing.rar")})
                      .result.toInt());
    // Brisken.rar is not in the folder in this test, yet the answer is BadArguments and not -1, so
    // the host and the port are checked before the file is looked up.
    EXPECT_EQ(rpc::ErrorCode::BadArguments, CallCode(*session, QStringLiteral("DownLoadFile"),
                                                     {QStringLiteral("client-pc; rm -rf /"), 61618, QStringLiteral("Brisken.rar")}));
    EXPECT_EQ(rpc::ErrorCode::BadArguments, CallCode(*session, QStringLiteral("DownLoadFile"),
                                                     {QStringLiteral("127.0.0.1"), 0, QStringLiteral("Brisken.rar")}));
    EXPECT_FALSE(QFile::exists(sender + QStringLiteral(".args")));
}

TEST_F(DownLoad, StartsTheSenderWithAnArgumentList)
{
    // A shell would split this name at the spaces and run the commands in it. Passed as one list
    // element, it must reach the sender unchanged, Chinese character included.
    const QString name = QStringLiteral("包 $(touch pwned) `id`.rar");
    Touch(name);
    const rpc::Reply r = session->call(QStringLiteral("DownLoadFile"), {QStringLiteral("192.0.2.7"), 61618, name});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(0, r.result.toInt());
    // The sender receives the host, the port as text and the bare file name without its folder, in
    // that order.
    EXPECT_EQ((QStringList{QStringLiteral("192.0.2.7"), QStringLiteral("61618"), name}), SenderArgs());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
}

} // namespace
} // namespace tarn::test
