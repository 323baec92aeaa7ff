// Tarn_AppServer: the application server. One instance per computer; the server window in
// the system tray when a desktop is present, else headless with the on-line list in its log.
#include "platform/ui/DialogOperator.h"
#include "platform/ui/QtTranslations.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/os/System.h"
#include "platform/rpc/Server.h"
#include "server/AppServerOptions.h"
#include "server/ServerLog.h"
#include "server/TAppServerState.h"
#include "server/TServerMain.h"
#include "server/TTarnAppServer.h"
#include "server/TfrmMain.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <cstdio>
#include <memory>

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

    const TAppServerOptions options = ParseAppServerOptions(QCoreApplication::arguments());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "tarn_appserver: %s\n%s", qPrintable(options.error), qPrintable(AppServerUsage()));
        return 2;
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

    // Qt's own buttons and dialogs in the server's language ([LANGUGE] def_Languge).
    ui::InstallQtTranslations(TServerSettings(QDir(configDir).filePath(QStringLiteral("Tarn_AppServer.INI")))
                                  .IniString(QStringLiteral("LANGUGE"), QStringLiteral("def_Languge"),
                                             QStringLiteral("cn_GB2312")));

    os::SingleInstance instance(QStringLiteral("TarnERP APPLICATION"));
    if (!instance.tryAcquire()) {
        op.showMessage(QStringLiteral("TarnERP应用服务器已经运行！"), QStringLiteral("Tarn软件"));
        return 1;
    }

    auto state = std::make_shared<TAppServerState>(
        TServerSettings(QDir(configDir).filePath(QStringLiteral("Tarn_AppServer.INI"))));
    state->setBaseDir(configDir);
    state->setUpdateFolder(os::programDir());
    state->setSenderProgram(FindSender());
    if (!options.database.isEmpty()) {
        db::ConnectionParams params = db::ConnectionParams::fromUrl(options.database);
        if (params.kind == db::Kind::SQLite)
            params.path = QFileInfo(params.path).absoluteFilePath();
        state->setOverride(TServerConfig::FromParams(params));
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
        QObject::connect(&main, &TServerMain::exitRequested, app.get(), &QCoreApplication::quit);
        main.FormCreate();
    } else {
        QApplication::setQuitOnLastWindowClosed(false);
        const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
        window = std::make_unique<TfrmMain>(main, op, tray);
        QObject::connect(window.get(), &TfrmMain::programEnd, app.get(), &QCoreApplication::quit);
        window->FormCreate();
        if (!tray)
            window->show();
    }

    rpc::Server server([state] { return std::make_unique<TTarnAppServer>(state); });
    const quint16 port = options.port.value_or(state->settings().Port());
    if (!server.listen(options.listen, port)) {
        op.showError(QStringLiteral("cannot listen on port %1: %2").arg(port).arg(server.errorString()),
                     QStringLiteral("Tarn软件"));
        return 1;
    }
    qCInfo(lcServer).noquote() << "serving" << state->config().params().describe();
    std::printf("Tarn_AppServer listening on %s:%u\n", qPrintable(options.listen.toString()), unsigned(server.port()));
    std::fflush(stdout);

    main.timer().start();
    const int result = app->exec();
    server.close();
    return result;
}
