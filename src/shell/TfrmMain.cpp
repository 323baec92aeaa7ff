/*
 * Builds the main window and takes a session from login to its end. FormCreate() runs the login
 * dialog and, if a session exists, PostLoginSetup() creates the data modules, the menu and the
 * messaging; showing the window then compares the client version with the database. Timer2 drives
 * the heartbeat and the work list. Closing goes through FormClose(), which may refuse, and the
 * paths that end the program meet in EndProgram(), which emits programEnd once. The flags ready_,
 * shown_, closed_ and ending_ record how far this has gone.
 */
#include "shell/TfrmMain.h"
#include "shell/FrmMainSection.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/Teardown.h"
#include "platform/ui/TfmForm.h"
#include "shared/FormRegistry.h"
#include "shared/TLanguageFile.h"
#include "shared/TdmFinance.h"
#include "shared/TdmSchdule.h"
#include "shared/Tdm_MRP.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shell/ClientVersion.h"
#include "shell/PrintForms.h"
#include "shell/ShellLog.h"
#include "shell/TDispatchTable.h"
#include "shell/TImPage.h"
#include "shell/TMenuTree.h"
#include "shell/TThreadQuery.h"
#include "shell/TfrmLogin.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarn {

namespace {


// The registry of a window that was given none: every function is not yet available.
const FormRegistry& NoForms()
{
    // Static, because the window keeps only a pointer to its registry.
    static const FormRegistry none;
    return none;
}

} // namespace

TfrmMain::TfrmMain(TdmUpdata& dm, TLoginOptions loginOptions, QWidget* parent)
    : QMainWindow(parent), dm_(dm), loginOptions_(std::move(loginOptions)),
      ini_(TClientIni::PathIn(dm.ProgramDir())), session_(dm)
{
    setObjectName(QStringLiteral("frmMain"));
    // Set before the window is built, so registry_ is never null, even if SetFormRegistry() is not
    // called.
    registry_ = &NoForms();
    BuildWindow();
    // The work list is reached through a function object, so it can be replaced; Timer2Timer()
    // skips the list when it is empty.
    buildWorkList_ = [this] { return RebuildWorkList(); };
    // F1 and the help command show their topics in the help window.
    InstallHelpWindow(dm_, this);
    // The forms reach the shell's services through the data module.
    dm_.SetShell(this);
}

TfrmMain::~TfrmMain()
{
    // The forms it holds call nothing back from here on, and no editor that loses the focus
    // while the window goes writes or asks (platform/ui/Teardown.h).
    ui::BeginTeardown(*this);
    StopIm();
    // Hosted windows go before the data module they use, and before the services they call.
    for (const QPointer<QWidget>& form : std::as_const(instances_))
        delete form.data();
    // Another window may have registered itself as the shell since; its registration must not be
    // removed.
    if (&dm_.Shell() == this)
        dm_.SetShell(nullptr);
}

// Keeps the address only, so the registry has to outlive the window. Findings of the check are
// logged and do not stop the registry from being used.
void TfrmMain::SetFormRegistry(const FormRegistry& registry)
{
    registry_ = &registry;
    for (const QString& finding : TDispatcher::CheckRegistry(registry))
        qCWarning(lcShell).noquote() << finding;
    UpdateCommandAvailability();
}

void TfrmMain::BuildWindow()
{
    resize(1280, 720);

    BuildBuiltInMenu();

    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto command = [this](const char* name, const QString& text, const QString& hint, auto slot) {
        QAction* a = ToolBar1->addAction(text, this, slot);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        a->setStatusTip(hint);
    };
    command("SpeedButton1", QStringLiteral("修改密码"), QStringLiteral("修改密码"), &TfrmMain::SpeedButton1Click);
    command("SpeedButton4", QStringLiteral("查询ITEM编码"), QStringLiteral("查询ITEM编码"), &TfrmMain::SpeedButton4Click);
    command("SpeedButton10", QStringLiteral("计算器"), QStringLiteral("计算器"), &TfrmMain::SpeedButton10Click);
    command("SpeedButton12", QStringLiteral("帮助"), QStringLiteral("帮助（F1_与当前模块内容相关）"), &TfrmMain::HelpClick);
    // Goes through closeEvent(), so leaving by this button asks the same questions as closing the
    // window.
    command("SpeedButton6", QStringLiteral("退   出"), QStringLiteral("退出"), &QWidget::close);
    ToolBar1->addSeparator();
    ToolBar1->addWidget(new QLabel(QStringLiteral(" 子窗口宽: "), ToolBar1));
    edit_subFormWidth = new QLineEdit(ToolBar1);
    edit_subFormWidth->setObjectName(QStringLiteral("edit_subFormWidth"));
    edit_subFormWidth->setFixedWidth(56);
    edit_subFormWidth->setToolTip(QStringLiteral("子窗口宽度（700..1000）"));
    ToolBar1->addWidget(edit_subFormWidth);
    ToolBar1->addWidget(new QLabel(QStringLiteral(" 高: "), ToolBar1));
    edtSubFormHigh = new QLineEdit(ToolBar1);
    edtSubFormHigh->setObjectName(QStringLiteral("edtSubFormHigh"));
    edtSubFormHigh->setFixedWidth(56);
    edtSubFormHigh->setToolTip(QStringLiteral("子窗口高度（500..700）"));
    ToolBar1->addWidget(edtSubFormHigh);
    ToolBar1->addWidget(new QLabel(QStringLiteral("  "), ToolBar1));
    chk_IsMoreLine = new QCheckBox(QStringLiteral("多行显示(选)"), ToolBar1);
    chk_IsMoreLine->setObjectName(QStringLiteral("chk_IsMoreLine"));
    ToolBar1->addWidget(chk_IsMoreLine);
    connect(chk_IsMoreLine, &QCheckBox::clicked, this, &TfrmMain::chk_IsMoreLineClick);
    // Not visible to the user: its current index is the language number from which
    // SelectLanguageFiles() builds both file paths.
    cbx_Languge = new QComboBox(this);
    cbx_Languge->setObjectName(QStringLiteral("cbx_Languge"));
    for (int i = 0; i < 4; ++i)
        cbx_Languge->addItem(LanguageFolderName(i));
    cbx_Languge->hide();

    pageMain = new QTabWidget(this);
    pageMain->setObjectName(QStringLiteral("pageMain"));
    pageMain->setTabPosition(QTabWidget::South);
    setCentralWidget(pageMain);

    TabMain = new QWidget;
    TabMain->setObjectName(QStringLiteral("TabMain"));
    auto* split = new QSplitter(Qt::Horizontal, TabMain);
    auto* mainLayout = new QVBoxLayout(TabMain);
    mainLayout->setContentsMargins(4, 4, 4, 4);
    mainLayout->addWidget(split);

    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    tv1 = new QTreeWidget(left);
    tv1->setObjectName(QStringLiteral("tv1"));
    tv1->setHeaderHidden(true);
    tv1->setIndentation(22);
    tv1->setRootIsDecorated(false);
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv1->setMouseTracking(true); // the status tips of functions not yet available
    connect(tv1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { tv1Click(node); });
    connect(tv1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) { tv1DblClick(node); });
    leftLayout->addWidget(tv1, 4);
    lb_Menu_Ctrl = new QListWidget(left);
    lb_Menu_Ctrl->setObjectName(QStringLiteral("lb_Menu_Ctrl"));
    lb_Menu_Ctrl->addItems(ClosedFunctionCodes());
    lb_Menu_Ctrl->hide();
    BuildWorkListGrid(left);
    leftLayout->addWidget(stgdWklst, 2);

    pgcMDoc = new QTabWidget(split);
    pgcMDoc->setObjectName(QStringLiteral("pgcMDoc"));
    TabTfrmMain = new QWidget;
    TabTfrmMain->setObjectName(QStringLiteral("TabTfrmMain"));
    auto* pageLayout = new QVBoxLayout(TabTfrmMain);
    imgFlow = new QLabel(TabTfrmMain);
    imgFlow->setObjectName(QStringLiteral("imgFlow"));
    imgFlow->setAlignment(Qt::AlignCenter);
    pageLayout->addWidget(imgFlow);
    pgcMDoc->addTab(TabTfrmMain, QStringLiteral("工作列表"));
    pgcMDoc->setTabsClosable(true);
    UpdateTabCloseButtons(0);
    connect(pgcMDoc, &QTabWidget::tabCloseRequested, this, &TfrmMain::CloseTab);
    connect(pgcMDoc, &QTabWidget::currentChanged, this, &TfrmMain::pgcMDocChange);
    split->addWidget(left);
    split->addWidget(pgcMDoc);
    // Extra width goes to the document pages, while the menu side keeps its 280 pixels; the two
    // sizes add up to the initial window width of 1280.
    split->setStretchFactor(1, 1);
    split->setSizes({280, 1000});
    pageMain->addTab(TabMain, QStringLiteral("即办工作"));

    tabIM_local = new QWidget;
    tabIM_local->setObjectName(QStringLiteral("tabIM_local"));
    pageMain->addTab(tabIM_local, QStringLiteral("企业内部即时通信"));
    BuildImPage(left);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Ticks once a second from construction on, thus already before the login; Timer2Timer()
    // ignores these ticks until there is a user ID.
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TfrmMain::Timer2Timer);
    Timer2->start();

    lblSession = new QLabel(statusBar());
    lblSession->setObjectName(QStringLiteral("lblSession"));
    statusBar()->addPermanentWidget(lblSession);
}

void TfrmMain::BuildBuiltInMenu()
{
    // The built-in main menu; the menu generated from the function catalogue replaces it.
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MyMainMenu"));
    QMenu* file = bar->addMenu(QStringLiteral("文件"));
    file->addAction(QStringLiteral("退出"), this, &QWidget::close)->setObjectName(QStringLiteral("N1"));
    QMenu* about = bar->addMenu(QStringLiteral("关于"));
    about->addAction(QStringLiteral("帮助"), this, &TfrmMain::HelpClick)->setObjectName(QStringLiteral("N4"));
    about->addAction(QStringLiteral("关于软件开发商"), this, &TfrmMain::N5Click)->setObjectName(QStringLiteral("N5"));
    about->addAction(QStringLiteral("用户支持中心"), this, &TfrmMain::N6Click)->setObjectName(QStringLiteral("N6"));
}

// Runs the start of the program up to a finished login. It returns false after EndProgram() if
// there is no session to work with; the caller should then not go on to show the window.
bool TfrmMain::FormCreate()
{
    TGlobalParams& gp = dm_.GlobalParams();
    workListFailures_ = 0;
    gp.SetComputerName(TSessionCheck::GetComputerName());
    move(0, 0);

    // The language of the INI file counts only for ApplyToForm() below and is replaced right after
    // it.
    gp.SetUiLanguage(ini_.Language());
    gp.SetUseAppServer(ini_.UseAppServer());
    edit_subFormWidth->setText(QString::number(ini_.SubWidth()));
    edtSubFormHigh->setText(QString::number(ini_.SubHigh()));

    dm_.LanguageFile().ApplyToForm(this);
    // Forms keep the captions they are built with: the client runs in GB2312 whatever the
    // INI file says.
    gp.SetUiLanguage(QStringLiteral("GB2312"));
    // Must come before SelectLanguageFiles(), which reads this index.
    cbx_Languge->setCurrentIndex(0);
    cbx_Languge->hide();
    SetWorkFolders();
    SelectLanguageFiles();

    {
        TfrmLogin login(dm_, ini_, loginOptions_, this);
        const int result = login.exec();
        // Even an accepted login ends the program if the service asked for termination.
        if (result != QDialog::Accepted || login.TerminateRequested()) {
            // A session that exists (the client update was pushed) ends properly.
            if (gp.IsLoggedIn())
                FormClose(true);
            EndProgram();
            return false;
        }
    }
    // An accepted dialog is not enough; the global parameters must also hold a session.
    if (!gp.IsLoggedIn()) {
        EndProgram();
        return false;
    }
    PostLoginSetup();
    return true;
}

// The report folder ends with a slash and the temporary folder does not: for "/opt/erp" they are
// "/opt/erp/Report/" and "/opt/erp/Mi_temp". Code that appends file names has to respect the
// difference.
void TfrmMain::SetWorkFolders()
{
    TGlobalParams& gp = dm_.GlobalParams();
    const QDir dir(dm_.ProgramDir());
    gp.SetReportDir(dir.filePath(QStringLiteral("Report")) + u'/');
    gp.SetTempDir(dir.filePath(QStringLiteral("Mi_temp")));
}

void TfrmMain::SelectLanguageFiles()
{
    const QDir dir(dm_.ProgramDir());
    const int index = cbx_Languge->currentIndex();
    dm_.LanguageFile().SetLanguageFile(dir.filePath(LanguageFileRelativePath(index)));
    dm_.LanguageFile().SetMessageFile(dir.filePath(MessageFileRelativePath(index)));
    // Qt's own buttons and dialogs (确定, 取消, 是, 否) in the same language.
    ui::InstallQtTranslations(dm_.GlobalParams().GetUiLanguage());
}

void TfrmMain::PostLoginSetup()
{
    TGlobalParams& gp = dm_.GlobalParams();
    // The data modules of planning (Tdm_MRP), of the schedules (TdmSchdule) and of finance
    // (TdmFinance), in this order.
    if (!dm_.HasMrp())
        dm_.SetMrp(std::make_shared<Tdm_MRP>(dm_));
    if (!dm_.HasSchdule())
        dm_.SetSchdule(std::make_shared<TdmSchdule>(dm_));
    if (!dm_.HasFinance())
        dm_.SetFinance(std::make_shared<TdmFinance>(dm_));
    setWindowState(Qt::WindowNoState);
    setWindowTitle(Caption());
    ready_ = true;
    // Without a user ID and a login log ID the window stays usable with its modules and caption,
    // but gets no parameters, menu tree, status text or messaging.
    if (gp.GetUserID() <= 0 || gp.GetLoginLogID() <= 0)
        return;

    db::Connection& conn = dm_.Data_01();
    // Stays 0 if the query fails; an empty table gives NULL, which also becomes 0.
    int mrpMainId = 0;
    db::TryStatement(conn, [&] { mrpMainId = conn.scalar(QStringLiteral("SELECT MAX(ID) AS Mid FROM MRP_MAIN")).toInt(); });
    gp.SetMrpMainID(mrpMainId);
    // A failure is shown to the operator, but the setup continues with the parameters as they are.
    try {
        dm_.LoadSysParams();
    } catch (const db::DbError& e) {
        qCWarning(lcShell).noquote() << "system parameters not loaded:" << e.message();
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
    }
    BuildMenuTreeRoots();
    UpdateCommandAvailability();
    pageMain->setCurrentIndex(0);
    // Hidden rather than removed, so the page and its widgets exist whether messaging is enabled
    // or not.
    pageMain->setTabVisible(pageMain->indexOf(tabIM_local), gp.GetImEnabled());
    if (gp.GetTabbedDocuments()) {
        setWindowState(Qt::WindowMaximized);
        pgcMDoc->setTabPosition(QTabWidget::North);
        chk_IsMoreLine->setText(QStringLiteral("多行显示(选)"));
    } else {
        pgcMDoc->setTabPosition(QTabWidget::South);
        chk_IsMoreLine->setText(QStringLiteral("统一大小(选)"));
        chk_IsMoreLine->setChecked(false);
    }
    // The recount is not essential for the start: a failure leaves a warning in the log and the
    // setup goes on.
    if (!db::TryStatement(conn, [&] { dm_.ResetWorkNumIfFlagged(); }))
        qCWarning(lcShell) << "the to-do counters were not recounted";
    gp.SetMessagingIdle(true);
    // The messaging page (its date, receiver and colleague list) is prepared here.
    if (im_)
        im_->Prepare();
    const QPixmap flow(QDir(gp.GetReportDir()).filePath(QStringLiteral("Main.jpg")));
    // A missing or unreadable picture gives a null pixmap, and the page then stays blank.
    if (!flow.isNull())
        imgFlow->setPixmap(flow);
    // Remembered for FormClose(), which asks for this size again. The comparison is strict, so a
    // screen exactly as high as the design height is left alone.
    savedScreen_ = TfmForm::ScreenRect().size();
    if (savedScreen_.height() > TfmForm::DesignHeight && gp.GetChangeScreen())
        SetDisplayMode(TfmForm::DesignWidth, TfmForm::DesignHeight);
    // The messaging poll thread starts here, last.
    StartIm();

    lblSession->setText(QStringLiteral("操作员：%1    部门：%2    计算机：%3    应用服务器：%4    登录日期：%5")
                                 .arg(gp.GetUserName(), gp.GetDeptCode(), gp.GetComputerName(),
                                      gp.GetUseAppServer() ? gp.GetAppServerHost() : QStringLiteral("（直接连接数据库）"),
                                      dm_.SessionNow().toString(QStringLiteral("yyyy.MM.dd"))));
}

// The English name follows in full-width brackets only if there is one: the user "wang" with the
// name "Tom" is shown as "wang（Tom）".
QString TfrmMain::Caption() const
{
    const TGlobalParams& gp = dm_.GlobalParams();
    QString who = gp.GetUserName();
    if (!gp.GetEnglishName().isEmpty())
        who += QStringLiteral("（") + gp.GetEnglishName() + QStringLiteral("）");
    return QStringLiteral("TarnERP %1  —  操作员：%2").arg(QString::fromLatin1(ClientVersion), who);
}

// Changes nothing: it logs the requested size and returns false, which both callers ignore.
bool TfrmMain::SetDisplayMode(int width, int height)
{
    qCInfo(lcShell) << "display mode" << width << "x" << height << "not changed: no display-mode switch here";
    return false;
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events come again whenever the window is hidden and shown. The flag is set before
    // FormShow(), because its message boxes run an event loop in which another show event could
    // arrive.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// Checks the session when the window first appears: the client version must match the database,
// and a session with a login log must have a user name.
void TfrmMain::FormShow()
{
    TGlobalParams& gp = dm_.GlobalParams();
    const QString version = QString::fromLatin1(ClientVersion);
    // The version loaded with the system parameters is compared first, and the table is asked only
    // if it differs. If that query fails, expected keeps the differing value and the client ends;
    // a missing row gives an empty text and ends it too.
    if (gp.GetSys613001Text() != version) {
        QString expected = gp.GetSys613001Text();
        db::TryStatement(dm_.Data_01(), [&] {
            expected = dm_.Data_01()
                           .scalar(QStringLiteral("SELECT sysTag FROM syscode_publish WHERE id = 613001"))
                           .toString()
                           .trimmed();
        });
        if (expected != version) {
            // This client does not fit the database: it says so and closes its session.
            dm_.Op().showMessage(dm_.GetMsg(FrmMain(), QStringLiteral("err003")) + QStringLiteral(" (%1 / %2)")
                                     .arg(version, expected),
                                 TdmUpdata::ProgramTitle());
            // The login log is closed here directly, because EndProgram() only stops the timer and
            // sends the signal.
            dm_.EndLoginLog();
            EndProgram();
            return;
        }
    }
    if (gp.GetLoginLogID() > 0 && gp.GetUserName().isEmpty()) {
        dm_.ShowMsg(FrmMain(), QStringLiteral("err002"));
        close();
    }
}

// Does the periodic work once a user is logged in: first the heartbeat, then the work list. A
// failed heartbeat is only logged and does not keep the list from being built.
void TfrmMain::Timer2Timer()
{
    TGlobalParams& gp = dm_.GlobalParams();
    if (gp.GetUserID() < 1)
        return;
    // Stopped before the database work, so that no further tick can enter the handler while it
    // runs.
    Timer2->stop();
    try {
        session_.SessionHeartbeat();
    } catch (const db::DbError& e) {
        qCWarning(lcShell).noquote() << "session heartbeat failed:" << e.message();
    }
    if (!buildWorkList_)
        return;
    stgdWklst->setRowCount(2);
    if (buildWorkList_()) {
        // One failure is tolerated and the second in a row ends the program; a success in between
        // starts the count again at 0.
        workListFailures_ = 0;
    } else if (++workListFailures_ > 1) {
        EndProgram();
    }
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // After a completed FormClose() a further close is accepted without running it again. A
    // refusal ignores the event, and the window stays open with its session.
    if (closed_ || FormClose(false)) {
        event->accept();
        EndProgram();
    } else {
        event->ignore();
    }
}

void TfrmMain::keyPressEvent(QKeyEvent* event)
{
    // F1: the help of the function of the active tab or of the last dispatch.
    if (event->key() == Qt::Key_F1) {
        HelpClick();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Ends the session and returns whether the window may close. With forced set the questions are
// left out, but CloseTabsToQuit() can still refuse. Everything that can refuse comes before
// closed_ is set; everything after it only saves, logs and stops, and its failures do not hold up
// the closing.
bool TfrmMain::FormClose(bool forced)
{
    TGlobalParams& gp = dm_.GlobalParams();
    if (closed_)
        return true;
    if (!gp.IsLoggedIn()) {
        closed_ = true; // no session: nothing to end, nothing written
        return true;
    }
    RemoveEmptyTabs();
    // One question for the whole program (TfrmMain_Quit.cpp), the windows with work named.
    if (!forced && (QuitRefusedByTab() || !AskToQuit()))
        return false;
    if (!CloseTabsToQuit())
        return false;

    // Set only now, so that a refused attempt leaves the session intact and the next one asks
    // everything again.
    closed_ = true;
    gp.SetMessagingIdle(true);
    // The messaging poll thread is stopped here, before any data module goes.
    StopIm();
    Timer2->stop();
    if (gp.GetChangeScreen())
        SetDisplayMode(savedScreen_.width(), savedScreen_.height());
    // The closing entry is written while the login log is still open. If it fails, a warning is
    // logged and the login log is ended all the same.
    if (dm_.IsConnected()) {
        QString error;
        if (!db::TryStatement(dm_.Data_01(), [&] { dm_.LogOperation(19999, dm_.GetMsg(FrmMain(), QStringLiteral("MSG08"))); },
                              &error))
            qCWarning(lcShell).noquote() << "the end of the session was not logged:" << error;
    }
    dm_.EndLoginLog();
    ini_.WriteCloseValues(edit_subFormWidth->text(), edtSubFormHigh->text(), gp.GetChangeScreen());
    SaveUserList();
    // Comes last, so that the file includes both the window values and the operator list set
    // above.
    ini_.Save();
    return true;
}

void TfrmMain::SaveUserList()
{
    // The list is read from the database, so without a connection the entries already in the INI
    // file are kept.
    if (!dm_.IsConnected())
        return;
    QString error;
    if (!db::TryStatement(dm_.Data_01(), [&] { ini_.SaveUserList(dm_.Data_01()); }, &error))
        qCWarning(lcShell).noquote() << "operator list not saved:" << error;
}

void TfrmMain::EndProgram()
{
    // The version check, the timer and closeEvent() can each get here for the same session; the
    // flag lets programEnd out only the first time.
    if (ending_)
        return;
    ending_ = true;
    Timer2->stop();
    emit programEnd();
}

} // namespace tarn
