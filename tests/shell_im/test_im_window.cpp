// The messaging in the main window, offscreen: two windows logged in as two operators on one
// database exchange messages through their poll threads; the red and blue marks, the viewed
// operator's box, the quick replies, pausing and resuming; and the work-group window.
#include "ImFixture.h"
#include "OpenedForm.h"
#include "shared/TLanguageFile.h"
#include "shell/TImPage.h"
#include "shell/TThreadQuery.h"
#include "shell/TfrmIM_GroupInfo.h"
#include "shell/TfrmMain.h"
#include "shared/TGlobalParams.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tarn;

namespace {

// One client: its data module on a connection of its own, logged in, and its main window.
struct Client {
    // The order of these members matters: dm is built on op and main on dm, and destruction runs
    // in reverse, so the window goes first and the scripted operator last.
    test::ScriptedOperator op;
    std::unique_ptr<TdmUpdata> dm;
    std::unique_ptr<TfrmMain> main;

    TImPage& im() { return *main->ImPage(); }
    // The row of a colleague in the colleague grid, -1 when it is not there.
    int RowOf(int id)
    {
        const QVector<ImColleague>& rows = im().ColleagueRows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).id == id)
                return i;
        return -1;
    }
    // The colleague must be listed: RowOf gives -1 otherwise, the grid then has no item and the
    // null pointer would be dereferenced. Polling conditions therefore test RowOf(id) >= 0 first
    // and rely on the short circuit of &&. Rows of the grid are taken to stand in the order of
    // ColleagueRows().
    QColor Colour(int id) { return im().dbgImcur->item(RowOf(id), 0)->foreground().color(); }
    void ShowMessaging(int subPage = 0)
    {
        // The main tab is switched before the sub-page. In these tests sub-page 0 holds the
        // colleagues and 1 the groups.
        main->pageMain->setCurrentWidget(main->tabIM_local);
        im().PageCtl_Im->setCurrentIndex(subPage);
    }
};

// Each test opens its clients with Open(), which imitates a finished login without the dialog. The
// clients share nothing but the fixture's database and its clock `now`, so whatever one window
// sees of another has travelled through the tables.
class ImWindow : public test::ImTest {
protected:
    void SetUp() override
    {
        test::ImTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be checked
        // here before the connection is used.
        if (IsSkipped())
            return;
        // Written before a test opens its first client, so every window starts with these values.
        c().exec(QStringLiteral("UPDATE syscode_publish SET char_Value = 'Y', charField2 = '7000' WHERE id = 990030"));
    }
    void TearDown() override
    {
        // Left to the fixture's destructor, the windows and their connections would outlive the
        // base TearDown, so they are destroyed here first.
        clients.clear();
        test::ImTest::TearDown();
    }
    // The returned reference stays valid when further clients are opened: the vector may move its
    // unique_ptrs, but the Client objects stay where they are.
    Client& Open(int operatorId)
    {
        auto client = std::make_unique<Client>();
        client->dm = std::make_unique<TdmUpdata>(client->op, dir_.path());
        // A connection of its own for each client, as two separate programs would have.
        client->dm->AttachConnection(db->connect());
        client->dm->LanguageFile().SetMessageFile(test::SourcePath(QStringLiteral("resources/Multi_lang/GB2312/sys_Message.ini")));
        TGlobalParams& gp = client->dm->GlobalParams();
        gp.SetReportDir(QDir(dir_.path()).filePath(QStringLiteral("Report")) + u'/');
        gp.SetUserID(operatorId);
        gp.SetUserName(c().scalar(QStringLiteral("SELECT NAME FROM Detail WHERE ID = ?"), {operatorId}).toString());
        gp.SetComputerName(QStringLiteral("PC%1").arg(operatorId));
        gp.SetLoginLogID(1);
        test::SetSessionTime(*client->dm, now);
        client->main = std::make_unique<TfrmMain>(*client->dm, TLoginOptions{});
        client->main->PostLoginSetup();
        // Set a second time so that Prepare() starts from `now` whatever PostLoginSetup() did to
        // the session time.
        test::SetSessionTime(*client->dm, now);
        client->im().Prepare();
        // A short period keeps the polls frequent, so the waits of up to 10 seconds in the tests
        // normally end early.
        client->main->ImThread()->SetPeriod(50);
        client->main->ImThread()->Poke();
        clients.push_back(std::move(client));
        // `client` was moved from in the line before, so the reference has to come from the
        // vector.
        return *clients.back();
    }

    std::vector<std::unique_ptr<Client>> clients;
};

TEST_F(ImWindow, TwoOperatorsOnOneDatabaseExchangeMessages)
{
    TARN_REQUIRE_DB();
    Client& a = Open(2); // zhangsan
    Client& b = Open(3); // lisi
    EXPECT_TRUE(a.main->pageMain->isTabVisible(a.main->pageMain->indexOf(a.main->tabIM_local)));

    a.ShowMessaging();
    // The colleague rows arrive through the poll, so choosing at once could pass -1 as the row.
    QTRY_VERIFY_WITH_TIMEOUT(a.RowOf(3) >= 0, 10000);
    a.im().ChooseColleagueRow(a.RowOf(3));
    EXPECT_EQ(a.im().chatName->text(), QStringLiteral("lisi"));
    ASSERT_TRUE(a.im().btnSend->isEnabled());
    // The double quotes and the apostrophe must come back from the database unchanged.
    a.im().memSend->setPlainText(QStringLiteral("下午开会,带上\"完工数据\"'s"));
    a.im().btnSend->click();
    // The box is emptied within the click itself, whereas the conversation below is waited for,
    // because the sent message appears there later.
    EXPECT_TRUE(a.im().memSend->toPlainText().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(a.im().edtChat->toPlainText().contains(QStringLiteral("下午开会,带上\"完工数据\"'s")), 10000);
    // The heading of a direct message names both the sender and the addressee; a group message has
    // no addressee, which the group test checks.
    EXPECT_TRUE(a.im().edtChat->toPlainText().contains(QStringLiteral("zhangsan 在")));
    EXPECT_TRUE(a.im().edtChat->toPlainText().contains(QStringLiteral("对 lisi 说:")));

    // lisi's list shows zhangsan red (an unread message) and blue once read (he just sent).
    b.ShowMessaging();
    QTRY_VERIFY_WITH_TIMEOUT(b.RowOf(2) >= 0 && b.Colour(2) == QColor(Qt::red), 10000);
    EXPECT_EQ(b.RowOf(2), 0); // unread first
    b.im().ChooseColleagueRow(b.RowOf(2));
    QTRY_VERIFY_WITH_TIMEOUT(b.im().edtChat->toPlainText().contains(QStringLiteral("下午开会")), 10000);
    // Emits the combo box's signal directly, as a user's pick would. Index 1 is the second quick
    // reply, and its text lands in the send box without being sent.
    b.im().cbbList->activated(1);
    EXPECT_EQ(b.im().memSend->toPlainText(), QStringLiteral("明白"));
    b.im().btnSend->click();
    QTRY_VERIFY_WITH_TIMEOUT(b.RowOf(2) >= 0 && b.Colour(2) == QColor(Qt::blue), 10000);

    QTRY_VERIFY_WITH_TIMEOUT(a.im().edtChat->toPlainText().contains(QStringLiteral("lisi 在")), 10000);
    // The newest message stands last, so the reply must end the text.
    EXPECT_TRUE(a.im().edtChat->toPlainText().endsWith(QStringLiteral("明白")));
    // Nothing was shown to either operator during the exchange; on failure the texts are printed,
    // joined with a bar.
    EXPECT_TRUE(a.op.texts().isEmpty()) << a.op.texts().join(u'|').toStdString();
    EXPECT_TRUE(b.op.texts().isEmpty()) << b.op.texts().join(u'|').toStdString();
}

TEST_F(ImWindow, TheViewedOperatorBoxIsForOperatorOneOnlyAndTheQuickRepliesAreNine)
{
    TARN_REQUIRE_DB();
    Client& z = Open(2);
    Client& admin = Open(1);
    EXPECT_TRUE(z.im().edtRevUserID->isHidden());
    EXPECT_TRUE(z.im().dbgImcur->isColumnHidden(7));
    EXPECT_FALSE(admin.im().edtRevUserID->isHidden());
    EXPECT_FALSE(admin.im().edtRevUserID->isReadOnly());
    EXPECT_FALSE(admin.im().dbgImcur->isColumnHidden(7));
    EXPECT_EQ(admin.im().edtRevUserID->text(), QStringLiteral("1"));
    EXPECT_EQ(admin.im().edtRevUserID->toolTip(), QStringLiteral("收信员工ID,缺省是操作者ID"));
    // For both operators the box starts with their own ID, although only operator 1 can see it.
    EXPECT_EQ(z.im().edtRevUserID->text(), QStringLiteral("2"));

    ASSERT_EQ(z.im().cbbList->count(), 9);
    EXPECT_EQ(z.im().cbbList->itemText(0), QStringLiteral("知道了,按您说的办"));
    EXPECT_EQ(z.im().cbbList->itemText(8), QStringLiteral("郁闷,不想再见到你了!"));

    // Operator 1 reads zhangsan's conversation with lisi, then answers as himself.
    Chat(2, 3, Today(0, 0, 1), QStringLiteral("张三对李四"));
    admin.ShowMessaging();
    QTRY_VERIFY_WITH_TIMEOUT(admin.RowOf(3) >= 0, 10000);
    admin.im().edtRevUserID->setText(QStringLiteral("2"));
    // setText() does not emit editingFinished, so the signal is raised by hand to make the page
    // take over the new ID.
    emit admin.im().edtRevUserID->editingFinished();
    admin.im().ChooseColleagueRow(admin.RowOf(3));
    QTRY_VERIFY_WITH_TIMEOUT(admin.im().edtChat->toPlainText().contains(QStringLiteral("张三对李四")), 10000);
    admin.im().memSend->setPlainText(QStringLiteral("管理员"));
    admin.im().btnSend->click();
    // Sending puts the box back from 2 to 1. The page then shows admin's own conversation with
    // lisi, which is why the text between zhangsan and lisi has to be gone below.
    EXPECT_EQ(admin.im().edtRevUserID->text(), QStringLiteral("1"));
    QTRY_VERIFY_WITH_TIMEOUT(admin.im().edtChat->toPlainText().contains(QStringLiteral("admin 在")), 10000);
    EXPECT_FALSE(admin.im().edtChat->toPlainText().contains(QStringLiteral("张三对李四")));

    // A person who may not log in: their conversation shows, sending is off.
    z.ShowMessaging();
    QTRY_VERIFY_WITH_TIMEOUT(z.RowOf(4) >= 0, 10000);
    z.im().ChooseColleagueRow(z.RowOf(4));
    EXPECT_EQ(z.op.lastText(), TImSession::CannotSendText());
    EXPECT_FALSE(z.im().btnSend->isEnabled());
}

TEST_F(ImWindow, PausingStopsThePollAndResumingGoesOnWithTheSamePartnerAndDay)
{
    TARN_REQUIRE_DB();
    Client& z = Open(2);
    TThreadQuery& thread = *z.main->ImThread();
    z.ShowMessaging();
    QTRY_VERIFY_WITH_TIMEOUT(z.RowOf(3) >= 0, 10000);
    z.im().ChooseColleagueRow(z.RowOf(3));
    z.im().btnDayBack->click();
    const QDate day = z.im().dtP_btime->date();
    // One click on btnDayBack goes back exactly one day from the session date. This day is
    // compared again after the pause.
    EXPECT_EQ(day, now.date().addDays(-1));
    // Stopped by hand so that the isActive() check after the click proves that the click started
    // the timer.
    z.main->Timer2->stop();

    // "停止刷新(选)": paused, and the heartbeat timer gives one more tick.
    z.im().chkStopRefresh->click();
    EXPECT_TRUE(thread.Paused());
    EXPECT_TRUE(z.main->Timer2->isActive());
    // Gives a pass that was already running at the moment of the pause time to finish before the
    // count is taken.
    QTest::qWait(150);
    const int passes = thread.Passes();
    // At a period of 50 about six further passes would fit into this wait, so an unchanged count
    // means the thread really rests.
    QTest::qWait(300);
    EXPECT_EQ(thread.Passes(), passes);
    z.im().chkStopRefresh->click();
    EXPECT_FALSE(thread.Paused());
    QTRY_VERIFY_WITH_TIMEOUT(thread.Passes() > passes, 10000);

    // The planning hook: paused with the timer off, then both back.
    z.main->PauseIm(false, true);
    EXPECT_TRUE(thread.Paused());
    EXPECT_FALSE(z.main->Timer2->isActive());
    // Stored while the thread is paused and dated at noon of the viewed day, so it belongs to the
    // conversation that is loaded again below.
    Chat(3, 2, QDateTime(day, QTime(12, 0)), QStringLiteral("昨天的消息"));
    z.main->PauseIm(true, false);
    EXPECT_FALSE(thread.Paused());
    EXPECT_TRUE(z.main->Timer2->isActive());
    EXPECT_EQ(z.im().Session().PartnerId(), 3);
    EXPECT_EQ(z.im().dtP_btime->date(), day);
    z.im().btnDayBack->click();
    z.im().btnDayNext->click(); // the same day again, loaded once more
    QTRY_VERIFY_WITH_TIMEOUT(z.im().edtChat->toPlainText().contains(QStringLiteral("昨天的消息")), 10000);
}

TEST_F(ImWindow, GroupsAreRedUntilReadAndAMemberDoubleClickedBecomesThePartner)
{
    TARN_REQUIRE_DB();
    Group(7, QStringLiteral("生产协调群"), {2, 3});
    GroupChat(3, 7, Today(0, 0, 1), QStringLiteral("大家好"));
    Client& z = Open(2);
    // Both small grids are filled from the poll, so the test waits for them before it touches a
    // row.
    QTRY_VERIFY_WITH_TIMEOUT(z.im().dbgIMGroupSmall->rowCount() == 1 && z.im().dbgImcurSmall->rowCount() > 0, 10000);
    EXPECT_EQ(z.im().dbgIMGroupSmall->item(0, 0)->foreground().color(), QColor(Qt::red));
    // A double click on the small group grid shows the group's sub-page.
    z.im().ChooseSmallGroupRow(0);
    EXPECT_EQ(z.main->pageMain->currentWidget(), z.main->tabIM_local);
    EXPECT_EQ(z.im().PageCtl_Im->currentIndex(), 1);
    EXPECT_EQ(z.im().chatName->text(), QStringLiteral("生产协调群"));
    ASSERT_EQ(z.im().dbgIMMember->rowCount(), 2);
    // In a group the sender is headed by "u3", the same text the member grid shows, and not by the
    // name lisi used in direct messages.
    QTRY_VERIFY_WITH_TIMEOUT(z.im().edtChat->toPlainText().contains(QStringLiteral("u3 在")), 10000);
    EXPECT_FALSE(z.im().edtChat->toPlainText().contains(QStringLiteral("对 ")));
    z.im().memSend->setPlainText(QStringLiteral("收到"));
    z.im().btnSend->click();
    QTRY_VERIFY_WITH_TIMEOUT(z.im().edtChat->toPlainText().endsWith(QStringLiteral("收到")), 10000);
    // The mark changes only after the group has been read, which shows with some delay, hence the
    // wait instead of a direct check.
    QTRY_VERIFY_WITH_TIMEOUT(z.im().dbgIMGroup->item(0, 0)->foreground().color() != QColor(Qt::red), 10000);

    // The member u3 (lisi) becomes the partner on the colleague sub-page.
    int lisi = 0;
    for (int i = 0; i < z.im().dbgIMMember->rowCount(); ++i)
        if (z.im().dbgIMMember->item(i, 0)->text() == QStringLiteral("u3"))
            lisi = i;
    z.im().ChooseMemberRow(lisi);
    EXPECT_EQ(z.im().PageCtl_Im->currentIndex(), 0);
    EXPECT_EQ(z.im().Session().PartnerId(), 3);
    EXPECT_EQ(z.im().chatName->text(), QStringLiteral("lisi"));
}

TEST_F(ImWindow, TheFirstPagesSmallGridAndShowingThePageChooseAColleague)
{
    TARN_REQUIRE_DB();
    Client& z = Open(2);
    // The small grid must have as many rows as ColleagueRows(), because the row found by RowOf()
    // is used as the row of the small grid as well.
    QTRY_VERIFY_WITH_TIMEOUT(z.RowOf(3) >= 0 && z.im().dbgImcurSmall->rowCount() == z.im().ColleagueRows().size(), 10000);
    // A double click on the small grid shows the messaging page with that colleague.
    z.im().ChooseSmallColleagueRow(z.RowOf(3));
    EXPECT_EQ(z.main->pageMain->currentWidget(), z.main->tabIM_local);
    EXPECT_EQ(z.im().PageCtl_Im->currentIndex(), 0);
    EXPECT_EQ(z.im().Session().PartnerId(), 3);
    EXPECT_EQ(z.im().chatName->text(), QStringLiteral("lisi"));
    // The row picked on the colleague grid is chosen when the page is shown again.
    z.main->pageMain->setCurrentWidget(z.main->TabMain);
    // Only moves the current cell while another page is in front; the partner changes from 3 to 5
    // when the messaging page is shown again.
    z.im().dbgImcur->setCurrentCell(z.RowOf(5), 0);
    z.main->pageMain->setCurrentWidget(z.main->tabIM_local);
    EXPECT_EQ(z.im().Session().PartnerId(), 5);
    EXPECT_EQ(z.im().chatName->text(), QStringLiteral("zhaoliu"));
    EXPECT_TRUE(z.op.texts().isEmpty());
}

TEST_F(ImWindow, TheMenuCodeOpensTheGroupWindow)
{
    TARN_REQUIRE_DB();
    Client& admin = Open(1);
    const FormRegistry forms = TestForms();
    admin.main->SetFormRegistry(forms);
    admin.main->SetFunctionCaption(QStringLiteral("即时通信工作组"));
    admin.main->DispatchMenuCode(BhOf(QStringLiteral("GROUPINFO")), QStringLiteral("GROUPINFO"));
    QWidget* form = admin.main->FormInstance(QStringLiteral("TfrmIM_GroupInfo"));
    ASSERT_NE(form, nullptr);
    // The login options are the defaults here, and the form opens as a window of its own, not as a
    // tab.
    EXPECT_TRUE(form->isWindow());
    form->close();
}

TEST_F(ImWindow, TheGroupWindowJoinsAnOperatorOnceAndMovesToTheNext)
{
    TARN_REQUIRE_DB();
    // This test needs no main window: the form works on the fixture's own data module and its
    // scripted operator.
    Login(1);
    Group(7, QStringLiteral("生产协调群"), {});
    // Created on the heap without an owner because the form deletes itself when closed. The
    // QPointer turns null at that moment, so the end of the test can observe it.
    auto* form = new test::OpenedForm<TfrmIM_GroupInfo>(*dm);
    QPointer<TfrmIM_GroupInfo> alive(form);
    ASSERT_EQ(form->dbgImBase->rowCount(), 1);
    EXPECT_EQ(form->CurrentGroup(), 7);
    // Candidates: the operators who may log in, by code.
    QStringList names;
    for (int i = 0; i < form->dbgDetail->rowCount(); ++i)
        names << form->dbgDetail->item(i, 1)->text();
    EXPECT_FALSE(names.contains(QStringLiteral("wangwu")));
    // Two operators are joined below and the cursor then rests on a third, so fewer than three
    // rows could not show the move.
    ASSERT_GE(names.size(), 3);
    form->dbgDetail->setCurrentCell(0, 0);
    EXPECT_TRUE(form->btnIns->isEnabled());
    form->btnIns->click();
    // Traced: the first click joins row 0 and moves to row 1, the second joins row 1 and moves to
    // row 2.
    form->btnIns->click(); // repeated clicks add the following operators
    EXPECT_EQ(form->dbgMember->rowCount(), 2);
    EXPECT_EQ(form->CurrentCandidateRow(), 2);
    // Back on a member: the button is off.
    form->dbgDetail->setCurrentCell(0, 0);
    EXPECT_FALSE(form->btnIns->isEnabled());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM IM_Group_Member WHERE GID = 7")), 2);

    // 新建 and 删除 through the operator's answers.
    op.answerText(QStringLiteral("质量群"));
    form->BitBtn1->click();
    ASSERT_EQ(form->dbgImBase->rowCount(), 2);
    EXPECT_EQ(form->dbgImBase->item(form->dbgImBase->currentRow(), 0)->text(), QStringLiteral("质量群"));
    EXPECT_TRUE(form->btnIns->isEnabled()); // nobody in the new group yet
    op.answerConfirm(true);
    op.answerConfirm(true);
    form->BitBtn2->click();
    EXPECT_EQ(form->dbgImBase->rowCount(), 1);
    form->BitBtn3->click();
    // The deletion may wait for the event loop, so the check has to keep it running.
    QTRY_VERIFY(alive.isNull()); // freed on close
}

} // namespace
