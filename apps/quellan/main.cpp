// Quellan: the client's update receiver. Waits for one package from the application
// server and installs it into the client's folder when its SHA-256 is the published one.
//   quellan [<port>] --server <address> --sha256 <hex> [--dir <folder>] [--timeout <seconds>]
// Port 61618 by default; the folder is the program folder. Connections from any other
// address than the server's are closed unread. Exit status: 0 installed, 3 refused,
// 4 no package in time, 1 failed, 2 bad arguments.
#include "platform/os/System.h"
#include "server/PackageTransfer.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>

namespace {

bool SameAddress(const QHostAddress& a, const QHostAddress& b)
{
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int port = tarn::DefaultReceiverPort;
    QString server, sha256, dir = tarn::os::programDir();
    int timeoutSeconds = 300;
    bool ok = true;
    // An option in last place has no value and falls through to the port branch, where toInt fails
    // on it; so "--dir" at the end leads to the usage text. The first number that cannot be read
    // ends the loop.
    for (qsizetype i = 1; i < args.size() && ok; ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--server") && hasValue)
            server = args[++i];
        else if (a == QLatin1String("--sha256") && hasValue)
            sha256 = args[++i];
        else if (a == QLatin1String("--dir") && hasValue)
            dir = args[++i];
        else if (a == QLatin1String("--timeout") && hasValue)
            timeoutSeconds = args[++i].toInt(&ok);
        else
            port = a.toInt(&ok);
    }
    if (!ok || port < 1 || port > 65535 || server.isEmpty() || sha256.size() != 64 || timeoutSeconds < 1) {
        std::fprintf(stderr, "usage: quellan [<port>] --server <address> --sha256 <hex> [--dir <folder>] "
                             "[--timeout <seconds>]\n");
        return 2;
    }
    // A host name can stand for several addresses, and a peer that matches one of them is
    // admitted. A literal address needs no lookup.
    QList<QHostAddress> allowed;
    if (QHostAddress address; address.setAddress(server))
        allowed << address;
    else
        allowed = QHostInfo::fromName(server).addresses();
    if (allowed.isEmpty()) {
        std::fprintf(stderr, "quellan: cannot resolve %s\n", qPrintable(server));
        return 1;
    }

    QTcpServer listener;
    if (!listener.listen(QHostAddress::Any, quint16(port))) {
        std::fprintf(stderr, "quellan: cannot listen on %d: %s\n", port, qPrintable(listener.errorString()));
        return 1;
    }
    std::printf("quellan: waiting on port %d\n", port);
    // Standard output is buffered when it goes to a pipe or a file; without the flush a program
    // waiting for this message would not see it until the end.
    std::fflush(stdout);
    // One deadline covers the whole wait, so ignored connections do not prolong it.
    const QDeadlineTimer deadline(qint64(timeoutSeconds) * 1000);
    while (!deadline.hasExpired()) {
        // The deadline can pass between the loop's test and this call; the lower bound keeps the
        // wait positive, as a negative one would mean waiting without limit.
        if (!listener.waitForNewConnection(int(qMax<qint64>(1, deadline.remainingTime()))))
            continue;
        // The listener is the socket's parent and would keep it until its own end; the pointer
        // frees it after each round.
        std::unique_ptr<QTcpSocket> socket(listener.nextPendingConnection());
        if (!socket)
            continue;
        const QHostAddress peer = socket->peerAddress();
        if (std::none_of(allowed.begin(), allowed.end(), [&](const QHostAddress& a) { return SameAddress(a, peer); })) {
            std::fprintf(stderr, "quellan: connection from %s ignored\n", qPrintable(peer.toString()));
            socket->abort();
            continue;
        }
        QString name, error;
        // The first admitted connection decides the exit status: each branch of the switch below
        // returns, so there is no second attempt.
        const tarn::PackageAnswer answer = tarn::ReceivePackage(*socket, dir, sha256, 120000, &name, &error);
        socket->disconnectFromHost();
        // Closing first sends what is still waiting to be written. No event loop runs here, so the
        // program has to wait for that itself, for up to two seconds, before it exits.
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->waitForDisconnected(2000);
        switch (answer) {
        case tarn::PackageAnswer::Installed:
            std::printf("quellan: %s installed\n", qPrintable(name));
            return 0;
        case tarn::PackageAnswer::Refused:
            std::fprintf(stderr, "quellan: %s refused: %s\n", qPrintable(name), qPrintable(error));
            return 3;
        default:
            std::fprintf(stderr, "quellan: %s\n", qPrintable(error));
            return 1;
        }
    }
    std::fprintf(stderr, "quellan: no package within %d s\n", timeoutSeconds);
    return 4;
}
