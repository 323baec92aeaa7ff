/*
 * Runs the server window's work: it loads the configuration into the shared state, keeps its own
 * database connection and starts update downloads. FormCreate comes first, because it fills the
 * state and sets the key the sessions use. After that the timer drives the work: a tick connects
 * when there is no connection, reads the administrator password and starts an update when one is
 * due. Signals tell the window what to show, so nothing here needs a widget.
 */
#include "server/TServerMain.h"
#include "platform/db/CompanyDatabase.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "server/ServerLog.h"
#include "server/TAppServerState.h"
#include "server/TUpdateRun.h"

namespace tarn {

namespace {
const QString Caption = QStringLiteral("Tarn软件");
}

TServerMain::TServerMain(std::shared_ptr<TAppServerState> state, Operator& op, QString folder, QObject* parent)
    : QObject(parent), state_(std::move(state)), op_(op), folder_(std::move(folder))
{
    timer_.setInterval(TimerIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &TServerMain::Timer1Timer);
}

TServerMain::~TServerMain() = default;

bool TServerMain::FormCreate()
{
    setDownloadEnabled(false);
    TServerSettings& settings = state_->settings();
    bool configured = LoadServerConfig();
    if (!configured) {
        if (settings.ImportIniConfig()) {
            // Loads from the store what the import just wrote, so the record takes the same path
            // as on a normal start, password deciphering included.
            LoadServerConfig();
            configured = true;
        } else if (!state_->hasOverride()) {
            op_.showMessage(QStringLiteral("配置文件不正确，请手工配置"), Caption);
            emit configTabShown(false);
        }
    }
    // The key is set up in every case, so that sessions and configuration agree on it.
    state_->setKey(settings.ScramblingKey());
    // A database from the command line is enough to run, even with nothing stored.
    return configured || state_->hasOverride();
}

bool TServerMain::LoadServerConfig()
{
    TUpdateSettings update;
    const auto config = state_->settings().LoadServerConfig(&update, now());
    // Taken over before the result is looked at, as the load fills the update values even when no
    // database is configured.
    autoUp_ = update.autoUp;
    useModelAll_ = update.useModelAll;
    lastUpdate_ = update.lastUpdate;
    emit updateSettingsLoaded();
    if (!config)
        return false;
    state_->setLoadedConfig(*config);
    return true;
}

bool TServerMain::ConnectConfigDb()
{
    const TServerConfig config = state_->config();
    if (config.serverName.trimmed().isEmpty())
        return false;
    // Dropped before the attempt, so connected() cannot report an old connection after a failure.
    conn_.reset();
    try {
        // Looked at read-only first: a mistyped file is neither made anew nor changed.
        conn_ = db::OpenCompanyDatabase(config.params());
        emit configTabHidden();
        setDownloadEnabled(true);
        // The rows are not used. A DbError from this query leads to the catch below, so a
        // connection counts only once the query has gone through.
        conn_->query(QStringLiteral("SELECT * FROM syscode_publish WHERE id = 9903"));
        qCInfo(lcServer).noquote() << "connected to" << config.params().describe();
        return true;
    } catch (const db::DbError& e) {
        qCWarning(lcServer).noquote() << "cannot connect:" << e.message();
        conn_.reset();
        // Otherwise the message box would return every 16 seconds. BitBtn1Click starts the timer
        // again once the operator has entered new values.
        timer_.stop();
        emit configTabShown(true);
        op_.showMessage(QStringLiteral("数据库连接失败！请手动配置并连接"), Caption);
        return false;
    }
}

QString TServerMain::ReadAdminPassword()
{
    if (!conn_)
        return {};
    return conn_->scalar(QStringLiteral("SELECT Password FROM Detail WHERE ID = 1")).toString();
}

// Errors end here in the log, since an exception must not leave a slot called by Qt's event loop.
// The next tick tries again.
void TServerMain::Timer1Timer()
{
    try {
        if (!conn_) {
            if (!ConnectConfigDb())
                return;
            setDownloadEnabled(true);
        }
        adminPassword_ = ReadAdminPassword();
        if (autoUp_) {
            const QDateTime current = now();
            // Counts calendar days, not hours: from the 1st at 23:50 to the 11th at 23:00 is 10.
            // With runHour_ 23 the run starts at a tick between 23:00 and 23:59.
            if (lastUpdate_.date().daysTo(current.date()) >= 10 && current.time().hour() == runHour_)
                DownloadUpdates();
            else
                setDownloadEnabled(true);
        }
    } catch (const std::exception& e) {
        qCWarning(lcServer) << "timer:" << e.what();
    }
}

void TServerMain::btnDownLoadClick()
{
    if (lastUpdate_.date().daysTo(now().date()) < 10
        && !op_.confirm(QStringLiteral("最近更新时间少于10天!缺认再次更新吗?"), Caption))
        return;
    if (!op_.confirm(QStringLiteral("若计算机启动后已经进行过升级，为保证升级成功，需要在升级前重新启动计算机，已经重新启动过吗?"),
                     Caption))
        return;
    try {
        DownloadUpdates();
    } catch (const std::exception& e) {
        qCWarning(lcServer) << "update run:" << e.what();
    }
}

void TServerMain::DownloadUpdates()
{
    if (!conn_)
        throw db::DbError(QStringLiteral("the company database is not connected"));
    // Set before the run, so that later ticks within ten days do not start it again, even when it
    // throws. The store gets this time only through onInfoFetched.
    lastUpdate_ = now();
    emit lastUpdateChanged(lastUpdate_);
    setDownloadEnabled(false);
    TServerSettings& settings = state_->settings();
    const TUpdateSite site(settings.UpdateSite());
    TUpdateRun run(*conn_, site, folder_, lastUpdate_);
    run.onInfoFetched = [&] {
        settings.WriteRegDateTime(QStringLiteral("DLASTTIME"), lastUpdate_);
        settings.WriteRegString(QStringLiteral("AdmPwd"), adminPassword_);
    };
    const TUpdateOutcome outcome = run.Run();
    if (!outcome.canUpdate)
        return; // the button waits for the next timer tick
    setDownloadEnabled(true);
    // Ending the program makes sense only when a new server program is there and the replacer is
    // running to put it in place.
    if (outcome.serverChanged && outcome.replacerStarted)
        emit exitRequested();
}

void TServerMain::BitBtn1Click(const QString& serverName, const QString& instance, const QString& saPassword)
{
    if (!state_->settings().SaveServerConfig(serverName, instance, saPassword, autoUp_, useModelAll_))
        op_.showMessage(QStringLiteral("服务器名称或IP地址不能为空！"), Caption);
    LoadServerConfig();
    // The old connection belongs to the former settings; without it the next tick opens one with
    // the record just loaded.
    conn_.reset();
    // Sets the marker that LoginMe_TestVision passes to clients, and raises the generation so that
    // sessions reconnect.
    state_->setReconfigured();
    timer_.start();
    op_.showMessage(QStringLiteral("已设置，请启动客户端试一下,若客户端提示版本不正确，请打开本程序安装目录执行一下\"TarnTOOLS.exe\""),
                    Caption);
}

TConfigTabValues TServerMain::N4Click()
{
    // Only fills and shows the tab; nothing is stored before BitBtn1Click.
    const TConfigTabValues values = state_->settings().FillConfigTab();
    emit configTabFilled(values.serverName, values.instance);
    emit configTabShown(true);
    return values;
}

void TServerMain::FormClose()
{
    TServerSettings& settings = state_->settings();
    settings.WriteRegString(QStringLiteral("IsAUTOUp"), autoUp_ ? QStringLiteral("Y") : QString());
    settings.WriteRegString(QStringLiteral("UseModelAll"), useModelAll_ ? QStringLiteral("Y") : QString());
}

void TServerMain::setDownloadEnabled(bool enabled)
{
    // Keeps the signal to real changes, as timer ticks may set the same value again and again.
    if (downloadEnabled_ == enabled)
        return;
    downloadEnabled_ = enabled;
    emit downloadEnabledChanged(enabled);
}

} // namespace tarn
