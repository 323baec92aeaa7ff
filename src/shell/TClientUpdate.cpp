/*
 * Compares the running client's version with the one published in the database and, when they
 * differ, has the server send its package to a receiver program started here. CheckClientUpdate
 * runs the sequence: read the row, tell the user, check the hash, find the receiver and the
 * connection's two ends, start the receiver, then request the download. The receiver is started
 * before the request because it has to take the package on the configured port. The new version
 * reaches the INI file only after the server answered 0, so a failed attempt leaves the recorded
 * version as it was.
 */
#include "shell/TClientUpdate.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include "shell/ShellLog.h"
#include "shell/TClientIni.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tarn {

TClientUpdate::TClientUpdate(TdmUpdata& dm, TClientIni& ini, Env env) : dm_(dm), ini_(ini), env_(std::move(env)) {}

TClientUpdate::Published TClientUpdate::ReadPublished()
{
    Published p;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT strInfo, COMMENT FROM Tarnsys_state WHERE id = 9901"));
    if (q.next()) {
        // The hash is also lower-cased because CheckClientUpdate accepts only 0-9 and a-f; a hash
        // stored in upper case would otherwise be refused.
        p.version = q.value(0).toString().trimmed();
        p.sha256 = q.value(1).toString().trimmed().toLower();
    }
    return p;
}

QString TClientUpdate::FindReceiver(const QString& programDir)
{
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList dirs{programDir, appDir, QDir(appDir).filePath(QStringLiteral("../quellan"))};
    // The first executable file found wins, so a copy in the program folder hides one on the
    // search path.
    for (const QString& dir : dirs)
        for (const char* name : {"quellan", "Quellan"}) {
            const QFileInfo fi(QDir(dir).filePath(QString::fromLatin1(name)));
            if (fi.isFile() && fi.isExecutable())
                return fi.absoluteFilePath();
        }
    return QStandardPaths::findExecutable(QStringLiteral("quellan"));
}

bool TClientUpdate::CheckClientUpdate(const QString& clientVersion)
{
    const int port = ini_.ReceiverPort();
    ini_.Save();
    const Published published = ReadPublished();
    // Any difference counts, not only a higher number: with 2.1 running and 2.0 published the
    // update still goes ahead.
    if (published.version.isEmpty() || published.version == clientVersion)
        return false;
    dm_.Op().showMessage(QStringLiteral("客户端需要更新才能使用,请更新后重新进入系统！若重复提示更新客户端，则重新启动应用服务器的计算机，"
                                        "手工再次进行升级，之后打开应用服务器安装目录，双击执行Tarntools.exe ！"),
                         TdmUpdata::ProgramTitle());

    static const QRegularExpression sha256Form(QStringLiteral("^[0-9a-f]{64}$"));
    QHostAddress local, server;
    const QString receiver = FindReceiver(dm_.ProgramDir());
    if (!sha256Form.match(published.sha256).hasMatch()) {
        // Without the package's published SHA-256 the receiver could not check it.
        qCWarning(lcShell) << "the server published no SHA-256 for client version" << published.version;
        ShowNotUpdated();
        return false;
    }
    // endpoints also fills local and server, so it must succeed before the arguments and the
    // download request are built from them.
    if (receiver.isEmpty() || !env_.endpoints || !env_.endpoints(local, server)) {
        qCWarning(lcShell) << "no update receiver, or the server is not reachable";
        ShowNotUpdated();
        return false;
    }
    const QStringList args{QString::number(port),     QStringLiteral("--server"),  server.toString(),
                           QStringLiteral("--sha256"), published.sha256,            QStringLiteral("--dir"),
                           dm_.ProgramDir(),           QStringLiteral("--timeout"), QString::number(ReceiverTimeoutSeconds)};
    if (!env_.startProgram(receiver, args))
        qCWarning(lcShell).noquote() << "cannot start" << receiver; // the server's answer decides
    // An unset downLoadFile and a call without an answer both give nullopt, which counts as -1 and
    // so ends like a refusal by the server.
    const std::optional<int> result =
        env_.downLoadFile ? env_.downLoadFile(local.toString(), port, QString::fromLatin1(PackageName)) : std::nullopt;
    if (result.value_or(-1) != 0) {
        ShowNotUpdated();
        return false;
    }
    ini_.WriteString(QStringLiteral("CLIENT"), QStringLiteral("VERSION"), published.version);
    ini_.Save();
    qCInfo(lcShell).noquote() << "client version" << published.version << "pushed to the receiver on port" << port;
    return true;
}

void TClientUpdate::ShowNotUpdated()
{
    dm_.Op().showMessage(QStringLiteral("客户端没有更新，TarnERP的应用服务器处于打开状态才能更新客户端！"),
                         TdmUpdata::ProgramTitle());
}

} // namespace tarn
