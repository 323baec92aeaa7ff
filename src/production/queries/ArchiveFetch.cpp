/*
 * Finds, downloads and opens the archive that belongs to an item code. Fetch derives the file
 * name, settles the server, asks for the file's presence and size, downloads it into a new
 * temporary folder and then opens it, telling the user about a problem at the step where it
 * occurs. Its Result says how far it got, and a blank code ends silently as Nothing.
 */
#include "production/queries/ArchiveFetch.h"
#include "platform/os/FtpClient.h"
#include "platform/os/Operator.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/TdmUpdataMedia.h"
#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>

namespace tarn::production {

namespace {

const char* const ArchiveSection = "frmWip_Make_qry";

} // namespace

bool ArchiveFetch::ButtonShown()
{
    if (!dm_.GlobalParams().GetSys990020())
        return true;
    QString host, user, folder, password;
    return dm_.GetSysRow990020(host, user, folder, password) && !host.trimmed().isEmpty();
}

QString ArchiveFetch::ArchiveName(const QString& itemCode)
{
    QString name = itemCode.trimmed();
    // A code with a folder part names no file of the archive folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place is not taken as an extension: ".A" becomes ".A.rar", while "A.01.02"
    // loses only its last part and becomes "A.01.rar".
    if (dot > 0)
        name.truncate(dot);
    name += QStringLiteral(".rar");
    return os::FtpClient::IsPlainFileName(name) ? name : QString();
}

ArchiveFetch::Result ArchiveFetch::Fetch(const QString& itemCode, QString* local)
{
    if (itemCode.trimmed().isEmpty())
        return Result::Nothing;
    const QString name = ArchiveName(itemCode);
    if (name.isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(ArchiveSection), QStringLiteral("MSG08"));
        return Result::BadName;
    }
    QUrl folderUrl = folderOverride_;
    QString user, password;
    // With a folder set through UseServer the parameter row is not read, and the user and password
    // stay empty.
    if (folderUrl.isEmpty()) {
        QString host, folder;
        if (!dm_.GetSysRow990020(host, user, folder, password) || host.trimmed().isEmpty()
            || !(folderUrl = os::FtpClient::ServerUrl(host, folder)).isValid()) {
            dm_.Op().showError(QStringLiteral("没有设置FTP服务器信息！"), TdmUpdata::ProgramTitle());
            return Result::NoServer;
        }
        user = user.trimmed();
    }
    // The client is gone when this returns: the connection is closed on every path.
    os::FtpClient ftp(folderUrl, user, password);
    // Starting at -1 keeps a size that was not filled in from being mistaken for an empty file
    // below.
    qint64 size = -1;
    const os::FtpClient::Presence there = ftp.remoteFile(name, &size);
    // Only a failed connection ends here with the server's own error. Another failed lookup goes
    // on to the download check, where it becomes MSG07.
    if (there == os::FtpClient::Presence::Failed && ftp.lastFailedToConnect()) {
        dm_.Op().showError(ftp.lastError(), TdmUpdata::ProgramTitle());
        return Result::NoServer;
    }
    if (there == os::FtpClient::Presence::Missing || (there == os::FtpClient::Presence::Present && size == 0)) {
        dm_.ShowMsg(QString::fromLatin1(ArchiveSection), QStringLiteral("MSG06"));
        return Result::Empty;
    }
    // A folder of its own for each fetch, under the client's temporary folder: no other
    // program's file of that name is overwritten or opened.
    QString base = dm_.GlobalParams().GetTempDir();
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (base.isEmpty() || !QDir().mkpath(base))
        base = QDir::tempPath();
    QTemporaryDir dir(QDir(base).filePath(QStringLiteral("mi-XXXXXX")));
    // Since automatic removal is off, the failure branch below has to delete the folder itself.
    dir.setAutoRemove(false);   // the archiver still reads it after this returns
    const QString target = dir.isValid() ? dir.filePath(name) : QString();
    // The order matters: the download is tried only when the lookup did not fail and a target path
    // exists.
    if (there == os::FtpClient::Presence::Failed || target.isEmpty() || !ftp.download(name, target, size)) {
        if (dir.isValid())
            QDir(dir.path()).removeRecursively();
        dm_.ShowMsg(QString::fromLatin1(ArchiveSection), QStringLiteral("MSG07"));
        return Result::Failed;
    }
    // The caller's string is set only after a successful download and stays untouched on the other
    // paths.
    if (local)
        *local = target;
    if (dm_.Media().openFile)
        dm_.Media().openFile(target);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(target));
    return Result::Opened;
}

} // namespace tarn::production
