// What the server window does, without its widgets: loading and storing the configuration,
// the 16-second timer with the window's own database connection, and the update download.
// The window (TfrmMain) shows it; without a display the program runs it alone.
#pragma once
#include "server/TServerConfig.h"
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace tarn {

namespace db { class Connection; }
class Operator;
class TAppServerState;

class TServerMain : public QObject {
    Q_OBJECT
public:
    static constexpr int TimerIntervalMs = 16000;

    TServerMain(std::shared_ptr<TAppServerState> state, Operator& op, QString folder, QObject* parent = nullptr);
    ~TServerMain() override;

    // The clock of the update schedule (tests set their own).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    const QString& folder() const { return folder_; }
    TAppServerState& state() { return *state_; }

    // Start-up: the stored configuration, else the INI file's; false (with the message and
    // the connection tab) when neither names a server and no database was given.
    bool FormCreate();
    bool LoadServerConfig();
    bool ConnectConfigDb();
    QString ReadAdminPassword();
    void Timer1Timer();
    void btnDownLoadClick();
    void BitBtn1Click(const QString& serverName, const QString& instance, const QString& saPassword);
    TConfigTabValues N4Click();
    void FormClose();
    // One update run; throws when it fails (the callers end it silently).
    void DownloadUpdates();

    // The update tab.
    bool autoUpdate() const { return autoUp_; }
    void setAutoUpdate(bool on) { autoUp_ = on; }
    int runHour() const { return runHour_; }
    void setRunHour(int hour) { runHour_ = qBound(1, hour, 23); }
    bool useModelAll() const { return useModelAll_; }
    void setUseModelAll(bool all) { useModelAll_ = all; }
    QDateTime lastUpdate() const { return lastUpdate_; }
    bool downloadEnabled() const { return downloadEnabled_; }
    bool connected() const { return conn_ != nullptr; }
    QTimer& timer() { return timer_; }

signals:
    void updateSettingsLoaded();
    void lastUpdateChanged(const QDateTime& when);
    void downloadEnabledChanged(bool enabled);
    void configTabShown(bool activate);
    void configTabHidden();
    void configTabFilled(const QString& serverName, const QString& instance);
    // A new server program is being put in place: the program must end.
    void exitRequested();

private:
    void setDownloadEnabled(bool enabled);
    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

    std::shared_ptr<TAppServerState> state_;
    Operator& op_;
    QString folder_;
    std::function<QDateTime()> clock_;
    std::unique_ptr<db::Connection> conn_; // ADOConnection1
    QTimer timer_;
    bool autoUp_ = false;
    int runHour_ = 23;
    bool useModelAll_ = true;
    QDateTime lastUpdate_;
    bool downloadEnabled_ = false;
    QString adminPassword_;
};

} // namespace tarn
