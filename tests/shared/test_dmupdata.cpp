// The shared data module itself: the session holder, the database login and messages.
#include "ScriptedOperator.h"
#include "TestDb.h"
#include "platform/db/Connection.h"
#include "shared/TLanguageFile.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tarn;

namespace {

TEST(TGlobalParams, StartsEmptyWithTheDefaultKey)
{
    TGlobalParams p;
    EXPECT_EQ(p.GetLoginLogID(), 0);
    EXPECT_FALSE(p.IsLoggedIn());
    EXPECT_TRUE(p.GetUserName().isEmpty());
    EXPECT_FALSE(p.GetCanEdit());
    EXPECT_EQ(p.GetToday(), 0.0);
    EXPECT_EQ(p.GetScramblingKey(), 73914);
    // The language code is upper-cased on its way through: big5 goes in and BIG5 comes back.
    p.SetUiLanguage(QStringLiteral("big5"));
    EXPECT_EQ(p.GetUiLanguage(), QStringLiteral("BIG5"));
}

// The fixture makes the database but no TdmUpdata; the test builds its own, so the first login
// runs with no alias defined.
class DatabaseLogin : public ::testing::Test {
protected:
    void SetUp() override { TARN_REQUIRE_DB(); db = std::make_unique<test::TestDb>(); }
    test::ScriptedOperator op;
    std::unique_ptr<test::TestDb> db;
};

TEST_F(DatabaseLogin, LoginTwiceReplacesTheParametersAndFailureGivesMinusOne)
{
    TdmUpdata dm(op, QDir::tempPath());
    EXPECT_EQ(dm.SetDatabaseLogin(QStringLiteral("Tarndb01"), QStringLiteral("u"), QStringLiteral("p")), -1)
        << "no alias defined yet";
    // A copy, so that spoiling the path here leaves db->params() good for the second DefineAlias.
    db::ConnectionParams params = db->params();
    const QString goodUser = params.user;
    // SQLite has no users to refuse, so an unknown name alone would not make the login fail; the
    // path has to be one that cannot be opened. Elsewhere the user nobody_here is what fails.
    if (params.kind == db::Kind::SQLite)
        params.path = QStringLiteral("/nonexistent/dir/company.db"); // cannot be opened
    dm.DefineAlias(QStringLiteral("Tarndb01_01"), params);
    EXPECT_EQ(dm.SetDatabaseLogin(QStringLiteral("Tarndb01"), QStringLiteral("nobody_here"), QStringLiteral("x")), -1);
    EXPECT_FALSE(dm.IsConnected());

    // Defining the same alias again replaces the broken one. A login to Tarndb01 is served by the
    // alias Tarndb01_01.
    dm.DefineAlias(QStringLiteral("Tarndb01_01"), db->params());
    ASSERT_EQ(dm.SetDatabaseLogin(QStringLiteral("Tarndb01"), goodUser, QString()), 0);
    EXPECT_EQ(dm.Data_01().params().user, goodUser);
    EXPECT_EQ(dm.Data_01().scalar(QStringLiteral("SELECT NAME FROM Detail WHERE ID = 1")).toString(),
              QStringLiteral("admin"));
    // A second login on a live connection: the alias is found whatever the case of the name, and
    // the password handed in now is the one held afterwards.
    ASSERT_EQ(dm.SetDatabaseLogin(QStringLiteral("TARNDB01"), goodUser, QStringLiteral("other")), 0);
    EXPECT_EQ(dm.Data_01().params().password, QStringLiteral("other"));
    // Failed logins are told by the -1 alone; no message box appears.
    EXPECT_TRUE(op.shown().empty());
}

TEST(Messages, ShownThroughTheOperatorWithTheProgramTitle)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sys_Message.ini"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[dmUpdata]\nerr024=输入内容不能含有单引号！\nMSG014=提示\n");
    // Closed before use, since text still in QFile's buffer would be missing for a reader of the
    // file.
    f.close();
    test::ScriptedOperator op;
    TdmUpdata dm(op, dir.path());
    dm.ShowNoQuoteMsg(); // no message file yet: an empty box
    dm.LanguageFile().SetMessageFile(file);
    dm.ShowNoQuoteMsg();
    dm.ShowMsg014();
    // Fatal, because shown() is indexed below; the box with the empty text counts as the first of
    // the three.
    ASSERT_EQ(op.shown().size(), 3u);
    EXPECT_EQ(op.shown()[0].text, QString());
    EXPECT_EQ(op.shown()[1].text, QStringLiteral("输入内容不能含有单引号！"));
    EXPECT_EQ(op.shown()[1].caption, TdmUpdata::ProgramTitle());
    EXPECT_EQ(op.shown()[2].text, QStringLiteral("提示"));
    // Section and key are matched without regard to case: the file has dmUpdata and err024.
    EXPECT_EQ(dm.GetMsg(QStringLiteral("DMUPDATA"), QStringLiteral("ERR024")), QStringLiteral("输入内容不能含有单引号！"));
    EXPECT_EQ(dm.GetLangText(QStringLiteral("1_MENU"), QStringLiteral("x")), QString());
    EXPECT_EQ(TdmUpdata::FormatLongDateTime(QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9))),
              QStringLiteral("2024/03/05 08:07:09"));
}

} // namespace
