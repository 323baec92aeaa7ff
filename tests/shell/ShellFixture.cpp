/*
 * Builds and takes down the surroundings of one shell test. SetUp starts with the test database,
 * then redirects the settings and temporary folders through environment variables, copies the
 * message file, adds the company's rows and finally creates the data module over all of it. Msg,
 * DirectForm and NewService rely on the dm, ini and closedPort that SetUp leaves behind, so they
 * are of use only after it has run to the end.
 */
#include "ShellFixture.h"
#include "platform/os/System.h"
#include "shared/Cipher.h"
#include "shared/PasswordHash.h"
#include "shared/TLanguageFile.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QFile>
#include <QTcpServer>

namespace tarn::test {

void AddCompany(db::Connection& conn)
{
    conn.exec(QStringLiteral("INSERT INTO dept (ID, PARENT, NAME, CODE) VALUES (2, 1, '生产部', '101')"));
    conn.exec(QStringLiteral("INSERT INTO dept (ID, PARENT, NAME, CODE) VALUES (3, 1, '采购部', '102')"));
    // All four operators share one password hash, so a different login result for wangwu or
    // zhaoliu comes from the flag and not from the password.
    AddOperator(conn, 2, QStringLiteral("zhangsan"), 2, Hash1234(), QStringLiteral("Y"));
    AddOperator(conn, 3, QStringLiteral("lisi"), 3, Hash1234(), QStringLiteral("Y"));
    AddOperator(conn, 4, QStringLiteral("wangwu"), 2, Hash1234(), QStringLiteral("N"));
    AddOperator(conn, 5, QStringLiteral("zhaoliu"), 2, Hash1234(), QStringLiteral("X"));
}



void ShellTest::SetUp()
{
    DbTest::SetUp();
    if (IsSkipped())
        return;
    ASSERT_TRUE(dir.isValid());
    // The folders must exist before the message file is copied, because QFile::copy does not
    // create them.
    for (const char* sub : {"prog/Multi_lang/GB2312", "settings", "tmp"})
        QDir(dir.path()).mkpath(QString::fromLatin1(sub));
    // The settings store and the instance lock of this test alone.
    qputenv("TARN_SETTINGS_DIR", dir.filePath(QStringLiteral("settings")).toLocal8Bit());
    // Read before the next line overwrites the variable. A null array stands for a variable that
    // was not set, as opposed to one set to empty text.
    oldTmp_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", dir.filePath(QStringLiteral("tmp")).toLocal8Bit());
    const QString messages = QDir(ProgramDir()).filePath(MessageFileRelativePath(0));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TARN_SOURCE_DIR") + QStringLiteral("/resources/") + MessageFileRelativePath(0),
                            messages));

    AddCompany(*conn);
    if (db->params().kind == db::Kind::PostgreSQL) // the test server trusts its user: any password does
        os::SettingsStore(QStringLiteral("Brisken"))
            .setValue(QStringLiteral("TarnClient"), QStringLiteral("DBPW"), EncryptPassword(QStringLiteral("unused"), Key));

    dm = std::make_unique<TdmUpdata>(op, ProgramDir());
    dm->LanguageFile().SetMessageFile(messages);
    dm->GlobalParams().SetComputerName(QStringLiteral("PC-TEST"));
    dm->GlobalParams().SetUseAppServer(false);
    ini = std::make_unique<TClientIni>(IniPath());
    closedPort = FreeLoopbackPort();
}

void ShellTest::TearDown()
{
    link.Close();
    // The data module goes before the base class takes down the database it works on.
    dm.reset();
    if (oldTmp_.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp_);
    test::RestoreSettingsDir();
    DbTest::TearDown();
}

QString ShellTest::Msg(const char* section, const char* key) const
{
    return dm->GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

TLoginForm ShellTest::DirectForm(const QString& name, const QString& password) const
{
    TLoginForm f;
    f.host = QStringLiteral("127.0.0.1");
    // Points the form at the port picked in SetUp, so that it names no running application server.
    f.port = QString::number(closedPort);
    f.userName = name;
    f.password = password;
    f.tabbedDocuments = true;
    return f;
}

std::unique_ptr<TLoginService> ShellTest::NewService(TLoginOptions options)
{
    // Replacing ini destroys the previous object. Services from earlier calls were given a
    // reference to it, so do not use them after this.
    ini = std::make_unique<TClientIni>(IniPath());
    return std::make_unique<TLoginService>(*dm, *ini, link, std::move(options));
}

} // namespace tarn::test
