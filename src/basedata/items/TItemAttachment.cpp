/*
 * Moves one .rar archive per item between the local disk and an FTP folder. Upload and Download
 * both read the server settings first, then build the remote name from the item's code and refuse
 * a name that is not a plain file name before any transfer. Settings are read anew on each call.
 * Upload records the name in inv_items, but Download derives it again from CODE, so the remote
 * file's name has to match the item's present code.
 */
#include "basedata/items/TItemAttachment.h"
#include "platform/db/Connection.h"
#include "platform/os/FtpClient.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdataMedia.h"
#include <QDesktopServices>
#include <QDir>
#include <QLoggingCategory>

namespace tarn::basedata {

namespace {
Q_LOGGING_CATEGORY(lcAttachment, "tarn.basedata")
}

TItemAttachment::TItemAttachment(TdmUpdata& dm) : dm_(dm) {}

bool TItemAttachment::ReadServer(Server& server)
{
    QString host, user, folder, password;
    // The override wins over the stored settings and leaves user and password untouched.
    if (!folderOverride_.isEmpty()) {
        server.folder = folderOverride_;
        return true;
    }
    // The order matters: host is filled by GetSysRow990020, so it can be tested only after that
    // call, which is itself skipped when GetSys990020 says no.
    if (!dm_.GlobalParams().GetSys990020() || !dm_.GetSysRow990020(host, user, folder, password)
        || host.trimmed().isEmpty())
        return false;
    server.folder = os::FtpClient::ServerUrl(host, folder);
    server.user = user.trimmed();
    server.password = password;
    return server.folder.isValid();
}

bool TItemAttachment::ServerSet()
{
    // Only the settings are checked and no connection is made, so true does not mean that the
    // server answers.
    Server server;
    return ReadServer(server);
}

QString TItemAttachment::AttachmentName(qint64 itemId)
{
    const QString code =
        db::TrimmedText(dm_.Data_01().scalar(QStringLiteral("SELECT CODE FROM inv_items WHERE ID = ?"), {itemId}))
            .trimmed();
    // A blank code gives an empty name instead of a bare ".rar"; Upload and Download both stop on
    // it without a message.
    return code.isEmpty() ? QString() : code + QStringLiteral(".rar");
}

void TItemAttachment::Tell(const QString& key)
{
    dm_.ShowMsg(QString::fromLatin1(Section), key);
}

void TItemAttachment::NoServer()
{
    dm_.Op().showMessage(QStringLiteral("没有设置FTP服务器信息！"), TdmUpdata::ProgramTitle());
}

QString TItemAttachment::TempDir() const
{
    QString dir = dm_.GlobalParams().GetTempDir();
    // Qt paths use forward slashes, and outside Windows a backslash would count as part of a
    // folder's name.
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (dir.isEmpty())
        dir = QDir(dm_.ProgramDir()).filePath(QStringLiteral("Mi_temp"));
    return dir;
}

bool TItemAttachment::Upload(qint64 itemId)
{
    Server server;
    if (!ReadServer(server)) {
        NoServer();
        return false;
    }
    const QString name = AttachmentName(itemId);
    if (name.isEmpty())
        return false;
    if (!os::FtpClient::IsPlainFileName(name)) { // a code with a folder part would leave the folder
        Tell(QStringLiteral("MSG30"));
        return false;
    }
    const std::optional<QString> file =
        dm_.Op().askFile(QStringLiteral("上传图纸、工艺等资料"), QStringLiteral("rar文档 (*.rar)"), false);
    if (!file || file->isEmpty())
        return false;
    os::FtpClient ftp(server.folder, server.user, server.password);
    // A failed connection is told apart from a refused transfer only to choose the message; the
    // item's row stays unchanged in both cases.
    if (!ftp.upload(*file, name)) {
        if (ftp.lastFailedToConnect())
            NoServer();
        else
            Tell(QStringLiteral("MSG30"));
        return false;
    }
    Tell(QStringLiteral("MSG28"));
    // Runs only after the upload has succeeded, so a failed transfer never leaves its name in
    // ItemDocInfo.
    dm_.Data_01().exec(QStringLiteral("UPDATE inv_items SET ItemDocInfo = ? WHERE ID = ?"), {name, itemId});
    return true;
}

QString TItemAttachment::Download(qint64 itemId)
{
    Server server;
    if (!ReadServer(server)) {
        NoServer();
        return {};
    }
    const QString name = AttachmentName(itemId);
    if (name.isEmpty() || !os::FtpClient::IsPlainFileName(name))
        return {};
    os::FtpClient ftp(server.folder, server.user, server.password);
    // Starts at -1 so that a size left unset is not mistaken for an empty file in the test for 0
    // below.
    qint64 size = -1;
    switch (ftp.remoteFile(name, &size)) {
    case os::FtpClient::Presence::Failed:
        if (ftp.lastFailedToConnect())
            NoServer();
        else
            Tell(QStringLiteral("MSG30"));
        return {};
    case os::FtpClient::Presence::Missing:
        Tell(QStringLiteral("MSG29"));
        return {};
    case os::FtpClient::Presence::Present:
        break;
    }
    // An empty remote file is reported like a missing one, and nothing is fetched.
    if (size == 0) {
        Tell(QStringLiteral("MSG29"));
        return {};
    }
    const QString dir = TempDir();
    // Creates missing parent folders as well and accepts a folder that already exists.
    QDir().mkpath(dir);
    const QString target = QDir(dir).filePath(name);
    if (!ftp.download(name, target, size)) {
        Tell(QStringLiteral("MSG30"));
        return {};
    }
    // An openFile handler, when set, replaces the desktop's own opening. If the desktop cannot
    // open the archive, that is only logged and the path is still returned, since the download
    // itself succeeded.
    if (dm_.Media().openFile)
        dm_.Media().openFile(target);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(target)))
        qCWarning(lcAttachment) << "cannot open" << target;
    return target;
}

} // namespace tarn::basedata
