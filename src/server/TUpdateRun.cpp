/*
 * Brings the installation folder up to date from an update site. A run downloads an information
 * file, compares its version strings with rows of Tarnsys_state, and fetches the packages that
 * differ. A package gets its final name only after its SHA-256 matches the published one. The new
 * versions are written to the database after the downloads, and programs are started last. A
 * failed download or store throws, which ends the run before a row is changed, so the next run
 * sees the same differences again.
 */
#include "server/TUpdateRun.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/IniFile.h"
#include "server/ServerLog.h"
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSaveFile>
#include <map>
#include <optional>
#include <stdexcept>

namespace tarn {

namespace {

constexpr auto SitePath = "/UpFiles/testupdt/";

// Failures leave as std::runtime_error; a refused package is not one of them and is reported
// through the outcome instead.
[[noreturn]] void Fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

} // namespace

// ---- Site ----

TUpdateSite::TUpdateSite(QUrl base, int timeoutMs) : base_(std::move(base)), timeoutMs_(timeoutMs) {}

// Trailing slashes of the base path are dropped because SitePath begins with one: "/app//" and
// "Brisken.rar" give "/app/UpFiles/testupdt/Brisken.rar", and a base path of "/" gives
// "/UpFiles/testupdt/Brisken.rar".
QUrl TUpdateSite::urlOf(const QString& name) const
{
    QUrl url = base_;
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QLatin1String(SitePath) + name);
    return url;
}

// Blocks its caller until the transfer ends, yet runs a local event loop, so other handlers of
// this thread may run before it returns. It returns normally only when localPath holds the
// complete answer.
void TUpdateSite::Get(const QString& name, const QString& localPath) const
{
    if (!base_.isValid() || base_.isEmpty())
        Fail(QStringLiteral("no update site is configured"));
    QNetworkAccessManager manager;
    QNetworkRequest request(urlOf(name));
    // This limits the time without progress, not the whole download, so a large package on a slow
    // line can still finish.
    request.setTransferTimeout(timeoutMs_);
    // Redirects are followed, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // QSaveFile writes to a temporary file and moves it to localPath on commit, so an existing
    // file there survives a broken download.
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("cannot write %1").arg(localPath));
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    bool writeFailed = false;
    // Each chunk goes to disk as it arrives, which keeps a large package out of memory. A write
    // error is only noted here and raised after the loop.
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (file.write(reply->readAll()) < 0)
            writeFailed = true;
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec(); // the window keeps painting meanwhile
    // Bytes may still be buffered when finished ends the loop; without this last read the file
    // could lack its tail.
    if (!writeFailed && reply->bytesAvailable() > 0 && file.write(reply->readAll()) < 0)
        writeFailed = true;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString error = reply->errorString();
    // Only 200 counts: a 204, for example, is no error to Qt but brings no file.
    const bool ok = reply->error() == QNetworkReply::NoError && status == 200;
    reply->deleteLater();
    if (!ok) {
        file.cancelWriting();
        // Without an HTTP answer the status is 0, and Qt's error text is shown in its place.
        Fail(QStringLiteral("GET %1: %2").arg(urlOf(name).toString(), status ? QString::number(status) : error));
    }
    if (writeFailed || !file.commit())
        Fail(QStringLiteral("cannot write %1").arg(localPath));
}

// ---- Information file ----

TUpdateInfo TUpdateInfo::Read(const QString& iniPath)
{
    const os::IniFile ini(iniPath);
    const QString section = QStringLiteral("APPINFO");
    auto get = [&](const char* key) { return ini.readString(section, QString::fromLatin1(key)).trimmed(); };
    TUpdateInfo info;
    info.canUpdate = get("CanUpdate");
    info.client = get("CLIENT");
    info.server = get("SERVER");
    info.tools = get("TarnTOOLS");
    // Lower case matches the output of toHex in Sha256OfFile, so a hash published in capitals
    // still compares equal.
    info.clientSha256 = get("CLIENT_SHA256").toLower();
    info.serverSha256 = get("SERVER_SHA256").toLower();
    info.toolsSha256 = get("TarnTOOLS_SHA256").toLower();
    return info;
}

// ---- Run ----

TUpdateRun::TUpdateRun(db::Connection& conn, const TUpdateSite& site, QString folder, QDateTime now)
    : conn_(conn), site_(site), folder_(std::move(folder)), now_(std::move(now))
{
}

// Gives an empty string when the file cannot be opened or read. FetchPackage refuses such a file,
// since an empty result never equals a non-empty published hash.
QString TUpdateRun::Sha256OfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

// Downloads under a ".part" name, so the file under localName is replaced only by a checked one.
// Returns false when the hash is missing or differs, and throws when the download or the final
// rename fails.
bool TUpdateRun::FetchPackage(const QString& remoteName, const QString& localName, const QString& sha256,
                              TUpdateOutcome& outcome)
{
    const QDir dir(folder_);
    const QString part = dir.filePath(localName + QStringLiteral(".part"));
    site_.Get(remoteName, part);
    const QString actual = Sha256OfFile(part);
    if (sha256.isEmpty() || actual != sha256) {
        // Nothing unchecked is kept, let alone started.
        QFile::remove(part);
        outcome.refused << remoteName;
        qCWarning(lcServer).noquote() << "update package" << remoteName << "refused: its SHA-256" << actual
                                      << (sha256.isEmpty() ? QStringLiteral("has no published value")
                                                           : QStringLiteral("differs from the published ") + sha256);
        return false;
    }
    const QString target = dir.filePath(localName);
    // QFile::rename does not overwrite, so the previous package has to go first.
    QFile::remove(target);
    if (!QFile::rename(part, target))
        Fail(QStringLiteral("cannot store %1").arg(target));
    outcome.installed << localName;
    qCInfo(lcServer).noquote() << "update package" << remoteName << "stored as" << target;
    return true;
}

// For "Morlenk" it tries "Morlenk", "morlenk" and "Morlenk.exe" in that order, and returns an
// empty string when none is a file.
QString TUpdateRun::FindProgram(const QString& baseName) const
{
    const QDir dir(folder_);
    for (const QString& name : QStringList{baseName, baseName.toLower(), baseName + QStringLiteral(".exe")}) {
        const QFileInfo fi(dir.filePath(name));
        if (fi.isFile())
            return fi.absoluteFilePath();
    }
    return {};
}

TUpdateOutcome TUpdateRun::Run()
{
    TUpdateOutcome outcome;
    const QDir dir(folder_);
    const QString infoPath = dir.filePath(QStringLiteral("TarnUpInfo.ini"));
    site_.Get(QStringLiteral("AutoUpInfo.rar"), infoPath);
    outcome.infoFetched = true;
    // Called before CanUpdate is looked at, so it also fires in runs that then change nothing.
    if (onInfoFetched)
        onInfoFetched();
    const TUpdateInfo info = TUpdateInfo::Read(infoPath);
    QFile::remove(infoPath);
    // Exactly "Y" is needed; "y" or an empty value ends the run here.
    if (info.canUpdate != QLatin1String("Y"))
        return outcome;
    outcome.canUpdate = true;

    std::map<int, QString> versions; // the rows there are
    {
        db::Query q = conn_.query(QStringLiteral("SELECT id, strInfo FROM Tarnsys_state "
                                                 "WHERE id IN (9901, 9902, 9903) ORDER BY id"));
        while (q.next())
            versions[q.integer(QStringLiteral("id"))] = q.text(QStringLiteral("strInfo")).trimmed();
    }
    // A missing row counts as different. Versions are compared as text for equality, not order, so
    // a published "1.9" replaces a stored "2.0" too.
    auto differs = [&](int id, const QString& version) {
        const auto it = versions.find(id);
        return it == versions.end() || it->second != version;
    };
    struct Change { int id; QString version; std::optional<QString> sha256; };
    std::vector<Change> changes;
    QStringList toStart;

    if (differs(9901, info.client)
        && FetchPackage(QStringLiteral("Brisken.rar"), QStringLiteral("Brisken.rar"), info.clientSha256, outcome))
        changes.push_back({9901, info.client, info.clientSha256});

    // Set before the hash check, so even a refused tools package holds the server package back in
    // this run.
    bool toolsFetched = false;
    if (differs(9903, info.tools)) {
        toolsFetched = true;
        if (FetchPackage(QStringLiteral("Tarntools.rar"), QStringLiteral("Tarntools.exe"), info.toolsSha256, outcome)) {
            changes.push_back({9903, info.tools, std::nullopt});
            const QString tools = dir.filePath(QStringLiteral("Tarntools.exe"));
            // A freshly written file has no execute permission on Unix-like systems; the existing
            // permissions are kept and this one added.
            QFile::setPermissions(tools, QFile::permissions(tools) | QFile::ExeOwner | QFile::ExeUser);
            toStart << tools;
        }
    }
    // One program at a time: the server follows on a later run.
    if (!toolsFetched && differs(9902, info.server)) {
        QFile::remove(dir.filePath(QStringLiteral("Tarn_AppServer.ex_")));
        // Stored as ".new" beside the server program; putting it in place is left to the program
        // started at the end of the run.
        if (FetchPackage(QStringLiteral("Tarn_AppServer.rar"), QStringLiteral("Tarn_AppServer.new"),
                         info.serverSha256, outcome)) {
            changes.push_back({9902, info.server, std::nullopt});
            outcome.serverChanged = true;
        }
    }

    if (!changes.empty()) {
        // One transaction for the run's rows, committed before a program is started.
        db::Transaction tx(conn_);
        for (const Change& c : changes) {
            if (versions.count(c.id)) {
                // Only row 9901 carries a date and, in COMMENT, the package's hash; an update of
                // 9902 or 9903 leaves both columns as they were.
                if (c.id == 9901)
                    conn_.exec(QStringLiteral("UPDATE Tarnsys_state SET strInfo = ?, dateInfo = ?, COMMENT = ? WHERE id = ?"),
                               {c.version, now_, c.sha256.value_or(QString()), c.id});
                else
                    conn_.exec(QStringLiteral("UPDATE Tarnsys_state SET strInfo = ? WHERE id = ?"), {c.version, c.id});
            } else {
                conn_.exec(QStringLiteral("INSERT INTO Tarnsys_state (id, curState, COMMENT, dateInfo, strInfo) "
                                          "VALUES (?, 0, ?, ?, ?)"),
                           {c.id, c.sha256.value_or(QString()), c.id == 9901 ? QVariant(now_) : QVariant(), c.version});
            }
        }
        tx.commit();
    }

    // The startProgram hook, when set, takes the place of the real start. Otherwise the program
    // runs detached, with the update folder as its working directory, and outlives this process.
    auto start = [&](const QString& program) {
        const bool started = startProgram ? startProgram(program) : QProcess::startDetached(program, {}, folder_);
        if (!started)
            qCWarning(lcServer).noquote() << "cannot start" << program;
        return started;
    };
    for (const QString& program : toStart)
        start(program);
    if (outcome.serverChanged) {
        const QString replacer = FindProgram(QStringLiteral("Morlenk"));
        if (replacer.isEmpty())
            qCWarning(lcServer) << "the new server program waits as Tarn_AppServer.new; no Morlenk to install it";
        else
            outcome.replacerStarted = start(replacer);
    }
    return outcome;
}

} // namespace tarn
