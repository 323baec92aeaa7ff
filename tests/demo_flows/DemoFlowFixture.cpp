/*
 * Runs the client's main window on a demo database made by the admin tool, with the clock pinned
 * to the demo's moment. SetUp adds a report folder and the client's forms to what the base fixture
 * provides. A test then calls LogIn, which fills the global parameters and builds the main window,
 * and only after that can Open start a form by its menu code.
 */
#include "DemoFlowFixture.h"
#include "ClientForms.h"
#include "DemoTool.h"
#include "platform/db/DayNumber.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace tarn::test {

namespace {

// This program's clock stands at the demo's moment, before anything reads it: the session's
// day, the statements' time and the documents' stamps are those of the day the demo is made.
const bool ClockPinned = [] {
    // Runs during static initialisation, so Moment() must not rely on objects that another source
    // file initialises dynamically: their order is not fixed.
    qputenv("TARN_CLOCK", DemoFlowTest::Moment().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1());
    return true;
}();

} // namespace

QString DemoFlowTest::MakeDemo(const db::ConnectionParams& target)
{
    return MakeDemoWithTool(QStringLiteral(TARN_ADMIN_PATH), target, Day());
}

namespace {

// The demo the tool made, once per program.
const KeptDemo& Demo()
{
    // Made on the first call, not at program start. A failure is kept too, so the tool is not run
    // again for each test.
    static const KeptDemo made = MakeKeptDemo(&DemoFlowTest::MakeDemo);
    return made;
}

} // namespace

std::unique_ptr<TestDb> DemoFlowTest::newDb()
{
    return std::make_unique<TestDb>(Demo().params);
}

void DemoFlowTest::SetUp()
{
    ASSERT_TRUE(ClockPinned && dir_.isValid());
    // The installation's report folder (the operation texts of the log, the print templates).
    QDir(dir_.path()).mkpath(QStringLiteral("Report"));
    QFile::copy(SourcePath(QStringLiteral("resources/Report/sys_Message.ini")),
                QDir(dir_.path()).filePath(QStringLiteral("Report/sys_Message.ini")));
    TARN_REQUIRE_DB();
    ASSERT_EQ(Demo().error, QString());
    DmTest::SetUp();
    // ASSERT and SKIP in the base SetUp only leave that function, so both outcomes are checked
    // before dm is used.
    if (IsSkipped() || HasFatalFailure())
        return;
    dm->GlobalParams().SetReportDir(QDir(dir_.path()).filePath(QStringLiteral("Report")) + u'/');
    RegisterClientForms(forms);
}

void DemoFlowTest::TearDown()
{
    // The window was built on *dm, so it goes before the base class tears down.
    main.reset();
    DmTest::TearDown();
}

bool DemoFlowTest::LogIn(const QString& name)
{
    // What the direct login stores of its operator (TLoginService::Login).
    db::Query row = c().query(QStringLiteral("SELECT d.ID, d.PARENT, d.CODE, d.English_NAME, d.BUSINESS_TYPE, d.VenOrCusCODE, "
                                             "p.CODE AS DEPT_CODE FROM Detail d LEFT JOIN dept p ON p.ID = d.PARENT "
                                             "WHERE UPPER(d.NAME) = ? ORDER BY d.ID"),
                              {name.toUpper()});
    // Only the first row is read: of several logins equal but for case, the lowest ID wins. The
    // LEFT JOIN keeps a login without a department.
    if (!row.next()) {
        ADD_FAILURE() << "the demo has no login " << name.toStdString();
        return false;
    }
    const int userId = row.integer(QStringLiteral("ID"));
    const int deptId = row.integer(QStringLiteral("PARENT"));
    TGlobalParams& gp = dm->GlobalParams();
    gp.SetUseAppServer(false);
    gp.SetTabbedDocuments(true);
    gp.SetToday(db::ToDayNumber(c().serverNow()));
    gp.SetComputerName(QStringLiteral("TESTPC"));
    const int session = dm->BeginLoginLog(userId, name, deptId);
    if (session <= 0) {
        ADD_FAILURE() << "no session row for " << name.toStdString();
        return false;
    }
    // The operator's fields are stored only once the session row exists, so a failed login does
    // not leave a half-entered operator.
    gp.SetBusinessType(row.text(QStringLiteral("BUSINESS_TYPE")).trimmed());
    gp.SetVenOrCusCode(row.text(QStringLiteral("VenOrCusCODE")).trimmed());
    gp.SetUserID(userId);
    gp.SetDeptID(deptId);
    gp.SetUserName(name);
    gp.SetEnglishName(row.text(QStringLiteral("English_NAME")));
    gp.SetLoginLogID(session);
    gp.SetDeptCode(row.text(QStringLiteral("DEPT_CODE")).trimmed());
    gp.SetUserCode(row.text(QStringLiteral("CODE")));

    main = std::make_unique<TfrmMain>(*dm, TLoginOptions{});
    main->SetFormRegistry(forms);
    main->PostLoginSetup();
    // A maximised window would not take the fixed size set next.
    main->setWindowState(Qt::WindowNoState);
    main->resize(1366, 768);
    main->show();
    Settle();
    // Messages of the login are dropped, so a test sees only those of its own steps.
    op.clear();
    return true;
}

QWidget* DemoFlowTest::Open(const QString& code)
{
    if (!main) {
        ADD_FAILURE() << "open " << code.toStdString() << " before a login";
        return nullptr;
    }
    const FormEntry* entry = forms.Find(code);
    if (!entry) {
        ADD_FAILURE() << "no form of " << code.toStdString();
        return nullptr;
    }
    const QString bh = c().scalar(QStringLiteral("SELECT bh FROM Menu WHERE Btn_lab = ?"), {code}).toString();
    main->SetFunctionCaption(c().scalar(QStringLiteral("SELECT mc FROM Menu WHERE bh = ?"), {bh}).toString());
    main->DispatchMenuCode(bh, code);
    Settle();
    QWidget* form = main->FormInstance(entry->className);
    if (!form)
        ADD_FAILURE() << code.toStdString() << " did not open: " << op.texts().join(u'|').toStdString();
    return form;
}

void DemoFlowTest::Settle()
{
    // Handling an event can post another, so one pass may not be enough; this is a fixed number of
    // passes, not a wait for work that finishes later.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace tarn::test
