// A small FTP client on libcurl for the attachments of the system (drawings and process
// documents on the company's file server): store a file under a name in the server's folder,
// ask for the size of a file there, and fetch a file. Binary transfers; the login goes with
// each request and is never written to a log or put into a URL.
//
// A fetched file is written into a fresh temporary file beside the target, which replaces the
// target only when the transfer is complete: a failed or short transfer leaves the local copy
// as it was.
//
//   os::FtpClient ftp(os::FtpClient::ServerUrl(host, folder), user, password);
//   if (!ftp.upload(localFile, code + ".rar")) show(ftp.lastError());
#pragma once
#include <QString>
#include <QUrl>

namespace tarn::os {

class FtpClient {
public:
    // Seconds allowed for connecting and logging in.
    static constexpr long ConnectTimeoutSeconds = 15;

    // The folder on the server: "ftp://host/folder/" (the host may carry a port; a folder
    // given with back slashes is read with forward ones). Invalid when the host is blank or
    // is more than a host name and port.
    static QUrl ServerUrl(const QString& host, const QString& folder);
    // A name the server stores as one file in its folder: not empty, no folder part, no
    // "." or "..", no control character.
    static bool IsPlainFileName(const QString& name);

    // folderUrl: a folder as ServerUrl gives it; a "file:" folder serves the same way (tests,
    // a mounted share). Other schemes are refused by every request.
    FtpClient(const QUrl& folderUrl, const QString& user, const QString& password);

    // Stores the local file under the name (replacing a file of that name).
    bool upload(const QString& localFile, const QString& remoteName);

    enum class Presence { Present, Missing, Failed };
    // Whether the file is there, and its size in bytes (when the server tells it).
    Presence remoteFile(const QString& remoteName, qint64* size = nullptr);

    // Fetches the file into targetFile (see above). expectedSize >= 0: a transfer of any
    // other length is a failure.
    bool download(const QString& remoteName, const QString& targetFile, qint64 expectedSize = -1);

    // Why the last request failed (no credentials in it), and whether it was the server that
    // could not be reached or logged into (rather than the transfer that failed).
    const QString& lastError() const { return lastError_; }
    bool lastFailedToConnect() const { return connectFailed_; }

private:
    QUrl fileUrl(const QString& remoteName);
    bool fail(const QString& why);

    QUrl folder_;
    QString user_;
    QString password_;
    QString lastError_;
    bool connectFailed_ = false;
};

} // namespace tarn::os
