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

// One running instance per computer and name (the programs' named mutexes).
class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    bool tryAcquire();      // false when another process holds it
    void release();
    bool held() const;
private:
    std::unique_ptr<QLockFile> lock_;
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
