/*
 * Carries one update package over a connected TCP socket, with a sending and a receiving side that
 * must agree on the order and size of the fields. The sender hashes the file, writes the header
 * and the content in chunks, then waits for a one-byte answer. The receiver checks each field
 * before it uses it, stores the content beside its final name, and renames it after the hash has
 * matched. Each side works against a single deadline for the whole exchange, so a slow peer cannot
 * extend it by trickling bytes.
 */
#include "server/PackageTransfer.h"
#include "server/TTarnAppServer.h"
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QtEndian>

namespace tarn {

namespace {

const QByteArray Magic = QByteArrayLiteral("TARNPKG1");
constexpr qint64 Chunk = 64 * 1024;

// Returns after Qt's write buffer has been handed to the system, not merely filled. Since the
// sender calls this for each chunk, a large file does not pile up in memory when the receiver is
// slow.
bool WriteAll(QTcpSocket& socket, const QByteArray& data, const QDeadlineTimer& deadline)
{
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = socket.write(data.constData() + done, data.size() - done);
        if (n < 0)
            return false;
        done += n;
    }
    // The wait lasts at least 1 ms even when no time remains; the deadline is then checked
    // separately, so an expired one ends the loop.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))) || deadline.hasExpired())
            return false;
    return true;
}

// Replaces out with exactly count bytes; a count of 0 succeeds at once with out empty. Bytes
// already buffered are still taken after the deadline, which is consulted when there is nothing to
// read.
bool ReadExactly(QTcpSocket& socket, qint64 count, QByteArray& out, const QDeadlineTimer& deadline)
{
    out.clear();
    while (out.size() < count) {
        if (socket.bytesAvailable() == 0
            && (deadline.hasExpired() || !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))))
            return false;
        // Asking for no more than the missing bytes leaves the next field in the socket for the
        // next call.
        out += socket.read(count - out.size());
    }
    return true;
}

PackageAnswer Answer(QTcpSocket& socket, PackageAnswer answer, const QDeadlineTimer& deadline)
{
    // The result of the write is not looked at: the receiver's verdict stands even if the sender
    // has gone and cannot hear it.
    WriteAll(socket, QByteArray(1, char(answer)), deadline);
    return answer;
}

} // namespace

PackageAnswer SendPackage(QTcpSocket& socket, const QString& path, int timeoutMs, QString* error)
{
    const QDeadlineTimer deadline(timeoutMs);
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return PackageAnswer::Failed;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Hashing reads the file to its end, so it must be rewound before the content is sent. The
    // file is read twice because the hash travels ahead of the content.
    if (!hash.addData(&file) || !file.seek(0))
        return fail(QStringLiteral("cannot read ") + path);
    const QByteArray name = QFileInfo(path).fileName().toUtf8();
    // For a name of 5 bytes the header is 8 + 2 + 5 + 8 + 32 = 55 bytes long.
    QByteArray header = Magic;
    char be[8];
    qToBigEndian<quint16>(quint16(name.size()), be);
    header.append(be, 2);
    header += name;
    qToBigEndian<quint64>(quint64(file.size()), be);
    header.append(be, 8);
    header += hash.result();
    if (!WriteAll(socket, header, deadline))
        return fail(QStringLiteral("the receiver went away"));
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(Chunk);
        // An empty chunk before the end of the file is a read error; without this test the loop
        // would never finish.
        if (chunk.isEmpty() || !WriteAll(socket, chunk, deadline))
            return fail(QStringLiteral("the receiver went away"));
    }
    QByteArray answer;
    if (!ReadExactly(socket, 1, answer, deadline))
        return fail(QStringLiteral("no answer from the receiver"));
    switch (answer[0]) {
    case char(PackageAnswer::Installed): return PackageAnswer::Installed;
    case char(PackageAnswer::Refused):
        if (error)
            *error = QStringLiteral("the receiver refused the package");
        return PackageAnswer::Refused;
    default: return fail(QStringLiteral("the receiver could not store the package"));
    }
}

PackageAnswer ReceivePackage(QTcpSocket& socket, const QString& dir, const QString& expectedSha256, int timeoutMs,
                             QString* name, QString* error)
{
    const QDeadlineTimer deadline(timeoutMs);
    auto fail = [&](PackageAnswer answer, const QString& text) {
        if (error)
            *error = text;
        return Answer(socket, answer, deadline);
    };
    QByteArray bytes;
    // Reads the mark and the length of the name together, 10 bytes, since both have a fixed size.
    if (!ReadExactly(socket, Magic.size() + 2, bytes, deadline) || !bytes.startsWith(Magic))
        return fail(PackageAnswer::Failed, QStringLiteral("not a package"));
    const quint16 nameLength = qFromBigEndian<quint16>(bytes.constData() + Magic.size());
    if (!ReadExactly(socket, nameLength, bytes, deadline))
        return fail(PackageAnswer::Failed, QStringLiteral("the sender went away"));
    const QString fileName = QString::fromUtf8(bytes);
    if (name)
        *name = fileName;
    // The name comes from the peer and is checked before it becomes part of a path below dir.
    if (!IsPlainFileName(fileName))
        return fail(PackageAnswer::Refused, QStringLiteral("not a plain file name: ") + fileName);
    if (!ReadExactly(socket, 8 + 32, bytes, deadline))
        return fail(PackageAnswer::Failed, QStringLiteral("the sender went away"));
    // A length of 2^63 or more turns negative in qint64, which is why the test below also refuses
    // sizes under 0.
    const qint64 size = qint64(qFromBigEndian<quint64>(bytes.constData()));
    const QByteArray announced = bytes.mid(8);
    if (size < 0 || size > MaxPackageSize)
        return fail(PackageAnswer::Refused, QStringLiteral("package too large"));

    const QString target = QDir(dir).filePath(fileName);
    const QString part = target + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(PackageAnswer::Failed, QStringLiteral("cannot write ") + part);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 left = size;
    while (left > 0) {
        // With 200000 bytes announced, three reads take 65536 each and the last takes 3392, so
        // nothing beyond the content is read. A short write to the disk ends the transfer like a
        // broken connection.
        if (!ReadExactly(socket, qMin(left, Chunk), bytes, deadline) || file.write(bytes) != bytes.size()) {
            file.remove();
            return fail(PackageAnswer::Failed, QStringLiteral("the transfer broke off"));
        }
        hash.addData(bytes);
        left -= bytes.size();
    }
    file.close();
    const QByteArray actual = hash.result();
    // The announced hash is compared as raw bytes, the expected one as hex. toHex yields lower
    // case, so the expected text is trimmed and lowered first.
    if (actual != announced || QString::fromLatin1(actual.toHex()) != expectedSha256.trimmed().toLower()) {
        file.remove();
        return fail(PackageAnswer::Refused, QStringLiteral("SHA-256 %1 is not the published one")
                                                .arg(QString::fromLatin1(actual.toHex())));
    }
    // QFile::rename does not replace an existing file, so an earlier package of the same name has
    // to go first. On a first installation there is nothing to remove, and that result is ignored.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return fail(PackageAnswer::Failed, QStringLiteral("cannot install ") + target);
    }
    return Answer(socket, PackageAnswer::Installed, deadline);
}

} // namespace tarn
