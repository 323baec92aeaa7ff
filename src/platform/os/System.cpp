#include "platform/os/System.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QSysInfo>

namespace tarn::os {

QString computerName()
{
    // TARN_COMPUTER_NAME pins it (the screenshots: the same status bars on every machine).
    if (const QString pinned = qEnvironmentVariable("TARN_COMPUTER_NAME").trimmed(); !pinned.isEmpty())
        return pinned;
    QString name = QSysInfo::machineHostName();
    if (name.isEmpty())
        name = qEnvironmentVariable("HOSTNAME");
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

QString programDir()
{
    QString dir = qEnvironmentVariable("TARN_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    return QDir::cleanPath(QDir::fromNativeSeparators(dir)); // cleanPath drops a trailing '/'
}

// The name may hold any characters (the programs use Chinese ones), so the lock file is
// named after its hash.
SingleInstance::SingleInstance(const QString& name)
{
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1);
    path_ = QDir::tempPath() + QStringLiteral("/tarn-") + QString::fromLatin1(hash.toHex()) + QStringLiteral(".lock");
    lock_ = std::make_unique<QLockFile>(path_);
    // A lock is stale only when the process recorded in it no longer runs (a crashed
    // instance), never because of the file's age: a program may hold it for days.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    release();
}

bool SingleInstance::tryAcquire()
{
    return lock_->isLocked() || lock_->tryLock(0);
}

void SingleInstance::release()
{
    if (lock_->isLocked())
        QFile::remove(infoPath());
    lock_->unlock();
}

QString SingleInstance::infoPath() const
{
    return path_ + QStringLiteral(".info");
}

SingleInstance::Holder SingleInstance::holder() const
{
    Holder h;
    QString host, app;
    if (!lock_->getLockInfo(&h.pid, &host, &app))
        return h;
    // The first line names the process that wrote the rest: details left behind by a holder
    // that was killed belong to nobody.
    QFile info(infoPath());
    if (info.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(info.readAll());
        const qsizetype end = text.indexOf(u'\n');
        if (end > 0 && text.left(end).toLongLong() == h.pid)
            h.details = text.mid(end + 1);
    }
    return h;
}

void SingleInstance::publish(const QString& details)
{
    if (!lock_->isLocked())
        return;
    QSaveFile info(infoPath());
    if (info.open(QIODevice::WriteOnly)) {
        info.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n' + details.toUtf8());
        info.commit();
    }
}

bool SingleInstance::held() const
{
    return lock_->isLocked();
}

namespace {

// Registry paths come with either separator; QSettings groups are separated by '/'.
QString SettingsKey(const QString& path, const QString& name)
{
    QString key = path;
    key.replace(u'\\', u'/');
    while (key.endsWith(u'/'))
        key.chop(1);
    while (key.startsWith(u'/'))
        key.remove(0, 1);
    return key.isEmpty() ? name : key + u'/' + name;
}

std::unique_ptr<QSettings> OpenSettings(const QString& program)
{
    const QString dir = qEnvironmentVariable("TARN_SETTINGS_DIR");
    if (!dir.isEmpty())
        return std::make_unique<QSettings>(dir + u'/' + program + QStringLiteral(".conf"),
                                           QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Tarn"), program);
}

} // namespace

// Each call opens the store anew: QSettings shares one cache per file inside the process
// and writes it back when the last object goes, so values are on disk after each change.
SettingsStore::SettingsStore(const QString& program) : program_(program) {}

QVariant SettingsStore::value(const QString& path, const QString& name, const QVariant& def) const
{
    return OpenSettings(program_)->value(SettingsKey(path, name), def);
}

void SettingsStore::setValue(const QString& path, const QString& name, const QVariant& value)
{
    OpenSettings(program_)->setValue(SettingsKey(path, name), value);
}

void SettingsStore::remove(const QString& path, const QString& name)
{
    OpenSettings(program_)->remove(SettingsKey(path, name));
}

void SettingsStore::sync()
{
    OpenSettings(program_)->sync();
}

} // namespace tarn::os
