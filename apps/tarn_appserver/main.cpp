// Tarn_AppServer: the application server. One instance per computer; the server window in
// the system tray when a desktop is present, else headless with the on-line list in its log.
#include "platform/ui/DialogOperator.h"
#include "platform/ui/QtTranslations.h"
#include "platform/db/CompanyDatabase.h"
#include "platform/db/Connection.h"
#include "platform/os/Logging.h"
#include "platform/os/Operator.h"
#include "platform/os/System.h"
#include "platform/rpc/Server.h"
#include "server/AppServerOptions.h"
#include "server/ServerLog.h"
#include "server/ServerStop.h"
#include "server/TAppServerState.h"
#include "server/TServerMain.h"
#include "server/TTarnAppServer.h"
#include "server/TfrmMain.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

using namespace tarn;

namespace {

// The sender of client updates (Drovane): next to this program, else in the program
// folder, else on the search path.
QString FindSender()
{
    const QStringList dirs{QCoreApplication::applicationDirPath(), os::programDir()};
    for (const QString& dir : dirs)
        for (const char* name : {"drovane", "Drovane", "Drovane.exe"}) {
            const QFileInfo fi(QDir(dir).filePath(QString::fromLatin1(name)));
            if (fi.isFile() && fi.isExecutable())
                return fi.absoluteFilePath();
        }
    return QStandardPaths::findExecutable(QStringLiteral("drovane"));
}

// Each connection takes a file handle: the soft limit goes up to the hard one. The limit in
// force afterwards (0 when unknown).
quint64 RaiseFileHandleLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? 0 : quint64(limit.rlim_cur);
}

// Where the log goes unless the settings or the command line say otherwise: the
// configuration folder given, else the settings folder, else the program's data folder.
QString DefaultLogFile(const TAppServerOptions& options)
{
    QString dir = options.configDir.isEmpty() ? qEnvironmentVariable("TARN_SETTINGS_DIR") : options.configDir;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir(dir).absoluteFilePath(QStringLiteral("tarn_appserver.log"));
}

// The message of a second start: the system's text, then who holds the lock.
QString AlreadyRunning(const os::SingleInstance::Holder& holder)
{
    QString text = QStringLiteral("TarnERP应用服务器已经运行！");
    QStringList about;
    if (!holder.details.isEmpty())
        about << holder.details;
    if (holder.pid > 0)
        about << QStringLiteral("进程 %1").arg(holder.pid);
    if (!about.isEmpty())
        text += u'\n' + about.join(QStringLiteral("，"));
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const bool headless = HeadlessRequested(argc, argv);
    std::unique_ptr<QCoreApplication> app;
    if (headless)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarn_AppServer"));

    QCoreApplication::setApplicationVersion(QStringLiteral(TARN_VERSION));
    os::InstallServerLogging();

    const TAppServerOptions options = ParseAppServerOptions(QCoreApplication::arguments());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "tarn_appserver: %s\n%s", qPrintable(options.error), qPrintable(AppServerUsage()));
        return 2;
    }
    if (options.help || options.version) {
        std::printf("%s", options.help ? qPrintable(AppServerHelp()) : "tarn_appserver " TARN_VERSION "\n");
        return 0;
    }
    QString configDir = os::programDir();
    if (!options.configDir.isEmpty()) {
        configDir = QDir(options.configDir).absolutePath();
        QDir().mkpath(configDir);
        qputenv("TARN_SETTINGS_DIR", configDir.toLocal8Bit());
    }

    LogOperator logOperator;
    ui::DialogOperator dialogOperator;
    Operator& op = headless ? static_cast<Operator&>(logOperator) : dialogOperator;

    TServerSettings settings(QDir(configDir).filePath(QStringLiteral("Tarn_AppServer.INI")));

    // Qt's own buttons and dialogs in the server's language ([LANGUGE] def_Languge).
    ui::InstallQtTranslations(
        settings.IniString(QStringLiteral("LANGUGE"), QStringLiteral("def_Languge"), QStringLiteral("cn_GB2312")));

    // The log is open before the instance check, so that a refused start is in it too; only
    // the running server sets a full log file aside.
    TLogSettings logSettings = settings.LogSettings(DefaultLogFile(options));
    if (!options.logFile.isEmpty())
        logSettings.file = QFileInfo(options.logFile).absoluteFilePath();
    TServerLog log(logSettings);
    log.file().setRotating(false);

    os::SingleInstance instance(QStringLiteral("TarnERP APPLICATION"));
    if (!instance.tryAcquire()) {
        op.showMessage(AlreadyRunning(instance.holder()), QStringLiteral("Tarn软件"));
        return 1;
    }
    log.file().setRotating(true);
    qCInfo(lcServer).noquote() << "started, process" << QCoreApplication::applicationPid() << "log" << logSettings.file;
    TServerStop stop;
    stop.CatchSignals();
    QObject::connect(&stop, &TServerStop::finished, app.get(), &QCoreApplication::quit);

    // The database drivers are loaded now: a driver loaded on demand while the process is
    // short of file handles would fail.
    for (const char* driver : {"QSQLITE", "QPSQL"}) {
        const QString name = QStringLiteral("tarn-preload-") + QLatin1String(driver);
        QSqlDatabase::addDatabase(QLatin1String(driver), name);
        QSqlDatabase::removeDatabase(name);
    }

    rpc::ServerLimits limits;
    settings.ReadLimits(limits);
    ApplyLimitOptions(options, limits);
    const quint64 handles = RaiseFileHandleLimit();
    if (handles > 0 && limits.maxConnections > 0 && quint64(limits.maxConnections) + 64 > handles)
        qCWarning(lcServer) << "the process may open" << handles << "files, fewer than" << limits.maxConnections
                            << "connections need: connections are refused while no handle is free";

    auto state = std::make_shared<TAppServerState>(std::move(settings));
    state->setBaseDir(configDir);
    state->setUpdateFolder(os::programDir());
    state->setSenderProgram(FindSender());
    if (!options.database.isEmpty()) {
        db::ConnectionParams params = db::ConnectionParams::fromUrl(options.database);
        if (params.kind == db::Kind::SQLite)
            params.path = QFileInfo(params.path).absoluteFilePath();
        state->setOverride(TServerConfig::FromParams(params));
    }

    // The database given, or the configured one of a server without window, must be a company
    // database before anything listens: a mistyped path ends the start here, naming it.
    if (!options.database.isEmpty() || headless) {
        try {
            if (state->config().serverName.trimmed().isEmpty())
                throw db::DbError(QStringLiteral("no company database: give --db, or configure [DBServer] in %1")
                                      .arg(QDir(configDir).filePath(QStringLiteral("Tarn_AppServer.INI"))));
            db::OpenCompanyDatabase(state->config().params());
        } catch (const db::DbError& e) {
            op.showError(e.message(), QStringLiteral("Tarn软件"));
            return 1;
        }
    }

    TServerMain main(state, op, os::programDir());
    std::unique_ptr<TfrmMain> window;
    if (headless) {
        QObject::connect(state.get(), &TAppServerState::onlineLineAdded, [](const QString& line) {
            qCInfo(lcServer).noquote() << "在线客户:" << line;
        });
        QObject::connect(state.get(), &TAppServerState::onlineLineRemoved, [](const QString& line) {
            qCInfo(lcServer).noquote() << "离线:" << line;
        });
        QObject::connect(&main, &TServerMain::exitRequested, &stop, [&stop] { stop.RequestStop(QStringLiteral("program update")); });
        main.FormCreate();
    } else {
        QApplication::setQuitOnLastWindowClosed(false);
        const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
        window = std::make_unique<TfrmMain>(main, op, tray);
        QObject::connect(window.get(), &TfrmMain::programEnd, &stop, [&stop] { stop.RequestStop(QStringLiteral("退出")); });
        window->FormCreate();
        if (!tray)
            window->show();
    }

    rpc::Server server([state] { return std::make_unique<TTarnAppServer>(state); }, limits);
    const quint16 port = options.port.value_or(state->settings().Port());
    if (!server.listen(options.listen, port)) {
        op.showError(QStringLiteral("cannot listen on port %1: %2").arg(port).arg(server.errorString()),
                     QStringLiteral("Tarn软件"));
        return 1;
    }
    const QString database = state->config().params().describe();
    instance.publish(QStringLiteral("端口 %1，公司数据库 %2").arg(server.port()).arg(database));
    qCInfo(lcServer).noquote() << "serving" << database << "on port" << server.port() << "- limits:"
                               << limits.maxConnections << "connections, login within" << limits.loginTimeoutMs / 1000
                               << "s, idle" << limits.idleTimeoutMs / 1000 << "s," << (limits.maxRequestBytes >> 20)
                               << "MiB of requests," << server.limits().workers << "workers";
    std::printf("Tarn_AppServer listening on %s:%u\n", qPrintable(options.listen.toString()), unsigned(server.port()));
    std::fflush(stdout);

    stop.Attach(server, limits.stopGraceMs);
    main.timer().start();
    const int result = app->exec();
    const bool callsEnded = server.close();
    // The stop line ends the log; the lock goes only once the log is closed.
    qCInfo(lcServer).noquote() << "stopped, process" << QCoreApplication::applicationPid();
    log.close();
    instance.release();
    if (!callsEnded) {
        // A call cut off at the stop grace still runs on its worker with its database
        // connection: the process ends here rather than tear down what that call is using.
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
