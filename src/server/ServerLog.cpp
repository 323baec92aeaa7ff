/*
 * Sends the program's Qt messages to standard error and to a log file that is set aside when full.
 * TServerLog installs a message handler, which formats a line and passes it to the shared
 * TRotatingLog. Two locks are involved: one guards the pointer to the installed log, the other the
 * file itself. Because the handler is a plain function, it finds the log through a global pointer
 * that is emptied when the log closes.
 */
#include "server/ServerLog.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <cstdio>

namespace tarn {
Q_LOGGING_CATEGORY(lcServer, "tarn.server", QtInfoMsg)

struct TRotatingLog::Impl {
    QMutex mutex;
    QFile file;
    bool rotating = true;
};

TRotatingLog::TRotatingLog(TLogSettings settings) : d_(std::make_unique<Impl>()), settings_(std::move(settings))
{
    // At least one file is kept, since rotate always moves the full file to ".1", and a file may
    // grow to at least 4096 bytes.
    settings_.keep = qMax(1, settings_.keep);
    settings_.maxBytes = qMax<qint64>(4096, settings_.maxBytes);
}

TRotatingLog::~TRotatingLog() = default;

bool TRotatingLog::open(QString* error)
{
    QMutexLocker lock(&d_->mutex);
    QDir().mkpath(QFileInfo(settings_.file).absolutePath());
    d_->file.setFileName(settings_.file);
    if (d_->file.open(QIODevice::WriteOnly | QIODevice::Append))
        return true;
    if (error)
        *error = d_->file.errorString();
    return false;
}

void TRotatingLog::write(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    QMutexLocker lock(&d_->mutex);
    // Reached when no file was configured or opening failed: the line is dropped here, having
    // already gone to standard error.
    if (!d_->file.isOpen())
        return;
    // An empty file is never rotated, so a line longer than maxBytes gets written to a fresh file
    // instead of setting aside empty ones.
    if (d_->rotating && d_->file.size() > 0 && d_->file.size() + bytes.size() > settings_.maxBytes)
        rotate();
    d_->file.write(bytes);
    d_->file.flush();
}

void TRotatingLog::setRotating(bool on)
{
    QMutexLocker lock(&d_->mutex);
    d_->rotating = on;
}

// Runs with the mutex already held by write and must not lock it again.
void TRotatingLog::rotate()
{
    d_->file.close();
    const QString& name = settings_.file;
    // Works from the oldest down, because a rename needs its target name free. With keep at 5,
    // file.5 is deleted, then file.4 becomes file.5 and so on until file.1 becomes file.2, which
    // frees ".1" for the full file.
    QFile::remove(name + u'.' + QString::number(settings_.keep));
    for (int k = settings_.keep - 1; k >= 1; --k)
        QFile::rename(name + u'.' + QString::number(k), name + u'.' + QString::number(k + 1));
    QFile::rename(name, name + QStringLiteral(".1"));
    // Out of file handles, the new file may not open: lines go to standard error only until
    // a later rotation succeeds.
    if (!d_->file.open(QIODevice::WriteOnly | QIODevice::Append))
        std::fprintf(stderr, "tarn_appserver: cannot open the log file %s: %s\n", qPrintable(name),
                     qPrintable(d_->file.errorString()));
}

namespace {

QMutex installedMutex;
std::shared_ptr<TRotatingLog> installedLog;

const char* Level(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "?";
}

void WriteMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.trimmed().isEmpty())
        return; // says nothing
    QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz "))
                   + QLatin1String(Level(type)) + u' ';
    if (context.category && qstrcmp(context.category, "default") != 0)
        line += QLatin1String(context.category) + QStringLiteral(": ");
    line += message;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    // The pointer is copied under the lock and used outside it. The copy keeps the log alive if
    // close runs in another thread meanwhile, and file writing does not hold up that lock.
    std::shared_ptr<TRotatingLog> log;
    {
        QMutexLocker lock(&installedMutex);
        log = installedLog;
    }
    if (log)
        log->write(line);
}

} // namespace

TServerLog::TServerLog(const TLogSettings& settings) : log_(std::make_shared<TRotatingLog>(settings))
{
    QString error;
    if (!settings.file.isEmpty() && !log_->open(&error))
        std::fprintf(stderr, "tarn_appserver: cannot open the log file %s: %s\n", qPrintable(settings.file),
                     qPrintable(error));
    {
        QMutexLocker lock(&installedMutex);
        // The log is published before the handler is installed, so the first message handled
        // already finds it.
        installedLog = log_;
    }
    previous_ = qInstallMessageHandler(WriteMessage);
}

void TServerLog::close()
{
    {
        QMutexLocker lock(&installedMutex);
        installedLog.reset();
    }
    log_.reset();
}

TServerLog::~TServerLog()
{
    // The former handler is restored before the log is withdrawn. After an earlier close the
    // pointer is already empty and resetting it again does nothing.
    qInstallMessageHandler(previous_);
    QMutexLocker lock(&installedMutex);
    installedLog.reset();
}

} // namespace tarn
