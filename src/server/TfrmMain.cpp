/*
 * Shows the on-line sessions, the update settings and the connection form, and turns what the user
 * does into calls on TServerMain. The constructor builds the three tabs and then connects the
 * signals that carry changes back from TServerMain and TAppServerState; FormCreate must follow it
 * to run the start-up and add the tray icon. Settings go out through the widgets' signals and once
 * more through StoreUpdateTab, and come in through LoadUpdateTab with those signals blocked. Every
 * way of closing ends in closeEvent, where exitRequested_ and useTray_ decide between hiding the
 * window and ending the program.
 */
#include "server/TfrmMain.h"
#include "server/TAppServerState.h"
#include "server/TServerMain.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tarn {

namespace {

const QString UpgradeHelp = QStringLiteral(
    "升级方法：\n"
    "1. 自动升级：勾选“自动下载并更新TarnERP系统”，并保持应用服务器打开，"
    "系统在设定的时间自动下载更新。\n"
    "2. 手动升级：点击“立即下载并更新”。\n"
    "3. 客户端登录时若版本不一致，应用服务器把新的客户端推送给客户端。\n"
    "4. 每个更新包都按更新站点公布的SHA-256校验，不一致的更新包不会安装。");

} // namespace

// main and op are kept as references, so both must outlive the window.
TfrmMain::TfrmMain(TServerMain& main, Operator& op, bool useTray, QWidget* parent)
    : QMainWindow(parent), main_(main), useTray_(useTray), op_(op)
{
    setWindowTitle(QStringLiteral("TarnERP应用服务器"));
    QMenu* maintenance = menuBar()->addMenu(QStringLiteral("系统维护"));
    maintenance->addAction(QStringLiteral("重新建立连接信息"), this, &TfrmMain::N4Click);

    PageControl1 = new QTabWidget(this);
    PageControl1->setTabPosition(QTabWidget::South);
    setCentralWidget(PageControl1);
    // The tabs are built before anything is connected: the code below uses ListBox1 and
    // btnDownLoad, which are null until then. The order also makes the on-line list index 0, the
    // page FormCreate selects.
    BuildOnlineTab();
    BuildUpdateTab();
    BuildConfigTab();
    resize(640, 420);

    TAppServerState& state = main_.state();
    for (const QString& line : state.onlineLines())
        ListBox1->addItem(line);
    // Sessions change the list on their own threads; the list widget follows here.
    connect(&state, &TAppServerState::onlineLineAdded, this,
            [this](const QString& line) { ListBox1->addItem(line); }, Qt::QueuedConnection);
    // A line is found by its whole text and only the first match goes, so of two equal lines one
    // stays until the second removal. Deleting the item also takes it out of the list widget; a
    // text that is not listed is ignored.
    connect(&state, &TAppServerState::onlineLineRemoved, this, [this](const QString& line) {
        const auto items = ListBox1->findItems(line, Qt::MatchExactly);
        if (!items.isEmpty())
            delete items.first();
    }, Qt::QueuedConnection);
    // Queued like the list changes, so the message is shown from the window's event loop and not
    // inside the call that reported it.
    connect(&state, &TAppServerState::errorReported, this,
            [this](const QString& text) { op_.showMessage(text, QStringLiteral("Tarn软件")); }, Qt::QueuedConnection);

    // Connected here rather than in FormCreate, so that whatever main_.FormCreate emits already
    // reaches the widgets.
    connect(&main_, &TServerMain::updateSettingsLoaded, this, &TfrmMain::LoadUpdateTab);
    connect(&main_, &TServerMain::lastUpdateChanged, this,
            [this](const QDateTime& when) { edtLastUpTime->setText(when.toString(QStringLiteral("yyyy-MM-dd"))); });
    connect(&main_, &TServerMain::downloadEnabledChanged, btnDownLoad, &QWidget::setEnabled);
    connect(&main_, &TServerMain::configTabShown, this, &TfrmMain::ShowConfigTab);
    connect(&main_, &TServerMain::configTabHidden, this, &TfrmMain::HideConfigTab);
    // edtSaPw is left alone: the stored server and instance come back into the form, the password
    // has to be typed.
    connect(&main_, &TServerMain::configTabFilled, this, [this](const QString& server, const QString& instance) {
        edtServerName->setText(server);
        edtSqlName->setText(instance);
    });
    // The flag must be set before close(), or closeEvent would merely hide a window that has a
    // tray icon.
    connect(&main_, &TServerMain::exitRequested, this, [this] {
        exitRequested_ = true;
        close();
    });
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::BuildOnlineTab()
{
    tabOnline = new QWidget;
    auto* layout = new QVBoxLayout(tabOnline);
    ListBox1 = new QListWidget;
    layout->addWidget(ListBox1);
    PageControl1->addTab(tabOnline, QStringLiteral("在线客户:"));
}

void TfrmMain::BuildUpdateTab()
{
    tabUpdate = new QWidget;
    auto* layout = new QVBoxLayout(tabUpdate);
    layout->addWidget(new QLabel(QStringLiteral("应用服务器保持打开才能进行更新！")));
    ckbAuto = new QCheckBox(QStringLiteral("自动下载并更新TarnERP系统"));
    layout->addWidget(ckbAuto);

    auto* hourRow = new QHBoxLayout;
    hourRow->addWidget(new QLabel(QStringLiteral("自动更新时间:")));
    edtRunHour = new QSpinBox; // the up-down control comes with it
    // Hours 1 to 23 can be chosen, not 0. The starting value is set before valueChanged is
    // connected below, so building the tab does not call main_.setRunHour.
    edtRunHour->setRange(1, 23);
    edtRunHour->setValue(23);
    edtRunHour->setToolTip(QStringLiteral("自动更新时间,请选择在没有客户端登陆时间."));
    hourRow->addWidget(edtRunHour);
    hourRow->addStretch();
    layout->addLayout(hourRow);

    auto* range = new QGroupBox(QStringLiteral("应用范围"));
    auto* rangeLayout = new QHBoxLayout(range);
    rdbtn_TarnTongYong = new QRadioButton(QStringLiteral("使用全部功能"));
    rdb_Machina = new QRadioButton(QStringLiteral("使用精简功能"));
    rangeLayout->addWidget(rdbtn_TarnTongYong);
    rangeLayout->addWidget(rdb_Machina);
    layout->addWidget(range);

    auto* lastRow = new QHBoxLayout;
    lastRow->addWidget(new QLabel(QStringLiteral("上次更新日期:")));
    edtLastUpTime = new QLineEdit;
    edtLastUpTime->setReadOnly(true);
    edtLastUpTime->setToolTip(QStringLiteral("每月最多更新一次!"));
    lastRow->addWidget(edtLastUpTime);
    btnDownLoad = new QPushButton(QStringLiteral("立即下载并更新"));
    // Stays disabled until main_ reports downloadEnabledChanged with true.
    btnDownLoad->setEnabled(false);
    lastRow->addWidget(btnDownLoad);
    SpeedButton1 = new QToolButton;
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    SpeedButton1->setToolTip(QStringLiteral("打开当前文件夹"));
    lastRow->addWidget(SpeedButton1);
    layout->addLayout(lastRow);

    memoHelp = new QPlainTextEdit(UpgradeHelp);
    memoHelp->setReadOnly(true);
    layout->addWidget(memoHelp);
    edtFilePsn = new QLineEdit(main_.folder() + u'/');
    edtFilePsn->setReadOnly(true);
    edtFilePsn->setVisible(false);
    layout->addWidget(edtFilePsn);
    PageControl1->addTab(tabUpdate, QStringLiteral("更新设置"));

    // These signals fire on changes made by code as well as by the user, which is why
    // LoadUpdateTab blocks them. One radio button is enough to connect: choosing the other
    // unchecks this one, and toggled then passes false.
    connect(ckbAuto, &QCheckBox::toggled, this, [this](bool on) { main_.setAutoUpdate(on); });
    connect(edtRunHour, &QSpinBox::valueChanged, this, [this](int hour) { main_.setRunHour(hour); });
    connect(rdbtn_TarnTongYong, &QRadioButton::toggled, this, [this](bool on) { main_.setUseModelAll(on); });
    connect(btnDownLoad, &QPushButton::clicked, this, [this] { main_.btnDownLoadClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(main_.folder())); });
}

void TfrmMain::BuildConfigTab()
{
    tabSetDb = new QWidget;
    auto* layout = new QVBoxLayout(tabSetDb);
    auto* group = new QGroupBox(QStringLiteral("数据库连接信息"));
    auto* form = new QFormLayout(group);
    edtServerName = new QLineEdit;
    edtServerName->setToolTip(QStringLiteral("PostgreSQL 数据库服务器的主机名或IP地址；嵌入式数据库（SQLite）填 sqlite"));
    form->addRow(QStringLiteral("服务器计算机名称或IP地址："), edtServerName);
    edtSqlName = new QLineEdit;
    edtSqlName->setToolTip(QStringLiteral("PostgreSQL 端口，空为 5432"));
    auto* instanceRow = new QHBoxLayout;
    instanceRow->addWidget(edtSqlName);
    instanceRow->addWidget(new QLabel(QStringLiteral("（可空）")));
    form->addRow(QStringLiteral("sql server 实例名："), instanceRow);
    edtSaPw = new QLineEdit;
    edtSaPw->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("sql server 的SA密码："), edtSaPw);
    BitBtn1 = new QPushButton(QStringLiteral("配置"));
    form->addRow(QString(), BitBtn1);
    layout->addWidget(group);
    auto* note = new QLabel(QStringLiteral("注意：需要先把TarnERP的数据库文件（缺省安装位置 D:/TarnERP/DB）附加到SQL SERVER中，系统才能连接并正常使用！"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(note);
    layout->addStretch();
    PageControl1->addTab(tabSetDb, QStringLiteral("连接配置"));

    // The settings on screen are handed to main_ first, so that BitBtn1Click runs with the values
    // the user sees.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        StoreUpdateTab();
        main_.BitBtn1Click(edtServerName->text(), edtSqlName->text(), edtSaPw->text());
    });
}

void TfrmMain::FormCreate()
{
    PageControl1->setCurrentIndex(0);
    // Must come before main_.FormCreate: that call may ask for the tab through configTabShown, and
    // hiding it afterwards would undo the request.
    HideConfigTab();
    btnDownLoad->setEnabled(false);
    exitRequested_ = false;
    main_.FormCreate();
    // Read only after main_.FormCreate, so the widgets show the settings as the start-up left
    // them.
    LoadUpdateTab();
    if (useTray_) {
        // Without useTray_ the pointer stays null. The menu is given the window as parent because
        // setContextMenu does not take ownership of it.
        trayIcon = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
        auto* menu = new QMenu(this);
        menu->addAction(QStringLiteral("打开TarnERP应用服务器"), this, &TfrmMain::TarnERP1Click);
        menu->addSeparator();
        menu->addAction(QStringLiteral("退出"), this, &TfrmMain::N7Click);
        trayIcon->setContextMenu(menu);
        trayIcon->setToolTip(windowTitle());
        connect(trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                TarnERP1Click();
        });
        trayIcon->show();
    }
}

void TfrmMain::LoadUpdateTab()
{
    // Without the blockers each setChecked would send the value straight back to main_ as if the
    // user had chosen it.
    const QSignalBlocker b1(ckbAuto), b2(rdbtn_TarnTongYong), b3(rdb_Machina);
    ckbAuto->setChecked(main_.autoUpdate());
    rdbtn_TarnTongYong->setChecked(main_.useModelAll());
    // Both buttons have to be set. A checked button of an exclusive pair ignores
    // setChecked(false), so when useModelAll() turns from true to false it is this call that
    // checks rdb_Machina and thereby clears the other.
    rdb_Machina->setChecked(!main_.useModelAll());
    edtLastUpTime->setText(main_.lastUpdate().toString(QStringLiteral("yyyy-MM-dd")));
}

void TfrmMain::StoreUpdateTab()
{
    main_.setAutoUpdate(ckbAuto->isChecked());
    main_.setRunHour(edtRunHour->value());
    main_.setUseModelAll(rdbtn_TarnTongYong->isChecked());
}

void TfrmMain::ShowConfigTab(bool activate)
{
    const int index = PageControl1->indexOf(tabSetDb);
    PageControl1->setTabVisible(index, true);
    // With activate false the tab merely becomes available and the user stays on the current page.
    if (activate)
        PageControl1->setCurrentIndex(index);
}

void TfrmMain::HideConfigTab()
{
    PageControl1->setTabVisible(PageControl1->indexOf(tabSetDb), false);
}

void TfrmMain::TarnERP1Click()
{
    // showNormal brings the window back whether it was hidden or minimised; the two calls after it
    // ask for the front and the keyboard focus.
    showNormal();
    raise();
    activateWindow();
}

void TfrmMain::N7Click()
{
    exitRequested_ = true;
    close();
}

void TfrmMain::N4Click()
{
    main_.N4Click();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // Runs on every close, including one that only hides the window, so main_.FormClose can be
    // called more than once in a run.
    StoreUpdateTab();
    main_.FormClose();
    // Without a tray a hidden window could not be brought back: closing ends the program.
    if (exitRequested_ || !useTray_) {
        event->accept();
        emit programEnd();
        return;
    }
    hide();
    // The next close will end the program: with a tray, the first close hides the window,
    // TarnERP1Click shows it again without clearing the flag, and the second close is accepted and
    // emits programEnd.
    exitRequested_ = true;
    event->ignore();
}

} // namespace tarn
