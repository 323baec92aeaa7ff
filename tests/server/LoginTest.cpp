// The login methods of the interface: results, session rows, on-line lines, the database
// parameters handed out, and the upgrade of passwords stored in the old cipher form.
#include "NotCompanyFiles.h"
#include "ServerFixture.h"
#include "platform/db/Connection.h"
#include "platform/os/IniFile.h"
#include "shared/Cipher.h"
#include "shared/DbParams.h"
#include "shared/PasswordHash.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tarn::test {
namespace {

using LoginMethods = ServerTest;

// Builds the fifteen arguments of LoginMe_New. The first three are input only; the other twelve
// come back in the reply, so argument i is out[i - 3]. "msg" (out[0]) and "app" (out[9]) are not
// empty so that a test can see them returned unchanged.
QVariantList NewArgs(const QString& name, const QString& plainPassword, const QString& computer)
{
    return {name, EncryptPassword(plainPassword, Key), computer, QStringLiteral("msg"), 0, 0, QString(), QString(),
            QString(), QString(), QString(), QString(), QStringLiteral("app"), QString(), QString()};
}

// Builds the thirteen arguments of LoginMe_MultiApp, of which the last ten come back, again with
// argument i as out[i - 3].
QVariantList MultiAppArgs(const QString& name, const QString& plainPassword, const QString& computer)
{
    return {name, EncryptPassword(plainPassword, Key), computer, QString(), 0, 0, QString(), QString(),
            QString(), QString(), QString(), QString(), QString()};
}

// Sends each name and password through all three methods, every call on a session of its own, so
// that no case starts from the state an earlier one left behind.
TEST_F(LoginMethods, ResultsOfTheThreeLoginMethods)
{
    // A 1 in the result columns stands for any positive session number, while 0 and negative
    // values are compared exactly. loginNew serves for LoginMe_New and LoginMe_MultiApp alike.
    struct Case { const char* name; const char* password; int testVision; int loginNew; };
    const Case cases[] = {
        {"zhangsan", "1234", 1, 1},
        {"ZhangSan", "1234", 1, 1},    // the name is found regardless of case
        {"zhangsan", "12345", 0, 0},
        {"zhangsan", "1234 ", 0, 0},   // blanks are significant
        {"zhangsan", "", 0, 0},
        {"wangwu", "1234", -3, -3},    // no operator, whatever the password
        {"wangwu", "wrong", -3, -3},
        {"zhaoliu", "1234", 0, 0},     // flag neither 'Y' nor 'N'
        {"nobody", "1234", -11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        const QString name = QString::fromUtf8(c.name);
        const QString password = QString::fromUtf8(c.password);
        // Kept in a variable, unlike the sessions of the other two calls, because loggedIn() is
        // asked of it after the reply.
        auto session = NewSession();
        const rpc::Reply tv = session->call(QStringLiteral("LoginMe_TestVision"), TestVisionArgs(name, password, QStringLiteral("PC")));
        ASSERT_TRUE(tv.ok()) << tv.message.toStdString();
        EXPECT_EQ(c.testVision > 0, tv.result.toInt() > 0);
        // For "nobody" the reply must be exactly -11, whereas for "zhangsan" a session number such
        // as 7 passes on its sign alone.
        if (c.testVision <= 0) {
            EXPECT_EQ(c.testVision, tv.result.toInt());
        }
        EXPECT_EQ(c.testVision > 0, session->loggedIn());

        const rpc::Reply nw = NewSession()->call(QStringLiteral("LoginMe_New"), NewArgs(name, password, QStringLiteral("PC")));
        ASSERT_TRUE(nw.ok()) << nw.message.toStdString();
        EXPECT_EQ(c.loginNew > 0, nw.result.toInt() > 0);
        if (c.loginNew <= 0) {
            EXPECT_EQ(c.loginNew, nw.result.toInt());
        }

        const rpc::Reply ma = NewSession()->call(QStringLiteral("LoginMe_MultiApp"), MultiAppArgs(name, password, QStringLiteral("PC")));
        ASSERT_TRUE(ma.ok()) << ma.message.toStdString();
        // Comparing with the LoginMe_New reply is enough, since that reply has just been checked
        // against the table.
        EXPECT_EQ(nw.result.toInt() > 0, ma.result.toInt() > 0);
        if (c.loginNew <= 0) {
            EXPECT_EQ(c.loginNew, ma.result.toInt());
        }
    }
}

TEST_F(LoginMethods, WrongPasswordStillReturnsTheOperatorAndNoParameters)
{
    auto session = NewSession();
    const rpc::Reply r = Login(*session, QStringLiteral("lisi"), QStringLiteral("bad"));
    // A refused login is a normal reply with result 0, not a protocol error, so ok() holds.
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(0, r.result.toInt());
    ASSERT_EQ(8, r.out.size());
    EXPECT_EQ(3, r.out[0].toInt());                 // UserID
    for (int i : {1, 2, 3, 4, 5})                   // SAdmin .. DBSYSNAME as sent
        EXPECT_TRUE(r.out[i].toString().isEmpty());

    const rpc::Reply n = NewSession()->call(QStringLiteral("LoginMe_New"), NewArgs(QStringLiteral("lisi"), QStringLiteral("bad"), QStringLiteral("PC")));
    // This reply starts with errMsg, so UserID is at 1 here and not at 0 as in LoginMe_TestVision;
    // out[5] below is DBSVName.
    EXPECT_EQ(3, n.out[1].toInt());   // UserID
    EXPECT_EQ(102, n.out[2].toInt()); // DeptID
    EXPECT_TRUE(n.out[5].toString().isEmpty());
    // Covers both refused logins above: neither may leave a session row or an on-line line.
    EXPECT_EQ(0, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLog")).toInt());
    EXPECT_TRUE(state->onlineLines().isEmpty());
}

TEST_F(LoginMethods, SuccessOpensTheSessionAndHandsOutTheServedDatabase)
{
    auto session = NewSession();
    const rpc::Reply r = Login(*session, QStringLiteral("zhangsan"), QStringLiteral("1234"), QStringLiteral("车间-PC"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // The positive result is the ID of the LoginLog row just written, which the queries below use
    // to find it.
    const int loginId = r.result.toInt();
    ASSERT_GT(loginId, 0);

    db::Query q = conn->query(QStringLiteral("SELECT USER_ID, USER_NAME, DEPT_ID, COMPUTER_NAME, START_TIME, END_TIME "
                                             "FROM LoginLog WHERE ID = ?"), {loginId});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(2, q.integer(QStringLiteral("USER_ID")));
    EXPECT_EQ(QStringLiteral("zhangsan"), q.text(QStringLiteral("USER_NAME")));
    EXPECT_EQ(101, q.integer(QStringLiteral("DEPT_ID")));
    EXPECT_EQ(QStringLiteral("车间-PC"), q.text(QStringLiteral("COMPUTER_NAME")));
    // Kept because the on-line line checked further down has to show this same stored time, to the
    // second.
    const QDateTime started = q.dateTime(QStringLiteral("START_TIME"));
    EXPECT_TRUE(started.isValid());
    // END_TIME stays null for as long as the session is open.
    EXPECT_TRUE(q.value(QStringLiteral("END_TIME")).isNull());
    // The row's ID must also be on record in ID_PUBLISH, so the session number was reserved as a
    // key and not merely inserted.
    EXPECT_EQ(1, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH WHERE TABLENAME = 'LoginLog' AND KEY_ID = ?"),
                              {loginId}).toInt());
    EXPECT_EQ(QStringLiteral("车间-PC"), conn->scalar(QStringLiteral("SELECT loginPC FROM Detail WHERE ID = 2")).toString());
    EXPECT_FALSE(conn->scalar(QStringLiteral("SELECT LAST_UPDATE_DATE FROM Detail WHERE ID = 2")).isNull());

    ASSERT_EQ(QStringList{QStringLiteral("zhangsan    在   ") + started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          + QStringLiteral(" 登陆系统,   计算机是:车间-PC")},
              state->onlineLines());

    // UserID, SAdmin, SAdminPWd, DBSVName, DB01Name, DBSYSNAME, TarnSQLSVName, AliaseName
    ASSERT_EQ(8, r.out.size());
    EXPECT_EQ(2, r.out[0].toInt());
    // The helper does not take the values in reply order: it wants DBSVName, TarnSQLSVName,
    // DB01Name, SAdmin and SAdminPWd, hence the indexes 3, 6, 4, 1, 2.
    const db::ConnectionParams p = DbParamsFromLoginReply(r.out[3].toString(), r.out[6].toString(), r.out[4].toString(),
                                                          r.out[1].toString(), r.out[2].toString(), Key);
    EXPECT_EQ(db->params().kind, p.kind);
    EXPECT_EQ(db->params().describe(), p.describe());
    EXPECT_EQ(db->params().password, p.password);
    EXPECT_EQ(QString(), DecryptPassword(r.out[5].toString(), Key)); // not reconfigured
    EXPECT_EQ(QStringLiteral("Tarndb01"), DecryptPassword(r.out[7].toString(), Key));
    // The client can open what it was handed.
    EXPECT_EQ(4, db::Connection::open(p)->scalar(QStringLiteral("SELECT COUNT(*) FROM Detail WHERE ID > 1")).toInt());
}

TEST_F(LoginMethods, TwoComputersGiveTwoSessionsAndTwoLines)
{
    auto first = NewSession();
    auto second = NewSession();
    const int a = Login(*first, QStringLiteral("zhangsan"), QStringLiteral("1234"), QStringLiteral("PC-A")).result.toInt();
    const int b = Login(*second, QStringLiteral("zhangsan"), QStringLiteral("1234"), QStringLiteral("PC-B")).result.toInt();
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(2, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLog WHERE USER_ID = 2")).toInt());
    // Lines stand in login order, PC-A before PC-B, and the second login of the same operator does
    // not replace the first one's line.
    const QStringList lines = state->onlineLines();
    ASSERT_EQ(2, lines.size());
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("计算机是:PC-A")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("计算机是:PC-B")));
    // Detail has one loginPC per operator, so the later login overwrites the earlier; only
    // LoginLog keeps both.
    EXPECT_EQ(QStringLiteral("PC-B"), conn->scalar(QStringLiteral("SELECT loginPC FROM Detail WHERE ID = 2")).toString());
}

TEST_F(LoginMethods, NewAndMultiAppHandOutTheServedDatabaseAndTheirOwnValues)
{
    // Written while the state already exists: the logins below must pick the new values up from
    // the file without the state being made again.
    os::IniFile ini(state->settings().iniPath());
    ini.writeString(QStringLiteral("LANGUGE"), QStringLiteral("def_MONEY"), QStringLiteral("USD"));
    ini.writeString(QStringLiteral("DBServer"), QStringLiteral("databaseSYS"), QStringLiteral("Tarn_SYS_2"));
    ASSERT_TRUE(ini.save());

    const rpc::Reply n = NewSession()->call(QStringLiteral("LoginMe_New"),
                                            NewArgs(QStringLiteral("lisi"), QStringLiteral("1234"), QStringLiteral("PC")));
    ASSERT_GT(n.result.toInt(), 0);
    // errMsg, UserID, DeptID, SAdmin, SAdminPWd, DBSVName, DB01Name, DBSYSNAME, TarnSQLSVName, APPSVSTR, def_languge, def_money
    ASSERT_EQ(12, n.out.size());
    EXPECT_EQ(QStringLiteral("msg"), n.out[0].toString());
    EXPECT_EQ(102, n.out[2].toInt());
    // errMsg and DeptID come in addition to the LoginMe_TestVision values, so each index is two
    // higher than there: 3, 6, 4, 1, 2 become 5, 8, 6, 3, 4.
    const auto p = DbParamsFromLoginReply(n.out[5].toString(), n.out[8].toString(), n.out[6].toString(),
                                          n.out[3].toString(), n.out[4].toString(), Key);
    EXPECT_EQ(db->params().describe(), p.describe());
    EXPECT_EQ(QStringLiteral("Tarn_SYS_2"), DecryptPassword(n.out[7].toString(), Key));
    EXPECT_EQ(QStringLiteral("app"), n.out[9].toString());
    EXPECT_EQ(QStringLiteral("cn_GB2312"), n.out[10].toString()); // plain, default
    EXPECT_EQ(QStringLiteral("USD"), n.out[11].toString());

    const rpc::Reply failed = NewSession()->call(QStringLiteral("LoginMe_New"),
                                                 NewArgs(QStringLiteral("nobody"), QString(), QStringLiteral("PC")));
    EXPECT_EQ(QStringLiteral("USD"), failed.out[11].toString()); // whatever the outcome

    // The first nine reply values are placed as in LoginMe_New; the tenth, out[9], is the
    // encrypted alias name instead of APPSVSTR.
    const rpc::Reply m = NewSession()->call(QStringLiteral("LoginMe_MultiApp"),
                                            MultiAppArgs(QStringLiteral("lisi"), QStringLiteral("1234"), QStringLiteral("PC")));
    ASSERT_GT(m.result.toInt(), 0);
    ASSERT_EQ(10, m.out.size());
    const auto pm = DbParamsFromLoginReply(m.out[5].toString(), m.out[8].toString(), m.out[6].toString(),
                                           m.out[3].toString(), m.out[4].toString(), Key);
    EXPECT_EQ(db->params().describe(), pm.describe());
    EXPECT_EQ(QStringLiteral("Tarndb01"), DecryptPassword(m.out[9].toString(), Key));
}

TEST_F(LoginMethods, OldCipherFormIsAcceptedOnceAndReplacedByItsHash)
{
    // Stores the password the way old rows hold it, as cipher text made with the same key that the
    // clients use for sending.
    const QString old = EncryptPassword(QStringLiteral("旧密码9"), Key);
    AddOperator(*conn, 6, QStringLiteral("sunqi"), 101, old, QStringLiteral("Y"));

    // One character short of the real password. The refusal must leave the stored text as it was:
    // the upgrade may follow only a password that matched.
    EXPECT_EQ(0, Login(*NewSession(), QStringLiteral("sunqi"), QStringLiteral("旧密码")).result.toInt());
    EXPECT_EQ(old, conn->scalar(QStringLiteral("SELECT Password FROM Detail WHERE ID = 6")).toString());

    EXPECT_GT(Login(*NewSession(), QStringLiteral("sunqi"), QStringLiteral("旧密码9")).result.toInt(), 0);
    const QString stored = conn->scalar(QStringLiteral("SELECT Password FROM Detail WHERE ID = 6")).toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("旧密码9"), stored));
    // The same password keeps working against the hash; the old cipher text itself is no
    // longer the password.
    EXPECT_GT(Login(*NewSession(), QStringLiteral("sunqi"), QStringLiteral("旧密码9")).result.toInt(), 0);
    // The second login finds a hash and leaves it alone, so the stored value is rewritten just
    // once.
    EXPECT_EQ(stored, conn->scalar(QStringLiteral("SELECT Password FROM Detail WHERE ID = 6")).toString());
}

// An operator stored with an empty password can log in only with an empty one, and that first
// success replaces the empty field by a hash, as with the old cipher form.
TEST_F(LoginMethods, EmptyOldPasswordOfANewOperator)
{
    AddOperator(*conn, 6, QStringLiteral("new"), 101, QString(), QStringLiteral("Y"));
    EXPECT_EQ(0, Login(*NewSession(), QStringLiteral("new"), QStringLiteral("x")).result.toInt());
    EXPECT_GT(Login(*NewSession(), QStringLiteral("new"), QString()).result.toInt(), 0);
    EXPECT_TRUE(IsPasswordHash(conn->scalar(QStringLiteral("SELECT Password FROM Detail WHERE ID = 6")).toString()));
}

TEST_F(LoginMethods, LoginMeFnAnswersAsARefusedLogin)
{
    auto session = NewSession();
    // Name and password are right, so the refusal comes from the method itself. The values after
    // the first four all differ, so the comparison with args.mid(4) would show any that were
    // swapped or changed.
    const QVariantList args{QStringLiteral("zhangsan"), EncryptPassword(QStringLiteral("1234"), Key), QStringLiteral("PC"),
                            QStringLiteral("1"), QStringLiteral("e"), 7, QStringLiteral("a"), QStringLiteral("b"),
                            QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("f")};
    const rpc::Reply r = session->call(QStringLiteral("LoginMe_FN"), args);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(0, r.result.toInt());
    EXPECT_EQ(args.mid(4), r.out);
    EXPECT_FALSE(session->loggedIn());
    EXPECT_EQ(0, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLog")).toInt());
}

TEST_F(LoginMethods, UnreachableDatabase)
{
    db::ConnectionParams bad;
    // The folders do not exist, so the file can be neither opened nor created there.
    bad.path = dir.filePath(QStringLiteral("no/such/folder/x.db"));
    // Replaces the served database for the whole state, so sessions made afterwards use it too.
    state->setOverride(TServerConfig::FromParams(bad));
    QStringList reported;
    QObject::connect(state.get(), &TAppServerState::errorReported, [&](const QString& t) { reported << t; });

    auto session = NewSession();
    EXPECT_EQ(rpc::ErrorCode::Internal,
              CallCode(*session, QStringLiteral("LoginMe_TestVision"), TestVisionArgs(QStringLiteral("zhangsan"), QStringLiteral("1234"), QStringLiteral("PC"))));
    // Compared as a whole list, so a second report of the same failure would fail the test. It is
    // checked before the LoginMe_MultiApp call, whose own reports are therefore not counted.
    EXPECT_EQ(QStringList{QStringLiteral("错误，不能与服务器建立连接！请检查配置参数，并确定数据库服务器已经运行")}, reported);
    const rpc::Reply m = NewSession()->call(QStringLiteral("LoginMe_MultiApp"),
                                            MultiAppArgs(QStringLiteral("zhangsan"), QStringLiteral("1234"), QStringLiteral("PC")));
    // LoginMe_MultiApp answers the same failure differently: an ordinary reply with result 0,
    // where LoginMe_TestVision ends in an Internal error.
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(0, m.result.toInt());
}

TEST_F(LoginMethods, AFileThatIsNotACompanyDatabaseIsNeverOpenedForWriting)
{
    const NotCompanyFiles files(dir.path());
    for (const QString& path : {files.other, files.text}) {
        // Taken before the server is pointed at the file, so that any byte changed by the login
        // attempt shows in the comparison at the end of the loop.
        const QByteArray before = FileBytes(path);
        db::ConnectionParams p;
        p.path = path;
        state->setOverride(TServerConfig::FromParams(p));
        auto session = NewSession();
        EXPECT_EQ(rpc::ErrorCode::Internal,
                  CallCode(*session, QStringLiteral("LoginMe_TestVision"),
                           TestVisionArgs(QStringLiteral("zhangsan"), QStringLiteral("1234"), QStringLiteral("PC"))))
            << path.toStdString();
        ExpectFileUnchanged(path, before);
    }
}

// Name and password are valid in both broken calls, so a login that ran in spite of the bad
// arguments would leave a LoginLog row for the final count to find.
TEST_F(LoginMethods, BadArgumentsAreRefusedBeforeAnythingHappens)
{
    auto session = NewSession();
    QVariantList args = TestVisionArgs(QStringLiteral("zhangsan"), QStringLiteral("1234"), QStringLiteral("PC"));
    // One argument too few; the next case has the right number but puts a text that is no number
    // at position 3.
    args.removeLast();
    EXPECT_EQ(rpc::ErrorCode::BadArguments, CallCode(*session, QStringLiteral("LoginMe_TestVision"), args));
    args = TestVisionArgs(QStringLiteral("zhangsan"), QStringLiteral("1234"), QStringLiteral("PC"));
    args[3] = QStringLiteral("two");
    EXPECT_EQ(rpc::ErrorCode::BadArguments, CallCode(*session, QStringLiteral("LoginMe_TestVision"), args));
    EXPECT_EQ(rpc::ErrorCode::UnknownMethod, CallCode(*session, QStringLiteral("AS_GetRecords"), {}));
    EXPECT_EQ(0, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLog")).toInt());
}

} // namespace
} // namespace tarn::test
