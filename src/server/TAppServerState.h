// What the sessions of the application server share with its window: the configuration
// and the credential key (read), the on-line list (lines added at login and removed at
// logout), and where update packages are served from. Safe to use from any thread; the
// window learns of changes through queued signals.
#pragma once
#include "server/TServerConfig.h"
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <optional>

namespace tarn {

class TAppServerState : public QObject {
    Q_OBJECT
public:
    explicit TAppServerState(TServerSettings settings, QObject* parent = nullptr);

    TServerSettings& settings() { return settings_; }

    // The configuration the sessions hand out and connect to, and a number that changes
    // with it (a session reconnects when it changed).
    TServerConfig config() const;
    quint64 configGeneration() const;
    // The record loaded from the settings store. Ignored while a database given on the
    // command line is in force, except for the reconfigured marker.
    void setLoadedConfig(const TServerConfig& config);
    // A database given on the command line: in force for the whole run.
    void setOverride(const TServerConfig& config);
    bool hasOverride() const;
    void setReconfigured();
    // Reads the stored configuration again (a session whose connection failed).
    void reloadConfig();

    quint16 key() const;
    void setKey(quint16 key);

    void addOnlineLine(const QString& line);
    // Removes one line equal to `line`; nothing when there is none.
    void removeOnlineLine(const QString& line);
    QStringList onlineLines() const;

    // Where DownLoadFile finds packages, the sender program it starts, and how long it
    // waits after starting it.
    void setUpdateFolder(const QString& dir);
    QString updateFolder() const;
    void setSenderProgram(const QString& path);
    QString senderProgram() const;
    void setDownloadWaitMs(int ms);
    int downloadWaitMs() const;
    // Folder a relative SQLite file of the configuration is taken from.
    void setBaseDir(const QString& dir);

    // A session's failure for the operator of the server's screen.
    void reportError(const QString& text);

signals:
    void onlineLineAdded(const QString& line);
    void onlineLineRemoved(const QString& line);
    void errorReported(const QString& text);

private:
    TServerSettings settings_;
    mutable QMutex mutex_;
    TServerConfig loaded_;
    std::optional<TServerConfig> override_;
    bool reconfigured_ = false;
    quint64 generation_ = 0;
    quint16 key_;
    QStringList lines_;
    QString updateFolder_;
    QString senderProgram_;
    QString baseDir_;
    int downloadWaitMs_ = 2000;
};

} // namespace tarn
