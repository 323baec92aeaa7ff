// The login service: the direct login against the company database (the server login is
// driven through the real server in the program tests), its refusals and the three-failure
// rule, customer and vendor operators, the web-login rule, the password upgrade, the
// aliases and what the INI file keeps.
#include "NotCompanyFiles.h"
#include "ShellFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/os/System.h"
#include "shared/Cipher.h"
#include "shared/PasswordHash.h"
#include "shell/TDbAliases.h"
#include "shared/TGlobalParams.h"

using namespace tarn;

namespace {

// Each test starts with a fresh service whose FormCreate has already run. Tests that need a new
// failure count, other options or settings saved by an earlier login build another service and
// must call FormCreate on it again before logging in.
class Login : public test::ShellTest {
protected:
    std::unique_ptr<TLoginService> service;
    void SetUp() override
    {
        test::ShellTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // service would be built on a fixture that is not set up.
        if (IsSkipped())
            return;
        service = NewService(DirectOptions());
        service->FormCreate();
    }
    TLoginResult Run(const QString& name, const QString& password)
    {
        // The form is a member because Login changes it: some refusals empty the user name, and
        // tests read that afterwards. Each call builds the form anew, so fields set by hand before
        // Run are lost.
        form = DirectForm(name, password);
        return service->Login(form);
    }
    QString Column(const QString& sql, const QVariantList& values = {})
    {
        // NULL and blanks both come out as an empty text, so a check against QString() means "no
        // value".
        return conn->scalar(sql, values).toString().trimmed();
    }
    TLoginForm form;
};

TEST_F(Login, DirectLoginStoresTheSessionAndTheSettings)
{
    TARN_REQUIRE_DB();
    // Taken from the database server's clock before the login, because the session's day number is
    // compared with it below.
    const QDateTime before = conn->serverNow();
    ASSERT_EQ(TLoginResult::Ok, Run(QStringLiteral("zhangsan"), QStringLiteral("1234"))) << op.texts().join(u'|').toStdString();
    const TGlobalParams& gp = dm->GlobalParams();
    EXPECT_EQ(2, gp.GetUserID());
    EXPECT_EQ(2, gp.GetDeptID());
    EXPECT_EQ(QStringLiteral("101"), gp.GetDeptCode());
    EXPECT_EQ(QStringLiteral("zhangsan"), gp.GetUserName());
    EXPECT_EQ(QStringLiteral("ZHANGSAN"), gp.GetUserCode());
    EXPECT_EQ(QStringLiteral("zhangsan en"), gp.GetEnglishName());
    EXPECT_EQ(QStringLiteral("PC-TEST"), gp.GetComputerName());
    EXPECT_FALSE(gp.GetUseAppServer());
    EXPECT_TRUE(gp.GetTabbedDocuments());
    EXPECT_EQ(QStringLiteral("127.0.0.1"), gp.GetAppServerHost());
    // GetToday is a day number with a time part. Converted back, it may differ from the time taken
    // before the login by at most five seconds.
    EXPECT_LE(qAbs(before.secsTo(db::FromDayNumber(gp.GetToday()))), 5);
    // An assertion rather than an expectation, since the queries below look up the session row by
    // this ID.
    ASSERT_GT(gp.GetLoginLogID(), 0);
    EXPECT_EQ(QStringLiteral("N"), Column(QStringLiteral("SELECT WebLogin FROM LoginLog WHERE ID = ?"), {gp.GetLoginLogID()}));
    EXPECT_EQ(QStringLiteral("2"), Column(QStringLiteral("SELECT USER_ID FROM LoginLog WHERE ID = ?"), {gp.GetLoginLogID()}));
    EXPECT_TRUE(dm->IsConnected());
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(u'|').toStdString();

    // What the next start finds: the direct login on this computer, without the password.
    const TClientIni read(IniPath());
    auto value = [&](const char* section, const char* key) {
        return read.ReadString(QString::fromLatin1(section), QString::fromLatin1(key));
    };
    // "0" stands for the direct login; a login through the server writes "1".
    EXPECT_EQ(QStringLiteral("0"), value("USERINFO", "USEAPP"));
    EXPECT_EQ(QStringLiteral("zhangsan"), value("USERINFO", "USERNAME"));
    EXPECT_EQ(QStringLiteral("Y"), value("USERINFO", "IsMulDoc"));
    EXPECT_EQ(QStringLiteral("Y"), value("USERINFO", "ConnectInLan"));
    EXPECT_EQ(QStringLiteral("Y"), value("USERINFO", "AutoUpdate"));
    EXPECT_EQ(QString(), value("USERINFO", "DBPW"));
    // For SQLite the saved database name is the file path, for other databases the text from
    // describe().
    EXPECT_EQ(db->params().kind == db::Kind::SQLite ? db->params().path : db->params().describe(), value("USERINFO", "DB01NAME"));
    EXPECT_EQ(QStringLiteral("TarnDB01_01"), value("USERINFO", "AliasName"));
    EXPECT_EQ(QStringLiteral("TarnDB01_01"), value("APPServer", "AliasName"));
    EXPECT_EQ(QStringLiteral("127.0.0.1"), value("APPServer", "ServerNAME"));
    EXPECT_EQ(QStringLiteral("127.0.0.1"), value("APPServer", "APPSVR_1"));
    EXPECT_EQ(QString::number(closedPort), value("APPServer", "SckPort"));
    // The registered alias carries one more "_01" than the AliasName kept in the INI file.
    EXPECT_TRUE(TDbAliases().Exists(QStringLiteral("TarnDB01_01_01")));
    QFile file(IniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole file is searched, so the password may not turn up under any key or section.
    EXPECT_FALSE(file.readAll().contains("1234"));
}

TEST_F(Login, RefusalsCountAndTheThirdEndsTheDialog)
{
    TARN_REQUIRE_DB();
    struct Case { const char* name; const char* password; const char* message; const char* box; };
    const QString wrong = QStringLiteral("用户名称或密码错误，请重新输入！");
    // A nullptr message or box means that this text must not appear. wangwu and zhaoliu give the
    // same password that works for zhangsan, so they are refused for another reason; zhaoliu sees
    // the same text as for a wrong password.
    const Case cases[] = {
        {"zhangsan", "12345", nullptr, "用户名称或密码错误，请重新输入！"},
        {"wangwu", "1234", "err23", "THE USER IS NOT Operator！ Input Again?"},
        {"nobody", "1234", "err26", nullptr},
        {"zhaoliu", "1234", nullptr, "用户名称或密码错误，请重新输入！"},
    };
    for (const Case& c : cases) {
        // A new service for each case starts the failure count at zero, so every refusal must
        // count exactly one and none reaches the limit of three.
        service = NewService(DirectOptions());
        service->FormCreate();
        op.clear();
        op.answerConfirm(true);
        EXPECT_EQ(TLoginResult::Stay, Run(QString::fromUtf8(c.name), QString::fromUtf8(c.password))) << c.name;
        QStringList expected;
        if (c.message)
            expected << Msg("frmLogin", c.message);
        if (c.box)
            expected << QString::fromUtf8(c.box);
        // The order matters as well: for wangwu the err23 message comes first and the question
        // follows.
        EXPECT_EQ(expected, op.texts()) << c.name;
        EXPECT_EQ(1, service->Failures());
        // A refused login leaves no session ID behind.
        EXPECT_EQ(0, dm->GlobalParams().GetLoginLogID());
    }
    // If the lookup gave an empty text for err23, the comparison above would also accept an empty
    // message. This check rules that out.
    EXPECT_FALSE(Msg("frmLogin", "err23").isEmpty());

    // Three failures in a row: the third closes the dialog.
    service = NewService(DirectOptions());
    service->FormCreate();
    op.clear();
    // One "yes" is queued per attempt. The first two refusals keep the dialog open; the third
    // returns Cancel with a different closing text, yet does not ask for the program to end.
    for (int i = 0; i < 3; ++i)
        op.answerConfirm(true);
    EXPECT_EQ(TLoginResult::Stay, Run(QStringLiteral("zhangsan"), QStringLiteral("x")));
    EXPECT_EQ(TLoginResult::Stay, Run(QStringLiteral("zhangsan"), QStringLiteral("y")));
    EXPECT_EQ(TLoginResult::Cancel, Run(QStringLiteral("zhangsan"), QStringLiteral("z")));
    EXPECT_EQ(QStringLiteral("用户名称或密码错误，请核实后再试!"), op.lastText());
    EXPECT_FALSE(service->TerminateRequested());

    // Answering Cancel to the box ends the program at once.
    service = NewService(DirectOptions());
    service->FormCreate();
    // Here the first refusal is enough: answering "no" gives Cancel and also sets
    // TerminateRequested, which the three-failure case leaves false.
    op.answerConfirm(false);
    EXPECT_EQ(TLoginResult::Cancel, Run(QStringLiteral("zhangsan"), QStringLiteral("x")));
    EXPECT_TRUE(service->TerminateRequested());
    // None of the refused logins above may have written a session row.
    EXPECT_EQ(0, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLog")).toInt());
}

TEST_F(Login, ValuesReachTheDatabaseBound)
{
    TARN_REQUIRE_DB();
    // The quote in the name would break any statement that pasted the name into its text. The
    // login has to find the operator and also write the name unchanged to LoginLog.
    test::AddOperator(*conn, 6, QStringLiteral("o'neil"), 2, test::Hash1234(), QStringLiteral("Y"));
    ASSERT_EQ(TLoginResult::Ok, Run(QStringLiteral("o'neil"), QStringLiteral("1234"))) << op.texts().join(u'|').toStdString();
    EXPECT_EQ(6, dm->GlobalParams().GetUserID());
    EXPECT_EQ(QStringLiteral("o'neil"), Column(QStringLiteral("SELECT USER_NAME FROM LoginLog WHERE ID = ?"),
                                                {dm->GlobalParams().GetLoginLogID()}));
    // A name that would end the statement early is only a name.
    service = NewService(DirectOptions());
    service->FormCreate();
    op.answerConfirm(true);
    EXPECT_EQ(TLoginResult::Stay, Run(QStringLiteral("x' OR '1'='1"), QStringLiteral("1234")));
    // The same message as for the unknown name "nobody": the text matched no operator.
    EXPECT_EQ(Msg("frmLogin", "err26"), op.texts().value(0));
}

TEST_F(Login, OldCipherPasswordIsAcceptedOnceAndReplacedByItsHash)
{
    TARN_REQUIRE_DB();
    // Operator 3 is lisi. The password is stored in the reversible cipher form, which the login
    // must still accept.
    conn->exec(QStringLiteral("UPDATE Detail SET Password = ? WHERE ID = 3"), {EncryptPassword(QStringLiteral("abc"), test::Key)});
    ASSERT_EQ(TLoginResult::Ok, Run(QStringLiteral("lisi"), QStringLiteral("abc")));
    const QString stored = Column(QStringLiteral("SELECT Password FROM Detail WHERE ID = 3"));
    // The login itself rewrote the column: it now holds a hash that verifies "abc", so the next
    // login no longer depends on the cipher text.
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("abc"), stored));

    // The administrator of a new database has no password yet: an empty one logs in, with
    // the reminder to set one.
    service = NewService(DirectOptions());
    service->FormCreate();
    op.clear();
    // The name is typed in capitals and still leads to operator 1.
    ASSERT_EQ(TLoginResult::Ok, Run(QStringLiteral("ADMIN"), QString()));
    EXPECT_EQ(1, dm->GlobalParams().GetUserID());
    EXPECT_EQ(QStringList{Msg("frmLogin", "MSG006")}, op.texts());
}

TEST_F(Login, CustomerAndVendorOperatorsNeedTheirCode)
{
    TARN_REQUIRE_DB();
    for (const char* type : {"8", "9"}) {
        // The pass for type "8" ends with a successful login that leaves user ID 2 in the shared
        // session. Without the reset, the check for 0 after the refusal would fail in the pass for
        // "9".
        dm->GlobalParams().SetUserID(0);
        // Two spaces must count as no code at all.
        conn->exec(QStringLiteral("UPDATE Detail SET BUSINESS_TYPE = ?, VenOrCusCODE = '  ' WHERE ID = 2"), {QString::fromLatin1(type)});
        service = NewService(DirectOptions());
        service->FormCreate();
        op.clear();
        // The password is right, so this is not a counted retry: the login returns Cancel, empties
        // the user name in the form and leaves the session without a user.
        EXPECT_EQ(TLoginResult::Cancel, Run(QStringLiteral("zhangsan"), QStringLiteral("1234"))) << type;
        EXPECT_EQ(QStringList{QStringLiteral("您好，请联系厂家在操作用户信息中设置客户编码！")}, op.texts());
        EXPECT_EQ(QString(), form.userName);
        EXPECT_EQ(0, dm->GlobalParams().GetUserID());

        // The spaces around the code are dropped before it reaches the session, as the check for
        // C001 shows.
        conn->exec(QStringLiteral("UPDATE Detail SET VenOrCusCODE = ' C001 ' WHERE ID = 2"));
        service = NewService(DirectOptions());
        service->FormCreate();
        ASSERT_EQ(TLoginResult::Ok, Run(QStringLiteral("zhangsan"), QStringLiteral("1234"))) << type;
        EXPECT_EQ(QString::fromLatin1(type), dm->GlobalParams().GetBusinessType());
        EXPECT_EQ(QStringLiteral("C001"), dm->GlobalParams().GetVenOrCusCode());
    }
}

TEST_F(Login, DirectLoginWithoutASessionKeyStopsWithoutASession)
{
    TARN_REQUIRE_DB();
    // The keys of LoginLog are used up: no session row can be made.
    conn->exec(QStringLiteral("INSERT INTO LoginLog (ID, USER_ID, USER_NAME) VALUES (?, ?, ?)"),
               {2147483647, 1, QStringLiteral("admin")});
    // 2147483647 is the largest 32-bit signed integer, so no higher key fits. The password is
    // correct, but without a session row the login must fail, and neither the user ID nor the
    // session ID may be set.
    EXPECT_EQ(TLoginResult::Cancel, Run(QStringLiteral("zhangsan"), QStringLiteral("1234")));
    EXPECT_EQ(Msg("frmLogin", "MSG009"), op.lastText());
    EXPECT_FALSE(Msg("frmLogin", "MSG009").isEmpty());
    EXPECT_EQ(0, dm->GlobalParams().GetLoginLogID());
    EXPECT_EQ(0, dm->GlobalParams().GetUserID());
    // The one row is the one inserted above.
    EXPECT_EQ(1, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLog")).toInt());
}

TEST_F(Login, WebLoginUntilTheStopDate)
{
    const QDateTime now(QDate(2024, 5, 6), QTime(10, 20, 30));
    // The stop time itself still counts as allowed; one second past it does not. The flag must be
    // "Y" even when the date lies ahead, and an invalid date refuses. These checks need no
    // database, so they stand before the requirement that may skip the rest.
    EXPECT_TRUE(TLoginService::WebLoginAllowed(QStringLiteral("Y"), now, now));
    EXPECT_FALSE(TLoginService::WebLoginAllowed(QStringLiteral("Y"), now, now.addSecs(-1)));
    EXPECT_FALSE(TLoginService::WebLoginAllowed(QStringLiteral("N"), now, now.addDays(1)));
    EXPECT_FALSE(TLoginService::WebLoginAllowed(QStringLiteral("Y"), now, QDateTime()));

    TARN_REQUIRE_DB();
    // The stop dates are built from the server's clock, so a difference between the two computers'
    // clocks cannot change the outcome.
    const QDateTime serverNow = conn->serverNow();
    struct Case { int stopSecs; bool allowed; };
    // One second in the past is already over. The 120 seconds leave time for the login to finish
    // before the stop date arrives.
    for (const Case c : {Case{-1, false}, Case{120, true}}) {
        conn->exec(QStringLiteral("UPDATE Detail SET AllowWebLogin = 'Y', StopWebLoginDate = ? WHERE ID = 2"),
                   {serverNow.addSecs(c.stopSecs)});
        service = NewService(DirectOptions());
        service->FormCreate();
        op.clear();
        // Run is not used here because it would build a new form and lose viaInternet.
        form = DirectForm(QStringLiteral("zhangsan"), QStringLiteral("1234"));
        form.viaInternet = true;
        const TLoginResult result = service->Login(form);
        if (c.allowed) {
            ASSERT_EQ(TLoginResult::Ok, result);
            EXPECT_EQ(QStringLiteral("Y"), Column(QStringLiteral("SELECT WebLogin FROM LoginLog WHERE ID = ?"),
                                                   {dm->GlobalParams().GetLoginLogID()}));
            // ConnectInLan is the reverse of viaInternet.
            EXPECT_EQ(QStringLiteral("N"), TClientIni(IniPath()).ReadString(QStringLiteral("USERINFO"), QStringLiteral("ConnectInLan")));
        } else {
            EXPECT_EQ(TLoginResult::Cancel, result);
            EXPECT_EQ(Msg("frmLogin", "MSG008"), op.lastText());
            EXPECT_EQ(QString(), form.userName);
        }
        // Over the Internet there is no automatic update.
        EXPECT_TRUE(op.texts().value(0).startsWith(QStringLiteral("客户端通过互联网连接")));
    }
    // "admin" always may, and is marked as a web login.
    service = NewService(DirectOptions());
    service->FormCreate();
    // This test sets AllowWebLogin for operator 2 only, so the admin gets in without such a grant.
    form = DirectForm(QStringLiteral("admin"), QString());
    form.viaInternet = true;
    ASSERT_EQ(TLoginResult::Ok, service->Login(form));
    EXPECT_EQ(QStringLiteral("Y"), Column(QStringLiteral("SELECT WebLogin FROM LoginLog WHERE ID = ?"),
                                           {dm->GlobalParams().GetLoginLogID()}));
}

TEST_F(Login, UnreachableServer)
{
    TARN_REQUIRE_DB();
    // No host: the dialog stays.
    form = DirectForm(QStringLiteral("zhangsan"), QStringLiteral("1234"));
    // A host made of spaces counts as no host.
    form.host = QStringLiteral("  ");
    EXPECT_EQ(TLoginResult::Stay, service->Login(form));
    EXPECT_EQ(QStringList{Msg("frmLogin", "MSG001")}, op.texts());

    // Another computer: the program ends.
    op.clear();
    dm->GlobalParams().SetUseAppServer(true);
    form.host = QStringLiteral("127.0.0.2");
    EXPECT_EQ(TLoginResult::Cancel, service->Login(form));
    EXPECT_EQ((QStringList{Msg("frmLogin", "MSG007"), Msg("frmLogin", "MSG002")}), op.texts());
    EXPECT_TRUE(service->TerminateRequested());

    // This computer: after the message, the direct login.
    service = NewService(DirectOptions());
    service->FormCreate();
    op.clear();
    // Asks for the login through the server again. Run restores the form's usual host, and this
    // time the failed connection leads to the direct login, which also switches UseAppServer off.
    dm->GlobalParams().SetUseAppServer(true);
    ASSERT_EQ(TLoginResult::Ok, Run(QStringLiteral("zhangsan"), QStringLiteral("1234")));
    EXPECT_EQ(QStringList{Msg("frmLogin", "MSG007")}, op.texts());
    EXPECT_FALSE(dm->GlobalParams().GetUseAppServer());
}

TEST_F(Login, AnOptionChangeDropsTheSavedAlias)
{
    TARN_REQUIRE_DB();
    ASSERT_EQ(TLoginResult::Ok, Run(QStringLiteral("zhangsan"), QStringLiteral("1234")));
    service = NewService(DirectOptions());
    service->FormCreate();
    // The new service finds the alias that the first login saved.
    EXPECT_EQ(QStringLiteral("TarnDB01_01"), service->SavedAlias());
    service->OptionChanged();
    EXPECT_EQ(QString(), service->SavedAlias());
    // The default "x" tells an empty value from a missing key: the result is empty, so the key is
    // still there without a value.
    EXPECT_EQ(QString(), TClientIni(IniPath()).ReadString(QStringLiteral("APPServer"), QStringLiteral("AliasName"), QStringLiteral("x")));
    EXPECT_FALSE(TDbAliases().Exists(QStringLiteral("TarnDB01_01_01")));
    // The next login registers the alias again, so dropping it is not final.
    ASSERT_EQ(TLoginResult::Ok, Run(QStringLiteral("zhangsan"), QStringLiteral("1234")));
    EXPECT_TRUE(TDbAliases().Exists(QStringLiteral("TarnDB01_01_01")));

    // A database that is not there is not created: the program ends.
    service = NewService({QString(), dir.filePath(QStringLiteral("missing.db"))});
    service->FormCreate();
    op.clear();
    EXPECT_EQ(TLoginResult::Cancel, Run(QStringLiteral("zhangsan"), QStringLiteral("1234")));
    EXPECT_EQ(QStringList{Msg("frmLogin", "MSG005")}, op.texts());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.db"))));
}

TEST_F(Login, AFileThatIsNotACompanyDatabaseIsRefusedUnchanged)
{
    TARN_REQUIRE_DB();
    const test::NotCompanyFiles files(dir.path());
    // SQLite opens a file of zero length as a new, empty database. The refusal therefore has to
    // come from a look at the content, not from a failure to open.
    for (const QString& path : {files.other, files.text, files.empty}) {
        // Read before the service touches the file, so that any write during the refused login
        // shows up in the comparison at the end of the pass.
        const QByteArray before = test::FileBytes(path);
        service = NewService({QString(), path});
        service->FormCreate();
        op.clear();
        EXPECT_EQ(TLoginResult::Cancel, Run(QStringLiteral("zhangsan"), QStringLiteral("1234"))) << path.toStdString();
        EXPECT_EQ(QStringList{Msg("frmLogin", "MSG005")}, op.texts()) << path.toStdString();
        EXPECT_FALSE(dm->IsConnected());
        test::ExpectFileUnchanged(path, before);
    }
}

TEST_F(Login, DirectPostgresPasswordIsAskedAndKeptOutOfTheIniFile)
{
    TARN_REQUIRE_DB();
    if (db->params().kind != db::Kind::PostgreSQL)
        GTEST_SKIP() << "SQLite has no database password";
    os::SettingsStore store(QStringLiteral("Brisken"));
    // A password kept in the settings store could be used without asking, so it is removed before
    // the first login.
    store.remove(QStringLiteral("TarnClient"), QStringLiteral("DBPW"));
    // No text stands for a cancelled question. The login then stays in the dialog and does not end
    // the program.
    op.answerText(std::nullopt);
    EXPECT_EQ(TLoginResult::Stay, Run(QStringLiteral("zhangsan"), QStringLiteral("1234")));
    EXPECT_EQ(QStringList{QStringLiteral("请输入SQL server sa用户的密码")}, op.texts());

    op.answerText(QStringLiteral("s3cret"));
    ASSERT_EQ(TLoginResult::Ok, Run(QStringLiteral("zhangsan"), QStringLiteral("1234")));
    EXPECT_EQ(QStringLiteral("s3cret"), dm->GlobalParams().GetDbPassword());
    // The password is kept in the settings store, encrypted with the key. The INI file may hold
    // neither the plain text nor this encrypted form.
    EXPECT_EQ(EncryptPassword(QStringLiteral("s3cret"), test::Key), store.value(QStringLiteral("TarnClient"), QStringLiteral("DBPW")).toString());
    QFile file(IniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("s3cret"));
    EXPECT_FALSE(text.contains(EncryptPassword(QStringLiteral("s3cret"), test::Key).toUtf8()));
}

} // namespace
