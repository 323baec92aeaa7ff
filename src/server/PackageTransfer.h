// How an update package travels from the server's sender (Drovane) to the client's update
// receiver (Quellan): one package per TCP connection, described in docs/protocol.md.
//
//   8 bytes   "TARNPKG1"
//   2 bytes   length N of the file name (big-endian)
//   N bytes   the file name, UTF-8, a plain name without folder
//   8 bytes   length S of the content (big-endian)
//   32 bytes  SHA-256 of the content
//   S bytes   the content
// and back one byte: 'K' installed, 'R' refused (name, SHA-256), 'E' failed.
#pragma once
#include <QByteArray>
#include <QString>

class QTcpSocket;

namespace tarn {

inline constexpr quint16 DefaultReceiverPort = 61618;
inline constexpr qint64 MaxPackageSize = qint64(4) * 1024 * 1024 * 1024;

enum class PackageAnswer : char { Installed = 'K', Refused = 'R', Failed = 'E' };

// Sends the file at `path` under its file name over a connected socket and waits for the
// answer; Failed (with `error`) when the transfer broke or no answer came.
PackageAnswer SendPackage(QTcpSocket& socket, const QString& path, int timeoutMs, QString* error);

// Receives one package into `dir`: written as "<name>.part", checked, then renamed to its
// name. Installed only when the content's SHA-256 equals both the announced one and
// `expectedSha256` (hex). Sends the answer and returns it; `name` gets the file name.
PackageAnswer ReceivePackage(QTcpSocket& socket, const QString& dir, const QString& expectedSha256, int timeoutMs,
                             QString* name, QString* error);

} // namespace tarn
