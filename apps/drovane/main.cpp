// Drovane: sends one client update package to a client's update receiver (Quellan).
//   drovane <address> <port> <file>
// The file is taken from the working folder when the name has no folder. Exit status: 0
// installed, 3 refused by the receiver, 1 failed, 2 bad arguments.
#include "server/PackageTransfer.h"
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool portOk = false;
    const int port = args.size() == 4 ? args[2].toInt(&portOk) : 0;
    if (args.size() != 4 || !portOk || port < 1 || port > 65535) {
        std::fprintf(stderr, "usage: drovane <address> <port> <file>\n");
        return 2;
    }
    QTcpSocket socket;
    socket.connectToHost(args[1], quint16(port));
    if (!socket.waitForConnected(10000)) {
        std::fprintf(stderr, "drovane: cannot reach %s:%d: %s\n", qPrintable(args[1]), port,
                     qPrintable(socket.errorString()));
        return 1;
    }
    QString error;
    const tarn::PackageAnswer answer = tarn::SendPackage(socket, args[3], 120000, &error);
    socket.disconnectFromHost();
    if (answer == tarn::PackageAnswer::Installed) {
        std::printf("drovane: %s installed at %s:%d\n", qPrintable(args[3]), qPrintable(args[1]), port);
        return 0;
    }
    std::fprintf(stderr, "drovane: %s\n", qPrintable(error));
    return answer == tarn::PackageAnswer::Refused ? 3 : 1;
}
