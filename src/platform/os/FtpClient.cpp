/*
 * Sends, looks up and fetches single files in one folder of a file server through libcurl. Each
 * request clears the last error, builds its address with fileUrl, takes a fresh curl handle, lets
 * Prepare set the common options and then adds its own. The outcome stays in lastError_ and
 * connectFailed_ until the next request resets them, so both must be read before it. No handle
 * outlives its request.
 */
#include "platform/os/FtpClient.h"
#include "platform/os/OsLog.h"
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace tarn::os {

namespace {

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

// curl_global_init has to come before the first handle; call_once also makes a second thread wait
// until it is done. The result is null when curl cannot make a handle, which each request checks.
Easy NewEasy()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return Easy(curl_easy_init());
}

// curl takes a count of 0 as the end of the data, so a read error (-1) is passed on as the abort
// code instead of a count.
size_t ReadFromFile(char* buffer, size_t size, size_t count, void* file)
{
    const qint64 read = static_cast<QFile*>(file)->read(buffer, qint64(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

// The bytes are counted beside the file so that download can compare them with the expected size
// before the target is replaced.
struct Sink {
    QSaveFile* file = nullptr;
    qint64 written = 0;
};

size_t WriteToFile(char* data, size_t size, size_t count, void* sink)
{
    auto* s = static_cast<Sink*>(sink);
    const qint64 bytes = qint64(size * count);
    if (s->file->write(data, bytes) != bytes)
        return 0; // curl ends the transfer with a write error
    s->written += bytes;
    return size_t(bytes);
}

// Claims every byte as taken, since any other count would end the transfer as a write error.
// Without a callback curl would write the data to standard output.
size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

} // namespace

// Takes a host name or IPv4 address with an optional port; a scheme, login or slash in the host
// gives an empty URL. The folder is brought to one form: "\in\daily\" becomes the path
// "/in/daily/", and an empty folder "/".
QUrl FtpClient::ServerUrl(const QString& host, const QString& folder)
{
    const QString h = host.trimmed();
    static const QRegularExpression hostAndPort(QStringLiteral("^[A-Za-z0-9.\\-]+(:[0-9]{1,5})?$"));
    if (!hostAndPort.match(h).hasMatch())
        return {};
    QString path = folder.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setAuthority(h);
    url.setPath(path.isEmpty() ? QStringLiteral("/") : QLatin1Char('/') + path + QLatin1Char('/'));
    return url.isValid() ? url : QUrl();
}

// The name is appended to the folder's path, so separators and the dot names, which could lead out
// of the folder, are refused, as are control characters such as a line break.
bool FtpClient::IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

FtpClient::FtpClient(const QUrl& folderUrl, const QString& user, const QString& password)
    : folder_(folderUrl), user_(user), password_(password)
{
    // fileUrl appends the name directly: without the closing slash "/in" and "a.txt" would give
    // "/ina.txt".
    if (folder_.isValid() && !folder_.path().endsWith(QLatin1Char('/')))
        folder_.setPath(folder_.path() + QLatin1Char('/'));
}

// Returns false always, so that a request can record, log and leave in one statement.
bool FtpClient::fail(const QString& why)
{
    lastError_ = why;
    qCWarning(lcOs) << "file server:" << why;
    return false;
}

QUrl FtpClient::fileUrl(const QString& remoteName)
{
    const QString scheme = folder_.scheme();
    if (!folder_.isValid() || (scheme != QLatin1String("ftp") && scheme != QLatin1String("ftps")
                               && scheme != QLatin1String("file"))) {
        fail(QStringLiteral("no file server set"));
        // A missing or unsupported server address counts as a failed connection; a bad file name
        // below does not, as it concerns that one file.
        connectFailed_ = true;
        return {};
    }
    if (!IsPlainFileName(remoteName)) {
        fail(QStringLiteral("not a plain file name: ") + remoteName);
        return {};
    }
    QUrl url = folder_;
    url.setPath(folder_.path() + remoteName);
    return url;
}

namespace {

// What every request sets: the address, the schemes allowed, the login, time limits and the
// error text. curl copies the strings it is given.
void Prepare(CURL* h, const QUrl& url, const QString& user, const QString& password, char* errorBuffer)
{
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, url.scheme() == QLatin1String("file") ? "file" : "ftp,ftps");
    // Keeps curl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Limits the connecting phase only; no limit is set here for the transfer as a whole.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, FtpClient::ConnectTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L); // binary
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    // Emptied because curl fills it only when it has details; Reason takes an empty buffer as the
    // sign to use the general text of the code.
    errorBuffer[0] = '\0';
    if (url.scheme() != QLatin1String("file") && !user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.toUtf8().constData());
    }
}

// Separates trouble with the server or login from trouble with one file. A timeout counts as the
// former even when it comes in mid-transfer; CURLE_OK gives false.
bool IsConnectFailure(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return true;
    default:
        return false;
    }
}

QString Reason(CURLcode code, const char* errorBuffer)
{
    return errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(code));
}

} // namespace

bool FtpClient::upload(const QString& localFile, const QString& remoteName)
{
    lastError_.clear();
    connectFailed_ = false;
    const QUrl url = fileUrl(remoteName);
    if (!url.isValid())
        return false;
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return fail(localFile + QStringLiteral(": ") + file.errorString());
    Easy easy = NewEasy();
    if (!easy)
        return fail(QStringLiteral("curl could not start"));
    char errorBuffer[CURL_ERROR_SIZE];
    Prepare(easy.get(), url, user_, password_, errorBuffer);
    curl_easy_setopt(easy.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_READFUNCTION, &ReadFromFile);
    curl_easy_setopt(easy.get(), CURLOPT_READDATA, &file);
    // With the size announced, curl can report an upload that ended short.
    curl_easy_setopt(easy.get(), CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    const CURLcode rc = curl_easy_perform(easy.get());
    connectFailed_ = IsConnectFailure(rc);
    if (rc != CURLE_OK)
        return fail(QStringLiteral("upload of ") + remoteName + QStringLiteral(": ") + Reason(rc, errorBuffer));
    return true;
}

FtpClient::Presence FtpClient::remoteFile(const QString& remoteName, qint64* size)
{
    lastError_.clear();
    connectFailed_ = false;
    if (size)
        *size = -1;
    const QUrl url = fileUrl(remoteName);
    if (!url.isValid())
        return Presence::Failed;
    Easy easy = NewEasy();
    if (!easy) {
        fail(QStringLiteral("curl could not start"));
        return Presence::Failed;
    }
    char errorBuffer[CURL_ERROR_SIZE];
    Prepare(easy.get(), url, user_, password_, errorBuffer);
    // Asks about the file without transferring its content.
    curl_easy_setopt(easy.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &Discard);
    const CURLcode rc = curl_easy_perform(easy.get());
    connectFailed_ = IsConnectFailure(rc);
    switch (rc) {
    case CURLE_OK: {
        // Stays -1 when the server tells no size; the file still counts as present, so a caller
        // must read -1 as unknown.
        curl_off_t length = -1;
        curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (size)
            *size = qint64(length);
        return Presence::Present;
    }
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FILE_COULDNT_READ_FILE:
    case CURLE_FTP_COULDNT_RETR_FILE:
        // A missing file is an answer, not a failure: the reason is kept, but without the warning
        // fail would log, and connectFailed_ is false for these codes.
        lastError_ = Reason(rc, errorBuffer);
        return Presence::Missing;
    default:
        fail(QStringLiteral("size of ") + remoteName + QStringLiteral(": ") + Reason(rc, errorBuffer));
        return Presence::Failed;
    }
}

bool FtpClient::download(const QString& remoteName, const QString& targetFile, qint64 expectedSize)
{
    lastError_.clear();
    connectFailed_ = false;
    const QUrl url = fileUrl(remoteName);
    if (!url.isValid())
        return false;
    QSaveFile out(targetFile); // a temporary file beside the target, renamed over it on commit
    if (!out.open(QIODevice::WriteOnly))
        return fail(targetFile + QStringLiteral(": ") + out.errorString());
    Easy easy = NewEasy();
    if (!easy)
        return fail(QStringLiteral("curl could not start"));
    char errorBuffer[CURL_ERROR_SIZE];
    Prepare(easy.get(), url, user_, password_, errorBuffer);
    Sink sink{&out, 0};
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &sink);
    const CURLcode rc = curl_easy_perform(easy.get());
    connectFailed_ = IsConnectFailure(rc);
    if (rc != CURLE_OK) {
        out.cancelWriting();
        return fail(QStringLiteral("download of ") + remoteName + QStringLiteral(": ") + Reason(rc, errorBuffer));
    }
    // A negative expected size skips this check. With 1000 expected and 980 written the download
    // fails although curl reported success, and an existing target stays as it was.
    if (expectedSize >= 0 && sink.written != expectedSize) {
        out.cancelWriting();
        return fail(QStringLiteral("download of %1: %2 of %3 bytes").arg(remoteName).arg(sink.written).arg(expectedSize));
    }
    // Only here does the target change; an earlier write error that surfaces late also makes
    // commit fail.
    if (!out.commit())
        return fail(targetFile + QStringLiteral(": ") + out.errorString());
    return true;
}

} // namespace tarn::os
