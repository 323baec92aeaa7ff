// The session's function rights belong to a function only while its form is built: the test
// shell ends the opening as the client's dispatcher does, so a click that reads them fails the
// test, whatever rights the test set before; the client names the place of such a read once.
#include "KitFixture.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>

using namespace tarn;

namespace {

class RightsOpenings : public test::KitEditing {};

QStringList loggedRightsWarnings;

void KeepRightsWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && text.contains(QStringLiteral("outside a function's opening")))
        loggedRightsWarnings << text;
}

// A click whose handler reads the session's rights fails the test, though the test has just set
// them; what the test builds after the click still opens with the rights it set.
TEST_F(RightsOpenings, AClickThatReadsTheSessionsRightsFailsEvenRightAfterTheyWereSet)
{
    TARN_REQUIRE_DB();
    TGlobalParams& gp = dm->GlobalParams();
    QPushButton button(QStringLiteral("新建"));
    bool readEdit = true;
    QObject::connect(&button, &QPushButton::clicked, [&] { readEdit = gp.GetCanEdit(); });
    button.show();
    gp.SetCanEdit(true);
    EXPECT_NONFATAL_FAILURE(QTest::mouseClick(&button, Qt::LeftButton), "(CanEdit) were read after");
    EXPECT_FALSE(readEdit) << "a late read gets no right";
    EXPECT_NONFATAL_FAILURE(QTest::keyClick(&button, Qt::Key_Space), "(CanEdit) were read after");

    EXPECT_TRUE(gp.IsFunctionOpening()) << "the test's own opening goes on between its clicks";
    const ui::FormContext next = FormContextOf(*dm);
    EXPECT_TRUE(next.rights.canEdit);
}

// What a click leaves to run later (a 0-timer, a queued call: a page following its list's row, a
// long run's completion), and a key matched as a shortcut, run with the opening ended too.
TEST_F(RightsOpenings, WorkAClickDefersAndAShortcutRunWithTheOpeningEnded)
{
    TARN_REQUIRE_DB();
    TGlobalParams& gp = dm->GlobalParams();
    QWidget window;
    auto* timed = new QPushButton(QStringLiteral("刷新"), &window);
    auto* queued = new QPushButton(QStringLiteral("查询"), &window);
    timed->move(0, 0);
    queued->move(0, 40);
    int reads = 0;
    QObject::connect(timed, &QPushButton::clicked,
                     [&] { QTimer::singleShot(0, timed, [&] { reads += gp.GetCanEdit() ? 1 : 0; }); });
    QObject::connect(queued, &QPushButton::clicked, [&] {
        QMetaObject::invokeMethod(queued, [&] { reads += gp.GetCanAdd() ? 1 : 0; }, Qt::QueuedConnection);
    });
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F5), &window);
    QObject::connect(shortcut, &QShortcut::activated, [&] { reads += gp.GetCanPrint() ? 1 : 0; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    gp.SetCanPrint(true);

    EXPECT_NONFATAL_FAILURE(QTest::mouseClick(timed, Qt::LeftButton); QCoreApplication::processEvents(),
                            "(CanEdit) were read after");
    EXPECT_NONFATAL_FAILURE(QTest::mouseClick(queued, Qt::LeftButton); QCoreApplication::processEvents(),
                            "(CanAdd) were read after");
    EXPECT_NONFATAL_FAILURE(QTest::keyClick(&window, Qt::Key_F5), "(CanPrint) were read after");
    EXPECT_EQ(reads, 0) << "a late read gets no right";
    EXPECT_TRUE(gp.IsFunctionOpening());
}

// After an act the session holds the rights the test set, not those of an opening the act held
// (a form opening a window of its function): the next function opens with the test's rights.
TEST_F(RightsOpenings, AfterAnActTheNextFunctionOpensWithTheRightsTheTestSet)
{
    TARN_REQUIRE_DB();
    TGlobalParams& gp = dm->GlobalParams();
    ui::FormRights opened{false, false, false};
    forms.Register(QStringLiteral("RIGHTSPROBE"), FormOf(QStringLiteral("TfrmRightsProbe"), [&](TdmUpdata& d, QWidget*) {
                       opened = LoadedRights(d);
                       return new QWidget;
                   }));
    QPushButton button(QStringLiteral("打开"));
    QObject::connect(&button, &QPushButton::clicked,
                     [&] { const FunctionOpening other(*dm, {false, false, false}, QStringLiteral("OTHER")); });
    button.show();
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "the test's opening stands" : "the test's opening ended");
        gp.SetCanEdit(true);
        gp.SetCanAdd(false);
        gp.SetCanPrint(true);
        if (!open)
            gp.EndFunctionOpening();
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(gp.IsFunctionOpening(), open);
        delete dm->Shell().FormInstance(QStringLiteral("TfrmRightsProbe"));
        opened = {};
        ASSERT_TRUE(dm->Shell().OpenFunction(QStringLiteral("RIGHTSPROBE")));
        EXPECT_TRUE(opened.canEdit);
        EXPECT_FALSE(opened.canAdd);
        EXPECT_TRUE(opened.canPrint);
    }
}

// The fake shell's OpenFunction ends the opening once the form is built, as the dispatcher does;
// a form then hosted by class outside an opening fails the test, inside the opener's it opens.
TEST_F(RightsOpenings, TheFakeShellEndsTheOpeningAndHostsByClassOnlyInsideOne)
{
    TARN_REQUIRE_DB();
    TGlobalParams& gp = dm->GlobalParams();
    ASSERT_TRUE(dm->Shell().OpenFunction(QStringLiteral("SETUNIT")));
    EXPECT_FALSE(gp.IsFunctionOpening());
    EXPECT_NONFATAL_FAILURE(dm->Shell().ShowForm(QStringLiteral("TfrmNotRegistered")),
                            "ShellServices::ShowForm hosted a form (TfrmNotRegistered) outside");
    EXPECT_NONFATAL_FAILURE(dm->Shell().OpenChild(QStringLiteral("TfrmNotRegistered"), QStringLiteral("INDOCS"), 0, 0, 0),
                            "ShellServices::OpenChild hosted a form (TfrmNotRegistered) outside");
    // The place named is the caller's (here), not the shell's.
    static std::vector<std::string> places;
    places.clear();
    const TGlobalParams::RightsReadHandler testHandler = TGlobalParams::RightsReadOutsideOpening();
    TGlobalParams::SetRightsReadOutsideOpening(
        [](const char*, const tarn::CodePlace& where) { places.emplace_back(where.file_name()); });
    dm->Shell().ShowForm(QStringLiteral("TfrmNotRegistered"));
    dm->Shell().OpenChild(QStringLiteral("TfrmNotRegistered"), QStringLiteral("INDOCS"), 0, 0, 0);
    TGlobalParams::SetRightsReadOutsideOpening(testHandler);
    ASSERT_EQ(places.size(), 2u);
    for (const std::string& place : places)
        EXPECT_TRUE(QString::fromStdString(place).endsWith(QStringLiteral("test_rights_openings.cpp"))) << place;

    const ui::FormContext opener = FormContextOf(*dm, {true, false, false}, QStringLiteral("INDOCS"));
    ASSERT_TRUE(ShowFormWithRights(*dm, opener, QString::fromLatin1(example::InDocListClass)));
    EXPECT_FALSE(gp.IsFunctionOpening());
}

// The client has no test to fail: the read gets no right and its place is logged, once.
TEST_F(RightsOpenings, TheClientLogsEachPlaceOfALateReadOnce)
{
    TARN_REQUIRE_DB();
    TGlobalParams& gp = dm->GlobalParams();
    const TGlobalParams::RightsReadHandler testHandler = TGlobalParams::RightsReadOutsideOpening();
    TGlobalParams::SetRightsReadOutsideOpening(nullptr);
    TGlobalParams::ForgetReportedPlaces(); // a run before (--gtest_repeat) named these places already
    loggedRightsWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepRightsWarnings);
    gp.SetCanEdit(true);
    gp.EndFunctionOpening();
    bool any = false;
    for (int i = 0; i < 3; ++i)
        any |= gp.GetCanEdit(); // one place, three reads
    any |= gp.GetCanPrint();    // another place
    for (int i = 0; i < 2; ++i) // a form hosted outside an opening: the class and the caller's place
        dm->Shell().ShowForm(QStringLiteral("TfrmNotRegistered"));
    qInstallMessageHandler(previous);
    TGlobalParams::SetRightsReadOutsideOpening(testHandler);
    EXPECT_FALSE(any);
    ASSERT_EQ(loggedRightsWarnings.size(), 3) << loggedRightsWarnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(loggedRightsWarnings[0].contains(QStringLiteral("CanEdit read outside")));
    EXPECT_TRUE(loggedRightsWarnings[0].contains(QStringLiteral("test_rights_openings.cpp")));
    EXPECT_TRUE(loggedRightsWarnings[1].contains(QStringLiteral("CanPrint read outside")));
    EXPECT_TRUE(loggedRightsWarnings[2].contains(QStringLiteral("ShowForm hosted a form (TfrmNotRegistered) outside")));
    EXPECT_TRUE(loggedRightsWarnings[2].contains(QStringLiteral("test_rights_openings.cpp")));
}

} // namespace
