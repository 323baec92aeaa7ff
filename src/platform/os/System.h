// Small services of the operating system the programs need.
#pragma once
#include <QString>
#include <QVariant>
#include <memory>

class QLockFile;

namespace tarn::os {

// The name of this computer as other computers see it.
QString computerName();

// The folder the program runs from: TARN_PROGRAM_DIR when set (tests, the run script),
// else the folder of the executable. Ends without a separator.
QString programDir();

// One running instance per computer and name (the programs' named mutexes). The lock of a
// process that has ended, even one killed without a chance to release it, is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    bool tryAcquire();      // false when another running process holds it
    void release();
    bool held() const;

    // What the holder said about itself with publish() (empty when nothing, or when it came
    // from an earlier holder), and its process id (0 when unknown).
    struct Holder {
        qint64 pid = 0;
        QString details;
    };
    Holder holder() const;
    // Tells a later start who holds the lock (its port, its database); only while held.
    void publish(const QString& details);

private:
    QString infoPath() const;
    std::unique_ptr<QLockFile> lock_;
    QString path_;
};

// The settings store that takes the place of the registry key of each program:
// values under "<program>/<path>/<name>".
class SettingsStore {
public:
    explicit SettingsStore(const QString& program);
    QVariant value(const QString& path, const QString& name, const QVariant& def = {}) const;
    void setValue(const QString& path, const QString& name, const QVariant& value);
    void remove(const QString& path, const QString& name);
    void sync();
private:
    QString program_;
};

} // namespace tarn::os
