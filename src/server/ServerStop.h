// The clean end of the server. SIGTERM and SIGINT (what a service manager and Ctrl+C send),
// the window's 退出 and a staged program update all end it the same way: no new work, the
// calls already read answered (within the stop grace), then the program's event loop ends.
#pragma once
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace tarn {

namespace rpc { class Server; }

class TServerStop : public QObject {
    Q_OBJECT
public:
    explicit TServerStop(QObject* parent = nullptr);
    ~TServerStop() override;

    // Catches SIGTERM and SIGINT from now on: the handler only writes the signal's number to
    // a pipe, and the stop begins on this object's thread. False when that cannot be set up.
    bool CatchSignals();
    // The server a stop lets finish; before it is attached a stop ends at once.
    void Attach(rpc::Server& server, int graceMs);
    // Begins the stop; `why` goes to the log. A second request changes nothing.
    void RequestStop(const QString& why);
    bool stopping() const { return stopping_; }

signals:
    // What was read is answered (or the grace time is over): the program may end.
    void finished();

private:
    void SignalArrived();

    rpc::Server* server_ = nullptr;
    int graceMs_ = 0;
    bool stopping_ = false;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tarn
