/*
 * Decides from the environment, and where needed by a trial connection, whether windows can open.
 * DisplayProblem settles the cases that need no X server first, then hands DISPLAY to
 * XServerAnswers, which splits the name and tries a Unix socket or TCP. The connection is closed
 * as soon as it is made: no X protocol is spoken, so accepting it counts as an answer.
 */
#include "platform/os/Display.h"
#include <QByteArray>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarn::os {

namespace {

// How long a display on another computer (ssh -X forwards to localhost:10) may take to answer.
constexpr int DisplayConnectMs = 3000;

bool ConnectUnix(const QByteArray& path, bool abstract)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte (Linux X servers listen on both).
    const int offset = abstract ? 1 : 0;
    // One byte is held back for the terminator the zeroed structure supplies, and one more for the
    // leading zero of an abstract name.
    const size_t length = qMin(size_t(path.size()), sizeof(address.sun_path) - 1 - offset);
    std::memcpy(address.sun_path + offset, path.constData(), length);
    // Only the bytes in use are counted, since trailing zeros would become part of an abstract
    // name: "/tmp/.X11-unix/X0" has 17 characters, so 18 with the leading zero.
    const socklen_t size = socklen_t(offsetof(sockaddr_un, sun_path) + offset + length);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0;
    ::close(fd);
    return ok;
}

bool ConnectTcp(const QByteArray& host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool ok = false;
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        // Non-blocking, so that poll below bounds the wait instead of the system's own, much
        // longer, connect timeout.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            // Writable only means the attempt has ended; SO_ERROR tells whether it succeeded. On a
            // timeout poll returns 0 and the next address gets its own full wait.
            ok = ::poll(&p, 1, DisplayConnectMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0
                 && error == 0;
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return ok;
}

// Whether an X server listens where the display name says ("[host]:n[.screen]").
bool XServerAnswers(const QByteArray& display)
{
    // The last colon divides the name, as an IPv6 host has colons of its own: "[::1]:10.0" gives
    // host "[::1]", display 10 and so port 6010.
    const int colon = display.lastIndexOf(':');
    if (colon < 0)
        return false;
    QByteArray host = display.left(colon);
    QByteArray number = display.mid(colon + 1);
    if (const int dot = number.indexOf('.'); dot >= 0)
        number.truncate(dot);
    bool ok = false;
    const int n = number.toInt(&ok);
    if (!ok || n < 0)
        return false;
    // A launcher's socket path ("/private/tmp/...:0") is its own business.
    if (host.startsWith('/'))
        return true;
    if (host.endsWith(':')) // "host::n" is DECnet, which nothing speaks any more
        return false;
    if (host.isEmpty() || host == "unix") {
        const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(n);
        return ConnectUnix(socket, true) || ConnectUnix(socket, false);
    }
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    return ConnectTcp(host, 6000 + n);
}

} // namespace

QString DisplayProblem()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Only an unset platform or one that begins with "xcb" goes on to the X check.
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return {};
    if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("there is no display (DISPLAY is not set): start it on a desktop, over ssh -X, "
                              "or under xvfb-run, as scripts/run.sh does where there is no desktop");
    if (XServerAnswers(display))
        return {};
    return QStringLiteral("the display DISPLAY=%1 does not answer (no X server there, perhaps left from a "
                          "desktop or ssh session that has ended): start it on a desktop or over ssh -X, or unset "
                          "DISPLAY to run it under xvfb-run with scripts/run.sh")
        .arg(QString::fromLocal8Bit(display));
}

} // namespace tarn::os
