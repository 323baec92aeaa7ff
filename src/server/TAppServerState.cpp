/*
 * Holds what the sessions' worker threads and the window share, behind one mutex. Getters return
 * copies taken under the lock, so a caller never holds a reference into guarded data. The setters
 * that alter the outcome of config() also raise a generation number, by which a worker sees that
 * its database connection is out of date. Changes of the on-line list and errors are announced by
 * signals.
 */
#include "server/TAppServerState.h"
#include "server/ServerLog.h"
#include "shared/Cipher.h"

namespace tarn {

TAppServerState::TAppServerState(TServerSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), key_(quint16(DefaultScramblingKeyValue))
{
}

TServerConfig TAppServerState::config() const
{
    // The override wins over the loaded record. Path and marker are set on the copy, so the stored
    // records stay as given.
    QMutexLocker lock(&mutex_);
    TServerConfig c = override_ ? *override_ : loaded_;
    c.resolveSqlitePath(baseDir_);
    c.reconfigured = reconfigured_ ? QStringLiteral("Y") : QString();
    return c;
}

quint64 TAppServerState::configGeneration() const
{
    QMutexLocker lock(&mutex_);
    return generation_;
}

void TAppServerState::setLoadedConfig(const TServerConfig& config)
{
    QMutexLocker lock(&mutex_);
    loaded_ = config;
    // Raised even while an override is in force, so the workers reconnect then too.
    ++generation_;
}

void TAppServerState::setOverride(const TServerConfig& config)
{
    QMutexLocker lock(&mutex_);
    override_ = config;
    ++generation_;
}

bool TAppServerState::hasOverride() const
{
    QMutexLocker lock(&mutex_);
    return override_.has_value();
}

void TAppServerState::setReconfigured()
{
    QMutexLocker lock(&mutex_);
    reconfigured_ = true;
    ++generation_;
}

// Runs without the lock, because setLoadedConfig takes the mutex itself and QMutex is not
// recursive by default. When the store names no database the present record stays.
void TAppServerState::reloadConfig()
{
    if (const auto c = settings_.LoadServerConfig(nullptr, QDateTime::currentDateTime()))
        setLoadedConfig(*c);
}

quint16 TAppServerState::key() const
{
    QMutexLocker lock(&mutex_);
    return key_;
}

void TAppServerState::setKey(quint16 key)
{
    QMutexLocker lock(&mutex_);
    key_ = key;
}

void TAppServerState::addOnlineLine(const QString& line)
{
    {
        QMutexLocker lock(&mutex_);
        lines_.append(line);
    }
    // Emitted after the lock is released: a directly connected slot may call onlineLines() without
    // a deadlock.
    emit onlineLineAdded(line);
}

void TAppServerState::removeOnlineLine(const QString& line)
{
    {
        QMutexLocker lock(&mutex_);
        if (!lines_.removeOne(line))
            return;
    }
    emit onlineLineRemoved(line);
}

QStringList TAppServerState::onlineLines() const
{
    QMutexLocker lock(&mutex_);
    return lines_;
}

void TAppServerState::setUpdateFolder(const QString& dir)
{
    QMutexLocker lock(&mutex_);
    updateFolder_ = dir;
}

QString TAppServerState::updateFolder() const
{
    QMutexLocker lock(&mutex_);
    return updateFolder_;
}

void TAppServerState::setSenderProgram(const QString& path)
{
    QMutexLocker lock(&mutex_);
    senderProgram_ = path;
}

QString TAppServerState::senderProgram() const
{
    QMutexLocker lock(&mutex_);
    return senderProgram_;
}

void TAppServerState::setDownloadWaitMs(int ms)
{
    QMutexLocker lock(&mutex_);
    downloadWaitMs_ = ms;
}

int TAppServerState::downloadWaitMs() const
{
    QMutexLocker lock(&mutex_);
    return downloadWaitMs_;
}

void TAppServerState::setBaseDir(const QString& dir)
{
    QMutexLocker lock(&mutex_);
    baseDir_ = dir;
    // config() resolves a relative SQLite file against this folder, so a new folder can mean
    // another database.
    ++generation_;
}

void TAppServerState::reportError(const QString& text)
{
    qCWarning(lcServer).noquote() << text;
    emit errorReported(text);
}

} // namespace tarn
